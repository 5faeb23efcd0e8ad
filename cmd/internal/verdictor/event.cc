// Writes the exact JSON text of converter events (event.h).
#include "cmd/internal/verdictor/event.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/base/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace verdictor {

namespace {

// 0: copied as is; 1: escaped; 2: starts a multi-byte (or invalid) sequence.
constexpr std::array<unsigned char, 256> byteClass = [] {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 0x20; c++) t[c] = 1;
  t['"'] = t['\\'] = t['<'] = t['>'] = t['&'] = 1;
  for (int c = 0x80; c < 0x100; c++) t[c] = 2;
  return t;
}();

constexpr char hexDigits[] = "0123456789abcdef";

// The longest texts of a time and of a number.
constexpr size_t maxTimeText = 64;
constexpr size_t maxNumberText = 48;

// Writes at a position with room known in advance.
struct textWriter {
  char* p;
  void put(char c) { *p++ = c; }
  void put(std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    p += s.size();
  }
  void digits(int64_t v, int width) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    for (int n = static_cast<int>(r.ptr - buf); n < width; n++) put('0');
    put(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
  }
};

#if defined(__SSE2__)
// The bytes of v that are not copied as they are (byteClass 1 or 2), as a bit
// mask: bytes below 0x20 and of 0x80 and above (a signed compare), '"' and
// '&' (0x22 and 0x26: or-ing 4 maps both to 0x26), '<' and '>' (0x3c and
// 0x3e: or-ing 2 maps both to 0x3e), and the backslash.
unsigned specialMask(__m128i v) {
  __m128i special = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
  special =
      _mm_or_si128(special, _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(4)), _mm_set1_epi8(0x26)));
  special =
      _mm_or_si128(special, _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(2)), _mm_set1_epi8(0x3e)));
  special = _mm_or_si128(special, _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
  return static_cast<unsigned>(_mm_movemask_epi8(special));
}
#endif

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid two- or three-byte UTF-8 sequence at p (n bytes
// left), or 0 when it is not one (anything else goes to the full decoder).
size_t shortSequence(const unsigned char* p, size_t n) {
  unsigned char c = p[0];
  if (c >= 0xC2 && c <= 0xDF) return n >= 2 && isContinuation(p[1]) ? 2 : 0;
  if (c < 0xE0 || c > 0xEF || n < 3 || !isContinuation(p[2])) return 0;
  unsigned char lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
  return p[1] >= lo && p[1] <= hi ? 3 : 0;
}

// The escape of each ASCII byte that is not copied as it is, padded to six
// bytes so that it is written with fixed-size stores.
struct asciiEscape {
  char text[6];
  unsigned char len;  // 0: copied as is
};
constexpr std::array<asciiEscape, 128> asciiEscapes = [] {
  std::array<asciiEscape, 128> t{};
  auto set = [&t](int c, std::string_view text) {
    for (size_t i = 0; i < text.size(); i++) t[c].text[i] = text[i];
    t[c].len = static_cast<unsigned char>(text.size());
  };
  for (int c = 0; c < 0x20; c++) {
    set(c, std::string_view("\\u00??", 6));
    t[c].text[4] = hexDigits[c >> 4];
    t[c].text[5] = hexDigits[c & 0xF];
  }
  for (int c : {'<', '>', '&'}) {
    set(c, "\\u00??");
    t[c].text[4] = hexDigits[c >> 4];
    t[c].text[5] = hexDigits[c & 0xF];
  }
  set('\n', "\\n");
  set('\r', "\\r");
  set('\t', "\\t");
  set('"', "\\\"");
  set('\\', "\\\\");
  return t;
}();

// Writes the character at p (a byte of 0x80 or above; end - p bytes left) as
// a JSON string has it at d: a valid sequence copied, U+2028 and U+2029
// escaped, an invalid byte replaced by \ufffd. Advances both. Room: 6 bytes
// per input byte.
void writeMultiByte(char*& d, const unsigned char*& p, const unsigned char* end) {
  size_t len = shortSequence(p, static_cast<size_t>(end - p));
  if (len == 3) {
    if (p[0] == 0xE2 && p[1] == 0x80 && (p[2] == 0xA8 || p[2] == 0xA9)) {
      std::memcpy(d, p[2] == 0xA8 ? "\\u2028" : "\\u2029", 6);
      d += 6;
    } else {
      std::memcpy(d, p, 3);
      d += 3;
    }
    p += 3;
    return;
  }
  if (len == 2) {
    std::memcpy(d, p, 2);
    d += 2;
    p += 2;
    return;
  }
  base::utf8::Decoded r = base::utf8::DecodeRune(
      std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p)));
  if (r.rune == base::utf8::RuneError && r.size == 1) {
    std::memcpy(d, "\\ufffd", 6);
    d += 6;
    p++;
    return;
  }
  for (int j = 0; j < r.size; j++) *d++ = static_cast<char>(*p++);
}

