/*
 * Loads integer settings from a JSON file into values_, answers reads from that map and rewrites
 * the whole file when a value changes. Load checks the path, the text and then each key; a file
 * unusable as a whole goes to MoveDamagedAside, while single bad keys go to DropKeys, which copies
 * the file and then calls Save. Save writes a temporary file under a lock and renames it into
 * place. leftAlone_ is the shared brake: once it is set, Save does nothing until Reload clears it,
 * and the values live in memory only.
 */
#include "engine/core/Settings.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// How long a write waits for another running game to finish its own.
constexpr auto kLockWait = std::chrono::seconds(2);

std::string Errno(int e) { return std::strerror(e); }

// Closes a descriptor when it goes out of scope.
struct Fd {
  // Negative means no descriptor is held. TakeLock assigns this field directly, which hands the
  // new descriptor to the caller's Fd.
  int fd = -1;
  explicit Fd(int f = -1) : fd(f) {}
  // A copy would close the same number twice, possibly after it had been reused for another file.
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  explicit operator bool() const { return fd >= 0; }
};

// A path cut in two, so that the folder is opened once and later steps name entries relative to
// that descriptor. For "/a/b/s.json" the parts are "/a/b" and "s.json".
struct Place {
  std::string folder;  // "." for a bare file name
  std::string name;
};

Place Split(const std::string& path) {
  fs::path p(path);
  std::string folder = p.parent_path().string();
  return {folder.empty() ? "." : folder, p.filename().string()};
}

// What a non-file is, for the report.
const char* Kind(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

// A key as the report shows it: JSON-escaped (no control bytes reach the terminal) and cut short.
std::string QuoteKey(std::string_view key) {
  constexpr size_t kShown = 60;
  // The cut counts bytes and can split a UTF-8 character; the replace handler below then puts in a
  // substitute where the default handler would throw.
  nlohmann::json j = std::string(key.substr(0, kShown));
  std::string s = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // Inserted before the closing quote, so a 61-byte plain key shows its first 60 bytes, then the
  // dots, inside the quotes.
  if (key.size() > kShown) s.insert(s.size() - 1, "...");
  return s;
}

// Only numbers are shown by value; anything else is named by its JSON type, so a long string or
// nested object cannot flood the log.
std::string Shown(const nlohmann::json& value) {
  if (value.is_number()) return value.dump();
  return std::string(value.type_name());
}

// Returns an empty string on success, else the error text, as the helpers below do. write may
// accept only part of the text, so the loop moves on by what was taken and repeats.
std::string WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Errno(errno);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return {};
}

// Creates `name` in the folder, never through an existing entry (file or link), with `text` synced
// to disk. Sets `existed` when the name was taken.
std::string CreateNew(int folder, const std::string& name, const std::string& text, bool* existed = nullptr) {
  Fd fd(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!fd) {
    if (existed) *existed = errno == EEXIST;
    return Errno(errno);
  }
  std::string problem = WriteAll(fd.fd, text);
  if (problem.empty() && ::fsync(fd.fd) != 0) problem = Errno(errno);
  // A half-written file is removed, so what remains under the name is complete. The damaged copies
  // and the temporary files both depend on this.
  if (!problem.empty()) ::unlinkat(folder, name.c_str(), 0);
  return problem;
}

// The first copy has no number: n = 1 gives "s.json.damaged", n = 2 gives "s.json.damaged.2".
std::string DamagedName(const std::string& name, int n) {
  return name + ".damaged" + (n == 1 ? "" : "." + std::to_string(n));
}

// Renames `from` to `to` unless `to` exists.
int RenameNoReplace(int folder, const char* from, const char* to) {
  if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) return 0;
  // Only these two errors lead to the fallback. Others, EEXIST among them, go back to the caller,
  // which tries the next number on EEXIST and gives up on the rest.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: a hard link fails on an existing name just the same.
  if (::linkat(folder, from, folder, to, 0) != 0) return errno;
  ::unlinkat(folder, from, 0);
  return 0;
}

