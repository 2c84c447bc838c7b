// Touch dragging, the flick, the tap and the scroll and sizing hints on a
// grid that hides a column and a row, compared with its twin: a grid built
// the same way without them. A person sees the same cells in both, so the
// same gesture at the same place must leave the same top row, left column
// and current cell, fire the same events about the same cells and show the
// same hint text at the same place of the grid.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridHints.h"
#include "grid/model/KitGridSettingGroups.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/GridPictures.h"
#include "tests/harness/Harness.h"
#include "tests/support/PixelProbes.h"

namespace gridtouchtwin {

constexpr int kTouchCols = 14;  // the fixed column and 13 data columns
constexpr int kTouchRows = 40;  // the header row and 39 data rows

// What a grid is built with: the real column and row it hides (-1 none),
// and what both grids of the pair have besides.
struct THidden {
  const char* Name;
  int Col;
  int Row;
  int FixedRight = 0;  // fixed columns at the right
  // A merged area of two columns from MergeCol on MergeRow (real), one of
  // whose columns Col hides: both its cells hold the area's identity.
  int MergeCol = -1, MergeRow = -1;
  int GroupCol = -1;  // grouped by this real column, whose cells hold the groups' values
};

// One grid of the pair, its events written down by the cell they name
// (each cell holds its own identity "c<real column>r<real row>").
struct TTwinSide {
  TKitStringGrid* Grid = nullptr;
  QStringList Events;

