#include "platform/go/printer/build_lines.h"

namespace go::printer {

void FixBuildLines(std::string& text, const std::vector<size_t>& goBuild, const std::vector<size_t>& plusBuild) {
  // TODO: synthesize //go:build lines from // +build lines.
  (void)text;
  (void)goBuild;
  (void)plusBuild;
}

}  // namespace go::printer
