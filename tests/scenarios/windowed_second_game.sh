#!/usr/bin/env bash
# Two games on one data folder: the second one says so, saves nothing, and asks the first one to
# come forward only when that one is a window; a harness holding the folder is left alone.
set -u
QUARROW="$1"
if ! command -v xvfb-run >/dev/null; then
  echo "SKIP second-game test: xvfb-run missing (scripts/install-deps.sh --test)"
  exit 0
fi
work=$(mktemp -d /tmp/quarrow-second-XXXXXX)
export XDG_CACHE_HOME="$work/cache"  # the first screen's pictures stay with the test
first=""
trap '[ -n "$first" ] && kill "$first" 2>/dev/null; rm -rf "$work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export SDL_AUDIODRIVER=dummy
fails=0
fail() {
  echo "FAIL $1"
  fails=$((fails + 1))
}
# Runs the windowed game on a folder for a few frames; its log in $work/$2.log.
window() {
  timeout 60 xvfb-run -a -s "-screen 0 800x1200x24" "$QUARROW" --data-dir "$1" --smoke-frames "$3" \
    2>"$work/$2.log"
}

# A harness holds the folder: the window reads it, saves nothing, and sends no signal.
mkdir -p "$work/h"
mkfifo "$work/script"
"$QUARROW" --headless --data-dir "$work/h" <"$work/script" >"$work/harness.out" 2>"$work/harness.log" &
first=$!
exec 3>"$work/script"
echo 'pref star 77' >&3
echo 'app pause' >&3
sleep 0.5
window "$work/h" second 30 || fail "the second game exited with status $?"
grep -q "in use by another game (process $first)" "$work/second.log" || fail "the second game did not say the folder is in use"
grep -q "brought forward" "$work/second.log" && fail "a harness was asked to come forward"
kill -0 "$first" 2>/dev/null || fail "the harness holding the folder was ended"
echo 'prefs' >&3
echo 'quit' >&3
exec 3>&-
wait "$first"
rc=$?
first=""
[ "$rc" = 0 ] || fail "the harness exited with status $rc"
grep -q '"star":77' "$work/harness.out" || fail "the harness's own value changed: $(cat "$work/harness.out")"
python3 -c 'import json,sys; assert json.load(open(sys.argv[1]))["star"] == 77' "$work/h/prefs.json" ||
  fail "the folder's file is not the harness's"

# A window holds the folder: a second window asks it forward, and it plays on to its last frame.
mkdir -p "$work/w"
timeout 60 xvfb-run -a -s "-screen 0 800x1200x24" "$QUARROW" --data-dir "$work/w" --smoke-frames 420 \
  2>"$work/first.log" &
first=$!
for _ in $(seq 300); do
  [ -s "$work/w/quarrow.lock" ] && break
  sleep 0.1
done
window "$work/w" second2 30 || fail "the second window exited with status $?"
grep -q "brought forward" "$work/second2.log" || fail "the first window was not asked forward: $(tail -3 "$work/second2.log")"
wait "$first"
rc=$?
first=""
[ "$rc" = 0 ] || fail "the first window ended with status $rc after the request"

[ "$fails" -eq 0 ] && echo "all passed" || { echo "$fails failed"; exit 1; }
