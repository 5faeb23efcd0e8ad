// Package loading and the declaration texts of doc -all, written against the
// platform's locator, parser, extractor and printer.
#include "cmd/docsite/load.h"

#include <algorithm>
#include <set>
#include <vector>

#include "platform/base/unicode.h"
#include "platform/base/utf8.h"
#include "platform/go/parser/parser.h"
#include "platform/go/printer/printer.h"

namespace docsite {

namespace ast = go::ast;

namespace {

template <typename T>
T* newNode(ast::Arena& arena) {
  T* n = arena.Make<T>();
  n->kind = T::kKind;
  return n;
}

base::Result<std::string> print(const LoadedPackage& p, const ast::Node* node) {
  std::string out;
  base::Status st = go::printer::Fprint(out, *p.fs, node);
  if (!st.ok()) return st;
  return out;
}

bool declaresName(const go::doc::Package& d, std::string_view name) {
  for (const go::doc::Type* t : d.types)
    if (t->name == name) return true;
  for (const go::doc::Func* f : d.funcs)
    if (f->name == name) return true;
  for (const auto* list : {&d.consts, &d.vars})
    for (const go::doc::Value* v : *list)
      for (const auto& n : v->names)
        if (n == name) return true;
  return false;
}

// The field list without unexported entries, with doc's marker field
// ("// Has unexported fields.") before the closing brace when any went.
ast::FieldList* trimUnexportedFields(LoadedPackage& p, ast::FieldList* fields, bool isInterface) {
  if (fields == nullptr) return nullptr;
  bool trimmed = false;
  std::vector<ast::Field*> kept;
  for (ast::Field* field : fields->list) {
    std::vector<std::string_view> names;
    for (const ast::Ident* id : field->names) names.push_back(id->name);
    bool keep = false;
    if (names.empty()) {
      ast::Expr* typ = field->type;
      if (!isInterface) {
        if (auto* star = ast::As<ast::StarExpr>(typ)) typ = star->x;
      }
      if (auto* id = ast::As<ast::Ident>(typ)) {
        if (isInterface && id->name == "error" && !declaresName(*p.doc, "error")) {
          keep = true;
        } else {
          names.push_back(id->name);
        }
      } else if (auto* sel = ast::As<ast::SelectorExpr>(typ);
                 sel != nullptr && sel->sel != nullptr) {
        names.push_back(sel->sel->name);
      } else {
        keep = true;
      }
    }
    bool drop = false;
    if (!keep) {
      for (std::string_view n : names) drop = drop || !IsExported(n);
    }
    if (drop) {
      trimmed = true;
    } else {
      kept.push_back(field);
    }
  }
  if (!trimmed) return fields;
  auto* comment = newNode<ast::Comment>(*p.arena);
  comment->slash = go::token::NoPos;
  comment->text = p.arena->CopyString(isInterface ? "// Has unexported methods.\n"
                                                  : "// Has unexported fields.\n");
  auto* group = newNode<ast::CommentGroup>(*p.arena);
  ast::Comment* list[] = {comment};
  group->list = p.arena->CopyArray<ast::Comment*>(list);
  auto* id = newNode<ast::Ident>(*p.arena);
  id->namePos = fields->closing - 1;
  auto* marker = newNode<ast::Field>(*p.arena);
  marker->type = id;
  marker->comment = group;
  kept.push_back(marker);
  auto* out = newNode<ast::FieldList>(*p.arena);
  out->opening = fields->opening;
  out->closing = fields->closing;
  out->list = p.arena->CopyArray<ast::Field*>(kept);
  return out;
}

}  // namespace

bool IsExported(std::string_view name) {
  base::utf8::Decoded d = base::utf8::DecodeRune(name);
  return d.size > 0 && base::unicode::IsUpper(d.rune);
}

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
  go::doc::Package& d = *p->doc;
  for (go::doc::Type* t : d.types) {
    d.consts.insert(d.consts.end(), t->consts.begin(), t->consts.end());
    d.vars.insert(d.vars.end(), t->vars.begin(), t->vars.end());
    d.funcs.insert(d.funcs.end(), t->funcs.begin(), t->funcs.end());
    if (!IsExported(t->name)) continue;
    for (const go::doc::Value* v : t->consts) p->typedValue.insert(v);
    for (const go::doc::Value* v : t->vars) p->typedValue.insert(v);
    for (const go::doc::Func* f : t->funcs) p->constructor.insert(f);
  }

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
  std::vector<ast::Spec*> kept;
  ast::Expr* typ = nullptr;
  for (ast::Spec* s : decl->specs) {
    ast::ValueSpec* spec = ast::As<ast::ValueSpec>(s);
    if (spec == nullptr) continue;
    if (spec->type != nullptr) typ = spec->type;
    bool exported = false;
    for (const ast::Ident* id : spec->names) exported = exported || IsExported(id->name);
    if (!exported) continue;
    if (spec->type == nullptr && spec->values.empty() && typ != nullptr) {
      // A continuation line of an iota block shows the type it inherits.
      auto typeText = print(p, typ);
      if (!typeText.ok()) return typeText.status();
      ast::Ident* id = newNode<ast::Ident>(*p.arena);
      id->name = p.arena->CopyString(typeText.value());
      id->namePos = ast::NodeEnd(spec) - 1;
      spec->type = id;
    }
    kept.push_back(spec);
    typ = nullptr;
  }
  if (kept.empty()) return std::string();
  decl->specs = p.arena->CopyArray<ast::Spec*>(kept);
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
    if (auto* st = ast::As<ast::StructType>(spec->type)) {
      st->fields = trimUnexportedFields(p, st->fields, false);
    } else if (auto* it = ast::As<ast::InterfaceType>(spec->type)) {
      it->methods = trimUnexportedFields(p, it->methods, true);
    }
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
