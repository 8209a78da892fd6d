// The shared line painter: off-screen composition of the styled runs, font cache, selection
// background, band repaints; and the unit-level drawing helpers.
#include "components/highlight/HighlightPainter.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <exception>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/base/SysColors.h"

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

void THighlightBuffer::Release() {
    if (FBitmap) DeleteObject(FBitmap);
    FBitmap = nullptr;
    FWidth = FHeight = 0;
}

bool THighlightPicture::DrawsInWindow(uint64_t version, bool wholeClientVisible) {
    const bool shown = Shown(version);
    if (!wholeClientVisible) {
        // The window shows only some of the picture, so it lives in the bitmap; when it lived in
        // the window, the rows the window does not show are not known anywhere.
        if (FInWindow) {
            Clear();
            FInWindow = false;
        }
        return false;
    }
    if (FInWindow) {
        // Something else changed the window's pixels: what it shows is not known.
        if (!shown) Clear();
        return true;
    }
    if (FParts.empty() || shown) {
        // The window shows the bitmap but for the rows a band repaint left uncopied, which now
        // show something other than their parts; or there is nothing yet to keep.
        if (!shown) Clear();
        FStale.insert(FStale.end(), FUnshown.begin(), FUnshown.end());
        FUnshown.clear();
        FBuffer.Release();
        FInWindow = true;
        return true;
    }
    // The bitmap holds a picture the window does not show: a copy of it is cheaper than drawing
    // it again (Painted moves it into the window after a whole paint).
    return false;
}

void THighlightPicture::Painted(bool wholeClientVisible) {
    if (!wholeClientVisible || FInWindow) return;
    FBuffer.Release();
    FInWindow = true;
}

HBITMAP THighlightPicture::Get(HDC dc, int width, int height) {
    if (FBuffer.Width() != width || FBuffer.Height() != height) Clear();
    return FBuffer.Get(dc, width, height);
}

void THighlightPicture::Follow(const std::string& key) {
    if (key == FKey) return;
    FKey = key;
    Clear();
}

void THighlightPicture::LinesReplaced(int first, int removed, int inserted) {
    std::erase_if(FParts, [&](const TPart& part) { return part.Line >= first && part.Line < first + removed; });
    for (TPart& part : FParts)
        if (part.Line >= first + removed) part.Line += inserted - removed;
}

void THighlightPicture::AddUnshown(int64_t top, int64_t bottom) {
    if (top >= bottom) return;
    // Kept sorted and joined, so that band repaints one after another keep a short list.
    auto it = std::lower_bound(FUnshown.begin(), FUnshown.end(), std::make_pair(top, bottom));
    it = FUnshown.insert(it, {top, bottom});
    if (it != FUnshown.begin() && std::prev(it)->second >= it->first) --it;
    while (std::next(it) != FUnshown.end() && std::next(it)->first <= it->second) {
        it->second = std::max(it->second, std::next(it)->second);
        FUnshown.erase(std::next(it));
    }
}

bool THighlightPicture::HasBackground(int64_t top, int64_t bottom) const {
    for (const TPart& part : FParts)
        if (part.Line < 0 && part.Top == top && part.Bottom == bottom) return true;
    return false;
}


