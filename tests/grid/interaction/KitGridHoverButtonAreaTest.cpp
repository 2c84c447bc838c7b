// A cell button drawn over a merged area is hovered where it is pressed:
// the mouse over any part of the button, whichever cell of the area lies
// under it, marks as hovered the cell a press there pushes (the area's
// base cell as shown), which is the cell the button is painted in.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace gridhoverbuttonareatest {

struct TAreaCase {
  const char* Name;
  int SpanX, SpanY;  // the area's extra columns and rows
  bool HideBase;     // the area's base column hidden
  bool Expand;  // an expand button (at the area's top right) rather than a cell button
  TCellHAlign HAlign;
  TCellVAlign VAlign;
};

// Generated: areas of one to three columns and one or two rows, the base
// column shown or hidden, a cell button filling the area or standing in its
// bottom-right corner, an expand button (in the area's top-right corner).
std::vector<TAreaCase> AreaCases() {
  std::vector<TAreaCase> out;
  for (int sx : {0, 1, 2})
    for (int sy : {0, 1})
      for (bool hide : {false, true}) {
        if (hide && sx == 0) continue;  // a one-column area with its column hidden shows nothing
        out.push_back({"filling", sx, sy, hide, false, haFull, vaFull});
        out.push_back({"bottom right", sx, sy, hide, false, haRight, vaBottom});
        out.push_back({"expand", sx, sy, hide, true, haLeft, vaTop});
      }
  return out;
}

TEST(GridHoverButtonArea, TheHoveredButtonIsTheOneAPressThereTakes) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 600, 400);
  ASSERT_TRUE(vcltest::ShowAndActivate(&form));
  int cases = 0, points = 0;
  for (const TAreaCase& c : AreaCases()) {
    SCOPED_TRACE(testing::Message() << "case " << cases++ << ": " << c.Name << ", span " << c.SpanX << "x"
                                    << c.SpanY << (c.HideBase ? ", base column hidden" : ""));
    auto g = NewGrid();
    g->SetParent(&form);
    g->SetBounds(0, 0, 560, 360);
    g->SetColCount(6);
    g->SetRowCount(6);
    g->SetOptions(g->Options() << goEditing);
    g->MergeCells(1, 1, c.SpanX + 1, c.SpanY + 1);
    // Most of a narrow area: the button straddles its cells when it stands
    // in a corner.
    const int bw = (c.SpanX + 1) * g->DefaultColWidth() - 8, bh = (c.SpanY + 1) * g->DefaultRowHeight() - 6;
    if (c.Expand) g->AddExpand(1, 1, 40);
    else g->AddButton(1, 1, bw, bh, u"Go"_qs, c.HAlign, c.VAlign);
    if (c.HideBase) g->HideColumn(1);
    vcltest::Pump();
    // The button as drawn: within the area (a button placed before a column
    // of the area was hidden reaches beyond it, and is cut there).
    const TRect area = g->CellRect(1, 1), placed = c.Expand ? g->GetExpandRect(1, 1) : g->GetButtonRect(1, 1);
    const TRect button(std::max(area.Left, placed.Left), std::max(area.Top, placed.Top),
                       std::min(area.Right, placed.Right), std::min(area.Bottom, placed.Bottom));
    ASSERT_GT(button.Width(), 4);
    ASSERT_GT(button.Height(), 4);
    // Points over the button in each quarter of it, and so over each cell
    // of the area it covers.
    for (int fx : {1, 3})
      for (int fy : {1, 3}) {
        const int x = button.Left + button.Width() * fx / 4, y = button.Top + button.Height() * fy / 4;
        SCOPED_TRACE(testing::Message() << "at " << x << "," << y);
        vcltest::MouseMove(g.get(), x, y);
        vcltest::Pump();
        const TGridCoord hovered = g->HoverButtonCell();
        vcltest::MouseDown(g.get(), x, y);
        const TPoint pushed = g->PushedCellButton();
        vcltest::MouseUp(g.get(), x, y);
        vcltest::Pump();
        const auto text = [](int X, int Y) { return QStringLiteral("%1,%2").arg(X).arg(Y).toStdString(); };
        EXPECT_EQ(text(pushed.X, pushed.Y), text(1, 1)) << "a press on the button pushes the area's shown base cell";
        EXPECT_EQ(text(hovered.X, hovered.Y), text(pushed.X, pushed.Y)) << "the button hovered is the one pressed";
        ++points;
      }
    g->SetParent(nullptr);
  }
  EXPECT_EQ(cases, 30);
  EXPECT_EQ(points, 120);
}

}  // namespace gridhoverbuttonareatest
