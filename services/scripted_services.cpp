/*
 * Plays the games, advert and store services from memory for scripted runs. Each request is
 * recorded first. Games requests are then answered at once, except a sign-in that is not yet
 * granted, which waits for answerSignIn(); adverts and purchases wait for their own answer
 * methods. The authenticated and reachable flags decide whether games data is read or changed. An
 * answer method returns an empty text when the answer was given, or else the reason it was
 * refused.
 */
#include "services/scripted_services.h"

#include <algorithm>

#include "engine/world.h"
#include "services/service_tap.h"

void recordServiceCall(const ServiceCall& c) {
  // Without a world there is no event log, and the call goes unrecorded.
  if (eng::hasWorld()) eng::world().event({{"service", c.op}, {"args", c.args}});
}

namespace {
// Answers reach game code the way engine callbacks do: a fault is logged, never thrown further.
template <class F>
void deliver(const char* what, F&& f) {
  // Callers pass lambdas that capture their locals by reference, so f has to run before this
  // returns. Without a world nothing guards it, and an exception reaches the caller.
  if (eng::hasWorld())
    eng::world().guarded(what, std::forward<F>(f));
  else
    f();
}
}  // namespace

// ------------------------------------------------------------------------------------------ games

namespace {
// The scripted service's clock: a fixed day plus the game's virtual time, so runs repeat exactly.
int64_t scriptedNow() {
  constexpr int64_t kDay = 1735689600;  // 2025-01-01 00:00 UTC
  // Fractions of a second are dropped: at 90.7 seconds of game time this gives 1735689690, and two
  // saves within one second get the same stamp.
  return kDay + (eng::hasWorld() ? static_cast<int64_t>(eng::world().time()) : 0);
}
}  // namespace

void ScriptedGames::authenticate(const ServiceCall& c, std::function<void(bool)> done) {
  recordServiceCall(c);
  if (authenticated) {
    deliver("sign-in answer", [&] { done(true); });
    return;
  }
  // Held until answerSignIn(); authenticated stays false meanwhile, so other games requests are
  // turned down.
  pendingSignIn_ = std::move(done);
}

std::string ScriptedGames::answerSignIn(bool ok, const std::string& name) {
  if (ok && !name.empty()) playerName = name;
  // With no request waiting, a yes simply marks the player signed in, and a later authenticate()
  // is answered at once; a no has nothing to refuse.
  if (!pendingSignIn_) {
    if (!ok) return "no sign-in is under way";
    authenticated = true;
    return "";
  }
  // Taken out and cleared before the call, so a handler that asks to sign in again can store its
  // new callback without losing it here. The flag is set first too, so the handler already finds
  // the player signed in.
  auto done = std::move(pendingSignIn_);
  pendingSignIn_ = nullptr;
  if (ok) authenticated = true;
  deliver("sign-in answer", [&] { done(ok); });
  return "";
}

void ScriptedGames::setDisplayName(const ServiceCall& c, const std::string& name,
                                   std::function<void(std::string)> done) {
  recordServiceCall(c);
  // An empty reason means the name was accepted. The sign-in is checked first, so it is the reason
  // given when both conditions fail.
  std::string why = !authenticated ? "not signed in" : !reachable ? "the games service is not answering" : "";
  if (why.empty()) {
    // Board rows hold their own copy of the name, so the player's row on every board is renamed
    // with it.
    playerName = name;
    for (auto& [id, board] : boards)
      for (auto& e : board)
        if (e.isPlayer) e.name = name;
  }
  if (done) deliver("name answer", [&] { done(why); });
}

void ScriptedGames::postScore(const ServiceCall& c, const std::string& boardId, int64_t value) {
  recordServiceCall(c);
  if (!authenticated || !reachable) return;
  // The first score posted to a board creates it.
  auto& board = boards[boardId];
  for (auto& e : board)
    if (e.isPlayer) {
      // A board keeps each player's best.
      e.name = playerName;
      // With 1200 on the board, a post of 900 leaves 1200.
      e.score = std::max(e.score, value);
      return;
    }
  board.push_back({playerName, value, true});
}

void ScriptedGames::addScore(const std::string& boardId, const std::string& name, int64_t score) {
  auto& board = boards[boardId];
  // The player's row is skipped, so a rival may carry the same name. Unlike postScore(), a
  // repeated name takes the new score even when it is lower.
  for (auto& e : board)
    if (!e.isPlayer && e.name == name) {
      e.score = score;
      return;
    }
  board.push_back({name, score, false});
}

