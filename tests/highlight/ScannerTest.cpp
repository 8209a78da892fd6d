// The highlight scanner: golden {style}text tables per line, carried block comments, selection
// boundaries, the hidden-line block rule and the number test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "components/highlight/HighlightScanner.h"

namespace {

THighlightSyntax DefaultSyntax() {
    THighlightSyntax s;
    // The default symbol set of the control.
    for (int c : {32, 33, 34, 35, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 58, 59, 60, 61, 62, 63, 91, 92, 93, 123,
                  125, 126, 167, 178, 180})
        s.Symbols.set(static_cast<size_t>(c));
    s.Delimiters = s.Symbols;
    for (char c : std::string("'(*)/{}")) s.Delimiters.reset(static_cast<unsigned char>(c));
    s.LineComment = "//";
    s.BlockOpen1 = "{";
    s.BlockClose1 = "}";
    s.BlockOpen2 = "(*";
    s.BlockClose2 = "*)";
    s.QuoteChar = '\'';
    s.IsKeyword = [](std::string_view w) {
        std::string lower(w);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        return lower == "alpha" || lower == "beta" || lower == "gamma";
    };
    return s;
}

const char* Tag(TRunStyle style) {
    switch (style) {
    case rsString: return "str";
    case rsComment: return "com";
    case rsKeyword: return "key";
    case rsNumber: return "num";
    case rsStandard: return "std";
    case rsSymbol: return "sym";
    }
    return "?";
}

// Runs as {style}text, a selected run as {style*}text.
std::string Styled(std::string_view line, const std::vector<THighlightRun>& runs) {
    std::string out;
    for (const THighlightRun& r : runs) {
        out += '{';
        out += Tag(r.Style);
        if (r.Selected) out += '*';
        out += '}';
        out += line.substr(static_cast<size_t>(r.Start), static_cast<size_t>(r.Length));
    }
    return out;
}

// Scans lines in order, carrying the state, and returns each line's styled runs.
std::vector<std::string> ScanText(const THighlightSyntax& syntax, const std::vector<std::string>& lines,
                                  int64_t selStart = 0, int64_t selEnd = 0) {
    TScanState state;
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        std::vector<THighlightRun> runs;
        ScanLine(syntax, line, state, selStart, selEnd, runs);
        out.push_back(Styled(line, runs));
    }
    return out;
}

struct TLineCase {
    const char* line;
    const char* styled;
};

}  // namespace

TEST(Scanner, SingleLinesWithDefaultSettings) {
    const TLineCase cases[] = {
        // The worked example.
        {"x := 'a b' + 12; // note",
         "{std}x{sym} := {sym}'{str}a{sym} {str}b{sym}'{sym} + {num}12{sym}; {com}//{com} {com}note"},
        // An empty line is one empty run.
        {"", "{std}"},
        // Marker runs that open and close at once: drawn as comment, the text after is not.
        {"(*) x", "{com}(*){sym} {std}x"},
        {"{} x", "{com}{}{sym} {std}x"},
        // A comment marker inside a string, a quote inside a comment.
        {"'a // b' c", "{sym}'{str}a{sym} {sym}//{sym} {str}b{sym}'{sym} {std}c"},
        {"// it's", "{com}//{com} {com}it{com}'{com}s"},
        {"{ it's } x", "{com}{{com} {com}it{com}'{com}s{com} {com}}{sym} {std}x"},
        // A doubled quote is one marker run and inverts the string flag once.
        {"'it''s'", "{sym}'{str}it{sym}''{std}s{sym}'"},
        // Keywords ignore case and are tested before numbers.
        {"ALPHA Beta gammas", "{key}ALPHA{sym} {key}Beta{sym} {std}gammas"},
        {"12 $1F 0x1F 0X1f", "{num}12{sym} {num}$1F{sym} {num}0x1F{sym} {num}0X1f"},
        {"1e5 12abc $ $FFFFFFFF80000000 $7FFFFFFF80000000",
         "{std}1e5{sym} {std}12abc{sym} {std}${sym} {std}$FFFFFFFF80000000{sym} {num}$7FFFFFFF80000000"},
        {"9223372036854775807 9223372036854775808", "{num}9223372036854775807{sym} {std}9223372036854775808"},
        // Word characters: $ _ @ ^ ` | tab, 179 and 181; 167, 178 and 180 are symbols.
        {"$x_y@z^`|\tq\xB3\xB5", "{std}$x_y@z^`|\tq\xB3\xB5"},
        {"a\xB4" "b\xA7" "c\xB2" "d", "{std}a{sym}\xB4{std}b{sym}\xA7{std}c{sym}\xB2{std}d"},
        // Markers and delimiters form separate runs; a marker run at the line end is evaluated.
        {"a:=(b);", "{std}a{sym}:={sym}({std}b{sym}){sym};"},
        {"x //", "{std}x{sym} {com}//"},
        {"x {", "{std}x{sym} {com}{"},
        // A quote inside a marker run starts a string that hides the comment marker.
        {"'{' x", "{sym}'{'{sym} {str}x"},
        // The closing marker run is drawn as comment, what follows is not.
        {"a { b } c", "{std}a{sym} {com}{{com} {com}b{com} {com}}{sym} {std}c"},
    };
    const THighlightSyntax syntax = DefaultSyntax();
    for (const TLineCase& c : cases) {
        EXPECT_EQ(ScanText(syntax, {c.line}).front(), c.styled) << "line: " << c.line;
    }
}

