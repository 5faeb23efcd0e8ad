// Keeps a file's //go:build and // +build lines in step, as gofmt does.
#pragma once

#include <string>
#include <vector>

namespace go::printer {

// text is printer output; goBuild and plusBuild hold the offsets of the
// //go:build and // +build comments in it. When the file has // +build
// lines but no //go:build line, a //go:build line equivalent to them is
// inserted before the first // +build line; when it has both, the //go:build
// line moves to that position. Text that cannot be understood is left alone.
void FixBuildLines(std::string& text, const std::vector<size_t>& goBuild,
                   const std::vector<size_t>& plusBuild);

}  // namespace go::printer
