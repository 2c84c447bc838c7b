// The public calls of the selection, the calculations and the CSV files on a
// grid that hides part of itself, compared with its twin: a grid built the
// same way without what the first one hides. A program that asks about what
// a person sees (a selection, a shown column's sum, the saved file) must get
// the same answer from both, the calls that take a real column being given
// the real column of the same shown column.
//
// Each state of the table hides something (a column first, in the middle or
// last; a row hidden with HideRow; a row a filter hid; the rows of a
// contracted node; a merged area over a hidden column whose base column is
// shown, and one whose base column is hidden). Every probe runs over every
// rectangle of the shown cells that a selection can take (generated), every
// shown column and every shown row.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "grid/model/KitGrid.h"
#include "tests/grid/dataops/HiddenPartTwins.h"

namespace hiddenpartcalls {

using namespace hiddenpart;
constexpr int kCallCols = kTwinCols;
constexpr int kCallRows = kTwinRows;

// A call's answer as text, an exception's message included.
template <class Fn>
QString Answer(Fn&& F) {
  try {
    return F();
  } catch (const Exception& e) {
    return u"raised "_qs + e.Message();
  }
}
QString Num(double V) { return QString::number(V, 'g', 12); }

// Every rectangle of data cells, by display column and row.
std::vector<TGridRect> Rectangles(int Cols, int Rows) {
  std::vector<TGridRect> out;
  for (int l = 1; l < Cols; ++l)
    for (int r = l; r < Cols; ++r)
      for (int t = 1; t < Rows; ++t)
        for (int b = t; b < Rows; ++b) out.push_back(MakeGridRect(l, t, r, b));
  return out;
}

QString RectName(const TGridRect& R) {
  return QStringLiteral("(%1,%2)-(%3,%4)").arg(R.Left).arg(R.Top).arg(R.Right).arg(R.Bottom);
}

// The answers of the selection's calls for one selection.
QStringList SelectionAnswers(TKitStringGrid& G, const TGridRect& R) {
  G.SetSelection(R);
  QStringList out;
  out << u"SelectedColCount "_qs + QString::number(G.SelectedColCount());
  out << u"SelectedRowCount "_qs + QString::number(G.SelectedRowCount());
  out << u"SelectedText "_qs + G.SelectedText();
  out << u"SelectionSum "_qs + Answer([&] { return Num(G.SelectionSum()); });
  out << u"SelectionAvg "_qs + Answer([&] { return Num(G.SelectionAvg()); });
  out << u"SelectionMin "_qs + Answer([&] { return Num(G.SelectionMin()); });
  out << u"SelectionMax "_qs + Answer([&] { return Num(G.SelectionMax()); });
  QString picked;
  for (int r = 0; r < G.RowCount(); ++r)
    for (int c = 0; c < G.ColCount(); ++c)
      if (G.IsSelected(c, r)) picked += QStringLiteral("(%1,%2)").arg(c).arg(r);
  out << u"IsSelected "_qs + picked;
  for (int i = 0; i <= R.Bottom - R.Top + 1; ++i) out << u"GetSelectedRow "_qs + QString::number(G.GetSelectedRow(i));
  const int cells = G.SelectedCellsCount();
  out << u"SelectedCellsCount "_qs + QString::number(cells);
  for (int i = 0; i < cells; ++i)
    out << QStringLiteral("GetSelectedCell %1,%2").arg(G.GetSelectedCell(i).X).arg(G.GetSelectedCell(i).Y);
  return out;
}

// The answers of the column calculations for the shown column whose real
// column is RealCol, over the default range and over each range of rows.
// Ranges that hold a row of LeftOut are not asked about (the default range
// holds every row).
QStringList ColumnAnswers(TKitStringGrid& G, int RealCol, const std::vector<int>& LeftOut) {
  QStringList out;
  std::vector<std::pair<int, int>> ranges;
  if (LeftOut.empty()) ranges.emplace_back(-1, -1);
  for (int f = 1; f < G.RowCount(); ++f)
    for (int t = f; t < G.RowCount(); ++t)
      if (std::none_of(LeftOut.begin(), LeftOut.end(), [&](int r) { return r >= f && r <= t; }))
        ranges.emplace_back(f, t);
  for (const auto& fromTo : ranges) {
    // Named copies: clang before 16 lets no lambda capture a structured binding.
    const int f = fromTo.first, t = fromTo.second;
    const QString range = QStringLiteral(" %1..%2 ").arg(f).arg(t);
    out << u"ColumnSum"_qs + range + Answer([&] { return Num(G.ColumnSum(RealCol, f, t)); });
    out << u"ColumnAvg"_qs + range + Answer([&] { return Num(G.ColumnAvg(RealCol, f, t)); });
    out << u"ColumnMin"_qs + range + Answer([&] { return Num(G.ColumnMin(RealCol, f, t)); });
    out << u"ColumnMax"_qs + range + Answer([&] { return Num(G.ColumnMax(RealCol, f, t)); });
    out << u"ColumnStdDev"_qs + range + Answer([&] { return Num(G.ColumnStdDev(RealCol, f, t)); });
    out << u"ColumnDistinct"_qs + range + Answer([&] { return Num(G.ColumnDistinct(RealCol, f, t)); });
    out << u"ColumnCount"_qs + range + Answer([&] { return Num(G.ColumnCount(RealCol, f, t)); });
  }
  return out;
}

// The answers of the row calculations for one shown row over one shown
// column (given as its real column).
QStringList RowAnswers(TKitStringGrid& G, int ARow, int RealCol) {
  return {u"RowSum "_qs + Answer([&] { return Num(G.RowSum(ARow, RealCol, RealCol)); }),
          u"RowAvg "_qs + Answer([&] { return Num(G.RowAvg(ARow, RealCol, RealCol)); }),
          u"RowMin "_qs + Answer([&] { return Num(G.RowMin(ARow, RealCol, RealCol)); }),
          u"RowMax "_qs + Answer([&] { return Num(G.RowMax(ARow, RealCol, RealCol)); })};
}

QString ReadText(const QString& Path) {
  QFile f(Path);
  if (!f.open(QIODevice::ReadOnly)) return u"(no file)"_qs;
  return QString::fromUtf8(f.readAll());
}

// The lines of two lists that differ, for the report.
QStringList Differences(const QStringList& A, const QStringList& B) {
  QStringList out;
  for (qsizetype i = 0; i < std::max(A.size(), B.size()); ++i) {
    const QString a = i < A.size() ? A[i] : u"(none)"_qs;
    const QString b = i < B.size() ? B[i] : u"(none)"_qs;
    if (a != b) out << u"  grid: "_qs + a + u"\n  twin: "_qs + b;
  }
  return out;
}

// All that a call must leave as it was: the counts, every cell by real
// column and row, and which columns and rows are hidden.
QStringList Snapshot(TKitStringGrid& G) {
  QStringList out;
  out << QStringLiteral("ColCount %1 RowCount %2 AllColCount %3 AllRowCount %4")
             .arg(G.ColCount())
             .arg(G.RowCount())
             .arg(G.AllColCount())
             .arg(G.AllRowCount());
  QString cols, rows;
  for (int c = 0; c < G.AllColCount(); ++c) cols += G.IsHiddenColumn(c) ? u'h' : u'.';
  for (int r = 0; r < G.AllRowCount(); ++r) rows += G.IsHiddenRow(r) ? u'h' : u'.';
  out << u"hidden columns "_qs + cols << u"hidden rows "_qs + rows;
  for (int r = 0; r < G.AllRowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < G.AllColCount(); ++c) cells << G.GetCellByRealRow(c, r);
    out << QStringLiteral("real row %1: ").arg(r) + cells.join(u'|');
  }
  for (int r = 0; r < G.RowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < G.ColCount(); ++c) cells << G.Cells(G.DisplToRealCol(c), r);
    out << QStringLiteral("shown row %1: ").arg(r) + cells.join(u'|');
  }
  return out;
}

