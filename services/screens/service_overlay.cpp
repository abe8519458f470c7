#include "services/screens/service_overlay.h"

#include "engine/log.h"
#include "engine/type_builder.h"
#include "engine/world.h"

const eng::TypeInfo& ServiceOverlay::Type() {
  static const eng::TypeInfo t =
      eng::TypeBuilder<ServiceOverlay>("ServiceOverlay").field("keepOnTop", &ServiceOverlay::keepOnTop);
  return t;
}
QUARROW_COMPONENT(ServiceOverlay)

void ServiceOverlay::Awake() {
  // A template is woken with its file but never shows.
  if (holding_ || gameObject->isTemplate()) return;
  holding_ = true;
  eng::World& w = eng::world();
  const bool first = !w.input.overlaid();
  w.input.addOverlay();
  // On a phone these screens are the system's own, in front of the app: it hears that it is paused
  // when the first one comes up and resumed when the last one goes (a mode pauses its game; the
  // replay's advert is told apart by the play core).
  if (first) w.notifyPause(true);
}

void ServiceOverlay::OnDestroy() {
  if (!holding_) return;
  holding_ = false;
  eng::World& w = eng::world();
  w.input.removeOverlay();
  if (!w.input.overlaid()) w.notifyPause(false);
}

void ServiceOverlay::Update() {
  if (!keepOnTop) return;
  gameObject->SetAsLastSibling();
  // Only the toast goes in front: it is how a button on this screen says it failed (GET IT with no
  // browser). Raised here too, as which of the two updates last in a frame is not known.
  if (eng::GameObject* toast = eng::world().findPath("Toast")) toast->SetAsLastSibling();
}

eng::GameObject* openServiceScreen(const std::string& templateName, const std::string& objectName,
                                   bool aboveScenes) {
  eng::World& w = eng::world();
  eng::GameObject* tmpl = w.findTemplate(templateName);
  if (!tmpl) {
    eng::Log("service screen: no template " + templateName);
    return nullptr;
  }
  eng::GameObject* o = w.Instantiate(tmpl, aboveScenes ? nullptr : w.Find("UI Root"));
  o->name = objectName;
  if (aboveScenes) {
    w.DontDestroyOnLoad(o);
    if (auto* overlay = o->GetComponent<ServiceOverlay>()) overlay->keepOnTop = true;
  }
  return o;
}

bool overlayBackKey() {
  return eng::world().input.overlayKeyDown(eng::Key::Escape);
}
