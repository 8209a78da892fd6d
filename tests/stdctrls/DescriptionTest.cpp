// The controls in form descriptions: read with their published properties, written back the same.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "platform/classes/FormStream.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/stdctrls/MwCustomEdit.h"
#include "platform/controls/stdctrls/StdCtrlClasses.h"
#include "tests/stdctrls/StdCtrlsFixture.h"

namespace {

// A form with one published handler, counting the changes of whatever it is bound to.
class TDescribedForm : public TForm {
    KIV_DECLARE_CLASS(TDescribedForm)
public:
    // The name given here is what a description's `OnChange = SomethingChanged` is looked up by.
    // The outer lambda receives the form and returns an event tied to that very instance, so the
    // count lands on the form that was read and not on a shared counter. The event keeps a plain
    // pointer to the form and must not be called after the form is gone.
    explicit TDescribedForm(TComponent* owner) : TForm(owner) {
        PublishMethod<TDescribedForm, TNotifyEvent>(
            "SomethingChanged", [](TDescribedForm* f) -> TNotifyEvent { return [f](TObject*) { ++f->Changes; }; });
    }
    int Changes = 0;
};

}  // namespace

KIV_IMPLEMENT_CLASS(TDescribedForm, TForm)

namespace {

class DescriptionTest : public HeadlessTest {
protected:
    // A description names its classes as text, so they have to be registered before anything is
    // read. gtest builds the fixture anew for each test, which repeats these calls within one
    // process.
    DescriptionTest() {
        RegisterControlClasses();
        RegisterStdCtrlClasses();
        RegisterClass(TDescribedForm::StaticClass());
    }
    // The caller owns the root, and a test that leaves early still frees it. An exception from
    // ReadComponent passes straight through, which BadValuesAreErrorsNamingTheLine depends on.
    std::unique_ptr<TComponent> Read(std::string_view text) {
        return std::unique_ptr<TComponent>(ReadComponent(text, nullptr));
    }
};

// Several values are chosen for what they test: 'it''s'#9'here' holds a doubled quote and a tab
// given by its number, Memo2 leaves WordWrap out so that its default shows, Label1 has no size,
// and Edit1 asks for a height its font overrides. Memo2 and Edit1 name the same handler, so one
// counter serves both.
const char* const kDescription = R"(object Form1: TDescribedForm
  Left = 192
  Top = 107
  ClientWidth = 688
  ClientHeight = 453
  object Label1: TLabel
    Left = 400
    Top = 7
    Caption = 'Keywords:'
    Transparent = True
  end
  object Button1oooo: TButton
    Left = 297
    Top = 315
    Width = 75
    Height = 25
    Caption = 'Button1oooo'
    TabOrder = 0
  end
  object Memo2: TMemo
    Left = 376
    Top = 22
    Width = 185
    Height = 281
    Font.Color = clRed
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsBold]
    Lines.Strings = (
      'alpha'
      'beta'
      'gamma')
    ScrollBars = ssVertical
    WantTabs = True
    OnChange = SomethingChanged
    TabOrder = 1
  end
  object Edit1: TEdit
    Left = 10
    Top = 10
    Width = 100
    Height = 13
    BorderStyle = bsNone
    Text = 'it''s'#9'here'
    OnChange = SomethingChanged
    TabOrder = 2
  end
  object ListBox1: TListBox
    Left = 10
    Top = 40
    Width = 121
    Height = 97
    Ctl3D = False
    Items.Strings = (
      'one'
      'two')
    ItemIndex = 1
    TabOrder = 3
  end
  object mwCustomEdit1: TmwCustomEdit
    Left = 179
    Top = 346
    Width = 366
    Height = 100
    Cursor = crIBeam
    Font.Height = -13
    Font.Name = 'Courier New'
    Lines.Strings = (
      'mwCustomEdit1')
    MaxUndo = 5
    ReadOnly = False
    WantTabs = False
    Keystrokes.Strings = (
      'ecUp=Up'
      'ecSelUp=Shift+Up'
      'ecUndo=Alt+Backspace'
      'ecSetMarker3=Shift+Ctrl+3')
    TabOrder = 4
  end
end
)";

