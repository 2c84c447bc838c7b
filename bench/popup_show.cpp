// From a click to a pop-up shown: the time from the press of a click,
// delivered as the window system delivers input (tests/harness), to the
// pop-up's first paint, on the offscreen platform:
//  - BM_PopupFormFromClick: a button whose click opens a TPopupForm under it
//    holding a list box of 20 items (the forms' activation messages, the Qt
//    pop-up, the focus moving into the list);
//  - BM_QComboBoxPopupFromClick: a QComboBox of 20 items, whose press opens
//    its list pop-up: the plain Qt widget doing the same.
// Each iteration closes the pop-up again outside the timing. Both pop-ups
// are as wide as what opens them and show all 20 items without a scroll
// bar (the combo box's list shows every item that fits on the screen), so
// that both paint the same; each run checks this before it times and
// stops with an error when either shows a scroll bar or hides an item.
//
//   nice cmake --build build/default -j3 --target bench_popup_show
//   build/default/bench/bench_popup_show

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QScrollBar>
#include <memory>

#include "bench/support/BenchSupport.h"
#include "bench/support/PopupPeer.h"
#include "platform/vcl/PopupForms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/harness/Harness.h"

namespace {

constexpr int kItems = 20;

using benchpopup::ShowsAllItems;
using benchpopup::TPaintCounter;

struct TFormFixture {
  std::unique_ptr<TForm> Owner;
  TButton* Button = nullptr;
  TPopupForm* Popup = nullptr;
  QListView* View = nullptr;
  TPaintCounter Counter;
  TFormFixture() {
    Owner = std::make_unique<TForm>(nullptr);
    Owner->SetBounds(100, 100, 400, 300);
    Button = new TButton(Owner.get());
    Button->SetBounds(20, 20, 120, 28);
    Button->SetParent(Owner.get());
    Popup = new TPopupForm(Owner.get());
    auto* list = new TListBox(Popup);
    list->SetAlign(alClient);
    list->SetParent(Popup);
    list->SetTabStop(true);
    for (int i = 0; i < kItems; ++i) list->Items()->Add(QStringLiteral("Item %1").arg(i));
    vcltest::ShowAndActivate(Owner.get());
    Popup->HandleNeeded();
    View = qobject_cast<QListView*>(list->Widget());
    // As high as the items with the list's frame.
    const int height = kItems * View->sizeHintForRow(0) + 2 * View->frameWidth();
    Button->OnClick = [this, height](TObject*) {
      const TPoint at = Button->ClientToScreen(TPoint(0, 0));
      Popup->PopupAt(TRect(at.X, at.Y, at.X + Button->Width(), at.Y + Button->Height()), Button->Width(), height);
    };
    Counter.Watch(Popup->Widget());
  }
};

void BM_PopupFormFromClick(benchmark::State& state) {
  TFormFixture f;
  vcltest::Click(f.Button, 10, 10);
  const QString shown = f.Popup->DroppedDown() ? ShowsAllItems(f.View) : QStringLiteral("no pop-up");
  f.Popup->ClosePopup(true);
  vcltest::Pump();
  if (!shown.isEmpty()) {
    state.SkipWithError(qPrintable(QStringLiteral("the pop-up form: ") + shown));
    return;
  }
  for (auto _ : state) {
    f.Counter.Paints = 0;
    vcltest::Click(f.Button, 10, 10);
    if (!PumpUntil([&] { return f.Popup->DroppedDown() && f.Counter.Paints > 0; }, 5000)) {
      state.SkipWithError("the pop-up did not show");
      break;
    }
    state.PauseTiming();
    f.Popup->ClosePopup(true);
    vcltest::Pump();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PopupFormFromClick)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_QComboBoxPopupFromClick(benchmark::State& state) {
  QWidget window;
  window.setGeometry(100, 100, 400, 300);
  auto* combo = new QComboBox(&window);
  combo->setGeometry(20, 20, 120, 28);
  for (int i = 0; i < kItems; ++i) combo->addItem(QStringLiteral("Item %1").arg(i));
  window.show();
  window.activateWindow();
  PumpUntil([&] { return window.isActiveWindow(); }, 2000);
  TPaintCounter counter;
  QWidget* popup = combo->view()->window();
  counter.Watch(popup);
  vcltest::ClickWidget(combo, 10, 10);
  const QString shown = popup->isVisible() ? ShowsAllItems(combo->view()) : QStringLiteral("no pop-up");
  combo->hidePopup();
  vcltest::Pump();
  if (!shown.isEmpty()) {
    state.SkipWithError(qPrintable(QStringLiteral("the combo box's list: ") + shown));
    return;
  }
  for (auto _ : state) {
    counter.Paints = 0;
    vcltest::ClickWidget(combo, 10, 10);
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
