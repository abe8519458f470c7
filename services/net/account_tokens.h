#pragma once
// The secret tokens of the player's accounts, one per games server, in the data folder
// ("games-accounts.json", file mode 0600, replaced whole on each change). A token is the account:
// it is never logged or shown.
#include <optional>
#include <string>

namespace qnet {

class AccountTokens {
 public:
  // An empty folder keeps the tokens in memory only.
  explicit AccountTokens(std::string dataDir);
  // The token for a server ("local", or its HOST:PORT); none when there is none or the file is bad.
  std::optional<std::string> get(const std::string& server) const;
  // False (with a log line) when the file could not be written.
  bool put(const std::string& server, const std::string& token);
  void erase(const std::string& server);
  std::string path() const;

 private:
  std::string dir_;
  std::string memory_;  // the file's text when there is no folder
  std::string read() const;
  bool write(const std::string& text);
};

}  // namespace qnet
