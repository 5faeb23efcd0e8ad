// stampex prints the build ID recorded in a Go package archive, object file or
// executable, and with -w rewrites it in place so that its last component is
// the hash of the file's content with every copy of the ID zeroed (renewing
// the ad-hoc code signature of a Mach-O file over the rewritten pages).

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cmd/internal/stampex/stampex.h"
#include "cmd/stampex/write_id.h"
#include "platform/base/flag.h"
#include "platform/base/log.h"
#include "platform/base/output.h"

namespace {

base::Logger logger(stderr, "stampex: ", 0);
base::FlagSet flags("stampex", base::ErrorHandling::ExitOnError);

[[noreturn]] void usage() {
  std::fputs("usage: go tool stampex [-w] file\n", stderr);
  flags.PrintDefaults();
  std::fflush(stderr);
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  base::ReserveStandardFds();
  // A write past the file size limit then fails with EFBIG instead of ending
  // the process half-way through a rewrite that it could have put back.
  std::signal(SIGXFSZ, SIG_IGN);
  flags.SetUsage(usage);
  bool* wflag = flags.Bool("w", false, "write build ID");
  (void)flags.Parse(std::vector<std::string>(argv + 1, argv + argc));
  if (flags.NArg() != 1) usage();

  const std::string file = flags.Arg(0);
  if (!*wflag) {
    auto id = stampex::ReadFile(file);
    if (!id.ok()) logger.Fatal(id.status().message());
    base::Status st = base::WriteStdout(*id + "\n");
    if (!st.ok()) logger.Fatal(st.message());
    return 0;
  }
  // With -w the ID is read under the lock that covers the whole rewrite.
  std::vector<std::string> warnings;
  base::Status st = stampex::WriteID(file, warnings);
  for (const std::string& w : warnings) logger.Print(w);
  if (!st.ok()) logger.Fatal(st.message());
  return 0;
}
