// Large documents in the highlighting control: each action as a person gives it through the
// headless backend (key-down, character, key-up, then the repaint), at 1 k to 1.54 M lines with the
// caret in the middle and at the end; loading, the store's bytes per text byte, big pastes, a
// very long line, and the scanner's speed over the corpus beside a plain byte classification.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/DocumentCorpus.h"
#include "components/highlight/KivColor.h"
#include "platform/backends/headless/Headless.h"
#include "platform/controls/Clipboard.h"
#include "platform/controls/Forms.h"

namespace {

constexpr int Columns = 120;
constexpr int Rows = 70;

THeadlessBackend& Backend() {
    static THeadlessBackend backend;
    return backend;
}

enum TWhere { Middle = 0, End = 1 };

// The corpus's first `count` lines as the host hands them over, a string list. With `where`, the
// same 150 lines (the corpus's first, after a line that ends any comment) stand around the middle
// or at the end, so that the view there shows the same text at every size.
const TStringList& Source(size_t count, int where = -1) {
    static std::map<std::pair<size_t, int>, std::unique_ptr<TStringList>> lists;
    auto& list = lists[{count, where}];
    if (!list) {
        std::vector<std::string> lines = CorpusLines(count);
        if (where >= 0) {
            constexpr size_t Window = 150;
            const std::vector<std::string> window = CorpusLines(Window);
            const size_t first = where == Middle ? count / 2 - Window / 2 : count - Window;
            lines[first - 1] = "{ } (* *)";
            std::copy(window.begin(), window.end(), lines.begin() + static_cast<std::ptrdiff_t>(first));
        }
        list = std::make_unique<TStringList>();
        for (const std::string& line : lines) list->Add(line);
    }
    return *list;
}

// A shown form with one focused highlighting control whose client area holds 120 x 70 cells.
struct TDocument {
    std::unique_ptr<TForm> Form;
    TKivColor* Kiv = nullptr;

    TDocument() {
        Backend();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 1200, 1200);
        Form->Show();
        Kiv = new TKivColor(Form.get());
        Kiv->SetParent(Form.get());
        Kiv->SetColor(clWindow);
        Kiv->SetBounds(0, 0, 900, 1100);
        DispatchPendingMessages();
        Kiv->SetFocus();
        DispatchPendingMessages();
        const int w = Kiv->Canvas()->TextWidth("W"), h = Kiv->LineHeight();
        Kiv->SetBounds(0, 0, Kiv->Width() + Columns * w - Kiv->ClientWidth(), Kiv->Height() + Rows * h - Kiv->ClientHeight());
        DispatchPendingMessages();
    }
    ~TDocument() {
        Kiv->SetParent(nullptr);
        delete Kiv;
    }
    bool Fits() const {
        return Kiv->ClientWidth() == Columns * Kiv->Canvas()->TextWidth("W") && Kiv->ClientHeight() == Rows * Kiv->LineHeight();
    }
    // Puts the caret at (column, line) and lets a key the control ignores bring the view there.
    void Place(int column, int line) {
        Kiv->SetCaret(column, line);
        TestInput::PressKey(VK_SHIFT);
    }
    int Middle() const { return Kiv->Lines()->Count() / 2; }
    int Last() const { return Kiv->Lines()->Count() - 1; }
};

// A document of state.range(0) corpus lines, the caret in the middle of a line in the middle, or at
// the end of the text, as state.range(1) says.
std::unique_ptr<TDocument> Open(benchmark::State& state) {
    auto doc = std::make_unique<TDocument>();
    if (!doc->Fits()) {
        state.SkipWithError("the view is not 120 x 70 cells");
        return nullptr;
    }
    doc->Kiv->AssignLines(Source(static_cast<size_t>(state.range(0)), static_cast<int>(state.range(1))));
    if (state.range(1) == Middle) {
        const int line = doc->Middle();
        doc->Place(doc->Kiv->Lines()->LineLength(line) / 2, line);
    } else {
        TestInput::PressKey(VK_END, ssCtrl);
    }
    state.SetLabel(CorpusSource());
    return doc;
}

