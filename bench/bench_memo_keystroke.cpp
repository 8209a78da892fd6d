// A keystroke in the highlighting memo, through the headless backend with every repaint it causes:
// a letter typed and taken back at a thousand and a million lines; and two memos side by side in
// one process, each action timed on both in turn so that a noisy machine slows both alike, the
// figure being their ratio: the highlighting memo against a plain memo on the same text (a
// letter, Return, Backspace joining two lines, Page Down), and a letter in a document of 20 lines
// of 200 KB against one in a document of short lines of the same size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "bench/support/DocumentCorpus.h"
#include "components/highlight/KivColorMemo.h"
#include "platform/backends/headless/Headless.h"
#include "platform/controls/Forms.h"

namespace {

using TClock = std::chrono::steady_clock;

THeadlessBackend& Backend() {
    static THeadlessBackend* backend = new THeadlessBackend;   // lives to the end of the run
    return *backend;
}

void AddKeywords(TKivColorMemo* memo) {
    for (const char* w : {"begin", "end", "procedure", "function", "var", "const", "type", "if", "then", "else", "for",
                          "to", "do", "while", "repeat", "until", "with", "case", "of", "unit", "uses", "class"})
        memo->KeyWords()->Add(w);
}

void BM_MemoKeystroke(benchmark::State& state) {
    Backend();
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
    AddKeywords(memo);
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
BENCHMARK(BM_MemoKeystroke)->Arg(1'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// ---- two memos, one action, a ratio ---------------------------------------------------------

// A form of 120 x 70 characters of Courier New per memo, both bars, as the main form has it.
struct TPair {
    std::unique_ptr<TForm> Form;
    TMemo* Memo[2] = {};

    TPair(bool highlighting0, const std::string& text0, bool highlighting1, const std::string& text1) {
        Backend();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 2 * 860, 1000);
        const bool highlighting[2] = {highlighting0, highlighting1};
        const std::string* texts[2] = {&text0, &text1};
        for (int k = 0; k < 2; ++k) {
            TMemo* m = highlighting[k] ? new TKivColorMemo(Form.get()) : new TMemo(Form.get());
            if (highlighting[k]) AddKeywords(static_cast<TKivColorMemo*>(m));
            m->SetParent(Form.get());
            m->SetBounds(k * 860, 0, 120 * 7 + 4 + 16, 70 * 14 + 2 + 16);
            m->Font()->SetName("Courier New");
            m->Font()->SetHeight(-12);
            m->SetWordWrap(false);
            m->SetScrollBars(TScrollStyle::ssBoth);
            m->SetText(*texts[k]);
            Memo[k] = m;
        }
        Form->Show();
        DispatchPendingMessages();
    }

    // Times `action` on each memo in turn (focused, caret placed by `place`) and takes it back
    // with `undo`; adds the seconds to `seconds` and returns those of the second memo.
    double Run(const std::function<void(TMemo*)>& place, const std::function<void()>& action,
               const std::function<void()>& undo, double seconds[2]) {
        double last = 0;
        for (int k = 0; k < 2; ++k) {
            Memo[k]->SetFocus();
            place(Memo[k]);
            DispatchPendingMessages();
            const auto t0 = TClock::now();
            action();
            last = std::chrono::duration<double>(TClock::now() - t0).count();
            seconds[k] += last;
            undo();
            DispatchPendingMessages();
        }
        return last;
    }
};

// The caret at a column of a line, coming from the top, so the view ends at its line.
void PlaceCaret(TMemo* memo, int col, int line) {
    memo->SetCaretPos(Point(0, 0));
    memo->SetCaretPos(Point(col, line));
}

// The actions: 0 a letter, 1 Return, 2 Backspace joining two lines, 3 Page Down; each with what
// takes it back and the caret's column.
struct TAction {
    int Col;
    std::function<void()> Do, Undo;
};
TAction ActionOf(int64_t kind) {
    switch (kind) {
    case 0: return {3, [] { TestInput::Type("x"); }, [] { TestInput::PressKey(VK_BACK); }};
    case 1: return {3, [] { TestInput::PressKey(VK_RETURN); }, [] { TestInput::PressKey(VK_BACK); }};
    case 2: return {0, [] { TestInput::PressKey(VK_BACK); }, [] { TestInput::PressKey(VK_RETURN); }};
    default: return {0, [] { TestInput::PressKey(VK_NEXT); }, [] { TestInput::PressKey(VK_PRIOR); }};
    }
}

// Times the action on both memos of `pair`, the caret of memo k placed by place(k, memo); the
// iteration's time is the second memo's. Counters: both memos' milliseconds per action and their
// ratio.
void RunPair(benchmark::State& state, TPair& pair, const TAction& action,
             const std::function<void(int, TMemo*)>& place, const char* name0, const char* name1) {
    double seconds[2] = {};
    for (auto _ : state) {
        int k = 0;
        state.SetIterationTime(pair.Run([&](TMemo* m) { place(k++, m); }, action.Do, action.Undo, seconds));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters[std::string(name0) + "_ms"] = seconds[0] / n * 1000;
    state.counters[std::string(name1) + "_ms"] = seconds[1] / n * 1000;
    state.counters["ratio"] = seconds[1] / seconds[0];
}

// The highlighting memo against a plain memo on the same 10,000 corpus lines, the caret in the
// middle. Goal: a ratio of at most 1.3.
void BM_ColorMemoAgainstPlainMemo(benchmark::State& state) {
    static const std::string text = CorpusText(10'000);
    static TPair* pair = new TPair(false, text, true, text);
    const TAction action = ActionOf(state.range(0));
    RunPair(state, *pair, action, [&action](int, TMemo* m) { PlaceCaret(m, action.Col, 5'000); }, "plain",
            "highlighted");
}
BENCHMARK(BM_ColorMemoAgainstPlainMemo)
    ->ArgName("action")
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Corpus text of about `bytes` bytes: short lines, or `lines` lines of equal length joined from
// corpus lines with blanks.
std::string CorpusBytes(size_t bytes, size_t lines) {
    std::string text;
    if (lines == 0) {
        for (const std::string& line : CorpusLines()) {
            if (text.size() >= bytes) break;
            text += line;
            text += "\r\n";
        }
        return text;
    }
    const size_t each = bytes / lines;
    std::string row;
    for (const std::string& line : CorpusLines()) {
        if (text.size() >= bytes) break;
        row += line;
        row += ' ';
        if (row.size() >= each) {
            row.resize(each);
            text += row;
            text += "\r\n";
            row.clear();
        }
    }
    return text;
}

// A letter typed in the middle of a document of 20 lines of 200 KB against one typed in the
// middle of a document of short corpus lines of the same size, both highlighted, the caret
// inside the view (at_edge 1: at its right edge, where the letter scrolls the view). Goal: a
// ratio of at most 1.3.
void BM_ColorMemoLongLinesAgainstShort(benchmark::State& state) {
    static const std::string shortLines = CorpusBytes(4'000'000, 0);
    static const std::string longLines = CorpusBytes(4'000'000, 20);
    static TPair* pair = new TPair(true, shortLines, true, longLines);
    const int middle = pair->Memo[0]->Lines()->Count() / 2;
    const bool atEdge = state.range(0) != 0;
    RunPair(
        state, *pair, ActionOf(0),
        [middle, atEdge](int k, TMemo* m) {
            if (k == 0) {
                PlaceCaret(m, 3, middle);
                return;
            }
            // Brought into view at the right edge, then (unless at_edge) 60 columns back.
            PlaceCaret(m, 100'060, 10);
            if (!atEdge) m->SetCaretPos(Point(100'000, 10));
        },
        "short", "long");
}
BENCHMARK(BM_ColorMemoLongLinesAgainstShort)
    ->ArgName("at_edge")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
