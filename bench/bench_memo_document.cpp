// The standard memo on large documents, through the headless backend as a person's input arrives
// (key-down, character, key-up, each followed by the repaint): typing, Return and a Backspace
// that joins two lines at 1 k to 1.54 M lines with the caret in the middle and at the end; load
// time; a 10 MB paste; End on a line of a million characters; typing at the end of 10 MB;
// repaints, Page Down and the wheel anywhere in the text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/DocumentCorpus.h"
#include "components/highlight/KivColorMemo.h"
#include "platform/backends/headless/Headless.h"
#include "platform/controls/Clipboard.h"
#include "platform/controls/Forms.h"
#include "platform/controls/stdctrls/StdCtrls.h"

namespace {

using TClock = std::chrono::steady_clock;

THeadlessBackend& Backend() {
    static THeadlessBackend* backend = new THeadlessBackend;   // lives to the end of the run
    return *backend;
}

// One form with one memo of 120 x 70 characters of Courier New, kept across benchmark runs so
// that a big text is loaded once per shape.
struct TDesk {
    std::unique_ptr<TForm> Form;
    TMemo* Memo = nullptr;
    std::string Shape;   // what the memo holds

    explicit TDesk(bool highlighting) {
        Backend();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 900, 1040);
        if (highlighting) {
            auto* memo = new TKivColorMemo(Form.get());
            for (const char* word : {"begin", "end", "procedure", "function", "var", "const", "type", "if", "then",
                                     "else", "for", "to", "do", "while", "repeat", "until", "with", "case", "of",
                                     "unit", "interface", "implementation", "uses", "class", "record", "inherited"})
                memo->KeyWords()->Add(word);
            Memo = memo;
        } else {
            Memo = new TMemo(Form.get());
        }
        Memo->SetParent(Form.get());
        Memo->Font()->SetName("Courier New");
        Memo->Font()->SetHeight(-12);
        Memo->SetBounds(0, 0, 120 * 7 + 4 + 16, 70 * 14 + 2 + 16);
        Form->Show();
        Memo->SetFocus();
        DispatchPendingMessages();
    }
};

// The plain memo's desk, or the highlighting memo's: shown alone, its memo focused.
TDesk& Desk(bool highlighting = false) {
    static TDesk* plain = nullptr;
    static TDesk* colored = nullptr;
    static TDesk* current = nullptr;
    TDesk*& desk = highlighting ? colored : plain;
    if (!desk) {
        // One big text at a time: the other desk gives its text back.
        if (TDesk* other = highlighting ? plain : colored) {
            other->Memo->Lines()->Clear();
            other->Shape.clear();
        }
        desk = new TDesk(highlighting);
    }
    if (current != desk) {
        if (current)
            current->Form->Hide();
        desk->Form->Show();
        desk->Memo->SetFocus();
        DispatchPendingMessages();
        current = desk;
    }
    return *desk;
}

// The memo holding `text` under the name `shape`, wrapping or with both bars.
TMemo* MemoWith(const std::string& shape, bool wrap, const std::string& (*text)(), bool highlighting = false) {
    TDesk& d = Desk(highlighting);
    const std::string key = shape + (wrap ? "/wrap" : "/bars");
    if (d.Shape != key) {
        d.Memo->SetWordWrap(wrap);
        d.Memo->SetScrollBars(wrap ? TScrollStyle::ssNone : TScrollStyle::ssBoth);
        d.Memo->SetText(text());
        d.Shape = key;
        DispatchPendingMessages();
    }
    return d.Memo;
}

