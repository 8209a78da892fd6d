// The element block: decoding, writing back byte for byte, and the faults of invalid blocks.
#include <gtest/gtest.h>

#include <memory>

#include "components/designer/KivEditor.h"
#include "platform/classes/ClassInfo.h"
#include "tests/designer/ElementBlock.h"
#include "tests/support/HeadlessFixture.h"

namespace {

class ElementStreamTest : public HeadlessTest {
protected:
    std::unique_ptr<TKivEditor> Editor = std::make_unique<TKivEditor>(nullptr);
    TKivEditorObjekte& List() { return *Editor->Controls(); }

    void Load(const std::vector<uint8_t>& bytes) {
        TMemoryStream stream(bytes);
        List().LoadObjects(stream);
    }
    std::vector<uint8_t> Save() {
        TMemoryStream stream;
        List().SaveObjects(stream);
        return stream.Data();
    }
    // Loads and answers the fault's message ("" when the block was accepted).
    std::string LoadFault(const std::vector<uint8_t>& bytes) {
        // Only EReadError counts as a fault; another exception passes through and fails the test.
        // Elements read before the fault stay in the list for the caller to inspect.
        try {
            Load(bytes);
        } catch (const EReadError& e) {
            return e.what();
        }
        return "";
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (int i = 0; i < List().Count(); ++i)
            texts.push_back(List().Objects(i)->FText);
        return texts;
    }
};

// The designer of the main form carries this block; the slots' meaningless bytes are junk here.
std::vector<uint8_t> WorkedExample(uint8_t junk) {
    // A block is the element count, low byte first, followed by the records. A record begins with
    // its class name: a length byte and a slot of 200 bytes, here 8 used and 192 idle.
    std::vector<uint8_t> b = {0x01, 0x00, 0x00, 0x00, 0x08, 'T', 'K', 'i', 'v', 'E', 'd', 'i', 't'};
    b.insert(b.end(), 192, junk);
    // Left, top, width and height are 32-bit values, low byte first: 20, 24, 114 and 31.
    for (uint8_t v : {0x14, 0x18, 0x72, 0x1F})
        b.insert(b.end(), {v, 0x00, 0x00, 0x00});
    // The enabled byte comes next, then a text length of 0 whose 200-byte slot is wholly unused.
    b.push_back(0x01);
    b.push_back(0x00);
    b.insert(b.end(), 200, junk);
    return b;
}

TEST_F(ElementStreamTest, WorkedExampleDecodesAndWritesBackWithZeroedSlots) {
    const auto block = WorkedExample(0xA5);
    // The count takes 4 bytes and the record 419: 201 for the name, 16 for position and size, 1
    // for the enabled byte and 201 for the text.
    ASSERT_EQ(block.size(), 423u);
    Load(block);

    ASSERT_EQ(List().Count(), 1);
    auto* edit = dynamic_cast<TKivEdit*>(List().Objects(0));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->FLeft, 20);
    EXPECT_EQ(edit->FTop, 24);
    EXPECT_EQ(edit->FWidth, 114);
    EXPECT_EQ(edit->FHeight, 31);
    EXPECT_TRUE(edit->FEnabled);
    EXPECT_EQ(edit->FText, "");
    EXPECT_EQ(edit->FIndex, 0);
    // No byte in the block holds the focus; loading itself marks element 0.
    EXPECT_TRUE(edit->FFocused);
    EXPECT_EQ(edit->FCaret, 0);
    EXPECT_EQ(edit->FCanvasRef, Editor->CanvasSlot());
    // An element keeps the address of the editor's slot, not a canvas, and reaches the canvas by
    // following it.
    EXPECT_EQ(*edit->FCanvasRef, Editor->Canvas());
    EXPECT_TRUE(edit->FOnNotify);

    // Unused bytes are not remembered: 0xA5 comes in and zero goes out.
    EXPECT_EQ(Save(), WorkedExample(0x00));
}

