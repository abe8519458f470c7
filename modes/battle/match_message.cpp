/*
 * Builds the "KIND$payload" texts of a battle and reads them back. Outgoing cards pass their free
 * text through defuse, so that separators and kind words inside a name do not steer the reader.
 * Incoming bytes go through decodeUtf8, kindOf and payloadOf in turn, and then to the reader for
 * that kind. A reader returns either a whole value or a refusal with a quoted excerpt, so a caller
 * never gets a half-read list or card. No function keeps state between calls.
 */
#include "modes/battle/match_message.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

#include "engine/number_text.h"

namespace match {
namespace {

// kindOf and findKindWord both walk this list. Kind::None stays out because its word is empty:
// find would match it at every position, and defuse would then break the text after each
// character.
constexpr Kind kOrder[] = {Kind::USER, Kind::PARK, Kind::END, Kind::REPLAY, Kind::ATTACK, Kind::BOOM};

// Empty pieces are kept: "a,,b" gives three and "" gives one empty piece. The result therefore
// holds at least one piece, which terminatedList needs for back(). The pieces are views into `s`
// and must not outlive it.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

// A list whose every entry ends with `sep`: the entries, or none when the text does not end so.
std::optional<std::vector<std::string_view>> terminatedList(std::string_view s, char sep) {
  // "1,2," splits into "1", "2" and "", and the empty last piece proves the final separator was
  // there; "1,2" ends in "2" and is refused. An empty text gives an empty list, not a refusal.
  std::vector<std::string_view> parts = split(s, sep);
  if (!parts.back().empty()) return std::nullopt;
  parts.pop_back();
  return parts;
}

// Where a kind word starts inside `s`, from `from`; npos when none does.
size_t findKindWord(std::string_view s, size_t from, size_t& wordLen) {
  // npos is the largest size_t, so the first hit is smaller and a miss never replaces a hit.
  size_t best = std::string_view::npos;
  for (Kind k : kOrder) {
    std::string_view word = kindWord(k);
    size_t at = s.find(word, from);
    if (at < best) {
      best = at;
      wordLen = word.size();
    }
  }
  return best;
}

// Copies `s`, replacing characters by `swap` and breaking every kind word after its first letter with
// `breaker(letter)`.
template <class Swap, class Breaker>
std::string defuse(std::string_view s, Swap swap, Breaker breaker) {
  std::string out;
  size_t len = 0;
  size_t nextWord = findKindWord(s, 0, len);
  for (size_t i = 0; i < s.size(); ++i) {
    if (i == nextWord) {
      out += breaker(s[i]);
      // The search goes on one character later, not after the whole word, because words can
      // overlap: "USEREPLAY" holds USER at 0 and REPLAY at 3, and both need breaking.
      nextWord = findKindWord(s, i + 1, len);
      continue;
    }
    out += swap(s[i]);
  }
  return out;
}

// T appears only in the result, so each caller has to name it. The empty value is what makes the
// Parsed test false.
template <class T>
Parsed<T> refuse(std::string why) {
  return Parsed<T>{std::nullopt, std::move(why)};
}

std::string quoted(std::string_view s) {
  // The excerpt is cut at 40 bytes, then moved back while the first byte left out is a UTF-8 trail
  // byte. With a three-byte character at bytes 38 to 40, n goes from 40 to 38 and the character is
  // dropped whole.
  constexpr size_t kShown = 40;
  std::string out = "\"";
  size_t n = std::min(s.size(), kShown);
  while (n < s.size() && n > 0 && (static_cast<unsigned char>(s[n]) >> 6) == 2) --n;  // whole characters
  out += s.substr(0, n);
  if (n < s.size()) out += "…";
  return out + "\"";
}

}  // namespace

const char* kindWord(Kind k) {
  switch (k) {
    case Kind::USER:
      return "USER";
    case Kind::PARK:
      return "PARK";
    case Kind::END:
      return "END";
    case Kind::REPLAY:
      return "REPLAY";
    case Kind::ATTACK:
      return "ATTACK";
    case Kind::BOOM:
      return "BOOM";
    case Kind::None:
      break;
  }
  return "";
}

// "A^END" becomes "A", the wide circumflex, "E", the joiner and "ND", so neither split nor kindOf
// reacts to it. The reader does not undo this: the other side stores the name in its changed form.
std::string sanitizeName(std::string_view name) {
  return defuse(
      name,
      [](char c) -> std::string {
        if (c == '$') return "\xEF\xBC\x84";  // U+FF04 FULLWIDTH DOLLAR SIGN
        if (c == '^') return "\xEF\xBC\xBE";  // U+FF3E FULLWIDTH CIRCUMFLEX ACCENT
        return std::string(1, c);
      },
      [](char first) { return std::string(1, first) + "\xE2\x81\xA0"; });  // U+2060 WORD JOINER
}

// The "E" of END turns into "%45" and "$" into "%24". An existing "%" passes unchanged, so an
// address that is already escaped is not escaped twice.
std::string sanitizeAddress(std::string_view url) {
  auto percent = [](char c) {
    static const char* hex = "0123456789ABCDEF";
    const auto u = static_cast<unsigned char>(c);
    return std::string{'%', hex[u >> 4], hex[u & 15]};
  };
  return defuse(
      url, [&](char c) { return c == '$' || c == '^' ? percent(c) : std::string(1, c); }, percent);
}

// The field order is a contract with readCard, which picks fields by index: level is 2, country 3
// and wins 4. A negative number is written as it is, but readCard refuses it.
std::string cardPayload(const PlayerCard& c) {
  return sanitizeName(c.name) + "^" + sanitizeAddress(c.avatar) + "^" + std::to_string(c.level) + "^" +
         sanitizeName(c.country) + "^" + std::to_string(c.wins) + "^" + std::to_string(c.losses) + "^" +
         std::to_string(c.points);
}

std::string userText(const PlayerCard& c) {
  return "USER$" + cardPayload(c);
}

std::string replayText(const PlayerCard& c) {
  return "REPLAY$" + cardPayload(c);
}

// Squares (0,4,3) and (1,4,3) give "PARK$0,4,3|1,4,3|". The closing "|" lets readSquares notice a
// text cut inside its last square.
std::string parkText(const std::vector<Square>& squares) {
  std::string s = "PARK$";
  for (const Square& q : squares)
    s += std::to_string(q.row) + "," + std::to_string(q.col) + "," + std::to_string(q.colour) + "|";
  return s;
}

// The count is not limited here; readCount on the other side refuses one above kMaxBoomCount.
std::string boomText(int count) {
  return "BOOM$" + std::to_string(count);
}

// Columns 2 and 5 give "ATTACK$2,5,". No columns give "ATTACK$", which readColumns accepts as an
// empty list.
std::string attackText(const std::vector<int>& columns) {
  std::string s = "ATTACK$";
  for (int c : columns) s += std::to_string(c) + ",";
  return s;
}

std::string endText(bool senderWon) {
  return senderWon ? "END$win" : "END$lose";
}

std::string decodeUtf8(std::string_view b) {
  static const std::string kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(b.size());
  const auto* s = reinterpret_cast<const uint8_t*>(b.data());
  // U8_NEXT counts with int32_t, so input beyond INT32_MAX bytes is left out.
  const auto n = static_cast<int32_t>(std::min<size_t>(b.size(), INT32_MAX));
  int32_t i = 0;
  while (i < n) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, n, c);
    // U8_NEXT has moved `i` past the sequence and made `c` negative if it was malformed. Bytes 41
    // FF 80 42 give "A", one U+FFFD and "B", as the stray 80 is skipped along with the FF.
    if (c >= 0) {
      out.append(b.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
    } else {
      // One replacement for a bad sequence and the trail bytes that follow it.
      out += kReplacement;
      while (i < n && U8_IS_TRAIL(s[i])) ++i;
    }
  }
  return out;
}

