// The form description: reading every kind of value, the round trip through the writer, and
// every kind of bad input answered with the line and what was expected, leaving nothing behind.
#include <gtest/gtest.h>

#include "platform/classes/FormStream.h"
#include "tests/classes/FormTestClasses.h"

namespace {

// Reads form descriptions into test components and checks the resulting fields, event bindings,
// owners and parents, then writes the components out again and compares the text. Good input goes
// through reader, writer and reader again, so the two must agree on the notation. Bad input is run
// both ways: without a handler the first error is thrown, with one the errors are collected and
// reading goes on. The fixture prepares the class registry and the shared log before each test and
// checks the shared count of live panels after it.
class FormStream : public ::testing::Test {
protected:
    // Descriptions name classes by text, so they must be registered before the first read. The log
    // is static and would otherwise still hold the entries of the test before.
    FormStream() {
        RegisterTestClasses();
        TTestPanel::LoadedLog.clear();
    }
    // Runs after the test body has returned, when the forms on its stack and the components they
    // own are already destroyed; a count above 0 is a panel nobody freed.
    ~FormStream() override { EXPECT_EQ(TTestPanel::Alive, 0) << "a component was left behind"; }
};

// Puts the notations side by side: doubled apostrophes and #13#10 in a string, names or numbers
// for colours and cursors, a $ number, hex digits split by a blank and in either case, strings
// joined with +, a method name in another letter case, and an object with no name.
const char* const kEveryKind = R"(object Form1: TTestForm
  Left = -12
  Caption = 'it''s'#13#10'two lines'
  Visible = False
  Color = clWindow
  BevelKind = bkTile
  Anchors = [akLeft, akBottom]
  Cursor = crIBeam
  Font.Name = 'Courier New'
  Font.Height = -13
  Font.Color = 16776960
  Font.Style = [fsBold]
  Lines.Strings = (
    'alpha'
    'beta'
    '')
  Data = {
    00FF10 7a}
  OnClick = FormClick
  object Panel1: TTestPanel
    Color = $80000005
    Cursor = -21
    Elements.Items = {0200000041FF}
    OnKey = formkey
    object Label1: TTestLabel
      Caption = 'abc' +
        'def'
      WordWrap = true
      OnClick = FormClick
    end
  end
  object TTestPanel
  end
end
)";

