// kivform's entry point.
#include <iostream>

#include "tools/kivform/KivForm.h"

// Hands the arguments after the program name to RunKivForm.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunKivForm(args, std::cout, std::cerr);
}