TEST_F(DescriptionTest, ReadsEveryControlWithItsPublishedProperties) {
    auto root = Read(kDescription);
    auto* form = dynamic_cast<TDescribedForm*>(root.get());
    ASSERT_NE(form, nullptr);
    auto* label = dynamic_cast<TLabel*>(form->FindComponent("Label1"));
    auto* button = dynamic_cast<TButton*>(form->FindComponent("Button1oooo"));
    auto* memo = dynamic_cast<TMemo*>(form->FindComponent("Memo2"));
    auto* edit = dynamic_cast<TEdit*>(form->FindComponent("Edit1"));
    auto* list = dynamic_cast<TListBox*>(form->FindComponent("ListBox1"));
    auto* mw = dynamic_cast<TmwCustomEdit*>(form->FindComponent("mwCustomEdit1"));
    // The checks below go through all six pointers, so a missing control or one of the wrong class
    // has to end the test here.
    ASSERT_TRUE(label && button && memo && edit && list && mw);
    EXPECT_EQ(label->Caption(), "Keywords:");
    EXPECT_TRUE(label->Transparent());
    // Label1 has no Width in the description, so the value can only come from measuring the
    // caption with the label's font.
    EXPECT_EQ(label->Width(), MeasureText(label->Font(), "Keywords:").cx) << "AutoSize after loading";
    EXPECT_EQ(button->Caption(), "Button1oooo");
    // Every line ends with CR LF, the last one too, and that final break does not count as a
    // fourth line.
    EXPECT_EQ(memo->Text(), "alpha\r\nbeta\r\ngamma\r\n");
    EXPECT_EQ(memo->Lines()->Count(), 3);
    EXPECT_EQ(memo->ScrollBars(), TScrollStyle::ssVertical);
    EXPECT_TRUE(memo->WantTabs());
    EXPECT_TRUE(memo->WordWrap());
    EXPECT_EQ(memo->Font()->Color(), clRed);
    EXPECT_EQ(memo->SelStart(), 0) << "loading leaves the caret at the start";
    EXPECT_EQ(edit->BorderStyle(), TBorderStyle::bsNone);
    EXPECT_EQ(edit->Text(), "it's\there");
    // The description says 13, but the borderless edit takes the height of its line.
    EXPECT_EQ(edit->Height(), edit->LineHeight());
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_FALSE(list->Ctl3D());
    EXPECT_EQ(mw->Cursor(), crIBeam);
    EXPECT_EQ(mw->Font()->Name(), "Courier New");
    EXPECT_EQ(mw->MaxUndo(), 5);
    EXPECT_EQ(mw->Lines()->Get(0), "mwCustomEdit1");
    ASSERT_EQ(mw->Keystrokes()->Count(), 4);
    EXPECT_EQ(mw->Keystrokes()->Item(3), (TmwKeyStroke{ecSetMarker3, '3', ssShift | ssCtrl}));
    // This has to stand before the two changes below, which raise the counter themselves.
    EXPECT_EQ(form->Changes, 0) << "no OnChange while the description is read";

    // The events are bound to the form's handler.
    memo->Lines()->Add("delta");
    // One change in the memo and one in the edit reach the same form: 0 + 1 + 1 = 2.
    edit->SetText("x");
    EXPECT_EQ(form->Changes, 2);
}

TEST_F(DescriptionTest, WritingAndReadingAgainGivesTheSameDescription) {
    auto root = Read(kDescription);
    const std::string written = WriteComponentRes(root.get());
    auto again = Read(written);
    // The second writing is held against the first and not against kDescription, whose order and
    // choice of lines need not be what the writer produces. Agreement shows that nothing written
    // is lost or altered when it is read back.
    EXPECT_EQ(WriteComponentRes(again.get()), written);
    // What was read is written, defaults are not.
    EXPECT_NE(written.find("'ecSetMarker3=Shift+Ctrl+3'"), std::string::npos) << written;
    EXPECT_NE(written.find("ScrollBars = ssVertical"), std::string::npos);
    EXPECT_NE(written.find("BorderStyle = bsNone"), std::string::npos);
    EXPECT_NE(written.find("OnChange = SomethingChanged"), std::string::npos);
    EXPECT_EQ(written.find("WordWrap"), std::string::npos) << "on by default";
    EXPECT_EQ(written.find("Text = ''"), std::string::npos);
}

TEST_F(DescriptionTest, TheDefaultKeystrokeTableIsWrittenAndReadBackWhole) {
    TForm form(nullptr);
    form.SetName("Form1");
    auto* mw = new TmwCustomEdit(&form);
    // Both names matter: the written text carries them, and FindComponent looks for the control by
    // its name after reading.
    mw->SetName("mwCustomEdit1");
    mw->SetParent(&form);
    const std::string written = WriteComponentRes(&form);
    auto again = Read(written);
    auto* read = dynamic_cast<TmwCustomEdit*>(again->FindComponent("mwCustomEdit1"));
    ASSERT_NE(read, nullptr);
    // The control was given no keystrokes of its own, so the whole built-in table has to survive
    // the trip, in the same order.
    EXPECT_EQ(read->Keystrokes()->Items(), DefaultKeyStrokes());
    EXPECT_EQ(read->Keystrokes()->Count(), 79);
}

