// Test support of the extractor: a directory's documentation as a dump, and
// the standard library's packages from `go list`.
#include "platform/go/doc/extract_for_test.h"

#include <cstdlib>

#include "platform/base/exec.h"
#include "platform/go/build/golist.h"
#include "platform/go/doc/dump.h"
#include "platform/go/parser/parser.h"

namespace go::doc::internal {

std::string GoRootForTests() {
  const char* env = std::getenv("GOROOT");
  if (env && *env) return env;
  return GO_ROOT_FOR_TESTS;
}

base::Result<std::string> DumpDir(const std::string& dir, const std::set<std::string>& files,
                                  std::string_view importPath, Mode mode, bool withDocs) {
  token::FileSet fset;
  ast::Arena arena;
  auto pkgs = parser::ParseDir(
      fset, arena, dir,
      [&](std::string_view name) { return files.empty() || files.count(std::string(name)) > 0; },
      parser::ParseComments);
  if (!pkgs.ok()) return pkgs.status();
  if (pkgs->size() != 1) return base::Status::Error("expected one package in " + dir);
  auto doc = New(arena, pkgs->begin()->second, importPath, mode);
  if (!doc.ok()) return doc.status();
  return withDocs ? internal::DumpWithDocs(**doc) : internal::Dump(**doc);
}

base::Result<std::vector<StdPackage>> ListStd(const std::string& goroot) {
  build::GoRequest req;
  req.args = {"list", "-f",
              "{{.ImportPath}}\t{{.Dir}}\t{{join .GoFiles \" \"}} {{join .CgoFiles \" \"}}", "std"};
  req.env = base::exec::Environ({"GOROOT=" + goroot, "GOFLAGS="});
  build::GoOutput listed = build::RunGo(req);
  if (!listed.run.ok()) return listed.run.Wrap("go list std: ");
  if (listed.tooLarge) return base::Status::Error("go list std: output too large");
  const std::string* out = &listed.output;
  std::vector<StdPackage> pkgs;
  std::string_view rest = *out;
  while (!rest.empty()) {
    size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    size_t t1 = line.find('\t'), t2 = line.find('\t', t1 == std::string_view::npos ? t1 : t1 + 1);
    if (t1 == std::string_view::npos || t2 == std::string_view::npos) continue;
    StdPackage p{
        std::string(line.substr(0, t1)), std::string(line.substr(t1 + 1, t2 - t1 - 1)), {}};
    std::string_view names = line.substr(t2 + 1);
    while (!names.empty()) {
      size_t sp = names.find(' ');
      if (sp != 0) p.files.insert(std::string(names.substr(0, sp)));
      names = sp == std::string_view::npos ? std::string_view() : names.substr(sp + 1);
    }
    pkgs.push_back(std::move(p));
  }
  return pkgs;
}

}  // namespace go::doc::internal
