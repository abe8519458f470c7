#pragma once
// A picture with Korean and Japanese versions: at start the sprite name gains "_kr" or "_jp" when
// the country code asks for one, and takes that picture's own size. Any other code keeps the picture.
#include <string>

#include "engine/component.h"

class Img_local : public eng::ComponentT<Img_local> {
 public:
  static const eng::TypeInfo& Type();

  void Start() override;
  bool wantsUpdate() const override { return false; }
};

// Shows the picture `base` on `o` the same way, in its own size (a picture changed after the start).
void showLocalPicture(eng::GameObject* o, const std::string& base);
