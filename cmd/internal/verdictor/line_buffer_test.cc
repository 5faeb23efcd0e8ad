// Tests of line buffering, UTF-8 trimming and benchmark name recognition.
#include "cmd/internal/verdictor/line_buffer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace verdictor {
namespace {

TEST(TrimUTF8, Table) {
  struct Case {
    std::string in;
    size_t want;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"ab\xC3", 2},             // first byte of a two-byte sequence
      {"ab\xC3\xA9", 4},         // complete two-byte sequence
      {"x\xE2", 1},              // three-byte sequence, one byte there
      {"x\xE2\x82", 1},          // three-byte sequence, two bytes there
      {"x\xE2\x82\xAC", 4},      // complete three-byte sequence
      {"x\xF0", 1},              // four-byte sequence, one byte there
      {"x\xF0\x9F\x98", 1},      // four-byte sequence, three bytes there
      {"x\xF0\x9F\x98\x80", 5},  // complete: three continuation bytes end it
      {"\x80\x80\x80", 3},       // only continuation bytes
      {"a\x80\x80\x80", 4},      // the lead byte is never looked at
      {"\xF0", 0},               // nothing but an unfinished start
      {"a\xFF", 2},              // not a lead byte: handed on
      {"a\xC3\x80\x80", 4},      // two-byte lead too far back to be unfinished
      {"a\xE2\x80\x80", 4},      // three-byte lead with both continuation bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trimUTF8(c.in), c.want) << testing::PrintToString(c.in);
  }
}

TEST(IsBenchmarkName, Table) {
  struct Case {
    std::string in;
    bool want;
  };
  const Case cases[] = {
      {"Benchmark", true},
      {"BenchmarkFoo", true},
      {"BenchmarkFoo-8", true},
      {"Benchmark1", true},
      {"Benchmark-", true},
      {"Benchmark_x", true},
      {"Benchmark\xC3\x89", true},  // É, upper case
      {"Benchmark\xCE\xA3", true},  // Σ, upper case
      {"Benchmark\xFF", true},      // invalid byte reads as U+FFFD
      {"Benchmarkfoo", false},
      {"Benchmark\xC3\xA9", false},  // é, lower case
      {"Benchmark\xCF\x83", false},  // σ, lower case
      {"benchmarkFoo", false},
      {"Bench", false},
      {"", false},
      {" BenchmarkFoo", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isBenchmarkName(c.in), c.want) << testing::PrintToString(c.in);
  }
}

// Records what a lineBuffer hands on, "L:" for a whole line, "P:" for a part.
struct Recorder {
  std::vector<std::string> got;
  lineBuffer make(size_t capacity) {
    return lineBuffer(
        capacity, [this](std::string_view s) { got.push_back("L:" + std::string(s)); },
        [this](std::string_view s) { got.push_back("P:" + std::string(s)); });
  }
};

