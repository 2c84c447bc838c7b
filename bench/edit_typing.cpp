// From a key press to the edited text painted, in the edit controls and in
// the plain Qt editors beside them, in the same run:
// - BM_TypeEdit: a TEdit (single-line window);
// - BM_TypeMaskEdit: a TMaskEdit under a mask of eight digits;
// - BM_TypeMultiLineEdit: a multi-line TCustomEdit (ES_MULTILINE);
// - peer BM_TypeQLineEdit: a QLineEdit;
// - peer BM_TypeQPlainTextEdit: a QPlainTextEdit.
// Each iteration delivers one key's press and release to the editor's widget
// (the controls take them through the whole message path: translation,
// dialog keys, key events, the mask, the change notification reflected to
// the control) and paints the editor at once (QWidget::repaint). Every 64
// characters (8 under the mask) the text is emptied, outside the timing.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <memory>

#include "bench/support/BenchSupport.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/StdCtrls.h"

namespace {

class TMultiLineEdit : public TCustomEdit {
 public:
  explicit TMultiLineEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

 protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomEdit::CreateParams(Params);
    Params.Style |= ES_MULTILINE;
  }
};

struct TRig {
  std::unique_ptr<TForm> Form;
  TEdit* Edit = nullptr;
  TMaskEdit* Mask = nullptr;
  TMultiLineEdit* Multi = nullptr;
  QLineEdit* Line = nullptr;
  QPlainTextEdit* Plain = nullptr;
  int Changes = 0;

  TRig() {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 420, 300);
    Edit = new TEdit(Form.get());
    Edit->SetBounds(10, 10, 200, 24);
    Edit->SetParent(Form.get());
    Mask = new TMaskEdit(Form.get());
    Mask->SetBounds(10, 44, 200, 24);
    Mask->SetParent(Form.get());
    Mask->SetEditMask("00000000;1;_");
    Mask->SetAutoSelect(false);
    Multi = new TMultiLineEdit(Form.get());
    Multi->SetBounds(10, 78, 200, 60);
    Multi->SetParent(Form.get());
    for (TCustomEdit* e : {static_cast<TCustomEdit*>(Edit), static_cast<TCustomEdit*>(Mask),
                           static_cast<TCustomEdit*>(Multi)})
      e->OnChange = [this](TObject*) { ++Changes; };
    Line = new QLineEdit(Form->Widget());
    Line->setGeometry(220, 10, 190, 24);
    Plain = new QPlainTextEdit(Form->Widget());
    Plain->setGeometry(220, 78, 190, 60);
    Form->Show();
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
  }
};

std::unique_ptr<TRig> TheRig;  // made after the application, gone before it

TRig& Rig() { return *TheRig; }

// One key's press and release to a widget, then the widget painted.
void TypeAndPaint(QWidget* Widget, int QtKey, const QString& Text) {
  QKeyEvent press(QEvent::KeyPress, QtKey, Qt::NoModifier, Text);
  QApplication::sendEvent(Widget, &press);
  QKeyEvent release(QEvent::KeyRelease, QtKey, Qt::NoModifier, Text);
  QApplication::sendEvent(Widget, &release);
  Widget->repaint();
}

void Run(benchmark::State& state, QWidget* Widget, int Every, const std::function<void()>& Empty, bool Digits) {
  int typed = 0;
  Empty();
  for (auto _ : state) {
    if (typed == Every) {
      state.PauseTiming();
      Empty();
      typed = 0;
      state.ResumeTiming();
    }
    const int k = typed % 10;
    if (Digits) TypeAndPaint(Widget, Qt::Key_0 + k, QString(QChar(u'0' + k)));
    else TypeAndPaint(Widget, Qt::Key_A + k, QString(QChar(u'a' + k)));
    ++typed;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_TypeEdit(benchmark::State& state) {
  TRig& rig = Rig();
  Run(state, rig.Edit->Widget(), 64, [&] { rig.Edit->SetText(QString()); }, false);
  if (rig.Edit->Text().isEmpty()) state.SkipWithError("nothing was typed");
}

void BM_TypeMaskEdit(benchmark::State& state) {
  TRig& rig = Rig();
  Run(
      state, rig.Mask->Widget(), 8,
      [&] {
        rig.Mask->SetText(QString());
        rig.Mask->Perform(EM_SETSEL, 0, 1);
      },
      true);
  if (rig.Mask->EditText() == rig.Mask->Mask().Blanks()) state.SkipWithError("nothing was typed");
}

void BM_TypeMultiLineEdit(benchmark::State& state) {
  TRig& rig = Rig();
  Run(state, rig.Multi->Widget(), 64, [&] { rig.Multi->SetText(QString()); }, false);
  if (rig.Multi->Text().isEmpty()) state.SkipWithError("nothing was typed");
}

void BM_TypeQLineEdit(benchmark::State& state) {
  TRig& rig = Rig();
  Run(state, rig.Line, 64, [&] { rig.Line->clear(); }, false);
  if (rig.Line->text().isEmpty()) state.SkipWithError("nothing was typed");
}

void BM_TypeQPlainTextEdit(benchmark::State& state) {
  TRig& rig = Rig();
  Run(state, rig.Plain, 64, [&] { rig.Plain->clear(); }, false);
  if (rig.Plain->toPlainText().isEmpty()) state.SkipWithError("nothing was typed");
}

BENCHMARK(BM_TypeEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeMaskEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeMultiLineEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeQLineEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeQPlainTextEdit)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarks(
      argc, argv, [] { TheRig = std::make_unique<TRig>(); }, [] { TheRig.reset(); });
}
