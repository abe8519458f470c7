#!/usr/bin/env bash
# Leaving the windowed game under Xvfb: closing the window ends it cleanly on every screen, and so
# does confirming the title's exit question; each time the exit status is 0, the window goes and
# the preference store is left whole.
set -u
QUARROW="$1"
CLOSE="${QUARROW_X_CLOSE:-}"
if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null || [ -z "$CLOSE" ]; then
  echo "SKIP windowed quit test: xvfb-run, xdotool or the X11 close tool missing (scripts/install-deps.sh --test)"
  exit 0
fi
work=$(mktemp -d /tmp/quarrow-quit-XXXXXX)
export XDG_CACHE_HOME="$work/cache"  # the first screen's pictures stay with the test
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export SDL_AUDIODRIVER=dummy
export QUARROW BIN_CLOSE="$CLOSE" WORK="$work"

# One X server for every case; each case prints one line.
timeout 600 xvfb-run -a -s "-screen 0 800x1200x24" bash -c '
set -u
start() { # scene data-dir: starts the game, waits for its window; sets pid and win
  QUARROW_TIMING=1 "$QUARROW" --data-dir "$2" --start-scene "$1" 2>"$2.log" &
  pid=$!
  win=""
  for _ in $(seq 1 300); do
    win=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  # Its first frame drawn (a busy machine can take many seconds), then a few more frames.
  for _ in $(seq 1 600); do
    grep -q "first frame" "$2.log" 2>/dev/null && break
    sleep 0.1
  done
  sleep 1
}
ended() { # what: waits up to 30 s for the game to end, prints the outcome
  local rc=timeout
  for _ in $(seq 1 300); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      rc=$?
      break
    fi
    sleep 0.1
  done
  [ "$rc" = timeout ] && kill "$pid" 2>/dev/null
  cat "$2.log" >>"$WORK/log"
  local prefs=none
  [ -f "$2/prefs.json" ] && { python3 -c "import json,sys; json.load(open(sys.argv[1]))" "$2/prefs.json" && prefs=ok || prefs=damaged; }
  echo "$1 status=$rc prefs=$prefs"
}
for scene in More Title Main2; do
  d="$WORK/close-$scene"
  mkdir -p "$d"
  echo "{\"snd\":1}" >"$d/prefs.json"
  start "$scene" "$d"
  if [ -z "$win" ]; then echo "$scene no window"; kill "$pid"; continue; fi
  "$BIN_CLOSE" "$win"
  ended "close $scene" "$d"
done
# The title: Escape asks whether to leave; YES (at -130, -90 in UI units on the 540 x 960 window,
# 0.75 pixel a unit) leaves.
d="$WORK/exit"
mkdir -p "$d"
echo "{\"snd\":1}" >"$d/prefs.json"
start Title "$d"
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key Escape
sleep 2
xdotool mousemove --window "$win" 172 547 click 1
ended "title exit" "$d"
' >"$work/out" 2>>"$work/log"
got=$(cat "$work/out")
want='close More status=0 prefs=ok
close Title status=0 prefs=ok
close Main2 status=0 prefs=ok
title exit status=0 prefs=ok'
if [ "$got" = "$want" ]; then
  echo "all passed"
else
  echo "FAIL leaving the windowed game"
  diff <(echo "$want") <(echo "$got")
  tail -20 "$work/log"
  exit 1
fi
