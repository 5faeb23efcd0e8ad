// End-to-end tests of the verdictor program on a real Go test program built
// from testdata/fixture with `go test -c`.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "platform/base/exec.h"

namespace {

using nlohmann::ordered_json;

std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

const std::string binDir = envOr("BIN_DIR", "../../build/bin");
const std::string sourceRoot = envOr("SOURCE_ROOT", "../..");
const std::string tmpDir = envOr("TEST_TMP", "/tmp") + "/verdictor_e2e";
const std::string verdictorBin = binDir + "/verdictor";
const std::string fixtureBin = tmpDir + "/fixture.test";

std::string shellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out.push_back(c);
    }
  }
  return out + "'";
}

struct RunResult {
  std::string out;  // standard output
  int status;       // exit status
};

// Runs a shell command line; returns its standard output and exit status.
RunResult shell(const std::string& line, std::vector<std::string> env = {}) {
  std::string script = line + "; echo \"#status=$?\"";
  base::exec::Cmd cmd{"sh", {"-c", script}, base::exec::Environ(env), ""};
  base::Result<std::string> r = base::exec::Output(cmd);
  EXPECT_TRUE(r.ok()) << r.status().message();
  std::string out = r.ok() ? *r : "";
  size_t mark = out.rfind("#status=");
  if (mark == std::string::npos) return {out, -1};
  int status = std::atoi(out.c_str() + mark + 8);
  return {out.substr(0, mark), status};
}

struct Event {
  std::string action, package, test, output;
  bool hasTime = false, hasElapsed = false;
  double elapsed = 0;
};

std::vector<Event> parseEvents(const std::string& text) {
  std::vector<Event> events;
  std::istringstream in(text);
  std::string line;
  static const std::vector<std::string> order = {"Time", "Action",  "Package",
                                                 "Test", "Elapsed", "Output"};
  while (std::getline(in, line)) {
    ordered_json j = ordered_json::parse(line);
    size_t next = 0;
    for (auto& [key, value] : j.items()) {
      while (next < order.size() && order[next] != key) next++;
      EXPECT_LT(next, order.size()) << "field out of order in " << line;
    }
    Event e;
    e.action = j.at("Action");
    if (j.contains("Package")) e.package = j["Package"];
    if (j.contains("Test")) e.test = j["Test"];
    if (j.contains("Output")) e.output = j["Output"];
    e.hasTime = j.contains("Time");
    if (j.contains("Elapsed")) {
      e.hasElapsed = true;
      e.elapsed = j["Elapsed"];
    }
    events.push_back(e);
  }
  return events;
}

std::string joinedOutput(const std::vector<Event>& events) {
  std::string all;
  for (const auto& e : events)
    if (e.action == "output") all += e.output;
  return all;
}

// Test name -> its terminal action (pass, fail, skip).
std::map<std::string, std::string> results(const std::vector<Event>& events) {
  std::map<std::string, std::string> r;
  for (const auto& e : events)
    if (!e.test.empty() && (e.action == "pass" || e.action == "fail" || e.action == "skip"))
      r[e.test] = e.action;
  return r;
}

std::set<std::string> started(const std::vector<Event>& events) {
  std::set<std::string> s;
  for (const auto& e : events)
    if (e.action == "run") s.insert(e.test);
  return s;
}

std::string withoutDurations(const std::string& s) {
  static const std::regex duration(R"(\(\d+\.\d+s\))");
  return std::regex_replace(s, duration, "(D)");
}

class VerdictorE2E : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    mkdir((envOr("TEST_TMP", "/tmp")).c_str(), 0755);
    mkdir(tmpDir.c_str(), 0755);
    RunResult built = shell("cd " + shellQuote(sourceRoot + "/cmd/verdictor/testdata/fixture") +
                            " && go test -c -o " + shellQuote(fixtureBin) + " . 2>&1");
    ASSERT_EQ(built.status, 0) << built.out;
  }
};

