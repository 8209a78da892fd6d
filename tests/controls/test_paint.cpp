// Painting of controls: canvases on the window, Repaint and Invalidate, erasing, Z order,
// graphic children, a paint that fails.
#include <gtest/gtest.h>

#include "tests/controls/ControlsFixture.h"

namespace {

// Tests here check painting in two ways: by reading pixels through PixelAt after the form is
// shown, and by counting calls of Paint. Small control classes change one step each, such as
// erasing, painting or window creation, so a difference in the result can be traced to that step.
// Invalidated areas are painted only when pending messages are dispatched, which is why many
// checks follow DispatchPendingMessages.
class PaintTest : public ControlsTest {};

// A windowless control painting a frame of its colour, larger than itself (the canvas clips).
class TSquare : public TGraphicControl {
public:
    TSquare(TComponent* owner, TWinControl* parent, TRect r, TColor c) : TGraphicControl(owner) {
        // Bounds and colour are set before the parent, so the control is complete when it joins
        // the form.
        SetBounds(r.Left, r.Top, r.Width(), r.Height());
        SetColor(c);
        SetParent(parent);
    }
    int Paints = 0;
    void Paint() override {
        ++Paints;
        Canvas()->Brush()->SetColor(Color());
        // For a 20 by 10 square this fills from -20,-20 to 40,30, so a missing clip would show as
        // colour on the form around it.
        Canvas()->FillRect(Rect(-20, -20, Width() + 20, Height() + 20));
    }
};

TEST_F(PaintTest, CustomControlPaintsThroughItsCanvasIntoTheFormSurfaceAndTheRecorder) {
    TProbe probe(nullptr, Form, "p", Bounds(20, 30, 50, 40));
    probe.SetColor(clRed);
    probe.OnPaintCanvas = [](TCanvas* c) {
        c->Font()->SetName("Courier New");
        c->Font()->SetHeight(-12);
        c->Font()->SetColor(clBlue);
        // A clear brush leaves the text background undrawn, which the recorder shows as
        // TRANSPARENT below.
        c->Brush()->SetStyle(TBrushStyle::bsClear);
        c->TextOut(2, 3, "Hi");
    };
    // Must exist before the form is shown, because the painting it records happens then.
    TGdiLog log;
    ShowForm();
    ASSERT_GE(probe.Paints, 1);
    EXPECT_EQ(PixelAt(&probe, 0, 0), clRed);
    // The last pixel of a 50 by 40 control; x 50 in the next check is the first one beside it.
    EXPECT_EQ(PixelAt(&probe, 49, 39), clRed);
    EXPECT_NE(PixelAt(&probe, 50, 20), clRed) << "nothing drawn beside the control";
    const TGdiRecord* text = nullptr;
    // Runs to the end without a break, so after several paints the latest "Hi" is the one
    // examined.
    for (const TGdiRecord& r : log.Records)
        if (r.kind == TGdiRecord::Text && r.text == "Hi")
            text = &r;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->points.at(0), Point(2, 3));
    EXPECT_EQ(text->font.lfFaceName, "Courier New");
    // In GDI a negative height gives the character height, a positive one the cell height; the
    // sign must survive the way to the font.
    EXPECT_EQ(text->font.lfHeight, -12);
    EXPECT_EQ(text->textColor, clBlue);
    EXPECT_EQ(text->bkMode, TRANSPARENT);
}

TEST_F(PaintTest, RepaintPaintsAtOnceInvalidateAtTheNextDispatch) {
    TProbe probe(nullptr, Form, "p", Bounds(0, 0, 30, 30));
    ShowForm();
    // Showing the form paints too, so the checks count from here and not from zero.
    const int before = probe.Paints;
    probe.Invalidate();
    EXPECT_EQ(probe.Paints, before);
    DispatchPendingMessages();
    EXPECT_EQ(probe.Paints, before + 1);
    probe.Repaint();
    EXPECT_EQ(probe.Paints, before + 2);
    probe.Refresh();
    EXPECT_EQ(probe.Paints, before + 3);
    DispatchPendingMessages();
    EXPECT_EQ(probe.Paints, before + 3) << "a repaint leaves nothing pending";
}

