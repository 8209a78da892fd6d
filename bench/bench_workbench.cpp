// The workbench's canvas holding 1,000 elements: one step of a drag (the pointer moves, the
// element follows on the grid, the canvas repaints, the status line follows) and a repaint, the
// repaint both in design mode (grid and handles) and as a host runs the same elements.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/ProjectClasses.h"
#include "app/workbench/WorkbenchForm.h"
#include "platform/backends/headless/Headless.h"

namespace {

// The workbench's form with 1,000 elements of every kind in rows over the canvas, one selected.
struct TBench {
    TBench() {
        RegisterProjectClasses();
        Form = std::make_unique<TWorkbenchForm>(nullptr);
        Form->Show();
        DispatchPendingMessages();
        // Made once and loaded as a block: one repaint, not one an element.
        static const TClassInfo* const kinds[] = {&TKivButton::StaticClass(), &TKivLabel::StaticClass(),
                                                  &TKivCheckBox::StaticClass(), &TKivEdit::StaticClass(),
                                                  &TKivSpinEdit::StaticClass(), &TKivControl::StaticClass()};
        TKivEditor maker(nullptr);
        for (int i = 0; i < 1000; ++i)
            maker.AddObject(*kinds[i % 6], 8 + (i % 20) * 27, 8 + (i / 20) * 11, 60, 20)->FText = "Element";
        Form->Canvas1->LoadObjectBlock(maker.SaveObjectBlock());
        Form->Surface().Select(999);
    }
    THeadlessBackend Backend;
    std::unique_ptr<TWorkbenchForm> Form;
};

void BM_DragStep(benchmark::State& state) {
    TBench bench;
    TKivEditor* canvas = bench.Form->Canvas1;
    const TKivControl* e = canvas->Controls()->Objects(999);
    const int x = e->FLeft + 30, y = e->FTop + 10;
    TestInput::Press(canvas, x, y);
    bool away = false;
    for (auto _ : state) {
        away = !away;
        // Two grid steps there and back: every step moves the element.
        TestInput::MoveTo(canvas, x + (away ? 16 : 0), y + (away ? 16 : 0));
    }
    TestInput::Release(canvas, x, y);
    benchmark::DoNotOptimize(e->FLeft);
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Repaint(benchmark::State& state) {
    TBench bench;
    TKivEditor* canvas = bench.Form->Canvas1;
    const bool designing = state.range(0) != 0;
    if (!designing)
        canvas->SetDesignHandler(nullptr);
    for (auto _ : state)
        canvas->Redraw();
    state.SetLabel(designing ? "design mode" : "as a host runs it");
}
BENCHMARK(BM_Repaint)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
