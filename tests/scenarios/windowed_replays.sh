#!/usr/bin/env bash
# The REPLAYS screen in the window under Xvfb: the title's REPLAYS button opens the list, Return
# watches the chosen replay in the viewer, Esc comes back to the list in a new game world, and the
# window then closes cleanly with the preference store whole.
set -u
QUARROW="$1"
SHOT="${QUARROW_X_SHOT:-}"
CLOSE="${QUARROW_X_CLOSE:-}"
here="$(cd "$(dirname "$0")" && pwd)"
if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null || [ -z "$SHOT" ] || [ -z "$CLOSE" ]; then
  echo "SKIP windowed replays test: xvfb-run, xdotool or the X11 tools missing (scripts/install-deps.sh --test)"
  exit 0
fi
work=$(mktemp -d /tmp/quarrow-replays-XXXXXX)
export XDG_CACHE_HOME="$work/cache"
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export SDL_AUDIODRIVER=dummy
mkdir -p "$work/data/replays"
cp "$here/../golden/replay_classic.qrpl" "$work/data/replays/r000001.qrpl"
echo '{"snd":1}' >"$work/data/prefs.json"
export QUARROW SHOT CLOSE WORK="$work"

timeout 300 xvfb-run -a -s "-screen 0 800x1200x24" bash -c '
set -u
QUARROW_TIMING=1 "$QUARROW" --verbose --data-dir "$WORK/data" --start-scene Title 2>"$WORK/log" &
pid=$!
win=""
for _ in $(seq 1 300); do
  win=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -1)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -z "$win" ] && { echo "no window"; kill "$pid"; exit 0; }
# waits up to 60 s for a line of the log
seen() { for _ in $(seq 1 600); do grep -q "$1" "$WORK/log" && return 0; sleep 0.1; done; return 1; }
seen "first frame" || true
sleep 2
xdotool windowfocus --sync "$win" 2>/dev/null
# REPLAYS: (-96, -462) in UI units on the 540 x 960 window, 0.75 pixel a unit.
xdotool mousemove --window "$win" 198 826 click 1
sleep 2
"$SHOT" "$WORK/list.png" "$win" >/dev/null
xdotool key Return
seen "watching the replay" && echo "watching" || echo "not watching"
sleep 2
xdotool key Up
sleep 2
"$SHOT" "$WORK/watch.png" "$win" >/dev/null
xdotool key Escape
seen "back from the replay to the replays screen" && echo "back" || echo "not back"
sleep 2
"$SHOT" "$WORK/back.png" "$win" >/dev/null
"$CLOSE" "$win"
rc=timeout
for _ in $(seq 1 300); do
  if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; rc=$?; break; fi
  sleep 0.1
done
[ "$rc" = timeout ] && kill "$pid"
python3 -c "import json,sys; json.load(open(sys.argv[1]))" "$WORK/data/prefs.json" && p=ok || p=damaged
echo "closed status=$rc prefs=$p"
' >"$work/out" 2>>"$work/log"
[ -n "${QUARROW_KEEP_SHOTS:-}" ] && cp "$work"/*.png "$QUARROW_KEEP_SHOTS"/ 2>/dev/null
got=$(cat "$work/out")
want='watching
back
closed status=0 prefs=ok'
if [ "$got" = "$want" ]; then
  echo "all passed"
else
  echo "FAIL the replays screen in the window"
  diff <(echo "$want") <(echo "$got")
  tail -20 "$work/log"
  exit 1
fi
