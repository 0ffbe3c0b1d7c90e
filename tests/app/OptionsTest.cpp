// Command-line parsing: every flag, and the one-line errors for bad ones.

#include <gtest/gtest.h>

#include "app/Options.h"

namespace {

bool Parse(std::vector<const char*> args, app::Options& o, std::string& err) {
  args.insert(args.begin(), "dropstrike");
  return app::ParseOptions(static_cast<int>(args.size()), args.data(), o, err);
}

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
  EXPECT_FALSE(o.stress);
  EXPECT_FALSE(o.levels);
}

TEST(OptionsTest, StressLoadAndLevelCount) {
  app::Options o;
  std::string err;
  ASSERT_TRUE(Parse({"--stress", "5000,2000", "--levels", "5", "--summary", "run.json"}, o, err)) << err;
  ASSERT_TRUE(o.stress);
  EXPECT_EQ(o.stress->enemies, 5000);
  EXPECT_EQ(o.stress->bullets, 2000);
  EXPECT_EQ(o.levels, 5);
  EXPECT_EQ(o.summaryFile, "run.json");
  ASSERT_TRUE(Parse({"--stress", "50000,20000"}, o, err)) << err;
  EXPECT_EQ(o.stress->enemies, 50000);
  ASSERT_TRUE(Parse({"--stress", "0,0"}, o, err)) << err;
  EXPECT_EQ(o.stress->enemies, 0);
}

TEST(OptionsTest, BadFlagsAndValues) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  };
  const Case cases[] = {
      {{"--frobnicate"}, "unknown option \"--frobnicate\""},
      {{"--seed"}, "--seed needs a value"},
      {{"--seed", "x1"}, "--seed needs a whole number (got \"x1\")"},
      {{"--frames", "-3"}, "--frames needs a whole number >= 0 (got \"-3\")"},
      {{"--seconds", "soon"}, "--seconds needs a number >= 0 (got \"soon\")"},
      {{"--frames", "10x"}, "--frames needs a whole number >= 0 (got \"10x\")"},
      {{"--levels", "0"}, "--levels needs a whole number >= 1 (got \"0\")"},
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
    EXPECT_FALSE(Parse(c.args, o, err));
    EXPECT_EQ(err, c.error);
  }
}

}  // namespace
