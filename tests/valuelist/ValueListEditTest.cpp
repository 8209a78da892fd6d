// The value list as a person uses it: clicks, double-clicks, arrow keys, typing, the choice list,
// the "..." button and the split line, with the events compared in order.
#include <gtest/gtest.h>

#include <functional>

#include "tests/valuelist/ValueListFixture.h"

namespace {

// 0 Name, 1 Count, 2 Visible, 3 Colour, 4 Font, 5 Fixed, 6 Group (expanded), 7 X in it, 8 Both.
std::vector<TkivValue> Sample() {
    return {Entry("Name", vfText, "Kiv"),
            Entry("Count", vfInteger, "7"),
            Entry("Visible", vfBoolean, "true"),
            Entry("Colour", vfChoice | vfText, "red", {"red", "green", "blue"}),
            Entry("Font", vfComplex, "Courier New"),
            Entry("Fixed", 0, "read only"),
            Entry("Group", vfGroup, "", {}, true),
            Entry("X", vfChild | vfInteger, "10", {}, false, 6),
            Entry("Both", vfText | vfInteger, "5")};
}

// One step of a gesture sequence and the state after it.
struct TStep {
    const char* what;
    std::function<void()> act;
    const char* events;
    int row;
    int current;
    const char* edit;
};

class ValueListEditTest : public ValueListTest {
protected:
    ValueListEditTest() {
        Start(Sample(), 225, 204);
        ClickRow(0);
        TakeEvents();
    }
    void Run(const std::vector<TStep>& steps) {
        for (const TStep& s : steps) {
            s.act();
            EXPECT_EQ(TakeEvents(), s.events) << s.what;
            EXPECT_EQ(List->Row(), s.row) << s.what;
            EXPECT_EQ(List->Current(), s.current) << s.what;
            EXPECT_EQ(EditText(), s.edit) << s.what;
            EXPECT_EQ(List->Edit()->Top(), 15 * List->Row() + 1 - List->ScrollPos()) << s.what;
        }
    }
    std::function<void()> Type(const char* text) {
        return [this, text] { TypeInEditor(text); };
    }
    std::function<void()> Key(int vk) {
        return [vk] { TestInput::PressKey(vk); };
    }
    std::function<void()> Row(int row) {
        return [this, row] { ClickRow(row); };
    }
    void ClickItem(int index) {
        Backend.Advance(1000);
        const int h = List->ListBox()->ItemHeight();
        TestInput::Click(List->ListBox(), 10, h * index + h / 2);
    }
    std::vector<std::string> ListItems() {
        std::vector<std::string> items;
        for (int i = 0; i < List->ListBox()->Count(); ++i) items.push_back(List->ListBox()->Items()->Get(i));
        return items;
    }
};

}  // namespace

TEST_F(ValueListEditTest, EveryRowChangeCommitsLeavesThenEnters) {
    Run({
        {"click another row", Row(1), "leave 0 'Kiv'->'Kiv'; enter 1", 1, 1, "7"},
        {"type", Type("12abc"), "", 1, 1, "12abc"},
        {"down: not an integer", Key(VK_DOWN), "leave 1 '7'->'7'; enter 2", 2, 2, "true"},
        {"type", Type("AUS"), "", 2, 2, "AUS"},
        {"up", Key(VK_UP), "leave 2 'true'->'false'; enter 1", 1, 1, "7"},
        {"type hex", Type("$1F"), "", 1, 1, "$1F"},
        {"click the current row", Row(1), "leave 1 '7'->'31'; enter 1", 1, 1, "31"},
        {"up", Key(VK_UP), "leave 1 '31'->'31'; enter 0", 0, 0, "Kiv"},
        {"up in row 0: commits, leaves, stays", Key(VK_UP), "leave 0 'Kiv'->'Kiv'", 0, 0, "Kiv"},
        {"click the child row", Row(7), "leave 0 'Kiv'->'Kiv'; enter 7", 7, 7, "10"},
        {"type", Type("abc"), "", 7, 7, "abc"},
        {"down into text and integer", Key(VK_DOWN), "leave 7 '10'->'10'; enter 8", 8, 8, "5"},
        {"type", Type("abc"), "", 8, 8, "abc"},
        {"down past the last row", Key(VK_DOWN), "leave 8 '5'->'0'", 8, 8, "abc"},
        {"a release below the rows", [this] { ClickAt(50, 190); }, "leave 8 '0'->'0'", 8, 8, "abc"},
    });
    EXPECT_EQ(Stored(1), "31");
    EXPECT_EQ(Stored(2), "false");
    EXPECT_EQ(Stored(8), "0");
}

