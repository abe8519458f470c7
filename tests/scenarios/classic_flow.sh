#!/usr/bin/env bash
# Classic timings and round flow through the harness, in frames of the virtual clock.
source "$(dirname "$0")/lib.sh"

expect "the pad moves at once, again after 0.2 s, then every 0.05 s; releasing stops it" \
'-105.0
-63.0
{"frames":13}
{"frames":4}
"pad_right2"
"pad_right1"
21.0' \
'scene Main2
next GameManager 4 0
send GameManager makeMoveBlock
get moveBlock.pos.0
touch down 0 316 240
frames 1
get moveBlock.pos.0
until moveBlock.pos.0 -21 40
until moveBlock.pos.0 21 40
get r_btn.sprite
touch up 0
frames 2
get r_btn.sprite
frames 30
get moveBlock.pos.0'

expect "a lock without a clear takes 0.4 s, with two rows 0.8 s" \
'{"frames":39}
{"frames":24}
{"frames":35}
{"frames":48}
400
[0,0,0,0,0,1,1,0,0,0,0]' \
'scene Main2
next GameManager 4 0
send GameManager makeMoveBlock
key down Down
until GameManager.isPark true 400
key up Down
next GameManager 4 0
until GameManager.isPark false 100
setcell GameManager 2 0 1 3 0
setcell GameManager 2 1 1 3 0
setcell GameManager 2 2 1 3 0
setcell GameManager 2 3 1 3 0
setcell GameManager 2 4 1 3 0
setcell GameManager 2 7 1 3 0
setcell GameManager 2 8 1 3 0
setcell GameManager 2 9 1 3 0
setcell GameManager 2 10 1 3 0
setcell GameManager 3 0 1 3 0
setcell GameManager 3 1 1 3 0
setcell GameManager 3 2 1 3 0
setcell GameManager 3 3 1 3 0
setcell GameManager 3 4 1 3 0
setcell GameManager 3 7 1 3 0
setcell GameManager 3 8 1 3 0
setcell GameManager 3 9 1 3 0
setcell GameManager 3 10 1 3 0
key down Down
until GameManager.isPark true 400
key up Down
until GameManager.isPark false 100
get GameManager.score
get GameManager.grid.0'

expect "the replay's own advert does not pause the new game; later notices do" \
'true
false
false
true' \
'scene Main2
ads interstitial loaded
send GameManager gameOver
send GameManager continueClose
send GameManager replayGame
get GameManager.showAd
app pause
ads interstitial closed
app resume
frames 1
get GameManager.pause
get GameManager.showAd
app pause
get GameManager.pause'

expect "paid continue: 30 stars, seven beats, the next piece 0.2 s after the last" \
'"-30"
{"frames":84}
0
false
"-40"' \
'scene Main2
var starCount 30
setcell GameManager 18 0 1 3 0
setcell GameManager 0 0 1 3 0
send GameManager gameOver
get continueCostTxt.label
click "UI Root/continuePanel/continueBtn"
until GameManager.gameEnd false 200
get GameManager.grid.18.0
get GameManager.isContinued
send GameManager gameOver
get continueCostTxt.label'

expect "short of stars, the accept button opens the shop" \
'true
"shop"
true' \
'scene Main2
send GameManager gameOver
click "UI Root/continuePanel/continueBtn"
get GameManager.isShop
get "UI Root/shop".name
get GameManager.isContinued'

expect_status "a cell outside the well is refused" 2 \
'scene Main2
setcell GameManager 19 0 1 3 0'
expect_status "a piece kind outside 1 to 7 is refused" 2 \
'scene Main2
next GameManager 8 0'

finish
