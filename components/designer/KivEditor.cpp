// The form designer control, its colour set and its element list with the element stream.
#include "components/designer/KivEditor.h"

#include <algorithm>
#include <string>

#include "platform/classes/ClassInfo.h"

// Shows a list of elements inside one window, paints them through an off-screen bitmap and passes
// focus, keys, mouse and timer messages on to them. Dispatch takes the messages in: with a design
// handler set they go to DesignDispatch, else to the WM methods, which change an element and then
// call Redraw. TKivEditorObjekte owns the elements and keeps each one's FIndex equal to its place,
// while TKivEditor's insert, delete and move also adjust FFocusedObject. Focus is thus held twice,
// as that index and as the FFocused mark on an element, and a change to one has to consider the
// other.
KIV_IMPLEMENT_CLASS(TKivColors, TPersistent, [](TPropBuilder<TKivColors>& p) {
    p.Color("Standard", [](TKivColors& c) { return c.FStandard; }, [](TKivColors& c, int64_t v) { c.FStandard = static_cast<TColor>(v); });
    p.Color("StandardText", [](TKivColors& c) { return c.FStandardText; }, [](TKivColors& c, int64_t v) { c.FStandardText = static_cast<TColor>(v); });
    p.Color("Button", [](TKivColors& c) { return c.FButton; }, [](TKivColors& c, int64_t v) { c.FButton = static_cast<TColor>(v); });
    p.Color("ButtonText", [](TKivColors& c) { return c.FButtonText; }, [](TKivColors& c, int64_t v) { c.FButtonText = static_cast<TColor>(v); });
    p.Color("Edit", [](TKivColors& c) { return c.FEdit; }, [](TKivColors& c, int64_t v) { c.FEdit = static_cast<TColor>(v); });
    p.Color("edittext", [](TKivColors& c) { return c.Fedittext; }, [](TKivColors& c, int64_t v) { c.Fedittext = static_cast<TColor>(v); });
})

KIV_IMPLEMENT_CLASS(TKivEditorObjekte, TPersistent)

KIV_IMPLEMENT_CLASS(TKivEditor, TCustomControl, [](TPropBuilder<TKivEditor>& p) {
    // Read-only: the window canvas is offered, never stored.
    p.Object("Canvas", [](TKivEditor& e) -> TPersistent* { return e.Canvas(); }).Stored = [](TPersistent*) { return false; };
    p.Object("Controls", [](TKivEditor& e) { return e.Controls(); });
    p.Object("Colors", [](TKivEditor& e) { return e.Colors(); });
    p.Event<TNotifyEvent>("OnTimer", [](TKivEditor& e) -> TNotifyEvent& { return e.OnTimer; });
    p.Event<TObjectClick>("OnObjectEnter", [](TKivEditor& e) -> TObjectClick& { return e.OnObjectEnter; });
    p.Event<TObjectClick>("OnObjectClick", [](TKivEditor& e) -> TObjectClick& { return e.OnObjectClick; });
})

namespace {

// Bytes of a class name for an error message: printable ASCII as it is, other bytes as #nn.
std::string Printable(const AnsiString& s) {
    std::string out;
    // Read as unsigned char so that a byte such as 0xE4 gives #228; a signed char would give a
    // negative number and pass the wrong side of the range test.
    for (unsigned char ch : s) {
        if (ch >= 32 && ch < 127)
            out += static_cast<char>(ch);
        else
            out += "#" + std::to_string(ch);
    }
    return out;
}

// Points an element at another canvas slot for one call and restores it however the call ends.
class TCanvasRedirect {
public:
    // The old slot is saved in the initializer list, before the body overwrites it.
    TCanvasRedirect(TKivControl& element, TCanvasSlot* slot) : FElement(element), FSaved(element.FCanvasRef) {
        element.FCanvasRef = slot;
    }
    ~TCanvasRedirect() { FElement.FCanvasRef = FSaved; }
    // A copy would put the old slot back a second time, at the end of its own life.
    TCanvasRedirect(const TCanvasRedirect&) = delete;
    TCanvasRedirect& operator=(const TCanvasRedirect&) = delete;
private:
    TKivControl& FElement;
    TCanvasSlot* FSaved;
};

}  // namespace

