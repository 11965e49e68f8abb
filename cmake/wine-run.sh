#!/usr/bin/env bash
# Runs a Windows program under Wine, never waiting for a click, in a prefix of its own beside the program
# (made on first use), so that its registry is the test's alone.
set -euo pipefail
program_dir=$(cd "$(dirname "$1")" && pwd)
export WINEPREFIX="${MORVIDE_WINEPREFIX:-$program_dir/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
(
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wine wineboot -i >/dev/null 2>&1
    wineserver -w
  fi
) 9>"$program_dir/wineprefix.lock"
exec wine "$@"
