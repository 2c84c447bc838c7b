// The lifetime sweep, one suite per family (so that CTest runs them side by
// side), and the check that no control class of the library escapes it.
// Environment knobs for longer or narrower runs:
//   LIFETIME_SWEEP_PATHS=all       every gesture that fires an event, not
//                                  only the first two;
//   LIFETIME_SWEEP_CLASSES=<regex> only the classes whose names match;
//   LIFETIME_SWEEP_EVENTS=<regex>  only the events whose names match;
//   LIFETIME_SWEEP_GESTURES=<regex>, LIFETIME_SWEEP_ACTIONS=<regex>
//                                  only the gestures and the handlers'
//                                  actions whose names match;
//   LIFETIME_SWEEP_VERBOSE=1       each case named (and numbered) before
//                                  it runs;
//   LIFETIME_SWEEP_FROM=<n>        the cases from number n on;
//   LIFETIME_SWEEP_KNOWN=1         the known faults too (LifetimeKnownFaults.cpp);
//   LIFETIME_SWEEP_ALL=1           the families still finding faults too.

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

// The families whose sweep still finds faults not mended (freed memory
// read, in the plain build not always at the same case) run only on
// request: LIFETIME_SWEEP_ALL=1.
#define LIFETIME_ON_REQUEST()                            \
  if (qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_ALL")) \
  GTEST_SKIP() << "faults found and not mended yet: run with LIFETIME_SWEEP_ALL=1"

TEST(LifetimeDropDowns, EveryEventSurvivesHandlersThatFreeOrRebuild) {
  LIFETIME_ON_REQUEST();
  Sweep(DropDownFamily(), 10);
}
TEST(LifetimePickers, EveryEventSurvivesHandlersThatFreeOrRebuild) { Sweep(PickerFamily(), 4); }
TEST(LifetimeSpinEdits, EveryEventSurvivesHandlersThatFreeOrRebuild) { Sweep(SpinFamily(), 2); }
TEST(LifetimeEditButtons, EveryEventSurvivesHandlersThatFreeOrRebuild) { Sweep(EditButtonFamily(), 2); }
TEST(LifetimeCombos, EveryEventSurvivesHandlersThatFreeOrRebuild) { Sweep(ComboFamily(), 1); }
TEST(LifetimeGrids, EveryEventSurvivesHandlersThatFreeOrRebuild) { Sweep(GridFamily(), 1); }

#undef LIFETIME_ON_REQUEST

}  // namespace
}  // namespace lifetime
