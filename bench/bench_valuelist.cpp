// The value list at 1,000,000 entries against the same list at 100, in one process: a repaint, a
// resize, the Down key, a scroll step and a click, each done on both lists in turn in every
// iteration through the headless backend, so that the ratio of the two is read with the machine in
// the same state. The counters give each list's mean time and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "components/valuelist/kivvaluelist.h"
#include "platform/backends/headless/Headless.h"
#include "platform/controls/Forms.h"

namespace {

using TClock = std::chrono::steady_clock;

// Entries of every kind; among the first 256 every tenth is an expanded group whose next three
// are its children.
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

// Both lists on one form, side by side, 225 x 400 each, their current rows in view.
struct TPair {
    TPair() {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetClientWidth(480);
        Form->SetClientHeight(420);
        for (auto [list, entries, left] : {std::tuple{&Small, 100, 0}, std::tuple{&Large, 1'000'000, 240}}) {
            *list = new TKivValueList(Form.get());
            (*list)->SetParent(Form.get());
            (*list)->SetBounds(left, 0, 225, 400);
            Fill(*(*list)->Values(), entries);
        }
        Form->Show();
        DispatchPendingMessages();
        for (TKivValueList* list : {Small, Large}) list->EnterRow(5, false);
    }
    THeadlessBackend Backend;
    std::unique_ptr<TForm> Form;
    TKivValueList* Small = nullptr;
    TKivValueList* Large = nullptr;
};

// Made once for all the benchmarks: the large list takes a while to fill.
TPair& Pair() {
    static TPair pair;
    return pair;
}

// Runs `act` on the small list and then on the large one in every iteration, with `prepare`
// (untimed) before each; the iteration's time is the large list's.
void Compare(benchmark::State& state, const std::function<void(TKivValueList*, bool)>& act,
             const std::function<void(TKivValueList*)>& prepare = nullptr) {
    TPair& pair = Pair();
    double small = 0, large = 0;
    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        for (TKivValueList* list : {pair.Small, pair.Large}) {
            if (prepare) prepare(list);
            DispatchPendingMessages();   // what the last step left pending is not this one's
            const auto t0 = TClock::now();
            act(list, odd);
            const double seconds = std::chrono::duration<double>(TClock::now() - t0).count();
            if (list == pair.Small) {
                small += seconds;
            } else {
                large += seconds;
                state.SetIterationTime(seconds);
            }
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["us_100"] = small / n * 1e6;
    state.counters["us_1M"] = large / n * 1e6;
    state.counters["ratio"] = small > 0 ? large / small : 0;
}

void BM_ValueListPaint(benchmark::State& state) {
    Compare(state, [](TKivValueList* list, bool) { list->Repaint(); });
}

void BM_ValueListResize(benchmark::State& state) {
    Compare(state, [](TKivValueList* list, bool odd) { list->SetWidth(odd ? 226 : 225); });
}

// Down, then Up, in the editor: commit, leave, enter, repaint.
void BM_ValueListDownKey(benchmark::State& state) {
    for (TKivValueList* list : {Pair().Small, Pair().Large}) {
        list->Edit()->SetFocus();
        const int row = list->Row();
        TestInput::PressKey(VK_DOWN);
        const int down = list->Row();
        TestInput::PressKey(VK_UP);
        if (down != row + 1 || list->Row() != row) return state.SkipWithError("the keys do not reach the editor");
    }
    Compare(
        state, [](TKivValueList*, bool odd) { TestInput::PressKey(odd ? VK_DOWN : VK_UP); },
        [](TKivValueList* list) { list->Edit()->SetFocus(); });
}

// A line step of the scroll bar, down and back up.
void BM_ValueListScrollStep(benchmark::State& state) {
    Compare(state, [](TKivValueList* list, bool odd) {
        SendMessage(list->Handle(), WM_VSCROLL, MAKEWPARAM(odd ? SB_LINEDOWN : SB_LINEUP, 0), 0);
    });
}

// A click on the name of row 3, then of row 4: press, release, row change. The clock moves on
// first, untimed, so that no two clicks pair into a double click.
void BM_ValueListClick(benchmark::State& state) {
    auto click = [](TKivValueList* list, bool odd) { TestInput::Click(list, 40, 15 * (odd ? 3 : 4) + 7); };
    auto wait = [](TKivValueList*) { Pair().Backend.Advance(1000); };
    for (TKivValueList* list : {Pair().Small, Pair().Large}) {
        SendMessage(list->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
        wait(list);
        click(list, true);
        if (list->Row() != 3) return state.SkipWithError("the click does not reach the list");
    }
    Compare(state, click, wait);
}

// Down and Up with the current row halfway down each list (row 50 against row 500,000).
void BM_ValueListDownKeyHalfway(benchmark::State& state) {
    for (TKivValueList* list : {Pair().Small, Pair().Large})
        list->EnterRow(static_cast<int32_t>(list->Values()->Items.size() / 2), false);
    Compare(
        state, [](TKivValueList*, bool odd) { TestInput::PressKey(odd ? VK_DOWN : VK_UP); },
        [](TKivValueList* list) { list->Edit()->SetFocus(); });
}

// A double-click on the name of the group in row 0, folding and unfolding it: its three children
// go and come back. Not one of the paths that must cost the same at any size: the rows are placed
// again, a pass over two bytes an entry.
void BM_ValueListFold(benchmark::State& state) {
    auto fold = [](TKivValueList* list, bool) { TestInput::DoubleClick(list, 30, 7); };
    auto wait = [](TKivValueList*) { Pair().Backend.Advance(1000); };
    for (TKivValueList* list : {Pair().Small, Pair().Large}) SendMessage(list->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
    Compare(state, fold, wait);
}

}  // namespace

BENCHMARK(BM_ValueListPaint)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValueListResize)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValueListDownKey)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValueListScrollStep)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValueListClick)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValueListDownKeyHalfway)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValueListFold)->UseManualTime()->Unit(benchmark::kMicrosecond);
