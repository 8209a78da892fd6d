// The value list when the application leaves its entries in a state the control does not
// expect, and the edges of the split line and the pop-up's life: no crash, nothing lost.
#include <gtest/gtest.h>

#include "tests/valuelist/ValueListFixture.h"

namespace {

std::vector<TkivValue> Six() {
    return {Entry("a", vfText, "A"), Entry("b", vfText, "B"), Entry("c", vfText, "C"),
            Entry("d", vfText, "D"), Entry("e", vfText, "E"), Entry("f", vfChoice | vfBoolean, "true")};
}

}  // namespace

// A child whose parent names no entry is shown, indented, as if it belonged to no group.
TEST_F(ValueListTest, AChildWithoutItsGroupIsShown) {
    Start({Entry("a", vfText, "A"), Entry("orphan", vfChild | vfText, "O", {}, false, 200), Entry("z", vfText, "Z")});
    TGdiLog log;
    List->Repaint();
    bool drawn = false;
    for (const TGdiRecord& r : log.Records)
        if (r.kind == TGdiRecord::Text && r.text == "orphan") drawn = r.points.at(0) == Point(20, 15);
    EXPECT_TRUE(drawn);
    ClickRow(1);
    EXPECT_EQ(List->Current(), 1);
    EXPECT_EQ(EditText(), "O");
}

// The application shrank the entries below the current index: nothing is committed or left,
// a row change enters its target, and nothing else reaches past the entries.
TEST_F(ValueListTest, ACurrentIndexPastTheEntriesIsLeftAlone) {
    Start(Six());
    ClickRow(5);
    ASSERT_EQ(List->Current(), 5);
    ASSERT_TRUE(List->Button()->Visible());
    List->Values()->Items.resize(2);
    TakeEvents();

    TypeInEditor("typed");
    TestInput::PressKey(VK_DOWN);              // row 6: no such entry
    TestInput::PressKey(VK_UP);                // row 4: no such entry either
    EXPECT_EQ(TakeEvents(), "");
    ClickButton();                             // "V" of the entry that went
    Backend.Advance(1000);
    TestInput::DoubleClick(List->Edit(), 10, 6);
    EXPECT_FALSE(PopupShown());
    List->SetWidth(230);                       // the resize enters nothing: no entry at index 5
    EXPECT_EQ(TakeEvents(), "resize");
    List->Repaint();
    ClickRow(1);
    EXPECT_EQ(TakeEvents(), "enter 1");
    EXPECT_EQ(Stored(0), "A");
    EXPECT_EQ(Stored(1), "B");
    TypeInEditor("b2");
    ClickRow(0);
    EXPECT_EQ(TakeEvents(), "leave 1 'B'->'b2'; enter 0");
}

// Without a collection the control shows no rows and takes every gesture without effect.
TEST_F(ValueListTest, NoCollectionShowsNoRows) {
    Start(Six());
    TKivValues* mine = List->Values();
    List->SetValues(nullptr);
    TakeEvents();
    List->SetWidth(240);
    ClickRow(0);
    DoubleClickAt(20, 7);
    TestInput::PressKey(VK_DOWN);
    List->Repaint();
    EXPECT_EQ(TakeEvents(), "resize");   // the double-click hit no row: no resize of its own
    List->SetValues(mine);
    List->SetWidth(225);
    EXPECT_EQ(TakeEvents(), "resize; enter 0");
    ClickRow(2);
    EXPECT_EQ(TakeEvents(), "leave 0 'A'->'A'; enter 2");
}

// Widths handed to the platform never go below 0: a name column dragged to the right edge,
// a control narrower than its name column.
TEST_F(ValueListTest, TheSplitLineAtEitherEdge) {
    Start(Six());
    const int y = 3 * 15 + 7;
    const int right = List->ClientWidth() - 1;
    TestInput::Drag(List, 100, y, 0, y);
    EXPECT_EQ(List->Split(), 0);
    EXPECT_EQ(List->Edit()->Left(), 2);
    TestInput::Drag(List, 1, y + 15, right, y + 15);
    EXPECT_EQ(List->Split(), right);
    EXPECT_EQ(List->Edit()->Width(), 225 - right - 2);
    ClickAt(20, 5 * 15 + 7);
    ASSERT_EQ(List->Button()->Caption(), "V");
    ClickButton();
    EXPECT_TRUE(PopupShown());
    EXPECT_EQ(List->Popup()->Width(), 0);   // client width less the split less 2 would be -2
    ClickRow(0);
    EXPECT_FALSE(PopupShown());
    // The line is still within reach at the right edge.
    TestInput::Drag(List, right, y, 150, y);
    EXPECT_EQ(List->Split(), 150);
    List->SetWidth(120);
    EXPECT_EQ(List->Edit()->Width(), 0);
    EXPECT_EQ(List->Edit()->Left(), 152);
}

// The pop-up belongs to the application object: a list that goes first leaves it hidden and
// deaf; a pop-up that goes first leaves the list without a choice list.
TEST_F(ValueListTest, ThePopupAndTheListMayGoInEitherOrder) {
    Start(Six());
    ClickRow(5);
    ClickButton();
    ASSERT_TRUE(PopupShown());
    TForm* popup = List->Popup();
    delete List;
    List = nullptr;
    EXPECT_FALSE(popup->Visible());
    EXPECT_FALSE(popup->OnDeactivate);
    popup->Show();
    Form->SetFocus();   // deactivates the pop-up: nothing calls back
    delete popup;

    List = new TKivValueList(Form.get());
    List->SetParent(Form.get());
    List->Values()->Items = Six();
    Record();
    DispatchPendingMessages();
    delete List->Popup();
    EXPECT_EQ(List->Popup(), nullptr);
    EXPECT_EQ(List->ListBox(), nullptr);
    ClickRow(5);
    ClickButton();
    EXPECT_EQ(List->Current(), 5);
}
