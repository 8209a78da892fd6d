// The demo's main form: its stored layout and settings, and its handlers as a person uses them.
#include <gtest/gtest.h>

#include <memory>

#include "app/ProjectClasses.h"
#include "app/Unit1.h"
#include "platform/classes/Stream.h"
#include "platform/gdi/Gdi.h"
#include "tests/support/HeadlessFixture.h"

namespace {

class MainFormTest : public HeadlessTest {
protected:
    MainFormTest() {
        RegisterProjectClasses();
        Form = std::make_unique<TForm1>(nullptr);
        Form->Show();
        DispatchPendingMessages();
        Described = Form->ComponentCount();
    }

    // A click on the button as a person gives it; the clock moves on so clicks never pair.
    void ClickButton1() {
        Backend.Advance(1000);
        TestInput::Click(Form->Button1oooo, 30, 12);
    }
    // Types into Memo2 after its last line, on a new line of its own.
    void TypeKeywordLine(const char* word) {
        Backend.Advance(1000);
        TestInput::Click(Form->Memo2, 90, 250);
        TestInput::PressKey(VK_END, ssCtrl);
        const AnsiString text = Form->Memo2->Text();
        if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) TestInput::PressKey(VK_RETURN);
        TestInput::Type(word);
    }
    std::string KeyWords(TKivColor* c) const {
        std::string out;
        for (int i = 0; i < c->KeyWords()->Count(); ++i) out += (i ? "," : "") + c->KeyWords()->Get(i);
        return out;
    }

    std::unique_ptr<TForm1> Form;
    int Described = 0;   // the components the stored description made
};

}  // namespace

