#!/usr/bin/env bash
# The keyboard on the panels of a round: Return (or Space, a gamepad's A) presses the focused button,
# which starts as the panel's main one and is marked by a ring; the arrows move the focus.
source "$(dirname "$0")/lib.sh"

ring='get "UI Root/continuePanel/continueBtn/focusRing".sprite'
expect "the continue offer: the ring on CONTINUE, Return pays for it" \
'0
"focus_ring"
false
{"frames":84}
false
"10"' \
'scene Main2
var starCount 40
send GameManager gameOver
frames 24
get "UI Root/continuePanel".focus
'"$ring"'
key tap Return
frames 1
get GameManager.isContinued
until GameManager.gameEnd false 200
get GameManager.gameEnd
get starCountTxt.label'

expect "short of stars: Return on CONTINUE opens the shop, as the button does" \
'true' \
'scene Main2
send GameManager gameOver
frames 24
key tap Return
frames 1
get GameManager.isShop'

# Right moves the focus to the close button, Return declines; the result panel then has REPLAY in
# focus, and Left moves it to HOME; Return goes home.
expect "arrows and Return: decline the offer, then home from the result" \
'1
false
3
1
false' \
'scene Main2
send GameManager gameOver
frames 24
key tap Right
frames 1
get "UI Root/continuePanel".focus
key tap Return
frames 1
get GameManager.isContinued
frames 24
get "UI Root/pausePanel".focus
key tap Left
frames 1
get "UI Root/pausePanel".focus
key tap Return
frames 30
get TitleManager.isExit'

expect "the result panel: Space replays" \
'3
false
0' \
'scene Main2
send GameManager gameOver
send GameManager continueClose
frames 24
get "UI Root/pausePanel".focus
key tap Space
frames 30
get GameManager.gameEnd
get GameManager.score'

expect "the pause panel: Return resumes" \
'true
2
false' \
'scene Main2
frames 5
key tap Escape
frames 24
get GameManager.pause
get "UI Root/pausePanel".focus
key tap Return
frames 30
get GameManager.pause'
# A key still hammered as the round ends does not press the offer: keys count from the panel's
# 24th frame on screen (0.4 s), the ring shows from the first.
expect "the continue offer ignores keys for its first 0.4 s" \
'"focus_ring"
23
true
24
false' \
'scene Main2
var starCount 40
send GameManager gameOver
frames 22
'"$ring"'
key tap Space
frames 1
get "UI Root/continuePanel".shownFrames
get GameManager.isContinued
key tap Return
frames 1
get "UI Root/continuePanel".shownFrames
get GameManager.isContinued'
finish
