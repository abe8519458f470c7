/*
 * Keeps the preferences in a map in memory and passes each change to a writer as the complete file
 * text. The constructor locks the folder, reads the file and settles the mode, and the mode
 * decides what a change does: it is written, stays in memory, or is noted until the file can be
 * read. Every change raises gen_, and poll() matches the writer's results against it through
 * savedGen_ and failures_. The writer receives finished text with its generation, so values_
 * itself is not shared with it.
 */
#include "engine/pref_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/folder_lock.h"
#include "engine/json_text.h"
#include "engine/log.h"
#include "engine/pref_writer.h"
#include "engine/set_aside.h"

namespace eng {

namespace {

// A key or value as it may appear in a log line: short, quoted, with anything unprintable escaped.
std::string shown(const nlohmann::json& j) {
  // The dump is pure ASCII, so cutting it cannot split a character; 37 characters and the dots
  // make 40.
  std::string s = j.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

std::string folderOf(const std::string& path) {
  std::string d = std::filesystem::path(path).parent_path().string();
  // A bare file name has no parent path, and its folder is the current one.
  return d.empty() ? "." : d;
}

}  // namespace

PrefStore::PrefStore() : files_(FileOps::system()) {}

PrefStore::PrefStore(std::string path, PrefOptions o)
    : path_(std::move(path)), opt_(std::move(o)), files_(opt_.files ? opt_.files : FileOps::system()) {
  // Without a path the mode stays Memory: no lock is taken and submit() returns at once.
  if (path_.empty()) return;
  // The lock comes before the read, since only its holder may remove temporary files, set the file
  // aside or rewrite it.
  lock_ = std::make_unique<FolderLock>(folderOf(path_));
  mode_ = Mode::Writing;
  if (!lock_->held()) {
    mode_ = Mode::InUse;
    holder_ = lock_->holder();
    std::string state =
        lock_->busy() ? "is in use by another game" : "cannot be locked (" + lock_->why() + ")";
    Warn("preferences: the data folder " + folderOf(path_) + " " + state +
         (holder_ ? " (process " + std::to_string(holder_) + ")" : "") +
         "; this game reads it but saves nothing");
  } else {
    removeStaleTemps();
  }
  FileText f = readFile();
  // When the folder is in use, an unreadable file leaves the store empty and the mode InUse, so
  // this run does not later switch to writing.
  if (!take(f, mode_ == Mode::Writing) && mode_ == Mode::Writing) {
    mode_ = Mode::Unreadable;
    Warn("preferences: cannot read " + path_ + " (" + f.why +
         "); it is left as it is, and nothing is saved until it can be read");
  }
}

PrefStore::~PrefStore() {
  if (!writer_) return;
  Flush();
  // The writer goes here, while lock_ still holds the folder.
  writer_.reset();
}

eng::FileText PrefStore::readFile() const {
  return readFileText(*files_, path_, kMaxFileBytes);
}

// Returns false before touching values_, so a failed read loses nothing held in memory. An absent
// file counts as read and gives an empty store.
bool PrefStore::take(const FileText& f, bool mayChangeFiles) {
  if (f.state == FileText::Unreadable) return false;
  values_.clear();
  if (f.state == FileText::Absent) return true;
  std::string whole;  // why the whole file is unusable
  std::vector<std::string> bad;
  nlohmann::json j;
  if (f.state == FileText::TooLarge) {
    whole = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
  } else {
    j = parseWholeJson(f.bytes);
    // The parser's helper already discards such text; this test only picks the more exact reason
    // for the log.
    if (f.bytes.find('\0') != std::string::npos)
      whole = "holds a NUL byte";
    else if (j.is_discarded() || !j.is_object())
      whole = "not a JSON object";
  }
  if (whole.empty()) {
    for (auto& [k, v] : j.items()) {
      // Stays null for a key not listed in the options; its value then needs only to be a text or
      // an int.
      const PrefKey* known = nullptr;
      for (auto& pk : opt_.keys)
        if (pk.key == k) known = &pk;
      std::string problem;
      if (v.is_string()) {
        // The unsigned test catches numbers that wrap when read as int64_t: 18446744073709551615
        // would read as -1 and pass the range.
        if (known && !known->text) problem = "is a text, not a whole number";
      } else if (v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX &&
                 !(v.is_number_unsigned() && v.get<uint64_t>() > INT32_MAX)) {
        int n = v.get<int>();
        if (known && known->text)
          problem = "is a number, not a text";
        else if (known && (n < known->min || n > known->max))
          problem = "is outside " + std::to_string(known->min) + ".." + std::to_string(known->max);
      } else {
        problem = "is neither a whole number of the store's range nor a text";
      }
      if (!problem.empty()) {
        bad.push_back(k);
        Warn("preferences: " + shown(k) + " = " + shown(v) + " " + problem + "; using the default");
        continue;
      }
      if (v.is_string())
        values_[k] = v.get<std::string>();
      else
        values_[k] = v.get<int>();
    }
  }
  std::string why;
  if (!whole.empty()) {
    if (!mayChangeFiles) {
      Warn("preferences: " + path_ + " is damaged (" + whole + "); starting with defaults");
      return true;
    }
    std::string aside = setAsideMove(path_, why);
    if (!aside.empty())
      Warn("preferences: " + path_ + " is damaged (" + whole + "); set aside as " + aside + " (the newest " +
           std::to_string(kSetAsideKept) + " are kept), starting with defaults");
    else
      Warn("preferences: " + path_ + " is damaged (" + whole + ") and could not be set aside: " + why +
           "; starting with defaults");
    return true;
  }
  if (bad.empty()) return true;
  std::string counts =
      "kept " + std::to_string(values_.size()) + " values, dropped " + std::to_string(bad.size());
  if (!mayChangeFiles) {
    Warn("preferences: " + counts);
    return true;
  }
  // The copy is made from the bytes already read, and before submit(), whose write replaces the
  // file.
  std::string aside = setAsideCopy(path_, f.bytes, why);
  Warn("preferences: " + counts + "; " +
       (aside.empty() ? "the file as it was could not be set aside: " + why
                      : "the file as it was is set aside as " + aside));
  // The file is rewritten without them, so the next start reads it clean.
  ++gen_;
  submit();
  return true;
}

void PrefStore::removeStaleTemps() const {
  // Left by a game killed while writing; only the folder's holder may remove them.
  std::filesystem::path p(path_);
  std::string stem = p.filename().string() + ".tmp";
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(folderOf(path_), ec)) {
    std::string name = e.path().filename().string();
    // For prefs.json this matches prefs.json.tmp and prefs.json.tmp-12, but not prefs.json.tmpl.
    if (name.compare(0, stem.size(), stem) == 0 && (name.size() == stem.size() || name[stem.size()] == '-'))
      ::unlink(e.path().c_str());  // a link goes, never what it points at
  }
}

int PrefStore::GetInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return def;
}

