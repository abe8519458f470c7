#pragma once
// A player card is a group of named child widgets ("levelTxt", "levelicon", "nameTxt", "flag",
// "winTxt", …). These fill one child each, and do nothing for a child the card does not have.
#include <string>

#include "engine/game_object.h"
#include "engine/ui/widget.h"

namespace card {

// The level badge: "LV." and the level, and the icon of the level (above 60, the icon of the level
// minus 60 tinted red). The white tint is set first, so a red badge never stays red for a lower level.
void setLevelBadge(eng::UILabel* txt, eng::UISprite* icon, int level);
void setLevelBadge(eng::GameObject* card, int level);
// The sprite name of a level's icon.
std::string levelIcon(int level);

void setText(eng::GameObject* card, const char* child, const std::string& text);
// "flag": the country code followed by "-hd".
void setFlag(eng::GameObject* card, const std::string& country);
eng::UITexture* texture(eng::GameObject* card, const char* child);

}  // namespace card
