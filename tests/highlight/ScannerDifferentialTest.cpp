// The scanner and the keyword matcher against the rules done literally: a scan that looks at every
// position, and the string list's own searches, on random lines, selections, syntaxes and lists.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "components/highlight/ClassChanges.h"
#include "components/highlight/HighlightScanner.h"
#include "components/highlight/KeywordMatcher.h"
#include "components/highlight/ClassMasks.h"
#include "components/highlight/WideKeywordsInternal.h"
#include "platform/base/CodePage.h"
#include "platform/base/NumberText.h"
#include "platform/classes/Strings.h"

namespace {

// The scan rules step by step: every position classified, compared and advanced on its own. With
// `flags`, the line comment and string flags start from them and are left there.
void LiteralScan(const THighlightSyntax& syntax, std::string_view line, TScanState& state, int64_t selStart,
                 int64_t selEnd, std::vector<THighlightRun>& runs, TLineFlags* flags = nullptr) {
    const int n = static_cast<int>(line.size());
    auto classAt = [&](int pos) {
        return pos < n ? syntax.ClassOf(static_cast<unsigned char>(line[static_cast<size_t>(pos)])) : TCharClass::Word;
    };
    bool lineComment = flags && flags->LineComment, inString = flags && flags->String;
    auto rules = [&](std::string_view text) {
        if (!lineComment && !state.Block && text.find(syntax.QuoteChar) != std::string_view::npos) inString = !inString;
        if (inString) return;
        if (ContainsMarker(text, syntax.LineComment)) lineComment = true;
        if (lineComment) return;
        if (ContainsMarker(text, syntax.BlockOpen2) || ContainsMarker(text, syntax.BlockOpen1)) state.Block = state.Pending = true;
        if (ContainsMarker(text, syntax.BlockClose2) || ContainsMarker(text, syntax.BlockClose1)) state.Pending = false;
    };
    auto style = [&](TCharClass cls, std::string_view text) {
        if (lineComment || state.Block) return rsComment;
        if (cls != TCharClass::Word) return rsSymbol;
        if (inString) return rsString;
        if (syntax.IsKeyword(text)) return rsKeyword;
        int64_t v = 0;
        if (TryStrToInt64(text, v) && v != -2147483648LL) return rsNumber;
        return rsStandard;
    };
    int runStart = 0;
    TCharClass current = classAt(0);
    bool selected = state.Selected;
    int64_t index = state.Index;
    for (int pos = 0; pos <= n; ++pos) {
        const TCharClass previous = current;
        current = classAt(pos);
        const bool changed = current != previous;
        const std::string_view text = line.substr(static_cast<size_t>(runStart), static_cast<size_t>(pos - runStart));
        if (changed && previous == TCharClass::Marker) rules(text);
        const bool wasSelected = selected;
        selected = index >= selStart && index < selEnd;
        if (changed || selected != wasSelected || pos == n) {
            runs.push_back({runStart, pos - runStart, style(previous, text), wasSelected});
            runStart = pos;
        }
        state.Block = state.Pending;
        ++index;
    }
    state.Index = index + 1;
    state.Selected = selected;
    if (flags) *flags = {lineComment, inString};
}

struct TRandomSyntax {
    std::mt19937 Random;
    TStringList Words;
    TKeywordMatcher Matcher;

    int Pick(int n) { return static_cast<int>(Random() % static_cast<unsigned>(n)); }

