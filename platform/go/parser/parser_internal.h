// Internal to the parser: the recursive-descent Parser over one file. Not a
// public header; the entry points are in parser.h.
//
// The parser goes on after a syntax error, as Go's does: the error is
// recorded (a second one on the same line is dropped as a likely follow-on),
// the offending token is skipped or, at statement and declaration level, the
// parser advances to the next token that starts one. After more than ten
// errors error() throws a private exception that the entry points catch. No
// partial tree escapes: a file with errors yields the sorted list only. Lists
// are collected on a shared scratch stack (push, then popList from a mark) and
// copied into the arena once complete, so building a tree allocates only
// arena memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/go/ast/arena.h"
#include "platform/go/ast/ast.h"
#include "platform/go/scanner/scanner.h"
#include "platform/go/token/position.h"

namespace go::parser::internal {

using ast::Pos;
using token::NoPos;
using token::Token;

// Thrown by Parser::error past the error limit and by the depth limits;
// caught only by the entry points.
struct Bailout {};

// One reported error; text is "file:line:col: message".
struct SyntaxError {
  std::string filename;  // as //line directives make it
  int line = 0;
  int column = 0;
  std::string message;
  std::string text;
};

// Tokens that may start a statement or a declaration, where the parser
// resumes after an error it cannot recover from in place.
enum class SyncSet { statement, declaration, exprEnd };

// Deepest nesting of expressions, types and statements accepted. It keeps the
// recursion (here and in every later tree walk) far from the stack limit.
inline constexpr int kMaxDepth = 1000;
// Deepest tree accepted, counting the left-nested chains that loops build
// (a + b + c ..., x.f().g ...). The standard library's deepest is about 7100
// (a generated string concatenation).
inline constexpr int kMaxTreeDepth = 20000;

class Parser {
 public:
  Parser(token::File* file, std::string_view src, ast::Arena& arena, unsigned mode);

  ast::File* ParseFile();
  ast::Expr* ParseExprOnly();
  // Every error recorded, in the order found (SortedErrors() for the order
  // they are reported in).
  bool HasErrors() const { return !errors_.empty(); }
  std::vector<SyntaxError> SortedErrors() const;

  // ---- infrastructure (parser.cc) ----
  // Moves to the next token, collecting the comments before it (most tokens
  // have none: that path stays inline).
  void next() {
    leadComment_ = nullptr;
    lineComment_ = nullptr;
    prevEnd_ = tokEnd_;
    next0();
    if (tok_ == Token::Comment) takeComments();
  }
  void next0() {
    tok_ = scanner_.Scan(&pos_, &lit_);
    tokEnd_ = tok_ == Token::Semicolon && lit_ == "\n" ? pos_ : scanner_.EndPos();
  }
  void takeComments();
  void error(Pos pos, std::string_view msg);
  [[noreturn]] void fatal(Pos pos, std::string_view msg);
  void addError(token::Position p, std::string_view msg);
  void errorExpected(Pos pos, std::string_view what);
  std::string found() const;
  Pos expect(Token t);
  [[gnu::cold, gnu::noinline]] void expectedToken(Token t);
  Pos expectClosing(Token t, std::string_view context);
  [[gnu::cold, gnu::noinline]] void missingCommaBeforeClosing(std::string_view context);
  void expectSemi();
  // A missing comma is reported and taken as read, so that the list goes on.
  bool atComma(std::string_view context, Token follow) {
    if (tok_ == Token::Comma) return true;
    if (tok_ == follow) return false;
    missingComma(context);
    return true;
  }
  [[gnu::cold, gnu::noinline]] void missingComma(std::string_view context);
  void advance(SyncSet to);
  ast::BadExpr* badExpr(Pos from, Pos to);
  bool atNewline() const { return tok_ == Token::Semicolon && lit_ == "\n"; }
  int line(Pos p) const { return file_->Line(p); }
  ast::CommentGroup* consumeCommentGroup(int n, int* endLine);
  std::string_view keep(std::string_view lit);

