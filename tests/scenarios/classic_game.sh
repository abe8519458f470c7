#!/usr/bin/env bash
# A whole classic game through the harness: moves and a clear, a lost game with the offer declined,
# the final screen, a replay, and home to the title.
source "$(dirname "$0")/lib.sh"

# Runs the harness on a script; board answers shrink to their first row, event lists to the scenes and
# the score posts they hold, so that the expected answers stay readable.
run() {
  printf '%s\n' "$1" | "$QUARROW" --headless 2>/dev/null | python3 -c '
import sys, json
for line in sys.stdin:
    v = json.loads(line)
    if isinstance(v, dict) and "grid" in v and "look" in v:
        print("grid0", v["grid"][0], "look0", v["look"][0], "filled", sum(map(sum, v["grid"])))
    elif isinstance(v, list) and all(isinstance(e, dict) for e in v):
        print("events", json.dumps([e.get("scene") or [e["service"]] + e["args"] for e in v
                         if "scene" in e or e.get("service") == "submitScore"]))
    else:
        print(json.dumps(v, separators=(",", ":")))'
}
check() {
  local name="$1" want="$2" got="$3"
  if [ "$got" != "$want" ]; then
    echo "FAIL $name"
    diff <(printf '%s\n' "$want") <(printf '%s\n' "$got") | head -20
    fails=$((fails + 1))
  fi
}

row0=""
for c in 0 1 2 3 4 5 6 7 8; do row0+="setcell GameManager 0 $c 1 3 0"$'\n'; done
tower=""
for r in $(seq 1 15); do tower+="setcell GameManager $r 5 1 6 0"$'\n'"setcell GameManager $r 6 1 6 0"$'\n'; done

got=$(run "scene Main2
pref loadGame 1
signin ok
frames 1
next GameManager 4 0
send GameManager makeMoveBlock
${row0}key tap Right
frames 2
key tap Right
frames 2
key tap Right
frames 2
key tap Right
frames 2
get moveBlock.pos
key down Down
until GameManager.isPark true 400
key up Down
next GameManager 4 0
until GameManager.isPark false 100
get GameManager.score
get GameManager.lines
board GameManager
${tower}next GameManager 4 0
until GameManager.isPark true 200
until GameManager.gameEnd true 100
get GameManager.isContinued
get continueCostTxt.label
events
click \"UI Root/continuePanel/closeBtn\"
get GameManager.pause
get resultTxt.label
get curScore.label
get bestScore.label
get resumeBtn.active
events
click \"UI Root/pausePanel/replayBtn\"
frames 18
get GameManager.gameEnd
get GameManager.score
board GameManager
click \"UI Root/pauseBtn\"
frames 18
get GameManager.pause
click \"UI Root/pausePanel/homeBtn\"
frames 18
events
prefs")

check "a classic game from a script" \
'[63.0,377.0,0.0]
{"frames":39}
{"frames":36}
100
1
grid0 [0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1] look0 [0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4] filled 2
{"frames":120}
{"frames":24}
true
"-30"
events ["Main2"]
true
"GAME\nOVER"
"100"
"100"
false
events [["submitScore", "leaderboard_top__30", 100000], ["submitScore", "leaderboard_classic_rank", 100]]
false
0
grid0 [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0] look0 [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0] filled 0
true
events ["Title"]
{"autoLogin":1,"bestScore":100,"loadGame":1}' "$got"

finish