// ---- TKivEditorObjekte ----

TKivEditorObjekte::TKivEditorObjekte(TKivEditor* editor) : FEditor(editor) {}

TKivEditorObjekte::~TKivEditorObjekte() { Clear(); }

// Destroys the elements but leaves FTrailing as it is; LoadObjects empties that itself.
void TKivEditorObjekte::Clear() { FObjects.clear(); }

// The range check lets callers pass FFocusedObject as it stands: -1, or an index past a shortened
// list, simply answers nullptr.
TKivControl* TKivEditorObjekte::Objects(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return FObjects[static_cast<size_t>(index)].get();
}

void TKivEditorObjekte::DefineProperties(TFiler& filer) {
    // The property goes through the same two methods as LoadObjectBlock and SaveObjectBlock, so
    // form descriptions and blocks share one format.
    filer.DefineBinaryProperty(
        "UnterKomponenten", [this](TStream& s) { LoadObjects(s); }, [this](TStream& s) { SaveObjects(s); }, true);
}

void TKivEditorObjekte::LoadObjects(TStream& stream) {
    // Makes the six element classes known to FindClass below, even when RegisterDesignerClasses
    // was not called. It runs at each load, so registering a class again has to stay harmless.
    RegisterClasses({&TKivControl::StaticClass(), &TKivEdit::StaticClass(), &TKivLabel::StaticClass(),
                     &TKivButton::StaticClass(), &TKivSpinEdit::StaticClass(), &TKivCheckBox::StaticClass()});
    // The block may begin in the middle of a longer stream; byte positions in error messages count
    // from here.
    const int64_t start = stream.Position();
    // Emptied before anything can fail, so that a broken block never leaves the previous block's
    // trailing bytes to be saved behind the new records.
    FTrailing.clear();

    // An invalid block keeps the elements read before the fault; element 0 is marked as usual.
    auto fail = [&](const std::string& reason) {
        if (!FObjects.empty())
            FObjects.front()->FFocused = true;
        // Throws on each call, so the code after a call to fail needs no return of its own.
        throw EKivStreamError("element block: " + reason);
    };

    int32_t count = 0;
    try {
        count = ReadStreamInt32(stream);
    } catch (const EReadError&) {
        // The old elements go even though nothing replaces them: after a failed load the list
        // holds elements of this block or none.
        Clear();
        fail("it ends before the element count");
    }
    Clear();
    if (count < 0)
        fail("negative element count " + std::to_string(count));

    // The count only bounds the loop and reserves nothing. A count of 5 in a block that ends after
    // two records fails at record 2, with elements 0 and 1 kept.
    for (int32_t i = 0; i < count; ++i) {
        // Built before the record is read, so the position is that of its first byte: record 0 is
        // at byte 4, right after the four-byte count.
        const std::string record =
            "record " + std::to_string(i) + " at byte " + std::to_string(stream.Position() - start) + ": ";
        AnsiString name;
        try {
            name = ReadShortString(stream, "class name");
        } catch (const EKivStreamError& e) {
            fail(record + e.what());
        } catch (const EReadError&) {
            fail(record + "the block ends inside the class name slot");
        }
        // A registered class is accepted only if it descends from TKivControl and has a creator;
        // other registered classes get the same error as an unknown name.
        const TClassInfo* info = FindClass(name);
        if (!info || !info->InheritsFrom(TKivControl::StaticClass()) || !info->CreatePersistent)
            fail(record + "unknown element class '" + Printable(name) + "'");
        std::unique_ptr<TPersistent> made(info->CreatePersistent());
        auto* created = dynamic_cast<TKivControl*>(made.get());
        if (!created)
            fail(record + "unknown element class '" + Printable(name) + "'");
        // Ownership passes from made to element. Nothing between the release and the next line can
        // throw, so the object always has an owner.
        made.release();
        std::unique_ptr<TKivControl> element(created);
        try {
            element->ReadFrom(stream);
        } catch (const EKivStreamError& e) {
            fail(record + e.what());
        } catch (const EReadError&) {
            fail(record + "the block ends inside the " + info->Name + " payload");
        }
        // Reached only after the whole payload was read: a half-read element is freed with its
        // pointer and never enters the list. As the list started empty, i is also the place the
        // element gets.
        Wire(*element, i);
        FObjects.push_back(std::move(element));
    }
    if (!FObjects.empty())
        FObjects.front()->FFocused = true;
    // What is left up to the end of the stream belongs to the block; SaveObjects writes it back.
    // The lower bound of 0 keeps a negative remainder from becoming a huge size.
    FTrailing.resize(static_cast<size_t>(std::max<int64_t>(0, stream.Remaining())));
    stream.ReadBuffer(FTrailing.data(), static_cast<int64_t>(FTrailing.size()));
}

