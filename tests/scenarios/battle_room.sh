#!/usr/bin/env bash
# A battle through the harness's scripted room: matched, the cards, a round started, won, the
# opponent gone; the room's commands refuse what the room cannot do now.
source "$(dirname "$0")/lib.sh"

sends='import sys, json
for line in sys.stdin:
    v = json.loads(line)
    if isinstance(v, list):
        print(json.dumps([e["room_send"] for e in v if "room_send" in e]))
    else:
        print(json.dumps(v, separators=(",", ":")))'

got=$(printf '%s\n' 'scene Multi' 'signin ok Alice' 'frames 1' 'events' \
  'click "UI Root/menuPanel/matchBtn"' 'frames 1' 'room connect ok' 'frames 60' 'events' \
  'room receive USER$Bob^NULL^30^jp^5^2^17' 'frames 180' 'get BattleManager.isStart' \
  'room receive "END$lose"' 'get BattleManager.winCount' 'get "UI Root/guestObj/nameTxt".label' \
  'room left Bob' 'get BattleManager.winCount' 'prefs' |
  "$QUARROW" --headless 2>/dev/null | python3 -c "$sends")
want='[]
["USER$Alice^NULL^0^^0^0^0"]
true
1
"Bob"
1
{"autoLogin":1,"pointCount":3,"winCount":1}'
if [ "$got" != "$want" ]; then
  echo "FAIL a battle through the scripted room"
  diff <(printf '%s\n' "$want") <(printf '%s\n' "$got")
  fails=$((fails + 1))
fi

expect "a message outside a room is refused" '{"error":"room receive: not in a room"}' \
  $'scene Multi\nroom receive PARK$'
finish
