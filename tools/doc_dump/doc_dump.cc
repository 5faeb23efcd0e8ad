// go_doc_dump DIR IMPORTPATH MODE [FILE...]: prints the Dump of the package in
// DIR (only the named files when given); MODE is the numeric doc::Mode, plus
// 256 for the dump with doc texts. A
// diagnosis aid, also used to compare with other extractors.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/go/doc/extract_for_test.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: go_doc_dump DIR IMPORTPATH MODE [FILE...]\n");
    return 2;
  }
  std::set<std::string> files(argv + 4, argv + argc);
  unsigned long mode = std::strtoul(argv[3], nullptr, 10);
  auto out = go::doc::internal::DumpDir(argv[1], files, argv[2], go::doc::Mode(mode & 255),
                                        (mode & 256) != 0);
  if (!out.ok()) {
    std::fprintf(stderr, "%s\n", out.status().message().c_str());
    return 1;
  }
  std::fwrite(out->data(), 1, out->size(), stdout);
  return 0;
}
