// The lifetime sweep, one suite per family or per shard of a long family
// (so that CTest runs them side by side).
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
//   LIFETIME_SWEEP_FROM=<n>        the cases from number n on (numbered
//                                  within each shard);
//   LIFETIME_SWEEP_KNOWN=1         the known faults too (LifetimeKnownFaults.cpp);
//   LIFETIME_SWEEP_COUNT=1         the probe alone: the cases are counted, not
//                                  run (to size a family's shards);

#include <gtest/gtest.h>

#include <QStringList>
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

// The drop-downs are many: their sweep goes in two halves by class name.
TFamily DropDownHalf(bool First) {
  TFamily f = DropDownFamily();
  f.Includes = [includes = f.Includes, First](TComponent* c) {
    return includes(c) && (c->ClassName() < QLatin1String("TKitG")) == First;
  };
  return f;
}

// A family too long for one process under the sanitizers goes in shards,
// each a suite of its own (Shard1/..., Shard2/...), which CTest runs as
// processes of their own, side by side. A family of one class is cut by its
// events, the others by their classes; AtLeastClasses is the family's whole,
// each shard holds its share.
struct TShardedFamily {
  std::function<TFamily()> Make;
  int Shards;
  int AtLeastClasses;
  bool ByEvent = false;
  // Cut by cases instead (a family of one class whose events differ much in
  // their number of cases).
  bool ByCase = false;
  // Cut by events or cases, the shards the plain build runs the family in
  // (the first ones; the others skip).
  int PlainShards = 1;
};

void SweepShard(const TShardedFamily& S, int Shard) {
  ASSERT_LT(Shard, S.Shards);
  TFamily f = S.Make();
  f.Shard = Shard;
  f.Shards = S.Shards;
  f.ShardByEvent = S.ByEvent && !S.ByCase;
  f.ShardByCase = S.ByCase;
  // Cut by events or cases, each shard probes every gesture again: the
  // plain build, quicker, runs the family in its first PlainShards shards
  // (most in one).
  if ((S.ByEvent || S.ByCase) && !SanitizedBuild()) {
    if (Shard >= S.PlainShards) GTEST_SKIP() << "the plain build sweeps the family in its first shards";
    f.Shard = Shard;
    f.Shards = S.PlainShards;
  }
  Sweep(f, S.ByEvent || S.ByCase ? S.AtLeastClasses : S.AtLeastClasses / S.Shards);
}

// The shard counts: each shard's process within a few minutes under the
// address sanitizer on a loaded machine.
const TShardedFamily kDropDowns{[] { return DropDownHalf(true); }, 4, 10};
const TShardedFamily kDropDownLists{[] { return DropDownHalf(false); }, 6, 5};
const TShardedFamily kPickers{PickerFamily, 3, 4};
// The plain build runs the string grid family in two shards: every event of
// the grid is swept now, too many cases for one entry on a loaded machine.
const TShardedFamily kGrids{GridFamily, 4, 1, true, false, 2};
const TShardedFamily kGridPanels{GridPanelFamily, 32, 1, false, true, 3};
const TShardedFamily kGridEditorSteps{GridEditorStepFamily, 18, 1, true};
const TShardedFamily kGridDropDownEditors{GridDropDownEditorFamily, 3, 9};
const TShardedFamily kClipboard{ClipboardFamily, 6, 30};

#define LIFETIME_SHARDED(Suite, Family, Case)                   \
  class Suite : public ::testing::TestWithParam<int> {};        \
  TEST_P(Suite, Case) { SweepShard(Family, GetParam()); }
#define LIFETIME_SHARD(Suite, Number) INSTANTIATE_TEST_SUITE_P(Shard##Number, Suite, ::testing::Values(Number - 1))

LIFETIME_SHARDED(LifetimeDropDowns, kDropDowns, EveryEventSurvivesHandlersThatFreeOrRebuild)
LIFETIME_SHARD(LifetimeDropDowns, 1);
LIFETIME_SHARD(LifetimeDropDowns, 2);
LIFETIME_SHARD(LifetimeDropDowns, 3);
LIFETIME_SHARD(LifetimeDropDowns, 4);

LIFETIME_SHARDED(LifetimeDropDownLists, kDropDownLists, EveryEventSurvivesHandlersThatFreeOrRebuild)
LIFETIME_SHARD(LifetimeDropDownLists, 1);
LIFETIME_SHARD(LifetimeDropDownLists, 2);
LIFETIME_SHARD(LifetimeDropDownLists, 3);
LIFETIME_SHARD(LifetimeDropDownLists, 4);
LIFETIME_SHARD(LifetimeDropDownLists, 5);
LIFETIME_SHARD(LifetimeDropDownLists, 6);

