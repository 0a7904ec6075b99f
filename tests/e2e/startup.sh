#!/usr/bin/env bash
# The real binary in a real X server: it starts, shows its window in hide mode with the
# background picture and the control panel, and ends cleanly when asked to.
set -euo pipefail
bin="$1"
work=$(mktemp -d)
trap 'kill $xpid 2>/dev/null || true; kill $app 2>/dev/null || true; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xpid=$!
for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"

"$bin" &
app=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --class lumora | head -1)
sleep 2 # the first-open timer fires after half a second and draws the background
eval "$(xdotool getwindowgeometry --shell "$win")"
echo "window $WIDTH x $HEIGHT at $X,$Y"
[[ $WIDTH -eq 1164 && $HEIGHT -eq 670 ]] || { echo "FAIL: window is not at its nominal size"; exit 1; }

import -window root "$work/shot.png"
pixel() { convert "$work/shot.png" -format "%[hex:p{$(($1 + X)),$(($2 + Y))}]" info: | cut -c1-6; }
spread() { convert "$work/shot.png" -crop "$3x$4+$(($1 + X))+$(($2 + Y))" -colorspace gray \
  -format '%[fx:int(standard_deviation*1000)]' info:; }

fail=0
# Window background above the picture.
[[ $(pixel 5 5) == EEEEEE ]] || { echo "FAIL: window background is $(pixel 5 5)"; fail=1; }
# The control panel's strip below the move buttons is white.
[[ $(pixel 300 668) == FFFFFF ]] || { echo "FAIL: panel is $(pixel 300 668)"; fail=1; }
# The background picture sits in the middle of the picture area: not a flat colour.
s=$(spread 482 250 200 140)
[[ $s -gt 20 ]] || { echo "FAIL: no background picture (spread $s)"; fail=1; }
mid=$(pixel 582 320)
[[ $mid != EEEEEE ]] || { echo "FAIL: picture area is empty"; fail=1; }

kill -TERM $app
for _ in $(seq 50); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
if kill -0 $app 2>/dev/null; then echo "FAIL: still running after SIGTERM"; fail=1; fi
wait $app && rc=0 || rc=$?
[[ $rc -eq 0 ]] || { echo "FAIL: exit code $rc"; fail=1; }
((fail == 0)) && echo "e2e startup: ok"
exit $fail
