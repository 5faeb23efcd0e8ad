// Placeholder until the extractor lands: New reports that it is unfinished.
#include "platform/go/doc/doc.h"

namespace go::doc {

bool Package::LookupSym(std::string_view recv, std::string_view name) const {
  std::string key = recv.empty() ? std::string(name) : std::string(recv) + "." + std::string(name);
  return syms_.count(key) > 0;
}

std::optional<std::string> Package::LookupPackage(std::string_view name) const {
  auto it = importByName_.find(name);
  if (it == importByName_.end() || it->second.empty()) return std::nullopt;
  return it->second;
}

base::Result<std::unique_ptr<Package>> New(ast::Arena&, ast::Package&, std::string_view, Mode) {
  return base::Status::Error("go/doc: extractor not implemented yet");
}

}  // namespace go::doc
