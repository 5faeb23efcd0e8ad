// printer_sweep: formats Go files with the printer and compares the result
// with an expected file (development aid, not a test).
//
//   printer_sweep [-o] LIST
//   printer_sweep -bench N LIST   (best time of N rounds of parse+format)
// LIST holds lines "SOURCE EXPECTED" (EXPECTED may equal SOURCE for round
// trips). Prints the files that differ and a count; -o writes our output for
// each differing file to /tmp/printer_sweep/<n>.go.
#include <chrono>
#include <cstdio>
#include <vector>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/file.h"
#include "platform/go/parser/parser.h"
#include "platform/go/printer/printer.h"

static int bench(int rounds, const char* listFile) {
  std::ifstream list(listFile);
  std::vector<std::string> names, srcs;
  std::string line;
  size_t total = 0;
  while (std::getline(list, line)) {
    std::istringstream ls(line);
    std::string src;
    ls >> src;
    if (src.empty()) continue;
    std::ifstream in(src, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    names.push_back(src);
    srcs.push_back(ss.str());
    total += srcs.back().size();
  }
  double best = 1e9;
  std::string out;
  for (int r = 0; r < rounds; ++r) {
    auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < srcs.size(); ++i) {
      go::token::FileSet fset;
      go::ast::Arena arena;
      auto f = go::parser::ParseFile(fset, arena, names[i], srcs[i], go::parser::ParseComments);
      if (!f.ok()) continue;
      out.clear();
      (void)go::printer::FormatFile(out, fset, *f, arena);
    }
    double d = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (d < best) best = d;
  }
  std::printf("files %zu bytes %zu best %.3fs\n", srcs.size(), total, best);
  return 0;
}

int main(int argc, char** argv) {
  bool dump = false;
  int a = 1;
  if (argc == 4 && std::string(argv[1]) == "-bench") return bench(std::atoi(argv[2]), argv[3]);
  if (a < argc && std::string(argv[a]) == "-o") {
    dump = true;
    ++a;
  }
  if (a >= argc) {
    std::fprintf(stderr, "usage: printer_sweep [-o] LIST\n");
    return 2;
  }
  std::ifstream list(argv[a]);
  std::string line;
  int total = 0, diff = 0, failed = 0;
  while (std::getline(list, line)) {
    std::istringstream ls(line);
    std::string src, want;
    ls >> src >> want;
    if (src.empty()) continue;
    if (want.empty()) want = src;
    ++total;
    go::token::FileSet fset;
    go::ast::Arena arena;
    auto f = go::parser::ParseFileFromDisk(fset, arena, src, go::parser::ParseComments);
    if (!f.ok()) {
      std::printf("PARSE %s: %s\n", src.c_str(), f.status().message().c_str());
      ++failed;
      continue;
    }
    std::string out;
    base::Status st = go::printer::FormatFile(out, fset, *f, arena);
    std::ifstream w(want, std::ios::binary);
    std::stringstream ws;
    ws << w.rdbuf();
    if (!st.ok()) std::printf("ERROR %s: %s\n", src.c_str(), st.message().c_str());
    if (out != ws.str()) {
      ++diff;
      std::printf("DIFF %s\n", src.c_str());
      if (dump) {
        std::string name = "/tmp/printer_sweep/" + std::to_string(diff) + ".go";
        std::ofstream o(name, std::ios::binary);
        o << out;
        std::printf("  -> %s\n", name.c_str());
      }
    }
  }
  std::printf("%d files, %d differ, %d unparsed\n", total, diff, failed);
  return 0;
}
