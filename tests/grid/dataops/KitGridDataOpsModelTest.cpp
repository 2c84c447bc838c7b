// A model test of the grid's data operations: random sequences of sort,
// filter, unfilter, group, ungroup, contract, expand, group sums, hide and
// unhide over a 200-row lead list, checked after every step against a
// reference kept in plain C++.
//
// The reference holds the rows in their real order (the order the store and
// the hidden-row records give together), each row shown or hidden by what
// hid it: HideRow, a filter level or a contracted group. The display is the
// shown rows in that order. What the grid does is modelled as a user sees
// it:
// - a sort orders the shown rows among the places they hold; hidden rows
//   keep their real places;
// - a filter level hides the shown data rows that fail every item so far,
//   and those of contracted groups, also rows HideRow hid in them (group
//   header rows stay; a level may
//   hide none); removing the last
//   level shows its rows again;
// - grouping puts a header before every run of equal values in view and
//   takes the column out (hidden rows keep their own values); ungrouping expands everything,
//   which shows rows HideRow hid, and puts the column back; the rows the
//   filter hid stay hidden at their levels and the filter stays;
// - contracting hides the shown rows of the group; expanding shows the
//   group's rows a contraction or HideRow hid, not those a filter hid;
// - a group sum writes the sum of each expanded group's rows in view into
//   its header row.

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>
#include <optional>

#include "grid/model/KitGrid.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

// Columns: 0 the node column, then town, activity, amount and the lead's id.
constexpr int kTown = 1, kActivity = 2, kAmount = 3, kId = 4, kCols = 5;
constexpr int kRows = 200;

const QStringList kTowns{u"Bath"_qs, u"Bristol"_qs, u"Leeds"_qs, u"Lincoln"_qs, u"York"_qs, u"Wells"_qs};
const QStringList kActivities{u"Bakery"_qs, u"Garage"_qs, u"Joinery"_qs, u"Pharmacy"_qs};

struct TLead {
  QString Cells[kCols];  // column 0 unused
};

enum THide { hShown, hUser, hLevel, hGroup };

struct TRefRow {
  int Lead = -1;                // index into the leads; -1: a group header
  QString Value{};              // a header's group value
  std::optional<double> Sum{};  // a header's group sum
  THide Hide = hShown;
  int Level = 0;  // of hLevel
};

// A filter item as the grid gets it and as the reference evaluates it.
struct TItem {
  int Column;  // a column of the flat grid
  QString Condition;
  std::function<bool(const QString&)> Passes;
};

class TModel {
 public:
  TModel(quint32 Seed) : FSeed(Seed), FRng(Seed) {
    FGrid = NewGrid();
    TKitStringGrid& g = *FGrid;
    g.SetFixedCols(0);
    g.SetColCount(kCols);
    g.SetRowCount(kRows + 1);
    g.SetFixedRows(1);
    g.SetFixedRowAlways(true);
    g.SortSettings()->SetAutoSortForGrouping(false);
    const char* heads[kCols] = {"", "Town", "Activity", "Amount", "Id"};
    for (int c = 1; c < kCols; ++c) g.SetCells(c, 0, QString::fromLatin1(heads[c]));
    for (int i = 0; i < kRows; ++i) {
      TLead lead;
      lead.Cells[kTown] = kTowns[int(FRng.bounded(kTowns.size()))];
      lead.Cells[kActivity] = kActivities[int(FRng.bounded(kActivities.size()))];
      lead.Cells[kAmount] = QString::number(FRng.bounded(1000));
      lead.Cells[kId] = QStringLiteral("L%1").arg(i, 3, 10, QChar(u'0'));
      for (int c = 1; c < kCols; ++c) g.SetCells(c, i + 1, lead.Cells[c]);
      FLeads.push_back(lead);
      FRef.push_back(TRefRow{.Lead = i});
    }
  }

