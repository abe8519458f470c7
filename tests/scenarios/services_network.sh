#!/usr/bin/env bash
# The real games service through the harness: the game's own server (--services local) and a
# running quarrow-server (--services HOST:PORT). First sign-in with the name dialog, the automatic
# sign-in at the next start, a sign-out noticed on the next frame, and a score seen by another player.
source "$(dirname "$0")/lib.sh"
data=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$data"
}
trap cleanup EXIT

expect "first sign-in asks for the name in the dialog" \
'""
"Bo Lin"
{"frames":2}
{"autoLogin":1,"loadGame":1}' \
'scene Title
click "UI Root/bottom/saveBtn"
wait 0.5
get NameDialog.text
text "Bo\t Lin^"
frames 1
get NameDialog.text
key tap Return
until AdMobManager.isLogin true 5
prefs' --services local --data-dir "$data/one"

expect "the next start signs in by itself; a sign-out is noticed on the next frame" \
'{"frames":2}
false
0
false' \
'scene Title
until AdMobManager.isLogin true 10
signout
frames 1
get AdMobManager.isLogin
get AdMobManager.autoLogin
frames 30
get AdMobManager.isLogin' --services local --data-dir "$data/one"

expect "a cancelled dialog signs nobody in" \
'false
{"error":"no object NameDialog"}' \
'scene Title
send AdMobManager login
frames 1
click NameDialog/cancelBtn
frames 2
get AdMobManager.isLogin
get NameDialog' --services local --data-dir "$data/two"

# A running quarrow-server, shared by two players.
"$(dirname "$QUARROW")/server/quarrow-server" --listen 127.0.0.1:0 --data-dir "$data/server" >"$data/server.out" 2>/dev/null &
server_pid=$!
for _ in $(seq 100); do grep -q listening "$data/server.out" 2>/dev/null && break; sleep 0.05; done
port=$(sed -n 's/.*:\([0-9]*\)$/\1/p' "$data/server.out")

expect "signin ok NAME on a shared server; scores post reaches its board, scores add is refused" \
'{"frames":2}
{"error":"scores add: only the scripted games service holds scores of made-up players"}' \
'scene Title
signin ok "Ann Ko"
until AdMobManager.isLogin true 5
scores post leaderboard_classic_rank 4200
frames 1
scores add leaderboard_classic_rank Bob 10' --services "127.0.0.1:$port" --data-dir "$data/ann"

expect "another player sees that score on the classic board" \
'{"frames":2}
1
"Ann Ko"
"4,200"' \
'scene Title
pref loadGame 1
signin ok Cy
until AdMobManager.isLogin true 5
click "UI Root/bottom/rankBtn"
click "UI Root/selectRankPanel/panel/classicBtn"
frames 2
get "UI Root/LeaderboardPanel".rowCount
get "UI Root/LeaderboardPanel/panel/list/row1/name".label
get "UI Root/LeaderboardPanel/panel/list/row1/score".label' --services "127.0.0.1:$port" --data-dir "$data/cy"

expect_status "a bad --services" 2 'quit' --services "nowhere"
finish
