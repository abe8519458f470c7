// The harness's scripted games-service room: room connect, receive, left and disconnect.
#include "app/harness.h"
#include "app/harness_args.h"
#include "services/ad_mob_manager.h"
#include "services/scripted_room.h"

namespace harness {
namespace {

using Args = std::vector<std::string>;

// TEXT as given: the rest of the line, or one JSON string (for bytes a line cannot hold).
bool textArg(const Args& a, size_t from, std::string& out) {
  if (a.size() == from + 1 && a[from].size() >= 2 && a[from].front() == '"') {
    try {
      nlohmann::json j = nlohmann::json::parse(a[from]);
      if (!j.is_string()) return false;
      out = j.get<std::string>();
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  out = rest(a, from);
  return a.size() > from;
}

std::string cmdRoom(Context&, const Args& a) {
  const char* usage = "room connect ok|fail, room receive TEXT, room left NAME or room disconnect";
  AdMobManager* hub = AdMobManager::Instance();
  auto* room = hub ? dynamic_cast<ScriptedRoom*>(hub->rooms()) : nullptr;
  if (!room) return "the games-service room is not the scripted one";
  if (a.empty()) return usage;
  std::string why, text;
  if (a[0] == "connect" && a.size() == 2 && (a[1] == "ok" || a[1] == "fail"))
    why = room->answerConnected(a[1] == "ok");
  else if (a[0] == "receive" && textArg(a, 1, text))
    why = room->answerMessage(text);
  else if (a[0] == "left" && a.size() >= 2)
    why = room->answerParticipantLeft(rest(a, 1));
  else if (a[0] == "disconnect" && a.size() == 1)
    why = room->answerPeersDisconnected();
  else
    return usage;
  return why.empty() ? "" : "room " + a[0] + ": " + why;
}

const bool registered = registerCommand("room", cmdRoom);

}  // namespace
}  // namespace harness
