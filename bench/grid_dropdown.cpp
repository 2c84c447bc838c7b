// The grid drop-down over 100,000 rows against a QComboBox with a QCompleter
// over the same texts, in one run, on the offscreen platform:
//  - BM_GridDropDownOpen100k: from ShowDropDown to the pop-up's first paint
//    (the grid filled from the 100,000 items, placed, shown, painted);
//  - BM_QComboBoxOpen100k: showPopup of a combo box holding the same 100,000
//    texts, to its list's first paint;
//  - BM_GridDropDownLookupKeystroke100k: one character typed into the
//    closed edit (lmLookup): the edit's completion and the lookup;
//  - BM_GridDropDownNarrowFirstKeystroke100k / ...NarrowNextKeystroke100k:
//    one character typed into the edit of the open pop-up (lmNarrowDown):
//    the first narrows all 100,000 rows, the next only the rows still shown;
//  - BM_QComboBoxCompleterKeystroke100k: one character typed into the combo
//    box's edit, its completer filtering the same texts (popup completion).
// Keys go through the input harness of the tests as the window system
// delivers them; the text is put back between keystrokes outside the timing.
//
//   nice cmake --build build/default -j3 --target bench_grid_dropdown
//   QT_QPA_PLATFORM=offscreen build/default/bench/bench_grid_dropdown

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QRandomGenerator>
#include <memory>

#include "bench/support/BenchSupport.h"
#include "bench/support/PopupPeer.h"
#include "dropdowns/KitGridDropDown.h"
#include "tests/harness/Harness.h"

namespace {

constexpr int kRows = 100000;

// Deterministic town-like texts: 2 to 4 syllables and a number.
const QStringList& Towns() {
  static const QStringList towns = [] {
    const char* syllables[] = {"ma", "ri", "bo", "lu", "ne", "sa", "ter", "vin", "ko", "da", "mel", "por"};
    QRandomGenerator random(1212);
    QStringList out;
    out.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
      QString t;
      const int n = int(random.bounded(2, 5));
      for (int j = 0; j < n; ++j) t += QString::fromLatin1(syllables[random.bounded(int(std::size(syllables)))]);
      t[0] = t[0].toUpper();
      out << t + QStringLiteral(" %1").arg(random.bounded(1, 1000));
    }
    return out;
  }();
  return towns;
}

struct TGridForm {
  std::unique_ptr<TForm> Owner;
  TKitGridDropDown* Edit = nullptr;
  explicit TGridForm(kitgriddropdown::TLookupMethod Method) {
    Owner = std::make_unique<TForm>(nullptr);
    Owner->SetBounds(100, 100, 500, 400);
    Edit = new TKitGridDropDown(Owner.get());
    Edit->SetParent(Owner.get());
    Edit->SetBounds(20, 20, 220, 21);
    const char* headers[] = {"Town", "Code", "Region"};
    for (const char* h : headers) Edit->Columns()->Add()->SetHeader(QString::fromLatin1(h));
    Edit->Items()->BeginUpdate();
    const QStringList& towns = Towns();
    for (int i = 0; i < kRows; ++i) {
      auto* item = Edit->Items()->Add();
      item->Text()->Add(towns[i]);
      item->Text()->Add(QString::number(10000 + i));
      item->Text()->Add(QStringLiteral("Region %1").arg(i % 97));
    }
    Edit->Items()->EndUpdate();
    Edit->EndUpdate();
    Edit->SetLookupMethod(Method);
    vcltest::ShowAndActivate(Owner.get());
    Edit->SetFocus();
    vcltest::Pump();
  }
};

