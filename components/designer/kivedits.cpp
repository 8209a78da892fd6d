// The edit and spin edit elements: caret, scroll offset, key-down rules, clipboard, spin steps.
#include <algorithm>

#include "components/designer/kivcontrols.h"
#include "platform/base/NumberText.h"
#include "platform/classes/ClassInfo.h"
#include "platform/controls/Clipboard.h"
#include "platform/win/Win.h"

KIV_IMPLEMENT_CLASS(TKivEdit, TKivControl)
KIV_IMPLEMENT_CLASS(TKivSpinEdit, TKivControl)

// Both kinds share one editing model; these templates work on either (public fields FText,
// FCaret, FScroll and the element's TextWidth).
namespace {

// Whether a key is physically down at this moment, whatever key the message is about.
bool IsDown(int vk) { return GetAsyncKeyState(vk) < 0; }

// Where the prefix (the first FCaret characters) ends: the caret clamped into the text.
size_t PrefixLength(const AnsiString& text, int32_t caret) {
    if (caret <= 0)
        return 0;
    return std::min(static_cast<size_t>(caret), text.size());
}

AnsiString Prefix(const AnsiString& text, int32_t caret) { return text.substr(0, PrefixLength(text, caret)); }

template <class E>
void InsertAtCaret(E& e, const AnsiString& s) {
    e.FText.insert(PrefixLength(e.FText, e.FCaret), s);
    e.FCaret += static_cast<int32_t>(s.size());
}

template <class E>
void Copy(E& e) { Clipboard()->SetAsText(e.FText); }

template <class E>
void Cut(E& e) {
    Clipboard()->SetAsText(e.FText);
    e.FText.clear();
}

template <class E>
void Paste(E& e) {
    if (Clipboard()->HasFormat(CF_TEXT))
        InsertAtCaret(e, Clipboard()->AsText());
}

// The key-down rules. `margin` is how much narrower the text area is than the element (0 for the
// edit, 10 for the spin edit); the scroll offset keeps the caret 5 pixels inside it.
template <class E>
bool EditKeyDown(E& e, WORD key, int margin) {
    if (IsDown(VK_CONTROL)) {
        switch (key) {
        case VK_DELETE: e.FText.clear(); break;
        case 'C': e.CopyToClipboard(); break;
        case 'V': e.PasteFromClipboard(); break;
        case 'X': e.CutToClipboard(); break;
        default: break;
        }
    }
    if (IsDown(VK_SHIFT)) {
        if (key == VK_INSERT)
            e.PasteFromClipboard();
        else if (key == VK_DELETE)
            e.CutToClipboard();
    }
    if (IsDown(VK_DELETE) && e.FCaret >= 0 && static_cast<size_t>(e.FCaret) < e.FText.size())
        e.FText.erase(static_cast<size_t>(e.FCaret), 1);
    if (IsDown(VK_LEFT))
        e.FCaret -= 1;
    if (IsDown(VK_RIGHT))
        e.FCaret += 1;
    if (IsDown(VK_HOME))
        e.FCaret = 0;
    if (IsDown(VK_END))
        e.FCaret = static_cast<int32_t>(e.FText.size());
    e.FCaret = std::clamp(e.FCaret, 0, static_cast<int32_t>(e.FText.size()));
    if (key == VK_BACK && e.FCaret > 0) {
        e.FText.erase(static_cast<size_t>(e.FCaret) - 1, 1);
        e.FCaret -= 1;
    }
    const int64_t w = e.TextWidth(Prefix(e.FText, e.FCaret));
    const int64_t width = e.FWidth;
    if (w > width - margin)
        e.FScroll = static_cast<int32_t>(w - width + 5 + margin);
    if (w - e.FScroll < 0)
        e.FScroll = 0;
    return true;
}

// Caret placement by mouse: the first character whose running width reaches the pointer's
// distance from the left edge (neither the text indent nor the scroll offset counts).
template <class E>
void PlaceCaret(E& e, int16_t x) {
    const int64_t d = int64_t{x} - e.FLeft;
    int64_t sum = 0;
    for (size_t i = 0; i < e.FText.size(); ++i) {
        sum += e.TextWidth(AnsiString(1, e.FText[i]));
        if (sum >= d) {
            e.FCaret = static_cast<int32_t>(i);
            return;
        }
    }
    if (e.TextWidth(e.FText) < d)
        e.FCaret = static_cast<int32_t>(e.FText.size());
}

// The sunken field and its text, clipped `textInset` pixels short of the right edge.
template <class E>
void PaintField(E& e, TCanvas* c, TColor edit, TColor editText, int textInset) {
    const int64_t L = e.FLeft, T = e.FTop, W = e.FWidth, H = e.FHeight;
    c->Brush()->SetColor(edit);
    c->Pen()->SetColor(clBlack);
    c->Rectangle(L + 1, T + 1, L + W, T + H);
    c->Pen()->SetColor(clGray);
    c->MoveTo(L, T + H - 1);
    c->LineTo(L, T);
    c->LineTo(L + W - 1, T);
    c->Pen()->SetColor(clWhite);
    c->LineTo(L + W - 1, T + H - 1);
    c->LineTo(L, T + H - 1);
    c->Font()->SetColor(editText);
    c->TextRect(Rect(L + 2, T + 2, L + W - textInset, T + H - 2), L + 3 - e.FScroll, T + 2, e.FText);
}

// The caret of a focused field, a vertical line, drawn only while it lies in the text area.
template <class E>
void PaintCaret(E& e, TCanvas* c, int rightLimit) {
    if (!e.FFocused)
        return;
    const int64_t L = e.FLeft, T = e.FTop, W = e.FWidth, H = e.FHeight;
    const int64_t cx = int64_t{c->TextWidth(Prefix(e.FText, e.FCaret))} + 3 - e.FScroll;
    if (2 < cx && cx < W - rightLimit) {
        c->Pen()->SetColor(clBlack);
        c->MoveTo(L + cx, T + 3);
        c->LineTo(L + cx, T + H - 3);
    }
}

}  // namespace

