// The text of an edit control: lines, absolute indexes with CR LF counted as two, word classes.
#include "platform/controls/stdctrls/EditText.h"

#include <algorithm>
#include <cstring>

#include "platform/base/CodePage.h"

namespace {

// Whether every line break in `text` is already CR LF (no lone CR or LF), and if so how many
// it holds.
bool CountBreaks(std::string_view text, int& breaks) {
    // Walks the line feeds and fails at the first one without a CR before it. On failure `breaks`
    // holds only a partial count, so a caller has to start again from zero.
    breaks = 0;
    if (text.empty())
        return true;
    const char* p = text.data();
    const size_t n = text.size();
    for (const void* lf = std::memchr(p, '\n', n); lf; ) {
        const size_t i = static_cast<size_t>(static_cast<const char*>(lf) - p);
        if (i == 0 || p[i - 1] != '\r')
            return false;
        ++breaks;
        lf = std::memchr(p + i + 1, '\n', n - i - 1);
    }
    // Every CR found so far comes before a LF; any other is a lone one.
    return std::count(p, p + n, '\r') == breaks;
}

}  // namespace

// Two ways of finding lines share this class. Normally FMarks holds sorted line starts, some lines
// apart, and FRecent remembers the last line start found; with FLiteral set, the bytes are scanned
// each time instead.
TEditText::TEditText(bool multiLine) : FMultiLine(multiLine) {}

int TEditText::LineCount() const {
    if (!FLiteral)
        return FLineCount;
    int lines = 1;
    if (FMultiLine)
        for (int i = 0; i < Length(); ++i)
            lines += FBytes[i] == '\n';
    return lines;
}

// Finds the last mark at or before `line` by stepping back one from the first mark beyond it. This
// needs a first mark that starts no later than `line`; otherwise the subtraction would wrap
// around.
size_t TEditText::MarkOfLine(int line) const {
    const auto it = std::upper_bound(FMarks.begin(), FMarks.end(), line,
                                     [](int l, const TLineMark& m) { return l < m.Line; });
    return static_cast<size_t>(it - FMarks.begin()) - 1;
}

size_t TEditText::MarkOfIndex(int index) const {
    const auto it = std::upper_bound(FMarks.begin(), FMarks.end(), index,
                                     [](int i, const TLineMark& m) { return i < m.Start; });
    return static_cast<size_t>(it - FMarks.begin()) - 1;
}

// The last mark has no successor, so the line count and text length stand in for one. Differences
// between a mark and its end then give the lines and bytes it covers, for the last mark too.
TEditText::TLineMark TEditText::MarkEnd(size_t m) const {
    return m + 1 < FMarks.size() ? FMarks[m + 1] : TLineMark{FLineCount, Length()};
}

// A line number past the end gives the start of the last line, since `start` moves only when a
// line feed is found.
int TEditText::LiteralLineStart(int line) const {
    int start = 0;
    for (int i = 0, l = 0; FMultiLine && l < line && i < Length(); ++i)
        if (FBytes[i] == '\n') {
            start = i + 1;
            ++l;
        }
    return start;
}

// Starts at the nearest mark and steps over one line feed per line. FRecent replaces the mark when
// it lies between the mark and the wanted line, which makes walking forward through neighbouring
// lines cheap.
int TEditText::LineStart(int line) const {
    if (FLiteral)
        return LiteralLineStart(line);
    line = std::clamp(line, 0, FLineCount - 1);
    TLineMark at = FMarks[MarkOfLine(line)];
    if (FRecent.Line <= line && FRecent.Line >= at.Line)
        at = FRecent;
    while (at.Line < line)
        at = {at.Line + 1, LineFeedAfter(at.Start) + 1};
    // Written even though the method is const: this is only a cache, and Replace resets it because
    // an edit can move the offset it holds.
    FRecent = at;
    return at.Start;
}

// The length leaves out the line's CR LF. The last line is handled apart, as it has no break to
// subtract.
int TEditText::LineLength(int line) const {
    if (FLiteral) {
        const int start = LiteralLineStart(line);
        int end = start;
        while (end < Length() && !(FMultiLine && FBytes[end] == '\r'))
            ++end;
        return end - start;
    }
    line = std::clamp(line, 0, FLineCount - 1);
    const int start = LineStart(line);
    if (line + 1 == FLineCount)
        return Length() - start;
    // The last line of a mark's lines (a long line is one) ends before the next mark's CR LF.
    const TLineMark end = MarkEnd(MarkOfLine(line));
    return (end.Line == line + 1 ? end.Start - 2 : LineFeedAfter(start) - 1) - start;
}

