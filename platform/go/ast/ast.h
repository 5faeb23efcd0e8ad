// The Go syntax tree, shared by the parser, the type checker, the source
// printer and the documentation extractor.
//
// Nodes are plain structs allocated in an ast::Arena (arena.h) and live as
// long as it. Every node starts with a Kind tag; the category bases Expr, Stmt,
// Spec and Decl carry no data and exist for typing only. Use As<T>(n) (nullptr
// on a kind mismatch) and Cast<T>(n) (checked in every build: a mismatch aborts
// with a message) to go from a base pointer to a
// concrete node. Lists are std::span views of arena arrays; names, literal
// values and comment texts are std::string_view views of the source bytes,
// which the parser also copies into the arena. Trees may be edited in place
// (the documentation extractor drops bodies and filters lists): assign new
// spans allocated from the same arena.
//
// Positions: every token that printing needs has its Pos (keywords, brackets,
// parentheses, braces, operators, colons, assignment tokens, and the commas of
// printed lists as Commas spans); NoPos marks a token that is absent.
// NodePos/NodeEnd (below) give a node's extent.
//
// Comments: with comments enabled the parser keeps every comment in
// File::comments as comment groups in source order, and attaches groups as
// `doc` (the group that ends on the line just before a declaration, spec,
// field or method) and `comment` (the group that starts on the line of the
// node's last token, after it). A node's doc or comment group is always also
// one of the file's groups (same pointer).
//
// Trees are not synchronised; concurrent reads are safe once nothing edits.
#pragma once

#include <cassert>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "platform/go/token/position.h"
#include "platform/go/token/token.h"

