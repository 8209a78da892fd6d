// Scan states kept inside long lines: resuming at a kept run boundary, cutting new ones as the scan
// passes, and dropping them where the line, the lines around it or the language change.
#include "components/highlight/ScanCheckpoints.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <utility>

namespace {

// The selected offsets among [0, pos] of a line starting at joined index `start`; [0, 0) for none.
std::pair<int64_t, int64_t> SelectedPart(int64_t start, int pos, int64_t selStart, int64_t selEnd) {
    const int64_t from = std::max<int64_t>(selStart - start, 0);
    const int64_t to = std::min<int64_t>(selEnd - start, static_cast<int64_t>(pos) + 1);
    if (from >= to) return {0, 0};
    return {from, to};
}

// How far before the first byte shown a scan leaves its near point.
constexpr int kNearLead = 16;

// Bytes a search for a cut reads at a time.
constexpr int kCutChunk = 256;

// The first byte at or after `from` (and after the first) whose class differs from the byte
// before it; the line's length when there is none.
int NextCut(const std::array<TCharClass, 256>& table, const TLineParts& line, int from) {
    const int n = line.Length;
    // Each part read starts a byte before the first byte it tests, which is compared with that one.
    for (int c = std::max(from, 1); c < n;) {
        const int count = std::min(n - c, kCutChunk);
        const auto* bytes = reinterpret_cast<const unsigned char*>(line.Part(c - 1, count + 1).data());
        for (int k = 1; k <= count; ++k)
            if (table[bytes[k]] != table[bytes[k - 1]]) return c - 1 + k;
        c += count;
    }
    return n;
}

// The last byte in (floor, from] whose class differs from the byte before it; -1 when there is none.
int PrevCut(const std::array<TCharClass, 256>& table, const TLineParts& line, int from, int floor) {
    const int low = std::max(floor, 0);
    for (int c = std::min(from, line.Length - 1); c > low;) {
        // Bytes (c - count, c] tested, each against the one before it.
        const int count = std::min(c - low, kCutChunk);
        const auto* bytes = reinterpret_cast<const unsigned char*>(line.Part(c - count, count + 1).data());
        for (int k = count; k >= 1; --k)
            if (table[bytes[k]] != table[bytes[k - 1]]) return c - count + k;
        c -= count;
    }
    return -1;
}

}  // namespace

void TScanCheckpoints::Follow(uint64_t stamp) {
    if (FFollowing && stamp == FStamp) return;
    FLines.clear();
    FFollowing = true;
    FStamp = stamp;
}

void TScanCheckpoints::DropNear(TLinePoints& kept, int from) {
    for (std::optional<TScanPoint>& p : kept.Near)
        if (p && p->Pos >= from) p.reset();
}

void TScanCheckpoints::LineChanged(int line, int from) {
    const auto it = FLines.find(line);
    if (it == FLines.end()) return;
    DropNear(it->second, from);
    std::vector<TScanPoint>& points = it->second.Points;
    // A point depends on the bytes before it and on its own byte's class.
    const auto cut = std::lower_bound(points.begin(), points.end(), from,
                                      [](const TScanPoint& p, int pos) { return p.Pos < pos; });
    points.erase(cut, points.end());
    it->second.End.reset();
    it->second.Held = SIZE_MAX;
    it->second.EndHeld = false;
}

