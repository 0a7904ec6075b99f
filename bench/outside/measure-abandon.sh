#!/usr/bin/env bash
# measure-abandon.sh LUMORA PICTURE_DIR
# A decode moved past is abandoned, from outside: PICTURE_DIR holds a_pre.png, b_big.png (a
# picture that takes seconds to decode, e.g. a noisy 16000x16000 PNG) and c_post.png. Under its
# own Xvfb the viewer opens a_pre.png; Right steps onto b_big.png, and a second Right 300 ms
# later must reach c_post.png without waiting for that decode (time from the second key to the
# title). Then Left steps back onto b_big.png and SIGTERM 300 ms later must end the viewer at
# once with its preferences saved (time from the signal to the exit). Needs xvfb and xdotool.
set -u
exe=$(readlink -f "$1"); dir=$(readlink -f "$2")
work=$(mktemp -d /tmp/lumora-abandon.XXXXXX); mkdir -p "$work/cfg" "$work/run"; chmod 700 "$work/run"
d=90; while [ -e "/tmp/.X11-unix/X$d" ]; do d=$((d + 1)); done
Xvfb ":$d" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 & xpid=$!
export DISPLAY=":$d"; sleep 1
XDG_CONFIG_HOME="$work/cfg" XDG_RUNTIME_DIR="$work/run" "$exe" "$dir/a_pre.png" >/dev/null 2>&1 & vpid=$!
trap 'kill $vpid $xpid 2>/dev/null; rm -rf "$work"' EXIT
now() { date +%s%N; }
ms() { echo $((($(now) - $1) / 1000000)); }
for _ in $(seq 100); do w=$(xdotool search --onlyvisible --pid $vpid 2>/dev/null | tail -n 1); [ -n "$w" ] && break; sleep 0.1; done
[ -n "$w" ] || { echo "no window"; exit 1; }
sleep 2; xdotool windowfocus --sync "$w"
title() { xdotool getwindowname "$w" 2>/dev/null; }
wait_title() { # SUFFIX TIMEOUT_MS
  local t0; t0=$(now)
  while [ "$(ms "$t0")" -lt "$2" ]; do [[ "$(title)" == *"$1" ]] && return 0; sleep 0.005; done
  return 1
}
wait_title a_pre.png 10000 || { echo "a_pre.png not shown: $(title)"; exit 1; }
xdotool key Right; sleep 0.3; echo "300 ms after the first Right: $(title)"
t0=$(now); xdotool key Right
if wait_title c_post.png 30000; then echo "second Right -> c_post.png title: $(ms "$t0") ms"; else echo "c_post.png not reached: $(title)"; fi
sleep 1; xdotool key Left; sleep 0.3
prefs="$work/cfg/Orvane Co/Lumora Prefs"; rm -f "$prefs"
t0=$(now); kill -TERM $vpid
while kill -0 $vpid 2>/dev/null; do sleep 0.005; done
echo "SIGTERM during the decode -> exit: $(ms "$t0") ms"
if [ -s "$prefs" ]; then echo "preferences saved"; else echo "preferences NOT saved"; fi
