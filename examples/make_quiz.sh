#!/usr/bin/env bash
# Makes the sample quiz in examples/quiz: a title picture and three question/answer pairs,
# 800 x 600 JPEGs with Japanese text, each on a colour of its own. Needs ImageMagick and the Noto CJK fonts
# (scripts/install-deps.sh installs both).
set -euo pipefail
cd "$(dirname "$0")"

font=Noto-Sans-CJK-JP-Bold
if ! convert -list font | grep -q "Font: $font\$"; then
  echo "The font $font is missing: install fonts-noto-cjk." >&2
  exit 1
fi

out=quiz
mkdir -p "$out"
rm -f "$out"/*.jpg

# picture FILE COLOUR HEADING TEXT [NOTE]: a solid background of its own per picture, so that a
# look at any corner tells which picture is on screen (tests/e2e/quiz_pairs.sh relies on it).
picture() {
  convert -size 800x600 "xc:$2" -font "$font" -fill white -gravity center \
    -pointsize 44 -annotate +0-150 "$3" \
    -pointsize 60 -annotate +0+10 "$4" \
    -pointsize 28 -annotate +0+190 "${5:-}" \
    -strip -sampling-factor 4:2:0 -quality 80 "$out/$1"
}

# The names put the title first and each question directly before its answer.
picture 00_title.jpg '#1b5e20' "Sorimbel サンプル" "日本一クイズ" "クリックで次へ進みます"
picture 01_q.jpg '#0d47a1' "問題 1" "日本でいちばん高い山は？"
picture 02_a.jpg '#b71c1c' "答え 1" "富士山" "標高 3776 m"
picture 03_q.jpg '#4a148c' "問題 2" "日本でいちばん長い川は？"
picture 04_a.jpg '#e65100' "答え 2" "信濃川" "長さ 367 km"
picture 05_q.jpg '#006064' "問題 3" "日本でいちばん大きい湖は？"
picture 06_a.jpg '#827717' "答え 3" "琵琶湖" "面積 およそ 670 km²"
ls -l "$out"
