// The Go lexer (scanner.h).
#include "platform/go/scanner/scanner.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/base/path.h"
#include "platform/base/unicode.h"
#include "platform/base/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace go::scanner {

using token::Token;

namespace {

constexpr bool isAsciiLetter(unsigned char c) {
  return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_';
}
constexpr bool isDecimal(unsigned char c) { return c >= '0' && c <= '9'; }

// Bytes that start an ASCII identifier: letters and '_'.
constexpr auto kIdentStart = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 128; c++) t[c] = isAsciiLetter(c);
  return t;
}();
// Bytes that continue an ASCII identifier: letters, digits and '_'.
constexpr auto kIdentByte = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 128; c++) t[c] = isAsciiLetter(c) || isDecimal(c);
  return t;
}();
// Bytes after a run of decimal digits that may still belong to the number
// (a fraction, an exponent, a separator, an imaginary suffix or a base
// prefix after 0): such a number takes the general scan.
constexpr auto kNumberGoesOn = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : std::string_view("._eEpPixXoObB")) t[c] = true;
  return t;
}();
// Likewise after the digits of a hexadecimal literal.
constexpr auto kHexGoesOn = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : std::string_view("._pPi")) t[c] = true;
  return t;
}();
inline bool isHex(unsigned char c) {
  return isDecimal(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}

// The scans below look at 16 bytes at a time where the machine has SSE2
// (every x86-64 does), and a byte at a time over the last few bytes.

// The end of the run of ASCII identifier bytes (letters, digits, '_') that
// starts at off. Identifiers vary in length, so a byte loop mispredicts its
// exit on most of them; one compare of 16 bytes usually covers the lot.
inline int identEnd(const char* src, int off, int size) {
#if defined(__SSE2__)
  while (size - off >= 16) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + off));
    // Signed compares: bytes of 0x80 and above are negative and fail both.
    __m128i lower = _mm_or_si128(x, _mm_set1_epi8(0x20));
    __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                   _mm_cmplt_epi8(lower, _mm_set1_epi8('z' + 1)));
    __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('0' - 1)),
                                  _mm_cmplt_epi8(x, _mm_set1_epi8('9' + 1)));
    __m128i under = _mm_cmpeq_epi8(x, _mm_set1_epi8('_'));
    unsigned ident =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), under)));
    if (ident != 0xFFFF) return off + __builtin_ctz(~ident);
    off += 16;
  }
#endif
  while (off < size && kIdentByte[static_cast<unsigned char>(src[off])]) ++off;
  return off;
}

// The offset of the first byte at or after off, before size, that is a or b,
// a newline, a NUL or not ASCII; size if there is none. The text of comments
// and string literals is mostly other bytes.
template <char a, char b>
int textEnd(const char* src, int off, int size) {
#if defined(__SSE2__)
  while (size - off >= 16) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + off));
    __m128i hit = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(a)), _mm_cmpeq_epi8(x, _mm_set1_epi8(b))),
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\n')),
                     _mm_cmpeq_epi8(x, _mm_setzero_si128())));
    // movemask of x itself flags the bytes of 0x80 and above.
    unsigned stop = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(hit, x)));
    if (stop != 0) return off + __builtin_ctz(stop);
    off += 16;
  }
#endif
  while (off < size) {
    unsigned char c = static_cast<unsigned char>(src[off]);
    if (c == a || c == b || c == '\n' || c == 0 || c >= 0x80) break;
    off++;
  }
  return off;
}

int digitVal(unsigned char c) {
  if (isDecimal(c)) return c - '0';
  c |= 0x20;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 16;
}

const char* litName(char prefix) {
  switch (prefix) {
    case 'x':
      return "hexadecimal literal";
    case 'o':
    case '0':
      return "octal literal";
    case 'b':
      return "binary literal";
  }
  return "decimal literal";
}

