// Rows of an edit control's text: word wrapping, pixel positions of indexes, the widest row.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <string_view>
#include <vector>

#include "platform/base/Api.h"
#include "platform/controls/stdctrls/EditText.h"
#include "platform/controls/stdctrls/Partition.h"

KIV_API_BEGIN

// Per-byte advances of a font in whole pixels (text width is their sum: no kerning), and the
// tab stop spacing.
struct TCharMetrics {
    std::array<int, 256> Advance{};
    int TabWidth = 32;
    int Width(unsigned char c, int x) const { return c == '\t' ? TabWidth - x % TabWidth : Advance[c]; }
};

// One visual row: part of a line.
struct TTextRow {
    int Line = 0;
    int StartCol = 0;
    int EndCol = 0;      // exclusive; the next row of the same line starts here
    bool LastOfLine = true;
};

// Lays out a TEditText in rows. Without wrapping every line is one row; with a wrap width lines
// break after blanks (or inside a word longer than the width).
//
// What is kept, and what drops it:
// - per line its widest row, its breaks (lines that wrap) and the pixel x at every 256th column
//   (long lines without wrapping): measured when first asked for; an edit keeps the marks up to
//   its column and the rows before the one ahead of its row, which depend on nothing after it;
// - once every line has been measured (the row count or the widest row was asked for): a count
//   of lines per width and, when wrapping, the first row of every line as a partition; edits
//   update both from the lines they touch;
// - all of it goes with new metrics, a new wrap width or Reset.
// In the literal mode (for differential tests) nothing is kept: every line is measured afresh,
// rows are summed from the first line and x is walked from the row's start.
class TTextLayout {
public:
    explicit TTextLayout(const TEditText& text);

    void SetMetrics(const TCharMetrics& metrics);   // invalidates everything
    const TCharMetrics& Metrics() const { return FMetrics; }
    void SetWrapWidth(int width);                   // 0 or less: no wrapping
    int WrapWidth() const { return FWrapWidth; }
    bool Wrapping() const { return FWrapWidth > 0; }
    // Tells the layout what the text did (call after every change of the text).
    void TextChanged(const TTextChange& change);
    void Reset();                                   // the whole text changed
    // Readies the per-line records for an edit at `line`, as TEditText::Prepare does the text.
    void Prepare(int line) const;

    int RowCount() const;
    int FirstRowOfLine(int line) const;
    TTextRow Row(int row) const;
    // The start columns of a line's second and later rows, ascending (none when it is one row);
    // valid until the layout next changes.
    const std::vector<int>& RowBreaks(int line) const { return BreaksOf(line); }
    int RowStart(int row) const;                    // absolute index
    int RowEnd(int row) const;                      // absolute index of EndCol
    // The row showing `index`. At a soft break the index starts the next row, unless
    // `atRowEnd` asks for the end of the row before it.
    int RowOfIndex(int index, bool atRowEnd = false) const;
    // Pixel x of `index` from its row's left edge (the index must lie in the row).
    int XOfIndex(int row, int index) const;
    // The index nearest to pixel x in a row; `atRowEnd` tells whether it is the end of a row that
    // continues on the next one.
    int IndexAtX(int row, int x, bool* atRowEnd = nullptr) const;
    // A column of the row before which every character ends at or left of pixel `px`, and its
    // x: where a painter that skips what is scrolled out on the left may start measuring.
    int SkipTo(int row, int px, int& x) const;
    int TextWidth(std::string_view s) const;        // from x = 0, tabs expanded
    int MaxRowWidth() const;                        // widest row

    void SetLiteral(bool literal);

private:
    static constexpr int kMarkStep = 256;
    struct TLineData {
        int Width = -1;        // widest row; -1: to be measured
        int Slot = 0;          // 1 + index into FSlots, 0: no breaks and no marks
        int ValidCols = 0;     // the slot describes the line up to this column
    };
    struct TSlot {
        std::vector<int> Breaks;      // start columns of the second and later rows
        std::vector<int> RowWidths;   // per row, as measured at its break
        std::vector<int> Marks;       // x after columns kMarkStep, 2 * kMarkStep, ...
    };
    const TLineData& Info(int line) const;
    void Measure(int line, TLineData& data) const;
    void MeasureMarks(std::string_view s, TLineData& data) const;
    void MeasureWraps(std::string_view s, TLineData& data) const;
    const TSlot* SlotOf(const TLineData& data) const { return data.Slot ? &FSlots[static_cast<size_t>(data.Slot - 1)] : nullptr; }
    TSlot& SlotFor(TLineData& data) const;
    void FreeSlot(TLineData& data) const;
    int RowsOf(const TLineData& data) const;
    const std::vector<int>& BreaksOf(int line) const;
    const std::vector<int>* MarksOf(int line) const;
    void EnsureAll() const;
    void AddWidth(int width) const;
    void RemoveWidth(int width) const;

    const TEditText& FText;
    TCharMetrics FMetrics;
    int FWrapWidth = 0;
    bool FLiteral = false;
    mutable TGapBuffer<TLineData> FLines;
    mutable std::deque<TSlot> FSlots;           // a deque: slots stay put while others are added
    mutable std::vector<int> FFreeSlots;
    mutable bool FAll = false;                  // every line measured; the two below are valid
    mutable std::vector<int> FWidthCounts;      // lines per width, for widths below its size
    mutable std::map<int, int> FWideCounts;     // lines per width, for the rest
    mutable int FWidestHint = 0;                // no line is wider (among FWidthCounts)
    mutable TPartition FRowStarts;              // first row of each line, when wrapping
};

KIV_API_END
