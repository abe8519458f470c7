#!/usr/bin/env bash
# The games service's screens drawn by the game: the leaderboard (ranks with ties, the player's row
# highlighted and centred, the own row pinned, scrolling), the achievements, the unlock pop-up, and
# the back key belonging to the screen on top.
source "$(dirname "$0")/lib.sh"
export XDG_CONFIG_HOME="$(mktemp -d)"
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT

board='scene Title
pref loadGame 1
signin ok Robin
frames 1'
for i in $(seq 1 30); do board+=$'\n'"scores add leaderboard_classic_rank P$i $((100000 - i * 1000))"; done
board+='
scores add leaderboard_classic_rank Tie 95000
scores post leaderboard_classic_rank 80500
click "UI Root/bottom/rankBtn"
click "UI Root/selectRankPanel/panel/classicBtn"
frames 1'
row() { echo "get \"UI Root/LeaderboardPanel/panel/list/row$1/$2\".${3:-label}"; }

expect "ranks, ties and the player's row" \
'"CLASSIC"
32
20
"1"
"99,000"
"5"
"5"
"21"
"Robin"
"row_bg_me"
"row_bg"
"21"
true
false' \
"$board
get \"UI Root/LeaderboardPanel/panel/board\".label
get \"UI Root/LeaderboardPanel\".rowCount
get \"UI Root/LeaderboardPanel\".playerIndex
$(row 1 rank)
$(row 1 score)
$(row 5 rank)
$(row 6 rank)
$(row 21 rank)
$(row 21 name)
$(row 21 bg sprite)
$(row 20 bg sprite)
get \"UI Root/LeaderboardPanel/panel/ownRow/rank\".label
get \"UI Root/LeaderboardPanel/panel/list/row21\".active
get \"UI Root/LeaderboardPanel/panel/list/row1\".active"

# The list scrolls by wheel, keys and a drag, never past its ends; the back key closes the screen
# and reaches nothing beneath it (the chooser stays open).
expect "scrolling and the back key" \
'1313.0
1190.0
1272.0
0.0
1888.0
1828.0
true
["bg","top","logo","modes","bottom","maker","selectRankPanel","settingPanel","keysPanel","resetPanel","exitPanel","blind"]
true' \
"$board
frames 20
get \"UI Root/LeaderboardPanel/panel/list\".offset
wheel 1
frames 1
get \"UI Root/LeaderboardPanel/panel/list\".offset
key tap Down
frames 1
get \"UI Root/LeaderboardPanel/panel/list\".offset
wheel 40
frames 1
get \"UI Root/LeaderboardPanel/panel/list\".offset
wheel -40
frames 1
get \"UI Root/LeaderboardPanel/panel/list\".offset
touch down 0 360 500
frames 1
touch move 0 360 440
frames 1
touch up 0
frames 1
get \"UI Root/LeaderboardPanel/panel/list\".offset
get TitleManager.isSelectLeaderBoard
key tap Escape
frames 1
get \"UI Root\".children
get TitleManager.isSelectLeaderBoard"

expect "a board with no scores, and a player outside the top 100" \
'"NO SCORES YET\nBe the first on this board!"
"–"
100
-1
"101"' \
"scene Title
pref loadGame 1
signin ok
frames 1
send AdMobManager showArcadeLeaderBoard
get \"UI Root/LeaderboardPanel/panel/message\".label
get \"UI Root/LeaderboardPanel/panel/ownRow/rank\".label
send \"UI Root/LeaderboardPanel\" close
frames 1
$(for i in $(seq 1 100); do echo "scores add leaderboard_multirank Q$i $((1000 + i))"; done)
scores post leaderboard_multirank 5
send AdMobManager showPointBoard
get \"UI Root/LeaderboardPanel\".rowCount
get \"UI Root/LeaderboardPanel\".playerIndex
get \"UI Root/LeaderboardPanel/panel/ownRow/rank\".label"

expect "achievements: all 24, unlocked, steps; signed out it signs in instead" \
'"QUAD ×300"
"2 OF 24 UNLOCKED"
"SCORE 1,000"
"DOUBLE ×10"
true
false
"2 / 30"
true
"LINE CLEAR ×30"' \
'scene Title
pref loadGame 1
signin ok
frames 1
send AdMobManager achivementComplete 1
send AdMobManager achivementComplete 8
send AdMobManager achivementComplete 13
send AdMobManager achivementComplete 13
click "UI Root/bottom/achieveBtn"
frames 1
get "UI Root/AchievementsPanel/panel/list/row24/title".label
get "UI Root/AchievementsPanel/panel/summary".label
get "UI Root/AchievementsPanel/panel/list/row1/title".label
get "UI Root/AchievementsPanel/panel/list/row8/title".label
get "UI Root/AchievementsPanel/panel/list/row8/done".active
get "UI Root/AchievementsPanel/panel/list/row13/lock".active
get "UI Root/AchievementsPanel/panel/list/row13/gauge/steps".label
get "UI Root/AchievementsPanel/panel/list/row13/gauge".active
get "UI Root/AchievementsPanel/panel/list/row13/title".label'

got=$(printf '%s\n' 'scene Title' 'click "UI Root/bottom/achieveBtn"' 'frames 1' 'events' 'get "UI Root".children' |
  "$QUARROW" --headless 2>/dev/null | python3 -c '
import sys, json
lines = [json.loads(l) for l in sys.stdin]
print([e["service"] for e in lines[0] if e.get("service") in ("login", "showAchivement")], "AchievementsPanel" in lines[1])')
[ "$got" = "['login'] False" ] || { echo "FAIL signed out, AWARDS signs in instead: $got"; fails=$((fails + 1)); }

# An unlock pops up at the top for 0.3 + 3 + 0.3 seconds (216 frames), then it is gone; a second one
# stacks below the first.
expect "the unlock pop-up" \
'"SCORE 1,000"
[0.0,570.0,0.0]
["bg","top","logo","modes","bottom","maker","selectRankPanel","settingPanel","keysPanel","resetPanel","exitPanel","blind","AchievementPopup","AchievementPopup"]
["bg","top","logo","modes","bottom","maker","selectRankPanel","settingPanel","keysPanel","resetPanel","exitPanel","blind"]' \
'scene Title
pref loadGame 1
signin ok
frames 1
send AdMobManager achivementComplete 1
send AdMobManager achivementComplete 1
send AdMobManager achivementComplete 2
frames 18
get "UI Root/AchievementPopup/title".label
get "UI Root/AchievementPopup".pos
frames 197
get "UI Root".children
frames 1
get "UI Root".children'
finish
