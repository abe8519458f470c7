"""A game of its own make (here the developer keys) sends three bombs before each of its lock reports,
though none of its locks clears a row. The server lets one bomb message through per lock report, so
every lot reaches the other game. That game takes the first lot (the bombs come before the report
that should justify them), sees the report clear nothing, and from then on ignores that opponent's
bombs for the round: three bomb rows land, not three for every lock."""
from battlekit import Match, field, together
from levelkit import check, finish

match = Match("quarrow-battle-hostile-")


def bomb_rows(g):
    return sum(1 for r in field(g, "grid") if r.count(0) == 2)


vic, hal = match.game("Vic", 1), match.game("Hal", 2, "--dev-keys")
try:
    for g in (vic, hal):
        g.do('click "UI Root/menuPanel/matchBtn"')
    check("both rounds start", together((vic, hal), lambda: field(vic, "isStart") and field(hal, "isStart"), 15),
          True)
    # Vic pauses: no piece of hers locks, and bomb rows still come in.
    vic.do("key tap Escape")
    together((vic, hal), lambda: False, 0.5)
    check("Vic's well is empty", bomb_rows(vic), 0)
    # Four times: three bombs, then Hal's piece dropped to its lock (which clears nothing); the pieces
    # go left and right in turn so that Hal's well stays low.
    for i in range(4):
        reports = len(field(hal, "sentWells"))
        hal.do("key tap 3", "key down %s" % ("Left" if i % 2 else "Right"))
        together((vic, hal), lambda: False, 0.3)
        hal.do("key up Left", "key up Right", "key down Down")
        check("Hal's lock %d is reported" % (i + 1),
              together((vic, hal), lambda: len(field(hal, "sentWells")) > reports, 20), True)
        hal.do("key up Down")
    together((vic, hal), lambda: False, 2.0)
    check("one lot of bombs landed in Vic's well", bomb_rows(vic), 3)
    check("Vic plays on", field(vic, "gameEnd"), False)
    check("Vic's mirror is Hal's well", field(vic, "g_grid"), field(hal, "grid"))
    for g in (vic, hal):
        g.close()
finally:
    match.end()
finish()
