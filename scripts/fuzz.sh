#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, runs every input of the corpus once, then fuzzes each
# target for SECONDS (60 by default: the run of the test command in CI) from a fixed seed, so
# that the same program meets the same inputs on every run and a submission fails only on a
# finding of its own. SEED "random" lets libFuzzer choose (scripts/fuzz_explore.sh, for long
# runs whose findings go into fuzz/corpus/ with their fix). New inputs go to
# build-fuzz/corpus/, findings to build-fuzz/findings/; the seed folders in the repository are
# only read.
# Usage: scripts/fuzz.sh [SECONDS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
seed=${2:-1}
seed_option=()
[[ $seed == random ]] || seed_option=(-seed="$seed")
start=$SECONDS
cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-fuzz -j"$(nproc)"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0"
# Every seed once through, the opener's made by the build.
ctest --test-dir build-fuzz --output-on-failure
mkdir -p build-fuzz/findings
for target in exif prefs opener; do
  # A fixed seed starts from the repository's inputs alone: what earlier runs found here would
  # change the path it takes.
  [[ $seed == random ]] || rm -rf "build-fuzz/corpus/$target"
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
    -max_total_time="$seconds" "${seed_option[@]}" -max_len=4096 -close_fd_mask=3 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/findings/$target-" >"$log" 2>&1 || status=$?
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" || true
  if ((status != 0)); then
    tail -n 60 "$log" >&2
    echo "fuzz: $target failed (status $status); its input is kept in build-fuzz/findings/" >&2
    exit 1
  fi
done
echo "fuzz smoke: $((SECONDS - start)) s"
