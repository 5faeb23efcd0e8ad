// Fuzzes the rewriting of recorded feature lines: alias resolution and the
// context name handling must accept any bytes and keep lengths in bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cmd/api/aliases.h"
#include "cmd/api/compare.h"
#include "cmd/api/merge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view f(reinterpret_cast<const char*>(data), size);
  static const api::aliasMap aliases = {
      {"os.FileInfo", "fs.FileInfo"}, {"a.B", "c.D[int]"}, {"x.Y", ""}};
  std::string r = api::resolveAliases(f, aliases);
  if (r.size() > 3 * size + 16) __builtin_trap();
  std::string noCtx = api::featureWithoutContext(r);
  if (noCtx.size() > r.size()) __builtin_trap();
  std::string tagged = api::withContext(noCtx, "linux-386");
  if (tagged.size() != noCtx.size() + 12) __builtin_trap();
  return 0;
}
