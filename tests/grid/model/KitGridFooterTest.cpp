// The floating footer: showing and hiding it (fixed footer rows, the added
// preview row, the hidden last row), its calculation of every column type
// over the data rows, the preview template, and the panel painted in each
// style.

#include <gtest/gtest.h>

#include <QDir>
#include <functional>
#include <QImage>

#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

// One fixed row, three data rows and the footer row; column 1 holds
// 10, text, 20; column 2 is empty; column 3 holds a, A, b.
std::unique_ptr<TKitStringGrid> FooterGrid() {
  auto g = NewGrid();
  g->SetColCount(5);
  g->SetFixedRows(1);
  g->SetRowCount(5);
  const QStringList c1{"10", "text", "20"}, c3{"a", "A", "b"};
  for (int i = 0; i < 3; ++i) {
    g->SetCells(1, i + 1, c1[i]);
    g->SetCells(3, i + 1, c3[i]);
  }
  return g;
}

}  // namespace

TEST(GridFooter, ShowingTheLastRowFooterFixesItsRow) {
  auto g = FooterGrid();
  g->SetCells(1, 4, "1000");
  EXPECT_DOUBLE_EQ(g->ColumnSum(1), 1030);
  g->FloatingFooter()->SetVisible(true);
  EXPECT_EQ(g->FixedFooters(), 1);
  EXPECT_TRUE(g->HideLastRow());
  EXPECT_EQ(g->RowCount(), 5);
  // The aggregates stop before the footer row.
  EXPECT_DOUBLE_EQ(g->ColumnSum(1), 30);
  EXPECT_DOUBLE_EQ(g->ColumnCount(1), 3);
  g->FloatingFooter()->SetVisible(false);
  EXPECT_EQ(g->FixedFooters(), 0);
  EXPECT_FALSE(g->HideLastRow());
}

TEST(GridFooter, PreviewStylesAddOneRowAndRemoveIt) {
  auto g = FooterGrid();
  g->FloatingFooter()->SetFooterStyle(fsColumnPreview);
  g->FloatingFooter()->SetVisible(true);
  EXPECT_EQ(g->RowCount(), 6);
  EXPECT_EQ(g->FixedFooters(), 0);
  g->FloatingFooter()->SetVisible(true);
  EXPECT_EQ(g->RowCount(), 6);
  g->FloatingFooter()->SetFooterStyle(fsCustomPreview);
  EXPECT_EQ(g->RowCount(), 6);
  g->FloatingFooter()->SetVisible(false);
  EXPECT_EQ(g->RowCount(), 5);
  g->FloatingFooter()->SetVisible(true);
  g->FloatingFooter()->SetFooterStyle(fsFixedLastRow);
  EXPECT_EQ(g->RowCount(), 5);
}

// Each calculation type written into the footer cell by the footer
// calculation, over the data rows only.
TEST(GridFooter, CalculationWritesEveryColumnType) {
  auto g = FooterGrid();
  g->SetFloatFormat("%.2f");
  g->FloatingFooter()->SetVisible(true);
  struct TTypeCase {
    TColumnCalcType Type;
    int Col;
    QString Expected;
  } cases[] = {
      {acSUM, 1, "30.00"},       // the text cell is skipped
      {acAVG, 1, "10.00"},       // ... but divides
      {acMIN, 1, "10.00"},       //
      {acMAX, 1, "20.00"},       //
      {acCOUNT, 1, "3"},         // data rows
      {acDISTINCT, 3, "2.00"},   // a, A, b without case
      {acSTDDEV, 2, "0.00"},     // empty cells count as 0
      {acSUM, 2, "0.00"},        // an empty column
      {acNONE, 4, "keep"},       // nothing written
      {acSPREAD, 4, "keep"},     //
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Type));
    g->SetCells(c.Col, 4, "keep");
    g->FloatingFooter()->SetColumnCalc(c.Col, c.Type);
    EXPECT_EQ(g->FloatingFooter()->GetColumnCalc(c.Col), c.Type);
    EXPECT_EQ(g->Cells(c.Col, 4), c.Expected);
  }
  // A column with no cell properties in its footer cell has no type.
  EXPECT_EQ(g->FloatingFooter()->GetColumnCalc(0), acNONE);
  // Cells changed later are counted by the next recalculation.
  g->FloatingFooter()->SetColumnCalc(1, acSUM);
  g->SetCells(1, 2, "5");
  g->RecalcAllFooters();
  EXPECT_EQ(g->Cells(1, 4), "35.00");
}

