"""The REPLAYS screen, driven through the harness on a data folder holding three kept games (a classic
game, a level and a starred battle round) and a damaged file."""
import json
import os
import shutil
import subprocess
import tempfile
import zlib

import levelkit as k
from levelkit import check

GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "golden")
data = tempfile.mkdtemp(prefix="quarrow-replays-")
kept = os.path.join(data, "replays")
out = os.path.join(data, "exported")
os.makedirs(kept)
os.makedirs(out)


def body(path):
    b = open(path, "rb").read()
    return json.loads(zlib.decompress(b[9:]))


shutil.copy(os.path.join(GOLDEN, "replay_classic.qrpl"), os.path.join(kept, "r000001.qrpl"))
shutil.copy(os.path.join(GOLDEN, "replay_level.qrpl"), os.path.join(kept, "r000002.qrpl"))
shutil.copy(os.path.join(GOLDEN, "replay_battle.qrpl"), os.path.join(kept, "r000003-star.qrpl"))
with open(os.path.join(kept, "r000004.qrpl"), "wb") as f:
    f.write(open(os.path.join(GOLDEN, "replay_classic.qrpl"), "rb").read()[:200])
level = body(os.path.join(GOLDEN, "replay_level.qrpl"))
classic = body(os.path.join(GOLDEN, "replay_classic.qrpl"))

h = k.Harness("--data-dir", data)
LIST = '"UI Root/panel/list/%s/%s"'


def label(row, what):
    return h.get(LIST % (row, what))["label"]


def toasts():
    return [line[len("toast: "):] for line in h.logs() if line.startswith("toast: ")]


h.do("scene Title", "click \"UI Root/bottom/replaysBtn\"", "frames 30")
h.events()
check("the screen", h.get("Replays.count"), 3)
# Newest first; the damaged file is not listed.
check("rows", h.get('"UI Root/panel/list"')["children"], ["r000003", "r000002", "r000001"])
check("first chosen", h.get("Replays.selectedId"), "r000003")
check("battle row", [label("r000003", "mode"), h.get(LIST % ("r000003", "star"))["active"]], ["BATTLE", True])
check("level row", label("r000002", "mode"), "LEVEL %d" % level["level"])
check("classic score", label("r000001", "score").replace(",", ""), str(classic["score"]))
WORDS = {"over": "GAME OVER", "clear": "CLEAR", "win": "WON", "lose": "LOST", "left": "LEFT"}
check("classic detail", label("r000001", "detail").split("  ")[0], WORDS[classic["result"]])
check("summary", h.get('"UI Root/panel/summary"')["label"], "3 REPLAYS  \u00b7  1 STARRED")
check("the chosen row is lit", [h.get(LIST % (r, "bg"))["sprite"] for r in ("r000003", "r000002")],
      ["row_bg_me", "row_bg"])

# Keys: down chooses the next, Return watches it.
h.do("key tap Down", "frames 1")
check("down", h.get("Replays.selectedId"), "r000002")
h.do("key tap Down", "frames 1", "key tap Down", "frames 1")
check("stops at the last", h.get("Replays.selectedId"), "r000001")
h.do("key tap Home", "frames 1", "key tap Down", "frames 1", "key tap Return", "frames 1")
check("watch asked", [e["watch"] for e in h.events() if "watch" in e], [os.path.join(kept, "r000002.qrpl")])

# The mouse: one click chooses a row, a second watches it.
h.do("click %s" % ('"UI Root/panel/list/r000001"'), "frames 1")
check("clicked", h.get("Replays.selectedId"), "r000001")
h.events()
h.do("click %s" % ('"UI Root/panel/list/r000001"'), "frames 1")
check("clicked twice", [e["watch"] for e in h.events() if "watch" in e], [os.path.join(kept, "r000001.qrpl")])

# Star by Space, and off again by the button.
h.do("key tap Space", "frames 1")
# (A question first: the harness has then done what was asked before it.)
check("starred", [h.get("Replays.selectedId"), h.get('"UI Root/actions/starBtn/caption"')["label"],
                  os.path.exists(os.path.join(kept, "r000001-star.qrpl"))], ["r000001", "UNSTAR", True])
