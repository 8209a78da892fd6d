// The form designer control: its colour set, its element list with the element stream, and the
// window that paints the elements and routes focus, keys, mouse and timer ticks to them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "components/designer/kivcontrols.h"
#include "platform/base/Api.h"
#include "platform/classes/Filer.h"
#include "platform/controls/Controls.h"

KIV_API_BEGIN

class TKivEditor;

// What a designer in design mode hands to the program that lays out its elements
// (TKivEditor::SetDesignHandler): presses, moves, releases and keys go here instead of to the
// elements. Positions are the designer's client coordinates; `shift` holds ssShift, ssCtrl and
// ssAlt as held at the moment, and ssLeft while the left button is down.
class TKivDesignHandler {
public:
    virtual ~TKivDesignHandler() = default;
    // The designer has taken the keyboard focus and captures the mouse until the release.
    virtual void DesignMouseDown(int x, int y, TShiftState shift) = 0;
    virtual void DesignMouseMove(int x, int y, TShiftState shift) = 0;
    virtual void DesignMouseUp(int x, int y, TShiftState shift) = 0;
    // The capture went elsewhere before the release (another window took it).
    virtual void DesignCaptureLost() {}
    // Every key-down, Tab, Escape and Return included.
    virtual void DesignKeyDown(WORD key, TShiftState shift) = 0;
    // The cursor over (x, y) while no button is held.
    virtual int DesignCursor(int /*x*/, int /*y*/) { return crArrow; }
    // Drawn into the repaint's bitmap: under the elements (after the background fill) and over
    // them.
    virtual void DesignPaintUnder(TCanvas& /*canvas*/) {}
    virtual void DesignPaintOver(TCanvas& /*canvas*/) {}
};

// An element event: the designer as sender and the element's index.
using TObjectClick = std::function<void(TObject* Sender, int32_t Objekt)>;

// The designer's six colours. Setting one repaints nothing; it shows at the next repaint.
class TKivColors : public TPersistent {
    KIV_DECLARE_CLASS(TKivColors)
public:
    TColor FStandard = clBtnFace;        // background
    TColor FStandardText = clWindowText; // label text, check box caption, "LEER"
    TColor FButton = clBtnFace;          // button and spin button faces
    TColor FEdit = clWindow;             // edit and spin edit background, check box square
    TColor FButtonText = clWindowText;   // button caption
    TColor Fedittext = clWindowText;     // edit and spin edit text
};

// The designer's elements in list order (painting order and hit-test order), owned. Streamed as
// the binary property "UnterKomponenten".
class TKivEditorObjekte : public TPersistent {
    KIV_DECLARE_CLASS(TKivEditorObjekte)
public:
    explicit TKivEditorObjekte(TKivEditor* editor);
    ~TKivEditorObjekte() override;

    void DefineProperties(TFiler& filer) override;

    // Replaces the list with the elements of a block: a little-endian count, then per element a
    // 201-byte class name slot and the class's payload. Element 0 is marked focused. An invalid
    // block (unknown class, negative count, a length byte above 200, a block that ends early)
    // raises EKivStreamError naming the record; the list then holds the elements read before it.
    // Bytes after the last record mean nothing to this reader but are kept: the writer puts them
    // after its records again, so a round trip loses nothing that another writer stored there.
    void LoadObjects(TStream& stream);
    void SaveObjects(TStream& stream);
    // Paints every element in list order onto `canvas`, each pointed at it for the call.
    void PaintAll(TCanvas* canvas);

    // Takes `element` into the list at `index` (0 to Count()), wired as LoadObjects wires the
    // elements it reads; the elements from `index` on move one place later. Raises EListError
    // for an index outside 0 to Count() and EInvalidOperation for a null element.
    TKivControl* Insert(int index, std::unique_ptr<TKivControl> element);
    // Takes the element at `index` out of the list and gives it to the caller, unwired; the
    // later elements move one place earlier. EListError when there is none there.
    std::unique_ptr<TKivControl> Extract(int index);
    // Moves the element at `from` to `to` (both 0 to Count() - 1): list order is painting order,
    // hit-test order and Tab order at once. EListError for an index outside the list.
    void Move(int from, int to);

    int Count() const { return static_cast<int>(FObjects.size()); }
    // The element at `index`, or nullptr when the list has none there.
    TKivControl* Objects(int index) const;

    std::vector<std::unique_ptr<TKivControl>> FObjects;
    TKivEditor* FEditor = nullptr;       // not owned
    std::vector<uint8_t> FTrailing;      // what followed the last record of the block read

private:
    void Clear();
    // Points the element at the designer's canvas slot and notification, with its index.
    void Wire(TKivControl& element, int index);
    void Renumber(int from, int to);
};

