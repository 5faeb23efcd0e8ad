// Expressions, wherever a declaration needs their type or constant value.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "platform/base/utf8.h"
#include "platform/go/types/check_internal.h"
#include "platform/go/types/literal_cache.h"
#include "platform/go/types/lookup.h"
#include "platform/go/types/predicates.h"
#include "platform/go/types/universe.h"

namespace go::types::internal {

namespace {

bool isUniverse(const Object* obj, std::string_view name) {
  return obj->pkg == nullptr && obj->parent == UniverseScope() && obj->name == name;
}

// The byte an escape of one character (after the backslash) stands for in
// a double-quoted string; -1 for any other escape.
int simpleEscape(char c) {
  switch (c) {
    case 'a':
      return '\a';
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'v':
      return '\v';
    case '\\':
      return '\\';
    case '"':
      return '"';
    default:
      return -1;
  }
}

}  // namespace

namespace {

// Writes the UTF-8 encoding of a valid rune at p; returns the end.
char* putRune(char* p, char32_t r) {
  if (r < 0x80) {
    *p++ = static_cast<char>(r);
  } else if (r < 0x800) {
    *p++ = static_cast<char>(0xc0 | (r >> 6));
    *p++ = static_cast<char>(0x80 | (r & 0x3f));
  } else if (r < 0x10000) {
    *p++ = static_cast<char>(0xe0 | (r >> 12));
    *p++ = static_cast<char>(0x80 | ((r >> 6) & 0x3f));
    *p++ = static_cast<char>(0x80 | (r & 0x3f));
  } else {
    *p++ = static_cast<char>(0xf0 | (r >> 18));
    *p++ = static_cast<char>(0x80 | ((r >> 12) & 0x3f));
    *p++ = static_cast<char>(0x80 | ((r >> 6) & 0x3f));
    *p++ = static_cast<char>(0x80 | (r & 0x3f));
  }
  return p;
}

}  // namespace

namespace {

// Byte classes of a double-quoted string's body, and the values of hex digits.
constexpr std::array<bool, 256> kPlainByte = [] {
  std::array<bool, 256> t{};
  for (int c = 0x20; c < 0x7f; ++c) t[size_t(c)] = c != '\\' && c != '"';
  t['\t'] = true;
  return t;
}();
constexpr std::array<int8_t, 256> kHexValue = [] {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int c = 0; c < 10; ++c) t[size_t('0' + c)] = int8_t(c);
  for (int c = 0; c < 6; ++c) t[size_t('a' + c)] = t[size_t('A' + c)] = int8_t(10 + c);
  return t;
}();

// decodeQuoted, writing its value at out when kWrite.
template <bool kWrite>
ptrdiff_t decodeQuotedBody(std::string_view body, char* out) {
  char* p = out;
  const auto* s = reinterpret_cast<const unsigned char*>(body.data());
  const size_t n = body.size();
  size_t i = 0;
  while (i < n) {
    unsigned char c = s[i];
    if (kPlainByte[c]) {
      if constexpr (kWrite) *p++ = static_cast<char>(c);
      ++i;
      continue;
    }
    if (c >= 0x80) {
      // A character outside ASCII keeps its bytes; an invalid sequence is
      // left to the general reader.
      base::utf8::Decoded d = base::utf8::DecodeRune(body.substr(i));
      if (d.rune == base::utf8::RuneError && d.size == 1) return -1;
      if constexpr (kWrite) {
        std::memcpy(p, s + i, size_t(d.size));
        p += d.size;
      }
      i += size_t(d.size);
      continue;
    }
    if (c != '\\' || i + 1 >= n) return -1;
    unsigned char e = s[i + 1];
    if (e == 'x') {
      if (i + 4 > n) return -1;
      int hi = kHexValue[s[i + 2]], lo = kHexValue[s[i + 3]];
      if ((hi | lo) < 0) return -1;
      if constexpr (kWrite) *p++ = static_cast<char>(hi * 16 + lo);
      i += 4;
    } else if (e == 'u' || e == 'U') {
      size_t digits = e == 'u' ? 4 : 8;
      if (i + 2 + digits > n) return -1;
      char32_t v = 0;
      for (size_t k = i + 2; k < i + 2 + digits; ++k) {
        int d = kHexValue[s[k]];
        if (d < 0) return -1;
        v = (v << 4) | char32_t(d);
      }
      if (!base::utf8::ValidRune(v)) return -1;
      if constexpr (kWrite) p = putRune(p, v);  // at most 4 bytes, from 6 or 10
      i += 2 + digits;
    } else if (e >= '0' && e <= '7') {
      if (i + 4 > n) return -1;
      int v = 0;
      for (size_t k = i + 1; k <= i + 3; ++k) {
        if (s[k] < '0' || s[k] > '7') return -1;
        v = v * 8 + (s[k] - '0');
      }
      if (v > 255) return -1;
      if constexpr (kWrite) *p++ = static_cast<char>(v);
      i += 4;
    } else if (int b = simpleEscape(static_cast<char>(e)); b >= 0) {
      if constexpr (kWrite) *p++ = static_cast<char>(b);
      i += 2;
    } else {
      return -1;
    }
  }
  if constexpr (kWrite) {
    return p - out;
  } else {
    return 0;
  }
}

}  // namespace

