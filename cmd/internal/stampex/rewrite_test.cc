#include "cmd/internal/stampex/rewrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace stampex {
namespace {

// A stream over a string that returns at most `chunk` bytes per read.
ReadFunc streamOf(const std::string& data, size_t chunk = SIZE_MAX) {
  auto pos = std::make_shared<size_t>(0);
  return [&data, chunk, pos](std::span<uint8_t> buf) -> base::Result<size_t> {
    size_t n = std::min({buf.size(), data.size() - *pos, chunk});
    std::copy_n(data.data() + *pos, n, buf.data());
    *pos += n;
    return n;
  };
}

// The expectation computed the plain way: find left to right, zero, hash.
FindResult naive(const std::string& data, const std::string& id) {
  FindResult r;
  std::string zeroed = data;
  for (size_t at = data.find(id); at != std::string::npos; at = data.find(id, at + id.size())) {
    r.matches.push_back(int64_t(at));
    std::fill_n(zeroed.begin() + at, id.size(), '\0');
  }
  r.hash =
      base::Sha256::Of(std::span(reinterpret_cast<const uint8_t*>(zeroed.data()), zeroed.size()));
  return r;
}

TEST(FindAndHash, AgreesWithThePlainWayForAnyChunking) {
  const std::string id = "abcdefghij/0123456789";
  std::mt19937 rng(7);
  std::string data(100000, '\0');
  for (auto& c : data) c = char('a' + rng() % 3);
  // Copies at the start, at the end, adjacent, and across the boundaries of
  // the default reads (31744) and of small ones.
  for (size_t at : {size_t(0), size_t(31744 - 5), size_t(31744 * 2 - id.size()), size_t(50000),
                    size_t(50000 + id.size()), size_t(999), data.size() - id.size()}) {
    data.replace(at, id.size(), id);
  }
  const FindResult want = naive(data, id);
  ASSERT_EQ(want.matches.size(), 7u);
  for (int64_t bufSize :
       {int64_t(0), int64_t(id.size()), int64_t(id.size() + 1), int64_t(127), int64_t(128),
        int64_t(1000), int64_t(31744), int64_t(100000), int64_t(200000)}) {
    for (size_t chunk : {SIZE_MAX, size_t(7)}) {
      auto got = FindAndHash(streamOf(data, chunk), id, bufSize);
      ASSERT_TRUE(got.ok()) << bufSize;
      EXPECT_EQ(got->matches, want.matches) << bufSize << " " << chunk;
      EXPECT_EQ(got->hash, want.hash) << bufSize << " " << chunk;
    }
  }
}

TEST(FindAndHash, EdgeCases) {
  struct Case {
    const char* what;
    std::string data;
    std::string id;
    int64_t bufSize;
    std::vector<int64_t> want;
  } cases[] = {
      {"no copy", "hello world", "zz", 0, {}},
      {"empty stream", "", "zz", 0, {}},
      {"overlapping candidates", "aaa", "aa", 2, {0}},
      {"adjacent copies", "xxabab", "ab", 2, {2, 4}},
      {"ending at the end of a read",
       std::string(30, '-') + "IDID" + std::string(30, '-'),
       "IDID",
       34,
       {30}},
      {"exact multiple of bufSize", std::string(60, '-') + "IDID", "IDID", 32, {60}},
      {"split across reads",
       std::string(62, '-') + "IDID" + std::string(20, '-'),
       "IDID",
       64,
       {62}},
  };
  for (const auto& c : cases) {
    auto got = FindAndHash(streamOf(c.data), c.id, c.bufSize);
    ASSERT_TRUE(got.ok()) << c.what;
    EXPECT_EQ(got->matches, c.want) << c.what;
    EXPECT_EQ(got->hash, naive(c.data, c.id).hash) << c.what;
  }
}

TEST(FindAndHash, Errors) {
  const std::string data = "some data";
  EXPECT_EQ(FindAndHash(streamOf(data), "abcd", 3).status().message(),
            "stampex.FindAndHash: buffer too small");
  EXPECT_TRUE(FindAndHash(streamOf(data), "abcd", 4).ok());
  EXPECT_FALSE(FindAndHash(streamOf(data), "", 0).ok());
  int calls = 0;
  ReadFunc failing = [&calls](std::span<uint8_t>) -> base::Result<size_t> {
    if (calls++ == 0) return size_t(5);
    return base::Status::Error("read F: input/output error");
  };
  EXPECT_EQ(FindAndHash(failing, "ab", 0).status().message(), "read F: input/output error");
}

TEST(Rewrite, WritesAtEachOffsetAndStopsAtTheFirstError) {
  std::string file(20, '.');
  WriteAtFunc w = [&file](std::span<const uint8_t> b, int64_t off) {
    if (off > 15) return base::Status::Error("write F: no space left on device");
    file.replace(size_t(off), b.size(), reinterpret_cast<const char*>(b.data()), b.size());
    return base::Status::OK();
  };
  EXPECT_TRUE(Rewrite(w, {}, "XY").ok());
  EXPECT_EQ(file, std::string(20, '.'));
  EXPECT_TRUE(Rewrite(w, {0, 5}, "XY").ok());
  EXPECT_EQ(file, "XY...XY.............");
  EXPECT_EQ(Rewrite(w, {10, 18, 2}, "ZZ").message(), "write F: no space left on device");
  EXPECT_EQ(file, "XY...XY...ZZ........");
}

}  // namespace
}  // namespace stampex

