#!/usr/bin/env bash
# Long fuzzing from random starts, apart from CI: runs every target for SECONDS (an hour by
# default) with a seed libFuzzer chooses, keeping what it finds in build-fuzz/corpus/. A finding
# is kept in build-fuzz/findings/: fix it, then copy the input into fuzz/corpus/<target>/ so
# that the fixed-seed run of CI (scripts/fuzz.sh) tries it on every submission.
# Usage: scripts/fuzz_explore.sh [SECONDS]
set -euo pipefail
exec bash "$(dirname "$0")/fuzz.sh" "${1:-3600}" random
