#!/usr/bin/env bash
# The title's buttons: the modes 0.3 s after their click, battle and the leaderboards only when signed
# in, the store links, the shop, and leaving the app for the first scene of the build.
source "$(dirname "$0")/lib.sh"
export XDG_CONFIG_HOME="$(mktemp -d)" LC_ALL=C.UTF-8
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
scenes="$(cd "$(dirname "$0")/../../scenes" && pwd)"

# The scene a button asks for, and on which frame after the click: nothing on the 17th, the load on
# the 18th (0.3 s).
while read -r button scene signin; do
  got=$(printf 'scene Title\n%s\nframes 1\nevents\nclick "UI Root/modes/%s"\nframes 17\nevents\nframes 1\nevents\n' \
    "$signin" "$button" | "$QUARROW" --headless 2>/dev/null | python3 -c '
import sys, json
lines = [json.loads(l) for l in sys.stdin]
scenes = lambda ev: [e["scene"] for e in ev if "scene" in e]
print(scenes(lines[-2]), scenes(lines[-1]))')
  [ "$got" = "[] ['$scene']" ] || { echo "FAIL $button: $got"; fails=$((fails + 1)); }
done <<'EOF'
classicBtn Main2 frames 0
levelBtn StageSelect frames 0
arcadeBtn Arcade2 frames 0
battleBtn Multi signin ok
EOF

# What each button plays at its click (the menu's click is "snd_rot" at 0.5, the shop's "snd_btn" at 1;
# the leaderboard, achievement and exit buttons are silent), and the shop's opening in its order.
while IFS='|' read -r button want; do
  got=$(printf 'scene Title\nevents\nclick "UI Root/%s"\nevents\n' "$button" | "$QUARROW" --headless 2>/dev/null | tail -1 |
    python3 -c '
import sys, json
print(" ".join("%s%s" % (e["sound"], "@%g" % e["volume"]) if "sound" in e else e.get("service") or e.get("message")
               for e in json.loads(sys.stdin.readline())
               if "sound" in e or e.get("service", "").startswith("banner") or "message" in e))')
  [ "$got" = "$want" ] || { echo "FAIL click of $button: $got"; fails=$((fails + 1)); }
done <<'EOF'
modes/arcadeBtn|snd_rot@0.5
top/settingBtn|snd_rot@0.5
bottom/reviewBtn|snd_rot@0.5
bottom/moreBtn|snd_rot@0.5
bottom/saveBtn|snd_rot@0.5
bottom/loadBtn|snd_rot@0.5
bottom/rankBtn|
bottom/achieveBtn|
top/exitBtn|bannerShow_2
top/stars|bannerShow_2 snd_btn@1 setTarget setStarTxt
EOF

# The sound toggle clicks before it changes: heard going off, muted coming back on.
got=$(printf 'scene Title\nevents\nclick "UI Root/settingPanel/panel/sound/sndBtn"\nclick "UI Root/settingPanel/panel/sound/sndBtn"\nevents\n' |
  "$QUARROW" --headless 2>/dev/null | tail -1)
[ "$got" = '[{"sound":"snd_rot","volume":0.5},{"muted":true,"sound":"snd_rot","volume":0.5}]' ] ||
  { echo "FAIL sound toggle click: $got"; fails=$((fails + 1)); }

# A mode whose scene is not there yet is asked for, logged, and the title stays.
if [ ! -f "$scenes/Multi.json" ]; then
  expect "a missing mode leaves the title as it was" \
    '"TitleManager"' \
    'scene Title
signin ok
frames 1
send TitleManager battleGame
frames 1
get TitleManager.name'
fi

# Signed out, battle and the leaderboard chooser start a sign-in and nothing else.
got=$(printf 'scene Title\nevents\nclick "UI Root/modes/battleBtn"\nclick "UI Root/bottom/rankBtn"\nframes 30
events\nget TitleManager.isSelectLeaderBoard\nget "UI Root/selectRankPanel".pos\n' |
  "$QUARROW" --headless 2>/dev/null | python3 -c '
import sys, json
lines = [json.loads(l) for l in sys.stdin]
ev = lines[1]
print(sum(e.get("service") == "login" for e in ev), [e for e in ev if "scene" in e or "sound" in e], lines[2], lines[3])')
[ "$got" = "2 [] False [-3500.0, 0.0, 0.0]" ] || { echo "FAIL signed out: $got"; fails=$((fails + 1)); }

# What was pressed while signed out is done once signed in: at once, unless the first sign-in on a
# device finds a saved game to offer; then once its chooser is cancelled (a picked game's load starts
# the title again with other progress and drops it); a refused sign-in forgets it.
dir=$(mktemp -d)
printf '%s' '{"bgm":"0","snd":"0","hand":"0","level":"4","clearLevel":"1,0,","winCount":"0","loseCount":"0","pointCount":"0","levelCount":"0","bestScore":"0"}' |
  iconv -f UTF-8 -t UTF-16LE >"$dir/s.sav"
#   name|set-up|button|after the sign-in|what is asked|answers (first: is a chooser up after the sign-in)
while IFS='|' read -r name setup button after asks want; do
  got=$(printf 'scene Title\n%s\nclick "UI Root/%s"\nsignin ok\nframes 1\nget "UI Root".children\n%s\nframes 20\n%s\n' \
    "${setup//;/$'\n'}" "$button" "${after//;/$'\n'}" "${asks//;/$'\n'}" | "$QUARROW" --headless 2>/dev/null |
    python3 -c '
import sys, json
lines = [json.loads(l) for l in sys.stdin]
print("chooser" if "SavedGamesPanel" in lines[0] else "none",
      *[json.dumps(v.get("level", v) if isinstance(v, dict) else v) for v in lines[1:]])')
  [ "$got" = "$want" ] || { echo "FAIL after the sign-in: $name: $got"; fails=$((fails + 1)); }
done <<EOF
RANKS, signed in before|pref loadGame 1|bottom/rankBtn|frames 0|get TitleManager.isSelectLeaderBoard|none true
RANKS, chooser cancelled|saved put $dir/s.sav|bottom/rankBtn|get TitleManager.isSelectLeaderBoard;saved cancel|get TitleManager.isSelectLeaderBoard|chooser false true
RANKS, saved game picked|saved put $dir/s.sav|bottom/rankBtn|saved pick;frames 1;click "UI Root/SavedGamesPanel/panel/ask/yesBtn"|vars;get TitleManager.isSelectLeaderBoard|chooser 4 false
AWARDS, nothing saved: no chooser|frames 0|bottom/achieveBtn|frames 0|get "UI Root/AchievementsPanel".active|none true
AWARDS, chooser cancelled|saved put $dir/s.sav|bottom/achieveBtn|saved cancel|get "UI Root/AchievementsPanel".active|chooser true
SAVE|frames 0|bottom/saveBtn|frames 0|get Toast.text|none "SAVE COMPLETE"
LOAD, first sign-in: its chooser, once|frames 0|bottom/loadBtn|saved cancel|get "UI Root".children|chooser ["bg", "top", "logo", "modes", "bottom", "maker", "selectRankPanel", "settingPanel", "keysPanel", "resetPanel", "exitPanel", "blind"]
LOAD, signed in before|pref loadGame 1|bottom/loadBtn|frames 0|get "UI Root/SavedGamesPanel".active|chooser true
BATTLE|frames 0|modes/battleBtn|frames 0|get BattleManager.name|none "BattleManager"
EOF
rm -rf "$dir"
expect "a refused sign-in forgets what was pressed" 'false' \
'scene Title
pref loadGame 1
click "UI Root/bottom/rankBtn"
signin fail
frames 1
send AdMobManager login
signin ok
frames 20
get TitleManager.isSelectLeaderBoard'

expect "signed in: the chooser opens, stays open for the classic board and closes for the arcade one" \
'true
[0.0,0.0,0.0]
true
false
[-3500.0,0.0,0.0]' \
'scene Title
signin ok
frames 1
click "UI Root/bottom/rankBtn"
get TitleManager.isSelectLeaderBoard
get "UI Root/selectRankPanel".pos
click "UI Root/selectRankPanel/panel/classicBtn"
get TitleManager.isSelectLeaderBoard
click "UI Root/selectRankPanel/panel/arcadeBtn"
get TitleManager.isSelectLeaderBoard
get "UI Root/selectRankPanel".pos'

# Links: the review 0.3 s after its click, the developer page at once; both are settings, and a
# setting that is not a plain link or package id is refused.
links() {
  printf 'scene Title\nevents\nclick "UI Root/bottom/reviewBtn"\nclick "UI Root/bottom/moreBtn"\nevents\nframes 18\nevents\n' |
    "$QUARROW" --headless 2>/dev/null | python3 -c '
import sys, json
lines = [json.loads(l) for l in sys.stdin]
print(" ".join(e["open"] for l in lines[1:] for e in l if "open" in e))'
}
want='https://play.google.com/store/apps/developer?id=Quillfen market://details?id=com.quillfen.quarrow'
[ "$(links)" = "$want" ] || { echo "FAIL default links: $(links)"; fails=$((fails + 1)); }
mkdir -p "$XDG_CONFIG_HOME/quarrow"
echo '{"links": {"gamePackage": "org.example.blocks", "developerPage": "https://example.org/dev"}}' \
  >"$XDG_CONFIG_HOME/quarrow/config.json"
want='https://example.org/dev market://details?id=org.example.blocks'
[ "$(links)" = "$want" ] || { echo "FAIL configured links: $(links)"; fails=$((fails + 1)); }
echo '{"links": {"gamePackage": "x;rm -rf ~", "developerPage": "file:///etc/passwd"}}' \
  >"$XDG_CONFIG_HOME/quarrow/config.json"
want='https://play.google.com/store/apps/developer?id=Quillfen market://details?id=com.quillfen.quarrow'
[ "$(links)" = "$want" ] || { echo "FAIL refused links: $(links)"; fails=$((fails + 1)); }
echo 'not json' >"$XDG_CONFIG_HOME/quarrow/config.json"
[ "$(links)" = "$want" ] || { echo "FAIL damaged settings: $(links)"; fails=$((fails + 1)); }
rm "$XDG_CONFIG_HOME/quarrow/config.json"

expect "the shop opens once over the title, keeps its star label and closes from its own button" \
'["bg","top","logo","modes","bottom","maker","selectRankPanel","settingPanel","keysPanel","resetPanel","exitPanel","blind","shop"]
"UI Root/top/stars/count"
"40"
true
["bg","top","logo","modes","bottom","maker","selectRankPanel","settingPanel","keysPanel","resetPanel","exitPanel","blind"]
false' \
'pref star 40
scene Title
click "UI Root/top/stars"
send TitleManager openShop
get "UI Root".children
get shop.label
get "UI Root/shop/panel/stars/count".label
get TitleManager.isShop
click "UI Root/shop/panel/closeBtn"
frames 1
get "UI Root".children
get TitleManager.isShop'

expect "a pack bought in the shop shows on the title's star label" \
'"540"
{"star":540}' \
'pref star 40
scene Title
click "UI Root/top/stars"
click "UI Root/shop/panel/buy3"
store ok
frames 1
get "UI Root/top/stars/count".label
prefs'

# Leaving: yes hides nothing and asks for nothing for 0.3 s, then the cover and the banners go; 0.1 s
# later the app goes away (headless: it ends) and the first scene of the build is loaded.
got=$(printf 'scene Title\nclick "UI Root/top/exitBtn"\nevents\nclick "UI Root/exitPanel/panel/yesBtn"
frames 17\nevents\nframes 1\nevents\nget "UI Root/blind".active\nframes 5\nevents\nframes 1\nevents\nframes 1\nget MoreManager.name\n' |
  "$QUARROW" --headless 2>/dev/null | python3 -c '
import sys, json
for l in sys.stdin:
    v = json.loads(l)
    if isinstance(v, list):
        v = [e.get("service") or e.get("scene") or e.get("log") for e in v if "sound" not in e]
        v = [x for x in v if x not in ("admob manager init", "setBilling", "OnInitialized : PASS", "Init",
                                       "requestInterstitialAd", "RequestRewardAd", "Title", "bannerShow")]
    print(json.dumps(v))')
want='["bannerShow_2"]
[]
["bannerHide"]
true
[]
["quit: the app ends", "More"]
"MoreManager"'
[ "$got" = "$want" ] || { echo "FAIL leaving"; diff <(echo "$want") <(echo "$got"); fails=$((fails + 1)); }

got=$(printf 'scene Title\nsend TitleManager exitGame\nevents\nclick "UI Root/exitPanel/panel/noBtn"
get TitleManager.isExit\nuntil TitleManager.isExit false 30\nget "UI Root/exitPanel".pos\nevents\n' |
  "$QUARROW" --headless 2>/dev/null | tail -n +2 | tr '\n' ' ')
want='true {"frames":18} [-1500.0,0.0,0.0] [{"args":[],"service":"bannerShow_1"}] '
[ "$got" = "$want" ] || { echo "FAIL no: $got"; fails=$((fails + 1)); }
finish
