// Spells types and signatures the way feature lines write them
// (typestring.h).
#include "cmd/api/typestring.h"

#include <algorithm>

#include "platform/go/types/object.h"

namespace api {
namespace {

namespace types = go::types;

const char* basicName(types::BasicKind k) {
  switch (k) {
    case types::BasicKind::UnsafePointer:
      return "unsafe.Pointer";
    case types::BasicKind::UntypedBool:
      return "ideal-bool";
    case types::BasicKind::UntypedInt:
      return "ideal-int";
    case types::BasicKind::UntypedRune:
      return "ideal-char";
    case types::BasicKind::UntypedFloat:
      return "ideal-float";
    case types::BasicKind::UntypedComplex:
      return "ideal-complex";
    case types::BasicKind::UntypedString:
      return "ideal-string";
    case types::BasicKind::Bool:
      return "bool";
    case types::BasicKind::Int:
      return "int";
    case types::BasicKind::Int8:
      return "int8";
    case types::BasicKind::Int16:
      return "int16";
    case types::BasicKind::Int32:
      return "int32";
    case types::BasicKind::Int64:
      return "int64";
    case types::BasicKind::Uint:
      return "uint";
    case types::BasicKind::Uint8:
      return "uint8";
    case types::BasicKind::Uint16:
      return "uint16";
    case types::BasicKind::Uint32:
      return "uint32";
    case types::BasicKind::Uint64:
      return "uint64";
    case types::BasicKind::Uintptr:
      return "uintptr";
    case types::BasicKind::Float32:
      return "float32";
    case types::BasicKind::Float64:
      return "float64";
    case types::BasicKind::Complex64:
      return "complex64";
    case types::BasicKind::Complex128:
      return "complex128";
    case types::BasicKind::String:
      return "string";
    default:
      return nullptr;
  }
}

const char* kindName(types::TypeKind k) {
  switch (k) {
#define GO_TYPE_KIND(Name)    \
  case types::TypeKind::Name: \
    return "*types." #Name;
#include "platform/go/types/type_kind.def"
#undef GO_TYPE_KIND
  }
  return "*types.?";
}

base::Status internal(std::string message) {
  return base::Status::Error(std::move(message), ErrInternal);
}

// The embedded elements of an interface that restrict its type set beyond
// methods: unions, ~T terms, non-interface types, and interfaces (such as
// comparable) whose own type set does.
bool isTypeElement(types::Type* e) {
  auto* iface = types::As<types::Interface>(types::Underlying(e));
  if (iface == nullptr) return true;
  return iface->typeSet != nullptr && !iface->typeSet->IsMethodSet();
}

}  // namespace

void typeSpeller::writeType(std::string& buf, types::Type* t) {
  if (!failure.ok()) return;
  if (t == nullptr) {
    failure = internal("unknown type <nil>");
    return;
  }
  switch (t->kind) {
    case types::TypeKind::Slice:
      buf += "[]";
      writeType(buf, types::Cast<types::Slice>(t)->elem);
      return;
    case types::TypeKind::Array: {
      auto* a = types::Cast<types::Array>(t);
      buf += '[';
      buf += std::to_string(a->len);
      buf += ']';
      writeType(buf, a->elem);
      return;
    }
    case types::TypeKind::Pointer:
      buf += '*';
      writeType(buf, types::Cast<types::Pointer>(t)->elem);
      return;
    case types::TypeKind::Map: {
      auto* m = types::Cast<types::Map>(t);
      buf += "map[";
      writeType(buf, m->key);
      buf += ']';
      writeType(buf, m->elem);
      return;
    }
    case types::TypeKind::Chan: {
      auto* c = types::Cast<types::Chan>(t);
      switch (c->dir) {
        case types::ChanDir::SendRecv:
          buf += "chan ";
          break;
        case types::ChanDir::SendOnly:
          buf += "chan<- ";
          break;
        case types::ChanDir::RecvOnly:
          buf += "<-chan ";
          break;
        default:
          failure = internal("unreachable");
          return;
      }
      writeType(buf, c->elem);
      return;
    }
    case types::TypeKind::Struct:
      buf += "struct";
      return;
    case types::TypeKind::Signature:
      buf += "func";
      writeSignature(buf, types::Cast<types::Signature>(t));
      return;
    case types::TypeKind::Interface: {
      auto* iface = types::Cast<types::Interface>(t);
      if (iface->implicit && iface->embeddeds.size() == 1) {
        writeType(buf, iface->embeddeds[0]);
        return;
      }
      if (!iface->IsComplete()) {
        failure = internal("interface is incomplete");
        return;
      }
      std::vector<std::string> items = sortedMethodNames(iface);
      std::string elements;
      writeTypeElements(elements, iface);
      if (!elements.empty()) items.push_back(std::move(elements));
      buf += "interface{";
      if (!items.empty()) {
        buf += ' ';
        for (size_t i = 0; i < items.size(); ++i) {
          if (i > 0) buf += ", ";
          buf += items[i];
        }
        buf += ' ';
      }
      buf += '}';
      return;
    }
    case types::TypeKind::Basic: {
      auto* b = types::Cast<types::Basic>(t);
      if (b->basicKind == types::BasicKind::UntypedNil) {
        failure = internal("should never see untyped nil type");
        return;
      }
      const char* name = basicName(b->basicKind);
      if (name == nullptr) {
        failure = internal("unknown type " + std::string(b->name));
        return;
      }
      buf += name;
      return;
    }
    case types::TypeKind::Named: {
      auto* n = types::Cast<types::Named>(t);
      const types::Package* pkg = n->obj != nullptr ? n->obj->pkg : nullptr;
      if (pkg != nullptr && pkg != current) {
        buf += pkg->name;
        buf += '.';
      }
      if (n->obj != nullptr) buf += n->obj->name;
      if (n->IsInstance()) {
        buf += '[';
        for (size_t i = 0; i < n->typeArgs.size(); ++i) {
          if (i > 0) buf += ", ";
          writeType(buf, n->typeArgs[i]);
        }
        buf += ']';
      } else if (!n->typeParams.empty()) {
        buf += '[';
        for (size_t i = 0; i < n->typeParams.size(); ++i) {
          if (i > 0) buf += ", ";
          writeType(buf, n->typeParams[i]);
        }
        buf += ']';
      }
      return;
    }
    case types::TypeKind::TypeParam: {
      auto* p = types::Cast<types::TypeParam>(t);
      if (p->index >= 0 && static_cast<size_t>(p->index) < typeArgs.size()) {
        std::span<types::Type* const> args = typeArgs;
        typeArgs = {};
        writeType(buf, args[static_cast<size_t>(p->index)]);
        typeArgs = args;
        return;
      }
      buf += '$';
      buf += std::to_string(p->index);
      return;
    }
    case types::TypeKind::Union: {
      auto* u = types::Cast<types::Union>(t);
      for (size_t i = 0; i < u->terms.size(); ++i) {
        if (i > 0) buf += " | ";
        if (u->terms[i].tilde) buf += '~';
        writeType(buf, u->terms[i].type);
      }
      return;
    }
    case types::TypeKind::Tuple:
      failure = internal("should never see a tuple type");
      return;
  }
  failure = internal(std::string("unknown type ") + kindName(t->kind));
}

void typeSpeller::writeTypeElements(std::string& buf, const types::Interface* iface) {
  bool first = true;
  for (types::Type* e : iface->embeddeds) {
    if (!isTypeElement(e)) continue;
    if (!first) buf += ", ";
    first = false;
    writeType(buf, e);
  }
}

void typeSpeller::writeSignature(std::string& buf, const types::Signature* sig) {
  writeTypeParams(buf, sig->typeParams);
  writeParams(buf, sig->params, sig->variadic);
  size_t n = types::Len(sig->results);
  if (n == 0) return;
  buf += ' ';
  if (n == 1) {
    writeType(buf, sig->results->vars[0]->type);
    return;
  }
  writeParams(buf, sig->results, false);
}

void typeSpeller::writeParams(std::string& buf, const types::Tuple* tuple, bool variadic) {
  buf += '(';
  size_t n = types::Len(tuple);
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) buf += ", ";
    types::Type* t = tuple->vars[i]->type;
    if (variadic && i == n - 1) {
      if (auto* s = types::As<types::Slice>(t)) {
        buf += "...";
        writeType(buf, s->elem);
        continue;
      }
      // A variadic string parameter of append-like builtins never reaches
      // feature lines; write what is there.
    }
    writeType(buf, t);
  }
  buf += ')';
}

