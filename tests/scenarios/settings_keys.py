"""The keys panel of the settings through the harness, and the keys it binds in a game."""
import shutil

from levelkit import *

DATA = tempfile.mkdtemp(prefix="quarrow-keys-")
K = '"UI Root/keysPanel/panel/'
ACTIONS = ("left", "right", "down", "turn", "up", "hold", "fullscreen", "back")
DEFAULT = {"left": "\u2190", "right": "\u2192", "down": "\u2193", "turn": "Space", "up": "\u2191",
           "hold": "C / Shift", "fullscreen": "F11", "back": "Esc"}


def rows(h):
    return {a: h.get(K + a + '/keys"')["label"] for a in ACTIONS}


def stored(h):
    kept = h.ask("prefs").get("keys")
    return json.loads(kept) if kept else None


def bind(h, action, key):
    """Picks an action's row, then presses a key (a frame later, as a player would)."""
    h.do("click " + K + action + '"', "frames 1", "key tap " + key, "frames 1")


def open_keys(h):
    h.do("scene Title", 'click "UI Root/top/settingBtn"', "frames 18",
         'click "UI Root/settingPanel/panel/keys/changeBtn"', "frames 18")


h = Harness("--data-dir", DATA)
open_keys(h)
check("the keys panel opens over the settings with the keys as bound",
      [h.get("TitleManager.isKeys"), h.get("TitleManager.isSet"), h.get('"UI Root/keysPanel".pos'), rows(h)],
      [True, True, [0.0, 0.0, 0.0], DEFAULT])

h.do("click " + K + 'left"', "frames 1")
check("a picked row waits for a key", [h.get("keysPanel.waiting"), rows(h)["left"]], ["left", "PRESS A KEY"])
h.do("key tap J", "frames 1")
check("the next key presses that action, and is stored",
      [h.get("keysPanel.waiting"), rows(h)["left"], stored(h)], ["", "J", {"left": ["J"]}])

bind(h, "down", "J")
check("a key another action has changes places: that action takes the keys this one had",
      [rows(h)["left"], rows(h)["down"], stored(h), h.get(K + 'hint"')["label"]],
      ["\u2193", "J", {"left": ["Down"], "down": ["J"]}, "J WAS MOVE LEFT'S KEY:\nMOVE LEFT TAKES \u2193"])

h.do("click " + K + 'defaultsBtn"', "frames 1")
check("DEFAULT KEYS gives every key back and keeps none of the player's", [rows(h), stored(h)], [DEFAULT, None])

bind(h, "turn", "Escape")
check("Escape while waiting keeps the key and the panel",
      [h.get("keysPanel.waiting"), rows(h)["turn"], h.get("TitleManager.isKeys"), stored(h)],
      ["", "Space", True, None])
bind(h, "hold", "Return")
check("Enter keeps its job on panels: refused, still waiting",
      [h.get("keysPanel.waiting"), rows(h)["hold"], h.get(K + 'hint"')["label"].split("\n")[0]],
      ["hold", "PRESS A KEY", "Enter ANSWERS PANELS: PICK ANOTHER KEY"])
h.do("key tap Escape", "frames 2", "key tap Escape", "frames 2")
check("the back key gives up the wait, then closes the keys panel back to the settings",
      [h.get("keysPanel.waiting"), h.get("TitleManager.isKeys"), h.get("TitleManager.isSet"), rows(h)["hold"]],
      ["", False, True, "C / Shift"])

# By keyboard alone: the arrows walk the rows, Enter picks one, and the keys pressed while it waits
# are the answer, not the panel's (Space would press the focused row again).
h.do('click "UI Root/settingPanel/panel/keys/changeBtn"', "frames 60", "key tap Down", "frames 1",
     "key tap Return", "frames 2")
check("Enter picks the focused row", h.get("keysPanel.waiting"), "right")
h.do("key tap Space", "frames 1")
check("Space while waiting is the new key", [h.get("keysPanel.waiting"), rows(h)["right"], rows(h)["turn"]],
      ["", "Space", "\u2192"])
bind(h, "left", "J")
check("what is stored", stored(h), {"left": ["J"], "right": ["Space"], "turn": ["Right"]})
h.close()

# The next start: the stored keys press the game's keys and the pause legend shows them.
h = Harness("--data-dir", DATA)
h.do("scene Main2", "frames 200")
x0 = h.get("moveBlock.pos")[0]
h.do("key tap J", "frames 2")
check("J moves the piece left", h.get("moveBlock.pos")[0] < x0, True)
h.do("send GameManager pauseGame", "frames 30")
check("the pause legend names the bound keys", h.get('"UI Root/pausePanel/keyLegend"')["label"],
      "MOVE J Space     DROP \u2193     TURN \u2192 / \u2191\nHOLD C / Shift     BACK Esc")
h.close()

# Reset all progress takes the player's keys too.
h = Harness("--data-dir", DATA)
h.do("scene Title", 'click "UI Root/top/settingBtn"', "frames 18", 'click "UI Root/settingPanel/panel/resetBtn"',
     'click "UI Root/resetPanel/panel/yesBtn"', "frames 2", 'click "UI Root/top/settingBtn"', "frames 18",
     'click "UI Root/settingPanel/panel/keys/changeBtn"', "frames 18")
check("after a reset: the default keys, none stored", [rows(h), stored(h)], [DEFAULT, None])
h.close()

shutil.rmtree(DATA, ignore_errors=True)
finish()
