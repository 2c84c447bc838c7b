// The two ways a sort runs must give one order: the sort by keys (each row's
// keys read once before anything moves) and the rows' own partition (rows
// compared and exchanged one pair at a time, the pivot copied into a
// scratch row), which every hook sends a sort to. A table over cell kinds
// (check boxes of every kind, data boxes whose check text depends on the
// row, the row boxes of column 0 with HotmailRowSelect and graphics set to
// row boxes, image indexes at both ends of the int range, hidden rows) and
// sort styles: the same random grid is sorted once on the keys and once on
// the rows' partition (a descendant refuses the keys), in both directions,
// by one column and by an index list; the orders must be the same.
//
// Also: cells supplied by a descendant's display hook sort by their display
// texts on both paths, the pivot's copy included.

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <climits>
#include <iterator>
#include <sstream>
#include <vector>

#include "grid/model/KitGrid.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// A grid whose sorts always take the rows' own partition.
class TRowPathGrid : public TKitStringGrid {
 public:
  using TKitStringGrid::TKitStringGrid;

 protected:
  bool SortKeysAllowed() override { return false; }
};

enum class TSortPathKind { Plain, CheckBox, TriState, DataPerRow, HotmailRows, RowGraphic, Images, HiddenBoxes };

const char* SortPathKindName(TSortPathKind K) {
  switch (K) {
    case TSortPathKind::Plain: return "plain";
    case TSortPathKind::CheckBox: return "check box";
    case TSortPathKind::TriState: return "three-state box";
    case TSortPathKind::DataPerRow: return "data box, check text by row";
    case TSortPathKind::HotmailRows: return "column 0 row boxes";
    case TSortPathKind::RowGraphic: return "row box graphic";
    case TSortPathKind::Images: return "image indexes";
    case TSortPathKind::HiddenBoxes: return "check boxes with hidden rows";
  }
  return "?";
}

constexpr int kSortPathRows = 80;
constexpr int kSortPathIdCol = 3;

// Column 0: a row box column (HotmailRows) or short texts; column 1 the
// kind's cells; column 2 few distinct values (ties cascade); column 3 names
// the row.
void FillSortPathGrid(TKitStringGrid& g, TSortPathKind Kind, quint32 Seed, bool MoveRowOnSort) {
  QRandomGenerator rng(Seed);
  g.SetColCount(4);
  g.SetRowCount(kSortPathRows + 1);
  g.SetFixedRows(1);
  g.SetFixedCols(0);
  g.Navigation()->SetMoveRowOnSort(MoveRowOnSort);
  if (Kind == TSortPathKind::HotmailRows) g.MouseActions()->SetHotmailRowSelect(true);
  static const int images[] = {INT_MIN, INT_MIN + 1, -1, 0, 3, 1 << 30, INT_MAX - 1, INT_MAX};
  for (int r = 1; r <= kSortPathRows; ++r) {
    g.SetCells(0, r, rng.bounded(3) == 0 ? QString() : QString::number(rng.bounded(4)));
    g.SetCells(2, r, QString::number(rng.bounded(3)));
    g.SetCells(kSortPathIdCol, r, QStringLiteral("id%1").arg(r, 3, 10, QChar(u'0')));
    const bool state = rng.bounded(2) == 1;
    switch (Kind) {
      case TSortPathKind::Plain: g.SetCells(1, r, QString::number(rng.bounded(20))); break;
      case TSortPathKind::CheckBox:
      case TSortPathKind::HiddenBoxes: g.AddCheckBox(1, r, state, false); break;
      case TSortPathKind::TriState: {
        const TCheckBoxState s[] = {cbUnchecked, cbChecked, cbGrayed};
        g.AddCheckBox(1, r, s[rng.bounded(3)]);
        break;
      }
      case TSortPathKind::DataPerRow: {
        static const char* texts[] = {"Y", "T", "N", "F"};
        g.SetCells(1, r, QString::fromLatin1(texts[rng.bounded(4)]));
        g.AddCheckBox(1, r, false, true);
        break;
      }
      case TSortPathKind::HotmailRows:
        g.SetCells(1, r, QString::number(rng.bounded(3)));
        break;
      case TSortPathKind::RowGraphic:
        g.AddCheckBox(1, r, false, false);
        g.GetCellGraphic(1, r)->SetCellType(ctRowCheckBox);
        break;
      case TSortPathKind::Images:
        g.CreateCellGraphic(1, r)->SetImageIdx(images[rng.bounded(int(std::size(images)))], haBeforeText, vaCenter);
        break;
    }
  }
  if (Kind == TSortPathKind::DataPerRow) {
    // Odd rows are checked by "T", even rows by "Y".
    g.OnGetCheckTrue = [](TObject*, int, int ARow, QString& Value) { Value = ARow % 2 ? u"T"_qs : u"Y"_qs; };
  }
  if (Kind == TSortPathKind::HotmailRows || Kind == TSortPathKind::RowGraphic) {
    g.MouseActions()->SetDisjunctRowSelect(true);
    for (int r = 1; r <= kSortPathRows; ++r)
      if (rng.bounded(2) == 1) g.SetRowSelect(r, true);
  }
  if (Kind == TSortPathKind::HiddenBoxes) {
    // Hidden rows among the sorted ones; their boxes are not compared.
    for (int r = kSortPathRows - 2; r >= 2; r -= 9) g.HideRow(r);
  }
}