std::string PrefStore::GetString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return def;
}

void PrefStore::SetInt(const std::string& key, int v) {
  auto it = values_.find(key);
  // An equal value causes no write. The type counts too: the number 1 and the text "1" differ.
  if (it != values_.end() && it->second == Value(v)) return;
  values_[key] = v;
  noteUnsaved(key, Value(v));
  changed();
}

void PrefStore::SetString(const std::string& key, const std::string& v) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == Value(v)) return;
  values_[key] = v;
  noteUnsaved(key, Value(v));
  changed();
}

void PrefStore::DeleteKey(const std::string& key) {
  if (!values_.erase(key)) return;
  noteUnsaved(key, std::nullopt);
  changed();
}

void PrefStore::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  if (mode_ == Mode::Unreadable) {
    // Clearing overrides the changes noted so far, and the flag makes the later merge drop the
    // file's values as well. Keys set after this are noted anew and survive.
    unsaved_.clear();
    unsavedClear_ = true;
  }
  changed();
}

void PrefStore::noteUnsaved(const std::string& key, std::optional<Value> v) {
  if (mode_ == Mode::Unreadable) unsaved_[key] = std::move(v);
}

nlohmann::json PrefStore::toJson() const {
  nlohmann::json j = nlohmann::json::object();
  for (auto& kv : values_) std::visit([&](auto& x) { j[kv.first] = x; }, kv.second);
  return j;
}

void PrefStore::changed() {
  ++gen_;
  if (mode_ == Mode::Writing)
    submit();
  else if (mode_ == Mode::Unreadable)
    tryReadAgain();
}

void PrefStore::submit() {
  if (mode_ != Mode::Writing) return;
  // Created at the first write, so a run that changes nothing has no writer.
  if (!writer_) writer_ = std::make_unique<PrefWriter>(path_, files_, opt_.durable, opt_.writerThread);
  // Text that is not UTF-8 is written with replacement characters rather than not at all.
  writer_->submit(toJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), gen_);
}

void PrefStore::tryReadAgain() {
  FileText f = readFile();
  if (f.state == FileText::Unreadable) return;
  // The file as it is now, with this run's changes on top.
  take(f, true);
  // The clear must come before the noted keys, or it would erase those set after it.
  if (unsavedClear_) values_.clear();
  for (auto& [k, v] : unsaved_)
    if (v)
      values_[k] = *v;
    else
      values_.erase(k);
  unsaved_.clear();
  unsavedClear_ = false;
  // submit() writes only in this mode, so the switch comes first.
  mode_ = Mode::Writing;
  Warn("preferences: " + path_ + " can be read again; saving from now on, with this run's changes");
  ++gen_;
  submit();
}

void PrefStore::poll() {
  if (!writer_ || !writer_->hasResults()) return;
  for (auto& r : writer_->take()) {
    if (r.ok) {
      if (r.gen > savedGen_) savedGen_ = r.gen;
      if (failures_ > 0)
        Warn("preferences: " + path_ + " written again after " + std::to_string(failures_) + " failed " +
             (failures_ == 1 ? "write" : "writes"));
      failures_ = 0;
    } else {
      // Only the first failure in a row is logged. After three failures the next good write
      // reports the count once and resets it.
      if (failures_ == 0)
        Warn("preferences: could not write " + path_ + ": " + strerror(r.error) +
             "; the changes are kept and written at the next change, at pause or at quit");
      ++failures_;
    }
  }
}

void PrefStore::Save() {
  if (mode_ == Mode::Unreadable) {
    tryReadAgain();
    return;
  }
  // Collects results first, so the test below sees the latest failure. Nothing is resubmitted when
  // the newest generation is already saved.
  poll();
  if (failures_ > 0 && savedGen_ < gen_) submit();
}

void PrefStore::Flush() {
  if (!writer_) {
    // Save() can create the writer here, when an unreadable file has become readable.
    Save();
    if (!writer_) return;
  }
  // The first wait lets Save() see how pending writes ended and resubmit after a failure; the
  // second waits for that retry, and poll() takes in its result. A retry that fails is not
  // repeated here.
  writer_->wait();
  Save();
  writer_->wait();
  poll();
}

bool PrefStore::lastWriteOk() {
  // Counts only results reported so far; a write still under way does not change the answer.
  poll();
  return failures_ == 0;
}

}  // namespace eng
