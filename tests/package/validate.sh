#!/usr/bin/env bash
# Runs a validator, which must succeed and say nothing (no hints either); skips when it is not
# installed.
# Usage: validate.sh TOOL ARGS...
set -euo pipefail
if ! command -v "$1" >/dev/null; then
  echo "$1 is not installed: skipped"
  exit 77
fi
out=$("$@" 2>&1) || { echo "$out"; echo "FAIL: $1 failed" >&2; exit 1; }
[ -z "$out" ] || { echo "$out"; echo "FAIL: $1 has something to say" >&2; exit 1; }
echo "PASS"
