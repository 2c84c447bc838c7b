// The string grid's editing steps for every kind of cell editor the grid
// has: the editor of each kind opened on a cell by a click and F2 (a check
// box toggled by Space), a value typed and stepped, then committed by
// Enter, by a click on another cell, or by Tab to the form's other control,
// cancelled by Escape, dropped down by Alt+Down with a pick made by the
// keys, or its button clicked. The kinds with a button of their own (the
// edits with a button, the unit edits, the button, the drop-downs) have it
// pressed where the open editor draws it (a unit picked from the unit
// edit's menu; a pick by the keys in the drop-down's pop-up and its bars'
// buttons clicked), then are left by a click on another cell. The kinds
// whose arrows leave the editor (the edits with a button, the button) are
// also typed into and left by Tab to another control without an arrow, so
// that their own leaving closes them, and have their button pressed by its
// key (F4, Space for the button; the mask edit with a button ends the edit
// after the click). Each step that tells the program of a change (the
// edit's change, the validation, the end of the edit, the text read from
// and written back to the cell, the buttons' and the units' clicks, the
// spin's, the combo's and the date's changes and pop-ups, the pickers'
// choices, the bars' buttons) gets handlers that free the grid, free the
// form, close the editor or rebuild the grid's parts (another component
// style), the first time they run.
//
// The kinds are read from the editor type's names, so a new kind is swept
// as soon as it is declared. Every kind times every step is some 7,300
// cases (about a minute in the plain build): the plain build runs the first
// two gestures of each step and forty more of a fixed sample (about 15 s);
// the sanitizer build and LIFETIME_SWEEP_PATHS=all run them all.

#include <QRegularExpression>

#include "dropdowns/DropDownBars.h"
#include "dropdowns/KitDropDown.h"
#include "dropdowns/KitGridDropDownEditors.h"
#include "dropdowns/KitImagePickerDropDown.h"
#include "grid/interaction/KitGridCellEditors.h"
#include "grid/interaction/KitGridEditLink.h"
#include "grid/interaction/KsgEdit.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/lifetime/LifetimeSweep.h"
#include "tests/support/FakePopupMenus.h"

using namespace vcltest;

namespace lifetime {

namespace {

constexpr int kStepCol = 2, kStepRow = 3;
constexpr int kStepAwayCol = 4, kStepAwayRow = 6;

TKitStringGrid* StepGrid(TCase& c) { return c.As<TKitStringGrid>(); }

// A program's own editor: a plain edit on the grid.
class TStepEditLink : public TEditLink {
 public:
  explicit TStepEditLink(TComponent* AOwner) : TEditLink(AOwner) {}
  TWinControl* GetEditControl() override { return FEdit ? dynamic_cast<TEdit*>(FEdit->Get()) : nullptr; }
  void CreateEditor(TWinControl* AParent) override {
    if (GetEditControl()) return;
    auto* edit = new TEdit(AParent);
    edit->SetParent(AParent);
    FEdit = std::make_unique<TComponentGuard>(edit);
  }
  QString GetEditorValue() override {
    return GetEditControl() ? static_cast<TEdit*>(GetEditControl())->Text() : QString();
  }
  void SetEditorValue(const QString& S) override {
    if (auto* edit = static_cast<TEdit*>(GetEditControl())) edit->SetText(S);
  }

