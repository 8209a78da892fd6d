// Stored geometry at the ends of the 32-bit range: forms read from such descriptions are shown,
// clicked, typed into and scrolled like any other, with nothing overflowing on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/ProjectClasses.h"
#include "components/designer/KivEditor.h"
#include "platform/classes/FormStream.h"
#include "platform/controls/Forms.h"
#include "platform/win/Win.h"
#include "tests/designer/ElementBlock.h"
#include "tests/support/HeadlessFixture.h"

namespace {

// Composes form descriptions as text, reads them into live components and drives the result with
// simulated input. For each case the test picks one geometry for the form and one for its
// controls, has the text built around them, reads it, checks that writing and rereading give the
// same text, then shows the form and runs the whole input sequence on it. The position and size
// checks come last, so they also show that the input moved nothing. The default numbers are the
// ordinary geometry that the controls get when the form is under test.
struct TGeometry {
    int Left = 8, Top = 8, Width = 120, Height = 90;
};

std::string Place(const TGeometry& g, const char* indent) {
    const std::string in = indent;
    return in + "Left = " + std::to_string(g.Left) + "\n" + in + "Top = " + std::to_string(g.Top) + "\n" + in +
           "Width = " + std::to_string(g.Width) + "\n" + in + "Height = " + std::to_string(g.Height) + "\n";
}

std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Two hex digits and the terminating zero that snprintf writes.
    char digits[3];
    for (uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", b);
        out += digits;
    }
    return out;
}

// A form holding one control of every kind, each at `controls`; the designer's elements there too.
std::string Description(const TGeometry& form, const TGeometry& controls) {
    // The three designer elements share the controls' geometry, so an extreme value also reaches
    // the elements stored inside the binary block, which only the TKivEditor gets.
    const std::string block = Hex(ElementBlock({
        {"TKivEdit", controls.Left, controls.Top, controls.Width, controls.Height, 1, "edit"},
        {"TKivButton", controls.Left, controls.Top, controls.Width, controls.Height, 1, "button"},
        {"TKivSpinEdit", controls.Left, controls.Top, controls.Width, controls.Height, 1, "5", 0, 10},
    }));
    std::string text = "object Form1: TForm\n" + Place(form, "  ");
    const char* kinds[] = {"TKivColor", "TKivColorMemo", "TMemo",         "TEdit",      "TListBox",
                           "TButton",   "TLabel",        "TmwCustomEdit", "TKivEditor", "TKivValueList"};
    // Counts up before use, so the names run from C1 to C10 in the order of kinds; the test looks
    // up C2, the TKivColorMemo, and reordering the list changes what it checks.
    int n = 0;
    for (const char* kind : kinds) {
        text += "  object C" + std::to_string(++n) + ": " + kind + "\n" + Place(controls, "    ");
        if (std::string(kind) == "TKivEditor")
            text += "    Controls.UnterKomponenten = {" + block + "}\n";
        // Gives the two controls three lines of content each, under the property name that each
        // kind uses for its strings.
        if (std::string(kind) == "TMemo" || std::string(kind) == "TListBox")
            text += "    " + std::string(kind == std::string("TMemo") ? "Lines" : "Items") +
                    ".Strings = (\n      'one'\n      'two'\n      'three')\n";
        text += "  end\n";
    }
    return text + "end\n";
}

class ExtremeGeometryTest : public HeadlessTest {
protected:
    // The descriptions name their classes as text, so the classes are registered before a test
    // body reads one.
    ExtremeGeometryTest() { RegisterProjectClasses(); }

