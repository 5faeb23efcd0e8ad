// Command-line option parsing with Go's single-dash conventions (flag.h).
#include "platform/base/flag.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "platform/base/quote.h"

namespace base {

namespace {

// strconv.ParseBool's accepted spellings.
bool parseBool(std::string_view s, bool& out) {
  if (s == "1" || s == "t" || s == "T" || s == "TRUE" || s == "true" || s == "True") {
    out = true;
    return true;
  }
  if (s == "0" || s == "f" || s == "F" || s == "FALSE" || s == "false" || s == "False") {
    out = false;
    return true;
  }
  return false;
}

// strconv.ParseInt(s, 0, 64): returns "" on success, else the error text.
std::string parseInt(std::string_view s, int64_t& out) {
  std::string_view body = s;
  bool neg = false;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    neg = body[0] == '-';
    body = body.substr(1);
  }
  int base = 10;
  if (body.size() > 1 && body[0] == '0') {
    char p = body[1];
    if (p == 'x' || p == 'X')
      base = 16, body = body.substr(2);
    else if (p == 'b' || p == 'B')
      base = 2, body = body.substr(2);
    else if (p == 'o' || p == 'O')
      base = 8, body = body.substr(2);
    else
      base = 8, body = body.substr(1);
  }
  std::string digits;
  char prev = base == 10 ? ' ' : '0';
  for (char c : body) {
    if (c == '_') {
      // A separator sits between digits, or after a base prefix.
      if (prev == '_' || prev == ' ') return "parse error";
      prev = c;
      continue;
    }
    digits.push_back(c);
    prev = c;
  }
  if (digits.empty() || prev == '_') return "parse error";
  uint64_t v = 0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v, base);
  if (r.ptr != digits.data() + digits.size()) {
    if (r.ec == std::errc::result_out_of_range) return "value out of range";
    return "parse error";
  }
  if (r.ec == std::errc::result_out_of_range) return "value out of range";
  if (neg) {
    if (v > static_cast<uint64_t>(INT64_MAX) + 1) return "value out of range";
    out = static_cast<int64_t>(0 - v);
  } else {
    if (v > static_cast<uint64_t>(INT64_MAX)) return "value out of range";
    out = static_cast<int64_t>(v);
  }
  return "";
}

// The value name shown in the listing and the help text with the back quotes
// around that name removed.
std::pair<std::string, std::string> unquoteUsage(const std::string& usage, const char* typeName) {
  size_t open = usage.find('`');
  if (open != std::string::npos) {
    size_t close = usage.find('`', open + 1);
    if (close != std::string::npos) {
      std::string name = usage.substr(open + 1, close - open - 1);
      return {name, usage.substr(0, open) + name + usage.substr(close + 1)};
    }
  }
  return {typeName, usage};
}

}  // namespace

FlagSet::FlagSet(std::string name) : name_(std::move(name)) {}

void FlagSet::define(Kind kind, void* p, const std::string& name, std::string defValue,
                     const std::string& usage) {
  formal_[name] = Flag{name, usage, kind, p, std::move(defValue)};
}

bool* FlagSet::Bool(const std::string& name, bool value, const std::string& usage) {
  ownedBools_.push_back(std::make_unique<bool>(value));
  BoolVar(ownedBools_.back().get(), name, value, usage);
  return ownedBools_.back().get();
}
std::string* FlagSet::String(const std::string& name, const std::string& value,
                             const std::string& usage) {
  ownedStrings_.push_back(std::make_unique<std::string>(value));
  StringVar(ownedStrings_.back().get(), name, value, usage);
  return ownedStrings_.back().get();
}
int64_t* FlagSet::Int(const std::string& name, int64_t value, const std::string& usage) {
  ownedInts_.push_back(std::make_unique<int64_t>(value));
  IntVar(ownedInts_.back().get(), name, value, usage);
  return ownedInts_.back().get();
}
void FlagSet::BoolVar(bool* p, const std::string& name, bool value, const std::string& usage) {
  *p = value;
  define(Kind::Bool, p, name, value ? "true" : "false", usage);
}
void FlagSet::StringVar(std::string* p, const std::string& name, const std::string& value,
                        const std::string& usage) {
  *p = value;
  define(Kind::String, p, name, value, usage);
}
void FlagSet::IntVar(int64_t* p, const std::string& name, int64_t value, const std::string& usage) {
  *p = value;
  define(Kind::Int, p, name, std::to_string(value), usage);
}

