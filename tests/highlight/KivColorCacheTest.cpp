// TKivColor's kept summaries (line starts, widest line, block flag above the view, scan states
// inside long lines) against the literal computation: random keys, mouse gestures, edits, outside replacements, font and marker
// changes, each followed by indices, scroll ranges and pictures compared with every line summed,
// measured and walked from the top.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "components/highlight/HighlightPainter.h"
#include "components/highlight/TextModel.h"
#include "platform/controls/Clipboard.h"
#include "tests/highlight/KivColorFixture.h"

namespace {

class KivColorCacheTest : public KivColorTest {
protected:
    std::mt19937 Random{1};
    static constexpr unsigned Shift = ssShift, Ctrl = ssCtrl, None = 0;
    int Pick(int n) { return n <= 0 ? 0 : static_cast<int>(Random() % static_cast<unsigned>(n)); }
    // The column of a long line the last action changed or selected at.
    int Along = 0;

    AnsiString RandomLine() {
        static const char* const pieces[] = {"begin", " ", "end;", "{", "}", "(*", "*)", "x := 12", "'s'", "//",
                                             "alpha", "", "  ", "Result", "$1F"};
        AnsiString line;
        for (int k = Pick(7); k > 0; --k) line += pieces[Pick(static_cast<int>(std::size(pieces)))];
        if (Pick(40) == 0) line += AnsiString(static_cast<size_t>(Pick(120)), 'm');
        return line;
    }
    std::vector<std::string> RandomText(int n) {
        std::vector<std::string> lines;
        for (int k = 0; k < n; ++k) lines.push_back(RandomLine());
        return lines;
    }

    std::vector<AnsiString> PlainLines() const {
        std::vector<AnsiString> lines;
        for (int i = 0; i < Kiv->Lines()->Count(); ++i) lines.push_back(Kiv->Lines()->Get(i));
        return lines;
    }

    // The control's painting done with every line above the view walked, every index summed from
    // the top and every line scanned from its start. With `skipHiddenRuns`, runs far outside the
    // picture are not drawn (lines of a million bytes draw in reasonable time).
    void PaintLiterally(const std::vector<AnsiString>& plain, bool skipHiddenRuns = false) {
        const THighlightSyntax syntax = Kiv->Syntax();
        THighlightPainting p;
        p.Wnd = Kiv->Handle();
        p.Syntax = &syntax;
        p.Lines = {static_cast<int>(plain.size()), [&plain](int i) { return std::string_view(plain[static_cast<size_t>(i)]); }};
        p.Fonts[rsString] = Kiv->StringFont();
        p.Fonts[rsComment] = Kiv->CommentFont();
        p.Fonts[rsKeyword] = Kiv->KeywordFont();
        p.Fonts[rsNumber] = Kiv->IntegerFont();
        p.Fonts[rsStandard] = Kiv->StandardFont();
        p.Fonts[rsSymbol] = Kiv->SymbolFont();
        p.Background = Kiv->Color() == clWindow ? GetSysColor(COLOR_WINDOW) : Kiv->Color();
        p.SelectionBackground = 0xFFFF00;
        p.SelStart = Kiv->SelStart();
        p.SelEnd = static_cast<int64_t>(Kiv->SelStart()) + Kiv->SelLength();
        p.LineHeight = Kiv->LineHeight();
        p.FirstLineTop = 1 - static_cast<int64_t>(Kiv->VScroll());
        p.Left = 1 - GetScrollBarPos(p.Wnd, SB_HORZ);
        p.Width = Kiv->Width();
        p.Height = Kiv->Height();
        p.ClientWidth = Kiv->ClientWidth();
        p.ClientHeight = Kiv->ClientHeight();
        p.FirstLine = 0;
        // Every line above the view is walked: the literal scan state starts at the top.
        const int first = FirstVisitedLine(p.FirstLineTop, p.LineHeight, p.Lines.Count);
        p.Start = StateBeforeLine(syntax, p.Lines, first);
        p.FirstLine = first;
        p.SkipHiddenRuns = skipHiddenRuns;
        PaintHighlightedLines(p);
    }

    // The form's composed pixels after the control's own paint and after the literal one.
    void ComparePictures(const std::vector<AnsiString>& plain, bool skipHiddenRuns = false) {
        Kiv->PaintLines();
        const std::vector<uint32_t> kept = GetWindowSurface(Form->Handle())->Pixels;
        PaintLiterally(plain, skipHiddenRuns);
        const std::vector<uint32_t> literal = GetWindowSurface(Form->Handle())->Pixels;
        ASSERT_TRUE(kept == literal) << "view at " << Kiv->VScroll() << ", " << Kiv->HScroll();
    }

