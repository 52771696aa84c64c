#!/usr/bin/env bash
# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, built
# with clang in build-asan/ (with the fuzz targets, which scripts/fuzz.sh runs
# from the same build). Any finding fails its test.
# Usage: scripts/sanitize.sh [--build-only] [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=false
if [ "${1:-}" = --build-only ]; then build_only=true; shift; fi
scripts/install-deps.sh --sanitize
B=build-asan
# -O1 keeps the sanitizers' reports exact and the suite quick; line tables
# only, for file:line in the reports at a fraction of full debug info. The test
# programs' own code at -O0: still checked, in less than half the compile time.
# Sources compiled in batches (CARRUNNER_UNITY=OFF for one file per compiler run).
gen=()
[ -f "$B/CMakeCache.txt" ] || ! command -v ninja >/dev/null || gen=(-G Ninja)
CC=clang CXX=clang++ cmake -S . -B "$B" "${gen[@]}" -DCARRUNNER_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" "-DCMAKE_C_FLAGS_DEBUG=-O1 -gline-tables-only" \
  -DCARRUNNER_UNITY="${CARRUNNER_UNITY:-ON}" -DCARRUNNER_TEST_FLAGS=-O0 >/dev/null
cmake --build "$B" -j "$(nproc)"
if $build_only; then exit 0; fi
export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
# The GL driver is unloaded at exit with allocations its globals still hold,
# which the leak check then reports; kept loaded, they are reachable as they are.
dri=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so
if [ -f "$dri" ]; then export LD_PRELOAD="$dri${LD_PRELOAD:+:$LD_PRELOAD}"; fi
export UBSAN_OPTIONS=print_stacktrace=1
cd "$B"
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 720x1280x24" ctest --output-on-failure -j "$(nproc)" "$@"
else
  ctest --output-on-failure -j "$(nproc)" "$@"
fi
