// Player input: the pad's zones and its angle quirk, the accepted touch area for each hand, the
// held-direction repeat in frames, the keyboard, and the layout of the controls.
#include "engine/ui/touch_area.h"
#include "support/classic_game.h"

namespace {

using classic::Cell;

struct ClassicInput : classic::Game {
  void SetUp() override {
    Game::SetUp();
    clearWell();
    place(4, 0, 10, 5);
    holdGravity();
  }
  // UI units to screen pixels on the 720 x 1280 test screen (one unit a pixel, origin centred).
  static eng::Vec2 px(float x, float y) { return {x + 360, y + 640}; }
  void touchDown(float x, float y, int id = 0) { w->input.touchEvent(id, eng::TouchPhase::Began, px(x, y)); }
  void touchMove(float x, float y, int id = 0) { w->input.touchEvent(id, eng::TouchPhase::Moved, px(x, y)); }
  void touchUp(int id = 0) {
    const eng::Touch* t = w->input.touchById(id);
    w->input.touchEvent(id, eng::TouchPhase::Ended, t ? t->position : eng::Vec2{});
  }
  eng::Vec3 pad() { return gm->boxBtn->localPosition; }
  void key(eng::Key k, bool down) { w->input.keyEvent(k, down); }
  // The frames (from 0) in which the piece moved, over n frames.
  std::vector<int> moveFrames(int n) {
    std::vector<int> out;
    for (int f = 0; f < n; ++f) {
      eng::Vec3 before = gm->origin();
      w->step();
      if (!(gm->origin() == before)) out.push_back(f);
      if (gm->origin().y < -250) place(piece().blockNum, piece().rotNum, 14, originCell().second);
    }
    return out;
  }
  std::string lit() {
    std::string s;
    for (auto* b : {gm->l_btn.get(), gm->r_btn.get(), gm->d_btn.get()})
      s += b->GetComponent<eng::UISprite>()->spriteName.back();
    return s;  // "1" dim, "2" lit, for l_btn, r_btn, d_btn
  }
};

TEST_F(ClassicInput, PadZonesByTheFingersPlaceAroundTheCentre) {
  struct Case {
    float dx, dy;  // finger from the pad's centre; the marker sits 20 below it
    Cell moved;    // origin cell after the first frame
    std::string lit;
  } cases[] = {
      {60, 30, {10, 6}, "121"},   // right of the centre: toward +x, right arrow lit
      {60, -40, {10, 6}, "121"},  // right and a little below
      {-60, 30, {10, 4}, "211"},  // left
      {-100, -60, {10, 4}, "211"},
      {0, 60, {10, 6}, "121"},    // straight above: -90.05 degrees, in the +x zone
      {0, -60, {9, 5}, "112"},    // straight below: 90.05, the down zone
      {30, -120, {9, 5}, "112"},  // far below the centre: down whatever the angle
      {60, 20, {10, 5}, "111"},   // level with the marker on the right: -180.3, outside every zone
      {0, -5, {10, 5}, "111"},    // below the marker by too little for the down zone (by > -40)
      // Either side of the down zone's edge at 50 degrees, 60 below the marker.
      {-56, -40, {10, 4}, "211"},  // 47 degrees: still the -x zone
      {-45, -40, {9, 5}, "112"},   // 53 degrees: the down zone
  };
  for (auto& c : cases) {
    place(4, 0, 10, 5);
    touchDown(pad().x + c.dx, pad().y + c.dy);
    frames(1);
    EXPECT_EQ(originCell(), c.moved) << c.dx << "," << c.dy;
    EXPECT_EQ(lit(), c.lit) << c.dx << "," << c.dy;
    touchUp();
    frames(2);
    EXPECT_FALSE(gm->btnDown);
    EXPECT_EQ(lit(), "111");
    EXPECT_EQ(gm->boxPoint->localPosition.x, 1000);
  }
}

TEST_F(ClassicInput, AngleIsComputedWithPiAsThreePointOneFour) {
  struct Case {
    float dx, dy, angle;
  } cases[] = {{0, 60, -90.0456f}, {0, -60, 90.0456f}, {-60, 20, 0}, {50, 70, -135.0684f}};
  for (auto& c : cases) {
    touchDown(pad().x + c.dx, pad().y + c.dy);
    frames(1);
    EXPECT_NEAR(gm->_shootingAngle, c.angle, 1e-3) << c.dx << "," << c.dy;
    EXPECT_EQ(gm->boxPoint->localPosition, (eng::Vec3{c.dx, c.dy - 20, 0}));
    touchUp();
    frames(2);
  }
}

TEST_F(ClassicInput, SlidingIntoAnotherZoneReleasesTheFirst) {
  touchDown(pad().x + 60, pad().y + 30);
  frames(1);
  EXPECT_EQ(originCell(), (Cell{10, 6}));
  frames(5);  // holding: no repeat yet
  EXPECT_EQ(originCell(), (Cell{10, 6}));
  touchMove(pad().x, pad().y - 60);
  frames(1);
  EXPECT_EQ(originCell(), (Cell{9, 6}));
  EXPECT_EQ(lit(), "112");
  EXPECT_EQ(gm->vec, 3);
}

TEST_F(ClassicInput, TouchesAreAcceptedOnlyOverThePadSide) {
  struct Case {
    int hand;
    float x, y;
    bool accepted;
  } cases[] = {
      {0, -100, -85, false}, {0, -100, -86, true}, {0, -100, -633, false}, {0, -100, -632, true},
      {0, 80, -300, false},  {0, 79, -300, true},  {0, -332, -300, false}, {0, -331, -300, true},
      {1, -80, -300, false}, {1, -79, -300, true}, {1, 332, -300, false},  {1, 331, -300, true},
      {2, 0, -300, false},
  };
  for (auto& c : cases) {
    Vars::hand = c.hand;
    gm->BtnBoxClick();
    touchDown(c.x, c.y, 3);
    frames(1);
    EXPECT_EQ(gm->touch, c.accepted ? 0 : -1) << c.hand << ": " << c.x << "," << c.y;
    if (c.accepted) {
      EXPECT_EQ(gm->pos, (eng::Vec3{c.x, c.y, 0}));
    }
    touchUp(3);
    gm->BtnBoxClickUp();
    frames(2);
    place(4, 0, 10, 5);
  }
}

TEST_F(ClassicInput, HeldDirectionsRepeatAfterAFirstDelay) {
  // Keys act in the frame they go down and the repeat counts in that same frame.
  place(4, 0, 10, 0);
  key(eng::Key::Right, true);
  EXPECT_EQ(moveFrames(29), (std::vector<int>{0, 12, 16, 20, 24, 28}));
  key(eng::Key::Right, false);
  EXPECT_TRUE(moveFrames(20).empty());
  // The soft drop repeats at twice the rate: after 0.1 s, then every second frame.
  key(eng::Key::Down, true);
  EXPECT_EQ(moveFrames(13), (std::vector<int>{0, 6, 8, 10, 12}));
  key(eng::Key::Down, false);
  frames(1);
  // The pad starts counting on the frame after it acts.
  place(4, 0, 10, 3);
  touchDown(pad().x + 60, pad().y + 30);
  EXPECT_EQ(moveFrames(22), (std::vector<int>{0, 13, 17, 21}));
}

TEST_F(ClassicInput, SoftDropOnTheStackLocksAtOnceAndThenWaits) {
  place(4, 0, 0, 5);
  key(eng::Key::Down, true);
  frames(1);
  EXPECT_TRUE(gm->isPark);
  frames(10);
  EXPECT_TRUE(gm->isPark);  // ignored while the lock runs
  until([&] { return !gm->isPark; });
  EXPECT_EQ(originCell().first, 17);
}

TEST_F(ClassicInput, KeyboardMapAndPause) {
  struct Case {
    eng::Key key;
    Cell to;
    int rotNum;
  } cases[] = {
      {eng::Key::Right, {10, 6}, 0}, {eng::Key::Left, {10, 4}, 0}, {eng::Key::Down, {9, 5}, 0},
      {eng::Key::Space, {10, 5}, 1}, {eng::Key::Up, {10, 5}, 1},  // a player's up arrow turns the piece
  };
  for (bool paused : {false, true}) {
    for (auto& c : cases) {
      place(7, 0, 10, 5);
      holdGravity();
      gm->pause = paused;
      key(c.key, true);
      frames(1);
      key(c.key, false);
      frames(1);
      EXPECT_EQ(originCell(), paused ? (Cell{10, 5}) : c.to)
          << static_cast<int>(c.key) << " paused " << paused;
      EXPECT_EQ(piece().rotNum, paused ? 0 : c.rotNum);
    }
  }
  // Without the developer keys, 1 and 2 do nothing.
  gm->pause = false;
  int nextKind = gm->nextBlock->blockNum;
  size_t effects = gm->effectPanel->childCount();
  key(eng::Key::Alpha1, true);
  key(eng::Key::Alpha2, true);
  frames(1);
  EXPECT_FALSE(piece().blockNum == nextKind && originCell() == (Cell{17, 5}));
  EXPECT_EQ(gm->effectPanel->childCount(), effects);
}

struct ClassicDevKeys : ClassicInput {
  void SetUp() override {
    devKeys = true;
    ClassicInput::SetUp();
  }
};

TEST_F(ClassicDevKeys, UpLiftsThePieceAndDigitsAreShortcuts) {
  fill(11, 5);
  key(eng::Key::Up, true);
  frames(1);
  EXPECT_EQ(originCell(), (Cell{11, 5}));  // through the filled cell, no test
  EXPECT_EQ(piece().rotNum, 0);
  key(eng::Key::Up, false);
  frames(1);
  int nextKind = gm->nextBlock->blockNum;
  key(eng::Key::Alpha1, true);
  frames(1);
  EXPECT_EQ(piece().blockNum, nextKind);
  EXPECT_EQ(originCell().first >= 16, true);
  size_t effects = gm->effectPanel->childCount();
  w->takeEvents();
  key(eng::Key::Alpha2, true);
  frames(1);
  EXPECT_EQ(gm->effectPanel->childCount(), effects + 1);
  EXPECT_EQ(soundNames(), (std::vector<std::string>{"snd_effect"}));
}

TEST_F(ClassicInput, ControlsSitOnTheChosenSide) {
  struct Case {
    int hand;
    float l, r, d, lot;
  } cases[] = {{0, -211, 1, -104, 213}, {1, -1, 211, 104, -213}};
  for (auto& c : cases) {
    Vars::hand = c.hand;
    gm->setHand();
    EXPECT_EQ(gm->l_btn->localPosition, (eng::Vec3{c.l, -459, 0}));
    EXPECT_EQ(gm->r_btn->localPosition, (eng::Vec3{c.r, -459, 0}));
    EXPECT_EQ(gm->d_btn->localPosition, (eng::Vec3{c.d, -557, 0}));
    EXPECT_EQ(gm->lotBtn->localPosition, (eng::Vec3{c.lot, -505, 0}));
    EXPECT_EQ(gm->boxBtn->localPosition, (eng::Vec3{c.d, -440, 0}));
    EXPECT_EQ(gm->handBtn->gameObject->FindChild("left")->activeSelf(), c.hand == 1);
    EXPECT_EQ(gm->handBtn->gameObject->FindChild("right")->activeSelf(), c.hand == 0);
  }
  Vars::hand = 0;
  gm->changeHand();
  EXPECT_EQ(Vars::hand, 1);
  EXPECT_EQ(w->prefs->GetInt("hand"), 1);
  gm->changeHand();
  EXPECT_EQ(w->prefs->GetInt("hand"), 0);
  // Another value leaves the controls and the store alone.
  Vars::hand = 5;
  eng::Vec3 l = gm->l_btn->localPosition;
  gm->changeHand();
  EXPECT_EQ(Vars::hand, 5);
  EXPECT_EQ(gm->l_btn->localPosition, l);
  EXPECT_EQ(w->prefs->GetInt("hand"), 0);
}

TEST_F(ClassicInput, LeftHandedPadWorksFromTheRightEdge) {
  Vars::hand = 1;
  gm->setHand();
  touchDown(pad().x - 60, pad().y + 30);
  frames(1);
  EXPECT_TRUE(gm->btnDown);
  EXPECT_EQ(originCell(), (Cell{10, 4}));
}

TEST_F(ClassicInput, RotateButtonTurnsOnPress) {
  place(7, 0, 10, 5);
  w->takeEvents();
  find("UI Root/lotBtn")->GetComponent<eng::TouchArea>()->press();
  EXPECT_EQ(piece().rotNum, 1);
  EXPECT_EQ(soundNames(), (std::vector<std::string>{"snd_rot"}));
}

}  // namespace

namespace {

// A key let go, pressed and let go again between two frames (a quick tap, a hitch) ends up released:
// the piece moves for the taps and does not slide on to the wall.
TEST_F(ClassicInput, QuickTapsBetweenFramesNeverLeaveTheKeyHeld) {
  place(4, 0, 10, 3);
  key(eng::Key::Right, true);
  frames(1);
  key(eng::Key::Right, false);
  key(eng::Key::Right, true);
  key(eng::Key::Right, false);
  frames(3);
  EXPECT_EQ(gm->pressNum, 0);
  EXPECT_EQ(originCell(), (Cell{10, 5}));  // one column for each press
  frames(60);
  EXPECT_EQ(originCell(), (Cell{10, 5}));
}

}  // namespace
