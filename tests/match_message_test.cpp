// The battle's six message texts: made byte for byte, and read back with every payload checked.
#include "modes/battle/match_message.h"

#include <gtest/gtest.h>

namespace {

using namespace match;

// Messages are a kind word, a dollar sign and a payload, and the tests follow them from the text
// makers to the readers. kindOf picks the kind, payloadOf cuts out the payload, and a reader for
// that kind turns it into values or refuses it whole. Names and addresses are altered when a card
// is written, so that they cannot disturb either step. decodeUtf8 is checked on its own with raw
// bytes.
TEST(MatchMessage, TextsAreMadeByteForByte) {
  PlayerCard card{"Player7", "NULL", 12, "kr", 3, 1, 10};
  EXPECT_EQ(userText(card), "USER$Player7^NULL^12^kr^3^1^10");
  EXPECT_EQ(replayText(card), "REPLAY$Player7^NULL^12^kr^3^1^10");
  // Every square is closed by its own bar, also the last, so an empty list leaves nothing after
  // the dollar sign.
  EXPECT_EQ(parkText({{0, 4, 3}, {0, 5, 3}, {1, 4, 3}, {1, 5, 3}}), "PARK$0,4,3|0,5,3|1,4,3|1,5,3|");
  EXPECT_EQ(parkText({}), "PARK$");
  EXPECT_EQ(boomText(3), "BOOM$3");
  EXPECT_EQ(attackText({0, 1, 3, 4, 5, 6, 8, 9, 10}), "ATTACK$0,1,3,4,5,6,8,9,10,");
  EXPECT_EQ(endText(false), "END$lose");
  EXPECT_EQ(endText(true), "END$win");
}

// The order of the words tried decides, not their place in the text: in xxBOOMxxATTACK, BOOM
// stands first, yet ATTACK is found. Case matters, so user$lower has no kind.
TEST(MatchMessage, KindIsFoundByContainmentInItsOrder) {
  struct Case {
    const char* text;
    Kind kind;
  } cases[] = {
      {"USER$a^NULL^1^kr^0^0^0", Kind::USER},
      {"PARK$0,4,3|", Kind::PARK},
      {"END$win", Kind::END},
      {"REPLAY$a^NULL^1^kr^0^0^0", Kind::REPLAY},
      {"ATTACK$0,", Kind::ATTACK},
      {"BOOM$2", Kind::BOOM},
      // An earlier word anywhere wins: a replay card whose name holds USER goes to the card reader.
      {"REPLAY$SUPERUSER^NULL^1^kr^0^0^0", Kind::USER},
      {"REPLAY$PARKER^NULL^1^kr^0^0^0", Kind::PARK},
      {"xxBOOMxxATTACK", Kind::ATTACK},
      {"hello$world", Kind::None},
      {"user$lower", Kind::None},
  };
  for (const Case& c : cases) EXPECT_EQ(kindOf(c.text), c.kind) << c.text;
}

TEST(MatchMessage, PayloadIsCutAtTheSecondDollar) {
  EXPECT_EQ(payloadOf("USER$a^b$c^d"), "a^b");
  EXPECT_EQ(payloadOf("PARK$"), "");
  EXPECT_EQ(payloadOf("x$$y"), "");
  // No dollar sign at all gives nullopt, which callers can tell from the empty payload of "PARK$".
  EXPECT_EQ(payloadOf("BOOM"), std::nullopt);
}

TEST(MatchMessage, OwnNameAndAddressCanNeverShiftOrMisrouteTheCard) {
  PlayerCard card{"Rich$^USER", "https://x.test/PARK/a$b^c.png", 5, "jp", 0, 0, 0};
  std::string text = replayText(card);
  EXPECT_EQ(kindOf(text), Kind::REPLAY);
  auto back = readCard(*payloadOf(text));
  ASSERT_TRUE(back) << back.error;
  // The separators come back as full-width look-alikes, and an invisible word joiner splits USER
  // so that kindOf no longer finds it.
  EXPECT_EQ(back->name, "Rich\uFF04\uFF3EU\u2060SER");
  // The address is percent-encoded instead, %50 being P, so it still decodes to the same path.
  EXPECT_EQ(back->avatar, "https://x.test/%50ARK/a%24b%5Ec.png");
  EXPECT_EQ(back->level, 5);
  EXPECT_EQ(back->country, "jp");
  EXPECT_EQ(sanitizeName("Player7"), "Player7");
}

TEST(MatchMessage, CardsAreReadByPositionAndCheckedWhole) {
  auto ok = readCard("Player7^NULL^12^kr^3^1^10");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->name, "Player7");
  EXPECT_EQ(ok->avatar, "NULL");
  EXPECT_EQ(ok->country, "kr");
  // One sum checks three fields: 3 wins, 1 loss and 10 points give 3 + 10 + 1000 = 1013, and
  // swapping any two would change it.
  EXPECT_EQ(ok->wins + 10 * ok->losses + 100 * ok->points, 3 + 10 + 1000);
  for (const char* bad :
       {"Player7^NULL^12^kr^3^1", "a^b^c^d^e^f^g^h", "Player7^NULL^twelve^kr^3^1^10",
        "Player7^NULL^12^kr^3^-1^10", "Player7^NULL^12^kr^3^1^99999999999", "", "Player7^NULL^ 12^kr^3^1^10"})
    EXPECT_FALSE(readCard(bad)) << bad;
}

