// Rows of an edit control's text: word wrapping, pixel positions of indexes, the widest row.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/controls/stdctrls/EditText.h"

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
// break after blanks (or inside a word longer than the width). Per-line results are cached and
// recomputed only for the lines a change touched; row numbers of lines are prefix sums kept
// valid lazily like the text's line starts.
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

    int RowCount() const;
    int FirstRowOfLine(int line) const;
    TTextRow Row(int row) const;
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
    int TextWidth(std::string_view s) const;        // from x = 0, tabs expanded
    int MaxRowWidth() const;                        // widest row (cached)

private:
    struct LineInfo {
        std::vector<int> Breaks;   // start columns of the second and later rows
        int Width = 0;             // widest row of the line
        bool Valid = false;
    };
    const LineInfo& Info(int line) const;
    void Measure(int line, LineInfo& info) const;
    void EnsureRowStarts(int line) const;
    void InvalidateRows(int fromLine) const;

    const TEditText& FText;
    TCharMetrics FMetrics;
    int FWrapWidth = 0;
    mutable std::vector<LineInfo> FLines;
    mutable std::vector<int> FRowStarts;            // first row of each line, valid below FValidRows
    mutable int FValidRows = 1;
    mutable int FMaxWidth = -1;                     // -1: to be recomputed
};