TEST_F(VerdictorE2E, ProgramModeReportsEveryTest) {
  RunResult r = shell(shellQuote(verdictorBin) + " -p example.com/fixture " +
                      shellQuote(fixtureBin) + " -test.v");
  EXPECT_EQ(r.status, 1) << "a failing test program gives status 1";
  std::vector<Event> events = parseEvents(r.out);
  ASSERT_FALSE(events.empty());
  for (const auto& e : events) EXPECT_EQ(e.package, "example.com/fixture");
  std::map<std::string, std::string> want = {
      {"TestPass", "pass"},         {"TestFail", "fail"},
      {"TestSkip", "skip"},         {"TestParallel", "pass"},
      {"TestParallel/a", "pass"},   {"TestParallel/b", "pass"},
      {"TestParallel/c", "pass"},   {"TestNested", "fail"},
      {"TestNested/outer", "fail"}, {"TestNested/outer/inner", "fail"},
      {"TestStderr", "pass"},       {"TestPanic", "skip"},
      {"TestNoNewline", "skip"},
  };
  EXPECT_EQ(results(events), want);
  std::set<std::string> names;
  for (const auto& [name, _] : want) names.insert(name);
  EXPECT_EQ(started(events), names);
  const Event& last = events.back();
  EXPECT_EQ(last.action, "fail");
  EXPECT_EQ(last.test, "");
  EXPECT_FALSE(last.hasTime);

  // Parallel subtests pause, then continue; the pause event follows its own line.
  for (const char* sub : {"TestParallel/a", "TestParallel/b", "TestParallel/c"}) {
    size_t run = 0, pause = 0, cont = 0;
    for (size_t i = 0; i < events.size(); i++) {
      if (events[i].test != sub) continue;
      if (events[i].action == "run" && !run) run = i;
      if (events[i].action == "pause" && !pause) pause = i;
      if (events[i].action == "cont" && !cont) cont = i;
    }
    EXPECT_TRUE(run && pause && cont && run < pause && pause < cont) << sub;
    EXPECT_EQ(events[pause - 1].action, "output");
    EXPECT_EQ(events[pause - 1].output, std::string("=== PAUSE ") + sub + "\n");
    EXPECT_EQ(events[run + 1].output, std::string("=== RUN   ") + sub + "\n");
  }

  // Log lines of a nested subtest belong to it.
  bool sawInnerLog = false;
  for (const auto& e : events) {
    if (e.action == "output" && e.output.find("inner log") != std::string::npos) {
      EXPECT_EQ(e.test, "TestNested/outer/inner");
      sawInnerLog = true;
    }
  }
  EXPECT_TRUE(sawInnerLog);
}

TEST_F(VerdictorE2E, OutputIsExactlyTheProgramsJoinedOutput) {
  const std::string tests = "-test.v -test.run 'TestPass|TestFail|TestNested|TestStderr|TestSkip'";
  RunResult direct = shell(shellQuote(fixtureBin) + " " + tests + " 2>&1");
  RunResult converted =
      shell(shellQuote(verdictorBin) + " " + shellQuote(fixtureBin) + " " + tests);
  std::vector<Event> events = parseEvents(converted.out);
  EXPECT_EQ(withoutDurations(joinedOutput(events)), withoutDurations(direct.out));

  // Standard error is interleaved in write order and attributed to the running test.
  std::vector<std::string> stderrTest;
  for (const auto& e : events)
    if (e.action == "output" && e.output.rfind("to std", 0) == 0) stderrTest.push_back(e.output);
  EXPECT_EQ(stderrTest,
            (std::vector<std::string>{"to stdout 1\n", "to stderr\n", "to stdout 2\n"}));
  for (const auto& e : events) {
    if (e.output == "to stderr\n") {
      EXPECT_EQ(e.test, "TestStderr");
    }
  }

  // Standard input mode on the same bytes gives the same outputs and always succeeds.
  std::string saved = tmpDir + "/saved.txt";
  { std::ofstream(saved) << direct.out; }
  RunResult piped = shell(shellQuote(verdictorBin) + " < " + shellQuote(saved));
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(joinedOutput(parseEvents(piped.out)), direct.out);
}

