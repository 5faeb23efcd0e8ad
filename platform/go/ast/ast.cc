// Kind names, failed casts and the position queries of syntax-tree nodes
// (ast.h).
#include "platform/go/ast/ast.h"

#include <array>
#include <string>

#include "platform/base/check.h"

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

void CastFailed(const Node* n, const char* target) {
  std::string what = "ast: a ";
  what += n == nullptr ? std::string_view("null node") : KindName(n->kind);
  what += " cast to the wrong node type in ";
  what += target;
  base::CheckFailed(what);
}

namespace {

// NodePos and NodeEnd walk down single-child descents iteratively (left- or
// right-nested chains can be deep): each kind's step gives either the
// position itself or the child that holds it. The dispatch over kinds is
// generated from node_kind.def, so a kind without its step does not compile.
struct step {
  Pos pos = NoPos;
  const Node* next = nullptr;  // when set, the answer is this child's
};
step at(Pos p) { return {p, nullptr}; }
step from(const Node* child) { return {NoPos, child}; }

step posStep(const Comment* x) { return at(x->slash); }
step posStep(const CommentGroup* x) { return from(x->list.front()); }
step posStep(const Field* x) {
  return x->names.empty() ? from(x->type) : at(x->names.front()->namePos);
}
step posStep(const FieldList* x) {
  if (x->opening != NoPos) return at(x->opening);
  return x->list.empty() ? at(x->closing) : from(x->list.front());
}
step posStep(const File* x) { return at(x->packagePos); }
step posStep(const BadExpr* x) { return at(x->from); }
step posStep(const Ident* x) { return at(x->namePos); }
step posStep(const Ellipsis* x) { return at(x->ellipsis); }
step posStep(const BasicLit* x) { return at(x->valuePos); }
step posStep(const FuncLit* x) { return from(x->type); }
step posStep(const CompositeLit* x) { return at(x->type ? NodePos(x->type) : x->lbrace); }
step posStep(const ParenExpr* x) { return at(x->lparen); }
step posStep(const SelectorExpr* x) { return from(x->x); }
step posStep(const IndexExpr* x) { return from(x->x); }
step posStep(const IndexListExpr* x) { return from(x->x); }
step posStep(const SliceExpr* x) { return from(x->x); }
step posStep(const TypeAssertExpr* x) { return from(x->x); }
step posStep(const CallExpr* x) { return from(x->fun); }
step posStep(const StarExpr* x) { return at(x->star); }
step posStep(const UnaryExpr* x) { return at(x->opPos); }
step posStep(const BinaryExpr* x) { return from(x->x); }
step posStep(const KeyValueExpr* x) { return from(x->key); }
step posStep(const ArrayType* x) { return at(x->lbrack); }
step posStep(const StructType* x) { return at(x->structPos); }
step posStep(const FuncType* x) {
  if (x->funcPos != NoPos) return at(x->funcPos);
  return x->typeParams ? from(x->typeParams) : from(x->params);
}
step posStep(const InterfaceType* x) { return at(x->interfacePos); }
step posStep(const MapType* x) { return at(x->mapPos); }
step posStep(const ChanType* x) { return at(x->begin); }
step posStep(const BadStmt* x) { return at(x->from); }
step posStep(const DeclStmt* x) { return from(x->decl); }
step posStep(const EmptyStmt* x) { return at(x->semicolon); }
step posStep(const LabeledStmt* x) { return from(x->label); }
step posStep(const ExprStmt* x) { return from(x->x); }
step posStep(const SendStmt* x) { return from(x->chan); }
step posStep(const IncDecStmt* x) { return from(x->x); }
step posStep(const AssignStmt* x) { return from(x->lhs.front()); }
step posStep(const GoStmt* x) { return at(x->goPos); }
step posStep(const DeferStmt* x) { return at(x->deferPos); }
step posStep(const ReturnStmt* x) { return at(x->returnPos); }
step posStep(const BranchStmt* x) { return at(x->tokPos); }
step posStep(const BlockStmt* x) { return at(x->lbrace); }
step posStep(const IfStmt* x) { return at(x->ifPos); }
step posStep(const CaseClause* x) { return at(x->casePos); }
step posStep(const SwitchStmt* x) { return at(x->switchPos); }
step posStep(const TypeSwitchStmt* x) { return at(x->switchPos); }
step posStep(const CommClause* x) { return at(x->casePos); }
step posStep(const SelectStmt* x) { return at(x->selectPos); }
step posStep(const ForStmt* x) { return at(x->forPos); }
step posStep(const RangeStmt* x) { return at(x->forPos); }
step posStep(const ImportSpec* x) { return at(x->name ? x->name->namePos : NodePos(x->path)); }
step posStep(const ValueSpec* x) { return at(x->names.front()->namePos); }
step posStep(const TypeSpec* x) { return at(x->name->namePos); }
step posStep(const BadDecl* x) { return at(x->from); }
step posStep(const GenDecl* x) { return at(x->tokPos); }
step posStep(const FuncDecl* x) { return from(x->type); }

step endStep(const Comment* x) { return at(after(x->slash, static_cast<int>(x->text.size()))); }
step endStep(const CommentGroup* x) { return from(x->list.back()); }
step endStep(const Field* x) {
  if (x->tag) return from(x->tag);
  if (x->type) return from(x->type);
  return x->names.empty() ? at(NoPos) : from(x->names.back());
}
step endStep(const FieldList* x) {
  if (x->closing != NoPos) return at(x->closing + 1);
  return x->list.empty() ? at(NoPos) : from(x->list.back());
}
step endStep(const File* x) { return x->decls.empty() ? from(x->name) : from(x->decls.back()); }
step endStep(const BadExpr* x) { return at(x->to); }
step endStep(const Ident* x) { return at(after(x->namePos, static_cast<int>(x->name.size()))); }
step endStep(const Ellipsis* x) { return at(x->elt ? NodeEnd(x->elt) : after(x->ellipsis, 3)); }
step endStep(const BasicLit* x) {
  return at(after(x->valuePos, static_cast<int>(x->value.size())));
}
step endStep(const FuncLit* x) { return from(x->body); }
step endStep(const CompositeLit* x) { return at(after(x->rbrace, 1)); }
step endStep(const ParenExpr* x) { return at(after(x->rparen, 1)); }
step endStep(const SelectorExpr* x) { return from(x->sel); }
step endStep(const IndexExpr* x) { return at(after(x->rbrack, 1)); }
step endStep(const IndexListExpr* x) { return at(after(x->rbrack, 1)); }
step endStep(const SliceExpr* x) { return at(after(x->rbrack, 1)); }
step endStep(const TypeAssertExpr* x) { return at(after(x->rparen, 1)); }
step endStep(const CallExpr* x) { return at(after(x->rparen, 1)); }
step endStep(const StarExpr* x) { return from(x->x); }
step endStep(const UnaryExpr* x) { return from(x->x); }
step endStep(const BinaryExpr* x) { return from(x->y); }
step endStep(const KeyValueExpr* x) { return from(x->value); }
step endStep(const ArrayType* x) { return from(x->elt); }
step endStep(const StructType* x) { return from(x->fields); }
step endStep(const FuncType* x) {
  return at(x->results ? NodeEnd(x->results) : NodeEnd(x->params));
}
step endStep(const InterfaceType* x) { return from(x->methods); }
step endStep(const MapType* x) { return from(x->value); }
step endStep(const ChanType* x) { return from(x->value); }
step endStep(const BadStmt* x) { return at(x->to); }
step endStep(const DeclStmt* x) { return from(x->decl); }
step endStep(const EmptyStmt* x) { return at(x->implicit ? x->semicolon : after(x->semicolon, 1)); }
step endStep(const LabeledStmt* x) { return from(x->stmt); }
step endStep(const ExprStmt* x) { return from(x->x); }
step endStep(const SendStmt* x) { return from(x->value); }
step endStep(const IncDecStmt* x) { return at(after(x->tokPos, 2)); }
step endStep(const AssignStmt* x) { return from(x->rhs.back()); }
step endStep(const GoStmt* x) { return from(x->call); }
step endStep(const DeferStmt* x) { return from(x->call); }
step endStep(const ReturnStmt* x) {
  return at(x->results.empty() ? after(x->returnPos, 6) : NodeEnd(x->results.back()));
}
step endStep(const BranchStmt* x) {
  if (x->label) return from(x->label);
  return at(after(x->tokPos, static_cast<int>(token::String(x->tok).size())));
}
step endStep(const BlockStmt* x) {
  if (x->rbrace != NoPos) return at(x->rbrace + 1);
  return x->list.empty() ? at(after(x->lbrace, 1)) : from(x->list.back());
}
step endStep(const IfStmt* x) { return at(x->elseStmt ? NodeEnd(x->elseStmt) : NodeEnd(x->body)); }
step endStep(const CaseClause* x) {
  return at(x->body.empty() ? after(x->colon, 1) : NodeEnd(x->body.back()));
}
step endStep(const SwitchStmt* x) { return from(x->body); }
step endStep(const TypeSwitchStmt* x) { return from(x->body); }
step endStep(const CommClause* x) {
  return at(x->body.empty() ? after(x->colon, 1) : NodeEnd(x->body.back()));
}
step endStep(const SelectStmt* x) { return from(x->body); }
step endStep(const ForStmt* x) { return from(x->body); }
step endStep(const RangeStmt* x) { return from(x->body); }
step endStep(const ImportSpec* x) { return at(x->endPos != NoPos ? x->endPos : NodeEnd(x->path)); }
step endStep(const ValueSpec* x) {
  if (!x->values.empty()) return from(x->values.back());
  return x->type ? from(x->type) : from(x->names.back());
}
step endStep(const TypeSpec* x) { return from(x->type); }
step endStep(const BadDecl* x) { return at(x->to); }
step endStep(const GenDecl* x) {
  if (x->rparen != NoPos) return at(x->rparen + 1);
  return at(x->specs.empty() ? NoPos : NodeEnd(x->specs.front()));
}
step endStep(const FuncDecl* x) { return at(x->body ? NodeEnd(x->body) : NodeEnd(x->type)); }

}  // namespace

