#!/usr/bin/env python3
"""Runs every benchmark in bench/ and the desktop comparison (measure_desktop.sh) in interleaved
rounds on at most three pinned cores, and writes the README's Performance tables from what they
printed: each figure is the median of the rounds, beside the commit, the machine and the load it ran
under. Nothing in the tables is typed by hand.

    bench/performance.py [--build build/release] [--rounds 3] [--cpus 12,13,14] [--write-readme]

Without --write-readme the tables go to standard output only. The raw output of every run is kept
in the folder named by --keep (default: a temporary one, removed)."""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BEGIN = "<!-- performance tables: written by bench/performance.py -->"
END = "<!-- end of the performance tables -->"


def idle_cpus(n):
    """The n CPUs that were least busy over half a second (the machine is shared)."""
    def sample():
        out = {}
        for line in open("/proc/stat"):
            m = re.match(r"cpu(\d+) (.*)", line)
            if m:
                v = [int(x) for x in m.group(2).split()]
                out[int(m.group(1))] = (v[3] + v[4], sum(v))
        return out
    a = sample()
    time.sleep(0.5)
    b = sample()
    busy = {c: 1 - (b[c][0] - a[c][0]) / max(1, b[c][1] - a[c][1]) for c in a}
    allowed = os.sched_getaffinity(0)
    return sorted(sorted((c for c in busy if c in allowed), key=lambda c: busy[c])[:n])


