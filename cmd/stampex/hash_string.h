// The text form of a content hash in a build ID, and the ID derived from it.
// Pure and thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/sha256.h"

namespace stampex {

// The 20-character unpadded base64url (RFC 4648 section 5) text of the first
// 15 bytes of h.
std::string hashToString(const base::Sha256::Digest& h);

// id with its last "/"-separated component replaced by hashToString(h);
// nullopt when id has no "/".
std::optional<std::string> newID(std::string_view id, const base::Sha256::Digest& h);

}  // namespace stampex
