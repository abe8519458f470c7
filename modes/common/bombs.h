#pragma once
// Bombs as the classic and the battle send and land them: a bomb flies from the bomb start to a cell
// and its landing comes back to the controller as "boomBlock"; the landing shows a blast on that
// cell, the shake and its sound. What a landing does to the well is the mode's.
#include "engine/life.h"

class Block_BG;
class PlayCore;
namespace eng {
class GameObject;
}

namespace bombs {

void send(PlayCore& core, const eng::Ref<eng::GameObject>& bombTemplate, Block_BG* target);
void showLanding(PlayCore& core, const eng::Ref<eng::GameObject>& blast,
                 const eng::Ref<eng::GameObject>& shake, Block_BG* target);

}  // namespace bombs
