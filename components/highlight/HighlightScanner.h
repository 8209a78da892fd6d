// The highlight scanner: cuts one line, with the block-comment state carried from the lines
// before it, into runs of one character class and one selection state, each with a style.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "components/highlight/ClassChanges.h"
#include "components/highlight/KeywordMatcher.h"
#include "platform/base/Api.h"
#include "platform/base/Types.h"

KIV_API_BEGIN

// A set of the 256 character codes, bit n standing for code n.
using TCharSet = std::bitset<256>;

// Run styles; the number is the identity the painter's font cache compares.
enum TRunStyle : int { rsString = 0, rsComment = 1, rsKeyword = 2, rsNumber = 3, rsStandard = 4, rsSymbol = 5 };

// Whether a word run is a keyword: a control's matcher that follows its keyword list, or any test.
struct TKeywordTest {
    const TKeywordMatcher* Matcher = nullptr;
    std::function<bool(std::string_view)> Custom;

    TKeywordTest& operator=(std::function<bool(std::string_view)> test) {
        Custom = std::move(test);
        Matcher = nullptr;
        return *this;
    }
    bool operator()(std::string_view word) const { return Matcher ? Matcher->Contains(word) : Custom && Custom(word); }
};

// What the scanner needs to know of a language. Markers that are empty never match. The fields are
// read through a class table made from the two sets.
struct THighlightSyntax {
    TCharSet Symbols;
    TCharSet Delimiters;
    AnsiString LineComment;
    AnsiString BlockOpen1, BlockClose1;
    AnsiString BlockOpen2, BlockClose2;
    char QuoteChar = '\'';
    // Whether a word run is a keyword (each control looks it up in its own list its own way).
    TKeywordTest IsKeyword;

    TCharClass ClassOf(unsigned char c) const {
        if (!Symbols[c]) return TCharClass::Word;
        return Delimiters[c] ? TCharClass::Delimiter : TCharClass::Marker;
    }
    // The class of every byte, made again whenever the sets differ from those it was made of.
    const TClassTable& Table() const {
        // The sets are compared as bytes, in a few wide compares: their own comparison goes word
        // by word, and this check runs for every line.
        if (!FClassesMade || std::memcmp(&FClassSymbols, &Symbols, sizeof(TCharSet)) != 0 ||
            std::memcmp(&FClassDelimiters, &Delimiters, sizeof(TCharSet)) != 0)
            MakeClasses();
        return FTable;
    }
    // The same, with the sets compared by `differ(madeSymbols, symbols, madeDelimiters, delimiters)`:
    // for the scanner's wide passes, which compare them with their own instructions.
    template <class TDiffer>
    const TClassTable& Table(TDiffer differ) const {
        if (!FClassesMade || differ(FClassSymbols, Symbols, FClassDelimiters, Delimiters)) MakeClasses();
        return FTable;
    }
    const std::array<TCharClass, 256>& Classes() const { return Table().Classes; }

private:
    void MakeClasses() const;
    mutable TClassTable FTable;
    mutable TCharSet FClassSymbols, FClassDelimiters;
    mutable bool FClassesMade = false;
};

// The scanner's view of a control's own sets and markers; the keyword test is the control's to set.
THighlightSyntax SyntaxOf(const TCharSet& symbols, const TCharSet& delimiters, const AnsiString& lineComment,
                          const AnsiString& blockOpen1, const AnsiString& blockClose1, const AnsiString& blockOpen2,
                          const AnsiString& blockClose2, char quoteChar);
// The symbols that end a word on their own: the symbol set less the quote character and every
// byte of the markers (those start or end a marker instead).
TCharSet DelimitersOf(const TCharSet& symbols, char quoteChar, std::initializer_list<std::string_view> markers);

// One emitted run: bytes [Start, Start + Length) of the line. Selected runs are drawn on the
// selection background.
struct THighlightRun {
    int Start = 0;
    int Length = 0;
    TRunStyle Style = rsStandard;
    bool Selected = false;
    friend bool operator==(const THighlightRun&, const THighlightRun&) = default;
};

// State carried from one drawn line to the next.
struct TScanState {
    bool Block = false;       // inside a block comment
    bool Pending = false;     // the value Block takes after the current run
    bool Selected = false;    // selection state of the last character processed
    int64_t Index = 0;        // absolute index (lines joined with CR LF) of the line's first byte
};

