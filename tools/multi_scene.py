#!/usr/bin/env python3
"""Writes scenes/Multi.json, the battle scene: the well and the pad as in the classic scene, the mirror
well and the two small cards in the right column, the pause and result panel, the battle menu, the
lobby and the ranking panel. Run it from the repository root after changing the layout here."""
import json
import sys

NAVY = [0.06, 0.08, 0.2, 1]
WHITE = [1, 1, 1, 1]
PALE = [0.72, 0.86, 1, 1]
GOLD = [1, 0.86, 0.35, 1]
GREEN = [0.45, 0.9, 0.55, 1]
RED = [1, 0.5, 0.45, 1]
BM = "@BattleManager"
LOBBY = "UI Root/connectPanel"
RANK = "UI Root/rankPanel"


def obj(name, pos=(0, 0), comps=None, children=None, active=True, scale=None):
    o = {"name": name, "pos": list(pos)}
    if scale is not None:
        o["scale"] = list(scale)
    if not active:
        o["active"] = False
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def sprite(name, w, h, color=None, **extra):
    s = {"type": "UISprite", "spriteName": name, "width": w, "height": h}
    if color:
        s["color"] = color
    s.update(extra)
    return s


def label(text, size, color=WHITE, align="center", width=None, outline=True):
    l = {"type": "UILabel", "text": text, "fontSize": size, "shadow": False, "color": color}
    if outline:
        l["outline"] = NAVY
    if align != "center":
        l["align"] = align
    if width:
        l["width"] = width
        l["height"] = size + 8
    return l


def texture(w, h):
    return {"type": "UITexture", "texture": "icon_avatar", "width": w, "height": h}


def button(name, pos, spr, w, h, target, message, arg=None, active=True):
    b = {"target": target, "message": message}
    if arg is not None:
        b["arg"] = arg
    return obj(name, pos, [sprite(spr, w, h), {"type": "TouchArea", "width": w + 10, "height": h + 10,
                                                "onClick": [b]}, {"type": "ButtonImg"}], active=active)


def blind():
    return obj("blind", (0, 0), [sprite("bg_blind", 2200, 1600, [1, 1, 1, 0.7]),
                                 {"type": "TouchArea", "width": 2200, "height": 1600}])


def cover(bg="bg_battle"):
    """A full-screen panel background that also takes every touch, so nothing below reacts."""
    return obj("bg", (0, 0), [sprite(bg, 900, 1400), {"type": "TouchArea", "width": 2200, "height": 1600}])


def stat(name, pos, icon, txt_name, size=26):
    return obj(name, pos, children=[
        obj("icon", (-22, 0), [sprite(icon, 30, 30)]),
        obj(txt_name, (26, 0), [label("0", size, WHITE, "left", 70)]),
    ])


def small_card(name, pos, active=True):
    """The in-game card beside the wells (card_small, 230 x 100)."""
    return obj(name, pos, [sprite("card_small", 230, 100)], [
        obj("iconTexture", (-78, 0), [texture(58, 58)]),
        obj("nameTxt", (38, 28), [label("Player", 20, WHITE, "left", 136)]),
        obj("levelicon", (-18, 0), [sprite("class_1_1", 28, 28)]),
        obj("levelTxt", (40, 0), [label("LV.1", 18, GOLD, "left", 70)]),
        obj("flag", (88, 0), [sprite("-hd", 33, 22)]),
        obj("winIcon", (-16, -28), [sprite("icon_win", 22, 22)]),
        obj("winCountTxt", (22, -28), [label("0", 18, WHITE, "left", 50)]),
        obj("loseIcon", (46, -28), [sprite("icon_lose", 22, 22)]),
        obj("loseCountTxt", (84, -28), [label("0", 18, WHITE, "left", 50)]),
    ], active=active)


