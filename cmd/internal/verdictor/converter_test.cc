// Tests of the converter: streams fed whole or in pieces, line and output
// limits, timestamps, pending reports, hostile input and closing.
#include "cmd/internal/verdictor/converter.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "cmd/internal/verdictor/stream_check.h"

namespace verdictor {
namespace {

// A clock that always shows the same local time and whose monotonic reading
// advances by the given steps, one per call (the first call is creation).
Clock fakeClock(LocalTime now, std::vector<int64_t> readings = {0, 0}) {
  auto state = std::make_shared<std::pair<std::vector<int64_t>, size_t>>(std::move(readings), 0);
  return Clock{[now] { return now; },
               [state] {
                 auto& [r, i] = *state;
                 return r[std::min(i++, r.size() - 1)];
               }};
}

const LocalTime someTime{1700000000, 120000000, 3600};  // 2023-11-14T23:13:20.12+01:00

// Feeds input in pieces of the given sizes (the rest in one piece) through a
// reused buffer, closes, and returns what each call of the sink received.
std::vector<std::string> convert(const std::string& input, const std::vector<size_t>& cuts,
                                 Mode mode = 0, std::string_view pkg = "",
                                 Clock clock = fakeClock(someTime)) {
  std::vector<std::string> got;
  auto c = NewConverter([&got](std::string_view line) { got.emplace_back(line); }, pkg, mode,
                        std::move(clock));
  std::string scratch;
  size_t at = 0;
  auto feed = [&](size_t n) {
    scratch.assign(input, at, n);
    EXPECT_EQ(c->Write(scratch), scratch.size());
    scratch.assign(scratch.size(), '#');  // the converter must have kept nothing
    at += n;
  };
  for (size_t n : cuts) {
    if (at + n > input.size()) break;
    feed(n);
  }
  if (at < input.size()) feed(input.size() - at);
  c->Close();
  return got;
}

std::vector<size_t> oneByte(const std::string& s) { return std::vector<size_t>(s.size(), 1); }

std::vector<size_t> randomCuts(const std::string& s, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<size_t> cuts;
  for (size_t left = s.size(); left > 0;) {
    size_t n = std::min<size_t>(left, 1 + rng() % 23);
    cuts.push_back(n);
    left -= n;
  }
  return cuts;
}

// The expected event lines, one per line of text.
std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> out;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    out.emplace_back(text.substr(0, nl + 1));
    text.remove_prefix(nl + 1);
  }
  return out;
}

struct StreamCase {
  const char* name;
  std::string input;
  std::string want;       // fed whole, and however it is cut
  std::string wantSplit;  // when not empty: fed in one-byte writes (benchmark lines)
  std::string pkg = "";
};

