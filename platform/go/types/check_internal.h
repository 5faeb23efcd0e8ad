// Internal to the checker: its state and the operations shared by its parts,
// one file per construct: check.cc (driver, error texts), resolver.cc (the
// package-level objects of all files), decl.cc (declarations, on demand and
// with cycle detection), typexpr.cc (type expressions), expr.cc (operands,
// identifiers, selectors, unary operators), binary.cc, literal.cc, index.cc,
// call.cc (calls, conversions, builtins, inference), assign.cc
// (assignability, representability, untyped conversion) and subst.cc
// (instances of generic types and functions).
//
// Errors are sticky: the first one is kept and ends the check; after it, and
// for any invalid operand, every step returns at once without reporting, so
// an error never causes a second one and cgo's invalid operands say nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/check.h"
#include "platform/go/ast/ast.h"
#include "platform/go/constant/value.h"
#include "platform/go/types/checker.h"
#include "platform/go/types/object.h"
#include "platform/go/types/type.h"
#include "platform/go/types/universe.h"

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
    return mode == Mode::Constant || mode == Mode::Variable || mode == Mode::MapIndex ||
           mode == Mode::Value || mode == Mode::CommaOk;
  }
};

enum class Color : uint8_t { White, Grey, Black };

// The constant operation of an operator token. REQUIRES: t is one of the
// tokens listed; any other aborts with a message (in every build).
inline constant::Op constantOp(token::Token t) {
  using token::Token;
  switch (t) {
    case Token::Add:
      return constant::Op::Add;
    case Token::Sub:
      return constant::Op::Sub;
    case Token::Mul:
      return constant::Op::Mul;
    case Token::Quo:
      return constant::Op::Quo;
    case Token::Rem:
      return constant::Op::Rem;
    case Token::And:
      return constant::Op::And;
    case Token::Or:
      return constant::Op::Or;
    case Token::Xor:
      return constant::Op::Xor;
    case Token::AndNot:
      return constant::Op::AndNot;
    case Token::Shl:
      return constant::Op::Shl;
    case Token::Shr:
      return constant::Op::Shr;
    case Token::LAnd:
      return constant::Op::LAnd;
    case Token::LOr:
      return constant::Op::LOr;
    case Token::Not:
      return constant::Op::Not;
    case Token::Eql:
      return constant::Op::Eql;
    case Token::Neq:
      return constant::Op::Neq;
    case Token::Lss:
      return constant::Op::Lss;
    case Token::Leq:
      return constant::Op::Leq;
    case Token::Gtr:
      return constant::Op::Gtr;
    case Token::Geq:
      return constant::Op::Geq;
    default:
      // Callers check the operator against the operand first, so any other
      // token here is a bug in the checker.
      base::CheckFailed("types: constantOp of " + std::string(token::String(t)) +
                        ", which has no constant operation");
  }
}

inline bool isComparisonOp(token::Token t) {
  using token::Token;
  return t == Token::Eql || t == Token::Neq || t == Token::Lss || t == Token::Leq ||
         t == Token::Gtr || t == Token::Geq;
}

// The value of an integer literal in decimal or hexadecimal too short to
// overflow 63 bits, or of a rune literal of one printable ASCII character
// other than a backslash: the commonest literals, read without the general
// literal reader (which goes through arbitrary precision). False for
// anything else (separators, other bases, escapes, malformed text), which
// the general reader then decides, errors included.
bool smallIntLiteral(std::string_view text, token::Token tok, int64_t* v);

// Decodes the body of a double-quoted string literal (the text between the
// quotes) made of printable ASCII, tabs, valid UTF-8 and well-formed escapes:
// writes its value at out unless out is null (the value is never longer
// than body) and returns its length (0 when out is null); -1 for anything
// else, which the general reader then decides.
ptrdiff_t decodeQuoted(std::string_view body, char* out);

// A set of names for duplicate checks (fields, methods): searched in order
// while small, as most are, so that it allocates nothing; hashed past that.
class NameSet {
 public:
  // Adds name; false when it was there already.
  bool Insert(std::string_view name) {
    if (large_.empty()) {
      for (size_t i = 0; i < n_; ++i) {
        if (small_[i] == name) return false;
      }
      if (n_ < small_.size()) {
        small_[n_++] = name;
        return true;
      }
      large_.insert(small_.begin(), small_.end());
    }
    return large_.insert(name).second;
  }

 private:
  std::array<std::string_view, 16> small_;
  size_t n_ = 0;
  std::unordered_set<std::string_view> large_;
};

// The indices an array or slice literal with keys has given so far: a
// bitmap up to a bound proportional to its elements, a hash set for the few
// beyond (so a huge key claims no memory).
class IndexSet {
 public:
  explicit IndexSet(size_t elements) : bits_((elements + 63) / 64 + 1, 0) {}
  // Adds i (not negative); false when it was there already.
  bool Insert(int64_t i) {
    auto u = static_cast<uint64_t>(i);
    if (u / 64 < bits_.size()) {
      uint64_t& w = bits_[u / 64];
      uint64_t bit = uint64_t(1) << (u % 64);
      if ((w & bit) != 0) return false;
      w |= bit;
      return true;
    }
    return beyond_.insert(i).second;
  }

