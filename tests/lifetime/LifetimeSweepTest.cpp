// The lifetime sweep, one suite per family (so that CTest runs them side by
// side), and the check that no control class of the library escapes it.
// Environment knobs for longer or narrower runs:
//   LIFETIME_SWEEP_PATHS=all       every gesture that fires an event, also
//                                  in the families that run fewer by
//                                  default (the grid: the first two and
//                                  one of a fixed sample);
//   LIFETIME_SWEEP_CLASSES=<regex> only the classes whose names match;
//   LIFETIME_SWEEP_EVENTS=<regex>  only the events whose names match;
//   LIFETIME_SWEEP_GESTURES=<regex>, LIFETIME_SWEEP_ACTIONS=<regex>
//                                  only the gestures and the handlers'
//                                  actions whose names match;
//   LIFETIME_SWEEP_VERBOSE=1       each case named (and numbered) before
//                                  it runs;
//   LIFETIME_SWEEP_FROM=<n>        the cases from number n on;
//   LIFETIME_SWEEP_KNOWN=1         the known faults too (LifetimeKnownFaults.cpp).

#include <gtest/gtest.h>

#include <iostream>

#include "tests/lifetime/LifetimeSweep.h"

namespace lifetime {
namespace {

void Sweep(const TFamily& Family, int AtLeastClasses) {
  QStringList failures, swept, classes;
  SweepFamily(Family, failures, swept, classes);
  std::cout << "[ lifetime ] classes: " << classes.join(QStringLiteral(", ")).toStdString() << std::endl;
  if (!qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_VERBOSE"))
    std::cout << "[ lifetime ] events: " << swept.join(QStringLiteral(", ")).toStdString() << std::endl;
  if (qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_CLASSES")) EXPECT_GE(classes.size(), AtLeastClasses);
  EXPECT_FALSE(swept.isEmpty());
  for (const QString& f : failures) ADD_FAILURE() << f.toStdString();
}

// The drop-downs are many: their sweep goes in two halves by class name,
// which CTest runs side by side.
TFamily DropDownHalf(bool First) {
  TFamily f = DropDownFamily();
  f.Includes = [includes = f.Includes, First](TComponent* c) {
    return includes(c) && (c->ClassName() < QLatin1String("TKitG")) == First;
  };
  return f;
}

TEST(LifetimeDropDowns, EveryEventSurvivesHandlersThatFreeOrRebuild) { Sweep(DropDownHalf(true), 10); }
TEST(LifetimeDropDownLists, EveryEventSurvivesHandlersThatFreeOrRebuild) { Sweep(DropDownHalf(false), 5); }
TEST(LifetimePickers, EveryEventSurvivesHandlersThatFreeOrRebuild) { Sweep(PickerFamily(), 4); }
TEST(LifetimeSpinEdits, EveryEventSurvivesHandlersThatFreeOrRebuild) { Sweep(SpinFamily(), 2); }
TEST(LifetimeEditButtons, EveryEventSurvivesHandlersThatFreeOrRebuild) { Sweep(EditButtonFamily(), 2); }
TEST(LifetimeCombos, EveryEventSurvivesHandlersThatFreeOrRebuild) { Sweep(ComboFamily(), 1); }
TEST(LifetimeGrids, EveryEventSurvivesHandlersThatFreeOrRebuild) { Sweep(GridFamily(), 1); }
TEST(LifetimeGridDrags, EveryDragSurvivesHandlersThatFreeOrRebuild) { Sweep(GridDragFamily(), 1); }
TEST(LifetimeGridEditorSteps, EveryEditorKindSurvivesHandlersOfItsSteps) { Sweep(GridEditorStepFamily(), 1); }
TEST(LifetimeGridDropDownEditors, EveryEventSurvivesHandlersThatFreeOrRebuild) { Sweep(GridDropDownEditorFamily(), 9); }

}  // namespace
}  // namespace lifetime
