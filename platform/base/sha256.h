// SHA-256 digests through OpenSSL's EVP interface.
//
// A Sha256 is an incremental digest: Write any number of byte ranges, then Sum
// (which leaves the digest ready for Reset). One Sha256 is used by one thread
// at a time; distinct objects are independent.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace base {

class Sha256 {
 public:
  static constexpr size_t Size = 32;
  using Digest = std::array<uint8_t, Size>;

  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  // Starts a new digest, forgetting everything written.
  void Reset();
  void Write(std::span<const uint8_t> data);
  void Write(std::string_view data);
  // The digest of everything written since the last Reset. After Sum the
  // object must be Reset before it is written again.
  Digest Sum();

  // The digest of data in one call.
  static Digest Of(std::span<const uint8_t> data);

 private:
  void* ctx_;  // EVP_MD_CTX
};

}  // namespace base