ptrdiff_t decodeQuoted(std::string_view body, char* out) {
  return out != nullptr ? decodeQuotedBody<true>(body, out) : decodeQuotedBody<false>(body, out);
}

namespace {

// The value of a double-quoted string literal that decodeQuoted reads: the
// commonest form, and that of std's long binary tables (time/tzdata's
// archive, for one), in one pass; false for anything else, which the general
// reader then decides.
bool quotedString(std::string_view text, constant::Value* v) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
  std::string_view body = text.substr(1, text.size() - 2);
  if (body.size() > constant::kMaxStringBytes) return false;
  std::string out(body.size(), '\0');  // the value is never longer
  ptrdiff_t len = decodeQuoted(body, out.data());
  if (len < 0) return false;
  out.resize(size_t(len));
  // Escapes make the text up to four times the value: a value kept in a
  // literal cache should not keep the rest.
  if (out.size() < out.capacity() / 2) out.shrink_to_fit();
  constant::Value s = constant::MakeStringFrom(std::move(out));
  if (s.kind() == constant::Kind::Unknown) return false;
  *v = std::move(s);
  return true;
}

}  // namespace

bool smallIntLiteral(std::string_view text, token::Token tok, int64_t* v) {
  if (tok == token::Token::Char) {
    if (text.size() != 3 || text[0] != '\'' || text[2] != '\'') return false;
    char c = text[1];
    if (c < 0x20 || c > 0x7e || c == '\\' || c == '\'') return false;
    *v = c;
    return true;
  }
  if (tok != token::Token::Int || text.empty()) return false;
  int64_t n = 0;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    if (text.size() > 2 + 15) return false;
    for (size_t i = 2; i < text.size(); ++i) {
      int d = kHexValue[static_cast<unsigned char>(text[i])];
      if (d < 0) return false;
      n = n * 16 + d;
    }
  } else {
    // A leading 0 makes an octal (or another base's prefix) unless alone.
    if (text.size() > 18 || (text[0] == '0' && text.size() > 1)) return false;
    for (char c : text) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + (c - '0');
    }
  }
  *v = n;
  return true;
}

void Checker::expr(Operand& x, ast::Expr* e, Type* hint) {
  rawExpr(x, e, hint);
  if (x.Invalid()) return;
  switch (x.mode) {
    case Mode::NoValue:
      errorf(ast::NodePos(e), exprString(e) + " (no value) used as value");
      x.mode = Mode::Invalid;
      return;
    case Mode::TypeExpr:
      errorf(ast::NodePos(e), exprString(e) + " (type) is not an expression");
      x.mode = Mode::Invalid;
      return;
    case Mode::Builtin:
      errorf(ast::NodePos(e), exprString(e) + " (built-in) must be called");
      x.mode = Mode::Invalid;
      return;
    default:
      break;
  }
  if (auto* tup = As<Tuple>(x.type)) {
    errorf(ast::NodePos(e), "multiple-value " + exprString(e) + " (value of type " +
                                typeString(tup) + ") in single-value context");
    x.mode = Mode::Invalid;
    return;
  }
  if (auto* sig = As<Signature>(x.type); sig != nullptr && !sig->typeParams.empty()) {
    errorf(ast::NodePos(e),
           "cannot use generic function " + exprString(e) + " without instantiation");
    x.mode = Mode::Invalid;
    return;
  }
  if (x.mode == Mode::CommaOk) x.mode = Mode::Value;
}

