#!/usr/bin/env bash
# Who installs what: scripts/install-deps.sh against a fake apt, dpkg-query, id and sudo, so
# that each case (nothing missing, root, a user with sudo, a user without sudo) is seen
# without touching the machine's packages.
# Usage: install_deps_test.sh PATH_TO_INSTALL_DEPS_SH
set -euo pipefail
script=$(realpath "$1")
bash=$(command -v bash)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
check() {  # check DESCRIPTION COMMAND...
  if ! "${@:2}"; then
    echo "FAIL: $1" >&2
    failures=$((failures + 1))
  fi
}

# A PATH of fakes only, so that a real sudo or apt-get on this machine is never reached.
fake=$work/bin
mkdir -p "$fake"
for tool in grep cat; do ln -s "$(command -v $tool)" "$fake/$tool"; done
cat >"$fake/id" <<'SH'
#!/bin/bash
[ "$1" = -u ] && echo "$FAKE_UID"
SH
cat >"$fake/dpkg-query" <<'SH'
#!/bin/bash
package=${!#}
for m in $FAKE_MISSING; do [ "$m" = "$package" ] && { echo "unknown ok not-installed"; exit 1; }; done
echo "install ok installed"
SH
cat >"$fake/apt-get" <<'SH'
#!/bin/bash
echo "apt-get $* as=${FAKE_AS:-caller}" >>"$FAKE_LOG"
SH
chmod +x "$fake"/*
# sudo sits apart, so that a case can leave it off the PATH.
mkdir -p "$work/sudo"
cat >"$work/sudo/sudo" <<'SH'
#!/bin/bash
echo "sudo $1" >>"$FAKE_LOG"
FAKE_AS=root exec "$@"
SH
chmod +x "$work/sudo/sudo"

# run UID SUDO(yes|no) MISSING [ARGS...]: runs the script; sets status, log and said (stderr).
run() {
  local uid=$1 sudo=$2 missing=$3
  shift 3
  local path=$fake
  [ "$sudo" = yes ] && path=$fake:$work/sudo
  : >"$work/log"
  status=0
  PATH=$path FAKE_UID=$uid FAKE_MISSING=$missing FAKE_LOG=$work/log \
    "$bash" "$script" "$@" 2>"$work/said" || status=$?
  log=$(cat "$work/log")
  said=$(cat "$work/said")
}
has() { grep -qxF -- "$1" <<<"$2"; }

# Nothing missing: apt and sudo are left alone, for root and user alike.
for uid in 0 1000; do
  run "$uid" yes ""
  check "nothing missing (uid $uid) succeeds" [ "$status" -eq 0 ]
  check "nothing missing (uid $uid) runs nothing" [ -z "$log" ]
done

# Root installs directly: update, then only the missing packages.
run 0 yes "xdotool appstream"
check "root succeeds" [ "$status" -eq 0 ]
check "root runs apt-get directly" [ "$log" = "apt-get update -q as=caller
apt-get install -y -q --no-install-recommends xdotool appstream as=caller" ]

# A user goes through sudo, and sudo runs apt-get itself (not env or a shell), so a sudoers
# rule for apt-get alone allows it.
run 1000 yes "qt6-wayland" --run-only
check "user with sudo succeeds" [ "$status" -eq 0 ]
check "user with sudo runs only apt-get through sudo" [ "$log" = "sudo apt-get
apt-get update -q as=root
sudo apt-get
apt-get install -y -q --no-install-recommends qt6-wayland as=root" ]
check "user with sudo is told why the password is asked" has "(sudo asks for your password to run apt-get)" "$said"

# A user without sudo is told what to run as root, and nothing runs.
run 1000 no "locales"
check "user without sudo fails with 1" [ "$status" -eq 1 ]
check "user without sudo runs nothing" [ -z "$log" ]
check "user without sudo is told the command" has "  apt-get update && apt-get install --no-install-recommends locales" "$said"

# The run command installs what the program needs on any desktop (Qt's Japanese texts, the
# native Wayland plugin); the tests need the Japanese texts too.
installs() { [[ " $(grep -F "apt-get install" <<<"$log") " == *" $1 "* ]]; }
all="qt6-base-dev qt6-translations-l10n qt6-wayland libgtest-dev"
run 0 yes "$all" --run-only
check "run list: Japanese texts" installs qt6-translations-l10n
check "run list: Wayland" installs qt6-wayland
check "run list: no test tools" eval '! installs libgtest-dev'
run 0 yes "$all"
check "test list: Japanese texts" installs qt6-translations-l10n

[ "$failures" -eq 0 ] || exit 1
echo "PASS"
