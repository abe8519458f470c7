#!/usr/bin/env bash
# A games server that goes quiet, through the harness: a request it never answers times out at the
# frame after it was made, the player is told, and frames after it run without waiting.
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
server_pid=""
stop_server() {
  [ -z "$server_pid" ] || { kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; }
  server_pid=""
}
trap 'stop_server; rm -rf "$work"' EXIT

# A stand-in server on a free loopback port: answers the greeting and pings, and nothing else
# (or, with "mute", not even the greeting). It counts the connections it was offered.
start_server() {
  rm -f "$work/server.out"
  python3 -u - "$1" >"$work/server.out" <<'PY' &
import socket, struct, sys, threading
mute = sys.argv[1] == "mute"
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(16)
print(s.getsockname()[1], flush=True)
def serve(c):
    buf = b""
    while True:
        data = c.recv(4096)
        if not data:
            return
        buf += data
        while len(buf) >= 4 and len(buf) >= 4 + struct.unpack(">I", buf[:4])[0]:
            n = struct.unpack(">I", buf[:4])[0]
            kind, seq = struct.unpack(">HI", buf[4:10])
            buf = buf[4 + n:]
            if kind in (1, 2) and not mute:
                c.sendall(struct.pack(">IHIB", 7, kind | 0x8000, seq, 0))
while True:
    c, _ = s.accept()
    print("connection", flush=True)
    threading.Thread(target=serve, args=(c,), daemon=True).start()
PY
  server_pid=$!
  for _ in $(seq 100); do [ -s "$work/server.out" ] && break; sleep 0.05; done
  port=$(head -1 "$work/server.out")
}

toast='toast: THE GAMES SERVER IS NOT ANSWERING. TRYING AGAIN.'
# Runs a script against the server, a line "sleep S" as a pause in what is sent; prints the run's
# answers (an event list as its toasts), and how many seconds it took.
run() {
  local start=$SECONDS
  for line in "$@"; do
    case "$line" in sleep*) $line ;; *) printf '%s\n' "$line" ;; esac
  done | timeout 60 "$QUARROW" --headless --services "127.0.0.1:$port" --data-dir "$work/data$RANDOM" 2>/dev/null |
    python3 -c '
import sys, json
for line in sys.stdin:
    v = json.loads(line)
    if isinstance(v, list):
        v = [e["log"] for e in v if "log" in e and e["log"].startswith("toast")]
    print(json.dumps(v))'
  echo "took $((SECONDS - start))"
}

start_server answers-greeting
# Connected at the first frame; the new account's request is never answered: its time-out comes at
# the next frame (not later, not never), with the toast; 600 frames more do not wait on the server.
got=$(run 'scene Title' 'frames 1' 'events' 'signin ok Mira' 'frames 1' 'events' 'get AdMobManager.isLogin' 'frames 600' 'events')
want="[]
[\"$toast\"]
false
[]"
[ "$(sed '$d' <<<"$got")" = "$want" ] || { echo "FAIL an unanswered request:"; echo "$got"; fails=$((fails + 1)); }
took=$(tail -1 <<<"$got" | cut -d' ' -f2)
[ "$took" -lt 20 ] || { echo "FAIL an unanswered request held the run for $took s"; fails=$((fails + 1)); }
stop_server

start_server mute
# The greeting is never answered: the toast once, at the frame after the scene's first, and the game
# connects again after its back-off (half a second of real time; the script's pause outlasts the
# time-out's 5 s as well).
got=$(run 'scene Title' 'events' 'frames 1' 'events' 'sleep 7' 'frames 1' 'events')
[ "$(sed -n 1,3p <<<"$got")" = "[]
[\"$toast\"]
[]" ] || { echo "FAIL an unanswered greeting: $got"; fails=$((fails + 1)); }
conns=$(grep -c connection "$work/server.out")
[ "$conns" -ge 2 ] || { echo "FAIL the greeting was not tried again ($conns connections)"; fails=$((fails + 1)); }
finish
