// The level server fetch of an arcade stage: a GET that never holds up a frame, parsed on the frame its
// answer comes. A failure of any kind (no answer in time, a status other than 200, a body too large,
// too many redirects, a text that is not a level text) writes the error line and sends nothing.
#include "engine/log.h"
#include "engine/web_request.h"
#include "modes/level/level_server.h"
#include "modes/level/levels.h"

namespace {

void fetchFailed(const std::string& filename, const std::string& why) {
  eng::Log("ERROR -----------------------------------------------------");
  eng::Log("Levels: " + filename + ": " + why);
}

}  // namespace

eng::Routine Levels::GetData(std::string filename) {
  eng::WebAnswer a = co_await eng::webGet(filename, levelServerConfig().limits);
  fetch_ = {};
  if (!a.ok) {
    fetchFailed(filename, a.error);
    co_return;
  }
  if (!parseText(filename, a.text, false, true)) {
    fetchFailed(filename, "not a level text");
    co_return;
  }
  sendReset(false);
}