  template <typename T>
  T* make() {
    T* n = arena_.Make<T>();
    n->kind = T::kKind;
    return n;
  }
  size_t mark() const { return stack_.size(); }
  void push(ast::Node* n) { stack_.push_back(n); }
  template <typename T>
  ast::List<T> popList(size_t from) {
    size_t n = stack_.size() - from;
    if (n == 0) return {};
    // Filled at once, so not value-initialised first (MakeArray would be).
    T** out = static_cast<T**>(arena_.Allocate(n * sizeof(T*), alignof(T*)));
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<T*>(stack_[from + i]);
    stack_.resize(from);
    return {out, n};
  }

  struct Depth {
    Parser& p;
    explicit Depth(Parser& parser) : p(parser) {
      if (++p.depth_ > kMaxDepth || p.depth_ + p.chain_ > kMaxTreeDepth)
        p.fatal(p.pos_, "nesting too deep");
    }
    ~Depth() { --p.depth_; }
  };

  // Marks the expressions parsed in its scope as values (or not).
  struct Rhs {
    Parser& p;
    bool outer;
    Rhs(Parser& parser, bool on) : p(parser), outer(parser.inRhs_) { p.inRhs_ = on; }
    ~Rhs() { p.inRhs_ = outer; }
  };

  // Inline: most operands and names are a single identifier.
  ast::Ident* parseIdent() {
    auto* id = make<ast::Ident>();
    id->namePos = pos_;
    if (tok_ != Token::Ident) {
      missingIdent(id);
      return id;
    }
    id->name = lit_;
    next();
    return id;
  }
  [[gnu::cold, gnu::noinline]] void missingIdent(ast::Ident* id);
  ast::List<ast::Ident> parseIdentList(ast::Commas* commas);

  // Commas are collected like list elements, on their own scratch stack.
  size_t commaMark() const { return commas_.size(); }
  void comma() {
    commas_.push_back(pos_);
    next();
  }
  ast::Commas popCommas(size_t from) {
    size_t n = commas_.size() - from;
    if (n == 0) return {};
    auto out = arena_.CopyArray<Pos>(std::span<const Pos>(commas_.data() + from, n));
    commas_.resize(from);
    return out;
  }

  // ---- declarations (parse_decl.cc) ----
  ast::File* parseFile();
  ast::Decl* parseDecl();
  ast::GenDecl* parseGenDecl(Token keyword);
  ast::Spec* parseImportSpec();
  ast::Spec* parseValueSpec(Token keyword, int index);
  ast::Spec* parseTypeSpec();
  ast::FuncDecl* parseFuncDecl();
  void setImportComment(ast::File* f, ast::CommentGroup* g);

  // ---- types (parse_type.cc) ----
  ast::Expr* tryType();
  ast::Expr* tryTypeOrDots();  // also [...]T, for composite literals
  ast::Expr* parseType();
  ast::Expr* parseTypeName();
  // x[args]: an IndexExpr for one argument, an IndexListExpr for several.
  ast::Expr* makeIndexExpr(ast::Expr* x, Pos lbrack, ast::List<ast::Expr> args, ast::Commas commas,
                           Pos rbrack);
  ast::Expr* parseTypeInstance(ast::Expr* x);
  ast::Expr* parseArrayType(Pos lbrack, ast::Expr* len);
  ast::Expr* parseArrayFieldOrTypeInstance(ast::Ident* name, bool* isArray);
  ast::Expr* parseStructType();
  ast::Field* parseFieldDecl();
  ast::Expr* parseInterfaceType();
  ast::Expr* parseInstanceOrGenericMethod(ast::Ident* name);
  ast::Expr* parseEmbeddedTerm();
  ast::Expr* parseConstraint(ast::Expr* first);
  ast::Expr* parseMapType();
  ast::Expr* parseChanType();
  ast::Expr* parseDotsType();
  ast::FuncType* parseSignature(Pos funcPos, bool allowTypeParams);
  ast::FieldList* parseParameters();
  ast::FieldList* parseTypeParams(Pos lbrack, ast::Ident* firstName, ast::Expr* firstType);
  ast::List<ast::Field> parseParameterList(Token closing, bool typeParams, ast::Ident* firstName,
                                           ast::Expr* firstType, ast::Commas* commas);
  ast::FieldList* parseResult();

