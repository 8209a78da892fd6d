// Shared pieces of the standard control tests: a shown form and helpers to place controls on it.
#pragma once

#include <string>

#include "platform/controls/Forms.h"
#include "platform/controls/stdctrls/StdCtrls.h"
#include "tests/support/HeadlessFixture.h"

// A fresh headless window system with one form at (100, 50), client 400 x 300, in the form's
// default font ("MS Sans Serif", height -11).
class StdCtrlsTest : public HeadlessTest {
protected:
    StdCtrlsTest() {
        Form = new TForm(nullptr);
        Form->SetBounds(100, 50, 400, 300);
        Form->SetCaption("Controls");
    }
    ~StdCtrlsTest() override { delete Form; }

    // Places a control owned and parented by the form.
    template <class C>
    C* Make(int left, int top, int width, int height) {
        C* c = new C(Form);
        c->SetBounds(left, top, width, height);
        c->SetParent(Form);
        return c;
    }
    void ShowForm() {
        Form->Show();
        DispatchPendingMessages();
    }
    TSurface* Surface() { return GetWindowSurface(Form->Handle()); }
    // The colour shown at a client point of a control (0x00BBGGRR).
    COLORREF PixelAt(TControl* c, int x, int y) {
        const TPoint p = c->ClientToScreen(Point(x, y));
        return Surface()->PixelColor(p.X - Form->Left(), p.Y - Form->Top());
    }
    // Clicks into a control and leaves the pointer away from later double-click timing.
    void ClickAt(TControl* c, int x, int y) {
        TestInput::Click(c, x, y);
        Backend.Advance(1000);
    }

    TForm* Form;
};
