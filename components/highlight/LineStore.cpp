// The block line store: lines in blocks of contiguous bytes, lazily summed line starts, and the
// per-block summaries (longest line, largest measure, block-comment effect).
#include "components/highlight/LineStore.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "platform/base/NumberText.h"

namespace {

// Blocks are built with this many lines; one grown past the limits is split in two.
constexpr size_t BuildLines = 512;
// Four times BuildLines, so a freshly built block takes many inserts before it splits; at 2049
// lines it becomes blocks of 1024 and 1025.
constexpr size_t MaxBlockLines = 2048;
// Bounds the bytes an edit has to move inside a block. A single line longer than this stays whole
// in a block of its own, because Rebalance never cuts inside a line.
constexpr size_t MaxBlockBytes = 64 * 1024;

[[noreturn]] void IndexError(int index) {
    throw EListError("List index out of bounds (" + IntToStr(index) + ")");
}

}  // namespace

// Text holds no line breaks: the lines "ab", "" and "c" are kept as "abc" with the ends 2, 2, 3.
// The two bytes a break takes in the joined text are added where joined positions are computed.
struct TLineStore::TBlock {
    std::string Text;                // the lines' bytes, one after the other
    std::vector<uint32_t> Ends;      // the end of each line in Text
    // Kept equal to the longest line's length by the operations below, which recount only when the
    // line that shrank or went had that length.
    int MaxLength = 0;
    // Summaries remembered under the caller's stamp; 0: not known.
    mutable uint64_t WidthStamp = 0;
    // Meaningful only while WidthStamp equals the caller's stamp. As 0 stands for "not known", a
    // caller must not use 0 as a stamp, or a block never measured would count as measured.
    mutable int Width = 0;
    mutable uint64_t EffectStamp = 0;
    // The effect of the last line in the block that does not keep the block flag; Keeps when no
    // line changes it.
    mutable TLineEffect Effect = TLineEffect::Keeps;

    size_t Lines() const { return Ends.size(); }
    size_t Begin(size_t j) const { return j == 0 ? 0 : Ends[j - 1]; }
    std::string_view Line(size_t j) const {
        const size_t b = Begin(j);
        return std::string_view(Text).substr(b, Ends[j] - b);
    }
    void RecomputeMax() {
        size_t widest = 0;
        for (size_t j = 0; j < Ends.size(); ++j) widest = std::max<size_t>(widest, Ends[j] - Begin(j));
        MaxLength = static_cast<int>(widest);
    }
    void Push(std::string_view line) {
        Text.append(line);
        Ends.push_back(static_cast<uint32_t>(Text.size()));
        MaxLength = std::max(MaxLength, static_cast<int>(line.size()));
    }
    // Replaces line j's bytes by `line`, moving the later ends.
    void Replace(size_t j, std::string_view line) {
        const size_t b = Begin(j);
        const size_t oldLength = Ends[j] - b;
        Text.replace(b, oldLength, line);
        // Signed, since the new line may be shorter; the ends from j on all move by this
        // difference.
        const int64_t delta = static_cast<int64_t>(line.size()) - static_cast<int64_t>(oldLength);
        if (delta != 0)
            for (size_t k = j; k < Ends.size(); ++k) Ends[k] = static_cast<uint32_t>(Ends[k] + delta);
        // With lengths 5, 9 and 3, replacing the 9 by a line of 4 recounts and finds 5, while
        // replacing the 3 by a line of 4 leaves 9 without a recount.
        if (static_cast<int>(line.size()) >= MaxLength)
            MaxLength = static_cast<int>(line.size());
        else if (static_cast<int>(oldLength) == MaxLength)
            RecomputeMax();
    }
    // Replaces `count` bytes at `offset` of line j by `bytes`.
    void ReplaceIn(size_t j, size_t offset, size_t count, std::string_view bytes) {
        // Read before the ends move; afterwards Ends[j] gives the new length.
        const size_t oldLength = Ends[j] - Begin(j);
        Text.replace(Begin(j) + offset, count, bytes);
        const int64_t delta = static_cast<int64_t>(bytes.size()) - static_cast<int64_t>(count);
        if (delta != 0)
            for (size_t k = j; k < Ends.size(); ++k) Ends[k] = static_cast<uint32_t>(Ends[k] + delta);
        const int newLength = static_cast<int>(Ends[j] - Begin(j));
        if (newLength >= MaxLength)
            MaxLength = newLength;
        else if (static_cast<int>(oldLength) == MaxLength)
            RecomputeMax();
    }
    void InsertLine(size_t j, std::string_view line) {
        const size_t b = Begin(j);
        Text.insert(b, line);
        // The new line enters as an empty one ending at b, and the loop then adds its length to it
        // and to the lines after it. Inserting "xyz" at 1 into the ends 2, 5 gives 2, 2, 5 and
        // then 2, 5, 8. A j equal to Lines() appends.
        Ends.insert(Ends.begin() + static_cast<std::ptrdiff_t>(j), static_cast<uint32_t>(b));
        for (size_t k = j; k < Ends.size(); ++k) Ends[k] = static_cast<uint32_t>(Ends[k] + line.size());
        MaxLength = std::max(MaxLength, static_cast<int>(line.size()));
    }
    void EraseLine(size_t j) {
        const size_t b = Begin(j);
        const size_t length = Ends[j] - b;
        Text.erase(b, length);
        Ends.erase(Ends.begin() + static_cast<std::ptrdiff_t>(j));
        // Ends[j] now belongs to the line that followed the erased one, so the shift starts at j
        // itself.
        for (size_t k = j; k < Ends.size(); ++k) Ends[k] = static_cast<uint32_t>(Ends[k] - length);
        if (static_cast<int>(length) == MaxLength) RecomputeMax();
    }
};

