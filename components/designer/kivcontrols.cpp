// The element base, the button, label and check box elements, and the shared stream slots.
#include "components/designer/kivcontrols.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/classes/ClassInfo.h"
#include "platform/win/Messages.h"

// Supplies the behaviour elements fall back on, the painting and input of the button, label and
// check box, and the fixed-layout payload that carries an element through a stream. Input handlers
// only change state flags and answer whether the look may have changed; drawing happens later in
// Paint, on whatever canvas the slot then holds, and is skipped when there is none. Elements may
// share that canvas, so pen and brush settings left by one can reach the next. Clicks travel to
// the owner through NotifyClick.
KIV_IMPLEMENT_CLASS(TKivControl, TPersistent)
KIV_IMPLEMENT_CLASS(TKivButton, TKivControl)
KIV_IMPLEMENT_CLASS(TKivLabel, TKivControl)
KIV_IMPLEMENT_CLASS(TKivCheckBox, TKivControl)

namespace {
// Return and Space have the same numbers as key codes and as characters, so these serve KeyDown
// and KeyUp as well as KeyPress.
constexpr WORD KeyReturn = 13;
constexpr WORD KeySpace = 32;
constexpr int SlotSize = KivShortStringMax + 1;
}  // namespace

// ---- stream slots ----

int32_t ReadStreamInt32(TStream& stream) {
    std::array<uint8_t, 4> b{};
    stream.ReadBuffer(b.data(), 4);
    // Each byte is widened to unsigned before its shift, so a top byte of 128 or more cannot
    // overflow a signed int. Bytes 44, 1, 0, 0 give 44 + 256 = 300.
    return static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24);
}

