// The gallery's form: its stored layout, and the designer's element block as the element list writes it.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "app/gallery/GalleryForm.h"
#include "components/designer/DesignerClasses.h"
#include "components/highlight/HighlightClasses.h"
#include "components/valuelist/ValueListClasses.h"
#include "platform/base/FormatSettings.h"
#include "platform/classes/Stream.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/stdctrls/StdCtrlClasses.h"
#include "tests/support/HeadlessFixture.h"

namespace {

// The decimal separator for as long as it lives, the one before it afterwards.
class TSeparatorScope {
public:
    // The initialiser reads the current separator before the body replaces it; the other way round
    // the new one would be saved and the old one lost.
    explicit TSeparatorScope(char separator) : FSaved(DecimalSeparator()) { SetDecimalSeparator(separator); }
    // Scopes may nest as long as they end in reverse order, as local variables do: a comma scope
    // inside a full stop scope puts the full stop back.
    ~TSeparatorScope() { SetDecimalSeparator(FSaved); }
    // A copy would restore the separator a second time, at the end of its own life, so copying is
    // ruled out.
    TSeparatorScope(const TSeparatorScope&) = delete;
    TSeparatorScope& operator=(const TSeparatorScope&) = delete;

private:
    char FSaved;
};

// The gallery made and shown with the full stop as the decimal separator, whatever the locale of
// the test run.
class GalleryFormTest : public HeadlessTest {
protected:
    // Members are initialised before this body runs, so the full stop is already set when MakeForm
    // builds the gallery. The classes are registered first because the form is made from a
    // description that names them.
    GalleryFormTest() {
        RegisterControlClasses();
        RegisterStdCtrlClasses();
        RegisterDesignerClasses();
        RegisterHighlightClasses();
        RegisterValueListClasses();
        MakeForm();
    }
    void MakeForm() {
        // Destroys the old form before the new one is constructed; assigning alone would have both
        // alive for a moment. Pointers a test took from the old form are invalid afterwards.
        Form.reset();
        Form = std::make_unique<TGalleryForm>(nullptr);
        Form->Show();
        DispatchPendingMessages();
    }
    // Declared before Form and therefore destroyed after it, so the earlier separator returns only
    // once the form is gone.
    TSeparatorScope FullStop{'.'};
    std::unique_ptr<TGalleryForm> Form;
};

// The bytes of the first binary block after `name = {` in a description.
std::vector<uint8_t> StoredBlock(std::string_view text, std::string_view name) {
    const size_t at = text.find(std::string(name) + " = {");
    // A missing name gives an empty vector, which then fails the comparison with the written
    // bytes.
    if (at == std::string_view::npos) return {};
    const size_t end = text.find('}', at);
    std::string hex;
    // Keeps only hex digits, so line breaks and indentation inside the braces do not matter.
    for (size_t i = text.find('{', at) + 1; i < end; ++i)
        if (std::isxdigit(static_cast<unsigned char>(text[i]))) hex += text[i];
    std::vector<uint8_t> bytes;
    // Joins two digits to a byte: "0AFF" becomes 10 and 255. A single digit left at the end is
    // dropped.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

}  // namespace

TEST_F(GalleryFormTest, LayoutComesFromTheStoredDescription) {
    EXPECT_EQ(Form->Caption(), "Kiv gallery");
    EXPECT_EQ(Form->ClientWidth(), 1000);
    EXPECT_EQ(Form->ClientHeight(), 560);
    ASSERT_TRUE(Form->KivEditor1);
    EXPECT_EQ(Form->KivEditor1->BoundsRect(), Bounds(12, 28, 290, 180));
    // The three labels must still hold their starting text after the form has been shown and its
    // messages handled.
    EXPECT_EQ(Form->EnterLabel->Caption(), "OnObjectEnter: -");
    EXPECT_EQ(Form->ClickLabel->Caption(), "OnObjectClick: -");
    EXPECT_EQ(Form->TimerLabel->Caption(), "OnTimer: 0 ticks");
}

// The block in the description is exactly what the element list writes for the elements read
// from it, and those are one element of each kind.
TEST_F(GalleryFormTest, ElementBlockIsWhatTheElementListWrites) {
    // Listed in stored order, since the loop compares by index and the spin edit is fetched again
    // below as object 3.
    const struct {
        const char* cls;
        TRect bounds;
        bool enabled;
        const char* text;
    } elements[] = {
        {"TKivLabel", Bounds(12, 14, 60, 16), false, "Name:"},
        {"TKivEdit", Bounds(70, 10, 150, 24), true, "Type here"},
        {"TKivLabel", Bounds(12, 48, 60, 16), false, "Count:"},
        {"TKivSpinEdit", Bounds(70, 44, 70, 24), true, "5"},
        {"TKivCheckBox", Bounds(160, 48, 110, 17), true, "Check me"},
        {"TKivControl", Bounds(12, 128, 100, 40), false, ""},
        {"TKivButton", Bounds(70, 84, 90, 28), true, "Press me"},
        {"TKivButton", Bounds(170, 84, 90, 28), false, "Disabled"},
    };
    TKivEditorObjekte* list = Form->KivEditor1->Controls();
    // Stops the test on a wrong count, before the loop asks for objects that may not exist.
    ASSERT_EQ(list->Count(), 8);
    for (int i = 0; i < 8; ++i) {
        const TKivControl* e = list->Objects(i);
        EXPECT_STREQ(e->ClassName(), elements[i].cls) << i;
        EXPECT_EQ(Bounds(e->FLeft, e->FTop, e->FWidth, e->FHeight), elements[i].bounds) << i;
        EXPECT_EQ(e->FEnabled, elements[i].enabled) << i;
        EXPECT_EQ(e->FText, elements[i].text) << i;
    }
    const auto* spin = dynamic_cast<const TKivSpinEdit*>(list->Objects(3));
    ASSERT_TRUE(spin);
    EXPECT_EQ(spin->FMin, 0);
    EXPECT_EQ(spin->FMax, 20);

    TMemoryStream written;
    // The list was filled by reading the description and is unchanged since, so saving it has to
    // give back the same bytes, not just equal values.
    list->SaveObjects(written);
    const std::vector<uint8_t> stored = StoredBlock(GalleryFormDescription(), "Controls.UnterKomponenten");
    EXPECT_EQ(stored, written.Data());
}

TEST_F(GalleryFormTest, TheTwoHighlightersShowOneSampleSideBySideInTheSameStyles) {
    TKivColorMemo* memo = Form->ColorMemo1;
    TKivColor* kiv = Form->KivColor1;
    ASSERT_TRUE(memo && kiv);
    // The memo ends at x = 8 + 480 = 488 and its neighbour starts 16 further on, at 504, ending at
    // 984. Both end at y = 550, inside the client area of 1000 by 560.
    EXPECT_EQ(memo->BoundsRect(), Bounds(8, 290, 480, 260));
    EXPECT_EQ(kiv->BoundsRect(), Bounds(504, 290, 480, 260));
    EXPECT_TRUE(memo->Visible() && kiv->Visible() && memo->Highlighing());

    // A Pascal sample of comments of both kinds, strings, numbers and keywords.
    const AnsiString text = memo->Text();
    EXPECT_GE(memo->Lines()->Count(), 40);
    for (const char* piece : {"{ ", "(* ", "// ", "it''s", "$FF", "42", "begin", "procedure"})
        EXPECT_NE(text.find(piece), AnsiString::npos) << piece;
    // The order counts for the memo, whose keyword list is compared by index; the other
    // highlighter is only asked whether it knows each word.
    const char* const reserved[] = {"begin", "end", "var", "const", "type", "procedure", "function", "if", "then",
                                    "else", "while", "do", "for", "to", "repeat", "until", "case", "of", "record",
                                    "array", "string", "program", "unit", "uses", "interface", "implementation",
                                    "and", "or", "not", "div", "mod", "nil"};
    ASSERT_EQ(memo->KeyWords()->Count(), static_cast<int>(std::size(reserved)));
    for (int i = 0; i < memo->KeyWords()->Count(); ++i) EXPECT_EQ(memo->KeyWords()->Get(i), reserved[i]);

    // Pairs the fonts that play the same part in the two controls, whose property names differ, so
    // that one loop holds both to the same colour and style.
    const struct {
        TFont* memoFont;
        TFont* kivFont;
        TColor color;
        TFontStyles style;
    } fonts[] = {
        {memo->KeywordFont(), kiv->KeywordFont(), clRed, fsBold},
        {memo->KommentarFont(), kiv->CommentFont(), clGray, fsItalic},
        {memo->INtegerFont(), kiv->IntegerFont(), clBlue, 0},
        {memo->StandardFont(), kiv->StandardFont(), clBlack, 0},
        {memo->StringFont(), kiv->StringFont(), clBlack, 0},
        {memo->SymboFont(), kiv->SymbolFont(), clBlack, 0},
    };
    for (const auto& f : fonts) {
        for (TFont* font : {f.memoFont, f.kivFont}) {
            EXPECT_EQ(font->Name(), "Courier New");
            // A negative height measures the characters without the internal leading; -12 is 9
            // points at 96 dots per inch.
            EXPECT_EQ(font->Height(), -12);
            EXPECT_EQ(font->Color(), f.color);
            EXPECT_EQ(font->Style(), f.style);
        }
    }
    EXPECT_EQ(memo->Font()->Name(), "Courier New");
    EXPECT_EQ(memo->Font()->Height(), -12);

    // Equal counts are required first, because the loop uses one index for both lists.
    ASSERT_EQ(kiv->Lines()->Count(), memo->Lines()->Count());
    for (int i = 0; i < kiv->Lines()->Count(); ++i) EXPECT_EQ(kiv->Lines()->Get(i), memo->Lines()->Get(i)) << i;
    for (const char* word : reserved) EXPECT_TRUE(kiv->Syntax().IsKeyword(word)) << word;

    // Both show the first word, "program", in the keyword's red.
    TSurface* surface = GetWindowSurface(Form->Handle());
    for (TWinControl* c : {static_cast<TWinControl*>(memo), static_cast<TWinControl*>(kiv)}) {
        const TPoint origin = c->ClientToScreen(Point(1, 1));
        // Counts over 14 rows of 49 pixels, room for the seven letters of "program" at seven
        // pixels each.
        int red = 0;
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 7 * 7; ++x) {
                const uint32_t rgb = surface->PixelRGB(origin.X - Form->Left() + x, origin.Y - Form->Top() + y);
                // Wants full red and green below 0x80: 0xFF0000 counts and so does the paler
                // 0xFF7F7F, but a white background, 0xFFFFFF, does not. Blue is not looked at.
                red += (rgb >> 16) == 0xFF && (rgb & 0xFF00) < 0x8000;
            }
        EXPECT_GT(red, 40) << c->Name();
    }
}

