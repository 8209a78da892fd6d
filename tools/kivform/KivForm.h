// kivform: checks a form description or prints it as the writer lays it out.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Runs `kivform <args...>` (without the program name): `check FILE` prints "ok" or the first
// error; `print FILE` writes the description back. Returns the exit status: 0 done, 1 the
// description or the file is bad, 2 wrong usage.
int RunKivForm(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