TEST(GridFooter, CustomColumnsAskTheGridThenTheFooter) {
  auto g = FooterGrid();
  g->FloatingFooter()->SetVisible(true);
  g->FloatingFooter()->SetColumnCalc(2, acCUSTOM);
  EXPECT_EQ(g->Cells(2, 4), "");
  int askedRow = -1;
  g->FloatingFooter()->OnCalcFooter = [&](TObject*, int ACol, int ARow, QString& Value) {
    askedRow = ARow;
    Value = QStringLiteral("footer %1").arg(ACol);
  };
  g->RecalcFooterColumn(2);
  EXPECT_EQ(g->Cells(2, 4), "footer 2");
  EXPECT_EQ(askedRow, 4);
  g->OnCalcFooter = [](TObject*, int, int, QString& Value) { Value = "grid"; };
  g->CalcFooter(-1);
  EXPECT_EQ(g->Cells(2, 4), "grid");
}

TEST(GridFooter, NoCalculationWhenSwitchedOffOrInAnotherStyle) {
  auto g = FooterGrid();
  g->FloatingFooter()->SetVisible(true);
  g->FloatingFooter()->SetColumnCalc(1, acSUM);
  EXPECT_EQ(g->Cells(1, 4), Format(g->FloatFormat(), {30.0}));
  g->SetCells(1, 4, "old");
  g->FloatingFooter()->SetEnableCalculation(false);
  g->RecalcAllFooters();
  EXPECT_EQ(g->Cells(1, 4), "old");
  g->FloatingFooter()->SetEnableCalculation(true);
  g->FloatingFooter()->SetVisible(false);
  g->RecalcAllFooters();
  EXPECT_EQ(g->Cells(1, 4), "old");
}

TEST(GridFooter, TemplateTags) {
  auto g = FooterGrid();
  g->SetCells(1, 2, "Smith");
  g->SetCells(3, 2, "42");
  g->SetRow(2);
  struct TTemplateCase {
    const char* Template;
    const char* Expected;
  } cases[] = {
      {"Name: <#1> (<#3>)", "Name: Smith (42)"},
      {"<#1><#1>", "SmithSmith"},
      {"no tags", "no tags"},
      {"", ""},
      {"<#x> gone", " gone"},       // not an integer: the tag disappears
      {"<#9>|<#-1>|", "||"},        // not a column: nothing
      {"a <#1", "a <#1"},           // no closing ">": kept as written
      {"<b><#1></b>", "<b>Smith</b>"},  // other tags pass
      {"<#1>>", "Smith>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Template);
    EXPECT_EQ(g->ExpandFooterTemplate(QString::fromUtf8(c.Template)), QString::fromUtf8(c.Expected));
  }
  // A merged cell gives its base cell's text.
  g->MergeCells(3, 1, 1, 2);
  g->SetCells(3, 1, "base");
  EXPECT_EQ(g->ExpandFooterTemplate("<#3>"), "base");
}

// ---------------------------------------------------------------------------
// The panel painted

namespace {

class FooterPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 500, 300);
    Grid = Create<TKitStringGrid>(Form.get());
    Grid->SetBounds(0, 0, 420, 200);
    Grid->SetBorderStyle(bsNone);
    Grid->SetScrollBars(ssNone);
    Grid->SetColCount(4);
    Grid->SetRowCount(6);
    Grid->SetFixedRows(1);
    Grid->SetFixedCols(1);
    Grid->SetDefaultColWidth(90);
    Grid->SetDefaultRowHeight(22);
    Grid->SetColor(0xFFFFFF);
    for (int r = 1; r <= 4; ++r) {
      Grid->SetCells(1, r, QString::number(r * 100));
      Grid->SetCells(2, r, QStringLiteral("name %1").arg(r));
    }
    Grid->SetParent(Form.get());
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
  }
  void TearDown() override {
    Form.reset();
    vcltest::Pump();
  }
  QImage PaintFooter() {
    TFooterPanel* panel = Grid->FooterPanel();
    vcltest::Pump();
    panel->WidgetIfAllocated()->repaint();
    return panel->BackBuffer().copy();
  }
  static void Keep(const QImage& Image, const QString& Name) {
    const QString dir = qEnvironmentVariable("TF_TEST_PICTURES");
    if (!dir.isEmpty()) Image.save(QDir(dir).filePath(Name));
  }
  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
};

