#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks use.
#   tools/install-deps.sh          what the library and its demo need
#   tools/install-deps.sh --test   also the test suite's needs and the benchmark peers
#   tools/install-deps.sh --bench  also what bench/run --report plots with
set -euo pipefail
packages=(g++ cmake make python3 pkg-config binutils)
if [ "${1:-}" = "--test" ] || [ "${1:-}" = "--bench" ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev libmpfr-dev libgmp-dev
             python3-mpmath python3-numpy python3-scipy
             libfftw3-dev libsleef-dev libvolk2-dev libliquid-dev libhwy-dev libsoxr-dev
             libkissfft-dev)
fi
if [ "${1:-}" = "--bench" ]; then
  packages+=(python3-matplotlib)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
