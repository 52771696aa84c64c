#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need; does
# nothing when they are all present. --sanitize adds clang and its libFuzzer
# and sanitizer run-time (scripts/sanitize.sh, scripts/fuzz.sh).
set -euo pipefail
PACKAGES=(cmake g++ pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev fontconfig fonts-dejavu-core fonts-lato fonts-material-design-icons-iconfont
  libglm-dev libsqlite3-dev nlohmann-json3-dev libfmt-dev googletest libgtest-dev libgmock-dev
  libbenchmark-dev xvfb xauth xdg-utils ninja-build)
# libclang_rt.fuzzer-x86_64.a comes with libclang-rt-14-dev, only recommended by clang.
if [ "${1:-}" = --sanitize ]; then PACKAGES+=(clang libclang-rt-14-dev); fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq || true
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
