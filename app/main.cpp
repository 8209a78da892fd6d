// kivdemo: starts the application with its main form in a real window.
#include <cstdio>
#include <exception>
#include <memory>

#include "app/ProjectClasses.h"
#include "app/Unit1.h"
#include "platform/backends/sdl/SdlBackend.h"

int main() {
    std::unique_ptr<IBackend> backend = CreateSdlBackend();
    if (!backend) {
        std::fprintf(stderr, "kivdemo: no display could be opened (is DISPLAY set to a running X server?)\n");
        return 1;
    }
    try {
        RegisterProjectClasses();
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->Run();
        // The main form goes, and with it every component it owns.
        delete Form1;
        Form1 = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kivdemo: %s\n", e.what());
        return 1;
    }
    return 0;
}
