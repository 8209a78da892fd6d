// The form designer control: its colour set, its element list with the element stream, and the
// window that paints the elements and routes focus, keys, mouse and timer ticks to them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "components/designer/kivcontrols.h"
#include "platform/classes/Filer.h"
#include "platform/controls/Controls.h"

class TKivEditor;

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

    int Count() const { return static_cast<int>(FObjects.size()); }
    // The element at `index`, or nullptr when the list has none there.
    TKivControl* Objects(int index) const;

    std::vector<std::unique_ptr<TKivControl>> FObjects;
    TKivEditor* FEditor = nullptr;       // not owned
    std::vector<uint8_t> FTrailing;      // what followed the last record of the block read

private:
    void Clear();
};

// The designer window. Keyboard input goes to the focused element, presses to the element under
// the pointer; a 100 ms timer (started by Loaded, so only in designers read from a description)
// drives auto-repeat. Every change repaints the whole designer through an off-screen bitmap.
class TKivEditor : public TCustomControl {
    KIV_DECLARE_CLASS(TKivEditor)
public:
    explicit TKivEditor(TComponent* AOwner);
    ~TKivEditor() override;

    void Loaded() override;
    // The designer's own message handlers, in place of the platform's handling of those
    // messages (no capture, no mouse or key events, no clicks).
    void Dispatch(TMessage& msg) override;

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

    TObjectClick OnObjectClick;
    TObjectClick OnObjectEnter;
    TNotifyEvent OnTimer;

protected:
    void Paint() override;

private:
    int32_t FFocusedObject = 0;
    std::unique_ptr<TKivEditorObjekte> FControls;
    std::unique_ptr<TKivColors> FColors;
    TCanvasSlot FCanvasSlot = nullptr;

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
