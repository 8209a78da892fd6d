// Test fixture: the workbench's form shown headless with a file of its own in a fresh folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/ProjectClasses.h"
#include "app/workbench/WorkbenchForm.h"
#include "tests/designer/ElementBlock.h"
#include "tests/support/HeadlessFixture.h"

class WorkbenchTest : public HeadlessTest {
protected:
    WorkbenchTest() {
        RegisterProjectClasses();
        Dir = std::filesystem::temp_directory_path() /
              ("kivworkbench-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
        Path = (Dir / "form.kfm").string();
        Form = std::make_unique<TWorkbenchForm>(nullptr);
        Form->Show();
        DispatchPendingMessages();
        Canvas = Form->Canvas1;
    }
    ~WorkbenchTest() override {
        Form.reset();
        std::error_code ignored;
        std::filesystem::permissions(Dir, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(Dir, ignored);
    }

    static void WriteFile(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Writes a description holding the records' block and opens it.
    void Open(const std::vector<TElementRecord>& records) { OpenText(DesignerFormText(ElementBlock(records))); }
    void OpenText(const std::string& text) {
        WriteFile(Path, text);
        ASSERT_TRUE(Form->OpenFile(Path)) << Form->StatusLabel->Caption();
    }

    TKivControl& Element(int i) { return *Canvas->Controls()->Objects(i); }
    TRect BoundsOf(int i) { return Bounds(Element(i).FLeft, Element(i).FTop, Element(i).FWidth, Element(i).FHeight); }
    int Selection() { return Form->Surface().Selection(); }
    std::string Status() { return Form->StatusLabel->Caption(); }
    // The value the property list shows in the row named `name`.
    std::string Row(const std::string& name) {
        for (const TkivValue& v : Form->Properties1->Values()->Items)
            if (v.Name.Str() == name)
                return v.Value.Str();
        return "<no row " + name + ">";
    }
    // The row named `name` as a person reaches it: a click on its value cell.
    void ClickRow(const std::string& name) {
        const TkivValueArray& items = Form->Properties1->Values()->Items;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].Name.Str() == name) {
                Backend.Advance(600);   // no double click with the click before
                TestInput::Click(Form->Properties1, 60, 15 * static_cast<int>(i) + 7);
                return;
            }
        ADD_FAILURE() << "no row " << name;
    }
    // Replaces the editor's text as a person does: select it all, type.
    void TypeIntoRow(const std::string& text) {
        TestInput::PressKey(VK_END);
        TestInput::PressKey(VK_HOME, ssShift);
        TestInput::Type(text);
    }

    std::filesystem::path Dir;
    std::string Path;
    std::unique_ptr<TWorkbenchForm> Form;
    TKivEditor* Canvas = nullptr;
};
