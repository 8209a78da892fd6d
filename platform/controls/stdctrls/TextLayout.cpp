// Rows of an edit control's text: word wrapping, pixel positions of indexes, the widest row.
#include "platform/controls/stdctrls/TextLayout.h"

#include <algorithm>

TTextLayout::TTextLayout(const TEditText& text) : FText(text) { Reset(); }

void TTextLayout::Reset() {
    FLines.assign(static_cast<size_t>(FText.LineCount()), LineInfo{});
    FRowStarts.assign(FLines.size(), 0);
    FValidRows = 1;
    FMaxWidth = -1;
}

void TTextLayout::SetMetrics(const TCharMetrics& metrics) {
    FMetrics = metrics;
    if (FMetrics.TabWidth <= 0)
        FMetrics.TabWidth = 1;
    Reset();
}

void TTextLayout::SetWrapWidth(int width) {
    width = std::max(width, 0);
    if (width == FWrapWidth)
        return;
    FWrapWidth = width;
    Reset();
}

void TTextLayout::InvalidateRows(int fromLine) const {
    FValidRows = std::max(1, std::min(FValidRows, fromLine + 1));
}

void TTextLayout::TextChanged(const TTextChange& change) {
    const size_t first = static_cast<size_t>(change.FirstLine);
    const size_t removed = static_cast<size_t>(change.RemovedLines);
    const size_t inserted = static_cast<size_t>(change.InsertedLines);
    if (first + removed > FLines.size() || FLines.size() - removed + inserted != static_cast<size_t>(FText.LineCount())) {
        Reset();
        return;
    }
    if (FMaxWidth >= 0)
        for (size_t i = first; i < first + removed; ++i)
            if (!FLines[i].Valid || FLines[i].Width >= FMaxWidth) {
                FMaxWidth = -1;
                break;
            }
    if (removed == inserted) {
        // Typing inside lines: no line moves, only the touched ones are measured again.
        for (size_t i = first; i < first + removed; ++i)
            FLines[i].Valid = false;
    } else {
        auto at = FLines.begin() + static_cast<long>(first);
        FLines.erase(at, at + static_cast<long>(removed));
        FLines.insert(FLines.begin() + static_cast<long>(first), inserted, LineInfo{});
        FRowStarts.resize(FLines.size());
    }
    InvalidateRows(change.FirstLine);
    if (FMaxWidth >= 0)
        for (size_t i = first; i < first + inserted; ++i)
            FMaxWidth = std::max(FMaxWidth, Info(static_cast<int>(i)).Width);
}

int TTextLayout::TextWidth(std::string_view s) const {
    int x = 0;
    for (char c : s)
        x += FMetrics.Width(static_cast<unsigned char>(c), x);
    return x;
}

void TTextLayout::Measure(int line, LineInfo& info) const {
    const AnsiString& s = FText.Line(line);
    const int n = static_cast<int>(s.size());
    info.Breaks.clear();
    info.Width = 0;
    info.Valid = true;
    int x = 0;
    if (!Wrapping()) {
        info.Width = TextWidth(s);
        return;
    }
    int rowStart = 0;
    int lastBreak = -1;   // column after the last blank run of this row: where it may break
    int i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[static_cast<size_t>(i)]);
        const int w = FMetrics.Width(c, x);
        if (c == ' ') {
            // Blanks hang past the right edge; the row may break after them.
            x += w;
            lastBreak = i + 1;
            ++i;
            continue;
        }
        if (x + w > FWrapWidth && i > rowStart) {
            const int next = lastBreak > rowStart ? lastBreak : i;
            info.Width = std::max(info.Width, x);
            info.Breaks.push_back(next);
            rowStart = next;
            lastBreak = -1;
            x = 0;
            for (int j = rowStart; j < i; ++j)
                x += FMetrics.Width(static_cast<unsigned char>(s[static_cast<size_t>(j)]), x);
            continue;   // measure c again on the new row
        }
        x += w;
        if (c == '\t')
            lastBreak = i + 1;
        ++i;
    }
    info.Width = std::max(info.Width, x);
}

