/*
 * Opens libcurl at run time, looks up its functions into one static table and starts it, all while
 * that table is being built, so that a caller gets either a complete, started library or null with
 * a reason.
 */
#include "platform/web/curl_library.h"

#include <dlfcn.h>

namespace platform {
namespace {

template <class F>
bool find(void* lib, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(lib, name));
  return out != nullptr;
}

struct Loaded {
  CurlLibrary lib{};
  bool ok = false;
  std::string why;
  Loaded() {
    void* h = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!h) {
      const char* e = dlerror();
      why = std::string("the web library could not be loaded: ") + (e ? e : "libcurl.so.4");
      return;
    }
    if (!find(h, "curl_global_init", lib.global_init) || !find(h, "curl_easy_init", lib.easy_init) ||
        !find(h, "curl_easy_setopt", lib.easy_setopt) || !find(h, "curl_easy_perform", lib.easy_perform) ||
        !find(h, "curl_easy_getinfo", lib.easy_getinfo) || !find(h, "curl_easy_cleanup", lib.easy_cleanup) ||
        !find(h, "curl_easy_strerror", lib.easy_strerror)) {
      why = "the web library lacks a function this game uses";
      return;
    }
    if (lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      why = "the web library did not start";
      return;
    }
    ok = true;
  }
};

}  // namespace

const CurlLibrary* curlLibrary(std::string& why) {
  // The first call builds this, and other threads wait for it; a failure is kept as well, so later
  // calls get the same reason and do not try again.
  static const Loaded loaded;
  why = loaded.why;
  return loaded.ok ? &loaded.lib : nullptr;
}

}  // namespace platform
