#!/usr/bin/env bash
# The manual pages render without a single warning from man and groff, and the English one
# names every key the picture area answers to.
# Usage: man_test.sh SOURCE_DIR
set -euo pipefail
src=$1
if ! command -v man >/dev/null || ! command -v groff >/dev/null; then
  echo "man or groff is not installed: skipped"
  exit 77
fi
export LANG=C.UTF-8
unset LC_ALL LANGUAGE MANPAGER PAGER
failures=0
for page in "$src/man/sorimbel.1" "$src/man/ja/sorimbel.1"; do
  warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "FAIL: $page:
$warnings" >&2; failures=$((failures + 1)); }
done

# The keys, as the code names them, in the words of the page.
keys=$(man -l "$src/man/sorimbel.1" 2>/dev/null | sed -n '/^KEYS/,/^[A-Z]/p')
while read -r key; do
  case $key in
    Period) word=. ;;
    Escape) word=Esc ;;
    [0-9]) word=Digits ;;
    *) word=$key ;;
  esac
  grep -qF -- "$word" <<<"$keys" || { echo "FAIL: the page's KEYS lack $word (Qt::Key_$key)" >&2; failures=$((failures + 1)); }
done < <(grep -o '{Qt::Key_[A-Za-z0-9]*' "$src/src/ui/keys/commands.cpp" | sed 's/.*Key_//' | sort -u)
grep -qF "Shift+F5" <<<"$keys" || { echo "FAIL: the page's KEYS lack Shift+F5" >&2; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] || exit 1
echo "PASS"
