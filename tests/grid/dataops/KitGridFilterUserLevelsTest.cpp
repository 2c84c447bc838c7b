// The filter's levels and the rows a user hides, interleaved in every order:
// every sequence of up to four steps out of switching the filter on and
// off, hiding the picked rows (HideSelectedRows), hiding and showing a row
// (HideRow, UnHideRow) and removing the last level (RemoveLastFilter), from
// a fresh grid each, under both filter types, checked after every step
// against a plain model.
//
// What the model holds the grid to:
// - switching the filter on tests the rows in view and takes the failing
//   ones out as a level of its own; switching it off gives back the rows of
//   the filter's last level only: a level the user made by hiding picked
//   rows stays, whether made before or after the filter's, and so do the
//   rows HideRow hid;
// - RemoveLastFilter gives back the last level, whoever made it, and with a
//   level of the filter's the filter's item;
// - UnHideRow shows a row whatever hid it;
// - with FilterType ftSuppress the filter's and the picked rows are
//   suppressed (0 high) instead of hidden, no level is kept for the picked
//   rows (RemoveLastFilter has none to remove: not walked), and HideRow
//   still hides.

#include <gtest/gtest.h>

#include <vector>

#include "grid/model/KitGrid.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

constexpr int kLevelRows = 8;
// The rows' names (column 1) and the value the filter tests (column 2):
// the filter keeps the rows whose value is not 1.
const char* const kLevelValues = "12132132";

enum class TLevelStep { FilterOn, FilterOff, HidePicked, HideRow, UnHideRow, RemoveLast };
const char* const kLevelStepNames[] = {"filter on", "filter off", "HideSelectedRows",
                                       "HideRow",   "UnHideRow",  "RemoveLastFilter"};

struct TLevelRow {
  QChar Name;
  bool Fails;       // the filter takes it out
  int Hidden = -2;  // -2 shown, -1 hidden by HideRow, -3 suppressed by the user, else the level
};

// The model: rows in real order, the levels (true: the filter's), the
// filter's state.
struct TLevelModel {
  std::vector<TLevelRow> Rows;
  std::vector<bool> Levels;
  bool Active = false;
  bool Item = true;
  bool Suppress = false;

  // The shown rows a level may take: those in the grid's store and in
  // view.
  std::vector<int> InView() const {
    std::vector<int> out;
    for (size_t i = 0; i < Rows.size(); ++i)
      if (Rows[i].Hidden == -2) out.push_back(int(i));
    return out;
  }
  void GiveBack(int Level) {
    for (TLevelRow& r : Rows) {
      if (r.Hidden == Level) r.Hidden = -2;
      else if (r.Hidden > Level) --r.Hidden;
    }
    Levels.erase(Levels.begin() + Level);
  }
};

class TLevelRun {
 public:
  explicit TLevelRun(bool Suppress) {
    FModel.Suppress = Suppress;
    FGrid = NewGrid();
    TKitStringGrid& g = *FGrid;
    g.SetFixedCols(0);
    g.SetColCount(3);
    g.SetRowCount(kLevelRows + 1);
    g.SetFixedRows(1);
    g.SetFilterType(Suppress ? ftSuppress : ftHide);
    g.MouseActions()->SetDisjunctRowSelect(true);
    for (int i = 0; i < kLevelRows; ++i) {
      const QChar name(u'A' + i);
      g.SetCells(1, i + 1, QString(name));
      g.SetCells(2, i + 1, QString(QChar::fromLatin1(kLevelValues[i])));
      FModel.Rows.push_back(TLevelRow{name, kLevelValues[i] == '1'});
    }
    g.Filter()->Add(2, u"!1"_qs, foNONE);
  }