// Columns 0..3 are 90 wide: the painted width is 360 of the panel's 420.
constexpr int kPainted = 360;

}  // namespace

TEST_F(FooterPaintTest, LastRowStyleShowsTheCalculatedCells) {
  TFloatingFooter* ff = Grid->FloatingFooter();
  ff->SetColor(0xC0FFC0);  // light green
  ff->SetBorderColor(0x0000FF);
  ff->SetVisible(true);
  ff->SetColumnCalc(1, acSUM);
  EXPECT_EQ(Grid->Cells(1, 5), Format(Grid->FloatFormat(), {1000.0}));
  const QImage img = PaintFooter();
  Keep(img, "footer-last-row.png");
  ASSERT_GT(img.height(), 10);
  EXPECT_EQ(Grid->FooterPanel()->PaintedWidth(), kPainted);
  // The border line along the top, over the painted width only.
  EXPECT_EQ(probe::BgrAt(img, 50, 0), 0x0000FFu);
  EXPECT_EQ(probe::BgrAt(img, kPainted + 20, 0), 0xFFFFFFu);
  // Beyond the columns: the grid's colour.
  EXPECT_EQ(probe::BgrAt(img, kPainted + 20, img.height() / 2), 0xFFFFFFu);
  // The sum is drawn as text in column 1 (dark pixels there), none in the
  // empty column 3.
  const QRect col1(90 + 2, 2, 86, img.height() - 4), col3(270 + 2, 2, 86, img.height() - 4);
  EXPECT_GT(probe::Count(img, [](QRgb p) { return probe::Luminance(p) < 100; }, col1), 10);
  EXPECT_EQ(probe::Count(img, [](QRgb p) { return probe::Luminance(p) < 100; }, col3), 0);
}

TEST_F(FooterPaintTest, NoBorderLineWithoutBorderColor) {
  TFloatingFooter* ff = Grid->FloatingFooter();
  ff->SetVisible(true);
  ff->SetBorderColor(0x0000FF);
  const QRect top(0, 0, kPainted, 1);
  EXPECT_EQ(probe::Count(PaintFooter(), probe::IsBgr(0x0000FF), top), kPainted);
  ff->SetBorderColor(clNone);
  EXPECT_EQ(probe::Count(PaintFooter(), probe::IsBgr(0x0000FF), top), 0);
}

TEST_F(FooterPaintTest, CustomPreviewDrawsTheExpandedTemplate) {
  TFloatingFooter* ff = Grid->FloatingFooter();
  ff->SetColor(0xFFFFFF);
  ff->SetFooterStyle(fsCustomPreview);
  ff->SetCustomTemplate("<b>Row:</b> <#2>");
  ff->SetVisible(true);
  Grid->SetRow(3);
  const QImage img = PaintFooter();
  Keep(img, "footer-custom-preview.png");
  // The sunken frame: grey along the bottom, white along the top.
  EXPECT_EQ(probe::BgrAt(img, 100, img.height() - 1), 0x808080u);
  EXPECT_EQ(probe::BgrAt(img, kPainted - 1, 5), 0x808080u);
  // Text within the painted part.
  const QRect text(2, 2, kPainted - 4, img.height() - 4);
  EXPECT_GT(probe::Count(img, [](QRgb p) { return probe::Luminance(p) < 100; }, text), 20);
}

TEST_F(FooterPaintTest, CustomPaintLeavesItToTheEvent) {
  TFloatingFooter* ff = Grid->FloatingFooter();
  ff->SetFooterStyle(fsCustomPaint);
  ff->SetColumn(2);
  ff->SetVisible(true);
  int col = -1;
  Grid->OnPaintFooter = [&](TObject*, int ACol, TRect Rect, TCanvas* Canvas) {
    col = ACol;
    Canvas->Brush()->SetColor(0x00FF00);
    Canvas->FillRect(Rect);
  };
  const QImage img = PaintFooter();
  EXPECT_EQ(col, 2);
  EXPECT_EQ(probe::BgrAt(img, 400, 5), 0x00FF00u);
}

