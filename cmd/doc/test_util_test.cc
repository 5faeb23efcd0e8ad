// The helpers of test_util.h (compiled into the test program only).
#include "cmd/doc/test_util.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace doc::testing {

BarePackage ParseBare(std::string_view src) {
  BarePackage b;
  b.run = std::make_unique<Run>();
  b.pkg = std::make_unique<Package>();
  b.pkg->run = b.run.get();
  b.pkg->arena = std::make_unique<ast::Arena>();
  b.pkg->fs = std::make_unique<token::FileSet>();
  b.pkg->buf.pkg = b.pkg.get();
  b.pkg->name = "p";
  auto f = go::parser::ParseFile(*b.pkg->fs, *b.pkg->arena, "x.go", src, go::parser::ParseComments);
  EXPECT_TRUE(f.ok()) << f.status().message();
  if (f.ok()) b.file = *f;
  return b;
}

std::unique_ptr<Package> Load(std::string& out, const Run& run, const go::build::Package& located,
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
  auto p = newPackage(w, located, run, std::move(fs), std::move(arena), std::move(parsed));
  EXPECT_TRUE(p.ok()) << p.status().message();
  if (!p.ok()) return nullptr;
  return std::move(p).value();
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

void WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

}  // namespace doc::testing
