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
}  // namespace walk_internal

template <typename F>
void ForEachChild(Node* n, F&& f) {
  using walk_internal::each;
  using walk_internal::one;
  if (n == nullptr) return;
  switch (n->kind) {
    case Kind::Comment:
    case Kind::BadExpr:
    case Kind::Ident:
    case Kind::BasicLit:
    case Kind::BadStmt:
    case Kind::EmptyStmt:
    case Kind::BadDecl:
      return;
    case Kind::CommentGroup:
      return each(f, Cast<CommentGroup>(n)->list);
    case Kind::Field: {
      auto* x = Cast<Field>(n);
      each(f, x->names);
      one(f, x->type);
      one(f, x->tag);
      return;
    }
    case Kind::FieldList:
      return each(f, Cast<FieldList>(n)->list);
    case Kind::File: {
      auto* x = Cast<File>(n);
      one(f, x->name);
      each(f, x->decls);
      return;
    }
    case Kind::Ellipsis:
      return one(f, Cast<Ellipsis>(n)->elt);
    case Kind::FuncLit: {
      auto* x = Cast<FuncLit>(n);
      one(f, x->type);
      one(f, x->body);
      return;
    }
    case Kind::CompositeLit: {
      auto* x = Cast<CompositeLit>(n);
      one(f, x->type);
      each(f, x->elts);
      return;
    }
    case Kind::ParenExpr:
      return one(f, Cast<ParenExpr>(n)->x);
    case Kind::SelectorExpr: {
      auto* x = Cast<SelectorExpr>(n);
      one(f, x->x);
      one(f, x->sel);
      return;
    }
    case Kind::IndexExpr: {
      auto* x = Cast<IndexExpr>(n);
      one(f, x->x);
      one(f, x->index);
      return;
    }
    case Kind::IndexListExpr: {
      auto* x = Cast<IndexListExpr>(n);
      one(f, x->x);
      each(f, x->indices);
      return;
    }
    case Kind::SliceExpr: {
      auto* x = Cast<SliceExpr>(n);
      one(f, x->x);
      one(f, x->low);
      one(f, x->high);
      one(f, x->max);
      return;
    }
    case Kind::TypeAssertExpr: {
      auto* x = Cast<TypeAssertExpr>(n);
      one(f, x->x);
      one(f, x->type);
      return;
    }
    case Kind::CallExpr: {
      auto* x = Cast<CallExpr>(n);
      one(f, x->fun);
      each(f, x->args);
      return;
    }
    case Kind::StarExpr:
      return one(f, Cast<StarExpr>(n)->x);
    case Kind::UnaryExpr:
      return one(f, Cast<UnaryExpr>(n)->x);
    case Kind::BinaryExpr: {
      auto* x = Cast<BinaryExpr>(n);
      one(f, x->x);
      one(f, x->y);
      return;
    }
    case Kind::KeyValueExpr: {
      auto* x = Cast<KeyValueExpr>(n);
      one(f, x->key);
      one(f, x->value);
      return;
    }
    case Kind::ArrayType: {
      auto* x = Cast<ArrayType>(n);
      one(f, x->len);
      one(f, x->elt);
      return;
    }
    case Kind::StructType:
      return one(f, Cast<StructType>(n)->fields);
    case Kind::FuncType: {
      auto* x = Cast<FuncType>(n);
      one(f, x->typeParams);
      one(f, x->params);
      one(f, x->results);
      return;
    }
    case Kind::InterfaceType:
      return one(f, Cast<InterfaceType>(n)->methods);
    case Kind::MapType: {
      auto* x = Cast<MapType>(n);
      one(f, x->key);
      one(f, x->value);
      return;
    }
    case Kind::ChanType:
      return one(f, Cast<ChanType>(n)->value);
    case Kind::DeclStmt:
      return one(f, Cast<DeclStmt>(n)->decl);
    case Kind::LabeledStmt: {
      auto* x = Cast<LabeledStmt>(n);
      one(f, x->label);
      one(f, x->stmt);
      return;
    }
    case Kind::ExprStmt:
      return one(f, Cast<ExprStmt>(n)->x);
    case Kind::SendStmt: {
      auto* x = Cast<SendStmt>(n);
      one(f, x->chan);
      one(f, x->value);
      return;
    }
    case Kind::IncDecStmt:
      return one(f, Cast<IncDecStmt>(n)->x);
    case Kind::AssignStmt: {
      auto* x = Cast<AssignStmt>(n);
      each(f, x->lhs);
      each(f, x->rhs);
      return;
    }
    case Kind::GoStmt:
      return one(f, Cast<GoStmt>(n)->call);
    case Kind::DeferStmt:
      return one(f, Cast<DeferStmt>(n)->call);
    case Kind::ReturnStmt:
      return each(f, Cast<ReturnStmt>(n)->results);
    case Kind::BranchStmt:
      return one(f, Cast<BranchStmt>(n)->label);
    case Kind::BlockStmt:
      return each(f, Cast<BlockStmt>(n)->list);
    case Kind::IfStmt: {
      auto* x = Cast<IfStmt>(n);
      one(f, x->init);
      one(f, x->cond);
      one(f, x->body);
      one(f, x->elseStmt);
      return;
    }
    case Kind::CaseClause: {
      auto* x = Cast<CaseClause>(n);
      each(f, x->list);
      each(f, x->body);
      return;
    }
    case Kind::SwitchStmt: {
      auto* x = Cast<SwitchStmt>(n);
      one(f, x->init);
      one(f, x->tag);
      one(f, x->body);
      return;
    }
    case Kind::TypeSwitchStmt: {
      auto* x = Cast<TypeSwitchStmt>(n);
      one(f, x->init);
      one(f, x->assign);
      one(f, x->body);
      return;
    }
    case Kind::CommClause: {
      auto* x = Cast<CommClause>(n);
      one(f, x->comm);
      each(f, x->body);
      return;
    }
    case Kind::SelectStmt:
      return one(f, Cast<SelectStmt>(n)->body);
    case Kind::ForStmt: {
      auto* x = Cast<ForStmt>(n);
      one(f, x->init);
      one(f, x->cond);
      one(f, x->post);
      one(f, x->body);
      return;
    }
    case Kind::RangeStmt: {
      auto* x = Cast<RangeStmt>(n);
      one(f, x->key);
      one(f, x->value);
      one(f, x->x);
      one(f, x->body);
      return;
    }
    case Kind::ImportSpec: {
      auto* x = Cast<ImportSpec>(n);
      one(f, x->name);
      one(f, x->path);
      return;
    }
    case Kind::ValueSpec: {
      auto* x = Cast<ValueSpec>(n);
      each(f, x->names);
      one(f, x->type);
      each(f, x->values);
      return;
    }
    case Kind::TypeSpec: {
      auto* x = Cast<TypeSpec>(n);
      one(f, x->name);
      one(f, x->typeParams);
      one(f, x->type);
      return;
    }
    case Kind::GenDecl:
      return each(f, Cast<GenDecl>(n)->specs);
    case Kind::FuncDecl: {
      auto* x = Cast<FuncDecl>(n);
      one(f, x->recv);
      one(f, x->name);
      one(f, x->type);
      one(f, x->body);
      return;
    }
  }
}

}  // namespace go::ast
