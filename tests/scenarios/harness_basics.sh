#!/usr/bin/env bash
# The harness contract on a tiny scene: objects, touch areas, animations in frames, events, errors.
source "$(dirname "$0")/lib.sh"

got=$(printf 'vars\nprefs\n' | "$QUARROW" --headless 2>/dev/null | python3 -c '
import sys, json
v = json.loads(sys.stdin.readline())
print(len(v["levelArr"]), v["maxStage"], sum(v["levelArr"]), v["curLevel"], json.dumps(v["iapCost"]))
print(sys.stdin.readline().strip())')
[ "$got" = '1400 1400 0 0 ["$ 2.9", "$ 4.9", "$ 9.9"]
{}' ] || { echo "FAIL fresh install: $got"; fails=$((fails + 1)); }

expect "pressed look, and a click plays a named animation on the clock" \
'{"name":"btn","active":true,"pos":[0.0,-200.0,0.0],"scale":[1.1,1.1,1.0],"sprite":"btn_pause2","alpha":1.0,"color":[1.0,1.0,1.0,1.0],"children":[]}
"btn_pause1"
[0.0,0.0,1.0]
{"frames":18}
[1.0,1.0,1.0]' \
'scene HarnessTest
press "UI Root/btn"
get "UI Root/btn"
release "UI Root/btn"
get "UI Root/btn".spriteName
get badge.scale
until badge.playing "" 100
get badge.scale'

expect "messages by name and preferences" \
'"pop"
{"star":30,"text":"a b"}
{}' \
'scene HarnessTest
send badge Play "pop"
get badge.playing
pref star 30
pref text "a b"
prefs
prefs clear
prefs'

expect "events list logs and scene requests" \
'[{"scene":"HarnessTest"}]
[{"log":"animation nope not found on badge"}]
{"error":"no scene Nowhere in the build"}' \
'scene HarnessTest
events
send badge Play "nope"
events
scene Nowhere
events'

expect "until counts frames, and fails when not reached" \
'{"frames":0}
{"error":"until: badge.playing is \"pop\" after 3 frames"}' \
'scene HarnessTest
until badge.playing "" 5
send badge Play "pop"
until badge.playing "" 3'

expect_status "unknown command stops the run" 2 'frobnicate'
expect_status "missing object" 2 'get nothing.here'
expect_status "quit ends with 0" 0 $'quit\nfrobnicate'
expect "a room event with no match asked for is refused" '{"error":"room connect: no match is being made"}' 'room connect ok'
finish
