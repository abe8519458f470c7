"""Headless battle games against a real quarrow-server on a free loopback port."""
import os
import subprocess
import tempfile
import time

from enginekit import Engines
from levelkit import QUARROW, Harness

B = "BattleManager"


class Match:
    """A quarrow-server of its own (its data in a new folder) and the games that join it. With several
    nodes, they share one PostgreSQL and one Redis of their own, and the games take turns between them."""

    def __init__(self, prefix, nodes=1):
        self.work = tempfile.mkdtemp(prefix=prefix)
        self.engines = Engines() if nodes > 1 else None
        shared = ["--postgres", self.engines.postgres, "--redis", self.engines.redis] if self.engines else []
        self.servers, self.addresses = [], []
        for n in range(nodes):
            self.servers.append(subprocess.Popen(
                [os.path.join(os.path.dirname(QUARROW), "server", "quarrow-server"), "--listen", "127.0.0.1:0",
                 "--data-dir", os.path.join(self.work, "server%d" % n)] + shared,
                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True))
            self.addresses.append(self.servers[-1].stdout.readline().strip().rsplit(" ", 1)[-1])
        self.address = self.addresses[0]
        self.games = []

    def game(self, name, seed, *extra):
        """A player who has played before (no saved-game chooser at the first sign-in), on the battle
        scene, signed in, its wells kept at every report."""
        address = self.addresses[seed % len(self.addresses)]
        h = Harness(*extra, "--services", address, "--data-dir", os.path.join(self.work, name), seed=seed)
        h.do("pref loadGame 1", "scene Multi", "signin ok " + name, "set %s.keepWells true" % B)
        self.games.append(h)
        return h

    def end(self):
        for g in self.games:
            if g.p.poll() is None:
                g.p.kill()
                g.p.wait()
        for server in self.servers:
            server.terminate()
            server.wait()
        if self.engines:
            self.engines.stop()


def together(games, cond, seconds, step=6):
    """Runs the games side by side at about real speed (the network is real) until cond() holds."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for g in games:
            g.do("frames %d" % step)
        if cond():
            return True
        time.sleep(step / 60 / 4)
    return False


def field(g, name):
    return g.get(B + "." + name)
