// Decodes a context's `go list -json` stream into package records
// (listing_decode.h).
#include "cmd/api/listing_decode.h"

#include "platform/go/build/golist.h"

namespace api {

base::Result<std::vector<listRecord>> decodeListing(std::string_view output) {
  using namespace go::build;
  base::Result<std::vector<GoListPackage>> pkgs =
      DecodeGoList(output, kImportPath | kDir | kImportMap);
  if (!pkgs.ok()) return pkgs.status();
  std::vector<listRecord> records;
  records.reserve(pkgs->size());
  for (GoListPackage& p : *pkgs) {
    records.push_back({std::move(p.importPath), std::move(p.dir), std::move(p.importMap)});
  }
  return records;
}

}  // namespace api
