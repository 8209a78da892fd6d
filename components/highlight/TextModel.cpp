// The text model: joined text, index and caret conversions, split rule and line splices.
#include "components/highlight/TextModel.h"

#include <algorithm>

#include "platform/classes/Strings.h"

int64_t JoinedLength(TLineSpan lines) {
    int64_t total = 0;
    for (const AnsiString& s : lines) total += static_cast<int64_t>(s.size()) + 2;
    return total;
}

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

TPoint IndexToCaret(TLineSpan lines, int32_t index) {
    int64_t remaining = index;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int64_t width = static_cast<int64_t>(lines[i].size()) + 2;
        if (remaining <= width) return Point(static_cast<int32_t>(remaining), static_cast<int32_t>(i));
        remaining -= width;
    }
    return Point(0, 0);
}

int32_t CaretToIndex(TLineSpan lines, int32_t column, int32_t line) {
    const int64_t before = std::clamp<int64_t>(line, 0, static_cast<int64_t>(lines.size()));
    int64_t sum = column;
    for (int64_t i = 0; i < before; ++i) sum += static_cast<int64_t>(lines[static_cast<size_t>(i)].size()) + 2;
    return static_cast<int32_t>(sum);
}

AnsiString TextRange(TLineSpan lines, int64_t from, int64_t to) {
    from = std::max<int64_t>(from, 0);
    AnsiString result;
    if (to <= from) return result;
    int64_t lineStart = 0;
    for (const AnsiString& s : lines) {
        const int64_t width = static_cast<int64_t>(s.size()) + 2;
        const int64_t lineEnd = lineStart + width;
        if (lineEnd > from) {
            // Offsets into the line followed by its CR LF.
            const size_t a = static_cast<size_t>(std::max(from, lineStart) - lineStart);
            const size_t b = static_cast<size_t>(std::min(to, lineEnd) - lineStart);
            const size_t len = s.size();
            if (a < len) result.append(s, a, std::min(b, len) - a);
            if (a <= len && b > len) result += '\r';
            if (b > len + 1) result += '\n';
            if (to <= lineEnd) break;
        }
        lineStart = lineEnd;
    }
    return result;
}

namespace {

// The line holding absolute index `index` (0 <= index <= text length) and that line's start; the
// text's end gives the line count and the text length.
std::pair<int, int64_t> LineAt(TLineSpan lines, int64_t index) {
    int64_t start = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int64_t next = start + static_cast<int64_t>(lines[i].size()) + 2;
        if (index < next) return {static_cast<int>(i), start};
        start = next;
    }
    return {static_cast<int>(lines.size()), start};
}

}  // namespace

TLineSplice SpliceText(TLineSpan lines, int64_t from, int64_t to, std::string_view text) {
    const int64_t length = JoinedLength(lines);
    from = std::clamp<int64_t>(from, 0, length);
    to = std::clamp<int64_t>(to, from, length);
    const int count = static_cast<int>(lines.size());
    const auto [first, firstStart] = LineAt(lines, from);
    const auto [last, lastStart] = LineAt(lines, to);

    // The touched stretch: from the start of the first touched line to the end (CR LF included)
    // of the last one, with [from, to) replaced.
    AnsiString middle;
    if (first < count) {
        const AnsiString& s = lines[static_cast<size_t>(first)];
        const size_t offset = static_cast<size_t>(from - firstStart);
        if (offset <= s.size()) {
            middle.assign(s, 0, offset);
        } else {
            middle = s;
            middle += '\r';
        }
    }
    middle += text;
    if (last < count) {
        const AnsiString& s = lines[static_cast<size_t>(last)];
        const size_t offset = static_cast<size_t>(to - lastStart);
        if (offset <= s.size()) {
            middle.append(s, offset, AnsiString::npos);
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
