// hello: a form with one of each component (the highlighting control, the highlighting memo, the
// value list and the form designer) in a window, or saved as a picture with
// `hello --headless --png FILE`.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <kiv/components/designer/KivEditor.h>
#include <kiv/components/highlight/ColorScheme.h>
#include <kiv/components/highlight/KivColor.h>
#include <kiv/components/highlight/KivColorMemo.h>
#include <kiv/components/valuelist/kivvaluelist.h>
#include <kiv/platform/backends/headless/Headless.h>
#include <kiv/platform/backends/sdl/SdlBackend.h>
#include <kiv/platform/controls/Forms.h>

namespace {

TStringList Lines(std::initializer_list<const char*> texts) {
    TStringList list;
    for (const char* text : texts) list.Add(text);
    return list;
}

// Everything is created with the form as its owner: deleting the form frees it all.
void BuildForm(TForm* form) {
    form->SetCaption("Hello");
    form->SetBounds(100, 100, 640, 330);
    TStringList keywords = Lines({"program", "begin", "end", "var"});

    // The highlighting control keeps its own lines.
    auto* kiv = new TKivColor(form);
    kiv->SetParent(form);
    kiv->SetColor(clWindow);
    kiv->SetBounds(8, 8, 300, 150);
    kiv->AssignLines(Lines({"program Hello;", "{ say hello }", "begin", "  WriteLn('Hello');", "  Count := 42;", "end."}));
    kiv->AssignKeyWords(keywords);

    // The memo is a standard memo painted over with the same highlighting.
    auto* memo = new TKivColorMemo(form);
    memo->SetParent(form);
    memo->SetBounds(8, 166, 300, 150);
    memo->SetKeyWords(&keywords);
    ApplyColorScheme(*memo);  // its fonts start plain: give keywords and comments a look
    memo->Lines()->SetText("var Total: Integer;\r\nbegin\r\n  Total := 7; // typed here\r\nend.\r\n");

    // The value list shows the entries of the collection it owns.
    auto* list = new TKivValueList(form);
    list->SetParent(form);
    list->SetBounds(320, 8, 310, 150);
    TkivValue name;
    name.Name = "Name";
    name.Value = "Hello";
    name.Flags = vfText;
    TkivValue count;
    count.Name = "Count";
    count.Value = "42";
    count.Flags = vfInteger;
    list->Values()->Items = {name, count};

    // The designer paints light-weight elements on one canvas.
    auto* editor = new TKivEditor(form);
    editor->SetParent(form);
    editor->SetBounds(320, 166, 310, 150);
    editor->AddObject(TKivLabel::StaticClass(), 10, 14)->FText = "Name:";
    editor->AddObject(TKivEdit::StaticClass(), 70, 10, 150, 21);
    editor->AddObject(TKivButton::StaticClass(), 70, 44)->FText = "OK";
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

    // A backend first: the headless one draws into memory, the SDL one into a real window.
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
    BuildForm(form);

    int status = 0;
    if (headless) {
        form->Show();
        DispatchPendingMessages();
        if (!SaveFormPng(form, png)) status = 1;
    } else {
        Application->Run();  // until the window is closed
    }
    delete form;
    return status;
}
