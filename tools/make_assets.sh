#!/usr/bin/env bash
# Remakes Lumora's own artwork: the built-in pictures in resources/ and the sample folder in
# sample/image/. Everything is drawn by tools/make_assets.cpp; ffmpeg encodes what Qt cannot
# write (4:4:4 JPEG icons, the GIF, the movie). Re-running reproduces the same files.
#
# Usage: bash tools/make_assets.sh [build-dir]     (default build dir: build-assets)
# Needs: cmake, a C++20 compiler, Qt 6 (Gui, plus qt6-image-formats-plugins for WebP), ffmpeg,
# and the DejaVu and IPA fonts (fonts-dejavu-core, fonts-ipafont-gothic).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-assets}"
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac

command -v ffmpeg >/dev/null || { echo "make_assets.sh: ffmpeg is missing" >&2; exit 1; }

tool="$build/lumora_make_assets"
if ! { cmake -S "$root" -B "$build" >/dev/null &&
    cmake --build "$build" --target lumora_make_assets -j2; }; then
    # While the rest of the project is mid-work its configure step can fail; the tool itself
    # needs nothing but Qt Gui, so build it on its own.
    echo "make_assets.sh: CMake could not build the tool; compiling it directly" >&2
    mkdir -p "$build"
    tool="$build/lumora_make_assets_direct"
    # shellcheck disable=SC2046 # pkg-config prints several words on purpose
    c++ -std=c++20 -O2 -fPIC $(pkg-config --cflags Qt6Gui) "$root/tools/make_assets.cpp" \
        -o "$tool" $(pkg-config --libs Qt6Gui)
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/lumora-assets.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"

XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen \
    "$tool" "$root/resources" "$root/sample/image" "$work"

# bitexact keeps ffmpeg's version strings out of the files, so they depend only on the pixels.
ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }
exact=(-fflags +bitexact -flags:v +bitexact)

for icon in Help16 Hide16 Show16 Quit16 ToFull16 ToWin16; do
    ff -i "$work/icons/$icon.png" -frames:v 1 -update 1 -pix_fmt yuvj444p -qmin 1 -q:v 1 \
        -sws_flags accurate_rnd+full_chroma_int "${exact[@]}" "$root/resources/$icon.jpg"
done

ff -i "$work/rings.png" -frames:v 1 -loop -1 "${exact[@]}" \
    -filter_complex "[0:v]split[a][b];[a]palettegen=max_colors=256:reserve_transparent=0[p];[b][p]paletteuse=dither=none" \
    "$root/sample/image/03_rings.gif"

ff -framerate 24 -i "$work/frames/frame_%03d.png" \
    -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=2" \
    -map 0:v -map 1:a -t 2 \
    -c:v libx264 -preset medium -crf 20 -pix_fmt yuv420p -threads 1 \
    -c:a aac -b:a 64k -af "volume=0.5" \
    -map_metadata -1 -movflags +faststart "${exact[@]}" -flags:a +bitexact \
    "$root/sample/image/Seasons/Night/clip.mp4"

echo "make_assets.sh: wrote resources/ and sample/image/ ($(du -sch "$root/resources" "$root/sample/image" | tail -1 | cut -f1) in all)"