const StreamCase streamCases[] = {
    {"empty input", "", R"({"Action":"pass"}
)",
     ""},
    {"passing test with package",
     "=== RUN   TestA\n    a_test.go:5: log\n--- PASS: TestA (0.01s)\nPASS\nok  \tp\t0.1s\n",
     R"({"Action":"run","Package":"example.com/p","Test":"TestA"}
{"Action":"output","Package":"example.com/p","Test":"TestA","Output":"=== RUN   TestA\n"}
{"Action":"output","Package":"example.com/p","Test":"TestA","Output":"    a_test.go:5: log\n"}
{"Action":"output","Package":"example.com/p","Test":"TestA","Output":"--- PASS: TestA (0.01s)\n"}
{"Action":"pass","Package":"example.com/p","Test":"TestA"}
{"Action":"output","Package":"example.com/p","Output":"PASS\n"}
{"Action":"output","Package":"example.com/p","Output":"ok  \tp\t0.1s\n"}
{"Action":"pass","Package":"example.com/p"}
)",
     "", "example.com/p"},
    {"pause comes after its line, run and cont before",
     "=== RUN   TestP\n=== PAUSE TestP\n=== RUN   TestQ\n=== CONT  TestP\n--- PASS: TestP (0.00s)\n"
     "--- PASS: TestQ (0.00s)\nPASS\n",
     R"({"Action":"run","Test":"TestP"}
{"Action":"output","Test":"TestP","Output":"=== RUN   TestP\n"}
{"Action":"output","Test":"TestP","Output":"=== PAUSE TestP\n"}
{"Action":"pause","Test":"TestP"}
{"Action":"run","Test":"TestQ"}
{"Action":"output","Test":"TestQ","Output":"=== RUN   TestQ\n"}
{"Action":"cont","Test":"TestP"}
{"Action":"output","Test":"TestP","Output":"=== CONT  TestP\n"}
{"Action":"output","Test":"TestP","Output":"--- PASS: TestP (0.00s)\n"}
{"Action":"pass","Test":"TestP"}
{"Action":"output","Test":"TestQ","Output":"--- PASS: TestQ (0.00s)\n"}
{"Action":"pass","Test":"TestQ"}
{"Action":"output","Output":"PASS\n"}
{"Action":"pass"}
)",
     ""},
    {"nested reports come out innermost first",
     "=== RUN   TestN\n=== RUN   TestN/a\n--- FAIL: TestN (0.00s)\n    --- FAIL: TestN/a (0.00s)\n"
     "        n_test.go:9: boom\n=== RUN   TestM\nFAIL\n",
     R"({"Action":"run","Test":"TestN"}
{"Action":"output","Test":"TestN","Output":"=== RUN   TestN\n"}
{"Action":"run","Test":"TestN/a"}
{"Action":"output","Test":"TestN/a","Output":"=== RUN   TestN/a\n"}
{"Action":"output","Test":"TestN","Output":"--- FAIL: TestN (0.00s)\n"}
{"Action":"output","Test":"TestN/a","Output":"    --- FAIL: TestN/a (0.00s)\n"}
{"Action":"output","Test":"TestN/a","Output":"        n_test.go:9: boom\n"}
{"Action":"fail","Test":"TestN/a"}
{"Action":"fail","Test":"TestN"}
{"Action":"run","Test":"TestM"}
{"Action":"output","Test":"TestM","Output":"=== RUN   TestM\n"}
{"Action":"output","Output":"FAIL\n"}
{"Action":"fail"}
)",
     ""},
    {"indented lines go to the report one level up, deeper ones keep the test",
     "--- FAIL: TestX (0.00s)\n    --- FAIL: TestX/a (0.00s)\n    x_test.go:3: msg\n            "
     "deep\n"
     "        x_test.go:4: sub\nafter\n",
     R"({"Action":"output","Test":"TestX","Output":"--- FAIL: TestX (0.00s)\n"}
{"Action":"output","Test":"TestX/a","Output":"    --- FAIL: TestX/a (0.00s)\n"}
{"Action":"output","Test":"TestX","Output":"    x_test.go:3: msg\n"}
{"Action":"output","Test":"TestX","Output":"            deep\n"}
{"Action":"output","Test":"TestX/a","Output":"        x_test.go:4: sub\n"}
{"Action":"output","Test":"TestX/a","Output":"after\n"}
{"Action":"fail","Test":"TestX/a"}
{"Action":"fail","Test":"TestX"}
{"Action":"pass"}
)",
     ""},
    {"a report at the same level flushes the pending one",
     "--- PASS: TestA (0.00s)\n    --- PASS: TestA/x (0.00s)\n--- PASS: TestB (0.00s)\nPASS\n",
     R"({"Action":"output","Test":"TestA","Output":"--- PASS: TestA (0.00s)\n"}
{"Action":"output","Test":"TestA/x","Output":"    --- PASS: TestA/x (0.00s)\n"}
{"Action":"pass","Test":"TestA/x"}
{"Action":"pass","Test":"TestA"}
{"Action":"output","Test":"TestB","Output":"--- PASS: TestB (0.00s)\n"}
{"Action":"pass","Test":"TestB"}
{"Action":"output","Output":"PASS\n"}
{"Action":"pass"}
)",
     ""},
    {"indented report without a pending report is plain output",
     "=== RUN   TestA\n    --- PASS: TestA/b (0.00s)\n    === RUN   TestA/c\nPASS\n",
     R"({"Action":"run","Test":"TestA"}
{"Action":"output","Test":"TestA","Output":"=== RUN   TestA\n"}
{"Action":"output","Test":"TestA","Output":"    --- PASS: TestA/b (0.00s)\n"}
{"Action":"output","Test":"TestA","Output":"    === RUN   TestA/c\n"}
{"Action":"output","Output":"PASS\n"}
{"Action":"pass"}
)",
     ""},
    {"output after a report stays with its test until the next marker",
     "--- SKIP: TestA (0.00s)\nextra\n=== RUN   TestB\n",
     R"({"Action":"output","Test":"TestA","Output":"--- SKIP: TestA (0.00s)\n"}
{"Action":"output","Test":"TestA","Output":"extra\n"}
{"Action":"skip","Test":"TestA"}
{"Action":"run","Test":"TestB"}
{"Action":"output","Test":"TestB","Output":"=== RUN   TestB\n"}
{"Action":"pass","Test":"TestB"}
)",
     ""},
    {"PASS with carriage return is not a final result", "=== RUN   T\nFAIL\r\n",
     R"({"Action":"run","Test":"T"}
{"Action":"output","Test":"T","Output":"=== RUN   T\n"}
{"Action":"output","Test":"T","Output":"FAIL\r\n"}
{"Action":"pass","Test":"T"}
)",
     ""},
    {"final result without line feed is only output", "=== RUN   T\nFAIL",
     R"({"Action":"run","Test":"T"}
{"Action":"output","Test":"T","Output":"=== RUN   T\n"}
{"Action":"output","Test":"T","Output":"FAIL"}
{"Action":"pass","Test":"T"}
)",
     ""},
    {"FAIL with package line, the last final result wins", "PASS\nFAIL\tp\t0.1s\n",
     R"({"Action":"output","Output":"PASS\n"}
{"Action":"output","Output":"FAIL\tp\t0.1s\n"}
{"Action":"fail"}
)",
     ""},
    {"no test files", "?   \tp\t[no test files]\n",
     R"({"Action":"output","Output":"?   \tp\t[no test files]\n"}
{"Action":"skip"}
)",
     ""},
    {"no test files overridden by a later final result", "?   \tp\t[no test files]\nPASS\n",
     R"({"Action":"output","Output":"?   \tp\t[no test files]\n"}
{"Action":"output","Output":"PASS\n"}
{"Action":"pass"}
)",
     ""},
    {"no test files ignored while a report is pending",
     "--- PASS: T (0.00s)\n?   \tp\t[no test files]\n",
     R"({"Action":"output","Test":"T","Output":"--- PASS: T (0.00s)\n"}
{"Action":"output","Test":"T","Output":"?   \tp\t[no test files]\n"}
{"Action":"pass","Test":"T"}
{"Action":"pass"}
)",
     ""},
    {"names are trimmed of Unicode white space and carriage returns",
     "=== RUN   \xC2\xA0TestU\xE3\x80\x80\r\n--- PASS:  TestV \t(0.1s)\r\n",
     "{\"Action\":\"run\",\"Test\":\"TestU\"}\n"
     "{\"Action\":\"output\",\"Test\":\"TestU\",\"Output\":\"=== RUN   "
     "\xC2\xA0TestU\xE3\x80\x80\\r\\n\"}\n"
     "{\"Action\":\"output\",\"Test\":\"TestV \\t(0.1s)\",\"Output\":\"--- PASS:  TestV "
     "\\t(0.1s)\\r\\n\"}\n"
     "{\"Action\":\"pass\",\"Test\":\"TestV \\t(0.1s)\"}\n"
     "{\"Action\":\"pass\"}\n",
     ""},
    {"names are cut at the first \" (\" even without a duration",
     "--- FAIL: TestA (x) (bogus)\nFAIL\n",
     R"({"Action":"output","Test":"TestA","Output":"--- FAIL: TestA (x) (bogus)\n"}
{"Action":"fail","Test":"TestA"}
{"Action":"output","Output":"FAIL\n"}
{"Action":"fail"}
)",
     ""},
    {"odd bytes pass through escaped", std::string("a\0b\x7F\xFF<&>\xE2\x80\xA8\n", 12),
     "{\"Action\":\"output\",\"Output\":\"a\\u0000b\x7F\\ufffd\\u003c\\u0026\\u003e\\u2028\\n\"}\n"
     "{\"Action\":\"pass\"}\n",
     ""},
    {"benchmark lines",
     "BenchmarkX-8   \t1000\t  10 ns/op\n--- BENCH: BenchmarkX-8\n    x_test.go:9: note\nPASS\n",
     R"({"Action":"output","Output":"BenchmarkX-8   \t1000\t  10 ns/op\n"}
{"Action":"output","Test":"BenchmarkX-8","Output":"--- BENCH: BenchmarkX-8\n"}
{"Action":"output","Test":"BenchmarkX-8","Output":"    x_test.go:9: note\n"}
{"Action":"bench","Test":"BenchmarkX-8"}
{"Action":"output","Output":"PASS\n"}
{"Action":"pass"}
)",
     R"({"Action":"output","Output":"BenchmarkX-8   \t"}
{"Action":"output","Output":"1000\t  10 ns/op\n"}
{"Action":"output","Test":"BenchmarkX-8","Output":"--- BENCH: BenchmarkX-8\n"}
{"Action":"output","Test":"BenchmarkX-8","Output":"    x_test.go:9: note\n"}
{"Action":"bench","Test":"BenchmarkX-8"}
{"Action":"output","Output":"PASS\n"}
{"Action":"pass"}
)"},
};

