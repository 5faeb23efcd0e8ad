// stampex prints the build ID recorded in a Go package archive, object file or
// executable, and with -w rewrites it in place so that its last component is
// the hash of the file's content with every copy of the ID zeroed.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cmd/internal/stampex/file.h"
#include "cmd/internal/stampex/rewrite.h"
#include "cmd/internal/stampex/stampex.h"
#include "cmd/stampex/hash_string.h"
#include "platform/base/flag.h"
#include "platform/base/log.h"
#include "platform/base/quote.h"

namespace {

base::Logger logger(stderr, "stampex: ", 0);
base::FlagSet flags("stampex", base::ErrorHandling::ExitOnError);

[[noreturn]] void usage() {
  std::fputs("usage: go tool stampex [-w] file\n", stderr);
  flags.PrintDefaults();
  std::fflush(stderr);
  std::exit(2);
}

// The -w mode: hash the file with the ID zeroed, then write the new ID over
// every copy. Nothing is opened for writing unless there is something to write.
void rewriteID(const std::string& file, const std::string& id) {
  if (id.empty()) logger.Fatal(file + ": no build ID recorded, nothing to rewrite");
  if (id.find('/') == std::string::npos) {
    logger.Fatal(file + ": build ID " + base::Quote(id) +
                 " has no \"/\"-separated last component to replace");
  }
  auto in = stampex::File::OpenReadOnly(file);
  if (!in.ok()) logger.Fatal(in.status().message());
  stampex::File& f = *in;
  auto found = stampex::FindAndHash([&f](std::span<uint8_t> b) { return f.Read(b); }, id, 0);
  if (!found.ok()) logger.Fatal(found.status().message());
  (void)f.Close();

  std::string newID = *stampex::newID(id, found->hash);
  if (newID.size() != id.size()) {
    logger.Fatal(file + ": build ID length mismatch " + base::Quote(id) + " vs " +
                 base::Quote(newID));
  }
  if (found->matches.empty()) return;

  auto out = stampex::File::OpenWriteOnly(file);
  if (!out.ok()) logger.Fatal(out.status().message());
  stampex::File& w = *out;
  base::Status st =
      stampex::Rewrite([&w](std::span<const uint8_t> b, int64_t off) { return w.WriteAt(b, off); },
                       found->matches, newID);
  if (!st.ok()) logger.Fatal(st.message());
  st = w.Close();
  if (!st.ok()) logger.Fatal(st.message());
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
  rewriteID(file, *id);
  return 0;
}
