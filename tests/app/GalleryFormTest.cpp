// The gallery's form: its stored layout, and the designer's element block as the element list writes it.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "app/gallery/GalleryForm.h"
#include "components/designer/DesignerClasses.h"
#include "platform/classes/Stream.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/stdctrls/StdCtrlClasses.h"
#include "tests/support/HeadlessFixture.h"

namespace {

class GalleryFormTest : public HeadlessTest {
protected:
    GalleryFormTest() {
        RegisterControlClasses();
        RegisterStdCtrlClasses();
        RegisterDesignerClasses();
        Form = std::make_unique<TGalleryForm>(nullptr);
        Form->Show();
        DispatchPendingMessages();
    }
    std::unique_ptr<TGalleryForm> Form;
};

// The bytes of the first binary block after `name = {` in a description.
std::vector<uint8_t> StoredBlock(std::string_view text, std::string_view name) {
    const size_t at = text.find(std::string(name) + " = {");
    if (at == std::string_view::npos) return {};
    const size_t end = text.find('}', at);
    std::string hex;
    for (size_t i = text.find('{', at) + 1; i < end; ++i)
        if (std::isxdigit(static_cast<unsigned char>(text[i]))) hex += text[i];
    std::vector<uint8_t> bytes;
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
    EXPECT_EQ(Form->EnterLabel->Caption(), "OnObjectEnter: -");
    EXPECT_EQ(Form->ClickLabel->Caption(), "OnObjectClick: -");
    EXPECT_EQ(Form->TimerLabel->Caption(), "OnTimer: 0 ticks");
}

// The block in the description is exactly what the element list writes for the elements read
// from it, and those are one element of each kind.
TEST_F(GalleryFormTest, ElementBlockIsWhatTheElementListWrites) {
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
    list->SaveObjects(written);
    const std::vector<uint8_t> stored = StoredBlock(GalleryFormDescription(), "Controls.UnterKomponenten");
    EXPECT_EQ(stored, written.Data());
}
