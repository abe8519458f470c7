#include "server/protocol/display_name.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "server/protocol/wire.h"

namespace qproto {

namespace {

bool blank(char32_t c) {
  return u_isUWhiteSpace(static_cast<UChar32>(c));
}

bool mark(char32_t c) {
  return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0;
}

// A character that draws something of its own: a letter, digit, punctuation or symbol. The Braille
// blank is a symbol that draws nothing, the one such character outside the ignorable ones.
bool visible(char32_t c) {
  constexpr uint32_t kDrawn = U_GC_L_MASK | U_GC_N_MASK | U_GC_P_MASK | U_GC_S_MASK;
  return (U_GET_GC_MASK(static_cast<UChar32>(c)) & kDrawn) != 0 && c != 0x2800;
}

}  // namespace

bool displayNameChar(char32_t c) {
  if (c == '^' || c == '$') return false;
  UChar32 u = static_cast<UChar32>(c);
  if (c > 0x10FFFF) return false;
  // Controls, format characters (direction marks among them), surrogates, private use, unassigned
  // code points and the line and paragraph separators.
  constexpr uint32_t kRefused =
      U_GC_CC_MASK | U_GC_CF_MASK | U_GC_CS_MASK | U_GC_CO_MASK | U_GC_CN_MASK | U_GC_ZL_MASK | U_GC_ZP_MASK;
  if (U_GET_GC_MASK(u) & kRefused) return false;
  // What renderers skip: the Hangul fillers, variation selectors, the Mongolian vowel separator.
  if (u_hasBinaryProperty(u, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) return false;
  if (ublock_getCode(u) == UBLOCK_SPECIALS) return false;  // the replacement characters
  if (c == 0x2800) return false;
  return true;
}

std::string trimDisplayName(std::string_view name) {
  std::vector<char32_t> cps = validUtf8(name) ? decodeUtf8(name) : std::vector<char32_t>{};
  if (cps.empty()) return std::string(name);
  size_t b = 0, e = cps.size();
  while (b < e && blank(cps[b])) ++b;
  while (e > b && blank(cps[e - 1])) --e;
  std::string out;
  for (size_t i = b; i < e; ++i) appendUtf8(out, cps[i]);
  return out;
}

std::string displayNameUnshowable(std::string_view name) {
  if (!validUtf8(name)) return "the name is not valid text";
  std::vector<char32_t> cps = decodeUtf8(name);
  if (cps.empty()) return "the name is empty";
  if (cps.size() > kDisplayNameMaxChars) return "the name is longer than 16 characters";
  for (char32_t c : cps)
    if (!displayNameChar(c))
      return c == '^' || c == '$' ? "^ and $ cannot be used"
                                  : "the name holds an invisible or control character";
  return "";
}

std::string displayNameProblem(std::string_view name) {
  if (std::string why = displayNameUnshowable(name); !why.empty()) return why;
  std::vector<char32_t> cps = decodeUtf8(name);
  if (std::none_of(cps.begin(), cps.end(), visible)) return "the name shows nothing";
  if (blank(cps.front()) || blank(cps.back())) return "the name starts or ends with a blank";
  if (mark(cps.front())) return "the name starts with an accent that belongs on a letter";
  return "";
}

}  // namespace qproto
