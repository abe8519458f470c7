#!/usr/bin/env python3
"""Two battle bots play each other through a real quarrow-server on a free loopback port, and every
report is checked: after each "PARK$" a side sent, the other side's mirror must equal the well it
reported (divergence 0), and both sides must agree on every round's result and on their counts.

  battle_soak.py BUILD_DIR ROUNDS [SPEED] [STRENGTHS]

BUILD_DIR is a build folder (quarrow-bot at its top, quarrow-server in server/). SPEED is game seconds
a second (default 20); STRENGTHS the two bots' strengths, such as 2,1 (default)."""
import json
import os
import subprocess
import sys
import tempfile
import threading


def main():
    build, rounds = sys.argv[1], int(sys.argv[2])
    speed = sys.argv[3] if len(sys.argv) > 3 else "20"
    strengths = (sys.argv[4] if len(sys.argv) > 4 else "2,1").split(",")
    server_bin = os.path.join(build, "server", "quarrow-server")
    bot_bin = os.path.join(build, "quarrow-bot")
    work = tempfile.mkdtemp(prefix="quarrow-soak-")
    server = subprocess.Popen([server_bin, "--listen", "127.0.0.1:0", "--data-dir", work, "--bot-wait", "0",
                               # the bots play faster than people: their messages come faster too
                               "--frame-rate", str(int(60 * float(speed))), "--room-rate", str(int(40 * float(speed)))],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    bots = []
    try:
        line = server.stdout.readline()
        port = line.strip().rsplit(":", 1)[1]
        address = "127.0.0.1:" + port
        records = {}

        def run(name, strength, seed):
            p = subprocess.Popen([bot_bin, "--server", address, "--name", name, "--strength", str(strength),
                                  "--rounds", str(rounds), "--speed", speed, "--seed", str(seed),
                                  "--check-mirror", "--data-dir", os.path.join(work, name)],
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            bots.append(p)
            records[name] = [json.loads(l) for l in p.stdout]
            p.wait()

        threads = [threading.Thread(target=run, args=("Ada", strengths[0], 11)),
                   threading.Thread(target=run, args=("Bea", strengths[1], 23))]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        a, b = records["Ada"], records["Bea"]
        faults = []
        if len(a) != rounds or len(b) != rounds:
            faults.append("rounds played: %d and %d of %d" % (len(a), len(b), rounds))
        reports = 0
        double = 0
        for i, (ra, rb) in enumerate(zip(a, b)):
            for x, y, who in ((ra, rb, "Ada"), (rb, ra, "Bea")):
                reports += len(x["sent"])
                if x["sent"] != y["mirror"]:
                    k = next((k for k in range(min(len(x["sent"]), len(y["mirror"])))
                              if x["sent"][k] != y["mirror"][k]), min(len(x["sent"]), len(y["mirror"])))
                    faults.append("round %d: the mirror of %s's well diverges at report %d (%d sent, %d mirrored)"
                                  % (i, who, k, len(x["sent"]), len(y["mirror"])))
            if ra["won"] and rb["won"]:
                faults.append("round %d: both sides counted a win" % i)
            double += not ra["won"] and not rb["won"]
        for r, who in ((a, "Ada"), (b, "Bea")):
            if r and r[-1]["pointCount"] != 3 * r[-1]["winCount"] + r[-1]["loseCount"]:
                faults.append(who + ": points do not follow the wins and losses")
            if r and r[-1]["winCount"] != sum(x["won"] for x in r):
                faults.append(who + ": wins do not match its rounds")
        if a and b and (a[-1]["winCount"] + b[-1]["winCount"] + double != len(a)):
            faults.append("wins on both sides do not add up to the rounds")
        print("%d rounds, %d reports checked, divergence %d, Ada %s, Bea %s, both lost %d" % (
            len(a), reports, len([f for f in faults if "diverges" in f]),
            "%d-%d" % (a[-1]["winCount"], a[-1]["loseCount"]) if a else "-",
            "%d-%d" % (b[-1]["winCount"], b[-1]["loseCount"]) if b else "-", double))
        for f in faults[:20]:
            print("FAIL " + f)
        if faults:
            for who, r in (("Ada", a), ("Bea", b)):
                print(who, [(x["won"], x["winCount"], x["loseCount"], len(x["sent"]), len(x["mirror"])) for x in r])
        return 1 if faults else 0
    finally:
        for p in bots:
            if p.poll() is None:
                p.kill()
        server.terminate()
        server.wait()


if __name__ == "__main__":
    sys.exit(main())
