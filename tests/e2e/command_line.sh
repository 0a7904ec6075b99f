#!/usr/bin/env bash
# The real binary's command line: --help and --version answer without any display; a missing
# path gives exit status 2, a message on standard error and a dialog, and nothing else; a file
# or a folder opens at the right picture, shown at once.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bin="$1"
src="$2"
work=$(mktemp -d)
xpid=""
app=""
trap 'kill $app 2>/dev/null || true; kill $xpid 2>/dev/null || true; rm -rf "$work"' EXIT

# No display at all: a window could not even be tried.
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY "$bin" --help >"$work/out" 2>&1 || rc=$?
check "--help exits 0 without a display" test "$rc" -eq 0
check "--help prints the usage" grep -q "Usage: lumora \[FILE | FOLDER\]" "$work/out"
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY "$bin" --version >"$work/out" 2>&1 || rc=$?
check "--version exits 0 without a display" test "$rc" -eq 0
check "--version prints the version ($(head -1 "$work/out"))" grep -qE "^Lumora [0-9]+\.[0-9]+" "$work/out"
env -u DISPLAY -u WAYLAND_DISPLAY "$bin" --help >"$work/out" 2>&1 || true
check "--help lists the keys in Japanese and English" \
    grep -q "Shift+Escape .*画像を表示する (show the pictures)" "$work/out"
# A missing path is checked before any window is tried: the message and status 2 come anyway.
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin" "$work/gone.jpg" >"$work/out" 2>&1 ||
    rc=$?
check "a missing path without a display exits 2 ($rc)" test "$rc" -eq 2
check "and names the path on standard error" grep -q "gone.jpg: no such file or folder" "$work/out"

start_xvfb 1280x800
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME" "$work/pics/sub"
cp "$src/sample/image/01_sunrise.jpg" "$src/sample/image/02_leaf.png" "$work/pics/"
cp "$src/sample/image/01_sunrise.jpg" "$work/pics/sub/03_copy.jpg"

rc=0
"$bin" --fast >"$work/out" 2>&1 || rc=$?
check "an unknown option exits 2" test "$rc" -eq 2
check "an unknown option is named" grep -q "unknown option): --fast" "$work/out"

# A missing path: the message on standard error and in a dialog, which Return closes.
"$bin" "$work/pics/gone.jpg" 2>"$work/err" &
app=$!
dialog=$(timeout 20 xdotool search --sync --onlyvisible --class lumora | head -1)
check "a dialog is shown for a missing path" test -n "$dialog"
sleep 0.5
xdotool key --window "$dialog" Return || true
rc=0
wait $app || rc=$?
app=""
check "a missing path exits 2" test "$rc" -eq 2
check "standard error says so in Japanese" grep -q "ファイルまたはフォルダが見つかりません" "$work/err"
check "and in English" grep -q "pics/gone.jpg: no such file or folder" "$work/err"
check "nothing else happens: no preferences written" test ! -e "$XDG_CONFIG_HOME/Orvane Co"

# Starts the viewer with arguments, waits for the first-open timer, prints the window title.
title_after_start() {
    "$@" &
    app=$!
    local win
    win=$(timeout 20 xdotool search --sync --onlyvisible --class lumora | head -1)
    sleep 2
    xdotool getwindowname "$win"
    kill -TERM $app
    wait $app || true
    app=""
}
t=$(cd "$work/pics" && title_after_start "$bin" 02_leaf.png)
check "a relative file opens at that file, shown ($t)" test "$t" = "$work/pics/02_leaf.png"
t=$(title_after_start "$bin" "$work/pics")
check "a folder opens at its first picture, shown ($t)" test "$t" = "$work/pics/01_sunrise.jpg"
t=$(title_after_start "$bin" "$work/pics/sub/03_copy.jpg" "$work/pics/02_leaf.png")
check "of several paths the first is opened ($t)" test "$t" = "$work/pics/sub/03_copy.jpg"

# Ctrl+C with a picture shown: the X clipboard offers the picture as PNG and the file as a URI.
"$bin" "$work/pics/02_leaf.png" &
app=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --class lumora | head -1)
sleep 2
xdotool windowfocus --sync "$win" || true
xdotool key ctrl+c
sleep 0.5
targets=$(timeout 5 xclip -selection clipboard -t TARGETS -o 2>/dev/null || true)
echo "clipboard targets: $(tr '\n' ' ' <<<"$targets")"
check "Ctrl+C offers the picture as image/png" grep -qx "image/png" <<<"$targets"
check "and the file as text/uri-list" grep -qx "text/uri-list" <<<"$targets"
uri=$(timeout 5 xclip -selection clipboard -t text/uri-list -o 2>/dev/null || true)
check "the URI is the file's ($uri)" grep -q "^file://$work/pics/02_leaf.png" <<<"$uri"
timeout 5 xclip -selection clipboard -t image/png -o >"$work/copied.png" 2>/dev/null || true
check "the PNG is the picture at its full size" \
    test "$(identify -format %wx%h "$work/copied.png" 2>/dev/null)" = "$(identify -format %wx%h "$work/pics/02_leaf.png")"
kill -TERM $app
wait $app || true
app=""
exit $fail