TEST_F(ElementStreamTest, MixedBlockLocatesEveryRecordAndRoundTrips) {
    // The records cover a negative position, a negative bound, a text that fills its slot and
    // bytes above 127. The label's literal is split before its last letter because the hexadecimal
    // escape would otherwise take the e as one more digit.
    const std::vector<TElementRecord> records = {
        {"TKivButton", 5, 6, 70, 25, 1, "OK"},
        {"TKivSpinEdit", -3, 40, 60, 22, 0, "17", -100, 250},
        {"TKivLabel", 100, 200, 80, 13, 1, "Gr\xFC\xDF" "e"},
        {"TKivCheckBox", 1, 2, 3, 4, 1, std::string(200, 'x')},
        {"TKivControl", 0, 0, 10, 10, 1, "hidden"},
        {"TKivEdit", 7, 8, 9, 10, 1, "text"},
    };
    // The filler 0x5A in the unused bytes would show up in a name or text if the reader went past
    // the stated length.
    const auto block = ElementBlock(records, std::nullopt, 0x5A);
    // Only the spin edit is longer, 419 + 8 for its two bounds, so the reader has to know the
    // class before it can find the next record.
    ASSERT_EQ(block.size(), 4u + 5 * 419 + 427);
    Load(block);

    ASSERT_EQ(List().Count(), 6);
    const char* classes[] = {"TKivButton", "TKivSpinEdit", "TKivLabel", "TKivCheckBox", "TKivControl", "TKivEdit"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const TKivControl* e = List().Objects(i);
        EXPECT_STREQ(e->ClassName(), classes[i]);
        EXPECT_EQ(e->FLeft, records[i].Left);
        EXPECT_EQ(e->FTop, records[i].Top);
        EXPECT_EQ(e->FWidth, records[i].Width);
        EXPECT_EQ(e->FHeight, records[i].Height);
        EXPECT_EQ(e->FEnabled, records[i].Enabled != 0);
        EXPECT_EQ(e->FText, records[i].Text);
        // The index is not stored either; it follows from the position in the block.
        EXPECT_EQ(e->FIndex, i);
        EXPECT_EQ(e->FFocused, i == 0);
    }
    auto* spin = dynamic_cast<TKivSpinEdit*>(List().Objects(1));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->FMin, -100);
    EXPECT_EQ(spin->FMax, 250);
    EXPECT_EQ(spin->FSpinState, 0);

    EXPECT_EQ(Save(), ElementBlock(records));
}

TEST_F(ElementStreamTest, ClassNamesInOtherCaseLoadAndAreWrittenAsDeclared) {
    // The lookup ignores case, and the writer takes the name from the class rather than from the
    // block, so such a block does not come back byte for byte.
    Load(ElementBlock({{"tkivcheckbox", 1, 1, 50, 17, 1, "a"}, {"TKIVSPINEDIT", 1, 20, 50, 20, 1, "3", 0, 9}}));
    ASSERT_EQ(List().Count(), 2);
    EXPECT_NE(dynamic_cast<TKivCheckBox*>(List().Objects(0)), nullptr);
    EXPECT_NE(dynamic_cast<TKivSpinEdit*>(List().Objects(1)), nullptr);
    EXPECT_EQ(Save(), ElementBlock({{"TKivCheckBox", 1, 1, 50, 17, 1, "a"}, {"TKivSpinEdit", 1, 20, 50, 20, 1, "3", 0, 9}}));
}

TEST_F(ElementStreamTest, AnyNonZeroEnabledByteReadsEnabledAndIsWrittenAsOne) {
    // The byte becomes a bool, so 2 and 255 cannot be told apart after loading and both go out as
    // 1.
    Load(ElementBlock({{"TKivEdit", 0, 0, 5, 5, 2}, {"TKivEdit", 0, 0, 5, 5, 0}, {"TKivEdit", 0, 0, 5, 5, 255}}));
    EXPECT_TRUE(List().Objects(0)->FEnabled);
    EXPECT_FALSE(List().Objects(1)->FEnabled);
    EXPECT_TRUE(List().Objects(2)->FEnabled);
    EXPECT_EQ(Save(), ElementBlock({{"TKivEdit", 0, 0, 5, 5, 1}, {"TKivEdit", 0, 0, 5, 5, 0}, {"TKivEdit", 0, 0, 5, 5, 1}}));
}

TEST_F(ElementStreamTest, TextLongerThanTheSlotIsCutOnWriting) {
    Load(ElementBlock({{"TKivLabel", 0, 0, 5, 5, 1, "short"}}));
    // FText may grow beyond 200 characters; the slot may not. Of these 250 the first 200 go out,
    // 150 a and 50 b. A larger length byte would be refused on the next load.
    List().Objects(0)->FText = std::string(150, 'a') + std::string(100, 'b');
    const auto written = Save();
    EXPECT_EQ(written, ElementBlock({{"TKivLabel", 0, 0, 5, 5, 1, std::string(150, 'a') + std::string(50, 'b')}}));
}

