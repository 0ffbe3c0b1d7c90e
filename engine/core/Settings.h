#pragma once
// Persistent integer settings in one small JSON file in the user's data folder
// ($XDG_DATA_HOME/dropstrike/settings.json, else ~/.local/share/dropstrike/settings.json), or the
// file given with --settings.
//
// Reading: each key is checked on its own (an integer, within the range its SettingsKey allows);
// a bad key falls back to its default with one message naming it, the others keep their values.
// Keys the game does not declare are not kept. A file that is not JSON, not an object, or larger
// than kMaxFileBytes is reported once with its path, moved aside to "<file>.damaged" (then
// ".damaged.2", ...; an earlier copy is never replaced) and play goes on with defaults. Whenever a
// load dropped something, the file as found is copied aside the same way before it is rewritten.
// A path that is a directory, a device, a link or any other non-file is reported and left alone;
// the values then live in memory only.
//
// Writing: every change is persisted at once, atomically and under a lock on "<file>.lock", so a
// second running game cannot interleave: a new temporary file with a unique name is created
// exclusively (never through a planted link), written, synced and renamed over the old one, and
// the folder is synced. An interrupted write leaves the previous values. When the folder cannot be
// written (read-only, full, over the file-size limit) the problem is reported once and the values
// live on in memory.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

// One value the game stores: its key, the value a fresh install has, and the range a stored value
// must lie in to be used.
struct SettingsKey {
  std::string_view key;
  int defaultValue = 0;
  int minValue = 0;
  int maxValue = 0;
};

class Settings {
 public:
  // Four integers need a few dozen bytes; anything this large is not a settings file.
  static constexpr size_t kMaxFileBytes = 64 * 1024;
  // How many numbered ".damaged" copies are made before the file is left alone.
  static constexpr int kMaxDamagedCopies = 100;

  // An empty path keeps everything in memory (tests that need no file). With no declared keys,
  // any key holding an int is kept.
  Settings(std::string path, Log& log, std::vector<SettingsKey> keys = {});

  static std::string DefaultPath();

  int GetInt(std::string_view key, int defaultValue) const;
  // A declared key only takes values within its range; an undeclared one is refused when keys
  // are declared. A refused write is reported and changes nothing.
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;
  void DeleteAll();

  const std::string& Path() const { return path_; }
  // Re-reads the file (a new run of the game).
  void Reload();

 private:
  struct KeyProblem {
    std::string key;
    std::string message;
    bool warning = false;
  };

  void Load();
  void Save();
  const SettingsKey* Declared(std::string_view key) const;
  // "an integer from 1 to 2147483647", "0 or 1".
  static std::string Expected(const SettingsKey& key);
  void DropKeys(const std::string& text, std::vector<KeyProblem>& problems);
  void MoveDamagedAside(const std::string& problem);

  std::string path_;
  Log& log_;
  std::vector<SettingsKey> keys_;
  std::map<std::string, int, std::less<>> values_;
  bool reportedWriteFailure_ = false;
  // The path is not a file we may replace: nothing is written there this run.
  bool leftAlone_ = false;
  bool cleanedTemporaries_ = false;
};

}  // namespace engine