namespace stampex {
namespace {

// A zeroed range is hashed as zeros for any chunking; copies of the ID inside
// it, or reaching into it, are neither reported nor hashed as an ID.
std::vector<uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Writes that fail midway: every change already made (the failing one too,
// since it may be half done) is put back, latest first, and the first error
// is what the caller sees; a failed putting back is added to it.
TEST(WriteAllOrNothing, PutsBackOnFailure) {
  const std::string original = "aaaa....bbbb....cccc";
  const std::vector<Change> changes = {
      {0, bytes("aaaa"), bytes("AAAA")},
      {8, bytes("bbbb"), bytes("BBBB")},
      {16, bytes("cccc"), bytes("CCCC")},
  };
  struct Case {
    const char* what;
    std::vector<int> failing;  // 1-based write calls that fail
    bool halfDone;             // a failing write leaves its first two bytes written
    std::string want;
    std::string err;
    std::vector<int64_t> offsets;  // of every write call, in order
  } cases[] = {
      {"all written", {}, false, "AAAA....BBBB....CCCC", "", {0, 8, 16}},
      {"first fails", {1}, false, original, "write F: file too large", {0, 0}},
      {"second fails half done", {2}, true, original, "write F: file too large", {0, 8, 8, 0}},
      {"last fails", {3}, false, original, "write F: file too large", {0, 8, 16, 16, 8, 0}},
      {"putting back the first fails",
       {3, 6},
       false,
       "AAAA....bbbb....cccc",
       "write F: file too large; putting back the bytes already written failed: write F: file "
       "too large",
       {0, 8, 16, 16, 8, 0}},
      // The failed change's own range is put back too, but its failure
      // there is no news.
      {"failed range cannot be put back",
       {3, 4},
       false,
       original,
       "write F: file too large",
       {0, 8, 16, 16, 8, 0}},
  };
  for (const Case& c : cases) {
    std::string file = original;
    std::vector<int64_t> offsets;
    WriteAtFunc w = [&](std::span<const uint8_t> b, int64_t off) {
      offsets.push_back(off);
      int call = int(offsets.size());
      if (std::find(c.failing.begin(), c.failing.end(), call) != c.failing.end()) {
        if (c.halfDone) std::copy_n(b.data(), 2, file.begin() + off);
        return base::Status::Error("write F: file too large");
      }
      std::copy(b.begin(), b.end(), file.begin() + off);
      return base::Status::OK();
    };
    EXPECT_EQ(WriteAllOrNothing(w, changes).message(), c.err) << c.what;
    EXPECT_EQ(file, c.want) << c.what;
    EXPECT_EQ(offsets, c.offsets) << c.what;
  }
}

TEST(FindAndHash, ZeroedRangeReadsAsZeros) {
  const std::string id = "abcdefghij/0123456789";
  std::mt19937 rng(11);
  std::string data(70000, '\0');
  for (auto& c : data) c = char('a' + rng() % 3);
  const ZeroRange zr{40000, 20000};
  // Before, straddling the start, inside, straddling the end, after.
  for (size_t at : {size_t(100), size_t(40000 - 5), size_t(45000), size_t(60000 - 3), size_t(60000),
                    size_t(69000)}) {
    data.replace(at, id.size(), id);
  }
  std::string zeroed = data;
  std::fill_n(zeroed.begin() + zr.off, zr.size, '\0');
  const std::vector<int64_t> want = {100, 60000, 69000};
  for (int64_t at : want) std::fill_n(zeroed.begin() + at, id.size(), '\0');
  const auto wantHash =
      base::Sha256::Of(std::span(reinterpret_cast<const uint8_t*>(zeroed.data()), zeroed.size()));
  for (int64_t bufSize :
       {int64_t(0), int64_t(id.size()), int64_t(1000), int64_t(40000 - 3), int64_t(100000)}) {
    for (size_t chunk : {SIZE_MAX, size_t(7)}) {
      auto got = FindAndHash(streamOf(data, chunk), id, bufSize, zr);
      ASSERT_TRUE(got.ok()) << bufSize;
      EXPECT_EQ(got->matches, want) << bufSize << " " << chunk;
      EXPECT_EQ(got->hash, wantHash) << bufSize << " " << chunk;
    }
  }
  // A range past the stream's end, or an empty one, changes nothing.
  const FindResult plain = naive(data, id);
  for (ZeroRange r : {ZeroRange{80000, 10}, ZeroRange{100, 0}}) {
    auto got = FindAndHash(streamOf(data), id, 0, r);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got->matches, plain.matches);
    EXPECT_EQ(got->hash, plain.hash);
  }
}

}  // namespace
}  // namespace stampex
