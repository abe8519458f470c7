#pragma once
// The screens of the outside services (leaderboards, achievements, the saved-game chooser, full-screen
// adverts, the store's dialog) are drawn by the game, over whatever scene is on: each is a copy of its
// template, the last child of "UI Root", so it is drawn above everything and its dim takes the touches.
// While one is up it holds the keys, as a phone's own screen would (see eng::Input::addOverlay), and
// the app hears the pause and resume notices a phone sends when such a screen covers it and goes.
#include <string>

#include "engine/component.h"

// Put on the root of each such screen; holds the keys from its Awake to its destruction.
class ServiceOverlay : public eng::ComponentT<ServiceOverlay> {
 public:
  static const eng::TypeInfo& Type();
  // Set for a screen that outlives scene changes (a full-screen advert, the store's question): it is
  // kept above whatever the next scene makes.
  bool keepOnTop = false;
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  bool wantsUpdate() const override { return keepOnTop; }

 private:
  bool holding_ = false;
};

// A copy of the shared template `templateName` named `objectName`, under the scene's "UI Root" (or at
// the top of the scene when it has none); with `aboveScenes`, a root of its own that survives scene
// changes and stays above them. Null, with a log line, when the template is missing.
eng::GameObject* openServiceScreen(const std::string& templateName, const std::string& objectName,
                                   bool aboveScenes = false);

// The back key as a service screen sees it: down this frame.
bool overlayBackKey();
