// Integer text conversions: the 32-bit reading with a default, the 64-bit test, decimal writing.
#include <gtest/gtest.h>

#include <climits>

#include "platform/base/NumberText.h"

namespace {

// Feeds tables of texts to the 32-bit and 64-bit parsers, then checks the raising form and the
// writers directly. Both tables share this row type, so the value is 64 bits wide. It counts only
// in rows marked ok; a rejected text is judged by the returned flag and, in the 32-bit table, by
// the default coming back.
struct Case {
    const char* text;
    bool ok;
    int64_t value;
};

// Hex covers the whole 32-bit pattern, so $FFFFFFFF reads as -1 while decimal 2147483648 is
// refused. Leading zeros are free here: $000000001 has nine digits and gives 1. Spaces may lead,
// but not trail or follow the sign.
TEST(NumberText, TryStrToIntReadsBlanksSignDecimalAndHex) {
    const Case cases[] = {
        {"0", true, 0}, {"123", true, 123}, {"00012", true, 12}, {"   42", true, 42}, {"-7", true, -7},
        {"+7", true, 7}, {"$FF", true, 255}, {"0x1f", true, 31}, {"0X1F", true, 31}, {"-$10", true, -16},
        {"$FFFFFFFF", true, -1}, {"$000000001", true, 1}, {"2147483647", true, INT32_MAX},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0}, {"-2147483649", false, 0}, {"$100000000", false, 0}, {"", false, 0},
        {" ", false, 0}, {"-", false, 0}, {"$", false, 0}, {"0x", false, 0}, {"12 ", false, 0},
        {"1a", false, 0}, {" - 1", false, 0}, {"\t1", false, 0}, {"1.0", false, 0}, {"++1", false, 0},
        {"$G", false, 0},
    };
    for (const Case& c : cases) {
        int32_t v = 99;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
        // No row expects -5, so the default cannot pass for a parsed value.
        EXPECT_EQ(StrToIntDef(c.text, -5), c.ok ? c.value : -5) << c.text;
    }
}

// The hex limit counts digits, not size: seventeen digits are refused even when the value is only
// 1.
TEST(NumberText, TryStrToInt64TakesSixteenHexDigitsAsAPattern) {
    const Case cases[] = {
        {"9223372036854775807", true, INT64_MAX}, {"-9223372036854775808", true, INT64_MIN},
        {"9223372036854775808", false, 0}, {"-9223372036854775809", false, 0},
        {"$FFFFFFFFFFFFFFFF", true, -1}, {"$8000000000000000", true, INT64_MIN}, {"0x7fffffffffffffff", true, INT64_MAX},
        {"$10000000000000000", false, 0}, {"$00000000000000001", false, 0}, // seventeen digits
        {"  -2147483648", true, INT32_MIN}, {"12x", false, 0}, {"", false, 0},
    };
    for (const Case& c : cases) {
        int64_t v = 99;
        EXPECT_EQ(TryStrToInt64(c.text, v), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_EQ(StrToInt64Def("x", 3), 3);
}

TEST(NumberText, StrToIntRaisesNamingTheText) {
    EXPECT_EQ(StrToInt(" -12"), -12);
    try {
        StrToInt("12abc");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'12abc' is not a valid integer value");
    }
    try {
        StrToInt(std::string(100000, '7') + "x");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        // The message quotes just the first 40 characters, so its length stays bounded for huge
        // input.
        EXPECT_EQ(e.what(), "'" + std::string(40, '7') + "...' is not a valid integer value") << "a long text is cut";
    }
}

TEST(NumberText, WritesDecimalAndHex) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-1), "-1");
    EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(IntToStr(INT64_MAX), "9223372036854775807");
    EXPECT_EQ(IntToHex(255, 2), "FF");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    // The second argument is a minimum width: it pads with zeros but never cuts digits.
    EXPECT_EQ(IntToHex(0x1234, 2), "1234");
    EXPECT_EQ(IntToHex(0, 0), "0");
}

}  // namespace
