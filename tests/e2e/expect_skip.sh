#!/usr/bin/env bash
# Runs a test script with one of its tools failing, and passes only when the script reports
# itself skipped (77): a test that could not run its case must not say PASS.
# Usage: expect_skip.sh TOOL SCRIPT ARGS...
set -uo pipefail
tool=$1
shift
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
printf '#!/bin/sh\necho "%s: failing on purpose" >&2\nexit 1\n' "$tool" >"$fake/$tool"
chmod +x "$fake/$tool"
PATH=$fake:$PATH bash "$@"
status=$?
[ "$status" -eq 77 ] || { echo "FAIL: with $tool failing, $(basename "$1") ended with $status, not 77 (skipped)" >&2; exit 1; }
echo "PASS"