TEST(MatchMessage, SquaresOutsideTheWellOrOfAStrangeColourRefuseTheList) {
  // 18,10 is the last cell of a well of 19 rows and 11 columns, and 7 the highest colour accepted.
  auto ok = readSquares("0,4,3|18,10,7|", 19, 11);
  ASSERT_TRUE(ok) << ok.error;
  ASSERT_EQ(ok->size(), 2u);
  EXPECT_EQ((*ok)[1].row, 18);
  EXPECT_EQ((*ok)[1].col, 10);
  EXPECT_EQ((*ok)[1].colour, 7);
  EXPECT_TRUE(readSquares("", 19, 11));
  EXPECT_TRUE(readSquares("", 19, 11)->empty());
  // 2147483648 is one more than a 32-bit int holds, so it must be refused, not wrapped to a
  // negative row.
  for (const char* bad : {"19,0,1|", "0,11,1|", "-1,0,1|", "0,0,0|", "0,0,8|", "0,0,9|", "0,4|", "0,4,3,1|",
                          "0,4,3", "a,4,3|", "0,4,3||", "2147483648,0,1|"})
    EXPECT_FALSE(readSquares(bad, 19, 11)) << bad;
}

TEST(MatchMessage, CountsColumnsAndResultsAreChecked) {
  EXPECT_EQ(*readCount("0"), 0);
  EXPECT_EQ(*readCount("4"), 4);
  for (const char* bad : {"5", "-1", "", "3x", "x"}) EXPECT_FALSE(readCount(bad)) << bad;

  auto cols = readColumns("0,1,3,4,5,6,8,9,10,", 11);
  ASSERT_TRUE(cols);
  EXPECT_EQ(cols->size(), 9u);
  EXPECT_TRUE(readColumns("", 11));
  // The last list has twelve entries for eleven columns and is refused although 0 is a valid
  // column.
  for (const char* bad : {"11,", "-1,", "0,1", "a,", "0,0,0,0,0,0,0,0,0,0,0,0,"})
    EXPECT_FALSE(readColumns(bad, 11)) << bad;

  EXPECT_EQ(*readResult("win"), true);
  EXPECT_EQ(*readResult("lose"), false);
  EXPECT_EQ(*readResult("winlose"), true);  // "win" is tested first
  EXPECT_FALSE(readResult("draw"));
}

TEST(MatchMessage, MalformedUtf8BecomesReplacementCharacters) {
  EXPECT_EQ(decodeUtf8("USER$\xED\x9C\x98"), "USER$\xED\x9C\x98");  // a Hangul syllable
  // The literal is split because a hex escape swallows every hex digit after it, and b is one.
  EXPECT_EQ(decodeUtf8("a\xFF"
                       "b"),
            "a\uFFFD"
            "b");                                   // a stray byte
  // The two bytes of the unfinished sequence become one replacement character together, not one
  // each.
  EXPECT_EQ(decodeUtf8("a\xE2\x82"), "a\uFFFD");    // cut short
  EXPECT_EQ(decodeUtf8("\xC0\xAF"), "\uFFFD");      // overlong "/"
  EXPECT_EQ(decodeUtf8("\xED\xA0\x80"), "\uFFFD");  // a surrogate
}

}  // namespace
