#!/usr/bin/env bash
# `cmake --install` staged into a new folder (DESTDIR): the programs run from there on the data installed
# beside them (not the source tree's), and the desktop entry and AppStream metainfo pass their validators.
# Usage: install_tree.sh BUILD_DIR VERSION
set -u
build="$1" version="$2"
work=$(mktemp -d /tmp/quarrow-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
fails=0
fail() {
  echo "FAIL $1"
  fails=$((fails + 1))
}
DESTDIR="$work" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
bin="$work/usr/bin" share="$work/usr/share"
for prog in quarrow quarrow-bot quarrow-server; do
  [ "$("$bin/$prog" --version)" = "$prog $version" ] || fail "$prog --version: $("$bin/$prog" --version)"
done
for f in man/man6/quarrow.6.gz man/man6/quarrow-bot.6.gz man/man8/quarrow-server.8.gz \
  icons/hicolor/16x16/apps/quarrow.png icons/hicolor/512x512/apps/quarrow.png \
  icons/hicolor/scalable/apps/quarrow.svg quarrow/assets/gamecontrollerdb.txt; do
  [ -s "$share/$f" ] || fail "$f not installed"
done
python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$work/etc/quarrow/server.json" ||
  fail "no readable /etc/quarrow/server.json"
python3 - "$share/icons/hicolor" <<'PY' || fail "an icon is not the size its folder names"
import struct, sys, pathlib
for p in pathlib.Path(sys.argv[1]).glob("*x*/apps/quarrow.png"):
    w, h = struct.unpack(">II", p.read_bytes()[16:24])
    assert f"{w}x{h}" == p.parent.parent.name, (p, w, h)
PY

# From elsewhere, the installed game plays on its installed data: without a scene there, it has none.
cd "$work"
script=$'scene Main2\nget GameManager.score\nquit'
out=$(printf '%s\n' "$script" | "$bin/quarrow" --headless 2>"$work/err.log")
[ "$out" = "0" ] || { fail "the installed game did not load its classic scene: $out"; tail -3 "$work/err.log"; }
rm "$share/quarrow/scenes/Main2.json"
out=$(printf '%s\n' "$script" | "$bin/quarrow" --headless 2>&1)
[ "$out" != "0" ] || fail "the installed game read a scene that is not in its data"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$share/applications/com.quillfen.quarrow.desktop" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$share/metainfo/com.quillfen.quarrow.metainfo.xml" ||
    fail "appstreamcli validate"
fi
[ "$fails" -eq 0 ] && echo "all passed" || { echo "$fails failed"; exit 1; }
