// render: draws a highlighting control holding a UTF-8 text file into a PNG picture, with no
// display and no SDL: `render [TEXT_FILE] OUT.png`. Without a file it draws a few lines of its own.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <kiv/components/highlight/ColorScheme.h>
#include <kiv/components/highlight/KivColor.h>
#include <kiv/platform/backends/headless/Headless.h>
#include <kiv/platform/base/CodePage.h>
#include <kiv/platform/controls/Forms.h>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: render [TEXT_FILE] OUT.png\n");
        return 2;
    }
    std::string utf8 = "{ Grüße, 5 € }\nbegin\n  Greeting := 'Grüße';  // UTF-8 in, Windows-1252 shown\nend.\n";
    if (argc == 3) {
        std::ifstream file(argv[1], std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "render: cannot read %s\n", argv[1]);
            return 1;
        }
        utf8.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // The controls hold Windows-1252 bytes: UTF-8 is converted at the edge. A character the code
    // page lacks becomes '?', and the program says so.
    AnsiString text;
    if (!TryUtf8ToCp1252(utf8, text))
        std::fprintf(stderr, "render: characters outside Windows-1252 are shown as '?'\n");

    THeadlessBackend backend;  // no display: forms are drawn in memory
    Application->Initialize();
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetBounds(0, 0, 460, 120);

    auto* kiv = new TKivColor(form);  // owned by the form
    kiv->SetParent(form);
    kiv->SetColor(clWindow);
    kiv->SetBounds(8, 8, 444, 104);
    TStringList lines;
    lines.SetText(text);
    kiv->AssignLines(lines);
    TStringList keywords;
    for (const char* word : {"begin", "end"}) keywords.Add(word);
    kiv->AssignKeyWords(keywords);
    ApplyColorScheme(*kiv);

    form->Show();
    DispatchPendingMessages();
    const bool saved = SaveFormPng(form, argv[argc - 1]);
    delete form;
    if (!saved) {
        std::fprintf(stderr, "render: cannot write %s\n", argv[argc - 1]);
        return 1;
    }
    return 0;
}
