// verdictor: converts verbose Go test output into a stream of JSON events,
// from standard input or from a test program that it starts.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/internal/verdictor/converter.h"
#include "platform/base/exec.h"
#include "platform/base/file.h"
#include "platform/base/flag.h"
#include "platform/base/output.h"

namespace verdictor {
namespace {

std::string flagP;
bool flagT = false;

[[noreturn]] void usage() {
  std::fputs("usage: go tool verdictor [-p pkg] [-t] [./pkg.test -test.v]\n", stderr);
  std::fflush(stderr);
  std::_Exit(2);
}

// Reports the failed write of standard output; exit status 1.
int outputFailed(const base::Status& err) {
  std::string line = "verdictor: " + err.message() + "\n";
  (void)base::WriteAllTo(2, line, "/dev/stderr");
  return 1;
}

// Standard output, one event line per write(2) call with no buffering, so a
// reader sees each event as soon as it is made. Its first failure drops every
// later line and ends the run. The calls are made from this loop itself: a
// return to a frame made before a system call is mispredicted, so each frame
// between the loop and the call would cost that once per event.
struct eventWriter {
  base::Status err;
  void writeLines(std::span<const std::string_view> lines) {
    if (!err.ok()) return;
    for (std::string_view line : lines) {
      if (int e = base::WriteAll(1, line); e != 0) {
        err = base::PathError("write", "/dev/stdout", e);
        return;
      }
    }
  }
  const base::Status& status() const { return err; }
};

// Counts every byte the test program writes on its way to the converter.
struct countWriter {
  int64_t n = 0;
  Converter* w;
  void Write(std::string_view b) {
    n += static_cast<int64_t>(b.size());
    w->Write(b);
  }
};

int run(const std::vector<std::string>& args) {
  base::FlagSet flags("verdictor");
  flags.SetUsage(usage);
  flags.StringVar(&flagP, "p", "", "report `pkg` as the package being tested in each event");
  flags.BoolVar(&flagT, "t", false, "include timestamps in events");
  if (base::Status st = flags.Parse(args); !st.ok()) return base::ParseExitStatus(st);

  Mode mode = flagT ? Timestamp : Mode{0};
  eventWriter out;
  LinesSink sink{[](void* w, std::span<const std::string_view> lines) {
                   static_cast<eventWriter*>(w)->writeLines(lines);
                 },
                 &out};
  std::unique_ptr<Converter> c = NewConverter(sink, flagP, mode);

  if (flags.NArg() == 0) {
    std::vector<char> buf(64 * 1024);
    while (out.status().ok()) {
      ssize_t n = ::read(0, buf.data(), buf.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // end of input, or a read error, ends the copy
      c->Write(std::string_view(buf.data(), static_cast<size_t>(n)));
    }
    c->Close();
    return out.status().ok() ? 0 : outputFailed(out.status());
  }

  base::exec::Cmd cmd;
  cmd.path = flags.Arg(0);
  cmd.args.assign(flags.Args().begin() + 1, flags.Args().end());
  countWriter w{0, c.get()};
  // A failed event write closes the pipe: the test program's next write
  // fails as on any closed pipe, and it is still waited for.
  base::Status err = base::exec::RunJoinedChecked(cmd, [&w, &out](std::string_view chunk) {
    w.Write(chunk);
    return out.status();
  });
  if (!out.status().ok()) {
    c->Close();
    return outputFailed(out.status());
  }
  if (err.ok()) {
    c->Close();
    return 0;
  }
  if (w.n == 0) {
    std::string msg = "verdictor: " + err.message() + "\n";
    c->Write(msg);
  }
  // The run failed, so the stream cannot end in "pass" whatever the output said.
  c->MarkFailed();
  c->Close();
  return out.status().ok() ? 1 : outputFailed(out.status());
}

}  // namespace
}  // namespace verdictor

int main(int argc, char** argv) {
  base::ReserveStandardFds();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return verdictor::run(args);
}
