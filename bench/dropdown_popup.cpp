// From a click on a drop-down's button to its pop-up painted: the time from
// the press of a click, delivered as the window system delivers input
// (tests/harness), to the pop-up's first paint, on the offscreen platform:
//  - BM_DropDownFromButtonClick: a drop-down edit whose pop-up holds an item
//    selector of 20 captions (the open sequence, placement, the activation
//    messages, header and footer, the selector's layout and painting);
//  - BM_QComboBoxPopupFromClick: a QComboBox of 20 items opening its list:
//    the plain Qt widget doing the same, in the same run.
// Each iteration closes the pop-up again outside the timing. Both pop-ups
// are as wide as the edit and show all 20 items, without a scroll bar (the
// combo box's list shows every item that fits on the screen) and without
// anything else (the drop-down's header and footer bars are hidden: the
// combo box has none), so that both paint the same; each run checks this
// before it times and stops with an error when either shows more or less.
// BM_DropDownWithBarsFromButtonClick times the drop-down's own default,
// with its header and footer, beside them.
//
//   nice cmake --build build/default -j3 --target bench_dropdown_popup
//   build/default/bench/bench_dropdown_popup

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <memory>

#include "bench/support/BenchSupport.h"
#include "bench/support/PopupPeer.h"
#include "dropdowns/KitItemSelector.h"
#include "dropdowns/KitMemberDropDowns.h"
#include "tests/harness/Harness.h"

namespace {

constexpr int kItems = 20;

using benchpopup::ShowsAllItems;
using benchpopup::TPaintCounter;

// The same for the drop-down's item selector; with Bars, the header and
// footer must show too, without them nothing else.
QString ShowsAllItems(TKitControlDropDown* Edit, TKitCustomItemSelector* Selector, bool Bars) {
  const TCustomItemSelector* panel = Selector->ItemSelectorPanel();
  for (int i = 0; i < Selector->Items()->Count(); ++i) {
    const TRect item = Selector->Items()->Items(i)->ItemRect;
    if (item.Top + panel->Top() < 0 || item.Bottom + panel->Top() > Selector->ClientHeight() ||
        item.Right > Selector->ClientWidth())
      return QStringLiteral("item %1 of %2 is not wholly shown").arg(i + 1).arg(Selector->Items()->Count());
  }
  if (Selector->VertScrollBar()->Visible()) return QStringLiteral("a scroll bar shows");
  TDropDownForm* popup = Edit->Popup();
  const bool header = popup->Header() && popup->Header()->Visible();
  const bool footer = popup->Footer() && popup->Footer()->Visible();
  if (header != Bars || footer != Bars)
    return QStringLiteral("the header bar %1, the footer bar %2")
        .arg(header ? "shows" : "is hidden", footer ? "shows" : "is hidden");
  return QString();
}

void DropDownFromButtonClick(benchmark::State& state, bool Bars) {
  auto owner = std::make_unique<TForm>(nullptr);
  owner->SetBounds(100, 100, 400, 300);
  auto* edit = new TKitControlDropDown(owner.get());
  edit->SetParent(owner.get());
  edit->SetBounds(20, 20, 200, 21);
  edit->DropDownHeader()->SetVisible(Bars);
  edit->DropDownFooter()->SetVisible(Bars);
  auto* selector = new TKitCustomItemSelector(owner.get());
  selector->SetParent(owner.get());
  for (int i = 0; i < kItems; ++i) selector->Items()->Add()->SetCaption(QStringLiteral("Item %1").arg(i));
  // As high as its items.
  TSize panel;
  selector->GetPanelSize(panel);
  selector->SetBounds(0, 0, 200, panel.cy);
  edit->SetControl(selector);
  vcltest::ShowAndActivate(owner.get());
  // A first opening makes the pop-up's window and bars.
  edit->ShowDropDown();
  vcltest::Pump();
  const QString shown = edit->DroppedDown() ? ShowsAllItems(edit, selector, Bars) : QStringLiteral("no pop-up");
  edit->HideDropDown(false);
  vcltest::Pump();
  if (!shown.isEmpty()) {
    state.SkipWithError(qPrintable(QStringLiteral("the drop-down: ") + shown));
    return;
  }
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
void BM_DropDownFromButtonClick(benchmark::State& state) { DropDownFromButtonClick(state, false); }
BENCHMARK(BM_DropDownFromButtonClick)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DropDownWithBarsFromButtonClick(benchmark::State& state) { DropDownFromButtonClick(state, true); }
BENCHMARK(BM_DropDownWithBarsFromButtonClick)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
  vcltest::ClickWidget(combo, 190, 10);
  const QString shown = popup->isVisible() ? ShowsAllItems(combo->view()) : QStringLiteral("no pop-up");
  combo->hidePopup();
  vcltest::Pump();
  if (!shown.isEmpty()) {
    state.SkipWithError(qPrintable(QStringLiteral("the combo box's list: ") + shown));
    return;
  }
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