namespace {

const TFontAdvances& AdvancesOf(HDC dc, TFont* font);

// How far a font's glyphs, and the background behind them, reach above the top and below the
// bottom of a row `lineHeight` high when drawn at its top, and how far left of the pen or right
// of their advance. Drawn once per face, height, style and row height on a bitmap with room for
// several rows either side, and read back; then each byte alone, for the columns.
struct TInkReach {
    int Up = 0;
    int Down = 0;
    int Across = -1;   // -1: not known, as when no font was asked
};
TInkReach InkReachOf(HDC dc, TFont* font, int lineHeight) {
    struct TKey {
        AnsiString Name;
        int Height;
        TFontStyles Style;
        int LineHeight;
        bool operator<(const TKey& o) const {
            return std::tie(Name, Height, Style, LineHeight) < std::tie(o.Name, o.Height, o.Style, o.LineHeight);
        }
    };
    static std::map<TKey, TInkReach> known;
    const TKey key{font->Name(), font->Height(), font->Style(), lineHeight};
    auto it = known.find(key);
    if (it != known.end()) return it->second;
    std::string text;
    for (int c = 1; c < 256; ++c) text += static_cast<char>(c);
    const HDC probe = CreateCompatibleDC(dc);
    const HGDIOBJ oldFont = SelectObject(probe, font->Handle());
    TSize size;
    GetTextSize(probe, text, size);
    TTextMetric metrics{};
    GetTextMetrics(probe, &metrics);
    const int h = std::max(lineHeight, 1);
    const int room = 2 * std::max(h, static_cast<int>(metrics.tmHeight)) + 16;
    const int margin = room;
    // Wide enough for the whole string and for one byte with `side` either side.
    const TFontAdvances& advances = AdvancesOf(probe, font);
    const int widest = std::max(0, *std::max_element(std::begin(advances.Width), std::end(advances.Width)));
    const int side = h + 8;
    const int width = std::max(size.cx + 2 * margin, 2 * side + widest);
    const int height = 2 * room + h;
    const HBITMAP bitmap = CreateCompatibleBitmap(probe, width, height);
    const HGDIOBJ oldBitmap = SelectObject(probe, bitmap);
    const HBRUSH white = CreateSolidBrush(0xFFFFFF);
    FillRect(probe, Rect(0, 0, width, height), white);
    SetBkMode(probe, OPAQUE);
    SetBkColor(probe, 0);
    SetTextColor(probe, 0);
    TextOut(probe, margin, room, text.data(), static_cast<int>(text.size()));
    // The bitmap's pixels read in place: a pixel call each would cost more than the drawing.
    TInkReach reach;
    const TSurface* pixels = GetBitmapSurface(bitmap);
    for (int y = 0; pixels && y < std::min(height, pixels->Height); ++y) {
        if (y == room) y = room + h;
        const uint32_t* row = pixels->Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(pixels->Width);
        for (int x = 0; x < std::min(width, pixels->Width); ++x)
            if ((row[x] & 0xFFFFFF) != 0xFFFFFF) {
                if (y < room)
                    reach.Up = std::max(reach.Up, room - y);
                else
                    reach.Down = std::max(reach.Down, y - (room + h) + 1);
            }
    }
    // Whatever may lie beyond the bitmap is taken as reaching everywhere.
    if (reach.Up >= room || reach.Down >= room) {
        reach = {INT32_MAX / 4, INT32_MAX / 4, INT32_MAX / 4};
    } else {
        // Each byte drawn alone at `side` on the rows the glyphs reach, the columns outside its
        // cell read from the far edges in.
        const int cells = 2 * side + widest;
        const int top = room - reach.Up, bottom = room + h + reach.Down;
        reach.Across = 0;
        for (int c = 0; c < 256 && pixels && cells <= pixels->Width && bottom <= pixels->Height; ++c) {
            const char ch = static_cast<char>(c);
            FillRect(probe, Rect(0, top, cells, bottom), white);
            TextOut(probe, side, room, &ch, 1);
            const int cellEnd = side + advances.Width[c];
            for (int y = top; y < bottom; ++y) {
                const uint32_t* row = pixels->Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(pixels->Width);
                for (int x = 0; x < side; ++x)
                    if ((row[x] & 0xFFFFFF) != 0xFFFFFF) {
                        reach.Across = std::max(reach.Across, side - x);
                        break;
                    }
                for (int x = cells - 1; x >= cellEnd; --x)
                    if ((row[x] & 0xFFFFFF) != 0xFFFFFF) {
                        reach.Across = std::max(reach.Across, x - cellEnd + 1);
                        break;
                    }
            }
        }
        if (!pixels || reach.Across >= side || cells > pixels->Width || bottom > pixels->Height)
            reach.Across = INT32_MAX / 4;
    }
    SelectObject(probe, oldBitmap);
    SelectObject(probe, oldFont);
    DeleteObject(white);
    DeleteObject(bitmap);
    DeleteDC(probe);
    known.emplace(key, reach);
    return reach;
}

// Everything but the lines a kept picture's pixels depend on.
std::string PictureKeyOf(const THighlightPainting& p) {
    std::string key;
    auto add = [&key](int64_t v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
    for (TFont* font : p.Fonts) {
        key += font->Name();
        key += '\0';
        add(font->Height());
        add(font->Style());
        add(ColorToRGB(font->Color()));
    }
    add(ColorToRGB(p.Background));
    add(ColorToRGB(p.SelectionBackground));
    // The left edge is not part of it: the picture moves along with it (THighlightPicture::Left).
    for (int64_t v : {static_cast<int64_t>(p.LineHeight), static_cast<int64_t>(p.Width),
                      static_cast<int64_t>(p.Height), static_cast<int64_t>(p.ClientWidth),
                      static_cast<int64_t>(p.ClientHeight), static_cast<int64_t>(p.Rows ? p.Rows->TabWidth : -1)})
        add(v);
    if (p.TextClip) {
        add(p.TextClip->Left);
        add(p.TextClip->Top);
        add(p.TextClip->Right);
        add(p.TextClip->Bottom);
    }
    key += p.PictureKey;
    return key;
}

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
    HDC Drawn = nullptr;   // the context drawn on: the memory DC, or the window's own
    ~TPaintResources() {
        if (Drawn) {
            if (OldFont) SelectObject(Drawn, OldFont);
            if (OldBrush) SelectObject(Drawn, OldBrush);
        }
        if (MemoryDC && OldBitmap) SelectObject(MemoryDC, OldBitmap);
        if (Bitmap && !KeepBitmap) DeleteObject(Bitmap);
        if (Brush) DeleteObject(Brush);
        if (MemoryDC) DeleteDC(MemoryDC);
        if (WindowDC) ReleaseDC(Wnd, WindowDC);
    }
};

}  // namespace

namespace {

// A line as a pass reads it: whole, or a part at a time (a long line placed by the control's
// columns, whose parts away from the view are never asked for).
struct TPassLine {
    std::string_view Whole;   // the line, unless it is read in parts
    // Reads it in parts when given: the painting's LinePart.
    const std::function<std::string_view(int, int, int)>* Parts = nullptr;
    int Number = 0;
    int Length = 0;
    // Bytes [from, from + count), used before the next part is asked for.
    std::string_view Part(int from, int count) const {
        return Parts ? (*Parts)(Number, from, count)
                     : Whole.substr(static_cast<size_t>(from), static_cast<size_t>(count));
    }
};

// One paint's pass over its lines: scanning a line into runs and drawing them, on rows wrapped where
// the control wraps them, with tabs to the tab stops.
class TLinePass {
public:
    // `across`: how far any glyph is known to reach left of its pen or right of its advance;
    // unknown (-1), a bound as far as several rows.
    TLinePass(const THighlightPainting& p, HDC dc, int across = -1) : P(p), Dc(dc) {
        for (int k = 0; k < 6; ++k) Advances[k] = &AdvancesOf(dc, p.Fonts[k]);
        // Skipped runs still move the next run on by their widths.
        Reach = across >= 0 ? across : 4 * static_cast<int64_t>(p.LineHeight) + 64;
        RightEdge = FullRightEdge = p.SkipHiddenRuns ? static_cast<int64_t>(p.ClientWidth) + Reach : INT64_MAX;
        LeftEdge = FullLeftEdge = p.SkipHiddenRuns ? -Reach : INT64_MIN;
        // When every style has one advance for every byte, a byte's offset gives its run's place,
        // so the runs wholly left of the picture need not even be emitted.
        if (p.SkipHiddenRuns) {
            Cell = Advances[0]->Uniform ? Advances[0]->Width[0] : 0;
            for (const TFontAdvances* a : Advances)
                if (!a->Uniform || a->Width[0] != Cell) Cell = 0;
        }
        TabWidth = p.Rows ? p.Rows->TabWidth : 0;
        // The control's own columns place the runs when every run font has its advances.
        LayoutPlaced = p.SkipHiddenRuns && p.Rows && p.Rows->Advances && p.Rows->ColumnAtOrBefore &&
                       p.Rows->ColumnAtOrAfter && p.Rows->XOfColumn;
        for (const TFontAdvances* a : Advances)
            LayoutPlaced = LayoutPlaced && std::equal(a->Width, a->Width + 256, p.Rows->Advances->begin());
        if (LayoutPlaced && p.Checkpoints && p.LineOrLength && p.LinePart) PartsFrom = p.Checkpoints->Spacing();
    }