// The index of the first '_' in a number literal that does not sit between
// two digits (a base prefix counts as a digit), or -1.
int invalidSeparator(std::string_view x) {
  char prev = ' ';  // '0' after a digit or prefix, '_' after a separator
  size_t i = 0;
  bool hex = false;
  if (x.size() >= 2 && x[0] == '0') {
    char p = static_cast<char>(x[1] | 0x20);
    if (p == 'x' || p == 'o' || p == 'b') {
      hex = p == 'x';
      prev = '0';
      i = 2;
    }
  }
  for (; i < x.size(); ++i) {
    unsigned char c = x[i];
    bool digit = hex ? isHex(c) : isDecimal(c);
    if (c == '_') {
      if (prev != '0') return static_cast<int>(i);
      prev = '_';
    } else if (digit) {
      prev = '0';
    } else {
      if (prev == '_') return static_cast<int>(i - 1);
      prev = '.';
    }
  }
  if (prev == '_') return static_cast<int>(x.size() - 1);
  return -1;
}

std::string describeChar(char32_t r) {
  char buf[64];
  if (r < 0x80 && r >= 0x20 && r != 0x7f) {
    std::snprintf(buf, sizeof buf, "U+%04X '%c'", static_cast<unsigned>(r), static_cast<char>(r));
    return buf;
  }
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(r));
  std::string s = buf;
  if (r >= 0x80 && base::unicode::IsPrint(r)) {
    s += " '";
    base::utf8::AppendRune(s, r);
    s += "'";
  }
  return s;
}

}  // namespace

void Scanner::Init(token::File* file, std::string_view src, ErrorHandler onError, unsigned mode) {
  file_ = file;
  base_ = file->Base();
  src_ = src.data();
  size_ = static_cast<int>(src.size());
  off_ = 0;
  onError_ = std::move(onError);
  mode_ = mode;
  insertSemi_ = false;
  errors_ = 0;
  noLineEndBefore_ = 0;
  if (size_ >= 3 && std::memcmp(src_, "\xEF\xBB\xBF", 3) == 0) off_ = 3;
}

void Scanner::error(int offset, std::string_view msg) {
  ++errors_;
  if (onError_) onError_(file_->AdjustedPositionOf(file_->PosOf(offset)), msg);
}

char32_t Scanner::decodeAt(int offset, int* width) {
  auto d = base::utf8::DecodeRune(std::string_view(src_ + offset, size_ - offset));
  *width = d.size;
  return d.rune;
}

int Scanner::checkChar(int offset) {
  unsigned char b = src_[offset];
  if (b == 0) {
    error(offset, "illegal character NUL");
    return 1;
  }
  if (b < 0x80) return 1;
  int w;
  char32_t r = decodeAt(offset, &w);
  if (r == base::utf8::RuneError && w == 1) {
    error(offset, "illegal UTF-8 encoding");
  } else if (r == 0xFEFF) {
    error(offset, "illegal byte order mark");
  }
  return w;
}

bool Scanner::commentEndsLine(int offset) {
  if (offset < noLineEndBefore_) return false;
  int i = offset;
  while (true) {
    // src_[i] == '/' and src_[i+1] is '/' or '*'.
    if (src_[i + 1] == '/') return true;
    i += 2;
    bool closed = false;
    for (; i + 1 < size_; ++i) {
      if (src_[i] == '\n') return true;
      if (src_[i] == '*' && src_[i + 1] == '/') {
        i += 2;
        closed = true;
        break;
      }
    }
    if (!closed) return true;  // unterminated: runs to the end of the file
    while (i < size_ && (src_[i] == ' ' || src_[i] == '\t' || src_[i] == '\r')) ++i;
    if (i >= size_ || src_[i] == '\n') return true;
    if (src_[i] == '/' && i + 1 < size_ && (src_[i + 1] == '/' || src_[i + 1] == '*')) continue;
    noLineEndBefore_ = i;
    return false;
  }
}

std::string_view Scanner::stripCR(int start, int end) {
  scratch_.clear();
  for (int i = start; i < end; ++i) {
    if (src_[i] != '\r') scratch_ += src_[i];
  }
  return scratch_;
}

