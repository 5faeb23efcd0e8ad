// Go string literal quoting and unquoting (quote.h).
#include "platform/base/quote.h"

#include "platform/base/unicode.h"
#include "platform/base/utf8.h"

namespace base {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

void appendHexEscape(std::string& out, char kind, uint32_t v, int digits) {
  out.push_back('\\');
  out.push_back(kind);
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    out.push_back(hexDigits[(v >> shift) & 0xF]);
}

void appendEscapedRune(std::string& out, char32_t r, char quote, bool asciiOnly) {
  if (r == static_cast<char32_t>(quote) || r == '\\') {
    out.push_back('\\');
    out.push_back(static_cast<char>(r));
    return;
  }
  if (asciiOnly ? (r < 0x80 && unicode::IsPrint(r)) : unicode::IsPrint(r)) {
    utf8::AppendRune(out, r);
    return;
  }
  switch (r) {
    case '\a':
      out += "\\a";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\v':
      out += "\\v";
      return;
  }
  if (r < ' ' || r == 0x7F) {
    appendHexEscape(out, 'x', r, 2);
  } else if (!utf8::ValidRune(r)) {
    appendHexEscape(out, 'u', 0xFFFD, 4);
  } else if (r < 0x10000) {
    appendHexEscape(out, 'u', r, 4);
  } else {
    appendHexEscape(out, 'U', r, 8);
  }
}

void appendQuoted(std::string& out, std::string_view s, char quote, bool asciiOnly) {
  out.push_back(quote);
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      appendEscapedRune(out, b, quote, asciiOnly);
      i++;
      continue;
    }
    utf8::Decoded d = utf8::DecodeRune(s.substr(i));
    if (d.rune == utf8::RuneError && d.size == 1) {
      appendHexEscape(out, 'x', b, 2);
      i++;
      continue;
    }
    appendEscapedRune(out, d.rune, quote, asciiOnly);
    i += d.size;
  }
  out.push_back(quote);
}

Status syntaxError() { return Status::Error("invalid syntax"); }

int hexVal(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string Quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  appendQuoted(out, s, '"', false);
  return out;
}

std::string QuoteToASCII(std::string_view s) {
  std::string out;
  appendQuoted(out, s, '"', true);
  return out;
}

void AppendQuote(std::string& out, std::string_view s) { appendQuoted(out, s, '"', false); }

std::string QuoteRune(char32_t r) {
  std::string out = "'";
  if (!utf8::ValidRune(r)) r = utf8::RuneError;
  appendEscapedRune(out, r, '\'', false);
  out.push_back('\'');
  return out;
}

Result<UnquotedChar> UnquoteChar(std::string_view s, char quote) {
  if (s.empty()) return syntaxError();
  auto c = static_cast<unsigned char>(s[0]);
  if (c == static_cast<unsigned char>(quote) && (quote == '\'' || quote == '"'))
    return syntaxError();
  if (c >= 0x80) {
    utf8::Decoded d = utf8::DecodeRune(s);
    return UnquotedChar{d.rune, true, s.substr(d.size)};
  }
  if (c != '\\') return UnquotedChar{c, false, s.substr(1)};
  if (s.size() <= 1) return syntaxError();
  char e = s[1];
  s = s.substr(2);
  switch (e) {
    case 'a':
      return UnquotedChar{'\a', false, s};
    case 'b':
      return UnquotedChar{'\b', false, s};
    case 'f':
      return UnquotedChar{'\f', false, s};
    case 'n':
      return UnquotedChar{'\n', false, s};
    case 'r':
      return UnquotedChar{'\r', false, s};
    case 't':
      return UnquotedChar{'\t', false, s};
    case 'v':
      return UnquotedChar{'\v', false, s};
    case 'x':
    case 'u':
    case 'U': {
      size_t n = e == 'x' ? 2 : e == 'u' ? 4 : 8;
      if (s.size() < n) return syntaxError();
      char32_t v = 0;
      for (size_t j = 0; j < n; j++) {
        int x = hexVal(s[j]);
        if (x < 0) return syntaxError();
        v = (v << 4) | static_cast<char32_t>(x);
      }
      s = s.substr(n);
      if (e == 'x') return UnquotedChar{v, false, s};
      if (!utf8::ValidRune(v)) return syntaxError();
      return UnquotedChar{v, true, s};
    }
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7': {
      char32_t v = static_cast<char32_t>(e - '0');
      if (s.size() < 2) return syntaxError();
      for (size_t j = 0; j < 2; j++) {
        int x = s[j] - '0';
        if (x < 0 || x > 7) return syntaxError();
        v = (v << 3) | static_cast<char32_t>(x);
      }
      if (v > 255) return syntaxError();
      return UnquotedChar{v, false, s.substr(2)};
    }
    case '\\':
      return UnquotedChar{'\\', false, s};
    case '\'':
    case '"':
      if (e != quote) return syntaxError();
      return UnquotedChar{static_cast<char32_t>(e), false, s};
  }
  return syntaxError();
}

Result<std::string> Unquote(std::string_view in) {
  if (in.size() < 2) return syntaxError();
  char quote = in.front();
  if (quote != in.back()) return syntaxError();
  std::string_view s = in.substr(1, in.size() - 2);
  std::string out;
  if (quote == '`') {
    if (s.find('`') != std::string_view::npos) return syntaxError();
    out.reserve(s.size());
    for (char c : s)
      if (c != '\r') out.push_back(c);
    return out;
  }
  if (quote != '"' && quote != '\'') return syntaxError();
  if (s.find('\n') != std::string_view::npos) return syntaxError();
  if (quote == '"' && s.find('\\') == std::string_view::npos &&
      s.find('"') == std::string_view::npos && utf8::Valid(s)) {
    return std::string(s);
  }
  size_t runes = 0;
  while (!s.empty()) {
    if (static_cast<unsigned char>(s[0]) >= 0x80) {
      // A literal character outside ASCII keeps its bytes; a byte that starts
      // no valid sequence reads as U+FFFD, as Go's strconv.Unquote has it.
      utf8::Decoded d = utf8::DecodeRune(s);
      if (d.rune == utf8::RuneError && d.size == 1) {
        utf8::AppendRune(out, utf8::RuneError);
      } else {
        out.append(s.substr(0, static_cast<size_t>(d.size)));
      }
      s = s.substr(static_cast<size_t>(d.size));
      runes++;
      if (quote == '\'' && !s.empty()) return syntaxError();
      continue;
    }
    Result<UnquotedChar> c = UnquoteChar(s, quote);
    if (!c.ok()) return c.status();
    s = c->tail;
    if (c->value < 0x80 || !c->multibyte) {
      out.push_back(static_cast<char>(c->value));
    } else {
      utf8::AppendRune(out, c->value);
    }
    runes++;
    if (quote == '\'' && !s.empty()) return syntaxError();
  }
  if (quote == '\'' && runes != 1) return syntaxError();
  return out;
}

}  // namespace base
