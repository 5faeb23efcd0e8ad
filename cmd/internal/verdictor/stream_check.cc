// Test support: checks the converter's promises about a whole event stream
// (stream_check.h).
#include "cmd/internal/verdictor/stream_check.h"

#include <nlohmann/json.hpp>

#include "platform/base/utf8.h"

namespace verdictor {

std::string checkStream(std::string_view input, const std::vector<std::string>& lines) {
  std::string want;
  for (std::string_view s = input; !s.empty();) {
    base::utf8::Decoded d = base::utf8::DecodeRune(s);
    if (d.rune == base::utf8::RuneError && d.size == 1) {
      want += "\xEF\xBF\xBD";
    } else {
      want.append(s.substr(0, static_cast<size_t>(d.size)));
    }
    s.remove_prefix(static_cast<size_t>(d.size));
  }

  if (lines.empty()) return "no events";
  std::string got;
  for (size_t i = 0; i < lines.size(); i++) {
    const std::string& line = lines[i];
    if (line.find('\n') != line.size() - 1) return "not one line: " + line;
    if (!base::utf8::Valid(line)) return "not UTF-8: " + line;
    if (line.starts_with("verdictor internal error: ")) continue;
    nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
    if (e.is_discarded() || !e.is_object()) return "not a JSON object: " + line;
    if (!e.contains("Action")) return "no Action: " + line;
    bool final = i + 1 == lines.size();
    if (e["Action"] == "output") {
      if (final) return "last event is output";
      std::string out = e["Output"].get<std::string>();
      got += out;
    } else if (e.contains("Output")) {
      return "Output on a non-output event: " + line;
    }
  }
  if (got != want) return "outputs do not add up to the input";
  return "";
}

}  // namespace verdictor
