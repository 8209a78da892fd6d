// The push button and the label.
#include "platform/controls/stdctrls/StdCtrls.h"

// ---- TButton ------------------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TCustomControl(AOwner) {
    // A quick second press is another click, not a double click.
    FControlStyle &= ~csDoubleClicks;
    // The button takes part in keyboard focus, on which the Space, Return and Escape handling
    // below depends.
    FTabStop = true;
    FColor = clBtnFace;
    SetBounds(FLeft, FTop, 75, 25);
}

TButton::~TButton() = default;

void TButton::Click() { TCustomControl::Click(); }

void TButton::SetText(const AnsiString& s) {
    if (s == FText)
        return;
    TCustomControl::SetText(s);
    Invalidate();
}

// All changes of the pressed look pass through here, so the button repaints only when FDrawDown
// really flips. Mouse moves during a drag call this for each move and mostly change nothing.
void TButton::SetDrawDown(bool down) {
    if (down == FDrawDown)
        return;
    FDrawDown = down;
    Invalidate();
}

// Forgets a press begun with Space or Return without clicking; the later key release then finds
// its flag cleared and does nothing. A mouse press in progress keeps the look it has, since its
// release is still to come.
void TButton::CancelPress() {
    FSpaceDown = false;
    FReturnDown = false;
    SetDrawDown(FMouseTracking && FDrawDown);
}

void TButton::FontChanged() {
    TCustomControl::FontChanged();
    Invalidate();
}

void TButton::Paint() {
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    const bool focused = Focused();
    canvas->Brush()->SetStyle(TBrushStyle::bsSolid);
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(r);
    if (focused) {
        // The focused button is the one Return presses: a black frame around its face.
        DrawEdgeLines(canvas, r, cl3DDkShadow, cl3DDkShadow);
        // The bevel moves in by one pixel, so the black focus frame is not painted over.
        r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    }
    if (FDrawDown) {
        DrawEdgeLines(canvas, r, clBtnShadow, clBtnShadow);
    } else {
        DrawEdgeLines(canvas, r, clBtnHighlight, cl3DDkShadow);
        DrawEdgeLines(canvas, Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), cl3DLight, clBtnShadow);
    }

    canvas->SetFont(Font());
    const TSize size = canvas->TextExtent(FText);
    // The caption moves one pixel right and down with the pressed face. With a client width of 75
    // and a text 30 wide, x is (75 - 30) / 2 = 22, or 23 while pressed.
    const int shift = FDrawDown ? 1 : 0;
    const int x = (ClientWidth() - size.cx) / 2 + shift;
    const int y = (ClientHeight() - size.cy) / 2 + shift;
    // A clear brush leaves the face behind the letters. It also lets the two passes of a disabled
    // caption overlap, which an opaque second pass would cover.
    canvas->Brush()->SetStyle(TBrushStyle::bsClear);
    if (Enabled()) {
        canvas->TextOut(x, y, FText);
    } else {
        // Disabled text is a highlight copy one pixel down and right with the grey text over it.
        // The colour is changed on the canvas's own font, a copy of the control's, and put back
        // afterwards.
        const TColor color = canvas->Font()->Color();
        canvas->Font()->SetColor(clBtnHighlight);
        canvas->TextOut(x + 1, y + 1, FText);
        canvas->Font()->SetColor(clGrayText);
        canvas->TextOut(x, y, FText);
        canvas->Font()->SetColor(color);
    }
    canvas->Brush()->SetStyle(TBrushStyle::bsSolid);
    if (focused)
        DrawFocusRect(canvas, Rect(4, 4, ClientWidth() - 4, ClientHeight() - 4));
}

void TButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft) {
        // Focus is taken before tracking starts, so whatever the focus change triggers runs while
        // the button is not yet pressed by the mouse.
        if (!Focused() && CanFocus())
            SetFocus();
        FMouseTracking = true;   // the platform captures the mouse and clicks on a release inside
        SetDrawDown(true);
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TButton::MouseMove(TShiftState shift, int x, int y) {
    // Dragging off the button raises it and dragging back lowers it again. While Space is held
    // too, it stays down wherever the pointer is.
    if (FMouseTracking)
        SetDrawDown(FSpaceDown || ClientRect().Contains({x, y}));
    TCustomControl::MouseMove(shift, x, y);
}

void TButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft && FMouseTracking) {
        FMouseTracking = false;
        // A Space still held keeps the face down after the mouse lets go. The click is not raised
        // here.
        SetDrawDown(FSpaceDown);
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void TButton::KeyDown(WORD& key, TShiftState shift) {
    // The inherited handler runs first; if it changes the key, the tests below see the new value.
    TCustomControl::KeyDown(key, shift);
    if ((shift & (ssCtrl | ssAlt)) != 0)
        return;
    if (key == VK_SPACE) {
        // A held key repeats its key-down message; only the first one starts the press.
        if (!FSpaceDown) {
            FSpaceDown = true;
            SetDrawDown(true);
        }
    } else if (key == VK_RETURN) {
        // Return only notes that it is down. KeyPress normally clicks and clears the flag, so
        // KeyUp clicks only if the flag is still set, and one stroke gives one click.
        FReturnDown = true;
    } else if (key == VK_ESCAPE && FSpaceDown) {
        CancelPress();
    }
}

void TButton::KeyPress(char& key) {
    TCustomControl::KeyPress(key);
    // Return clicks with its character, which therefore reaches no control the click focuses.
    if (key == '\r') {
        // The flag is cleared before the click, because the click may run code that moves the
        // focus or handles messages, and the key's release must not click again.
        FReturnDown = false;
        Click();
    }
}

void TButton::KeyUp(WORD& key, TShiftState shift) {
    TCustomControl::KeyUp(key, shift);
    if (key == VK_SPACE && FSpaceDown) {
        FSpaceDown = false;
        // With the mouse button also held, releasing Space does not click; the press is then left
        // to the mouse release.
        SetDrawDown(FMouseTracking);
        if (!FMouseTracking)
            Click();
    } else if (key == VK_RETURN && FReturnDown) {
        FReturnDown = false;   // a Return without its character (none was typed)
        Click();
    }
}

void TButton::WndProc(TMessage& msg) {
    switch (msg.Msg) {
    case WM_GETDLGCODE:
        msg.Result = DLGC_BUTTON;
        return;
    case WM_SETFOCUS:
        TCustomControl::WndProc(msg);
        Invalidate();
        return;
    case WM_KILLFOCUS:
        TCustomControl::WndProc(msg);
        CancelPress();
        Invalidate();
        return;
    case WM_CAPTURECHANGED:
        TCustomControl::WndProc(msg);
        // Capture can be lost without a mouse release, for example when another window takes it.
        // Tracking ends here, or the button would stay pressed and follow later moves.
        if (FMouseTracking && HandleAllocated() && GetCapture() != Handle()) {
            FMouseTracking = false;
            SetDrawDown(FSpaceDown);
        }
        return;
    case CM_ENABLEDCHANGED:
        TCustomControl::WndProc(msg);
        if (!Enabled()) {
            // Tracking is dropped before CancelPress, which would otherwise keep the face down for
            // the mouse.
            FMouseTracking = false;
            CancelPress();
        }
        Invalidate();
        return;
    default:
        break;
    }
    TCustomControl::WndProc(msg);
}

// ---- TLabel -------------------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    FParentColor = true;
    FColor = clBtnFace;
    SetBounds(FLeft, FTop, 65, 17);
    AdjustBounds();
}

TLabel::~TLabel() = default;

// The new text is stored before the bounds are adjusted, since AdjustBounds measures FText.
void TLabel::SetText(const AnsiString& s) {
    if (s == FText)
        return;
    TGraphicControl::SetText(s);
    AdjustBounds();
    Invalidate();
}

void TLabel::SetAutoSize(bool v) {
    FAutoSize = v;
    AdjustBounds();
}

void TLabel::SetTransparent(bool v) {
    FTransparent = v;
    Invalidate();
}

void TLabel::SetAlignment(TAlignment a) {
    FAlignment = a;
    Invalidate();
}

void TLabel::FontChanged() {
    TGraphicControl::FontChanged();
    AdjustBounds();
    Invalidate();
}

// AdjustBounds does nothing while the component is loading, so the size is worked out once here,
// when all properties are in place.
void TLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustBounds();
}

// Fits the label to its text. At left 100 and width 65, a text 40 wide puts a right-aligned label
// at 100 + 65 - 40 = 125, so its right edge stays at 165; a centred one goes to 100 + 25 / 2 =
// 112.
void TLabel::AdjustBounds() {
    if (!FAutoSize || (ComponentState() & csLoading))
        return;
    const TSize size = MeasureText(Font(), FText);
    // A right-aligned label keeps its right edge, a centred one its centre.
    int left = FLeft;
    if (FAlignment == TAlignment::taRightJustify)
        left = FLeft + FWidth - size.cx;
    else if (FAlignment == TAlignment::taCenter)
        left = FLeft + (FWidth - size.cx) / 2;
    SetBounds(left, FTop, size.cx, size.cy);
}

void TLabel::Paint() {
    TCanvas* canvas = Canvas();
    const TRect r = ClientRect();
    if (!FTransparent) {
        canvas->Brush()->SetStyle(TBrushStyle::bsSolid);
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(r);
    }
    // This copies the label's font into the canvas at each paint, which also undoes the colours a
    // disabled paint left there.
    canvas->SetFont(Font());
    const int width = canvas->TextWidth(FText);
    int x = 0;
    if (FAlignment == TAlignment::taRightJustify)
        x = r.Width() - width;
    else if (FAlignment == TAlignment::taCenter)
        x = (r.Width() - width) / 2;
    // TextRect would fill the rectangle with a solid brush, hiding what lies behind a transparent
    // label and, when disabled, the highlight copy drawn first.
    canvas->Brush()->SetStyle(TBrushStyle::bsClear);
    if (Enabled()) {
        canvas->TextRect(r, x, 0, FText);
    } else {
        canvas->Font()->SetColor(clBtnHighlight);
        canvas->TextRect(r, x + 1, 1, FText);
        canvas->Font()->SetColor(clGrayText);
        canvas->TextRect(r, x, 0, FText);
    }
    canvas->Brush()->SetStyle(TBrushStyle::bsSolid);
}
