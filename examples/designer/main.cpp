// designer: a small sign-up form laid out in code on a TKivEditor through its element API, its
// button wired to read the fields. `designer --headless --png FILE` clicks the button once and
// saves the form's picture instead of opening a window.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <kiv/components/designer/KivEditor.h>
#include <kiv/platform/backends/headless/Headless.h>
#include <kiv/platform/backends/sdl/SdlBackend.h>
#include <kiv/platform/controls/Forms.h>

namespace {

// The elements in Tab order; the indexes are those the events report.
enum : int32_t { NameLabel, NameEdit, AgeLabel, AgeSpin, NewsBox, SendButton, Answer };

void LayOut(TKivEditor& editor) {
    editor.AddObject(TKivLabel::StaticClass(), 10, 14)->FText = "Name:";
    editor.AddObject(TKivEdit::StaticClass(), 80, 10, 180, 21)->FText = "Ada";
    editor.AddObject(TKivLabel::StaticClass(), 10, 44)->FText = "Age:";
    auto* age = dynamic_cast<TKivSpinEdit*>(editor.AddObject(TKivSpinEdit::StaticClass(), 80, 40, 70, 21));
    age->FMin = 1;
    age->FMax = 120;
    age->FText = "36";
    editor.AddObject(TKivCheckBox::StaticClass(), 80, 72, 180, 17)->FText = "Send me news";
    editor.AddObject(TKivButton::StaticClass(), 80, 100, 90, 25)->FText = "Sign up";
    TKivControl* answer = editor.AddObject(TKivLabel::StaticClass(), 10, 140, 260, 17);
    answer->FText = "";
    // A label is no tab stop: only enabled elements take the focus.
    for (int32_t i : {NameLabel, AgeLabel, Answer})
        editor.Controls()->Objects(i)->FEnabled = false;
}

// The button's click reads the fields, as a host reads them: the elements' own texts.
void SignUp(TKivEditor& editor) {
    TKivEditorObjekte& elements = *editor.Controls();
    const bool news = dynamic_cast<TKivCheckBox*>(elements.Objects(NewsBox))->FChecked;
    elements.Objects(Answer)->FText = "Welcome, " + elements.Objects(NameEdit)->FText + " (" +
                                      elements.Objects(AgeSpin)->FText + ")" + (news ? ", with news" : "");
    editor.Redraw();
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
            std::fprintf(stderr, "usage: designer [--headless --png FILE]\n");
            return 2;
        }
    }
    if (headless && png.empty()) {
        std::fprintf(stderr, "designer: --headless needs --png FILE to save the picture in\n");
        return 2;
    }

    std::unique_ptr<IBackend> backend;
    if (headless) {
        backend = std::make_unique<THeadlessBackend>();
    } else if (!(backend = CreateSdlBackend())) {
        std::fprintf(stderr, "designer: no display could be opened (is DISPLAY set?)\n");
        return 1;
    }

    Application->Initialize();
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption("Sign up");
    form->SetBounds(100, 100, 300, 200);
    // The form owns the designer and frees it; the designer owns its elements.
    auto* editor = new TKivEditor(form);
    editor->SetParent(form);
    editor->SetBounds(8, 8, 280, 170);
    LayOut(*editor);
    editor->OnObjectClick = [editor](TObject*, int32_t index) {
        if (index == SendButton)
            SignUp(*editor);
    };
    // A designer made in code gets the timer that a description's designer gets from Loaded:
    // a held spin button repeats.
    editor->StartTimer();

    int status = 0;
    if (headless) {
        form->Show();
        DispatchPendingMessages();
        // A person's click on the button, then the picture.
        TestInput::Click(editor, 120, 112);
        if (editor->Controls()->Objects(Answer)->FText.empty()) {
            std::fprintf(stderr, "designer: the click on the button was not reported\n");
            status = 1;
        } else if (!SaveFormPng(form, png)) {
            status = 1;
        }
    } else {
        Application->Run();
    }
    delete form;
    return status;
}