TEST_F(MainFormTest, LayoutAndSettingsComeFromTheStoredDescription) {
    EXPECT_EQ(Form->Caption(), "Form1");
    EXPECT_EQ(Form->ClientWidth(), 688);
    EXPECT_EQ(Form->ClientHeight(), 453);
    EXPECT_EQ(Form->Left(), 192);
    EXPECT_EQ(Form->Top(), 107);
    EXPECT_EQ(Form->Color(), clBtnFace);
    EXPECT_EQ(Form->Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(Form->Font()->Height(), -11);
    EXPECT_EQ(Form->Font()->Color(), clWindowText);
    EXPECT_FALSE(Form->AutoScroll());
    EXPECT_TRUE(Form->OnCreate);

    // Every published field refers to the component of its name; the form owns them all.
    const struct {
        TControl* control;
        const char* name;
        TRect bounds;
        bool visible;
    } layout[] = {
        {Form->Label1, "Label1", Bounds(400, 7, Form->Label1->Width(), 13), true},
        {Form->Button1oooo, "Button1oooo", Bounds(297, 315, 75, 25), true},
        {Form->KivColorMemo1, "KivColorMemo1", Bounds(498, 47, 185, 89), false},
        {Form->Memo1, "Memo1", Bounds(497, 141, 185, 89), false},
        {Form->KivEditor1, "KivEditor1", Bounds(487, 269, 174, 99), false},
        {Form->mwCustomEdit1, "mwCustomEdit1", Bounds(179, 346, 366, 100), false},
        {Form->Button2, "Button2", Bounds(41, 400, 75, 25), false},
        {Form->KivValueList1, "KivValueList1", Bounds(497, 125, 225, 400), true},
        {Form->Memo2, "Memo2", Bounds(376, 22, 185, 281), true},
    };
    for (const auto& l : layout) {
        ASSERT_TRUE(l.control) << l.name;
        EXPECT_EQ(l.control->Name(), l.name);
        EXPECT_EQ(l.control->Owner(), Form.get()) << l.name;
        EXPECT_EQ(l.control->Parent(), Form.get()) << l.name;
        EXPECT_EQ(l.control->BoundsRect(), l.bounds) << l.name;
        EXPECT_EQ(l.control->Visible(), l.visible) << l.name;
    }
    // Creation order: later components lie above earlier ones.
    ASSERT_EQ(Form->ControlCount(), static_cast<int>(std::size(layout)));
    for (int i = 0; i < Form->ControlCount(); ++i) EXPECT_EQ(Form->Controls(i), layout[i].control) << i;
    // The label sizes itself to its caption in its font (49 pixels in the original face).
    EXPECT_NEAR(Form->Label1->Width(), 49, 6);

    EXPECT_EQ(Form->Label1->Caption(), "Keywords:");
    EXPECT_EQ(Form->Button1oooo->Caption(), "Button1oooo");
    EXPECT_EQ(Form->Button2->Caption(), "Button2");
    EXPECT_EQ(Form->Memo1->Lines()->Text(), "Memo1\r\n");
    EXPECT_EQ(Form->Memo2->Lines()->Text(), "alpha\r\nbeta\r\ngamma\r\n");
    EXPECT_EQ(Form->Memo2->Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(Form->Memo2->Font()->Height(), -11);
    EXPECT_EQ(Form->Memo2->Font()->Color(), clRed);
    EXPECT_EQ(Form->Memo2->Font()->Style(), fsBold);

    TmwCustomEdit* edit = Form->mwCustomEdit1;
    EXPECT_EQ(edit->Cursor(), crIBeam);
    EXPECT_EQ(edit->Font()->Name(), "Courier New");
    EXPECT_EQ(edit->Font()->Height(), -13);
    EXPECT_EQ(edit->Lines()->Text(), "mwCustomEdit1\r\n");
    EXPECT_EQ(edit->MaxUndo(), 10);
    EXPECT_FALSE(edit->ReadOnly());
    EXPECT_FALSE(edit->WantTabs());
    ASSERT_EQ(edit->Keystrokes()->Count(), 79);
    TmwKeyStrokes defaults;
    for (int i = 0; i < 79; ++i) EXPECT_EQ(edit->Keystrokes()->Get(i), defaults.Get(i)) << i;

    // Tab order among the windows.
    const std::vector<TWinControl*> tabs = Form->TabList();
    const std::vector<TWinControl*> expected = {Form->Button1oooo,    Form->KivColorMemo1, Form->Memo1,
                                                Form->KivEditor1,     Form->mwCustomEdit1, Form->Button2,
                                                Form->KivValueList1,  Form->Memo2};
    EXPECT_EQ(tabs, expected);
    EXPECT_TRUE(Form->Button1oooo->OnClick);
    EXPECT_TRUE(Form->Button2->OnClick);
    EXPECT_TRUE(Form->Memo1->OnChange);
    EXPECT_TRUE(Form->Memo2->OnChange);
}

TEST_F(MainFormTest, BeforeTheFirstClickTheHandlersDoNothing) {
    EXPECT_EQ(KivColor1, nullptr);
    TypeKeywordLine("delta");
    Form->Memo1->Lines()->Add("more");
    Form->KivColorMemo1->Lines()->Add("more");
    Form->Button2->OnClick(Form->Button2);
    EXPECT_EQ(KivColor1, nullptr);
    EXPECT_EQ(Form->ComponentCount(), Described);
}

TEST_F(MainFormTest, Button1ooooCreatesHighlightingControls) {
    ClickButton1();
    TKivColor* first = KivColor1;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Owner(), Form.get());
    EXPECT_EQ(first->Parent(), Form.get());
    EXPECT_EQ(first->BoundsRect(), Bounds(0, 0, 300, 300));
    EXPECT_TRUE(first->Visible());
    EXPECT_EQ(first->Color(), clWindow);
    EXPECT_EQ(KeyWords(first), "alpha,beta,gamma");

    // A second click makes another control at the same place, above the first; only the newest
    // follows Memo2.
    ClickButton1();
    TKivColor* second = KivColor1;
    ASSERT_NE(second, first);
    EXPECT_EQ(second->BoundsRect(), Bounds(0, 0, 300, 300));
    EXPECT_EQ(Form->Controls(Form->ControlCount() - 1), second);
    EXPECT_EQ(Form->Controls(Form->ControlCount() - 2), first);
    TypeKeywordLine("delta");
    EXPECT_EQ(KeyWords(second), "alpha,beta,delta,gamma");
    EXPECT_EQ(KeyWords(first), "alpha,beta,gamma");
}

TEST_F(MainFormTest, KeywordsFollowMemo2SortedAndCaseFolded) {
    ClickButton1();
    TypeKeywordLine("Alpha");
    TypeKeywordLine("Zeta");
    TypeKeywordLine("aLPHA");
    EXPECT_EQ(Form->Memo2->Lines()->Count(), 6);
    // Alpha and aLPHA equal alpha: one keyword each.
    EXPECT_EQ(KivColor1->KeyWords()->Count(), 4);
    EXPECT_EQ(KeyWords(KivColor1), "alpha,beta,gamma,Zeta");
    // The list stays sorted whatever the order of the memo's lines.
    Form->Memo2->Lines()->SetText("zulu\r\nMike\r\nalpha\r\n\r\nbravo");
    EXPECT_EQ(KeyWords(KivColor1), ",alpha,bravo,Mike,zulu");
}

TEST_F(MainFormTest, NewKeywordsShowAtTheNextRepaint) {
    ClickButton1();
    Backend.Advance(1000);
    TestInput::Click(KivColor1, 100, 100);
    TestInput::Type("delta gamma");
    // The control's runs are the text drawn in its fonts (Courier New, 12 pixels).
    TGdiLog log;
    auto controlRuns = [&log] {
        std::vector<TGdiRecord> runs;
        for (const TGdiRecord& r : log.Records)
            if (r.kind == TGdiRecord::Text && r.font.lfFaceName == "Courier New" && r.font.lfHeight == -12)
                runs.push_back(r);
        return runs;
    };
    TypeKeywordLine("delta");
    EXPECT_EQ(KeyWords(KivColor1), "alpha,beta,delta,gamma");
    // Nothing of the control repainted while the keywords changed.
    EXPECT_TRUE(controlRuns().empty());
    KivColor1->Refresh();
    bool delta = false, gamma = false;
    for (const TGdiRecord& r : controlRuns()) {
        if (r.text == "delta") delta = r.textColor == clRed && r.font.lfWeight >= FW_BOLD;
        if (r.text == "gamma") gamma = r.textColor == clRed && r.font.lfWeight >= FW_BOLD;
    }
    EXPECT_TRUE(delta);
    EXPECT_TRUE(gamma);
}

TEST_F(MainFormTest, Memo1ReplacesTheLinesOfTheNewestControl) {
    ClickButton1();
    Form->Memo1->Lines()->SetText("line one\r\n(* two *)");
    ASSERT_EQ(KivColor1->Lines()->Count(), 2);
    EXPECT_EQ(KivColor1->Lines()->Get(0), "line one");
    EXPECT_EQ(KivColor1->Lines()->Get(1), "(* two *)");
    // An empty memo leaves one empty line.
    Form->Memo1->Lines()->Clear();
    EXPECT_EQ(KivColor1->Lines()->Count(), 1);
    EXPECT_EQ(KivColor1->Lines()->Get(0), "");
}

TEST_F(MainFormTest, TheHiddenHighlightingMemoKeepsItsStoredSettingsAndFiresTheLinesHandler) {
    TKivColorMemo* memo = Form->KivColorMemo1;
    EXPECT_EQ(memo->Lines()->Text(), "KivColorMemo1\r\n");
    EXPECT_EQ(memo->Font()->Name(), "Courier New");
    EXPECT_EQ(memo->Font()->Height(), -12);
    EXPECT_FALSE(memo->WordWrap());
    EXPECT_TRUE(memo->Highlighing());
    EXPECT_EQ(memo->KeyWords()->Count(), 0);
    for (TFont* f : {memo->KommentarFont(), memo->StandardFont(), memo->KeywordFont(), memo->StringFont(),
                     memo->INtegerFont(), memo->SymboFont()}) {
        EXPECT_EQ(f->Name(), "Courier New");
        EXPECT_EQ(f->Height(), -12);
        EXPECT_EQ(f->Color(), clWindowText);
        EXPECT_EQ(f->Style(), 0u);
    }
    // Its change runs the same handler as Memo1's, which copies Memo1's lines whichever fired.
    memo->Lines()->SetText("changed");
    ClickButton1();
    memo->Lines()->SetText("changed again");
    EXPECT_EQ(KivColor1->Lines()->Count(), 1);
    EXPECT_EQ(KivColor1->Lines()->Get(0), "Memo1");
}

TEST_F(MainFormTest, TheFormTakesItsControlsWithIt) {
    ClickButton1();
    ClickButton1();
    EXPECT_EQ(Form->ComponentCount(), Described + 2);
    Form.reset();
    EXPECT_EQ(KivColor1, nullptr);
}

// The designer and the value list of the stored description: the designer hidden with its one
// edit element, the value list visible with the single empty entry of a new collection.
TEST_F(MainFormTest, TheDesignerAndTheValueListComeFromTheStoredDescription) {
    TKivEditor* editor = Form->KivEditor1;
    EXPECT_EQ(editor->Caption(), "KivEditor1");
    EXPECT_TRUE(editor->TabStop());
    const TKivColors* colors = editor->Colors();
    EXPECT_EQ(colors->FStandard, clBtnFace);
    EXPECT_EQ(colors->FStandardText, clWindowText);
    EXPECT_EQ(colors->FButton, clBtnFace);
    EXPECT_EQ(colors->FButtonText, clWindowText);
    EXPECT_EQ(colors->FEdit, clWindow);
    EXPECT_EQ(colors->Fedittext, clWindowText);
    ASSERT_EQ(editor->Controls()->Count(), 1);
    const TKivControl* element = editor->Controls()->Objects(0);
    EXPECT_STREQ(element->ClassName(), "TKivEdit");
    EXPECT_EQ(Bounds(element->FLeft, element->FTop, element->FWidth, element->FHeight), Bounds(20, 24, 114, 31));
    EXPECT_TRUE(element->FEnabled);
    EXPECT_EQ(element->FText, "");
    EXPECT_TRUE(element->FFocused);
    TMemoryStream block;
    editor->Controls()->SaveObjects(block);
    EXPECT_EQ(block.Data().size(), 423u);

    TKivValueList* list = Form->KivValueList1;
    EXPECT_EQ(list->Color(), clBtnFace);
    EXPECT_TRUE(list->Visible());
    ASSERT_EQ(list->Values()->Items.size(), 1u);
    EXPECT_EQ(list->Current(), 0);
    EXPECT_EQ(list->Edit()->Text(), "");
    EXPECT_FALSE(list->Button()->Visible());
    // It extends past the client area's right and bottom edges.
    EXPECT_GT(list->Left() + list->Width(), Form->ClientWidth());
    EXPECT_GT(list->Top() + list->Height(), Form->ClientHeight());
    // None of its events is wired: clicking into it and moving between rows reaches no handler.
    EXPECT_FALSE(list->OnObjectEnter);
    EXPECT_FALSE(list->OnObjectLeave);
    EXPECT_FALSE(list->OnObjectComplexEdit);
    Backend.Advance(1000);
    TestInput::Click(list, 80, 7);   // right of Memo2, which lies over the list's left part
    TestInput::PressKey(VK_DOWN);
    TestInput::PressKey(VK_UP);
    EXPECT_EQ(list->Current(), 0);
    EXPECT_EQ(GetFocus(), list->Edit()->Handle());
}
