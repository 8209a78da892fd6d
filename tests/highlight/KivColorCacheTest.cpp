// TKivColor's kept summaries (line starts, widest line, block flag above the view) against the
// literal computation: random keys, mouse gestures, edits, outside replacements, font and marker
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

    // The control's painting done with every line above the view walked and every index summed
    // from the top.
    void PaintLiterally(const std::vector<AnsiString>& plain) {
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
        PaintHighlightedLines(p);
    }

    // The form's composed pixels after the control's own paint and after the literal one.
    void ComparePictures(const std::vector<AnsiString>& plain) {
        Kiv->PaintLines();
        const std::vector<uint32_t> kept = GetWindowSurface(Form->Handle())->Pixels;
        PaintLiterally(plain);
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