TEST_F(FormStream, ReadsEveryKindOfValue) {
    TTestForm form(nullptr);
    ReadComponentRes(kEveryKind, &form);
    EXPECT_EQ(form.Name(), "Form1");
    EXPECT_EQ(form.FLeft, -12);
    EXPECT_EQ(form.FCaption, "it's\r\ntwo lines");
    EXPECT_FALSE(form.FVisible);
    EXPECT_EQ(form.FColor, clWindow);
    EXPECT_EQ(form.FBevelKind, 1);
    // Each set member is a bit at its place in the declared list: akLeft is at 0 and gives 1,
    // akBottom is at 3 and gives 8.
    EXPECT_EQ(form.FAnchors, 1u | 8u);
    EXPECT_EQ(form.FCursor, -4);
    EXPECT_EQ(form.FFont->FName, "Courier New");
    EXPECT_EQ(form.FFont->FHeight, -13);
    EXPECT_EQ(form.FFont->FColor, 0xFFFF00u);
    EXPECT_EQ(form.FFont->FStyle, 1u);
    // The third string is empty but still counts as a line, hence the second CRLF at the end.
    EXPECT_EQ(form.FLines->Text(), "alpha\r\nbeta\r\n\r\n");
    EXPECT_EQ(form.FData, (std::vector<uint8_t>{0x00, 0xFF, 0x10, 0x7A}));

    // Children are owned by the root and parented by their enclosing object.
    ASSERT_EQ(form.ComponentCount(), 3);
    auto* panel = dynamic_cast<TTestPanel*>(form.FindComponent("Panel1"));
    auto* label = dynamic_cast<TTestLabel*>(form.FindComponent("Label1"));
    ASSERT_TRUE(panel && label);
    EXPECT_EQ(panel->FParent, &form);
    EXPECT_EQ(label->FParent, panel);
    EXPECT_EQ(label->Owner(), &form);
    EXPECT_EQ(panel->FColor, clWindow);
    EXPECT_EQ(panel->FCursor, -21);
    // The block is 02000000 41FF: a 4-byte count of 2, low byte first, then the two bytes; the
    // count itself is not kept.
    EXPECT_EQ(panel->FElements->FItems, (std::vector<uint8_t>{0x41, 0xFF}));
    EXPECT_EQ(label->FCaption, "abcdef");
    EXPECT_TRUE(label->FWordWrap);
    EXPECT_EQ(form.Components(2)->Name(), "");

    // Event names bind to the root's published methods, whatever their letter case.
    ASSERT_TRUE(form.OnClick && label->OnClick && panel->OnKey);
    label->OnClick(label);
    EXPECT_EQ(form.Clicks, (std::vector<TObject*>{label}));
    int key = 13;
    panel->OnKey(panel, key);
    EXPECT_EQ(key, 0);
    // The description says formkey; the recorded name takes the spelling the method was published
    // under.
    EXPECT_EQ(panel->BoundEventNames().at("OnKey"), "FormKey");

    // Loaded runs once per component, root first, after every component exists.
    EXPECT_EQ(TTestPanel::LoadedLog, (std::vector<std::string>{"Form1/3", "Panel1/3", "Label1/3", "/3"}));
    EXPECT_FALSE(form.ComponentState() & (csLoading | csReading));
    EXPECT_FALSE(label->ComponentState() & (csLoading | csReading));
}

// The start of the writer's output for the tree above, up to the label's header. It differs from
// what was read: 16776960 comes back as clAqua, hex is in capitals on its own line, and default
// values such as Left = 0 are written out. The form's Elements.Items appears as a count of zero
// because that block is written even when it is empty, while Panel1 has no Data line because an
// empty Data is left out.
const char* const kWritten = R"(object Form1: TTestForm
  Left = -12
  Caption = 'it''s'#13#10'two lines'
  Visible = False
  Color = clWindow
  BevelKind = bkTile
  Anchors = [akLeft, akBottom]
  Cursor = crIBeam
  Font.Name = 'Courier New'
  Font.Height = -13
  Font.Color = clAqua
  Font.Style = [fsBold]
  Lines.Strings = (
    'alpha'
    'beta'
    '')
  Elements.Items = {
    00000000}
  OnClick = FormClick
  Data = {
    00FF107A}
  object Panel1: TTestPanel
    Left = 0
    Caption = ''
    Visible = True
    Color = clWindow
    BevelKind = bkNone
    Anchors = []
    Cursor = -21
    Font.Name = 'MS Sans Serif'
    Font.Height = -11
    Font.Color = clWindowText
    Font.Style = []
    Lines.Strings = ()
    Elements.Items = {
      0200000041FF}
    OnKey = FormKey
    object Label1: TTestLabel
)";

// Compares the text twice: against the expected start, then against what a second form writes
// after reading it. The second comparison also covers what lies beyond the expected start, such as
// the label's properties.
TEST_F(FormStream, WriterLaysTheTreeOutSoThatReadingItAgainGivesTheSameTree) {
    TTestForm form(nullptr);
    ReadComponentRes(kEveryKind, &form);
    const std::string written = WriteComponentRes(&form);
    EXPECT_EQ(written.substr(0, std::string(kWritten).size()), kWritten);
    // The label's inner panel is its own, not the description's: it is not written.
    EXPECT_EQ(written.find("object Label1: TTestLabel"), written.rfind("object Label1: TTestLabel"));
    // An empty name is written as the class alone, with no colon, which the reader takes back as
    // an unnamed object.
    EXPECT_NE(written.find("\n  object TTestPanel\n"), std::string::npos);

    TTestForm again(nullptr);
    ReadComponentRes(written, &again);
    EXPECT_EQ(WriteComponentRes(&again), written);
    // Panel1, Label1 and the unnamed panel; the label's inner panel is owned by the label and does
    // not count here.
    EXPECT_EQ(again.ComponentCount(), 3);
    auto* label = dynamic_cast<TTestLabel*>(again.FindComponent("Label1"));
    ASSERT_TRUE(label && label->OnClick);
    EXPECT_EQ(label->ComponentCount(), 1); // its inner panel only
}

