// Scan states kept inside long lines, so that a paint far into a line resumes the scan near the
// view instead of at the line's start, and takes the state after the line without scanning on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "components/highlight/HighlightScanner.h"
#include "platform/base/Api.h"

KIV_API_BEGIN

// The scan of one line at a byte where the class changes, a run boundary.
struct TScanPoint {
    int Pos = 0;        // the boundary's offset in the line; the line's length for the state after it
    TScanState State;   // Index unused: it is the line's start plus Pos
    TLineFlags Flags;
    // The selected offsets among [0, Pos] when the point was made ([0, 0) for none): the scan up
    // to the point depends on the selection only through them.
    int64_t SelFrom = 0;
    int64_t SelTo = 0;
};

// A line read a part at a time: its length, and bytes [from, from + count) of it in one piece, a
// piece used before the next is asked for. A text store whose gap lies inside the line then moves
// it out of the part alone rather than out of the whole line.
struct TLineParts {
    int Length = 0;
    std::function<std::string_view(int from, int count)> Part;
};

class TScanCheckpoints {
public:
    // Lines at least Spacing() long keep points, one about every Spacing() bytes: a resumed scan
    // goes through no more than that before the view.
    static constexpr int DefaultSpacing = 64 * 1024;
    int Spacing() const { return FSpacing; }
    void SetSpacing(int bytes) {
        FSpacing = bytes < 1 ? 1 : bytes;
        FLines.clear();
    }

    // Everything is dropped whenever `stamp`, renewed when the markers, quote or character sets may
    // have changed, differs from the one the points were made under. Keywords decide styles alone,
    // never the state a point keeps.
    void Follow(uint64_t stamp);
    void Clear() { FLines.clear(); }
    // Bytes from `from` on of `line` changed: its points at or past `from` are dropped.
    void LineChanged(int line, int from);
    // Bytes [from, from + removed) of `line` were replaced by `inserted` bytes. The points past them
    // move along, held until a scan reaches one with the state it keeps: from there on the line
    // scans as before, so the rest of them and the state after the line hold again; a scan that
    // reaches one with another state drops the rest.
    void LineEdited(int line, int from, int removed, int inserted);
    // Lines [first, first + removed) were replaced by `inserted` lines: their points are dropped
    // and those of the lines after them move along.
    void LinesReplaced(int first, int removed, int inserted);

    // Scans `line`, line number `number` entered with `state`, as ScanLine does, through the points
    // kept for it, and keeps new ones. The runs ending before byte `emitFrom` or beginning at or
    // after byte `emitTo` may be left out; all the others are given, and the state is the same.
    void Scan(const THighlightSyntax& syntax, int number, std::string_view line, TScanState& state, int64_t selStart,
              int64_t selEnd, std::vector<THighlightRun>& runs, int emitFrom, int emitTo);
    // The same for a line read in parts: only the bytes from the point the scan resumes at to the
    // one it stops at are asked for (the whole line when it is shorter than Spacing()).
    void Scan(const THighlightSyntax& syntax, int number, const TLineParts& line, TScanState& state, int64_t selStart,
              int64_t selEnd, std::vector<THighlightRun>& runs, int emitFrom, int emitTo);

    // The number of lines holding points (for tests of the invalidation).
    size_t LinesKept() const { return FLines.size(); }

private:
    struct TLinePoints {
        bool EntryBlock = false;          // the state the line was entered with
        bool EntryPending = false;
        std::vector<TScanPoint> Points;   // ascending Pos, each inside the line
        std::optional<TScanPoint> End;    // after the whole line
        // Points[Held..] and End (when EndHeld) moved along with an edit, not yet met by a scan.
        size_t Held = SIZE_MAX;
        bool EndHeld = false;
        // Off the spacing: the points the two latest scans left just before the first byte they
        // showed, so that a view moved a little (a sideways scroll) resumes right there.
        std::array<std::optional<TScanPoint>, 2> Near;
    };
    // Drops the near points at or past `from`.
    static void DropNear(TLinePoints& kept, int from);
    std::map<int, TLinePoints> FLines;
    int FSpacing = DefaultSpacing;
    bool FFollowing = false;
    uint64_t FStamp = 0;
};

KIV_API_END