AnsiString TEditText::Text() const {
    AnsiString s(static_cast<size_t>(Length()), '\0');
    FBytes.CopyTo(0, Length(), s.data());
    return s;
}

AnsiString TEditText::Range(int start, int count) const {
    start = std::clamp(start, 0, Length());
    // The end is computed from the start before that is normalized. In "ab\r\ncd", Range(3, 1)
    // ends at 4 and then starts at 2, so it returns the whole CR LF rather than half of it.
    const int end = Normalize(std::clamp(start + std::max(count, 0), start, Length()));
    start = Normalize(start);
    AnsiString s(static_cast<size_t>(end - start), '\0');
    FBytes.CopyTo(start, end - start, s.data());
    return s;
}

bool TEditText::SameText(std::string_view s) const {
    return s.size() <= static_cast<size_t>(Length()) && FBytes.Equals(s.data(), static_cast<int>(s.size()));
}

int TEditText::Normalize(int index) const {
    index = std::clamp(index, 0, Length());
    // Inside a multi-line text a LF only ever follows its CR: an index on it is the line's end.
    if (FMultiLine && index < Length() && FBytes[index] == '\n')
        --index;
    return index;
}

TTextPos TEditText::PosOf(int index) const {
    index = std::clamp(index, 0, Length());
    if (FLiteral) {
        int line = 0;
        if (FMultiLine)
            for (int i = 0; i < index; ++i)
                line += FBytes[i] == '\n';
        return {line, std::min(index - LineStart(line), LineLength(line))};
    }
    if (!FMultiLine)
        return {0, index};
    // The line feeds before `index`, counted from the nearest known line start; a mark of one
    // line (every long line has one) needs no counting.
    const size_t m = MarkOfIndex(index);
    TLineMark at = FMarks[m];
    if (MarkEnd(m).Line - at.Line > 1) {
        if (FRecent.Start <= index && FRecent.Start >= at.Start)
            at = FRecent;
        // Each line feed before `index` moves `at` one line down. The loop ends when Find gives
        // back a position that is not below `index`.
        for (int feed; (feed = FBytes.Find(at.Start, index, '\n')) < index;)
            at = {at.Line + 1, feed + 1};
        FRecent = at;
    }
    // An index on a line feed is the end of its line, before the CR.
    const bool onFeed = index < Length() && FBytes[index] == '\n';
    return {at.Line, index - at.Start - (onFeed ? 1 : 0)};
}

// Both parts are clamped, so a column beyond the line's text lands at its end, before the CR, and
// never on the next line.
int TEditText::IndexOf(TTextPos pos) const {
    const int line = std::clamp(pos.Line, 0, LineCount() - 1);
    return LineStart(line) + std::clamp(pos.Col, 0, LineLength(line));
}

