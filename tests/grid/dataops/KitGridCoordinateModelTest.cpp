// A model test of the grid's two kinds of row and column: random sequences
// of the operations a program or a user applies to a lead list (editing a
// cell through the editor, Delete over a selection, moving, swapping,
// removing and inserting rows and columns, removing by selection, hiding and
// unhiding, sorting, filtering, narrowing down, grouping, contracting and
// expanding, find and replace, check boxes, modified and disabled marks,
// CSV files and the binary stream) on a grid of up to 60 rows with hidden
// rows and columns, checked after every step against a reference kept in
// plain C++: the rows and columns in their real order, each with a hidden
// flag.
//
// What the model holds the grid to:
// - every operation that takes display rows or columns acts on the rows and
//   columns shown there; hidden ones keep their cells, marks and boxes;
// - rows rearranged among themselves (a sort, a row move or swap) take the
//   places the shown rows held; rows HideRow, a filter or a contracted
//   group hid keep their real places (a block move that removes and
//   re-inserts its rows leaves each hidden row in the same order with the
//   shown rows around it as the grid chooses: the model then checks that
//   the shown rows come in the moved order and every hidden row is kept
//   whole, and takes the hidden rows' places from the grid);
// - the modified and disabled marks and a row's check box travel with its
//   row wherever it goes;
// - a filter tests the shown data rows only; removing its last level shows
//   the rows that level hid;
// - a file holds the shown rows and the shown columns, every column with
//   SaveHiddenCells;
// - grouping sorts the rows HideRow did not hide by the column (those a
//   filter hid join the groups of their own values and stay hidden), hidden
//   rows keeping their places, takes the column out and puts a header row
//   holding the value (in column 1) before each run of equal values, with
//   summary rows a summary row after each group; header and summary rows may
//   be merged across the row (their shown cells are then one). Contracting a
//   header hides its rows up to the next group row, expanding shows them all
//   again (rows HideRow hid among them too, not those a filter hid);
//   ContractAll and ExpandAll first show every row HideRow hid. A filter
//   while grouped tests the data rows, those of contracted groups too.
//   A header click's sort (QSortGroup) orders the rows in view of each
//   expanded group among their places; group rows, hidden rows and
//   contracted groups stay. GroupCount writes each expanded group's count of
//   rows in view into its
//   summary (or header) row. SubGroup and SubUnGroup open every group, take
//   the column's values into sub-headers and give them back (with summary
//   rows one more closes the grid). UnGroup shows every row but those a
//   filter hid, removes the group rows and puts the column back at its real
//   place with each row's own value; the filter stays. While grouped the
//   walk edits, checks, marks and hides data rows and finds, and leaves the
//   headers' values alone (UnGroup would give the header's value to the rows
//   shown under it);
// - HideSelectedRows and HideUnSelectedRows add a filter level of their own,
//   which UnHideRowsAll ends (RemoveLastFilter would take an unrelated
//   item's level with it: the walk leaves that alone);
// - RemoveCheckedRows removes the shown rows whose box reads checked (or
//   unchecked);
// - a suppressed column stays 0 wide and known as suppressed through every
//   column operation, and UnSuppressAllColumns gives it back the width it
//   had (the editing step types only into columns a person can see);
// - a column order round (SetColumnOrder, maybe a hidden column, moves,
//   ResetColumnOrder) gives back the recorded arrangement, every column
//   shown.
//
// The seed and step of a disagreement are printed with the last steps. The
// run takes KITGRID_MODEL_STEPS steps per seed (default 2,500 over five
// seeds) and KITGRID_MODEL_SEEDS more seeds when set.

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>
#include <functional>
#include <map>

#include "grid/model/KitGrid.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

// The texts cells hold: few enough that sorting, finding and filtering meet
// equal values.
const QStringList kCoordWords{u"ant"_qs, u"bee"_qs, u"cat"_qs, u"ant pie"_qs, u"dog"_qs, u"elk"_qs, u"fox"_qs, QString()};

struct TCoordRow {
  QStringList Cells;  // by real column; column 0 holds the row's identity
  bool Hidden = false;  // by HideRow
  int Level = 0;        // the filter level that hid it; 0: none
  bool Modified = false;
  bool Enabled = true;
  bool Checked = false;
  // A group's header row (no identity, no box; its value in column 1), and
  // whether its node is contracted.
  bool Header = false;
  bool Contracted = false;
  bool InNode = false;  // hidden by its group's contracted node
  QString GroupValue;   // while grouped: the row's own value of the grouped column
  bool Summary = false;  // a group's summary row (no identity, no box)
  bool GroupRow() const { return Header || Summary; }
  bool Shown() const { return !Hidden && Level == 0 && !InNode; }
};

// A filter item: the real column it tests and the word it asks for (or
// refuses).
struct TCoordItem {
  int Column;
  QString Word;
  bool Negate;
  bool Passes(const QString& Text) const { return (Text == Word) != Negate; }
};

struct TCoordCol {
  bool Hidden = false;
  bool Boxes = false;  // the column of check boxes
  int Suppressed = 0;  // the width a suppressed column comes back with; 0: not suppressed
};

class TCoordModel {
 public:
  TCoordModel(quint32 Seed, TForm* Form) : FSeed(Seed), FRng(Seed) {
    FGrid = NewGrid();
    TKitStringGrid& g = *FGrid;
    g.SetParent(Form);
    // Every row in view: the walk is about rows and columns, not scrolling.
    g.SetBounds(0, 0, 600, 1700);
    g.SetOptions(g.Options() + TGridOptions{goEditing});
    g.Navigation()->SetAllowDeleteCells(true);
    g.ShowModified()->SetEnabled(true);
    g.SetFixedCols(1);
    g.SetFixedRows(1);
    // How a grouping looks: summary rows, merged header and summary rows.
    g.Grouping()->SetSummary(FRng.bounded(2) == 1);
    g.Grouping()->SetMergeHeader(FRng.bounded(3) == 0);
    g.Grouping()->SetMergeSummary(FRng.bounded(3) == 0);
    const int cols = 4 + int(FRng.bounded(3));
    const int rows = 10 + int(FRng.bounded(50));
    g.SetColCount(cols + 1);
    g.SetRowCount(rows + 1);
    FCols.resize(size_t(cols + 1));
    FBoxCol = 1 + int(FRng.bounded(cols));
    FCols[size_t(FBoxCol)].Boxes = true;
    for (int r = 1; r <= rows; ++r) {
      TCoordRow row;
      row.Cells << NewId();
      for (int c = 1; c <= cols; ++c) row.Cells << (c == FBoxCol ? QString() : RandomWord());
      for (int c = 0; c <= cols; ++c) g.SetCells(c, r, row.Cells[c]);
      row.Checked = FRng.bounded(2) == 1;
      g.AddCheckBox(FBoxCol, r, row.Checked, false);
      FRows.push_back(row);
    }
  }

  quint32 Seed() const { return FSeed; }
  TKitStringGrid& Grid() { return *FGrid; }

  // One random step; false when the drawn step did not apply.
  bool Step(QString& Done) {
    static const std::vector<std::pair<int, bool (TCoordModel::*)(QString&)>> steps = {
        {6, &TCoordModel::Edit},        {3, &TCoordModel::DeleteKey},    {3, &TCoordModel::MoveRows},
        {2, &TCoordModel::MoveRow},     {2, &TCoordModel::MoveColumn},   {2, &TCoordModel::SwapRows},
        {2, &TCoordModel::RemoveRows},  {1, &TCoordModel::RemoveCols},   {1, &TCoordModel::RemoveSelectedRows},
        {1, &TCoordModel::RemoveSelectedCols}, {3, &TCoordModel::InsertRows}, {1, &TCoordModel::InsertCols},
        {4, &TCoordModel::HideRows},    {3, &TCoordModel::UnHideRows},   {2, &TCoordModel::HideColumn},
        {2, &TCoordModel::UnHideColumn}, {3, &TCoordModel::Sort},        {3, &TCoordModel::Filter},
        {2, &TCoordModel::Unfilter},    {2, &TCoordModel::Replace},      {2, &TCoordModel::FindAll},
        {3, &TCoordModel::Check},       {3, &TCoordModel::CheckBySpace}, {3, &TCoordModel::Mark},
        {2, &TCoordModel::Enable},      {1, &TCoordModel::Csv},          {1, &TCoordModel::BinStream},
        {4, &TCoordModel::NarrowDown},  {1, &TCoordModel::SwapColumns},  {1, &TCoordModel::RemoveUnSelectedRows},
        {2, &TCoordModel::HideSelectedRows}, {2, &TCoordModel::RemoveCheckedRows},
        {2, &TCoordModel::SuppressColumn}, {1, &TCoordModel::UnSuppressColumns},
        {1, &TCoordModel::ColumnOrderRound},
    };
    // While grouped: the steps on data rows that leave the groups as they
    // are, contracting and expanding, and ungrouping.
    static const std::vector<std::pair<int, bool (TCoordModel::*)(QString&)>> grouped = {
        {6, &TCoordModel::Edit},  {3, &TCoordModel::Check},    {3, &TCoordModel::CheckBySpace},
        {3, &TCoordModel::Mark},  {2, &TCoordModel::Enable},   {2, &TCoordModel::FindAll},
        {5, &TCoordModel::Contract}, {5, &TCoordModel::Expand}, {3, &TCoordModel::UnGroup},
        {2, &TCoordModel::HideRows},  {2, &TCoordModel::UnHideRows},  {3, &TCoordModel::Filter},
        {2, &TCoordModel::Unfilter},  {3, &TCoordModel::GroupCount},  {2, &TCoordModel::SubGroupAndBack},
        {1, &TCoordModel::ContractAll}, {1, &TCoordModel::ExpandAll}, {3, &TCoordModel::SortGroups},
    };
    if (!FGrouped && FRng.bounded(40) == 0) return Group(Done);
    const auto& table = FGrouped ? grouped : steps;
    int total = 0;
    for (const auto& s : table) total += s.first;
    int pick = int(FRng.bounded(total));
    for (const auto& s : table) {
      if (pick < s.first) return (this->*s.second)(Done);
      pick -= s.first;
    }
    return false;
  }

  // The real rows of the grid and of the reference (identity, hidden),
  // for the message of a disagreement.
  QString Dump() {
    TKitStringGrid& g = *FGrid;
    QStringList grid, ref;
    for (int rr = 1; rr < g.TotalRowCount(); ++rr)
      grid << g.AllGridCells(0, rr) + (g.IsHiddenRow(rr) ? u"-"_qs : QString());
    for (const TCoordRow& r : FRows)
      ref << r.Cells[0] + (r.Shown() ? u"("_qs + r.Cells.join(u',') + u")"_qs
                                     : r.Level > 0 ? QStringLiteral("~%1").arg(r.Level) : u"-"_qs);
    QStringList items, refItems;
    for (int i = 0; i < g.Filter()->Count(); ++i)
      items << QStringLiteral("%1:%2").arg(g.Filter()->Items(i)->Column()).arg(g.Filter()->Items(i)->Condition());
    for (const TCoordItem& i : FItems) refItems << QStringLiteral("%1:%2%3").arg(i.Column).arg(i.Negate ? "!" : "", i.Word);
    return u"grid: "_qs + grid.join(u' ') + u" filter "_qs + items.join(u' ') + u"\nreference: "_qs + ref.join(u' ') +
           u" filter "_qs + refItems.join(u' ');
  }

