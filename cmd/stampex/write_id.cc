// stampex -w: rewrites a file's build ID with the hash of its content
// (write_id.h).
#include "cmd/stampex/write_id.h"

#include <optional>

#include "cmd/internal/stampex/codesign.h"
#include "cmd/internal/stampex/file.h"
#include "cmd/internal/stampex/rewrite.h"
#include "cmd/stampex/hash_string.h"
#include "platform/base/quote.h"

namespace stampex {

base::Status WriteID(const std::string& file, const std::string& id,
                     std::vector<std::string>& warnings) {
  if (id.empty()) return base::Status::Error(file + ": no build ID recorded, nothing to rewrite");
  if (id.find('/') == std::string::npos) {
    return base::Status::Error(file + ": build ID " + base::Quote(id) +
                               " has no \"/\"-separated last component to replace");
  }
  auto in = File::OpenReadOnly(file);
  if (!in.ok()) return in.status();
  File& f = *in;
  // The signature hashes the pages around the ID, so its own bytes cannot
  // be part of the content hash: they are hashed as zeros.
  auto sig = FindCodeSignature(file, f);
  if (!sig.ok()) return sig.status();
  ZeroRange zeroed;
  if (*sig) zeroed = ZeroRange{(*sig)->off, (*sig)->size};
  auto found = FindAndHash([&f](std::span<uint8_t> b) { return f.Read(b); }, id, 0, zeroed);
  if (!found.ok()) return found.status();

  const std::string newID = *stampex::newID(id, found->hash);
  if (newID.size() != id.size()) {
    return base::Status::Error(file + ": build ID length mismatch " + base::Quote(id) + " vs " +
                               base::Quote(newID));
  }
  if (found->matches.empty()) return base::Status::OK();

  // The renewed page hashes are computed before anything is written, from
  // the bytes as they will be.
  std::vector<Patch> slots;
  if (*sig && (*sig)->notRenewable.empty()) {
    auto renewed = RenewedSlots(f, **sig, found->matches, newID);
    if (!renewed.ok()) return renewed.status();
    slots = std::move(renewed).value();
  }
  (void)f.Close();

  auto out = File::OpenWriteOnly(file);
  if (!out.ok()) return out.status();
  File& w = *out;
  BASE_RETURN_IF_ERROR(
      Rewrite([&w](std::span<const uint8_t> b, int64_t off) { return w.WriteAt(b, off); },
              found->matches, newID));
  for (const Patch& p : slots) BASE_RETURN_IF_ERROR(w.WriteAt(p.bytes, p.off));
  BASE_RETURN_IF_ERROR(w.Close());
  if (*sig && !(*sig)->notRenewable.empty() && newID != id) {
    warnings.push_back(file + ": code signature is no longer valid: it was not renewed because " +
                       (*sig)->notRenewable);
  }
  return base::Status::OK();
}

}  // namespace stampex