// The designer window. Keyboard input goes to the focused element, presses to the element under
// the pointer; a 100 ms timer (started by Loaded, so only in designers read from a description,
// or by StartTimer) drives auto-repeat. Every change repaints the whole designer through an
// off-screen bitmap.
//
// A designer built in code:
//
//     auto* editor = new TKivEditor(form);
//     editor->SetParent(form);
//     editor->SetBounds(8, 8, 300, 200);
//     editor->AddObject(TKivLabel::StaticClass(), 10, 12)->FText = "Name:";
//     editor->AddObject(TKivEdit::StaticClass(), 80, 10, 150, 21);
//     editor->AddObject(TKivButton::StaticClass(), 80, 40)->FText = "OK";
//     editor->OnObjectClick = [](TObject*, int32_t index) { ... };
//     editor->StartTimer();     // spin buttons repeat, OnTimer ticks
//
// With a design handler set (SetDesignHandler) the designer is in design mode: presses, moves,
// releases and keys go to the handler, elements get no input and show no focus mark, and the
// handler paints under and over them. Design mode is never stored in a form description.
class TKivEditor : public TCustomControl {
    KIV_DECLARE_CLASS(TKivEditor)
public:
    explicit TKivEditor(TComponent* AOwner);
    ~TKivEditor() override;

    void Loaded() override;
    // The designer's own message handlers, in place of the platform's handling of those
    // messages (no capture, no mouse or key events, no clicks).
    void Dispatch(TMessage& msg) override;

    // Draws the designer's picture onto its window now. When the whole client area waits for a
    // paint already, the drawing is left to that paint, which draws the same picture over it.
    void Redraw();
    // Moves the focus mark to the element at `index`; false when there is none or it is disabled.
    bool FocusObject(int32_t index);
    void ObjectNotify(TObject* Sender, int32_t index, uint8_t kind);

    TKivEditorObjekte* Controls() const { return FControls.get(); }
    TKivColors* Colors() const { return FColors.get(); }
    int32_t FocusedObject() const { return FFocusedObject; }
    // The element at the focused index, or nullptr when the list has none there.
    TKivControl* FocusedElement() const;
    // The variable holding the window canvas; every element's canvas slot refers to it.
    TCanvasSlot* CanvasSlot() { return &FCanvasSlot; }

    // ---- The element API: the list built and changed in code ----
    // Every change below repaints at once. The focused index follows the element it names; when
    // that element is deleted no element is focused (FocusedObject() is -1) until FocusObject or
    // Tab gives one the focus.

    // A new element of `kind` (TKivControl or one of its five kinds) with the fields a person
    // expects: enabled, its kind's default size (DefaultObjectSize) and caption (the kind's name
    // without "TKiv": "Button", "Label", "CheckBox", "Edit", "Control"; a spin edit holds the
    // value "0" between FMin 0 and FMax 100). Not wired to any designer. EInvalidOperation for a
    // class that is no element kind.
    static std::unique_ptr<TKivControl> NewObject(const TClassInfo& kind, int32_t left, int32_t top);
    // The default width and height of a new element of `kind`.
    static TPoint DefaultObjectSize(const TClassInfo& kind);
    // Adds a new element of `kind` at the end of the list (on top, last in Tab order), at its
    // default size or the size given. Answers the element, owned by the list.
    TKivControl* AddObject(const TClassInfo& kind, int32_t left, int32_t top);
    TKivControl* AddObject(const TClassInfo& kind, int32_t left, int32_t top, int32_t width, int32_t height);
    // Inserts an element (made by NewObject, or by hand) at `index`, 0 to the element count.
    TKivControl* InsertObject(int32_t index, std::unique_ptr<TKivControl> element);
    // Deletes the element at `index` (EListError when there is none).
    void DeleteObject(int32_t index);
    // Moves the element at `from` to the place `to` in the list.
    void MoveObject(int32_t from, int32_t to);
    // Replaces every element with those of an element block (as LoadObjects; in design mode no
    // focus mark shows), and the block the elements would be stored as.
    void LoadObjectBlock(const std::vector<uint8_t>& block);
    std::vector<uint8_t> SaveObjectBlock() const;
    // Starts the 100 ms timer that Loaded starts for a designer read from a description.
    void StartTimer();

    // ---- Design mode ----
    // Sets the handler that takes the input while designing (nullptr: run the elements again).
    // Entering design mode hides the focus mark; leaving it marks the focused element again.
    // The handler is not owned and must outlive the designer's use of it.
    void SetDesignHandler(TKivDesignHandler* handler);
    TKivDesignHandler* DesignHandler() const { return FDesignHandler; }
    bool Designing() const { return FDesignHandler != nullptr; }

    TObjectClick OnObjectClick;
    TObjectClick OnObjectEnter;
    TNotifyEvent OnTimer;

protected:
    void Paint() override;

private:
    void DrawPicture();
    int32_t FFocusedObject = 0;
    std::unique_ptr<TKivEditorObjekte> FControls;
    std::unique_ptr<TKivColors> FColors;
    TCanvasSlot FCanvasSlot = nullptr;
    TKivDesignHandler* FDesignHandler = nullptr;   // not owned
    bool FDesignCapture = false;                  // a design press holds the capture

    void HideFocusMarks();
    void DesignDispatch(TMessage& msg);

    void WMSetFocus();
    void WMKillFocus();
    void WMKeyDown(WORD key);
    void WMKeyUp(WORD key);
    void WMChar(WORD charCode);
    void WMTimer();
    void WMMouseMove(int16_t x, int16_t y);
    void CMMouseLeave();
    void WMLButtonDown(int16_t x, int16_t y);
    void WMLButtonUp(int16_t x, int16_t y);
};

KIV_API_END