h.do('click "UI Root/actions/starBtn"', "frames 1")
check("unstarred", [h.get(LIST % ("r000001", "star"))["active"], os.path.exists(os.path.join(kept, "r000001.qrpl"))],
      [False, True])

# Export the level, then delete it: Backspace asks, Escape keeps it; the button asks, YES deletes.
h.do("key tap Up", "frames 1")
check("level chosen", h.get("Replays.selectedId"), "r000002")
h.events()
h.do('click "UI Root/actions/exportBtn"', "frames 1")
exported = os.path.join(out, "quarrow-r000002.qrpl")
check("exported", [toasts(), os.path.exists(exported)], [["EXPORTED TO " + exported], True])
h.do("key tap Backspace", "frames 1")
check("asked", h.get('"UI Root/deletePanel"')["active"], True)
h.do("key tap Escape", "frames 1")
check("kept", [h.get('"UI Root/deletePanel"')["active"], h.get("Replays.count")], [False, 3])
h.do('click "UI Root/actions/deleteBtn"', "frames 1", 'click "UI Root/deletePanel/panel/yesBtn"', "frames 1")
check("deleted", [h.get("Replays.count"), h.get("Replays.selectedId"),
                  os.path.exists(os.path.join(kept, "r000002.qrpl"))], [2, "r000001", False])

# Import: the exported level comes back under a new id; a damaged file beside it is refused by name,
# and a second import finds nothing new.
h.get("Replays.count")
with open(os.path.join(out, "broken.qrpl"), "wb") as f:
    f.write(b"QRPL\x01 not really")
h.events()
h.do('click "UI Root/actions/importBtn"', "frames 1")
said = toasts()
check("imported", [h.get("Replays.count"), h.get("Replays.selectedId"), label("r000005", "mode")],
      [3, "r000005", "LEVEL %d" % level["level"]])
check("import says", [len(said), said[0].split("\n")[0] if said else "", "broken.qrpl" in (said or [""])[0]],
      [1, "1 REPLAY IMPORTED", True])
h.do('click "UI Root/actions/importBtn"', "frames 1")
check("nothing new", toasts()[0].split("\n")[0], "NO NEW REPLAYS IN " + out)

# Dropped files: a text is refused with its reason, a game kept already is not kept twice, and the
# game's own file from elsewhere is taken in.
text = os.path.join(data, "notes.txt")
with open(text, "w") as f:
    f.write("hello")
h.do('drop "%s"' % text, "frames 1")
check("a text dropped", toasts()[0].startswith("NOT A REPLAY: "), True)
h.do('drop "%s"' % os.path.join(GOLDEN, "replay_classic.qrpl"), "frames 1")
check("kept already", [toasts(), h.get("Replays.count")], [["THAT REPLAY IS KEPT ALREADY"], 3])
h.get("Replays.count")
os.remove(os.path.join(kept, "r000003-star.qrpl"))
h.do('drop "%s"' % os.path.join(GOLDEN, "replay_battle.qrpl"), "frames 1")
check("dropped", [toasts(), h.get("Replays.selectedId"), label("r000006", "mode")],
      [["REPLAY ADDED TO REPLAYS"], "r000006", "BATTLE"])

# Back to the title; the damaged file is still where it was.
h.do("key tap Escape", "frames 30")
check("back", [e["scene"] for e in h.events() if "scene" in e], ["Title"])
h.close()
check("damaged file left alone", os.path.getsize(os.path.join(kept, "r000004.qrpl")), 200)
check("the folder", sorted(os.listdir(kept)), ["r000001.qrpl", "r000004.qrpl", "r000005.qrpl", "r000006.qrpl"])
# The exported file is a whole replay.
r = subprocess.run([k.QUARROW, "--headless", "--replay", exported, "--verify"], capture_output=True, text=True)
check("the export plays", json.loads(r.stdout).get("matches"), True)
shutil.rmtree(data)
shutil.rmtree(k.TMP, ignore_errors=True)
k.finish()
