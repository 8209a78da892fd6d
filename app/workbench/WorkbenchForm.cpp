// The workbench's form: read from its stored description (app/workbench/Workbench.kfm), with the
// handlers that tie the palette, the canvas, the property list, undo, test mode and the file.
#include "app/workbench/WorkbenchForm.h"

#include <algorithm>

#include "platform/base/CodePage.h"
#include "platform/base/NumberText.h"
#include "platform/classes/FormStream.h"

// Connects the palette, the canvas, the property list, the history and the design file. Edits
// reach the elements through the surface or through a property row; either way the canvas is then
// saved as a block into FHistory. Undo and redo run the other way, with ShowCurrent loading a
// recorded block into the canvas. Save writes the history's current block and keeps it in
// FSavedBlock, which FillRows compares to tell whether the design is saved. Test mode hides the
// canvas and shows a separate copy, so nothing done there reaches the history.
KIV_IMPLEMENT_CLASS(TWorkbenchForm, TForm)

namespace {

// A missing component and one of another type both throw, so the constructor fails at once and
// later code can use the pointers unchecked.
template <class T>
T* FieldOf(TComponent* form, const char* name) {
    T* component = dynamic_cast<T*>(form->FindComponent(name));
    if (!component)
        throw EComponentError(std::string("The workbench's form description lacks ") + name);
    return component;
}

constexpr const char* kTitle = "Kiv workbench";
// The palette's buttons and the element kind each adds, in the palette's order.
constexpr const char* kPaletteNames[6] = {"AddKivButton", "AddKivLabel", "AddKivCheckBox",
                                          "AddKivEdit", "AddKivSpinEdit", "AddKivControl"};
// The order must match kPaletteNames, since PaletteClick uses one index for both; i must be below
// 6.
const TClassInfo* PaletteKind(size_t i) {
    static const TClassInfo* const kinds[6] = {&TKivButton::StaticClass(),   &TKivLabel::StaticClass(),
                                               &TKivCheckBox::StaticClass(), &TKivEdit::StaticClass(),
                                               &TKivSpinEdit::StaticClass(), &TKivControl::StaticClass()};
    return kinds[i];
}

}  // namespace

TWorkbenchForm::TWorkbenchForm(TComponent* AOwner) : TForm(AOwner) {
    // Published before InitInheritedComponent, so that handler names in the description can be
    // resolved while it is read.
    PublishMethod<TWorkbenchForm, TNotifyEvent>("PaletteClick", [](TWorkbenchForm* f) -> TNotifyEvent {
        return [f](TObject* s) { f->PaletteClick(s); };
    });
    PublishMethod<TWorkbenchForm, TNotifyEvent>("TestButtonClick", [](TWorkbenchForm* f) -> TNotifyEvent {
        return [f](TObject* s) { f->TestButtonClick(s); };
    });
    PublishMethod<TWorkbenchForm, TKivObjectLeave>("Properties1ObjectLeave", [](TWorkbenchForm* f) -> TKivObjectLeave {
        return [f](TObject* s, int32_t i, AnsiString& n, const AnsiString& o, bool& l) {
            f->Properties1ObjectLeave(s, i, n, o, l);
        };
    });
    InitInheritedComponent(WorkbenchFormDescription());
    // A form made for editing (kivform) reads the description it is given and does nothing more.
    if (ComponentState() & csDesigning)
        return;
    for (size_t i = 0; i < Palette.size(); ++i)
        Palette[i] = FieldOf<TButton>(this, kPaletteNames[i]);
    TestButton = FieldOf<TButton>(this, "TestButton");
    Canvas1 = FieldOf<TKivEditor>(this, "Canvas1");
    Properties1 = FieldOf<TKivValueList>(this, "Properties1");
    StatusLabel = FieldOf<TLabel>(this, "StatusLabel");

    FSurface = std::make_unique<TDesignSurface>(Canvas1);
    FSurface->OnChange = [this](int before, int after) { DesignChanged(before, after); };
    FSurface->OnSelect = [this] { SelectionChanged(); };
    // A drag in progress updates only the status; the history gets the finished change through
    // OnChange.
    FSurface->OnDrag = [this] { ShowStatus(SelectionStatus()); };
    FSurface->OnCommandKey = [this](WORD key, TShiftState shift) { CommandKey(key, shift); };
    // A row's edit applies when the row is left; leaving the list for anything else (a click on
    // the canvas, the palette, the Test button) leaves the row too, and so does Return.
    Properties1->Edit()->OnExit = [this](TObject*) { CommitRow(); };
    Properties1->Edit()->OnKeyPress = [this](TObject*, char& key) {
        if (key == '\r') {
            key = 0;
            CommitRow();
        }
    };
    // Replaces the history's empty first state; otherwise undoing the first change would load an
    // empty block instead of the canvas as it started.
    FHistory.Reset(Canvas1->SaveObjectBlock());
    FillRows();
    ShowStatus("No file: start the workbench as kivworkbench FILE.kfm to save");
}

