// Generated check of the grid's case-blind comparisons over the texts of
// tests/support/CaseBlindModel.h: every text of the column typed whole and
// cut at every length, as written, and each comparison that ignores case
// compared with the model there (each character folded on its own). The
// comparisons: finding (a part, the start, the whole, conditions), the
// type-ahead row lookup, filter conditions, narrowing down a column as the
// text is typed, and the filter drop-down's value list.

#include <gtest/gtest.h>

#include <QMap>
#include <QSet>
#include <QStringList>
#include <functional>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridFilter.h"
#include "grid/model/KitGridSettingGroups.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"
#include "tests/support/CaseBlindModel.h"
#include "tests/support/TestSupport.h"

namespace {

using caseblindtest::Cuts;
using caseblindtest::Fold;

// The texts of column 1, one per row from row 1.
const QStringList& CaseBlindTexts() { return caseblindtest::Texts(); }

QString CaseBlindRowTexts(const QList<int>& Rows) {
  QStringList out;
  for (int r : Rows) out << CaseBlindTexts().value(r - 1, QStringLiteral("?"));
  return out.join(u", ");
}

class CaseBlindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 500, 700);
    Grid = Create<TKitStringGrid>(Form.get());
    Grid->SetBounds(0, 0, 480, 680);
    Grid->SetColCount(2);
    Fill();
    Grid->SetParent(Form.get());
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    Grid->SetFocus();
    vcltest::Pump();
  }
  void TearDown() override { Form.reset(); }

  void Fill() {
    Grid->SetRowCount(int(CaseBlindTexts().size()) + 1);
    for (int i = 0; i < CaseBlindTexts().size(); ++i) Grid->SetCells(1, i + 1, CaseBlindTexts()[i]);
  }

  // The rows (from 1) whose text the model says passes.
  template <typename Pass>
  QList<int> ModelRows(Pass P) const {
    QList<int> out;
    for (int i = 0; i < CaseBlindTexts().size(); ++i)
      if (P(Fold(CaseBlindTexts()[i]))) out << i + 1;
    return out;
  }

  // The rows a filter leaves shown (their real rows).
  QList<int> ShownRows() const {
    QList<int> out;
    for (int r = Grid->FixedRows(); r < Grid->RowCount(); ++r) out << Grid->DisplToRealRow(r);
    return out;
  }

  // Every cell a search finds, by FindFirst and FindNext to the end.
  QList<int> FoundRows(const QString& Typed, TFindParameters Params) {
    QList<int> out;
    TPoint p;
    Grid->FindFirst(Typed, Params, p);
    for (int guard = 0; p.X >= 0 && guard < 100; ++guard) {
      out << p.Y;
      Grid->FindNext(p);
    }
    return out;
  }

  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
};

}  // namespace

