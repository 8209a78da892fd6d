// The memo's kept line starts, rows, widths and x marks against the literal computation: one
// random run of keys, mouse gestures and outside changes given to a memo that keeps them and to
// one that computes everything afresh, compared after every step down to the painted pixels.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/controls/Clipboard.h"
#include "tests/stdctrls/StdCtrlsFixture.h"

namespace {

// Plays the same random actions on an ordinary memo and on one set to literal computation, and
// compares what each shows after every step. The run and the starting text are made up completely
// beforehand, without looking at a memo, so both get the same input. Apply turns one action into
// keys, mouse gestures or calls, Snap records the state and hashes the pixels, and Play strings
// the two together for one memo. The memos take turns at the same place on the form, with one
// hidden while the other is played, because focus, caret, clipboard and the form's surface are
// shared between them.
class TLiteralMemo : public TMemo {
public:
    explicit TLiteralMemo(TComponent* owner) : TMemo(owner) { SetLiteralComputation(true); }
};

// What a person and a program can see of a memo after a step.
struct TSnapshot {
    std::string Text;
    int SelStart = 0, SelLength = 0;
    // CaretPos is what the memo reports, and Caret is where the caret really stands on the screen;
    // the two are recorded apart so that a caret left behind shows up.
    TPoint CaretPos, Caret;
    int TopRow = 0, HorzOffset = 0;
    std::vector<int> Bars;       // range, page and position of both bars
    uint64_t Picture = 0;        // a hash of the client area's pixels
    uint64_t Frame = 0;          // and of the rest of the memo: border and bars
    // The defaulted comparison covers every member, so a field added here takes part without
    // further work.
    friend bool operator==(const TSnapshot&, const TSnapshot&) = default;
};

// gtest prints both snapshots with this when they differ. The text is given by its size only, to
// keep the message readable.
std::ostream& operator<<(std::ostream& out, const TSnapshot& s) {
    out << "sel " << s.SelStart << "+" << s.SelLength << " caret " << s.CaretPos.X << "," << s.CaretPos.Y << " at "
        << s.Caret.X << "," << s.Caret.Y << " top " << s.TopRow << " left " << s.HorzOffset << " bars";
    for (int b : s.Bars)
        out << " " << b;
    return out << " picture " << s.Picture << " frame " << s.Frame << " text " << s.Text.size() << " bytes";
}

// One step of the run: a key, typed text, a gesture, or a change from outside.
struct TAction {
    // The kind decides how Apply reads A to D and S. Drag uses two points, Wheel a point and a
    // direction, the line actions a raw number that Apply brings into range, and the text actions
    // use S.
    enum TKind { Key, Type, Click, ShiftClick, DoubleClick, Drag, Wheel, Paste, PutLine, InsertLine, DeleteLine,
                 AssignLines, SetText, SetSel, Font, WordWrap, ScrollBars, Width };
    // Not explicit, so that RandomRun can assign a braced list. S has no parameter and is filled
    // in after the assignment, which would otherwise wipe it.
    TAction(TKind kind, int a = 0, int b = 0, int c = 0, int d = 0) : Kind(kind), A(a), B(b), C(c), D(d) {}
    TKind Kind;
    int A, B, C, D;
    std::string S;
};

std::string RandomLine(std::mt19937& rng) {
    static const char* const words[] = {"begin", "end;", "x", "  ", "\t", "FLines.Count", "if", "then", "a := b;",
                                        "// note", "WWW", "i", "procedure"};
    std::string s;
    // Between 0 and 7 words; with 0 the line is empty unless the long tail below is added.
    const int n = static_cast<int>(rng() % 8);
    for (int i = 0; i < n; ++i)
        s += std::string(words[rng() % std::size(words)]) + (rng() % 3 ? " " : "");
    if (rng() % 10 == 0)   // long enough for x marks
        s += std::string(250 + rng() % 450, "ab \t"[rng() % 4]) + "tail";
    return s;
}

std::string RandomText(std::mt19937& rng, int lines) {
    // CR LF stands twice so that it comes up half the time. A lone CR followed by an empty line
    // that ends in LF also spells CR LF, so a text can hold fewer breaks than `lines`.
    static const char* const breaks[] = {"\r\n", "\r\n", "\n", "\r"};
    std::string s;
    for (int i = 0; i < lines; ++i)
        s += RandomLine(rng) + breaks[rng() % std::size(breaks)];
    return s;
}

std::vector<TAction> RandomRun(std::mt19937& rng, int steps) {
    struct TKeyChoice {
        int vk;
        unsigned shift;
    };
    // Backspace is listed twice and so comes up twice as often as any other key in the table.
    static const TKeyChoice keys[] = {
        {VK_LEFT, 0}, {VK_RIGHT, 0}, {VK_UP, 0}, {VK_DOWN, 0}, {VK_LEFT, ssShift}, {VK_RIGHT, ssShift},
        {VK_UP, ssShift}, {VK_DOWN, ssShift}, {VK_HOME, 0}, {VK_END, 0}, {VK_END, ssShift}, {VK_HOME, ssCtrl},
        {VK_END, ssCtrl}, {VK_END, ssCtrl | ssShift}, {VK_NEXT, 0}, {VK_PRIOR, 0}, {VK_NEXT, ssShift},
        {VK_RETURN, 0}, {VK_BACK, 0}, {VK_BACK, 0}, {VK_DELETE, 0}, {VK_DELETE, ssCtrl}, {VK_RIGHT, ssCtrl},
        {VK_LEFT, ssCtrl}, {VK_TAB, 0}, {'Z', ssCtrl}, {'X', ssCtrl}, {'C', ssCtrl}, {'V', ssCtrl}, {'A', ssCtrl}};
    std::vector<TAction> run;
    for (int i = 0; i < steps; ++i) {
        TAction a{TAction::Key};
        // Drawn for every step, whether or not its action uses a point.
        const int x = static_cast<int>(rng() % 200), y = static_cast<int>(rng() % 140);
        // Out of a hundred: below 40 is a key, 40 to 59 typed text, 60 to 65 a click, and so on
        // down to 99, which changes the width. Changes that lay out the whole text afresh are kept
        // rare, so that longer stretches of small edits lie between them.
        const int pick = static_cast<int>(rng() % 100);
        if (pick < 40) {
            const TKeyChoice& k = keys[rng() % std::size(keys)];
            a = {TAction::Key, k.vk, static_cast<int>(k.shift)};
        } else if (pick < 60) {
            static const char* const typed[] = {"a", "b", " ", "xyz", "\r", "end;", "(", "\t"};
            a = {TAction::Type};
            a.S = typed[rng() % std::size(typed)];
        } else if (pick < 66) {
            a = {TAction::Click, x, y};
        } else if (pick < 69) {
            a = {TAction::ShiftClick, x, y};
        } else if (pick < 72) {
            a = {TAction::DoubleClick, x, y};
        } else if (pick < 76) {
            a = {TAction::Drag, x, y, static_cast<int>(rng() % 200), static_cast<int>(rng() % 140)};
        } else if (pick < 80) {
            a = {TAction::Wheel, x, y, rng() % 2 ? 1 : -1};
        } else if (pick < 83) {
            a = {TAction::Paste};
            // One to four lines with breaks and a last one without, so the pasted text runs on
            // into what follows the caret.
            a.S = RandomText(rng, 1 + static_cast<int>(rng() % 4)) + RandomLine(rng);
        } else if (pick < 85) {
            // The number of lines at that step is not known yet, so this is a raw number from 0 to
            // 39 that Apply reduces to a valid index.
            a = {TAction::PutLine, static_cast<int>(rng() % 40)};
            a.S = RandomLine(rng);
        } else if (pick < 87) {
            a = {TAction::InsertLine, static_cast<int>(rng() % 40)};
            a.S = RandomLine(rng);
        } else if (pick < 89) {
            a = {TAction::DeleteLine, static_cast<int>(rng() % 40)};
        } else if (pick < 90) {
            a = {TAction::AssignLines};
            a.S = RandomText(rng, 10 + static_cast<int>(rng() % 30));
        } else if (pick < 91) {
            a = {TAction::SetText};
            a.S = RandomText(rng, static_cast<int>(rng() % 30));
        } else if (pick < 93) {
            a = {TAction::SetSel, static_cast<int>(rng() % 3000), static_cast<int>(rng() % 40)};
        } else if (pick < 95) {
            a = {TAction::Font, static_cast<int>(rng() % 4)};
        } else if (pick < 97) {
            a = {TAction::WordWrap};
        } else if (pick < 99) {
            a = {TAction::ScrollBars, static_cast<int>(rng() % 4)};
        } else {
            a = {TAction::Width, 120 + static_cast<int>(rng() % 80)};
        }
        run.push_back(a);
    }
    return run;
}

class MemoDifferentialTest : public StdCtrlsTest {
protected:
    // Typed text and keys go to the focused control and not to `memo`, so the memo must have the
    // focus before this is called. Play sees to that.
    void Apply(TMemo* memo, const TAction& a) {
        TStrings* lines = memo->Lines();
        switch (a.Kind) {
        case TAction::Key: TestInput::PressKey(a.A, static_cast<unsigned>(a.B)); break;
        case TAction::Type: TestInput::Type(a.S); break;
        case TAction::Click: TestInput::Click(memo, a.A, a.B); break;
        case TAction::ShiftClick:
            TestInput::KeyDown(VK_SHIFT);
            TestInput::Click(memo, a.A, a.B);
            TestInput::KeyUp(VK_SHIFT);
            break;
        case TAction::DoubleClick: TestInput::DoubleClick(memo, a.A, a.B); break;
        case TAction::Drag: TestInput::Drag(memo, a.A, a.B, a.C, a.D); break;
        case TAction::Wheel: TestInput::Wheel(memo, a.A, a.B, a.C); break;
        case TAction::Paste:
            Clipboard()->SetAsText(a.S);
            TestInput::PressKey('V', ssCtrl);
            break;
        case TAction::PutLine:
            // An empty memo has no line to replace, and the remainder by 0 would be undefined.
            if (lines->Count() > 0)
                lines->Put(a.A % lines->Count(), a.S);
            break;
        // One more place than there are lines, so a line can also go behind the last, and an empty
        // memo still has place 0. With 10 lines, 37 becomes 37 % 11 = 4.
        case TAction::InsertLine: lines->Insert(a.A % (lines->Count() + 1), a.S); break;
        case TAction::DeleteLine:
            if (lines->Count() > 0)
                lines->Delete(a.A % lines->Count());
            break;
        case TAction::AssignLines: {
            TStringList list;
            list.SetText(a.S);
            lines->Assign(&list);
            break;
        }
        case TAction::SetText: memo->SetText(a.S); break;
        case TAction::SetSel:
            // The position behind the last character is allowed too: in 100 characters, 2500
            // becomes 2500 % 101 = 76. The length comes second and may reach beyond the end of the
            // text.
            memo->SetSelStart(a.A % (memo->GetTextLen() + 1));
            memo->SetSelLength(a.B);
            break;
        case TAction::Font: {
            static const int heights[] = {-11, -13, -16, -12};
            // Both the height and the typeface hang on A, so its four values give four different
            // fonts.
            memo->Font()->SetHeight(heights[a.A]);
            memo->Font()->SetName(a.A % 2 ? "Courier New" : "MS Sans Serif");
            break;
        }
        // Turns over the memo's present setting, which is the same in both memos as long as they
        // have agreed so far.
        case TAction::WordWrap: memo->SetWordWrap(!memo->WordWrap()); break;
        case TAction::ScrollBars: memo->SetScrollBars(static_cast<TScrollStyle>(a.A)); break;
        case TAction::Width: memo->SetWidth(a.A); break;
        }
        // Whatever the action left in the queue, painting included, is done before Snap looks at
        // the result.
        DispatchPendingMessages();
        Backend.Advance(700);   // no two clicks of different steps make a double click
    }

