// Scene files, templates and their copies, finding objects, and touches reaching the topmost area.
#include <gtest/gtest.h>

#include "engine/scene_loader.h"
#include "engine/type_builder.h"
#include "engine/ui/touch_area.h"
#include "engine/ui/widget.h"
#include "engine/world.h"

namespace {

using json = nlohmann::json;

// A test component with one field for each kind of value the scene text sets here: a number, an
// object reference, a component reference and a nested list. Clicked counts the messages it
// receives, so a touch test can tell how many taps reached its object.
struct Holder : eng::ComponentT<Holder> {
  static const eng::TypeInfo& Type();
  int n = 0;
  eng::Ref<eng::GameObject> other;
  eng::Ref<eng::UISprite> img;
  std::vector<std::vector<int>> grid;
  int clicks = 0;
  void Clicked() { ++clicks; }
};
// The strings given here are the keys the scene text must use for this component, and "Clicked" is
// what an onClick entry names as its message. clicks isn't listed, so it changes only through
// Clicked.
const eng::TypeInfo& Holder::Type() {
  static const eng::TypeInfo t = eng::TypeBuilder<Holder>("Holder")
                                     .field("n", &Holder::n)
                                     .field("other", &Holder::other)
                                     .field("img", &Holder::img)
                                     .field("grid", &Holder::grid)
                                     .message("Clicked", &Holder::Clicked);
  return t;
}
QUARROW_COMPONENT(Holder)

struct SceneTest : ::testing::Test {
  // GoogleTest builds a new fixture for each test, so every SceneTest starts with its own world,
  // which SetUp makes the current one.
  eng::World w;
  void SetUp() override { eng::setWorld(&w); }
  // No file is read: "test.json" is just the name the loader puts in its errors. Text that isn't
  // valid JSON makes json::parse throw, so a false result with err filled means the loader refused
  // well-formed content.
  bool load(const char* text, std::string& err) {
    return eng::loadObjectsJson(w, json::parse(text), "test.json", false, err);
  }
};

TEST_F(SceneTest, LoadsObjectsFieldsReferencesAndTemplateCopies) {
  std::string err;
  // "#cell" names a template and "@..." an object. Inside a template the path starts at the
  // template's own name, so "@cell/face" is its child, and img takes the UISprite found there.
  ASSERT_TRUE(load(R"({
    "templates": [{"name": "cell", "components": [{"type": "Holder", "img": "@cell/face"}],
                   "children": [{"name": "face", "components": [{"type": "UISprite", "spriteName": "block_1"}]}]}],
    "objects": [{"name": "root", "children": [
      {"name": "a", "pos": [1, 2], "components": [{"type": "Holder", "n": 7, "other": "#cell", "grid": [[1, 0], [0, 1]]}]},
      {"name": "b", "active": false, "components": [{"type": "Holder", "other": "@a"}]}]}]})",
                   err))
      << err;
  auto* a = w.Find("a")->GetComponent<Holder>();
  EXPECT_EQ(a->n, 7);
  EXPECT_EQ(a->grid[1][1], 1);
  EXPECT_EQ(w.Find("b"), nullptr);  // Find sees active objects only
  // findPath reaches b although it is switched off, which Find above does not.
  EXPECT_EQ(w.findPath("root/b")->GetComponent<Holder>()->other.get(), a->gameObject);
  // a's "other" holds the template itself, not a copy, so it can be instantiated directly. The
  // copy keeps the template's name, hence the path root/cell below.
  eng::GameObject* copy = eng::Instantiate(a->other.get(), w.Find("root"));
  auto* h = copy->GetComponent<Holder>();
  ASSERT_TRUE(h->img);
  EXPECT_EQ(h->img->gameObject, copy->FindChild("face"));  // points into the copy, not the template
  EXPECT_EQ(copy->path(), "root/cell");
}

