#!/usr/bin/env bash
# A command that cannot be carried out as written stops the run with status 2: nothing is guessed,
# wrapped or cut short. And `set`, which writes a field as a scene file would.
source "$(dirname "$0")/lib.sh"

scene='scene HarnessTest'
while IFS='|' read -r name script; do
  [ -n "$name" ] || continue
  expect_status "$name" 2 "$(printf '%b' "$script")"
done <<'TABLE'
message argument of the wrong kind|scene HarnessTest\nsend badge Play 5
message argument missing|scene HarnessTest\nsend badge Play
message argument to a message that takes none|scene HarnessTest\nsend "UI Root/btn" MakePixelPerfect 1
two message arguments|scene HarnessTest\nsend badge Play "a" "b"
junk after a number|frames 5x
a blank inside a number|frames 5\v
hexadecimal|dt 0x1p-4
an integer that wraps|var starCount 4294967326
an integer that wraps into a field|scene HarnessTest\nset "UI Root/btn".width 4294967396
a float beyond range|var screenWid 1e39
a touch beyond range|touch down 0 1e39 5
a touch id that wraps|touch down 4294967296 1 1
text after a closing quote|scene HarnessTest\nget "UI Root/btn"junk
field names where none are taken|scene HarnessTest\nclick "UI Root/btn".width
a JSON string with text after it|scene HarnessTest\nsend badge Play "pop"x
the build list is no scene|scene build
the shop template file is no scene|scene shop
the effects template file is no scene|scene effects
the resources template file is no scene|scene resources
a path out of the scenes folder|scene ../scenes/Title
frames beyond the cap|frames 1000001
wait beyond the cap|wait 16667
wait beyond the cap with a short frame|dt 0.001\nwait 1001
until beyond the cap|scene HarnessTest\nuntil badge.playing "" 1000001
a screenshot into a folder|screenshot /tmp
a screenshot onto a device|screenshot /dev/null
set without a field|scene HarnessTest\nset badge 1
set of a field that is not there|scene HarnessTest\nset badge.nothing 1
set of a value of the wrong type|scene HarnessTest\nset score.text 5
TABLE

# What cannot be written in a table: a NUL byte after a number, and a line of more than 64 KiB.
for input in 'frames 5\0' 'var starCount 5\0junk'; do
  rc=0
  printf "$input\n" | "$QUARROW" --headless >/dev/null 2>&1 || rc=$?
  [ "$rc" = 2 ] || { echo "FAIL a NUL byte in '$input': exit status $rc"; fails=$((fails + 1)); }
done
rc=0
python3 -c 'print("# " + "x" * 70000)' | "$QUARROW" --headless >/dev/null 2>&1 || rc=$?
[ "$rc" = 2 ] || { echo "FAIL a line of 70,000 bytes: exit status $rc"; fails=$((fails + 1)); }

# A missing script file is refused before anything is made.
tmp=$(mktemp -d)
rc=0
TMPDIR="$tmp" "$QUARROW" --headless --script "$tmp/none.script" >/dev/null 2>&1 || rc=$?
[ "$rc" = 2 ] || { echo "FAIL missing script: exit status $rc"; fails=$((fails + 1)); }
[ -z "$(ls -A "$tmp")" ] || { echo "FAIL missing script left $(ls "$tmp")"; fails=$((fails + 1)); }
rm -rf "$tmp"

expect "set writes fields as a scene file does: numbers, texts, references" \
'"12"
200
{"arg":"pop","message":"Play","target":"@UI Root/score"}' \
'scene HarnessTest
set score.text "12"
get score.label
set "UI Root/btn".width 200
get "UI Root/btn".width
set "UI Root/btn".onClick [{"target": "@UI Root/score", "message": "Play", "arg": "pop"}]
get "UI Root/btn".onClick.0'
finish
