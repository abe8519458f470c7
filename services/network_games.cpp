/*
 * Carries scores, achievements and saved games to a games server as messages over one connection,
 * and turns the answers into the callers' callbacks. The constructor settles where that connection
 * goes: an embedded server on loopback, or a configured HOST:PORT. A sign-in has to come first; it
 * runs from a stored token or a new name to one common end that tells everyone waiting. After
 * that, requests pass one gate that refuses them while signed out. A lost connection ends the
 * signed-in state, and its return renews it unless the player signed out.
 */
#include "services/network_games.h"

#include "engine/log.h"
#include "engine/world.h"
#include "server/core/address.h"
#include "server/core/server.h"
#include "server/embedded_server.h"
#include "server/protocol/messages.h"
#include "server/protocol/wire.h"
#include "services/cover_png.h"
#include "services/net/games_answers.h"
#include "services/screens/name_dialog.h"

namespace msg = qproto::msg;
using qproto::Status;

namespace {

// The embedded server offers what the game is configured to use.
qsrv::GamesConfig gamesConfigOf(const ServiceConfig& ids) {
  qsrv::GamesConfig c;
  c.boards = {ids.leaderBoardId, ids.allLeaderBoardId, ids.allPointBoardId, ids.arcadeLeaderBoardId};
  // Entry 0 is left out. The loop keeps the index because incrementTotal takes the same one, so an
  // empty id is skipped without shifting the others.
  for (size_t i = 1; i < ids.achivementIds.size(); ++i)
    if (!ids.achivementIds[i].empty())
      c.achievements.push_back(
          {ids.achivementIds[i], static_cast<uint32_t>(ServiceConfig::incrementTotal(i))});
  // Nobody else plays on the game's own server: the bot opponent is matched at once.
  c.botWaitSeconds = 0;
  return c;
}

void logBadAnswer(const char* what, const std::string& why) {
  eng::Log(std::string("games service: the server's answer to ") + what +
           " was refused: " + qnet::loggable(why));
}

// The answer to an unlock or an increment: whether it unlocked the achievement just now.
qnet::GamesConnection::Answer achievementAnswer(std::function<void(bool)> done) {
  return [done = std::move(done)](Status s, const std::string& body) {
    if (s != Status::Ok) {
      if (done) done(false);
      return;
    }
    std::string why;
    // An empty result means an unreadable answer, while false means nothing was newly unlocked.
    // The caller gets false for both; only the first is logged.
    std::optional<bool> newly = qnet::readNewlyUnlocked(body, why);
    if (!newly) logBadAnswer("an achievement", why);
    if (done) done(newly.value_or(false));
  };
}

std::optional<qnet::ScoresAnswer> scoresOf(Status s, const std::string& body, int64_t me) {
  if (s != Status::Ok) return std::nullopt;
  std::string why;
  std::optional<qnet::ScoresAnswer> a = qnet::readScores(body, me, why);
  if (!a) logBadAnswer("a leaderboard", why);
  return a;
}

}  // namespace

// The token store reads its folder from o_, since o has been moved from by then; this relies on o_
// being declared before tokens_. Each early return below leaves conn_ null, and the other methods
// take that to mean there is no service: authenticate answers false and requests answer
// NotSignedIn.
NetworkGames::NetworkGames(NetworkGamesOptions o) : o_(std::move(o)), tokens_(o_.dataDir) {
  qnet::ConnectionOptions co = o_.connection;
  if (o_.server.empty()) {
    key_ = "local";
    try {
      std::string db = o_.dataDir.empty() ? ":memory:" : qsrv::databasePathIn(o_.dataDir);
      qsrv::setServerLogQuiet(!eng::verboseLog());
      embedded_ = std::make_unique<qsrv::EmbeddedServer>(db, gamesConfigOf(o_.ids));
      co.host = "127.0.0.1";
      // The port is asked of the running server, so it can be read only after the server is made.
      co.port = embedded_->port();
    } catch (const std::exception& e) {
      eng::Log(std::string("games service: the game's own server cannot start: ") + e.what());
      return;
    }
  } else {
    qsrv::HostPort hp;
    if (!qsrv::parseHostPort(o_.server, hp) || hp.port == 0) {
      eng::Log("games service: \"" + o_.server + "\" is not HOST:PORT; no games service");
      return;
    }
    key_ = o_.server;
    co.host = hp.host;
    co.port = hp.port;
  }
  // Stored back in o_ so that inbox() hands out the same inbox the connection uses.
  if (!o_.inbox) o_.inbox = std::make_shared<eng::Inbox>();
  conn_ = std::make_unique<qnet::GamesConnection>(co, o_.inbox);
  conn_->onState([this](bool up) { onConnection(up); });
  conn_->onNoAnswer([this] {
    if (toldNoAnswer_) return;
    toldNoAnswer_ = true;
    if (tell_) tell_(kNoAnswer);
  });
  // The world and its toast are looked up when the notice comes, not here, because either may be
  // absent at both times.
  tell_ = [](const std::string& text) {
    if (eng::hasWorld() && eng::world().app.toast) eng::world().app.toast(text);
  };
  prompt_ = [](std::function<void(std::optional<std::string>)> answer) {
    NameDialog::open(std::move(answer));
  };
}

