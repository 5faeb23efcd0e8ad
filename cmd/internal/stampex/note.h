// Build ID readers for files that are not archives: ELF files (the ID is in a
// note), Mach-O files and any other file, in which a quoted marker is looked
// for near the start. Also the error values of the whole reading side.
//
// A build ID is a byte string; empty means the file records none (not an
// error). Format errors are path errors "parse NAME: CAUSE"; open, seek and
// read errors come back unchanged. The readers never read a whole file: a
// fixed prefix of readSize bytes, and beyond it only the byte ranges that a
// header names (note segments bounded by the file's size and a fixed cap).
// All functions are reentrant; the open file belongs to the caller.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/internal/stampex/file.h"
#include "platform/base/status.h"

namespace stampex {

// Length of the prefix read from a non-archive file; also the most that is
// read from a Mach-O text section.
inline constexpr size_t readSize = 32768;

// Cause text of the malformed error.
inline constexpr std::string_view errMalformed = "malformed object file";

// "parse NAME: CAUSE".
base::Status parseError(const std::string& name, std::string_view cause);
// parseError(name, errMalformed).
base::Status malformedError(const std::string& name);

// Reads the readSize prefix of f (positioned at its start) and dispatches to
// the ELF, Mach-O or raw reader.
base::Result<std::string> readBinary(const std::string& name, File& f);
// The ID in the first raw marker of data; empty when there is none.
base::Result<std::string> readRaw(const std::string& name, std::span<const uint8_t> data);
// The Go note, else the last GNU build-id note, of the ELF file whose prefix
// is data (which is modified).
base::Result<std::string> readELF(const std::string& name, File& f, std::vector<uint8_t>& data);
// The raw marker in the prefix, else in the first readSize bytes of the
// __text section.
base::Result<std::string> readMacho(const std::string& name, File& f,
                                    std::span<const uint8_t> data);

}  // namespace stampex
