// A shown grid's turned cells measured as they are painted (turned, with
// their margin), the metro scroll controls made and freed with the scroll
// type whichever preset changes it, the controls letting the cells under
// them show, the in-place editors in the colour tones, and markers in the
// row check box column of HotmailRowSelect staying in their own cell.

#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "foundation/KitStyles.h"
#include "grid/interaction/KitGridCellEditors.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridHover.h"
#include "grid/model/KitGridSettings.h"
#include "platform/vcl/Forms.h"
#include "tests/harness/Harness.h"
#include "tests/support/PixelProbes.h"

namespace {

class ShownGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(10, 10, 520, 420);
    Grid = Create<TKitStringGrid>(Form.get());
    Grid->SetBounds(0, 0, 480, 360);
    Grid->SetColCount(5);
    Grid->SetRowCount(60);
    Grid->SetParent(Form.get());
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    vcltest::Pump();
  }
  void TearDown() override { Form.reset(); }

  // Whether the grid's window shows its own scroll bars.
  bool NativeBars() { return Grid->ScrollBars() != ssNone; }

  std::unique_ptr<TForm> Form;
  TKitStringGrid* Grid = nullptr;
};

TColorTones SampleTones() {
  TColorTones tones;
  tones.Background = {0xFAFAFA, 0xC8C8C8, 0x202020};
  tones.Foreground = {0x9E3F7A, 0x7A2F5E, 0xFFFFFF};
  tones.Selected = {0xD8A0C8, 0x9E3F7A, 0x101010};
  tones.Hover = {0xF0D8EA, 0xD8A0C8, 0x202020};
  tones.Disabled = {0xE0E0E0, 0xC0C0C0, 0x808080};
  return tones;
}

}  // namespace

// --- turned cells measured turned ---------------------------------------------

// The size of a turned cell is the text's box turned by the angle with a
// margin of 12: at 90 and 270 degrees width and height change places.
TEST_F(ShownGridTest, ATurnedCellMeasuresAsItsTurnedTextPlusItsMargin) {
  const QString text = QStringLiteral("Quarterly revenue");
  Grid->SetCells(2, 1, text);
  const TSize plain = Grid->GetCellTextSize(2, 1, false, false);
  ASSERT_GT(plain.cx, plain.cy);
  const struct {
    int Angle;
    int Width, Height;
  } cases[] = {
      {0, plain.cx + 12, plain.cy + 12},
      {90, plain.cy + 12, plain.cx + 12},
      {180, plain.cx + 12, plain.cy + 12},
      {270, plain.cy + 12, plain.cx + 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Angle);
    Grid->AddRotated(1, 2, int16_t(c.Angle), text);
    for (bool wrapped : {false, true}) {
      SCOPED_TRACE(wrapped ? "wrapped" : "one line a line");
      const TSize size = Grid->GetCellTextSize(1, 2, wrapped, false);
      EXPECT_EQ(size.cx, c.Width);
      EXPECT_EQ(size.cy, c.Height);
    }
  }
}

// Autosizing a column of turned text makes it as wide as the turned text
// (about the text's height), not as wide as the text lying flat.
TEST_F(ShownGridTest, AutosizingAColumnOfTurnedTextTakesTheTurnedWidth) {
  const QString text = QStringLiteral("Quarterly revenue");
  Grid->AddRotated(1, 0, 90, text);
  Grid->SetCells(2, 0, text);
  Grid->AutoSizeCol(2, 4);
  const int flat = Grid->ColWidths(2);
  const TSize plain = Grid->GetCellTextSize(2, 0, false, false);
  Grid->AutoSizeCol(1, 4);
  const int turned = Grid->ColWidths(1);
  // What autosizing adds to the measured width is the same for both.
  EXPECT_NEAR(turned - (plain.cy + 12), flat - plain.cx, 2) << "turned " << turned << ", flat " << flat;
  EXPECT_LT(turned, flat);
}

// --- the scroll type through every preset ----------------------------------------