// The prefix arrays have one entry more than there are blocks, the last being the total, so back()
// can be read even in an empty store.
TLineStore::TLineStore() { FFirstLine.assign(1, 0), FFirstByte.assign(1, 0); }
TLineStore::~TLineStore() = default;

void TLineStore::EnsurePrefix() const {
    const size_t n = FBlocks.size();
    // The size is tested too because Clear leaves no blocks and FPrefixValid at 0: the count alone
    // would look up to date while the arrays still held the old totals.
    if (FPrefixValid >= n && FFirstLine.size() == n + 1) return;
    FFirstLine.resize(n + 1);
    FFirstByte.resize(n + 1);
    FFirstLine[0] = 0;
    FFirstByte[0] = 0;
    // Entries up to FPrefixValid still hold, so summing resumes there and an edit near the end
    // costs little.
    for (size_t k = std::min(FPrefixValid, n); k < n; ++k) {
        const TBlock& b = FBlocks[k];
        FFirstLine[k + 1] = FFirstLine[k] + static_cast<int>(b.Lines());
        // Two bytes a line stand for its CR and LF, the last line included: a block of "ab" and
        // "c" adds 3 + 4 = 7.
        FFirstByte[k + 1] = FFirstByte[k] + static_cast<int64_t>(b.Text.size()) + 2 * static_cast<int64_t>(b.Lines());
    }
    FPrefixValid = n;
}

std::pair<size_t, size_t> TLineStore::Locate(int index) const {
    EnsurePrefix();
    // The last block whose first line is at most `index`.
    const auto it = std::upper_bound(FFirstLine.begin() + 1, FFirstLine.end() - 1, index);
    const size_t block = static_cast<size_t>(it - FFirstLine.begin()) - 1;
    return {block, static_cast<size_t>(index - FFirstLine[block])};
}

// Forgets the block's summaries and the sums after it. Call it while `block` still names the
// changed block, before a split or an erase moves the numbering.
void TLineStore::Modified(size_t block) {
    FBlocks[block].WidthStamp = 0;
    FBlocks[block].EffectStamp = 0;
    PrefixChangedFrom(block);
}

// Splits a block at its middle line until the parts are within the limits. The first half keeps
// its stamps, so the block must be new or have been through Modified. The store's longest length
// is unaffected, as no line changes.
void TLineStore::Rebalance(size_t block) {
    TBlock& b = FBlocks[block];
    if (b.Lines() <= MaxBlockLines && (b.Text.size() <= MaxBlockBytes || b.Lines() < 2)) return;
    const size_t half = b.Lines() / 2;
    TBlock tail;
    const size_t cut = b.Begin(half);
    tail.Text.assign(b.Text, cut, std::string::npos);
    tail.Ends.reserve(b.Lines() - half);
    // The tail's ends count from its own first byte: with a cut at 100, an end of 130 becomes 30.
    for (size_t j = half; j < b.Lines(); ++j) tail.Ends.push_back(static_cast<uint32_t>(b.Ends[j] - cut));
    b.Text.resize(cut);
    b.Text.shrink_to_fit();
    b.Ends.resize(half);
    b.Ends.shrink_to_fit();
    b.RecomputeMax();
    tail.RecomputeMax();
    // The insert may move the blocks in memory, so `b` must not be used after it.
    FBlocks.insert(FBlocks.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::move(tail));
    PrefixChangedFrom(block);
    // The tail goes first: splitting the front half first could put a new block between them, and
    // block + 1 would no longer name this tail.
    Rebalance(block + 1);
    Rebalance(block);
}