// Takes the lock that keeps two running games from writing at once; waits a little for the other.
std::string TakeLock(int folder, const std::string& name, Fd& lock) {
  const std::string lockName = name + ".lock";
  // The lock belongs to the open descriptor, so it ends when the caller's Fd closes or the process
  // dies. The file itself stays on disk and its mere presence blocks nobody.
  lock.fd = ::openat(folder, lockName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (!lock) return "its lock file " + lockName + " cannot be opened: " + Errno(errno);
  struct stat st {};
  if (::fstat(lock.fd, &st) != 0 || !S_ISREG(st.st_mode)) return "its lock file " + lockName + " is not a regular file";
  const auto until = std::chrono::steady_clock::now() + kLockWait;
  // Polls without blocking, since a blocking flock has no time limit. With a 5 ms pause and a 2 s
  // limit, that is at most about 400 tries.
  while (::flock(lock.fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return "its lock file " + lockName + " cannot be locked: " + Errno(errno);
    if (std::chrono::steady_clock::now() >= until) return "another running game holds its lock " + lockName;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return {};
}

// Temporary files left by a game killed mid-write. Only called under the lock, when no write of
// another game is under way; a planted link is removed, never followed.
void RemoveStaleTemporaries(int folder, const std::string& name) {
  // closedir closes the descriptor it was given, so it gets a duplicate and the caller's folder
  // stays open.
  int copy = ::dup(folder);
  if (copy < 0) return;
  DIR* d = ::fdopendir(copy);
  if (!d) {
    ::close(copy);
    return;
  }
  const std::string prefix = name + ".tmp";
  // Names are collected first and removed after the listing ends, so the folder does not change
  // while it is being read.
  std::vector<std::string> stale;
  while (dirent* e = ::readdir(d)) {
    std::string_view leaf = e->d_name;
    // Matches "s.json.tmp" and "s.json.tmp.12.1.0000abcd", but not "s.json.tmp." with nothing
    // after the dot, nor the lock file or the damaged copies.
    if (leaf == prefix || (leaf.starts_with(prefix + ".") && leaf.size() > prefix.size() + 1)) stale.emplace_back(leaf);
  }
  ::closedir(d);
  for (const std::string& leaf : stale) {
    struct stat st {};
    if (::fstatat(folder, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
      ::unlinkat(folder, leaf.c_str(), 0);
    }
  }
}

std::string TemporaryName(const std::string& name) {
  static unsigned counter = 0;
  std::random_device random;
  char suffix[64];
  // The process id separates running games, the counter separates writes within one process, and
  // the random part avoids names left over from an earlier process with the same id.
  std::snprintf(suffix, sizeof suffix, ".tmp.%d.%u.%08x", static_cast<int>(::getpid()), ++counter, random());
  return name + suffix;
}

// A write over the file-size limit would kill the game with SIGXFSZ; ignored, the write fails
// with EFBIG instead and the values stay in memory. A handler someone else installed is kept.
void IgnoreFileSizeSignal() {
  struct sigaction current {};
  if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

Settings::Settings(std::string path, Log& log, std::vector<SettingsKey> keys)
    : path_(std::move(path)), log_(log), keys_(std::move(keys)) {
  if (!path_.empty()) IgnoreFileSizeSignal();
  Load();
}

std::string Settings::DefaultPath() {
  // A variable that is set but empty counts as unset. With neither one usable, the file name is
  // relative to the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return (fs::path(xdg) / "dropstrike" / "settings.json").string();
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return (fs::path(home) / ".local" / "share" / "dropstrike" / "settings.json").string();
  }
  return "dropstrike-settings.json";
}

void Settings::Reload() {
  values_.clear();
  // Cleared so that Load judges the path afresh; a path that has since become a regular file can
  // be written again. With an empty path, a reload simply leaves no values.
  leftAlone_ = false;
  Load();
}

const SettingsKey* Settings::Declared(std::string_view key) const {
  for (const SettingsKey& k : keys_) {
    if (k.key == key) return &k;
  }
  return nullptr;
}

std::string Settings::Expected(const SettingsKey& key) {
  if (key.maxValue == key.minValue + 1) return std::to_string(key.minValue) + " or " + std::to_string(key.maxValue);
  return "an integer from " + std::to_string(key.minValue) + " to " + std::to_string(key.maxValue);
}

void Settings::Load() {
  if (path_.empty()) return;
  // lstat reports on a link itself, where stat would report on its target, so a link is refused
  // here.
  struct stat st {};
  if (::lstat(path_.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return;  // a fresh install; a write reports a blocked folder
    log_.Error("settings file " + path_ + " cannot be reached (" + Errno(errno) + "); using defaults");
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    leftAlone_ = true;
    log_.Error("settings file " + path_ + " is " + Kind(st.st_mode) +
               ", not a file; it was left alone and progress is kept in memory only");
    return;
  }
  std::string text, problem;
  {
    // Non-blocking, so a pipe swapped in after the check cannot stall the start.
    Fd fd(::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
      // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a link, which here
      // means one that appeared after the lstat above.
      if (errno == ELOOP) {
        leftAlone_ = true;
        log_.Error("settings file " + path_ +
                   " is a symbolic link, not a file; it was left alone and progress is kept "
                   "in memory only");
        return;
      }
      // Checked again on the open descriptor, because the path may have changed since lstat. The
      // bytes read below come from the very file examined here.
      problem = "cannot be read: " + Errno(errno);
    } else if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      leftAlone_ = true;
      log_.Error("settings file " + path_ + " is " + Kind(st.st_mode) +
                 ", not a file; it was left alone and progress is kept in memory only");
      return;
    } else {
      char buf[4096];
      // The test is <= so that a file of exactly 65536 bytes is accepted: one more read finds
      // either its end or an excess. The text never grows past 65536 + 4096 bytes.
      while (text.size() <= kMaxFileBytes) {
        ssize_t n = ::read(fd.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          problem = "cannot be read: " + Errno(errno);
          break;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
      }
      if (problem.empty() && text.size() > kMaxFileBytes) {
        problem = "is larger than " + std::to_string(kMaxFileBytes) + " bytes";
      }
    }
  }
  nlohmann::json j;
  if (problem.empty()) {
    // With exceptions off, bad input yields a discarded value, which must be tested before the
    // value is used.
    j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
      problem = "is not valid JSON";
    } else if (!j.is_object()) {
      problem = "must hold a JSON object of integers";
    }
  }
  // Up to here a problem condemns the whole file and no value is taken from it. Past this point,
  // faults are judged key by key.
  if (!problem.empty()) {
    MoveDamagedAside(problem);
    return;
  }
  std::vector<KeyProblem> problems;
  // Stands in for a declaration when no keys were declared: any name passes, and the value only
  // has to fit an int.
  const SettingsKey anyInt{"", 0, INT_MIN, INT_MAX};
  for (auto& [key, value] : j.items()) {
    const SettingsKey* declared = keys_.empty() ? &anyInt : Declared(key);
    if (!declared) {
      problems.push_back({key, "unknown key " + QuoteKey(key) + " is not kept", true});
      continue;
    }
    const std::string fallback =
        keys_.empty() ? "; it is left unset" : "; using its default " + std::to_string(declared->defaultValue);
    // Compared as the 64-bit (or unsigned) number it is: past the int range means refused, never wrapped.
    bool inRange = false;
    // Asked first because is_number_integer() is also true for unsigned values, and a huge one
    // would wrap in a long long. For example, 4294967297 cut to 32 bits would be 1; here it
    // exceeds maxValue and is refused. Fractions match neither branch, so 3.0 is refused too.
    if (value.is_number_unsigned()) {
      const uint64_t u = value.get<uint64_t>();
      inRange = declared->maxValue >= 0 && u <= static_cast<uint64_t>(declared->maxValue) &&
                static_cast<long long>(u) >= declared->minValue;
    } else if (value.is_number_integer()) {
      const long long v = value.get<long long>();
      inRange = v >= declared->minValue && v <= declared->maxValue;
    }
    if (!inRange) {
      problems.push_back(
          {key, QuoteKey(key) + " must be " + Expected(*declared) + " (got " + Shown(value) + ")" + fallback});
      continue;
    }
    values_[key] = value.get<int>();
  }
  // Runs after the loop, when values_ holds every accepted key, because DropKeys rewrites the file
  // from that map.
  if (!problems.empty()) DropKeys(text, problems);
}

void Settings::DropKeys(const std::string& text, std::vector<KeyProblem>& problems) {
  // The file as found is copied aside before it is rewritten without the dropped keys.
  const Place place = Split(path_);
  std::string kept, copyProblem;
  Fd folder(::open(place.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) {
    copyProblem = Errno(errno);
  } else {
    // Tries the numbers in turn until a copy succeeds. A taken name moves on to the next number;
    // any other failure, such as a full disk, would hit the next name as well and ends the search.
    for (int n = 1; n <= kMaxDamagedCopies && kept.empty(); ++n) {
      bool existed = false;
      std::string name = DamagedName(place.name, n);
      copyProblem = CreateNew(folder.fd, name, text, &existed);
      if (copyProblem.empty()) {
        // Appends only the ending to path_, so the message shows the copy under the same path the
        // user knows.
        kept = path_ + name.substr(place.name.size());
      } else if (!existed) {
        break;
      }
    }
    if (kept.empty() && copyProblem.empty()) copyProblem = "too many damaged copies";
  }
  // The messages wait until the copy has been tried, so each can say where the original text is or
  // why the file was not rewritten.
  const std::string suffix = kept.empty() ? " (no copy of the file could be kept: " + copyProblem +
                                                "; it is left as it is and progress is kept in memory only)"
                                          : " (the file as found is kept as " + kept + ")";
  for (const KeyProblem& p : problems) {
    const std::string line = "settings file " + path_ + ": " + p.message + suffix;
    if (p.warning) {
      log_.Warning(line);
    } else {
      log_.Error(line);
    }
  }
  if (kept.empty()) {
    // Without a copy, a rewrite would lose the dropped keys for good, so saving is turned off. The
    // accepted values stay usable in memory.
    leftAlone_ = true;
    return;
  }
  Save();
}

void Settings::MoveDamagedAside(const std::string& problem) {
  const Place place = Split(path_);
  std::string aside, moveProblem;
  Fd folder(::open(place.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) {
    moveProblem = Errno(errno);
  } else {
    // Only a regular file is ever moved.
    struct stat st {};
    // Looked up anew, since the entry may have been replaced after Load read it.
    if (::fstatat(folder.fd, place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
      moveProblem = "it is no longer a regular file";
    } else {
      for (int n = 1; n <= kMaxDamagedCopies; ++n) {
        const std::string name = DamagedName(place.name, n);
        const int e = RenameNoReplace(folder.fd, place.name.c_str(), name.c_str());
        if (e == 0) {
          aside = path_ + name.substr(place.name.size());
          break;
        }
        if (e != EEXIST) {
          moveProblem = Errno(e);
          break;
        }
      }
      if (aside.empty() && moveProblem.empty()) moveProblem = "too many damaged copies";
      // Syncs the folder so that the rename itself outlasts a power cut. leftAlone_ stays false on
      // this path, so the next Save creates a fresh file.
      if (!aside.empty()) ::fsync(folder.fd);
    }
  }
  if (aside.empty()) {
    // Never replaced: what cannot be kept aside stays where it is, untouched.
    leftAlone_ = true;
    log_.Error("settings file " + path_ + " " + problem + "; using defaults (could not move it aside: " + moveProblem +
               "; it is left as it is and progress is kept in memory only)");
    return;
  }
  log_.Error("settings file " + path_ + " " + problem + "; using defaults; the damaged file was kept as " + aside);
}

// The fallback is the caller's argument, not the declared defaultValue, even when Load has refused
// the stored value.
int Settings::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

bool Settings::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Settings::SetInt(std::string_view key, int value) {
  if (!keys_.empty()) {
    const SettingsKey* declared = Declared(key);
    if (!declared) {
      log_.Error("settings: " + QuoteKey(key) + " is not one of the stored values; it was not saved");
      return;
    }
    if (value < declared->minValue || value > declared->maxValue) {
      log_.Error("settings: " + QuoteKey(key) + " must be " + Expected(*declared) + " (got " + std::to_string(value) +
                 "); it was not changed");
      return;
    }
  }
  auto it = values_.find(key);
  // An unchanged value costs no disk write. If an earlier write failed, setting the same value
  // again does not retry it; the next real change does, as Save writes the whole map.
  if (it != values_.end() && it->second == value) return;
  values_[std::string(key)] = value;
  Save();
}

void Settings::DeleteAll() {
  // Keys become unset, not set to their defaults, and the file is rewritten as an empty object.
  values_.clear();
  Save();
}

void Settings::Save() {
  if (path_.empty() || leftAlone_) return;
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : values_) j[k] = v;
  const std::string text = j.dump(2) + "\n";
  const Place place = Split(path_);
  std::string problem;
  std::error_code ec;
  // The error code is not examined: if the folder could not be made, opening it next fails and
  // supplies the message.
  if (place.folder != ".") fs::create_directories(place.folder, ec);
  Fd folder(::open(place.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Declared outside the block below so that the lock is held through the rename and released on
  // return.
  Fd lock;
  if (!folder) {
    problem = Errno(errno);
  } else {
    problem = TakeLock(folder.fd, place.name, lock);
  }
  if (problem.empty()) {
    struct stat st {};
    // A missing file is fine and is created by the rename. A non-file that appeared since Load
    // turns saving off from now on.
    if (::fstatat(folder.fd, place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
      leftAlone_ = true;
      log_.Error("settings file " + path_ + " is " + Kind(st.st_mode) +
                 ", not a file; it was left alone and progress is kept in memory only");
      return;
    }
    // Once per Settings object is enough. It must come after the lock is taken and before this
    // write creates its own temporary file, which would match the pattern.
    if (!cleanedTemporaries_) {
      RemoveStaleTemporaries(folder.fd, place.name);
      cleanedTemporaries_ = true;
    }
    std::string tmp;
    for (int attempt = 0; attempt < 8; ++attempt) {
      tmp = TemporaryName(place.name);
      bool existed = false;
      problem = CreateNew(folder.fd, tmp, text, &existed);
      // Only a name collision is worth another attempt; any other error would repeat.
      if (problem.empty() || !existed) break;
    }
    if (problem.empty()) {
      // The rename replaces the old file in one step, so a reader sees the old text or the new,
      // never a mixture. EINVAL from the folder sync below is not counted as a failure.
      if (::renameat(folder.fd, tmp.c_str(), folder.fd, place.name.c_str()) != 0) {
        problem = Errno(errno);
        ::unlinkat(folder.fd, tmp.c_str(), 0);
      } else if (::fsync(folder.fd) != 0 && errno != EINVAL) {
        // The new file is in place; only its survival of a power cut is in doubt.
        problem = "the folder could not be synced: " + Errno(errno);
      }
    }
  }
  if (!problem.empty()) {
    // Every change saves, so a full disk would repeat this message each time. One successful write
    // clears the flag, and a later failure is reported again.
    if (!reportedWriteFailure_) {
      log_.Error("settings file " + path_ + " cannot be written (" + problem + "); progress is kept in memory only");
      reportedWriteFailure_ = true;
    }
  } else {
    reportedWriteFailure_ = false;
  }
}

}  // namespace engine
