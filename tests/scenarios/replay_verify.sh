# quarrow --headless --replay FILE --verify: a kept replay of each kind plays to the state it was
# recorded with; a damaged, foreign or too large file and one of other rules are refused with their
# reason and status 2.
source "$(dirname "$0")/lib.sh"
golden="$(cd "$(dirname "$0")/../golden" && pwd)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# verify NAME FILE STATUS PYTHON-CHECK: the run's status, and a check of its one line of JSON.
verify() {
  local name="$1" file="$2" want="$3" check="$4" rc=0 out
  out=$("$QUARROW" --headless --replay "$file" --verify 2>/dev/null) || rc=$?
  if [ "$rc" != "$want" ]; then
    echo "FAIL $name: exit status $rc, wanted $want: $out"
    fails=$((fails + 1))
    return
  fi
  if ! printf '%s' "$out" | python3 -c "import json,sys; j=json.loads(sys.stdin.read()); sys.exit(0 if ($check) else 1)"; then
    echo "FAIL $name: ${out:0:300}"
    fails=$((fails + 1))
  fi
}

verify classic "$golden/replay_classic.qrpl" 0 \
  'j["matches"] and j["mode"]=="classic" and len(j["board"])==19 and j["score"]>0 and "prefs" in j'
verify level "$golden/replay_level.qrpl" 0 'j["matches"] and j["mode"]=="level" and j["level"]>=1'
verify "battle: both wells" "$golden/replay_battle.qrpl" 0 \
  'j["matches"] and j["mode"]=="battle" and len(j["mirror"])==19 and any(any(r) for r in j["mirror"])'
# A round against quarrow-bot through the game's own server, recorded by a build that took every bomb
# it was sent: each of the bot's bombs is still taken, and no report made the mirror doubtful.
verify "battle against the bot" "$golden/replay_battle_bot.qrpl" 0 \
  'j["matches"] and j["mode"]=="battle" and any(any(r) for r in j["mirror"])'
doubts=$("$QUARROW" --headless --verbose --replay "$golden/replay_battle_bot.qrpl" --verify 2>&1 >/dev/null |
  grep -c -E "BOOM\\$ ignored|not judged")
[ "$doubts" = 0 ] || { echo "FAIL the bot's round: $doubts bombs ignored or reports doubted"; fails=$((fails + 1)); }

# The same file twice gives the same line.
a=$("$QUARROW" --headless --replay "$golden/replay_classic.qrpl" --verify 2>/dev/null)
b=$("$QUARROW" --headless --replay "$golden/replay_classic.qrpl" --verify 2>/dev/null)
[ "$a" = "$b" ] || { echo "FAIL the same replay twice differs"; fails=$((fails + 1)); }

head -c 300 "$golden/replay_classic.qrpl" > "$tmp/cut.qrpl"
printf 'not a replay at all' > "$tmp/text.qrpl"
head -c 1100000 /dev/zero > "$tmp/huge.qrpl"
python3 - "$golden/replay_classic.qrpl" "$tmp/rules.qrpl" <<'PY'
import json, sys, zlib
b = open(sys.argv[1], 'rb').read()
j = json.loads(zlib.decompress(b[9:]))
j["rules"] += 1
body = json.dumps(j, separators=(',', ':')).encode()
open(sys.argv[2], 'wb').write(b[:5] + len(body).to_bytes(4, 'little') + zlib.compress(body))
PY
verify "cut short" "$tmp/cut.qrpl" 2 '"damaged" in j["error"]'
verify "a text" "$tmp/text.qrpl" 2 '"not a replay file" in j["error"]'
verify "too large" "$tmp/huge.qrpl" 2 '"larger" in j["error"]'
verify "other rules" "$tmp/rules.qrpl" 2 '"other rules" in j["error"]'
verify "no file" "$tmp/none.qrpl" 2 '"cannot open" in j["error"]'
verify "a folder" "$tmp" 2 '"regular file" in j["error"] or "cannot" in j["error"]'
finish
