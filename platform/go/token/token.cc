// Token texts, precedence and keyword lookup (token.h).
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

constexpr std::array<int8_t, kNumTokens> kPrec = {
#define GO_TOKEN(name, text, prec) prec,
#include "platform/go/token/token_kind.def"
#undef GO_TOKEN
};

// Keywords are 2 to 11 bytes long and begin with 'b' to 'v'. No three
// keywords but select, struct and switch share a length and a first letter,
// so a table on those two holds at most three candidates per cell, and a
// lookup compares the identifier with at most three keywords of its length.
constexpr int kMinKeyword = 2, kMaxKeyword = 11;
constexpr int kLengths = kMaxKeyword - kMinKeyword + 1;
constexpr int kLetters = 'v' - 'b' + 1;
constexpr int kCandidates = 3;

struct keywordTable {
  // Token numbers; 0 (Illegal) marks an empty place.
  uint8_t cell[kLengths][kLetters][kCandidates] = {};
};

constexpr keywordTable makeKeywordTable() {
  keywordTable t;
  for (int k = static_cast<int>(Token::Break); k <= static_cast<int>(Token::Var); ++k) {
    std::string_view s = kText[k];
    uint8_t* c = t.cell[s.size() - kMinKeyword][s[0] - 'b'];
    int i = 0;
    while (c[i] != 0) ++i;  // a fourth candidate would not compile (out of range)
    c[i] = static_cast<uint8_t>(k);
  }
  return t;
}

constexpr keywordTable kKeywords = makeKeywordTable();
static_assert(kNumTokens <= 256, "token numbers fit the keyword table");

}  // namespace

std::string_view String(Token t) {
  auto i = static_cast<size_t>(t);
  return i < kText.size() ? kText[i] : std::string_view("token(?)");
}

int Precedence(Token t) {
  auto i = static_cast<size_t>(t);
  return i < kPrec.size() ? kPrec[i] : LowestPrec;
}

Token Lookup(std::string_view ident) {
  if (ident.size() < kMinKeyword || ident.size() > kMaxKeyword) return Token::Ident;
  char c = ident[0];
  if (c < 'b' || c > 'v') return Token::Ident;
  for (uint8_t k : kKeywords.cell[ident.size() - kMinKeyword][c - 'b']) {
    if (k == 0) break;
    // Same length and first byte: compare the rest (a call to memcmp costs
    // more than these few bytes, which mostly differ at once).
    const char* kw = kText[k].data();
    size_t i = 1;
    while (i < ident.size() && kw[i] == ident[i]) i++;
    if (i == ident.size()) return static_cast<Token>(k);
  }
  return Token::Ident;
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
