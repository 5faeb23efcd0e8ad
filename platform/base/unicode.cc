// Unicode classes and case mapping on ICU (unicode.h).
#include "platform/base/unicode.h"

#include <unicode/uchar.h>
#include <unicode/uniset.h>

namespace base::unicode {

namespace {
inline int8_t category(char32_t r) { return u_charType(static_cast<UChar32>(r)); }
inline uint32_t mask(char32_t r) { return U_MASK(category(r)); }
constexpr uint32_t letterMask = U_GC_L_MASK;
constexpr uint32_t markMask = U_GC_M_MASK;
constexpr uint32_t numberMask = U_GC_N_MASK;
constexpr uint32_t punctMask = U_GC_P_MASK;
constexpr uint32_t symbolMask = U_GC_S_MASK;
}  // namespace

bool IsLetter(char32_t r) {
  if (r < 0x80) return (r >= 'a' && r <= 'z') || (r >= 'A' && r <= 'Z');
  return r <= 0x10FFFF && (mask(r) & letterMask) != 0;
}
bool IsDigit(char32_t r) {
  if (r < 0x80) return r >= '0' && r <= '9';
  return r <= 0x10FFFF && category(r) == U_DECIMAL_DIGIT_NUMBER;
}
bool IsUpper(char32_t r) {
  if (r < 0x80) return r >= 'A' && r <= 'Z';
  return r <= 0x10FFFF && category(r) == U_UPPERCASE_LETTER;
}
bool IsLower(char32_t r) {
  if (r < 0x80) return r >= 'a' && r <= 'z';
  return r <= 0x10FFFF && category(r) == U_LOWERCASE_LETTER;
}
bool IsTitle(char32_t r) { return r <= 0x10FFFF && category(r) == U_TITLECASE_LETTER; }
bool IsSpace(char32_t r) {
  switch (r) {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ' ':
    case 0x85:
    case 0xA0:
      return true;
  }
  if (r < 0x100) return false;
  return r <= 0x10FFFF && (mask(r) & U_GC_Z_MASK) != 0;
}
bool IsPunct(char32_t r) { return r <= 0x10FFFF && (mask(r) & punctMask) != 0; }
bool IsPrint(char32_t r) {
  if (r == ' ') return true;
  if (r <= 0x10FFFF && r >= 0x20 && r < 0x7F) return true;
  if (r > 0x10FFFF) return false;
  return (mask(r) & (letterMask | markMask | numberMask | punctMask | symbolMask)) != 0;
}
bool IsGraphic(char32_t r) {
  if (IsPrint(r)) return true;
  return r <= 0x10FFFF && category(r) == U_SPACE_SEPARATOR;
}
char32_t ToLower(char32_t r) {
  if (r < 0x80) return (r >= 'A' && r <= 'Z') ? r + 32 : r;
  return r > 0x10FFFF ? r : static_cast<char32_t>(u_tolower(static_cast<UChar32>(r)));
}
char32_t ToUpper(char32_t r) {
  if (r < 0x80) return (r >= 'a' && r <= 'z') ? r - 32 : r;
  return r > 0x10FFFF ? r : static_cast<char32_t>(u_toupper(static_cast<UChar32>(r)));
}
char32_t ToTitle(char32_t r) {
  return r > 0x10FFFF ? r : static_cast<char32_t>(u_totitle(static_cast<UChar32>(r)));
}

char32_t SimpleFold(char32_t r) {
  if (r > 0x10FFFF) return r;
  // The orbit of r: every code point of r's case closure whose simple case fold
  // equals r's. Answer the smallest member above r, else the smallest.
  auto c = static_cast<UChar32>(r);
  UChar32 folded = u_foldCase(c, U_FOLD_CASE_DEFAULT);
  icu::UnicodeSet closure(c, c);
  closure.closeOver(USET_CASE_INSENSITIVE);
  UChar32 above = -1, smallest = c;
  for (int32_t i = 0; i < closure.getRangeCount(); i++) {
    for (UChar32 m = closure.getRangeStart(i); m <= closure.getRangeEnd(i); m++) {
      if (u_foldCase(m, U_FOLD_CASE_DEFAULT) != folded) continue;
      if (m > c && (above < 0 || m < above)) above = m;
      if (m < smallest) smallest = m;
    }
  }
  return static_cast<char32_t>(above >= 0 ? above : smallest);
}

}  // namespace base::unicode
