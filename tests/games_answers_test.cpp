// The games server's answers read as hostile input: a well-formed answer is read whole, and every
// kind of damage (cut short, bytes left over, counts beyond what was asked, texts that are no UTF-8,
// names the name dialog would refuse, numbers the game cannot hold) is refused with a reason.
#include <gtest/gtest.h>

#include <climits>

#include "server/protocol/wire.h"
#include "services/cover_png.h"
#include "services/net/games_answers.h"

namespace {

using qproto::Writer;

// A text with its length, its bytes as given (the writer would not make bad UTF-8).
std::string rawText(std::string_view bytes) {
  Writer w;
  // The length is counted in bytes and has 16 bits, so a text given here must stay below 65536
  // bytes.
  w.u16(static_cast<uint16_t>(bytes.size())).raw(bytes);
  return w.take();
}

struct Row {
  // Unsigned and 32 bits wide as on the wire, so that a case can write ranks an int cannot hold.
  uint32_t rank;
  uint64_t player;
  std::string name;  // written raw
  int64_t score;
};

std::string scoresBody(const std::vector<Row>& rows, std::optional<uint32_t> ownRank,
                       uint16_t count = 0xFFFF) {
  // Rows go out as rank, player, name and score, then a flag that says whether the player's own
  // rank and score follow. The default count 0xFFFF stands for the real number of rows; another
  // value is written as given, to make a count that does not match.
  Writer w;
  w.u32(1000).u16(count == 0xFFFF ? static_cast<uint16_t>(rows.size()) : count);
  for (const Row& r : rows) w.u32(r.rank).u64(r.player).raw(rawText(r.name)).i64(r.score);
  w.boolean(ownRank.has_value());
  if (ownRank) w.u32(*ownRank).i64(20100);
  return w.take();
}

TEST(GamesAnswers, AWellFormedBoardIsReadWhole) {
  std::string why;
  // The 9 is the id of the player who asks. It marks the second row as the player's own, while
  // `own` is read from the separate part after the rows.
  auto a = qnet::readScores(scoresBody({{1, 7, "Ann", 98200}, {2, 9, "민준 Kim", 76000}}, 2), 9, why);
  ASSERT_TRUE(a) << why;
  ASSERT_EQ(a->rows.size(), 2u);
  EXPECT_EQ(a->rows[1].displayName, "민준 Kim");
  EXPECT_FALSE(a->rows[0].isPlayer);
  EXPECT_TRUE(a->rows[1].isPlayer);
  ASSERT_TRUE(a->own);
  EXPECT_EQ(a->own->rank, 2);
  // Names made before new names had to show something and end without a blank still show: one of
  // them must not cost the player the whole board.
  auto old =
      qnet::readScores(scoresBody({{1, 7, "Ann\u00A0", 5}, {2, 8, "\u3000", 4}}, std::nullopt), 9, why);
  ASSERT_TRUE(old) << why;
  EXPECT_EQ(old->rows[0].displayName, "Ann\u00A0");
}

TEST(GamesAnswers, DamagedBoardsAreRefusedWithAReason) {
  const std::string good = scoresBody({{1, 7, "Ann", 98200}}, std::nullopt);
  // Each row is well formed by itself, so only their number can be the reason for the refusal.
  std::vector<Row> many(101, Row{1, 7, "Ann", 1});
  struct Case {
    const char* what;
    std::string body;
  };
  // Each case damages one thing. As `good` has no own rank, its last byte is the flag: cutting
  // three bytes takes the flag and the end of the score, and the last case puts a 2 in the flag's
  // place. 0x80000000 is one more than the largest int.
  const Case cases[] = {
      {"empty", ""},
      {"cut short", good.substr(0, good.size() - 3)},
      {"a byte left over", good + "x"},
      {"more rows than asked for", scoresBody(many, std::nullopt)},
      {"a count beyond the rows", scoresBody({{1, 7, "Ann", 1}}, std::nullopt, 2)},
      {"rank 0", scoresBody({{0, 7, "Ann", 1}}, std::nullopt)},
      {"a rank beyond an int", scoresBody({{0x80000000u, 7, "Ann", 1}}, std::nullopt)},
      {"own rank beyond an int", scoresBody({}, 0xFFFFFFFFu)},
      {"a name that is not UTF-8", scoresBody({{1, 7, "An\xFF", 1}}, std::nullopt)},
      {"an overlong encoding", scoresBody({{1, 7, "\xC0\xAF", 1}}, std::nullopt)},
      {"a line break in a name", scoresBody({{1, 7, "Ann\nBob", 1}}, std::nullopt)},
      {"a bidi override in a name", scoresBody({{1, 7, "Ann\u202E", 1}}, std::nullopt)},
      {"an empty name", scoresBody({{1, 7, "", 1}}, std::nullopt)},
      {"a name of 17 characters", scoresBody({{1, 7, std::string(17, 'a'), 1}}, std::nullopt)},
      {"a flag that is neither 0 nor 1", good.substr(0, good.size() - 1) + "\x02"},
  };
  for (const Case& c : cases) {
    // A new text for each case, so a reason left by an earlier one cannot pass for this one's.
    std::string why;
    EXPECT_FALSE(qnet::readScores(c.body, 7, why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

std::string stateOf(std::string_view id, uint32_t total, uint32_t steps, uint8_t unlocked) {
  Writer w;
  // The flag is written as a plain byte, since a boolean could not carry the 2 that one case
  // needs.
  w.raw(rawText(id)).u32(total).u32(steps).u8(unlocked).u64(0);
  return w.take();
}

TEST(GamesAnswers, AchievementsAndSignInsAreCheckedLikeBoards) {
  Writer list;
  // One achievement of each kind: a total of 0 is unlocked in one go, a total of 30 counts steps.
  list.u16(2).raw(stateOf("achievement_score_1000", 0, 0, 1)).raw(stateOf("achievement_line1x30", 30, 4, 0));
  std::string why;
  auto all = qnet::readAchievements(list.data(), why);
  ASSERT_TRUE(all) << why;
  ASSERT_EQ(all->size(), 2u);
  EXPECT_TRUE((*all)[0].unlocked);
  EXPECT_EQ((*all)[1].steps, 4);
  EXPECT_EQ((*all)[1].totalSteps, 30);
  EXPECT_EQ(qnet::readNewlyUnlocked("\x01" + stateOf("achievement_line1x30", 30, 30, 1), why), true);

  struct Case {
    const char* what;
    std::string body;
  };
  // Counts of 1 and 2 as two bytes, high byte first. The length is given because the text starts
  // with a zero byte, at which a plain literal would end.
  const std::string one("\x00\x01", 2), two("\x00\x02", 2);
  const Case bad[] = {
      {"steps beyond an int", one + stateOf("a", 30, 0x80000000u, 0)},
      {"a total beyond an int", one + stateOf("a", 0xFFFFFFFFu, 1, 0)},
      {"an id that is not UTF-8", one + stateOf("\xFE", 0, 0, 0)},
      {"an unlocked flag of 2", one + stateOf("a", 0, 0, 2)},
      {"a count beyond the states", two + stateOf("a", 0, 0, 0)},
  };
  for (const Case& c : bad) {
    std::string reason;
    EXPECT_FALSE(qnet::readAchievements(c.body, reason)) << c.what;
    EXPECT_FALSE(reason.empty()) << c.what;
  }
  EXPECT_FALSE(qnet::readNewlyUnlocked("\x01", why)) << "an unlock's answer without its state";

  Writer signIn;
  signIn.u64(5).str("Robin");
  auto me = qnet::readSignIn(signIn.data(), why);
  ASSERT_TRUE(me);
  EXPECT_EQ(me->displayName, "Robin");
  Writer control;
  // The bytes are valid UTF-8, so it is the control character that has the name refused.
  control.u64(5).raw(rawText("Rob\x1B[31min"));
  EXPECT_FALSE(qnet::readSignIn(control.data(), why)) << "an escape sequence as the player's own name";
}

TEST(GamesAnswers, ASavedGameWithADamagedCoverIsStillListedAndItsDataIsBounded) {
  CoverImage img{4, 2, std::vector<uint8_t>(24, 200)};
  std::string png = encodeCoverPng(img);
  // Writes one game whatever `n` says, so n = 2 promises a second that is not there. The time is
  // in milliseconds: 1798080000000 is read back as 1798080000 seconds.
  auto listing = [](const std::string& cover, uint16_t n = 1) {
    Writer w;
    w.u16(n).str("SAVE_GAME").str("SAVE_GAME").u64(1798080000000ull).u64(0).bytes(cover).u32(226);
    return w.take();
  };
  std::string why;
  auto games = qnet::readSavedGames(listing(png), 1, why);
  ASSERT_TRUE(games) << why;
  ASSERT_EQ(games->size(), 1u);
  EXPECT_EQ((*games)[0].cover.width, 4);
  EXPECT_EQ((*games)[0].modifiedUnixSeconds, 1798080000);

  std::string damaged = png;
  // Changes one byte inside the picture; the length before it still fits, so the rest of the
  // answer stays readable.
  damaged[damaged.size() / 2] ^= 0x55;
  games = qnet::readSavedGames(listing(damaged), 1, why);
  ASSERT_TRUE(games) << "a damaged cover leaves the game listed";
  EXPECT_TRUE((*games)[0].cover.empty());
  EXPECT_FALSE(qnet::readSavedGames(listing(png, 2), 1, why)) << "a count beyond the games";

  Writer data;
  data.str("SAVE_GAME")
      .str("SAVE_GAME")
      .u64(0)
      .u64(0)
      .bytes(std::string())
      .bytes(std::string(256 * 1024 + 1, 'x'));
  EXPECT_FALSE(qnet::readSavedData(data.data(), why)) << "more data than a saved game holds";
  // The reason must speak of the limit, which shows that the one byte over 256 KiB was refused and
  // not the layout of the answer.
  EXPECT_NE(why.find("at most"), std::string::npos) << why;
}

TEST(GamesAnswers, ServerTextsAreMadeIntoOneShortLogLine) {
  // The line break and the escape character become one question mark each; the printable rest of
  // the sequence stays.
  EXPECT_EQ(qnet::loggable("going away\n\x1B[2J now"), "going away??[2J now");
  // Each é takes two bytes, so a limit of 3 falls inside the second one. That one is kept whole,
  // which gives 4 bytes before the ellipsis.
  EXPECT_EQ(qnet::loggable("ééé", 3), "éé…") << "cut at a character's start";
  EXPECT_EQ(qnet::loggable("\xFF\xFE"), "(a text that is not UTF-8)");
  EXPECT_LE(qnet::loggable(std::string(70000, 'a')).size(), 204u);
}

}  // namespace
