// Go's lexical tokens: the kinds, their source text, operator precedence and
// keyword lookup. The list lives in token_kind.def. Everything here is pure and
// thread-safe.
#pragma once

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
// The binary-operator precedence of t, or LowestPrec when t is none.
int Precedence(Token t);

constexpr bool IsLiteral(Token t) { return t >= Token::Ident && t <= Token::String; }
constexpr bool IsOperator(Token t) { return t >= Token::Add && t <= Token::Tilde; }
constexpr bool IsKeyword(Token t) { return t >= Token::Break && t <= Token::Var; }

// The keyword token spelled ident, or Token::Ident when ident is no keyword.
Token Lookup(std::string_view ident);
// True when name is a Go keyword.
bool IsKeywordName(std::string_view name);
// True when name starts with an upper-case letter (Unicode upper case).
bool IsExported(std::string_view name);
// True when name is a valid Go identifier that is not a keyword.
bool IsIdentifier(std::string_view name);

}  // namespace go::token
