// The Mach-O reader's code signature commands: decoded in the file's byte
// order, in load command order, with short commands kept but not decoded.
#include <gtest/gtest.h>

#include <array>

#include "platform/object/macho.h"
#include "platform/object/testing.h"

namespace object {
namespace {

using object::testing::Put32;

// A 64-bit header and the given commands (cmd, size, then two words when the
// size allows), in the byte order asked for.
std::vector<uint8_t> withCommands(bool big, const std::vector<std::array<uint32_t, 4>>& cmds) {
  std::vector<uint8_t> b(32, 0);
  Put32(b, 0, 0xFEEDFACF, big);
  Put32(b, 4, 0x0100000c, big);
  Put32(b, 12, 2, big);
  Put32(b, 16, uint32_t(cmds.size()), big);
  for (const auto& c : cmds) {
    const size_t at = b.size();
    b.resize(at + c[1], 0);
    Put32(b, at, c[0], big);
    Put32(b, at + 4, c[1], big);
    if (c[1] >= 16) {
      Put32(b, at + 8, c[2], big);
      Put32(b, at + 12, c[3], big);
    }
  }
  Put32(b, 20, uint32_t(b.size() - 32), big);
  b.resize(b.size() + 64, 0);
  return b;
}

TEST(MachoCodeSignature, CommandsInOrder) {
  for (bool big : {false, true}) {
    auto image = withCommands(big, {{0x1d, 16, 0x4000, 0x1234},
                                    {0x2, 24, 0, 0},  // LC_SYMTAB, not kept
                                    {0x1d, 8, 0, 0},
                                    {0x1d, 24, 7, 9}});
    auto f = OpenMacho(MemorySource(image));
    ASSERT_TRUE(f.ok()) << f.status().message();
    ASSERT_EQ(f->codeSignatures.size(), 3u) << big;
    EXPECT_EQ(f->codeSignatures[0].cmdSize, 16u);
    EXPECT_EQ(f->codeSignatures[0].dataOff, 0x4000u);
    EXPECT_EQ(f->codeSignatures[0].dataSize, 0x1234u);
    EXPECT_EQ(f->codeSignatures[1].cmdSize, 8u);
    EXPECT_EQ(f->codeSignatures[1].dataOff, 0u);
    EXPECT_EQ(f->codeSignatures[1].dataSize, 0u);
    EXPECT_EQ(f->codeSignatures[2].dataOff, 7u);
    EXPECT_EQ(f->codeSignatures[2].dataSize, 9u);
  }
  auto none = withCommands(false, {{0x2, 24, 0, 0}});
  auto f = OpenMacho(MemorySource(none));
  ASSERT_TRUE(f.ok());
  EXPECT_TRUE(f->codeSignatures.empty());
}

}  // namespace
}  // namespace object