    // With `anyBytes`, the symbols are a random quarter of all 256 codes, else one of two sets
    // of punctuation.
    THighlightSyntax Make(bool anyBytes = false) {
        THighlightSyntax s;
        const std::string symbols = Pick(2) ? " !\"#%&'()*+,-./:;<=>?[\\]{}~\xA7\xB2\xB4" : " '(){}*/-";
        if (anyBytes) {
            for (int c = 0; c < 256; ++c) s.Symbols.set(static_cast<size_t>(c), Pick(4) == 0);
            for (char c : std::string("'\"(){}*/-")) s.Symbols.set(static_cast<unsigned char>(c), Pick(4) != 0);
        } else {
            for (char c : symbols) s.Symbols.set(static_cast<unsigned char>(c));
        }
        static const char* const lineMarks[] = {"//", "--", "", "/"};
        static const char* const opens[] = {"{", "(*", "", "/*", "*"};
        static const char* const closes[] = {"}", "*)", "", "*/", "*"};
        s.LineComment = lineMarks[Pick(4)];
        const int a = Pick(5), b = Pick(5);
        s.BlockOpen1 = opens[a];
        s.BlockClose1 = closes[a];
        s.BlockOpen2 = opens[b];
        s.BlockClose2 = closes[b];
        s.QuoteChar = Pick(4) ? '\'' : '"';
        s.Delimiters = s.Symbols;
        s.Delimiters.reset(static_cast<unsigned char>(s.QuoteChar));
        for (const AnsiString* m : {&s.LineComment, &s.BlockOpen1, &s.BlockClose1, &s.BlockOpen2, &s.BlockClose2})
            for (char c : *m) s.Delimiters.reset(static_cast<unsigned char>(c));
        Words.Clear();
        Words.SetSorted(Pick(2) == 0);
        for (const char* w : {"begin", "END", "alpha", "x", "12", "\xC4rger", "", "then"})
            if (Pick(2)) Words.Add(w);
        Matcher.Follow(Words, Pick(2) ? TKeywordSearch::Find : TKeywordSearch::IndexOf);
        s.IsKeyword.Matcher = &Matcher;
        return s;
    }

    // A line of exactly `n` bytes: pieces as Line gives them, or with `anyBytes` any of the 256
    // codes, now and then in long stretches of one class.
    std::string LineOf(size_t n, bool anyBytes) {
        std::string line;
        while (line.size() < n) {
            if (!anyBytes) {
                line += Line();
                continue;
            }
            const char c = static_cast<char>(Pick(256));
            line.append(static_cast<size_t>(Pick(4) == 0 ? 1 + Pick(20) : 1), c);
        }
        line.resize(n);
        return line;
    }

    std::string Line() {
        static const char* const pieces[] = {"begin", "End", " ", "{", "}", "(*", "*)", "/*", "*/", "//", "--", "'",
                                             "\"", "12", "$1F", "0x1g", "x", "\xE4rger", "*", "(", ")", "-5", "then",
                                             "''", "\xB4", "\t"};
        std::string line;
        for (int k = Pick(12); k > 0; --k) line += pieces[Pick(static_cast<int>(std::size(pieces)))];
        return line;
    }
};

// Scans one line both ways from the states given and advances both: the same runs (those ending
// before `emitFrom` left out of the literal ones) and the same carried state. `pass` is the version
// of ScanLine to hold against the literal scan; with flags, the scans start from and leave them.
void ExpectSameScan(const THighlightSyntax& syntax, std::string_view line, TScanState& fast, TScanState& literal,
                    int64_t selStart, int64_t selEnd, int emitFrom, TScanLinePass pass = ScanLine,
                    TLineFlags* fastFlags = nullptr, TLineFlags* literalFlags = nullptr) {
    std::vector<THighlightRun> a, b;
    pass(syntax, line, fast, selStart, selEnd, a, emitFrom, fastFlags);
    LiteralScan(syntax, line, literal, selStart, selEnd, b, literalFlags);
    std::erase_if(b, [emitFrom](const THighlightRun& run) { return run.Start + run.Length < emitFrom; });
    ASSERT_EQ(a, b);
    ASSERT_EQ(fast.Block, literal.Block);
    ASSERT_EQ(fast.Pending, literal.Pending);
    ASSERT_EQ(fast.Selected, literal.Selected);
    ASSERT_EQ(fast.Index, literal.Index);
    if (fastFlags) {
        ASSERT_EQ(*fastFlags, *literalFlags);
    }
}

// The matcher's wide test of each word of 1 to 16 bytes against its own answer, the word placed at
// the start, in the middle and at the end of lines of 16 bytes and more.
void ExpectWideTestAnswersAsContains(const TKeywordMatcher& matcher, const std::vector<std::string>& words) {
#if defined(KIV_WIDE_CLASS_CHANGES)
    if (!__builtin_cpu_supports("ssse3")) GTEST_SKIP() << "no SSSE3";
    for (const std::string& word : words) {
        if (word.empty() || word.size() > 16) continue;
        const bool expected = matcher.Contains(word);
        for (const size_t before : {size_t{0}, size_t{1}, size_t{7}, 16 - word.size(), size_t{20}})
            for (const size_t after : {size_t{0}, size_t{1}, size_t{9}}) {
                if (before + word.size() + after < 16) continue;
                std::string text = std::string(before, '(') + word + std::string(after, ')');
                const auto block = std::make_unique<unsigned char[]>(text.size());
                std::copy(text.begin(), text.end(), block.get());
                ASSERT_EQ(TWideKeywordTest::Contains(matcher, block.get(), text.size(), before, word.size()), expected)
                    << "'" << word << "' after " << before << " bytes, before " << after;
            }
        // The masked test reads the word alone: the word as a heap block of its own, and in lines
        // of any length.
        if (!__builtin_cpu_supports("avx512bw") || !__builtin_cpu_supports("avx512vl")) continue;
        const auto alone = std::make_unique<unsigned char[]>(word.size());
        std::copy(word.begin(), word.end(), alone.get());
        ASSERT_EQ(TWideKeywordTest::ContainsMasked(matcher, alone.get(), word.size()), expected) << "'" << word << "' alone";
        for (const size_t before : {size_t{0}, size_t{1}, size_t{5}})
            for (const size_t after : {size_t{0}, size_t{2}}) {
                const std::string text = std::string(before, ' ') + word + std::string(after, ';');
                const auto block = std::make_unique<unsigned char[]>(text.size());
                std::copy(text.begin(), text.end(), block.get());
                ASSERT_EQ(TWideKeywordTest::ContainsMasked(matcher, block.get() + before, word.size()), expected)
                    << "'" << word << "' masked, after " << before << " bytes, before " << after;
            }
    }
#else
    (void)matcher;
    (void)words;
#endif
}

}  // namespace