// Typing into an entry without a value kind is lost on leaving; the leave handler may replace
// the new value, which is stored as it comes back.
TEST_F(ValueListEditTest, TheLeaveHandlerSeesAndReplacesTheNewValue) {
    Run({
        {"to Fixed", Row(5), "leave 0 'Kiv'->'Kiv'; enter 5", 5, 5, "read only"},
        {"type", Type("typed"), "", 5, 5, "typed"},
        {"down: new equals old", Key(VK_DOWN), "leave 5 'read only'->'read only'; enter 6", 6, 6, ""},
        {"to Visible", Row(2), "leave 6 ''->''; enter 2", 2, 2, "true"},
        {"type", Type("on"), "", 2, 2, "on"},
    });
    LeaveReplace = "x";
    Run({{"down: the handler writes x", Key(VK_DOWN), "leave 2 'true'->'true'; enter 3", 3, 3, "red"}});
    EXPECT_EQ(Stored(2), "x");   // normalised before the event, stored unchanged after it
    LeaveReplace = std::string(150, 'L');
    Run({{"up: cut to 100", Key(VK_UP), "leave 3 'red'->'red'; enter 2", 2, 2, "x"}});
    EXPECT_EQ(Stored(3), std::string(100, 'L'));
}

TEST_F(ValueListEditTest, AVetoKeepsTheRowButEveryAttemptCommitsAgain) {
    Veto = true;
    LeaveReplace = "stored";
    Run({
        {"type", Type("typed"), "", 0, 0, "typed"},
        {"click another row", Row(3), "leave 0 'Kiv'->'typed'", 0, 0, "typed"},
        {"down", Key(VK_DOWN), "leave 0 'stored'->'typed'", 0, 0, "typed"},
        {"up", Key(VK_UP), "leave 0 'stored'->'typed'", 0, 0, "typed"},
        {"the same row", Row(0), "leave 0 'stored'->'typed'", 0, 0, "typed"},
    });
    EXPECT_EQ(Stored(0), "stored");
    Veto = false;
    LeaveReplace.clear();
    Run({{"no veto", Key(VK_DOWN), "leave 0 'stored'->'typed'; enter 1", 1, 1, "7"}});
}

TEST_F(ValueListEditTest, DoubleClickOnAGroupsNameFoldsAndUnfoldsIt) {
    // Press, release, double-click, release: the click's sequence, the fold with its own leave
    // and enter, the resize, then the final release's sequence.
    const char* fold =
        "leave 0 'Kiv'->'Kiv'; enter 6; leave 6 ''->''; enter 6; resize; enter 6; leave 6 ''->''; enter 6";
    Run({{"double-click the name", [this] { DoubleClickAt(30, 6 * 15 + 7); }, fold, 6, 6, ""}});
    EXPECT_FALSE(List->Values()->Items[6].Expanded);
    Run({
        {"X is gone: row 7 is Both", Row(7), "leave 6 ''->''; enter 8", 7, 8, "5"},
        {"double-click again", [this] { DoubleClickAt(30, 6 * 15 + 7); },
         "leave 8 '5'->'5'; enter 6; leave 6 ''->''; enter 6; resize; enter 6; leave 6 ''->''; enter 6", 6, 6, ""},
        {"X is back", Row(7), "leave 6 ''->''; enter 7", 7, 7, "10"},
    });
    EXPECT_TRUE(List->Values()->Items[6].Expanded);
    // Right of the fold zone (the split line less 3) the double-click only makes the group current.
    Run({{"double-click at x = split - 3", [this] { DoubleClickAt(List->Split() - 3, 6 * 15 + 7); },
          "leave 7 '10'->'10'; enter 6; leave 6 ''->''; enter 6; resize; enter 6; leave 6 ''->''; enter 6", 6, 6, ""}});
    EXPECT_TRUE(List->Values()->Items[6].Expanded);
    // On the very top line of the row the double-click hits nothing; press and releases still act.
    Run({{"double-click on the top line", [this] { DoubleClickAt(30, 6 * 15); },
          "leave 6 ''->''; enter 6; leave 6 ''->''; enter 6", 6, 6, ""}});
    EXPECT_TRUE(List->Values()->Items[6].Expanded);
}

