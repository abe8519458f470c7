/*
 * Turns voice calls into harness events instead of sound. Effects leave an event only at their
 * start; the music voice also records stop, pause and resume.
 */
#include "engine/audio_backend.h"

#include "engine/json_float.h"
#include "engine/world.h"

namespace eng {

void NullAudioBackend::start(const VoiceStart& v) {
  if (!hasWorld()) return;
  if (v.music) {
    world().event({{"music", "play"}, {"name", v.clip}, {"volume", jsonFloat(v.requestedVolume)}});
    return;
  }
  // Holds the volume asked for, so a muted effect set to 0.5 still shows 0.5, plus the muted mark.
  nlohmann::json e = {{"sound", v.clip}, {"volume", jsonFloat(v.requestedVolume)}};
  if (v.muted) e["muted"] = true;
  world().event(std::move(e));
}

void NullAudioBackend::stop(uint64_t, bool music) {
  if (music && hasWorld()) world().event({{"music", "stop"}});
}
void NullAudioBackend::pause(uint64_t, bool music) {
  if (music && hasWorld()) world().event({{"music", "pause"}});
}
void NullAudioBackend::resume(uint64_t, bool music) {
  if (music && hasWorld()) world().event({{"music", "unpause"}});
}

}  // namespace eng