TEST(ScannerDifferential, RunsAndCarriedStateEqualTheLiteralScan) {
    TRandomSyntax r{std::mt19937(7), {}, {}};
    for (int round = 0; round < 300; ++round) {
        const THighlightSyntax syntax = r.Make();
        TScanState fast, literal;
        fast.Block = fast.Pending = literal.Block = literal.Pending = r.Pick(3) == 0;
        for (int lineNo = 0; lineNo < 20; ++lineNo) {
            const std::string line = r.Line();
            const int64_t selStart = fast.Index + r.Pick(static_cast<int>(line.size()) + 6) - 3;
            const int64_t selEnd = r.Pick(4) == 0 ? selStart - 1 : selStart + r.Pick(static_cast<int>(line.size()) + 40);
            // Now and then the runs ending before some byte are left out, as for a view scrolled right.
            const int emitFrom = r.Pick(3) == 0 ? r.Pick(static_cast<int>(line.size()) + 2) : 0;
            ASSERT_NO_FATAL_FAILURE(ExpectSameScan(syntax, line, fast, literal, selStart, selEnd, emitFrom))
                << "'" << line << "' " << selStart << ".." << selEnd;
        }
    }
}

// Every version of ScanLine this processor runs (64, 32 or 1 byte at a time) against the literal
// scan: line lengths around each width it reads at once (4, 8, 16, 32 and 64 bytes, and two and
// three pieces of 64), every byte value, carried block state and line flags, and selections that
// leave the line plain (none, all of it, a boundary at its end) or cut it. Each line is a heap
// block of its own length, so that a version reading past it fails in the sanitizer build.
TEST(ScannerDifferential, EveryScanPassEqualsTheLiteralScan) {
    const std::vector<TScanLinePass> passes = ScanLinePasses();
    ASSERT_FALSE(passes.empty());
    TRandomSyntax r{std::mt19937(17), {}, {}};
    const int lengths[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 48, 63, 64, 65, 127, 128, 129, 191, 192, 193};
    for (int round = 0; round < 160; ++round) {
        const bool anyBytes = round % 2 == 1;
        const THighlightSyntax syntax = r.Make(anyBytes);
        for (size_t k = 0; k < passes.size(); ++k) {
            TScanState fast, literal;
            fast.Block = fast.Pending = literal.Block = literal.Pending = r.Pick(3) == 0;
            for (const int length : lengths) {
                const std::string text = r.LineOf(static_cast<size_t>(length + (r.Pick(4) == 0 ? r.Pick(3) : 0)), anyBytes);
                const auto block = std::make_unique<char[]>(text.size());
                std::copy(text.begin(), text.end(), block.get());
                const std::string_view line(block.get(), text.size());
                const int64_t n = static_cast<int64_t>(line.size());
                int64_t selStart = 0, selEnd = 0;
                switch (r.Pick(5)) {
                    case 0: selStart = fast.Index - r.Pick(3); selEnd = fast.Index + n + r.Pick(3); break;  // all of it
                    case 1: selStart = fast.Index + n; selEnd = selStart + 1 + r.Pick(4); break;            // from its end
                    case 2: selStart = fast.Index + r.Pick(static_cast<int>(n) + 1); selEnd = selStart + r.Pick(static_cast<int>(n) + 2); break;
                    default: break;  // nothing selected
                }
                // Now and then a state a caller may hand over though no line leaves it: the block flag
                // and its pending value apart.
                if (r.Pick(4) == 0) {
                    fast.Block = literal.Block = r.Pick(2) == 0;
                    fast.Pending = literal.Pending = r.Pick(2) == 0;
                }
                TLineFlags fastFlags{r.Pick(4) == 0, r.Pick(4) == 0}, literalFlags = fastFlags;
                const bool withFlags = r.Pick(3) == 0;
                const int emitFrom = r.Pick(4) == 0 ? r.Pick(static_cast<int>(n) + 2) : 0;
                ASSERT_NO_FATAL_FAILURE(ExpectSameScan(syntax, line, fast, literal, selStart, selEnd, emitFrom, passes[k],
                                                       withFlags ? &fastFlags : nullptr, withFlags ? &literalFlags : nullptr))
                    << "pass " << k << " of " << passes.size() << ", line of " << n << " bytes, round " << round;
            }
        }
    }
}

