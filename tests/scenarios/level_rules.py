"""The level mode's rules through the harness: speeds, the goal preview, the lock passes with chains
and settling, the goals and their counting, the rising row, the added cell and the clear bonus."""
from levelkit import *


def start(h, text, num=1, before=()):
    h.level(text, num, before)
    h.until("LevelManager.isShowPreview", False, 400)


def piece(h, kind=4, rot=0):
    """The falling piece becomes kind/rot at the spawn (an O stands on columns 5 and 6, an upright I
    on column 5)."""
    h.do("next LevelManager %d %d" % (kind, rot), "send LevelManager makeMoveBlock")


def lock(h, kind=4, rot=0):
    """Drops a piece straight down; returns the frames from its lock to the next spawn."""
    piece(h, kind, rot)
    h.drop()
    return h.until("LevelManager.isPark", False, 900)


def cells(b, key="grid"):
    return {(r, c): b[key][r][c] for r in range(19) for c in range(11) if b[key][r][c]}


# --- speeds: the start delay, the shortest delay, and the speed-up at spawns
h = Harness()
for status, down, shortest in [
    ({"startSpeed": 10, "maxSpeed": 60}, 0.9, 0.4),
    ({"startSpeed": 10, "maxSpeed": 99}, 0.9, 0.06),  # 0.01 is below 0.06
    ({"startSpeed": 10, "maxSpeed": 0}, 0.9, 0.06),
    ({"startSpeed": 10}, 0.9, 0.06),
    ({"startSpeed": 70, "maxSpeed": 50}, 0.5, 0.5),  # the start delay is raised to the shortest
    ({"startSpeed": "20", "maxSpeed": "30.5"}, 0.8, 0.695),  # numbers written as text
]:
    h.level(level_text(dict(CALM, **status)))
    near("start delay %s" % status, h.get("LevelManager.downTime"), down)
    near("shortest delay %s" % status, h.get("LevelManager.maxSpeed"), shortest)
h.close()

h = Harness()
# Every spawn, the reset's first included, takes 0.05 s off until the shortest delay.
h.level(level_text(dict(CALM, startSpeed=10, maxSpeed=75, increaseSpeed=1, upSpeed=5)))
delays = [round(h.get("LevelManager.downTime"), 4)]
for _ in range(13):
    piece(h)
    delays.append(round(h.get("LevelManager.downTime"), 4))
check("increaseSpeed 1", delays, [0.85, 0.8, 0.75, 0.7, 0.65, 0.6, 0.55, 0.5, 0.45, 0.4, 0.35, 0.3, 0.25, 0.25])
near("the new piece falls at the new rate", h.get("LevelManager.timer"), 0.25)
# Every third spawn: the 3rd and the 6th.
h.events()
h.level(level_text(dict(CALM, startSpeed=10, increaseSpeed=3, upSpeed=10)))
delays = [round(h.get("LevelManager.downTime"), 4)]
for _ in range(6):
    piece(h)
    delays.append(round(h.get("LevelManager.downTime"), 4))
check("increaseSpeed 3", delays, [0.9, 0.9, 0.8, 0.8, 0.8, 0.7, 0.7])
check("the speed-up is logged", [l for l in h.logs() if l.startswith("upspeed")],
      ["upspeed : 0.900000", "upspeed : 0.800000"])
h.close()

# --- the goal preview: three seconds in which nothing falls and the back key does nothing
h = Harness()
h.level(level_text())
check("preview lasts 3 s", h.until("LevelManager.isShowPreview", False, 200), 180)
check("the music starts with play", [e for e in h.events() if "music" in e],
      [{"music": "play", "name": "snd_bgm_arcade", "volume": 0.3}])
h.level(level_text())
timer = h.get("LevelManager.timer")
h.do("frames 100", "key tap Escape", "app pause", "frames 2", "app resume")
check("preview: the piece waits", h.get("LevelManager.timer"), timer)
check("preview: no pause", h.get("LevelManager.pause"), False)
h.close()

# --- the lock routine's passes, timings and points
h = Harness()
start(h, level_text(rows={0: full(10, holes=(5, 6))}))
check("a lock that clears a row: two passes, 0.6 s and 0.4 s", lock(h), 60)
check("its 8 points twice and 100 for the row", h.get("LevelManager.score"), 116)
b = h.board()
check("cells that fell keep their look as value", cells(b), {(0, 5): 4, (0, 6): 4})
check("a lock without a clear: 0.4 s", lock(h), 24)
# Four rows at once: 1600 and 8 twice, the badge x4.
start(h, level_text(rows={r: full(20, holes=(5,)) for r in range(4)}, mission=("2_40", "0_0")))
lock(h, 7, 1)
check("four rows", [h.get("LevelManager.score"), h.get("comboImg")["sprite"], h.get("comboImg")["active"]],
      [1616, "x4", True])
check("a quadruple clear counts 4 rows", h.get("missionPanel.missionCount_1"), 36)
h.close()

