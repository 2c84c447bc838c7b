// What the grid's control editors hand back to the grid: the combo editor's
// drop-down keeps its edit field at the cell's height and fires
// OnComboDropDown and OnComboCloseUp, the date editor's calendar fires
// OnDatePickerDropDown and opens with the styles and the room the editor's
// calendar settings ask for, and an always-visible edit button shows the caption
// of the grid's edit-button editor ("..." until it has one).

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "grid/interaction/KitGridCellEditors.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/ComCtrlsDateTime.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/PixelProbes.h"

using vcltest::Key;
using vcltest::Pump;

namespace {

// Fixture: a shown form holding a 4×5 editing grid with 110-pixel columns and 30-pixel rows,
// focused on cell (1, 2). Each test sets Kind to choose the editor column 1 opens with.
class GridEditorHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 520, 300);
    Grid = gridtest::NewGrid();
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 500, 280);
    Grid->SetColCount(4);
    Grid->SetRowCount(5);
    Grid->SetDefaultColWidth(110);
    Grid->SetDefaultRowHeight(30);
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    // Kind is read each time the grid asks, so a test sets it before F2. Columns other than 1 keep
    // the kind the grid passed in.
    Grid->OnGetEditorType = [this](TObject*, int ACol, int, TEditorType& AEditor) {
      if (ACol == 1) AEditor = Kind;
    };
    // Showing and activating come before SetFocus; if the form cannot be shown, the ASSERT stops
    // the test here.
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
    Grid->SetFocus();
    Grid->SetCol(1);
    Grid->SetRow(2);
    Pump();
  }

  std::unique_ptr<TForm> Form;
  std::unique_ptr<TKitStringGrid> Grid;
  TEditorType Kind = edNormal;
};

}  // namespace

TEST_F(GridEditorHooks, TheComboEditorsDropDownFollowsTheCellAndReportsToTheGrid) {
  Kind = edComboList;
  Grid->Combobox()->Items()->SetCommaText(QStringLiteral("alpha,beta"));
  QStringList events;
  // The handlers receive the row before the column, but the text is written column first, so "drop
  // 1,2" means column 1, row 2.
  Grid->OnComboDropDown = [&](TObject*, int ARow, int ACol) { events << QStringLiteral("drop %1,%2").arg(ACol).arg(ARow); };
  Grid->OnComboCloseUp = [&](TObject*, int ARow, int ACol) { events << QStringLiteral("close %1,%2").arg(ACol).arg(ARow); };
  Key(VK_F2);
  Pump();
  TGridCombo* combo = Grid->Combobox();
  ASSERT_TRUE(combo->Visible());
  // Something else resized the field meanwhile: the drop-down sets it back.
  combo->Perform(CB_SETITEMHEIGHT, WPARAM(-1), 40);
  combo->SetDroppedDown(true);
  Pump();
  const TRect cell = Grid->CellRect(1, 2);
  // The field must match the cell's height less 6: a cell 30 pixels high gives 24.
  EXPECT_EQ(int(combo->Perform(CB_GETITEMHEIGHT, WPARAM(-1), 0)), cell.Bottom - cell.Top - 6);
  combo->SetDroppedDown(false);
  Pump();
  EXPECT_EQ(events, (QStringList{u"drop 1,2"_qs, u"close 1,2"_qs}));
}

TEST_F(GridEditorHooks, TheDateEditorsCalendarReportsToTheGrid) {
  Kind = edDateEdit;
  Grid->SetCells(1, 2, QStringLiteral("05.03.2024"));
  QStringList events;
  Grid->OnDatePickerDropDown = [&](TObject*, int ARow, int ACol) {
    events << QStringLiteral("drop %1,%2").arg(ACol).arg(ARow);
  };
  Key(VK_F2);
  Pump();
  ASSERT_TRUE(Grid->DateTimePicker()->Visible());
  // F4 drops down the calendar of the open date editor. Escape afterwards closes it, so the form
  // is left without a popup.
  Key(VK_F4);
  Pump();
  EXPECT_EQ(events, QStringList{u"drop 1,2"_qs});
  Key(VK_ESCAPE);
  Pump();
}

