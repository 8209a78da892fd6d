// The text of an edit control: lines, absolute indexes with CR LF counted as two, word classes.
#include "platform/controls/stdctrls/EditText.h"

#include <algorithm>
#include <cstring>

#include "platform/base/CodePage.h"

namespace {

// Where the lines of `text` after its first one start (offsets once every break is CR LF), and
// whether it holds a lone CR or LF that must become CR LF.
bool FindBreaks(std::string_view text, std::vector<int>& starts) {
    if (text.empty())
        return true;
    const char* p = text.data();
    const size_t n = text.size();
    for (const void* lf = std::memchr(p, '\n', n); lf; ) {
        const size_t i = static_cast<size_t>(static_cast<const char*>(lf) - p);
        if (i == 0 || p[i - 1] != '\r')
            return false;
        starts.push_back(static_cast<int>(i + 1));
        lf = std::memchr(p + i + 1, '\n', n - i - 1);
    }
    // Every CR found so far comes before a LF; any other is a lone one.
    return static_cast<size_t>(std::count(p, p + n, '\r')) == starts.size();
}

}  // namespace

TEditText::TEditText(bool multiLine) : FMultiLine(multiLine) {}

int TEditText::LineCount() const {
    if (!FLiteral)
        return FStarts.Count();
    int lines = 1;
    if (FMultiLine)
        for (int i = 0; i < Length(); ++i)
            lines += FBytes[i] == '\n';
    return lines;
}

int TEditText::LiteralLineStart(int line) const {
    int start = 0;
    for (int i = 0, l = 0; FMultiLine && l < line && i < Length(); ++i)
        if (FBytes[i] == '\n') {
            start = i + 1;
            ++l;
        }
    return start;
}

int TEditText::LineStart(int line) const {
    if (FLiteral)
        return LiteralLineStart(line);
    return FStarts.Start(std::clamp(line, 0, LineCount() - 1));
}

int TEditText::LineLength(int line) const {
    if (FLiteral) {
        const int start = LiteralLineStart(line);
        int end = start;
        while (end < Length() && !(FMultiLine && FBytes[end] == '\r'))
            ++end;
        return end - start;
    }
    const int count = LineCount();
    line = std::clamp(line, 0, count - 1);
    const int end = line + 1 < count ? FStarts.Start(line + 1) - 2 : Length();
    return end - FStarts.Start(line);
}

AnsiString TEditText::Text() const {
    AnsiString s(static_cast<size_t>(Length()), '\0');
    FBytes.CopyTo(0, Length(), s.data());
    return s;
}

AnsiString TEditText::Range(int start, int count) const {
    start = std::clamp(start, 0, Length());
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
    int line = 0;
    if (!FLiteral) {
        line = FStarts.PartOf(index);
    } else if (FMultiLine) {
        for (int i = 0; i < index; ++i)
            line += FBytes[i] == '\n';
    }
    const int col = std::min(index - LineStart(line), LineLength(line));
    return {line, col};
}

int TEditText::IndexOf(TTextPos pos) const {
    const int line = std::clamp(pos.Line, 0, LineCount() - 1);
    return LineStart(line) + std::clamp(pos.Col, 0, LineLength(line));
}

TTextChange TEditText::Replace(int start, int count, std::string_view text) {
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
    FStarts.RemoveParts(firstLine + 1, lastLine - firstLine);

    std::vector<int> starts;
    if (!FMultiLine || FindBreaks(text, starts)) {
        FBytes.Insert(start, text.data(), static_cast<int>(text.size()));
        change.InsertedLength = static_cast<int>(text.size());
        for (int& s : starts)
            s += start;
    } else {
        // Lone CRs and LFs become CR LF as the text goes in, piece by piece.
        starts.clear();
        FBytes.Reserve(start, static_cast<int>(text.size()));
        int at = start;
        size_t begin = 0;
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != '\r' && text[i] != '\n')
                continue;
            FBytes.Append(text.data() + begin, static_cast<int>(i - begin));
            at += static_cast<int>(i - begin);
            if (i == text.size())
                break;
            FBytes.Append("\r\n", 2);
            at += 2;
            starts.push_back(at);
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            begin = i + 1;
        }
        change.InsertedLength = at - start;
    }
    change.InsertedLines = static_cast<int>(starts.size()) + 1;
    if (Length() == change.InsertedLength) {
        // The whole text is new: its starts are taken as they are, no shift pending.
        starts.insert(starts.begin(), 0);
        FStarts.Assign(starts);
    } else {
        FStarts.Shift(firstLine, change.InsertedLength - change.RemovedLength);
        FStarts.InsertParts(firstLine + 1, starts);
    }
    return change;
}

void TEditText::Prepare(int index) const {
    index = Normalize(index);
    FBytes.Place(index);
    if (!FLiteral)
        FStarts.Place(FStarts.PartOf(index) + 1);
}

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
    if (LineCount() == 1)
        return Replace(0, Length(), {});
    if (line == LineCount() - 1) {
        const int start = LineEnd(line - 1);
        return Replace(start, Length() - start, {});
    }
    const int start = LineStart(line);
    return Replace(start, LineStart(line + 1) - start, {});
}

TTextChange TEditText::PutLine(int line, std::string_view s) {
    line = std::clamp(line, 0, LineCount() - 1);
    return Replace(LineStart(line), LineLength(line), s);
}

int TEditText::CharClass(unsigned char c) {
    if (c == ' ' || c == '\t' || c == 0xA0)
        return 0;
    if ((c >= '0' && c <= '9') || c == '_' || AnsiUpperChar(c) != AnsiLowerChar(c) || c == 0xDF || c == 0xAA ||
        c == 0xBA || c == 0xB5)
        return 1;
    return 2;
}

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
