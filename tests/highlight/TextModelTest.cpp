// The text model: index and caret conversions, the split rule, ranges and line splices.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "components/highlight/TextModel.h"

namespace {
const std::vector<AnsiString> kAbcDe = {"abc", "de"};  // joined: abc CR LF de CR LF, 9 bytes
}

TEST(TextModel, IndexToCaret) {
    const struct {
        int index;
        TPoint caret;
    } cases[] = {
        {0, {0, 0}}, {3, {3, 0}}, {4, {4, 0}}, {5, {5, 0}}, {6, {1, 1}},
        {9, {4, 1}}, {10, {0, 0}}, {-2, {-2, 0}}, {7, {2, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(IndexToCaret(kAbcDe, c.index), c.caret) << c.index;
    EXPECT_EQ(IndexToCaret(TLineSpan{}, 3), Point(0, 0));
}

TEST(TextModel, CaretToIndex) {
    const struct {
        int column, line, index;
    } cases[] = {
        {1, 1, 6}, {0, 5, 9}, {2, -3, 2}, {7, 0, 7}, {0, 1, 5}, {-4, 1, 1}, {3, 2, 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaretToIndex(kAbcDe, c.column, c.line), c.index) << c.column << "," << c.line;
}

TEST(TextModel, ConversionsAreInverseInsideTheText) {
    const std::vector<AnsiString> lines = {"", "x", "hello", ""};
    for (int line = 0; line < static_cast<int>(lines.size()); ++line) {
        for (int col = 0; col <= static_cast<int>(lines[static_cast<size_t>(line)].size()); ++col) {
            const int index = CaretToIndex(lines, col, line);
            const TPoint back = IndexToCaret(lines, index);
            // For example "x" starts at index 2, which reads back as (2, 0).
            if (col == 0 && line > 0)  // a line's start reads as the end of the line before plus 2
                EXPECT_EQ(back, Point(static_cast<int>(lines[static_cast<size_t>(line - 1)].size()) + 2, line - 1));
            else
                EXPECT_EQ(back, Point(col, line));
        }
    }
}

// CR, LF and CR LF each end one line, but LF CR is two breaks. A break at the very end adds no
// line after it. The zero byte needs the explicit length 3, or the string would stop at "a".
TEST(TextModel, SplitRule) {
    const struct {
        std::string text;
        std::vector<AnsiString> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"\r\n", {""}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc\r\n\r\nd", {"a", "b", "c", "", "d"}},
        {"a\n\r", {"a", ""}},
        {"a\r\r\n", {"a", ""}},
        {std::string("a\0b", 3), {std::string("a\0b", 3)}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitText(c.text), c.lines) << c.text;
}

// Ranges are half open and cut to 0..9, so 4..7 starts between CR and LF and yields LF, d, e. A
// reversed range is empty.
TEST(TextModel, JoinAndRange) {
    EXPECT_EQ(JoinLines(kAbcDe), "abc\r\nde\r\n");
    EXPECT_EQ(JoinedLength(kAbcDe), 9);
    const struct {
        int64_t from, to;
        std::string text;
    } cases[] = {
        {4, 7, "\nde"}, {0, 9, "abc\r\nde\r\n"}, {-3, 2, "ab"}, {7, 100, "\r\n"},
        {3, 4, "\r"}, {5, 5, ""}, {6, 2, ""}, {9, 12, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TextRange(kAbcDe, c.from, c.to), c.text) << c.from << ".." << c.to;
}

namespace {

// The reference: join, replace, split again; no line at all becomes one empty line.
std::vector<AnsiString> ReplaceByJoin(const std::vector<AnsiString>& lines, int64_t from, int64_t to,
                                      const std::string& text) {
    const AnsiString joined = JoinLines(lines);
    const int64_t length = static_cast<int64_t>(joined.size());
    // Clamping from first keeps the bounds of the second clamp in order, which std::clamp
    // requires.
    from = std::clamp<int64_t>(from, 0, length);
    to = std::clamp<int64_t>(to, from, length);
    std::vector<AnsiString> result =
        SplitText(joined.substr(0, static_cast<size_t>(from)) + text + joined.substr(static_cast<size_t>(to)));
    // Deleting everything leaves SplitText nothing to return, yet the splice must still leave one
    // line.
    if (result.empty()) result.emplace_back();
    return result;
}

// Takes its own copy, so the same source lines serve every combination. Erasing first keeps First
// valid as the insertion point, and begin() is fetched again because erase invalidates iterators.
std::vector<AnsiString> Apply(std::vector<AnsiString> lines, const TLineSplice& splice) {
    lines.erase(lines.begin() + splice.First, lines.begin() + splice.First + splice.Count);
    lines.insert(lines.begin() + splice.First, splice.Lines.begin(), splice.Lines.end());
    return lines;
}

}  // namespace

TEST(TextModel, SpliceEqualsJoinReplaceSplit) {
    // Every range of a few small texts, with texts that hold line breaks of each kind.
    const std::vector<std::vector<AnsiString>> texts = {{""}, {"abc", "de"}, {"", "", "x"}, {"a", "", "bc", ""}};
    const std::vector<std::string> inserts = {"", "z", "\r", "\n", "\r\n", "p\r\nq", "\rx\n", "a\r\n\r\nb\r"};
    for (const auto& lines : texts) {
        const int64_t length = JoinedLength(lines);
        // Starting at -1 and ending one past the length also covers clamping. Ranges that begin or
        // end between CR and LF matter most: "\r" inserted at 4 in the "abc", "de" text gives abc
        // CR CR LF de, which is three lines, "abc", "" and "de".
        for (int64_t from = -1; from <= length + 1; ++from)
            for (int64_t to = from; to <= length + 1; ++to)
                for (const std::string& text : inserts)
                    ASSERT_EQ(Apply(lines, SpliceText(lines, from, to, text)), ReplaceByJoin(lines, from, to, text))
                        << "from " << from << " to " << to << " text " << testing::PrintToString(text);
    }
}

TEST(TextModel, SpliceTouchesOnlyTheEditedLines) {
    std::vector<AnsiString> lines(1000, "line");
    const TLineSplice typed = SpliceText(lines, CaretToIndex(lines, 2, 500), CaretToIndex(lines, 2, 500), "x");
    EXPECT_EQ(typed.First, 500);
    EXPECT_EQ(typed.Count, 1);
    EXPECT_EQ(typed.Lines, std::vector<AnsiString>{"lixne"});
    // Removing a line break joins two lines into one.
    const TLineSplice joined = SpliceText(lines, CaretToIndex(lines, 4, 10), CaretToIndex(lines, 0, 11), "");
    EXPECT_EQ(joined.First, 10);
    EXPECT_EQ(joined.Count, 2);
    EXPECT_EQ(joined.Lines, std::vector<AnsiString>{"lineline"});
}
