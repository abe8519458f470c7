"""PostgreSQL and redis-server for a scenario, each on a free loopback port with its data in a fresh
folder, and quarrow-server nodes sharing them. PostgreSQL will not run as root: run as root, it is
started as the unprivileged user `postgres` (or `nobody`)."""
import os
import pwd
import shutil
import socket
import subprocess
import tempfile
import time


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def answers(port):
    with socket.socket() as s:
        return s.connect_ex(("127.0.0.1", port)) == 0


def wait_for(port, what, seconds=60):
    end = time.monotonic() + seconds
    while not answers(port):
        if time.monotonic() > end:
            raise RuntimeError(what + " did not start")
        time.sleep(0.05)


def pg_tool(name):
    for d in ("/usr/lib/postgresql/15/bin", "/usr/lib/postgresql/16/bin", "/usr/local/bin"):
        if os.path.exists(os.path.join(d, name)):
            return os.path.join(d, name)
    return name


class Engines:
    """One PostgreSQL and one Redis; stop() ends both by their pids."""

    def __init__(self):
        self.procs = []
        # A folder of its own: the unprivileged user must reach it.
        work = self.work = tempfile.mkdtemp(prefix="quarrow-engines-")
        pg = os.path.join(work, "pg")
        os.makedirs(pg)
        user = None
        if os.getuid() == 0:
            for name in ("postgres", "nobody"):
                try:
                    user = pwd.getpwnam(name)
                    break
                except KeyError:
                    pass
            os.chown(work, user.pw_uid, user.pw_gid)
            os.chown(pg, user.pw_uid, user.pw_gid)

        def as_user():
            if user:
                os.setgroups([])
                os.setgid(user.pw_gid)
                os.setuid(user.pw_uid)

        log = open(os.path.join(work, "engines.log"), "a")
        subprocess.run([pg_tool("initdb"), "-D", pg, "-U", "quarrow", "--auth=trust", "-E", "UTF8", "--no-sync"],
                       preexec_fn=as_user, stdout=log, stderr=log, check=True)
        pg_port, redis_port = free_port(), free_port()
        self.procs.append(subprocess.Popen(
            [pg_tool("postgres"), "-D", pg, "-p", str(pg_port), "-k", work, "-c", "listen_addresses=127.0.0.1",
             "-c", "fsync=off"], preexec_fn=as_user, stdout=log, stderr=log))
        self.procs.append(subprocess.Popen(
            [shutil.which("redis-server") or "redis-server", "--port", str(redis_port), "--bind", "127.0.0.1",
             "--save", "", "--appendonly", "no", "--dir", work], stdout=log, stderr=log))
        wait_for(pg_port, "PostgreSQL")
        wait_for(redis_port, "redis-server")
        self.postgres = "postgresql://quarrow@127.0.0.1:%d/postgres" % pg_port
        self.redis = "127.0.0.1:%d" % redis_port

    def stop(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                p.wait()
        shutil.rmtree(self.work, ignore_errors=True)