void WriteStreamInt32(TStream& stream, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    const std::array<uint8_t, 4> b{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                                   static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    stream.WriteBuffer(b.data(), 4);
}

AnsiString ReadShortString(TStream& stream, const char* what) {
    std::array<char, SlotSize> slot{};
    // The whole slot is consumed however short the text is, so the next field starts at a fixed
    // distance.
    stream.ReadBuffer(slot.data(), SlotSize);
    // Plain char may be signed: without this cast a length byte of 200 would read as -56 and slip
    // past the check below.
    const int length = static_cast<uint8_t>(slot[0]);
    if (length > KivShortStringMax)
        throw EKivStreamError(std::string(what) + " length " + std::to_string(length) + " exceeds " +
                              std::to_string(KivShortStringMax));
    return AnsiString(slot.data() + 1, static_cast<size_t>(length));
}

void WriteShortString(TStream& stream, const AnsiString& text) {
    std::array<char, SlotSize> slot{};
    // The cut also keeps the length within the single byte that stores it.
    const size_t length = std::min(text.size(), static_cast<size_t>(KivShortStringMax));
    slot[0] = static_cast<char>(length);
    text.copy(slot.data() + 1, length);
    stream.WriteBuffer(slot.data(), SlotSize);
}

// ---- TKivControl ----

int TKivControl::TextWidth(const AnsiString& text) const {
    TCanvas* canvas = Canvas();
    return canvas ? canvas->TextWidth(text) : 0;
}

// The sender is null, so the owner tells elements apart by FIndex alone. Without a handler the
// click is dropped.
void TKivControl::NotifyClick() {
    if (FOnNotify)
        FOnNotify(nullptr, FIndex, KivNotifyClick);
}

void TKivControl::Paint(TColor, TColor, TColor, TColor, TColor standardText) {
    TCanvas* c = Canvas();
    if (!c)
        return;
    // Edges are added in 64 bits because streamed bounds can be large enough for FLeft + FWidth to
    // overflow 32 bits.
    const int64_t L = FLeft, T = FTop, W = FWidth, H = FHeight;
    c->Rectangle(L, T, L + W, T + H);
    c->Font()->SetColor(standardText);
    c->TextRect(Rect(L, T, L + W, T + H), L + 1, T + 1, "LEER");
}

// False means nothing changed, so a kind overrides only the events it reacts to; the label
// overrides none of them.
bool TKivControl::KeyPress(WORD) { return false; }
bool TKivControl::KeyDown(WORD) { return false; }
bool TKivControl::KeyUp(WORD) { return false; }
bool TKivControl::MouseLeave() { return false; }
bool TKivControl::Reserved() { return false; }
bool TKivControl::MouseDown(int16_t, int16_t) { return false; }
bool TKivControl::MouseUp(int16_t, int16_t) { return false; }
bool TKivControl::TimerTick() { return false; }
int16_t TKivControl::GetCursor(int16_t, int16_t) { return crArrow; }

// Everything is read into locals first, so an exception from a short stream or an overlong text
// leaves the element as it was. The order must match WriteTo: 16 bytes of bounds, 1 enabled byte
// and 201 of text, 218 in all.
void TKivControl::ReadFrom(TStream& stream) {
    const int32_t left = ReadStreamInt32(stream);
    const int32_t top = ReadStreamInt32(stream);
    const int32_t width = ReadStreamInt32(stream);
    const int32_t height = ReadStreamInt32(stream);
    uint8_t enabled = 0;
    stream.ReadBuffer(&enabled, 1);
    AnsiString text = ReadShortString(stream, "text");
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    FEnabled = enabled != 0;
    FText = std::move(text);
}

void TKivControl::WriteTo(TStream& stream) {
    WriteStreamInt32(stream, FLeft);
    WriteStreamInt32(stream, FTop);
    WriteStreamInt32(stream, FWidth);
    WriteStreamInt32(stream, FHeight);
    const uint8_t enabled = FEnabled ? 1 : 0;
    stream.WriteBuffer(&enabled, 1);
    WriteShortString(stream, FText);
}

// ---- DrawButtonFrame ----

void DrawButtonFrame(TCanvasSlot* canvasRef, int32_t left, int32_t top, int32_t width, int32_t height,
                     TColor topLeft, TColor bottomRight, TColor face) {
    TCanvas* c = canvasRef ? *canvasRef : nullptr;
    if (!c)
        return;
    const int64_t L = left, T = top, W = width, H = height;
    c->Brush()->SetStyle(TBrushStyle::bsSolid);
    c->Brush()->SetColor(face);
    c->Pen()->SetColor(clBlack);
    c->Rectangle(L, T, L + W, T + H);
    c->Pen()->SetColor(topLeft);
    // The first colour runs up the left side and along the top; the second continues from the
    // pen's position, so the order of these calls matters. With left 10, top 20, width 50 and
    // height 20 the path is (11,38), (11,21), (58,21), then (58,38) and (10,38).
    c->MoveTo(L + 1, T + H - 2);
    c->LineTo(L + 1, T + 1);
    c->LineTo(L + W - 2, T + 1);
    c->Pen()->SetColor(bottomRight);
    c->LineTo(L + W - 2, T + H - 2);
    c->LineTo(L, T + H - 2);
}

// ---- TKivButton ----

void TKivButton::Paint(TColor, TColor button, TColor, TColor buttonText, TColor) {
    TCanvas* c = Canvas();
    if (!c)
        return;
    const int64_t L = FLeft, T = FTop, W = FWidth, H = FHeight;
    const TRect r = Rect(L + 2, T + 2, L + W - 2, T + H - 2);
    c->Brush()->SetColor(button);
    c->Pen()->SetColor(clBlack);
    // Swapping the two edge colours makes a pressed button look sunken.
    const TColor light = FPressed ? clGray : clWhite;
    const TColor dark = FPressed ? clWhite : clGray;
    c->Font()->SetColor(buttonText);
    // Centres the caption: left 10, width 80 and a text width of 30 give 10 + 40 - 15 = 35. A
    // caption wider than the button starts left of it and is clipped by r.
    const int64_t x = L + W / 2 - c->TextWidth(FText) / 2;
    const int64_t y = T + H / 2 - c->TextHeight(FText) / 2;
    if (!FRound) {
        // DrawButtonFrame leaves the pen style alone, so a dotted pen from earlier drawing would
        // show in the frame.
        c->Pen()->SetStyle(TPenStyle::psSolid);
        DrawButtonFrame(FCanvasRef, FLeft, FTop, FWidth, FHeight, light, dark, button);
        c->TextRect(r, x, y, FText);
        if (FFocused) {
            c->Pen()->SetColor(clGray);
            c->Pen()->SetStyle(TPenStyle::psDot);
            // A solid brush would fill the focus rectangle and cover the caption.
            c->Brush()->SetStyle(TBrushStyle::bsClear);
            c->Rectangle(L + 3, T + 3, L + W - 4, T + H - 4);
            c->Brush()->SetStyle(TBrushStyle::bsSolid);
            c->Pen()->SetStyle(TPenStyle::psSolid);
        }
        return;
    }
    c->Brush()->SetStyle(TBrushStyle::bsSolid);
    c->Pen()->SetStyle(TPenStyle::psSolid);
    c->Ellipse(L, T, L + W - 1, T + H - 1);
    c->Brush()->SetStyle(TBrushStyle::bsClear);
    c->TextRect(r, x, y, FText);
    // With the clear brush this redraws only the outline, over any caption pixels that crossed it.
    c->Ellipse(L, T, L + W - 1, T + H - 1);
    c->Pen()->SetColor(light);
    // The two arcs share their end points in swapped order, so each draws the half the other
    // leaves out. For width 50 and height 20 the points are (L+40, T+4) and (L+10, T+16).
    c->Arc(L + 1, T + 1, L + W - 2, T + H - 2, L + (W / 5) * 4, T + H / 5, L + W / 5, T + (H / 5) * 4);
    c->Pen()->SetColor(dark);
    c->Arc(L + 1, T + 1, L + W - 2, T + H - 2, L + W / 5, T + (H / 5) * 4, L + (W / 5) * 4, T + H / 5);
    if (FFocused) {
        c->Pen()->SetStyle(TPenStyle::psDot);
        c->Pen()->SetColor(clGray);
        c->Ellipse(L + 3, T + 3, L + W - 4, T + H - 4);
        c->Brush()->SetStyle(TBrushStyle::bsSolid);
        c->Pen()->SetStyle(TPenStyle::psSolid);
    }
}

bool TKivButton::KeyDown(WORD key) {
    if (key != KeyReturn && key != KeySpace)
        return false;
    FPressed = true;
    return true;
}

bool TKivButton::KeyUp(WORD key) {
    if (key != KeyReturn && key != KeySpace)
        return false;
    // Cleared before the notification, so the owner's handler already sees a released button.
    FPressed = false;
    NotifyClick();
    return true;
}

bool TKivButton::MouseLeave() {
    FPressed = false;
    return true;
}

// Reports no click; within this class the flag is cleared again by KeyUp and MouseLeave.
bool TKivButton::MouseDown(int16_t, int16_t) {
    FPressed = true;
    return true;
}

// ---- TKivLabel ----

void TKivLabel::Paint(TColor, TColor, TColor, TColor, TColor standardText) {
    TCanvas* c = Canvas();
    if (!c)
        return;
    const int64_t L = FLeft, T = FTop, W = FWidth, H = FHeight;
    // The clear brush keeps the background visible behind the text.
    c->Brush()->SetStyle(TBrushStyle::bsClear);
    c->Font()->SetColor(standardText);
    c->TextRect(Rect(L, T, L + W, T + H), L, T, FText);
    c->Brush()->SetStyle(TBrushStyle::bsSolid);
}

// ---- TKivCheckBox ----

void TKivCheckBox::Paint(TColor edit, TColor, TColor, TColor, TColor standardText) {
    TCanvas* c = Canvas();
    if (!c)
        return;
    const int64_t L = FLeft, T = FTop, W = FWidth, H = FHeight;
    c->Brush()->SetColor(edit);
    c->Brush()->SetStyle(TBrushStyle::bsSolid);
    c->Pen()->SetColor(clBlack);
    c->Pen()->SetStyle(TPenStyle::psSolid);
    c->Rectangle(L + 1, T + 1, L + 15, T + 15);
    c->Pen()->SetColor(clGray);
    c->MoveTo(L, T + 14);
    c->LineTo(L, T);
    c->LineTo(L + 14, T);
    c->Pen()->SetColor(clWhite);
    c->LineTo(L + 14, T + 14);
    c->LineTo(L, T + 14);
    c->Font()->SetColor(standardText);
    c->Brush()->SetStyle(TBrushStyle::bsClear);
    // The caption starts to the right of the box and stops 12 pixels short of the element's right
    // edge.
    c->TextRect(Rect(L + 18, T + 2, L + W - 12, T + H - 2), L + 18, T + 2, FText);
    c->Pen()->SetColor(clBlack);
    c->Pen()->SetWidth(2);
    if (FChecked) {
        c->MoveTo(L + 4, T + 6);
        c->LineTo(L + 6, T + 11);
        c->LineTo(L + 11, T + 4);
    }
    // Reset even when unchecked, since the width was set outside the condition; otherwise the
    // focus frame would be drawn thick.
    c->Pen()->SetWidth(1);
    if (FFocused) {
        c->Pen()->SetStyle(TPenStyle::psDot);
        // The frame follows the caption's width, not the element's: a 40-pixel caption puts its
        // right edge at L + 60.
        c->Rectangle(L + 17, T + 1, L + c->TextWidth(FText) + 20, T + H + 1);
    }
}

bool TKivCheckBox::KeyPress(WORD charCode) {
    if (charCode != KeySpace && charCode != KeyReturn)
        return false;
    // Toggled before the notification, so a handler reading FChecked gets the new state.
    FChecked = !FChecked;
    NotifyClick();
    return true;
}

bool TKivCheckBox::MouseUp(int16_t, int16_t) {
    FChecked = !FChecked;
    return true;
}