TEST_F(FormStream, StringsOfAnyBytesAndLengthSurviveTheRoundTrip) {
    std::string every;
    // Starts at 0, so the caption has to be handled by its length: as a C string it would end at
    // once.
    for (int c = 0; c < 256; ++c)
        every += static_cast<char>(c);
    TTestForm form(nullptr);
    form.FCaption = every + "''" + std::string(150, 'x');
    // Three lines: a lone apostrophe, one with bytes above 127, and one of 70 # signs, which must
    // come back as text and not as character codes.
    form.FLines->SetText("'\r\n\xE9t\xE9\r\n" + std::string(70, '#'));
    const std::string written = WriteComponentRes(&form);
    for (char c : written) // the text itself is plain ASCII
        EXPECT_TRUE((c >= 32 && c < 127) || c == '\n') << static_cast<int>(static_cast<unsigned char>(c));
    TTestForm again(nullptr);
    ReadComponentRes(written, &again);
    EXPECT_EQ(again.FCaption, form.FCaption);
    EXPECT_EQ(again.FLines->Text(), form.FLines->Text());
}

TEST_F(FormStream, ReadComponentCreatesTheRootThroughTheRegistry) {
    TComponent owner(nullptr);
    TComponent* root = ReadComponent("object P: TTestPanel\n object Q: TTestLabel Left = 3 end\nend", &owner);
    ASSERT_NE(dynamic_cast<TTestPanel*>(root), nullptr);
    EXPECT_EQ(root->Owner(), &owner);
    EXPECT_EQ(root->Name(), "P");
    EXPECT_EQ(dynamic_cast<TTestLabel*>(root->FindComponent("Q"))->FLeft, 3);

    // The class is known and only the value of Left is wrong, so a root made by then has to be
    // freed before the error reaches the caller.
    EXPECT_THROW(ReadComponent("object X: TTestPanel\n  Left = 'x'\nend", &owner), EFormError);
    EXPECT_EQ(owner.ComponentCount(), 1); // the failed root is gone again
}

// One faulty text, the line its error must give, and the message without the "line N: " in front,
// which the test adds itself.
struct BadCase {
    const char* text;
    int line;
    const char* message;
};