TEST_F(ElementStreamTest, EmptyDesignerWritesFourZeroBytesAndLoadingThemEmptiesTheList) {
    EXPECT_EQ(Save(), (std::vector<uint8_t>{0, 0, 0, 0}));
    Load(ElementBlock({{"TKivButton", 0, 0, 5, 5}, {"TKivLabel", 0, 0, 5, 5}}));
    ASSERT_EQ(List().Count(), 2);
    // A count of zero is valid and still replaces what was there.
    Load({0, 0, 0, 0});
    EXPECT_EQ(List().Count(), 0);
    EXPECT_EQ(Editor->FocusedElement(), nullptr);
}

TEST_F(ElementStreamTest, ReloadingMarksElementZeroEvenDisabledAndKeepsTheFocusedIndex) {
    Load(ElementBlock({{"TKivEdit", 0, 0, 5, 5}, {"TKivEdit", 0, 0, 5, 5}, {"TKivEdit", 0, 0, 5, 5}}));
    ASSERT_TRUE(Editor->FocusObject(2));
    // The focused index belongs to the editor and outlives the elements: it stays 2 while only 0
    // and 1 exist, so there is no focused element to return. The FFocused mark is separate from it
    // and goes to element 0, here a disabled one.
    Load(ElementBlock({{"TKivButton", 0, 0, 5, 5, 0, "a"}, {"TKivButton", 0, 0, 5, 5, 1, "b"}}));
    EXPECT_EQ(Editor->FocusedObject(), 2);
    EXPECT_EQ(Editor->FocusedElement(), nullptr);
    EXPECT_TRUE(List().Objects(0)->FFocused);
    EXPECT_FALSE(List().Objects(1)->FFocused);
}

