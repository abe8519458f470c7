#pragma once
// libcurl, loaded on the first web request rather than at start: it and the TLS, Kerberos and LDAP
// libraries it brings cost some 4 MB resident, and most sessions never ask the web for anything.
#include <curl/curl.h>

#include <string>

namespace platform {

struct CurlLibrary {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL* c, CURLoption option, ...);
  CURLcode (*easy_perform)(CURL* c);
  CURLcode (*easy_getinfo)(CURL* c, CURLINFO info, ...);
  void (*easy_cleanup)(CURL* c);
  const char* (*easy_strerror)(CURLcode code);
};

// The library, loaded and started once by whichever thread asks first; null (and `why` says why) when
// it cannot be loaded. Never unloaded: requests on other threads may still run at exit.
const CurlLibrary* curlLibrary(std::string& why);

}  // namespace platform
