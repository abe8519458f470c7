#pragma once
// libcurl, loaded by the first web request rather than at program start: with the TLS, Kerberos and
// LDAP libraries behind it, linking it would add some 25 libraries to every start (about 6 ms before
// the window opens, and 5 MB that most runs never use).
#include <curl/curl.h>

#include <string>

namespace platform {

struct CurlLibrary {
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_perform) easy_perform = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  std::string why;  // why it is missing, when it is

  bool ready() const { return why.empty(); }
};

// The library, loaded and started (curl_global_init) once, by whichever thread asks first.
const CurlLibrary& curlLibrary();

}  // namespace platform
