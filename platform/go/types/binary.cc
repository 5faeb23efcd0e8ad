// Binary operators: arithmetic, logic, shifts and comparisons, with Go's
// rules for untyped operands and constant folding.
#include <string>
#include <unordered_set>

#include "platform/go/types/check_internal.h"
#include "platform/go/types/predicates.h"
#include "platform/go/types/universe.h"

namespace go::types::internal {

void Checker::binary(Operand& x, ast::Expr* e, ast::Expr* lhs, ast::Expr* rhs, token::Token op,
                     Pos opPos) {
  // Long left-leaning chains (a + b + c + ... over thousands of lines) are
  // evaluated in a loop rather than by recursion.
  std::vector<ast::BinaryExpr*> chain;
  ast::Expr* first = lhs;
  while (auto* b = ast::As<ast::BinaryExpr>(first)) {
    chain.push_back(b);
    first = b->x;
  }
  expr(x, first);
  if (x.Invalid()) return;
  // Runs of constant string concatenation are joined once, not step by step.
  std::string joined;
  bool joining = false;
  auto flush = [&]() {
    if (joining) x.val = constant::MakeString(joined);
    joining = false;
    joined.clear();
  };
  // Innermost first: chain.back() holds the leftmost operator.
  for (size_t k = 0; k <= chain.size(); ++k) {
    ast::BinaryExpr* step = k < chain.size() ? chain[chain.size() - 1 - k] : nullptr;
    ast::Expr* stepExpr = step != nullptr ? step : e;
    ast::Expr* right = step != nullptr ? step->y : rhs;
    token::Token stepOp = step != nullptr ? step->op : op;
    Pos stepPos = step != nullptr ? step->opPos : opPos;
    Operand y;
    expr(y, right);
    if (y.Invalid()) {
      x.mode = Mode::Invalid;
      return;
    }
    if (stepOp == token::Token::Add && x.mode == Mode::Constant && y.mode == Mode::Constant &&
        x.val.kind() == constant::Kind::String && y.val.kind() == constant::Kind::String &&
        Identical(x.type, y.type)) {
      if (!joining) {
        joined.assign(constant::StringVal(x.val));
        joining = true;
      }
      if (joined.size() + constant::StringVal(y.val).size() > maxStringBytes_) {
        errorf(stepPos, "constant string too long");
        x.mode = Mode::Invalid;
        return;
      }
      joined.append(constant::StringVal(y.val));
      x.expr = stepExpr;
      continue;
    }
    flush();
    combine(x, y, stepExpr, stepOp, stepPos);
    if (x.Invalid()) return;
  }
  flush();
}

void Checker::combine(Operand& x, Operand& y, ast::Expr* e, token::Token op, Pos opPos) {
  using token::Token;
  if (op == Token::Shl || op == Token::Shr) {
    shift(x, y, e, op);
    return;
  }
  // Untyped operands take the type of the other side.
  if (IsUntypedType(x.type) && !IsUntypedType(y.type)) {
    convertUntyped(x, y.type);
  } else if (IsUntypedType(y.type) && !IsUntypedType(x.type)) {
    convertUntyped(y, x.type);
  } else if (IsUntypedType(x.type) && IsUntypedType(y.type)) {
    bool xNil = x.type == Typ(BasicKind::UntypedNil), yNil = y.type == Typ(BasicKind::UntypedNil);
    if (!xNil && !yNil) {
      convertUntyped(x, y.type);
      if (!x.Invalid()) convertUntyped(y, x.type);
    }
  }
  if (x.Invalid() || y.Invalid()) {
    x.mode = Mode::Invalid;
    return;
  }
  if (isComparisonOp(op)) {
    comparison(x, y, op, opPos);
    x.expr = e;
    return;
  }
  if (!Identical(x.type, y.type)) {
    errorf(opPos, "invalid operation: " + exprString(e) + " (mismatched types " +
                      typeString(x.type) + " and " + typeString(y.type) + ")");
    x.mode = Mode::Invalid;
    return;
  }
  bool ok = false;
  switch (op) {
    case Token::Add:
      ok = IsNumericType(x.type) || IsStringType(x.type);
      break;
    case Token::Sub:
    case Token::Mul:
    case Token::Quo:
      ok = IsNumericType(x.type);
      break;
    case Token::Rem:
    case Token::And:
    case Token::Or:
    case Token::Xor:
    case Token::AndNot:
      ok = IsIntegerType(x.type);
      break;
    case Token::LAnd:
    case Token::LOr:
      ok = IsBooleanType(x.type);
      break;
    default:
      break;
  }
  if (!ok) {
    errorf(opPos, "invalid operation: operator " + std::string(token::String(op)) +
                      " not defined on " + operandString(x));
    x.mode = Mode::Invalid;
    return;
  }
  if ((op == Token::Quo || op == Token::Rem) && y.mode == Mode::Constant &&
      (x.mode == Mode::Constant || IsIntegerType(x.type)) && constant::Sign(y.val) == 0 &&
      y.val.kind() != constant::Kind::Unknown) {
    errorf(ast::NodePos(y.expr), "invalid operation: division by zero");
    x.mode = Mode::Invalid;
    return;
  }
  if (x.mode == Mode::Constant && y.mode == Mode::Constant) {
    if (x.val.kind() == constant::Kind::String && y.val.kind() == constant::Kind::String &&
        constant::StringVal(x.val).size() + constant::StringVal(y.val).size() > maxStringBytes_) {
      errorf(opPos, "constant string too long");
      x.mode = Mode::Invalid;
      return;
    }
    constant::Op cop = constantOp(op);
    if (op == Token::Quo && IsIntegerType(x.type)) cop = constant::Op::IntQuo;
    x.val = constant::BinaryOp(x.val, cop, y.val);
    x.expr = e;
    overflow(x, opPos);
    return;
  }
  x.mode = Mode::Value;
  x.expr = e;
}

void Checker::shift(Operand& x, Operand& y, ast::Expr* e, token::Token op) {
  // The count: an integer, or an untyped constant that is one.
  std::optional<uint64_t> count;
  if (y.mode == Mode::Constant) {
    constant::Value yv = constant::ToInt(y.val);
    if (yv.kind() != constant::Kind::Int || (!IsUntypedType(y.type) && !IsIntegerType(y.type))) {
      errorf(ast::NodePos(y.expr), "invalid shift count " + operandString(y));
      x.mode = Mode::Invalid;
      return;
    }
    if (constant::Sign(yv) < 0) {
      errorf(ast::NodePos(y.expr), "invalid shift count " + operandString(y) + " (negative)");
      x.mode = Mode::Invalid;
      return;
    }
    auto n = constant::Uint64Val(yv);
    count = n.exact ? n.value : UINT64_MAX;
  } else if (!IsIntegerType(y.type)) {
    errorf(ast::NodePos(y.expr),
           "invalid operation: shift count " + operandString(y) + " must be integer");
    x.mode = Mode::Invalid;
    return;
  }

  if (x.mode == Mode::Constant) {
    if (IsUntypedType(x.type)) {
      constant::Value xi = constant::ToInt(x.val);
      if (xi.kind() != constant::Kind::Int) {
        errorf(ast::NodePos(x.expr),
               "invalid operation: shifted operand " + operandString(x) + " must be integer");
        x.mode = Mode::Invalid;
        return;
      }
      if (count) {
        x.val = xi;
        if (Cast<Basic>(x.type)->basicKind != BasicKind::UntypedRune)
          x.type = Typ(BasicKind::UntypedInt);
      } else {
        // A non-constant shift of an untyped constant: the constant takes
        // the type the context gives the whole expression.
        x.mode = Mode::Value;
        x.type = Typ(BasicKind::UntypedInt);
        x.expr = e;
        return;
      }
    } else if (!IsIntegerType(x.type)) {
      errorf(ast::NodePos(x.expr),
             "invalid operation: shifted operand " + operandString(x) + " must be integer");
      x.mode = Mode::Invalid;
      return;
    }
    if (count) {
      if (*count > 1023 * 8) {
        errorf(ast::NodePos(y.expr), "invalid shift count " + operandString(y));
        x.mode = Mode::Invalid;
        return;
      }
      x.val = constant::Shift(x.val, constantOp(op), *count);
      x.expr = e;
      overflow(x, ast::NodePos(e));
      return;
    }
    x.mode = Mode::Value;
    x.expr = e;
    return;
  }
  if (!IsIntegerType(x.type)) {
    errorf(ast::NodePos(x.expr),
           "invalid operation: shifted operand " + operandString(x) + " must be integer");
    x.mode = Mode::Invalid;
    return;
  }
  x.mode = Mode::Value;
  x.expr = e;
}

void Checker::comparison(Operand& x, Operand& y, token::Token op, Pos opPos) {
  using token::Token;
  std::string why;
  std::string reason;
  bool ok = assignableTo(x, y.type, &reason) || assignableTo(y, x.type, &reason);
  if (!ok) {
    why = "mismatched types " + typeString(x.type) + " and " + typeString(y.type);
  } else if (op == Token::Eql || op == Token::Neq) {
    bool xNil = x.type == Typ(BasicKind::UntypedNil), yNil = y.type == Typ(BasicKind::UntypedNil);
    if (xNil || yNil) {
      Type* other = xNil ? y.type : x.type;
      if (xNil && yNil) {
        why = "operator " + std::string(token::String(op)) + " not defined on nil";
      } else if (!HasNil(other) && other->kind != TypeKind::TypeParam) {
        why = "mismatched types " + typeString(x.type) + " and " + typeString(y.type);
      }
    } else if (!IsComparable(x.type) && x.type->kind != TypeKind::TypeParam) {
      Type* u = Underlying(x.type);
      std::string what = u != nullptr && u->kind == TypeKind::Slice       ? "slice"
                         : u != nullptr && u->kind == TypeKind::Map       ? "map"
                         : u != nullptr && u->kind == TypeKind::Signature ? "func"
                                                                          : "";
      why = what.empty() ? "operator " + std::string(token::String(op)) + " not defined on " +
                               operandString(x)
                         : what + " can only be compared to nil";
    }
  } else {
    if (!HasBasicInfo(x.type, IsOrdered)) {
      why = "operator " + std::string(token::String(op)) + " not defined on " + operandString(x);
    }
  }
  if (!why.empty()) {
    errorf(opPos, "invalid operation: " + exprString(x.expr) + " " +
                      std::string(token::String(op)) + " " + exprString(y.expr) + " (" + why + ")");
    x.mode = Mode::Invalid;
    return;
  }
  if (x.mode == Mode::Constant && y.mode == Mode::Constant) {
    x.val = constant::MakeBool(constant::Compare(x.val, constantOp(op), y.val));
  } else {
    x.mode = Mode::Value;
    // Untyped operands compared with each other take their default types.
    convertUntyped(x, nullptr);
    convertUntyped(y, nullptr);
  }
  x.type = Typ(BasicKind::UntypedBool);
}

}  // namespace go::types::internal