void TKivEditorObjekte::Wire(TKivControl& element, int index) {
    element.FCanvasRef = FEditor ? FEditor->CanvasSlot() : nullptr;
    // The callback holds a bare pointer to the designer. That holds up because the designer owns
    // the list, and Extract removes the callback from an element that leaves it.
    if (FEditor)
        element.FOnNotify = [editor = FEditor](TObject* sender, int32_t i, uint8_t kind) {
            editor->ObjectNotify(sender, i, kind);
        };
    else
        element.FOnNotify = nullptr;
    element.FIndex = index;
}

// Both ends are included and clamped to the list; a range with from above to, as after an insert
// at the end, does nothing.
void TKivEditorObjekte::Renumber(int from, int to) {
    for (int i = std::max(from, 0); i <= to && i < Count(); ++i)
        FObjects[static_cast<size_t>(i)]->FIndex = i;
}

TKivControl* TKivEditorObjekte::Insert(int index, std::unique_ptr<TKivControl> element) {
    if (!element)
        throw EInvalidOperation("no element to insert");
    // Count() itself is allowed and appends. Both checks come before any change, and a refused
    // element is destroyed with the parameter.
    if (index < 0 || index > Count())
        throw EListError("element index " + std::to_string(index) + " out of bounds (0 to " + std::to_string(Count()) + ")");
    TKivControl* raw = element.get();
    Wire(*raw, index);
    FObjects.insert(FObjects.begin() + index, std::move(element));
    // Inserting at 1 in a list of three makes Count() 4, so places 2 and 3 are renumbered; the new
    // element got its index from Wire.
    Renumber(index + 1, Count() - 1);
    return raw;
}

std::unique_ptr<TKivControl> TKivEditorObjekte::Extract(int index) {
    if (!Objects(index))
        throw EListError("element index " + std::to_string(index) + " out of bounds (" + std::to_string(Count()) + " elements)");
    // Moved out first, so that the erase below removes an empty pointer and not the element.
    std::unique_ptr<TKivControl> element = std::move(FObjects[static_cast<size_t>(index)]);
    FObjects.erase(FObjects.begin() + index);
    Renumber(index, Count() - 1);
    // The element may outlive the designer from here on, so it must keep neither the designer's
    // canvas slot nor the callback into it.
    element->FCanvasRef = nullptr;
    element->FOnNotify = nullptr;
    return element;
}

void TKivEditorObjekte::Move(int from, int to) {
    if (!Objects(from) || !Objects(to))
        throw EListError("element move from " + std::to_string(from) + " to " + std::to_string(to) + " out of bounds (" +
                         std::to_string(Count()) + " elements)");
    // One rotation shifts the elements between the two places by one. With A B C D, moving 0 to 2
    // gives B C A D and moving 2 to 0 gives C A B D; equal places change nothing. The elements
    // themselves stay where they are in memory, so pointers to them remain valid.
    auto first = FObjects.begin();
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
    Renumber(std::min(from, to), std::max(from, to));
}

// Mirrors LoadObjects step by step: count, then class name and payload for each element, then the
// trailing bytes. A change to one needs the same change in the other.
void TKivEditorObjekte::SaveObjects(TStream& stream) {
    WriteStreamInt32(stream, Count());
    for (const auto& element : FObjects) {
        WriteShortString(stream, element->ClassName());
        element->WriteTo(stream);
    }
    stream.WriteBuffer(FTrailing.data(), static_cast<int64_t>(FTrailing.size()));
}