// Each is read into a form that already exists; after the error the form holds nothing that
// the description made.
const BadCase kBadCases[] = {
    {"", 1, "expected object, found end of text"},
    {"objekt Form1: TTestForm\nend", 1, "expected object, found objekt"},
    {"object Form1: TTestForm\n  object X: TNope\n  end\nend", 2, "unknown class TNope: expected a registered component class"},
    {"object Form1: TTestForm\n  Foo = 1\nend", 2, "unknown property Foo of TTestForm"},
    {"object Form1: TTestForm\n  Font.Size = 1\nend", 2, "unknown property Font.Size of TTestForm (TTestFont has no Size)"},
    {"object Form1: TTestForm\n  Caption.X = 1\nend", 2, "unknown property Caption.X of TTestForm"},
    {"object Form1: TTestForm\n  Left = 'x'\nend", 2, "expected an integer for Left, found a string"},
    {"object Form1: TTestForm\n  Left = 2147483648\nend", 2, "integer out of range for Left: expected -2147483648 to 2147483647"},
    {"object Form1: TTestForm\n  Visible = 1\nend", 2, "expected True or False for Visible, found 1"},
    {"object Form1: TTestForm\n  Caption = Hello\nend", 2, "expected a string in apostrophes for Caption, found Hello"},
    {"object Form1: TTestForm\n  BevelKind = bkNope\nend", 2, "expected bkNone, bkTile, bkSoft or bkFlat for BevelKind, found bkNope"},
    {"object Form1: TTestForm\n  Anchors = [akLeft, akFoo]\nend", 2, "expected akLeft, akTop, akRight or akBottom in the set of Anchors, found akFoo"},
    {"object Form1: TTestForm\n  Anchors = [akLeft akTop]\nend", 2, "expected ',' or ']' in the set begun on line 2, found akTop"},
    {"object Form1: TTestForm\n  Color = 'red'\nend", 2, "expected a colour name or number for Color, found a string"},
    {"object Form1: TTestForm\n  Cursor = crNope\nend", 2, "expected crDefault, crArrow, crIBeam or an integer for Cursor, found crNope"},
    {"object Form1: TTestForm\n  Lines = ('a')\nend", 2, "Lines is a string list: expected Lines.Strings = ( ... )"},
    {"object Form1: TTestForm\n  Lines.Strings = 'a'\nend", 2, "expected a list of strings in parentheses for Lines.Strings, found a string"},
    {"object Form1: TTestForm\n  Lines.Strings = (\n 'a'\n 12)\nend", 4, "expected a string or ')' in the list begun on line 2, found 12"},
    {"object Form1: TTestForm\n  Font = 1\nend", 2, "Font is an object: expected its properties, as in Font.Name = ..."},
    {"object Form1: TTestForm\n  Data = 12\nend", 2, "expected binary data in braces for Data, found 12"},
    {"object Form1: TTestForm\n  Data = {0102\n", 3, "truncated binary block: expected }"},
    {"object Form1: TTestForm\n  Data = {010}\nend", 2, "odd number of hex digits in binary block"},
    {"object Form1: TTestForm\n  Data = {01\n zz}\nend", 3, "expected hex digits or } in binary block, found 'z'"},
    {"object Form1: TTestForm\n  Elements.Items = {05000000}\nend", 2, "Elements.Items: Stream read error"},
    {"object Form1: TTestForm\n  Caption = 'abc\nend", 2, "unterminated string: expected ' before the end of the line"},
    {"object Form1: TTestForm\n  Caption = 'a'#300\nend", 2, "character code out of range: expected 0 to 255 after #"},
    {"object Form1: TTestForm\n  Caption = 'a' + 1\nend", 2, "expected a string after '+', found 1"},
    {"object Form1: TTestForm\n  Left 1\nend", 2, "expected '=' after Left, found 1"},
    {"object Form1: TTestForm\n  Left = @\nend", 2, "unexpected '@'"},
    {"object Form1: TTestForm\n  Left = 12abc\nend", 2, "expected a number, found 12a..."},
    {"object Form1: TTestForm\n  Left =\nend", 3, "expected a value for Left, found end"},
    {"object Form1: TTestForm\n  OnClick = Nope\nend", 2, "unknown method Nope for OnClick: expected a published method of TTestForm"},
    {"object Form1: TTestForm\n  OnKey = FormClick\nend", 2, "method FormClick does not fit the event OnKey"},
    {"object Form1: TTestForm\n  OnClick = 'FormClick'\nend", 2, "expected the name of a method of TTestForm for OnClick, found a string"},
    {"object Form1: TTestLabel\nend", 1, "expected a description of TTestForm or a class it derives from, found TTestLabel"},
    {"object Form1: TTestForm\n  object P: TTestPanel\n  end\n  object p: TTestPanel\n  end\nend", 4, "A component named p already exists"},
    {"object Form1: TTestForm\n  object : TTestPanel\n  end\nend", 2, "expected a component name after object, found ':'"},
    {"object Form1: TTestForm\n  object P: TTestPanel\n  end\nend\nobject", 5, "expected the end of the text after the root object's end, found object"},
    // Missing end: the error comes at the end of the text and names the open object.
    {"object Form1: TTestForm\n  object P: TTestPanel\n    Left = 1\n  end\n", 5,
     "expected a property, object or end of Form1 (begun on line 1), found end of text"},
    // A component's Loaded refusing what it was given: the error names its object's line.
    {"object Form1: TTestForm\n  object P: TTestPanel\n  end\n  object Q: TTestPanel\n    Caption = 'refuse'\n  end\nend", 4,
     "Q finds the description incomplete"},
    // A fault deep inside after components were made: all of them are freed again.
    {"object Form1: TTestForm\n  object A: TTestPanel\n    object B: TTestLabel\n    end\n    object C: TTestPanel\n"
     "      Foo = 1\n    end\n  end\nend", 6, "unknown property Foo of TTestPanel"},
};

