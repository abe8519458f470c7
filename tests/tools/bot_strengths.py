#!/usr/bin/env python3
"""The battle bot's strengths measured against each other: for each pair of strengths, two quarrow-bot
processes play ROUNDS rounds through a real quarrow-server on a free loopback port (one pair at a time:
two bots and the server, under 3 cores). Writes a Markdown report with the win table, each strength's
pace (pieces a second of game time in play), its misdrops and late reactions a piece, and how long the
rounds lasted.

  bot_strengths.py BUILD_DIR [--rounds 30] [--speed 20] [--pairs all|adjacent] [--out docs/bots.md]

BUILD_DIR holds quarrow-bot at its top and quarrow-server in server/. SPEED is game seconds a real
second; it must stay low enough for both bots to keep their pace (each sleeps to its frame clock), or
the one that computes more would play slower."""
import argparse
import itertools
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time


def play_pair(build, a, b, rounds, speed, seed):
    """Rounds between strength a (as "A") and strength b (as "B"): each side's JSON records."""
    work = tempfile.mkdtemp(prefix="quarrow-strengths-")
    server = subprocess.Popen([os.path.join(build, "server", "quarrow-server"), "--listen", "127.0.0.1:0",
                               "--data-dir", work, "--bot-wait", "0",
                               # game time runs faster: the messages come faster too
                               "--frame-rate", str(int(60 * speed)), "--room-rate", str(int(40 * speed))],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    procs, records = [], {}
    try:
        address = "127.0.0.1:" + server.stdout.readline().strip().rsplit(":", 1)[1]

        def run(name, strength, s):
            p = subprocess.Popen([os.path.join(build, "quarrow-bot"), "--server", address, "--name", name,
                                  "--strength", str(strength), "--rounds", str(rounds), "--speed", str(speed),
                                  "--seed", str(s), "--data-dir", os.path.join(work, name), "--quiet"],
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            procs.append(p)
            records[name] = [json.loads(line) for line in p.stdout]
            p.wait()

        threads = [threading.Thread(target=run, args=("A%d" % a, a, seed)),
                   threading.Thread(target=run, args=("B%d" % b, b, seed + 1))]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        return records["A%d" % a], records["B%d" % b]
    finally:
        for p in procs:
            if p.poll() is None:
                p.kill()
        server.terminate()
        server.wait()
        shutil.rmtree(work, ignore_errors=True)


class Tally:
    def __init__(self):
        self.frames = self.pieces = self.misdrops = self.late = 0

    def add(self, r):
        self.frames += r["frames"]
        self.pieces += r["pieces"]
        self.misdrops += r["misdrops"]
        self.late += r["lateReactions"]

    def pace(self):
        return self.pieces / (self.frames / 60) if self.frames else 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--rounds", type=int, default=30)
    ap.add_argument("--speed", type=float, default=20)
    ap.add_argument("--pairs", choices=("all", "adjacent"), default="all")
    ap.add_argument("--out", default="docs/bots.md")
    ap.add_argument("--seed", type=int, default=1000)
    a = ap.parse_args()
    strengths = range(1, 6)
    pairs = [(x, x + 1) for x in range(1, 5)] if a.pairs == "adjacent" else list(itertools.combinations(strengths, 2))
    wins, tallies, lengths, faults = {}, {s: Tally() for s in strengths}, {}, []
    began = time.monotonic()
    for k, (x, y) in enumerate(pairs):
        t0 = time.monotonic()
        rx, ry = play_pair(a.build, x, y, a.rounds, a.speed, a.seed + 10 * k)
        if len(rx) != a.rounds or len(ry) != a.rounds:
            faults.append("%d against %d: %d and %d rounds of %d" % (x, y, len(rx), len(ry), a.rounds))
        n = min(len(rx), len(ry))
        wx = sum(r["won"] for r in rx[:n])
        wy = sum(r["won"] for r in ry[:n])
        wins[(x, y)], wins[(y, x)] = (wx, n), (wy, n)
        for r in rx[:n]:
            tallies[x].add(r)
        for r in ry[:n]:
            tallies[y].add(r)
        lengths[(x, y)] = sorted(r["frames"] / 60 for r in rx[:n])
        print("%d against %d: %d-%d in %d rounds (%.0f s)" % (x, y, wx, wy, n, time.monotonic() - t0), flush=True)
    elapsed = time.monotonic() - began

    def median(v):
        return v[len(v) // 2] if v else 0

    out = ["# The battle bot's strengths, measured",
           "",
           "Written by `python3 tests/tools/bot_strengths.py build/release --rounds %d --speed %g --pairs %s`: "
           "for each pair, two `quarrow-bot` processes play %d rounds through a real `quarrow-server` on "
           "loopback, game time running %g times faster than real time (%.0f minutes in all). Each side counts "
           "its own rounds; a cell is the row strength's wins against the column strength." % (
               a.rounds, a.speed, a.pairs, a.rounds, a.speed, elapsed / 60),
           "",
           "| strength | " + " | ".join("vs %d" % s for s in strengths) + " |",
           "|---|" + "---|" * len(strengths)]
    for s in strengths:
        cells = []
        for o in strengths:
            if (s, o) in wins:
                w, n = wins[(s, o)]
                cells.append("%d of %d (%d%%)" % (w, n, round(100 * w / n)) if n else "-")
            else:
                cells.append("")
        out.append("| %d | %s |" % (s, " | ".join(cells)))
    out += ["",
            "Each strength's play over all its rounds: pace in pieces a second of game time while a round is "
            "in play (the lock's own 0.4 s and the rows' clearing included), and its mistakes a piece.",
            "",
            "| strength | pace (pieces/s) | misdrops a piece | late reactions a piece | pieces |",
            "|---|---|---|---|---|"]
    for s in strengths:
        t = tallies[s]
        out.append("| %d | %.2f | %.3f | %.3f | %d |" % (
            s, t.pace(), t.misdrops / t.pieces if t.pieces else 0, t.late / t.pieces if t.pieces else 0, t.pieces))
    out += ["", "Round lengths (game seconds): median and longest, by pair.", "",
            "| pair | median | longest |", "|---|---|---|"]
    for (x, y), v in lengths.items():
        out.append("| %d against %d | %.0f | %.0f |" % (x, y, median(v), v[-1] if v else 0))
    if faults:
        out += ["", "Not played in full: " + "; ".join(faults) + "."]
    os.makedirs(os.path.dirname(os.path.abspath(a.out)), exist_ok=True)
    with open(a.out, "w") as f:
        f.write("\n".join(out) + "\n")
    print("\n".join(out))
    return 1 if faults else 0


if __name__ == "__main__":
    raise SystemExit(main())
