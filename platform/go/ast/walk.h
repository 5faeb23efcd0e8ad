// Traversal of syntax trees. ForEachChild visits a node's direct children in
// source order (null children are skipped); Inspect walks a whole tree depth
// first without recursion. Comments are children only of the nodes that hold them (Doc/Comment
// fields and File::comments are not visited by Inspect; walk them yourself).
#pragma once

#include <functional>

#include "platform/go/ast/ast.h"

namespace go::ast {

// Calls f(Node*) for each non-null direct child of n, in source order.
template <typename F>
void ForEachChild(Node* n, F&& f);

// Calls f(n) for n and, when it returns true, for each of n's descendants in
// depth-first order; after the children of a node f(nullptr) is called. Null
// n does nothing.
void Inspect(Node* n, const std::function<bool(Node*)>& f);

// ---- implementation ----

namespace walk_internal {
template <typename F, typename T>
void each(F& f, List<T> list) {
  for (T* x : list)
    if (x) f(static_cast<Node*>(x));
}
template <typename F>
void one(F& f, Node* x) {
  if (x) f(x);
}

// Each kind's children in source order. ForEachChild's dispatch is generated
// from node_kind.def, so a kind without its overload here does not compile.
template <typename F>
void children(F&, Comment*) {}
template <typename F>
void children(F& f, CommentGroup* x) {
  each(f, x->list);
}
template <typename F>
void children(F& f, Field* x) {
  each(f, x->names);
  one(f, x->type);
  one(f, x->tag);
}
template <typename F>
void children(F& f, FieldList* x) {
  each(f, x->list);
}
template <typename F>
void children(F& f, File* x) {
  one(f, x->name);
  each(f, x->decls);
}
template <typename F>
void children(F&, BadExpr*) {}
template <typename F>
void children(F&, Ident*) {}
template <typename F>
void children(F& f, Ellipsis* x) {
  one(f, x->elt);
}
template <typename F>
void children(F&, BasicLit*) {}
template <typename F>
void children(F& f, FuncLit* x) {
  one(f, x->type);
  one(f, x->body);
}
template <typename F>
void children(F& f, CompositeLit* x) {
  one(f, x->type);
  each(f, x->elts);
}
template <typename F>
void children(F& f, ParenExpr* x) {
  one(f, x->x);
}
template <typename F>
void children(F& f, SelectorExpr* x) {
  one(f, x->x);
  one(f, x->sel);
}
template <typename F>
void children(F& f, IndexExpr* x) {
  one(f, x->x);
  one(f, x->index);
}
template <typename F>
void children(F& f, IndexListExpr* x) {
  one(f, x->x);
  each(f, x->indices);
}
template <typename F>
void children(F& f, SliceExpr* x) {
  one(f, x->x);
  one(f, x->low);
  one(f, x->high);
  one(f, x->max);
}
template <typename F>
void children(F& f, TypeAssertExpr* x) {
  one(f, x->x);
  one(f, x->type);
}
template <typename F>
void children(F& f, CallExpr* x) {
  one(f, x->fun);
  each(f, x->args);
}
template <typename F>
void children(F& f, StarExpr* x) {
  one(f, x->x);
}
template <typename F>
void children(F& f, UnaryExpr* x) {
  one(f, x->x);
}
template <typename F>
void children(F& f, BinaryExpr* x) {
  one(f, x->x);
  one(f, x->y);
}
template <typename F>
void children(F& f, KeyValueExpr* x) {
  one(f, x->key);
  one(f, x->value);
}
template <typename F>
void children(F& f, ArrayType* x) {
  one(f, x->len);
  one(f, x->elt);
}
template <typename F>
void children(F& f, StructType* x) {
  one(f, x->fields);
}
template <typename F>
void children(F& f, FuncType* x) {
  one(f, x->typeParams);
  one(f, x->params);
  one(f, x->results);
}
template <typename F>
void children(F& f, InterfaceType* x) {
  one(f, x->methods);
}
template <typename F>
void children(F& f, MapType* x) {
  one(f, x->key);
  one(f, x->value);
}
template <typename F>
void children(F& f, ChanType* x) {
  one(f, x->value);
}
template <typename F>
void children(F&, BadStmt*) {}
template <typename F>
void children(F& f, DeclStmt* x) {
  one(f, x->decl);
}
template <typename F>
void children(F&, EmptyStmt*) {}
template <typename F>
void children(F& f, LabeledStmt* x) {
  one(f, x->label);
  one(f, x->stmt);
}
template <typename F>
void children(F& f, ExprStmt* x) {
  one(f, x->x);
}
template <typename F>
void children(F& f, SendStmt* x) {
  one(f, x->chan);
  one(f, x->value);
}
template <typename F>
void children(F& f, IncDecStmt* x) {
  one(f, x->x);
}
template <typename F>
void children(F& f, AssignStmt* x) {
  each(f, x->lhs);
  each(f, x->rhs);
}
template <typename F>
void children(F& f, GoStmt* x) {
  one(f, x->call);
}
template <typename F>
void children(F& f, DeferStmt* x) {
  one(f, x->call);
}
template <typename F>
void children(F& f, ReturnStmt* x) {
  each(f, x->results);
}
template <typename F>
void children(F& f, BranchStmt* x) {
  one(f, x->label);
}
template <typename F>
void children(F& f, BlockStmt* x) {
  each(f, x->list);
}
template <typename F>
void children(F& f, IfStmt* x) {
  one(f, x->init);
  one(f, x->cond);
  one(f, x->body);
  one(f, x->elseStmt);
}
template <typename F>
void children(F& f, CaseClause* x) {
  each(f, x->list);
  each(f, x->body);
}
template <typename F>
void children(F& f, SwitchStmt* x) {
  one(f, x->init);
  one(f, x->tag);
  one(f, x->body);
}
template <typename F>
void children(F& f, TypeSwitchStmt* x) {
  one(f, x->init);
  one(f, x->assign);
  one(f, x->body);
}
template <typename F>
void children(F& f, CommClause* x) {
  one(f, x->comm);
  each(f, x->body);
}
template <typename F>
void children(F& f, SelectStmt* x) {
  one(f, x->body);
}
template <typename F>
void children(F& f, ForStmt* x) {
  one(f, x->init);
  one(f, x->cond);
  one(f, x->post);
  one(f, x->body);
}
template <typename F>
void children(F& f, RangeStmt* x) {
  one(f, x->key);
  one(f, x->value);
  one(f, x->x);
  one(f, x->body);
}
template <typename F>
void children(F& f, ImportSpec* x) {
  one(f, x->name);
  one(f, x->path);
}
template <typename F>
void children(F& f, ValueSpec* x) {
  each(f, x->names);
  one(f, x->type);
  each(f, x->values);
}
template <typename F>
void children(F& f, TypeSpec* x) {
  one(f, x->name);
  one(f, x->typeParams);
  one(f, x->type);
}
template <typename F>
void children(F&, BadDecl*) {}
template <typename F>
void children(F& f, GenDecl* x) {
  each(f, x->specs);
}
template <typename F>
void children(F& f, FuncDecl* x) {
  one(f, x->recv);
  one(f, x->name);
  one(f, x->type);
  one(f, x->body);
}
}  // namespace walk_internal

template <typename F>
void ForEachChild(Node* n, F&& f) {
  if (n == nullptr) return;
  switch (n->kind) {
#define GO_AST_NODE(name) \
  case Kind::name:        \
    return walk_internal::children(f, static_cast<name*>(n));
#include "platform/go/ast/node_kind.def"
#undef GO_AST_NODE
  }
}

}  // namespace go::ast
