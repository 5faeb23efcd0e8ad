// gofront parse [-comments] FILE...: parses each file, stops at the first
// syntax error (printed as "file:line:col: message" on standard error, exit
// status 1). Exit status 2 for usage errors, 0 when every file parses.
#pragma once

#include <string>
#include <vector>

int gofrontParse(const std::vector<std::string>& args);
