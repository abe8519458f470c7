"""A level's life through the harness: texts with other line ends, short texts and faulty ones, the
result panels, going on (with the review prompt on the 5th and 10th time), the last level, the paid
continue and the failed level."""
from levelkit import *

STATUS = json.dumps(CALM)
GOALS = '{"mission1":"2_10","mission2":"0_0"}'
ROW = "92,0,0,0,0,0,0,0,0,0,0,"


def started(h):
    return [h.get("LevelManager.isStart"), h.get("LevelManager.levelReady")]


# --- line ends and short texts
h = Harness()
for name, raw, top in [
    ("\\r\\n", STATUS + "\r\n" + GOALS + "\r\n" + ROW + "\r\n", [9, 2]),
    ("\\r", STATUS + "\r" + GOALS + "\r" + ROW + "\r", [9, 2]),
    ("an empty line ends the text", STATUS + "\n" + GOALS + "\n\n" + ROW + "\n", [0, 0]),
    ("no row lines", STATUS + "\n" + GOALS, [0, 0]),
]:
    h.level(level_text(raw=raw))
    b = h.board()
    check("line ends: " + name, [started(h), [b["look"][18][0], b["lock"][18][0]]], [[True, True], top])
h.close()

# "\n\r" ends the text after the status line: the first level of a run then has no goals and does not
# start; the log names the text.
h = Harness()
h.level(level_text(raw=STATUS + "\n\r" + GOALS + "\n\r" + ROW + "\n\r"))
check("\\n\\r: not started", started(h), [False, False])
check("\\n\\r: logged", any('map/LEVEL/1: the goal line has no goal "mission1"' in l for l in h.logs()), True)
h.close()

# --- faulty texts: logged with the resource and the line, nothing starts, the way out still works
faults = [
    (None, "no level text map/LEVEL/7"),
    ("{oops\n" + GOALS + "\n", "map/LEVEL/7 line 1: the status line is not a JSON object"),
    (STATUS + "\n" + GOALS + "\n1x,0,\n", 'map/LEVEL/7 line 3: cell 0 "1x" is not a number'),
    (STATUS + "\n" + GOALS + "\n" + "0," * 12 + "\n", "map/LEVEL/7 line 3: more than 11 cells"),
    (STATUS + "\n" + GOALS + "\n" + (ROW + "\n") * 20, "map/LEVEL/7 line 22: more than 19 rows"),
    ('{"startSpeed":0,"lineUp":0,"makeBlock":0}\n' + GOALS + "\n",
     'map/LEVEL/7: the status line has no whole number "increaseSpeed"'),
]
for raw, log in faults:
    for way_out in ("back", "home"):
        h = Harness()
        path = level_text(raw=raw) if raw is not None else os.path.join(TMP, "missing")
        h.level(path, 7)
        h.do("frames 10")
        ok = started(h) == [False, False] and any(log in l for l in h.logs())
        if way_out == "back":
            h.do("key tap Escape", "frames 30")
        else:
            h.do('click pauseBtn', "frames 30", 'click homeBtn', "frames 30")
        scenes = [e["scene"] for e in h.events() if "scene" in e]
        check("fault %r, %s" % (log, way_out), [ok, scenes], [True, ["StageSelect"]])
        h.close()

# --- a clear, going on, and the review prompt on the 5th and 10th time
h = Harness("--dev-keys")


def clear_level(h):
    h.until("LevelManager.isShowPreview", False, 400)
    h.do("key tap 1")
    h.until("pausePanel.pos", [0.0, 0.0, 0.0], 600)


def go_on(h):
    """Presses the next button; answers whether the review prompt came instead of the next level."""
    h.do('click "UI Root/pausePanel/nextBtn"', "frames 10")
    return h.get("LevelManager.isReview")


for n in range(1, 13):
    h.do("resource map/LEVEL/%d %s" % (n, level_text()))
h.do("var selectLevel 1", "scene Level2")
prompts = []
for n in range(1, 12):
    clear_level(h)
    prompts.append(go_on(h))
    if prompts[-1]:
        h.do('click "UI Root/reviewPanel/panel/noBtn"', "frames 30")
check("review on the 5th and 10th time", [i + 1 for i, p in enumerate(prompts) if p], [5, 10])
check("every time on to the next level", [h.get("LevelManager.stageNum"), h.ask("vars")["curLevel"]], [12, 11])
check("nextTime counted", h.ask("prefs")["nextTime"], 11)
h.close()

# A yes opens the game's own store page and the prompt never comes again.
h = Harness("--dev-keys")
h.do("pref nextTime 4")
h.level(level_text())
h.do("resource map/LEVEL/2 " + level_text())
clear_level(h)
check("prompt", go_on(h), True)
h.events()
h.do('click "UI Root/reviewPanel/panel/yesBtn"', "frames 30")
ev = h.events()
check("store page", [e["open"] for e in ev if "open" in e], ["market://details?id=com.quillfen.quarrow"])
check("review stored, on to level 2", [h.ask("prefs")["review"], h.get("LevelManager.stageNum")], [1, 2])
h.do("pref nextTime 9")
clear_level(h)
check("no prompt after a yes", go_on(h), False)
h.close()

