#pragma once
// Delivers a button press to a controller as a message by name 0.2 s later; a newer press within
// that time overtakes it.
#include <string>

#include "state/singleton.h"

class BtnUtil : public Singleton<BtnUtil> {
 public:
  static const eng::TypeInfo& Type();
  eng::RoutineId c;
  void BtnClick(std::string name, eng::GameObject* target);
  eng::Routine BtnClickEvent(std::string name, eng::Ref<eng::GameObject> target);
  bool wantsUpdate() const override { return false; }
};