void TKivEditorObjekte::PaintAll(TCanvas* canvas) {
    // Stands in for the designer's colours when the list has no designer.
    const TKivColors defaults;
    const TKivColors& colors = FEditor ? *FEditor->Colors() : defaults;
    for (size_t i = 0; i < FObjects.size(); ++i) {
        TKivControl& element = *FObjects[i];
        TCanvasSlot slot = canvas;
        // Declared after slot and therefore destroyed before it, so the element is never left
        // pointing at a slot that is gone, even when Paint throws.
        TCanvasRedirect redirect(element, &slot);
        // Five values of one type in a row, where the compiler cannot notice a swap: edit face,
        // button face, edit text, button text, label text. FStandard is missing because
        // DrawPicture fills the background with it.
        element.Paint(colors.FEdit, colors.FButton, colors.Fedittext, colors.FButtonText, colors.FStandardText);
    }
}

// ---- TKivEditor ----

TKivEditor::TKivEditor(TComponent* AOwner) : TCustomControl(AOwner) {
    SetTabStop(true);
    SetWidth(150);
    SetHeight(25);
    FControls = std::make_unique<TKivEditorObjekte>(this);
    FColors = std::make_unique<TKivColors>();
    SetControlStyle(ControlStyle() & ~csDoubleClicks);
    FCanvasSlot = Canvas();
}

TKivEditor::~TKivEditor() {
    // The elements go while the designer's canvas slot and colours still exist; by member order
    // alone, FColors would be destroyed before FControls.
    FControls.reset();
    FColors.reset();
}

void TKivEditor::Loaded() {
    TCustomControl::Loaded();
    StartTimer();
}

// Without a callback the ticks arrive as WM_TIMER in Dispatch. Calling this again replaces timer 1
// of the same window and does not add a second one.
void TKivEditor::StartTimer() { SetTimer(Handle(), 1, 100, nullptr); }

// ---- the element API ----

namespace {

struct TKindDefaults {
    const TClassInfo* Kind;
    int32_t Width, Height;
    const char* Text;
};

// The kinds in the palette's order, with the size and caption a new element of each starts with.
const TKindDefaults* KindDefaults(const TClassInfo& kind) {
    // Built on the first call, so the table does not depend on the order in which static objects
    // of different files are initialized.
    static const TKindDefaults table[] = {
        {&TKivButton::StaticClass(), 75, 25, "Button"},     {&TKivLabel::StaticClass(), 65, 17, "Label"},
        {&TKivCheckBox::StaticClass(), 97, 17, "CheckBox"}, {&TKivEdit::StaticClass(), 121, 21, "Edit"},
        {&TKivSpinEdit::StaticClass(), 121, 21, "0"},       {&TKivControl::StaticClass(), 100, 40, "Control"},
    };
    // Compared by address, so only the exact class matches; a class derived from TKivButton is not
    // found.
    for (const TKindDefaults& d : table)
        if (d.Kind == &kind)
            return &d;
    return nullptr;
}

const TKindDefaults& KnownKind(const TClassInfo& kind) {
    const TKindDefaults* d = KindDefaults(kind);
    if (!d)
        throw EInvalidOperation(std::string(kind.Name) + " is no element kind of the designer");
    return *d;
}

}  // namespace

TPoint TKivEditor::DefaultObjectSize(const TClassInfo& kind) {
    const TKindDefaults& d = KnownKind(kind);
    return {d.Width, d.Height};
}

std::unique_ptr<TKivControl> TKivEditor::NewObject(const TClassInfo& kind, int32_t left, int32_t top) {
    const TKindDefaults& d = KnownKind(kind);
    std::unique_ptr<TPersistent> made(kind.CreatePersistent());
    // The cast goes unchecked because KnownKind has already refused a class outside its table of
    // element kinds.
    std::unique_ptr<TKivControl> element(dynamic_cast<TKivControl*>(made.get()));
    made.release();
    element->FLeft = left;
    element->FTop = top;
    element->FWidth = d.Width;
    element->FHeight = d.Height;
    element->FEnabled = true;
    element->FText = d.Text;
    if (auto* spin = dynamic_cast<TKivSpinEdit*>(element.get()))
        spin->FMax = 100;
    return element;
}

TKivControl* TKivEditor::AddObject(const TClassInfo& kind, int32_t left, int32_t top) {
    return InsertObject(FControls->Count(), NewObject(kind, left, top));
}