  // The grid against the reference; empty when they agree.
  QString Check() {
    TKitStringGrid& g = *FGrid;
    const std::vector<int> shown = ShownRows();
    const std::vector<int> cols = ShownCols();
    int hiddenCols = 0;
    for (const TCoordCol& c : FCols) hiddenCols += c.Hidden;
    if (g.TotalRowCount() != int(FRows.size()) + 1)
      return QStringLiteral("%1 rows in all, the reference has %2").arg(g.TotalRowCount()).arg(FRows.size() + 1);
    if (g.RowCount() != int(shown.size()) + 1)
      return QStringLiteral("%1 rows in view, the reference shows %2").arg(g.RowCount()).arg(shown.size() + 1);
    if (g.TotalColCount() != int(FCols.size()))
      return QStringLiteral("%1 columns in all, the reference has %2").arg(g.TotalColCount()).arg(FCols.size());
    if (g.ColCount() != int(cols.size()))
      return QStringLiteral("%1 columns in view, the reference shows %2").arg(g.ColCount()).arg(cols.size());
    if (g.FixedCols() != 1 || g.FixedRows() != 1)
      return QStringLiteral("%1 fixed columns and %2 fixed rows").arg(g.FixedCols()).arg(g.FixedRows());
    if (g.NumHiddenColumns() != hiddenCols)
      return QStringLiteral("%1 hidden columns, the reference %2").arg(g.NumHiddenColumns()).arg(hiddenCols);
    if (g.FilterLevel() != int(FItems.size()) + FNarrowLevels + FSelLevels)
      return QStringLiteral("filter level %1, the reference %2")
          .arg(g.FilterLevel())
          .arg(FItems.size() + FNarrowLevels + FSelLevels);
    if (g.GroupColumn() != (FGrouped ? FGroupCol : -1))
      return QStringLiteral("grouped by %1, the reference %2").arg(g.GroupColumn()).arg(FGrouped ? FGroupCol : -1);
    if (g.IsNarrowDown() != (FNarrowLevels > 0)) return QStringLiteral("narrowing down %1").arg(g.IsNarrowDown());
    for (size_t i = 0; i < FItems.size() && int(i) < g.Filter()->Count(); ++i)
      if (g.Filter()->Items(int(i))->Column() != FItems[i].Column)
        return QStringLiteral("filter item %1 tests real column %2, the reference %3")
            .arg(i)
            .arg(g.Filter()->Items(int(i))->Column())
            .arg(FItems[i].Column);
    // The shown cells as the grid paints them: display row, the real column
    // of the display column.
    for (size_t d = 0; d < shown.size(); ++d) {
      const int r = int(d) + 1;
      const TCoordRow& ref = FRows[size_t(shown[d])];
      if (g.DisplToRealRow(r) != shown[d] + 1)
        return QStringLiteral("display row %1 is real row %2, the reference %3")
            .arg(r)
            .arg(g.DisplToRealRow(r))
            .arg(shown[d] + 1);
      for (size_t dc = 0; dc < cols.size(); ++dc) {
        if (g.DisplToRealCol(int(dc)) != cols[dc])
          return QStringLiteral("display column %1 is real column %2, the reference %3")
              .arg(dc)
              .arg(g.DisplToRealCol(int(dc)))
              .arg(cols[dc]);
        // A merged group row shows one cell across the row (its real cells
        // are compared below): an area from real column 1 over every real
        // column, hidden ones included, shown from display column 1 to the
        // last.
        if (MergedGroupRow(ref) && dc >= 1) {
          if (dc != 1) continue;
          const int lastReal = int(FCols.size()) - 1;
          if (g.BaseCell(lastReal, r) != TPoint(1, r) || g.CellSpan(1, r).X != lastReal - 1)
            return QStringLiteral("merged group row %1 (%2) covers real columns %3..%4, the reference 1..%5")
                .arg(r)
                .arg(ref.Cells[0])
                .arg(g.BaseCell(lastReal, r).X)
                .arg(g.BaseCell(1, r).X + g.CellSpan(1, r).X)
                .arg(lastReal);
          // (A suppressed column at either end has no width to measure.)
          const int lastShown = int(cols.size()) - 1;
          const TRect area = g.CellRect(1, r);
          const TRect last = g.CellRect(lastShown, r);
          const TRect firstCell = g.UnclippedCellRect(1, r), lastCell = g.UnclippedCellRect(lastShown, r);
          if (firstCell.Width() > 0 && lastCell.Width() > 0 &&
              (area.Left != firstCell.Left || area.Right != lastCell.Right || !(last == area)))
            return QStringLiteral("merged group row %1 (%2) shows from x %3 to %4, not over display columns 1..%5")
                .arg(r)
                .arg(ref.Cells[0])
                .arg(area.Left)
                .arg(area.Right)
                .arg(cols.size() - 1);
          continue;
        }
        const QString cell = g.Cells(g.RealColIndex(int(dc)), r);
        if (cell != ref.Cells[cols[dc]])
          return QStringLiteral("shown cell %1,%2 (row %3) holds '%4', not '%5'")
              .arg(dc)
              .arg(r)
              .arg(ref.Cells[0], cell, ref.Cells[cols[dc]]);
      }
      if (FBoxCol >= 0 && ShownChecked(r) != ref.Checked) {
        QStringList wrong;
        for (size_t e = 0; e < shown.size(); ++e)
          if (ShownChecked(int(e) + 1) != FRows[size_t(shown[e])].Checked) wrong << QString::number(e + 1);
        return QStringLiteral("the box of shown row %1 (%2) is %3; wrong boxes in rows %4")
            .arg(r)
            .arg(ref.Cells[0])
            .arg(!ref.Checked)
            .arg(wrong.join(u' '));
      }
    }
    // Every cell by real row and column, hidden ones included, and the
    // marks kept by real row.
    for (size_t i = 0; i < FRows.size(); ++i) {
      const int rr = int(i) + 1;
      const TCoordRow& ref = FRows[i];
      for (int c = 0; c < int(FCols.size()); ++c) {
        const QString cell = g.AllGridCells(c, rr);
        if (cell != ref.Cells[c])
          return QStringLiteral("real cell %1,%2 (row %3%4) holds '%5', not '%6'")
              .arg(c)
              .arg(rr)
              .arg(ref.Cells[0], ref.Shown() ? QString() : u", hidden"_qs, cell, ref.Cells[c]);
      }
      if (g.RowModified(rr) != ref.Modified) {
        QStringList wrong;
        for (size_t e = 0; e < FRows.size(); ++e)
          if (g.RowModified(int(e) + 1) != FRows[e].Modified) wrong << QString::number(e + 1);
        return QStringLiteral("real row %1 (%2) modified %3; wrong marks in real rows %4")
            .arg(rr)
            .arg(ref.Cells[0])
            .arg(g.RowModified(rr))
            .arg(wrong.join(u' '));
      }
      if (g.RowEnabled(rr) != ref.Enabled)
        return QStringLiteral("real row %1 (%2) enabled %3").arg(rr).arg(ref.Cells[0]).arg(g.RowEnabled(rr));
      if (g.IsHiddenRow(rr) == ref.Shown())
        return QStringLiteral("real row %1 (%2) hidden %3").arg(rr).arg(ref.Cells[0]).arg(g.IsHiddenRow(rr));
      if (ref.Shown() && g.IsNode(g.RealToDisplRow(rr)) != ref.Header)
        return QStringLiteral("real row %1 (%2) is a node: %3").arg(rr).arg(ref.Cells[0]).arg(!ref.Header);
      if (ref.Shown() && g.IsSummary(g.RealToDisplRow(rr)) != ref.Summary)
        return QStringLiteral("real row %1 (%2) is a summary row: %3").arg(rr).arg(ref.Cells[0]).arg(!ref.Summary);
      if (ref.Header && ref.Shown() && g.NodeState(g.RealToDisplRow(rr)) != ref.Contracted)
        return QStringLiteral("the header at real row %1 contracted: %2").arg(rr).arg(!ref.Contracted);
    }
    for (size_t c = 0; c < FCols.size(); ++c)
      if (g.IsHiddenColumn(int(c)) != FCols[c].Hidden)
        return QStringLiteral("real column %1 hidden %2").arg(c).arg(g.IsHiddenColumn(int(c)));
    // Suppressed columns: 0 wide, and known as suppressed, at their display
    // column.
    for (size_t dc = 0; dc < cols.size(); ++dc) {
      const int suppressed = FCols[size_t(cols[dc])].Suppressed;
      if (suppressed > 0 && (g.ColWidths(int(dc)) != 0 || !g.IsSuppressedColumn(int(dc))))
        return QStringLiteral("display column %1 (real %2) is %3 wide, suppressed %4")
            .arg(dc)
            .arg(cols[dc])
            .arg(g.ColWidths(int(dc)))
            .arg(g.IsSuppressedColumn(int(dc)));
    }
    return QString();
  }

 private:
  // --- the reference's views --------------------------------------------------
  std::vector<int> ShownRows() const {
    std::vector<int> out;
    for (size_t i = 0; i < FRows.size(); ++i)
      if (FRows[i].Shown()) out.push_back(int(i));
    return out;
  }
  std::vector<int> HiddenRows() const {
    std::vector<int> out;
    for (size_t i = 0; i < FRows.size(); ++i)
      if (FRows[i].Hidden && FRows[i].Level == 0 && !FRows[i].InNode) out.push_back(int(i));
    return out;
  }
  std::vector<int> ShownCols() const {
    std::vector<int> out;
    for (size_t c = 0; c < FCols.size(); ++c)
      if (!FCols[c].Hidden) out.push_back(int(c));
    return out;
  }
  // Display data columns that hold text (not the boxes).
  std::vector<int> TextDisplayCols() const {
    std::vector<int> out;
    const std::vector<int> cols = ShownCols();
    for (size_t dc = 1; dc < cols.size(); ++dc)
      if (!FCols[size_t(cols[dc])].Boxes) out.push_back(int(dc));
    return out;
  }
  std::vector<int> TextRealCols() const {
    std::vector<int> out;
    for (size_t c = 1; c < FCols.size(); ++c)
      if (!FCols[c].Boxes) out.push_back(int(c));
    return out;
  }
  static std::vector<int> Identity(int N) {
    std::vector<int> out;
    for (int i = 0; i < N; ++i) out.push_back(i);
    return out;
  }
  int Pick(int From, int To) { return From + int(FRng.bounded(To - From + 1)); }  // inclusive
  int Pick(const std::vector<int>& From) { return From[size_t(FRng.bounded(int(From.size())))]; }
  // A display row of an enabled row (the cursor does not enter disabled
  // ones); -1 when none.
  int PickEnabled(const std::vector<int>& Shown) {
    std::vector<int> rows;
    for (size_t d = 0; d < Shown.size(); ++d)
      if (FRows[size_t(Shown[d])].Enabled && !FRows[size_t(Shown[d])].GroupRow()) rows.push_back(int(d) + 1);
    return rows.empty() ? -1 : Pick(rows);
  }
  QString RandomWord() { return kCoordWords[int(FRng.bounded(kCoordWords.size()))]; }
  QString NewId() { return QStringLiteral("r%1").arg(++FIds); }
  bool Filtered() const { return !FItems.empty() || FNarrowLevels > 0 || FSelLevels > 0; }