LIFETIME_SHARDED(LifetimePickers, kPickers, EveryEventSurvivesHandlersThatFreeOrRebuild)
LIFETIME_SHARD(LifetimePickers, 1);
LIFETIME_SHARD(LifetimePickers, 2);
LIFETIME_SHARD(LifetimePickers, 3);

LIFETIME_SHARDED(LifetimeGrids, kGrids, EveryEventSurvivesHandlersThatFreeOrRebuild)
LIFETIME_SHARD(LifetimeGrids, 1);
LIFETIME_SHARD(LifetimeGrids, 2);
LIFETIME_SHARD(LifetimeGrids, 3);
LIFETIME_SHARD(LifetimeGrids, 4);

LIFETIME_SHARDED(LifetimeGridPanels, kGridPanels, EveryEventOfTheHeadersAndPanelsSurvivesHandlersThatFreeOrRebuild)
LIFETIME_SHARD(LifetimeGridPanels, 1);
LIFETIME_SHARD(LifetimeGridPanels, 2);
LIFETIME_SHARD(LifetimeGridPanels, 3);
LIFETIME_SHARD(LifetimeGridPanels, 4);
LIFETIME_SHARD(LifetimeGridPanels, 5);
LIFETIME_SHARD(LifetimeGridPanels, 6);
LIFETIME_SHARD(LifetimeGridPanels, 7);
LIFETIME_SHARD(LifetimeGridPanels, 8);
LIFETIME_SHARD(LifetimeGridPanels, 9);
LIFETIME_SHARD(LifetimeGridPanels, 10);
LIFETIME_SHARD(LifetimeGridPanels, 11);
LIFETIME_SHARD(LifetimeGridPanels, 12);
LIFETIME_SHARD(LifetimeGridPanels, 13);
LIFETIME_SHARD(LifetimeGridPanels, 14);
LIFETIME_SHARD(LifetimeGridPanels, 15);
LIFETIME_SHARD(LifetimeGridPanels, 16);
LIFETIME_SHARD(LifetimeGridPanels, 17);
LIFETIME_SHARD(LifetimeGridPanels, 18);
LIFETIME_SHARD(LifetimeGridPanels, 19);
LIFETIME_SHARD(LifetimeGridPanels, 20);
LIFETIME_SHARD(LifetimeGridPanels, 21);
LIFETIME_SHARD(LifetimeGridPanels, 22);
LIFETIME_SHARD(LifetimeGridPanels, 23);
LIFETIME_SHARD(LifetimeGridPanels, 24);
LIFETIME_SHARD(LifetimeGridPanels, 25);
LIFETIME_SHARD(LifetimeGridPanels, 26);
LIFETIME_SHARD(LifetimeGridPanels, 27);
LIFETIME_SHARD(LifetimeGridPanels, 28);
LIFETIME_SHARD(LifetimeGridPanels, 29);
LIFETIME_SHARD(LifetimeGridPanels, 30);
LIFETIME_SHARD(LifetimeGridPanels, 31);
LIFETIME_SHARD(LifetimeGridPanels, 32);

LIFETIME_SHARDED(LifetimeGridEditorSteps, kGridEditorSteps, EveryEditorKindSurvivesHandlersOfItsSteps)
LIFETIME_SHARD(LifetimeGridEditorSteps, 1);
LIFETIME_SHARD(LifetimeGridEditorSteps, 2);
LIFETIME_SHARD(LifetimeGridEditorSteps, 3);
LIFETIME_SHARD(LifetimeGridEditorSteps, 4);
LIFETIME_SHARD(LifetimeGridEditorSteps, 5);
LIFETIME_SHARD(LifetimeGridEditorSteps, 6);
LIFETIME_SHARD(LifetimeGridEditorSteps, 7);
LIFETIME_SHARD(LifetimeGridEditorSteps, 8);
LIFETIME_SHARD(LifetimeGridEditorSteps, 9);
LIFETIME_SHARD(LifetimeGridEditorSteps, 10);
LIFETIME_SHARD(LifetimeGridEditorSteps, 11);
LIFETIME_SHARD(LifetimeGridEditorSteps, 12);
LIFETIME_SHARD(LifetimeGridEditorSteps, 13);
LIFETIME_SHARD(LifetimeGridEditorSteps, 14);
LIFETIME_SHARD(LifetimeGridEditorSteps, 15);
LIFETIME_SHARD(LifetimeGridEditorSteps, 16);
LIFETIME_SHARD(LifetimeGridEditorSteps, 17);
LIFETIME_SHARD(LifetimeGridEditorSteps, 18);