    void Compare() {
        const std::vector<AnsiString> plain = PlainLines();
        const TLineSpan span(plain);
        const int64_t length = JoinedLength(span);
        for (int k = 0; k < 12; ++k) {
            const int32_t index = static_cast<int32_t>(Pick(static_cast<int>(length) + 10)) - 4;
            TPoint caret;
            Kiv->IndexToCaret(index, caret);
            ASSERT_EQ(caret, IndexToCaret(span, index)) << index;
            const int column = Pick(60) - 5, line = Pick(static_cast<int>(plain.size()) + 4) - 2;
            ASSERT_EQ(Kiv->CaretToIndex(column, line), CaretToIndex(span, column, line));
        }
        if (Kiv->SelLength() > 0) {
            ASSERT_EQ(Kiv->GetSelText(),
                      TextRange(span, Kiv->SelStart(), static_cast<int64_t>(Kiv->SelStart()) + Kiv->SelLength()));
        }

        // Scroll ranges with every line measured on the canvas.
        Kiv->CaretAction(caUpdateScrollRanges, 0, 0);
        int widest = 0;
        for (const AnsiString& line : plain) widest = std::max(widest, Kiv->Canvas()->TextWidth(line));
        ASSERT_EQ(Kiv->GetScrollMax(SB_HORZ), std::max(0, widest - Kiv->ClientWidth()));
        ASSERT_EQ(Kiv->GetScrollMax(SB_VERT),
                  std::max(0, static_cast<int>(plain.size()) * Kiv->LineHeight() - Kiv->ClientHeight()));

        // Pictures where the view is, and at two other places.
        ComparePictures(plain);
        const int keep = Kiv->VScroll();
        for (int k = 0; k < 2; ++k) {
            Kiv->SetVScroll(Pick(static_cast<int>(plain.size()) * std::max(1, Kiv->LineHeight()) + 50) - 20);
            ComparePictures(plain);
        }
        Kiv->SetVScroll(keep);
    }

