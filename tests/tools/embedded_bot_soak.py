#!/usr/bin/env python3
"""A player against the game's own bot opponent, round after round: a headless game on its own
(embedded) server, where QUICK MATCH starts quarrow-bot as the window does. The player waits a few
seconds each round, then drops every piece and tops out; after each round it asks for a rematch, and
every LEAVE-th round it goes back to the menu and matches again instead. Checked, as the player sees it:
every round starts, the bot plays it (its mirror fills within the first seconds), the bot asks for a
rematch (REMATCH?) and the rematch or the new match starts.

  embedded_bot_soak.py BUILD_DIR ROUNDS [--speed S] [--leave N] [--strength N] [--max-faults N] [--shots DIR]

BUILD_DIR holds quarrow and quarrow-bot. SPEED is game seconds a real second for the game and its bot
(default 2). Prints one line a round and a summary; exits 1 on any fault."""
import argparse
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenarios"))
import levelkit  # noqa: E402

B = "BattleManager"
PANEL = '"UI Root/pausePanel/%s"'
# The bot locks its first pieces within about a second; a round's first seconds without one in its
# mirror is a bot that does not play.
BOT_FIRST_LOCK = 6.0
ROUND_START = 20.0   # from QUICK MATCH or the rematch to the round in play
ROUND_END = 120.0    # a player who drops every piece tops out well within it
REMATCH_ASKED = 10.0  # the bot asks 1.8 s after the round's end


class Player:
    def __init__(self, h, speed):
        self.h, self.speed = h, speed
        self.frames = 0

    def field(self, name):
        return self.h.get(B + "." + name)

    def shown(self, what):
        return self.h.get(PANEL % what)["active"]

    def run(self, seconds, cond=lambda: False, each=None, step=6):
        """Runs the game at `speed` times real time for up to `seconds` of game time, until cond()."""
        end = self.frames + int(seconds * 60)
        while self.frames < end:
            started = time.monotonic()
            self.h.do("frames %d" % step)
            self.frames += step
            if each:
                each()
            if cond():
                return True
            rest = step / 60 / self.speed - (time.monotonic() - started)
            if rest > 0:
                time.sleep(rest)
        return False

    def close_advert(self):
        # The player's own full-screen advert (after a trip home) holds the keys: closed as a person
        # would, with Escape.
        if self.h.get("AdMobManager.interstitialOnScreen"):
            self.h.do("key tap Escape")

    def in_play(self):
        return self.field("isStart") and not self.field("gameEnd")

    def mirror_cells(self):
        return sum(1 for row in self.field("g_grid") for c in row if c)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("rounds", type=int)
    ap.add_argument("--speed", type=float, default=2)
    ap.add_argument("--leave", type=int, default=4)
    ap.add_argument("--strength", type=int, default=3)
    ap.add_argument("--max-faults", type=int, default=0, help="stop after this many faults (0: never)")
    ap.add_argument("--shots", help="a folder for a picture of each round, taken after its first seconds")
    a = ap.parse_args()
    work = tempfile.mkdtemp(prefix="quarrow-bot-soak-")
    levelkit.QUARROW = os.path.join(a.build, "quarrow")
    h = levelkit.Harness("--dev-keys", "--services", "local", "--data-dir", os.path.join(work, "game"),
                         "--bot-strength", str(a.strength), "--bot-speed", str(a.speed), seed=7)
    p = Player(h, a.speed)
    faults = []

    def fault(i, what):
        faults.append("round %d: %s" % (i, what))
        print("FAIL " + faults[-1], flush=True)

    try:
        h.do("pref loadGame 1", "scene Multi", "signin ok Maya")
        h.do('click "UI Root/menuPanel/matchBtn"')
        began, played = time.monotonic(), 0
        for i in range(a.rounds):
            if a.max_faults and len(faults) >= a.max_faults:
                break
            if not p.run(ROUND_START, p.in_play):
                fault(i, "the round did not start within %g s" % ROUND_START)
                break
            # The bot's first locks: its mirror fills while the player's piece only falls.
            t0, wins = p.frames, p.field("winCount")
            played = p.run(BOT_FIRST_LOCK, lambda: p.mirror_cells() > 0 or not p.in_play())
            if not played or p.mirror_cells() == 0:
                fault(i, "the bot's mirror stayed empty for %.1f s" % ((p.frames - t0) / 60))
            if a.shots:
                os.makedirs(a.shots, exist_ok=True)
                h.do("screenshot " + os.path.join(os.path.abspath(a.shots), "round-%03d.png" % i))

            def drop():
                p.h.do("key up Down", "key down Down")
            if not p.run(ROUND_END, lambda: p.field("gameEnd"), each=drop):
                fault(i, "the round did not end within %g s" % ROUND_END)
                if os.environ.get("SOAK_DEBUG"):
                    print({k: p.field(k) for k in ("isStart", "gameEnd", "pause", "isPark")})
                    print(p.field("grid"))
                    print("\n".join(p.h.logs()[-60:]))
                break
            h.do("key up Down")
            length = (p.frames - t0) / 60
            if not p.run(REMATCH_ASKED, lambda: p.shown("replayRequestImg")):
                fault(i, "no REMATCH? from the bot within %g s" % REMATCH_ASKED)
            leave = a.leave and (i + 1) % a.leave == 0
            if leave or faults and faults[-1].startswith("round %d: no REMATCH" % i):
                # Back to the menu and a new match.
                h.do('click ' + PANEL % "homeBtn")
                if not p.run(5, lambda: not p.field("isStart")):
                    fault(i, "home did not lead back to the battle menu")
                    break
                p.run(1, each=p.close_advert)
                h.do('click "UI Root/menuPanel/matchBtn"')
            else:
                h.do('click ' + PANEL % "replayBtn")
                p.run(0.5)
                if not p.shown("waitTxt") and not p.in_play():
                    fault(i, "the rematch request shows no wait text")
            played += 1
            print("round %d: %.1f s, %s, then %s" % (
                i, length, "won" if p.field("winCount") > wins else "lost", "a new match" if leave else "a rematch"),
                flush=True)
        print("%d rounds in %.0f s of real time, %d faults" % (played, time.monotonic() - began, len(faults)),
              flush=True)
        return 1 if faults else 0
    finally:
        if h.p.poll() is None:
            try:
                h.p.stdin.close()
            except OSError:
                pass
            try:
                h.p.wait(timeout=10)
            except Exception:
                h.p.kill()
                h.p.wait()
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(levelkit.TMP, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
