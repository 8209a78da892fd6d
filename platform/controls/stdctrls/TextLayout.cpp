// Rows of an edit control's text: word wrapping, pixel positions of indexes, the widest row.
#include "platform/controls/stdctrls/TextLayout.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr int kSmallWidths = 1 << 16;   // widths counted in a table; wider ones in a map

}  // namespace

TTextLayout::TTextLayout(const TEditText& text) : FText(text) { Reset(); }

void TTextLayout::Reset() {
    FScratchLine = -1;
    FSlots.clear();
    FFreeSlots.clear();
    FSlotLines.clear();
    FExtraValid = 0;
    FWidths.Clear();
    FWidths.InsertValue(0, FText.LineCount(), kUnmeasured);
    FAll = false;
    FWidthCounts.clear();
    FWideCounts.clear();
    FWidestHint = 0;
}

void TTextLayout::SetMetrics(const TCharMetrics& metrics) {
    FMetrics = metrics;
    if (FMetrics.TabWidth <= 0)
        FMetrics.TabWidth = 1;
    FUniformAdvance = FMetrics.Advance[0];
    for (int c = 0; c < 256; ++c)
        if (c != '\t' && FMetrics.Advance[static_cast<size_t>(c)] != FUniformAdvance)
            FUniformAdvance = -1;
    Reset();
}

void TTextLayout::SetWrapWidth(int width) {
    width = std::max(width, 0);
    if (width == FWrapWidth)
        return;
    FWrapWidth = width;
    Reset();
}

void TTextLayout::SetLiteral(bool literal) {
    FLiteral = literal;
    Reset();
}

// ---- per-line measurement -------------------------------------------------------------------

size_t TTextLayout::EntryIndex(int line) const {
    return static_cast<size_t>(std::lower_bound(FSlotLines.begin(), FSlotLines.end(), line,
                                                [](const TSlotLine& e, int l) { return e.Line < l; }) -
                               FSlotLines.begin());
}

TTextLayout::TSlotLine* TTextLayout::EntryOf(int line) const {
    const size_t i = EntryIndex(line);
    return i < FSlotLines.size() && FSlotLines[i].Line == line ? &FSlotLines[i] : nullptr;
}

TTextLayout::TSlotLine& TTextLayout::EntryFor(int line) const {
    const size_t i = EntryIndex(line);
    if (i < FSlotLines.size() && FSlotLines[i].Line == line)
        return FSlotLines[i];
    FSlotLines.insert(FSlotLines.begin() + static_cast<long>(i), TSlotLine{line});
    RowsChangedFrom(i);
    return FSlotLines[i];
}

void TTextLayout::ReleaseSlot(TSlotLine& entry) const {
    if (entry.Slot < 0)
        return;
    FSlots[static_cast<size_t>(entry.Slot)] = TSlot{};
    FFreeSlots.push_back(entry.Slot);
    entry.Slot = -1;
}

void TTextLayout::Forget(int line) const {
    const size_t i = EntryIndex(line);
    if (i >= FSlotLines.size() || FSlotLines[i].Line != line)
        return;
    ReleaseSlot(FSlotLines[i]);
    FSlotLines.erase(FSlotLines.begin() + static_cast<long>(i));
    RowsChangedFrom(i);
}

TTextLayout::TSlot* TTextLayout::SlotOf(int line) const {
    const TSlotLine* e = EntryOf(line);
    return e && e->Slot >= 0 ? &FSlots[static_cast<size_t>(e->Slot)] : nullptr;
}

TTextLayout::TSlot& TTextLayout::SlotFor(int line) const {
    TSlotLine& e = EntryFor(line);
    if (e.Slot < 0) {
        if (!FFreeSlots.empty()) {
            e.Slot = FFreeSlots.back();
            FFreeSlots.pop_back();
        } else {
            e.Slot = static_cast<int>(FSlots.size());
            FSlots.emplace_back();
        }
    }
    return FSlots[static_cast<size_t>(e.Slot)];
}

