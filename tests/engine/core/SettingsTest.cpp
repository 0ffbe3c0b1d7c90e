// Persistent integer settings: survive a restart, damaged files are reported and kept aside, bad
// keys fall back one by one, writes are atomic, exclusive and locked, and never follow a planted
// link or replace something that is not a file.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "tests/support/LogCapture.h"

using engine::Log;
using engine::Settings;
using engine::SettingsKey;
using testing_support::LogCapture;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("ds-settings-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "sub" / "settings.json").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  // What the folder holds besides the settings file and its lock.
  std::vector<std::string> Others() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(fs::path(path).parent_path())) {
      std::string leaf = e.path().filename().string();
      if (leaf != "settings.json" && leaf != "settings.json.lock") out.push_back(leaf);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path dir;
  std::string path;
  Log log;
  LogCapture logs{log};
};

TEST_F(SettingsTest, ValuesSurviveARestartAndDefaultsApplyToMissingKeys) {
  {
    Settings s(path, log);
    EXPECT_EQ(s.GetInt("CurrentLevel", 1), 1);
    s.SetInt("TotalCoin", 250);
    s.SetInt("Tutorial", 1);
  }
  Settings again(path, log);
  EXPECT_EQ(again.GetInt("TotalCoin", 0), 250);
  EXPECT_EQ(again.GetInt("Tutorial", 0), 1);
  EXPECT_EQ(again.GetInt("CurrentChapter", 0), 0);
  EXPECT_FALSE(again.HasKey("CurrentChapter"));
  EXPECT_TRUE(Others().empty());
}

