#!/usr/bin/env bash
# The settings panel: its 0.3 s open and close, the three settings stored and shown again on the next
# start of the game, and the reset that asks first and then clears everything, memory included.
source "$(dirname "$0")/lib.sh"
export XDG_CONFIG_HOME="$(mktemp -d)" LC_ALL=C.UTF-8
data="$(mktemp -d)"
trap 'rm -rf "$XDG_CONFIG_HOME" "$data"' EXIT

P='"UI Root/settingPanel/panel'
expect "toggles and the hand choice are stored; the panel opens and closes 0.3 s after its buttons" \
'{"frames":18}
[0.0,0.0,0.0]
{"bgm":1,"hand":1,"snd":1}
"bt_soundoff"
"bt_soundoff"
"bt_check_01"
"bt_check_02"
{"frames":18}
[-2500.0,0.0,0.0]' \
"scene Title
click \"UI Root/top/settingBtn\"
until TitleManager.isSet true 30
get \"UI Root/settingPanel\".pos
click $P/sound/sndBtn\"
click $P/music/bgmBtn\"
click $P/hands/leftBtn\"
prefs
get $P/sound/sndBtn\".spriteName
get $P/music/bgmBtn\".spriteName
get $P/hands/leftBtn\".spriteName
get $P/hands/rightBtn\".spriteName
click $P/closeBtn\"
until TitleManager.isSet false 30
get \"UI Root/settingPanel\".pos" --data-dir "$data"

expect "the ghost piece is off until turned on, and stored" \
'"bt_soundoff"
{"ghost":1}
"bt_soundon"
{"ghost":0}
"bt_soundoff"' \
"scene Title
get $P/ghost/ghostBtn\".spriteName
click $P/ghost/ghostBtn\"
prefs
get $P/ghost/ghostBtn\".spriteName
click $P/ghost/ghostBtn\"
prefs
get $P/ghost/ghostBtn\".spriteName"

# A new run on the same data directory: the next start of the game.
got=$(printf 'scene Title\nget %s/sound/sndBtn".spriteName\nget %s/music/bgmBtn".spriteName\nget %s/hands/leftBtn".spriteName\n' "$P" "$P" "$P" |
  "$QUARROW" --headless --data-dir "$data" 2>/dev/null | tr '\n' ' ')
[ "$got" = '"bt_soundoff" "bt_soundoff" "bt_check_01" ' ] || { echo "FAIL settings persist: $got"; fails=$((fails + 1)); }

expect "toggling twice gives the setting back; right-handed again after left" \
'{"bgm":0,"hand":0,"snd":0}
"bt_soundon"
"bt_check_01"
"bt_check_02"' \
"scene Title
click $P/sound/sndBtn\"
click $P/sound/sndBtn\"
click $P/music/bgmBtn\"
click $P/music/bgmBtn\"
click $P/hands/leftBtn\"
click $P/hands/rightBtn\"
prefs
get $P/sound/sndBtn\".spriteName
get $P/hands/rightBtn\".spriteName
get $P/hands/leftBtn\".spriteName"

# The reset asks first; its yes leaves only bestScore = 0 in the store, reloads the title and says so
# in a toast. The run's memory follows the cleared store, so the old stars and stage clears are gone at
# once, not only after a restart.
got=$(printf 'pref star 540\npref level 7\npref snd 1\npref clearLevel "1,1,0,1,"\nscene Title
click "UI Root/top/settingBtn"\nframes 18\nclick %s/resetBtn"\nevents\nget TitleManager.isReset\nget "UI Root/resetPanel".pos
click "UI Root/resetPanel/panel/yesBtn"\nprefs\nevents\nframes 1\nget "UI Root/top/stars/count".label
get %s/sound/sndBtn".spriteName\nget TitleManager.isReset\nvars\n' "$P" "$P" |
  "$QUARROW" --headless 2>/dev/null | python3 -c '
import sys, json
lines = [json.loads(l) for l in sys.stdin][1:]
v = lines[-1]
print(json.dumps(lines[:3]))
print(json.dumps([e for e in lines[3] if "scene" in e or "toast" in e.get("log", "")]))
print(json.dumps(lines[4:7]))
print(v["starCount"], v["level"], v["curLevel"], sum(v["levelArr"]), v["snd"])')
want='[true, [0.0, 0.0, 0.0], {"bestScore": 0}]
[{"scene": "Title"}, {"log": "toast: ALL PROGRESS RESET"}]
["0", "bt_soundon", false]
0 0 0 0 0'
[ "$got" = "$want" ] || { echo "FAIL reset"; diff <(echo "$want") <(echo "$got"); fails=$((fails + 1)); }

expect "no to the reset question keeps everything" \
'{"star":540}
[-4500.0,0.0,0.0]
false' \
"pref star 540
scene Title
click \"UI Root/top/settingBtn\"
frames 18
click $P/resetBtn\"
click \"UI Root/resetPanel/panel/noBtn\"
prefs
get \"UI Root/resetPanel\".pos
get TitleManager.isReset"
# The name row: CHANGE signs in first when signed out, opens the name dialog with the present name,
# and the new name goes to the games service, is said, and shows in the row.
got=$(printf '%s\n' 'scene Title' 'click "UI Root/top/settingBtn"' 'frames 18' \
  "get $P/name/value\".label" "click $P/name/changeBtn\"" 'frames 1' 'signin ok Ann' 'frames 2' \
  'get NameDialog.text' "get $P/name/value\".label" 'key tap Backspace' 'frames 2' 'key tap Backspace' 'frames 2' \
  'key tap Backspace' 'frames 2' 'text "Bea Ko"' 'frames 1' 'events' 'click NameDialog/okBtn' 'frames 2' \
  "get $P/name/value\".label" 'get Toast.text' 'events' 'click "UI Root/top/settingBtn"' "click $P/name/changeBtn\"" \
  'frames 1' 'click NameDialog/cancelBtn' 'frames 2' 'events' "get $P/name/value\".label" |
  "$QUARROW" --headless 2>/dev/null | python3 -c '
import sys, json
lines = [json.loads(l) for l in sys.stdin]
calls = lambda evs: [[e["service"]] + e.get("args", []) for e in evs if e.get("service") in ("login", "changeDisplayName")]
print(json.dumps(lines[:3] + [calls(lines[3])] + lines[4:6] + [calls(lines[6])] + [calls(lines[7])] + lines[8:]))')
want='["NOT SIGNED IN", "Ann", "Ann", [["login"]], "Bea Ko", "YOUR NAME IS NOW Bea Ko", [["changeDisplayName", "Bea Ko"]], [], "Bea Ko"]'
[ "$got" = "$want" ] || { echo "FAIL the name row"; diff <(echo "$want") <(echo "$got"); fails=$((fails + 1)); }
finish
