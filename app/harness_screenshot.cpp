// `screenshot FILE`: the current frame drawn offscreen at the harness's screen size, as a PNG.
#include <sys/stat.h>

#include "app/harness.h"
#include "app/harness_args.h"
#include "engine/world.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"

namespace {

const bool registered = harness::registerCommand(
    "screenshot", [](harness::Context& c, const std::vector<std::string>& args) -> std::string {
      if (args.size() != 1) return "screenshot wants one FILE";
      std::string path;
      if (!harness::parseFile(args[0], path)) return "screenshot wants one FILE";
      // A new file, or one to replace; never a link, a folder, a pipe or a device.
      struct stat st {};
      if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return "screenshot: " + path + " is not a regular file";
      // One renderer for the run, so later screenshots reuse what earlier ones drew.
      static auto* renderer = new render::Renderer;
      std::string err;
      if (!render::writeScreenshot(*renderer, c.world, c.world.screenWidth, c.world.screenHeight, path, err))
        return "screenshot: " + err;
      return "";
    });

}  // namespace
