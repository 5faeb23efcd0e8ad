// Reads arbitrary bytes as an API file and compares its features with a
// derived list, exercising trimming, annotation drops and the context-name
// removal on hostile lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cmd/api/apifile.h"
#include "cmd/api/compare.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> features = api::parseFeatures(in);
  std::vector<std::string> required;
  for (const std::string& f : features) required.push_back(api::featureWithoutContext(f));
  std::string w;
  (void)api::compareAPI(w, features, required, features, {}, false);
  return 0;
}
