// Systems: one of each type per engine, whoever adds it first.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/System.h"

namespace {

using namespace engine;

// Adds one to its start value on each late update, so a single number shows both which constructor
// arguments were used and how often it ran: 10 becomes 11, while a second run would give 12.
struct Counter : System {
  explicit Counter(int start) : value(start) {}
  void Late(float) override { ++value; }
  int value;
};

TEST(Systems, AddingATypeTwiceGivesTheOneThereIsAndItRunsOnce) {
  Engine engine;
  Counter& first = engine.AddSystem<Counter>(10);
  Counter& second = engine.AddSystem<Counter>(20);
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(engine.GetSystem<Counter>(), &first);
  engine.Step();
  EXPECT_EQ(first.value, 11) << "made once from the first arguments, stepped once a frame";
}

}  // namespace
