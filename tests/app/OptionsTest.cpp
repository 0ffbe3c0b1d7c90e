// Command-line parsing: every flag, and the one-line errors for bad ones.

#include <gtest/gtest.h>

#include "app/Options.h"

namespace {

// Puts a program name in front, since ParseOptions takes its arguments in the form main receives
// them; an empty list thus becomes a count of 1. The list is taken by value, so the caller's case
// table stays unchanged. No null pointer follows the last argument, so the parser has to go by the
// count.
bool Parse(std::vector<const char*> args, app::Options& o, std::string& err) {
  args.insert(args.begin(), "dropstrike");
  return app::ParseOptions(static_cast<int>(args.size()), args.data(), o, err);
}

// Gives many flags in one call, so it also shows that a flag with a value takes exactly one
// argument and leaves the next flag to be read.
TEST(OptionsTest, GoodFlags) {
  app::Options o;
  std::string err;
  ASSERT_TRUE(Parse({"--headless", "--seed", "42", "--frames", "100", "--seconds", "2.5", "--settings", "s.json",
                     "--log", "l.txt", "--scene", "Level", "--autoplay", "--screenshot", "x.png"},
                    o, err))
      << err;
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.autoplay);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.frames, 100);
  EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
  EXPECT_EQ(o.settingsFile, "s.json");
  EXPECT_EQ(o.logFile, "l.txt");
  EXPECT_EQ(o.scene, "Level");
  EXPECT_EQ(o.screenshotFile, "x.png");
  // Flags that were not given stay empty, which lets a caller tell "not given" from a given value.
  EXPECT_FALSE(o.stress);
  EXPECT_FALSE(o.levels);
}

TEST(OptionsTest, StressLoadAndLevelCount) {
  app::Options o;
  std::string err;
  ASSERT_TRUE(Parse({"--stress", "5000,2000", "--levels", "5", "--summary", "run.json"}, o, err)) << err;
  // An ASSERT, because the lines below dereference the optional and must not run when it is empty.
  ASSERT_TRUE(o.stress);
  EXPECT_EQ(o.stress->enemies, 5000);
  EXPECT_EQ(o.stress->bullets, 2000);
  EXPECT_EQ(o.levels, 5);
  EXPECT_EQ(o.summaryFile, "run.json");
  // Both counts sit exactly on their limits and are accepted; BadFlagsAndValues has 50001 refused.
  // Reusing the same Options also shows that a repeated flag is judged within one call, not across
  // calls.
  ASSERT_TRUE(Parse({"--stress", "50000,20000"}, o, err)) << err;
  EXPECT_EQ(o.stress->enemies, 50000);
  // Zero counts are still a given stress load, unlike the empty optional left when the flag is
  // absent.
  ASSERT_TRUE(Parse({"--stress", "0,0"}, o, err)) << err;
  EXPECT_EQ(o.stress->enemies, 0);
}

TEST(OptionsTest, LogLevelsVersionAndRunLimitsAtTheirBounds) {
  struct Case {
    std::vector<const char*> args;
    engine::LogLevel level;
  };
  // The first case passes no flag at all and so pins the default level, Info.
  const Case levels[] = {{{}, engine::LogLevel::Info},
                         {{"--log-level", "error"}, engine::LogLevel::Error},
                         {{"--log-level", "warn"}, engine::LogLevel::Warning},
                         {{"--log-level", "info"}, engine::LogLevel::Info},
                         {{"--log-level", "debug"}, engine::LogLevel::Debug}};
  for (const Case& c : levels) {
    // Fresh for each case, so that a level left by the previous one cannot pass for a parsed one.
    app::Options o;
    std::string err;
    ASSERT_TRUE(Parse(c.args, o, err)) << err;
    EXPECT_EQ(o.logLevel, c.level);
  }
  app::Options o;
  std::string err;
  ASSERT_TRUE(Parse({"--version"}, o, err)) << err;
  EXPECT_TRUE(o.version);
  // rfind with start position 0 can match only at the very beginning, so this tests the prefix and
  // leaves the rest of the line free to change.
  EXPECT_EQ(std::string(app::VersionLine()).rfind("dropstrike ", 0), 0u);
  // The largest accepted values: 10000 levels passes where 10001 is refused, and the seed is the
  // largest 64-bit unsigned number. The leading "./" is what lets a log file name contain dashes
  // like a flag; a bare "--headless" in that place is an error.
  ASSERT_TRUE(Parse(
      {"--seconds", "1000000", "--levels", "10000", "--seed", "18446744073709551615", "--log", "./--headless"}, o, err))
      << err;
  EXPECT_DOUBLE_EQ(*o.seconds, 1e6);
  EXPECT_EQ(o.levels, 10000);
  EXPECT_EQ(o.seed, UINT64_MAX);
  EXPECT_EQ(o.logFile, "./--headless");
  // --help wins over everything else.
  ASSERT_TRUE(Parse({"--check-content", "--headless", "--help"}, o, err)) << err;
}

