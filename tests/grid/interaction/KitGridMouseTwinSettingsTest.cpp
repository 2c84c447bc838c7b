// Mouse settings of the release, the double click and the right button on a
// grid with a column or a row hidden: every click at a shown cell does what
// the same click does on the grid built without the hidden column or row
// (the editor opens over the same cell, the same cell becomes current, the
// same row is picked).

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

namespace gridmousetwinsettingstest {

constexpr int kTwinMouseCols = 5;  // 0 fixed, 1..4 data
constexpr int kTwinMouseRows = 6;  // 0 fixed, 1..5 data

// What a click leaves, named by the cells' own texts.
struct TOutcome {
  QString Current;  // the current cell's text
  QString Editor;   // the open editor's text, or "-"
  QString Picked;   // the picked rows' texts in column 1
  QString Shown;    // the shown rows' texts in column 0, and the selection's rows
  bool operator==(const TOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& Os, const TOutcome& O) {
  return Os << "current " << O.Current.toStdString() << ", editor " << O.Editor.toStdString() << ", picked "
            << O.Picked.toStdString() << ", shown " << O.Shown.toStdString();
}

struct TSetting {
  const char* Name;
  std::function<void(TKitStringGrid&)> Apply;
  // The click: a double click or a right click at the cell's centre.
  bool Double;
  bool Url;  // the cells hold links
  // What the first click does on the twin at a cell whose text is Text.
  std::function<bool(const TOutcome&, const QString& Text)> Does;
};

class MouseTwinSettings : public ::testing::Test {
 protected:
  void SetUp() override { Clock = std::make_unique<vcltest::TManualClock>(); }
  void TearDown() override {
    Form.reset();
    Clock.reset();
  }

  // The grid of texts c<col>r<row>, without the column and row named by
  // Without (the twin), or with them hidden.
  TKitStringGrid* Build(const TSetting& S, int HideCol, int HideRow, bool Twin) {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 520, 400);
    auto* g = Create<TKitStringGrid>(Form.get());
    g->SetBounds(0, 0, 400, 300);
    g->SetBorderStyle(bsNone);
    g->SetScrollBars(ssNone);
    g->SetDefaultColWidth(64);
    g->SetDefaultRowHeight(22);
    std::vector<int> cols, rows;
    for (int c = 0; c < kTwinMouseCols; ++c)
      if (!Twin || c != HideCol) cols.push_back(c);
    for (int r = 0; r < kTwinMouseRows; ++r)
      if (!Twin || r != HideRow) rows.push_back(r);
    g->SetColCount(int(cols.size()));
    g->SetRowCount(int(rows.size()));
    g->SetFixedCols(1);
    g->SetFixedRows(1);
    for (size_t ci = 0; ci < cols.size(); ++ci)
      for (size_t ri = 0; ri < rows.size(); ++ri) {
        const QString id = QStringLiteral("c%1r%2").arg(cols[ci]).arg(rows[ri]);
        g->SetCells(int(ci), int(ri), S.Url ? u"http://x.org/"_qs + id : id);
      }
    S.Apply(*g);
    g->SetParent(Form.get());
    if (!Twin) {
      if (HideCol >= 0) g->HideColumn(HideCol);
      if (HideRow >= 0) g->HideRow(HideRow);
    }
    EXPECT_TRUE(vcltest::ShowAndActivate(Form.get()));
    g->SetFocus();
    vcltest::Pump();
    return g;
  }

