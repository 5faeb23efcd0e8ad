// Test support: the compact text dump of an extracted Package (dump.h).
#include "platform/go/doc/dump.h"

#include "platform/base/quote.h"

namespace go::doc::internal {
namespace {

void doc(std::string& out, bool docs, const std::string& text) {
  if (docs) out += "    doc " + base::Quote(text) + "\n";
}

void values(std::string& out, bool docs, const char* indent, const char* kw,
            const std::vector<Value*>& list) {
  for (const Value* v : list) {
    out += indent;
    out += kw;
    for (const std::string& n : v->names) out += " " + n;
    out += "\n";
    doc(out, docs, v->doc);
  }
}

void funcs(std::string& out, bool docs, const char* indent, const std::vector<Func*>& list) {
  for (const Func* f : list) {
    out += indent;
    if (f->recv.empty()) {
      out += "func " + f->name + "\n";
    } else {
      out += "method (" + f->recv + ") " + f->name;
      if (f->level > 0) out += " from " + f->orig + " level " + std::to_string(f->level);
      out += "\n";
    }
    doc(out, docs, f->doc);
  }
}

std::string dump(const Package& p, bool docs) {
  std::string out = "package " + p.name + "\n";
  doc(out, docs, p.doc);
  values(out, docs, "", "const", p.consts);
  values(out, docs, "", "var", p.vars);
  funcs(out, docs, "", p.funcs);
  for (const Type* t : p.types) {
    out += "type " + t->name + "\n";
    doc(out, docs, t->doc);
    values(out, docs, "  ", "const", t->consts);
    values(out, docs, "  ", "var", t->vars);
    funcs(out, docs, "  ", t->funcs);
    funcs(out, docs, "  ", t->methods);
  }
  for (const auto& [marker, notes] : p.notes)
    for (const Note* n : notes)
      out += "note " + marker + "(" + n->uid + ") " + base::Quote(n->body) + "\n";
  return out;
}

}  // namespace

std::string Dump(const Package& p) { return dump(p, false); }
std::string DumpWithDocs(const Package& p) { return dump(p, true); }

}  // namespace go::doc::internal
