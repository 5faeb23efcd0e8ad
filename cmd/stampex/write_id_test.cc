// The -w rewrite as a whole or not at all: injected write failures, files
// that change while they are hashed, a real file size limit, concurrent runs.
#include "cmd/stampex/write_id.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "cmd/internal/stampex/testing.h"

namespace stampex {
namespace {

using namespace stampex::testing;

const std::string staleID = "abc/def/staleStaleStaleStale";

// A file whose ID has three copies: in the raw marker at its start, one past
// 8 KiB and one past 256 KiB.
std::string threeCopies() {
  std::string data = RawMarker("\"" + staleID + "\"");
  data += std::string(8192, 'a') + staleID;
  data += std::string(256 << 10, 'b') + staleID + "tail";
  return data;
}

class WriteIDTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = TempDir("stampex_write_id_test"); }
  fs::path write(const std::string& name, std::string_view data) {
    WriteBytes(dir_ / name, data);
    return dir_ / name;
  }
  // The bytes a successful rewrite leaves, from a run on a copy.
  std::string rewritten(const std::string& data) {
    const fs::path f = write("reference", data);
    std::vector<std::string> warnings;
    base::Status st = WriteID(f.string(), warnings);
    EXPECT_TRUE(st.ok()) << st.message();
    return ReadBytes(f);
  }
  fs::path dir_;
};

// A writer that fails on the calls named, else writes.
std::function<WriteAtFunc(WriteAtFunc)> failingOn(std::vector<int> calls, std::string path) {
  return [calls, path](WriteAtFunc real) -> WriteAtFunc {
    auto n = std::make_shared<int>(0);
    return [=](std::span<const uint8_t> b, int64_t off) {
      ++*n;
      for (int c : calls) {
        if (c == *n) return base::Status::Error("write " + path + ": input/output error");
      }
      return real(b, off);
    };
  };
}

TEST_F(WriteIDTest, AFailedWritePutsBackWhatWasWritten) {
  const std::string data = threeCopies();
  const std::string good = rewritten(data);
  ASSERT_NE(good, data);
  struct Case {
    const char* what;
    std::vector<int> failing;  // calls: writes 1-3, then the putting back
    std::string err;           // F for the path
    bool restored;
  } cases[] = {
      {"first write", {1}, "write F: input/output error", true},
      {"second write", {2}, "write F: input/output error", true},
      {"last write", {3}, "write F: input/output error", true},
      // Writes 1 and 2 done, 3 fails; putting back goes 3, 2, 1 (calls 4-6).
      {"putting back fails too",
       {3, 5},
       "write F: input/output error; putting back the bytes already written failed: write F: "
       "input/output error",
       false},
      {"none", {}, "", false},
  };
  for (const Case& c : cases) {
    const fs::path f = write("target", data);
    std::vector<std::string> warnings;
    WriteHooks hooks;
    hooks.wrapWriter = failingOn(c.failing, f.string());
    base::Status st = WriteID(f.string(), warnings, hooks);
    std::string err = st.message();
    for (size_t at; (at = err.find(f.string())) != std::string::npos;) {
      err.replace(at, f.string().size(), "F");
    }
    EXPECT_EQ(err, c.err) << c.what;
    const std::string after = ReadBytes(f);
    if (c.restored) {
      EXPECT_TRUE(after == data) << c.what << ": not put back";
    } else if (c.failing.empty()) {
      EXPECT_TRUE(after == good) << c.what;
    } else {
      EXPECT_FALSE(after == data) << c.what;
    }
  }
}