  // The identity of the cell at a real column and a display row.
  QString Id(int RealCol, int DisplayRow) { return Grid->Cells(RealCol, DisplayRow); }
  QString IdShown(int DisplayCol, int DisplayRow) { return Id(Grid->RealColIndex(DisplayCol), DisplayRow); }
};

class GridTouchTwin : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock = std::make_unique<vcltest::TManualClock>();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 900, 380);
  }
  void TearDown() override {
    Form.reset();
    Clock.reset();
  }

  // Grid A hides H; grid B holds A's shown cells only. Both get Dress.
  void Build(const THidden& H, const std::function<void(TKitStringGrid&)>& Dress = {}) {
    A = TTwinSide();
    B = TTwinSide();
    A.Grid = MakeGrid(0);
    B.Grid = MakeGrid(440);
    for (int c = 0; c < kTouchCols; ++c)
      for (int r = 0; r < kTouchRows; ++r) A.Grid->SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
    if (H.GroupCol >= 0)
      for (int r = 1; r < kTouchRows; ++r) A.Grid->SetCells(H.GroupCol, r, QStringLiteral("g%1").arg((r - 1) / 5));
    if (H.MergeCol >= 0) {
      A.Grid->MergeCells(H.MergeCol, H.MergeRow, 2, 1);
      A.Grid->SetCells(H.MergeCol + 1, H.MergeRow, A.Id(H.MergeCol, H.MergeRow));
    }
    if (H.Col >= 0) A.Grid->HideColumn(H.Col);
    if (H.Row >= 0) A.Grid->HideRow(H.Row);
    B.Grid->SetColCount(A.Grid->ColCount());
    B.Grid->SetRowCount(A.Grid->RowCount());
    for (int c = 0; c < A.Grid->ColCount(); ++c)
      for (int r = 0; r < A.Grid->RowCount(); ++r) B.Grid->SetCells(c, r, A.IdShown(c, r));
    // The twin's area is the part of A's it holds: the one column shown.
    if (H.MergeCol >= 0) {
      const int shown = A.Grid->RealToDisplCol(H.MergeCol == H.Col ? H.MergeCol + 1 : H.MergeCol);
      B.Grid->MergeCells(shown, A.Grid->RealToDisplRow(H.MergeRow), 1, 1);
    }
    for (TTwinSide* s : {&A, &B}) {
      if (Dress) Dress(*s->Grid);
      if (H.FixedRight > 0) s->Grid->SetFixedRightCols(H.FixedRight);
    }
    if (H.GroupCol >= 0) {
      // A merged header shows the group's value from the first column shown.
      for (TTwinSide* s : {&A, &B}) s->Grid->Grouping()->SetMergeHeader(true);
      const int shownGroupCol = A.Grid->RealToDisplCol(H.GroupCol);
      A.Grid->Group(H.GroupCol);
      B.Grid->Group(shownGroupCol);
    }
    for (TTwinSide* s : {&A, &B}) Hook(*s);
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    vcltest::Pump();
  }

  TKitStringGrid* MakeGrid(int Left) {
    auto* g = Create<TKitStringGrid>(Form.get());
    g->SetBounds(Left, 0, 400, 300);
    g->SetBorderStyle(bsNone);
    g->SetDefaultColWidth(64);
    g->SetDefaultRowHeight(22);
    g->SetFixedRowHeight(22);
    g->SetColCount(kTouchCols);
    g->SetRowCount(kTouchRows);
    g->SetParent(Form.get());
    return g;
  }

  void Hook(TTwinSide& S) {
    TTwinSide* s = &S;
    S.Grid->OnClickCell = [s](TObject*, int ARow, int ACol) {
      s->Events << QStringLiteral("click ") + s->IdShown(ACol, ARow);
    };
    S.Grid->OnCheckBoxClick = [s](TObject*, int ACol, int ARow, bool State) {
      s->Events << QStringLiteral("box %1 %2").arg(s->Id(ACol, ARow)).arg(State);
    };
    S.Grid->OnButtonClick = [s](TObject*, int ACol, int ARow) {
      s->Events << QStringLiteral("button ") + s->Id(ACol, ARow);
    };
    S.Grid->OnColumnSizing = [s](TObject*, int ACol, int Size) {
      s->Events << QStringLiteral("sizing col %1 %2").arg(s->IdShown(ACol, 0)).arg(Size);
    };
    S.Grid->OnRowSizing = [s](TObject*, int ARow, int Size) {
      s->Events << QStringLiteral("sizing row %1 %2").arg(s->IdShown(0, ARow)).arg(Size);
    };
  }

  // Where a grid stands: the top-left cell shown, the current cell.
  static QString Where(TTwinSide& S) {
    TKitStringGrid& g = *S.Grid;
    return QStringLiteral("top-left %1, current %2, steps %3")
        .arg(S.IdShown(g.LeftCol(), g.TopRow()), S.IdShown(g.Col(), g.Row()))
        .arg(g.TouchScrollSteps());
  }

  // A finger put down at P (client pixels, the same in both grids), moved
  // by (Dx, Dy) in two steps and lifted after HeldMs, on each grid in turn:
  // where each stands right after the release and once a flick ran out.
  QStringList Gesture(TPoint P, int Dx, int Dy, uint64_t HeldMs) {
    QStringList out;
    for (TTwinSide* s : {&A, &B}) {
      Clock->Advance(1000);  // a press of its own
      vcltest::MouseDown(s->Grid, P.X, P.Y);
      vcltest::MouseMove(s->Grid, P.X + Dx / 2, P.Y + Dy / 2);
      vcltest::MouseMove(s->Grid, P.X + Dx, P.Y + Dy);
      Clock->Advance(HeldMs);
      vcltest::MouseUp(s->Grid, P.X + Dx, P.Y + Dy);
      out << Where(*s);
      for (int i = 0; i < 20; ++i) Clock->Advance(10);
      vcltest::Pump();
      out << Where(*s);
    }
    return out;
  }

  // Both grids back at the start: top-left at the first data cell, the
  // current cell at (1, 1), no kinetic steps left.
  void Reset() {
    for (TTwinSide* s : {&A, &B}) {
      for (int i = 0; i < 30; ++i) Clock->Advance(10);
      s->Grid->SetTopRow(1);
      s->Grid->SetLeftCol(1);
      s->Grid->FocusCell(1, 1);
      s->Events.clear();
    }
    vcltest::Pump();
  }

  // The hint window as shown, checked to be filled with the hint colour
  // and to carry a text darker than it.
  static QImage HintPicture(TKitStringGrid& G) {
    THTMLHintWindow* wnd = G.ScrollHintWindow();
    if (wnd == nullptr || !wnd->Visible()) {
      ADD_FAILURE() << "no hint shown";
      return QImage();
    }
    const QImage image = vcltest::Grab(wnd);
    const uint32_t fill = uint32_t(ColorToRGB(G.HintColor()));
    EXPECT_GT(probe::Count(image, probe::IsBgr(fill)), image.width() * image.height() / 2) << "mostly the hint colour";
    EXPECT_GT(probe::Count(image, [](QRgb p) { return qGray(p) < 100; }), 10) << "a dark text on it";
    return image;
  }

  TPoint Centre(int ACol, int ARow) {
    const TRect r = A.Grid->CellRect(ACol, ARow);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }

  std::unique_ptr<vcltest::TManualClock> Clock;
  std::unique_ptr<TForm> Form;
  TTwinSide A, B;
};

