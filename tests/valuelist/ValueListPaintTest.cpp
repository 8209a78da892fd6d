// The value list's painting, checked as the runs and lines it draws, and a few pixels where the
// clipping is the point.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tests/valuelist/ValueListFixture.h"

namespace {

const char* PenName(const TGdiRecord& r) {
    switch (r.penColor) {
    case clGray: return r.penStyle == PS_DOT ? "grey dotted" : r.penStyle == PS_SOLID ? "grey" : "grey ?";
    case clBlack: return r.penStyle == PS_SOLID ? "black" : "black ?";
    case clWhite: return r.penStyle == PS_SOLID ? "white" : "white ?";
    default: return "?";
    }
}

// The list's own drawing as lines of text: texts with position and clip rectangle, lines with
// their pen. Empty texts draw nothing and are left out; so are the child windows' records.
std::vector<std::string> Drawing(const std::vector<TGdiRecord>& records, HDC listDc) {
    std::vector<std::string> out;
    for (const TGdiRecord& r : records) {
        if (r.dc != listDc) continue;
        std::ostringstream s;
        if (r.kind == TGdiRecord::Text && !r.text.empty()) {
            EXPECT_EQ(r.font.lfFaceName, "MS Sans Serif") << r.text;
            EXPECT_EQ(r.font.lfHeight, -11) << r.text;
            EXPECT_EQ(r.textColor, clWindowText) << r.text;
            EXPECT_EQ(r.bkMode, TRANSPARENT) << r.text;
            EXPECT_FALSE(r.options & ETO_OPAQUE) << r.text;
            s << "text '" << r.text << "' " << r.points.at(0).X << "," << r.points.at(0).Y;
            if (r.options & ETO_CLIPPED)
                s << " in " << r.rect.Left << "," << r.rect.Top << "-" << r.rect.Right << "," << r.rect.Bottom;
        } else if (r.kind == TGdiRecord::Line) {
            s << "line " << r.points.at(0).X << "," << r.points.at(0).Y << "-" << r.points.at(1).X << ","
              << r.points.at(1).Y << " " << PenName(r);
        } else {
            continue;
        }
        out.push_back(s.str());
    }
    return out;
}

// The context the list's canvas paints on: the one its first line was drawn with.
HDC ListDc(const std::vector<TGdiRecord>& records, int split) {
    for (const TGdiRecord& r : records)
        if (r.kind == TGdiRecord::Line && r.points.at(0) == Point(split, 0)) return r.dc;
    return nullptr;
}

class ValueListPaintTest : public ValueListTest {
protected:
    std::vector<std::string> Paint() {
        TGdiLog log;
        List->Repaint();
        return Drawing(log.Records, ListDc(log.Records, List->Split()));
    }
};

TEST_F(ValueListPaintTest, RowsFrameSeparatorsMarkersAndTheSplitLine) {
    Start({Entry("Group", vfGroup, "", {}, true), Entry("child", vfChild | vfText, "v1", {}, false, 0),
           Entry("Name", vfText, "Kiv"), Entry("Folded", vfGroup, "x", {}, false)},
          225, 204);
    List->EnterRow(2, true);
    const std::vector<std::string> expected = {
        "text 'Group' 10,0 in 0,0-100,15",
        "line 0,15-225,15 grey dotted",
        "text '-' 2,0",
        "text 'child' 20,15 in 0,15-100,30",
        "text 'v1' 103,15 in 100,15-225,30",
        "line 0,30-225,30 grey dotted",
        // The current row: a sunken frame instead of the separator.
        "text 'Name' 10,30 in 0,30-100,45",
        "text 'Kiv' 103,30 in 100,30-225,45",
        "line 1,45-1,30 grey",
        "line 1,30-225,30 grey",
        "line 0,45-0,30 black",
        "line 0,30-225,30 black",
        "line 0,44-225,44 white",
        "text 'Folded' 10,45 in 0,45-100,60",
        "text 'x' 103,45 in 100,45-225,60",
        "line 0,60-225,60 grey dotted",
        "text '+' 2,45",
        // The split line over the whole control height.
        "line 100,0-100,204 grey",
        "line 101,0-101,204 white",
    };
    EXPECT_EQ(Paint(), expected);
}

TEST_F(ValueListPaintTest, RowsOutsideTheClientAreaAreCountedNotDrawn) {
    std::vector<TkivValue> items;
    for (int i = 0; i < 30; ++i) items.push_back(Entry("n", vfText, ""));
    Start(items, 225, 204);
    SendMessage(List->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40), 0);
    const std::vector<std::string> drawing = Paint();
    ASSERT_FALSE(drawing.empty());
    // Row 1 ends with its separator at -10: nothing of it shows. Row 2 (top -10) shows its lower
    // part, row 15 (top 185) its upper part; row 16 would start at the client area's bottom.
    EXPECT_EQ(drawing.front(), "text 'n' 10,-10 in 0,-10-100,5");
    int names = 0;
    for (const std::string& d : drawing) names += d.rfind("text 'n'", 0) == 0;
    EXPECT_EQ(names, 14);
    EXPECT_NE(std::find(drawing.begin(), drawing.end(), "text 'n' 10,185 in 0,185-100,200"), drawing.end());
}

