// The shared line painter: off-screen composition of the styled runs, font cache, selection
// background, band repaints; and the unit-level drawing helpers.
#include "components/highlight/HighlightPainter.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <tuple>
#include <vector>

void SelectRunFont(HDC dc, TFont* font, int identity, int& current) {
    if (identity == current) return;
    SelectObject(dc, font->Handle());
    SetTextColor(dc, font->Color());
    current = identity;
}

void GetTextSize(HDC dc, std::string_view text, TSize& size) {
    size.cx = 0;
    size.cy = 0;
    GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
}

int GetTextWidth(HDC dc, std::string_view text) {
    TSize size;
    GetTextSize(dc, text, size);
    return size.cx;
}

int GetScrollBarPos(HWND wnd, int bar) {
    SCROLLINFO info;
    info.cbSize = 28;
    info.fMask = SIF_POS;
    if (!GetScrollInfo(wnd, bar, &info)) return 0;
    return info.nPos;
}

int FirstVisitedLine(int64_t firstLineTop, int lineHeight, int lineCount) {
    if (lineHeight <= 0 || firstLineTop >= -static_cast<int64_t>(lineHeight)) return 0;
    // The smallest i with firstLineTop + i * h >= -h.
    const int64_t h = lineHeight;
    const int64_t first = (-h - firstLineTop + h - 1) / h;
    return static_cast<int>(std::min<int64_t>(first, lineCount));
}

TScanState StateBeforeLine(const THighlightSyntax& syntax, const THighlightLines& lines, int line) {
    TScanState state;
    const int end = std::min(line, lines.Count);
    for (int i = 0; i < end; ++i) {
        const std::string_view text = lines.At(i);
        state.Block = state.Pending = BlockFlagAfterHiddenLine(syntax, text, state.Block);
        state.Index += static_cast<int64_t>(text.size()) + 2;
    }
    return state;
}

THighlightBuffer::~THighlightBuffer() {
    if (FBitmap) DeleteObject(FBitmap);
}

HBITMAP THighlightBuffer::Get(HDC dc, int width, int height) {
    if (!FBitmap || width != FWidth || height != FHeight) {
        if (FBitmap) DeleteObject(FBitmap);
        FBitmap = CreateCompatibleBitmap(dc, width, height);
        FWidth = width;
        FHeight = height;
    }
    return FBitmap;
}

namespace {

// Each font's advances, measured once per face, height and style, which decide them.
const TFontAdvances& AdvancesOf(HDC dc, TFont* font) {
    struct TKey {
        AnsiString Name;
        int Height;
        TFontStyles Style;
        bool operator<(const TKey& o) const {
            return std::tie(Name, Height, Style) < std::tie(o.Name, o.Height, o.Style);
        }
    };
    static std::map<TKey, TFontAdvances> known;
    const TKey key{font->Name(), font->Height(), font->Style()};
    auto it = known.find(key);
    if (it == known.end()) {
        TFontAdvances a;
        const HGDIOBJ old = SelectObject(dc, font->Handle());
        a.Measure([dc](std::string_view text) { return GetTextWidth(dc, text); });
        SelectObject(dc, old);
        it = known.emplace(key, a).first;
    }
    return it->second;
}

// The painter's device contexts and objects, given back however the painting ends.
struct TPaintResources {
    HWND Wnd = nullptr;
    HDC WindowDC = nullptr;
    HDC MemoryDC = nullptr;
    HBITMAP Bitmap = nullptr;
    bool KeepBitmap = false;
    HBRUSH Brush = nullptr;
    HGDIOBJ OldBitmap = nullptr;
    HGDIOBJ OldBrush = nullptr;
    HGDIOBJ OldFont = nullptr;
    ~TPaintResources() {
        if (MemoryDC) {
            if (OldFont) SelectObject(MemoryDC, OldFont);
            if (OldBrush) SelectObject(MemoryDC, OldBrush);
            if (OldBitmap) SelectObject(MemoryDC, OldBitmap);
        }
        if (Bitmap && !KeepBitmap) DeleteObject(Bitmap);
        if (Brush) DeleteObject(Brush);
        if (MemoryDC) DeleteDC(MemoryDC);
        if (WindowDC) ReleaseDC(Wnd, WindowDC);
    }
};

}  // namespace

