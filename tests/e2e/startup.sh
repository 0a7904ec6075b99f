#!/usr/bin/env bash
# The real binary in a real X server: it starts full screen in hide mode with the background
# picture and the control panel, Shift+Escape shows the sample's first picture, Right steps
# on, Escape hides it again, Ctrl+Q quits.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bin="$1"
work=$(mktemp -d)
trap 'kill $xpid 2>/dev/null || true; kill $app 2>/dev/null || true; rm -rf "$work"' EXIT

start_xvfb 1280x800
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"

"$bin" &
app=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --class lumora | head -1)
sleep 2 # the first-open timer fires after half a second, opens the sample and goes full screen
eval "$(xdotool getwindowgeometry --shell "$win")"
echo "window $WIDTH x $HEIGHT at $X,$Y"
check "full screen without saved settings" test "$WIDTH" -eq 1280 -a "$HEIGHT" -eq 800

shot() { import -window root "$work/shot.png"; }
pixel() { convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6; }
spread() { convert "$work/shot.png" -crop "$3x$4+$1+$2" -colorspace gray \
  -format '%[fx:int(standard_deviation*1000)]' info:; }
title() { xdotool getwindowname "$win"; }

shot
check "window background" test "$(pixel 5 5)" = EEEEEE
check "white panel strip" test "$(pixel 300 798)" = FFFFFF
check "background picture in the middle" test "$(spread 540 285 200 140)" -gt 20
# An empty title shows as the program's name on X11; no path may show in hide mode.
nopath() { [[ "$(title)" != */* ]]; }
check "no path in the title in hide mode" nopath

# Shift stays down until the viewer has answered, since it reads Shift when it handles the key
# (a slow sanitizer build may get there after a quick press has ended).
for _ in 1 2 3; do
    before=$(title)
    xdotool keydown shift key Escape || true
    for _ in $(seq 100); do [[ "$(title)" != "$before" ]] && break; sleep 0.1; done
    xdotool keyup shift || true
    [[ "$(title)" != "$before" ]] && break
done
case "$(title)" in */image/01_sunrise.jpg) t=ok ;; *) t="$(title)" ;; esac
check "Shift+Escape shows the first picture ($t)" test "$t" = ok
xdotool key --window "$win" Right || true
sleep 1
case "$(title)" in */image/02_leaf.png) t=ok ;; *) t="$(title)" ;; esac
check "Right steps on ($t)" test "$t" = ok
shot
check "a picture fills the screen" test "$(pixel 640 400)" != EEEEEE
# FFmpeg comes with the first movie, not with the program: showing pictures never loads it.
check "the program does not link FFmpeg" bash -c "! readelf -d '$bin' | grep -q libavformat"
check "no movie library loaded for pictures" bash -c "! grep -q -e libavformat -e lumora-movies /proc/$app/maps"
# Qt Multimedia comes with the first movie played the same way.
check "the program does not link Qt Multimedia" bash -c "! readelf -d '$bin' | grep -q libQt6Multimedia"
check "no player library loaded for pictures" bash -c "! grep -q -e libQt6Multimedia -e lumora-player /proc/$app/maps"
xdotool key --window "$win" Escape || true
sleep 1
check "Escape hides it again" nopath

# Back to window mode with the panel's screen button, so the settings have something to keep.
xdotool mousemove 58 785 click 1 || true
sleep 1
eval "$(xdotool getwindowgeometry --shell "$win")"
check "the screen button returns to window mode" test "$WIDTH" -eq 1164

xdotool key --window "$win" ctrl+q || true
for _ in $(seq 50); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
check "Ctrl+Q quits" bash -c "! kill -0 $app 2>/dev/null"
wait $app && rc=0 || rc=$?
check "exit code 0" test "$rc" -eq 0

prefs="$XDG_CONFIG_HOME/Orvane Co/Lumora Prefs"
check "the preferences file holds twelve lines" test "$(tr '\r' '\n' <"$prefs" | wc -l)" -eq 11

# The settings survive a restart: the program comes back in window mode.
"$bin" &
app=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --class lumora | head -1)
sleep 2
eval "$(xdotool getwindowgeometry --shell "$win")"
check "restarted in window mode ($WIDTH x $HEIGHT)" test "$WIDTH" -eq 1164
kill -TERM $app
wait $app || true
exit $fail
