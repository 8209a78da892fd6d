// The text of an edit control: lines, absolute indexes with CR LF counted as two, word classes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Api.h"
#include "platform/base/Types.h"
#include "platform/controls/stdctrls/GapBuffer.h"

KIV_API_BEGIN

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
// The bytes are kept as the text itself, CR LF included, in one gap buffer. Line starts are not
// kept for every line: marks every few lines (or kilobytes) give a line's number and start, and
// the lines between two marks are found by their line feeds, so the lines cost next to nothing
// beyond their bytes and an edit costs what it inserts and removes plus a walk of a few
// kilobytes. A long line always starts a mark of its own. In the literal mode (for differential
// tests) every line start and position is counted afresh from the first byte instead.
class TEditText {
public:
    explicit TEditText(bool multiLine);

    bool MultiLine() const { return FMultiLine; }
    int LineCount() const;
    // The line's bytes. The view stays valid until the text changes.
    std::string_view Line(int line) const { return View(LineStart(line), LineLength(line)); }
    int LineLength(int line) const;
    int LineStart(int line) const;              // absolute index of the line's first byte
    int LineEnd(int line) const { return LineStart(line) + LineLength(line); }
    int Length() const { return FBytes.Size(); }   // bytes of Text()

    AnsiString Text() const;
    AnsiString Range(int start, int count) const;
    bool SameText(std::string_view s) const;    // Text() == s, without building Text()
    // Bytes [start, start + count) in one piece, valid until the text changes.
    std::string_view View(int start, int count) const {
        return {FBytes.RangePointer(start, count), static_cast<size_t>(count)};
    }

    // The line and column of an index. Indexes are clamped to 0..Length; an index between the CR
    // and the LF of a line break counts as the end of its line.
    TTextPos PosOf(int index) const;
    int IndexOf(TTextPos pos) const;            // line and column clamped into the text
    int Normalize(int index) const;

    // Replaces `count` bytes at `start` (both normalized) by `text`. Returns the change made.
    TTextChange Replace(int start, int count, std::string_view text);
    TTextChange SetText(std::string_view text) { return Replace(0, Length(), text); }
    // Readies the store for an edit at `index` (the caret's place after a change): what the next
    // edit there would move is moved now, so the first key after a load costs what any key does.
    // Like a change, it ends the views given out before.
    void Prepare(int index) const;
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

    void SetLiteral(bool literal) { FLiteral = literal; }
    // Heap bytes of the bytes and the line marks, the gap included.
    size_t StoreBytes() const { return FBytes.Capacity() + FMarks.capacity() * sizeof(TLineMark); }

private:
    // A line's number and the index of its first byte.
    struct TLineMark {
        int Line = 0;
        int Start = 0;
    };
    // Between two marks lie at most about this many lines, or bytes unless the lines are one.
    static constexpr int kMarkLines = 64;
    static constexpr int kMarkBytes = 4096;

    int LiteralLineStart(int line) const;
    // The last mark at or before `line`, and the last at or before byte `index`.
    size_t MarkOfLine(int line) const;
    size_t MarkOfIndex(int index) const;
    // The line after mark `m`'s lines (the next mark's, or the line count) and its start.
    TLineMark MarkEnd(size_t m) const;
    // The index of the line feed ending the line that starts at `start` (Length() for the last).
    int LineFeedAfter(int start) const { return FBytes.Find(start, Length(), '\n'); }
    // Keeps the lines between the marks around mark `m` within bounds after an edit there.
    void Remark(size_t m);
    // Places marks anew over the lines from mark `m` to the next mark.
    void Resplit(size_t m);

    TGapBuffer<char> FBytes;
    std::vector<TLineMark> FMarks{TLineMark{}};   // the first is line 0 at 0; both ascend
    int FLineCount = 1;
    // The line start found last, where the next lookup likely starts walking.
    mutable TLineMark FRecent;
    bool FMultiLine;
    bool FLiteral = false;
};

KIV_API_END