LIFETIME_SHARDED(LifetimeGridDropDownEditors, kGridDropDownEditors, EveryEventSurvivesHandlersThatFreeOrRebuild)
LIFETIME_SHARD(LifetimeGridDropDownEditors, 1);
LIFETIME_SHARD(LifetimeGridDropDownEditors, 2);
LIFETIME_SHARD(LifetimeGridDropDownEditors, 3);

LIFETIME_SHARDED(LifetimeClipboard, kClipboard, EveryClipboardCommandSurvivesHandlersThatFreeOrRebuild)
LIFETIME_SHARD(LifetimeClipboard, 1);
LIFETIME_SHARD(LifetimeClipboard, 2);
LIFETIME_SHARD(LifetimeClipboard, 3);
LIFETIME_SHARD(LifetimeClipboard, 4);
LIFETIME_SHARD(LifetimeClipboard, 5);
LIFETIME_SHARD(LifetimeClipboard, 6);

#undef LIFETIME_SHARD
#undef LIFETIME_SHARDED

// Every shard of each family is instantiated (a shard left out would leave
// its classes or events unswept).
TEST(LifetimeSweepShards, EveryShardOfEachFamilyRuns) {
  const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
  const std::vector<std::pair<const char*, const TShardedFamily*>> families = {
      {"LifetimeDropDowns", &kDropDowns},
      {"LifetimeDropDownLists", &kDropDownLists},
      {"LifetimePickers", &kPickers},
      {"LifetimeGrids", &kGrids},
      {"LifetimeGridPanels", &kGridPanels},
      {"LifetimeGridEditorSteps", &kGridEditorSteps},
      {"LifetimeGridDropDownEditors", &kGridDropDownEditors},
      {"LifetimeClipboard", &kClipboard}};
  for (const auto& [suite, family] : families) {
    QStringList shards, want;
    for (int i = 0; i < unit->total_test_suite_count(); ++i) {
      const QString name = QString::fromLatin1(unit->GetTestSuite(i)->name());
      if (name.endsWith(u'/' + QLatin1String(suite))) shards << name.section(u'/', 0, 0);
    }
    for (int n = 1; n <= family->Shards; ++n) want << QStringLiteral("Shard%1").arg(n);
    shards.sort();
    want.sort();
    EXPECT_EQ(shards.join(u' ').toStdString(), want.join(u' ').toStdString()) << suite;
  }
}

TEST(LifetimeSpinEdits, EveryEventSurvivesHandlersThatFreeOrRebuild) { Sweep(SpinFamily(), 2); }
TEST(LifetimeEditButtons, EveryEventSurvivesHandlersThatFreeOrRebuild) { Sweep(EditButtonFamily(), 2); }
TEST(LifetimeCombos, EveryEventSurvivesHandlersThatFreeOrRebuild) { Sweep(ComboFamily(), 1); }
TEST(LifetimeGridDrags, EveryDragSurvivesHandlersThatFreeOrRebuild) { Sweep(GridDragFamily(), 1); }
TEST(LifetimeHotItemPicks, EveryPickOfTheItemUnderThePointerSurvivesHandlersThatFreeOrRebuild) {
  Sweep(HotItemFamily(), 5);
}
TEST(LifetimeGridDropDownPopups, EveryGestureOnThePopupGridSurvivesHandlersThatFreeOrRebuild) {
  Sweep(GridDropDownPopupFamily(), 1);
}
// Questions only: the family checks that every drop-down's bars ask theirs
// (MustFire), and sweeps them with handlers that answer and free the
// drop-down or its form.
TEST(LifetimeDropDownTextQuestions, EveryBarAndItemAsksForItsTextWhenNoHandlerDrawsIt) {
  QStringList failures, swept, classes;
  SweepFamily(DropDownTextQuestionFamily(), failures, swept, classes);
  if (qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_CLASSES")) EXPECT_GE(classes.size(), 10);
  for (const QString& f : failures) ADD_FAILURE() << f.toStdString();
}
TEST(LifetimePopupEditLinks, EveryEditingStepSurvivesHandlersThatFreeTheGridTheFormOrTheLink) {
  Sweep(PopupEditLinkFamily(), 1);
}

}  // namespace
}  // namespace lifetime