void Scanner::scanComment() {
  int start = off_;
  sawCR_ = false;
  if (src_[off_ + 1] == '/') {
    off_ += 2;
    while (off_ < size_) {
      off_ = textEnd<'\r', '\r'>(src_, off_, size_);
      if (off_ >= size_) break;
      unsigned char c = src_[off_];
      if (c == '\n') break;
      if (c == '\r') sawCR_ = true;
      if (c == 0 || c >= 0x80) {
        off_ += checkChar(off_);
      } else {
        ++off_;
      }
    }
    // Only a //line comment that starts its line is a directive.
    if (start == 0 || src_[start - 1] == '\n') {
      std::string_view text(src_ + start + 2, off_ - start - 2);
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      lineDirective(off_ < size_ ? off_ + 1 : off_, start + 2, text);
    }
  } else {
    off_ += 2;
    bool closed = false;
    while (off_ < size_) {
      off_ = textEnd<'*', '\r'>(src_, off_, size_);
      if (off_ >= size_) break;
      unsigned char c = src_[off_];
      if (c == '\r') sawCR_ = true;
      if (c == '*' && off_ + 1 < size_ && src_[off_ + 1] == '/') {
        off_ += 2;
        closed = true;
        break;
      }
      if (c == '\n') newline(off_);
      if (c == 0 || c >= 0x80) {
        off_ += checkChar(off_);
      } else {
        ++off_;
      }
    }
    if (!closed) {
      error(start, "comment not terminated");
    } else {
      lineDirective(off_, start + 2, std::string_view(src_ + start + 2, off_ - start - 4));
    }
  }
}

namespace {

// The text after the last ':' of s and whether it is a decimal number (of at
// most 30 bits); colon is npos when there is none.
struct trailingNumber {
  size_t colon = std::string_view::npos;
  int value = 0;
  bool ok = false;
};

trailingNumber lastNumber(std::string_view s) {
  trailingNumber t;
  t.colon = s.rfind(':');
  if (t.colon == std::string_view::npos) return t;
  std::string_view digits = s.substr(t.colon + 1);
  if (digits.empty()) return t;
  int64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return t;
    n = n * 10 + (c - '0');
    if (n > (int64_t{1} << 30) - 1) n = int64_t{1} << 30;  // too large either way
  }
  t.value = static_cast<int>(n);
  t.ok = true;
  return t;
}

}  // namespace

// text follows "//" or "/*" at offset textStart; next is where the directive
// takes effect (the start of the next line for //line).
void Scanner::lineDirective(int next, int textStart, std::string_view text) {
  constexpr std::string_view prefix = "line ";
  if (text.substr(0, prefix.size()) != prefix) return;
  text.remove_prefix(prefix.size());
  int offs = textStart + static_cast<int>(prefix.size());
  constexpr int maxLineCol = (1 << 30) - 1;
  trailingNumber last = lastNumber(text);
  if (last.colon == std::string_view::npos) return;  // no ':': no directive
  int lastAt = static_cast<int>(last.colon) + 1;
  if (!last.ok) {
    error(offs + lastAt, "invalid line number: " + std::string(text.substr(lastAt)));
    return;
  }
  std::string_view rest = text.substr(0, last.colon);
  trailingNumber before = lastNumber(rest);
  int line = last.value, column = 0;
  int lineAt = lastAt;
  if (before.ok) {
    // filename:line:column
    lineAt = static_cast<int>(before.colon) + 1;
    line = before.value;
    column = last.value;
    if (column == 0 || column > maxLineCol) {
      error(offs + lastAt, "invalid column number: " + std::string(text.substr(lastAt)));
      return;
    }
    rest = rest.substr(0, before.colon);
  }
  if (line == 0 || line > maxLineCol) {
    std::string_view digits =
        before.ok ? text.substr(lineAt, last.colon - lineAt) : text.substr(lineAt);
    error(offs + lineAt, "invalid line number: " + std::string(digits));
    return;
  }
  std::string filename(rest);
  if (filename.empty() && before.ok) {
    // A column without a file name keeps the name in effect.
    filename = std::string(file_->AdjustedPositionOf(file_->PosOf(offs)).filename);
  } else if (!filename.empty()) {
    filename = base::path::Clean(filename);
    if (!base::path::IsAbs(filename)) {
      std::string_view name = file_->Name();
      size_t slash = name.rfind('/');
      if (slash != std::string_view::npos)
        filename = base::path::Join(name.substr(0, slash + 1), filename);
    }
  }
  file_->AddLineColumnInfo(next, std::move(filename), line, column);
}