// On a shown grid the metro scroll type makes its two thin scroll controls
// and gives up the scroll bars; any preset that ends it frees them and
// brings the bars back, whichever way it came.
TEST_F(ShownGridTest, EveryPresetChangesTheScrollTypeThroughItsSetter) {
  auto expectMetro = [&](bool Metro) {
    EXPECT_EQ(Grid->ScrollType(), Metro ? ssMetro : ssNormal);
    EXPECT_EQ(Grid->VertScrollControl() != nullptr, Metro);
    EXPECT_EQ(Grid->HorzScrollControl() != nullptr, Metro);
    EXPECT_EQ(NativeBars(), !Metro) << "scroll bars " << int(Grid->ScrollBars());
  };
  ASSERT_EQ(Grid->ScrollBars(), ssBoth);
  expectMetro(false);
  {
    SCOPED_TRACE("colour tones");
    Grid->SetColorTones(SampleTones());
    expectMetro(true);
  }
  {
    SCOPED_TRACE("a look after the tones");
    Grid->SetLook(glXP);
    expectMetro(false);
  }
  {
    SCOPED_TRACE("the metro type set, then a look");
    Grid->SetScrollType(ssMetro);
    expectMetro(true);
    Grid->SetLook(glSoft);
    expectMetro(false);
  }
  {
    SCOPED_TRACE("tones, then a component style");
    Grid->SetColorTones(SampleTones());
    expectMetro(true);
    Grid->SetComponentStyle(tsOffice2013White);
    expectMetro(false);
  }
}

// Colour tones (or the metro type) chosen before the grid has a window:
// the window comes without its own scroll bars, the thin controls in their
// place, as on a grid that was shown first; leaving the type before the
// window brings the bars back.
TEST(GridMetroBeforeTheWindow, TheTypeChosenEarlyLeavesNoNativeScrollBars) {
  for (const bool tones : {true, false}) {
    SCOPED_TRACE(tones ? "colour tones" : "the metro type");
    TForm form(nullptr);
    form.SetBounds(10, 10, 520, 420);
    auto* grid = Create<TKitStringGrid>(&form);
    grid->SetBounds(0, 0, 480, 360);
    grid->SetRowCount(60);
    ASSERT_FALSE(grid->HandleAllocated());
    if (tones) grid->SetColorTones(SampleTones());
    else grid->SetScrollType(ssMetro);
    EXPECT_EQ(grid->ScrollBars(), ssNone);
    grid->SetParent(&form);
    ASSERT_TRUE(vcltest::ShowAndActivate(&form));
    EXPECT_EQ(grid->ScrollType(), ssMetro);
    EXPECT_EQ(grid->ScrollBars(), ssNone);
    EXPECT_NE(grid->VertScrollControl(), nullptr);
    EXPECT_NE(grid->HorzScrollControl(), nullptr);
  }
  const std::unique_ptr<TKitStringGrid> grid = CreateUnique<TKitStringGrid>(nullptr);
  grid->SetScrollType(ssMetro);
  grid->SetScrollType(ssNormal);
  EXPECT_EQ(grid->ScrollBars(), ssBoth);
}

// A page click on the vertical metro control moves the rows; a handler of
// OnTopLeftChanged that ends the metro type frees the control inside its
// own press: the press ends there, the grid keeps the new rows and has its
// scroll bars back.
TEST_F(ShownGridTest, APageClickWhoseHandlerEndsTheMetroTypeEndsWithTheControl) {
  Grid->SetScrollType(ssMetro);
  vcltest::Pump();
  TScrollControl* v = Grid->VertScrollControl();
  ASSERT_NE(v, nullptr);
  int changes = 0;
  Grid->OnTopLeftChanged = [&](TObject*) {
    ++changes;
    Grid->SetScrollType(ssNormal);
  };
  const int top = Grid->TopRow();
  vcltest::Click(v, v->Width() / 2, v->Height() - 8);
  vcltest::Pump();
  EXPECT_EQ(changes, 1);
  EXPECT_GT(Grid->TopRow(), top);
  EXPECT_EQ(Grid->VertScrollControl(), nullptr);
  EXPECT_EQ(Grid->ScrollBars(), ssBoth);
}