  // One random step; false when the drawn step did not apply.
  bool Step(QString& Done) {
    switch (FRng.bounded(15)) {
      case 0: return Sort(Done);
      case 1:
      case 2: return Filter(Done);
      case 3: return Unfilter(Done);
      case 4: return UnfilterAll(Done);
      case 5:
      case 6: return Group(Done);
      case 7: return UnGroup(Done);
      case 8:
      case 9: return Contract(Done);
      case 10: return Expand(Done);
      case 11: return Hide(Done);
      case 12:
      case 13: return Unhide(Done);
      default: return Sum(Done);
    }
  }

  // The grid against the reference; empty when they agree.
  QString Check() {
    TKitStringGrid& g = *FGrid;
    std::vector<int> shown;
    int hidden = 0;
    for (size_t i = 0; i < FRef.size(); ++i) {
      if (FRef[i].Hide == hShown) shown.push_back(int(i));
      else ++hidden;
    }
    if (g.TotalRowCount() != int(FRef.size()) + 1)
      return QStringLiteral("%1 rows in all, the reference has %2").arg(g.TotalRowCount()).arg(FRef.size() + 1);
    if (g.RowCount() != int(shown.size()) + 1)
      return QStringLiteral("%1 rows in view, the reference shows %2").arg(g.RowCount()).arg(shown.size() + 1);
    if (g.NumHiddenRows() != hidden)
      return QStringLiteral("%1 hidden rows, the reference %2").arg(g.NumHiddenRows()).arg(hidden);
    if (g.ColCount() != (FGroupColumn > 0 ? kCols - 1 : kCols)) return QStringLiteral("%1 columns").arg(g.ColCount());
    if (g.FilterLevel() != Levels() || g.Filter()->Count() != Levels())
      return QStringLiteral("%1 filter levels and %2 items, the reference %3")
          .arg(g.FilterLevel())
          .arg(g.Filter()->Count())
          .arg(Levels());
    for (size_t d = 0; d < shown.size(); ++d) {
      const int r = int(d) + 1;
      const TRefRow& ref = FRef[size_t(shown[d])];
      if (g.DisplToRealRow(r) != shown[d] + 1)
        return QStringLiteral("row %1 is real row %2, the reference %3")
            .arg(r)
            .arg(g.DisplToRealRow(r))
            .arg(shown[d] + 1);
      if (g.IsNode(r) != (ref.Lead < 0)) return QStringLiteral("row %1: node %2").arg(r).arg(g.IsNode(r));
      if (ref.Lead < 0) {
        if (g.Cells(1, r) != ref.Value)
          return QStringLiteral("header row %1 holds %2, not %3").arg(r).arg(g.Cells(1, r), ref.Value);
        if (g.NodeState(r) != Contracted(shown[d]))
          return QStringLiteral("header row %1 contracted %2").arg(r).arg(g.NodeState(r));
        const QString sum = g.Cells(GridCol(kAmount), r);
        if (ref.Sum ? std::abs(g.Floats(GridCol(kAmount), r) - *ref.Sum) > 1e-6 || sum.isEmpty() : !sum.isEmpty())
          return QStringLiteral("header row %1 sum %2, the reference %3").arg(r).arg(sum).arg(ref.Sum.value_or(-1));
        continue;
      }
      for (int c = 1; c < kCols; ++c) {
        if (c == FGroupColumn) continue;
        const QString want = FLeads[size_t(ref.Lead)].Cells[c];
        if (g.Cells(GridCol(c), r) != want)
          return QStringLiteral("row %1 column %2 holds %3, not %4").arg(r).arg(c).arg(g.Cells(GridCol(c), r), want);
      }
    }
    return QString();
  }

  quint32 Seed() const { return FSeed; }
  int Applied = 0;