TEST_F(ValueListPaintTest, NoRowIsFramedWhenTheRowIsPastTheLastOne) {
    Start({Entry("a", vfGroup, "", {}, false), Entry("b", vfChild, "", {}, false, 0)}, 225, 204);
    List->EnterRow(5, false);
    ASSERT_EQ(List->Row(), 1);
    for (const std::string& d : Paint()) EXPECT_EQ(d.find("black"), std::string::npos) << d;
}

// A group without children shows its marker too; a folded group's children take no row.
TEST_F(ValueListPaintTest, FoldedChildrenTakeNoRow) {
    Start({Entry("G", vfGroup, "", {}, false), Entry("hidden", vfChild, "h", {}, false, 0), Entry("after", vfText, "a"),
           Entry("Lonely", vfGroup, "")},
          225, 204);
    const std::vector<std::string> drawing = Paint();
    const std::vector<std::string> texts = [&] {
        std::vector<std::string> t;
        for (const std::string& d : drawing)
            if (d.rfind("text", 0) == 0) t.push_back(d);
        return t;
    }();
    const std::vector<std::string> expected = {
        "text 'G' 10,0 in 0,0-100,15",      "text '+' 2,0",
        "text 'after' 10,15 in 0,15-100,30", "text 'a' 103,15 in 100,15-225,30",
        "text 'Lonely' 10,30 in 0,30-100,45", "text '+' 2,30",
    };
    EXPECT_EQ(texts, expected);
}

// Long names end at the split line, long values at the control's right edge: no text pixel
// lies beyond them.
TEST_F(ValueListPaintTest, LongNamesAndValuesAreCut) {
    const std::string longText(60, 'W');
    Start({Entry("first", vfText, ""), Entry(longText.c_str(), vfText, longText.c_str())}, 225, 204);
    List->Repaint();
    TSurface* surface = GetWindowSurface(Form->Handle());
    ASSERT_TRUE(surface);
    const TPoint origin = List->ClientToScreen(Point(0, 0));
    const TPoint formOrigin = Form->ClientToScreen(Point(0, 0));
    const int ox = origin.X - formOrigin.X, oy = origin.Y - formOrigin.Y;
    auto dark = [&](int x, int y) {
        const uint32_t p = surface->Pixels[static_cast<size_t>(oy + y) * surface->Width + (ox + x)];
        return ((p >> 16) & 0xFF) < 64 && ((p >> 8) & 0xFF) < 64 && (p & 0xFF) < 64;
    };
    int nameInk = 0, nameBeyond = 0, valueInk = 0;
    for (int y = 16; y < 29; ++y) {
        for (int x = 10; x < 100; ++x) nameInk += dark(x, y);
        for (int x = 100; x < 103; ++x) nameBeyond += dark(x, y);
        for (int x = 103; x < List->ClientWidth(); ++x) valueInk += dark(x, y);
    }
    EXPECT_GT(nameInk, 100);
    EXPECT_EQ(nameBeyond, 0);   // between the split line and the value's start
    EXPECT_GT(valueInk, 100);
    // The value cell reaches the control's width: past the client area lies the bevel.
    EXPECT_EQ(dark(List->ClientWidth() + 1, 20), false);
}

// The same list drawing every row and leaving the clipping to the canvas.
class TLiteralValueList : public TKivValueList {
public:
    using TKivValueList::TKivValueList;
    void DrawEveryRow(bool v) { FDrawEveryRow = v; }
};

// Skipping the rows outside the client area gives the picture that drawing them all gives, at
// every scroll position, with the current row on and off screen, folded groups and a moved split.
TEST(ValueListPaintDifferential, SkippingHiddenRowsGivesTheSamePicture) {
    THeadlessBackend backend;
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* list = new TLiteralValueList(&form);
    list->SetParent(&form);
    list->SetBounds(10, 10, 225, 204);
    TkivValueArray& items = list->Values()->Items;
    items.clear();
    for (int i = 0; i < 60; ++i) {
        TkivValue v = Entry(("entry " + std::to_string(i)).c_str(), vfText, ("value " + std::to_string(i)).c_str());
        if (i % 7 == 0) v.Flags = vfGroup, v.Expanded = i % 14 == 0;
        if (i % 7 == 1 || i % 7 == 2) v.Flags = vfChild | vfText, v.Parent = static_cast<uint8_t>(i - i % 7);
        items.push_back(v);
    }
    form.Show();
    DispatchPendingMessages();
    TSurface* surface = GetWindowSurface(form.Handle());
    ASSERT_TRUE(surface);
    auto picture = [&](bool every) {
        list->DrawEveryRow(every);
        list->Repaint();
        return surface->Pixels;
    };
    int states = 0;
    for (int split : {100, 3, 218}) {
        for (int current : {0, 9, 30, 59}) {
            list->EnterRow(current, true);
            for (int scroll : {0, 1, 7, 14, 15, 16, 29, 44, 100, 200, 260, 9999}) {
                SendMessage(list->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, scroll), 0);
                const std::vector<uint32_t> fast = picture(false);
                EXPECT_EQ(fast, picture(true)) << "split " << split << " current " << current << " scroll " << scroll;
                ++states;
            }
        }
        TestInput::Drag(list, list->Split(), 100, split == 100 ? 3 : 218, 100);
    }
    EXPECT_EQ(states, 3 * 4 * 12);
}

}  // namespace
