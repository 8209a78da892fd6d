// The highlighting control's lines: a string list that keeps its text in blocks of contiguous
// bytes, with the line starts of the joined text and per-block summaries kept as lines change.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "components/highlight/HighlightScanner.h"
#include "components/highlight/ScanCheckpoints.h"
#include "platform/base/Api.h"
#include "platform/classes/Strings.h"

KIV_API_BEGIN

class TLineStore : public TStrings {
public:
    TLineStore();
    ~TLineStore() override;

    // The string list.
    int Count() const override { return FCount; }
    AnsiString Get(int index) const override;
    void Put(int index, const AnsiString& s) override;
    void Insert(int index, const AnsiString& s) override;
    void Delete(int index) override;
    void Clear() override;
    void SetText(std::string_view text) override;

    // Line `index` without a copy; valid until the next change. Unchecked: 0 <= index < Count().
    std::string_view Line(int index) const;
    int LineLength(int index) const { return static_cast<int>(Line(index).size()); }

    // The joined text (every line followed by CR LF): the start of line `line`, the sum of
    // (length + 2) over the lines before min(line, Count()); nothing for line <= 0.
    int64_t LineStart(int line) const;
    int64_t TextLength() const { return LineStart(FCount); }
    // The line holding joined index `index` (0 <= index) and that line's start; an index at or past
    // the text's end gives (Count(), TextLength()).
    std::pair<int, int64_t> LineAt(int64_t index) const;

    // Edits that touch one or two lines in place.
    void EraseByte(int line, int column);   // 0 <= column < LineLength(line)
    // Replaces `count` bytes at `offset` of `line` (inside the line) by `bytes`, which hold no
    // line break.
    void ReplaceBytes(int line, int offset, int count, std::string_view bytes);
    void JoinWithNext(int line);            // line + 1 < Count()
    // Lines [first, first + count) become `lines`.
    void Splice(int first, int count, std::span<const std::string_view> lines);
    // Appends many lines at once (the fast way to fill the store).
    void Append(std::span<const std::string_view> lines);

    // The length of the longest line (0 without lines).
    int MaxLineLength() const;
    // The largest `measure` of any line (0 without lines). Each block remembers its largest value
    // under `stamp` until the block changes: the caller passes a new non-zero stamp whenever what
    // `measure` gives for a line may have changed.
    int MaxMeasure(uint64_t stamp, const std::function<int(std::string_view)>& measure) const;
    // The effect of the nearest line above `line` whose effect is not Keeps (Keeps when there is
    // none). Block summaries are remembered under `stamp` as for MaxMeasure.
    TLineEffect EffectAbove(int line, uint64_t stamp, const std::function<TLineEffect(std::string_view)>& effect) const;

    // Heap bytes the store holds for its lines and summaries.
    size_t MemoryBytes() const;

    // The scan states kept inside long lines, dropped from where each change reaches.
    TScanCheckpoints& Checkpoints() const { return FCheckpoints; }

private:
    struct TBlock;
    // The block holding line `index` (0 <= index < Count()) and the line's number inside it.
    std::pair<size_t, size_t> Locate(int index) const;
    void EnsurePrefix() const;
    void PrefixChangedFrom(size_t block) { FPrefixValid = std::min(FPrefixValid, block); }
    // Splits a block grown too large, as often as it takes.
    void Rebalance(size_t block);
    void Modified(size_t block);
    // A block's longest line went from `before` to `after`.
    void MaxChanged(int before, int after);

    std::vector<TBlock> FBlocks;
    int FCount = 0;
    // Per block: the number of its first line and the joined index of its first byte; valid for
    // blocks [0, FPrefixValid], recomputed on demand.
    mutable std::vector<int> FFirstLine;
    mutable std::vector<int64_t> FFirstByte;
    mutable size_t FPrefixValid = 0;
    // The longest line's length; -1 when it is to be counted again.
    mutable int FMaxLength = 0;
    mutable TScanCheckpoints FCheckpoints;
};

KIV_API_END
