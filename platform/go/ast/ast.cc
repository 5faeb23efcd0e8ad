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

Pos NodePos(const Node* n) {
  // Iterative along single-child descents: left-nested chains can be deep.
  while (true) {
    if (n == nullptr) return NoPos;
    switch (n->kind) {
      case Kind::Comment:
        return Cast<Comment>(n)->slash;
      case Kind::CommentGroup: {
        n = Cast<CommentGroup>(n)->list.front();
        continue;
      }
      case Kind::Field: {
        auto* f = Cast<Field>(n);
        if (!f->names.empty()) return f->names.front()->namePos;
        {
          n = f->type;
          continue;
        }
      }
      case Kind::FieldList: {
        auto* f = Cast<FieldList>(n);
        if (f->opening != NoPos) return f->opening;
        if (!f->list.empty()) {
          n = f->list.front();
          continue;
        }
        return f->closing;
      }
      case Kind::File:
        return Cast<File>(n)->packagePos;
      case Kind::BadExpr:
        return Cast<BadExpr>(n)->from;
      case Kind::Ident:
        return Cast<Ident>(n)->namePos;
      case Kind::Ellipsis:
        return Cast<Ellipsis>(n)->ellipsis;
      case Kind::BasicLit:
        return Cast<BasicLit>(n)->valuePos;
      case Kind::FuncLit: {
        n = Cast<FuncLit>(n)->type;
        continue;
      }
      case Kind::CompositeLit: {
        auto* x = Cast<CompositeLit>(n);
        return x->type ? NodePos(x->type) : x->lbrace;
      }
      case Kind::ParenExpr:
        return Cast<ParenExpr>(n)->lparen;
      case Kind::SelectorExpr: {
        n = Cast<SelectorExpr>(n)->x;
        continue;
      }
      case Kind::IndexExpr: {
        n = Cast<IndexExpr>(n)->x;
        continue;
      }
      case Kind::IndexListExpr: {
        n = Cast<IndexListExpr>(n)->x;
        continue;
      }
      case Kind::SliceExpr: {
        n = Cast<SliceExpr>(n)->x;
        continue;
      }
      case Kind::TypeAssertExpr: {
        n = Cast<TypeAssertExpr>(n)->x;
        continue;
      }
      case Kind::CallExpr: {
        n = Cast<CallExpr>(n)->fun;
        continue;
      }
      case Kind::StarExpr:
        return Cast<StarExpr>(n)->star;
      case Kind::UnaryExpr:
        return Cast<UnaryExpr>(n)->opPos;
      case Kind::BinaryExpr: {
        n = Cast<BinaryExpr>(n)->x;
        continue;
      }
      case Kind::KeyValueExpr: {
        n = Cast<KeyValueExpr>(n)->key;
        continue;
      }
      case Kind::ArrayType:
        return Cast<ArrayType>(n)->lbrack;
      case Kind::StructType:
        return Cast<StructType>(n)->structPos;
      case Kind::FuncType: {
        auto* x = Cast<FuncType>(n);
        if (x->funcPos != NoPos) return x->funcPos;
        if (x->typeParams) {
          n = x->typeParams;
          continue;
        }
        {
          n = x->params;
          continue;
        }
      }
      case Kind::InterfaceType:
        return Cast<InterfaceType>(n)->interfacePos;
      case Kind::MapType:
        return Cast<MapType>(n)->mapPos;
      case Kind::ChanType:
        return Cast<ChanType>(n)->begin;
      case Kind::BadStmt:
        return Cast<BadStmt>(n)->from;
      case Kind::DeclStmt: {
        n = Cast<DeclStmt>(n)->decl;
        continue;
      }
      case Kind::EmptyStmt:
        return Cast<EmptyStmt>(n)->semicolon;
      case Kind::LabeledStmt: {
        n = Cast<LabeledStmt>(n)->label;
        continue;
      }
      case Kind::ExprStmt: {
        n = Cast<ExprStmt>(n)->x;
        continue;
      }
      case Kind::SendStmt: {
        n = Cast<SendStmt>(n)->chan;
        continue;
      }
      case Kind::IncDecStmt: {
        n = Cast<IncDecStmt>(n)->x;
        continue;
      }
      case Kind::AssignStmt: {
        n = Cast<AssignStmt>(n)->lhs.front();
        continue;
      }
      case Kind::GoStmt:
        return Cast<GoStmt>(n)->goPos;
      case Kind::DeferStmt:
        return Cast<DeferStmt>(n)->deferPos;
      case Kind::ReturnStmt:
        return Cast<ReturnStmt>(n)->returnPos;
      case Kind::BranchStmt:
        return Cast<BranchStmt>(n)->tokPos;
      case Kind::BlockStmt:
        return Cast<BlockStmt>(n)->lbrace;
      case Kind::IfStmt:
        return Cast<IfStmt>(n)->ifPos;
      case Kind::CaseClause:
        return Cast<CaseClause>(n)->casePos;
      case Kind::SwitchStmt:
        return Cast<SwitchStmt>(n)->switchPos;
      case Kind::TypeSwitchStmt:
        return Cast<TypeSwitchStmt>(n)->switchPos;
      case Kind::CommClause:
        return Cast<CommClause>(n)->casePos;
      case Kind::SelectStmt:
        return Cast<SelectStmt>(n)->selectPos;
      case Kind::ForStmt:
        return Cast<ForStmt>(n)->forPos;
      case Kind::RangeStmt:
        return Cast<RangeStmt>(n)->forPos;
      case Kind::ImportSpec: {
        auto* x = Cast<ImportSpec>(n);
        return x->name ? x->name->namePos : NodePos(x->path);
      }
      case Kind::ValueSpec:
        return Cast<ValueSpec>(n)->names.front()->namePos;
      case Kind::TypeSpec:
        return Cast<TypeSpec>(n)->name->namePos;
      case Kind::BadDecl:
        return Cast<BadDecl>(n)->from;
      case Kind::GenDecl:
        return Cast<GenDecl>(n)->tokPos;
      case Kind::FuncDecl: {
        n = Cast<FuncDecl>(n)->type;
        continue;
      }
    }
    return NoPos;
  }
}

