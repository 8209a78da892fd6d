// The list box, and a list box in a borderless stay-on-top pop-up form as the value list uses it.
#include <gtest/gtest.h>

#include <memory>

#include "tests/stdctrls/StdCtrlsFixture.h"

namespace {

// Tests a list box by itself and then inside a pop-up form that offers values for an edit. The
// first fixture shows one list and counts its OnClick calls, so that selection by the user can be
// told from selection by the program. The second fixture wires a cycle: a pick copies the selected
// text into the edit and focuses it, which deactivates the pop-up, whose handler then hides it.
// Tests of the pop-up call Open first, since it starts out hidden and its items are loaded there.
class ListBoxTest : public StdCtrlsTest {
protected:
    ListBoxTest() {
        List = Make<TListBox>(20, 20, 121, 97);
        List->OnClick = [this](TObject*) { ++Clicks; };
        ShowForm();
    }
    // Adds to what the list already holds, so Fill(3) followed by Fill(20) leaves 23 items.
    void Fill(int count) {
        List->Items()->BeginUpdate();
        for (int i = 0; i < count; ++i)
            List->Items()->Add("item " + std::to_string(i));
        List->Items()->EndUpdate();
    }
    // The middle of item `index` as it shows now.
    TPoint ItemPoint(int index) {
        const TRect r = List->ItemRect(index);
        return {r.Left + 20, (r.Top + r.Bottom) / 2};
    }
    TListBox* List;
    int Clicks = 0;
};

TEST_F(ListBoxTest, PicksByClickAndByEnter) {
    // The last line has no break after it and still counts as an item.
    List->Items()->SetText("red\r\ngreen\r\nblue");
    EXPECT_EQ(List->Count(), 3) << "items from CR LF text";
    EXPECT_EQ(List->ItemIndex(), -1) << "nothing selected at first";
    std::string picked;
    List->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) {
        picked = List->Items()->Get(List->ItemIndex());
    };
    const TPoint green = ItemPoint(1);
    ClickAt(List, green.X, green.Y);
    EXPECT_EQ(List->ItemIndex(), 1);
    EXPECT_EQ(picked, "green") << "the item is selected before OnMouseUp";
    EXPECT_EQ(Clicks, 1);
    EXPECT_TRUE(List->Focused());

    std::vector<int> pressed;
    List->OnKeyPress = [&](TObject*, char& key) { pressed.push_back(static_cast<unsigned char>(key)); };
    // Down moves from item 1 to 2 and counts as a click, but it makes no character. Enter does the
    // reverse, which is why `pressed` holds the 13 alone and Clicks stands at 2.
    TestInput::PressKey(VK_DOWN);
    TestInput::PressKey(VK_RETURN);
    EXPECT_EQ(List->ItemIndex(), 2);
    EXPECT_EQ(pressed, std::vector<int>{13}) << "Enter reaches OnKeyPress";
    EXPECT_EQ(Clicks, 2);
    // A click on the empty part below the items selects nothing new.
    ClickAt(List, 20, 90);
    EXPECT_EQ(List->ItemIndex(), 2);
}

TEST_F(ListBoxTest, KeysMoveTheSelection) {
    Fill(30);
    List->SetFocus();
    DispatchPendingMessages();
    // A page is one row less than fits, so one row stays in sight across the jump. With items 13
    // pixels high, for instance, a client height of 93 holds 7 rows and the page is 6.
    const int page = List->ClientHeight() / List->ItemHeight() - 1;
    struct Case {
        int key;
        int index;
    };
    // The cases build on one another. The first Down starts with nothing selected and lands on 0,
    // the second Up stops at the top, and Down after End stays on 29.
    const Case cases[] = {
        {VK_DOWN, 0}, {VK_DOWN, 1}, {VK_UP, 0}, {VK_UP, 0}, {VK_NEXT, page}, {VK_NEXT, 2 * page},
        {VK_PRIOR, page}, {VK_END, 29}, {VK_DOWN, 29}, {VK_HOME, 0},
    };
    for (const Case& c : cases) {
        TestInput::PressKey(c.key);
        EXPECT_EQ(List->ItemIndex(), c.index) << "key " << c.key;
        EXPECT_GE(List->ItemIndex(), List->TopIndex()) << "the selection stays in view";
        EXPECT_LE(List->ItemIndex(), List->TopIndex() + page) << "the selection stays in view";
    }
    // Home left the selection at 0, and every item starts with an i, so the search has to begin
    // behind the selected item to arrive at 1.
    TestInput::Type("i");
    EXPECT_EQ(List->ItemIndex(), 1) << "type-ahead: the next item starting with the letter";
}