 private:
  // The grid's column of a flat column.
  int GridCol(int c) const { return FGroupColumn > 0 && c > FGroupColumn ? c - 1 : c; }
  int Levels() const { return int(FItems.size()); }
  int Header(int i) const {
    while (i >= 0 && FRef[size_t(i)].Lead >= 0) --i;
    return i;
  }
  int GroupEnd(int h) const {
    size_t e = size_t(h) + 1;
    while (e < FRef.size() && FRef[e].Lead >= 0) ++e;
    return int(e);
  }
  bool Contracted(int h) const { return std::find(FContracted.begin(), FContracted.end(), h) != FContracted.end(); }
  std::vector<int> Where(const std::function<bool(const TRefRow&, int)>& Pred) const {
    std::vector<int> out;
    for (size_t i = 0; i < FRef.size(); ++i)
      if (Pred(FRef[i], int(i))) out.push_back(int(i));
    return out;
  }
  int Pick(const std::vector<int>& From) { return From[size_t(FRng.bounded(int(From.size())))]; }
  int ShownData() const {
    return int(Where([](const TRefRow& r, int) { return r.Hide == hShown && r.Lead >= 0; }).size());
  }

  bool Sort(QString& Done) {
    if (FGroupColumn > 0) return false;
    const int col = 1 + int(FRng.bounded(4));
    const bool descending = FRng.bounded(2) == 1;
    Done = QStringLiteral("sort %1 %2").arg(col).arg(descending ? "down" : "up");
    FGrid->Sort(col, descending ? sdDescending : sdAscending);
    // The cascade runs from the column to the last one (the unique id).
    const auto less = [&](int a, int b) {
      for (int c = col; c < kCols; ++c) {
        const QString& x = FLeads[size_t(a)].Cells[c];
        const QString& y = FLeads[size_t(b)].Cells[c];
        int r = c == kAmount ? (x.toInt() > y.toInt()) - (x.toInt() < y.toInt()) : QString::compare(x, y);
        if (r != 0) return descending ? r > 0 : r < 0;
      }
      return false;
    };
    const std::vector<int> places = Where([](const TRefRow& r, int) { return r.Hide == hShown; });
    std::vector<int> leads;
    for (int p : places) leads.push_back(FRef[size_t(p)].Lead);
    std::sort(leads.begin(), leads.end(), less);
    for (size_t i = 0; i < places.size(); ++i) FRef[size_t(places[i])].Lead = leads[i];
    return true;
  }

  TItem RandomItem() {
    const int kind = int(FRng.bounded(4));
    if (kind == 0 && FGroupColumn != kTown) {
      const QString town = kTowns[int(FRng.bounded(kTowns.size()))];
      return {kTown, town, [town](const QString& v) { return v == town; }};
    }
    if (kind == 1 && FGroupColumn != kActivity) {
      const QString a = kActivities[int(FRng.bounded(kActivities.size()))];
      return {kActivity, u"!"_qs + a, [a](const QString& v) { return v != a; }};
    }
    if (kind == 2 && FGroupColumn != kTown) {
      const QString first = kTowns[int(FRng.bounded(kTowns.size()))].left(1);
      return {kTown, first + u"*"_qs, [first](const QString& v) { return v.startsWith(first); }};
    }
    const int lo = int(FRng.bounded(800));
    const int hi = lo + int(FRng.bounded(50, 600));
    return {kAmount, QStringLiteral(">=%1&<=%2").arg(lo).arg(hi),
            [lo, hi](const QString& v) { return v.toInt() >= lo && v.toInt() <= hi; }};
  }

  bool Filter(QString& Done) {
    TItem item = RandomItem();
    std::vector<int> failing;
    for (size_t i = 0; i < FRef.size(); ++i) {
      const TRefRow& r = FRef[i];
      // The rows of a contracted group are tested too (those HideRow hid
      // in it as well: expanding would show them).
      const bool inContracted = FGroupColumn >= 0 && r.Lead >= 0 && Contracted(Header(int(i)));
      if ((r.Hide != hShown && r.Hide != hGroup && !(r.Hide == hUser && inContracted)) || r.Lead < 0) continue;
      bool pass = item.Passes(FLeads[size_t(r.Lead)].Cells[item.Column]);
      for (const TItem& earlier : FItems) pass = pass && earlier.Passes(FLeads[size_t(r.Lead)].Cells[earlier.Column]);
      if (!pass) failing.push_back(int(i));
    }
    // A filter that fails no row is a level of its own (an empty one); one
    // that fails every row of the flat grid leaves its first one.
    if (FGroupColumn < 0 && !failing.empty() && int(failing.size()) == ShownData()) return false;
    Done = QStringLiteral("filter column %1 by %2").arg(item.Column).arg(item.Condition);
    FGrid->Filter()->Add(int16_t(GridCol(item.Column)), item.Condition, FItems.empty() ? foNONE : foAND);
    FGrid->ApplyFilter();
    FItems.push_back(std::move(item));
    for (int i : failing) {
      FRef[size_t(i)].Hide = hLevel;
      FRef[size_t(i)].Level = Levels();
    }
    return true;
  }

