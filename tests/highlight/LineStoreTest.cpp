// The block line store against a plain list of lines: random edits, then every line, start,
// lookup and summary compared with the computation over the plain list.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "components/highlight/HighlightScanner.h"
#include "components/highlight/LineStore.h"
#include "components/highlight/TextModel.h"

namespace {

// Puts a TLineStore and a plain vector of lines through the same random edits and checks that both
// answer alike. Step makes one draw and applies the chosen edit to both sides; Compare then
// recomputes what the store reports from the plain lines and ends in CompareScans, which checks
// scans resumed from kept states. Edits, queries and selections draw from one generator, so a seed
// repeats a whole run, and an added or removed draw changes everything after it. Stamp stands for
// the settings in force: measures and block markers both derive from it, so it must move whenever
// they do.
class TStoreCheck {
public:
    // Points are kept every few bytes, so that short lines hold many.
    explicit TStoreCheck(unsigned seed) : Random(seed) { Store.Checkpoints().SetSpacing(4); }

    std::mt19937 Random;
    TLineStore Store;
    std::vector<AnsiString> Plain;
    uint64_t Stamp = 1;

    // Gives 0 to n - 1, and 0 for an empty range. That 0 is no valid index into an empty list, so
    // callers that need an existing line test the count first.
    int Pick(int n) { return n <= 0 ? 0 : static_cast<int>(Random() % static_cast<unsigned>(n)); }

    AnsiString RandomLine() {
        // No piece holds a line break, so text joined from these lines can split back into the
        // same lines when the whole text is set.
        static const char* const pieces[] = {"begin", " ", "end;", "{", "}", "(*", "*)", "x := 1", "'s'", "//", "a", ""};
        AnsiString line;
        if (Pick(200) == 0) return AnsiString(static_cast<size_t>(70000 + Pick(5000)), 'w');  // past a block's bytes
        for (int k = Pick(8); k > 0; --k) line += pieces[Pick(static_cast<int>(std::size(pieces)))];
        return line;
    }
    std::vector<AnsiString> RandomLines(int n) {
        std::vector<AnsiString> lines;
        for (int k = 0; k < n; ++k) lines.push_back(RandomLine());
        return lines;
    }

