// Tests of the Mach-O and XCOFF readers on every layout and on hostile
// headers.
#include <gtest/gtest.h>

#include "platform/object/macho.h"
#include "platform/object/testing.h"
#include "platform/object/xcoff.h"

namespace object {
namespace {

using testing::MachoObject;
using testing::Put32;
using testing::XcoffObject;

TEST(Macho, SectionsInEveryLayout) {
  for (bool is64 : {false, true}) {
    for (bool big : {false, true}) {
      auto b = MachoObject(is64, big, {{"__text", "code bytes"}, {"__rodata", "ro"}});
      auto f = OpenMacho(MemorySource(b));
      ASSERT_TRUE(f.ok()) << f.status().message();
      EXPECT_EQ(f->is64, is64);
      EXPECT_EQ(f->bigEndian, big);
      const MachoSection* t = f->Section("__text");
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->segment, "__TEXT");
      EXPECT_EQ(t->size, 10u);
      EXPECT_EQ(std::string(b.begin() + t->offset, b.begin() + t->offset + t->size), "code bytes");
      EXPECT_NE(f->Section("__rodata"), nullptr);
      EXPECT_EQ(f->Section("__data"), nullptr);
    }
  }
}

TEST(Macho, HostileCountsAndSizes) {
  const auto good = MachoObject(true, false, {{"__text", "x"}});
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"sizeofcmds past end", 20, 0xfffffff0},
      {"ncmds too many", 16, 0x7fffffff},
      {"cmdsize zero", 36, 0},
      {"cmdsize past block", 36, 0x10000},
      {"nsects too many", 32 + 64, 0x40000000},
  };
  for (const auto& c : cases) {
    auto b = good;
    Put32(b, c.at, c.value, false);
    EXPECT_FALSE(OpenMacho(MemorySource(b)).ok()) << c.what;
  }
  for (size_t n = 0; n < good.size(); n += 7) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + n);
    EXPECT_FALSE(OpenMacho(MemorySource(cut)).ok()) << n;
  }
  EXPECT_FALSE(OpenMacho(MemorySource(std::vector<uint8_t>(64, 0))).ok());
}

TEST(Xcoff, CsectContents) {
  for (bool is64 : {false, true}) {
    for (const char* name : {".go.stampex", ".short"}) {
      auto b = XcoffObject(is64, name, "the/build/id");
      auto f = OpenXcoff(MemorySource(b));
      ASSERT_TRUE(f.ok()) << f.status().message();
      EXPECT_EQ(f->is64, is64);
      ASSERT_EQ(f->sections.size(), 1u);
      EXPECT_EQ(f->sections[0].name, ".data");
      ASSERT_EQ(f->symbols.size(), 2u);
      EXPECT_EQ(f->symbols[0].name, "stampex.go");
      EXPECT_EQ(f->symbols[1].name, name);
      auto c = f->CsectContents(name);
      ASSERT_TRUE(c.ok()) << c.status().message();
      EXPECT_EQ(*c, "the/build/id");
      EXPECT_EQ(f->CsectContents(".other").status().code(), ErrNoCsect);
    }
  }
}

TEST(Xcoff, HostileHeaders) {
  for (bool is64 : {false, true}) {
    const auto good = XcoffObject(is64, ".go.stampex", "id");
    const size_t fh = is64 ? 24 : 20;
    const size_t symOff = fh + (is64 ? 72 : 40) + 2;
    const size_t auxLen = symOff + 36 + 18;
    struct Case {
      const char* what;
      size_t at;
      uint32_t value;
    } cases[] = {
        {"symptr past end", is64 ? 12u : 8u, 0x7ffffff0},
        {"nsyms huge", is64 ? 20u : 12u, 0x7fffffff},
        {"csect longer than section", auxLen, 0x1000},
        {"section size huge", fh + (is64 ? 28 : 16), 0xffffff00},
    };
    for (const auto& c : cases) {
      auto b = good;
      Put32(b, c.at, c.value, true);
      auto f = OpenXcoff(MemorySource(b));
      if (f.ok()) {
        auto contents = f->CsectContents(".go.stampex");
        EXPECT_FALSE(contents.ok() && *contents != "id") << c.what;
      }
    }
    for (size_t n = 0; n < good.size(); n += 5) {
      SCOPED_TRACE(n);
      std::vector<uint8_t> cut(good.begin(), good.begin() + n);
      auto f = OpenXcoff(MemorySource(cut));
      // No file header, no file; past it, the csect is either refused or
      // read whole and right, never from beyond the cut.
      if (n < fh) {
        EXPECT_FALSE(f.ok());
      }
      if (!f.ok()) continue;
      auto contents = f->CsectContents(".go.stampex");
      if (contents.ok()) {
        EXPECT_EQ(*contents, "id");
      }
    }
  }
}

}  // namespace
}  // namespace object
