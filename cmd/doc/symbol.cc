// Documentation of symbols, methods and fields: the lookups, the loose name
// matching, and the value and type printers (which trim unexported specs,
// struct fields and interface methods through go::doc). The printers edit the
// syntax trees in place; the edits last for the rest of the run.
#include <unordered_set>

#include "cmd/doc/pkg.h"
#include "platform/base/log.h"
#include "platform/base/quote.h"
#include "platform/base/unicode.h"
#include "platform/base/utf8.h"
#include "platform/go/doc/present.h"

namespace doc {

char32_t simpleFold(char32_t r) {
  // Orbits have at most four members; the bound only guards against a table
  // that never wraps.
  char32_t cur = r;
  for (int i = 0; i < 8; i++) {
    char32_t next = base::unicode::SimpleFold(cur);
    if (next <= cur) return next;
    cur = next;
  }
  return cur;
}

bool match(const Options& opts, std::string_view user, std::string_view program) {
  if (!isExported(opts, program)) return false;
  if (opts.matchCase) return user == program;
  while (!user.empty()) {
    base::utf8::Decoded u = base::utf8::DecodeRune(user);
    user.remove_prefix(u.size);
    char32_t p = base::utf8::RuneError;
    if (!program.empty()) {
      base::utf8::Decoded d = base::utf8::DecodeRune(program);
      program.remove_prefix(d.size);
      p = d.rune;
    }
    if (u.rune == p) continue;
    if (base::unicode::IsLower(u.rune) && simpleFold(u.rune) == simpleFold(p)) continue;
    return false;
  }
  return program.empty();
}

std::vector<go::doc::Func*> Package::findFuncs(std::string_view symbol) {
  std::vector<go::doc::Func*> out;
  for (go::doc::Func* f : doc->funcs) {
    if (match(symbol, f->name)) out.push_back(f);
  }
  return out;
}

std::vector<go::doc::Value*> Package::findValues(std::string_view symbol,
                                                 const std::vector<go::doc::Value*>& groups) {
  std::vector<go::doc::Value*> out;
  for (go::doc::Value* v : groups) {
    for (const auto& name : v->names) {
      if (match(symbol, name)) out.push_back(v);
    }
  }
  return out;
}

std::vector<go::doc::Type*> Package::findTypes(std::string_view symbol) {
  std::vector<go::doc::Type*> out;
  for (go::doc::Type* t : doc->types) {
    if ((symbol.empty() && isExported(t->name)) || match(symbol, t->name)) out.push_back(t);
  }
  return out;
}

ast::TypeSpec* Package::findTypeSpec(ast::GenDecl* decl, std::string_view name) {
  if (decl == nullptr) return nullptr;
  for (ast::Spec* s : decl->specs) {
    ast::TypeSpec* spec = ast::As<ast::TypeSpec>(s);
    if (spec != nullptr && spec->name != nullptr && spec->name->name == name) return spec;
  }
  return nullptr;
}

base::Result<bool> Package::symbolDoc(std::string_view symbol) {
  bool found = false;
  for (go::doc::Func* f : findFuncs(symbol)) {
    BASE_RETURN_IF_ERROR(emit(f->doc, f->decl));
    found = true;
  }
  std::vector<go::doc::Value*> values = findValues(symbol, doc->consts);
  std::vector<go::doc::Value*> vars = findValues(symbol, doc->vars);
  values.insert(values.end(), vars.begin(), vars.end());
  std::unordered_set<const ast::GenDecl*> printed;
  for (go::doc::Value* v : values) {
    BASE_RETURN_IF_ERROR(valueDoc(v, printed));
    found = true;
  }
  for (go::doc::Type* t : findTypes(symbol)) {
    BASE_RETURN_IF_ERROR(typeDoc(t));
    found = true;
  }
  if (found) return true;
  return printMethodDoc("", symbol);
}

base::Status Package::valueDoc(go::doc::Value* value,
                               std::unordered_set<const ast::GenDecl*>& printed) {
  ast::GenDecl* decl = value->decl;
  if (decl == nullptr || printed.count(decl)) return {};
  auto shown = go::doc::TrimUnexportedSpecs(
      *arena, decl, opts().showSrc || opts().unexported,
      [this](const ast::Expr* typ) -> base::Result<std::string> { return oneLineNode(typ); });
  if (!shown.ok()) return shown.status();
  if (!shown.value()) return {};
  BASE_RETURN_IF_ERROR(emit(value->doc, decl));
  printed.insert(decl);
  return {};
}

base::Status Package::typeDoc(go::doc::Type* typ) {
  ast::GenDecl* decl = typ->decl;
  ast::TypeSpec* spec = findTypeSpec(decl, typ->name);
  trimUnexportedElems(spec);
  if (decl != nullptr && decl->specs.size() > 1 && spec != nullptr) {
    ast::Spec* only[] = {spec};
    decl->specs = arena->CopyArray<ast::Spec*>(only);
  }
  BASE_RETURN_IF_ERROR(emit(typ->doc, decl));
  newlines(2);
  if (opts().showAll) {
    std::unordered_set<const ast::GenDecl*> printed;
    for (const auto* list : {&typ->consts, &typ->vars}) {
      for (go::doc::Value* v : *list) {
        bool exported = false;
        for (const auto& n : v->names) exported = exported || isExported(n);
        if (exported) BASE_RETURN_IF_ERROR(valueDoc(v, printed));
      }
    }
    for (const auto* list : {&typ->funcs, &typ->methods}) {
      for (go::doc::Func* f : *list) {
        if (!isExported(f->name)) continue;
        BASE_RETURN_IF_ERROR(emit(f->doc, f->decl));
        if (f->doc.empty()) newlines(2);
      }
    }
    return {};
  }
  valueSummary(typ->consts, true);
  valueSummary(typ->vars, true);
  funcSummary(typ->funcs, true);
  funcSummary(typ->methods, true);
  return {};
}

void Package::trimUnexportedElems(ast::TypeSpec* spec) {
  if (opts().unexported || opts().showSrc) return;
  int unrecognised = go::doc::TrimUnexportedElems(*arena, *doc, spec);
  for (int i = 0; i < unrecognised; i++) {
    base::StdLog().Print("invalid program: unexpected type for embedded field");
  }
}

base::Result<bool> Package::printMethodDoc(std::string_view symbol, std::string_view method) {
  std::vector<go::doc::Type*> types = findTypes(symbol);
  if (types.empty()) {
    if (symbol.empty()) return false;
    return packageError("symbol {} is not a type in package {} installed in {}", symbol, name,
                        base::Quote(build.importPath));
  }
  bool found = false;
  for (go::doc::Type* t : types) {
    if (!t->methods.empty()) {
      for (go::doc::Func* m : t->methods) {
        if (match(method, m->name)) {
          BASE_RETURN_IF_ERROR(emit(m->doc, m->decl));
          found = true;
        }
      }
      continue;
    }
    if (symbol.empty()) continue;
    ast::TypeSpec* spec = findTypeSpec(t->decl, t->name);
    auto* inter = spec != nullptr ? ast::As<ast::InterfaceType>(spec->type) : nullptr;
    if (inter == nullptr || inter->methods == nullptr) continue;
    for (const ast::Field* iMethod : inter->methods->list) {
      if (iMethod->names.empty()) continue;  // an embedded interface
      std::string_view mname = iMethod->names[0]->name;
      if (!match(method, mname)) continue;
      if (iMethod->doc != nullptr) {
        for (const ast::Comment* c : iMethod->doc->list) toText(c->text, "", indent, indentedWidth);
      }
      std::string s = oneLineNode(iMethod->type);
      std::string lineComment;
      if (iMethod->comment != nullptr && !iMethod->comment->list.empty()) {
        lineComment = "  " + std::string(iMethod->comment->list[0]->text);
      }
      Printf("func {}{}{}\n", mname, s.size() >= 4 ? s.substr(4) : std::string(), lineComment);
      found = true;
    }
  }
  return found;
}

base::Result<bool> Package::printFieldDoc(std::string_view symbol, std::string_view fieldName) {
  if (symbol.empty() || fieldName.empty()) return false;
  std::vector<go::doc::Type*> types = findTypes(symbol);
  if (types.empty()) {
    return packageError("symbol {} is not a type in package {} installed in {}", symbol, name,
                        base::Quote(build.importPath));
  }
  bool found = false;
  int numUnmatched = 0;
  for (go::doc::Type* t : types) {
    ast::TypeSpec* spec = findTypeSpec(t->decl, t->name);
    auto* st = spec != nullptr ? ast::As<ast::StructType>(spec->type) : nullptr;
    if (st == nullptr || st->fields == nullptr) continue;
    for (const ast::Field* field : st->fields->list) {
      for (const ast::Ident* id : field->names) {
        if (!match(fieldName, id->name)) {
          numUnmatched++;
          continue;
        }
        if (!found) Printf("type {} struct {{\n", t->name);
        if (field->doc != nullptr) {
          std::string text;
          toTextInto(text, ast::CommentText(field->doc), "", indent, indentedWidth);
          std::string_view rest = text;
          while (!rest.empty()) {
            size_t nl = rest.find('\n');
            std::string_view line = rest.substr(0, nl);
            Printf("{}// {}\n", indent, line);
            rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
          }
        }
        std::string s = oneLineNode(field->type);
        std::string lineComment;
        if (field->comment != nullptr && !field->comment->list.empty()) {
          lineComment = "  " + std::string(field->comment->list[0]->text);
        }
        Printf("{}{} {}{}\n", indent, id->name, s, lineComment);
        found = true;
      }
    }
  }
  if (found) {
    if (numUnmatched > 0) Printf("\n    // ... other fields elided ...\n");
    Printf("}}\n");
  }
  return found;
}

base::Result<bool> Package::methodDoc(std::string_view symbol, std::string_view method) {
  return printMethodDoc(symbol, method);
}

base::Result<bool> Package::fieldDoc(std::string_view symbol, std::string_view field) {
  return printFieldDoc(symbol, field);
}

}  // namespace doc
