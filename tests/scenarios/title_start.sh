#!/usr/bin/env bash
# The title scene's start: screen fit, stored settings and their pictures, hidden panels, the star
# count, and a second start in the same run that reads nothing anew.
source "$(dirname "$0")/lib.sh"
export XDG_CONFIG_HOME="$(mktemp -d)" LC_ALL=C.UTF-8
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT

P='"UI Root/settingPanel/panel'
expect "a fresh store: effects and music on, right-handed, every panel hidden" \
'"bt_soundon"
"bt_soundon"
"bt_check_01"
"bt_check_02"
[-2500.0,0.0,0.0]
[-1500.0,0.0,0.0]
[-3500.0,0.0,0.0]
false
"0"' \
"scene Title
get $P/sound/sndBtn\".spriteName
get $P/music/bgmBtn\".spriteName
get $P/hands/rightBtn\".spriteName
get $P/hands/leftBtn\".spriteName
get \"UI Root/settingPanel\".pos
get \"UI Root/exitPanel\".pos
get \"UI Root/selectRankPanel\".pos
get \"UI Root/blind\".active
get \"UI Root/top/stars/count\".label"

# screen (pixels), screenWid, resize
while read -r screen wid resize; do
  got=$(printf 'scene Title\nvars\nget "UI Root/bg".scale\n' | "$QUARROW" --headless --screen "$screen" 2>/dev/null |
    python3 -c '
import sys, json
v = json.loads(sys.stdin.readline()); bg = json.loads(sys.stdin.readline())
print("%.4f %s %.4f" % (v["screenWid"], str(v["resize"]).lower(), bg[0]))')
  [ "$got" = "$wid $resize $wid" ] || { echo "FAIL screen fit $screen: $got"; fails=$((fails + 1)); }
done <<'EOF'
720x1280 0.9375 false
1080x1920 0.9375 false
1080x2160 1.0000 true
1536x2048 1.2500 false
EOF

expect "the first start reads the store; a second start in the same run reads neither it nor the screen" \
'"40"
"bt_soundoff"
"bt_soundon"
"bt_check_01"
"40"
[1.5,1.0,1.0]
"bt_check_02"
"bt_check_02"' \
"pref star 40
pref snd 1
pref hand 1
scene Title
get \"UI Root/top/stars/count\".label
get $P/sound/sndBtn\".spriteName
get $P/music/bgmBtn\".spriteName
get $P/hands/leftBtn\".spriteName
pref star 77
pref hand 7
var screenWid 1.5
scene Title
get \"UI Root/top/stars/count\".label
get \"UI Root/bg\".scale
get $P/hands/leftBtn\".spriteName
get $P/hands/rightBtn\".spriteName"

got=$(printf 'scene Title\nscene Title\nevents\n' | "$QUARROW" --headless 2>/dev/null | python3 -c '
import sys, json
ev = json.loads(sys.stdin.readline())
print(sum(e.get("log") == "admob manager init" for e in ev), sum(e.get("service") == "bannerShow" for e in ev))')
[ "$got" = "1 2" ] || { echo "FAIL hub start: $got"; fails=$((fails + 1)); }
finish