TEST(ScannerDifferential, KeywordMatcherAnswersAsTheListsOwnSearches) {
    std::mt19937 random(3);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Bytes whose case-insensitive comparison is interesting: letters of both cases, accented
    // letters, digits, punctuation and controls.
    const std::string alphabet = "aAbBzZ09_-$\xC4\xE4\xD6\xF6\xDF\xC9\xE9\x8A\x9A\xFF\x01 ";
    auto word = [&] {
        std::string w;
        for (int k = pick(5); k > 0; --k) w += alphabet[static_cast<size_t>(pick(static_cast<int>(alphabet.size())))];
        return w;
    };
    for (int round = 0; round < 200; ++round) {
        TStringList list;
        const bool sorted = pick(2) == 0;
        list.SetSorted(sorted);
        for (int k = pick(30); k > 0; --k) list.Add(word());
        if (!sorted && pick(2)) list.Sort();
        TKeywordMatcher find, indexOf;
        find.Follow(list, TKeywordSearch::Find);
        indexOf.Follow(list, TKeywordSearch::IndexOf);
        for (int k = 0; k < 60; ++k) {
            const std::string w = k < static_cast<int>(list.Count()) && pick(2) ? list.Get(k) : word();
            int index = 0;
            ASSERT_EQ(find.Contains(w), list.Find(w, index)) << w;
            ASSERT_EQ(indexOf.Contains(w), list.IndexOf(w) >= 0) << w;
        }
        // A change of the list is followed.
        if (!sorted) {
            list.Insert(0, "zzz");
            find.Follow(list, TKeywordSearch::Find);
            indexOf.Follow(list, TKeywordSearch::IndexOf);
            int index = 0;
            EXPECT_EQ(find.Contains("ZZZ"), list.Find("ZZZ", index));
            EXPECT_TRUE(indexOf.Contains("ZZZ"));
        }
    }
}

