#!/usr/bin/env bash
# Installs the Debian 12 packages Quarrow needs to build, run and test, when any is missing.
# As root it runs apt-get; otherwise it prints the apt-get line and stops with an error.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-mixer-dev libcairo2-dev libpango1.0-dev
  nlohmann-json3-dev libsqlite3-dev zlib1g-dev libasio-dev libcurl4-openssl-dev libssl-dev libspng-dev libcli11-dev libicu-dev
  libpq-dev libhiredis-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang-format libsystemd-dev
  dpkg-dev file
  fonts-dejavu-core fonts-nanum fonts-ipafont-gothic
)
if [ "${1:-}" = "--test" ]; then
  packages+=(xvfb xauth xdotool python3 libx11-dev procps postgresql redis-server)
  # The packages' checks (scripts/package_test.sh).
  packages+=(lintian desktop-file-utils appstream debootstrap)
fi
# Only for the fuzz targets (fuzz/README.md): clang with its libFuzzer runtime.
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Quarrow needs these packages: sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq || true
apt-get install -y -qq "${missing[@]}"
