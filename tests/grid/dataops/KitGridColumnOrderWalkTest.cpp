// A walk over the grid's column operations, checked after every step
// against a plain model of the columns: their real order, which are hidden
// or suppressed, the width each is shown with, and the column order list
// (which original column stands where).
//
// Steps: inserting columns (InsertCols anywhere, AddColumn), removing them
// (RemoveCols), moving (MoveColumn), growing and shrinking the grid
// (SetColCount), grouping and ungrouping, hiding and showing, suppressing
// and giving back, swapping (SwapColumns), recording the order
// (SetColumnOrder) and going back to it (ResetColumnOrder), interleaved at
// random.
//
// What the model holds the grid to:
// - the recorded order is a list of the columns as they stood when it was
//   recorded; a column inserted later joins it right before the column it
//   was inserted before (at its end when appended, SetColCount's columns
//   too), a removed column leaves it, a moved or swapped column keeps its
//   place in it;
// - the column a grouping takes out keeps its place in the recorded order
//   while it is away and comes back to it with UnGroup; ColumnAtPosition
//   and ColumnPosition count it (their numbers are those of the grid
//   without grouping) and ColumnPosition answers -1 for it; recorded while
//   it is away, the order holds it at the place UnGroup puts it back at;
//   that place lies between two columns and follows them: columns inserted
//   left of it (not right at it) or removed left of it move it, a column
//   moved across it moves it (one landing right at it stays on the side it
//   came from), and after ResetColumnOrder it is its place in the order;
// - ColumnAtPosition(p) is the recorded place of the column standing at
//   real position p, ColumnPosition its inverse, OriginalCells(k, 0) the
//   header of the column recorded at k; ResetColumnOrder shows every
//   column and puts them in the recorded order;
// - a new column is shown, empty and not suppressed: InsertCols gives it the width
//   that stood at its display index, DefaultColWidth where nothing or a
//   suppressed column stood; SetColCount's new columns get DefaultColWidth;
//   a lower SetColCount takes the last shown columns away, and hidden
//   columns behind them stay;
// - a suppressed column stays 0 wide through every step and comes back at
//   its own width.
//
// KITGRID_MODEL_STEPS sets the steps per seed (default 2,500 over six
// seeds), KITGRID_MODEL_SEEDS adds seeds; KITGRID_MODEL_TRACE prints every
// step with the state after it.

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "grid/model/KitGrid.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

int OrderWalkEnv(const char* Name, int Default) {
  bool ok = false;
  const int v = qEnvironmentVariableIntValue(Name, &ok);
  return ok && v >= 0 ? v : Default;
}

struct TWalkCol {
  QString Id;  // its header text (row 0)
  bool Hidden = false;
  int Width = 0;  // the width it is shown with (when not suppressed)
  bool Suppressed = false;
};

class TOrderWalk {
 public:
  explicit TOrderWalk(quint32 Seed) : FSeed(Seed), FRng(Seed) {
    FGrid = NewGrid();
    TKitStringGrid& g = *FGrid;
    g.SetFixedRows(1);
    g.SetFixedCols(0);
    g.SetColCount(5);
    g.SetRowCount(7);
    // Rows to group: each column holds two values over the data rows.
    for (int c = 0; c < 5; ++c) {
      const QString id = NewId();
      g.SetCells(c, 0, id);
      FCols.push_back(TWalkCol{id, false, g.ColWidths(c), false});
    }
    for (int r = 1; r < 7; ++r)
      for (int c = 0; c < 5; ++c) g.SetCells(c, r, (r + c) % 3 == 0 ? u"x"_qs : u"y"_qs);
    g.SetColumnOrder();
    Record();
  }

  bool Step(QString& Done) {
    switch (FRng.bounded(22)) {
      case 0:
      case 1: return InsertCols(Done);
      case 2: return AddColumn(Done);
      case 3:
      case 4: return RemoveCols(Done);
      case 5:
      case 6:
      case 7: return MoveColumn(Done);
      case 8: return Grow(Done);
      case 9: return Shrink(Done);
      case 10: return Group(Done);
      case 11: return UnGroup(Done);
      case 12: return HideColumn(Done);
      case 13: return UnHideColumn(Done);
      case 14:
      case 15: return Suppress(Done);
      case 16: return UnSuppress(Done);
      case 17: return SwapColumns(Done);
      case 18: return SetColumnOrder(Done);
      case 19: return ResetColumnOrder(Done);
      case 20: return Widen(Done);
      default: return InsertCols(Done);
    }
  }

