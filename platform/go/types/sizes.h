// Sizes, alignments and field offsets of types as the gc compiler lays them
// out for a target architecture: the values of unsafe.Sizeof, Alignof and
// Offsetof.
//
// gc aligns each value to its size, capped at the architecture's register
// size (so 64-bit integers and floats align to 4 on 386, arm and 32-bit mips);
// complex numbers align like their parts; strings, slices and interfaces like
// a word. A struct's size is rounded up to its alignment, and a non-empty
// struct that ends in a zero-size field gets one byte of padding first, so
// that the field's address never points past the struct.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/go/types/type.h"

namespace go::types {

struct Sizes {
  int64_t wordSize;  // pointers, int, uint, uintptr
  int64_t maxAlign;  // the largest alignment of any value
};

// The gc sizes for a GOARCH, or nothing for an architecture gc does not know.
std::optional<Sizes> SizesFor(std::string_view goarch);

// Sizes of types whose layout is unknown or too large for an int64 are
// reported as -1; the checker reports such types.
// REQUIRES: t is not a tuple; every named type reached is resolved.
int64_t Sizeof(const Sizes& sizes, Type* t);
int64_t Alignof(const Sizes& sizes, Type* t);
// Whether t has a layout whose size does not fit in an int64 (Sizeof is -1
// for it because of that, not for want of a layout).
bool TooLarge(const Sizes& sizes, Type* t);
// The offset of each field of a struct; -1 for a field whose offset, or that
// of a field before it, does not fit in an int64 or cannot be known.
std::vector<int64_t> Offsetsof(const Sizes& sizes, const Struct* s);

}  // namespace go::types
