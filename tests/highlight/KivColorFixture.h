// Test fixture: a shown form with one highlighting control on it, helpers to set its text and to
// place the caret as a person would, and a log of what it draws.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "components/highlight/KivColor.h"
#include "platform/controls/Forms.h"
#include "platform/gdi/Gdi.h"
#include "tests/support/HeadlessFixture.h"

class KivColorTest : public HeadlessTest {
protected:
    KivColorTest() {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 640, 480);
        Form->Show();
        Kiv = new TKivColor(Form.get());
        Kiv->SetParent(Form.get());
        Kiv->SetColor(clWindow);
        Kiv->SetBounds(20, 20, 300, 300);
        DispatchPendingMessages();
    }

    // Replaces the lines as the host does.
    void SetLines(std::initializer_list<const char*> lines) {
        TStringList list;
        for (const char* s : lines) list.Add(s);
        Kiv->AssignLines(list);
    }
    void SetLines(const std::vector<std::string>& lines) {
        TStringList list;
        for (const std::string& s : lines) list.Add(s);
        Kiv->AssignLines(list);
    }
    // The lines joined by "|".
    std::string Text() const {
        std::string out;
        for (int i = 0; i < Kiv->Lines()->Count(); ++i) out += (i ? "|" : "") + Kiv->Lines()->Get(i);
        return out;
    }

    // Cell metrics of the standard font (Courier New 12 px): cells 7 wide, lines 14 high.
    static constexpr int W = 7;
    static constexpr int H = 14;

    // A click that puts the caret at (column, line) when the view is not scrolled; the clock moves
    // on first so that clicks never pair into double clicks.
    void ClickCaret(int column, int line) {
        Backend.Advance(1000);
        TestInput::Click(Kiv, W * column, H * line + H / 2);
    }

    void PressKeys(std::initializer_list<int> keys, unsigned shift = 0) {
        for (int vk : keys) TestInput::PressKey(vk, shift);
    }

    // Copies of the control's painting since the log began.
    int Blits() const {
        int n = 0;
        for (const TGdiRecord& r : Log->Records) n += r.kind == TGdiRecord::Blit;
        return n;
    }
    std::vector<TGdiRecord> TextOuts() const {
        std::vector<TGdiRecord> out;
        for (const TGdiRecord& r : Log->Records)
            if (r.kind == TGdiRecord::Text && !r.text.empty()) out.push_back(r);
        return out;
    }
    void StartLog() { Log->Records.clear(); }

    std::unique_ptr<TForm> Form;
    TKivColor* Kiv = nullptr;
    std::unique_ptr<TGdiLog> Log = std::make_unique<TGdiLog>();
};
