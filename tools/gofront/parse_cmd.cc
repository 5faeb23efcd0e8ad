// gofront parse: parses files and reports the first syntax error
// (parse_cmd.h).
#include "tools/gofront/parse_cmd.h"

#include <cstdio>

#include "platform/base/flag.h"
#include "platform/go/ast/arena.h"
#include "platform/go/parser/parser.h"
#include "platform/go/token/position.h"

int gofrontParse(const std::vector<std::string>& args) {
  base::FlagSet flags("gofront parse");
  bool* comments = flags.Bool("comments", false, "keep comments");
  flags.SetUsage([&] {
    std::fprintf(stderr, "usage: gofront parse [-comments] FILE...\n");
    flags.PrintDefaults();
  });
  base::Status st = flags.Parse(args);
  if (!st.ok()) return st.code() == base::ErrHelp ? 0 : 2;
  if (flags.NArg() == 0) {
    std::fprintf(stderr, "usage: gofront parse [-comments] FILE...\n");
    return 2;
  }
  unsigned mode = *comments ? go::parser::ParseComments : 0;
  for (const std::string& file : flags.Args()) {
    // A fresh arena and file set per file keeps memory flat over long lists.
    go::token::FileSet fset;
    go::ast::Arena arena;
    auto f = go::parser::ParseFileFromDisk(fset, arena, file, mode);
    if (!f.ok()) {
      std::fprintf(stderr, "%s\n", f.status().message().c_str());
      return 1;
    }
  }
  return 0;
}
