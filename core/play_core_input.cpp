// Player input: the held-direction handlers with their repeat, the touch pad's three zones, the
// rotate button, the keyboard and the placement of the controls for either hand.
#include <cmath>
#include <string>

#include "audio/play_snd.h"
#include "core/move_block.h"
#include "core/play_core.h"
#include "engine/log.h"
#include "engine/ui/touch_area.h"
#include "engine/world.h"
#include "services/screens/button_img.h"
#include "state/vars.h"

namespace {

// A missing object is skipped, and an object with no handler for the message is accepted, so
// callers need no checks of their own.
void sendTo(const eng::Ref<eng::GameObject>& o, const char* message) {
  if (o) o->SendMessage(message, {}, eng::SendOptions::DontRequireReceiver);
}

void place(const eng::Ref<eng::GameObject>& o, float x, float y) {
  if (o) o->localPosition = {x, y, o->localPosition.z};
}

}  // namespace

// The common step of LEFT (1), RIGHT (2), DOWN (3) and UP (4): true when the handler acts now.
static bool heldStep(PlayCore& g, int num, float rate, float repeatDelay, bool sound) {
  if (!g.isStart || g.isPark || g.gameEnd) return false;
  // The call that uses up the wait still returns false and the next one acts. With a rate of 2, a
  // wait of 0.2 is gone after 0.1 seconds of calls.
  if (g.padPressTime > 0) {
    g.padPressTime -= eng::deltaTime() * rate;
    return false;
  }
  // pressNum still holds the direction that acted last. The same direction again waits
  // repeatDelay; a new one, or the first after PAD_RELEASE, waits firstDelayTime.
  if (g.pressNum == num) {
    g.padPressTime = repeatDelay;
  } else {
    if (sound) playSnd("snd_rot", 0.5f);
    g.padPressTime = g.firstDelayTime;
  }
  g.pressNum = num;
  return true;
}

// The piece goes towards +x here, and RIGHT goes towards -x. That is why readKeys calls LEFT for
// the Right key and btnCheck lights r_btn with it.
void PlayCore::LEFT() {
  if (heldStep(*this, 1, 1, delayTime, true)) shiftBlock(+1);
}

void PlayCore::RIGHT() {
  if (heldStep(*this, 2, 1, delayTime, true)) shiftBlock(-1);
}

void PlayCore::DOWN() {
  if (!heldStep(*this, 3, 2, downdelayTime, true)) return;
  if (isSnd) playSnd("snd_btn", 0.4f);
  downMoveBlock();
}

void PlayCore::UP() {
  if (!heldStep(*this, 4, 1, delayTime, false)) return;
  eng::Vec3 o = origin();
  // Only the height is tested, not the cells, so the lift can pass through filled ones.
  if (o.y < 480) setOrigin(o + eng::Vec3{0, static_cast<float>(GRID::size), 0});
}

void PlayCore::ROTATE_PRESS() {
  if (!isStart || isPark || gameEnd) return;
  playSnd("snd_rot", 0.5f);
  rotateBlock();
}

// Clearing both the direction and the wait lets the next handler call act at once. Without it, a
// quick second press would be swallowed by the wait left from the first.
void PlayCore::PAD_RELEASE() {
  sendTo(l_btn, ButtonImg::Msg::OFF);
  sendTo(r_btn, ButtonImg::Msg::OFF);
  sendTo(d_btn, ButtonImg::Msg::OFF);
  pressNum = 0;
  padPressTime = 0;
}

void PlayCore::BtnBoxClick() {
  btnDown = true;
}

void PlayCore::BtnBoxClickUp() {
  touch = -1;
  PAD_RELEASE();
  // With vec back at 0, a new touch in the same zone counts as a change and acts again in
  // btnCheck.
  vec = 0;
  btnDown = false;
  place(boxPoint, 1000, 0);
}

// Turns the touch position into one of three zones round boxBtn and calls the zone's handler only
// when the zone changes; vec remembers the current one (1 LEFT, 2 RIGHT, 3 DOWN).
void PlayCore::btnCheck() {
  touch = -1;
  eng::World& wd = eng::world();
  const auto& touches = wd.input.touches();
  bool found = false;
  if (wd.app.isPhone) {
    for (size_t i = 0; i < touches.size(); ++i) {
      // Where the finger is in UI units (the UI root's height, which a tall screen raises).
      eng::Vec3 p = eng::screenToUI(wd, touches[i].position);
      bool inY = -633 < p.y && p.y < -85;
      bool inX = Vars::hand == 0   ? (-332 < p.x && p.x < 80)
                 : Vars::hand == 1 ? (-80 < p.x && p.x < 332)
                                   : false;
      // The loop does not stop at a match, so with several fingers inside the area the last one in
      // the list wins.
      if (inY && inX) {
        touch = static_cast<int>(i);
        pos = p;
        found = true;
      }
    }
  } else if (!touches.empty()) {
    // The mouse: always taken.
    pos = eng::screenToUI(wd, touches.front().position);
    touch = 1;
    found = true;
  }
  if (!found) return;
  eng::Vec3 centre = boxBtn ? boxBtn->localPosition : eng::Vec3{};
  float bx = pos.x - centre.x, by = pos.y - 20 - centre.y;
  place(boxPoint, bx, by);
  // Both signs are turned, so 0 degrees points to -x and 90 straight down, with the seam at 180 on
  // the +x side. A finger at bx 100, by 100 gives about -135, the LEFT zone; bx 0, by -100 gives
  // about 90, the DOWN zone.
  _shootingAngle = std::atan2(-by, -bx) * 180.f / 3.14f;
  float a = _shootingAngle;
  float d = Vars::resize ? -80.f : -110.f;
  // Below this height the angle no longer matters and the touch can only mean down.
  if (by >= d) {
    if ((a >= -180 && a < -90) || (a > 130 && a < 180)) {
      if (vec != 1) {
        // The release must come before the handler: it puts out the old zone's light and clears
        // the wait that would make heldStep refuse the new direction.
        PAD_RELEASE();
        LEFT();
        sendTo(r_btn, ButtonImg::Msg::ON);
        vec = 1;
      }
      return;
    }
    if (a > -90 && a < 50) {
      if (vec != 2) {
        PAD_RELEASE();
        RIGHT();
        sendTo(l_btn, ButtonImg::Msg::ON);
        vec = 2;
      }
      return;
    }
    if (!(a > 50 && a < 130)) return;
  }
  // Between -40 and the centre a downward angle does nothing, which keeps a small slip of the
  // finger from dropping the piece.
  if (vec != 3 && by < -40) {
    PAD_RELEASE();
    DOWN();
    sendTo(d_btn, ButtonImg::Msg::ON);
    vec = 3;
  }
}

