// A form with one grid whose columns each open another editor: the first
// eight the control editors spin, list combo, combo, date, time, check box,
// edit with a button and unit edit; after them one column of every other
// kind: the other spin, picker, button-edit, unit and check-box kinds, the
// cell button, the rich text editor, the ten drop-down editors and an
// editor of the program's own (a TEditLink whose edit gives its text back in
// capitals). A "Save" button writes the grid as a workbook to TALLOWFINCH_GRID_XLSX. With
// TALLOWFINCH_GRID_STATE naming a file it keeps there (JSON, written when
// it changes) the cells with their screen rectangles, the current cell, the
// editor over it (the focused control, and the class of the editor control
// shown over the cell with whether its pop-up is open), the date editor's
// open calendar with the rectangle of each day, and whether the workbook
// was saved, and the grid's combo editor's item index and the combo
// changes the grid told (OnComboChange). With TALLOWFINCH_GRID_RTL=1 the grid reads right to left (the
// cells' rectangles are reported where they are painted). With
// TALLOWFINCH_GRID_REJECT_DATES=1 the first date column refuses every date
// but 1/1/2024 and offers that date in its place. With
// TALLOWFINCH_GRID_WHEEL=scroll the wheel scrolls the grid instead of moving
// its current cell. With TALLOWFINCH_GRID_BUTTONS=1 the edit buttons always
// show and a date editor's calendar ends the edit as it closes; the date
// editors' changes and closed calendars are reported.

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <memory>

#include "dropdowns/KitGridDropDownEditors.h"
#include "grid/interaction/KitGridCellEditors.h"
#include "grid/interaction/KitGridEditLink.h"
#include "grid/interaction/KitGridRichEdit.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridBiDi.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"
#include "tools/desktop/DesktopForm.h"
#include "tools/desktop/DesktopState.h"

namespace {

using desktopform::Rect;

struct TColumn {
  TEditorType Kind;
  const char* Header;
  const char* Value;
};
const TColumn kColumns[] = {
    {edSpinEdit, "Spin", "5"},
    {edComboList, "List", "Paris"},
    {edComboEdit, "Combo", "Lyon"},
    {edDateEdit, "Date", "3/5/2024"},
    {edTimeEdit, "Time", "2:07:00 PM"},
    {edCheckBox, "Check", "N"},
    {edEditBtn, "Button", "note"},
    {edUnitEditBtn, "Unit", "12mm"},
    // Every other kind from here on.
    {edFloatSpinEdit, "Float spin", "1.5"},
    {edTimeSpinEdit, "Time spin", "10:00:00 AM"},
    {edDateSpinEdit, "Date spin", "3/5/2024"},
    {edDateEditUpDown, "Date arrows", "3/5/2024"},
    {edDateTimeEdit, "Date, time", "3/5/2024 2:07:00 PM"},
    {edNumericEditBtn, "Number btn", "42"},
    {edFloatEditBtn, "Float btn", "1.5"},
    {edMaskEditBtn, "Mask btn", "12-34"},
    {edNumericUnitEditBtn, "Number unit", "12kg"},
    {edFloatUnitEditBtn, "Float unit", "1.5m"},
    {edDataCheckBox, "Data check", "N"},
    {edButton, "Cell button", "Press"},
    {edRichEdit, "Rich text", ""},
    {edTrackbarDropDown, "Track bar", "5"},
    {edMemoDropDown, "Memo", "one\r\ntwo"},
    {edCalculatorDropDown, "Calculator", "12"},
    {edTimePickerDropDown, "Clock", "10:30:00"},
    {edDetailDropDown, "Detail", "Alpha"},
    {edGridDropDown, "Grid picker", "Alpha"},
    {edColorPickerDropDown, "Colour", ""},
    {edImagePickerDropDown, "Image", "1"},
    {edKitGridDropDown, "Grid drop", "Alpha"},
    {edControlDropDown, "Control", "abc"},
    {edCustom, "Custom", "abc"},
};
constexpr int kColumnCount = int(sizeof(kColumns) / sizeof(kColumns[0]));
const char* const kTowns[] = {"Alpha", "Beta", "Gamma", "Delta"};

// The program's own cell editor: a plain edit whose text goes back into
// the cell in capitals.
class TUpperLink : public TEditLink {
 public:
  explicit TUpperLink(TComponent* AOwner) : TEditLink(AOwner) {}
  ~TUpperLink() override { delete FEdit; }
  TWinControl* GetEditControl() override { return FEdit; }
  void CreateEditor(TWinControl* AParent) override {
    if (FEdit) return;
    FEdit = new TEdit(nullptr);
    FEdit->SetName(QStringLiteral("upperEdit"));
    FEdit->SetParent(AParent);
    FEdit->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { EditKeyDown(Sender, Key, Shift); };
    FEdit->OnExit = [this](TObject* Sender) { EditExit(Sender); };
  }
  void DestroyEditor() override {
    delete FEdit;
    FEdit = nullptr;
  }
  QString GetEditorValue() override { return FEdit ? FEdit->Text().toUpper() : QString(); }
  void SetEditorValue(const QString& S) override {
    if (FEdit) FEdit->SetText(S);
  }
  TEdit* Edit() const { return FEdit; }

