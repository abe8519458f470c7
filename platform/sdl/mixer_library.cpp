/*
 * Opens SDL2_mixer at run time and looks up its functions by name into function pointers. load()
 * must return true before they are all usable; otherwise `why` holds the reason.
 */
#include <dlfcn.h>

#include <string>
#include <type_traits>

#include "platform/sdl/mixer_library.h"

namespace platform {

bool MixerLibrary::load(std::string& why) {
  void* lib = nullptr;
  for (const char* name : {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer-2.0.so", "libSDL2_mixer.so"})
    if ((lib = ::dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
  if (!lib) {
    // dlerror() describes the latest failure, so the message concerns the last name tried.
    why = std::string("SDL2_mixer not found: ") + ::dlerror();
    return false;
  }
  bool ok = true;
  auto get = [&](auto& fn, const char* sym) {
    // The cast takes its type from the pointer being filled, so that declaration must match the
    // library's real signature; nothing checks it.
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, sym));
    // Only the first missing symbol is reported, though the remaining lookups still run.
    if (!fn && ok) {
      why = std::string("SDL2_mixer lacks ") + sym;
      ok = false;
    }
  };
  get(OpenAudio, "Mix_OpenAudio");
  get(CloseAudio, "Mix_CloseAudio");
  get(QuerySpec, "Mix_QuerySpec");
  get(AllocateChannels, "Mix_AllocateChannels");
  get(ReserveChannels, "Mix_ReserveChannels");
  get(QuickLoad_RAW, "Mix_QuickLoad_RAW");
  get(LoadWAV_RW, "Mix_LoadWAV_RW");
  get(FreeChunk, "Mix_FreeChunk");
  get(PlayChannel, "Mix_PlayChannel");
  get(HaltChannel, "Mix_HaltChannel");
  get(Pause, "Mix_Pause");
  get(Resume, "Mix_Resume");
  get(Volume, "Mix_Volume");
  get(Playing, "Mix_Playing");
  get(Paused, "Mix_Paused");
  // The library stays loaded for the rest of the run: the audio thread may still be in it at exit.
  return ok;
}

}  // namespace platform