    void Step() {
        const int count = static_cast<int>(Plain.size());
        // Ten of the eleven values have a case; the last falls to the default, so now and then the
        // comparison runs again on a store that was not edited.
        switch (Pick(11)) {
        case 0: {
            // The extra value allows i == count, an insertion behind the last line and the only
            // choice while the list is empty.
            const int i = Pick(count + 1);
            const AnsiString s = RandomLine();
            Store.Insert(i, s);
            Plain.insert(Plain.begin() + i, s);
            break;
        }
        case 1:
            if (count > 0) {
                const int i = Pick(count);
                const AnsiString s = RandomLine();
                Store.Put(i, s);
                Plain[static_cast<size_t>(i)] = s;
            }
            break;
        case 2:
            if (count > 0) {
                const int i = Pick(count);
                Store.Delete(i);
                Plain.erase(Plain.begin() + i);
            }
            break;
        case 3:
            if (count > 0) {
                const int i = Pick(count);
                const int length = static_cast<int>(Plain[static_cast<size_t>(i)].size());
                if (length > 0) {
                    const int column = Pick(length);
                    Store.EraseByte(i, column);
                    Plain[static_cast<size_t>(i)].erase(static_cast<size_t>(column), 1);
                }
            }
            break;
        case 4:
            if (count > 1) {
                // The last line is never picked, as it has no next line: with 2 lines, i is 0.
                const int i = Pick(count - 1);
                Store.JoinWithNext(i);
                // The next line must be appended before it is erased.
                Plain[static_cast<size_t>(i)] += Plain[static_cast<size_t>(i) + 1];
                Plain.erase(Plain.begin() + i + 1);
            }
            break;
        case 5:
        case 6: {
            const int first = Pick(count + 1);
            // Removes no more than the lines left: with 10 lines and first 7, from 0 to 3. With
            // first at the count nothing is removed and the splice only adds.
            const int removed = Pick(std::min(count - first, 1200) + 1);
            const std::vector<AnsiString> lines = RandomLines(Pick(3) == 0 ? Pick(1500) : Pick(4));
            // The views point into the strings of lines, which must therefore outlive the call.
            const std::vector<std::string_view> views(lines.begin(), lines.end());
            Store.Splice(first, removed, views);
            Plain.erase(Plain.begin() + first, Plain.begin() + first + removed);
            Plain.insert(Plain.begin() + first, lines.begin(), lines.end());
            break;
        }
        case 7: {
            const std::vector<AnsiString> lines = RandomLines(Pick(900));
            const std::vector<std::string_view> views(lines.begin(), lines.end());
            Store.Append(views);
            Plain.insert(Plain.end(), lines.begin(), lines.end());
            break;
        }
        case 8:
            if (Pick(20) == 0) {
                const std::vector<AnsiString> lines = RandomLines(Pick(2500));
                const AnsiString text = JoinLines(lines);
                Store.SetText(text);
                Plain = lines;
            }
            break;
        case 9:
            if (count > 0 && Pick(2)) {
                const int i = Pick(count);
                AnsiString& line = Plain[static_cast<size_t>(i)];
                // The offset may equal the line's size, which appends. The removed length stays
                // within the rest: for 5 bytes and offset 3, it is 0 to 2.
                const int offset = Pick(static_cast<int>(line.size()) + 1);
                const int removed = Pick(static_cast<int>(line.size()) - offset + 1);
                const AnsiString bytes = Pick(50) == 0 ? AnsiString(70000, 'q') : AnsiString(static_cast<size_t>(Pick(4)), 'k');
                Store.ReplaceBytes(i, offset, removed, bytes);
                line.replace(static_cast<size_t>(offset), static_cast<size_t>(removed), bytes);
            } else if (Pick(3) == 0) {
                // Only the stamp moves here, with no edit, so a maximum kept under the old stamp
                // has to be given up on the stamp's account alone.
                ++Stamp;  // what is measured changes
            }
            break;
        default:
            break;
        }
    }

    static int Measure(std::string_view line, uint64_t stamp) {
        // Depends on the stamp, as widths depend on the font they were measured in.
        int w = 0;
        // The stamp counts per byte: "a" (code 97) measures 1 + 1 = 2 under stamp 1 and 3 under
        // stamp 2. Stamps four apart measure alike.
        for (char c : line) w += (static_cast<unsigned char>(c) % 3) + static_cast<int>(stamp % 4);
        return w;
    }

