#include "platform/base/exec.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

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

using std::chrono::milliseconds;
using clock = std::chrono::steady_clock;

double secondsSince(clock::time_point t) {
  return std::chrono::duration<double>(clock::now() - t).count();
}

// A child that exits but leaves a process holding the pipe: what it wrote
// comes through, and the run ends once the grace period has passed, with the
// child's own exit status, in every way of running it.
TEST(Exec, GrandchildHoldingThePipeIsNotWaitedFor) {
  struct Case {
    const char* what;
    const char* script;
    std::optional<milliseconds> delay;
    const char* env;  // GOTOOLS_WAIT_DELAY, or nullptr
    double atLeast, below;
    std::string want;
    std::string err;
  } cases[] = {
      {"given delay", "echo x; sleep 30 & exit 0", milliseconds(300), nullptr, 0.25, 5, "x\n", ""},
      {"from the environment", "echo x; sleep 30 & exit 0", std::nullopt, "200ms", 0.15, 5, "x\n",
       ""},
      {"zero delay keeps what was written", "echo x; echo y; sleep 30 & exit 3", milliseconds(0),
       nullptr, 0, 5, "x\ny\n", "exit status 3"},
      {"output after the exit within the delay",
       "echo x; (sleep 0.1; echo late; sleep 30) & exit 0", milliseconds(1500), nullptr, 1.4, 5,
       "x\nlate\n", ""},
      {"pipes ended: no delay", "echo x", milliseconds(10000), nullptr, 0, 5, "x\n", ""},
  };
  for (const Case& c : cases) {
    if (c.env) {
      ::setenv("GOTOOLS_WAIT_DELAY", c.env, 1);
    } else {
      ::unsetenv("GOTOOLS_WAIT_DELAY");
    }
    // sleep's output goes to the pipe too, so it holds it open.
    Cmd cmd{"sh", {"-c", c.script}, {}, ""};
    cmd.waitDelay = c.delay;
    for (int way = 0; way < 2; way++) {
      std::string got;
      clock::time_point start = clock::now();
      Status st = way == 0 ? exec::Run(cmd, [&](std::string_view b) { got.append(b); })
                           : RunJoined(cmd, [&](std::string_view b) { got.append(b); });
      double took = secondsSince(start);
      EXPECT_EQ(st.message(), c.err) << c.what << " way " << way;
      EXPECT_EQ(got, c.want) << c.what << " way " << way;
      EXPECT_GE(took, c.atLeast) << c.what << " way " << way;
      EXPECT_LT(took, c.below) << c.what << " way " << way;
    }
  }
  ::unsetenv("GOTOOLS_WAIT_DELAY");
}

// A child that does not exit in time is killed with its process group (the
// grandchild too), and the run fails naming the command and the limit.
TEST(Exec, HangingChildIsKilledAtItsTimeLimit) {
  const std::string pidFile =
      std::string(std::getenv("TEST_TMP") ? std::getenv("TEST_TMP") : "/tmp") +
      "/exec_test_grandchild." + std::to_string(::getpid());
  Cmd cmd{"sh", {"-c", "echo started; sleep 30 & echo $! > " + pidFile + "; wait"}, {}, ""};
  cmd.timeout = milliseconds(300);
  cmd.waitDelay = milliseconds(5000);
  for (int way = 0; way < 2; way++) {
    std::string got;
    clock::time_point start = clock::now();
    Status st = way == 0 ? exec::Run(cmd, [&](std::string_view b) { got.append(b); })
                         : RunJoined(cmd, [&](std::string_view b) { got.append(b); });
    double took = secondsSince(start);
    EXPECT_EQ(st.code(), ErrTimeout) << way;
    EXPECT_EQ(st.message(), "sh -c " + cmd.args[1] + ": no answer after 300ms") << way;
    EXPECT_EQ(got, "started\n") << way;
    EXPECT_GE(took, 0.25) << way;
    EXPECT_LT(took, 4.0) << way;  // the group's end closed the pipe: no grace needed
    std::ifstream in(pidFile);
    pid_t grandchild = 0;
    ASSERT_TRUE(in >> grandchild) << way;
    // Killed: gone, or a zombie waiting for whoever adopted it.
    bool gone = false;
    for (int i = 0; i < 100 && !gone; i++) {
      std::ifstream stat("/proc/" + std::to_string(grandchild) + "/stat");
      std::string pidText, comm, state;
      gone = !(stat >> pidText >> comm >> state) || state == "Z";
      if (!gone) ::usleep(20000);
    }
    EXPECT_TRUE(gone) << "grandchild " << grandchild << " survived";
  }
  ::unlink(pidFile.c_str());

  // In time: no error, and the path's base name is what errors name.
  Cmd quick{"/bin/sh", {"-c", "echo ok"}, {}, ""};
  quick.timeout = milliseconds(5000);
  Result<std::string> out = Output(quick);
  ASSERT_TRUE(out.ok()) << out.status().message();
  EXPECT_EQ(*out, "ok\n");
  quick.args = {"-c", "sleep 5"};
  quick.timeout = milliseconds(100);
  EXPECT_EQ(Output(quick).status().message(), "sh -c sleep 5: no answer after 100ms");
}

// A sink that fails stops the reading: the child's next write meets a closed
// pipe (and its SIGPIPE), the child is still waited for, and the sink's error
// is the run's.
TEST(Exec, FailingSinkClosesThePipeAndReapsTheChild) {
  Cmd cmd{"sh", {"-c", "while :; do echo line; done"}, {}, ""};
  int calls = 0;
  clock::time_point start = clock::now();
  Status st = RunJoinedChecked(cmd, [&](std::string_view) {
    return ++calls < 3 ? Status::OK() : Status::Error("write /dev/stdout: broken pipe");
  });
  EXPECT_EQ(st.message(), "write /dev/stdout: broken pipe");
  EXPECT_EQ(calls, 3);
  EXPECT_LT(secondsSince(start), 5.0);
  Status quiet = RunJoinedChecked(Cmd{"sh", {"-c", "echo a; exit 4"}, {}, ""},
                                  [](std::string_view) { return Status::OK(); });
  EXPECT_EQ(quiet.message(), "exit status 4");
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
