// The highlighting memo's kept block flags above the view against the literal walk over every
// line, after random typing, gestures and changes by the program.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "platform/controls/Clipboard.h"
#include "tests/highlight/KivColorMemoFixture.h"

namespace {

// Starts from 60 lines dotted with comment openers and closers, then makes 400 random edits,
// cursor moves and direct line changes. After each one the memo's own StateBeforeLine must agree
// with the free function of that name, which reads the same buffer. The first mismatch ends the
// test and names its step and line.
TEST_F(KivColorMemoTest, KeptBlockFlagsAboveTheViewEqualTheLiteralWalkAfterEveryChange) {
    std::vector<std::string> lines;
    for (int i = 0; i < 60; ++i) lines.push_back(i % 9 == 0 ? "{ open" : i % 9 == 4 ? "close }" : "x := 1;");
    SetLines(lines);
    Focus();
    const THighlightSyntax syntax = Memo->Syntax();
    // A reference, so the literal walk reads the text as it stands after each edit.
    const TEditText& text = Memo->Buffer();
    const THighlightLines literalLines{0, [&text](int i) { return text.Line(i); }};

    // The fixed seed repeats the same sequence of picks, so a failing step can be reached again.
    std::mt19937 random(20261225);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // The array's closing zero is left out by sizeof - 1, so pick gives 0 to 9.
    const char alphabet[] = "{}(*)/' ab";
    const std::vector<std::function<void()>> gestures = {
        [&] { TestInput::Type(std::string(1, alphabet[pick(sizeof alphabet - 1)])); },
        [&] { TestInput::PressKey(VK_RETURN); },
        [&] { TestInput::PressKey(VK_BACK); },
        [&] { TestInput::PressKey(VK_DELETE); },
        [&] { TestInput::PressKey(pick(2) ? VK_UP : VK_DOWN); },
        [&] { TestInput::PressKey(pick(2) ? VK_PRIOR : VK_NEXT); },
        [&] { TestInput::PressKey(pick(2) ? VK_HOME : VK_END, pick(2) ? static_cast<unsigned>(ssShift) : 0u); },
        [&] { TestInput::PressKey('Z', ssCtrl); },
        [&] {
            Clipboard()->SetAsText(pick(2) ? "(* a\r\nb *)\r\n{" : "}\r\n");
            TestInput::PressKey('V', ssCtrl);
        },
        // The program changes lines anywhere, also far above the view.
        [&] {
            const int count = Memo->Lines()->Count();
            // pick(0) would divide by zero, so an emptied list uses index 0, where only the insert
            // goes ahead.
            const int at = count > 0 ? pick(count) : 0;
            switch (pick(3)) {
            case 0: Memo->Lines()->Insert(at, pick(2) ? "(*" : "*)"); break;
            case 1: if (count > 0) Memo->Lines()->Delete(at); break;
            default: if (count > 0) Memo->Lines()->Put(at, "{ put"); break;
            }
            // Capped at the last line: of 60 lines, at = 58 gives 59, not 61.
            Memo->SetSelStart(Memo->Buffer().LineStart(std::min(at + 3, Memo->Buffer().LineCount() - 1)));
        },
    };
    for (int step = 0; step < 400; ++step) {
        gestures[static_cast<size_t>(pick(static_cast<int>(gestures.size())))]();
        DispatchPendingMessages();
        THighlightLines literal = literalLines;
        literal.Count = text.LineCount();
        // Asking for LineCount() itself gives the state after the last line.
        for (int line : {Memo->TopRow(), pick(text.LineCount() + 1), text.LineCount()}) {
            const TScanState kept = Memo->StateBeforeLine(syntax, line);
            const TScanState walked = ::StateBeforeLine(syntax, literal, line);
            ASSERT_EQ(kept.Block, walked.Block) << "step " << step << ", line " << line;
            ASSERT_EQ(kept.Pending, walked.Pending) << "step " << step << ", line " << line;
            ASSERT_EQ(kept.Index, walked.Index) << "step " << step << ", line " << line;
        }
    }
}

}  // namespace