    // The rows drawn on: client rows [first, second); everything when not given.
    std::optional<std::pair<int64_t, int64_t>> Shown;
    // Leaves out, with SkipHiddenRuns, the runs lying wholly outside client columns [first,
    // second) farther than any glyph reaches; none but those of the picture when not given.
    void Narrow(std::optional<std::pair<int64_t, int64_t>> columns) {
        LeftEdge = FullLeftEdge;
        RightEdge = FullRightEdge;
        if (!columns || !P.SkipHiddenRuns) return;
        LeftEdge = std::max(LeftEdge, columns->first - Reach);
        RightEdge = std::min(RightEdge, columns->second + Reach);
    }
    int FontIdentity = -1;
    bool Opaque = false;

    // Line `i` as this pass reads it: in parts when the lines can be read so and it is a line the
    // kept scan states cover, placed by the control's columns, whose parts near the view are all a
    // paint reads; whole otherwise.
    TPassLine Line(int i, const std::vector<int>& breaks) const {
        TPassLine line;
        line.Number = i;
        if (PartsFrom != INT_MAX && breaks.empty()) {
            line.Whole = P.LineOrLength(i, PartsFrom, line.Length);
            if (line.Length >= PartsFrom) line.Parts = &P.LinePart;
            return line;
        }
        line.Whole = P.Lines.At(i);
        line.Length = static_cast<int>(line.Whole.size());
        return line;
    }

    // Scans line `i` entered with `state` into `runs` (the runs wholly outside the picture may be
    // left out, and all of them when `hidden`); leaves the state after it. Returns the first byte
    // whose run was emitted, for Draw.
    int Scan(int i, const TPassLine& line, const std::vector<int>& breaks, bool hidden, TScanState& state,
             std::vector<THighlightRun>& runs) const {
        runs.clear();
        const int emitFrom = EmitFrom(i, line, breaks);
        if (P.Checkpoints && Placed(line, breaks)) {
            // Runs beginning at or after this byte lie right of the picture.
            const int64_t right = RightEdge - P.Left;
            int emitTo = 0;
            if (!hidden && right > 0)
                emitTo = byLayout(breaks) ? P.Rows->ColumnAtOrAfter(i, right)
                                          : static_cast<int>(std::min<int64_t>((right + Cell - 1) / Cell, INT32_MAX));
            if (line.Parts) {
                const TLineParts parts{line.Length, [&line](int from, int count) { return line.Part(from, count); }};
                P.Checkpoints->Scan(*P.Syntax, i, parts, state, P.SelStart, P.SelEnd, runs, emitFrom, emitTo);
            } else {
                P.Checkpoints->Scan(*P.Syntax, i, line.Whole, state, P.SelStart, P.SelEnd, runs, emitFrom, emitTo);
            }
        } else {
            ScanLine(*P.Syntax, line.Whole, state, P.SelStart, P.SelEnd, runs, emitFrom);
        }
        return emitFrom;
    }

    // Draws the runs of line `i` whose first row lies at client y `top`.
    void Draw(int i, const TPassLine& line, const std::vector<int>& breaks, int64_t top, int emitFrom,
              const std::vector<THighlightRun>& runs) {
        const int64_t h = P.LineHeight;
        int64_t x = P.Left;
        if (emitFrom > 0 && !runs.empty())
            x = P.Left + (byLayout(breaks) ? P.Rows->XOfColumn(i, runs.front().Start)
                                           : static_cast<int64_t>(runs.front().Start) * Cell);
        // The row being drawn: its top and the column the next row starts at.
        size_t row = 0;
        int64_t rowY = top;
        int rowEnd = breaks.empty() ? INT_MAX : breaks[0];
        bool shows = RowShows(rowY);
        for (const THighlightRun& run : runs) {
            // A run crossing a row break is drawn in pieces, one on each row.
            int pos = run.Start;
            const int end = run.Start + run.Length;
            do {
                while (pos >= rowEnd) {
                    ++row;
                    rowY += h;
                    rowEnd = row < breaks.size() ? breaks[row] : INT_MAX;
                    x = P.Left;
                    shows = RowShows(rowY);
                }
                const int pieceEnd = std::min(end, rowEnd);
                const int pieceStart = pos;
                pos = pieceEnd;
                if (!shows || x >= RightEdge) continue;
                // A long piece of a line the control's columns place is drawn only where it can
                // show: its bytes lying wholly beyond an edge, farther than any glyph reaches, are
                // left out, and the pen goes on from the column after the piece.
                int drawFrom = pieceStart, drawTo = pieceEnd;
                const bool clip = byLayout(breaks) && pieceEnd - pieceStart > kLongPiece;
                if (clip) {
                    if (x < LeftEdge) {
                        drawFrom = std::clamp(P.Rows->ColumnAtOrBefore(i, LeftEdge - P.Left), pieceStart, pieceEnd);
                        if (drawFrom > pieceStart) x = P.Left + P.Rows->XOfColumn(i, drawFrom);
                    }
                    drawTo = std::clamp(P.Rows->ColumnAtOrAfter(i, RightEdge - P.Left), drawFrom, pieceEnd);
                }
                x = Piece(line.Part(drawFrom, drawTo - drawFrom), run, x, rowY);
                if (drawTo < pieceEnd) x = P.Left + P.Rows->XOfColumn(i, pieceEnd);
            } while (pos < end);
        }
    }

private:
    // Pieces of runs longer than this many bytes are drawn only where they can show.
    static constexpr int kLongPiece = 256;