 private:
  TEdit* FEdit = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  desktopform::TFormProgram program(argc, argv);

  RegisterGridDropDownEditors();

  auto form = CreateUnique<TForm>(nullptr);
  form->SetCaption(QStringLiteral("Editors test"));
  // The first eight columns 104 pixels wide, the others 80.
  const int gridWidth = 24 + 8 * 104 + 80 * (kColumnCount - 8) + 4;
  form->SetBounds(20, 60, gridWidth + 30, 300);
  auto* grid = Create<TKitStringGrid>(form.get());
  grid->SetName(QStringLiteral("grid"));
  grid->SetParent(form.get());
  grid->SetBounds(10, 10, gridWidth, 200);
  grid->SetColCount(kColumnCount + 1);
  grid->SetRowCount(4);
  grid->SetDefaultColWidth(104);
  for (int c = 9; c <= kColumnCount; ++c) grid->SetColWidths(c, 80);
  grid->SetColWidths(0, 24);
  grid->SetDefaultRowHeight(26);
  grid->SetOptions(grid->Options() + TGridOptions{goEditing, goTabs});
  if (qEnvironmentVariable("TALLOWFINCH_GRID_RTL") == QLatin1String("1")) grid->SetBiDiMode(bdRightToLeft);
  grid->Navigation()->SetAdvanceOnEnter(false);
  if (qEnvironmentVariable("TALLOWFINCH_GRID_WHEEL") == QLatin1String("scroll"))
    grid->MouseActions()->SetWheelAction(waScroll);
  // TALLOWFINCH_GRID_BUTTONS=1: the edit buttons always show (a press on one
  // opens its cell's editor), and the date editors' calendars end the edit
  // as they close.
  if (qEnvironmentVariable("TALLOWFINCH_GRID_BUTTONS") == QLatin1String("1")) {
    grid->ControlLook()->SetDropDownAlwaysVisible(true);
    grid->MouseActions()->SetDirectDateClose(true);
  }
  // What the date editors told: each change of a moment and each calendar
  // that closed, with the cell.
  QStringList dateTells;
  grid->OnDateTimeChange = [&dateTells](TObject*, int ACol, int ARow, TDateTime Value) {
    dateTells << QStringLiteral("change %1,%2 %3").arg(ACol).arg(ARow).arg(FormatDateTime(u"hh:nn"_qs, Value));
  };
  grid->OnDatePickerCloseUp = [&dateTells](TObject*, int ARow, int ACol) {
    dateTells << QStringLiteral("closed %1,%2").arg(ACol).arg(ARow);
  };
  for (int c = 1; c <= kColumnCount; ++c) {
    grid->SetCells(c, 0, QString::fromLatin1(kColumns[c - 1].Header));
    for (int r = 1; r < 4; ++r) grid->SetCells(c, r, QString::fromLatin1(kColumns[c - 1].Value));
  }
  for (int r = 1; r < 4; ++r) grid->SetCells(0, r, QString::number(r));
  grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol >= 1 && ACol <= kColumnCount) AEditor = kColumns[ACol - 1].Kind;
  };
  grid->OnGetEditMask = [](TObject*, int ACol, int, QString& Value) {
    if (ACol >= 1 && ACol <= kColumnCount && kColumns[ACol - 1].Kind == edMaskEditBtn)
      Value = QStringLiteral("00-00;1;_");
  };
  if (qEnvironmentVariable("TALLOWFINCH_GRID_REJECT_DATES") == QLatin1String("1")) {
    grid->OnCellValidate = [](TObject*, int ACol, int, QString& Value, bool& Valid) {
      if (ACol < 1 || ACol > kColumnCount || kColumns[ACol - 1].Kind != edDateEdit) return;
      Valid = Value == QLatin1String("1/1/2024");
      Value = QStringLiteral("1/1/2024");
    };
  }
  grid->Combobox()->Items()->SetCommaText(QStringLiteral("Paris,Lyon,Nantes,Lille"));
  QStringList comboChanges;
  grid->OnComboChange = [&](TObject*, int ACol, int ARow, int AItemIndex, const QString& ASelection) {
    comboChanges << QStringLiteral("%1,%2: %3 %4").arg(ACol).arg(ARow).arg(AItemIndex).arg(ASelection);
  };
  TStringList units;
  units.SetCommaText(QStringLiteral("m,mm,kg"));
  grid->BtnUnitEdit()->SetUnits(&units);
  grid->OnEllipsClick = [](TObject*, int, int, QString& S) { S = S + QStringLiteral(" (checked)"); };
  // The cell button counts its presses in its cell.
  grid->OnButtonClick = [grid](TObject*, int ACol, int ARow) {
    const QString text = grid->Cells(ACol, ARow);
    const int presses = text.startsWith(QStringLiteral("Pressed ")) ? text.mid(8).toInt() : 0;
    grid->SetCells(ACol, ARow, QStringLiteral("Pressed %1").arg(presses + 1));
  };

  // The drop-downs' lists and pictures.
  using namespace KitGridDropDownEditors;
  TGridDetailPickerDropDown* detail = DetailPickerDropDown(grid);
  TGridGridDropDown* picker = GridDropDown(grid);
  picker->Columns()->Add()->SetHeader(QStringLiteral("Town"));
  TGridKitGridDropDown* gridDrop = KitGridDropDown(grid);
  gridDrop->Columns()->Add()->SetHeader(QStringLiteral("Town"));
  for (const char* t : kTowns) {
    detail->Items()->Add()->SetCaption(QString::fromLatin1(t));
    picker->Items()->Add()->Text()->Add(QString::fromLatin1(t));
    gridDrop->Items()->Add()->Text()->Add(QString::fromLatin1(t));
  }
  picker->EndUpdate();
  gridDrop->EndUpdate();
  TImageList images(nullptr);
  images.SetSize(16, 16);
  for (TColor c : {TColor(0x0000FF), TColor(0x00C000), TColor(0xFF0000), TColor(0x00C0FF)}) {
    TBitmap b;
    b.SetSize(16, 16);
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(TRect(0, 0, 16, 16));
    images.Add(&b, nullptr);
  }
  TGridImageDropDown* imagePicker = ImagePickerDropDown(grid);
  imagePicker->SetImages(&images);
  imagePicker->AddImagesFromImageList();
  // (Freed before the form: the link frees its edit while the grid exists.)
  auto upperLink = std::make_unique<TUpperLink>(nullptr);
  grid->SetEditLink(upperLink.get());

  const QString workbook = qEnvironmentVariable("TALLOWFINCH_GRID_XLSX");
  bool saved = false;
  QString saveError;
  auto* save = Create<TButton>(form.get());
  save->SetName(QStringLiteral("save"));
  save->SetParent(form.get());
  save->SetBounds(10, 220, 90, 28);
  save->SetCaption(QStringLiteral("Save"));
  save->OnClick = [&](TObject*) {
    try {
      grid->SaveToXLS(workbook);
      saved = true;
    } catch (const std::exception& e) {
      saveError = QString::fromUtf8(e.what());
    }
  };
  form->Show();

  program.ReportState("TALLOWFINCH_GRID_STATE", [&] {
    QJsonObject state = desktopform::FormState(form.get());
    state["saved"] = saved;
    state["saveError"] = saveError;
    QWidget* button = save->Widget();
    state["save"] = Rect(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
    QWidget* view = grid->Widget();
    QJsonObject g;
    g["rect"] = Rect(QRect(view->mapToGlobal(QPoint(0, 0)), view->size()));
    g["col"] = grid->Col();
    g["row"] = grid->Row();
    g["editMode"] = grid->EditMode();
    // Whether the grid itself holds the keyboard, and the class of the
    // control that does ("" when none of the program's).
    g["focused"] = grid->Focused();
    TWinControl* focus = FindControl(GetFocus());
    g["focusClass"] = focus ? focus->ClassName().section(QStringLiteral("::"), -1) : QString();
    QJsonArray cells;
    for (int r = 0; r < grid->RowCount(); ++r)
      for (int c = 0; c < grid->ColCount(); ++c) {
        const TRect cr = ClientOf(*grid, grid->CellRect(c, r));
        QJsonObject cell;
        cell["c"] = c;
        cell["r"] = r;
        cell["text"] = grid->Cells(c, r);
        cell["rect"] = Rect(QRect(view->mapToGlobal(QPoint(cr.Left, cr.Top)), QSize(cr.Width(), cr.Height())));
        cells.append(cell);
      }
    g["cells"] = cells;
    QJsonObject editor = desktopstate::GridEditor(grid);
    if (grid->EditCheckBox()->Visible()) editor["checked"] = grid->EditCheckBox()->Checked();
    editor["comboDropped"] = grid->Combobox()->Visible() && grid->Combobox()->DroppedDown();
    // A pop-up list left open over the form (whatever its control).
    g["popup"] = QApplication::activePopupWidget() != nullptr;
    if (grid->Combobox()->Visible()) {
      editor["comboIndex"] = grid->Combobox()->ItemIndex();
      editor["comboText"] = grid->Combobox()->Text();
    }
    g["comboChanges"] = QJsonArray::fromStringList(comboChanges);
    g["dateTells"] = QJsonArray::fromStringList(dateTells);
    // The editor control shown over the cell, whichever control inside it
    // has the focus.
    QList<TWinControl*> shown{grid->SpinEdit(),       grid->Combobox(),          grid->BtnEdit(),
                              grid->BtnUnitEdit(),    grid->EditCheckBox(),      grid->Btn(),
                              grid->DateTimePicker(), grid->DateAndTimePicker(), grid->InplaceRichEdit()};
    for (int k = int(edTrackbarDropDown); k <= int(edControlDropDown); ++k)
      shown << grid->CreatedDropDownEditor(TEditorType(k));
    for (TWinControl* control : shown) {
      if (control == nullptr || !control->Visible()) continue;
      editor["open"] = control->ClassName().section(QStringLiteral("::"), -1);
      editor["openRect"] = desktopform::ScreenRect(control);
      if (auto* d = dynamic_cast<TKitCustomDropDown*>(control)) {
        editor["dropped"] = d->DroppedDown();
        editor["dropText"] = d->Text();
      }
    }
    if (upperLink->Edit() && upperLink->Edit()->Visible()) {
      editor["open"] = QStringLiteral("TUpperLink");
      editor["openRect"] = desktopform::ScreenRect(upperLink->Edit());
    }
    if (TInplaceEdit* text = grid->InplaceEditor(); text != nullptr && text->Visible())
      editor["textRect"] = desktopform::ScreenRect(text);
    TGridDatePicker* picker = grid->DateTimePicker();
    if (picker->Visible()) {
      editor["pickerText"] = picker->DisplayText();
      editor["pickerField"] = picker->CurrentField();
    }
    // The date-time editor: its rectangle, where its date's last field
    // ends and where its time part is, on the screen.
    if (TGridDateTimePicker* both = grid->DateAndTimePicker(); both->Visible() && both->HandleAllocated()) {
      QWidget* w = both->Widget();
      editor["dateTimeRect"] = Rect(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
      editor["dateTimeDropped"] = both->DroppedDown();
      const TRect last = both->FieldRect(both->FieldCount() - 1);
      editor["dateTextRight"] = w->mapToGlobal(QPoint(last.Right, 0)).x();
      if (auto* part = both->TimePicker(); part && part->Visible() && part->HandleAllocated()) {
        QWidget* t = part->Widget();
        editor["timeRect"] = Rect(QRect(t->mapToGlobal(QPoint(0, 0)), t->size()));
        editor["timeText"] = part->DisplayText();
      }
      editor["dateText"] = both->DisplayText();
    }
    if (TPickerCalendar* calendar = picker->Calendar(); calendar && calendar->IsOpen() && calendar->Window()) {
      QWidget* w = calendar->Window();
      QJsonObject days;
      const QDate first(2024, 3, 1);
      for (QDate d = first.addDays(-7); d < first.addDays(45); d = d.addDays(1)) {
        const QRect r = calendar->DayRect(d);
        if (!r.isEmpty()) days[d.toString(Qt::ISODate)] = Rect(r);
      }
      editor["calendar"] = QJsonObject{{"rect", Rect(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()))}, {"days", days}};
    }
    g["editor"] = editor;
    state["grid"] = g;
    return state;
  });
  // The program's link frees its edit while the grid still exists.
  const int status = program.Run(form.get());
  upperLink.reset();
  form.reset();
  return status;
}
