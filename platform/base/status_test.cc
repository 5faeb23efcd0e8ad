// Tests of Status and Result, and that a Result from success aborts.
#include "platform/base/status.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(Status, ResultHoldsValueOrError) {
  Result<int> v = 3;
  EXPECT_TRUE(v.ok());
  EXPECT_EQ(*v, 3);
  EXPECT_TRUE(v.status().ok());
  Result<int> e = Status::Error("bad", 7);
  EXPECT_FALSE(e.ok());
  EXPECT_EQ(e.status().code(), 7);
  EXPECT_EQ(e.status().message(), "bad");
}

// A Result from an OK Status would hold nothing: refused in every build.
TEST(StatusDeathTest, ResultFromOkStatusAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH((void)Result<int>{Status::OK()}, "fatal error: base::Result made from an OK Status");
}

}  // namespace
}  // namespace base
