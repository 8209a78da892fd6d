// The designer's light-weight elements: the base TKivControl, its five kinds and DrawButtonFrame.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/base/Api.h"
#include "platform/classes/Object.h"
#include "platform/classes/Stream.h"
#include "platform/controls/Graphics.h"

// <X11/X.h> defines KeyPress as a number; the classic method name is kept and shielded here, so
// this header may follow the X11 headers (the macro is back in force after it).
#pragma push_macro("KeyPress")
#undef KeyPress

KIV_API_BEGIN

// Where an element finds its canvas: a variable holding a canvas pointer. The element always
// uses the canvas currently stored there, so the owner can redirect every element at once.
using TCanvasSlot = TCanvas*;

// The owner notification: sender (elements pass none), the element's index and a kind code.
using TKivNotifyEvent = std::function<void(TObject* Sender, int32_t Index, uint8_t Kind)>;

// Kind code of the owner notification for a click.
constexpr uint8_t KivNotifyClick = 2;

// The capacity of the short strings of the element stream (class name and text slots).
constexpr int KivShortStringMax = 200;

// A payload that is not valid in the element stream (a text length above 200). A payload that
// ends early raises the stream's own EReadError.
class EKivStreamError : public EReadError {
    using EReadError::EReadError;
};

// An element of the designer: a plain object with a rectangle, painted onto the canvas in its
// slot and driven by the designer. A new element has every field zero; the stream reader fills
// it. Fields are public: the designer and the stream reader write them directly.
//
// The twelve virtual operations below keep this order. The Boolean answers of KeyPress, KeyDown,
// KeyUp, MouseLeave and TimerTick mean "the element's appearance may have changed".
//
// The element contains (x, y) when Left < x < Left + Width and Top < y < Top + Height: points on
// any edge line are outside.
class TKivControl : public TPersistent {
    KIV_DECLARE_CLASS(TKivControl)
public:
    bool FFocused = false;
    int32_t FLeft = 0;
    int32_t FTop = 0;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    TCanvasSlot* FCanvasRef = nullptr;    // not owned
    bool FEnabled = false;
    AnsiString FText;
    int32_t FIndex = 0;
    TKivNotifyEvent FOnNotify;

    // The colours are the designer's Edit, Button, edittext, ButtonText and StandardText.
    virtual void Paint(TColor edit, TColor button, TColor editText, TColor buttonText, TColor standardText);
    virtual bool KeyPress(WORD charCode);
    virtual bool KeyDown(WORD key);
    virtual bool KeyUp(WORD key);
    virtual bool MouseLeave();
    virtual bool Reserved();                  // no caller and no override; answers false
    virtual bool MouseDown(int16_t x, int16_t y);
    virtual bool MouseUp(int16_t x, int16_t y);
    virtual bool TimerTick();
    virtual int16_t GetCursor(int16_t x, int16_t y);
    // The payload of the element stream: bounds, enabled byte and a 201-byte text slot. A short
    // stream or a text length above 200 raises EReadError; fields are set only from bytes read.
    virtual void ReadFrom(TStream& stream);
    virtual void WriteTo(TStream& stream);

    // Computed in 64 bits: bounds come from outside and may be anything.
    bool Contains(int64_t x, int64_t y) const {
        return FLeft < x && x < int64_t{FLeft} + FWidth && FTop < y && y < int64_t{FTop} + FHeight;
    }

    // The canvas now in the slot (nullptr while there is none) and text widths measured on it.
    TCanvas* Canvas() const { return FCanvasRef ? *FCanvasRef : nullptr; }
    int TextWidth(const AnsiString& text) const;

protected:
    void NotifyClick();
};

// The element stream's little-endian integers and 201-byte short-string slots (a length byte,
// then up to 200 characters; the rest carries no meaning and is written as zeros).
int32_t ReadStreamInt32(TStream& stream);
void WriteStreamInt32(TStream& stream, int32_t value);
// Raises EKivStreamError naming `what` when the length byte exceeds 200.
AnsiString ReadShortString(TStream& stream, const char* what);
void WriteShortString(TStream& stream, const AnsiString& text); // cut to 200 characters

// Draws a 3-D button face: a black outline filled with `face`, inner top-left lines in
// `topLeft` and inner bottom-right lines in `bottomRight`. Leaves the brush solid in the face
// colour and the pen in the bottom-right colour; the pen style is not touched.
void DrawButtonFrame(TCanvasSlot* canvasRef, int32_t left, int32_t top, int32_t width, int32_t height,
                     TColor topLeft, TColor bottomRight, TColor face);

// A push button: pressed by the mouse or by Return or Space, reporting a click on the key's
// release. FRound (not streamed, set by no one but a caller) draws it as an ellipse.
class TKivButton : public TKivControl {
    KIV_DECLARE_CLASS(TKivButton)
public:
    bool FRound = false;
    bool FPressed = false;

    void Paint(TColor edit, TColor button, TColor editText, TColor buttonText, TColor standardText) override;
    bool KeyDown(WORD key) override;
    bool KeyUp(WORD key) override;
    bool MouseLeave() override;
    bool MouseDown(int16_t x, int16_t y) override;
};

// Static text, clipped to the element.
class TKivLabel : public TKivControl {
    KIV_DECLARE_CLASS(TKivLabel)
public:
    void Paint(TColor edit, TColor button, TColor editText, TColor buttonText, TColor standardText) override;
};

// A 15 x 15 box at the top-left corner with a caption; the check mark toggles (not streamed).
class TKivCheckBox : public TKivControl {
    KIV_DECLARE_CLASS(TKivCheckBox)
public:
    bool FChecked = false;

    void Paint(TColor edit, TColor button, TColor editText, TColor buttonText, TColor standardText) override;
    bool KeyPress(WORD charCode) override;
    bool MouseUp(int16_t x, int16_t y) override;
};

// A one-line edit field with a caret (characters before it) and a horizontal scroll offset in
// pixels. There is no selection: copy and cut take the whole text.
class TKivEdit : public TKivControl {
    KIV_DECLARE_CLASS(TKivEdit)
public:
    int32_t FCaret = 0;
    int32_t FScroll = 0;

    void Paint(TColor edit, TColor button, TColor editText, TColor buttonText, TColor standardText) override;
    bool KeyPress(WORD charCode) override;
    bool KeyDown(WORD key) override;
    bool MouseDown(int16_t x, int16_t y) override;
    int16_t GetCursor(int16_t x, int16_t y) override;

    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
};

// A one-line integer field with an up and a down button at its right end. The value lives only
// as text: the text read as a 32-bit integer, or FMin when it does not read as one. While a spin
// button is held (FSpinState 1 up, 2 down) every timer tick steps the value by one.
class TKivSpinEdit : public TKivControl {
    KIV_DECLARE_CLASS(TKivSpinEdit)
public:
    int32_t FCaret = 0;
    int32_t FScroll = 0;
    uint8_t FSpinState = 0;
    int32_t FMax = 0;
    int32_t FMin = 0;

    void Paint(TColor edit, TColor button, TColor editText, TColor buttonText, TColor standardText) override;
    bool KeyPress(WORD charCode) override;
    bool KeyDown(WORD key) override;
    bool MouseDown(int16_t x, int16_t y) override;
    bool MouseUp(int16_t x, int16_t y) override;
    bool TimerTick() override;
    int16_t GetCursor(int16_t x, int16_t y) override;
    // The base payload, then FMin and FMax.
    void ReadFrom(TStream& stream) override;
    void WriteTo(TStream& stream) override;

    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

    int32_t Value() const;
};

KIV_API_END

#pragma pop_macro("KeyPress")
