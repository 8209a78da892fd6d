// hello: a form with a highlighting control holding a few lines of Pascal, built against the
// installed kiv package. `hello --headless --png FILE` saves the form's picture instead of
// opening a window.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <kiv/components/highlight/KivColor.h>
#include <kiv/platform/backends/headless/Headless.h>
#include <kiv/platform/backends/sdl/SdlBackend.h>
#include <kiv/platform/controls/Forms.h>

namespace {

void Fill(TKivColor& kiv) {
    TStringList lines;
    for (const char* line : {"program Hello;", "{ say hello in a window }", "begin",
                             "  WriteLn('Hello, world');  // a string", "  Count := 42;", "end."})
        lines.Add(line);
    kiv.AssignLines(lines);
    TStringList keywords;
    for (const char* word : {"program", "begin", "end"}) keywords.Add(word);
    kiv.AssignKeyWords(keywords);
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    std::string png;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
            png = argv[++i];
        } else {
            std::fprintf(stderr, "usage: hello [--headless --png FILE]\n");
            return 2;
        }
    }
    if (headless && png.empty()) {
        std::fprintf(stderr, "hello: --headless needs --png FILE to save the picture in\n");
        return 2;
    }

    std::unique_ptr<IBackend> backend;
    if (headless) {
        backend = std::make_unique<THeadlessBackend>();
    } else if (!(backend = CreateSdlBackend())) {
        std::fprintf(stderr, "hello: no display could be opened (is DISPLAY set?)\n");
        return 1;
    }

    Application->Initialize();
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption("Hello");
    form->SetBounds(100, 100, 420, 160);
    auto* kiv = new TKivColor(form);
    kiv->SetParent(form);
    kiv->SetColor(clWindow);
    kiv->SetBounds(8, 8, 400, 120);
    Fill(*kiv);

    int status = 0;
    if (headless) {
        form->Show();
        DispatchPendingMessages();
        if (!SaveFormPng(form, png)) status = 1;
    } else {
        Application->Run();
    }
    delete form;
    return status;
}