void TScanCheckpoints::LineEdited(int line, int from, int removed, int inserted) {
    const auto it = FLines.find(line);
    if (it == FLines.end()) return;
    TLinePoints& kept = it->second;
    DropNear(kept, from);
    // Points already held from an earlier edit are dropped: only one edit is followed at a time.
    if (kept.Held < kept.Points.size()) kept.Points.resize(kept.Held);
    if (kept.Held != SIZE_MAX && kept.EndHeld) kept.End.reset();
    const auto cut = std::lower_bound(kept.Points.begin(), kept.Points.end(), from,
                                      [](const TScanPoint& p, int pos) { return p.Pos < pos; });
    const size_t first = static_cast<size_t>(cut - kept.Points.begin());
    // A point moves along when its byte and the one before it are not the edit's and nothing of
    // the line up to it was selected (its selected part would no longer be its own).
    const int shift = inserted - removed;
    std::vector<TScanPoint> moved;
    for (size_t k = first; k < kept.Points.size(); ++k) {
        TScanPoint p = kept.Points[k];
        if (p.Pos <= from + removed || p.SelFrom != p.SelTo) continue;
        p.Pos += shift;
        moved.push_back(p);
    }
    kept.Points.resize(first);
    kept.Held = first;
    kept.Points.insert(kept.Points.end(), moved.begin(), moved.end());
    // The state after the line holds again with the first moved point met with its state.
    kept.EndHeld = !moved.empty() && kept.End && kept.End->SelFrom == kept.End->SelTo;
    if (kept.EndHeld)
        kept.End->Pos += shift;
    else
        kept.End.reset();
    if (moved.empty()) kept.Held = SIZE_MAX;
}

void TScanCheckpoints::LinesReplaced(int first, int removed, int inserted) {
    if (FLines.empty() || FLines.rbegin()->first < first) return;
    std::map<int, TLinePoints> moved;
    for (auto& [line, points] : FLines) {
        if (line < first)
            moved.emplace(line, std::move(points));
        else if (line >= first + removed)
            moved.emplace(line - removed + inserted, std::move(points));
    }
    FLines = std::move(moved);
}

void TScanCheckpoints::Scan(const THighlightSyntax& syntax, int number, std::string_view line, TScanState& state,
                            int64_t selStart, int64_t selEnd, std::vector<THighlightRun>& runs, int emitFrom,
                            int emitTo) {
    if (static_cast<int>(line.size()) < FSpacing) {
        ScanLine(syntax, line, state, selStart, selEnd, runs, emitFrom);
        return;
    }
    const TLineParts parts{static_cast<int>(line.size()), [line](int from, int count) {
                               return line.substr(static_cast<size_t>(from), static_cast<size_t>(count));
                           }};
    Scan(syntax, number, parts, state, selStart, selEnd, runs, emitFrom, emitTo);
}

