// The canvas and its graphics objects on off-screen bitmaps: settings that persist, clear
// brushes, clipped text, metrics, shared handles, bitmaps drawn onto canvases.
#include <gtest/gtest.h>

#include "platform/controls/Graphics.h"

namespace {

// A white 40 x 30 bitmap and ways to look at it.
class CanvasTest : public ::testing::Test {
protected:
    CanvasTest() { Bitmap.SetSize(40, 30); }
    TCanvas* C() { return Bitmap.Canvas(); }
    COLORREF At(int x, int y) { return Bitmap.Surface()->PixelColor(x, y); }
    // Counts the pixels in the rectangle that differ from the given colour, leaving out its right
    // and bottom edges as the drawing calls do. A result of 0 therefore proves that the whole area
    // has one colour, while a result above 0 proves that something else was drawn there.
    int CountNot(COLORREF color, const TRect& r) {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                n += At(x, y) != color;
        return n;
    }
    // The tests draw through this bitmap's canvas and read the result back from its surface, so
    // both helpers look at the same pixels.
    TBitmap Bitmap;
};

TEST_F(CanvasTest, PenAndBrushSettingsPersistFromOneOperationToTheNext) {
    EXPECT_EQ(At(0, 0), clWhite);
    C()->Pen()->SetColor(clRed);
    C()->Brush()->SetColor(clBlue);
    C()->Rectangle(2, 2, 12, 12);
    C()->Rectangle(20, 2, 30, 12);     // nothing set again: the same pen and brush
    for (int left : {2, 20}) {
        EXPECT_EQ(At(left, 2), clRed);
        // A rectangle from 2 to 12 covers pixels 2 to 11, so left + 9 is the last column of the
        // outline and left + 10 is already outside.
        EXPECT_EQ(At(left + 9, 11), clRed);
        EXPECT_EQ(At(left + 5, 5), clBlue);
        EXPECT_EQ(At(left + 10, 12), clWhite) << "right and bottom edges are left out";
    }
    C()->Brush()->SetStyle(TBrushStyle::bsClear);
    C()->Rectangle(2, 15, 12, 25);
    EXPECT_EQ(At(2, 15), clRed);
    EXPECT_EQ(At(6, 20), clWhite) << "a clear brush fills nothing";
    C()->FillRect(Rect(30, 15, 40, 25));
    // With the clear brush still set, the fill has to leave every pixel of the area white; the
    // same area turns lime once the brush is solid.
    EXPECT_EQ(CountNot(clWhite, Rect(30, 15, 40, 25)), 0);
    C()->Brush()->SetColor(clLime);    // a colour makes the brush solid again
    EXPECT_EQ(C()->Brush()->Style(), TBrushStyle::bsSolid);
    C()->FillRect(Rect(30, 15, 40, 25));
    EXPECT_EQ(CountNot(clLime, Rect(30, 15, 40, 25)), 0);
    C()->Pen()->SetStyle(TPenStyle::psClear);
    C()->Rectangle(14, 15, 20, 25);
    EXPECT_EQ(At(14, 15), clLime) << "no outline with a clear pen";
}

TEST_F(CanvasTest, MoveToAndLineToLeaveTheEndPointOut) {
    C()->Pen()->SetColor(clBlack);
    C()->MoveTo(1, 1);
    // This line paints x from 1 to 9 and stops short of 10. The next one starts at the pen
    // position (10, 1), paints rows 1 to 4 and leaves (10, 5) white, so joined lines paint no
    // shared corner twice.
    C()->LineTo(10, 1);
    C()->LineTo(10, 5);
    EXPECT_EQ(C()->PenPos(), Point(10, 5));
    EXPECT_EQ(At(1, 1), clBlack);
    EXPECT_EQ(At(10, 1), clBlack) << "the corner is drawn by the second line";
    EXPECT_EQ(At(10, 4), clBlack);
    EXPECT_EQ(At(10, 5), clWhite);
}

TEST_F(CanvasTest, TextRectClipsToItsRectangleAndFillsItUnlessTheBrushIsClear) {
    C()->Font()->SetName("Courier New");
    C()->Font()->SetHeight(-12);
    C()->Font()->SetColor(clBlack);
    C()->Brush()->SetColor(clYellow);
    const TRect r = Rect(5, 5, 25, 15);
    C()->TextRect(r, 0, 0, "WWWWWW");  // starts left of and above the rectangle
    EXPECT_EQ(CountNot(clWhite, Rect(0, 0, 40, 5)), 0) << "nothing above";
    EXPECT_EQ(CountNot(clWhite, Rect(0, 0, 5, 30)), 0) << "nothing left";
    EXPECT_EQ(CountNot(clWhite, Rect(25, 0, 40, 30)), 0) << "nothing right";
    EXPECT_EQ(CountNot(clWhite, Rect(0, 15, 40, 30)), 0) << "nothing below";
    // (24, 14) is the last pixel inside the rectangle, given that 25 and 15 are left out.
    EXPECT_EQ(At(24, 14), clYellow) << "the rectangle is filled first";
    EXPECT_GT(CountNot(clYellow, r), 0) << "and the text is drawn in it";

    TBitmap clear;
    clear.SetSize(40, 30);
    clear.Canvas()->Font()->Assign(C()->Font());
    clear.Canvas()->Brush()->SetStyle(TBrushStyle::bsClear);
    // The letter's cell starts at row 0, above the rectangle's top at row 5. The loops below check
    // that every inked pixel still lies inside the rectangle, so the upper part of the letter must
    // have been cut off.
    clear.Canvas()->TextRect(r, 6, 0, "W");
    const TSurface* s = clear.Surface();
    int yellow = 0, inked = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            yellow += s->PixelColor(x, y) == clYellow;
            if (s->PixelColor(x, y) != clWhite) {
                ++inked;
                EXPECT_TRUE(r.Contains(Point(x, y))) << x << "," << y;
            }
        }
    EXPECT_EQ(yellow, 0);
    EXPECT_GT(inked, 0);
}

