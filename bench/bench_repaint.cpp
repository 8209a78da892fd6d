// A full repaint of an 800 x 600 control holding 45 lines of 100 characters in mixed fonts,
// through the headless backend: once through the canvas, once double-buffered as the
// highlighting control paints.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backends/headless/Headless.h"
#include "platform/controls/Forms.h"

namespace {

// The first two constants fix how much text a paint draws, 4500 characters; LineHeight is the row
// pitch in pixels and is not taken from the fonts. Row i starts at 1 + i * 14, so row 42 starts at
// 589 and row 43 at 603, past a client height of 600.
constexpr int LineCount = 45;
constexpr int LineLength = 100;
constexpr int LineHeight = 14;

// A stretch of text in one font; Font indexes the view's FFonts, so it must stay within 0 to 3.
struct TRun {
    int Font;
    std::string Text;
};

// Lines of words cut into runs of one to three words, the font switching from run to run the way
// highlighted source text switches between plain words, keywords, comments and numbers.
std::vector<std::vector<TRun>> MakeText() {
    static const char* const words[] = {"begin", "end;", "if", "then", "Result", ":=", "FLines.Count", "for",
                                        "to", "do", "while", "not", "Canvas.TextOut(X,", "Y,", "S);", "12",
                                        "$1F", "//", "note", "procedure", "TKivColor.Paint;", "var", "I:", "Integer;"};
    std::vector<std::vector<TRun>> lines;
    // The fixed seed gives the same text on each call, so both ways of painting draw the same
    // runs.
    unsigned seed = 7;
    // The comma steps the seed first, then yields 15 of its upper bits, 0 to 32767; unsigned
    // overflow wraps by definition.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int i = 0; i < LineCount; ++i) {
        std::string line;
        while (line.size() < LineLength)
            line += std::string(words[next() % std::size(words)]) + ' ';
        // The loop overshoots, so this trims to exactly 100 characters, which may cut the last
        // word short.
        line.resize(LineLength);
        std::vector<TRun> runs;
        size_t pos = 0;
        while (pos < line.size()) {
            size_t end = pos;
            // The search starts at end + 1 to step over the blank a run begins with, so each pass
            // advances and the outer loop ends. With two words taken from "begin end; if", end
            // goes 0, 5, 10: the run is "begin end;" and the next one starts with the blank at 10.
            for (unsigned w = 1 + next() % 3; w > 0 && end < line.size(); --w) {
                end = line.find(' ', end + 1);
                if (end == std::string::npos)
                    end = line.size();
            }
            runs.push_back({static_cast<int>(next() % 4), line.substr(pos, end - pos)});
            pos = end;
        }
        lines.push_back(std::move(runs));
    }
    return lines;
}

void Configure(TFont* f, const char* name, int height, TColor color, TFontStyles style) {
    f->SetName(name);
    f->SetHeight(height);
    f->SetColor(color);
    f->SetStyle(style);
}

class TTextView : public TCustomControl {
public:
    explicit TTextView(bool doubleBuffered) : TCustomControl(nullptr), FDoubleBuffered(doubleBuffered) {
        for (auto& f : FFonts)
            f = std::make_unique<TFont>();
        Configure(FFonts[0].get(), "Courier New", -12, clBlack, 0);
        Configure(FFonts[1].get(), "Courier New", -12, clRed, fsBold);
        Configure(FFonts[2].get(), "Courier New", -12, clGray, fsItalic);
        Configure(FFonts[3].get(), "MS Sans Serif", -11, clBlue, 0);
    }
    // Counts calls of Paint, so that the benchmark can tell the view was really drawn before it
    // starts timing.
    int Paints = 0;

