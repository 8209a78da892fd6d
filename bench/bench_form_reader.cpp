// Reading a form description whose root holds many sibling components, at 10,000 and at 80,000
// of them: linear reading takes eight times as long for eight times the siblings. Writing what was
// read and freeing it are timed on their own.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/ProjectClasses.h"
#include "platform/backends/headless/Headless.h"
#include "platform/classes/FormStream.h"

namespace {

std::string Description(const char* className, int count) {
    std::string text = "object Form1: TForm\n  ClientWidth = 640\n  ClientHeight = 480\n";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        text += std::string("  object C") + n + ": " + className + "\n    Left = " + std::to_string(i % 600) +
                "\n    Top = " + std::to_string(i % 400) + "\n    TabOrder = " + n + "\n  end\n";
    }
    return text + "end\n";
}

enum class TStep { Read, Write, Free };

// Reads under a designing owner, as kivform does; times the reading, the writing of what was
// read, or the freeing of it.
void Run(benchmark::State& state, const char* className, TStep timed) {
    THeadlessBackend backend;
    RegisterProjectClasses();
    const std::string text = Description(className, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto owner = std::make_unique<TComponent>(nullptr);
        owner->SetDesigning(true);
        if (timed == TStep::Read) state.ResumeTiming();
        TComponent* root = ReadComponent(text, owner.get());
        if (timed == TStep::Read) state.PauseTiming();
        if (timed == TStep::Write) state.ResumeTiming();
        benchmark::DoNotOptimize(WriteComponentRes(root));
        if (timed == TStep::Write) state.PauseTiming();
        if (timed == TStep::Free) state.ResumeTiming();
        owner.reset();
        if (timed != TStep::Free) state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

void BM_ReadButtons(benchmark::State& state) { Run(state, "TButton", TStep::Read); }
void BM_ReadValueLists(benchmark::State& state) { Run(state, "TKivValueList", TStep::Read); }
void BM_WriteButtons(benchmark::State& state) { Run(state, "TButton", TStep::Write); }
void BM_FreeButtons(benchmark::State& state) { Run(state, "TButton", TStep::Free); }

}  // namespace

BENCHMARK(BM_ReadButtons)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadValueLists)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WriteButtons)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FreeButtons)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond)->Iterations(1);
