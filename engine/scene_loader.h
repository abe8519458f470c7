#pragma once
// Scene set-ups as data. A file holds "objects" (the scene) and "templates":
//   {"objects": [ {"name": "UI Root", "pos": [0, 0], "scale": [1, 1], "rot": 0, "active": true,
//                  "components": [ {"type": "UIRoot", "manualHeight": 1280} ],
//                  "children": [ … ]},
//                 {"instance": "#shop", "name": "shop", "parent": "@UI Root"} ],
//    "templates": [ … objects … ]}
// Field values: numbers, texts, flags, arrays; "@path" names a scene object (a path from a root, or a
// bare name), "#name" a template. Inside a template, paths start at the template's own root.
// An instance entry says what its copy does differently: its "components" set fields of the copy's
// components, and a child entry named as one of the copy's children changes that child the same way
// (recursively); other child entries add children. Each child listed after the first goes right after
// the one listed before it (a first one that is added goes last), which sets the drawing order.
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

class World;

// Creates the file's templates and objects in the world; with templatesOnly, only its templates, and
// they survive scene changes (the built-in resources). On any fault nothing is created and `error`
// names the file and the entry.
bool loadObjectsFile(World& w, const std::string& path, bool templatesOnly, std::string& error);
// From now on each scene file is read and parsed once and its parse kept for the process (the fuzz
// targets, which load the same few scenes again and again; a file changed meanwhile is not seen).
void keepParsedSceneFiles();
bool loadObjectsJson(World& w, const nlohmann::json& doc, const std::string& fileName, bool templatesOnly,
                     std::string& error);

}  // namespace eng
