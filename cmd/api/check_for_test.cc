// Test helper: type-checks packages given as source text (check_for_test.h).
#include "cmd/api/check_for_test.h"

#include <memory>

#include "platform/go/ast/arena.h"
#include "platform/go/parser/parser.h"
#include "platform/go/token/position.h"
#include "platform/go/types/arena.h"
#include "platform/go/types/checker.h"

namespace api::testing {
namespace {

struct checkState {
  go::token::FileSet fset;
  go::ast::Arena astArena;
  go::types::Arena arena;
};

checkState& state() {
  static checkState* s = new checkState;
  return *s;
}

base::Result<go::types::Package*> checkIn(const sourceSet& sources, const std::string& path,
                                          std::map<std::string, go::types::Package*>& done,
                                          int depth) {
  if (auto it = done.find(path); it != done.end()) return it->second;
  auto src = sources.find(path);
  if (src == sources.end() || depth > 20) return base::Status::Error("no test package " + path);
  checkState& st = state();
  std::vector<go::ast::File*> files;
  int n = 0;
  for (const std::string& text : src->second) {
    std::string name = "/test/" + path + "/f" + std::to_string(n++) + ".go";
    base::Result<go::ast::File*> f = go::parser::ParseFile(st.fset, st.astArena, name, text, 0);
    if (!f.ok()) return f.status();
    files.push_back(*f);
  }
  go::types::Config config;
  config.importer = [&](std::string_view p, std::string_view) {
    return checkIn(sources, std::string(p), done, depth + 1);
  };
  base::Result<go::types::Package*> pkg = go::types::Check(config, st.arena, st.fset, path, files);
  if (pkg.ok()) done[path] = *pkg;
  return pkg;
}

}  // namespace

base::Result<go::types::Package*> checkSources(const sourceSet& sources, const std::string& path) {
  std::map<std::string, go::types::Package*> done;
  return checkIn(sources, path, done, 0);
}

base::Result<go::types::Package*> checkOne(const std::string& src) {
  return checkSources({{"p", {"package p\n" + src}}}, "p");
}

}  // namespace api::testing
