#!/usr/bin/env bash
# measure-open-cpu.sh LUMORA FILE [KEY] (under xvfb-run): CPU seconds the viewer spends until FILE
# (or, after KEY, the picture it steps to) has been shown and the viewer has gone idle. Needs
# xdotool and bc.
exe=$1; file=$2; key=${3:-}
w=$(mktemp -d); mkdir -p $w/cfg $w/run; chmod 700 $w/run
XDG_CONFIG_HOME=$w/cfg XDG_RUNTIME_DIR=$w/run $exe "$file" >/dev/null 2>&1 & pid=$!
sleep 3
if [ -n "$key" ]; then win=$(xdotool search --onlyvisible --pid $pid | tail -1); xdotool windowfocus --sync $win; sleep 8; xdotool key $key; fi
sleep 15
tck=$(getconf CLK_TCK); read -r u s < <(awk '{print $14, $15}' /proc/$pid/stat)
title=$(xdotool getwindowname $(xdotool search --onlyvisible --pid $pid | tail -1))
echo "cpu $(echo "scale=2; ($u+$s)/$tck" | bc) s, title ${title##*/}"
kill $pid; sleep 0.5; rm -rf $w