  // The check state of a shown row as the grid answers it.
  bool ShownChecked(int DisplayRow) {
    // Check-box states are asked by real row.
    return FGrid->IsChecked(FBoxCol, FGrid->DisplToRealRow(DisplayRow));
  }

  // The grid's real order read back by the rows' identities: the rows of
  // the reference in that order. False when a row is lost or doubled.
  bool AdoptRealOrder(QString& Fault) {
    TKitStringGrid& g = *FGrid;
    std::map<QString, TCoordRow> byId;
    for (const TCoordRow& r : FRows) byId[r.Cells[0]] = r;
    std::vector<TCoordRow> order;
    for (int rr = 1; rr < g.TotalRowCount(); ++rr) {
      const auto it = byId.find(g.AllGridCells(0, rr));
      if (it == byId.end()) {
        Fault = QStringLiteral("real row %1 holds '%2', a row lost or doubled").arg(rr).arg(g.AllGridCells(0, rr));
        return false;
      }
      order.push_back(it->second);
      byId.erase(it);
    }
    if (!byId.empty()) {
      Fault = QStringLiteral("row %1 is gone").arg(byId.begin()->first);
      return false;
    }
    FRows = std::move(order);
    return true;
  }

  // --- the steps ---------------------------------------------------------------
  void SelectCells(int Left, int Top, int Right, int Bottom) {
    TGridRect r;
    r.Left = Left;
    r.Top = Top;
    r.Right = Right;
    r.Bottom = Bottom;
    FGrid->SetSelection(r);
  }

  bool Edit(QString& Done) {
    const std::vector<int> shown = ShownRows();
    const std::vector<int> dcs = TextDisplayCols();
    if (shown.empty() || dcs.empty()) return false;
    TKitStringGrid& g = *FGrid;
    const int d = PickEnabled(shown);
    if (d < 0) return false;
    const int dc = Pick(dcs);
    const int rc = ShownCols()[size_t(dc)];
    // A person types only into a cell they can see: not a 0-wide column.
    if (g.ColWidths(dc) == 0) return false;
    QString text = kCoordWords[int(FRng.bounded(kCoordWords.size() - 1))];
    text.remove(u' ');
    if (FRng.bounded(3) == 0) text += u"s"_qs;
    Done = QStringLiteral("edit display cell %1,%2 to '%3'").arg(dc).arg(d).arg(text);
    g.SetFocus();
    g.SetRow(d);
    g.SetCol(dc);
    if (g.Row() != d || g.Col() != dc) {
      FFault = QStringLiteral("the current cell is %1,%2, not %3,%4").arg(g.Col()).arg(g.Row()).arg(dc).arg(d);
      return true;
    }
    vcltest::Type(text);
    vcltest::Key(VK_RETURN);
    TCoordRow& row = FRows[size_t(shown[size_t(d - 1)])];
    if (row.Cells[rc] != text) row.Modified = true;
    row.Cells[rc] = text;
    return true;
  }

  bool DeleteKey(QString& Done) {
    const std::vector<int> shown = ShownRows();
    const std::vector<int> cols = ShownCols();
    if (shown.empty() || cols.size() < 2) return false;
    TKitStringGrid& g = *FGrid;
    // A rectangle of text cells: Delete takes a check box away with its
    // cell, which the model leaves out.
    int l = Pick(1, int(cols.size()) - 1), r = Pick(l, int(cols.size()) - 1);
    for (int dc = l; dc <= r; ++dc)
      if (FCols[size_t(cols[size_t(dc)])].Boxes) {
        if (dc > l) r = dc - 1;
        else if (dc < r) l = dc + 1;
        else return false;
        break;
      }
    const int t = Pick(1, int(shown.size())), b = Pick(t, std::min(int(shown.size()), t + 4));
    Done = QStringLiteral("Delete over display cells %1,%2 .. %3,%4").arg(l).arg(t).arg(r).arg(b);
    g.SetFocus();
    g.SetCol(l);
    g.SetRow(t);
    SelectCells(l, t, r, b);
    vcltest::Key(VK_DELETE);
    for (int d = t; d <= b; ++d)
      for (int dc = l; dc <= r; ++dc) FRows[size_t(shown[size_t(d - 1)])].Cells[cols[size_t(dc)]].clear();
    return true;
  }

  bool MoveRows(QString& Done) {
    const int n = int(ShownRows().size());
    if (n < 2) return false;
    const int from = Pick(1, n), count = Pick(1, std::min(4, n - from + 1));
    const int to = Pick(1, n);
    if (to == from) return false;
    Done = QStringLiteral("MoveRows(%1, %2, %3)").arg(from).arg(to).arg(count);
    // The block leaves and enters again at the target: a target beyond the
    // block counts without it; one inside it or right after it is the
    // block's new first position.
    std::vector<int> order = Identity(n);
    std::vector<int> block(order.begin() + (from - 1), order.begin() + (from - 1 + count));
    order.erase(order.begin() + (from - 1), order.begin() + (from - 1 + count));
    int at = to > from + count ? to - count : to;
    at = std::min(at, int(order.size()) + 1);
    order.insert(order.begin() + (at - 1), block.begin(), block.end());
    ExpectShownOrder(order, [&] { FGrid->MoveRows(from, to, count); });
    return true;
  }

  // Runs a rearrangement of the shown rows and takes the grid's real order:
  // the shown rows must come in the new order (indexes into the shown rows
  // before) and every row must be kept whole.
  void ExpectShownOrder(const std::vector<int>& Order, const std::function<void()>& Run) {
    std::vector<QString> expected;
    const std::vector<int> places = ShownRows();
    for (int k : Order) expected.push_back(FRows[size_t(places[size_t(k)])].Cells[0]);
    Run();
    if (!AdoptRealOrder(FFault)) return;
    const std::vector<int> now = ShownRows();
    for (size_t i = 0; i < now.size() && i < expected.size(); ++i)
      if (FRows[size_t(now[i])].Cells[0] != expected[i]) {
        FFault = QStringLiteral("display row %1 holds %2, the move gives %3")
                     .arg(i + 1)
                     .arg(FRows[size_t(now[i])].Cells[0], expected[i]);
        return;
      }
  }

  bool MoveRow(QString& Done) {
    const int n = int(ShownRows().size());
    if (n < 2) return false;
    const int from = Pick(1, n), to = Pick(1, n);
    if (from == to) return false;
    Done = QStringLiteral("MoveRow(%1, %2)").arg(from).arg(to);
    std::vector<int> order = Identity(n);
    const int moved = order[size_t(from - 1)];
    order.erase(order.begin() + (from - 1));
    order.insert(order.begin() + (to - 1), moved);
    ExpectShownOrder(order, [&] { FGrid->MoveRow(from, to); });
    return true;
  }

  bool SwapRows(QString& Done) {
    const int n = int(ShownRows().size());
    if (n < 2) return false;
    const int a = Pick(1, n), b = Pick(1, n);
    if (a == b) return false;
    Done = QStringLiteral("SwapRows(%1, %2)").arg(a).arg(b);
    std::vector<int> order = Identity(n);
    std::swap(order[size_t(a - 1)], order[size_t(b - 1)]);
    ExpectShownOrder(order, [&] { FGrid->SwapRows(a, b); });
    return true;
  }

  bool MoveColumn(QString& Done) {
    const std::vector<int> cols = ShownCols();
    if (cols.size() < 3 || FNarrowLevels > 0) return false;
    const int from = Pick(1, int(cols.size()) - 1), to = Pick(1, int(cols.size()) - 1);
    if (from == to) return false;
    Done = QStringLiteral("MoveColumn(%1, %2)").arg(from).arg(to);
    FGrid->MoveColumn(from, to);
    // The real column moves to the real place of the target column.
    const int rf = cols[size_t(from)], rt = cols[size_t(to)];
    MoveRealColumn(rf, rt);
    return true;
  }

  void MoveRealColumn(int From, int To) {
    for (TCoordRow& r : FRows) r.Cells.move(From, To);
    // The filter items follow their columns.
    for (TCoordItem& item : FItems) {
      if (item.Column == From) item.Column = To;
      else if (From < To && item.Column > From && item.Column <= To) --item.Column;
      else if (From > To && item.Column >= To && item.Column < From) ++item.Column;
    }
    const TCoordCol c = FCols[size_t(From)];
    FCols.erase(FCols.begin() + From);
    FCols.insert(FCols.begin() + To, c);
    FBoxCol = BoxColumn();
  }

  int BoxColumn() const {
    for (size_t c = 0; c < FCols.size(); ++c)
      if (FCols[c].Boxes) return int(c);
    return -1;
  }

  bool RemoveRows(QString& Done) {
    const std::vector<int> shown = ShownRows();
    if (shown.size() < 3 || Filtered()) return false;
    const int d = Pick(1, int(shown.size()) - 1), count = Pick(1, std::min(3, int(shown.size()) - d));
    Done = QStringLiteral("RemoveRows(%1, %2)").arg(d).arg(count);
    FGrid->RemoveRows(d, count);
    for (int k = count - 1; k >= 0; --k) FRows.erase(FRows.begin() + shown[size_t(d - 1 + k)]);
    return true;
  }

  bool RemoveSelectedRows(QString& Done) {
    const std::vector<int> shown = ShownRows();
    if (shown.size() < 3 || Filtered()) return false;
    const int t = Pick(1, int(shown.size()) - 1), b = Pick(t, std::min(t + 2, int(shown.size()) - 1));
    Done = QStringLiteral("RemoveSelectedRows over display rows %1 .. %2").arg(t).arg(b);
    SelectCells(1, t, 1, b);
    FGrid->RemoveSelectedRows();
    for (int d = b; d >= t; --d) FRows.erase(FRows.begin() + shown[size_t(d - 1)]);
    return true;
  }

  bool RemoveCols(QString& Done) {
    // The column of boxes stays; two text columns at least.
    if (FNarrowLevels > 0) return false;
    std::vector<int> candidates;
    for (int c : TextRealCols()) candidates.push_back(c);
    if (candidates.size() < 3) return false;
    const int rc = Pick(candidates);
    // A column of data stays in view beside the fixed one.
    if (Filters(rc) || (!FCols[size_t(rc)].Hidden && ShownCols().size() <= 2)) return false;
    Done = QStringLiteral("RemoveCols(real %1, 1)").arg(rc);
    FGrid->RemoveCols(rc, 1);
    RemoveRealColumn(rc);
    return true;
  }

  bool RemoveSelectedCols(QString& Done) {
    const std::vector<int> cols = ShownCols();
    if (FNarrowLevels > 0) return false;
    if (TextRealCols().size() < 3) return false;
    const std::vector<int> dcs = TextDisplayCols();
    if (dcs.empty()) return false;
    const int dc = Pick(dcs);
    if (Filters(cols[size_t(dc)]) || cols.size() <= 2) return false;
    Done = QStringLiteral("RemoveSelectedCols over display column %1").arg(dc);
    SelectCells(dc, 1, dc, std::max(1, FGrid->RowCount() - 1));
    FGrid->RemoveSelectedCols();
    RemoveRealColumn(cols[size_t(dc)]);
    return true;
  }