void Scanner::scanIdentifier() {
  while (off_ < size_) {
    unsigned char c = src_[off_];
    if (kIdentByte[c]) {
      ++off_;
    } else if (c >= 0x80) {
      int w;
      char32_t r = decodeAt(off_, &w);
      if (r == base::utf8::RuneError && w == 1) break;
      if (!base::unicode::IsLetter(r) && !base::unicode::IsDigit(r)) break;
      off_ += w;
    } else {
      break;
    }
  }
}

void Scanner::digits(int base, int* invalidDigit, int* digsep) {
  if (base <= 10) {
    unsigned char max = static_cast<unsigned char>('0' + base);
    while (off_ < size_) {
      unsigned char c = src_[off_];
      if (isDecimal(c)) {
        *digsep |= 1;
        if (c >= max && *invalidDigit < 0) *invalidDigit = off_;
      } else if (c == '_') {
        *digsep |= 2;
      } else {
        break;
      }
      ++off_;
    }
  } else {
    while (off_ < size_) {
      unsigned char c = src_[off_];
      if (isHex(c)) {
        *digsep |= 1;
      } else if (c == '_') {
        *digsep |= 2;
      } else {
        break;
      }
      ++off_;
    }
  }
}

Token Scanner::scanNumber() {
  int start = off_;
  Token tok = Token::Int;
  int base = 10;
  char prefix = 0;
  int digsep = 0;
  int invalid = -1;

  if (src_[off_] != '.') {
    if (src_[off_] == '0') {
      ++off_;
      char p = off_ < size_ ? static_cast<char>(src_[off_] | 0x20) : 0;
      if (p == 'x') {
        ++off_;
        base = 16;
        prefix = 'x';
      } else if (p == 'o') {
        ++off_;
        base = 8;
        prefix = 'o';
      } else if (p == 'b') {
        ++off_;
        base = 2;
        prefix = 'b';
      } else {
        base = 8;
        prefix = '0';
        digsep = 1;  // the leading 0 is a digit
      }
    }
    // A legacy octal literal may turn out to be a decimal float, so its digits
    // are scanned as decimal and checked only if it stays an integer.
    digits(prefix == '0' ? 10 : base, &invalid, &digsep);
    if (prefix == '0') {
      invalid = -1;
      for (int i = start; i < off_; ++i) {
        if (src_[i] == '8' || src_[i] == '9') {
          invalid = i;
          break;
        }
      }
    }
  }

  if (off_ < size_ && src_[off_] == '.') {
    tok = Token::Float;
    if (prefix == 'o' || prefix == 'b') {
      error(off_, std::string("invalid radix point in ") + litName(prefix));
    }
    ++off_;
    digits(prefix == '0' ? 10 : base, &invalid, &digsep);
  }
  if ((digsep & 1) == 0 && prefix != 0 && prefix != '0') {
    error(off_, std::string(litName(prefix)) + " has no digits");
  }

  if (off_ < size_) {
    char e = static_cast<char>(src_[off_] | 0x20);
    if (e == 'e' || e == 'p') {
      if (e == 'e' && prefix != 0 && prefix != '0') {
        error(off_, std::string("'") + src_[off_] + "' exponent requires decimal mantissa");
      } else if (e == 'p' && prefix != 'x') {
        error(off_, std::string("'") + src_[off_] + "' exponent requires hexadecimal mantissa");
      }
      ++off_;
      tok = Token::Float;
      if (off_ < size_ && (src_[off_] == '+' || src_[off_] == '-')) ++off_;
      int expsep = 0;
      int ignored = -1;
      digits(10, &ignored, &expsep);
      digsep |= expsep;
      if ((expsep & 1) == 0) error(off_, "exponent has no digits");
    } else if (prefix == 'x' && tok == Token::Float) {
      error(off_, "hexadecimal mantissa requires a 'p' exponent");
    }
  } else if (prefix == 'x' && tok == Token::Float) {
    error(off_, "hexadecimal mantissa requires a 'p' exponent");
  }

  if (off_ < size_ && src_[off_] == 'i') {
    tok = Token::Imag;
    ++off_;
  }

  if (tok == Token::Int && invalid >= 0) {
    error(invalid, std::string("invalid digit '") + src_[invalid] + "' in " + litName(prefix));
  }
  if (digsep & 2) {
    int i = invalidSeparator(std::string_view(src_ + start, off_ - start));
    if (i >= 0) error(start + i, "'_' must separate successive digits");
  }
  return tok;
}

