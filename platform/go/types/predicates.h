// Questions about types: identity, and the classifications the checker and
// its callers ask about. All functions are pure; they read lazily resolved
// parts (underlying types of instances) and may fill them in.
#pragma once

#include "platform/go/types/type.h"

namespace go::types {

// Type identity as Go defines it. Interfaces are compared by their type sets
// (REQUIRES: both complete); type parameters of two generic signatures are
// matched by position.
bool Identical(Type* x, Type* y);
// The same, except that struct tags are ignored (conversions use this).
bool IdenticalIgnoreTags(Type* x, Type* y);

// Basic-type classification of t's underlying type (false for non-basic types).
bool HasBasicInfo(Type* t, uint16_t info);
inline bool IsBooleanType(Type* t) { return HasBasicInfo(t, IsBoolean); }
inline bool IsIntegerType(Type* t) { return HasBasicInfo(t, IsInteger); }
inline bool IsUnsignedType(Type* t) { return HasBasicInfo(t, IsUnsigned); }
inline bool IsFloatType(Type* t) { return HasBasicInfo(t, IsFloat); }
inline bool IsComplexType(Type* t) { return HasBasicInfo(t, IsComplex); }
inline bool IsNumericType(Type* t) { return HasBasicInfo(t, IsNumeric); }
inline bool IsStringType(Type* t) { return HasBasicInfo(t, IsString); }
inline bool IsUntypedType(Type* t) { return HasBasicInfo(t, IsUntyped); }
inline bool IsConstantType(Type* t) { return HasBasicInfo(t, IsConstType); }

// True for an interface type (not a type parameter).
bool IsInterfaceType(Type* t);
// True when t is a named type, a basic type or a type parameter: the types
// that have a name of their own.
bool HasName(Type* t);
// True when values of t may be compared with == (the strict rules for
// interfaces: an interface is comparable; a type parameter is when its type set
// is).
bool IsComparable(Type* t);
// True when t admits the value nil (pointer, func, slice, map, chan,
// interface, unsafe.Pointer).
bool HasNil(Type* t);

// The default type of an untyped type: bool, int, rune (int32), float64,
// complex128, string; other types are their own default.
Type* DefaultType(Type* t);

}  // namespace go::types
