// gofront fmt [-l] [-j N] [FILE...]: the canonical form of Go source files, as gofmt prints it.
//
// Without -l, each file's canonical form goes to standard output (standard input when no file is
// named). With -l, the names of the files whose canonical form differs from their bytes are listed
// instead, one per line, in argument order; the files are formatted on N threads (default: every
// processor). A file that does not parse gives its syntax errors on standard error, one
// "FILE:LINE:COL: message" a line in position order (as gofmt lists them: at most one per line, and
// no more than eleven); a file that cannot be read gives one line ("stat FILE: no such file or
// directory"). Either way the other files are still handled and the exit status is 2, gofmt's.
#pragma once

#include <string>
#include <vector>

int gofrontFmt(const std::vector<std::string>& args);