bool Scanner::scanEscape(char quote) {
  int start = off_;  // errors point just past the backslash
  if (off_ >= size_) {
    error(start, "escape sequence not terminated");
    return false;
  }
  unsigned char c = src_[off_];
  int n = 0;
  uint32_t base = 0, max = 0;
  switch (c) {
    case 'a':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
    case 'v':
    case '\\':
      ++off_;
      return true;
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
      n = 3, base = 8, max = 255;
      break;
    case 'x':
      ++off_;
      n = 2, base = 16, max = 255;
      break;
    case 'u':
      ++off_;
      n = 4, base = 16, max = base::utf8::MaxRune;
      break;
    case 'U':
      ++off_;
      n = 8, base = 16, max = base::utf8::MaxRune;
      break;
    default:
      if (c == static_cast<unsigned char>(quote)) {
        ++off_;
        return true;
      }
      // A newline is an unknown escape; only the end of the file leaves
      // one unterminated.
      error(start, "unknown escape sequence");
      return false;
  }
  uint32_t x = 0;
  for (; n > 0; --n) {
    if (off_ >= size_) {
      error(off_, "escape sequence not terminated");
      return false;
    }
    uint32_t d = static_cast<uint32_t>(digitVal(src_[off_]));
    if (d >= base) {
      // The closing quote and a newline are illegal here like any other.
      unsigned char bad = src_[off_];
      int w = 1;
      char32_t r = bad < 0x80 ? bad : decodeAt(off_, &w);
      error(off_, "illegal character " + describeChar(r) + " in escape sequence");
      return false;
    }
    x = x * base + d;
    ++off_;
  }
  if (x > max || (x >= 0xD800 && x < 0xE000)) {
    error(start, "escape sequence is invalid Unicode code point");
    return false;
  }
  return true;
}

void Scanner::scanString() {
  int start = off_;
  ++off_;
  while (true) {
    off_ = textEnd<'"', '\\'>(src_, off_, size_);
    if (off_ >= size_ || src_[off_] == '\n') {
      error(start, "string literal not terminated");
      return;
    }
    unsigned char c = src_[off_];
    if (c == '"') {
      ++off_;
      return;
    }
    if (c == '\\') {
      ++off_;
      scanEscape('"');
    } else if (c == 0 || c >= 0x80) {
      off_ += checkChar(off_);
    } else {
      ++off_;
    }
  }
}

void Scanner::scanRawString() {
  int start = off_;
  ++off_;
  sawCR_ = false;
  while (true) {
    off_ = textEnd<'`', '\r'>(src_, off_, size_);
    if (off_ >= size_) {
      error(start, "raw string literal not terminated");
      return;
    }
    unsigned char c = src_[off_];
    if (c == '`') {
      ++off_;
      return;
    }
    if (c == '\r') sawCR_ = true;
    if (c == '\n') newline(off_);
    if (c == 0 || c >= 0x80) {
      off_ += checkChar(off_);
    } else {
      ++off_;
    }
  }
}

