// Starts of consecutive parts of a sequence (lines of a text, rows of its lines) with lazy shifts.
#include "platform/controls/stdctrls/Partition.h"

#include <algorithm>

int TPartition::PartOf(int pos) const {
    int lo = 0, hi = Count() - 1;   // the answer lies in [lo, hi]
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (Start(mid) <= pos)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

void TPartition::ApplyStepTo(int part) {
    // Parts (FStepPart, part] get the pending length, or lose it when the step moves back.
    part = std::clamp(part, 0, Count() - 1);
    if (FStepLength != 0) {
        if (part > FStepPart)
            for (int i = FStepPart + 1; i <= part; ++i)
                FStarts.Ref(i) += FStepLength;
        else
            for (int i = part + 1; i <= FStepPart; ++i)
                FStarts.Ref(i) -= FStepLength;
    }
    FStepPart = part;
    if (FStepPart >= Count() - 1)
        FStepLength = 0;   // nothing lies after the step: it is fully applied
}

void TPartition::Shift(int part, int delta) {
    if (delta == 0 || part >= Count() - 1)
        return;
    ApplyStepTo(part);
    FStepLength += delta;
}

void TPartition::InsertParts(int part, const std::vector<int>& starts) {
    if (starts.empty())
        return;
    // Parts before the insertion carry the step already; the new ones are stored relative to it
    // when they lie after the step part.
    if (part <= FStepPart)
        ApplyStepTo(part - 1);
    const int n = static_cast<int>(starts.size());
    FStarts.Reserve(part, n);
    for (int s : starts)
        FStarts.Append(s - FStepLength);
}

void TPartition::RemoveParts(int part, int n) {
    if (n <= 0)
        return;
    if (part <= FStepPart)
        ApplyStepTo(part - 1);
    FStarts.Delete(part, n);
    if (FStepPart >= Count() - 1)
        ApplyStepTo(Count() - 1);
}

void TPartition::Assign(const std::vector<int>& starts) {
    FStarts.Clear();
    FStarts.Insert(0, starts.data(), static_cast<int>(starts.size()));
    FStepPart = Count() - 1;
    FStepLength = 0;
}