TEST_F(CanvasTest, TextOutHasTheBrushAsBackgroundUnlessTheBrushIsClear) {
    C()->Font()->SetName("Courier New");
    C()->Font()->SetHeight(-12);
    C()->Brush()->SetColor(clAqua);
    C()->TextOut(0, 0, " ");
    EXPECT_EQ(CountNot(clAqua, Rect(0, 0, 7, 14)), 0) << "one cell of 7 x 14 in the brush colour";
    EXPECT_EQ(At(7, 0), clWhite);
    EXPECT_EQ(C()->PenPos(), Point(7, 0)) << "the pen moves to the end of the text";
    C()->Brush()->SetStyle(TBrushStyle::bsClear);
    // Row 15 lies below the first cell, which covers rows 0 to 13, so the aqua pixels cannot
    // disturb this check.
    C()->TextOut(0, 15, " ");
    EXPECT_EQ(CountNot(clWhite, Rect(0, 15, 7, 29)), 0);
}

TEST(CanvasMetrics, TextExtentsInTheCanvasFont) {
    struct Case {
        const char* Face;
        int Height;
        const char* Text;
        int Width, TextHeight;
    };
    // Each Courier New character takes 7 pixels, so "H," measures 14, while MS Sans Serif gives W
    // and H different widths. Empty text has no width but still has the height of a line.
    const Case cases[] = {
        {"Courier New", -12, "H,", 14, 14},
        {"Courier New", -12, "W", 7, 14},
        {"Courier New", -12, "M", 7, 14},
        {"MS Sans Serif", -11, "W", 10, 13},
        {"MS Sans Serif", -11, "H", 8, 13},
        {"MS Sans Serif", -11, "", 0, 13},
    };
    TBitmap b;
    // Measuring depends on the font alone, so a single pixel of bitmap is enough.
    b.SetSize(1, 1);
    for (const Case& c : cases) {
        b.Canvas()->Font()->SetName(c.Face);
        b.Canvas()->Font()->SetHeight(c.Height);
        EXPECT_EQ(b.Canvas()->TextWidth(c.Text), c.Width) << c.Face << " '" << c.Text << "'";
        EXPECT_EQ(b.Canvas()->TextHeight(c.Text), c.TextHeight) << c.Face << " '" << c.Text << "'";
    }
}