// Times `act` on every iteration; `undo` runs untimed after it to keep the document as it was.
template <class Act, class Undo>
void Run(benchmark::State& state, TDocument& doc, Act act, Undo undo) {
    for (auto _ : state) {
        act();
        state.PauseTiming();
        undo();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(doc.Kiv->CaretLine());
}

void BM_Letter(benchmark::State& state) {
    auto doc = Open(state);
    if (!doc) return;
    Run(state, *doc, [] { TestInput::PressKey('A'); }, [] { TestInput::PressKey(VK_BACK); });
}

void BM_Return(benchmark::State& state) {
    auto doc = Open(state);
    if (!doc) return;
    Run(state, *doc, [] { TestInput::PressKey(VK_RETURN); }, [] { TestInput::PressKey(VK_BACK); });
}

void BM_BackspaceJoin(benchmark::State& state) {
    auto doc = Open(state);
    if (!doc) return;
    // The caret at the start of its line: Backspace joins it to the line before.
    TestInput::PressKey(VK_HOME);
    Run(state, *doc, [] { TestInput::PressKey(VK_BACK); }, [] { TestInput::PressKey(VK_RETURN); });
}

void BM_Delete(benchmark::State& state) {
    auto doc = Open(state);
    if (!doc) return;
    TestInput::Type("xyz");
    TestInput::PressKey(VK_LEFT);
    Run(state, *doc, [] { TestInput::PressKey(VK_DELETE); }, [] {
        TestInput::PressKey('Z');
        TestInput::PressKey(VK_LEFT);
    });
}

void BM_CtrlEnd(benchmark::State& state) {
    auto doc = Open(state);
    if (!doc) return;
    const int column = doc->Kiv->CaretCol(), line = doc->Kiv->CaretLine();
    TDocument* d = doc.get();
    Run(state, *doc, [] { TestInput::PressKey(VK_END, ssCtrl); }, [d, column, line] { d->Place(column, line); });
}

void BM_PageDown(benchmark::State& state) {
    auto doc = Open(state);
    if (!doc) return;
    const int column = doc->Kiv->CaretCol(), line = doc->Kiv->CaretLine();
    TDocument* d = doc.get();
    Run(state, *doc, [] { TestInput::PressKey(VK_NEXT); }, [d, column, line] { d->Place(column, line); });
}

void BM_ShiftDown(benchmark::State& state) {
    auto doc = Open(state);
    if (!doc) return;
    TestInput::PressKey(VK_UP);  // a line below the caret, also at the end
    TestInput::PressKey(VK_HOME);
    Run(state, *doc, [] { TestInput::PressKey(VK_DOWN, ssShift); }, [] { TestInput::PressKey(VK_UP); });
}

void BM_DragStep(benchmark::State& state) {
    auto doc = Open(state);
    if (!doc) return;
    TKivColor* kiv = doc->Kiv;
    const int w = kiv->Canvas()->TextWidth("W"), h = kiv->LineHeight();
    Backend().Advance(1000);
    TestInput::Press(kiv, 10 * w, 30 * h);
    int step = 0;
    for (auto _ : state) {
        ++step;
        TestInput::MoveTo(kiv, (10 + step % 2) * w, (30 + step % 2) * h);
    }
    TestInput::Release(kiv, 10 * w, 30 * h);
}

void BM_WheelNotch(benchmark::State& state) {
    auto doc = Open(state);
    if (!doc) return;
    int step = 0;
    for (auto _ : state) TestInput::Wheel(doc->Kiv, 100, 100, ++step % 2 ? -1 : 1);
}

void BM_Click(benchmark::State& state) {
    auto doc = Open(state);
    if (!doc) return;
    TKivColor* kiv = doc->Kiv;
    const int w = kiv->Canvas()->TextWidth("W"), h = kiv->LineHeight();
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Backend().Advance(1000);  // never a double click
        state.ResumeTiming();
        ++step;
        TestInput::Click(kiv, (5 + step % 2) * w, (20 + step % 2) * h + h / 2);
    }
}

