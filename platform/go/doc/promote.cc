// Method promotion: a struct type lists the methods of the types it embeds,
// at any depth, with the receiver rewritten to the struct type. Depths are
// explored breadth first, each type once per struct, so cycles and diamonds
// cost no more than chains. The whole package's promotion work and output
// grow with the square of its types in the worst case (a long embedding
// chain), so they are bounded by a budget far beyond real packages: the
// standard library's largest needs under a thousand steps.
#include <string>
#include <vector>

#include "platform/go/doc/doc_internal.h"

namespace go::doc::internal {
namespace {

// Embedding steps plus promoted entries, and bytes of copied doc text, for
// the whole package.
constexpr size_t kStepBudget = size_t(1) << 18;
constexpr size_t kDocByteBudget = size_t(64) << 20;

struct Reached {
  std::string_view name;
  bool viaPtr = false;    // some embedding on the way is a pointer
  bool multiple = false;  // reached along more than one path at this depth
};

}  // namespace

namespace {

// A copy of m's declaration whose receiver is recvTypeName (or its pointer).
Func* customize(Builder& b, const Func* m, std::string_view recvTypeName, bool viaPtr, int level) {
  const ast::FuncDecl* orig = m->decl;
  const ast::Field* origField = orig->recv->list[0];
  token::Pos pos = ast::NodePos(origField->type);
  bool origIsPtr = ast::Is<ast::StarExpr>(origField->type);

  auto* id = b.arena.Make<ast::Ident>();
  id->kind = ast::Kind::Ident;
  id->name = b.arena.CopyString(recvTypeName);
  id->namePos = pos;
  ast::Expr* type = id;
  bool ptr = !viaPtr && origIsPtr;
  if (ptr) {
    if (pos != token::NoPos) id->namePos = pos + 1;  // past the '*'
    auto* star = b.arena.Make<ast::StarExpr>();
    star->kind = ast::Kind::StarExpr;
    star->star = pos;
    star->x = id;
    type = star;
  }

  auto* field = b.arena.Make<ast::Field>();
  *field = *origField;
  field->type = type;
  auto* recv = b.arena.Make<ast::FieldList>();
  *recv = *orig->recv;
  auto list = b.arena.CopyArray<ast::Field*>(std::span<ast::Field* const>(orig->recv->list));
  list[0] = field;
  recv->list = list;
  auto* decl = b.arena.Make<ast::FuncDecl>();
  *decl = *orig;
  decl->recv = recv;

  Func* f = b.newFunc();
  f->doc = m->doc;
  f->name = m->name;
  f->decl = decl;
  f->recv = (ptr ? "*" : "") + std::string(recvTypeName);
  f->orig = m->orig;
  f->level = level;
  return f;
}

struct Budget {
  size_t steps = 0, docBytes = 0;
  bool spent() const { return steps >= kStepBudget || docBytes >= kDocByteBudget; }
};

void promoteInto(Builder& b, TypeEntry& t, Budget& budget) {
  t.all = t.methods;
  if (!t.isStruct || budget.spent()) return;
  std::set<std::string_view> seen{t.type->name};
  std::vector<Reached> frontier{{t.type->name, false, false}};
  for (int level = 1; !frontier.empty(); ++level) {
    // Everything embedded by the types reached at the previous depth,
    // consolidated by type name.
    std::vector<Reached> next;
    std::map<std::string_view, size_t> index;
    for (const Reached& r : frontier) {
      auto it = b.types.find(r.name);
      if (it == b.types.end()) continue;
      for (const auto& [name, isPtr] : it->second.embedded) {
        if (++budget.steps >= kStepBudget) return;
        if (seen.count(name) != 0) continue;  // shadowed by a shallower occurrence
        auto [pos, fresh] = index.emplace(name, next.size());
        if (fresh) {
          next.push_back({name, r.viaPtr || isPtr, r.multiple});
        } else {
          next[pos->second].multiple = true;
        }
      }
    }
    // The methods of each newly reached type, at this depth.
    std::map<std::string_view, std::vector<std::pair<const Func*, const Reached*>>> found;
    for (const Reached& r : next) {
      seen.insert(r.name);
      const MethodSet* own = nullptr;
      if (auto it = b.types.find(r.name); it != b.types.end()) {
        own = &it->second.methods;
      } else if (auto ot = b.orphans.find(r.name); ot != b.orphans.end()) {
        own = &ot->second;
      }
      if (own == nullptr) continue;
      for (const auto& [name, m] : *own)
        if (m->decl != nullptr) found[name].push_back({m, &r});
    }
    for (const auto& [name, candidates] : found) {
      if (t.all.find(name) != t.all.end()) continue;  // a shallower method, or a collision, wins
      if (budget.spent()) return;
      ++budget.steps;
      if (candidates.size() == 1 && !candidates[0].second->multiple) {
        const auto& [m, r] = candidates[0];
        budget.docBytes += m->doc.size();
        t.all[std::string(name)] = customize(b, m, t.type->name, r->viaPtr, level);
      } else {
        Func* clash = b.newFunc();
        clash->name = std::string(name);
        clash->level = level;
        t.all[std::string(name)] = clash;
      }
    }
    frontier = std::move(next);
  }
}

}  // namespace

void Builder::Promote() {
  Budget budget;
  for (auto& [name, t] : types) promoteInto(*this, t, budget);
}

}  // namespace go::doc::internal
