// UTF-8 decoding and encoding with Go's rules (utf8.h).
#include "platform/base/utf8.h"

namespace base::utf8 {

namespace {
constexpr char32_t surrogateMin = 0xD800;
constexpr char32_t surrogateMax = 0xDFFF;

inline bool isCont(unsigned char b) { return (b & 0xC0) == 0x80; }
}  // namespace

Decoded DecodeRune(std::string_view s) {
  if (s.empty()) return {RuneError, 0};
  auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return {b0, 1};
  int need;
  char32_t r;
  char32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1, r = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2, r = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3, r = b0 & 0x07, min = 0x10000;
  } else {
    return {RuneError, 1};
  }
  if (s.size() < static_cast<size_t>(need) + 1) return {RuneError, 1};
  for (int i = 1; i <= need; i++) {
    auto b = static_cast<unsigned char>(s[i]);
    if (!isCont(b)) return {RuneError, 1};
    r = (r << 6) | (b & 0x3F);
  }
  if (r < min || r > MaxRune || (r >= surrogateMin && r <= surrogateMax)) return {RuneError, 1};
  return {r, need + 1};
}

Decoded DecodeLastRune(std::string_view s) {
  if (s.empty()) return {RuneError, 0};
  size_t end = s.size();
  size_t start = end - 1;
  if (static_cast<unsigned char>(s[start]) < 0x80) return {static_cast<unsigned char>(s[start]), 1};
  size_t lim = end >= UTFMax ? end - UTFMax : 0;
  while (start > lim && !RuneStart(static_cast<unsigned char>(s[start]))) start--;
  Decoded d = DecodeRune(s.substr(start));
  if (start + d.size != end) return {RuneError, 1};
  return d;
}

bool Valid(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      i++;
      continue;
    }
    Decoded d = DecodeRune(s.substr(i));
    if (d.rune == RuneError && d.size == 1) return false;
    i += d.size;
  }
  return true;
}

bool ValidRune(char32_t r) { return r <= MaxRune && !(r >= surrogateMin && r <= surrogateMax); }

size_t RuneCount(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); n++) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      i++;
    } else {
      i += DecodeRune(s.substr(i)).size;
    }
  }
  return n;
}

int RuneLen(char32_t r) {
  if (r < 0x80) return 1;
  if (r < 0x800) return 2;
  if (r >= surrogateMin && r <= surrogateMax) return -1;
  if (r < 0x10000) return 3;
  if (r <= MaxRune) return 4;
  return -1;
}

void AppendRune(std::string& out, char32_t r) {
  if (!ValidRune(r)) r = RuneError;
  if (r < 0x80) {
    out.push_back(static_cast<char>(r));
  } else if (r < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (r >> 6)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  } else if (r < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (r >> 12)));
    out.push_back(static_cast<char>(0x80 | ((r >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (r >> 18)));
    out.push_back(static_cast<char>(0x80 | ((r >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((r >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  }
}

}  // namespace base::utf8