void BM_Repaint(benchmark::State& state) {
    auto doc = Open(state);
    if (!doc) return;
    for (auto _ : state) doc->Kiv->Repaint();
}

// Putting the lines into the control; the counters give the store's bytes per byte of the lines
// and what a plain string list of the same lines takes on the heap.
void BM_Load(benchmark::State& state) {
    TDocument doc;
    const TStringList& source = Source(static_cast<size_t>(state.range(0)));
    for (auto _ : state) doc.Kiv->AssignLines(source);
    int64_t bytes = 0;
    for (const AnsiString& line : source.Items()) bytes += static_cast<int64_t>(line.size());
    const double lineBytes = static_cast<double>(bytes);
    state.counters["store_per_byte"] = static_cast<double>(doc.Kiv->Lines()->MemoryBytes()) / lineBytes;
    // The heap in use, mapped blocks included (a large vector is mapped on its own).
    auto heap = [] {
        const struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    const size_t before = heap();
    {
        TStringList copy;
        for (const AnsiString& line : source.Items()) copy.Add(line);
        state.counters["stringlist_per_byte"] = static_cast<double>(heap() - before) / lineBytes;
    }
    state.counters["text_MB"] = lineBytes / 1e6;
    state.SetLabel(CorpusSource());
}

// The first key after the lines were put in. Putting in many lines empties the processor's caches
// of everything else; with state.range(1) the caches are emptied the same way at every size.
void BM_FirstKeyAfterLoad(benchmark::State& state) {
    TDocument doc;
    const TStringList& source = Source(static_cast<size_t>(state.range(0)));
    std::vector<char> other(state.range(1) ? 64 << 20 : 0);
    for (auto _ : state) {
        state.PauseTiming();
        doc.Kiv->AssignLines(source);
        doc.Kiv->SetCaret(0, 0);
        for (char& c : other) c = static_cast<char>(c + 1);
        benchmark::DoNotOptimize(other.data());
        state.ResumeTiming();
        TestInput::PressKey('A');
    }
}

// About 10 MB of corpus lines, cut at a line end.
std::string TenMegabytes() {
    std::string text = CorpusText(400'000);
    const size_t cut = text.rfind("\r\n", 10'000'000);
    text.resize(cut + 2);
    return text;
}

void BM_Paste10MB(benchmark::State& state) {
    TDocument doc;
    const std::string text = TenMegabytes();
    const TStringList& source = Source(1000);
    for (auto _ : state) {
        state.PauseTiming();
        doc.Kiv->AssignLines(source);
        doc.Place(0, 500);
        Clipboard()->SetTextBuf(text.c_str());
        state.ResumeTiming();
        TestInput::PressKey('V', ssCtrl);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// A letter typed at the end of 10 MB of text: corpus lines (0) or one line (1).
void BM_LetterAtEndOf10MB(benchmark::State& state) {
    TDocument doc;
    std::string text = TenMegabytes();
    if (state.range(0) == 1) {
        std::string oneLine;
        for (char c : text) oneLine += (c == '\r' || c == '\n') ? ' ' : c;
        text = oneLine;
    }
    doc.Kiv->Lines()->SetText(text);
    TestInput::PressKey(VK_END, ssCtrl);
    Run(state, doc, [] { TestInput::PressKey('A'); }, [] { TestInput::PressKey(VK_BACK); });
}

// End on a line of a million characters, between two short lines.
void BM_EndOnMillionCharLine(benchmark::State& state) {
    TDocument doc;
    std::string line;
    for (const std::string& l : CorpusLines()) {
        if (line.size() >= 1'000'000) break;
        line += l;
        line += ' ';
    }
    line.resize(1'000'000);
    TStringList lines;
    lines.Add("unit Long;");
    lines.Add(line);
    lines.Add("end.");
    doc.Kiv->AssignLines(lines);
    doc.Place(0, 1);
    Run(state, doc, [] { TestInput::PressKey(VK_END); }, [] { TestInput::PressKey(VK_HOME); });
}

// The whole corpus in one text, and each of its lines as a view into it: the lines lie one after
// the other in memory, as in the control's store.
struct TCorpusText {
    std::string Text;
    std::vector<std::string_view> Lines;
};

const TCorpusText& JoinedCorpus() {
    static const TCorpusText corpus = [] {
        TCorpusText c;
        std::vector<std::pair<size_t, size_t>> spans;
        for (const std::string& line : CorpusLines()) {
            spans.emplace_back(c.Text.size(), line.size());
            c.Text += line;
        }
        for (const auto& [at, length] : spans) c.Lines.emplace_back(c.Text.data() + at, length);
        return c;
    }();
    return corpus;
}

// Pascal's reserved words (the classic compilers' list, with "class"), as a user gives them.
constexpr const char* PascalKeywords[] = {
    "and", "asm", "array", "begin", "case", "class", "const", "constructor", "destructor", "div", "do", "downto",
    "else", "end", "exports", "file", "for", "function", "goto", "if", "implementation", "in", "inherited",
    "inline", "interface", "label", "library", "mod", "nil", "not", "object", "of", "or", "packed", "procedure",
    "program", "record", "repeat", "set", "shl", "shr", "string", "then", "to", "type", "unit", "until", "uses",
    "var", "while", "with", "xor"};
static_assert(std::size(PascalKeywords) == 52);

// A control's syntax for the corpus: its own sets and markers, with or without the Pascal keywords.
THighlightSyntax CorpusSyntax(TDocument& doc, bool keywords) {
    if (keywords) {
        TStringList words;
        for (const char* word : PascalKeywords) words.Add(word);
        doc.Kiv->AssignKeyWords(words);
    }
    return doc.Kiv->Syntax();
}

// Scans every corpus line, block state carried, nothing selected; the number of runs. Not inlined,
// so that a profiler can count it on its own.
[[gnu::noinline]] int64_t ScanCorpus(const THighlightSyntax& syntax, const TCorpusText& corpus, std::vector<THighlightRun>& runs) {
    TScanState scan;
    int64_t runCount = 0;
    for (const std::string_view line : corpus.Lines) {
        runs.clear();
        ScanLine(syntax, line, scan, 0, 0, runs);
        runCount += static_cast<int64_t>(runs.size());
    }
    benchmark::DoNotOptimize(scan.Index);
    return runCount;
}

// The floor to hold the scanner against: every corpus byte looked up in the class table, line by line.
// Placed at the start of a cache line, so that its loop lies where it runs fastest in every build:
// where the loop happened to cross a 64-byte boundary, it took half as long again.
[[gnu::noinline, gnu::aligned(64)]] void ClassifyCorpus(const std::array<TCharClass, 256>& table, const TCorpusText& corpus) {
    unsigned symbols = 0;
    for (const std::string_view line : corpus.Lines)
        for (const char c : line) symbols += static_cast<unsigned>(table[static_cast<unsigned char>(c)]);
    benchmark::DoNotOptimize(symbols);
}

// The scanner over the corpus line by line; state.range(0) says whether with the Pascal keywords.
void BM_ScanCorpus(benchmark::State& state) {
    TDocument doc;
    const THighlightSyntax syntax = CorpusSyntax(doc, state.range(0) != 0);
    const TCorpusText& corpus = JoinedCorpus();
    std::vector<THighlightRun> runs;
    int64_t runCount = 0;
    for (auto _ : state) runCount = ScanCorpus(syntax, corpus, runs);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(corpus.Text.size()));
    state.counters["runs"] = static_cast<double>(runCount);
    state.SetLabel(CorpusSource());
}

// The floor to hold the scanner against on a noisy machine, run beside it: every byte of the
// corpus looked up in the control's class table, line by line.
void BM_ClassifyCorpus(benchmark::State& state) {
    TDocument doc;
    const THighlightSyntax syntax = doc.Kiv->Syntax();
    const TCorpusText& corpus = JoinedCorpus();
    for (auto _ : state) ClassifyCorpus(syntax.Classes(), corpus);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(corpus.Text.size()));
    state.SetLabel(CorpusSource());
}

// The processor time this thread has used: on a shared machine, the time the thread was not
// running stays out.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The scanner's time over the classification's, the two taking turns within each iteration so that
// both see the same state of the machine: the counter "ratio" is the sum of the one's processor
// times over the other's. state.range(0) says whether with the Pascal keywords.
void BM_ScanOverClassify(benchmark::State& state) {
    TDocument doc;
    const THighlightSyntax syntax = CorpusSyntax(doc, state.range(0) != 0);
    const TCorpusText& corpus = JoinedCorpus();
    std::vector<THighlightRun> runs;
    double scan = 0, classify = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        ScanCorpus(syntax, corpus, runs);
        const double t1 = ThreadSeconds();
        ClassifyCorpus(syntax.Classes(), corpus);
        const double t2 = ThreadSeconds();
        scan += t1 - t0;
        classify += t2 - t1;
    }
    state.counters["ratio"] = scan / classify;
    // Each pass's processor time in milliseconds, for the ratio's two sides.
    const double iterations = static_cast<double>(state.iterations());
    state.counters["scan_ms"] = 1e3 * scan / iterations;
    state.counters["classify_ms"] = 1e3 * classify / iterations;
    state.SetLabel(CorpusSource());
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int64_t lines : {int64_t{1000}, int64_t{10'000}, int64_t{100'000}, static_cast<int64_t>(CorpusMaxLines)})
        for (int64_t where : {int64_t{Middle}, int64_t{End}}) b->Args({lines, where});
    b->ArgNames({"lines", "end"})->Unit(benchmark::kMicrosecond);
}

