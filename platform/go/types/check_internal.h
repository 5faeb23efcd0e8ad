// Internal to the checker: its state and the operations shared by its parts
// (check.cc driver and errors, resolver.cc, decl.cc, typexpr.cc, expr.cc,
// call.cc, assign.cc, subst.cc).
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/go/ast/ast.h"
#include "platform/go/constant/value.h"
#include "platform/go/types/checker.h"
#include "platform/go/types/object.h"
#include "platform/go/types/type.h"

namespace go::types::internal {

enum class Mode : uint8_t {
  Invalid,   // an error was reported, or the operand comes from cgo: say nothing more
  NoValue,   // a call without results
  Builtin,   // a builtin function name
  TypeExpr,  // a type
  Constant,  // a constant with val
  Variable,  // an addressable value
  MapIndex,  // m[k]: a value, with comma-ok
  Value,     // a computed value
  CommaOk,   // a value that may also yield ok (type assertion, receive)
};

struct Operand {
  Mode mode = Mode::Invalid;
  Type* type = nullptr;
  constant::Value val;  // for Constant
  ast::Expr* expr = nullptr;
  BuiltinId builtin = BuiltinId::Append;

  bool Invalid() const { return mode == Mode::Invalid; }
  bool IsValue() const {
    return mode == Mode::Constant || mode == Mode::Variable || mode == Mode::MapIndex || mode == Mode::Value ||
           mode == Mode::CommaOk;
  }
};

enum class Color : uint8_t { White, Grey, Black };

// What the resolver knows of a package-level declaration.
struct DeclInfo {
  Scope* fileScope = nullptr;
  ast::File* file = nullptr;
  ast::Expr* typeExpr = nullptr;   // const and var
  ast::Expr* init = nullptr;       // const and var: this name's initialiser
  std::vector<Var*>* lhs = nullptr;  // var a, b = f(): every name of the spec
  int64_t iota = 0;
  ast::ValueSpec* inheritedFrom = nullptr;  // const specs repeating an earlier one
  ast::TypeSpec* tspec = nullptr;
  ast::FuncDecl* fdecl = nullptr;
  Color color = Color::White;
};

class Checker {
 public:
  Checker(const Config& config, Arena& arena, const token::FileSet& fset, Package* pkg);
  base::Status CheckFiles(std::span<ast::File* const> files);

  // ---- errors (check.cc) ----
  void errorf(Pos pos, std::string message);
  bool Failed() const { return failed_; }
  std::string exprString(ast::Expr* e);
  std::string operandString(const Operand& x);
  std::string typeString(Type* t);

  // ---- resolver.cc ----
  void collectObjects(std::span<ast::File* const> files);
  void declarePkgObj(ast::Ident* name, Object* obj, DeclInfo* d);
  void declare(Scope* scope, ast::Ident* id, Object* obj);
  void importDecl(ast::File* file, Scope* fileScope, ast::ImportSpec* spec);

  // ---- decl.cc ----
  void packageObjects();
  void objDecl(Object* obj);
  void constDecl(Const* obj, DeclInfo* d);
  void varDecl(Var* obj, DeclInfo* d);
  void typeDecl(TypeName* obj, DeclInfo* d);
  void funcDecl(Func* obj, DeclInfo* d);
  void collectTypeParams(std::vector<TypeParam*>& out, ast::FieldList* list, Scope* scope);
  void validType(Named* n);

  // ---- typexpr.cc ----
  // The type an expression denotes; reports an error and returns the invalid
  // type when it is no type. def is the named type being declared, if any.
  Type* typExpr(ast::Expr* e, Named* def = nullptr);
  Type* varType(ast::Expr* e);
  Signature* funcType(ast::FuncType* ft, ast::FieldList* recv, Scope* scope, Func* method);
  Tuple* collectParams(ast::FieldList* list, Scope* scope, bool variadicOk, bool* variadic);
  Type* structType(ast::StructType* st);
  Type* interfaceType(ast::InterfaceType* it, Named* def);
  // An embedded element or constraint: a type, ~T, or a union of those.
  Type* unionOrTerm(ast::Expr* e);
  int64_t arrayLength(ast::Expr* e);
  Type* instantiatedType(ast::Expr* x, std::span<ast::Expr* const> args, Pos pos);
  void completeInterfaces();
  void complete(Type* t);

