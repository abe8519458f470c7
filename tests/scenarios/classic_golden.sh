#!/usr/bin/env bash
# The golden classic game: a recorded input script replayed headless with a fixed seed; every answer
# (event lists, scores, boards, the final state) must match the committed result. After a deliberate
# change of behaviour, record and commit both files again (see tests/golden/record_classic.py).
source "$(dirname "$0")/lib.sh"
golden="$(cd "$(dirname "$0")/../golden" && pwd)"
got=$("$QUARROW" --headless --seed 7 --script "$golden/classic.script" 2>/dev/null)
rc=$?
if [ "$rc" != 0 ]; then
  echo "FAIL golden classic game: exit status $rc"
  fails=$((fails + 1))
elif [ "$got" != "$(cat "$golden/classic.expected")" ]; then
  echo "FAIL golden classic game: the answers differ from tests/golden/classic.expected"
  diff <(printf '%s\n' "$got") "$golden/classic.expected" | cut -c1-300 | head -20
  fails=$((fails + 1))
fi
finish
