// Command-line option parsing with Go's single-dash conventions:
//   -name, --name         a boolean option set to true
//   -name=value           any option
//   -name value           a non-boolean option
// Parsing stops before the first argument that does not start with "-", before
// a lone "-", and after "--" (which is dropped). Undefined options and bad
// values are reported on the set's output with the parser's own lines, then the
// usage routine runs. The default usage routine prints "Usage of NAME:" and the
// option listing (PrintDefaults).
//
// A FlagSet is used by one thread. Option values live in storage owned by the
// set (Bool, String, ...) or by the caller (BoolVar, StringVar, ...).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"

namespace base {

// Status code returned by Parse when -h or -help was given and not defined.
inline constexpr int ErrHelp = 2;

// The exit status a program gives after Parse failed with err: 0 after -h or
// -help (ErrHelp), 2 after any other option error. Parse itself never ends
// the process; the program's main does.
inline int ParseExitStatus(const Status& err) { return err.code() == ErrHelp ? 0 : 2; }

class FlagSet {
 public:
  explicit FlagSet(std::string name);
  FlagSet(const FlagSet&) = delete;
  FlagSet& operator=(const FlagSet&) = delete;

  // Definitions. The returned pointers stay valid as long as the set.
  bool* Bool(const std::string& name, bool value, const std::string& usage);
  std::string* String(const std::string& name, const std::string& value, const std::string& usage);
  int64_t* Int(const std::string& name, int64_t value, const std::string& usage);
  void BoolVar(bool* p, const std::string& name, bool value, const std::string& usage);
  void StringVar(std::string* p, const std::string& name, const std::string& value,
                 const std::string& usage);
  void IntVar(int64_t* p, const std::string& name, int64_t value, const std::string& usage);

  // Parses args (without the program name). REQUIRES: every option is defined.
  Status Parse(const std::vector<std::string>& args);
  bool Parsed() const { return parsed_; }
  // The arguments left after the options.
  const std::vector<std::string>& Args() const { return args_; }
  size_t NArg() const { return args_.size(); }
  // The i-th remaining argument, or "" when there is none.
  std::string Arg(size_t i) const { return i < args_.size() ? args_[i] : std::string(); }

  // Replaces the usage routine (called on a parse error and for -h/-help).
  void SetUsage(std::function<void()> usage) { usage_ = std::move(usage); }
  // Where complaints and the default usage go (stderr by default).
  void SetOutput(std::FILE* out) { out_ = out; }
  std::FILE* Output() const { return out_; }
  const std::string& Name() const { return name_; }

  // Writes the option listing, options in name order, to Output().
  void PrintDefaults() const;
  // The option listing as text: per option, two blanks, "-name", " type" for a
  // non-boolean, then the help text after a tab (one-letter name without a
  // type) or on the next line after four blanks and a tab, then " (default %v)"
  // when the default is not the zero value.
  std::string DefaultsText() const;

 private:
  enum class Kind { Bool, String, Int };
  struct Flag {
    std::string name;
    std::string usage;
    Kind kind;
    void* value;
    std::string defValue;  // text of the default
  };
  void define(Kind kind, void* p, const std::string& name, std::string defValue,
              const std::string& usage);
  // One option; returns false when there are no more options.
  bool parseOne(Status& err);
  Status failf(std::string message);
  void usage() const;

  std::string name_;
  std::FILE* out_ = stderr;
  std::function<void()> usage_;
  std::map<std::string, Flag> formal_;
  std::vector<std::unique_ptr<bool>> ownedBools_;
  std::vector<std::unique_ptr<std::string>> ownedStrings_;
  std::vector<std::unique_ptr<int64_t>> ownedInts_;
  std::vector<std::string> args_;
  bool parsed_ = false;
};

}  // namespace base