TKivControl* TKivEditor::AddObject(const TClassInfo& kind, int32_t left, int32_t top, int32_t width, int32_t height) {
    std::unique_ptr<TKivControl> element = NewObject(kind, left, top);
    // Set before the insert, so that the repaint there already shows the final size.
    element->FWidth = width;
    element->FHeight = height;
    return InsertObject(FControls->Count(), std::move(element));
}

TKivControl* TKivEditor::InsertObject(int32_t index, std::unique_ptr<TKivControl> element) {
    // Taken before the insert, because an index may name nothing yet: in an empty list with
    // FFocusedObject 0, the first element added must not push the index to 1.
    const bool wasFocused = FocusedElement() != nullptr;
    TKivControl* added = FControls->Insert(index, std::move(element));
    // An element made by hand or taken from another list may still carry a mark, and two marks
    // would show.
    added->FFocused = false;
    // With the focus at 2, an insert at 1 or 2 moves it to 3, while an insert at 3 leaves it
    // alone.
    if (wasFocused && index <= FFocusedObject)
        ++FFocusedObject;
    Redraw();
    return added;
}

void TKivEditor::DeleteObject(int32_t index) {
    const bool wasFocused = FocusedElement() != nullptr;
    // Throws for a bad index before the focus is touched. The returned pointer is not kept, which
    // destroys the element here.
    FControls->Extract(index);
    if (wasFocused) {
        // With the focus at 3, deleting 1 makes it 2 and deleting 3 makes it -1, that is, none.
        if (index == FFocusedObject)
            FFocusedObject = -1;
        else if (index < FFocusedObject)
            --FFocusedObject;
    }
    Redraw();
}

void TKivEditor::MoveObject(int32_t from, int32_t to) {
    FControls->Move(from, to);
    if (FocusedElement()) {
        // With the focus at 2, moving 0 to 3 makes it 1, and moving 3 to 1 makes it 3; moving 2
        // itself takes the focus along.
        if (FFocusedObject == from)
            FFocusedObject = to;
        else if (from < FFocusedObject && FFocusedObject <= to)
            --FFocusedObject;
        else if (to <= FFocusedObject && FFocusedObject < from)
            ++FFocusedObject;
    }
    Redraw();
}

void TKivEditor::LoadObjectBlock(const std::vector<uint8_t>& block) {
    TMemoryStream stream(block);
    try {
        FControls->LoadObjects(stream);
    } catch (...) {
        // LoadObjects marks element 0 on failure too, and the list has already changed by then, so
        // marks and picture are brought up to date before the error goes on.
        if (Designing())
            HideFocusMarks();
        Redraw();
        throw;
    }
    if (Designing())
        HideFocusMarks();
    Redraw();
}

std::vector<uint8_t> TKivEditor::SaveObjectBlock() const {
    TMemoryStream stream;
    FControls->SaveObjects(stream);
    return stream.Data();
}

// ---- design mode ----

void TKivEditor::HideFocusMarks() {
    // Clears the marks only. FFocusedObject stays, which lets SetDesignHandler mark the same
    // element again on leaving design mode.
    for (const auto& element : FControls->FObjects)
        element->FFocused = false;
}

void TKivEditor::SetDesignHandler(TKivDesignHandler* handler) {
    if (handler == FDesignHandler)
        return;
    // Must come before the flag and the handler change: ReleaseCapture sends WM_CAPTURECHANGED at
    // once, and DesignDispatch then still tells the old handler that its drag is over.
    if (FDesignCapture && HandleAllocated() && GetCapture() == Handle())
        ReleaseCapture();
    FDesignCapture = false;
    FDesignHandler = handler;
    if (handler)
        HideFocusMarks();
    else if (TKivControl* focused = FocusedElement())
        focused->FFocused = true;
    Redraw();
}

namespace {

// Shift, Ctrl and the left button from a mouse message's key flags; Alt from the key state.
TShiftState MouseShift(WPARAM keys) {
    TShiftState shift = 0;
    if (keys & MK_SHIFT) shift |= ssShift;
    if (keys & MK_CONTROL) shift |= ssCtrl;
    if (keys & MK_LBUTTON) shift |= ssLeft;
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    return shift;
}

TShiftState KeyShift() {
    TShiftState shift = 0;
    // GetKeyState sets the top bit of its 16-bit result while a key is down, so a held key reads
    // as negative.
    if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    return shift;
}

}  // namespace

