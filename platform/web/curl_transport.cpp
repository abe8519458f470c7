/*
 * Makes one blocking web request per call, with a libcurl handle of its own, and turns the outcome
 * into an answer or an error text. The address and the host list are checked before a handle
 * exists. During the transfer libcurl calls back into a Transfer on the caller's stack, which
 * gathers the body and notes why a callback stopped it. Those notes are read before libcurl's own
 * result code, which does not tell the reasons apart.
 */
#include "platform/web/curl_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "engine/web_address.h"

namespace platform {
namespace {

struct Transfer {
  std::string body;
  size_t maxBytes = 0;
  bool tooLarge = false;
  const std::atomic<bool>* cancel = nullptr;
  std::string privateRefused;  // the address a connection reached that it may not
};

// A piece is taken whole or not at all, and the sum is tested before appending, so the body never
// grows past maxBytes: with a limit of 1000 and 900 held, a piece of 100 is taken and one of 101
// ends the transfer.
size_t onData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t->body.size() + n > t->maxBytes) {
    t->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  t->body.append(data, n);
  return n;
}

// libcurl calls this again and again during a transfer, also while no data comes, so a cancel set
// by another thread is noticed on a silent connection too; a nonzero return aborts.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

// Called once connected, before anything is sent: the address the name led to is checked here, so
// that a name that resolves to this machine or a private network is refused as the number would be.
int onConnected(void* user, char* remoteIp, char*, int, int) {
  auto* t = static_cast<Transfer*>(user);
  if (!eng::isPrivateAddress(remoteIp)) return CURL_PREREQFUNC_OK;
  t->privateRefused = remoteIp;
  return CURL_PREREQFUNC_ABORT;
}

// The host of `url` as libcurl reads it (lower-cased), or empty.
std::string hostOf(const std::string& url) {
  CURLU* u = curl_url();
  if (!u) return "";
  std::string host;
  char* part = nullptr;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK && part) {
    host = part;
    curl_free(part);
  }
  curl_url_cleanup(u);
  for (char& ch : host) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // An IPv6 host comes back in brackets: "[::1]" becomes "::1", the form onlyHosts has to list.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return host;
}

}  // namespace

CurlTransport::CurlTransport() = default;

eng::WebAnswer CurlTransport::fetch(const std::string& url, const eng::WebLimits& limits,
                                    const std::atomic<bool>& cancel) {
  eng::WebAnswer a;
  if (!eng::isWebUrl(url)) {
    a.error = "not an http or https address";
    return a;
  }
  // Once, by whichever thread asks first; never cleaned up: requests on other threads may still run at exit.
  static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!started) {
    a.error = "the web library did not start";
    return a;
  }
  if (!limits.onlyHosts.empty()) {
    std::string host = hostOf(url);
    if (std::find(limits.onlyHosts.begin(), limits.onlyHosts.end(), host) == limits.onlyHosts.end()) {
      a.error =
          "the host " + (host.empty() ? std::string("(none)") : host) + " is not one this request may use";
      return a;
    }
  }
  CURL* c = curl_easy_init();
  if (!c) {
    a.error = "the web library could not start a request";
    return a;
  }
  Transfer t;
  t.maxBytes = limits.maxBytes;
  t.cancel = &cancel;
  char errbuf[CURL_ERROR_SIZE] = {0};
  long timeoutMs = static_cast<long>(limits.timeoutSeconds * 1000);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // With a host list no redirect is followed, since only the first address was compared with the
  // list; a 302 then ends below as an HTTP status error.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, limits.maxRedirects > 0 && limits.onlyHosts.empty() ? 1L : 0L);
  if (!limits.privateAddresses) {
    curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, onConnected);
    curl_easy_setopt(c, CURLOPT_PREREQDATA, &t);
  }
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
  // libcurl takes 0 as no time limit at all, so a limit that rounds down to 0 becomes 1 ms.
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs > 0 ? timeoutMs : 1L);
  // Refuses by the length the server announces; onData does the counting when none is announced.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
  // Without this libcurl may use signals for its timeouts, which does not suit requests on several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(c, CURLOPT_USERAGENT, "Quarrow");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  // Progress calls are off by default; without this line onProgress would not run and a cancel
  // would go unseen.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  CURLcode rc = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &a.status);
  curl_easy_cleanup(c);

  // A refused address and a cancel both come back as CURLE_ABORTED_BY_CALLBACK, so the refusal has
  // to be tested first.
  if (!t.privateRefused.empty())
    a.error = "the address " + t.privateRefused + " is this machine or a private network";
  else if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
    a.error = "the answer is larger than " + std::to_string(limits.maxBytes) + " bytes";
  else if (rc == CURLE_ABORTED_BY_CALLBACK)
    a.error = "cancelled";
  else if (rc == CURLE_OPERATION_TIMEDOUT)
    a.error = "no answer within " + std::to_string(timeoutMs) + " ms";
  else if (rc == CURLE_TOO_MANY_REDIRECTS)
    a.error = "more than " + std::to_string(limits.maxRedirects) + " redirects";
  else if (rc != CURLE_OK)
    a.error = *errbuf ? std::string(errbuf) : std::string(curl_easy_strerror(rc));
  else if (a.status < 200 || a.status > 299)
    a.error = "HTTP status " + std::to_string(a.status);
  else {
    a.ok = true;
    a.text = std::move(t.body);
  }
  return a;
}

}  // namespace platform
