// bench_parse: parses the files named in a list file with comments, one
// thread, a fresh file set and arena per file, and prints the best time of N
// rounds in the same form as its peer (bench/peers/parse). With -print each
// parsed file is also printed in canonical form (bench/printer).
//
// Usage: bench_parse [-n N] [-print] LISTFILE
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/go/parser/parser.h"
#include "platform/go/printer/printer.h"

int main(int argc, char** argv) {
  int rounds = 5;
  bool print = false;
  int i = 1;
  for (; i < argc; ++i) {
    if (i + 1 < argc && std::strcmp(argv[i], "-n") == 0) {
      rounds = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "-print") == 0) {
      print = true;
    } else {
      break;
    }
  }
  if (i >= argc) {
    std::fprintf(stderr, "usage: bench_parse [-n N] [-print] LISTFILE\n");
    return 2;
  }
  std::string out;
  std::ifstream list(argv[i]);
  std::vector<std::string> names, srcs;
  size_t total = 0;
  for (std::string name; std::getline(list, name);) {
    std::ifstream in(name, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "open %s failed\n", name.c_str());
      return 1;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    names.push_back(name);
    srcs.push_back(ss.str());
    total += srcs.back().size();
  }
  double best = 1e30;
  for (int r = 0; r < rounds; ++r) {
    auto start = std::chrono::steady_clock::now();
    for (size_t k = 0; k < srcs.size(); ++k) {
      go::token::FileSet fset;
      go::ast::Arena arena;
      auto f = go::parser::ParseFile(fset, arena, names[k], srcs[k], go::parser::ParseComments);
      if (!f.ok()) {
        std::fprintf(stderr, "%s\n", f.status().message().c_str());
        return 1;
      }
      if (print) {
        out.clear();
        base::Status st = go::printer::FormatFile(out, fset, *f, arena);
        if (!st.ok()) {
          std::fprintf(stderr, "%s: %s\n", names[k].c_str(), st.message().c_str());
          return 1;
        }
      }
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (s < best) best = s;
  }
  std::printf("files %zu bytes %zu best_seconds %.4f MB/s %.1f\n", srcs.size(), total, best,
              total / 1e6 / best);
  return 0;
}
