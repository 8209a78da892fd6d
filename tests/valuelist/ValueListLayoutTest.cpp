// The value list's construction, geometry, scrolling and the enter step.
#include <gtest/gtest.h>

#include "tests/valuelist/ValueListFixture.h"

namespace {

// Each value is its own index as text, so the editor's text tells which entry is current: "0"
// after entry 0 is entered.
std::vector<TkivValue> Numbered(int count) {
    std::vector<TkivValue> items;
    for (int i = 0; i < count; ++i) items.push_back(Entry(("n" + std::to_string(i)).c_str(), vfText, std::to_string(i).c_str()));
    return items;
}

// Asks for both the window style and its effect on the geometry. The bevel takes 2 pixels a side,
// so at width 225 a list without a bar has a client width of 221, which is not below 225 - 4.
bool BarShown(TKivValueList* list) { return (GetWindowStyle(list->Handle()) & WS_VSCROLL) && list->ClientWidth() < list->Width() - 4; }

}  // namespace

TEST_F(ValueListTest, ANewControlShowsOneEmptyRowAndItsChildWindows) {
    // A second control, because Start resizes the fixture's list and the default width and height
    // could no longer be read from that one.
    TKivValueList fresh(nullptr);
    EXPECT_EQ(fresh.Width(), 200);
    EXPECT_EQ(fresh.Height(), 400);
    EXPECT_EQ(fresh.Split(), 100);
    EXPECT_FALSE(fresh.Sizing());
    EXPECT_EQ(fresh.Color(), clBtnFace);
    EXPECT_EQ(fresh.BevelKind(), TBevelKind::bkTile);
    ASSERT_EQ(fresh.Values()->Items.size(), 1u);

    // With Replace false, an empty argument leaves the collection as constructed, so the row shown
    // here is the one entry counted above.
    Start({}, 200, 400);
    EXPECT_EQ(List->Row(), 0);
    EXPECT_EQ(List->Current(), 0);
    EXPECT_EQ(List->ScrollPos(), 0);
    EXPECT_EQ(List->ClientWidth(), 196);   // the bevel only: one row needs no scroll bar
    EXPECT_FALSE(BarShown(List));

    TEdit* edit = List->Edit();
    EXPECT_EQ(edit->Parent(), List);
    EXPECT_EQ(edit->Owner(), List);
    EXPECT_EQ(edit->BorderStyle(), TBorderStyle::bsNone);
    // The editor starts 2 pixels right of the split and takes the rest of the outer width, 98
    // here. The button below is placed from the client width instead, 196 - 13 = 183.
    EXPECT_EQ(edit->BoundsRect(), Bounds(102, 1, 200 - 100 - 2, 13));
    EXPECT_EQ(edit->Text(), "");
    EXPECT_TRUE(edit->Visible());

    TButton* button = List->Button();
    EXPECT_EQ(button->Name(), "Button1");
    EXPECT_EQ(button->Parent(), List);
    EXPECT_EQ(button->Caption(), "");
    EXPECT_FALSE(button->Visible());
    EXPECT_EQ(button->BoundsRect(), Bounds(196 - 13, 1, 13, 13));

    TForm* popup = List->Popup();
    // The application owns the form while the list owns the list box inside it, so the two can be
    // destroyed in either order and neither may rely on the other still being there.
    EXPECT_EQ(popup->Owner(), Application);
    EXPECT_FALSE(popup->Visible());
    EXPECT_EQ(popup->BorderStyle(), TFormBorderStyle::bsNone);
    EXPECT_EQ(popup->FormStyle(), TFormStyle::fsStayOnTop);
    EXPECT_EQ(popup->Width(), 121);
    EXPECT_EQ(popup->Height(), 97);
    EXPECT_EQ(List->ListBox()->Parent(), popup);
    EXPECT_EQ(List->ListBox()->Owner(), List);
    EXPECT_EQ(List->ListBox()->Align(), TAlign::alClient);
}

TEST_F(ValueListTest, TheFirstResizeEntersRowZero) {
    Start({Entry("a", vfText, "one"), Entry("b", vfChoice, "two")});
    EXPECT_EQ(EditText(), "one");
    EXPECT_EQ(List->Current(), 0);
    // Showing the form made the window: its first size entered row 0 (the handlers were set first).
    const std::string events = TakeEvents();
    // Searches for the pair instead of comparing the whole string, so further resizes while the
    // window is being made do not matter.
    EXPECT_NE(events.find("resize; enter 0"), std::string::npos) << events;
    EXPECT_EQ(events.find("leave"), std::string::npos) << events;
}

