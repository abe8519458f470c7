/*
 * Plays a clip by name, doing nothing while the manager or clip holder is absent.
 */
#include "audio/play_snd.h"

#include "audio/audio_manager.h"
#include "audio/sound_source.h"
#include "state/vars.h"

void playSnd(const std::string& name, float volume) {
  AudioManager* am = AudioManager::Instance();
  if (!am || !Vars::soundSource) return;
  am->Play(Vars::soundSource->getSnd(name), volume);
}
