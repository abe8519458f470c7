#!/usr/bin/env bash
# A button that needs the sign-in, pressed on a fresh device: once signed in, that button's action
# happens once; the saved-game chooser comes first only when there is a saved game to continue, and
# a press the player has left behind is never carried out later.
source "$(dirname "$0")/lib.sh"
export XDG_CONFIG_HOME="$(mktemp -d)" LC_ALL=C.UTF-8
dir=$(mktemp -d)
trap 'rm -rf "$XDG_CONFIG_HOME" "$dir"' EXIT
printf '%s' '{"bgm":"0","snd":"0","hand":"0","level":"3","clearLevel":"1,0,","winCount":"0","loseCount":"0","pointCount":"0","levelCount":"0","goldCount":"230","bestScore":"900"}' |
  iconv -f UTF-8 -t UTF-16LE >"$dir/save.sav"

# What shows: the rank chooser panel, the saved-game chooser, the scene asked for.
state='get TitleManager.isSelectLeaderBoard
get "UI Root".children'
shown() { python3 -c '
import sys, json
lines = [json.loads(l) for l in sys.stdin]
out = []
for l in lines:
    if isinstance(l, list) and all(isinstance(e, dict) for e in l): out.append("scene:" + ",".join(e["scene"] for e in l if "scene" in e))
    elif isinstance(l, bool): out.append("ranks:" + str(l).lower())
    else: out.append("chooser:" + str("SavedGamesPanel" in l).lower())
print(" ".join(out))'; }
run() { printf '%s\n' "$@" | "$QUARROW" --headless 2>/dev/null | shown; }

check() {
  local name="$1" want="$2"
  shift 2
  local got
  got=$(run "$@")
  [ "$got" = "$want" ] || { echo "FAIL $name: $got (wanted $want)"; fails=$((fails + 1)); }
}

check "RANKS on a fresh device: the ranks, no empty chooser" "ranks:true chooser:false" \
  'scene Title' 'click "UI Root/bottom/rankBtn"' 'signin ok' 'frames 2' "$state"

check "BATTLE on a fresh device: the battle scene" "scene:Title scene:Multi" \
  'scene Title' 'events' 'click "UI Root/modes/battleBtn"' 'signin ok' 'frames 30' 'events'

check "a saved game: the chooser first, what was pressed once it closes" \
  "ranks:false chooser:true ranks:true chooser:false" \
  'scene Title' "saved put $dir/save.sav" 'click "UI Root/bottom/rankBtn"' 'signin ok' 'frames 2' "$state" \
  'saved cancel' 'frames 2' "$state"

check "a picked game's load: the new title opens nothing by itself" "ranks:false chooser:false" \
  'scene Title' "saved put $dir/save.sav" 'click "UI Root/bottom/rankBtn"' 'signin ok' 'frames 2' \
  'saved pick' 'frames 1' 'click "UI Root/SavedGamesPanel/panel/ask/yesBtn"' 'frames 5' "$state"

# The sign-in answered only after the player went into a game and back: the press is history.
check "RANKS, then a game, then the sign-in: nothing opens" "ranks:false chooser:false" \
  'scene Title' 'click "UI Root/bottom/rankBtn"' 'scene Main2' 'frames 2' 'scene Title' 'signin ok' \
  'frames 2' "$state"

check "LOAD on a fresh device: the chooser, even with nothing saved" "ranks:false chooser:true" \
  'scene Title' 'click "UI Root/bottom/loadBtn"' 'signin ok' 'frames 2' "$state"
finish
