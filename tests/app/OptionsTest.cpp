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
  };
  for (const Case& c : cases) {
    app::Options o;
    std::string err;
    EXPECT_FALSE(Parse(c.args, o, err));
    EXPECT_EQ(err, c.error);
  }
}

}  // namespace