Pos NodeEnd(const Node* n) {
  // Iterative along single-child descents: left-nested chains can be deep.
  while (true) {
    if (n == nullptr) return NoPos;
    switch (n->kind) {
      case Kind::Comment: {
        auto* c = Cast<Comment>(n);
        return after(c->slash, static_cast<int>(c->text.size()));
      }
      case Kind::CommentGroup: {
        n = Cast<CommentGroup>(n)->list.back();
        continue;
      }
      case Kind::Field: {
        auto* f = Cast<Field>(n);
        if (f->tag) {
          n = f->tag;
          continue;
        }
        if (f->type) {
          n = f->type;
          continue;
        }
        if (!f->names.empty()) {
          n = f->names.back();
          continue;
        }
        return NoPos;
      }
      case Kind::FieldList: {
        auto* f = Cast<FieldList>(n);
        if (f->closing != NoPos) return f->closing + 1;
        if (!f->list.empty()) {
          n = f->list.back();
          continue;
        }
        return NoPos;
      }
      case Kind::File: {
        auto* f = Cast<File>(n);
        if (!f->decls.empty()) {
          n = f->decls.back();
          continue;
        }
        {
          n = f->name;
          continue;
        }
      }
      case Kind::BadExpr:
        return Cast<BadExpr>(n)->to;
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
      case Kind::FuncLit: {
        n = Cast<FuncLit>(n)->body;
        continue;
      }
      case Kind::CompositeLit:
        return after(Cast<CompositeLit>(n)->rbrace, 1);
      case Kind::ParenExpr:
        return after(Cast<ParenExpr>(n)->rparen, 1);
      case Kind::SelectorExpr: {
        n = Cast<SelectorExpr>(n)->sel;
        continue;
      }
      case Kind::IndexExpr:
        return after(Cast<IndexExpr>(n)->rbrack, 1);
      case Kind::IndexListExpr:
        return after(Cast<IndexListExpr>(n)->rbrack, 1);
      case Kind::SliceExpr:
        return after(Cast<SliceExpr>(n)->rbrack, 1);
      case Kind::TypeAssertExpr:
        return after(Cast<TypeAssertExpr>(n)->rparen, 1);
      case Kind::CallExpr:
        return after(Cast<CallExpr>(n)->rparen, 1);
      case Kind::StarExpr: {
        n = Cast<StarExpr>(n)->x;
        continue;
      }
      case Kind::UnaryExpr: {
        n = Cast<UnaryExpr>(n)->x;
        continue;
      }
      case Kind::BinaryExpr: {
        n = Cast<BinaryExpr>(n)->y;
        continue;
      }
      case Kind::KeyValueExpr: {
        n = Cast<KeyValueExpr>(n)->value;
        continue;
      }
      case Kind::ArrayType: {
        n = Cast<ArrayType>(n)->elt;
        continue;
      }
      case Kind::StructType: {
        n = Cast<StructType>(n)->fields;
        continue;
      }
      case Kind::FuncType: {
        auto* x = Cast<FuncType>(n);
        return x->results ? NodeEnd(x->results) : NodeEnd(x->params);
      }
      case Kind::InterfaceType: {
        n = Cast<InterfaceType>(n)->methods;
        continue;
      }
      case Kind::MapType: {
        n = Cast<MapType>(n)->value;
        continue;
      }
      case Kind::ChanType: {
        n = Cast<ChanType>(n)->value;
        continue;
      }
      case Kind::BadStmt:
        return Cast<BadStmt>(n)->to;
      case Kind::DeclStmt: {
        n = Cast<DeclStmt>(n)->decl;
        continue;
      }
      case Kind::EmptyStmt: {
        auto* x = Cast<EmptyStmt>(n);
        return x->implicit ? x->semicolon : after(x->semicolon, 1);
      }
      case Kind::LabeledStmt: {
        n = Cast<LabeledStmt>(n)->stmt;
        continue;
      }
      case Kind::ExprStmt: {
        n = Cast<ExprStmt>(n)->x;
        continue;
      }
      case Kind::SendStmt: {
        n = Cast<SendStmt>(n)->value;
        continue;
      }
      case Kind::IncDecStmt:
        return after(Cast<IncDecStmt>(n)->tokPos, 2);
      case Kind::AssignStmt: {
        n = Cast<AssignStmt>(n)->rhs.back();
        continue;
      }
      case Kind::GoStmt: {
        n = Cast<GoStmt>(n)->call;
        continue;
      }
      case Kind::DeferStmt: {
        n = Cast<DeferStmt>(n)->call;
        continue;
      }
      case Kind::ReturnStmt: {
        auto* x = Cast<ReturnStmt>(n);
        return x->results.empty() ? after(x->returnPos, 6) : NodeEnd(x->results.back());
      }
      case Kind::BranchStmt: {
        auto* x = Cast<BranchStmt>(n);
        if (x->label) {
          n = x->label;
          continue;
        }
        return after(x->tokPos, static_cast<int>(token::String(x->tok).size()));
      }
      case Kind::BlockStmt: {
        auto* x = Cast<BlockStmt>(n);
        if (x->rbrace != NoPos) return x->rbrace + 1;
        if (!x->list.empty()) {
          n = x->list.back();
          continue;
        }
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
      case Kind::SwitchStmt: {
        n = Cast<SwitchStmt>(n)->body;
        continue;
      }
      case Kind::TypeSwitchStmt: {
        n = Cast<TypeSwitchStmt>(n)->body;
        continue;
      }
      case Kind::CommClause: {
        auto* x = Cast<CommClause>(n);
        return x->body.empty() ? after(x->colon, 1) : NodeEnd(x->body.back());
      }
      case Kind::SelectStmt: {
        n = Cast<SelectStmt>(n)->body;
        continue;
      }
      case Kind::ForStmt: {
        n = Cast<ForStmt>(n)->body;
        continue;
      }
      case Kind::RangeStmt: {
        n = Cast<RangeStmt>(n)->body;
        continue;
      }
      case Kind::ImportSpec: {
        auto* x = Cast<ImportSpec>(n);
        return x->endPos != NoPos ? x->endPos : NodeEnd(x->path);
      }
      case Kind::ValueSpec: {
        auto* x = Cast<ValueSpec>(n);
        if (!x->values.empty()) {
          n = x->values.back();
          continue;
        }
        if (x->type) {
          n = x->type;
          continue;
        }
        {
          n = x->names.back();
          continue;
        }
      }
      case Kind::TypeSpec: {
        n = Cast<TypeSpec>(n)->type;
        continue;
      }
      case Kind::BadDecl:
        return Cast<BadDecl>(n)->to;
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