void typeSpeller::writeTypeParams(std::string& buf, std::span<types::TypeParam* const> params) {
  if (params.empty()) return;
  buf += '[';
  for (size_t i = 0; i < params.size(); ++i) {
    if (i > 0) buf += ", ";
    writeType(buf, params[i]);
    buf += ' ';
    writeType(buf, params[i]->bound);
  }
  buf += ']';
}

base::Result<std::string> typeString(const Walker& w, types::Type* t) {
  typeSpeller sp;
  sp.current = w.current;
  std::string buf;
  sp.writeType(buf, t);
  if (!sp.failure.ok()) return sp.failure;
  return buf;
}

base::Result<std::string> signatureString(const Walker& w, const types::Signature* sig) {
  typeSpeller sp;
  sp.current = w.current;
  std::string buf;
  sp.writeSignature(buf, sig);
  if (!sp.failure.ok()) return sp.failure;
  return buf;
}

base::Result<std::string> typeElementsString(const Walker& w, const types::Interface* iface) {
  typeSpeller sp;
  sp.current = w.current;
  std::string buf;
  sp.writeTypeElements(buf, iface);
  if (!sp.failure.ok()) return sp.failure;
  return buf;
}

std::vector<std::string> sortedMethodNames(const types::Interface* iface) {
  std::vector<std::string> names;
  for (const types::Func* m : iface->AllMethods()) names.emplace_back(m->name);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace api
