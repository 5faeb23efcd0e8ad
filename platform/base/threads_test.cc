// Tests of UsableProcessors and RunOnStack.
#include "platform/base/threads.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace base {
namespace {

// The affinity mask decides, not the machine: one processor allowed, one
// reported.
TEST(Threads, UsableProcessorsFollowsTheAffinityMask) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(UsableProcessors(), CPU_COUNT(&saved));
  int first = 0;
  while (!CPU_ISSET(first, &saved)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(UsableProcessors(), 1);
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
}

// A recursion far deeper than a default thread stack holds runs on a large
// one.
int depth(int n) {
  volatile char frame[1024];
  for (size_t i = 0; i < sizeof frame; i += 64) frame[i] = static_cast<char>(n);
  return n == 0 ? frame[0] : 1 + depth(n - 1);
}

TEST(Threads, RunOnStackGivesTheStackAsked) {
  int got = -1;
  // 64 Ki frames of over 1 KiB: more than 64 MiB of stack.
  EXPECT_TRUE(RunOnStack(size_t{256} << 20, [&] { got = depth(64 << 10); }));
  EXPECT_EQ(got, 64 << 10);
}

}  // namespace
}  // namespace base
