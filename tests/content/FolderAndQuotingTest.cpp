// What the loader reads from disk and what it says about it: a folder it cannot read is reported,
// links may point only inside the content folder, and content quoted in a diagnostic is cut and
// escaped, so a megabyte string or a terminal control sequence never reaches the terminal as is.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/content/Diagnostics.h"
#include "tests/engine/content/TestTypes.h"
#include "tools/AllTypes.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(const engine::Content& content) {
  std::vector<std::string> out;
  for (const engine::Diagnostic& d : content.Problems().All()) out.push_back(d.ToString());
  return out;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

class ContentFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content_test::RegisterTestTypes();
    base = fs::temp_directory_path() / ("ds-folder-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base);
    dir = base / "content";
    for (const auto& [rel, text] : content_test::BaseFiles()) Put(dir / rel, text);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir / "templates" / "locked", fs::perms::owner_all, ec);
    fs::remove_all(base);
  }
  static void Put(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  fs::path base, dir;
};

TEST_F(ContentFolderTest, TheTestContentLoadsFromDisk) {
  engine::Content content;
  EXPECT_TRUE(content.LoadFolder(dir.string())) << Joined(Lines(content));
}

TEST_F(ContentFolderTest, LinksMayPointOnlyInsideTheContentFolder) {
  const std::string enemy = content_test::BaseFiles().at("templates/Enemy.json");
  Put(base / "outside" / "Stolen.json", enemy);
  Put(dir / ".shelf" / "Shelved.json", enemy);  // hidden folders are not read themselves
  fs::create_symlink(base / "outside" / "Stolen.json", dir / "templates" / "Stolen.json");
  fs::create_symlink(base / "outside", dir / "templates" / "outsidefolder");
  fs::create_symlink(dir / "templates" / "heroes", dir / "templates" / "loop");
  fs::create_symlink(base / "nothing.json", dir / "templates" / "Broken.json");
  fs::create_symlink(dir / ".shelf" / "Shelved.json", dir / "templates" / "Linked.json");
  engine::Content content;
  EXPECT_FALSE(content.LoadFolder(dir.string()));
  const std::vector<std::string> lines = Lines(content);
  const std::string outside = fs::canonical(base / "outside").string();
  EXPECT_TRUE(Has(lines, "content/templates/Stolen.json: is a link out of the content folder (to " + outside +
                             "/Stolen.json); refused"))
      << Joined(lines);
  EXPECT_TRUE(
      Has(lines, "content/templates/outsidefolder: is a link out of the content folder (to " + outside + "); refused"))
      << Joined(lines);
  EXPECT_TRUE(Has(lines, "content/templates/loop: is a link to a folder; folder links are not followed"))
      << Joined(lines);
  EXPECT_TRUE(Has(lines, "content/templates/Broken.json: is a link that leads nowhere (No such file or directory)"))
      << Joined(lines);
  EXPECT_EQ(lines.size(), 4u) << Joined(lines);
  // What the refused links lead to is not loaded; a link to a file inside the folder is.
  EXPECT_EQ(content.FindTemplate("Stolen"), nullptr);
  EXPECT_NE(content.FindTemplate("Linked"), nullptr);
}

