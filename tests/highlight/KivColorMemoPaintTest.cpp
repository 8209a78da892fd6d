// The highlighting memo's picture: the highlighted text lies exactly on the memo's own lines at any
// scroll position and covers it, the selection, the band repaint, the defaults and the description.
#include <gtest/gtest.h>

#include <functional>

#include "components/highlight/HighlightClasses.h"
#include "components/highlight/KivColor.h"
#include "platform/classes/FormStream.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/stdctrls/StdCtrlClasses.h"
#include "platform/win/Input.h"
#include "tests/highlight/KivColorMemoFixture.h"
#include "tests/highlight/RecordedStyle.h"

namespace {

// One drawn piece of text reduced to what two controls can be compared by: its characters, its
// height on screen and its style name. The horizontal position is left out, so equal runs say
// nothing about x. The stream operator is there for the failure messages.
struct TRunView {
    std::string text;
    int y;
    std::string style;
    friend bool operator==(const TRunView&, const TRunView&) = default;
    friend std::ostream& operator<<(std::ostream& os, const TRunView& r) {
        return os << "{'" << r.text << "' " << r.y << " " << r.style << "}";
    }
};

// Keeps the order of drawing, so comparing two results also compares the order in which the pieces
// were drawn. A record without a point makes at(0) throw instead of giving a made-up height.
std::vector<TRunView> Runs(const std::vector<TGdiRecord>& records) {
    std::vector<TRunView> out;
    for (const TGdiRecord& r : records) out.push_back({r.text, r.points.at(0).Y, StyleOf(r)});
    return out;
}

// Takes 0xRRGGBB and accepts full red with green below 0x80, ignoring blue. Pure red 0xFF0000
// passes, and so does a half blend such as 0xFF7F7F; white 0xFFFFFF fails on its green byte and
// black on its red byte.
bool IsRed(uint32_t rgb) { return (rgb >> 16) == 0xFF && (rgb & 0xFF00) < 0x8000; }

TEST_F(KivColorMemoTest, TheHighlightedTextCoversTheMemosOwnOnTheFirstLineAndTheFortiethAfterScrolling) {
    std::vector<std::string> lines(60, "  z := z + 1;");
    lines[0] = "begin end";
    lines[40] = "  if then begin";
    Memo->SetScrollBars(TScrollStyle::ssVertical);
    SetLines(lines);
    Memo->SetSelStart(0);
    DispatchPendingMessages();

    // Every pixel of a keyword line's cells, and of the cell beside the last word, keeps the
    // keyword's red: no pixel of the memo's own black text is left.
    auto checkLine = [this, &lines](int line) {
        const int y = Memo->PosFromChar(Memo->Buffer().LineStart(line)).Y;
        // Text starts one pixel in from the left edge. For "begin end", nine characters, this
        // gives 1 + 10 * W, so the blank cell after the last word is included.
        const int end = 1 + W * (static_cast<int>(lines[static_cast<size_t>(line)].size()) + 1);
        int red = 0;
        for (uint32_t rgb : Pixels(Memo, Rect(1, y, end, y + H))) {
            // Red text blended into white keeps the red byte at 0xFF, while any trace of black
            // text lowers it, so this one byte is enough. A failure here leaves only the lambda,
            // not the whole test.
            ASSERT_EQ(rgb >> 16, 0xFFu) << "line " << line << ": " << std::hex << rgb;
            red += IsRed(rgb);
        }
        // An entirely white line would pass the loop above, so some pixels must really be red.
        EXPECT_GT(red, 20) << "line " << line << " is drawn in the keyword font";
    };
    checkLine(0);
    WheelDown(10);
    ASSERT_EQ(Memo->TopRow(), 30);
    checkLine(40);
}

// Uses two new memos of equal size side by side, because the fixture's memo has a red keyword
// font. Each move is given to both memos, and the pictures are compared only after their scroll
// positions are known to agree.
TEST_F(KivColorMemoTest, InItsOwnFontAndColourItLooksExactlyAsThePlainMemoAtAnyScrollPosition) {
    // Every style in the memo's own font and colour: the highlighted text must fall on the memo's
    // pixels exactly, also for characters cut at the edges and the line above the view.
    auto* memo = new TKivColorMemo(Form.get());
    memo->SetParent(Form.get());
    memo->SetBounds(20, 20, 300, 200);
    auto* plain = new TMemo(Form.get());
    plain->SetParent(Form.get());
    plain->SetBounds(330, 20, 300, 200);
    // The highlighting memo starts without word wrap; the plain one has to be told, or their rows
    // would differ.
    plain->SetWordWrap(false);
    std::vector<std::string> lines;
    // The zero to six underscores give neighbouring lines different lengths, so that the line ends
    // fall on different columns.
    for (int i = 0; i < 70; ++i)
        lines.push_back("begin x" + std::to_string(i) + " := 'it''s' + $1F; (* note *) { more } // done " +
                        std::string(static_cast<size_t>(i % 7), '_') + "gjpqy[]|");
    TStringList list;
    for (const std::string& s : lines) list.Add(s);
    // The casts give both list elements one type; a braced list of two different pointer types
    // could not be deduced for the loop.
    for (TCustomMemo* m : {static_cast<TCustomMemo*>(memo), static_cast<TCustomMemo*>(plain)}) {
        m->Font()->SetName("Courier New");
        m->Font()->SetHeight(-12);
        m->SetScrollBars(TScrollStyle::ssBoth);
        m->SetLines(&list);
        m->SetSelStart(0);
    }
    DispatchPendingMessages();
    // The moves add up: each one starts where the one before it left the caret and the scroll
    // position. They go to the focused memo, which is why the loop below sets the focus before
    // each call.
    const std::vector<std::function<void()>> moves = {
        [] {},
        [] { TestInput::PressKey(VK_END); },
        [] { TestInput::PressKey(VK_NEXT); TestInput::PressKey(VK_NEXT); },
        [] { TestInput::PressKey(VK_LEFT, ssCtrl); TestInput::PressKey(VK_LEFT, ssCtrl); },
        [] { TestInput::PressKey(VK_END, ssCtrl); TestInput::PressKey(VK_UP); TestInput::PressKey(VK_END); },
    };
    for (size_t k = 0; k < moves.size(); ++k) {
        for (TCustomMemo* m : {static_cast<TCustomMemo*>(memo), static_cast<TCustomMemo*>(plain)}) {
            m->SetFocus();
            DispatchPendingMessages();
            moves[k]();
        }
        // Checked before the pixels, since memos scrolled differently would differ everywhere and
        // hide the real cause.
        ASSERT_EQ(memo->TopRow(), plain->TopRow());
        ASSERT_EQ(memo->HorzOffset(), plain->HorzOffset());
        EXPECT_EQ(Pixels(memo, memo->ClientRect()), Pixels(plain, plain->ClientRect()))
            << "after move " << k << " at row " << memo->TopRow() << ", offset " << memo->HorzOffset();
    }
    // Without these two checks the test could pass with a view that never left the top left
    // corner.
    EXPECT_GT(memo->TopRow(), 30);
    EXPECT_GT(memo->HorzOffset(), 0);
}

// Each line begins with its own number, as in "L12 xxx", so a recorded text can be traced back to
// its line and its drawing point compared with the place the memo itself gives that line's first
// character.
TEST_F(KivColorMemoTest, TheLinesLieOnTheMemosOwnLinesWhateverItsFontAndScrolling) {
    // The drawing calls of the literal computation (a kept picture draws only what changed).
    Memo->SetLiteralPainting(true);
    std::vector<std::string> lines;
    for (int i = 0; i < 80; ++i) lines.push_back("L" + std::to_string(i) + " " + std::string(70, 'x'));
    const struct {
        const char* name;
        const char* face;
        int height;
        TScrollStyle bars;
    } cases[] = {
        {"Courier New with scroll bars", "Courier New", -12, TScrollStyle::ssBoth},
        // 13 px lines: the memory context's first font would measure 14.
        {"MS Sans Serif without scroll bars", "MS Sans Serif", -11, TScrollStyle::ssNone},
    };
    for (const auto& c : cases) {
        Memo->Font()->SetName(c.face);
        Memo->Font()->SetHeight(c.height);
        Memo->SetScrollBars(c.bars);
        SetLines(lines);
        Focus();
        // The expected line height is the font height plus two: 14 for -12 and 13 for -11.
        ASSERT_EQ(Memo->LineHeight(), -c.height + 2) << c.name;
        for (int page = 0; page < 4; ++page) {
            StartLog();
            Memo->Refresh();
            const std::vector<TGdiRecord> texts = TextOuts();
            ASSERT_FALSE(texts.empty()) << c.name;
            int drawn = 0;
            for (const TGdiRecord& r : texts) {
                // Only the run that opens a line carries the number; blanks and the rows of x are
                // skipped, and so is an empty text, whose character 0 reads as the terminator.
                if (r.text[0] != 'L') continue;
                const int line = std::stoi(r.text.substr(1));
                const TPoint native = Memo->PosFromChar(Memo->Buffer().LineStart(line));
                EXPECT_EQ(r.points.at(0), native) << c.name << " line " << line << " at row " << Memo->TopRow();
                // Counts the runs that open the top row's line. A painter starting one row late
                // would leave this at 0, and one drawing the line twice would make it 2.
                drawn += line == Memo->TopRow();
            }
            EXPECT_EQ(drawn, 1) << c.name << ": the first visible line is drawn once";
            // Pages down from the keyboard; the memo without bars scrolls all the same.
            TestInput::PressKey(VK_NEXT);
            // End moves the caret far to the right, so that the following pages are checked with a
            // horizontal offset as well.
            TestInput::PressKey(VK_END);
        }
        EXPECT_GT(Memo->TopRow(), 20) << c.name;
        EXPECT_GT(Memo->HorzOffset(), 0) << c.name;
    }
}

// Characters 5 to 7 of "begin x end" are selected, that is the blank, the x and the blank after
// it. The second colour shows that a change of the system colour reaches the next repaint.
TEST_F(KivColorMemoTest, TheSelectionGetsTheSystemHighlightColour) {
    SetLines({"begin x end"});
    Memo->SetSelStart(5);
    Memo->SetSelLength(3);
    for (COLORREF highlight : {GetSysColor(COLOR_HIGHLIGHT), RGB(10, 200, 30)}) {
        SetSysColor(COLOR_HIGHLIGHT, highlight);
        StartLog();
        Memo->Refresh();
        std::vector<std::string> selected;
        for (const TGdiRecord& r : TextOuts()) {
            // The opaque background mode is what marks a selected run here; text outside the
            // selection is passed over.
            if (r.bkMode != OPAQUE) continue;
            selected.push_back(r.text);
            EXPECT_EQ(r.bkColor, highlight);
        }
        EXPECT_EQ(selected, (std::vector<std::string>{" ", "x", " "}));
        // Cell 5 is the selected blank, so no glyph can cover the pixel and it shows the
        // background alone.
        const uint32_t shown = Pixel(Memo, 1 + 5 * W + 2, 1 + H / 2);
        // A COLORREF holds blue in its high byte and a picture pixel holds red there, so the outer
        // bytes are swapped: RGB(10, 200, 30) is 0x1EC80A and must appear as 0x0AC81E.
        EXPECT_EQ(shown, ((highlight & 0xFF) << 16) | (highlight & 0xFF00) | (highlight >> 16 & 0xFF));
    }
}

// Separates the repaint made by the character from the one that follows it, by taking pictures
// before the character, straight after it and once the pending messages are handled.
TEST_F(KivColorMemoTest, ABandRepaintOnAScrolledMemoShowsTheCaretsLineAndKeepsTheRest) {
    std::vector<std::string> lines(60, "  x := y;");
    lines[35] = "  begi";
    Memo->SetScrollBars(TScrollStyle::ssVertical);
    SetLines(lines);
    Focus();
    WheelDown(10);
    ASSERT_EQ(Memo->TopRow(), 30);
    const int y = 1 + 5 * H;   // line 35 on screen
    Backend.Advance(1000);
    // Three pixels into cell 6 is just behind the six characters of "  begi", so the caret lands
    // at the end of the word that the n will complete.
    TestInput::Click(Memo, 1 + 6 * W + 3, y + H / 2);
    ASSERT_EQ(Memo->CaretPos(), Point(6, 35));
    TestInput::KeyDown('N');

    const TRect client = Memo->ClientRect();
    // Taken after the key-down, which repaints by itself, so that differences from here on come
    // from the character alone.
    const std::vector<uint32_t> before = Pixels(Memo, client);
    WinInput::Char('n');   // the character's band repaint, before the memo's own repaint
    // Must be read before the messages are dispatched; afterwards the memo's own repaint would
    // have covered what the band drew.
    const std::vector<uint32_t> band = Pixels(Memo, client);
    DispatchPendingMessages();
    TestInput::KeyUp('N');
    const std::vector<uint32_t> after = Pixels(Memo, client);

    // Two lines above and below the caret's line are repainted; every other pixel stayed.
    const int bandTop = y - 2 * H, bandBottom = y + 3 * H;
    int red = 0, changed = 0;
    for (int row = 0; row < client.Height(); ++row)
        for (int col = 0; col < client.Width(); ++col) {
            // The picture is stored row after row from the top, so the index is the row times the
            // width plus the column.
            const size_t i = static_cast<size_t>(row * client.Width() + col);
            if (row < bandTop || row >= bandBottom) {
                ASSERT_EQ(band[i], before[i]) << col << "," << row;
            }
            changed += band[i] != before[i];
            red += row >= y && row < y + H && IsRed(band[i]);
        }
    EXPECT_GT(red, 20) << "the typed keyword shows in the keyword font";
    EXPECT_GT(changed, 0);
    EXPECT_EQ(after, band) << "the memo's own repaint shows nothing the band did not";
}

// No expected styles are written down: the highlighting control, given the same lines, keywords
// and scroll position, is the reference. The cases open, close or hide a comment marker above the
// view, and its effect has to carry into the visible lines.
TEST_F(KivColorMemoTest, LinesAboveTheViewCarryTheBlockCommentAsTheHighlightingControlDoes) {
    // The drawing calls of the literal computation (a kept picture draws only what changed).
    Memo->SetLiteralPainting(true);
    auto* kiv = new TKivColor(Form.get());
    kiv->SetParent(Form.get());
    kiv->SetBounds(330, 20, 300, 200);
    // Both controls need the same keywords, or their styles would differ for reasons unrelated to
    // comments.
    TStringList words;
    for (int i = 0; i < Memo->KeyWords()->Count(); ++i) words.Add(Memo->KeyWords()->Get(i));
    kiv->AssignKeyWords(words);
    Memo->SetScrollBars(TScrollStyle::ssVertical);
    const struct {
        const char* top;     // line 0, far above the view
        const char* above;   // line 5, just above it
    } cases[] = {
        {"{ opens", "word"},  {"(* opens", "word"}, {"{ closes }", "word"}, {"'{'", "word"},
        {"word", "x := '(*'"}, {"word", "// (*"}, {"word", "(* here"},  {"{", "*) closed"},
    };
    bool sawComment = false;
    for (const auto& c : cases) {
        std::vector<std::string> lines(40, "begin 12 end");
        lines[0] = c.top;
        lines[5] = c.above;
        SetLines(lines);
        TStringList list;
        for (const std::string& s : lines) list.Add(s);
        kiv->AssignLines(list);
        Memo->SetSelStart(0);
        WheelDown(2);
        ASSERT_EQ(Memo->TopRow(), 6);
        kiv->SetVScroll(6 * H);

        StartLog();
        Memo->Refresh();
        const std::vector<TRunView> memoRuns = Runs(TextOuts());
        // Restarting the log keeps the memo's drawing calls out of the control's list.
        StartLog();
        kiv->Refresh();
        const std::vector<TRunView> kivRuns = Runs(TextOuts());
        EXPECT_EQ(memoRuns, kivRuns) << c.top << " / " << c.above;
        ASSERT_FALSE(memoRuns.empty());
        // The last run belongs to the lowest line drawn, so a comment style there means that a
        // comment opened above the view is still open at its end.
        sawComment = sawComment || memoRuns.back().style == "comment";
        // Scrolls back up so that the next case's two notches again end at row 6.
        WheelDown(-2);
    }
    // Two controls that both ignored comments would agree in every case; at least one case must
    // really end in a comment.
    EXPECT_TRUE(sawComment);
}

TEST_F(KivColorMemoTest, CharacterSetsAndDefaults) {
    auto* fresh = new TKivColorMemo(Form.get());
    EXPECT_EQ(fresh->KeyWords()->Count(), 0);
    EXPECT_FALSE(fresh->KeyWords()->Sorted());
    EXPECT_FALSE(fresh->WordWrap());
    EXPECT_TRUE(fresh->Highlighing());
    EXPECT_FALSE(fresh->Painting());
    for (TFont* f : {fresh->KommentarFont(), fresh->StandardFont(), fresh->KeywordFont(), fresh->StringFont(),
                     fresh->INtegerFont(), fresh->SymboFont()}) {
        EXPECT_EQ(f->Name(), "Courier New");
        EXPECT_EQ(f->Height(), -12);
        EXPECT_EQ(f->Color(), clWindowText);
        EXPECT_EQ(f->Style(), 0u);
    }
    // The highlighting control's sets less code 180, which is a word character here.
    TCharSet expected = DefaultKivSymbols();
    expected.reset(180);
    EXPECT_EQ(fresh->Symbols(), expected);
    TKivColor kiv(nullptr);
    EXPECT_EQ(fresh->Delimiters() | TCharSet().set(180), kiv.Delimiters());

    TStringList words;
    // The literal is in two parts because b is a hexadecimal digit and would otherwise join the
    // escape. 0xB4 is code 180, the character on which the two controls differ.
    words.Add("a\xB4" "b");
    Memo->SetKeyWords(&words);
    kiv.AssignKeyWords(words);
    std::vector<THighlightRun> memoRuns, kivRuns;
    TScanState a, b;
    ScanLine(Memo->Syntax(), "a\xB4" "b", a, 0, 0, memoRuns);
    ScanLine(kiv.Syntax(), "a\xB4" "b", b, 0, 0, kivRuns);
    // To the memo the three characters are one word and so a keyword; the control splits at code
    // 180 and gets three runs from the same text.
    EXPECT_EQ(memoRuns, (std::vector<THighlightRun>{{0, 3, rsKeyword, false}}));
    EXPECT_EQ(kivRuns.size(), 3u);

    // Keywords keep their order and duplicates; the lookup ignores case; nil changes nothing.
    words.Clear();
    for (const char* w : {"then", "Begin", "begin"}) words.Add(w);
    Memo->SetKeyWords(&words);
    Memo->SetKeyWords(nullptr);
    EXPECT_EQ(Memo->KeyWords()->Text(), "then\r\nBegin\r\nbegin\r\n");
    EXPECT_TRUE(Memo->Syntax().IsKeyword("BEGIN"));
}

TEST_F(KivColorMemoTest, APaintDuringAPaintDrawsNothingAndAFailedPaintBlocksNoLaterOne) {
    // The drawing calls of the literal computation (a kept picture draws only what changed).
    Memo->SetLiteralPainting(true);
    SetLines({"one two three"});
    // Runs an action in the middle of a paint. It installs itself as the drawing recorder and puts
    // the previous one back when destroyed, also when an exception passes, so hooks must end in
    // the reverse order of their creation. What it receives is not handed on to the previous
    // recorder.
    class THook : public TGdiRecorder {
    public:
        explicit THook(std::function<void()> action) : FAction(std::move(action)) { FPrevious = SetGdiRecorder(this); }
        ~THook() override { SetGdiRecorder(FPrevious); }
        void Record(const TGdiRecord& r) override {
            // The count rises before the action runs, so a text drawn from inside the action would
            // be number 2 and could not start it again. Empty texts are not counted.
            if (r.kind == TGdiRecord::Text && !r.text.empty() && ++Texts == 1) FAction();
        }
        int Texts = 0;
    private:
        std::function<void()> FAction;
        TGdiRecorder* FPrevious = nullptr;
    };
    {
        // The nested call must return without drawing; had it painted as well, the count would be
        // 10 instead of 5.
        THook reenter([this] {
            EXPECT_TRUE(Memo->Painting());
            Memo->PaintHighlighted(hpWhole);
        });
        Memo->PaintHighlighted(hpWhole);
        EXPECT_EQ(reenter.Texts, 5);   // one, space, two, space, three: drawn once
    }
    {
        // The exception leaves from inside the first text output, and the painting state has to be
        // cleared on that way out, or the paint below would be refused as a nested one.
        THook fail([] { throw Exception("drawing failed"); });
        EXPECT_THROW(Memo->PaintHighlighted(hpWhole), Exception);
    }
    EXPECT_FALSE(Memo->Painting());
    StartLog();
    Memo->PaintHighlighted(hpWhole);
    EXPECT_EQ(TextOuts().size(), 5u);
}

// The description asks for Arial at -20, which loading must replace with Courier New at -12 while
// keeping the bold style. The classes are registered first because the reader creates the objects
// from their class names.
TEST_F(KivColorMemoTest, ADescriptionSetsItsPropertiesAndLoadingForcesTheMemosFont) {
    RegisterControlClasses();
    RegisterStdCtrlClasses();
    RegisterHighlightClasses();
    const char* const description = R"(object Form2: TForm
  object ColorMemo: TKivColorMemo
    Left = 8
    Top = 16
    Width = 185
    Height = 89
    Font.Height = -20
    Font.Name = 'Arial'
    Font.Style = [fsBold]
    KeyWords.Strings = (
      'then'
      'Begin'
      'begin')
    KeywordFont.Color = clRed
    KeywordFont.Height = -12
    KeywordFont.Name = 'Courier New'
    KeywordFont.Style = [fsBold]
    KommentarFont.Style = [fsItalic]
    Highlighing = False
    Lines.Strings = (
      'ColorMemo')
    ParentFont = False
    WordWrap = False
  end
end
)";
    std::unique_ptr<TComponent> form(ReadComponent(description, nullptr));
    // The form owns the memo, so this pointer must not be deleted. The cast gives null both for a
    // missing component and for one of another class, and the next line catches either.
    auto* memo = dynamic_cast<TKivColorMemo*>(form->FindComponent("ColorMemo"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Font()->Name(), "Courier New");
    EXPECT_EQ(memo->Font()->Height(), -12);
    EXPECT_EQ(memo->Font()->Style(), static_cast<TFontStyles>(fsBold)) << "the other attributes stay";
    EXPECT_EQ(memo->KeyWords()->Count(), 3);
    EXPECT_EQ(memo->KeywordFont()->Color(), clRed);
    EXPECT_EQ(memo->KeywordFont()->Style(), static_cast<TFontStyles>(fsBold));
    EXPECT_EQ(memo->KommentarFont()->Style(), static_cast<TFontStyles>(fsItalic));
    EXPECT_FALSE(memo->Highlighing());
    EXPECT_FALSE(memo->WordWrap());
    EXPECT_EQ(memo->Text(), "ColorMemo\r\n");

    // Written back, the description reads into the same memo again.
    const std::string written = WriteComponentRes(form.get());
    std::unique_ptr<TComponent> again(ReadComponent(written, nullptr));
    // The second writing is compared with the first and not with the description above, whose font
    // name and height were replaced during loading.
    EXPECT_EQ(WriteComponentRes(again.get()), written);
    EXPECT_NE(written.find("    Highlighing = False\n"), std::string::npos) << written;
}

}  // namespace
