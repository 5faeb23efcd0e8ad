// Child processes. A Cmd names a program (looked up on PATH when the name has
// no slash), its arguments, environment and working directory. Standard input
// is always the null device. Output is either captured into a string, passed
// to a sink, or (Joined) standard output and standard error share one pipe, so
// the sink sees the bytes in the order the child wrote them. Sinks are called
// on the calling thread, never concurrently.
//
// Every wait is bounded. Once the child itself has exited, its output is read
// for a grace period more (Cmd::waitDelay; default GOTOOLS_WAIT_DELAY, else
// 2s), then the pipes are closed and the run ends as if the output had: a
// process the child left behind cannot hold the run. A Cmd with a timeout runs
// in a process group of its own, which is killed when the child has not
// exited in time.
//
// Errors carry a clear text: "exec: "NAME": executable file not found in
// $PATH", "exit status N", "signal: killed" (with " (core dumped)" when so),
// "go env GOMOD: no answer after 10m0s" (code ErrTimeout).
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"

namespace base::exec {

// Receives a chunk of the child's output; the view is valid during the call.
using Sink = std::function<void(std::string_view)>;
// A sink that can fail: its first error stops the reading (see RunJoinedChecked).
using CheckedSink = std::function<Status(std::string_view)>;

// Status code of the error of a child that ran past its Cmd::timeout.
inline constexpr int ErrTimeout = 70;

// The grace period when neither Cmd::waitDelay nor GOTOOLS_WAIT_DELAY says.
inline constexpr std::chrono::nanoseconds defaultWaitDelay = std::chrono::seconds(2);

struct Cmd {
  std::string path;               // program name or path
  std::vector<std::string> args;  // arguments after the program name
  // The child's environment as NAME=value entries; nullopt inherits ours.
  std::optional<std::vector<std::string>> env;
  std::string dir;  // working directory; empty inherits ours
  // Standard error to the null device, whatever sink a call names for it.
  bool discardStderr = false;
  // When positive: the child runs in a process group of its own, and if it has
  // not exited this long after its start the group is killed and the run
  // fails with "NAME ARGS: no answer after DURATION" (ErrTimeout), NAME being
  // the program's base name.
  std::chrono::nanoseconds timeout{0};
  // How long output is still read after the child has exited; nullopt takes
  // GOTOOLS_WAIT_DELAY (Go duration syntax, such as 500ms) when it is set and
  // valid, else defaultWaitDelay. What the child wrote before it exited is
  // read even with a delay of zero.
  std::optional<std::chrono::nanoseconds> waitDelay = std::nullopt;
};

// Finds an executable on PATH the way a shell does; a name with a slash is
// returned as is when it is executable.
Result<std::string> LookPath(std::string_view name);

// Runs cmd and waits for it, passing its standard output to stdoutSink and
// its standard error to stderrSink when given (else to our standard error).
// Returns the run's error ("exit status N", ...) after all output has been
// passed on.
Status Run(const Cmd& cmd, const Sink& stdoutSink, const Sink& stderrSink = nullptr);

// Runs cmd, waits for it, and returns its standard output. Standard error goes
// to stderrSink when given, else to our standard error. A non-zero exit is an
// error ("exit status N"); the output read so far is then lost.
Result<std::string> Output(const Cmd& cmd, const Sink& stderrSink = nullptr);

// Runs cmd with standard output and standard error joined into one pipe,
// passed to sink; returns once the child has ended and all of its output has
// been passed on (or the grace period after its exit has passed).
Status RunJoined(const Cmd& cmd, const Sink& sink);

// RunJoined with a sink that can fail: at its first error the pipe is closed
// (so the child's next write fails, as on a closed pipe), the child is still
// waited for, and that error is returned.
Status RunJoinedChecked(const Cmd& cmd, const CheckedSink& sink);

// The current environment with each NAME=value of overrides replacing or
// adding that variable.
std::vector<std::string> Environ(const std::vector<std::string>& overrides = {});

}  // namespace base::exec
