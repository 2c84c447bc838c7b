// Cell graphics on screen, probed by their pixels: turned text placed by its
// angle's quadrant and the cell's alignments, node glyphs of every kind with
// their tree lines, and the classic progress bar inside the look's margins.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <functional>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridAngledText.h"
#include "grid/model/KitGridNode.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kTurnedColWidth = 120;
constexpr int kTurnedRowHeight = 120;

class TurnedTextAndNodesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 600, 600);
    Grid = Create<TKitStringGrid>(Form.get());
    Grid->SetBounds(0, 0, 4 * kTurnedColWidth + 8, 4 * kTurnedRowHeight + 8);
    Grid->SetScrollBars(ssNone);
    Grid->SetColCount(4);
    Grid->SetRowCount(4);
    Grid->SetFixedCols(0);
    Grid->SetFixedRows(0);
    Grid->SetDefaultColWidth(kTurnedColWidth);
    Grid->SetDefaultRowHeight(kTurnedRowHeight);
    Grid->SetParent(Form.get());
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    Grid->FocusCell(3, 3);
    vcltest::Pump();
  }
  void TearDown() override { Form.reset(); }

  QImage Paint() {
    Grid->WidgetIfAllocated()->repaint();
    return Grid->BackBuffer().copy();
  }
  void Keep(const QImage& Image, const QString& Name) {
    ASSERT_TRUE(Image.save(QDir(testsupport::TestOutputFolder()).filePath(Name)));
  }
  QRect Cell(int C, int R) {
    const TRect r = Grid->CellRect(C, R);
    return QRect(r.Left, r.Top, r.Width(), r.Height());
  }

  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
};

// The start point of turned text sits where the text's turned box touches
// the rectangle (shrunk by 2) at the side the alignments ask for.
TEST_F(TurnedTextAndNodesTest, TheAngledTextRectPutsTheTurnedBoxAgainstTheAlignedSides) {
  const TRect area(10, 20, 210, 320);
  const QString text = QStringLiteral("Turned text");
  TSize size;
  {
    TRect probe = area;
    GetAngledTextRect(Grid->Canvas(), probe, size, 0, text, taLeftJustify, vtaTop);
  }
  ASSERT_GT(size.cx, size.cy);
  const int w = size.cx, h = size.cy;
  const int L = 12, T = 22, R = 208, B = 318;
  struct Case {
    int Angle;
    TAlignment H;
    TVAlignment V;
    int Left, Top;  // the start point expected
  };
  // At 90 degrees the text runs upwards from its start and lies right of
  // it; at 270 it runs downwards and lies left of it; at 180 it runs to
  // the left and lies above it.
  const std::vector<Case> cases = {
      {0, taLeftJustify, vtaTop, L, T},
      {90, taLeftJustify, vtaTop, L, T + w},
      {90, taRightJustify, vtaBottom, R - h, B},
      {90, taLeftJustify, vtaCenter, L, (T + B) / 2 + w / 2},
      {180, taLeftJustify, vtaTop, L + w, T + h},
      {270, taLeftJustify, vtaTop, L + h, T},
      {270, taRightJustify, vtaBottom, R, B - w},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Angle << " " << int(c.H) << " " << int(c.V));
    TRect r = area;
    TSize s;
    GetAngledTextRect(Grid->Canvas(), r, s, c.Angle, text, c.H, c.V);
    EXPECT_EQ(s.cx, w);
    EXPECT_EQ(s.cy, h);
    EXPECT_NEAR(r.Left, c.Left, 1);
    EXPECT_NEAR(r.Top, c.Top, 1);
    EXPECT_EQ(r.Right, R);
    EXPECT_EQ(r.Bottom, B);
  }
}

TEST_F(TurnedTextAndNodesTest, TurnedTextLandsInTheAlignedCornerOfItsCell) {
  struct Case {
    int Angle;
    TAlignment H;
    TVAlignment V;
    bool Left, Top;  // the corner the ink keeps to
  };
  const std::vector<Case> cases = {
      {90, taLeftJustify, vtaTop, true, true},
      {90, taRightJustify, vtaBottom, false, false},
      {270, taLeftJustify, vtaBottom, true, false},
      {270, taRightJustify, vtaTop, false, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    const int col = n % 4, row = n / 4;
    ++n;
    Grid->AddRotated(col, row, int16_t(c.Angle), QStringLiteral("Turn"));
    Grid->SetFontColors(col, row, 0x0000FF);  // red ink
  }
  Grid->OnGetAlignment = [&](TObject*, int ARow, int ACol, TAlignment& H, TVAlignment& V) {
    const size_t i = size_t(ARow * 4 + ACol);
    if (i < cases.size()) H = cases[i].H, V = cases[i].V;
  };
  const QImage img = Paint();
  Keep(img, "grid-turned-text.png");
  n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Angle << " " << int(c.H) << " " << int(c.V));
    const QRect cell = Cell(n % 4, n / 4);
    ++n;
    const QRect ink = probe::Box(img, probe::NearTo(qRgb(255, 0, 0), 90), cell);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.height(), ink.width());  // upright
    // Against the aligned sides (the text's own bearings aside), far from
    // the others.
    if (c.Left) EXPECT_LE(ink.left() - cell.left(), 10);
    else EXPECT_LE(cell.right() - ink.right(), 10);
    if (c.Top) EXPECT_LE(ink.top() - cell.top(), 10);
    else EXPECT_LE(cell.bottom() - ink.bottom(), 10);
    if (c.Left) EXPECT_GT(cell.right() - ink.right(), 40);
    else EXPECT_GT(ink.left() - cell.left(), 40);
  }
}

