#!/usr/bin/env bash
# The phone's CPU: cross-builds everything for 64-bit ARM in build-aarch64/,
# runs the headless suite under user-mode qemu, then checks that whole-program
# runs end in the same state as on this machine. Installs what is missing.
#   scripts/test-aarch64.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# --- packages (idempotent)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $SUDO dpkg --add-architecture arm64
  $SUDO apt-get update -qq || true
fi
PACKAGES=(crossbuild-essential-arm64 qemu-user-static libsdl2-dev:arm64 libsdl2-ttf-dev:arm64
  libsdl2-image-dev:arm64 libfontconfig-dev:arm64 libsqlite3-dev:arm64 libfmt-dev:arm64
  libgtest-dev:arm64 libgmock-dev:arm64 libglm-dev nlohmann-json3-dev)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq || true
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# --- build: optimised but lighter than the native one (-O1, no debug info), a
# third less compile time; results match since nothing depends on the level.
# Sources compiled in batches (CARRUNNER_UNITY=OFF for one file per compiler run).
gen=()
[ -f build-aarch64/CMakeCache.txt ] || ! command -v ninja >/dev/null || gen=(-G Ninja)
cmake -S . -B build-aarch64 "${gen[@]}" -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG" \
  -DCARRUNNER_UNITY="${CARRUNNER_UNITY:-ON}" >/dev/null
cmake --build build-aarch64 -j "$jobs"
file build-aarch64/carrunner

# --- headless suite under qemu. Left out: the window tests (no GL context for
# an emulated program) and the kill test (it re-executes itself through
# /proc/self/exe, which under user-mode qemu is the emulator, not the test).
export SDL_AUDIODRIVER=dummy
status=0
(cd build-aarch64 && ctest --output-on-failure -j "$jobs" -LE "window|store-kill" "$@") || status=1
echo "Skipped: window tests (an emulated program gets no GL context):"
(cd build-aarch64 && ctest -N -L window | sed -n 's/^ *Test *#[0-9]*: /  /p')
echo "Skipped: store.kill (it re-executes itself, which under qemu starts the emulator instead)"

# --- same end state as this machine's build
if [ ! -x build/carrunner ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "$jobs" --target carrunner
fi
D=$(mktemp -d); trap 'rm -rf "$D"' EXIT
compare() {  # compare NAME ARGS...
  local name=$1; shift
  build/carrunner --headless "$@" --save-dir "$D/$name-x86" --dump-state "$D/$name-x86.json" >/dev/null 2>&1 || true
  build-aarch64/emulated/carrunner --headless "$@" --save-dir "$D/$name-arm" --dump-state "$D/$name-arm.json" \
    >/dev/null 2>&1 || true
  echo -n "x86-64 vs aarch64, $name: "
  python3 scripts/compare-dumps.py "$D/$name-x86.json" "$D/$name-arm.json" || status=1
}
compare first-run --frames 120
compare autoplay --autoplay --frames 9000
exit $status