# An interstitial shown on the way to the next level covers the screen: the goals wait for it, their
# three seconds (and the falling piece) start when it has closed.
h = Harness("--dev-keys")
h.do("resource map/LEVEL/2 " + level_text())
h.level(level_text())
h.do("var playTime 5")
clear_level(h)
h.do("ads interstitial loaded", 'click "UI Root/pausePanel/nextBtn"', "wait 5")
waiting = [h.get("LevelManager.stageNum"), h.get("LevelManager.isShowPreview"), h.get("moveBlock")["pos"][1]]
h.do("ads interstitial closed")
check("under the advert: level 2 waits with its goals", waiting, [2, True, h.get("moveBlock")["pos"][1]])
# The frame after the close starts them.
check("the goals' three seconds after it", h.until("LevelManager.isShowPreview", False, 400), 181)
h.close()

# --- the last level has no next button; a next level that cannot start keeps the result panel
h = Harness("--dev-keys")
h.level(level_text(), 1400)
h.do('var countryCode "kr"')
clear_level(h)
check("the Korean picture", h.get('"UI Root/pausePanel/resultObj"')["sprite"], "clear_kr")
check("level 1400: no next, no resume", [h.get('"UI Root/pausePanel/nextBtn"')["active"], h.get("resumeBtn")["active"],
                                        h.get("homeBtn")["active"], h.get("replayBtn")["active"]],
      [False, False, True, True])
check("the end of the pack says so", [h.get("resultTxt")["label"], h.get("resultTxt")["active"]],
      ["EVERY LEVEL\nCLEARED!", True])
h.level(level_text(), 40)
h.do("resource map/LEVEL/41 " + level_text(raw="not a level\n"))
clear_level(h)
check("next to a broken level", go_on(h), False)
h.do("frames 10")
check("stays on its result", [h.get("LevelManager.stageNum"), h.ask("vars")["selectLevel"],
                              h.get('"UI Root/pausePanel/nextBtn"')["active"], h.get("pausePanel")["pos"][0]],
      [40, 40, False, 0.0])
h.close()

# --- a lost level: the continue offer names the level; paid, rows 8 to 18 go; declined, FAIL
h = Harness()
rows = {r: full(30, holes=(5,)) for r in range(0, 17)}
h.level(level_text(rows=rows))
h.do("pref star 100")
h.until("LevelManager.isShowPreview", False, 400)
# The pause panel shows the keys; the result panels, with their buttons there, do not.
h.do("key tap Escape", "frames 30")
legend = h.get('"UI Root/pausePanel/keyLegend"')
check("pause: the keys", [legend["active"], "TURN Space" in legend["label"]], [True, True])
h.do("key tap Escape", "frames 30")
h.do("next LevelManager 4 0", "send LevelManager makeMoveBlock", "next LevelManager 4 0")
h.until("LevelManager.isContinued", True, 900)
check("offer", [h.get('"UI Root/continuePanel/levelTxt"')["label"], h.get("LevelManager.continueCost")], ["LEVEL 1", 30])
h.do("var starCount 100", 'click continueBtn')
frames = h.until("LevelManager.gameEnd", False, 200)
b = h.board()
check("paid continue: 0.5 + 0.4 + 0.2 s", frames, 66)
check("rows 8-18 emptied, 0-7 kept", [sum(map(sum, b["grid"][8:])), sum(map(sum, b["grid"][:8]))], [0, 80])
check("stars paid", h.ask("vars")["starCount"], 70)
h.events()
h.do("setcell LevelManager 17 5 1 3 0", "next LevelManager 4 0", "send LevelManager makeMoveBlock")
h.until("LevelManager.isContinued", True, 10)
h.do('click "UI Root/continuePanel/closeBtn"', "frames 5")
ev = h.events()
check("failed", [h.get("resultTxt")["label"], h.get('"UI Root/pausePanel/resultObj"')["sprite"],
                 h.get('"UI Root/pausePanel/nextBtn"')["active"], h.get("homeBtn")["pos"][:2],
                 h.get("replayBtn")["pos"][:2]],
      ["FAIL", "fail_en", False, [-100.0, -150.0], [100.0, -150.0]])
check("the failed level's own score, no keys", [h.get('"UI Root/pausePanel/resultObj/curScore"')["label"],
                                                h.get('"UI Root/pausePanel/keyLegend"')["active"]],
      [str(h.get("LevelManager.score")), False])
check("a failed level posts no score", [e for e in ev if e.get("service", "").startswith("submit")], [])
check("the level's failure sound", {"sound": "snd_gameover", "volume": 0.5} in ev, True)
h.close()
finish()