  // The grid against the model; empty when they agree.
  QString Check() {
    if (!FFault.isEmpty()) return FFault;
    TKitStringGrid& g = *FGrid;
    const int total = int(FCols.size());
    if (g.TotalColCount() != total)
      return QStringLiteral("%1 columns in all, the model %2").arg(g.TotalColCount()).arg(total);
    const std::vector<int> shown = Shown();
    if (g.ColCount() != int(shown.size()))
      return QStringLiteral("%1 shown columns, the model %2").arg(g.ColCount()).arg(shown.size());
    for (int p = 0; p < total; ++p) {
      const TWalkCol& c = FCols[size_t(p)];
      if (g.Cells(p, 0) != c.Id)
        return QStringLiteral("real column %1 is %2, the model %3").arg(p).arg(g.Cells(p, 0), c.Id);
      if (g.IsHiddenColumn(p) != c.Hidden)
        return QStringLiteral("real column %1 (%2) hidden: %3").arg(p).arg(c.Id).arg(g.IsHiddenColumn(p));
    }
    for (int dc = 0; dc < int(shown.size()); ++dc) {
      const TWalkCol& c = FCols[size_t(shown[size_t(dc)])];
      const int want = c.Suppressed ? 0 : c.Width;
      if (g.ColWidths(dc) != want)
        return QStringLiteral("display column %1 (%2) is %3 wide, the model %4")
            .arg(dc)
            .arg(c.Id)
            .arg(g.ColWidths(dc))
            .arg(want);
      if (g.IsSuppressedColumn(dc) != c.Suppressed)
        return QStringLiteral("display column %1 (%2) suppressed: %3").arg(dc).arg(c.Id).arg(g.IsSuppressedColumn(dc));
      // A suppressed column's width to come back with, as the grid keeps it.
      if (c.Suppressed && g.SuppressColSizes()->Items(dc) != c.Width)
        return QStringLiteral("display column %1 (%2) is to come back %3 wide, the model %4")
            .arg(dc)
            .arg(c.Id)
            .arg(g.SuppressColSizes()->Items(dc))
            .arg(c.Width);
    }
    // The order list: one entry per real column; each position names the
    // recorded place of its column, and the reverse.
    if (g.ColumnOrder()->Count() != total)
      return QStringLiteral("the order list has %1 entries for %2 columns: %3")
          .arg(g.ColumnOrder()->Count())
          .arg(total)
          .arg(g.ColumnOrder()->StrValue());
    for (int p = 0; p < total; ++p) {
      const int want = int(std::find(FOriginal.begin(), FOriginal.end(), FCols[size_t(p)].Id) - FOriginal.begin());
      if (g.ColumnAtPosition(p) != want)
        return QStringLiteral("ColumnAtPosition(%1) = %2, the model %3 (%4)")
            .arg(p)
            .arg(g.ColumnAtPosition(p))
            .arg(want)
            .arg(FCols[size_t(p)].Id);
    }
    for (int k = 0; k < int(FOriginal.size()); ++k) {
      const QString& id = FOriginal[size_t(k)];
      int want = -1;
      for (int p = 0; p < total; ++p)
        if (FCols[size_t(p)].Id == id) want = p;
      if (g.ColumnPosition(k) != want)
        return QStringLiteral("ColumnPosition(%1) = %2, the model %3 (%4)")
            .arg(k)
            .arg(g.ColumnPosition(k))
            .arg(want)
            .arg(id);
      if (want >= 0 && g.OriginalCells(k, 0) != id)
        return QStringLiteral("OriginalCells(%1, 0) = %2, the model %3").arg(k).arg(g.OriginalCells(k, 0), id);
    }
    if (g.UpdateCount() != 0) return QStringLiteral("update count %1").arg(g.UpdateCount());
    return QString();
  }

