// Assignability, representability of constants and the conversion of untyped
// operands to the types their context gives them.
#include <string>

#include "platform/go/types/check_internal.h"
#include "platform/go/types/lookup.h"
#include "platform/go/types/predicates.h"
#include "platform/go/types/universe.h"

namespace go::types::internal {

namespace {

constant::BasicType constantType(BasicKind k) {
  static_assert(int(BasicKind::Bool) - 1 == int(constant::BasicType::Bool));
  static_assert(int(BasicKind::String) - 1 == int(constant::BasicType::String));
  static_assert(int(BasicKind::UntypedNil) - 1 == int(constant::BasicType::UntypedNil));
  return constant::BasicType(int(k) - 1);
}

// The rank of untyped numeric kinds: int < rune < float < complex.
int untypedRank(BasicKind k) {
  switch (k) {
    case BasicKind::UntypedInt:
      return 1;
    case BasicKind::UntypedRune:
      return 2;
    case BasicKind::UntypedFloat:
      return 3;
    case BasicKind::UntypedComplex:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

bool Checker::representable(Operand& x, const Basic* target, constant::Value* rounded) {
  if (x.val.kind() == constant::Kind::Unknown) {
    *rounded = x.val;
    return true;
  }
  if (target->basicKind == BasicKind::Invalid) return false;
  auto r =
      constant::Representable(x.val, constantType(target->basicKind), int(config_.sizes.wordSize));
  if (!r) return false;
  *rounded = *r;
  return true;
}

void Checker::representableOrError(Operand& x, const Basic* target) {
  constant::Value v;
  if (representable(x, target, &v)) {
    x.val = v;
    return;
  }
  Pos pos = ast::NodePos(x.expr);
  bool numeric = IsNumericType(x.type) && (target->info & IsNumeric) != 0;
  if (numeric) {
    if ((target->info & IsInteger) != 0 && constant::ToInt(x.val).kind() != constant::Kind::Int) {
      errorf(pos, "constant " + x.val.String() + " truncated to integer");
    } else {
      errorf(pos, "constant " + x.val.String() + " overflows " + std::string(target->name));
    }
  } else {
    errorf(pos, "cannot convert " + operandString(x) + " to type " + std::string(target->name));
  }
  x.mode = Mode::Invalid;
}

void Checker::convertUntyped(Operand& x, Type* target) {
  if (x.Invalid() || x.type == nullptr || !IsUntypedType(x.type)) return;
  auto* xb = Cast<Basic>(x.type);
  if (target == nullptr) {
    if (xb->basicKind == BasicKind::UntypedNil) return;
    target = DefaultType(x.type);
  }
  if (target == Typ(BasicKind::Invalid)) {
    x.mode = Mode::Invalid;
    return;
  }
  if (IsUntypedType(target)) {
    // Both untyped: the operand takes the larger numeric kind.
    auto* tb = Cast<Basic>(target);
    int a = untypedRank(xb->basicKind), b = untypedRank(tb->basicKind);
    if (a > 0 && b > 0) {
      if (b > a) x.type = target;
      return;
    }
    if (xb->basicKind != tb->basicKind) {
      errorf(ast::NodePos(x.expr),
             "mismatched types " + typeString(x.type) + " and " + typeString(target));
      x.mode = Mode::Invalid;
    }
    return;
  }
  auto fail = [&]() {
    errorf(ast::NodePos(x.expr),
           "cannot use " + operandString(x) + " as " + typeString(target) + " value");
    x.mode = Mode::Invalid;
  };
  if (target->kind == TypeKind::TypeParam) {
    // The value takes its default type; the constraint decides the rest.
    if (xb->basicKind == BasicKind::UntypedNil) return fail();
    x.type = target;
    return;
  }
  Type* u = Underlying(target);
  if (u == nullptr) return fail();
  switch (u->kind) {
    case TypeKind::Basic: {
      auto* tb = Cast<Basic>(u);
      if (xb->basicKind == BasicKind::UntypedNil) {
        if (tb->basicKind != BasicKind::UnsafePointer) return fail();
        x.type = target;
        return;
      }
      if (x.mode == Mode::Constant) {
        // A constant must fit; a boolean, string or numeric kind must match.
        bool kindOk = ((xb->info & IsBoolean) && (tb->info & IsBoolean)) ||
                      ((xb->info & IsString) && (tb->info & IsString)) ||
                      ((xb->info & IsNumeric) && (tb->info & IsNumeric));
        if (!kindOk) return fail();
        representableOrError(x, tb);
        if (x.Invalid()) return;
        x.type = target;
        return;
      }
      bool kindOk = ((xb->info & IsBoolean) && (tb->info & IsBoolean)) ||
                    ((xb->info & IsString) && (tb->info & IsString)) ||
                    ((xb->info & IsNumeric) && (tb->info & IsNumeric));
      if (!kindOk) return fail();
      // A non-constant untyped integer is a shift of an untyped constant: the
      // constant takes the target type, which must be an integer type.
      if ((xb->info & IsInteger) && !(tb->info & IsInteger)) {
        errorf(ast::NodePos(x.expr), "invalid operation: shifted operand " + exprString(x.expr) +
                                         " (type " + typeString(target) + ") must be integer");
        x.mode = Mode::Invalid;
        return;
      }
      x.type = target;
      return;
    }
    case TypeKind::Interface:
      if (xb->basicKind == BasicKind::UntypedNil) {
        x.type = target;
        return;
      }
      convertUntyped(x, nullptr);
      return;
    case TypeKind::Pointer:
    case TypeKind::Signature:
    case TypeKind::Slice:
    case TypeKind::Map:
    case TypeKind::Chan:
      if (xb->basicKind != BasicKind::UntypedNil) return fail();
      x.type = target;
      return;
    default:
      return fail();
  }
}

bool Checker::implements(Type* V, Interface* T, std::string* missing) {
  if (!T->IsComplete()) complete(T);
  if (!T->IsComplete()) return true;  // reported elsewhere
  if (V->kind != TypeKind::TypeParam) {
    if (auto* vi = As<Interface>(Underlying(V))) {
      if (!vi->IsComplete()) complete(vi);
      if (!vi->IsComplete()) return true;
      for (Func* m : T->AllMethods()) {
        bool found = false;
        for (Func* h : vi->AllMethods()) {
          if (SameId(h, m->pkg, m->name)) {
            found = Identical(h->type, m->type);
            break;
          }
        }
        if (!found) {
          *missing = "missing method " + std::string(m->name);
          return false;
        }
      }
      return true;
    }
  }
  for (Func* m : T->AllMethods()) {
    LookupResult r = LookupFieldOrMethod(V, false, m->pkg, m->name);
    auto* f = As<Func>(r.obj);
    if (r.status == LookupStatus::PointerReceiver) {
      *missing = "method " + std::string(m->name) + " has pointer receiver";
      return false;
    }
    if (r.status != LookupStatus::Found || f == nullptr) {
      *missing = "missing method " + std::string(m->name);
      return false;
    }
    objDecl(f);
    Type* sig = f->type;
    // A method of an instance has the instance's type arguments in place of
    // the receiver's type parameters.
    if (auto* s = As<Signature>(sig); s != nullptr && !s->recvTypeParams.empty()) {
      if (auto* n = As<Named>(MemberHolder(V, r.index)); n != nullptr && n->IsInstance()) {
        sig = subst(s, s->recvTypeParams, n->typeArgs);
      }
    }
    if (!Identical(sig, m->type)) {
      *missing = "wrong type for method " + std::string(m->name);
      return false;
    }
  }
  return true;
}

bool Checker::assignableTo(Operand& x, Type* T, std::string* reason) {
  Type* V = x.type;
  if (V == nullptr || T == nullptr) return false;
  if (Identical(V, T)) return true;
  Type* Vu = V->kind == TypeKind::TypeParam ? V : Underlying(V);
  Type* Tu = T->kind == TypeKind::TypeParam ? T : Underlying(T);
  if (Vu == nullptr || Tu == nullptr) return false;
  if (IsUntypedType(V)) {
    auto* vb = Cast<Basic>(V);
    if (vb->basicKind == BasicKind::UntypedNil) return HasNil(T) || T->kind == TypeKind::TypeParam;
    if (auto* tb = As<Basic>(Tu)) {
      return ((vb->info & IsBoolean) && (tb->info & IsBoolean)) ||
             ((vb->info & IsString) && (tb->info & IsString)) ||
             ((vb->info & IsNumeric) && (tb->info & IsNumeric));
    }
    if (Tu->kind == TypeKind::Interface) {
      Operand d = x;
      d.type = DefaultType(V);
      return assignableTo(d, T, reason);
    }
    return T->kind == TypeKind::TypeParam;
  }
  bool vParam = V->kind == TypeKind::TypeParam, tParam = T->kind == TypeKind::TypeParam;
  if (!vParam && !tParam && Identical(Vu, Tu) && (!HasName(V) || !HasName(T))) return true;
  if (!tParam) {
    if (auto* ti = As<Interface>(Tu)) return implements(V, ti, reason);
  }
  if (auto* vc = As<Chan>(Vu);
      vc != nullptr && vc->dir == ChanDir::SendRecv && !vParam && !tParam) {
    if (auto* tc = As<Chan>(Tu); tc != nullptr && Identical(vc->elem, tc->elem))
      return !HasName(V) || !HasName(T);
  }
  return false;
}

void Checker::assignment(Operand& x, Type* T, const char* context) {
  if (x.Invalid()) return;
  switch (x.mode) {
    case Mode::TypeExpr:
      errorf(ast::NodePos(x.expr), exprString(x.expr) + " (type) is not an expression");
      x.mode = Mode::Invalid;
      return;
    case Mode::NoValue:
      errorf(ast::NodePos(x.expr), exprString(x.expr) + " (no value) used as value");
      x.mode = Mode::Invalid;
      return;
    case Mode::Builtin:
      errorf(ast::NodePos(x.expr), exprString(x.expr) + " (built-in) must be called");
      x.mode = Mode::Invalid;
      return;
    default:
      break;
  }
  if (T == nullptr || T == Typ(BasicKind::Invalid)) {
    x.mode = Mode::Invalid;
    return;
  }
  if (IsUntypedType(x.type)) {
    Type* target = T;
    if (IsInterfaceType(T) && Cast<Basic>(x.type)->basicKind != BasicKind::UntypedNil)
      target = nullptr;
    convertUntyped(x, target);
    if (x.Invalid()) return;
  }
  std::string reason;
  if (!assignableTo(x, T, &reason)) {
    std::string msg =
        "cannot use " + operandString(x) + " as " + typeString(T) + " value in " + context;
    if (!reason.empty())
      msg +=
          ": " + typeString(x.type) + " does not implement " + typeString(T) + " (" + reason + ")";
    errorf(ast::NodePos(x.expr), msg);
    x.mode = Mode::Invalid;
    return;
  }
  if (x.mode == Mode::Constant) x.type = T;
}

void Checker::overflow(Operand& x, Pos opPos) {
  if (x.mode != Mode::Constant) return;
  if (x.val.kind() == constant::Kind::Unknown) {
    errorf(opPos, "constant result is not representable");
    x.mode = Mode::Invalid;
    return;
  }
  if (!IsUntypedType(x.type)) {
    if (auto* b = As<Basic>(Underlying(x.type))) {
      constant::Value v;
      if (!representable(x, b, &v)) {
        errorf(opPos, "constant " + x.val.String() + " overflows " + typeString(x.type));
        x.mode = Mode::Invalid;
        return;
      }
      x.val = v;
    }
    return;
  }
  // Untyped integer constants are kept within 512 bits.
  if (x.val.kind() == constant::Kind::Int && constant::BitLen(x.val) > 512) {
    errorf(opPos, "constant overflow");
    x.mode = Mode::Invalid;
  }
}

}  // namespace go::types::internal
