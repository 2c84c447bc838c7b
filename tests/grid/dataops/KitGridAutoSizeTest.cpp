// Rows and cells sized to their content: heights and widths against the
// text measured in the same font on a canvas of the test's own, lines with
// and without word wrap, multi-line, wrapped and mini-HTML cells, cells with
// a font of their own, hidden, suppressed, ignored and merged cells, the
// node column and the sort markers' room, fitting the columns into the
// control and the control to its cells, sizing while typing, a random walk
// against a plain reference, a 100,000-row run and a picture.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <functional>
#include <memory>
#include <vector>

#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridNode.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/WinUser.h"
#include "tests/harness/Harness.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestSupport.h"

namespace {

// The platform's text measuring on a bitmap canvas of its own.
class TReference {
 public:
  TReference() : FBitmap(1, 1) {}
  // The height of "gh" on one line.
  int LineHeight(TFont* Font) {
    FBitmap.Canvas()->Font()->Assign(Font);
    TRect r(0, 0, 4096, 20);
    QString gh = QStringLiteral("gh");
    FBitmap.Canvas()->TextRect(r, gh, TTextFormat{tfCalcRect, tfSingleLine});
    return r.Height();
  }
  // The size of a text wrapped in Width pixels as the painter wraps it.
  TSize Wrapped(TFont* Font, const QString& Text, int Width) {
    FBitmap.Canvas()->Font()->Assign(Font);
    TRect r(0, 0, Width, 20);
    QString text = Text;
    FBitmap.Canvas()->TextRect(r, text, TTextFormat{tfCalcRect, tfWordBreak, tfEditControl, tfExpandTabs, tfNoPrefix});
    return TSize(r.Width(), r.Height());
  }
  int Width(TFont* Font, const QString& Text) {
    FBitmap.Canvas()->Font()->Assign(Font);
    return FBitmap.Canvas()->TextWidth(Text);
  }

 private:
  TBitmap FBitmap;
};

// The size limits as the grid documents them: equal bounds mean none, a
// positive minimum lifts, a positive maximum caps (tested last).
int Limited(int Value, int Min, int Max) {
  if (Min == Max) return Value;
  if (Min > 0 && Value < Min) Value = Min;
  if (Max > 0 && Value > Max) Value = Max;
  return Value;
}

// A shown grid 600 x 400 in DejaVu Sans 9, 5 columns of 120, 8 rows of 22,
// one fixed row and column, no scroll bars or border.
class GridAutoSize : public ::testing::Test {
 public:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 700, 500);
    Grid = Create<TKitStringGrid>(Form.get());
    Grid->SetBounds(0, 0, 600, 400);
    Grid->SetBorderStyle(bsNone);
    Grid->SetScrollBars(ssNone);
    Grid->Font()->SetName(QStringLiteral("DejaVu Sans"));
    Grid->Font()->SetSize(9);
    Grid->SetColCount(5);
    Grid->SetRowCount(8);
    Grid->SetFixedRows(1);
    Grid->SetFixedCols(1);
    Grid->SetDefaultColWidth(120);
    Grid->SetDefaultRowHeight(22);
    Grid->SetWordWrap(false);
    Grid->FixedFont()->Assign(Grid->Font());
    Grid->SetParent(Form.get());
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    vcltest::Pump();
    Line = Ref.LineHeight(Grid->Font());
    ASSERT_GT(Line, 5);
  }
  void TearDown() override {
    Form.reset();
    vcltest::Pump();
  }
  // The height the line count gives a row: Padding + Lines * (line + 2)
  // within the limits, plus XYOffset.Y.
  int LinesHeight(int Lines, int Padding = 0) {
    return Limited(Padding + Lines * (Line + 2), Grid->MinRowHeight(), Grid->MaxRowHeight()) + Grid->XYOffset().Y;
  }
  // The height a row takes for content of height H with word wrap: the
  // margins and both grid lines around it.
  int ContentHeight(int H) {
    const TPoint o = Grid->XYOffset();
    const int margin = Grid->XYOffsetTopLeftOnly() ? o.Y + 2 : 2 * o.Y;
    return Limited(H + margin + 2 * Grid->GridLineWidth(), Grid->MinRowHeight(), Grid->MaxRowHeight());
  }
  // The width the wrapped text of display cell (c, r) is laid out in.
  int WrapWidth(int c, int r) {
    const TPoint o = Grid->XYOffset();
    const int inner = Grid->CellRect(c, r).Width() - (o.X + 1);
    return Grid->XYOffsetTopLeftOnly() ? inner : inner - (o.X + 1);
  }
  QImage Paint() {
    Grid->WidgetIfAllocated()->repaint();
    return Grid->BackBuffer().copy();
  }
  static void Keep(const QImage& Image, const QString& Name) {
    const QString dir = qEnvironmentVariable("TF_TEST_PICTURES");
    if (!dir.isEmpty()) Image.save(QDir(dir).filePath(Name));
  }

  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
  TReference Ref;
  int Line = 0;
};

// ---------------------------------------------------------------------------
// Rows without word wrap: lines of the grid's font

