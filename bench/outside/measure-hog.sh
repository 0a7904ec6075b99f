#!/usr/bin/env bash
# measure-hog.sh LUMORA DIR: no picture hogs the viewer, from outside. DIR holds the files of
# make-hog-files.py. Under its own Xvfb, for each case the real binary is started on one file
# (preferences at "Real" for the RAW), left for a while, then sent SIGTERM:
#   - the time from SIGTERM to the exit;
#   - CPU time used in the last seconds before it (ps) and the resident memory then;
#   - whether an animation plays (the window's pixels change between two screenshots);
#   - what it printed on standard error.
#   - for big.jpg: SIGTERM during a copy, memory held while it owns the clipboard and what a
#     request for image/bmp costs.
# Needs Xvfb, xdotool, xclip, ImageMagick's import and compare.
set -u
exe=$(readlink -f "$1"); dir=$(readlink -f "$2")
work=$(mktemp -d /tmp/lumora-hog.XXXXXX); mkdir -p "$work/cfg" "$work/run"; chmod 700 "$work/run"
d=90; while [ -e "/tmp/.X11-unix/X$d" ]; do d=$((d + 1)); done
Xvfb ":$d" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 & xpid=$!
export DISPLAY=":$d"; sleep 1
vpid=
trap 'kill $vpid $xpid 2>/dev/null; rm -rf "$work"' EXIT
now() { date +%s%N; }
ms() { echo $((($(now) - $1) / 1000000)); }
cpu() { # CPU seconds (user+system) of a process, in clock ticks
  awk '{print $14 + $15}' "/proc/$1/stat"
}
prefs="$work/cfg/Orvane Co/Lumora Prefs"
run() { # FILE FITTING(0 real,1 fit) SETTLE_S
  local file="$1" fit="$2" settle="$3"
  # The preferences are fields ended by carriage returns; the tenth is the fitting.
  if [ -f "$prefs" ]; then python3 -c 'import sys; p, v = sys.argv[1:]; f = open(p, newline="").read().split("\r"); f[9] = v; open(p, "w", newline="").write("\r".join(f))' "$prefs" "$fit"; fi
  # Alone in a folder (a hard link), so that no read-ahead of its neighbours is measured with it.
  mkdir -p "$work/alone-$file"; ln -f "$dir/$file" "$work/alone-$file/$file" 2>/dev/null ||
    cp --sparse=always "$dir/$file" "$work/alone-$file/$file"
  XDG_CONFIG_HOME="$work/cfg" XDG_RUNTIME_DIR="$work/run" "$exe" "$work/alone-$file/$file" >/dev/null 2>"$work/stderr" & vpid=$!
  for _ in $(seq 100); do w=$(xdotool search --onlyvisible --pid $vpid 2>/dev/null | tail -n 1); [ -n "$w" ] && break; sleep 0.1; done
  sleep "$settle"
  local c0 c1 rss; c0=$(cpu $vpid)
  import -window root "$work/a.png" 2>/dev/null; sleep 2; import -window root "$work/b.png" 2>/dev/null
  c1=$(cpu $vpid); rss=$(awk '/VmRSS/{print $2}' /proc/$vpid/status); hwm=$(awk '/VmHWM/{print $2}' /proc/$vpid/status)
  local diff; diff=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1)
  local t0; t0=$(now); kill -TERM $vpid
  while kill -0 $vpid 2>/dev/null; do sleep 0.005; done
  echo "$file (fit $fit): SIGTERM -> exit $(ms "$t0") ms; CPU over ~2.3 s: $(((c1 - c0) * 10)) ms;" \
    "RSS $((rss / 1024)) MB (peak $((hwm / 1024)) MB); pixels changed in 2 s: $diff;" \
    "stderr lines: $(wc -l <"$work/stderr")"
  sed 's/^/    stderr: /' "$work/stderr"
  vpid=
}
copy() { # FILE: Ctrl+C, then SIGTERM 0.3 s later; Ctrl+C again, memory while it owns the
  # clipboard, a request for image/bmp (xclip), memory then
  local file="$1"
  mkdir -p "$work/alone-$file"; ln -f "$dir/$file" "$work/alone-$file/$file"
  for pass in quit hold; do
    XDG_CONFIG_HOME="$work/cfg" XDG_RUNTIME_DIR="$work/run" "$exe" "$work/alone-$file/$file" >/dev/null 2>"$work/stderr" & vpid=$!
    for _ in $(seq 100); do w=$(xdotool search --onlyvisible --pid $vpid 2>/dev/null | tail -n 1); [ -n "$w" ] && break; sleep 0.1; done
    sleep 4
    local before; before=$(awk '/VmRSS/{print $2}' /proc/$vpid/status)
    xdotool windowactivate --sync "$w" 2>/dev/null; xdotool key --window "$w" ctrl+c
    if [ $pass = quit ]; then
      sleep 0.3; local t0; t0=$(now); kill -TERM $vpid
      while kill -0 $vpid 2>/dev/null; do sleep 0.005; done
      echo "$file: Ctrl+C, SIGTERM 0.3 s later -> exit $(ms "$t0") ms"
    else
      sleep 6; local held; held=$(awk '/VmRSS/{print $2}' /proc/$vpid/status)
      local t0; t0=$(now); local bytes; bytes=$(timeout 60 xclip -selection clipboard -t image/bmp -o 2>/dev/null | wc -c)
      local served; served=$(ms "$t0")
      echo "$file: RSS before Ctrl+C $((before / 1024)) MB, 6 s after $((held / 1024)) MB;" \
        "image/bmp served in $served ms, $bytes bytes; RSS then $(($(awk '/VmRSS/{print $2}' /proc/$vpid/status) / 1024)) MB" \
        "(peak $(($(awk '/VmHWM/{print $2}' /proc/$vpid/status) / 1024)) MB)"
      kill -TERM $vpid; wait $vpid
    fi
    vpid=
  done
}
run films.gif 1 2 # makes the preferences file
for f in films.gif canvas.gif canvas12k.gif canvas16k.webp canvas8k.webp; do run $f 1 3; done
run claim.dng 0 1
run claim.dng 1 1
[ -f "$dir/big.jpg" ] && copy big.jpg