NetworkGames::~NetworkGames() {
  // The client goes before the server it talks to. Doing it here, and not in the members' own
  // destruction, also means that alive_ and the waiting callbacks still exist while the connection
  // shuts down.
  conn_.reset();
  embedded_.reset();
}

std::string NetworkGames::address() const {
  if (!conn_) return "";
  return qsrv::formatHostPort(conn_->options().host, conn_->options().port);
}

// ------------------------------------------------------------------------------------ sign-in

void NetworkGames::onConnection(bool up) {
  if (!up) {
    if (signedIn_) eng::Log("games service: signed out until the connection is back");
    signedIn_ = false;
    // An open prompt outlives a lost connection, so the player can go on typing; createAccount
    // tests the connection again once the name is given.
    if (signingIn_ && !promptOpen_) finishSignIn(false);
    return;
  }
  toldNoAnswer_ = false;
  // The prompt's answer will carry the sign-in on. Continuing here as well would ask a second
  // time.
  if (promptOpen_) return;
  // Either a sign-in was waiting for the connection, or the player was signed in before it
  // dropped.
  if (signingIn_ || stayIn_) {
    // Set for the automatic case too, so that an authenticate() made meanwhile joins this sign-in
    // and sends no second request.
    signingIn_ = true;
    continueSignIn();
  }
}

void NetworkGames::authenticate(const ServiceCall&, std::function<void(bool)> done) {
  if (signedIn_) {
    if (done) done(true);
    return;
  }
  if (!conn_) {
    if (done) done(false);
    return;
  }
  // Queued even when empty: askName takes a non-empty queue as the sign that somebody asked for
  // this sign-in.
  waitingSignIn_.push_back(std::move(done));
  if (signingIn_) return;
  signingIn_ = true;
  // Not connected yet: the connection's next news goes on (or ends) the sign-in.
  if (conn_->connected()) continueSignIn();
}

// Tries the token stored for this server, and goes to askName when there is none. Needs a live
// connection and signingIn_ already set.
void NetworkGames::continueSignIn() {
  std::optional<std::string> token = tokens_.get(key_);
  if (!token) return askName();
  qproto::Writer w;
  w.bytes(*token);
  // The answer may come after this object is gone. The weak pointer then no longer locks, and the
  // callback returns before it touches any member.
  std::weak_ptr<bool> alive = alive_;
  conn_->request(msg::SignIn, w.take(), [this, alive](Status s, const std::string& body) {
    if (!alive.lock()) return;
    if (s == Status::Ok) return signedIn(body);
    if (s == Status::UnknownToken) {
      // The server no longer knows this account (its data was reset): a new one, with a new name.
      eng::Log("games service: the server does not know this player's account; a new one is made");
      // Only this status drops the token. After any other failure it is kept, so the next attempt
      // signs in to the same account.
      tokens_.erase(key_);
      return askName();
    }
    finishSignIn(false);
  });
}

