#!/usr/bin/env bash
# The back key on the title: it closes the topmost overlay only, asks before leaving, and does nothing
# while a purchase is under way or once the app is being left.
source "$(dirname "$0")/lib.sh"
export XDG_CONFIG_HOME="$(mktemp -d)" LC_ALL=C.UTF-8
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT

# Runs SETUP on a signed-in title, taps the back key once, and prints which overlays are up:
# chooser, reset question, settings, exit question, shop.
after_back() {
  printf 'scene Title\npref loadGame 1\nsignin ok\nframes 1\n%s\nkey tap Escape\nframes 1
get TitleManager.isSelectLeaderBoard\nget TitleManager.isReset\nget TitleManager.isSet
get TitleManager.isExit\nget TitleManager.isShop\n' "$1" | "$QUARROW" --headless 2>/dev/null | tr '\n' ' '
}

#   setup (messages and settings)                                  chooser reset settings exit shop
while IFS='|' read -r name setup want; do
  setup=${setup//;/$'\n'}
  got=$(after_back "$setup")
  [ "$got" = "$want " ] || { echo "FAIL back key: $name: $got"; fails=$((fails + 1)); }
done <<'EOF'
chooser over settings closes only the chooser|send TitleManager openSetting;send TitleManager selectLeaderBoard|false false true false false
reset question closes, settings stay|send TitleManager openSetting;send TitleManager resetAskClick|false false true false false
settings close|send TitleManager openSetting|false false false false false
menu asks before leaving|frames 0|false false false true false
a second back cancels the question|send TitleManager exitGame|false false false false false
shop during a purchase stays|send TitleManager openShop;var isIAP true|false false false false true
shop closes when no purchase is under way|send TitleManager openShop|false false false false false
EOF

expect "the shop's own copy goes with it" \
'["bg","top","logo","modes","bottom","maker","selectRankPanel","settingPanel","keysPanel","resetPanel","exitPanel","blind"]' \
'scene Title
send TitleManager openShop
key tap Escape
frames 1
get "UI Root".children'

expect "once the app is being left the back key changes nothing" \
'[0.0,0.0,0.0]
true
true' \
'scene Title
send TitleManager exitGame
send TitleManager yesClick
key tap Escape
frames 1
get "UI Root/exitPanel".pos
get TitleManager.isExit
frames 17
key tap Escape
frames 1
get "UI Root/blind".active'
finish