// The shown texts of a grid, row by row.
QStringList Shown(TKitStringGrid& G) {
  QStringList out;
  for (int r = 0; r < G.RowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < G.ColCount(); ++c) cells << G.Cells(G.DisplToRealCol(c), r);
    out << cells.join(u'|');
  }
  return out;
}

bool HidesColumnsOrNodeRows(const TState& S) { return S.Kind == TState::Columns || S.Kind == TState::Node; }

// Where A and its twin may rightly differ.
struct TAccepted {
  const char* Name;
  const char* Reason;
};
const TAccepted kAccepted[] = {
    {"the value of an area whose base column is hidden",
     "the area keeps its value in its base column (the column's calculations count it there, a load without "
     "SaveHiddenCells writes no hidden column): the twin's area has its base in the first shown column. The "
     "calculations of the area's rows in the columns it covers, and the load's cells of the area, are not "
     "compared"},
    {"the covered cells of an area",
     "every cell of an area follows its base cell's text, a hidden one too: a load that changes the area "
     "changes them"},
};

class HiddenPartCalls : public ::testing::TestWithParam<TState> {};

TEST_P(HiddenPartCalls, TheSelectionsCallsAnswerAsOnTheTwin) {
  TTwins t = Build(GetParam());
  ASSERT_EQ(t.A->ColCount(), t.B->ColCount());
  ASSERT_EQ(t.A->RowCount(), t.B->RowCount());
  int cases = 0;
  for (const TGridRect& r : Rectangles(t.B->ColCount(), t.B->RowCount())) {
    const QStringList diff = Differences(SelectionAnswers(*t.A, r), SelectionAnswers(*t.B, r));
    EXPECT_TRUE(diff.isEmpty()) << GetParam().Name << ", selection " << RectName(r).toStdString() << "\n"
                                << diff.join(u'\n').toStdString();
    ++cases;
  }
  EXPECT_GT(cases, 100);
}

