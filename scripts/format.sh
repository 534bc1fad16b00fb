#!/usr/bin/env bash
# Formats our C and C++ sources and headers (src, tests, bench, fuzz) in place with
# clang-format and the repository's .clang-format. Build directories and the code CMake
# generates (moc, Wayland protocol glue) live outside these folders or under build*/ and
# *_autogen/, and are left alone.
#   --check   changes nothing; lists each file that is not formatted and fails if there is one
# Another clang-format than Debian 12's (14) may lay some lines out differently.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}

check=false
case "${1:-}" in
    --check) check=true ;;
    "") ;;
    *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

mapfile -d '' files < <(find src tests bench fuzz \( -type d \( -name 'build*' -o -name '*_autogen' \) -prune \) \
    -o -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

if ! $check; then
    "$clang_format" -i -- "${files[@]}"
    exit 0
fi

unformatted=0
for f in "${files[@]}"; do
    if ! "$clang_format" --dry-run -Werror --ferror-limit=1 -- "$f" 2>/dev/null; then
        echo "not formatted: $f" >&2
        unformatted=$((unformatted + 1))
    fi
done
if [ "$unformatted" -gt 0 ]; then
    echo "$unformatted file(s) not formatted: run bash scripts/format.sh" >&2
    exit 1
fi
