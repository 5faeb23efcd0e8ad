// Emits the feature lines of a checked package's exported API (features.h).
#include "cmd/api/features.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <unordered_set>

#include "cmd/api/typestring.h"
#include "platform/base/log.h"
#include "platform/base/quote.h"
#include "platform/go/build/locator.h"
#include "platform/go/types/scope.h"

namespace api {
namespace {

namespace types = go::types;

std::atomic<bool> verboseOn{false};

base::Status internal(std::string message) {
  return base::Status::Error(std::move(message), ErrInternal);
}

// The holder of a method found through embedded fields: the named type at
// the end of the selection's path, whose type arguments (for an instance)
// stand for the method's type parameters.
types::Named* methodHolder(types::Type* recv, const types::Selection& sel) {
  types::Type* cur = recv;
  for (size_t k = 0; k + 1 < sel.index.size(); ++k) {
    if (auto* p = types::As<types::Pointer>(cur)) cur = p->elem;
    auto* s = types::As<types::Struct>(types::Underlying(cur));
    int i = sel.index[k];
    if (s == nullptr || i < 0 || static_cast<size_t>(i) >= s->fields.size()) return nullptr;
    cur = s->fields[static_cast<size_t>(i)]->type;
  }
  if (auto* p = types::As<types::Pointer>(cur)) cur = p->elem;
  return types::As<types::Named>(cur);
}

std::string goListLiteral(const std::vector<std::string>& list) {
  std::string out = "[]string{";
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += ", ";
    out += base::Quote(list[i]);
  }
  return out + "}";
}

// A -v trace line: into the walker's trace when it keeps one, else logged.
void traceLine(Walker& w, std::string line) {
  if (w.trace != nullptr) {
    w.trace->push_back(std::move(line));
  } else {
    base::StdLog().Print(line);
  }
}

}  // namespace

void setVerbose(bool on) { verboseOn = on; }
bool verbose() { return verboseOn; }

std::function<base::Status()> pushScope(Walker& w, std::string name) {
  w.scope.push_back(name);
  return [&w, name]() -> base::Status {
    if (w.scope.empty()) {
      return base::Status::Error("attempt to leave scope " + base::Quote(name) +
                                 " with empty scope list");
    }
    if (w.scope.back() != name) {
      return base::Status::Error("attempt to leave scope " + base::Quote(name) +
                                 ", but scope is currently " + goListLiteral(w.scope));
    }
    w.scope.pop_back();
    return base::Status::OK();
  };
}

// The features of the package being exported, gathered before they go to
// the group's cache. The lines sit in a deque so that the views of them in
// seen stay valid as it grows.
struct exportInProgress {
  std::deque<std::string> lines;
  std::unordered_set<std::string_view> seen;
  // Every feature the walker had before, when one of them could clash (see
  // mayClash); empty otherwise.
  std::unordered_set<std::string_view> before;
};

namespace {

// Every feature recorded by w so far.
std::unordered_set<std::string_view> allFeatures(const Walker& w) {
  std::unordered_set<std::string_view> all(w.features.begin(), w.features.end());
  for (const exportedPackage* e : w.exports) all.insert(e->features.begin(), e->features.end());
  return all;
}

// Whether a feature of pkg could equal one w recorded before: the features
// of an export all begin with "pkg PATH, ", so only an export of the same
// path, or a feature emitted on its own, can.
bool mayClash(const Walker& w, const types::Package* pkg) {
  return !w.features.empty() || w.exportedPaths.count(pkg->path) != 0;
}

}  // namespace

base::Status emitf(Walker& w, std::string_view text) {
  std::string f;
  for (const std::string& s : w.scope) {
    f += s;
    f += ", ";
  }
  f += text;
  if (f.find('\n') != std::string::npos) return internal("feature contains newlines: " + f);
  if (exportInProgress* x = w.exporting) {
    // Kept first, so that the set can view it: one hashing per feature. A
    // duplicate ends the export, which drops x.
    x->lines.push_back(std::move(f));
    const std::string& kept = x->lines.back();
    if (!x->seen.insert(kept).second || (!x->before.empty() && x->before.count(kept) != 0))
      return internal("duplicate feature inserted: " + kept);
    if (verbose()) traceLine(w, "feature: " + kept);
    return base::Status::OK();
  }
  if (w.features.count(f) != 0 || (!w.exports.empty() && allFeatures(w).count(f) != 0))
    return internal("duplicate feature inserted: " + f);
  if (verbose()) traceLine(w, "feature: " + f);
  w.features.insert(std::move(f));
  return base::Status::OK();
}