struct TLinesCase {
  const char* Name;
  bool Multiline;
  std::vector<QString> Row3;  // texts of columns 0.. of row 3
  int Padding;
  int MinHeight, MaxHeight;
  int Lines;  // the lines row 3 is sized for
};

TEST_F(GridAutoSize, RowsWithoutWordWrapTakeTheirLinesOfTheGridFont) {
  const std::vector<TLinesCase> cases = {
      {"one line", false, {u"a"_qs, u"b"_qs}, 0, 0, 0, 1},
      {"line breaks without multi-line cells count once", false, {u"a"_qs, u"a\r\nb\r\nc"_qs}, 0, 0, 0, 1},
      {"three lines in a multi-line grid", true, {u"x"_qs, u"a\r\nb\r\nc"_qs, u"a\r\nb"_qs}, 0, 0, 0, 3},
      {"the fixed column counts", true, {u"1\r\n2\r\n3\r\n4"_qs, u"a"_qs}, 0, 0, 0, 4},
      {"padding inside the limits", true, {u"a\r\nb"_qs}, 6, 0, 0, 2},
      {"a positive minimum lifts", false, {u"a"_qs}, 0, 40, 90, 1},
      {"a positive maximum caps", true, {u"1\r\n2\r\n3\r\n4\r\n5\r\n6"_qs}, 0, 0, 50, 6},
      {"equal limits mean none", true, {u"1\r\n2\r\n3"_qs}, 0, 30, 30, 3},
      {"an empty row is one line", false, {}, 0, 0, 0, 1},
  };
  for (const TLinesCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Grid->SetMultilinecells(k.Multiline);
    Grid->SetMinRowHeight(k.MinHeight);
    Grid->SetMaxRowHeight(k.MaxHeight);
    for (int c = 0; c < Grid->ColCount(); ++c)
      Grid->SetCells(c, 3, c < int(k.Row3.size()) ? k.Row3[size_t(c)] : QString());
    Grid->SetRowHeights(0, 33);
    Grid->AutoSizeRows(false, k.Padding);
    EXPECT_EQ(Grid->RowHeights(3), LinesHeight(k.Lines, k.Padding));
    EXPECT_EQ(Grid->RowHeights(5), LinesHeight(1, k.Padding));
    EXPECT_EQ(Grid->RowHeights(0), 33) << "the fixed row keeps its height";
    Grid->AutoSizeRows(true, k.Padding);
    EXPECT_EQ(Grid->RowHeights(0), LinesHeight(1, k.Padding)) << "sized with the fixed rows";
    for (int c = 0; c < Grid->ColCount(); ++c) Grid->SetCells(c, 3, QString());
  }
}

// Cells that paint otherwise than as lines of the grid's font make their
// row as high as they paint.
struct TPaintedCase {
  const char* Name;
  std::function<void(TKitStringGrid&)> Setup;
  std::function<int(GridAutoSize&)> AtLeast;  // the text height the row must hold
};

TEST_F(GridAutoSize, RowsWithoutWordWrapHoldWhatTheirCellsPaint) {
  Grid->SetMultilinecells(true);
  const std::vector<TPaintedCase> cases = {
      {"a cell font of 20 points",
       [](TKitStringGrid& g) {
         g.SetCells(2, 3, u"Big"_qs);
         g.SetFontSizes(2, 3, 20);
       },
       [](GridAutoSize& t) {
         TFont big;
         big.Assign(t.Grid->Font());
         big.SetSize(20);
         return t.Ref.LineHeight(&big);
       }},
      {"three lines in a cell font of 14 points",
       [](TKitStringGrid& g) {
         g.SetCells(1, 3, u"a\r\nb\r\nc"_qs);
         g.SetFontSizes(1, 3, 14);
       },
       [](GridAutoSize& t) {
         TFont f;
         f.Assign(t.Grid->Font());
         f.SetSize(14);
         return 3 * t.Ref.LineHeight(&f);
       }},
      {"mini-HTML with two line breaks",
       [](TKitStringGrid& g) {
         g.SetEnableHTML(true);
         g.SetCells(3, 3, u"<b>one</b><br>two<br>three"_qs);
       },
       [](GridAutoSize& t) { return 3 * t.Line; }},
      {"a cell that wraps on its own",
       [](TKitStringGrid& g) {
         g.SetCells(2, 3, u"words that do not fit on one line of this narrow column at all"_qs);
         g.SetWordWraps(2, 3, true);
       },
       [](GridAutoSize& t) { return t.Ref.Wrapped(t.Grid->Font(), t.Grid->Cells(2, 3), t.WrapWidth(2, 3)).cy; }},
      {"a zoom of 6 points",
       [](TKitStringGrid& g) {
         g.Zoom(6);
         g.SetCells(1, 3, u"zoomed"_qs);
       },
       [](GridAutoSize& t) {
         TFont f;
         f.Assign(t.Grid->Font());
         f.SetSize(f.Size() + 6);
         return t.Ref.LineHeight(&f);
       }},
  };
  for (const TPaintedCase& k : cases) {
    SCOPED_TRACE(k.Name);
    k.Setup(*Grid);
    Grid->AutoSizeRows(false, 0);
    const int needed = k.AtLeast(*this);
    EXPECT_GT(needed, Line);
    // The text and its margins fit into the row.
    EXPECT_GE(Grid->RowHeights(3), needed + Grid->XYOffset().Y + 2);
    EXPECT_GT(Grid->RowHeights(3), LinesHeight(1));
    EXPECT_EQ(Grid->RowHeights(4), LinesHeight(1)) << "plain rows keep the line height";
    // The whole text of the cell is measured as the grid paints it.
    for (int c = 0; c < Grid->ColCount(); ++c) {
      Grid->SetCells(c, 3, QString());
      Grid->SetFontSizes(c, 3, 9);
      if (Grid->FindCellProperties(c, 3)) Grid->SetWordWraps(c, 3, false);
    }
    Grid->SetEnableHTML(false);
    Grid->ZoomReset();
  }
}