// Every invalid block stops at its first invalid record and keeps only what was fully read.
TEST_F(ElementStreamTest, InvalidBlocksReportTheRecordAndKeepTheElementsReadBeforeIt) {
    // The first record takes 419 bytes and the second 427, so what follows them starts at 4 + 419
    // = 423 and 423 + 427 = 850, the offsets named in the messages.
    const TElementRecord good1{"TKivEdit", 1, 2, 3, 4, 1, "one"};
    const TElementRecord good2{"TKivSpinEdit", 1, 2, 3, 4, 1, "two", 0, 5};
    // Works on its own copy of the block. The drop may not exceed the size, or the unsigned
    // subtraction would wrap.
    auto cut = [](std::vector<uint8_t> b, size_t drop) {
        b.resize(b.size() - drop);
        return b;
    };
    std::vector<uint8_t> longName = ElementBlock({good1, {"TKivEdit"}});
    // This is the name length byte of record 1, set one above the slot's 200.
    longName[4 + 419] = 201;
    std::vector<uint8_t> longText = ElementBlock({good1, good2, {"TKivLabel", 0, 0, 1, 1, 1, "t"}});
    // Record 2 starts at 850. Its text length byte comes after 201 bytes of name and 17 of
    // position, size and enabled byte.
    longText[4 + 419 + 427 + 201 + 17] = 255;

    // The message need only be a part of the fault's text, and left holds the texts that must
    // survive in the list.
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        std::string message;
        std::vector<std::string> left;
    };
    // The place of a cut decides the message. Of the spin edit's 427 bytes, dropping 300 leaves
    // 127, less than a name slot; dropping 20 leaves 407, short of the 419 common to all elements;
    // dropping 8 leaves just those 419 without the bounds. The huge count fails only when the
    // bytes run out, after one element. Unprintable bytes of a class name appear as # with their
    // decimal value, so 0xE9 becomes #233.
    const std::vector<Case> cases = {
        {"unknown class", ElementBlock({good1, {"TKivSlider"}, good2}), "record 1 at byte 423: unknown element class 'TKivSlider'", {"one"}},
        {"registered class that is no element", ElementBlock({{"TKivEditor"}}), "record 0 at byte 4: unknown element class 'TKivEditor'", {}},
        {"empty class name", ElementBlock({good1, good2, {""}}), "record 2 at byte 850: unknown element class ''", {"one", "two"}},
        {"unprintable class name", ElementBlock({{std::string("T\x01\xE9", 3)}}), "unknown element class 'T#1#233'", {}},
        {"negative count", ElementBlock({good1}, -1), "negative element count -1", {}},
        {"class name length above 200", longName, "record 1 at byte 423: class name length 201 exceeds 200", {"one"}},
        {"text length above 200", longText, "record 2 at byte 850: text length 255 exceeds 200", {"one", "two"}},
        {"block shorter than the count", {1, 0, 0}, "ends before the element count", {}},
        {"empty block", {}, "ends before the element count", {}},
        {"count beyond the records", ElementBlock({good1, good2}, 3), "record 2 at byte 850: the block ends inside the class name slot", {"one", "two"}},
        {"huge count", ElementBlock({good1}, 0x7FFFFFFF), "record 1 at byte 423: the block ends inside the class name slot", {"one"}},
        {"cut inside a class name slot", cut(ElementBlock({good1, good2}), 300), "record 1 at byte 423: the block ends inside the class name slot", {"one"}},
        {"cut inside a base payload", cut(ElementBlock({good1, good2}), 20), "record 1 at byte 423: the block ends inside the TKivSpinEdit payload", {"one"}},
        {"spin edit without its bounds", cut(ElementBlock({good2}), 8), "record 0 at byte 4: the block ends inside the TKivSpinEdit payload", {}},
        {"spin edit missing one byte", cut(ElementBlock({good1, good2}), 1), "the block ends inside the TKivSpinEdit payload", {"one"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded first to show that a failing block also replaces the previous list: "old" must
        // not be among the texts afterwards.
        Load(ElementBlock({{"TKivButton", 0, 0, 1, 1, 1, "old"}}));
        // The streamed call runs only when the check fails. It loads the block once more, which
        // ends in the same list because a load does not add to the one before.
        EXPECT_NE(LoadFault(c.block).find(c.message), std::string::npos) << LoadFault(c.block);
        EXPECT_EQ(Texts(), c.left);
        // The mark on element 0 has to be set even when loading ended early. With nothing left
        // there is no element 0 to ask.
        if (!c.left.empty()) {
            EXPECT_TRUE(List().Objects(0)->FFocused);
        }
    }
}

// The designer's own published properties, in their order; the canvas is offered but not stored.
TEST_F(ElementStreamTest, DesignerPublishesItsCanvasReadOnlyBesideItsListColoursAndEvents) {
    std::vector<std::string> names;
    for (const TPropInfo& p : TKivEditor::StaticClass().Props)
        names.push_back(p.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Canvas", "Controls", "Colors", "OnTimer", "OnObjectEnter", "OnObjectClick"}));
    // Found by its lower-case name, so the property lookup ignores case.
    const TPropInfo* canvas = TKivEditor::StaticClass().FindProp("canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->Kind, TPropKind::Object);
    EXPECT_EQ(canvas->GetObject(Editor.get()), Editor->Canvas());
    // Stored is called on the next line, so it has to be set before the test may go on.
    ASSERT_TRUE(canvas->Stored);
    EXPECT_FALSE(canvas->Stored(Editor.get()));
}

// Bytes after the last record are no element; they go back after the records the writer writes,
// also when the elements changed meanwhile, and only until another block is read.
TEST_F(ElementStreamTest, BytesAfterTheLastRecordAreKeptForTheWriter) {
    auto block = ElementBlock({{"TKivLabel", 0, 0, 1, 1, 1, "x"}});
    const std::vector<uint8_t> after = {1, 2, 3, 0, 0xFF};
    auto withAfter = block;
    withAfter.insert(withAfter.end(), after.begin(), after.end());
    Load(withAfter);
    EXPECT_EQ(Texts(), std::vector<std::string>{"x"});
    EXPECT_EQ(Save(), withAfter);

    // The extra bytes belong to the list and not to an element, so they follow the changed record
    // unaltered.
    List().Objects(0)->FText = "y";
    auto changed = ElementBlock({{"TKivLabel", 0, 0, 1, 1, 1, "y"}});
    changed.insert(changed.end(), after.begin(), after.end());
    EXPECT_EQ(Save(), changed);

    // Reading a block without extra bytes drops those kept from the load before.
    Load(block);
    EXPECT_EQ(Save(), block);

    Load(withAfter);
    // With one byte missing, the only record fails and is not kept. The list is then empty, and
    // the writer gives just a count of zero, without the five bytes of the previous load.
    EXPECT_NE(LoadFault(std::vector<uint8_t>(block.begin(), block.end() - 1)), "");
    EXPECT_EQ(Save(), std::vector<uint8_t>({0, 0, 0, 0})) << "a block that failed keeps nothing after it";
}

}  // namespace
