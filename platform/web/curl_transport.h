#pragma once
// Web requests through libcurl: http and https only (redirects too), bounded in time, size and
// redirects, never through a proxy for loopback addresses.
#include "engine/web_request.h"

namespace platform {

class CurlTransport : public eng::WebTransport {
 public:
  CurlTransport();
  eng::WebAnswer fetch(const std::string& url, const eng::WebLimits& limits,
                       const std::atomic<bool>& cancel) override;
};

}  // namespace platform
