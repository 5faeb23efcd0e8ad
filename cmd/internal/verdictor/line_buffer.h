// Line buffering for the test-output converter: a lineBuffer collects the
// bytes of a stream that arrives in chunks of any size and hands every whole
// line to one handler and every partial line to another, never holding more
// than its fixed capacity. A line that does not fit is handed on in chunks as
// it arrives (never splitting a UTF-8 sequence that could still be valid), and
// a line that starts with a benchmark name and a tab is handed on up to and
// including the tab without waiting for its line feed.
//
// The chunk given to a handler is a view of the buffer, valid only during the
// call. A lineBuffer is used by one thread at a time; handlers may not call
// back into the same buffer.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace verdictor {

// Capacity of the converter's input buffer: the longest input line, line feed
// included, that the line parser sees.
inline constexpr size_t inBuffer = 4096;
// Capacity of the converter's output buffer: the most bytes in one output event.
inline constexpr size_t outBuffer = 1024;

class lineBuffer {
 public:
  using Handler = std::function<void(std::string_view)>;

  // REQUIRES: capacity >= 4 (room for the longest UTF-8 sequence).
  lineBuffer(size_t capacity, Handler line, Handler part);
  lineBuffer(const lineBuffer&) = delete;
  lineBuffer& operator=(const lineBuffer&) = delete;

  // Takes all of b, handing on whatever lines and partial lines it completes.
  void write(std::string_view b);
  // write(line) for a line known to end in its only line feed: when nothing
  // is buffered and it fits, it is handed on without a scan.
  void writeLine(std::string_view line) {
    if (n_ == 0 && !mid_ && line.size() <= cap_) {
      line_(line);
    } else {
      write(line);
    }
  }
  // Whether nothing is buffered and no line has been partly handed on: a
  // whole line that fits would go straight to the line handler.
  bool idle() const { return n_ == 0 && !mid_; }
  // Hands whatever is buffered to the partial-line handler and empties the
  // buffer; does nothing when it is empty. Leaves mid unchanged.
  void flush();

 private:
  // Hands on the lines of the n bytes at w, as the buffer's content (a line
  // started earlier, completed), then a benchmark name or, when w is a full
  // buffer without a line feed, a part of it; returns the offset of what is
  // left, the start of a line not yet complete.
  size_t handWindow(const char* w, size_t n);
  // Hands on the lines of b, read in place, and returns what is left.
  // REQUIRES: the buffer is empty.
  std::string_view handWindows(std::string_view b);

  std::unique_ptr<char[]> b_;
  size_t cap_;
  size_t n_ = 0;      // bytes of b_ in use
  bool mid_ = false;  // a line has been partly handed on
  Handler line_;
  Handler part_;
};

// Whether b can be the name field of a benchmark result line: "Benchmark"
// alone, or followed by a character that is not a lowercase letter.
bool isBenchmarkName(std::string_view b);

// Returns the largest t <= b.size() such that b[:t] does not end in the middle
// of a UTF-8 sequence that could still be completed. At most three bytes are
// left behind.
size_t trimUTF8(std::string_view b);

}  // namespace verdictor