std::vector<LeaderboardRow> ScriptedGames::rankedBoard(const std::string& boardId) const {
  std::vector<LeaderboardRow> rows;
  auto it = boards.find(boardId);
  if (it == boards.end()) return rows;
  // Rank 0 is only a placeholder; the ranks are filled in once the rows are sorted.
  for (auto& e : it->second) rows.push_back({0, e.name, e.score, e.isPlayer});
  // Best first; equal scores in name order so the list never depends on the order of posting.
  std::stable_sort(rows.begin(), rows.end(), [](const LeaderboardRow& a, const LeaderboardRow& b) {
    return a.score != b.score ? a.score > b.score : a.displayName < b.displayName;
  });
  // Equal scores share a rank and the next score skips ahead: 900, 700, 700, 500 rank 1, 2, 2, 4.
  for (size_t i = 0; i < rows.size(); ++i)
    rows[i].rank = i > 0 && rows[i].score == rows[i - 1].score ? rows[i - 1].rank : static_cast<int>(i) + 1;
  return rows;
}

void ScriptedGames::loadPlayerCenteredScores(const ServiceCall& c, const std::string& boardId, int,
                                             std::function<void(std::optional<int>)> done) {
  recordServiceCall(c);
  if (!done) return;
  // Stays empty when signed out, when the service is unreachable, or when the player has no row on
  // this board.
  std::optional<int> rank;
  if (authenticated && reachable)
    for (auto& r : rankedBoard(boardId))
      if (r.isPlayer) rank = r.rank;
  deliver("leaderboard answer", [&] { done(rank); });
}

void ScriptedGames::loadTopScores(const ServiceCall& c, const std::string& boardId, int maxRows,
                                  std::function<void(std::optional<LeaderboardPage>)> done) {
  recordServiceCall(c);
  if (!done) return;
  if (!authenticated || !reachable) {
    deliver("leaderboard answer", [&] { done(std::nullopt); });
    return;
  }
  LeaderboardPage page;
  for (auto& r : rankedBoard(boardId)) {
    // The walk goes on after the page is full, so the player's row is found wherever it stands:
    // with maxRows 3 and the player seventh, top holds three rows and player the seventh.
    if (static_cast<int>(page.top.size()) < maxRows) page.top.push_back(r);
    if (r.isPlayer) page.player = r;
  }
  deliver("leaderboard answer", [&] { done(std::move(page)); });
}

AchievementState& ScriptedGames::achievement(const std::string& id) {
  // Made on first use. The id and step total are set again on each call, so a total added later
  // still reaches an existing entry.
  AchievementState& a = achievements[id];
  a.id = id;
  if (auto t = incrementTotals.find(id); t != incrementTotals.end()) a.totalSteps = t->second;
  return a;
}

void ScriptedGames::reportProgress(const ServiceCall& c, const std::string& id, double percent,
                                   std::function<void(bool)> done) {
  recordServiceCall(c);
  bool unlockedNow = false;
  // Progress below 100 is recorded as a call but changes no state. The answer is true only for the
  // report that unlocks it, not for repeats.
  if (authenticated && reachable && percent >= 100.0) {
    AchievementState& a = achievement(id);
    unlockedNow = !a.unlocked;
    a.unlocked = true;
    if (a.totalSteps > 0) a.steps = a.totalSteps;
  }
  if (done) deliver("achievement answer", [&] { done(unlockedNow); });
}

void ScriptedGames::incrementAchievement(const ServiceCall& c, const std::string& id, int steps,
                                         std::function<void(bool)> done) {
  recordServiceCall(c);
  bool unlockedNow = false;
  if (authenticated && reachable && steps > 0) {
    AchievementState& a = achievement(id);
    if (!a.unlocked) {
      // With a total of 10, 8 steps plus 5 stop at 10 and unlock it. Without a total the count
      // just grows, and only reportProgress() can unlock it.
      a.steps = a.totalSteps > 0 ? std::min(a.totalSteps, a.steps + steps) : a.steps + steps;
      if (a.totalSteps > 0 && a.steps >= a.totalSteps) unlockedNow = a.unlocked = true;
    }
  }
  if (done) deliver("achievement answer", [&] { done(unlockedNow); });
}

void ScriptedGames::loadAchievements(const ServiceCall& c, const std::vector<std::string>& ids,
                                     std::function<void(std::optional<std::vector<AchievementState>>)> done) {
  recordServiceCall(c);
  if (!done) return;
  if (!authenticated || !reachable) {
    deliver("achievements answer", [&] { done(std::nullopt); });
    return;
  }
  std::vector<AchievementState> out;
  // An id not met before gets an entry here, so the answer has one state per id, in the order
  // asked.
  for (auto& id : ids) out.push_back(achievement(id));
  deliver("achievements answer", [&] { done(std::move(out)); });
}