// A folder that cannot be read used to be skipped without a word, leaving its content missing.
TEST_F(ContentFolderTest, AFolderThatCannotBeReadIsReported) {
  Put(dir / "templates" / "locked" / "Hidden.json", content_test::BaseFiles().at("templates/Enemy.json"));
  fs::permissions(dir / "templates" / "locked", fs::perms::none);
  auto check = [&]() -> std::string {
    engine::Content content;
    const bool ok = content.LoadFolder(dir.string());
    const std::vector<std::string> lines = Lines(content);
    const std::string expected =
        "content/templates/locked: this folder cannot be read (Permission denied); its files are missing";
    if (ok || lines != std::vector<std::string>{expected}) return "got:\n" + Joined(lines);
    return {};
  };
  if (::geteuid() != 0) {
    EXPECT_EQ(check(), "");
    return;
  }
  // Root reads every folder; the loader runs as an unprivileged user instead.
  fs::permissions(base, fs::perms::all);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const std::string problem = check();
    if (!problem.empty()) std::fprintf(stderr, "%s", problem.c_str());
    ::_exit(problem.empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(DiagnosticsTest, ContentIsEscapedAndCutAsItIsRecorded) {
  struct Case {
    std::string file, path, message;
    std::string expected;
  };
  const std::string q(200, 'q');
  const Case cases[] = {
      // Terminal control sequences: C0, DEL and C1 (the one-byte CSI) are written out.
      {"content/a\x1b[2J.json", "/name\x07", "got \"\x1b]0;title\x07\"",
       "content/a\\u001b[2J.json: /name\\u0007: got \"\\u001b]0;title\\u0007\""},
      {"content/a.json", "",
       "got \"\xc2\x9b"
       "31m\x7f\"",
       "content/a.json: got \"\\u009b31m\\u007f\""},
      // Bytes that are not UTF-8.
      {"content/\xff.json", "", "got \"\xe2\x28\xa1\"", "content/\\xff.json: got \"\\xe2(\\xa1\""},
      // A long quoted piece is cut; the message goes on after it.
      {"content/a.json", "/k", "unknown key \"" + q + "\" of an object (did you mean \"name\"?)",
       "content/a.json: /k: unknown key \"" + std::string(60, 'q') + "...\" of an object (did you mean \"name\"?)"},
      // Cut on a character boundary.
      {"content/a.json", "", "got \"" + std::string(59, 'x') + "\xc3\xa9" + std::string(30, 'y') + "\"",
       "content/a.json: got \"" + std::string(59, 'x') + "...\""},
      // Text between two quotes is not taken for a quote.
      {"content/a.json", "", "no component \"A\" on \"B\" (it has " + std::string(100, 'c') + ") (did you mean \"C\"?)",
       "content/a.json: no component \"A\" on \"B\" (it has " + std::string(100, 'c') + ") (did you mean \"C\"?)"},
      // Unquoted, unbounded text is cut as a whole.
      {"content/a.json", std::string(5000, 'p'), std::string(5000, 'm'),
       "content/a.json: " + std::string(300, 'p') + "...: " + std::string(1000, 'm') + "..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.substr(0, 60));
    engine::Diagnostics d;
    d.Error(c.file, c.path, c.message);
    EXPECT_EQ(d.All().front().ToString(), c.expected);
  }
}

// A 10 MB string with control bytes in each kind of file used to make a 10 MB diagnostic line
// carrying the bytes as they were.
TEST(DiagnosticsTest, AHugeStringInTheGamesContentMakesAShortSafeLine) {
  tools::RegisterAllTypes();
  const std::string dir = engine::FindContentDir();
  ASSERT_FALSE(dir.empty());
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    files[fs::relative(e.path(), dir).generic_string()] = s.str();
  }
  const std::string huge = "\x1b[2J\x1b]0;owned\x07" + std::string(10'000'000, 'z');
  // One file of each kind: the project, a record, a template, a scene, and assets of three loaders.
  const char* kinds[] = {"project.json", "records/", "templates/", "scenes/", "models/", "sounds/", "animators/"};
  for (const char* kind : kinds) {
    auto file = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.first.starts_with(kind); });
    ASSERT_NE(file, files.end()) << kind;
    SCOPED_TRACE(file->first);
    using Json = nlohmann::ordered_json;
    const Json doc = Json::parse(file->second, nullptr, false, true);
    // The first string of the file whose swap is reported in that file.
    bool reported = false;
    for (int k = 0; !reported && k < 40; ++k) {
      Json copy = doc;
      int seen = 0;
      std::vector<Json*> stack{&copy};
      Json* target = nullptr;
      while (!stack.empty() && !target) {
        Json* j = stack.back();
        stack.pop_back();
        if (j->is_string() && seen++ == k) target = j;
        if (j->is_structured()) {
          for (auto& child : *j) stack.push_back(&child);
        }
      }
      if (!target) break;
      *target = huge;
      std::map<std::string, std::string> mutated = files;
      mutated[file->first] = copy.dump();
      engine::Content content;
      content.LoadFiles(mutated);
      for (const engine::Diagnostic& d : content.Problems().All()) {
        const std::string line = d.ToString();
        ASSERT_LE(line.size(), 2000u);
        for (unsigned char c : line) ASSERT_FALSE(c < 0x20 || c == 0x7f) << line.substr(0, 200);
        reported = reported || d.file == "content/" + file->first;
      }
    }
    EXPECT_TRUE(reported);
  }
}

}  // namespace