TEST_F(ValueListEditTest, DownFromTheLastRowWithFoldedChildrenReachesTheEmptyBand) {
    DoubleClickAt(30, 6 * 15 + 7);   // fold: 8 rows stay, the last is Both in row 7
    TakeEvents();
    Run({
        {"to Both", Row(7), "leave 6 ''->''; enter 8", 7, 8, "5"},
        {"type", Type("42"), "", 7, 8, "42"},
        // Row 8 is within the entry count but shows no entry: the editor moves to the band,
        // the button hides, nothing is entered.
        {"down", Key(VK_DOWN), "leave 8 '5'->'42'", 8, 8, "42"},
        {"type", Type("43"), "", 8, 8, "43"},
        {"up commits into the entry that stayed current", Key(VK_UP), "leave 8 '42'->'43'; enter 8", 7, 8, "43"},
    });
    EXPECT_FALSE(List->Button()->Visible());
}

TEST_F(ValueListEditTest, DoubleClickInTheEditorTogglesABooleanEntry) {
    ClickRow(2);
    TypeInEditor("whatever");
    TakeEvents();
    Backend.Advance(1000);
    TestInput::DoubleClick(List->Edit(), 20, 6);
    EXPECT_EQ(Stored(2), "false");   // the editor's text plays no part
    EXPECT_EQ(EditText(), "false");
    Backend.Advance(1000);
    TestInput::DoubleClick(List->Edit(), 20, 6);
    EXPECT_EQ(Stored(2), "true");
    EXPECT_EQ(TakeEvents(), "");
    // Other entries: the editor's own double-click only.
    ClickRow(1);
    Backend.Advance(1000);
    TestInput::DoubleClick(List->Edit(), 5, 6);
    EXPECT_EQ(Stored(1), "7");
    EXPECT_EQ(EditText(), "7");
}

TEST_F(ValueListEditTest, TheChoiceListStoresThePickAtOnce) {
    ClickRow(3);
    TakeEvents();
    ASSERT_EQ(List->Button()->Caption(), "V");
    ClickButton();
    EXPECT_TRUE(PopupShown());
    EXPECT_EQ(ListItems(), (std::vector<std::string>{"red", "green", "blue"}));
    EXPECT_EQ(List->ListBox()->ItemIndex(), -1);
    EXPECT_FALSE(List->ListBox()->Ctl3D());
    EXPECT_EQ(List->Popup()->Width(), List->ClientWidth() - List->Split() - 2);
    EXPECT_EQ(List->Popup()->Height(), 97);
    const TPoint below = List->ClientToScreen(Point(List->Edit()->Left() + 2, List->Edit()->Top() + 13 + 2));
    EXPECT_EQ(List->Popup()->Left(), below.X - 1);
    EXPECT_EQ(List->Popup()->Top(), below.Y);
    EXPECT_EQ(GetFocus(), List->ListBox()->Handle());

    ClickItem(1);
    EXPECT_EQ(EditText(), "green");
    EXPECT_EQ(Stored(3), "green");
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(GetFocus(), List->Edit()->Handle());
    EXPECT_EQ(TakeEvents(), "");   // no event until the next row change
    TestInput::PressKey(VK_DOWN);
    EXPECT_EQ(TakeEvents(), "leave 3 'green'->'green'; enter 4");

    // The keyboard: Down selects the first item, Enter confirms it.
    ClickRow(3);
    ClickButton();
    TestInput::PressKey(VK_DOWN);
    TestInput::PressKey(VK_RETURN);
    EXPECT_EQ(Stored(3), "red");
    EXPECT_FALSE(PopupShown());
}

TEST_F(ValueListEditTest, TheChoiceListOfABooleanOffersTrueAndFalse) {
    ClickRow(2);
    ClickButton();
    EXPECT_EQ(ListItems(), (std::vector<std::string>{"true", "false"}));
    ClickItem(1);
    EXPECT_EQ(Stored(2), "false");
    // With vfChoice as well, the options are offered.
    List->Values()->Items[2].Flags = vfBoolean | vfChoice;
    List->Values()->Items[2].Options = {"an", "aus"};
    ClickRow(3);
    ClickRow(2);
    ClickButton();
    EXPECT_EQ(ListItems(), (std::vector<std::string>{"an", "aus"}));
    ClickItem(0);
    EXPECT_EQ(Stored(2), "an");   // stored as picked, whatever the flags
    TakeEvents();
    TestInput::PressKey(VK_UP);
    EXPECT_EQ(TakeEvents(), "leave 2 'an'->'true'; enter 1");
}