TEST(Converter, StreamsFedWholeOrInPieces) {
  for (const StreamCase& c : streamCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> want = lines(c.want);
    EXPECT_EQ(convert(c.input, {}, 0, c.pkg), want);
    std::vector<std::string> wantSplit = c.wantSplit.empty() ? want : lines(c.wantSplit);
    EXPECT_EQ(convert(c.input, oneByte(c.input), 0, c.pkg), wantSplit);
    for (unsigned seed = 1; seed <= 5; seed++) {
      std::vector<std::string> got = convert(c.input, randomCuts(c.input, seed), 0, c.pkg);
      if (got != want) {
        EXPECT_EQ(got, wantSplit) << "seed " << seed;
      }
    }
  }
}

// One Write of many events hands them all on, in order, one line per call,
// before it returns, with the output's test changing along the way; and no
// event waits behind more than 4 KiB of later events.
TEST(Converter, OneWriteOfManyEvents) {
  std::string input, want;
  for (int i = 0; i < 30000; i++) {
    std::string test = "T" + std::to_string(i / 1000);
    if (i % 1000 == 0) {
      input += "=== RUN   " + test + "\n";
      want += "{\"Action\":\"run\",\"Package\":\"p\",\"Test\":\"" + test + "\"}\n";
      want += "{\"Action\":\"output\",\"Package\":\"p\",\"Test\":\"" + test +
              "\",\"Output\":\"=== RUN   " + test + "\\n\"}\n";
    }
    std::string n = std::to_string(i), x(static_cast<size_t>(i % 37), 'x');
    input += "line " + n + " <" + x + ">\n";
    want += "{\"Action\":\"output\",\"Package\":\"p\",\"Test\":\"" + test +
            "\",\"Output\":\"line " + n + " \\u003c" + x + "\\u003e\\n\"}\n";
  }
  // The final event takes the current test, as every event does.
  want += "{\"Action\":\"pass\",\"Package\":\"p\",\"Test\":\"T29\"}\n";
  std::vector<std::string> got;
  auto c = NewConverter([&got](std::string_view line) { got.emplace_back(line); }, "p", 0,
                        fakeClock(someTime));
  c->Write(input);
  EXPECT_EQ(got.size(), lines(want).size() - 1) << "all but the final event before Write returns";
  c->Close();
  EXPECT_EQ(got, lines(want));

  // Events are timed as they are made: what the sink has at each event's
  // time shows how much was made and not yet handed on.
  std::vector<size_t> seen;
  got.clear();
  Clock clock = fakeClock(someTime);
  clock.now = [&] {
    seen.push_back(got.size());
    return someTime;
  };
  auto t =
      NewConverter([&got](std::string_view line) { got.emplace_back(line); }, "", Timestamp, clock);
  std::string many;
  for (int i = 0; i < 2000; i++) many += "output line " + std::to_string(i) + "\n";
  t->Write(many);
  EXPECT_EQ(got.size(), 2000u);
  t->Close();
  ASSERT_EQ(seen.size(), 2001u);
  size_t flushes = 0;
  for (size_t k = 1; k < seen.size(); k++) {
    size_t waiting = 0;
    for (size_t j = seen[k]; j < k; j++) waiting += got[j].size();
    EXPECT_LE(waiting, 4096 + got[k - 1].size()) << "event " << k;
    if (seen[k] != seen[k - 1]) flushes++;
  }
  EXPECT_GT(flushes, 10u);
}