const THidden kTouchHiddenStates[] = {
    {"first data column and a row", 1, 3},
    {"a middle column and a row", 6, 12},
    {"the last column and a row", kTouchCols - 1, 5},
    {"a column only", 4, -1},
    {"a row only", -1, 2},
    {"a merged area whose base column is hidden", 3, 9, 0, 3, 6},
    {"a grouped grid with a column and a row hidden", 6, 12, 0, -1, -1, 2},
    {"a right fixed column, a middle column and a row hidden", 6, 12, 1},
    {"a right fixed column and the column before it hidden", kTouchCols - 2, 5, 1},
};

TEST_F(GridTouchTwin, DragFlickAndTapLeaveTheSameViewAndCurrentCell) {
  struct Move {
    const char* Name;
    int Dx, Dy;
    uint64_t HeldMs;
  };
  const Move moves[] = {
      {"up two rows, slow", 0, -65, 900},       {"up two rows, flick", 3, -65, 120},
      {"far past the end", 0, -900, 900},       {"down at the top", 0, 70, 900},
      {"left two columns, slow", -140, 5, 900}, {"left two columns, flick", -140, 0, 150},
      {"far to the right end", -1200, 0, 900},  {"a tap", 0, 0, 50},
      {"a tap that shook", 2, 1, 50},
  };
  for (const THidden& h : kTouchHiddenStates) {
    SCOPED_TRACE(h.Name);
    Build(h, [](TKitStringGrid& G) { G.MouseActions()->SetTouchScroll(true); });
    // From a data cell, and from the right fixed column where there is one.
    std::vector<int> fromCols{3};
    if (h.FixedRight > 0) fromCols.push_back(A.Grid->ColCount() - 1);
    for (int fromCol : fromCols)
      for (const Move& m : moves) {
        SCOPED_TRACE(m.Name);
        SCOPED_TRACE(QStringLiteral("from shown column %1").arg(fromCol).toStdString());
        Reset();
        ASSERT_FALSE(A.Grid->CellRect(fromCol, 6).IsEmpty());
        const QStringList w = Gesture(Centre(fromCol, 6), m.Dx, m.Dy, m.HeldMs);
        EXPECT_EQ(w[0], w[2]) << "right after the release";
        EXPECT_EQ(w[1], w[3]) << "after a flick ran out";
        EXPECT_EQ(A.Events, B.Events);
      }
    Form->DestroyComponents();
  }
}

TEST_F(GridTouchTwin, ATapWorksTheBoxOrButtonOfTheCellTapped) {
  for (const THidden& h : kTouchHiddenStates) {
    SCOPED_TRACE(h.Name);
    // Check boxes in the data column shown third, buttons in the one shown
    // fourth: by the real columns each grid keeps them in.
    Build(h);
    for (TTwinSide* s : {&A, &B}) {
      TKitStringGrid& g = *s->Grid;
      g.MouseActions()->SetTouchScroll(true);
      g.SetOptions(g.Options() + TGridOptions{goEditing});
      for (int r = 1; r < g.RowCount(); ++r) {
        g.AddCheckBox(g.RealColIndex(3), r, false, false);
        g.AddButton(g.RealColIndex(4), r, 60, 20, QStringLiteral("Go"), haFull, vaFull);
      }
    }
    vcltest::Pump();
    for (int want : {2, 4, 7}) {
      // A group's header row spans the row (its box and button covered):
      // the tap goes to the next data row.
      int row = want;
      while (A.Grid->IsNode(row)) ++row;
      for (int col : {3, 4}) {
        SCOPED_TRACE(QStringLiteral("tap at shown %1, %2").arg(col).arg(row).toStdString());
        Reset();
        const QStringList w = Gesture(Centre(col, row), 0, 0, 40);
        EXPECT_EQ(w[1], w[3]);
        EXPECT_EQ(A.Events, B.Events);
        EXPECT_FALSE(A.Events.filter(col == 3 ? QStringLiteral("box") : QStringLiteral("button")).isEmpty())
            << A.Events.join(u'|').toStdString();
        EXPECT_EQ(A.Grid->IsChecked(A.Grid->RealColIndex(3), A.Grid->DisplToRealRow(row)), B.Grid->IsChecked(3, row));
      }
    }
    // The hidden row's box was never touched.
    if (h.Row >= 0) EXPECT_FALSE(A.Grid->IsChecked(A.Grid->RealColIndex(3), h.Row));
    Form->DestroyComponents();
  }
}

