#!/usr/bin/env bash
# Run under a virtual display (xvfb-run): starts the installed window with a picture, waits for it, traces with
# F5 and ends it with SIGTERM. strace shows that it found its engine and ran it.
# Usage: installed_window.sh PICTURE WORK_FOLDER
set -euo pipefail

picture=$1
work=$2
engine=/usr/lib/morvide/RevodurEvozivi.exe

# shellcheck source=../failing.sh
source "$(dirname "${BASH_SOURCE[0]}")/../failing.sh"

# One file per process and thread (-ff), so that no call is split into "unfinished" and "resumed" halves.
strace -f -ff -qq -e trace=%file,execve -o "$work/morvide.strace" \
  /usr/bin/morvide "$picture" >"$work/morvide.log" 2>&1 &
strace_pid=$!
window_pid=
stop() {
  [[ -z $window_pid ]] || kill "$window_pid" 2>/dev/null || true
  kill "$strace_pid" 2>/dev/null || true
}
trap stop EXIT

# The main window, not a message box of the same name: it is the one large enough for the panes.
window=
for _ in $(seq 120); do
  kill -0 "$strace_pid" 2>/dev/null || fail_showing "$work/morvide.log" "morvide ended before its window showed"
  for candidate in $(xdotool search --onlyvisible --name '^Morvide GUI for Potrace$' 2>/dev/null || true); do
    geometry=$(xdotool getwindowgeometry --shell "$candidate")
    width=$(sed -n 's/^WIDTH=\([0-9]*\)$/\1/p' <<<"$geometry")
    height=$(sed -n 's/^HEIGHT=\([0-9]*\)$/\1/p' <<<"$geometry")
    if ((${width:-0} >= 400 && ${height:-0} >= 300)); then
      window=$candidate
    fi
  done
  [[ -n $window ]] && break
  sleep 0.5
done
[[ -n $window ]] || fail_showing "$work/morvide.log" "no window of morvide showed"
window_pid=$(xdotool getwindowpid "$window")
echo "The window $window of process $window_pid: ${width}x${height}"

# F5 traces once the picture is open; until then it does nothing, so it is pressed again until the engine runs.
# The drawing is then shown through librsvg, which is loaded at that time.
traced=false
shown=false
for _ in $(seq 60); do
  $traced || xdotool windowfocus --sync "$window" key F5
  sleep 1
  cat "$work"/morvide.strace.* >"$work/morvide.strace"
  grep -F "execve(\"$engine\"" "$work/morvide.strace" | grep -q ') = 0$' && traced=true
  grep -F 'librsvg-2.so.2' "$work/morvide.strace" | grep -qE '= [0-9]+$' && shown=true
  $traced && $shown && break
done
cat "$work"/morvide.strace.* >"$work/morvide.strace"
grep -F "\"$engine\"" "$work/morvide.strace" | grep -q ') = 0$' ||
  fail_showing <(grep -F RevodurEvozivi.exe "$work/morvide.strace") "morvide did not find its engine at $engine"
$traced || fail_showing "$work/morvide.log" "F5 did not run the engine"
$shown || fail_showing "$work/morvide.log" "the drawing was not shown: librsvg was never loaded"
if grep -qi 'not found\|missing' "$work/morvide.log"; then
  fail_showing "$work/morvide.log" "morvide complained"
fi

# SIGTERM closes the window, and the program ends by that signal.
kill -TERM "$window_pid"
status=0
wait "$strace_pid" || status=$?
window_pid=
[[ $status -eq 143 ]] || fail_showing "$work/morvide.log" "morvide ended with status $status after SIGTERM, not 143"
echo "The window showed, ran its engine on F5 and ended on SIGTERM"