 private:
  std::vector<uint64_t> bits_;
  std::unordered_set<int64_t> beyond_;
};

// The type of erroneous operands and declarations.
inline Type* invalidType() { return Typ(BasicKind::Invalid); }

// The checker recurses through declarations, expressions and types. Real
// code nests a few dozen levels; generated or hostile code may nest as deep
// as the parser allows (1000 levels, chains of 20000), so the recursion is
// bounded by the stack it has used (frames differ in size between builds,
// sanitizers make them much larger): all of the thread's stack below the
// start of the check but a margin. A check that runs out is run again on a
// thread of its own with a stack large enough for whatever the parser
// accepts, so the result does not depend on the caller's stack.
inline constexpr uintptr_t kStackMarginBytes = uintptr_t(256) << 10;
// Used when the thread's stack cannot be found out.
inline constexpr uintptr_t kFallbackStackBytes = uintptr_t(1) << 20;

// What the resolver knows of a package-level declaration.
struct DeclInfo {
  Scope* fileScope = nullptr;
  ast::File* file = nullptr;
  ast::Expr* typeExpr = nullptr;     // const and var
  ast::Expr* init = nullptr;         // const and var: this name's initialiser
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
  void expr(Operand& x, ast::Expr* e, Type* hint = nullptr);  // single value
  void exprOrType(Operand& x, ast::Expr* e);
  void multiExpr(Operand& x, ast::Expr* e);  // tuples allowed
  void ident(Operand& x, ast::Ident* id);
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
  // Checks an element (or field value, or map value) of a composite literal
  // for assignment to T.
  void element(ast::Expr* value, Type* T, const char* context);
  // Whether e is a literal that T takes unchanged without a word: an integer
  // or rune literal within the range of T's basic integer or float type, a
  // string literal for a string type.
  bool literalFits(ast::Expr* e, Type* T);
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
  void expandInstances();
  // Reports at pos when a type argument does not satisfy its constraint.
  bool verifyTypeArgs(std::span<TypeParam* const> tparams, std::span<Type* const> targs, Pos pos);
  bool satisfies(Type* targ, Type* bound, std::string* why);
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
  std::vector<Object*> objList_;  // package-level objects in source order
  // What the resolver knows of objList_[i] (the object's order is i + 1).
  std::vector<DeclInfo*> declInfos_;
  // Appends a package-level object of this package with its declaration.
  void addPkgObj(Object* obj, DeclInfo* d) {
    objList_.push_back(obj);
    declInfos_.push_back(d);
    obj->order = uint32_t(objList_.size());
  }
  // The declaration of a package-level object of this package, or null
  // (predeclared, imported and local objects are complete already).
  DeclInfo* declOf(const Object* obj) const {
    if (obj->pkg != pkg_ || obj->order == 0 || obj->order > objList_.size()) return nullptr;
    size_t i = obj->order - 1;
    return objList_[i] == obj ? declInfos_[i] : nullptr;
  }
  std::vector<std::pair<Func*, DeclInfo*>> methodDecls_;
  std::unordered_map<TypeName*, std::vector<Func*>> methods_;  // by receiver base type
  std::vector<std::pair<Interface*, Pos>>
      pending_;                     // interfaces whose type sets are not computed yet
  std::vector<Object*> declStack_;  // objects being declared (for cycle reports)
  std::vector<std::pair<Named*, Pos>> namedToValidate_;
  std::vector<std::pair<ast::Ident*, Var*>> pendingParams_;
  // The variables of the parameter lists being collected, innermost last
  // (collectParams; reused to spare an allocation per list).
  std::vector<Var*> paramScratch_;
  // The fields and tags of the struct types being collected, innermost last
  // (structType, for the same reason).
  std::vector<Var*> fieldScratch_;
  std::vector<std::string_view> tagScratch_;
  struct TypeArgCheck {
    Named* orig;
    std::span<Type*> targs;
    Pos pos;
  };
  std::vector<TypeArgCheck> deferredTypeArgs_;
  std::unordered_map<Named*, std::vector<Named*>> instanceCache_;  // by origin
  std::vector<Named*> instances_;  // in creation order  // of the signatures being resolved
  // Non-constant calls and channel receives evaluated so far: len and cap of
  // an array are constant only when their operand has none.
  uint64_t callsOrReceives_ = 0;
  // String constants may not grow beyond a few times the source that makes
  // them (doubling concatenations would otherwise claim memory without end).
  size_t maxStringBytes_ = 0;
  uintptr_t stackBase_ = 0;                      // the stack address where checking started
  uintptr_t stackBudget_ = kFallbackStackBytes;  // bytes below it the recursion may use
  // True when the recursion has used up its stack budget.
  bool tooDeep() {
    char probe;
    auto here = reinterpret_cast<uintptr_t>(&probe);
    uintptr_t used = here < stackBase_ ? stackBase_ - here : here - stackBase_;
    if (used <= stackBudget_) return false;
    outOfStack_ = true;
    return true;
  }
  // Whether the check failed for want of stack (Check then retries it on a
  // thread with a large one).
  bool OutOfStack() const { return outOfStack_; }
  bool outOfStack_ = false;
  bool failed_ = false;
  std::string error_;
};

}  // namespace go::types::internal
