// Sizes, alignments and offsets as the gc compiler lays types out (sizes.h).
#include "platform/go/types/sizes.h"

#include <limits>

#include "platform/go/types/object.h"
#include "platform/go/types/predicates.h"

namespace go::types {

namespace {

struct ArchSizes {
  std::string_view goarch;
  Sizes sizes;
};

// Every GOARCH gc supports, 32-bit ones with 4-byte register alignment.
constexpr ArchSizes kArchs[] = {
    {"386", {4, 4}},      {"amd64", {8, 8}}, {"arm", {4, 4}},     {"arm64", {8, 8}},
    {"loong64", {8, 8}},  {"mips", {4, 4}},  {"mipsle", {4, 4}},  {"mips64", {8, 8}},
    {"mips64le", {8, 8}}, {"ppc64", {8, 8}}, {"ppc64le", {8, 8}}, {"riscv64", {8, 8}},
    {"s390x", {8, 8}},    {"wasm", {8, 8}},
};

constexpr int64_t kTooLarge = -1;

bool addOverflows(int64_t a, int64_t b) { return a > std::numeric_limits<int64_t>::max() - b; }

// x rounded up to a multiple of a, or kTooLarge when that does not fit.
// REQUIRES: x >= 0, a >= 1.
int64_t alignUp(int64_t x, int64_t a) {
  if (addOverflows(x, a - 1)) return kTooLarge;
  return (x + a - 1) / a * a;
}

class Layout {
 public:
  explicit Layout(const Sizes& s) : s_(s) {}

  int64_t size(Type* t, int depth) {
    if (depth > kMaxDepth) return kTooLarge;
    Type* u = Underlying(t);
    if (u == nullptr) return kTooLarge;
    switch (u->kind) {
      case TypeKind::Basic:
        return basicSize(Cast<Basic>(u));
      case TypeKind::Array: {
        auto* a = Cast<Array>(u);
        if (a->len < 0) return kTooLarge;
        if (a->len == 0) return 0;
        int64_t e = size(a->elem, depth + 1);
        if (e < 0) return kTooLarge;
        if (e != 0 && a->len > std::numeric_limits<int64_t>::max() / e) return overflowed();
        return e * a->len;
      }
      case TypeKind::Slice:
        return 3 * s_.wordSize;
      case TypeKind::Struct:
        return structLayout(Cast<Struct>(u), nullptr, depth);
      case TypeKind::Interface:
        return 2 * s_.wordSize;
      case TypeKind::Pointer:
      case TypeKind::Map:
      case TypeKind::Chan:
      case TypeKind::Signature:
        return s_.wordSize;
      default:
        return kTooLarge;
    }
  }

  int64_t align(Type* t, int depth) {
    if (depth > kMaxDepth) return 1;
    Type* u = Underlying(t);
    if (u == nullptr) return 1;
    switch (u->kind) {
      case TypeKind::Basic: {
        auto* b = Cast<Basic>(u);
        if (b->info & IsString) return s_.wordSize;
        int64_t a = basicSize(b);
        if (b->info & IsComplex) a /= 2;
        return capAlign(a);
      }
      case TypeKind::Array:
        return align(Cast<Array>(u)->elem, depth + 1);
      case TypeKind::Struct: {
        int64_t a = 1;
        for (Var* f : Cast<Struct>(u)->fields) {
          int64_t fa = align(f->type, depth + 1);
          if (fa > a) a = fa;
        }
        return a;
      }
      case TypeKind::Slice:
      case TypeKind::Interface:
      case TypeKind::Pointer:
      case TypeKind::Map:
      case TypeKind::Chan:
      case TypeKind::Signature:
        return s_.wordSize;
      default:
        return 1;
    }
  }

  // The struct's size; fills offsets when given.
  int64_t structLayout(const Struct* st, std::vector<int64_t>* offsets, int depth) {
    int64_t off = 0;
    int64_t maxA = 1;
    bool tooLarge = false;
    int64_t lastSize = -1;
    for (Var* f : st->fields) {
      int64_t a = align(f->type, depth + 1);
      int64_t z = size(f->type, depth + 1);
      if (a > maxA) maxA = a;
      if (!tooLarge) off = alignUp(off, a);
      if (off < 0) {
        overflowed();
        tooLarge = true;
      }
      if (!tooLarge) {
        if (offsets != nullptr) offsets->push_back(off);
        if (z < 0 || addOverflows(off, z)) {
          if (z >= 0) overflowed();
          tooLarge = true;
        } else {
          off += z;
        }
      } else if (offsets != nullptr) {
        offsets->push_back(kTooLarge);
      }
      lastSize = z;
    }
    if (tooLarge) return kTooLarge;
    if (lastSize == 0 && off > 0) {  // keep &s.last inside s
      if (addOverflows(off, 1)) return overflowed();
      ++off;
    }
    int64_t size = alignUp(off, maxA);
    return size < 0 ? overflowed() : size;
  }

  // Whether a size or offset met so far did not fit in an int64 (as against
  // a type with no layout).
  bool overflow() const { return overflow_; }

 private:
  static constexpr int kMaxDepth = 1000;

  int64_t overflowed() {
    overflow_ = true;
    return kTooLarge;
  }

  bool overflow_ = false;

  int64_t capAlign(int64_t a) const {
    if (a < 1) return 1;
    return a > s_.maxAlign ? s_.maxAlign : a;
  }

  int64_t basicSize(const Basic* b) const {
    switch (b->basicKind) {
      case BasicKind::Bool:
      case BasicKind::Int8:
      case BasicKind::Uint8:
        return 1;
      case BasicKind::Int16:
      case BasicKind::Uint16:
        return 2;
      case BasicKind::Int32:
      case BasicKind::Uint32:
      case BasicKind::Float32:
        return 4;
      case BasicKind::Int64:
      case BasicKind::Uint64:
      case BasicKind::Float64:
      case BasicKind::Complex64:
        return 8;
      case BasicKind::Complex128:
        return 16;
      case BasicKind::Int:
      case BasicKind::Uint:
      case BasicKind::Uintptr:
      case BasicKind::UnsafePointer:
        return s_.wordSize;
      case BasicKind::String:
        return 2 * s_.wordSize;
      default:
        return kTooLarge;  // untyped and invalid types have no layout
    }
  }

  Sizes s_;
};

}  // namespace

std::optional<Sizes> SizesFor(std::string_view goarch) {
  for (const ArchSizes& a : kArchs) {
    if (a.goarch == goarch) return a.sizes;
  }
  return std::nullopt;
}

int64_t Sizeof(const Sizes& sizes, Type* t) { return Layout(sizes).size(t, 0); }
int64_t Alignof(const Sizes& sizes, Type* t) { return Layout(sizes).align(t, 0); }

bool TooLarge(const Sizes& sizes, Type* t) {
  Layout l(sizes);
  return l.size(t, 0) < 0 && l.overflow();
}

std::vector<int64_t> Offsetsof(const Sizes& sizes, const Struct* s) {
  std::vector<int64_t> offsets;
  offsets.reserve(s->fields.size());
  Layout(sizes).structLayout(s, &offsets, 0);
  return offsets;
}

}  // namespace go::types
