#pragma once
// The rule for display names, shared by the name dialog and the server: 1 to 16 characters that each
// draw something or are blanks inside the name, judged by their Unicode properties (ICU): no control,
// format or ignorable characters, no blank at either end, at least one letter, digit, punctuation or
// symbol, no accent before the letter it belongs on; and not the two separators of the battle's
// player card ("^" and "$"), which no name could carry whole.
#include <string>
#include <string_view>

namespace qproto {

constexpr size_t kDisplayNameMaxChars = 16;

// Empty when `name` is acceptable, else why not (for the dialog and the log).
std::string displayNameProblem(std::string_view name);
// What a name read from a server must be to be shown: valid text of 1 to 16 characters that each
// pass displayNameChar. Empty when so. A name stored before the rule grew stricter passes this.
std::string displayNameUnshowable(std::string_view name);
// Whether one character may appear in a name.
bool displayNameChar(char32_t c);
// Leading and trailing blanks (of every kind) removed.
std::string trimDisplayName(std::string_view name);

}  // namespace qproto