  void DropLevel() {
    for (TRefRow& r : FRef)
      if (r.Hide == hLevel && r.Level == Levels()) r.Hide = hShown;
    FItems.pop_back();
  }

  bool Unfilter(QString& Done) {
    if (FItems.empty() || !FContracted.empty()) return false;
    Done = u"remove the last filter"_qs;
    const bool more = FGrid->RemoveLastFilter();
    DropLevel();
    if (more != (Levels() >= 2)) Done += u" (answered wrongly)"_qs;
    return true;
  }

  bool UnfilterAll(QString& Done) {
    if (!FContracted.empty()) return false;
    Done = u"remove all filters"_qs;
    FGrid->RemoveAllFilters();
    while (!FItems.empty()) DropLevel();
    return true;
  }

  bool Group(QString& Done) {
    if (FGroupColumn > 0 || !FItems.empty()) return false;
    const int col = FRng.bounded(2) == 0 ? kTown : kActivity;
    // Rows HideRow hid lie where they are, among the rows of a run or above
    // every shown row, whatever their own value; ungrouping gives each its
    // own value back, also when it was shown again while grouped.
    Done = QStringLiteral("group by %1").arg(col);
    FGrid->Group(col);
    FGroupColumn = col;
    // A header enters before the first shown row of every run of equal
    // values in view; hidden rows stay where they are.
    std::vector<TRefRow> grouped;
    QString previous;
    bool any = false;
    for (const TRefRow& r : FRef) {
      const QString& v = FLeads[size_t(r.Lead)].Cells[col];
      if (r.Hide == hShown && (!any || v != previous)) {
        grouped.push_back(TRefRow{.Lead = -1, .Value = v});
        previous = v;
        any = true;
      }
      grouped.push_back(r);
    }
    FRef = std::move(grouped);
    return true;
  }

  bool UnGroup(QString& Done) {
    if (FGroupColumn < 0) return false;
    // Ungrouping shows every row but those the filter hid: the filter stays
    // with its levels. (A filter that hides every row of the flat grid
    // would leave one in view: the walk does not ungroup then.)
    if (!FItems.empty() && Where([](const TRefRow& r, int) { return r.Lead >= 0 && r.Hide != hLevel; }).empty())
      return false;
    Done = FItems.empty() ? u"ungroup"_qs : u"ungroup, the filter staying"_qs;
    FGrid->UnGroup();
    FGroupColumn = -1;
    FContracted.clear();
    std::vector<TRefRow> flat;
    for (const TRefRow& r : FRef)
      if (r.Lead >= 0) {
        flat.push_back(TRefRow{.Lead = r.Lead});
        if (r.Hide == hLevel) flat.back().Hide = hLevel, flat.back().Level = r.Level;
      }
    FRef = std::move(flat);
    return true;
  }

  bool Contract(QString& Done) {
    const std::vector<int> open = Where([this](const TRefRow& r, int i) { return r.Lead < 0 && !Contracted(i); });
    if (open.empty()) return false;
    const int h = Pick(open);
    Done = QStringLiteral("contract %1").arg(FRef[size_t(h)].Value);
    FGrid->ContractNode(h + 1);
    FContracted.push_back(h);
    for (int i = h + 1; i < GroupEnd(h); ++i)
      if (FRef[size_t(i)].Hide == hShown) FRef[size_t(i)].Hide = hGroup;
    return true;
  }

