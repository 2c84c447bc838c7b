// From a click on a drop-down's button to its pop-up painted: the time from
// the press of a click, delivered as the window system delivers input
// (tests/harness), to the pop-up's first paint, on the offscreen platform:
//  - BM_DropDownFromButtonClick: a drop-down edit whose pop-up holds an item
//    selector of 20 captions (the open sequence, placement, the activation
//    messages, header and footer, the selector's layout and painting);
//  - BM_QComboBoxPopupFromClick: a QComboBox of 20 items opening its list:
//    the plain Qt widget doing the same, in the same run.
// Each iteration closes the pop-up again outside the timing.
//
//   nice cmake --build build/default -j3 --target bench_dropdown_popup
//   build/default/bench/bench_dropdown_popup

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <memory>

#include "bench/support/BenchSupport.h"
#include "dropdowns/KitItemSelector.h"
#include "dropdowns/KitMemberDropDowns.h"
#include "tests/harness/Harness.h"

namespace {

constexpr int kItems = 20;

// Counts the paints of a widget and of its children.
class TPaintCounter : public QObject {
 public:
  int Paints = 0;
  void Watch(QWidget* Widget) {
    Widget->installEventFilter(this);
    for (QWidget* child : Widget->findChildren<QWidget*>()) child->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) ++Paints;
    return false;
  }
};

void BM_DropDownFromButtonClick(benchmark::State& state) {
  auto owner = std::make_unique<TForm>(nullptr);
  owner->SetBounds(100, 100, 400, 300);
  auto* edit = new TKitControlDropDown(owner.get());
  edit->SetParent(owner.get());
  edit->SetBounds(20, 20, 200, 21);
  auto* selector = new TKitCustomItemSelector(owner.get());
  selector->SetParent(owner.get());
  for (int i = 0; i < kItems; ++i) selector->Items()->Add()->SetCaption(QStringLiteral("Item %1").arg(i));
  selector->SetBounds(0, 0, 200, 200);
  edit->SetControl(selector);
  vcltest::ShowAndActivate(owner.get());
  // A first opening makes the pop-up's window and bars.
  edit->ShowDropDown();
  vcltest::Pump();
  edit->HideDropDown(false);
  vcltest::Pump();
  TPaintCounter counter;
  counter.Watch(edit->Popup()->Widget());
  TControl* button = edit->Button()->SpeedButton();
  for (auto _ : state) {
    counter.Paints = 0;
    vcltest::Click(button, 8, 8);
    if (!PumpUntil([&] { return edit->DroppedDown() && counter.Paints > 0; }, 5000)) {
      state.SkipWithError("the pop-up did not show");
      break;
    }
    state.PauseTiming();
    edit->HideDropDown(false);
    vcltest::Pump();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DropDownFromButtonClick)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_QComboBoxPopupFromClick(benchmark::State& state) {
  QWidget window;
  window.setGeometry(100, 100, 400, 300);
  auto* combo = new QComboBox(&window);
  combo->setGeometry(20, 20, 200, 21);
  for (int i = 0; i < kItems; ++i) combo->addItem(QStringLiteral("Item %1").arg(i));
  window.show();
  window.activateWindow();
  PumpUntil([&] { return window.isActiveWindow(); }, 2000);
  TPaintCounter counter;
  QWidget* popup = combo->view()->window();
  counter.Watch(popup);
  for (auto _ : state) {
    counter.Paints = 0;
    vcltest::ClickWidget(combo, 190, 10);
    if (!PumpUntil([&] { return popup->isVisible() && counter.Paints > 0; }, 5000)) {
      state.SkipWithError("the combo box's list did not show");
      break;
    }
    state.PauseTiming();
    combo->hidePopup();
    vcltest::Pump();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_QComboBoxPopupFromClick)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
