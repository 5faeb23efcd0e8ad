// Index and slice expressions (and instantiations written as an index).
#include <string>
#include <unordered_set>

#include "platform/go/types/check_internal.h"
#include "platform/go/types/predicates.h"
#include "platform/go/types/universe.h"

namespace go::types::internal {

void Checker::indexExpr(Operand& x, ast::IndexExpr* e) {
  exprOrType(x, e->x);
  x.expr = e;
  if (x.Invalid()) return;
  if (x.mode == Mode::TypeExpr) {
    ast::Expr* args[1] = {e->index};
    x.type = instantiatedType(e->x, args, e->lbrack);
    if (x.type == invalidType()) x.mode = Mode::Invalid;
    return;
  }
  if (auto* sig = As<Signature>(x.type); sig != nullptr && !sig->typeParams.empty()) {
    if (sig->typeParams.size() != 1) {
      errorf(e->lbrack, "got 1 type argument but " + exprString(e->x) + " has " +
                            std::to_string(sig->typeParams.size()) + " type parameters");
      x.mode = Mode::Invalid;
      return;
    }
    Type* t = varType(e->index);
    if (t == invalidType()) {
      x.mode = Mode::Invalid;
      return;
    }
    x.mode = Mode::Value;
    x.type = instantiateSignature(sig, {t});
    return;
  }
  if (x.mode == Mode::Builtin || x.mode == Mode::NoValue) {
    errorf(ast::NodePos(e), "invalid operation: cannot index " + exprString(e->x));
    x.mode = Mode::Invalid;
    return;
  }
  Type* u = x.type->kind == TypeKind::TypeParam ? nullptr : Underlying(x.type);
  int64_t length = -1;
  Mode mode = Mode::Value;
  Type* elem = nullptr;
  if (u == nullptr) {
    x.mode = Mode::Value;
    x.type = invalidType();
    errorf(ast::NodePos(e), "invalid operation: cannot index " + operandString(x));
    x.mode = Mode::Invalid;
    return;
  }
  switch (u->kind) {
    case TypeKind::Basic:
      if (IsStringType(u)) {
        if (x.mode == Mode::Constant) length = int64_t(constant::StringVal(x.val).size());
        elem = UniverseByte();
      }
      break;
    case TypeKind::Array:
      length = Cast<Array>(u)->len;
      elem = Cast<Array>(u)->elem;
      if (x.mode == Mode::Variable) mode = Mode::Variable;
      break;
    case TypeKind::Pointer:
      if (auto* a = As<Array>(Underlying(Cast<Pointer>(u)->elem))) {
        length = a->len;
        elem = a->elem;
        mode = Mode::Variable;
      }
      break;
    case TypeKind::Slice:
      elem = Cast<Slice>(u)->elem;
      mode = Mode::Variable;
      break;
    case TypeKind::Map: {
      auto* m = Cast<Map>(u);
      Operand k;
      expr(k, e->index, m->key);
      assignment(k, m->key, "map index");
      if (k.Invalid()) {
        x.mode = Mode::Invalid;
        return;
      }
      x.mode = Mode::MapIndex;
      x.type = m->elem;
      return;
    }
    default:
      break;
  }
  if (elem == nullptr) {
    errorf(ast::NodePos(e), "invalid operation: cannot index " + operandString(x));
    x.mode = Mode::Invalid;
    return;
  }
  Operand i;
  expr(i, e->index);
  if (i.Invalid()) {
    x.mode = Mode::Invalid;
    return;
  }
  convertUntyped(i, Typ(BasicKind::Int));
  if (i.Invalid()) {
    x.mode = Mode::Invalid;
    return;
  }
  if (!IsIntegerType(i.type)) {
    errorf(ast::NodePos(e->index),
           "invalid argument: index " + operandString(i) + " must be integer");
    x.mode = Mode::Invalid;
    return;
  }
  if (i.mode == Mode::Constant) {
    auto n = constant::Int64Val(constant::ToInt(i.val));
    if (n.exact && n.value < 0) {
      errorf(ast::NodePos(e->index),
             "invalid argument: index " + exprString(e->index) + " must not be negative");
      x.mode = Mode::Invalid;
      return;
    }
    if (length >= 0 && (!n.exact || n.value >= length)) {
      errorf(ast::NodePos(e->index), "invalid argument: index " + exprString(e->index) +
                                         " out of bounds [0:" + std::to_string(length) + "]");
      x.mode = Mode::Invalid;
      return;
    }
  }
  x.mode = mode;
  x.type = elem;
}

void Checker::sliceExpr(Operand& x, ast::SliceExpr* e) {
  expr(x, e->x);
  x.expr = e;
  if (x.Invalid()) return;
  Type* u = x.type->kind == TypeKind::TypeParam ? nullptr : Underlying(x.type);
  Type* result = nullptr;
  if (u != nullptr) {
    switch (u->kind) {
      case TypeKind::Basic:
        if (IsStringType(u)) {
          if (e->slice3) {
            errorf(ast::NodePos(e), "invalid operation: 3-index slice of string");
            x.mode = Mode::Invalid;
            return;
          }
          result = IsUntypedType(x.type) ? Typ(BasicKind::String) : x.type;
        }
        break;
      case TypeKind::Array:
        if (x.mode != Mode::Variable) {
          errorf(ast::NodePos(e),
                 "invalid operation: " + exprString(e->x) + " (slice of unaddressable value)");
          x.mode = Mode::Invalid;
          return;
        }
        result = arena_.New<Slice>(Cast<Array>(u)->elem);
        break;
      case TypeKind::Pointer:
        if (auto* a = As<Array>(Underlying(Cast<Pointer>(u)->elem)))
          result = arena_.New<Slice>(a->elem);
        break;
      case TypeKind::Slice:
        result = x.type;
        break;
      default:
        break;
    }
  }
  if (result == nullptr) {
    errorf(ast::NodePos(e), "cannot slice " + operandString(x));
    x.mode = Mode::Invalid;
    return;
  }
  for (ast::Expr* ix : {e->low, e->high, e->max}) {
    if (ix == nullptr) continue;
    Operand i;
    expr(i, ix);
    if (i.Invalid()) {
      x.mode = Mode::Invalid;
      return;
    }
    convertUntyped(i, Typ(BasicKind::Int));
    if (i.Invalid() || !IsIntegerType(i.type)) {
      if (!i.Invalid())
        errorf(ast::NodePos(ix),
               "invalid argument: index " + operandString(i) + " must be integer");
      x.mode = Mode::Invalid;
      return;
    }
  }
  x.mode = Mode::Value;
  x.type = result;
}

}  // namespace go::types::internal
