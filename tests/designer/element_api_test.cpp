// The designer built and changed in code through its element API, and its design mode: input to a
// handler instead of the elements, nothing of it stored.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/FormStream.h"
#include "platform/controls/Forms.h"
#include "tests/designer/DesignerForm.h"

namespace {

// A form holding a designer made in code, never read from a description.
class ElementApiTest : public DesignerFormTest {
protected:
    void BuildInCode() {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 420, 300);
        Editor = new TKivEditor(Form.get());
        Editor->SetParent(Form.get());
        Editor->SetBounds(10, 10, 380, 200);
        Editor->OnObjectEnter = [this](TObject*, int32_t index) { Log.push_back("enter " + std::to_string(index)); };
        Editor->OnObjectClick = [this](TObject*, int32_t index) { Log.push_back("click " + std::to_string(index)); };
        Editor->OnTimer = [this](TObject*) { ++Ticks; };
        Form->Show();
        DispatchPendingMessages();
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (int i = 0; i < Editor->Controls()->Count(); ++i)
            texts.push_back(Element(i).FText);
        return texts;
    }
    // Every element wired as the reader wires it: the designer's canvas slot and its own index.
    void ExpectWired() {
        for (int i = 0; i < Editor->Controls()->Count(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Element(i).FIndex, i);
            EXPECT_EQ(Element(i).FCanvasRef, Editor->CanvasSlot());
            EXPECT_TRUE(Element(i).FOnNotify);
        }
    }
};

// Records what reaches it, and paints a mark under and over the elements.
class TRecordingHandler : public TKivDesignHandler {
public:
    std::vector<std::string> Log;
    void DesignMouseDown(int x, int y, TShiftState s) override { Add("down", x, y, s); }
    void DesignMouseMove(int x, int y, TShiftState s) override { if (s & ssLeft) Add("move", x, y, s); }
    void DesignMouseUp(int x, int y, TShiftState s) override { Add("up", x, y, s); }
    void DesignKeyDown(WORD key, TShiftState s) override { Add("key", key, 0, s); }
    void DesignPaintUnder(TCanvas& c) override { c.SetPixel(1, 1, clRed); c.SetPixel(12, 12, clRed); }
    void DesignPaintOver(TCanvas& c) override { c.SetPixel(30, 30, clBlue); }
private:
    void Add(const char* what, int a, int b, TShiftState s) {
        Log.push_back(std::string(what) + " " + std::to_string(a) + "," + std::to_string(b) + ((s & ssAlt) ? " alt" : "") +
                      ((s & ssCtrl) ? " ctrl" : ""));
    }
};

TEST_F(ElementApiTest, ANewElementHasTheFieldsAPersonExpectsOfItsKind) {
    struct Case {
        const TClassInfo* kind;
        int32_t width, height;
        const char* text;
    };
    const Case cases[] = {
        {&TKivButton::StaticClass(), 75, 25, "Button"},     {&TKivLabel::StaticClass(), 65, 17, "Label"},
        {&TKivCheckBox::StaticClass(), 97, 17, "CheckBox"}, {&TKivEdit::StaticClass(), 121, 21, "Edit"},
        {&TKivSpinEdit::StaticClass(), 121, 21, "0"},       {&TKivControl::StaticClass(), 100, 40, "Control"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind->Name);
        std::unique_ptr<TKivControl> e = TKivEditor::NewObject(*c.kind, 16, 24);
        EXPECT_EQ(&e->ClassInfo(), c.kind);
        EXPECT_EQ(Bounds(e->FLeft, e->FTop, e->FWidth, e->FHeight), Bounds(16, 24, c.width, c.height));
        EXPECT_TRUE(e->FEnabled);
        EXPECT_FALSE(e->FFocused);
        EXPECT_EQ(e->FText, c.text);
        EXPECT_EQ(TKivEditor::DefaultObjectSize(*c.kind), (TPoint{c.width, c.height}));
    }
    auto spin = TKivEditor::NewObject(TKivSpinEdit::StaticClass(), 0, 0);
    EXPECT_EQ(dynamic_cast<TKivSpinEdit&>(*spin).FMin, 0);
    EXPECT_EQ(dynamic_cast<TKivSpinEdit&>(*spin).FMax, 100);
    EXPECT_THROW(TKivEditor::NewObject(TForm::StaticClass(), 0, 0), EInvalidOperation);
}

