// What a memo's text costs in memory and what reading its lines from a description costs in time:
// the heap the plain memo and the highlighting memo hold per byte of their text once loaded and
// painted, the peak while loading, what they hold after a first edit, and the read of a form
// description holding a memo of 10 k to 400 k lines (the time per line should not grow).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "bench/support/DocumentCorpus.h"
#include "components/highlight/HighlightClasses.h"
#include "components/highlight/KivColorMemo.h"
#include "platform/backends/headless/Headless.h"
#include "platform/classes/FormStream.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/Forms.h"
#include "platform/controls/stdctrls/StdCtrlClasses.h"
#include "platform/controls/stdctrls/StdCtrls.h"

// Every allocation of the program through operator new is counted: the bytes in use and their
// peak since the last reset.
namespace {
std::atomic<size_t> gInUse{0};
std::atomic<size_t> gPeak{0};

void* Counted(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    const size_t now = gInUse += malloc_usable_size(p);
    size_t peak = gPeak.load();
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {}
    return p;
}
void Uncounted(void* p) {
    if (p) {
        gInUse -= malloc_usable_size(p);
        std::free(p);
    }
}
}  // namespace

void* operator new(size_t size) { return Counted(size); }
void* operator new[](size_t size) { return Counted(size); }
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete[](void* p) noexcept { Uncounted(p); }
void operator delete(void* p, size_t) noexcept { Uncounted(p); }
void operator delete[](void* p, size_t) noexcept { Uncounted(p); }

namespace {

using TClock = std::chrono::steady_clock;

THeadlessBackend& Backend() {
    static THeadlessBackend* backend = new THeadlessBackend;   // lives to the end of the run
    return *backend;
}

// A shown form holding one memo of 120 x 70 characters of Courier New, plain or highlighting.
struct TDesk {
    std::unique_ptr<TForm> Form;
    TMemo* Memo = nullptr;

    explicit TDesk(bool highlighting) {
        Backend();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 900, 1040);
        Memo = highlighting ? new TKivColorMemo(Form.get()) : new TMemo(Form.get());
        Memo->SetParent(Form.get());
        Memo->Font()->SetName("Courier New");
        Memo->Font()->SetHeight(-12);
        Memo->SetBounds(0, 0, 120 * 7 + 4 + 16, 70 * 14 + 2 + 16);
        Form->Show();
        Memo->SetFocus();
        DispatchPendingMessages();
    }
};

// The heap a memo holds per byte of its text (CR LF included) after its text was set and it was
// painted at its end, and the peak while setting it, both above what the memo held empty.
void BM_MemoStore(benchmark::State& state) {
    const bool highlighting = state.range(1) != 0;
    const bool wrap = state.range(2) != 0;
    const std::string text = CorpusText(static_cast<size_t>(state.range(0)));
    double store = 0, peak = 0, edited = 0;
    for (auto _ : state) {
        TDesk desk(highlighting);
        // A horizontal bar turns wrapping off.
        desk.Memo->SetScrollBars(wrap ? TScrollStyle::ssVertical : TScrollStyle::ssBoth);
        desk.Memo->SetWordWrap(wrap);
        DispatchPendingMessages();
        const size_t before = gInUse;
        gPeak = before;
        desk.Memo->SetText(text);
        desk.Memo->SetSelStart(desk.Memo->GetTextLen());
        desk.Memo->Repaint();
        DispatchPendingMessages();
        store = static_cast<double>(gInUse - before);
        peak = static_cast<double>(gPeak - before);
        // A letter typed and a line broken at the end: the gaps grow no more than a little.
        TestInput::Type("x");
        TestInput::PressKey(VK_RETURN);
        DispatchPendingMessages();
        edited = static_cast<double>(gInUse - before);
    }
    // Per byte of the text with its CR LFs, and per byte of the lines alone.
    double lineBytes = 0;
    for (const std::string& line : CorpusLines(static_cast<size_t>(state.range(0))))
        lineBytes += static_cast<double>(line.size());
    state.counters["store_per_text_byte"] = store / static_cast<double>(text.size());
    state.counters["peak_per_text_byte"] = peak / static_cast<double>(text.size());
    state.counters["store_per_line_byte"] = store / lineBytes;
    state.counters["peak_per_line_byte"] = peak / lineBytes;
    state.counters["edited_per_line_byte"] = edited / lineBytes;
    state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_MemoStore)
    ->ArgsProduct({{1'540'000}, {0, 1}, {0, 1}})
    ->ArgNames({"lines", "highlight", "wrap"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A form description with one memo of the class holding the first `lines` corpus lines.
std::string DescriptionWithLines(size_t lines, const char* memoClass) {
    std::string text = std::string("object Form1: TForm\n  object Memo1: ") + memoClass + "\n    Lines.Strings = (";
    for (const std::string& line : CorpusLines(lines)) {
        text += "\n      '";
        for (char c : line) {
            text += c;
            if (c == '\'')
                text += '\'';
        }
        text += '\'';
    }
    text += ")\n  end\nend\n";
    return text;
}

// Reading that description (the form and its memo made, the lines read, Loaded run) and freeing
// it. The time per line is the counter to compare across sizes.
void BM_ReadMemoDescription(benchmark::State& state) {
    Backend();
    RegisterControlClasses();
    RegisterStdCtrlClasses();
    RegisterHighlightClasses();
    const size_t lines = static_cast<size_t>(state.range(0));
    const std::string description = DescriptionWithLines(lines, state.range(1) ? "TKivColorMemo" : "TMemo");
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = TClock::now();
        std::unique_ptr<TComponent> form(ReadComponent(description, nullptr));
        const double t = std::chrono::duration<double>(TClock::now() - t0).count();
        state.SetIterationTime(t);
        seconds += t;
    }
    state.counters["us_per_line"] = seconds * 1e6 / static_cast<double>(state.iterations()) / static_cast<double>(lines);
}
BENCHMARK(BM_ReadMemoDescription)
    ->ArgsProduct({{10'000, 50'000, 100'000, 400'000}, {0, 1}})
    ->ArgNames({"lines", "highlight"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
