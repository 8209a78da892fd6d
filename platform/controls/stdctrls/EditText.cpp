// The text of an edit control: lines, absolute indexes with CR LF counted as two, word classes.
#include "platform/controls/stdctrls/EditText.h"

#include <algorithm>

#include "platform/base/CodePage.h"

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t begin = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        parts.push_back(text.substr(begin, i - begin));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        begin = i + 1;
    }
    parts.push_back(text.substr(begin));
    return parts;
}

TEditText::TEditText(bool multiLine) : FMultiLine(multiLine), FLines(1), FStarts(1, 0) {}

void TEditText::Invalidate(int fromLine) const {
    FValidStarts = std::max(1, std::min(FValidStarts, fromLine + 1));
}

void TEditText::EnsureStarts(int line) const {
    while (FValidStarts <= line) {
        const size_t i = static_cast<size_t>(FValidStarts);
        FStarts[i] = FStarts[i - 1] + static_cast<int>(FLines[i - 1].size()) + 2;
        ++FValidStarts;
    }
}

int TEditText::LineStart(int line) const {
    line = std::clamp(line, 0, LineCount() - 1);
    EnsureStarts(line);
    return FStarts[static_cast<size_t>(line)];
}

AnsiString TEditText::Text() const {
    AnsiString s;
    s.reserve(static_cast<size_t>(FLength));
    for (size_t i = 0; i < FLines.size(); ++i) {
        if (i > 0)
            s += "\r\n";
        s += FLines[i];
    }
    return s;
}

AnsiString TEditText::Range(int start, int count) const {
    start = std::clamp(start, 0, FLength);
    const int end = std::clamp(start + std::max(count, 0), start, FLength);
    const TTextPos a = PosOf(start);
    const TTextPos b = PosOf(end);
    if (a.Line == b.Line)
        return Line(a.Line).substr(static_cast<size_t>(a.Col), static_cast<size_t>(b.Col - a.Col));
    AnsiString s = Line(a.Line).substr(static_cast<size_t>(a.Col));
    for (int l = a.Line + 1; l < b.Line; ++l) {
        s += "\r\n";
        s += Line(l);
    }
    s += "\r\n";
    s += Line(b.Line).substr(0, static_cast<size_t>(b.Col));
    return s;
}

TTextPos TEditText::PosOf(int index) const {
    index = std::clamp(index, 0, FLength);
    // Extend the cache only as far as the line holding the index.
    while (FValidStarts < LineCount() && FStarts[static_cast<size_t>(FValidStarts) - 1] <= index)
        EnsureStarts(FValidStarts);
    auto first = FStarts.begin();
    auto last = first + FValidStarts;
    const int line = static_cast<int>(std::upper_bound(first, last, index) - first) - 1;
    const int col = std::min(index - FStarts[static_cast<size_t>(line)], LineLength(line));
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
    const TTextPos a = PosOf(start);
    const TTextPos b = PosOf(end);

    TTextChange change;
    change.FirstLine = a.Line;
    change.RemovedLines = b.Line - a.Line + 1;
    change.Start = start;
    change.RemovedLength = end - start;

    std::vector<std::string_view> parts;
    if (FMultiLine)
        parts = SplitLines(text);
    else
        parts.push_back(text);

    const size_t first = static_cast<size_t>(a.Line);
    if (parts.size() == 1 && a.Line == b.Line) {
        // The common case, typing or deleting inside one line: edit it in place.
        FLines[first].replace(static_cast<size_t>(a.Col), static_cast<size_t>(b.Col - a.Col), parts[0]);
        change.InsertedLines = 1;
        change.InsertedLength = static_cast<int>(parts[0].size());
    } else {
        const AnsiString suffix = FLines[static_cast<size_t>(b.Line)].substr(static_cast<size_t>(b.Col));
        AnsiString head = FLines[first].substr(0, static_cast<size_t>(a.Col));
        head += parts[0];
        std::vector<AnsiString> inserted;
        inserted.reserve(parts.size());
        inserted.push_back(std::move(head));
        for (size_t i = 1; i < parts.size(); ++i)
            inserted.emplace_back(parts[i]);
        inserted.back() += suffix;
        change.InsertedLines = static_cast<int>(inserted.size());
        int insertedLength = 0;
        for (const std::string_view& p : parts)
            insertedLength += static_cast<int>(p.size());
        change.InsertedLength = insertedLength + 2 * (static_cast<int>(parts.size()) - 1);

        auto firstIt = FLines.begin() + a.Line;
        auto lastIt = FLines.begin() + b.Line + 1;
        const size_t removed = static_cast<size_t>(change.RemovedLines);
        const size_t reuse = std::min(removed, inserted.size());
        std::move(inserted.begin(), inserted.begin() + static_cast<long>(reuse), firstIt);
        if (inserted.size() > removed)
            FLines.insert(lastIt, std::make_move_iterator(inserted.begin() + static_cast<long>(reuse)),
                          std::make_move_iterator(inserted.end()));
        else
            FLines.erase(firstIt + static_cast<long>(reuse), lastIt);
        FStarts.resize(FLines.size());
    }
    FLength += change.InsertedLength - change.RemovedLength;
    Invalidate(a.Line);
    return change;
}

TTextChange TEditText::InsertLine(int line, std::string_view s) {
    line = std::clamp(line, 0, LineCount());
    if (line == LineCount()) {
        // Appending: a break after the last line, then the new text.
        std::string text = "\r\n";
        text += s;
        TTextChange c = Replace(FLength, 0, text);
        return c;
    }
    std::string text(s);
    text += "\r\n";
    return Replace(LineStart(line), 0, text);
}

TTextChange TEditText::DeleteLine(int line) {
    line = std::clamp(line, 0, LineCount() - 1);
    if (LineCount() == 1)
        return Replace(0, FLength, {});
    if (line == LineCount() - 1) {
        const int start = LineEnd(line - 1);
        return Replace(start, FLength - start, {});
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
    const AnsiString& s = Line(p.Line);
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
    const AnsiString& s = Line(p.Line);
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
    const AnsiString& s = Line(p.Line);
    const int n = static_cast<int>(s.size());
    if (p.Col >= n)
        return p.Line + 1 < LineCount() ? LineStart(p.Line + 1) : FLength;
    int col = p.Col;
    const int cls = CharClass(static_cast<unsigned char>(s[static_cast<size_t>(col)]));
    if (cls != 0)
        while (col < n && CharClass(static_cast<unsigned char>(s[static_cast<size_t>(col)])) == cls)
            ++col;
    while (col < n && CharClass(static_cast<unsigned char>(s[static_cast<size_t>(col)])) == 0)
        ++col;
    return LineStart(p.Line) + col;
}
