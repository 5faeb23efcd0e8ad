// libFuzzer target: any input that parses (with comments) is extracted in
// every mode, the input split at form feeds into files of one package; the
// extractor must return documentation or an error, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/go/doc/doc.h"
#include "platform/go/parser/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view src(reinterpret_cast<const char*>(data), size);
  for (go::doc::Mode mode : {go::doc::Mode(0), go::doc::AllDecls,
                             go::doc::AllDecls | go::doc::PreserveAST, go::doc::AllMethods}) {
    go::token::FileSet fset;
    go::ast::Arena arena;
    go::ast::Package pkg;
    std::string_view rest = src;
    for (int i = 0; !rest.empty() && i < 8; ++i) {
      size_t ff = rest.find('\f');
      std::string_view part = rest.substr(0, ff);
      rest = ff == std::string_view::npos ? std::string_view() : rest.substr(ff + 1);
      std::string name = "f" + std::to_string(i) + ".go";
      auto f = go::parser::ParseFile(fset, arena, name, part, go::parser::ParseComments);
      if (!f.ok()) return 0;
      pkg.name = std::string((*f)->name->name);
      pkg.files[name] = *f;
    }
    auto d = go::doc::New(arena, pkg, "fuzz", mode);
    if (d.ok()) {
      for (const go::doc::Type* t : (*d)->types)
        for (const go::doc::Func* m : t->methods) (void)go::ast::NodeEnd(m->decl);
    }
  }
  return 0;
}
