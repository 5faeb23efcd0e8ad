// libFuzzer target: any input is parsed with and without comments; the parser
// must return a tree or an error, never crash or hang. Run it with fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/go/parser/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view src(reinterpret_cast<const char*>(data), size);
  for (unsigned mode : {0u, go::parser::ParseComments}) {
    go::token::FileSet fset;
    go::ast::Arena arena;
    auto f = go::parser::ParseFile(fset, arena, "fuzz.go", src, mode);
    if (f.ok()) {
      // Touch what consumers read.
      for (auto* g : (*f)->comments) (void)go::ast::CommentText(g);
      for (auto* d : (*f)->decls) (void)go::ast::NodeEnd(d);
    }
  }
  return 0;
}
