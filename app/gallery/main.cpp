// kivgallery: shows the components on one form in a real window.
#include <cstdio>
#include <exception>
#include <memory>

#include "app/gallery/GalleryForm.h"
#include "components/designer/DesignerClasses.h"
#include "components/highlight/HighlightClasses.h"
#include "components/valuelist/ValueListClasses.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/stdctrls/StdCtrlClasses.h"

int main() {
    std::unique_ptr<IBackend> backend = CreateSdlBackend();
    if (!backend) {
        std::fprintf(stderr, "kivgallery: no display could be opened (is DISPLAY set?)\n");
        return 1;
    }
    try {
        RegisterControlClasses();
        RegisterStdCtrlClasses();
        RegisterDesignerClasses();
        RegisterHighlightClasses();
        RegisterValueListClasses();
        Application->Initialize();
        TGalleryForm* form = nullptr;
        Application->CreateForm(form);
        Application->Run();
        // The main form goes, and with it every component it owns.
        delete form;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kivgallery: %s\n", e.what());
        return 1;
    }
    return 0;
}
