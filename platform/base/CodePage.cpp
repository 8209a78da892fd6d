// Windows-1252: the code page table, UTF-8 conversion, case pairs and the case-insensitive order.
#include "platform/base/CodePage.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Code points of 0x80..0x9F; the five unassigned codes keep their own value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

struct TCaseTables {
    std::array<unsigned char, 256> Upper{};
    std::array<unsigned char, 256> Lower{};
};

constexpr TCaseTables MakeCaseTables() {
    TCaseTables t;
    for (int c = 0; c < 256; ++c) {
        t.Upper[c] = static_cast<unsigned char>(c);
        t.Lower[c] = static_cast<unsigned char>(c);
    }
    auto pair = [&t](int upper, int lower) {
        t.Lower[upper] = static_cast<unsigned char>(lower);
        t.Upper[lower] = static_cast<unsigned char>(upper);
    };
    for (int c = 'A'; c <= 'Z'; ++c)
        pair(c, c + 32);
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7) // the multiplication sign has no case
            pair(c, c + 32);
    pair(0x8A, 0x9A); // S caron
    pair(0x8C, 0x9C); // OE
    pair(0x8E, 0x9E); // Z caron
    pair(0x9F, 0xFF); // Y diaeresis
    return t;
}

constexpr TCaseTables kCase = MakeCaseTables();

// Sort weights. The primary weight orders controls, then punctuation and symbols, then digits,
// then letters, where an accented letter shares the weight of its base letter; the secondary
// weight tells every case-folded code apart (a base letter before its accented forms). Strings
// compare by their primary weights first and by the secondary ones only when all of those are
// equal, so "\xE9a" sorts before "eb" as in a dictionary, and two strings compare equal exactly
// when they are equal after case folding.
struct TCollation {
    std::array<uint16_t, 256> Primary{};
    std::array<uint16_t, 256> Secondary{};
};

constexpr bool IsUnassigned(int c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }
constexpr bool IsControl(int c) { return c < 0x20 || c == 0x7F || IsUnassigned(c); }

// Letters in their lower-case form; each string is a base letter followed by its variants.
constexpr const char* kLetterGroups[26] = {
    "a\xE0\xE1\xE2\xE3\xE4\xE5\xE6", "b", "c\xE7", "d\xF0", "e\xE8\xE9\xEA\xEB", "f\x83", "g", "h",
    "i\xEC\xED\xEE\xEF", "j", "k", "l", "m", "n\xF1", "o\xF2\xF3\xF4\xF5\xF6\xF8\x9C", "p", "q", "r",
    "s\x9A\xDF", "t\xFE", "u\xF9\xFA\xFB\xFC", "v", "w", "x", "y\xFD\xFF", "z\x9E",
};

constexpr TCollation MakeCollation() {
    TCollation t;
    std::array<bool, 256> isLetter{};
    for (const char* group : kLetterGroups)
        for (const char* p = group; *p; ++p)
            isLetter[static_cast<unsigned char>(*p)] = true;
    uint16_t primary = 0;
    uint16_t secondary = 0;
    auto single = [&](int c) {
        t.Primary[c] = primary++;
        t.Secondary[c] = secondary++;
    };
    for (int c = 0; c < 256; ++c)
        if (IsControl(c))
            single(c);
    for (int c = 0; c < 256; ++c)
        if (!IsControl(c) && !isLetter[c] && kCase.Lower[c] == c && !(c >= '0' && c <= '9'))
            single(c);
    for (int c = '0'; c <= '9'; ++c)
        single(c);
    for (const char* group : kLetterGroups) {
        for (const char* p = group; *p; ++p) {
            auto c = static_cast<unsigned char>(*p);
            t.Primary[c] = primary;
            t.Secondary[c] = secondary++;
        }
        ++primary;
    }
    // Upper-case codes weigh as their lower-case partners.
    for (int c = 0; c < 256; ++c)
        if (kCase.Lower[c] != c) {
            t.Primary[c] = t.Primary[kCase.Lower[c]];
            t.Secondary[c] = t.Secondary[kCase.Lower[c]];
        }
    return t;
}