  bool Filters(int Rc) const {
    return std::any_of(FItems.begin(), FItems.end(), [Rc](const TCoordItem& i) { return i.Column == Rc; });
  }

  void RemoveRealColumn(int Rc) {
    for (TCoordRow& r : FRows) r.Cells.removeAt(Rc);
    for (TCoordItem& item : FItems)
      if (item.Column > Rc) --item.Column;
    FCols.erase(FCols.begin() + Rc);
    FBoxCol = BoxColumn();
  }

  bool InsertRows(QString& Done) {
    if (FRows.size() >= 60 || Filtered()) return false;
    const std::vector<int> shown = ShownRows();
    const int d = Pick(1, int(shown.size()) + 1), count = Pick(1, 3);
    Done = QStringLiteral("InsertRows(%1, %2)").arg(d).arg(count);
    TKitStringGrid& g = *FGrid;
    g.InsertRows(d, count);
    // New rows enter right before the shown row at d (after the hidden rows
    // above it), or after every row.
    const size_t at = d <= int(shown.size()) ? size_t(shown[size_t(d - 1)]) : FRows.size();
    for (int k = 0; k < count; ++k) {
      TCoordRow row;
      row.Cells << NewId();
      for (size_t c = 1; c < FCols.size(); ++c) row.Cells << QString();
      g.SetCells(0, d + k, row.Cells[0]);
      if (FBoxCol >= 0) g.AddCheckBox(FBoxCol, d + k, false, false);
      FRows.insert(FRows.begin() + ptrdiff_t(at) + k, row);
    }
    return true;
  }

  bool InsertCols(QString& Done) {
    if (FCols.size() >= 9 || FNarrowLevels > 0) return false;
    const std::vector<int> cols = ShownCols();
    const int dc = Pick(1, int(cols.size()));
    Done = QStringLiteral("InsertCols(%1, 1)").arg(dc);
    FGrid->InsertCols(dc, 1);
    const int at = dc < int(cols.size()) ? cols[size_t(dc)] : int(FCols.size());
    for (TCoordRow& r : FRows) r.Cells.insert(at, QString());
    for (TCoordItem& item : FItems)
      if (item.Column >= at) ++item.Column;
    FCols.insert(FCols.begin() + at, TCoordCol{});
    FBoxCol = BoxColumn();
    return true;
  }

  bool HideRows(QString& Done) {
    const std::vector<int> shown = ShownRows();
    if (shown.size() < 3) return false;
    const int i = Pick(shown);
    if (FRows[size_t(i)].GroupRow()) return false;
    Done = QStringLiteral("HideRow(real %1)").arg(i + 1);
    FGrid->HideRow(i + 1);
    FRows[size_t(i)].Hidden = true;
    return true;
  }

  bool UnHideRows(QString& Done) {
    const std::vector<int> hidden = HiddenRows();
    if (hidden.empty() && FSelLevels == 0) return false;
    if ((hidden.empty() || FRng.bounded(6) == 0) && FItems.empty() && FNarrowLevels == 0 && !FGrouped) {
      // Every row comes back, the rows HideSelectedRows hid too (their
      // levels end with them).
      Done = u"UnHideRowsAll"_qs;
      FGrid->UnHideRowsAll();
      for (TCoordRow& r : FRows) r.Hidden = false, r.Level = 0;
      FSelLevels = 0;
      return true;
    }
    if (hidden.empty()) return false;
    const int i = Pick(hidden);
    Done = QStringLiteral("UnHideRow(real %1)").arg(i + 1);
    FGrid->UnHideRow(i + 1);
    FRows[size_t(i)].Hidden = false;
    return true;
  }

  bool HideColumn(QString& Done) {
    const std::vector<int> cols = ShownCols();
    if (cols.size() < 3) return false;
    const int rc = cols[size_t(Pick(1, int(cols.size()) - 1))];
    // A column hidden while suppressed comes back with the default width to
    // return to (named in the grid's header): not walked.
    if (FCols[size_t(rc)].Suppressed > 0) return false;
    Done = QStringLiteral("HideColumn(real %1)").arg(rc);
    FGrid->HideColumn(rc);
    FCols[size_t(rc)].Hidden = true;
    return true;
  }

  bool UnHideColumn(QString& Done) {
    std::vector<int> hidden;
    for (size_t c = 0; c < FCols.size(); ++c)
      if (FCols[c].Hidden) hidden.push_back(int(c));
    if (hidden.empty()) return false;
    if (FRng.bounded(4) == 0) {
      Done = u"UnHideColumnsAll"_qs;
      FGrid->UnHideColumnsAll();
      for (TCoordCol& c : FCols) c.Hidden = false;
      return true;
    }
    const int rc = Pick(hidden);
    Done = QStringLiteral("UnHideColumn(real %1)").arg(rc);
    FGrid->UnHideColumn(rc);
    FCols[size_t(rc)].Hidden = false;
    return true;
  }

  bool Sort(QString& Done) {
    const std::vector<int> text = TextRealCols();
    if (text.empty() || ShownRows().size() < 2) return false;
    const int rc = Pick(text);
    const bool down = FRng.bounded(2) == 1;
    Done = QStringLiteral("Sort(real %1, %2)").arg(rc).arg(down ? "down" : "up");
    const std::vector<int> before = ShownRows();
    std::vector<QString> hiddenIds;
    for (size_t i = 0; i < FRows.size(); ++i)
      if (!FRows[i].Shown()) hiddenIds.push_back(FRows[i].Cells[0]);
    FGrid->Sort(rc, down ? sdDescending : sdAscending);
    // The shown rows in the grid's order (equal keys may come in any order),
    // checked for the order of the key; hidden rows keep their places.
    std::vector<TCoordRow> old = FRows;
    if (!AdoptRealOrder(FFault)) return true;
    for (size_t i = 0; i < FRows.size(); ++i)
      if (old[i].Shown() != FRows[i].Shown() || (!old[i].Shown() && old[i].Cells[0] != FRows[i].Cells[0])) {
        FFault = QStringLiteral("real row %1: %2 stood there before the sort, now %3")
                     .arg(i + 1)
                     .arg(old[i].Cells[0], FRows[i].Cells[0]);
        return true;
      }
    const std::vector<int> after = ShownRows();
    for (size_t i = 1; i < after.size(); ++i) {
      const QString& a = FRows[size_t(after[i - 1])].Cells[rc];
      const QString& b = FRows[size_t(after[i])].Cells[rc];
      const int cmp = CompareKey(a, b);
      if (down ? cmp < 0 : cmp > 0) {
        FFault = QStringLiteral("display rows %1 and %2 ('%3', '%4') are out of order").arg(i).arg(i + 1).arg(a, b);
        return true;
      }
    }
    return true;
  }

  // The sort's order of two cells (the texts are lower-case words).
  static int CompareKey(const QString& A, const QString& B) { return QString::compare(A, B); }

  bool Filter(QString& Done) {
    const std::vector<int> text = TextRealCols();
    if (text.empty() || FItems.size() >= 3 || FNarrowLevels > 0 || FSelLevels > 0) return false;
    const int rc = Pick(text);
    // One word (an expression reads a space as "and").
    QString word = kCoordWords[int(FRng.bounded(kCoordWords.size() - 1))];
    if (word.contains(u' ')) word = u"pie"_qs;
    const bool negate = FRng.bounded(2) == 1;
    const QString condition = (negate ? u"!"_qs : QString()) + word;
    // The shown rows that fail the new item or an earlier one (a cell may
    // have changed since); one row stays in view.
    const TCoordItem item{rc, word, negate};
    // The data rows no level hides (those of a contracted group too: the
    // filter tests them); group rows are not tested.
    std::vector<int> failing;
    int staying = 0;
    for (size_t i = 0; i < FRows.size(); ++i) {
      const TCoordRow& r = FRows[i];
      if (r.Hidden || r.Level > 0 || r.GroupRow()) continue;
      bool pass = item.Passes(r.Cells[rc]);
      for (const TCoordItem& earlier : FItems) pass = pass && earlier.Passes(r.Cells[earlier.Column]);
      if (!pass) failing.push_back(int(i));
      else if (!r.InNode) ++staying;
    }
    if (staying == 0) return false;
    Done = QStringLiteral("filter real column %1 by %2").arg(rc).arg(condition);
    FGrid->Filter()->Add(int16_t(rc), condition, FItems.empty() ? foNONE : foAND);
    FGrid->ApplyFilter();
    FItems.push_back(item);
    for (int i : failing) FRows[size_t(i)].Level = int(FItems.size());
    return true;
  }

  bool Unfilter(QString& Done) {
    if (FItems.empty() || FNarrowLevels > 0) return false;
    if (FRng.bounded(3) == 0) {
      Done = u"RemoveAllFilters"_qs;
      FGrid->RemoveAllFilters();
      FItems.clear();
      for (TCoordRow& r : FRows) r.Level = 0;
      return true;
    }
    Done = u"RemoveLastFilter"_qs;
    FGrid->RemoveLastFilter();
    for (TCoordRow& r : FRows)
      if (r.Level == int(FItems.size())) r.Level = 0;
    FItems.pop_back();
    return true;
  }

  // Typing into a narrow-down box: a character more hides the shown rows
  // whose cell lacks the text (any case) as a level of its own; one less
  // takes the last level back; an empty box ends the narrow-down.
  bool NarrowDown(QString& Done) {
    TKitStringGrid& g = *FGrid;
    if (!FItems.empty() || FSelLevels > 0) return false;
    if (FNarrowLevels == 0) {
      std::vector<int> candidates;
      for (int rc : TextRealCols())
        for (int i : ShownRows())
          if (!FRows[size_t(i)].Cells[rc].isEmpty()) candidates.push_back(rc * 1000 + i);
      if (candidates.empty()) return false;
      const int pick = Pick(candidates);
      FNarrowCol = pick / 1000;
      FNarrowWord = FRows[size_t(pick % 1000)].Cells[FNarrowCol].toUpper();
      FNarrowText.clear();
    }
    const int kind = int(FRng.bounded(4));
    if (FNarrowLevels > 0 && kind == 0) {
      Done = QStringLiteral("NarrowDown('') on real column %1").arg(FNarrowCol);
      g.NarrowDown(QString(), FNarrowCol);
      for (TCoordRow& r : FRows) r.Level = 0;
      FNarrowLevels = 0;
      return true;
    }
    if (FNarrowLevels > 1 && kind == 1) {
      FNarrowText.chop(1);
      Done = QStringLiteral("NarrowDown('%1') on real column %2").arg(FNarrowText).arg(FNarrowCol);
      g.NarrowDown(FNarrowText, FNarrowCol);
      for (TCoordRow& r : FRows)
        if (r.Level == FNarrowLevels) r.Level = 0;
      --FNarrowLevels;
      return true;
    }
    if (FNarrowText.size() >= FNarrowWord.size()) return false;
    const QString text = FNarrowText + FNarrowWord[FNarrowText.size()];
    std::vector<int> failing;
    const std::vector<int> shown = ShownRows();
    for (int i : shown)
      if (!FRows[size_t(i)].Cells[FNarrowCol].contains(text, Qt::CaseInsensitive)) failing.push_back(i);
    if (failing.size() >= shown.size()) return false;
    Done = QStringLiteral("NarrowDown('%1') on real column %2").arg(text).arg(FNarrowCol);
    g.NarrowDown(text, FNarrowCol);
    FNarrowText = text;
    ++FNarrowLevels;
    for (int i : failing) FRows[size_t(i)].Level = FNarrowLevels;
    return true;
  }