void TTextLayout::SetExtraRows(int line, int extra) const {
    if (extra == 0) {
        if (TSlotLine* e = EntryOf(line); e && e->Slot < 0)
            Forget(line);
        else if (e && e->Extra != 0) {
            e->Extra = 0;
            RowsChangedFrom(EntryIndex(line) + 1);
        }
        return;
    }
    TSlotLine& e = EntryFor(line);
    if (e.Extra != extra) {
        e.Extra = extra;
        RowsChangedFrom(EntryIndex(line) + 1);
    }
}

int TTextLayout::ExtraRowsBefore(size_t index) const {
    // Sums on from the last entry whose sum is known.
    for (; FExtraValid < std::min(index + 1, FSlotLines.size()); ++FExtraValid) {
        const size_t i = FExtraValid;
        FSlotLines[i].ExtraBefore = i == 0 ? 0 : FSlotLines[i - 1].ExtraBefore + FSlotLines[i - 1].Extra;
    }
    if (index < FSlotLines.size())
        return FSlotLines[index].ExtraBefore;
    return FSlotLines.empty() ? 0 : FSlotLines.back().ExtraBefore + FSlotLines.back().Extra;
}

int TTextLayout::TextWidth(std::string_view s) const {
    // Runs between tabs are plain sums of advances; a tab runs to the next stop.
    int x = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        const auto* tab = static_cast<const unsigned char*>(std::memchr(p, '\t', static_cast<size_t>(end - p)));
        const auto* stop = tab ? tab : end;
        int sum = 0;
        for (; p < stop; ++p)
            sum += FMetrics.Advance[*p];
        x += sum;
        if (tab) {
            x += FMetrics.Width('\t', x);
            ++p;
        }
    }
    return x;
}

int TTextLayout::MeasureMarks(std::string_view s, TSlot& slot) const {
    // Marks up to the first changed column still hold; measuring goes on from the last of them.
    const int n = static_cast<int>(s.size());
    slot.Breaks.clear();
    slot.RowWidths.clear();
    const size_t keep = std::min(slot.Marks.size(), static_cast<size_t>(slot.ValidCols / kMarkStep));
    slot.Marks.resize(keep);
    int col = static_cast<int>(keep) * kMarkStep;
    int x = keep > 0 ? slot.Marks.back() : 0;
    // The last tab: the last one measured now; none when the whole line is, else not known.
    slot.TabsEnd = col == 0 ? 0 : kTabsUnknown;
    while (col < n) {
        const int stop = std::min(n, col + kMarkStep);
        for (; col < stop; ++col) {
            const unsigned char c = static_cast<unsigned char>(s[static_cast<size_t>(col)]);
            if (c == '\t')
                slot.TabsEnd = col + 1;
            x += FMetrics.Width(c, x);
        }
        if (col % kMarkStep == 0)
            slot.Marks.push_back(x);
    }
    return x;
}

