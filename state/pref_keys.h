#pragma once
// Every preference key the game uses, with its type and the values that mean something; the store
// logs and drops any other value it reads for these keys.
#include <vector>

#include "engine/pref_store.h"

const std::vector<eng::PrefKey>& prefKeys();
