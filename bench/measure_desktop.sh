#!/usr/bin/env bash
# Quarrow beside two falling-block games from Debian (ltris and quadrapassel), in one run on one Xvfb
# display: the first frame after a cold start and after a warm one, CPU on the screen each game opens
# on, CPU while playing a real game with a key pressed 8 times a second, CPU really paused, and peak
# memory (with how much the pause panel added). Quarrow at 540 x 960 and at 1080 x 1920, played from the
# screen it opens on as a player would (Escape to the title, CLASSIC, keys, Escape to pause).
#
#   bench/measure_desktop.sh [QUARROW_BINARY]        (default build/release/quarrow)
#   RUNS=7 SECONDS_EACH=10 DISPLAY_NUMBER=429 bench/measure_desktop.sh
#
# Needs Xvfb, xdotool, a C compiler with libX11 and Cairo (the probes are built on the fly). The peers
# are installed here when missing (apt-get, as root); without them their rows say "not installed".
# Prints a Markdown table (the README's) and the raw figures.
set -euo pipefail
cd "$(dirname "$0")/.."
QUARROW=$(realpath "${1:-build/release/quarrow}")
RUNS=${RUNS:-7}
SECS=${SECONDS_EACH:-10}

# The peers, from Debian: installed for this measurement only, never by the normal test command.
peers=()
for p in ltris quadrapassel; do [ -x /usr/games/$p ] || peers+=("$p"); done
if [ ${#peers[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${peers[@]}" >/dev/null 2>&1 || true
  else
    echo "measure_desktop: to compare with them: sudo apt-get install -y ${peers[*]}" >&2
  fi
fi

work=$(mktemp -d /tmp/quarrow-measure-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cc -O2 -o "$work/probe" bench/first_frame_probe.c -lX11

n=${DISPLAY_NUMBER:-$((300 + RANDOM % 200))}
while [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1200x2000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=":$n"
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# Nanoseconds on a CPU of every thread of PID (the scheduler's own count: clock ticks are too coarse
# for a game at rest, which may use a few milliseconds a minute).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ t += $1 } END { printf "%.0f", t }'; }
# Percent of one core used by PID over SECS seconds, while the command "$2" (if any) runs.
cpu() {
  local pid=$1 busy=${2:-} a b bp=""
  a=$(cpu_ns "$pid")
  if [ -n "$busy" ]; then
    $busy &
    bp=$!
  fi
  sleep "$SECS"
  if [ -n "$bp" ]; then kill "$bp" 2>/dev/null || true; wait "$bp" 2>/dev/null || true; fi
  b=$(cpu_ns "$pid")
  awk -v a="$a" -v b="$b" -v s="$SECS" 'BEGIN { printf "%.3f", (b - a) / 1e7 / s }'
}
mb() { awk -v k="$2" '$1 == k":" { printf "%.0f", $2 / 1024 }' "/proc/$1/status"; }
kb() { awk -v k="$2" '$1 == k":" { print $2 }' "/proc/$1/status"; }
# MB between two kB figures, never below 0 (the kernel's high-water mark lags by a few pages).
grew() { awk -v a="$1" -v b="$2" 'BEGIN { d = (b - a) / 1024; printf "%.1f", (d > 0 ? d : 0) }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) printf "%.0f", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
field() { sed -n "s/.*\"$1\":\([0-9.-]*\).*/\1/p"; }

# A player's keys: left, right, turn and down, one every 1/8 s.
press_keys() {
  local keys=(Left Right Up Right Left Down)
  local i=0
  while true; do
    xdotool key --clearmodifiers "${keys[i % 6]}" >/dev/null 2>&1 || true
    i=$((i + 1))
    sleep 0.125
  done
}

window_of() { # the game's top-level window
  local w=""
  for _ in $(seq 1 100); do
    w=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | tail -1 || true)
    [ -n "$w" ] && break
    sleep 0.1
  done
  echo "$w"
}
click() { # window x y: the pointer rests on the point before it presses, as a hand does
  xdotool mousemove --window "$1" "$2" "$3" >/dev/null 2>&1
  sleep 0.4
  xdotool click 1 >/dev/null 2>&1
}

# Start-up: the first start with nothing kept (cold), then the median of RUNS more (warm). Each start
# is timed from its exec to its window's first picture by the probe. "$1" names the game; the command
# follows; HOME_OF sets the home (or data) folder's name for each start.
first_frames() {
  local name=$1
  shift
  "$work/probe" -t 30 -- "$@" 2>/dev/null >"$work/$name.cold" || true
  : >"$work/$name.warm"
  for _ in $(seq 1 "$RUNS"); do
    sleep 0.3
    "$work/probe" -t 30 -- "$@" 2>/dev/null >>"$work/$name.warm" || true
  done
  printf '%s %s\n' "$(field first_frame_ms <"$work/$name.cold" | median)" \
    "$(field first_frame_ms <"$work/$name.warm" | median)"
}
launch() { "$work/probe" -k -t 30 -- "$@" 2>/dev/null | field pid; }

declare -A result
measure_quarrow() { # W H
  local W=$1 H=$2 row="quarrow $1 × $2" data="$work/quarrow-$1"
  local s
  s=$(awk -v h="$H" 'BEGIN { printf "%.4f", h / 1280 }')
  local px=$((W / 2)) py
  py=$(awk -v h="$H" -v s="$s" 'BEGIN { printf "%d", h / 2 - 120 * s }')  # the title's CLASSIC
  # The kept first screens (one file a window size) in a folder of this run's: the cold start is cold.
  read -r cold warm < <(XDG_CACHE_HOME="$work/cache" first_frames "q$W" "$QUARROW" --data-dir "$data" --window "${W}x${H}")
  local pid win menu play paused mem before added
  pid=$(XDG_CACHE_HOME="$work/cache" launch "$QUARROW" --data-dir "$data" --window "${W}x${H}")
  pids+=("$pid")
  win=$(window_of "$pid")
  sleep 3
  menu=$(cpu "$pid")
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool key Escape  # the opening screen goes on to the title
  sleep 1.5
  click "$win" "$px" "$py"
  sleep 2
  play=$(cpu "$pid" press_keys)
  before=$(kb "$pid" VmHWM)
  xdotool key Escape
  sleep 1.5
  paused=$(cpu "$pid")
  mem=$(mb "$pid" VmHWM)
  added=$(grew "$before" "$(kb "$pid" VmHWM)")
  kill "$pid"
  result[$row]="$cold $warm $menu $play $paused $mem $added"
}

measure_ltris() {
  local bin=/usr/games/ltris row=ltris
  [ -x $bin ] || { result[$row]="not installed"; return; }
  local h="$work/ltris-home"
  mkdir -p "$h"
  read -r cold warm < <(HOME=$h first_frames ltris $bin)
  local pid win menu play paused mem before added
  pid=$(HOME=$h launch $bin)
  pids+=("$pid")
  win=$(window_of "$pid")
  sleep 2
  menu=$(cpu "$pid")
  # New Game; the game type from Demo to Classic; Start Game.
  click "$win" 160 267
  sleep 0.5
  click "$win" 160 327
  sleep 0.5
  click "$win" 160 226
  sleep 1.5
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  play=$(cpu "$pid" press_keys)
  before=$(kb "$pid" VmHWM)
  xdotool key p
  sleep 1
  paused=$(cpu "$pid")
  mem=$(mb "$pid" VmHWM)
  added=$(grew "$before" "$(kb "$pid" VmHWM)")
  kill "$pid"
  result[$row]="$cold $warm $menu $play $paused $mem $added"
}

measure_quadrapassel() {
  local bin=/usr/games/quadrapassel row=quadrapassel
  [ -x $bin ] || { result[$row]="not installed"; return; }
  local h="$work/qp-home"
  mkdir -p "$h"
  read -r cold warm < <(HOME=$h XDG_DATA_HOME=$h XDG_CONFIG_HOME=$h first_frames qp $bin)
  local pid win menu play paused mem before added
  pid=$(HOME=$h XDG_DATA_HOME=$h XDG_CONFIG_HOME=$h launch $bin)
  pids+=("$pid")
  win=$(window_of "$pid")
  sleep 2
  menu=$(cpu "$pid")
  click "$win" 492 536  # the play button
  sleep 1
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  play=$(cpu "$pid" press_keys)
  before=$(kb "$pid" VmHWM)
  xdotool key Pause
  sleep 1
  paused=$(cpu "$pid")
  mem=$(mb "$pid" VmHWM)
  added=$(grew "$before" "$(kb "$pid" VmHWM)")
  kill "$pid"
  result[$row]="$cold $warm $menu $play $paused $mem $added"
}

measure_quarrow 540 960
measure_quarrow 1080 1920
measure_ltris
measure_quadrapassel

echo "One Xvfb display (1200 × 2000 × 24), $(nproc) cores, $(uname -r); first frames: one cold start, median of $RUNS warm ones; CPU over $SECS s each"
echo
echo "| game | first frame, cold | first frame, warm | opening screen | playing | paused | peak memory | pause panel adds |"
echo "|---|---|---|---|---|---|---|---|"
for g in "quarrow 540 × 960" "quarrow 1080 × 1920" ltris quadrapassel; do
  read -r a b c d e f g2 <<<"${result[$g]}"
  if [ "$a" = "not" ]; then
    echo "| $g | not installed | | | | | | |"
  else
    echo "| $g | $a ms | $b ms | $c % | $d % | $e % | $f MB | $g2 MB |"
  fi
done
