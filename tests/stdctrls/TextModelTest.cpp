// The edit text model and its row layout, as pure logic.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

#include "platform/controls/stdctrls/TextLayout.h"

namespace {

TEST(EditText, ReplaceKeepsLinesIndexesAndReportsTheChange) {
    struct Case {
        const char* before;
        int start, count;
        const char* text;
        const char* after;
        TTextChange change;   // FirstLine, RemovedLines, InsertedLines, Start, RemovedLength, InsertedLength
    };
    const Case cases[] = {
        {"", 0, 0, "a", "a", {0, 1, 1, 0, 0, 1}},
        {"ab\r\ncd", 1, 0, "X", "aXb\r\ncd", {0, 1, 1, 1, 0, 1}},
        {"ab\r\ncd", 2, 2, "", "abcd", {0, 2, 1, 2, 2, 0}},                  // join at the break
        {"ab\r\ncd", 3, 0, "", "ab\r\ncd", {0, 1, 1, 2, 0, 0}},              // inside CR LF: the line end
        {"ab", 1, 0, "1\n2\r3\r\n4", "a1\r\n2\r\n3\r\n4b", {0, 1, 4, 1, 0, 10}},  // every kind of break
        {"a\r\nb\r\nc", 1, 6, "-", "a-", {0, 3, 1, 1, 6, 1}},
        {"abc", 1, 99, "", "a", {0, 1, 1, 1, 2, 0}},                          // clamped to the end
        {"abc", -5, 6, "x", "xbc", {0, 1, 1, 0, 1, 1}},             // a range starting before the text
    };
    for (const Case& c : cases) {
        TEditText t(true);
        t.SetText(c.before);
        const TTextChange got = t.Replace(c.start, c.count, c.text);
        EXPECT_EQ(t.Text(), c.after) << c.before;
        EXPECT_EQ(t.Length(), static_cast<int>(t.Text().size())) << c.before;
        EXPECT_EQ(got.FirstLine, c.change.FirstLine) << c.before;
        EXPECT_EQ(got.RemovedLines, c.change.RemovedLines) << c.before;
        EXPECT_EQ(got.InsertedLines, c.change.InsertedLines) << c.before;
        EXPECT_EQ(got.Start, c.change.Start) << c.before;
        EXPECT_EQ(got.RemovedLength, c.change.RemovedLength) << c.before;
        EXPECT_EQ(got.InsertedLength, c.change.InsertedLength) << c.before;
    }
}

TEST(EditText, SingleLineKeepsEveryByte) {
    TEditText t(false);
    t.SetText("a\r\nb");
    EXPECT_EQ(t.LineCount(), 1);
    EXPECT_EQ(t.Line(0), "a\r\nb");
    EXPECT_EQ(t.PosOf(3), (TTextPos{0, 3}));
}

TEST(EditText, PositionsAroundLineBreaks) {
    TEditText t(true);
    t.SetText("ab\r\n\r\ncde");
    struct Case {
        int index;
        TTextPos pos;
    };
    const Case cases[] = {{0, {0, 0}}, {2, {0, 2}}, {3, {0, 2}}, {4, {1, 0}}, {5, {1, 0}},
                          {6, {2, 0}}, {9, {2, 3}}, {10, {2, 3}}, {-1, {0, 0}}};
    for (const Case& c : cases)
        EXPECT_EQ(t.PosOf(c.index), c.pos) << c.index;
    EXPECT_EQ(t.IndexOf({2, 1}), 7);
    EXPECT_EQ(t.IndexOf({0, 99}), 2);
    EXPECT_EQ(t.IndexOf({99, 0}), 6);
    EXPECT_EQ(t.Range(1, 6), "b\r\n\r\nc");
}

// The lazily kept line starts agree with starts counted afresh after any sequence of edits.
TEST(EditText, CachedLineStartsMatchAFreshCountAfterRandomEdits) {
    std::mt19937 rng(7);
    TEditText t(true);
    std::string model;
    const char* pieces[] = {"", "x", "yy", "\r\n", "a\r\nb", "\r\n\r\n", "long text"};
    for (int step = 0; step < 2000; ++step) {
        const int start = static_cast<int>(rng() % (model.size() + 1));
        const int count = static_cast<int>(rng() % 6);
        const std::string piece = pieces[rng() % 7];
        t.Replace(start, count, piece);
        // The same edit on a plain string (start and end moved off a CR LF's middle).
        auto snap = [&model](int i) {
            i = std::clamp(i, 0, static_cast<int>(model.size()));
            if (i > 0 && i < static_cast<int>(model.size()) && model[i - 1] == '\r' && model[i] == '\n')
                --i;
            return i;
        };
        const int a = snap(start);
        const int b = std::max(a, snap(start + count));
        model.replace(a, b - a, piece);
        ASSERT_EQ(t.Text(), model) << "step " << step;
        // Query a random line's start, as the view does.
        const int line = static_cast<int>(rng() % t.LineCount());
        int expected = 0;
        for (int l = 0; l < line; ++l)
            expected += t.LineLength(l) + 2;
        ASSERT_EQ(t.LineStart(line), expected) << "step " << step;
        // Positions from the kept starts equal those counted from the first byte.
        const int index = static_cast<int>(rng() % (model.size() + 1));
        const TTextPos pos = t.PosOf(index);
        const int length = t.LineLength(line);
        t.SetLiteral(true);
        ASSERT_EQ(t.PosOf(index), pos) << "step " << step;
        ASSERT_EQ(t.LineCount(), static_cast<int>(std::count(model.begin(), model.end(), '\n')) + 1);
        ASSERT_EQ(t.LineStart(line), expected);
        ASSERT_EQ(t.LineLength(line), length);
        t.SetLiteral(false);
    }
}

// The same on texts of thousands of lines, long lines and lone breaks among them, so that line
// starts are found from marks kept every few lines and kilobytes and moved by every edit.
TEST(EditText, LineStartsFromMarksMatchAFreshCountOnLargeTexts) {
    std::mt19937 rng(3);
    TEditText t(true);
    for (int step = 0; step < 600; ++step) {
        const int length = t.Length();
        const int start = static_cast<int>(rng() % static_cast<unsigned>(length + 1));
        int count = rng() % 3 == 0 ? static_cast<int>(rng() % 400) : static_cast<int>(rng() % 3);
        if (length > 40'000)
            count = 6'000;
        std::string piece;
        switch (rng() % 5) {
        case 0:   // many short lines, lone CRs and LFs among them
            for (int i = 0, n = static_cast<int>(rng() % 600); i < n; ++i)
                piece += "ab\r\n"[rng() % 4];
            break;
        case 1: piece.assign(rng() % 9'000, 'x'); break;   // a line longer than a mark's reach
        case 2: piece = "\r\n"; break;
        case 3: piece = "q"; break;
        default: break;
        }
        t.Replace(start, count, piece);
        const int lines = t.LineCount();
        for (int probe = 0; probe < 8; ++probe) {
            const int line = static_cast<int>(rng() % static_cast<unsigned>(lines));
            const int index = static_cast<int>(rng() % static_cast<unsigned>(t.Length() + 1));
            const int lineStart = t.LineStart(line), lineLength = t.LineLength(line);
            const TTextPos pos = t.PosOf(index);
            t.SetLiteral(true);
            ASSERT_EQ(t.LineCount(), lines) << "step " << step;
            ASSERT_EQ(t.LineStart(line), lineStart) << "step " << step << " line " << line;
            ASSERT_EQ(t.LineLength(line), lineLength) << "step " << step << " line " << line;
            ASSERT_EQ(t.PosOf(index), pos) << "step " << step << " index " << index;
            t.SetLiteral(false);
        }
    }
}

TEST(EditText, WordsAndWordMoves) {
    TEditText t(true);
    t.SetText("one, two__3  \xE9t\xE9\r\nnext");
    int a = 0, b = 0;
    t.WordAt(1, a, b);
    EXPECT_EQ(t.Range(a, b - a), "one");
    t.WordAt(6, a, b);
    EXPECT_EQ(t.Range(a, b - a), "two__3") << "letters, digits and underscores";
    t.WordAt(14, a, b);
    EXPECT_EQ(t.Range(a, b - a), "\xE9t\xE9") << "accented letters of the code page";
    EXPECT_EQ(t.WordRight(0), 3);     // to the comma
    EXPECT_EQ(t.WordRight(3), 5);     // past ", "
    EXPECT_EQ(t.WordRight(16), 18) << "the end of a line goes to the next line";
    EXPECT_EQ(t.WordLeft(18), 16);
    EXPECT_EQ(t.WordLeft(13), 5);
}

// Every character 10 pixels wide; tab stops every 40.
TCharMetrics TenPixels() {
    TCharMetrics m;
    m.Advance.fill(10);
    m.TabWidth = 40;
    return m;
}

TEST(TextLayout, WrapsAfterBlanksAndCutsLongWords) {
    struct Case {
        const char* line;
        int width;
        std::vector<int> rowStarts;
    };
    const Case cases[] = {
        {"aaa bbb ccc", 65, {0, 4, 8}},
        {"aaa bbb ccc", 70, {0, 8}},         // "aaa bbb" fits, its blank hanging
        {"aaa   bbb", 40, {0, 6}},           // blanks hang past the edge
        {"abcdefghij", 35, {0, 3, 6, 9}},    // a word longer than the row is cut
        {"ab\tcd", 45, {0, 3}},              // the tab runs to 40, "c" does not fit
        {"", 10, {0}},
        {"x", 1, {0}},                       // one character a row at least
    };
    for (const Case& c : cases) {
        TEditText text(true);
        text.SetText(c.line);
        TTextLayout layout(text);
        layout.SetMetrics(TenPixels());
        layout.SetWrapWidth(c.width);
        std::vector<int> starts;
        for (int r = 0; r < layout.RowCount(); ++r)
            starts.push_back(layout.RowStart(r));
        EXPECT_EQ(starts, c.rowStarts) << c.line << " at " << c.width;
    }
}

TEST(TextLayout, RowsOfIndexesAtSoftBreaksAndPixelPositions) {
    TEditText text(true);
    text.SetText("aaa bbb\r\nccc");
    TTextLayout layout(text);
    layout.SetMetrics(TenPixels());
    layout.SetWrapWidth(45);
    ASSERT_EQ(layout.RowCount(), 3);
    EXPECT_EQ(layout.RowOfIndex(4), 1) << "a soft break starts the next row";
    EXPECT_EQ(layout.RowOfIndex(4, true), 0) << "or ends the row before";
    EXPECT_EQ(layout.RowOfIndex(9), 2);
    EXPECT_EQ(layout.XOfIndex(1, 6), 20);
    bool atEnd = false;
    EXPECT_EQ(layout.IndexAtX(0, 200, &atEnd), 4);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(layout.IndexAtX(2, 14), 10) << "nearest boundary";
    EXPECT_EQ(layout.IndexAtX(2, 16), 11);
    EXPECT_EQ(layout.IndexAtX(2, 200, &atEnd), 12);
    EXPECT_FALSE(atEnd) << "the end of a line is no soft break";
}

TEST(TextLayout, FollowsEditsAndKeepsTheWidestRow) {
    TEditText text(true);
    text.SetText("ab\r\nabcdef\r\nabc");
    TTextLayout layout(text);
    layout.SetMetrics(TenPixels());
    EXPECT_EQ(layout.MaxRowWidth(), 60);
    layout.TextChanged(text.Replace(text.LineStart(1), 6, "x"));
    EXPECT_EQ(layout.MaxRowWidth(), 30) << "the widest line shrank";
    layout.TextChanged(text.Replace(0, 0, "123456789\r\n"));
    EXPECT_EQ(layout.MaxRowWidth(), 90);
    EXPECT_EQ(layout.RowCount(), 4);
    layout.SetWrapWidth(40);
    EXPECT_EQ(layout.RowCount(), 6);
    layout.TextChanged(text.Replace(text.Length(), 0, "\r\nabcdefghi"));
    EXPECT_EQ(layout.RowCount(), 9);
    EXPECT_EQ(layout.Row(8).StartCol, 8);
    EXPECT_EQ(layout.Row(8).Line, 4);
}

}  // namespace

// ---- kept structures against the literal computation --------------------------------------

// Random text for layouts: words, blank runs, tabs (unless `tabs` is false), and lines long
// enough to carry x marks.
std::string RandomPiece(std::mt19937& rng, bool tabs = true) {
    static const char* const pieces[] = {"a", "word ", "  ", "\t", "\r\n", "xx\r\nyy", "\n", "\r",
                                         "long_identifier_without_blanks", "          ", "i", "WW"};
    std::string s;
    const int count = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < count; ++i)
        s += pieces[rng() % std::size(pieces)];
    if (rng() % 12 == 0)
        s += std::string(200 + rng() % 400, "ab c\t"[rng() % 5]);
    if (!tabs)
        std::replace(s.begin(), s.end(), '\t', 'T');
    return s;
}

// Every row, width and pixel position of a layout that keeps what it measured equals what a
// layout computing everything afresh gives, after any edit, wrap width and metrics change; on
// text with tabs, and on text without, where edits in long lines move the marks along.
TEST(TextLayout, KeptLayoutMatchesTheLiteralOneAfterRandomEdits) {
    // With tabs and without; with advances that differ from byte to byte, and with one for all.
    for (const auto& [tabs, uniform] : {std::pair(true, false), std::pair(false, false), std::pair(true, true),
                                        std::pair(false, true)}) {
        SCOPED_TRACE(std::string(tabs ? "tabs" : "no tabs") + (uniform ? ", one advance" : ""));
        std::mt19937 rng(5);
        TEditText text(true);
        TTextLayout kept(text);
        TTextLayout literal(text);
        literal.SetLiteral(true);
        TCharMetrics m = TenPixels();
        for (int c = 0; c < 256; ++c)
            m.Advance[static_cast<size_t>(c)] = uniform ? 7 : 3 + c % 7;
        kept.SetMetrics(m);
        literal.SetMetrics(m);
        for (int step = 0; step < 1500; ++step) {
            const int choice = static_cast<int>(rng() % 40);
            if (choice == 0) {
                const int width = rng() % 3 == 0 ? 0 : 20 + static_cast<int>(rng() % 200);
                kept.SetWrapWidth(width);
                literal.SetWrapWidth(width);
            } else if (choice == 1) {
                m.TabWidth = 8 + static_cast<int>(rng() % 40);
                if (uniform)
                    m.Advance.fill(1 + static_cast<int>(rng() % 9));
                else
                    m.Advance[' '] = 1 + static_cast<int>(rng() % 9);
                kept.SetMetrics(m);
                literal.SetMetrics(m);
            } else {
                const int length = text.Length();
                int start = static_cast<int>(rng() % static_cast<unsigned>(length + 1));
                if (rng() % 4 == 0)   // edits near the end of long lines and at mark columns
                    start = text.LineStart(text.PosOf(start).Line) + 256 * static_cast<int>(rng() % 3);
                int count = rng() % 3 == 0 ? static_cast<int>(rng() % 40) : static_cast<int>(rng() % 3);
                if (length > 5000)
                    count = 800;   // keep the text small enough for the literal layout
                const std::string piece = rng() % 3 == 0 ? std::string() : RandomPiece(rng, tabs);
                const TTextChange change = text.Replace(start, count, piece);
                kept.TextChanged(change);
                literal.TextChanged(change);
            }
            // Ask the kept layout only now and then, so that some changes arrive while it is cold.
            if (rng() % 3 != 0)
                continue;
            const int line = static_cast<int>(rng() % static_cast<unsigned>(text.LineCount()));
            ASSERT_EQ(kept.RowCount(), literal.RowCount()) << "step " << step;
            ASSERT_EQ(kept.MaxRowWidth(), literal.MaxRowWidth()) << "step " << step;
            ASSERT_EQ(kept.FirstRowOfLine(line), literal.FirstRowOfLine(line)) << "step " << step;
            for (int probe = 0; probe < 6; ++probe) {
                const int index = static_cast<int>(rng() % static_cast<unsigned>(text.Length() + 1));
                const bool atEnd = rng() % 2 == 0;
                const int row = kept.RowOfIndex(index, atEnd);
                ASSERT_EQ(row, literal.RowOfIndex(index, atEnd)) << "step " << step;
                const TTextRow a = kept.Row(row), b = literal.Row(row);
                ASSERT_EQ(std::tie(a.Line, a.StartCol, a.EndCol, a.LastOfLine), std::tie(b.Line, b.StartCol, b.EndCol, b.LastOfLine))
                    << "step " << step;
                ASSERT_EQ(kept.XOfIndex(row, index), literal.XOfIndex(row, index)) << "step " << step;
                const int x = static_cast<int>(rng() % 3000) - 10;
                bool endA = false, endB = false;
                const int hit = kept.IndexAtX(row, x, &endA);
                ASSERT_EQ(hit, literal.IndexAtX(row, x, &endB)) << "step " << step << " x " << x;
                ASSERT_EQ(endA, endB) << "step " << step;
                // The column hit is the first whose character's middle lies right of x, by the
                // walk from the row start.
                {
                    const int lineStart = text.LineStart(a.Line);
                    auto xAt = [&](int c) { return literal.XOfIndex(row, lineStart + c); };
                    auto middle = [&](int c) { return xAt(c) + (xAt(c + 1) - xAt(c) + 1) / 2; };
                    const int hitCol = hit - lineStart;
                    if (hitCol < a.EndCol) {
                        ASSERT_LT(x, middle(hitCol)) << "step " << step << " x " << x;
                    }
                    if (hitCol > a.StartCol) {
                        ASSERT_GE(x, middle(hitCol - 1)) << "step " << step << " x " << x;
                    }
                }
                // Skipping to a kept column gives the x the walk from the row start gives there.
                int skipX = 0;
                const int col = kept.SkipTo(row, x, skipX);
                ASSERT_LE(skipX, std::max(x, 0)) << "step " << step;
                ASSERT_EQ(skipX, literal.XOfIndex(row, text.LineStart(a.Line) + col)) << "step " << step;
                // And no later column does: the character at it ends right of x.
                if (col < a.EndCol) {
                    ASSERT_GT(literal.XOfIndex(row, text.LineStart(a.Line) + col + 1), x) << "step " << step;
                }
            }
        }
    }
}

TEST(TextLayout, MarksOfALongLineMovedAlongWithKeysMatchTheLiteralLayout) {
    // One line of a few thousand bytes edited inside itself again and again, as keys do: letters,
    // blanks and now and then a tab typed and taken away, its first or last tab taken away, all
    // its tabs taken out, Return typed and taken back. Its marks move along with an edit while
    // no tab follows it; every x along it must be what measuring afresh gives.
    for (const bool uniform : {false, true}) {
        SCOPED_TRACE(uniform ? "one advance" : "advances by byte");
        std::mt19937 rng(11);
        TEditText text(true);
        text.SetText(std::string(3000, 'a') + "\r\nnext");
        TTextLayout kept(text);
        TTextLayout literal(text);
        literal.SetLiteral(true);
        TCharMetrics m = TenPixels();
        for (int c = 0; c < 256; ++c)
            m.Advance[static_cast<size_t>(c)] = uniform ? 6 : 3 + c % 7;
        kept.SetMetrics(m);
        literal.SetMetrics(m);
        for (int step = 0; step < 600; ++step) {
            const int n = text.LineLength(0);
            const std::string line(text.Line(0));
            const size_t firstTab = line.find('\t'), lastTab = line.rfind('\t');
            const unsigned pick = rng() % 20;
            TTextChange change;
            if (pick == 0) {
                std::string without = line;
                std::replace(without.begin(), without.end(), '\t', 'b');
                change = text.Replace(0, n, without);
            } else if (pick <= 2 && lastTab != std::string::npos) {
                change = text.Replace(static_cast<int>(pick == 1 ? lastTab : firstTab), 1, "");
            } else if (pick == 3) {
                // Return typed and taken back: the line split and joined again.
                const int at = static_cast<int>(rng() % static_cast<unsigned>(n + 1));
                const TTextChange split = text.Replace(at, 0, "\r\n");
                kept.TextChanged(split);
                literal.TextChanged(split);
                ASSERT_EQ(kept.XOfIndex(0, at), literal.XOfIndex(0, at)) << "step " << step;
                change = text.Replace(at, 2, "");
            } else {
                static const char* const typed[] = {"", "x", "\t", " ", "yz", "x"};
                const int at = static_cast<int>(rng() % static_cast<unsigned>(n + 1));
                const int removed = std::min(static_cast<int>(rng() % 2), n - at);
                change = text.Replace(at, removed, typed[rng() % std::size(typed)]);
            }
            kept.TextChanged(change);
            literal.TextChanged(change);
            ASSERT_EQ(kept.MaxRowWidth(), literal.MaxRowWidth()) << "step " << step;
            for (int probe = 0; probe < 4; ++probe) {
                const int index = static_cast<int>(rng() % static_cast<unsigned>(text.LineLength(0) + 1));
                ASSERT_EQ(kept.XOfIndex(0, index), literal.XOfIndex(0, index)) << "step " << step << " index " << index;
            }
        }
    }
}
