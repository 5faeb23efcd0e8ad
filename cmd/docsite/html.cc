// Escaping and link-target rules of the pages.
#include "cmd/docsite/html.h"

#include "platform/base/utf8.h"

namespace docsite {

void AppendEscaped(std::string& out, std::string_view s) {
  out.reserve(out.size() + s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      switch (c) {
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        case '"':
          out += "&#34;";
          break;
        case '\'':
          out += "&#39;";
          break;
        case '\t':
        case '\n':
          out.push_back(static_cast<char>(c));
          break;
        default:
          if (c >= 0x20 && c != 0x7f) out.push_back(static_cast<char>(c));
      }
      i++;
      continue;
    }
    base::utf8::Decoded d = base::utf8::DecodeRune(s.substr(i));
    if (d.rune == base::utf8::RuneError && d.size <= 1) {
      out += "\xEF\xBF\xBD";
      i++;
      continue;
    }
    out.append(s.substr(i, d.size));
    i += d.size;
  }
}

std::string Escape(std::string_view s) {
  std::string out;
  AppendEscaped(out, s);
  return out;
}

std::optional<std::string> SafeLinkTarget(std::string_view url) {
  // Browsers drop leading controls and spaces and ignore tabs and newlines
  // inside a scheme ("java\tscript:"), so such a target is refused outright.
  for (char c : url) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || c == '\\') return std::nullopt;
  }
  if (url.empty()) return std::nullopt;
  size_t colon = url.find(':');
  size_t delim = url.find_first_of("/?#");
  if (colon == std::string_view::npos || (delim != std::string_view::npos && delim < colon)) {
    // No scheme: relative. "//host" is a network reference, still http(s).
    return std::string(url);
  }
  std::string scheme;
  for (char c : url.substr(0, colon)) scheme.push_back(static_cast<char>(c | 0x20));
  if (scheme == "http" || scheme == "https") return std::string(url);
  return std::nullopt;
}

std::string EscapePath(std::string_view path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : path) {
    unsigned char c = static_cast<unsigned char>(ch);
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

std::optional<std::string> UnescapePath(std::string_view s) {
  auto val = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < s.size(); i++) {
    if (s[i] != '%') {
      out.push_back(s[i]);
      continue;
    }
    if (i + 2 >= s.size()) return std::nullopt;
    int hi = val(s[i + 1]), lo = val(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    char c = static_cast<char>(hi * 16 + lo);
    if (c == 0) return std::nullopt;
    out.push_back(c);
    i += 2;
  }
  return out;
}

}  // namespace docsite