TEST_F(ListBoxTest, ScrollBarAppearsWhenTheItemsDoNotFit) {
    Fill(3);
    const int fullWidth = List->ClientWidth();
    EXPECT_EQ(fullWidth, 121 - 4) << "no bar while the items fit";
    // With the three items from before there are now 23, too many for the height, and the bar
    // takes its width from the client area.
    Fill(20);
    EXPECT_EQ(List->ClientWidth(), fullWidth - ScrollBarSize);
    TestInput::Wheel(List, 20, 20, -1);
    // One notch of the wheel scrolls three items, and the position of the scroll bar has to move
    // along with the list.
    EXPECT_EQ(List->TopIndex(), 3);
    EXPECT_EQ(GetScrollPos(List->Handle(), SB_VERT), 3);
    SendMessage(List->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(List->TopIndex(), 4);
    List->Clear();
    EXPECT_EQ(List->ItemIndex(), -1);
    EXPECT_EQ(List->TopIndex(), 0);
    EXPECT_EQ(List->ClientWidth(), fullWidth);
}

TEST_F(ListBoxTest, SelectionFollowsItemChanges) {
    List->Items()->SetText("a\r\nb\r\nc\r\nd");
    List->SetItemIndex(2);
    // The selection stays with "c" and not with its number: inserting in front moves it from 2 to
    // 3, and deleting "a" at 1 brings it back to 2.
    List->Items()->Insert(0, "first");
    EXPECT_EQ(List->ItemIndex(), 3);
    List->Items()->Delete(1);
    EXPECT_EQ(List->ItemIndex(), 2);
    EXPECT_EQ(List->Items()->Get(2), "c");
    List->Items()->Delete(2);
    EXPECT_EQ(List->ItemIndex(), -1) << "the selected item went";
    // Three items are left, so 7 is out of range; the call clears the selection without an error.
    List->SetItemIndex(7);
    EXPECT_EQ(List->ItemIndex(), -1) << "an index outside the items selects nothing";
    EXPECT_EQ(Clicks, 0) << "program changes raise no OnClick";
}

TEST_F(ListBoxTest, DisabledListTakesNoInputAndGreysItsText) {
    List->Items()->SetText("one\r\ntwo");
    List->SetEnabled(false);
    DispatchPendingMessages();
    ClickAt(List, ItemPoint(1).X, ItemPoint(1).Y);
    EXPECT_EQ(List->ItemIndex(), -1);
    TGdiLog log;
    List->Repaint();
    bool grey = false;
    for (const TGdiRecord& r : log.Records)
        grey = grey || (r.kind == TGdiRecord::Text && r.text == "two" && r.textColor == clGrayText);
    EXPECT_TRUE(grey);
}

TEST_F(ListBoxTest, Ctl3DChoosesTheSunkenOrTheFlatEdge) {
    // The list stands at 20, 20 on the form. The sunken edge is two pixels wide, hence 22, and the
    // flat one a single pixel, hence 21.
    EXPECT_EQ(List->ClientToScreen(Point(0, 0)), Point(Form->Left() + 22, Form->Top() + 22));
    List->SetCtl3D(false);
    DispatchPendingMessages();
    EXPECT_EQ(List->ClientToScreen(Point(0, 0)), Point(Form->Left() + 21, Form->Top() + 21));
    // Client coordinates start inside the edge, so x = -1 is the flat frame itself.
    EXPECT_EQ(PixelAt(List, -1, 10), GetSysColor(COLOR_WINDOWFRAME));
}

// A borderless stay-on-top pop-up owned by the application, holding a list that fills it.
class PopupTest : public StdCtrlsTest {
protected:
    PopupTest() {
        Form->SetBounds(100, 50, 300, 200);
        Edit = Make<TEdit>(150, 20, 140, 21);
        Popup = new TForm(Application);
        Popup->SetBorderStyle(TFormBorderStyle::bsNone);
        Popup->SetFormStyle(TFormStyle::fsStayOnTop);
        List = new TListBox(Popup);
        // The form takes the list's own default size while the list is still free; after alClient
        // the size follows the form instead.
        Popup->SetBounds(0, 0, List->Width(), List->Height());
        List->SetParent(Popup);
        List->SetAlign(TAlign::alClient);
        // The one place that hides the pop-up, whether the user picked an item or clicked
        // elsewhere.
        Popup->OnDeactivate = [this](TObject*) {
            ++Deactivations;
            Popup->Hide();
            Edit->SetFocus();
        };
        List->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { Pick(); };
        List->OnKeyPress = [this](TObject*, char& key) {
            if (key == '\r')
                Pick();
        };
        ShowForm();
    }
    // Deleting the form takes along the list it owns. This runs before the base fixture is torn
    // down, so the edit is still there should closing the form raise OnDeactivate.
    ~PopupTest() override { delete Popup; }

    // Does not hide the pop-up itself. Focusing the edit activates the main form, and OnDeactivate
    // does the rest. With nothing selected the index is -1 and the pop-up stays open.
    void Pick() {
        if (List->ItemIndex() < 0)
            return;
        Edit->SetText(List->Items()->Get(List->ItemIndex()));
        Edit->SetFocus();
    }
    // Opens the list under the edit, at screen coordinates, the way the value list does.
    void Open() {
        // The items are loaded again at each opening, so no selection from the last time is left
        // and Enter alone picks nothing.
        List->Clear();
        List->Items()->SetText("true\r\nfalse");
        Popup->Show();
        Popup->SetWidth(200);
        List->SetCtl3D(false);
        const TPoint p = Edit->ClientToScreen(Point(2, Edit->Height() + 2));
        Popup->SetLeft(p.X - 1);
        Popup->SetTop(p.Y);
        List->SetEnabled(true);
        List->SetFocus();
        // Activation and focus have to be settled before a test sends keys or clicks.
        DispatchPendingMessages();
    }
    TEdit* Edit;
    TForm* Popup;
    TListBox* List;
    int Deactivations = 0;
};

TEST_F(PopupTest, ShownAtScreenCoordinatesActiveAndAboveTheFormsEdge) {
    Open();
    EXPECT_TRUE(Popup->Active());
    EXPECT_TRUE(List->Focused());
    EXPECT_EQ(List->BoundsRect(), Popup->ClientRect()) << "the list fills the pop-up";
    const TPoint below = Edit->ClientToScreen(Point(2, Edit->Height() + 2));
    EXPECT_EQ(Popup->Left(), below.X - 1);
    EXPECT_EQ(Popup->Top(), below.Y);
    // It reaches past the main form's right edge and is what the pointer finds there.
    const TPoint outside = Point(Form->Left() + Form->Width() + 20, Popup->Top() + 5);
    ASSERT_LT(outside.X, Popup->Left() + Popup->Width());
    EXPECT_EQ(WindowFromPoint(outside), List->Handle());
    EXPECT_EQ(WindowFromPoint(Point(Popup->Left() + 5, Popup->Top() + 5)), List->Handle()) << "above the main form";
}

TEST_F(PopupTest, APickByClickStoresTheTextAndClosesThePopup) {
    Open();
    // Three pixels below the first row is inside the second, "false".
    TestInput::Click(List, 20, List->ItemHeight() + 3);
    EXPECT_EQ(Edit->Text(), "false");
    // The handler focuses the edit once more while the pop-up closes, and that must not raise a
    // second deactivation.
    EXPECT_EQ(Deactivations, 1);
    EXPECT_FALSE(Popup->Visible());
    EXPECT_TRUE(Edit->Focused());
    EXPECT_TRUE(Form->Active());
}

TEST_F(PopupTest, APickByEnter) {
    Open();
    TestInput::PressKey(VK_RETURN);
    EXPECT_TRUE(Popup->Visible()) << "Enter with nothing selected picks nothing";
    TestInput::PressKey(VK_DOWN);
    TestInput::PressKey(VK_RETURN);
    EXPECT_EQ(Edit->Text(), "true");
    EXPECT_FALSE(Popup->Visible());
}

TEST_F(PopupTest, ClosesWhenTheUserClicksBackIntoTheMainForm) {
    Open();
    // The point is left of and below the edit, so the click meets the bare form.
    TestInput::Click(Form, 20, 150);
    EXPECT_EQ(Deactivations, 1);
    EXPECT_FALSE(Popup->Visible());
    EXPECT_TRUE(Form->Active());
    EXPECT_EQ(Edit->Text(), "") << "no pick";
    // Opening again works the same way.
    Backend.Advance(1000);
    Open();
    EXPECT_TRUE(Popup->Visible());
    EXPECT_TRUE(List->Focused());
}

}  // namespace
