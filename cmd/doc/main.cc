// doc prints the documentation of a Go package, symbol, method or field.
// Usage: see usageText() in args.cc; exit status 0 on success, 1 on failure, 2 for
// a usage error.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/doc/args.h"
#include "cmd/doc/run.h"
#include "platform/base/file.h"
#include "platform/base/log.h"
#include "platform/go/build/code_roots.h"
#include "platform/go/build/context.h"

namespace {

// Standard output, written with as few system calls as it takes (one for any
// buffer the pipe or file accepts whole).
base::Status writeStdout(std::string_view b) {
  while (!b.empty()) {
    ssize_t n = write(1, b.data(), b.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return base::PathError("write", "/dev/stdout", errno);
    }
    b.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

// The exit status for st, after writing what it says to standard error.
int report(const base::Status& st) {
  if (st.ok()) return 0;
  if (st.code() == doc::kUsage) {
    if (!st.message().empty()) base::StdLog().Print(st.message());
    std::fputs(doc::usageText().c_str(), stderr);
    return 2;
  }
  base::StdLog().Print(st.message());
  return 1;
}

base::Status run(const std::vector<std::string>& args) {
  // The code roots come first: the go command is asked before any argument
  // is looked at.
  go::build::Context ctx = go::build::DefaultContext();
  auto roots = go::build::FindCodeRoots(ctx);
  if (!roots.ok()) return roots.status();
  // Lives until the process ends, which does not wait for its destruction.
  auto* r = new doc::Run;
  r->Start(std::move(ctx), std::move(roots).value());
  return doc::do_(writeStdout, *r, args);
}

}  // namespace

int main(int argc, char** argv) {
  base::StdLog().SetPrefix("doc: ");
  base::StdLog().SetFlags(0);
  int status = report(run(std::vector<std::string>(argv + 1, argv + argc)));
  // Nothing left needs releasing: leave without running static destructors.
  std::fflush(nullptr);
  std::_Exit(status);
}
