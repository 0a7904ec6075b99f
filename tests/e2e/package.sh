#!/usr/bin/env bash
# cpack -G DEB: the package holds the program, its data, the menu entry, icons and metainfo
# under /usr, and depends on what the program loads at run time. (It is not installed here.)
set -euo pipefail
source "$(dirname "$0")/common.sh"
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/log" 2>&1) ||
    { cat "$work/log"; exit 1; }
deb=$(ls "$work"/lumora_*.deb)
echo "built $(basename "$deb")"
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/files"
for f in ./usr/bin/lumora ./usr/share/applications/lumora.desktop \
    ./usr/share/metainfo/example.lumora.Lumora.metainfo.xml \
    ./usr/share/icons/hicolor/48x48/apps/lumora.png ./usr/share/icons/hicolor/scalable/apps/lumora.svg \
    ./usr/share/lumora/resources/LumoraBackPict.jpg ./usr/share/lumora/resources/LumoraHelpPictK.png \
    ./usr/share/lumora/image/01_sunrise.jpg; do
    check "holds $f" grep -qxF "$f" "$work/files"
done
check "everything lies below /usr" bash -c "! grep -v '^\./usr/' '$work/files' | grep -qv '^\./$'"
check "package name" test "$(dpkg-deb -f "$deb" Package)" = lumora
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for d in libqt6widgets6 libqt6multimedia6 libavformat qt6-image-formats-plugins libqt6svg6 libheif1 \
    gstreamer1.0-plugins-good gstreamer1.0-libav fonts-ipafont-gothic; do
    check "depends on $d" grep -q "$d" <<<"$depends"
done
exit $fail