TEST_F(SettingsTest, DamagedFilesYieldDefaultsOneReportAndAreKeptAside) {
  struct Case {
    std::string text;
    const char* problem;
  };
  const Case cases[] = {
      {"{\"TotalCoin\": 12", "is not valid JSON"},
      {"[1, 2]", "must hold a JSON object of integers"},
      {"", "is not valid JSON"},
      {"{\"TotalCoin\": 1, \"pad\": \"" + std::string(Settings::kMaxFileBytes, 'x') + "\"}",
       "is larger than 65536 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    fs::remove(path + ".damaged");
    Write(c.text);
    Settings s(path, log);
    EXPECT_EQ(s.GetInt("TotalCoin", 0), 0);
    logs.Expect("settings file " + path + " " + c.problem + "; using defaults; the damaged file was kept as " + path +
                ".damaged");
    ASSERT_TRUE(fs::exists(path + ".damaged"));
    EXPECT_EQ(ReadFile(path + ".damaged"), c.text);
    // Play goes on and the next write makes a good file again.
    s.SetInt("TotalCoin", 3);
    EXPECT_EQ(Settings(path, log).GetInt("TotalCoin", 0), 3);
  }
}

TEST_F(SettingsTest, DamagedCopiesAreNumberedAndNeverReplaced) {
  const std::string texts[] = {"first{", "second{", "third{"};
  for (const std::string& text : texts) {
    Write(text);
    Settings s(path, log);
    logs.ExpectContains("is not valid JSON; using defaults; the damaged file was kept as " + path + ".damaged");
  }
  EXPECT_EQ(ReadFile(path + ".damaged"), "first{");
  EXPECT_EQ(ReadFile(path + ".damaged.2"), "second{");
  EXPECT_EQ(ReadFile(path + ".damaged.3"), "third{");
  // A planted link where the next copy would go is skipped, and what it points at is untouched.
  fs::create_symlink(dir / "victim", path + ".damaged.4");
  std::ofstream(dir / "victim") << "precious";
  Write("fourth{");
  Settings s(path, log);
  logs.Expect("settings file " + path + " is not valid JSON; using defaults; the damaged file was kept as " + path +
              ".damaged.5");
  EXPECT_EQ(ReadFile(dir / "victim"), "precious");
  EXPECT_EQ(ReadFile(path + ".damaged.5"), "fourth{");
}

// Each bad key falls back on its own with one message naming it; the others keep their values, and
// the file as found is kept aside before it is rewritten without what was dropped.
TEST_F(SettingsTest, EachKeyIsCheckedOnItsOwn) {
  const std::vector<SettingsKey> keys = {{"Level", 1, 1, INT_MAX}, {"Flag", 0, 0, 1}, {"Any", 0, INT_MIN, INT_MAX}};
  struct Case {
    std::string text;
    std::vector<SettingsKey> keys;
    std::string message;  // after "settings file <path>: "
    bool warning;
    std::string left;  // the file after the load
  };
  const std::string tail = " (the file as found is kept as " + path + ".damaged)";
  const Case cases[] = {
      // Past the int range: refused, never wrapped.
      {R"({"Any": 4294967297, "Flag": 1})",
       {},
       "\"Any\" must be an integer from -2147483648 to 2147483647 (got 4294967297); it is left unset",
       false,
       "{\n  \"Flag\": 1\n}\n"},
      {R"({"Any": -2147483649, "Flag": 1})", keys,
       "\"Any\" must be an integer from -2147483648 to 2147483647 (got -2147483649); using its default 0", false,
       "{\n  \"Flag\": 1\n}\n"},
      {R"({"Level": 2147483648, "Flag": 1})", keys,
       "\"Level\" must be an integer from 1 to 2147483647 (got 2147483648); using its default 1", false,
       "{\n  \"Flag\": 1\n}\n"},
      {R"({"Level": 18446744073709551616, "Flag": 1})", keys,
       "\"Level\" must be an integer from 1 to 2147483647 (got 1.8446744073709552e+19); using its default 1", false,
       "{\n  \"Flag\": 1\n}\n"},
      // Inside the int range but outside the key's.
      {R"({"Level": -4, "Flag": 1})", keys,
       "\"Level\" must be an integer from 1 to 2147483647 (got -4); using its default 1", false,
       "{\n  \"Flag\": 1\n}\n"},
      {R"({"Level": 3, "Flag": 2})", keys, "\"Flag\" must be 0 or 1 (got 2); using its default 0", false,
       "{\n  \"Level\": 3\n}\n"},
      // Not an integer.
      {R"({"Level": 3, "Flag": "yes"})", keys, "\"Flag\" must be 0 or 1 (got string); using its default 0", false,
       "{\n  \"Level\": 3\n}\n"},
      {R"({"Level": 2.5, "Flag": 1})", keys,
       "\"Level\" must be an integer from 1 to 2147483647 (got 2.5); using its default 1", false,
       "{\n  \"Flag\": 1\n}\n"},
      // A key the game does not store is not written back.
      {R"({"Level": 3, "Cheat": 99})", keys, "unknown key \"Cheat\" is not kept", true, "{\n  \"Level\": 3\n}\n"},
      // Control bytes and length in a key never reach the report as they are.
      {"{\"Level\": 3, \"\\u001b[2J" + std::string(10000, 'k') + "\": 1}", keys,
       "unknown key \"\\u001b[2J" + std::string(56, 'k') + "...\" is not kept", true, "{\n  \"Level\": 3\n}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    fs::remove_all(fs::path(path).parent_path());
    Write(c.text);
    Settings s(path, log, c.keys);
    logs.Expect("settings file " + path + ": " + c.message + tail);
    EXPECT_EQ(logs.Lines().back().level, c.warning ? engine::LogLevel::Warning : engine::LogLevel::Error);
    EXPECT_EQ(ReadFile(path + ".damaged"), c.text);
    EXPECT_EQ(ReadFile(path), c.left);
    // The rewritten file loads cleanly.
    Settings again(path, log, c.keys);
    EXPECT_EQ(again.GetInt("Level", 1), c.left.find("Level") != std::string::npos ? 3 : 1);
  }
}

TEST_F(SettingsTest, WritesOutsideTheDeclaredKeysAreRefused) {
  Settings s(path, log, {{"Level", 1, 1, INT_MAX}});
  s.SetInt("Level", 4);
  s.SetInt("Level", 0);
  logs.Expect("settings: \"Level\" must be an integer from 1 to 2147483647 (got 0); it was not changed");
  s.SetInt("Other", 1);
  logs.Expect("settings: \"Other\" is not one of the stored values; it was not saved");
  EXPECT_EQ(s.GetInt("Level", 1), 4);
  EXPECT_FALSE(s.HasKey("Other"));
  EXPECT_EQ(ReadFile(path), "{\n  \"Level\": 4\n}\n");
}

TEST_F(SettingsTest, AnInterruptedWriteNeverLosesThePreviousValues) {
  {
    Settings s(path, log);
    s.SetInt("TotalCoin", 100);
  }
  // A game killed between writing its temporary file and the rename leaves it behind.
  std::ofstream(path + ".tmp.4242.1.0badf00d") << "{\"TotalCoin\": 9";
  std::ofstream(path + ".tmp") << "{\"TotalCoin\": 9";
  Settings s(path, log);
  EXPECT_EQ(s.GetInt("TotalCoin", 0), 100);
  s.SetInt("TotalCoin", 101);
  EXPECT_EQ(Settings(path, log).GetInt("TotalCoin", 0), 101);
  // The next write clears what was left.
  EXPECT_TRUE(Others().empty()) << Others().front();
}

// Links planted beside the settings file are never written through.
TEST_F(SettingsTest, PlantedLinksAreNeverFollowed) {
  struct Case {
    const char* planted;
    bool writes;  // the write still goes through (the link is not in its way)
  };
  const Case cases[] = {
      {".tmp", true},
      {".lock", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.planted);
    fs::remove_all(dir);
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(dir / "victim") << "precious";
    fs::create_symlink(dir / "victim", path + c.planted);
    {
      Settings s(path, log);
      s.SetInt("TotalCoin", 7);
      EXPECT_EQ(s.GetInt("TotalCoin", 0), 7);
      if (!c.writes) logs.ExpectContains("settings file " + path + " cannot be written (its lock file");
    }
    EXPECT_EQ(ReadFile(dir / "victim"), "precious");
    if (c.writes) {
      EXPECT_FALSE(fs::is_symlink(path));
      EXPECT_EQ(Settings(path, log).GetInt("TotalCoin", 0), 7);
    } else {
      EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    }
  }
}

// A settings path that is not a file is reported, used from memory, and never moved or replaced.
TEST_F(SettingsTest, APathThatIsNotAFileIsLeftAlone) {
  struct Case {
    const char* kind;
    std::function<void(const std::string&)> make;
    fs::file_type type;
  };
  const Case cases[] = {
      {"a directory", [](const std::string& p) { fs::create_directories(fs::path(p) / "inside"); },
       fs::file_type::directory},
      {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, fs::file_type::fifo},
      {"a socket",
       [](const std::string& p) {
         int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         ASSERT_LT(p.size(), sizeof addr.sun_path);
         std::strcpy(addr.sun_path, p.c_str());
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
         ::close(fd);
       },
       fs::file_type::socket},
      {"a symbolic link", [](const std::string& p) { fs::create_symlink("elsewhere.json", p); },
       fs::file_type::symlink},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Short: a socket's path has a length limit.
    path = (dir / "s.json").string();
    fs::remove_all(path);
    std::ofstream(dir / "elsewhere.json") << "{\"TotalCoin\": 5}";
    c.make(path);
    {
      Settings s(path, log);
      logs.Expect("settings file " + path + " is " + c.kind +
                  ", not a file; it was left alone and progress is kept in memory only");
      EXPECT_EQ(s.GetInt("TotalCoin", 0), 0);
      s.SetInt("TotalCoin", 9);
      EXPECT_EQ(s.GetInt("TotalCoin", 0), 9);
    }
    EXPECT_EQ(fs::symlink_status(path).type(), c.type);
    EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".damaged")));
    EXPECT_EQ(ReadFile(dir / "elsewhere.json"), "{\"TotalCoin\": 5}");
    fs::remove_all(path);
  }
}