AnsiString TLineStore::Get(int index) const {
    if (index < 0 || index >= FCount) IndexError(index);
    return AnsiString(Line(index));
}

// Unchecked, unlike Get, and without a copy: the index must be in range, and the view holds only
// until the block is changed or moved.
std::string_view TLineStore::Line(int index) const {
    const auto [block, j] = Locate(index);
    return FBlocks[block].Line(j);
}

void TLineStore::Put(int index, const AnsiString& s) {
    if (index < 0 || index >= FCount) IndexError(index);
    const auto [block, j] = Locate(index);
    // The block's longest length before the edit is what tells MaxChanged whether the store's
    // longest line may have shrunk.
    const int before = FBlocks[block].MaxLength;
    FBlocks[block].Replace(j, s);
    FCheckpoints.LineChanged(index, 0);
    MaxChanged(before, FBlocks[block].MaxLength);
    // Must come before Rebalance, which would otherwise leave old summaries on the front half of a
    // split block.
    Modified(block);
    Rebalance(block);
    Changed();
}

void TLineStore::Insert(int index, const AnsiString& s) {
    if (index < 0 || index > FCount) IndexError(index);
    size_t block = 0;
    size_t j = 0;
    // Delete drops a block that runs empty, so no blocks means no lines, and Locate must not be
    // asked.
    if (FBlocks.empty()) {
        FBlocks.emplace_back();
    } else if (index == FCount) {
        // Appending needs no Locate, so the prefix sums are not brought up to date for each of a
        // run of added lines.
        block = FBlocks.size() - 1;
        j = FBlocks[block].Lines();
    } else {
        std::tie(block, j) = Locate(index);
    }
    const int before = FBlocks[block].MaxLength;
    FBlocks[block].InsertLine(j, s);
    FCheckpoints.LinesReplaced(index, 0, 1);
    MaxChanged(before, FBlocks[block].MaxLength);
    ++FCount;
    Modified(block);
    Rebalance(block);
    Changed();
}

void TLineStore::Delete(int index) {
    if (index < 0 || index >= FCount) IndexError(index);
    const auto [block, j] = Locate(index);
    const int before = FBlocks[block].MaxLength;
    FBlocks[block].EraseLine(j);
    FCheckpoints.LinesReplaced(index, 1, 0);
    MaxChanged(before, FBlocks[block].MaxLength);
    --FCount;
    Modified(block);
    // No empty block may stay: LineAt takes Lines() - 1 as its upper bound and would wrap around.
    if (FBlocks[block].Lines() == 0) FBlocks.erase(FBlocks.begin() + static_cast<std::ptrdiff_t>(block));
    Changed();
}

void TLineStore::Clear() {
    FBlocks.clear();
    FBlocks.shrink_to_fit();
    FCount = 0;
    FPrefixValid = 0;
    FMaxLength = 0;
    FCheckpoints.Clear();
    Changed();
}