// Confirming with no item selected changes nothing and leaves the list open; an empty option
// list opens empty. Any loss of activation closes the list.
TEST_F(ValueListEditTest, ConfirmingWithNothingSelectedChangesNothing) {
    List->Values()->Items[3].Options.clear();
    ClickRow(3);
    ClickButton();
    EXPECT_TRUE(PopupShown());
    EXPECT_EQ(List->ListBox()->Count(), 0);
    TestInput::PressKey(VK_RETURN);
    ClickItem(0);   // below the (no) items
    EXPECT_TRUE(PopupShown());
    EXPECT_EQ(Stored(3), "red");
    EXPECT_EQ(EditText(), "red");
    TakeEvents();
    // A click on the control: the pop-up closes first, then the click moves the row.
    ClickRow(1);
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(TakeEvents(), "leave 3 'red'->'red'; enter 1");
    EXPECT_EQ(GetFocus(), List->Edit()->Handle());
}

TEST_F(ValueListEditTest, TheComplexButtonHandsTheEditorsTextToTheApplication) {
    ClickRow(4);
    TakeEvents();
    ASSERT_EQ(List->Button()->Caption(), "...");
    ClickButton();
    EXPECT_EQ(TakeEvents(), "complex 4 'Courier New'");
    EXPECT_EQ(EditText(), "MS Sans Serif");
    EXPECT_EQ(Stored(4), "Courier New");   // the entry takes the text at the next commit, by its kinds
    ClickButton();
    EXPECT_EQ(TakeEvents(), "complex 4 'MS Sans Serif'");
    EXPECT_EQ(EditText(), "Courier New");
    // Without a handler nothing happens.
    List->OnObjectComplexEdit = nullptr;
    ClickButton();
    EXPECT_EQ(EditText(), "Courier New");
    EXPECT_EQ(TakeEvents(), "");
}

TEST_F(ValueListEditTest, AResizeReloadsTheEditorFromTheStoredValue) {
    ClickRow(1);
    TypeInEditor("99");
    TakeEvents();
    List->SetWidth(240);
    EXPECT_EQ(TakeEvents(), "resize; enter 1");
    EXPECT_EQ(EditText(), "7");
    EXPECT_EQ(Stored(1), "7");
    EXPECT_EQ(List->Edit()->Width(), 240 - 100 - 2);
}

TEST_F(ValueListEditTest, DraggingTheSplitLine) {
    const int y = 5 * 15 + 7;    // rows away from the editor
    const int y2 = 2 * 15 + 7;
    Backend.Advance(1000);
    TestInput::MoveTo(List, 100 + 3, y);
    EXPECT_EQ(Backend.ShownCursor(), crHSplit);
    TestInput::MoveTo(List, 100 + 4, y);
    EXPECT_EQ(Backend.ShownCursor(), crArrow);
    TestInput::Drag(List, 101, y, 40, y);
    EXPECT_EQ(List->Split(), 40);
    EXPECT_FALSE(List->Sizing());
    EXPECT_EQ(List->Edit()->Left(), 42);
    EXPECT_EQ(List->Edit()->Width(), 225 - 40 - 2);
    EXPECT_EQ(List->Button()->Left(), List->ClientWidth() - 13);   // the button stays
    EXPECT_EQ(TakeEvents(), "leave 0 'Kiv'->'Kiv'; enter 5");      // the release moved the row
    TestInput::MoveTo(List, 43, y2);
    EXPECT_EQ(Backend.ShownCursor(), crHSplit);
    TestInput::MoveTo(List, 37, y2);
    EXPECT_EQ(Backend.ShownCursor(), crHSplit);
    TestInput::MoveTo(List, 36, y2);
    EXPECT_EQ(Backend.ShownCursor(), crArrow);

    // A drag released off the control leaves the line held: the next move with the left button
    // down moves it to the pointer.
    Backend.Advance(1000);
    TestInput::Press(List, 40, y2);
    TestInput::MoveTo(List, 60, y2);
    TestInput::MoveTo(Form.get(), 5, 5);
    TestInput::Release(Form.get(), 5, 5);
    EXPECT_TRUE(List->Sizing());
    EXPECT_EQ(List->Split(), 60);
    EXPECT_EQ(TakeEvents(), "");
    Backend.Advance(1000);
    TestInput::Press(List, 150, y2);
    TestInput::MoveTo(List, 130, y2);
    EXPECT_EQ(List->Split(), 130);
    // Moves with Shift held do not drag.
    TestInput::KeyDown(VK_SHIFT);
    TestInput::MoveTo(List, 120, y2);
    TestInput::KeyUp(VK_SHIFT);
    EXPECT_EQ(List->Split(), 130);
    TestInput::Release(List, 130, y2);
    EXPECT_FALSE(List->Sizing());
    EXPECT_EQ(TakeEvents(), "leave 5 'read only'->'read only'; enter 2");
}
