// The test-output converter: a byte writer that turns the verbose output of a
// Go test program (run with -test.v) into JSON events, one per line, written
// to a sink. It accepts the output in chunks of any size, recognises the
// testing framework's marker lines (run, pause, cont, pass, fail, skip,
// bench, the final PASS/FAIL and "no test files" lines), passes every input
// byte through as output events attributed to the test current at that
// moment, and on Close writes one final event with the run's result.
//
// Each event line reaches the sink whole, in the order the events happen,
// once the input line that completes it has been handled (and at the latest
// once 4 KiB of later event text has been made); only report events wait on a
// stack until a later marker line flushes them. (Handing the events on in
// short runs lets a sink that makes a system call per event make them back to
// back from its own loop: after a system call, every return to a frame made
// before it is mispredicted.)
// Memory is bounded whatever the input: lines are cut at 4096 bytes for
// parsing and at 1024 bytes per output event.
//
// A converter is used by one thread at a time. The sink must stay usable until
// Close has returned; the converter never fails and ignores the sink's errors.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/internal/verdictor/clock.h"
#include "cmd/internal/verdictor/event.h"
#include "cmd/internal/verdictor/line_buffer.h"

namespace verdictor {

// A bit set of converter options.
using Mode = unsigned;
// Events carry Time; report events and the final event carry Elapsed.
inline constexpr Mode Timestamp = 1;

// Receives the bytes of one event line (or internal-error line) per call.
using Sink = std::function<void(std::string_view)>;
// Receives, in order, the event lines made since its last call, each whole
// (the events of one input line, or part of them once 4 KiB are queued). The
// views are valid only during the call; arg must stay usable until Close has
// returned. A plain function rather than a std::function: the converter hands
// an input line's events on as the last thing it does for the line, with a
// direct jump, so that a sink making a system call per event makes them from
// its own loop and returns straight to the line loop. (After a system call,
// every return to a frame made before it is mispredicted.)
struct LinesSink {
  void (*write)(void* arg, std::span<const std::string_view> lines) = nullptr;
  void* arg = nullptr;
};

class converter {
 public:
  // Use NewConverter.
  converter(LinesSink w, std::string_view pkg, Mode mode, Clock clock);
  converter(Sink w, std::string_view pkg, Mode mode, Clock clock);
  converter(const converter&) = delete;
  converter& operator=(const converter&) = delete;

  // Converts b, writing the events it completes. Never fails and keeps none
  // of b after it returns; returns b.size().
  size_t Write(std::string_view b);
  // Makes the final event's action "fail", whatever the output said. The
  // command calls it when the test program's run reported an error, so that a
  // program that crashed or exited non-zero never ends in "pass".
  void MarkFailed();
  // Writes what is still buffered as output, then the reports still pending
  // (innermost first), then the final event.
  // REQUIRES: called once, after the last Write (later calls do nothing).
  void Close();

 private:
  // A report event waiting on the stack; it owns its test name, since the
  // line it came from is reused.
  struct report {
    std::string_view action;
    std::string test;
    uint64_t testId = 0;
    std::optional<double> elapsed;
  };

  void handleInputLine(std::string_view line);
  // output_.writeLine(line), without the call through its handler where the
  // line goes straight on.
  void outputLine(std::string_view line) {
    if (output_.idle() && line.size() <= outBuffer) {
      writeOutputEvent(line);
    } else {
      output_.write(line);
    }
  }
  void flushReport(size_t depth);
  // Makes testName_ the current test, under a new id.
  void setTest(std::string_view name);
  // Writes e, whose Test (when set) has the id testId; an event without a
  // Test gets the current test.
  void writeEvent(event& e, uint64_t testId);
  void writeOutputEvent(std::string_view out);
  // Room for an event line of up to bound bytes at the end of the queue
  // (handing the queue on first when it is short of room); queueLine then
  // keeps len bytes of it as the next line.
  char* lineRoom(size_t bound) {
    if (bound > queueCap_ - queueLen_) makeRoom(bound);
    return queue_.get() + queueLen_;
  }
  void makeRoom(size_t bound);
  // The members after Action for an event of test (empty: none), whose id
  // is testId, encoded.
  const std::string& membersFor(std::string_view test, uint64_t testId) {
    const membersEntry& last = membersCache_[membersLast_];
    return last.testId == testId ? last.members : findMembers(test, testId);
  }
  const std::string& findMembers(std::string_view test, uint64_t testId);
  void queueLine(size_t len);
  // Hands the queued lines to the sink, in order, and empties the queue.
  void flushQueue();

  // Hands each line of a batch to each_.
  static void writeEach(void* c, std::span<const std::string_view> lines);

  LinesSink w_;
  Sink each_;  // the line sink, when the converter was given one
  std::string pkg_;
  Mode mode_;
  Clock clock_;
  int64_t start_;
  // The current test. Each name a test is given, current or in a report,
  // has an id, never reused (but the empty name's, noTestId), so that an
  // event's cached members are found by its test's id without comparing
  // names; 0 is no test's id.
  static constexpr uint64_t noTestId = 1;
  std::string testName_;
  uint64_t testId_ = noTestId;
  uint64_t lastTestId_ = noTestId;
  // The stack of pending reports is reports_[0, depth_); slots above depth_
  // keep their storage for reuse.
  std::vector<report> reports_;
  size_t depth_ = 0;
  std::string_view result_;
  lineBuffer input_;
  lineBuffer output_;
  // The event lines not yet handed to the sink, back to back in queue_, and
  // views of them. The buffer holds a little over 4 KiB (or one long event)
  // and is reused; it grows only while empty, so the views stay valid.
  static constexpr size_t maxQueued = 256;
  std::unique_ptr<char[]> queue_;
  size_t queueCap_ = 0;
  size_t queueLen_ = 0;
  std::array<std::string_view, maxQueued> queued_;
  size_t nQueued_ = 0;
  // The Package and Test members of an event line, encoded, for the last
  // few tests that had events: a test's events come in runs, interleaved
  // with those of its parent and its subtests.
  struct membersEntry {
    std::string test;
    std::string members;
    uint64_t testId = 0;  // the last id of test; 0: an unused entry
    uint64_t key = 0;     // of test (nameKey)
  };
  static constexpr size_t membersCacheSize = 8;
  std::string packageMember_;
  std::array<membersEntry, membersCacheSize> membersCache_;
  size_t membersLast_ = 0;       // the entry that answered last
  size_t membersNext_ = 0;       // the entry to replace next
  uint64_t newestCachedId_ = 0;  // no entry has a larger testId
  std::vector<char> scratch_;    // where findMembers encodes
  bool failed_ = false;
  bool closed_ = false;
};

// The command's name for the converter type.
using Converter = converter;

// A converter writing to w, with pkg as every event's Package (left out when
// empty), using the system clock.
std::unique_ptr<converter> NewConverter(Sink w, std::string_view pkg, Mode mode);
std::unique_ptr<converter> NewConverter(LinesSink w, std::string_view pkg, Mode mode);
// The same with a clock of the caller's choosing.
std::unique_ptr<converter> NewConverter(Sink w, std::string_view pkg, Mode mode, Clock clock);
std::unique_ptr<converter> NewConverter(LinesSink w, std::string_view pkg, Mode mode, Clock clock);

}  // namespace verdictor
