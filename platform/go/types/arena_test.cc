// Tests of the checker arena: destructors, stable pointers, alignment and
// large blocks.
#include "platform/go/types/arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace go::types {
namespace {

struct Counted {
  explicit Counted(int* d) : destroyed(d) {}
  ~Counted() { ++*destroyed; }
  int* destroyed;
  std::vector<int> payload{1, 2, 3};  // owning members are fine
};

TEST(Arena, RunsDestructorsAndKeepsPointersStable) {
  int destroyed = 0;
  std::vector<int*> ints;
  {
    Arena a;
    for (int i = 0; i < 100000; ++i) {
      int* p = a.New<int>(i);
      ints.push_back(p);
      if (i % 1000 == 0) a.New<Counted>(&destroyed);
    }
    for (int i = 0; i < 100000; ++i) ASSERT_EQ(*ints[size_t(i)], i);
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 100);
}

TEST(Arena, AlignmentLargeBlocksAndCopies) {
  Arena a;
  struct alignas(16) Wide {
    char c[16];
  };
  for (int i = 0; i < 10; ++i) {
    (void)a.New<char>('x');
    auto* w = a.New<Wide>();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(w) % 16, 0u);
  }
  std::vector<int64_t> big(100000, 7);  // larger than a block
  std::span<int64_t> copy = a.Copy(big);
  ASSERT_EQ(copy.size(), big.size());
  EXPECT_EQ(copy[99999], 7);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(copy.data()) % alignof(int64_t), 0u);
  std::string s = "name";
  std::string_view v = a.String(s);
  s[0] = 'N';
  EXPECT_EQ(v, "name");
  EXPECT_TRUE(a.Copy(std::vector<int>()).empty());
  EXPECT_GE(a.BytesReserved(), big.size() * sizeof(int64_t));
}

}  // namespace
}  // namespace go::types