Pos NodePos(const Node* n) {
  while (n != nullptr) {
    step s;
    switch (n->kind) {
#define GO_AST_NODE(name)                     \
  case Kind::name:                            \
    s = posStep(static_cast<const name*>(n)); \
    break;
#include "platform/go/ast/node_kind.def"
#undef GO_AST_NODE
    }
    if (s.next == nullptr) return s.pos;
    n = s.next;
  }
  return NoPos;
}

Pos NodeEnd(const Node* n) {
  while (n != nullptr) {
    step s;
    switch (n->kind) {
#define GO_AST_NODE(name)                     \
  case Kind::name:                            \
    s = endStep(static_cast<const name*>(n)); \
    break;
#include "platform/go/ast/node_kind.def"
#undef GO_AST_NODE
    }
    if (s.next == nullptr) return s.pos;
    n = s.next;
  }
  return NoPos;
}

int NumFields(const FieldList* f) {
  if (f == nullptr) return 0;
  int n = 0;
  for (const Field* field : f->list)
    n += field->names.empty() ? 1 : static_cast<int>(field->names.size());
  return n;
}

Expr* Unparen(Expr* x) {
  while (auto* p = As<ParenExpr>(x)) x = p->x;
  return x;
}

bool IsExported(std::string_view name) { return token::IsExported(name); }

}  // namespace go::ast
