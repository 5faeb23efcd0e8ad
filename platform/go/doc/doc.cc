// Building an extracted Package (doc.h): New runs the reading passes over the
// files in name order and turns the Builder's tables into the Package's sorted
// lists; the Package's symbol and import lookups.
#include "platform/go/doc/doc.h"

#include <algorithm>

#include "platform/go/doc/doc_internal.h"

namespace go::doc {

bool Package::LookupSym(std::string_view recv, std::string_view name) const {
  std::call_once(symsOnce_, [this] { collectSyms(); });
  if (recv.empty()) return syms_.find(name) != syms_.end();
  std::string key;
  key.reserve(recv.size() + 1 + name.size());
  key.append(recv).append(".").append(name);
  return syms_.find(key) != syms_.end();
}

std::optional<std::string> Package::LookupPackage(std::string_view name) const {
  auto it = importByName_.find(name);
  if (it != importByName_.end()) {
    if (it->second.empty()) return std::nullopt;  // several imports share the name
    return it->second;
  }
  if (!name.empty() && name == this->name) return importPath;
  return std::nullopt;
}

namespace {

using internal::Builder;

// The methods documentation lists: own ones and promoted exported ones whose
// original receiver type is unexported (any, with AllMethods); never the
// markers of names that collide at one depth.
bool listMethod(const Builder& b, const Func* m) {
  if (m->decl == nullptr) return false;
  if (!b.visible(m->name)) return false;
  if (m->level == 0 || (b.mode & AllMethods) != 0) return true;
  std::string_view orig = m->orig;
  while (!orig.empty() && orig.front() == '*') orig.remove_prefix(1);
  return !ast::IsExported(orig);
}

// Groups come first, in source order; then the declarations of a single
// name, sorted by it (equal names in source order).
std::string_view sortingName(const Value* v) {
  if (v->decl->specs.size() != 1) return {};
  auto* s = ast::As<ast::ValueSpec>(v->decl->specs[0]);
  if (s == nullptr || s->names.empty() || s->names[0] == nullptr) return {};
  return s->names[0]->name;
}

void sortValues(std::vector<Value*>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const Value* a, const Value* b) { return sortingName(a) < sortingName(b); });
}

void appendFuncs(const Builder& b, const std::map<std::string, Func*, std::less<>>& set,
                 std::vector<Func*>& out) {
  for (const auto& [name, f] : set)
    if (f->decl != nullptr && b.visible(name)) out.push_back(f);
}

}  // namespace

void Package::collectSyms() const {
  auto addSym = [this](std::string s) { syms_.insert(std::move(s)); };
  auto addValues = [&](const std::vector<Value*>& list) {
    for (const Value* v : list)
      for (const std::string& n : v->names) addSym(n);
  };
  // Methods under their receiver text without a leading '*' ("T.M", and
  // "G[P].M" for generic receivers, which links do not reach).
  auto addFuncs = [&](const std::vector<Func*>& list) {
    for (const Func* f : list) {
      std::string_view recv = f->recv;
      if (!recv.empty() && recv.front() == '*') recv.remove_prefix(1);
      addSym(recv.empty() ? f->name : std::string(recv) + "." + f->name);
    }
  };
  addValues(consts);
  addValues(vars);
  addFuncs(funcs);
  for (const Type* t : types) {
    addSym(t->name);
    addValues(t->consts);
    addValues(t->vars);
    addFuncs(t->funcs);
    addFuncs(t->methods);
  }
}

base::Result<std::unique_ptr<Package>> New(ast::Arena& arena, ast::Package& pkg,
                                           std::string_view importPath, Mode mode) {
  auto out = std::make_unique<Package>();
  out->name = pkg.name;
  out->importPath = std::string(importPath);
  Builder b(arena, mode, *out);

  for (auto& [filename, file] : pkg.files) {
    out->filenames.push_back(filename);
    BASE_RETURN_IF_ERROR(b.ReadFileHeader(file));
  }
  out->imports.assign(b.importPaths.begin(), b.importPaths.end());
  // Types first, so that values and functions of any file can find them.
  for (auto& [filename, file] : pkg.files) BASE_RETURN_IF_ERROR(b.ReadTypes(file));
  for (auto& [filename, file] : pkg.files) {
    BASE_RETURN_IF_ERROR(b.ReadValues(file));
    b.ReadNotes(file);
  }
  for (auto& [filename, file] : pkg.files) BASE_RETURN_IF_ERROR(b.ReadFuncs(file));
  b.SettleOrphans();
  b.Promote();

  out->consts = std::move(b.consts);
  out->vars = std::move(b.vars);
  sortValues(out->consts);
  sortValues(out->vars);
  appendFuncs(b, b.funcs, out->funcs);
  for (auto& [name, e] : b.types) {
    if (!b.visible(name)) continue;
    Type* t = e.type;
    sortValues(t->consts);
    sortValues(t->vars);
    appendFuncs(b, e.ctors, t->funcs);
    for (const auto& [mname, m] : e.all)
      if (listMethod(b, m)) t->methods.push_back(m);
    out->types.push_back(t);
  }
  return out;
}

}  // namespace go::doc
