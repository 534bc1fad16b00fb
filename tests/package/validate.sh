#!/usr/bin/env bash
# Runs a validator, or skips when it is not installed.
# Usage: validate.sh TOOL ARGS...
set -euo pipefail
if ! command -v "$1" >/dev/null; then
  echo "$1 is not installed: skipped"
  exit 77
fi
exec "$@"
