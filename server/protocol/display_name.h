#pragma once
// The rule for display names, shared by the name dialog and the server: 1 to 16 characters of
// letters, digits, blanks and punctuation of any script; no control or format characters, and not
// the two separators of the battle's player card ("^" and "$"), which no name could carry whole.
#include <string>
#include <string_view>

namespace qproto {

constexpr size_t kDisplayNameMaxChars = 16;

// Empty when `name` is acceptable, else why not (for the dialog and the log).
std::string displayNameProblem(std::string_view name);
// Whether one character may appear in a name.
bool displayNameChar(char32_t c);
// Leading and trailing blanks removed.
std::string trimDisplayName(std::string_view name);

}  // namespace qproto