  QString Dump() const {
    QStringList cols;
    for (const TWalkCol& c : FCols)
      cols << c.Id + (c.Hidden ? u"/h"_qs : QString()) + (c.Suppressed ? u"/s"_qs : QString()) + u':' +
                  QString::number(c.Width);
    QStringList original;
    for (const QString& id : FOriginal) original << id;
    QStringList widths;
    for (int dc = 0; dc < FGrid->ColCount(); ++dc) widths << QString::number(FGrid->ColWidths(dc));
    return QStringLiteral("columns %1; recorded %2; away %3 (at %4); grid list %5, widths %6, remembered %7")
        .arg(cols.join(u' '), original.join(u' '), FAway ? FAway->Id : u"-"_qs)
        .arg(FAwayPlace)
        .arg(FGrid->ColumnOrder()->StrValue(), widths.join(u','), FGrid->SuppressColSizes()->StrValue());
  }

  quint32 Seed() const { return FSeed; }

 private:
  QString NewId() { return QStringLiteral("c%1").arg(FNextId++); }
  int Pick(int From, int To) { return From + int(FRng.bounded(To - From + 1)); }  // From .. To

  std::vector<int> Shown() const {
    std::vector<int> out;
    for (size_t p = 0; p < FCols.size(); ++p)
      if (!FCols[p].Hidden) out.push_back(int(p));
    return out;
  }

  // The arrangement the order list is to give back: the grid's real order,
  // with a grouped-away column at the place it comes back to.
  void Record() {
    FOriginal.clear();
    for (const TWalkCol& c : FCols) FOriginal.push_back(c.Id);
    if (FAway) FOriginal.insert(FOriginal.begin() + std::min(FAwayPlace, int(FOriginal.size())), FAway->Id);
  }

  // New columns enter the recorded order right before the column at real
  // position At (at its end when none stands there).
  void EnterOrder(int At, const std::vector<QString>& Ids) {
    auto place =
        At < int(FCols.size()) ? std::find(FOriginal.begin(), FOriginal.end(), FCols[size_t(At)].Id) : FOriginal.end();
    FOriginal.insert(place, Ids.begin(), Ids.end());
  }

  bool InsertCols(QString& Done) {
    if (FCols.size() >= 10) return false;
    const std::vector<int> shown = Shown();
    const int dc = Pick(0, int(shown.size()));
    const int count = Pick(1, 2);
    Done = QStringLiteral("InsertCols(%1, %2)").arg(dc).arg(count);
    // Each new column's width: what stood at its display index, unless that
    // was a suppressed column or nothing.
    std::vector<int> widths;
    for (int k = 0; k < count; ++k) {
      const int old = dc + k;
      const bool stood = old < int(shown.size()) && !FCols[size_t(shown[size_t(old)])].Suppressed;
      widths.push_back(stood ? FCols[size_t(shown[size_t(old)])].Width : FGrid->DefaultColWidth());
    }
    FGrid->InsertCols(dc, count);
    const int at = dc < int(shown.size()) ? shown[size_t(dc)] : int(FCols.size());
    Enter(at, count, Done, widths);
    return true;
  }

  bool AddColumn(QString& Done) {
    if (FCols.size() >= 10) return false;
    Done = u"AddColumn"_qs;
    FGrid->AddColumn();
    Enter(int(FCols.size()), 1, Done, {FGrid->DefaultColWidth()});
    return true;
  }

  // Count new columns at real position At, each headed by a new id.
  void Enter(int At, int Count, QString& Done, const std::vector<int>& Widths, bool Inserted = true) {
    std::vector<QString> ids;
    for (int k = 0; k < Count; ++k) ids.push_back(NewId());
    EnterOrder(At, ids);
    // An inserted column comes in empty, whatever a grid of more columns
    // held there before (a grid grown by SetColCount shows again what it
    // held).
    for (int k = 0; k < Count && Inserted && FFault.isEmpty(); ++k)
      for (int r = 0; r < FGrid->RowCount(); ++r)
        if (!FGrid->Cells(At + k, r).isEmpty()) {
          FFault =
              QStringLiteral("new real column %1 holds %2 in row %3").arg(At + k).arg(FGrid->Cells(At + k, r)).arg(r);
          break;
        }
    for (int k = 0; k < Count; ++k) {
      FGrid->SetCells(At + k, 0, ids[size_t(k)]);
      FCols.insert(FCols.begin() + At + k, TWalkCol{ids[size_t(k)], false, Widths[size_t(k)], false});
    }
    if (FAway && At < FAwayPlace) FAwayPlace += Count;
    Done += QStringLiteral(" -> %1").arg(QStringList(ids.begin(), ids.end()).join(u','));
  }

