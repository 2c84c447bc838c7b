// Opening a detail drop-down of many items, against the framework's own list
// box filled with the same items, in one run, on the offscreen platform:
//  - BM_DetailDropDownOpen/N: a detail drop-down of N items (a caption and
//    a line of notes each) opened from its edit, up to the pop-up's first
//    paint (the list rebuilt from the items, laid out, placed, shown);
//  - BM_ListBoxFillAndShow/N: a shown TListBox given the same N captions
//    between BeginUpdate and EndUpdate, up to its paint.
// Each iteration closes the pop-up (frees the list box) outside the timing.
// per_item is the time per item: it should not grow with N, so the figure
// to read is per_item at 16000 over per_item at 2000, for each of the two.
//
//   nice cmake --build build/default -j3 --target bench_detail_dropdown_open
//   taskset -c 2 build/default/bench/bench_detail_dropdown_open --benchmark_repetitions=3

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "bench/support/BenchSupport.h"
#include "dropdowns/KitDetailDropDown.h"
#include "dropdowns/KitItemSelector.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

QString Caption(int I) { return QStringLiteral("Item %1 of the list").arg(I); }

void PerItem(benchmark::State& State, int Count) {
  State.SetItemsProcessed(State.iterations() * Count);
  State.counters["per_item"] =
      benchmark::Counter(double(Count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DetailDropDownOpen(benchmark::State& state) {
  const int count = int(state.range(0));
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(100, 100, 400, 300);
  auto* drop = new TKitDetailDropDown(form.get());
  drop->SetParent(form.get());
  drop->SetBounds(10, 10, 200, 24);
  for (int i = 0; i < count; ++i) {
    TDetailItem* item = drop->Items()->Add();
    item->SetCaption(Caption(i));
    item->SetNotes(QStringLiteral("notes of item <b>%1</b>").arg(i));
  }
  form->Show();
  QApplication::processEvents();
  for (auto _ : state) {
    drop->ShowDropDown();
    QApplication::processEvents();
    state.PauseTiming();
    if (!drop->DroppedDown()) state.SkipWithError("the pop-up did not open");
    else if (drop->List() == nullptr || drop->List()->Items()->Count() != count)
      state.SkipWithError("the pop-up's list does not hold the items");
    drop->HideDropDown(true);
    QApplication::processEvents();
    state.ResumeTiming();
  }
  PerItem(state, count);
}
BENCHMARK(BM_DetailDropDownOpen)->Arg(2000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_ListBoxFillAndShow(benchmark::State& state) {
  const int count = int(state.range(0));
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(100, 100, 400, 300);
  form->Show();
  QApplication::processEvents();
  for (auto _ : state) {
    state.PauseTiming();
    auto* list = new TListBox(form.get());
    list->SetParent(form.get());
    list->SetBounds(10, 40, 200, 100);
    QApplication::processEvents();
    state.ResumeTiming();
    list->Items()->BeginUpdate();
    for (int i = 0; i < count; ++i) list->Items()->Add(Caption(i));
    list->Items()->EndUpdate();
    QApplication::processEvents();
    state.PauseTiming();
    if (list->Items()->Count() != count) state.SkipWithError("the list box does not hold the items");
    delete list;
    QApplication::processEvents();
    state.ResumeTiming();
  }
  PerItem(state, count);
}
BENCHMARK(BM_ListBoxFillAndShow)->Arg(2000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
