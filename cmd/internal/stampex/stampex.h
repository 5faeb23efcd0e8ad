// Reading the build ID recorded in a Go build output: a Go package archive,
// a gccgo ar archive (member "_stampex.o/", an ELF object), an AIX big
// archive (member "_stampex.o", an XCOFF object), an ELF or Mach-O file, or
// any file with the raw marker near its start.
//
// ReadFile opens the file read-only, never writes it, and closes it on every
// path out. It reads a small prefix, fixed-size headers and the byte ranges
// that headers point at, each checked against the file's size; archive walks
// stop with the malformed error when a header would keep them from advancing.
// Errors follow note.h. Reentrant.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cmd/internal/stampex/file.h"
#include "platform/base/status.h"

namespace stampex {

// The build ID of the file at name; empty when it records none.
base::Result<std::string> ReadFile(const std::string& name);
// The same, read from f, freshly opened on the file named name (its position
// moves).
base::Result<std::string> ReadFileFrom(const std::string& name, File& f);

// Member walks of the two archive layouts (f open on the archive).
base::Result<std::string> readGccgoArchive(const std::string& name, File& f);
base::Result<std::string> readGccgoBigArchive(const std::string& name, File& f);

// strconv.ParseInt: base 0 takes the base from a 0x/0o/0b/0 prefix and allows
// underscores between digits; bitSize bounds the range. nullopt on any error.
std::optional<int64_t> parseInt(std::string_view s, int base, int bitSize);
// bytes.TrimSpace: drops leading and trailing Unicode white space.
std::string_view trimSpace(std::string_view s);

}  // namespace stampex