namespace {

base::Status exportUncached(Walker& w, types::Package* pkg) {
  auto pop = pushScope(w, "pkg " + std::string(pkg->path));
  w.current = pkg;
  for (std::string_view name : pkg->scope->Names()) {
    if (!types::IsExported(name)) continue;
    BASE_RETURN_IF_ERROR(emitObj(w, pkg->scope->Lookup(name)));
  }
  return pop();
}

}  // namespace

base::Status exportAll(Walker& w, const std::vector<std::string>& names) {
  const std::vector<std::string>& list = names.empty() ? w.stdPackages() : names;
  for (const std::string& name : list) {
    base::Result<types::Package*> pkg = w.Import(name);
    if (!pkg.ok()) {
      if (go::build::IsNoGoError(pkg.status())) continue;
      return pkg.status();
    }
    BASE_RETURN_IF_ERROR(exportPackage(w, *pkg));
  }
  return base::Status::OK();
}

base::Status exportPackage(Walker& w, types::Package* pkg) {
  if (verbose()) {
    traceLine(w, "package " + std::string(pkg->name) + " (" + base::Quote(pkg->path) + ")");
  }
  // Inside a scope the features are not the package's own: they go to the
  // walker's set, like those of emitf on its own.
  if (!w.scope.empty() || w.exporting != nullptr) return exportUncached(w, pkg);
  auto& cache = w.cache->exported;
  if (auto it = cache.find(pkg); it != cache.end()) {
    const exportedPackage& e = it->second;
    w.current = pkg;
    if (mayClash(w, pkg) || verbose()) {
      std::unordered_set<std::string_view> all;
      if (mayClash(w, pkg)) all = allFeatures(w);
      for (const std::string& f : e.features) {
        if (all.count(f) != 0) return internal("duplicate feature inserted: " + f);
        if (verbose()) traceLine(w, "feature: " + f);
      }
    }
    w.exports.push_back(&e);
    w.exportedPaths.insert(e.pkg->path);
    return base::Status::OK();
  }
  exportInProgress x;
  if (mayClash(w, pkg)) x.before = allFeatures(w);
  w.exporting = &x;
  base::Status s = exportUncached(w, pkg);
  w.exporting = nullptr;
  if (!s.ok()) return s;
  exportedPackage& e = cache[pkg];
  e.pkg = pkg;
  e.features.reserve(x.lines.size());
  for (std::string& f : x.lines) e.features.push_back(std::move(f));
  w.exports.push_back(&e);
  w.exportedPaths.insert(e.pkg->path);
  return base::Status::OK();
}

base::Status emitObj(Walker& w, types::Object* obj) {
  switch (obj->kind) {
    case types::ObjectKind::Const: {
      auto* c = types::Cast<types::Const>(obj);
      base::Result<std::string> t = typeString(w, c->type);
      if (!t.ok()) return t.status();
      std::string name(c->name);
      BASE_RETURN_IF_ERROR(emitf(w, "const " + name + " " + *t));
      std::string shortText = c->val.String();
      std::string exact = c->val.ExactString();
      if (shortText == exact) return emitf(w, "const " + name + " = " + shortText);
      return emitf(w, "const " + name + " = " + shortText + "  // " + exact);
    }
    case types::ObjectKind::Var: {
      base::Result<std::string> t = typeString(w, obj->type);
      if (!t.ok()) return t.status();
      return emitf(w, "var " + std::string(obj->name) + " " + *t);
    }
    case types::ObjectKind::TypeName:
      return emitType(w, types::Cast<types::TypeName>(obj));
    case types::ObjectKind::Func:
      return emitFunc(w, types::Cast<types::Func>(obj));
    default:
      return internal("unknown object: " + std::string(obj->name));
  }
}

base::Status emitType(Walker& w, types::TypeName* obj) {
  std::string name(obj->name);
  if (obj->isAlias) {
    base::Result<std::string> t = typeString(w, obj->type);
    if (!t.ok()) return t.status();
    return emitf(w, "type " + name + " = " + *t);
  }
  auto* named = types::As<types::Named>(obj->type);
  if (named == nullptr) return internal("unknown object: type " + name);
  typeSpeller sp;
  sp.current = w.current;
  sp.writeTypeParams(name, named->typeParams);
  if (!sp.failure.ok()) return sp.failure;

  types::Type* u = named->Underlying();
  if (auto* iface = types::As<types::Interface>(u)) return emitIfaceType(w, name, iface);
  if (auto* s = types::As<types::Struct>(u)) {
    BASE_RETURN_IF_ERROR(emitStructType(w, name, s));
  } else {
    base::Result<std::string> t = typeString(w, u);
    if (!t.ok()) return t.status();
    BASE_RETURN_IF_ERROR(emitf(w, "type " + name + " " + *t));
  }

  std::unordered_set<std::string_view> noted;
  types::MethodSet valueSet = types::NewMethodSet(named);
  for (const types::Selection& sel : valueSet.methods) {
    if (!sel.obj->Exported()) continue;
    BASE_RETURN_IF_ERROR(emitMethod(w, named, sel));
    noted.insert(sel.obj->name);
  }
  types::Type* ptr = newPointer(w, named);
  types::MethodSet ptrSet = types::NewMethodSet(ptr);
  for (const types::Selection& sel : ptrSet.methods) {
    if (!sel.obj->Exported() || noted.count(sel.obj->name) != 0) continue;
    BASE_RETURN_IF_ERROR(emitMethod(w, ptr, sel));
  }
  return base::Status::OK();
}

