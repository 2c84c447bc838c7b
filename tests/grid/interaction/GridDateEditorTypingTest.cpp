// The grid's date, time and date-time editors as people use them: whole
// dates typed with their separators at every opening, a day that does not
// exist refused, the time editor opening on the cell's time whatever the
// date editor held before (also a day before 1900), Escape leaving a
// date-time cell exactly as it was, and a narrow column's date-time editor
// wide enough for both its parts. Also the platform picker: the locale's
// separator moves on to the next field.

#include <gtest/gtest.h>

#include "grid/interaction/KitGridCellEditors.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrlsDateTime.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/grid/interaction/EditorTestSupport.h"
#include "tests/harness/GridEditorFixture.h"
#include "tests/harness/Harness.h"

using vcltest::Key;
using vcltest::Pump;
using vcltest::Type;

namespace {

// Typed one character at a time, a person's pace: every key is handled,
// with what it posts, before the next.
void TypeSlowly(const QString& Text) {
  for (QChar c : Text) {
    Type(QString(c));
    Pump();
  }
}

class GridDateEditors : public gridedittest::GridEditorFixture {
 protected:
  GridDateEditors() : GridEditorFixture({700, 680, 120}) {}
  void SetUp() override {
    FSaved = FormatSettings;
    // A month-day-year locale, as the system gives it here.
    FormatSettings.DateSeparator = u'/';
    FormatSettings.ShortDateFormat = QStringLiteral("m/d/yyyy");
    FormatSettings.TimeSeparator = u':';
    FormatSettings.LongTimeFormat = QStringLiteral("hh:nn:ss");
    FormatSettings.ShortTimeFormat = QStringLiteral("hh:nn");
    GridEditorFixture::SetUp();
  }
  void TearDown() override {
    GridEditorFixture::TearDown();
    FormatSettings = FSaved;
  }
  // F2 on the current cell, Text typed, Enter: the cell's text after.
  QString Edit(const QString& Text) {
    Key(VK_F2);
    Pump();
    EXPECT_TRUE(Grid->DateTimePicker()->Visible());
    TypeSlowly(Text);
    Key(VK_RETURN);
    Pump();
    return Grid->Cells(Grid->Col(), Grid->Row());
  }

 private:
  TFormatSettings FSaved;
};

// A whole date typed with its separators is the date stored, at the first
// opening and at every one after it (the editor opens on its first field).
TEST_F(GridDateEditors, AWholeTypedDateIsStoredAtEveryOpening) {
  Restart(edDateEdit, u"3/5/2024"_qs);
  for (int r = 2; r <= 4; ++r) Grid->SetCells(1, r, u"3/5/2024"_qs);
  struct TStep {
    int Row;
    const char* Typed;
    const char* Stored;
  };
  const TStep steps[] = {
      {1, "4/15/2025", "4/15/2025"},
      {2, "4/15/2025", "4/15/2025"},
      {3, "12/1/1999", "12/1/1999"},
      {4, "11/30/2026", "11/30/2026"},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Typed);
    Grid->SetRow(step.Row);
    Pump();
    EXPECT_EQ(Edit(QString::fromLatin1(step.Typed)), QString::fromLatin1(step.Stored));
    // The field used last is not where the next edit starts.
    Key(VK_F2);
    Pump();
    EXPECT_EQ(Grid->DateTimePicker()->CurrentField(), 0);
    Key(VK_ESCAPE);
    Pump();
  }
}

// A day the month does not have is refused (a beep), the day the cell had
// stays, and the year typed after it is the year stored.
TEST_F(GridDateEditors, ADayTheMonthDoesNotHaveIsRefused) {
  Restart(edDateEdit, u"3/5/2024"_qs);
  vcltest::TSeamRecorder seams;
  EXPECT_EQ(Edit(u"2/31/2023"_qs), u"2/5/2023"_qs);
  EXPECT_FALSE(seams.Shell.MessageBeeps.isEmpty());
}

