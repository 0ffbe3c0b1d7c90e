#pragma once
// Persistent integer settings in one small JSON file in the user's data folder
// ($XDG_DATA_HOME/dropstrike/settings.json, else ~/.local/share/dropstrike/settings.json), or the
// file given with --settings. Every write is persisted at once, atomically: a temporary file is
// written, flushed and renamed over the old one, so an interrupted write leaves the previous
// values. A damaged or unreadable file is reported once with its path, moved aside to
// "<file>.damaged" (never silently overwritten) and play goes on with defaults. When the folder
// cannot be written the problem is reported once and the values live on in memory.

#include <map>
#include <string>
#include <string_view>

namespace engine {

class Log;

class Settings {
 public:
  // An empty path keeps everything in memory (tests that need no file).
  Settings(std::string path, Log& log);

  static std::string DefaultPath();

  int GetInt(std::string_view key, int defaultValue) const;
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;
  void DeleteAll();

  const std::string& Path() const { return path_; }
  // Re-reads the file (a new run of the game).
  void Reload();

 private:
  void Load();
  void Save();

  std::string path_;
  Log& log_;
  std::map<std::string, int, std::less<>> values_;
  bool reportedWriteFailure_ = false;
};

}  // namespace engine