  bool RemoveCols(QString& Done) {
    if (FCols.size() <= 3) return false;
    const int total = int(FCols.size());
    // Column 0 holds a grouped grid's nodes: it stays while grouped.
    const int first = FAway ? 1 : 0;
    const int rc = Pick(first, total - 1);
    const int count = std::min(Pick(1, 2), total - rc);
    int shownLeft = 0;
    for (int p = 0; p < total; ++p)
      if (!FCols[size_t(p)].Hidden && (p < rc || p >= rc + count)) ++shownLeft;
    if (shownLeft == 0 || total - count < 2) return false;
    Done = QStringLiteral("RemoveCols(real %1, %2)").arg(rc).arg(count);
    FGrid->RemoveCols(rc, count);
    for (int k = 0; k < count; ++k) {
      FOriginal.erase(std::find(FOriginal.begin(), FOriginal.end(), FCols[size_t(rc)].Id));
      FCols.erase(FCols.begin() + rc);
    }
    if (FAway) FAwayPlace -= std::clamp(FAwayPlace - rc, 0, count);
    return true;
  }

  bool MoveColumn(QString& Done) {
    const std::vector<int> shown = Shown();
    if (shown.size() < 2) return false;
    const int from = Pick(0, int(shown.size()) - 1), to = Pick(0, int(shown.size()) - 1);
    if (from == to) return false;
    Done = QStringLiteral("MoveColumn(%1, %2)").arg(from).arg(to);
    FGrid->MoveColumn(from, to);
    const int rf = shown[size_t(from)], rt = shown[size_t(to)];
    const TWalkCol moved = FCols[size_t(rf)];
    FCols.erase(FCols.begin() + rf);
    FCols.insert(FCols.begin() + rt, moved);
    if (FAway) {
      const bool fromLeft = rf < FAwayPlace;
      const int leftOthers = FAwayPlace - (fromLeft ? 1 : 0);
      FAwayPlace = leftOthers + (rt < leftOthers || (rt == leftOthers && fromLeft) ? 1 : 0);
    }
    return true;
  }

  bool Grow(QString& Done) {
    if (FCols.size() >= 10) return false;
    const int count = Pick(1, 2);
    Done = QStringLiteral("SetColCount(%1 + %2)").arg(FGrid->ColCount()).arg(count);
    FGrid->SetColCount(FGrid->ColCount() + count);
    std::vector<int> widths(size_t(count), FGrid->DefaultColWidth());
    Enter(int(FCols.size()), count, Done, widths, false);
    return true;
  }

  // The last shown columns go; hidden columns behind them stay.
  bool Shrink(QString& Done) {
    const std::vector<int> shown = Shown();
    if (shown.size() < 3 || FCols.size() <= 3) return false;
    const int count = Pick(1, std::min(2, int(shown.size()) - 2));
    Done = QStringLiteral("SetColCount(%1 - %2)").arg(FGrid->ColCount()).arg(count);
    FGrid->SetColCount(FGrid->ColCount() - count);
    for (int k = 1; k <= count; ++k) {
      const int rc = shown[shown.size() - size_t(k)];
      FOriginal.erase(std::find(FOriginal.begin(), FOriginal.end(), FCols[size_t(rc)].Id));
      FCols.erase(FCols.begin() + rc);
      if (FAway && rc < FAwayPlace) --FAwayPlace;
    }
    return true;
  }