void Scanner::scanRune() {
  int start = off_;
  ++off_;
  int n = 0;
  bool valid = true;
  while (true) {
    if (off_ >= size_ || src_[off_] == '\n') {
      if (valid) {
        error(start, "rune literal not terminated");
        valid = false;
      }
      return;
    }
    unsigned char c = src_[off_];
    if (c == '\'') {
      ++off_;
      break;
    }
    ++n;
    if (c == '\\') {
      ++off_;
      if (!scanEscape('\'')) valid = false;
    } else if (c == 0 || c >= 0x80) {
      off_ += checkChar(off_);
    } else {
      ++off_;
    }
  }
  if (valid && n != 1) error(start, "illegal rune literal");
}

// The hot path works on local copies of the offset and the flags and writes
// them back once per token: through the members, every byte would be a store
// the compiler cannot keep in a register.
Token Scanner::Scan(token::Pos* pos, std::string_view* lit) {
  const char* const s = src_;
  const int n = size_;
  int off = off_;
  // Blanks. Everything that calls out (a line start to record, a comment,
  // the end) continues in a function of its own, by a tail call: so the
  // common tokens' path makes no call and needs no frame.
  while (off < n && static_cast<unsigned char>(s[off]) <= ' ') {
    unsigned char c = s[off];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++off;
    } else if (c == '\n' && !insertSemi_) {
      off_ = off;
      return scanAfterBlanks(pos, lit);
    } else {
      break;
    }
  }
  *pos = static_cast<token::Pos>(base_ + off);
  off_ = off;
  if (off >= n) return scanEnd(lit);
  if (s[off] == '/' && off + 1 < n && (s[off + 1] == '/' || s[off + 1] == '*'))
    return scanAfterBlanks(pos, lit);

  const int start = off;
  const unsigned char c = s[off];
  if (kIdentStart[c]) {
    off = identEnd(s, off + 1, n);
    off_ = off;
    if (off < n && static_cast<unsigned char>(s[off]) >= 0x80)
      return scanIdentifierToken(start, lit);
    *lit = std::string_view(s + start, off - start);
    Token tok = token::Lookup(*lit);
    insertSemi_ = tok == Token::Ident || tok == Token::Break || tok == Token::Continue ||
                  tok == Token::Fallthrough || tok == Token::Return;
    return tok;
  }
  auto at = [&](int ahead) -> unsigned char { return off + ahead < n ? s[off + ahead] : '\0'; };
  if (isDecimal(c) || (c == '.' && isDecimal(at(1)))) {
    // Most numbers are short decimal integers: those need no general scan.
    int end = off + 1;
    while (end < n && isDecimal(s[end])) ++end;
    bool plain = c != '.' && (c != '0' || end == off + 1) &&
                 (end >= n || !kNumberGoesOn[static_cast<unsigned char>(s[end])]);
    if (!plain && c == '0' && end == off + 1 && (at(1) | 0x20) == 'x') {
      // Hexadecimal integers, common in tables, likewise.
      end = off + 2;
      while (end < n && isHex(s[end])) ++end;
      plain = end > off + 2 && (end >= n || !kHexGoesOn[static_cast<unsigned char>(s[end])]);
    }
    if (plain) {
      off_ = end;
      *lit = std::string_view(s + start, end - start);
      insertSemi_ = true;
      return Token::Int;
    }
    off_ = off;
    return scanNumberToken(lit);
  }
  if (c >= 0x80) {
    off_ = off;
    return scanNonAscii(lit);
  }

  Token tok;
  bool insert = false;
  *lit = {};
  // The token is one byte, or two when the next byte is want.
  auto two = [&](char want, Token yes, Token no) {
    if (at(1) == static_cast<unsigned char>(want)) {
      off += 2;
      return yes;
    }
    ++off;
    return no;
  };
  switch (c) {
    case '\n':
      // Only reached with insertSemi_ set.
      off_ = off;
      return scanNewlineSemicolon(lit);
    case '"':
    case '`':
    case '\'':
      off_ = off;
      return scanQuotedToken(lit);
    case ':':
      tok = two('=', Token::Define, Token::Colon);
      break;
    case '.':
      if (at(1) == '.' && at(2) == '.') {
        off += 3;
        tok = Token::Ellipsis;
      } else {
        ++off;
        tok = Token::Period;
      }
      break;
    case ',':
      ++off, tok = Token::Comma;
      break;
    case ';':
      ++off;
      *lit = ";";
      tok = Token::Semicolon;
      break;
    case '(':
      ++off, tok = Token::LParen;
      break;
    case ')':
      ++off, tok = Token::RParen, insert = true;
      break;
    case '[':
      ++off, tok = Token::LBrack;
      break;
    case ']':
      ++off, tok = Token::RBrack, insert = true;
      break;
    case '{':
      ++off, tok = Token::LBrace;
      break;
    case '}':
      ++off, tok = Token::RBrace, insert = true;
      break;
    case '+':
      if (at(1) == '+') {
        off += 2, tok = Token::Inc, insert = true;
      } else {
        tok = two('=', Token::AddAssign, Token::Add);
      }
      break;
    case '-':
      if (at(1) == '-') {
        off += 2, tok = Token::Dec, insert = true;
      } else {
        tok = two('=', Token::SubAssign, Token::Sub);
      }
      break;
    case '*':
      tok = two('=', Token::MulAssign, Token::Mul);
      break;
    case '/':
      tok = two('=', Token::QuoAssign, Token::Quo);
      break;
    case '%':
      tok = two('=', Token::RemAssign, Token::Rem);
      break;
    case '^':
      tok = two('=', Token::XorAssign, Token::Xor);
      break;
    case '<':
      if (at(1) == '-') {
        off += 2, tok = Token::Arrow;
      } else if (at(1) == '<') {
        if (at(2) == '=') {
          off += 3, tok = Token::ShlAssign;
        } else {
          off += 2, tok = Token::Shl;
        }
      } else {
        tok = two('=', Token::Leq, Token::Lss);
      }
      break;
    case '>':
      if (at(1) == '>') {
        if (at(2) == '=') {
          off += 3, tok = Token::ShrAssign;
        } else {
          off += 2, tok = Token::Shr;
        }
      } else {
        tok = two('=', Token::Geq, Token::Gtr);
      }
      break;
    case '=':
      tok = two('=', Token::Eql, Token::Assign);
      break;
    case '!':
      tok = two('=', Token::Neq, Token::Not);
      break;
    case '&':
      if (at(1) == '^') {
        if (at(2) == '=') {
          off += 3, tok = Token::AndNotAssign;
        } else {
          off += 2, tok = Token::AndNot;
        }
      } else if (at(1) == '&') {
        off += 2, tok = Token::LAnd;
      } else {
        tok = two('=', Token::AndAssign, Token::And);
      }
      break;
    case '|':
      if (at(1) == '|') {
        off += 2, tok = Token::LOr;
      } else {
        tok = two('=', Token::OrAssign, Token::Or);
      }
      break;
    case '~':
      ++off, tok = Token::Tilde;
      break;
    default:
      off_ = off;
      return scanIllegalByte(lit);
  }
  off_ = off;
  insertSemi_ = insert;
  return tok;
}

