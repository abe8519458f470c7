/*
 * Reads a string forward through one shared position, nextChar, so calls for characters, blocks
 * and lines can be mixed. Each reading call first runs checkOpen, which throws once Close has
 * dropped the text.
 */
#include "modes/level/fast_string_reader.h"

#include <algorithm>

FastStringReader::FastStringReader(const std::optional<std::string>& s) {
  if (!s) throw ReaderArgumentNull("s");
  source = *s;
  sourceLength = static_cast<int>(s->size());
}

const std::set<char>& FastStringReader::cr_lf() {
  static const std::set<char> ends{'\n', '\r'};
  return ends;
}

void FastStringReader::checkOpen() const {
  if (!source) throw ReaderDisposed();
}

int FastStringReader::Peek() const {
  checkOpen();
  if (nextChar >= sourceLength) return -1;
  // The cast keeps bytes from 128 up positive: 0xFF reads as 255, not as the -1 that marks the
  // end.
  return static_cast<unsigned char>((*source)[static_cast<size_t>(nextChar)]);
}

int FastStringReader::Read() {
  checkOpen();
  if (nextChar >= sourceLength) return -1;
  return static_cast<unsigned char>((*source)[static_cast<size_t>(nextChar++)]);
}

int FastStringReader::Read(std::vector<char>* buffer, int index, int count) {
  checkOpen();
  if (!buffer) throw ReaderArgumentNull("buffer");
  // Subtracting in long long avoids the overflow that index + count could have in int.
  if (static_cast<long long>(buffer->size()) - index < count)
    throw ReaderArgument("buffer: fewer places after index than count");
  if (index < 0) throw ReaderOutOfRange("index");
  if (count < 0) throw ReaderOutOfRange("count");
  int n = std::min(count, sourceLength - nextChar);
  std::copy_n(source->begin() + nextChar, n, buffer->begin() + index);
  nextChar += n;
  return n;
}

std::optional<std::string> FastStringReader::ReadLine() {
  checkOpen();
  if (nextChar >= sourceLength) return std::nullopt;
  const std::string& s = *source;
  size_t start = static_cast<size_t>(nextChar);
  size_t end = s.find_first_of("\n\r", start);
  // A last line without a line end is still returned, while "a\n" gives "a" and then nullopt, with
  // no empty line between.
  if (end == std::string::npos) {
    nextChar = sourceLength;
    return s.substr(start);
  }
  std::string line = s.substr(start, end - start);
  nextChar = static_cast<int>(end) + 1;
  // "\r\n" is one end; "\n\r" is two.
  if (s[end] == '\r' && nextChar < sourceLength && s[static_cast<size_t>(nextChar)] == '\n') ++nextChar;
  return line;
}

std::string FastStringReader::ReadToEnd() {
  checkOpen();
  std::string rest = source->substr(static_cast<size_t>(std::min(nextChar, sourceLength)));
  nextChar = sourceLength;
  return rest;
}

void FastStringReader::Close() {
  source.reset();
}
