// Test fixture: a shown form holding one designer read from a form description, with a log of
// the designer's events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "components/designer/DesignerClasses.h"
#include "components/designer/KivEditor.h"
#include "platform/classes/FormStream.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/Forms.h"
#include "tests/designer/ElementBlock.h"
#include "tests/support/HeadlessFixture.h"

class DesignerFormTest : public HeadlessTest {
protected:
    DesignerFormTest() {
        RegisterControlClasses();
        RegisterDesignerClasses();
    }
    // The form goes first: its controls may still raise events into the log while they go.
    ~DesignerFormTest() override { Form.reset(); }

    // Reads the form with the designer (Loaded starts its timer), shows it and wires the events
    // to the log.
    void Build(const std::vector<TElementRecord>& records) {
        Form.reset(dynamic_cast<TForm*>(ReadComponent(DesignerFormText(ElementBlock(records)), nullptr)));
        ASSERT_TRUE(Form);
        Editor = dynamic_cast<TKivEditor*>(Form->FindComponent("KivEditor1"));
        ASSERT_TRUE(Editor);
        Editor->OnObjectEnter = [this](TObject* sender, int32_t index) {
            EXPECT_EQ(sender, Editor);
            Log.push_back("enter " + std::to_string(index));
        };
        Editor->OnObjectClick = [this](TObject* sender, int32_t index) {
            EXPECT_EQ(sender, Editor);
            Log.push_back("click " + std::to_string(index));
        };
        Editor->OnTimer = [this](TObject* sender) {
            EXPECT_EQ(sender, Editor);
            ++Ticks;
        };
        Form->Show();
        DispatchPendingMessages();
    }

    // Gives the designer the keyboard focus as a person would: a click on empty space in it.
    void FocusDesigner(int x = 375, int y = 195) { TestInput::Click(Editor, x, y); }

    TKivControl& Element(int i) { return *Editor->Controls()->Objects(i); }
    template <class E>
    E& ElementAs(int i) { return dynamic_cast<E&>(Element(i)); }

    std::unique_ptr<TForm> Form;
    TKivEditor* Editor = nullptr;
    std::vector<std::string> Log;
    int Ticks = 0;
};
