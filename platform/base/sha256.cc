// SHA-256 digests through OpenSSL's EVP interface (sha256.h).
#include "platform/base/sha256.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>

namespace base {
namespace {

EVP_MD_CTX* ctxOf(void* p) { return static_cast<EVP_MD_CTX*>(p); }

// The digest functions fail only when the library cannot allocate or lacks
// SHA-256 altogether; neither depends on the data, so there is nothing for a
// caller to handle.
void check(int ok, const char* what) {
  if (ok != 1) {
    std::fprintf(stderr, "sha256: %s failed\n", what);
    std::abort();
  }
}

}  // namespace

Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) {
  check(ctx_ != nullptr, "EVP_MD_CTX_new");
  Reset();
}

Sha256::~Sha256() { EVP_MD_CTX_free(ctxOf(ctx_)); }

void Sha256::Reset() { check(EVP_DigestInit_ex(ctxOf(ctx_), EVP_sha256(), nullptr), "init"); }

void Sha256::Write(std::span<const uint8_t> data) {
  if (data.empty()) return;
  check(EVP_DigestUpdate(ctxOf(ctx_), data.data(), data.size()), "update");
}

void Sha256::Write(std::string_view data) {
  Write(std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

Sha256::Digest Sha256::Sum() {
  Digest d{};
  unsigned int n = 0;
  check(EVP_DigestFinal_ex(ctxOf(ctx_), d.data(), &n), "final");
  check(n == Size, "final size");
  return d;
}

Sha256::Digest Sha256::Of(std::span<const uint8_t> data) {
  Sha256 h;
  h.Write(data);
  return h.Sum();
}

}  // namespace base
