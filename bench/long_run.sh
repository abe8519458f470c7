#!/usr/bin/env bash
# An hour of play in the window under Xvfb, with resizes and full-screen toggles, and the peak memory it
# reached. The game is played from the screen it opens on as a player would, by keys and clicks: games
# started from the title, paused and resumed, left for the title and started again, the settings and
# the star shop opened and closed, while the window changes size every minute or so and goes full
# screen and back now and then.
#
#   bench/long_run.sh [QUARROW_BINARY]            (default build/release/quarrow)
#   DURATION=3600 SIZE=540x960 SCREEN=1280x1024 DISPLAY_NUMBER=428 bench/long_run.sh
#
# The window takes sizes around SIZE in turn (from 0.9 to 1.85 times its width); full screen is the
# whole SCREEN (default 1280 x 1024, or 1200 x 2000 when SIZE is taller than 1024).
#
# Prints a line every minute (elapsed, window size, resident and peak memory) and at the end the peak
# (VmHWM, the kernel's own high-water mark of resident memory).
set -euo pipefail
cd "$(dirname "$0")/.."
QUARROW=$(realpath "${1:-build/release/quarrow}")
DURATION=${DURATION:-3600}
SIZE=${SIZE:-540x960}
W0=${SIZE%x*}
H0=${SIZE#*x}
SCREEN=${SCREEN:-$([ "$H0" -gt 1024 ] && echo 1200x2000 || echo 1280x1024)}

work=$(mktemp -d /tmp/quarrow-longrun-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
n=${DISPLAY_NUMBER:-$((300 + RANDOM % 200))}
while [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 "${SCREEN}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=":$n"
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

"$QUARROW" --data-dir "$work/data" --window "$SIZE" 2>"$work/game.log" &
game=$!
pids+=("$game")
win=""
for _ in $(seq 1 100); do
  win=$(xdotool search --onlyvisible --pid "$game" 2>/dev/null | tail -1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "long_run: the game showed no window" >&2; exit 1; }
sleep 2

mb() { awk -v k="$1" '$1 == k":" { printf "%.1f", $2 / 1024 }' "/proc/$game/status"; }
# A point of the game's layout (UI units, origin at the centre, y up) in the window's pixels: the
# layout is 720 × 1280 units, letterboxed into whatever size the window has now.
at() {
  local geo w h
  geo=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
  w=${geo%x*}
  h=${geo#*x}
  awk -v w="$w" -v h="$h" -v x="$1" -v y="$2" 'BEGIN {
    s = (w / 720 < h / 1280) ? w / 720 : h / 1280
    printf "%d %d\n", w / 2 + x * s, h / 2 - y * s }'
}
click() { # x y in UI units
  read -r px py < <(at "$1" "$2")
  xdotool mousemove --window "$win" "$px" "$py" >/dev/null 2>&1
  sleep 0.3
  xdotool click 1 >/dev/null 2>&1
  sleep 0.6
}
key() { xdotool key --clearmodifiers "$@" >/dev/null 2>&1 || true; }
play() { # seconds of a player's keys, 8 a second
  local keys=(Left Right Up Right Left Down Down c space Left)
  local i=0 end=$((SECONDS + $1))
  while [ $SECONDS -lt $end ]; do
    key "${keys[i % 10]}"
    i=$((i + 1))
    sleep 0.125
  done
}

# 540x960 600x1000 480x854 720x1000 540x700 1000x900 540x960 at SIZE=540x960
sizes=()
for f in "1 1" "1.11 1.04" "0.89 0.89" "1.33 1.04" "1 0.73" "1.85 0.94" "1 1"; do
  sizes+=("$(awk -v w="$W0" -v h="$H0" -v f="$f" 'BEGIN { split(f, k, " "); printf "%dx%d", w * k[1] + 0.5, h * k[2] + 0.5 }')")
done
start=$SECONDS
cycle=0
peak_rss=0
key Escape  # the opening screen goes on to the title
sleep 2
xdotool windowfocus --sync "$win" 2>/dev/null || true
while [ $((SECONDS - start)) -lt "$DURATION" ]; do
  cycle=$((cycle + 1))
  click 0 120  # CLASSIC
  play 25
  key Escape  # pause (or, after a game over, back to the title)
  sleep 1
  click 0 -220  # resume
  play 25
  # Every third round the window goes full screen for a while.
  if [ $((cycle % 3)) -eq 0 ]; then
    key F11
    sleep 1
    play 10
    key F11
    sleep 1
  fi
  # Home: pause, then the home button; on the title, the settings and the shop open and close.
  key Escape
  sleep 1
  click -150 -220
  sleep 1.5
  click 262 572  # settings
  sleep 1
  key Escape
  sleep 0.5
  click 0 572  # the star shop
  sleep 1
  key Escape
  sleep 0.5
  # A new size for the next round.
  geo=${sizes[cycle % ${#sizes[@]}]}
  xdotool windowsize "$win" "${geo%x*}" "${geo#*x}" >/dev/null 2>&1 || true
  sleep 1
  rss=$(mb VmRSS)
  peak_rss=$(awk -v a="$peak_rss" -v b="$rss" 'BEGIN { print (b > a) ? b : a }')
  printf 'at %4d s  round %3d  window %-9s  resident %6s MB  peak %6s MB\n' $((SECONDS - start)) "$cycle" "$geo" \
    "$rss" "$(mb VmHWM)"
done
kill -0 "$game" 2>/dev/null || { echo "long_run: the game ended on its own" >&2; tail -5 "$work/game.log" >&2; exit 1; }
echo "long run: $((SECONDS - start)) s of play at $SIZE with resizes and full-screen toggles, $cycle rounds;" \
  "peak memory $(mb VmHWM) MB (resident at the end $(mb VmRSS) MB, highest resident seen $peak_rss MB)"
