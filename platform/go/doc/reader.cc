// Reading declarations into the Builder's tables: package comment, imports,
// types, constant and variable groups, functions and methods.
#include <set>
#include <string>
#include <vector>

#include "platform/base/path.h"
#include "platform/base/quote.h"
#include "platform/go/doc/doc_internal.h"

namespace go::doc::internal {
namespace {

bool isIdentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// The name a package imported without a name is assumed to have: the last
// path element, skipping a major-version element (v2) and dropping a "go-"
// prefix and anything from the first character that cannot be in an
// identifier (".go", "-x").
std::string assumedPackageName(std::string_view importPath) {
  std::string base = base::path::Base(importPath);
  if (base.size() >= 2 && base[0] == 'v' &&
      base.find_first_not_of("0123456789", 1) == std::string::npos) {
    std::string dir = base::path::Dir(importPath);
    if (dir != ".") base = base::path::Base(dir);
  }
  if (base.rfind("go-", 0) == 0) base.erase(0, 3);
  size_t i = 0;
  while (i < base.size() && isIdentChar(base[i])) ++i;
  base.resize(i);
  return base;
}

std::set<std::string_view> typeParamNames(const ast::FuncType* t) {
  std::set<std::string_view> names;
  if (t == nullptr || t->typeParams == nullptr) return names;
  for (const ast::Field* f : t->typeParams->list)
    if (f != nullptr)
      for (const ast::Ident* id : f->names)
        if (id != nullptr) names.insert(id->name);
  return names;
}

}  // namespace

void SetFunc(std::map<std::string, Func*, std::less<>>& set, Func* f) {
  auto it = set.find(f->name);
  if (it != set.end() && !it->second->doc.empty()) return;
  set[f->name] = f;
}

void Builder::addImport(std::string_view name, std::string_view path) {
  auto [it, inserted] = out.importByName_.emplace(std::string(name), std::string(path));
  if (!inserted && it->second != path) it->second.clear();  // two paths under one name: ambiguous
}

base::Status Builder::ReadFileHeader(ast::File* f) {
  if (f == nullptr) return base::Status::Error("go/doc: nil file in package");
  if (f->doc != nullptr) {
    std::string text = ast::CommentText(f->doc);
    if (out.doc.empty()) {
      out.doc = std::move(text);
    } else {
      out.doc += "\n";
      out.doc += text;
    }
    if (!preserve()) f->doc = nullptr;
  }
  for (ast::ImportSpec* s : f->imports) {
    if (s == nullptr || s->path == nullptr) return base::Status::Error("go/doc: malformed import");
    auto path = base::Unquote(s->path->value);
    if (!path.ok()) continue;  // not a valid path: nothing to look up
    importPaths.insert(*path);
    std::string_view name = s->name != nullptr ? s->name->name : std::string_view();
    if (name == ".") {
      dotImport = true;
    } else if (name == "_") {
      // imported for its side effects only
    } else if (!name.empty()) {
      addImport(name, *path);
    } else {
      addImport(assumedPackageName(*path), *path);
    }
  }
  return base::Status::OK();
}

base::Status Builder::ReadTypes(ast::File* f) {
  for (ast::Decl* d : f->decls) {
    if (d == nullptr) return base::Status::Error("go/doc: nil declaration");
    auto* g = ast::As<ast::GenDecl>(d);
    if (g == nullptr || g->tok != token::Token::Type) continue;
    bool alone = g->specs.size() == 1 && g->lparen == token::NoPos;
    for (ast::Spec* s : g->specs) {
      auto* ts = ast::As<ast::TypeSpec>(s);
      if (ts == nullptr || ts->name == nullptr)
        return base::Status::Error("go/doc: malformed type declaration");
      readTypeSpec(g, ts, alone);
    }
  }
  return base::Status::OK();
}

void Builder::readTypeSpec(ast::GenDecl* d, ast::TypeSpec* s, bool alone) {
  std::string_view name = s->name->name;
  if (name == "_" || name.empty()) return;
  if (types.find(name) != types.end()) return;  // a second declaration: the first one stands
  Type* t = newType();
  t->name = std::string(name);
  t->doc = ast::CommentText(s->doc != nullptr ? s->doc : d->doc);
  if (alone) {
    t->decl = d;
  } else {
    // A one-spec declaration of its own, so that printing it shows this type
    // alone. It starts at the spec (not at the group's keyword) so that a
    // printer working from positions does not take in its neighbours; it
    // carries the group's comment, as Go's documentation does.
    auto* fake = arena.Make<ast::GenDecl>();
    fake->kind = ast::Kind::GenDecl;
    fake->tok = token::Token::Type;
    fake->tokPos = ast::NodePos(s);
    fake->doc = preserve() ? d->doc : nullptr;
    auto specs = arena.MakeArray<ast::Spec*>(1);
    specs[0] = s;
    fake->specs = specs;
    t->decl = fake;
  }
  if (!preserve()) {
    s->doc = nullptr;
    if (alone) d->doc = nullptr;
  }

  TypeEntry& e = types[t->name];
  e.type = t;
  e.spec = s;
  if (auto* st = ast::As<ast::StructType>(s->type)) {
    e.isStruct = true;
    recordEmbedded(e, st->fields);
  } else if (auto* it = ast::As<ast::InterfaceType>(s->type)) {
    recordEmbedded(e, it->methods);
  }
  if (!allDecls() && ast::IsExported(name)) FilterTypeSpec(s);
}

void Builder::recordEmbedded(TypeEntry& e, ast::FieldList* fields) {
  if (fields == nullptr) return;
  for (ast::Field* f : fields->list) {
    if (f == nullptr || !f->names.empty()) continue;
    BaseName b = BaseTypeName(f->type);
    if (b.name.empty() || b.imported) continue;
    e.embedded.emplace_back(std::string(b.name), ast::Is<ast::StarExpr>(f->type));
    embeddedNames.insert(std::string(b.name));
    if (IsPredeclaredType(b.name)) usedPredeclared.insert(std::string(b.name));
  }
}

base::Status Builder::ReadValues(ast::File* f) {
  for (ast::Decl* d : f->decls) {
    auto* g = ast::As<ast::GenDecl>(d);
    if (g == nullptr || (g->tok != token::Token::Const && g->tok != token::Token::Var)) continue;
    for (ast::Spec* s : g->specs)
      if (!ast::Is<ast::ValueSpec>(s))
        return base::Status::Error("go/doc: malformed value declaration");
    readValue(g);
  }
  return base::Status::OK();
}

base::Status Builder::ReadFuncs(ast::File* f) {
  for (ast::Decl* d : f->decls) {
    auto* fd = ast::As<ast::FuncDecl>(d);
    if (fd == nullptr) continue;
    if (fd->name == nullptr) return base::Status::Error("go/doc: function without a name");
    readFunc(fd);
  }
  return base::Status::OK();
}

void Builder::readValue(ast::GenDecl* d) {
  bool isConst = d->tok == token::Token::Const;
  if (!allDecls()) {
    FilterValueDecl(d);
    if (d->specs.empty()) return;
  }
  if (d->specs.empty()) return;

  // The one type named by the specs (a bare constant spec repeats the type
  // of the one before it), and how many specs name it.
  std::string_view dom, prev;
  size_t freq = 0;
  for (ast::Spec* s : d->specs) {
    auto* vs = ast::Cast<ast::ValueSpec>(s);
    std::string_view name;
    if (vs->type != nullptr) {
      BaseName b = BaseTypeName(vs->type);
      if (!b.imported) name = b.name;
    } else if (isConst && vs->values.empty()) {
      name = prev;
    }
    if (!name.empty()) {
      if (!dom.empty() && dom != name) {
        dom = {};
        break;
      }
      dom = name;
      ++freq;
    }
    prev = name;
  }

  Value* v = newValue();
  v->doc = ast::CommentText(d->doc);
  v->decl = d;
  for (ast::Spec* s : d->specs)
    for (ast::Ident* id : ast::Cast<ast::ValueSpec>(s)->names)
      if (id != nullptr) v->names.emplace_back(id->name);
  if (!preserve()) d->doc = nullptr;

  // Three quarters of the specs, rounded down, must have the type.
  std::vector<Value*>* list = isConst ? &consts : &vars;
  if (!dom.empty() && visible(dom) && freq >= (d->specs.size() * 3) / 4) {
    auto it = types.find(dom);
    if (it != types.end()) {
      list = isConst ? &it->second.type->consts : &it->second.type->vars;
    } else if (IsPredeclaredType(dom)) {
      usedPredeclared.insert(std::string(dom));
    }
  }
  list->push_back(v);
}

void Builder::readFunc(ast::FuncDecl* fd) {
  Func* fn = newFunc();
  fn->name = std::string(fd->name->name);
  fn->doc = ast::CommentText(fd->doc);
  fn->decl = fd;
  if (!preserve()) {
    fd->doc = nullptr;
    fd->body = nullptr;
  }

  if (fd->recv != nullptr) {
    if (fd->recv->list.empty() || fd->recv->list[0] == nullptr) return;  // no receiver to go by
    ast::Expr* rt = fd->recv->list[0]->type;
    BaseName b = BaseTypeName(rt);
    if (b.name.empty() || b.imported) return;
    // Several receivers (a broken tree) have no receiver text.
    fn->recv = RecvString(fd->recv->list.size() == 1 ? rt : nullptr);
    fn->orig = fn->recv;
    auto it = types.find(b.name);
    if (it != types.end()) {
      SetFunc(it->second.methods, fn);
    } else {
      SetFunc(orphans[std::string(b.name)], fn);
    }
    return;
  }

  // A constructor has exactly one result field whose type (through a slice,
  // an array and pointers) is a type of this package and not a type
  // parameter of its own.
  TypeEntry* owner = nullptr;
  int owners = 0;
  if (fd->type != nullptr && fd->type->results != nullptr) {
    std::set<std::string_view> tparams = typeParamNames(fd->type);
    for (ast::Field* r : fd->type->results->list) {
      if (r == nullptr) continue;
      ast::Expr* t = r->type;
      if (auto* at = ast::As<ast::ArrayType>(t)) t = at->elt;
      BaseName b = BaseTypeName(t);
      if (b.name.empty() || b.imported || !visible(b.name)) continue;
      if (tparams.count(b.name) != 0) continue;
      // Each result field counts: (T, T) names T twice and is no constructor,
      // (x, y T) names it once.
      auto it = types.find(b.name);
      if (it != types.end()) {
        owner = &it->second;
        ++owners;
      } else if (usedPredeclared.count(b.name) != 0) {
        owner = nullptr;  // counts, but is no type to attach to
        ++owners;
      }
    }
  }
  if (owners == 1 && owner != nullptr) {
    SetFunc(owner->ctors, fn);
  } else {
    SetFunc(funcs, fn);
  }
}

void Builder::SettleOrphans() {
  for (auto& [typeName, methods] : orphans) {
    if (IsPredeclaredType(typeName) || !visible(typeName)) continue;
    if (!dotImport && embeddedNames.count(typeName) == 0) continue;
    for (auto& [name, m] : methods)
      if (funcs.find(name) == funcs.end()) funcs[name] = m;
  }
}

}  // namespace go::doc::internal
