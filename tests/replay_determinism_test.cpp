// Games of all four modes played by the AI player with seeds of their own, each recorded and played
// back in a world of its own: the final state (well, mirror, score, counters, shared state and
// preferences) is the recorded game's to the byte. The suite plays a sample; the long run sets
// QUARROW_REPLAY_GAMES (README: 1,000 games).
#include <gtest/gtest.h>

#include <cstdlib>

#include "modes/battle/battle_manager.h"
#include "replay/playback.h"
#include "replay/replay_file.h"
#include "replay/replay_library.h"
#include "tests/support/replay_games.h"

namespace {

int envInt(const char* name, int def) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : def;
}

TEST(ReplayDeterminism, RecordedGamesPlayBackToTheSameFinalState) {
  const int games = envInt("QUARROW_REPLAY_GAMES", 24);
  const uint64_t base = static_cast<uint64_t>(envInt("QUARROW_REPLAY_SEED", 20270101));
  const int maxFrames = envInt("QUARROW_REPLAY_FRAMES", 60 * 60 * 2);
  int ended = 0;
  for (int i = 0; i < games; ++i) {
    int mode = i % 4;
    uint64_t seed = base + static_cast<uint64_t>(i) * 1000003;
    replaytest::Recorded rec = replaytest::playRecorded(mode, seed, maxFrames);
    ASSERT_TRUE(rec.replay) << "mode " << mode << " seed " << seed << ": nothing recorded";
    ended += rec.replay->result != "left";
    // QUARROW_REPLAY_KEEP=DIR keeps every replay (the fuzz target's seeds come from such a run).
    if (const char* keep = std::getenv("QUARROW_REPLAY_KEEP"); keep && *keep) {
      std::string ignored;
      replay::writeFileAtomically(
          std::string(keep) + "/" + rec.replay->mode + "-" + std::to_string(seed) + ".qrpl",
          replay::encode(*rec.replay), ignored);
    }
    // Through the file's bytes, as a replay is kept.
    std::string why;
    auto back = replay::decode(replay::encode(*rec.replay), why);
    ASSERT_TRUE(back) << why;
    nlohmann::json played = replaytest::playBack(*back, &why);
    ASSERT_FALSE(played.is_null()) << why;
    EXPECT_TRUE(played.value("matches", false)) << "mode " << mode << " seed " << seed;
    played.erase("matches");
    played.erase("frames");
    if (played.dump() != rec.state.dump()) {
      std::string where;
      for (auto& [k, v] : rec.state.items())
        if (!played.contains(k) || played[k] != v) where += " " + k;
      // Kept for a look: quarrow --headless --replay FILE --verify.
      std::string kept = ::testing::TempDir() + "replay-" + std::to_string(seed) + ".qrpl";
      replay::writeFileAtomically(kept, replay::encode(*rec.replay), why);
      FAIL() << kept << ": mode " << mode << " seed " << seed << " (" << rec.replay->result << ", "
             << rec.replay->end << " frames): differs in" << where
             << "\nplayed: " << played.value("board", nlohmann::json()).dump()
             << "\nrecorded: " << rec.state.value("board", nlohmann::json()).dump();
    }
  }
  // The sample is not all cut short: most games reach their own end.
  if (games >= 8) {
    EXPECT_GE(ended, games / 4);
  }
  std::printf("replay determinism: %d games from seed %llu, %d ended by play\n", games,
              static_cast<unsigned long long>(base), ended);
}

// A battle's replay shows the player as the recorded game did: the display name the player had signed
// in with, not the stand-in's.
TEST(ReplayDeterminism, ABattleReplayShowsThePlayersName) {
  replaytest::Recorded rec = replaytest::playRecorded(3, 20270107, 60 * 30);
  ASSERT_TRUE(rec.replay);
  EXPECT_EQ(rec.replay->playerName, "Alice");
  setServiceBackendsFactory(replay::playbackServices(*rec.replay));
  platform::WorldOptions o;
  auto w = support::freshWorld(o);
  Levels::resetForNewWorld();
  std::string name;
  {
    replay::Playback p(*w, *rec.replay);
    ASSERT_TRUE(p.ok()) << p.why();
    for (int i = 0; i < 120; ++i) p.step();
    if (auto* b = w->FindObjectOfType<BattleManager>()) name = b->myName();
  }
  w.reset();
  eng::setWorld(nullptr);
  setServiceBackendsFactory(nullptr);
  EXPECT_EQ(name, "Alice");
}

}  // namespace
