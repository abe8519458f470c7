#!/usr/bin/env bash
# The cloud saved game through the harness: the record the game commits, byte for byte.
source "$(dirname "$0")/lib.sh"

# {"bgm":"1",...} as UTF-16LE, no byte-order mark: every character followed by a zero byte.
record='{"bgm":"1","snd":"0","hand":"1","level":"7","clearLevel":"3,0,","winCount":"2","loseCount":"1","pointCount":"40","levelCount":"5","goldCount":"120","bestScore":"8800"}'
hex=$(printf '%s' "$record" | iconv -f UTF-8 -t UTF-16LE | od -An -v -tx1 | tr -d ' \n')
expect "a manual save commits the record in the table's order" \
"null
{\"name\":\"SAVE_GAME\",\"description\":\"SAVE_GAME\",\"cover\":[720,312],\"data_hex\":\"$hex\"}" \
'signin ok
frames 1
saved get
var bgm 1
var hand 1
var level 7
var levelCount 5
var starCount 120
pref clearLevel "3,0,"
pref winCount 2
pref loseCount 1
pref pointCount 40
pref bestScore 8800
send AdMobManager saveGame
saved get'

expect_status "saved put of a missing file" 2 'saved put /nonexistent/quarrow-save'
expect_status "scores add needs a number" 2 'scores add leaderboard_classic_rank Ann lots'

# LOAD from the title: the chooser offers the saved game with its cover, picking it applies the
# record and starts the title again; a damaged record stops at its bad key and says so.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf '%s' '{"bgm":"1","snd":"0","hand":"1","level":"9","clearLevel":"1,1,0,","winCount":"3","loseCount":"0","pointCount":"12","levelCount":"2","bestScore":"5000"}' |
  iconv -f UTF-8 -t UTF-16LE >"$dir/old.sav"
printf '%s' '{"bgm":"1","snd":"1","hand":"x","level":"9"}' | iconv -f UTF-8 -t UTF-16LE >"$dir/bad.sav"

load() {
  printf '%s\n' 'scene Title' 'pref loadGame 1' 'signin ok' 'frames 1' 'pref star 40' 'var starCount 40' "saved put $1" 'events' \
    'click "UI Root/bottom/loadBtn"' 'frames 1' 'get "UI Root/SavedGamesPanel/panel/entry/desc".label' 'saved pick' 'frames 1' \
    'click "UI Root/SavedGamesPanel/panel/ask/yesBtn"' 'frames 1' 'events' 'vars' 'prefs' | "$QUARROW" --headless 2>/dev/null | python3 -c '
import sys, json
lines = [json.loads(l) for l in sys.stdin]
ev, v, p = lines[2], lines[3], lines[4]
logs = [e["log"] for e in ev if "log" in e]
print(lines[1], [e["scene"] for e in ev if "scene" in e], [l for l in logs if l.startswith(("toast", "loadData: "))],
      v["bgm"], v["hand"], v["level"], v["curLevel"], v["starCount"], p.get("bestScore"), p.get("star"))'
}
got=$(load "$dir/old.sav")
want="SAVE_GAME ['Title'] ['toast: LOAD COMPLETE'] 1 1 9 2 40 5000 40"
[ "$got" = "$want" ] || { echo "FAIL an old record loads, its stars stay: $got"; fails=$((fails + 1)); }
got=$(load "$dir/bad.sav")
want="SAVE_GAME [] ['loadData: stopped at \"hand\": \"x\" is not a whole number; the keys before it were applied', 'toast: LOAD FAILED'] 1 0 0 0 40 None 40"
[ "$got" = "$want" ] || { echo "FAIL a damaged record stops at its bad key: $got"; fails=$((fails + 1)); }

got=$(printf '%s\n' 'scene Title' 'pref loadGame 1' 'signin ok' 'frames 1' 'click "UI Root/bottom/loadBtn"' \
  'get "UI Root/SavedGamesPanel/panel/message".label' 'saved cancel' 'frames 1' 'get AdMobManager.loadData' \
  'signout' 'frames 1' 'events' 'click "UI Root/bottom/loadBtn"' 'frames 1' 'events' | "$QUARROW" --headless 2>/dev/null |
  python3 -c '
import sys, json
lines = [json.loads(l) for l in sys.stdin]
print(lines[0], repr(lines[1]), [e["service"] for e in lines[3] if "service" in e])')
want="NO SAVED GAME YET
Use SAVE on the title menu '' ['login']"
[ "$got" = "$want" ] || { echo "FAIL the chooser: empty, cancelled without a load; signed out it signs in: $got"; fails=$((fails + 1)); }
expect_status "saved pick with no chooser" 2 'saved pick'

# LOAD asks first: the card shows what the saved game holds beside its name, the pick asks with the
# saved game and the device side by side; NO keeps the device's progress, YES replaces it.
printf '%s' '{"bgm":"0","snd":"0","hand":"0","level":"3","clearLevel":"1,0,","winCount":"0","loseCount":"0","pointCount":"0","levelCount":"0","goldCount":"130","bestScore":"0"}' |
  iconv -f UTF-8 -t UTF-16LE >"$dir/less.sav"
ask() {
  printf '%s\n' 'scene Title' 'pref loadGame 1' 'signin ok' 'frames 1' 'var starCount 230' 'var level 7' \
    "saved put $dir/less.sav" 'click "UI Root/bottom/loadBtn"' 'frames 1' \
    'get "UI Root/SavedGamesPanel/panel/entry/desc".label' 'get "UI Root/SavedGamesPanel/panel/entry/contents".label' \
    'saved pick' 'frames 1' 'get "UI Root/SavedGamesPanel/panel/message".label' \
    "click \"UI Root/SavedGamesPanel/panel/ask/$1\"" 'frames 2' 'get "UI Root".children' 'vars' |
    "$QUARROW" --headless 2>/dev/null | python3 -c '
import sys, json
lines = [json.loads(l) for l in sys.stdin]
print(lines[0], "|", lines[1], "|", lines[2].replace("\n", "/"), "|", "SavedGamesPanel" in lines[3], lines[4]["starCount"], lines[4]["level"])'
}
got=$(ask noBtn)
want="SAVE_GAME | ★ 130  ·  LEVEL 3 | LOAD THIS SAVED GAME?//Saved game:  ★ 130  ·  LEVEL 3/On this device:  ★ 230  ·  LEVEL 7//What is on this device will be replaced. | False 230 7"
[ "$got" = "$want" ] || { echo "FAIL LOAD asks first, NO keeps the device's: $got"; fails=$((fails + 1)); }
got=$(ask yesBtn)
want="SAVE_GAME | ★ 130  ·  LEVEL 3 | LOAD THIS SAVED GAME?//Saved game:  ★ 130  ·  LEVEL 3/On this device:  ★ 230  ·  LEVEL 7//What is on this device will be replaced. | False 130 3"
[ "$got" = "$want" ] || { echo "FAIL LOAD asks first, YES loads: $got"; fails=$((fails + 1)); }

# The same round on the game's own server: SAVE, a changed level, LOAD's chooser, the level back.
got=$(printf '%s\n' 'scene Title' 'pref loadGame 1' 'signin ok Kim' 'until AdMobManager.isLogin true 5' 'var level 7' 'events' \
  'click "UI Root/bottom/saveBtn"' 'frames 2' 'var level 3' 'click "UI Root/bottom/loadBtn"' 'frames 2' \
  'get "UI Root/SavedGamesPanel/panel/entry/desc".label' 'saved pick' 'frames 2' \
  'click "UI Root/SavedGamesPanel/panel/ask/yesBtn"' 'frames 2' 'events' 'vars' |
  "$QUARROW" --headless --services local --data-dir "$dir/own" 2>/dev/null | python3 -c '
import sys, json
lines = [json.loads(l) for l in sys.stdin]
logs = [e["log"] for e in lines[3] if "log" in e]
print(lines[2], [l for l in logs if l.startswith("toast")], lines[4]["level"])')
want="SAVE_GAME ['toast: SAVE COMPLETE', 'toast: LOAD COMPLETE'] 7"
[ "$got" = "$want" ] || { echo "FAIL save and load on the game's own server: $got"; fails=$((fails + 1)); }
finish
