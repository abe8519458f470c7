/*
 * Decides whether a display name is acceptable and words the reason when it is not.
 * displayNameProblem tests the encoding, the length, each character through displayNameChar and
 * then the blanks, and the first test that fails gives the message. It does not trim: " Ann" is
 * refused as it stands and passes after trimDisplayName.
 */
#include "server/protocol/display_name.h"

#include "server/protocol/wire.h"

namespace qproto {

bool displayNameChar(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;  // C0 and C1 controls, DEL
  if (c == '^' || c == '$') return false;
  if (c >= 0x200B && c <= 0x200F) return false;  // zero-width characters and direction marks
  if (c >= 0x2028 && c <= 0x202E) return false;  // line and paragraph separators, embeddings
  if (c >= 0x2060 && c <= 0x206F) return false;  // invisible operators, isolates
  if (c == 0xFEFF) return false;
  if (c >= 0xFFF0 && c <= 0xFFFF) return false;  // specials, non-characters
  if (c >= 0xFDD0 && c <= 0xFDEF) return false;
  // The last two code points of every plane: 0x1FFFE & 0xFFFE is 0xFFFE, while 0x1FFFD gives
  // 0xFFFC and passes.
  if ((c & 0xFFFE) == 0xFFFE) return false;
  if (c >= 0xE000 && c <= 0xF8FF) return false;    // private use
  if (c >= 0xF0000) return false;                  // private use planes
  if (c >= 0xE0000 && c <= 0xE007F) return false;  // tags
  return true;
}

std::string trimDisplayName(std::string_view name) {
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return std::string(name);
}

std::string displayNameProblem(std::string_view name) {
  if (!validUtf8(name)) return "the name is not valid text";
  std::vector<char32_t> cps = decodeUtf8(name);
  if (cps.empty()) return "the name is empty";
  // Counts code points, not bytes, so 16 characters of 4 bytes each still pass.
  if (cps.size() > kDisplayNameMaxChars) return "the name is longer than 16 characters";
  bool visible = false;
  for (char32_t c : cps) {
    if (!displayNameChar(c))
      return c == '^' || c == '$' ? "^ and $ cannot be used" : "the name holds a control character";
    if (c != ' ' && c != 0x3000 && c != 0xA0) visible = true;
  }
  if (!visible) return "the name is only blanks";
  if (cps.front() == ' ' || cps.back() == ' ') return "the name starts or ends with a blank";
  return "";
}

}  // namespace qproto
