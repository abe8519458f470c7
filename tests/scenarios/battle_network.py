"""Two headless games play each other through a real quarrow-server on a free loopback port: matched
from the battle menu, both cards shown, bombs both ways with each mirror equal to the other's well, a
top-out won and lost with the records agreeing, a replay asked for by both, and an opponent whose game
stops dead in the second round, which the one who stayed wins within five seconds.
With `nodes` after the game's path, the two games are each on their own node of two sharing one
PostgreSQL and one Redis: the one matched second is sent to the other's node with a ticket."""
import signal
import sys
import time

from battlekit import Match, field, together
from levelkit import check, finish

match = Match("quarrow-battle-net-", nodes=2 if len(sys.argv) > 2 and sys.argv[2] == "nodes" else 1)


def game(name, seed):
    return match.game(name, seed, "--dev-keys")


def record(g):
    return [field(g, k) for k in ("winCount", "loseCount", "pointCount")]


def settle(a, b):
    """Both paused, so that no piece locks: every message under way arrives and is applied."""
    for g in (a, b):
        g.do("key tap Escape")
    together((a, b), lambda: False, 1.0)


def mirrors_agree(a, b, what):
    for x, y in ((a, b), (b, a)):
        check(what + ": every report mirrored", field(y, "mirrorWells"), field(x, "sentWells"))
        check(what + ": the mirror is the well", field(y, "g_grid"), field(x, "grid"))


ada, bea = game("Ada", 1), game("Bea", 2)
try:
    # Matched from the menu; each sees the other's card, and both rounds start.
    for g in (ada, bea):
        g.do('click "UI Root/menuPanel/matchBtn"')
    check("both rounds start", together((ada, bea), lambda: field(ada, "isStart") and field(bea, "isStart"), 15),
          True)
    check("the cards", [g.get('"UI Root/guestObj/nameTxt".label') for g in (ada, bea)], ["Bea", "Ada"])

    # Bombs both ways: Ada sends two rows, Bea one; the rows land with two holes each.
    ada.do("key tap 2")
    bea.do("key tap 1")
    together((ada, bea), lambda: False, 1.5)
    settle(ada, bea)
    rows = lambda g: sum(1 for r in field(g, "grid") if r.count(0) == 2)
    check("bomb rows in each well (Ada, Bea)", [rows(ada), rows(bea)], [1, 2])
    mirrors_agree(ada, bea, "after the bombs")
    for g in (ada, bea):
        g.do("key tap Escape")

    # Ada drops every piece where it spawns and tops out: she loses, Bea wins; each counts once.
    def ended():
        ada.do("key up Down", "key down Down")  # a new press for each piece
        return field(ada, "gameEnd") and field(bea, "gameEnd")
    check("the round ends on both sides", together((ada, bea), ended, 30), True)
    ada.do("key up Down")
    # The piece that filled the top is reported after the spawn that failed on it, so its report may
    # come a frame after the result.
    together((ada, bea), lambda: False, 0.5)
    check("records after the round (Ada, Bea)", [record(ada), record(bea)], [[0, 1, 1], [1, 0, 3]])
    mirrors_agree(ada, bea, "at the end of the round")
    check("result pictures", [g.get('"UI Root/pausePanel/resultObj/resultImg"')["sprite"] for g in (ada, bea)],
          ["lose_en", "win_en"])

    # Both ask for another round: the wells are wiped and the second round starts on each side.
    ada.do('click "UI Root/pausePanel/replayBtn"')
    check("Bea hears of the request", together((ada, bea), lambda: field(bea, "isReceiveReplay"), 10), True)
    bea.do('click "UI Root/pausePanel/replayBtn"')
    check("the second round starts on both sides",
          together((ada, bea), lambda: not field(ada, "gameEnd") and not field(bea, "gameEnd"), 10), True)
    check("the replay wait and request are hidden",
          [g.get('"UI Root/pausePanel/%s"' % o)["active"] for g in (ada, bea) for o in ("waitTxt", "replayRequestImg")],
          [False] * 4)
    together((ada, bea), lambda: False, 1.0)
    check("the opponent's card is shown again", bea.get('"UI Root/guestObj"')["active"], True)

    # Bea's game stops dead (no word to the server): within five seconds Ada has won the round.
    bea.p.send_signal(signal.SIGSTOP)
    stopped = time.monotonic()
    check("Ada wins when Bea's game is gone", together((ada,), lambda: field(ada, "gameEnd"), 6), True)
    check("within five seconds", time.monotonic() - stopped < 5, True)
    check("Ada's record", record(ada), [1, 1, 4])
    check("the opponent's card goes", ada.get('"UI Root/guestObj"')["active"], False)
    check("no replay with nobody there", ada.get('"UI Root/pausePanel/replayBtn"')["color"], [0.5, 0.5, 0.5, 1.0])
    ada.do('click "UI Root/pausePanel/homeBtn"')
    check("home goes back to the battle menu", together((ada,), lambda: not field(ada, "isStart"), 3), True)
    ada.close()
finally:
    match.end()
finish()
