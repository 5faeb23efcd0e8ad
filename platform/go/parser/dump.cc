// Test-only: one-line dumps of syntax trees and a checker of their positions
// (dump.h).
#include "platform/go/parser/dump.h"

#include "platform/go/ast/walk.h"

namespace go::parser::testing {
namespace {

using namespace go::ast;  // NOLINT: test helper over every node type

void dump(std::string& out, const Node* n);

void list(std::string& out, auto items) {
  for (const Node* x : items) {
    out += ' ';
    dump(out, x);
  }
}

void opt(std::string& out, const Node* n) {
  out += ' ';
  if (n) {
    dump(out, n);
  } else {
    out += '_';
  }
}

void dump(std::string& out, const Node* n) {
  if (n == nullptr) {
    out += '_';
    return;
  }
  auto open = [&](std::string_view name) {
    out += '(';
    out += name;
  };
  switch (n->kind) {
    case Kind::Ident:
      out += Cast<Ident>(n)->name;
      return;
    case Kind::BasicLit:
      out += Cast<BasicLit>(n)->value;
      return;
    case Kind::Field: {
      auto* f = Cast<Field>(n);
      open("Field");
      if (f->names.empty()) out += " _";
      list(out, f->names);
      opt(out, f->type);
      if (f->tag) opt(out, f->tag);
      break;
    }
    case Kind::FieldList:
      open("Fields");
      list(out, Cast<FieldList>(n)->list);
      break;
    case Kind::Ellipsis:
      open("...");
      opt(out, Cast<Ellipsis>(n)->elt);
      break;
    case Kind::FuncLit:
      open("FuncLit");
      opt(out, Cast<FuncLit>(n)->type);
      opt(out, Cast<FuncLit>(n)->body);
      break;
    case Kind::CompositeLit:
      open("Lit");
      opt(out, Cast<CompositeLit>(n)->type);
      list(out, Cast<CompositeLit>(n)->elts);
      break;
    case Kind::ParenExpr:
      open("Paren");
      opt(out, Cast<ParenExpr>(n)->x);
      break;
    case Kind::SelectorExpr:
      open("Sel");
      opt(out, Cast<SelectorExpr>(n)->x);
      opt(out, Cast<SelectorExpr>(n)->sel);
      break;
    case Kind::IndexExpr:
      open("Index");
      opt(out, Cast<IndexExpr>(n)->x);
      opt(out, Cast<IndexExpr>(n)->index);
      break;
    case Kind::IndexListExpr:
      open("IndexList");
      opt(out, Cast<IndexListExpr>(n)->x);
      list(out, Cast<IndexListExpr>(n)->indices);
      break;
    case Kind::SliceExpr: {
      auto* s = Cast<SliceExpr>(n);
      open(s->slice3 ? "Slice3" : "Slice");
      opt(out, s->x);
      opt(out, s->low);
      opt(out, s->high);
      if (s->slice3) opt(out, s->max);
      break;
    }
    case Kind::TypeAssertExpr:
      open("Assert");
      opt(out, Cast<TypeAssertExpr>(n)->x);
      opt(out, Cast<TypeAssertExpr>(n)->type);
      break;
    case Kind::CallExpr: {
      auto* c = Cast<CallExpr>(n);
      open(c->ellipsis ? "Call..." : "Call");
      opt(out, c->fun);
      list(out, c->args);
      break;
    }
    case Kind::StarExpr:
      open("Star");
      opt(out, Cast<StarExpr>(n)->x);
      break;
    case Kind::UnaryExpr:
      open("Unary ");
      out += token::String(Cast<UnaryExpr>(n)->op);
      opt(out, Cast<UnaryExpr>(n)->x);
      break;
    case Kind::BinaryExpr: {
      auto* b = Cast<BinaryExpr>(n);
      open("Binary ");
      out += token::String(b->op);
      opt(out, b->x);
      opt(out, b->y);
      break;
    }
    case Kind::KeyValueExpr:
      open("KV");
      opt(out, Cast<KeyValueExpr>(n)->key);
      opt(out, Cast<KeyValueExpr>(n)->value);
      break;
    case Kind::ArrayType:
      open("Array");
      opt(out, Cast<ArrayType>(n)->len);
      opt(out, Cast<ArrayType>(n)->elt);
      break;
    case Kind::StructType:
      open("Struct");
      list(out, Cast<StructType>(n)->fields->list);
      break;
    case Kind::FuncType: {
      auto* f = Cast<FuncType>(n);
      open("FuncType");
      if (f->typeParams) opt(out, f->typeParams);
      opt(out, f->params);
      opt(out, f->results);
      break;
    }
    case Kind::InterfaceType:
      open("Interface");
      list(out, Cast<InterfaceType>(n)->methods->list);
      break;
    case Kind::MapType:
      open("Map");
      opt(out, Cast<MapType>(n)->key);
      opt(out, Cast<MapType>(n)->value);
      break;
    case Kind::ChanType: {
      auto* c = Cast<ChanType>(n);
      open(c->dir == ChanSend ? "Chan<-" : c->dir == ChanRecv ? "<-Chan" : "Chan");
      opt(out, c->value);
      break;
    }
    case Kind::DeclStmt:
      dump(out, Cast<DeclStmt>(n)->decl);
      return;
    case Kind::EmptyStmt:
      out += Cast<EmptyStmt>(n)->implicit ? "(Empty)" : "(Empty ;)";
      return;
    case Kind::LabeledStmt:
      open("Label");
      opt(out, Cast<LabeledStmt>(n)->label);
      opt(out, Cast<LabeledStmt>(n)->stmt);
      break;
    case Kind::ExprStmt:
      open("Expr");
      opt(out, Cast<ExprStmt>(n)->x);
      break;
    case Kind::SendStmt:
      open("Send");
      opt(out, Cast<SendStmt>(n)->chan);
      opt(out, Cast<SendStmt>(n)->value);
      break;
    case Kind::IncDecStmt:
      open(token::String(Cast<IncDecStmt>(n)->tok));
      opt(out, Cast<IncDecStmt>(n)->x);
      break;
    case Kind::AssignStmt: {
      auto* a = Cast<AssignStmt>(n);
      open("Assign ");
      out += token::String(a->tok);
      list(out, a->lhs);
      out += " |";
      list(out, a->rhs);
      break;
    }
    case Kind::GoStmt:
      open("Go");
      opt(out, Cast<GoStmt>(n)->call);
      break;
    case Kind::DeferStmt:
      open("Defer");
      opt(out, Cast<DeferStmt>(n)->call);
      break;
    case Kind::ReturnStmt:
      open("Return");
      list(out, Cast<ReturnStmt>(n)->results);
      break;
    case Kind::BranchStmt: {
      auto* b = Cast<BranchStmt>(n);
      open(token::String(b->tok));
      if (b->label) opt(out, b->label);
      break;
    }
    case Kind::BlockStmt:
      open("Block");
      list(out, Cast<BlockStmt>(n)->list);
      break;
    case Kind::IfStmt: {
      auto* s = Cast<IfStmt>(n);
      open("If");
      opt(out, s->init);
      opt(out, s->cond);
      opt(out, s->body);
      opt(out, s->elseStmt);
      break;
    }
    case Kind::CaseClause: {
      auto* c = Cast<CaseClause>(n);
      open(c->list.empty() ? "Default" : "Case");
      list(out, c->list);
      out += " :";
      list(out, c->body);
      break;
    }
    case Kind::SwitchStmt: {
      auto* s = Cast<SwitchStmt>(n);
      open("Switch");
      opt(out, s->init);
      opt(out, s->tag);
      list(out, s->body->list);
      break;
    }
    case Kind::TypeSwitchStmt: {
      auto* s = Cast<TypeSwitchStmt>(n);
      open("TypeSwitch");
      opt(out, s->init);
      opt(out, s->assign);
      list(out, s->body->list);
      break;
    }
    case Kind::CommClause: {
      auto* c = Cast<CommClause>(n);
      open(c->comm ? "Comm" : "Default");
      if (c->comm) opt(out, c->comm);
      out += " :";
      list(out, c->body);
      break;
    }
    case Kind::SelectStmt:
      open("Select");
      list(out, Cast<SelectStmt>(n)->body->list);
      break;
    case Kind::ForStmt: {
      auto* s = Cast<ForStmt>(n);
      open("For");
      opt(out, s->init);
      opt(out, s->cond);
      opt(out, s->post);
      opt(out, s->body);
      break;
    }
    case Kind::RangeStmt: {
      auto* s = Cast<RangeStmt>(n);
      open("Range");
      opt(out, s->key);
      opt(out, s->value);
      if (s->tok != Token::Illegal) {
        out += ' ';
        out += token::String(s->tok);
      }
      opt(out, s->x);
      opt(out, s->body);
      break;
    }
    case Kind::ImportSpec:
      open("Import");
      opt(out, Cast<ImportSpec>(n)->name);
      opt(out, Cast<ImportSpec>(n)->path);
      break;
    case Kind::ValueSpec: {
      auto* s = Cast<ValueSpec>(n);
      open("Value");
      list(out, s->names);
      opt(out, s->type);
      list(out, s->values);
      break;
    }
    case Kind::TypeSpec: {
      auto* s = Cast<TypeSpec>(n);
      open(s->assign ? "Alias" : "Type");
      opt(out, s->name);
      if (s->typeParams) opt(out, s->typeParams);
      opt(out, s->type);
      break;
    }
    case Kind::GenDecl: {
      auto* d = Cast<GenDecl>(n);
      open(token::String(d->tok));
      list(out, d->specs);
      break;
    }
    case Kind::FuncDecl: {
      auto* d = Cast<FuncDecl>(n);
      open("Func");
      if (d->recv) opt(out, d->recv);
      opt(out, d->name);
      opt(out, d->type);
      opt(out, d->body);
      break;
    }
    case Kind::File: {
      auto* f = Cast<File>(n);
      open("File");
      opt(out, f->name);
      list(out, f->decls);
      break;
    }
    default:
      out += KindName(n->kind);
      return;
  }
  out += ')';
}

struct Checker {
  const File* file;
  std::string_view src;
  std::string err;