TEST_F(CaseBlindTest, EveryCaseBlindComparisonOfTheGridFollowsTheCharactersOfTheText) {
  int checks = 0, failures = 0;
  QMap<QString, int> failed;  // by function
  const auto report = [&](const QString& Function, const QString& Typed, const QList<int>& Got,
                          const QList<int>& Want) {
    ++checks;
    if (Got == Want) return;
    ++failed[Function.section(u' ', 0, 0).section(u',', 0, 0)];
    if (++failures <= 12)
      ADD_FAILURE() << Function.toStdString() << " of \"" << Typed.toStdString() << "\": ["
                    << CaseBlindRowTexts(Got).toStdString() << "], the model: ["
                    << CaseBlindRowTexts(Want).toStdString() << "]";
  };
  Grid->Navigation()->SetAutoGotoWhenSorted(true);
  Grid->Navigation()->SetAutoGotoIncremental(true);
  Grid->FilterDropDown()->SetCaseSensitive(false);
  // A filter no row passes shows no row (the grid keeps its fixed row).
  Grid->SetFixedRowAlways(true);
  for (const QString& text : CaseBlindTexts()) {
    for (const QString& typed : Cuts(text)) {
      const QString f = Fold(typed);
      // Finding: a part, the start, the whole, and conditions.
      report(u"Find"_qs, typed, FoundRows(typed, {}), ModelRows([&](const QString& c) { return c.contains(f); }));
      report(u"Find, fnMatchStart"_qs, typed, FoundRows(typed, {fnMatchStart}),
             ModelRows([&](const QString& c) { return c.startsWith(f); }));
      report(u"Find, fnMatchFull"_qs, typed, FoundRows(typed, {fnMatchFull}),
             ModelRows([&](const QString& c) { return c == f; }));
      const QString anyOne = QString(typed.size(), u'?');
      const struct {
        QString Condition;
        std::function<bool(const QString&)> Pass;
      } conditions[] = {
          {typed + u'*', [&](const QString& c) { return c.startsWith(f); }},
          {u'*' + typed + u'*', [&](const QString& c) { return c.contains(f); }},
          {typed, [&](const QString& c) { return c == f; }},
          {anyOne, [&](const QString& c) { return c.size() == f.size(); }},
      };
      for (const auto& c : conditions) {
        report(u"Find, fnMatchRegular "_qs + c.Condition, typed, FoundRows(c.Condition, {fnMatchRegular}),
               ModelRows(c.Pass));
        // The filter's condition on the column, case ignored.
        Grid->Filter()->Clear();
        TFilterData* item = Grid->Filter()->Add(1, c.Condition, foNONE);
        item->SetCaseSensitive(false);
        Grid->SetFilterActive(true);
        report(u"filter "_qs + c.Condition, typed, ShownRows(), ModelRows(c.Pass));
        Grid->SetFilterActive(false);
        Grid->Filter()->Clear();
      }
      // The type-ahead lookup, typed key by key on the closed grid.
      Grid->SetRow(Grid->RowCount() - 1);
      Grid->SearchInc.clear();
      vcltest::Type(typed);
      report(u"type-ahead"_qs, typed, QList<int>{Grid->Row()},
             ModelRows([&](const QString& c) { return c.startsWith(f); }).mid(0, 1));
    }
    // Narrowing down column 1 as the text is typed, and back to nothing.
    for (const QString& typed : Cuts(text)) {
      Grid->NarrowDown(typed, 1);
      const QString f = Fold(typed);
      report(u"NarrowDown"_qs, typed, ShownRows(), ModelRows([&](const QString& c) { return c.contains(f); }));
    }
    Grid->NarrowDown(QString(), 1);
    ASSERT_EQ(Grid->RowCount(), CaseBlindTexts().size() + 1);
  }
  // The value list: one entry per text the model tells apart, spelt as the
  // first row holding it.
  Grid->SetFilterDropDownAuto(true);
  Grid->BuildFilterList(1, false, false);
  QStringList entries;
  for (int i = 0; i < Grid->FilterList()->Count(); ++i)
    if (Grid->FilterList()->Strings(i) != Grid->FilterDropDownClear()) entries << Grid->FilterList()->Strings(i);
  QList<int> listed, distinct;
  QSet<QString> seen;
  for (int i = 0; i < CaseBlindTexts().size(); ++i) {
    if (entries.contains(CaseBlindTexts()[i])) listed << i + 1;
    if (!seen.contains(Fold(CaseBlindTexts()[i]))) distinct << i + 1;
    seen.insert(Fold(CaseBlindTexts()[i]));
  }
  report(u"the filter drop-down's value list"_qs, QString(), listed, distinct);
  EXPECT_EQ(entries.size(), distinct.size()) << entries.join(u", ").toStdString();
  QStringList counts;
  for (auto it = failed.cbegin(); it != failed.cend(); ++it) counts << QStringLiteral("%1: %2").arg(it.key()).arg(*it);
  EXPECT_EQ(failures, 0) << "of " << checks << " checks (" << counts.join(u", ").toStdString() << ")";
}