TEST_F(FormStream, BadInputNamesTheLineAndWhatWasExpected) {
    for (const BadCase& c : kBadCases) {
        TTestForm form(nullptr);
        try {
            ReadComponentRes(c.text, &form);
            ADD_FAILURE() << "no error for:\n" << c.text;
        } catch (const EFormError& e) {
            EXPECT_EQ(e.Line(), c.line) << c.text;
            EXPECT_EQ(e.Message(), "line " + std::to_string(c.line) + ": " + c.message) << c.text;
        }
        // The caller's form survives the error, but the components read into it do not: its owned
        // list and its child list must both be empty.
        EXPECT_EQ(form.ComponentCount(), 0) << c.text;
        EXPECT_TRUE(form.FChildren.empty()) << c.text;
        // The form itself is the one panel left. A label left behind would add two, itself and its
        // inner panel.
        EXPECT_EQ(TTestPanel::Alive, 1) << c.text;
    }
}

// A megabyte of one name wherever a message quotes the input: the message shows its first 40
// bytes and "...", so a hostile description cannot make a message as large as itself.
TEST_F(FormStream, MessagesQuoteLongInputAsAShortExcerpt) {
    const std::string huge = "Q" + std::string(1 << 20, 'w');
    // The 40 bytes include the prefix: for "Font." they are those five, the Q and 34 w, and then
    // come the three dots.
    auto first = [&](const std::string& prefix) { return (prefix + huge).substr(0, 40) + "..."; };
    // '@' stands for the huge name in the text, for its excerpt in the message.
    auto expand = [](std::string pattern, const std::string& by) {
        // Ends because each pass removes one @ and the inserted text contains none.
        for (size_t at; (at = pattern.find('@')) != std::string::npos;)
            pattern.replace(at, 1, by);
        return pattern;
    };
    const std::pair<std::string, std::string> cases[] = {
        {"@ Form1: TTestForm\nend", "expected object, found @"},
        {"object Form1: TTestForm\n  object X: @\n  end\nend", "unknown class @: expected a registered component class"},
        {"object Form1: @\nend", "expected a description of TTestForm or a class it derives from, found @"},
        {"object Form1: TTestForm\n  @ = 1\nend", "unknown property @ of TTestForm"},
        {"object Form1: TTestForm\n  @.Name = 1\nend", "unknown property @ of TTestForm"},
        {"object Form1: TTestForm\n  Font.@ = 1\nend",
         "unknown property " + first("Font.") + " of TTestForm (TTestFont has no @)"},
        {"object Form1: TTestForm\n  Caption = @\nend", "expected a string in apostrophes for Caption, found @"},
        {"object Form1: TTestForm\n  Anchors = [akLeft, @]\nend",
         "expected akLeft, akTop, akRight or akBottom in the set of Anchors, found @"},
        {"object Form1: TTestForm\n  OnClick = @\nend", "unknown method @ for OnClick: expected a published method of TTestForm"},
        {"object Form1: TTestForm\n  Left = " + std::string(1 << 20, '7') + "x\nend",
         "expected a number, found " + std::string(40, '7') + "..."},
        {"object Form1: TTestForm\n  object @: TTestPanel\n  end\n  object @: TTestPanel\n  end\nend",
         "A component named @ already exists"},
    };
    for (const auto& [text, message] : cases) {
        TTestForm form(nullptr);
        try {
            ReadComponentRes(expand(text, huge), &form);
            ADD_FAILURE() << "no error for " << text;
        } catch (const EFormError& e) {
            const std::string got = e.Message().substr(e.Message().find(": ") + 2);
            // The cut is longer than any of the expected messages, so an unshortened message still
            // differs, and a failure prints at most 300 characters of it.
            EXPECT_EQ(got.substr(0, 300), expand(message, first(""))) << text;
        }
    }
}