struct TSortPathStyle {
  TSortStyle Style;
  const char* Name;
};

struct TSortPathCase {
  bool Indexed;
  TSortDirection Direction;
  bool Full;
};

void RunSortPath(TKitStringGrid& g, TSortPathKind Kind, TSortStyle Style, const TSortPathCase& c) {
  TSortSettings* s = g.SortSettings();
  s->SetAutoFormat(Style == ssAutomatic);
  s->SetDefaultFormat(Style);
  s->SetFull(c.Full);
  const int column = Kind == TSortPathKind::HotmailRows ? 0 : 1;
  g.SetRow(7);
  if (c.Indexed) {
    g.SortIndexes()->Clear();
    g.SortIndexes()->AddIndex(column, c.Direction == sdAscending);
    g.SortIndexes()->AddIndex(2, c.Direction != sdAscending);
    g.QSortIndexed();
  } else {
    g.Sort(column, c.Direction);
  }
}

}  // namespace

TEST(GridSortPaths, KeysAndRowPartitionGiveOneOrderOverEveryCellKind) {
  const TSortPathKind kinds[] = {TSortPathKind::Plain,       TSortPathKind::CheckBox,   TSortPathKind::TriState, TSortPathKind::DataPerRow,
                         TSortPathKind::HotmailRows, TSortPathKind::RowGraphic, TSortPathKind::Images,   TSortPathKind::HiddenBoxes};
  const TSortPathStyle styles[] = {
      {ssAutomatic, "automatic"}, {ssCheckBox, "check box"}, {ssImages, "images"}, {ssNumeric, "numeric"}};
  const TSortPathCase cases[] = {{false, sdAscending, true},
                             {false, sdDescending, true},
                             {false, sdAscending, false},
                             {true, sdAscending, true},
                             {true, sdDescending, false}};
  int n = 0;
  std::ostringstream differ;
  for (const TSortPathKind kind : kinds) {
    for (const TSortPathStyle& style : styles) {
      for (const TSortPathCase& c : cases) {
        const quint32 seed = 4100 + quint32(n);
        const bool moveRow = n % 2 == 1;
        auto keys = gridtest::NewGrid();
        auto rows = CreateUnique<TRowPathGrid>(nullptr);
        FillSortPathGrid(*keys, kind, seed, moveRow);
        FillSortPathGrid(*rows, kind, seed, moveRow);
        RunSortPath(*keys, kind, style.Style, c);
        RunSortPath(*rows, kind, style.Style, c);
        if (gridtest::ColumnTexts(*keys, kSortPathIdCol) != gridtest::ColumnTexts(*rows, kSortPathIdCol) ||
            keys->Row() != rows->Row())
          differ << SortPathKindName(kind) << ", style " << style.Name << ", "
                 << (c.Indexed ? "indexed" : "one column") << ", "
                 << (c.Direction == sdAscending ? "ascending" : "descending") << (c.Full ? ", full" : "")
                 << ", seed " << seed << "\n";
        ++n;
      }
    }
  }
  EXPECT_EQ(differ.str(), "") << "the orders (or the current rows) of the two paths differ";
}

