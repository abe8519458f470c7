#!/usr/bin/env bash
# The golden arcade run: the AI player's keys over five stages of the test's own texts (a next-round
# panel after stage 3, a paid continue and a game over at stage 5), replayed headless with a fixed seed;
# every answer (event lists, scores, the final well and state) must match the committed result. After a
# deliberate change of behaviour, record both files again (the first line of the script says how):
#   build/release/tools/arcaderun --record tests/golden/arcade.script --seed 5 --texts tests/golden/arcade \
#     --stars 100 --continues 1
#   build/release/quarrow --headless --seed 5 --script tests/golden/arcade.script > tests/golden/arcade.expected
source "$(dirname "$0")/lib.sh"
cd "$(dirname "$0")/../.."
got=$("$QUARROW" --headless --seed 5 --script tests/golden/arcade.script 2>/dev/null)
rc=$?
if [ "$rc" != 0 ]; then
  echo "FAIL golden arcade run: exit status $rc"
  fails=$((fails + 1))
elif [ "$got" != "$(cat tests/golden/arcade.expected)" ]; then
  echo "FAIL golden arcade run: the answers differ from tests/golden/arcade.expected"
  diff <(printf '%s\n' "$got") tests/golden/arcade.expected | cut -c1-300 | head -20
  fails=$((fails + 1))
fi
finish
