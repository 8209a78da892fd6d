// The editor control: every key through its keystroke table, undo steps, bookmarks, indents.
#include <gtest/gtest.h>

#include "platform/controls/Clipboard.h"
#include "platform/controls/stdctrls/MwCustomEdit.h"
#include "tests/stdctrls/StdCtrlsFixture.h"

namespace {

// The editor already has the focus when a test body starts, so tests can send keys at once.
class MwEditTest : public StdCtrlsTest {
protected:
    MwEditTest() {
        Editor = Make<TmwCustomEdit>(10, 10, 300, 150);
        ShowForm();
        Editor->SetFocus();
        DispatchPendingMessages();
    }
    TmwCustomEdit* Editor;
};

// Return reaches a Windows control both as a key and as a character; handling both would leave an
// empty line between the words. Ctrl+Y removes "one" with its break, so "tw" moves up to be the
// only line.
TEST_F(MwEditTest, KeysRunTheirCommandsOnce) {
    TestInput::Type("one\rtwo");
    EXPECT_EQ(Editor->Text(), "one\r\ntwo") << "Return breaks the line once";
    TestInput::PressKey(VK_BACK);
    TestInput::PressKey(VK_HOME, ssCtrl);
    TestInput::PressKey(VK_RIGHT, ssShift | ssCtrl);
    EXPECT_EQ(Editor->SelText(), "one");
    TestInput::PressKey('Y', ssCtrl);
    EXPECT_EQ(Editor->Text(), "tw") << "Ctrl+Y deletes the line";
    EXPECT_EQ(Editor->Font()->Name(), "Courier New");
    EXPECT_EQ(Editor->Cursor(), crIBeam);
}

TEST_F(MwEditTest, TheTableDecidesWhatAKeyDoes) {
    Editor->SetText("abc def");
    TestInput::PressKey(VK_END);
    // Setting the text replaces the whole table, one command and key per line. End gets a new
    // meaning, and Home loses its default one because it is not listed.
    Editor->Keystrokes()->SetText("ecLineStart=End\r\necSelWordLeft=Ctrl+B");
    TestInput::PressKey(VK_END);
    EXPECT_EQ(Editor->SelStart(), 0) << "End now runs ecLineStart";
    TestInput::PressKey(VK_HOME);
    EXPECT_EQ(Editor->SelStart(), 0) << "Home is bound to nothing";
    // Offset 7 is the end of "abc def", so selecting a word to the left covers 4 to 7, and the
    // typed X replaces it.
    Editor->SetSelStart(7);
    TestInput::PressKey('B', ssCtrl);
    EXPECT_EQ(Editor->SelText(), "def");
    TestInput::Type("X");
    EXPECT_EQ(Editor->Text(), "abc X") << "typed characters insert without a binding";
}

// Four edits are made but only the last two can be undone: the typing of b and its removal. The
// third undo finds nothing and changes nothing, and both steps can then be redone in order.
// Alt+Backspace must run undo, not delete a character.
TEST_F(MwEditTest, SeveralUndoStepsAndRedo) {
    Editor->SetMaxUndo(2);
    TestInput::Type("a");
    TestInput::PressKey(VK_RETURN);
    TestInput::Type("b");
    TestInput::PressKey(VK_BACK);
    EXPECT_EQ(Editor->Text(), "a\r\n");
    TestInput::PressKey('Z', ssCtrl);
    EXPECT_EQ(Editor->Text(), "a\r\nb");
    TestInput::PressKey(VK_BACK, ssAlt);
    EXPECT_EQ(Editor->Text(), "a\r\n");
    TestInput::PressKey('Z', ssCtrl);
    EXPECT_EQ(Editor->Text(), "a\r\n") << "only two steps are kept";
    TestInput::PressKey('Z', ssCtrl | ssShift);
    EXPECT_EQ(Editor->Text(), "a\r\nb");
    TestInput::PressKey('Z', ssCtrl | ssShift);
    EXPECT_EQ(Editor->Text(), "a\r\n");
}

TEST_F(MwEditTest, BookmarksFollowTheText) {
    Editor->SetText("first\r\nsecond\r\nthird");
    Editor->SetCaretPos(Point(2, 2));
    TestInput::PressKey('3', ssShift | ssCtrl);
    // The third line starts at 7 + 8 = 15, so column 2 is offset 17. Typing eight letters and a
    // break before it adds 10.
    EXPECT_EQ(Editor->Marker(3), 17);
    TestInput::PressKey(VK_HOME, ssCtrl);
    TestInput::Type("new line\r");
    EXPECT_EQ(Editor->Marker(3), 27) << "moved with the text before it";
    TestInput::PressKey('3', ssCtrl);
    EXPECT_EQ(Editor->CaretPos(), Point(2, 3));
}

TEST_F(MwEditTest, BlockIndentOverwriteAndBrackets) {
    Editor->SetText("a\r\nb\r\nc");
    Editor->SetSelStart(0);
    // Four characters reach from a to just after b, so c stays as it is. The block must remain
    // selected after the indent for the next keys to work on both lines; the second unindent has
    // no blanks left to remove.
    Editor->SetSelLength(4);
    TestInput::PressKey('I', ssShift | ssCtrl);
    EXPECT_EQ(Editor->Text(), "  a\r\n  b\r\nc");
    TestInput::PressKey('U', ssShift | ssCtrl);
    TestInput::PressKey('U', ssShift | ssCtrl);
    EXPECT_EQ(Editor->Text(), "a\r\nb\r\nc");

    Editor->SetText("abc");
    Editor->SetSelStart(0);
    TestInput::PressKey(VK_INSERT);
    EXPECT_FALSE(Editor->InsertMode());
    TestInput::Type("XY");
    EXPECT_EQ(Editor->Text(), "XYc");

    Editor->SetText("f(a, (b)) + 1");
    Editor->SetSelStart(1);
    TestInput::PressKey('B', ssShift | ssCtrl);
    // The bracket at 1 opens the outer pair. The inner pair at 5 and 7 must be skipped by counting
    // depth, so the match is at 8, and the same key leads back.
    EXPECT_EQ(Editor->SelStart(), 8);
    TestInput::PressKey('B', ssShift | ssCtrl);
    EXPECT_EQ(Editor->SelStart(), 1);
}

TEST_F(MwEditTest, ReadOnlyAndTabs) {
    auto* next = Make<TButton>(10, 200, 75, 25);
    Editor->SetText("locked");
    Editor->SetReadOnly(true);
    TestInput::Type("x\r\b");
    TestInput::PressKey('Y', ssCtrl);
    EXPECT_EQ(Editor->Text(), "locked");
    Editor->SetReadOnly(false);
    TestInput::PressKey(VK_TAB);
    EXPECT_TRUE(next->Focused()) << "without WantTabs Tab moves on";
    Editor->SetWantTabs(true);
    Editor->SetFocus();
    DispatchPendingMessages();
    TestInput::PressKey(VK_TAB);
    EXPECT_TRUE(Editor->Focused());
    // The refused edits left the caret at 0, so the tab goes in front of the text.
    EXPECT_EQ(Editor->Text(), "\tlocked");
}

TEST_F(MwEditTest, ProcessCommandSeesAndMayCancelCommands) {
    std::vector<int> seen;
    // The command is passed by reference before it runs, and setting it to ecNone cancels it. It
    // is recorded first, since afterwards the original value is gone.
    Editor->OnProcessCommand = [&](TObject*, int& command) {
        seen.push_back(command);
        if (command == ecContextHelp || command == ecPaste)
            command = ecNone;
    };
    Clipboard()->SetAsText("pasted");
    TestInput::PressKey(VK_F1);
    TestInput::PressKey('V', ssCtrl);
    EXPECT_EQ(seen, (std::vector<int>{ecContextHelp, ecPaste}));
    EXPECT_EQ(Editor->Text(), "");
}

}  // namespace