// ---------------------------------------------------------------------------
// Rows with word wrap: content measured as painted

struct TWordWrapCase {
  const char* Name;
  QString Text;
  bool TopLeftOnly;
  int ColWidth;
};

TEST_F(GridAutoSize, RowsWithWordWrapTakeTheirWrappedText) {
  Grid->SetWordWrap(true);
  const std::vector<TWordWrapCase> cases = {
      {"one short line", u"short"_qs, false, 120},
      {"a sentence wrapped in a narrow column",
       u"A sentence long enough to wrap over several lines in a narrow column"_qs, false, 70},
      {"the same in a wide column", u"A sentence long enough to wrap over several lines in a narrow column"_qs, false,
       400},
      {"explicit line breaks", u"first\r\nsecond\r\nthird"_qs, false, 120},
      {"margin at the top left only", u"A sentence long enough to wrap over lines"_qs, true, 60},
  };
  for (const TWordWrapCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Grid->SetXYOffsetTopLeftOnly(k.TopLeftOnly);
    Grid->SetColWidths(2, k.ColWidth);
    Grid->SetCells(2, 4, k.Text);
    Grid->AutoSizeRows(false, 0);
    const int text = Ref.Wrapped(Grid->Font(), k.Text, WrapWidth(2, 4)).cy;
    EXPECT_EQ(Grid->RowHeights(4), ContentHeight(text));
    EXPECT_EQ(Grid->RowHeights(5), ContentHeight(0)) << "an empty row: its margins";
    Grid->AutoSizeRows(false, 5);
    EXPECT_EQ(Grid->RowHeights(4), ContentHeight(text) + 5);
    Grid->SetCells(2, 4, QString());
  }
}

// ---------------------------------------------------------------------------
// Hidden, suppressed, ignored and merged cells

TEST_F(GridAutoSize, HiddenSuppressedIgnoredAndMergedCellsDoNotCount) {
  Grid->SetMultilinecells(true);
  // Real column 2 holds five lines and is hidden; the last real column's
  // two lines are shown at display column 3.
  Grid->SetCells(2, 2, u"1\r\n2\r\n3\r\n4\r\n5"_qs);
  Grid->SetCells(4, 2, u"a\r\nb"_qs);
  Grid->HideColumn(2);
  ASSERT_EQ(Grid->ColCount(), 4);
  Grid->AutoSizeRows(false, 0);
  EXPECT_EQ(Grid->RowHeights(2), LinesHeight(2)) << "the hidden column does not count, the last one does";
  Grid->SetWordWrap(true);
  Grid->AutoSizeRows(false, 0);
  EXPECT_EQ(Grid->RowHeights(2), ContentHeight(Ref.Wrapped(Grid->Font(), u"a\r\nb"_qs, 4096).cy));
  Grid->UnHideColumn(2);
  Grid->SetWordWrap(false);

  // A suppressed row stays suppressed, in both modes and for AutoSizeCells.
  Grid->SetCells(1, 5, u"x\r\ny"_qs);
  Grid->SuppressRow(5);
  for (bool wrap : {false, true}) {
    Grid->SetWordWrap(wrap);
    Grid->AutoSizeRows(false, 0);
    EXPECT_EQ(Grid->RowHeights(5), 0) << "word wrap " << wrap;
  }
  Grid->AutoSizeCells(false, 0, 0);
  EXPECT_EQ(Grid->RowHeights(5), 0);
  Grid->UnSuppressRow(5);
  EXPECT_GT(Grid->RowHeights(5), 0);
  Grid->SetWordWrap(false);

  // A hidden row keeps the height it had and comes back with it.
  Grid->SetRowHeights(6, 41);
  Grid->SetCells(1, 6, u"p\r\nq\r\nr"_qs);
  Grid->HideRow(6);
  Grid->AutoSizeRows(false, 0);
  Grid->UnHideRow(6);
  EXPECT_EQ(Grid->RowHeights(6), 41);
  Grid->AutoSizeRows(false, 0);
  EXPECT_EQ(Grid->RowHeights(6), LinesHeight(3));

  // An ignored column does not size rows with word wrap.
  Grid->SetWordWrap(true);
  Grid->SetCells(3, 1, u"1\r\n2\r\n3\r\n4"_qs);
  Grid->IgnoreColumns()->Add(3);
  Grid->AutoSizeRow(1, 0);
  EXPECT_EQ(Grid->RowHeights(1), ContentHeight(0));
  Grid->IgnoreColumns()->Clear();
  Grid->AutoSizeRow(1, 0);
  EXPECT_EQ(Grid->RowHeights(1), ContentHeight(Ref.Wrapped(Grid->Font(), Grid->Cells(3, 1), 4096).cy));
  Grid->SetCells(3, 1, QString());

  // A vertically merged area does not size its rows; the base cell of a
  // horizontal area does, its other cells do not.
  Grid->SetCells(1, 3, u"1\r\n2\r\n3\r\n4\r\n5\r\n6"_qs);
  Grid->MergeCells(1, 3, 1, 2);
  Grid->AutoSizeRow(3, 0);
  Grid->AutoSizeRow(4, 0);
  EXPECT_EQ(Grid->RowHeights(3), ContentHeight(0));
  EXPECT_EQ(Grid->RowHeights(4), ContentHeight(0));
  Grid->SplitCells(1, 3);
  Grid->SetCells(1, 3, QString());
  Grid->SetCells(2, 7, u"a\r\nb"_qs);
  Grid->SetCells(3, 7, u"1\r\n2\r\n3\r\n4"_qs);
  Grid->MergeCells(2, 7, 2, 1);
  Grid->AutoSizeRow(7, 0);
  EXPECT_EQ(Grid->RowHeights(7), ContentHeight(Ref.Wrapped(Grid->Font(), u"a\r\nb"_qs, 4096).cy))
      << "only the base cell's two lines";
}