TEST_F(GridTouchTwin, AThumbDraggedNamesTheSameRowOrColumn) {
  for (const THidden& h : kTouchHiddenStates) {
    SCOPED_TRACE(h.Name);
    Build(h, [](TKitStringGrid& G) { G.SetScrollHints(shBoth); });
    for (TTwinSide* s : {&A, &B}) {
      TTwinSide* side = s;
      s->Grid->OnScrollHint = [side](TObject*, int ARow, QString& Hint) {
        side->Events << QStringLiteral("asked %1 for %2").arg(ARow).arg(Hint);
      };
    }
    for (UINT msg : {UINT(WM_VSCROLL), UINT(WM_HSCROLL)}) {
      for (int pos : {0, 20, 64, 101, 127}) {
        SCOPED_TRACE(
            QStringLiteral("%1 at %2").arg(msg == WM_VSCROLL ? "vertical" : "horizontal").arg(pos).toStdString());
        Reset();
        QStringList hints, shown;
        std::vector<QImage> pictures;
        for (TTwinSide* s : {&A, &B}) {
          SendMessage(s->Grid->Handle(), msg, MAKEWPARAM(SB_THUMBTRACK, pos), 0);
          vcltest::Pump();
          hints << s->Grid->ScrollHintText();
          pictures.push_back(HintPicture(*s->Grid));
          SendMessage(s->Grid->Handle(), msg, MAKEWPARAM(SB_THUMBPOSITION, pos), 0);
          SendMessage(s->Grid->Handle(), msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
          vcltest::Pump();
          shown << Where(*s);
          EXPECT_FALSE(s->Grid->ScrollHintShowing());
        }
        EXPECT_EQ(hints[0], hints[1]);
        EXPECT_TRUE(pictures[0] == pictures[1]) << "the two hints look alike";
        if (pos == 64 && h.Col == 1)
          gridtest::KeepPicture(pictures[0], msg == WM_VSCROLL ? QStringLiteral("touchtwin-row-hint")
                                                               : QStringLiteral("touchtwin-col-hint"));
        EXPECT_EQ(shown[0], shown[1]);
        EXPECT_EQ(A.Events, B.Events);
      }
    }
    Form->DestroyComponents();
  }
}

TEST_F(GridTouchTwin, ASizedBorderHintsTheSameTextAtTheSamePlace) {
  struct Border {
    const char* Name;
    bool Column;
    bool Fixed;
    int Index;  // the display column (row) whose border is dragged
    int Way;
  };
  const Border borders[] = {
      {"column 2 wider", true, false, 2, 37},    {"column 3 narrower", true, false, 3, -20},
      {"row 4 higher", false, false, 4, 23},     {"row 2 lower", false, false, 2, -9},
      {"fixed column wider", true, true, 0, 30},
  };
  for (const THidden& h : kTouchHiddenStates) {
    SCOPED_TRACE(h.Name);
    Build(h, [](TKitStringGrid& G) {
      G.SetOptions(G.Options() + TGridOptions{goColSizing, goRowSizing});
      G.SetHintShowSizing(true);
      G.MouseActions()->SetSizeFixedCol(true);
    });
    for (const Border& b : borders) {
      SCOPED_TRACE(b.Name);
      Reset();
      QStringList texts, places, sizes;
      std::vector<QImage> pictures;
      for (TTwinSide* s : {&A, &B}) {
        TKitStringGrid& g = *s->Grid;
        const TRect r = b.Column ? g.CellRect(b.Index, 0) : g.CellRect(0, b.Index);
        const TPoint from = b.Fixed    ? TPoint(g.ColWidths(0) + 1, g.CellRect(0, 3).Top + 10)
                            : b.Column ? TPoint(r.Right, (r.Top + r.Bottom) / 2)
                                       : TPoint((r.Left + r.Right) / 2, r.Bottom);
        const TPoint to = b.Column ? TPoint(from.X + b.Way, from.Y) : TPoint(from.X, from.Y + b.Way);
        Clock->Advance(1000);
        vcltest::MouseMove(&g, from.X, from.Y);
        vcltest::MouseDown(&g, from.X, from.Y);
        vcltest::MouseMove(&g, (from.X + to.X) / 2, (from.Y + to.Y) / 2);
        vcltest::MouseMove(&g, to.X, to.Y);
        vcltest::Pump();
        EXPECT_TRUE(g.ScrollHintShowing());
        texts << g.ScrollHintText();
        pictures.push_back(HintPicture(g));
        THTMLHintWindow* wnd = g.ScrollHintWindow();
        const TPoint origin = g.ClientToScreen(TPoint(0, 0));
        places << (wnd ? QStringLiteral("%1,%2").arg(wnd->Left() - origin.X).arg(wnd->Top() - origin.Y)
                       : QStringLiteral("no window"));
        vcltest::MouseUp(&g, to.X, to.Y);
        vcltest::Pump();
        EXPECT_FALSE(g.ScrollHintShowing());
        sizes << QStringLiteral("%1 %2").arg(g.ColWidths(b.Index)).arg(g.RowHeights(b.Index));
        // Back to the old size for the next border.
        g.SetColWidths(b.Index, b.Index == 0 ? 64 : 64);
        g.SetRowHeights(b.Index, 22);
      }
      EXPECT_EQ(texts[0], texts[1]);
      EXPECT_TRUE(pictures[0] == pictures[1]) << "the two hints look alike";
      if (h.Col == 1)
        gridtest::KeepPicture(
            pictures[0], QStringLiteral("touchtwin-sizing-") + (b.Column ? "col" : "row") + QString::number(b.Index));
      EXPECT_EQ(places[0], places[1]);
      EXPECT_EQ(sizes[0], sizes[1]);
      EXPECT_EQ(A.Events, B.Events);
    }
    Form->DestroyComponents();
  }
}

}  // namespace gridtouchtwin

