#!/usr/bin/env bash
# Quarrow beside two falling-block games from Debian (ltris, quadrapassel), on one Xvfb display:
# start to first drawn frame, CPU on a menu, CPU while playing with a key pressed about 8 times a
# second, CPU paused, and resident memory.
#
#   bench/measure_desktop.sh [QUARROW_BINARY]        (default build/release/quarrow)
#   RUNS=5 SECONDS_EACH=10 bench/measure_desktop.sh
#
# Needs Xvfb, xdotool, a C compiler with libX11 (the probe is built on the fly), and ltris and
# quadrapassel (apt-get install -y ltris quadrapassel); a game that is not installed is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
QUARROW=$(realpath "${1:-build/release/quarrow}")
RUNS=${RUNS:-5}
SECS=${SECONDS_EACH:-10}
HZ=$(getconf CLK_TCK)

work=$(mktemp -d /tmp/quarrow-measure-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cc -O2 -o "$work/probe" bench/first_frame_probe.c -lX11

display=":$((60 + RANDOM % 200))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

ticks() { # utime + stime of a process and all its threads
  awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}
cpu() { # percent of one core used by PID over SECS seconds while running "$2" (a command) meanwhile
  local pid=$1 busy=${2:-} a b
  a=$(ticks "$pid")
  if [ -n "$busy" ]; then $busy & local bp=$!; fi
  sleep "$SECS"
  [ -n "$busy" ] && { kill "$bp" 2>/dev/null || true; wait "$bp" 2>/dev/null || true; }
  b=$(ticks "$pid")
  awk -v a="$a" -v b="$b" -v hz="$HZ" -v s="$SECS" 'BEGIN { printf "%.1f", (b - a) * 100 / hz / s }'
}
rss() { awk '/^VmRSS/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status"; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) printf "%.0f", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
field() { sed -n "s/.*\"$1\":\([0-9.-]*\).*/\1/p"; }

# The keys of a player: left, right and turn, one every 1/8 s.
press_keys() {
  local keys=(Left Right Up Right Left Up)
  local i=0
  while true; do
    xdotool key --clearmodifiers "${keys[i % 6]}" >/dev/null 2>&1 || true
    i=$((i + 1))
    sleep 0.125
  done
}

window_of() { # the game's top-level window
  local w=""
  for _ in $(seq 1 50); do
    w=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | tail -1 || true)
    [ -z "$w" ] && [ -n "${2:-}" ] && w=$(xdotool search --onlyvisible --name "$2" 2>/dev/null | tail -1 || true)
    [ -n "$w" ] && break
    sleep 0.1
  done
  echo "$w"
}

# Start-up: median over RUNS starts of the time to the window's map and to its first picture.
first_frame() {
  local name=$1 shift_=1
  shift
  : >"$work/$name.ff"
  for _ in $(seq 1 "$RUNS"); do
    "$work/probe" -t 20 -- "$@" 2>/dev/null >>"$work/$name.ff" || true
    sleep 0.3
  done
  printf '%s %s\n' "$(field map_ms <"$work/$name.ff" | median)" "$(field first_frame_ms <"$work/$name.ff" | median)"
}

# Starts a game and leaves it running; prints its pid.
launch() {
  "$work/probe" -k -t 20 -- "$@" 2>/dev/null | field pid
}

declare -A result
# quarrow, and with the mixer running on SDL's dummy sound device (Xvfb has no sound card), which
# shows what mixing the music costs.
measure_quarrow() {
  local row=${1:-quarrow} data="$work/quarrow-data"
  read -r map ff < <(first_frame quarrow "$QUARROW" --data-dir "$data")
  local pid menu play paused mem
  pid=$(launch "$QUARROW" --data-dir "$data" --start-scene Title)
  pids+=("$pid")
  sleep 3  # clips and the atlas are made in the first moments
  menu=$(cpu "$pid")
  kill "$pid"
  pid=$(launch "$QUARROW" --data-dir "$data" --start-scene Main2)
  pids+=("$pid")
  local win
  win=$(window_of "$pid" Quarrow)
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  sleep 3
  play=$(cpu "$pid" press_keys)
  mem=$(rss "$pid")
  xdotool key Escape
  sleep 1
  paused=$(cpu "$pid")
  kill "$pid"
  result[$row]="$map $ff $menu $play $paused $mem"
}

measure_ltris() {
  command -v ltris >/dev/null || [ -x /usr/games/ltris ] || { result[ltris]="not installed"; return; }
  local bin=/usr/games/ltris home="$work/ltris-home"
  mkdir -p "$home"
  read -r map ff < <(HOME=$home first_frame ltris "$bin")
  local pid menu play mem win
  pid=$(HOME=$home launch "$bin")
  pids+=("$pid")
  win=$(window_of "$pid" LTris)
  sleep 2
  menu=$(cpu "$pid")
  # New Game, game type from Demo to Classic, Start Game.
  xdotool mousemove --window "$win" 160 267 click 1
  sleep 0.5
  xdotool mousemove --window "$win" 160 327 click 1
  sleep 0.5
  xdotool mousemove --window "$win" 160 226 click 1
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  sleep 2
  play=$(cpu "$pid" press_keys)
  mem=$(rss "$pid")
  xdotool key p
  sleep 1
  paused=$(cpu "$pid")
  kill "$pid"
  result[ltris]="$map $ff $menu $play $paused $mem"
}

measure_quadrapassel() {
  command -v quadrapassel >/dev/null || [ -x /usr/games/quadrapassel ] || {
    result[quadrapassel]="not installed"
    return
  }
  local bin=/usr/games/quadrapassel
  read -r map ff < <(first_frame quadrapassel "$bin")
  local pid menu play mem win
  pid=$(launch "$bin")
  pids+=("$pid")
  win=$(window_of "$pid" Quadrapassel)
  sleep 2
  menu=$(cpu "$pid")
  # The play button, then the keys.
  xdotool mousemove --window "$win" 492 536 click 1
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  sleep 2
  play=$(cpu "$pid" press_keys)
  mem=$(rss "$pid")
  xdotool key p
  sleep 1
  paused=$(cpu "$pid")
  kill "$pid"
  result[quadrapassel]="$map $ff $menu $play $paused $mem"
}

measure_quarrow
SDL_AUDIODRIVER=dummy measure_quarrow "quarrow+sound"
measure_ltris
measure_quadrapassel

echo "Same Xvfb display ($display, 1280x1024x24), $(nproc) cores; medians of $RUNS starts; CPU over ${SECS} s"
printf '%-14s %10s %12s %10s %10s %10s %8s\n' game "map ms" "1st frame ms" "menu %" "playing %" "paused %" "RSS MB"
for g in quarrow quarrow+sound ltris quadrapassel; do
  read -r a b c d e f <<<"${result[$g]}"
  printf '%-14s %10s %12s %10s %10s %10s %8s\n' "$g" "$a" "$b" "$c" "$d" "$e" "$f"
done
