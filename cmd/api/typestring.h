// The canonical spelling of types and signatures in feature lines: no
// parameter names, no struct fields, interface method names only, untyped
// constant types as ideal-KIND, byte and rune as uint8 and int32, and named
// types qualified by package name unless they belong to the package being
// exported (the walker's `current`).
//
// Generic code: a type parameter is written $N, N its position in its list;
// a generic type as Name[$0, $1], an instance as Name[A, B], unions as
// "A | ~B"; see docs/api-type-parameters.md for the whole scheme.
//
// Pure apart from reading the checked types; call from one thread at a time
// per speller. Failures are broken invariants of the type model (a tuple or
// untyped nil where a type belongs, an incomplete interface, an unknown type
// kind) and carry the code ErrInternal.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "cmd/api/walker.h"
#include "platform/base/status.h"
#include "platform/go/types/package.h"
#include "platform/go/types/type.h"

namespace api {

struct typeSpeller {
  // Named types of this package are written bare.
  const go::types::Package* current = nullptr;
  // When not empty, type parameter $N is written as typeArgs[N]: the
  // arguments of the instance a promoted method was found through.
  std::span<go::types::Type* const> typeArgs;
  // The first failure; the text written after it is meaningless.
  base::Status failure;

  void writeType(std::string& buf, go::types::Type* t);
  // The signature without "func" and without its receiver.
  void writeSignature(std::string& buf, const go::types::Signature* sig);
  // "(T1, T2, ...E)"; a null tuple gives "()".
  void writeParams(std::string& buf, const go::types::Tuple* tuple, bool variadic);
  // The embedded elements of iface that are not plain method sets (unions,
  // ~T terms, other types, constraint interfaces), in declaration order,
  // joined by ", "; nothing for an interface of methods only.
  void writeTypeElements(std::string& buf, const go::types::Interface* iface);
  // "[$0 C0, $1 C1]" with each parameter's constraint; nothing for none.
  void writeTypeParams(std::string& buf, std::span<go::types::TypeParam* const> params);
};

base::Result<std::string> typeString(const Walker& w, go::types::Type* t);
base::Result<std::string> signatureString(const Walker& w, const go::types::Signature* sig);

// writeTypeElements into a fresh buffer.
base::Result<std::string> typeElementsString(const Walker& w, const go::types::Interface* iface);

// Names of every method of iface's complete method list, sorted by bytes.
// REQUIRES: iface->IsComplete().
std::vector<std::string> sortedMethodNames(const go::types::Interface* iface);

}  // namespace api