TEST_P(HiddenPartCalls, TheColumnAndRowCalculationsAnswerAsOnTheTwin) {
  TTwins t = Build(GetParam());
  for (int d = 1; d < t.B->ColCount(); ++d) {
    const int realA = t.A->DisplToRealCol(d);
    // The rows of an area whose base column A hides, in the columns the
    // area covers (kAccepted).
    std::vector<int> leftOut;
    if (ValueInHiddenBase(GetParam(), realA))
      for (int r = GetParam().Area.Row; r <= GetParam().Area.Row + GetParam().Area.SpanY; ++r) leftOut.push_back(r);
    const QStringList diff = Differences(ColumnAnswers(*t.A, realA, leftOut), ColumnAnswers(*t.B, d, leftOut));
    EXPECT_TRUE(diff.isEmpty()) << GetParam().Name << ", shown column " << d << "\n"
                                << diff.join(u'\n').toStdString();
    for (int r = 1; r < t.B->RowCount(); ++r) {
      if (Has(leftOut, r)) continue;
      const QStringList rowDiff = Differences(RowAnswers(*t.A, r, realA), RowAnswers(*t.B, r, d));
      EXPECT_TRUE(rowDiff.isEmpty()) << GetParam().Name << ", row " << r << ", shown column " << d << "\n"
                                     << rowDiff.join(u'\n').toStdString();
    }
  }
}

TEST_P(HiddenPartCalls, ASavedFileHoldsWhatTheTwinsFileHolds) {
  TTwins t = Build(GetParam());
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString a = dir.filePath(u"a.csv"_qs), b = dir.filePath(u"b.csv"_qs);
  t.A->SaveToCSV(a, false);
  t.B->SaveToCSV(b, false);
  EXPECT_EQ(ReadText(a), ReadText(b)) << GetParam().Name << ", the whole grid";
  for (const TGridRect& r : Rectangles(t.B->ColCount(), t.B->RowCount())) {
    t.A->SaveToCSV(a, r, false);
    t.B->SaveToCSV(b, r, false);
    EXPECT_EQ(ReadText(a), ReadText(b)) << GetParam().Name << ", rectangle " << RectName(r).toStdString();
  }
}