    // What a person does with each control: clicks inside and at its far corner, types, moves the
    // caret to the ends, pages and turns the wheel.
    void Use(TForm& form) {
        for (int i = 0; i < form.ComponentCount(); ++i) {
            // Components that are not controls cannot be clicked and are skipped.
            auto* control = dynamic_cast<TControl*>(form.Components(i));
            if (!control) continue;
            Backend.Advance(1000);
            TestInput::Click(control, 4, 4);
            // The far corner follows from the size the control reports: a width of INT_MAX gives x
            // = 2147483643, while a width of 0 gives -4, a point outside the control.
            TestInput::Click(control, control->Width() - 4, control->Height() - 4);
            TestInput::Type("ab");
            TestInput::PressKey(VK_RETURN);
            // Four keys lead towards the end and four back to the start, each pressed plain and
            // then with Shift, so both moving the caret and extending a selection are tried in
            // both directions.
            for (int vk : {VK_END, VK_NEXT, VK_DOWN, VK_RIGHT, VK_HOME, VK_PRIOR, VK_UP, VK_LEFT}) {
                TestInput::PressKey(vk);
                TestInput::PressKey(vk, ssShift);
            }
            TestInput::PressKey(VK_END, ssCtrl);
            TestInput::Wheel(control, 4, 4, -3);
            TestInput::Wheel(control, 4, 4, 3);
            TestInput::Drag(control, 2, 2, control->Width() - 2, control->Height() - 2);
        }
        TestInput::Click(&form, 1, 1);
        // Handles what the input has left in the queue before the caller checks the form.
        DispatchPendingMessages();
    }
};

TEST_F(ExtremeGeometryTest, FormsAndControlsAtTheEndsOfTheRangeCanBeUsed) {
    // Pointers to members let one loop put the extreme value into a single field while the other
    // three stay ordinary.
    const struct {
        const char* field;
        int TGeometry::*member;
    } fields[] = {{"Left", &TGeometry::Left}, {"Top", &TGeometry::Top}, {"Width", &TGeometry::Width},
                  {"Height", &TGeometry::Height}};
    // INT_MAX - 100 is in range by itself but not once a size is added: a Left there plus the
    // default width of 120 passes the limit by 20, while a Top plus the height of 90 still ends 10
    // below it.
    for (int value : {INT_MAX, INT_MIN, INT_MAX - 100}) {
        for (bool onForm : {true, false}) {
            std::vector<std::pair<std::string, TGeometry>> cases;
            TGeometry all{value, value, value, value};
            cases.push_back({"all four", all});
            for (const auto& f : fields) {
                TGeometry g = onForm ? TGeometry{0, 0, 640, 480} : TGeometry{};
                g.*f.member = value;
                cases.push_back({f.field, g});
            }
            for (const auto& [what, geometry] : cases) {
                SCOPED_TRACE(std::string(onForm ? "form " : "controls ") + what + " = " + std::to_string(value));
                const TGeometry form = onForm ? geometry : TGeometry{0, 0, 640, 480};
                const TGeometry controls = onForm ? TGeometry{} : geometry;
                TComponent owner(nullptr);
                TComponent* root = nullptr;
                // A throw ends the whole test here, as root would still be null for the lines
                // below.
                ASSERT_NO_THROW(root = ReadComponent(Description(form, controls), &owner));
                // What the writer makes of it reads back to the same text.
                const std::string written = WriteComponentRes(root);
                {
                    // The second copy has an owner of its own that ends with this block, before
                    // the first copy is shown.
                    TComponent again(nullptr);
                    EXPECT_EQ(WriteComponentRes(ReadComponent(written, &again)), written);
                }
                auto* shown = dynamic_cast<TForm*>(root);
                ASSERT_NE(shown, nullptr);
                shown->Show();
                DispatchPendingMessages();
                Use(*shown);
                // The stored geometry is kept as it was read.
                EXPECT_EQ(shown->Left(), form.Left);
                // A width of INT_MIN is expected to come back as 0, but a Left of INT_MIN
                // unchanged, since a position may be negative.
                EXPECT_EQ(shown->Width(), std::max(form.Width, 0)) << "negative sizes are none";
                auto* memo = dynamic_cast<TControl*>(shown->FindComponent("C2"));
                ASSERT_NE(memo, nullptr);
                EXPECT_EQ(memo->Top(), controls.Top);
            }
        }
    }
}

}  // namespace