    void Compare() {
        ASSERT_EQ(Store.Count(), static_cast<int>(Plain.size()));
        const TLineSpan plain(Plain);
        int64_t start = 0;
        size_t longest = 0;
        int widest = 0;
        for (int i = 0; i < Store.Count(); ++i) {
            const AnsiString& line = Plain[static_cast<size_t>(i)];
            if (Store.Line(i) != line || Store.LineStart(i) != start) FAIL() << "line " << i;
            // Two more for the line's CR LF, the last line's included: "ab" and "" start at 0 and
            // 4, and the text length is 6.
            start += static_cast<int64_t>(line.size()) + 2;
            longest = std::max(longest, line.size());
            widest = std::max(widest, Measure(line, Stamp));
        }
        ASSERT_EQ(Store.TextLength(), start);
        // A line number past the end answers with the text's length.
        ASSERT_EQ(Store.LineStart(Store.Count() + 5), start);
        EXPECT_EQ(Store.MaxLineLength(), static_cast<int>(longest));
        const uint64_t stamp = Stamp;
        EXPECT_EQ(Store.MaxMeasure(stamp, [stamp](std::string_view l) { return Measure(l, stamp); }), widest);
        for (int k = 0; k < 10; ++k) {
            // Runs from -3 to 4 past the text's length, so that positions off both ends are
            // compared as well.
            const int32_t index = static_cast<int32_t>(Pick(static_cast<int>(start) + 8)) - 3;
            EXPECT_EQ(IndexToCaret(Store, index), IndexToCaret(plain, index)) << index;
            const int column = Pick(40) - 10, line = Pick(Store.Count() + 4) - 2;
            EXPECT_EQ(CaretToIndex(Store, column, line), CaretToIndex(plain, column, line));
            const int64_t from = Pick(static_cast<int>(start) + 4) - 2, to = from + Pick(300);
            EXPECT_EQ(TextRange(Store, from, to), TextRange(plain, from, to)) << from << ".." << to;
        }
        THighlightSyntax syntax;
        syntax.BlockOpen1 = "{";
        syntax.BlockClose1 = "}";
        // The markers follow from the stamp alone, so effects kept under one stamp always belong
        // to the same syntax. On an even stamp the second pair is empty.
        syntax.BlockOpen2 = Stamp % 2 ? "(*" : "";
        syntax.BlockClose2 = Stamp % 2 ? "*)" : "";
        auto effect = [&syntax](std::string_view l) { return HiddenLineEffect(syntax, l); };
        for (int k = 0; k < 3; ++k) {
            const int line = Pick(Store.Count() + 2);
            bool walked = false;  // every line above walked with the hidden-line rule
            for (int i = 0; i < std::min(line, Store.Count()); ++i)
                walked = BlockFlagAfterHiddenLine(syntax, Plain[static_cast<size_t>(i)], walked);
            // The walk starts outside a block, so lines that together keep the state leave it
            // closed; only Opens means a block is open here.
            EXPECT_EQ(Store.EffectAbove(line, Stamp, effect) == TLineEffect::Opens, walked) << line;
        }
        // Comes last because it adds symbols, delimiters and the line comment to the same syntax
        // object.
        CompareScans(syntax, start);
    }

    // The lines of a window, entered in either block state as the view's first line is, scanned
    // through the store's kept states with a new selection and a new part of each line shown,
    // against the scan from each line's start.
    void CompareScans(THighlightSyntax& syntax, int64_t textLength) {
        for (char c : std::string_view(" {}()*'/;:=")) syntax.Symbols.set(static_cast<unsigned char>(c));
        // Delimiters leave out the quote and every character of a marker, which are symbols only.
        for (char c : std::string_view(" ;:=")) syntax.Delimiters.set(static_cast<unsigned char>(c));
        syntax.LineComment = "//";
        TScanCheckpoints& kept = Store.Checkpoints();
        // Must precede the scans: the markers change with the stamp, and states kept under others
        // would not fit.
        kept.Follow(Stamp);
        int64_t selStart = Pick(static_cast<int>(textLength) + 2), selEnd = selStart + Pick(Pick(2) ? 40 : 4000);
        // A reversed selection selects nothing, since no index is both at or past its start and
        // before its end.
        if (Pick(4) == 0) std::swap(selStart, selEnd);
        // Often an end of the selection inside a two-byte marker, which then reads as two.
        if (Store.Count() > 0 && Pick(2)) {
            const int i = Pick(Store.Count());
            const size_t at = Plain[static_cast<size_t>(i)].find(Pick(2) ? "(*" : "//");
            // One past the marker's start lies between its two bytes: in "a(*" starting at 10, the
            // boundary is 12, the index of the star. The conditional picks which end of the
            // selection is assigned.
            if (at != std::string::npos) (Pick(2) ? selStart : selEnd) = Store.LineStart(i) + static_cast<int64_t>(at) + 1;
        }
        const int first = Pick(Store.Count() + 1);
        TScanState state;
        // Both flags are set alike, as a scanned line leaves them for the next.
        state.Block = state.Pending = Pick(2) == 0;
        state.Index = Store.LineStart(first);
        std::vector<THighlightRun> full, resumed;
        for (int i = first; i < std::min(Store.Count(), first + 150); ++i) {
            const AnsiString& line = Plain[static_cast<size_t>(i)];
            const int n = static_cast<int>(line.size());
            // An emitTo of 0 shows no run at all, so only the carried state is compared for that
            // line.
            const int emitFrom = Pick(n + 2), emitTo = Pick(4) == 0 ? 0 : emitFrom + Pick(n + 2);
            // Copied before either scan, so both enter the line alike. Only the full scan advances
            // state, so a wrong resumed scan does not spill into later lines.
            TScanState through = state;
            full.clear();
            resumed.clear();
            kept.Scan(syntax, i, Store.Line(i), through, selStart, selEnd, resumed, emitFrom, emitTo);
            ScanLine(syntax, line, state, selStart, selEnd, full, emitFrom);
            auto shown = [emitTo](std::vector<THighlightRun> runs) {
                // The full scan is given no right limit, so runs starting at or past emitTo are
                // dropped from both sides. A run that starts before it must match in full length.
                std::erase_if(runs, [emitTo](const THighlightRun& r) { return r.Start >= emitTo; });
                return runs;
            };
            ASSERT_EQ(shown(resumed), shown(full)) << "line " << i << " from " << emitFrom << " to " << emitTo;
            ASSERT_EQ(std::tie(through.Block, through.Pending, through.Selected, through.Index),
                      std::tie(state.Block, state.Pending, state.Selected, state.Index))
                << "line " << i;
        }
    }
};

}  // namespace

