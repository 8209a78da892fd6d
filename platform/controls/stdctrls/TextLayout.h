// Rows of an edit control's text: word wrapping, pixel positions of indexes, the widest row.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string_view>
#include <vector>

#include "platform/base/Api.h"
#include "platform/controls/stdctrls/EditText.h"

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
// - per line its widest row in two bytes, measured when first asked for;
// - for the few lines that need more (lines that wrap: their breaks and row widths; long lines
//   without wrapping: the pixel x at every 256th column; lines too wide for two bytes) a slot,
//   found through a list of those lines in order; an edit keeps the marks up to its column and
//   the rows before the one ahead of its row, which depend on nothing after it; without tabs
//   after the edit (the column after a long line's last tab is kept with its marks), the marks
//   past it move along by the edit's width, read off the old marks or, when every byte but the
//   tab has one advance, counted from the edit's end;
// - once every line has been measured (the row count or the widest row was asked for): a count
//   of lines per width, and the first row of a line is its number plus the extra rows of the
//   wrapping lines above it, summed over the slot list as far as asked; edits update both from
//   the lines they touch;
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
    // valid until the layout changes or another line's rows are asked for.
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
    // The column of the row before which every character ends at or left of pixel `px` and the
    // one at it does not, and its x: where a painter that skips what is scrolled out on the left
    // may start.
    int SkipTo(int row, int px, int& x) const;
    int TextWidth(std::string_view s) const;        // from x = 0, tabs expanded
    int MaxRowWidth() const;                        // widest row

    void SetLiteral(bool literal);

private:
    static constexpr int kMarkStep = 256;
    static constexpr int kTabsUnknown = -1;
    // A line's two bytes: its width, or one of these.
    static constexpr uint16_t kUnmeasured = 0xFFFF;
    static constexpr uint16_t kWidthInSlot = 0xFFFE;
    struct TSlot {
        int Width = -1;               // widest row; -1: to be measured
        int ValidCols = 0;            // what follows describes the line up to this column
        std::vector<int> Breaks;      // start columns of the second and later rows
        std::vector<int> RowWidths;   // per row, as measured at its break
        std::vector<int> Marks;       // x after columns kMarkStep, 2 * kMarkStep, ...
        // No tab lies at or after this column of the line Marks describe (0: it has none; the
        // column after its last tab as measured or moved along); kTabsUnknown: not known.
        int TabsEnd = kTabsUnknown;
    };
    // A line that wraps or has a slot: its rows beyond the first, its slot (-1: none; a short
    // line's rows are found again when asked for) and the extra rows of the entries before it.
    struct TSlotLine {
        int Line = 0;
        int Extra = 0;
        int Slot = -1;                // index into FSlots
        mutable int ExtraBefore = 0;  // valid for the entries before FExtraValid
    };

    void Measure(int line) const;
    void EnsureMeasured(int line) const;
    int Width(int line) const;                  // measured when not yet known
    int RowsOf(int line) const;
    int MeasureMarks(std::string_view s, TSlot& slot) const;
    // After an edit inside one long line without wrapping, moves its marks and width along when
    // nothing after the edit is a tab; false when it must be measured again.
    bool ShiftMarks(int line, const TTextChange& change) const;
    int MeasureWraps(int line, std::string_view s) const;
    // Wraps `s` into `breaks` and `widths`, keeping the rows before the one ahead of the row
    // holding `validCols`; returns the widest row.
    int WrapRows(std::string_view s, std::vector<int>& breaks, std::vector<int>& widths, int validCols) const;
    size_t EntryIndex(int line) const;          // first entry at or after `line`
    TSlotLine* EntryOf(int line) const;
    TSlotLine& EntryFor(int line) const;        // made when missing
    void Forget(int line) const;                // the entry and its slot go
    void ReleaseSlot(TSlotLine& entry) const;
    TSlot* SlotOf(int line) const;
    TSlot& SlotFor(int line) const;             // made when missing
    void SetExtraRows(int line, int extra) const;
    int ExtraRowsBefore(size_t index) const;    // over entries [0, index)
    void RowsChangedFrom(size_t index) const { FExtraValid = std::min(FExtraValid, index); }
    const std::vector<int>& BreaksOf(int line) const;
    const std::vector<int>* MarksOf(int line) const;
    void EnsureAll() const;
    void AddWidth(int width) const;
    void RemoveWidth(int width) const;

    const TEditText& FText;
    TCharMetrics FMetrics;
    int FUniformAdvance = -1;   // the advance of every byte but the tab when they are all one; else -1
    int FWrapWidth = 0;
    bool FLiteral = false;
    mutable TGapBuffer<uint16_t> FWidths;       // one per line
    mutable std::vector<TSlotLine> FSlotLines;  // by line
    mutable int FScratchLine = -1;              // the short line whose rows are below
    mutable std::vector<int> FScratchBreaks;
    mutable std::vector<int> FScratchWidths;
    mutable size_t FExtraValid = 0;
    mutable std::deque<TSlot> FSlots;           // a deque: slots stay put while others are added
    mutable std::vector<int> FFreeSlots;
    mutable bool FAll = false;                  // every line measured; the counts are valid
    mutable std::vector<int> FWidthCounts;      // lines per width, for widths below its size
    mutable std::map<int, int> FWideCounts;     // lines per width, for the rest
    mutable int FWidestHint = 0;                // no line is wider (among FWidthCounts)
};

KIV_API_END
