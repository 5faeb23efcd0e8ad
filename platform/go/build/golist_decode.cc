// The `go list -json` stream decoder of golist.h, on nlohmann's SAX parser
// (iterative) over one top-level object at a time.
#include <nlohmann/json.hpp>

#include "platform/base/quote.h"
#include "platform/go/build/golist.h"

namespace go::build {
namespace {

using json = nlohmann::json;

enum class shape { none, string, strings, map, boolean, error };

struct fieldInfo {
  GoListField bit;
  const char* name;
  shape kind;
};

constexpr fieldInfo kFields[] = {
    {kImportPath, "ImportPath", shape::string},
    {kDir, "Dir", shape::string},
    {kName, "Name", shape::string},
    {kGoFiles, "GoFiles", shape::strings},
    {kCgoFiles, "CgoFiles", shape::strings},
    {kImports, "Imports", shape::strings},
    {kImportMap, "ImportMap", shape::map},
    {kDepOnly, "DepOnly", shape::boolean},
    {kStandard, "Standard", shape::boolean},
    {kError, "Error", shape::error},
};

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

const char* typeName(shape s) {
  switch (s) {
    case shape::string:
      return "string";
    case shape::strings:
      return "[]string";
    case shape::map:
      return "map[string]string";
    case shape::boolean:
      return "bool";
    case shape::error:
      return "PackageError";
    case shape::none:
      break;
  }
  return "";
}

// Receives the events of one top-level object and fills rec. Depth 1 is the
// record itself; depth 2 inside a kept list, map or Error object holds its
// elements.
class recordSax {
 public:
  recordSax(GoListPackage& rec, uint32_t fields) : rec_(rec), fields_(fields) {}

  bool null() {
    if (depth_ == 1) {
      if (field_ == nullptr) return true;
      // null leaves a string or bool as it was and empties a list or map.
      if (field_->kind == shape::map) rec_.importMap.clear();
      if (field_->kind == shape::strings) list(*field_).clear();
    } else if (inside(shape::map)) {
      rec_.importMap.insert_or_assign(mapKey_, std::string());
    } else if (inside(shape::strings)) {
      list(*open_).emplace_back();
    }
    return true;
  }
  bool boolean(bool v) {
    if (depth_ == 1 && field_ != nullptr && field_->kind == shape::boolean) {
      (field_->bit == kDepOnly ? rec_.depOnly : rec_.standard) = v;
      return true;
    }
    return scalar("bool");
  }
  bool number_integer(json::number_integer_t) { return scalar("number"); }
  bool number_unsigned(json::number_unsigned_t) { return scalar("number"); }
  bool number_float(json::number_float_t, const std::string&) { return scalar("number"); }
  bool binary(json::binary_t&) { return scalar("binary"); }
  bool string(std::string& val) {
    if (depth_ == 1) {
      if (field_ == nullptr) return true;
      if (field_->kind != shape::string) return typeError("string");
      stringField(field_->bit) = std::move(val);
    } else if (inside(shape::map)) {
      rec_.importMap.insert_or_assign(mapKey_, std::move(val));
    } else if (inside(shape::strings)) {
      list(*open_).push_back(std::move(val));
    } else if (inside(shape::error) && errKey_) {
      rec_.error = std::move(val);
    }
    return true;
  }
  bool start_object(std::size_t) { return enter("object"); }
  bool key(std::string& val) {
    if (depth_ == 1) {
      field_ = fieldOf(val);
    } else if (inside(shape::map)) {
      mapKey_ = std::move(val);
    } else if (inside(shape::error)) {
      errKey_ = equalFoldASCII(val, "Err");
    }
    return true;
  }
  bool end_object() { return leave(); }
  bool start_array(std::size_t) { return enter("array"); }
  bool end_array() { return leave(); }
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
  const fieldInfo* fieldOf(std::string_view key) const {
    for (const fieldInfo& f : kFields) {
      if ((fields_ & f.bit) != 0 && equalFoldASCII(key, f.name)) return &f;
    }
    return nullptr;
  }

  bool inside(shape s) const { return depth_ == 2 && open_ != nullptr && open_->kind == s; }

