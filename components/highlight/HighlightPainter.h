// The line painter shared by the highlighting controls: scans lines into styled runs and draws them
// off screen, then copies the picture to the window; and the unit-level drawing helpers.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/highlight/HighlightScanner.h"
#include "components/highlight/ScanCheckpoints.h"
#include "platform/base/Api.h"
#include "platform/controls/Graphics.h"
#include "platform/win/Win.h"

KIV_API_BEGIN

// The lines a painter reads, one at a time: a view returned by `At` is used before the next call.
struct THighlightLines {
    int Count = 0;
    std::function<std::string_view(int)> At;
};

// The advance of every byte in one font. A text's width is the sum of its bytes' advances, as the
// platform's text extent gives it (at most the largest 32-bit width).
struct TFontAdvances {
    int Width[256] = {};
    bool Uniform = false;  // every byte has the same advance
    // Fills the table from `measure`, the extent of a one-byte text.
    template <class F>
    void Measure(F measure) {
        for (int c = 0; c < 256; ++c) {
            const char ch = static_cast<char>(c);
            Width[c] = measure(std::string_view(&ch, 1));
        }
        Uniform = true;
        for (int w : Width) Uniform = Uniform && w == Width[0];
    }
    int TextWidth(std::string_view text) const { return LengthWidth(static_cast<int64_t>(text.size()), text); }
    // The width of `length` bytes when the advances are uniform; otherwise of `text`'s bytes.
    int LengthWidth(int64_t length, std::string_view text) const {
        int64_t width = 0;
        if (Uniform) {
            width = length * Width[0];
        } else {
            for (char c : text) width += Width[static_cast<unsigned char>(c)];
        }
        return static_cast<int>(std::min<int64_t>(width, INT32_MAX));
    }
};

// An off-screen bitmap a control keeps from one paint to the next, made again when the size
// changes: a paint fills the part it copies anyway, so it need not allocate and clear a new one.
class THighlightBuffer {
public:
    THighlightBuffer() = default;
    ~THighlightBuffer();
    THighlightBuffer(const THighlightBuffer&) = delete;
    THighlightBuffer& operator=(const THighlightBuffer&) = delete;
    // A bitmap of the size, compatible with `dc`.
    HBITMAP Get(HDC dc, int width, int height);
    // Gives the bitmap back; the next Get makes a new one.
    void Release();
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

private:
    HBITMAP FBitmap = nullptr;
    int FWidth = 0;
    int FHeight = 0;
};

