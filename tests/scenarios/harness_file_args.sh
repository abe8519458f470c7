#!/usr/bin/env bash
# Every FILE argument is read the same way: bare, or in double quotes when the path holds blanks.
source "$(dirname "$0")/lib.sh"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/with blanks"
# A level text with a fault of its own in its last row: the log names it only when the file was read.
{
  echo '{"startSpeed":0,"maxSpeed":0,"increaseSpeed":0,"upSpeed":0,"lineUp":0,"makeBlock":0}'
  echo '{"mission1":"2_3","mission2":"0_0"}'
  for _ in $(seq 18); do echo '0,0,0,0,0,0,0,0,0,0,0,'; done
  echo '3,3,0,0,0,0,0,0,0,0,0,'
} >"$dir/with blanks/level 1.txt"
cp "$dir/with blanks/level 1.txt" "$dir/plain.txt"
printf '%s' '{"bgm":"1"}' | iconv -f UTF-8 -t UTF-16LE >"$dir/with blanks/a save.sav"

for file in "$dir/plain.txt" "\"$dir/plain.txt\"" "\"$dir/with blanks/level 1.txt\""; do
  log=$(printf '%s\n' "resource map/LEVEL/1 $file" 'var selectLevel 1' 'scene Level2' | "$QUARROW" --headless 2>&1 >/dev/null)
  grep -q 'map/LEVEL/1 line 21: cell 0 3 is not a cell code' <<<"$log" ||
    { echo "FAIL resource did not read $file"; fails=$((fails + 1)); }
done

expect_status "saved put of a quoted path with blanks" 0 "saved put \"$dir/with blanks/a save.sav\""
expect_status "screenshot to a quoted path with blanks" 0 "scene Title
screenshot \"$dir/with blanks/shot.png\""
[ -s "$dir/with blanks/shot.png" ] || { echo "FAIL the screenshot is not at its quoted path"; fails=$((fails + 1)); }

# Text after the closing quote, or an empty path, is refused by each of them alike.
while IFS='|' read -r name script; do
  [ -n "$name" ] || continue
  expect_status "$name" 2 "$script"
done <<TABLE
resource with text after the quote|resource map/LEVEL/1 "$dir/plain.txt"x
saved put with text after the quote|saved put "$dir/with blanks/a save.sav".x
screenshot with text after the quote|screenshot "$dir/shot.png"x
resource of an empty quoted path|resource map/LEVEL/1 ""
saved put of an empty quoted path|saved put ""
TABLE
finish
