// Shared pieces of the component model tests: a shown form and a probe control that logs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/controls/Forms.h"
#include "tests/support/HeadlessFixture.h"

// A custom control that fills itself with its colour and writes what it sees into a log.
class TProbe : public TCustomControl {
public:
    TProbe(TComponent* owner, TWinControl* parent, const std::string& name, TRect bounds,
           std::vector<std::string>* log = nullptr)
        : TCustomControl(owner), Log(log), Tag(name) {
        SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        if (parent)
            SetParent(parent);
    }

    std::vector<std::string>* Log;
    std::string Tag;
    int Paints = 0;
    int DlgCode = 0;                    // answer to WM_GETDLGCODE
    bool FocusOnPress = true;           // as the real components do: a press takes the focus
    bool LogMoves = false;
    std::function<void(TCanvas*)> OnPaintCanvas;

    void Note(const std::string& what) {
        if (Log)
            Log->push_back(Tag + " " + what);
    }

    void WndProc(TMessage& msg) override {
        switch (msg.Msg) {
        case WM_SETFOCUS: Note("WM_SETFOCUS"); break;
        case WM_KILLFOCUS: Note("WM_KILLFOCUS"); break;
        case WM_LBUTTONDOWN: Note("down"); break;
        case WM_LBUTTONUP: Note("up " + std::to_string(GET_X_LPARAM(msg.LParam))); break;
        case WM_LBUTTONDBLCLK: Note("dblclk"); break;
        case WM_MOUSEMOVE:
            if (LogMoves)
                Note("move " + std::to_string(GET_X_LPARAM(msg.LParam)));
            break;
        case WM_KEYDOWN: Note("keydown " + std::to_string(msg.WParam)); break;
        case WM_CHAR: Note("char " + std::to_string(msg.WParam)); break;
        case WM_GETDLGCODE:
            if (DlgCode) {
                msg.Result = DlgCode;
                return;
            }
            break;
        default: break;
        }
        TCustomControl::WndProc(msg);
    }

protected:
    void Paint() override {
        ++Paints;
        Canvas()->Brush()->SetColor(Color());
        Canvas()->FillRect(ClientRect());
        if (OnPaintCanvas)
            OnPaintCanvas(Canvas());
    }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
        if (FocusOnPress && CanFocus())
            SetFocus();
        TCustomControl::MouseDown(button, shift, x, y);
    }
};

// A fresh headless window system with one shown form at (100, 50), client 400 x 300.
class ControlsTest : public HeadlessTest {
protected:
    ControlsTest() {
        Form = new TForm(nullptr);
        Form->SetBounds(100, 50, 400, 300);
        Form->SetCaption("Probe form");
    }
    ~ControlsTest() override { delete Form; }

    void ShowForm() {
        Form->Show();
        DispatchPendingMessages();
    }
    TSurface* Surface() { return GetWindowSurface(Form->Handle()); }
    // The colour shown at a client point of a control.
    COLORREF PixelAt(TControl* c, int x, int y) {
        TPoint p = c->ClientToScreen(Point(x, y));
        return Surface()->PixelColor(p.X - Form->Left(), p.Y - Form->Top());
    }

    TForm* Form;
};