TEST_F(FormStream, DeepNestingIsAnErrorNotACrash) {
    std::string text;
    // No object is closed, so without a limit the reader would go 5000 levels down before it met
    // the end of the text.
    for (int i = 0; i < 5000; ++i)
        text += "object TTestPanel\n";
    TTestForm form(nullptr);
    try {
        ReadComponentRes(text, &form);
        FAIL() << "no error";
    } catch (const EFormError& e) {
        EXPECT_EQ(e.Line(), 202);
        EXPECT_NE(e.Message().find("nested too deeply"), std::string::npos);
    }
}

// With an error handler the reader goes on: each error once, with its line and column, what
// came after it read; an object in error leaves out all it holds; a syntax error ends it with
// the errors before it reported and every component freed.
TEST_F(FormStream, WithAHandlerEveryErrorIsReportedAndTheRestRead) {
    const char* const text =
        "object Form1: TTestForm\n"
        "  Left = 'x'\n"
        "  object A: TTestPanel\n"
        "    Nope = 1\n"
        "    Caption = 'kept'\n"
        "  end\n"
        "  object B: TNoSuch\n"
        "    object C: TTestPanel\n"
        "    end\n"
        "  end\n"
        "  object A: TTestPanel\n"
        "  end\n"
        "  object D: TTestPanel\n"
        "    Caption = 'refuse'\n"
        "  end\n"
        "end\n";
    std::vector<std::string> errors;
    auto collect = [&](const EFormError& e) {
        errors.push_back(std::to_string(e.Line()) + ":" + std::to_string(e.Column()) + " " + e.Text());
    };
    TComponent owner(nullptr);
    TComponent* root = ReadComponent(text, &owner, collect);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "2:10 expected an integer for Left, found a string",
                          "4:5 unknown property Nope of TTestPanel",
                          "7:13 unknown class TNoSuch: expected a registered component class",
                          "11:10 A component named A already exists",
                          "13:3 D finds the description incomplete",
                      }));
    ASSERT_NE(root, nullptr);
    // Set after the unknown property in the same object, so the error cost that one property and
    // not the rest.
    EXPECT_EQ(static_cast<TTestPanel*>(root->FindComponent("A"))->FCaption, "kept");
    // C has no fault itself but stood inside the unknown B, and went with it without an error of
    // its own.
    EXPECT_EQ(root->FindComponent("C"), nullptr);
    // An error from Loaded is reported, yet the component stays.
    EXPECT_NE(root->FindComponent("D"), nullptr);
    EXPECT_EQ(root->ComponentCount(), 2);
    // Freed by hand so that the owner is empty again for the count at the end.
    delete root;

    errors.clear();
    try {
        ReadComponent("object Form1: TTestForm\n  object A: TTestPanel\n    Nope = 1\n    Left = ?\n", &owner, collect);
        ADD_FAILURE() << "no syntax error";
    } catch (const EFormError& e) {
        EXPECT_EQ(e.Line(), 4);
        EXPECT_EQ(e.Column(), 12);
    }
    EXPECT_EQ(errors, (std::vector<std::string>{"3:5 unknown property Nope of TTestPanel"}));
    EXPECT_EQ(owner.ComponentCount(), 0);
}

}  // namespace