void ScriptedGames::openSavedGame(const ServiceCall& c, const std::string& name,
                                  std::function<void(bool)> done) {
  recordServiceCall(c);
  bool ok = authenticated && reachable;
  // Marks the name as open, which commitSavedGame() and readSavedGame() both require. Whether the
  // save exists is not checked, so a new one can be opened and then committed.
  if (ok) opened_.insert(name);
  if (done) deliver("saved game open", [&] { done(ok); });
}

void ScriptedGames::commitSavedGame(const ServiceCall& c, const std::string& name,
                                    const std::string& description, const CoverImage& cover,
                                    const std::vector<uint8_t>& data, std::function<void(bool)> done) {
  recordServiceCall(c);
  bool ok = authenticated && reachable && opened_.count(name) > 0;
  if (ok) {
    // A successful commit uses up the opening, so the next one needs openSavedGame() again; a
    // refused commit leaves the name open.
    opened_.erase(name);
    savedGames[name] = SavedGame{SavedGameInfo{name, description, cover, scriptedNow()}, data};
    lastCommitted = name;
  }
  if (done) deliver("saved game commit", [&] { done(ok); });
}

void ScriptedGames::putSavedGame(const std::string& name, const std::vector<uint8_t>& data) {
  // Needs neither a sign-in nor an opening, uses the name as the description too, and leaves
  // lastCommitted alone.
  savedGames[name] = SavedGame{SavedGameInfo{name, name, CoverImage{}, scriptedNow()}, data};
}

void ScriptedGames::listSavedGames(const ServiceCall& c, int maxShown,
                                   std::function<void(std::optional<std::vector<SavedGameInfo>>)> done) {
  recordServiceCall(c);
  if (!done) return;
  if (!authenticated || !reachable) {
    deliver("saved games answer", [&] { done(std::nullopt); });
    return;
  }
  std::vector<SavedGameInfo> out;
  for (auto& [name, g] : savedGames) out.push_back(g.info);
  // Newest first; saves with the same stamp keep the order they have in savedGames.
  std::stable_sort(out.begin(), out.end(), [](const SavedGameInfo& a, const SavedGameInfo& b) {
    return a.modifiedUnixSeconds > b.modifiedUnixSeconds;
  });
  // A negative maxShown means no limit.
  if (maxShown >= 0 && static_cast<int>(out.size()) > maxShown) out.resize(static_cast<size_t>(maxShown));
  deliver("saved games answer", [&] { done(std::move(out)); });
}

void ScriptedGames::readSavedGame(const ServiceCall& c, const std::string& name,
                                  std::function<void(std::optional<std::vector<uint8_t>>)> done) {
  recordServiceCall(c);
  if (!done) return;
  std::optional<std::vector<uint8_t>> data;
  if (authenticated && reachable && opened_.count(name))
    if (auto it = savedGames.find(name); it != savedGames.end()) data = it->second.data;
  // Unlike a commit, a read uses up the opening even when it found nothing.
  opened_.erase(name);
  deliver("saved game read", [&] { done(std::move(data)); });
}

// -------------------------------------------------------------------------------------------- ads

int ScriptedAds::createBanner(const ServiceCall& c, BannerSize, const std::string&) {
  recordServiceCall(c);
  int id = ++nextBanner_;
  // A new banner starts hidden until setBanners() shows it.
  bannerVisible[id] = false;
  return id;
}

void ScriptedAds::setBanners(const ServiceCall& c, int top, std::optional<bool> showTop, int rect,
                             std::optional<bool> showRect) {
  recordServiceCall(c);
  // An empty option leaves the banner as it was. The count check keeps an unknown id from being
  // added to the map.
  if (showTop && bannerVisible.count(top)) bannerVisible[top] = *showTop;
  if (showRect && bannerVisible.count(rect)) bannerVisible[rect] = *showRect;
}

void ScriptedAds::destroyBanner(const ServiceCall& c, int banner) {
  recordServiceCall(c);
  bannerVisible.erase(banner);
}

void ScriptedAds::createInterstitial(const ServiceCall& c, const std::string&) {
  recordServiceCall(c);
  interstitialCreated = true;
}

void ScriptedAds::showInterstitial(const ServiceCall& c) {
  recordServiceCall(c);
  if (!interstitialLoaded) return;
  // Showing uses up the loaded advert, so another show does nothing until a new "loaded" answer.
  // The opening notice goes out at once, while closing waits for answerInterstitial().
  interstitialLoaded = false;
  interstitialShowing = true;
  if (listener_.interstitialOpening) deliver("interstitial opening", listener_.interstitialOpening);
}

void ScriptedAds::destroyInterstitial(const ServiceCall& c) {
  recordServiceCall(c);
  interstitialCreated = interstitialLoaded = interstitialShowing = false;
}