    void WndProc(TMessage& msg) override {
        if (FDoubleBuffered && msg.Msg == WM_ERASEBKGND) {
            // A nonzero result reports the background as erased, so the base class does not fill
            // it as well.
            msg.Result = 1;            // the off-screen picture covers everything
            return;
        }
        TCustomControl::WndProc(msg);
    }

protected:
    void Paint() override {
        ++Paints;
        if (FDoubleBuffered)
            PaintBuffered();
        else
            PaintOnCanvas();
    }

private:
    void PaintOnCanvas() {
        TCanvas* c = Canvas();
        c->Brush()->SetStyle(TBrushStyle::bsClear);
        for (size_t i = 0; i < FLines.size(); ++i) {
            const int y = 1 + static_cast<int>(i) * LineHeight;
            int x = 1;
            for (const TRun& run : FLines[i]) {
                c->Font()->Assign(FFonts[run.Font].get());
                c->TextOut(x, y, run.Text);
                // The next run starts where TextOut left the pen, since widths differ between the
                // fonts.
                x = c->PenPos().X;
            }
        }
    }

    // As the highlighting control does it: a memory context and bitmap of the client size, a
    // background brush, the run fonts selected only when the style changes, then one copy.
    void PaintBuffered() {
        HDC window = GetDC(Handle());
        HDC memory = CreateCompatibleDC(window);
        const int w = ClientWidth(), h = ClientHeight();
        // Made from the window's context, because a new memory context holds a monochrome bitmap
        // and one compatible with it would have no colours.
        HBITMAP bitmap = CreateCompatibleBitmap(window, w, h);
        HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
        HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
        HGDIOBJ oldBrush = SelectObject(memory, brush);
        // Kept before the loop selects any run font, so that the original can be put back at the
        // end.
        HGDIOBJ oldFont = GetCurrentObject(memory, OBJ_FONT);
        FillRect(memory, Rect(0, 0, w, h), brush);
        SetBkMode(memory, TRANSPARENT);
        // No run has font -1, so the first run always selects its font; the value then carries
        // over from line to line.
        int current = -1;
        for (size_t i = 0; i < FLines.size(); ++i) {
            const int y = 1 + static_cast<int>(i) * LineHeight;
            int x = 1;
            for (const TRun& run : FLines[i]) {
                if (run.Font != current) {
                    SelectObject(memory, FFonts[run.Font]->Handle());
                    SetTextColor(memory, FFonts[run.Font]->Color());
                    current = run.Font;
                }
                const int n = static_cast<int>(run.Text.size());
                TextOut(memory, x, y, run.Text.data(), n);
                TSize size;
                GetTextExtentPoint32(memory, run.Text.data(), n, &size);
                x += size.cx;
            }
        }
        BitBlt(window, 0, 0, w, h, memory, 0, 0, SRCCOPY);
        // The original objects go back first, because a bitmap or brush should not be deleted
        // while selected. The run fonts are only deselected, as FFonts owns them.
        SelectObject(memory, oldFont);
        SelectObject(memory, oldBrush);
        SelectObject(memory, oldBitmap);
        DeleteObject(bitmap);
        DeleteObject(brush);
        DeleteDC(memory);
        ReleaseDC(Handle(), window);
    }

    bool FDoubleBuffered;
    std::unique_ptr<TFont> FFonts[4];
    std::vector<std::vector<TRun>> FLines = MakeText();
};

void Repaint(benchmark::State& state, bool doubleBuffered) {
    // Declared first so that it is destroyed last, after the view and the form.
    THeadlessBackend backend;
    auto form = std::make_unique<TForm>(nullptr);
    form->SetClientWidth(800);
    form->SetClientHeight(600);
    TTextView view(doubleBuffered);
    view.SetAlign(TAlign::alClient);
    view.SetParent(form.get());
    form->Show();
    DispatchPendingMessages();
    // Showing the form must have painted the view exactly once at full size; otherwise the timings
    // would be for a different area or for no drawing at all.
    if (view.ClientWidth() != 800 || view.ClientHeight() != 600 || view.Paints != 1) {
        state.SkipWithError("the view is not 800 x 600 or did not paint");
        return;
    }
    for (auto _ : state)
        view.Repaint();
    benchmark::DoNotOptimize(view.Paints);
    view.SetParent(nullptr);
}

void BM_RepaintCanvas(benchmark::State& state) { Repaint(state, false); }
void BM_RepaintDoubleBuffered(benchmark::State& state) { Repaint(state, true); }

}  // namespace

BENCHMARK(BM_RepaintCanvas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintDoubleBuffered)->Unit(benchmark::kMillisecond);
