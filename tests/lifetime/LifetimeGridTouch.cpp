// The string grid under a finger (MouseActions.TouchScroll): a tap on a
// cell (which moves to it), on a check box and on a cell button (which work
// them), a slow drag down and across (which scrolls the rows and columns
// with the finger), and a quick flick (which goes on scrolling by itself
// on the clock). Every event a touch fires gets the sweep's acting handlers
// (free the grid, free the form, and the string grid family's rebuilding
// actions), on its first and last firing; questions get none, as in the
// general sweep.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettings.h"
#include "tests/lifetime/LifetimeSweep.h"

using namespace vcltest;

namespace lifetime {
namespace {

TKitStringGrid* TouchGrid(TCase& c) { return c.As<TKitStringGrid>(); }

TPoint TouchCellCentre(TKitStringGrid* G, int ACol, int ARow) {
  const TRect r = G->CellRect(ACol, ARow);
  return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// A finger down on the cell, moved by (Dx, Dy) in two steps, held HeldMs
// on the clock, lifted; then the clock runs on (a flick scrolls on by
// itself). Any step's handlers may free the grid: the finger stops there.
void Touch(TCase& c, int ACol, int ARow, int Dx, int Dy, int HeldMs, int OffsetX = 0) {
  TKitStringGrid* g = TouchGrid(c);
  if (!g) return;
  const TPoint p = TouchCellCentre(g, ACol, ARow);
  const int x = p.X + OffsetX;
  c.Clock().Advance(1000);  // a press of its own, not a double tap
  if (!(g = TouchGrid(c))) return;
  MouseDown(g, x, p.Y);
  if (!(g = TouchGrid(c))) return;
  MouseMove(g, x + Dx / 2, p.Y + Dy / 2);
  if (!(g = TouchGrid(c))) return;
  MouseMove(g, x + Dx, p.Y + Dy);
  c.Clock().Advance(uint64_t(HeldMs));
  if (!(g = TouchGrid(c))) return;
  MouseUp(g, x + Dx, p.Y + Dy);
  for (int i = 0; i < 20 && TouchGrid(c); ++i) c.Clock().Advance(10);
  c.Settle(50);
}

QList<TGesture> TouchGestures() {
  return {
      {QStringLiteral("a tap on a cell"), {}, [](TCase& c) { Touch(c, 4, 6, 0, 0, 40); }},
      {QStringLiteral("a tap on a check box"), {}, [](TCase& c) { Touch(c, 1, 3, 0, 0, 40, -20); }},
      {QStringLiteral("a tap on a cell button"), {}, [](TCase& c) { Touch(c, 2, 1, 0, 0, 40); }},
      {QStringLiteral("taps on two cells and a check box"),
       {},
       [](TCase& c) {
         Touch(c, 3, 4, 0, 0, 40);
         Touch(c, 5, 8, 0, 0, 40);
         Touch(c, 1, 2, 0, 0, 40, -20);
       }},
      {QStringLiteral("a slow drag down, then across"),
       {},
       [](TCase& c) {
         Touch(c, 4, 8, 0, -90, 800);
         Touch(c, 5, 6, -120, 0, 800);
       }},
      {QStringLiteral("a quick flick up and one to the left"),
       {},
       [](TCase& c) {
         Touch(c, 4, 8, 0, -90, 40);
         Touch(c, 5, 6, -120, 0, 40);
       }},
      {QStringLiteral("taps with rows picked one by one"),
       [](TCase& c) {
         if (TKitStringGrid* g = TouchGrid(c)) {
           g->SetOptions(g->Options() + TGridOptions{goRowSelect});
           g->MouseActions()->SetDisjunctRowSelect(true);
         }
       },
       [](TCase& c) {
         Touch(c, 4, 6, 0, 0, 40);
         Touch(c, 4, 9, 0, 0, 40);
       }},
  };
}

// The events a touch must reach: each is swept (fired by some gesture).
const QStringList& TouchEvents() {
  static const QStringList events{QStringLiteral("OnClickCell"),      QStringLiteral("OnCheckBoxClick"),
                                  QStringLiteral("OnCheckBoxChange"), QStringLiteral("OnButtonClick"),
                                  QStringLiteral("OnTopLeftChanged"), QStringLiteral("OnSelectCell"),
                                  QStringLiteral("OnRowChanged")};
  return events;
}

TFamily TouchFamilyOfTheGrid() {
  TFamily grid = GridFamily();
  TFamily f;
  f.Name = QStringLiteral("string grid touches");
  f.Includes = [](TComponent* c) { return c->ClassName() == QLatin1String("TKitStringGrid"); };
  f.Prepare = [prepare = grid.Prepare](TCase& c) {
    prepare(c);
    if (TKitStringGrid* g = TouchGrid(c)) {
      g->MouseActions()->SetTouchScroll(true);
      g->SetColCount(14);
    }
  };
  f.Gestures = TouchGestures();
  // The grid shown and painted before the touch: what the touch repaints
  // is then its own, the same in every run.
  for (TGesture& gesture : f.Gestures)
    gesture.Setup = [setup = gesture.Setup](TCase& c) {
      if (setup) setup(c);
      if (c.Show()) c.Settle(200);
    };
  f.Actions = grid.Actions;
  f.ExtraEvents = EveryGridEvent();
  // The painting events are the string grid family's: a touch repaints as
  // any click does.
  f.Sweeps = [](const QString& Event) {
    static const QRegularExpression painting(QStringLiteral("^On[A-Za-z]*Draw|^On(Grid)?Paint"));
    return !painting.match(Event).hasMatch();
  };
  f.GesturesPerEvent = TFamily::kEveryGesture;
  f.ActOnLastFiring = true;
  // The grid's questions are asked per painted cell.
  f.CountsQuestionsAlone = true;
  return f;
}

// Under the sanitizers the touches go in shards, each a suite of its own
// (a process within its time limit): every kTouchShards-th event; the plain
// build sweeps them whole in the first shard.
constexpr int kTouchShards = 3;

class LifetimeGridTouches : public ::testing::TestWithParam<int> {};

TEST_P(LifetimeGridTouches, EveryEventATouchFiresSurvivesHandlersThatFreeOrRebuild) {
  if (!SanitizedBuild() && GetParam() > 0)
    GTEST_SKIP() << "the plain build sweeps the touches whole in its first shard";
  QStringList failures, swept, classes;
  TFamily f = TouchFamilyOfTheGrid();
  if (SanitizedBuild()) {
    f.Shard = GetParam();
    f.Shards = kTouchShards;
    f.ShardByEvent = true;
  }
  // The completeness of the probe is the string grid family's: here every
  // event no touch fires is named so, and the events a touch must reach
  // are checked below instead.
  {
    TManualClock clock;
    TCase c(ClassInfo<TKitStringGrid>(), clock);
    for (const TPropInfo* p : GetPropList(c.Subject()))
      if (p->Kind() == tkMethod) f.Unswept.insert(p->Name(), QStringLiteral("no touch fires it"));
    for (const QString& e : f.ExtraEvents.keys()) f.Unswept.insert(e, QStringLiteral("no touch fires it"));
  }
  SweepFamily(f, failures, swept, classes);
  for (const QString& failure : failures) ADD_FAILURE() << failure.toStdString();
  if (!qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_CLASSES") || !qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_EVENTS") ||
      !qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_GESTURES"))
    return;
  EXPECT_FALSE(swept.isEmpty());
  if (f.Shards > 1) return;
  for (const QString& e : TouchEvents())
    EXPECT_TRUE(swept.contains(QStringLiteral("TKitStringGrid.") + e)) << e.toStdString() << " is fired by no touch";
}

INSTANTIATE_TEST_SUITE_P(Shard1, LifetimeGridTouches, ::testing::Values(0));
INSTANTIATE_TEST_SUITE_P(Shard2, LifetimeGridTouches, ::testing::Values(1));
INSTANTIATE_TEST_SUITE_P(Shard3, LifetimeGridTouches, ::testing::Values(2));

// The shards together reach every event a touch must reach (the probe
// alone, without acting handlers: the plain build's first shard checks it
// too, as part of its whole sweep).
TEST(LifetimeGridTouchEvents, EveryEventATouchMustReachIsFiredBySomeTouch) {
  static_assert(kTouchShards == 3, "one suite above for each shard");
  TManualClock clock;
  const TFamily f = TouchFamilyOfTheGrid();
  QSet<QString> fired;
  for (const TGesture& gesture : f.Gestures) {
    TCase c(ClassInfo<TKitStringGrid>(), clock);
    f.Prepare(c);
    if (gesture.Setup) gesture.Setup(c);
    ASSERT_TRUE(c.Show()) << gesture.Name.toStdString();
    for (const QString& e : TouchEvents()) {
      QSet<QString>* into = &fired;
      if (const TPropInfo* p = GetPropInfo(c.Subject(), e); p && p->Kind() == tkMethod)
        SetMethodProp(
            c.Subject(), p,
            TMethod{nullptr, nullptr, p->PropType()->HandlerCalling([into, e](TObject*) { into->insert(e); })});
      else f.ExtraEvents.value(e).Attach(c.Subject(), [into, e](TObject*) { into->insert(e); });
    }
    gesture.Run(c);
    ASSERT_TRUE(c.Alive()) << gesture.Name.toStdString();
  }
  for (const QString& e : TouchEvents()) EXPECT_TRUE(fired.contains(e)) << e.toStdString() << " is fired by no touch";
}

}  // namespace
}  // namespace lifetime