constexpr TCollation kCollation = MakeCollation();

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

char32_t Cp1252ToUnicode(unsigned char c) {
    if (c >= 0x80 && c < 0xA0)
        return kHigh[c - 0x80];
    return c;
}

int UnicodeToCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp)
            return 0x80 + i;
    return -1;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes)
        AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(ch)));
    return out;
}

namespace {

// The conversion; counts the replacements it made.
AnsiString ConvertUtf8(std::string_view utf8, char replacement, size_t& replaced) {
    AnsiString out;
    out.reserve(utf8.size());
    size_t i = 0;
    const size_t n = utf8.size();
    auto byteAt = [&utf8](size_t k) { return static_cast<unsigned char>(utf8[k]); };
    while (i < n) {
        unsigned char lead = byteAt(i);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte, which rules out overlong forms,
        // surrogates and code points above U+10FFFF.
        int length = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        char32_t cp = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
            if (lead == 0xE0) lo = 0xA0;
            if (lead == 0xED) hi = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
            if (lead == 0xF0) lo = 0x90;
            if (lead == 0xF4) hi = 0x8F;
        }
        if (length == 0) {
            out += replacement;
            ++replaced;
            ++i;
            continue;
        }
        // Take continuation bytes while they fit; a broken sequence becomes one replacement
        // covering its valid prefix.
        size_t k = i + 1;
        bool complete = true;
        for (int j = 1; j < length; ++j, ++k) {
            unsigned char min = j == 1 ? lo : 0x80, max = j == 1 ? hi : 0xBF;
            if (k >= n || byteAt(k) < min || byteAt(k) > max) {
                complete = false;
                break;
            }
            cp = (cp << 6) | (byteAt(k) & 0x3F);
        }
        i = k;
        int code = complete ? UnicodeToCp1252(cp) : -1;
        if (code < 0) ++replaced;
        out += code < 0 ? replacement : static_cast<char>(code);
    }
    return out;
}

}  // namespace

AnsiString Utf8ToCp1252(std::string_view utf8, char replacement) {
    size_t replaced = 0;
    return ConvertUtf8(utf8, replacement, replaced);
}

bool TryUtf8ToCp1252(std::string_view utf8, AnsiString& text, char replacement) {
    size_t replaced = 0;
    text = ConvertUtf8(utf8, replacement, replaced);
    return replaced == 0;
}

unsigned char AnsiUpperChar(unsigned char c) { return kCase.Upper[c]; }
unsigned char AnsiLowerChar(unsigned char c) { return kCase.Lower[c]; }

AnsiString AnsiUpperCase(std::string_view s) {
    AnsiString out(s);
    for (char& ch : out)
        ch = static_cast<char>(kCase.Upper[static_cast<unsigned char>(ch)]);
    return out;
}

AnsiString AnsiLowerCase(std::string_view s) {
    AnsiString out(s);
    for (char& ch : out)
        ch = static_cast<char>(kCase.Lower[static_cast<unsigned char>(ch)]);
    return out;
}

int AnsiCompareText(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int pa = kCollation.Primary[static_cast<unsigned char>(a[i])];
        int pb = kCollation.Primary[static_cast<unsigned char>(b[i])];
        if (pa != pb)
            return pa < pb ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t i = 0; i < n; ++i) {
        int sa = kCollation.Secondary[static_cast<unsigned char>(a[i])];
        int sb = kCollation.Secondary[static_cast<unsigned char>(b[i])];
        if (sa != sb)
            return sa < sb ? -1 : 1;
    }
    return 0;
}

int AnsiCompareStr(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return 0;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char ca = a[i], cb = b[i];
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<char>(cb + 32);
        if (ca != cb)
            return false;
    }
    return true;
}