  // A shown text column of its own width is suppressed.
  bool SuppressColumn(QString& Done) {
    const std::vector<int> cols = ShownCols();
    std::vector<int> candidates;
    for (size_t dc = 1; dc < cols.size(); ++dc)
      if (FCols[size_t(cols[dc])].Suppressed == 0) candidates.push_back(int(dc));
    if (candidates.empty()) return false;
    const int dc = Pick(candidates);
    const int width = 30 + int(FRng.bounded(60));
    Done = QStringLiteral("SuppressColumn(%1) at width %2").arg(dc).arg(width);
    FGrid->SetColWidths(dc, width);
    FGrid->SuppressColumn(dc);
    FCols[size_t(cols[size_t(dc)])].Suppressed = width;
    return true;
  }

  // Every suppressed shown column comes back at the width it had.
  bool UnSuppressColumns(QString& Done) {
    const std::vector<int> cols = ShownCols();
    bool any = false;
    for (int c : cols) any = any || FCols[size_t(c)].Suppressed > 0;
    if (!any) return false;
    Done = u"UnSuppressAllColumns"_qs;
    FGrid->UnSuppressAllColumns();
    for (size_t dc = 0; dc < cols.size(); ++dc) {
      TCoordCol& col = FCols[size_t(cols[dc])];
      if (col.Suppressed == 0) continue;
      if (FGrid->ColWidths(int(dc)) != col.Suppressed)
        ADD_FAILURE() << "seed " << FSeed << ": display column " << dc << " came back "
                      << FGrid->ColWidths(int(dc)) << " wide, not " << col.Suppressed;
      col.Suppressed = 0;
    }
    return true;
  }

  // The arrangement is recorded, a column may be hidden, columns move, and
  // the reset gives back the recorded arrangement with every column shown.
  bool ColumnOrderRound(QString& Done) {
    if (FNarrowLevels > 0 || ShownCols().size() < 4) return false;
    Done = u"SetColumnOrder"_qs;
    FGrid->SetColumnOrder();
    if (FRng.bounded(2) == 0) {
      const std::vector<int> cols = ShownCols();
      const int rc = cols[size_t(Pick(1, int(cols.size()) - 1))];
      if (FCols[size_t(rc)].Suppressed == 0) {
        FGrid->HideColumn(rc);
        Done += QStringLiteral(", HideColumn(real %1)").arg(rc);
      }
    }
    const int moves = 1 + int(FRng.bounded(3));
    for (int i = 0; i < moves; ++i) {
      const int n = FGrid->ColCount();
      if (n < 3) break;
      const int from = Pick(1, n - 1), to = Pick(1, n - 1);
      if (from == to) continue;
      FGrid->MoveColumn(from, to);
      Done += QStringLiteral(", MoveColumn(%1, %2)").arg(from).arg(to);
    }
    Done += u", ResetColumnOrder"_qs;
    FGrid->ResetColumnOrder();
    for (TCoordCol& c : FCols) c.Hidden = false;
    return true;
  }

  bool SwapColumns(QString& Done) {
    // Two text columns, by real index; the filter keeps its columns.
    const std::vector<int> text = TextRealCols();
    if (text.size() < 2 || Filtered()) return false;
    const int a = Pick(text), b = Pick(text);
    if (a == b || FCols[size_t(a)].Hidden != FCols[size_t(b)].Hidden) return false;
    Done = QStringLiteral("SwapColumns(real %1, real %2)").arg(a).arg(b);
    FGrid->SwapColumns(a, b);
    for (TCoordRow& r : FRows) r.Cells.swapItemsAt(a, b);
    std::swap(FCols[size_t(a)].Suppressed, FCols[size_t(b)].Suppressed);
    return true;
  }

  bool RemoveUnSelectedRows(QString& Done) {
    const std::vector<int> shown = ShownRows();
    if (shown.size() < 6 || Filtered()) return false;
    const int t = Pick(1, int(shown.size())), b = Pick(t, std::min(int(shown.size()), t + 8));
    Done = QStringLiteral("RemoveUnSelectedRows outside display rows %1 .. %2").arg(t).arg(b);
    SelectCells(1, t, 1, b);
    FGrid->RemoveUnSelectedRows();
    for (int d = int(shown.size()); d >= 1; --d)
      if (d < t || d > b) FRows.erase(FRows.begin() + shown[size_t(d - 1)]);
    return true;
  }

  // Hides the selected (or the unselected) shown rows as a filter level of
  // their own; UnHideRowsAll brings them back.
  bool HideSelectedRows(QString& Done) {
    const std::vector<int> shown = ShownRows();
    if (shown.size() < 3 || !FItems.empty() || FNarrowLevels > 0) return false;
    const bool selected = FRng.bounded(2) == 1;
    const int t = Pick(1, int(shown.size())), b = Pick(t, std::min(int(shown.size()), t + 4));
    // One row stays in view.
    if (selected && b - t + 1 >= int(shown.size())) return false;
    Done = QStringLiteral("%1 with display rows %2 .. %3 selected")
               .arg(selected ? "HideSelectedRows" : "HideUnSelectedRows")
               .arg(t)
               .arg(b);
    // Nothing to hide adds no level.
    if (!selected && t == 1 && b == int(shown.size())) return false;
    SelectCells(1, t, 1, b);
    if (selected) FGrid->HideSelectedRows();
    else FGrid->HideUnSelectedRows();
    ++FSelLevels;
    for (int d = 1; d <= int(shown.size()); ++d)
      if ((d >= t && d <= b) == selected) FRows[size_t(shown[size_t(d - 1)])].Level = 100 + FSelLevels;
    return true;
  }

  // Removes the shown rows whose box is checked (or unchecked); hidden rows
  // stay whatever their box.
  bool RemoveCheckedRows(QString& Done) {
    const std::vector<int> shown = ShownRows();
    if (FBoxCol < 0 || shown.size() < 2 || Filtered()) return false;
    const bool removeChecked = FRng.bounded(2) == 1;
    int staying = 0;
    for (int i : shown) staying += FRows[size_t(i)].Checked != removeChecked;
    if (staying == 0) return false;
    Done = QStringLiteral("RemoveCheckedRows(real %1, %2)").arg(FBoxCol).arg(removeChecked);
    FGrid->RemoveCheckedRows(FBoxCol, removeChecked);
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
      if (FRows[size_t(*it)].Checked == removeChecked) FRows.erase(FRows.begin() + *it);
    return true;
  }

  // Groups by a shown text column: the rows are sorted by it (hidden rows
  // keep their places), the column leaves the grid, and each run of equal
  // values gets a header row holding the value in column 1. Every row keeps
  // its own value for UnGroup.
  bool Group(QString& Done) {
    if (FGrouped || FNarrowLevels > 0 || FSelLevels > 0) return false;
    const std::vector<int> cols = ShownCols();
    std::vector<int> candidates;
    for (size_t dc = 1; dc < cols.size(); ++dc)
      if (!FCols[size_t(cols[dc])].Boxes) candidates.push_back(cols[dc]);
    if (candidates.empty() || cols.size() < 4 || TextRealCols().size() < 2 || ShownRows().size() < 2) return false;
    const int rc = Pick(candidates);
    if (Filters(rc)) return false;
    Done = QStringLiteral("Group(real %1)").arg(rc);
    std::vector<TCoordRow> before = FRows;
    // The rows the grouping sorts: every row HideRow did not hide (those a
    // filter hid join the groups of their values and stay hidden).
    std::vector<QString> shownIds;
    for (const TCoordRow& r : FRows)
      if (!r.Hidden) shownIds.push_back(r.Cells[0]);
    std::sort(shownIds.begin(), shownIds.end());
    FGrid->Group(rc);
    FGrouped = true;
    FGroupCol = rc;
    for (TCoordRow& r : FRows) r.GroupValue = r.Cells[rc];
    RemoveRealColumn(rc);
    // The grid's real order: the data rows by identity, header rows where
    // the grid shows a node.
    TKitStringGrid& g = *FGrid;
    std::map<QString, TCoordRow> byId;
    for (const TCoordRow& r : FRows) byId[r.Cells[0]] = r;
    std::vector<TCoordRow> order;
    for (int rr = 1; rr < g.TotalRowCount(); ++rr) {
      const QString id = g.AllGridCells(0, rr);
      if (const auto it = byId.find(id); it != byId.end()) {
        order.push_back(it->second);
        byId.erase(it);
        continue;
      }
      if (g.IsHiddenRow(rr) || !(g.IsNode(g.RealToDisplRow(rr)) || g.IsSummary(g.RealToDisplRow(rr)))) {
        FFault = QStringLiteral("real row %1 holds '%2', neither a row nor a group row").arg(rr).arg(id);
        return true;
      }
      TCoordRow head;
      head.Header = g.IsNode(g.RealToDisplRow(rr));
      head.Summary = !head.Header;
      head.Cells << QString();
      for (size_t c = 1; c < FCols.size(); ++c) head.Cells << QString();
      if (head.Header) head.Cells[1] = g.AllGridCells(1, rr);
      order.push_back(head);
    }
    if (!byId.empty()) {
      FFault = QStringLiteral("row %1 is gone").arg(byId.begin()->first);
      return true;
    }
    FRows = std::move(order);
    // The data rows: hidden ones at their places, the shown ones sorted by
    // the value, each run of a value under one header holding it.
    size_t k = 0;
    QString last;
    bool any = false;
    std::vector<QString> nowShown;
    QString header;
    bool underHeader = false;
    int direction = 0;
    const bool summary = g.Grouping()->Summary();
    for (const TCoordRow& r : FRows) {
      if (r.Summary) {
        if (!summary || !underHeader) {
          FFault = u"a summary row out of place"_qs;
          return true;
        }
        underHeader = false;
        continue;
      }
      if (r.Header) {
        if (summary && underHeader) {
          FFault = QStringLiteral("no summary row before header '%1'").arg(r.Cells[1]);
          return true;
        }
        // The sort keeps the direction the last sort took.
        const int cmp = any ? CompareKey(r.Cells[1], last) : 0;
        if (any && (cmp == 0 || (direction != 0 && (cmp > 0) != (direction > 0)))) {
          FFault = QStringLiteral("header '%1' after '%2'").arg(r.Cells[1], last);
          return true;
        }
        if (any) direction = cmp;
        header = r.Cells[1];
        last = header;
        any = underHeader = true;
        continue;
      }
      while (k < before.size() && !before[k].Hidden) ++k;
      if (r.Hidden) {
        if (k >= before.size() || before[k].Cells[0] != r.Cells[0]) {
          FFault = QStringLiteral("hidden row %1 moved").arg(r.Cells[0]);
          return true;
        }
        ++k;
        continue;
      }
      nowShown.push_back(r.Cells[0]);
      if (!underHeader || r.GroupValue != header) {
        FFault = QStringLiteral("row %1 ('%2') under header '%3'").arg(r.Cells[0], r.GroupValue, header);
        return true;
      }
    }
    std::sort(nowShown.begin(), nowShown.end());
    std::sort(shownIds.begin(), shownIds.end());
    if (nowShown != shownIds) FFault = u"the shown rows changed"_qs;
    if (summary && underHeader) FFault = u"no summary row after the last group"_qs;
    return true;
  }

