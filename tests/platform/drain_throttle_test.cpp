#include "platform/drain_throttle.h"

#include <gtest/gtest.h>

#include <chrono>

namespace velmor {
namespace {

using std::chrono::steady_clock;

// Asked without pause for a while, the throttle grants the first drain at once and then at most
// one per interval, however fast or slow the machine runs the loop.
TEST(DrainThrottle, GrantsTheFirstDrainAndThenAtMostOnePerInterval) {
  DrainThrottle throttle;
  const auto start = steady_clock::now();
  EXPECT_TRUE(throttle.due());
  EXPECT_TRUE(throttle.take());
  int granted = 1;
  auto elapsed = steady_clock::duration::zero();
  while (elapsed < 4 * DrainThrottle::kInterval) {
    if (throttle.take()) ++granted;
    elapsed = steady_clock::now() - start;
  }
  EXPECT_GE(granted, 2);
  EXPECT_LE(granted, 1 + elapsed / DrainThrottle::kInterval);
}

// A restart counts as a drain; expire makes the next one due whatever the clock says.
TEST(DrainThrottle, RestartDefersAndExpireBringsForward) {
  DrainThrottle throttle;
  const auto before = steady_clock::now();
  throttle.restart();
  const bool due = throttle.due();
  if (steady_clock::now() - before < DrainThrottle::kInterval) {
    EXPECT_FALSE(due);
  }
  throttle.expire();
  EXPECT_TRUE(throttle.due());
  EXPECT_TRUE(throttle.take());
}

}  // namespace
}  // namespace velmor