    // Draws a run's piece at (x, y), tabs as blank cells to the next stop counted from the row's
    // left edge; returns the pen after it.
    int64_t Piece(std::string_view piece, const THighlightRun& run, int64_t x, int64_t y) {
        if (TabWidth == 0) return Text(piece, run, x, y);
        size_t from = 0;
        while (from < piece.size()) {
            const size_t tab = std::min(piece.find('\t', from), piece.size());
            if (tab > from) x = Text(piece.substr(from, tab - from), run, x, y);
            if (tab == piece.size()) break;
            const int64_t offset = ((x - P.Left) % TabWidth + TabWidth) % TabWidth;
            const int64_t width = TabWidth - offset;
            if (run.Selected && x + width > LeftEdge) {
                const TRect cellRect = Rect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + width),
                                            static_cast<int>(y + P.LineHeight));
                ExtTextOut(Dc, cellRect.Left, cellRect.Top, ETO_OPAQUE, &cellRect, nullptr, 0, nullptr);
            }
            x = static_cast<int32_t>(x + width);
            from = tab + 1;
        }
        return x;
    }
    // Whether a row at client y shows anything: inside the picture and the rows drawn on.
    bool RowShows(int64_t rowY) const {
        if (!P.Rows) return true;
        const int64_t h = P.LineHeight;
        if (rowY + h <= 0 || rowY > P.Height) return false;
        return !Shown || (rowY + h > Shown->first && rowY < Shown->second);
    }
    // A line on one row placed by the control's columns.
    bool byLayout(const std::vector<int>& breaks) const { return LayoutPlaced && breaks.empty(); }
    // Runs ending at a byte left of the first byte emitted end left of the picture; no pen
    // position on the line leaves the 32-bit range there. A byte's offset gives its place only on
    // one row without tabs.
    bool CellPlaced(const TPassLine& line, const std::vector<int>& breaks) const {
        return Cell > 0 && breaks.empty() &&
               std::abs(static_cast<int64_t>(P.Left)) + static_cast<int64_t>(line.Length) * Cell < INT32_MAX &&
               (TabWidth == 0 || line.Whole.find('\t') == std::string_view::npos);
    }
    // A line read in parts is placed by the control's columns.
    bool Placed(const TPassLine& line, const std::vector<int>& breaks) const {
        return byLayout(breaks) || CellPlaced(line, breaks);
    }
    int EmitFrom(int i, const TPassLine& line, const std::vector<int>& breaks) const {
        if (LeftEdge <= P.Left) return 0;
        if (byLayout(breaks)) return P.Rows->ColumnAtOrBefore(i, LeftEdge - P.Left);
        if (!CellPlaced(line, breaks)) return 0;
        return static_cast<int>((LeftEdge - P.Left) / Cell);
    }
    // Draws text of one run at (x, y) unless it ends left of the picture; returns the pen after it.
    int64_t Text(std::string_view text, const THighlightRun& run, int64_t x, int64_t y) {
        const int width = Advances[run.Style]->TextWidth(text);
        if (x + width > LeftEdge) {
            if (run.Selected != Opaque) {
                Opaque = run.Selected;
                SetBkMode(Dc, Opaque ? OPAQUE : TRANSPARENT);
            }
            SelectRunFont(Dc, P.Fonts[run.Style], run.Style, FontIdentity);
            TextOut(Dc, static_cast<int>(x), static_cast<int>(y), text.data(), static_cast<int>(text.size()));
        }
        // The pen position wraps as the 32-bit pixel arithmetic of the drawing always has.
        return static_cast<int32_t>(x + width);
    }

    const THighlightPainting& P;
    HDC Dc;
    const TFontAdvances* Advances[6];
    int64_t LeftEdge = INT64_MIN;
    int64_t RightEdge = INT64_MAX;
    int64_t FullLeftEdge = INT64_MIN;
    int64_t FullRightEdge = INT64_MAX;
    int64_t Reach = 0;
    int Cell = 0;
    int TabWidth = 0;
    bool LayoutPlaced = false;
    int PartsFrom = INT_MAX;   // lines placed by the layout this long or longer are read in parts
};

// A line's part of a kept picture: its rows at client y [top, bottom), entered with `state`.
THighlightPicture::TPart PartOf(const THighlightPainting& p, int line, int length, int64_t top, int64_t bottom,
                                const TScanState& state) {
    THighlightPicture::TPart part;
    part.Line = line;
    part.Left = p.Left;
    part.Top = top;
    part.Bottom = bottom;
    part.Block = state.Block;
    part.Pending = state.Pending;
    part.Selected = state.Selected;
    // The selection reaches a line's scan through its offsets up to the one after its end.
    const int64_t from = std::max<int64_t>(p.SelStart - state.Index, 0);
    const int64_t to = std::min<int64_t>(p.SelEnd - state.Index, static_cast<int64_t>(length) + 1);
    if (from < to) {
        part.SelFrom = from;
        part.SelTo = to;
    }
    return part;
}

// The same line drawn from the same state, `by` rows lower (higher when negative).
bool SamePartMoved(const THighlightPicture::TPart& a, const THighlightPicture::TPart& b, int64_t by) {
    return a.Line == b.Line && a.Top + by == b.Top && a.Bottom + by == b.Bottom && a.Block == b.Block &&
           a.Pending == b.Pending && a.Selected == b.Selected && a.SelFrom == b.SelFrom && a.SelTo == b.SelTo;
}
bool SamePart(const THighlightPicture::TPart& a, const THighlightPicture::TPart& b) { return SamePartMoved(a, b, 0); }

// Sorts spans of rows and joins those that overlap or touch.
std::vector<std::pair<int64_t, int64_t>> Merged(std::vector<std::pair<int64_t, int64_t>> spans) {
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<int64_t, int64_t>> merged;
    for (const auto& span : spans) {
        if (span.first >= span.second) continue;
        if (!merged.empty() && span.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, span.second);
        else
            merged.push_back(span);
    }
    return merged;
}