TEST_F(VerdictorE2E, BenchmarkRun) {
  // Verbose: the benchmark's result line is plain output; with -t every event is timed.
  RunResult verbose = shell(shellQuote(verdictorBin) + " -t " + shellQuote(fixtureBin) +
                            " -test.v -test.run '^$' -test.bench . -test.benchtime 20ms");
  EXPECT_EQ(verbose.status, 0);
  std::vector<Event> events = parseEvents(verbose.out);
  // The program prints the padded name and its tab before it measures, so the
  // result line comes whole or, when the name was read on its own, as the
  // name up to the tab followed by the rest of the line.
  bool sawResult = false;
  for (size_t i = 0; i < events.size(); i++) {
    const Event& e = events[i];
    EXPECT_TRUE(e.hasTime);
    if (e.action != "output" || e.output.rfind("BenchmarkFormat-", 0) != 0) continue;
    if (e.output.find("ns/op") != std::string::npos) {
      sawResult = true;
    } else if (e.output.back() == '\t' && i + 1 < events.size()) {
      EXPECT_EQ(events[i + 1].action, "output");
      EXPECT_NE(events[i + 1].output.find("ns/op"), std::string::npos) << events[i + 1].output;
      EXPECT_EQ(events[i + 1].output.back(), '\n');
      sawResult = true;
    }
  }
  EXPECT_TRUE(sawResult);
  EXPECT_EQ(events.back().action, "pass");
  EXPECT_TRUE(events.back().hasElapsed);

  // Quiet: the benchmark's log comes under a "--- BENCH:" report, which becomes a bench event.
  RunResult quiet = shell(shellQuote(verdictorBin) + " " + shellQuote(fixtureBin) +
                          " -test.run '^$' -test.bench . -test.benchtime 20ms");
  EXPECT_EQ(quiet.status, 0);
  events = parseEvents(quiet.out);
  std::string benchName;
  for (const auto& e : events)
    if (e.action == "bench") benchName = e.test;
  EXPECT_EQ(benchName.rfind("BenchmarkFormat-", 0), 0u) << quiet.out;
  for (const auto& e : events) {
    if (e.output.find("bench log") != std::string::npos) {
      EXPECT_EQ(e.test, benchName);
    }
  }
}

TEST_F(VerdictorE2E, PanicReportsTheFailure) {
  RunResult r = shell(
      shellQuote(verdictorBin) + " " + shellQuote(fixtureBin) + " -test.v -test.run TestPanic",
      {"FIXTURE_PANIC=1"});
  EXPECT_EQ(r.status, 1);
  std::vector<Event> events = parseEvents(r.out);
  EXPECT_EQ(results(events)["TestPanic"], "fail");
  EXPECT_NE(joinedOutput(events).find("panic: boom"), std::string::npos);
  EXPECT_EQ(events.back().action, "fail") << "a program that fails cannot end in pass";
}

TEST_F(VerdictorE2E, OutputWithoutFinalNewline) {
  RunResult r = shell(
      shellQuote(verdictorBin) + " " + shellQuote(fixtureBin) + " -test.v -test.run TestNoNewline",
      {"FIXTURE_NONEWLINE=1"});
  EXPECT_EQ(r.status, 0);
  std::vector<Event> events = parseEvents(r.out);
  ASSERT_GE(events.size(), 2u);
  const Event& partial = events[events.size() - 2];
  EXPECT_EQ(partial.action, "output");
  EXPECT_EQ(partial.output, "partial line");
  EXPECT_EQ(partial.test, "TestNoNewline");
  EXPECT_EQ(events.back().action, "pass");
  EXPECT_EQ(events.back().test, "TestNoNewline");
}