// Clear frees the old blocks before Append copies the new lines, so `text` must not point into
// this store.
void TLineStore::SetText(std::string_view text) {
    std::vector<std::string_view> lines;
    ForEachTextLine(text, [&lines](std::string_view line) { lines.push_back(line); });
    BeginUpdate();
    try {
        Clear();
        Append(lines);
    } catch (...) {
        // Balances BeginUpdate when an exception leaves the block, so the store does not stay in
        // its updating state.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TLineStore::Append(std::span<const std::string_view> lines) {
    if (lines.empty()) return;
    size_t at = 0;
    // The last block takes lines until it holds a built block's worth.
    if (!FBlocks.empty() && FBlocks.back().Lines() < BuildLines) {
        TBlock& last = FBlocks.back();
        const int before = last.MaxLength;
        while (at < lines.size() && last.Lines() < BuildLines) last.Push(lines[at++]);
        // Reported before Rebalance, whose insert may leave `last` dangling.
        MaxChanged(before, last.MaxLength);
        Modified(FBlocks.size() - 1);
        Rebalance(FBlocks.size() - 1);
    }
    // Rounds up: 1000 lines left need (1000 + 511) / 512 = 2 blocks. Splits by size may still add
    // more.
    FBlocks.reserve(FBlocks.size() + (lines.size() - at + BuildLines - 1) / BuildLines);
    PrefixChangedFrom(FBlocks.size());
    while (at < lines.size()) {
        const size_t end = std::min(lines.size(), at + BuildLines);
        TBlock b;
        size_t bytes = 0;
        for (size_t k = at; k < end; ++k) bytes += lines[k].size();
        b.Text.reserve(bytes);
        b.Ends.reserve(end - at);
        for (size_t k = at; k < end; ++k) b.Push(lines[k]);
        // A new block replaces nothing, and -1 never equals a known longest length, so this can
        // only raise it.
        MaxChanged(-1, b.MaxLength);
        FBlocks.push_back(std::move(b));
        // Few but long lines can pass the byte limit: 512 lines of 200 bytes are 102400 bytes and
        // split into two blocks of 256 lines.
        Rebalance(FBlocks.size() - 1);
        at = end;
    }
    FCount += static_cast<int>(lines.size());
    Changed();
}

int64_t TLineStore::LineStart(int line) const {
    if (line <= 0) return 0;
    EnsurePrefix();
    if (line >= FCount) return FFirstByte.back();
    const auto [block, j] = Locate(line);
    const TBlock& b = FBlocks[block];
    return FFirstByte[block] + static_cast<int64_t>(b.Begin(j)) + 2 * static_cast<int64_t>(j);
}

std::pair<int, int64_t> TLineStore::LineAt(int64_t index) const {
    EnsurePrefix();
    if (index >= FFirstByte.back()) return {FCount, FFirstByte.back()};
    index = std::max<int64_t>(index, 0);
    // The last block starting at or before `index`, then the first line in it whose end (its LF
    // included) lies past `index`.
    const auto it = std::upper_bound(FFirstByte.begin() + 1, FFirstByte.end() - 1, index);
    const size_t block = static_cast<size_t>(it - FFirstByte.begin()) - 1;
    const TBlock& b = FBlocks[block];
    const int64_t local = index - FFirstByte[block];
    size_t lo = 0, hi = b.Lines() - 1;
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        // The joined index just after line mid's LF, counted from the block's start.
        const int64_t next = static_cast<int64_t>(b.Ends[mid]) + 2 * static_cast<int64_t>(mid + 1);
        if (local < next)
            hi = mid;
        else
            lo = mid + 1;
    }
    const int64_t start = FFirstByte[block] + static_cast<int64_t>(b.Begin(lo)) + 2 * static_cast<int64_t>(lo);
    return {FFirstLine[block] + static_cast<int>(lo), start};
}

// Nothing is checked: `column` must lie inside the line, or the byte taken would be the next
// line's. The block can only shrink, so no Rebalance is needed.
void TLineStore::EraseByte(int line, int column) {
    const auto [block, j] = Locate(line);
    TBlock& b = FBlocks[block];
    const size_t at = b.Begin(j) + static_cast<size_t>(column);
    const size_t oldLength = b.Ends[j] - b.Begin(j);
    const int before = b.MaxLength;
    b.Text.erase(at, 1);
    FCheckpoints.LineChanged(line, column);
    for (size_t k = j; k < b.Lines(); ++k) --b.Ends[k];
    if (static_cast<int>(oldLength) == b.MaxLength) b.RecomputeMax();
    MaxChanged(before, b.MaxLength);
    Modified(block);
    Changed();
}

// The range must lie inside the line. The result stays one line, as `bytes` is not searched for
// line breaks.
void TLineStore::ReplaceBytes(int line, int offset, int count, std::string_view bytes) {
    const auto [block, j] = Locate(line);
    TBlock& b = FBlocks[block];
    const int before = b.MaxLength;
    b.ReplaceIn(j, static_cast<size_t>(offset), static_cast<size_t>(count), bytes);
    // Passing the offset rather than 0 tells the checkpoints that the line is unchanged before it.
    FCheckpoints.LineChanged(line, offset);
    MaxChanged(before, b.MaxLength);
    Modified(block);
    Rebalance(block);
    Changed();
}