def player_card(name, pos, rank=False, result=False, guest=False):
    """The big card of the menu, the lobby and the result (card_player, 360 x 170 drawn at 520 x 230)."""
    kids = [
        obj("iconTexture", (-158, 0), [texture(136, 136)]),
        obj("nameTxt", (150, 66), [label("Player", 32, WHITE, "left", 340)]),
        obj("levelicon", (0, 18), [sprite("class_1_1", 46, 46)]),
        obj("levelTxt", (88, 18), [label("LV.1", 26, GOLD, "left", 110)]),
        obj("flag", (200, 18), [sprite("-hd", 54, 36)]),
        stat("win", (6, -34), "icon_win", "winTxt"),
        stat("lose", (100, -34), "icon_lose", "loseTxt"),
        stat("point", (194, -34), "icon_point", "pointTxt"),
    ]
    if rank:
        kids.append(obj("rankCaption", (30, -82), [label("RANK", 20, PALE, "right", 80, False)]))
        kids.append(obj("rankTxt", (160, -82), [label("-", 24, GOLD, "left", 160)]))
    if result:
        kids.insert(0, obj("resultImg", (0, 170), [sprite("win_en", 360, 90)]))
    if guest:
        # The lobby's opponent card shows its picture through the lobby's guestTexture.
        kids[0] = obj("guestTexture", (-158, 0), [texture(136, 136)])
    return obj(name, pos, [sprite("card_player", 520, 230)], kids)


def rank_row(name, pos, path, me=False):
    """A ranking row; `path` is how the scene names it (the template's own name inside a template)."""
    fields = {f: f"@{path}/{f}" for f in ("nameTxt", "scoreTxt", "rankTxt", "levelTxt", "levelImg", "icon")}
    o = obj(name, pos, [sprite("row_bg_me" if me else "row_bg", 600, 88), {"type": "rankList", **fields}], [
        obj("me", (0, 0), [sprite("row_bg_me", 600, 88)], active=False),
        obj("rankTxt", (-250, 0), [label("1", 30, GOLD)]),
        obj("icon", (-180, 0), [texture(60, 60)]),
        obj("levelImg", (-126, 0), [sprite("class_1_1", 36, 36)], active=False),
        obj("levelTxt", (-126, -26), [label("", 14, GOLD)], active=False),
        obj("nameTxt", (-20, 0), [label("Player", 26, WHITE, "left", 200)]),
        obj("scoreTxt", (190, 0), [label("0", 28, WHITE, "right", 120)]),
        obj("pointIcon", (268, 0), [sprite("icon_point", 30, 30)]),
    ])
    return o


def well_parts():
    return [
        obj("frame", (-105, 41), [sprite("board_frame", 486, 822)]),
        obj("well", (-105, 41), [sprite("well_bg", 462, 798)]),
        obj("bgPanel", (0, 0)),
        # The mirror: cells 12 units apart, their centres at (12j - 62, 12i - 292) in guestBgPanel.
        obj("guestFrame", (245, 140), [sprite("board_frame", 156, 250)]),
        obj("guestWell", (245, 140), [sprite("well_bg", 140, 234)]),
        obj("guestBgPanel", (247, 324)),
        obj("wall_l", (168, 41)),
        obj("wall_r", (-378, 41)),
        obj("moveBlock", (0, 1000), [{"type": "MoveBlock", "block": "#block"}]),
        obj("comboImg", (-105, 180), [
            sprite("x2", 120, 90),
            {"type": "UIAnimation", "clips": [{"name": "COMBO", "tracks": [
                {"prop": "scale", "keys": [[0, [0.3, 0.3, 1]], [0.15, [1.25, 1.25, 1]], [0.3, [1, 1, 1]]]},
                {"prop": "alpha", "keys": [[0, 1], [0.8, 1], [1.1, 0]]}]}]}], active=False),
        obj("effectPanel", (0, 0)),
    ]


def controls():
    return [
        obj("boxBtn", (-104, -440), [{"type": "TouchArea", "width": 400, "height": 270, "center": [0, -58],
                                      "onPress": [{"target": BM, "message": "BtnBoxClick"}],
                                      "onRelease": [{"target": BM, "message": "BtnBoxClickUp"}]}], [
            obj("padBase", (0, -60), [sprite("pad_base", 350, 250)]),
            obj("boxPoint", (1000, 0), [sprite("pad_point", 40, 40)]),
        ]),
        obj("l_btn", (-211, -459), [sprite("pad_left1", 112, 112), {"type": "ButtonImg"}]),
        obj("r_btn", (1, -459), [sprite("pad_right1", 112, 112), {"type": "ButtonImg"}]),
        obj("d_btn", (-104, -557), [sprite("pad_down1", 112, 112), {"type": "ButtonImg"}]),
        obj("lotBtn", (213, -505), [sprite("btn_rotate1", 150, 150),
                                    {"type": "TouchArea", "width": 160, "height": 160,
                                     "onPress": [{"target": BM, "message": "ROTATE_PRESS"}]},
                                    {"type": "ButtonImg"}]),
    ]


