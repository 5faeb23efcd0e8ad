// Child processes. A Cmd names a program (looked up on PATH when the name has
// no slash), its arguments, environment and working directory. Standard input
// is always the null device. Output is either captured into a string, passed
// to a sink, or (Joined) standard output and standard error share one pipe that
// a single reader thread drains into the sink, so the sink sees the bytes in
// the order the child wrote them and is never called concurrently.
//
// Errors carry a clear text: "exec: "NAME": executable file not found in
// $PATH", "exit status N", "signal: killed" (with " (core dumped)" when so).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"

namespace base::exec {

// Receives a chunk of the child's output; the view is valid during the call.
using Sink = std::function<void(std::string_view)>;

struct Cmd {
  std::string path;               // program name or path
  std::vector<std::string> args;  // arguments after the program name
  // The child's environment as NAME=value entries; nullopt inherits ours.
  std::optional<std::vector<std::string>> env;
  std::string dir;  // working directory; empty inherits ours
  // Standard error to the null device, whatever sink a call names for it.
  bool discardStderr = false;
};

// Finds an executable on PATH the way a shell does; a name with a slash is
// returned as is when it is executable.
Result<std::string> LookPath(std::string_view name);

// Runs cmd and waits for it, passing its standard output to stdoutSink and
// its standard error to stderrSink when given (else to our standard error),
// both from the calling thread. Returns the run's error ("exit status N", ...)
// after all output has been passed on.
Status Run(const Cmd& cmd, const Sink& stdoutSink, const Sink& stderrSink = nullptr);

// Runs cmd, waits for it, and returns its standard output. Standard error goes
// to stderrSink when given, else to our standard error. A non-zero exit is an
// error ("exit status N"); the output read so far is then lost.
Result<std::string> Output(const Cmd& cmd, const Sink& stderrSink = nullptr);

// Runs cmd with standard output and standard error joined into one pipe, read
// on one background thread and passed to sink; returns once the child has
// ended and all of its output has been passed on.
Status RunJoined(const Cmd& cmd, const Sink& sink);

// The current environment with each NAME=value of overrides replacing or
// adding that variable.
std::vector<std::string> Environ(const std::vector<std::string>& overrides = {});

}  // namespace base::exec