// A sink of event lines gets each input line's events in one call, as soon as
// that line is handled: never a later line's events with them.
TEST(Converter, LinesSinkGetsEachInputLinesEvents) {
  std::vector<std::vector<std::string>> calls;
  LinesSink sink{[](void* calls, std::span<const std::string_view> lines) {
                   static_cast<std::vector<std::vector<std::string>>*>(calls)->emplace_back(
                       lines.begin(), lines.end());
                 },
                 &calls};
  auto c = NewConverter(sink, "", 0, fakeClock(someTime));
  c->Write("=== RUN   T\n    t.go:1: hi\n--- PASS: T (0.00s)\nPA");
  std::vector<std::vector<std::string>> want = {
      {"{\"Action\":\"run\",\"Test\":\"T\"}\n",
       "{\"Action\":\"output\",\"Test\":\"T\",\"Output\":\"=== RUN   T\\n\"}\n"},
      {"{\"Action\":\"output\",\"Test\":\"T\",\"Output\":\"    t.go:1: hi\\n\"}\n"},
      {"{\"Action\":\"output\",\"Test\":\"T\",\"Output\":\"--- PASS: T (0.00s)\\n\"}\n"},
  };
  EXPECT_EQ(calls, want);
  c->Write("SS\n");
  c->Close();
  want.push_back({"{\"Action\":\"pass\",\"Test\":\"T\"}\n",
                  "{\"Action\":\"output\",\"Output\":\"PASS\\n\"}\n"});
  want.push_back({"{\"Action\":\"pass\"}\n"});
  EXPECT_EQ(calls, want);
}

