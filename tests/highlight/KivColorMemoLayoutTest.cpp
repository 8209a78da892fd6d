// The highlighting memo over the memo's own row layout: tabs at the memo's tab stops and wrapped
// rows where the memo shows them, checked pixel for pixel against a plain memo, and the band
// repaint around the caret's row of a wrapped line.
#include <gtest/gtest.h>

#include <functional>

#include "platform/base/SysColors.h"
#include "platform/win/Input.h"
#include "tests/highlight/KivColorMemoFixture.h"

namespace {

bool IsRed(uint32_t rgb) { return (rgb >> 16) == 0xFF && (rgb & 0xFF00) < 0x8000; }

// The first index of `line` that starts a later row of the line, or -1 when it is one row.
int WrapPoint(TCustomMemo* memo, int line) {
    const TEditText& text = memo->Buffer();
    const int start = text.LineStart(line);
    const int y = memo->PosFromChar(start).Y;
    for (int i = start + 1; i < start + text.LineLength(line); ++i)
        if (memo->PosFromChar(i).Y != y) return i;
    return -1;
}

// The first index of a tab in `line`.
int TabIndex(TCustomMemo* memo, int line) {
    const TEditText& text = memo->Buffer();
    return text.LineStart(line) + static_cast<int>(text.Line(line).find('\t'));
}

TEST_F(KivColorMemoTest, InItsOwnFontItLooksExactlyAsThePlainMemoWithTabsAndWrappedRows) {
    // Every style in the memo's own font and colour (a new memo's fonts), so every character must
    // fall on the plain memo's pixels; selected text in the memo's text colour, as the styles draw it.
    SetSysColor(COLOR_HIGHLIGHTTEXT, GetSysColor(COLOR_WINDOWTEXT));
    auto* memo = new TKivColorMemo(Form.get());
    auto* plain = new TMemo(Form.get());
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i) {
        lines.push_back("\tbegin\tx := 1; // tab " + std::to_string(i));
        lines.push_back(std::string(static_cast<size_t>(i % 9), 'a') + "\tb\t\tc := 'it''s\ta' + $1F; (* a comment that "
                        "runs on over the end of its row *) { more }   " + std::string(60, 'w') + " end");
        lines.push_back("  {\topen}\t// done gjpqy[]|");
    }
    TStringList list;
    for (const std::string& s : lines) list.Add(s);
    int x = 20;
    for (TCustomMemo* m : {static_cast<TCustomMemo*>(memo), static_cast<TCustomMemo*>(plain)}) {
        m->SetParent(Form.get());
        m->SetBounds(x, 20, 300, 200);
        x += 310;
        m->Font()->SetName("Courier New");
        m->Font()->SetHeight(-12);
        m->SetHideSelection(false);
        m->SetLines(&list);
    }
    // Each step is given to both memos, the focused one in turn; then both must look the same.
    const struct {
        const char* name;
        std::function<void(TCustomMemo*)> step;
    } steps[] = {
        {"at the top", [](TCustomMemo* m) { m->SetSelStart(0); }},
        {"at the end of the first line", [](TCustomMemo*) { TestInput::PressKey(VK_END); }},
        {"two pages down", [](TCustomMemo*) { TestInput::PressKey(VK_NEXT); TestInput::PressKey(VK_NEXT); }},
        {"a selection across a tab",
         [](TCustomMemo* m) {
             m->SetSelStart(TabIndex(m, 31) - 1);
             TestInput::PressKey(VK_RIGHT, ssShift, 3);
         }},
        {"a character typed before a tab",
         [](TCustomMemo* m) {
             m->SetSelStart(TabIndex(m, 31));
             TestInput::Type("q");
         }},
        {"a character typed after a tab",
         [](TCustomMemo* m) {
             m->SetSelStart(TabIndex(m, 31) + 1);
             TestInput::Type("{");
         }},
        {"a selection across a row break",
         [](TCustomMemo* m) {
             const int wrap = WrapPoint(m, 40);
             m->SetSelStart(wrap > 0 ? wrap - 3 : m->Buffer().LineStart(40) + 40);
             TestInput::PressKey(VK_DOWN, ssShift);
         }},
        {"a character typed at a row break",
         [](TCustomMemo* m) {
             const int wrap = WrapPoint(m, 43);
             m->SetSelStart(wrap > 0 ? wrap : m->Buffer().LineStart(43) + 40);
             TestInput::Type("z");
         }},
        {"a blank typed before a row break",
         [](TCustomMemo* m) {
             const int wrap = WrapPoint(m, 46);
             m->SetSelStart(wrap > 0 ? wrap - 8 : m->Buffer().LineStart(46) + 32);
             TestInput::Type(" ");
         }},
        {"scrolled to the last line", [](TCustomMemo*) { TestInput::PressKey(VK_END, ssCtrl); }},
        {"a line up and to its start", [](TCustomMemo*) { TestInput::PressKey(VK_UP); TestInput::PressKey(VK_HOME); }},
    };
    for (bool wrap : {false, true}) {
        for (TCustomMemo* m : {static_cast<TCustomMemo*>(memo), static_cast<TCustomMemo*>(plain)}) {
            m->SetWordWrap(wrap);
            m->SetScrollBars(wrap ? TScrollStyle::ssVertical : TScrollStyle::ssBoth);
            m->SetLines(&list);
        }
        DispatchPendingMessages();
        int wrappedRows = 0, offset = 0;
        for (const auto& s : steps) {
            for (TCustomMemo* m : {static_cast<TCustomMemo*>(memo), static_cast<TCustomMemo*>(plain)}) {
                m->SetFocus();
                DispatchPendingMessages();
                s.step(m);
                DispatchPendingMessages();
            }
            ASSERT_EQ(memo->Text(), plain->Text()) << s.name;
            ASSERT_EQ(memo->TopRow(), plain->TopRow()) << s.name;
            ASSERT_EQ(memo->HorzOffset(), plain->HorzOffset()) << s.name;
            EXPECT_EQ(Pixels(memo, memo->ClientRect()), Pixels(plain, plain->ClientRect()))
                << (wrap ? "wrapping, " : "not wrapping, ") << s.name << ", at row " << memo->TopRow()
                << ", offset " << memo->HorzOffset();
            wrappedRows = std::max(wrappedRows, memo->TopRow() - memo->CaretPos().Y);
            offset = std::max(offset, memo->HorzOffset());
        }
        if (wrap)
            EXPECT_GT(wrappedRows, 40) << "rows lie far below their line numbers";
        else
            EXPECT_GT(offset, 0) << "scrolled to the right on the way";
    }
}