void ScriptedAds::loadReward(const ServiceCall& c, const std::string&) {
  recordServiceCall(c);
  rewardRequested = true;
}

void ScriptedAds::showReward(const ServiceCall& c) {
  recordServiceCall(c);
  if (!rewardLoaded) return;
  // Used up like the interstitial, but there is no opening notice; payment and closing both come
  // from answerReward().
  rewardLoaded = false;
  rewardShowing = true;
}

std::string ScriptedAds::answerInterstitial(const std::string& what) {
  if (!interstitialCreated) return "no interstitial has been made (the services hub has not started)";
  if (what == "loaded") {
    interstitialLoaded = true;
    // Told before the listener, as in the other branches, so whatever the handler sets off comes
    // after it.
    tellServiceAnswer(ServiceRecord::InterstitialLoaded);
    if (listener_.interstitialLoaded) deliver("interstitial loaded", listener_.interstitialLoaded);
  } else if (what == "failed") {
    interstitialLoaded = false;
    tellServiceAnswer(ServiceRecord::InterstitialFailed);
    if (listener_.interstitialFailed) deliver("interstitial failed", listener_.interstitialFailed);
  } else if (what == "closed") {
    if (!interstitialShowing) return "no interstitial is on screen";
    interstitialShowing = false;
    tellServiceAnswer(ServiceRecord::InterstitialClosed);
    if (listener_.interstitialClosed) deliver("interstitial closed", listener_.interstitialClosed);
  } else {
    return "ads interstitial loaded|failed|closed";
  }
  return "";
}

std::string ScriptedAds::answerReward(const std::string& what) {
  if (what == "loaded") {
    if (!rewardRequested) return "no rewarded video has been asked for (the services hub has not started)";
    rewardLoaded = true;
    tellServiceAnswer(ServiceRecord::RewardLoaded);
    if (listener_.rewardLoaded) deliver("rewarded video loaded", listener_.rewardLoaded);
  } else if (what == "rewarded") {
    // Paying leaves the video on screen, so "rewarded" has to come before "closed", which ends the
    // showing.
    if (!rewardShowing) return "no rewarded video is on screen";
    tellServiceAnswer(ServiceRecord::Rewarded);
    if (listener_.rewarded) deliver("rewarded video paid", listener_.rewarded);
  } else if (what == "closed") {
    if (!rewardShowing) return "no rewarded video is on screen";
    rewardShowing = false;
    tellServiceAnswer(ServiceRecord::RewardClosed);
    if (listener_.rewardClosed) deliver("rewarded video closed", listener_.rewardClosed);
  } else {
    return "ads reward loaded|rewarded|closed";
  }
  return "";
}

// ------------------------------------------------------------------------------------------ store

void ScriptedStore::initialize(const ServiceCall& c, const std::vector<std::string>& productIds,
                               StoreListener l) {
  recordServiceCall(c);
  listener_ = std::move(l);
  // The listener is already stored, but the product list is not filled, so this call makes no
  // product available.
  if (!reachable) {
    if (listener_.initializeFailed)
      deliver("store start", [&] { listener_.initializeFailed("PurchasingUnavailable"); });
    return;
  }
  products = productIds;
  std::map<std::string, std::string> byId;
  // Prices go with products by position: with three ids and two prices, the third gets an empty
  // price.
  for (size_t i = 0; i < products.size(); ++i) byId[products[i]] = i < prices.size() ? prices[i] : "";
  if (listener_.initialized) deliver("store start", [&] { listener_.initialized(byId); });
}

bool ScriptedStore::productAvailable(const std::string& productId) const {
  return !productId.empty() && std::find(products.begin(), products.end(), productId) != products.end();
}

void ScriptedStore::purchase(const ServiceCall& c, const std::string& productId) {
  recordServiceCall(c);
  // Only noted here; the listener hears nothing until answerPurchase().
  pendingPurchase = productId;
}

std::string ScriptedStore::answerPurchase(bool ok) {
  if (pendingPurchase.empty()) return "no purchase is under way";
  // Copied and cleared before the listener runs, so a handler that starts another purchase does
  // not have it wiped.
  std::string id = pendingPurchase;
  pendingPurchase.clear();
  tellServiceAnswer(ok ? ServiceRecord::PurchaseMade : ServiceRecord::PurchaseFailed);
  if (ok) {
    if (listener_.processPurchase) deliver("purchase answer", [&] { listener_.processPurchase(id); });
  } else {
    if (listener_.purchaseFailed)
      deliver("purchase answer", [&] { listener_.purchaseFailed(id, "UserCancelled"); });
  }
  return "";
}