TEST_F(FooterPaintTest, HintsOfFooterCells) {
  TFloatingFooter* ff = Grid->FloatingFooter();
  ff->SetVisible(true);
  QStringList asked;
  Grid->OnGridHint = [&](TObject*, int ARow, int ACol, QString& Hint) {
    asked << QStringLiteral("%1,%2").arg(ACol).arg(ARow);
    Hint = QStringLiteral("column %1").arg(ACol);
  };
  auto hintAt = [&](int X, QString& Shown) {
    THintInfo info;
    info.CursorPos = TPoint(X, 5);
    const LRESULT veto = Grid->FooterPanel()->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    Shown = info.HintStr;
    return veto == 0;
  };
  QString shown;
  // Without ShowHint the event is asked but no hint shows.
  EXPECT_FALSE(hintAt(200, shown));
  ff->SetShowHint(true);
  EXPECT_TRUE(hintAt(200, shown));
  EXPECT_EQ(shown, "column 2");
  // Within the fixed column, and beyond the last column (none: no event).
  EXPECT_TRUE(hintAt(10, shown));
  EXPECT_EQ(shown, "column 0");
  EXPECT_FALSE(hintAt(kPainted + 10, shown));
  EXPECT_EQ(asked, (QStringList{"2,5", "2,5", "0,5"}));
  // Columns under points, and the cell a click reports.
  EXPECT_EQ(Grid->FooterPanel()->ColumnAt(89), 0);
  EXPECT_EQ(Grid->FooterPanel()->ColumnAt(90), 1);
  EXPECT_EQ(Grid->FooterPanel()->ColumnAt(359), 3);
  EXPECT_EQ(Grid->FooterPanel()->ColumnAt(360), -1);
  int col = -1, row = -1;
  Grid->FooterPanel()->MouseToCell(150, 5, col, row);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, 5);
}

namespace {

// A grid that takes its footer calculation over: it logs every call and
// writes its own text, or lets the grid calculate.
class TOwnFooterGrid : public TKitStringGrid {
 public:
  using TKitStringGrid::TKitStringGrid;
  QList<int> Calls;
  bool Own = true;
  void CalcFooter(int ACol) override {
    Calls << ACol;
    if (Own)
      SetCells(1, RowCount() - 1, QStringLiteral("own %1").arg(ACol));
    else
      TKitStringGrid::CalcFooter(ACol);
  }
};

}  // namespace

// The grid's own recalculations (a new row count, the footer's columns)
// go through the footer calculation a descendant may replace.
TEST(GridFooter, ADescendantTakesTheFooterCalculationOver) {
  struct Case {
    const char* What;
    bool Own;
    const char* Expected;  // the footer cell of column 1 after RowCount 6
  };
  const Case cases[] = {{"taken over", true, "own -1"}, {"left to the grid", false, "30.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    auto g = CreateUnique<TOwnFooterGrid>(nullptr);
    g->SetColCount(5);
    g->SetFixedRows(1);
    g->SetRowCount(5);
    g->SetCells(1, 1, "10");
    g->SetCells(1, 2, "20");
    g->SetFloatFormat("%.2f");
    g->Own = c.Own;
    g->FloatingFooter()->SetVisible(true);
    g->FloatingFooter()->SetColumnCalc(1, acSUM);
    g->Calls.clear();
    g->SetRowCount(6);
    EXPECT_TRUE(g->Calls.contains(-1));
    EXPECT_EQ(g->Cells(1, 5), QString::fromLatin1(c.Expected));
  }
}

// Stretching the columns to the grid's width takes the horizontal scroll bar
// away; the floating footer panel still sits on the grid's bottom edge.
TEST(GridFooter, TheFooterPanelStaysAtTheBottomWhenAStretchTakesTheScrollBarAway) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(20, 60, 520, 360);
  auto* g = Create<TKitStringGrid>(form.get());
  g->SetBounds(0, 0, 400, 300);
  g->SetScrollBars(ssBoth);
  g->SetColCount(8);
  g->SetRowCount(6);
  g->SetDefaultColWidth(120);
  g->SetParent(form.get());
  ASSERT_TRUE(vcltest::ShowAndActivate(form.get()));
  g->FloatingFooter()->SetVisible(true);
  vcltest::Pump();
  TWinControl* panel = g->FooterPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->Visible());
  const int before = g->ClientHeight();
  EXPECT_EQ(panel->Top() + panel->Height(), before);
  g->ColumnSize()->SetStretchAll(true);
  g->ColumnSize()->SetStretch(true);
  vcltest::Pump();
  ASSERT_GT(g->ClientHeight(), before) << "the horizontal bar went";
  EXPECT_EQ(panel->Top() + panel->Height(), g->ClientHeight()) << "the panel is on the bottom edge";
}

