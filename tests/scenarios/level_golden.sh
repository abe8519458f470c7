#!/usr/bin/env bash
# The golden level game: a level with chains, rising rows and added cells cleared with a bonus, then
# the next level lost, replayed headless with a fixed seed; every answer must match the committed
# result. After a deliberate change of behaviour, record it again (from tests/golden/):
#   ../../build/release/quarrow --headless --seed 7 --script level.script > level.expected
source "$(dirname "$0")/lib.sh"
golden="$(cd "$(dirname "$0")/../golden" && pwd)"
exe="$(cd "$(dirname "$QUARROW")" && pwd)/$(basename "$QUARROW")"
got=$(cd "$golden" && "$exe" --headless --seed 7 --script level.script 2>/dev/null)
rc=$?
if [ "$rc" != 0 ]; then
  echo "FAIL golden level game: exit status $rc"
  fails=$((fails + 1))
elif [ "$got" != "$(cat "$golden/level.expected")" ]; then
  echo "FAIL golden level game: the answers differ from tests/golden/level.expected"
  diff <(printf '%s\n' "$got") "$golden/level.expected" | cut -c1-300 | head -20
  fails=$((fails + 1))
fi
finish