TEST_F(PaintTest, CanvasDrawingOutsidePaintingShowsAtOnce) {
    TProbe probe(nullptr, Form, "p", Bounds(10, 10, 60, 60));
    probe.SetColor(clWhite);
    probe.SetTabStop(true);
    // Draws from a key event, with no paint in progress.
    probe.OnKeyDown = [&](TObject*, WORD&, TShiftState) {
        probe.Canvas()->Brush()->SetColor(clLime);
        probe.Canvas()->FillRect(Rect(5, 5, 15, 15));
    };
    ShowForm();
    // The key goes to the focused control; without the focus the drawing below would never run.
    ASSERT_TRUE(probe.Focused());
    TestInput::PressKey('A');
    EXPECT_EQ(PixelAt(&probe, 6, 6), clLime);
    EXPECT_EQ(PixelAt(&probe, 20, 20), clWhite);
    // Drawn again from code with no message around it, the picture shows too.
    probe.Canvas()->Brush()->SetColor(clBlue);
    probe.Canvas()->FillRect(Rect(20, 20, 30, 30));
    EXPECT_EQ(PixelAt(&probe, 21, 21), clBlue);
    probe.SetLeft(100);                // moving gives the window context back
    // The move leaves the control to be painted at its new place, and that happens only now.
    DispatchPendingMessages();
    EXPECT_EQ(PixelAt(&probe, 0, 0), clWhite);
}

class TNoErase : public TProbe {
public:
    using TProbe::TProbe;
    void WndProc(TMessage& msg) override {
        if (msg.Msg == WM_ERASEBKGND) {
            msg.Result = 1;            // erased (it was not): the area keeps what it had
            return;
        }
        TProbe::WndProc(msg);
    }
protected:
    // Only counts and fills nothing, so the control's colour could come only from erasing.
    void Paint() override { ++Paints; }
};

class TEmpty : public TProbe {
public:
    using TProbe::TProbe;
protected:
    // The same empty Paint as in TNoErase but with the inherited erasing, so erasing is the one
    // difference between the two classes.
    void Paint() override { ++Paints; }
};

TEST_F(PaintTest, BackgroundIsErasedWithColorUnlessTheControlAnswersEraseItself) {
    Form->SetColor(clNavy);
    TEmpty erased(nullptr, Form, "e", Bounds(0, 0, 40, 40));
    erased.SetColor(clYellow);
    TNoErase kept(nullptr, Form, "k", Bounds(50, 0, 40, 40));
    kept.SetColor(clYellow);
    ShowForm();
    EXPECT_EQ(PixelAt(&erased, 5, 5), clYellow);
    // Only the absence of yellow is checked: the area keeps whatever was there before.
    EXPECT_NE(PixelAt(&kept, 5, 5), clYellow);
    // Answering the erase message skips the erasing but not the paint.
    EXPECT_GE(kept.Paints, 1);
    EXPECT_EQ(PixelAt(Form, 200, 200), clNavy);
}

TEST_F(PaintTest, LaterSiblingsLieAboveEarlierOnesAlsoWhenShownLater) {
    TProbe low(nullptr, Form, "low", Bounds(0, 0, 60, 60));
    low.SetColor(clRed);
    low.Hide();                        // no window until it is shown
    // The two overlap from 30 to 59 in both directions: 40,40 lies in both, 10,10 only in low.
    TProbe high(nullptr, Form, "high", Bounds(30, 30, 60, 60));
    high.SetColor(clBlue);
    ShowForm();
    // The window of low is created after that of high, so the order has to come from the siblings
    // and not from when their windows appeared.
    low.Show();
    DispatchPendingMessages();
    EXPECT_EQ(PixelAt(&low, 10, 10), clRed);
    // PixelAt reads what is visible at that place, so asking through low can return the colour of
    // high.
    EXPECT_EQ(PixelAt(&low, 40, 40), clBlue) << "created later, still below its later sibling";
    low.BringToFront();
    DispatchPendingMessages();
    EXPECT_EQ(PixelAt(&low, 40, 40), clRed);
}