// The table the matcher keeps for lists whose words differ in length, first or last byte (the
// Pascal keywords), and the probe it falls back on when two words do not ("than", "then"), against
// the list's own search: each word, its other cases, each byte of it changed, and random words.
TEST(ScannerDifferential, KeywordTableAnswersAsTheListsOwnSearch) {
    const char* const pascal[] = {"and", "asm", "array", "begin", "case", "class", "const", "constructor", "destructor",
                                  "div", "do", "downto", "else", "end", "exports", "file", "for", "function", "goto",
                                  "if", "implementation", "in", "inherited", "inline", "interface", "label", "library",
                                  "mod", "nil", "not", "object", "of", "or", "packed", "procedure", "program", "record",
                                  "repeat", "set", "shl", "shr", "string", "then", "to", "type", "unit", "until",
                                  "uses", "var", "while", "with", "xor", "\xC4rger", "\xFC\x62\x65\x72"};
    std::mt19937 random(23);
    const std::string alphabet = "aAeEnNoOrRsStTdDx_1\xC4\xE4\xDC\xFC\xDF";
    auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
    for (const char* extra : {"", "than"}) {
        TStringList list;
        list.SetSorted(true);
        for (const char* word : pascal) list.Add(word);
        if (*extra) list.Add(extra);
        TKeywordMatcher matcher;
        matcher.Follow(list, TKeywordSearch::Find);
        std::vector<std::string> queries;
        for (int i = 0; i < list.Count(); ++i) {
            const std::string word = list.Get(i);
            queries.push_back(word);
            queries.push_back(AnsiUpperCase(word));
            queries.push_back(word + "e");
            queries.push_back(word.substr(0, word.size() - 1));
            for (size_t at = 0; at < word.size(); ++at) {
                std::string changed = word;
                changed[at] = alphabet[pick(alphabet.size())];
                queries.push_back(changed);
            }
        }
        for (int k = 0; k < 3000; ++k) {
            std::string word;
            for (size_t length = 1 + pick(12); word.size() < length;) word += alphabet[pick(alphabet.size())];
            queries.push_back(word);
        }
        for (const std::string& word : queries) {
            int index = 0;
            ASSERT_EQ(matcher.Contains(word), list.Find(word, index)) << "'" << word << "' with '" << extra << "'";
        }
        // Words that share their length, first and last byte leave no table, so no wide test.
        EXPECT_EQ(matcher.Wide(), !*extra);
        if (matcher.Wide()) {
            ASSERT_NO_FATAL_FAILURE(ExpectWideTestAnswersAsContains(matcher, queries));
        }
    }
}

// The wide keyword test, for lists that have one, against the matcher's own answer: each word of
// 1 to 16 bytes at the start, in the middle and at the end of lines of 16 bytes and more, each line
// a heap block of its own length, so that a test reading past it fails in the sanitizer build.
TEST(ScannerDifferential, WideKeywordTestAnswersAsTheMatcher) {
    std::mt19937 random(29);
    auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
    // Letters of both cases and accented ones, each equal to one other byte; digits, punctuation and
    // bytes equal only to themselves; so words match in every case mix.
    const std::string alphabet = "aAbBeEnNzZ09_-$\xC4\xE4\xD6\xF6\xDF\x01 ";
    auto word = [&](size_t length) {
        std::string w;
        while (w.size() < length) w += alphabet[pick(alphabet.size())];
        return w;
    };
    int wideLists = 0;
    for (int round = 0; round < 60; ++round) {
        TStringList list;
        list.SetSorted(true);
        for (int k = 1 + static_cast<int>(pick(40)); k > 0; --k) list.Add(word(1 + pick(round % 3 ? 8 : 17)));
        TKeywordMatcher matcher;
        matcher.Follow(list, TKeywordSearch::Find);
        if (!matcher.Wide()) continue;
        ++wideLists;
        std::vector<std::string> queries;
        for (int i = 0; i < list.Count(); ++i) {
            const std::string w = list.Get(i);
            queries.push_back(w);
            queries.push_back(AnsiUpperCase(w));
            queries.push_back(AnsiLowerCase(w));
            std::string changed = w;
            changed[pick(w.size())] = alphabet[pick(alphabet.size())];
            queries.push_back(changed);
        }
        for (int k = 0; k < 200; ++k) queries.push_back(word(1 + pick(16)));
        ASSERT_NO_FATAL_FAILURE(ExpectWideTestAnswersAsContains(matcher, queries));
    }
    // Most random lists of short words have a table, and with it a wide test.
    EXPECT_GT(wideLists, 20);
}

