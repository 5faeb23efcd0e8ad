// Tests of SHA-256 on known answers and piecewise writes.
#include "platform/base/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace base {
namespace {

std::string hex(const Sha256::Digest& d) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (uint8_t b : d) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

// Known answers from FIPS 180-2 and the empty input.
TEST(Sha256, KnownAnswers) {
  struct Case {
    std::string in;
    const char* want;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    Sha256 h;
    h.Write(c.in);
    EXPECT_EQ(hex(h.Sum()), c.want) << c.in.size() << " bytes";
  }
}

TEST(Sha256, PiecewiseWritesAndResetMatchOneShot) {
  std::string data;
  for (int i = 0; i < 5000; i++) data += char(i * 7 + 3);
  auto want = Sha256::Of(std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
  Sha256 h;
  h.Write("garbage to be forgotten");
  h.Sum();
  h.Reset();
  for (size_t i = 0; i < data.size(); i += 333) h.Write(std::string_view(data).substr(i, 333));
  EXPECT_EQ(h.Sum(), want);
}

}  // namespace
}  // namespace base
