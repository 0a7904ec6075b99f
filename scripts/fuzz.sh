#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (60 by default, the smoke
# run of the test command in CI). New inputs go to build-fuzz/corpus/, findings to
# build-fuzz/findings/; the seed folders in the repository are only read.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
start=$SECONDS
cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-fuzz -j"$(nproc)"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0"
# Every seed once through, the opener's made by the build.
ctest --test-dir build-fuzz --output-on-failure
mkdir -p build-fuzz/findings
for target in exif prefs opener; do
  mkdir -p "build-fuzz/corpus/$target"
  seeds=("fuzz/corpus/$target")
  if [[ $target == opener ]]; then
    seeds+=(build-fuzz/seeds/opener)
  fi
  echo "fuzzing $target for $seconds s"
  # Pictures go to a scratch folder in memory when there is one; the decoders' own chatter on
  # standard error is closed (libFuzzer keeps its own copy for reports).
  log="build-fuzz/$target.log"
  status=0
  TMPDIR=$([[ -d /dev/shm && -w /dev/shm ]] && echo /dev/shm || echo "${TMPDIR:-/tmp}") \
    "build-fuzz/${target}_fuzz" "build-fuzz/corpus/$target" "${seeds[@]}" \
    -max_total_time="$seconds" -max_len=4096 -close_fd_mask=3 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/findings/$target-" >"$log" 2>&1 || status=$?
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" || true
  if ((status != 0)); then
    tail -n 60 "$log" >&2
    echo "fuzz: $target failed (status $status); its input is kept in build-fuzz/findings/" >&2
    exit 1
  fi
done
echo "fuzz smoke: $((SECONDS - start)) s"
