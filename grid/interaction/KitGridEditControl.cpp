// The grid's control editors: which editor kinds get a control of their
// own, creating each control on first use, laying it over the cell with the
// cell's value when editing opens and reading the value back when it ends.
//
// Rules kept here on purpose:
// - Opening and closing an unchanged cell leaves its text as it was: a
//   date within MinDate..MaxDate is not moved, a date outside is clamped to
//   the nearer bound itself.
//   (A date after MaxDate opens as MaxDate, not a day before it; one
//   before MinDate as MinDate, not a day after it: a day's step would
//   change a stored date just by opening its cell.)
// - An empty cell is a value too: an editor opened on it shows a value of
//   its own (0, today, the time of day) and, left or committed without a
//   change, leaves the cell empty.
// - A drop-down editor left without a change (its whole state as it opened:
//   a picker's colour, a calculator's pending operator) or cancelled
//   writes nothing: a text it cannot show comes back as it was and no
//   OnColorSelected or OnImageSelected is raised.
// - The date-and-time editor without a MinimumWidth (below 0) is as wide
//   as its date and time parts need, so that neither part is cut.
// - A whole-number text keeps its sign ("-12x" opens as -12).
// - The time editor formats with a copy of the format settings: the
//   process's settings never change, whatever happens on the way.

#include <QLayout>
#include <QPalette>
#include <QWidget>
#include <QtGlobal>
#include <cmath>

#include "grid/interaction/KitGridCellEditors.h"
#include "grid/interaction/KitGridEditorFactory.h"
#include "grid/interaction/KitGridRichEdit.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridBiDi.h"
#include "grid/model/KitGridInternal.h"
#include "grid/model/KitGridUtils.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/ComCtrlsDateTime.h"
#include "platform/vcl/Forms.h"

