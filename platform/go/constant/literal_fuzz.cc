// libFuzzer target: any text as any kind of literal, then every operation on
// the value it gives. Nothing may crash, hang or grow without bound.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/go/constant/value.h"

namespace gc = go::constant;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;
  auto kind = static_cast<gc::LiteralKind>(data[0] % 5);
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  auto r = gc::MakeFromLiteral(text, kind);
  if (!r.ok()) return 0;
  const gc::Value& v = *r;
  (void)v.String();
  (void)v.ExactString();
  const gc::Op ops[] = {gc::Op::Add, gc::Op::Sub, gc::Op::Mul, gc::Op::Quo, gc::Op::IntQuo,
                        gc::Op::Rem, gc::Op::And, gc::Op::Or,  gc::Op::Xor, gc::Op::AndNot};
  gc::Value one = gc::MakeInt64(1), half = gc::MakeFloat64(0.5);
  for (gc::Op op : ops) {
    for (const gc::Value& w : {v, one, half}) {
      gc::Value x = gc::BinaryOp(v, op, w);
      (void)x.String();
      (void)x.ExactString();
      (void)gc::Compare(v, gc::Op::Lss, x);
    }
  }
  for (gc::Op op : {gc::Op::Add, gc::Op::Sub, gc::Op::Xor, gc::Op::Not}) {
    (void)gc::UnaryOp(op, v, 0).ExactString();
    (void)gc::UnaryOp(op, v, 8).ExactString();
  }
  (void)gc::Shift(v, gc::Op::Shl, 70).ExactString();
  (void)gc::Shift(v, gc::Op::Shr, 70).ExactString();
  (void)gc::ToInt(v).ExactString();
  (void)gc::ToFloat(v).ExactString();
  (void)gc::ToComplex(v).String();
  (void)gc::Num(v).String();
  (void)gc::Denom(v).String();
  (void)gc::Float64Val(v);
  (void)gc::Float32Val(v);
  (void)gc::Int64Val(v);
  (void)gc::Uint64Val(v);
  for (int t = 0; t <= static_cast<int>(gc::BasicType::UntypedNil); t++) {
    auto rep = gc::Representable(v, static_cast<gc::BasicType>(t), 8);
    if (rep) (void)rep->ExactString();
  }
  return 0;
}
