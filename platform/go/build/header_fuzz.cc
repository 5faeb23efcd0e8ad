// Feeds arbitrary bytes to the file-head reader and the constraint parsers.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/go/build/constraint.h"
#include "platform/go/build/context.h"
#include "platform/go/build/header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  auto h = go::build::ReadGoHeader(in);
  go::build::Context ctx;
  ctx.goos = "linux";
  ctx.goarch = "amd64";
  go::build::TagSet seen;
  auto has = [&](std::string_view t) { return go::build::MatchTag(ctx, t, &seen); };
  if (!h.constraints.goBuild.empty()) {
    auto e = go::build::ParseGoBuildLine(h.constraints.goBuild);
    if (e.ok()) (void)e->Eval(has);
  }
  for (auto& l : h.constraints.plusBuild) (void)go::build::ParsePlusBuildLine(l).Eval(has);
  (void)go::build::GoodOSArchFile(ctx, in.substr(0, 64), &seen);
  return 0;
}