// Scan's slower paths, each reached by a tail call with off_ at the byte
// that led there.

// Blanks with newlines (their line starts recorded) and comments, up to the
// next token. Scan comes here only for a newline or a comment and is called
// only at something else, so the two recurse at most once.
Token Scanner::scanAfterBlanks(token::Pos* pos, std::string_view* lit) {
  const char* const s = src_;
  const int n = size_;
  while (true) {
    int off = off_;
    const bool semi = insertSemi_;
    while (off < n) {
      unsigned char c = s[off];
      if (c == ' ' || c == '\t' || c == '\r') {
        ++off;
      } else if (c == '\n' && !semi) {
        newline(off);
        ++off;
      } else {
        break;
      }
    }
    off_ = off;
    *pos = static_cast<token::Pos>(base_ + off);
    if (off >= n) return scanEnd(lit);
    if (!(s[off] == '/' && off + 1 < n && (s[off + 1] == '/' || s[off + 1] == '*')))
      return Scan(pos, lit);
    Token tok = scanCommentToken(lit);
    if (tok != Token::Illegal) return tok;
  }
}

// The semicolon due at a newline.
Token Scanner::scanNewlineSemicolon(std::string_view* lit) {
  newline(off_);
  ++off_;
  insertSemi_ = false;
  *lit = "\n";
  return Token::Semicolon;
}

