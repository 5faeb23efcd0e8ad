// Reads recorded API files into feature lists (apifile.h).
#include "cmd/api/apifile.h"

#include "platform/base/file.h"
#include "platform/base/strings.h"

namespace api {

std::string_view dropAnnotation(std::string_view line) {
  size_t end = line.size();
  size_t i = end;
  while (i > 0 && line[i - 1] >= '0' && line[i - 1] <= '9') --i;
  if (i == end || i < 2 || line[i - 1] != '#' || line[i - 2] != ' ') return line;
  return base::strings::TrimRightSpace(line.substr(0, i - 2));
}

std::vector<std::string> parseFeatures(std::string_view content) {
  std::vector<std::string> features;
  size_t start = 0;
  while (start <= content.size()) {
    size_t nl = content.find('\n', start);
    size_t stop = nl == std::string_view::npos ? content.size() : nl;
    std::string_view line = base::strings::TrimSpace(content.substr(start, stop - start));
    if (!line.empty() && line[0] != '#') features.emplace_back(dropAnnotation(line));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return features;
}

base::Result<std::vector<std::string>> fileFeatures(const std::string& filename) {
  if (filename.empty()) return std::vector<std::string>{};
  base::Result<std::string> data = base::ReadFile(filename, maxAPIFileSize);
  if (!data.ok()) {
    return base::Status::Error("Error reading file " + filename + ": " + data.status().message());
  }
  return parseFeatures(*data);
}

base::Result<std::vector<std::string>> filesFeatures(std::string_view names) {
  std::vector<std::string> all;
  size_t start = 0;
  for (;;) {
    size_t comma = names.find(',', start);
    std::string name(names.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    base::Result<std::vector<std::string>> features = fileFeatures(name);
    if (!features.ok()) return features.status();
    for (std::string& f : *features) all.push_back(std::move(f));
    if (comma == std::string_view::npos) return all;
    start = comma + 1;
  }
}

}  // namespace api