// The time editor opens on the cell's time even after the date editor held
// a day before 1900, and a step and Enter store that time stepped.
TEST_F(GridDateEditors, TheTimeEditorOpensOnTheCellsTimeAfterAnEarlyDate) {
  Restart(edDateEdit, u"3/5/1888"_qs);
  // The date editor holds 1888, stepped once (a day before 1900 round-trips).
  Key(VK_F2);
  Pump();
  Key(VK_RIGHT);
  Key(VK_UP);
  Key(VK_RETURN);
  Pump();
  EXPECT_EQ(Grid->Cells(1, 1), u"3/6/1888"_qs);
  // The same column edited as times now.
  Kind = edTimeEdit;
  Grid->SetCells(1, 2, u"14:07:00"_qs);
  Grid->SetRow(2);
  Pump();
  Key(VK_F2);
  Pump();
  TGridDatePicker* picker = Grid->DateTimePicker();
  ASSERT_TRUE(picker->Visible());
  EXPECT_EQ(picker->DisplayText(), u"14:07:00"_qs);
  Key(VK_UP);
  Key(VK_RETURN);
  Pump();
  EXPECT_EQ(Grid->Cells(1, 2), u"15:07:00"_qs);
}

TEST_F(GridDateEditors, EscapeLeavesADateTimeCellAsItWas) {
  Restart(edDateTimeEdit, u"3/5/2024 14:07:09"_qs);
  Key(VK_F2);
  Pump();
  ASSERT_TRUE(Grid->DateAndTimePicker()->Visible());
  Key(VK_UP);
  Pump();
  Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(Grid->DateAndTimePicker()->Visible());
  EXPECT_EQ(Grid->Cells(1, 1), u"3/5/2024 14:07:09"_qs);
}

// In a column too narrow for the date and the time side by side, the
// editor takes the width both need: the time part starts right of the
// date's text.
TEST_F(GridDateEditors, ANarrowColumnsDateTimeEditorShowsBothParts) {
  Restart(edDateTimeEdit, u"12/28/2024 14:07"_qs);
  Grid->SetColWidths(1, 70);
  Pump();
  Key(VK_F2);
  Pump();
  TGridDateTimePicker* picker = Grid->DateAndTimePicker();
  ASSERT_TRUE(picker->Visible());
  ASSERT_NE(picker->TimePicker(), nullptr);
  EXPECT_GT(picker->Width(), 70);
  // The date's text ends left of the time part.
  const TRect lastField = picker->FieldRect(picker->FieldCount() - 1);
  EXPECT_LE(lastField.Right, picker->TimePicker()->Left());
  EXPECT_GE(picker->TimePicker()->Left(), 0);
  // Inside the grid.
  EXPECT_GE(picker->Left(), 0);
  EXPECT_LE(picker->Left() + picker->Width(), Grid->ClientWidth());
  Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(Grid->Cells(1, 1), u"12/28/2024 14:07"_qs);
}