TWorkbenchForm::~TWorkbenchForm() {
    // Set first, because taking the controls down can make the edit lose focus, and CommitRow must
    // not apply anything by then.
    FClosing = true;
    if (Properties1)
        Properties1->Edit()->OnExit = nullptr;
    FTestCanvas.reset();
    // Released while Canvas1 still exists, since the surface's destructor calls it.
    FSurface.reset();
}

std::string TWorkbenchForm::FileName() const { return FFile ? Utf8ToCp1252(FFile->Path()) : std::string("(none)"); }

bool TWorkbenchForm::OpenFile(const std::string& path) {
    // Test mode ends first, because leaving it turns the palette and the list back on, and a
    // failed open must have the last word in turning them off.
    SetTestMode(false);
    try {
        TDesignFile file = TDesignFile::Open(path);
        Canvas1->Colors()->FStandard = file.Colors().FStandard;
        Canvas1->Colors()->FStandardText = file.Colors().FStandardText;
        Canvas1->Colors()->FButton = file.Colors().FButton;
        Canvas1->Colors()->FButtonText = file.Colors().FButtonText;
        Canvas1->Colors()->FEdit = file.Colors().FEdit;
        Canvas1->Colors()->Fedittext = file.Colors().Fedittext;
        Canvas1->Font()->Assign(file.Font());
        FFile.emplace(std::move(file));
    } catch (const std::exception& e) {
        // Without a file Save refuses, so the emptied canvas cannot overwrite the file that failed
        // to read.
        FFile.reset();
        FOpenFailed = true;
        FSurface->Select(-1);
        Canvas1->LoadObjectBlock({0, 0, 0, 0});
        FHistory.Reset(Canvas1->SaveObjectBlock());
        EnableDesign(false);
        FillRows();
        SetCaption(std::string(kTitle) + " - " + e.what());
        ShowStatus(e.what());
        return false;
    }
    FOpenFailed = false;
    EnableDesign(true);
    SetCaption(kTitle);
    FHistory.Reset(FFile->Block());
    // A file that is not there yet leaves this empty, which no non-empty block equals, so the
    // design counts as unsaved until Save succeeds.
    FSavedBlock = FFile->Existed() ? FFile->Block() : std::vector<uint8_t>{};
    ShowCurrent(-1);
    // Shown last, because ShowCurrent can raise OnSelect, whose handler writes a status of its
    // own.
    ShowStatus(FFile->Existed() ? "Opened " + FileName() + ": " + IntToStr(Canvas1->Controls()->Count()) + " elements"
                                : "New design: Ctrl+S creates " + FileName());
    return true;
}

bool TWorkbenchForm::Save() {
    if (!FFile) {
        ShowStatus(FOpenFailed ? "Nothing is open: the file did not read, so nothing is saved over it"
                               : "No file: start the workbench as kivworkbench FILE.kfm to save");
        return false;
    }
    bool merged = false;
    try {
        // An exception leaves FSavedBlock as it was, so the design is not taken for saved.
        merged = FFile->Save(FHistory.Current());
    } catch (const std::exception& e) {
        ShowStatus(e.what());
        return false;
    }
    FSavedBlock = FHistory.Current();
    // The Saved row is on display only when nothing is selected.
    if (!FSurface->Selected())
        FillRows();
    ShowStatus("Saved " + FileName() + (merged ? ", with what another program changed outside the design kept" : ""));
    return true;
}