namespace go::ast {

using token::NoPos;
using token::Pos;
using token::Token;

enum class Kind : uint8_t {
#define GO_AST_NODE(name) name,
#include "platform/go/ast/node_kind.def"
#undef GO_AST_NODE
};

// "Ident", "CallExpr", ...
std::string_view KindName(Kind k);

constexpr bool IsExprKind(Kind k) { return k >= Kind::BadExpr && k <= Kind::ChanType; }
constexpr bool IsStmtKind(Kind k) { return k >= Kind::BadStmt && k <= Kind::RangeStmt; }
constexpr bool IsSpecKind(Kind k) { return k >= Kind::ImportSpec && k <= Kind::TypeSpec; }
constexpr bool IsDeclKind(Kind k) { return k >= Kind::BadDecl && k <= Kind::FuncDecl; }

struct Node {
  Kind kind;
};
struct Expr : Node {
  static constexpr bool Matches(Kind k) { return IsExprKind(k); }
};
struct Stmt : Node {
  static constexpr bool Matches(Kind k) { return IsStmtKind(k); }
};
struct Spec : Node {
  static constexpr bool Matches(Kind k) { return IsSpecKind(k); }
};
struct Decl : Node {
  static constexpr bool Matches(Kind k) { return IsDeclKind(k); }
};

template <typename T>
using List = std::span<T*>;

// Positions of the commas of a comma-separated list: commas[i] follows
// element i; a trailing comma, when written, is the last entry (so there are
// as many commas as elements, or one fewer).
using Commas = std::span<Pos>;

#define GO_AST_KIND(name)                   \
  static constexpr Kind kKind = Kind::name; \
  static constexpr bool Matches(Kind k) { return k == kKind; }

struct Ident;
struct BasicLit;
struct BlockStmt;
struct CallExpr;

// ---- Comments ----

// One // or /* */ comment; text is the whole comment including its markers
// (carriage returns removed).
struct Comment : Node {
  GO_AST_KIND(Comment)
  Pos slash = NoPos;  // position of the leading '/'
  std::string_view text;
};

// Comments with no token and no blank line between them.
struct CommentGroup : Node {
  GO_AST_KIND(CommentGroup)
  List<Comment> list;  // never empty
};

// ---- Fields ----

// A struct field, a parameter or result, a type parameter, an interface
// method (names has one name, type is a FuncType) or an embedded element
// (names empty).
struct Field : Node {
  GO_AST_KIND(Field)
  CommentGroup* doc = nullptr;
  List<Ident> names;
  Commas commas;            // between names
  Expr* type = nullptr;     // never null in parsed trees
  BasicLit* tag = nullptr;  // struct field tag, or null
  CommentGroup* comment = nullptr;
};

// A parenthesised, bracketed or braced list of fields.
struct FieldList : Node {
  GO_AST_KIND(FieldList)
  Pos opening = NoPos;  // '(', '[' or '{'; NoPos for a single unparenthesised result
  List<Field> list;
  Commas commas;  // between the fields of parameter lists (none in structs and interfaces)
  Pos closing = NoPos;
};

// ---- Expressions and types ----

// A syntactically broken expression (not produced by the parser, which fails
// instead; available to tools that build trees).
struct BadExpr : Expr {
  GO_AST_KIND(BadExpr)
  Pos from = NoPos, to = NoPos;
};

struct Ident : Expr {
  GO_AST_KIND(Ident)
  Pos namePos = NoPos;
  std::string_view name;
};

// "...T" of a variadic parameter, or "..." as an array length.
struct Ellipsis : Expr {
  GO_AST_KIND(Ellipsis)
  Pos ellipsis = NoPos;
  Expr* elt = nullptr;  // null for [...]T lengths
};

// A literal; tok is Int, Float, Imag, Char or String and value its source
// text (for raw strings with carriage returns removed).
struct BasicLit : Expr {
  GO_AST_KIND(BasicLit)
  Pos valuePos = NoPos;
  Token tok = Token::Illegal;
  std::string_view value;
};

struct FuncType;

struct FuncLit : Expr {
  GO_AST_KIND(FuncLit)
  FuncType* type = nullptr;
  BlockStmt* body = nullptr;
};

struct CompositeLit : Expr {
  GO_AST_KIND(CompositeLit)
  Expr* type = nullptr;  // null for an elided type inside another literal
  Pos lbrace = NoPos;
  List<Expr> elts;
  Commas commas;
  Pos rbrace = NoPos;
  bool incomplete = false;  // elements were removed by a filter
};

struct ParenExpr : Expr {
  GO_AST_KIND(ParenExpr)
  Pos lparen = NoPos;
  Expr* x = nullptr;
  Pos rparen = NoPos;
};

struct SelectorExpr : Expr {
  GO_AST_KIND(SelectorExpr)
  Expr* x = nullptr;
  Ident* sel = nullptr;
};

// x[index]: an index expression or an instantiation with one type argument.
struct IndexExpr : Expr {
  GO_AST_KIND(IndexExpr)
  Expr* x = nullptr;
  Pos lbrack = NoPos;
  Expr* index = nullptr;
  Pos rbrack = NoPos;
};

// x[a, b, ...]: an instantiation with two or more type arguments.
struct IndexListExpr : Expr {
  GO_AST_KIND(IndexListExpr)
  Expr* x = nullptr;
  Pos lbrack = NoPos;
  List<Expr> indices;
  Commas commas;
  Pos rbrack = NoPos;
};

struct SliceExpr : Expr {
  GO_AST_KIND(SliceExpr)
  Expr* x = nullptr;
  Pos lbrack = NoPos;
  Expr* low = nullptr;
  Expr* high = nullptr;
  Expr* max = nullptr;
  bool slice3 = false;  // x[a:b:c]
  Pos rbrack = NoPos;
};

// x.(T), or x.(type) in a type switch (type null).
struct TypeAssertExpr : Expr {
  GO_AST_KIND(TypeAssertExpr)
  Expr* x = nullptr;
  Pos lparen = NoPos;
  Expr* type = nullptr;
  Pos rparen = NoPos;
};

struct CallExpr : Expr {
  GO_AST_KIND(CallExpr)
  Expr* fun = nullptr;
  Pos lparen = NoPos;
  List<Expr> args;
  Commas commas;
  Pos ellipsis = NoPos;  // position of a trailing "..." or NoPos
  Pos rparen = NoPos;
};

// *x: a pointer type or an indirection.
struct StarExpr : Expr {
  GO_AST_KIND(StarExpr)
  Pos star = NoPos;
  Expr* x = nullptr;
};

// op x, op one of + - ! ^ * & <- ~ (~ only in constraints).
struct UnaryExpr : Expr {
  GO_AST_KIND(UnaryExpr)
  Pos opPos = NoPos;
  Token op = Token::Illegal;
  Expr* x = nullptr;
};

// x op y; also the unions A | B of constraints.
struct BinaryExpr : Expr {
  GO_AST_KIND(BinaryExpr)
  Expr* x = nullptr;
  Pos opPos = NoPos;
  Token op = Token::Illegal;
  Expr* y = nullptr;
};

struct KeyValueExpr : Expr {
  GO_AST_KIND(KeyValueExpr)
  Expr* key = nullptr;
  Pos colon = NoPos;
  Expr* value = nullptr;
};

// [len]elt; len null for a slice type, an Ellipsis for [...]elt.
struct ArrayType : Expr {
  GO_AST_KIND(ArrayType)
  Pos lbrack = NoPos;
  Expr* len = nullptr;
  Expr* elt = nullptr;
};

struct StructType : Expr {
  GO_AST_KIND(StructType)
  Pos structPos = NoPos;
  FieldList* fields = nullptr;  // braces in opening/closing
  bool incomplete = false;      // fields were removed by a filter
};

// A function signature. funcPos is NoPos for interface methods and FuncDecls'
// types carry the func keyword of the declaration.
struct FuncType : Expr {
  GO_AST_KIND(FuncType)
  Pos funcPos = NoPos;
  FieldList* typeParams = nullptr;  // null when not generic
  FieldList* params = nullptr;      // never null
  FieldList* results = nullptr;     // null when there are none
};

// Methods are Fields with one name and a FuncType; embedded elements
// (types, unions, ~T) are Fields without names.
struct InterfaceType : Expr {
  GO_AST_KIND(InterfaceType)
  Pos interfacePos = NoPos;
  FieldList* methods = nullptr;
  bool incomplete = false;  // methods were removed by a filter
};

struct MapType : Expr {
  GO_AST_KIND(MapType)
  Pos mapPos = NoPos;
  Expr* key = nullptr;
  Expr* value = nullptr;
};

enum ChanDir : uint8_t { ChanSend = 1, ChanRecv = 2, ChanBoth = 3 };

// chan T, chan<- T, <-chan T.
struct ChanType : Expr {
  GO_AST_KIND(ChanType)
  Pos begin = NoPos;  // "chan" keyword, or "<-" for <-chan
  Pos arrow = NoPos;  // "<-" or NoPos for bidirectional channels
  ChanDir dir = ChanBoth;
  Expr* value = nullptr;
};

// ---- Statements ----

struct BadStmt : Stmt {
  GO_AST_KIND(BadStmt)
  Pos from = NoPos, to = NoPos;
};

struct GenDecl;

struct DeclStmt : Stmt {
  GO_AST_KIND(DeclStmt)
  GenDecl* decl = nullptr;  // const, type or var
};

// An explicit ';' or one implied before a closing brace or parenthesis.
struct EmptyStmt : Stmt {
  GO_AST_KIND(EmptyStmt)
  Pos semicolon = NoPos;
  bool implicit = false;
};

struct LabeledStmt : Stmt {
  GO_AST_KIND(LabeledStmt)
  Ident* label = nullptr;
  Pos colon = NoPos;
  Stmt* stmt = nullptr;
};

struct ExprStmt : Stmt {
  GO_AST_KIND(ExprStmt)
  Expr* x = nullptr;
};

struct SendStmt : Stmt {
  GO_AST_KIND(SendStmt)
  Expr* chan = nullptr;
  Pos arrow = NoPos;
  Expr* value = nullptr;
};

struct IncDecStmt : Stmt {
  GO_AST_KIND(IncDecStmt)
  Expr* x = nullptr;
  Pos tokPos = NoPos;
  Token tok = Token::Inc;  // Inc or Dec
};

// lhs tok rhs with tok '=', ':=' or an operator assignment.
struct AssignStmt : Stmt {
  GO_AST_KIND(AssignStmt)
  List<Expr> lhs;
  Commas lhsCommas;
  Pos tokPos = NoPos;
  Token tok = Token::Assign;
  List<Expr> rhs;
  Commas rhsCommas;
};

struct GoStmt : Stmt {
  GO_AST_KIND(GoStmt)
  Pos goPos = NoPos;
  CallExpr* call = nullptr;
};

struct DeferStmt : Stmt {
  GO_AST_KIND(DeferStmt)
  Pos deferPos = NoPos;
  CallExpr* call = nullptr;
};

struct ReturnStmt : Stmt {
  GO_AST_KIND(ReturnStmt)
  Pos returnPos = NoPos;
  List<Expr> results;
  Commas commas;
};

// break, continue, goto, fallthrough.
struct BranchStmt : Stmt {
  GO_AST_KIND(BranchStmt)
  Pos tokPos = NoPos;
  Token tok = Token::Break;
  Ident* label = nullptr;
};

struct BlockStmt : Stmt {
  GO_AST_KIND(BlockStmt)
  Pos lbrace = NoPos;
  List<Stmt> list;
  Pos rbrace = NoPos;
};

struct IfStmt : Stmt {
  GO_AST_KIND(IfStmt)
  Pos ifPos = NoPos;
  Stmt* init = nullptr;
  Expr* cond = nullptr;
  BlockStmt* body = nullptr;
  Stmt* elseStmt = nullptr;  // null, an IfStmt or a BlockStmt
};

// A case of an expression or type switch; list empty for default.
struct CaseClause : Stmt {
  GO_AST_KIND(CaseClause)
  Pos casePos = NoPos;  // "case" or "default"
  List<Expr> list;
  Commas commas;
  Pos colon = NoPos;
  List<Stmt> body;
};

struct SwitchStmt : Stmt {
  GO_AST_KIND(SwitchStmt)
  Pos switchPos = NoPos;
  Stmt* init = nullptr;
  Expr* tag = nullptr;
  BlockStmt* body = nullptr;  // CaseClauses only
};

// switch init; x := y.(type) {...}; assign is an AssignStmt (x := y.(type))
// or an ExprStmt (y.(type)).
struct TypeSwitchStmt : Stmt {
  GO_AST_KIND(TypeSwitchStmt)
  Pos switchPos = NoPos;
  Stmt* init = nullptr;
  Stmt* assign = nullptr;
  BlockStmt* body = nullptr;  // CaseClauses only
};

// A case of a select; comm null for default (a SendStmt, an ExprStmt with a
// receive, or an AssignStmt receiving into variables otherwise).
struct CommClause : Stmt {
  GO_AST_KIND(CommClause)
  Pos casePos = NoPos;
  Stmt* comm = nullptr;
  Pos colon = NoPos;
  List<Stmt> body;
};

struct SelectStmt : Stmt {
  GO_AST_KIND(SelectStmt)
  Pos selectPos = NoPos;
  BlockStmt* body = nullptr;  // CommClauses only
};

struct ForStmt : Stmt {
  GO_AST_KIND(ForStmt)
  Pos forPos = NoPos;
  Stmt* init = nullptr;
  Expr* cond = nullptr;
  Stmt* post = nullptr;
  BlockStmt* body = nullptr;
};

// for key, value := range x; tok is Illegal (and tokPos NoPos) without key.
struct RangeStmt : Stmt {
  GO_AST_KIND(RangeStmt)
  Pos forPos = NoPos;
  Expr* key = nullptr;
  Pos comma = NoPos;  // between key and value
  Expr* value = nullptr;
  Pos tokPos = NoPos;
  Token tok = Token::Illegal;  // Assign, Define or Illegal
  Pos rangePos = NoPos;
  Expr* x = nullptr;
  BlockStmt* body = nullptr;
};

// ---- Specifications ----

struct ImportSpec : Spec {
  GO_AST_KIND(ImportSpec)
  CommentGroup* doc = nullptr;
  Ident* name = nullptr;  // local name, "." or "_"; null when absent
  BasicLit* path = nullptr;
  CommentGroup* comment = nullptr;
  Pos endPos = NoPos;  // end of the spec (past the path)
};

// One line of a const or var declaration. In a const group, a spec without
// type and values repeats the previous ones (that is the checker's business).
struct ValueSpec : Spec {
  GO_AST_KIND(ValueSpec)
  CommentGroup* doc = nullptr;
  List<Ident> names;
  Commas nameCommas;
  Expr* type = nullptr;
  List<Expr> values;
  Commas valueCommas;
  CommentGroup* comment = nullptr;
};

struct TypeSpec : Spec {
  GO_AST_KIND(TypeSpec)
  CommentGroup* doc = nullptr;
  Ident* name = nullptr;
  FieldList* typeParams = nullptr;  // brackets in opening/closing; null when not generic
  Pos assign = NoPos;               // '=' of an alias declaration, else NoPos
  Expr* type = nullptr;
  CommentGroup* comment = nullptr;
};

// ---- Declarations ----

struct BadDecl : Decl {
  GO_AST_KIND(BadDecl)
  Pos from = NoPos, to = NoPos;
};

// import, const, type or var, with one spec or a parenthesised group
// (lparen valid).
struct GenDecl : Decl {
  GO_AST_KIND(GenDecl)
  CommentGroup* doc = nullptr;
  Pos tokPos = NoPos;
  Token tok = Token::Import;
  Pos lparen = NoPos;
  List<Spec> specs;
  Pos rparen = NoPos;
};

// A function or method; type->funcPos is the "func" keyword.
struct FuncDecl : Decl {
  GO_AST_KIND(FuncDecl)
  CommentGroup* doc = nullptr;
  FieldList* recv = nullptr;  // null for functions
  Ident* name = nullptr;
  FuncType* type = nullptr;
  BlockStmt* body = nullptr;  // null for external functions (and after the doc filter)
};

// ---- Files and packages ----

struct File : Node {
  GO_AST_KIND(File)
  CommentGroup* doc = nullptr;  // the package comment
  Pos packagePos = NoPos;
  Ident* name = nullptr;
  List<Decl> decls;
  List<ImportSpec> imports;     // every import spec of the file, in order
  List<CommentGroup> comments;  // every comment group, in source order (with comments only)
  // The import comment of the package clause: package x // import "path"
  // (or /* import "path" */), found when parsing with comments. importPath is
  // its unquoted path (empty when there is none) and importCommentPos the
  // comment's position.
  std::string_view importPath;
  Pos importCommentPos = NoPos;
  Pos fileStart = NoPos, fileEnd = NoPos;  // the whole file's extent
  const token::File* tokenFile = nullptr;  // the file's entry in the FileSet
  std::string_view source;                 // the file's bytes, in the arena
};

// The files of one package of a directory, keyed and ordered by file path.
struct Package {
  std::string name;
  std::map<std::string, File*> files;
};

#undef GO_AST_KIND

// ---- Downcasts ----

template <typename T>
constexpr bool Is(const Node* n) {
  return n != nullptr && T::Matches(n->kind);
}
template <typename T>
T* As(Node* n) {
  return Is<T>(n) ? static_cast<T*>(n) : nullptr;
}
template <typename T>
const T* As(const Node* n) {
  return Is<T>(n) ? static_cast<const T*>(n) : nullptr;
}
// Stops the process: n (of its kind, or null) was cast to the node type named
// by target. Out of line, so that Cast stays a compare and a branch.
[[noreturn]] void CastFailed(const Node* n, const char* target);

// REQUIRES: Is<T>(n); checked in every build (a failure aborts with a message).
template <typename T>
T* Cast(Node* n) {
  if (!Is<T>(n)) [[unlikely]]
    CastFailed(n, __PRETTY_FUNCTION__);
  return static_cast<T*>(n);
}
template <typename T>
const T* Cast(const Node* n) {
  if (!Is<T>(n)) [[unlikely]]
    CastFailed(n, __PRETTY_FUNCTION__);
  return static_cast<const T*>(n);
}

// ---- Queries ----

// Position of the node's first character, and of the character just past its
// last one. NoPos for a null node.
Pos NodePos(const Node* n);
Pos NodeEnd(const Node* n);

// The text of a comment group with comment markers removed, as documentation
// shows it: line comments lose "//", general comments "/*" and "*/"; trailing
// white space of each line and leading and trailing blank lines are dropped,
// runs of blank lines become one; directive comments (//go:..., //line ...,
// //export ..., //extern ...) are omitted. Ends with a newline unless empty.
// "" for null.
std::string CommentText(const CommentGroup* g);
// True when the comment text ("//go:noinline") is a directive.
bool IsDirective(std::string_view commentText);

// The number of names a field list declares (an unnamed field counts one).
int NumFields(const FieldList* f);
// x without enclosing parentheses.
Expr* Unparen(Expr* x);
// True when name starts with an upper-case letter.
bool IsExported(std::string_view name);

}  // namespace go::ast
