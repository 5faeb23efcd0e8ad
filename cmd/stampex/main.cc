// stampex prints the build ID recorded in a Go package archive, object file or
// executable, and with -w rewrites it in place so that its last component is
// the hash of the file's content with every copy of the ID zeroed (renewing
// the ad-hoc code signature of a Mach-O file over the rewritten pages).

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cmd/internal/stampex/stampex.h"
#include "cmd/stampex/write_id.h"
#include "platform/base/flag.h"
#include "platform/base/log.h"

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
  flags.SetUsage(usage);
  bool* wflag = flags.Bool("w", false, "write build ID");
  (void)flags.Parse(std::vector<std::string>(argv + 1, argv + argc));
  if (flags.NArg() != 1) usage();

  const std::string file = flags.Arg(0);
  auto id = stampex::ReadFile(file);
  if (!id.ok()) logger.Fatal(id.status().message());

  if (!*wflag) {
    std::string line = *id + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    if (std::fflush(stdout) != 0) logger.Fatal("write error on standard output");
    return 0;
  }
  std::vector<std::string> warnings;
  base::Status st = stampex::WriteID(file, *id, warnings);
  for (const std::string& w : warnings) logger.Print(w);
  if (!st.ok()) logger.Fatal(st.message());
  return 0;
}
