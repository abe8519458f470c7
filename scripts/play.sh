#!/usr/bin/env bash
# Installs what is missing, builds Quarrow and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build build/release --target quarrow
exec build/release/quarrow "$@"
