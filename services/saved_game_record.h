#pragma once
// The cloud saved game's record: one JSON object of texts, kept as UTF-16 little-endian code units
// (two bytes a character, no byte-order mark, no terminator).
#include <cstdint>
#include <string>
#include <vector>

// The record of the present settings and progress, from Vars and the preference store.
std::string saveRecordText();
// What a record holds that a player recognises: "★ 230 · LEVEL 7" (stars, player level); empty for a
// text that is no record or lacks both. The device's own the same way.
std::string savedRecordSummary(const std::string& recordText);
std::string deviceSummary();
// UTF-8 text to UTF-16LE bytes; a malformed UTF-8 sequence becomes U+FFFD.
std::vector<uint8_t> toUtf16Le(const std::string& utf8);
// N bytes give N/2 characters, rounded up (an odd last byte is a code unit's low half); unpaired
// surrogates become U+FFFD.
std::string fromUtf16Le(const std::vector<uint8_t>& bytes);