void Checker::exprOrType(Operand& x, ast::Expr* e) {
  rawExpr(x, e, nullptr);
  if (x.Invalid()) return;
  if (x.mode == Mode::NoValue) {
    errorf(ast::NodePos(e), exprString(e) + " (no value) used as value");
    x.mode = Mode::Invalid;
  }
}

void Checker::multiExpr(Operand& x, ast::Expr* e) {
  rawExpr(x, e, nullptr);
  if (x.Invalid()) return;
  if (x.mode == Mode::TypeExpr || x.mode == Mode::NoValue || x.mode == Mode::Builtin) {
    Operand y = x;
    expr(y, e);  // reports the misuse
    x.mode = Mode::Invalid;
  }
}

// The operand an object denotes.
static void objectOperand(Checker& c, Operand& x, Object* obj) {
  switch (obj->kind) {
    case ObjectKind::Const: {
      c.objDecl(obj);
      auto* k = Cast<Const>(obj);
      if (isUniverse(obj, "iota")) {
        if (!c.iota_) {
          c.errorf(ast::NodePos(x.expr), "cannot use iota outside constant declaration");
          x.mode = Mode::Invalid;
          return;
        }
        x.mode = Mode::Constant;
        x.type = obj->type;
        x.val = *c.iota_;
        return;
      }
      if (obj->type == nullptr || obj->type == invalidType()) {
        x.mode = Mode::Invalid;
        return;
      }
      x.mode = Mode::Constant;
      x.type = obj->type;
      if (isUniverse(obj, "true")) {
        x.val = constant::MakeBool(true);
      } else if (isUniverse(obj, "false")) {
        x.val = constant::MakeBool(false);
      } else {
        x.val = k->val;
      }
      return;
    }
    case ObjectKind::TypeName:
      c.objDecl(obj);
      if (obj->type == nullptr || obj->type == invalidType()) {
        x.mode = Mode::Invalid;
        return;
      }
      x.mode = Mode::TypeExpr;
      x.type = obj->type;
      return;
    case ObjectKind::Var:
      c.objDecl(obj);
      // Imported packages are read-only here: they may be shared by checks
      // running on other threads.
      if (obj->pkg == c.pkg_) Cast<Var>(obj)->used = true;
      if (obj->type == nullptr || obj->type == invalidType()) {
        x.mode = Mode::Invalid;
        return;
      }
      x.mode = Mode::Variable;
      x.type = obj->type;
      return;
    case ObjectKind::Func:
      c.objDecl(obj);
      if (obj->type == nullptr || obj->type == invalidType()) {
        x.mode = Mode::Invalid;
        return;
      }
      x.mode = Mode::Value;
      x.type = obj->type;
      return;
    case ObjectKind::Builtin:
      x.mode = Mode::Builtin;
      x.builtin = Cast<Builtin>(obj)->id;
      x.type = invalidType();
      return;
    case ObjectKind::Nil:
      x.mode = Mode::Value;
      x.type = Typ(BasicKind::UntypedNil);
      return;
    case ObjectKind::PkgName:
      c.errorf(ast::NodePos(x.expr),
               "use of package " + std::string(obj->name) + " without selector");
      x.mode = Mode::Invalid;
      return;
  }
}

void Checker::ident(Operand& x, ast::Ident* id) {
  x.expr = id;
  if (id->name == "_") {
    errorf(id->namePos, "cannot use _ as value");
    x.mode = Mode::Invalid;
    return;
  }
  auto [scope, obj] = scope_->LookupParent(id->name);
  if (obj == nullptr) {
    errorf(id->namePos, "undefined: " + std::string(id->name));
    x.mode = Mode::Invalid;
    return;
  }
  if (auto* pn = As<PkgName>(obj)) pn->used = true;
  objectOperand(*this, x, obj);
}