// Writes s escaped as a JSON string's contents at d and returns the end.
// Room: 6 * s.size() bytes. Plain bytes, nearly all of the output, are
// copied in blocks as they are scanned: 16 at a time, and a shorter rest as
// two overlapping halves; a block's copy may run past what is kept (a later
// write replaces it), never past the room.
char* writeEscaped(char* d, std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  for (;;) {
#if defined(__SSE2__)
    size_t t = static_cast<size_t>(end - p);
    size_t k;  // plain bytes before the next special one
    if (t >= 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
      unsigned mask = specialMask(v);
      if (mask == 0) {
        p += 16;
        d += 16;
        continue;
      }
      k = static_cast<size_t>(__builtin_ctz(mask));
    } else if (t >= 8) {
      // Bytes 0 to 7 in the low half, t-8 to t-1 in the high half.
      __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
      __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(end - 8));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(d), a);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(d + t - 8), b);
      unsigned mask = specialMask(_mm_unpacklo_epi64(a, b));
      if (mask == 0) return d + t;
      k = (mask & 0xFF) != 0 ? static_cast<size_t>(__builtin_ctz(mask))
                             : t - 8 + static_cast<size_t>(__builtin_ctz(mask >> 8));
    } else if (t >= 4) {
      // The same with four-byte halves, in the low eight bytes.
      uint32_t a, b;
      std::memcpy(&a, p, 4);
      std::memcpy(&b, end - 4, 4);
      std::memcpy(d, &a, 4);
      std::memcpy(d + t - 4, &b, 4);
      __m128i v = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)),
                                     _mm_cvtsi32_si128(static_cast<int>(b)));
      unsigned mask = specialMask(v) & 0xFF;
      if (mask == 0) return d + t;
      k = (mask & 0xF) != 0 ? static_cast<size_t>(__builtin_ctz(mask))
                            : t - 4 + static_cast<size_t>(__builtin_ctz(mask >> 4));
    } else {
      while (p < end && byteClass[*p] == 0) *d++ = static_cast<char>(*p++);
      if (p == end) return d;
      k = 0;
    }
    p += k;
    d += k;
#else
    while (p < end && byteClass[*p] == 0) *d++ = static_cast<char>(*p++);
    if (p == end) return d;
#endif
    unsigned char c = *p;
    if (c >= 0x80) {
      writeMultiByte(d, p, end);
      continue;
    }
    const asciiEscape& e = asciiEscapes[c];
    std::memcpy(d, e.text, 6);
    d += e.len;
    p++;
  }
}

// Room: 2 + 6 * s.size() bytes.
void writeString(textWriter& w, std::string_view s) {
  w.put('"');
  w.p = writeEscaped(w.p, s);
  w.put('"');
}

// Room: maxNumberText bytes.
base::Status writeNumber(textWriter& w, double v) {
  if (std::isnan(v)) return base::Status::Error("json: unsupported value: NaN");
  if (std::isinf(v))
    return base::Status::Error(v > 0 ? "json: unsupported value: +Inf"
                                     : "json: unsupported value: -Inf");

  // The shortest round-trip digits, as d.ddde±XX.
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<size_t>(r.ptr - buf));
  double a = std::fabs(v);
  if (a != 0 && (a < 1e-6 || a >= 1e21)) {
    size_t n = sci.size();
    if (n >= 4 && sci[n - 4] == 'e' && sci[n - 3] == '-' && sci[n - 2] == '0') {
      w.put(sci.substr(0, n - 2));
      w.put(sci[n - 1]);
    } else {
      w.put(sci);
    }
    return base::Status::OK();
  }

  if (std::signbit(v)) w.put('-');
  if (a == 0) {
    w.put('0');
    return base::Status::OK();
  }
  size_t e = sci.find('e');
  char digits[24];
  size_t nd = 0;
  for (size_t i = std::signbit(v) ? 1 : 0; i < e; i++) {
    if (sci[i] != '.') digits[nd++] = sci[i];
  }
  int exp = 0;
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exp);
  std::string_view d(digits, nd);
  if (exp >= 0) {  // below 21 here
    size_t intLen = static_cast<size_t>(exp) + 1;
    if (nd <= intLen) {
      w.put(d);
      for (size_t i = nd; i < intLen; i++) w.put('0');
    } else {
      w.put(d.substr(0, intLen));
      w.put('.');
      w.put(d.substr(intLen));
    }
  } else {  // -6 or above here
    w.put("0.");
    for (int i = 0; i < -exp - 1; i++) w.put('0');
    w.put(d);
  }
  return base::Status::OK();
}

