// Go string literal quoting and unquoting (strconv.Quote / strconv.Unquote).
// Pure and thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/status.h"

namespace base {

// The Go double-quoted literal of s, as %q prints it: printable characters
// (unicode::IsPrint) stay, \a \b \f \n \r \t \v \\ \" are used, other bytes
// below 0x80 and invalid bytes are \xNN, other runes \uNNNN or \UNNNNNNNN.
std::string Quote(std::string_view s);
// Like Quote but every non-ASCII rune is escaped.
std::string QuoteToASCII(std::string_view s);
// Appends Quote(s) to out.
void AppendQuote(std::string& out, std::string_view s);
// The Go single-quoted literal of r.
std::string QuoteRune(char32_t r);

// Interprets a Go string literal ("...", `...` with carriage returns dropped)
// or rune literal ('x'), returning its value. In quoted forms a byte that
// starts no valid UTF-8 sequence reads as U+FFFD; escapes \x and octal give
// raw bytes; back quotes keep every byte. Errors: "invalid syntax".
Result<std::string> Unquote(std::string_view literal);

// Decodes the first character or escape of s inside a literal quoted with
// quote ('"', '\'' or 0 for none). On success returns the value, whether it
// must be encoded as UTF-8 (multibyte) or stored as a single byte (\x, octal),
// and the rest of s. Errors: "invalid syntax".
struct UnquotedChar {
  char32_t value;
  bool multibyte;
  std::string_view tail;
};
Result<UnquotedChar> UnquoteChar(std::string_view s, char quote);

}  // namespace base
