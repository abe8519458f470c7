#pragma once
// The games service over the network: quarrow-server, reached through a connection on a worker
// thread, with every answer on the main thread. With no server named it runs the same server inside
// this process on loopback, its database in the data folder, so everything works offline.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/inbox.h"
#include "services/games_service.h"
#include "services/net/account_tokens.h"
#include "services/net/games_connection.h"
#include "services/service_config.h"

namespace qsrv {
class EmbeddedServer;
}

struct NetworkGamesOptions {
  std::string dataDir;  // the account tokens and, for the embedded server, its database
  std::string server;   // HOST:PORT; empty: the embedded server
  ServiceConfig ids;
  std::shared_ptr<eng::Inbox> inbox;
  qnet::ConnectionOptions connection;  // host and port are filled in from `server`
};

class NetworkGames : public GamesService {
 public:
  explicit NetworkGames(NetworkGamesOptions o);
  ~NetworkGames() override;

  void configure(const ServiceCall&) override {}
  bool isAuthenticated() const override { return signedIn_; }
  void authenticate(const ServiceCall& c, std::function<void(bool ok)> done) override;
  void showPopupsAtTop(const ServiceCall&) override {}
  void signOut() override;
  std::string playerDisplayName() const override { return playerName_; }
  void setDisplayName(const ServiceCall& c, const std::string& name,
                      std::function<void(std::string)> done) override;

  void postScore(const ServiceCall& c, const std::string& boardId, int64_t value) override;
  void reportProgress(const ServiceCall& c, const std::string& id, double percent,
                      std::function<void(bool)> done) override;
  void incrementAchievement(const ServiceCall& c, const std::string& id, int steps,
                            std::function<void(bool)> done) override;
  void loadPlayerCenteredScores(const ServiceCall& c, const std::string& boardId, int rows,
                                std::function<void(std::optional<int>)> done) override;
  void loadTopScores(const ServiceCall& c, const std::string& boardId, int maxRows,
                     std::function<void(std::optional<LeaderboardPage>)> done) override;
  void loadAchievements(const ServiceCall& c, const std::vector<std::string>& ids,
                        std::function<void(std::optional<std::vector<AchievementState>>)> done) override;
  void openSavedGame(const ServiceCall& c, const std::string& name, std::function<void(bool)> done) override;
  void commitSavedGame(const ServiceCall& c, const std::string& name, const std::string& description,
                       const CoverImage& cover, const std::vector<uint8_t>& data,
                       std::function<void(bool)> done) override;
  void listSavedGames(const ServiceCall& c, int maxShown,
                      std::function<void(std::optional<std::vector<SavedGameInfo>>)> done) override;
  void readSavedGame(const ServiceCall& c, const std::string& name,
                     std::function<void(std::optional<std::vector<uint8_t>>)> done) override;

  // How the first sign-in asks the player for a display name; answered with the name, or none when
  // the player cancelled. The default opens the name dialog in the current scene.
  using NamePrompt = std::function<void(std::function<void(std::optional<std::string> name)> answer)>;
  void setNamePrompt(NamePrompt p) { prompt_ = std::move(p); }
  // How the player is told that the server stopped answering (default: a toast).
  void setNoAnswerNotice(std::function<void(const std::string&)> f) { tell_ = std::move(f); }
  static constexpr const char* kNoAnswer = "THE GAMES SERVER IS NOT ANSWERING. TRYING AGAIN.";
  // The harness's `signin ok NAME|fail`: answers the name asked for, or starts a sign-in with NAME as
  // the new account's name; empty text, or why not.
  std::string answerSignIn(bool ok, const std::string& name);

  bool connected() const { return conn_ && conn_->connected(); }
  std::string serverHost() const override { return conn_ ? conn_->options().host : ""; }
  // The server is the game's own, inside this process.
  bool embedded() const { return embedded_ != nullptr; }
  int64_t playerId() const { return playerId_; }
  // Where the connection goes ("127.0.0.1:PORT" for the embedded server).
  std::string address() const;
  qnet::GamesConnection* connection() { return conn_.get(); }
  // The signed-in player's token here, for a second connection to another node of the same service.
  std::optional<std::string> token() const { return tokens_.get(key_); }
  std::shared_ptr<eng::Inbox> inbox() const { return o_.inbox; }

 private:
  using Answer = qnet::GamesConnection::Answer;
  // Sends a request if signed in; otherwise answers ServerError at once.
  void call(uint16_t type, std::string body, Answer a);
  void onConnection(bool up);
  void continueSignIn();
  void askName();
  void createAccount(const std::string& name);
  void signedIn(const std::string& body);
  void finishSignIn(bool ok);

  NetworkGamesOptions o_;
  std::string key_;  // the token store's name of this server
  std::unique_ptr<qsrv::EmbeddedServer> embedded_;
  std::unique_ptr<qnet::GamesConnection> conn_;
  qnet::AccountTokens tokens_;
  NamePrompt prompt_;
  std::function<void(const std::string&)> tell_;
  // Told once until a connection works again, not at every attempt that goes unanswered.
  bool toldNoAnswer_ = false;
  std::vector<std::function<void(bool)>> waitingSignIn_;
  bool signingIn_ = false;
  bool promptOpen_ = false;
  std::function<void(std::optional<std::string>)> promptAnswer_;
  // The harness's name for a new account, used in place of the dialog.
  std::optional<std::string> nameGiven_;
  // Signed in while the connection lasts; signed in again by itself when it comes back, unless the
  // player signed out.
  bool signedIn_ = false;
  bool stayIn_ = false;
  int64_t playerId_ = 0;
  std::string playerName_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