// A designer built in code stores the same block as one read from it, and behaves the same:
// Tab, clicks and notifications carry the indexes of the list as it now stands.
TEST_F(ElementApiTest, ElementsAddedInCodeAreWiredAsTheReaderWiresThem) {
    BuildInCode();
    Editor->AddObject(TKivEdit::StaticClass(), 20, 24, 114, 31)->FText = "";
    Editor->AddObject(TKivButton::StaticClass(), 20, 70);
    ExpectWired();
    const std::vector<uint8_t> block = Editor->SaveObjectBlock();
    EXPECT_EQ(block, ElementBlock({{"TKivEdit", 20, 24, 114, 31, 1, ""}, {"TKivButton", 20, 70, 75, 25, 1, "Button"}}));

    // The button, read from the block or made in code, reports its click with its index.
    TestInput::Click(Editor, 40, 80);
    EXPECT_EQ(Log, (std::vector<std::string>{"enter 1", "click 1"}));
    TestInput::PressKey(VK_SPACE);
    EXPECT_EQ(Log.back(), "click 1");
    EXPECT_EQ(Editor->FocusedObject(), 1);
}

TEST_F(ElementApiTest, InsertDeleteAndMoveRenumberTheListAndTheFocusFollowsItsElement) {
    BuildInCode();
    for (const char* t : {"a", "b", "c"})
        Editor->AddObject(TKivButton::StaticClass(), 10, 10)->FText = t;
    ASSERT_TRUE(Editor->FocusObject(1));   // "b"

    auto x = TKivEditor::NewObject(TKivLabel::StaticClass(), 0, 0);
    x->FText = "x";
    Editor->InsertObject(0, std::move(x));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"x", "a", "b", "c"}));
    EXPECT_EQ(Editor->FocusedObject(), 2);
    EXPECT_FALSE(Element(0).FFocused);

    Editor->MoveObject(2, 0);   // "b" first
    EXPECT_EQ(Texts(), (std::vector<std::string>{"b", "x", "a", "c"}));
    EXPECT_EQ(Editor->FocusedObject(), 0);
    Editor->MoveObject(3, 1);   // "c" before "x"
    EXPECT_EQ(Texts(), (std::vector<std::string>{"b", "c", "x", "a"}));
    EXPECT_EQ(Editor->FocusedObject(), 0);
    Editor->DeleteObject(1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"b", "x", "a"}));
    EXPECT_EQ(Editor->FocusedObject(), 0);
    ExpectWired();

    // Deleting the focused element leaves none focused; Tab then starts from the first.
    Editor->DeleteObject(0);
    EXPECT_EQ(Editor->FocusedObject(), -1);
    EXPECT_EQ(Editor->FocusedElement(), nullptr);
    TestInput::Click(Editor, 370, 190);
    Log.clear();
    TestInput::PressKey(VK_TAB);
    EXPECT_EQ(Log, (std::vector<std::string>{"enter 0"}));

    EXPECT_THROW(Editor->DeleteObject(2), EListError);
    EXPECT_THROW(Editor->MoveObject(0, 2), EListError);
    EXPECT_THROW(Editor->InsertObject(3, TKivEditor::NewObject(TKivEdit::StaticClass(), 0, 0)), EListError);
    EXPECT_THROW(Editor->InsertObject(0, nullptr), EInvalidOperation);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"x", "a"}));
}

// Only StartTimer gives a designer made in code its ticks: a held spin button then repeats.
TEST_F(ElementApiTest, StartTimerGivesADesignerMadeInCodeItsTicks) {
    BuildInCode();
    auto* spin = dynamic_cast<TKivSpinEdit*>(Editor->AddObject(TKivSpinEdit::StaticClass(), 10, 10, 100, 24));
    Backend.Advance(300);
    EXPECT_EQ(Ticks, 0);
    Editor->StartTimer();
    TestInput::Press(Editor, 105, 14);   // the up button
    Backend.Advance(300);
    TestInput::Release(Editor, 105, 14);
    EXPECT_EQ(Ticks, 3);
    EXPECT_EQ(spin->FText, "4");
}