// A range that reaches past the shown rows is read by real row, the hidden
// rows included: the sum, the smallest and largest value and the distinct
// texts are those of the grid with nothing hidden over the same real rows.
TEST_P(HiddenPartCalls, ARangeBeyondTheShownRowsCountsTheHiddenRowsAsTheFullGridDoes) {
  const TState& s = GetParam();
  TTwins t = Build(s);
  auto full = Full(s, false);
  const int last = t.A->AllRowCount();  // past the shown rows whenever a row is hidden
  for (int c = 1; c < kCallCols; ++c)
    for (int from = 1; from < kCallRows; ++from) {
      if (t.A->IsHiddenColumn(c) || t.A->IsHiddenRow(from)) continue;
      const auto answers = [&](TKitStringGrid& G, int To) {
        return QStringList{
            u"ColumnSum "_qs + Answer([&] { return Num(G.ColumnSum(c, from, To)); }),
            u"ColumnMax "_qs + Answer([&] { return Num(G.ColumnMax(c, from, To)); }),
            u"ColumnDistinct "_qs + Answer([&] { return Num(G.ColumnDistinct(c, from, To)); }),
        };
      };
      // The full grid reads its real rows as shown rows, up to its last.
      const QStringList diff = Differences(answers(*t.A, last), answers(*full, kCallRows - 1));
      EXPECT_TRUE(diff.isEmpty()) << s.Name << ", column " << c << " from row " << from << "\n"
                                  << diff.join(u'\n').toStdString();
    }
}

// With SaveHiddenCells a save writes the columns A hides and the rows of its
// contracted nodes: the file is the one of the grid with nothing hidden
// (rows HideRow or a filter hid are not written: the file is the twin's).
// A comes back exactly as it was.
TEST_P(HiddenPartCalls, ASaveWithHiddenCellsWritesWhatIsHiddenAndLeavesTheGridAsItWas) {
  const TState& s = GetParam();
  TTwins t = Build(s);
  auto full = Full(s);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString a = dir.filePath(u"a.csv"_qs), b = dir.filePath(u"b.csv"_qs);
  const QStringList before = Snapshot(*t.A);
  t.A->SetSaveHiddenCells(true);
  t.A->SaveToCSV(a, false);
  TKitStringGrid& other = HidesColumnsOrNodeRows(s) ? *full : *t.B;
  other.SetSaveHiddenCells(true);
  other.SaveToCSV(b, false);
  EXPECT_EQ(ReadText(a), ReadText(b)) << s.Name;
  const QStringList diff = Differences(Snapshot(*t.A), before);
  EXPECT_TRUE(diff.isEmpty()) << s.Name << ": the grid after the save\n" << diff.join(u'\n').toStdString();
}

// With SaveHiddenCells a file saved by the grid and loaded into the same
// grid built again, its cells emptied, gives back every cell, hidden ones
// included, and leaves the columns, rows and their hiding as they were.
TEST_P(HiddenPartCalls, AFileSavedWithHiddenCellsLoadsBackEveryCell) {
  const TState& s = GetParam();
  TTwins t = Build(s);
  TTwins again = Build(s);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(u"all.csv"_qs);
  t.A->SetSaveHiddenCells(true);
  t.A->SaveToCSV(file, false);
  for (int c = 0; c < again.A->AllColCount(); ++c)
    for (int r = 0; r < again.A->AllRowCount(); ++r)
      if (!again.A->IsHiddenRow(r)) again.A->SetCells(c, again.A->RealToDisplRow(r), QString());
  again.A->SetSaveHiddenCells(true);
  again.A->LoadFromCSV(file);
  const QStringList diff = Differences(Snapshot(*again.A), Snapshot(*t.A));
  EXPECT_TRUE(diff.isEmpty()) << s.Name << "\n" << diff.join(u'\n').toStdString();
}

