// The test-output converter: turns verbose test output into JSON events
// (converter.h).
#include "cmd/internal/verdictor/converter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/base/strconv.h"
#include "platform/base/strings.h"

namespace verdictor {

namespace {

constexpr std::string_view bigPass = "PASS\n";
constexpr std::string_view bigFail = "FAIL\n";
constexpr std::string_view bigFailErrorPrefix = "FAIL\t";
constexpr std::string_view skipLinePrefix = "?   \t";
constexpr std::string_view skipLineSuffix = "\t[no test files]\n";
constexpr std::string_view fourSpace = "    ";
// Queued event bytes at which the queue goes to the sink without waiting for
// the end of the Write: no event waits behind more than this.
constexpr size_t queueFlush = 4 * 1024;
// The queue's first capacity: room for a full queue and then the longest
// output event with a test name of ordinary length, so that the queue is
// handed on early only for a test with a very long name.
constexpr size_t queueStart = 16 * 1024;

// Each marker with its action: the word after "=== " or "--- ", trimmed,
// without its colon, lower-cased.
struct marker {
  std::string_view text;
  std::string_view action;
};
constexpr std::array<marker, 3> updates = {{
    {"=== RUN   ", "run"},
    {"=== PAUSE ", "pause"},
    {"=== CONT  ", "cont"},
}};
constexpr size_t pauseMarker = 1;
constexpr std::array<marker, 4> reports = {{
    {"--- PASS: ", "pass"},
    {"--- FAIL: ", "fail"},
    {"--- SKIP: ", "skip"},
    {"--- BENCH: ", "bench"},
}};

// base::strings::TrimSpace, without its Unicode decoding where both ends
// are ASCII (as nearly always).
std::string_view trimSpace(std::string_view s) {
  while (!s.empty() && base::strings::IsAsciiSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && base::strings::IsAsciiSpace(s.back())) s.remove_suffix(1);
  if (!s.empty() && ((s.front() & 0x80) != 0 || (s.back() & 0x80) != 0)) {
    s = base::strings::TrimSpace(s);
  }
  return s;
}

// The length of s and two of its words (its last eight bytes and eight from
// its middle), mixed.
uint64_t nameKey(std::string_view s) {
  uint64_t a = 0, b = 0;
  if (s.size() >= 8) {
    std::memcpy(&a, s.data() + s.size() - 8, 8);
    std::memcpy(&b, s.data() + s.size() / 2 - 4, 8);
  } else {
    for (char c : s) a = a << 8 | static_cast<unsigned char>(c);
  }
  return (a ^ (b * 0x9E3779B97F4A7C15)) + s.size();
}

}  // namespace

converter::converter(Sink w, std::string_view pkg, Mode mode, Clock clock)
    : converter(LinesSink{&converter::writeEach, this}, pkg, mode, std::move(clock)) {
  each_ = std::move(w);
}

void converter::writeEach(void* c, std::span<const std::string_view> lines) {
  for (std::string_view line : lines) static_cast<converter*>(c)->each_(line);
}

converter::converter(LinesSink w, std::string_view pkg, Mode mode, Clock clock)
    : w_(w),
      pkg_(pkg),
      mode_(mode),
      clock_(std::move(clock)),
      start_(clock_.monotonic()),
      // The events of each input line reach the sink as soon as the line is
      // handled, so that a reader sees each event as it happens.
      input_(
          inBuffer,
          [this](std::string_view line) {
            handleInputLine(line);
            flushQueue();
          },
          [this](std::string_view part) {
            output_.write(part);
            flushQueue();
          }),
      output_(
          outBuffer, [this](std::string_view line) { writeOutputEvent(line); },
          [this](std::string_view part) { writeOutputEvent(part); }),
      queue_(new char[queueStart]),
      queueCap_(queueStart) {
  if (!pkg_.empty()) {
    packageMember_ = ",\"Package\":";
    appendJSONString(packageMember_, pkg_);
  }
}

size_t converter::Write(std::string_view b) {
  if (!closed_) {
    input_.write(b);
    flushQueue();
  }
  return b.size();
}

void converter::handleInputLine(std::string_view line) {
  // Only lines starting with one of these bytes can be marker lines or
  // change the current test; the others are plain output.
  char first = line[0];
  switch (first) {
    case '=':
    case '-':
    case ' ':
    case 'P':
    case 'F':
    case '?':
      break;
    default:
      outputLine(line);
      return;
  }
  if ((first == 'P' || first == 'F') &&
      (line == bigPass || line == bigFail || line.starts_with(bigFailErrorPrefix))) {
    flushReport(0);
    outputLine(line);
    result_ = line == bigPass ? "pass" : "fail";
    return;
  }
  if (first == '?' && line.starts_with(skipLinePrefix) && line.ends_with(skipLineSuffix) &&
      depth_ == 0) {
    result_ = "skip";
  }

  const marker* update = nullptr;
  const marker* rep = nullptr;
  size_t level = 0;
  std::string_view rest = line;
  if (first == '=') {
    for (const marker& m : updates) {
      if (line.starts_with(m.text)) update = &m;
    }
  }
  if (update == nullptr) {
    while (rest.starts_with(fourSpace)) {
      rest.remove_prefix(fourSpace.size());
      level++;
    }
    if (!rest.empty() && rest[0] == '-') {
      for (const marker& m : reports) {
        if (rest.starts_with(m.text)) rep = &m;
      }
    }
  }
  if (update == nullptr && rep == nullptr) {
    if (level >= 1 && depth_ >= level) {
      const report& r = reports_[level - 1];
      if (testId_ != r.testId) {
        testName_ = r.test;
        testId_ = r.testId;
      }
    }
    outputLine(line);
    return;
  }

  if (rep != nullptr) {
    size_t split = rest.find(':') + 1;
    std::string_view name = trimSpace(rest.substr(split));
    std::optional<double> elapsed;
    if (size_t h = name.find(" ("); h != std::string_view::npos) {
      // The elapsed time is reported only with timestamps.
      if ((mode_ & Timestamp) && name.ends_with("s)") && h + 2 <= name.size() - 2) {
        base::Result<double> v = base::ParseFloat(name.substr(h + 2, name.size() - 2 - (h + 2)));
        if (v.ok()) elapsed = *v;
      }
      name = name.substr(0, h);
    }
    if (depth_ < level) {
      outputLine(line);
      return;
    }
    flushReport(level);
    if (depth_ == reports_.size()) reports_.emplace_back();
    report& r = reports_[depth_++];
    r.action = rep->action;
    r.test.assign(name);
    r.testId = ++lastTestId_;
    r.elapsed = elapsed;
    testName_.assign(name);
    testId_ = r.testId;
    outputLine(line);
    return;
  }

  std::string_view name = trimSpace(line.substr(update->text.size()));
  flushReport(0);
  setTest(name);
  event e;
  e.Action = update->action;
  if (update == &updates[pauseMarker]) {
    outputLine(line);
    writeEvent(e, testId_);
  } else {
    writeEvent(e, testId_);
    outputLine(line);
  }
}

void converter::setTest(std::string_view name) {
  testName_.assign(name);
  testId_ = name.empty() ? noTestId : ++lastTestId_;
}

void converter::flushReport(size_t depth) {
  testName_.clear();
  testId_ = noTestId;
  while (depth_ > depth) {
    const report& r = reports_[--depth_];
    event e;
    e.Action = r.action;
    e.Test = r.test;
    e.Elapsed = r.elapsed;
    writeEvent(e, r.test.empty() ? testId_ : r.testId);
  }
}

void converter::makeRoom(size_t bound) {
  flushQueue();
  if (bound > queueCap_) {
    queueCap_ = std::max(bound, 2 * queueCap_);
    queue_.reset(new char[queueCap_]);
  }
}

void converter::queueLine(size_t len) {
  queued_[nQueued_++] = std::string_view(queue_.get() + queueLen_, len);
  queueLen_ += len;
  if (queueLen_ >= queueFlush || nQueued_ == maxQueued) flushQueue();
}

void converter::flushQueue() {
  if (nQueued_ == 0) return;
  // The queue is emptied first (the views stay valid until the next event
  // is made), so that the sink's call is the last thing done here and the
  // return from it goes straight back to the frame that handed on the line.
  size_t n = std::exchange(nQueued_, 0);
  queueLen_ = 0;
  w_.write(w_.arg, std::span<const std::string_view>(queued_.data(), n));
}

const std::string& converter::findMembers(std::string_view test, uint64_t testId) {
  // An id newer than every entry's (a name just given) is in none of them.
  if (testId <= newestCachedId_) {
    for (size_t i = 0; i < membersCacheSize; i++) {
      if (membersCache_[i].testId == testId) {
        membersLast_ = i;
        return membersCache_[i].members;
      }
    }
  }
  newestCachedId_ = std::max(newestCachedId_, testId);
  // A name seen before under another id (a test continued, say). A key
  // of the name's length and two of its words spares comparing most names
  // that differ.
  uint64_t key = nameKey(test);
  for (size_t i = 0; i < membersCacheSize; i++) {
    if (membersEntry& e = membersCache_[i]; e.testId != 0 && e.key == key && e.test == test) {
      e.testId = testId;
      membersLast_ = i;
      return e.members;
    }
  }
  size_t i = membersNext_;
  membersNext_ = (i + 1) % membersCacheSize;
  membersLast_ = i;
  membersEntry& e = membersCache_[i];
  if (test.empty()) {
    e.members = packageMember_;
  } else {
    // Encoded in scratch space: a string grown to its bound first would be
    // cleared to that length for nothing.
    constexpr std::string_view testKey = ",\"Test\":\"";
    size_t bound = packageMember_.size() + testKey.size() + 6 * test.size() + 1;
    if (bound > scratch_.size()) scratch_.resize(std::max(bound, 2 * scratch_.size()));
    char* q = scratch_.data();
    std::memcpy(q, packageMember_.data(), packageMember_.size());
    q += packageMember_.size();
    std::memcpy(q, testKey.data(), testKey.size());
    q = writeJSONStringBody(q + testKey.size(), test);
    *q++ = '"';
    e.members.assign(scratch_.data(), static_cast<size_t>(q - scratch_.data()));
  }
  e.test.assign(test);
  e.testId = testId;
  e.key = key;
  return e.members;
}

void converter::writeEvent(event& e, uint64_t testId) {
  e.Package = pkg_;
  if (mode_ & Timestamp) e.Time = clock_.now();
  if (e.Test.empty()) {
    e.Test = testName_;
    testId = testId_;
  }
  if (!e.Time && !e.Elapsed && !e.Output) {
    // Action, Package and Test, the last two as the test's output events
    // have them: the same text as writeEventLine's, mostly from the cache.
    const std::string& members = membersFor(e.Test, testId);
    char* p = lineRoom(16 + e.Action.size() + members.size());
    char* q = p;
    std::memcpy(q, "{\"Action\":\"", 11);
    q += 11;
    // Every action is a lower-case word that needs no escaping.
    std::memcpy(q, e.Action.data(), e.Action.size());
    q += e.Action.size();
    *q++ = '"';
    std::memcpy(q, members.data(), members.size());
    q += members.size();
    std::memcpy(q, "}\n", 2);
    queueLine(static_cast<size_t>(q + 2 - p));
    return;
  }
  size_t len = 0;
  base::Status st = writeEventLine(lineRoom(eventLineBound(e)), e, &len);
  if (!st.ok()) {
    std::string text = "verdictor internal error: " + st.message() + "\n";
    std::memcpy(lineRoom(text.size()), text.data(), text.size());
    queueLine(text.size());
    return;
  }
  queueLine(len);
}

void converter::writeOutputEvent(std::string_view out) {
  if (mode_ & Timestamp) {
    event e;
    e.Action = "output";
    e.Output = textBytes{out};
    writeEvent(e, testId_);
    return;
  }
  // Without a time nothing in the line before the Output string changes
  // while the test does not.
  const std::string& members = membersFor(testName_, testId_);
  constexpr std::string_view head = "{\"Action\":\"output\"";
  constexpr std::string_view outputKey = ",\"Output\":\"";
  char* p = lineRoom(head.size() + members.size() + outputKey.size() + 6 * out.size() + 3);
  char* q = p;
  std::memcpy(q, head.data(), head.size());
  q += head.size();
  std::memcpy(q, members.data(), members.size());
  q += members.size();
  std::memcpy(q, outputKey.data(), outputKey.size());
  q += outputKey.size();
  // Nearly every output ends its line: its line feed is escaped here, so
  // that the escaper meets a special byte only where the text has one.
  if (!out.empty() && out.back() == '\n') {
    q = writeJSONStringBody(q, out.substr(0, out.size() - 1));
    std::memcpy(q, "\\n\"}\n", 5);
    q += 5;
  } else {
    q = writeJSONStringBody(q, out);
    std::memcpy(q, "\"}\n", 3);
    q += 3;
  }
  queueLine(static_cast<size_t>(q - p));
}

void converter::MarkFailed() { failed_ = true; }

void converter::Close() {
  if (closed_) return;
  closed_ = true;
  input_.flush();
  output_.flush();
  // A report still waiting here would otherwise be lost, leaving its test
  // without a result (a test that panics after its report line, say).
  if (depth_ > 0) flushReport(0);
  event e;
  e.Action = failed_           ? std::string_view("fail")
             : result_.empty() ? std::string_view("pass")
                               : result_;
  if (mode_ & Timestamp) {
    constexpr int64_t ms = 1000000;
    constexpr int64_t sec = 1000000000;
    int64_t dt = clock_.monotonic() - start_;
    dt = dt >= 0 ? (dt + ms / 2) / ms * ms : -((-dt + ms / 2) / ms * ms);
    e.Elapsed = static_cast<double>(dt / sec) + static_cast<double>(dt % sec) / 1e9;
  }
  writeEvent(e, testId_);
  flushQueue();
}

std::unique_ptr<converter> NewConverter(Sink w, std::string_view pkg, Mode mode) {
  return NewConverter(std::move(w), pkg, mode, SystemClock());
}

std::unique_ptr<converter> NewConverter(LinesSink w, std::string_view pkg, Mode mode) {
  return NewConverter(std::move(w), pkg, mode, SystemClock());
}

std::unique_ptr<converter> NewConverter(Sink w, std::string_view pkg, Mode mode, Clock clock) {
  return std::make_unique<converter>(std::move(w), pkg, mode, std::move(clock));
}

std::unique_ptr<converter> NewConverter(LinesSink w, std::string_view pkg, Mode mode, Clock clock) {
  return std::make_unique<converter>(w, pkg, mode, std::move(clock));
}

}  // namespace verdictor