void LoadSizes(benchmark::internal::Benchmark* b) {
    for (int64_t lines : {int64_t{1000}, int64_t{10'000}, int64_t{100'000}, static_cast<int64_t>(CorpusMaxLines)})
        b->Arg(lines);
    b->ArgName("lines")->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_Letter)->Apply(Sizes);
BENCHMARK(BM_Return)->Apply(Sizes);
BENCHMARK(BM_BackspaceJoin)->Apply(Sizes);
BENCHMARK(BM_Delete)->Apply(Sizes);
BENCHMARK(BM_CtrlEnd)->Apply(Sizes);
BENCHMARK(BM_PageDown)->Apply(Sizes);
BENCHMARK(BM_ShiftDown)->Apply(Sizes);
BENCHMARK(BM_DragStep)->Apply(Sizes);
BENCHMARK(BM_WheelNotch)->Apply(Sizes);
BENCHMARK(BM_Click)->Apply(Sizes);
BENCHMARK(BM_Repaint)->Apply(Sizes);
BENCHMARK(BM_Load)->Apply(LoadSizes);
BENCHMARK(BM_FirstKeyAfterLoad)->Apply([](benchmark::internal::Benchmark* b) {
    for (int64_t lines : {int64_t{1000}, int64_t{10'000}, int64_t{100'000}, static_cast<int64_t>(CorpusMaxLines)})
        for (int64_t cold : {0, 1}) b->Args({lines, cold});
    b->ArgNames({"lines", "cold"})->Unit(benchmark::kMillisecond);
});
BENCHMARK(BM_Paste10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LetterAtEndOf10MB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndOnMillionCharLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanCorpus)->ArgName("keywords")->Arg(0)->Arg(52)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassifyCorpus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanOverClassify)->ArgName("keywords")->Arg(0)->Arg(52)->Unit(benchmark::kMillisecond);
