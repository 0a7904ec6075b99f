#!/usr/bin/env bash
# Installs the Debian packages Lumora needs, only those that are missing.
# Usage: scripts/deps.sh run|test
set -euo pipefail

run_pkgs=(cmake g++ make pkg-config qt6-base-dev qt6-multimedia-dev qt6-image-formats-plugins
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav fonts-ipafont-gothic
  xvfb xauth imagemagick libheif-dev libheif1 libjxl-dev libraw-dev libqt6svg6 libicu-dev
  libwebp-dev libjpeg62-turbo-dev libpng-dev libtiff-dev)
test_pkgs=(xdotool ffmpeg clang-format desktop-file-utils appstream dpkg-dev
  librsvg2-bin clang libclang-rt-14-dev lintian xclip libjpeg-turbo-progs)

pkgs=("${run_pkgs[@]}")
if [[ "${1:-run}" == test ]]; then
  pkgs+=("${test_pkgs[@]}")
fi

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