TEST_F(TurnedTextAndNodesTest, UprightLinesStandSideBySideAroundTheCentre) {
  Grid->SetMultilinecells(true);
  const TAlignment aligns[] = {taLeftJustify, taCenter, taRightJustify};
  for (int col = 0; col < 3; ++col) {
    Grid->AddRotated(col, 0, 90, QStringLiteral("AAA\r\nBBB\r\nCCC"));
    Grid->SetAlignments(col, 0, aligns[col]);
    Grid->SetFontColors(col, 0, 0x0000FF);
  }
  const QImage img = Paint();
  Keep(img, "grid-turned-lines.png");
  std::vector<QRect> inks;
  for (int col = 0; col < 3; ++col) {
    const QRect cell = Cell(col, 0);
    const QRect ink = probe::Box(img, probe::NearTo(qRgb(255, 0, 0), 90), cell);
    ASSERT_FALSE(ink.isEmpty()) << col;
    // Three lines side by side: wider than one line is tall.
    EXPECT_GT(ink.width(), 2 * Grid->Canvas()->TextHeight("A")) << col;
    inks.push_back(ink.translated(-cell.left(), 0));
  }
  EXPECT_LE(inks[0].left(), 8);
  EXPECT_NEAR(inks[1].center().x(), kTurnedColWidth / 2, 6);
  EXPECT_GE(inks[2].right(), kTurnedColWidth - 10);
}

