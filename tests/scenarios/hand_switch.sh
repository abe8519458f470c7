#!/usr/bin/env bash
# The handedness switch on the pause panel: the side its mark names is the side of what its caption
# names (the pad, or the turn button), in either layout and after a press of the switch.
source "$(dirname "$0")/lib.sh"

for scene in Main2:GameManager Arcade2:AcadeManager Level2:LevelManager; do
  name=${scene%%:*} ctl=${scene##*:}
  hand=handBtn
  [ "$name" = Level2 ] && hand=pauseObj/handBtn
  got=$(printf '%s\n' "scene $name" "pref hand 0" "scene $name" 'frames 1' \
    "get \"UI Root/pausePanel/$hand/caption\".label" "get \"UI Root/pausePanel/$hand/left\".active" \
    'get d_btn.pos' 'get lotBtn.pos' "send $ctl changeHand" 'frames 1' \
    "get \"UI Root/pausePanel/$hand/left\".active" 'get d_btn.pos' 'get lotBtn.pos' |
    "$QUARROW" --headless 2>/dev/null | python3 -c '
import sys, json
lines = [json.loads(l) for l in sys.stdin]
caption = lines[0]
ok = True
for left_on, pad, turn in (lines[1:4], lines[4:7]):
    named = pad if "PAD" in caption else turn
    ok &= left_on == (named[0] < 0)
print("ok" if ok else "wrong: %s" % lines)')
  [ "$got" = ok ] || { echo "FAIL $name: $got"; fails=$((fails + 1)); }
done
finish
