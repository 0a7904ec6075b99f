#!/usr/bin/env bash
# sigterm-loop.sh LUMORA FILE [RUNS]: starts the real binary on FILE under its own Xvfb RUNS times
# (200 by default) and sends SIGTERM at a different moment of its start each time (0.05 to 4 s
# after launch, animation start-up included); counts the exits by status. Every exit should be 0.
set -u
exe=$(readlink -f "$1"); file=$(readlink -f "$2"); runs=${3:-200}
work=$(mktemp -d /tmp/lumora-term.XXXXXX); mkdir -p "$work/cfg" "$work/run"; chmod 700 "$work/run"
d=90; while [ -e "/tmp/.X11-unix/X$d" ]; do d=$((d + 1)); done
Xvfb ":$d" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 & xpid=$!
export DISPLAY=":$d"; sleep 1
trap 'kill $xpid 2>/dev/null; rm -rf "$work"' EXIT
declare -A seen
for i in $(seq "$runs"); do
  XDG_CONFIG_HOME="$work/cfg" XDG_RUNTIME_DIR="$work/run" "$exe" "$file" >/dev/null 2>"$work/stderr" & pid=$!
  sleep "$(awk -v i="$i" -v n="$runs" 'BEGIN { printf "%.3f", 0.05 + 3.95 * ((i * 7919) % n) / n }')"
  kill -TERM "$pid" 2>/dev/null
  wait "$pid"; status=$?
  seen[$status]=$((${seen[$status]:-0} + 1))
  if [ "$status" -ne 0 ]; then echo "run $i: status $status"; sed 's/^/    /' "$work/stderr" | tail -5; fi
done
for s in "${!seen[@]}"; do echo "status $s: ${seen[$s]} of $runs"; done