TEST(LineBuffer, Table) {
  struct Case {
    const char* name;
    size_t capacity;
    std::vector<std::string> writes;
    std::vector<std::string> want;  // after the writes and a flush
  };
  const Case cases[] = {
      {"whole lines", 8, {"a\nbc\n"}, {"L:a\n", "L:bc\n"}},
      {"lines across writes", 8, {"a", "b\nc", "\n"}, {"L:ab\n", "L:c\n"}},
      {"unfinished line flushed", 8, {"a\nxyz"}, {"L:a\n", "P:xyz"}},
      {"nothing to flush", 8, {"a\n"}, {"L:a\n"}},
      {"empty write", 8, {""}, {}},
      {"line of exactly the capacity", 8, {"0123456\n"}, {"L:0123456\n"}},
      {"line one over the capacity", 8, {"01234567\n"}, {"P:01234567", "P:\n"}},
      {"long line in chunks", 4, {"abcdefghij\nk\n"}, {"P:abcd", "P:efgh", "P:ij\n", "L:k\n"}},
      {"long line then unfinished rest", 4, {"abcdef"}, {"P:abcd", "P:ef"}},
      {"character straddles the limit", 8, {"abcdefg\xC3\xA9\n"}, {"P:abcdefg", "P:\xC3\xA9\n"}},
      {"four-byte character straddles the limit",
       8,
       {"abcde\xF0\x9F\x98\x80\n"},
       {"P:abcde", "P:\xF0\x9F\x98\x80\n"}},
      {"full buffer ending in a whole character",
       8,
       {"abcd\xF0\x9F\x98\x80xy\n"},
       {"P:abcd\xF0\x9F\x98\x80", "P:xy\n"}},
      {"full buffer ending in continuation bytes only",
       4,
       {"\x80\x80\x80\x80\n"},
       {"P:\x80\x80\x80\x80", "P:\n"}},
      {"benchmark name handed on at the tab",
       64,
       {"BenchmarkFoo-8  \t", "100\t5 ns/op\n"},
       {"P:BenchmarkFoo-8  \t", "P:100\t5 ns/op\n"}},
      {"benchmark line arriving whole",
       64,
       {"BenchmarkFoo-8\t100\t5 ns/op\n"},
       {"L:BenchmarkFoo-8\t100\t5 ns/op\n"}},
      {"bare Benchmark name", 64, {"Benchmark\t", "x\n"}, {"P:Benchmark\t", "P:x\n"}},
      {"benchmark name after a whole line",
       64,
       {"ok\nBenchmarkX\t1"},
       {"L:ok\n", "P:BenchmarkX\t", "P:1"}},
      {"lower-case letter after Benchmark waits",
       64,
       {"Benchmarkfoo\t", "x\n"},
       {"L:Benchmarkfoo\tx\n"}},
      {"other text before a tab waits", 64, {"ok  \tpkg", "\t0.1s\n"}, {"L:ok  \tpkg\t0.1s\n"}},
      {"second tab of a benchmark line waits",
       64,
       {"BenchmarkX\t", "1\t", "2\n"},
       {"P:BenchmarkX\t", "P:1\t2\n"}},
      // After a buffered line is completed, the rest of the write is read in
      // place, in the windows the buffer would have seen.
      {"window after a buffered line",
       8,
       {"ab", "c\nBenchmarkXY\t1\n"},
       {"L:abc\n", "P:Benchmar", "P:kXY\t1\n"}},
      {"buffered line grown past the capacity",
       8,
       {"ab", "cdefghijkl\nmn"},
       {"P:abcdefgh", "P:ijkl\n", "P:mn"}},
      {"lines after a buffered line's last part",
       8,
       {"abcdefg", "hi\njk\nlm\n"},
       {"P:abcdefgh", "P:i\n", "L:jk\n", "L:lm\n"}},
      {"benchmark name in the window after a buffered line",
       12,
       {"x", "yz\nBenchmarkQ\t7\nend\n"},
       {"L:xyz\n", "P:BenchmarkQ\t", "P:7\n", "L:end\n"}},
  };
  for (const Case& c : cases) {
    Recorder r;
    lineBuffer lb = r.make(c.capacity);
    for (const std::string& w : c.writes) lb.write(w);
    lb.flush();
    EXPECT_EQ(r.got, c.want) << c.name;
  }
}

TEST(LineBuffer, FlushTwiceHandsOnOnce) {
  Recorder r;
  lineBuffer lb = r.make(8);
  lb.write("abc");
  lb.flush();
  lb.flush();
  EXPECT_EQ(r.got, (std::vector<std::string>{"P:abc"}));
}

// Lines that are not benchmark lines come out the same however the stream is cut.
TEST(LineBuffer, ChunkingDoesNotMatter) {
  std::string input;
  for (int i = 0; i < 200; i++) {
    input += std::string(static_cast<size_t>(i * 7 % 53), 'a' + i % 26);
    if (i % 5 == 0) input += "\xE2\x82\xAC";  // €
    if (i % 9 == 0) input += "\t";
    input += "\n";
  }
  input += "tail without newline";
  auto feed = [&](const std::vector<size_t>& cuts) {
    Recorder r;
    lineBuffer lb = r.make(16);
    size_t at = 0;
    std::string scratch;  // reused, so nothing may keep a view of it
    for (size_t n : cuts) {
      scratch.assign(input, at, n);
      lb.write(scratch);
      scratch.assign(scratch.size(), '#');
      at += n;
    }
    lb.flush();
    return r.got;
  };
  std::vector<std::string> whole = feed({input.size()});
  std::vector<size_t> ones(input.size(), 1);
  EXPECT_EQ(feed(ones), whole);
  std::mt19937 rng(42);
  for (int round = 0; round < 20; round++) {
    std::vector<size_t> cuts;
    for (size_t left = input.size(); left > 0;) {
      size_t n = std::min<size_t>(left, 1 + rng() % 40);
      cuts.push_back(n);
      left -= n;
    }
    EXPECT_EQ(feed(cuts), whole) << "round " << round;
  }
}

}  // namespace
}  // namespace verdictor
