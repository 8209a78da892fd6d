// Where the choice list opens: below the editor, above it when the display has no room below, and
// always within the display, with the value list at each of a display's edges.
#include <gtest/gtest.h>

#include "tests/valuelist/ValueListFixture.h"

namespace {

// 13 rows that fill the list but for 5 pixels; the last one is a choice.
std::vector<TkivValue> LastIsAChoice() {
    std::vector<TkivValue> items;
    for (int i = 0; i < 12; ++i) items.push_back(Entry("n", vfText, "v"));
    items.push_back(Entry("Colour", vfChoice | vfText, "red", {"red", "green", "blue"}));
    return items;
}

}  // namespace

TEST_F(ValueListTest, TheChoiceListOpensWithinTheScreen) {
    Start(LastIsAChoice(), 225, 204);
    ASSERT_EQ(List->ClientWidth(), 221);   // no scroll bar
    // The list's client area starts 12 pixels into the form (10 and the bevel's 2). The editor of
    // row 12 is at 102, 181; the list below it would start at 103, 196 (the row's bottom less
    // one), above it it ends before the row's top line at 180. It is 119 x 97.
    // A second display of 640 x 400 right of the first, where a case asks for it.
    const TRect second = Bounds(800, 0, 640, 400);
    const struct {
        const char* where;
        int screenWidth, screenHeight;
        int formLeft, formTop;
        int left, top;   // on the screen
        bool twoDisplays = false;
    } cases[] = {
        {"room below", 800, 600, 100, 100, 100 + 12 + 103, 100 + 12 + 196},
        // The list's bottom 3 pixels below the screen's: no room below, so above the row.
        {"at the bottom edge", 800, 600, 100, 600 + 3 - 214, 100 + 12 + 103, 600 + 3 - 214 + 12 + 180 - 97},
        // Too low a screen for either side: the side with more room, moved onto the screen.
        {"on a low screen", 800, 150, 100, -100, 100 + 12 + 103, 0},
        {"at the right edge", 800, 600, 650, 100, 800 - 119, 100 + 12 + 196},
        {"past the right edge", 800, 600, 900, 100, 800 - 119, 100 + 12 + 196},
        {"at the left edge", 800, 600, -150, 100, 0, 100 + 12 + 196},
        // The row above the screen's top: below it, moved down onto the screen.
        {"at the top edge", 800, 600, 100, -230, 100 + 12 + 103, 0},
        {"room below at the top edge", 800, 600, 100, -190, 100 + 12 + 103, -190 + 12 + 196},
        // On the second display its own edges count.
        {"on the second display", 800, 600, 900, 50, 900 + 12 + 103, 50 + 12 + 196, true},
        {"at the second display's bottom edge", 800, 600, 900, 400 + 3 - 214, 900 + 12 + 103, 400 + 3 - 214 + 12 + 180 - 97,
         true},
        {"at the second display's right edge", 800, 600, 1300, 50, 1440 - 119, 50 + 12 + 196, true},
        {"on the first display beside the second", 800, 600, 600, 100, 800 - 119, 100 + 12 + 196, true},
    };
    for (const auto& c : cases) {
        Backend.SetScreenSize(c.screenWidth, c.screenHeight);
        if (c.twoDisplays) Backend.AddScreen(second);
        Form->SetBounds(c.formLeft, c.formTop, 640, 480);
        DispatchPendingMessages();
        ClickRow(12);
        Backend.Advance(1000);
        TestInput::Click(List->Button(), 6, 6);
        ASSERT_TRUE(PopupShown()) << c.where;
        EXPECT_EQ(List->Popup()->Width(), 119) << c.where;
        EXPECT_EQ(List->Popup()->Height(), 97) << c.where;
        EXPECT_EQ(List->Popup()->Left(), c.left) << c.where;
        EXPECT_EQ(List->Popup()->Top(), c.top) << c.where;
        TestInput::PressKey(VK_ESCAPE);
        ASSERT_FALSE(PopupShown()) << c.where;
    }
    EXPECT_EQ(Stored(12), "red");
}