// The lines as the literal algorithm paints them: the whole area (or the band) filled, every line
// from the first visited scanned and the ones reaching into the area drawn. With `parts`, the
// lines drawn are added there with what they were drawn from.
void PaintAllLines(const THighlightPainting& p, TLinePass& pass, std::vector<THighlightPicture::TPart>* parts = nullptr) {
    TScanState state = p.Start;
    std::vector<THighlightRun> runs;
    std::vector<int> breaks;
    const int64_t h = p.LineHeight;
    int64_t y = p.FirstLineTop + static_cast<int64_t>(p.FirstLine) * h;
    for (int i = p.FirstLine; i < p.Lines.Count; ++i) {
        if (y > p.Height || (p.Band && y >= p.Band->second)) break;
        breaks.clear();
        if (p.Rows && p.Rows->Breaks) p.Rows->Breaks(i, breaks);
        const TPassLine line = pass.Line(i, breaks);
        const int64_t top = y;
        y += static_cast<int64_t>(breaks.size() + 1) * h;
        // Above the band: its state carries on, nothing is drawn.
        const bool aboveBand = p.Band && y <= p.Band->first;
        THighlightPicture::TPart part;
        if (parts && !aboveBand) part = PartOf(p, i, line.Length, top, y, state);
        const int emitFrom = pass.Scan(i, line, breaks, aboveBand, state, runs);
        if (aboveBand) continue;
        pass.Draw(i, line, breaks, top, emitFrom, runs);
        if (parts) {
            part.After = state;
            parts->push_back(part);
        }
    }
}

// After a band repaint in the window: the new parts lying wholly in the band, and the old parts
// the window still shows, wholly outside it, whose lines lie above the band's first line or below
// its last (so that the parts stay in line order); each part left out, the old ones partly
// overwritten and the new ones partly drawn, adds its rows and the reach of its glyphs to `stale`.
std::vector<THighlightPicture::TPart> KeptAroundBand(const THighlightPainting& p,
                                                    const std::vector<THighlightPicture::TPart>& old,
                                                    std::vector<THighlightPicture::TPart> parts, TInkReach reach,
                                                    std::vector<std::pair<int64_t, int64_t>>& stale) {
    using TPart = THighlightPicture::TPart;
    const int64_t bandTop = p.Band->first, bandBottom = p.Band->second;
    // Rows outside the client area show nothing: a band reaching its edge takes them in.
    auto inBand = [&](const TPart& part) {
        return (part.Top >= bandTop || bandTop <= 0) && (part.Bottom <= bandBottom || bandBottom >= p.ClientHeight);
    };
    auto leaveOut = [&](const TPart& part) {
        stale.emplace_back(part.Top - reach.Up, part.Bottom + static_cast<int64_t>(reach.Down));
    };
    int firstLine = INT_MAX, lastLine = -1;
    for (const TPart& part : parts)
        if (part.Line >= 0 && inBand(part)) {
            firstLine = std::min(firstLine, part.Line);
            lastLine = std::max(lastLine, part.Line);
        }
    auto above = [&](const TPart& part) { return bandTop > 0 && part.Bottom <= bandTop && part.Line < firstLine; };
    auto below = [&](const TPart& part) {
        return bandBottom < p.ClientHeight && part.Top >= bandBottom && (part.Line < 0 || part.Line > lastLine);
    };
    std::vector<TPart> kept;
    for (const TPart& part : old)
        if (above(part)) kept.push_back(part);
    for (TPart& part : parts) {
        if (inBand(part))
            kept.push_back(std::move(part));
        else if (part.Bottom > bandTop && part.Top < bandBottom)
            leaveOut(part);
    }
    for (const TPart& part : old) {
        if (below(part))
            kept.push_back(part);
        else if (!above(part) && !inBand(part))
            leaveOut(part);
    }
    return kept;
}

// Moves the rows of the kept lines drawn at another left edge than this paint's along with it,
// inside the text area and within client rows [top, bottom): each run of consecutive lines drawn
// at one left edge by its own distance. Adds the parts of the text area that came into view to
// `exposed` and the rows moved to `changed`. False when a line lies a whole text area away (or
// there is no text area): then nothing is worth keeping.
bool MoveToLeft(const THighlightPainting& p, const std::vector<THighlightPicture::TPart>& parts, HDC dc, int64_t top,
                int64_t bottom, std::vector<TRect>& exposed, std::vector<std::pair<int64_t, int64_t>>& changed) {
    const TRect text = p.TextClip.value_or(TRect{});
    for (size_t k = 0; k < parts.size();) {
        if (parts[k].Line < 0 || parts[k].Left == p.Left) {
            ++k;
            continue;
        }
        // The run of lines drawn at this left edge, row after row.
        const int left = parts[k].Left;
        const int64_t from = parts[k].Top;
        int64_t to = parts[k].Bottom;
        for (++k; k < parts.size() && parts[k].Line >= 0 && parts[k].Left == left && parts[k].Top == to; ++k)
            to = parts[k].Bottom;
        const int64_t shift = static_cast<int64_t>(p.Left) - left;
        if (!p.TextClip || std::abs(shift) >= text.Width()) return false;
        const int64_t rowsTop = std::max({from, top, static_cast<int64_t>(text.Top)});
        const int64_t rowsBottom = std::min({to, bottom, static_cast<int64_t>(text.Bottom)});
        if (rowsTop >= rowsBottom) continue;
        const int y = static_cast<int>(rowsTop), height = static_cast<int>(rowsBottom - rowsTop);
        const int by = static_cast<int>(shift);
        if (by < 0) {
            BitBlt(dc, text.Left, y, text.Width() + by, height, dc, text.Left - by, y, SRCCOPY);
            exposed.push_back(Rect(text.Right + by, y, text.Right, y + height));
        } else {
            BitBlt(dc, text.Left + by, y, text.Width() - by, height, dc, text.Left, y, SRCCOPY);
            exposed.push_back(Rect(text.Left, y, text.Left + by, y + height));
        }
        changed.emplace_back(rowsTop, rowsBottom);
    }
    return true;
}

