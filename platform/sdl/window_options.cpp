/*
 * Registers the window's command-line options on a CLI11 app and ties them to the fields of a
 * WindowOptions. The app keeps references to `o`, so `o` must live until parsing is done.
 */
#include <CLI/CLI.hpp>
#include <cstdio>

#include "platform/run_windowed.h"

namespace platform {

void addWindowOptions(CLI::App& app, WindowOptions& o) {
  app.add_option("--start-scene", o.startScene, "scene to open with: build index or name")
      ->capture_default_str();
  app.add_option_function<std::string>(
      "--window",
      [&o](const std::string& s) {
        unsigned w = 0, h = 0;
        char x = 0;
        // "540x" fills only two fields and "540*960" has the wrong separator, so both are refused.
        // The throw comes before either field is written, which leaves the old size in place.
        if (std::sscanf(s.c_str(), "%u%c%u", &w, &x, &h) != 3 || x != 'x' || w < 64 || h < 64 || w > 16384 ||
            h > 16384)
          throw CLI::ValidationError("--window", "wants WxH, e.g. 540x960");
        o.width = static_cast<int>(w);
        o.height = static_cast<int>(h);
      },
      "window size at start, WxH (default 540x960)");
  app.add_flag("--fullscreen", o.fullscreen, "start in full screen (F11 toggles)");
  app.add_option("--store-page", o.storePage, "web page for store links; {id} is the package id")
      ->capture_default_str();
  app.add_option("--smoke-frames", o.smokeFrames)->group("");
  app.add_option("--smoke-screenshot", o.smokeScreenshot)->group("");
}

}  // namespace platform