// `count` corpus lines whose middle thousand and last thousand are the first thousand, so the
// view at the caret shows the same text at every size and only the size differs.
const std::string& LinesText(size_t count) {
    static size_t cached = 0;
    static std::string text;
    if (cached != count) {
        std::vector<std::string> lines = CorpusLines(count);
        if (count >= 2'000) {
            const std::vector<std::string> window = CorpusLines(1'000);
            std::copy(window.begin(), window.end(), lines.begin() + static_cast<long>(count / 2 - 500));
            std::copy(window.begin(), window.end(), lines.end() - 1'000);
        }
        text.clear();
        for (const std::string& line : lines) {
            text += line;
            text += "\r\n";
        }
        cached = count;
    }
    return text;
}

TMemo* DocumentMemo(size_t lines, bool wrap, bool highlighting = false) {
    static size_t wanted = 0;
    wanted = lines;
    return MemoWith(std::to_string(lines) + " lines", wrap, [] () -> const std::string& { return LinesText(wanted); },
                    highlighting);
}

// The caret where an action happens: a line in the middle or the last line of the text.
int ActionLine(TMemo* memo, bool atEnd) {
    const int lines = memo->Lines()->Count();
    return atEnd ? lines - 1 : lines / 2;
}

// Puts the caret at a column of a line, coming from the top, so the view ends at its line.
void PlaceCaret(TMemo* memo, int col, int line) {
    memo->SetCaretPos(Point(0, 0));
    memo->SetCaretPos(Point(col, line));
    DispatchPendingMessages();
}

template <class F>
double Timed(F f) {
    const auto t0 = TClock::now();
    f();
    return std::chrono::duration<double>(TClock::now() - t0).count();
}

// Arguments: lines, caret at the end (1) or in the middle (0), wrapping (1) or both bars (0).
void Arguments(benchmark::internal::Benchmark* b) {
    for (int wrap : {1, 0})
        for (int end : {0, 1})
            for (int lines : {1'000, 10'000, 100'000, 1'540'000})
                b->Args({lines, end, wrap});
    b->ArgNames({"lines", "end", "wrap"})->UseManualTime()->Unit(benchmark::kMillisecond);
}

void BM_MemoTypeLetter(benchmark::State& state) {
    TMemo* memo = DocumentMemo(static_cast<size_t>(state.range(0)), state.range(2) != 0);
    PlaceCaret(memo, 3, ActionLine(memo, state.range(1) != 0));
    for (auto _ : state) {
        state.SetIterationTime(Timed([] { TestInput::Type("x"); }));
        TestInput::PressKey(VK_BACK);
    }
}
BENCHMARK(BM_MemoTypeLetter)->Apply(Arguments);

void BM_MemoReturn(benchmark::State& state) {
    TMemo* memo = DocumentMemo(static_cast<size_t>(state.range(0)), state.range(2) != 0);
    PlaceCaret(memo, 3, ActionLine(memo, state.range(1) != 0));
    for (auto _ : state) {
        state.SetIterationTime(Timed([] { TestInput::PressKey(VK_RETURN); }));
        TestInput::PressKey(VK_BACK);
    }
}
BENCHMARK(BM_MemoReturn)->Apply(Arguments);

void BM_MemoBackspaceJoin(benchmark::State& state) {
    TMemo* memo = DocumentMemo(static_cast<size_t>(state.range(0)), state.range(2) != 0);
    PlaceCaret(memo, 0, ActionLine(memo, state.range(1) != 0));
    for (auto _ : state) {
        state.SetIterationTime(Timed([] { TestInput::PressKey(VK_BACK); }));
        TestInput::PressKey(VK_RETURN);
    }
}
BENCHMARK(BM_MemoBackspaceJoin)->Apply(Arguments);

// The highlighting memo, as it stands on the main form: no wrapping, both bars.
void HighlightArguments(benchmark::internal::Benchmark* b) {
    for (int end : {0, 1})
        for (int lines : {1'000, 10'000, 100'000, 1'540'000})
            b->Args({lines, end});
    b->ArgNames({"lines", "end"})->UseManualTime()->Unit(benchmark::kMillisecond);
}

void BM_KivColorMemoTypeLetter(benchmark::State& state) {
    TMemo* memo = DocumentMemo(static_cast<size_t>(state.range(0)), false, true);
    PlaceCaret(memo, 3, ActionLine(memo, state.range(1) != 0));
    for (auto _ : state) {
        state.SetIterationTime(Timed([] { TestInput::Type("x"); }));
        TestInput::PressKey(VK_BACK);
    }
}
BENCHMARK(BM_KivColorMemoTypeLetter)->Apply(HighlightArguments);

void BM_KivColorMemoReturn(benchmark::State& state) {
    TMemo* memo = DocumentMemo(static_cast<size_t>(state.range(0)), false, true);
    PlaceCaret(memo, 3, ActionLine(memo, state.range(1) != 0));
    for (auto _ : state) {
        state.SetIterationTime(Timed([] { TestInput::PressKey(VK_RETURN); }));
        TestInput::PressKey(VK_BACK);
    }
}
BENCHMARK(BM_KivColorMemoReturn)->Apply(HighlightArguments);

void BM_KivColorMemoBackspaceJoin(benchmark::State& state) {
    TMemo* memo = DocumentMemo(static_cast<size_t>(state.range(0)), false, true);
    PlaceCaret(memo, 0, ActionLine(memo, state.range(1) != 0));
    for (auto _ : state) {
        state.SetIterationTime(Timed([] { TestInput::PressKey(VK_BACK); }));
        TestInput::PressKey(VK_RETURN);
    }
}
BENCHMARK(BM_KivColorMemoBackspaceJoin)->Apply(HighlightArguments);

// A full repaint, Page Down and one wheel notch with the view at the caret's place.
void BM_MemoRepaint(benchmark::State& state) {
    TMemo* memo = DocumentMemo(static_cast<size_t>(state.range(0)), state.range(2) != 0);
    PlaceCaret(memo, 0, ActionLine(memo, state.range(1) != 0));
    for (auto _ : state)
        state.SetIterationTime(Timed([memo] { memo->Repaint(); }));
}
BENCHMARK(BM_MemoRepaint)->Apply(Arguments);

void BM_MemoPageDown(benchmark::State& state) {
    TMemo* memo = DocumentMemo(static_cast<size_t>(state.range(0)), state.range(2) != 0);
    PlaceCaret(memo, 0, ActionLine(memo, state.range(1) != 0) - 200);
    for (auto _ : state) {
        state.SetIterationTime(Timed([] { TestInput::PressKey(VK_NEXT); }));
        TestInput::PressKey(VK_PRIOR);
    }
}
BENCHMARK(BM_MemoPageDown)->Apply(Arguments);

void BM_MemoWheel(benchmark::State& state) {
    TMemo* memo = DocumentMemo(static_cast<size_t>(state.range(0)), state.range(2) != 0);
    PlaceCaret(memo, 0, ActionLine(memo, state.range(1) != 0) - 200);
    for (auto _ : state) {
        state.SetIterationTime(Timed([memo] { TestInput::Wheel(memo, 50, 50, -1); }));
        TestInput::Wheel(memo, 50, 50, 1);
    }
}
BENCHMARK(BM_MemoWheel)->Apply(Arguments);

// Putting the lines into the memo through Lines, as a string list assigned or as one text, then
// the first key.
void BM_MemoLoadLines(benchmark::State& state) {
    const size_t lines = static_cast<size_t>(state.range(0));
    const bool asText = state.range(2) != 0;
    TStringList list;
    std::string text;
    if (asText)
        text = CorpusText(lines);
    else
        for (const std::string& s : CorpusLines(lines))
            list.Add(s);
    TDesk& d = Desk(false);
    d.Memo->SetWordWrap(state.range(1) != 0);
    d.Memo->SetScrollBars(state.range(1) != 0 ? TScrollStyle::ssNone : TScrollStyle::ssBoth);
    double firstKey = 0;
    for (auto _ : state) {
        d.Memo->Lines()->Clear();
        DispatchPendingMessages();
        state.SetIterationTime(Timed([&] {
            if (asText)
                d.Memo->Lines()->SetText(text);
            else
                d.Memo->Lines()->Assign(&list);
            DispatchPendingMessages();
        }));
        firstKey = Timed([] { TestInput::Type("x"); });
    }
    d.Shape.clear();
    const int bytes = d.Memo->GetTextLen();
    state.counters["first_key_ms"] = firstKey * 1000;
    state.counters["store_per_text_byte"] = static_cast<double>(d.Memo->Buffer().StoreBytes()) / bytes;
}
BENCHMARK(BM_MemoLoadLines)
    ->ArgsProduct({{1'000, 10'000, 100'000, 1'540'000}, {1, 0}, {0, 1}})
    ->ArgNames({"lines", "wrap", "text"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Text of about `bytes` bytes from the corpus, as lines or as one line joined with blanks.
std::string CorpusBytes(size_t bytes, bool oneLine) {
    std::string text;
    for (const std::string& line : CorpusLines()) {
        if (text.size() >= bytes)
            break;
        text += line;
        text += oneLine ? " " : "\r\n";
    }
    text.resize(bytes);
    return text;
}

// A 10 MB paste into a memo of 1,000 lines (undone between the runs).
void BM_MemoPaste10MB(benchmark::State& state) {
    TMemo* memo = DocumentMemo(1'000, state.range(0) != 0);
    const std::string clip = CorpusBytes(10'000'000, false);
    memo->SetCaretPos(Point(0, 500));
    DispatchPendingMessages();
    for (auto _ : state) {
        Clipboard()->SetAsText(clip);
        state.SetIterationTime(Timed([] { TestInput::PressKey('V', ssCtrl); }));
        TestInput::PressKey('Z', ssCtrl);
    }
}
BENCHMARK(BM_MemoPaste10MB)->ArgNames({"wrap"})->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

// End on a line of a million characters, from its start.
void BM_MemoEndOnMillionCharLine(benchmark::State& state) {
    TMemo* memo = MemoWith("million", state.range(0) != 0, [] () -> const std::string& {
        static const std::string text = "first\r\n" + CorpusBytes(1'000'000, true) + "\r\nlast";
        return text;
    });
    memo->SetCaretPos(Point(0, 1));
    DispatchPendingMessages();
    for (auto _ : state) {
        state.SetIterationTime(Timed([] { TestInput::PressKey(VK_END); }));
        TestInput::PressKey(VK_HOME);
    }
}
BENCHMARK(BM_MemoEndOnMillionCharLine)->ArgNames({"wrap"})->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

// A letter typed at the end of a 10 MB text: corpus lines, or one line.
void BM_MemoTypeAtEndOf10MB(benchmark::State& state) {
    const bool oneLine = state.range(1) != 0;
    TMemo* memo = oneLine ? MemoWith("10 MB line", state.range(0) != 0, [] () -> const std::string& {
        static const std::string text = CorpusBytes(10'000'000, true);
        return text;
    })
                          : MemoWith("10 MB", state.range(0) != 0, [] () -> const std::string& {
        static const std::string text = CorpusBytes(10'000'000, false);
        return text;
    });
    memo->SetSelStart(memo->GetTextLen());
    DispatchPendingMessages();
    for (auto _ : state) {
        state.SetIterationTime(Timed([] { TestInput::Type("x"); }));
        TestInput::PressKey(VK_BACK);
    }
}
BENCHMARK(BM_MemoTypeAtEndOf10MB)
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->ArgNames({"wrap", "one_line"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
