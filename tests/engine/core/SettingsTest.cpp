// Persistent integer settings: survive a restart, damaged files are reported and kept aside,
// writes are atomic.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "tests/support/LogCapture.h"

using engine::Log;
using engine::Settings;
using testing_support::LogCapture;
namespace fs = std::filesystem;

namespace {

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
    std::ofstream(path) << text;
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
}

TEST_F(SettingsTest, DamagedFilesYieldDefaultsOneReportAndAreKeptAside) {
  struct Case {
    const char* text;
    const char* problem;
  };
  const Case cases[] = {
      {"{\"TotalCoin\": 12", "is not valid JSON"},
      {"[1, 2]", "must hold a JSON object of integers"},
      {"{\"TotalCoin\": \"lots\"}", "key \"TotalCoin\" must be an integer (got string)"},
      {"", "is not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fs::remove(path + ".damaged");
    Write(c.text);
    Settings s(path, log);
    EXPECT_EQ(s.GetInt("TotalCoin", 0), 0);
    logs.Expect("settings file " + path + " " + c.problem + "; using defaults; the damaged file was kept as " +
                path + ".damaged");
    ASSERT_TRUE(fs::exists(path + ".damaged"));
    std::ifstream kept(path + ".damaged");
    std::string content((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(content, c.text);
    // Play goes on and the next write makes a good file again.
    s.SetInt("TotalCoin", 3);
    EXPECT_EQ(Settings(path, log).GetInt("TotalCoin", 0), 3);
  }
}

TEST_F(SettingsTest, AnInterruptedWriteNeverLosesThePreviousValues) {
  {
    Settings s(path, log);
    s.SetInt("TotalCoin", 100);
  }
  // A crash between writing the temporary file and the rename leaves a partial temp file behind.
  std::ofstream(path + ".tmp") << "{\"TotalCoin\": 9";
  Settings s(path, log);
  EXPECT_EQ(s.GetInt("TotalCoin", 0), 100);
  s.SetInt("TotalCoin", 101);
  EXPECT_EQ(Settings(path, log).GetInt("TotalCoin", 0), 101);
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

TEST_F(SettingsTest, EmptyPathKeepsEverythingInMemory) {
  Settings s("", log);
  s.SetInt("TotalCoin", 4);
  EXPECT_EQ(s.GetInt("TotalCoin", 0), 4);
}

}  // namespace