// 30 visible entries in a client area 200 pixels high: content 450, range 250.
TEST_F(ValueListTest, ScrollCodesMoveByPixelsWithinTheRange) {
    Start(Numbered(30), 225, 204);
    ASSERT_EQ(List->ClientHeight(), 200);
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    GetScrollInfo(List->Handle(), SB_VERT, &info);
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 250);
    EXPECT_TRUE(BarShown(List));

    // A line is 3 pixels and a page is one row of 15, with the result held to 0..250: 245 + 15 =
    // 260 ends at 250, and 1 - 3 ends at 0. Top, bottom and end-scroll leave the position where it
    // was.
    const struct {
        int start, code, thumb, expected;
    } cases[] = {
        {0, SB_LINEDOWN, 0, 3},      {10, SB_LINEUP, 0, 7},       {1, SB_LINEUP, 0, 0},
        {0, SB_PAGEDOWN, 0, 15},     {245, SB_PAGEDOWN, 0, 250},  {20, SB_PAGEUP, 0, 5},
        {10, SB_PAGEUP, 0, 0},       {0, SB_THUMBTRACK, 120, 120}, {0, SB_THUMBPOSITION, 249, 249},
        {0, SB_THUMBTRACK, 400, 250}, {100, SB_THUMBTRACK, 40000, 0},   // negative as 16 bits: 0
        {100, SB_BOTTOM, 0, 100},    {100, SB_TOP, 0, 100},        {100, SB_ENDSCROLL, 0, 100},
        {250, SB_LINEDOWN, 0, 250},
    };
    for (const auto& c : cases) {
        // Puts the list at the case's start through the same message path. The assertion ends the
        // test if that fails, since the expected value would then mean nothing.
        SendMessage(List->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, c.start), 0);
        ASSERT_EQ(List->ScrollPos(), c.start);
        // Opened after the positioning message, so it holds only the drawing caused by the code
        // under test.
        TGdiLog log;
        SendMessage(List->Handle(), WM_VSCROLL, MAKEWPARAM(c.code, c.thumb), 0);
        EXPECT_EQ(List->ScrollPos(), c.expected) << "code " << c.code << " from " << c.start;
        EXPECT_EQ(GetScrollPos(List->Handle(), SB_VERT), c.expected) << "code " << c.code;
        // The editor and the button follow the current row (row 0); every code repaints.
        EXPECT_EQ(List->Edit()->Top(), 1 - c.expected);
        // Holds also for cases that do not move, such as a line down at 250.
        EXPECT_FALSE(log.Records.empty()) << "code " << c.code;
    }
    // Scrolling changes neither the current entry nor the editor's text.
    EXPECT_EQ(List->Current(), 0);
    EXPECT_EQ(EditText(), "0");
}

TEST_F(ValueListTest, TheScrollBarsArrowScrollsThreePixels) {
    Start(Numbered(30), 225, 204);
    // The point lies right of the client area and half a bar above its bottom, which is the lower
    // arrow of the vertical bar.
    ClickAt(List->ClientWidth() + ScrollBarSize / 2, List->ClientHeight() - ScrollBarSize / 2);
    EXPECT_EQ(List->ScrollPos(), 3);
    EXPECT_EQ(List->Edit()->Top(), 1 - 3);
}

TEST_F(ValueListTest, AResizeThatMakesAllRowsFitHidesTheBar) {
    Start(Numbered(30), 225, 204);
    // Scrolls away from 0 first; otherwise the reset after the resize would prove nothing.
    SendMessage(List->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 200), 0);
    ASSERT_EQ(List->ScrollPos(), 200);
    TakeEvents();
    // Outer height 464 less the bevel's 4 leaves 460 for 450 pixels of rows, so there is nothing
    // left to scroll.
    List->SetHeight(15 * 30 + 4 + 10);
    EXPECT_EQ(List->ScrollPos(), 0);
    EXPECT_EQ(GetScrollPos(List->Handle(), SB_VERT), 0);
    EXPECT_FALSE(BarShown(List));
    EXPECT_EQ(List->ClientWidth(), 221);
    // The button sits against the client area's right edge, so it has to move when the bar gives
    // its width back.
    EXPECT_EQ(List->Button()->Left(), 221 - 13);
    // A resize enters the current entry again: no commit, no leave.
    const std::string events = TakeEvents();
    EXPECT_NE(events.find("enter 0"), std::string::npos) << events;
    EXPECT_EQ(events.find("leave"), std::string::npos) << events;
}