// Parses the event lines and returns their Output fields in order, checking
// that every line is one JSON object.
std::vector<nlohmann::json> parse(const std::vector<std::string>& got) {
  std::vector<nlohmann::json> events;
  for (const std::string& line : got) {
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    events.push_back(nlohmann::json::parse(line));
  }
  return events;
}

// Output lines indented under pending reports belong to the report of their
// level: with more tests in play than the converter keeps encoded, each
// event still names its own test; the next run flushes the reports,
// innermost first.
TEST(Converter, IndentedOutputBelongsToTheReportOfItsLevel) {
  constexpr int depth = 12;
  auto name = [](int level) { return "T<" + std::to_string(level) + ">/\"x\""; };
  std::string input;
  for (int level = 0; level < depth; level++)
    input += std::string(4 * level, ' ') + "--- FAIL: " + name(level) + " (0.00s)\n";
  std::vector<int> visits;
  for (int k = 0; k < 3 * depth; k++) visits.push_back(1 + (k * 5) % depth);
  for (int level : visits) input += std::string(4 * level, ' ') + "log\n";
  input += "=== RUN   Next\n    next\n";
  for (Mode mode : {Mode{0}, Timestamp}) {
    std::vector<nlohmann::json> events = parse(convert(input, {}, mode, "p"));
    size_t at = 0;
    for (int level = 0; level < depth; level++) {
      ASSERT_LT(at, events.size());
      EXPECT_EQ(events[at++]["Test"], name(level)) << at;
    }
    for (int level : visits) {
      ASSERT_LT(at, events.size());
      EXPECT_EQ(events[at]["Output"], std::string(4 * level, ' ') + "log\n") << at;
      EXPECT_EQ(events[at++]["Test"], name(level - 1)) << at;
    }
    ASSERT_EQ(events.size(), at + depth + 4);
    for (int level = depth - 1; level >= 0; level--) {
      EXPECT_EQ(events[at]["Action"], "fail") << at;
      EXPECT_EQ(events[at++]["Test"], name(level)) << at;
    }
    EXPECT_EQ(events[at]["Action"], "run");
    EXPECT_EQ(events[at++]["Test"], "Next");
    EXPECT_EQ(events[at++]["Test"], "Next");
    EXPECT_EQ(events[at]["Output"], "    next\n");
    EXPECT_EQ(events[at++]["Test"], "Next");
    EXPECT_EQ(events[at]["Action"], "pass");
    EXPECT_EQ(events[at]["Test"], "Next");
  }
}