TEST_F(GridEditorHooks, TheDateEditorsCalendarTakesTheEditorsCalendarSettings) {
  Kind = edDateEdit;
  Grid->SetCells(1, 2, QStringLiteral("05.03.2024"));
  // How the calendar window compares with the one of the default settings
  // (the first case): week numbers make it wider, no "Today:" line lower;
  // it never keeps the size of an earlier opening.
  enum TSize { szSame, szMore, szLess };
  struct TCase {
    const char* Name;
    bool WeekNumbers, ShowToday, TodayCircle;
    DWORD Styles;
    TSize Width, Height;
  };
  // The first case must be the default settings, because its calendar's size becomes the reference
  // every later case is compared with.
  const TCase cases[] = {
      {"the defaults", false, true, true, 0, szSame, szSame},
      {"week numbers", true, true, true, MCS_WEEKNUMBERS, szMore, szSame},
      {"no today line", false, false, true, MCS_NOTODAY, szSame, szLess},
      {"no circle", false, true, false, MCS_NOTODAYCIRCLE, szSame, szSame},
      {"all three changed", true, false, false, MCS_WEEKNUMBERS | MCS_NOTODAY | MCS_NOTODAYCIRCLE, szMore, szLess},
      {"the defaults again", false, true, true, 0, szSame, szSame},
  };
  // Maps a measured size to szSame, szMore or szLess against the reference; for example, 230
  // against 200 gives szMore.
  auto compare = [](int Value, int Reference) {
    return Value == Reference ? szSame : Value > Reference ? szMore : szLess;
  };
  TGridDatePicker* picker = Grid->DateTimePicker();
  QSize defaults;
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    picker->SetWeeknumbers(tc.WeekNumbers);
    picker->SetShowToday(tc.ShowToday);
    picker->SetShowTodayCircle(tc.TodayCircle);
    // The three settings are first checked as style flags on the editor. DTM_GETMCSTYLE then reads
    // the styles the opened calendar actually has.
    EXPECT_EQ(picker->CalendarStyles(), tc.Styles);
    Key(VK_F2);
    Pump();
    ASSERT_TRUE(picker->Visible());
    Key(VK_F4);
    Pump();
    ASSERT_TRUE(picker->DroppedDown());
    EXPECT_EQ(DWORD(picker->Perform(DTM_GETMCSTYLE, 0, 0)), tc.Styles);
    ASSERT_NE(picker->Calendar(), nullptr);
    QWidget* window = picker->Calendar()->Window();
    ASSERT_NE(window, nullptr);
    // defaults starts as an empty QSize, so only the first case sets it, and that case compares
    // equal to itself.
    if (defaults.isEmpty()) defaults = window->size();
    EXPECT_EQ(compare(window->width(), defaults.width()), tc.Width)
        << window->width() << " against " << defaults.width();
    EXPECT_EQ(compare(window->height(), defaults.height()), tc.Height)
        << window->height() << " against " << defaults.height();
    const QString dir = qEnvironmentVariable("TF_TEST_PICTURES");
    // Grabs are saved only when TF_TEST_PICTURES names a folder, one file per style value;
    // otherwise nothing is written.
    if (!dir.isEmpty())
      window->grab().save(QDir(dir).filePath(QStringLiteral("date-editor-calendar-%1.png").arg(int(tc.Styles))));
    // Closing the calendar can leave the editor open, so Escape follows when needed. Each case
    // must start with the editor closed for its F2 to open it again with the new settings.
    picker->Perform(DTM_CLOSEMONTHCAL, 0, 0);
    Pump();
    ASSERT_FALSE(picker->DroppedDown());
    if (picker->Visible()) Key(VK_ESCAPE);
    Pump();
    ASSERT_FALSE(picker->Visible());
  }
}

TEST_F(GridEditorHooks, AnAlwaysVisibleEditButtonShowsTheEditorsCaption) {
  Kind = edEditBtn;
  // Buttons that are always visible are drawn in cells without an open editor. Column 3 is
  // current, so cell (1, 3) shows its button with no editor over it.
  Grid->ControlLook()->SetDropDownAlwaysVisible(true);
  Grid->ControlLook()->SetFlatButton(true);
  Grid->SetCol(3);
  // A synchronous repaint, then a copy of the back buffer, so a later paint cannot change an image
  // already taken.
  auto paint = [this] {
    Grid->WidgetIfAllocated()->repaint();
    return Grid->BackBuffer().copy();
  };
  const TRect cell = Grid->CellRect(1, 3);
  // The button spans from the cell's right edge minus DropDownButtonWidth minus 3 to the right
  // edge minus 1, and from the cell's top to its bottom minus 1.
  const TRect button(cell.Right - Grid->ControlLook()->DropDownButtonWidth() - 3, cell.Top, cell.Right - 1,
                     cell.Bottom - 1);
  auto region = [&](const QImage& Image) {
    return Image.copy(button.Left, button.Top, button.Right - button.Left, button.Bottom - button.Top);
  };
  struct TCase {
    const char* Name;
    const char* Caption;  // nullptr: no editor made yet
    bool LikeTheDefault;
  };
  const TCase cases[] = {
      {"no editor yet", nullptr, true},
      {"an editor without a caption", "", true},
      {"an editor with its own caption", "Go", false},
  };
  // The reference is painted before any edit-button editor exists. Its pixels with gray below 110
  // show that the default dots are drawn.
  const QImage reference = region(paint());
  ASSERT_GT(probe::Count(reference, [](QRgb c) { return qGray(c) < 110; }), 0) << "the dots are drawn";
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    // A null caption leaves BtnEdit alone. The cases run in order, so the empty caption is set
    // before "Go" and stays until "Go" replaces it.
    if (tc.Caption) Grid->BtnEdit()->SetButtonCaption(QString::fromLatin1(tc.Caption));
    const QImage full = paint();
    const QString dir = qEnvironmentVariable("TF_TEST_PICTURES");
    if (!dir.isEmpty()) full.save(QDir(dir).filePath(QStringLiteral("editbutton-caption-%1.png").arg(tc.Caption ? tc.Caption : "none")));
    // Only a caption of its own changes the button's pixels; no editor, or an editor with an empty
    // caption, paints exactly like the reference.
    EXPECT_EQ(region(full) == reference, tc.LikeTheDefault);
  }
}