// While designing, the handler takes the input the elements would have had, and the press
// captures the mouse so a drag that leaves the window goes on.
void TKivEditor::DesignDispatch(TMessage& msg) {
    TKivDesignHandler* handler = FDesignHandler;
    // These macros keep the sign, which matters during a drag: with the mouse captured, positions
    // left of or above the window are negative. For messages other than mouse messages the two
    // values mean nothing and go unused.
    const int x = GET_X_LPARAM(msg.LParam), y = GET_Y_LPARAM(msg.LParam);
    switch (msg.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Redraw();
        TCustomControl::Dispatch(msg);
        return;
    case WM_GETDLGCODE:
        // DLGC_WANTALLKEYS, which the running designer does not ask for, adds keys such as Return
        // and Escape that dialog handling would otherwise keep.
        msg.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
        return;
    case WM_KEYDOWN:
        handler->DesignKeyDown(LOWORD(msg.WParam), KeyShift());
        return;
    case WM_LBUTTONDOWN:
        SetFocus();
        // The focus change may have run a handler that left design mode.
        if (FDesignHandler != handler)
            return;
        SetCapture(Handle());
        // Set before the handler runs, so that a capture lost inside DesignMouseDown is already
        // reported to it.
        FDesignCapture = true;
        handler->DesignMouseDown(x, y, MouseShift(msg.WParam));
        return;
    case WM_MOUSEMOVE:
        // While the left button is down the cursor stays as it was at the press.
        if (!(msg.WParam & MK_LBUTTON))
            SetCursor(handler->DesignCursor(x, y));
        handler->DesignMouseMove(x, y, MouseShift(msg.WParam));
        return;
    case WM_LBUTTONUP:
        if (FDesignCapture) {
            // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise report an
            // ordinary release as a lost capture.
            FDesignCapture = false;
            if (GetCapture() == Handle())
                ReleaseCapture();
        }
        // Called without a preceding press too, for instance when the button went down over
        // another window; a handler has to cope with that.
        handler->DesignMouseUp(x, y, MouseShift(msg.WParam));
        return;
    case WM_CAPTURECHANGED:
        if (FDesignCapture) {
            FDesignCapture = false;
            handler->DesignCaptureLost();
        }
        return;
    // Dropped here, so neither the elements nor the platform's handling sees them.
    case WM_KEYUP:
    case WM_CHAR:
    case CM_MOUSELEAVE:
        return;
    case WM_TIMER:
        // The program's timer event goes on in design mode, but the elements get no tick.
        if (OnTimer)
            OnTimer(this);
        return;
    default:
        TCustomControl::Dispatch(msg);
        return;
    }
}

// FControls is null early in the constructor and during destruction, hence the test.
TKivControl* TKivEditor::FocusedElement() const { return FControls ? FControls->Objects(FFocusedObject) : nullptr; }

void TKivEditor::Paint() {
    if (HandleAllocated())
        DrawPicture();
}

void TKivEditor::Redraw() {
    // A form's first focus reaches the designer before its first paint: drawing then would be
    // drawn over at once.
    if (HandleAllocated() && !IsClientAreaInvalid(Handle()))
        DrawPicture();
}

