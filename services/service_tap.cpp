/*
 * Keeps one sink pointer for the whole process without owning it; setting null stops the records.
 */
#include "services/service_tap.h"

namespace {
ServiceTapSink* g_sink = nullptr;
}  // namespace

void setServiceTapSink(ServiceTapSink* sink) {
  g_sink = sink;
}

void tellServiceAnswer(ServiceRecord::Kind kind, const std::string& name, bool polled) {
  if (!g_sink) return;
  ServiceRecord r;
  r.kind = kind;
  r.name = name;
  r.polled = polled;
  g_sink->serviceAnswer(r);
}
