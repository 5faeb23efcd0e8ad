// Go's lexical tokens: the kinds, their source text, operator precedence and
// keyword lookup. The list lives in token_kind.def. Everything here is pure and
// thread-safe.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace go::token {

enum class Token : uint8_t {
#define GO_TOKEN(name, text, prec) name,
#include "platform/go/token/token_kind.def"
#undef GO_TOKEN
};

inline constexpr int kNumTokens = 0
#define GO_TOKEN(name, text, prec) +1
#include "platform/go/token/token_kind.def"
#undef GO_TOKEN
    ;

// Precedences of binary operators; unary operators bind tighter than all.
inline constexpr int LowestPrec = 0;
inline constexpr int UnaryPrec = 6;
inline constexpr int HighestPrec = 7;

// The token's source text ("+", "break") or, for the special and literal
// kinds, its upper-case name ("IDENT", "EOF").
std::string_view String(Token t);
namespace internal {
inline constexpr int8_t kPrecedence[kNumTokens] = {
#define GO_TOKEN(name, text, prec) prec,
#include "platform/go/token/token_kind.def"
#undef GO_TOKEN
};
}  // namespace internal

// The binary-operator precedence of t, or LowestPrec when t is none.
inline int Precedence(Token t) {
  auto i = static_cast<size_t>(t);
  return i < static_cast<size_t>(kNumTokens) ? internal::kPrecedence[i] : LowestPrec;
}

constexpr bool IsLiteral(Token t) { return t >= Token::Ident && t <= Token::String; }
constexpr bool IsOperator(Token t) { return t >= Token::Add && t <= Token::Tilde; }
constexpr bool IsKeyword(Token t) { return t >= Token::Break && t <= Token::Var; }

namespace internal {

// The keywords by a perfect hash of their length and first two bytes: the
// lexer asks for every identifier, so a lookup is one table probe and a
// compare. makeKeywordTable fails to compile if two keywords share a slot.
struct KeywordSlot {
  Token tok = Token::Ident;
  uint8_t len = 0;  // 0: empty
  char text[11] = {};
};
inline constexpr int kKeywordSlots = 64;
constexpr unsigned KeywordHash(unsigned char c0, unsigned char c1, size_t len) {
  return (c0 + 4u * c1 + 6u * static_cast<unsigned>(len)) & (kKeywordSlots - 1);
}
constexpr std::array<KeywordSlot, kKeywordSlots> makeKeywordTable() {
  constexpr std::string_view texts[] = {
#define GO_TOKEN(name, text, prec) text,
#include "platform/go/token/token_kind.def"
#undef GO_TOKEN
  };
  std::array<KeywordSlot, kKeywordSlots> t{};
  for (int k = static_cast<int>(Token::Break); k <= static_cast<int>(Token::Var); ++k) {
    std::string_view s = texts[k];
    KeywordSlot& slot = t[KeywordHash(s[0], s[1], s.size())];
    if (slot.len != 0) throw "two keywords share a hash slot";  // not a constant expression
    slot.tok = static_cast<Token>(k);
    slot.len = static_cast<uint8_t>(s.size());
    for (size_t i = 0; i < s.size(); ++i) slot.text[i] = s[i];
  }
  return t;
}
inline constexpr std::array<KeywordSlot, kKeywordSlots> kKeywordTable = makeKeywordTable();

}  // namespace internal

// The keyword token spelled ident, or Token::Ident when ident is no keyword.
inline Token Lookup(std::string_view ident) {
  size_t n = ident.size();
  if (n < 2 || n > sizeof internal::KeywordSlot::text) return Token::Ident;
  const internal::KeywordSlot& slot =
      internal::kKeywordTable[internal::KeywordHash(ident[0], ident[1], n)];
  if (slot.len != n) return Token::Ident;
  for (size_t i = 0; i < n; ++i) {
    if (ident[i] != slot.text[i]) return Token::Ident;
  }
  return slot.tok;
}
// True when name is a Go keyword.
bool IsKeywordName(std::string_view name);
// True when name starts with an upper-case letter (Unicode upper case).
bool IsExported(std::string_view name);
// True when name is a valid Go identifier that is not a keyword.
bool IsIdentifier(std::string_view name);

}  // namespace go::token