TEST(Converter, InputLineLimit) {
  struct Case {
    size_t length;  // of the whole line, line feed included
    bool parsed;
  };
  for (Case c : {Case{4096, true}, Case{4097, false}, Case{9000, false}}) {
    std::string name = "Test" + std::string(c.length - 15, 'n');
    std::string line = "=== RUN   " + name + "\n";
    ASSERT_EQ(line.size(), c.length);
    for (const auto& cuts : {std::vector<size_t>{}, oneByte(line), randomCuts(line, 9)}) {
      std::vector<nlohmann::json> events = parse(convert(line, cuts));
      ASSERT_GE(events.size(), 3u);
      size_t first = 0;
      if (c.parsed) {
        EXPECT_EQ(events[0]["Action"], "run");
        EXPECT_EQ(events[0]["Test"], name);
        first = 1;
      }
      std::string joined;
      for (size_t i = first; i + 1 < events.size(); i++) {
        EXPECT_EQ(events[i]["Action"], "output");
        EXPECT_EQ(events[i].contains("Test"), c.parsed);
        std::string out = events[i]["Output"];
        EXPECT_LE(out.size(), outBuffer);
        joined += out;
      }
      EXPECT_EQ(joined, line) << c.length;
      EXPECT_EQ(events.back()["Action"], "pass");
    }
  }
}

TEST(Converter, OutputLimitKeepsCharactersWhole) {
  struct Case {
    std::string input;
    std::vector<std::string> outputs;
  };
  const std::string x1023(1023, 'x'), x1022(1022, 'x');
  const Case cases[] = {
      {x1023 + "\xC3\xA9\n", {x1023, "\xC3\xA9\n"}},                  // é straddles byte 1024
      {x1022 + "\xF0\x9F\x98\x80\n", {x1022, "\xF0\x9F\x98\x80\n"}},  // 😀 straddles byte 1024
      {x1022 + "\xC3\xA9\n", {x1022 + "\xC3\xA9", "\n"}},             // é ends at byte 1024
      // A 4099-byte line whose € straddles the input limit and then the output limit.
      {std::string(4094, 'y') + "\xE2\x82\xAC\n",
       {std::string(1024, 'y'), std::string(1024, 'y'), std::string(1024, 'y'),
        std::string(1022, 'y'), "\xE2\x82\xAC\n"}},
  };
  for (const Case& c : cases) {
    for (const auto& cuts : {std::vector<size_t>{}, oneByte(c.input)}) {
      std::vector<nlohmann::json> events = parse(convert(c.input, cuts));
      std::vector<std::string> outputs;
      for (size_t i = 0; i + 1 < events.size(); i++) outputs.push_back(events[i]["Output"]);
      EXPECT_EQ(outputs, c.outputs);
    }
  }
}

TEST(Converter, NoFinalResultLineInAHugeLine) {
  // A line far longer than the buffers never reaches the parser, whatever
  // markers it contains.
  std::string input;
  for (int i = 0; i < 2000; i++) input += "PASS\t=== RUN   T ";
  input += "\n";
  std::vector<nlohmann::json> events = parse(convert(input, randomCuts(input, 3)));
  std::string joined;
  for (size_t i = 0; i + 1 < events.size(); i++) {
    EXPECT_EQ(events[i]["Action"], "output");
    joined += events[i]["Output"].get<std::string>();
  }
  EXPECT_EQ(joined, input);
  EXPECT_EQ(events.back().dump(), R"({"Action":"pass"})");
}

