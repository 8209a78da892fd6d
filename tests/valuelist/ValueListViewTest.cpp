// The value list keeps its current row in view: the arrow keys and the application's row changes
// scroll by the least amount, the wheel scrolls three rows a notch, and Escape closes the choice
// list. Gesture sequences with the events, the row, the view and the editor's place after each step.
#include <gtest/gtest.h>

#include <functional>

#include "tests/valuelist/ValueListFixture.h"

namespace {

// The value entry r starts with: 30 entries "n0".."n29" with the values "0".."29", but entry 2 is
// a choice and entry 3 a complex value.
std::string Initial(int r) { return r == 2 ? "red" : r == 3 ? "Courier New" : std::to_string(r); }

std::vector<TkivValue> Thirty() {
    std::vector<TkivValue> items;
    for (int i = 0; i < 30; ++i) items.push_back(Entry(("n" + std::to_string(i)).c_str(), vfText, Initial(i).c_str()));
    items[2] = Entry("Colour", vfChoice | vfText, "red", {"red", "green", "blue"});
    items[3] = Entry("Font", vfComplex, "Courier New");
    return items;
}

struct TViewStep {
    const char* what;
    std::function<void()> act;
    const char* events;
    int row;
    int scroll;
};

// 30 rows in a client area 200 pixels high: 13 rows and a third show, the range is 0 to 250.
class ValueListViewTest : public ValueListTest {
protected:
    ValueListViewTest() {
        Start(Thirty(), 225, 204);
        ClickRow(0);
        TakeEvents();
    }
    void Run(const std::vector<TViewStep>& steps) {
        for (const TViewStep& s : steps) {
            s.act();
            EXPECT_EQ(TakeEvents(), s.events) << s.what;
            EXPECT_EQ(List->Row(), s.row) << s.what;
            EXPECT_EQ(List->ScrollPos(), s.scroll) << s.what;
            EXPECT_EQ(GetScrollPos(List->Handle(), SB_VERT), s.scroll) << s.what;
            // The editor and the button follow the current row wherever the view is.
            EXPECT_EQ(List->Edit()->Top(), 15 * List->Row() + 1 - s.scroll) << s.what;
            EXPECT_EQ(List->Button()->Top(), List->Edit()->Top()) << s.what;
        }
    }
    std::function<void()> Key(int vk, int times = 1) {
        return [vk, times] {
            for (int i = 0; i < times; ++i) TestInput::PressKey(vk);
        };
    }
    std::function<void()> WheelOver(TControl* target, int notches) {
        return [target, notches] { TestInput::Wheel(target, 5, 5, notches); };
    }
    // Leave and enter for each row from `from` to `to`, one row at a time.
    static std::string Moves(int from, int to) {
        std::string out;
        for (int r = from; r != to; r += to > from ? 1 : -1) {
            const int next = to > from ? r + 1 : r - 1;
            const std::string value = Initial(r);
            out += (out.empty() ? "" : "; ") + ("leave " + std::to_string(r) + " '" + value + "'->'" + value + "'") +
                   "; enter " + std::to_string(next);
        }
        return out;
    }
};

}  // namespace

TEST_F(ValueListViewTest, TheArrowKeysScrollTheCurrentRowIntoViewByTheLeastAmount) {
    const std::string down12 = Moves(0, 12), down20 = Moves(13, 20), up = Moves(20, 8), down = Moves(7, 8);
    Run({
        // Rows 0 to 12 are whole on screen: no scroll.
        {"Down 12 times", Key(VK_DOWN, 12), down12.c_str(), 12, 0},
        // Row 13 ends at 210: the view moves 10 pixels, and then 15 a row.
        {"Down", Key(VK_DOWN), "leave 12 '12'->'12'; enter 13", 13, 10},
        {"Down 7 times more", Key(VK_DOWN, 7), down20.c_str(), 20, 115},
        // Up: rows 20 to 8 start below the view's top (115) until row 7.
        {"Up 12 times", Key(VK_UP, 12), up.c_str(), 8, 115},
        {"Up to row 7, which starts at 105", Key(VK_UP), "leave 8 '8'->'8'; enter 7", 7, 105},
        {"Down: row 8 is whole on screen", Key(VK_DOWN), down.c_str(), 8, 105},
    });
    // The last row: Down from it changes nothing but commits and leaves; the view stays.
    Run({{"Down to the last row", Key(VK_DOWN, 21), Moves(8, 29).c_str(), 29, 250}});
    Run({{"Down from the last row", Key(VK_DOWN), "leave 29 '29'->'29'", 29, 250}});
}

