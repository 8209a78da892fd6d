// Windows-1252 conversion, case pairs and the case-insensitive order of string lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/base/CodePage.h"

namespace {

std::string Byte(int c) { return std::string(1, static_cast<char>(c)); }

TEST(CodePage, EveryByteSurvivesTheTripThroughUnicodeAndUtf8) {
    std::string all;
    for (int c = 0; c < 256; ++c) {
        all += static_cast<char>(c);
        EXPECT_EQ(UnicodeToCp1252(Cp1252ToUnicode(static_cast<unsigned char>(c))), c) << c;
    }
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Cp1252ToUnicode(0x80), U'\u20AC');
    EXPECT_EQ(Cp1252ToUnicode(0x9F), U'\u0178');
    for (int unassigned : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(Cp1252ToUnicode(static_cast<unsigned char>(unassigned)), static_cast<char32_t>(unassigned));
    EXPECT_EQ(UnicodeToCp1252(0x80), -1); // U+0080 is not the euro sign's code
    EXPECT_EQ(UnicodeToCp1252(0x263A), -1);
}

TEST(CodePage, Utf8ToCp1252ReplacesWhatTheCodePageLacksAndBrokenSequences) {
    struct Case {
        const char* utf8;
        std::string expected;
    } cases[] = {
        {"caf\xC3\xA9", "caf\xE9"},
        {"\xE2\x82\xAC 5", "\x80 5"},
        {"\xE6\x97\xA5", "?"},                 // a CJK character
        {"a\xF0\x9F\x98\x80" "b", "a?b"},      // an emoji, four bytes, one replacement
        {"\xC3", "?"},                         // truncated at the end
        {"\xE2\x82" "x", "?x"},                // truncated in the middle
        {"\xC0\xAF", "??"},                    // overlong slash
        {"\xED\xA0\x80", "???"},               // a surrogate is no character
        {"\xF4\x90\x80\x80", "????"},          // above U+10FFFF
        {"\x80", "?"},                         // a lone continuation byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.expected) << c.utf8;
    EXPECT_EQ(Utf8ToCp1252("\xE6\x97\xA5", '#'), "#");
}

// The round trip from UTF-8: exact when every character is in the code page, and said so.
TEST(CodePage, TryUtf8ToCp1252TellsWhetherTheTripBackGivesTheSameText) {
    struct Case {
        const char* utf8;
        std::string expected;
        bool exact;
    } cases[] = {
        {"Gr\xC3\xBC\xC3\x9F" "e", "Gr\xFC\xDF" "e", true},
        {"\xE2\x82\xAC \xC5\x93 \xE2\x80\x9Cq\xE2\x80\x9D", "\x80 \x9C \x93q\x94", true},
        {"\xC2\x81", "\x81", true},             // an unassigned code maps to its C1 control
        {"", "", true},
        {"\xE6\x97\xA5\xE6\x9C\xAC", "??", false},
        {"ok\xC3", "ok?", false},                // malformed
        {"\xC2\x80", "?", false},                // U+0080 is not in the code page
    };
    for (const Case& c : cases) {
        AnsiString text = "left over";
        EXPECT_EQ(TryUtf8ToCp1252(c.utf8, text), c.exact) << c.utf8;
        EXPECT_EQ(text, c.expected) << c.utf8;
        EXPECT_EQ(text, Utf8ToCp1252(c.utf8)) << "both conversions agree";
        if (c.exact) {
            EXPECT_EQ(Cp1252ToUtf8(text), c.utf8);
        }
    }
    // UTF-8 read as if it were code page bytes: what a user sees who forgets to convert.
    EXPECT_EQ(Cp1252ToUtf8("Gr\xC3\xBC\xC3\x9F" "e"), "Gr\xC3\x83\xC2\xBC\xC3\x83\xC5\xB8" "e");
}

TEST(CodePage, CasePairsAreTheCodePagesOwn) {
    const std::pair<int, int> pairs[] = {{'A', 'a'}, {'Z', 'z'}, {0xC0, 0xE0}, {0xC9, 0xE9}, {0xDE, 0xFE},
                                         {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};
    for (auto [upper, lower] : pairs) {
        EXPECT_EQ(AnsiLowerChar(static_cast<unsigned char>(upper)), lower);
        EXPECT_EQ(AnsiUpperChar(static_cast<unsigned char>(lower)), upper);
    }
    for (int caseless : {int{'1'}, int{'_'}, 0xDF, 0xD7, 0xF7, 0xB5, 0x83, 0xAA})
        EXPECT_EQ(AnsiUpperChar(static_cast<unsigned char>(caseless)), caseless) << caseless;
    for (int c = 0; c < 256; ++c) {
        auto u = AnsiUpperChar(static_cast<unsigned char>(c)), l = AnsiLowerChar(static_cast<unsigned char>(c));
        EXPECT_TRUE(u == c || AnsiLowerChar(u) == c) << c;
        EXPECT_TRUE(l == c || AnsiUpperChar(l) == c) << c;
    }
    EXPECT_EQ(AnsiUpperCase("stra\xDF" "e \xE9t\xE9"), "STRA\xDF" "E \xC9T\xC9");
}

// Sorting a set with the comparison, every pair must then compare in sorted order, and compare
// equal exactly when the two are equal after case folding: a deterministic total order.
void ExpectTotalOrder(std::vector<std::string> items) {
    std::sort(items.begin(), items.end(), [](const std::string& a, const std::string& b) { return AnsiCompareText(a, b) < 0; });
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = i; j < items.size(); ++j) {
            int ij = AnsiCompareText(items[i], items[j]), ji = AnsiCompareText(items[j], items[i]);
            ASSERT_LE(ij, 0) << items[i] << " / " << items[j];
            ASSERT_EQ(ij, -ji) << items[i] << " / " << items[j];
            ASSERT_EQ(ij == 0, AnsiLowerCase(items[i]) == AnsiLowerCase(items[j])) << items[i] << " / " << items[j];
        }
}

TEST(CodePage, CompareTextIsOneTotalOrderOverAllCodes) {
    std::vector<std::string> singles;
    for (int c = 0; c < 256; ++c)
        singles.push_back(Byte(c));
    ExpectTotalOrder(singles);

    std::mt19937 random(7);
    const std::string alphabet = "aAeE\xE9\xC9" "b_1 \xDF";
    std::vector<std::string> words;
    for (int i = 0; i < 300; ++i) {
        std::string w;
        for (int n = static_cast<int>(random() % 4); n >= 0; --n)
            w += alphabet[random() % alphabet.size()];
        words.push_back(w);
    }
    ExpectTotalOrder(words);
}

TEST(CodePage, CompareTextOrdersAsADictionary) {
    struct Case {
        std::string a, b;
        int sign;
    } cases[] = {
        {"alpha", "ALPHA", 0},
        {"\xC9t\xE9", "\xE9T\xC9", 0},   // accented letters equal their other case
        {"alpha", "beta", -1},
        {"Zebra", "apple", 1},
        {"e", "\xE9", -1},               // a base letter before its accented form
        {"\xE9", "f", -1},               // ...which sorts with its base letter
        {"\xE9" "a", "eb", -1},          // accents count only when the letters tie
        {"abc", "abcd", -1},
        {"", "a", -1},
        {"_x", "ax", -1},                // punctuation before digits before letters
        {"9", "a", -1},
        {"\xDF", "s", 1},
    };
    for (const Case& c : cases) {
        int r = AnsiCompareText(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    }
    EXPECT_TRUE(AnsiSameText("Keyword", "KEYWORD"));
    EXPECT_GT(AnsiCompareStr("a", "B"), 0);
    EXPECT_GT(AnsiCompareStr("\x80", "a"), 0);
    EXPECT_TRUE(SameText("Font", "FONT"));
    EXPECT_FALSE(SameText("\xE9", "\xC9")); // identifiers fold ASCII only
}

}  // namespace
