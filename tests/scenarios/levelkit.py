"""Shared by the level scenario scripts: drives the harness through pipes, writes level texts as
files for `resource`, and counts what failed."""
import json
import os
import subprocess
import sys
import tempfile

QUARROW = sys.argv[1] if len(sys.argv) > 1 else "build/release/quarrow"
SCENES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenes")
TMP = tempfile.mkdtemp(prefix="quarrow-level-")
fails = 0
_texts = 0

# A status line that starts nothing on its own: no speed-up, no rising rows, no added cells.
CALM = {"startSpeed": 0, "increaseSpeed": 0, "lineUp": 0, "makeBlock": 0}


def level_text(status=None, mission=("2_10", "0_0"), rows=None, end="\n", raw=None):
    """A level text: the status and goal lines, then 19 row lines top first. rows maps a row number
    (0 the bottom) to its eleven codes. Returns the path of a file holding it."""
    global _texts
    if raw is None:
        lines = [json.dumps(status if status is not None else CALM),
                 json.dumps({"mission1": mission[0], "mission2": mission[1]})]
        rows = rows or {}
        for r in range(18, -1, -1):
            lines.append("".join("%d," % v for v in rows.get(r, [0] * 11)))
        raw = end.join(lines) + end
    _texts += 1
    path = os.path.join(TMP, "level%d.txt" % _texts)
    with open(path, "w", newline="") as f:
        f.write(raw)
    return path


def full(code, holes=(), hole_code=0):
    return [hole_code if c in holes else code for c in range(11)]


class Harness:
    def __init__(self, *args, seed=1):
        env = dict(os.environ, QUARROW_TEST_SCENES=SCENES)
        self.p = subprocess.Popen([QUARROW, "--headless", "--seed", str(seed), *args], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1,
                                  env=env)

    def do(self, *lines):
        for line in lines:
            self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def ask(self, line):
        self.do(line)
        out = self.p.stdout.readline()
        if not out:
            raise RuntimeError("the harness ended before answering " + line)
        v = json.loads(out)
        if isinstance(v, dict) and set(v) == {"error"}:
            raise RuntimeError(line + ": " + v["error"])
        return v

    def get(self, path):
        return self.ask("get " + path)

    def events(self):
        return self.ask("events")

    def logs(self):
        return [e["log"] for e in self.events() if "log" in e]

    def level(self, text, num=1, before=()):
        """Starts level `num` of the level scene with the text of file `text`."""
        self.do("resource map/LEVEL/%d %s" % (num, text), *before, "var selectLevel %d" % num, "scene Level2")

    def board(self):
        return self.ask("board LevelManager")

    def until(self, cond, value, most):
        return self.ask("until %s %s %d" % (cond, json.dumps(value), most))["frames"]

    def drop(self, kind=4, rot=0):
        """Lets the falling piece drop straight down and lock; returns when it has locked."""
        self.do("key down Down")
        self.until("LevelManager.isPark", True, 1200)
        self.do("key up Down")

    def close(self):
        try:
            self.p.stdin.close()
        except BrokenPipeError:
            pass
        self.p.wait(timeout=30)


def check(name, got, want):
    global fails
    if got != want:
        fails += 1
        print("FAIL %s\n  want %r\n  got  %r" % (name, want, got))


def near(name, got, want, tol=1e-4):
    global fails
    if abs(got - want) > tol:
        fails += 1
        print("FAIL %s: want %s, got %s" % (name, want, got))


def finish():
    if fails:
        print("%d failed" % fails)
        sys.exit(1)
    print("all passed")