// An identifier with a non-ASCII letter or digit after its first start bytes.
Token Scanner::scanIdentifierToken(int start, std::string_view* lit) {
  scanIdentifier();
  *lit = std::string_view(src_ + start, off_ - start);
  Token tok = token::Lookup(*lit);
  insertSemi_ = tok == Token::Ident || tok == Token::Break || tok == Token::Continue ||
                tok == Token::Fallthrough || tok == Token::Return;
  return tok;
}

Token Scanner::scanNumberToken(std::string_view* lit) {
  int start = off_;
  Token tok = scanNumber();
  *lit = std::string_view(src_ + start, off_ - start);
  insertSemi_ = true;
  return tok;
}

// A string or rune literal.
Token Scanner::scanQuotedToken(std::string_view* lit) {
  int start = off_;
  insertSemi_ = true;
  switch (src_[start]) {
    case '"':
      scanString();
      *lit = std::string_view(src_ + start, off_ - start);
      return Token::String;
    case '`':
      scanRawString();
      *lit = std::string_view(src_ + start, off_ - start);
      if (sawCR_) *lit = stripCR(start, off_);
      return Token::String;
    default:
      scanRune();
      *lit = std::string_view(src_ + start, off_ - start);
      return Token::Char;
  }
}

// The end of the file, after a semicolon if one is due.
Token Scanner::scanEnd(std::string_view* lit) {
  if (insertSemi_) {
    *lit = "\n";
    insertSemi_ = false;
    return Token::Semicolon;
  }
  *lit = {};
  return Token::Eof;
}

// The comment at off_: a Comment token, the semicolon due before it when it
// ends the line, or Illegal when it is skipped (comments not asked for).
Token Scanner::scanCommentToken(std::string_view* lit) {
  int start = off_;
  if (insertSemi_ && commentEndsLine(start)) {
    insertSemi_ = false;
    *lit = "\n";
    return Token::Semicolon;
  }
  scanComment();
  if (!(mode_ & ScanComments)) return Token::Illegal;
  *lit = std::string_view(src_ + start, off_ - start);
  if (sawCR_) *lit = stripCR(start, off_);
  return Token::Comment;  // insertSemi_ stays as it was
}

// An identifier that starts with a non-ASCII letter, or an illegal character.
Token Scanner::scanNonAscii(std::string_view* lit) {
  int start = off_;
  int w;
  char32_t r = decodeAt(off_, &w);
  if (!(r == base::utf8::RuneError && w == 1) && base::unicode::IsLetter(r)) {
    scanIdentifier();
    *lit = std::string_view(src_ + start, off_ - start);
    insertSemi_ = true;
    return Token::Ident;
  }
  if (r == base::utf8::RuneError && w == 1) {
    // Reported as a bad encoding and then as the character it reads as.
    error(off_, "illegal UTF-8 encoding");
    error(off_, "illegal character " + describeChar(base::utf8::RuneError));
  } else if (r == 0xFEFF) {
    error(off_, "illegal byte order mark");
  } else {
    error(off_, "illegal character " + describeChar(r));
  }
  off_ += w;
  *lit = std::string_view(src_ + start, off_ - start);
  return Token::Illegal;
}

// An ASCII byte that starts no token; insertSemi_ stays as it was.
Token Scanner::scanIllegalByte(std::string_view* lit) {
  unsigned char c = src_[off_];
  if (c == 0) {
    error(off_, "illegal character NUL");
  } else {
    error(off_, "illegal character " + describeChar(c));
  }
  *lit = std::string_view(src_ + off_, 1);
  ++off_;
  return Token::Illegal;
}

}  // namespace go::scanner