def right_column():
    return [
        button("pauseBtn", (300, 588), "btn_pause1", 80, 80, BM, "pauseClick"),
        obj("soundBtn", (-300, 588), [sprite("bt_sound01_01", 76, 76),
                                      {"type": "TouchArea", "width": 86, "height": 86,
                                       "onClick": [{"target": BM, "message": "setSound", "arg": "@soundBtn"}]}]),
        obj("title", (0, 588), [sprite("title_battle", 300, 70), {"type": "Img_local"}]),
        obj("nextBox", (245, 462), [sprite("box_next", 150, 150)]),
        obj("nextBlock", (245, 440), [{"type": "MoveBlock", "block": "#block"}], scale=(0.55, 0.55)),
        small_card("guestObj", (245, 318)),
        obj("vs", (245, -18), [sprite("icon_vs", 84, 60)]),
        small_card("myObj", (245, -108)),
    ]


def pause_panel():
    return obj("pausePanel", (-1500, 0), children=[
        blind(),
        obj("panel", (0, -40), [sprite("panel_bg", 600, 880)]),
        obj("resultTxt", (0, 150), [label("PAUSE", 64, WHITE)]),
        player_card("resultObj", (0, 120), rank=True, result=True),
        obj("waitTxt", (0, -180), [label("WAITING FOR YOUR RIVAL…", 26, PALE)], active=False),
        obj("replayRequestImg", (0, -180), [sprite("txt_rematch", 240, 60), {"type": "Img_local"}], active=False),
        button("homeBtn", (-100, -295), "btn_home1", 120, 120, BM, "homeClick2"),
        button("resumeBtn", (100, -135), "btn_resume1", 120, 120, BM, "resumeClick"),
        button("replayBtn", (100, -295), "btn_replay1", 120, 120, BM, "replayClick"),
        obj("keyLegend", (0, -265), [dict(label("", 22, PALE, outline=False, width=520), height=70)], active=False),
    ])


def menu_panel():
    return obj("menuPanel", (0, 0), children=[
        cover(),
        obj("titleImg", (0, 470), [sprite("title_battle", 420, 100), {"type": "Img_local"}]),
        obj("subTxt", (0, 392), [label("Clear 2 rows or more at once to bomb your rival", 22, PALE,
                                       outline=False)]),
        player_card("myObj", (0, 190), rank=True),
        obj("rules", (0, -20), children=[
            obj("winRule", (-130, 0), [label("WIN  +3", 26, GREEN)]),
            obj("loseRule", (130, 0), [label("LOSE  +1", 26, RED)]),
            obj("caption", (0, -40), [label("POINTS A ROUND", 20, PALE, outline=False)]),
        ]),
        button("matchBtn", (0, -170), "btn_match1", 380, 108, BM, "matchStart"),
        button("rankingBtn", (0, -300), "btn_ranking1", 380, 108, BM, "showRanking"),
        button("backBtn", (-300, 588), "btn_back1", 90, 90, BM, "homeClick"),
        obj("inviteObj", (0, -430), [label("AN INVITATION HAS COME", 24, GOLD)], active=False),
    ])


def lobby():
    return obj("connectPanel", (-2500, 0), [
        {"type": "Panel_connect", "manager": BM, "myObj": f"@{LOBBY}/myObj", "guestObj": f"@{LOBBY}/guestObj",
         "loading": f"@{LOBBY}/loading", "exitBtn": f"@{LOBBY}/exitBtn",
         "guestTexture": f"@{LOBBY}/guestObj/guestTexture"}], [
        cover(),
        obj("titleImg", (0, 470), [sprite("title_matching", 460, 80), {"type": "Img_local"}]),
        player_card("myObj", (0, 250)),
        obj("vs", (0, 60), [sprite("icon_vs", 140, 100)]),
        player_card("guestObj", (0, -130), guest=True),
        obj("loading", (0, -130), children=[
            obj("spinner", (0, 0), [sprite("icon_loading", 110, 110),
                                    {"type": "UIAnimation", "playAutomatically": "spin",
                                     "clips": [{"name": "spin", "loop": True,
                                                "tracks": [{"prop": "rot", "keys": [[0, 0], [1.2, -360]]}]}]}]),
            obj("caption", (0, -100), [label("LOOKING FOR A RIVAL…", 24, PALE)])]),
        button("exitBtn", (0, -420), "btn_cancel1", 220, 88, BM, "homeClick3", active=False),
    ])


