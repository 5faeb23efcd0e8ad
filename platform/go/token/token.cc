// Token texts and the name predicates (token.h); precedence and keyword
// lookup are inline in the header.
#include "platform/go/token/token.h"

#include <array>
#include <cstdint>

#include "platform/base/unicode.h"
#include "platform/base/utf8.h"

namespace go::token {
namespace {

constexpr std::array<std::string_view, kNumTokens> kText = {
#define GO_TOKEN(name, text, prec) text,
#include "platform/go/token/token_kind.def"
#undef GO_TOKEN
};

}  // namespace

std::string_view String(Token t) {
  auto i = static_cast<size_t>(t);
  return i < kText.size() ? kText[i] : std::string_view("token(?)");
}

bool IsKeywordName(std::string_view name) { return Lookup(name) != Token::Ident; }

bool IsExported(std::string_view name) {
  if (name.empty()) return false;
  unsigned char c = name[0];
  if (c < 0x80) return c >= 'A' && c <= 'Z';
  return base::unicode::IsUpper(base::utf8::DecodeRune(name).rune);
}

bool IsIdentifier(std::string_view name) {
  if (name.empty() || IsKeywordName(name)) return false;
  size_t i = 0;
  bool first = true;
  while (i < name.size()) {
    auto d = base::utf8::DecodeRune(name.substr(i));
    char32_t r = d.rune;
    bool letter = r == '_' || base::unicode::IsLetter(r);
    bool digit = base::unicode::IsDigit(r);
    if (!(letter || (digit && !first))) return false;
    if (r == base::utf8::RuneError && d.size == 1) return false;
    first = false;
    i += d.size;
  }
  return true;
}

}  // namespace go::token