// With CalculateHiddenRows (the default) rows hidden from view still count:
// every calculation type gives in the footer what it gives when nothing is
// hidden, whichever rows are hidden and whatever the cells hold (HTML
// included, which the shown rows are read through).
TEST(GridFooter, HiddenRowsCountAsWhenTheyAreShown) {
  // Eight data rows, the footer row below them.
  const QStringList numbers{"2", "4", "4", "4", "5", "5", "7", "9"};
  const QStringList marked{
      "<font color=\"red\">5</font>", "3", "<b>1.5</b>", "<font size=\"3\">8</font>", "2", "<i>-4</i>", "6", "1"};
  const QStringList texts{"a", "A", "b", "", "c", "b", "d", "a"};
  const auto makeGrid = [&] {
    auto g = NewGrid();
    g->SetColCount(4);
    g->SetFixedRows(1);
    g->SetRowCount(10);
    g->SetFloatFormat("%.4f");
    for (int i = 0; i < 8; ++i) {
      g->SetCells(1, i + 1, numbers[i]);
      g->SetCells(2, i + 1, marked[i]);
      g->SetCells(3, i + 1, texts[i]);
    }
    g->FloatingFooter()->SetVisible(true);
    return g;
  };
  struct TCalc {
    const char* Name;
    TColumnCalcType Type;
    int Col;
  } const calcs[] = {{"sum", acSUM, 1},           {"average", acAVG, 1}, {"minimum", acMIN, 1},
                     {"maximum", acMAX, 1},       {"count", acCOUNT, 1}, {"deviation", acSTDDEV, 1},
                     {"distinct", acDISTINCT, 1}, {"sum", acSUM, 2},     {"average", acAVG, 2},
                     {"minimum", acMIN, 2},       {"maximum", acMAX, 2}, {"deviation", acSTDDEV, 2},
                     {"distinct", acDISTINCT, 3}, {"sum", acSUM, 3}};
  struct THiding {
    const char* Name;
    int From, To;  // real rows
  } const hidings[] = {
      {"the first data row", 1, 1}, {"a row in the middle", 4, 4}, {"the last data row", 8, 8}, {"three rows", 2, 4}};
  for (const TCalc& calc : calcs) {
    auto shown = makeGrid();
    shown->FloatingFooter()->SetColumnCalc(calc.Col, calc.Type);
    const QString expected = shown->Cells(calc.Col, shown->RowCount() - 1);
    for (const THiding& h : hidings) {
      SCOPED_TRACE(QStringLiteral("%1 of column %2, hiding %3")
                       .arg(QLatin1String(calc.Name))
                       .arg(calc.Col)
                       .arg(QLatin1String(h.Name))
                       .toStdString());
      auto g = makeGrid();
      g->FloatingFooter()->SetColumnCalc(calc.Col, calc.Type);
      g->HideRows(h.From, h.To);
      ASSERT_EQ(g->RowCount(), 10 - (h.To - h.From + 1));
      g->RecalcAllFooters();
      // (Twice: a calculation must not read what the one before wrote.)
      g->RecalcAllFooters();
      EXPECT_EQ(g->Cells(calc.Col, g->RowCount() - 1), expected);
    }
  }
}

