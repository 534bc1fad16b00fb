#!/usr/bin/env bash
# Makes the sample quiz in examples/quiz: a title picture and three question/answer pairs,
# 800 x 600 JPEGs with Japanese text. Needs ImageMagick and the Noto CJK fonts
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

# picture FILE TOP_COLOUR BOTTOM_COLOUR HEADING TEXT [NOTE]
picture() {
  convert -size 800x600 "gradient:$2-$3" -font "$font" -fill white -gravity center \
    -pointsize 44 -annotate +0-150 "$4" \
    -pointsize 60 -annotate +0+10 "$5" \
    -pointsize 28 -annotate +0+190 "${6:-}" \
    -strip -sampling-factor 4:2:0 -quality 80 "$out/$1"
}

question='#1d3557'
answer='#9d0208'
picture 00_title.jpg '#264653' '#2a9d8f' "Sorimbel サンプル" "日本一クイズ" "クリックで次へ進みます"
picture 01_q.jpg "$question" '#457b9d' "問題 1" "日本でいちばん高い山は？"
picture 02_a.jpg "$answer" '#e85d04' "答え 1" "富士山" "標高 3776 m"
picture 03_q.jpg "$question" '#457b9d' "問題 2" "日本でいちばん長い川は？"
picture 04_a.jpg "$answer" '#e85d04' "答え 2" "信濃川" "長さ 367 km"
picture 05_q.jpg "$question" '#457b9d' "問題 3" "日本でいちばん大きい湖は？"
picture 06_a.jpg "$answer" '#e85d04' "答え 3" "琵琶湖" "面積 およそ 670 km²"
ls -l "$out"
