#!/usr/bin/env bash
# measure-padded-memory.sh LUMORA DIR: opens DIR/p1.jpg (run it under xvfb-run), steps Right 8
# times and Left 8 times, 0.7 s apart, and prints the viewer's peak memory (VmHWM). Run it on a
# folder of pictures and on the same folder with a picture padded to gigabytes beside them
# (e.g. a HEIC made by ImageMagick, then `truncate -s 3G`) and compare. Needs xdotool.
exe=$1; dir=$2
w=$(mktemp -d); mkdir -p $w/cfg $w/run; chmod 700 $w/run
XDG_CONFIG_HOME=$w/cfg XDG_RUNTIME_DIR=$w/run $exe "$dir/p1.jpg" >/dev/null 2>&1 & pid=$!
sleep 3; win=$(xdotool search --onlyvisible --pid $pid | tail -1); xdotool windowfocus --sync $win
for i in 1 2 3 4 5 6 7 8; do xdotool key Right; sleep 0.7; done
for i in 1 2 3 4 5 6 7 8; do xdotool key Left; sleep 0.7; done
grep VmHWM /proc/$pid/status; kill $pid; rm -rf $w
