// Package loading and the declaration texts of doc -all, written against the
// platform's locator, parser, extractor and printer.
#include "cmd/docsite/load.h"

#include <algorithm>
#include <set>
#include <vector>

#include "platform/go/doc/present.h"
#include "platform/go/parser/parser.h"
#include "platform/go/printer/printer.h"

namespace docsite {

namespace ast = go::ast;

namespace {

base::Result<std::string> print(const LoadedPackage& p, const ast::Node* node) {
  std::string out;
  base::Status st = go::printer::Fprint(out, *p.fs, node);
  if (!st.ok()) return st;
  return out;
}

}  // namespace

base::Result<std::unique_ptr<LoadedPackage>> LoadPackage(const go::build::Context& ctx,
                                                         const std::string& dir,
                                                         const std::string& importPath) {
  auto p = std::make_unique<LoadedPackage>();
  base::Status st = go::build::ImportDir(ctx, dir, 0, &p->build);
  if (!st.ok()) return st;
  if (p->build.goFiles.empty() && p->build.cgoFiles.empty()) {
    // Only test files apply: nothing to document in this context.
    return base::Status::Error("no non-test Go files in " + dir, go::build::ErrNoGo);
  }
  std::set<std::string, std::less<>> accepted(p->build.goFiles.begin(), p->build.goFiles.end());
  accepted.insert(p->build.cgoFiles.begin(), p->build.cgoFiles.end());
  p->fs = std::make_unique<go::token::FileSet>();
  p->arena = std::make_unique<ast::Arena>();
  auto parsed = go::parser::ParseDir(
      *p->fs, *p->arena, dir, [&](std::string_view name) { return accepted.count(name) > 0; },
      go::parser::ParseComments);
  if (!parsed.ok()) return parsed.status();
  p->parsed = std::move(parsed).value();
  if (p->parsed.empty()) return base::Status::Error("no source-code package in directory " + dir);
  if (p->parsed.size() > 1) return base::Status::Error("multiple packages in directory " + dir);
  auto it = p->parsed.find(p->build.name);
  if (it == p->parsed.end())
    return base::Status::Error("no source-code package in directory " + dir);
  p->astPkg = &it->second;
  p->importPath = importPath;
  auto extracted = go::doc::New(*p->arena, *p->astPkg, importPath, go::doc::AllDecls);
  if (!extracted.ok()) return extracted.status();
  p->doc = std::move(extracted).value();

  // As doc does: a type's values and constructors are findable at package
  // level too; those of exported types are printed under the type only.
  go::doc::TypeMembers underType = go::doc::LiftTypeMembers(*p->doc, false);
  p->typedValue = std::move(underType.values);
  p->constructor = std::move(underType.constructors);

  // Examples: a test file that does not parse costs the examples, not the
  // page.
  std::vector<ast::File*> tests;
  std::vector<std::string> testFiles = p->build.testGoFiles;
  testFiles.insert(testFiles.end(), p->build.xTestGoFiles.begin(), p->build.xTestGoFiles.end());
  std::sort(testFiles.begin(), testFiles.end());
  for (const std::string& f : testFiles) {
    auto file =
        go::parser::ParseFileFromDisk(*p->fs, *p->arena, dir + "/" + f, go::parser::ParseComments);
    if (!file.ok()) {
      p->exampleError = file.status().message();
      tests.clear();
      break;
    }
    tests.push_back(file.value());
  }
  if (!tests.empty()) {
    auto examples = go::doc::Examples(*p->fs, *p->arena, tests);
    if (examples.ok()) {
      p->examples = std::move(examples).value();
    } else {
      p->exampleError = examples.status().message();
    }
  }
  return p;
}

base::Result<std::string> ValueDeclText(LoadedPackage& p, go::doc::Value* value,
                                        std::unordered_set<const ast::GenDecl*>& printed) {
  ast::GenDecl* decl = value->decl;
  if (decl == nullptr || printed.count(decl)) return std::string();
  auto shown = go::doc::TrimUnexportedSpecs(*p.arena, decl, false,
                                            [&p](const ast::Expr* typ) { return print(p, typ); });
  if (!shown.ok()) return shown.status();
  if (!shown.value()) return std::string();
  printed.insert(decl);
  return print(p, decl);
}

base::Result<std::string> TypeDeclText(LoadedPackage& p, go::doc::Type* t) {
  ast::GenDecl* decl = t->decl;
  if (decl == nullptr) return std::string();
  ast::TypeSpec* spec = nullptr;
  for (ast::Spec* s : decl->specs) {
    auto* ts = ast::As<ast::TypeSpec>(s);
    if (ts != nullptr && ts->name != nullptr && ts->name->name == t->name) spec = ts;
  }
  if (spec != nullptr) {
    go::doc::TrimUnexportedElems(*p.arena, *p.doc, spec);
    if (decl->specs.size() > 1) {
      ast::Spec* only[] = {spec};
      decl->specs = p.arena->CopyArray<ast::Spec*>(only);
    }
  }
  return print(p, decl);
}

base::Result<std::string> FuncDeclText(LoadedPackage& p, go::doc::Func* f) {
  if (f->decl == nullptr) return std::string();
  return print(p, f->decl);
}

std::string Synopsis(std::string_view text) {
  // One line: whitespace runs as one blank; then up to the first period
  // followed by a blank whose previous word is not a single capital letter
  // (an initial), or the first blank line.
  std::string flat;
  bool space = false;
  size_t blankLine = text.find("\n\n");
  if (blankLine != std::string_view::npos) text = text.substr(0, blankLine);
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      space = !flat.empty();
      continue;
    }
    if (space) flat.push_back(' ');
    space = false;
    flat.push_back(c);
  }
  for (size_t i = 0; i + 1 < flat.size(); i++) {
    if (flat[i] != '.' || flat[i + 1] != ' ') continue;
    bool initial =
        i >= 1 && flat[i - 1] >= 'A' && flat[i - 1] <= 'Z' && (i < 2 || flat[i - 2] == ' ');
    if (!initial) return flat.substr(0, i + 1);
  }
  return flat;
}

}  // namespace docsite
