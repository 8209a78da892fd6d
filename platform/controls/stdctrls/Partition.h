// Starts of consecutive parts of a sequence (lines of a text, rows of its lines) with lazy shifts.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/base/Api.h"
#include "platform/controls/stdctrls/GapBuffer.h"

KIV_API_BEGIN

// Parts 0..Count()-1 cover a sequence in order; part 0 starts at 0 and starts never decrease.
// Growing or shrinking one part moves the start of every later part: that move is kept pending
// as one step (the parts after a step part still lack a step length) and applied only between
// the old and the new step part when the next change comes elsewhere, so a run of edits in one
// place costs no more than their own parts.
class TPartition {
public:
    TPartition() { Assign({0}); }

    int Count() const { return FStarts.Size(); }
    int Start(int part) const {
        const int raw = FStarts[part];
        return part > FStepPart ? raw + FStepLength : raw;
    }
    // The last part whose start is at most `pos` (0 for a position before every start).
    int PartOf(int pos) const;

    // New parts at part..part+starts.size()-1 with the given absolute starts, which must lie
    // between the starts of their neighbours.
    void InsertParts(int part, const std::vector<int>& starts);
    // Removes parts [part, part + n) (part >= 1): their range joins the part before.
    void RemoveParts(int part, int n);
    // Moves the start of every part after `part` by `delta`.
    void Shift(int part, int delta);
    // Replaces everything by parts with these starts (the first must be 0).
    void Assign(const std::vector<int>& starts);

    // Where parts will next be inserted or removed, so that the first such change moves nothing.
    void Place(int part) const { FStarts.Place(std::clamp(part, 0, Count())); }
    size_t Capacity() const { return FStarts.Capacity(); }

private:
    void ApplyStepTo(int part);
    TGapBuffer<int> FStarts;
    int FStepPart = 0;     // parts after this one lack FStepLength in FStarts
    int FStepLength = 0;
};

KIV_API_END