void PaintHighlightedLines(const THighlightPainting& p) {
    TPaintResources res;
    res.Wnd = p.Wnd;
    res.WindowDC = GetDC(p.Wnd);
    res.MemoryDC = CreateCompatibleDC(res.WindowDC);
    res.KeepBitmap = p.Buffer != nullptr;
    res.Bitmap = p.Buffer ? p.Buffer->Get(res.WindowDC, p.ClientWidth, p.ClientHeight)
                          : CreateCompatibleBitmap(res.WindowDC, p.ClientWidth, p.ClientHeight);
    res.OldBitmap = SelectObject(res.MemoryDC, res.Bitmap);
    res.OldFont = GetCurrentObject(res.MemoryDC, OBJ_FONT);
    const HDC dc = res.MemoryDC;

    SetBkColor(dc, p.SelectionBackground);
    SetBkMode(dc, TRANSPARENT);
    res.Brush = CreateSolidBrush(p.Background);
    res.OldBrush = SelectObject(dc, res.Brush);
    const int fillTop = p.Band ? p.Band->first : 0;
    const int fillBottom = p.Band ? p.Band->second : p.Height;
    FillRect(dc, Rect(0, fillTop, p.Width, fillBottom), res.Brush);
    if (p.TextClip) IntersectClipRect(dc, p.TextClip->Left, p.TextClip->Top, p.TextClip->Right, p.TextClip->Bottom);
    if (p.Band) IntersectClipRect(dc, 0, p.Band->first, p.Width, p.Band->second);

    const TFontAdvances* advances[6];
    for (int k = 0; k < 6; ++k) advances[k] = &AdvancesOf(dc, p.Fonts[k]);
    // Skipped runs still move the next run on by their widths.
    const int64_t reach = 4 * static_cast<int64_t>(p.LineHeight) + 64;
    const int64_t rightEdge = p.SkipHiddenRuns ? static_cast<int64_t>(p.ClientWidth) + reach : INT64_MAX;
    const int64_t leftEdge = p.SkipHiddenRuns ? -reach : INT64_MIN;

    // When every style has one advance for every byte, a byte's offset gives its run's place, so
    // the runs wholly left of the picture need not even be emitted.
    int cell = 0;
    if (p.SkipHiddenRuns) {
        cell = advances[0]->Uniform ? advances[0]->Width[0] : 0;
        for (const TFontAdvances* a : advances)
            if (!a->Uniform || a->Width[0] != cell) cell = 0;
    }

    int fontIdentity = -1;
    TScanState state = p.Start;
    bool opaque = false;
    std::vector<THighlightRun> runs;
    std::vector<int> breaks;
    const int64_t height = p.Height;
    const int64_t h = p.LineHeight;
    const int tabWidth = p.Rows ? p.Rows->TabWidth : 0;
    // Whether a row at client y shows anything: inside the picture and the band.
    auto rowShows = [&](int64_t rowY) {
        if (!p.Rows) return true;
        if (rowY + h <= 0 || rowY > height) return false;
        return !p.Band || (rowY + h > p.Band->first && rowY < p.Band->second);
    };
    auto selectBackground = [&](bool selected) {
        if (selected == opaque) return;
        opaque = selected;
        SetBkMode(dc, opaque ? OPAQUE : TRANSPARENT);
    };
    int64_t y = p.FirstLineTop + static_cast<int64_t>(p.FirstLine) * h;
    for (int i = p.FirstLine; i < p.Lines.Count; ++i) {
        if (y > height || (p.Band && y >= p.Band->second)) break;
        const std::string_view line = p.Lines.At(i);
        breaks.clear();
        if (p.Rows && p.Rows->Breaks) p.Rows->Breaks(i, breaks);
        const int64_t lineTop = y;
        y += static_cast<int64_t>(breaks.size() + 1) * h;
        runs.clear();
        // Runs ending at a byte left of this one end left of the picture; no pen position on the
        // line leaves the 32-bit range there. A byte's offset gives its place only on one row
        // without tabs.
        const bool cellPlaced = cell > 0 && breaks.empty() &&
                                std::abs(static_cast<int64_t>(p.Left)) + static_cast<int64_t>(line.size()) * cell <
                                    INT32_MAX &&
                                (tabWidth == 0 || line.find('\t') == std::string_view::npos);
        int emitFrom = 0;
        if (cellPlaced && leftEdge > p.Left) emitFrom = static_cast<int>((leftEdge - p.Left) / cell);
        // Above the band: its state carries on, nothing is drawn.
        const bool aboveBand = p.Band && y <= p.Band->first;
        if (p.Checkpoints && cellPlaced) {
            // Runs beginning at or after this byte lie right of the picture.
            const int64_t right = rightEdge - p.Left;
            const int emitTo = aboveBand || right <= 0
                                   ? 0
                                   : static_cast<int>(std::min<int64_t>((right + cell - 1) / cell, INT32_MAX));
            p.Checkpoints->Scan(*p.Syntax, i, line, state, p.SelStart, p.SelEnd, runs, emitFrom, emitTo);
        } else {
            ScanLine(*p.Syntax, line, state, p.SelStart, p.SelEnd, runs, emitFrom);
        }
        if (aboveBand) continue;
        int64_t x = p.Left;
        if (emitFrom > 0 && !runs.empty()) x = p.Left + static_cast<int64_t>(runs.front().Start) * cell;
        // The row being drawn: its top, the column the next row starts at and its left edge's pen.
        size_t row = 0;
        int64_t rowY = lineTop;
        int rowEnd = breaks.empty() ? INT_MAX : breaks[0];
        bool shows = rowShows(rowY);
        for (const THighlightRun& run : runs) {
            // A run crossing a row break is drawn in pieces, one on each row.
            int pos = run.Start;
            const int end = run.Start + run.Length;
            do {
                while (pos >= rowEnd) {
                    ++row;
                    rowY += h;
                    rowEnd = row < breaks.size() ? breaks[row] : INT_MAX;
                    x = p.Left;
                    shows = rowShows(rowY);
                }
                const int pieceEnd = std::min(end, rowEnd);
                const std::string_view piece = line.substr(static_cast<size_t>(pos), static_cast<size_t>(pieceEnd - pos));
                pos = pieceEnd;
                if (!shows || x >= rightEdge) continue;
                const TFontAdvances& adv = *advances[run.Style];
                if (tabWidth == 0) {
                    const int width = adv.TextWidth(piece);
                    if (x + width > leftEdge) {
                        selectBackground(run.Selected);
                        SelectRunFont(dc, p.Fonts[run.Style], run.Style, fontIdentity);
                        TextOut(dc, static_cast<int>(x), static_cast<int>(rowY), piece.data(),
                                static_cast<int>(piece.size()));
                    }
                    // The pen position wraps as the 32-bit pixel arithmetic of the drawing always has.
                    x = static_cast<int32_t>(x + width);
                    continue;
                }
                // Tabs are blank cells to the next stop, counted from the row's left edge.
                size_t from = 0;
                while (from < piece.size()) {
                    const size_t tab = std::min(piece.find('\t', from), piece.size());
                    if (tab > from) {
                        const std::string_view text = piece.substr(from, tab - from);
                        const int width = adv.TextWidth(text);
                        if (x + width > leftEdge) {
                            selectBackground(run.Selected);
                            SelectRunFont(dc, p.Fonts[run.Style], run.Style, fontIdentity);
                            TextOut(dc, static_cast<int>(x), static_cast<int>(rowY), text.data(),
                                    static_cast<int>(text.size()));
                        }
                        x = static_cast<int32_t>(x + width);
                    }
                    if (tab == piece.size()) break;
                    const int64_t offset = ((x - p.Left) % tabWidth + tabWidth) % tabWidth;
                    const int64_t width = tabWidth - offset;
                    if (run.Selected && x + width > leftEdge) {
                        const TRect cellRect = Rect(static_cast<int>(x), static_cast<int>(rowY),
                                                    static_cast<int>(x + width), static_cast<int>(rowY + h));
                        ExtTextOut(dc, cellRect.Left, cellRect.Top, ETO_OPAQUE, &cellRect, nullptr, 0, nullptr);
                    }
                    x = static_cast<int32_t>(x + width);
                    from = tab + 1;
                }
            } while (pos < end);
        }
    }
    if (p.Band)
        BitBlt(res.WindowDC, 0, p.Band->first, p.ClientWidth, p.Band->second - p.Band->first, dc, 0, p.Band->first,
               SRCCOPY);
    else
        BitBlt(res.WindowDC, 0, 0, p.ClientWidth, p.ClientHeight, dc, 0, 0, SRCCOPY);
}