base::Status emitStructType(Walker& w, std::string_view name, const types::Struct* s) {
  std::string head = "type " + std::string(name) + " struct";
  BASE_RETURN_IF_ERROR(emitf(w, head));
  auto pop = pushScope(w, head);
  for (types::Var* field : s->fields) {
    if (!field->Exported()) continue;
    base::Result<std::string> t = typeString(w, field->type);
    if (!t.ok()) return t.status();
    if (field->embedded) {
      BASE_RETURN_IF_ERROR(emitf(w, "embedded " + *t));
    } else {
      BASE_RETURN_IF_ERROR(emitf(w, std::string(field->name) + " " + *t));
    }
  }
  return pop();
}

base::Status emitIfaceType(Walker& w, std::string_view name, const types::Interface* iface) {
  if (!iface->IsComplete()) return internal("interface is incomplete");
  auto pop = pushScope(w, "type " + std::string(name) + " interface");
  bool complete = true;
  std::vector<std::string> names;
  for (types::Func* m : iface->AllMethods()) {
    if (!m->Exported()) {
      complete = false;
      continue;
    }
    names.emplace_back(m->name);
    const types::Signature* sig = m->Sig();
    if (sig == nullptr) return internal("unknown type <nil>");
    base::Result<std::string> s = signatureString(w, sig);
    if (!s.ok()) return s.status();
    BASE_RETURN_IF_ERROR(emitf(w, std::string(m->name) + *s));
  }
  if (!complete) BASE_RETURN_IF_ERROR(emitf(w, "unexported methods"));
  BASE_RETURN_IF_ERROR(pop());
  if (!complete) return base::Status::OK();
  std::sort(names.begin(), names.end());
  // A constraint interface lists its type elements after the method names.
  base::Result<std::string> elements = typeElementsString(w, iface);
  if (!elements.ok()) return elements.status();
  if (!elements->empty()) names.push_back(*elements);
  if (names.empty()) return emitf(w, "type " + std::string(name) + " interface {}");
  std::string list;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += ", ";
    list += names[i];
  }
  return emitf(w, "type " + std::string(name) + " interface { " + list + " }");
}

base::Status emitFunc(Walker& w, types::Func* f) {
  const types::Signature* sig = f->Sig();
  if (sig == nullptr) return internal("unknown object: func " + std::string(f->name));
  if (sig->recv != nullptr)
    return internal("method considered a regular function: " + std::string(f->name));
  base::Result<std::string> s = signatureString(w, sig);
  if (!s.ok()) return s.status();
  return emitf(w, "func " + std::string(f->name) + *s);
}

base::Status emitMethod(Walker& w, types::Type* recv, const types::Selection& sel) {
  types::Type* base = recv;
  if (auto* p = types::As<types::Pointer>(recv)) base = p->elem;
  auto* named = types::As<types::Named>(base);
  if (named == nullptr)
    return internal("method " + std::string(sel.obj->name) +
                    " has a receiver base that is no named type");
  if (named->obj == nullptr || !named->obj->Exported()) {
    return base::Status::Error("exported method with unexported receiver base type: method (" +
                               std::string(named->obj != nullptr ? named->obj->name : "?") + ") " +
                               std::string(sel.obj->name));
  }
  const types::Signature* sig = sel.obj->Sig();
  if (sig == nullptr) return internal("unknown type <nil>");
  typeSpeller sp;
  sp.current = w.current;
  std::string line = "method (";
  sp.writeType(line, recv);
  line += ") ";
  line += sel.obj->name;
  // A method promoted from an embedded instance of a generic type is written
  // with that instance's type arguments.
  types::Named* holder = methodHolder(recv, sel);
  if (holder != nullptr && holder != named && holder->IsInstance()) {
    sp.typeArgs = std::span<types::Type* const>(holder->typeArgs.data(), holder->typeArgs.size());
  }
  sp.writeSignature(line, sig);
  if (!sp.failure.ok()) return sp.failure;
  return emitf(w, line);
}

}  // namespace api