// All edits in this file come through here. Lines are looked up before the bytes change, then the
// buffer is edited, and last the marks are brought into step; the returned change describes both
// the removed and the inserted range.
TTextChange TEditText::Replace(int start, int count, std::string_view text) {
    // Taken before `start` is normalized, so moving the start back does not shorten the range. In
    // "ab\r\ncd", replacing one byte at 3 removes 2 up to 4, the complete break.
    const int requestedEnd = start + std::max(count, 0);
    start = Normalize(start);
    const int end = std::max(start, Normalize(requestedEnd));
    const int firstLine = PosOf(start).Line;
    const int lastLine = PosOf(end).Line;

    TTextChange change;
    change.FirstLine = firstLine;
    change.RemovedLines = lastLine - firstLine + 1;
    change.Start = start;
    change.RemovedLength = end - start;

    FBytes.Delete(start, end - start);

    int breaks = 0;
    // A single-line text takes the bytes as they are, break characters included, and is never
    // searched for breaks.
    if (!FMultiLine || CountBreaks(text, breaks)) {
        FBytes.Insert(start, text.data(), static_cast<int>(text.size()));
        change.InsertedLength = static_cast<int>(text.size());
    } else {
        // Lone CRs and LFs become CR LF as the text goes in, piece by piece.
        breaks = 0;
        // The Append calls below pass no position, so they depend on this call having named
        // `start`.
        FBytes.Reserve(start, static_cast<int>(text.size()));
        int at = start;
        size_t begin = 0;
        // Runs one step past the end so that the tail after the last break is also added. For
        // "a\nb\r\nc" the pieces are a, b and c with two breaks between them: 6 bytes come in, 7
        // are stored.
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != '\r' && text[i] != '\n')
                continue;
            FBytes.Append(text.data() + begin, static_cast<int>(i - begin));
            at += static_cast<int>(i - begin);
            if (i == text.size())
                break;
            FBytes.Append("\r\n", 2);
            at += 2;
            ++breaks;
            // A CR LF pair is one break, so its LF is skipped here; otherwise it would count as a
            // second one.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            begin = i + 1;
        }
        change.InsertedLength = at - start;
    }
    if (!FMultiLine)
        breaks = 0;
    change.InsertedLines = breaks + 1;
    FRecent = TLineMark{};
    if (FMultiLine) {
        // The marks of the lines the edit removed go; those after it move by what it did.
        const int lines = breaks - (lastLine - firstLine);
        const int bytes = change.InsertedLength - change.RemovedLength;
        FLineCount += lines;
        // This mark starts at or before the edited line, so its own position stays valid. Those
        // after it up to `lastLine` start inside the removed range and are erased.
        const size_t m = MarkOfLine(firstLine);
        const auto gone = FMarks.begin() + static_cast<long>(m) + 1;
        const auto kept = std::upper_bound(gone, FMarks.end(), lastLine,
                                           [](int l, const TLineMark& mark) { return l < mark.Line; });
        for (auto it = FMarks.erase(gone, kept); it != FMarks.end(); ++it) {
            it->Line += lines;
            it->Start += bytes;
        }
        Remark(m);
    }
    return change;
}

// Restores the size limits of mark `m` after an edit. It splits only above twice the limits but
// merges only when two neighbours fit within one, so a mark between these sizes is left alone. A
// single line is never split, however long it is.
void TEditText::Remark(size_t m) {
    const TLineMark end = MarkEnd(m);
    const int lines = end.Line - FMarks[m].Line;
    if (lines > 2 * kMarkLines || (lines > 1 && end.Start - FMarks[m].Start > 2 * kMarkBytes)) {
        Resplit(m);
        return;
    }
    // Neighbours small enough together share one mark, so marks never outnumber what they cover.
    auto small = [this](size_t a) {
        const TLineMark e = MarkEnd(a + 1);
        return e.Line - FMarks[a].Line <= kMarkLines && e.Start - FMarks[a].Start <= kMarkBytes;
    };
    // The following mark is merged first, because erasing it leaves index `m` valid for the check
    // against the preceding one.
    if (m + 1 < FMarks.size() && small(m))
        FMarks.erase(FMarks.begin() + static_cast<long>(m) + 1);
    if (m > 0 && small(m - 1))
        FMarks.erase(FMarks.begin() + static_cast<long>(m));
}

// Walks the lines covered by mark `m` and collects new marks in order, then inserts them together
// after it. Mark `m` itself stays, and FMarks remains sorted.
void TEditText::Resplit(size_t m) {
    const TLineMark end = MarkEnd(m);
    std::vector<TLineMark> added;
    TLineMark mark = FMarks[m];
    for (TLineMark at = mark; at.Line < end.Line;) {
        const int next = LineFeedAfter(at.Start) + 1;
        // A long line starts a mark of its own; the line after it starts the next.
        const bool longLine = next - at.Start > kMarkBytes;
        // The first line already belongs to the current mark, so only later lines may start one.
        // The line after a long line passes the byte test, which leaves the long line alone in its
        // mark.
        if (at.Line > mark.Line &&
            (at.Line - mark.Line >= kMarkLines || at.Start - mark.Start >= kMarkBytes || longLine)) {
            added.push_back(at);
            mark = at;
        }
        at = {at.Line + 1, next};
    }
    FMarks.insert(FMarks.begin() + static_cast<long>(m) + 1, added.begin(), added.end());
}

void TEditText::Prepare(int index) const {
    // Normalizing first keeps the position from falling between a CR and its LF.
    FBytes.Place(Normalize(index));
}

// The new line goes in front of `line`, bringing its break after it. A number equal to the line
// count appends instead, with the break put first; any higher number is clamped to that.
TTextChange TEditText::InsertLine(int line, std::string_view s) {
    line = std::clamp(line, 0, LineCount());
    if (line == LineCount()) {
        // Appending: a break after the last line, then the new text.
        std::string text = "\r\n";
        text += s;
        TTextChange c = Replace(Length(), 0, text);
        return c;
    }
    std::string text(s);
    text += "\r\n";
    return Replace(LineStart(line), 0, text);
}

