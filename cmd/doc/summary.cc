// Package views: the default summary (package comment and one line per
// exported item) and the -all view (everything in full under headings).
#include <unordered_set>

#include "cmd/doc/pkg.h"

namespace doc {

namespace {

bool hasExportedName(const Options& opts, const go::doc::Value* v) {
  for (const auto& name : v->names) {
    if (isExported(opts, name)) return true;
  }
  return false;
}

}  // namespace

void Package::packageDoc() {
  const Options& o = opts();
  Printf("");
  if (!o.short_) {
    toText(doc->doc, "", indent, indentedWidth);
    newlines(1);
  }
  if (name == "main" && !o.showCmd) return;
  if (!o.short_) newlines(2);
  valueSummary(doc->consts, false);
  valueSummary(doc->vars, false);
  funcSummary(doc->funcs, false);
  typeSummary();
  if (!o.short_) bugs();
}

void Package::valueSummary(const std::vector<go::doc::Value*>& groups, bool showGrouped) {
  std::unordered_set<const go::doc::Value*> isGrouped;
  if (!showGrouped) {
    for (const go::doc::Type* t : doc->types) {
      if (!isExported(t->name)) continue;
      for (const go::doc::Value* v : t->consts) isGrouped.insert(v);
      for (const go::doc::Value* v : t->vars) isGrouped.insert(v);
    }
  }
  for (const go::doc::Value* v : groups) {
    if (isGrouped.count(v)) continue;
    std::string line = oneLineNode(v->decl);
    if (!line.empty()) Printf("{}\n", line);
  }
}

void Package::funcSummary(const std::vector<go::doc::Func*>& funcs, bool showConstructors) {
  for (const go::doc::Func* f : funcs) {
    if (!isExported(f->name)) continue;
    if (showConstructors || !constructor.count(f)) Printf("{}\n", oneLineNode(f->decl));
  }
}

void Package::typeSummary() {
  for (const go::doc::Type* t : doc->types) {
    if (t->decl == nullptr) continue;
    for (const ast::Spec* s : t->decl->specs) {
      const ast::TypeSpec* spec = ast::As<ast::TypeSpec>(s);
      if (spec == nullptr || spec->name == nullptr || !isExported(spec->name->name)) continue;
      Printf("{}\n", oneLineNode(spec));
      for (const auto* list : {&t->consts, &t->vars}) {
        for (const go::doc::Value* v : *list) {
          std::string line = oneLineNode(v->decl);
          if (!line.empty()) Printf("    {}\n", line);
        }
      }
      for (const go::doc::Func* f : t->funcs) {
        if (isExported(f->name)) Printf("    {}\n", oneLineNode(f->decl));
      }
    }
  }
}

void Package::bugs() {
  auto it = doc->notes.find("BUG");
  if (it == doc->notes.end()) return;
  Printf("\n");
  for (const auto* note : it->second) Printf("{}: {}\n", "BUG", note->body);
}

base::Status Package::allDoc() {
  Printf("");
  toText(doc->doc, "", indent, indentedWidth);
  newlines(1);

  std::unordered_set<const ast::GenDecl*> printed;
  std::string hdr;
  auto heading = [&](std::string_view s) {
    if (hdr != s) {
      Printf("\n{}\n\n", s);
      hdr = s;
    }
  };

  for (go::doc::Value* v : doc->consts) {
    if (!hasExportedName(opts(), v) || typedValue.count(v)) continue;
    heading("CONSTANTS");
    BASE_RETURN_IF_ERROR(valueDoc(v, printed));
  }
  for (go::doc::Value* v : doc->vars) {
    if (!hasExportedName(opts(), v) || typedValue.count(v)) continue;
    heading("VARIABLES");
    BASE_RETURN_IF_ERROR(valueDoc(v, printed));
  }
  for (go::doc::Func* f : doc->funcs) {
    if (!isExported(f->name) || constructor.count(f)) continue;
    heading("FUNCTIONS");
    BASE_RETURN_IF_ERROR(emit(f->doc, f->decl));
  }
  for (go::doc::Type* t : doc->types) {
    if (!isExported(t->name)) continue;
    heading("TYPES");
    BASE_RETURN_IF_ERROR(typeDoc(t));
  }
  return {};
}

}  // namespace doc