// Rows picked by dragging down the row headers stop at the last data row:
// the footer row is no row of the data, whether the drag ends on its header
// or goes on below it.
TEST(GridFooter, ARowHeaderDragSelectsNoFooterRow) {
  vcltest::TManualClock clock;
  TForm form(nullptr);
  form.SetBounds(0, 0, 420, 320);
  TKitStringGrid* g = Create<TKitStringGrid>(&form);
  g->SetParent(&form);
  g->SetBounds(0, 0, 400, 300);
  g->SetColCount(4);
  g->SetRowCount(7);  // a header, five data rows, the footer row
  g->SetDefaultRowHeight(24);
  g->SetOptions(g->Options() + TGridOptions{goRangeSelect});
  g->MouseActions()->SetRowSelect(true);
  g->FloatingFooter()->SetVisible(true);
  ASSERT_TRUE(vcltest::ShowAndActivate(&form));
  vcltest::Pump();
  const int footer = g->RowCount() - 1;
  for (int past : {0, 1}) {
    SCOPED_TRACE(past ? "the drag goes on below the footer row" : "the drag ends on the footer row's header");
    clock.Advance(1000);
    const TRect from = g->CellRect(0, 2);
    const TRect to = g->CellRect(0, footer);
    vcltest::MouseMove(g, from.Left + 5, (from.Top + from.Bottom) / 2);
    ASSERT_EQ(g->MouseSelectMode(), TKitStringGrid::msRowSelect);
    vcltest::MouseDown(g, from.Left + 5, (from.Top + from.Bottom) / 2);
    vcltest::MouseMove(g, from.Left + 5, (to.Top + to.Bottom) / 2, TShiftState{ssLeft});
    if (past) vcltest::MouseMove(g, from.Left + 5, to.Bottom + 6, TShiftState{ssLeft});
    vcltest::MouseUp(g, from.Left + 5, past ? to.Bottom + 6 : (to.Top + to.Bottom) / 2);
    vcltest::Pump();
    EXPECT_EQ(g->Selection().Top, 2);
    EXPECT_EQ(g->Selection().Bottom, footer - 1);
  }
}

// A save that writes the rows of contracted nodes (SaveHiddenCells) opens
// the nodes for its write and closes them again: each footer calculation
// this runs asks the program about the footer row, which it reads as it
// reads any cell it is told about.
TEST(GridFooter, ASaveThatOpensNodesAsksAboutTheFooterRow) {
  struct TSave {
    const char* Name;
    std::function<void(TKitStringGrid&, const QString&)> Run;
  } const saves[] = {
      {"CSV", [](TKitStringGrid& g, const QString& f) { g.SaveToCSV(f, true); }},
      {"selection as CSV", [](TKitStringGrid& g, const QString& f) { g.SaveToCSV(f, g.Selection(), true); }},
      {"ASCII", [](TKitStringGrid& g, const QString& f) { g.SaveToASCII(f); }},
      {"text grid file", [](TKitStringGrid& g, const QString& f) { g.SaveToFile(f); }},
      {"HTML", [](TKitStringGrid& g, const QString& f) { g.SaveToHTML(f); }},
      {"XML", [](TKitStringGrid& g, const QString& f) { g.SaveToXML(f, "list", "record", nullptr); }},
  };
  struct THiding {
    const char* Name;
    int NodeRow, NodeSpan;  // real rows
    int HiddenRow;          // hidden with HideRow, -1 for none
  } const hidings[] = {{"a node of two rows", 2, 2, -1},
                       {"a node of four rows", 1, 4, -1},
                       {"a node and a row hidden after it", 2, 2, 5},
                       {"a node and a row hidden before it", 3, 2, 1},
                       {"a node and the row hidden right after it", 3, 2, 5}};
  for (const bool hiddenRowsCount : {false, true})
    for (const THiding& h : hidings)
      for (const TSave& save : saves) {
        SCOPED_TRACE(QStringLiteral("%1 of %2%3")
                         .arg(QLatin1String(save.Name), QLatin1String(h.Name),
                              hiddenRowsCount ? QStringLiteral(", hidden rows counted") : QString())
                         .toStdString());
        auto g = NewGrid();
        g->SetColCount(4);
        g->SetFixedRows(1);
        g->SetRowCount(9);  // seven data rows and the footer row
        for (int r = 1; r < 8; ++r) g->SetCells(0, r, QStringLiteral("R%1").arg(r));
        g->SetCells(0, 8, "F");
        g->FloatingFooter()->SetVisible(true);
        g->FloatingFooter()->SetCalculateHiddenRows(hiddenRowsCount);
        g->FloatingFooter()->SetColumnCalc(1, acDISTINCT);
        g->FloatingFooter()->SetColumnCalc(2, acCUSTOM);
        g->FloatingFooter()->SetColumnCalc(3, acAVG);
        if (h.HiddenRow >= 0) g->HideRow(h.HiddenRow);
        g->AddNode(h.NodeRow, h.NodeSpan);
        g->ContractNode(h.NodeRow);
        g->SetSaveHiddenCells(true);
        QStringList asked;
        g->OnCalcFooter = [&](TObject*, int, int ARow, QString& Value) {
          // The footer row counted with the hidden rows when they count:
          // the last of the grid's nine rows, by the real row it names.
          const int real = hiddenRowsCount ? ARow : g->DisplToRealRow(ARow);
          if (g->RowCount() + g->NumHiddenRows() != 9 || real != 8 || g->AllGridCells(0, real) != "F")
            asked << QStringLiteral("row %1 (real %2, %3) of %4 rows, %5 hidden")
                         .arg(ARow)
                         .arg(real)
                         .arg(g->AllGridCells(0, real))
                         .arg(g->RowCount())
                         .arg(g->NumHiddenRows());
          Value = "custom";
        };
        g->RecalcAllFooters();
        testsupport::TempDir dir;
        save.Run(*g, dir.File("saved"));
        EXPECT_EQ(asked.join("; "), "");
        EXPECT_EQ(g->Cells(2, g->RowCount() - 1), "custom");
      }
}