TEST_F(PaintTest, GraphicChildIsPaintedByItsParentClippedToItsBounds) {
    Form->SetColor(clWhite);
    // Covers x 40 to 59 and y 40 to 49. The checks take both end corners and pixels just outside
    // the left and right edges.
    TSquare square(nullptr, Form, Bounds(40, 40, 20, 10), clGreen);
    ShowForm();
    EXPECT_GE(square.Paints, 1);
    EXPECT_EQ(PixelAt(Form, 40, 40), clGreen);
    EXPECT_EQ(PixelAt(Form, 59, 49), clGreen);
    EXPECT_EQ(PixelAt(Form, 39, 40), clWhite);
    EXPECT_EQ(PixelAt(Form, 60, 45), clWhite);
    // Its own canvas outside painting draws at its place, clipped the same way.
    square.Canvas()->Brush()->SetColor(clRed);
    square.Canvas()->FillRect(Rect(-5, -5, 100, 100));
    EXPECT_EQ(PixelAt(Form, 40, 40), clRed);
    EXPECT_EQ(PixelAt(Form, 39, 39), clWhite);
    square.SetVisible(false);
    // The child has no window to remove, so the form must paint the freed area again in its own
    // colour.
    DispatchPendingMessages();
    EXPECT_EQ(PixelAt(Form, 45, 45), clWhite);
}

class TFailingPaint : public TProbe {
public:
    using TProbe::TProbe;
    bool Fail = false;
protected:
    void Paint() override {
        // The inherited paint runs first, so the exception comes when drawing and counting are
        // already done.
        TProbe::Paint();
        if (Fail)
            throw EInvalidOperation("paint failed");
    }
};

TEST_F(PaintTest, PaintThatThrowsStillEndsPaintingAndTheNextOneWorks) {
    TFailingPaint probe(nullptr, Form, "p", Bounds(0, 0, 30, 30));
    probe.SetColor(clRed);
    ShowForm();
    probe.Fail = true;
    // The exception must reach the caller of Repaint and not be lost on the way.
    EXPECT_THROW(probe.Repaint(), EInvalidOperation);
    DispatchPendingMessages();         // the window was validated: no endless repainting
    const int painted = probe.Paints;
    DispatchPendingMessages();
    // Fail is still set here, so a paint left pending would have thrown as well as raised the
    // count.
    EXPECT_EQ(probe.Paints, painted);
    probe.Fail = false;
    probe.SetColor(clBlue);
    probe.Repaint();
    EXPECT_EQ(PixelAt(&probe, 3, 3), clBlue);
}

TEST_F(PaintTest, ScrollBarStylesFromCreateParamsGiveTheWindowItsBars) {
    class TScrolled : public TProbe {
    public:
        using TProbe::TProbe;
    protected:
        void CreateParams(TCreateParams& params) override {
            // The inherited call fills in the parameters first; the bars are then added with |= so
            // that its other style bits stay.
            TProbe::CreateParams(params);
            params.Style |= WS_VSCROLL | WS_HSCROLL;
        }
    };
    TScrolled probe(nullptr, Form, "p", Bounds(0, 0, 100, 80));
    probe.SetBevelKind(TBevelKind::bkTile);
    // Before the window exists the client size is already the one the window will have.
    EXPECT_EQ(probe.ClientWidth(), 100 - 4 - ScrollBarSize);
    EXPECT_EQ(probe.ClientHeight(), 80 - 4 - ScrollBarSize);
    ShowForm();
    EXPECT_TRUE(GetWindowStyle(probe.Handle()) & WS_VSCROLL);
    EXPECT_TRUE(GetWindowStyle(probe.Handle()) & WS_HSCROLL);
    EXPECT_EQ(probe.ClientWidth(), 100 - 4 - ScrollBarSize);
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    si.nMax = 0;                       // an empty range hides the bar
    SetScrollInfo(probe.Handle(), SB_VERT, &si, TRUE);
    // With the vertical bar hidden its width returns to the client area, and only the bevel's 4 is
    // still taken off.
    EXPECT_EQ(probe.ClientWidth(), 100 - 4);
}

}  // namespace
