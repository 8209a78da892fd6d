// The classic look: button faces, sunken edges, selection colours, focus rectangles, caret.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/controls/stdctrls/MwCustomEdit.h"
#include "tests/stdctrls/StdCtrlsFixture.h"

namespace {

class LookTest : public StdCtrlsTest {};

// The colours of the system colour table the controls draw with.
COLORREF Sys(int index) { return GetSysColor(index); }

// Every control on one form; with KIV_SCREENSHOT_DIR set the picture is saved there to be looked at.
TEST_F(LookTest, Gallery) {
    Form->SetBounds(100, 50, 420, 300);
    auto* label = Make<TLabel>(10, 10, 0, 0);
    label->SetCaption("Keywords:");
    auto* button = Make<TButton>(10, 30, 75, 25);
    button->SetCaption("Button1");
    auto* pressed = Make<TButton>(95, 30, 75, 25);
    pressed->SetCaption("Pressed");
    auto* disabled = Make<TButton>(180, 30, 75, 25);
    disabled->SetCaption("Disabled");
    disabled->SetEnabled(false);
    auto* edit = Make<TEdit>(10, 65, 160, 21);
    edit->SetText("An edit with text");
    auto* flat = Make<TEdit>(180, 65, 120, 13);
    flat->SetBorderStyle(TBorderStyle::bsNone);
    flat->SetText("borderless");
    auto* memo = Make<TMemo>(10, 95, 185, 89);
    memo->Lines()->Add("alpha");
    memo->Lines()->Add("beta, a longer line that wraps in the memo");
    memo->Lines()->Add("gamma");
    memo->Font()->SetStyle(fsBold);
    memo->Font()->SetColor(clRed);
    auto* list = Make<TListBox>(205, 95, 121, 97);
    list->Items()->SetText("one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix\r\nseven\r\neight\r\nnine");
    list->SetItemIndex(1);
    auto* scrolled = Make<TMemo>(10, 190, 185, 89);
    scrolled->SetScrollBars(TScrollStyle::ssBoth);
    scrolled->SetWordWrap(false);
    for (int i = 0; i < 20; ++i)
        scrolled->Lines()->Add("scrolled line " + std::to_string(i));
    auto* mw = Make<TmwCustomEdit>(205, 200, 200, 80);
    mw->Lines()->Add("mwCustomEdit1");
    ShowForm();
    memo->SetHideSelection(false);
    memo->SetSelStart(8);
    memo->SetSelLength(14);
    TestInput::Press(pressed, 10, 10);

    // The pressed button is flat with a dark frame; the others are raised.
    EXPECT_EQ(PixelAt(button, 0, 0), Sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(PixelAt(button, 74, 24), Sys(COLOR_3DDKSHADOW));
    EXPECT_EQ(PixelAt(button, 73, 23), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(PixelAt(button, 10, 12), Sys(COLOR_BTNFACE));
    EXPECT_TRUE(pressed->Down());
    EXPECT_EQ(PixelAt(pressed, 0, 0), Sys(COLOR_3DDKSHADOW));
    EXPECT_EQ(PixelAt(pressed, 1, 1), Sys(COLOR_BTNSHADOW));
    // A sunken edge around the edit's white client area.
    const TPoint editTopLeft = edit->ClientToScreen(Point(0, 0));
    EXPECT_EQ(editTopLeft, Point(Form->Left() + 10 + 2, Form->Top() + 65 + 2));
    EXPECT_EQ(PixelAt(edit, 0, 0), Sys(COLOR_WINDOW));
    EXPECT_EQ(PixelAt(edit, -2, -2), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(PixelAt(edit, -1, -1), Sys(COLOR_3DDKSHADOW));
    // The borderless edit's client area is the whole control.
    EXPECT_EQ(flat->ClientToScreen(Point(0, 0)), Point(Form->Left() + 180, Form->Top() + 65));
    // The list box shows its selected item in the highlight colour.
    EXPECT_EQ(PixelAt(list, 60, list->ItemHeight() + 1), Sys(COLOR_HIGHLIGHT));

    if (const char* dir = std::getenv("KIV_SCREENSHOT_DIR")) {
        EXPECT_TRUE(SaveFormPng(Form, std::string(dir) + "/stdctrls-gallery.png"));
    }
    TestInput::Release(pressed, 10, 10);
    // The list box and the edit with the focus: focus rectangle, caret, selected text.
    list->SetFocus();
    DispatchPendingMessages();
    if (const char* dir = std::getenv("KIV_SCREENSHOT_DIR")) {
        EXPECT_TRUE(SaveFormPng(Form, std::string(dir) + "/stdctrls-gallery-list.png"));
    }
    edit->SetFocus();
    edit->SetSelStart(3);
    edit->SetSelLength(4);
    DispatchPendingMessages();
    if (const char* dir = std::getenv("KIV_SCREENSHOT_DIR")) {
        EXPECT_TRUE(SaveFormPng(Form, std::string(dir) + "/stdctrls-gallery-edit.png"));
    }
}

}  // namespace
