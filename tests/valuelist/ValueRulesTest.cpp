// The value entries' conversions, the commit rule, the Boolean toggle and the row arithmetic, as
// tables of text in and text out.
#include <gtest/gtest.h>

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <string>

#include "components/valuelist/kivvalues.h"
#include "platform/base/FormatSettings.h"

namespace {

// Sets the locale's decimal separator for one test.
class TSeparator {
public:
    // The initializer reads the separator in effect before the body replaces it, so FSaved holds
    // what the destructor must put back. Objects may overlap in one test: they are destroyed in
    // reverse order, so a later one restores the earlier one's character and the earlier one then
    // restores the locale's own.
    explicit TSeparator(char c) : FSaved(DecimalSeparator()) { SetDecimalSeparator(c); }
    ~TSeparator() { SetDecimalSeparator(FSaved); }
private:
    char FSaved;
};

// Each recognised word is paired with the opposite default, so a conversion that merely returned
// its default would fail. Unrecognised texts expect the default itself, and "yes" and the empty
// text are tried with both.
TEST(ValueRules, ValueToBool) {
    const struct {
        const char* text;
        bool def;
        bool expected;
    } cases[] = {
        {"TRUE", false, true}, {"On", false, true}, {"AN", false, true}, {"+", false, true}, {"1", false, true},
        {"true", false, true}, {"False", true, false}, {"AUS", true, false}, {"Off", true, false},
        {"-", true, false}, {"0", true, false},
        // Anything else gives the default, blanks and other spellings included.
        {"yes", true, true}, {"yes", false, false}, {"", true, true}, {"", false, false}, {" true", false, false},
        {"true ", false, false}, {"false ", true, true}, {"01", false, false}, {"tru", true, true},
        {"\xC4n", false, false},   // only A to Z are lowered
    };
    for (const auto& c : cases) EXPECT_EQ(ValueToBool(c.text, c.def), c.expected) << '"' << c.text << "\" " << c.def;
    // The stored form is one fixed lower-case word, and the table above shows that ValueToBool
    // reads it back.
    EXPECT_EQ(BoolToValue(true), "true");
    EXPECT_EQ(BoolToValue(false), "false");
}

// Decimal text is limited by its value, hexadecimal text by its digit count. Leading zeros are
// therefore free in "0000000000002147483647" but make "$000000001" fail with nine digits. Up to
// eight hex digits are taken as a 32-bit pattern, so "$FFFFFFFF" is -1 and "$80000000" is
// INT32_MIN. Leading spaces are skipped; a tab or a trailing space is not.
TEST(ValueRules, ValueToInt) {
    const struct {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {
        {"7", true, 7}, {" 42", true, 42}, {"+5", true, 5}, {"-5", true, -5}, {"-0", true, 0},
        {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN}, {"0000000000002147483647", true, INT32_MAX},
        {"$1F", true, 31}, {"x1f", true, 31}, {"X1F", true, 31}, {"0x1F", true, 31}, {"0X1f", true, 31},
        {"$FFFFFFFF", true, -1}, {"$80000000", true, INT32_MIN}, {"$7FFFFFFF", true, INT32_MAX},
        {"  $00000010", true, 16},
        // A sign before a prefix, nine hex digits, anything after the digits: no number.
        {"-$10", false, 0}, {"+0x1", false, 0}, {"$000000001", false, 0}, {"$100000000", false, 0},
        {"2147483648", false, 0}, {"-2147483649", false, 0}, {"99999999999999999999", false, 0},
        {"", false, 0}, {" ", false, 0}, {"+", false, 0}, {"-", false, 0}, {"$", false, 0}, {"0x", false, 0},
        {"12abc", false, 0}, {"12 ", false, 0}, {"\t12", false, 0}, {"1.0", false, 0}, {"- 1", false, 0},
        {"$G", false, 0}, {"0y1", false, 0},
    };
    for (const auto& c : cases) {
        int32_t v = 123;
        EXPECT_EQ(TryValueToInt(c.text, v), c.ok) << '"' << c.text << '"';
        // The fallback 99 is no row's expected value, so it can't be mistaken for a parsed number.
        // In rows with ok false the value column is ignored.
        EXPECT_EQ(ValueToInt(c.text, 99), c.ok ? c.value : 99) << '"' << c.text << '"';
    }
}

// The numbers need a long double with more range and precision than a double: 1e4000 lies far
// beyond a double's largest value of about 1.8e308, and a double can't hold 1 + 2^-63.
TEST(ValueRules, ValueToFloat) {
    TSeparator dot('.');
    // The fallback for unreadable text is a number that no readable row yields, so a failed
    // conversion can be told from a genuine 0.
    const long double none = -777.0L;
    const struct {
        const char* text;
        long double expected;
    } cases[] = {
        {"2.5", 2.5L}, {"1e3", 1000.0L}, {"1E3", 1000.0L}, {"  -1.5e-2  ", -0.015L}, {"+7", 7.0L}, {".5", 0.5L},
        {"5.", 5.0L}, {".", 0.0L}, {"-.", -0.0L}, {"1e+2", 100.0L}, {"0.00001", 0.00001L},
        {"1e4000", 1e4000L}, {"1e-5000", 0.0L},   // extended range; below it the value is 0
        // Not a number: overflow, an exponent without digits, a second separator, other blanks,
        // the comma when the locale says full stop, nothing after the sign.
        {"1e5000", none}, {"-1e5000", none}, {"1e", none}, {"1e+", none}, {"e5", none}, {"1.2.3", none},
        {"", none}, {" ", none}, {"+", none}, {"-", none}, {"\t1", none}, {"1 2", none}, {"2,5", none},
        {"abc", none}, {"1x", none}, {"inf", none}, {"nan", none}, {"0x10", none},
    };
    for (const auto& c : cases) EXPECT_EQ(ValueToFloat(c.text, none), c.expected) << '"' << c.text << '"';
    // Equality treats -0 and 0 as the same, so the sign bit has to be looked at directly.
    EXPECT_TRUE(std::signbit(ValueToFloat("-0", 1)));

    // Extended precision: 1 + 2^-63 is told apart from 1.
    EXPECT_GT(ValueToFloat("1.00000000000000000011", 0), 1.0L);

    // From here the comma is the separator while the earlier object still lives. Only the current
    // separator is accepted: the full stop that was read above now makes the text unreadable.
    TSeparator comma(',');
    EXPECT_EQ(ValueToFloat("2,5", none), 2.5L);
    EXPECT_EQ(ValueToFloat("2.5", none), none);
}

// The value is rounded to 15 significant digits and trailing zeros are dropped. Powers of ten from
// -4 to 14 are written plainly, others with an E and no plus sign or padding. The notation is
// chosen after the rounding: 0.000099999999999999999 becomes 0.0001 and stays plain, while
// 999999999999999.9 rounds up to 1E15.
TEST(ValueRules, FloatToValue) {
    TSeparator dot('.');
    const struct {
        long double value;
        const char* expected;
    } cases[] = {
        {0.0L, "0"}, {-0.0L, "0"}, {1000.0L, "1000"}, {2.5L, "2.5"}, {-2.5L, "-2.5"}, {0.1L, "0.1"},
        {1.0L / 3, "0.333333333333333"}, {2.0L / 3, "0.666666666666667"}, {-2.0L / 3, "-0.666666666666667"},
        {0.1L + 0.2L, "0.3"}, {0.0001L, "0.0001"}, {0.00015L, "0.00015"}, {0.00001L, "1E-5"},
        {0.000015L, "1.5E-5"}, {999999999999999.0L, "999999999999999"}, {1e14L, "100000000000000"},
        {1e15L, "1E15"}, {999999999999999.9L, "1E15"},   // the rounding carries into the next power
        {123456789012345678.0L, "1.23456789012346E17"}, {1.5e300L, "1.5E300"}, {-1e-300L, "-1E-300"},
        {1e4000L, "1E4000"}, {LDBL_MAX, "1.18973149535723E4932"}, {12345.678901234567L, "12345.6789012346"},
        {0.000099999999999999999L, "0.0001"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToValue(c.value, "def"), c.expected) << static_cast<double>(c.value);
    // Infinities and NaN have no text of their own, so the caller's default is returned unchanged.
    EXPECT_EQ(FloatToValue(INFINITY, "def"), "def");
    EXPECT_EQ(FloatToValue(-INFINITY, "def"), "def");
    EXPECT_EQ(FloatToValue(NAN, "def"), "def");

    TSeparator comma(',');
    EXPECT_EQ(FloatToValue(2.5L, "def"), "2,5");
    // The locale's separator is used in the E notation too, not just in plain numbers.
    EXPECT_EQ(FloatToValue(0.000015L, "def"), "1,5E-5");
}

// The flags choose steps that run in turn on the same entry, each reading the typed text and
// falling back on what is stored by then. Integer comes before Boolean: for "1" the integer step
// stores "1" and the Boolean step then makes it "true". Integer also comes before float: for "1.5"
// over "3" the integer step keeps 3 and the float step stores 1.5.
TEST(ValueRules, CommitRule) {
    TSeparator dot('.');
    // Longer than the 100 bytes a Value holds, so the text step must cut it.
    const std::string long150(150, 'a');
    const struct {
        TkivValueFlags flags;
        const char* stored;
        // These two columns own their strings because some rows build them on the spot; a plain
        // pointer into such a temporary would dangle once the table is built.
        std::string typed;
        std::string expected;
    } cases[] = {
        {vfText, "old", "new text", "new text"},
        {vfText, "old", long150, std::string(100, 'a')},
        {vfText, "old", "", ""},
        {vfBoolean, "false", "on", "true"},
        {vfBoolean, "an", "maybe", "true"},
        {vfBoolean, "unreadable", "maybe", "false"},
        {vfBoolean, "true", "AUS", "false"},
        {vfInteger, "7", "12abc", "7"},
        {vfInteger, "zz", "abc", "0"},
        {vfInteger, "7", " 42", "42"},
        {vfInteger, "7", "$1F", "31"},
        {vfInteger, "7", "+5", "5"},
        {vfInteger, "7", "-$10", "7"},
        {vfInteger, "7", "2147483648", "7"},
        {vfInteger, "7", "-2147483648", "-2147483648"},
        {vfInteger, "7", "$FFFFFFFF", "-1"},
        {vfInteger, "$10", "abc", "16"},   // the fallback is the stored value, read as integer text
        {vfInteger, "7", std::string(120, '0') + "5", "5"},   // the whole text counts, not its first 100
        {vfFloat, "2.5", "1e3", "1000"},
        {vfFloat, "2.5", "abc", "2.5"},
        {vfFloat, "zz", "abc", "0"},
        {vfFloat, "2.5", "0.00001", "1E-5"},
        {vfFloat, "3", "1e5000", "3"},
        {vfFloat, "3", "2.50", "2.5"},
        {vfFloat, "1e3", "x", "1000"},
        {vfText | vfInteger, "7", "abc", "0"},   // the text step already replaced the fallback
        {vfText | vfInteger, "7", "12", "12"},
        {vfText | vfBoolean, "true", "maybe", "false"},
        {vfInteger | vfFloat, "3", "1.5", "1.5"},
        {vfInteger | vfBoolean, "7", "1", "true"},
        // Entries without a value kind keep their value; a choice is stored only by a pick.
        {0, "read only", "typed", "read only"},
        {vfChoice, "red", "typed", "red"},
        {vfComplex | vfGroup | vfChild, "x", "typed", "x"},
        {vfChoice | vfText, "red", "purple", "purple"},
    };
    for (const auto& c : cases) {
        TkivValue entry;
        entry.Flags = c.flags;
        entry.Value = c.stored;
        // A refused text can still change what is stored, because the fallback is written back in
        // its standard form: "an" becomes "true", "$10" becomes "16" and "1e3" becomes "1000". If
        // the stored text is unreadable as well, the result is "false" or "0".
        CommitValue(entry, c.typed);
        EXPECT_EQ(entry.Value.View(), c.expected) << "flags " << int(c.flags) << " stored '" << c.stored << "' typed '"
                                                  << c.typed << "'";
    }
}

// Stored text that is no Boolean counts as false, so toggling "maybe" or an empty value gives
// "true". The result is the standard word whatever the old spelling: "AN" turns into "false".
TEST(ValueRules, BooleanToggleReadsTheStoredValue) {
    const struct {
        const char* stored;
        const char* expected;
    } cases[] = {{"true", "false"}, {"false", "true"}, {"AN", "false"}, {"0", "true"}, {"maybe", "true"}, {"", "true"}};
    for (const auto& c : cases) {
        TkivValue entry;
        entry.Flags = vfBoolean;
        entry.Value = c.stored;
        ToggleBoolean(entry);
        EXPECT_EQ(entry.Value.View(), c.expected) << c.stored;
    }
}

// Each text is longer than its field's limit, which is 50 bytes for a name, 100 for a value and 75
// for an option. The excess is dropped without an error.
TEST(ValueRules, EntriesKeepTheFirstBytesOfEveryText) {
    TkivValue entry;
    const std::string longName(60, 'n');
    entry.Name = longName;
    entry.Value = std::string(101, 'v');
    entry.Options.emplace_back(std::string(80, 'o'));
    EXPECT_EQ(entry.Name.View(), std::string(50, 'n'));
    EXPECT_EQ(entry.Value.View(), std::string(100, 'v'));
    EXPECT_EQ(entry.Options[0].View(), std::string(75, 'o'));
    // The literal is split because "\xFFb" would be read as a single hex escape, and the length is
    // passed because a bare pointer would end at the leading NUL.
    entry.Value = std::string("\0\xFF" "b", 3);   // bytes are bytes, NUL included
    EXPECT_EQ(entry.Value.View(), std::string_view("\0\xFF" "b", 3));

    TKivValues values;
    // A new collection is not empty: it starts with one blank entry.
    ASSERT_EQ(values.Items.size(), 1u);
    const TkivValue& fresh = values.Items[0];
    EXPECT_TRUE(fresh.Name.Empty());
    EXPECT_TRUE(fresh.Value.Empty());
    EXPECT_EQ(fresh.Flags, 0);
    EXPECT_TRUE(fresh.Options.empty());
    EXPECT_FALSE(fresh.Expanded);
    EXPECT_EQ(fresh.Parent, 0);
}

// Entries: 0 group (expanded or not), 1 and 2 its children, 3 a child of child 2, 4 plain,
// 5 a child whose parent names no entry.
TkivValueArray Tree(bool expanded, bool childExpanded) {
    // The entries start blank with Parent 0, so entry 1 below is a child of entry 0 without
    // setting it, and entry 4 needs no line at all.
    TkivValueArray items(6);
    items[0].Flags = vfGroup;
    items[0].Expanded = expanded;
    items[1].Flags = vfChild;
    items[2].Flags = vfChild | vfGroup;
    items[2].Expanded = childExpanded;
    items[2].Parent = 0;
    items[3].Flags = vfChild;
    items[3].Parent = 2;
    items[5].Flags = vfChild;
    // There are only six entries, so 200 points past the end and the child shows as if it had no
    // group.
    items[5].Parent = 200;
    return items;
}

TEST(ValueRules, VisibilityConsultsTheDirectParentOnly) {
    const struct {
        bool expanded, childExpanded;
        const char* visible;   // per entry
    } cases[] = {
        {true, true, "111111"}, {true, false, "111011"},
        {false, true, "100111"},   // the grandchild shows though its grandparent is folded
        {false, false, "100011"},
    };
    // With entry 0 folded and entry 2 expanded, entries 1 and 2 are hidden, but entry 3 looks only
    // at entry 2's Expanded and shows: "100111". The count must match the ones in that string.
    for (const auto& c : cases) {
        const TkivValueArray items = Tree(c.expanded, c.childExpanded);
        std::string visible;
        for (size_t i = 0; i < items.size(); ++i) visible += IsVisibleEntry(items, i) ? '1' : '0';
        EXPECT_EQ(visible, c.visible) << c.expanded << c.childExpanded;
        EXPECT_EQ(VisibleCount(items), static_cast<int>(std::count(visible.begin(), visible.end(), '1')));
    }
}

// By index, the answer is the number of visible entries before the target. Entry 3 is hidden and
// only entry 0 shows before it, so it gives row 1, where entry 4 stands. A target that doesn't
// exist gives the visible count, here 3, which is one past the last row.
TEST(ValueRules, RowsByIndexAndByRow) {
    const TkivValueArray items = Tree(false, false);   // visible: 0, 4, 5 in rows 0, 1, 2
    const struct {
        int32_t target;
        bool byIndex;
        int row;
    } cases[] = {
        {0, true, 0}, {1, true, 1}, {3, true, 1}, {4, true, 1}, {5, true, 2},   // hidden: the next row
        {6, true, 3}, {-1, true, 3},                                          // no such entry
        {0, false, 0}, {2, false, 2}, {3, false, 3}, {9, false, 3}, {-1, false, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RowOfTarget(items, c.target, c.byIndex), c.row) << c.target << (c.byIndex ? " by index" : " by row");
    EXPECT_EQ(EntryAtRow(items, 0), 0);
    EXPECT_EQ(EntryAtRow(items, 1), 4);
    EXPECT_EQ(EntryAtRow(items, 2), 5);
    // Row 3 is what RowOfTarget returns for a missing target, and here it maps to no entry, so the
    // two functions agree on the end of the rows.
    EXPECT_EQ(EntryAtRow(items, 3), -1);
    EXPECT_EQ(EntryAtRow(items, -1), -1);
    EXPECT_EQ(EntryAtRow(TkivValueArray{}, 0), -1);
}

TEST(ValueRules, HitTestSkipsTheTopLineOfARow) {
    const TkivValueArray items = Tree(false, false);   // rows: 0, 4, 5
    const struct {
        int scroll, y, hit;
    } cases[] = {
        {0, 0, -1}, {0, 1, 0}, {0, 14, 0}, {0, 15, -1}, {0, 16, 4}, {0, 29, 4}, {0, 31, 5}, {0, 44, 5},
        {0, 45, -1}, {0, 60, -1}, {0, -5, -1},
        {10, 4, 0}, {10, 5, -1}, {10, 6, 4}, {10, -9, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(EntryAtY(items, c.scroll, c.y), c.hit) << c.scroll << ' ' << c.y;
}

}  // namespace