  // The real rows of a header's group: up to the next header.
  std::pair<size_t, size_t> GroupSpan(size_t Header) const {
    size_t e = Header + 1;
    while (e < FRows.size() && !FRows[e].GroupRow()) ++e;
    return {Header + 1, e};
  }

  bool Contract(QString& Done) {
    std::vector<int> heads;
    for (int i : ShownRows())
      if (FRows[size_t(i)].Header && !FRows[size_t(i)].Contracted) heads.push_back(i);
    if (heads.empty()) return false;
    const int i = Pick(heads);
    Done = QStringLiteral("ContractNode(real %1)").arg(i + 1);
    FGrid->ContractNode(i + 1);
    FRows[size_t(i)].Contracted = true;
    const auto [from, to] = GroupSpan(size_t(i));
    for (size_t k = from; k < to; ++k) FRows[k].InNode = true;
    return true;
  }

  // Expanding shows every row of the group, rows HideRow hid in it too.
  bool Expand(QString& Done) {
    std::vector<int> heads;
    for (int i : ShownRows())
      if (FRows[size_t(i)].Header && FRows[size_t(i)].Contracted) heads.push_back(i);
    if (heads.empty()) return false;
    const int i = Pick(heads);
    Done = QStringLiteral("ExpandNode(real %1)").arg(i + 1);
    FGrid->ExpandNode(i + 1);
    FRows[size_t(i)].Contracted = false;
    const auto [from, to] = GroupSpan(size_t(i));
    for (size_t k = from; k < to; ++k) FRows[k].InNode = FRows[k].Hidden = false;
    return true;
  }

  // Every row comes back (hidden ones too), the header rows go, and the
  // column returns to its place with each row's own value.
  bool UnGroup(QString& Done) {
    if (!FGrouped) return false;
    Done = u"UnGroup"_qs;
    FGrid->UnGroup();
    std::vector<TCoordRow> rows;
    for (TCoordRow& r : FRows) {
      if (r.GroupRow()) continue;
      r.Hidden = r.InNode = false;  // the rows a filter hid stay hidden
      r.Cells.insert(FGroupCol, r.GroupValue);
      r.GroupValue.clear();
      rows.push_back(r);
    }
    FRows = std::move(rows);
    FCols.insert(FCols.begin() + FGroupCol, TCoordCol{});
    for (TCoordItem& item : FItems)
      if (item.Column >= FGroupCol) ++item.Column;
    FBoxCol = BoxColumn();
    FGrouped = false;
    FGroupCol = -1;
    return true;
  }

  // A count per expanded group of the rows in view, written into the
  // summary row after the group (or the header row without summary rows).
  bool GroupCount(QString& Done) {
    TKitStringGrid& g = *FGrid;
    const bool summary = g.Grouping()->Summary();
    // A merged target row shows one cell: the walk leaves it alone.
    if (summary ? g.Grouping()->MergeSummary() : g.Grouping()->MergeHeader()) return false;
    std::vector<int> cols;
    for (int c : TextRealCols())
      if (c != 1) cols.push_back(c);  // column 1 holds the header's value
    if (cols.empty()) return false;
    const int rc = Pick(cols);
    Done = QStringLiteral("GroupCount(real %1)").arg(rc);
    g.GroupCount(rc);
    for (size_t h = 0; h < FRows.size(); ++h) {
      if (!FRows[h].Header || FRows[h].Contracted || !FRows[h].Shown()) continue;
      const auto [from, to] = GroupSpan(h);
      int n = 0;
      for (size_t k = from; k < to; ++k) n += FRows[k].Shown();
      size_t target = h;
      if (summary) {
        if (to >= FRows.size() || !FRows[to].Summary) {
          FFault = QStringLiteral("no summary row after the group at real row %1").arg(h + 1);
          return true;
        }
        target = to;
      }
      FRows[target].Cells[rc] = QString::number(n);
    }
    return true;
  }

  // Sub-groups by a column and back: every group opens (rows HideRow hid
  // come back with them), the data rows lose the column's value to the
  // sub-headers meanwhile, and removing the sub-groups gives each row its
  // value back. With summary rows one more closes the grid.
  bool SubGroupAndBack(QString& Done) {
    const std::vector<int> cols = TextRealCols();
    if (cols.empty()) return false;
    const int rc = Pick(cols);
    Done = QStringLiteral("SubGroup(real %1), SubUnGroup").arg(rc);
    TKitStringGrid& g = *FGrid;
    g.SubGroup(rc);
    int firstHeader = -1;
    for (int r = 1; r < g.RowCount() && firstHeader < 0; ++r)
      if (g.IsNode(r)) firstHeader = r;
    for (int r = firstHeader + 1; firstHeader > 0 && r < g.RowCount(); ++r)
      if (!g.IsNode(r) && !g.IsSummary(r) && !g.Cells(rc, r).isEmpty()) {
        FFault = QStringLiteral("sub-grouped row %1 (%2) keeps '%3'").arg(r).arg(g.Cells(0, r), g.Cells(rc, r));
        return true;
      }
    g.SubUnGroup(rc);
    for (TCoordRow& r : FRows) {
      r.Hidden = r.InNode = false;
      r.Contracted = false;
    }
    if (g.Grouping()->Summary()) {
      TCoordRow row;
      row.Summary = true;
      for (size_t c = 0; c < FCols.size(); ++c) row.Cells << QString();
      FRows.push_back(row);
    }
    return true;
  }

  // The sort of a grouped grid (a header click): the rows in view of each
  // expanded group are sorted among their places; group rows, hidden rows
  // and contracted groups stay where they are.
  bool SortGroups(QString& Done) {
    const std::vector<int> text = TextRealCols();
    if (text.empty()) return false;
    const int rc = Pick(text);
    const bool down = FRng.bounded(2) == 1;
    Done = QStringLiteral("QSortGroup(real %1, %2)").arg(rc).arg(down ? "down" : "up");
    TKitStringGrid& g = *FGrid;
    g.SortSettings()->SetColumn(rc);
    g.SortSettings()->SetDirection(down ? sdDescending : sdAscending);
    g.QSortGroup();
    // Each data row's group: the headers before it.
    std::map<QString, std::pair<TCoordRow, int>> byId;
    int group = 0;
    for (const TCoordRow& r : FRows) {
      group += r.Header;
      if (!r.GroupRow()) byId[r.Cells[0]] = {r, group};
    }
    std::vector<TCoordRow> order;
    group = 0;
    for (size_t i = 0; i < FRows.size(); ++i) {
      const int rr = int(i) + 1;
      const QString id = g.AllGridCells(0, rr);
      if (FRows[i].GroupRow()) {
        group += FRows[i].Header;
        if (!id.isEmpty()) {
          FFault = QStringLiteral("the group row at real row %1 holds row %2").arg(rr).arg(id);
          return true;
        }
        order.push_back(FRows[i]);
        continue;
      }
      const auto it = byId.find(id);
      if (it == byId.end()) {
        FFault = QStringLiteral("real row %1 holds '%2', a row lost or doubled").arg(rr).arg(id);
        return true;
      }
      if ((!FRows[i].Shown() && id != FRows[i].Cells[0]) || it->second.second != group) {
        FFault = QStringLiteral("real row %1: %2 stood there before the sort, now %3").arg(rr).arg(FRows[i].Cells[0], id);
        return true;
      }
      order.push_back(it->second.first);
      byId.erase(it);
    }
    FRows = std::move(order);
    // The order of the key within each expanded group (rows above the
    // first header or after a summary row belong to none).
    const TCoordRow* previous = nullptr;
    bool inGroup = false;
    for (const TCoordRow& r : FRows) {
      if (r.GroupRow()) {
        previous = nullptr;
        inGroup = r.Header && !r.Contracted && r.Shown();
        continue;
      }
      if (!r.Shown() || !inGroup) continue;
      if (previous != nullptr) {
        const int cmp = CompareKey(previous->Cells[rc], r.Cells[rc]);
        if (down ? cmp < 0 : cmp > 0) {
          FFault = QStringLiteral("rows %1 and %2 ('%3', '%4') are out of order")
                       .arg(previous->Cells[0], r.Cells[0], previous->Cells[rc], r.Cells[rc]);
          return true;
        }
      }
      previous = &r;
    }
    return true;
  }

  // Every group contracted: the rows HideRow hid come back first (those a
  // filter hid stay hidden); nothing when every group is contracted.
  bool ContractAll(QString& Done) {
    const bool anyOpen = std::any_of(FRows.begin(), FRows.end(), [](const TCoordRow& r) { return r.Header && !r.Contracted; });
    Done = u"ContractAll"_qs;
    FGrid->ContractAll();
    if (!anyOpen) return true;
    for (TCoordRow& r : FRows) r.Hidden = false;
    for (size_t h = 0; h < FRows.size(); ++h) {
      if (!FRows[h].Header) continue;
      FRows[h].Contracted = true;
      const auto [from, to] = GroupSpan(h);
      for (size_t k = from; k < to; ++k) FRows[k].InNode = true;
    }
    return true;
  }

  // Every group open, and every row HideRow hid in view; the rows a filter
  // hid stay hidden.
  bool ExpandAll(QString& Done) {
    Done = u"ExpandAll"_qs;
    FGrid->ExpandAll();
    for (TCoordRow& r : FRows) r.Hidden = r.InNode = r.Contracted = false;
    return true;
  }

  bool Replace(QString& Done) {
    const QString from = kCoordWords[int(FRng.bounded(kCoordWords.size() - 1))];
    const QString to = kCoordWords[int(FRng.bounded(kCoordWords.size() - 1))] + u"s"_qs;
    const bool hiddenRows = FRng.bounded(2) == 1;
    TFindParameters params{fnMatchFull, fnMatchCase};
    if (hiddenRows) params.Include(fnIncludeHiddenRows);
    Done = QStringLiteral("Replace('%1', '%2'%3)").arg(from, to, hiddenRows ? u", hidden rows too"_qs : QString());
    const int n = FGrid->Replace(from, to, params);
    // Every shown text cell (and with the flag the cells of hidden rows)
    // that holds the word whole; hidden columns are not searched.
    int count = 0;
    for (TCoordRow& r : FRows) {
      if (!r.Shown() && !hiddenRows) continue;
      bool changed = false;
      for (size_t c = 1; c < FCols.size(); ++c) {
        if (FCols[c].Hidden || FCols[c].Boxes || r.Cells[int(c)] != from) continue;
        r.Cells[int(c)] = to;
        changed = true;
        ++count;
      }
      if (changed) r.Modified = true;
    }
    if (n != count) FFault = QStringLiteral("Replace answered %1, the reference replaced %2").arg(n).arg(count);
    return true;
  }

