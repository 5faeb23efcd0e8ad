#include "cmd/internal/verdictor/event.h"

#include <array>
#include <charconv>
#include <cmath>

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

void appendDigits(std::string& out, int64_t v, int width) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  for (int n = static_cast<int>(r.ptr - buf); n < width; n++) out.push_back('0');
  out.append(buf, r.ptr);
}

// Returns the position of the first byte at or after i that is not copied as
// it is (byteClass 0), or n when there is none. Most output is plain ASCII, so
// this scans 16 bytes at a time where it can.
size_t skipPlain(const unsigned char* p, size_t i, size_t n) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i lt = _mm_set1_epi8('<');
  const __m128i gt = _mm_set1_epi8('>');
  const __m128i amp = _mm_set1_epi8('&');
  for (; i + 16 <= n; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    // Signed compare: flags bytes below 0x20 and bytes of 0x80 and above.
    __m128i special = _mm_cmplt_epi8(v, space);
    special = _mm_or_si128(special, _mm_cmpeq_epi8(v, quote));
    special = _mm_or_si128(special, _mm_cmpeq_epi8(v, backslash));
    special = _mm_or_si128(special, _mm_cmpeq_epi8(v, lt));
    special = _mm_or_si128(special, _mm_cmpeq_epi8(v, gt));
    special = _mm_or_si128(special, _mm_cmpeq_epi8(v, amp));
    if (int mask = _mm_movemask_epi8(special); mask != 0) return i + static_cast<size_t>(__builtin_ctz(mask));
  }
#endif
  while (i < n && byteClass[p[i]] == 0) i++;
  return i;
}

// Howard Hinnant's days-to-civil conversion, valid for the whole int64 day
// range that the caller passes (years 0 to 9999).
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

}  // namespace

void appendJSONString(std::string& out, std::string_view s) {
  out.push_back('"');
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size();
  size_t start = 0;
  size_t i = 0;
  while (i < n) {
    i = skipPlain(p, i, n);
    if (i == n) break;
    unsigned char c = p[i];
    if (byteClass[c] == 2) {
      base::utf8::Decoded d = base::utf8::DecodeRune(s.substr(i));
      if (d.rune == base::utf8::RuneError && d.size == 1) {
        out.append(s.data() + start, i - start);
        out.append("\\ufffd");
        i++;
        start = i;
      } else if (d.rune == 0x2028 || d.rune == 0x2029) {
        out.append(s.data() + start, i - start);
        out.append(d.rune == 0x2028 ? "\\u2028" : "\\u2029");
        i += static_cast<size_t>(d.size);
        start = i;
      } else {
        i += static_cast<size_t>(d.size);
      }
      continue;
    }
    out.append(s.data() + start, i - start);
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      default: {
        char esc[6] = {'\\', 'u', '0', '0', hexDigits[c >> 4], hexDigits[c & 0xF]};
        out.append(esc, sizeof esc);
      }
    }
    i++;
    start = i;
  }
  out.append(s.data() + start, n - start);
  out.push_back('"');
}

base::Status appendJSONNumber(std::string& out, double v) {
  if (std::isnan(v)) return base::Status::Error("json: unsupported value: NaN");
  if (std::isinf(v)) return base::Status::Error(v > 0 ? "json: unsupported value: +Inf" : "json: unsupported value: -Inf");

  // The shortest round-trip digits, as d.ddde±XX.
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<size_t>(r.ptr - buf));
  double a = std::fabs(v);
  if (a != 0 && (a < 1e-6 || a >= 1e21)) {
    size_t n = sci.size();
    if (n >= 4 && sci[n - 4] == 'e' && sci[n - 3] == '-' && sci[n - 2] == '0') {
      out.append(sci.substr(0, n - 2));
      out.push_back(sci[n - 1]);
    } else {
      out.append(sci);
    }
    return base::Status::OK();
  }

  if (std::signbit(v)) out.push_back('-');
  if (a == 0) {
    out.push_back('0');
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
  if (exp >= 0) {
    size_t intLen = static_cast<size_t>(exp) + 1;
    if (nd <= intLen) {
      out.append(digits, nd);
      out.append(intLen - nd, '0');
    } else {
      out.append(digits, intLen);
      out.push_back('.');
      out.append(digits + intLen, nd - intLen);
    }
  } else {
    out.append("0.");
    out.append(static_cast<size_t>(-exp - 1), '0');
    out.append(digits, nd);
  }
  return base::Status::OK();
}

base::Status appendRFC3339(std::string& out, const LocalTime& t) {
  int64_t local;
  if (__builtin_add_overflow(t.unixSeconds, static_cast<int64_t>(t.offset), &local) || local < minLocalSeconds ||
      local > maxLocalSeconds) {
    return base::Status::Error("Time.MarshalJSON: year outside of range [0,9999]");
  }
  int64_t days = local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
  int64_t secs = local - days * 86400;
  int64_t year;
  int month, day;
  civilFromDays(days, year, month, day);
  appendDigits(out, year, 4);
  out.push_back('-');
  appendDigits(out, month, 2);
  out.push_back('-');
  appendDigits(out, day, 2);
  out.push_back('T');
  appendDigits(out, secs / 3600, 2);
  out.push_back(':');
  appendDigits(out, secs / 60 % 60, 2);
  out.push_back(':');
  appendDigits(out, secs % 60, 2);
  if (t.nanos != 0) {
    char ns[9];
    int32_t v = t.nanos;
    for (int i = 8; i >= 0; i--, v /= 10) ns[i] = static_cast<char>('0' + v % 10);
    size_t len = 9;
    while (len > 0 && ns[len - 1] == '0') len--;
    out.push_back('.');
    out.append(ns, len);
  }
  if (t.offset == 0) {
    out.push_back('Z');
  } else {
    int32_t zone = t.offset / 60;
    if (zone < 0) {
      out.push_back('-');
      zone = -zone;
    } else {
      out.push_back('+');
    }
    appendDigits(out, zone / 60, 2);
    out.push_back(':');
    appendDigits(out, zone % 60, 2);
  }
  return base::Status::OK();
}

base::Status appendEventLine(std::string& out, const event& e) {
  size_t old = out.size();
  out.push_back('{');
  if (e.Time) {
    out.append("\"Time\":\"");
    base::Status st = appendRFC3339(out, *e.Time);
    if (!st.ok()) {
      out.resize(old);
      return st.Wrap("json: error calling MarshalJSON for type *time.Time: ");
    }
    out.append("\",");
  }
  out.append("\"Action\":");
  appendJSONString(out, e.Action);
  if (!e.Package.empty()) {
    out.append(",\"Package\":");
    appendJSONString(out, e.Package);
  }
  if (!e.Test.empty()) {
    out.append(",\"Test\":");
    appendJSONString(out, e.Test);
  }
  if (e.Elapsed) {
    out.append(",\"Elapsed\":");
    base::Status st = appendJSONNumber(out, *e.Elapsed);
    if (!st.ok()) {
      out.resize(old);
      return st;
    }
  }
  if (e.Output) {
    out.append(",\"Output\":");
    appendJSONString(out, e.Output->MarshalText());
  }
  out.append("}\n");
  return base::Status::OK();
}

}  // namespace verdictor
