// Element painting as recorded on the canvas: shapes, colours, and the state one element leaves.
#include <gtest/gtest.h>

#include <memory>

#include "components/designer/KivEditor.h"
#include "tests/designer/ElementBlock.h"
#include "tests/support/HeadlessFixture.h"

namespace {

// Distinct colours for the five paint arguments, so each shape shows which one it used.
constexpr TColor kEdit = 0x0000E0, kButton = 0x00D000, kEditText = 0xC00000, kButtonText = 0x505050,
                 kStandardText = 0x103070;

// Elements come from a block loaded by an editor and are painted onto a bitmap, so no window takes
// part. The colours can be set in the constructor body because Editor is already created by its
// member initialiser.
class ElementPaintTest : public HeadlessTest {
protected:
    ElementPaintTest() {
        TKivColors& c = *Editor->Colors();
        c.FEdit = kEdit;
        c.FButton = kButton;
        c.Fedittext = kEditText;
        c.FButtonText = kButtonText;
        c.FStandardText = kStandardText;
        Bitmap.SetSize(300, 120);
    }

    std::unique_ptr<TKivEditor> Editor = std::make_unique<TKivEditor>(nullptr);
    TBitmap Bitmap;

    // Needs at least one record, since element 0 is returned. Loading marks element 0 as focused;
    // the marks are cleared here so that a focus shape appears only where a test asks for it. Use
    // the reference only until the next load, which replaces the list.
    TKivControl& Load(const std::vector<TElementRecord>& records) {
        TMemoryStream stream(ElementBlock(records));
        Editor->Controls()->LoadObjects(stream);
        for (int i = 0; i < Editor->Controls()->Count(); ++i)
            Editor->Controls()->Objects(i)->FFocused = false;
        return *Editor->Controls()->Objects(0);
    }
    template <class E>
    E& LoadOne(const TElementRecord& record) {
        // A cast to a reference throws std::bad_cast when the block produced another class, so a
        // wrong type cannot pass unnoticed.
        return dynamic_cast<E&>(Load({record}));
    }
    // Paints the list onto the bitmap and answers what was drawn.
    std::vector<TGdiRecord> PaintAll() {
        // Has to exist before painting starts, as it collects what is drawn during its lifetime.
        TGdiLog log;
        Editor->Controls()->PaintAll(Bitmap.Canvas());
        return log.Records;
    }
    TCanvas& Canvas() { return *Bitmap.Canvas(); }
};

TPoint P(int x, int y) { return Point(x, y); }

// The log holds resolved RGB values, so the expected colour goes through ColorToRGB first.
void ExpectLine(const TGdiRecord& r, TPoint from, TPoint to, TColor color, int width = 1) {
    EXPECT_EQ(r.kind, TGdiRecord::Line);
    EXPECT_EQ(r.points, (std::vector<TPoint>{from, to}));
    EXPECT_EQ(r.penColor, ColorToRGB(color));
    EXPECT_EQ(r.penWidth, width);
}

// Rectangles and ellipses are both logged as two corners of their bounds, left top and right
// bottom.
void ExpectShape(const TGdiRecord& r, TGdiRecord::Kind kind, TRect bounds) {
    EXPECT_EQ(r.kind, kind);
    EXPECT_EQ(r.points, (std::vector<TPoint>{P(bounds.Left, bounds.Top), P(bounds.Right, bounds.Bottom)}));
}

void ExpectText(const TGdiRecord& r, const std::string& text, TPoint at, TRect clip, TColor color, bool opaque) {
    EXPECT_EQ(r.kind, TGdiRecord::Text);
    EXPECT_EQ(r.text, text);
    // Guards the index on the next line. A failed ASSERT leaves only this helper; the calling test
    // goes on.
    ASSERT_FALSE(r.points.empty());
    EXPECT_EQ(r.points[0], at);
    EXPECT_EQ(r.rect, clip);
    EXPECT_EQ(r.textColor, ColorToRGB(color));
    EXPECT_EQ((r.options & ETO_OPAQUE) != 0, opaque);
}

// Only the drawing records (text is a drawing too), in order.
std::vector<TGdiRecord> Shapes(const std::vector<TGdiRecord>& records) {
    // The order is kept, since the tests address shapes by position. Fills are dropped because
    // they would shift those positions.
    std::vector<TGdiRecord> shapes;
    for (const auto& r : records)
        if (r.kind != TGdiRecord::Fill)
            shapes.push_back(r);
    return shapes;
}

TEST_F(ElementPaintTest, ButtonFrameDrawsOutlineAndInnerLinesAndLeavesItsColours) {
    // Dotted pen and clear brush are set beforehand to tell what the function changes: the
    // coloured brush becomes solid, while the pen keeps its style.
    Canvas().Pen()->SetStyle(TPenStyle::psDot);
    Canvas().Brush()->SetStyle(TBrushStyle::bsClear);
    TCanvasSlot slot = &Canvas();
    TGdiLog log;
    DrawButtonFrame(&slot, 10, 20, 30, 12, clWhite, clGray, kButton);

    const auto s = Shapes(log.Records);
    ASSERT_EQ(s.size(), 5u);
    ExpectShape(s[0], TGdiRecord::Rect, Rect(10, 20, 40, 32));
    EXPECT_EQ(s[0].penColor, ColorToRGB(clBlack));
    EXPECT_EQ(s[0].brushColor, ColorToRGB(kButton));
    EXPECT_EQ(s[0].brushStyle, BS_SOLID);
    // The inner lines run 1 inside the left and top values and 2 short of the right and bottom
    // ones: 40 - 2 = 38 and 32 - 2 = 30. GDI leaves out a line's end point, so the last line runs
    // to x 10 for pixel 11 to be drawn.
    ExpectLine(s[1], P(11, 30), P(11, 21), clWhite);
    ExpectLine(s[2], P(11, 21), P(38, 21), clWhite);
    ExpectLine(s[3], P(38, 21), P(38, 30), clGray);
    ExpectLine(s[4], P(38, 30), P(10, 30), clGray);
    for (const auto& r : s)
        EXPECT_EQ(r.penStyle, PS_DOT);
    // What is left on the canvas is part of the behaviour, as the next shape starts with it: the
    // fill colour in the brush and the colour of the last line in the pen.
    EXPECT_EQ(Canvas().Brush()->Style(), TBrushStyle::bsSolid);
    EXPECT_EQ(Canvas().Brush()->Color(), kButton);
    EXPECT_EQ(Canvas().Pen()->Color(), clGray);
    EXPECT_EQ(Canvas().Pen()->Style(), TPenStyle::psDot);
}

TEST_F(ElementPaintTest, ButtonFacesRaisedPressedAndFocused) {
    struct Case { bool pressed, focused; TColor light, dark; };
    // Pressing only exchanges the light and dark colours. Outline, caption and focus rectangle
    // stay where they are, and focus adds one shape at the end.
    for (const Case c : {Case{false, false, clWhite, clGray}, Case{true, false, clGray, clWhite},
                         Case{false, true, clWhite, clGray}, Case{true, true, clGray, clWhite}}) {
        SCOPED_TRACE(testing::Message() << "pressed " << c.pressed << " focused " << c.focused);
        auto& button = LoadOne<TKivButton>({"TKivButton", 20, 10, 81, 31, 1, "Start"});
        button.FPressed = c.pressed;
        button.FFocused = c.focused;
        const auto s = Shapes(PaintAll());

        ASSERT_EQ(s.size(), c.focused ? 7u : 6u);
        ExpectShape(s[0], TGdiRecord::Rect, Rect(20, 10, 101, 41));
        EXPECT_EQ(s[0].brushColor, ColorToRGB(kButton));
        ExpectLine(s[1], P(21, 39), P(21, 11), c.light);
        ExpectLine(s[2], P(21, 11), P(99, 11), c.light);
        ExpectLine(s[3], P(99, 11), P(99, 39), c.dark);
        ExpectLine(s[4], P(99, 39), P(20, 39), c.dark);
        // Halves are rounded down separately: 81 / 2 = 40 puts the middle at x 60, and 31 / 2 = 15
        // puts it at y 25. Rounding the difference instead could move the caption by a pixel.
        const int x = 20 + 81 / 2 - Canvas().TextWidth("Start") / 2;
        const int y = 10 + 31 / 2 - Canvas().TextHeight("Start") / 2;
        ExpectText(s[5], "Start", P(x, y), Rect(22, 12, 99, 39), kButtonText, true);
        EXPECT_EQ(s[5].bkColor, ColorToRGB(kButton));
        if (c.focused) {
            // This lies 3 in from the left and top and 4 from the right and bottom values: 101 - 4
            // = 97 and 41 - 4 = 37. The null brush keeps the caption beneath it visible.
            ExpectShape(s[6], TGdiRecord::Rect, Rect(23, 13, 97, 37));
            EXPECT_EQ(s[6].penStyle, PS_DOT);
            EXPECT_EQ(s[6].penColor, ColorToRGB(clGray));
            EXPECT_EQ(s[6].brushStyle, BS_NULL);
        }
        // The focus rectangle needs a dotted pen and a clear brush. Both are solid again
        // afterwards, so the next element does not inherit them.
        EXPECT_EQ(Canvas().Brush()->Style(), TBrushStyle::bsSolid);
        EXPECT_EQ(Canvas().Pen()->Style(), TPenStyle::psSolid);
    }
}

TEST_F(ElementPaintTest, EmptyButtonIsABareFrameWithItsFocusRectangle) {
    auto& button = LoadOne<TKivButton>({"TKivButton", 0, 0, 40, 20, 1, ""});
    button.FFocused = true;
    const auto s = Shapes(PaintAll());
    ASSERT_EQ(s.size(), 7u);
    // An empty caption is still sent as a text call, which is why the focus rectangle keeps index
    // 6.
    EXPECT_EQ(s[5].text, "");
    ExpectShape(s[6], TGdiRecord::Rect, Rect(3, 3, 36, 16));
}

TEST_F(ElementPaintTest, RoundButtonDrawsEllipsesArcsAndTransparentText) {
    auto& button = LoadOne<TKivButton>({"TKivButton", 10, 5, 52, 33, 1, "Go"});
    button.FRound = true;
    button.FFocused = true;
    const auto s = Shapes(PaintAll());

    ASSERT_EQ(s.size(), 6u);
    // The ellipse ends 1 short of the element's far corner: 10 + 52 - 1 = 61 and 5 + 33 - 1 = 37.
    ExpectShape(s[0], TGdiRecord::Ellipse, Rect(10, 5, 61, 37));
    EXPECT_EQ(s[0].brushStyle, BS_SOLID);
    EXPECT_EQ(s[0].brushColor, ColorToRGB(kButton));
    const int x = 10 + 26 - Canvas().TextWidth("Go") / 2, y = 5 + 16 - Canvas().TextHeight("Go") / 2;
    ExpectText(s[1], "Go", P(x, y), Rect(12, 7, 60, 36), kButtonText, false);
    // The outline is drawn a second time with a null brush, so it does not cover the caption.
    ExpectShape(s[2], TGdiRecord::Ellipse, Rect(10, 5, 61, 37));
    EXPECT_EQ(s[2].brushStyle, BS_NULL);
    // W div 5 = 10, H div 5 = 6.
    EXPECT_EQ(s[3].kind, TGdiRecord::Arc);
    // The points are the bounding box, then start and end. GDI draws arcs counterclockwise, so
    // from the upper right (50, 11) to the lower left (20, 29) this is the light upper left part.
    // The next arc swaps start and end and closes the ring in the dark colour.
    EXPECT_EQ(s[3].points, (std::vector<TPoint>{P(11, 6), P(60, 36), P(50, 11), P(20, 29)}));
    EXPECT_EQ(s[3].penColor, ColorToRGB(clWhite));
    EXPECT_EQ(s[4].points, (std::vector<TPoint>{P(11, 6), P(60, 36), P(20, 29), P(50, 11)}));
    EXPECT_EQ(s[4].penColor, ColorToRGB(clGray));
    ExpectShape(s[5], TGdiRecord::Ellipse, Rect(13, 8, 58, 34));
    EXPECT_EQ(s[5].penStyle, PS_DOT);
    EXPECT_EQ(s[5].brushStyle, BS_NULL);
    EXPECT_EQ(Canvas().Brush()->Style(), TBrushStyle::bsSolid);

    // Focus decides what is left behind: the focused path ends with a solid brush, while the other
    // one hands the clear brush to the next element.
    button.FFocused = false;
    PaintAll();
    EXPECT_EQ(Canvas().Brush()->Style(), TBrushStyle::bsClear);
}

TEST_F(ElementPaintTest, CheckBoxSquareMarkCaptionAndFocusOutline) {
    for (bool checked : {false, true}) {
        SCOPED_TRACE(checked);
        auto& box = LoadOne<TKivCheckBox>({"TKivCheckBox", 30, 20, 60, 17, 1, "A long caption"});
        box.FChecked = checked;
        box.FFocused = true;
        const auto s = Shapes(PaintAll());

        ASSERT_EQ(s.size(), checked ? 9u : 7u);
        // The square starts 1 pixel inside the element, and its edge lines run on the outer
        // pixels. Dark on the left and top with light opposite looks sunken, the reverse of a
        // raised button.
        ExpectShape(s[0], TGdiRecord::Rect, Rect(31, 21, 45, 35));
        EXPECT_EQ(s[0].brushColor, ColorToRGB(kEdit));
        EXPECT_EQ(s[0].penColor, ColorToRGB(clBlack));
        ExpectLine(s[1], P(30, 34), P(30, 20), clGray);
        ExpectLine(s[2], P(30, 20), P(44, 20), clGray);
        ExpectLine(s[3], P(44, 20), P(44, 34), clWhite);
        ExpectLine(s[4], P(44, 34), P(30, 34), clWhite);
        // The caption starts 18 right of the element's edge. Its clip ends at x 78, before the
        // element does at 30 + 60 = 90.
        ExpectText(s[5], "A long caption", P(48, 22), Rect(48, 22, 78, 35), kStandardText, false);
        // The mark adds two lines, which moves the outline from index 6 to 8.
        size_t next = 6;
        if (checked) {
            ExpectLine(s[6], P(34, 26), P(36, 31), clBlack, 2);
            ExpectLine(s[7], P(36, 31), P(41, 24), clBlack, 2);
            next = 8;
        }
        // The outline follows the whole caption, beyond the element's right edge.
        ExpectShape(s[next], TGdiRecord::Rect, Rect(47, 21, 30 + Canvas().TextWidth("A long caption") + 20, 38));
        // GDI draws dotted pens only at width 1, so the width 2 of the mark has to be set back
        // before the outline.
        EXPECT_EQ(s[next].penStyle, PS_DOT);
        EXPECT_EQ(s[next].penWidth, 1);
        EXPECT_EQ(s[next].brushStyle, BS_NULL);
        // Unlike the rectangular button, the focused check box leaves its dotted pen and clear
        // brush on the canvas.
        EXPECT_EQ(Canvas().Pen()->Style(), TPenStyle::psDot);
        EXPECT_EQ(Canvas().Brush()->Style(), TBrushStyle::bsClear);
    }
}

TEST_F(ElementPaintTest, EditFieldTextAndCaret) {
    const int w = Canvas().TextWidth("ab");
    struct Case { const char* name; bool focused; int caret, scroll, width; bool caretShown; };
    // The caret sits at prefix width + 3 - scroll. In a field of w + 3 that is the right end
    // itself, so it is hidden; in one of w + 5 it lies 2 pixels inside and is drawn.
    const Case cases[] = {
        {"focused", true, 2, 0, 100, true},
        {"not focused", false, 2, 0, 100, false},
        {"scrolled", true, 2, 4, 100, true},
        {"caret at the left edge", true, 0, 0, 100, true},
        {"caret past the right edge", true, 2, 0, w + 3, false},
        {"caret just inside the right edge", true, 2, 0, w + 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& edit = LoadOne<TKivEdit>({"TKivEdit", 10, 30, c.width, 22, 1, "abcd"});
        edit.FFocused = c.focused;
        edit.FCaret = c.caret;
        edit.FScroll = c.scroll;
        const auto s = Shapes(PaintAll());

        ASSERT_EQ(s.size(), c.caretShown ? 7u : 6u);
        ExpectShape(s[0], TGdiRecord::Rect, Rect(11, 31, 10 + c.width, 52));
        EXPECT_EQ(s[0].brushColor, ColorToRGB(kEdit));
        ExpectLine(s[1], P(10, 51), P(10, 30), clGray);
        ExpectLine(s[2], P(10, 30), P(10 + c.width - 1, 30), clGray);
        ExpectLine(s[3], P(10 + c.width - 1, 30), P(10 + c.width - 1, 51), clWhite);
        ExpectLine(s[4], P(10 + c.width - 1, 51), P(10, 51), clWhite);
        // Scrolling moves only the starting point, 13 - 4 = 9. The clip stays with the field and
        // cuts off what slides out on the left.
        ExpectText(s[5], "abcd", P(13 - c.scroll, 32), Rect(12, 32, 10 + c.width - 2, 50), kEditText, true);
        if (c.caretShown) {
            // The prefix is measured as a whole, so the caret also fits fonts whose characters
            // differ in width. An offset of 4 shifts it by the same 4 pixels as the text.
            const int cx = Canvas().TextWidth(std::string("abcd").substr(0, c.caret)) + 3 - c.scroll;
            ExpectLine(s[6], P(10 + cx, 33), P(10 + cx, 49), clBlack);
        }
    }
}

TEST_F(ElementPaintTest, SpinEditButtonsArrowsAndNarrowerTextArea) {
    auto& spin = LoadOne<TKivSpinEdit>({"TKivSpinEdit", 10, 10, 60, 21, 1, "12", 0, 99});
    spin.FFocused = true;
    spin.FCaret = 1;
    const auto s = Shapes(PaintAll());

    // Six shapes as in an edit, five for each button frame, two arrows and the caret. Both frames
    // come before both arrows.
    ASSERT_EQ(s.size(), 6u + 5 + 5 + 2 + 1);
    // The clip ends at 58, where a plain edit of this width would end at 10 + 60 - 2 = 68; this
    // keeps the text out of the buttons.
    ExpectText(s[5], "12", P(13, 12), Rect(12, 12, 58, 29), kEditText, true);
    // Up button at (59, 11), 10 x 10; down button at (59, 20), 10 x 10; both raised.
    ExpectShape(s[6], TGdiRecord::Rect, Rect(59, 11, 69, 21));
    EXPECT_EQ(s[6].brushColor, ColorToRGB(kButton));
    ExpectLine(s[7], P(60, 19), P(60, 12), clWhite);
    ExpectLine(s[9], P(67, 12), P(67, 19), clGray);
    // GDI leaves out the bottom value, so the upper frame covers rows 11 to 20. The lower one
    // starts at row 20, and the two share that row.
    ExpectShape(s[11], TGdiRecord::Rect, Rect(59, 20, 69, 30));
    ExpectLine(s[12], P(60, 28), P(60, 21), clWhite);
    EXPECT_EQ(s[16].kind, TGdiRecord::Polygon);
    // The upper arrow has its tip at y 13 and its base at 17. The lower one is turned over, with
    // its tip at y 28.
    EXPECT_EQ(s[16].points, (std::vector<TPoint>{P(61, 17), P(63, 13), P(65, 17)}));
    EXPECT_EQ(s[16].brushColor, ColorToRGB(clBlack));
    EXPECT_EQ(s[16].penColor, ColorToRGB(clBlack));
    EXPECT_EQ(s[17].points, (std::vector<TPoint>{P(61, 23), P(63, 28), P(65, 23)}));
    const int cx = Canvas().TextWidth("1") + 3;
    ExpectLine(s[18], P(10 + cx, 13), P(10 + cx, 28), clBlack);

    // The caret stops short of the button column.
    spin.FText = std::string(30, '8');
    // No key-down follows, so the scroll offset stays 0 and the caret lies right of the text area.
    // Painting alone does not scroll it into view, and the count drops from 19 to 18.
    spin.FCaret = 30;
    const auto hidden = Shapes(PaintAll());
    EXPECT_EQ(hidden.size(), 18u);
}

TEST_F(ElementPaintTest, LabelIsTransparentAndClippedToItsRectangle) {
    LoadOne<TKivLabel>({"TKivLabel", 5, 6, 20, 13, 1, "clipped label text"});
    const auto s = Shapes(PaintAll());
    // A label has no frame of its own, and its text starts right at its corner without a margin.
    ASSERT_EQ(s.size(), 1u);
    ExpectText(s[0], "clipped label text", P(5, 6), Rect(5, 6, 25, 19), kStandardText, false);
    EXPECT_EQ(Canvas().Brush()->Style(), TBrushStyle::bsSolid);
}

// Elements set only what their own steps name: the rest comes from whatever was painted before.
TEST_F(ElementPaintTest, EachElementFindsTheCanvasStateThePreviousOneLeft) {
    Load({{"TKivCheckBox", 0, 0, 80, 17, 1, "box"}, {"TKivControl", 0, 30, 40, 20, 1, "own text"},
          {"TKivEdit", 0, 60, 50, 20, 1, ""}});
    // Set after loading, because Load clears the marks. The focus outline is the last thing the
    // box draws and leaves the pen and brush looked for below.
    Editor->Controls()->Objects(0)->FFocused = true;
    const auto s = Shapes(PaintAll());

    // The check box leaves a dotted pen and a clear brush: the placeholder box outlines only.
    ASSERT_GE(s.size(), 9u);
    // An unmarked check box with focus makes shapes 0 to 6, so the placeholder starts at 7.
    ExpectShape(s[7], TGdiRecord::Rect, Rect(0, 30, 40, 50));
    EXPECT_EQ(s[7].penStyle, PS_DOT);
    EXPECT_EQ(s[7].brushStyle, BS_NULL);
    // The base class shows this fixed word instead of the element's own text.
    ExpectText(s[8], "LEER", P(1, 31), Rect(0, 30, 40, 50), kStandardText, false);
    // The edit sets the brush colour (a coloured brush is solid) and the pen colour, not its style.
    ExpectShape(s[9], TGdiRecord::Rect, Rect(1, 61, 50, 80));
    EXPECT_EQ(s[9].brushStyle, BS_SOLID);
    EXPECT_EQ(s[9].penStyle, PS_DOT);
}

TEST_F(ElementPaintTest, PaintAllPointsEachElementAtTheCanvasAndRestoresItsSlot) {
    Load({{"TKivLabel", 0, 0, 10, 10, 1, "a"}, {"TKivEdit", 0, 0, 10, 10, 1, "b"}});
    PaintAll();
    for (int i = 0; i < 2; ++i) {
        // Key handling measures text through FCanvasRef, so after painting it has to lead to the
        // editor's canvas again. Left on the bitmap, it would be followed even after the bitmap is
        // gone.
        EXPECT_EQ(Editor->Controls()->Objects(i)->FCanvasRef, Editor->CanvasSlot());
        EXPECT_EQ(Editor->Controls()->Objects(i)->Canvas(), Editor->Canvas());
    }
    TGdiLog log;
    // The elements are back on the editor's canvas by now, yet each record must come from the
    // bitmap passed in, which shows as a memory device context.
    Editor->Controls()->PaintAll(Bitmap.Canvas());
    for (const auto& r : log.Records)
        EXPECT_TRUE(r.memoryDC);
}

}  // namespace
