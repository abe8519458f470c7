#!/usr/bin/env bash
# The cloud saved game through the harness: the record the game commits, byte for byte.
source "$(dirname "$0")/lib.sh"

# {"bgm":"1",...} as UTF-16LE, no byte-order mark: every character followed by a zero byte.
record='{"bgm":"1","snd":"0","hand":"1","level":"7","clearLevel":"3,0,","winCount":"2","loseCount":"1","pointCount":"40","levelCount":"5","goldCount":"120","bestScore":"8800"}'
hex=$(printf '%s' "$record" | iconv -f UTF-8 -t UTF-16LE | od -An -v -tx1 | tr -d ' \n')
expect "a manual save commits the record in the table's order" \
"null
{\"name\":\"SAVE_GAME\",\"description\":\"SAVE_GAME\",\"cover\":[0,0],\"data_hex\":\"$hex\"}" \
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
finish