    // A line of about `length` bytes of words, numbers, comments and strings, some of them tens of
    // kilobytes long so that they reach across the points where long lines keep their scan state.
    std::string LongLine(size_t length) {
        static const char* const words[] = {"begin ", "alpha ", "12 ", "$1F ", "x := y; ", "(", ")", "beta;", "  "};
        auto filler = [&](size_t n) {
            std::string text;
            while (text.size() < n) text += words[Pick(static_cast<int>(std::size(words)))];
            return text;
        };
        std::string line;
        while (line.size() < length) {
            const size_t span = Pick(2) ? 50 + static_cast<size_t>(Pick(3000)) : 60'000 + static_cast<size_t>(Pick(40'000));
            switch (Pick(6)) {
            case 0: line += "{ " + filler(span) + " }"; break;
            case 1: line += "'" + filler(span) + "' "; break;
            case 2: line += "(* " + filler(span) + " *)"; break;
            case 3: line += std::string(static_cast<size_t>(Pick(4000)), '7') + " "; break;
            default: line += filler(span); break;
            }
        }
        line.resize(length);
        return line;
    }

    // Keys, clicks, drags and selections anywhere along the long lines, and their lines, markers
    // and quote changed from outside.
    void LongLineAct() {
        static const char typed[] = "ab{}(*)'/ 9";
        const int x = Pick(Kiv->ClientWidth() + 40) - 20, y = Pick(Kiv->ClientHeight() + 40) - 20;
        TLineStore* lines = Kiv->Lines();
        // A long line and a place in it, the view scrolled there.
        auto pickLongLine = [&](int& line, int& column) {
            std::vector<int> longLines;
            for (int i = 0; i < lines->Count(); ++i)
                if (lines->LineLength(i) > 100'000) longLines.push_back(i);
            if (longLines.empty()) return false;
            line = longLines[static_cast<size_t>(Pick(static_cast<int>(longLines.size())))];
            column = Pick(4) ? Pick(lines->LineLength(line)) : lines->LineLength(line) - Pick(50);
            Kiv->SetHScroll(std::max(0, column * W - 50));
            Along = column;
            return true;
        };
        int line = 0, column = 0;
        Along = Kiv->CaretCol();
        switch (Pick(19)) {
        case 0:
        case 1: TestInput::Type(std::string(1, typed[Pick(static_cast<int>(sizeof typed) - 1)])); break;
        case 14:
        case 16:
        case 17:
        case 18:
            // A marker or quote typed far along a long line.
            if (pickLongLine(line, column)) {
                Backend.Advance(1000);
                TestInput::Click(Kiv, column * W - Kiv->HScroll() + 1, line * H + H / 2 - Kiv->VScroll());
                TestInput::Type(std::string(1, "{}'(*)/"[Pick(7)]));
            }
            break;
        case 15: {
            // A selection beginning or ending inside a two-byte marker, which then reads as two.
            if (!pickLongLine(line, column)) break;
            const std::string_view text = lines->Line(line);
            const size_t marker = text.find(Pick(2) ? "(*" : "*)", static_cast<size_t>(column));
            if (marker == std::string_view::npos) break;
            const int inside = static_cast<int>(lines->LineStart(line)) + static_cast<int>(marker) + 1;
            const int length = 1 + Pick(300);
            if (Pick(2))
                Kiv->SetSelection(inside, length);
            else
                Kiv->SetSelection(std::max(0, inside - length), inside - std::max(0, inside - length));
            break;
        }
        case 2: TestInput::PressKey(Pick(2) ? VK_BACK : VK_DELETE); break;
        case 3: TestInput::PressKey(VK_LEFT + Pick(4), Pick(2) ? Shift : None); break;
        case 4: TestInput::PressKey(Pick(2) ? VK_END : VK_HOME, (Pick(3) == 0 ? Ctrl : None) | (Pick(2) ? Shift : None)); break;
        case 5: Backend.Advance(1000); TestInput::Click(Kiv, x, Pick(lines->Count()) * H + H / 2); break;
        case 6: Backend.Advance(1000); TestInput::Drag(Kiv, x, y, Pick(Kiv->ClientWidth()), Pick(Kiv->ClientHeight()), 3); break;
        case 7: Kiv->SetHScroll(Pick(Kiv->GetScrollMax(SB_HORZ) + 1)); break;
        case 8: TestInput::PressKey(VK_RETURN); break;
        case 9: {
            // A byte of a line changed from outside, or a short line put in or taken out above.
            const int i = Pick(lines->Count());
            if (Pick(2)) {
                AnsiString line = lines->Get(i);
                if (!line.empty()) line[static_cast<size_t>(Pick(static_cast<int>(line.size())))] = typed[Pick(10)];
                lines->Put(i, line);
            } else if (Pick(2) || lines->Count() < 3) {
                lines->Insert(i, "x := 1; { y");
            } else if (lines->LineLength(i) < 1000) {
                lines->Delete(i);
            }
            break;
        }
        case 10: Kiv->SetBlockMarkers2(Pick(2) ? "(*" : "", Pick(2) ? "*)" : ""); break;
        case 11: Kiv->SetQuoteChar(Pick(2) ? '\'' : '"'); break;
        case 12: Kiv->SetLineComment(Pick(2) ? "//" : "(*"); break;
        default: TestInput::PressKey(VK_SHIFT); break;
        }
    }

    void Act() {
        static const char typed[] = "ab{}(*)'/ 9";
        const int x = Pick(Kiv->ClientWidth() + 40) - 20, y = Pick(Kiv->ClientHeight() + 40) - 20;
        switch (Pick(18)) {
        case 0: TestInput::Type(std::string(1, typed[Pick(static_cast<int>(sizeof typed) - 1)])); break;
        case 1: TestInput::PressKey(VK_RETURN); break;
        case 2: TestInput::PressKey(VK_BACK); break;
        case 3: TestInput::PressKey(VK_DELETE); break;
        case 4: TestInput::PressKey(VK_LEFT + Pick(4), Pick(2) ? Shift : None); break;
        case 5: TestInput::PressKey(Pick(2) ? VK_NEXT : VK_PRIOR, Pick(3) == 0 ? Shift : None); break;
        case 6: TestInput::PressKey(Pick(2) ? VK_END : VK_HOME, (Pick(2) ? Ctrl : None) | (Pick(3) == 0 ? Shift : None)); break;
        case 7: Backend.Advance(1000); TestInput::Click(Kiv, x, y); break;
        case 8: Backend.Advance(1000); TestInput::Drag(Kiv, x, y, Pick(Kiv->ClientWidth()), Pick(Kiv->ClientHeight() + 60) - 30, 3); break;
        case 9: TestInput::Wheel(Kiv, 10, 10, Pick(7) - 3); break;
        case 10: {
            std::string text;
            for (const std::string& line : RandomText(Pick(3) ? 1 + Pick(4) : 600)) text += line + "\r\n";
            Clipboard()->SetTextBuf(text.substr(0, text.size() - static_cast<size_t>(Pick(3))).c_str());
            TestInput::PressKey('V', ssCtrl);
            break;
        }
        case 11: TestInput::PressKey(Pick(2) ? int('X') : int(VK_DELETE), Pick(2) ? Ctrl : Shift); break;
        case 12: {
            // Lines changed from outside, through the string list.
            TLineStore* lines = Kiv->Lines();
            const int i = Pick(lines->Count());
            switch (Pick(3)) {
            case 0: lines->Put(i, RandomLine()); break;
            case 1: lines->Insert(i, RandomLine()); break;
            default: if (lines->Count() > 1) lines->Delete(i); break;
            }
            break;
        }
        case 13:
            if (Pick(4) == 0) SetLines(RandomText(Pick(2) ? 40 : 1500));
            break;
        case 14: {
            // The standard font changes and is measured again, as when the control takes the focus.
            static const char* const faces[] = {"Courier New", "MS Sans Serif"};
            Kiv->StandardFont()->SetName(faces[Pick(2)]);
            Kiv->StandardFont()->SetHeight(-10 - Pick(5));
            Kiv->StandardFont()->SetStyle(Pick(2) ? TFontStyles(fsBold) : TFontStyles(0));
            Kiv->CaretAction(caMeasureLineHeight, 0, 0);
            break;
        }
        case 15:
            if (Pick(2))
                Kiv->SetBlockMarkers2("(*", "*)");
            else
                Kiv->SetBlockMarkers2("", "");
            break;
        case 16: Kiv->SetVScroll(Pick(Kiv->Lines()->Count() * std::max(1, Kiv->LineHeight()))); break;
        default: TestInput::PressKey(VK_SHIFT); break;
        }
    }
};

}  // namespace

