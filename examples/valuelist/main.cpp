// valuelist: a value list with entries of several kinds, its events, and a veto that keeps a
// bad port number from being left. In a window the events are printed as they come; with
// `valuelist --headless --png FILE` the program edits the port itself, prints what happened and
// saves the picture.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <kiv/components/valuelist/kivvaluelist.h>
#include <kiv/platform/backends/headless/Headless.h>
#include <kiv/platform/backends/sdl/SdlBackend.h>
#include <kiv/platform/controls/Forms.h>

namespace {

TkivValue Entry(const char* name, const char* value, TkivValueFlags flags) {
    TkivValue entry;
    entry.Name = name;
    entry.Value = value;
    entry.Flags = flags;
    return entry;
}

enum : int32_t { NameRow, PortRow, SecureRow, ModeRow, AdvancedRow, TimeoutRow, EntryCount };

TKivValueList* BuildForm(TForm* form) {
    form->SetCaption("Value list");
    form->SetBounds(100, 100, 320, 130);

    auto* list = new TKivValueList(form);  // owned by the form, and its collection by the list
    list->SetParent(form);
    list->SetBounds(8, 8, 304, 114);

    TkivValueArray& items = list->Values()->Items;
    items.assign(EntryCount, TkivValue{});
    items[NameRow] = Entry("Name", "server", vfText);
    items[PortRow] = Entry("Port", "8080", vfInteger);
    items[SecureRow] = Entry("Secure", "true", vfBoolean);
    items[ModeRow] = Entry("Mode", "fast", vfChoice);
    items[ModeRow].Options = {TkivOption("fast"), TkivOption("safe"), TkivOption("slow")};
    items[AdvancedRow] = Entry("Advanced", "", vfGroup);
    items[AdvancedRow].Expanded = true;
    items[TimeoutRow] = Entry("Timeout", "2.5", vfFloat | vfChild);
    items[TimeoutRow].Parent = AdvancedRow;

    list->OnObjectEnter = [](TObject*, int32_t index) { std::printf("enter entry %d\n", index); };
    // The veto: a port outside 1..65535 is refused and the row stays current; New (the value
    // after the commit) is stored back, so the handler may also correct it.
    list->OnObjectLeave = [list](TObject*, int32_t index, AnsiString& New, const AnsiString& Old, bool& Leave) {
        std::printf("leave entry %d: \"%s\" -> \"%s\"\n", index, Old.c_str(), New.c_str());
        if (index != PortRow) return;
        const int32_t port = ValueToInt(New, 0);
        if (port < 1 || port > 65535) {
            std::printf("  refused: a port is 1 to 65535\n");
            New = Old;
            list->Edit()->SetText(Old);
            Leave = false;
        }
    };
    return list;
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
            std::fprintf(stderr, "usage: valuelist [--headless --png FILE]\n");
            return 2;
        }
    }
    if (headless && png.empty()) {
        std::fprintf(stderr, "valuelist: --headless needs --png FILE to save the picture in\n");
        return 2;
    }

    std::unique_ptr<IBackend> backend;
    if (headless) {
        backend = std::make_unique<THeadlessBackend>();
    } else if (!(backend = CreateSdlBackend())) {
        std::fprintf(stderr, "valuelist: no display could be opened (is DISPLAY set?)\n");
        return 1;
    }

    Application->Initialize();
    TForm* form = nullptr;
    Application->CreateForm(form);
    TKivValueList* list = BuildForm(form);

    int status = 0;
    if (headless) {
        form->Show();
        DispatchPendingMessages();
        // What a person does by clicking the port, typing 70000 and clicking the next row.
        list->EnterRow(PortRow, true);
        list->Edit()->SetText("70000");
        list->LeaveRow(SecureRow, true);
        std::printf("current entry: %d, port: %s\n", list->Current(), list->Values()->Items[PortRow].Value.Str().c_str());
        if (list->Current() != PortRow) status = 1;
        DispatchPendingMessages();
        if (!SaveFormPng(form, png)) status = 1;
    } else {
        Application->Run();
    }
    delete form;
    return status;
}