// Image indexes at both ends of the int range order as numbers on both
// paths (a difference of two such indexes does not fit an int).
TEST(GridSortPaths, ImageIndexesFarApartSortAsNumbers) {
  const int indexes[] = {INT_MAX, -5, INT_MIN, 7, INT_MAX - 1, -1};
  const std::vector<int> ascending = {INT_MIN, -5, -1, 7, INT_MAX - 1, INT_MAX};
  for (const bool rowPath : {false, true}) {
    std::unique_ptr<TKitStringGrid> g =
        rowPath ? std::unique_ptr<TKitStringGrid>(CreateUnique<TRowPathGrid>(nullptr)) : gridtest::NewGrid();
    g->SetColCount(3);
    g->SetRowCount(int(std::size(indexes)) + 1);
    g->SetFixedRows(1);
    for (int r = 1; r <= int(std::size(indexes)); ++r) g->CreateCellGraphic(1, r)->SetImageIdx(indexes[r - 1], haBeforeText, vaCenter);
    g->SortSettings()->SetAutoFormat(false);
    g->SortSettings()->SetDefaultFormat(ssImages);
    g->Sort(1, sdAscending);
    std::vector<int> got;
    for (int r = 1; r < g->RowCount(); ++r) got.push_back(g->CellImageIdx(1, r));
    EXPECT_EQ(got, ascending) << (rowPath ? "rows' partition" : "keys");
  }
}

namespace {

// Cells supplied by the display hook: the stored text is a number, the
// shown text counts down from 1000, so the shown order is the stored order
// reversed.
class TSuppliedGrid : public TKitStringGrid {
 public:
  explicit TSuppliedGrid(TComponent* Owner, bool KeysAllowed) : TKitStringGrid(Owner), FKeys(KeysAllowed) {
    FVirtualCells = true;
  }
  void GetDisplText(int ACol, int ARow, QString& Value) override {
    TKitStringGrid::GetDisplText(ACol, ARow, Value);
    bool ok = false;
    const int v = Value.toInt(&ok);
    if (ACol == 1 && ok) Value = QString::number(1000 - v);
  }

 protected:
  bool SortKeysAllowed() override { return FKeys; }

 private:
  bool FKeys;
};

}  // namespace

TEST(GridSortPaths, SuppliedCellsSortByTheirDisplayTexts) {
  for (const bool keysAllowed : {true, false}) {
    for (const TSortDirection direction : {sdAscending, sdDescending}) {
      auto g = CreateUnique<TSuppliedGrid>(nullptr, keysAllowed);
      g->SetColCount(3);
      g->SetRowCount(41);
      g->SetFixedRows(1);
      QRandomGenerator rng(77);
      for (int r = 1; r <= 40; ++r) {
        g->SetCells(1, r, QString::number(100 + rng.bounded(800)));
        g->SetCells(2, r, QStringLiteral("r%1").arg(r));
      }
      g->Sort(1, direction);
      for (int r = 2; r <= 40; ++r) {
        const int before = g->Cells(1, r - 1).toInt(), now = g->Cells(1, r).toInt();
        if (direction == sdAscending)
          EXPECT_LE(before, now) << "row " << r << (keysAllowed ? "" : ", rows' partition");
        else
          EXPECT_GE(before, now) << "row " << r << (keysAllowed ? "" : ", rows' partition");
      }
    }
  }
}