void BM_GridDropDownOpen100k(benchmark::State& state) {
  TGridForm form(kitgriddropdown::lmLookup);
  TKitGridDropDown* edit = form.Edit;
  // A first opening makes the pop-up's window and bars.
  edit->ShowDropDown();
  vcltest::Pump();
  edit->HideDropDown(false);
  vcltest::Pump();
  benchpopup::TPaintCounter counter;
  counter.Watch(edit->Popup()->Widget());
  for (auto _ : state) {
    counter.Paints = 0;
    edit->ShowDropDown();
    if (!PumpUntil([&] { return edit->DroppedDown() && counter.Paints > 0; }, 5000)) {
      state.SkipWithError("the pop-up did not show");
      break;
    }
    state.PauseTiming();
    if (edit->GetGrid()->RowCount() != kRows + 1) state.SkipWithError("the grid does not hold every row");
    edit->HideDropDown(false);
    vcltest::Pump();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GridDropDownOpen100k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

struct TComboForm {
  QWidget Window;
  QComboBox* Combo = nullptr;
  TComboForm() {
    Window.setGeometry(100, 100, 500, 400);
    Combo = new QComboBox(&Window);
    Combo->setGeometry(20, 20, 220, 21);
    Combo->setEditable(true);
    Combo->addItems(Towns());
    Combo->setInsertPolicy(QComboBox::NoInsert);
    auto* completer = new QCompleter(Towns(), Combo);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    Combo->setCompleter(completer);
    Window.show();
    Window.activateWindow();
    PumpUntil([&] { return Window.isActiveWindow(); }, 2000);
    Combo->setFocus();
    vcltest::Pump();
  }
};

void BM_QComboBoxOpen100k(benchmark::State& state) {
  TComboForm form;
  QComboBox* combo = form.Combo;
  benchpopup::TPaintCounter counter;
  QWidget* popup = combo->view()->window();
  counter.Watch(popup);
  for (auto _ : state) {
    counter.Paints = 0;
    combo->showPopup();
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
BENCHMARK(BM_QComboBoxOpen100k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Types character From of Word per iteration, after the characters before
// it were typed outside the timing; the text is put back (Reset) between
// iterations. Found tells, outside the timing, whether the keystroke found
// what it should; the share of keystrokes that did is the counter "found".
template <class Reset, class Found>
void TypeCycling(benchmark::State& state, const QString& Word, int From, Reset&& reset, Found&& found) {
  reset();
  for (int i = 0; i < From; ++i) vcltest::Type(QString(Word[i]));
  int hits = 0, keys = 0;
  for (auto _ : state) {
    vcltest::Type(QString(Word[From]));
    state.PauseTiming();
    ++keys;
    if (found()) ++hits;
    reset();
    for (int i = 0; i < From; ++i) vcltest::Type(QString(Word[i]));
    state.ResumeTiming();
  }
  state.counters["found"] = keys > 0 ? double(hits) / keys : 0;
}

void BM_GridDropDownLookupKeystroke100k(benchmark::State& state) {
  TGridForm form(kitgriddropdown::lmLookup);
  TKitGridDropDown* edit = form.Edit;
  const QString word = QStringLiteral("mar");
  const int From = int(state.range(0));
  TypeCycling(
      state, word, From,
      [&] {
        edit->SetText(QString());
        vcltest::Key(VK_ESCAPE);
      },
      [&] { return edit->ItemIndex() >= 0 && edit->Text().startsWith(word.left(From + 1), Qt::CaseInsensitive); });
}
BENCHMARK(BM_GridDropDownLookupKeystroke100k)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(400);

void NarrowKeystroke(benchmark::State& state, int From) {
  TGridForm form(kitgriddropdown::lmNarrowDown);
  TKitGridDropDown* edit = form.Edit;
  edit->ShowDropDown();
  vcltest::Pump();
  edit->SetFocus();  // typing goes to the edit, the pop-up stays open
  vcltest::Pump();
  const QString word = QStringLiteral("mar");
  int rows = 0;
  TypeCycling(
      state, word, From,
      [&] {
        edit->GetGrid()->RemoveAllFilters();
        edit->SetText(QString());
        vcltest::Key(VK_HOME);  // empties the typed entry
      },
      [&] {
        // Every row left starts its town with, or holds, what was typed.
        auto* g = edit->GetGrid();
        const QString typed = word.left(From + 1);
        for (int r = g->FixedRows(); r < g->RowCount(); r += 997)
          if (!g->Cells(0, r).contains(typed, Qt::CaseInsensitive)) return false;
        rows = g->RowCount() - g->FixedRows();
        return g->RowCount() > g->FixedRows();
      });
  state.counters["rows"] = rows;
}

void BM_GridDropDownNarrowFirstKeystroke100k(benchmark::State& state) { NarrowKeystroke(state, 0); }
BENCHMARK(BM_GridDropDownNarrowFirstKeystroke100k)->Unit(benchmark::kMillisecond)->Iterations(30);
void BM_GridDropDownNarrowNextKeystroke100k(benchmark::State& state) { NarrowKeystroke(state, 1); }
BENCHMARK(BM_GridDropDownNarrowNextKeystroke100k)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_QComboBoxCompleterKeystroke100k(benchmark::State& state) {
  TComboForm form;
  QComboBox* combo = form.Combo;
  const QString word = QStringLiteral("mar");
  const int From = int(state.range(0));
  TypeCycling(
      state, word, From,
      [&] {
        combo->completer()->popup()->hide();
        combo->lineEdit()->clear();
        vcltest::Pump();
      },
      [&] { return combo->completer()->completionCount() > 0; });
}
BENCHMARK(BM_QComboBoxCompleterKeystroke100k)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
