#!/usr/bin/env bash
# The real windowed game under Xvfb: it opens, reaches the classic scene, shows in its window what the
# harness draws for the same frame, quits cleanly after its last frame and on SIGTERM, and leaves the
# preference store readable.
set -u
QUARROW="$1"
here="$(cd "$(dirname "$0")" && pwd)"
compare="python3 $here/../tools/png_compare.py"
if ! command -v xvfb-run >/dev/null || ! command -v python3 >/dev/null; then
  echo "SKIP windowed smoke test: xvfb-run or python3 missing (scripts/install-deps.sh --test)"
  exit 0
fi
work=$(mktemp -d /tmp/quarrow-smoke-XXXXXX)
export XDG_CACHE_HOME="$work/cache"  # the first screen's pictures stay with the test
runner="" game=""
trap '[ -n "$game" ] && kill "$game" 2>/dev/null; [ -n "$runner" ] && kill "$runner" 2>/dev/null; rm -rf "$work"' EXIT
# Leaks inside the X, font and sound libraries are theirs; ours are caught by the headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export SDL_AUDIODRIVER=dummy
# The harness has no adverts: the window's banner above the well is switched off, so that both show
# the same picture (and no settings file of the machine's own user is read).
mkdir -p "$work/config/quarrow"
echo '{"services": {"houseAds": false}}' >"$work/config/quarrow/config.json"
export XDG_CONFIG_HOME="$work/config"
fails=0
fail() {
  echo "FAIL $1"
  fails=$((fails + 1))
}

frames=90
rc=0
timeout 60 xvfb-run -a -s "-screen 0 800x1200x24" "$QUARROW" --data-dir "$work/data" --start-scene Main2 \
  --smoke-frames $frames --smoke-screenshot "$work/window.png" 2>"$work/window.log" || rc=$?
[ "$rc" = 0 ] || { fail "the windowed game exited with status $rc"; tail -5 "$work/window.log"; }
if [ -f "$work/window.png" ]; then
  stats=$($compare stats "$work/window.png")
  echo "$stats" | grep -q '"width": 540, "height": 960' || fail "window picture is not 540x960: $stats"
  colours=$(echo "$stats" | sed 's/.*"colours": \([0-9]*\).*/\1/')
  [ "${colours:-0}" -gt 200 ] || fail "window picture looks blank: $stats"
  # The harness draws the same frame of the same scene offscreen; the window must show that picture.
  printf 'scene Main2\nframes %d\nscreenshot %s\n' $((frames - 2)) "$work/harness.png" |
    "$QUARROW" --headless --screen 540x960 >/dev/null 2>&1 || fail "harness screenshot failed"
  diff=$($compare diff "$work/window.png" "$work/harness.png")
  off=$(echo "$diff" | sed 's/.*"differing": \([0-9.]*\).*/\1/')
  python3 -c "import sys; sys.exit(0 if float('$off') < 0.05 else 1)" ||
    fail "the window does not show the board the harness draws ($diff)"
else
  fail "no window picture written"
fi

# SIGTERM: the game quits on its own, with status 0, and the preference store stays readable.
timeout 60 xvfb-run -a -s "-screen 0 800x1200x24" "$QUARROW" --data-dir "$work/data2" --start-scene Main2 \
  2>"$work/term.log" &
runner=$!
for _ in $(seq 1 100); do
  # The game itself, not xvfb-run, which carries the same arguments.
  for pid in $(pgrep -x "$(basename "$QUARROW")"); do
    tr '\0' ' ' </proc/"$pid"/cmdline 2>/dev/null | grep -q -- "$work/data2" && game=$pid
  done
  [ -n "$game" ] && break
  sleep 0.1
done
sleep 2
if [ -n "${game:-}" ]; then
  kill -TERM "$game"
  wait $runner
  rc=$?
  game="" runner=""
  [ "$rc" = 0 ] || { fail "after SIGTERM the game exited with status $rc"; tail -5 "$work/term.log"; }
else
  fail "the game did not start"
  wait $runner
  runner=""
fi
for f in "$work"/data*/prefs.json; do
  [ -f "$f" ] || continue
  python3 -c "import json,sys; json.load(open(sys.argv[1]))" "$f" || fail "$f is not readable JSON"
done

[ "$fails" -eq 0 ] && echo "all passed" || { echo "$fails failed"; exit 1; }