void TKivEditor::DrawPicture() {
    // Off screen goes only the part of the client area that the form's picture (at most
    // TSurface::MaxWindowSide a side) can hold: a designer may be far larger than any picture.
    TPoint origin{0, 0};
    ::ClientToScreen(Handle(), &origin);
    TRect form;
    GetWindowRect(GetTopLevel(Handle()), &form);
    // Worked in client coordinates. With the form at x = 100, 800 wide, and a designer 5000 wide
    // whose client area starts at x = -1900, the form begins at 2000, so only 2000 to 2800 is
    // drawn.
    const TRect area = IntersectRects(
        ClientRect(), Bounds(SatSub(form.Left, origin.X), SatSub(form.Top, origin.Y),
                             std::min(form.Width(), TSurface::MaxWindowSide), std::min(form.Height(), TSurface::MaxWindowSide)));
    if (area.IsEmpty())
        return;
    TBitmap bitmap;
    bitmap.SetSize(area.Width(), area.Height());
    TCanvas* canvas = bitmap.Canvas();
    // Lets elements and handler draw in client coordinates: the area's top left corner lands on
    // the bitmap's pixel 0, 0.
    SetViewportOrgEx(canvas->Handle(), -area.Left, -area.Top, nullptr);
    canvas->Brush()->SetColor(FColors->FStandard);
    canvas->SetFont(Font());
    // Drawn ten pixels beyond each side, so that the rectangle's outline falls outside the picture
    // and only its fill shows.
    canvas->Rectangle(-10, -10, SatAdd(Width(), 10), SatAdd(Height(), 10));
    if (FDesignHandler)
        FDesignHandler->DesignPaintUnder(*canvas);
    FControls->PaintAll(canvas);
    if (FDesignHandler)
        FDesignHandler->DesignPaintOver(*canvas);
    // Put back before the copy, which would otherwise count its source position from the shifted
    // origin.
    SetViewportOrgEx(canvas->Handle(), 0, 0, nullptr);
    Canvas()->Draw(area.Left, area.Top, &bitmap);
}

bool TKivEditor::FocusObject(int32_t index) {
    TKivControl* target = FControls->Objects(index);
    if (!target || !target->FEnabled)
        return false;
    // The element losing the focus also scrolls its text back to the start. This applies even when
    // it is the one being focused again.
    if (TKivControl* old = FocusedElement()) {
        old->FFocused = false;
        if (auto* edit = dynamic_cast<TKivEdit*>(old))
            edit->FScroll = 0;
        else if (auto* spin = dynamic_cast<TKivSpinEdit*>(old))
            spin->FScroll = 0;
    }
    // Runs before the index changes, so FocusedObject() still gives the old element inside the
    // handler.
    if (OnObjectEnter)
        OnObjectEnter(this, index);
    // Looked up again: the handler may have reloaded the list.
    if (TKivControl* entered = FControls->Objects(index))
        entered->FFocused = true;
    // Set even if the handler left nothing at index; FocusedElement then answers nullptr.
    // Repainting is left to the caller.
    FFocusedObject = index;
    return true;
}

void TKivEditor::ObjectNotify(TObject*, int32_t index, uint8_t kind) {
    if (kind == KivNotifyClick && OnObjectClick)
        OnObjectClick(this, index);
}

void TKivEditor::Dispatch(TMessage& msg) {
    // Tested for each message, so setting or removing the handler takes effect from the next one.
    if (FDesignHandler) {
        DesignDispatch(msg);
        return;
    }
    switch (msg.Msg) {
    // Focus changes also go through the platform's handling: the form's active control and the
    // OnEnter and OnExit events ride on them.
    case WM_SETFOCUS: WMSetFocus(); TCustomControl::Dispatch(msg); return;
    case WM_KILLFOCUS: WMKillFocus(); TCustomControl::Dispatch(msg); return;
    case WM_GETDLGCODE: msg.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS; return;
    case WM_KEYDOWN: WMKeyDown(LOWORD(msg.WParam)); return;
    case WM_KEYUP: WMKeyUp(LOWORD(msg.WParam)); return;
    case WM_CHAR: WMChar(LOWORD(msg.WParam)); return;
    case WM_TIMER: WMTimer(); return;
    case WM_MOUSEMOVE: WMMouseMove(GET_X_LPARAM(msg.LParam), GET_Y_LPARAM(msg.LParam)); return;
    case WM_LBUTTONDOWN: WMLButtonDown(GET_X_LPARAM(msg.LParam), GET_Y_LPARAM(msg.LParam)); return;
    case WM_LBUTTONUP: WMLButtonUp(GET_X_LPARAM(msg.LParam), GET_Y_LPARAM(msg.LParam)); return;
    case CM_MOUSELEAVE: CMMouseLeave(); return;
    default: TCustomControl::Dispatch(msg); return;
    }
}

void TKivEditor::WMSetFocus() {
    if (TKivControl* focused = FocusedElement()) {
        focused->FFocused = true;
        Redraw();
    }
}

