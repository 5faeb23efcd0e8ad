// One-line rendering of declarations for summaries and listings: bodies and
// long lists elided with "...", recursion bounded by depth, and the source
// printer for the node kinds without a rule of their own.
#include "cmd/doc/pkg.h"
#include "platform/go/printer/printer.h"
#include "platform/go/token/token.h"

namespace doc {

namespace {

constexpr int maxDepth = 10;

// The value declaration rule: the first spec with an exported first name
// shows, with the type inherited along an iota block.
std::string oneLineValueDecl(Package& p, const ast::GenDecl* decl, int depth) {
  std::string trailer = decl->specs.size() > 1 ? " ..." : "";
  std::string typ;
  for (const ast::Spec* s : decl->specs) {
    const ast::ValueSpec* spec = ast::As<ast::ValueSpec>(s);
    if (spec == nullptr) continue;
    if (spec->type != nullptr) {
      typ = " " + p.oneLineNodeDepth(spec->type, depth);
    } else if (!spec->values.empty()) {
      typ.clear();
    }
    if (spec->names.empty() || !p.isExported(spec->names[0]->name)) continue;
    std::string val;
    if (!spec->values.empty()) val = " = " + p.oneLineNodeDepth(spec->values[0], depth);
    std::string_view keyword = decl->tok == token::Token::Const ? "const" : "var";
    return std::string(keyword) + " " + std::string(spec->names[0]->name) + typ + val + trailer;
  }
  return "";
}

std::string oneLineFuncType(Package& p, const ast::FuncType* t, int depth) {
  std::vector<std::string> params;
  if (t->params != nullptr) {
    for (const ast::Field* f : t->params->list) params.push_back(p.oneLineField(f, depth));
  }
  std::string param = joinStrings(params);
  if (t->results == nullptr || t->results->list.empty()) return "func(" + param + ")";
  std::vector<std::string> results;
  bool needParens = t->results->list.size() > 1;
  for (const ast::Field* f : t->results->list) {
    results.push_back(p.oneLineField(f, depth));
    if (!f->names.empty()) needParens = true;
  }
  std::string result = joinStrings(results);
  if (needParens) return "func(" + param + ") (" + result + ")";
  return "func(" + param + ") " + result;
}

}  // namespace

std::string joinStrings(const std::vector<std::string>& list) {
  size_t n = 0;
  std::string out;
  for (size_t i = 0; i < list.size(); i++) {
    n += list[i].size() + 2;
    if (i > 0) out += ", ";
    if (n > static_cast<size_t>(punchedCardWidth)) {
      out += "...";
      break;
    }
    out += list[i];
  }
  return out;
}

std::string Package::oneLineNode(const ast::Node* node) { return oneLineNodeDepth(node, maxDepth); }

std::string Package::oneLineField(const ast::Field* field, int depth) {
  if (field->names.empty()) return oneLineNodeDepth(field->type, depth);
  std::vector<std::string> names;
  for (const ast::Ident* id : field->names) names.emplace_back(id->name);
  return joinStrings(names) + " " + oneLineNodeDepth(field->type, depth);
}

std::string Package::oneLineNodeDepth(const ast::Node* node, int depth) {
  if (depth == 0) return "...";
  depth--;
  if (node == nullptr) return "";
  using ast::Kind;
  switch (node->kind) {
    case Kind::GenDecl: {
      auto* n = ast::Cast<ast::GenDecl>(node);
      if (n->tok == token::Token::Const || n->tok == token::Token::Var)
        return oneLineValueDecl(*this, n, depth);
      break;
    }
    case Kind::FuncDecl: {
      auto* n = ast::Cast<ast::FuncDecl>(node);
      std::string recv = oneLineNodeDepth(n->recv, depth);
      if (!recv.empty()) recv = "(" + recv + ") ";
      std::string sig = oneLineNodeDepth(n->type, depth);
      if (sig.substr(0, 4) == "func") sig.erase(0, 4);
      return "func " + recv + std::string(n->name != nullptr ? n->name->name : "") + sig;
    }
    case Kind::TypeSpec: {
      auto* n = ast::Cast<ast::TypeSpec>(node);
      std::string sep = token::IsValid(n->assign) ? " = " : " ";
      return "type " + std::string(n->name != nullptr ? n->name->name : "") + sep +
             oneLineNodeDepth(n->type, depth);
    }
    case Kind::FuncType:
      return oneLineFuncType(*this, ast::Cast<ast::FuncType>(node), depth);
    case Kind::StructType: {
      auto* n = ast::Cast<ast::StructType>(node);
      if (n->fields == nullptr || n->fields->list.empty()) return "struct{}";
      return "struct{ ... }";
    }
    case Kind::InterfaceType: {
      auto* n = ast::Cast<ast::InterfaceType>(node);
      if (n->methods == nullptr || n->methods->list.empty()) return "interface{}";
      return "interface{ ... }";
    }
    case Kind::FieldList: {
      auto* n = ast::Cast<ast::FieldList>(node);
      if (n->list.empty()) return "";
      if (n->list.size() == 1) return oneLineField(n->list[0], depth);
      return "...";
    }
    case Kind::FuncLit:
      return oneLineNodeDepth(ast::Cast<ast::FuncLit>(node)->type, depth) + " { ... }";
    case Kind::CompositeLit: {
      auto* n = ast::Cast<ast::CompositeLit>(node);
      std::string typ = oneLineNodeDepth(n->type, depth);
      return n->elts.empty() ? typ + "{}" : typ + "{ ... }";
    }
    case Kind::ArrayType: {
      auto* n = ast::Cast<ast::ArrayType>(node);
      return "[" + oneLineNodeDepth(n->len, depth) + "]" + oneLineNodeDepth(n->elt, depth);
    }
    case Kind::MapType: {
      auto* n = ast::Cast<ast::MapType>(node);
      return "map[" + oneLineNodeDepth(n->key, depth) + "]" + oneLineNodeDepth(n->value, depth);
    }
    case Kind::CallExpr: {
      auto* n = ast::Cast<ast::CallExpr>(node);
      std::vector<std::string> args;
      for (const ast::Expr* a : n->args) args.push_back(oneLineNodeDepth(a, depth));
      return oneLineNodeDepth(n->fun, depth) + "(" + joinStrings(args) + ")";
    }
    case Kind::UnaryExpr: {
      auto* n = ast::Cast<ast::UnaryExpr>(node);
      return std::string(token::String(n->op)) + oneLineNodeDepth(n->x, depth);
    }
    case Kind::Ident:
      return std::string(ast::Cast<ast::Ident>(node)->name);
    default:
      break;
  }
  // No rule of its own: what the printer makes of it, if it fits one line.
  std::string out;
  (void)go::printer::Fprint(out, *fs, node);
  if (out.find('\n') != std::string::npos) return "...";
  return out;
}

}  // namespace doc
