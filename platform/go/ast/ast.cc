#include "platform/go/ast/ast.h"

#include <array>

namespace go::ast {
namespace {

constexpr std::string_view kKindNames[] = {
#define GO_AST_NODE(name) #name,
#include "platform/go/ast/node_kind.def"
#undef GO_AST_NODE
};

// Length of a token's text, for end positions of nodes that end in a keyword.
Pos after(Pos p, int n) { return p == NoPos ? NoPos : p + n; }

}  // namespace

std::string_view KindName(Kind k) {
  auto i = static_cast<size_t>(k);
  return i < std::size(kKindNames) ? kKindNames[i] : std::string_view("?");
}

Pos NodePos(const Node* n) {
  if (n == nullptr) return NoPos;
  switch (n->kind) {
    case Kind::Comment: return Cast<Comment>(n)->slash;
    case Kind::CommentGroup: return NodePos(Cast<CommentGroup>(n)->list.front());
    case Kind::Field: {
      auto* f = Cast<Field>(n);
      if (!f->names.empty()) return f->names.front()->namePos;
      return NodePos(f->type);
    }
    case Kind::FieldList: {
      auto* f = Cast<FieldList>(n);
      if (f->opening != NoPos) return f->opening;
      if (!f->list.empty()) return NodePos(f->list.front());
      return f->closing;
    }
    case Kind::File: return Cast<File>(n)->packagePos;
    case Kind::BadExpr: return Cast<BadExpr>(n)->from;
    case Kind::Ident: return Cast<Ident>(n)->namePos;
    case Kind::Ellipsis: return Cast<Ellipsis>(n)->ellipsis;
    case Kind::BasicLit: return Cast<BasicLit>(n)->valuePos;
    case Kind::FuncLit: return NodePos(Cast<FuncLit>(n)->type);
    case Kind::CompositeLit: {
      auto* x = Cast<CompositeLit>(n);
      return x->type ? NodePos(x->type) : x->lbrace;
    }
    case Kind::ParenExpr: return Cast<ParenExpr>(n)->lparen;
    case Kind::SelectorExpr: return NodePos(Cast<SelectorExpr>(n)->x);
    case Kind::IndexExpr: return NodePos(Cast<IndexExpr>(n)->x);
    case Kind::IndexListExpr: return NodePos(Cast<IndexListExpr>(n)->x);
    case Kind::SliceExpr: return NodePos(Cast<SliceExpr>(n)->x);
    case Kind::TypeAssertExpr: return NodePos(Cast<TypeAssertExpr>(n)->x);
    case Kind::CallExpr: return NodePos(Cast<CallExpr>(n)->fun);
    case Kind::StarExpr: return Cast<StarExpr>(n)->star;
    case Kind::UnaryExpr: return Cast<UnaryExpr>(n)->opPos;
    case Kind::BinaryExpr: return NodePos(Cast<BinaryExpr>(n)->x);
    case Kind::KeyValueExpr: return NodePos(Cast<KeyValueExpr>(n)->key);
    case Kind::ArrayType: return Cast<ArrayType>(n)->lbrack;
    case Kind::StructType: return Cast<StructType>(n)->structPos;
    case Kind::FuncType: {
      auto* x = Cast<FuncType>(n);
      if (x->funcPos != NoPos) return x->funcPos;
      if (x->typeParams) return NodePos(x->typeParams);
      return NodePos(x->params);
    }
    case Kind::InterfaceType: return Cast<InterfaceType>(n)->interfacePos;
    case Kind::MapType: return Cast<MapType>(n)->mapPos;
    case Kind::ChanType: return Cast<ChanType>(n)->begin;
    case Kind::BadStmt: return Cast<BadStmt>(n)->from;
    case Kind::DeclStmt: return NodePos(Cast<DeclStmt>(n)->decl);
    case Kind::EmptyStmt: return Cast<EmptyStmt>(n)->semicolon;
    case Kind::LabeledStmt: return NodePos(Cast<LabeledStmt>(n)->label);
    case Kind::ExprStmt: return NodePos(Cast<ExprStmt>(n)->x);
    case Kind::SendStmt: return NodePos(Cast<SendStmt>(n)->chan);
    case Kind::IncDecStmt: return NodePos(Cast<IncDecStmt>(n)->x);
    case Kind::AssignStmt: return NodePos(Cast<AssignStmt>(n)->lhs.front());
    case Kind::GoStmt: return Cast<GoStmt>(n)->goPos;
    case Kind::DeferStmt: return Cast<DeferStmt>(n)->deferPos;
    case Kind::ReturnStmt: return Cast<ReturnStmt>(n)->returnPos;
    case Kind::BranchStmt: return Cast<BranchStmt>(n)->tokPos;
    case Kind::BlockStmt: return Cast<BlockStmt>(n)->lbrace;
    case Kind::IfStmt: return Cast<IfStmt>(n)->ifPos;
    case Kind::CaseClause: return Cast<CaseClause>(n)->casePos;
    case Kind::SwitchStmt: return Cast<SwitchStmt>(n)->switchPos;
    case Kind::TypeSwitchStmt: return Cast<TypeSwitchStmt>(n)->switchPos;
    case Kind::CommClause: return Cast<CommClause>(n)->casePos;
    case Kind::SelectStmt: return Cast<SelectStmt>(n)->selectPos;
    case Kind::ForStmt: return Cast<ForStmt>(n)->forPos;
    case Kind::RangeStmt: return Cast<RangeStmt>(n)->forPos;
    case Kind::ImportSpec: {
      auto* x = Cast<ImportSpec>(n);
      return x->name ? x->name->namePos : NodePos(x->path);
    }
    case Kind::ValueSpec: return Cast<ValueSpec>(n)->names.front()->namePos;
    case Kind::TypeSpec: return Cast<TypeSpec>(n)->name->namePos;
    case Kind::BadDecl: return Cast<BadDecl>(n)->from;
    case Kind::GenDecl: return Cast<GenDecl>(n)->tokPos;
    case Kind::FuncDecl: return NodePos(Cast<FuncDecl>(n)->type);
  }
  return NoPos;
}

Pos NodeEnd(const Node* n) {
  if (n == nullptr) return NoPos;
  switch (n->kind) {
    case Kind::Comment: {
      auto* c = Cast<Comment>(n);
      return after(c->slash, static_cast<int>(c->text.size()));
    }
    case Kind::CommentGroup: return NodeEnd(Cast<CommentGroup>(n)->list.back());
    case Kind::Field: {
      auto* f = Cast<Field>(n);
      if (f->tag) return NodeEnd(f->tag);
      if (f->type) return NodeEnd(f->type);
      if (!f->names.empty()) return NodeEnd(f->names.back());
      return NoPos;
    }
    case Kind::FieldList: {
      auto* f = Cast<FieldList>(n);
      if (f->closing != NoPos) return f->closing + 1;
      if (!f->list.empty()) return NodeEnd(f->list.back());
      return NoPos;
    }
    case Kind::File: {
      auto* f = Cast<File>(n);
      if (!f->decls.empty()) return NodeEnd(f->decls.back());
      return NodeEnd(f->name);
    }
    case Kind::BadExpr: return Cast<BadExpr>(n)->to;
    case Kind::Ident: {
      auto* x = Cast<Ident>(n);
      return after(x->namePos, static_cast<int>(x->name.size()));
    }
    case Kind::Ellipsis: {
      auto* x = Cast<Ellipsis>(n);
      return x->elt ? NodeEnd(x->elt) : after(x->ellipsis, 3);
    }
    case Kind::BasicLit: {
      auto* x = Cast<BasicLit>(n);
      return after(x->valuePos, static_cast<int>(x->value.size()));
    }
    case Kind::FuncLit: return NodeEnd(Cast<FuncLit>(n)->body);
    case Kind::CompositeLit: return after(Cast<CompositeLit>(n)->rbrace, 1);
    case Kind::ParenExpr: return after(Cast<ParenExpr>(n)->rparen, 1);
    case Kind::SelectorExpr: return NodeEnd(Cast<SelectorExpr>(n)->sel);
    case Kind::IndexExpr: return after(Cast<IndexExpr>(n)->rbrack, 1);
    case Kind::IndexListExpr: return after(Cast<IndexListExpr>(n)->rbrack, 1);
    case Kind::SliceExpr: return after(Cast<SliceExpr>(n)->rbrack, 1);
    case Kind::TypeAssertExpr: return after(Cast<TypeAssertExpr>(n)->rparen, 1);
    case Kind::CallExpr: return after(Cast<CallExpr>(n)->rparen, 1);
    case Kind::StarExpr: return NodeEnd(Cast<StarExpr>(n)->x);
    case Kind::UnaryExpr: return NodeEnd(Cast<UnaryExpr>(n)->x);
    case Kind::BinaryExpr: return NodeEnd(Cast<BinaryExpr>(n)->y);
    case Kind::KeyValueExpr: return NodeEnd(Cast<KeyValueExpr>(n)->value);
    case Kind::ArrayType: return NodeEnd(Cast<ArrayType>(n)->elt);
    case Kind::StructType: return NodeEnd(Cast<StructType>(n)->fields);
    case Kind::FuncType: {
      auto* x = Cast<FuncType>(n);
      return x->results ? NodeEnd(x->results) : NodeEnd(x->params);
    }
    case Kind::InterfaceType: return NodeEnd(Cast<InterfaceType>(n)->methods);
    case Kind::MapType: return NodeEnd(Cast<MapType>(n)->value);
    case Kind::ChanType: return NodeEnd(Cast<ChanType>(n)->value);
    case Kind::BadStmt: return Cast<BadStmt>(n)->to;
    case Kind::DeclStmt: return NodeEnd(Cast<DeclStmt>(n)->decl);
    case Kind::EmptyStmt: {
      auto* x = Cast<EmptyStmt>(n);
      return x->implicit ? x->semicolon : after(x->semicolon, 1);
    }
    case Kind::LabeledStmt: return NodeEnd(Cast<LabeledStmt>(n)->stmt);
    case Kind::ExprStmt: return NodeEnd(Cast<ExprStmt>(n)->x);
    case Kind::SendStmt: return NodeEnd(Cast<SendStmt>(n)->value);
    case Kind::IncDecStmt: return after(Cast<IncDecStmt>(n)->tokPos, 2);
    case Kind::AssignStmt: return NodeEnd(Cast<AssignStmt>(n)->rhs.back());
    case Kind::GoStmt: return NodeEnd(Cast<GoStmt>(n)->call);
    case Kind::DeferStmt: return NodeEnd(Cast<DeferStmt>(n)->call);
    case Kind::ReturnStmt: {
      auto* x = Cast<ReturnStmt>(n);
      return x->results.empty() ? after(x->returnPos, 6) : NodeEnd(x->results.back());
    }
    case Kind::BranchStmt: {
      auto* x = Cast<BranchStmt>(n);
      if (x->label) return NodeEnd(x->label);
      return after(x->tokPos, static_cast<int>(token::String(x->tok).size()));
    }
    case Kind::BlockStmt: {
      auto* x = Cast<BlockStmt>(n);
      if (x->rbrace != NoPos) return x->rbrace + 1;
      if (!x->list.empty()) return NodeEnd(x->list.back());
      return after(x->lbrace, 1);
    }
    case Kind::IfStmt: {
      auto* x = Cast<IfStmt>(n);
      return x->elseStmt ? NodeEnd(x->elseStmt) : NodeEnd(x->body);
    }
    case Kind::CaseClause: {
      auto* x = Cast<CaseClause>(n);
      return x->body.empty() ? after(x->colon, 1) : NodeEnd(x->body.back());
    }
    case Kind::SwitchStmt: return NodeEnd(Cast<SwitchStmt>(n)->body);
    case Kind::TypeSwitchStmt: return NodeEnd(Cast<TypeSwitchStmt>(n)->body);
    case Kind::CommClause: {
      auto* x = Cast<CommClause>(n);
      return x->body.empty() ? after(x->colon, 1) : NodeEnd(x->body.back());
    }
    case Kind::SelectStmt: return NodeEnd(Cast<SelectStmt>(n)->body);
    case Kind::ForStmt: return NodeEnd(Cast<ForStmt>(n)->body);
    case Kind::RangeStmt: return NodeEnd(Cast<RangeStmt>(n)->body);
    case Kind::ImportSpec: {
      auto* x = Cast<ImportSpec>(n);
      return x->endPos != NoPos ? x->endPos : NodeEnd(x->path);
    }
    case Kind::ValueSpec: {
      auto* x = Cast<ValueSpec>(n);
      if (!x->values.empty()) return NodeEnd(x->values.back());
      if (x->type) return NodeEnd(x->type);
      return NodeEnd(x->names.back());
    }
    case Kind::TypeSpec: return NodeEnd(Cast<TypeSpec>(n)->type);
    case Kind::BadDecl: return Cast<BadDecl>(n)->to;
    case Kind::GenDecl: {
      auto* x = Cast<GenDecl>(n);
      if (x->rparen != NoPos) return x->rparen + 1;
      return x->specs.empty() ? NoPos : NodeEnd(x->specs.front());
    }
    case Kind::FuncDecl: {
      auto* x = Cast<FuncDecl>(n);
      return x->body ? NodeEnd(x->body) : NodeEnd(x->type);
    }
  }
  return NoPos;
}

int NumFields(const FieldList* f) {
  if (f == nullptr) return 0;
  int n = 0;
  for (const Field* field : f->list) n += field->names.empty() ? 1 : static_cast<int>(field->names.size());
  return n;
}

Expr* Unparen(Expr* x) {
  while (auto* p = As<ParenExpr>(x)) x = p->x;
  return x;
}

bool IsExported(std::string_view name) { return token::IsExported(name); }

}  // namespace go::ast
