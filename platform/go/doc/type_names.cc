// Names of type expressions: base type names, receiver texts, predeclared types.
#include <array>
#include <string>

#include "platform/go/doc/doc_internal.h"

namespace go::doc::internal {

BaseName BaseTypeName(const ast::Expr* x) {
  // Iterative: the parser bounds nesting, but this need not rely on it.
  while (x != nullptr) {
    switch (x->kind) {
      case ast::Kind::Ident:
        return {ast::Cast<ast::Ident>(x)->name, false};
      case ast::Kind::IndexExpr:
        x = ast::Cast<ast::IndexExpr>(x)->x;
        break;
      case ast::Kind::IndexListExpr:
        x = ast::Cast<ast::IndexListExpr>(x)->x;
        break;
      case ast::Kind::ParenExpr:
        x = ast::Cast<ast::ParenExpr>(x)->x;
        break;
      case ast::Kind::StarExpr:
        x = ast::Cast<ast::StarExpr>(x)->x;
        break;
      case ast::Kind::SelectorExpr: {
        // Only a qualified identifier can name a type: pkg.T.
        auto* sel = ast::Cast<ast::SelectorExpr>(x);
        if (ast::Is<ast::Ident>(sel->x) && sel->sel != nullptr) return {sel->sel->name, true};
        return {};
      }
      default:
        return {};
    }
  }
  return {};
}

namespace {

std::string recvParam(const ast::Expr* p) {
  if (auto* id = ast::As<ast::Ident>(p)) return std::string(id->name);
  return "BADPARAM";
}

}  // namespace

std::string RecvString(const ast::Expr* x) {
  std::string stars;
  while (auto* s = ast::As<ast::StarExpr>(x)) {
    stars += '*';
    x = s->x;
  }
  if (auto* id = ast::As<ast::Ident>(x)) return stars + std::string(id->name);
  if (auto* ix = ast::As<ast::IndexExpr>(x)) {
    if (auto* id = ast::As<ast::Ident>(ix->x))
      return stars + std::string(id->name) + "[" + recvParam(ix->index) + "]";
  }
  if (auto* il = ast::As<ast::IndexListExpr>(x)) {
    if (auto* id = ast::As<ast::Ident>(il->x)) {
      std::string s = stars + std::string(id->name) + "[";
      for (size_t i = 0; i < il->indices.size(); ++i) {
        if (i > 0) s += ", ";
        s += recvParam(il->indices[i]);
      }
      return s + "]";
    }
  }
  return stars + "BADRECV";
}

bool IsPredeclaredType(std::string_view name) {
  static constexpr std::array<std::string_view, 22> kNames = {
      "any",     "bool",  "byte",   "comparable", "complex64", "complex128", "error", "float32",
      "float64", "int",   "int8",   "int16",      "int32",     "int64",      "rune",  "string",
      "uint",    "uint8", "uint16", "uint32",     "uint64",    "uintptr"};
  for (std::string_view n : kNames)
    if (n == name) return true;
  return false;
}

}  // namespace go::doc::internal