def run(cmd, cpus, env=None, log=None):
    full = ["taskset", "-c", ",".join(map(str, cpus))] + cmd
    e = dict(os.environ, **(env or {}))
    p = subprocess.run(full, cwd=ROOT, env=e, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if log:
        with open(log, "a") as f:
            f.write("$ " + " ".join(full) + "\n" + p.stdout + "\n")
    return p


# name -> field -> [value of each round]
results = {}


def note(name, field, value):
    results.setdefault(name, {}).setdefault(field, []).append(value)


def bench(build, exe, cpus, keep, extra=()):
    out = os.path.join(keep, exe + ".json")
    p = run([os.path.join(build, "bench", exe), "--benchmark_out=" + out, "--benchmark_out_format=json",
             *extra], cpus, log=os.path.join(keep, "bench.log"))
    if p.returncode != 0 or not os.path.exists(out):
        print(f"performance: {exe} failed (see {keep}/bench.log)", file=sys.stderr)
        return
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    for b in json.load(open(out))["benchmarks"]:
        if b.get("run_type") == "aggregate" or b.get("error_occurred"):
            continue
        name = b["name"].replace("/iterations:1", "").replace("/manual_time", "").replace("/real_time", "")
        name = re.sub(r"/min_time:[0-9.]+", "", name)
        note(name, "ms", b["real_time"] * scale[b["time_unit"]])
        for k, v in b.items():
            if isinstance(v, (int, float)) and k not in ("real_time", "cpu_time", "iterations", "repetitions",
                                                        "repetition_index", "threads", "family_index",
                                                        "per_family_instance_index"):
                note(name, k, v)


DESKTOP_COLUMNS = ["cold_ms", "warm_ms", "opening_pct", "playing_pct", "paused_pct", "peak_MB", "pause_adds_MB"]


def desktop(build, cpus, keep, runs, secs):
    p = run(["bench/measure_desktop.sh", os.path.join(build, "quarrow")], cpus,
            env={"RUNS": str(runs), "SECONDS_EACH": str(secs)}, log=os.path.join(keep, "desktop.log"))
    for line in p.stdout.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 8 or not re.match(r"(quarrow|ltris|quadrapassel)", cells[0]):
            continue
        if cells[1] == "not installed":
            note("desktop " + cells[0], "missing", 1)
            continue
        for col, cell in zip(DESKTOP_COLUMNS, cells[1:]):
            m = re.match(r"[0-9.]+", cell)
            if m:
                note("desktop " + cells[0], col, float(m.group(0)))


def med(name, field):
    v = results.get(name, {}).get(field)
    return statistics.median(v) if v else None


def spread(name, field):
    v = results.get(name, {}).get(field)
    return (min(v), max(v)) if v else (None, None)


def num(x, digits=None):
    """A figure as the README writes it: three significant digits, thousands separated."""
    if x is None:
        return "not measured"
    if digits is None:
        digits = 0 if abs(x) >= 100 else (1 if abs(x) >= 10 else (2 if abs(x) >= 1 else 3))
    if abs(x) >= 1000:
        x = float(f"{x:.3g}")
    return f"{x:,.{digits}f}"


def rate(name, field="frames/s", unit="frames/s"):
    return f"{num(med(name, field))} {unit}"


def ms(name):
    return f"{num(med(name, 'ms'))} ms"


def us(name):
    v = med(name, "ms")
    return f"{num(v * 1e3 if v is not None else None)} µs"


def per_s(name):
    return num(med(name, "items_per_second"))


def latency(x):
    """Microseconds, as milliseconds from one on."""
    if x is None:
        return "not measured"
    return f"{num(x / 1e3)} ms" if x >= 1000 else f"{num(x)} µs"


def rooms_line(rooms):
    q, r = f"BM_RoomRelay/{rooms}", f"BM_RedisRelay/{rooms}"
    def side(n):
        lo, hi = spread(n, "p99_us")
        return (f"p50 {latency(med(n, 'p50_us'))}, p99 {latency(med(n, 'p99_us'))} (rounds: {latency(lo)} to "
                f"{latency(hi)}), "
                f"{num(med(n, 'server_core_share'), 2)} of a core, {num(med(n, 'rooms_per_core'))} rooms a core, "
                f"{num(100 * med(n, 'relayed_share') if med(n, 'relayed_share') is not None else None, 1)} % relayed")
    return f"{rooms:,} rooms: quarrow-server {side(q)}; Redis {side(r)}"


def polling_line(rooms):
    q, r = f"BM_RoomRelayPollingPlayers/{rooms}", f"BM_RedisRelayPollingPlayers/{rooms}"
    return (f"{rooms:,} rooms with players that poll: quarrow-server {num(med(q, 'rooms_per_core'))} rooms a core "
            f"(p99 {latency(med(q, 'p99_us'))}), Redis {num(med(r, 'rooms_per_core'))} (p99 {latency(med(r, 'p99_us'))})")


# The rows of the benchmark table: the program, what it runs, and its result from the medians.
ROWS = [
    ("engine_bench", "a headless scene of 500 objects, each updating and running a routine",
     lambda: rate("BM_HeadlessFrame")),
    ("classic_bench", "a headless classic game on Main2 fed with steady moves, turns and soft drops",
     lambda: f"{rate('BM_ClassicGame')}, {rate('BM_ClassicGame', 'pieces/s', 'pieces locked/s')}"),
    ("arcade_bench", "a headless arcade run on Arcade2 with the packaged stages, fed with steady moves, turns and "
     "soft drops; and played by the AI player through the keys (its own thinking included)",
     lambda: f"{rate('BM_ArcadeGame')}, {rate('BM_ArcadeGame', 'pieces/s', 'pieces locked/s')}; with the AI "
     f"player {rate('BM_ArcadeBotRun')}"),
    ("render_bench", "one frame of a classic game in progress drawn offscreen at 540 × 960 (whole; with the atlas; "
     "a moved piece, only the change redrawn, at 540 × 960 and 1080 × 1920); a first frame with nothing drawn before",
     lambda: f"{ms('BM_ClassicFrame')} whole, {ms('BM_ClassicFrameWithAtlas')} with the atlas; a moved piece "
     f"{us('BM_ClassicFramePieceMoved/540/960')} (1080 × 1920: {us('BM_ClassicFramePieceMoved/1080/1920')}); "
     f"first frame cold {ms('BM_FirstFrameCold')}"),
    ("level_bench", "loading all level texts with the game's loader (from the files; the parse alone)",
     lambda: f"{ms('BM_LoadWholePack')}; {ms('BM_ParseWholePack')}"),
    ("level_bench", "the stage select scene's start with its 1,400 buttons (headless; with its first frame drawn "
     "at 540 × 960); one frame stepped and drawn while the grid scrolls",
     lambda: f"{ms('BM_StageSelectStart')}; {ms('BM_StageSelectStartDrawn')}; scrolling {ms('BM_StageSelectScrollFrame')}"),
    ("level_bench", "a headless level game played by the AI player through the keys, level after level (looking "
     "at the falling piece only; at the next piece too)",
     lambda: f"{rate('BM_LevelGame/1')}, {rate('BM_LevelGame/1', 'pieces/s', 'pieces/s')}; "
     f"{rate('BM_LevelGame/2')}, {rate('BM_LevelGame/2', 'pieces/s', 'pieces/s')}"),
    ("bot_bench", "the AI player choosing one lock on a ragged well (falling piece only; with the next piece)",
     lambda: f"{us('BM_Plan/1')}; {us('BM_Plan/2')}"),
    ("match_queue_bench", "the quick-match queue with 100,000 players waiting: one QuickMatch; a leave and a join; "
     "the sweep (with no bots; with 1,000 bots waiting)",
     lambda: f"{us('BM_QuickMatchWith100kWaiting')}; {us('BM_LeaveAndJoinWith100kWaiting')}; "
     f"{us('BM_SweepWith100kWaiting/0')}; {us('BM_SweepWith100kWaiting/1000')}"),
    ("server_bench", "quarrow-server's one thread on loopback, 8 connections with 64 requests each in flight: "
     "sign-ins, score posts (each a committed write), rank queries a second; one rank query on a board of "
     "1,000,000 scores, waited for (1 row; 100 rows around the player)",
     lambda: f"{per_s('BM_SignIns')} sign-ins/s, {per_s('BM_ScorePosts')} score posts/s, {per_s('BM_RankQueries')} "
     f"rank queries/s; {ms('BM_RankQueryOnAMillion/1')}; {ms('BM_RankQueryOnAMillion/100')}"),
    ("room_bench", "battle rooms relayed on loopback by quarrow-server in its own process, and by Redis pub/sub "
     "(7, one connection a player, replies off) on the same load in the same run: two players a room, each "
     "sending a 40-byte lock report ten times a second and a beat once a second; the relay pinned to one core, "
     "the players on the others. Rooms a core = rooms / the relay process's own CPU share (user and system)",
     lambda: "; ".join([rooms_line(1000), rooms_line(2000), polling_line(2000)])),
    ("prefs_bench", "a change of a preference in a store holding a whole level record, and the durable write "
     "behind it (flushed to disk, renamed) on the store's own thread",
     lambda: f"{us('BM_PrefChangeOnTheFrame')} on the frame; the write {ms('BM_PrefDurableWrite')}"),
]

DESKTOP_ROWS = ["quarrow 540 × 960", "quarrow 1080 × 1920", "ltris", "quadrapassel"]


def desktop_table():
    lines = ["| game | first frame, cold | first frame, warm | opening screen | playing | paused | peak memory "
             "| pause panel adds |", "|---|---|---|---|---|---|---|---|"]
    for g in DESKTOP_ROWS:
        n = "desktop " + g
        if n not in results or "missing" in results[n]:
            lines.append(f"| {g} | not installed | | | | | | |")
            continue
        f = lambda c, d: num(med(n, c), d)  # noqa: E731
        lines.append(f"| {g} | {f('cold_ms', 0)} ms | {f('warm_ms', 0)} ms | {f('opening_pct', 3)} % | "
                     f"{f('playing_pct', 2)} % | {f('paused_pct', 3)} % | {f('peak_MB', 0)} MB | "
                     f"{f('pause_adds_MB', 1)} MB |")
    # Against ltris, the lightest of the two: its peak memory and its first frames.
    lt = "desktop ltris"
    if med(lt, "peak_MB"):
        parts = []
        for g in DESKTOP_ROWS[:2]:
            n = "desktop " + g
            if med(n, "peak_MB") is None:
                continue
            parts.append(f"{g}: peak memory {med(n, 'peak_MB') / med(lt, 'peak_MB'):.2f}× ltris's, first frame "
                         f"{med(n, 'cold_ms') / med(lt, 'cold_ms'):.2f}× cold and "
                         f"{med(n, 'warm_ms') / med(lt, 'warm_ms'):.2f}× warm")
        lines += ["", "Quarrow against ltris: " + "; ".join(parts) + "."]
    return "\n".join(lines)


def machine_line(cpus, load_before, load_after):
    model = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "?")
    mem = next(int(l.split()[1]) for l in open("/proc/meminfo") if l.startswith("MemTotal")) / 2**20
    distro = next((l.split("=", 1)[1].strip().strip('"') for l in open("/etc/os-release")
                   if l.startswith("PRETTY_NAME")), "?")
    return (f"{distro}, {os.uname().release}, {model}, {os.cpu_count()} cores, {mem:.0f} GB; run on CPUs "
            f"{','.join(map(str, cpus))}; load average {load_before:.1f} at the start and {load_after:.1f} at "
            "the end (the machine was shared with other work)")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build/release")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--cpus", help="three CPUs to pin to (default: the three least busy)")
    ap.add_argument("--desktop-runs", type=int, default=5)
    ap.add_argument("--desktop-seconds", type=int, default=10)
    ap.add_argument("--only", help="comma-separated benchmark programs (and 'desktop') to run")
    ap.add_argument("--keep", help="folder for the raw output")
    ap.add_argument("--write-readme", action="store_true")
    a = ap.parse_args()
    build = os.path.join(ROOT, a.build)
    cpus = [int(c) for c in a.cpus.split(",")] if a.cpus else idle_cpus(3)
    if len(cpus) > 3:
        sys.exit("performance: at most three CPUs")
    keep = a.keep or tempfile.mkdtemp(prefix="quarrow-performance-")
    os.makedirs(keep, exist_ok=True)
    programs = list(dict.fromkeys(r[0] for r in ROWS)) + ["desktop"]
    if a.only:
        programs = [p for p in programs if p in a.only.split(",")]
    commit = subprocess.run(["git", "rev-parse", "--short", "HEAD"], cwd=ROOT, stdout=subprocess.PIPE,
                            text=True).stdout.strip()
    dirty = subprocess.run(["git", "status", "--porcelain", "--untracked-files=no"], cwd=ROOT,
                           stdout=subprocess.PIPE, text=True).stdout.strip()
    load_before = os.getloadavg()[0]
    # Rounds interleaved: every program once a round, so that a busy minute of the machine touches
    # one round of each rather than all rounds of one.
    for r in range(a.rounds):
        for p in programs:
            print(f"performance: round {r + 1} of {a.rounds}: {p}", file=sys.stderr)
            if p == "desktop":
                desktop(build, cpus, keep, a.desktop_runs, a.desktop_seconds)
            else:
                bench(build, p, cpus, keep)
    load_after = os.getloadavg()[0]
    bench_table = ["| benchmark | what it runs | result |", "|---|---|---|"]
    for exe, what, result in ROWS:
        if exe in programs:
            bench_table.append(f"| `{exe}` | {what} | {result()} |")
    block = "\n".join([
        BEGIN,
        f"Written by `bench/performance.py --write-readme` (median of {a.rounds} interleaved rounds; the desktop "
        f"comparison: one cold start and the median of {a.desktop_runs} warm ones a round, CPU over "
        f"{a.desktop_seconds} s each) on commit {commit}{' with local changes' if dirty else ''}:",
        "",
        "```",
        machine_line(cpus, load_before, load_after),
        "```",
        "",
        "\n".join(bench_table),
        "",
        desktop_table() if "desktop" in programs else "",
        END,
    ])
    print(block)
    if a.write_readme:
        path = os.path.join(ROOT, "README.md")
        text = open(path).read()
        if BEGIN in text and END in text:
            text = text[:text.index(BEGIN)] + block + text[text.index(END) + len(END):]
        else:
            sys.exit("performance: README.md has no place for the tables (its markers)")
        open(path, "w").write(text)
    if not a.keep:
        shutil.rmtree(keep)


if __name__ == "__main__":
    main()
