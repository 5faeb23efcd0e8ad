// The text form of a content hash and the build ID made from it
// (hash_string.h).
#include "cmd/stampex/hash_string.h"

namespace stampex {

std::string hashToString(const base::Sha256::Digest& h) {
  static constexpr char alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  out.reserve(20);
  for (int i = 0; i < 5; i++) {
    uint32_t v = uint32_t(h[3 * i]) << 16 | uint32_t(h[3 * i + 1]) << 8 | h[3 * i + 2];
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
  }
  return out;
}

std::optional<std::string> newID(std::string_view id, const base::Sha256::Digest& h) {
  size_t slash = id.rfind('/');
  if (slash == std::string_view::npos) return std::nullopt;
  return std::string(id.substr(0, slash)) + "/" + hashToString(h);
}

}  // namespace stampex
