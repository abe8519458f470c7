#!/usr/bin/env bash
# Installs what is missing, builds everything from nothing (normal and sanitizer builds) and runs
# every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
jobs=$(nproc 2>/dev/null || echo 2)
for preset in release asan; do
  rm -rf "build/$preset"
  cmake --preset "$preset" >/dev/null
  cmake --build "build/$preset" -j"$jobs"
  ctest --preset "$preset" -j"$jobs"
done
# The dev preset's stricter warnings (-Wshadow, -Wsuggest-override), every one an error: built, not run.
rm -rf build/dev
cmake --preset dev >/dev/null
cmake --build build/dev -j"$jobs"
# The two Debian packages: built, checked, installed into a fresh root, played and removed.
scripts/package_test.sh build/release
