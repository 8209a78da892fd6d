// The highlight scanner: character classes, marker rules and run styles for one line.
#include "components/highlight/HighlightScanner.h"

#include <algorithm>
#include <bit>

#include "components/highlight/ClassMasks.h"
#include "platform/base/NumberText.h"

bool IntegerTextValueIsNumber(std::string_view text) {
    int64_t value = 0;
    return TryStrToInt64(text, value) && value != -2147483648LL;
}

THighlightSyntax SyntaxOf(const TCharSet& symbols, const TCharSet& delimiters, const AnsiString& lineComment,
                          const AnsiString& blockOpen1, const AnsiString& blockClose1, const AnsiString& blockOpen2,
                          const AnsiString& blockClose2, char quoteChar) {
    THighlightSyntax syntax;
    syntax.Symbols = symbols;
    syntax.Delimiters = delimiters;
    syntax.LineComment = lineComment;
    syntax.BlockOpen1 = blockOpen1;
    syntax.BlockClose1 = blockClose1;
    syntax.BlockOpen2 = blockOpen2;
    syntax.BlockClose2 = blockClose2;
    syntax.QuoteChar = quoteChar;
    return syntax;
}

TCharSet DelimitersOf(const TCharSet& symbols, char quoteChar, std::initializer_list<std::string_view> markers) {
    TCharSet delimiters = symbols;
    delimiters.reset(static_cast<unsigned char>(quoteChar));
    for (std::string_view marker : markers)
        for (char c : marker) delimiters.reset(static_cast<unsigned char>(c));
    return delimiters;
}

void THighlightSyntax::MakeClasses() const {
    std::array<TCharClass, 256> classes;
    for (int c = 0; c < 256; ++c) classes[static_cast<size_t>(c)] = ClassOf(static_cast<unsigned char>(c));
    FTable.Make(classes);
    FClassSymbols = Symbols;
    FClassDelimiters = Delimiters;
    FClassesMade = true;
}

namespace {

// 1-based position of the first occurrence, 0 when absent (an empty marker is never found).
size_t MarkerPos(std::string_view line, std::string_view marker) {
    if (marker.empty()) return 0;
    size_t p = line.find(marker);
    return p == std::string_view::npos ? 0 : p + 1;
}

// Marker rules for the text of a marker run that has just ended.
void ApplyMarkerRules(const THighlightSyntax& syntax, std::string_view text, TLineFlags& flags, TScanState& state) {
    if (!flags.LineComment && !state.Block && std::find(text.begin(), text.end(), syntax.QuoteChar) != text.end())
        flags.String = !flags.String;
    if (flags.String) return;
    if (ContainsMarker(text, syntax.LineComment)) flags.LineComment = true;
    if (flags.LineComment) return;
    if (ContainsMarker(text, syntax.BlockOpen2) || ContainsMarker(text, syntax.BlockOpen1)) {
        state.Block = true;
        state.Pending = true;
    }
    if (ContainsMarker(text, syntax.BlockClose2) || ContainsMarker(text, syntax.BlockClose1)) state.Pending = false;
}

TRunStyle StyleOf(const THighlightSyntax& syntax, TCharClass cls, std::string_view text, const TLineFlags& flags,
                  const TScanState& state) {
    if (flags.LineComment || state.Block) return rsComment;
    if (cls != TCharClass::Word) return rsSymbol;
    if (flags.String) return rsString;
    if (syntax.IsKeyword(text)) return rsKeyword;
    if (IsIntegerText(text)) return rsNumber;
    return rsStandard;
}

}  // namespace

namespace {

// What the rules need of the markers, read once per line: the byte that each marker one byte long
// is (-1: the marker is not one byte long), for the marker runs of one byte, nearly all of them.
struct TOneByteMarkers {
    int Quote = 0, LineComment = -1, Open1 = -1, Open2 = -1, Close1 = -1, Close2 = -1;

