"""The goals panel: what each goal type counts, its labels and done flags, and the preview's layout."""
from levelkit import *

h = Harness()


def goals(m1, m2="0_0"):
    h.level(level_text(mission=(m1, m2)))


def slot(n):
    return [h.get("missionPanel.missionCount_%d" % n), h.get("missionPanel.missionClear_%d" % n),
            h.get('"UI Root/missionPanel/mission_%d/countTxt"' % n)["label"]]


# Each row: goal, what is reported, then slot 1's count, done flag and label.
cases = [
    ("2_10", ["checkLine 4"], [6, False, "x6"]),             # rows: a quadruple takes 4
    ("2_3", ["checkLine 2", "checkLine 2"], [0, True, "x0"]),
    ("3_2", ["checkLine 3", "checkLine 1", "checkLine 2"], [1, False, "x1"]),  # only exactly 2 rows
    ("3_2", ["checkLine 2", "checkLine 2"], [0, True, "x0"]),
    ("4_1", ["checkLine 3"], [0, True, "x0"]),
    ("5_2", ["checkLine 4", "checkLine 3"], [1, False, "x1"]),
    ("12_5", ["checkBlock 2", "checkBlock 2", "checkBlock 2", "checkBlock 3"], [2, False, "x2"]),
    ("8_2", ["checkBlock 8", "checkBlock 9"], [1, False, "x1"]),
    ("18_2", ["checkBlock 8", "checkBlock 8"], [0, True, "x0"]),  # look 8, without a picture
    ("19_1", ["checkBlock 9", "checkBlock 9"], [0, True, "x0"]),  # not counted past 0
    ("1_500", ["checkScore 499"], [500, False, "500"]),
    ("1_500", ["checkScore 500"], [500, True, "500"]),         # the label keeps the goal
    ("6_3", ["checkLine 2", "checkBlock 6", "checkScore 9999"], [3, False, "3"]),  # never counts
]
for m1, reports, want in cases:
    goals(m1)
    for r in reports:
        h.do("send missionPanel " + r)
    check("goal %s after %s" % (m1, reports), slot(1), want)

# A done goal shows its mark in the count's place; the next level brings the count back.
def marks():
    return [h.get('"UI Root/missionPanel/mission_1/%s"' % part)["active"] for part in ("clearObj", "countTxt")]


goals("2_3")
h.do("send missionPanel checkLine 3")
check("done: the mark replaces the count", marks(), [True, False])
goals("2_3")
check("a new level: the count again", marks(), [False, True])

# Slot 2 of type 0 is done from the start; the preview shows one goal, centred.
goals("2_10")
check("an empty second goal is done", [h.get("missionPanel.missionClear_2"), slot(1)[2]], [True, "10"])
check("one goal centred", [h.get('"UI Root/missionPreview/panel/missionPreview_1"')["pos"][0],
                           h.get('"UI Root/missionPreview/panel/missionPreview_2"')["active"]], [0.0, False])
goals("11_4", "1_800")
check("two goals side by side", [h.get('"UI Root/missionPreview/panel/missionPreview_1"')["pos"][0],
                                 h.get('"UI Root/missionPreview/panel/missionPreview_2"')["active"]], [-60.0, True])
check("pictures", [h.get('"UI Root/missionPanel/mission_1/img"')["sprite"],
                   h.get('"UI Root/missionPanel/mission_2/img"')["sprite"]], ["block_1", "mission_score"])
check("preview number", h.get('"UI Root/missionPreview/panel/levelTxt"')["label"], "1")
check("the preview names each goal", [h.get('"UI Root/missionPreview/panel/missionPreview_%d/nameTxt"' % i)["label"]
                                      for i in (1, 2)], ["CELLS", "SCORE"])
goals("3_2")
check("a double's name; the empty slot shows none",
      [h.get('"UI Root/missionPreview/panel/missionPreview_1/nameTxt"')["label"],
       h.get('"UI Root/missionPreview/panel/missionPreview_2/nameTxt"')["active"]], ["DOUBLES", False])
h.close()
finish()