void TScanCheckpoints::Scan(const THighlightSyntax& syntax, int number, const TLineParts& line, TScanState& state,
                            int64_t selStart, int64_t selEnd, std::vector<THighlightRun>& runs, int emitFrom,
                            int emitTo) {
    const int n = line.Length;
    if (n < FSpacing) {
        ScanLine(syntax, line.Part(0, n), state, selStart, selEnd, runs, emitFrom);
        return;
    }
    auto it = FLines.find(number);
    if (it == FLines.end() || it->second.EntryBlock != state.Block || it->second.EntryPending != state.Pending) {
        TLinePoints fresh;
        fresh.EntryBlock = state.Block;
        fresh.EntryPending = state.Pending;
        it = FLines.insert_or_assign(number, std::move(fresh)).first;
    }
    TLinePoints& kept = it->second;
    const int64_t start = state.Index;
    auto makePoint = [&](int pos, const TScanState& st, const TLineFlags& flags) {
        const auto [from, to] = SelectedPart(start, pos, selStart, selEnd);
        return TScanPoint{pos, st, flags, from, to};
    };
    auto holds = [&](const TScanPoint& p) {
        return SelectedPart(start, p.Pos, selStart, selEnd) == std::pair(p.SelFrom, p.SelTo);
    };
    // A point made under another selection no longer holds, nor does any after it: their selected
    // parts contain its part.
    size_t valid = 0;
    while (valid < kept.Points.size() && holds(kept.Points[valid])) ++valid;
    kept.Points.resize(valid);
    if (kept.End && !holds(*kept.End)) kept.End.reset();
    for (std::optional<TScanPoint>& p : kept.Near)
        if (p && !holds(*p)) p.reset();

    // Points before Held are proven; those moved along with an edit wait to be met.
    auto proven = [&] { return std::min(kept.Held, kept.Points.size()); };
    auto endProven = [&] { return kept.End && !kept.EndHeld; };
    TScanState st = state;
    TLineFlags flags;
    int pos = 0;
    size_t next = 0;  // the first kept point not yet passed
    auto resumeAt = [&](size_t k) {
        const TScanPoint& p = kept.Points[k];
        pos = p.Pos;
        st = p.State;
        flags = p.Flags;
        next = k + 1;
    };
    // Resumed at the last point left of the first byte shown, or at a near point between it and
    // that byte (no kept point lies between them). A near point never lies past a moved one, as
    // the scan must meet the moved points in order, the first of them proving the others: a scan
    // leaving one has met them, and an edit drops those past itself.
    while (next < proven() && kept.Points[next].Pos < emitFrom) ++next;
    if (next > 0) resumeAt(next - 1);
    const int heldFrom = proven() < kept.Points.size() ? kept.Points[proven()].Pos : INT_MAX;
    for (const std::optional<TScanPoint>& p : kept.Near)
        if (p && p->Pos < emitFrom && p->Pos > pos && p->Pos < heldFrom) {
            pos = p->Pos;
            st = p->State;
            flags = p->Flags;
        }
    // A new near point takes the place of one close to it, else of the older one: views that
    // move by turns between two places (the two edges of a sideways scroll) keep a point for each.
    auto keepNear = [&](const TScanPoint& p) {
        for (std::optional<TScanPoint>& q : kept.Near)
            if (q && std::abs(q->Pos - p.Pos) <= 4 * kNearLead) {
                q = p;
                return;
            }
        kept.Near[1] = kept.Near[0];
        kept.Near[0] = p;
    };
    bool nearKept = false;
    const std::array<TCharClass, 256>& table = syntax.Classes();
    for (;;) {
        if (pos >= emitTo) {
            // Nothing more shows: the state after the line is kept, or scanned from the last point.
            if (endProven()) {
                state = kept.End->State;
                state.Index = start + n + 2;
                return;
            }
            if (next < proven()) resumeAt(proven() - 1);
        }
        int cut = next < kept.Points.size() ? kept.Points[next].Pos : NextCut(table, line, pos + FSpacing);
        // The piece holding the first byte shown is cut a little before it, for a near point.
        bool nearCut = false;
        if (!nearKept && pos < emitFrom && emitFrom < cut && emitFrom < emitTo) {
            int near = PrevCut(table, line, emitFrom - kNearLead, pos);
            if (near < 0) near = NextCut(table, line, std::max(pos + 1, emitFrom - kNearLead));
            if (near < cut) {
                cut = near;
                nearCut = true;
            }
        }
        // And the piece holding the byte the runs may end at is cut just after it: the rest of
        // the piece is scanned only when the state after the line is not known.
        bool stopCut = false;
        if (!nearCut && pos < emitTo && emitTo < cut) {
            const int stop = NextCut(table, line, emitTo);
            if (stop < cut) {
                cut = stop;
                stopCut = true;
            }
        }
        st.Index = start + pos;
        const size_t first = runs.size();
        ScanLine(syntax, line.Part(pos, cut - pos), st, selStart, selEnd, runs, pos < emitTo ? emitFrom - pos : INT_MAX,
                 &flags);
        for (size_t k = first; k < runs.size(); ++k) runs[k].Start += pos;
        if (cut == n) {
            kept.End = makePoint(n, st, flags);
            kept.EndHeld = false;
            kept.Held = SIZE_MAX;
            state = st;
            return;
        }
        if (nearCut || stopCut) {
            if (nearCut) keepNear(makePoint(cut, st, flags));
            nearKept = nearKept || nearCut;
            pos = cut;
            continue;
        }
        if (next < kept.Points.size() && next >= proven()) {
            // A point moved along with an edit, met: the same state means the rest of the line
            // scans as it did before the edit.
            const TScanPoint& p = kept.Points[next];
            if (p.State.Block == st.Block && p.State.Pending == st.Pending && p.State.Selected == st.Selected &&
                p.Flags == flags) {
                kept.Held = SIZE_MAX;
                kept.EndHeld = false;
            } else {
                kept.Points.resize(next);
                kept.End.reset();
                kept.Held = SIZE_MAX;
                kept.EndHeld = false;
            }
        }
        if (next == kept.Points.size()) kept.Points.push_back(makePoint(cut, st, flags));
        ++next;
        pos = cut;
    }
}
