// The analog clock's repaint on the offscreen platform:
//  - BM_ClockRepaintAfterTimeChange: a new time, then a synchronous repaint
//    of the 180 x 180 clock (the cached dial copied, the hands drawn);
//  - BM_ClockRepaintWithNewDial: an appearance change first, so that the
//    dial, marks, numbers and AM/PM box are rendered again as well;
//  - BM_QDialRepaint: a QDial of the same size repainted: the plain Qt
//    round widget doing the same, in the same run.
//
//   nice cmake --build build/default -j3 --target bench_analog_clock
//   build/default/bench/bench_analog_clock

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDial>
#include <memory>

#include "bench/support/BenchSupport.h"
#include "dropdowns/KitWatch.h"
#include "platform/vcl/Forms.h"

namespace {

struct TClockForm {
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  TKitWatch* Watch = nullptr;
  TClockForm() {
    Form->SetBounds(100, 100, 260, 240);
    Watch = new TKitWatch(Form.get());
    Watch->SetParent(Form.get());
    Watch->SetBounds(10, 10, 180, 180);
    Watch->SetAnimation(false);
    Form->Show();
    QApplication::processEvents();
  }
};

void BM_ClockRepaintAfterTimeChange(benchmark::State& state) {
  TClockForm f;
  int minute = 0;
  for (auto _ : state) {
    minute = (minute + 7) % (24 * 60);
    f.Watch->SetTime(EncodeTime(minute / 60, minute % 60, 0, 0));
    f.Watch->Widget()->repaint();
  }
  state.counters["dial_renders"] = f.Watch->DialRenders();
}
BENCHMARK(BM_ClockRepaintAfterTimeChange)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_ClockRepaintWithNewDial(benchmark::State& state) {
  TClockForm f;
  int i = 0;
  for (auto _ : state) {
    f.Watch->Appearance()->SetBackgroundColor((++i % 2) ? 0xF0F0F0 : 0xFFFFFF);
    f.Watch->Widget()->repaint();
  }
}
BENCHMARK(BM_ClockRepaintWithNewDial)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_QDialRepaint(benchmark::State& state) {
  QWidget window;
  window.setGeometry(100, 100, 260, 240);
  auto* dial = new QDial(&window);
  dial->setGeometry(10, 10, 180, 180);
  dial->setRange(0, 59);
  dial->setNotchesVisible(true);
  window.show();
  QApplication::processEvents();
  int v = 0;
  for (auto _ : state) {
    dial->setValue(v = (v + 7) % 60);
    dial->repaint();
  }
}
BENCHMARK(BM_QDialRepaint)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