void NetworkGames::askName() {
  if (waitingSignIn_.empty()) {
    // A sign-in of its own (after the connection came back): a player who has no account yet is
    // not asked for a name unprompted.
    finishSignIn(false);
    return;
  }
  if (nameGiven_) {
    std::string name = *nameGiven_;
    // Used for one account only; a later sign-in without a token asks the player again.
    nameGiven_.reset();
    return createAccount(name);
  }
  // Set before the prompt is called, because the answer may come from inside that call and is
  // ignored unless the prompt counts as open.
  promptOpen_ = true;
  std::weak_ptr<bool> alive = alive_;
  auto answer = [this, alive](std::optional<std::string> name) {
    // Makes the answer work once: a dialog and answerSignIn hold copies of the same function, and
    // whichever comes second finds the prompt closed.
    if (!alive.lock() || !promptOpen_) return;
    promptOpen_ = false;
    promptAnswer_ = nullptr;
    if (!name) return finishSignIn(false);
    createAccount(*name);
  };
  promptAnswer_ = answer;
  if (prompt_)
    prompt_(answer);
  else
    answer(std::nullopt);
}

void NetworkGames::createAccount(const std::string& name) {
  // The connection may have dropped while the player was typing. The sign-in then fails and the
  // name is not kept.
  if (!conn_->connected()) return finishSignIn(false);
  qproto::Writer w;
  w.str(name);
  std::weak_ptr<bool> alive = alive_;
  conn_->request(msg::CreateAccount, w.take(), [this, alive](Status s, const std::string& body) {
    if (!alive.lock()) return;
    if (s != Status::Ok) return finishSignIn(false);
    qproto::Reader r(body);
    std::string token = r.bytes(qproto::kTokenBytes);
    // The size is compared exactly, so a token of another length is refused here and never stored.
    if (r.ok() && token.size() != qproto::kTokenBytes) r.fail("a token of the wrong size");
    if (!r.ok()) {
      logBadAnswer("a new account", r.fault());
      return finishSignIn(false);
    }
    // Stored before the rest is read: the account exists by now, and if signedIn refuses the
    // remainder, the next attempt can still use the token.
    tokens_.put(key_, token);
    // What follows the token has the form of a sign-in answer. The 4 skips the length in front of
    // the token, so a 32-byte token would put the rest at offset 36.
    signedIn(body.substr(4 + token.size()));
  });
}

void NetworkGames::signedIn(const std::string& body) {
  std::string why;
  std::optional<qnet::SignInAnswer> a = qnet::readSignIn(body, why);
  if (!a) {
    logBadAnswer("a sign-in", why);
    return finishSignIn(false);
  }
  playerId_ = a->playerId;
  playerName_ = a->displayName;
  // The whole state is set before finishSignIn, since a waiting callback may send a request at
  // once and call() tests signedIn_.
  signedIn_ = true;
  stayIn_ = true;
  finishSignIn(true);
}

// The common end of every sign-in, good or bad. The flag is cleared and the queue moved out before
// any callback runs, so one that calls authenticate() again starts a new sign-in and does not
// change the list being walked.
void NetworkGames::finishSignIn(bool ok) {
  signingIn_ = false;
  auto waiting = std::move(waitingSignIn_);
  waitingSignIn_.clear();
  for (auto& done : waiting)
    if (done) done(ok);
}

// The answer is not waited for. The token stays stored, so the next authenticate() returns to the
// same account without asking for a name; clearing stayIn_ keeps a reconnection from doing so by
// itself.
void NetworkGames::signOut() {
  if (signedIn_ && conn_) conn_->request(msg::SignOut, "", [](Status, const std::string&) {});
  signedIn_ = false;
  stayIn_ = false;
  playerName_.clear();
}

std::string NetworkGames::answerSignIn(bool ok, const std::string& name) {
  if (promptOpen_) {
    // A copy, because the answer clears promptAnswer_ while it runs and would otherwise destroy
    // itself.
    auto answer = promptAnswer_;
    NameDialog::closeAll();
    if (ok && name.empty()) return "signin ok NAME: the new account needs a display name";
    answer(ok ? std::optional<std::string>(name) : std::nullopt);
    return "";
  }
  if (!ok) return signingIn_ ? "" : "no sign-in is under way";
  if (signedIn_) return "";
  if (!conn_) return "no games service";
  // A sign-in as the service's own screen would start it; NAME names a new account.
  if (!name.empty()) nameGiven_ = name;
  authenticate({}, nullptr);
  return "";
}

