#include "cmd/api/apifile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

// Go's text for an errno: strerror's, starting in lower case.
std::string errnoText(int err) {
  std::string text = std::strerror(err);
  bool acronym = text.size() > 1 && text[1] >= 'A' && text[1] <= 'Z';
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' && !acronym) text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

class fd {
 public:
  explicit fd(int v) : v_(v) {}
  fd(const fd&) = delete;
  fd& operator=(const fd&) = delete;
  ~fd() {
    if (v_ >= 0) ::close(v_);
  }
  int get() const { return v_; }

 private:
  int v_;
};

// Reads the whole file, refusing more than maxAPIFileSize bytes; the cause
// is written as Go writes path errors ("open NAME: no such file or directory").
base::Result<std::string> readFile(const std::string& name) {
  fd f(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
  if (f.get() < 0) return base::Status::Error("open " + name + ": " + errnoText(errno));
  struct stat st;
  if (::fstat(f.get(), &st) != 0) return base::Status::Error("stat " + name + ": " + errnoText(errno));
  std::string data;
  if (S_ISREG(st.st_mode) && st.st_size > 0) {
    if (static_cast<unsigned long long>(st.st_size) > maxAPIFileSize) {
      return base::Status::Error("read " + name + ": file too large");
    }
    data.reserve(static_cast<size_t>(st.st_size));
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(f.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return base::Status::Error("read " + name + ": " + errnoText(errno));
    }
    if (n == 0) break;
    if (data.size() + static_cast<size_t>(n) > maxAPIFileSize) {
      return base::Status::Error("read " + name + ": file too large");
    }
    data.append(buf, static_cast<size_t>(n));
  }
  return data;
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
  base::Result<std::string> data = readFile(filename);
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
    std::string name(names.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    base::Result<std::vector<std::string>> features = fileFeatures(name);
    if (!features.ok()) return features.status();
    for (std::string& f : *features) all.push_back(std::move(f));
    if (comma == std::string_view::npos) return all;
    start = comma + 1;
  }
}

}  // namespace api
