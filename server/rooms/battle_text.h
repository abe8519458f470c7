#pragma once
// What the server reads of the texts two battle games send each other: their kind, found as the game
// finds it (the first of its six kind words the text contains), and the payload after the first "$".
// ASCII words are found the same in the raw bytes as in the text the game decodes from them.
#include <string_view>

namespace qsrv {

enum class BattleKind { USER, PARK, END, REPLAY, ATTACK, BOOM, None };

BattleKind battleKindOf(std::string_view text);
// Between the first and the second "$"; empty when there is no "$".
std::string_view battlePayload(std::string_view text);

}  // namespace qsrv