// ------------------------------------------------------------------------------ the requests

void NetworkGames::call(uint16_t type, std::string body, Answer a) {
  // Refused requests are answered with NotSignedIn before call() returns, so a caller's callback
  // can run inside its own request. Nothing is queued for a later sign-in.
  if (!signedIn_ || !conn_) {
    a(Status::NotSignedIn, "");
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  // This guard covers the callbacks passed to call(), which is why those that use this make no
  // test of their own.
  conn_->request(type, std::move(body), [alive, a = std::move(a)](Status s, const std::string& b) {
    if (alive.lock()) a(s, b);
  });
}

void NetworkGames::setDisplayName(const ServiceCall&, const std::string& name,
                                  std::function<void(std::string)> done) {
  // The callback gets an empty text on success and a reason otherwise. The name kept is the one in
  // the server's answer, which need not equal the one sent.
  qproto::Writer w;
  w.str(name);
  call(msg::SetDisplayName, w.take(), [this, done](Status s, const std::string& body) {
    std::string why;
    if (s == Status::Ok) {
      std::optional<qnet::SignInAnswer> a = qnet::readSignIn(body, why);
      if (a) playerName_ = a->displayName;
      if (!a) logBadAnswer("a new name", why);
    } else {
      // The server says why in its refusal; a lost connection or a time-out says nothing.
      qproto::Reader r(body);
      why = r.str(200);
      if (!r.ok() || why.empty()) why = "the games server did not take it";
    }
    if (done) done(why);
  });
}

void NetworkGames::postScore(const ServiceCall&, const std::string& boardId, int64_t value) {
  qproto::Writer w;
  w.str(boardId).i64(value);
  // Nobody hears of a failure: a score posted while signed out is dropped.
  call(msg::PostScore, w.take(), [](Status, const std::string&) {});
}

void NetworkGames::reportProgress(const ServiceCall&, const std::string& id, double percent,
                                  std::function<void(bool)> done) {
  // Short of 100 percent a one-shot achievement stays as it is.
  if (percent < 100.0) {
    if (done) done(false);
    return;
  }
  qproto::Writer w;
  w.str(id);
  call(msg::UnlockAchievement, w.take(), achievementAnswer(std::move(done)));
}

void NetworkGames::incrementAchievement(const ServiceCall&, const std::string& id, int steps,
                                        std::function<void(bool)> done) {
  // Must come before the cast below, which would turn -1 into 4294967295 steps.
  if (steps <= 0) {
    if (done) done(false);
    return;
  }
  qproto::Writer w;
  w.str(id).u32(static_cast<uint32_t>(steps));
  call(msg::IncrementAchievement, w.take(), achievementAnswer(std::move(done)));
}

namespace {

std::string scoresRequest(const std::string& boardId, qproto::ScoreSpan span, int rows) {
  qproto::Writer w;
  // Clamped before it is narrowed to 16 bits: 0 asks for 1 row and 500 for 100, while an unclamped
  // -1 would become 65535.
  w.str(boardId).u8(static_cast<uint8_t>(span)).u16(static_cast<uint16_t>(std::clamp(rows, 1, 100)));
  return w.take();
}

}  // namespace

void NetworkGames::loadPlayerCenteredScores(const ServiceCall&, const std::string& boardId, int rows,
                                            std::function<void(std::optional<int>)> done) {
  call(msg::LoadScores, scoresRequest(boardId, qproto::ScoreSpan::PlayerCentered, rows),
       [this, done](Status s, const std::string& body) {
         // Read even when there is no callback, so that a bad answer still reaches the log.
         std::optional<qnet::ScoresAnswer> a = scoresOf(s, body, playerId_);
         if (!done) return;
         // An empty list and a failed request both come out as no rank.
         if (!a || a->rows.empty())
           done(std::nullopt);
         else
           done(a->rows.front().rank);
       });
}

void NetworkGames::loadTopScores(const ServiceCall&, const std::string& boardId, int maxRows,
                                 std::function<void(std::optional<LeaderboardPage>)> done) {
  call(msg::LoadScores, scoresRequest(boardId, qproto::ScoreSpan::Top, maxRows),
       [this, done](Status s, const std::string& body) {
         std::optional<qnet::ScoresAnswer> a = scoresOf(s, body, playerId_);
         if (!done) return;
         if (!a) return done(std::nullopt);
         LeaderboardPage page;
         page.top = std::move(a->rows);
         page.player = a->own;
         // The player's own row is kept apart from the top rows and shows the name held here.
         if (page.player) page.player->displayName = playerName_;
         done(page);
       });
}

void NetworkGames::loadAchievements(const ServiceCall&, const std::vector<std::string>& ids,
                                    std::function<void(std::optional<std::vector<AchievementState>>)> done) {
  // The request names no ids; the server's whole list comes back and the wanted ones are picked
  // from it here.
  call(msg::LoadAchievements, "", [ids, done](Status s, const std::string& body) {
    if (!done) return;
    if (s != Status::Ok) return done(std::nullopt);
    std::string why;
    std::optional<std::vector<AchievementState>> all = qnet::readAchievements(body, why);
    if (!all) {
      logBadAnswer("the achievements", why);
      return done(std::nullopt);
    }
    std::vector<AchievementState> out;
    // The result follows the order of ids with one entry for each. Asked for A and B when the
    // server lists only B, the caller still gets two, A with default values.
    for (const auto& id : ids) {
      AchievementState st;
      st.id = id;
      for (const auto& a : *all)
        if (a.id == id) st = a;
      out.push_back(st);
    }
    done(out);
  });
}

// ---------------------------------------------------------------------------- the saved game

void NetworkGames::openSavedGame(const ServiceCall&, const std::string&, std::function<void(bool)> done) {
  // The server keeps the one copy: there is nothing to open or resolve, only the sign-in to test.
  if (done) done(signedIn_);
}

void NetworkGames::commitSavedGame(const ServiceCall&, const std::string& name,
                                   const std::string& description, const CoverImage& cover,
                                   const std::vector<uint8_t>& data, std::function<void(bool)> done) {
  std::string png = cover.empty() ? std::string() : encodeCoverPng(cover);
  // Only the picture is given up when it is too large; data or texts over their limits refuse the
  // whole save below, before anything is sent.
  if (png.size() > qproto::kCoverBytes) {
    eng::Log("games service: the cover picture is too large to keep; the game is saved without it");
    png.clear();
  }
  if (data.size() > qproto::kSavedDataBytes || name.size() > qproto::kSavedNameBytes ||
      description.size() > qproto::kSavedDescriptionBytes) {
    eng::Log("games service: the saved game is larger than the server keeps");
    if (done) done(false);
    return;
  }
  qproto::Writer w;
  // An absent cover is still written, as an empty field, so the data keeps its place after it.
  w.str(name).str(description).u64(0).bytes(png).bytes(std::span<const uint8_t>(data.data(), data.size()));
  call(msg::CommitSavedGame, w.take(), [done](Status s, const std::string&) {
    if (done) done(s == Status::Ok);
  });
}

void NetworkGames::listSavedGames(const ServiceCall&, int maxShown,
                                  std::function<void(std::optional<std::vector<SavedGameInfo>>)> done) {
  call(msg::ListSavedGames, "", [maxShown, done](Status s, const std::string& body) {
    if (!done) return;
    if (s != Status::Ok) return done(std::nullopt);
    std::string why;
    // The limit is applied while reading the answer; it is not sent to the server.
    std::optional<std::vector<SavedGameInfo>> games = qnet::readSavedGames(body, maxShown, why);
    if (!games) logBadAnswer("the saved games", why);
    done(std::move(games));
  });
}

void NetworkGames::readSavedGame(const ServiceCall&, const std::string& name,
                                 std::function<void(std::optional<std::vector<uint8_t>>)> done) {
  qproto::Writer w;
  w.str(name);
  call(msg::LoadSavedGame, w.take(), [done](Status s, const std::string& body) {
    if (!done) return;
    if (s != Status::Ok) return done(std::nullopt);
    std::string why;
    std::optional<std::vector<uint8_t>> data = qnet::readSavedData(body, why);
    if (!data) logBadAnswer("the saved game", why);
    done(std::move(data));
  });
}
