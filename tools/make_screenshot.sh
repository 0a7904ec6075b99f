#!/usr/bin/env bash
# Makes the README's screenshot, docs/screenshot.png: the viewer under Xvfb showing a sample
# picture, full screen with its control panel, from a fresh configuration.
#
# Usage: bash tools/make_screenshot.sh [build-dir]     (default build dir: build)
# Needs: a built lumora, xvfb, xdotool and imagemagick.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
[[ -x "$build/lumora" ]] || { echo "make_screenshot.sh: no program at $build/lumora" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/lumora-shot.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"

xvfb-run -a -s '-screen 0 1280x800x24' bash -c '
  "$1" "$2" & pid=$!
  sleep 4
  # The panel hides itself in full screen; the pointer at the bottom edge brings it back.
  xdotool mousemove 640 600 mousemove 640 790
  sleep 1
  import -window root "$3"
  kill -TERM $pid; wait $pid || true' _ "$build/lumora" "$root/sample/image/01_sunrise.jpg" \
    "$work/shot.png"
# Eight-bit palette keeps the file small; the picture is a smooth drawing.
convert "$work/shot.png" -strip -colors 256 PNG8:"$root/docs/screenshot.png"
echo "make_screenshot.sh: wrote docs/screenshot.png"
