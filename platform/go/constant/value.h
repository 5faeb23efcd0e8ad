// Exact values of Go constants: booleans, strings, integers of any size,
// fractions, 512-bit binary floating values and complex values, with the
// arithmetic the type checker needs and the short and exact texts that
// feature lines print.
//
// A Value is immutable and cheap to copy (32 bytes; an integer that fits in
// 64 bits, a boolean and the unknown value hold no heap memory; larger values
// share one reference-counted payload). Values may be read and copied from
// several threads at once.
//
// Numeric forms, chosen by the operations and invisible to callers except
// through the texts:
//   integer   any size (Kind::Int)
//   fraction  numerator/denominator in lowest terms, kept while each has
//             fewer than 4096 bits (Kind::Float), also when the value is whole
//   float     binary floating value with a 512-bit mantissa (Kind::Float),
//             used when a fraction would be larger
//   complex   a real and an imaginary part, each an integer or a Float-kind
//             value (Kind::Complex)
//
// Operations never fail loudly: an operand of kind Unknown, a division by
// zero, a result too large to keep (see kMaxIntBits, kMaxStringBytes) or an
// overflow of the float exponent range gives the unknown value. Operand kinds
// that do not fit the operation (for example a string and an integer) also
// give the unknown value; the type checker is expected to have reported them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/status.h"

namespace go::constant {

enum class Kind : uint8_t {
  Unknown,
  Bool,
  String,
  Int,
  Float,
  Complex,
};

// "Unknown", "Bool", "String", "Int", "Float", "Complex".
std::string_view KindName(Kind k);

// Operators of constant expressions.
enum class Op : uint8_t {
  Add,     // +  binary, and unary plus
  Sub,     // -  binary, and unary minus
  Mul,     // *
  Quo,     // /  exact division: integer operands give a Float-kind fraction
  IntQuo,  // /  between integer operands: truncated integer quotient
  Rem,     // %  truncated remainder, integers only
  And,     // &
  Or,      // |
  Xor,     // ^  binary, and unary bitwise complement
  AndNot,  // &^
  Shl,     // <<
  Shr,     // >>
  LAnd,    // &&
  LOr,     // ||
  Not,     // !  unary
  Eql,     // ==
  Neq,     // !=
  Lss,     // <
  Leq,     // <=
  Gtr,     // >
  Geq,     // >=
};

// The Go spelling of op ("+", "&^", "==", ...).
std::string_view OpString(Op op);

// Kinds of literal tokens accepted by MakeFromLiteral.
enum class LiteralKind : uint8_t {
  Int,     // 42, 0x2a, 0o52, 052, 0b101010, with _ separators
  Float,   // 1.5, .5e3, 1e-9, 0x1p-2, 0x1.8p+3
  Imag,    // an Int or Float literal followed by i
  Char,    // 'a', '\n', '\x41', '\u00e9', '\377'
  String,  // "interpreted" or `raw`
};

// Integers whose magnitude needs more bits than this are not kept (the
// operation yields Unknown); the type checker reports overflow far earlier
// (512 bits for untyped constants).
inline constexpr int kMaxIntBits = 1 << 20;
// Longest string value kept; longer concatenations yield Unknown.
inline constexpr size_t kMaxStringBytes = size_t{1} << 28;

namespace internal {
struct Payload;  // defined in value_internal.h
struct Access;
}  // namespace internal

class Value {
 public:
  // The unknown value.
  Value() = default;

  Kind kind() const;

  // Short text: integers in decimal; Float kinds as a double in the 6-digit
  // %g form ("0.5", "1e+06", "3.14159"), beyond the double range as
  // "%.6ge%+d"; strings quoted and, past 72 code points, cut to 69 code
  // points and "..."; complex as "(re + imi)"; "true", "false", "unknown".
  std::string String() const;
  // Exact text: fractions as "num/den" (just "num" when whole), binary
  // floats as "0x.<hex>p<exp>", strings fully quoted, complex with exact
  // parts; otherwise the same as String().
  std::string ExactString() const;