// A scene shares a panel through a template and says only what differs: a listed child of the copy
// is changed in place, an added one goes after the child listed before it, and the template stays.
TEST_F(SceneTest, AnInstanceChangesTheCopysChildrenAndPlacesWhatItAdds) {
  std::string err;
  // pause changes title, legend and home and adds score; result adds ribbon first and then lists
  // blind, which the template already has. probe points at a child that exists only once the pause
  // copy is made.
  ASSERT_TRUE(load(R"({
    "templates": [
      {"name": "Button", "components": [{"type": "Holder", "n": 4}]},
      {"name": "Panel", "pos": [-1500, 0], "children": [
        {"name": "blind", "components": [{"type": "Holder", "n": 1}]},
        {"name": "title", "pos": [0, 300], "components": [{"type": "Holder", "n": 2}]},
        {"name": "legend", "active": false},
        {"name": "home", "components": [{"type": "Holder", "n": 3}]}]}],
    "objects": [{"name": "root", "children": [
      {"instance": "#Panel", "name": "pause", "children": [
        {"name": "title", "pos": [0, 186], "components": [{"type": "Holder", "n": 20}, {"type": "UISprite"}]},
        {"name": "score", "children": [{"instance": "#Button", "name": "hand", "components": [{"type": "Holder", "n": 40}]}]},
        {"name": "legend", "active": true},
        {"name": "home"}]},
      {"instance": "#Panel", "name": "result", "children": [{"name": "ribbon"}, {"name": "blind", "pos": [1, 1]}]},
      {"name": "probe", "components": [{"type": "Holder", "other": "@root/pause/title"}]}]}]})",
                   err))
      << err;
  auto names = [](const eng::GameObject* o) {
    std::vector<std::string> out;
    for (auto& c : o->children()) out.push_back(c->name);
    return out;
  };
  eng::GameObject* pause = w.findPath("root/pause");
  ASSERT_TRUE(pause);
  EXPECT_EQ(pause->localPosition.x, -1500);
  // Unlisted blind keeps its place at the front. score is new and follows title, the child listed
  // before it, which pushes legend and home back by one.
  EXPECT_EQ(names(pause), (std::vector<std::string>{"blind", "title", "score", "legend", "home"}))
      << "listed children keep the listed order, after the first";
  eng::GameObject* title = pause->FindChild("title");
  EXPECT_EQ(title->localPosition.y, 186);
  EXPECT_EQ(title->GetComponent<Holder>()->n, 20);
  EXPECT_TRUE(title->GetComponent<eng::UISprite>()) << "a component the template lacks is added";
  EXPECT_EQ(pause->FindChild("blind")->GetComponent<Holder>()->n, 1);
  EXPECT_TRUE(pause->FindChild("legend")->activeSelf());
  // An instance may sit inside an added child, and its own fields win over its template's: 40
  // replaces the Button's 4.
  EXPECT_EQ(pause->FindChild("score/hand")->GetComponent<Holder>()->n, 40);
  EXPECT_EQ(w.Find("probe")->GetComponent<Holder>()->other.get(), title);

  eng::GameObject* result = w.findPath("root/result");
  // ribbon has no listed child before it, so it goes to the end: blind, title, legend, home,
  // ribbon. blind is listed next and moves behind ribbon, which leaves title at the front.
  EXPECT_EQ(names(result), (std::vector<std::string>{"title", "legend", "home", "ribbon", "blind"}))
      << "an added first child goes last, and what is listed after it follows it";
  EXPECT_EQ(result->FindChild("title")->GetComponent<Holder>()->n, 2) << "one copy's change is not another's";
  EXPECT_FALSE(result->FindChild("legend")->activeSelf());
  // Checked after both instances were made, so a change written through to the template by either
  // one would show here.
  const eng::GameObject* panel = w.findTemplate("Panel");
  EXPECT_EQ(names(panel), (std::vector<std::string>{"blind", "title", "legend", "home"}));
  EXPECT_EQ(panel->FindChild("title")->GetComponent<Holder>()->n, 2);
}