bool TTextLayout::ShiftMarks(int line, const TTextChange& change) const {
    TSlot* slot = SlotOf(line);
    if (!slot || slot->Width < 0 || slot->ValidCols != INT_MAX || FWidths[line] != kWidthInSlot)
        return false;
    const int lineStart = FText.LineStart(line);
    const int n = FText.LineLength(line);
    const int d = change.InsertedLength - change.RemovedLength;
    const int oldN = n - d;
    const int e = change.Start - lineStart;
    const int oldEnd = e + change.RemovedLength;   // the old line from here on is the new one from e + ins
    const int newEnd = e + change.InsertedLength;
    if (n < kMarkStep || e < 0 || newEnd > n || oldEnd > oldN ||
        slot->Marks.size() != static_cast<size_t>(oldN / kMarkStep))
        return false;
    // The line is read as two pieces that meet at the edit's end, where the text store's gap lies
    // after the edit: the whole line in one piece would move the gap out of a long line and the
    // next edit would move it back, two copies of the line per keystroke.
    const int first = e / kMarkStep * kMarkStep;
    const std::string_view head = FText.View(lineStart + first, newEnd - first);
    const std::string_view tail = FText.View(lineStart + newEnd, n - newEnd);
    // Nothing after the edit is a tab: the old line had none past the removed bytes.
    const bool tabAfter = slot->TabsEnd != kTabsUnknown ? slot->TabsEnd > oldEnd
                                                        : std::memchr(tail.data(), '\t', tail.size()) != nullptr;
    if (tabAfter)
        return false;
    auto at = [&](int i) {   // new byte i, i >= first
        return static_cast<unsigned char>(i < newEnd ? head[static_cast<size_t>(i - first)]
                                                     : tail[static_cast<size_t>(i - newEnd)]);
    };
    auto sum = [&](int from, int to) {   // advances of new bytes [from, to) >= newEnd: no tabs there
        int w = 0;
        for (int i = from; i < to; ++i)
            w += FMetrics.Advance[at(i)];
        return w;
    };
    const std::vector<int>& old = slot->Marks;
    // The old x after old column q >= oldEnd, from the nearer of the old marks around it (or the
    // old width), the bytes between read where they lie now.
    auto oldX = [&](int q) {
        const int below = q / kMarkStep * kMarkStep, above = below + kMarkStep;
        const bool useBelow = below >= oldEnd && (q - below <= above - q || above > oldN);
        if (useBelow)
            return (below == 0 ? 0 : old[static_cast<size_t>(below / kMarkStep - 1)]) + sum(below + d, q + d);
        if (above <= oldN)
            return old[static_cast<size_t>(above / kMarkStep - 1)] - sum(q + d, above + d);
        return slot->Width - sum(q + d, n);
    };
    // Measured from the last mark at or before the edit through the inserted bytes.
    std::vector<int> marks(old.begin(), old.begin() + e / kMarkStep);
    int col = first;
    int x = marks.empty() ? 0 : marks.back();
    int lastTab = -1;
    for (; col < newEnd; ++col) {
        const unsigned char c = at(col);
        if (c == '\t')
            lastTab = col;
        x += FMetrics.Width(c, x);
        if ((col + 1) % kMarkStep == 0)
            marks.push_back(x);
    }
    // Past the inserted bytes every x moves by what the edit added; with one advance for every
    // byte there, x grows by it from the edit's end on, as measuring adds it byte by byte.
    const int dx = x - oldX(oldEnd);
    for (int m = (newEnd / kMarkStep + 1) * kMarkStep; m <= n; m += kMarkStep)
        marks.push_back(FUniformAdvance >= 0 ? static_cast<int>(x + static_cast<int64_t>(m - newEnd) * FUniformAdvance)
                                             : oldX(m - d) + dx);
    slot->Width += dx;
    slot->Marks.swap(marks);
    // The last tab now: one measured here, else the old one when it lay before the edit (the
    // bytes from the last mark before it were measured here), else not known.
    if (lastTab >= 0)
        slot->TabsEnd = lastTab + 1;
    else if (slot->TabsEnd > e)
        slot->TabsEnd = kTabsUnknown;
    return true;
}

int TTextLayout::WrapRows(std::string_view s, std::vector<int>& breaks, std::vector<int>& widths, int validCols) const {
    // Rows before the first changed column keep their breaks: a row's break depends on the
    // bytes up to the one that overflowed it, which lies no further than the start of the row
    // after next. Measuring then starts over at the first row not kept, as it did the first time.
    const int n = static_cast<int>(s.size());
    const size_t changedRows = static_cast<size_t>(
        std::lower_bound(breaks.begin(), breaks.end(), validCols) - breaks.begin());
    const size_t keep = changedRows > 0 ? changedRows - 1 : 0;
    breaks.resize(keep);
    widths.resize(keep);
    int rowStart = keep > 0 ? breaks.back() : 0;
    int lastBreak = -1;   // column after the last blank run of this row: where it may break
    int x = 0;
    int i = rowStart;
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
            widths.push_back(x);
            breaks.push_back(next);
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
    widths.push_back(x);
    return *std::max_element(widths.begin(), widths.end());
}