// The value list beside the designer, filled at start-up, its events reported in the label below.
TEST_F(GalleryFormTest, TheValueListShowsItsEntriesAndReportsItsEvents) {
    TKivValueList* list = Form->ValueList1;
    ASSERT_TRUE(list);
    EXPECT_EQ(list->BoundsRect(), Bounds(600, 28, 260, 214));
    EXPECT_EQ(list->Split(), 100);
    // The position in this table is the entry's index, which the checks of options and parents,
    // the clicked rows and the label's text all refer to.
    const struct {
        const char* name;
        TkivValueFlags flags;
        const char* value;
    } entries[] = {
        {"Name", vfText, "Kiv"},        {"Count", vfInteger, "7"},           {"Ratio", vfFloat, "2.5"},
        {"Visible", vfBoolean, "true"}, {"Colour", vfChoice | vfText, "red"}, {"Font", vfComplex, "Courier New"},
        {"Position", vfGroup, ""},      {"X", vfChild | vfInteger, "10"},     {"Y", vfChild | vfInteger, "20"},
        {"Fixed", 0, "read only"},      {"Both", vfText | vfInteger, "5"},    {"Size", vfGroup, ""},
        {"Width", vfChild | vfInteger, "260"}, {"Height", vfChild | vfInteger, "214"}, {"Enabled", vfBoolean, "false"},
        {"Style", vfChoice, "Solid"},   {"Scale", vfFloat, "1.25"},          {"Caption", vfText, "Gallery"},
        {"Tag", vfInteger, "-1"},       {"Hint", vfText, "The wheel scrolls this list"},
    };
    // A reference to the list's own array, not a copy, so the checks after the input below see the
    // edited values.
    const TkivValueArray& items = list->Values()->Items;
    ASSERT_EQ(items.size(), std::size(entries));
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].Name.View(), entries[i].name) << i;
        EXPECT_EQ(items[i].Flags, entries[i].flags) << i;
        EXPECT_EQ(items[i].Value.View(), entries[i].value) << i;
    }
    ASSERT_EQ(items[4].Options.size(), 3u);
    EXPECT_EQ(items[4].Options[2].View(), "blue");
    // Entry 6 is Position, the parent of X and Y; entry 11 is Size, the parent of Width and
    // Height. Children name their parent by its index, so inserting an entry above them shifts
    // these numbers.
    EXPECT_TRUE(items[6].Expanded);
    EXPECT_EQ(items[7].Parent, 6);
    EXPECT_EQ(items[8].Parent, 6);
    EXPECT_TRUE(items[11].Expanded);
    EXPECT_EQ(items[12].Parent, 11);
    EXPECT_EQ(items[13].Parent, 11);
    ASSERT_EQ(items[15].Options.size(), 3u);
    EXPECT_EQ(items[15].Options[1].View(), "Dotted");
    // More rows than the list shows: it scrolls.
    EXPECT_GT(15 * static_cast<int>(items.size()), list->ClientHeight());

    // The label lies between the value list and the bottom half of the form.
    const TLabel* label = Form->ValueListLabel;
    EXPECT_EQ(label->Left(), 600);
    EXPECT_GT(label->Top(), list->Top() + list->Height());
    EXPECT_LT(label->Top() + label->Height(), 290);
    // Entry 0 has been entered already while the form started, but none has been left.
    EXPECT_EQ(label->Caption(), "OnObjectEnter: 0   OnObjectLeave: -");

    Backend.Advance(1000);
    // Rows are 15 pixels high, so y = 37 falls in the middle of row 2, Ratio. No group stands
    // above it, so row and index agree.
    TestInput::Click(list, 40, 2 * 15 + 7);
    // End and then Shift+Home select the whole text, so that typing replaces "2.5" instead of
    // adding to it.
    TestInput::PressKey(VK_END);
    TestInput::PressKey(VK_HOME, ssShift);
    TestInput::Type("1e3");
    // Moving down leaves Ratio, which turns the typed text into a number and writes it back in
    // plain form, "1e3" as "1000", and then enters entry 3.
    TestInput::PressKey(VK_DOWN);
    EXPECT_EQ(label->Caption(), "OnObjectEnter: 3   OnObjectLeave: 2, '2.5' -> '1000'");

    // "..." on the font switches the face, and the entry keeps it.
    Backend.Advance(1000);
    // y = 82 lies in row 5, the Font entry; entering it comes first, as the button clicked next
    // belongs to the entry being edited.
    TestInput::Click(list, 40, 5 * 15 + 7);
    Backend.Advance(1000);
    TestInput::Click(list->Button(), 6, 6);
    EXPECT_EQ(list->Edit()->Text(), "MS Sans Serif");
    // Going to the neighbouring entry and back makes the edit show the stored value again, so a
    // face that had changed only in the edit would be noticed.
    TestInput::PressKey(VK_UP);
    TestInput::PressKey(VK_DOWN);
    EXPECT_EQ(list->Edit()->Text(), "MS Sans Serif");
    EXPECT_EQ(items[5].Value.View(), "MS Sans Serif");
}