TTextChange TEditText::DeleteLine(int line) {
    line = std::clamp(line, 0, LineCount() - 1);
    // The only line has no break to remove, so just its text is cleared.
    if (LineCount() == 1)
        return Replace(0, Length(), {});
    if (line == LineCount() - 1) {
        const int start = LineEnd(line - 1);
        return Replace(start, Length() - start, {});
    }
    const int start = LineStart(line);
    return Replace(start, LineStart(line + 1) - start, {});
}

// Only the line's text is replaced and its break stays. In a multi-line text, breaks within `s`
// split it into more lines.
TTextChange TEditText::PutLine(int line, std::string_view s) {
    line = std::clamp(line, 0, LineCount() - 1);
    return Replace(LineStart(line), LineLength(line), s);
}

// Returns 0 for blanks, 1 for word characters and 2 for the rest. Letters are recognized by having
// different upper and lower case forms; the codes listed beside that test count as word characters
// without it.
int TEditText::CharClass(unsigned char c) {
    if (c == ' ' || c == '\t' || c == 0xA0)
        return 0;
    if ((c >= '0' && c <= '9') || c == '_' || AnsiUpperChar(c) != AnsiLowerChar(c) || c == 0xDF || c == 0xAA ||
        c == 0xBA || c == 0xB5)
        return 1;
    return 2;
}

// Returns the run of characters of one class around `index`, with `end` exclusive. In "foo  bar",
// index 3 gives the blanks 3 to 5, and index 8, the line's end, uses the last character and gives
// 5 to 8.
void TEditText::WordAt(int index, int& start, int& end) const {
    const TTextPos p = PosOf(index);
    const std::string_view s = Line(p.Line);
    const int lineStart = LineStart(p.Line);
    int col = p.Col;
    if (s.empty()) {
        start = end = lineStart;
        return;
    }
    if (col >= static_cast<int>(s.size()))
        col = static_cast<int>(s.size()) - 1;
    const int cls = CharClass(static_cast<unsigned char>(s[static_cast<size_t>(col)]));
    int a = col, b = col + 1;
    while (a > 0 && CharClass(static_cast<unsigned char>(s[static_cast<size_t>(a - 1)])) == cls)
        --a;
    while (b < static_cast<int>(s.size()) && CharClass(static_cast<unsigned char>(s[static_cast<size_t>(b)])) == cls)
        ++b;
    start = lineStart + a;
    end = lineStart + b;
}

// Skips blanks to the left, then one run of a single class: from 5 in "foo  bar" it goes to 3 and
// then 0. From column 0 it moves only to the end of the previous line.
int TEditText::WordLeft(int index) const {
    TTextPos p = PosOf(index);
    if (p.Col == 0)
        return p.Line > 0 ? LineEnd(p.Line - 1) : 0;
    const std::string_view s = Line(p.Line);
    int col = p.Col;
    while (col > 0 && CharClass(static_cast<unsigned char>(s[static_cast<size_t>(col - 1)])) == 0)
        --col;
    if (col > 0) {
        const int cls = CharClass(static_cast<unsigned char>(s[static_cast<size_t>(col - 1)]));
        while (col > 0 && CharClass(static_cast<unsigned char>(s[static_cast<size_t>(col - 1)])) == cls)
            --col;
    }
    return LineStart(p.Line) + col;
}

// Leaves the current run, then skips the blanks after it: from 0 in "foo  bar" it goes to 3 and
// then 5. Blanks at the end of a line stop it there; only a call from the line's end moves to the
// next line.
int TEditText::WordRight(int index) const {
    TTextPos p = PosOf(index);
    const std::string_view s = Line(p.Line);
    const int n = static_cast<int>(s.size());
    if (p.Col >= n)
        return p.Line + 1 < LineCount() ? LineStart(p.Line + 1) : Length();
    int col = p.Col;
    const int cls = CharClass(static_cast<unsigned char>(s[static_cast<size_t>(col)]));
    if (cls != 0)
        while (col < n && CharClass(static_cast<unsigned char>(s[static_cast<size_t>(col)])) == cls)
            ++col;
    while (col < n && CharClass(static_cast<unsigned char>(s[static_cast<size_t>(col)])) == 0)
        ++col;
    return LineStart(p.Line) + col;
}