    TOneByteMarkers() = default;
    explicit TOneByteMarkers(const THighlightSyntax& syntax)
        : Quote(static_cast<unsigned char>(syntax.QuoteChar)), LineComment(Of(syntax.LineComment)),
          Open1(Of(syntax.BlockOpen1)), Open2(Of(syntax.BlockOpen2)), Close1(Of(syntax.BlockClose1)),
          Close2(Of(syntax.BlockClose2)) {}
    static int Of(const AnsiString& marker) { return marker.size() == 1 ? static_cast<unsigned char>(marker[0]) : -1; }
};

// The scan of a line with no selection boundary inside it, `selected` the selection state of its
// bytes and `selectedAfter` that of the position after them. A run ends exactly where the class
// changes, and at the end; the state is kept in locals. The class changes are found 64 bytes at a
// time by `masks` and stepped through at once, without a map in memory.
template <class Masks>
[[gnu::always_inline]] inline void ScanPlain(Masks masks, const THighlightSyntax& syntax, const TClassTable& table,
                                             std::string_view line, TScanState& state, bool selected,
                                             bool selectedAfter, std::vector<THighlightRun>& runs, int emitFrom,
                                             TLineFlags* lineFlags) {
    const int n = static_cast<int>(line.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const int64_t base = state.Index;
    TLineFlags flags = lineFlags ? *lineFlags : TLineFlags{};
    // Position 0: its class is the first byte's, so only the selection can end a run there.
    if ((selected != state.Selected || n == 0) && emitFrom <= 0)
        runs.push_back({0, 0, StyleOf(syntax, n > 0 ? table.Classes[bytes[0]] : TCharClass::Word, {}, flags, state),
                        state.Selected});
    if (n == 0) {
        // An empty line, one in nine of a source: its only run is the one above.
        state.Block = state.Pending;
        state.Selected = selectedAfter;
        state.Index = base + 2;
        return;
    }
    const TKeywordMatcher* matcher = syntax.IsKeyword.Matcher;
    // Read at the first piece with a marker byte: most lines have none.
    TOneByteMarkers marks;
    bool marksRead = false;
    bool lineComment = flags.LineComment, inString = flags.String, block = state.Pending, blockPending = state.Pending;
    int runStart = 0;
    unsigned before = 0;
    for (int at = 0;; at += 64) {
        const int count = std::min(64, n - at);
        const TClassMasks m = masks(bytes + at, count);
        // Position 0 never counts as a change.
        uint64_t bits = ChangesOf(m, before) & ~uint64_t{at == 0};
        before = BitsAt(m, 63);
        // The end of the line ends the last run.
        if (count < 64 && n > 0) bits |= uint64_t{1} << count;
        auto keep = [&](int next, TRunStyle style) {
            if (next >= emitFrom) runs.push_back({runStart, next - runStart, style, selected});
            runStart = next;
        };
        auto wordStyle = [&](int next) {
            const std::string_view word(line.data() + runStart, static_cast<size_t>(next - runStart));
            if (matcher ? matcher->Contains(word) : syntax.IsKeyword(word)) return rsKeyword;
            return IsIntegerText(word) ? rsNumber : rsStandard;
        };
        // The class of the run under way: it begins at a byte of the line whenever a change is left.
        const TCharClass cls = bits ? table.Classes[bytes[runStart]] : TCharClass::Word;
        if (!(m.Symbols & ~m.Delimiters) && cls != TCharClass::Marker) {
            // No marker in these 64 bytes, and none ending here: no rule changes a flag, and the
            // runs are words and delimiters by turns.
            if (lineComment || block)
                for (; bits; bits &= bits - 1) keep(at + std::countr_zero(bits), rsComment);
            for (bool word = cls == TCharClass::Word; bits; bits &= bits - 1, word = !word) {
                const int next = at + std::countr_zero(bits);
                keep(next, !word ? rsSymbol : inString ? rsString : wordStyle(next));
            }
            if (count < 64) break;
            continue;
        }
        if (!marksRead) {
            marks = TOneByteMarkers(syntax);
            marksRead = true;
        }
        for (; bits; bits &= bits - 1) {
            const int next = at + std::countr_zero(bits);
            const std::string_view runText(line.data() + runStart, static_cast<size_t>(next - runStart));
            // Every run here has a byte, so its first is in the line.
            const TCharClass cls = table.Classes[bytes[runStart]];
            TRunStyle style;
            if (cls == TCharClass::Word) {
                if (lineComment || block)
                    style = rsComment;
                else if (inString)
                    style = rsString;
                else
                    style = wordStyle(next);
            } else {
                if (cls == TCharClass::Marker && runText.size() == 1) {
                    // The marker rules for a run of one byte, without branches: a quote outside
                    // comments inverts the string flag; outside a string, a line comment marker
                    // sets the line flag, and outside both, an opening marker sets the block
                    // flags and a closing one then clears the pending one.
                    const int c = static_cast<unsigned char>(runText[0]);
                    inString ^= (c == marks.Quote) & !lineComment & !block;
                    lineComment |= !inString & (c == marks.LineComment);
                    const bool rules = !inString & !lineComment;
                    const bool open = rules & ((c == marks.Open1) | (c == marks.Open2));
                    const bool close = rules & ((c == marks.Close1) | (c == marks.Close2));
                    block |= open;
                    blockPending = (blockPending | open) & !close;
                } else if (cls == TCharClass::Marker) {
                    flags = {lineComment, inString};
                    TScanState st;
                    st.Block = block;
                    st.Pending = blockPending;
                    ApplyMarkerRules(syntax, runText, flags, st);
                    lineComment = flags.LineComment;
                    inString = flags.String;
                    block = st.Block;
                    blockPending = st.Pending;
                }
                style = lineComment || block ? rsComment : rsSymbol;
            }
            keep(next, style);
            block = blockPending;
        }
        if (count < 64) break;
    }
    // The state after the line, written field by field: a copy of a local whole would wait on the
    // separate stores that built it.
    state.Block = block;
    state.Pending = blockPending;
    state.Selected = selectedAfter;
    state.Index = base + n + 2;  // the line's bytes, then the CR the appended position stood for and the LF
    if (lineFlags) *lineFlags = {lineComment, inString};
}

#if defined(KIV_WIDE_CLASS_CHANGES)
[[gnu::target("avx512bw,bmi,bmi2")]] void ScanPlain64(const THighlightSyntax& syntax, const TClassTable& table,
                                                      std::string_view line, TScanState& state, bool selected,
                                                      bool selectedAfter, std::vector<THighlightRun>& runs,
                                                      int emitFrom, TLineFlags* lineFlags) {
    ScanPlain(TMasks64{table}, syntax, table, line, state, selected, selectedAfter, runs, emitFrom, lineFlags);
}
[[gnu::target("avx2,bmi,bmi2")]] void ScanPlain32(const THighlightSyntax& syntax, const TClassTable& table,
                                                  std::string_view line, TScanState& state, bool selected,
                                                  bool selectedAfter, std::vector<THighlightRun>& runs, int emitFrom,
                                                  TLineFlags* lineFlags) {
    ScanPlain(TMasks32{table}, syntax, table, line, state, selected, selectedAfter, runs, emitFrom, lineFlags);
}
#endif
void ScanPlainByByte(const THighlightSyntax& syntax, const TClassTable& table, std::string_view line,
                     TScanState& state, bool selected, bool selectedAfter, std::vector<THighlightRun>& runs,
                     int emitFrom, TLineFlags* lineFlags) {
    ScanPlain(TMasksByByte{table}, syntax, table, line, state, selected, selectedAfter, runs, emitFrom, lineFlags);
}

using TPlainScan = void (*)(const THighlightSyntax&, const TClassTable&, std::string_view, TScanState&, bool, bool,
                            std::vector<THighlightRun>&, int, TLineFlags*);

// The scan of a line that a selection may cut: the plain scan when none does, else a walk that
// steps from one class or selection change to the next. Kept out of line, so that the plain
// scan's way through ScanLine stays short.
[[gnu::noinline]] void ScanSelected(TPlainScan plain, const THighlightSyntax& syntax, const TClassTable& classTable,
                                    std::string_view line, TScanState& state, int64_t selStart, int64_t selEnd,
                                    std::vector<THighlightRun>& runs, int emitFrom, TLineFlags* lineFlags) {
    // Position pos (0 .. n) stands for the byte there; position n for an appended code 0, a word
    // character that is never drawn and makes sure the last run is emitted and a marker run at
    // the end of the line is evaluated. Between two positions where the class or the selection
    // state changes nothing happens, so the scan steps from one such position to the next.
    const std::array<TCharClass, 256>& table = classTable.Classes;
    const int n = static_cast<int>(line.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const int64_t base = state.Index;
    auto selectedAt = [&](int pos) {
        const int64_t index = base + pos;
        return index >= selStart && index < selEnd;
    };
    // The next position after `pos` where the selection state changes, n + 1 when none does.
    auto nextSelectionChange = [&](int pos) -> int {
        const int64_t index = base + pos;
        int64_t next = -1;
        if (selStart < selEnd) {
            if (index < selStart)
                next = selStart - base;
            else if (index < selEnd)
                next = selEnd - base;
        }
        return next < 0 || next > n ? n + 1 : static_cast<int>(next);
    };
    bool selected = selectedAt(0);
    int selectionChange = nextSelectionChange(0);
    // No selection boundary inside the line: the plain scan.
    if (selectionChange >= n) return plain(syntax, classTable, line, state, selected, selectedAt(n), runs, emitFrom, lineFlags);

    // The class at a position, the appended word character's at n.
    auto classAt = [&](int pos) { return pos < n ? table[bytes[pos]] : TCharClass::Word; };
    // The carried state is worked on in a local copy, written back at the end.
    TScanState st = state;
    TLineFlags flags = lineFlags ? *lineFlags : TLineFlags{};
    int runStart = 0;
    TCharClass current = classAt(0);
    // Position 0: its class is the first byte's, so only the selection can end a run there.
    if (selected != st.Selected && emitFrom <= 0) runs.push_back({0, 0, StyleOf(syntax, current, {}, flags, st), st.Selected});
    st.Block = st.Pending;
    // The map of class changes, on the stack for lines up to 2 KiB.
    const int words = n / 64 + 1;
    uint64_t localMap[32];
    std::vector<uint64_t> heapMap;
    uint64_t* changes = localMap;
    if (words > static_cast<int>(std::size(localMap))) {
        heapMap.resize(static_cast<size_t>(words));
        changes = heapMap.data();
    }
    MarkClassChanges(classTable, bytes, n, changes);
    int word = 0;
    uint64_t pending = changes[0];
    // The next class change not yet passed; n + 1 when there is none.
    auto nextClassChange = [&]() -> int {
        while (!pending) {
            if (++word >= words) return n + 1;
            pending = changes[word];
        }
        return word * 64 + std::countr_zero(pending);
    };
    int pos = 0;
    while (pos < n) {
        // The next position where the class changes, the selection changes, or the line ends.
        const int change = nextClassChange();
        const int next = std::min(std::min(change, selectionChange), n);
        const bool classChanged = next == change;
        if (classChanged) pending &= pending - 1;
        const TCharClass cls = classAt(next);
        const std::string_view runText(line.data() + runStart, static_cast<size_t>(next - runStart));
        if (classChanged && current == TCharClass::Marker) ApplyMarkerRules(syntax, runText, flags, st);
        const bool previousSelected = selected;
        if (next == selectionChange) {
            selected = selectedAt(next);
            selectionChange = nextSelectionChange(next);
        }
        if (classChanged || selected != previousSelected || next == n) {
            if (next >= emitFrom)
                runs.push_back({runStart, next - runStart, StyleOf(syntax, current, runText, flags, st), previousSelected});
            runStart = next;
        }
        st.Block = st.Pending;
        current = cls;
        pos = next;
    }
    state.Block = st.Block;
    state.Pending = st.Pending;
    state.Selected = selected;
    state.Index = base + n + 2;
    if (lineFlags) *lineFlags = flags;
}

[[gnu::always_inline]] inline void ScanLineUsing(TPlainScan plain, const THighlightSyntax& syntax,
                                                 std::string_view line, TScanState& state, int64_t selStart,
                                                 int64_t selEnd, std::vector<THighlightRun>& runs, int emitFrom,
                                                 TLineFlags* lineFlags) {
    const TClassTable& table = syntax.Table();
    // Nothing selected, as in most scans: the plain scan, at once.
    if (selEnd <= selStart) return plain(syntax, table, line, state, false, false, runs, emitFrom, lineFlags);
    ScanSelected(plain, syntax, table, line, state, selStart, selEnd, runs, emitFrom, lineFlags);
}

template <TPlainScan Plain>
void ScanLineWith(const THighlightSyntax& syntax, std::string_view line, TScanState& state, int64_t selStart,
                  int64_t selEnd, std::vector<THighlightRun>& runs, int emitFrom, TLineFlags* lineFlags) {
    ScanLineUsing(Plain, syntax, line, state, selStart, selEnd, runs, emitFrom, lineFlags);
}

// The versions of the scan, the widest first: each wide one where the processor has its instructions.
struct TScanVersion {
    TPlainScan Plain;
    TScanLinePass Line;
};
std::vector<TScanVersion> ScanVersions() {
    std::vector<TScanVersion> versions;
#if defined(KIV_WIDE_CLASS_CHANGES)
    const bool bmi = __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
    if (bmi && __builtin_cpu_supports("avx512bw")) versions.push_back({ScanPlain64, ScanLineWith<ScanPlain64>});
    if (bmi && __builtin_cpu_supports("avx2")) versions.push_back({ScanPlain32, ScanLineWith<ScanPlain32>});
#endif
    versions.push_back({ScanPlainByByte, ScanLineWith<ScanPlainByByte>});
    return versions;
}

}  // namespace

std::vector<TScanLinePass> ScanLinePasses() {
    std::vector<TScanLinePass> passes;
    for (const TScanVersion& version : ScanVersions()) passes.push_back(version.Line);
    return passes;
}

void ScanLine(const THighlightSyntax& syntax, std::string_view line, TScanState& state, int64_t selStart,
              int64_t selEnd, std::vector<THighlightRun>& runs, int emitFrom, TLineFlags* lineFlags) {
    // The widest plain scan this processor runs, chosen on first use.
    static const TPlainScan widest = ScanVersions().front().Plain;
    ScanLineUsing(widest, syntax, line, state, selStart, selEnd, runs, emitFrom, lineFlags);
}

bool BlockFlagAfterHiddenLine(const THighlightSyntax& syntax, std::string_view line, bool inBlock) {
    const size_t open = std::max(MarkerPos(line, syntax.BlockOpen2), MarkerPos(line, syntax.BlockOpen1));
    const size_t close = std::max(MarkerPos(line, syntax.BlockClose2), MarkerPos(line, syntax.BlockClose1));
    if (!inBlock && open > close) return true;
    if (inBlock && close > open) return false;
    return inBlock;
}

TLineEffect HiddenLineEffect(const THighlightSyntax& syntax, std::string_view line) {
    const bool fromOutside = BlockFlagAfterHiddenLine(syntax, line, false);
    const bool fromInside = BlockFlagAfterHiddenLine(syntax, line, true);
    // Opening from outside needs an opening marker later than any closing one, closing from inside
    // the reverse: the two never happen together, so a line that changes one flag sets both alike.
    if (fromOutside == fromInside) return fromOutside ? TLineEffect::Opens : TLineEffect::Closes;
    return TLineEffect::Keeps;
}