  // ---- expr.cc ----
  void rawExpr(Operand& x, ast::Expr* e, Type* hint);
  void expr(Operand& x, ast::Expr* e, Type* hint = nullptr);       // single value
  void exprOrType(Operand& x, ast::Expr* e);
  void multiExpr(Operand& x, ast::Expr* e);                        // tuples allowed
  void ident(Operand& x, ast::Ident* id, bool wantType);
  void selector(Operand& x, ast::SelectorExpr* e);
  void unary(Operand& x, ast::UnaryExpr* e, Type* hint);
  void binary(Operand& x, ast::Expr* e, ast::Expr* lhs, ast::Expr* rhs, token::Token op, Pos opPos);
  // x op y for evaluated operands; x becomes the result.
  void combine(Operand& x, Operand& y, ast::Expr* e, token::Token op, Pos opPos);
  void shift(Operand& x, Operand& y, ast::Expr* e, token::Token op);
  void comparison(Operand& x, Operand& y, token::Token op, Pos opPos);
  void indexExpr(Operand& x, ast::IndexExpr* e);
  void sliceExpr(Operand& x, ast::SliceExpr* e);
  void compositeLit(Operand& x, ast::CompositeLit* e, Type* hint);
  int64_t indexedElts(std::span<ast::Expr* const> elts, Type* elem, int64_t length);
  bool isConstIndex(ast::Expr* e, int64_t max, int64_t* out);

  // ---- call.cc ----
  void callExpr(Operand& x, ast::CallExpr* e);
  void conversion(Operand& x, Type* T, Pos pos);
  void builtinCall(Operand& x, ast::CallExpr* e, BuiltinId id);
  Signature* inferAndInstantiate(Signature* sig, std::span<Operand> args, ast::CallExpr* e);

  // ---- assign.cc ----
  // Converts an untyped operand to target (or its default type when target
  // is null); reports when that is impossible.
  void convertUntyped(Operand& x, Type* target);
  // Whether x may be assigned to a variable of type T; reason explains a no.
  bool assignableTo(Operand& x, Type* T, std::string* reason);
  // Checks x for assignment to T in context ("variable declaration" ...).
  void assignment(Operand& x, Type* T, const char* context);
  bool representable(Operand& x, const Basic* target, constant::Value* rounded);
  void representableOrError(Operand& x, const Basic* target);
  bool implements(Type* V, Interface* T, std::string* missing);
  void overflow(Operand& x, Pos opPos);

  // ---- subst.cc ----
  Named* instantiate(Named* orig, std::vector<Type*> targs, Pos pos);
  Signature* instantiateSignature(Signature* sig, const std::vector<Type*>& targs);
  Type* subst(Type* t, std::span<TypeParam* const> from, std::span<Type* const> to);

  // ---- state ----
  const Config& config_;
  Arena& arena_;
  const token::FileSet& fset_;
  Package* pkg_;
  Package* fakeC_ = nullptr;
  Scope* scope_ = nullptr;  // where identifiers are resolved now
  std::optional<constant::Value> iota_;
  std::unordered_map<Object*, DeclInfo*> decls_;
  std::vector<Object*> objList_;  // package-level objects in source order
  std::vector<std::pair<Func*, DeclInfo*>> methodDecls_;
  std::unordered_map<TypeName*, std::vector<Func*>> methods_;  // by receiver base type
  std::vector<std::pair<Interface*, Pos>> pending_;  // interfaces whose type sets are not computed yet
  std::vector<Object*> declStack_;   // objects being declared (for cycle reports)
  std::vector<std::pair<Named*, Pos>> namedToValidate_;
  std::vector<std::pair<ast::Ident*, Var*>> pendingParams_;  // of the signatures being resolved
  bool failed_ = false;
  std::string error_;
};

}  // namespace go::types::internal
