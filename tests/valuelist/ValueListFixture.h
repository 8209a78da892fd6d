// Test fixture: a value list on a shown form, filled before it is shown, its events recorded in
// order, and the gestures of a person in the list's client coordinates.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "components/valuelist/kivvaluelist.h"
#include "platform/controls/Forms.h"
#include "platform/gdi/Gdi.h"
#include "tests/support/HeadlessFixture.h"

// An entry in one line: name, flags, value, options, expanded, parent.
inline TkivValue Entry(const char* name, TkivValueFlags flags = vfText, const char* value = "",
                       std::initializer_list<const char*> options = {}, bool expanded = false, uint8_t parent = 0) {
    TkivValue v;
    v.Name = name;
    v.Flags = flags;
    v.Value = value;
    for (const char* o : options) v.Options.emplace_back(o);
    v.Expanded = expanded;
    v.Parent = parent;
    return v;
}

class ValueListTest : public HeadlessTest {
protected:
    ValueListTest() {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 640, 480);
        List = new TKivValueList(Form.get());
        List->SetParent(Form.get());
        List->SetLeft(10);
        List->SetTop(10);
    }

    // Fills the collection, sizes the list (outer size) and shows the form, with the events
    // recorded from then on.
    void Start(std::vector<TkivValue> items, int width = 225, int height = 204) {
        if (!items.empty() || Replace) List->Values()->Items = std::move(items);
        List->SetWidth(width);
        List->SetHeight(height);
        Record();
        Form->Show();
        DispatchPendingMessages();
    }
    void Record() {
        List->OnObjectEnter = [this](TObject* s, int32_t i) {
            EXPECT_EQ(s, List);
            Events.push_back("enter " + std::to_string(i));
        };
        List->OnObjectLeave = [this](TObject* s, int32_t i, AnsiString& New, const AnsiString& Old, bool& Leave) {
            EXPECT_EQ(s, List);
            EXPECT_TRUE(Leave);
            Events.push_back("leave " + std::to_string(i) + " '" + Old + "'->'" + New + "'");
            if (!LeaveReplace.empty()) New = LeaveReplace;
            Leave = !Veto;
        };
        List->OnObjectComplexEdit = [this](TObject* s, int32_t i, AnsiString& New) {
            EXPECT_EQ(s, List);
            Events.push_back("complex " + std::to_string(i) + " '" + New + "'");
            New = New == "Courier New" ? "MS Sans Serif" : "Courier New";
        };
        List->OnResize = [this](TObject*) { Events.push_back("resize"); };
    }
    // The events since the last call, joined by "; ".
    std::string TakeEvents() {
        std::string out;
        for (const std::string& e : Events) out += (out.empty() ? "" : "; ") + e;
        Events.clear();
        return out;
    }

    // A person's gestures on the list; the clock moves on first so that clicks never pair.
    void ClickAt(int x, int y) {
        Backend.Advance(1000);
        TestInput::Click(List, x, y);
    }
    // A click on the name cell of a row (the editor covers only the value cell).
    void ClickRow(int row) { ClickAt(50, 15 * row + 7 - List->ScrollPos()); }
    void DoubleClickAt(int x, int y) {
        Backend.Advance(1000);
        TestInput::DoubleClick(List, x, y);
    }
    void ClickButton() {
        Backend.Advance(1000);
        TestInput::Click(List->Button(), 6, 6);
    }
    void TypeInEditor(const char* text) {
        TestInput::PressKey(VK_END);
        TestInput::PressKey(VK_HOME, ssShift);
        TestInput::Type(text);
    }
    std::string Stored(int index) const { return List->Values()->Items.at(static_cast<size_t>(index)).Value.Str(); }
    std::string EditText() const { return List->Edit()->Text(); }
    bool PopupShown() const { return List->Popup()->Visible(); }

    std::unique_ptr<TForm> Form;
    TKivValueList* List = nullptr;
    std::vector<std::string> Events;
    bool Veto = false;
    bool Replace = false;          // Start with an empty collection when given no entries
    AnsiString LeaveReplace;       // what the leave handler writes into New, when not empty
};