TEST(CanvasObjects, FontsCopyTheirSettingsAndShareHandles) {
    TFont a, b;
    EXPECT_EQ(a.Name(), "MS Sans Serif");
    EXPECT_EQ(a.Height(), -11);
    EXPECT_EQ(a.Color(), clWindowText);
    // Size is in points and height in pixels, negative for the character height: at 96 pixels to
    // the inch, 11 * 72 / 96 = 8.25, which rounds to 8.
    EXPECT_EQ(a.Size(), 8);
    a.SetName("Courier New");
    a.SetHeight(-12);
    a.SetStyle(fsBold | fsItalic);
    a.SetColor(clRed);
    a.SetCharset(0);
    int changes = 0;
    b.OnChange = [&](TObject*) { ++changes; };
    b.Assign(&a);
    // Several settings differ between the two fonts, but the assignment reports them together.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(b.Name(), "Courier New");
    EXPECT_EQ(b.Height(), -12);
    EXPECT_EQ(b.Style(), TFontStyles{fsBold | fsItalic});
    EXPECT_EQ(b.Color(), clRed);
    EXPECT_EQ(b.Charset(), 0);
    b.Assign(&a);
    EXPECT_EQ(changes, 1) << "assigning equal settings changes nothing";
    HFONT shared = a.Handle();
    // Two font objects with equal settings get one handle between them, so neither can treat it as
    // its own to change.
    EXPECT_EQ(b.Handle(), shared);
    b.SetColor(clBlue);                // the colour is not part of the handle
    EXPECT_EQ(b.Handle(), shared);
    b.SetStyle(0);
    EXPECT_NE(b.Handle(), shared);
    // Changing the style moves b to another handle and must leave the one a is still using alone.
    EXPECT_EQ(a.Handle(), shared);
    EXPECT_EQ(GetFontFamilyName(a.Handle()), "Liberation Mono");
    b.SetSize(10);
    // 10 * 96 / 72 = 13.33, rounded to 13 and stored as a negative height.
    EXPECT_EQ(b.Height(), -13);
    TPen pen;
    EXPECT_THROW(pen.Assign(&a), EConvertError);
}

TEST_F(CanvasTest, DrawCopiesABitmapAtAPoint) {
    TBitmap tile;
    tile.SetWidth(5);
    tile.SetHeight(4);
    tile.Canvas()->Brush()->SetColor(clGreen);
    tile.Canvas()->FillRect(Rect(0, 0, 5, 4));
    // The log starts after the tile has been filled, so the one record expected below belongs to
    // Draw.
    TGdiLog log;
    C()->Draw(10, 12, &tile);
    EXPECT_EQ(At(10, 12), clGreen);
    // The tile is 5 x 4, so drawn at (10, 12) it covers columns 10 to 14 and rows 12 to 15; the
    // next two checks look just past each edge.
    EXPECT_EQ(At(14, 15), clGreen);
    EXPECT_EQ(At(15, 15), clWhite);
    EXPECT_EQ(At(14, 16), clWhite);
    ASSERT_EQ(log.Records.size(), 1u);
    EXPECT_EQ(log.Records[0].kind, TGdiRecord::Blit);
    tile.SetSize(8, 8);                // what fits of the old picture is kept
    EXPECT_EQ(tile.Surface()->PixelColor(4, 3), clGreen);
    EXPECT_EQ(tile.Surface()->PixelColor(6, 6), clWhite);
}

TEST(CanvasObjects, ACanvasOverAContextGivesItItsOwnObjectsBack) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN);
    HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
    {
        // The canvas lives in an inner block because its destruction is part of the test: the
        // original pen and font are compared only after it has gone, and the context must outlive
        // it.
        TCanvas canvas;
        canvas.SetHandle(dc);
        canvas.Font()->SetName("Courier New");
        canvas.TextWidth("x");
        canvas.Pen()->SetColor(clRed);
        canvas.MoveTo(0, 0);
        // By now the canvas has put its own font and pen into the context in place of the ones
        // noted above.
        EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), canvas.Font()->Handle());
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), canvas.Pen()->Handle());
        EXPECT_EQ(canvas.Handle(), dc);
    }
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
    DeleteDC(dc);
}

}  // namespace
