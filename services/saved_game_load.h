#pragma once
// Applies a saved-game record read from the cloud to Vars and the preference store, key by key in
// the record's order. A record may come from a newer game or be damaged: the first key that is
// missing or not a decimal whole number stops the load there, the keys before it stay applied, and
// the result says which key it was. "goldCount" is optional (older records have none).
#include <string>

struct SavedRecordLoad {
  bool complete = false;
  std::string stoppedAt;  // the key the load stopped at; empty when complete or the text is no record
  std::string why;        // what was wrong, for the log
};

SavedRecordLoad applySavedRecord(const std::string& text);