// The order of kOrder decides, not the position in the text: "BOOM$USER" is a USER message.
Kind kindOf(std::string_view text) {
  for (Kind k : kOrder)
    if (text.find(kindWord(k)) != std::string_view::npos) return k;
  return Kind::None;
}

std::optional<std::string> payloadOf(std::string_view text) {
  size_t first = text.find('$');
  if (first == std::string_view::npos) return std::nullopt;
  // In "BOOM$3$x" the signs stand at 4 and 6, so one character, "3", is returned. "BOOM$" gives an
  // empty payload, which is different from none.
  size_t second = text.find('$', first + 1);
  return std::string(text.substr(first + 1, second == std::string_view::npos ? second : second - first - 1));
}

std::optional<int> readInt(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  return wholeNumber<int>(s);
}

Parsed<PlayerCard> readCard(std::string_view payload) {
  // The count is checked before any field is indexed. An empty field still counts, so a player
  // without a name keeps the others in place.
  std::vector<std::string_view> f = split(payload, '^');
  if (f.size() != 7)
    return refuse<PlayerCard>("a player card has 7 fields, not " + std::to_string(f.size()) + ": " +
                              quoted(payload));
  PlayerCard c;
  c.name = std::string(f[0]);
  c.avatar = std::string(f[1]);
  c.country = std::string(f[3]);
  struct Num {
    int PlayerCard::*field;
    size_t at;
    const char* what;
  };
  // Each entry ties a member to its index in cardPayload's order, so a change of that order must
  // be made here too.
  for (Num n : {Num{&PlayerCard::level, 2, "level"}, Num{&PlayerCard::wins, 4, "wins"},
                Num{&PlayerCard::losses, 5, "losses"}, Num{&PlayerCard::points, 6, "points"}}) {
    std::optional<int> v = readInt(f[n.at]);
    if (!v || *v < 0)
      return refuse<PlayerCard>(std::string("the card's ") + n.what + " is not a count: " + quoted(f[n.at]));
    c.*n.field = *v;
  }
  return {c, ""};
}