// Every way rows go out of view and come back asks the program about the
// footer row only while the grid's rows and its hidden rows agree: the
// footer row it names is the last of all rows, by its real row.
TEST(GridFooter, RowsHiddenAndShownAskAboutTheFooterRow) {
  struct TOperation {
    const char* Name;
    std::function<void(TKitStringGrid&)> Run;
  } const operations[] = {
      {"a row hidden", [](TKitStringGrid& g) { g.HideRow(3); }},
      {"rows hidden", [](TKitStringGrid& g) { g.HideRows(2, 4); }},
      {"a hidden row shown", [](TKitStringGrid& g) { g.UnHideRow(6); }},
      {"every hidden row shown", [](TKitStringGrid& g) { g.UnHideRowsAll(); }},
      {"a filter applied",
       [](TKitStringGrid& g) {
         g.Filter()->Add(1, "!*2*", foNONE);
         g.ApplyFilter();
       }},
      {"a filter applied and removed",
       [](TKitStringGrid& g) {
         g.Filter()->Add(1, "!*2*", foNONE);
         g.ApplyFilter();
         g.RemoveAllFilters();
       }},
      {"narrowed down and back", [](TKitStringGrid& g) {
         g.NarrowDown("x1", 1);
         g.NarrowDown("", 1);
       }},
      {"a node contracted", [](TKitStringGrid& g) { g.ContractNode(1); }},
      {"a node contracted and expanded", [](TKitStringGrid& g) {
         g.ContractNode(1);
         g.ExpandNode(1);
       }},
  };
  for (const bool hiddenRowsCount : {false, true})
    for (const TOperation& op : operations) {
      SCOPED_TRACE(QStringLiteral("%1%2")
                       .arg(QLatin1String(op.Name), hiddenRowsCount ? QStringLiteral(", hidden rows counted") : QString())
                       .toStdString());
      auto g = NewGrid();
      g->SetColCount(3);
      g->SetFixedRows(1);
      g->SetRowCount(9);  // seven data rows and the footer row
      for (int r = 1; r < 8; ++r) g->SetCells(1, r, QStringLiteral("x%1").arg(r));
      g->SetCells(0, 8, "F");
      g->FloatingFooter()->SetVisible(true);
      g->FloatingFooter()->SetCalculateHiddenRows(hiddenRowsCount);
      g->FloatingFooter()->SetColumnCalc(2, acCUSTOM);
      g->AddNode(1, 2);
      g->HideRow(6);
      QStringList wrong;
      int asked = 0;
      g->OnCalcFooter = [&](TObject*, int, int ARow, QString& Value) {
        ++asked;
        const int real = hiddenRowsCount ? ARow : g->DisplToRealRow(ARow);
        if (g->RowCount() + g->NumHiddenRows() != 9 || real != 8 || g->AllGridCells(0, real) != "F")
          wrong << QStringLiteral("row %1 (real %2) of %3 rows, %4 hidden")
                       .arg(ARow)
                       .arg(real)
                       .arg(g->RowCount())
                       .arg(g->NumHiddenRows());
        Value = "custom";
      };
      op.Run(*g);
      EXPECT_GT(asked, 0);
      EXPECT_EQ(wrong.join("; "), "");
      EXPECT_EQ(g->Cells(2, g->RowCount() - 1), "custom");
    }
}
