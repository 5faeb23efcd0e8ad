// gofront: a small driver of the Go front end, for tests and diagnosis.
//   gofront parse [-comments] FILE...
//   gofront files -ctx GOOS-GOARCH[-cgo] [-tags LIST] [-release-tags LIST] DIR...
//   gofront check [-ctx GOOS-GOARCH[-cgo]] [-dump] [-times] [-std] [PKG|DIR ...]
//   gofront fmt [-l] [-j N] [FILE...]
//   gofront contexts    (the default build targets, one name a line)
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/output.h"
#include "platform/go/build/contexts.h"
#include "tools/gofront/parse_cmd.h"
#ifdef GOFRONT_HAVE_FILES
#include "tools/gofront/files_cmd.h"
#endif
#ifdef GOFRONT_HAVE_CHECK
#include "tools/gofront/check_cmd.h"
#endif
#ifdef GOFRONT_HAVE_FMT
#include "tools/gofront/fmt_cmd.h"
#endif

namespace {

int usage() {
  std::fprintf(
      stderr,
      "usage: gofront parse [-comments] FILE...\n"
      "       gofront files -ctx GOOS-GOARCH[-cgo] [-tags LIST] [-release-tags LIST] DIR...\n"
      "       gofront check [-ctx GOOS-GOARCH[-cgo]] [-dump] [-times] [-std] [PKG|DIR ...]\n"
      "       gofront fmt [-l] [-j N] [FILE...]\n"
      "       gofront contexts\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  base::ReserveStandardFds();
  if (argc < 2) return usage();
  std::string cmd = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  if (cmd == "parse") return gofrontParse(args);
  if (cmd == "contexts") {
    if (!args.empty()) return usage();
    // The list the sweeps walk, so that they and the api tool share one.
    for (const go::build::Target& t : go::build::DefaultTargets())
      std::printf("%s\n", go::build::TargetName(t).c_str());
    return 0;
  }
  if (cmd == "files") {
#ifdef GOFRONT_HAVE_FILES
    return gofrontFiles(args);
#else
    std::fprintf(stderr, "gofront: files: not built\n");
    return 2;
#endif
  }
  if (cmd == "check") {
#ifdef GOFRONT_HAVE_CHECK
    return gofrontCheck(args);
#else
    std::fprintf(stderr, "gofront: check: not built\n");
    return 2;
#endif
  }
  if (cmd == "fmt") {
#ifdef GOFRONT_HAVE_FMT
    return gofrontFmt(args);
#else
    std::fprintf(stderr, "gofront: fmt: not built\n");
    return 2;
#endif
  }
  return usage();
}
