// Tests of child processes: captured and discarded output, environment,
// working directory, errors and write order; and of the logger.
#include "platform/base/exec.h"

#include <gtest/gtest.h>

#include "platform/base/log.h"

namespace base::exec {
namespace {

TEST(Exec, OutputCapturesStdout) {
  Result<std::string> out =
      Output(Cmd{"sh", {"-c", "printf 'a\\nb'; printf err >&2"}, {}, ""}, [](std::string_view) {});
  ASSERT_TRUE(out.ok()) << out.status().message();
  EXPECT_EQ(*out, "a\nb");
}

// A discarded standard error is the null device in the child (which can
// write to it) and reaches no sink.
TEST(Exec, DiscardedStderrGoesToTheNullDevice) {
  Cmd cmd{"sh", {"-c", "readlink /proc/self/fd/2; echo gone >&2 && echo wrote"}, {}, ""};
  cmd.discardStderr = true;
  std::string err;
  Result<std::string> out = Output(cmd, [&](std::string_view chunk) { err.append(chunk); });
  ASSERT_TRUE(out.ok()) << out.status().message();
  EXPECT_EQ(*out, "/dev/null\nwrote\n");
  EXPECT_EQ(err, "");
}

TEST(Exec, EnvironmentDirectoryAndNullStdin) {
  Cmd cmd{"sh", {"-c", "echo $FOO; pwd; cat"}, Environ({"FOO=bar"}), "/tmp"};
  Result<std::string> out = Output(cmd);
  ASSERT_TRUE(out.ok()) << out.status().message();
  EXPECT_EQ(*out, "bar\n/tmp\n");
  Cmd bare{"/bin/sh", {"-c", "echo \"[$FOO]\""}, std::vector<std::string>{}, ""};
  EXPECT_EQ(*Output(bare), "[]\n");
}

TEST(Exec, Errors) {
  struct Case {
    Cmd cmd;
    std::string want;
  } cases[] = {
      {{"no-such-program-xyz", {}, {}, ""},
       "exec: \"no-such-program-xyz\": executable file not found in $PATH"},
      {{"./no/such/file", {}, {}, ""}, "fork/exec ./no/such/file: no such file or directory"},
      {{"sh", {"-c", "exit 3"}, {}, ""}, "exit status 3"},
      {{"sh", {"-c", "kill -KILL $$"}, {}, ""}, "signal: killed"},
  };
  for (const auto& c : cases) {
    Result<std::string> out = Output(c.cmd);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.status().message(), c.want);
    Status joined = RunJoined(c.cmd, [](std::string_view) {});
    EXPECT_EQ(joined.message(), c.want);
  }
}

TEST(Exec, JoinedKeepsWriteOrder) {
  std::string got;
  Status st = RunJoined(Cmd{"sh", {"-c", "echo 1; echo 2 >&2; echo 3; echo 4 >&2"}, {}, ""},
                        [&](std::string_view chunk) { got.append(chunk); });
  EXPECT_TRUE(st.ok());
  EXPECT_EQ(got, "1\n2\n3\n4\n");
}

TEST(Logger, Format) {
  Logger log(stderr, "doc: ", 0);
  EXPECT_EQ(log.Format("boom"), "doc: boom\n");
  EXPECT_EQ(log.Format("line\n"), "doc: line\n");
  log.SetFlags(Logger::LstdFlags);
  log.SetPrefix("");
  std::string line = log.Format("x");
  // 2009/01/23 01:23:23 x
  ASSERT_EQ(line.size(), 22u);
  EXPECT_EQ(line[4], '/');
  EXPECT_EQ(line[7], '/');
  EXPECT_EQ(line[10], ' ');
  EXPECT_EQ(line[13], ':');
  EXPECT_EQ(line.substr(19), " x\n");
}

}  // namespace
}  // namespace base::exec
