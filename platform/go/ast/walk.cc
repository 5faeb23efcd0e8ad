#include "platform/go/ast/walk.h"

namespace go::ast {
namespace {

void inspect(Node* n, const std::function<bool(Node*)>& f) {
  if (!f(n)) return;
  ForEachChild(n, [&](Node* c) { inspect(c, f); });
  f(nullptr);
}

}  // namespace

void Inspect(Node* n, const std::function<bool(Node*)>& f) {
  if (n != nullptr) inspect(n, f);
}

}  // namespace go::ast
