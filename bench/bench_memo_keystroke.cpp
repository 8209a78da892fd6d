// A keystroke in the highlighting memo, scrolled to the middle of a document of a thousand or a
// million lines: a letter typed and taken back with Backspace, each with every repaint it causes,
// through the headless backend.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/DocumentCorpus.h"
#include "components/highlight/KivColorMemo.h"
#include "platform/backends/headless/Headless.h"
#include "platform/controls/Forms.h"

namespace {

void BM_MemoKeystroke(benchmark::State& state) {
    THeadlessBackend backend;
    const size_t lines = static_cast<size_t>(state.range(0));
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 640, 480);
    form->Show();
    auto* memo = new TKivColorMemo(form.get());
    memo->SetParent(form.get());
    memo->SetBounds(10, 10, 600, 400);
    memo->Font()->SetName("Courier New");
    memo->Font()->SetHeight(-12);
    memo->SetScrollBars(TScrollStyle::ssBoth);
    TStringList words;
    for (const char* w : {"begin", "end", "var", "if", "then", "else", "procedure", "function"}) words.Add(w);
    memo->SetKeyWords(&words);
    memo->SetText(CorpusText(lines));
    memo->SetFocus();
    // The caret in the middle of the document, the view around it.
    memo->SetSelStart(memo->Buffer().LineStart(static_cast<int>(lines / 2)));
    DispatchPendingMessages();
    for (auto _ : state) {
        TestInput::PressKey('X');
        TestInput::PressKey(VK_BACK);
    }
    state.SetLabel(CorpusSource());
}

}  // namespace

BENCHMARK(BM_MemoKeystroke)->Arg(1'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