// Each case breaks one thing in a single object x: the component type, a field name, a value's
// type or a reference's target. The error must name the file, the entry and the cause.
TEST_F(SceneTest, UnknownComponentOrFieldFailsNamingFileAndEntry) {
  struct Case {
    const char* text;
    const char* expect;
  } cases[] = {
      {R"({"objects": [{"name": "x", "components": [{"type": "Nope"}]}]})", "unknown component \"Nope\""},
      {R"({"objects": [{"name": "x", "components": [{"type": "Holder", "m": 1}]}]})",
       "Holder has no field \"m\""},
      {R"({"objects": [{"name": "x", "components": [{"type": "Holder", "n": "two"}]}]})", "Holder.n"},
      {R"({"objects": [{"name": "x", "components": [{"type": "Holder", "other": "@missing"}]}]})",
       "no object"},
  };
  for (auto& c : cases) {
    // A new string for each case, so a message left from the case before can't satisfy the checks.
    std::string err;
    EXPECT_FALSE(load(c.text, err));
    EXPECT_NE(err.find("test.json"), std::string::npos) << err;
    EXPECT_NE(err.find("entry x"), std::string::npos) << err;
    EXPECT_NE(err.find(c.expect), std::string::npos) << err;
    // Destroyed objects go at the end of a frame, not at once, so a frame must run before looking
    // for leftovers.
    w.step();
    EXPECT_EQ(w.findPath("x"), nullptr) << "a failed load leaves nothing behind";
  }
}

TEST_F(SceneTest, TouchReachesOnlyTheTopmostArea) {
  std::string err;
  // The pad spans 200 units each side of the centre. The panel is 800 wide but centred at -1500,
  // so it reaches only from -1900 to -1100 and the first tap misses it.
  ASSERT_TRUE(load(R"({"objects": [{"name": "UI Root", "components": [{"type": "UIRoot"}], "children": [
      {"name": "pad", "components": [{"type": "Holder"},
         {"type": "TouchArea", "width": 400, "height": 400, "onClick": [{"target": "@pad", "message": "Clicked"}]}]},
      {"name": "panel", "pos": [-1500, 0], "components": [{"type": "Holder"},
         {"type": "TouchArea", "width": 800, "height": 800, "onClick": [{"target": "@panel", "message": "Clicked"}]}]}]}]})",
                   err))
      << err;
  // Press and release each get a frame of their own, so the world sees both phases of the touch.
  auto tap = [&](float x, float y) {
    w.input.touchEvent(0, eng::TouchPhase::Began, {x, y});
    w.step();
    w.input.touchEvent(0, eng::TouchPhase::Ended, {x, y});
    w.step();
  };
  auto* pad = w.Find("pad")->GetComponent<Holder>();
  auto* panel = w.Find("panel")->GetComponent<Holder>();
  tap(360, 640);  // the centre of a 720 x 1280 screen
  EXPECT_EQ(pad->clicks, 1);
  // The panel is listed after the pad under the same parent, so once moved to the centre it covers
  // the pad.
  w.Find("panel")->localPosition = {0, 0, 0};  // shown over the pad
  tap(360, 640);
  // Still 1 from the first tap: the second went to the panel alone and did not pass through to the
  // pad.
  EXPECT_EQ(pad->clicks, 1);
  EXPECT_EQ(panel->clicks, 1);
}

}  // namespace

namespace {

// Uses no fixture, so it makes its own world and sets it. The objects form a chain, a over b over
// c, with d added under c later.
TEST(SceneTree, ActiveInHierarchyFollowsParentsThroughMovesAndSwitches) {
  eng::World w;
  eng::setWorld(&w);
  eng::GameObject* a = w.CreateObject("a");
  eng::GameObject* b = w.CreateObject("b", a);
  eng::GameObject* c = w.CreateObject("c", b);
  a->SetActive(false);
  EXPECT_FALSE(c->activeInHierarchy());
  EXPECT_TRUE(c->activeSelf());
  c->SetParent(nullptr);  // out from under the switched-off parent
  EXPECT_TRUE(c->activeInHierarchy());
  // b itself is on, but its parent a is off, so moving back must look past the direct parent.
  c->SetParent(b);
  EXPECT_FALSE(c->activeInHierarchy());
  eng::GameObject* d = w.CreateObject("d", c);  // born under a switched-off parent
  EXPECT_FALSE(d->activeInHierarchy());
  // Only a was off, so switching it on brings back the whole chain, including d, which has never
  // been active before.
  a->SetActive(true);
  EXPECT_TRUE(d->activeInHierarchy());
  // With b off, switching a off and on again must stop at b and not wake what lies below it.
  b->SetActive(false);
  a->SetActive(false);
  a->SetActive(true);
  EXPECT_FALSE(d->activeInHierarchy()) << "b is still off";
  // The world is a local of this test, so the global pointer is cleared before it goes out of
  // scope.
  eng::setWorld(nullptr);
}

}  // namespace
