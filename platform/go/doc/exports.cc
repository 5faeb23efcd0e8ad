// Filtering of unexported parts of the trees, for documentation of the
// exported API only: value specs and their names, struct fields and interface
// methods (lists that lose entries are marked incomplete), recursively through
// the types of fields, parameters and elements.
#include <vector>

#include "platform/go/doc/doc_internal.h"

namespace go::doc::internal {
namespace {

// Trees are at most about 20000 levels deep; filtering stops well before.
constexpr int kMaxDepth = 2000;

bool hasExportedName(ast::List<ast::Ident> names) {
  for (const ast::Ident* id : names)
    if (id != nullptr && ast::IsExported(id->name)) return true;
  return false;
}

// The exported names of names (with their commas); names unchanged when all
// are exported.
bool filterNames(ast::Arena& arena, ast::List<ast::Ident>& names, ast::Commas& commas) {
  std::vector<ast::Ident*> kept;
  std::vector<token::Pos> keptCommas;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == nullptr || !ast::IsExported(names[i]->name)) continue;
    if (!kept.empty())
      keptCommas.push_back(i > 0 && i - 1 < commas.size() ? commas[i - 1] : token::NoPos);
    kept.push_back(names[i]);
  }
  if (kept.size() == names.size()) return false;
  names = arena.CopyArray<ast::Ident*>(std::span<ast::Ident* const>(kept));
  commas = arena.CopyArray<token::Pos>(std::span<const token::Pos>(keptCommas));
  return true;
}

// A copy of a constant's type name (T or pkg.T) placed at pos; null for
// other forms.
ast::Expr* copyConstType(ast::Arena& arena, const ast::Expr* t, token::Pos pos) {
  auto ident = [&](std::string_view name) {
    auto* id = arena.Make<ast::Ident>();
    id->kind = ast::Kind::Ident;
    id->name = name;
    id->namePos = pos;
    return id;
  };
  if (auto* id = ast::As<ast::Ident>(t)) return ident(id->name);
  if (auto* sel = ast::As<ast::SelectorExpr>(t)) {
    auto* x = ast::As<ast::Ident>(sel->x);
    if (x == nullptr || sel->sel == nullptr) return nullptr;
    auto* copy = arena.Make<ast::SelectorExpr>();
    copy->kind = ast::Kind::SelectorExpr;
    copy->x = ident(x->name);
    copy->sel = ident(sel->sel->name);
    return copy;
  }
  return nullptr;
}

void filterType(ast::Arena& arena, ast::Expr* x, int depth);

bool filterFields(ast::Arena& arena, ast::FieldList* list, bool isInterface, int depth) {
  if (list == nullptr) return false;
  std::vector<ast::Field*> kept;
  bool removed = false;
  for (ast::Field* f : list->list) {
    if (f == nullptr) continue;
    bool keep = true;
    if (f->names.empty()) {
      BaseName b = BaseTypeName(f->type);
      if (!b.name.empty())
        keep = ast::IsExported(b.name) || (isInterface && b.name == "error" && !b.imported);
    } else {
      removed = filterNames(arena, f->names, f->commas) || removed;
      keep = !f->names.empty();
    }
    if (!keep) {
      removed = true;
      continue;
    }
    filterType(arena, f->type, depth + 1);
    kept.push_back(f);
  }
  if (removed) list->list = arena.CopyArray<ast::Field*>(std::span<ast::Field* const>(kept));
  return removed;
}

void filterParams(ast::Arena& arena, ast::FieldList* list, int depth) {
  if (list == nullptr) return;
  for (ast::Field* f : list->list)
    if (f != nullptr) filterType(arena, f->type, depth + 1);
}

void filterType(ast::Arena& arena, ast::Expr* x, int depth) {
  if (x == nullptr || depth > kMaxDepth) return;
  switch (x->kind) {
    case ast::Kind::ArrayType:
      filterType(arena, ast::Cast<ast::ArrayType>(x)->elt, depth + 1);
      break;
    case ast::Kind::StructType: {
      auto* s = ast::Cast<ast::StructType>(x);
      if (filterFields(arena, s->fields, false, depth)) s->incomplete = true;
      break;
    }
    case ast::Kind::InterfaceType: {
      auto* i = ast::Cast<ast::InterfaceType>(x);
      if (filterFields(arena, i->methods, true, depth)) i->incomplete = true;
      break;
    }
    case ast::Kind::FuncType: {
      auto* f = ast::Cast<ast::FuncType>(x);
      filterParams(arena, f->params, depth);
      filterParams(arena, f->results, depth);
      break;
    }
    case ast::Kind::MapType: {
      auto* m = ast::Cast<ast::MapType>(x);
      filterType(arena, m->key, depth + 1);
      filterType(arena, m->value, depth + 1);
      break;
    }
    case ast::Kind::ChanType:
      filterType(arena, ast::Cast<ast::ChanType>(x)->value, depth + 1);
      break;
    default:
      break;
  }
}

}  // namespace

void Builder::FilterValueDecl(ast::GenDecl* d) {
  bool isConst = d->tok == token::Token::Const;
  std::vector<ast::Spec*> kept;
  // The type a bare constant spec would have continued from a dropped spec.
  ast::Expr* prevType = nullptr;
  for (ast::Spec* s : d->specs) {
    auto* vs = ast::Cast<ast::ValueSpec>(s);
    if (isConst && vs->type == nullptr && vs->values.empty() && prevType != nullptr)
      vs->type = copyConstType(arena, prevType, ast::NodePos(vs));
    bool exported = hasExportedName(vs->names);
    prevType = exported ? nullptr : vs->type;
    if (!exported) continue;
    filterNames(arena, vs->names, vs->nameCommas);
    filterType(arena, vs->type, 0);
    kept.push_back(vs);
  }
  if (kept.size() != d->specs.size())
    d->specs = arena.CopyArray<ast::Spec*>(std::span<ast::Spec* const>(kept));
}

void Builder::FilterTypeSpec(ast::TypeSpec* s) { filterType(arena, s->type, 0); }

}  // namespace go::doc::internal