  // ---- expressions (parse_expr.cc) ----
  ast::Expr* parseExpr();
  ast::Expr* parseBinaryExpr(ast::Expr* lhs, int prec1, bool check);
  ast::Expr* parseUnaryExpr();
  ast::Expr* parsePrimaryExpr(ast::Expr* x);
  ast::Expr* parseOperand();
  ast::Expr* parseFuncTypeOrLit();
  ast::Expr* parseIndexOrSlice(ast::Expr* x);
  ast::Expr* parseCall(ast::Expr* fun);
  ast::Expr* parseLiteralValue(ast::Expr* type);
  ast::Expr* parseElement();
  ast::List<ast::Expr> parseExprList(ast::Commas* commas);
  // Values cannot be bare types ("var x = []int"): "expected expression".
  // The common kinds pass inline, so that valid code pays one test.
  ast::Expr* checkExpr(ast::Expr* x) { return isValueKind(x->kind) ? x : checkExprSlow(x); }
  ast::Expr* checkExprSlow(ast::Expr* x);
  ast::Expr* checkExprOrType(ast::Expr* x) {
    return x->kind != ast::Kind::ArrayType && x->kind != ast::Kind::ParenExpr
               ? x
               : checkExprOrTypeSlow(x);
  }
  ast::Expr* checkExprOrTypeSlow(ast::Expr* x);
  static bool isValueKind(ast::Kind k) {
    constexpr uint64_t mask = [] {
      uint64_t m = 0;
      for (ast::Kind v :
           {ast::Kind::BadExpr, ast::Kind::Ident, ast::Kind::BasicLit, ast::Kind::FuncLit,
            ast::Kind::CompositeLit, ast::Kind::SelectorExpr, ast::Kind::IndexExpr,
            ast::Kind::IndexListExpr, ast::Kind::SliceExpr, ast::Kind::TypeAssertExpr,
            ast::Kind::CallExpr, ast::Kind::StarExpr, ast::Kind::UnaryExpr, ast::Kind::BinaryExpr})
        m |= uint64_t{1} << static_cast<unsigned>(v);
      return m;
    }();
    static_assert(static_cast<unsigned>(ast::Kind::BinaryExpr) < 64);
    return static_cast<unsigned>(k) < 64 && (mask >> static_cast<unsigned>(k)) & 1;
  }
  void checkDefined(ast::List<ast::Expr> lhs);

  // ---- statements (parse_stmt.cc) ----
  enum SimpleMode { basic, labelOk, rangeOk };
  ast::Stmt* parseStmt();
  ast::List<ast::Stmt> parseStmtList();
  ast::BlockStmt* parseBlock();
  ast::Stmt* parseSimpleStmt(SimpleMode mode, bool* isRange);
  ast::Stmt* parseGoDefer(Token keyword);
  ast::Stmt* parseReturn();
  ast::Stmt* parseBranch();
  ast::Stmt* parseIf();
  ast::Stmt* parseSwitch();
  ast::Stmt* parseSelect();
  ast::Stmt* parseFor();
  ast::Stmt* parseCaseClause(bool typeSwitch);
  ast::Stmt* parseCommClause();
  ast::Expr* makeExpr(ast::Stmt* s, std::string_view want);

  // ---- state ----
  token::File* file_;
  std::string_view src_;
  ast::Arena& arena_;
  unsigned mode_;
  scanner::Scanner scanner_;
  std::vector<SyntaxError> errors_;
  Pos syncPos_ = NoPos;  // where advance last stopped, and how often in a row
  int syncCount_ = 0;

  Token tok_ = Token::Illegal;
  Pos pos_ = NoPos;
  std::string_view lit_;
  Pos prevEnd_ = NoPos;  // end of the previous non-comment token; NoPos before the first
  Pos tokEnd_ = NoPos;   // end of the current token

  int exprLev_ = 0;  // < 0 in control clauses, >= 0 in expressions
  int depth_ = 0;
  int chain_ = 0;              // operators of the chains being built around the current token
  Pos extraRangeLhs_ = NoPos;  // set by parseSimpleStmt for parseFor
  bool inRhs_ = false;         // parsing a value, where '=' cannot follow an operand

  std::vector<ast::Node*> stack_;
  std::vector<Pos> commas_;
  std::vector<ast::CommentGroup*> comments_;
  ast::CommentGroup* leadComment_ = nullptr;
  ast::CommentGroup* lineComment_ = nullptr;
};

}  // namespace go::parser::internal
