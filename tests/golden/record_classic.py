#!/usr/bin/env python3
"""Records tests/golden/classic.script: a player bot drives `quarrow --headless` through a classic game
(clears, a level-up, a paid continue, a final game over, a replay and the way home) and writes down only
what it pressed and how many frames it waited, so the script replays the same game on its own.

    python3 tests/golden/record_classic.py build/release/quarrow > tests/golden/classic.script
    build/release/quarrow --headless --seed 7 --script tests/golden/classic.script > tests/golden/classic.expected
"""
import json
import subprocess
import sys

SHAPES = {1: [[0, 1, 0], [1, 1, 1]], 2: [[1, 1, 0], [0, 1, 1]], 3: [[0, 1, 1], [1, 1, 0]], 4: [[1, 1], [1, 1]],
          5: [[0, 1], [0, 1], [1, 1]], 6: [[1, 0], [1, 0], [1, 1]], 7: [[1, 1, 1, 1]]}
W, H = 11, 19


def turn(g):  # a quarter turn as the game makes it
    r, c = len(g), len(g[0])
    out = [[0] * r for _ in range(c)]
    for i in range(r):
        for j in range(c):
            out[c - 1 - j][i] = g[i][j]
    return out


def shape(kind, rot):
    g = SHAPES[kind]
    for _ in range(rot):
        g = turn(g)
    return g


def cells(g, row, col):  # board cells of shape g with its origin on [row, col]
    dx = 1 if len(g[0]) > 2 else 0
    dy = 1 if len(g) >= 3 else 0
    return [(row + i - dy, col + j - dx) for i in range(len(g)) for j in range(len(g[0])) if g[i][j]]


def fits(grid, cs):
    return all(0 <= c < W and r >= 0 and (r >= H or grid[r][c] == 0) for r, c in cs)


def evaluate(grid, cs):
    g = [row[:] for row in grid]
    for r, c in cs:
        if r >= H:
            return None
        g[r][c] = 1
    full = [r for r in range(H) if all(g[r])]
    g = [row for r, row in enumerate(g) if r not in full] + [[0] * W for _ in full]
    heights = [max([r + 1 for r in range(H) if g[r][c]] or [0]) for c in range(W)]
    holes = sum(1 for c in range(W) for r in range(heights[c]) if not g[r][c])
    bump = sum(abs(heights[c] - heights[c + 1]) for c in range(W - 1))
    return 0.76 * len(full) - 0.51 * sum(heights) - 0.36 * holes - 0.18 * bump


class Harness:
    def __init__(self, binary):
        self.p = subprocess.Popen([binary, "--headless", "--seed", "7"], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.script = []

    def ask(self, line):  # a query: not recorded
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        answer = json.loads(self.p.stdout.readline())
        if isinstance(answer, dict) and "error" in answer:
            sys.exit("harness: " + answer["error"] + " (" + line + ")")
        return answer

    def do(self, line):  # an input (or a check that stays in the script): recorded
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        self.script.append(line)
        if line.split()[0] in ("get", "events", "board", "vars", "prefs"):
            self.p.stdout.readline()

    def run_until(self, cond, limit):  # frames one at a time until cond(); recorded as `frames N`
        n = 0
        while not cond() and n < limit:
            self.p.stdin.write("frames 1\n")
            n += 1
        if n:
            self.script.append("frames %d" % n)
        return n

    def get(self, what):
        return self.ask("get " + what)


def place_piece(h, greedy):
    kind, rot = h.get("moveBlock.blockNum"), h.get("moveBlock.rotNum")
    grid = h.get("GameManager.grid")
    best = None
    for turns in range(4):
        g = shape(kind, (rot + turns) % 4)
        for col in range(W):
            row = 17
            if not fits(grid, cells(g, row, col)):
                continue
            while fits(grid, cells(g, row - 1, col)):
                row -= 1
            value = evaluate(grid, cells(g, row, col)) if greedy else -abs(col - 5) - turns
            if value is not None and (best is None or value > best[0]):
                best = (value, turns, col)
    turns, col = (best[1], best[2]) if best else (0, 5)
    for _ in range(turns):
        h.do("key tap Space")
        h.do("frames 2")
    x = h.get("moveBlock.pos")[0]
    step = 0
    while step < 12:
        now = round((x + 315) / 42)
        if now == col:
            break
        h.do("key tap " + ("Right" if col > now else "Left"))
        h.do("frames 2")
        nx = h.get("moveBlock.pos")[0]
        if nx == x:
            break
        x = nx
        step += 1
    h.do("key down Down")
    h.run_until(lambda: h.get("GameManager.isPark") or h.get("GameManager.gameEnd"), 600)
    h.do("key up Down")
    h.run_until(lambda: not h.get("GameManager.isPark"), 200)
    h.do("events")


def main():
    h = Harness(sys.argv[1])
    h.do("scene Main2")
    h.do("pref loadGame 1")
    h.do("signin ok")
    h.do("frames 1")
    h.do("var starCount 40")
    h.do("events")
    pieces, continued = 0, False
    while True:
        if h.get("GameManager.gameEnd"):
            h.do("get GameManager.score")
            h.do("get GameManager.lines")
            h.do("board GameManager")
            if not continued:
                continued = True
                h.do('click "UI Root/continuePanel/continueBtn"')
                h.run_until(lambda: not h.get("GameManager.gameEnd"), 200)
                h.do("events")
                pieces = 0
                continue
            h.do('click "UI Root/continuePanel/closeBtn"')
            h.do("frames 1")
            break
        # Plays well for a while, clearing rows, then stacks the middle to end the game.
        place_piece(h, greedy=pieces < (60 if not continued else 8))
        pieces += 1
    h.do("events")
    h.do("get resultTxt.label")
    h.do("get curScore.label")
    h.do("get bestScore.label")
    h.do("vars")
    h.do("prefs")
    h.do('click "UI Root/pausePanel/replayBtn"')
    h.do("frames 18")
    h.do("board GameManager")
    h.do('click "UI Root/pauseBtn"')
    h.do("frames 18")
    h.do('click "UI Root/pausePanel/homeBtn"')
    h.do("frames 18")
    h.do("events")
    h.do("quit")
    h.p.stdin.close()
    h.p.wait()
    print("# A classic game recorded by tests/golden/record_classic.py; run with --seed 7.")
    print("\n".join(h.script))


if __name__ == "__main__":
    main()