// Howard Hinnant's days-to-civil conversion.
void civilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

// Local seconds of 0000-01-01T00:00:00 and of 9999-12-31T23:59:59.
constexpr int64_t minLocalSeconds = -62167219200;
constexpr int64_t maxLocalSeconds = 253402300799;

// Room: maxTimeText bytes.
base::Status writeTime(textWriter& w, const LocalTime& t) {
  int64_t local;
  if (__builtin_add_overflow(t.unixSeconds, static_cast<int64_t>(t.offset), &local) ||
      local < minLocalSeconds || local > maxLocalSeconds) {
    return base::Status::Error("Time.MarshalJSON: year outside of range [0,9999]");
  }
  int64_t days = local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
  int64_t secs = local - days * 86400;
  int64_t year;
  int month, day;
  civilFromDays(days, year, month, day);
  w.digits(year, 4);
  w.put('-');
  w.digits(month, 2);
  w.put('-');
  w.digits(day, 2);
  w.put('T');
  w.digits(secs / 3600, 2);
  w.put(':');
  w.digits(secs / 60 % 60, 2);
  w.put(':');
  w.digits(secs % 60, 2);
  if (t.nanos > 0 && t.nanos < 1000000000) {
    char ns[9];
    int32_t v = t.nanos;
    for (int i = 8; i >= 0; i--, v /= 10) ns[i] = static_cast<char>('0' + v % 10);
    size_t len = 9;
    while (len > 0 && ns[len - 1] == '0') len--;
    w.put('.');
    w.put(std::string_view(ns, len));
  }
  if (t.offset == 0) {
    w.put('Z');
  } else {
    int32_t zone = t.offset / 60;
    if (zone < 0) {
      w.put('-');
      zone = -zone;
    } else {
      w.put('+');
    }
    w.digits(zone / 60, 2);
    w.put(':');
    w.digits(zone % 60, 2);
  }
  return base::Status::OK();
}

// Runs write on room bytes at the end of out and keeps what it wrote.
template <typename F>
base::Status appendWith(std::string& out, size_t room, F write) {
  size_t old = out.size();
  out.resize(old + room);
  textWriter w{out.data() + old};
  base::Status st = write(w);
  out.resize(st.ok() ? static_cast<size_t>(w.p - out.data()) : old);
  return st;
}

}  // namespace

char* writeJSONStringBody(char* dst, std::string_view s) { return writeEscaped(dst, s); }

size_t eventLineBound(const event& e) {
  size_t text =
      e.Action.size() + e.Package.size() + e.Test.size() + (e.Output ? e.Output->bytes.size() : 0);
  // Member names and punctuation, four strings' quotes, a time and a number.
  return 96 + maxTimeText + maxNumberText + 6 * text;
}

base::Status writeEventLine(char* dst, const event& e, size_t* len) {
  textWriter w{dst};
  w.put('{');
  if (e.Time) {
    w.put("\"Time\":\"");
    base::Status st = writeTime(w, *e.Time);
    if (!st.ok()) return st.Wrap("json: error calling MarshalJSON for type *time.Time: ");
    w.put("\",");
  }
  w.put("\"Action\":");
  writeString(w, e.Action);
  if (!e.Package.empty()) {
    w.put(",\"Package\":");
    writeString(w, e.Package);
  }
  if (!e.Test.empty()) {
    w.put(",\"Test\":");
    writeString(w, e.Test);
  }
  if (e.Elapsed) {
    w.put(",\"Elapsed\":");
    BASE_RETURN_IF_ERROR(writeNumber(w, *e.Elapsed));
  }
  if (e.Output) {
    w.put(",\"Output\":");
    writeString(w, e.Output->MarshalText());
  }
  w.put("}\n");
  *len = static_cast<size_t>(w.p - dst);
  return base::Status::OK();
}

base::Status appendEventLine(std::string& out, const event& e) {
  return appendWith(out, eventLineBound(e), [&](textWriter& w) {
    size_t len = 0;
    BASE_RETURN_IF_ERROR(writeEventLine(w.p, e, &len));
    w.p += len;
    return base::Status::OK();
  });
}

void appendJSONString(std::string& out, std::string_view s) {
  (void)appendWith(out, 2 + 6 * s.size(), [&](textWriter& w) {
    writeString(w, s);
    return base::Status::OK();
  });
}

base::Status appendJSONNumber(std::string& out, double v) {
  return appendWith(out, maxNumberText, [&](textWriter& w) { return writeNumber(w, v); });
}

base::Status appendRFC3339(std::string& out, const LocalTime& t) {
  return appendWith(out, maxTimeText, [&](textWriter& w) { return writeTime(w, t); });
}

}  // namespace verdictor