// The picture a control keeps from one paint to the next, with what each line in it was drawn
// from, so that a paint draws again only the lines whose text, scan state, selection or place
// changed and takes the state after every other line from its record: the picture is the same.
// Where the glyphs of a line reach into the rows of its neighbours, those are drawn again with it.
//
// What is kept: per line shown, its rows' client span, the scan state it was entered with, the
// part of it that was selected and the state after it; the spans showing the background alone.
// What drops it: a change of the lines it records (LinesReplaced), anything else a paint depends
// on but the left edge (the fonts, colours, geometry, tab stops and the caller's key: Follow), a
// new size of the picture, Clear. Each line's part records the left edge it was drawn at; a paint
// at another moves the rows of those lines along inside the text area and draws what comes into
// view. Lines that are the same but lie higher or lower than they did (a line inserted or removed
// above them, the view scrolled) are moved up or down with their pixels inside the text area, one
// run of consecutive lines by one distance a paint, and only the rows around the run are drawn
// again. A band repaint brings the whole picture up to date, then draws its
// band's rows as a band repaint shows them, and keeps those that differ from the whole picture as
// stale rows.
//
// Where the picture lives: while the window's whole client area is visible, in the window's own
// pixels, so that a paint draws straight into the window and nothing is copied; otherwise (covered
// in part, clipped by its parent, hidden) in a bitmap of its own, copied to the window. It keeps the
// window's pixel version (GetClientPixelsVersion) after the last paint. In the window: while the
// version is unchanged the window shows the picture; any other version (anything drawn on the
// window, any window moved, sized, shown, hidden or restacked) forgets every part. A band repaint
// there draws only inside its band and keeps the parts outside it as the window still shows them
// (the lines they were drawn from may lie elsewhere by now); rows that show neither are stale. In
// the bitmap: it keeps the rows drawn since the last copy that a band repaint did not copy; while
// the version is unchanged, a whole paint copies only the rows it drew and those; any other
// version, Clear or a new size copies the whole picture. A whole paint through the bitmap while
// the client area is wholly visible moves the picture into the window and gives the bitmap back.
class THighlightPicture {
public:
    struct TPart {
        int Line = -1;           // -1: background only
        int Left = 0;            // the client x of the line's first character, as drawn
        int64_t Top = 0;         // client rows [Top, Bottom)
        int64_t Bottom = 0;
        bool Block = false, Pending = false, Selected = false;   // the state it was entered with
        int64_t SelFrom = 0, SelTo = 0;                          // the selected offsets of the line
        TScanState After;                                        // Index unused
    };
    // A bitmap of the size, compatible with `dc`; a new size forgets every part.
    HBITMAP Get(HDC dc, int width, int height);
    // Forgets every part unless `key` is the one they were drawn under.
    void Follow(const std::string& key);
    void Clear() {
        FParts.clear();
        FStale.clear();
        FShown.reset();
        FUnshown.clear();
    }
    // Lines [first, first + removed) were replaced by `inserted` lines.
    void LinesReplaced(int first, int removed, int inserted);
    // Whether the background alone fills client rows [top, bottom) as one part.
    bool HasBackground(int64_t top, int64_t bottom) const;
    // What the picture shows now, top to bottom.
    const std::vector<TPart>& Parts() const { return FParts; }
    void Assign(std::vector<TPart> parts) { Assign(std::move(parts), {}); }
    // The parts, with the client rows that show something other than the parts there.
    void Assign(std::vector<TPart> parts, std::vector<std::pair<int64_t, int64_t>> stale) {
        FParts = std::move(parts);
        FStale = std::move(stale);
    }
    // Client rows that show something other than the parts there, drawn again at the next whole paint.
    const std::vector<std::pair<int64_t, int64_t>>& Stale() const { return FStale; }
    void AddStale(int64_t top, int64_t bottom) { FStale.emplace_back(top, bottom); }
    // Whether the window shows the picture, but for the Unshown rows, while its pixel version is `version`.
    bool Shown(uint64_t version) const { return FShown == version; }
    // The window shows the picture but for the Unshown rows at pixel version `version`; nullopt: not known.
    void SetShown(std::optional<uint64_t> version) { FShown = version; }
    const std::vector<std::pair<int64_t, int64_t>>& Unshown() const { return FUnshown; }
    void AddUnshown(int64_t top, int64_t bottom);
    void ClearUnshown() { FUnshown.clear(); }
    // Where this paint draws the picture, given the window's pixel version and whether its whole
    // client area is visible: true, straight into the window; false, into the bitmap (Get).
    // Moves the picture between the two as the window allows, forgetting what neither holds.
    bool DrawsInWindow(uint64_t version, bool wholeClientVisible);
    // After a whole paint through the bitmap: the window shows the whole picture now, so it
    // lives there from now on when the client area is wholly visible.
    void Painted(bool wholeClientVisible);

private:
    THighlightBuffer FBuffer;
    bool FInWindow = false;
    std::string FKey;
    std::vector<TPart> FParts;
    std::vector<std::pair<int64_t, int64_t>> FStale;
    std::optional<uint64_t> FShown;
    std::vector<std::pair<int64_t, int64_t>> FUnshown;
};

// How a text control lays its lines out, for a painter that draws over the control's own text.
struct THighlightRows {
    // A tab runs to the next multiple of TabWidth pixels from its row's left edge and shows as a
    // blank cell, on the selection colour when selected; 0: a tab is drawn as any other byte.
    int TabWidth = 0;
    // Fills in the start columns of a line's second and later rows, ascending; none for one row.
    std::function<void(int line, std::vector<int>& breaks)> Breaks;
    // The control's advance of every byte, and where the columns of a line on one row lie, pixels
    // from its left edge: when every run font has these advances, the runs of long lines wholly
    // outside the picture are left out by these (with SkipHiddenRuns).
    const std::array<int, 256>* Advances = nullptr;
    std::function<int(int line, int64_t x)> ColumnAtOrBefore;   // a column lying at most x
    std::function<int(int line, int64_t x)> ColumnAtOrAfter;    // a column lying at least x, or the line's length
    std::function<int64_t(int line, int col)> XOfColumn;
};

