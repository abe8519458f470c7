/*
 * Reads a game out of the world's PlayCore into JSON. playState gives the part that the recorder
 * and the playback take a digest of, and finalState adds counters, shared variables and
 * preferences to it. Fields that not every controller has are looked up by name and left out or
 * replaced when missing.
 */
#include "replay/final_state.h"

#include <cstdio>

#include "core/play_core.h"
#include "state/vars_fields.h"

namespace replay {

using json = nlohmann::json;

PlayCore* modeController(eng::World& w) {
  return w.FindObjectOfType<PlayCore>();
}

json controllerField(PlayCore& c, const char* name) {
  const eng::FieldInfo* f = c.typeInfo().field(name);
  return f ? f->get(c) : json(nullptr);
}

// The flag alone is not enough: the game counts as over only once the result panel is also
// showing.
bool gameOver(PlayCore& c) {
  return c.gameEnd && c.resultObj && c.resultObj->activeInHierarchy();
}

// A level is cleared unless the text is exactly FAIL, while a battle is won if WIN stands anywhere
// in the text.
std::string resultOf(PlayCore& c, const std::string& mode) {
  std::string word = c.resultTxt ? c.resultTxt->text : "";
  if (mode == "level") return word == "FAIL" ? "over" : "clear";
  if (mode == "battle") return word.find("WIN") != std::string::npos ? "win" : "lose";
  return "over";
}

json playState(eng::World& w, const std::string& mode) {
  json j = {{"mode", mode}};
  PlayCore* c = modeController(w);
  if (!c) {
    j["controller"] = nullptr;
    return j;
  }
  json level = controllerField(*c, "stageNum");
  j["level"] = level.is_number() ? level : json(0);
  j["score"] = c->score;
  j["lines"] = c->lines;
  j["gameEnd"] = c->gameEnd;
  j["board"] = controllerField(*c, "grid");
  // Left out rather than written as null, because an extra key would change the digest.
  if (json mirror = controllerField(*c, "g_grid"); !mirror.is_null()) j["mirror"] = mirror;
  return j;
}

json finalState(eng::World& w, const std::string& mode) {
  json j = playState(w, mode);
  json counters = json::object();
  if (PlayCore* c = modeController(w)) {
    counters["doubles"] = c->line_2_count;
    counters["triples"] = c->line_3_count;
    counters["quads"] = c->line_4_count;
    for (const char* n : {"winCount", "loseCount", "pointCount", "bestScore"})
      if (json v = controllerField(*c, n); v.is_number()) counters[n] = v;
  }
  j["counters"] = counters;
  j["vars"] = varsToJson();
  j["prefs"] = w.prefs ? w.prefs->toJson() : json::object();
  return j;
}

std::string digest(const json& play) {
  // FNV-1a over the play's text: equal plays, equal digests, on every machine.
  uint64_t h = 1469598103934665603ull;
  // dump writes object keys in sorted order, so the order in which playState sets them does not
  // matter.
  for (unsigned char ch : play.dump()) {
    h ^= ch;
    h *= 1099511628211ull;
  }
  // Sixteen hex digits, padded with zeros, and the closing NUL.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

}  // namespace replay