TEST(Converter, Timestamps) {
  std::string input =
      "=== RUN   TestA\n--- PASS: TestA (0.25s)\n--- FAIL: TestB (infs)\n--- SKIP: TestC (1e400s)\n"
      "--- PASS: TestD (bogus)\n--- PASS: TestE (s)\n--- PASS: TestF (-NaNs)\n--- PASS: TestG "
      "(0x1p-2s)\n"
      "--- PASS: TestH (0.00s)\nPASS\n";
  const std::string t = R"("Time":"2023-11-14T23:13:20.12+01:00",)";
  std::string want =
      "{" + t + R"("Action":"run","Test":"TestA"})" + "\n" + "{" + t +
      R"("Action":"output","Test":"TestA","Output":"=== RUN   TestA\n"})" + "\n" + "{" + t +
      R"("Action":"output","Test":"TestA","Output":"--- PASS: TestA (0.25s)\n"})" + "\n" + "{" + t +
      R"("Action":"pass","Test":"TestA","Elapsed":0.25})" + "\n" + "{" + t +
      R"("Action":"output","Test":"TestB","Output":"--- FAIL: TestB (infs)\n"})" + "\n" +
      "verdictor internal error: json: unsupported value: +Inf\n" + "{" + t +
      R"("Action":"output","Test":"TestC","Output":"--- SKIP: TestC (1e400s)\n"})" + "\n" + "{" +
      t + R"("Action":"skip","Test":"TestC"})" + "\n" + "{" + t +
      R"("Action":"output","Test":"TestD","Output":"--- PASS: TestD (bogus)\n"})" + "\n" + "{" + t +
      R"("Action":"pass","Test":"TestD"})" + "\n" + "{" + t +
      R"("Action":"output","Test":"TestE","Output":"--- PASS: TestE (s)\n"})" + "\n" + "{" + t +
      R"("Action":"pass","Test":"TestE"})" + "\n" + "{" + t +
      R"("Action":"output","Test":"TestF","Output":"--- PASS: TestF (-NaNs)\n"})" + "\n" + "{" + t +
      R"("Action":"pass","Test":"TestF"})" + "\n" +  // -NaN is no number
      "{" + t + R"("Action":"output","Test":"TestG","Output":"--- PASS: TestG (0x1p-2s)\n"})" +
      "\n" + "{" + t + R"("Action":"pass","Test":"TestG","Elapsed":0.25})" + "\n" + "{" + t +
      R"("Action":"output","Test":"TestH","Output":"--- PASS: TestH (0.00s)\n"})" + "\n" + "{" + t +
      R"("Action":"pass","Test":"TestH","Elapsed":0})" + "\n" +  // a zero duration is still written
      "{" + t + R"("Action":"output","Output":"PASS\n"})" + "\n" + "{" + t +
      R"("Action":"pass","Elapsed":1.2349999999999999})" + "\n";
  EXPECT_EQ(convert(input, {}, Timestamp, "", fakeClock(someTime, {5000, 5000 + 1234567890})),
            lines(want));
}