namespace {

bool IsSpinKind(TEditorType K) {
  return K == edSpinEdit || K == edFloatSpinEdit || K == edTimeSpinEdit || K == edDateSpinEdit;
}
bool IsEditBtnKind(TEditorType K) {
  return K == edEditBtn || K == edNumericEditBtn || K == edFloatEditBtn || K == edMaskEditBtn;
}
bool IsUnitKind(TEditorType K) { return K == edUnitEditBtn || K == edNumericUnitEditBtn || K == edFloatUnitEditBtn; }

// A freshly created editor: parented to the grid, hidden and disabled until
// a cell needs it.
template <class T>
T* NewEditor(TKitStringGrid* Grid) {
  auto* editor = new T(Grid);
  editor->SetVisible(false);
  editor->SetParent(Grid);
  editor->SetEnabled(false);
  return editor;
}

// The cell's colour as the ground of an edit control.
void SetGround(TWinControl* Control, TColor Value) {
  QWidget* w = Control->WidgetIfAllocated();
  if (!w || Value == clNone) return;
  const TColor rgb = ColorToRGB(Value);
  QPalette palette = w->palette();
  palette.setColor(QPalette::Base, QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
  w->setPalette(palette);
}

}  // namespace

// ---------------------------------------------------------------------------
// The editors

bool TKitStringGrid::IsControlEditor(TEditorType Kind) {
  switch (Kind) {
    case edSpinEdit:
    case edFloatSpinEdit:
    case edTimeSpinEdit:
    case edDateSpinEdit:
    case edComboEdit:
    case edComboList:
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn:
    case edMaskEditBtn:
    case edUnitEditBtn:
    case edNumericUnitEditBtn:
    case edFloatUnitEditBtn:
    case edCheckBox:
    case edButton:
    case edDateEdit:
    case edDateEditUpDown:
    case edTimeEdit:
    case edDateTimeEdit:
    case edRichEdit: return true;
    default:
      // The drop-down kinds open their controls once the drop-down library
      // has registered them (the application and the tests do).
      return IsDropDownKind(Kind) && KitGridEditorFactory::HasDropDownEditor(Kind);
  }
}

TGridSpin* TKitStringGrid::SpinEdit() {
  if (!FEditSpin) {
    FEditSpin = NewEditor<TGridSpin>(this);
    // The cell's lines frame it: no border of its own.
    FEditSpin->SetBorderStyle(bsNone);
    // Themed buttons as the grid's platform has them.
    FEditSpin->SetIsWinXP(FIsWinXP);
  }
  return FEditSpin;
}

TGridCombo* TKitStringGrid::Combobox() {
  // (The list's opening and closing reach the grid as the combo's
  // CBN_DROPDOWN and CBN_CLOSEUP commands: TKitStringGrid::ChildCommand.)
  if (!FEditCombo) FEditCombo = NewEditor<TGridCombo>(this);
  return FEditCombo;
}

TGridEditBtn* TKitStringGrid::BtnEdit() {
  if (!FEditBtn) FEditBtn = NewEditor<TGridEditBtn>(this);
  return FEditBtn;
}

TGridUnitEditBtn* TKitStringGrid::BtnUnitEdit() {
  if (!FUnitEditBtn) {
    FUnitEditBtn = NewEditor<TGridUnitEditBtn>(this);
    FUnitEditBtn->OnUnitChanged = [this](TObject* Sender, const QString& NewUnit) { UnitEditChanged(Sender, NewUnit); };
  }
  return FUnitEditBtn;
}

void TKitStringGrid::UnitEditChanged(TObject*, const QString& NewUnit) {
  if (OnUnitChanged) OnUnitChanged(this, Col(), RealRowIndex(Row()), NewUnit);
}

TGridCheckBox* TKitStringGrid::EditCheckBox() {
  if (!FEditCheck) FEditCheck = NewEditor<TGridCheckBox>(this);
  return FEditCheck;
}

TGridButton* TKitStringGrid::Btn() {
  if (!FGridButton) FGridButton = NewEditor<TGridButton>(this);
  return FGridButton;
}

namespace {

// The date editor's calendar is dropping down: it takes the window styles
// the editor's settings select, and once shown it is sized to the calendar's
// own minimum size plus 2 pixels in each direction (the pop-up never gets
// smaller than its frame needs).
void DatePickerStyleCalendar(TGridDatePicker* Picker) {
  Picker->Perform(DTM_SETMCSTYLE, 0, LPARAM(Picker->CalendarStyles()));
  if (!Picker->HandleAllocated()) return;
  QMetaObject::invokeMethod(
      Picker->DeferredCalls(),
      [Picker] {
        TPickerCalendar* calendar = Picker->Calendar();
        QWidget* window = calendar != nullptr && Picker->DroppedDown() ? calendar->Window() : nullptr;
        if (window == nullptr || !window->isVisible()) return;
        auto* content = window->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        if (content == nullptr) return;
        // The calendar may have just hidden or shown a part (the "Today:"
        // line, the week numbers): its layout is brought up to date before
        // its size is read.
        for (QWidget* w : content->findChildren<QWidget*>())
          if (QLayout* layout = w->layout()) layout->activate();
        if (QLayout* layout = content->layout()) layout->activate();
        if (QLayout* layout = window->layout()) layout->activate();
        const QSize required = content->minimumSizeHint().expandedTo(content->sizeHint()) + QSize(2, 2);
        window->resize(required.expandedTo(window->minimumSizeHint()));
      },
      Qt::QueuedConnection);
}

}  // namespace

TGridDatePicker* TKitStringGrid::DateTimePicker() {
  if (!FEditDate) {
    FEditDate = NewEditor<TGridDatePicker>(this);
    FEditDate->OnDropDown = [this](TObject*) {
      DatePickerStyleCalendar(FEditDate);
      if (OnDatePickerDropDown) OnDatePickerDropDown(this, Row(), Col());
    };
  }
  return FEditDate;
}

TGridDateTimePicker* TKitStringGrid::DateAndTimePicker() {
  if (!FEditDateTime) {
    FEditDateTime = NewEditor<TGridDateTimePicker>(this);
    FEditDateTime->SetAutoTab(true);
    // A change of the time part is told as the cell's new moment, as the
    // platform picker's notification tells a change of the date part.
    FEditDateTime->OnTimeChange = [this](TObject*) {
      if (OnDateTimeChange && FEditDateTime != nullptr)
        OnDateTimeChange(this, Col(), Row(), FEditDateTime->DateTime());
    };
  }
  return FEditDateTime;
}

void TKitStringGrid::SetComboSelection(int Index) {
  FComboIdx = Index;
  FForceComboSel = true;
}

void TKitStringGrid::DatePickerCloseUp() {
  // A handler may free the grid (or its form): nothing of it runs on.
  const TComponentGuard alive(this);
  if (OnDatePickerCloseUp) OnDatePickerCloseUp(this, Row(), Col());
  if (!alive) return;
  if (!FMouseActions->DirectDateClose() || !FSpecialEditor) return;
  HideInplaceEdit();
  if (CanFocus()) SetFocus();
  if (FNavigation->AdvanceOnEnter()) AdvanceCell(Col(), Row(), true, false, true, false, false);
}

bool TKitStringGrid::ReadEditControlText(int ACol, int ARow, QString& Text) {
  // Asked while the control is laid over the cell with another cell's
  // value still in it: an editor the handler closes meanwhile counts as
  // cancelled (the cell keeps its text, nothing of the control is stored).
  const TComponentGuard alive(this);
  FEditControlCancelled = true;
  Text = EditorTextOf(ACol, ARow);
  if (!alive) return false;
  const bool open = FEditMode && FSpecialEditor;
  if (open) FEditControlCancelled = false;
  return open;
}

bool TKitStringGrid::OpeningEditorProp(int RealCol, int ARow) {
  const TComponentGuard alive(this);
  FEditControlCancelled = true;
  GetEditorProp(RealCol, ARow, nullptr);
  if (!alive) return false;
  const bool open = FEditMode && FSpecialEditor;
  if (open) FEditControlCancelled = false;
  return open;
}

QString TKitStringGrid::EditorTextOf(int ACol, int ARow) {
  kitgrid::TFlagScope align(this, FGetEditTextAlign, true);
  return GetEditText(ACol, ARow);
}

TDateTime TKitStringGrid::CellTextToDate(const QString& Text, TDateTime MinDate, TDateTime MaxDate) {
  TDateTime value = Now();
  if (!Text.isEmpty()) {
    bool ok = false;
    if (OnCustomStrToDate) {
      value = Now();
      try {
        OnCustomStrToDate(this, Text, value);
        ok = true;
      } catch (const std::exception&) {
        ok = false;
      }
    } else {
      ok = TryStrToDateTime(Text, value) || TryStrToDate(Text, value);
    }
    if (!ok) value = Now();
  }
  // Inclusive bounds: a date on a bound stays on it.
  if (MaxDate != 0 && value > MaxDate) value = MaxDate;
  if (MinDate != 0 && value < MinDate) value = MinDate;
  return value;
}

// ---------------------------------------------------------------------------
// Opening

void TKitStringGrid::ShowEditControl(int ACol, int ARow) {
  // The program's handlers asked on the way (OnGetEditorProp, the
  // drop-down's opening) may free the grid or its form: the opening ends.
  const TComponentGuard alive(this);
  // The text the control loads goes through the program's OnGetEditText,
  // whose handler may free the grid or its form, or close the editor (the
  // opening ends then). The kinds that take their settings (OnGetEditorProp)
  // before the value ask for it after them, so that the handler may read
  // what the settings gave the editor (a list of the cell's own); the
  // others ask first, before any control is shown, the cell as it was.
  // (The drop-down kinds ask as they load; the rich text editor loads the
  // cell's rich text.)
  const bool settingsFirst = FEditControl == edSpinEdit || FEditControl == edFloatSpinEdit ||
                             FEditControl == edTimeSpinEdit || FEditControl == edDateSpinEdit ||
                             FEditControl == edComboEdit || FEditControl == edComboList ||
                             FEditControl == edRichEdit || IsDropDownKind(FEditControl);
  QString text;
  if (!settingsFirst) {
    text = EditorTextOf(ACol, ARow);
    if (!alive || !FEditMode) return;
  }
  // 1.
  FEditing = true;
  FSpecialEditor = true;
  FEditActive = true;
  FEditOpenOnCell = false;
  FEditControlCancelled = false;
  // 2. The cell where it is painted (mirrored right to left).
  TRect r = ClientOf(*this, CellRect(ACol, ARow));
  if (UseRightToLeftAlignment()) r.Left += 1;
  const int w = r.Right - r.Left - 1;
  const int h = r.Bottom - r.Top - 1;
  const int rc = DisplToRealCol(ACol);
  // 3. The cell's look as the painter gives it.
  TCanvas* canvas = Canvas();
  canvas->SetFont(Font());
  canvas->Brush()->SetColor(Color());
  TGridDrawState state;
  TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  TAlignment ha = taLeftJustify;
  TVAlignment va = vtaTop;
  bool ww = false;
  TCellGradientDirection gd = GradientVertical;
  GetVisualProperties(ACol, ARow, state, false, false, true, canvas->Brush(), colorTo, mirror, mirrorTo,
                      canvas->Font(), ha, va, ww, gd);
  // (The look's questions, OnGetAlignment, OnGetCellColor and the others,
  // may free the grid too.)
  if (!alive) return;
  const TColor cellColor = canvas->Brush()->Color();
  const TColor fontColor = canvas->Font()->Color();
  // 4. No sizing or moving goes on under an open editor.
  SetGridState(gsNormal);
  FEditCtrl = nullptr;
  if (FEditControl != edCustom) FLastValidation = true;
  const QChar start = FStartEditChar;
  FEditMode = true;
  auto place = [&](TWinControl* C) { C->SetBounds(r.Left, r.Top, w, h); };
  auto focusAndStart = [&](TWinControl* C, bool WithStart) {
    if (C->CanFocus()) C->SetFocus();
    if (WithStart && !start.isNull() && C->HandleAllocated())
      PostMessage(C->Handle(), WM_CHAR, WPARAM(start.unicode()), 0);
    if (WithStart) FEditCtrl = C;
  };
  // 5.
  switch (FEditControl) {
    case edSpinEdit:
    case edFloatSpinEdit:
    case edTimeSpinEdit:
    case edDateSpinEdit: {
      TGridSpin* spin = SpinEdit();
      spin->ReCreate();
      place(spin);
      spin->SetVisible(true);
      spin->SetEnabled(true);
      SetGround(spin, cellColor);
      spin->SetExcelStyleDecimalSeparator(FExcelStyleDecimalSeparator);
      if (!OpeningEditorProp(rc, ARow)) return;
      if (!ReadEditControlText(ACol, ARow, text)) return;
      switch (FEditControl) {
        case edSpinEdit:
          spin->SetSpinType(KsgSpin::sptNormal);
          spin->SetValue(KitGridCellEditors::CellTextToInt(text));
          break;
        case edFloatSpinEdit: {
          spin->SetSpinType(KsgSpin::sptFloat);
          Extended v = 0;
          spin->SetFloatValue(TryStrToFloat(ExtractFloatText(text), v) ? double(v) : 0.0);
          break;
        }
        case edTimeSpinEdit:
          spin->SetSpinType(KsgSpin::sptTime);
          spin->SetText(text);
          break;
        default: {
          spin->SetSpinType(KsgSpin::sptDate);
          TDateTime d = 0;
          spin->SetDateValue(!text.isEmpty() && TryStrToDate(text, d) ? d : Now());
          break;
        }
      }
      spin->SelectAll();
      // The value as loaded, before a typed start or a click on a button
      // changes it.
      RememberEditOpenValue(true);
      if (!alive) return;
      focusAndStart(spin, true);
      if (FSpinUpClick || FSpinDnClick) {
        // The click on a spin button that opened the editor is the
        // person's change. The step tells the program (OnChange, OnSpinClick
        // and its kin), whose handler may free the grid or its form.
        FNoEditChange = false;
        if (FSpinUpClick) spin->UpClick();
        else spin->DownClick();
        if (!alive) return;
        FSpinUpClick = FSpinDnClick = false;
      }
      break;
    }
    case edComboEdit:
    case edComboList: {
      TGridCombo* combo = Combobox();
      const bool list = FEditControl == edComboList;
      if (list) FForceComboSel = false;
      combo->SetDropDownCount(FControlLook->DropDownCount());
      if (!OpeningEditorProp(rc, ARow)) return;
      if (!ReadEditControlText(ACol, ARow, text)) return;
      combo->SetDroppedDown(false);
      combo->SetStyle(list ? csDropDownList : csDropDown);
      combo->SetEnabled(true);
      combo->SetBounds(r.Left, r.Top, w, h);
      bool autoSelected = false;
      // The combo shows the cell's value (not the program's preselection).
      // An item chosen for want of one stands for the cell's text: left
      // or committed unchanged, the cell keeps that text.
      bool onCell = true;
      if (list) {
        // The cell's own text among the items, case-sensitively first.
        int index = -1;
        const QString cell = StoredDisplayCell(ACol, ARow);
        for (int i = 0; i < combo->Items()->Count() && index < 0; ++i)
          if (combo->Items()->Strings(i) == cell) index = i;
        combo->SetItemIndex(index);
        if (FComboIdx == -1 && combo->ItemIndex() < 0) {
          combo->SetItemIndex(combo->Items()->IndexOf(text));
          if (combo->ItemIndex() < 0 && FNavigation->AutoComboSelect() && combo->Items()->Count() > 0) {
            combo->SetItemIndex(0);
            autoSelected = true;
          }
        } else if (combo->ItemIndex() < 0 || FForceComboSel) {
          combo->SetItemIndex(FComboIdx);
          onCell = false;
        }
      } else {
        combo->SetText(text);
        // The item spelt exactly as the text is the selected one: the list
        // is not left on an earlier cell's item, which the platform would
        // select in its place once the edit loses the focus (a change).
        for (int i = 0; i < combo->Items()->Count(); ++i)
          if (combo->Items()->Strings(i) == text) {
            if (combo->ItemIndex() != i) combo->SetItemIndex(i);
            break;
          }
        if (FComboIdx != -1 && combo->ItemIndex() < 0) {
          combo->SetItemIndex(FComboIdx);
          onCell = false;
        }
        combo->SetMaxLength(FMaxComboLength);
      }
      RememberEditOpenValue(onCell);
      if (!alive) return;
      combo->SetVisible(true);
      const bool flat = FLook == glSoft || (FLook >= glVDX && FLook <= glOffice2007);
      combo->SetFlat(flat);
      combo->SetEtched(flat);
      combo->SetColor(cellColor);
      combo->Font()->SetColor(fontColor);
      // The list's width: its widest item, else the combo's own DropWidth
      // (a list widened for another cell does not stay so).
      if (FNavigation->AutoComboDropSize()) combo->SizeDropDownWidth();
      else if (combo->DropWidth() > 0 && combo->HandleAllocated())
        combo->Perform(CB_SETDROPPEDWIDTH, WPARAM(combo->DropWidth()), 0);
      const bool byClick = LButFlg;
      if (combo->CanFocus()) combo->SetFocus();
      // Focusing the edit part selects its text, as the system's combo does
      // (a typed start character replaces it); an edit begun with a click
      // keeps the caret where the click put it (LButFlg then cleared).
      if (!list) {
        if (FNavigation->EditSelectAll()) combo->SelectAll();
        else if (!byClick || LButFlg) combo->SetSelStart(int(combo->Text().size()));
      }
      if (FMouseActions->DirectComboDrop() || FControlLook->DropDownAlwaysVisible()) combo->SetDroppedDown(true);
      // A list dropped at once by a direct edit tells of the selection it
      // opens on.
      if (FMouseActions->DirectEdit() && FMouseActions->DirectComboDrop()) {
        const TGridRect sel = Selection();
        SelectionChanged(sel.Left, sel.Top, sel.Right, sel.Bottom);
      }
      if (autoSelected) {
        // The change's handlers may free the grid or close the editor: the
        // opening ends there.
        combo->DoComboChange();
        if (!alive || !FEditMode || !FSpecialEditor) return;
      }
      if (!start.isNull() && combo->HandleAllocated()) {
        PostMessage(combo->Handle(), WM_CHAR, WPARAM(start.unicode()), 0);
      }
      FEditCtrl = combo;
      break;
    }
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn:
    case edMaskEditBtn: {
      TGridEditBtn* edit = BtnEdit();
      edit->ReCreate();
      edit->SetBounds(r.Left, r.Top, w, edit->Height());
      edit->SetText(text);
      edit->SetMaxLength(GetEditLimit());
      edit->SetVisible(true);
      edit->SetEnabled(true);
      SetGround(edit, cellColor);
      edit->SetButtonWidth(FControlLook->DropDownButtonWidth() + 2);
      edit->SetAlignment(ha);
      if (!OpeningEditorProp(rc, ARow)) return;
      edit->SetHeight(h);
      edit->SetEditMask(FEditControl == edMaskEditBtn ? GetEditMask(ACol, ARow) : QString());
      edit->SelectAll();
      RememberEditOpenValue(true);
      if (!alive) return;
      focusAndStart(edit, true);
      break;
    }
    case edUnitEditBtn:
    case edNumericUnitEditBtn:
    case edFloatUnitEditBtn: {
      TGridUnitEditBtn* edit = BtnUnitEdit();
      edit->ReCreate();
      edit->SetBounds(r.Left, r.Top, w, edit->Height());
      edit->SetMaxLength(GetEditLimit());
      // A value whose unit is none of the units shows its number, the unit
      // kept.
      edit->ShowCellValue(text);
      if (!OpeningEditorProp(rc, ARow)) return;
      edit->SetVisible(true);
      edit->SetEnabled(true);
      SetGround(edit, cellColor);
      edit->SetHeight(h);
      edit->SelectAll();
      RememberEditOpenValue(true);
      if (!alive) return;
      focusAndStart(edit, true);
      break;
    }
    case edCheckBox: {
      TGridCheckBox* check = EditCheckBox();
      check->ReCreate();
      place(check);
      check->SetEnabled(true);
      QString checkTrue;
      GetCheckTrue(rc, ARow, checkTrue);
      if (!alive) return;
      check->SetChecked(text == checkTrue);
      RememberEditOpenValue(true);
      if (!alive) return;
      check->SetVisible(true);
      focusAndStart(check, false);
      break;
    }
    case edDateEdit:
    case edDateEditUpDown:
    case edTimeEdit: {
      TGridDatePicker* picker = DateTimePicker();
      picker->ReCreate();
      if (FEditControl == edTimeEdit) {
        TDateTime t = 0;
        picker->SetKind(dtkTime);
        // The cell's time on a day of the picker's range (today when it may):
        // not on whatever day the date editor held last. A text that is no
        // time shows the current time and stays, left unchanged.
        if (text.isEmpty() || !TryStrToTime(text, t)) t = Now();
        TDateTime day = std::trunc(Date());
        if (picker->MinDate() != 0 && day < std::trunc(picker->MinDate())) day = std::trunc(picker->MinDate());
        if (picker->MaxDate() != 0 && day > std::trunc(picker->MaxDate())) day = std::trunc(picker->MaxDate());
        const TDateTime time = std::fabs(t - std::trunc(t));
        picker->SetDateTime(day < 0 ? day - time : day + time);
        RememberEditOpenValue(true);
        if (!alive) return;
        picker->SelectField(0);
        place(picker);
        picker->SetEnabled(true);
        picker->SetVisible(true);
        picker->SetColor(cellColor);
        if (!OpeningEditorProp(rc, ARow)) return;
        focusAndStart(picker, false);
        FEditCtrl = picker;
        break;
      }
      picker->SetKind(dtkDate);
      picker->SetDateMode(FEditControl == edDateEditUpDown ? dmUpDown : dmComboBox);
      // (The text's date may come from the program's OnCustomStrToDate,
      // whose handler may free the grid and the picker with it.)
      const TDateTime date = CellTextToDate(text, picker->MinDate(), picker->MaxDate());
      if (!alive) return;
      picker->SetDateTime(date);
      // A text that is no date shows a date of the editor's choosing and
      // stays, left unchanged.
      RememberEditOpenValue(true);
      if (!alive) return;
      // Typing starts in the first field, whichever field the last edit
      // ended in.
      picker->SelectField(0);
      if (!OpeningEditorProp(rc, ARow)) return;
      picker->SetBounds(r.Left, r.Top, w, picker->Height() != h ? h : picker->Height());
      picker->SetEnabled(true);
      picker->SetVisible(true);
      picker->SetColor(cellColor);
      focusAndStart(picker, true);
      if (FMouseActions->DirectDateDrop()) picker->Perform(WM_KEYDOWN, VK_F4, 0);
      break;
    }
    case edDateTimeEdit: {
      TGridDateTimePicker* picker = DateAndTimePicker();
      TDateTime value = 0;
      // A text that is no moment shows the current one and stays, left
      // unchanged.
      if (text.isEmpty() || !TryStrToDateTime(text, value)) value = Now();
      FOriginalDateTime = value;
      picker->SetKind(KitDateTimePicker::dkDateTime);
      // Over the cell without a border of its own.
      picker->SetBorderStyle(bsNone);
      picker->SetDateTime(value);
      RememberEditOpenValue(true);
      if (!alive) return;
      if (!OpeningEditorProp(rc, ARow)) return;
      int left = r.Left;
      int width = w;
      // A cell too narrow for the date and the time side by side gets an
      // editor wide enough for both (MinimumWidth, else what the parts
      // need), kept inside the grid.
      const int least = picker->MinimumWidth() >= 0 ? picker->MinimumWidth() : picker->WidthForParts();
      if (w < least) {
        width = least;
        if (left + width > ClientWidth()) left = std::max(0, r.Left + w - width);
      }
      picker->SetBounds(left, r.Top, width, picker->Height() < h ? h : picker->Height());
      picker->SetEnabled(true);
      picker->SetVisible(true);
      picker->SetColor(cellColor);
      focusAndStart(picker, false);
      break;
    }
    case edButton: {
      TGridButton* button = Btn();
      button->ReCreate();
      button->SetBounds(r.Left - 1, r.Top - 1, w + 2, h + 2);
      button->SetCaption(text);
      button->SetVisible(true);
      button->SetEnabled(true);
      if (!OpeningEditorProp(rc, ARow)) return;
      focusAndStart(button, false);
      FEditCtrl = button;
      break;
    }
    case edRichEdit:
      ShowRichEditControl(ACol, ARow, r, cellColor);
      if (!alive) return;
      break;
    default:
      if (IsDropDownKind(FEditControl)) {
        ShowDropDownEditor(ACol, ARow, TRect(r.Left, r.Top, r.Left + w, r.Top + h), cellColor, fontColor);
        if (!alive) return;
      }
      break;
  }
  // 6.
  FStartEditChar = QChar();
}

// ---------------------------------------------------------------------------
// The value of the open control

QString TKitStringGrid::EditControlText() {
  const int row = FControlEditCell.Y >= 0 ? FControlEditCell.Y : Row();
  const int rc = DisplToRealCol(FControlEditCell.X >= 0 ? FControlEditCell.X : Col());
  // (A check box editor's value is the program's answer, whose handler may
  // free the grid: the caller asks a guard of its own.)
  const TComponentGuard alive(this);
  const QString raw = RawEditControlText();
  if (!alive) return raw;
  return UnchangedEditText(raw, rc, row);
}

bool TKitStringGrid::EditValueUnchanged() {
  if (!FEditOpenOnCell) return false;
  // (A check box editor's value is the program's answer, whose handler may
  // free the grid: the caller asks a guard of its own.)
  const TComponentGuard alive(this);
  const QString state = EditOpenState();
  return alive && state == FEditOpenText;
}

QString TKitStringGrid::EditOpenState() {
  // A drop-down editor tells its whole state (a picker's colour is no text).
  if (IsDropDownKind(FEditControl))
    if (TWinControl* control = CreatedDropDownEditor(FEditControl))
      if (KitGridEditorFactory::IGridDropDownEditor* editor = KitGridEditorFactory::AsDropDownEditor(control))
        return editor->EditorState();
  return RawEditControlText();
}

QString TKitStringGrid::RawEditControlText() {
  const int row = FControlEditCell.Y >= 0 ? FControlEditCell.Y : Row();
  const int rc = DisplToRealCol(FControlEditCell.X >= 0 ? FControlEditCell.X : Col());
  switch (FEditControl) {
    case edSpinEdit:
      return FEditSpin ? QString::number(FEditSpin->Value()) : QString();
    case edFloatSpinEdit:
      // In the spelling the cell gets (SetFloats): FloatFormat is a Format
      // pattern ("%.2f"), not a FormatFloat picture, which would read every
      // value as the same text and every edit as no change.
      if (!FEditSpin) return QString();
      return FFloatFormat.isEmpty() ? FormatFloat(QStringLiteral("0.##########"), FEditSpin->FloatValue())
                                    : Format(FFloatFormat, {FEditSpin->FloatValue()});
    case edTimeSpinEdit:
      return FEditSpin ? FEditSpin->Text() : QString();
    case edDateSpinEdit: {
      // A text that is no date (a day its month does not have, an emptied
      // text) is no value: the cell keeps its own (an emptied one stores
      // an empty cell with AllowEmptyValue).
      if (!FEditSpin) return QString();
      const QString text = FEditSpin->Text().trimmed();
      TDateTime day = 0;
      if (TryStrToDate(text, day)) return DateToStr(day);
      if (text.isEmpty() && FEditSpin->AllowEmptyValue()) return QString();
      return StoredCellText(rc, row);
    }
    case edComboEdit:
    case edComboList:
      return FEditCombo ? FEditCombo->Text() : QString();
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn:
    case edMaskEditBtn:
      return FEditBtn ? FEditBtn->Text() : QString();
    case edUnitEditBtn:
    case edNumericUnitEditBtn:
    case edFloatUnitEditBtn:
      return FUnitEditBtn ? FUnitEditBtn->TextAndUnit() : QString();
    case edCheckBox:
    case edDataCheckBox: {
      QString value;
      if (FEditCheck && FEditCheck->Checked()) GetCheckTrue(rc, row, value);
      else GetCheckFalse(rc, row, value);
      return value;
    }
    case edDateEdit:
    case edDateEditUpDown:
      if (!FEditDate || !FEditDate->Checked()) return QString();
      return DateToStr(FEditDate->Date());
    case edTimeEdit: {
      // The time as the picker shows it (in the program's Format when it
      // has one).
      if (!FEditDate) return QString();
      return FEditDate->Text();
    }
    case edDateTimeEdit:
      if (!FEditDateTime || !FEditDateTime->Checked()) return QString();
      return DateToStr(FEditDateTime->DateTime()) + u' ' +
             FormatDateTime(FormatSettings.ShortTimeFormat, FEditDateTime->DateTime());
    case edRichEdit: return RichEditControlText();
    default:
      if (TWinControl* control = CreatedDropDownEditor(FEditControl))
        if (KitGridEditorFactory::IGridDropDownEditor* editor = KitGridEditorFactory::AsDropDownEditor(control))
          return editor->EditorValue();
      return StoredCellText(rc, row);
  }
}

void TKitStringGrid::RememberEditOpenValue(bool OnCellValue) {
  // A check box editor's value is the program's checked or unchecked text,
  // whose handler may free the grid (or its form): nothing is remembered
  // then (the caller asks a guard of its own).
  const TComponentGuard alive(this);
  const QString open = EditOpenState();
  if (!alive) return;
  FEditOpenText = open;
  FEditOpenOnCell = OnCellValue;
  const int row = FControlEditCell.Y >= 0 ? FControlEditCell.Y : Row();
  const int rc = DisplToRealCol(FControlEditCell.X >= 0 ? FControlEditCell.X : Col());
  FEditOpenCellText = StoredCellText(rc, row);
  // The editors' texts as loaded are no change OnEditChange hears of (a
  // combo's text set without a change of the control's own tells none).
  const auto loaded = [](KitGridCellEditors::TGridEditorLink* Link, const QString& Text) {
    if (Link) Link->TakeLoadedText(Text);
  };
  if (FEditSpin) loaded(FEditSpin, FEditSpin->Text());
  if (FEditCombo) loaded(FEditCombo, FEditCombo->Text());
  if (FEditBtn) loaded(FEditBtn, FEditBtn->Text());
  if (FUnitEditBtn) loaded(FUnitEditBtn, FUnitEditBtn->TextAndUnit());
  if (FEditDate) loaded(FEditDate, FEditDate->Text());
}

QString TKitStringGrid::UnchangedEditText(const QString& Edited, int RealCol, int Row) {
  if (FEditOpenOnCell && Edited == FEditOpenText) return StoredCellText(RealCol, Row);
  return Edited;
}

// ---------------------------------------------------------------------------
// Closing

void TKitStringGrid::HideEditControl(int ACol, int ARow) {
  if (ComponentState().Contains(csDestroying)) return;
  if (!FSpecialEditor) return;
  FSpecialEditor = false;
  // The edit is over: what closing does to the control's text is no change
  // the program hears of (the edit's end lets OnEditChange go again).
  FNoEditChange = true;
  kitgrid::TFlagScope block(this, FBlockKill, true);
  FEditCtrl = nullptr;
  if (FFocusHelper->Enabled()) HideFocusWindow();
  const int rc = DisplToRealCol(ACol);
  FStartEditChar = QChar();
  // Storing the editor's value runs OnSetEditText, which may free the grid
  // (or its form): nothing of it is touched then.
  const TComponentGuard alive(this);
  // An editor hidden while it has the focus gives it back to the grid, as
  // the text editor does (once the edit is over: HideInplaceEdit).
  auto close = [this](TWinControl* C) {
    if (!C) return;
    if (C->HandleAllocated() && (C->Focused() || C->ContainsControl(FindControl(GetFocus()))))
      FRefocusAfterEdit = true;
    C->SetVisible(false);
    C->SetEnabled(false);
  };
  // (A check box editor's value is the program's answer.)
  const QString value = EditControlText();
  if (!alive) return;
  const TEditorType kind = FEditControl;
  // The value the editor holds was validated and stored already: the cell
  // keeps what the validation left in it (a handler may have corrected it
  // to a value the editor cannot show).
  bool stored = false;
  {
    KitGridCellEditors::TGridEditorLink* link = nullptr;
    if (IsSpinKind(kind)) link = FEditSpin;
    else if (kind == edComboEdit || kind == edComboList) link = FEditCombo;
    else if (IsEditBtnKind(kind)) link = FEditBtn;
    else if (IsUnitKind(kind)) link = FUnitEditBtn;
    else if (kind == edCheckBox) link = FEditCheck;
    else if (kind == edDateEdit || kind == edDateEditUpDown || kind == edTimeEdit) link = FEditDate;
    else if (kind == edDateTimeEdit) link = FEditDateTime;
    if (link) stored = link->TakeValidated(value);
  }
  // An editor closed on the value it opened with leaves the cell as it was.
  // An editor cancelled, or closed on the value it opened with while its
  // cell still holds the text it opened on, leaves the cell as it was. (A
  // value stored by a committing key is written as always: that puts back
  // the tags of a mini-HTML cell whose plain text was not changed.)
  if (FEditControlCancelled) {
    stored = true;
  } else {
    const bool unchanged = EditValueUnchanged();
    if (!alive) return;
    if (unchanged && StoredCellText(rc, ARow) == FEditOpenCellText) stored = true;
  }
  // An editor whose text went into the cell as it was typed (after a text
  // edit, ShowEditProcess) and that was left with Escape puts the cell's
  // own text back, byte for byte. (The cell's text given may be asked of
  // the program again.)
  if (FEditControlCancelled && FEditOpenOnCell && StoredCellText(rc, ARow) != FEditOpenCellText) {
    SetCellEx(rc, ARow, FEditOpenCellText);
    if (!alive) return;
  }
  FEditOpenOnCell = false;
  FEditControlCancelled = false;
  if (IsSpinKind(kind)) {
    FEditMode = false;
    if (stored) {
    } else if (FEditSpin->AllowEmptyValue() && FEditSpin->Text().trimmed().isEmpty()) SetCellEx(rc, ARow, QString());
    else if (kind == edSpinEdit) SetInts(rc, ARow, FEditSpin->Value());
    else if (kind == edFloatSpinEdit) SetFloats(rc, ARow, FEditSpin->FloatValue());
    else if (kind == edTimeSpinEdit) SetEditorCellText(rc, ARow, FEditSpin->Text());
    else if (TDateTime day = 0; TryStrToDate(FEditSpin->Text().trimmed(), day)) SetDates(rc, ARow, day);
    if (alive) close(FEditSpin);
  } else if (kind == edComboEdit || kind == edComboList) {
    if (FEditMode) {
      FEditMode = false;
      if (!stored) SetEditorCellText(rc, ARow, value);
    }
    if (alive) close(FEditCombo);
  } else if (IsEditBtnKind(kind)) {
    if (FEditMode) {
      FEditMode = false;
      if (!stored) SetEditorCellText(rc, ARow, value);
    }
    if (alive) close(FEditBtn);
  } else if (IsUnitKind(kind)) {
    FEditMode = false;
    if (!stored) SetEditorCellText(rc, ARow, value);
    if (alive) close(FUnitEditBtn);
  } else if (kind == edCheckBox) {
    FEditMode = false;
    if (!stored) SetEditorCellText(rc, ARow, value);
    if (alive) close(FEditCheck);
  } else if (kind == edDateEdit || kind == edDateEditUpDown || kind == edTimeEdit) {
    const bool store = !stored && (!FEditDate || !FEditDate->Cancelled());
    FEditMode = false;
    if (store) SetEditorCellText(rc, ARow, value);
    if (alive) close(FEditDate);
  } else if (kind == edDateTimeEdit) {
    const bool store = !stored && (!FEditDateTime || !FEditDateTime->Cancelled());
    FEditMode = false;
    if (store) SetEditorCellText(rc, ARow, value);
    if (alive) close(FEditDateTime);
  } else if (kind == edButton) {
    if (alive) close(FGridButton);
    FEditMode = false;
  } else if (IsDropDownKind(kind)) {
    HideDropDownEditor(rc, ARow, stored);
  } else if (kind == edRichEdit) {
    HideRichEditControl(rc, ARow);
  }
  if (!alive) return;
  // The edit ends once.
  if (FEditActive) {
    {
      kitgrid::TFlagScope done(this, FDoneEditing, true);
      EndEditing(rc, ARow);
    }
    if (!alive) return;
  }
  FEditActive = false;
}
