// gofront fmt [-l] [-j N] [FILE...]: the canonical form of Go source files, as gofmt prints it.
//
// Without -l, each file's canonical form goes to standard output (standard input when no file is
// named). With -l, the names of the files whose canonical form differs from their bytes are listed
// instead, one per line, in argument order; the files are formatted on N threads (default: every
// processor). A file that does not parse gives "FILE:LINE:COL: message" on standard error and exit
// status 1; the other files are still handled.
#pragma once

#include <string>
#include <vector>

int gofrontFmt(const std::vector<std::string>& args);