int TTextLayout::MeasureWraps(int line, std::string_view s) const {
    TSlot* slot = SlotOf(line);
    // A line no wider than the rows is one row: nothing in it can overflow.
    if (!slot) {
        const int width = TextWidth(s);
        if (width <= FWrapWidth) {
            SetExtraRows(line, 0);
            return width;
        }
    }
    std::vector<int> breaks, widths;
    int validCols = 0;
    if (slot) {
        breaks.swap(slot->Breaks);
        widths.swap(slot->RowWidths);
        validCols = slot->ValidCols;
    }
    const int width = WrapRows(s, breaks, widths, validCols);
    const int extra = static_cast<int>(breaks.size());
    // Long lines keep their rows, so an edit measures from its own row on; a short line's rows
    // are found again when asked for.
    if (extra > 0 && (slot || s.size() >= static_cast<size_t>(kMarkStep))) {
        slot = &SlotFor(line);
        slot->Marks.clear();
        slot->TabsEnd = kTabsUnknown;
        slot->Breaks.swap(breaks);
        slot->RowWidths.swap(widths);
    } else if (TSlotLine* e = EntryOf(line)) {
        ReleaseSlot(*e);
    }
    SetExtraRows(line, extra);
    return width;
}

void TTextLayout::Measure(int line) const {
    if (FLiteral)
        Forget(line);
    const std::string_view s = FText.Line(line);
    int width;
    if (Wrapping()) {
        width = MeasureWraps(line, s);
    } else if (s.size() >= static_cast<size_t>(kMarkStep)) {
        width = MeasureMarks(s, SlotFor(line));
    } else {
        if (TSlotLine* e = EntryOf(line))
            ReleaseSlot(*e);
        SetExtraRows(line, 0);
        width = TextWidth(s);
    }
    TSlot* slot = SlotOf(line);
    if (!slot && width >= kWidthInSlot)
        slot = &SlotFor(line);
    if (slot) {
        slot->Width = width;
        slot->ValidCols = INT_MAX;
        FWidths.Ref(line) = kWidthInSlot;
    } else {
        FWidths.Ref(line) = static_cast<uint16_t>(width);
    }
}

void TTextLayout::EnsureMeasured(int line) const {
    if (FWidths[line] == kUnmeasured || FLiteral)
        Measure(line);
}

int TTextLayout::Width(int line) const {
    EnsureMeasured(line);
    const uint16_t code = FWidths[line];
    return code == kWidthInSlot ? SlotOf(line)->Width : code;
}

int TTextLayout::RowsOf(int line) const {
    EnsureMeasured(line);
    const TSlotLine* e = EntryOf(line);
    return 1 + (e ? e->Extra : 0);
}

const std::vector<int>& TTextLayout::BreaksOf(int line) const {
    static const std::vector<int> none;
    EnsureMeasured(line);
    const TSlotLine* e = EntryOf(line);
    if (!e || e->Extra == 0)
        return none;
    if (e->Slot >= 0)
        return FSlots[static_cast<size_t>(e->Slot)].Breaks;
    // A short wrapping line: its rows found again, kept until the next line is asked for.
    if (FScratchLine != line || FLiteral) {
        FScratchBreaks.clear();
        FScratchWidths.clear();
        WrapRows(FText.Line(line), FScratchBreaks, FScratchWidths, 0);
        FScratchLine = line;
    }
    return FScratchBreaks;
}

const std::vector<int>* TTextLayout::MarksOf(int line) const {
    if (FLiteral || Wrapping())
        return nullptr;
    EnsureMeasured(line);
    const TSlot* slot = SlotOf(line);
    return slot && !slot->Marks.empty() ? &slot->Marks : nullptr;
}

// ---- what is known once every line is measured ----------------------------------------------

void TTextLayout::AddWidth(int width) const {
    if (width < kSmallWidths) {
        if (static_cast<size_t>(width) >= FWidthCounts.size())
            FWidthCounts.resize(std::min<size_t>(kSmallWidths, std::max<size_t>(2 * FWidthCounts.size(), static_cast<size_t>(width) + 1)));
        ++FWidthCounts[static_cast<size_t>(width)];
        FWidestHint = std::max(FWidestHint, width);
    } else {
        ++FWideCounts[width];
    }
}

void TTextLayout::RemoveWidth(int width) const {
    if (width < kSmallWidths) {
        --FWidthCounts[static_cast<size_t>(width)];
    } else {
        auto it = FWideCounts.find(width);
        if (--it->second == 0)
            FWideCounts.erase(it);
    }
}