  // An object or array starts: a kept field's value is opened when its
  // shape allows one, a value where a string is due is a type error, and
  // anything else is skipped over.
  bool enter(const char* kind) {
    const bool object = kind[0] == 'o';
    if (depth_ == 1 && field_ != nullptr) {
      bool fits = object ? field_->kind == shape::map || field_->kind == shape::error
                         : field_->kind == shape::strings;
      if (!fits) return typeError(kind);
      open_ = field_;
    } else if (inside(shape::map) || inside(shape::strings) || (inside(shape::error) && errKey_)) {
      return typeError(kind);
    }
    ++depth_;
    return true;
  }

  bool leave() {
    --depth_;
    if (depth_ == 1) close();
    return true;
  }

  void close() {
    open_ = nullptr;
    errKey_ = false;
  }

  std::string& stringField(GoListField bit) {
    return bit == kImportPath ? rec_.importPath : bit == kDir ? rec_.dir : rec_.name;
  }
  std::vector<std::string>& list(const fieldInfo& f) {
    return f.bit == kGoFiles ? rec_.goFiles : f.bit == kCgoFiles ? rec_.cgoFiles : rec_.imports;
  }

  bool scalar(const char* kind) {
    if ((depth_ == 1 && field_ != nullptr) || inside(shape::map) || inside(shape::strings) ||
        (inside(shape::error) && errKey_)) {
      return typeError(kind);
    }
    return true;
  }

  bool typeError(const char* kind) {
    std::string into;
    if (inside(shape::map)) {
      into = "ImportMap entry " + base::Quote(mapKey_) + " of type string";
    } else if (inside(shape::strings)) {
      into = std::string(open_->name) + " entry of type string";
    } else if (inside(shape::error)) {
      into = "field Error.Err of type string";
    } else {
      into = std::string("field ") + field_->name + " of type " + typeName(field_->kind);
    }
    error_ = std::string("json: cannot unmarshal ") + kind + " into " + into;
    return false;
  }

  GoListPackage& rec_;
  const uint32_t fields_;
  int depth_ = 0;
  const fieldInfo* field_ = nullptr;  // the kept field of the current key at depth 1
  const fieldInfo* open_ = nullptr;   // the kept list, map or Error being read
  bool errKey_ = false;               // at the Err key of Error
  std::string mapKey_;
  std::string error_;
};

bool isJSONSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The end of the value that starts with the '{' at output[start]: just past
// its matching close, found by counting brackets outside strings. The library
// parser then checks the text in full.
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
      case '"':
        inString = true;
        break;
      case '{':
      case '[':
        ++depth;
        break;
      case '}':
      case ']':
        if (--depth == 0) return i + 1;
        break;
      default:
        break;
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

base::Result<std::vector<GoListPackage>> DecodeGoList(std::string_view output, uint32_t fields) {
  std::vector<GoListPackage> records;
  size_t i = 0;
  for (;;) {
    while (i < output.size() && isJSONSpace(output[i])) ++i;
    if (i == output.size()) return records;
    if (output[i] != '{') {
      char c = output[i];
      bool valueStart = c == '[' || c == '"' || c == '-' || (c >= '0' && c <= '9') || c == 't' ||
                        c == 'f' || c == 'n';
      if (valueStart) return base::Status::Error("json: top-level value is not an object");
      return base::Status::Error("invalid character " + quoteChar(c) +
                                 " looking for beginning of value");
    }
    base::Result<size_t> end = objectEnd(output, i);
    if (!end.ok()) return end.status();
    std::string_view text = output.substr(i, *end - i);
    GoListPackage rec;
    recordSax sax(rec, fields);
    bool ok =
        json::sax_parse(text.begin(), text.end(), &sax, json::input_format_t::json, true, false);
    if (!ok) {
      std::string err = sax.error().empty() ? std::string("invalid JSON") : sax.error();
      return base::Status::Error(err + " (in the value at byte offset " + std::to_string(i) + ")");
    }
    records.push_back(std::move(rec));
    i = *end;
  }
}

}  // namespace go::build
