// Inspect: the whole-tree walk, without recursion (walk.h).
#include "platform/go/ast/walk.h"

#include <vector>

namespace go::ast {

// Iterative: generated sources nest thousands of levels deep (long operator
// chains), more than a recursive walk's stack would take under sanitizers.
void Inspect(Node* n, const std::function<bool(Node*)>& f) {
  if (n == nullptr) return;
  struct Item {
    Node* node;  // null marks "children done"
  };
  std::vector<Item> stack{{n}};
  std::vector<Node*> children;
  while (!stack.empty()) {
    Item it = stack.back();
    stack.pop_back();
    if (it.node == nullptr) {
      f(nullptr);
      continue;
    }
    if (!f(it.node)) continue;
    stack.push_back({nullptr});
    children.clear();
    ForEachChild(it.node, [&](Node* c) { children.push_back(c); });
    for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back({*c});
  }
}

}  // namespace go::ast
