// The value list at 100 and at 10,000 entries, through the headless backend: a repaint, a resize
// and a row change, each walking the whole collection; and the repaint that draws every row
// outside the client area too.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "components/valuelist/kivvaluelist.h"
#include "platform/backends/headless/Headless.h"
#include "platform/controls/Forms.h"

namespace {

// The list that can also draw every row, leaving the clipping to the canvas, for comparison.
class TBenchList : public TKivValueList {
public:
    using TKivValueList::TKivValueList;
    void DrawEveryRow(bool v) { FDrawEveryRow = v; }
};

// Entries of every kind; every tenth is an expanded group whose next three are its children.
void Fill(TKivValues& values, int count) {
    static const TkivValueFlags kinds[] = {vfText, vfInteger, vfFloat, vfBoolean, vfChoice | vfText, vfComplex, 0};
    values.Items.assign(static_cast<size_t>(count), TkivValue{});
    for (int i = 0; i < count; ++i) {
        TkivValue& v = values.Items[static_cast<size_t>(i)];
        v.Name = "Entry " + std::to_string(i);
        v.Value = "value of entry " + std::to_string(i);
        v.Flags = kinds[i % std::size(kinds)];
        if (i % 10 == 0 && i < 256) {
            v.Flags = vfGroup;
            v.Expanded = true;
        } else if (i % 10 <= 3 && i < 256) {
            v.Flags |= vfChild;
            v.Parent = static_cast<uint8_t>(i - i % 10);
        }
    }
}

class TBench {
public:
    explicit TBench(int entries) {
        FForm = std::make_unique<TForm>(nullptr);
        FForm->SetClientWidth(400);
        FForm->SetClientHeight(420);
        List = new TBenchList(FForm.get());
        List->SetParent(FForm.get());
        List->SetBounds(0, 0, 225, 400);
        Fill(*List->Values(), entries);
        FForm->Show();
        DispatchPendingMessages();
    }
    ~TBench() { FForm.reset(); }
    TBenchList* List;

private:
    THeadlessBackend FBackend;
    std::unique_ptr<TForm> FForm;
};

void BM_ValueListPaint(benchmark::State& state) {
    TBench bench(static_cast<int>(state.range(0)));
    for (auto _ : state) bench.List->Repaint();
}

// The same paint drawing the rows outside the client area too, as the canvas would clip them.
void BM_ValueListPaintEveryRow(benchmark::State& state) {
    TBench bench(static_cast<int>(state.range(0)));
    bench.List->DrawEveryRow(true);
    for (auto _ : state) bench.List->Repaint();
}

void BM_ValueListResize(benchmark::State& state) {
    TBench bench(static_cast<int>(state.range(0)));
    int width = 225;
    for (auto _ : state) {
        width = width == 225 ? 226 : 225;
        bench.List->SetWidth(width);
    }
}

// Down and Up as the editor passes them on: commit, leave, enter, repaint.
void BM_ValueListRowChange(benchmark::State& state) {
    TBench bench(static_cast<int>(state.range(0)));
    bench.List->EnterRow(5, false);
    bool down = true;
    for (auto _ : state) {
        bench.List->LeaveRow(bench.List->Row() + (down ? 1 : -1), false);
        down = !down;
    }
}

}  // namespace

BENCHMARK(BM_ValueListPaint)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValueListPaintEveryRow)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValueListResize)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValueListRowChange)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
