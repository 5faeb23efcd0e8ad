// Type members lifted to package level and the trimming of unexported struct
// fields, interface methods and value specs, as the doc command prints them.
#include "platform/go/doc/present.h"

#include <vector>

namespace go::doc {

namespace {

template <typename T>
T* newNode(ast::Arena& arena) {
  T* n = arena.Make<T>();
  n->kind = T::kKind;
  return n;
}

enum class Entry { shown, hidden, unrecognised };

Entry classify(const Package& pkg, const ast::Field& field, bool isInterface) {
  if (!field.names.empty()) {
    for (const ast::Ident* id : field.names) {
      if (!ast::IsExported(id->name)) return Entry::hidden;
    }
    return Entry::shown;
  }
  const ast::Expr* typ = field.type;
  if (!isInterface) {
    if (const auto* star = ast::As<ast::StarExpr>(typ)) typ = star->x;
  }
  std::string_view name;
  if (const auto* id = ast::As<ast::Ident>(typ)) {
    // The predeclared error embedded in an interface is part of its API.
    if (isInterface && id->name == "error" && !DeclaresName(pkg, "error")) return Entry::shown;
    name = id->name;
  } else if (const auto* sel = ast::As<ast::SelectorExpr>(typ); sel != nullptr && sel->sel) {
    name = sel->sel->name;
  } else {
    return Entry::unrecognised;
  }
  return ast::IsExported(name) ? Entry::shown : Entry::hidden;
}

// The marker: an unnamed field of an empty type just before the closing
// brace, whose line comment tells what is hidden. The comment has no source
// position of its own, so the printer places it after its field.
ast::Field* marker(ast::Arena& arena, const ast::FieldList& fields, bool isInterface) {
  auto* comment = newNode<ast::Comment>(arena);
  comment->slash = token::NoPos;
  comment->text = arena.CopyString(isInterface ? "// Has unexported methods.\n"
                                               : "// Has unexported fields.\n");
  auto* group = newNode<ast::CommentGroup>(arena);
  ast::Comment* list[] = {comment};
  group->list = arena.CopyArray<ast::Comment*>(list);
  auto* id = newNode<ast::Ident>(arena);
  id->namePos = fields.closing - 1;
  auto* field = newNode<ast::Field>(arena);
  field->type = id;
  field->comment = group;
  return field;
}

int trimFields(ast::Arena& arena, const Package& pkg, ast::FieldList*& fields, bool isInterface) {
  if (fields == nullptr) return 0;
  int unrecognised = 0;
  bool trimmed = false;
  std::vector<ast::Field*> kept;
  for (ast::Field* field : fields->list) {
    Entry e = classify(pkg, *field, isInterface);
    if (e == Entry::unrecognised) unrecognised++;
    if (e == Entry::hidden) {
      trimmed = true;
    } else {
      kept.push_back(field);
    }
  }
  if (!trimmed) return unrecognised;
  kept.push_back(marker(arena, *fields, isInterface));
  auto* out = newNode<ast::FieldList>(arena);
  out->opening = fields->opening;
  out->closing = fields->closing;
  out->list = arena.CopyArray<ast::Field*>(kept);
  fields = out;
  return unrecognised;
}

}  // namespace

TypeMembers LiftTypeMembers(Package& pkg, bool allTypes) {
  TypeMembers under;
  for (Type* t : pkg.types) {
    pkg.consts.insert(pkg.consts.end(), t->consts.begin(), t->consts.end());
    pkg.vars.insert(pkg.vars.end(), t->vars.begin(), t->vars.end());
    pkg.funcs.insert(pkg.funcs.end(), t->funcs.begin(), t->funcs.end());
    if (!allTypes && !ast::IsExported(t->name)) continue;
    under.values.insert(t->consts.begin(), t->consts.end());
    under.values.insert(t->vars.begin(), t->vars.end());
    under.constructors.insert(t->funcs.begin(), t->funcs.end());
  }
  return under;
}

bool DeclaresName(const Package& pkg, std::string_view name) {
  auto inValues = [name](const std::vector<Value*>& list) {
    for (const Value* v : list) {
      for (const std::string& n : v->names) {
        if (n == name) return true;
      }
    }
    return false;
  };
  auto inFuncs = [name](const std::vector<Func*>& list) {
    for (const Func* f : list) {
      if (f->name == name) return true;
    }
    return false;
  };
  if (inFuncs(pkg.funcs) || inValues(pkg.consts) || inValues(pkg.vars)) return true;
  for (const Type* t : pkg.types) {
    if (t->name == name || inFuncs(t->funcs) || inValues(t->consts) || inValues(t->vars))
      return true;
  }
  return false;
}

int TrimUnexportedElems(ast::Arena& arena, const Package& pkg, ast::TypeSpec* spec) {
  if (spec == nullptr) return 0;
  if (auto* st = ast::As<ast::StructType>(spec->type)) {
    return trimFields(arena, pkg, st->fields, false);
  }
  if (auto* it = ast::As<ast::InterfaceType>(spec->type)) {
    return trimFields(arena, pkg, it->methods, true);
  }
  return 0;
}

base::Result<bool> TrimUnexportedSpecs(ast::Arena& arena, ast::GenDecl* decl, bool showUnexported,
                                       const TypeTextFunc& typeText) {
  if (decl == nullptr) return false;
  std::vector<ast::Spec*> kept;
  const ast::Expr* hiddenType = nullptr;  // of the specs since the last one kept
  for (ast::Spec* s : decl->specs) {
    auto* spec = ast::As<ast::ValueSpec>(s);
    if (spec == nullptr) continue;
    if (spec->type != nullptr) hiddenType = spec->type;
    bool exported = false;
    for (const ast::Ident* id : spec->names) exported = exported || ast::IsExported(id->name);
    if (!showUnexported && !exported) continue;
    if (spec->type == nullptr && spec->values.empty() && hiddenType != nullptr) {
      auto text = typeText(hiddenType);
      if (!text.ok()) return text.status();
      auto* id = newNode<ast::Ident>(arena);
      id->name = arena.CopyString(text.value());
      id->namePos = ast::NodeEnd(spec) - 1;
      spec->type = id;
    }
    kept.push_back(spec);
    hiddenType = nullptr;
  }
  if (kept.empty()) return false;
  decl->specs = arena.CopyArray<ast::Spec*>(kept);
  return true;
}

}  // namespace go::doc
