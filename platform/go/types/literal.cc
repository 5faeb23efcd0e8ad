// Composite literals, and the constant indices of array and slice literals.
#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>

#include "platform/go/types/check_internal.h"
#include "platform/go/types/predicates.h"
#include "platform/go/types/universe.h"

namespace go::types::internal {

bool Checker::isConstIndex(ast::Expr* e, int64_t max, int64_t* out) {
  Operand x;
  expr(x, e);
  if (x.Invalid()) return false;
  if (x.mode != Mode::Constant || !(IsUntypedType(x.type) || IsIntegerType(x.type))) {
    errorf(ast::NodePos(e), "index " + exprString(e) + " must be integer constant");
    return false;
  }
  constant::Value v = constant::ToInt(x.val);
  if (v.kind() != constant::Kind::Int) {
    errorf(ast::NodePos(e), "index " + exprString(e) + " must be integer constant");
    return false;
  }
  auto n = constant::Int64Val(v);
  if (!n.exact || n.value < 0) {
    errorf(ast::NodePos(e), "index " + exprString(e) + " must be non-negative integer constant");
    return false;
  }
  if (max >= 0 && n.value >= max) {
    errorf(ast::NodePos(e),
           "index " + exprString(e) + " is out of bounds (>= " + std::to_string(max) + ")");
    return false;
  }
  *out = n.value;
  return true;
}

namespace {

// Whether n is a value of the basic integer or float type k, for a target
// with words of wordBits.
bool int64Fits(int64_t n, BasicKind k, int wordBits) {
  auto signedFits = [n](int bits) {
    return bits >= 64 || (n >= -(int64_t(1) << (bits - 1)) && n < (int64_t(1) << (bits - 1)));
  };
  auto unsignedFits = [n](int bits) { return n >= 0 && (bits >= 64 || n < (int64_t(1) << bits)); };
  switch (k) {
    case BasicKind::Int:
      return signedFits(wordBits);
    case BasicKind::Int8:
      return signedFits(8);
    case BasicKind::Int16:
      return signedFits(16);
    case BasicKind::Int32:
      return signedFits(32);
    case BasicKind::Int64:
      return true;
    case BasicKind::Uint:
    case BasicKind::Uintptr:
      return unsignedFits(wordBits);
    case BasicKind::Uint8:
      return unsignedFits(8);
    case BasicKind::Uint16:
      return unsignedFits(16);
    case BasicKind::Uint32:
      return unsignedFits(32);
    case BasicKind::Uint64:
      return n >= 0;
    case BasicKind::Float32:
    case BasicKind::Float64:
      return true;  // the literals read here are below 2^63: rounded, never out of range
    default:
      return false;
  }
}

}  // namespace

bool Checker::literalFits(ast::Expr* e, Type* T) {
  auto* lit = ast::As<ast::BasicLit>(e);
  if (lit == nullptr || T == nullptr) return false;
  if (T->kind != TypeKind::Basic && T->kind != TypeKind::Named) return false;
  auto* b = As<Basic>(Underlying(T));
  if (b == nullptr || (b->info & IsUntyped) != 0) return false;
  if (lit->tok == token::Token::String) {
    if (b->basicKind != BasicKind::String) return false;
    std::string_view text = lit->value;
    if (text.size() < 2 || text.size() - 2 > constant::kMaxStringBytes) return false;
    std::string_view body = text.substr(1, text.size() - 2);
    if (text.front() == '`') return text.back() == '`' && body.find('`') == std::string_view::npos;
    return text.front() == '"' && text.back() == '"' && decodeQuoted(body, nullptr) >= 0;
  }
  int64_t n;
  if (!smallIntLiteral(lit->value, lit->tok, &n)) return false;
  return int64Fits(n, b->basicKind, 8 * int(config_.sizes.wordSize));
}

void Checker::element(ast::Expr* value, Type* T, const char* context) {
  // Most elements of std's long tables are such literals: the general path
  // would make an operand, convert it and find it assignable, and then
  // drop it.
  if (literalFits(value, T)) return;
  Operand v;
  if (auto* cl = ast::As<ast::CompositeLit>(value); cl != nullptr && cl->type == nullptr) {
    compositeLit(v, cl, T);
  } else {
    expr(v, value, T);
  }
  assignment(v, T, context);
}

int64_t Checker::indexedElts(std::span<ast::Expr* const> elts, Type* elem, int64_t length) {
  int64_t index = 0, max = 0;
  // Without keys the indices only grow, so only keyed literals can repeat
  // one: the long tables of std have none, and need no set.
  bool keyed = std::any_of(elts.begin(), elts.end(), [](ast::Expr* e) {
    return e != nullptr && e->kind == ast::Kind::KeyValueExpr;
  });
  std::optional<IndexSet> seen;
  if (keyed) seen.emplace(elts.size());
  for (ast::Expr* e : elts) {
    if (failed_) return max;
    ast::Expr* value = e;
    if (auto* kv = ast::As<ast::KeyValueExpr>(e)) {
      int64_t i;
      if (!isConstIndex(kv->key, length, &i)) return max;
      index = i;
      value = kv->value;
    } else if (length >= 0 && index >= length) {
      errorf(ast::NodePos(e), "index " + std::to_string(index) +
                                  " is out of bounds (>= " + std::to_string(length) + ")");
      return max;
    }
    if (keyed && !seen->Insert(index)) {
      errorf(ast::NodePos(e),
             "duplicate index " + std::to_string(index) + " in array or slice literal");
      return max;
    }
    element(value, elem, "array or slice literal");
    if (index == INT64_MAX) return max;
    ++index;
    if (index > max) max = index;
  }
  return max;
}

void Checker::compositeLit(Operand& x, ast::CompositeLit* e, Type* hint) {
  x = Operand();
  x.expr = e;
  Type* typ = nullptr;
  Type* base = nullptr;
  if (e->type != nullptr) {
    auto* at = ast::As<ast::ArrayType>(e->type);
    if (at != nullptr && at->len != nullptr && at->len->kind == ast::Kind::Ellipsis) {
      // [...]T: the length comes from the elements and their keys.
      Type* elem = varType(at->elt);
      if (elem == invalidType()) return;
      int64_t n = indexedElts(e->elts, elem, -1);
      if (failed_) return;
      x.mode = Mode::Value;
      x.type = arena_.New<Array>(elem, n);
      return;
    }
    typ = typExpr(e->type);
    base = typ;
  } else if (hint != nullptr) {
    typ = hint;
    base = hint;
    // Inside a literal, &T{...} may be written {...}.
    if (auto* p = As<Pointer>(Underlying(hint)); p != nullptr && hint->kind != TypeKind::Named)
      base = p->elem;
  } else {
    errorf(ast::NodePos(e), "invalid composite literal type: missing type");
    return;
  }
  if (typ == invalidType()) return;
  Type* u = Underlying(base);
  if (u == nullptr) {
    errorf(ast::NodePos(e), "invalid composite literal type " + typeString(base));
    return;
  }
  switch (u->kind) {
    case TypeKind::Struct: {
      auto* st = Cast<Struct>(u);
      if (e->elts.empty()) break;
      if (ast::As<ast::KeyValueExpr>(e->elts[0]) != nullptr) {
        std::vector<bool> seen(st->fields.size());  // by field index
        for (ast::Expr* el : e->elts) {
          auto* kv = ast::As<ast::KeyValueExpr>(el);
          if (kv == nullptr) {
            errorf(ast::NodePos(el), "mixture of field:value and value elements in struct literal");
            return;
          }
          auto* key = ast::As<ast::Ident>(kv->key);
          if (key == nullptr) {
            errorf(ast::NodePos(kv->key),
                   "invalid field name " + exprString(kv->key) + " in struct literal");
            return;
          }
          size_t i = 0;
          for (; i < st->fields.size(); ++i) {
            if (SameId(st->fields[i], pkg_, key->name)) break;
          }
          if (i == st->fields.size()) {
            errorf(key->namePos, "unknown field " + std::string(key->name) +
                                     " in struct literal of type " + typeString(base));
            return;
          }
          if (seen[i]) {
            errorf(key->namePos,
                   "duplicate field name " + std::string(key->name) + " in struct literal");
            return;
          }
          seen[i] = true;
          element(kv->value, st->fields[i]->type, "struct literal");
          if (failed_) return;
        }
      } else {
        for (size_t i = 0; i < e->elts.size(); ++i) {
          ast::Expr* el = e->elts[i];
          if (ast::As<ast::KeyValueExpr>(el) != nullptr) {
            errorf(ast::NodePos(el), "mixture of field:value and value elements in struct literal");
            return;
          }
          if (i >= st->fields.size()) {
            errorf(ast::NodePos(el),
                   "too many values in struct literal of type " + typeString(base));
            return;
          }
          element(el, st->fields[i]->type, "struct literal");
          if (failed_) return;
        }
        if (e->elts.size() < st->fields.size()) {
          errorf(e->rbrace, "too few values in struct literal of type " + typeString(base));
          return;
        }
      }
      break;
    }
    case TypeKind::Array: {
      auto* a = Cast<Array>(u);
      indexedElts(e->elts, a->elem, a->len);
      break;
    }
    case TypeKind::Slice:
      indexedElts(e->elts, Cast<Slice>(u)->elem, -1);
      break;
    case TypeKind::Map: {
      auto* m = Cast<Map>(u);
      std::unordered_set<std::string> keys;  // constant keys seen, by kind and exact value
      for (ast::Expr* el : e->elts) {
        auto* kv = ast::As<ast::KeyValueExpr>(el);
        if (kv == nullptr) {
          errorf(ast::NodePos(el), "missing key in map literal");
          return;
        }
        Operand k;
        if (auto* cl = ast::As<ast::CompositeLit>(kv->key); cl != nullptr && cl->type == nullptr) {
          compositeLit(k, cl, m->key);
        } else {
          expr(k, kv->key, m->key);
        }
        assignment(k, m->key, "map literal");
        if (k.mode == Mode::Constant && !IsInterfaceType(m->key)) {
          std::string id =
              std::string(constant::KindName(k.val.kind())) + ":" + k.val.ExactString();
          if (!keys.insert(id).second) {
            errorf(ast::NodePos(kv->key),
                   "duplicate key " + exprString(kv->key) + " in map literal");
            return;
          }
        }
        element(kv->value, m->elem, "map literal");
        if (failed_) return;
      }
      break;
    }
    default:
      errorf(ast::NodePos(e), "invalid composite literal type " + typeString(typ));
      return;
  }
  if (failed_) return;
  x.mode = Mode::Value;
  x.type = typ;
}

}  // namespace go::types::internal