  bool Group(QString& Done) {
    const int total = int(FCols.size());
    if (total < 3) return false;
    const int rc = Pick(1, total - 1);
    const TWalkCol col = FCols[size_t(rc)];
    if (col.Suppressed) return false;
    if (!col.Hidden && Shown().size() < 2) return false;
    if (FAway) {
      UnGroupModel();
      // UnGroup gives every column back before grouping again: the column
      // at rc may have changed.
      Done = u"(UnGroup) "_qs;
      if (rc >= int(FCols.size()) || FCols[size_t(rc)].Suppressed ||
          (!FCols[size_t(rc)].Hidden && Shown().size() < 2)) {
        FGrid->UnGroup();
        Done += u"only"_qs;
        return true;
      }
    }
    Done += QStringLiteral("Group(real %1)").arg(rc);
    FGrid->Group(rc);
    FAway = FCols[size_t(rc)];
    FAwayPlace = rc;
    FCols.erase(FCols.begin() + rc);
    return true;
  }

  void UnGroupModel() {
    const int at = std::min(FAwayPlace, int(FCols.size()));
    FCols.insert(FCols.begin() + at, *FAway);
    FAway.reset();
    FAwayPlace = -1;
  }

  bool UnGroup(QString& Done) {
    if (!FAway) return false;
    Done = u"UnGroup"_qs;
    FGrid->UnGroup();
    UnGroupModel();
    return true;
  }

  bool HideColumn(QString& Done) {
    const std::vector<int> shown = Shown();
    if (shown.size() < 2) return false;
    const int rc = shown[size_t(Pick(0, int(shown.size()) - 1))];
    // A column hidden while suppressed comes back with the default width to
    // return to (a known difference, not walked).
    if (FCols[size_t(rc)].Suppressed) return false;
    Done = QStringLiteral("HideColumn(real %1)").arg(rc);
    FGrid->HideColumn(rc);
    FCols[size_t(rc)].Hidden = true;
    return true;
  }

  bool UnHideColumn(QString& Done) {
    std::vector<int> hidden;
    for (size_t p = 0; p < FCols.size(); ++p)
      if (FCols[p].Hidden) hidden.push_back(int(p));
    if (hidden.empty()) return false;
    if (FRng.bounded(3) == 0) {
      Done = u"UnHideColumnsAll"_qs;
      FGrid->UnHideColumnsAll();
      for (TWalkCol& c : FCols) c.Hidden = false;
      return true;
    }
    const int rc = hidden[size_t(Pick(0, int(hidden.size()) - 1))];
    Done = QStringLiteral("UnHideColumn(real %1)").arg(rc);
    FGrid->UnHideColumn(rc);
    FCols[size_t(rc)].Hidden = false;
    return true;
  }

  // A shown column gets a width of its own, then is suppressed.
  bool Suppress(QString& Done) {
    const std::vector<int> shown = Shown();
    std::vector<int> candidates;
    for (size_t dc = 0; dc < shown.size(); ++dc)
      if (!FCols[size_t(shown[dc])].Suppressed) candidates.push_back(int(dc));
    if (candidates.size() < 2) return false;
    const int dc = candidates[size_t(Pick(0, int(candidates.size()) - 1))];
    const int width = 30 + int(FRng.bounded(60));
    Done = QStringLiteral("SetColWidths(%1, %2), SuppressColumn(%1)").arg(dc).arg(width);
    FGrid->SetColWidths(dc, width);
    FGrid->SuppressColumn(dc);
    TWalkCol& c = FCols[size_t(shown[size_t(dc)])];
    c.Width = width;
    c.Suppressed = true;
    return true;
  }

  // A shown column of its own width, not suppressed.
  bool Widen(QString& Done) {
    const std::vector<int> shown = Shown();
    const int dc = Pick(0, int(shown.size()) - 1);
    TWalkCol& c = FCols[size_t(shown[size_t(dc)])];
    if (c.Suppressed) return false;
    const int width = 20 + int(FRng.bounded(80));
    Done = QStringLiteral("SetColWidths(%1, %2)").arg(dc).arg(width);
    FGrid->SetColWidths(dc, width);
    c.Width = width;
    return true;
  }