TEST_F(ElementApiTest, DesignModeTakesPressesDragsAndKeysAwayFromTheElements) {
    Build({{"TKivCheckBox", 10, 10, 100, 17, 1, "box"}, {"TKivEdit", 10, 40, 100, 24, 1, "ab"}});
    EXPECT_TRUE(Element(0).FFocused);
    TRecordingHandler handler;
    Editor->SetDesignHandler(&handler);
    EXPECT_TRUE(Editor->Designing());
    EXPECT_FALSE(Element(0).FFocused) << "design mode shows no focus mark";

    TestInput::Click(Editor, 20, 50);
    TestInput::KeyDown(VK_MENU);
    TestInput::Drag(Editor, 20, 12, 60, 12, 2);
    TestInput::KeyUp(VK_MENU);
    TestInput::PressKey(VK_TAB);
    TestInput::PressKey(VK_ESCAPE);
    TestInput::PressKey('Z', ssCtrl);
    TestInput::Type("q");
    EXPECT_EQ(handler.Log, (std::vector<std::string>{"down 20,50", "up 20,50", "down 20,12 alt", "move 40,12 alt",
                                                      "move 60,12 alt", "up 60,12 alt", "key 9,0", "key 27,0", "key 17,0 ctrl",
                                                      "key 90,0 ctrl", "key 81,0"}));
    EXPECT_TRUE(Log.empty()) << "no element took the focus or was clicked";
    EXPECT_FALSE(ElementAs<TKivCheckBox>(0).FChecked);
    EXPECT_EQ(Element(1).FText, "ab");
    EXPECT_EQ(Editor->FocusedObject(), 0);

    // The press captures the pointer: a drag that leaves the designer is still its own.
    handler.Log.clear();
    TestInput::Press(Editor, 20, 12);
    EXPECT_EQ(GetCapture(), Editor->Handle());
    TestInput::MoveTo(Editor, 500, 400);
    TestInput::Release(Editor, 500, 400);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(handler.Log, (std::vector<std::string>{"down 20,12", "move 500,400", "up 500,400"}));

    // The handler paints under and over the elements.
    Editor->Redraw();
    EXPECT_EQ(Editor->Canvas()->Pixel(1, 1), COLORREF{clRed});
    EXPECT_EQ(Editor->Canvas()->Pixel(30, 30), COLORREF{clBlue});
    EXPECT_NE(Editor->Canvas()->Pixel(12, 12), COLORREF{clRed}) << "the check box paints over the mark under it";

    // Back out of design mode the elements run as before, and nothing of it was stored.
    Editor->SetDesignHandler(nullptr);
    EXPECT_TRUE(Element(0).FFocused);
    EXPECT_EQ(SendMessage(Editor->Handle(), WM_GETDLGCODE, 0, 0), 131);
    const std::string text = WriteComponentRes(Form.get());
    Editor->SetDesignHandler(&handler);
    EXPECT_EQ(WriteComponentRes(Form.get()), text);
    Editor->SetDesignHandler(nullptr);
    TestInput::Click(Editor, 20, 12);
    EXPECT_TRUE(ElementAs<TKivCheckBox>(0).FChecked);
    EXPECT_EQ(Log, (std::vector<std::string>{"enter 0", "click 0"}));
}

TEST_F(ElementApiTest, ABlockLoadedWhileDesigningShowsNoFocusMark) {
    Build({});
    TRecordingHandler handler;
    Editor->SetDesignHandler(&handler);
    const std::vector<uint8_t> block = ElementBlock({{"TKivButton", 1, 2, 30, 20, 2, "b"}}, std::nullopt, 0xAA);
    Editor->LoadObjectBlock(block);
    ASSERT_EQ(Editor->Controls()->Count(), 1);
    EXPECT_FALSE(Element(0).FFocused);
    EXPECT_EQ(Editor->SaveObjectBlock(), ElementBlock({{"TKivButton", 1, 2, 30, 20, 1, "b"}}));
    EXPECT_THROW(Editor->LoadObjectBlock({1, 0, 0}), EReadError);
}

}  // namespace
