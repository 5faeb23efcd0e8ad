#include "cmd/api/listing_decode.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/base/quote.h"

namespace api {
namespace {

using json = nlohmann::json;

enum class field { none, importPath, dir, importMap };

bool equalFoldASCII(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

field fieldOf(std::string_view key) {
  if (equalFoldASCII(key, "ImportPath")) return field::importPath;
  if (equalFoldASCII(key, "Dir")) return field::dir;
  if (equalFoldASCII(key, "ImportMap")) return field::importMap;
  return field::none;
}

const char* fieldName(field f) {
  switch (f) {
    case field::importPath: return "ImportPath";
    case field::dir: return "Dir";
    case field::importMap: return "ImportMap";
    case field::none: break;
  }
  return "";
}

// Receives the events of one top-level object and fills rec. Depth 1 is the
// record itself, depth 2 inside ImportMap holds its pairs.
class recordSax {
 public:
  explicit recordSax(listRecord& rec) : rec_(rec) {}

  bool null() {
    if (depth_ == 1) {
      // null leaves a string as it was and empties the map.
      if (field_ == field::importMap) rec_.importMap.clear();
    } else if (inMap()) {
      rec_.importMap.insert_or_assign(mapKey_, std::string());
    }
    return true;
  }
  bool boolean(bool) { return scalar("bool"); }
  bool number_integer(json::number_integer_t) { return scalar("number"); }
  bool number_unsigned(json::number_unsigned_t) { return scalar("number"); }
  bool number_float(json::number_float_t, const std::string&) { return scalar("number"); }
  bool binary(json::binary_t&) { return scalar("binary"); }
  bool string(std::string& val) {
    if (depth_ == 1) {
      switch (field_) {
        case field::importPath: rec_.importPath = std::move(val); break;
        case field::dir: rec_.dir = std::move(val); break;
        case field::importMap: return typeError("string");
        case field::none: break;
      }
    } else if (inMap()) {
      rec_.importMap.insert_or_assign(mapKey_, std::move(val));
    }
    return true;
  }
  bool start_object(std::size_t) {
    if (depth_ == 1 && field_ != field::none && field_ != field::importMap) return typeError("object");
    if (inMap()) return typeError("object");
    if (depth_ == 1 && field_ == field::importMap) mapOpen_ = true;
    ++depth_;
    return true;
  }
  bool key(std::string& val) {
    if (depth_ == 1) {
      field_ = fieldOf(val);
    } else if (inMap()) {
      mapKey_ = std::move(val);
    }
    return true;
  }
  bool end_object() {
    --depth_;
    if (depth_ == 1) mapOpen_ = false;
    return true;
  }
  bool start_array(std::size_t) {
    if (depth_ == 1 && field_ != field::none) return typeError("array");
    if (inMap()) return typeError("array");
    ++depth_;
    return true;
  }
  bool end_array() {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    std::string what = ex.what();
    // Drop the library's "[json.exception.parse_error.101] " tag.
    if (!what.empty() && what[0] == '[') {
      size_t close = what.find("] ");
      if (close != std::string::npos) what.erase(0, close + 2);
    }
    error_ = what;
    return false;
  }

  const std::string& error() const { return error_; }

 private:
  bool inMap() const { return depth_ == 2 && mapOpen_; }

  bool scalar(const char* kind) {
    if ((depth_ == 1 && field_ != field::none) || inMap()) return typeError(kind);
    return true;
  }

  bool typeError(const char* kind) {
    if (inMap()) {
      error_ = std::string("json: cannot unmarshal ") + kind + " into ImportMap entry " + base::Quote(mapKey_) +
               " of type string";
    } else {
      error_ = std::string("json: cannot unmarshal ") + kind + " into field " + fieldName(field_) + " of type " +
               (field_ == field::importMap ? "map[string]string" : "string");
    }
    return false;
  }

  listRecord& rec_;
  int depth_ = 0;
  field field_ = field::none;
  bool mapOpen_ = false;
  std::string mapKey_;
  std::string error_;
};

bool isJSONSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The JSON text of the value that starts with the '{' at output[start]: up
// to its matching close, found by counting brackets outside strings. The
// library parser then checks the text in full.
base::Result<size_t> objectEnd(std::string_view output, size_t start) {
  size_t depth = 0;
  bool inString = false;
  for (size_t i = start; i < output.size(); ++i) {
    char c = output[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '{':
      case '[': ++depth; break;
      case '}':
      case ']':
        if (--depth == 0) return i + 1;
        break;
      default: break;
    }
  }
  return base::Status::Error("unexpected EOF");
}

std::string quoteChar(char c) {
  if (c == '\'') return "'\\''";
  if (c == '"') return "'\"'";
  std::string q = base::Quote(std::string_view(&c, 1));
  q.front() = '\'';
  q.back() = '\'';
  return q;
}

}  // namespace

base::Result<std::vector<listRecord>> decodeListing(std::string_view output) {
  std::vector<listRecord> records;
  size_t i = 0;
  for (;;) {
    while (i < output.size() && isJSONSpace(output[i])) ++i;
    if (i == output.size()) return records;
    if (output[i] != '{') {
      char c = output[i];
      bool valueStart = c == '[' || c == '"' || c == '-' || (c >= '0' && c <= '9') || c == 't' || c == 'f' ||
                        c == 'n';
      if (valueStart) return base::Status::Error("json: top-level value is not an object");
      return base::Status::Error("invalid character " + quoteChar(c) + " looking for beginning of value");
    }
    base::Result<size_t> end = objectEnd(output, i);
    if (!end.ok()) return end.status();
    std::string_view text = output.substr(i, *end - i);
    listRecord rec;
    recordSax sax(rec);
    bool ok = json::sax_parse(text.begin(), text.end(), &sax, json::input_format_t::json, true, false);
    if (!ok) {
      std::string err = sax.error().empty() ? std::string("invalid JSON") : sax.error();
      return base::Status::Error(err + " (in the value at byte offset " + std::to_string(i) + ")");
    }
    records.push_back(std::move(rec));
    i = *end;
  }
}

}  // namespace api