  TOutcome Click(TKitStringGrid& g, const TSetting& S, int Col, int Row) {
    const TRect r = g.CellRect(Col, Row);
    const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
    Clock->Advance(1000);
    if (S.Double) vcltest::DblClick(&g, x, y);
    else vcltest::Click(&g, x, y, mbRight);
    vcltest::Pump();
    TOutcome out;
    out.Current = g.Cells(g.DisplToRealCol(g.Col()), g.Row());
    out.Editor = g.EditorMode() && g.InplaceEditor() != nullptr ? g.InplaceEditor()->Text() : u"-"_qs;
    QStringList picked;
    for (int row = g.FixedRows(); row < g.RowCount(); ++row)
      if (g.GetRowSelect(g.RowSelectIndex(row))) picked << g.Cells(g.DisplToRealCol(1), row);
    out.Picked = picked.join(u' ');
    QStringList shown;
    for (int row = 0; row < g.RowCount(); ++row) shown << g.Cells(0, row);
    const TGridRect sel = g.Selection();
    out.Shown = shown.join(u' ') + QStringLiteral(" selected %1..%2").arg(g.Cells(0, sel.Top), g.Cells(0, sel.Bottom));
    return out;
  }

  std::unique_ptr<vcltest::TManualClock> Clock;
  std::unique_ptr<TForm> Form;
};

TEST_F(MouseTwinSettings, EachClickAtAShownCellDoesWhatItDoesWithoutTheHiddenOne) {
  const auto editsIt = [](const TOutcome& O, const QString& Text) { return O.Current == Text && O.Editor == Text; };
  const auto makesItCurrent = [](const TOutcome& O, const QString& Text) { return O.Current == Text; };
  const auto picksIt = [](const TOutcome& O, const QString& Text) {
    // The picked rows are named by their first shown column's texts.
    const QString row = Text.mid(Text.indexOf(u'r'));
    const QStringList picked = O.Picked.split(u' ');
    return O.Current == Text && picked.size() == 1 && picked[0].endsWith(row);
  };
  const TSetting settings[] = {
      {"EditOnDblClickOnly",
       [](TKitStringGrid& g) {
         g.SetOptions(g.Options() + TGridOptions{goEditing});
         g.MouseActions()->SetEditOnDblClickOnly(true);
       },
       true, false, editsIt},
      {"RangeSelectAndEdit double click",
       [](TKitStringGrid& g) { g.MouseActions()->SetRangeSelectAndEdit(true); }, true, false, editsIt},
      {"SelectOnRightClick",
       [](TKitStringGrid& g) { g.MouseActions()->SetSelectOnRightClick(true); }, false, false, makesItCurrent},
      {"SelectOnRightClick with disjunct rows",
       [](TKitStringGrid& g) {
         g.MouseActions()->SetSelectOnRightClick(true);
         g.MouseActions()->SetDisjunctRowSelect(true);
       },
       false, false, picksIt},
      {"SelectOnRightClick with disjunct rows, no Ctrl",
       [](TKitStringGrid& g) {
         g.MouseActions()->SetSelectOnRightClick(true);
         g.MouseActions()->SetDisjunctRowSelect(true);
         g.MouseActions()->SetDisjunctRowSelectNoCtrl(true);
       },
       false, false, picksIt},
      {"links edited on a right click",
       [](TKitStringGrid& g) {
         g.SetOptions(g.Options() + TGridOptions{goEditing});
         g.SetURLShow(true);
         g.SetURLEdit(true);
       },
       false, true, editsIt},
  };
  struct THidden {
    int Col, Row;
  };
  const THidden hides[] = {{1, -1}, {2, -1}, {4, -1}, {-1, 1}, {-1, 3}, {-1, 5}, {2, 3}};
  int n = 0, failures = 0;
  for (const TSetting& s : settings)
    for (const THidden& h : hides) {
      const int shownCols = kTwinMouseCols - (h.Col >= 0 ? 1 : 0);
      const int shownRows = kTwinMouseRows - (h.Row >= 0 ? 1 : 0);
      for (int c = 1; c < shownCols; ++c)
        for (int r = 1; r < shownRows; ++r) {
          if (failures > 12) return;
          // Two clicks at the cell and one at its neighbour below: a second
          // click where the first left the grid, a third elsewhere.
          std::vector<TOutcome> a, b;
          {
            TKitStringGrid* g = Build(s, h.Col, h.Row, false);
            for (int k : {0, 1, 2}) a.push_back(Click(*g, s, c, k == 2 ? (r % (shownRows - 1)) + 1 : r));
          }
          QString text;
          {
            TKitStringGrid* g = Build(s, h.Col, h.Row, true);
            text = g->Cells(c, r);
            for (int k : {0, 1, 2}) b.push_back(Click(*g, s, c, k == 2 ? (r % (shownRows - 1)) + 1 : r));
          }
          SCOPED_TRACE(testing::Message() << "case " << n++ << ": " << s.Name << ", hidden column " << h.Col
                                          << " row " << h.Row << ", cell " << c << "," << r);
          if (c == 1) EXPECT_TRUE(s.Does(b[0], text)) << "the twin's click: " << b[0];
          for (size_t k = 0; k < a.size(); ++k)
            if (!(a[k] == b[k])) {
              ++failures;
              ADD_FAILURE() << "click " << k << ": " << a[k] << " / twin: " << b[k];
              break;
            }
        }
    }
}

// A node over the rows c0r2..c0r4 (the span counts the rows the twin
// keeps), opened and closed by a double click or selecting its rows on a
// release, with a row hidden above or below it. (A row hidden inside the
// node's rows differs rightly: opening the node brings back every hidden
// row of its span, the one the program hid too, which the twin has not.)
TEST_F(MouseTwinSettings, ClicksOnANodeRowDoWhatTheyDoWithoutTheHiddenRow) {
  int hiddenRow = -1;
  bool twin = false;
  const auto node = [&](TKitStringGrid& g) {
    for (int r = 0; r < g.RowCount(); ++r)
      if (g.Cells(0, r) == u"c0r2"_qs) g.AddNode(r, twin && hiddenRow >= 2 && hiddenRow <= 4 ? 2 : 3);
  };
  const TSetting settings[] = {
      {"ToggleNodeOnDblClick",
       [&](TKitStringGrid& g) {
         g.MouseActions()->SetToggleNodeOnDblClick(true);
         node(g);
       },
       true, false, nullptr},
      {"AutoSelectGroup",
       [&](TKitStringGrid& g) {
         g.Grouping()->SetAutoSelectGroup(true);
         node(g);
       },
       false, false, nullptr},
  };
  int n = 0;
  for (const TSetting& s : settings)
    for (int hide : {1, 5}) {
      hiddenRow = hide;
      const int shownRows = kTwinMouseRows - 1;
      for (int c = 1; c < kTwinMouseCols - 1; ++c)
        for (int r = 1; r < shownRows; ++r) {
          const auto clickAt = [&](TKitStringGrid& g, int Row) {
            if (s.Double) return Click(g, s, c, Row);
            const TRect rect = g.CellRect(c, Row);
            Clock->Advance(1000);
            vcltest::Click(&g, (rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2);
            vcltest::Pump();
            TOutcome out = Click(g, TSetting{"", nullptr, true, false, nullptr}, 0, 0);
            return out;
          };
          std::vector<TOutcome> a, b;
          twin = false;
          {
            TKitStringGrid* g = Build(s, -1, hide, false);
            for (int click = 0; click < 2; ++click) a.push_back(clickAt(*g, r));
          }
          twin = true;
          {
            TKitStringGrid* g = Build(s, -1, hide, true);
            for (int click = 0; click < 2; ++click) b.push_back(clickAt(*g, r));
          }
          SCOPED_TRACE(testing::Message() << "case " << n++ << ": " << s.Name << ", hidden row " << hide << ", cell "
                                          << c << "," << r);
          for (size_t k = 0; k < a.size(); ++k)
            if (!(a[k] == b[k])) {
              ADD_FAILURE() << "click " << k << ": " << a[k] << " / twin: " << b[k];
              break;
            }
        }
    }
}

}  // namespace gridmousetwinsettingstest
