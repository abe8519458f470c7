#pragma once
// What the server lets through of a battle game's messages to its opponent: a game reports each lock
// of its piece ("PARK$"), and only a lock that clears two or more rows sends bombs, once, just before
// that report ("BOOM$" with 1 to 3, the rows less one). A bomb message past one per lock report, or
// with a count no lock makes, is not relayed. The kind of a message is found as the game finds it: the
// first of its six kind words that the text contains.
#include <string_view>

namespace qsrv {

class BombGate {
 public:
  // Whether the seat's message goes to the opponent; notes the locks and bombs it tells of.
  bool pass(std::string_view data);

 private:
  bool bombAllowed_ = true;  // no bomb since the last lock report
};

}  // namespace qsrv