// The metro controls are transparent: the cells under them show through,
// only the thumb is painted over them.
TEST_F(ShownGridTest, TheMetroScrollControlsLetTheCellsUnderThemShow) {
  for (int c = 0; c < Grid->ColCount(); ++c)
    for (int r = 0; r < Grid->RowCount(); ++r) Grid->SetColors(c, r, TColor(0x00C0FF));
  Grid->SetDefaultColWidth(120);
  Grid->SetScrollType(ssMetro);
  vcltest::Pump();
  TScrollControl* v = Grid->VertScrollControl();
  ASSERT_NE(v, nullptr);
  ASSERT_NE(Grid->HorzScrollControl(), nullptr);
  ASSERT_TRUE(v->Showing());
  Grid->WidgetIfAllocated()->repaint();
  v->WidgetIfAllocated()->repaint();
  const QImage grid = Grid->BackBuffer().copy();
  const QImage bar = v->BackBuffer().copy();
  ASSERT_FALSE(bar.isNull());
  const TScrollThumb thumb = v->Thumb();
  ASSERT_TRUE(thumb.Visible);
  // Away from the thumb, the control shows what the grid painted there:
  // the cells' colour, not the grid's Color.
  int same = 0, cellColour = 0, outside = 0;
  for (int y = 0; y < bar.height(); ++y) {
    if (y >= thumb.Position - 1 && y <= thumb.Position + thumb.Size + 1) continue;
    for (int x = 0; x < bar.width(); ++x) {
      ++outside;
      const QRgb p = bar.pixel(x, y);
      if (p == grid.pixel(v->Left() + x, v->Top() + y)) ++same;
      if (probe::Bgr(p) == 0x00C0FF) ++cellColour;
    }
  }
  ASSERT_GT(outside, 100);
  EXPECT_GT(same, outside * 9 / 10);
  EXPECT_GT(cellColour, outside / 2);
}

// --- the in-place editors in the tones ------------------------------------------

TEST_F(ShownGridTest, ColourTonesReachTheInPlaceEditors) {
  const TColorTones tones = SampleTones();
  Grid->SetColorTones(tones);
  const auto* button = Grid->BtnEdit()->Button();
  EXPECT_EQ(button->ButtonColor(), tones.Background.BrushColor);
  EXPECT_EQ(button->ButtonColorHot(), tones.Hover.BrushColor);
  EXPECT_EQ(button->ButtonColorDown(), tones.Selected.BrushColor);
  EXPECT_EQ(button->ButtonBorderColor(), tones.Background.BorderColor);
  const auto* combo = Grid->Combobox();
  EXPECT_EQ(combo->ButtonColor(), tones.Background.BrushColor);
  EXPECT_EQ(combo->ButtonColorHot(), tones.Hover.BrushColor);
  EXPECT_EQ(combo->ButtonColorDown(), tones.Selected.BrushColor);
  EXPECT_EQ(combo->ButtonBorderColor(), tones.Background.BorderColor);
  EXPECT_EQ(combo->BorderColor(), Grid->Color());
  EXPECT_TRUE(combo->Flat());
  const auto* spin = Grid->SpinEdit()->Button();
  EXPECT_EQ(spin->ButtonColor(), tones.Background.BrushColor);
  EXPECT_EQ(spin->ButtonColorHot(), tones.Hover.BrushColor);
  EXPECT_EQ(spin->ButtonColorDown(), tones.Selected.BrushColor);
  EXPECT_EQ(spin->ButtonBorderColor(), tones.Background.BorderColor);
  const auto* picker = Grid->DateTimePicker();
  EXPECT_EQ(picker->ButtonColor(), tones.Background.BrushColor);
  EXPECT_EQ(picker->ButtonColorHot(), tones.Hover.BrushColor);
  EXPECT_EQ(picker->ButtonColorDown(), tones.Selected.BrushColor);
  EXPECT_EQ(picker->ButtonBorderColor(), tones.Background.BorderColor);
  EXPECT_EQ(picker->BorderColor(), tones.Background.BrushColor);
  EXPECT_TRUE(picker->MetroStyle());
}

// --- markers in the row check box column -------------------------------------------

// With HotmailRowSelect, column 0 shows one row check box that every row
// shares; a marker, a comment or an angle given to one of its cells stays
// with that cell.
TEST_F(ShownGridTest, AMarkerInTheRowCheckBoxColumnStaysInItsOwnCell) {
  Grid->MouseActions()->SetHotmailRowSelect(true);
  for (int r = 0; r < 6; ++r) Grid->SetCells(0, r, QStringLiteral("row %1").arg(r));
  Grid->AddMarker(0, 2, 0, 3);
  Grid->AddComment(0, 3, QStringLiteral("only here"));
  Grid->SetRotated(0, 4, 90);
  for (int r = 1; r < 6; ++r) {
    SCOPED_TRACE(r);
    int from = -1, length = -1;
    Grid->GetMarker(0, r, from, length);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(length, r == 2 ? 3 : 0);
    QString comment;
    EXPECT_EQ(Grid->IsComment(0, r, comment), r == 3);
    EXPECT_EQ(comment, r == 3 ? QStringLiteral("only here") : QString());
    // The row check box itself is untouched: not grayed, the type kept.
    EXPECT_EQ(Grid->GetCellType(0, r), ctRowCheckBox);
    EXPECT_EQ(Grid->GetCellGraphic(0, r)->CellAngle(), 0);
  }
  Grid->RemoveMarker(0, 2);
  int from = -1, length = -1;
  Grid->GetMarker(0, 2, from, length);
  EXPECT_EQ(length, 0);
}