TEST_F(SettingsTest, UnwritableFolderIsReportedOnceAndValuesStayInMemory) {
  if (::geteuid() == 0) {
    // Root writes anywhere; make the folder a file instead so creation fails.
    std::ofstream(dir / "blocked") << "x";
    path = (dir / "blocked" / "settings.json").string();
  } else {
    fs::create_directories(dir / "ro");
    ::chmod((dir / "ro").c_str(), 0500);
    path = (dir / "ro" / "settings.json").string();
  }
  Settings s(path, log);
  s.SetInt("TotalCoin", 5);
  s.SetInt("TotalCoin", 6);
  EXPECT_EQ(s.GetInt("TotalCoin", 0), 6);
  logs.ExpectContains("settings file " + path + " cannot be written");
  EXPECT_EQ(logs.Count("cannot be written"), 1);
  ::chmod((dir / "ro").c_str(), 0700);
}

// Under a file-size limit of zero (ulimit -f 0) the first write used to kill the game with SIGXFSZ.
TEST_F(SettingsTest, AFileSizeLimitKeepsProgressInMemory) {
  Write("{\"TotalCoin\": 7}");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit none{0, 0};
    ::setrlimit(RLIMIT_FSIZE, &none);
    Log childLog;
    childLog.SetEchoToStderr(false);
    std::string lines;
    childLog.AddSink([&](engine::LogLevel, std::string_view text) { lines += std::string(text) + "\n"; });
    Settings s(path, childLog);
    s.SetInt("TotalCoin", 8);
    const bool reported =
        lines == "settings file " + path + " cannot be written (File too large); progress is kept in memory only\n";
    ::_exit(reported && s.GetInt("TotalCoin", 0) == 8 ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The file on disk still holds the previous values, and no partial temporary file is left.
  EXPECT_EQ(Settings(path, log).GetInt("TotalCoin", 0), 7);
  EXPECT_TRUE(Others().empty());
}

TEST_F(SettingsTest, AWriteWaitsForAnotherGameAndGivesUpWithAReport) {
  Settings s(path, log);
  s.SetInt("TotalCoin", 1);
  int held = ::open((path + ".lock").c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  s.SetInt("TotalCoin", 2);
  logs.Expect("settings file " + path + " cannot be written (another running game holds its lock " +
              "settings.json.lock); progress is kept in memory only");
  EXPECT_EQ(s.GetInt("TotalCoin", 0), 2);
  EXPECT_EQ(Settings(path, log).GetInt("TotalCoin", 0), 1);
  ::close(held);
  s.SetInt("TotalCoin", 3);
  EXPECT_EQ(Settings(path, log).GetInt("TotalCoin", 0), 3);
}

// Two running games writing at once: a reader always finds a whole file, never an empty one.
TEST_F(SettingsTest, TwoGamesWritingAtOnceNeverLeaveAPartialFile) {
  { Settings(path, log).SetInt("A", 0); }
  pid_t children[2];
  for (int k = 0; k < 2; ++k) {
    children[k] = ::fork();
    ASSERT_GE(children[k], 0);
    if (children[k] == 0) {
      Log childLog;
      childLog.SetEchoToStderr(false);
      int failures = 0;
      childLog.AddSink([&](engine::LogLevel, std::string_view) { ++failures; });
      Settings s(path, childLog);
      for (int i = 1; i <= 150; ++i) s.SetInt(k == 0 ? "A" : "B", i);
      ::_exit(failures == 0 ? 0 : 3);
    }
  }
  int bad = 0, reads = 0;
  for (int running = 2; running > 0;) {
    std::string text = ReadFile(path);
    ++reads;
    if (text.empty() || text.back() != '\n' || text.front() != '{') ++bad;
    for (pid_t& c : children) {
      int status = 0;
      if (c > 0 && ::waitpid(c, &status, WNOHANG) == c) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        c = -1;
        --running;
      }
    }
  }
  EXPECT_EQ(bad, 0) << "of " << reads << " reads";
  Settings last(path, log);
  EXPECT_TRUE(last.HasKey("A") || last.HasKey("B"));
  EXPECT_TRUE(Others().empty());
}

TEST_F(SettingsTest, EmptyPathKeepsEverythingInMemory) {
  Settings s("", log);
  s.SetInt("TotalCoin", 4);
  EXPECT_EQ(s.GetInt("TotalCoin", 0), 4);
}

}  // namespace
