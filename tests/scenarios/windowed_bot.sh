#!/usr/bin/env bash
# The windowed game's bot opponent under Xvfb: QUICK MATCH on the game's own server starts one
# quarrow-bot, and it ends with the game whether the window is closed or the game is killed.
set -u
QUARROW="$1"
CLOSE="${QUARROW_X_CLOSE:-}"
if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null || [ -z "$CLOSE" ]; then
  echo "SKIP windowed bot test: xvfb-run, xdotool or the X11 close tool missing (scripts/install-deps.sh --test)"
  exit 0
fi
work=$(mktemp -d /tmp/quarrow-bot-window-XXXXXX)
export XDG_CACHE_HOME="$work/cache"  # the first screen's pictures stay with the test
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export SDL_AUDIODRIVER=dummy
export QUARROW BIN_CLOSE="$CLOSE" WORK="$work"

timeout 600 xvfb-run -a -s "-screen 0 800x1200x24" bash -c '
set -u
bots() { pgrep -P "$1" -x quarrow-bot | wc -l; }
play() { # how: starts a battle against the bot, then ends the game that way; prints the bots left
  local d="$WORK/$1"
  mkdir -p "$d"
  echo "{\"loadGame\":1}" >"$d/prefs.json"  # no saved-game chooser at the first sign-in
  QUARROW_TIMING=1 "$QUARROW" --verbose --data-dir "$d" --start-scene Multi 2>"$d.log" &
  local pid=$! win="" n=0
  for _ in $(seq 1 300); do
    win=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  for _ in $(seq 1 1200); do grep -q "first frame" "$d.log" 2>/dev/null && break; sleep 0.1; done
  sleep 1
  # QUICK MATCH (0, -170 in UI units, 0.75 pixel a unit), then the first sign-in asks for a name. A busy
  # machine may still be loading the scene behind its first frame: the click is given again until the
  # dialog opens (its blind takes any click outside it).
  for _ in $(seq 1 12); do
    win=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -1)
    timeout 3 xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool mousemove --window "$win" 270 604 click 1
    for _ in $(seq 1 50); do grep -q "name dialog: open" "$d.log" 2>/dev/null && break 2; sleep 0.1; done
  done
  sleep 0.5
  timeout 3 xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool type --delay 50 Maya
  xdotool key Return
  # The sign-in, the match and the start of the bot take a while on a loaded machine under the sanitizer.
  for _ in $(seq 1 900); do
    n=$(bots "$pid")
    [ "$n" -gt 0 ] && break
    sleep 0.1
  done
  local bot
  bot=$(pgrep -P "$pid" -x quarrow-bot)
  if [ "$1" = close ]; then "$BIN_CLOSE" "$win"; else kill -9 "$pid"; fi
  for _ in $(seq 1 50); do
    [ -n "$bot" ] && kill -0 $bot 2>/dev/null || break
    sleep 0.1
  done
  local left=0
  [ -n "$bot" ] && kill -0 $bot 2>/dev/null && { left=1; kill $bot; }
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  cat "$d.log" >>"$WORK/log"
  echo "$1: bots started $n, left running $left"
}
play close
play kill
' >"$work/out" 2>>"$work/log"
got=$(cat "$work/out")
want='close: bots started 1, left running 0
kill: bots started 1, left running 0'
if [ "$got" = "$want" ]; then
  echo "all passed"
else
  echo "FAIL the bot opponent of the windowed game"
  diff <(echo "$want") <(echo "$got")
  # Where each game got to: the dialog, the sign-in, the match, the bot.
  grep -i -E "name dialog|sign|match|bot|room|first frame" "$work/log" | tail -40
  exit 1
fi
