#!/usr/bin/env bash
# The scripted outside services through the harness: signin, signout, ads and store, and the star
# shop bought from in the classic scene.
source "$(dirname "$0")/lib.sh"

expect "sign-in followed every frame, adverts answered by script" \
'true
true
false
true
false
{"autoLogin":0,"loadGame":1}' \
'signin ok
frames 1
get AdMobManager.isLogin
send AdMobManager Init
ads interstitial loaded
get AdMobManager.IsInterstisialsAdReady
send AdMobManager ShowInterstitialAd
get AdMobManager.IsInterstisialsAdReady
ads interstitial closed
ads reward loaded
get AdMobManager.isRewardAdsReady
signout
frames 1
get AdMobManager.isLogin
prefs'

# Only what a widget shows, so that the scene's layout may change.
shown() { python3 -c '
import sys, json
for line in sys.stdin:
    j = json.loads(line)
    print(j.get("label", j.get("sprite", j.get("frames", line.strip()))) if isinstance(j, dict) else line.strip())'; }

got=$(printf '%s\n' 'scene Main2' 'var starCount 40' 'send GameManager openShop' 'frames 1' \
  'click "UI Root/shop/panel/buy3"' 'store ok' 'get "UI Root/shop/panel/stars/count"' 'get starCountTxt' \
  'get "UI Root/shop/resultPanel/resultImg"' 'until "UI Root/shop/resultPanel".active false 200' 'prefs' \
  | "$QUARROW" --headless 2>/dev/null | shown)
want='540
540
puchase01_en
90
{"star":540}'
[ "$got" = "$want" ] || { echo "FAIL pack 3 bought with 40 stars"; diff <(echo "$want") <(echo "$got"); fails=$((fails + 1)); }

expect_status "no purchase under way" 2 'store ok'
expect_status "no video on screen" 2 $'signin ok\nsend AdMobManager Init\nads reward closed'
expect_status "adverts before the hub started" 2 $'signin ok\nads interstitial loaded'
expect_status "no sign-in to refuse" 2 'signin fail'
expect_status "bad answer" 2 'signin maybe'
expect_status "bad advert" 2 $'signin ok\nads banner loaded'
finish