// Every other way of giving a cell of that column something of its own (a
// progress bar's text colours and format, a radio group's list, a button's
// caption and push, a balloon) writes into that cell's own graphic: the
// shared row check box that the other rows answer with stays clean.
TEST_F(ShownGridTest, WhatACellOfTheRowCheckBoxColumnIsGivenStaysInItsOwnGraphic) {
  Grid->MouseActions()->SetHotmailRowSelect(true);
  auto own = [&](int r) { return dynamic_cast<TCellGraphic*>(Grid->GetGraphicObjectEx(0, r)); };
  struct Case {
    const char* Name;
    std::function<void()> Give;
    // What the cell's own graphic holds, and what another row answers.
    std::function<void(TCellGraphic* Own, TCellGraphic* OtherRow)> Check;
  };
  const Case cases[] = {
      {"progress text colours",
       [&] { Grid->AddProgressEx(0, 2, clRed, TColor(0x111111), clBlue, TColor(0x222222)); },
       [](TCellGraphic* g, TCellGraphic* other) {
         EXPECT_EQ(g->CellIndex(), 0x111111);
         EXPECT_EQ(g->CellAngle(), 0x222222);
         EXPECT_TRUE(g->CellBoolean());
         EXPECT_NE(other->CellIndex(), 0x111111);
       }},
      {"progress format and range",
       [&] { Grid->AddProgressFormatted(0, 2, clRed, clBlack, clBlue, clWhite, "%.0f units", 10, 200, 2.5); },
       [](TCellGraphic* g, TCellGraphic* other) {
         EXPECT_EQ(g->CellText(), QStringLiteral("%.0f units"));
         EXPECT_EQ(g->CellErrFrom(), 10);
         EXPECT_EQ(g->CellErrLen(), 200);
         EXPECT_DOUBLE_EQ(g->CellValue(), 2.5);
         EXPECT_TRUE(other->CellText().isEmpty());
         EXPECT_EQ(other->CellErrLen(), 0);
       }},
      {"a radio group's own list",
       [&] { Grid->CreateRadio(0, 2, 0, 1)->Add("one"); },
       [](TCellGraphic* g, TCellGraphic* other) {
         EXPECT_TRUE(g->CellCreated()) << "the cell frees the list it made";
         EXPECT_FALSE(other->CellCreated());
       }},
      {"a button's caption and push",
       [&] {
         Grid->AddButton(0, 2, 40, 18, "Go", haLeft, vaTop);
         Grid->SetButtonText(0, 2, "Stop");
         Grid->PushButton(0, 2, true);
       },
       [&](TCellGraphic* g, TCellGraphic* other) {
         EXPECT_EQ(g->CellText(), QStringLiteral("Stop"));
         EXPECT_TRUE(g->CellBoolean());
         EXPECT_EQ(Grid->GetButtonText(0, 2), QStringLiteral("Stop"));
         EXPECT_TRUE(Grid->GetButtonText(0, 5).isEmpty());
         EXPECT_TRUE(other->CellText().isEmpty());
       }},
      {"a balloon",
       [&] { Grid->AddBalloon(0, 2, "Title", "Said of row 2", biWarning); },
       [&](TCellGraphic* g, TCellGraphic*) {
         EXPECT_EQ(g->CellType(), ctBalloon);
         QString title, text;
         TBalloonIcon icon = biNone;
         EXPECT_TRUE(Grid->IsBalloon(0, 2, title, text, icon));
         EXPECT_EQ(title, QStringLiteral("Title"));
         EXPECT_EQ(text, QStringLiteral("Said of row 2"));
         EXPECT_EQ(icon, biWarning);
         EXPECT_FALSE(Grid->IsBalloon(0, 5, title, text, icon));
         Grid->RemoveBalloon(0, 2);
         EXPECT_FALSE(Grid->IsBalloon(0, 2, title, text, icon));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->RemoveCellGraphic(0, 2);
    c.Give();
    TCellGraphic* g = own(2);
    ASSERT_NE(g, nullptr);
    c.Check(g, Grid->GetCellGraphic(0, 5));
    // The row check box itself is what every row still shows.
    EXPECT_EQ(Grid->GetCellType(0, 2), ctRowCheckBox);
    EXPECT_EQ(Grid->GetCellGraphic(0, 5)->CellType(), ctRowCheckBox);
  }
}