TEST_F(WriteIDTest, AFileThatChangedMeanwhileIsNotWritten) {
  const std::string data = threeCopies();
  const off_t second = off_t(data.find(staleID, 100));
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> change;
  } cases[] = {
      {"truncated", [](const fs::path& f) { fs::resize_file(f, 9000); }},
      {"grown", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) + 1); }},
      {"a copy replaced, same size",
       [second](const fs::path& f) {
         int fd = ::open(f.c_str(), O_WRONLY);
         const std::string other = "abc/def/otherOtherOtherOther";
         ASSERT_EQ(::pwrite(fd, other.data(), other.size(), second), ssize_t(other.size()));
         ::close(fd);
       }},
      {"touched only",
       [](const fs::path& f) {
         timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
         ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), times, 0), 0);
       }},
  };
  for (const Case& c : cases) {
    const fs::path f = write("changing", data);
    std::string changed;
    WriteHooks hooks;
    hooks.beforeCheck = [&] {
      c.change(f);
      changed = ReadBytes(f);
    };
    std::vector<std::string> warnings;
    base::Status st = WriteID(f.string(), warnings, hooks);
    EXPECT_EQ(st.message(), f.string() +
                                ": file changed while its build ID was being rewritten; nothing "
                                "was written")
        << c.what;
    EXPECT_TRUE(ReadBytes(f) == changed) << c.what << ": written after all";
  }
}

// A real write past the file size limit (EFBIG, with SIGXFSZ ignored): the
// copies before the limit are put back, and the program says why it failed.
TEST_F(WriteIDTest, FileSizeLimitLeavesTheFileWhole) {
  const std::string data = threeCopies();
  const fs::path f = write("limited", data);
  // bash counts the limit in KiB: the third copy lies past it.
  RunResult r = RunShell("ulimit -f 64; exec timeout 20 " + ShellQuote(StampexProgram()) + " -w " +
                         ShellQuote(f.string()));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "stampex: write " + f.string() + ": file too large\n");
  EXPECT_TRUE(ReadBytes(f) == data);
  RunResult unlimited = RunStampex("-w " + ShellQuote(f.string()));
  EXPECT_EQ(unlimited.status, 0) << unlimited.err;
  EXPECT_TRUE(ReadBytes(f) == rewritten(data));
}

// Runs that meet on one file wait for each other: each reads only once the
// one before has written everything. The runs started while this test holds
// the lock see the bytes it leaves, and the later one finds nothing to do.
TEST_F(WriteIDTest, ConcurrentRunsWaitForTheLock) {
  const std::string data = threeCopies();
  const std::string good = rewritten(data);
  const fs::path f = write("shared", data);
  int held = ::open(f.c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  RunResult results[2];
  std::vector<std::thread> runs;
  for (int i = 0; i < 2; i++) {
    runs.emplace_back([&, i] { results[i] = RunStampex("-w " + ShellQuote(f.string())); });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  // Both wait; what the holder writes now is what they will read.
  EXPECT_TRUE(ReadBytes(f) == data);
  std::string other = data;
  const std::string otherID = "abc/def/otherOtherOtherOther";
  for (size_t at; (at = other.find(staleID)) != std::string::npos;)
    other.replace(at, staleID.size(), otherID);
  WriteBytes(f, other);
  ASSERT_EQ(::flock(held, LOCK_UN), 0);
  ::close(held);
  for (std::thread& t : runs) t.join();
  for (const RunResult& r : results) {
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
  }
  // The hash ignores the ID's bytes: the same new ID in every copy.
  EXPECT_TRUE(ReadBytes(f) == good);
}

TEST_F(WriteIDTest, StandardOutputErrorsAreReported) {
  const fs::path f = write("print", threeCopies());
  const std::string run =
      "timeout 20 " + ShellQuote(StampexProgram()) + " " + ShellQuote(f.string());
  struct Case {
    const char* redirect;
    std::string err;
  } cases[] = {
      {" > /dev/full", "stampex: write /dev/stdout: no space left on device\n"},
      {" >&-", "stampex: write /dev/stdout: bad file descriptor\n"},
  };
  for (const Case& c : cases) {
    RunResult r = RunShell(run + c.redirect);
    EXPECT_EQ(r.status, 1) << c.redirect;
    EXPECT_EQ(r.err, c.err) << c.redirect;
  }
}

}  // namespace
}  // namespace stampex
