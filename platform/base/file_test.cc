#include "platform/base/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace base {
namespace {

std::string tmpDir() {
  const char* t = std::getenv("TEST_TMP");
  std::string dir = std::string(t ? t : "/tmp") + "/file_test." + std::to_string(getpid());
  ::mkdir(dir.c_str(), 0755);
  return dir;
}

TEST(FileTest, ErrnoTextInGoWording) {
  EXPECT_EQ(ErrnoText(ENOENT), "no such file or directory");
  EXPECT_EQ(ErrnoText(EACCES), "permission denied");
  EXPECT_EQ(ErrnoText(EISDIR), "is a directory");
  EXPECT_EQ(PathError("open", "/x", ENOENT).message(), "open /x: no such file or directory");
}

TEST(FileTest, ReadFileBoundsAndErrors) {
  const std::string dir = tmpDir();
  const std::string name = dir + "/data";
  std::ofstream(name) << "hello, world\n";
  Result<std::string> got = ReadFile(name, 100);
  ASSERT_TRUE(got.ok()) << got.status().message();
  EXPECT_EQ(*got, "hello, world\n");

  Result<std::string> big = ReadFile(name, 5);
  ASSERT_FALSE(big.ok());
  EXPECT_EQ(big.status().code(), ErrFileTooLarge);
  EXPECT_EQ(big.status().message(), "read " + name + ": file too large");

  Result<std::string> missing = ReadFile(dir + "/nope", 100);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.status().message(), "open " + dir + "/nope: no such file or directory");

  Result<std::string> isDir = ReadFile(dir, 100);
  ASSERT_FALSE(isDir.ok());
  EXPECT_EQ(isDir.status().message(), "read " + dir + ": is a directory");
}

// The caller's buffer is asked for once, with the file's size, and never for
// an empty file or one refused before reading.
TEST(FileTest, ReadRegularFileIntoCallersBuffer) {
  const std::string dir = tmpDir();
  const std::string name = dir + "/into", empty = dir + "/empty";
  std::ofstream(name) << "package p\n";
  std::ofstream(empty) << "";
  std::string storage;
  std::vector<size_t> asked;
  auto buffer = [&](size_t n) {
    asked.push_back(n);
    storage.assign(n, '?');
    return storage.data();
  };
  auto read = [&](const std::string& path, size_t max, std::string_view* out) {
    Result<Fd> fd = OpenFile(path, O_RDONLY | O_NONBLOCK);
    EXPECT_TRUE(fd.ok()) << path;
    return ReadRegularFileInto(fd->get(), path, max, buffer, out);
  };
  std::string_view got;
  ASSERT_TRUE(read(name, 100, &got).ok());
  EXPECT_EQ(got, "package p\n");
  EXPECT_EQ(got.data(), storage.data());
  ASSERT_TRUE(read(empty, 100, &got).ok());
  EXPECT_EQ(got, "");
  Status big = read(name, 4, &got);
  EXPECT_EQ(big.code(), ErrFileTooLarge);
  EXPECT_EQ(big.message(), "read " + name + ": file too large");
  Status isDir = read(dir, 100, &got);
  EXPECT_EQ(isDir.message(), "read " + dir + ": not a regular file");
  EXPECT_EQ(asked, std::vector<size_t>{10});
}

TEST(FileTest, FifoWithoutWriterDoesNotBlockOpenNoWait) {
  const std::string fifo = tmpDir() + "/fifo";
  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Result<Fd> f = OpenFileNoWait(fifo, O_RDONLY);
  ASSERT_TRUE(f.ok()) << f.status().message();
  EXPECT_TRUE(f->valid());
  // No writer ever comes: the read sees end of file at once, not a hang.
  std::string out;
  EXPECT_TRUE(ReadAll(f->get(), fifo, 10, out).ok());
  EXPECT_EQ(out, "");
  ::unlink(fifo.c_str());
}

// A FIFO the user names is read as cat reads it: the open waits for the
// writer, and the reads go on to its end, under the same size cap. A walk's
// non-blocking open does not wait, and the readers of regular files refuse it.
TEST(FileTest, FifoIsReadToItsEndAfterALateWriter) {
  const std::string fifo = tmpDir() + "/late";
  std::signal(SIGPIPE, SIG_IGN);  // a writer left behind by a refused read
  struct Case {
    const char* what;
    std::string data;
    size_t max;
    std::string want;  // or the error
    bool ok;
  } cases[] = {
      {"small", "package p\n", 100, "package p\n", true},
      {"several pipe loads", std::string(300000, 'x'), 400000, std::string(300000, 'x'), true},
      {"over the cap", std::string(5000, 'y'), 4096, "read " + fifo + ": file too large", false},
  };
  for (const Case& c : cases) {
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      int fd = ::open(fifo.c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      for (size_t at = 0; at < c.data.size();) {
        ssize_t n = ::write(fd, c.data.data() + at, std::min<size_t>(c.data.size() - at, 7000));
        if (n <= 0) break;  // the reader gave up (over the cap)
        at += size_t(n);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ::close(fd);
    });
    Result<std::string> got = ReadFile(fifo, c.max);
    writer.join();
    ASSERT_EQ(got.ok(), c.ok) << c.what << ": " << got.status().message();
    EXPECT_EQ(c.ok ? *got : got.status().message(), c.want) << c.what;
  }

  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Result<Fd> walked = OpenFile(fifo, O_RDONLY | O_NONBLOCK);
  ASSERT_TRUE(walked.ok()) << walked.status().message();
  std::string out;
  EXPECT_EQ(ReadRegularFile(walked->get(), fifo, 100, out).message(),
            "read " + fifo + ": not a regular file");
  ::unlink(fifo.c_str());
}

TEST(FileTest, FdOwnsAndReleases) {
  int raw = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(raw, 0);
  {
    Fd a(raw);
    Fd b(std::move(a));
    EXPECT_FALSE(a.valid());
    EXPECT_EQ(b.get(), raw);
  }
  EXPECT_EQ(::fcntl(raw, F_GETFD), -1);  // closed by b
}

}  // namespace
}  // namespace base