namespace gridtouchtwin {

// A finger on a fixed cell that is not a header (a fixed footer row, a
// cell the program declares fixed) starts no touch gesture: a tap there
// makes no fixed cell current, a drag from there scrolls nothing.
TEST_F(GridTouchTwin, AFingerOnAFooterOrAFixedDataCellIsNoTouchGesture) {
  Build(THidden{"none", -1, -1}, [](TKitStringGrid& G) {
    G.MouseActions()->SetTouchScroll(true);
    G.SetFixedFooters(1);
    G.OnIsFixedCell = [](TObject*, int ARow, int ACol, bool& IsFixed) { IsFixed = ACol == 4 && ARow == 3; };
  });
  TKitStringGrid& g = *A.Grid;
  const int footerRow = g.RowCount() - 1;
  struct Case {
    const char* Name;
    int Col, Row;  // where the finger goes down
    int Dy;
  };
  const Case cases[] = {
      {"tap on the footer", 3, footerRow, 0},
      {"drag up from the footer", 3, footerRow, -70},
      {"tap on the fixed data cell", 4, 3, 0},
      {"drag up from the fixed data cell", 4, 3, -70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset();
    const int top = c.Row == footerRow ? footerRow - g.VisibleRowCount() + 1 : 1;
    g.SetTopRow(top);
    g.FocusCell(2, top + 1);
    vcltest::Pump();
    const TRect r = g.CellRect(c.Col, c.Row);
    ASSERT_FALSE(r.IsEmpty());
    const TPoint p((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Clock->Advance(1000);
    vcltest::MouseDown(&g, p.X, p.Y);
    vcltest::MouseMove(&g, p.X, p.Y + c.Dy / 2);
    vcltest::MouseMove(&g, p.X, p.Y + c.Dy);
    Clock->Advance(100);
    vcltest::MouseUp(&g, p.X, p.Y + c.Dy);
    for (int i = 0; i < 20; ++i) Clock->Advance(10);
    vcltest::Pump();
    EXPECT_EQ(g.TouchScrollSteps(), 0);
    EXPECT_EQ(g.TopRow(), top) << "nothing scrolled";
    EXPECT_NE(g.Row(), footerRow) << "a footer cell never becomes current";
    EXPECT_FALSE(g.Col() == 4 && g.Row() == 3) << "nor a cell declared fixed";
  }
}

}  // namespace gridtouchtwin