  bool UnSuppress(QString& Done) {
    const std::vector<int> shown = Shown();
    std::vector<int> suppressed;
    for (size_t dc = 0; dc < shown.size(); ++dc)
      if (FCols[size_t(shown[dc])].Suppressed) suppressed.push_back(int(dc));
    if (suppressed.empty()) return false;
    if (FRng.bounded(2) == 0) {
      Done = u"UnSuppressAllColumns"_qs;
      FGrid->UnSuppressAllColumns();
      for (int dc : suppressed) FCols[size_t(shown[size_t(dc)])].Suppressed = false;
      return true;
    }
    const int dc = suppressed[size_t(Pick(0, int(suppressed.size()) - 1))];
    Done = QStringLiteral("UnSuppressColumn(%1)").arg(dc);
    FGrid->UnSuppressColumn(dc);
    FCols[size_t(shown[size_t(dc)])].Suppressed = false;
    return true;
  }

  // Two shown columns, or two hidden ones, change places.
  bool SwapColumns(QString& Done) {
    const int total = int(FCols.size());
    const int a = Pick(FAway ? 1 : 0, total - 1), b = Pick(FAway ? 1 : 0, total - 1);
    if (a == b || FCols[size_t(a)].Hidden != FCols[size_t(b)].Hidden) return false;
    if (FCols[size_t(a)].Hidden && (FCols[size_t(a)].Suppressed || FCols[size_t(b)].Suppressed)) return false;
    Done = QStringLiteral("SwapColumns(real %1, real %2)").arg(a).arg(b);
    FGrid->SwapColumns(a, b);
    std::swap(FCols[size_t(a)], FCols[size_t(b)]);
    return true;
  }

  bool SetColumnOrder(QString& Done) {
    Done = u"SetColumnOrder"_qs;
    FGrid->SetColumnOrder();
    Record();
    return true;
  }

  bool ResetColumnOrder(QString& Done) {
    Done = u"ResetColumnOrder"_qs;
    FGrid->ResetColumnOrder();
    for (TWalkCol& c : FCols) c.Hidden = false;
    const auto place = [&](const TWalkCol& c) {
      return std::find(FOriginal.begin(), FOriginal.end(), c.Id) - FOriginal.begin();
    };
    std::stable_sort(FCols.begin(), FCols.end(),
                     [&](const TWalkCol& x, const TWalkCol& y) { return place(x) < place(y); });
    if (FAway) FAwayPlace = int(place(*FAway));
    return true;
  }

  quint32 FSeed;
  QRandomGenerator FRng;
  std::unique_ptr<TKitStringGrid> FGrid;
  std::vector<TWalkCol> FCols;     // in real order
  std::vector<QString> FOriginal;  // the recorded order
  std::optional<TWalkCol> FAway;   // the column a grouping took out
  int FAwayPlace = -1;             // the real place it comes back to
  int FNextId = 0;
  QString FFault;  // found during a step
};

}  // namespace

TEST(GridColumnOrderWalk, RandomColumnStepsAgreeWithTheModel) {
  const int steps = OrderWalkEnv("KITGRID_MODEL_STEPS", 2500);
  std::vector<quint32> seeds{58201u, 58202u, 58203u, 58204u, 58205u, 58206u};
  for (int i = 0, extra = OrderWalkEnv("KITGRID_MODEL_SEEDS", 0); i < extra; ++i) seeds.push_back(58301u + quint32(i));
  for (const quint32 seed : seeds) {
    TOrderWalk walk(seed);
    ASSERT_EQ(walk.Check(), QString()) << "seed " << seed << " before any step";
    QStringList history;
    int applied = 0;
    for (int attempt = 0; applied < steps && attempt < steps * 20; ++attempt) {
      QString done;
      const QString before = walk.Dump();
      if (!walk.Step(done)) continue;
      ++applied;
      history << done;
      if (history.size() > 8) history.removeFirst();
      if (qEnvironmentVariableIsSet("KITGRID_MODEL_TRACE"))
        std::fprintf(stderr, "%u/%d %s\n  %s\n", seed, applied, qPrintable(done), qPrintable(walk.Dump()));
      const QString fault = walk.Check();
      EXPECT_EQ(fault, QString()) << "seed " << seed << " step " << applied
                                  << "; the last steps: " << history.join(u"; "_qs).toStdString()
                                  << "\nbefore: " << before.toStdString() << "\nafter:  " << walk.Dump().toStdString();
      if (!fault.isEmpty()) break;
    }
    if (::testing::Test::HasFailure()) continue;
    EXPECT_EQ(applied, steps) << "seed " << seed;
  }
}