// A line after `line` must exist. Within one block no byte moves; across two blocks the joined
// text is put in the first line and the second is deleted.
void TLineStore::JoinWithNext(int line) {
    const auto [block, j] = Locate(line);
    TBlock& b = FBlocks[block];
    if (j + 1 < b.Lines()) {
        // Both lines in one block: dropping the end between them joins them.
        FCheckpoints.LineChanged(line, static_cast<int>(b.Line(j).size()));
        FCheckpoints.LinesReplaced(line + 1, 1, 0);
        b.Ends.erase(b.Ends.begin() + static_cast<std::ptrdiff_t>(j));
        const int before = b.MaxLength;
        // The joined line is at least as long as either part, so the maximum stays exact without a
        // recount.
        b.MaxLength = std::max(b.MaxLength, static_cast<int>(b.Line(j).size()));
        MaxChanged(before, b.MaxLength);
        --FCount;
        Modified(block);
        Rebalance(block);
        Changed();
        return;
    }
    BeginUpdate();
    try {
        // Copied first, since Put changes the bytes these views point at. A split inside Put moves
        // blocks but no line numbers, so line + 1 is still the line to delete.
        const AnsiString joined = AnsiString(Line(line)) + AnsiString(Line(line + 1));
        Put(line, joined);
        Delete(line + 1);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Replaces `count` lines from `first` by `lines`; either may be empty. Single-line replacements
// and inserts go to Put and Insert, which edit within one block instead of rebuilding it.
void TLineStore::Splice(int first, int count, std::span<const std::string_view> lines) {
    if (first < 0 || count < 0 || first + count > FCount) IndexError(first);
    if (count == 1 && lines.size() == 1) {
        Put(first, AnsiString(lines[0]));
        return;
    }
    if (count == 0 && lines.size() == 1) {
        Insert(first, AnsiString(lines[0]));
        return;
    }
    BeginUpdate();
    try {
        // The range check leaves only a count of 0 here, so this is a plain append.
        if (first == FCount) {
            Append(lines);
        } else {
            // The blocks holding the touched lines are rebuilt from their untouched head, the new
            // lines and their untouched tail.
            const auto [firstBlock, head] = Locate(first);
            const int lastLine = first + count;  // the first line kept after the touched ones
            // Staying at the block count means that the touched lines reach the end and no tail is
            // kept.
            size_t lastBlock = FBlocks.size();
            size_t tailFrom = 0;
            if (lastLine < FCount) std::tie(lastBlock, tailFrom) = Locate(lastLine);
            std::vector<std::string_view> rebuilt;
            const TBlock& fb = FBlocks[firstBlock];
            for (size_t j = 0; j < head; ++j) rebuilt.push_back(fb.Line(j));
            rebuilt.insert(rebuilt.end(), lines.begin(), lines.end());
            if (lastBlock < FBlocks.size()) {
                const TBlock& lb = FBlocks[lastBlock];
                for (size_t j = tailFrom; j < lb.Lines(); ++j) rebuilt.push_back(lb.Line(j));
            }
            const size_t endBlock = std::min(lastBlock + 1, FBlocks.size());
            // The views point into the blocks being replaced: they are built first.
            std::vector<TBlock> built;
            for (size_t at = 0; at < rebuilt.size(); at += BuildLines) {
                const size_t end = std::min(rebuilt.size(), at + BuildLines);
                TBlock b;
                size_t bytes = 0;
                for (size_t k = at; k < end; ++k) bytes += rebuilt[k].size();
                b.Text.reserve(bytes);
                b.Ends.reserve(end - at);
                for (size_t k = at; k < end; ++k) b.Push(rebuilt[k]);
                built.push_back(std::move(b));
            }
            const size_t removed = endBlock - firstBlock;
            // The head and tail lines count on both sides, so MaxChanged can treat the whole
            // exchange as one block's change.
            int removedMax = 0, builtMax = 0;
            for (size_t k = firstBlock; k < endBlock; ++k) removedMax = std::max(removedMax, FBlocks[k].MaxLength);
            for (const TBlock& b : built) builtMax = std::max(builtMax, b.MaxLength);
            MaxChanged(removedMax, builtMax);
            // Old slots are reused first, so the blocks behind are shifted once at most, by the
            // surplus or the shortfall.
            const size_t keep = std::min(removed, built.size());
            // From here on the views in `rebuilt` may dangle and must not be read.
            for (size_t k = 0; k < keep; ++k) FBlocks[firstBlock + k] = std::move(built[k]);
            if (built.size() > removed)
                FBlocks.insert(FBlocks.begin() + static_cast<std::ptrdiff_t>(firstBlock + removed),
                               std::make_move_iterator(built.begin() + static_cast<std::ptrdiff_t>(removed)),
                               std::make_move_iterator(built.end()));
            else
                FBlocks.erase(FBlocks.begin() + static_cast<std::ptrdiff_t>(firstBlock + keep),
                              FBlocks.begin() + static_cast<std::ptrdiff_t>(endBlock));
            FCount += static_cast<int>(lines.size()) - count;
            FCheckpoints.LinesReplaced(first, count, static_cast<int>(lines.size()));
            PrefixChangedFrom(firstBlock);
            // Runs backwards because a split inserts behind k: the blocks still to be visited keep
            // their numbers.
            for (size_t k = firstBlock + built.size(); k-- > firstBlock;) Rebalance(k);
            Changed();
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Takes a block's longest length before and after an edit. With a store maximum of 80, a change
// from 50 to 90 sets 90, 50 to 60 changes nothing, and 80 to 60 makes it unknown, as another block
// may or may not have a line of 80.
void TLineStore::MaxChanged(int before, int after) {
    if (FMaxLength < 0) return;
    if (after >= FMaxLength)
        FMaxLength = after;
    else if (before == FMaxLength)
        FMaxLength = -1;  // the longest line may be gone: counted again when asked
}

int TLineStore::MaxLineLength() const {
    if (FMaxLength < 0) {
        int widest = 0;
        // Reads the blocks' own maxima, so a recount costs a step per block, not per line.
        for (const TBlock& b : FBlocks) widest = std::max(widest, b.MaxLength);
        FMaxLength = widest;
    }
    return FMaxLength;
}

// The largest `measure` over the lines, 0 for none. Blocks already measured under `stamp` are not
// measured again, so the caller must change the stamp whenever `measure` would give other results.
int TLineStore::MaxMeasure(uint64_t stamp, const std::function<int(std::string_view)>& measure) const {
    int widest = 0;
    for (const TBlock& b : FBlocks) {
        if (b.WidthStamp != stamp) {
            int w = 0;
            for (size_t j = 0; j < b.Lines(); ++j) w = std::max(w, measure(b.Line(j)));
            b.Width = w;
            b.WidthStamp = stamp;
        }
        widest = std::max(widest, b.Width);
    }
    return widest;
}

// Searches upwards for the nearest line that does not keep the block flag, since its effect
// overrides whatever lies above it. Keeps means that no line above changes the flag. As with
// widths, the stamp must change when `effect` would answer differently.
TLineEffect TLineStore::EffectAbove(int line, uint64_t stamp,
                                    const std::function<TLineEffect(std::string_view)>& effect) const {
    line = std::min(line, FCount);
    // Also catches the empty store, for which FBlocks.back() below would have no block to return.
    if (line <= 0) return TLineEffect::Keeps;
    // The lines above `line` in its own block, nearest first; then whole blocks by their summary.
    auto [block, j] = line < FCount ? Locate(line) : std::pair<size_t, size_t>{FBlocks.size() - 1, FBlocks.back().Lines()};
    const TBlock& own = FBlocks[block];
    // The block's summary cannot serve here: it covers the lines from `line` on as well. These
    // lines are asked anew at each call.
    for (size_t k = j; k > 0; --k) {
        const TLineEffect e = effect(own.Line(k - 1));
        if (e != TLineEffect::Keeps) return e;
    }
    while (block > 0) {
        const TBlock& b = FBlocks[--block];
        if (b.EffectStamp != stamp) {
            b.Effect = TLineEffect::Keeps;
            // Going from the last line up, the first effect found is the one in force after the
            // block, so the rest need not be read.
            for (size_t k = b.Lines(); k > 0; --k) {
                const TLineEffect e = effect(b.Line(k - 1));
                if (e != TLineEffect::Keeps) {
                    b.Effect = e;
                    break;
                }
            }
            b.EffectStamp = stamp;
        }
        if (b.Effect != TLineEffect::Keeps) return b.Effect;
    }
    return TLineEffect::Keeps;
}

// Counts reserved capacity rather than bytes in use; the checkpoints are not included.
size_t TLineStore::MemoryBytes() const {
    size_t bytes = FBlocks.capacity() * sizeof(TBlock) + FFirstLine.capacity() * sizeof(int) +
                   FFirstByte.capacity() * sizeof(int64_t);
    for (const TBlock& b : FBlocks) bytes += b.Text.capacity() + b.Ends.capacity() * sizeof(uint32_t);
    return bytes;
}
