// bench_doccomment: reads cases, one JSON string per line (comment text
// without markers), and prints the Text and Comment output of each in the
// same layout as its peer (bench/peers/doccomment), or with -n N times N
// rounds of Parse+Text+Comment and prints the best round.
//
// Links: [Name] resolves when Name is Foo, Bar or Reader, [T.Name] for any
// name; package names resolve by the standard library default.
//
// With -links, each case also lists its links; with -hex, each case line is
// hex-encoded bytes (so that invalid UTF-8 can be tested).
//
// Usage: bench_doccomment [-prefix P] [-codeprefix C] [-width W] [-links] [-hex] [-n N] CASEFILE
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/go/doc/comment/comment.h"
#include "platform/go/doc/comment/peer_format.h"

namespace {

using go::doc::comment::Doc;
using go::doc::comment::Parser;
using go::doc::comment::Printer;

}  // namespace

int main(int argc, char** argv) {
  Printer pr;
  int rounds = 0;
  bool links = false;
  bool hexCases = false;
  std::string file;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (i + 1 < argc && a == "-prefix") {
      pr.textPrefix = argv[++i];
    } else if (i + 1 < argc && a == "-codeprefix") {
      pr.textCodePrefix = argv[++i];
    } else if (i + 1 < argc && a == "-width") {
      pr.textWidth = std::atoi(argv[++i]);
    } else if (a == "-hex") {
      hexCases = true;
    } else if (a == "-links") {
      links = true;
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
    if (hexCases) {
      std::string bytes;
      for (size_t k = 0; k + 1 < line.size(); k += 2) {
        bytes += static_cast<char>(std::stoi(line.substr(k, 2), nullptr, 16));
      }
      cases.push_back(bytes);
      continue;
    }
    try {
      cases.push_back(nlohmann::json::parse(line).get<std::string>());
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return 1;
    }
  }
  Parser p;
  p.lookupSym = go::doc::comment::PeerLookupSym;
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
    go::doc::comment::AppendPeerCase(out, i, p.Parse(cases[i]), pr, links);
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
