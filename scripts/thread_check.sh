#!/usr/bin/env bash
# Builds the picture loading and animation frame tests and the viewer tests under
# ThreadSanitizer, in a folder of their own, and runs them with the read-ahead workers active.
# Any report fails the test.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
targets=(test_picture_loading test_animation_frames)
for f in tests/viewer/*.cpp; do
  targets+=("$(basename "$f" .cpp)")
done
# The tools that draw the manual's pictures at build time are built for ThreadSanitizer too;
# what they report is not under test.
TSAN_OPTIONS=report_bugs=0 cmake --build build-tsan -j"$(nproc)" --target "${targets[@]}"
# GStreamer forks its plugin scanner from a process that already has threads.
export TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1 die_after_fork=0 suppressions=$PWD/tests/sanitizer/tsan.supp"
# ThreadSanitizer needs the usual address layout; some kernels randomise more than it allows.
norandom=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
  norandom=(setarch "$(uname -m)" -R)
fi
# Some kernels map memory where ThreadSanitizer cannot work at all, and some containers refuse
# to turn the randomisation off: then there is nothing to check with, which is said, not failed.
probe=$("${norandom[@]}" build-tsan/test_picture_loading -functions 2>&1) || true
if grep -q "FATAL: ThreadSanitizer" <<<"$probe"; then
  echo "thread check skipped: ThreadSanitizer cannot run here ($(grep -m1 FATAL <<<"$probe"))"
  exit 0
fi
"${norandom[@]}" ctest --test-dir build-tsan --output-on-failure -j"$(nproc)" \
  -R '^(viewer\.|unit\.test_picture_loading$|unit\.test_animation_frames$)'
echo "thread check: $((SECONDS - start)) s"
