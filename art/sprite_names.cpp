// The family table of the sprite catalog, and the names a scene can use.
//
// Sizes are natural sizes in UI units (the screen is 1280 high). "(s)" marks a sprite that lays itself
// out at whatever size a scene gives it (backgrounds, panels, frames, gauges); the others scale.
//
// Names the game code sets (drawn for every value it can produce):
//   block_1 .. block_9 (42x42; 8 gold with a star, 9 slate hatched), block_back01 (empty cell),
//     ghost_1 .. ghost_7 (42x42, the landing place of a falling piece of that kind, as an outline)
//   chain_01, chain_02 (chain overlays, 42x42), chain01_01 .. chain01_04 (a chain breaking)
//   x1 .. x9 (row-count badges, 120x90), eff_present_2_1 .. eff_present_2_5 (explosion, 400x400)
//   class_1_0 .. class_1_60 (level badges, 60x60: bronze medal, silver shield, gold shield,
//     winged emerald shield, sapphire star, crowned amethyst star, a step every ten levels)
//   icon_best, mission_score, mission_line, mission_x2 .. mission_x4
//   bt_soundon / bt_soundoff (toggles), bt_check_01 / bt_check_02 (check boxes, 01 ticked)
//   focus_ring (s, the keyboard focus around a panel's button)
//   bt_sound01_01 / bt_sound01_02, bt_sound02_01 / bt_sound02_02 (battle move-click switch, on / off)
//   levelselect_01 (open), levelselect_02 (next), levelselect_03 (locked), 136x136
//   title_pause_, title_result_, clear_, fail_, win_, lose_, puchase01_ .. puchase03_ + kr / jp / en
//   "<code>-hd" flags (60x40) for any code; "-hd" and unlisted codes show a globe
//   the sibling apps' icons, by the product part of their package ids (128x128): quarrow, ombra,
//     pebblo, lanternfly, tidepool, marblerun, skyhook, nimbus, cobble, foxtrail, glowworm, hexhive,
//     inkdrop, jellyjam, kiteline, mossway, orbitron, pipedream, runestone, snowdrift, zigzag
//
// Names for the scene set-ups to use:
//   Backgrounds (s): bg_main, bg_title, bg_battle (768x1280); bg_blind (a dark cover); px_white
//   Well (s): well_bg (462x798, the glass behind 11x19 cells), board_frame (486x822, open ring)
//   Preview boxes (s): box_next, box_hold (with a caption tab), box_preview (without)
//   Panels (s): panel_bg (640x760), panel_gold (gold rim), panel_small (560x360), panel_wide (700x240),
//     panel_inset (a dark well inside a panel), panel_score (HUD pill), panel_mission,
//     toast_bg (480x88, the pill under a short message)
//   Cards and lists (s): card_player (360x170), card_small (230x100), row_bg, row_bg_me (620x96)
//   Gauges (s): gauge_bg, gauge_fill (240x24; fill from the left); line_divider; row_cover (462x42,
//     one covered row of the arcade's bonus marks)
//   Touch pad: pad_base (s, 360x300), pad_left1/2, pad_right1/2, pad_down1/2 (112x112, lit when 2),
//     pad_point (the finger marker); hand_left, hand_right (the handedness switch's marks)
//   Buttons, stem + "1" released / "2" pressed (darker, 2 units lower):
//     round 96-150: btn_pause, btn_resume, btn_replay, btn_home, btn_next, btn_close (80), btn_back,
//       btn_rotate (150), btn_hold, btn_shop, btn_addstar (64), btn_setting, btn_leaderboard,
//       btn_achievement, btn_save, btn_load, btn_review, btn_more, btn_exit, btn_help, btn_signin,
//       btn_replays; the replays screen's btn_watch, btn_star, btn_export, btn_import, btn_delete
//     pills: btn_classic, btn_level, btn_arcade, btn_battle (380x108), btn_start, btn_play,
//       btn_nextround (280x96), btn_ok, btn_cancel, btn_yes, btn_no (220x88), btn_yeswarn
//       (YES red, for a question whose YES loses something; btn_no is blue), btn_reset, btn_change
//       (150x64), btn_defaults (300x80), btn_continue, btn_match, btn_ranking, btn_rank_classic,
//       btn_rank_arcade, btn_rank_all, btn_watchad, btn_moregames, btn_hand (128x64), btn_getit, btn_playit
//       (300x96), btn_buy (220x88)
//     shop packs (190x250, price label on the green strip): btn_pack_s, btn_pack_m, btn_pack_l
//   Word pictures, stem + "_en" / "_kr" / "_jp" (the bare stem, "stem_" and other codes show English):
//     headlines: title (the logo, 620x300), title_gameover, title_continue, title_shop, title_setting,
//       title_keys, title_exit, title_ranking, title_leaderboard, title_achievement, title_saved,
//       title_battle, title_levelselect, title_more, title_review, title_signin, title_stageclear,
//       title_matching, title_replays
//     notices: txt_rematch; pop-ups: txt_levelup, txt_newbest, txt_ready, txt_go
//     captions as wide as their words (48 or 40 high), to place before a number: txt_level,
//       txt_round, txt_stage, txt_score, txt_best, txt_next, txt_hold, txt_lines, txt_mission,
//       txt_stars, txt_win, txt_lose, txt_points, txt_rank
//   Effects: eff_clear (84), eff_token (48), eff_spark (32), eff_bomb (64), eff_flash (320x120),
//     eff_ring (160)
//   Icons: icon_star (48), icon_star_big (96), icon_video, icon_check, icon_lock, icon_trophy,
//     icon_medal (gold), icon_medal_silver, icon_medal_bronze, icon_crown, icon_avatar, icon_achievement,
//     icon_achievement_locked, icon_cloud, icon_win, icon_lose, icon_point, icon_globe, icon_installed (128,
//     over an app icon), icon_hot (80x40), icon_loading (96, one spinner frame), icon_vs (140x100),
//     mission_done
//   House adverts: ad_banner (s, 640x100), ad_tag
//   Service screens: svc_panel_top, svc_panel_mid, svc_panel_bottom (s, 700 wide: a tall panel in
//     three parts, the caps opaque so a list scrolls under them), svc_popup (s, the unlock pop-up's
//     plate), achv_1 .. achv_24 (96, the achievements' pictures by the hub's index; achv_locked_1 ..
//     achv_locked_24 the same in greys, for one still locked), promo_level,
//     promo_arcade, promo_battle (128, the house adverts' pictures of the modes)
//
// Forms the game's name rules make are accepted too: the pressed twin of any name ("bt_soundo2"
// from "bt_soundon"), a language ending on any picture ("block_3_kr" shows block_3), numbers out
// of range (block_0 and block_12 show block_9, chain_03 shows chain_02, class_1_75 shows class_1_15).
#include "art/sprite_registry.h"

namespace art::detail {
namespace {

using AddFn = void (*)(SpriteList&);

// Order matters only for knownSpriteNames(); a name claimed twice keeps its first drawing.
constexpr AddFn kFamilies[] = {
    addBlockSprites, addEffectSprites, addButtonSprites,  addPanelSprites,         addTitleSprites,
    addIconSprites,  addFlagSprites,   addAppIconSprites, addServiceScreenSprites,
};

}  // namespace

SpriteList allSprites() {
  SpriteList out;
  for (AddFn add : kFamilies) add(out);
  return out;
}

}  // namespace art::detail
