// memo: a highlighting memo with a keyword set and fonts of its own colours, editable in a window,
// or saved as a picture with `memo --headless --png FILE`.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <kiv/components/highlight/KivColorMemo.h>
#include <kiv/platform/backends/headless/Headless.h>
#include <kiv/platform/backends/sdl/SdlBackend.h>
#include <kiv/platform/controls/Forms.h>

namespace {

void BuildForm(TForm* form) {
    form->SetCaption("Highlighting memo");
    form->SetBounds(100, 100, 420, 220);

    auto* memo = new TKivColorMemo(form);  // owned by the form, freed with it
    memo->SetParent(form);
    memo->SetBounds(8, 8, 404, 204);
    memo->SetScrollBars(TScrollStyle::ssVertical);

    // The keyword set: found ignoring case, as whole words.
    TStringList keywords;
    for (const char* word : {"procedure", "begin", "end", "var", "if", "then", "else", "for", "to", "do"})
        keywords.Add(word);
    memo->SetKeyWords(&keywords);

    // The six fonts start as plain Courier New in the window text colour: without colours or
    // styles of their own, keywords look like any other word.
    memo->KeywordFont()->SetColor(clNavy);
    memo->KeywordFont()->SetStyle(fsBold);
    memo->KommentarFont()->SetColor(clGreen);
    memo->KommentarFont()->SetStyle(fsItalic);
    memo->StringFont()->SetColor(clMaroon);
    memo->INtegerFont()->SetColor(clBlue);
    memo->SymboFont()->SetColor(clRed);

    memo->Lines()->SetText(
        "procedure Count(Limit: Integer);\r\n"
        "var I: Integer;\r\n"
        "begin\r\n"
        "  { one line per number }\r\n"
        "  for I := 1 to Limit do\r\n"
        "    if I mod 15 = 0 then WriteLn('FizzBuzz') // both\r\n"
        "    else WriteLn(I);\r\n"
        "end;\r\n");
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
            std::fprintf(stderr, "usage: memo [--headless --png FILE]\n");
            return 2;
        }
    }
    if (headless && png.empty()) {
        std::fprintf(stderr, "memo: --headless needs --png FILE to save the picture in\n");
        return 2;
    }

    std::unique_ptr<IBackend> backend;
    if (headless) {
        backend = std::make_unique<THeadlessBackend>();
    } else if (!(backend = CreateSdlBackend())) {
        std::fprintf(stderr, "memo: no display could be opened (is DISPLAY set?)\n");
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
        Application->Run();
    }
    delete form;
    return status;
}