// Everything one paint depends on. The controls differ only in these values: where the line tops
// lie, which colour the selection gets, which part of the window is repainted and where text may go.
struct THighlightPainting {
    HWND Wnd = nullptr;
    const THighlightSyntax* Syntax = nullptr;
    THighlightLines Lines;
    // The run fonts by style identity (rsString .. rsSymbol).
    TFont* Fonts[6] = {};
    COLORREF Background = 0;
    COLORREF SelectionBackground = 0;
    int64_t SelStart = 0;        // the half-open selected index range; empty when SelEnd <= SelStart
    int64_t SelEnd = 0;
    int LineHeight = 0;
    // Client y of line 0's top; line i lies LineHeight * i below it. With Rows, FirstLineTop +
    // FirstLine * LineHeight is the top of FirstLine's first row, and each later line lies as many
    // rows below the line before as that line has.
    int64_t FirstLineTop = 0;
    int Left = 0;                // client x of every line's first character
    int Width = 0;               // the filled area and the last line visited: the control's full size
    int Height = 0;
    int ClientWidth = 0;         // the off-screen picture
    int ClientHeight = 0;
    // When given, lines wrap into rows and tabs run to tab stops as the control lays them out.
    std::optional<THighlightRows> Rows;
    // Text is drawn only inside this client rectangle, when given.
    std::optional<TRect> TextClip;
    // When given, only the client rows [top, bottom) are repainted: the band alone is filled and
    // copied, the lines reaching into it are drawn, and the rest of the window keeps its picture.
    std::optional<std::pair<int, int>> Band;
    // The first line visited and the scan state it starts with. Every line from it on is scanned in
    // full; the lines above it are the caller's (FirstVisitedLine and StateBeforeLine give both).
    int FirstLine = 0;
    TScanState Start;
    // When given, the off-screen picture is kept here between paints.
    THighlightBuffer* Buffer = nullptr;
    // When given (in place of Buffer), the picture is kept here with what its lines were drawn
    // from, and only what changed is drawn again; PictureKey names what else the lines' pixels
    // depend on (the keywords, the control's line layout).
    THighlightPicture* Picture = nullptr;
    std::string PictureKey;
    // Runs lying wholly outside the picture, farther than any glyph reaches past its cell, are
    // skipped rather than drawn where nothing of them shows: the picture is the same.
    bool SkipHiddenRuns = false;
    // When given with SkipHiddenRuns and one advance for every byte, long lines resume their scan
    // at the states kept here for line i of Lines rather than at their start: the picture is the
    // same.
    TScanCheckpoints* Checkpoints = nullptr;
    // When both are given with Checkpoints, the lines the kept states cover that the control's
    // columns place (THighlightRows) are read through these instead of Lines.At: LineOrLength
    // gives line i whole, as At would, unless it is `partsFrom` bytes or longer, and its length
    // in `length` either way; a longer line is read a part at a time near the view, LinePart
    // giving bytes [from, from + count) of it, a part used before the next is asked for. The
    // picture is the same.
    std::function<std::string_view(int line, int partsFrom, int& length)> LineOrLength;
    std::function<std::string_view(int line, int from, int count)> LinePart;
};

// The first line whose top does not lie more than a line height above the top edge.
int FirstVisitedLine(int64_t firstLineTop, int lineHeight, int lineCount);
// The scan state at the start of `line` with every line above it not drawn: their block flags
// decided by BlockFlagAfterHiddenLine, the index advanced by each line's length plus 2.
TScanState StateBeforeLine(const THighlightSyntax& syntax, const THighlightLines& lines, int line);

// Composes the picture off screen and copies it to the window.
void PaintHighlightedLines(const THighlightPainting& painting);

// Selects `font` into `dc` with its colour unless `identity` is already the current one.
void SelectRunFont(HDC dc, TFont* font, int identity, int& current);
// The extent of `text` in the context's current font (both members 0 first).
void GetTextSize(HDC dc, std::string_view text, TSize& size);
int GetTextWidth(HDC dc, std::string_view text);
// The current position of a window's scroll bar (SB_HORZ or SB_VERT); 0 without such a bar.
int GetScrollBarPos(HWND wnd, int bar);

KIV_API_END