// Entries: 0 group (folded), 1 and 2 its children, 3 plain, 4 group without children (expanded),
// 5 a child of 4.
std::vector<TkivValue> Groups() {
    // The last argument is the parent's position in this same array, so inserting an entry ahead
    // of "Open" means changing the 4 as well.
    return {Entry("Group", vfGroup, "", {}, false),  Entry("c1", vfChild | vfInteger, "1", {}, false, 0),
            Entry("c2", vfChild | vfText, "2", {}, false, 0), Entry("plain", vfText, "p"),
            Entry("Open", vfGroup, "", {}, true),   Entry("c5", vfChild | vfBoolean, "true", {}, false, 4)};
}

TEST_F(ValueListTest, EnterByIndexAndByRow) {
    Start(Groups());   // rows: 0 Group, 1 plain, 2 Open, 3 c5
    // With byIndex the target is a position in the collection, otherwise a visible row. Index 5 is
    // row 3 because the two folded children take no row, and row 2 is entry 4.
    const struct {
        int target;
        bool byIndex;
        int row, current;
        const char* caption;
        bool entered;
    } cases[] = {
        {3, true, 1, 3, "", true},      // plain
        {1, true, 1, 3, "", true},      // hidden: the first visible entry after it
        {5, true, 3, 5, "V", true},     // a Boolean child
        {2, false, 2, 4, "", true},     // by row
        {4, false, 4, 0, "", false},    // past the last row: the band below, nothing entered
        {9, false, 4, 0, "", false},
        {6, true, 4, 0, "", false},     // no such entry
    };
    for (const auto& c : cases) {
        // Entry 0 is a group and has no button, so a caption seen afterwards comes from the call
        // under test. The event this raises is dropped on the next line.
        List->EnterRow(0, true);   // what stays current when nothing is entered
        TakeEvents();
        List->EnterRow(c.target, c.byIndex);
        EXPECT_EQ(List->Row(), c.row) << c.target << c.byIndex;
        EXPECT_EQ(List->Current(), c.current) << c.target << c.byIndex;
        // The editor moves even when nothing is entered: for row 4 it goes to 61, just below the
        // last row.
        EXPECT_EQ(List->Edit()->Top(), 15 * c.row + 1) << c.target;
        EXPECT_EQ(List->Button()->Top(), List->Edit()->Top());
        EXPECT_EQ(List->Button()->Caption(), c.entered ? std::string(c.caption) : std::string(""));
        EXPECT_EQ(List->Button()->Visible(), *c.caption != 0);
        // Only "enter" is expected although entry 0 was current: EnterRow on its own neither
        // commits nor raises a leave.
        EXPECT_EQ(TakeEvents(), c.entered ? "enter " + std::to_string(c.current) : "") << c.target << c.byIndex;
    }
}

TEST_F(ValueListTest, TheButtonFollowsTheEntrysKind) {
    // Complex wins over choice and Boolean when flags are combined; plain text, numbers, groups
    // and no flags at all give no button.
    const struct {
        TkivValueFlags flags;
        const char* caption;
    } cases[] = {
        {vfText, ""}, {vfInteger | vfFloat, ""}, {vfChoice, "V"}, {vfBoolean, "V"}, {vfComplex, "..."},
        {vfComplex | vfChoice | vfBoolean, "..."}, {vfGroup, ""}, {0, ""},
    };
    std::vector<TkivValue> items;
    for (const auto& c : cases) items.push_back(Entry("e", c.flags, "v"));
    // Eight rows take 120 of the 200 pixels, so no bar appears, and no entry is a child, so index
    // i is also row i.
    Start(items, 225, 204);
    for (size_t i = 0; i < std::size(cases); ++i) {
        List->EnterRow(static_cast<int>(i), true);
        EXPECT_EQ(List->Button()->Caption(), cases[i].caption) << i;
        EXPECT_EQ(List->Button()->Visible(), *cases[i].caption != 0) << i;
        EXPECT_EQ(List->Button()->Left(), List->ClientWidth() - 13);
    }
}

TEST_F(ValueListTest, ScrollingCarriesTheEditorAndTheButtonOut) {
    std::vector<TkivValue> items = Numbered(30);
    // Makes entry 1 one that has a button, so its position can be followed as well.
    items[1].Flags = vfChoice;
    Start(items, 225, 204);
    List->EnterRow(1, true);
    SendMessage(List->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40), 0);
    EXPECT_EQ(List->Edit()->Top(), 15 + 1 - 40);
    EXPECT_EQ(List->Button()->Top(), 15 + 1 - 40);
    // Scrolled to -24 the button is above the client area, yet it stays visible: scrolling moves
    // it and does not hide it.
    EXPECT_TRUE(List->Button()->Visible());
    // Entering reads the bar's position.
    List->EnterRow(10, true);
    // Row 10 starts at 150 in the content; with the bar still at 40 the editor lands at 111, not
    // 151.
    EXPECT_EQ(List->Edit()->Top(), 150 + 1 - 40);
}