TEST_F(DescriptionTest, BadValuesAreErrorsNamingTheLine) {
    struct Case {
        const char* property;
        int line;
    };
    const Case cases[] = {
        {"Keystrokes.Strings = ( 'ecUp=Up' 'ecNope=Down' )", 3},
        {"Keystrokes.Strings = ( 'ecUp=Up' 'ecDown=Up' )", 3},      // a shortcut bound twice
        {"Keystrokes.Strings = ( 'ecUp=Hyper+Up' )", 3},
        {"ScrollBars = ssDiagonal", 3},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("object Form1: TForm\n  object M: TmwCustomEdit\n    ") + c.property +
                                 "\n  end\nend\n";
        try {
            // Reading must throw. Coming back normally is recorded as a failure without stopping
            // the loop, and an exception of another type is not caught here and fails the test.
            Read(text);
            ADD_FAILURE() << c.property << " was accepted";
        } catch (const EFormError& e) {
            EXPECT_EQ(e.Line(), c.line) << c.property << ": " << e.what();
        }
    }
}

TEST(KeyStrokes, DefaultTableHas79DistinctBindingsThatReadBackFromTheirText) {
    const std::vector<TmwKeyStroke>& table = DefaultKeyStrokes();
    ASSERT_EQ(table.size(), 79u);
    std::set<std::pair<WORD, TShiftState>> keys;
    for (const TmwKeyStroke& k : table) {
        // insert reports false in `second` when the same key with the same shift state is already
        // in the set; the command is left out of the pair, so two commands on one shortcut are
        // caught.
        EXPECT_TRUE(keys.insert({k.Key, k.Shift}).second) << KeyStrokeText(k) << " bound twice";
        TmwKeyStroke back;
        ASSERT_TRUE(ParseKeyStroke(KeyStrokeText(k), back)) << KeyStrokeText(k);
        EXPECT_EQ(back, k);
    }
    // Fixes one place in the order of the table as well as the form of the text: command, equals
    // sign, modifiers, key.
    EXPECT_EQ(KeyStrokeText(table[5]), "ecSelUp=Shift+Up");
}

TEST(KeyStrokes, ShortcutText) {
    struct Case {
        const char* text;
        bool ok;
        WORD key;
        TShiftState shift;
    };
    // Blanks around the parts and the case of letters do not matter: " shift + ctrl + pageDown "
    // gives VK_NEXT with both modifiers, and "Ctrl+z" gives 'Z'. A dollar sign starts a
    // hexadecimal key code, of which 0 is refused. A repeated modifier, a missing key and an
    // unknown modifier are refused too.
    const Case cases[] = {
        {"Up", true, VK_UP, 0},
        {" shift + ctrl + pageDown ", true, VK_NEXT, ssShift | ssCtrl},
        {"Alt+Backspace", true, VK_BACK, ssAlt},
        {"Ctrl+z", true, 'Z', ssCtrl},
        {"F12", true, VK_F12, 0},
        {"$BA", true, 0xBA, 0},
        {"Ctrl+Ctrl+A", false, 0, 0},
        {"Ctrl+", false, 0, 0},
        {"", false, 0, 0},
        {"$0", false, 0, 0},
        {"Meta+A", false, 0, 0},
    };
    for (const Case& c : cases) {
        WORD key = 0;
        TShiftState shift = 0;
        EXPECT_EQ(TextToShortCut(c.text, key, shift), c.ok) << c.text;
        // For refused text the key and shift columns are only fillers, and what the outputs hold
        // then is not checked.
        if (c.ok) {
            EXPECT_EQ(key, c.key) << c.text;
            EXPECT_EQ(shift, c.shift) << c.text;
            WORD key2 = 0;
            TShiftState shift2 = 0;
            // The text made from the result may be spelled differently from c.text, so the
            // comparison is by key and shift after parsing it again.
            EXPECT_TRUE(TextToShortCut(ShortCutText(key, shift), key2, shift2));
            EXPECT_EQ(key2, key);
            EXPECT_EQ(shift2, shift);
        }
    }
}

}  // namespace