 private:
  std::unique_ptr<TComponentGuard> FEdit;
};

// The text each kind starts from: one it reads as a value.
QString StartText(TEditorType Kind) {
  switch (Kind) {
    case edDateEdit:
    case edDateEditUpDown:
    case edDateSpinEdit:
      return QStringLiteral("06.03.2024");
    case edDateTimeEdit:
      return QStringLiteral("06.03.2024 10:30:00");
    case edTimeEdit:
    case edTimeSpinEdit:
    case edTimePickerDropDown:
      return QStringLiteral("10:30:00");
    case edCheckBox:
    case edDataCheckBox:
      return QStringLiteral("false");
    case edImagePickerDropDown: return QStringLiteral("1");  // the second of its pictures
    default:
      return QStringLiteral("5");
  }
}

bool Toggled(TEditorType Kind) { return Kind == edCheckBox || Kind == edDataCheckBox; }

QString KindName(TEditorType Kind) { return GetEnumName(TypeInfoOf<TEditorType>(), Kind).mid(2); }

// The kinds whose editor has a button of its own, by the kinds' names:
// the edits with a button and the unit edits (..Btn), the button, the
// drop-downs.
bool HasOwnButton(TEditorType Kind) {
  const QString name = KindName(Kind);
  return name.endsWith(QLatin1String("Btn")) || name == QLatin1String("Button") ||
         name.endsWith(QLatin1String("DropDown"));
}

// The kinds whose editor the arrows leave (they store and move on), so
// that a gesture that steps with an arrow never reaches their own leaving.
bool ArrowsLeave(TEditorType Kind) {
  const QString name = KindName(Kind);
  return name.endsWith(QLatin1String("Btn")) || name == QLatin1String("Button");
}

// The units the unit edits offer, and the one the gesture picks (the cell's
// value has none).
constexpr const char* kStepUnits = "m,mm,kg";
constexpr const char* kStepUnitPicked = "kg";

// How the editor is left after the value is typed.
enum class TLeave { Enter, ClickAway, Tab, Escape, PopUpPick, ButtonClick, OwnButton, TabUnstepped, OwnButtonKey };

void StepClickCell(TCase& c, int ACol, int ARow) {
  TKitStringGrid* g = StepGrid(c);
  if (!g) return;
  const TRect r = g->CellRect(ACol, ARow);
  Click(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  c.Settle(20);
}

// Types a key as long as the grid is there (a handler may free it).
void KeyWhileAlive(TCase& c, WORD Vk, TShiftState Shift = TShiftState()) {
  if (!StepGrid(c)) return;
  Key(Vk, Shift);
  c.Settle(20);
}

// The editor open over the cell: the grid's visible child control.
TWinControl* OpenEditor(TCase& c) {
  TKitStringGrid* g = StepGrid(c);
  if (!g) return nullptr;
  for (int i = 0; i < g->ControlCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(g->Controls(i)); w && w->Visible() && w->Enabled()) return w;
  return nullptr;
}

// The open editor's own button as it is drawn: the push button inside an
// edit with a button, the button editor itself, the drop-down's button.
TControl* OwnButtonOf(TWinControl* Editor) {
  if (auto* edit = dynamic_cast<KsgEdit::TKsgEditBtn*>(Editor))
    return edit->Button() ? edit->Button()->Button() : nullptr;
  if (auto* button = dynamic_cast<TGridButton*>(Editor)) return button;
  if (auto* d = dynamic_cast<TKitCustomDropDown*>(Editor)) return d->Button() ? d->Button()->SpeedButton() : nullptr;
  return nullptr;
}

// A button of the open pop-up's header or footer clicked; the pop-up is
// opened again (Alt+Down) when a button before closed it.
void StepClickBarButton(TCase& c, bool Header, int Index) {
  auto* d = dynamic_cast<TKitCustomDropDown*>(OpenEditor(c));
  if (!d) return;
  if (!d->DroppedDown()) {
    KeyWhileAlive(c, VK_DOWN, TShiftState{ssAlt});
    c.Settle(50);
    d = dynamic_cast<TKitCustomDropDown*>(OpenEditor(c));
  }
  if (!d || !d->DroppedDown() || !d->Popup()) return;
  TKitBar* bar = Header ? static_cast<TKitBar*>(d->Popup()->Header()) : static_cast<TKitBar*>(d->Popup()->Footer());
  if (!bar || Index >= bar->ButtonCount()) return;
  ClickCentre(bar->Button(Index));
  c.Settle(50);
}

// The open editor's own button pressed where it is drawn; a unit edit's
// menu answered with a unit, a drop-down's bars' buttons clicked.
void PressOwnButton(TCase& c) {
  testsupport::FakePopupMenus menus;
  menus.Choices = {QString::fromLatin1(kStepUnitPicked)};
  TWinControl* editor = OpenEditor(c);
  // (Asked before the click: a handler may free the editor.)
  const bool dropDown = dynamic_cast<TKitCustomDropDown*>(editor) != nullptr;
  ClickCentre(OwnButtonOf(editor));
  c.Settle(100);
  if (!dropDown) return;
  // A pick by the keys in the pop-up the button opened.
  if (auto* d = dynamic_cast<TKitCustomDropDown*>(OpenEditor(c)); d && d->DroppedDown()) {
    KeyWhileAlive(c, VK_DOWN);
    KeyWhileAlive(c, VK_RETURN);
    c.Settle(50);
  }
  StepClickBarButton(c, false, 2);
  StepClickBarButton(c, true, 0);
  StepClickBarButton(c, false, 0);
}

TGesture StepGesture(TEditorType Kind, TLeave Leave) {
  static const char* const leaves[] = {
      "committed by Enter",
      "left by a click on another cell",
      "left by Tab to another control",
      "cancelled by Escape",
      "dropped down by Alt+Down, a pick by the keys and Enter",
      "with its button clicked (at the cell's right end), then Enter",
      "typed into, its own button pressed where it is drawn (a unit picked; a pick by the keys, the bars' buttons), "
      "then left by a click on another cell",
      "typed into and left by Tab to another control",
      "typed into, its own button pressed by its key (F4, Space for the button; a unit picked), then Enter"};
  const QString name = QStringLiteral("the %1 editor %2").arg(KindName(Kind), QLatin1String(leaves[int(Leave)]));
  return {name,
          [Kind, Leave](TCase& c) {
            TKitStringGrid* g = StepGrid(c);
            if (!g) return;
            g->SetDefaultEditor(Kind);
            g->SetCells(kStepCol, kStepRow, StartText(Kind));
            if (Kind == edCustom) g->SetEditLink(Create<TStepEditLink>(c.Form()));
            if (Leave == TLeave::Tab || Leave == TLeave::TabUnstepped)
              g->SetOptions(g->Options() - TGridOptions{goTabs});
            if (Leave == TLeave::OwnButton || Leave == TLeave::OwnButtonKey) {
              TStringList units;
              units.SetCommaText(QString::fromLatin1(kStepUnits));
              g->BtnUnitEdit()->SetUnits(&units);
              DressBars(g->ControlLook()->DropDownHeader(), g->ControlLook()->DropDownFooter());
              // One of the edits with a button ends the edit after its
              // button's click (the others stay open).
              g->BtnEdit()->SetStopEditAfterClick(Kind == edMaskEditBtn);
            }
            // Pictures to pick (by caption: the cell's text is the index).
            if (Kind == edImagePickerDropDown)
              if (auto* pictures = dynamic_cast<TKitImagePickerDropDown*>(g->DropDownEditor(Kind)))
                for (int i = 0; i < 3; ++i) {
                  TImageItem* item = pictures->Items()->Add();
                  item->SetCaption(QStringLiteral("picture %1").arg(i));
                  item->SetImageIndex(i);
                }
          },
          [Kind, Leave](TCase& c) {
            StepClickCell(c, kStepCol, kStepRow);
            c.Settle(400);
            if (Toggled(Kind)) {
              KeyWhileAlive(c, VK_SPACE);
            } else {
              KeyWhileAlive(c, VK_F2);
              if (!StepGrid(c)) return;
              Type(QStringLiteral("7"));
              c.Settle(20);
              // (The gestures of the own button and of the editors' own
              // leaving take no arrow: it would leave the editors it does
              // not step.)
              if (Leave != TLeave::OwnButton && Leave != TLeave::TabUnstepped && Leave != TLeave::OwnButtonKey)
                KeyWhileAlive(c, VK_UP);
            }
            switch (Leave) {
              case TLeave::Enter:
                KeyWhileAlive(c, VK_RETURN);
                break;
              case TLeave::ClickAway:
                StepClickCell(c, kStepAwayCol, kStepAwayRow);
                break;
              case TLeave::Tab:
                KeyWhileAlive(c, VK_TAB);
                break;
              case TLeave::Escape:
                KeyWhileAlive(c, VK_ESCAPE);
                break;
              case TLeave::PopUpPick:
                KeyWhileAlive(c, VK_DOWN, TShiftState{ssAlt});
                c.Settle(100);
                KeyWhileAlive(c, VK_DOWN);
                KeyWhileAlive(c, VK_RETURN);
                c.Settle(100);
                KeyWhileAlive(c, VK_RETURN);
                break;
              case TLeave::ButtonClick:
                if (TKitStringGrid* g = StepGrid(c)) {
                  const TRect r = g->CellRect(kStepCol, kStepRow);
                  Click(g, r.Right - 5, (r.Top + r.Bottom) / 2);
                  c.Settle(100);
                }
                KeyWhileAlive(c, VK_RETURN);
                c.Settle(100);
                KeyWhileAlive(c, VK_RETURN);
                break;
              case TLeave::OwnButton:
                PressOwnButton(c);
                StepClickCell(c, kStepAwayCol, kStepAwayRow);
                break;
              case TLeave::TabUnstepped: KeyWhileAlive(c, VK_TAB); break;
              case TLeave::OwnButtonKey: {
                testsupport::FakePopupMenus menus;
                menus.Choices = {QString::fromLatin1(kStepUnitPicked)};
                KeyWhileAlive(c, Kind == edButton ? VK_SPACE : VK_F4);
                c.Settle(100);
                KeyWhileAlive(c, VK_RETURN);
                break;
              }
            }
            c.Settle(50);
            // The edit's end arrives posted: the next cell edited after it.
            StepClickCell(c, kStepAwayCol, kStepAwayRow + 1);
          }};
}

QList<TGesture> StepGestures() {
  QList<TGesture> gestures;
  // By leave first: the first gestures of each step (the ones every run
  // takes) are then every kind committed by Enter.
  for (const TLeave leave : {TLeave::Enter, TLeave::ClickAway, TLeave::Tab, TLeave::Escape, TLeave::PopUpPick,
                             TLeave::ButtonClick})
    for (int k = 0; k <= int(TypeInfoOf<TEditorType>()->MaxValue()); ++k)
      if (TEditorType(k) != edNone) gestures << StepGesture(TEditorType(k), leave);
  for (int k = 0; k <= int(TypeInfoOf<TEditorType>()->MaxValue()); ++k)
    if (HasOwnButton(TEditorType(k))) gestures << StepGesture(TEditorType(k), TLeave::OwnButton);
  for (int k = 0; k <= int(TypeInfoOf<TEditorType>()->MaxValue()); ++k)
    if (ArrowsLeave(TEditorType(k))) gestures << StepGesture(TEditorType(k), TLeave::TabUnstepped);
  for (int k = 0; k <= int(TypeInfoOf<TEditorType>()->MaxValue()); ++k)
    if (ArrowsLeave(TEditorType(k))) gestures << StepGesture(TEditorType(k), TLeave::OwnButtonKey);
  return gestures;
}

// The steps that tell the program of a change an editor makes.
bool IsStep(const QString& Event) {
  static const QRegularExpression step(QStringLiteral(
      "^On(EditChange|CellValidate|EditCellDone|EditingDone|GetEditText|SetEditText|CellsChanged|"
      "ControlEditDone|CheckBox(Click|Change)|Combo(Change|CloseUp|DropDown)|Spin[A-Za-z]*|DateTimeChange|"
      "DatePicker(CloseUp|DropDown)|AutoAdvance|EllipsClick|ButtonClick|ColorSelected|ImageSelected|"
      "DropDown[A-Za-z]*ButtonClick|EditorChange[A-Za-z]*|Validate[A-Za-z]*|Unit[A-Za-z]*)$"));
  return step.match(Event).hasMatch();
}

QList<TAction> StepActions() {
  auto onGrid = [](auto f) {
    return [f](TCase& c, TObject*) {
      if (TKitStringGrid* g = c.As<TKitStringGrid>()) f(g);
    };
  };
  return {
      {QStringLiteral("closes the editor"), {}, onGrid([](TKitStringGrid* g) {
         g->HideInplaceEdit();
         g->SetEditorMode(false);
       })},
      {QStringLiteral("switches the component style"), {}, onGrid([](TKitStringGrid* g) {
         g->SetComponentStyle(g->UIStyle() == tsOffice2019Black ? tsWindows10 : tsOffice2019Black);
       })},
  };
}

}  // namespace

TFamily GridEditorStepFamily() {
  TFamily f;
  f.Name = QStringLiteral("string grid editing steps");
  f.Includes = [](TComponent* c) { return c->ClassName() == QLatin1String("TKitStringGrid"); };
  f.Prepare = [](TCase& c) {
    RegisterGridDropDownEditors();
    TKitStringGrid* g = StepGrid(c);
    if (!g) return;
    g->SetBounds(10, 10, 480, 340);
    g->SetColCount(6);
    g->SetRowCount(12);
    g->SetDefaultColWidth(70);
    g->SetColWidths(kStepCol, 140);
    g->SetOptions(g->Options() + TGridOptions{goEditing});
    for (int col = 1; col < 6; ++col)
      for (int row = 1; row < 12; ++row) g->SetCells(col, row, QString::number(col * 10 + row));
    for (const char* s : {"5", "7", "9"}) g->AddComboString(QString::fromLatin1(s));
  };
  f.Gestures = StepGestures();
  f.Actions = StepActions();
  f.ExtraEvents = EveryGridEvent();
  f.Sweeps = IsStep;
  // The cell's text read into the editor is a relay of the text a program
  // may change there: it gets acting handlers like the steps.
  f.Acting = {QStringLiteral("OnGetEditText")};
  // Steps no gesture here reaches, each with its reason.
  const QString cellControl = QStringLiteral(
      "a check box of the cell (AddCheckBox), not an editor: the check box editor tells neither (the string grid "
      "family sweeps them)");
  f.Unswept = {
      {QStringLiteral("OnAutoAdvance"), QStringLiteral("a full edit mask's advance: no kind here has a mask")},
      {QStringLiteral("OnCheckBoxChange"), cellControl},
      {QStringLiteral("OnCheckBoxClick"), cellControl},
      {QStringLiteral("OnControlEditDone"),
       QStringLiteral("a form control in a cell's text, not an editor (the string grid headers and panels family "
                      "sweeps it)")},
  };
#if defined(__SANITIZE_ADDRESS__)
  f.GesturesPerEvent = TFamily::kEveryGesture;
#else
  f.GesturesPerEvent = 2;
  f.SampledGesturesPerEvent = 40;
#endif
  // The last firings of events a gesture fires more than once: a sixth
  // of them in the plain build, all under the sanitizers.
  f.LastFiringsSampledOneIn = 6;
  return f;
}

}  // namespace lifetime
