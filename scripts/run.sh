#!/usr/bin/env bash
# Builds Lumora (Release) and starts it on the bundled sample folder.
# Without a display it runs the viewer under Xvfb for a few seconds and saves a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target lumora -j"$(nproc)"

if [[ -n "${DISPLAY:-}" ]]; then
  exec build/lumora
fi

shot="$PWD/build/screenshot.png"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
xvfb-run -a -s '-screen 0 1280x800x24' bash -c '
  build/lumora & pid=$!
  sleep 5
  import -window root "$1"
  kill -TERM $pid; wait $pid || true' _ "$shot"
echo "No display: ran the viewer under Xvfb; screenshot saved to $shot"