// The lines drawn over a kept picture: only the client rows where a line's text, state, selection
// or place differs from what the picture shows there are filled and drawn again, with every line
// whose glyphs reach into them, in the order the literal algorithm draws them.
//
// With a band (the rows a band repaint shows), the band's rows are then made what the band
// repaint draws: they differ from the whole picture only within the reach of the glyphs of the
// lines beyond the band, which it leaves out. Those rows are drawn so and kept as rows to draw
// again at the next whole paint.
//
// `exposed` are the parts of the text area the picture's move along with the left edge brought
// into view (MoveToLeft): they are drawn again too. Without them, the first run of consecutive
// lines that are the same but lie a distance higher or lower than the picture shows them moves
// there with its pixels inside the text area.
//
// The client rows whose pixels this paint changed are added to `changed`.
//
// `inWindow`: the picture is the window's own pixels. A band repaint then draws nothing outside
// its band and moves no lines: the parts outside the band stay as the window shows them, and the
// rows that show neither those parts nor the new ones become stale.
void PaintChangedLines(const THighlightPainting& p, TLinePass& pass, THighlightPicture& picture, HDC dc, HBRUSH brush,
                       TInkReach reach, const std::function<void()>& clip, const std::vector<TRect>& exposed,
                       std::vector<std::pair<int64_t, int64_t>>& changed, bool inWindow) {
    using TPart = THighlightPicture::TPart;
    struct TVisit {
        TPart Part;
        TPassLine Text;
        std::vector<int> Breaks;
        bool Same = false;
        int EmitFrom = 0;
        std::vector<THighlightRun> Runs;
        bool Scanned = false;
        bool Moved = false;   // the same as the picture shows it, moved by `move`
    };
    std::vector<TVisit> visits;
    const bool bandInWindow = inWindow && p.Band;
    // The distance of the run of moved lines, once one is found, and whether it has ended.
    std::optional<int64_t> move;
    bool moveEnded = false;
    size_t keptAt = 0;
    const int64_t h = p.LineHeight;
    const int64_t height = p.Height;
    TScanState state = p.Start;
    int64_t y = p.FirstLineTop + static_cast<int64_t>(p.FirstLine) * h;
    const int64_t firstTop = y;
    for (int i = p.FirstLine; i < p.Lines.Count && y <= height; ++i) {
        TVisit v;
        if (p.Rows && p.Rows->Breaks) p.Rows->Breaks(i, v.Breaks);
        v.Text = pass.Line(i, v.Breaks);
        const int64_t top = y;
        y += static_cast<int64_t>(v.Breaks.size() + 1) * h;
        v.Part = PartOf(p, i, v.Text.Length, top, y, state);
        TPart& part = v.Part;
        // The picture's parts lie top to bottom, their lines ascending: the one for line i lies
        // at or after the one found for the line before.
        while (keptAt < picture.Parts().size() && picture.Parts()[keptAt].Line < i) ++keptAt;
        const TPart* kept =
            keptAt < picture.Parts().size() && picture.Parts()[keptAt].Line == i ? &picture.Parts()[keptAt] : nullptr;
        v.Same = kept && SamePart(*kept, part);
        if (!v.Same && kept && exposed.empty() && !moveEnded && !bandInWindow && kept->Top != part.Top &&
            SamePartMoved(*kept, part, move.value_or(part.Top - kept->Top))) {
            move = part.Top - kept->Top;
            v.Same = v.Moved = true;
        } else if (move) {
            moveEnded = true;
        }
        const int64_t next = state.Index + static_cast<int64_t>(v.Text.Length) + 2;
        if (v.Same) {
            state = kept->After;
        } else {
            v.EmitFrom = pass.Scan(i, v.Text, v.Breaks, false, state, v.Runs);
            v.Scanned = true;
        }
        state.Index = next;
        part.After = state;
        visits.push_back(std::move(v));
    }
    // The background alone above the first line and below the last.
    std::vector<TPart> parts;
    auto background = [&](int64_t top, int64_t bottom) {
        top = std::max<int64_t>(top, 0);
        bottom = std::min(bottom, height);
        if (top >= bottom) return;
        TPart part;
        part.Top = top;
        part.Bottom = bottom;
        parts.push_back(part);
    };
    background(0, firstTop);
    for (const TVisit& v : visits) parts.push_back(v.Part);
    background(y, height);

    // The rows to draw again: where a part differs from the picture's, or the picture shows what
    // is no longer there, with the reach of the glyphs drawn there.
    std::vector<std::pair<int64_t, int64_t>> dirty;
    // What the picture shows, its moved lines where they lie now.
    std::vector<TPart> shown = picture.Parts();
    if (move) {
        const int64_t by = *move;
        // The run's rows, where the picture shows them.
        int64_t from = INT64_MAX, to = INT64_MIN;
        for (const TVisit& v : visits)
            if (v.Moved) {
                from = std::min(from, v.Part.Top - by);
                to = std::max(to, v.Part.Bottom - by);
            }
        for (TPart& old : shown)
            for (const TVisit& v : visits)
                if (v.Moved && old.Line == v.Part.Line) {
                    old.Top += by;
                    old.Bottom += by;
                }
        // Text lies inside the text area alone: pixels move inside it, from rows inside it.
        const TRect client = Rect(0, 0, p.ClientWidth, p.ClientHeight);
        const TRect area = p.TextClip ? IntersectRects(*p.TextClip, client) : client;
        const int64_t top = std::max({from, static_cast<int64_t>(area.Top), area.Top - by});
        const int64_t bottom = std::min({to, static_cast<int64_t>(area.Bottom), area.Bottom - by});
        if (top < bottom && !area.IsEmpty()) {
            BitBlt(dc, area.Left, static_cast<int>(top + by), area.Width(), static_cast<int>(bottom - top), dc,
                   area.Left, static_cast<int>(top), SRCCOPY);
            changed.emplace_back(top + by, bottom + by);
            // The run's new rows that took nothing from its old ones.
            dirty.emplace_back(from + by, top + by);
            dirty.emplace_back(bottom + by, to + by);
        } else {
            dirty.emplace_back(from + by, to + by);
        }
        // The run's neighbours, the rows it left and those it took are drawn again as parts that
        // differ from the picture's: the run is as long as lines stay the same, so the line on
        // either side of it is one that changed, came into view or moved by another distance, or
        // is the background alone (an edit replaces the line it starts in too). Their glyphs
        // reaching into the run's end rows are drawn with them.
        // Rows showing something else than their parts moved with them.
        for (const auto& [staleTop, staleBottom] : picture.Stale()) dirty.emplace_back(staleTop + by, staleBottom + by);
    }
    auto touch = [&](const TPart& part) {
        const int64_t top = std::max<int64_t>(part.Top - (part.Line >= 0 ? reach.Up : 0), 0);
        const int64_t bottom = std::min<int64_t>(part.Bottom + (part.Line >= 0 ? reach.Down : 0), height);
        if (top < bottom) dirty.emplace_back(top, bottom);
    };
    // The visit of a line, by its number.
    auto visitOf = [&](int line) -> const TVisit* {
        const int64_t k = static_cast<int64_t>(line) - p.FirstLine;
        return line >= 0 && k >= 0 && k < static_cast<int64_t>(visits.size()) ? &visits[static_cast<size_t>(k)] : nullptr;
    };
    for (const TPart& part : parts) {
        const bool kept = part.Line >= 0 ? visitOf(part.Line)->Same : picture.HasBackground(part.Top, part.Bottom);
        if (!kept) touch(part);
    }
    // A line the picture shows stays when its visit found it the same (moved along with the run);
    // the background, when one of the new background parts is it.
    for (const TPart& old : shown) {
        bool stays = false;
        if (old.Line >= 0) {
            const TVisit* v = visitOf(old.Line);
            stays = v && v->Same;
        } else {
            for (const TPart& part : parts) stays = stays || (part.Line < 0 && SamePart(old, part));
        }
        if (!stays) touch(old);
    }
    for (const auto& rows : picture.Stale()) dirty.push_back(rows);
    for (auto& span : dirty) {
        span.first = std::max<int64_t>(span.first, 0);
        span.second = std::min(span.second, height);
    }
    const std::vector<std::pair<int64_t, int64_t>> merged = Merged(std::move(dirty));
    changed.insert(changed.end(), merged.begin(), merged.end());
    // Fills client rows [top, bottom) and draws there, clipped to them (and to `within` when
    // given), every line whose rows reach `shown` and whose glyphs reach the rows.
    std::vector<THighlightRun> narrowRuns;
    auto redraw = [&](int64_t top, int64_t bottom, std::pair<int64_t, int64_t> shown,
                      std::optional<std::pair<int64_t, int64_t>> within, int left, int right) {
        // Columns short of the width: only the runs reaching them are scanned and drawn.
        const bool narrow = left > 0 || right < p.Width;
        pass.Narrow(narrow ? std::optional(std::make_pair<int64_t, int64_t>(left, right)) : std::nullopt);
        RestoreDC(dc, -1);
        FillRect(dc, Rect(left, static_cast<int>(top), right, static_cast<int>(bottom)), brush);
        SaveDC(dc);
        clip();
        if (within) IntersectClipRect(dc, 0, static_cast<int>(within->first), p.Width, static_cast<int>(within->second));
        IntersectClipRect(dc, left, static_cast<int>(top), right, static_cast<int>(bottom));
        pass.FontIdentity = -1;
        pass.Opaque = false;
        pass.Shown = shown;
        for (TVisit& v : visits) {
            if (v.Part.Bottom + reach.Down <= top || v.Part.Top - reach.Up >= bottom) continue;
            if (v.Part.Bottom <= shown.first || v.Part.Top >= shown.second) continue;
            if (!v.Scanned) {
                TScanState entry;
                entry.Block = v.Part.Block;
                entry.Pending = v.Part.Pending;
                entry.Selected = v.Part.Selected;
                // The entry index: the state after the visit before, or the painting's start.
                entry.Index = &v == &visits.front() ? p.Start.Index : (&v - 1)->Part.After.Index;
                if (narrow) {
                    // Runs scanned for some columns only are not kept for the others.
                    const int emitFrom = pass.Scan(v.Part.Line, v.Text, v.Breaks, false, entry, narrowRuns);
                    pass.Draw(v.Part.Line, v.Text, v.Breaks, v.Part.Top, emitFrom, narrowRuns);
                    continue;
                }
                v.EmitFrom = pass.Scan(v.Part.Line, v.Text, v.Breaks, false, entry, v.Runs);
                v.Scanned = true;
            }
            pass.Draw(v.Part.Line, v.Text, v.Breaks, v.Part.Top, v.EmitFrom, v.Runs);
        }
        pass.Narrow(std::nullopt);
    };
    for (auto [top, bottom] : merged) {
        if (bandInWindow) {
            top = std::max<int64_t>(top, p.Band->first);
            bottom = std::min<int64_t>(bottom, p.Band->second);
            if (top >= bottom) continue;
        }
        redraw(top, bottom, {top - reach.Down, bottom + reach.Up}, std::nullopt, 0, p.Width);
    }
    for (const TRect& strip : exposed) {
        redraw(strip.Top, strip.Bottom, {strip.Top - reach.Down, strip.Bottom + reach.Up}, std::nullopt, strip.Left,
               strip.Right);
        changed.emplace_back(strip.Top, strip.Bottom);
    }
    if (bandInWindow) {
        std::vector<std::pair<int64_t, int64_t>> stale = picture.Stale();
        // Rows outside the band that should have been drawn again for the glyphs of its lines.
        for (const auto& [top, bottom] : merged) {
            stale.emplace_back(std::max(top, p.Band->first - static_cast<int64_t>(reach.Up)),
                               std::min<int64_t>(bottom, p.Band->first));
            stale.emplace_back(std::max<int64_t>(top, p.Band->second),
                               std::min(bottom, p.Band->second + static_cast<int64_t>(reach.Down)));
        }
        std::vector<TPart> kept = KeptAroundBand(p, picture.Parts(), std::move(parts), reach, stale);
        picture.Assign(std::move(kept), Merged(std::move(stale)));
    } else {
        picture.Assign(std::move(parts));
    }
    if (!p.Band) return;
    const int64_t bandTop = p.Band->first, bandBottom = p.Band->second;
    const int64_t upper = std::min(bandTop + reach.Down, bandBottom);
    const int64_t lower = std::max(bandBottom - reach.Up, upper);
    for (const auto& [top, bottom] : {std::make_pair(bandTop, upper), std::make_pair(lower, bandBottom)}) {
        if (top >= bottom) continue;
        redraw(top, bottom, {bandTop, bandBottom}, p.Band, 0, p.Width);
        picture.AddStale(top, bottom);
        changed.emplace_back(top, bottom);
    }
}


}  // namespace

