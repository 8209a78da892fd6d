// The highlight scanner: character classes, marker rules and run styles for one line.
#include "components/highlight/HighlightScanner.h"

#include <algorithm>

#include "platform/base/NumberText.h"

bool ContainsMarker(std::string_view text, std::string_view marker) {
    return !marker.empty() && text.find(marker) != std::string_view::npos;
}

bool IsIntegerText(std::string_view text) {
    int64_t value = 0;
    return TryStrToInt64(text, value) && value != -2147483648LL;
}

namespace {

// 1-based position of the first occurrence, 0 when absent (an empty marker is never found).
size_t MarkerPos(std::string_view line, std::string_view marker) {
    if (marker.empty()) return 0;
    size_t p = line.find(marker);
    return p == std::string_view::npos ? 0 : p + 1;
}

// The per-line flags of the scan besides the carried state.
struct TLineFlags {
    bool LineComment = false;
    bool String = false;
};

// Marker rules for the text of a marker run that has just ended.
void ApplyMarkerRules(const THighlightSyntax& syntax, std::string_view text, TLineFlags& flags, TScanState& state) {
    if (!flags.LineComment && !state.Block && text.find(syntax.QuoteChar) != std::string_view::npos)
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
    if (syntax.IsKeyword && syntax.IsKeyword(text)) return rsKeyword;
    if (IsIntegerText(text)) return rsNumber;
    return rsStandard;
}

}  // namespace

void ScanLine(const THighlightSyntax& syntax, std::string_view line, TScanState& state, int64_t selStart,
              int64_t selEnd, std::vector<THighlightRun>& runs) {
    const int n = static_cast<int>(line.size());
    // Position n is the appended code 0: a word character that is never drawn and makes sure the
    // last run is emitted and a marker run at the end of the line is evaluated.
    auto classAt = [&](int pos) {
        return pos < n ? syntax.ClassOf(static_cast<unsigned char>(line[static_cast<size_t>(pos)])) : TCharClass::Word;
    };
    TLineFlags flags;
    int runStart = 0;
    TCharClass current = classAt(0);
    bool selected = state.Selected;
    int64_t index = state.Index;
    for (int pos = 0; pos <= n; ++pos) {
        const TCharClass previous = current;
        current = classAt(pos);
        const bool classChanged = current != previous;
        const std::string_view runText = line.substr(static_cast<size_t>(runStart), static_cast<size_t>(pos - runStart));
        if (classChanged && previous == TCharClass::Marker) ApplyMarkerRules(syntax, runText, flags, state);
        const bool previousSelected = selected;
        selected = index >= selStart && index < selEnd;
        if (classChanged || selected != previousSelected || pos == n) {
            runs.push_back({runStart, pos - runStart, StyleOf(syntax, previous, runText, flags, state), previousSelected});
            runStart = pos;
        }
        state.Block = state.Pending;
        ++index;
    }
    state.Index = index + 1;  // the LF after the CR that the appended position stood for
    state.Selected = selected;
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
