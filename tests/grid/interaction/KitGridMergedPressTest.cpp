// A press on what a merged cell shows (a link, a form control, an always
// visible edit button, a check box tested precisely) acts as the same press
// on a single cell does: the grid finds what was pressed at the press point,
// not at the corner of the area where it hands the press on to select the
// base cell. Each kind runs on a single cell and on an area (generated), with
// and without an OnMouseDown handler (which the hand-on depends on).

#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <memory>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettings.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/PixelProbes.h"

namespace mergedpress {

struct TPressKind {
  const char* Name;
  // Puts the kind into cell (2, 2) of G.
  std::function<void(TKitStringGrid& G)> Put;
  // Where the press goes in the cell's rectangle R, given what the cell
  // paints (its box of pixels unlike the ground).
  std::function<TPoint(const TRect& R, const QRect& Painted)> At;
  // What the press did, as a person or a program sees it.
  std::function<QString(TKitStringGrid& G)> Result;
  const char* Expected;
};

QString Told;  // the events of the current case

const TPressKind kPressKinds[] = {
    {"link",
     [](TKitStringGrid& G) { G.SetCells(2, 2, u"<a href=\"cell://R1C1\">link text</a>"_qs); },
     [](const TRect& R, const QRect& P) { return TPoint(R.Left + P.center().x(), R.Top + P.center().y()); },
     [](TKitStringGrid&) { return Told; }, "anchor cell://R1C1;"},
    {"form check box",
     [](TKitStringGrid& G) {
       G.SetCells(2, 2, u"<CONTROL TYPE=\"CHECK\" ID=\"c1\" VALUE=\"FALSE\" WIDTH=\"20\">"_qs);
     },
     [](const TRect& R, const QRect& P) { return TPoint(R.Left + P.center().x(), R.Top + P.center().y()); },
     [](TKitStringGrid& G) { return Told + G.Cells(2, 2).section(u"VALUE=\""_qs, 1).section(u'"', 0, 0); },
     "control c1;TRUE"},
    {"always visible edit button",
     [](TKitStringGrid& G) {
       G.ControlLook()->SetDropDownAlwaysVisible(true);
       G.OnGetEditorType = [](TObject*, int ACol, int ARow, TEditorType& E) {
         if (ACol == 2 && ARow == 2) E = edEditBtn;
       };
     },
     [](const TRect& R, const QRect&) { return TPoint(R.Right - 6, (R.Top + R.Bottom) / 2); },
     [](TKitStringGrid&) { return Told; }, "ellipsis 2,2;"},
    {"check box tested precisely",
     [](TKitStringGrid& G) {
       G.MouseActions()->SetPreciseCheckBoxCheck(true);
       G.AddCheckBox(2, 2, false, false);
     },
     [](const TRect& R, const QRect& P) { return TPoint(R.Left + P.center().x(), R.Top + P.center().y()); },
     [](TKitStringGrid& G) {
       bool state = false;
       G.GetCheckBoxState(2, 2, state);
       return Told + (state ? u"checked"_qs : u"unchecked"_qs);
     },
     "box 2,2;checked"},
};

void PrintTo(const TPressKind& K, std::ostream* Out) { *Out << K.Name; }

class MergedPress : public ::testing::TestWithParam<TPressKind> {};

TEST_P(MergedPress, APressOnWhatTheCellShowsActsOnASingleCellAndOnAnArea) {
  const TPressKind& kind = GetParam();
  for (const bool merged : {false, true})
    for (const bool mouseDownHandler : {false, true}) {
      SCOPED_TRACE(testing::Message() << (merged ? "an area" : "a single cell")
                                      << (mouseDownHandler ? ", with OnMouseDown" : ""));
      auto form = std::make_unique<TForm>(nullptr);
      form->SetBounds(0, 0, 520, 280);
      ASSERT_TRUE(vcltest::ShowAndActivate(form.get()));
      auto g = gridtest::NewGrid();
      g->SetParent(form.get());
      g->SetBounds(0, 0, 500, 240);
      g->SetColCount(6);
      g->SetRowCount(7);
      g->SetDefaultColWidth(64);
      g->SetDefaultRowHeight(24);
      g->SetOptions(g->Options() << goEditing);
      g->SetEnableHTML(true);
      if (merged) g->MergeCells(2, 2, 2, 2);
      kind.Put(*g);
      Told.clear();
      g->OnAnchorClick = [](TObject*, int, int, const QString& Anchor, bool& AutoHandle) {
        AutoHandle = false;
        Told += u"anchor "_qs + Anchor + u";"_qs;
      };
      g->OnControlClick = [](TObject*, int, int, const QString& Id, const QString&, const QString&) {
        Told += u"control "_qs + Id + u";"_qs;
      };
      g->OnEllipsClick = [](TObject*, int ACol, int ARow, QString&) {
        Told += QStringLiteral("ellipsis %1,%2;").arg(ACol).arg(ARow);
      };
      g->OnCheckBoxClick = [](TObject*, int ACol, int ARow, bool) {
        Told += QStringLiteral("box %1,%2;").arg(ACol).arg(ARow);
      };
      if (mouseDownHandler) g->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) {};
      vcltest::Pump();
      const TRect r = g->CellRect(2, 2);
      const QImage cell = vcltest::Grab(g.get()).copy(r.Left, r.Top, r.Width(), r.Height());
      const QRect painted = probe::Box(cell, probe::FarFrom(cell.pixel(cell.width() - 3, cell.height() - 3), 40),
                                       QRect(2, 2, cell.width() - 4, cell.height() - 4));
      const TPoint at = kind.At(r, painted);
      vcltest::MouseMove(g.get(), at.X, at.Y);
      vcltest::Click(g.get(), at.X, at.Y);
      vcltest::Pump();
      EXPECT_EQ(kind.Result(*g), QString::fromUtf8(kind.Expected)) << "pressed at " << at.X << "," << at.Y;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MergedPress, ::testing::ValuesIn(kPressKinds),
                         [](const ::testing::TestParamInfo<TPressKind>& Info) {
                           std::string n = Info.param.Name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace mergedpress