// No sizing leaves a row at 0 or below, where it would turn suppressed or
// hidden.
struct TVanishCase {
  const char* Name;
  std::function<void(TKitStringGrid&)> Size;
};

TEST_F(GridAutoSize, NoSizingMakesARowVanish) {
  Grid->SetXYOffset(TPoint(0, 0));
  Grid->SetGridLineWidth(0);
  const std::vector<TVanishCase> cases = {
      {"no lines", [](TKitStringGrid& g) { g.SizeRowToLines(3, 0, 0); }},
      {"negative lines", [](TKitStringGrid& g) { g.SizeRowToLines(3, -4, 0); }},
      {"a negative padding with lines", [](TKitStringGrid& g) { g.AutoSizeRows(false, -500); }},
      {"an empty row with word wrap and no margins",
       [](TKitStringGrid& g) {
         g.SetWordWrap(true);
         g.AutoSizeRows(false, 0);
       }},
      {"a negative padding with word wrap",
       [](TKitStringGrid& g) {
         g.SetWordWrap(true);
         g.AutoSizeRow(3, -500);
       }},
  };
  for (const TVanishCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Grid->SetWordWrap(false);
    k.Size(*Grid);
    for (int r = 1; r < Grid->RowCount(); ++r) EXPECT_EQ(Grid->RowHeights(r) > 0, true) << "row " << r;
    EXPECT_FALSE(Grid->IsSuppressedRow(3));
  }
}

// ---------------------------------------------------------------------------
// Cells, fitting, the control

TEST_F(GridAutoSize, AutoSizeCellsFitsEveryCell) {
  Grid->SetMultilinecells(true);
  Grid->SetCells(1, 1, u"a rather wide text in column one"_qs);
  Grid->SetCells(1, 2, u"short"_qs);
  Grid->SetCells(2, 3, u"two\r\nlines of text"_qs);
  Grid->SetCells(0, 1, u"fixed"_qs);
  Grid->SetColWidths(3, 300);
  const int fixedWidth = Grid->ColWidths(0);
  for (int padding : {0, 3}) {
    SCOPED_TRACE(padding);
    for (int r = 0; r < Grid->RowCount(); ++r) Grid->SetRowHeights(r, 10);
    Grid->AutoSizeCells(false, padding, padding);
    const int x = Grid->XYOffset().X, y = Grid->XYOffset().Y;
    EXPECT_EQ(Grid->ColWidths(1), Ref.Width(Grid->Font(), Grid->Cells(1, 1)) + padding + x);
    EXPECT_EQ(Grid->ColWidths(2), Ref.Width(Grid->Font(), u"lines of text"_qs) + padding + x);
    EXPECT_EQ(Grid->ColWidths(3), padding + x) << "an empty column: its margin";
    EXPECT_EQ(Grid->ColWidths(0), fixedWidth) << "fixed cells are left alone";
    EXPECT_EQ(Grid->RowHeights(3), 2 * Line + padding + y);
    EXPECT_EQ(Grid->RowHeights(1), Line + padding + y);
    EXPECT_EQ(Grid->RowHeights(0), 10);
  }
  // Rows only grow; columns grow only with SizeGrowOnly.
  Grid->SetRowHeights(1, 60);
  Grid->SetColWidths(1, 500);
  Grid->SetSizeGrowOnly(true);
  Grid->AutoSizeCells(false, 0, 0);
  EXPECT_EQ(Grid->RowHeights(1), 60);
  EXPECT_EQ(Grid->ColWidths(1), 500);
  Grid->SetSizeGrowOnly(false);
  Grid->AutoSizeCells(false, 0, 0);
  EXPECT_EQ(Grid->RowHeights(1), 60);
  EXPECT_LT(Grid->ColWidths(1), 500);
}