void TKivEditor::WMKillFocus() {
    // The index is kept, so WMSetFocus marks the same element when the window gets the focus back.
    if (TKivControl* focused = FocusedElement())
        focused->FFocused = false;
    Redraw();
}

// Tab moves forward through the enabled elements, wrapping round and including the element that
// had the focus; when none can take it, the key goes to the focused element like any other.
void TKivEditor::WMKeyDown(WORD key) {
    if (key == VK_TAB) {
        if (TKivControl* focused = FocusedElement())
            focused->FFocused = false;
        // With four elements and the focus at 2, the loops try 3, then 0, 1 and 2. With no focus,
        // from is -1: the first loop covers the whole list and the second does nothing.
        const int32_t from = FFocusedObject;
        const int32_t last = FControls->Count() - 1;
        for (int32_t i = from + 1; i <= last; ++i)
            if (FocusObject(i)) {
                Redraw();
                return;
            }
        for (int32_t i = 0; i <= from; ++i)
            if (FocusObject(i)) {
                Redraw();
                return;
            }
    }
    // The element's answer decides about the repaint: a key it returns false for costs no drawing.
    // WMKeyUp, WMChar, WMTimer and CMMouseLeave work the same way.
    if (TKivControl* focused = FocusedElement(); focused && focused->KeyDown(key))
        Redraw();
}

void TKivEditor::WMKeyUp(WORD key) {
    if (TKivControl* focused = FocusedElement(); focused && focused->KeyUp(key))
        Redraw();
}

void TKivEditor::WMChar(WORD charCode) {
    if (TKivControl* focused = FocusedElement(); focused && focused->KeyPress(charCode))
        Redraw();
}

void TKivEditor::WMTimer() {
    if (OnTimer)
        OnTimer(this);
    // Looked up after OnTimer, since that handler may have changed the list or the focus.
    if (TKivControl* focused = FocusedElement(); focused && focused->TimerTick())
        Redraw();
}

// The last element under the pointer decides the cursor. Off every element, a pressed focused
// button comes up again.
void TKivEditor::WMMouseMove(int16_t x, int16_t y) {
    SetCursor(crArrow);
    bool overElement = false;
    // Runs on after a hit: later elements are painted over earlier ones, so the last hit is the
    // one on top.
    for (int i = 0; i < FControls->Count(); ++i) {
        TKivControl* element = FControls->Objects(i);
        if (element->Contains(x, y)) {
            SetCursor(element->GetCursor(x, y));
            overElement = true;
        }
    }
    if (overElement)
        return;
    if (auto* button = dynamic_cast<TKivButton*>(FocusedElement()); button && button->FPressed) {
        button->FPressed = false;
        Redraw();
    }
}

void TKivEditor::CMMouseLeave() {
    if (TKivControl* focused = FocusedElement(); focused && focused->MouseLeave())
        Redraw();
}

// The press goes to the earliest enabled element under the pointer, which takes the focus first.
void TKivEditor::WMLButtonDown(int16_t x, int16_t y) {
    SetFocus();
    for (int i = 0; i < FControls->Count(); ++i) {
        TKivControl* element = FControls->Objects(i);
        // FocusObject refuses a disabled element, and the search then goes on to others at the
        // same point.
        if (element->Contains(x, y) && FocusObject(i)) {
            // Looked up again because OnObjectEnter, called from FocusObject, may have changed the
            // list. The return below keeps the loop from going on over a changed list.
            if (TKivControl* entered = FControls->Objects(i))
                entered->MouseDown(x, y);
            Redraw();
            return;
        }
    }
}

// The focused element hears every release in the window, over it or not; a release over it is
// a click.
void TKivEditor::WMLButtonUp(int16_t x, int16_t y) {
    if (TKivControl* focused = FocusedElement()) {
        if (auto* button = dynamic_cast<TKivButton*>(focused))
            button->FPressed = false;
        focused->MouseUp(x, y);
        // A press on a button that is released outside it still reaches MouseUp but raises no
        // click here.
        if (OnObjectClick && focused->Contains(x, y))
            OnObjectClick(this, FFocusedObject);
    }
    Redraw();
}
