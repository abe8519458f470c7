// Pictures that carry words, in English, Korean and Japanese: the logo, panel titles, result ribbons,
// purchase notices, pop-up words and the small captions placed before numbers. Each stem exists as
// stem + "_en", "_kr" and "_jp"; the catalog resolves the other forms the game builds.
#include <array>
#include <cmath>
#include <string>

#include "art/draw_glyphs.h"
#include "art/draw_kit.h"
#include "art/palette.h"
#include "art/sprite_registry.h"
#include "art/text_layout.h"

namespace art::detail {
namespace {

// Draws every picture that carries words, one sprite for each table entry and language.
// addTitleSprites walks kWords and packs entry and language into one integer, which drawWords
// unpacks to find the words and the entry's look. The look picks a drawer from kLooks, and that
// drawer paints the shape and sets the text in a box. Captions take one extra step: their width is
// measured from the text instead of read from the table. The order of these enumerators must match
// the order of kLooks, because the look is used directly as an index.
enum class Look { Logo, Headline, Ribbon, Notice, Pop, Caption };

// One picture in three languages. The drawers receive the whole entry but read only what their
// look needs, so a field may be idle for some looks.
struct Words {
  // The sprite name without its language: "title_pause" becomes "title_pause_en", "title_pause_kr"
  // and "title_pause_jp".
  const char* stem;
  int w, h;  // for captions the width is measured from the words
  Look look;
  // The accent, used differently by each look: the lower end of the letter gradient for headlines
  // and pop-up words, the cloth of a ribbon, the border and disc of a notice, the plain letter
  // colour of a caption. For ribbons it also decides whether stars are drawn.
  Rgb color;
  Glyph glyph;                      // notices
  // Must keep the order of kCodes: one language number picks both the text here and the name's
  // suffix there.
  std::array<const char*, 3> text;  // en, kr, jp
};

// clang-format off
const Words kWords[] = {
    {"title", 620, 300, Look::Logo, pal::kCyan, Glyph::None, {"BLOCK PUZZLE", "블록 퍼즐", "ブロックパズル"}},
    {"title_pause", 460, 120, Look::Headline, pal::kCyan, Glyph::None, {"PAUSE", "일시정지", "ポーズ"}},
    // The classic game's final screen.
    {"title_result", 460, 120, Look::Headline, pal::kRed, Glyph::None, {"GAME OVER", "게임 오버", "ゲームオーバー"}},
    {"title_gameover", 520, 130, Look::Headline, pal::kRed, Glyph::None, {"GAME OVER", "게임 오버", "ゲームオーバー"}},
    {"title_continue", 500, 120, Look::Headline, pal::kGold, Glyph::None, {"CONTINUE?", "이어하기?", "コンティニュー？"}},
    {"title_shop", 460, 120, Look::Headline, pal::kGold, Glyph::None, {"STAR SHOP", "별 상점", "スターショップ"}},
    {"title_setting", 460, 120, Look::Headline, pal::kCyan, Glyph::None, {"SETTINGS", "설정", "設定"}},
    {"title_keys", 460, 120, Look::Headline, pal::kCyan, Glyph::None, {"KEYS", "키", "キー"}},
    {"title_exit", 500, 120, Look::Headline, pal::kCyan, Glyph::None, {"QUIT GAME?", "게임을 종료할까요?", "ゲームを終了しますか？"}},
    {"title_ranking", 460, 120, Look::Headline, pal::kCyan, Glyph::None, {"RANKING", "랭킹", "ランキング"}},
    {"title_leaderboard", 520, 120, Look::Headline, pal::kCyan, Glyph::None, {"LEADERBOARDS", "리더보드", "リーダーボード"}},
    {"title_achievement", 520, 120, Look::Headline, pal::kGold, Glyph::None, {"ACHIEVEMENTS", "업적", "実績"}},
    {"title_saved", 500, 120, Look::Headline, pal::kCyan, Glyph::None, {"SAVED GAMES", "저장된 게임", "セーブデータ"}},
    {"title_battle", 460, 120, Look::Headline, pal::kRed, Glyph::None, {"BATTLE", "대전", "対戦"}},
    {"title_levelselect", 520, 120, Look::Headline, pal::kCyan, Glyph::None, {"SELECT LEVEL", "레벨 선택", "レベル選択"}},
    {"title_replays", 460, 120, Look::Headline, pal::kCyan, Glyph::None, {"REPLAYS", "리플레이", "リプレイ"}},
    {"title_more", 500, 120, Look::Headline, pal::kPurple, Glyph::None, {"MORE GAMES", "더 많은 게임", "ほかのゲーム"}},
    {"title_review", 460, 120, Look::Headline, pal::kGold, Glyph::None, {"RATE US", "평가하기", "評価する"}},
    {"title_signin", 460, 120, Look::Headline, pal::kCyan, Glyph::None, {"SIGN IN", "로그인", "サインイン"}},
    {"title_stageclear", 520, 130, Look::Headline, pal::kGold, Glyph::None, {"STAGE CLEAR", "스테이지 클리어", "ステージクリア"}},
    {"title_matching", 520, 110, Look::Headline, pal::kCyan, Glyph::None, {"FINDING A RIVAL", "상대를 찾는 중", "対戦相手をさがしています"}},
    {"clear", 520, 150, Look::Ribbon, pal::kGold, Glyph::None, {"CLEAR!", "클리어!", "クリア！"}},
    {"fail", 520, 150, Look::Ribbon, pal::kRed, Glyph::None, {"FAIL", "실패", "失敗"}},
    {"win", 520, 150, Look::Ribbon, pal::kGold, Glyph::None, {"YOU WIN!", "승리!", "勝利！"}},
    {"lose", 520, 150, Look::Ribbon, hex(0x5B6A9A), Glyph::None, {"YOU LOSE", "패배", "敗北"}},
    {"puchase01", 480, 170, Look::Notice, pal::kGreen, Glyph::Check, {"PURCHASE\nCOMPLETE", "구매 완료", "購入完了"}},
    {"puchase02", 480, 170, Look::Notice, pal::kOrange, Glyph::Close, {"PURCHASE\nCANCELLED", "구매 취소", "購入キャンセル"}},
    {"puchase03", 480, 170, Look::Notice, pal::kRed, Glyph::Question, {"PURCHASE\nFAILED", "구매 실패", "購入失敗"}},
    {"txt_rematch", 480, 150, Look::Notice, pal::kPurple, Glyph::Bolt, {"REMATCH?", "재대결 신청!", "再戦しますか？"}},
    {"txt_levelup", 440, 120, Look::Pop, pal::kGold, Glyph::None, {"LEVEL UP!", "레벨 업!", "レベルアップ！"}},
    {"txt_newbest", 440, 120, Look::Pop, pal::kGold, Glyph::None, {"NEW BEST!", "최고 기록!", "ハイスコア！"}},
    {"txt_ready", 400, 120, Look::Pop, pal::kCyan, Glyph::None, {"READY", "준비", "よーい"}},
    {"txt_go", 400, 120, Look::Pop, pal::kGreen, Glyph::None, {"GO!", "시작!", "スタート！"}},
    {"txt_level", 0, 48, Look::Caption, pal::kWhite, Glyph::None, {"LEVEL", "레벨", "レベル"}},
    {"txt_round", 0, 48, Look::Caption, pal::kWhite, Glyph::None, {"ROUND", "라운드", "ラウンド"}},
    {"txt_stage", 0, 48, Look::Caption, pal::kWhite, Glyph::None, {"STAGE", "스테이지", "ステージ"}},
    {"txt_score", 0, 40, Look::Caption, pal::kMist, Glyph::None, {"SCORE", "점수", "スコア"}},
    {"txt_best", 0, 40, Look::Caption, pal::kGold, Glyph::None, {"BEST", "최고 점수", "ベスト"}},
    {"txt_next", 0, 40, Look::Caption, pal::kMist, Glyph::None, {"NEXT", "다음", "ネクスト"}},
    {"txt_hold", 0, 40, Look::Caption, pal::kMist, Glyph::None, {"HOLD", "홀드", "ホールド"}},
    {"txt_lines", 0, 40, Look::Caption, pal::kMist, Glyph::None, {"LINES", "줄", "ライン"}},
    {"txt_mission", 0, 40, Look::Caption, pal::kMist, Glyph::None, {"MISSION", "미션", "ミッション"}},
    {"txt_stars", 0, 40, Look::Caption, pal::kGold, Glyph::None, {"STARS", "별", "スター"}},
    {"txt_win", 0, 40, Look::Caption, pal::kGreen, Glyph::None, {"WIN", "승", "勝ち"}},
    {"txt_lose", 0, 40, Look::Caption, pal::kRed, Glyph::None, {"LOSE", "패", "負け"}},
    {"txt_points", 0, 40, Look::Caption, pal::kCyan, Glyph::None, {"POINTS", "포인트", "ポイント"}},
    {"txt_rank", 0, 40, Look::Caption, pal::kCyan, Glyph::None, {"RANK", "순위", "順位"}},
};
// clang-format on

constexpr const char* kCodes[] = {"en", "kr", "jp"};

// Outline and shadow are fractions of the letter size, so a headline keeps its proportions at any
// height. At size 74.4 the outline is about 6.7 units and the shadow about 5.2.
text::Style headlineStyle(const Words& wd, double size) {
  text::Style st;
  st.size = size;
  st.gradient = true;
  st.fill = pal::kWhite;
  st.fillBottom = mix(pal::kWhite, wd.color, 0.55);
  st.outline = size * 0.09;
  st.outlineColor = pal::kInk;
  st.shadow = size * 0.07;
  return st;
}

// The letter size follows the height alone: a 460 by 120 title asks for 0.62 * 120 = 74.4 units
// inside a 444 by 112 box. The margin leaves space for the outline and shadow.
void drawHeadline(cairo_t* cr, double w, double h, const Words& wd, const char* s) {
  text::drawInBox(cr, s, 8, 4, w - 16, h - 8, headlineStyle(wd, h * 0.62));
}

// Unlike a headline, both ends of the gradient and the outline come from the entry's colour, so
// the whole word takes on its tint.
void drawPop(cairo_t* cr, double w, double h, const Words& wd, const char* s) {
  text::Style st;
  st.size = h * 0.66;
  st.gradient = true;
  st.fill = shade(wd.color, 0.75);
  st.fillBottom = wd.color;
  st.outline = h * 0.07;
  st.outlineColor = shade(wd.color, -0.65);
  st.shadow = h * 0.06;
  text::drawInBox(cr, s, 10, 6, w - 20, h - 12, st);
}

// Size and outline must stay the same fractions of the height as in captionWidth, which measures
// the sprite's width with them. If only one of the two changes, the words no longer match the
// width made for them.
void drawCaption(cairo_t* cr, double w, double h, const Words& wd, const char* s) {
  text::Style st;
  st.size = h * 0.62;
  st.fill = wd.color;
  st.outline = h * 0.06;
  st.outlineColor = pal::kInk;
  st.shadow = h * 0.05;
  text::drawInBox(cr, s, 0, 0, w, h, st);
}

// Adds a band with a V cut into both ends, `notch` deep at half height. It only adds to the
// current path, so several bands can be gathered and filled together.
void ribbonPath(cairo_t* cr, double x, double y, double w, double h, double notch) {
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + w, y);
  cairo_line_to(cr, x + w - notch, y + h / 2);
  cairo_line_to(cr, x + w, y + h);
  cairo_line_to(cr, x, y + h);
  cairo_line_to(cr, x + notch, y + h / 2);
  cairo_close_path(cr);
}

// Painted from back to front: tails, folds, band, stitching, stars, words. Each layer covers part
// of the one before, so the order matters.
void drawRibbon(cairo_t* cr, double w, double h, const Words& wd, const char* s) {
  const Rgb c = wd.color;
  // The top 30 percent is left for the stars. At h = 150 the band runs from 45 to 141, leaving 9
  // units below it for the shadow.
  const double bandY = h * 0.30, bandH = h * 0.64;
  // Folded tails behind the band.
  const double tailY = bandY + bandH * 0.22, tailH = bandH * 0.78;
  // At w = 520 this tail spans 4 to 108 while the band starts at 46.8, so the inner notch, which
  // reaches back to 88, ends up hidden under the band. The right tail mirrors this.
  ribbonPath(cr, 4, tailY, w * 0.2, tailH, 20);
  ribbonPath(cr, w - 4 - w * 0.2, tailY, w * 0.2, tailH, 20);
  kit::fillVertical(cr, shade(c, -0.25), shade(c, -0.55), tailY, tailY + tailH);
  // The folds where the tails meet the band.
  cairo_move_to(cr, w * 0.09, tailY + tailH);
  cairo_line_to(cr, w * 0.09 + 16, tailY + tailH);
  cairo_line_to(cr, w * 0.09 + 16, bandY + bandH - 4);
  cairo_close_path(cr);
  cairo_move_to(cr, w * 0.91, tailY + tailH);
  cairo_line_to(cr, w * 0.91 - 16, tailY + tailH);
  cairo_line_to(cr, w * 0.91 - 16, bandY + bandH - 4);
  cairo_close_path(cr);
  setColor(cr, shade(c, -0.7));
  cairo_fill(cr);
  kit::roundedRect(cr, w * 0.09, bandY, w * 0.82, bandH, 12);
  // The shadow and the fill both keep the path, so the stroke below can outline the same shape and
  // then clear it. Without the preserving `true` the stroke would find no path.
  kit::softShadow(cr, 0, 4, 6, 0.45);
  kit::fillVertical(cr, shade(c, 0.3), shade(c, -0.15), bandY, bandY + bandH, 1.0, true);
  setColor(cr, shade(c, -0.5));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  kit::roundedRect(cr, w * 0.09 + 6, bandY + 6, w * 0.82 - 12, bandH - 12, 7);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_set_line_width(cr, 1.5);
  const double dash[] = {6, 5};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_stroke(cr);
  // The dash pattern is part of the Cairo state and outlives the stroke. Left on, it would also
  // break up the outlines of the stars below.
  cairo_set_dash(cr, nullptr, 0, 0);
  // Stars above for the good outcomes.
  const bool good = wd.color.r > 0.9 && wd.color.g > 0.7;
  // The outcome is judged from the ribbon's colour, as the table has no flag for it. The "lose"
  // ribbon, 0x5B6A9A, has a red of 91/255, about 0.36, and so gets no stars. Recolouring a ribbon
  // can therefore add or remove them.
  if (good) {
    const double sx[] = {w * 0.36, w * 0.5, w * 0.64};
    const double sr[] = {h * 0.12, h * 0.16, h * 0.12};
    for (int i = 0; i < 3; ++i) {
      // The middle star is larger and raised 6 units more, which makes an arc. At h = 150 its
      // centre is at 45 - 8.4 - 6 = 30.6 with radius 24, so its tip stays 6.6 units below the
      // sprite's top edge.
      kit::star(cr, sx[i], bandY - sr[i] * 0.35 - (i == 1 ? 6 : 0), sr[i], sr[i] * 0.45, 5);
      kit::softShadow(cr, 0, 2, 2, 0.4);
      // The gradient runs over the whole star zone, not over each star, so all three share the
      // same light.
      kit::fillVertical(cr, hex(0xFFF6C8), pal::kGold, 0, h * 0.3, 1.0, true);
      setColor(cr, shade(pal::kGold, -0.5));
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
    }
  }
  text::Style st;
  st.size = bandH * 0.64;
  st.outline = bandH * 0.06;
  st.outlineColor = shade(c, -0.65);
  st.shadow = bandH * 0.05;
  text::drawInBox(cr, s, w * 0.13, bandY + 2, w * 0.74, bandH - 4, st);
}

// A plate with a glyph disc on the left and the words to its right. Everything is derived from the
// plate's height, h - 16; the 10 units kept free below it give the shadow room.
void drawNotice(cairo_t* cr, double w, double h, const Words& wd, const char* s) {
  kit::roundedRect(cr, 8, 6, w - 16, h - 16, 24);
  kit::softShadow(cr, 0, 5, 7, 0.5);
  kit::fillVertical(cr, hex(0x24306A), pal::kNavyDeep, 6, h - 10, 0.95, true);
  setColor(cr, wd.color);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // At h = 170 the plate is 154 high, so r is 46.2 and the disc's centre lies at x = 76.2, 22
  // units in from the plate's left edge to the disc's rim.
  const double r = (h - 16) * 0.3;
  const double cx = 8 + 22 + r, cy = 6 + (h - 16) / 2;
  kit::circle(cr, cx, cy, r);
  kit::fillVertical(cr, shade(wd.color, 0.25), shade(wd.color, -0.2), cy - r, cy + r, 1.0, true);
  setColor(cr, shade(wd.color, -0.5));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  drawGlyph(cr, wd.glyph, cx, cy, r * 1.15, pal::kWhite);
  text::Style st;
  // Small enough for the English purchase notices, which break into two lines: twice 46.2 is about
  // 92 of the plate's 154 units.
  st.size = (h - 16) * 0.3;
  st.outline = 2;
  st.outlineColor = pal::kInk;
  st.shadow = 2;
  const double tx = cx + r + 18;
  // The width is what remains up to 18 units before the plate's right edge. For a 480 by 170
  // notice the words get 140.4 to 454.
  text::drawInBox(cr, s, tx, 6, w - 8 - 18 - tx, h - 16, st);
}

// The logo: a row of the seven blocks, the name in big glassy letters, and a subtitle ribbon.
void drawLogo(cairo_t* cr, double w, double h, const Words& wd, const char* s) {
  // Block, letter and ribbon heights are fixed units that suit the 620 by 300 entry. Only the
  // horizontal centring, the box widths and the ribbon's width and bottom position follow the
  // sprite's size.
  const double bs = 34;
  // Seven blocks at a pitch of 40 take 280 units, less the gap after the last one: 274. At w = 620
  // the row starts at 173.
  const double bx = (w - 7 * (bs + 6) + 6) / 2;
  for (int k = 1; k <= 7; ++k) {
    const Rgb c = pal::kBlock[k];
    // Odd blocks sit 6 units lower than even ones, giving the row a slight zigzag.
    const double x = bx + (k - 1) * (bs + 6), y = 14 + (k % 2) * 6;
    kit::roundedRect(cr, x, y, bs, bs, 6);
    kit::softShadow(cr, 0, 3, 3, 0.4);
    kit::fillVertical(cr, shade(c, 0.3), shade(c, -0.15), y, y + bs, 1.0, true);
    setColor(cr, shade(c, -0.4));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
  // The name: glassy letters over a deep blue extrusion.
  text::Style depth;
  depth.size = 124;
  depth.fill = hex(0x1B2A78);
  depth.outline = 9;
  depth.outlineColor = hex(0x0B1236);
  // The deepest copy goes first and each later one lies a unit higher, so together they read as a
  // solid side below the letters. The front face, drawn last at 60, must use the same size and
  // outline to line up.
  for (int i = 8; i >= 1; --i) text::drawInBox(cr, "QUARROW", 10, 60 + i, w - 20, 150, depth);
  text::Style st;
  st.size = 124;
  st.gradient = true;
  st.fill = pal::kWhite;
  st.fillBottom = hex(0x7CC8FF);
  st.outline = 9;
  st.outlineColor = hex(0x0B1236);
  // The extrusion already gives depth, so the front letters cast no shadow onto it.
  st.shadow = 0;
  text::drawInBox(cr, "QUARROW", 10, 60, w - 20, 150, st);
  // Subtitle ribbon.
  const double rw = w * 0.7, rh = 58, rx = (w - rw) / 2, ry = h - rh - 14;
  kit::roundedRect(cr, rx, ry, rw, rh, rh / 2);
  kit::softShadow(cr, 0, 3, 4, 0.4);
  kit::fillVertical(cr, shade(wd.color, 0.15), shade(pal::kBlue, -0.25), ry, ry + rh, 1.0, true);
  setColor(cr, pal::kWhite, 0.7);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  text::Style sub;
  sub.size = 34;
  sub.outline = 2;
  sub.outlineColor = shade(pal::kBlue, -0.6);
  // Only this line is translated; the big name above is the same in all three languages.
  text::drawInBox(cr, s, rx + 16, ry, rw - 32, rh, sub);
}

using LookFn = void (*)(cairo_t*, double, double, const Words&, const char*);
// Indexed by the numeric value of Look, so a new look needs its drawer at the same position here.
constexpr LookFn kLooks[] = {drawLogo, drawHeadline, drawRibbon, drawNotice, drawPop, drawCaption};

// `arg` is entry * 3 + language. For example 4 gives entry 4 / 3 = 1, "title_pause", and language
// 4 % 3 = 1, Korean. There is no range check: it must be a value built by addTitleSprites.
void drawWords(cairo_t* cr, double w, double h, int arg) {
  const Words& wd = kWords[arg / 3];
  kLooks[static_cast<int>(wd.look)](cr, w, h, wd, wd.text[arg % 3]);
}

// Captions are as wide as their words, so a caption and the number after it centre as a pair.
int captionWidth(const Words& wd, const char* s) {
  // Measuring text takes a Cairo context, but nothing is painted, so a single pixel is enough.
  // Both the context and the surface are released before returning.
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surf);
  text::Style st;
  st.size = wd.h * 0.62;
  st.outline = wd.h * 0.06;
  const double w = text::measure(cr, s, st).width;
  cairo_destroy(cr);
  cairo_surface_destroy(surf);
  // Rounds up and adds 6 units of slack, but never goes narrower than the height. With h = 40, a
  // measured 70.2 gives 71 + 6 = 77, while a measured 20 gives 40.
  return std::max(wd.h, static_cast<int>(std::ceil(w)) + 6);
}

// Unpacks `arg` the same way as drawWords, so the text that is measured is the text that is drawn.
int captionWidthOf(int arg) {
  const Words& wd = kWords[arg / 3];
  return captionWidth(wd, wd.text[arg % 3]);
}

}  // namespace

// Returns the table's texts in all three languages, entry by entry. Repeated texts stay in, such
// as the "GAME OVER" of two titles, and line breaks are kept. The big name in the logo is a
// literal in drawLogo and is not included.
std::vector<std::string> allWords() {
  std::vector<std::string> words;
  for (const Words& wd : kWords) words.insert(words.end(), wd.text.begin(), wd.text.end());
  return words;
}

void addTitleSprites(SpriteList& out) {
  for (size_t i = 0; i < std::size(kWords); ++i) {
    const Words& wd = kWords[i];
    for (int lang = 0; lang < 3; ++lang) {
      // The index is taken from the table on each run, so entries can be added or reordered
      // without renumbering anything.
      SpriteEntry e{
          std::string(wd.stem) + "_" + kCodes[lang], {wd.w, wd.h}, drawWords, static_cast<int>(i) * 3 + lang};
      // Captions have a width of 0 in the table, so they depend on this hook for their real one.
      // The other looks keep their fixed size.
      if (wd.look == Look::Caption) e.measureWidth = captionWidthOf;
      out.push_back(std::move(e));
    }
  }
}

}  // namespace art::detail
