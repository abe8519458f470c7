#pragma once
// A reader over one string that splits it into lines at "\n", "\r" or "\r\n" (one end), as the level
// texts are read.
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// The reader's faults, by kind; what() names the argument or the object.
struct ReaderArgumentNull : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};
struct ReaderArgument : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};
struct ReaderOutOfRange : std::out_of_range {
  using std::out_of_range::out_of_range;
};
struct ReaderDisposed : std::logic_error {
  ReaderDisposed() : std::logic_error("MyStringReader: Cannot read from a closed MyStringReader") {}
};

class FastStringReader {
 public:
  // Fails (ReaderArgumentNull "s") when there is no string.
  explicit FastStringReader(const std::optional<std::string>& s);

  std::optional<std::string> source;
  int nextChar = 0;
  int sourceLength = 0;
  // The two line-end characters.
  static const std::set<char>& cr_lf();

  int Peek() const;
  int Read();
  int Read(std::vector<char>* buffer, int index, int count);
  std::optional<std::string> ReadLine();
  std::string ReadToEnd();
  void Close();

 private:
  void checkOpen() const;
};