// A file saved without SaveHiddenCells and loaded again fills the shown
// cells as on the twin; the cells A hides keep their texts.
TEST_P(HiddenPartCalls, ALoadFillsTheShownCellsAndLeavesTheHiddenOnes) {
  const TState& s = GetParam();
  TTwins t = Build(s);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(u"in.csv"_qs);
  {
    // The twin's texts, each with an L after it.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int r = t.B->SaveStartRow(); r <= t.B->SaveEndRow(); ++r) {
      QStringList fields;
      for (int c = t.B->SaveStartCol(); c <= t.B->SaveEndCol(); ++c) fields << t.B->Cells(c, r) + u"L"_qs;
      f.write((fields.join(u',') + u"\r\n"_qs).toUtf8());
    }
  }
  // The texts A holds before the load, by real column and row.
  std::vector<QStringList> before;
  for (int c = 0; c < t.A->AllColCount(); ++c) {
    before.emplace_back();
    for (int r = 0; r < t.A->AllRowCount(); ++r) before.back() << t.A->GetCellByRealRow(c, r);
  }
  t.A->LoadFromCSV(file);
  t.B->LoadFromCSV(file);
  // The cells of an area whose base column A hides keep the area's value
  // (kAccepted): the twin's are set to it as it was.
  for (int d = 1; d < t.B->ColCount(); ++d)
    for (int r = 1; r < t.B->RowCount(); ++r)
      if (ValueInHiddenBase(s, t.A->DisplToRealCol(d)) && InArea(s, t.A->DisplToRealCol(d), r))
        t.B->SetCells(d, r, FullText(s.Area.Col, s.Area.Row));
  const QStringList shownDiff = Differences(Shown(*t.A), Shown(*t.B));
  EXPECT_TRUE(shownDiff.isEmpty()) << s.Name << ": the shown cells\n" << shownDiff.join(u'\n').toStdString();
  // The hidden cells: those of hidden columns and hidden rows, but for the
  // covered cells of an area (kAccepted).
  for (int c = 0; c < t.A->AllColCount(); ++c)
    for (int r = 0; r < t.A->AllRowCount(); ++r)
      if ((t.A->IsHiddenColumn(c) || t.A->IsHiddenRow(r)) && !InArea(s, c, r))
        EXPECT_EQ(t.A->GetCellByRealRow(c, r), before[size_t(c)][r]) << s.Name << ": hidden cell " << c << "," << r;
  EXPECT_EQ(t.A->AllColCount(), kCallCols) << s.Name;
  EXPECT_EQ(t.A->AllRowCount(), kCallRows) << s.Name;
}

// With SaveHiddenCells the selection's text holds the columns A hides
// within it: the text of the grid with nothing hidden over the real columns
// the selection spans (rows HideRow, a filter or a node hid are not in it).
TEST_P(HiddenPartCalls, TheSelectionsTextWithHiddenCellsHoldsTheHiddenColumns) {
  const TState& s = GetParam();
  TTwins t = Build(s);
  auto full = Full(s);
  TKitStringGrid& other = s.Kind == TState::Columns ? *full : *t.B;
  t.A->SetSaveHiddenCells(true);
  other.SetSaveHiddenCells(true);
  for (const TGridRect& r : Rectangles(t.B->ColCount(), t.B->RowCount())) {
    t.A->SetSelection(r);
    // The real columns from the first to the last the rectangle shows, the
    // hidden ones between and beside them included as the save writes them.
    TGridRect o = r;
    if (s.Kind == TState::Columns) {
      o.Left = t.A->DisplToRealCol(r.Left);
      o.Right = t.A->DisplToRealCol(r.Right);
      while (o.Left > 1 && t.A->IsHiddenColumn(o.Left - 1)) --o.Left;
      while (o.Right < kCallCols - 1 && t.A->IsHiddenColumn(o.Right + 1)) ++o.Right;
    }
    other.SetSelection(o);
    EXPECT_EQ(t.A->SelectedText(), other.SelectedText()) << s.Name << ", selection " << RectName(r).toStdString();
  }
}

