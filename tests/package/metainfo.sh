#!/usr/bin/env bash
# The store metadata through appstreamcli at its strictest, offline. Two notes are expected and
# allowed: the application id's capital letter (the id is kept as it is everywhere), and, from
# an AppStream older than 1.0 (Debian 12's), the <developer> element it does not know yet but
# that replaces the deprecated <developer_name>. Anything else fails.
# Usage: metainfo.sh METAINFO_XML
set -euo pipefail
if ! command -v appstreamcli >/dev/null; then
  echo "appstreamcli is not installed: skipped"
  exit 77
fi
status=0
out=$(appstreamcli validate --pedantic --no-net "$1" 2>&1) || status=$?
echo "$out"
[ "$status" -eq 0 ] || { echo "FAIL: the validator failed ($status)" >&2; exit 1; }
left=$(grep -E '^[EWIP]: ' <<<"$out" |
  grep -vE ': cid-contains-uppercase-letter |: unknown-tag developer$' || true)
[ -z "$left" ] || { echo "FAIL: the validator says:
$left" >&2; exit 1; }
echo "PASS"