// Nodes: rows 0..3 in one node of row 0 (rows 1..3 its children).
TEST_F(TurnedTextAndNodesTest, NodeGlyphsOfEveryKindShowTheirState) {
  Grid->SetDefaultRowHeight(24);
  Grid->SetRowCount(4);
  Grid->CellNode()->SetNodeColor(0xFF0000);  // blue
  Grid->CellNode()->SetColor(0x00FFFF);      // yellow
  Grid->CellNode()->SetTreeColor(clFuchsia);
  // Glyphs are drawn transparent in their bottom-left pixel's colour: a
  // white ground around a coloured square.
  TBitmap open(12, 12), closed(12, 12);
  for (auto [glyph, colour] : {std::pair{&open, TColor(0x00C000)}, std::pair{&closed, TColor(0x0080FF)}}) {
    glyph->Canvas()->Brush()->SetColor(clWhite);
    glyph->Canvas()->FillRect(TRect(0, 0, 12, 12));
    glyph->Canvas()->Brush()->SetColor(colour);  // green expanded, orange contracted
    glyph->Canvas()->FillRect(TRect(1, 1, 11, 11));
  }
  struct Case {
    const char* Name;
    TNodeType Type;
    bool Glyphs;
    // What the glyph cell shows expanded and contracted.
    std::function<void(const QImage& Expanded, const QImage& Contracted)> Check;
  };
  auto count = [](const QImage& I, QRgb C) { return probe::Count(I, probe::NearTo(C, 40)); };
  const std::vector<Case> cases = {
      {"flat", cnFlat, false,
       [&](const QImage& e, const QImage& c) {
         // The box in the node colour; the plus adds its bar.
         EXPECT_GT(count(e, qRgb(0, 0, 255)), 20);
         EXPECT_GT(count(c, qRgb(0, 0, 255)), count(e, qRgb(0, 0, 255)));
         EXPECT_GT(count(e, qRgb(255, 255, 0)), 10);
       }},
      {"3-D", cn3D, false,
       [&](const QImage& e, const QImage& c) {
         // A panel in the node colour with a white and grey frame, the box
         // raised when contracted and sunken when expanded.
         EXPECT_GT(count(e, qRgb(255, 255, 0)), 100);
         EXPECT_GT(count(e, qRgb(255, 255, 255)), 10);
         EXPECT_GT(count(e, qRgb(128, 128, 128)), 10);
         EXPECT_NE(e, c);
       }},
      {"glyphs", cnGlyph, true,
       [&](const QImage& e, const QImage& c) {
         EXPECT_GT(count(e, qRgb(0, 192, 0)), 50);
         EXPECT_EQ(count(e, qRgb(255, 128, 0)), 0);
         EXPECT_GT(count(c, qRgb(255, 128, 0)), 50);
         EXPECT_EQ(count(c, qRgb(0, 192, 0)), 0);
       }},
      {"glyph kind without glyphs", cnGlyph, false,
       [&](const QImage& e, const QImage& c) {
         // The raised or sunken box on the node colour instead.
         EXPECT_GT(count(e, qRgb(255, 255, 0)), 10);
         EXPECT_EQ(count(e, qRgb(0, 192, 0)), 0);
         EXPECT_NE(e, c);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->CellNode()->SetNodeType(c.Type);
    TBitmap empty;
    Grid->CellNode()->SetExpandGlyph(c.Glyphs ? &open : &empty);
    Grid->CellNode()->SetContractGlyph(c.Glyphs ? &closed : &empty);
    if (!Grid->IsNode(0)) Grid->AddNode(0, 4);
    if (Grid->NodeState(0)) Grid->ExpandNode(0);
    const QRect cell = Cell(0, 0);
    const QRect glyph(cell.left(), cell.top(), 24, cell.height());
    const QImage expanded = Paint().copy(glyph);
    Grid->ContractNode(0);
    const QImage contracted = Paint().copy(glyph);
    if (c.Type == cn3D) Keep(Paint(), "grid-node-3d-contracted.png");
    Grid->ExpandNode(0);
    c.Check(expanded, contracted);
  }
}

TEST_F(TurnedTextAndNodesTest, TreeLinesJoinTheNodeToItsChildren) {
  Grid->SetDefaultRowHeight(24);
  Grid->SetRowCount(6);
  Grid->CellNode()->SetNodeType(cnFlat);
  Grid->CellNode()->SetTreeColor(clFuchsia);
  Grid->AddNode(1, 3);  // rows 1..3
  struct Case {
    bool ShowTree;
    int Row;
    bool Above, Below;  // line from the top to the middle, from the middle down
  };
  const std::vector<Case> cases = {
      {true, 1, false, true},   // the node: its child follows
      {false, 1, false, false}, // no tree lines at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ShowTree << " row " << c.Row);
    Grid->CellNode()->SetShowTree(c.ShowTree);
    const QImage img = Paint();
    if (c.ShowTree) Keep(img, "grid-node-tree-lines.png");
    const QRect cell = Cell(0, c.Row);
    const int mid = cell.top() + cell.height() / 2;
    const QRect above(cell.left(), cell.top() + 1, 30, mid - cell.top() - 6);
    const QRect below(cell.left(), mid + 6, 30, cell.bottom() - mid - 7);
    EXPECT_EQ(probe::Count(img, probe::NearTo(qRgb(255, 0, 255), 40), above) > 0, c.Above);
    EXPECT_EQ(probe::Count(img, probe::NearTo(qRgb(255, 0, 255), 40), below) > 0, c.Below);
  }
}

TEST_F(TurnedTextAndNodesTest, TheClassicProgressBarKeepsTheLooksMargins) {
  Grid->SetDefaultRowHeight(40);
  Grid->AddProgress(1, 1, 0x00C000, 0x00FFFF);  // green on yellow
  Grid->SetCells(1, 1, "100");
  struct Case {
    int MarginX, MarginY;
  };
  const std::vector<Case> cases = {{0, 0}, {2, 2}, {10, 2}, {2, 8}};
  std::vector<QRect> bars;
  for (const Case& c : cases) {
    Grid->ControlLook()->SetProgressMarginX(c.MarginX);
    Grid->ControlLook()->SetProgressMarginY(c.MarginY);
    const QImage img = Paint();
    if (c.MarginX == 10) Keep(img, "grid-progress-margins.png");
    bars.push_back(probe::Box(img, probe::NearTo(qRgb(0, 192, 0), 30), Cell(1, 1)));
    ASSERT_FALSE(bars.back().isEmpty()) << c.MarginX << "," << c.MarginY;
  }
  // Each margin takes its measure off both sides.
  for (size_t i = 1; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(bars[0].width() - bars[i].width(), 2 * cases[i].MarginX);
    EXPECT_EQ(bars[0].height() - bars[i].height(), 2 * cases[i].MarginY);
    EXPECT_EQ(bars[i].left() - bars[0].left(), cases[i].MarginX);
  }
}

}  // namespace
