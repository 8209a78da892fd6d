// kivworkbench: lays out a designer's elements with the mouse and the keyboard, edits their
// fields in a value list, tries the form live, and saves it as a form description.
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "app/ProjectClasses.h"
#include "app/workbench/WorkbenchForm.h"
#include "platform/backends/sdl/SdlBackend.h"

namespace {

constexpr const char* kUsage =
    "usage: kivworkbench [FILE.kfm]\n"
    "  Opens FILE, a form description holding one TKivEditor (a missing FILE starts an empty\n"
    "  design that Ctrl+S saves under that name), and lays out the designer's elements.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))) {
        std::fputs(kUsage, argc > 2 ? stderr : stdout);
        return argc > 2 ? 2 : 0;
    }
    std::unique_ptr<IBackend> backend = CreateSdlBackend();
    if (!backend) {
        std::fprintf(stderr, "kivworkbench: no display could be opened (is DISPLAY set?)\n");
        return 1;
    }
    try {
        // Every class the project's descriptions use, as kivform knows them.
        RegisterProjectClasses();
        Application->Initialize();
        TWorkbenchForm* form = nullptr;
        Application->CreateForm(form);
        if (argc == 2 && !form->OpenFile(argv[1]))
            std::fprintf(stderr, "kivworkbench: %s\n", form->StatusLabel->Caption().c_str());
        Application->Run();
        delete form;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kivworkbench: %s\n", e.what());
        return 1;
    }
    return 0;
}
