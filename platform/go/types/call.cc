// Calls: of functions and methods, conversions, and the builtins.
#include <algorithm>
#include <limits>
#include <string>

#include "platform/base/utf8.h"
#include "platform/go/types/check_internal.h"
#include "platform/go/types/lookup.h"
#include "platform/go/types/predicates.h"
#include "platform/go/types/sizes.h"
#include "platform/go/types/universe.h"

namespace go::types::internal {

namespace {

// Whether t is or contains the invalid type (an erroneous or cgo
// declaration), whose layout is unknown without that being an error.
bool containsInvalid(Type* t, int depth = 0) {
  if (t == nullptr || depth > 100) return true;
  if (t == invalidType()) return true;
  if (auto* n = As<Named>(t)) return containsInvalid(n->Underlying(), depth + 1);
  if (auto* a = As<Array>(t)) return a->len < 0 || containsInvalid(a->elem, depth + 1);
  if (auto* s = As<Struct>(t)) {
    for (Var* f : s->fields) {
      if (containsInvalid(f->type, depth + 1)) return true;
    }
  }
  return false;
}

bool isBytesOrRunes(Type* t) {
  auto* s = As<Slice>(Underlying(t));
  if (s == nullptr) return false;
  auto* b = As<Basic>(Underlying(s->elem));
  return b != nullptr && (b->basicKind == BasicKind::Uint8 || b->basicKind == BasicKind::Int32);
}

// Unifies a parameter type with an argument type, binding type parameters.
void unify(Type* param, Type* arg, std::span<TypeParam* const> tps, std::vector<Type*>& targs,
           int depth = 0) {
  if (param == nullptr || arg == nullptr || depth > 50) return;
  if (auto* tp = As<TypeParam>(param)) {
    for (size_t i = 0; i < tps.size(); ++i) {
      if (tps[i] == tp && targs[i] == nullptr && !IsUntypedType(arg)) targs[i] = arg;
    }
    return;
  }
  Type* au = arg;
  if (param->kind != TypeKind::Named) au = Underlying(arg);
  if (au == nullptr) return;
  switch (param->kind) {
    case TypeKind::Pointer:
      if (auto* a = As<Pointer>(au))
        unify(Cast<Pointer>(param)->elem, a->elem, tps, targs, depth + 1);
      break;
    case TypeKind::Slice:
      if (auto* a = As<Slice>(au)) unify(Cast<Slice>(param)->elem, a->elem, tps, targs, depth + 1);
      break;
    case TypeKind::Array:
      if (auto* a = As<Array>(au)) unify(Cast<Array>(param)->elem, a->elem, tps, targs, depth + 1);
      break;
    case TypeKind::Map:
      if (auto* a = As<Map>(au)) {
        unify(Cast<Map>(param)->key, a->key, tps, targs, depth + 1);
        unify(Cast<Map>(param)->elem, a->elem, tps, targs, depth + 1);
      }
      break;
    case TypeKind::Chan:
      if (auto* a = As<Chan>(au)) unify(Cast<Chan>(param)->elem, a->elem, tps, targs, depth + 1);
      break;
    case TypeKind::Signature:
      if (auto* a = As<Signature>(au)) {
        auto* p = Cast<Signature>(param);
        for (size_t i = 0; i < Len(p->params) && i < Len(a->params); ++i) {
          unify(p->params->vars[i]->type, a->params->vars[i]->type, tps, targs, depth + 1);
        }
        for (size_t i = 0; i < Len(p->results) && i < Len(a->results); ++i) {
          unify(p->results->vars[i]->type, a->results->vars[i]->type, tps, targs, depth + 1);
        }
      }
      break;
    case TypeKind::Named: {
      auto* p = Cast<Named>(param);
      if (auto* a = As<Named>(arg);
          a != nullptr && p->IsInstance() && a->IsInstance() && a->orig == p->orig) {
        for (size_t i = 0; i < p->typeArgs.size() && i < a->typeArgs.size(); ++i) {
          unify(p->typeArgs[i], a->typeArgs[i], tps, targs, depth + 1);
        }
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

Signature* Checker::inferAndInstantiate(Signature* sig, std::span<Operand> args, ast::CallExpr* e) {
  std::vector<Type*> targs(sig->typeParams.size(), nullptr);
  size_t np = Len(sig->params);
  auto paramType = [&](size_t i) -> Type* {
    if (np == 0) return nullptr;
    if (sig->variadic && i >= np - 1) {
      Type* last = sig->params->vars[np - 1]->type;
      if (token::IsValid(e->ellipsis)) return last;
      auto* s = As<Slice>(last);
      return s != nullptr ? s->elem : last;
    }
    return i < np ? sig->params->vars[i]->type : nullptr;
  };
  for (size_t i = 0; i < args.size(); ++i)
    unify(paramType(i), args[i].type, sig->typeParams, targs);
  // Untyped constants bound to a bare type parameter take their default type.
  for (size_t i = 0; i < args.size(); ++i) {
    auto* tp = As<TypeParam>(paramType(i));
    if (tp == nullptr || !IsUntypedType(args[i].type)) continue;
    for (size_t k = 0; k < targs.size(); ++k) {
      if (sig->typeParams[k] == tp && targs[k] == nullptr) targs[k] = DefaultType(args[i].type);
    }
  }
  // Constraints with a single type (~T or T, a core type) say more: a known
  // argument is unified with that type (S ~[]E with S = []int gives E = int),
  // and an unknown one becomes that type. Repeat while something is learnt.
  for (size_t round = 0; round <= targs.size(); ++round) {
    bool learnt = false;
    for (size_t k = 0; k < targs.size(); ++k) {
      Interface* iface = ConstraintInterface(sig->typeParams[k]);
      if (iface == nullptr) continue;
      complete(iface);
      if (iface->typeSet == nullptr || iface->typeSet->allTypes ||
          iface->typeSet->terms.size() != 1)
        continue;
      const Term& core = iface->typeSet->terms[0];
      size_t unknownBefore = size_t(std::count(targs.begin(), targs.end(), nullptr));
      if (targs[k] != nullptr) {
        unify(core.type, core.tilde ? Underlying(targs[k]) : targs[k], sig->typeParams, targs);
      } else if (std::find(targs.begin(), targs.end(), nullptr) != targs.end()) {
        Type* t = subst(core.type, sig->typeParams, targs);
        bool closed = true;  // no type parameter left unbound in it
        for (size_t m = 0; m < targs.size(); ++m) {
          if (targs[m] == nullptr && t == sig->typeParams[m]) closed = false;
        }
        if (closed) targs[k] = t;
      }
      learnt = learnt || size_t(std::count(targs.begin(), targs.end(), nullptr)) < unknownBefore;
    }
    if (!learnt) break;
  }
  for (size_t k = 0; k < targs.size(); ++k) {
    if (targs[k] == nullptr) {
      errorf(ast::NodePos(e), "cannot infer " + std::string(sig->typeParams[k]->obj->name) + " (" +
                                  exprString(e->fun) + ")");
      return nullptr;
    }
  }
  if (!verifyTypeArgs(sig->typeParams, targs, ast::NodePos(e->fun))) return nullptr;
  return instantiateSignature(sig, targs);
}

void Checker::callExpr(Operand& x, ast::CallExpr* e) {
  exprOrType(x, e->fun);
  if (x.Invalid()) {
    x.expr = e;
    return;
  }
  if (x.mode == Mode::TypeExpr) {
    Type* T = x.type;
    x.expr = e;
    if (e->args.size() != 1) {
      errorf(e->args.empty() ? e->rparen : ast::NodePos(e->args[1]),
             std::string(e->args.empty() ? "missing argument" : "too many arguments") +
                 " in conversion to " + typeString(T));
      x.mode = Mode::Invalid;
      return;
    }
    Operand a;
    expr(a, e->args[0], T);
    if (a.Invalid()) {
      x.mode = Mode::Invalid;
      return;
    }
    conversion(a, T, ast::NodePos(e));
    a.expr = e;
    x = a;
    return;
  }
  if (x.mode == Mode::Builtin) {
    BuiltinId id = x.builtin;
    builtinCall(x, e, id);
    x.expr = e;
    if (x.mode != Mode::Constant) ++callsOrReceives_;
    return;
  }
  ++callsOrReceives_;
  auto* sig = As<Signature>(x.type->kind == TypeKind::TypeParam ? nullptr : Underlying(x.type));
  if (sig == nullptr) {
    errorf(ast::NodePos(e), "invalid operation: cannot call non-function " + operandString(x));
    x.mode = Mode::Invalid;
    return;
  }
  std::vector<Operand> args;
  if (e->args.size() == 1 && !token::IsValid(e->ellipsis)) {
    Operand a;
    multiExpr(a, e->args[0]);
    if (a.Invalid()) {
      x.mode = Mode::Invalid;
      return;
    }
    if (auto* tup = As<Tuple>(a.type)) {
      for (Var* v : tup->vars) {
        Operand o;
        o.mode = Mode::Value;
        o.type = v->type;
        o.expr = e->args[0];
        args.push_back(o);
      }
    } else {
      if (a.mode == Mode::CommaOk) a.mode = Mode::Value;
      args.push_back(a);
    }
  } else {
    for (size_t i = 0; i < e->args.size(); ++i) {
      Operand a;
      Type* hint = nullptr;
      if (sig->typeParams.empty() && i < Len(sig->params)) hint = sig->params->vars[i]->type;
      expr(a, e->args[i], hint);
      if (a.Invalid()) {
        x.mode = Mode::Invalid;
        return;
      }
      args.push_back(a);
    }
  }
  if (!sig->typeParams.empty()) {
    sig = inferAndInstantiate(sig, args, e);
    if (sig == nullptr) {
      x.mode = Mode::Invalid;
      return;
    }
  }
  size_t np = Len(sig->params);
  bool spread = token::IsValid(e->ellipsis);
  if (spread && !sig->variadic) {
    errorf(e->ellipsis, "have (...) but function is not variadic: " + exprString(e->fun));
    x.mode = Mode::Invalid;
    return;
  }
  size_t minArgs = sig->variadic && !spread ? np - 1 : np;
  if (args.size() < minArgs || (!(sig->variadic && !spread) && args.size() > np)) {
    errorf(args.size() < minArgs ? e->rparen : ast::NodePos(args[np].expr),
           std::string(args.size() < minArgs ? "not enough" : "too many") +
               " arguments in call to " + exprString(e->fun));
    x.mode = Mode::Invalid;
    return;
  }
  for (size_t i = 0; i < args.size(); ++i) {
    Type* pt;
    if (sig->variadic && i >= np - 1) {
      Type* last = sig->params->vars[np - 1]->type;
      pt = spread ? last : Cast<Slice>(last)->elem;
    } else {
      pt = sig->params->vars[i]->type;
    }
    assignment(args[i], pt, "argument");
    if (args[i].Invalid()) {
      x.mode = Mode::Invalid;
      return;
    }
  }
  x.expr = e;
  size_t nr = Len(sig->results);
  if (nr == 0) {
    x.mode = Mode::NoValue;
    x.type = nullptr;
  } else if (nr == 1) {
    x.mode = Mode::Value;
    x.type = sig->results->vars[0]->type;
  } else {
    x.mode = Mode::Value;
    x.type = sig->results;
  }
}

void Checker::conversion(Operand& x, Type* T, Pos pos) {
  Type* Tu = T->kind == TypeKind::TypeParam ? nullptr : Underlying(T);
  auto* tb = As<Basic>(Tu);
  if (x.mode == Mode::Constant && tb != nullptr && IsConstantType(T)) {
    // Constant conversions keep a constant.
    if ((tb->info & IsString) && IsIntegerType(x.type)) {
      auto r = constant::Int64Val(constant::ToInt(x.val));
      char32_t cp = r.exact && r.value >= 0 && r.value <= 0x10FFFF ? char32_t(r.value)
                                                                   : base::utf8::RuneError;
      if (!base::utf8::ValidRune(cp)) cp = base::utf8::RuneError;
      std::string s;
      base::utf8::AppendRune(s, cp);
      x.val = constant::MakeString(s);
      x.type = T;
      return;
    }
    bool kindOk = ((tb->info & IsNumeric) && IsNumericType(x.type)) ||
                  ((tb->info & IsString) && IsStringType(x.type)) ||
                  ((tb->info & IsBoolean) && IsBooleanType(x.type));
    if (kindOk) {
      constant::Value v;
      if (!representable(x, tb, &v)) {
        bool truncated =
            (tb->info & IsInteger) && constant::ToInt(x.val).kind() != constant::Kind::Int;
        errorf(pos, "cannot convert " + operandString(x) + " to type " + typeString(T) +
                        (truncated ? " (truncated)" : ""));
        x.mode = Mode::Invalid;
        return;
      }
      x.val = v;
      x.type = T;
      return;
    }
  }
  // Non-constant conversions.
  bool ok = false;
  Operand probe = x;
  if (IsUntypedType(x.type)) {
    if (x.type == Typ(BasicKind::UntypedNil)) {
      ok = HasNil(T);
    } else {
      probe.type = DefaultType(x.type);
      if (tb != nullptr && IsNumericType(x.type) && (tb->info & IsNumeric)) ok = true;
    }
  }
  std::string reason;
  Type* V = probe.type;
  Type* Vu = V->kind == TypeKind::TypeParam ? nullptr : Underlying(V);
  if (!ok && assignableTo(probe, T, &reason)) ok = true;
  if (!ok && V->kind == TypeKind::TypeParam) ok = true;  // checked per instance by the compiler
  if (!ok && T->kind == TypeKind::TypeParam) ok = true;
  if (!ok && Vu != nullptr && Tu != nullptr) {
    if (IdenticalIgnoreTags(Vu, Tu)) ok = true;
    auto *vp = As<Pointer>(V), *tp = As<Pointer>(T);
    if (!ok && vp != nullptr && tp != nullptr &&
        IdenticalIgnoreTags(Underlying(vp->elem), Underlying(tp->elem)))
      ok = true;
    auto* vb = As<Basic>(Vu);
    if (!ok && vb != nullptr && tb != nullptr) {
      if (((vb->info & (IsInteger | IsFloat)) && (tb->info & (IsInteger | IsFloat))) ||
          ((vb->info & IsComplex) && (tb->info & IsComplex))) {
        ok = true;
      }
      if ((vb->info & IsInteger) && (tb->info & IsString)) ok = true;
      bool vPtr = vb->basicKind == BasicKind::UnsafePointer,
           tPtr = tb->basicKind == BasicKind::UnsafePointer;
      if ((vPtr && tb->basicKind == BasicKind::Uintptr) ||
          (tPtr && vb->basicKind == BasicKind::Uintptr))
        ok = true;
    }
    if (!ok && tb != nullptr && (tb->info & IsString) && isBytesOrRunes(V)) ok = true;
    if (!ok && vb != nullptr && (vb->info & IsString) && isBytesOrRunes(T)) ok = true;
    if (!ok && ((vb != nullptr && vb->basicKind == BasicKind::UnsafePointer &&
                 Tu->kind == TypeKind::Pointer) ||
                (tb != nullptr && tb->basicKind == BasicKind::UnsafePointer &&
                 Vu->kind == TypeKind::Pointer))) {
      ok = true;
    }
    // A slice to a pointer to an array of its element type.
    if (!ok) {
      if (auto* vs = As<Slice>(Vu)) {
        if (auto* tpp = As<Pointer>(Tu)) {
          if (auto* ta = As<Array>(Underlying(tpp->elem));
              ta != nullptr && Identical(ta->elem, vs->elem))
            ok = true;
        }
      }
    }
  }
  if (!ok) {
    errorf(pos, "cannot convert " + operandString(x) + " to type " + typeString(T));
    x.mode = Mode::Invalid;
    return;
  }
  x.mode = Mode::Value;
  x.type = T;
}

void Checker::builtinCall(Operand& x, ast::CallExpr* e, BuiltinId id) {
  std::string name = exprString(e->fun);
  auto nargs = e->args.size();
  auto want = [&](size_t min, size_t max) {
    if (nargs < min || nargs > max) {
      errorf(nargs < min ? e->rparen : ast::NodePos(e->args[max]),
             std::string(nargs < min ? "not enough" : "too many") + " arguments for " +
                 exprString(e) + " (expected " + std::to_string(min) + ", found " +
                 std::to_string(nargs) + ")");
      x.mode = Mode::Invalid;
      return false;
    }
    return true;
  };
  auto arg = [&](Operand& a, size_t i) {
    expr(a, e->args[i]);
    return !a.Invalid();
  };
  auto intArg = [&](size_t i) {
    Operand a;
    if (!arg(a, i)) return false;
    convertUntyped(a, Typ(BasicKind::Int));
    if (a.Invalid()) return false;
    if (!IsIntegerType(a.type)) {
      errorf(ast::NodePos(e->args[i]), "cannot convert " + operandString(a) + " to type int");
      return false;
    }
    return true;
  };
  x.mode = Mode::Invalid;
  switch (id) {
    case BuiltinId::Len:
    case BuiltinId::Cap: {
      if (!want(1, 1)) return;
      Operand a;
      uint64_t callsBefore = callsOrReceives_;
      if (!arg(a, 0)) return;
      bool plain = callsOrReceives_ == callsBefore;
      Type* u = a.type->kind == TypeKind::TypeParam ? nullptr : Underlying(a.type);
      if (auto* p = As<Pointer>(u)) {
        if (auto* arr = As<Array>(Underlying(p->elem))) u = arr;
      }
      bool ok = false;
      bool isConst = false;
      constant::Value v;
      if (u != nullptr) {
        switch (u->kind) {
          case TypeKind::Basic:
            if (id == BuiltinId::Len && IsStringType(u)) {
              ok = true;
              if (a.mode == Mode::Constant) {
                isConst = true;
                v = constant::MakeInt64(int64_t(constant::StringVal(a.val).size()));
              }
            }
            break;
          case TypeKind::Array:
            ok = true;
            if (plain) {
              isConst = true;
              v = constant::MakeInt64(Cast<Array>(u)->len);
            }
            break;
          case TypeKind::Slice:
          case TypeKind::Chan:
            ok = true;
            break;
          case TypeKind::Map:
            ok = id == BuiltinId::Len;
            break;
          default:
            break;
        }
      } else if (a.type->kind == TypeKind::TypeParam) {
        ok = true;
      }
      if (!ok) {
        errorf(ast::NodePos(e->args[0]), "invalid argument: " + operandString(a) + " for " + name);
        return;
      }
      x.type = Typ(BasicKind::Int);
      if (isConst) {
        x.mode = Mode::Constant;
        x.val = v;
      } else {
        x.mode = Mode::Value;
      }
      return;
    }
    case BuiltinId::Append: {
      if (nargs == 0) {
        want(1, 1);
        return;
      }
      Operand s;
      if (!arg(s, 0)) return;
      if (s.type == Typ(BasicKind::UntypedNil)) {
        errorf(ast::NodePos(e->args[0]),
               "first argument to append must be a typed slice; have untyped nil");
        return;
      }
      auto* sl = As<Slice>(s.type->kind == TypeKind::TypeParam ? nullptr : Underlying(s.type));
      if (sl == nullptr && s.type->kind != TypeKind::TypeParam) {
        errorf(ast::NodePos(e->args[0]),
               "invalid argument: " + operandString(s) + " (not a slice)");
        return;
      }
      for (size_t i = 1; i < nargs; ++i) {
        Operand a;
        if (!arg(a, i)) return;
        if (sl != nullptr && !token::IsValid(e->ellipsis)) {
          assignment(a, sl->elem, "argument to append");
          if (a.Invalid()) return;
        }
      }
      x.mode = Mode::Value;
      x.type = s.type;
      return;
    }
    case BuiltinId::Close:
    case BuiltinId::Panic:
    case BuiltinId::Delete:
    case BuiltinId::Print:
    case BuiltinId::Println: {
      if (id == BuiltinId::Close || id == BuiltinId::Panic) {
        if (!want(1, 1)) return;
      }
      if (id == BuiltinId::Delete && !want(2, 2)) return;
      for (size_t i = 0; i < nargs; ++i) {
        Operand a;
        if (!arg(a, i)) return;
      }
      x.mode = Mode::NoValue;
      x.type = nullptr;
      return;
    }
    case BuiltinId::Copy: {
      if (!want(2, 2)) return;
      Operand a, b;
      if (!arg(a, 0) || !arg(b, 1)) return;
      x.mode = Mode::Value;
      x.type = Typ(BasicKind::Int);
      return;
    }
    case BuiltinId::Recover:
      if (!want(0, 0)) return;
      x.mode = Mode::Value;
      x.type = UniverseAny();
      return;
    case BuiltinId::New: {
      if (!want(1, 1)) return;
      Type* T = varType(e->args[0]);
      if (T == invalidType()) return;
      x.mode = Mode::Value;
      x.type = arena_.New<Pointer>(T);
      return;
    }
    case BuiltinId::Make: {
      if (nargs == 0) {
        want(1, 1);
        return;
      }
      Type* T = varType(e->args[0]);
      if (T == invalidType()) return;
      Type* u = T->kind == TypeKind::TypeParam ? nullptr : Underlying(T);
      size_t min = 1, max = 2;
      if (u != nullptr && u->kind == TypeKind::Slice) {
        min = 2;
        max = 3;
      } else if (u == nullptr || (u->kind != TypeKind::Map && u->kind != TypeKind::Chan)) {
        if (u != nullptr) {
          errorf(ast::NodePos(e->args[0]), "invalid argument: cannot make " +
                                               exprString(e->args[0]) +
                                               "; type must be slice, map, or channel");
          return;
        }
        max = 3;
      }
      if (!want(min, max)) return;
      for (size_t i = 1; i < nargs; ++i) {
        if (!intArg(i)) return;
      }
      x.mode = Mode::Value;
      x.type = T;
      return;
    }
    case BuiltinId::Complex: {
      if (!want(2, 2)) return;
      Operand re, im;
      if (!arg(re, 0) || !arg(im, 1)) return;
      if (IsUntypedType(re.type) && !IsUntypedType(im.type)) convertUntyped(re, im.type);
      if (IsUntypedType(im.type) && !IsUntypedType(re.type)) convertUntyped(im, re.type);
      if (re.Invalid() || im.Invalid()) return;
      Type* rt;
      if (IsUntypedType(re.type) && IsUntypedType(im.type)) {
        rt = Typ(BasicKind::UntypedComplex);
      } else {
        if (!Identical(re.type, im.type)) {
          errorf(ast::NodePos(e), "invalid operation: " + exprString(e) + " (mismatched types " +
                                      typeString(re.type) + " and " + typeString(im.type) + ")");
          return;
        }
        auto* b = As<Basic>(Underlying(re.type));
        if (b == nullptr ||
            (b->basicKind != BasicKind::Float32 && b->basicKind != BasicKind::Float64)) {
          errorf(ast::NodePos(e), "invalid operation: complex(" + exprString(e->args[0]) + ", " +
                                      exprString(e->args[1]) +
                                      ") (float32 or float64 arguments expected)");
          return;
        }
        rt = Typ(b->basicKind == BasicKind::Float32 ? BasicKind::Complex64 : BasicKind::Complex128);
      }
      if (re.mode == Mode::Constant && im.mode == Mode::Constant) {
        x.mode = Mode::Constant;
        x.val = constant::MakeComplex(constant::ToFloat(re.val).kind() == constant::Kind::Unknown
                                          ? re.val
                                          : constant::ToFloat(re.val),
                                      constant::ToFloat(im.val));
        if (re.val.kind() == constant::Kind::Int) {
          x.val = constant::BinaryOp(re.val, constant::Op::Add, constant::MakeImag(im.val));
        } else {
          x.val = constant::BinaryOp(re.val, constant::Op::Add, constant::MakeImag(im.val));
        }
      } else {
        x.mode = Mode::Value;
      }
      x.type = rt;
      x.expr = e;
      overflow(x, ast::NodePos(e));
      return;
    }
    case BuiltinId::Real:
    case BuiltinId::Imag: {
      if (!want(1, 1)) return;
      Operand a;
      if (!arg(a, 0)) return;
      Type* rt;
      if (IsUntypedType(a.type)) {
        if (!IsNumericType(a.type)) {
          errorf(ast::NodePos(e->args[0]),
                 "invalid argument: " + operandString(a) + " not of complex type");
          return;
        }
        rt = Typ(BasicKind::UntypedFloat);
      } else {
        auto* b = As<Basic>(Underlying(a.type));
        if (b == nullptr || !(b->info & IsComplex)) {
          errorf(ast::NodePos(e->args[0]),
                 "invalid argument: " + operandString(a) + " not of complex type");
          return;
        }
        rt = Typ(b->basicKind == BasicKind::Complex64 ? BasicKind::Float32 : BasicKind::Float64);
      }
      if (a.mode == Mode::Constant) {
        x.mode = Mode::Constant;
        x.val = id == BuiltinId::Real ? constant::Real(a.val) : constant::Imag(a.val);
      } else {
        x.mode = Mode::Value;
      }
      x.type = rt;
      return;
    }
    case BuiltinId::Sizeof:
    case BuiltinId::Alignof: {
      if (!want(1, 1)) return;
      Operand a;
      if (!arg(a, 0)) return;
      convertUntyped(a, nullptr);
      if (a.Invalid()) return;
      if (a.type == Typ(BasicKind::UntypedNil)) {
        errorf(ast::NodePos(e->args[0]), "invalid argument: untyped nil for " + name);
        return;
      }
      int64_t v =
          id == BuiltinId::Sizeof ? Sizeof(config_.sizes, a.type) : Alignof(config_.sizes, a.type);
      if (v < 0 && containsInvalid(a.type)) return;  // already reported, or from cgo
      if (v < 0 && TooLarge(config_.sizes, a.type)) {
        errorf(ast::NodePos(e->args[0]),
               "invalid argument: type " + typeString(a.type) + " is too large for " + name);
        return;
      }
      if (v < 0) {
        errorf(ast::NodePos(e->args[0]), "invalid argument: " + operandString(a) + " for " + name);
        return;
      }
      x.mode = Mode::Constant;
      x.val = constant::MakeInt64(v);
      x.type = Typ(BasicKind::Uintptr);
      return;
    }
    case BuiltinId::Offsetof: {
      if (!want(1, 1)) return;
      auto* sel = ast::As<ast::SelectorExpr>(ast::Unparen(e->args[0]));
      if (sel == nullptr) {
        errorf(ast::NodePos(e->args[0]),
               "invalid argument: " + exprString(e->args[0]) + " is not a selector expression");
        return;
      }
      Operand base;
      expr(base, sel->x);
      if (base.Invalid()) return;
      Type* T = base.type;
      LookupResult r = LookupFieldOrMethod(T, false, pkg_, sel->sel->name);
      auto* field = As<Var>(r.obj);
      if (r.status != LookupStatus::Found || field == nullptr) {
        errorf(ast::NodePos(e->args[0]),
               "invalid argument: " + exprString(e->args[0]) + " is not a field selector");
        return;
      }
      if (r.indirect) {
        errorf(ast::NodePos(e->args[0]), "invalid argument: field " + std::string(sel->sel->name) +
                                             " is embedded via a pointer in " + exprString(sel->x));
        return;
      }
      if (containsInvalid(T)) return;
      int64_t off = 0;
      Type* t = T;
      for (size_t k = 0; k < r.index.size(); ++k) {
        auto* st = As<Struct>(Underlying(t));
        if (st == nullptr || r.index[k] < 0 || size_t(r.index[k]) >= st->fields.size()) return;
        std::vector<int64_t> offs = Offsetsof(config_.sizes, st);
        int64_t o = offs[size_t(r.index[k])];
        if (o < 0 || off > std::numeric_limits<int64_t>::max() - o) {
          errorf(ast::NodePos(e->args[0]),
                 "invalid argument: type " + typeString(T) + " is too large for " + name);
          return;
        }
        off += o;
        t = st->fields[size_t(r.index[k])]->type;
      }
      x.mode = Mode::Constant;
      x.val = constant::MakeInt64(off);
      x.type = Typ(BasicKind::Uintptr);
      return;
    }
    case BuiltinId::Add: {
      if (!want(2, 2)) return;
      Operand p;
      if (!arg(p, 0)) return;
      assignment(p, Typ(BasicKind::UnsafePointer), "argument to unsafe.Add");
      if (p.Invalid() || !intArg(1)) return;
      x.mode = Mode::Value;
      x.type = Typ(BasicKind::UnsafePointer);
      return;
    }
    case BuiltinId::Slice: {
      if (!want(2, 2)) return;
      Operand p;
      if (!arg(p, 0)) return;
      auto* pt = As<Pointer>(Underlying(p.type));
      if (pt == nullptr) {
        errorf(ast::NodePos(e->args[0]),
               "invalid argument: " + operandString(p) + " is not a pointer");
        return;
      }
      if (!intArg(1)) return;
      x.mode = Mode::Value;
      x.type = arena_.New<Slice>(pt->elem);
      return;
    }
  }
}

}  // namespace go::types::internal
