// doc prints the documentation of a Go package, symbol, method or field.
// Usage: see usage() in args.cc; exit status 0 on success, 1 on failure, 2 for
// a usage error.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/doc/args.h"
#include "cmd/doc/dirs.h"
#include "platform/base/file.h"
#include "platform/base/flag.h"
#include "platform/base/log.h"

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

}  // namespace

int main(int argc, char** argv) {
  base::StdLog().SetPrefix("doc: ");
  base::StdLog().SetFlags(0);
  if (base::Status st = doc::dirsInit(); !st.ok()) base::StdLog().Fatal(st.message());
  base::FlagSet flags("doc", base::ErrorHandling::ExitOnError);
  std::vector<std::string> args(argv + 1, argv + argc);
  base::Status st = doc::do_(writeStdout, flags, args);
  int status = 0;
  if (!st.ok()) {
    base::StdLog().Print(st.message());
    status = 1;
  }
  // Nothing left needs releasing: leave without running static destructors.
  std::fflush(nullptr);
  std::_Exit(status);
}