void Checker::selector(Operand& x, ast::SelectorExpr* e) {
  std::string_view sel = e->sel->name;
  if (auto* id = ast::As<ast::Ident>(e->x)) {
    auto [scope, obj] = scope_->LookupParent(id->name);
    if (auto* pn = As<PkgName>(obj)) {
      pn->used = true;
      Package* imp = pn->imported;
      x.expr = e;
      if (imp->fake) {
        x.mode = Mode::Invalid;  // cgo: nothing is known, nothing is said
        return;
      }
      Object* member = imp->scope->Lookup(sel);
      if (member == nullptr) {
        errorf(e->sel->namePos, "undefined: " + std::string(id->name) + "." + std::string(sel));
        x.mode = Mode::Invalid;
        return;
      }
      if (!member->Exported()) {
        errorf(e->sel->namePos,
               "name " + std::string(sel) + " not exported by package " + std::string(imp->name));
        x.mode = Mode::Invalid;
        return;
      }
      objectOperand(*this, x, member);
      return;
    }
  }
  exprOrType(x, e->x);
  x.expr = e;
  if (x.Invalid()) return;
  if (x.mode == Mode::Builtin) {
    errorf(ast::NodePos(e->x), exprString(e->x) + " (built-in) must be called");
    x.mode = Mode::Invalid;
    return;
  }
  if (auto* tup = As<Tuple>(x.type)) {
    errorf(ast::NodePos(e->x), "multiple-value " + exprString(e->x) + " (value of type " +
                                   typeString(tup) + ") in single-value context");
    x.mode = Mode::Invalid;
    return;
  }
  Type* T = x.type;
  complete(T);
  if (auto* p = As<Pointer>(T)) complete(p->elem);
  bool isType = x.mode == Mode::TypeExpr;
  LookupResult r = LookupFieldOrMethod(T, x.mode == Mode::Variable, pkg_, sel);
  if (isType) {
    // A method expression T.m: a function whose first parameter is the receiver.
    auto* f = As<Func>(r.obj);
    if (r.status == LookupStatus::PointerReceiver) {
      errorf(e->sel->namePos, "invalid method expression " + exprString(e) +
                                  " (needs pointer receiver (*" + typeString(T) + ")." +
                                  std::string(sel) + ")");
      x.mode = Mode::Invalid;
      return;
    }
    if (r.status != LookupStatus::Found || f == nullptr) {
      errorf(e->sel->namePos, exprString(e) + " undefined (type " + typeString(T) +
                                  " has no method " + std::string(sel) + ")");
      x.mode = Mode::Invalid;
      return;
    }
    objDecl(f);
    auto* sig = f->Sig();
    if (sig == nullptr) {
      x.mode = Mode::Invalid;
      return;
    }
    std::vector<Var*> params;
    params.push_back(arena_.New<Var>(pkg_, token::NoPos, "", T));
    for (size_t i = 0; i < Len(sig->params); ++i) params.push_back(sig->params->vars[i]);
    auto* ms = arena_.New<Signature>(nullptr, arena_.New<Tuple>(arena_.Copy(params)), sig->results,
                                     sig->variadic);
    x.mode = Mode::Value;
    x.type = ms;
    return;
  }
  switch (r.status) {
    case LookupStatus::Found:
      break;
    case LookupStatus::PointerReceiver:
      errorf(e->sel->namePos,
             "cannot call pointer method " + std::string(sel) + " on " + typeString(T));
      x.mode = Mode::Invalid;
      return;
    case LookupStatus::Ambiguous:
      errorf(e->sel->namePos, "ambiguous selector " + exprString(e));
      x.mode = Mode::Invalid;
      return;
    case LookupStatus::NotFound:
      if (T != nullptr && As<Pointer>(T) != nullptr && IsInterfaceType(Cast<Pointer>(T)->elem)) {
        errorf(e->sel->namePos, exprString(e) + " undefined (type " + typeString(T) +
                                    " is pointer to interface, not interface)");
      } else {
        errorf(e->sel->namePos, exprString(e) + " undefined (type " + typeString(T) +
                                    " has no field or method " + std::string(sel) + ")");
      }
      x.mode = Mode::Invalid;
      return;
  }
  if (auto* f = As<Var>(r.obj)) {
    x.mode = (x.mode == Mode::Variable || r.indirect) ? Mode::Variable : Mode::Value;
    x.type = f->type;
    return;
  }
  auto* m = Cast<Func>(r.obj);
  objDecl(m);
  auto* sig = m->Sig();
  if (sig == nullptr) {
    x.mode = Mode::Invalid;
    return;
  }
  Type* st = sig;
  if (!sig->recvTypeParams.empty()) {
    // The instance that declares the method, perhaps reached by embedding.
    if (auto* n = As<Named>(MemberHolder(T, r.index)); n != nullptr && n->IsInstance()) {
      st = subst(sig, sig->recvTypeParams, n->typeArgs);
    }
  }
  auto* s = Cast<Signature>(st);
  x.mode = Mode::Value;
  x.type = arena_.New<Signature>(nullptr, s->params, s->results, s->variadic);
}

