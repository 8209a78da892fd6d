// kivform: checks form descriptions or prints one as the writer lays it out.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Runs `kivform <args...>` (without the program name):
//   check FILE...  reports every error of each description (FILE:LINE:COLUMN: error: ...) on
//                  `err`, or prints "ok" when all are sound;
//   print FILE     writes the description back on `out`, nothing when it has errors;
//   --help, -h     the usage on `out`;  --version  "kivform VERSION" on `out`.
// A FILE of "-" is standard input. Returns the exit status: 0 done, 1 a description has errors,
// a file cannot be read or `out` cannot be written, 2 wrong usage.
int RunKivForm(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
