// Test fixture: a shown form with one highlighting memo in the gallery's Pascal styles, helpers to
// fill and scroll it as a person would, a log of what it draws and a look at the pixels shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "components/highlight/KivColorMemo.h"
#include "platform/controls/Forms.h"
#include "platform/gdi/Gdi.h"
#include "tests/support/HeadlessFixture.h"

class KivColorMemoTest : public HeadlessTest {
protected:
    KivColorMemoTest() {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 640, 480);
        Form->Show();
        Memo = MakeMemo(20, 20);
        Memo->OnChange = [this](TObject*) { ++Changes; };
        DispatchPendingMessages();
    }

    // A memo in the memo's own font with keywords, red bold keywords, grey italic comments and
    // blue numbers, as the gallery sets it up.
    TKivColorMemo* MakeMemo(int left, int top) {
        auto* memo = new TKivColorMemo(Form.get());
        memo->SetParent(Form.get());
        memo->SetBounds(left, top, 300, 200);
        memo->Font()->SetName("Courier New");
        memo->Font()->SetHeight(-12);
        TStringList words;
        for (const char* w : {"begin", "end", "var", "if", "then"}) words.Add(w);
        memo->SetKeyWords(&words);
        memo->KeywordFont()->SetColor(clRed);
        memo->KeywordFont()->SetStyle(fsBold);
        memo->KommentarFont()->SetColor(clGray);
        memo->KommentarFont()->SetStyle(fsItalic);
        memo->INtegerFont()->SetColor(clBlue);
        for (TFont* f : {memo->StandardFont(), memo->StringFont(), memo->SymboFont()}) f->SetColor(clBlack);
        return memo;
    }

    void SetLines(const std::vector<std::string>& lines) {
        TStringList list;
        for (const std::string& s : lines) list.Add(s);
        Memo->SetLines(&list);
        Memo->SetSelStart(0);   // the lines brought the caret to their end: back to the start
        DispatchPendingMessages();
    }
    void Focus() {
        Memo->SetFocus();
        DispatchPendingMessages();
    }
    // Turns the wheel towards the user over the memo, which has the focus: three rows further down
    // a notch.
    void WheelDown(int notches) {
        Focus();
        TestInput::Wheel(Memo, 50, 50, -notches);
    }

    // Courier New at 12 px: cells 7 wide, lines 14 high; text starts one pixel inside the memo.
    static constexpr int W = 7;
    static constexpr int H = 14;

    // How each copy to the window since the log began covered it: "whole" or "band".
    std::vector<std::string> Repaints() const {
        std::vector<std::string> out;
        for (const TGdiRecord& r : Log->Records) {
            if (r.kind != TGdiRecord::Blit || r.memoryDC) continue;
            const bool whole = r.points.at(0) == Point(0, 0) &&
                               r.points.at(1) == Point(Memo->ClientWidth(), Memo->ClientHeight());
            out.push_back(whole ? "whole" : "band");
        }
        return out;
    }
    // The texts the highlighting drew: in its off-screen picture, or straight into the window
    // while that shows its picture.
    std::vector<TGdiRecord> TextOuts() const {
        std::vector<TGdiRecord> out;
        for (size_t k = 0; k < Log->Records.size(); ++k) {
            const TGdiRecord& r = Log->Records[k];
            if (r.kind == TGdiRecord::Text && (r.memoryDC || Log->ByPainter[k]) && !r.text.empty()) out.push_back(r);
        }
        return out;
    }
    void StartLog() {
        Log->Records.clear();
        Log->ByPainter.clear();
    }

    // The colour shown at a client point of a control, as 0x00RRGGBB.
    uint32_t Pixel(TControl* c, int x, int y) {
        const TPoint p = c->ClientToScreen(Point(x, y));
        return GetWindowSurface(Form->Handle())->PixelRGB(p.X - Form->Left(), p.Y - Form->Top());
    }
    // The pixels of a client rectangle of a control, row by row.
    std::vector<uint32_t> Pixels(TControl* c, const TRect& r) {
        const TPoint origin = c->ClientToScreen(Point(0, 0));
        const auto* surface = GetWindowSurface(Form->Handle());
        const int dx = origin.X - Form->Left(), dy = origin.Y - Form->Top();
        std::vector<uint32_t> out;
        out.reserve(static_cast<size_t>(r.Width()) * static_cast<size_t>(std::max(0, r.Height())));
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) out.push_back(surface->PixelRGB(dx + x, dy + y));
        return out;
    }

    std::unique_ptr<TForm> Form;
    TKivColorMemo* Memo = nullptr;
    int Changes = 0;
    // Every drawing call, each noted with whether Memo was painting its highlighting then.
    class TPaintLog : public TGdiLog {
    public:
        explicit TPaintLog(TKivColorMemo* const& memo) : FMemo(memo) {}
        void Record(const TGdiRecord& r) override {
            TGdiLog::Record(r);
            ByPainter.push_back(FMemo && FMemo->Painting());
        }
        std::vector<bool> ByPainter;

    private:
        TKivColorMemo* const& FMemo;
    };
    std::unique_ptr<TPaintLog> Log = std::make_unique<TPaintLog>(Memo);
};
