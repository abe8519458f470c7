#!/usr/bin/env bash
# The more-games screen: the offer (the running app left out, shuffled, each app once), the icon
# slots, installed apps greyed out by whole package id, the store links and the way on to the title.
source "$(dirname "$0")/lib.sh"
export XDG_CONFIG_HOME="$(mktemp -d)" LC_ALL=C.UTF-8
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
mkdir -p "$XDG_CONFIG_HOME/quarrow"
settings() { printf '%s\n' "$1" >"$XDG_CONFIG_HOME/quarrow/config.json"; }
G='UI Root/gamePanel'

# Python on the harness's answers: $1 is the harness script, $2 the check, which gets `lines` (the
# answers as JSON) and prints what the test compares.
check() {
  printf '%s\n' "$1" | "$QUARROW" --headless "${@:3}" 2>/dev/null | python3 -c "
import sys, json
lines = [json.loads(l) for l in sys.stdin]
$2"
}

defaults=$(check 'scene More
get MoreManager.apps
get MoreManager.appname' '
apps, offered = lines
own = "com.quillfen.quarrow"
print(len(apps), len(offered), own in offered, sorted(offered) == sorted(a for a in apps if a != own),
      offered != [a for a in apps if a != own])')
[ "$defaults" = "21 20 False True True" ] || { echo "FAIL default offer: $defaults"; fails=$((fails + 1)); }

settings '{"links": {"gamePackage": "com.quillfen.ombra"}}'
got=$(check 'scene More
get MoreManager.appname' '
print(len(lines[0]), "com.quillfen.ombra" in lines[0], "com.quillfen.quarrow" in lines[0])')
[ "$got" = "20 False True" ] || { echo "FAIL running as a listed app: $got"; fails=$((fails + 1)); }
settings '{}'

a=$(check 'scene More
get MoreManager.appname' 'print(lines[0])' --seed 1)
b=$(check 'scene More
get MoreManager.appname' 'print(lines[0])' --seed 2)
[ "$a" != "$b" ] || { echo "FAIL the seed does not change the order"; fails=$((fails + 1)); }

# Each slot shows its app's icon, named by the id's third part, with the installed mark hidden.
got=$(check "scene More
get MoreManager.appname
$(for i in $(seq 1 12); do echo "get \"$G/slot$i\".sprite"; echo "get \"$G/slot$i/get\".active"; done)" '
names = [a.split(".")[2] for a in lines[0][:12]]
print(lines[1::2] == names, any(lines[2::2]))')
[ "$got" = "True False" ] || { echo "FAIL slots: $got"; fails=$((fails + 1)); }

# Fewer apps than slots: the spare slots are hidden, and said so.
settings '{"links": {"apps": ["com.quillfen.quarrow", "com.quillfen.ombra", "com.quillfen.nimbus", "com.quillfen.tidepool"]}}'
got=$(check "scene More
events
get MoreManager.appname
$(for i in $(seq 1 12); do echo "get \"$G/slot$i\".active"; done)" '
print(len(lines[1]), lines[2:], [e["log"] for e in lines[0] if "slots" in e.get("log", "")])')
want="3 [True, True, True, False, False, False, False, False, False, False, False, False] ['MoreManager: 12 icon slots for 3 apps; the rest are hidden']"
[ "$got" = "$want" ] || { echo "FAIL few apps: $got"; fails=$((fails + 1)); }

# Installed by whole id: "com.quillfen.ombra2" does not make ombra installed. An installed slot is
# grey, shows its mark, loses its "hot" badge and no longer opens anything.
mark='
offered = lines[0]
state = lines[1:]
out = []
for i, app in enumerate(offered):
    touch, color, mark = state[3 * i:3 * i + 3]
    out.append("%s:%s" % (app.split(".")[2], "installed" if (not touch and color == [0.4, 0.4, 0.4, 1.0] and mark) else
                          "open" if (touch and color == [1.0, 1.0, 1.0, 1.0] and not mark) else "mixed"))
print(" ".join(sorted(out)))'
slots3=$(for i in 1 2 3; do echo "get \"$G/slot$i\".isEnabled"; echo "get \"$G/slot$i\".color"; echo "get \"$G/slot$i/get\".active"; done)
got=$(check "scene More
send MoreManager getGames \"com.quillfen.ombra2;com.quillfen.nimbus com.android.chrome\"
get MoreManager.appname
$slots3" "$mark")
[ "$got" = "nimbus:installed ombra:open tidepool:open" ] || { echo "FAIL getGames: $got"; fails=$((fails + 1)); }

got=$(check "scene More
send MoreManager receiveList
get MoreManager.appname
$slots3" "$mark")
[ "$got" = "nimbus:open ombra:installed tidepool:installed" ] || { echo "FAIL receiveList: $got"; fails=$((fails + 1)); }

# The desktop has no phone to ask: the settings name what counts as installed.
settings '{"links": {"apps": ["com.quillfen.quarrow", "com.quillfen.ombra", "com.quillfen.nimbus", "com.quillfen.tidepool"],
                     "installedApps": ["com.quillfen.tidepool", "bad id!"]}}'
got=$(check "scene More
get MoreManager.appname
$slots3" "$mark")
[ "$got" = "nimbus:open ombra:open tidepool:installed" ] || { echo "FAIL configured installed apps: $got"; fails=$((fails + 1)); }

# Taps: a slot opens its app's store page; the slot of an installed app and objects that are no
# slot open nothing.
got=$(check "scene More
get MoreManager.appname
events
$(for i in 1 2 3; do echo "click \"$G/slot$i\""; done)
send MoreManager btnClick @\"$G/title\"
send MoreManager btnClick @MoreManager
events" '
offered, _, ev = lines
opened = [e["open"].split("=")[1].split(".")[2] for e in ev if "open" in e]
refused = [e["log"] for e in ev if e.get("log", "").startswith("btnClick")]
print(sorted(opened), refused)')
want="['nimbus', 'ombra'] ['btnClick: title is not the button of an offered app', 'btnClick: MoreManager is not the button of an offered app']"
[ "$got" = "$want" ] || { echo "FAIL taps: $got"; fails=$((fails + 1)); }
settings '{}'

# The developer page, and three ways on to the title (build index 1).
got=$(printf 'scene More\nevents\nclick "UI Root/btnPanel/moreBtn"\nevents\nclick "UI Root/btnPanel/playBtn"\nevents
click "UI Root/closeBtn/btn"\nevents\nkey tap Escape\nframes 1\nevents\n' | "$QUARROW" --headless 2>/dev/null | tail -n +2)
want='[{"open":"https://play.google.com/store/apps/developer?id=Quillfen"}]
[{"scene":"Title"}]
[{"scene":"Title"}]
[{"scene":"Title"}]'
[ "$got" = "$want" ] || { echo "FAIL ways on"; diff <(echo "$want") <(echo "$got"); fails=$((fails + 1)); }

# Layout by screen: the close button at the top right corner, the background as wide as the screen,
# the panels shrunk on screens narrower than 0.9 of the layout.
while read -r screen want; do
  got=$(check 'scene More
get "UI Root/closeBtn".pos
get "UI Root/bg".scale
get "UI Root/gamePanel".scale
get "UI Root/btnPanel".scale' '
r = lambda v: [round(x, 3) for x in v[:2]]
print(r(lines[0]), r(lines[1])[0], r(lines[2]), r(lines[3]))' --screen "$screen")
  [ "$got" = "$want" ] || { echo "FAIL layout $screen: $got"; fails=$((fails + 1)); }
done <<'EOF'
720x1280 [360.0, 640.0] 1.0 [1.0, 1.0] [1.0, 1.0]
1536x2048 [480.0, 640.0] 1.333 [1.0, 1.0] [1.0, 1.0]
1080x2400 [288.0, 640.0] 0.8 [0.8, 0.8] [0.8, 0.8]
EOF
# The way in: build index 0 is this screen, index 1 the title, whose first button starts the classic
# mode.
got=$(printf 'scene 0\nget MoreManager.name\nclick "UI Root/btnPanel/playBtn"\nframes 1\nget TitleManager.name
click "UI Root/modes/classicBtn"\nevents\nframes 18\nevents\n' | "$QUARROW" --headless 2>/dev/null | python3 -c '
import sys, json
lines = [json.loads(l) for l in sys.stdin]
print(lines[0], lines[1], [e["scene"] for e in lines[3] if "scene" in e])')
[ "$got" = "MoreManager TitleManager ['Main2']" ] || { echo "FAIL the way in: $got"; fails=$((fails + 1)); }
finish