void TWorkbenchForm::ShowCurrent(int selection) {
    Canvas1->LoadObjectBlock(FHistory.Current());
    // Select ignores an unchanged index, but the elements behind it are new; going through -1
    // makes OnSelect run. FillRows below covers the case where nothing was or is selected and no
    // event comes.
    FSurface->Select(-1);
    FSurface->Select(selection);
    FillRows();
    Canvas1->Redraw();
}

void TWorkbenchForm::Undo() {
    if (!FHistory.CanUndo()) {
        ShowStatus("Nothing to undo");
        return;
    }
    // Undoing the deletion of element 3, recorded as (3, -1), answers 3 and selects it again;
    // redoing it answers -1.
    ShowCurrent(FHistory.Undo());
    ShowStatus("Undone: " + SelectionStatus());
}

void TWorkbenchForm::Redo() {
    if (!FHistory.CanRedo()) {
        ShowStatus("Nothing to redo");
        return;
    }
    ShowCurrent(FHistory.Redo());
    ShowStatus("Redone: " + SelectionStatus());
}

void TWorkbenchForm::CommandKey(WORD key, TShiftState shift) {
    // Ctrl with Alt is what AltGr produces on Windows keyboards, so it is not taken as a command.
    if (!(shift & ssCtrl) || (shift & ssAlt))
        return;
    if (key == 'Z' && !(shift & ssShift))
        Undo();
    else if (key == 'Y' || (key == 'Z' && (shift & ssShift)))
        Redo();
    else if (key == 'S')
        Save();
}

void TWorkbenchForm::DesignChanged(int before, int after) {
    // Recorded before FillRows, which compares the history's current block with the saved one.
    FHistory.Record(Canvas1->SaveObjectBlock(), before, after);
    FillRows();
    ShowStatus(SelectionStatus());
}

void TWorkbenchForm::SelectionChanged() {
    FillRows();
    ShowStatus(SelectionStatus());
}

void TWorkbenchForm::FillRows() {
    const TKivControl* e = FSurface->Selected();
    // Must stay in step with the list's items, because Properties1ObjectLeave turns a list index
    // into a row through it.
    FRows = e ? ElementRows(*e)
              : DocumentRows(FileName(), Canvas1->Controls()->Count(), FFile && FHistory.Current() == FSavedBlock);
    Properties1->Values()->Items = FRows.Items;
    // The editor shows the current row's new value; the row stays where it was when the new rows
    // have one there (moving from one element to the next keeps "X:" current).
    const int32_t last = static_cast<int32_t>(FRows.Items.size()) - 1;
    // A spin edit has 10 rows, other elements 8 and the document 3, so index 9 becomes 7 on a
    // button and 2 with nothing selected.
    Properties1->EnterRow(std::clamp(Properties1->Current(), 0, last), true);
    Properties1->Invalidate();
}

// Leaves the current row for itself: its text is committed, OnObjectLeave applies it.
void TWorkbenchForm::CommitRow() {
    if (FClosing || ComponentState() & csDestroying)
        return;
    const int32_t current = Properties1->Current();
    if (current >= 0 && static_cast<size_t>(current) < Properties1->Values()->Items.size())
        Properties1->LeaveRow(current, true);
}