# --- chains
h = Harness()
# Eleven cells with 2 chains each: one chain per pass, then the row goes; the fourth pass finds nothing.
start(h, level_text(rows={0: full(92)}, mission=("2_10", "19_20")))
lock(h)
check("11 double chains: score", h.get("LevelManager.score"), 332)
check("three single clears counted", h.get("missionPanel.missionCount_1"), 7)
check("eleven grey cells counted", h.get("missionPanel.missionCount_2"), 9)
check("the piece rests on the bottom", cells(h.board()), {(0, 5): 4, (0, 6): 4, (1, 5): 4, (1, 6): 4})
# One cell with 2 chains in a full row: ten cells go, the chained one stays with one chain.
start(h, level_text(rows={0: [32] + [30] * 4 + [0, 0] + [30] * 4}, mission=("13_20", "0_0")))
lock(h)
b = h.board()
check("the chained cell stays, the piece's top falls beside it", (cells(b), cells(b, "lock")),
      ({(0, 0): 1, (0, 5): 4, (0, 6): 4}, {(0, 0): 1}))
check("only removed cells count (8 of look 3)", h.get("missionPanel.missionCount_1"), 12)
check("the row is not cleared again", h.get("LevelManager.score"), 8 + 100 + 8)
# Two cleared rows with a chained cell kept in the lower: a cell above whose target is that cell
# falls one row, into the emptied upper row.
start(h, level_text(rows={0: [21] + full(20, holes=(5, 6))[1:], 1: full(20, holes=(5, 6)), 2: [40] + [0] * 10}))
lock(h)
b = h.board()
check("settle around a chained cell", cells(b, "look"), {(0, 0): 2, (1, 0): 4})
h.close()

# --- spawn test: a cell that fell (value above 1) blocks like any other
h = Harness()
start(h, level_text())
h.do("setcell LevelManager 17 5 4 4 0")
piece(h)
check("a fallen cell ends the game at spawn", [h.get("LevelManager.gameEnd"), h.get("continuePanel")["pos"][0]],
      [True, 0.0])
h.close()

# --- the rising row and the added cell
h = Harness(seed=3)
start(h, level_text(dict(CALM, lineUp=1), rows={17: [30] + [0] * 10, 18: [40] + [0] * 10}))
lock(h)
b = h.board()
check("row 17 is written over row 18", [b["look"][18][0], b["grid"][17][0]], [3, 0])
check("row 0: ten grey cells and a gap", b["look"][0].count(9), 10)
check("the piece rose with the stack", [b["look"][1][5], b["look"][1][6]], [4, 4])
# Every third lock with "lineUp" 3; a level with 0 after it has none.
start(h, level_text(dict(CALM, lineUp=3)))
rises = []
for _ in range(4):
    lock(h)
    rises.append(sum(1 for c in range(11) if h.board()["look"][0][c] == 9))
check("lineUp 3 rises after the 3rd lock", rises, [0, 0, 10, 10])
start(h, level_text(dict(CALM, lineUp=0)))
for _ in range(4):
    lock(h)
check("lineUp 0 after lineUp 3", [h.get("LevelManager.upCount"), 9 in cells(h.board(), "look").values()],
      [0, False])
h.close()

h = Harness("--dev-keys", seed=5)
# Every column but one is filled to row 15, so a cell could only go to row 16 or above; the last
# column's cell would complete row 0. Nothing is ever added.
rows = {r: full(50) for r in range(1, 16)}
rows[0] = full(50, holes=(2,))
for r in range(1, 16):
    rows[r][2] = 0
start(h, level_text(dict(CALM, makeBlock=1), rows=rows))
for _ in range(40):
    h.do("key tap 2", "frames 2")
check("no cell in rows 16-18, none completing a row", 9 in cells(h.board(), "look").values(), False)
start(h, level_text(dict(CALM, makeBlock=1)))
h.do("key tap 2", "frames 2")
b = h.board()
check("an added cell: grey, on the bottom", [len(cells(b)), list(cells(b, "look").values()), [r for r, _ in cells(b)]],
      [1, [9], [0]])
h.close()

# --- the clear bonus: the empty rows above the stack, 10 + 20 + ... a row
h = Harness("--dev-keys")
start(h, level_text(rows={r: [10] + [0] * 10 for r in range(12)}))
h.do("key tap 1")
h.until("LevelManager.gameEnd", True, 10)
said = h.get("clearTxt")["active"]
frames = h.until("pausePanel.pos", [0.0, 0.0, 0.0], 400)
check("LEVEL CLEAR over the well until the result", [said, h.get("clearTxt")["active"]], [True, False])
marks = [h.get('"UI Root/LevelManager/clearImgs/mark%d"' % i)["active"] for i in range(19)]
check("7 marks, 280 points", [marks.count(True), marks[:7] == [True] * 7, h.get("LevelManager.score")], [7, True, 280])
check("2 s, 7 marks of 0.05 s, 1 s", frames, 120 + 21 + 60)
check("the result", [h.get("resultTxt")["label"], h.get('"UI Root/pausePanel/resultObj"')["sprite"],
                     h.get('"UI Root/pausePanel/nextBtn"')["active"], h.get("resumeBtn")["active"]],
      ["CLEAR!!", "clear_en", True, False])
check("cleared level stored", [h.ask("vars")["curLevel"], h.get("LevelManager.stageNum")], [1, 1])
# No entirely empty row: no marks and no points.
start(h, level_text(rows={r: [10] + [0] * 10 for r in range(19)}))
h.do("key tap 1")
h.until("pausePanel.pos", [0.0, 0.0, 0.0], 400)
check("no empty row: no bonus", [h.get("LevelManager.score"), h.get("LevelManager.lastLine")], [0, -1])
h.close()

finish()