// What the scan knows inside one line besides the carried state: a line comment or a string has
// begun. Both start cleared on every line.
struct TLineFlags {
    bool LineComment = false;
    bool String = false;
    friend bool operator==(const TLineFlags&, const TLineFlags&) = default;
};

// Scans one line. `selStart`..`selEnd` is the half-open selected index range (empty when
// selEnd <= selStart). Appends the runs to `runs` and leaves `state` ready for the next line:
// Index advanced by the line's length plus 2, Selected that of the position after the last byte.
// Runs ending before byte `emitFrom` are left out, for a caller that shows none of them; the
// other runs and the state are the same.
// With `flags`, the scan starts from them and leaves the flags after the last byte there. A line
// cut where the class changes scans in pieces as it does whole: the piece before the cut gives
// the state and flags the piece after it starts from, Index set to the cut's index.
void ScanLine(const THighlightSyntax& syntax, std::string_view line, TScanState& state, int64_t selStart,
              int64_t selEnd, std::vector<THighlightRun>& runs, int emitFrom = 0, TLineFlags* flags = nullptr);

// The versions of ScanLine this processor can run, each giving exactly what the others give: the
// widest, the one ScanLine uses, first, and the one that looks at one byte at a time last. They
// differ in how many bytes they classify at once.
using TScanLinePass = void (*)(const THighlightSyntax& syntax, std::string_view line, TScanState& state,
                               int64_t selStart, int64_t selEnd, std::vector<THighlightRun>& runs, int emitFrom,
                               TLineFlags* flags);
std::vector<TScanLinePass> ScanLinePasses();

// The block flag after a line that is not drawn: the later of the first occurrences of the two
// opening markers against the later of the first occurrences of the two closing markers; an
// opening marker lying later opens, a closing one lying later closes, neither leaves the flag.
bool BlockFlagAfterHiddenLine(const THighlightSyntax& syntax, std::string_view line, bool inBlock);

// What a line that is not drawn does to the block flag: by the rule above, a line either sets the
// flag whatever it was (Opens, Closes) or leaves it as it was (Keeps).
enum class TLineEffect : int8_t { Keeps, Opens, Closes };
TLineEffect HiddenLineEffect(const THighlightSyntax& syntax, std::string_view line);

// The parse behind IsIntegerText, for a text that begins as a number may.
bool IntegerTextValueIsNumber(std::string_view text);
// Whether a text that begins with byte `c` may read as an integer: only blanks, a sign, a dollar
// sign or a digit can begin one.
inline bool MayBeginInteger(unsigned char c) {
    // Bit c for each such first byte c: the blank, '$', '+', '-' and '0' to '9', all below 64.
    constexpr uint64_t NumberStarts = uint64_t{1} << ' ' | uint64_t{1} << '$' | uint64_t{1} << '+' |
                                      uint64_t{1} << '-' | (uint64_t{0x3FF} << '0');
    return (c < 64) & (NumberStarts >> (c & 63) & 1);
}
// Whether a run's text reads as an integer (decimal, `$` or `0x` hexadecimal) whose value is not
// the conversion's not-a-number mark -2147483648. Words that cannot begin one (nearly all) are
// told apart inline, without parsing.
inline bool IsIntegerText(std::string_view text) {
    if (text.empty()) return false;
    if (!MayBeginInteger(static_cast<unsigned char>(text[0]))) return false;
    // Up to 18 decimal digits and nothing else: a number, its value below 2^63 and not negative.
    if (text.size() <= 18) {
        size_t i = 0;
        while (i < text.size() && static_cast<unsigned>(text[i] - '0') < 10u) ++i;
        if (i == text.size()) return true;
    }
    return IntegerTextValueIsNumber(text);
}

// Whether `marker` occurs in `text`; an empty marker never does. Markers are mostly one or two
// bytes long and marker runs short: those are compared in place.
inline bool ContainsMarker(std::string_view text, std::string_view marker) {
    if (marker.empty() || marker.size() > text.size()) return false;
    if (marker.size() == 1) {
        for (const char c : text)
            if (c == marker[0]) return true;
        return false;
    }
    if (marker.size() == 2) {
        for (size_t i = 1; i < text.size(); ++i)
            if (text[i - 1] == marker[0] && text[i] == marker[1]) return true;
        return false;
    }
    return text.find(marker) != std::string_view::npos;
}

KIV_API_END