// Messages are compared in full, so rewording one in the parser means changing it here too.
TEST(OptionsTest, BadFlagsAndValues) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  };
  // Several cases sit just past an edge. The seed ending in 616 is one more than 64 bits hold and
  // must be refused, not wrapped round to 0. "nan" compares false with both bounds, so a plain
  // range test could let it through. 2147483647 enemies can be read as a number and gets the
  // message about the limit, while 99999999999 gets the one about the format. "-h" followed by
  // "--help" counts as the same flag twice.
  const Case cases[] = {
      {{"--frobnicate"}, "unknown option \"--frobnicate\""},
      {{"--seed"}, "--seed needs a value"},
      {{"--seed", "x1"}, "--seed needs a whole number from 0 to 18446744073709551615 (got \"x1\")"},
      {{"--seed", "-1"}, "--seed needs a whole number from 0 to 18446744073709551615 (got \"-1\")"},
      {{"--seed", "18446744073709551616"},
       "--seed needs a whole number from 0 to 18446744073709551615 (got \"18446744073709551616\")"},
      {{"--frames", "-3"}, "--frames needs a whole number >= 0 (got \"-3\")"},
      {{"--seconds", "soon"}, "--seconds needs a number of seconds from 0 to 1000000 (got \"soon\")"},
      {{"--seconds", "inf"}, "--seconds needs a number of seconds from 0 to 1000000 (got \"inf\")"},
      {{"--seconds", "1e300"}, "--seconds needs a number of seconds from 0 to 1000000 (got \"1e300\")"},
      {{"--seconds", "nan"}, "--seconds needs a number of seconds from 0 to 1000000 (got \"nan\")"},
      {{"--seconds", "-0.5"}, "--seconds needs a number of seconds from 0 to 1000000 (got \"-0.5\")"},
      {{"--seconds", "1000000.5"}, "--seconds needs a number of seconds from 0 to 1000000 (got \"1000000.5\")"},
      {{"--frames", "10x"}, "--frames needs a whole number >= 0 (got \"10x\")"},
      {{"--levels", "0"}, "--levels needs a whole number from 1 to 10000 (got \"0\")"},
      {{"--levels", "10001"}, "--levels needs a whole number from 1 to 10000 (got \"10001\")"},
      // A value never swallows the next flag, and an empty one is no value.
      {{"--log", "--headless"}, "--log needs a value before the next flag (got \"--headless\")"},
      {{"--frames", "--seconds", "3"}, "--frames needs a value before the next flag (got \"--seconds\")"},
      {{"--scene", ""}, "--scene needs a value (got an empty one)"},
      {{"--log-level", "loud"}, "--log-level needs one of error, warn, info, debug (got \"loud\")"},
      // Each flag once.
      {{"--headless", "--headless"}, "--headless is given more than once"},
      {{"--seed", "1", "--seed", "2"}, "--seed is given more than once"},
      {{"-h", "--help"}, "--help is given more than once"},
      // A content check or description runs no game, so run flags would go unheard.
      {{"--check-content", "--frames", "3"}, "--check-content runs no game; it does not go with --frames"},
      {{"--describe-content", "f.md", "--headless"}, "--describe-content runs no game; it does not go with --headless"},
      {{"--check-content", "--describe-content", "f.md"},
       "--check-content and --describe-content each run alone; give one of them"},
      {{"--stress", "2000"}, "--stress needs two whole numbers >= 0, enemies and bullets, as N,M (got \"2000\")"},
      {{"--stress", "2000,"}, "--stress needs two whole numbers >= 0, enemies and bullets, as N,M (got \"2000,\")"},
      {{"--stress", "-1,5"}, "--stress needs two whole numbers >= 0, enemies and bullets, as N,M (got \"-1,5\")"},
      {{"--stress", "5,1,2"}, "--stress needs two whole numbers >= 0, enemies and bullets, as N,M (got \"5,1,2\")"},
      // Counts the pools could not hold: refused here rather than by bad_alloc or a crash in Bullet.
      {{"--stress", "2147483647,0"}, "--stress allows at most 50000 enemies and 20000 bullets (got \"2147483647,0\")"},
      {{"--stress", "5000,2000000"}, "--stress allows at most 50000 enemies and 20000 bullets (got \"5000,2000000\")"},
      {{"--stress", "50001,0"}, "--stress allows at most 50000 enemies and 20000 bullets (got \"50001,0\")"},
      {{"--stress", "99999999999,0"},
       "--stress needs two whole numbers >= 0, enemies and bullets, as N,M (got \"99999999999,0\")"},
  };
  for (const Case& c : cases) {
    app::Options o;
    std::string err;
    // EXPECT, not ASSERT, so one failing case does not hide the results of those after it.
    EXPECT_FALSE(Parse(c.args, o, err));
    EXPECT_EQ(err, c.error);
  }
}

}  // namespace