struct TFitCase {
  const char* Name;
  std::vector<int> Widths;  // of the 5 columns before fitting
  int GridWidth;
  bool DoFixed;
  TScrollBarAlways Bars;
  TBorderStyle Border;
};

TEST_F(GridAutoSize, AutoFitColumnsFillsTheControlsWidth) {
  const std::vector<TFitCase> cases = {
      {"normal columns into 600", {50, 80, 120, 60, 40}, 600, false, saNone, bsNone},
      {"all columns into 600", {50, 80, 120, 60, 40}, 600, true, saNone, bsNone},
      {"with a scroll bar and a single border", {50, 80, 120, 60, 40}, 500, false, saVert, bsSingle},
      {"shrinking wide columns", {50, 400, 300, 200, 100}, 450, false, saNone, bsNone},
  };
  for (const TFitCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Grid->SetBounds(0, 0, k.GridWidth, 400);
    Grid->SetScrollBarAlways(k.Bars);
    Grid->SetBorderStyle(k.Border);
    for (int c = 0; c < 5; ++c) Grid->SetColWidths(c, k.Widths[size_t(c)]);
    Grid->AutoFitColumns(k.DoFixed);
    const int V = k.Bars == saVert ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    const int B = k.Border == bsSingle ? (Grid->Ctl3D() ? 4 : 2) : 0;
    int sum = 0;
    for (int c = k.DoFixed ? 0 : 1; c < 5; ++c) {
      EXPECT_GT(Grid->ColWidths(c), 0);
      sum += Grid->ColWidths(c);
    }
    const int A = k.DoFixed ? k.GridWidth : k.GridWidth - Grid->ColWidths(0);
    EXPECT_EQ(sum, A - V - B);
    if (!k.DoFixed) EXPECT_EQ(Grid->ColWidths(0), 50) << "the fixed column keeps its width";
    // Widths keep their order.
    for (int c = 2; c < 5; ++c)
      if (k.Widths[size_t(c)] < k.Widths[size_t(c - 1)]) EXPECT_LE(Grid->ColWidths(c), Grid->ColWidths(c - 1) + 1);
  }
  Grid->SetScrollBarAlways(saNone);
  Grid->SetBorderStyle(bsNone);
  Grid->SetBounds(0, 0, 600, 400);

  // A suppressed column stays suppressed and takes no share.
  for (int c = 0; c < 5; ++c) Grid->SetColWidths(c, 60);
  Grid->SuppressColumn(2);
  Grid->AutoFitColumns(false);
  EXPECT_EQ(Grid->ColWidths(2), 0);
  EXPECT_EQ(Grid->ColWidths(1) + Grid->ColWidths(3) + Grid->ColWidths(4), 600 - 60);
  Grid->UnSuppressColumn(2);

  // Widths that already fill the room, or sum to 0, are left alone.
  for (int c = 1; c < 5; ++c) Grid->SetColWidths(c, 0);
  Grid->AutoFitColumns(false);
  for (int c = 1; c < 5; ++c) EXPECT_EQ(Grid->ColWidths(c), 0);

  // A control narrower than its fixed column and lines never gives a
  // column a width of 0 or below.
  for (int c = 0; c < 5; ++c) Grid->SetColWidths(c, 80);
  Grid->SetBounds(0, 0, 60, 400);
  Grid->AutoFitColumns(false);
  for (int c = 0; c < 5; ++c) EXPECT_GT(Grid->ColWidths(c), 0) << c;
  Grid->SetBounds(0, 0, 600, 400);
}

TEST_F(GridAutoSize, SizeToCellsShowsEveryCellWithItsLines) {
  Grid->SetScrollBars(ssBoth);
  Grid->SetColWidths(2, 200);
  Grid->SetRowHeights(3, 50);
  int width = 0, height = 0;
  for (int c = 0; c < Grid->ColCount(); ++c) width += Grid->ColWidths(c) + Grid->GridLineWidth();
  for (int r = 0; r < Grid->RowCount(); ++r) height += Grid->RowHeights(r) + Grid->GridLineWidth();
  Grid->SizeToCols();
  EXPECT_EQ(Grid->ClientWidth(), width);
  EXPECT_EQ(Grid->ScrollBars(), ssBoth) << "the scroll bars come back";
  // Wide enough for the columns: no horizontal bar takes room.
  Grid->SetBounds(0, 0, width + 10, 100);
  Grid->SizeToRows();
  EXPECT_EQ(Grid->ClientHeight(), height);
  Grid->SetBounds(0, 0, 100, 100);
  Grid->SizeToCells();
  vcltest::Pump();
  EXPECT_EQ(Grid->ClientWidth(), width);
  EXPECT_EQ(Grid->ClientHeight(), height);
  // The last cell shows whole: its right and bottom edges inside.
  const TRect last = Grid->CellRect(Grid->ColCount() - 1, Grid->RowCount() - 1);
  EXPECT_LE(last.Right, Grid->ClientWidth());
  EXPECT_LE(last.Bottom, Grid->ClientHeight());
}