  int off(Pos p) const { return file->tokenFile->Offset(p); }
  void fail(Pos p, const std::string& what) {
    if (err.empty()) err = file->tokenFile->PositionOf(p).String() + ": " + what;
  }
  void at(Pos p, std::string_view text, const char* what) {
    if (!err.empty()) return;
    if (p == NoPos || !file->tokenFile->Contains(p))
      return fail(file->fileStart, std::string("no position for ") + what);
    if (src.substr(off(p), text.size()) != text)
      fail(p, std::string(what) + ": want " + std::string(text) + " found " +
                  std::string(src.substr(off(p), text.size() + 3)));
  }
  void tok(Pos p, Token t, const char* what) { at(p, token::String(t), what); }

  void node(const Node* n, Pos lo, Pos hi) {
    if (!err.empty() || n == nullptr) return;
    Pos s = NodePos(n), e = NodeEnd(n);
    if (s == NoPos || e == NoPos || s > e)
      return fail(s, std::string("bad extent of ") + std::string(KindName(n->kind)));
    if (s < lo || e > hi) return fail(s, std::string(KindName(n->kind)) + " outside its parent");
    own(n);
    Pos cursor = s;
    ForEachChild(const_cast<Node*>(n), [&](Node* c) {
      if (!err.empty()) return;
      // A FuncDecl's type starts at "func", before the receiver and name.
      if (NodePos(c) < cursor && n->kind != Kind::FuncDecl)
        fail(NodePos(c), std::string(KindName(c->kind)) + " out of order");
      node(c, s, e);
      cursor = NodeEnd(c);
    });
  }