void Checker::rawExpr(Operand& x, ast::Expr* e, Type* hint) {
  x = Operand();
  x.expr = e;
  if (failed_ || e == nullptr) return;
  if (tooDeep()) {
    errorf(ast::NodePos(e), "expression nested too deeply");
    return;
  }
  switch (e->kind) {
    case ast::Kind::BadExpr:
      errorf(ast::NodePos(e), "invalid expression");
      return;
    case ast::Kind::Ident:
      ident(x, ast::Cast<ast::Ident>(e));
      return;
    case ast::Kind::BasicLit: {
      auto* lit = ast::Cast<ast::BasicLit>(e);
      constant::LiteralKind kind;
      BasicKind bk;
      switch (lit->tok) {
        case token::Token::Int:
          kind = constant::LiteralKind::Int;
          bk = BasicKind::UntypedInt;
          break;
        case token::Token::Float:
          kind = constant::LiteralKind::Float;
          bk = BasicKind::UntypedFloat;
          break;
        case token::Token::Imag:
          kind = constant::LiteralKind::Imag;
          bk = BasicKind::UntypedComplex;
          break;
        case token::Token::Char:
          kind = constant::LiteralKind::Char;
          bk = BasicKind::UntypedRune;
          break;
        default:
          kind = constant::LiteralKind::String;
          bk = BasicKind::UntypedString;
          break;
      }
      constant::Value quick;
      const bool isString = lit->tok == token::Token::String;
      if (int64_t n; !isString && smallIntLiteral(lit->value, lit->tok, &n)) {
        x.mode = Mode::Constant;
        x.type = Typ(bk);
        x.val = constant::MakeInt64(n);
        return;
      }
      if (config_.literals != nullptr) {
        if (std::optional<constant::Value> known = config_.literals->Find(lit)) {
          x.mode = Mode::Constant;
          x.type = Typ(bk);
          x.val = std::move(*known);
          return;
        }
      }
      base::Result<constant::Value> v = isString && quotedString(lit->value, &quick)
                                            ? base::Result<constant::Value>(std::move(quick))
                                            : constant::MakeFromLiteral(lit->value, kind);
      if (!v.ok()) {
        errorf(lit->valuePos, v.status().message());
        return;
      }
      if (v->kind() == constant::Kind::Unknown) {
        errorf(lit->valuePos,
               "excessively large constant " + std::string(lit->value.substr(0, 20)));
        return;
      }
      if (config_.literals != nullptr) config_.literals->Store(lit, *v);
      x.mode = Mode::Constant;
      x.type = Typ(bk);
      x.val = std::move(*v);
      return;
    }
    case ast::Kind::FuncLit: {
      auto* fl = ast::Cast<ast::FuncLit>(e);
      Scope* scope = arena_.New<Scope>(scope_, ScopeKind::Local);
      Scope* saved = scope_;
      scope_ = scope;
      Signature* sig = funcType(fl->type, nullptr, scope, nullptr);
      scope_ = saved;
      x.mode = Mode::Value;
      x.type = sig;
      return;
    }
    case ast::Kind::CompositeLit:
      compositeLit(x, ast::Cast<ast::CompositeLit>(e), hint);
      return;
    case ast::Kind::ParenExpr:
      rawExpr(x, ast::Cast<ast::ParenExpr>(e)->x, hint);
      x.expr = e;
      return;
    case ast::Kind::SelectorExpr:
      selector(x, ast::Cast<ast::SelectorExpr>(e));
      return;
    case ast::Kind::IndexExpr:
      indexExpr(x, ast::Cast<ast::IndexExpr>(e));
      return;
    case ast::Kind::IndexListExpr: {
      auto* ix = ast::Cast<ast::IndexListExpr>(e);
      exprOrType(x, ix->x);
      x.expr = e;
      if (x.Invalid()) return;
      if (x.mode == Mode::TypeExpr) {
        x.type = instantiatedType(ix->x, ix->indices, ix->lbrack);
        if (x.type == invalidType()) x.mode = Mode::Invalid;
        return;
      }
      auto* sig = As<Signature>(x.type);
      if (sig == nullptr || sig->typeParams.empty()) {
        errorf(ast::NodePos(ix->x), "invalid operation: cannot index " + operandString(x));
        x.mode = Mode::Invalid;
        return;
      }
      std::vector<Type*> targs;
      for (ast::Expr* a : ix->indices) targs.push_back(varType(a));
      if (targs.size() != sig->typeParams.size()) {
        errorf(ix->lbrack, "got " + std::to_string(targs.size()) + " type arguments but " +
                               exprString(ix->x) + " has " +
                               std::to_string(sig->typeParams.size()) + " type parameters");
        x.mode = Mode::Invalid;
        return;
      }
      x.mode = Mode::Value;
      x.type = instantiateSignature(sig, targs);
      return;
    }
    case ast::Kind::SliceExpr:
      sliceExpr(x, ast::Cast<ast::SliceExpr>(e));
      return;
    case ast::Kind::TypeAssertExpr: {
      auto* ta = ast::Cast<ast::TypeAssertExpr>(e);
      expr(x, ta->x);
      x.expr = e;
      if (x.Invalid()) return;
      if (ta->type == nullptr) {
        errorf(ast::NodePos(e), "use of .(type) outside type switch");
        x.mode = Mode::Invalid;
        return;
      }
      if (!IsInterfaceType(x.type)) {
        errorf(ast::NodePos(ta->x), "invalid operation: " + exprString(ta->x) + " (" +
                                        (x.mode == Mode::Variable ? "variable" : "value") +
                                        " of type " + typeString(x.type) + ") is not an interface");
        x.mode = Mode::Invalid;
        return;
      }
      Type* T = varType(ta->type);
      if (T == invalidType()) {
        x.mode = Mode::Invalid;
        return;
      }
      x.mode = Mode::CommaOk;
      x.type = T;
      return;
    }
    case ast::Kind::CallExpr:
      callExpr(x, ast::Cast<ast::CallExpr>(e));
      return;
    case ast::Kind::StarExpr: {
      auto* se = ast::Cast<ast::StarExpr>(e);
      exprOrType(x, se->x);
      x.expr = e;
      if (x.Invalid()) return;
      if (x.mode == Mode::TypeExpr) {
        x.type = arena_.New<Pointer>(x.type);
        return;
      }
      if (x.type == Typ(BasicKind::UntypedNil)) {
        errorf(ast::NodePos(e), "invalid operation: cannot indirect nil");
        x.mode = Mode::Invalid;
        return;
      }
      auto* p = As<Pointer>(Underlying(x.type));
      if (p == nullptr || x.type->kind == TypeKind::TypeParam) {
        errorf(ast::NodePos(e), "invalid operation: cannot indirect " + operandString(x));
        x.mode = Mode::Invalid;
        return;
      }
      x.mode = Mode::Variable;
      x.type = p->elem;
      return;
    }
    case ast::Kind::UnaryExpr:
      unary(x, ast::Cast<ast::UnaryExpr>(e), hint);
      return;
    case ast::Kind::BinaryExpr: {
      auto* b = ast::Cast<ast::BinaryExpr>(e);
      binary(x, e, b->x, b->y, b->op, b->opPos);
      return;
    }
    case ast::Kind::KeyValueExpr:
      errorf(ast::NodePos(e), "unexpected key:value expression");
      return;
    case ast::Kind::Ellipsis:
      errorf(ast::NodePos(e), "invalid use of ...");
      return;
    case ast::Kind::ArrayType:
    case ast::Kind::StructType:
    case ast::Kind::FuncType:
    case ast::Kind::InterfaceType:
    case ast::Kind::MapType:
    case ast::Kind::ChanType: {
      Type* t = typExpr(e);
      if (t == invalidType()) return;
      x.mode = Mode::TypeExpr;
      x.type = t;
      return;
    }
    default:
      errorf(ast::NodePos(e), "invalid expression");
      return;
  }
}