    TSnapshot Snap(TMemo* memo) {
        TSnapshot s;
        s.Text = memo->Text();
        s.SelStart = memo->SelStart();
        s.SelLength = memo->SelLength();
        s.CaretPos = memo->CaretPos();
        // There is one caret for all controls, so this is the memo's only while the memo has the
        // focus.
        s.Caret = GetCaretState().Pos;
        s.TopRow = memo->TopRow();
        s.HorzOffset = memo->HorzOffset();
        for (int bar : {SB_VERT, SB_HORZ}) {
            SCROLLINFO si;
            si.fMask = SIF_ALL;
            GetScrollInfo(memo->Handle(), bar, &si);
            s.Bars.insert(s.Bars.end(), {si.nMin, si.nMax, static_cast<int>(si.nPage), si.nPos});
        }
        // The pixels are read from the form's surface, so screen positions are turned into
        // positions relative to the form.
        const TPoint origin = memo->ClientToScreen(Point(0, 0));
        const TPoint client = Point(origin.X - Form->Left(), origin.Y - Form->Top());
        const TPoint outer = memo->Parent()->ClientToScreen(Point(memo->Left(), memo->Top()));
        // The memo's whole outer rectangle, border and scroll bars included; the client area lies
        // inside it.
        const TRect frame = Bounds(outer.X - Form->Left(), outer.Y - Form->Top(), memo->Width(), memo->Height());
        uint64_t picture = 1469598103934665603ull, rest = picture;
        for (int y = frame.Top; y < frame.Bottom; ++y)
            for (int x = frame.Left; x < frame.Right; ++x) {
                const bool inClient = x >= client.X && x < client.X + memo->ClientWidth() && y >= client.Y &&
                                      y < client.Y + memo->ClientHeight();
                // Each pixel goes into exactly one of the two hashes, which tells a difference in
                // the text from one in the border or the bars.
                uint64_t& hash = inClient ? picture : rest;
                // Mixing the colour in before multiplying makes the result depend on the order of
                // the pixels, so a picture that has merely shifted gives a different number as
                // well.
                hash ^= Surface()->PixelColor(x, y);
                hash *= 1099511628211ull;
            }
        s.Picture = picture;
        s.Frame = rest;
        return s;
    }