  // A group row whose data cells the grouping merged into one.
  bool MergedGroupRow(const TCoordRow& R) const {
    const TGrouping* grouping = FGrid->Grouping();
    return (R.Header && grouping->MergeHeader()) || (R.Summary && grouping->MergeSummary() && grouping->Summary());
  }

  bool FindAll(QString& Done) {
    // A merged group row is one cell for the search, found once with the
    // value of its base cell (real column 1) at its first shown column
    // (display column 1: the base cell's own, or the first shown one when
    // column 1 is hidden); the cells it covers are passed over.
    const QString word = kCoordWords[int(FRng.bounded(kCoordWords.size() - 1))];
    Done = QStringLiteral("FindFirst/FindNext '%1'").arg(word);
    // The shown cells holding the word whole as display cells, row by row
    // or column by column.
    const bool byRow = FRng.bounded(2) == 1;
    std::vector<TPoint> expected;
    const std::vector<int> shown = ShownRows(), cols = ShownCols();
    for (size_t d = 0; d < shown.size(); ++d)
      for (size_t dc = 1; dc < cols.size(); ++dc) {
        const TCoordRow& ref = FRows[size_t(shown[d])];
        if (MergedGroupRow(ref)) {
          if (dc == 1 && ref.Cells[1] == word) expected.push_back(TPoint(int(dc), int(d) + 1));
          continue;
        }
        if (ref.Cells[cols[dc]] == word) expected.push_back(TPoint(int(dc), int(d) + 1));
      }
    if (!byRow)
      std::stable_sort(expected.begin(), expected.end(), [](const TPoint& a, const TPoint& b) { return a.X < b.X; });
    std::vector<TPoint> found;
    TPoint at;
    TFindParameters params{fnMatchFull, fnMatchCase};
    if (byRow) params.Include(fnDirectionLeftRight);
    FGrid->FindFirst(word, params, at);
    while (at.X >= 0 && found.size() <= expected.size()) {
      found.push_back(at);
      FGrid->FindNext(at);
    }
    if (found.size() != expected.size()) {
      FFault = QStringLiteral("found %1 cells, the reference %2").arg(found.size()).arg(expected.size());
      return true;
    }
    for (size_t i = 0; i < found.size(); ++i)
      if (found[i].X != expected[i].X || found[i].Y != expected[i].Y) {
        FFault = QStringLiteral("match %1 at %2,%3, the reference %4,%5")
                     .arg(i)
                     .arg(found[i].X)
                     .arg(found[i].Y)
                     .arg(expected[i].X)
                     .arg(expected[i].Y);
        return true;
      }
    return true;
  }

  bool Check(QString& Done) {
    const std::vector<int> shown = ShownRows();
    if (FBoxCol < 0 || shown.empty()) return false;
    const int d = Pick(1, int(shown.size()));
    if (FRows[size_t(shown[size_t(d - 1)])].GroupRow()) return false;
    const bool state = FRng.bounded(2) == 1;
    Done = QStringLiteral("SetCheckBoxState(display row %1, %2)").arg(d).arg(state);
    TKitStringGrid& g = *FGrid;
    g.SetCheckBoxState(FBoxCol, g.DisplToRealRow(d), state);
    FRows[size_t(shown[size_t(d - 1)])].Checked = state;
    return true;
  }

  bool CheckBySpace(QString& Done) {
    const std::vector<int> shown = ShownRows();
    if (FBoxCol < 0 || shown.empty() || FCols[size_t(FBoxCol)].Hidden) return false;
    const int d = PickEnabled(shown);
    if (d < 0) return false;
    const std::vector<int> cols = ShownCols();
    const int dc = int(std::find(cols.begin(), cols.end(), FBoxCol) - cols.begin());
    Done = QStringLiteral("Space on the box at display %1,%2").arg(dc).arg(d);
    TKitStringGrid& g = *FGrid;
    g.SetFocus();
    g.SetRow(d);
    g.SetCol(dc);
    if (g.Row() != d || g.Col() != dc) {
      FFault = QStringLiteral("the current cell is %1,%2, not %3,%4").arg(g.Col()).arg(g.Row()).arg(dc).arg(d);
      return true;
    }
    vcltest::Key(VK_SPACE);
    TCoordRow& row = FRows[size_t(shown[size_t(d - 1)])];
    row.Checked = !row.Checked;
    row.Modified = true;
    return true;
  }

  bool Mark(QString& Done) {
    const int i = Pick(0, int(FRows.size()) - 1);
    const bool v = FRng.bounded(2) == 1;
    Done = QStringLiteral("SetRowModified(real %1, %2)").arg(i + 1).arg(v);
    FGrid->SetRowModified(i + 1, v);
    FRows[size_t(i)].Modified = v;
    return true;
  }

  bool Enable(QString& Done) {
    const int i = Pick(0, int(FRows.size()) - 1);
    const bool v = FRng.bounded(3) != 0;
    Done = QStringLiteral("SetRowEnabled(real %1, %2)").arg(i + 1).arg(v);
    FGrid->SetRowEnabled(i + 1, v);
    FRows[size_t(i)].Enabled = v;
    return true;
  }

  // The texts a file of the grid holds: the shown rows under the header
  // row, the shown columns (every column with SaveHiddenCells); a check box
  // as its check text.
  QList<QStringList> FileRows(bool All, bool BoxesAsText = true) const {
    QList<QStringList> out;
    QStringList head;
    for (size_t c = 0; c < FCols.size(); ++c)
      if (All || !FCols[c].Hidden) head << FGrid->AllGridCells(int(c), 0);
    out << head;
    for (int i : ShownRows()) {
      QStringList row;
      for (size_t c = 0; c < FCols.size(); ++c) {
        if (!All && FCols[c].Hidden) continue;
        // A check box is written as its check text.
        const TCoordRow& ref = FRows[size_t(i)];
        if (!FCols[c].Boxes) row << ref.Cells[int(c)];
        else if (BoxesAsText) row << (ref.Checked ? FGrid->CheckTrue() : FGrid->CheckFalse());
        else row << (ref.Checked ? u"\x01"_qs : u"\x02"_qs);
      }
      out << row;
    }
    return out;
  }

  static QString Differs(const QList<QStringList>& Want, TKitStringGrid& Loaded) {
    if (Loaded.RowCount() != Want.size()) return QStringLiteral("%1 rows, not %2").arg(Loaded.RowCount()).arg(Want.size());
    for (int r = 0; r < Want.size(); ++r) {
      if (Loaded.ColCount() < Want[r].size())
        return QStringLiteral("%1 columns, not %2").arg(Loaded.ColCount()).arg(Want[r].size());
      for (int c = 0; c < Want[r].size(); ++c) {
        // A check box the stream carries: its state.
        if (Want[r][c] == u"\x01"_qs || Want[r][c] == u"\x02"_qs) {
          if (Loaded.IsChecked(c, r) != (Want[r][c] == u"\x01"_qs))
            return QStringLiteral("the box of %1,%2 is %3").arg(c).arg(r).arg(Loaded.IsChecked(c, r));
          continue;
        }
        if (Loaded.Cells(c, r) != Want[r][c])
          return QStringLiteral("cell %1,%2 holds '%3', not '%4'").arg(c).arg(r).arg(Loaded.Cells(c, r), Want[r][c]);
      }
    }
    return QString();
  }

  bool Csv(QString& Done) {
    const bool all = FRng.bounded(2) == 1;
    Done = QStringLiteral("SaveToCSV%1 and LoadFromCSV").arg(all ? " with hidden cells" : "");
    FGrid->SetSaveHiddenCells(all);
    const QString file = FDir.File(u"leads.csv"_qs);
    FGrid->SaveToCSV(file, true);
    FGrid->SetSaveHiddenCells(false);
    auto loaded = NewGrid();
    loaded->SetColCount(2);
    loaded->SetRowCount(2);
    loaded->LoadFromCSV(file);
    const QString d = Differs(FileRows(all), *loaded);
    if (!d.isEmpty()) FFault = u"the CSV file: "_qs + d;
    return true;
  }

  bool BinStream(QString& Done) {
    const bool all = FRng.bounded(2) == 1;
    Done = QStringLiteral("SaveToBinStream%1 and LoadFromBinStream").arg(all ? " with hidden cells" : "");
    FGrid->SetSaveHiddenCells(all);
    TMemoryStream ms;
    FGrid->SaveToBinStream(&ms);
    FGrid->SetSaveHiddenCells(false);
    ms.SetPosition(0);
    auto loaded = NewGrid();
    loaded->LoadFromBinStream(&ms);
    const QString d = Differs(FileRows(all, false), *loaded);
    if (!d.isEmpty()) FFault = u"the binary stream: "_qs + d;
    return true;
  }

 public:
  // A fault an operation found in its own result (a lost row, a wrong
  // count); taken by the caller before Check.
  QString TakeFault() {
    QString f = FFault;
    FFault.clear();
    return f;
  }

 private:
  quint32 FSeed;
  QRandomGenerator FRng;
  std::unique_ptr<TKitStringGrid> FGrid;
  std::vector<TCoordRow> FRows;  // real rows 1 .. in order
  std::vector<TCoordCol> FCols;  // real columns 0 .. in order
  std::vector<TCoordItem> FItems;  // one a filter level
  int FBoxCol = -1;
  int FIds = 0;
  // The narrow-down: its column, the word it types, the text typed so far
  // (one filter level a character).
  int FNarrowCol = -1;
  QString FNarrowWord, FNarrowText;
  int FNarrowLevels = 0;
  int FSelLevels = 0;  // levels HideSelectedRows / HideUnSelectedRows added
  // Grouping: the real column grouped by, and where it goes back.
  bool FGrouped = false;
  int FGroupCol = -1;
  QString FFault;
  testsupport::TempDir FDir;
};

int CoordEnvInt(const char* Name, int Default) {
  bool ok = false;
  const int v = qEnvironmentVariableIntValue(Name, &ok);
  return ok && v > 0 ? v : Default;
}

class GridCoordinateModel : public ::testing::Test {
 protected:
  void SetUp() override {
    FForm = std::make_unique<TForm>(nullptr);
    FForm->SetBounds(0, 0, 640, 1750);
    ASSERT_TRUE(vcltest::ShowAndActivate(FForm.get()));
  }
  void TearDown() override { FForm.reset(); }
  std::unique_ptr<TForm> FForm;
};

}  // namespace

TEST_F(GridCoordinateModel, RandomStepsAgreeWithTheReference) {
  const int steps = CoordEnvInt("KITGRID_MODEL_STEPS", 2500);
  // 49103: a grouping with merged header rows while column 1 was hidden
  // (the areas' base cells hidden) made the first header row current in
  // an endless loop.
  std::vector<quint32> seeds{49001u, 49002u, 49003u, 49004u, 49103u};
  for (int i = 0, extra = CoordEnvInt("KITGRID_MODEL_SEEDS", 0); i < extra; ++i) seeds.push_back(49101u + quint32(i));
  int total = 0;
  for (const quint32 seed : seeds) {
    TCoordModel model(seed, FForm.get());
    vcltest::Pump();
    ASSERT_EQ(model.Check(), QString()) << "seed " << seed << " before any step";
    QStringList history;
    int applied = 0;
    for (int attempt = 0; applied < steps && attempt < steps * 20; ++attempt) {
      QString done;
      const QString before = qEnvironmentVariableIsSet("KITGRID_MODEL_TRACE") ? model.Dump() : QString();
      if (!model.Step(done)) continue;
      ++applied;
      history << done;
      if (history.size() > 10) history.removeFirst();
      QString fault = model.TakeFault();
      if (fault.isEmpty()) fault = model.Check();
      EXPECT_EQ(fault, QString()) << "seed " << seed << " step " << applied
                                  << "; the last steps: " << history.join(u"; "_qs).toStdString() << "\n"
                                  << model.Dump().toStdString() << "\nbefore the step:\n" << before.toStdString();
      if (!fault.isEmpty()) break;
    }
    if (::testing::Test::HasFailure()) continue;
    EXPECT_EQ(applied, steps) << "seed " << seed;
    total += applied;
  }
  EXPECT_GE(total, 10000);
}
// --- faults the walk found, one by one ------------------------------------------