void Checker::unary(Operand& x, ast::UnaryExpr* e, Type* hint) {
  using token::Token;
  if (e->op == Token::And) {
    ast::Expr* inner = ast::Unparen(e->x);
    if (auto* cl = ast::As<ast::CompositeLit>(inner)) {
      Type* elemHint = nullptr;
      if (hint != nullptr) {
        if (auto* p = As<Pointer>(Underlying(hint))) elemHint = p->elem;
      }
      compositeLit(x, cl, elemHint);
    } else {
      expr(x, e->x);
      if (!x.Invalid() && x.mode != Mode::Variable) {
        errorf(ast::NodePos(e), "invalid operation: cannot take address of " + operandString(x));
        x.mode = Mode::Invalid;
      }
    }
    x.expr = e;
    if (x.Invalid()) return;
    x.mode = Mode::Value;
    x.type = arena_.New<Pointer>(x.type);
    return;
  }
  if (e->op == Token::Arrow) {
    ++callsOrReceives_;
    expr(x, e->x);
    x.expr = e;
    if (x.Invalid()) return;
    auto* ch = As<Chan>(Underlying(x.type));
    if (ch == nullptr) {
      errorf(ast::NodePos(e),
             "invalid operation: cannot receive from non-channel " + operandString(x));
      x.mode = Mode::Invalid;
      return;
    }
    if (ch->dir == ChanDir::SendOnly) {
      errorf(ast::NodePos(e),
             "invalid operation: cannot receive from send-only channel " + operandString(x));
      x.mode = Mode::Invalid;
      return;
    }
    x.mode = Mode::CommaOk;
    x.type = ch->elem;
    return;
  }
  if (e->op == Token::Tilde) {
    errorf(e->opPos, "cannot use ~ outside of interface or type constraint");
    return;
  }
  expr(x, e->x);
  if (x.Invalid()) return;
  bool ok = false;
  switch (e->op) {
    case Token::Add:
    case Token::Sub:
      ok = IsNumericType(x.type);
      break;
    case Token::Xor:
      ok = IsIntegerType(x.type);
      break;
    case Token::Not:
      ok = IsBooleanType(x.type);
      break;
    default:
      break;
  }
  if (!ok) {
    errorf(e->opPos, "invalid operation: operator " + std::string(token::String(e->op)) +
                         " not defined on " + operandString(x));
    x.mode = Mode::Invalid;
    return;
  }
  if (x.mode == Mode::Constant) {
    unsigned prec = 0;
    if (!IsUntypedType(x.type) && IsUnsignedType(x.type)) {
      Type* u = Underlying(x.type);
      prec = unsigned(8 * Sizeof(config_.sizes, u));
    }
    x.val = constant::UnaryOp(constantOp(e->op), x.val, prec);
    x.expr = e;
    overflow(x, e->opPos);
    return;
  }
  x.mode = Mode::Value;
  x.expr = e;
}

}  // namespace go::types::internal
