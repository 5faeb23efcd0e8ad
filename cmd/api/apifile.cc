#include "cmd/api/apifile.h"

#include "platform/base/file.h"
#include "platform/base/unicode.h"
#include "platform/base/utf8.h"

namespace api {
namespace {

bool isAsciiSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trimLeft(std::string_view s) {
  while (!s.empty()) {
    auto c = static_cast<unsigned char>(s.front());
    if (c < 0x80) {
      if (!isAsciiSpace(c)) break;
      s.remove_prefix(1);
      continue;
    }
    base::utf8::Decoded d = base::utf8::DecodeRune(s);
    if (d.rune == base::utf8::RuneError || !base::unicode::IsSpace(d.rune)) break;
    s.remove_prefix(static_cast<size_t>(d.size));
  }
  return s;
}

std::string_view trimRight(std::string_view s) {
  while (!s.empty()) {
    auto c = static_cast<unsigned char>(s.back());
    if (c < 0x80) {
      if (!isAsciiSpace(c)) break;
      s.remove_suffix(1);
      continue;
    }
    base::utf8::Decoded d = base::utf8::DecodeLastRune(s);
    if (d.rune == base::utf8::RuneError || !base::unicode::IsSpace(d.rune)) break;
    s.remove_suffix(static_cast<size_t>(d.size));
  }
  return s;
}

}  // namespace

std::string_view trimSpace(std::string_view s) { return trimRight(trimLeft(s)); }

std::string_view dropAnnotation(std::string_view line) {
  size_t end = line.size();
  size_t i = end;
  while (i > 0 && line[i - 1] >= '0' && line[i - 1] <= '9') --i;
  if (i == end || i < 2 || line[i - 1] != '#' || line[i - 2] != ' ') return line;
  return trimRight(line.substr(0, i - 2));
}

std::vector<std::string> parseFeatures(std::string_view content) {
  std::vector<std::string> features;
  size_t start = 0;
  while (start <= content.size()) {
    size_t nl = content.find('\n', start);
    size_t stop = nl == std::string_view::npos ? content.size() : nl;
    std::string_view line = trimSpace(content.substr(start, stop - start));
    if (!line.empty() && line[0] != '#') features.emplace_back(dropAnnotation(line));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return features;
}

base::Result<std::vector<std::string>> fileFeatures(const std::string& filename) {
  if (filename.empty()) return std::vector<std::string>{};
  base::Result<std::string> data = base::ReadFile(filename, maxAPIFileSize);
  if (!data.ok()) {
    return base::Status::Error("Error reading file " + filename + ": " + data.status().message());
  }
  return parseFeatures(*data);
}

base::Result<std::vector<std::string>> filesFeatures(std::string_view names) {
  std::vector<std::string> all;
  size_t start = 0;
  for (;;) {
    size_t comma = names.find(',', start);
    std::string name(names.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    base::Result<std::vector<std::string>> features = fileFeatures(name);
    if (!features.ok()) return features.status();
    for (std::string& f : *features) all.push_back(std::move(f));
    if (comma == std::string_view::npos) return all;
    start = comma + 1;
  }
}

}  // namespace api