TEST(LineStore, RandomEditsMatchAPlainList) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        TStoreCheck check(seed);
        for (int step = 0; step < 300; ++step) {
            check.Step();
            check.Compare();
            // A failed assertion returns only from the function it stands in, so the loop has to
            // look for failures itself and stop at the first bad step.
            if (::testing::Test::HasFailure()) {
                ADD_FAILURE() << "seed " << seed << " step " << step;
                return;
            }
        }
    }
}

TEST(LineStore, HiddenLineEffectAgreesWithTheRuleFromEitherState) {
    THighlightSyntax syntax;
    syntax.BlockOpen1 = "{";
    syntax.BlockClose1 = "}";
    syntax.BlockOpen2 = "(*";
    syntax.BlockClose2 = "*)";
    // Includes markers that touch, and "(*)", where opener and closer share the star.
    for (const char* line : {"", "x", "{", "}", "{ }", "} {", "(* } {", "{ *)", "*)(*", "{}", "}{", "(*)"}) {
        const TLineEffect e = HiddenLineEffect(syntax, line);
        for (bool before : {false, true}) {
            // The effect is found without knowing the state before the line, so one answer has to
            // hold for both: Keeps passes the state on, Opens gives true, the rest false.
            const bool after = e == TLineEffect::Keeps ? before : e == TLineEffect::Opens;
            EXPECT_EQ(after, BlockFlagAfterHiddenLine(syntax, line, before)) << line << " " << before;
        }
    }
}

TEST(LineStore, IsAStringListWithItsRangeChecks) {
    TLineStore store;
    // Three kinds of line break give three lines; the final one starts no fourth, and the text
    // comes back with CR LF throughout.
    store.SetText("a\r\nbb\rccc\n");
    EXPECT_EQ(store.Text(), "a\r\nbb\r\nccc\r\n");
    EXPECT_THROW(store.Get(3), EListError);
    EXPECT_THROW(store.Insert(5, "x"), EListError);
    EXPECT_THROW(store.Delete(-1), EListError);
    int changes = 0;
    // Attached after the calls that throw, so the count covers just the three edits below, one
    // notice each.
    store.OnChange = [&changes](TObject*) { ++changes; };
    store.Put(0, "z");
    store.Add("d");
    store.Delete(0);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(store.Text(), "bb\r\nccc\r\nd\r\n");
}
