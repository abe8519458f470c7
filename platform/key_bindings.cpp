/*
 * Reads the settings file's "key" part at each call and turns it into actions.
 */
#include "platform/key_bindings.h"

#include "services/service_config.h"
#include "services/settings_file.h"

namespace platform {

std::vector<KeyAction> loadKeyActions() {
  return keyActionsFrom(readSettingsFile(defaultServiceConfigPath(), "key"));
}

}  // namespace platform
