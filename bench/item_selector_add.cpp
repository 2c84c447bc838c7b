// Adding items to the item selector one by one, outside BeginUpdate, against
// a plain list of the same items, in one run, on the offscreen platform:
//  - BM_ItemSelectorAddOneByOne/N: N items added to a shown item selector,
//    each given a caption and a colour (every setter lays the panel out at
//    once);
//  - BM_ListWidgetAddOneByOne/N: the same N captions added one by one to a
//    shown QListWidget;
//  - ...AndShow/N: the same, with the events that follow (the list's
//    deferred layout, the first paint of either) inside the timing.
// The time per item should not grow with N (adding N items is linear).
//
//   nice cmake --build build/default -j3 --target bench_item_selector_add
//   QT_QPA_PLATFORM=offscreen build/default/bench/bench_item_selector_add

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <memory>

#include "bench/support/BenchSupport.h"
#include "dropdowns/KitItemSelector.h"
#include "platform/vcl/Forms.h"

namespace {

QString Caption(int I) { return QStringLiteral("Item %1 of the list").arg(I); }

void ItemSelectorAdd(benchmark::State& state, bool Show) {
  const int count = int(state.range(0));
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(100, 100, 400, 300);
  form->Show();
  QApplication::processEvents();
  for (auto _ : state) {
    state.PauseTiming();
    auto* selector = new TKitCustomItemSelector(form.get());
    selector->SetParent(form.get());
    selector->SetBounds(0, 0, 200, 250);
    selector->SetSelectorType(stColor);
    QApplication::processEvents();
    state.ResumeTiming();
    for (int i = 0; i < count; ++i) {
      TSelectorItem* item = selector->Items()->Add();
      item->SetCaption(Caption(i));
      item->SetColor(TColor(i));
    }
    if (Show) QApplication::processEvents();
    state.PauseTiming();
    if (!Show) QApplication::processEvents();
    if (selector->ItemSelectorPanel()->Items()->Items(count - 1)->ItemRect.Bottom <= 0)
      state.SkipWithError("the last item was not laid out");
    delete selector;
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
void BM_ItemSelectorAddOneByOne(benchmark::State& state) { ItemSelectorAdd(state, false); }
void BM_ItemSelectorAddOneByOneAndShow(benchmark::State& state) { ItemSelectorAdd(state, true); }
BENCHMARK(BM_ItemSelectorAddOneByOne)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemSelectorAddOneByOneAndShow)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

void ListWidgetAdd(benchmark::State& state, bool Show) {
  const int count = int(state.range(0));
  QWidget window;
  window.setGeometry(100, 100, 400, 300);
  window.show();
  QApplication::processEvents();
  for (auto _ : state) {
    state.PauseTiming();
    auto* list = new QListWidget(&window);
    list->setGeometry(0, 0, 200, 250);
    list->show();
    QApplication::processEvents();
    state.ResumeTiming();
    for (int i = 0; i < count; ++i) list->addItem(Caption(i));
    if (Show) QApplication::processEvents();
    state.PauseTiming();
    if (!Show) QApplication::processEvents();
    delete list;
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
void BM_ListWidgetAddOneByOne(benchmark::State& state) { ListWidgetAdd(state, false); }
void BM_ListWidgetAddOneByOneAndShow(benchmark::State& state) { ListWidgetAdd(state, true); }
BENCHMARK(BM_ListWidgetAddOneByOne)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListWidgetAddOneByOneAndShow)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