const TTextLayout::LineInfo& TTextLayout::Info(int line) const {
    LineInfo& info = FLines[static_cast<size_t>(line)];
    if (!info.Valid)
        Measure(line, info);
    return info;
}

void TTextLayout::EnsureRowStarts(int line) const {
    while (FValidRows <= line) {
        const int prev = FValidRows - 1;
        FRowStarts[static_cast<size_t>(FValidRows)] =
            FRowStarts[static_cast<size_t>(prev)] + static_cast<int>(Info(prev).Breaks.size()) + 1;
        ++FValidRows;
    }
}

int TTextLayout::FirstRowOfLine(int line) const {
    line = std::clamp(line, 0, static_cast<int>(FLines.size()) - 1);
    EnsureRowStarts(line);
    return FRowStarts[static_cast<size_t>(line)];
}

int TTextLayout::RowCount() const {
    const int last = static_cast<int>(FLines.size()) - 1;
    return FirstRowOfLine(last) + static_cast<int>(Info(last).Breaks.size()) + 1;
}

TTextRow TTextLayout::Row(int row) const {
    row = std::clamp(row, 0, RowCount() - 1);
    const int lines = static_cast<int>(FLines.size());
    while (FValidRows < lines && FRowStarts[static_cast<size_t>(FValidRows) - 1] <= row)
        EnsureRowStarts(FValidRows);
    auto first = FRowStarts.begin();
    const int line = static_cast<int>(std::upper_bound(first, first + FValidRows, row) - first) - 1;
    const LineInfo& info = Info(line);
    const size_t k = static_cast<size_t>(row - FRowStarts[static_cast<size_t>(line)]);
    TTextRow r;
    r.Line = line;
    r.StartCol = k == 0 ? 0 : info.Breaks[k - 1];
    r.LastOfLine = k == info.Breaks.size();
    r.EndCol = r.LastOfLine ? FText.LineLength(line) : info.Breaks[k];
    return r;
}

int TTextLayout::RowStart(int row) const {
    const TTextRow r = Row(row);
    return FText.LineStart(r.Line) + r.StartCol;
}

int TTextLayout::RowEnd(int row) const {
    const TTextRow r = Row(row);
    return FText.LineStart(r.Line) + r.EndCol;
}

int TTextLayout::RowOfIndex(int index, bool atRowEnd) const {
    const TTextPos p = FText.PosOf(index);
    const std::vector<int>& breaks = Info(p.Line).Breaks;
    auto k = std::upper_bound(breaks.begin(), breaks.end(), p.Col) - breaks.begin();
    if (atRowEnd && k > 0 && breaks[static_cast<size_t>(k) - 1] == p.Col)
        --k;
    return FirstRowOfLine(p.Line) + static_cast<int>(k);
}

int TTextLayout::XOfIndex(int row, int index) const {
    const TTextRow r = Row(row);
    const AnsiString& s = FText.Line(r.Line);
    const int col = std::clamp(index - FText.LineStart(r.Line), r.StartCol, r.EndCol);
    int x = 0;
    for (int i = r.StartCol; i < col; ++i)
        x += FMetrics.Width(static_cast<unsigned char>(s[static_cast<size_t>(i)]), x);
    return x;
}

int TTextLayout::IndexAtX(int row, int x, bool* atRowEnd) const {
    const TTextRow r = Row(row);
    const AnsiString& s = FText.Line(r.Line);
    const int lineStart = FText.LineStart(r.Line);
    if (atRowEnd)
        *atRowEnd = false;
    int cur = 0;
    for (int i = r.StartCol; i < r.EndCol; ++i) {
        const int w = FMetrics.Width(static_cast<unsigned char>(s[static_cast<size_t>(i)]), cur);
        if (x < cur + (w + 1) / 2)
            return lineStart + i;
        cur += w;
    }
    if (!r.LastOfLine && atRowEnd)
        *atRowEnd = true;
    return lineStart + r.EndCol;
}

int TTextLayout::MaxRowWidth() const {
    if (FMaxWidth < 0) {
        int widest = 0;
        for (int i = 0; i < static_cast<int>(FLines.size()); ++i)
            widest = std::max(widest, Info(i).Width);
        FMaxWidth = widest;
    }
    return FMaxWidth;
}