Parsed<std::vector<Square>> readSquares(std::string_view payload, int rows, int cols) {
  auto entries = terminatedList(payload, '|');
  if (!entries) return refuse<std::vector<Square>>("a square list ends with \"|\": " + quoted(payload));
  std::vector<Square> out;
  for (std::string_view e : *entries) {
    std::vector<std::string_view> f = split(e, ',');
    // These stay empty when the entry does not have three parts, so the one test below catches a
    // wrong count as well as a bad number, before anything is dereferenced.
    std::optional<int> r, c, k;
    if (f.size() == 3) {
      r = readInt(f[0]);
      c = readInt(f[1]);
      k = readInt(f[2]);
    }
    if (!r || !c || !k) return refuse<std::vector<Square>>("a square is row,column,colour: " + quoted(e));
    if (*r < 0 || *r >= rows || *c < 0 || *c >= cols)
      return refuse<std::vector<Square>>("a square outside the well: " + quoted(e));
    if (*k < 1 || *k > 7) return refuse<std::vector<Square>>("a square's colour is 1 to 7: " + quoted(e));
    out.push_back({*r, *c, *k});
  }
  return {out, ""};
}

Parsed<int> readCount(std::string_view payload) {
  std::optional<int> n = readInt(payload);
  if (!n) return refuse<int>("a bomb count is a number: " + quoted(payload));
  // The refusal spells the limit out, so its text has to change together with kMaxBoomCount.
  if (*n < 0 || *n > kMaxBoomCount) return refuse<int>("a bomb count is 0 to 4: " + quoted(payload));
  return {*n, ""};
}

Parsed<std::vector<int>> readColumns(std::string_view payload, int cols) {
  auto entries = terminatedList(payload, ',');
  if (!entries) return refuse<std::vector<int>>("a column list ends with \",\": " + quoted(payload));
  // With 10 columns an eleventh entry refuses the list. Repeats within the limit pass: "3,3,"
  // returns column 3 twice.
  if (static_cast<int>(entries->size()) > cols)
    return refuse<std::vector<int>>("more columns than the well has: " + quoted(payload));
  std::vector<int> out;
  for (std::string_view e : *entries) {
    std::optional<int> c = readInt(e);
    if (!c || *c < 0 || *c >= cols)
      return refuse<std::vector<int>>("a column outside the well: " + quoted(e));
    out.push_back(*c);
  }
  return {out, ""};
}

// "win" is looked for first, so a payload holding both words counts as won. A loss is a present
// value of false: the Parsed test only says that the payload was readable.
Parsed<bool> readResult(std::string_view payload) {
  if (payload.find("win") != std::string_view::npos) return {true, ""};
  if (payload.find("lose") != std::string_view::npos) return {false, ""};
  return refuse<bool>("a result is win or lose: " + quoted(payload));
}

}  // namespace match
