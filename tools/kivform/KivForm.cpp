// kivform: checks a form description or prints it as the writer lays it out.
#include "tools/kivform/KivForm.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

#include "app/ProjectClasses.h"
#include "platform/backends/headless/Headless.h"
#include "platform/classes/FormStream.h"

namespace {

constexpr const char* kUsage =
    "usage: kivform check FILE   read a form description and print ok or its first error\n"
    "       kivform print FILE   read a form description and write it back as it was understood\n";

bool ReadFile(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        error = "read error";
        return false;
    }
    text = buffer.str();
    return true;
}

}  // namespace

int RunKivForm(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2 || (args[0] != "check" && args[0] != "print")) {
        err << kUsage;
        return 2;
    }
    const std::string& path = args[1];
    std::string text, error;
    if (!ReadFile(path, text, error)) {
        err << "kivform: cannot read " << path << ": " << error << '\n';
        return 1;
    }

    // Components may create windows while they load; they live in memory here.
    std::unique_ptr<THeadlessBackend> backend;
    if (GetBackend() == nullptr)
        backend = std::make_unique<THeadlessBackend>();
    RegisterProjectClasses();

    // The root is made under a designing owner, so a form class with a stored description of
    // its own reads this file instead of that description.
    TComponent designer(nullptr);
    designer.SetDesigning(true);
    try {
        TComponent* root = ReadComponent(text, &designer);
        if (args[0] == "print")
            out << WriteComponentRes(root);
        else
            out << "ok\n";
        return 0;
    } catch (const std::exception& e) {
        err << path << ": " << e.what() << '\n';
        return 1;
    }
}