void PaintHighlightedLines(const THighlightPainting& p) {
    TPaintResources res;
    res.Wnd = p.Wnd;
    res.WindowDC = GetDC(p.Wnd);
    // A kept picture is drawn straight into the window while the window shows it whole; the
    // version is read before anything is drawn on the window.
    bool inWindow = false;
    bool wholeVisible = false;
    if (p.Picture) {
        p.Picture->Follow(PictureKeyOf(p));
        TRect box;
        wholeVisible = p.ClientWidth > 0 && p.ClientHeight > 0 && GetClipBox(res.WindowDC, &box) == SIMPLEREGION &&
                       box == Rect(0, 0, p.ClientWidth, p.ClientHeight);
        inWindow = p.Picture->DrawsInWindow(GetClientPixelsVersion(p.Wnd), wholeVisible);
    }
    if (!inWindow) {
        res.MemoryDC = CreateCompatibleDC(res.WindowDC);
        res.KeepBitmap = p.Buffer != nullptr || p.Picture != nullptr;
        res.Bitmap = p.Picture  ? p.Picture->Get(res.WindowDC, p.ClientWidth, p.ClientHeight)
                     : p.Buffer ? p.Buffer->Get(res.WindowDC, p.ClientWidth, p.ClientHeight)
                                : CreateCompatibleBitmap(res.WindowDC, p.ClientWidth, p.ClientHeight);
        res.OldBitmap = SelectObject(res.MemoryDC, res.Bitmap);
    }
    const HDC dc = inWindow ? res.WindowDC : res.MemoryDC;
    res.Drawn = dc;
    res.OldFont = GetCurrentObject(dc, OBJ_FONT);

    SetBkColor(dc, p.SelectionBackground);
    SetBkMode(dc, TRANSPARENT);
    res.Brush = CreateSolidBrush(p.Background);
    res.OldBrush = SelectObject(dc, res.Brush);
    // How far the glyphs of a kept picture's lines reach out of their rows. A picture that keeps
    // nothing is drawn whole, so that is asked for (a drawing of every glyph of every font) only
    // once it keeps something, or for a band: not for the first picture a program shows.
    TInkReach reach;
    if (p.Picture && (!p.Picture->Parts().empty() || p.Band))
        for (TFont* font : p.Fonts) {
            const TInkReach r = InkReachOf(res.WindowDC, font, p.LineHeight);
            reach.Up = std::max(reach.Up, r.Up);
            reach.Down = std::max(reach.Down, r.Down);
            reach.Across = std::max(reach.Across, r.Across);
        }
    const int fillTop = p.Band ? p.Band->first : 0;
    const int fillBottom = p.Band ? p.Band->second : p.Height;
    if (!p.Picture) FillRect(dc, Rect(0, fillTop, p.Width, fillBottom), res.Brush);
    // The state without clipping, for the fills of the changed rows, which reach the margins.
    SaveDC(dc);
    auto clipText = [&] {
        if (p.TextClip)
            IntersectClipRect(dc, p.TextClip->Left, p.TextClip->Top, p.TextClip->Right, p.TextClip->Bottom);
    };
    clipText();
    if (p.Band && !p.Picture) IntersectClipRect(dc, 0, p.Band->first, p.Width, p.Band->second);
    // Runs are left out as far as the glyphs are known to reach across.
    TLinePass pass(p, dc, reach.Across);
    if (p.Band) pass.Shown = *p.Band;
    // A paint that fails half way leaves a picture its records no longer describe.
    struct TForgetOnFailure {
        THighlightPicture* Picture;
        int Exceptions = std::uncaught_exceptions();
        ~TForgetOnFailure() {
            if (Picture && std::uncaught_exceptions() > Exceptions) Picture->Clear();
        }
    } forget{p.Picture};
    // A kept picture moves along with the left edge within the text area; what comes into view
    // is drawn again. A band repaint in the window moves only its band's rows.
    std::vector<TRect> exposed;
    // The client rows whose pixels the picture changed.
    std::vector<std::pair<int64_t, int64_t>> changed;
    if (p.Picture) {
        const bool bandOnly = inWindow && p.Band;
        if (!MoveToLeft(p, p.Picture->Parts(), dc, bandOnly ? p.Band->first : INT64_MIN,
                        bandOnly ? p.Band->second : INT64_MAX, exposed, changed)) {
            p.Picture->Clear();
            exposed.clear();
        }
    }
    if (p.Picture)
        PaintChangedLines(p, pass, *p.Picture, dc, res.Brush, reach, clipText, exposed, changed, inWindow);
    else
        PaintAllLines(p, pass);
    RestoreDC(dc, -1);
    if (inWindow) {
        // What was drawn is what the window shows.
        p.Picture->SetShown(GetClientPixelsVersion(p.Wnd));
        return;
    }
    auto copy = [&](int64_t top, int64_t bottom) {
        top = std::max<int64_t>(top, 0);
        bottom = std::min<int64_t>(bottom, p.ClientHeight);
        if (top < bottom)
            BitBlt(res.WindowDC, 0, static_cast<int>(top), p.ClientWidth, static_cast<int>(bottom - top), dc, 0,
                   static_cast<int>(top), SRCCOPY);
    };
    if (!p.Picture) {
        if (p.Band)
            copy(p.Band->first, p.Band->second);
        else
            copy(0, p.ClientHeight);
        return;
    }
    // While the window shows the kept picture, only the rows that changed are copied again.
    THighlightPicture& picture = *p.Picture;
    const bool shown = picture.Shown(GetClientPixelsVersion(p.Wnd));
    if (p.Band) {
        copy(p.Band->first, p.Band->second);
        // Rows changed outside the band wait for the next whole paint.
        if (shown)
            for (const auto& [top, bottom] : changed) {
                picture.AddUnshown(top, std::min<int64_t>(bottom, p.Band->first));
                picture.AddUnshown(std::max<int64_t>(top, p.Band->second), bottom);
            }
    } else if (shown) {
        changed.insert(changed.end(), picture.Unshown().begin(), picture.Unshown().end());
        for (const auto& [top, bottom] : Merged(std::move(changed))) copy(top, bottom);
        picture.ClearUnshown();
    } else {
        copy(0, p.ClientHeight);
        picture.ClearUnshown();
    }
    picture.SetShown(shown || !p.Band ? std::optional(GetClientPixelsVersion(p.Wnd)) : std::nullopt);
    if (!p.Band) picture.Painted(wholeVisible);
}
