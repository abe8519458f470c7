#!/usr/bin/env bash
# The window's picture follows the window's real size under Xvfb, where no window manager runs: full
# screen (F11) fills the screen and back again, and a resize letterboxes the game into the new size.
# What the X server shows is read back (tests/tools/x_shot.c), not the game's own idea of its frame.
set -u
QUARROW="$1"
SHOT="${QUARROW_X_SHOT:-}"
here="$(cd "$(dirname "$0")" && pwd)"
if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null || [ -z "$SHOT" ]; then
  echo "SKIP windowed screen test: xvfb-run, xdotool or the X11 tools missing (scripts/install-deps.sh --test)"
  exit 0
fi
work=$(mktemp -d /tmp/quarrow-screen-XXXXXX)
export XDG_CACHE_HOME="$work/cache"  # the first screen's pictures stay with the test
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export SDL_AUDIODRIVER=dummy
export QUARROW SHOT WORK="$work" PNG="python3 $here/../tools/png_compare.py"

# Each step prints the window's size and whether two pixels show the bars' colour: one where a bar
# beside the game is (or the game's own edge, without bars) and one in the game.
timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
set -u
"$QUARROW" --data-dir "$WORK/data" --start-scene Main2 2>"$WORK/log" &
pid=$!
win=""
for _ in $(seq 1 150); do
  win=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -1)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -z "$win" ] && { echo "no window"; kill "$pid"; exit 0; }
sleep 1.5
isbar() { $PNG pixel "$WORK/$1.png" "$2" "$3" | python3 -c "import sys, json; p = json.load(sys.stdin); print(\"yes\" if p and max(abs(a - b) for a, b in zip(p, (5, 7, 15))) <= 4 else \"no\")"; }
# Looks until the step shows what is wanted (a loaded machine may take a few seconds to redraw), at
# most 10 s, then prints what it saw last.
look() { # step wanted bar-x bar-y game-x game-y
  local seen=""
  for _ in $(seq 1 20); do
    sleep 0.5
    "$SHOT" "$WORK/$1.png" "$win" >/dev/null
    seen="$1 $(xdotool getwindowgeometry "$win" | sed -n "s/.*Geometry: //p") edge=$(isbar "$1" "$3" "$4") middle=$(isbar "$1" "$5" "$6")"
    [ "$seen" = "$1 $2" ] && break
  done
  echo "$seen"
}
look window "540x960 edge=no middle=no" 4 480 270 480
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key F11
# 1280 x 1024: the game is 576 wide in the middle, bars of 352 on each side.
look fullscreen "1280x1024 edge=yes middle=no" 100 512 640 512
xdotool key F11
look back "540x960 edge=no middle=no" 4 480 270 480
xdotool windowsize "$win" 700 900
# 900 high: the game is 506 wide, bars of 97.
look resized "700x900 edge=yes middle=no" 40 450 350 450
kill "$pid"
wait "$pid"
' >"$work/out" 2>>"$work/log"
got=$(cat "$work/out")
want='window 540x960 edge=no middle=no
fullscreen 1280x1024 edge=yes middle=no
back 540x960 edge=no middle=no
resized 700x900 edge=yes middle=no'
if [ "$got" = "$want" ]; then
  echo "all passed"
else
  echo "FAIL the window's picture does not follow its size"
  diff <(echo "$want") <(echo "$got")
  tail -5 "$work/log"
  exit 1
fi