// The disjunct selections: cells picked with SelectCells, and rows picked
// one by one, answer as on the twin.
TEST_P(HiddenPartCalls, TheDisjunctSelectionsAnswerAsOnTheTwin) {
  const TState& s = GetParam();
  TTwins t = Build(s);
  for (const TGridRect& r : Rectangles(t.B->ColCount(), t.B->RowCount())) {
    const auto answers = [&](TKitStringGrid& G) {
      G.MouseActions()->SetDisjunctCellSelect(true);
      G.SelectCells(r.Left, r.Top, r.Right, r.Bottom);
      QStringList out;
      out << u"SelectedCellsCount "_qs + QString::number(G.SelectedCellsCount());
      for (int i = 0; i < G.SelectedCellsCount(); ++i)
        out << QStringLiteral("GetSelectedCell %1,%2").arg(G.GetSelectedCell(i).X).arg(G.GetSelectedCell(i).Y);
      QString picked;
      for (int row = 0; row < G.RowCount(); ++row)
        for (int c = 0; c < G.ColCount(); ++c)
          if (G.IsSelected(c, row) || G.GetSelectedCells(c, row)) picked += QStringLiteral("(%1,%2)").arg(c).arg(row);
      out << u"IsSelected "_qs + picked;
      G.MouseActions()->SetDisjunctCellSelect(false);
      return out;
    };
    const QStringList diff = Differences(answers(*t.A), answers(*t.B));
    EXPECT_TRUE(diff.isEmpty()) << s.Name << ", cells " << RectName(r).toStdString() << "\n"
                                << diff.join(u'\n').toStdString();
  }
  for (bool persistent : {false, true}) {
    for (int first = 1; first < t.B->RowCount(); ++first) {
      const auto answers = [&](TKitStringGrid& G) {
        G.MouseActions()->SetDisjunctRowSelect(true);
        G.MouseActions()->SetRowSelectPersistent(persistent);
        G.ClearRowSelect();
        // Rows first and first + 2, picked as the pick list names them.
        for (int d : {first, first + 2})
          if (d < G.RowCount()) G.SetRowSelect(G.RowSelectIndex(d), true);
        G.SetSelection(MakeGridRect(1, first, G.ColCount() - 1, first));
        QStringList out;
        out << u"SelectedRowCount "_qs + QString::number(G.SelectedRowCount());
        for (int i = 0; i < 3; ++i) out << u"GetSelectedRow "_qs + QString::number(G.GetSelectedRow(i));
        out << u"SelectedText "_qs + G.SelectedText();
        QString picked;
        for (int row = 0; row < G.RowCount(); ++row)
          if (G.IsSelected(1, row)) picked += QStringLiteral("(%1)").arg(row);
        out << u"IsSelected "_qs + picked;
        G.ClearRowSelect();
        G.MouseActions()->SetDisjunctRowSelect(false);
        return out;
      };
      const QStringList a = answers(*t.A), b = answers(*t.B);
      // (GetSelectedRow answers shown rows whichever way the pick list is
      // kept.)
      const QStringList diff = Differences(a, b);
      EXPECT_TRUE(diff.isEmpty()) << s.Name << ", rows from " << first << (persistent ? ", persistent" : "") << "\n"
                                  << diff.join(u'\n').toStdString();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(States, HiddenPartCalls, ::testing::ValuesIn(kTwinStates),
                         [](const ::testing::TestParamInfo<TState>& Info) {
                           QString n = QString::fromUtf8(Info.param.Name);
                           n.replace(QRegularExpression(u"[^A-Za-z0-9]+"_qs), u"_"_qs);
                           return n.toStdString();
                         });

}  // namespace hiddenpartcalls