// ---- TKivEdit ----

void TKivEdit::Paint(TColor edit, TColor, TColor editText, TColor, TColor) {
    TCanvas* c = Canvas();
    if (!c)
        return;
    PaintField(*this, c, edit, editText, 2);
    PaintCaret(*this, c, 1);
}

bool TKivEdit::KeyPress(WORD charCode) {
    if (charCode < 32)
        return false;
    InsertAtCaret(*this, AnsiString(1, static_cast<char>(charCode & 0xFF)));
    return true;
}

bool TKivEdit::KeyDown(WORD key) { return EditKeyDown(*this, key, 0); }

bool TKivEdit::MouseDown(int16_t x, int16_t) {
    PlaceCaret(*this, x);
    return true;
}

int16_t TKivEdit::GetCursor(int16_t, int16_t) { return crIBeam; }

void TKivEdit::CopyToClipboard() { Copy(*this); }
void TKivEdit::CutToClipboard() { Cut(*this); }
void TKivEdit::PasteFromClipboard() { Paste(*this); }

// ---- TKivSpinEdit ----

int32_t TKivSpinEdit::Value() const {
    int32_t value = 0;
    return TryStrToInt(FText, value) ? value : FMin;
}

void TKivSpinEdit::Paint(TColor edit, TColor button, TColor editText, TColor, TColor) {
    TCanvas* c = Canvas();
    if (!c)
        return;
    const int64_t L = FLeft, T = FTop, W = FWidth, H = FHeight;
    PaintField(*this, c, edit, editText, 12);
    DrawButtonFrame(FCanvasRef, L + W - 11, T + 1, 10, H / 2, clWhite, clGray, button);
    DrawButtonFrame(FCanvasRef, L + W - 11, T + H / 2, 10, H / 2, clWhite, clGray, button);
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetColor(clBlack);
    c->Polygon({Point(L + W - 9, T + H / 2 - 3), Point(L + W - 7, T + 3), Point(L + W - 5, T + H / 2 - 3)});
    c->Polygon({Point(L + W - 9, T + H / 2 + 3), Point(L + W - 7, T + H - 3), Point(L + W - 5, T + H / 2 + 3)});
    PaintCaret(*this, c, 11);
}

bool TKivSpinEdit::KeyPress(WORD charCode) {
    char ch = static_cast<char>(charCode & 0xFF);
    if (!(ch >= '0' && ch <= '9') && ch != ',' && ch != '.')
        return false;
    if (ch == ',')
        ch = '.';
    InsertAtCaret(*this, AnsiString(1, ch));
    return true;
}

bool TKivSpinEdit::KeyDown(WORD key) { return EditKeyDown(*this, key, 10); }

// A step is computed in 64 bits, so a step beyond the 32-bit range clamps to FMax or FMin
// instead of wrapping round.
bool TKivSpinEdit::MouseDown(int16_t x, int16_t y) {
    const int64_t L = FLeft, T = FTop, W = FWidth, H = FHeight;
    if (int64_t{x} - L > W - 10) {
        FCaret = 0;
        if (int64_t{y} - T < H / 2) {
            FText = IntToStr(std::min<int64_t>(int64_t{Value()} + 1, FMax));
            FSpinState = 1;
        } else {
            FText = IntToStr(std::max<int64_t>(int64_t{Value()} - 1, FMin));
            FSpinState = 2;
        }
        return false;
    }
    PlaceCaret(*this, x);
    return true;
}

bool TKivSpinEdit::MouseUp(int16_t, int16_t) {
    FSpinState = 0;
    return false;
}

// Steps while a button is held, then brings the value into FMin .. FMax (FMax wins when the
// bounds cross). The text is rewritten only when it steps or a bound applies.
bool TKivSpinEdit::TimerTick() {
    int64_t value = Value();
    bool answer = false;
    if (FSpinState == 1) {
        value += 1;
        answer = true;
    } else if (FSpinState == 2) {
        value -= 1;
        answer = true;
    }
    bool rewrite = answer;
    if (value < FMin) {
        value = FMin;
        rewrite = true;
    }
    if (value > FMax) {
        value = FMax;
        rewrite = true;
    }
    if (rewrite)
        FText = IntToStr(value);
    return answer;
}

int16_t TKivSpinEdit::GetCursor(int16_t x, int16_t) {
    return int64_t{x} - FLeft < int64_t{FWidth} - 10 ? crIBeam : crArrow;
}

void TKivSpinEdit::ReadFrom(TStream& stream) {
    TKivControl::ReadFrom(stream);
    const int32_t min = ReadStreamInt32(stream);
    const int32_t max = ReadStreamInt32(stream);
    FMin = min;
    FMax = max;
}

void TKivSpinEdit::WriteTo(TStream& stream) {
    TKivControl::WriteTo(stream);
    WriteStreamInt32(stream, FMin);
    WriteStreamInt32(stream, FMax);
}

void TKivSpinEdit::CopyToClipboard() { Copy(*this); }
void TKivSpinEdit::CutToClipboard() { Cut(*this); }
void TKivSpinEdit::PasteFromClipboard() { Paste(*this); }
