// The code signature of a Mach-O file, as far as rewriting a build ID needs
// it: where the signature lies (its bytes are hashed as zeros), whether it is
// an ad-hoc signature that can be renewed, and its page hashes recomputed for
// the bytes the file will hold once the ID is rewritten.
//
// A signature is a SuperBlob (big-endian, at the range LC_CODE_SIGNATURE
// names) whose CodeDirectories hold one hash per page of the file below their
// code limit. Only those code slots depend on the file's contents, so an
// ad-hoc signature is renewed by writing them again; a signature that carries
// a certificate cannot be, and is reported as such. Every offset, count and
// size is checked against the blob and the file before it is used, so a
// hostile signature costs at most one pass over the file and memory bounded
// by the signature's size. Nothing here writes. Reentrant.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/internal/stampex/file.h"
#include "platform/base/status.h"

namespace stampex {

// The code slots of one CodeDirectory.
struct CodeDirectory {
  int64_t slotsOff = 0;  // file offset of code slot 0
  uint32_t nCodeSlots = 0;
  int64_t pageSize = 0;   // a power of two
  int64_t codeLimit = 0;  // the pages cover [0, codeLimit), below the signature
};

struct CodeSignature {
  int64_t off = 0;  // the signature's bytes in the file
  int64_t size = 0;
  // Empty when the signature is ad hoc and its hashes are SHA-256, so that it
  // can be renewed; otherwise why it cannot be ("it carries a certificate").
  std::string notRenewable;
  // Set only when the signature can be renewed; the primary directory first.
  std::vector<CodeDirectory> directories;
};

// The code signature of f, a file named name: nullopt when f is not a Mach-O
// file that the Mach-O reader accepts, or has no LC_CODE_SIGNATURE. A
// signature whose bounds or fields do not hold gives the malformed error.
// Reads with positional reads only; the file position does not move.
base::Result<std::optional<CodeSignature>> FindCodeSignature(const std::string& name, File& f);

// Bytes to write at a file offset.
struct Patch {
  int64_t off = 0;
  std::vector<uint8_t> bytes;
};

// The code slots of every directory of sig (one patch each), hashed over the
// bytes of f as they will be once id is written at each offset in matches
// (ascending, each copy below or above the signature, never in it).
// REQUIRES: sig.notRenewable is empty.
base::Result<std::vector<Patch>> RenewedSlots(File& f, const CodeSignature& sig,
                                              const std::vector<int64_t>& matches,
                                              std::string_view id);

}  // namespace stampex