// Under a locale that writes a comma before the fraction, the gallery writes its numbers as the
// list does: leaving Ratio untouched keeps its value, and a typed fraction is read.
TEST_F(GalleryFormTest, TheValueListsNumbersFollowTheLocale) {
    // The fixture has already built a form under the full stop, so the form has to be made again
    // once the comma is set. This scope ends with the test body, before the fixture destroys the
    // form.
    TSeparatorScope comma(',');
    MakeForm();
    // Taken only after MakeForm, since the list of the first form went with it.
    TKivValueList* list = Form->ValueList1;
    const TkivValueArray& items = list->Values()->Items;
    EXPECT_EQ(items[2].Value.View(), "2,5");
    // Entry 16 is Scale, the other fraction in the list; the integer in entry 1 has no separator
    // and reads the same under both.
    EXPECT_EQ(items[16].Value.View(), "1,25");
    EXPECT_EQ(items[1].Value.View(), "7");
    Backend.Advance(1000);
    TestInput::Click(list, 40, 2 * 15 + 7);   // Ratio
    Backend.Advance(1000);
    TestInput::Click(list, 40, 1 * 15 + 7);   // Count
    EXPECT_EQ(items[2].Value.View(), "2,5");
    // The text before and after the visit is the same, so leaving an entry reports it even when
    // nothing was typed, and reading the number and writing it again kept the comma.
    EXPECT_EQ(Form->ValueListLabel->Caption(), "OnObjectEnter: 1   OnObjectLeave: 2, '2,5' -> '2,5'");
    // Goes from Count back down to Ratio, whose text is then selected and replaced as a whole.
    TestInput::PressKey(VK_DOWN);
    TestInput::PressKey(VK_END);
    TestInput::PressKey(VK_HOME, ssShift);
    TestInput::Type("0,125");
    // The typed text reaches the entry when it is left, so the value is checked only after this
    // key.
    TestInput::PressKey(VK_DOWN);
    EXPECT_EQ(items[2].Value.View(), "0,125");
}
