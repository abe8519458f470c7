/*
 * Opens libcurl at run time and fills a table of function pointers from it. Failure is not thrown:
 * the first reason is kept in `why`, which makes ready() false, so callers must check ready()
 * before using a pointer.
 */
#include "platform/web/curl_library.h"

#include <dlfcn.h>

#include <type_traits>

#include "engine/log.h"

namespace platform {
namespace {

CurlLibrary load() {
  CurlLibrary c;
  void* lib = nullptr;
  for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"})
    if ((lib = ::dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
  if (!lib) {
    const char* err = ::dlerror();
    c.why = std::string("the web library (libcurl) is not installed: ") + (err ? err : "");
    return c;
  }
  // The cast takes its type from the field being filled, and a later missing symbol does not
  // overwrite the first reason.
  auto get = [&](auto& fn, const char* sym) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, sym));
    if (!fn && c.why.empty()) c.why = std::string("the web library lacks ") + sym;
  };
  get(c.global_init, "curl_global_init");
  get(c.easy_init, "curl_easy_init");
  get(c.easy_setopt, "curl_easy_setopt");
  get(c.easy_perform, "curl_easy_perform");
  get(c.easy_getinfo, "curl_easy_getinfo");
  get(c.easy_cleanup, "curl_easy_cleanup");
  get(c.easy_strerror, "curl_easy_strerror");
  // ready() comes first because global_init may be null if a symbol was missing.
  if (c.ready() && c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) c.why = "the web library did not start";
  // Stays loaded for the rest of the run: requests on other threads may still be in it at exit.
  return c;
}

}  // namespace

const CurlLibrary& curlLibrary() {
  // Threads that arrive during the first call wait for it, so a failure is also logged only once.
  static const CurlLibrary lib = [] {
    CurlLibrary c = load();
    if (!c.ready()) eng::Warn(c.why);
    return c;
  }();
  return lib;
}

}  // namespace platform
