#!/usr/bin/env bash
# The README's pictures of the leaderboard and the achievements, from the real service: a quarrow-server
# on a free loopback port, fourteen players who each sign in from a data folder of their own and post
# a classic score, then Robin (docs/services.script) with the screens. Run from the repository's top
# folder after a release build:
#   docs/services_pictures.sh [build/release]
set -eu
build="${1:-build/release}"
work=$(mktemp -d /tmp/quarrow-pictures-XXXXXX)
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT

"$build/server/quarrow-server" --listen 127.0.0.1:0 --data-dir "$work" >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 1 100); do
  address=$(sed -n 's/^quarrow-server listening on //p' "$work/server.log")
  [ -n "$address" ] && break
  sleep 0.1
done
[ -n "$address" ] || { echo "the server did not start"; cat "$work/server.log"; exit 1; }

# NAME SCORE: one player's first sign-in and best classic score.
player() {
  mkdir -p "$work/$1"
  printf 'scene Title\npref loadGame 1\nsignin ok %s\nframes 2\nscores post leaderboard_classic_rank %s\nframes 2\n' \
    "$1" "$2" | "$build/quarrow" --headless --data-dir "$work/$1" --services "$address" --script - >/dev/null 2>"$work/$1.log" ||
    { echo "player $1 failed"; cat "$work/$1.log"; exit 1; }
}
player Ann 98200
player Bartholomew 87150
player 민준 76000
player さくら 76000
player Kai 51000
player Lena 48800
player Omar 40210
player Priya 35500
player Jonas 30000
player Mei 22300
player Tom 18050
player Zoe 12000
player Ivan 9000
player Ada 4000

mkdir -p "$work/Robin"
"$build/quarrow" --headless --screen 540x960 --data-dir "$work/Robin" --services "$address" \
  --script docs/services.script >/dev/null 2>"$work/Robin.log" || { echo "Robin failed"; cat "$work/Robin.log"; exit 1; }
echo "docs/leaderboard.png and docs/achievements.png made on $address"