// ---------------------------------------------------------------------------
// Column sizing: the node column and the sort markers' room

TEST_F(GridAutoSize, NodeColumnAndSortMarkersGetTheirRoom) {
  Grid->SetFixedCols(0);
  Grid->SetFixedRows(1);
  Grid->SetRowCount(12);
  // Nodes at rows 1 and 5 (level 0), a node inside the first at level 1.
  Grid->AddNode(1, 8);
  Grid->AddNode(3, 2);
  ASSERT_TRUE(Grid->HasNodes());
  int deepest = 0;
  for (int r = 0; r < Grid->RowCount(); ++r) deepest = std::max(deepest, Grid->GetNodeLevel(r));
  struct TNodeCase {
    TNodeType Type;
    int Glyph;
  };
  for (const TNodeCase& k :
       {TNodeCase{cnFlat, 4}, TNodeCase{cn3D, 6}, TNodeCase{cnLeaf, 8}, TNodeCase{cnXP, 4}, TNodeCase{cnGlyph, 0}}) {
    SCOPED_TRACE(int(k.Type));
    Grid->CellNode()->SetNodeType(k.Type);
    Grid->CellNode()->SetNodeIndent(60);
    EXPECT_EQ(Grid->NodeColumnWidth(), k.Glyph + deepest * 60);
    // Growing only: the node width holds when the text is narrower.
    Grid->SetSizeGrowOnly(true);
    Grid->SetColWidths(0, 5);
    Grid->AutoSizeCol(0, 0);
    const int text = 2 * Grid->XYOffset().X + 2 * Grid->GridLineWidth() + 2 + 16;
    EXPECT_EQ(Grid->ColWidths(0), std::max(k.Glyph + deepest * 60, text));
    Grid->SetSizeGrowOnly(false);
  }
  TBitmap glyph(22, 9);
  Grid->CellNode()->SetExpandGlyph(&glyph);
  Grid->CellNode()->SetNodeType(cnGlyph);
  EXPECT_EQ(Grid->NodeColumnWidth(), 11 + deepest * 60);

  // A sort index column's header takes 10 pixels for its marker, as the
  // sort column's does; other headers do not.
  Grid->RemoveAllNodes();
  Grid->SortSettings()->SetShow(true);
  Grid->SortSettings()->SetRow(0);
  Grid->SortSettings()->SetColumn(1);
  Grid->SortIndexes()->AddIndex(3, true);
  for (int c = 1; c < 5; ++c) Grid->SetCells(c, 0, u"Header"_qs);
  Grid->AutoSizeColumns(false, 0);
  const int plain = Ref.Width(Grid->Font(), u"Header"_qs) + 2 * Grid->XYOffset().X + 2 * Grid->GridLineWidth() + 2;
  EXPECT_EQ(Grid->ColWidths(1), plain + 10) << "the sort column";
  EXPECT_EQ(Grid->ColWidths(3), plain + 10) << "a sort index column";
  EXPECT_EQ(Grid->ColWidths(2), plain);
  EXPECT_EQ(Grid->ColWidths(4), plain);
}

// ---------------------------------------------------------------------------
// Sizing while typing

