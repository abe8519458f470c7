#!/usr/bin/env bash
# Builds both .debs from a release build, checks them with lintian, installs them into a fresh Debian
# root made by debootstrap (or, where that cannot run, on this machine with apt, removed after), and
# there: quarrow --version, a headless game on the installed data, the installed quarrow-server started
# with its unit's ExecStart line and config, a client signed in to it; then removes both packages.
# Usage: scripts/package_test.sh [BUILD_DIR]   (default build/release; QUARROW_PACKAGE_ROOT=host skips
# debootstrap)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/release}" && pwd)
work=$(mktemp -d /tmp/quarrow-packages-XXXXXX)
root="" installed_on_host="" server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  if [ -n "$root" ]; then
    umount "$root/proc" 2>/dev/null || true
    rm -rf "$root"
  fi
  if [ -n "$installed_on_host" ]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq quarrow quarrow-server >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
say() { echo "package test: $*"; }

(cd "$build" && cpack -G DEB -B "$work/debs" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
game_deb="$work/debs/quarrow_${version}_amd64.deb" server_deb="$work/debs/quarrow-server_${version}_amd64.deb"
for deb in "$game_deb" "$server_deb"; do
  [ -f "$deb" ] || { say "no $(basename "$deb")"; ls "$work/debs"; exit 1; }
  say "$(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"
done
lintian --fail-on error --suppress-tags-from-file /dev/null "$game_deb" "$server_deb" | tee "$work/lintian.log"

# A fresh root: Debian's minimal system from the configured mirror, with /proc (the programs find
# their data from /proc/self/exe).
# in_root CMD...: runs CMD in the root (here, without one); in_root exec CMD... becomes it.
in_root() { "$@"; }
if [ "${QUARROW_PACKAGE_ROOT:-debootstrap}" != host ] && [ "$(id -u)" = 0 ] && command -v debootstrap >/dev/null; then
  mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)
  mirror=${mirror:-http://deb.debian.org/debian}
  root="$work/root"
  say "debootstrap bookworm from $mirror"
  if debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 &&
    mount -t proc proc "$root/proc"; then
    cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
    in_root() {
      if [ "$1" = exec ]; then
        shift
        exec chroot "$root" "$@"
      fi
      chroot "$root" "$@"
    }
  else
    say "debootstrap could not make a root (tail of its log below); installing on this machine instead"
    tail -3 "$work/debootstrap.log"
    rm -rf "$root"
    root=""
  fi
fi
mkdir -p "${root:-}/tmp/debs"
cp "$game_deb" "$server_deb" "${root:-}/tmp/debs/"
apt_get() { in_root env DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o Dpkg::Use-Pty=0 "$@"; }
[ -n "$root" ] && apt_get update
[ -z "$root" ] && installed_on_host=1
apt_get install "/tmp/debs/$(basename "$game_deb")" "/tmp/debs/$(basename "$server_deb")" >"$work/apt.log" 2>&1 ||
  { tail -20 "$work/apt.log"; exit 1; }

fails=0
fail() {
  echo "FAIL $1"
  fails=$((fails + 1))
}
got=$(in_root /usr/games/quarrow --version)
[ "$got" = "quarrow $version" ] || fail "quarrow --version: $got"
# A classic game on the installed data: a piece dropped to the floor of the well.
got=$(printf 'scene Main2\nnext GameManager 4 0\nsend GameManager makeMoveBlock\nkey down Down\nuntil GameManager.isPark true 400\nget GameManager.score\nquit\n' |
  in_root /usr/games/quarrow --headless 2>"$work/game.err" | tail -1)
[ "$got" = 0 ] || { fail "the headless game on the installed data answered: $got"; tail -3 "$work/game.err"; }

# The server as its unit starts it, on a free port instead of the unit's own, its state in a new folder.
unit="${root:-}/usr/lib/systemd/system/quarrow-server.service"
exec_line=$(sed -n 's/^ExecStart=//p' "$unit")
[ -n "$exec_line" ] || fail "no ExecStart in the unit"
grep -q '^Type=notify' "$unit" || fail "the unit is not Type=notify"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
state=$(in_root mktemp -d)
cmd=$(echo "$exec_line" | sed "s|--listen [^ ]*|--listen 127.0.0.1:$port|; s|--data-dir [^ ]*|--data-dir $state|")
# shellcheck disable=SC2086
(in_root exec $cmd) >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
for _ in $(seq 100); do grep -q listening "$work/server.out" && break; sleep 0.05; done
grep -q listening "$work/server.out" || { fail "the installed server did not start: $(tail -2 "$work/server.err")"; }
got=$(printf 'scene Title\nsignin ok "Dee Pack"\nuntil AdMobManager.isLogin true 5\nquit\n' |
  in_root /usr/games/quarrow --headless --services "127.0.0.1:$port" 2>"$work/client.err")
[ "$got" = '{"frames":2}' ] || { fail "signing in to the installed server: $got"; tail -3 "$work/client.err"; }
kill "$server_pid"
wait "$server_pid" || fail "the server did not stop cleanly on SIGTERM"
server_pid=""

apt_get purge quarrow quarrow-server >"$work/remove.log" 2>&1 || { fail "removing the packages"; tail -5 "$work/remove.log"; }
installed_on_host=""
for f in /usr/games/quarrow /usr/bin/quarrow-server /usr/share/quarrow /etc/quarrow/server.json \
  /usr/lib/systemd/system/quarrow-server.service; do
  [ ! -e "${root:-}$f" ] || fail "$f is still there after removing the packages"
done
where="this machine"
[ -n "$root" ] && where="a debootstrap root"
[ "$fails" -eq 0 ] && say "all passed (in $where)" || { echo "$fails failed"; exit 1; }
