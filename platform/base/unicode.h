// Unicode character classes and case mapping as Go's unicode package defines
// them, backed by ICU. Pure and thread-safe.
#pragma once

namespace base::unicode {

bool IsLetter(char32_t r);  // categories L*
bool IsDigit(char32_t r);   // category Nd
bool IsUpper(char32_t r);   // Lu
bool IsLower(char32_t r);   // Ll
bool IsTitle(char32_t r);   // Lt
bool IsSpace(char32_t r);   // Go's white space: \t \n \v \f \r, space, U+0085, U+00A0, Z*
bool IsPunct(char32_t r);   // P*
// Go's IsPrint: letters, marks, numbers, punctuation, symbols and U+0020 only.
bool IsPrint(char32_t r);
// Go's IsGraphic: IsPrint plus the Zs spaces.
bool IsGraphic(char32_t r);
char32_t ToLower(char32_t r);
char32_t ToUpper(char32_t r);
char32_t ToTitle(char32_t r);
// The next code point in r's simple case-folding orbit (Go's unicode.SimpleFold).
char32_t SimpleFold(char32_t r);

}  // namespace base::unicode