// Every scan pass against the literal scan on short lines (a third of a source's lines), where the
// widest pass tests keywords with a masked read of the word: Pascal keywords in any case, alone,
// at either end of the line and inside other words, words one byte off a keyword, beside numbers
// and markers, each line a heap block of its own length so that a read past it fails in the
// sanitizer build.
TEST(ScannerDifferential, ShortLinesWithKeywordsEqualTheLiteralScanInEveryPass) {
    const char* const pascal[] = {"and", "array", "begin", "case", "const", "do", "downto", "else", "end", "for",
                                  "function", "if", "implementation", "in", "inherited", "interface", "nil", "not",
                                  "of", "or", "procedure", "record", "repeat", "then", "to", "type", "until", "var",
                                  "while", "with", "constructor", "destructor"};
    TStringList words;
    words.SetSorted(true);
    for (const char* word : pascal) words.Add(word);
    TKeywordMatcher matcher;
    matcher.Follow(words, TKeywordSearch::Find);
    ASSERT_TRUE(matcher.Wide());
    THighlightSyntax syntax;
    for (char c : std::string(" !\"#%&'()*+,-./:;<=>?[\\]{}~")) syntax.Symbols.set(static_cast<unsigned char>(c));
    syntax.LineComment = "//";
    syntax.BlockOpen1 = "{";
    syntax.BlockClose1 = "}";
    syntax.BlockOpen2 = "(*";
    syntax.BlockClose2 = "*)";
    syntax.Delimiters = DelimitersOf(syntax.Symbols, '\'', {"//", "{", "}", "(*", "*)"});
    syntax.IsKeyword.Matcher = &matcher;
    const char* const pieces[] = {"end", "END", "End;", "begin", "BeGiN", "ends", "xend", "then", "the", "thenx",
                                  "constructor", "destructorX", "12", "$1F", "x", " ", "  ", ";", "(", ")", "'",
                                  "{", "}", "(*", "*)", "//", ":=", "i", "downto", "\xC4", "of",
                                  // Words that differ from a keyword in one byte between its first and last.
                                  "than", "bxgin", "rxcord", "dowNtO", "funktion", "tHEn", "varr", "eld"};
    std::mt19937 random(31);
    auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
    for (const TScanLinePass pass : ScanLinePasses()) {
        TScanState fast, literal;
        for (int round = 0; round < 4000; ++round) {
            std::string text;
            for (size_t k = 1 + pick(4); k > 0; --k) text += pieces[pick(std::size(pieces))];
            text.resize(std::min(text.size(), size_t{1} + pick(24)));
            const auto block = std::make_unique<char[]>(text.size());
            std::copy(text.begin(), text.end(), block.get());
            ASSERT_NO_FATAL_FAILURE(ExpectSameScan(syntax, std::string_view(block.get(), text.size()), fast, literal, 0, 0, 0, pass))
                << "'" << text << "'";
        }
    }
}

// Lines longer than the scanner's buffers on the stack and than one word of its change map, with
// and without a selection boundary inside them, and keywords told by a test of the caller's own.
TEST(ScannerDifferential, LongLinesAndCustomKeywordTestsEqualTheLiteralScan) {
    TRandomSyntax r{std::mt19937(11), {}, {}};
    for (int round = 0; round < 60; ++round) {
        THighlightSyntax syntax = r.Make();
        if (round % 2) syntax.IsKeyword = [](std::string_view word) { return word.size() == 1 || word == "then"; };
        TScanState fast, literal;
        for (int lineNo = 0; lineNo < 6; ++lineNo) {
            std::string line;
            const size_t length = static_cast<size_t>(r.Pick(3) ? 60 + r.Pick(200) : 2000 + r.Pick(3000));
            while (line.size() < length) line += r.Line();
            const int n = static_cast<int>(line.size());
            int64_t selStart = 0, selEnd = 0;
            switch (r.Pick(3)) {
                case 0: break;  // nothing selected
                case 1: selStart = fast.Index - 5; selEnd = fast.Index + n + 5; break;  // all of it
                default: selStart = fast.Index + r.Pick(n + 1); selEnd = selStart + r.Pick(n + 1); break;
            }
            const int emitFrom = r.Pick(3) == 0 ? r.Pick(n + 2) : 0;
            ASSERT_NO_FATAL_FAILURE(ExpectSameScan(syntax, line, fast, literal, selStart, selEnd, emitFrom))
                << "line of " << n << " bytes, " << selStart << ".." << selEnd;
        }
    }
}