// F2 then Escape leaves every date and time cell exactly as it was: an
// empty one stays empty (not today), a date column's cell with a time
// keeps its time, a time column's cell keeps its text as written.
TEST_F(GridDateEditors, EscapeLeavesEveryDateAndTimeCellAsItWas) {
  struct TCase {
    TEditorType Kind;
    const char* Cell;
  };
  const TCase cases[] = {
      {edDateEdit, ""},           {edDateEdit, "3/5/2024 14:07"}, {edDateEdit, "3/5/2024"},
      {edDateEditUpDown, ""},     {edDateEditUpDown, "3/5/2024 14:07"},
      {edTimeEdit, ""},           {edTimeEdit, "14:07"},
      {edDateTimeEdit, ""},       {edDateTimeEdit, "3/5/2024 14:07:09"},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(QStringLiteral("%1 \"%2\"").arg(int(tc.Kind)).arg(QString::fromLatin1(tc.Cell)).toStdString());
    Restart(tc.Kind, QString::fromLatin1(tc.Cell));
    Key(VK_F2);
    Pump();
    TWinControl* editor = tc.Kind == edDateTimeEdit ? static_cast<TWinControl*>(Grid->DateAndTimePicker())
                                                    : static_cast<TWinControl*>(Grid->DateTimePicker());
    ASSERT_TRUE(editor->Visible());
    Key(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(Grid->Cells(1, 1), QString::fromLatin1(tc.Cell));
  }
}

// F2 then Enter on a value the editor does not change leaves the cell's
// text as it was (the seconds or the time the editor's format leaves out
// stay); a changed value is stored in the editor's format.
TEST_F(GridDateEditors, EnterOnAnUnchangedValueLeavesTheCellsText) {
  struct TCase {
    TEditorType Kind;
    const char* Cell;
    bool Step;
    const char* Stored;
  };
  const TCase cases[] = {
      {edDateTimeEdit, "3/5/2024 14:07:09", false, "3/5/2024 14:07:09"},
      {edDateEdit, "3/5/2024 14:07", false, "3/5/2024 14:07"},
      {edTimeEdit, "14:07", false, "14:07"},
      {edDateEdit, "3/5/2024 14:07", true, "4/5/2024"},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(QString::fromLatin1(tc.Cell).toStdString());
    Restart(tc.Kind, QString::fromLatin1(tc.Cell));
    Key(VK_F2);
    Pump();
    if (tc.Step) {
      Key(VK_UP);
      Pump();
    }
    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(Grid->Cells(1, 1), QString::fromLatin1(tc.Stored));
  }
}

// The date editor's change reaches OnDateTimeChange with the date the
// editor shows, for the current cell; its check box cleared (no date) gives
// 0. The editor tells its parent, the grid, with the platform's
// notification and record, which the grid reads as they are.
TEST_F(GridDateEditors, TheEditorsChangeReachesTheGridWithItsDate) {
  Restart(edDateEdit, u"3/5/2024"_qs);
  QList<TDateTime> picked;
  Grid->OnDateTimeChange = [&](TObject*, int ACol, int ARow, TDateTime Value) {
    EXPECT_EQ(ACol, 1);
    EXPECT_EQ(ARow, 1);
    picked << Value;
  };
  Key(VK_F2);
  Pump();
  TGridDatePicker* editor = Grid->DateTimePicker();
  ASSERT_TRUE(editor->Visible());
  Key(VK_UP);  // the month: April
  Pump();
  ASSERT_EQ(picked.size(), 1);
  EXPECT_DOUBLE_EQ(picked.last(), EncodeDate(2024, 4, 5));
  Key(VK_RIGHT);
  Key(VK_UP);  // the day: the 6th
  Pump();
  ASSERT_EQ(picked.size(), 2);
  EXPECT_DOUBLE_EQ(picked.last(), EncodeDate(2024, 4, 6));

  // With a check box, clearing it tells "no date".
  editor->SetShowCheckbox(true);
  Pump();
  Key(VK_SPACE);
  Pump();
  ASSERT_EQ(picked.size(), 3);
  EXPECT_DOUBLE_EQ(picked.last(), 0);
  Key(VK_SPACE);
  Pump();
  ASSERT_EQ(picked.size(), 4);
  EXPECT_DOUBLE_EQ(picked.last(), EncodeDate(2024, 4, 6));
  Key(VK_ESCAPE);
  Pump();
}

// Tab in the date-time editor: from the date part to the time part, then
// out of the cell with the date and the time stored, the next cell edited;
// Shift+Tab from the date part leaves backwards the same way.
TEST_F(GridDateEditors, TabGoesThroughTheDateTimeEditorsPartsAndOn) {
  Restart(edDateTimeEdit, u"3/5/2024 14:07:09"_qs);
  Key(VK_F2);
  Pump();
  TGridDateTimePicker* picker = Grid->DateAndTimePicker();
  ASSERT_TRUE(picker->Visible());
  ASSERT_NE(picker->TimePicker(), nullptr);
  EXPECT_TRUE(picker->GridTabhandling());
  EXPECT_TRUE(picker->Focused());
  Key(VK_UP);  // the month: 4/5/2024
  Pump();
  Key(VK_TAB);
  Pump();
  EXPECT_TRUE(picker->Visible());
  EXPECT_TRUE(picker->TimePicker()->Focused());
  Key(VK_TAB);
  Pump();
  EXPECT_FALSE(picker->Visible());
  EXPECT_EQ(Grid->Cells(1, 1), u"4/5/2024 14:07:09"_qs);
  EXPECT_EQ(Grid->Col(), 2);
  EXPECT_TRUE(Grid->EditorMode());
  // Backwards: Shift+Tab from the date part of column 1's editor.
  Key(VK_ESCAPE);
  Pump();
  Grid->SetCol(1);
  Grid->SetRow(2);
  Grid->SetCells(1, 2, u"6/7/2024 08:09:10"_qs);
  Pump();
  Key(VK_F2);
  Pump();
  ASSERT_TRUE(picker->Visible());
  Key(VK_TAB, TShiftState{ssShift});
  Pump();
  EXPECT_FALSE(picker->Visible());
  EXPECT_EQ(Grid->Cells(1, 2), u"6/7/2024 08:09:10"_qs);
  EXPECT_NE(Grid->Col(), 1);
}

// A whole date typed at a person's pace with a year of two digits, then
// Enter: the date typed is stored, not the old year.
TEST_F(GridDateEditors, EnterStoresTheFieldStillBeingTyped) {
  Restart(edDateEdit, u"3/5/2024"_qs);
  EXPECT_EQ(Edit(u"4/15/25"_qs), u"4/15/2025"_qs);
  Grid->SetRow(2);
  Grid->SetCells(1, 2, u"3/5/2024"_qs);
  Pump();
  EXPECT_EQ(Edit(u"12/1/25"_qs), u"12/1/2025"_qs);
}

class PickerSeparators : public editortest::EditorFormTest {};

// The platform picker: the separator ends a field and moves on, and so does
// a field that can take no further digit; a day that a month typed after it
// cannot take refuses the month.
TEST_F(PickerSeparators, TheSeparatorMovesOnToTheNextField) {
  struct TCase {
    const char* Name;
    const char* Format;
    const char* Typed;
    const char* Shows;
  };
  const TCase cases[] = {
      {"day, month, year", "dd/MM/yyyy", "15/04/2025", "15/04/2025"},
      {"one digit each", "dd/MM/yyyy", "1/2/2025", "01/02/2025"},
      {"month first", "M/d/yyyy", "4/15/2025", "4/15/2025"},
      {"points", "dd.MM.yyyy", "7.11.2023", "07.11.2023"},
      {"a month the day does not fit", "dd/MM/yyyy", "31/02", "31/03/2024"},
      {"a day the month does not have", "M/d/yyyy", "2/31", "2/5/2024"},
      {"a separator with nothing typed does nothing", "dd/MM/yyyy", "/15", "15/03/2024"},
      {"time", "HH:mm:ss", "9:5:7", "09:05:07"},
      // A field that can take no further digit moves on by itself.
      {"full fields, no separators", "dd/MM/yyyy", "15042025", "15/04/2025"},
      {"a month no second digit can follow", "M/d/yyyy", "4152025", "4/15/2025"},
      {"a day waits for its second digit", "dd/MM/yyyy", "3/4/2025", "03/04/2025"},
      {"full time fields", "HH:mm:ss", "140709", "14:07:09"},
      {"an hour no second digit can follow", "HH:mm:ss", "3:5", "03:05:00"},
  };
  auto* next = Make<TEdit>(20, 100, 100, 24);
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    auto* picker = Make<TDateTimePicker>(20, 20, 186, 24);
    if (QString::fromLatin1(tc.Format).startsWith(u'H')) picker->SetKind(dtkTime);
    picker->SetFormat(QString::fromLatin1(tc.Format));
    picker->SetDateTime(EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 0, 0));
    picker->SetFocus();
    Pump();
    ASSERT_EQ(picker->CurrentField(), 0);
    TypeSlowly(QString::fromLatin1(tc.Typed));
    // Leaving the picker takes what was typed.
    next->SetFocus();
    Pump();
    EXPECT_EQ(picker->DisplayText(), QString::fromLatin1(tc.Shows));
    delete picker;
  }
}

}  // namespace