    // Runs the actions on a memo from the same start and returns what each step left.
    std::vector<TSnapshot> Play(TMemo* memo, const std::string& start, const std::vector<TAction>& run) {
        // A run may paste before it has copied anything, and the clipboard still holds what the
        // previous play left there. Both plays have to start from the same content.
        Clipboard()->SetAsText("clip\r\nboard");
        // The runs contain Tab. Without this it would move the focus away, and the keys after it
        // would miss the memo.
        memo->SetWantTabs(true);
        memo->SetText(start);
        memo->SetFocus();
        DispatchPendingMessages();
        Backend.Advance(1000);
        std::vector<TSnapshot> snaps;
        for (const TAction& a : run) {
            Apply(memo, a);
            snaps.push_back(Snap(memo));
        }
        // Clears the place for the other memo, which has the same bounds.
        memo->Hide();
        return snaps;
    }
};

TEST_F(MemoDifferentialTest, KeptAndLiteralMemosAgreeAfterEveryStepOfRandomRuns) {
    // Fixed seeds, so a failing step comes back when the same build is run again.
    for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 rng(seed);
        const std::string start = RandomText(rng, 24);
        // Drawn from the same generator after the starting text, so one seed fixes both.
        const std::vector<TAction> run = RandomRun(rng, 100);
        // The two memos must have the same place, size and scroll bars, or the pixel hashes and
        // bar values could not be compared.
        TMemo* kept = Make<TMemo>(5, 5, 200, 140);
        TMemo* literal = Make<TLiteralMemo>(5, 5, 200, 140);
        kept->SetScrollBars(TScrollStyle::ssBoth);
        literal->SetScrollBars(TScrollStyle::ssBoth);
        // Hidden before the form appears, so that it does not cover the memo that is played first.
        literal->Hide();
        ShowForm();
        const std::vector<TSnapshot> a = Play(kept, start, run);
        literal->Show();
        const std::vector<TSnapshot> b = Play(literal, start, run);
        // Compared once both plays are over. The assertion stops at the first step that differs,
        // as the ones after it would mostly just carry the difference on; the action is printed as
        // the number of its kind.
        for (size_t i = 0; i < run.size(); ++i)
            ASSERT_EQ(a[i], b[i]) << "seed " << seed << " step " << i << " action " << run[i].Kind;
        // Both go before the next seed puts two new memos in the same place on the same form.
        delete kept;
        delete literal;
    }
}

}  // namespace
