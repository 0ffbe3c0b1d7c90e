// The game's own content: every file under content/ loads with no problems at all.

#include <gtest/gtest.h>

#include <sstream>

#include "engine/content/Content.h"
#include "tools/AllTypes.h"

namespace {

TEST(GameContent, LoadsWithoutProblems) {
  tools::RegisterAllTypes();
  std::string dir = engine::FindContentDir();
  ASSERT_FALSE(dir.empty()) << "no content folder (DS_CONTENT_DIR is not set)";
  engine::Content content;
  content.LoadFolder(dir);
  std::ostringstream report;
  content.Problems().Print(report);
  EXPECT_TRUE(content.Ok()) << content.Problems().Count() << " problems:\n" << report.str();
  EXPECT_GE(content.Project().scenes.size(), 1u);
}

}  // namespace
