// A readable listing of a checked package for tests and diagnosis (dump.h).
#include "platform/go/types/dump.h"

#include "platform/go/types/method_set.h"
#include "platform/go/types/predicates.h"
#include "platform/go/types/typestring.h"

namespace go::types {

namespace {

void methodSetLine(std::string& out, Type* t, const Qualifier& q) {
  MethodSet ms = NewMethodSet(t);
  if (ms.methods.empty()) return;
  out += "  methods of ";
  WriteType(out, t, q);
  out += ':';
  for (const Selection& s : ms.methods) {
    out += ' ';
    out += s.obj->name;
    if (s.PtrRecv()) out += '*';
  }
  out += '\n';
}

}  // namespace

std::string DumpPackage(Package* pkg) {
  std::string out;
  Qualifier q = RelativeTo(pkg);
  for (std::string_view name : pkg->scope->Names()) {
    Object* obj = pkg->scope->Lookup(name);
    switch (obj->kind) {
      case ObjectKind::Const: {
        auto* c = Cast<Const>(obj);
        out += "const ";
        out += name;
        out += ' ';
        WriteType(out, obj->type, q);
        out += " = ";
        std::string s = c->val.String(), x = c->val.ExactString();
        out += s;
        if (x != s) {
          out += "  // ";
          out += x;
        }
        break;
      }
      case ObjectKind::Var:
        out += "var ";
        out += name;
        out += ' ';
        WriteType(out, obj->type, q);
        break;
      case ObjectKind::Func:
        out += "func ";
        out += name;
        if (auto* sig = Cast<Func>(obj)->Sig()) WriteSignature(out, sig, q);
        break;
      case ObjectKind::TypeName: {
        auto* tn = Cast<TypeName>(obj);
        out += "type ";
        out += name;
        if (auto* n = As<Named>(obj->type); n != nullptr && !tn->isAlias) {
          if (!n->typeParams.empty()) {
            out += '[';
            for (size_t i = 0; i < n->typeParams.size(); ++i) {
              if (i > 0) out += ", ";
              out += n->typeParams[i]->obj->name;
              out += ' ';
              WriteType(out, n->typeParams[i]->bound, q);
            }
            out += ']';
          }
          out += ' ';
          WriteType(out, n->Underlying(), q);
          out += '\n';
          methodSetLine(out, n, q);
          Pointer ptr(n);
          if (!IsInterfaceType(n)) methodSetLine(out, &ptr, q);
          continue;
        }
        out += " = ";
        WriteType(out, obj->type, q);
        break;
      }
      default:
        out += "? ";
        out += name;
        break;
    }
    out += '\n';
  }
  return out;
}

}  // namespace go::types