void TWorkbenchForm::Properties1ObjectLeave(TObject*, int32_t index, AnsiString& New, const AnsiString&, bool&) {
    TKivControl* e = FSurface->Selected();
    if (!e || index < 0 || static_cast<size_t>(index) >= FRows.Rows.size())
        return;
    const TPropertyRow row = FRows.Rows[static_cast<size_t>(index)];
    const size_t oldLength = e->FText.size();
    // Merely passing through a row ends here and adds no undo step.
    if (!ApplyRow(*e, row, New))
        return;
    const int selection = FSurface->Selection();
    Canvas1->Redraw();
    FHistory.Record(Canvas1->SaveObjectBlock(), selection, selection);
    std::string status = SelectionStatus();
    if (row == TPropertyRow::Text && oldLength > TkivText::Capacity)
        status = "Text: " + IntToStr(static_cast<int64_t>(oldLength)) + " characters replaced by the row's " +
                 IntToStr(static_cast<int64_t>(e->FText.size())) + " (Ctrl+Z takes it back)";
    ShowStatus(status);
}

std::string TWorkbenchForm::SelectionStatus() const {
    const TKivControl* e = FSurface->Selected();
    if (!e)
        return "No selection: " + IntToStr(Canvas1->Controls()->Count()) + " elements";
    std::string s = std::string(e->ClassName()) + " " + IntToStr(e->FIndex) + ": " + IntToStr(e->FLeft) + ", " +
                    IntToStr(e->FTop) + ", " + IntToStr(e->FWidth) + " \xD7 " + IntToStr(e->FHeight);
    // Widened against overflow; min and max below take in negative sizes. With left -11 and width
    // 10 the right edge is -1 and the element counts as outside; with left -10 it is 0 and does
    // not.
    const int64_t right = int64_t{e->FLeft} + e->FWidth, bottom = int64_t{e->FTop} + e->FHeight;
    const bool outside = std::max<int64_t>(e->FLeft, right) < 0 || std::min<int64_t>(e->FLeft, right) >= Canvas1->ClientWidth() ||
                         std::max<int64_t>(e->FTop, bottom) < 0 || std::min<int64_t>(e->FTop, bottom) >= Canvas1->ClientHeight();
    if (outside)
        s += " (outside the canvas)";
    return s;
}

void TWorkbenchForm::ShowStatus(const std::string& text) { StatusLabel->SetCaption(text); }

void TWorkbenchForm::EnableDesign(bool on) {
    for (TButton* b : Palette)
        b->SetEnabled(on);
    TestButton->SetEnabled(on);
    Properties1->SetEnabled(on);
}

void TWorkbenchForm::PaletteClick(TObject* Sender) {
    if (TestMode() || FOpenFailed)
        return;
    for (size_t i = 0; i < Palette.size(); ++i)
        if (Sender == Palette[i]) {
            FSurface->AddElement(*PaletteKind(i));
            // Focus goes to the canvas so that the arrow keys act on the new element at once.
            Canvas1->SetFocus();
        }
}

void TWorkbenchForm::TestButtonClick(TObject*) { SetTestMode(!TestMode()); }

void TWorkbenchForm::SetTestMode(bool on) {
    if (on == TestMode())
        return;
    if (on) {
        // A value still being typed goes into the design before the design is copied.
        CommitRow();
        // The copy is read from the canvas's description as a host reads its designer: the
        // block, the colours, the font, then Loaded (the timer; element 0 marked focused).
        const std::string text = WriteComponentRes(Canvas1);
        // The copy has no owner, and FTestCanvas takes it over only after reading succeeds, so an
        // exception destroys it and leaves the canvas showing.
        auto copy = std::make_unique<TKivEditor>(nullptr);
        copy->SetParent(this);
        ReadComponentRes(text, copy.get());
        FTestCanvas = std::move(copy);
        Canvas1->Hide();
        for (TButton* b : Palette)
            b->SetEnabled(false);
        Properties1->SetEnabled(false);
        TestButton->SetCaption("Design");
        FTestCanvas->SetFocus();
        ShowStatus("Testing a copy: the design is not changed");
    } else {
        // The copy goes with whatever was done in it; Canvas1 was only hidden and needs no reload.
        FTestCanvas.reset();
        Canvas1->Show();
        for (TButton* b : Palette)
            b->SetEnabled(true);
        Properties1->SetEnabled(true);
        TestButton->SetCaption("Test");
        Canvas1->SetFocus();
        ShowStatus(SelectionStatus());
    }
}