  // One step; false when it does not apply to the grid as it is.
  bool Apply(TLevelStep Step) {
    TKitStringGrid& g = *FGrid;
    TLevelModel& m = FModel;
    switch (Step) {
      case TLevelStep::FilterOn: {
        if (m.Active) return false;
        if (!m.Item) {
          g.Filter()->Add(2, u"!1"_qs, foNONE);
          m.Item = true;
        }
        g.SetFilterActive(true);
        m.Active = true;
        const int level = int(m.Levels.size());
        for (int i : m.InView())
          if (m.Rows[size_t(i)].Fails) m.Rows[size_t(i)].Hidden = level;
        // A hiding grid makes a level even when no row fails; a suppressing
        // one makes a level for the rows it takes out.
        if (!m.Suppress ||
            std::any_of(m.Rows.begin(), m.Rows.end(), [&](const TLevelRow& r) { return r.Hidden == level; }))
          m.Levels.push_back(true);
        return true;
      }
      case TLevelStep::FilterOff: {
        if (!m.Active) return false;
        g.SetFilterActive(false);
        m.Active = false;
        for (int l = int(m.Levels.size()) - 1; l >= 0; --l)
          if (m.Levels[size_t(l)]) {
            m.GiveBack(l);
            break;
          }
        return true;
      }
      case TLevelStep::HidePicked: {
        // The first row in view is picked.
        const std::vector<int> view = m.InView();
        if (view.size() < 2) return false;
        const int pick = view.front();
        g.ClearRowSelect();
        const int d = DisplayRowOf(pick);
        g.SetRowSelect(g.RowSelectIndex(d), true);
        g.HideSelectedRows();
        g.ClearRowSelect();
        // A suppressing grid suppresses the picked rows: no level.
        if (m.Suppress) {
          m.Rows[size_t(pick)].Hidden = -3;
          return true;
        }
        m.Rows[size_t(pick)].Hidden = int(m.Levels.size());
        m.Levels.push_back(false);
        return true;
      }
      case TLevelStep::HideRow: {
        // The last row in view, by its real row.
        const std::vector<int> view = m.InView();
        if (view.size() < 2) return false;
        const int i = view.back();
        g.HideRow(i + 1);
        m.Rows[size_t(i)].Hidden = -1;
        return true;
      }
      case TLevelStep::UnHideRow: {
        // The first row out of view, by its real row.
        for (size_t i = 0; i < m.Rows.size(); ++i) {
          if (m.Rows[i].Hidden == -2) continue;
          g.UnHideRow(int(i) + 1);
          // A suppressed row is in the grid: UnHideRow leaves it alone.
          if (m.Rows[i].Hidden == -3 || (m.Suppress && m.Rows[i].Hidden >= 0)) return true;
          m.Rows[i].Hidden = -2;
          return true;
        }
        return false;
      }
      case TLevelStep::RemoveLast: {
        // A suppressing grid keeps no levels to remove (not walked).
        if (m.Levels.empty() || m.Suppress) return false;
        g.RemoveLastFilter();
        const bool own = m.Levels.back();
        m.GiveBack(int(m.Levels.size()) - 1);
        if (own && m.Item) m.Item = false;
        return true;
      }
    }
    return false;
  }

  // The grid against the model; empty when they agree.
  QString Check() const {
    TKitStringGrid& g = *FGrid;
    const TLevelModel& m = FModel;
    QString want, got;
    for (const TLevelRow& r : m.Rows)
      if (r.Hidden == -2) want += r.Name;
    for (int d = 1; d < g.RowCount(); ++d)
      if (g.RowHeights(d) > 0) got += g.Cells(1, d);
    if (got != want) return QStringLiteral("rows in view %1, the model %2").arg(got, want);
    if (g.FilterActive() != m.Active) return QStringLiteral("FilterActive %1").arg(g.FilterActive());
    if (!m.Suppress && g.FilterLevel() != int(m.Levels.size()))
      return QStringLiteral("%1 levels, the model %2").arg(g.FilterLevel()).arg(m.Levels.size());
    if (g.Filter()->Count() != (m.Item ? 1 : 0)) return QStringLiteral("%1 filter items").arg(g.Filter()->Count());
    return QString();
  }

 private:
  int DisplayRowOf(int Index) const {
    // Rows HideRow or a hiding level took are out of the store.
    int d = 1;
    for (int i = 0; i < Index; ++i)
      if (FModel.Rows[size_t(i)].Hidden != -1 && (FModel.Suppress || FModel.Rows[size_t(i)].Hidden < 0)) ++d;
    return d;
  }

  std::unique_ptr<TKitStringGrid> FGrid;
  TLevelModel FModel;
};

// Every sequence of Length steps, as numbers in base 6.
void RunEverySequence(bool Suppress, int Length, QStringList& Faults, int& Applied) {
  int total = 1;
  for (int i = 0; i < Length; ++i) total *= 6;
  for (int code = 0; code < total; ++code) {
    TLevelRun run(Suppress);
    QStringList done;
    int c = code;
    for (int i = 0; i < Length; ++i, c /= 6) {
      const auto step = TLevelStep(c % 6);
      if (!run.Apply(step)) break;
      ++Applied;
      done << QString::fromLatin1(kLevelStepNames[int(step)]);
      const QString fault = run.Check();
      if (!fault.isEmpty()) {
        Faults << QStringLiteral("%1: %2").arg(done.join(u", "_qs), fault);
        break;
      }
    }
  }
}

}  // namespace

TEST(GridFilterUserLevels, EveryOrderOfFilterAndUserHidingAgreesWithTheModel) {
  for (const bool suppress : {false, true}) {
    SCOPED_TRACE(suppress ? "ftSuppress" : "ftHide");
    QStringList faults;
    int applied = 0;
    for (int length = 1; length <= 4; ++length) RunEverySequence(suppress, length, faults, applied);
    EXPECT_GT(applied, 1500);
    // The distinct faults, each with its shortest sequence.
    EXPECT_EQ(faults.size(), 0) << faults.mid(0, 12).join(u"\n"_qs).toStdString();
  }
}