void FlagSet::usage() const {
  if (usage_) {
    usage_();
    return;
  }
  std::string head = name_.empty() ? "Usage:\n" : "Usage of " + name_ + ":\n";
  std::fputs(head.c_str(), out_);
  PrintDefaults();
}

Status FlagSet::failf(std::string message) {
  std::string line = message + "\n";
  std::fputs(line.c_str(), out_);
  std::fflush(out_);
  usage();
  return Status::Error(std::move(message));
}

bool FlagSet::parseOne(Status& err) {
  if (args_.empty()) return false;
  const std::string s = args_.front();
  if (s.size() < 2 || s[0] != '-') return false;
  size_t minuses = 1;
  if (s[1] == '-') {
    minuses++;
    if (s.size() == 2) {
      args_.erase(args_.begin());
      return false;
    }
  }
  std::string name = s.substr(minuses);
  if (name.empty() || name[0] == '-' || name[0] == '=') {
    err = failf("bad flag syntax: " + s);
    return false;
  }
  args_.erase(args_.begin());
  bool hasValue = false;
  std::string value;
  size_t eq = name.find('=', 1);
  if (eq != std::string::npos) {
    value = name.substr(eq + 1);
    hasValue = true;
    name.resize(eq);
  }
  auto it = formal_.find(name);
  if (it == formal_.end()) {
    if (name == "help" || name == "h") {
      usage();
      err = Status::Error("flag: help requested", ErrHelp);
      return false;
    }
    err = failf("flag provided but not defined: -" + name);
    return false;
  }
  Flag& flag = it->second;
  if (flag.kind == Kind::Bool) {
    bool v = true;
    if (hasValue && !parseBool(value, v)) {
      err = failf("invalid boolean value " + Quote(value) + " for -" + name + ": parse error");
      return false;
    }
    *static_cast<bool*>(flag.value) = v;
    return true;
  }
  if (!hasValue && !args_.empty()) {
    value = args_.front();
    args_.erase(args_.begin());
    hasValue = true;
  }
  if (!hasValue) {
    err = failf("flag needs an argument: -" + name);
    return false;
  }
  if (flag.kind == Kind::String) {
    *static_cast<std::string*>(flag.value) = value;
  } else {
    int64_t v = 0;
    std::string problem = parseInt(value, v);
    if (!problem.empty()) {
      err = failf("invalid value " + Quote(value) + " for flag -" + name + ": " + problem);
      return false;
    }
    *static_cast<int64_t*>(flag.value) = v;
  }
  return true;
}

Status FlagSet::Parse(const std::vector<std::string>& args) {
  parsed_ = true;
  args_ = args;
  Status err;
  while (parseOne(err)) {
  }
  return err;
}

std::string FlagSet::DefaultsText() const {
  std::string out;
  for (const auto& [name, flag] : formal_) {
    const char* typeName = flag.kind == Kind::Bool     ? ""
                           : flag.kind == Kind::String ? "string"
                                                       : "int";
    auto [valueName, usage] = unquoteUsage(flag.usage, typeName);
    std::string line = "  -" + name;
    if (!valueName.empty()) line += " " + valueName;
    if (line.size() <= 4) {
      line += "\t";
    } else {
      line += "\n    \t";
    }
    for (char c : usage) {
      if (c == '\n') {
        line += "\n    \t";
      } else {
        line.push_back(c);
      }
    }
    bool zero = flag.kind == Kind::Bool     ? flag.defValue == "false"
                : flag.kind == Kind::String ? flag.defValue.empty()
                                            : flag.defValue == "0";
    if (!zero) {
      line += flag.kind == Kind::String ? " (default " + Quote(flag.defValue) + ")"
                                        : " (default " + flag.defValue + ")";
    }
    out += line + "\n";
  }
  return out;
}

void FlagSet::PrintDefaults() const {
  std::string text = DefaultsText();
  std::fputs(text.c_str(), out_);
}

}  // namespace base