TEST_F(KivColorMemoTest, TheBandOfAWrappedLineIsTheCaretsRowAndItsNeighboursWhereTheyAreNow) {
    // A line of many rows ends in a word that becomes a keyword; the caret's row lies far below
    // its line's first row, which is scrolled out of view.
    Memo->SetWordWrap(true);
    Memo->SetScrollBars(TScrollStyle::ssVertical);
    std::vector<std::string> lines(6, "x := y;");
    std::string longLine;
    for (int i = 0; i < 30; ++i) longLine += "\tword" + std::to_string(i) + " ";
    lines.push_back(longLine + "begi");
    lines.insert(lines.end(), 20, "x := y;");
    SetLines(lines);
    Focus();
    Memo->SetSelStart(Memo->Buffer().LineEnd(6));
    DispatchPendingMessages();
    WheelDown(2);
    const TPoint caret = Memo->PosFromChar(Memo->SelStart());
    const int firstRowY = Memo->PosFromChar(Memo->Buffer().LineStart(6)).Y;
    ASSERT_LT(firstRowY, 0) << "the line's first row is above the view";
    ASSERT_GT(caret.Y, 3 * H) << "the caret's row is inside the view";
    TestInput::KeyDown('N');

    const TRect client = Memo->ClientRect();
    const std::vector<uint32_t> before = Pixels(Memo, client);
    WinInput::Char('n');   // the character's band repaint, before the memo's own repaint
    const std::vector<uint32_t> band = Pixels(Memo, client);
    DispatchPendingMessages();
    TestInput::KeyUp('N');
    const std::vector<uint32_t> after = Pixels(Memo, client);

    const int bandTop = caret.Y - 2 * H, bandBottom = caret.Y + 3 * H;
    int red = 0;
    for (int row = 0; row < client.Height(); ++row)
        for (int col = 0; col < client.Width(); ++col) {
            const size_t i = static_cast<size_t>(row * client.Width() + col);
            if (row < bandTop || row >= bandBottom) {
                ASSERT_EQ(band[i], before[i]) << col << "," << row;
            }
            red += row >= caret.Y && row < caret.Y + H && IsRed(band[i]);
        }
    EXPECT_GT(red, 20) << "the typed keyword shows in the keyword font on the caret's row";
    EXPECT_EQ(after, band) << "the memo's own repaint shows nothing the band did not";
}

}  // namespace
