#pragma once
// The six texts two battle games tell each other over the room, made and read here and nowhere else.
// A text is a kind word, "$" and a payload. Every reader checks what it is given: a payload from the
// other side may be cut short, hold text where a number belongs or point outside the well, and is then
// refused with the reason, never used.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace match {

// In the order the receiver tests for them: the first word the text contains decides.
enum class Kind { USER, PARK, END, REPLAY, ATTACK, BOOM, None };

// A text longer than this is not a message of ours; it is refused whole.
constexpr size_t kMaxMessageBytes = 4096;
// The largest attack one lock can cause is four rows; a count above that is not ours.
constexpr int kMaxBoomCount = 4;

// The player card carried by "USER$" and "REPLAY$": seven fields joined by "^".
struct PlayerCard {
  std::string name;
  std::string avatar;  // a web address, or "NULL"
  int level = 0;
  std::string country;
  int wins = 0;
  int losses = 0;
  int points = 0;
};

// One square of a locked piece: well row (0 at the bottom), column, colour 1..7.
struct Square {
  int row = 0;
  int col = 0;
  int colour = 0;
};

// A reader's answer: the value, or why the payload was refused.
template <class T>
struct Parsed {
  std::optional<T> value;
  std::string error;
  explicit operator bool() const { return value.has_value(); }
  const T& operator*() const { return *value; }
  const T* operator->() const { return &*value; }
};

const char* kindWord(Kind k);

// --- making texts
// The card as sent. "$" and "^" in the name would cut the card short or shift its fields, and a kind
// word inside it would send a replay to the wrong reader, so the name is made safe (sanitizeName).
std::string userText(const PlayerCard& c);
std::string replayText(const PlayerCard& c);
std::string cardPayload(const PlayerCard& c);
std::string parkText(const std::vector<Square>& squares);
std::string boomText(int count);
std::string attackText(const std::vector<int>& columns);
std::string endText(bool senderWon);

// "$" and "^" become their full-width forms, and a word joiner goes after the first letter of any kind
// word, so the name reads the same and never changes how its message is read.
std::string sanitizeName(std::string_view name);
// The same for an avatar address: "$", "^" and the first letter of a kind word percent-encoded, which
// names the same resource.
std::string sanitizeAddress(std::string_view url);

// --- reading texts
// Bytes to text: valid UTF-8 is kept, every malformed sequence becomes U+FFFD.
std::string decodeUtf8(std::string_view bytes);
// The kind by containment, in the order of Kind; None when the text holds none of the six words.
Kind kindOf(std::string_view text);
// The text between the first and the second "$" (a further "$" loses what follows it); none when
// the text has no "$" at all.
std::optional<std::string> payloadOf(std::string_view text);

// A decimal integer, optionally signed, and nothing else.
std::optional<int> readInt(std::string_view s);

Parsed<PlayerCard> readCard(std::string_view payload);
// Squares outside a well of `rows` x `cols`, or colours outside 1..7, refuse the whole list.
Parsed<std::vector<Square>> readSquares(std::string_view payload, int rows, int cols);
Parsed<int> readCount(std::string_view payload);
Parsed<std::vector<int>> readColumns(std::string_view payload, int cols);
// True: the sender has won; false: the sender has lost.
Parsed<bool> readResult(std::string_view payload);

}  // namespace match
