// Tests of locating and classifying Mach-O code signatures.
#include "cmd/internal/stampex/codesign.h"

#include <gtest/gtest.h>

#include "cmd/internal/stampex/signed_macho.h"
#include "cmd/internal/stampex/testing.h"
#include "platform/object/testing.h"

namespace stampex {
namespace {

using namespace stampex::testing;

class CodeSignatureTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = TempDir("codesign_test"); }
  base::Result<std::optional<CodeSignature>> find(std::string_view data) {
    const fs::path p = dir_ / "f";
    WriteBytes(p, data);
    auto f = File::OpenReadOnly(p.string());
    EXPECT_TRUE(f.ok());
    return FindCodeSignature("F", *f);
  }
  fs::path dir_;
};

TEST_F(CodeSignatureTest, LocatesAndClassifies) {
  SignedMachoSpec spec;
  spec.text = "some text";
  spec.textPad = 5000;
  SignedMachoLayout l;
  const std::string plain = SignedMacho(spec, &l);
  auto sig = find(plain);
  ASSERT_TRUE(sig.ok()) << sig.status().message();
  ASSERT_TRUE(sig->has_value());
  const CodeSignature& s = **sig;
  EXPECT_EQ(s.off, int64_t(l.sigOff));
  EXPECT_EQ(s.size, int64_t(l.sigSize));
  EXPECT_EQ(s.notRenewable, "");
  ASSERT_EQ(s.directories.size(), 1u);
  EXPECT_EQ(s.directories[0].slotsOff, int64_t(l.slotsOff));
  EXPECT_EQ(s.directories[0].pageSize, 4096);
  EXPECT_EQ(s.directories[0].codeLimit, int64_t(l.sigOff));
  EXPECT_EQ(s.directories[0].nCodeSlots, (l.sigOff + 4095) / 4096);

  spec.alternatePageShift = 14;
  sig = find(SignedMacho(spec));
  ASSERT_TRUE(sig.ok() && sig->has_value());
  ASSERT_EQ((*sig)->directories.size(), 2u);
  EXPECT_EQ((*sig)->directories[1].pageSize, 16384);

  spec.alternatePageShift = 0;
  spec.certificate = true;
  sig = find(SignedMacho(spec));
  ASSERT_TRUE(sig.ok() && sig->has_value());
  EXPECT_EQ((*sig)->notRenewable, "it carries a certificate");
  EXPECT_TRUE((*sig)->directories.empty());

  spec.certificate = false;
  spec.cdFlags = 0x20000;
  sig = find(SignedMacho(spec));
  ASSERT_TRUE(sig.ok() && sig->has_value());
  EXPECT_EQ((*sig)->notRenewable, "it is not ad hoc");

  // Another hash type, of its own size: valid, but not one we can renew.
  std::string sha1 = plain;
  sha1[l.cdOff + 36] = 20;
  sha1[l.cdOff + 37] = 1;
  sig = find(sha1);
  ASSERT_TRUE(sig.ok() && sig->has_value());
  EXPECT_EQ((*sig)->notRenewable, "its page hashes are not SHA-256");
  std::string scatter = plain;
  Put32BE(scatter, l.cdOff + 44, 0x200);
  sig = find(scatter);
  ASSERT_TRUE(sig.ok() && sig->has_value());
  EXPECT_EQ((*sig)->notRenewable, "its pages are given by scatter vectors");
}

// Files without a signature, and files the Mach-O reader does not accept,
// have none to keep: their bytes are hashed as they are.
TEST_F(CodeSignatureTest, NoSignature) {
  auto m = object::testing::MachoObject(true, false, {{"__text", "x"}});
  std::string brokenCommands = SignedMacho(SignedMachoSpec{});
  Put32LE(brokenCommands, 16, 0xffff);  // ncmds
  for (const std::string& data :
       {std::string("plain bytes, no header"), std::string(m.begin(), m.end()), brokenCommands}) {
    auto sig = find(data);
    ASSERT_TRUE(sig.ok()) << sig.status().message();
    EXPECT_FALSE(sig->has_value());
  }
}

}  // namespace
}  // namespace stampex