TEST_F(GridAutoSize, TypingGrowsTheCellWhereTheSettingsAsk) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->SetFocus();
  Grid->SetCol(2);
  Grid->SetRow(2);
  Grid->ShowInplaceEdit();
  vcltest::Pump();
  ASSERT_TRUE(Grid->EditMode());
  ASSERT_NE(Grid->NormalEdit(), nullptr);
  std::vector<int> endRowSize;
  Grid->OnEndRowSize = [&](TObject*, int ARow) { endRowSize.push_back(ARow); };
  const QString typed = u"a typed text that is much wider than the column"_qs;
  Grid->NormalEdit()->SetText(typed);

  // Off by default: nothing moves.
  Grid->SizeToTypedText();
  EXPECT_EQ(Grid->ColWidths(2), 120);
  EXPECT_TRUE(endRowSize.empty());

  // The column follows the editor's text.
  Grid->SizeWhileTyping()->SetWidth(true);
  Grid->SizeToTypedText();
  EXPECT_EQ(Grid->ColWidths(2),
            Ref.Width(Grid->Font(), typed) + 2 * Grid->XYOffset().X + 2 * Grid->GridLineWidth() + 2);
  EXPECT_TRUE(endRowSize.empty());
  Grid->SizeWhileTyping()->SetWidth(false);

  // With word wrap the row follows the wrapped text, then OnEndRowSize.
  Grid->SetColWidths(2, 80);
  Grid->SetWordWrap(true);
  Grid->SizeWhileTyping()->SetHeight(true);
  Grid->ColumnSize()->SetSynchWithGrid(true);
  bool synchMeanwhile = true;
  Grid->OnEndRowSize = [&](TObject*, int ARow) {
    endRowSize.push_back(ARow);
    synchMeanwhile = Grid->ColumnSize()->SynchWithGrid();
  };
  Grid->SizeToTypedText();
  EXPECT_EQ(Grid->RowHeights(2), ContentHeight(Ref.Wrapped(Grid->Font(), typed, WrapWidth(2, 2)).cy));
  EXPECT_EQ(endRowSize, std::vector<int>{2});
  EXPECT_TRUE(Grid->ColumnSize()->SynchWithGrid()) << "put back after the sizing";

  // A line break about to be typed into a multi-line cell: the row takes
  // one line more than the text has.
  Grid->SetWordWrap(false);
  Grid->SetMultilinecells(true);
  endRowSize.clear();
  Grid->SizeRowForNewLine(u"one\r\ntwo"_qs);
  EXPECT_EQ(Grid->RowHeights(2), Limited(Grid->XYOffset().Y * 2 + 3 * (Line + 2), 0, 0) + Grid->XYOffset().Y);
  EXPECT_EQ(endRowSize, std::vector<int>{2});
  Grid->SizeWhileTyping()->SetHeight(false);
  Grid->SizeRowForNewLine(u"one\r\ntwo\r\nthree"_qs);
  EXPECT_EQ(endRowSize.size(), 1u) << "off: nothing";
  Grid->OnEndRowSize = nullptr;

  // A row grown while typing in a grid that showed every row: when rows go
  // out of view the editor is laid over its cell again with the caret after
  // the last character; while every row still shows, the caret stays.
  Grid->SetMultilinecells(false);
  Grid->SetWordWrap(true);
  Grid->SizeWhileTyping()->SetHeight(true);
  struct TReshowCase {
    const char* Name;
    int ColWidth;
    bool CaretAtEnd;
  };
  for (const TReshowCase& k :
       {TReshowCase{"the row still fits", 400, false}, TReshowCase{"rows scroll out of view", 30, true}}) {
    SCOPED_TRACE(k.Name);
    for (int r = 0; r < Grid->RowCount(); ++r) Grid->SetRowHeights(r, 22);
    Grid->SetColWidths(2, k.ColWidth);
    int total = 0;
    for (int r = 0; r < Grid->RowCount(); ++r) total += Grid->RowHeights(r) + Grid->GridLineWidth();
    Grid->SetBounds(0, 0, 600, total + 4);
    vcltest::Pump();
    ASSERT_GE(Grid->VisibleRowCount() + Grid->FixedRows(), Grid->RowCount());
    Grid->NormalEdit()->SetText(typed);
    Grid->NormalEdit()->SetSelStart(0);
    Grid->SizeToTypedText();
    EXPECT_TRUE(Grid->EditMode());
    EXPECT_EQ(Grid->VisibleRowCount() + Grid->FixedRows() < Grid->RowCount(), k.CaretAtEnd);
    EXPECT_EQ(Grid->NormalEdit()->SelStart(), k.CaretAtEnd ? int(typed.size()) : 0);
  }
}

// ---------------------------------------------------------------------------
// Many steps against a plain reference

TEST_F(GridAutoSize, RandomEditsHidesAndSuppressionsAgreeWithAReference) {
  QRandomGenerator rng(20261212);
  const int cols = 6, rows = 60;
  Grid->SetColCount(cols);
  Grid->SetRowCount(rows);
  Grid->SetMultilinecells(true);
  // The reference: texts by real column, hidden columns, suppressed rows
  // and every row's height.
  std::vector<std::vector<int>> lines(cols, std::vector<int>(rows, 1));
  std::vector<bool> hidden(cols, false);
  std::vector<bool> suppressed(rows, false);
  std::vector<int> heights(rows, 22);
  auto text = [](int n) {
    QStringList parts;
    for (int i = 0; i < n; ++i) parts << QStringLiteral("l%1").arg(i);
    return parts.join(u"\r\n"_qs);
  };
  auto visibleToReal = [&](int d) {
    for (int c = 0; c < cols; ++c)
      if (!hidden[size_t(c)] && d-- == 0) return c;
    return -1;
  };
  for (int step = 0; step < 400; ++step) {
    const int op = int(rng.bounded(6));
    if (op == 0) {
      // A text of 1 to 4 lines into a real cell (shown or not).
      const int c = int(rng.bounded(cols)), r = int(rng.bounded(rows)), n = 1 + int(rng.bounded(4));
      Grid->SetCells(c, r, text(n));
      lines[size_t(c)][size_t(r)] = n;
    } else if (op == 1) {
      const int c = 1 + int(rng.bounded(cols - 1));
      int shown = 0;
      for (bool h : hidden) shown += h ? 0 : 1;
      if (!hidden[size_t(c)] && shown > 2) {
        Grid->HideColumn(c);
        hidden[size_t(c)] = true;
      }
    } else if (op == 2) {
      Grid->UnHideColumnsAll();
      std::fill(hidden.begin(), hidden.end(), false);
    } else if (op == 3) {
      const int r = 1 + int(rng.bounded(rows - 1));
      if (!suppressed[size_t(r)]) {
        Grid->SuppressRow(r);
        suppressed[size_t(r)] = true;
      } else {
        Grid->UnSuppressRow(r);
        suppressed[size_t(r)] = false;
      }
    } else {
      const int padding = int(rng.bounded(3)) * 2;
      Grid->AutoSizeRows(false, padding);
      for (int r = 1; r < rows; ++r) {
        if (suppressed[size_t(r)]) continue;
        int n = 1;
        for (int d = 0; visibleToReal(d) >= 0; ++d) n = std::max(n, lines[size_t(visibleToReal(d))][size_t(r)]);
        heights[size_t(r)] = LinesHeight(n, padding);
      }
    }
    for (int r = 1; r < rows; ++r) {
      const int expected = suppressed[size_t(r)] ? 0 : heights[size_t(r)];
      ASSERT_EQ(Grid->RowHeights(r), expected) << "step " << step << " op " << op << " row " << r;
    }
  }
}

