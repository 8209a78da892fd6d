// The text model: joined text, index and caret conversions, split rule and line splices, written
// once over a line source that either walks the lines from the top or asks the line store.
#include "components/highlight/TextModel.h"

#include <algorithm>

#include "components/highlight/LineStore.h"
#include "platform/classes/Strings.h"

namespace {

// A plain sequence of lines: starts are summed and lines found by walking from the first line.
struct TWalkedLines {
    TLineSpan Lines;
    int Count() const { return static_cast<int>(Lines.size()); }
    std::string_view Line(int i) const { return Lines[static_cast<size_t>(i)]; }
    int64_t LineStart(int line) const {
        int64_t sum = 0;
        const int end = std::clamp(line, 0, Count());
        for (int i = 0; i < end; ++i) sum += static_cast<int64_t>(Lines[static_cast<size_t>(i)].size()) + 2;
        return sum;
    }
    int64_t TextLength() const { return LineStart(Count()); }
    // The line holding joined index `index` (0 <= index) and its start; the text's end gives the
    // line count and the text length.
    std::pair<int, int64_t> LineAt(int64_t index) const {
        int64_t start = 0;
        for (int i = 0; i < Count(); ++i) {
            const int64_t next = start + static_cast<int64_t>(Lines[static_cast<size_t>(i)].size()) + 2;
            if (index < next) return {i, start};
            start = next;
        }
        return {Count(), start};
    }
};

// The line store, which keeps its starts.
struct TStoredLines {
    const TLineStore& Store;
    int Count() const { return Store.Count(); }
    std::string_view Line(int i) const { return Store.Line(i); }
    int64_t LineStart(int line) const { return Store.LineStart(line); }
    int64_t TextLength() const { return Store.TextLength(); }
    std::pair<int, int64_t> LineAt(int64_t index) const { return Store.LineAt(index); }
};

template <class L>
TPoint IndexToCaretIn(const L& lines, int32_t index) {
    // The first line whose length + 2 is at least the remaining index: for an index inside the
    // text, the line holding the byte just before it.
    if (lines.Count() == 0) return Point(0, 0);
    if (index <= 0) return Point(index, 0);
    if (index > lines.TextLength()) return Point(0, 0);
    const auto [line, start] = lines.LineAt(static_cast<int64_t>(index) - 1);
    return Point(static_cast<int32_t>(index - start), line);
}

template <class L>
int32_t CaretToIndexIn(const L& lines, int32_t column, int32_t line) {
    return static_cast<int32_t>(column + lines.LineStart(line));
}

template <class L>
AnsiString TextRangeIn(const L& lines, int64_t from, int64_t to) {
    from = std::max<int64_t>(from, 0);
    AnsiString result;
    if (to <= from) return result;
    auto [i, lineStart] = lines.LineAt(from);
    for (; i < lines.Count(); ++i) {
        const std::string_view s = lines.Line(i);
        const int64_t lineEnd = lineStart + static_cast<int64_t>(s.size()) + 2;
        // Offsets into the line followed by its CR LF.
        const size_t a = static_cast<size_t>(std::max(from, lineStart) - lineStart);
        const size_t b = static_cast<size_t>(std::min(to, lineEnd) - lineStart);
        const size_t len = s.size();
        if (a < len) result.append(s.substr(a, std::min(b, len) - a));
        if (a <= len && b > len) result += '\r';
        if (b > len + 1) result += '\n';
        if (to <= lineEnd) break;
        lineStart = lineEnd;
    }
    return result;
}

template <class L>
TLineSplice SpliceTextIn(const L& lines, int64_t from, int64_t to, std::string_view text) {
    const int64_t length = lines.TextLength();
    from = std::clamp<int64_t>(from, 0, length);
    to = std::clamp<int64_t>(to, from, length);
    const int count = lines.Count();
    const auto [first, firstStart] = lines.LineAt(from);
    const auto [last, lastStart] = lines.LineAt(to);

    // The touched stretch: from the start of the first touched line to the end (CR LF included)
    // of the last one, with [from, to) replaced.
    AnsiString middle;
    if (first < count) {
        const std::string_view s = lines.Line(first);
        const size_t offset = static_cast<size_t>(from - firstStart);
        if (offset <= s.size()) {
            middle.assign(s.substr(0, offset));
        } else {
            middle = s;
            middle += '\r';
        }
    }
    middle += text;
    if (last < count) {
        const std::string_view s = lines.Line(last);
        const size_t offset = static_cast<size_t>(to - lastStart);
        if (offset <= s.size()) {
            middle.append(s.substr(offset));
            middle += "\r\n";
        } else {
            middle += '\n';
        }
    }

    TLineSplice splice;
    splice.First = first;
    splice.Count = (last < count ? last + 1 : count) - first;
    splice.Lines = SplitText(middle);
    if (count - splice.Count + static_cast<int>(splice.Lines.size()) == 0) splice.Lines.emplace_back();
    return splice;
}

}  // namespace

int64_t JoinedLength(TLineSpan lines) { return TWalkedLines{lines}.TextLength(); }

AnsiString JoinLines(TLineSpan lines) {
    AnsiString text;
    text.reserve(static_cast<size_t>(JoinedLength(lines)));
    for (const AnsiString& s : lines) {
        text += s;
        text += "\r\n";
    }
    return text;
}

std::vector<AnsiString> SplitText(std::string_view text) {
    std::vector<AnsiString> lines;
    ForEachTextLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

TPoint IndexToCaret(TLineSpan lines, int32_t index) { return IndexToCaretIn(TWalkedLines{lines}, index); }
TPoint IndexToCaret(const TLineStore& lines, int32_t index) { return IndexToCaretIn(TStoredLines{lines}, index); }

int32_t CaretToIndex(TLineSpan lines, int32_t column, int32_t line) {
    return CaretToIndexIn(TWalkedLines{lines}, column, line);
}
int32_t CaretToIndex(const TLineStore& lines, int32_t column, int32_t line) {
    return CaretToIndexIn(TStoredLines{lines}, column, line);
}

AnsiString TextRange(TLineSpan lines, int64_t from, int64_t to) { return TextRangeIn(TWalkedLines{lines}, from, to); }
AnsiString TextRange(const TLineStore& lines, int64_t from, int64_t to) {
    return TextRangeIn(TStoredLines{lines}, from, to);
}

TLineSplice SpliceText(TLineSpan lines, int64_t from, int64_t to, std::string_view text) {
    return SpliceTextIn(TWalkedLines{lines}, from, to, text);
}
TLineSplice SpliceText(const TLineStore& lines, int64_t from, int64_t to, std::string_view text) {
    return SpliceTextIn(TStoredLines{lines}, from, to, text);
}
