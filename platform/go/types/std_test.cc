// Type-checks the standard library as the go command lists it for a build
// context, package by package in dependency order.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/go/parser/parser.h"
#include "platform/go/types/checker.h"
#include "platform/go/types/dump.h"

namespace go::types {
namespace {

struct Listed {
  std::string path, dir;
  std::vector<std::string> files;
  std::map<std::string, std::string> importMap;
};

std::vector<Listed> goList(const std::string& goos, const std::string& goarch, bool cgo) {
  std::string cmd = "env GOOS=" + goos + " GOARCH=" + goarch + " CGO_ENABLED=" + (cgo ? "1" : "0") +
                    " GOFLAGS= go list -e -deps -json std 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  if (p != nullptr) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  std::vector<Listed> pkgs;
  std::istringstream in(out);
  while (in >> std::ws && in.peek() != EOF) {
    nlohmann::json j;
    in >> j;
    Listed l;
    l.path = j.value("ImportPath", "");
    l.dir = j.value("Dir", "");
    for (const char* key : {"GoFiles", "CgoFiles"}) {
      if (j.contains(key)) {
        for (const auto& f : j[key]) l.files.push_back(f.get<std::string>());
      }
    }
    if (j.contains("ImportMap")) {
      for (const auto& [k, v] : j["ImportMap"].items()) l.importMap[k] = v.get<std::string>();
    }
    pkgs.push_back(std::move(l));
  }
  return pkgs;
}

struct Outcome {
  int packages = 0;
  int files = 0;
  size_t bytes = 0;
  std::vector<std::string> errors;
  std::map<std::string, std::string> dumps;  // of the packages asked for
};

Outcome checkStd(const std::string& goos, const std::string& goarch, bool cgo,
                 const std::vector<std::string>& dump = {}) {
  Outcome o;
  std::vector<Listed> pkgs = goList(goos, goarch, cgo);
  token::FileSet fset;
  ast::Arena astArena;
  Arena arena;
  Config config;
  config.sizes = *SizesFor(goarch);
  std::map<std::string, Package*> checked;
  std::map<std::string, const Listed*> byDir;
  for (const Listed& l : pkgs) byDir[l.dir] = &l;
  config.importer = [&](std::string_view path, std::string_view fromDir) -> base::Result<Package*> {
    std::string name(path);
    if (auto it = byDir.find(std::string(fromDir)); it != byDir.end()) {
      if (auto m = it->second->importMap.find(name); m != it->second->importMap.end()) name = m->second;
    }
    auto it = checked.find(name);
    if (it == checked.end()) return base::Status::Error("not checked: " + name);
    return it->second;
  };
  for (const Listed& l : pkgs) {
    if (l.path == "unsafe" || l.files.empty()) continue;
    std::vector<ast::File*> files;
    std::string err;
    for (const std::string& f : l.files) {
      auto r = parser::ParseFileFromDisk(fset, astArena, l.dir + "/" + f, 0);
      if (!r.ok()) {
        err = "parse: " + r.status().message();
        break;
      }
      files.push_back(*r);
      ++o.files;
      o.bytes += (*r)->source.size();
    }
    ++o.packages;
    if (err.empty()) {
      auto r = Check(config, arena, fset, l.path, files);
      if (r.ok()) {
        checked[l.path] = *r;
        if (std::find(dump.begin(), dump.end(), l.path) != dump.end()) o.dumps[l.path] = DumpPackage(*r);
        continue;
      }
      err = r.status().message();
    }
    o.errors.push_back(l.path + ": " + err);
  }
  return o;
}

TEST(Std, ChecksWithoutErrors) {
  struct Ctx {
    const char* goos;
    const char* goarch;
    bool cgo;
  };
  for (const Ctx& c : {Ctx{"linux", "amd64", true}, Ctx{"windows", "386", false}}) {
    auto start = std::chrono::steady_clock::now();
    Outcome o = checkStd(c.goos, c.goarch, c.cgo);
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string ctx = std::string(c.goos) + "-" + c.goarch + (c.cgo ? "-cgo" : "");
    std::printf("%s: %d packages, %d files, %zu bytes, %zu errors, %.2fs\n", ctx.c_str(), o.packages, o.files,
                o.bytes, o.errors.size(), secs);
    EXPECT_GT(o.packages, 150) << ctx;
    std::string all;
    for (const std::string& e : o.errors) {
      if (e.find("(not checked: ") == std::string::npos) all += e + "\n";  // the root causes only
    }
    EXPECT_TRUE(o.errors.empty()) << ctx << ":\n" << all;
  }
}

// Every context the api tool checks by default.
TEST(Std, AllApiContexts) {
  struct Ctx {
    const char* goos;
    const char* goarch;
  };
  const Ctx ctxs[] = {{"linux", "386"},     {"linux", "amd64"},   {"linux", "arm"},     {"darwin", "amd64"},
                      {"freebsd", "386"},   {"freebsd", "amd64"}, {"freebsd", "arm"},   {"netbsd", "386"},
                      {"netbsd", "amd64"},  {"netbsd", "arm"},    {"netbsd", "arm64"},  {"openbsd", "386"},
                      {"openbsd", "amd64"}};
  int contexts = 0, packages = 0;
  size_t errors = 0;
  std::string all;
  auto run = [&](const char* goos, const char* goarch, bool cgo) {
    Outcome o = checkStd(goos, goarch, cgo);
    ++contexts;
    packages += o.packages;
    errors += o.errors.size();
    for (const std::string& e : o.errors) {
      if (e.find("(not checked: ") == std::string::npos) {
        all += std::string(goos) + "-" + goarch + (cgo ? "-cgo" : "") + ": " + e + "\n";
      }
    }
  };
  for (const Ctx& c : ctxs) {
    run(c.goos, c.goarch, true);
    run(c.goos, c.goarch, false);
  }
  run("windows", "amd64", false);
  run("windows", "386", false);
  std::printf("%d contexts, %d packages, %zu errors\n", contexts, packages, errors);
  EXPECT_EQ(contexts, 28);
  EXPECT_EQ(all, "");
}

// Values that the recorded API of the installation states.
TEST(Std, ConstantsAgreeWithTheRecordedAPI) {
  Outcome o = checkStd("linux", "amd64", true, {"math", "syscall", "unicode/utf8", "time"});
  ASSERT_TRUE(o.errors.empty());
  struct Want {
    const char* pkg;
    const char* line;
  };
  const Want wants[] = {
      {"math", "const MaxFloat64 untyped float = 1.79769e+308  // 179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368\n"},
      {"math", "const MaxUint64 untyped int = 18446744073709551615\n"},
      {"math", "const Pi untyped float = 3.14159  // 314159265358979323846264338327950288419716939937510582097494459/100000000000000000000000000000000000000000000000000000000000000\n"},
      {"math", "const SmallestNonzeroFloat64 untyped float = 4.94066e-324  // 1/202402253307310618352495346718917307049556649764142118356901358027430339567995346891960383701437124495187077864316811911389808737385793476867013399940738509921517424276566361364466907742093216341239767678472745068562007483424692698618103355649159556340810056512358769552333414615230502532186327508646006263307707741093494784\n"},
      {"unicode/utf8", "const MaxRune untyped rune = 1114111\n"},
      {"unicode/utf8", "const RuneError untyped rune = 65533\n"},
      {"syscall", "const SizeofSockaddrInet4 untyped int = 16\n"},
      {"syscall", "const AF_INET untyped int = 2\n"},
      {"time", "const Nanosecond Duration = 1\n"},
      {"time", "const Hour Duration = 3600000000000\n"},
  };
  for (const Want& w : wants) {
    EXPECT_NE(o.dumps[w.pkg].find(w.line), std::string::npos) << w.pkg << ": " << w.line;
  }
}

}  // namespace
}  // namespace go::types