void TTextLayout::EnsureAll() const {
    if (FAll)
        return;
    for (int line = 0, lines = FWidths.Size(); line < lines; ++line)
        AddWidth(Width(line));
    FAll = true;
}

void TTextLayout::TextChanged(const TTextChange& change) {
    const int first = change.FirstLine;
    const int removed = change.RemovedLines;
    const int inserted = change.InsertedLines;
    if (FLiteral || first < 0 || removed < 1 || inserted < 1 || first + removed > FWidths.Size() ||
        FWidths.Size() - removed + inserted != FText.LineCount()) {
        Reset();
        return;
    }
    // The lines the change replaced leave the counts.
    if (FAll)
        for (int i = first; i < first + removed; ++i) {
            const uint16_t code = FWidths[i];
            RemoveWidth(code == kWidthInSlot ? SlotOf(i)->Width : code);
        }
    // Their slots go; the slot lines after them move by the lines the change added.
    FScratchLine = -1;
    const size_t from = EntryIndex(first + 1);
    size_t to = from;
    for (; to < FSlotLines.size() && FSlotLines[to].Line < first + removed; ++to)
        ReleaseSlot(FSlotLines[to]);
    FSlotLines.erase(FSlotLines.begin() + static_cast<long>(from), FSlotLines.begin() + static_cast<long>(to));
    for (size_t i = from; i < FSlotLines.size(); ++i)
        FSlotLines[i].Line += inserted - removed;
    FWidths.Delete(first + 1, removed - 1);
    FWidths.InsertValue(first + 1, inserted - 1, kUnmeasured);
    // The first line is the same up to the edit's column.
    if (removed != 1 || inserted != 1 || Wrapping() || !ShiftMarks(first, change)) {
        FWidths.Ref(first) = kUnmeasured;
        if (TSlot* head = SlotOf(first)) {
            head->Width = -1;
            head->ValidCols = std::min(head->ValidCols, change.Start - FText.LineStart(first));
        }
    }
    RowsChangedFrom(EntryIndex(first));
    if (!FAll)
        return;
    for (int i = first; i < first + inserted; ++i)
        AddWidth(Width(i));
}

void TTextLayout::Prepare(int line) const {
    line = std::clamp(line, 0, FWidths.Size() - 1);
    FWidths.Place(line + 1);
}

// ---- rows -------------------------------------------------------------------------------------

int TTextLayout::FirstRowOfLine(int line) const {
    line = std::clamp(line, 0, FWidths.Size() - 1);
    if (!Wrapping())
        return line;
    if (FLiteral) {
        int row = 0;
        for (int l = 0; l < line; ++l)
            row += RowsOf(l);
        return row;
    }
    // Every line is one row but those with slots, which every wrapping line has once measured.
    EnsureAll();
    return line + ExtraRowsBefore(EntryIndex(line));
}

int TTextLayout::RowCount() const {
    const int last = FWidths.Size() - 1;
    return FirstRowOfLine(last) + RowsOf(last);
}

TTextRow TTextLayout::Row(int row) const {
    row = std::clamp(row, 0, RowCount() - 1);
    int line = row;
    int first = row;
    if (Wrapping()) {
        if (FLiteral) {
            line = 0;
            first = 0;
            for (int rows = RowsOf(0); first + rows <= row; rows = RowsOf(line)) {
                first += rows;
                ++line;
            }
        } else {
            // The last slot line whose first row is at or before `row`: the row is one of its
            // rows, or a one-row line after it.
            EnsureAll();
            ExtraRowsBefore(FSlotLines.size());
            const auto after = std::upper_bound(FSlotLines.begin(), FSlotLines.end(), row,
                                                [](int r, const TSlotLine& e) { return r < e.Line + e.ExtraBefore; });
            line = first = row;
            if (after != FSlotLines.begin()) {
                const TSlotLine& e = *(after - 1);
                const int rows = 1 + e.Extra;
                if (row < e.Line + e.ExtraBefore + rows) {
                    line = e.Line;
                    first = e.Line + e.ExtraBefore;
                } else {
                    line = row - e.ExtraBefore - (rows - 1);
                }
            }
        }
    }
    const std::vector<int>& breaks = BreaksOf(line);
    const size_t k = static_cast<size_t>(row - first);
    TTextRow r;
    r.Line = line;
    r.StartCol = k == 0 ? 0 : breaks[k - 1];
    r.LastOfLine = k == breaks.size();
    r.EndCol = r.LastOfLine ? FText.LineLength(line) : breaks[k];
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
    if (!Wrapping())
        return p.Line;
    const std::vector<int>& breaks = BreaksOf(p.Line);
    auto k = std::upper_bound(breaks.begin(), breaks.end(), p.Col) - breaks.begin();
    if (atRowEnd && k > 0 && breaks[static_cast<size_t>(k) - 1] == p.Col)
        --k;
    return FirstRowOfLine(p.Line) + static_cast<int>(k);
}