// The number test against the conversion itself: runs of digits of every length around the
// 64-bit limit (the shortcut for 18 digits and fewer, the parse beyond), with signs, blanks, '$',
// '0x' and other bytes mixed in.
TEST(ScannerDifferential, NumberTestAnswersAsTheConversion) {
    std::mt19937 random(29);
    auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
    const std::string others = " +-$xX0123456789aFfG_\xB2";
    std::vector<std::string> texts;
    for (size_t length = 0; length <= 24; ++length) {
        texts.push_back(std::string(length, '9'));
        texts.push_back(std::string(length, '0'));
        for (int k = 0; k < 40; ++k) {
            std::string digits;
            for (size_t i = 0; i < length; ++i) digits += static_cast<char>('0' + pick(10));
            texts.push_back(digits);
            if (!digits.empty()) {
                std::string changed = digits;
                changed[pick(changed.size())] = others[pick(others.size())];
                texts.push_back(changed);
            }
        }
    }
    for (const char* text : {"9223372036854775807", "9223372036854775808", "-9223372036854775808", "-2147483648",
                             "2147483648", " 12", "+7", "$FFFFFFFF80000000", "0x1F", "$", "0x"})
        texts.push_back(text);
    for (const std::string& text : texts) {
        int64_t value = 0;
        const bool expected = TryStrToInt64(text, value) && value != -2147483648LL;
        ASSERT_EQ(IsIntegerText(text), expected) << "'" << text << "'";
    }
}

// The in-place marker test answers as a substring search does.
TEST(ScannerDifferential, ContainsMarkerAnswersAsASubstringSearch) {
    std::mt19937 random(5);
    auto text = [&random](int most) {
        std::string t;
        for (int k = static_cast<int>(random() % static_cast<unsigned>(most + 1)); k > 0; --k) t += "(*/{}'"[random() % 6];
        return t;
    };
    for (int round = 0; round < 20000; ++round) {
        const std::string haystack = text(round % 50 == 0 ? 40 : 5), marker = text(3);
        const bool expected = !marker.empty() && haystack.find(marker) != std::string::npos;
        ASSERT_EQ(ContainsMarker(haystack, marker), expected) << "'" << haystack << "' '" << marker << "'";
    }
}

// Every class-change pass the processor can run gives the changes of the classes compared position
// by position, at every length up to 200 bytes (a short piece is read in overlapping halves). Each line ends its own heap block,
// so a pass that reads past the line shows in the sanitizer build.
TEST(ScannerDifferential, EveryClassChangePassEqualsTheLiteralComparison) {
    std::mt19937 random(13);
    const std::vector<TClassChangePass> passes = ClassChangePasses();
    ASSERT_FALSE(passes.empty());
    for (int round = 0; round < 300; ++round) {
        // A random table, and bytes from a few codes (long runs) or from all 256.
        std::array<TCharClass, 256> classes;
        for (TCharClass& c : classes) c = static_cast<TCharClass>(random() % 3);
        TClassTable table;
        table.Make(classes);
        const int alphabet = round % 2 ? 256 : 4;
        // Every length up to three words of the map, around each width a pass reads at once.
        for (int n = 0; n <= 200; n += round < 40 ? 1 : 1 + static_cast<int>(random() % 9)) {
            auto bytes = std::make_unique<unsigned char[]>(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) bytes[static_cast<size_t>(i)] = static_cast<unsigned char>(random() % static_cast<unsigned>(alphabet) * (256 / alphabet) + (round & 1));
            const int words = n / 64 + 1;
            std::vector<uint64_t> expected(static_cast<size_t>(words), 0);
            auto classAt = [&](int pos) { return pos < n ? classes[bytes[static_cast<size_t>(pos)]] : TCharClass::Word; };
            for (int pos = 1; pos <= n; ++pos)
                if (classAt(pos) != classAt(pos - 1)) expected[static_cast<size_t>(pos / 64)] |= uint64_t{1} << (pos % 64);
            for (size_t k = 0; k < passes.size(); ++k) {
                std::vector<uint64_t> changes(static_cast<size_t>(words), ~uint64_t{0});
                passes[k](table, bytes.get(), n, changes.data());
                ASSERT_EQ(changes, expected) << "pass " << k << " of " << passes.size() << ", " << n << " bytes, round " << round;
            }
        }
    }
}