TEST(Scanner, BlockCommentsCarryAcrossLines) {
    const std::vector<std::string> program = {
        "program Demo; { a block",
        "  still comment } begin",
        "(* second // kind *) x",
        "  ends *) y := 'it''s';",
        "  x := $FF + 12; // done",
        "  beta(* { *)alpha",
        "end.",
    };
    const std::vector<std::string> expected = {
        "{std}program{sym} {std}Demo{sym}; {com}{{com} {com}a{com} {com}block",
        "{com}  {com}still{com} {com}comment{com} {com}}{sym} {std}begin",
        // Inside the block a line comment hides the closing marker for the rest of the line.
        "{com}(*{com} {com}second{com} {com}//{com} {com}kind{com} {com}*){com} {com}x",
        "{com}  {com}ends{com} {com}*){sym} {std}y{sym} := {sym}'{str}it{sym}''{std}s{sym}'{sym};",
        "{sym}  {std}x{sym} := {num}$FF{sym} + {num}12{sym}; {com}//{com} {com}done",
        "{sym}  {key}beta{com}(*{com} {com}{{com} {com}*){key}alpha",
        "{std}end{sym}.",
    };
    EXPECT_EQ(ScanText(DefaultSyntax(), program), expected);
}

TEST(Scanner, StateAdvancesByLineLengthPlusTwo) {
    TScanState state;
    state.Index = 10;
    std::vector<THighlightRun> runs;
    ScanLine(DefaultSyntax(), "abc", state, 0, 0, runs);
    EXPECT_EQ(state.Index, 15);
    ScanLine(DefaultSyntax(), "", state, 0, 0, runs);
    EXPECT_EQ(state.Index, 17);
}

TEST(Scanner, SelectionSplitsRuns) {
    const THighlightSyntax syntax = DefaultSyntax();
    struct {
        std::vector<std::string> lines;
        int64_t selStart, selEnd;
        std::vector<std::string> styled;
    } cases[] = {
        // A boundary inside a marker run: only the part after it is evaluated, so no comment opens.
        {{"(*x"}, 1, 10, {"{sym}({sym*}*{std*}x"}},
        // A keyword split by the boundary is two standard words.
        {{"alpha beta"}, 2, 8, {"{std}al{std*}pha{sym*} {std*}be{std}ta"}},
        // A selection from the first character begins with an empty unselected run.
        {{"ab"}, 0, 1, {"{std}{std*}a{std}b"}},
        // Across a line end: the characters are selected; the next line starts selected.
        {{"ab", "cd"}, 1, 5, {"{std}a{std*}b", "{std*}c{std}d"}},
        // An empty selection range (negative length) selects nothing.
        {{"abc"}, 2, 0, {"{std}abc"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScanText(syntax, c.lines, c.selStart, c.selEnd), c.styled) << c.lines.front();
    }
}

TEST(Scanner, OtherMarkersAndKeywordLookup) {
    // A language with -- line comments, no second block pair and an unsorted keyword lookup.
    THighlightSyntax s = DefaultSyntax();
    s.LineComment = "--";
    s.BlockOpen2.clear();
    s.BlockClose2.clear();
    s.Delimiters = s.Symbols;
    for (char c : std::string("'-{}")) s.Delimiters.reset(static_cast<unsigned char>(c));
    s.IsKeyword = [](std::string_view w) { return w == "select"; };
    EXPECT_EQ(ScanText(s, {"select (*) -- x"}).front(), "{key}select{sym} (*) {com}--{com} {com}x");
}

TEST(Scanner, BlockFlagOfHiddenLines) {
    const THighlightSyntax syntax = DefaultSyntax();
    struct {
        const char* line;
        bool before, after;
    } cases[] = {
        {"plain", false, false},
        {"plain", true, true},
        {"x {", false, true},
        {"x (* y", false, true},
        {"{ x }", false, false},       // closed again later in the line
        {"a } b", true, false},
        {"*) b", true, false},
        {"} x {", true, true},         // reopened after closing
        {"} x {", false, true},
        {"{ (* }", false, false},      // the later opening marker (* lies before the closing }
        {"'{' x", false, true},        // strings and line comments are not looked at
        {"// {", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BlockFlagAfterHiddenLine(syntax, c.line, c.before), c.after) << c.line << " from " << c.before;
    }
}

TEST(Scanner, MarkerSearch) {
    EXPECT_TRUE(ContainsMarker("a//b", "//"));
    EXPECT_FALSE(ContainsMarker("a/b", "//"));
    EXPECT_FALSE(ContainsMarker("anything", ""));
}
