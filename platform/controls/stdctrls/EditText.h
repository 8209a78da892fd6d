// The text of an edit control: lines, absolute indexes with CR LF counted as two, word classes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Types.h"

// A line and a byte column in it.
struct TTextPos {
    int Line = 0;
    int Col = 0;
    friend bool operator==(const TTextPos&, const TTextPos&) = default;
};

// What one edit did: lines [FirstLine, FirstLine + RemovedLines) became
// [FirstLine, FirstLine + InsertedLines); bytes [Start, Start + RemovedLength) became
// [Start, Start + InsertedLength).
struct TTextChange {
    int FirstLine = 0;
    int RemovedLines = 0;
    int InsertedLines = 0;
    int Start = 0;
    int RemovedLength = 0;
    int InsertedLength = 0;
};

// Lines of bytes, joined with CR LF between them. A multi-line text always holds at least one
// line (an empty text is one empty line) and turns CR LF, a lone CR and a lone LF into line
// breaks; a single-line text keeps every byte in its one line.
//
// The start index of every line is cached and recomputed lazily from the first line an edit
// touched, so editing one line of a long text costs no more than the lines that are asked about.
class TEditText {
public:
    explicit TEditText(bool multiLine);

    bool MultiLine() const { return FMultiLine; }
    int LineCount() const { return static_cast<int>(FLines.size()); }
    const AnsiString& Line(int line) const { return FLines[static_cast<size_t>(line)]; }
    int LineLength(int line) const { return static_cast<int>(Line(line).size()); }
    int LineStart(int line) const;              // absolute index of the line's first byte
    int LineEnd(int line) const { return LineStart(line) + LineLength(line); }
    int Length() const { return FLength; }      // bytes of Text()

    AnsiString Text() const;
    AnsiString Range(int start, int count) const;

    // The line and column of an index. Indexes are clamped to 0..Length; an index between the CR
    // and the LF of a line break counts as the end of its line.
    TTextPos PosOf(int index) const;
    int IndexOf(TTextPos pos) const;            // line and column clamped into the text
    int Normalize(int index) const { return IndexOf(PosOf(index)); }

    // Replaces `count` bytes at `start` (both normalized) by `text`. Returns the change made.
    TTextChange Replace(int start, int count, std::string_view text);
    TTextChange SetText(std::string_view text) { return Replace(0, FLength, text); }
    // Whole-line operations for a line list view of a multi-line text.
    TTextChange InsertLine(int line, std::string_view s);   // before `line`; LineCount() appends
    TTextChange DeleteLine(int line);
    TTextChange PutLine(int line, std::string_view s);

    // Word classes for double clicks and word moves: 0 blank, 1 word (letters, digits, '_'),
    // 2 other symbols.
    static int CharClass(unsigned char c);
    // The run of one class around `index` (the byte at `index`, or before it at a line end).
    void WordAt(int index, int& start, int& end) const;
    int WordLeft(int index) const;              // start of the word before `index`
    int WordRight(int index) const;             // start of the word after `index`

private:
    void EnsureStarts(int line) const;
    void Invalidate(int fromLine) const;
    bool FMultiLine;
    std::vector<AnsiString> FLines;
    mutable std::vector<int> FStarts;           // FStarts[i] valid for i < FValidStarts
    mutable int FValidStarts = 1;
    int FLength = 0;
};

// Splits text at CR LF, CR or LF.
std::vector<std::string_view> SplitLines(std::string_view text);
