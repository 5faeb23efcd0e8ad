// Tests of checked standard output: the first failure kept and named,
// buffering, and the reserved standard descriptors.
#include "platform/base/output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace base {
namespace {

// Everything readable on fd now.
std::string drainPipe(int fd) {
  std::string got;
  char buf[4096];
  int fl = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, fl | O_NONBLOCK);
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) got.append(buf, size_t(n));
  return got;
}

// Each broken output: the first failed write or flush gives the error naming
// it, and every later call the same error without writing.
TEST(Output, FirstFailureIsKeptAndNamed) {
  std::signal(SIGPIPE, SIG_IGN);
  struct Case {
    const char* what;
    int (*open)();
    std::string want;
  } cases[] = {
      {"full device", [] { return ::open("/dev/full", O_WRONLY); },
       "write /dev/stdout: no space left on device"},
      {"closed pipe",
       [] {
         int p[2];
         if (::pipe(p) != 0) return -1;
         ::close(p[0]);
         return p[1];
       },
       "write /dev/stdout: broken pipe"},
      {"read-only descriptor", [] { return ::open("/dev/null", O_RDONLY); },
       "write /dev/stdout: bad file descriptor"},
  };
  for (const Case& c : cases) {
    int fd = c.open();
    ASSERT_GE(fd, 0) << c.what;
    Output buffered(fd, 16);
    EXPECT_TRUE(buffered.Write("short").ok()) << c.what;  // still buffered
    EXPECT_EQ(buffered.Flush().message(), c.want) << c.what;
    EXPECT_EQ(buffered.Write("more").message(), c.want) << c.what;
    EXPECT_EQ(buffered.status().message(), c.want) << c.what;

    Output direct(fd, 0);
    EXPECT_EQ(direct.Write("x").message(), c.want) << c.what;
    Output big(fd, 16);
    EXPECT_EQ(big.Write(std::string(100, 'z')).message(), c.want) << c.what;
    EXPECT_EQ(WriteAllTo(fd, "y", "/dev/stdout").message(), c.want) << c.what;
    ::close(fd);
  }
}

TEST(Output, BuffersUntilFullOrFlushed) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  Output out(p[1], 8);
  ASSERT_TRUE(out.Write("abc").ok());
  EXPECT_EQ(drainPipe(p[0]), "");
  ASSERT_TRUE(out.Write("defghij").ok());  // fills the buffer: 8 bytes go
  EXPECT_EQ(drainPipe(p[0]), "abcdefgh");
  // The buffer is topped up and written; the rest, a buffer's worth or
  // more, goes out directly.
  ASSERT_TRUE(out.Write(std::string(20, 'k')).ok());
  EXPECT_EQ(drainPipe(p[0]), "ij" + std::string(20, 'k'));
  ASSERT_TRUE(out.Write("xyz").ok());
  ASSERT_TRUE(out.Flush().ok());
  EXPECT_EQ(drainPipe(p[0]), "xyz");

  Output direct(p[1], 0);  // each Write reaches the reader at once
  ASSERT_TRUE(direct.Write("event\n").ok());
  EXPECT_EQ(drainPipe(p[0]), "event\n");
  ASSERT_TRUE(direct.Flush().ok());
  ::close(p[0]);
  ::close(p[1]);
}

// A closed standard descriptor gets the null device, read-only: a file opened
// later cannot land on it, and writes to it fail as they would have.
TEST(Output, ReserveStandardFdsFillsClosedOnes) {
  EXPECT_EXIT(
      {
        ::close(1);
        ::close(2);
        ReserveStandardFds();
        int f = ::open("/dev/null", O_WRONLY);
        bool ok = f > 2 && ::fcntl(1, F_GETFD) >= 0 && ::fcntl(2, F_GETFD) >= 0 &&
                  WriteStdout("x").message() == "write /dev/stdout: bad file descriptor";
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace base