 private:
  friend struct internal::Access;
  enum class Rep : uint8_t { Unknown, Bool, Small, Big };
  Rep rep_ = Rep::Unknown;
  bool bool_ = false;
  int64_t small_ = 0;
  std::shared_ptr<const internal::Payload> big_;
};

// Construction.
Value MakeUnknown();
Value MakeBool(bool b);
Value MakeString(std::string_view s);  // Unknown past kMaxStringBytes
Value MakeStringFrom(std::string s);   // the same, keeping s's buffer
Value MakeInt64(int64_t x);
Value MakeUint64(uint64_t x);
// The exact value of x as a Float-kind value; Unknown for infinities and
// NaN. Negative zero gives zero (constants have no signed zero).
Value MakeFloat64(double x);
// The value of a literal token's text. Errors carry a message suitable for
// a diagnostic: "malformed constant: TEXT" for a literal that breaks Go's
// syntax (misplaced _, digit outside the base, bad escape, a rune literal
// holding other than one character), "constant too large: ..." for one whose
// value cannot be kept (an integer past kMaxIntBits, a float past the
// exponent range of about 2^(2^30)). Floats too small for that range are 0.
base::Result<Value> MakeFromLiteral(std::string_view text, LiteralKind kind);
// The complex value 0 + x*i; x must be numeric (else Unknown).
Value MakeImag(const Value& x);
// The complex value re + im*i; both must be Int or Float kind (else Unknown).
Value MakeComplex(const Value& re, const Value& im);

// Accessors.
// REQUIRES: x is Bool or Unknown (Unknown gives false).
bool BoolVal(const Value& x);
// The bytes of a String value; empty for Unknown. The view lives as long as
// x (or any copy of it).
// REQUIRES: x is String or Unknown.
std::string_view StringVal(const Value& x);

template <typename T>
struct Approx {
  T value;
  bool exact;  // value is x itself (no truncation, rounding or overflow)
};
// For an Int: its value when it fits (exact), else an unspecified value and
// exact false. Any other kind: {0, false}.
Approx<int64_t> Int64Val(const Value& x);
Approx<uint64_t> Uint64Val(const Value& x);
// For Int and Float kinds: the nearest double (ties to even; ±Inf past the
// range, exact false) or float. Any other kind: {0, false}.
Approx<double> Float64Val(const Value& x);
Approx<float> Float32Val(const Value& x);

// -1, 0 or 1 for Int and Float kinds; for Complex 0 when both parts are
// zero, else non-zero; 1 for Unknown.
// REQUIRES: x is numeric or Unknown.
int Sign(const Value& x);
// Bits of |x| for an Int (0 for zero); 0 for every other kind.
int BitLen(const Value& x);

// The numerator and denominator of an Int or Float value (Float values in
// binary form give their exact fraction); Unknown for other kinds.
Value Num(const Value& x);
Value Denom(const Value& x);

// Operations. See the file comment for what yields Unknown.
//
// Unary +, - and ^ on numbers (^ on integers only) and ! on booleans. For ^,
// prec > 0 is the bit width of an unsigned operand type: the result is x
// with its low prec bits inverted; prec == 0 means a signed or untyped
// operand: -x-1.
Value UnaryOp(Op op, const Value& y, unsigned prec);
// x op y for arithmetic, bitwise and logical operators. Numeric operands of
// different kinds are brought to the larger kind first (Int < Float <
// Complex). Strings support Add; booleans LAnd and LOr; IntQuo, Rem and the
// bitwise operators need two Int operands.
Value BinaryOp(const Value& x, Op op, const Value& y);
// x << s or x >> s (arithmetic, rounding toward minus infinity); x must be an
// Int. REQUIRES: op is Shl or Shr.
Value Shift(const Value& x, Op op, uint64_t s);
// x op y for the comparison operators. Numbers of different kinds compare by
// value; complex values, booleans only with Eql/Neq. Unknown operands or
// incomparable kinds give false.
bool Compare(const Value& x, Op op, const Value& y);

// Conversions between numeric forms.
// An Int as is; a Float with an integral value (allowing a few bits of
// rounding error in a binary float) as an Int; a Complex with zero imaginary
// part by the same rule on its real part; else Unknown. Binary floats of
// magnitude 2^4096 and more give Unknown rather than a giant integer.
Value ToInt(const Value& x);
// Int and Float as a Float-kind value; a Complex with zero imaginary part as
// its real part; else Unknown.
Value ToFloat(const Value& x);
// Int, Float and Complex as a Complex; else Unknown.
Value ToComplex(const Value& x);
// The real and imaginary parts of a numeric value (Int or Float kinds; the
// imaginary part of a non-complex number is the integer 0); else Unknown.
Value Real(const Value& x);
Value Imag(const Value& x);

// Typed floating-point constants: x (Int or Float kind) rounded to the
// nearest float32 or float64 value, as a Float-kind value; the complex forms
// take any numeric x and round it part by part into a Complex. Unknown when x
// has another kind or rounding overflows to an infinity.
Value RoundFloat32(const Value& x);
Value RoundFloat64(const Value& x);
Value RoundComplex64(const Value& x);
Value RoundComplex128(const Value& x);

// Basic types for representability; Untyped* are the kinds of untyped
// constants.
enum class BasicType : uint8_t {
  Bool,
  Int,
  Int8,
  Int16,
  Int32,
  Int64,
  Uint,
  Uint8,
  Uint16,
  Uint32,
  Uint64,
  Uintptr,
  Float32,
  Float64,
  Complex64,
  Complex128,
  String,
  UnsafePointer,
  UntypedBool,
  UntypedInt,
  UntypedRune,
  UntypedFloat,
  UntypedComplex,
  UntypedString,
  UntypedNil,
};

// When x can be a constant of type t, the value that constant holds: integer
// types take Int values (a Float or Complex with an integral value is
// converted) within the type's range; float types round (float32/float64)
// and fail on overflow to infinity; complex types likewise part by part;
// string and boolean types need those kinds. Else nullopt (including for
// Unknown, UnsafePointer and UntypedNil).
// REQUIRES: wordSize is 4 or 8, the size in bytes of int, uint and uintptr.
std::optional<Value> Representable(const Value& x, BasicType t, int wordSize);

}  // namespace go::constant