  template <typename T>
  void commas(List<T> items, Commas cs, const char* what) {
    if (!err.empty()) return;
    if (items.empty() ? !cs.empty()
                      : (cs.size() + 1 != items.size() && cs.size() != items.size())) {
      return fail(cs.empty() ? file->fileStart : cs[0],
                  std::string("wrong number of commas in ") + what);
    }
    for (size_t i = 0; i < cs.size(); ++i) {
      at(cs[i], ",", what);
      if (cs[i] < NodeEnd(items[i]) || (i + 1 < items.size() && cs[i] >= NodePos(items[i + 1]))) {
        return fail(cs[i], std::string("comma out of place in ") + what);
      }
    }
  }

  void own(const Node* n) {
    switch (n->kind) {
      case Kind::Field:
        commas(Cast<Field>(n)->names, Cast<Field>(n)->commas, "field names");
        break;
      case Kind::ValueSpec:
        commas(Cast<ValueSpec>(n)->names, Cast<ValueSpec>(n)->nameCommas, "value names");
        commas(Cast<ValueSpec>(n)->values, Cast<ValueSpec>(n)->valueCommas, "values");
        break;
      case Kind::Ident:
        at(Cast<Ident>(n)->namePos, Cast<Ident>(n)->name, "identifier");
        break;
      case Kind::BasicLit: {
        auto* b = Cast<BasicLit>(n);
        if (b->value.find('\r') == std::string_view::npos && src.substr(off(b->valuePos), 1) != "`")
          at(b->valuePos, b->value, "literal");
        break;
      }
      case Kind::ParenExpr:
        tok(Cast<ParenExpr>(n)->lparen, Token::LParen, "(");
        tok(Cast<ParenExpr>(n)->rparen, Token::RParen, ")");
        break;
      case Kind::CallExpr:
        commas(Cast<CallExpr>(n)->args, Cast<CallExpr>(n)->commas, "arguments");
        tok(Cast<CallExpr>(n)->lparen, Token::LParen, "call (");
        tok(Cast<CallExpr>(n)->rparen, Token::RParen, "call )");
        break;
      case Kind::IndexExpr:
        tok(Cast<IndexExpr>(n)->lbrack, Token::LBrack, "[");
        tok(Cast<IndexExpr>(n)->rbrack, Token::RBrack, "]");
        break;
      case Kind::IndexListExpr:
        commas(Cast<IndexListExpr>(n)->indices, Cast<IndexListExpr>(n)->commas, "type arguments");
        tok(Cast<IndexListExpr>(n)->lbrack, Token::LBrack, "[");
        tok(Cast<IndexListExpr>(n)->rbrack, Token::RBrack, "]");
        break;
      case Kind::SliceExpr:
        tok(Cast<SliceExpr>(n)->lbrack, Token::LBrack, "[");
        tok(Cast<SliceExpr>(n)->rbrack, Token::RBrack, "]");
        break;
      case Kind::CompositeLit:
        commas(Cast<CompositeLit>(n)->elts, Cast<CompositeLit>(n)->commas, "elements");
        tok(Cast<CompositeLit>(n)->lbrace, Token::LBrace, "{");
        tok(Cast<CompositeLit>(n)->rbrace, Token::RBrace, "}");
        break;
      case Kind::UnaryExpr:
        tok(Cast<UnaryExpr>(n)->opPos, Cast<UnaryExpr>(n)->op, "unary op");
        break;
      case Kind::BinaryExpr:
        tok(Cast<BinaryExpr>(n)->opPos, Cast<BinaryExpr>(n)->op, "binary op");
        break;
      case Kind::StarExpr:
        tok(Cast<StarExpr>(n)->star, Token::Mul, "*");
        break;
      case Kind::KeyValueExpr:
        tok(Cast<KeyValueExpr>(n)->colon, Token::Colon, ":");
        break;
      case Kind::ArrayType:
        tok(Cast<ArrayType>(n)->lbrack, Token::LBrack, "[");
        break;
      case Kind::StructType:
        tok(Cast<StructType>(n)->structPos, Token::Struct, "struct");
        break;
      case Kind::InterfaceType:
        tok(Cast<InterfaceType>(n)->interfacePos, Token::Interface, "interface");
        break;
      case Kind::MapType:
        tok(Cast<MapType>(n)->mapPos, Token::Map, "map");
        break;
      case Kind::FuncType:
        if (Cast<FuncType>(n)->funcPos) tok(Cast<FuncType>(n)->funcPos, Token::Func, "func");
        break;
      case Kind::ChanType: {
        auto* c = Cast<ChanType>(n);
        at(c->begin, c->dir == ChanRecv ? "<-" : "chan", "chan begin");
        if (c->arrow) tok(c->arrow, Token::Arrow, "<-");
        break;
      }
      case Kind::FieldList: {
        auto* f = Cast<FieldList>(n);
        if (f->opening == NoPos || src[off(f->opening)] != '{')
          commas(f->list, f->commas, "field list");
        if (f->opening)
          at(f->opening,
             std::string_view("([{", 3).substr(src[off(f->opening)] == '('   ? 0
                                               : src[off(f->opening)] == '[' ? 1
                                                                             : 2,
                                               1),
             "field list opening");
        if (f->opening && !f->closing) fail(f->opening, "field list without closing");
        break;
      }
      case Kind::BlockStmt:
        tok(Cast<BlockStmt>(n)->lbrace, Token::LBrace, "block {");
        tok(Cast<BlockStmt>(n)->rbrace, Token::RBrace, "block }");
        break;
      case Kind::IfStmt:
        tok(Cast<IfStmt>(n)->ifPos, Token::If, "if");
        break;
      case Kind::ForStmt:
        tok(Cast<ForStmt>(n)->forPos, Token::For, "for");
        break;
      case Kind::RangeStmt:
        if (Cast<RangeStmt>(n)->value) tok(Cast<RangeStmt>(n)->comma, Token::Comma, "range comma");
        tok(Cast<RangeStmt>(n)->forPos, Token::For, "for");
        tok(Cast<RangeStmt>(n)->rangePos, Token::Range, "range");
        break;
      case Kind::SwitchStmt:
        tok(Cast<SwitchStmt>(n)->switchPos, Token::Switch, "switch");
        break;
      case Kind::TypeSwitchStmt:
        tok(Cast<TypeSwitchStmt>(n)->switchPos, Token::Switch, "switch");
        break;
      case Kind::SelectStmt:
        tok(Cast<SelectStmt>(n)->selectPos, Token::Select, "select");
        break;
      case Kind::CaseClause:
        commas(Cast<CaseClause>(n)->list, Cast<CaseClause>(n)->commas, "case list");
        at(Cast<CaseClause>(n)->casePos, Cast<CaseClause>(n)->list.empty() ? "default" : "case",
           "case");
        tok(Cast<CaseClause>(n)->colon, Token::Colon, "case :");
        break;
      case Kind::CommClause:
        at(Cast<CommClause>(n)->casePos, Cast<CommClause>(n)->comm ? "case" : "default", "case");
        tok(Cast<CommClause>(n)->colon, Token::Colon, "case :");
        break;
      case Kind::ReturnStmt:
        commas(Cast<ReturnStmt>(n)->results, Cast<ReturnStmt>(n)->commas, "results");
        tok(Cast<ReturnStmt>(n)->returnPos, Token::Return, "return");
        break;
      case Kind::GoStmt:
        tok(Cast<GoStmt>(n)->goPos, Token::Go, "go");
        break;
      case Kind::DeferStmt:
        tok(Cast<DeferStmt>(n)->deferPos, Token::Defer, "defer");
        break;
      case Kind::BranchStmt:
        tok(Cast<BranchStmt>(n)->tokPos, Cast<BranchStmt>(n)->tok, "branch");
        break;
      case Kind::AssignStmt:
        commas(Cast<AssignStmt>(n)->lhs, Cast<AssignStmt>(n)->lhsCommas, "assignment");
        commas(Cast<AssignStmt>(n)->rhs, Cast<AssignStmt>(n)->rhsCommas, "assignment");
        tok(Cast<AssignStmt>(n)->tokPos, Cast<AssignStmt>(n)->tok, "assign");
        break;
      case Kind::IncDecStmt:
        tok(Cast<IncDecStmt>(n)->tokPos, Cast<IncDecStmt>(n)->tok, "incdec");
        break;
      case Kind::SendStmt:
        tok(Cast<SendStmt>(n)->arrow, Token::Arrow, "send");
        break;
      case Kind::LabeledStmt:
        tok(Cast<LabeledStmt>(n)->colon, Token::Colon, "label :");
        break;
      case Kind::GenDecl: {
        auto* d = Cast<GenDecl>(n);
        tok(d->tokPos, d->tok, "decl keyword");
        if (d->lparen) tok(d->lparen, Token::LParen, "decl (");
        if (d->lparen) tok(d->rparen, Token::RParen, "decl )");
        break;
      }
      case Kind::TypeSpec:
        if (Cast<TypeSpec>(n)->assign) tok(Cast<TypeSpec>(n)->assign, Token::Assign, "alias =");
        break;
      default:
        break;
    }
  }
};

}  // namespace

std::string Dump(const Node* n) {
  std::string out;
  dump(out, n);
  return out;
}

std::string CheckPositions(const File* f) {
  Checker c{f, f->source, {}};
  c.tok(f->packagePos, Token::Package, "package");
  c.node(f, f->fileStart, f->fileEnd);
  // Comments: in order, each where it says, attached groups among them.
  Pos last = NoPos;
  for (const CommentGroup* g : f->comments) {
    for (const Comment* cm : g->list) {
      if (cm->slash <= last) c.fail(cm->slash, "comments out of order");
      c.at(cm->slash, cm->text.substr(0, 2), "comment");
      last = cm->slash;
    }
  }
  return c.err;
}

}  // namespace go::parser::testing