void PlayCore::setHand() {
  if (handBtn) {
    eng::GameObject* left = handBtn->gameObject->FindChild("left");
    eng::GameObject* right = handBtn->gameObject->FindChild("right");
    if (Vars::hand == 0 || Vars::hand == 1) {
      if (left) left->SetActive(Vars::hand == 1);
      if (right) right->SetActive(Vars::hand == 0);
    }
  }
  setButtonPos();
}

void PlayCore::setButtonPos() {
  int W = eng::world().screenWidth;
  // E is the distance from the centre to the screen edge in UI units. With screenWid 1 and W 1080
  // it is 768 / 1080 * 540 = 384, the same as the fallback for a width of 0.
  float E = W > 0 ? (Vars::screenWid * 768.f / static_cast<float>(W)) * static_cast<float>(W / 2) : 384.f;
  if (Vars::hand == 0) {
    place(l_btn, -E + 149, -459);
    place(r_btn, -E + 361, -459);
    place(d_btn, -E + 256, -557);
    place(lotBtn, E - 147, -505);
  } else if (Vars::hand == 1) {
    place(l_btn, E - 361, -459);
    place(r_btn, E - 149, -459);
    place(d_btn, E - 256, -557);
    place(lotBtn, -E + 147, -505);
  } else {
    return;
  }
  // The box follows the down button because btnCheck measures every touch from the box's position.
  if (d_btn) place(boxBtn, d_btn->localPosition.x, -440);
}

// Only 0 and 1 are swapped and stored; another value is left alone, though the layout step still
// runs.
void PlayCore::changeHand() {
  if (Vars::hand == 0 || Vars::hand == 1) {
    Vars::hand = 1 - Vars::hand;
    eng::prefs().SetInt("hand", Vars::hand);
  }
  setHand();
}

void PlayCore::devKeys(const eng::Input&) {}

void PlayCore::readKeys() {
  const eng::Input& in = eng::world().input;
  using eng::Key;
  if (eng::world().devKeys) devKeys(in);
  // A piece must not move under the pause panel.
  if (!pause) {
    if (in.GetKeyDown(Key::Space)) ROTATE_PRESS();
    if (in.GetKeyDown(Key::Right)) LEFT();
    if (in.GetKeyDown(Key::Left)) RIGHT();
    if (in.GetKeyDown(Key::Up)) {
      // Lifting the piece through filled cells is a developer's tool; a player's up arrow turns it.
      if (eng::world().devKeys)
        UP();
      else
        ROTATE_PRESS();
    }
    if (in.GetKeyDown(Key::Down)) DOWN();
    if (in.GetKeyDown(Key::Hold)) holdKey();
  }
  // Releases are read during a pause too, so an arrow let go under the panel does not leave its
  // direction and wait behind.
  if (in.GetKeyUp(Key::Right) || in.GetKeyUp(Key::Left) || in.GetKeyUp(Key::Up) || in.GetKeyUp(Key::Down))
    PAD_RELEASE();
  if (in.GetKeyDown(Key::Escape)) backKey();
}

void PlayCore::backKey() {
  if (isStart) backKeyInPlay();
}

// The order of the tests matters. The shop can lie over the continue offer, and gameEnd is already
// true during the offer and the paid clear, so testing gameEnd earlier would go home instead of
// closing the offer. The result panel also sets pause, so gameEnd must come before pause.
void PlayCore::backKeyInPlay() {
  if (isShop) {
    if (!Vars::isIAP) shopCloseBtn();
  } else if (isContinued) {
    continueClose();
  } else if (clearing) {
    // The paid board clear runs to its end; the stars are spent.
  } else if (gameEnd) {
    goHome();
  } else if (pause) {
    resumeGame();
  } else {
    pauseGame();
  }
}

void PlayCore::loadHand(const char* who) {
  Vars::hand = eng::prefs().GetInt("hand");
  if (Vars::hand != 0 && Vars::hand != 1) {
    // Any other layout would leave the pad taking no touch at all.
    eng::Warn(std::string(who) + ": stored hand " + std::to_string(Vars::hand) +
              " is neither 0 nor 1; using 0");
    // Only the value in use is corrected; the stored one stays until changeHand writes a new one.
    Vars::hand = 0;
  }
  setHand();
}
