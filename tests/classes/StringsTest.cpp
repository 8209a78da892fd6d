// String lists: editing, CR LF text, the sorted list with duplicates ignored, change notices.
#include <gtest/gtest.h>

#include <vector>

#include "platform/classes/Strings.h"

namespace {

// The tests put string lists through edits, text splitting, sorting, assignment and change
// notices, comparing the whole contents after each stage rather than single items. The helper
// returns the items by value, so a comparison holds a snapshot that later edits cannot alter.
// Sorting changes the rules for the other calls: the list then picks each position itself, and the
// duplicates setting decides what adding an equal string does. Change notices are counted through
// a handler that captures a local counter.
std::vector<AnsiString> Items(const TStringList& list) { return list.Items(); }

TEST(StringList, EditsInPlaceAndJoinsWithCrLf) {
    TStringList list;
    list.Add("b");
    list.Insert(0, "a");
    list.Add("d");
    // The list is a, b, d at this point, so index 2 puts "c" in front of "d".
    list.Insert(2, "c");
    list.Put(3, "D");
    EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\nD\r\n");
    list.Delete(1);
    EXPECT_EQ(Items(list), (std::vector<AnsiString>{"a", "c", "D"}));
    EXPECT_EQ(list.IndexOf("d"), 2); // lookups ignore case
    EXPECT_EQ(list.IndexOf("x"), -1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Text(), "");
}

TEST(StringList, SetTextSplitsAtEveryLineEnd) {
    struct Case {
        std::string text;
        std::vector<AnsiString> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"\r\n", {""}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\n\nb\r\n\r\n", {"a", "", "b", ""}},
        {"\n\r", {"", ""}},               // LF then a lone CR: two line ends
        {std::string("x\0y", 3), {std::string("x\0y", 3)}}, // bytes are kept, NUL too
    };
    for (const Case& c : cases) {
        TStringList list;
        list.SetText(c.text);
        EXPECT_EQ(Items(list), c.lines) << c.text;
        TStringList sorted;
        sorted.SetSorted(true);
        // Without this setting repeated lines could be dropped and the count would fall short:
        // "a\n\nb\r\n\r\n" gives two empty lines, and both must survive in the sorted list.
        sorted.SetDuplicates(TDuplicates::dupAccept);
        sorted.SetText(c.text);
        EXPECT_EQ(sorted.Count(), static_cast<int>(c.lines.size()));
    }
}

TEST(StringList, SortedListIgnoresDuplicatesWithoutRegardToCase) {
    TStringList keywords;
    keywords.SetSorted(true);
    for (const char* s : {"beta", "Alpha", "gamma", "alpha", "BETA", "\xC9t\xE9", "\xE9T\xC9", ""})
        keywords.Add(s);
    // Eight adds leave five items: "alpha", "BETA" and the second accented word match earlier
    // ones, and the spelling added first stays. The accented letters \xC9 and \xE9 count as one
    // letter in two cases and sort between b and g, not after z as their byte values would put
    // them.
    EXPECT_EQ(Items(keywords), (std::vector<AnsiString>{"", "Alpha", "beta", "\xC9t\xE9", "gamma"}));
    EXPECT_EQ(keywords.Add("ALPHA"), 1); // the index of the one already there
    EXPECT_EQ(keywords.IndexOf("GAMMA"), 4);
    EXPECT_EQ(keywords.IndexOf("\xE9t\xE9"), 3);
    int index = -1;
    // "b" comes after "Alpha" and before "beta", so a failed search reports 2, the index that
    // "beta" itself holds.
    EXPECT_FALSE(keywords.Find("b", index));
    EXPECT_EQ(index, 2); // the insertion point
    EXPECT_TRUE(keywords.Find("BETA", index));
    EXPECT_EQ(index, 2);
}

TEST(StringList, SwitchingSortedOnSortsAndDupErrorRaises) {
    TStringList list;
    list.SetText("gamma\r\nAlpha\r\nbeta");
    list.SetSorted(true);
    EXPECT_EQ(Items(list), (std::vector<AnsiString>{"Alpha", "beta", "gamma"}));
    list.SetDuplicates(TDuplicates::dupError);
    EXPECT_THROW(list.Add("ALPHA"), EListError);
    // The same string that was just refused is now taken as a second entry, so three items become
    // four.
    list.SetDuplicates(TDuplicates::dupAccept);
    list.Add("ALPHA");
    EXPECT_EQ(list.Count(), 4);
}

TEST(StringList, MisuseRaisesListErrors) {
    TStringList list;
    list.Add("a");
    EXPECT_THROW(list.Get(-1), EListError);
    EXPECT_THROW(list.Get(1), EListError);
    EXPECT_THROW(list.Delete(1), EListError);
    // With one item in the list, 2 lies beyond even the place just after the last item.
    EXPECT_THROW(list.Insert(2, "x"), EListError);
    EXPECT_THROW(list.Put(1, "x"), EListError);
    list.SetSorted(true);
    // Index 0 is within range here; the call is refused because a caller's index could break the
    // sorted order.
    EXPECT_THROW(list.Insert(0, "x"), EListError);
    EXPECT_THROW(list.Put(0, "x"), EListError);
    try {
        list.Get(5);
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (5)");
    }
    // None of the refused calls may have altered the list on its way to raising.
    EXPECT_EQ(list.Text(), "a\r\n");
}

TEST(StringList, NotifiesOnceForEachChangeAndOnceForAnUpdate) {
    TStringList list;
    int changes = 0;
    list.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        ++changes;
    };
    list.Add("a");
    list.Insert(0, "b");
    list.Put(0, "c");
    list.Delete(0);
    EXPECT_EQ(changes, 4);
    list.Clear();
    list.Clear(); // nothing left to clear
    EXPECT_EQ(changes, 5);
    list.BeginUpdate();
    list.Add("x");
    list.Add("y");
    // Both adds are held back while the update is open; closing it turns them into one notice.
    EXPECT_EQ(changes, 5);
    list.EndUpdate();
    EXPECT_EQ(changes, 6);
    list.BeginUpdate();
    list.EndUpdate(); // no change, no notice
    list.EndUpdate(); // unbalanced: ignored
    EXPECT_EQ(changes, 6);
    TStringList other;
    other.SetText("1\r\n2\r\n3");
    // Replacing two items with three involves several edits, yet the receiver reports them as one
    // change.
    list.Assign(&other);
    EXPECT_EQ(changes, 7);
    EXPECT_EQ(list.Text(), other.Text());
}

