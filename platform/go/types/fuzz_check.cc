// libFuzzer target: any input that parses is type-checked as a package that
// may import "unsafe", "C" and a small checked package "q"; the checker must
// return the package or an error, never crash or hang. The dump walks the
// results (types, values, method sets) as callers do.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/go/parser/parser.h"
#include "platform/go/types/checker.h"
#include "platform/go/types/dump.h"

namespace {

constexpr std::string_view kImported =
    "package q\n"
    "type T struct{ X int; y string }\n"
    "func (T) M() {}\n"
    "func (*T) P() int { return 0 }\n"
    "type I interface{ M() }\n"
    "type G[E any] struct{ v E }\n"
    "func F[E comparable](a, b E) bool { return a == b }\n"
    "const K = 1 << 10\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view src(reinterpret_cast<const char*>(data), size);
  go::token::FileSet fset;
  go::ast::Arena astArena;
  go::types::Arena arena;
  go::types::Config config;
  auto qf = go::parser::ParseFile(fset, astArena, "q/q.go", kImported, 0);
  if (!qf.ok()) return 0;
  go::ast::File* qfiles[] = {*qf};
  auto q = go::types::Check(config, arena, fset, "q", qfiles);
  if (!q.ok()) __builtin_trap();  // the fixed package must check
  go::types::Package* qp = *q;
  config.importer = [qp](std::string_view path,
                         std::string_view) -> base::Result<go::types::Package*> {
    if (path == "q") return qp;
    return base::Status::Error("not found");
  };
  for (const go::types::Sizes& sizes : {go::types::Sizes{8, 8}, go::types::Sizes{4, 4}}) {
    config.sizes = sizes;
    auto f = go::parser::ParseFile(fset, astArena, "p/p.go", src, 0);
    if (!f.ok()) return 0;
    go::ast::File* files[] = {*f};
    go::types::Arena runArena;
    auto pkg = go::types::Check(config, runArena, fset, "p", files);
    if (pkg.ok()) (void)go::types::DumpPackage(*pkg);
  }
  return 0;
}