TEST_F(KivColorCacheTest, RandomInputKeepsEverySummaryEqualToTheFullComputation) {
    for (unsigned seed = 1; seed <= 2; ++seed) {
        Random.seed(seed);
        SetLines(RandomText(1800));
        Kiv->StandardFont()->SetName("Courier New");
        Kiv->StandardFont()->SetHeight(-12);
        Kiv->StandardFont()->SetStyle(0);
        ClickCaret(0, 0);
        for (int step = 0; step < 200; ++step) {
            Act();
            Compare();
            if (HasFatalFailure()) {
                ADD_FAILURE() << "seed " << seed << " step " << step;
                return;
            }
        }
    }
}

TEST_F(KivColorCacheTest, PicturesScrolledAcrossLongLinesEqualTheFullPainting) {
    // Long lines of every style, comments and strings opened far left of the view.
    std::vector<std::string> lines;
    for (int i = 0; i < 30; ++i) {
        std::string line;
        for (int k = 0; line.size() < 300 + 37 * static_cast<size_t>(i); ++k) {
            static const char* const pieces[] = {"begin ", "{ note ", "} ", "'text ", "' ", "(* x ", "*) ", "12 ",
                                                 "alpha ", "// c ", "x := y; "};
            line += pieces[(k * 7 + i) % std::size(pieces)];
        }
        lines.push_back(line);
    }
    SetLines(lines);
    ClickCaret(0, 3);
    TestInput::PressKey(VK_END);                        // sets the ranges and scrolls right
    TestInput::PressKey(VK_DOWN, ssShift);              // and a selection across the view
    const std::vector<AnsiString> plain = PlainLines();
    const int range = Kiv->GetScrollMax(SB_HORZ);
    ASSERT_GT(range, 2000);
    for (int position = 0; position <= range; position += 97) {
        Kiv->SetHScroll(position);
        ComparePictures(plain);
        if (HasFatalFailure()) return;
    }
}

TEST_F(KivColorCacheTest, LongLinesEditedAnywherePaintAsScannedFromTheirStart) {
    Random.seed(3);
    const std::vector<std::string> text = {"unit Long;", LongLine(100'000), LongLine(200'000), "{ open",
                                           LongLine(600'000), LongLine(300'000), "x := 1; }", "end."};
    SetLines(text);
    Kiv->StandardFont()->SetName("Courier New");
    Kiv->StandardFont()->SetHeight(-12);
    Kiv->StandardFont()->SetStyle(0);
    ClickCaret(0, 0);
    TestInput::PressKey(VK_END, ssCtrl);  // sets the ranges and scrolls to the end of the text
    for (int step = 0; step < 60; ++step) {
        // A selection typed over takes the long lines with it: they are put back.
        int longLines = 0;
        for (int i = 0; i < Kiv->Lines()->Count(); ++i) longLines += Kiv->Lines()->LineLength(i) > 100'000;
        if (longLines < 2) SetLines(text);
        LongLineAct();
        const std::vector<AnsiString> plain = PlainLines();
        ComparePictures(plain, true);
        // And anywhere along the lines, and right of the change, where the kept states are resumed.
        const int keep = Kiv->HScroll();
        Kiv->SetHScroll(Pick(Kiv->GetScrollMax(SB_HORZ) + 1));
        ComparePictures(plain, true);
        Kiv->SetHScroll((Along + Pick(250'000)) * W);
        ComparePictures(plain, true);
        Kiv->SetHScroll(keep);
        if (HasFatalFailure()) {
            ADD_FAILURE() << "step " << step;
            return;
        }
    }
    EXPECT_GT(Kiv->Lines()->Checkpoints().LinesKept(), 0u);
}