TEST(StringList, AssignCopiesAnyStringsAndRefusesOtherClasses) {
    TStringList a, b;
    a.SetText("x\r\ny");
    b.SetSorted(true);
    b.Assign(&a);
    a.Assign(&a);
    // The list is source and destination at once. It must append just the two strings it held at
    // the start, not keep following its own growing end, and the self-assignment before it must
    // not have emptied it.
    a.AddStrings(a);
    EXPECT_EQ(a.Text(), "x\r\ny\r\nx\r\ny\r\n");
    EXPECT_EQ(b.Text(), "x\r\ny\r\n");
    // Many strings at once, its own among them, with one notice; a sorted list still sorts and
    // ignores duplicates.
    int changes = 0;
    a.OnChange = [&](TObject*) { ++changes; };
    a.AddStrings(a.Items());
    EXPECT_EQ(a.Count(), 8);
    EXPECT_EQ(changes, 1);
    // "X" matches the "x" already there and is dropped, so only "a" and "w" join, each in its
    // sorted place.
    b.AddStrings(std::vector<AnsiString>{"w", "X", "a"});
    EXPECT_EQ(b.Text(), "a\r\nw\r\nx\r\ny\r\n");
    TPersistent plain;
    try {
        a.Assign(&plain);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a TPersistent to a TStringList");
    }
    EXPECT_THROW(a.Assign(nullptr), EConvertError);
}

}  // namespace
