#!/usr/bin/env bash
# cmake --install into a temporary DESTDIR: the program, its resources and sample folder, the
# icons, the menu entry and the metainfo land where the desktop looks for them and pass the
# desktop's validators; the installed program, started from there under Xvfb, finds its
# resources (the background picture is on screen).
set -euo pipefail
source "$(dirname "$0")/common.sh"
build="$1"
work=$(mktemp -d)
xpid=""
app=""
trap 'kill $app 2>/dev/null || true; kill $xpid 2>/dev/null || true; rm -rf "$work"' EXIT

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
usr="$work/root/usr"
for f in bin/lumora share/lumora/resources/LumoraBackPict.jpg \
    share/lumora/resources/LumoraHelpPictK.png share/lumora/resources/cursor168.png \
    share/lumora/resources/LumoraIcon48.png share/lumora/image/01_sunrise.jpg \
    share/lumora/image/Seasons/Night/clip.mp4 share/applications/lumora.desktop \
    share/metainfo/example.lumora.Lumora.metainfo.xml \
    share/icons/hicolor/scalable/apps/lumora.svg; do
    check "installed $f" test -s "$usr/$f"
done
for size in 16 24 32 48 64 128 256; do
    f="share/icons/hicolor/${size}x${size}/apps/lumora.png"
    check "icon $f is $size px" test "$(identify -format '%wx%h' "$usr/$f")" = "${size}x${size}"
done
check "the movie module is installed" bash -c "compgen -G '$usr/lib/lumora/lumora-movies.so' || compgen -G '$usr/lib/*/lumora/lumora-movies.so'"
check "the player module is installed" bash -c "compgen -G '$usr/lib/lumora/lumora-player.so' || compgen -G '$usr/lib/*/lumora/lumora-player.so'"
check "the program is executable" test -x "$usr/bin/lumora"
check "nothing but the program in bin" test "$(ls "$usr/bin")" = lumora
check "the menu entry is valid" desktop-file-validate "$usr/share/applications/lumora.desktop"
check "the metainfo is valid" appstreamcli validate --no-net \
    "$usr/share/metainfo/example.lumora.Lumora.metainfo.xml"
# The scalable icon is the same drawing as the pictures.
rsvg-convert -w 256 -h 256 "$usr/share/icons/hicolor/scalable/apps/lumora.svg" -o "$work/svg.png"
rmse=$(compare -metric RMSE "$work/svg.png" "$usr/share/icons/hicolor/256x256/apps/lumora.png" \
    null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true)
check "the SVG icon draws like the 256 px one (RMSE $rmse)" awk "BEGIN { exit !($rmse < 0.02) }"

start_xvfb 1280x800
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"

# Started from another folder, so only its own place can lead it to share/lumora.
(cd "$work" && exec "$usr/bin/lumora") &
app=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --class lumora | head -1)
sleep 2
import -window root "$work/shot.png"
spread=$(convert "$work/shot.png" -crop "200x140+540+285" -colorspace gray \
    -format '%[fx:int(standard_deviation*1000)]' info:)
check "the installed program shows its background picture (spread $spread)" test "$spread" -gt 20
# Shift+Escape shows the picture; sent again until the title shows a path (or ten tries).
for _ in $(seq 10); do
    xdotool key --window "$win" shift+Escape || true
    sleep 0.5
    t=$(xdotool getwindowname "$win")
    [[ "$t" == */* ]] && break
done
check "and opens its sample folder ($t)" test "$t" = "/usr/share/lumora/image/01_sunrise.jpg" -o \
    "$t" = "$usr/share/lumora/image/01_sunrise.jpg"
kill -TERM $app
wait $app || true
app=""
exit $fail
