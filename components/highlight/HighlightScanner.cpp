// The highlight scanner: character classes, marker rules and run styles for one line.
#include "components/highlight/HighlightScanner.h"

#include <algorithm>
#include <atomic>
#include <bit>

#include "components/highlight/ClassMasks.h"
#include "components/highlight/WideKeywordsInternal.h"
#include "platform/base/NumberText.h"

// Out of line: the scan's loop calls it for the few words that may be numbers.
[[gnu::noinline]] bool IntegerTextValueIsNumber(std::string_view text) {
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

// Out of line: the scan calls it only when the sets have changed.
[[gnu::noinline]] void THighlightSyntax::MakeClasses() const {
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

// Marker rules for the text of a marker run that has just ended. Out of line: the scan's loop calls
// it only for marker runs of more than one byte.
[[gnu::noinline]] void ApplyMarkerRules(const THighlightSyntax& syntax, std::string_view text, TLineFlags& flags, TScanState& state) {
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

// What the rules need of the markers, read at the first marker run of one byte in a line: byte i
// of Lanes holds the quote (i = 0), the line comment marker (1), the first opening and closing
// markers (2, 3) and the second ones (4, 5) where those are one byte long, and Present has bit 7
// of each such byte set.
struct TOneByteMarkers {
    uint64_t Lanes = 0, Present = 0;

    TOneByteMarkers() = default;
    explicit TOneByteMarkers(const THighlightSyntax& syntax) {
        Put(0, static_cast<unsigned char>(syntax.QuoteChar));
        const AnsiString* markers[] = {&syntax.LineComment, &syntax.BlockOpen1, &syntax.BlockClose1,
                                       &syntax.BlockOpen2, &syntax.BlockClose2};
        for (int i = 0; i < 5; ++i)
            if (markers[i]->size() == 1) Put(i + 1, static_cast<unsigned char>((*markers[i])[0]));
    }
    void Put(int lane, unsigned c) {
        Lanes |= uint64_t{c} << 8 * lane;
        Present |= uint64_t{0x80} << 8 * lane;
    }

    // What byte `c` is as a marker of one byte, as the rules below take it: bit 0 the quote, bit 1
    // the line comment marker, bit 2 an opening and bit 3 a closing marker. The six compares are
    // made at once, a byte each.
    unsigned RuleOf(unsigned c) const {
        const uint64_t x = Lanes ^ (c * 0x0101010101010101u);
        constexpr uint64_t Low7 = 0x7F7F7F7F7F7F7F7Fu;
        // Bit 7 of each byte of x that is zero, in the lanes that hold a marker; then lane i to bit i.
        const uint64_t same = ~(((x & Low7) + Low7) | x) & Present;
        const auto lanes = static_cast<unsigned>(((same >> 7) * 0x0102040810204080u) >> 56);
        return (lanes & 0xF) | (lanes >> 2 & 0xC);
    }
};

// The flags the plain scan carries, in one mode: the line comment and string flags, the block
// flag and its pending value.
enum : unsigned { ModeLineComment = 1, ModeString = 2, ModeBlock = 4, ModePending = 8, ModeComment = ModeLineComment | ModeBlock };

// The marker rules for a run of one byte, as a table of the mode before the run (high four bits of
// the index) and what the byte is (RuleOf, low four bits): a quote outside comments inverts the
// string flag; outside a string, a line comment marker sets the line flag, and outside both, an
// opening marker sets the block flags and a closing one then clears the pending one. An entry is
// the mode after the run, its block flag already taking the pending value, and in bit 4 whether
// the run itself is drawn as a comment.
constexpr std::array<uint8_t, 256> OneByteMarkerRules = [] {
    std::array<uint8_t, 256> rules{};
    for (unsigned mode = 0; mode < 16; ++mode)
        for (unsigned rule = 0; rule < 16; ++rule) {
            bool lineComment = mode & ModeLineComment, inString = mode & ModeString, block = mode & ModeBlock,
                 pending = mode & ModePending;
            inString ^= (rule & 1) && !lineComment && !block;
            lineComment |= !inString && (rule & 2);
            const bool apply = !inString && !lineComment;
            const bool open = apply && (rule & 4), close = apply && (rule & 8);
            block |= open;
            pending = (pending || open) && !close;
            const bool comment = lineComment || block;
            rules[mode << 4 | rule] = static_cast<uint8_t>(lineComment * ModeLineComment | inString * ModeString |
                                                           pending * ModeBlock | pending * ModePending | comment << 4);
        }
    return rules;
}();

// The scan of a line with no selection boundary inside it, `selected` the selection state of its
// bytes and `selectedAfter` that of the position after them. A run ends exactly where the class
// changes, and at the end; the state is kept in locals. The class changes are found 64 bytes at a
// time by `masks` and stepped through at once, without a map in memory. The class of the run that
// ends at a change is read from the masks shifted by one position, so no byte is looked up again.
// Between two marker runs no rule changes a flag, and the runs are words and delimiters by turns.
template <class Masks>
[[gnu::always_inline]] inline void ScanPlain(Masks masks, const THighlightSyntax& syntax, const TClassTable& table,
                                             std::string_view line, TScanState& state, bool selected,
                                             bool selectedAfter, std::vector<THighlightRun>& runs, int emitFrom,
                                             TLineFlags* lineFlags) {
    const int n = static_cast<int>(line.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const int64_t base = state.Index;
    const TLineFlags flags = lineFlags ? *lineFlags : TLineFlags{};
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
    // After position 0 the block flag takes its pending value.
    unsigned mode = flags.LineComment * ModeLineComment | flags.String * ModeString |
                    state.Pending * (ModeBlock | ModePending);
    TOneByteMarkers marks;
    int runStart = 0;
    auto keep = [&](int next, TRunStyle style) {
        if (next >= emitFrom) runs.push_back({runStart, next - runStart, style, selected});
        runStart = next;
    };
    // The wide passes compare words of up to 16 bytes with their keyword slot at once: in a line of
    // at least 16 bytes, or with a masked read of the word alone (AVX-512) in a line of any length,
    // where a third of a source's lines are shorter.
    const bool wide = Masks::Wide && matcher && matcher->Wide() && (Masks::Masked || n >= 16);
    auto wordStyle = [&](int next) {
        const std::string_view word(line.data() + runStart, static_cast<size_t>(next - runStart));
        if (wide && next - runStart <= 16
                ? Masks::Masked ? TWideKeywordTest::ContainsMasked(*matcher, bytes + runStart, word.size())
                                : TWideKeywordTest::Contains(*matcher, bytes, static_cast<size_t>(n), static_cast<size_t>(runStart), word.size())
                : matcher ? matcher->Contains(word) : syntax.IsKeyword(word))
            return rsKeyword;
        return IsIntegerText(word) ? rsNumber : rsStandard;
    };
    unsigned before = 0;
    for (int at = 0;; at += 64) {
        const int count = std::min(64, n - at);
        const TClassMasks m = masks(bytes + at, count);
        // Bit i: the symbol and delimiter bits of position i - 1, so of the run that ends at i.
        const uint64_t symbolBefore = m.Symbols << 1 | (before & 1), delimiterBefore = m.Delimiters << 1 | before >> 1;
        // Position 0 never counts as a change; the end of the line ends the last run.
        uint64_t ends = ((m.Symbols ^ symbolBefore) | (m.Delimiters ^ delimiterBefore)) & ~uint64_t{at == 0};
        if (count < 64) ends |= uint64_t{1} << count;
        before = BitsAt(m, 63);
        uint64_t markerEnds = ends & symbolBefore & ~delimiterBefore;
        for (;;) {
            // The runs before the next marker run: words and delimiters by turns.
            const uint64_t marker = markerEnds & (0 - markerEnds);
            uint64_t turns = marker ? ends & (marker - 1) : ends;
            ends ^= turns;
            if (mode & ModeComment) {
                for (; turns; turns &= turns - 1) keep(at + std::countr_zero(turns), rsComment);
            } else if (mode & ModeString) {
                for (; turns; turns &= turns - 1) {
                    const int end = std::countr_zero(turns);
                    keep(at + end, symbolBefore >> end & 1 ? rsSymbol : rsString);
                }
            } else if (turns) {
                if (symbolBefore >> std::countr_zero(turns) & 1) {
                    keep(at + std::countr_zero(turns), rsSymbol);
                    turns &= turns - 1;
                }
                while (turns) {
                    const int next = at + std::countr_zero(turns);
                    keep(next, wordStyle(next));
                    turns &= turns - 1;
                    if (!turns) break;
                    keep(at + std::countr_zero(turns), rsSymbol);
                    turns &= turns - 1;
                }
            }
            if (!marker) break;
            // The marker run, and the rules for its text.
            ends ^= marker;
            markerEnds ^= marker;
            const int next = at + std::countr_zero(marker);
            if (next - runStart == 1) {
                if (!marks.Present) marks = TOneByteMarkers(syntax);
                const unsigned rule = OneByteMarkerRules[mode << 4 | marks.RuleOf(bytes[runStart])];
                keep(next, rule & 16 ? rsComment : rsSymbol);
                mode = rule & 15;
            } else {
                const std::string_view text(line.data() + runStart, static_cast<size_t>(next - runStart));
                TLineFlags now{(mode & ModeLineComment) != 0, (mode & ModeString) != 0};
                TScanState st;
                st.Block = mode & ModeBlock;
                st.Pending = mode & ModePending;
                ApplyMarkerRules(syntax, text, now, st);
                keep(next, now.LineComment || st.Block ? rsComment : rsSymbol);
                mode = now.LineComment * ModeLineComment | now.String * ModeString | st.Pending * (ModeBlock | ModePending);
            }
        }
        if (count < 64) break;
    }
    // The state after the line, written field by field: a copy of a local whole would wait on the
    // separate stores that built it.
    state.Block = mode & ModeBlock;
    state.Pending = mode & ModePending;
    state.Selected = selectedAfter;
    state.Index = base + n + 2;  // the line's bytes, then the CR the appended position stood for and the LF
    if (lineFlags) *lineFlags = {(mode & ModeLineComment) != 0, (mode & ModeString) != 0};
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

// The scan of a line with the class masks of `Masks`: the plain scan, inlined, when nothing is
// selected, as in most scans, else the walk that the selection may cut (`plain` the same plain scan).
template <class Masks>
[[gnu::always_inline]] inline void ScanLineUsing(TPlainScan plain, const THighlightSyntax& syntax,
                                                 std::string_view line, TScanState& state, int64_t selStart,
                                                 int64_t selEnd, std::vector<THighlightRun>& runs, int emitFrom,
                                                 TLineFlags* lineFlags) {
#if defined(KIV_WIDE_CLASS_CHANGES)
    const TClassTable& table = Masks::Wide ? syntax.Table(class_masks::SetsDiffer) : syntax.Table();
#else
    const TClassTable& table = syntax.Table();
#endif
    if (selEnd <= selStart) {
        // Most scans keep every run and carry no line flags: for them the checks fold away.
        if (emitFrom <= 0 && !lineFlags)
            return ScanPlain(Masks{table}, syntax, table, line, state, false, false, runs, 0, nullptr);
        return ScanPlain(Masks{table}, syntax, table, line, state, false, false, runs, emitFrom, lineFlags);
    }
    ScanSelected(plain, syntax, table, line, state, selStart, selEnd, runs, emitFrom, lineFlags);
}

// The scan of a whole line that no selection cuts, each run kept and no line flags carried: most
// scans. Each pass has it as a function of its own, whose four arguments all come in registers
// (three of the line scan's eight come on the stack) and whose way in handles no other case.
template <class Masks>
[[gnu::always_inline]] inline void ScanWholeUsing(const THighlightSyntax& syntax, std::string_view line,
                                                  TScanState& state, std::vector<THighlightRun>& runs) {
#if defined(KIV_WIDE_CLASS_CHANGES)
    const TClassTable& table = Masks::Wide ? syntax.Table(class_masks::SetsDiffer) : syntax.Table();
#else
    const TClassTable& table = syntax.Table();
#endif
    ScanPlain(Masks{table}, syntax, table, line, state, false, false, runs, 0, nullptr);
}

// Each version of the scan: the plain scan on its own, for the walk that a selection cuts; the
// scan for any case and the whole-line scan; and the line scan, which chooses between the two.
#if defined(KIV_WIDE_CLASS_CHANGES)
[[gnu::target("avx512bw,avx512vl,bmi,bmi2"), gnu::flatten]] void ScanPlain64(const THighlightSyntax& syntax, const TClassTable& table,
                                                      std::string_view line, TScanState& state, bool selected,
                                                      bool selectedAfter, std::vector<THighlightRun>& runs,
                                                      int emitFrom, TLineFlags* lineFlags) {
    ScanPlain(TMasks64{table}, syntax, table, line, state, selected, selectedAfter, runs, emitFrom, lineFlags);
}
[[gnu::target("avx512bw,avx512vl,bmi,bmi2"), gnu::flatten, gnu::noinline]] void ScanAny64(const THighlightSyntax& syntax, std::string_view line,
                                                     TScanState& state, int64_t selStart, int64_t selEnd,
                                                     std::vector<THighlightRun>& runs, int emitFrom,
                                                     TLineFlags* lineFlags) {
    ScanLineUsing<TMasks64>(ScanPlain64, syntax, line, state, selStart, selEnd, runs, emitFrom, lineFlags);
}
[[gnu::target("avx512bw,avx512vl,bmi,bmi2"), gnu::flatten, gnu::noinline, gnu::aligned(64)]] void ScanWhole64(const THighlightSyntax& syntax, std::string_view line,
                                                     TScanState& state, std::vector<THighlightRun>& runs) {
    ScanWholeUsing<TMasks64>(syntax, line, state, runs);
}
// The line scan: most scans go to the whole-line scan, the others to the one for any case.
void ScanLine64(const THighlightSyntax& syntax, std::string_view line, TScanState& state, int64_t selStart,
                int64_t selEnd, std::vector<THighlightRun>& runs, int emitFrom, TLineFlags* lineFlags) {
    if (selEnd <= selStart && emitFrom <= 0 && !lineFlags) return ScanWhole64(syntax, line, state, runs);
    ScanAny64(syntax, line, state, selStart, selEnd, runs, emitFrom, lineFlags);
}
[[gnu::target("avx2,bmi,bmi2"), gnu::flatten]] void ScanPlain32(const THighlightSyntax& syntax, const TClassTable& table,
                                                  std::string_view line, TScanState& state, bool selected,
                                                  bool selectedAfter, std::vector<THighlightRun>& runs, int emitFrom,
                                                  TLineFlags* lineFlags) {
    ScanPlain(TMasks32{table}, syntax, table, line, state, selected, selectedAfter, runs, emitFrom, lineFlags);
}
[[gnu::target("avx2,bmi,bmi2"), gnu::flatten, gnu::noinline]] void ScanAny32(const THighlightSyntax& syntax, std::string_view line,
                                                 TScanState& state, int64_t selStart, int64_t selEnd,
                                                 std::vector<THighlightRun>& runs, int emitFrom,
                                                 TLineFlags* lineFlags) {
    ScanLineUsing<TMasks32>(ScanPlain32, syntax, line, state, selStart, selEnd, runs, emitFrom, lineFlags);
}
[[gnu::target("avx2,bmi,bmi2"), gnu::flatten, gnu::noinline, gnu::aligned(64)]] void ScanWhole32(const THighlightSyntax& syntax, std::string_view line,
                                                 TScanState& state, std::vector<THighlightRun>& runs) {
    ScanWholeUsing<TMasks32>(syntax, line, state, runs);
}
void ScanLine32(const THighlightSyntax& syntax, std::string_view line, TScanState& state, int64_t selStart,
                int64_t selEnd, std::vector<THighlightRun>& runs, int emitFrom, TLineFlags* lineFlags) {
    if (selEnd <= selStart && emitFrom <= 0 && !lineFlags) return ScanWhole32(syntax, line, state, runs);
    ScanAny32(syntax, line, state, selStart, selEnd, runs, emitFrom, lineFlags);
}
#endif
void ScanPlainByByte(const THighlightSyntax& syntax, const TClassTable& table, std::string_view line,
                     TScanState& state, bool selected, bool selectedAfter, std::vector<THighlightRun>& runs,
                     int emitFrom, TLineFlags* lineFlags) {
    ScanPlain(TMasksByByte{table}, syntax, table, line, state, selected, selectedAfter, runs, emitFrom, lineFlags);
}
void ScanLineByByte(const THighlightSyntax& syntax, std::string_view line, TScanState& state, int64_t selStart,
                    int64_t selEnd, std::vector<THighlightRun>& runs, int emitFrom, TLineFlags* lineFlags) {
    ScanLineUsing<TMasksByByte>(ScanPlainByByte, syntax, line, state, selStart, selEnd, runs, emitFrom, lineFlags);
}

}  // namespace

// The versions of the scan, the widest first: each wide one where the processor has its instructions.
std::vector<TScanLinePass> ScanLinePasses() {
    std::vector<TScanLinePass> passes;
#if defined(KIV_WIDE_CLASS_CHANGES)
    const bool bmi = __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
    if (bmi && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl")) passes.push_back(ScanLine64);
    if (bmi && __builtin_cpu_supports("avx2")) passes.push_back(ScanLine32);
#endif
    passes.push_back(ScanLineByByte);
    return passes;
}

namespace {

void ChooseScan(const THighlightSyntax& syntax, std::string_view line, TScanState& state, int64_t selStart,
                int64_t selEnd, std::vector<THighlightRun>& runs, int emitFrom, TLineFlags* lineFlags);

// The widest scan this processor runs, chosen on first use: a plain pointer, so that the way in
// costs one indirect jump and no check of a guard.
std::atomic<TScanLinePass> WidestScan{ChooseScan};

void ChooseScan(const THighlightSyntax& syntax, std::string_view line, TScanState& state, int64_t selStart,
                int64_t selEnd, std::vector<THighlightRun>& runs, int emitFrom, TLineFlags* lineFlags) {
    WidestScan.store(ScanLinePasses().front(), std::memory_order_relaxed);
    WidestScan.load(std::memory_order_relaxed)(syntax, line, state, selStart, selEnd, runs, emitFrom, lineFlags);
}

}  // namespace

void ScanLine(const THighlightSyntax& syntax, std::string_view line, TScanState& state, int64_t selStart,
              int64_t selEnd, std::vector<THighlightRun>& runs, int emitFrom, TLineFlags* lineFlags) {
    WidestScan.load(std::memory_order_relaxed)(syntax, line, state, selStart, selEnd, runs, emitFrom, lineFlags);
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