TEST_F(VerdictorE2E, CommandLine) {
  struct Case {
    std::string args;
    int status;
    std::string out;
  } cases[] = {
      // A missing program: one output event with the run error, then the final event.
      {"no-such-test-program", 1,
       "{\"Action\":\"output\",\"Output\":\"verdictor: exec: \\\"no-such-test-program\\\": "
       "executable file not "
       "found in $PATH\\n\"}\n{\"Action\":\"fail\"}\n"},
      {"-p x ./no/such.test", 1,
       "{\"Action\":\"output\",\"Package\":\"x\",\"Output\":\"verdictor: fork/exec ./no/such.test: "
       "no such file or "
       "directory\\n\"}\n{\"Action\":\"fail\",\"Package\":\"x\"}\n"},
      {"-h", 2, ""},
      {"-help", 2, ""},
      {"-x", 2, ""},
      {"-p", 2, ""},
      {"-t=maybe", 2, ""},
      {"< /dev/null", 0, "{\"Action\":\"pass\"}\n"},
      {"-- < /dev/null", 0, "{\"Action\":\"pass\"}\n"},
      // Options after the program name belong to the program.
      {"sh -c 'echo \"$1\"' sh -t", 0,
       "{\"Action\":\"output\",\"Output\":\"-t\\n\"}\n{\"Action\":\"pass\"}\n"},
  };
  for (const auto& c : cases) {
    RunResult r = shell(shellQuote(verdictorBin) + " " + c.args + " 2>/dev/null");
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
  RunResult usage = shell(shellQuote(verdictorBin) + " -x 2>&1 >/dev/null");
  EXPECT_EQ(usage.out,
            "flag provided but not defined: -x\nusage: go tool verdictor [-p pkg] [-t] [./pkg.test "
            "-test.v]\n");
}

TEST_F(VerdictorE2E, GotestsumReadsTheStream) {
  RunResult r =
      shell("cd " + shellQuote(tmpDir) + " && gotestsum --format standard-quiet --raw-command -- " +
            shellQuote(verdictorBin) + " -p example.com/fixture ./fixture.test -test.v 2>&1");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("DONE 13 tests, 3 skipped, 4 failures"), std::string::npos) << r.out;
  RunResult ok =
      shell("cd " + shellQuote(tmpDir) + " && gotestsum --format standard-quiet --raw-command -- " +
            shellQuote(verdictorBin) +
            " -p example.com/fixture ./fixture.test -test.v -test.run 'TestPass|TestSkip' 2>&1");
  EXPECT_EQ(ok.status, 0) << ok.out;
  EXPECT_NE(ok.out.find("DONE 2 tests, 1 skipped"), std::string::npos) << ok.out;
}

// Standard output that cannot be written ends the run with the error on
// standard error and exit status 1, in both modes; a test program whose
// events cannot be written is still waited for, and ends by its closed pipe.
TEST_F(VerdictorE2E, FailedEventWritesEndTheRun) {
  const std::string v = shellQuote(verdictorBin);
  const std::string endless = " sh -c 'while :; do echo x; done'";
  struct Case {
    std::string line;  // standard error is what is captured
    int status;
    std::string err;
  } cases[] = {
      {"printf 'PASS\\n' | " + v + " >/dev/full", 1,
       "verdictor: write /dev/stdout: no space left on device\n"},
      {"printf 'PASS\\n' | " + v + " >&-", 1,
       "verdictor: write /dev/stdout: bad file descriptor\n"},
      {v + endless + " >/dev/full", 1, "verdictor: write /dev/stdout: no space left on device\n"},
      {v + endless + " >&-", 1, "verdictor: write /dev/stdout: bad file descriptor\n"},
      // With SIGPIPE ignored, a reader that went away is a write error too.
      {"trap '' PIPE; yes x 2>/dev/null | " + v + " | head -c 10 >/dev/null", 1,
       "verdictor: write /dev/stdout: broken pipe\n"},
      {"trap '' PIPE; " + v + endless + " | head -c 10 >/dev/null", 1,
       "verdictor: write /dev/stdout: broken pipe\n"},
  };
  for (const Case& c : cases) {
    // The status of the verdictor, whatever stands after it in a pipeline.
    RunResult r =
        shell("{ timeout 20 bash -c " + shellQuote("set -o pipefail; { " + c.line + "; } 2>&3") +
              "; } 3>&1 2>/dev/null");
    EXPECT_EQ(r.status, c.status) << c.line;
    EXPECT_EQ(r.out, c.err) << c.line;
  }
}

// A test program that leaves a process behind holding the pipe: its events
// come through, and the run ends once the grace period after its exit is
// over, not when that process ends.
TEST_F(VerdictorE2E, BackgroundProcessDoesNotHoldTheRun) {
  const auto start = std::chrono::steady_clock::now();
  RunResult r =
      shell("timeout 20 " + shellQuote(verdictorBin) + " sh -c 'echo x; sleep 30 & exit 0'",
            {"GOTOOLS_WAIT_DELAY=300ms"});
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "{\"Action\":\"output\",\"Output\":\"x\\n\"}\n{\"Action\":\"pass\"}\n");
  EXPECT_LT(took, 15.0);
}

}  // namespace