  bool Expand(QString& Done) {
    if (FContracted.empty()) return false;
    const int h = Pick(FContracted);
    Done = QStringLiteral("expand %1").arg(FRef[size_t(h)].Value);
    FGrid->ExpandNode(h + 1);
    FContracted.erase(std::find(FContracted.begin(), FContracted.end(), h));
    for (int i = h + 1; i < GroupEnd(h); ++i)
      if (FRef[size_t(i)].Hide == hGroup || FRef[size_t(i)].Hide == hUser) FRef[size_t(i)].Hide = hShown;
    return true;
  }

  bool Sum(QString& Done) {
    if (FGroupColumn < 0) return false;
    Done = u"group sum"_qs;
    FGrid->GroupSum(GridCol(kAmount));
    for (size_t h = 0; h < FRef.size(); ++h) {
      if (FRef[h].Lead >= 0 || Contracted(int(h))) continue;
      double sum = 0;
      for (int i = int(h) + 1; i < GroupEnd(int(h)); ++i)
        if (FRef[size_t(i)].Hide == hShown) sum += FLeads[size_t(FRef[size_t(i)].Lead)].Cells[kAmount].toDouble();
      FRef[h].Sum = sum;
    }
    return true;
  }

  bool Hide(QString& Done) {
    // The flat grid keeps one row in view.
    if (FGroupColumn < 0 && ShownData() <= 1) return false;
    const std::vector<int> rows = Where([](const TRefRow& r, int) { return r.Hide == hShown && r.Lead >= 0; });
    if (rows.empty()) return false;
    const int i = Pick(rows);
    Done = QStringLiteral("hide %1").arg(FLeads[size_t(FRef[size_t(i)].Lead)].Cells[kId]);
    FGrid->HideRow(i + 1);
    FRef[size_t(i)].Hide = hUser;
    return true;
  }

  bool Unhide(QString& Done) {
    // Inside a contracted group the row waits for the expansion.
    const std::vector<int> rows = Where(
        [this](const TRefRow& r, int i) { return r.Hide == hUser && (FGroupColumn < 0 || !Contracted(Header(i))); });
    if (rows.empty()) return false;
    const int i = Pick(rows);
    Done = QStringLiteral("unhide %1").arg(FLeads[size_t(FRef[size_t(i)].Lead)].Cells[kId]);
    FGrid->UnHideRow(i + 1);
    FRef[size_t(i)].Hide = hShown;
    return true;
  }

  quint32 FSeed;
  QRandomGenerator FRng;
  std::unique_ptr<TKitStringGrid> FGrid;
  std::vector<TLead> FLeads;
  std::vector<TRefRow> FRef;
  std::vector<TItem> FItems;     // one per filter level
  std::vector<int> FContracted;  // header rows (reference indexes)
  int FGroupColumn = -1;
};

}  // namespace

TEST(GridDataOpsModel, RandomStepsAgreeWithTheReference) {
  // Four seeds of 600 applied steps each: 2,400 steps.
  for (const quint32 seed : {35001u, 35002u, 35003u, 35004u}) {
    TModel model(seed);
    ASSERT_EQ(model.Check(), QString()) << "seed " << seed << " before any step";
    QStringList history;
    int applied = 0;
    for (int attempt = 0; applied < 600 && attempt < 20000; ++attempt) {
      QString done;
      if (!model.Step(done)) continue;
      ++applied;
      history << done;
      if (history.size() > 8) history.removeFirst();
      const QString fault = model.Check();
      ASSERT_EQ(fault, QString()) << "seed " << seed << " step " << applied
                                  << "; the last steps: " << history.join(u"; "_qs).toStdString();
      ASSERT_FALSE(done.endsWith(u"(answered wrongly)"_qs)) << "seed " << seed << " step " << applied;
    }
    EXPECT_EQ(applied, 600) << "seed " << seed;
  }
}
