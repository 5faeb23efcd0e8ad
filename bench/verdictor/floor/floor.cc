// verdictor_floor: the physical limit of verdictor's standard-input design on
// this machine. It replays a script recorded from a real verdictor run: the
// same read(2) calls of the same buffer size on standard input and the same
// write(2) calls, of the same byte counts in the same order, on standard
// output, but converts nothing (the bytes written are a fixed filler).
//
// usage: verdictor_floor SCRIPT < input > output
//        verdictor_floor -record EVENTS SCRIPT
// SCRIPT is a sequence of little-endian uint32 values: 0 is one read of
// kReadSize bytes on standard input, any other value one event written with
// a single write(2) of that many bytes (retried as verdictor retries it).
//
// -record derives the script from verdictor's output for the input, EVENTS:
// each event line is one write(2), its length the byte count. The reads go
// where verdictor makes them: an event is written once the read that holds
// the end of its input has been made. The input an output event covers is its
// Output string decoded (\ufffd stands for one invalid input byte); a marker
// event goes with the output event after it ("pause" with the one before), and
// the events after the last output (the reports flushed at the end and the
// final event) follow the read that finds the end of the input.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// verdictor's read buffer (cmd/verdictor/main.cc).
constexpr size_t kReadSize = 64 * 1024;

void writeAll(const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(1, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The input bytes that the JSON string starting at s (after its opening
// quote) stands for.
uint64_t decodedLength(const char* s, const char* end) {
  uint64_t n = 0;
  while (s < end && *s != '"') {
    if (*s != '\\') {
      ++n;
      ++s;
      continue;
    }
    if (s + 1 < end && s[1] == 'u' && s + 5 < end) {
      int v = 0;
      for (int i = 2; i < 6; ++i) v = v * 16 + hexValue(s[i]);
      n += v == 0xfffd ? 1 : v < 0x80 ? 1 : v < 0x800 ? 2 : 3;
      s += 6;
    } else {
      ++n;
      s += 2;
    }
  }
  return n;
}

int record(const char* eventsPath, const char* scriptPath) {
  std::FILE* in = std::fopen(eventsPath, "rb");
  if (in == nullptr) {
    std::fprintf(stderr, "verdictor_floor: cannot read %s\n", eventsPath);
    return 1;
  }
  struct ev {
    uint32_t size;
    uint64_t inputEnd;  // input consumed once it is written
    bool output;
  };
  std::vector<ev> evs;
  std::vector<char> line;
  uint64_t consumed = 0;
  for (;;) {
    line.clear();
    int c;
    while ((c = std::getc(in)) != EOF) {
      line.push_back(static_cast<char>(c));
      if (c == '\n') break;
    }
    if (line.empty()) break;
    std::string_view l(line.data(), line.size());
    size_t o = l.find(",\"Output\":\"");
    ev e{static_cast<uint32_t>(line.size()), 0, o != std::string_view::npos};
    if (e.output) {
      consumed += decodedLength(line.data() + o + 11, line.data() + line.size());
      e.inputEnd = consumed;
    } else if (l.find("\"Action\":\"pause\"") != std::string_view::npos) {
      e.inputEnd = consumed;
    } else {
      e.inputEnd = UINT64_MAX;  // the next output event's
    }
    evs.push_back(e);
  }
  std::fclose(in);
  size_t lastOutput = evs.size();
  for (size_t i = evs.size(); i > 0; --i) {
    if (evs[i - 1].output) {
      lastOutput = i - 1;
      break;
    }
  }
  uint64_t next = consumed;
  for (size_t i = evs.size(); i > 0; --i) {
    if (evs[i - 1].output) next = evs[i - 1].inputEnd;
    if (evs[i - 1].inputEnd == UINT64_MAX) evs[i - 1].inputEnd = next;
  }
  std::vector<uint32_t> script;
  uint64_t reads = 0;
  uint64_t chunks = (consumed + kReadSize - 1) / kReadSize;  // reads that return bytes
  for (size_t i = 0; i < evs.size(); ++i) {
    uint64_t need = (evs[i].inputEnd + kReadSize - 1) / kReadSize;
    if (need == 0) need = 1;
    if (lastOutput < evs.size() && i > lastOutput) need = chunks + 1;  // after end of input
    for (; reads < need; ++reads) script.push_back(0);
    script.push_back(evs[i].size);
  }
  for (; reads < chunks + 1; ++reads) script.push_back(0);
  std::FILE* out = std::fopen(scriptPath, "wb");
  if (out == nullptr || std::fwrite(script.data(), 4, script.size(), out) != script.size() ||
      std::fclose(out) != 0) {
    std::fprintf(stderr, "verdictor_floor: cannot write %s\n", scriptPath);
    return 1;
  }
  std::printf("%llu reads, %zu writes\n", static_cast<unsigned long long>(reads), evs.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "-record") == 0) return record(argv[2], argv[3]);
  if (argc != 2) {
    std::fputs(
        "usage: verdictor_floor SCRIPT < input > output\n"
        "       verdictor_floor -record EVENTS SCRIPT\n",
        stderr);
    return 2;
  }
  int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size % 4 != 0) {
    std::fprintf(stderr, "verdictor_floor: cannot use script %s\n", argv[1]);
    return 1;
  }
  size_t count = static_cast<size_t>(st.st_size) / 4;
  // Mapped and populated up front: reading the script adds no calls to the
  // sequence being measured.
  const void* map = count == 0 ? nullptr
                               : ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ,
                                        MAP_PRIVATE | MAP_POPULATE, fd, 0);
  if (map == MAP_FAILED) {
    std::fprintf(stderr, "verdictor_floor: cannot map script %s\n", argv[1]);
    return 1;
  }
  ::close(fd);
  const auto* script = static_cast<const uint32_t*>(map);
  uint32_t longest = 0;
  for (size_t i = 0; i < count; ++i) longest = script[i] > longest ? script[i] : longest;
  std::vector<char> in(kReadSize);
  std::vector<char> out(longest + 1, 'x');
  for (size_t i = 0; i < count; ++i) {
    uint32_t op = script[i];
    if (op == 0) {
      ssize_t n;
      do {
        n = ::read(0, in.data(), in.size());
      } while (n < 0 && errno == EINTR);
    } else {
      writeAll(out.data(), op);
    }
  }
  return 0;
}