// ---- pixels -----------------------------------------------------------------------------------

int TTextLayout::XOfIndex(int row, int index) const {
    const TTextRow r = Row(row);
    const int lineStart = FText.LineStart(r.Line);
    const int col = std::clamp(index - lineStart, r.StartCol, r.EndCol);
    int i = r.StartCol;
    int x = 0;
    if (const std::vector<int>* marks = MarksOf(r.Line)) {
        const size_t k = std::min(marks->size(), static_cast<size_t>(col / kMarkStep));
        if (k > 0) {
            i = static_cast<int>(k) * kMarkStep;
            x = (*marks)[k - 1];
        }
    }
    // Only the bytes measured are read: the text store's gap, at the caret, moves a few bytes at
    // most instead of out of a long line.
    const std::string_view s = FText.View(lineStart + i, col - i);
    for (const char c : s)
        x += FMetrics.Width(static_cast<unsigned char>(c), x);
    return x;
}

int TTextLayout::SkipTo(int row, int px, int& x) const {
    const TTextRow r = Row(row);
    x = 0;
    int col = r.StartCol;
    // Marks grow with their column: from the last one at or left of px, the characters ending
    // at or left of it.
    if (const std::vector<int>* marks = MarksOf(r.Line)) {
        const size_t k = static_cast<size_t>(std::upper_bound(marks->begin(), marks->end(), px) - marks->begin());
        if (k > 0) {
            x = (*marks)[k - 1];
            col = static_cast<int>(k) * kMarkStep;
        }
    }
    // Read a mark step at a time from the mark on: the text store's gap, at the caret, moves a
    // few bytes at most instead of out of a long line.
    const int lineStart = FText.LineStart(r.Line);
    while (col < r.EndCol) {
        for (const char c : FText.View(lineStart + col, std::min(r.EndCol - col, kMarkStep))) {
            const int w = FMetrics.Width(static_cast<unsigned char>(c), x);
            if (x + w > px)
                return col;
            x += w;
            ++col;
        }
    }
    return col;
}

int TTextLayout::IndexAtX(int row, int x, bool* atRowEnd) const {
    const TTextRow r = Row(row);
    const int lineStart = FText.LineStart(r.Line);
    if (atRowEnd)
        *atRowEnd = false;
    // No character before a mark at or left of x is nearer to x than the mark's column.
    int cur = 0;
    int i = SkipTo(row, x, cur);
    // Read a mark step at a time, as SkipTo reads.
    while (i < r.EndCol) {
        for (const char c : FText.View(lineStart + i, std::min(r.EndCol - i, kMarkStep))) {
            const int w = FMetrics.Width(static_cast<unsigned char>(c), cur);
            if (x < cur + (w + 1) / 2)
                return lineStart + i;
            cur += w;
            ++i;
        }
    }
    if (!r.LastOfLine && atRowEnd)
        *atRowEnd = true;
    return lineStart + r.EndCol;
}

int TTextLayout::MaxRowWidth() const {
    if (FLiteral) {
        int widest = 0;
        for (int i = 0; i < FWidths.Size(); ++i)
            widest = std::max(widest, Width(i));
        return widest;
    }
    EnsureAll();
    if (!FWideCounts.empty())
        return FWideCounts.rbegin()->first;
    while (FWidestHint > 0 && FWidthCounts[static_cast<size_t>(FWidestHint)] == 0)
        --FWidestHint;
    return FWidestHint;
}