// 100,000 rows of one to three lines: one pass, each row its lines.
TEST_F(GridAutoSize, AHundredThousandRowsSizeInOnePass) {
  const int rows = 100000;
  Grid->SetColCount(4);
  Grid->SetRowCount(rows + 1);
  Grid->SetMultilinecells(true);
  for (int r = 1; r <= rows; ++r) {
    Grid->SetCells(1, r, QStringLiteral("Name %1").arg(r));
    Grid->SetCells(2, r, r % 3 == 0 ? u"a\r\nb\r\nc"_qs : r % 3 == 1 ? u"single"_qs : u"one\r\ntwo"_qs);
    Grid->SetCells(3, r, QString::number(r * 7));
  }
  Grid->AutoSizeRows(false, 0);
  for (int r : {1, 2, 3, 50000, 99998, 99999, 100000})
    EXPECT_EQ(Grid->RowHeights(r), LinesHeight(r % 3 == 0 ? 3 : r % 3 == 1 ? 1 : 2)) << r;
}

// ---------------------------------------------------------------------------
// The picture

TEST_F(GridAutoSize, PictureOfRowsSizedToMultiLineAndWrappedCells) {
  Grid->SetMultilinecells(true);
  Grid->SetColor(clWhite);
  Grid->SetFixedCols(0);
  Grid->SetColWidths(0, 120);
  Grid->SetColWidths(1, 110);
  Grid->SetColWidths(2, 150);
  Grid->SetCells(0, 0, u"Name"_qs);
  Grid->SetCells(1, 0, u"Address"_qs);
  Grid->SetCells(2, 0, u"Note"_qs);
  Grid->SetCells(0, 1, u"Müller & Söhne"_qs);
  Grid->SetCells(1, 1, u"Hauptstraße 5\r\n10115 Berlin\r\nGermany"_qs);
  Grid->SetCells(2, 1, u"Wrapped: a note long enough to need several lines here"_qs);
  Grid->SetWordWraps(2, 1, true);
  Grid->SetCells(0, 2, u"Plain"_qs);
  Grid->SetCells(1, 2, u"one line"_qs);
  Grid->SetCells(0, 3, u"Two"_qs);
  Grid->SetCells(1, 3, u"first line\r\nsecond line"_qs);
  Grid->AutoSizeRows(false, 0);
  const QImage img = Paint();
  Keep(img, QStringLiteral("autosize-rows.png"));

  auto ink = [&](const TRect& R) {
    return probe::Count(img, probe::FarFrom(qRgb(255, 255, 255), 60),
                        QRect(R.Left + 1, R.Top + 1, R.Width() - 3, R.Height() - 3));
  };
  // Row 1 holds three lines of the address and the wrapped note: each third
  // of the address cell carries text, and the note's last line is inside.
  const TRect address = Grid->CellRect(1, 1);
  const int third = address.Height() / 3;
  for (int i = 0; i < 3; ++i)
    EXPECT_GT(ink(TRect(address.Left, address.Top + i * third, address.Right, address.Top + (i + 1) * third)), 10) << i;
  const TRect note = Grid->CellRect(2, 1);
  const int wrapped = Ref.Wrapped(Grid->Font(), Grid->Cells(2, 1), WrapWidth(2, 1)).cy;
  EXPECT_GE(note.Height(), wrapped + Grid->XYOffset().Y + 2);
  EXPECT_GT(ink(TRect(note.Left, note.Bottom - Line - 2, note.Right, note.Bottom)), 10) << "the last wrapped line";
  // Row 2 is one line high and row 3 two.
  EXPECT_EQ(Grid->RowHeights(2), LinesHeight(1));
  EXPECT_EQ(Grid->RowHeights(3), LinesHeight(2));
  const TRect two = Grid->CellRect(1, 3);
  EXPECT_GT(ink(TRect(two.Left, two.Top + two.Height() / 2, two.Right, two.Bottom)), 10) << "the second line";
  // Nothing of row 1 runs into row 2: the line between them is whole.
  EXPECT_GE(probe::Count(img, probe::IsBgr(uint32_t(ColorToRGB(Grid->GridLineColor()))),
                         QRect(address.Left, address.Bottom - 1, address.Width(), 1)),
            address.Width() - 2);
}

}  // namespace
