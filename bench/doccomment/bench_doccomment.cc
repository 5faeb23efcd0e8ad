// bench_doccomment: reads cases, one JSON string per line (comment text
// without markers), and prints the Text and Comment output of each in the
// same layout as its peer (bench/peers/doccomment), or with -n N times N
// rounds of Parse+Text+Comment and prints the best round.
//
// Links: [Name] resolves when Name is Foo, Bar or Reader, [T.Name] for any
// name; package names resolve by the standard library default.
//
// Usage: bench_doccomment [-prefix P] [-codeprefix C] [-width W] [-n N] CASEFILE
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/go/doc/comment/comment.h"

namespace {

using go::doc::comment::Doc;
using go::doc::comment::Parser;
using go::doc::comment::Printer;

bool lookupSym(std::string_view recv, std::string_view name) {
  if (recv.empty()) return name == "Foo" || name == "Bar" || name == "Reader";
  return recv == "T" && !name.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Printer pr;
  int rounds = 0;
  std::string file;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (i + 1 < argc && a == "-prefix") {
      pr.textPrefix = argv[++i];
    } else if (i + 1 < argc && a == "-codeprefix") {
      pr.textCodePrefix = argv[++i];
    } else if (i + 1 < argc && a == "-width") {
      pr.textWidth = std::atoi(argv[++i]);
    } else if (i + 1 < argc && a == "-n") {
      rounds = std::atoi(argv[++i]);
    } else {
      file = a;
    }
  }
  std::ifstream in(file);
  if (!in) {
    std::cerr << "cannot open " << file << "\n";
    return 1;
  }
  std::vector<std::string> cases;
  for (std::string line; std::getline(in, line);) {
    try {
      cases.push_back(nlohmann::json::parse(line).get<std::string>());
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return 1;
    }
  }
  Parser p;
  p.lookupSym = lookupSym;
  if (rounds > 0) {
    double best = 1e300;
    size_t total = 0;
    for (int r = 0; r < rounds; r++) {
      auto start = std::chrono::steady_clock::now();
      size_t n = 0;
      for (const std::string& c : cases) {
        Doc d = p.Parse(c);
        n += pr.Text(d).size() + pr.Comment(d).size();
      }
      std::chrono::duration<double, std::milli> el = std::chrono::steady_clock::now() - start;
      if (el.count() < best) best = el.count();
      total = n;
    }
    std::printf("cases %zu out_bytes %zu best_ms %.3f\n", cases.size(), total, best);
    return 0;
  }
  std::string out;
  for (size_t i = 0; i < cases.size(); i++) {
    Doc d = p.Parse(cases[i]);
    out += "=== case " + std::to_string(i) + "\n--- text\n" + pr.Text(d) + "--- comment\n";
    // The peer prints the comment body without markers; strip ours to compare.
    std::string c = pr.Comment(d);
    for (size_t pos = 0; pos < c.size();) {
      size_t nl = c.find('\n', pos);
      std::string line = c.substr(pos, nl - pos);
      if (line.starts_with("// ")) {
        line = line.substr(3);
      } else {
        line = line.substr(2);
      }
      out += line + "\n";
      pos = nl + 1;
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
