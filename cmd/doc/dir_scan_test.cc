#include "cmd/doc/dir_scan.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

namespace doc {
namespace {

Dir nth(int i) { return Dir{"p" + std::to_string(i), "/d/" + std::to_string(i), i % 2 == 0}; }

// Either side may be slower than the other's spin (the other then sleeps) or
// quick (the other catches the hand-off spinning); the Dirs come through in
// order either way, and close ends the receiving.
TEST(DirScan, HandsOverInOrderWhicheverSideWaits) {
  constexpr int kDirs = 40;
  for (int slowSide = 0; slowSide < 3; slowSide++) {  // none, sender, receiver
    DirScan scan;
    std::thread walker([&] {
      for (int i = 0; i < kDirs; i++) {
        if (slowSide == 1 && i % 8 == 0) usleep(2000);
        scan.send(nth(i));
      }
      scan.close();
    });
    for (int i = 0; i < kDirs; i++) {
      if (slowSide == 2 && i % 8 == 0) usleep(2000);
      std::optional<Dir> d = scan.receive();
      ASSERT_TRUE(d.has_value()) << i;
      EXPECT_EQ(*d, nth(i));
    }
    EXPECT_EQ(scan.receive(), std::nullopt);
    EXPECT_EQ(scan.receive(), std::nullopt);  // stays closed
    walker.join();
    EXPECT_FALSE(scan.senderWaiting());
  }
}

TEST(DirScan, SenderWaitsUntilTaken) {
  DirScan scan;
  std::atomic<bool> returned{false};
  std::thread walker([&] {
    scan.send(nth(1));
    returned = true;
  });
  for (int i = 0; i < 20000 && !scan.senderWaiting(); i++) usleep(100);
  ASSERT_TRUE(scan.senderWaiting());
  usleep(5000);  // longer than any spin: the sender sleeps, still waiting
  EXPECT_FALSE(returned.load());
  EXPECT_EQ(scan.receive(), nth(1));
  walker.join();
  EXPECT_TRUE(returned.load());
  EXPECT_FALSE(scan.senderWaiting());
}

}  // namespace
}  // namespace doc
