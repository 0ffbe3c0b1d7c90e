#include <gtest/gtest.h>

#include "NavTestScenes.h"
#include "engine/nav/NavCrowd.h"

namespace {

using namespace navtest;

TEST(NavCrowd, Placeholder) { SUCCEED(); }

}  // namespace
