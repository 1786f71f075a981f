// The percentage label rule and the cancel poll of progress sinks.
#include <gtest/gtest.h>

#include "register/progress_sink.h"

namespace velmor {
namespace {

TEST(PercentText, FollowsTheLabelRule) {
  struct Case {
    int position;
    const char* text;
  } cases[] = {{0, ""},       {1, "1%"},    {37, "37%"}, {99, "99%"},
               {100, "100%"}, {130, "30%"}, {200, ""}};
  for (const Case& c : cases) EXPECT_EQ(percentText(c.position), c.text) << c.position;
  EXPECT_EQ(percentText(50, 0, 200), "25%");
}

// Counts drains; Cancel is pressed after the third poll.
class CountingSink : public SilentProgressSink {
public:
  int drains = 0;
  int polls = 0;

protected:
  void drain() override { ++drains; }
  bool takeCancel() override { return ++polls == 3; }
};

TEST(ProgressSink, FirstPollDrainsAndCancelIsAnswered) {
  CountingSink sink;
  EXPECT_FALSE(sink.cancelPoll());
  EXPECT_EQ(sink.drains, 1);  // a fresh sink drains at once
  EXPECT_FALSE(sink.cancelPoll());
  EXPECT_TRUE(sink.cancelPoll());  // Cancel is seen at the poll after it was pressed
}

}  // namespace
}  // namespace velmor
