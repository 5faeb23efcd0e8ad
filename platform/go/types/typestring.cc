// Go-syntax text of types (typestring.h).
#include "platform/go/types/typestring.h"

#include "platform/base/quote.h"
#include "platform/go/types/universe.h"

namespace go::types {

namespace {

class Writer {
 public:
  Writer(std::string& out, const Qualifier& q) : out_(out), q_(q) {}

  void type(Type* t) {
    if (t == nullptr) {
      out_ += "<nil>";
      return;
    }
    if (++depth_ > kMaxDepth) {
      out_ += "...";
      --depth_;
      return;
    }
    switch (t->kind) {
      case TypeKind::Basic: {
        auto* b = Cast<Basic>(t);
        if (b->basicKind == BasicKind::UnsafePointer) {
          qualified(UnsafePackage(), "Pointer");
        } else {
          out_ += b->name;
        }
        break;
      }
      case TypeKind::Pointer:
        out_ += '*';
        type(Cast<Pointer>(t)->elem);
        break;
      case TypeKind::Slice:
        out_ += "[]";
        type(Cast<Slice>(t)->elem);
        break;
      case TypeKind::Array: {
        auto* a = Cast<Array>(t);
        out_ += '[';
        out_ += a->len < 0 ? std::string("unknown") : std::to_string(a->len);
        out_ += ']';
        type(a->elem);
        break;
      }
      case TypeKind::Map:
        out_ += "map[";
        type(Cast<Map>(t)->key);
        out_ += ']';
        type(Cast<Map>(t)->elem);
        break;
      case TypeKind::Chan: {
        auto* c = Cast<Chan>(t);
        bool parens = false;
        switch (c->dir) {
          case ChanDir::SendRecv: {
            out_ += "chan ";
            auto* inner = As<Chan>(c->elem);
            parens = inner != nullptr && inner->dir == ChanDir::RecvOnly;
            break;
          }
          case ChanDir::SendOnly:
            out_ += "chan<- ";
            break;
          case ChanDir::RecvOnly:
            out_ += "<-chan ";
            break;
        }
        if (parens) out_ += '(';
        type(c->elem);
        if (parens) out_ += ')';
        break;
      }
      case TypeKind::Signature:
        out_ += "func";
        signature(Cast<Signature>(t));
        break;
      case TypeKind::Struct: {
        auto* s = Cast<Struct>(t);
        out_ += "struct{";
        for (size_t i = 0; i < s->fields.size(); ++i) {
          if (i > 0) out_ += "; ";
          Var* f = s->fields[i];
          if (!f->embedded) {
            out_ += f->name;
            out_ += ' ';
          }
          type(f->type);
          if (!s->Tag(i).empty()) {
            out_ += ' ';
            base::AppendQuote(out_, s->Tag(i));
          }
        }
        out_ += '}';
        break;
      }
      case TypeKind::Interface: {
        auto* iface = Cast<Interface>(t);
        if (iface == UniverseAny()) {
          out_ += "any";
          break;
        }
        if (iface->implicit && iface->embeddeds.size() == 1 && iface->methods.empty()) {
          type(iface->embeddeds[0]);
          break;
        }
        out_ += "interface{";
        bool first = true;
        for (Func* m : iface->methods) {
          if (!first) out_ += "; ";
          first = false;
          out_ += m->name;
          if (auto* sig = m->Sig()) signature(sig);
        }
        for (Type* e : iface->embeddeds) {
          if (!first) out_ += "; ";
          first = false;
          type(e);
        }
        out_ += '}';
        break;
      }
      case TypeKind::Tuple:
        tuple(Cast<Tuple>(t), false);
        break;
      case TypeKind::Union: {
        bool first = true;
        for (const Term& term : Cast<Union>(t)->terms) {
          if (!first) out_ += " | ";
          first = false;
          if (term.tilde) out_ += '~';
          type(term.type);
        }
        break;
      }
      case TypeKind::Named: {
        auto* n = Cast<Named>(t);
        if (n->obj == nullptr) {
          out_ += "<Named w/o object>";
          break;
        }
        qualified(n->obj->pkg, n->obj->name);
        if (!n->typeArgs.empty()) {
          out_ += '[';
          for (size_t i = 0; i < n->typeArgs.size(); ++i) {
            if (i > 0) out_ += ", ";
            type(n->typeArgs[i]);
          }
          out_ += ']';
        }
        break;
      }
      case TypeKind::TypeParam: {
        auto* tp = Cast<TypeParam>(t);
        out_ += tp->obj != nullptr ? tp->obj->name : std::string_view("?");
        break;
      }
    }
    --depth_;
  }

  void signature(const Signature* sig) {
    if (!sig->typeParams.empty()) {
      out_ += '[';
      for (size_t i = 0; i < sig->typeParams.size(); ++i) {
        if (i > 0) out_ += ", ";
        TypeParam* tp = sig->typeParams[i];
        out_ += tp->obj != nullptr ? tp->obj->name : std::string_view("?");
        out_ += ' ';
        type(tp->bound);
      }
      out_ += ']';
    }
    tuple(sig->params, sig->variadic);
    size_t n = Len(sig->results);
    if (n == 0) return;
    out_ += ' ';
    if (n == 1 && sig->results->vars[0]->name.empty()) {
      type(sig->results->vars[0]->type);
      return;
    }
    tuple(sig->results, false);
  }

  void tuple(const Tuple* t, bool variadic) {
    out_ += '(';
    size_t n = Len(t);
    for (size_t i = 0; i < n; ++i) {
      if (i > 0) out_ += ", ";
      Var* v = t->vars[i];
      if (!v->name.empty()) {
        out_ += v->name;
        out_ += ' ';
      }
      if (variadic && i + 1 == n) {
        out_ += "...";
        if (auto* s = As<Slice>(v->type)) {
          type(s->elem);
          continue;
        }
      }
      type(v->type);
    }
    out_ += ')';
  }

 private:
  // Above the parser's nesting limit (1000), so every type written in
  // source prints whole.
  static constexpr int kMaxDepth = 2000;

  void qualified(const Package* pkg, std::string_view name) {
    if (pkg != nullptr) {
      std::string prefix = q_ ? q_(pkg) : std::string(pkg->path);
      if (!prefix.empty()) {
        out_ += prefix;
        out_ += '.';
      }
    }
    out_ += name;
  }

  std::string& out_;
  const Qualifier& q_;
  int depth_ = 0;
};

}  // namespace

Qualifier RelativeTo(const Package* current) {
  return [current](const Package* p) -> std::string {
    if (p == current) return "";
    return std::string(p->name);
  };
}

void WriteType(std::string& out, Type* t, const Qualifier& q) { Writer(out, q).type(t); }

void WriteSignature(std::string& out, const Signature* sig, const Qualifier& q) {
  Writer(out, q).signature(sig);
}

std::string TypeString(Type* t, const Qualifier& q) {
  std::string out;
  WriteType(out, t, q);
  return out;
}

}  // namespace go::types