TEST(Converter, FinalElapsedIsRoundedToMilliseconds) {
  struct Case {
    int64_t dt;  // nanoseconds between creation and Close
    std::string elapsed;
  };
  const Case cases[] = {
      {0, "0"},
      {499999, "0"},
      {500000, "0.001"},
      {1499999, "0.001"},
      {1500000, "0.002"},
      {2000500000, "2.001"},
      {61000000000, "61"},
      {1234567890, "1.2349999999999999"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got =
        convert("", {}, Timestamp, "", fakeClock(LocalTime{0, 0, 0}, {100, 100 + c.dt}));
    EXPECT_EQ(got, lines(R"({"Time":"1970-01-01T00:00:00Z","Action":"pass","Elapsed":)" +
                         c.elapsed + "}\n"))
        << c.dt;
  }
}

TEST(Converter, NoTimesWithoutTimestampMode) {
  std::vector<std::string> got = convert("=== RUN   TestA\n--- PASS: TestA (0.25s)\nPASS\n", {}, 0,
                                         "", fakeClock(someTime, {0, 7000000000}));
  for (const std::string& line : got) {
    EXPECT_EQ(line.find("Time"), std::string::npos) << line;
    EXPECT_EQ(line.find("Elapsed"), std::string::npos) << line;
  }
  EXPECT_EQ(got.size(), 6u);
}

TEST(Converter, TimeOutsideYearRangeGivesInternalErrorLines) {
  const std::string err =
      "verdictor internal error: json: error calling MarshalJSON for type *time.Time: "
      "Time.MarshalJSON: year outside of range [0,9999]\n";
  std::vector<std::string> got =
      convert("x\n", {}, Timestamp, "p", fakeClock(LocalTime{253402300800, 0, 0}));
  EXPECT_EQ(got, (std::vector<std::string>{err, err}));
}

TEST(Converter, PendingReportsAreWrittenAtClose) {
  struct Case {
    const char* name;
    std::string input;
    bool failed;  // the command saw the run fail
    std::string want;
  };
  const Case cases[] = {
      {"panic after the report line", "=== RUN   TestP\n--- FAIL: TestP (0.00s)\npanic: boom\n",
       true,
       R"({"Action":"run","Test":"TestP"}
{"Action":"output","Test":"TestP","Output":"=== RUN   TestP\n"}
{"Action":"output","Test":"TestP","Output":"--- FAIL: TestP (0.00s)\n"}
{"Action":"output","Test":"TestP","Output":"panic: boom\n"}
{"Action":"fail","Test":"TestP"}
{"Action":"fail"}
)"},
      {"input ends inside a running test", "=== RUN   TestR\n    r.go:1: hi\n", false,
       R"({"Action":"run","Test":"TestR"}
{"Action":"output","Test":"TestR","Output":"=== RUN   TestR\n"}
{"Action":"output","Test":"TestR","Output":"    r.go:1: hi\n"}
{"Action":"pass","Test":"TestR"}
)"},
      {"a failed run overrides PASS", "PASS\n", true,
       R"({"Action":"output","Output":"PASS\n"}
{"Action":"fail"}
)"},
      {"a failed run overrides no test files", "?   \tp\t[no test files]\n", true,
       R"({"Action":"output","Output":"?   \tp\t[no test files]\n"}
{"Action":"fail"}
)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    auto conv = NewConverter([&got](std::string_view line) { got.emplace_back(line); }, "", 0);
    conv->Write(c.input);
    if (c.failed) conv->MarkFailed();
    conv->Close();
    EXPECT_EQ(got, lines(c.want)) << c.name;
  }
}

// Whatever the bytes, every event is one JSON line and the outputs add up to
// the input.
TEST(Converter, HostileInputKeepsThePromises) {
  std::mt19937 rng(7);
  auto randomBytes = [&](size_t n, std::string_view alphabet) {
    std::string s;
    for (size_t i = 0; i < n; i++)
      s.push_back(alphabet.empty() ? static_cast<char>(rng()) : alphabet[rng() % alphabet.size()]);
    return s;
  };
  std::string deep;
  for (int level = 0; level < 300; level++)
    deep += std::string(4 * level, ' ') + "--- FAIL: T" + std::to_string(level) + " (0.1s)\n";
  deep += std::string(4 * 700, ' ') + "--- PASS: tooDeep\n=== RUN   Next\n";
  std::string multibyte;
  for (int i = 0; i < 3000; i++)
    multibyte += (i % 3 == 0) ? "\xE2\x82\xAC" : (i % 3 == 1) ? "\xF0\x9F\x98\x80" : "\xC3\xA9";
  multibyte += "\n";
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"random bytes", randomBytes(20000, "")},
      {"NUL bytes", std::string(5000, '\0')},
      {"markers and separators",
       randomBytes(30000, "=-PASFILRUNCOTBEHK: \t\n\r()s0.9?\xC3\xA9\xFF")},
      {"deep reports", deep},
      {"long line of multi-byte characters", multibyte},
      {"benchmark names without line feeds", randomBytes(20000, "Benchmark\tX-8 \n")},
      {"no newline at all", randomBytes(10000, "abc\xE2\x82")},
  };
  for (const auto& c : cases) {
    for (Mode mode : {Mode{0}, Timestamp}) {
      for (const auto& cuts : {std::vector<size_t>{}, oneByte(c.input), randomCuts(c.input, 11)}) {
        EXPECT_EQ(checkStream(c.input, convert(c.input, cuts, mode, "p")), "") << c.name;
      }
    }
  }
}

TEST(Converter, CloseTwiceWritesOneFinalEvent) {
  std::vector<std::string> got;
  auto c = NewConverter([&got](std::string_view line) { got.emplace_back(line); }, "", 0);
  c->Write("tail");
  c->Close();
  c->Close();
  EXPECT_EQ(got, lines("{\"Action\":\"output\",\"Output\":\"tail\"}\n{\"Action\":\"pass\"}\n"));
}

}  // namespace
}  // namespace verdictor
