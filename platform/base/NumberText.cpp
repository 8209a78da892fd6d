// Integer text conversions: reading with blanks, sign and hexadecimal prefixes; decimal writing.
#include "platform/base/NumberText.h"

#include <cstdint>

#include "platform/base/Excerpt.h"

namespace {

// Turns text into 32-bit and 64-bit integers and integers into decimal or hexadecimal text. The
// reading functions share one parser, which yields sign, base and an unsigned magnitude;
// TryStrToInt and TryStrToInt64 then apply the width's signed range and write the result only on
// success. The defaulting and raising variants are thin layers over these two. Negation is done in
// unsigned arithmetic throughout, so the lowest value of each width needs no special case.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct TParsed {
    bool Negative = false;
    bool Hex = false;
    int HexDigits = 0;     // digits after the prefix, leading zeros included
    uint64_t Magnitude = 0;
};

// Splits blanks, sign, prefix and digits; `limit` bounds the magnitude of a decimal number and
// `hexLimit` that of a hexadecimal one, so the accumulation never overflows.
bool Parse(std::string_view s, uint64_t limit, uint64_t hexLimit, TParsed& out) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        out.Negative = s[i] == '-';
        ++i;
    }
    if (i < s.size() && s[i] == '$') {
        out.Hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        out.Hex = true;
        i += 2;
    }
    // Refuses an empty text, blanks alone, a lone sign and a bare prefix such as "$" or "0x".
    if (i == s.size())
        return false;
    uint64_t value = 0;
    for (; i < s.size(); ++i) {
        int d = out.Hex ? HexDigit(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
        if (d < 0)
            return false;
        if (out.Hex) {
            ++out.HexDigits;
            // Tests before the shift, so no high bits are lost. Leading zeros keep `value` at 0
            // and pass in any number.
            if (value > (hexLimit >> 4))
                return false;
            value = (value << 4) | static_cast<uint64_t>(d);
        } else {
            // With the limit 2147483648 and 214748364 read so far, a next digit 8 passes
            // (2147483640 / 10 = 214748364) and a 9 fails (2147483639 / 10 = 214748363).
            if (value > (limit - static_cast<uint64_t>(d)) / 10)
                return false;
            value = value * 10 + static_cast<uint64_t>(d);
        }
    }
    out.Magnitude = value;
    return true;
}

}  // namespace

bool TryStrToInt(std::string_view s, int32_t& value) {
    TParsed p;
    if (!Parse(s, 2147483648u, 0xFFFFFFFFu, p))
        return false;
    if (p.Hex) {
        // A hexadecimal number is a 32-bit pattern; the sign negates the pattern.
        auto bits = static_cast<uint32_t>(p.Magnitude);
        // "$FFFFFFFF" gives -1, and so does "-$1".
        value = static_cast<int32_t>(p.Negative ? 0u - bits : bits);
        return true;
    }
    // The parser's limit is one above the largest positive value to let "-2147483648" through;
    // without the minus sign that magnitude is refused here.
    if (!p.Negative && p.Magnitude > 2147483647u)
        return false;
    value = p.Negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(p.Magnitude)) : static_cast<int32_t>(p.Magnitude);
    return true;
}

bool TryStrToInt64(std::string_view s, int64_t& value) {
    TParsed p;
    if (!Parse(s, 9223372036854775808u, UINT64_MAX, p))
        return false;
    if (p.Hex) {
        // Leading zeros count here, so a 17-digit number fails even when its value would fit.
        if (p.HexDigits > 16)
            return false;
        value = static_cast<int64_t>(p.Negative ? 0u - p.Magnitude : p.Magnitude);
        return true;
    }
    if (!p.Negative && p.Magnitude > 9223372036854775807u)
        return false;
    value = static_cast<int64_t>(p.Negative ? 0u - p.Magnitude : p.Magnitude);
    return true;
}

int32_t StrToIntDef(std::string_view s, int32_t defaultValue) {
    int32_t v;
    return TryStrToInt(s, v) ? v : defaultValue;
}

int64_t StrToInt64Def(std::string_view s, int64_t defaultValue) {
    int64_t v;
    return TryStrToInt64(s, v) ? v : defaultValue;
}

int32_t StrToInt(std::string_view s) {
    int32_t v;
    if (!TryStrToInt(s, v))
        throw EConvertError("'" + Excerpt(s) + "' is not a valid integer value");
    return v;
}

AnsiString IntToStr(int64_t value) {
    // The longest result is 20 characters: a minus sign and 19 digits. Digits are written
    // backwards from the end.
    char buffer[24];
    char* end = buffer + sizeof buffer;
    char* p = end;
    uint64_t magnitude = value < 0 ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // The body runs once even for zero, which gives "0".
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--p = '-';
    return AnsiString(p, end);
}

// `digits` is a minimum width: 255 with 4 gives "00FF", while a longer number is never cut.
AnsiString IntToHex(uint64_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    AnsiString out;
    do {
        out.insert(out.begin(), kDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (static_cast<int>(out.size()) < digits)
        out.insert(0, static_cast<size_t>(digits) - out.size(), '0');
    return out;
}
