"""Stage select through the harness: the three button looks by progress (every level with its number),
the scroll target, scrolling by keys, wheel and drag and where the list stands, a touched level, the
star reward and the way back."""
from levelkit import *


def progress(n):
    return "pref clearLevel " + json.dumps("1," * n)


def look(h, n):
    b = h.get('"STAGE %d"' % n)
    return [b["sprite"], h.get('"UI Root/list/btns/STAGE %d/num"' % n)["active"], h.get('"STAGE %d".isEnabled' % n)]


OPEN, NEXT, LOCKED = ["levelselect_01", True, True], ["levelselect_02", True, True], ["levelselect_03", True, False]
for cur, want_looks, target in [
    (0, {1: NEXT, 2: LOCKED, 1400: LOCKED}, 0),
    (37, {1: OPEN, 37: OPEN, 38: NEXT, 39: LOCKED}, 1400),
    (1400, {1: OPEN, 1399: OPEN, 1400: OPEN}, 55000),
]:
    h = Harness()
    h.do(progress(cur), "scene StageSelect")
    check("curLevel %d: buttons" % cur, {n: look(h, n) for n in want_looks}, want_looks)
    check("curLevel %d: 1400 buttons, scroll target" % cur,
          [h.get("SelectStagePanel.stagebtns"), h.get("SelectStagePanel.homeTarget")], [1400, float(target)])
    h.until("btns.pos", [0.0, float(target), 0.0], 300)
    check("curLevel %d: numbers, locked ones too" % cur,
          [h.get('"UI Root/list/btns/STAGE %d/num"' % n)["label"] for n in want_looks], [str(n) for n in want_looks])
    h.close()

# Test mode opens every level, but only with developer keys on.
for keys, want in (([], LOCKED), (["--dev-keys"], OPEN)):
    h = Harness(*keys)
    h.do(progress(3), "var isTest true", "scene StageSelect")
    check("isTest %s" % keys, [look(h, 5), look(h, 4)], [want, NEXT])
    h.close()

# A tap on a locked level says which levels open it; a tap on the next level says nothing and opens it.
h = Harness()
h.do("scene StageSelect", "frames 60")


def tap(x, y):
    h.do("touch down 0 %d %d" % (x, y), "frames 1", "touch up 0", "frames 1")
    return h.get("Toast.text")


check("locked levels say what opens them", [tap(250, 1000), tap(600, 850)],
      ["CLEAR LEVEL 1 FIRST", "CLEAR LEVELS 1 TO 7 FIRST"])
h.do("send Toast hide")
h.events()
check("the next level opens without a word", [tap(100, 1000), [e["scene"] for e in h.events() if "scene" in e]],
      ["", ["Level2"]])
h.close()

# Scrolling: Page Down and Up by a page, the wheel by a row, Home back to the next level, a drag by
# the finger; a drag does not touch the level under the finger.
h = Harness()
h.do(progress(37), "scene StageSelect")
h.until("btns.pos", [0.0, 1400.0, 0.0], 300)


def settle():
    h.do("frames 120")
    return h.get("btns")["pos"][1]


h.do("key tap PageDown")
check("page down", settle(), 2360.0)
h.do("key tap PageUp", "frames 2", "key tap PageUp", "frames 2", "key tap PageUp")
check("page up, held at the top", settle(), 0.0)
h.do("wheel -2")
check("wheel toward the player: two rows down", settle(), 320.0)
h.do("key tap Home")
check("home: the next level", settle(), 1400.0)


def position():
    return [h.get('"UI Root/top/range"')["label"], h.get('"UI Root/list/track/thumb"')["pos"][1]]


check("where the list stands: the levels in view, the thumb near the top", position(), ["37\u201356\nOF 1,400", 399.0])
h.do("key tap End")
check("end: the last level", settle(), 55080.0)
check("where the list stands at the end", position(), ["1,377\u20131,400\nOF 1,400", -420.0])
h.do("key tap Home")
settle()
h.events()
h.do("touch down 0 360 600", "frames 1", "touch move 0 360 700", "frames 1", "touch move 0 360 800", "frames 1",
     "touch up 0", "frames 5")
moved = h.get("btns")["pos"][1]
check("a drag scrolls with the finger", 1400 < moved < 1700, True)
check("and starts no level", [e for e in h.events() if "scene" in e], [])
h.do('click "STAGE 20"', "frames 20")
check("a touched level opens", [[e["scene"] for e in h.events() if "scene" in e], h.ask("vars")["selectLevel"]],
      [["Level2"], 20])
h.close()

# The star reward: the button is off until a video is ready; one that pays adds 30 once.
h = Harness()
h.do("pref star 5", "scene StageSelect")
h.events()
check("no video: button off", [h.get('"UI Root/bottom/adBtn".isEnabled'), h.get('"UI Root/bottom/adBtn"')["alpha"]],
      [False, 0.5])
h.do("ads reward loaded", "frames 2")
check("video ready: button on", h.get('"UI Root/bottom/adBtn".isEnabled'), True)
h.do('click "UI Root/bottom/adBtn"', "frames 2", "ads reward rewarded", "ads reward closed", "frames 60")
check("30 stars", [h.ask("vars")["starCount"], h.get('"UI Root/top/stars/count"')["label"], h.ask("prefs")["star"]],
      [35, "35", 35])
h.do("key tap Escape", "frames 5")
check("back to the title", [e["scene"] for e in h.events() if "scene" in e], ["Title"])
h.close()

# The title's LEVEL button opens stage select; the level's home button comes back to it.
h = Harness()
h.do("scene Title")
h.events()
h.do('click "UI Root/modes/levelBtn"', "frames 40")
check("title to stage select", [e["scene"] for e in h.events() if "scene" in e], ["StageSelect"])
h.close()
finish()
