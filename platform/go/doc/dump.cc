#include "platform/go/doc/dump.h"

#include "platform/base/quote.h"

namespace go::doc {
namespace {

void values(std::string& out, const char* indent, const char* kw, const std::vector<Value*>& list) {
  for (const Value* v : list) {
    out += indent;
    out += kw;
    for (const std::string& n : v->names) out += " " + n;
    out += "\n";
  }
}

void funcs(std::string& out, const char* indent, const std::vector<Func*>& list) {
  for (const Func* f : list) {
    out += indent;
    if (f->recv.empty()) {
      out += "func " + f->name + "\n";
      continue;
    }
    out += "method (" + f->recv + ") " + f->name;
    if (f->level > 0) out += " from " + f->orig + " level " + std::to_string(f->level);
    out += "\n";
  }
}

}  // namespace

std::string Dump(const Package& p) {
  std::string out = "package " + p.name + "\n";
  values(out, "", "const", p.consts);
  values(out, "", "var", p.vars);
  funcs(out, "", p.funcs);
  for (const Type* t : p.types) {
    out += "type " + t->name + "\n";
    values(out, "  ", "const", t->consts);
    values(out, "  ", "var", t->vars);
    funcs(out, "  ", t->funcs);
    funcs(out, "  ", t->methods);
  }
  for (const auto& [marker, notes] : p.notes)
    for (const Note* n : notes) out += "note " + marker + "(" + n->uid + ") " + base::Quote(n->body) + "\n";
  return out;
}

}  // namespace go::doc