namespace {

// Rows A..E under a fixed row, a fixed column holding the names.
std::unique_ptr<TKitStringGrid> NamedRows(int Count) {
  auto g = NewGrid();
  g->SetFixedCols(1);
  g->SetFixedRows(1);
  g->SetColCount(4);
  g->SetRowCount(Count + 1);
  for (int r = 1; r <= Count; ++r) g->SetCells(0, r, QString(QChar(u'A' + r - 1)));
  return g;
}

// The names of the rows marked modified and disabled, in real order.
QString Marks(TKitStringGrid& g) {
  QString modified, disabled;
  for (int r = 1; r < g.TotalRowCount(); ++r) {
    if (g.RowModified(r)) modified += g.AllGridCells(0, r);
    if (!g.RowEnabled(r)) disabled += g.AllGridCells(0, r);
  }
  return modified + u"/"_qs + disabled;
}

}  // namespace

TEST(GridCoordinateFaults, SwapRowsTakesTheMarksAlong) {
  struct TCase {
    const char* Name;
    int Hidden;  // a real row hidden first; 0: none
    int A, B;    // the display rows swapped
  };
  const std::vector<TCase> cases = {{"nothing hidden", 0, 2, 4}, {"a row hidden above", 1, 1, 3},
                                    {"a row hidden between", 3, 2, 3}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = NamedRows(5);
    g->SetRowModified(2, true);   // B
    g->SetRowEnabled(4, false);   // D
    if (c.Hidden > 0) g->HideRow(c.Hidden);
    const QString a = g->Cells(0, c.A), b = g->Cells(0, c.B);
    const QString before = Marks(*g);
    g->SwapRows(c.A, c.B);
    EXPECT_EQ(g->Cells(0, c.A), b);
    EXPECT_EQ(g->Cells(0, c.B), a);
    EXPECT_EQ(Marks(*g), before.contains(u'/') ? QStringLiteral("B/D") : before);
  }
}

TEST(GridCoordinateFaults, SwapColumnsSwapsTheCellsOfHiddenRowsToo) {
  auto g = NamedRows(4);
  for (int r = 1; r <= 4; ++r) {
    g->SetCells(1, r, QStringLiteral("one%1").arg(r));
    g->SetCells(3, r, QStringLiteral("three%1").arg(r));
  }
  g->HideRow(2);
  g->SwapColumns(1, 3);
  g->UnHideRowsAll();
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(g->Cells(1, r), QStringLiteral("three%1").arg(r)) << r;
    EXPECT_EQ(g->Cells(3, r), QStringLiteral("one%1").arg(r)) << r;
  }
}

TEST(GridCoordinateFaults, MovingEveryRowKeepsTheFixedRow) {
  for (const int to : {2, 3, 4}) {
    SCOPED_TRACE(to);
    auto g = NamedRows(3);
    g->MoveRows(1, to, 3);
    EXPECT_EQ(g->FixedRows(), 1);
    EXPECT_EQ(g->RowCount(), 4);
    EXPECT_EQ(gridtest::ColumnTexts(*g, 0).join(u""_qs), u"ABC"_qs);
  }
}

TEST(GridCoordinateFaults, FilterItemsFollowInsertedAndRemovedColumns) {
  auto g = NamedRows(4);
  const char* values[] = {"x", "y", "x", "x"};
  for (int r = 1; r <= 4; ++r) g->SetCells(3, r, QString::fromLatin1(values[r - 1]));
  g->Filter()->Add(3, u"x"_qs, foNONE);
  g->ApplyFilter();
  ASSERT_EQ(gridtest::ColumnTexts(*g, 0).join(u""_qs), u"ACD"_qs);
  g->InsertCols(1, 2);
  EXPECT_EQ(g->Filter()->Items(0)->Column(), 5) << "the item follows its column";
  g->RemoveCols(2, 1);
  EXPECT_EQ(g->Filter()->Items(0)->Column(), 4);
  // A further level tests the rows by the first item's column too.
  g->SetCells(4, 2, u"y"_qs);
  g->Filter()->Add(0, u"!A"_qs, foAND);
  g->ApplyFilter();
  EXPECT_EQ(gridtest::ColumnTexts(*g, 0).join(u""_qs), u"D"_qs) << "C fails the first item's column now, A the new item";
  g->RemoveAllFilters();
  EXPECT_EQ(gridtest::ColumnTexts(*g, 0).join(u""_qs), u"ABCD"_qs);
}

// Found by the model walk: after Delete over a range of cells on a scrolled
// grid, the current cell set by the program and typed into kept its old
// (empty) text. The range made its last cell current without scrolling it
// into view; the editor opened there, hidden, and the keys were lost.
TEST_F(GridCoordinateModel, TypingAfterDeleteOnAScrolledGrid) {
  auto g = NewGrid();
  g->SetParent(FForm.get());
  g->SetBounds(0, 0, 600, 400);
  g->SetOptions(g->Options() + TGridOptions{goEditing});
  g->Navigation()->SetAllowDeleteCells(true);
  g->SetColCount(5);
  g->SetRowCount(40);
  for (int r = 1; r < 40; ++r) g->SetCells(2, r, u"x"_qs);
  g->SetFocus();
  g->SetRow(27);
  g->SetCol(2);
  g->SetSelection(TGridRect{2, 27, 2, 31});
  vcltest::Key(VK_DELETE);
  g->SetRow(31);
  g->SetCol(2);
  vcltest::Type(u"abc"_qs);
  vcltest::Key(VK_RETURN);
  EXPECT_EQ(g->Cells(2, 31), u"abc"_qs);
}


// Typed keys open the editor on the current cell and reach it, wherever the
// cell stands relative to the view: brought there by the program, by a
// selection the program set, or scrolled away from.
TEST_F(GridCoordinateModel, TypedKeysReachTheEditorOfACellOutOfView) {
  struct TCase {
    const char* Name;
    std::function<void(TKitStringGrid&)> Setup;
    const char* Above;  // the cell above the edited one afterwards
    WORD Opener = 0;    // a key that opens the editor before the typing
  };
  const std::vector<TCase> cases = {
      {"delete over a range, then the program sets the cell",
       [](TKitStringGrid& g) {
         g.SetRow(27);
         g.SetCol(2);
         g.SetSelection(TGridRect{2, 27, 2, 31});
         vcltest::Key(VK_DELETE);
         g.SetRow(31);
         g.SetCol(2);
       },
       ""},
      {"a selection set by the program, no delete",
       [](TKitStringGrid& g) {
         g.SetRow(27);
         g.SetCol(2);
         g.SetSelection(TGridRect{2, 27, 2, 31});
       },
       "x"},
      {"a selection set by the program, F2 opens the editor",
       [](TKitStringGrid& g) {
         g.SetRow(27);
         g.SetCol(2);
         g.SetSelection(TGridRect{2, 27, 2, 31});
       },
       "x", VK_F2},
      {"the program sets a row far below the view",
       [](TKitStringGrid& g) {
         g.SetCol(2);
         g.SetRow(31);
       },
       "x"},
      {"the current cell scrolled out of view",
       [](TKitStringGrid& g) {
         g.SetCol(2);
         g.SetRow(31);
         g.SetTopRow(1);
       },
       "x"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = NewGrid();
    g->SetParent(FForm.get());
    g->SetBounds(0, 0, 600, 400);
    g->SetOptions(g->Options() + TGridOptions{goEditing});
    g->Navigation()->SetAllowDeleteCells(true);
    g->SetColCount(5);
    g->SetRowCount(40);
    for (int r = 1; r < 40; ++r) g->SetCells(2, r, u"x"_qs);
    g->SetFocus();
    vcltest::Pump();
    c.Setup(*g);
    ASSERT_EQ(g->Row(), 31);
    if (c.Opener != 0) {
      vcltest::Key(c.Opener);
      vcltest::Key(VK_BACK);  // the opened editor keeps the cell's text
    }
    vcltest::Type(u"abc"_qs);
    ASSERT_NE(g->InplaceEditor(), nullptr);
    EXPECT_TRUE(g->InplaceEditor()->Visible()) << "the editor shows over its cell";
    EXPECT_FALSE(g->CellRect(2, 31).IsEmpty()) << "the edited cell is in view";
    vcltest::Key(VK_RETURN);
    EXPECT_EQ(g->Cells(2, 31), u"abc"_qs);
    EXPECT_EQ(g->Cells(2, 30), QString::fromLatin1(c.Above)) << "no other cell took the keys";
  }
}

// The grouped column comes back at its own real place, also when a hidden
// column stands right after it (the place is a real column, not the display
// column the next shown column has).
TEST(GridCoordinateFaults, UnGroupPutsTheColumnBackAtItsRealPlace) {
  struct TCase {
    const char* Name;
    int Hidden;  // a real column hidden before grouping; -1: none
  };
  const std::vector<TCase> cases = {{"nothing hidden", -1}, {"the next column hidden", 3},
                                    {"a column before it hidden", 1}, {"the last column hidden", 4}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = NamedRows(3);
    g->SetColCount(5);
    for (int r = 0; r <= 3; ++r)
      for (int col = 1; col < 5; ++col) g->SetCells(col, r, QStringLiteral("c%1r%2").arg(col).arg(r));
    g->SetCells(2, 1, u"x"_qs);
    g->SetCells(2, 2, u"y"_qs);
    g->SetCells(2, 3, u"x"_qs);
    if (c.Hidden >= 0) g->HideColumn(c.Hidden);
    g->Group(2);
    g->UnGroup();
    ASSERT_EQ(g->TotalColCount(), 5);
    EXPECT_EQ(g->IsHiddenColumn(2), false);
    for (int col = 1; col < 5; ++col) EXPECT_EQ(g->IsHiddenColumn(col), col == c.Hidden) << col;
    for (int r = 1; r <= 3; ++r) {
      const QString name = g->AllGridCells(0, r);
      const QString own = name == u"B"_qs ? u"y"_qs : u"x"_qs;
      const int real = name[0].unicode() - u'A' + 1;
      EXPECT_EQ(g->AllGridCells(2, r), own) << name.toStdString();
      for (int col : {1, 3, 4}) EXPECT_EQ(g->AllGridCells(col, r), QStringLiteral("c%1r%2").arg(col).arg(real)) << col;
    }
    EXPECT_EQ(g->AllGridCells(2, 0), u"c2r0"_qs);
  }
}
