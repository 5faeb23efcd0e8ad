// The helpers of test_util.h (compiled into the test program only).
#include "cmd/doc/test_util.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/go/doc/comment/comment.h"
#include "platform/go/printer/printer.h"

namespace doc::testing {

BarePackage ParseBare(std::string_view src) {
  BarePackage b;
  b.pkg = std::make_unique<Package>();
  b.pkg->arena = std::make_unique<ast::Arena>();
  b.pkg->fs = std::make_unique<token::FileSet>();
  b.pkg->buf.pkg = b.pkg.get();
  b.pkg->name = "p";
  auto f = go::parser::ParseFile(*b.pkg->fs, *b.pkg->arena, "x.go", src, go::parser::ParseComments);
  EXPECT_TRUE(f.ok()) << f.status().message();
  if (f.ok()) b.file = *f;
  return b;
}

std::unique_ptr<Package> Load(std::string& out, const go::build::Package& located,
                              const std::vector<std::pair<std::string, std::string>>& files) {
  auto fs = std::make_unique<token::FileSet>();
  auto arena = std::make_unique<ast::Arena>();
  std::map<std::string, ast::Package> parsed;
  for (const auto& [name, src] : files) {
    auto f = go::parser::ParseFile(*fs, *arena, located.dir + "/" + name, src,
                                   go::parser::ParseComments);
    EXPECT_TRUE(f.ok()) << f.status().message();
    if (!f.ok()) return nullptr;
    ast::Package& p = parsed[std::string((*f)->name->name)];
    p.name = (*f)->name->name;
    p.files[located.dir + "/" + name] = *f;
  }
  Writer w = [&out](std::string_view b) {
    out.append(b);
    return base::Status();
  };
  auto p = newPackage(w, located, std::move(fs), std::move(arena), std::move(parsed));
  EXPECT_TRUE(p.ok()) << p.status().message();
  if (!p.ok()) return nullptr;
  return std::move(p).value();
}

std::string PlatformMissing() {
  go::ast::Arena arena;
  go::token::FileSet fs;
  auto f = go::parser::ParseFile(fs, arena, "x.go", "package p\n\n// T is.\ntype T int\n",
                                 go::parser::ParseComments);
  if (!f.ok()) return "the parser";
  ast::Package pkg;
  pkg.name = "p";
  pkg.files["x.go"] = *f;
  auto d = go::doc::New(arena, pkg, "p", go::doc::AllDecls);
  if (!d.ok()) return "the documentation extractor (" + d.status().message() + ")";
  std::string out;
  auto* id = arena.Make<ast::Ident>();
  id->kind = ast::Kind::Ident;
  id->name = "x";
  auto* star = arena.Make<ast::StarExpr>();
  star->kind = ast::Kind::StarExpr;
  star->x = id;
  if (!go::printer::Fprint(out, fs, star).ok() || out != "*x") return "the source printer";
  std::string text;
  go::doc::comment::ToText(text, "a\nb\n", "", "", 76);
  if (text != "a b\n") return "the comment formatter";
  return "";
}

void ExpectInChild(const std::function<std::string()>& body) {
  // A fresh process: the state computed once per process (code roots, build
  // context, the walk) must not come from earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::string failures = body();
        std::fputs(failures.c_str(), stderr);
        std::fflush(stderr);
        _exit(failures.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

std::string TempDir(const std::string& name) {
  const char* base = getenv("TEST_TMP");
  std::filesystem::path dir = std::filesystem::absolute(std::string(base ? base : "/tmp") + "/" +
                                                        name + "_" + std::to_string(getpid()))
                                  .lexically_normal();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  return dir.string();
}

void ResetFlags() { unexported = matchCase = showAll = showCmd = showSrc = short_ = false; }

}  // namespace doc::testing
