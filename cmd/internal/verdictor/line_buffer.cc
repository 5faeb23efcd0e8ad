// Collects stream bytes into whole lines for the converter (line_buffer.h).
#include "cmd/internal/verdictor/line_buffer.h"

#include <cassert>
#include <cstring>
#include <utility>

#include "platform/base/unicode.h"
#include "platform/base/utf8.h"

namespace verdictor {

namespace {

constexpr std::string_view benchmark = "Benchmark";

const char* find(const char* p, size_t n, char c) {
  return static_cast<const char*>(std::memchr(p, c, n));
}

}  // namespace

lineBuffer::lineBuffer(size_t capacity, Handler line, Handler part)
    : b_(new char[capacity]), cap_(capacity), line_(std::move(line)), part_(std::move(part)) {
  assert(capacity >= 4);
}

void lineBuffer::write(std::string_view b) {
  // A whole line arriving on its own into an empty buffer would be copied in
  // and handed on unchanged: hand it on directly.
  if (n_ == 0 && !mid_ && !b.empty() && b.size() <= cap_ && b.back() == '\n' &&
      find(b.data(), b.size() - 1, '\n') == nullptr) {
    line_(b);
    return;
  }
  char* buf = b_.get();
  while (!b.empty()) {
    size_t k = std::min(cap_ - n_, b.size());
    std::memcpy(buf + n_, b.data(), k);
    n_ += k;
    b.remove_prefix(k);

    size_t i = 0;
    while (i < n_) {
      if (const char* p = find(buf + i, n_ - i, '\n')) {
        size_t end = static_cast<size_t>(p - buf) + 1;
        std::string_view chunk(buf + i, end - i);
        if (mid_) {
          mid_ = false;
          part_(chunk);
        } else {
          line_(chunk);
        }
        i = end;
        continue;
      }
      if (!mid_) {
        if (const char* q = find(buf + i, n_ - i, '\t')) {
          size_t tab = static_cast<size_t>(q - buf);
          std::string_view name(buf + i, tab - i);
          while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
          if (isBenchmarkName(name)) {
            part_(std::string_view(buf + i, tab + 1 - i));
            mid_ = true;
            i = tab + 1;
          }
        }
      }
      break;
    }

    if (i == 0 && n_ == cap_) {
      size_t t = trimUTF8(std::string_view(buf, n_));
      if (t == 0) t = n_;  // cannot happen with capacity >= 4; never stall
      part_(std::string_view(buf, t));
      std::memmove(buf, buf + t, n_ - t);
      n_ -= t;
      mid_ = true;
    } else if (i > 0) {
      std::memmove(buf, buf + i, n_ - i);
      n_ -= i;
    }
  }
}

void lineBuffer::flush() {
  if (n_ == 0) return;
  size_t n = std::exchange(n_, 0);
  part_(std::string_view(b_.get(), n));
}

bool isBenchmarkName(std::string_view b) {
  if (!b.starts_with(benchmark)) return false;
  if (b.size() == benchmark.size()) return true;
  base::utf8::Decoded d = base::utf8::DecodeRune(b.substr(benchmark.size()));
  return !base::unicode::IsLower(d.rune);
}

size_t trimUTF8(std::string_view b) {
  size_t n = b.size();
  for (size_t i = 1; i <= 3 && i <= n; i++) {
    unsigned char c = static_cast<unsigned char>(b[n - i]);
    if ((c & 0xC0) == 0x80) continue;
    if (((c & 0xE0) == 0xC0 && i == 1) || ((c & 0xF0) == 0xE0 && i < 3) || (c & 0xF8) == 0xF0) {
      return n - i;
    }
    return n;
  }
  return n;
}

}  // namespace verdictor