TEST_F(ValueListViewTest, TheWheelScrollsThreeRowsANotchOverTheListAndItsEditor) {
    Run({
        {"a notch towards the user, over the list", WheelOver(List, -1), "", 0, 45},
        {"two more over the editor", WheelOver(List->Edit(), -2), "", 0, 135},
        {"past the end of the range", WheelOver(List, -5), "", 0, 250},
        {"a notch away from the user", WheelOver(List->Edit(), 1), "", 0, 205},
        {"past the top", WheelOver(List, 20), "", 0, 0},
    });
    // With the focus on the button, which keeps it after "..." was clicked.
    ClickRow(3);
    Backend.Advance(1000);
    TestInput::Click(List->Button(), 6, 6);
    ASSERT_EQ(GetFocus(), List->Button()->Handle());
    EXPECT_EQ(TakeEvents(), "leave 0 '0'->'0'; enter 3; complex 3 'Courier New'");
    Run({{"over the button", WheelOver(List->Button(), -1), "", 3, 45}});
    // The wheel changes neither the entry nor the editor's text.
    EXPECT_EQ(List->Current(), 3);
    EXPECT_EQ(EditText(), "MS Sans Serif");
}

// After the wheel has moved the view away, the next arrow key brings the new row back into view;
// a click (its row is on screen) and a resize do not scroll.
TEST_F(ValueListViewTest, OnlyKeysAndTheApplicationsRowChangesScroll) {
    Run({
        {"wheel away", WheelOver(List, -3), "", 0, 135},
        {"Down: row 1 comes back at the top", Key(VK_DOWN), "leave 0 '0'->'0'; enter 1", 1, 15},
        {"wheel back", WheelOver(List, 1), "", 1, 0},
        // Row 13 shows only its upper 5 pixels; a click there makes it current where it is.
        {"click on the half-shown row", [this] { ClickAt(50, 197); }, "leave 1 '1'->'1'; enter 13", 13, 0},
        {"wheel away", WheelOver(List, -4), "", 13, 180},
        {"a resize keeps the view", [this] { List->SetWidth(230); }, "resize; enter 13", 13, 180},
        // The application's own row changes scroll as the keys do.
        {"EnterRow by index", [this] { List->EnterRow(2, true); }, "enter 2", 2, 30},
        {"LeaveRow by row", [this] { List->LeaveRow(25, false); }, "leave 2 'red'->'red'; enter 25", 25, 190},
        {"EnterRow on the current row", [this] { List->EnterRow(25, true); }, "enter 25", 25, 190},
    });
}

// A refused leave keeps the row, and the view with it.
TEST_F(ValueListViewTest, AVetoedKeyDoesNotScroll) {
    Run({{"wheel away", WheelOver(List, -2), "", 0, 90}});
    Veto = true;
    Run({{"Down, refused", Key(VK_DOWN), "leave 0 '0'->'0'", 0, 90}});
    Veto = false;
}

// Escape in the open choice list closes it as a deactivation does: the entry and the editor keep
// their values, the editor has the focus, and no event is raised until the next row change.
TEST_F(ValueListViewTest, EscapeClosesTheChoiceListWithoutAChange) {
    ClickRow(2);
    TakeEvents();
    Backend.Advance(1000);
    TestInput::Click(List->Button(), 6, 6);
    ASSERT_TRUE(PopupShown());
    TestInput::PressKey(VK_DOWN);   // the first item selected, not picked
    TestInput::PressKey(VK_DOWN);
    ASSERT_EQ(List->ListBox()->ItemIndex(), 1);
    TestInput::PressKey(VK_ESCAPE);
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(GetFocus(), List->Edit()->Handle());
    EXPECT_EQ(EditText(), "red");
    EXPECT_EQ(Stored(2), "red");
    EXPECT_EQ(TakeEvents(), "");
    TestInput::PressKey(VK_DOWN);
    EXPECT_EQ(TakeEvents(), "leave 2 'red'->'red'; enter 3");
    // It opens again as before, and a pick still stores.
    TestInput::PressKey(VK_UP);
    Backend.Advance(1000);
    TestInput::Click(List->Button(), 6, 6);
    ASSERT_TRUE(PopupShown());
    TestInput::PressKey(VK_DOWN);
    TestInput::PressKey(VK_DOWN);
    TestInput::PressKey(VK_RETURN);
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(Stored(2), "green");
    EXPECT_EQ(EditText(), "green");
}