def rank_panel():
    return obj("rankPanel", (-3500, 0), [
        {"type": "Panel_Rank", "panel": f"@{RANK}/list", "spring": f"@{RANK}/list",
         "myRank": f"@{RANK}/myRank", "rowTemplate": "#rankRow", "rowGap": 92, "maxRows": 8,
         "noticeTxt": f"@{RANK}/noticeTxt"}], [
        blind(),
        obj("panel", (0, 0), [sprite("panel_bg", 660, 1080)]),
        obj("titleImg", (0, 470), [sprite("title_ranking", 360, 80), {"type": "Img_local"}]),
        obj("list", (0, 340), [{"type": "SpringPanel", "target": [0, 340, 0], "strength": 10, "enabled": False}]),
        obj("noticeTxt", (0, 60), [label("", 26, PALE)], active=False),
        rank_row("myRank", (0, -1000), f"{RANK}/myRank", me=True),
        button("closeBtn", (290, 500), "btn_close1", 80, 80, "@rankPanel", "closeClick"),
    ])


def scene():
    manager = {
        "type": "BattleManager", "bgPanel": "@bgPanel", "bgObj": "#bgObj", "wall_l": "@wall_l", "wall_r": "@wall_r",
        "moveBlock": "@moveBlock", "nextBlock": "@nextBlock", "resultTxt": "@resultTxt",
        "pausePanel": "@pausePanel", "keyLegend": "@keyLegend", "homeBtn": "@homeBtn", "resumeBtn": "@resumeBtn", "replayBtn": "@replayBtn",
        "effect": "#effect", "effectPanel": "@effectPanel", "missionEffect": "#missionEffect",
        "scoreEffect": "#scoreEffect", "levelupEffect": "#levelupEffect", "boomEffect": "#boomEffect",
        "boom": "#boom", "tEffect": "#tEffect", "comboImg": "@comboImg", "bg1": "@bg1", "bg2": "@bg2",
        "l_btn": "@l_btn", "r_btn": "@r_btn", "d_btn": "@d_btn", "lotBtn": "@lotBtn", "boxBtn": "@boxBtn",
        "boxPoint": "@boxPoint", "menuPanel": "@menuPanel", "waitTxt": "@waitTxt",
        "replayRequestImg": "@replayRequestImg", "guestBgPanel": "@guestBgPanel",
        "myObj": "@UI Root/myObj", "guestObj": "@UI Root/guestObj", "connectPanel": "@connectPanel",
        "resultObj": "@resultObj", "manager": "@RTMManager", "inviteObj": "@inviteObj",
        "rankPanel": "@rankPanel"}
    root = obj("UI Root", (0, 0), [{"type": "UIRoot", "manualHeight": 1280, "minimumHeight": 1280,
                                    "maximumHeight": 1280}], [
        obj("bg1", (0, 0), [sprite("bg_battle", 768, 1280)]),
        obj("bg2", (0, -500), [sprite("bg_blind", 768, 280, [1, 1, 1, 0.35])]),
        obj("BattleManager", (0, 0), [manager], well_parts()),
        *right_column(),
        *controls(),
        pause_panel(),
        menu_panel(),
        lobby(),
        rank_panel(),
    ])
    rtm = obj("RTMManager", (0, 0), [{"type": "RTMManager", "battlePanel": BM}])
    templates = [
        {"name": "bgObj", "components": [sprite("block_back01", 42, 42),
                                         {"type": "Block_BG", "img": "@bgObj", "lockImg": "@bgObj/lockImg"}],
         "children": [obj("lockImg", (0, 0), [sprite("chain_01", 42, 42)], active=False)]},
        {"name": "block", "components": [sprite("block_1", 42, 42), {"type": "Block_BG", "img": "@block"}]},
        rank_row("rankRow", (0, 0), "rankRow"),
    ]
    return {"objects": [root, rtm], "templates": templates}


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "scenes/Multi.json"
    with open(out, "w") as f:
        json.dump(scene(), f, indent=1, ensure_ascii=False)
        f.write("\n")
