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
    if (n_ == 0) {
      b = handWindows(b);
      std::memcpy(buf, b.data(), b.size());
      n_ = b.size();
      return;
    }
    // The buffered start of a line, completed from b.
    size_t old = n_;
    size_t k = std::min(cap_ - n_, b.size());
    std::memcpy(buf + n_, b.data(), k);
    n_ += k;
    b.remove_prefix(k);
    size_t rest = handWindow(buf, n_);
    if (rest >= old && !b.empty()) {
      // What is left came from b, which goes on from there: scan it in
      // place rather than through the buffer.
      size_t back = n_ - rest;
      b = std::string_view(b.data() - back, b.size() + back);
      n_ = 0;
      continue;
    }
    std::memmove(buf, buf + rest, n_ - rest);
    n_ -= rest;
  }
}

size_t lineBuffer::handWindow(const char* w, size_t n) {
  size_t i = 0;
  while (i < n) {
    if (const char* p = find(w + i, n - i, '\n')) {
      size_t end = static_cast<size_t>(p - w) + 1;
      std::string_view chunk(w + i, end - i);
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
      if (const char* q = find(w + i, n - i, '\t')) {
        size_t tab = static_cast<size_t>(q - w);
        std::string_view name(w + i, tab - i);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (isBenchmarkName(name)) {
          part_(std::string_view(w + i, tab + 1 - i));
          mid_ = true;
          i = tab + 1;
        }
      }
    }
    break;
  }
  if (i == 0 && n == cap_) {
    // A full window without a line feed: hand on what cannot end inside a
    // character.
    size_t t = trimUTF8(std::string_view(w, n));
    if (t == 0) t = n;  // cannot happen with capacity >= 4; never stall
    part_(std::string_view(w, t));
    mid_ = true;
    return t;
  }
  return i;
}

std::string_view lineBuffer::handWindows(std::string_view b) {
  // The windows are those the buffer would see: each starts where the last
  // left off and holds up to cap_ bytes.
  while (!b.empty()) {
    size_t n = std::min(cap_, b.size());
    size_t rest = handWindow(b.data(), n);
    if (n == b.size()) return b.substr(rest);
    b.remove_prefix(rest);
  }
  return b;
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
