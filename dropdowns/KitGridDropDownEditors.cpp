// The grid's drop-down editors: the shared key protocol, laying a
// drop-down over a cell with the cell's value, reading it back, and the
// members' differences.
//
// Rules kept here on purpose:
// - The colour picker's item font is the grid's font as it stands and its
//   list is as wide as the column: the platform scales windows and fonts
//   for high DPI itself, so dividing by a DPI factor here would shrink
//   them on a scaled screen.
// - A colour picked for a shape cell empties the cell's text always: the
//   grid has no cell cache that could be active while an editor closes, so
//   the text goes through the cell accessor each time.

#include "dropdowns/KitGridDropDownEditors.h"

#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win32/WinUser.h"

namespace KitGridDropDownEditors {

namespace {

bool KeyIn(Word Key, std::initializer_list<Word> Keys) {
  for (Word k : Keys)
    if (k == Key) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// The protocol

// Holds the grid's OnEditChange back while it lives (not once the editor
// is gone with a handler).
class TGridDropDownProtocol::TProgramText {
 public:
  explicit TProgramText(TGridDropDownProtocol* Protocol)
      : FProtocol(Protocol), FAlive(Protocol->FSelf), FWas(Protocol->HoldEditChange(true)) {}
  ~TProgramText() {
    if (FAlive) FProtocol->HoldEditChange(FWas);
  }
  TProgramText(const TProgramText&) = delete;
  TProgramText& operator=(const TProgramText&) = delete;

 private:
  TGridDropDownProtocol* FProtocol;
  TComponentGuard FAlive;
  bool FWas;
};

TGridDropDownProtocol::TGridDropDownProtocol(TComponent* AOwner, TKitCustomDropDown* Self)
    : TGridDropDownLink(AOwner), FSelf(Self) {}

void TGridDropDownProtocol::ForgetSelf() { Forget(FSelf); }

void TGridDropDownProtocol::ApplyComponentStyle(TVDXStyle AStyle) { FSelf->SetComponentStyle(AStyle); }

void TGridDropDownProtocol::ApplyColorTones(const TColorTones& ATones) { FSelf->SetColorTones(ATones); }

void TGridDropDownProtocol::LoadValue(const TDropDownCell& Cell) { FSelf->SetText(Cell.Text); }

QString TGridDropDownProtocol::EditorValue() const { return FSelf->Text(); }

QString TGridDropDownProtocol::StoredText() const { return EditorValue(); }

void TGridDropDownProtocol::WriteBack(int RealCol, int Row) {
  if (!FGrid) return;
  if (FCancelling) {
    // (The memo editor may have written its lines into the cell already.)
    if (FGrid->StoredCellText(RealCol, Row) != CellCache()) FGrid->SetEditorCellText(RealCol, Row, CellCache());
    return;
  }
  Settle(false);
  StoreValue(RealCol, Row);
}

void TGridDropDownProtocol::StoreValue(int RealCol, int Row) { FGrid->SetEditorCellText(RealCol, Row, EditorValue()); }

void TGridDropDownProtocol::ShowStored(bool Unchanged) {
  // The cell kept its own text: the editor goes on showing it its way (a
  // text it cannot show would only come back garbled). A value the
  // validation changed is shown.
  const QString cell = CurrentCellText();
  if (Unchanged && cell == UnchangedOr(QString())) return;
  if (FSelf->Text() != cell) FSelf->SetText(cell);
}

void TGridDropDownProtocol::CloseEditor() {
  if (FSelf->DroppedDown()) FSelf->HideDropDown(false);
  FSelf->SetVisible(false);
  FSelf->SetEnabled(false);
}

void TGridDropDownProtocol::OpenOverCell(const TDropDownCell& Cell) {
  TKitStringGrid* grid = FGrid;
  // The program's handlers (the grid's OnGetEditorProp, the drop-down's
  // OnChange, OnEnter, OnDropDown) may free the grid, and this editor with
  // it, or the editor alone: nothing of it is touched then.
  const TComponentGuard alive(FSelf);
  FSelf->DropDownHeader()->Assign(grid->ControlLook()->DropDownHeader());
  FSelf->DropDownFooter()->Assign(grid->ControlLook()->DropDownFooter());
  if (grid->UIStyle() != tsCustom) FSelf->SetComponentStyle(grid->UIStyle());
  FSelf->OnDropDownHeaderButtonClick = [this](TObject* Sender, int Index) { HeaderButtonClick(Sender, Index); };
  FSelf->OnDropDownFooterButtonClick = [this](TObject* Sender, int Index) { FooterButtonClick(Sender, Index); };
  const bool open = EditorProp(Cell.RealCol, Cell.Row);
  if (!alive || !open) return;
  // The text the value takes, asked for after the settings.
  TDropDownCell loaded = Cell;
  if (Cell.ReadText && !Cell.ReadText(loaded.Text)) return;
  if (!alive) return;
  FSelf->SetBounds(Cell.Bounds.Left, Cell.Bounds.Top, 0, 0);
  FSelf->SetEnabled(true);
  FSelf->SetBounds(Cell.Bounds.Left, Cell.Bounds.Top, Cell.Bounds.Right - Cell.Bounds.Left,
                   Cell.Bounds.Bottom - Cell.Bounds.Top);
  if (EnablesEditor()) FSelf->SetEditorEnabled(true);
  LoadValue(loaded);
  if (!alive) return;
  FToldText = FSelf->Text();
  if (Cell.CellColor != clNone) FSelf->SetColor(Cell.CellColor);
  FSelf->SetVisible(true);
  if (FSelf->CanFocus()) FSelf->SetFocus();
  if (!alive) return;
  if (!Cell.StartChar.isNull() && FSelf->HandleAllocated())
    PostMessage(FSelf->Handle(), WM_CHAR, WPARAM(Cell.StartChar.unicode()), 0);
  AfterFocus();
  if (!alive) return;
  if (DirectComboDrop()) FSelf->ShowDropDown();
}

bool TGridDropDownProtocol::Handles(Word Key, TShiftState Shift) const {
  if (Key == VK_DOWN && Shift.Contains(ssAlt)) return false;
  // While the pop-up is open its selection moves with these.
  if (FSelf->DroppedDown() && !SwallowsOpenNavigation(Key) &&
      KeyIn(Key, {VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_UP, VK_DOWN}))
    return false;
  return KeyIn(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_END, VK_UP, VK_DOWN});
}

void TGridDropDownProtocol::ProtocolKeyDown(Word& Key, TShiftState Shift,
                                            const std::function<void(Word&, TShiftState)>& Own) {
  TKitStringGrid* grid = FGrid;
  // The program's handlers run on the way (validation, the end of the
  // edit, the drop-down's own events): one that frees the grid (and this
  // editor with it) or the editor ends the key there, consumed.
  const TComponentGuard alive(FSelf);
  // A character whose key never went up is told before the next key.
  if (FAwaitingKeyUp) {
    FAwaitingKeyUp = false;
    ProtocolChange();
    if (!alive) {
      Key = 0;
      return;
    }
  }
  // 1.
  FForced = false;
  FWorkMode = Key != VK_BACK && Key != VK_DELETE;
  // 2.
  if (!grid || !Handles(Key, Shift)) {
    Own(Key, Shift);
    return;
  }
  if (Key == VK_ESCAPE && FSelf->DroppedDown() && EscapeClosesPopupOnly()) {
    Key = 0;
    FSelf->HideDropDown(true);
    return;
  }
  // What the key does to the text from here on (stores, validates and
  // shows the stored text, or puts the cell's back) is no change the
  // program hears of.
  const TProgramText programText(this);
  // 3. The text of the start of the edit comes back (the edit is over: no
  // OnEditChange for it).
  if (Key == VK_ESCAPE) {
    BeforeEscape();
    Key = 0;
    if (!alive) return;
    FCancelling = true;
    try {
      HideEditor();
    } catch (...) {
      if (alive) FCancelling = false;
      throw;
    }
    if (!alive) return;
    FCancelling = false;
    const bool held = HoldEditChange(true);
    if (FSelf->Text() != CellCache()) FSelf->SetText(CellCache());
    if (!alive) return;
    HoldEditChange(held);
    FocusGrid();
    return;
  }
  // 4. An editor that holds what it opened with stores the cell's own text
  // (a calculator computes nothing for it).
  if (Key == VK_RETURN || ((Key == VK_UP || Key == VK_DOWN) && ValidatesUpDown())) {
    const bool unchanged = EditorUnchanged();
    if (Key == VK_RETURN && !unchanged) Settle(true);
    if (!alive) {
      Key = 0;
      return;
    }
    if (!StoreAndValidate(UnchangedOr(StoredText()))) {
      Key = 0;
      if (!alive) return;
      FSelf->SetText(NewCellText());
      if (!alive) return;
      FSelf->SelectAll();
      FSelf->Invalidate();
      Key = 0;
      return;
    }
    ShowStored(unchanged);
    if (!alive) {
      Key = 0;
      return;
    }
  }
  // 5.
  bool tabToForm = false;
  if (Key == VK_TAB && GridTakesTab()) {
    const bool unchanged = EditorUnchanged();
    if (!unchanged) Settle(false);
    if (!alive) {
      Key = 0;
      return;
    }
    if (!StoreAndValidate(UnchangedOr(StoredText()))) {
      Key = 0;
      if (!alive) return;
      FSelf->SetText(NewCellText());
      if (!alive) return;
      FSelf->SetSelStart(int(FSelf->Text().size()));
      FSelf->Invalidate();
      Key = 0;
      return;
    }
    if (GoTabs()) {
      Key = 0;
      TabToNextEdit(Shift);
      return;
    }
    // The form's next control takes the focus (a plain key-down posted to
    // the grid would reach only the grid, which ignores Tab without goTabs).
    PostTabToForm();
    tabToForm = true;
  }
  // 6.
  if (FSelf->DroppedDown()) {
    if (SwallowsOpenNavigation(Key)) {
      Key = 0;
      return;
    }
    FSelf->HideDropDown(false);
    if (!alive) {
      Key = 0;
      return;
    }
    if (KeyIn(Key, {VK_PRIOR, VK_NEXT, VK_UP, VK_DOWN})) {
      Key = 0;
      return;
    }
  } else if (Key == VK_END) {
    Own(Key, Shift);
    return;
  }
  // 7.
  const Word key = Key;
  Key = 0;
  // The end of the edit runs the grid's handlers, which may free the grid
  // (and this editor with it) or build the editors again.
  grid->DoneInplaceEdit(key, Shift);
  if (!alive) return;
  // Every key that ended the edit here (Enter, and Up, Down, Page Up and
  // Page Down, which move the grid themselves) goes on editing in the cell
  // now current when the navigation says so: the grid opens that cell's
  // editor (its kind, over it, as F2 would) once the key is through. Opened
  // at once, the rest of the key's own handling would reach the new
  // editor: the drop-downs that step their item after the key-down (the
  // image picker, the grid drop-down) would step the next cell's value on
  // Down. A Tab gone on to the form leaves the grid: an editor opened on
  // its cell would take the focus back from the form's next control.
  if (!tabToForm && grid->Navigation()->AdvanceOnEnter() && grid->Navigation()->AdvanceAutoEdit()) PostEditShow();
  Own(Key, Shift);
}

void TGridDropDownProtocol::ProtocolKeyPress(QChar& Key, const std::function<void(QChar&)>& Own) {
  if (FGrid) {
    // The grid's OnKeyPress may free the grid (and this editor) or the
    // editor: the key ends there.
    const TComponentGuard alive(FSelf);
    FireKeyPress(FSelf, Key);
    if (!alive) {
      Key = QChar();
      return;
    }
    if (Key == QChar(VK_ESCAPE) || Key == QChar(VK_RETURN) || Key == QChar(VK_TAB)) Key = QChar();
  }
  if (Key.isNull()) return;
  if (FGrid && CompletesAtKeyUp() && Key.unicode() >= 32) FAwaitingKeyUp = true;
  Own(Key);
}

void TGridDropDownProtocol::ProtocolKeyUp(Word& Key, TShiftState Shift,
                                          const std::function<void(Word&, TShiftState)>& Own) {
  // The completion of the key runs OnChange, which may free the editor.
  const TComponentGuard alive(FSelf);
  Own(Key, Shift);
  if (!alive || !FAwaitingKeyUp) return;
  FAwaitingKeyUp = false;
  ProtocolChange();
}

void TGridDropDownProtocol::ProtocolChange() {
  if (!FGrid || FAwaitingKeyUp) return;
  // A text is told once: a member's completion that shows it within the
  // change that typed it, or a change that leaves the text as it was (a
  // picker's pick), tells nothing more. (A text loaded or put back while the
  // grid holds its changes is noted too.)
  const QString text = FSelf->Text();
  if (text == FToldText) return;
  FToldText = text;
  FireEditChange(text);
}

void TGridDropDownProtocol::ProtocolExit() {
  // The pop-up taking the focus is no leaving of the editor.
  if (FSelf->DroppedDown()) return;
  if (FAwaitingKeyUp) {
    const TComponentGuard alive(FSelf);
    FAwaitingKeyUp = false;
    ProtocolChange();
    if (!alive) return;
  }
  ExitEdit();
}

void TGridDropDownProtocol::ProtocolEnter() {
  if (!CaretAtClick() || !TakeClickFlag()) return;
  POINT screen{};
  if (!GetCursorPos(&screen)) return;
  const TPoint p = FSelf->ScreenToClient(TPoint(screen.x, screen.y));
  if (p.X < 0 || p.Y < 0 || p.X > FSelf->Width() || p.Y > FSelf->Height()) return;
  const LRESULT pos = FSelf->Perform(EM_CHARFROMPOS, 0, MAKELPARAM(p.X, p.Y));
  const int index = int(short(LOWORD(pos)));
  if (index < 0) return;
  FSelf->SetSelStart(index);
  FSelf->SetSelLength(0);
}

bool TGridDropDownProtocol::ProtocolWantSpecialKey(TMessage& Message) {
  if (FGrid && Word(Message.WParam) == VK_ESCAPE && !FSelf->DroppedDown()) {
    Message.Result = 1;
    return true;
  }
  return false;
}

void TGridDropDownProtocol::ProtocolClaims(TMessage& Message) {
  const Word key = Word(Message.WParam);
  if ((key == VK_TAB && GridTakesTab()) || (ClaimsEnterAndEscape() && (key == VK_RETURN || key == VK_ESCAPE)))
    Message.Result = 1;
}

// ---------------------------------------------------------------------------
// The members' shared overrides

#define TF_GRID_DROPDOWN_DEFINE(Class, Base, MapBase)                                     \
  TF_PUBLISHED(Class, TComponent) { return TPublished<Class>(); }                         \
  TF_MESSAGE_MAP(Class, MapBase) {                                                        \
    return {                                                                              \
        TF_MESSAGE(CM_WANTSPECIALKEY, CMWantSpecialKey),                                  \
    };                                                                                    \
  }                                                                                       \
  Class::~Class() { ForgetSelf(); }                                                       \
  void Class::KeyDown(Word& Key, TShiftState Shift) {                                     \
    ProtocolKeyDown(Key, Shift, [this](Word& K, TShiftState S) { Base::KeyDown(K, S); }); \
  }                                                                                       \
  void Class::KeyPress(QChar& Key) {                                                      \
    ProtocolKeyPress(Key, [this](QChar& K) { Base::KeyPress(K); });                       \
  }                                                                                       \
  void Class::KeyUp(Word& Key, TShiftState Shift) {                                       \
    ProtocolKeyUp(Key, Shift, [this](Word& K, TShiftState S) { Base::KeyUp(K, S); });     \
  }                                                                                       \
  void Class::Change() {                                                                  \
    const TComponentGuard alive(this);                                                    \
    Base::Change();                                                                       \
    if (alive) ProtocolChange();                                                          \
  }                                                                                       \
  void Class::ChangeNotTold() {                                                           \
    const TComponentGuard alive(this);                                                    \
    Base::ChangeNotTold();                                                                \
    if (alive) ProtocolChange();                                                          \
  }                                                                                       \
  void Class::DoExit() {                                                                  \
    const TComponentGuard alive(this);                                                    \
    ProtocolExit();                                                                       \
    if (alive) Base::DoExit();                                                            \
  }                                                                                       \
  void Class::DoEnter() {                                                                 \
    const TComponentGuard alive(this);                                                    \
    Base::DoEnter();                                                                      \
    if (alive) ProtocolEnter();                                                           \
  }                                                                                       \
  void Class::CMWantSpecialKey(TMessage& Message) {                                       \
    if (ProtocolWantSpecialKey(Message)) return;                                          \
    Inherited<MapBase>(Message);                                                          \
    ProtocolClaims(Message);                                                              \
  }

TF_GRID_DROPDOWN_DEFINE(TGridTrackbarDropDown, TKitTrackBarDropDown, TKitTrackBarDropDown)
TF_GRID_DROPDOWN_DEFINE(TGridMemoDropDown, TKitMemoDropDown, TKitCustomDropDown)
TF_GRID_DROPDOWN_DEFINE(TGridCalculatorDropDown, TKitCalculatorDropdown, TKitCalculatorDropdown)
TF_GRID_DROPDOWN_DEFINE(TGridTimepickerDropDown, TKitTimePickerDropDown, TKitTimePickerDropDown)
TF_GRID_DROPDOWN_DEFINE(TGridDetailPickerDropDown, TKitDetailDropDown, TKitDetailDropDown)
TF_GRID_DROPDOWN_DEFINE(TGridGridDropDown, TKitMultiColumnDropDown, TKitMultiColumnDropDown)
TF_GRID_DROPDOWN_DEFINE(TGridKitGridDropDown, TKitGridDropDown, TCustomKitGridDropDown)
TF_GRID_DROPDOWN_DEFINE(TGridColorDropDown, TKitColorPickerDropDown, TKitColorPickerDropDown)
TF_GRID_DROPDOWN_DEFINE(TGridImageDropDown, TKitImagePickerDropDown, TKitImagePickerDropDown)
TF_GRID_DROPDOWN_DEFINE(TGridControlDropDown, TKitControlDropDown, TKitCustomDropDown)
#undef TF_GRID_DROPDOWN_DEFINE

// ---------------------------------------------------------------------------
// The members

TGridTrackbarDropDown::TGridTrackbarDropDown(TComponent* AOwner)
    : TKitTrackBarDropDown(AOwner), TGridDropDownProtocol(AOwner, this) {}

void TGridTrackbarDropDown::LoadValue(const TDropDownCell& Cell) {
  SetPosition(KitGridCellEditors::CellTextToInt(Cell.Text));
}

TGridMemoDropDown::TGridMemoDropDown(TComponent* AOwner)
    : TKitMemoDropDown(AOwner), TGridDropDownProtocol(AOwner, this) {}

void TGridMemoDropDown::LoadValue(const TDropDownCell& Cell) {
  FLineBreak = Cell.Text.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n")
               : Cell.Text.contains(u'\n')                 ? QStringLiteral("\n")
                                                           : QStringLiteral("\r\n");
  TStringList loaded;
  loaded.SetText(Cell.Text);
  QStringList lines;
  for (int i = 0; i < loaded.Count(); ++i) lines << loaded.Strings(i);
  FLoadedText = Cell.Text;
  FLoadedLines = lines.join(FLineBreak);
  MemoText()->SetText(Cell.Text);
}

QString TGridMemoDropDown::EditorValue() const {
  QStringList lines;
  TStrings* text = MemoText();
  for (int i = 0; i < text->Count(); ++i) lines << text->Strings(i);
  const QString value = lines.join(FLineBreak);
  return value == FLoadedLines ? FLoadedText : value;
}

void TGridMemoDropDown::AfterFocus() {
  SetSelStart(0);
  SetSelLength(0);
}

TGridCalculatorDropDown::TGridCalculatorDropDown(TComponent* AOwner)
    : TKitCalculatorDropdown(AOwner), TGridDropDownProtocol(AOwner, this) {}

QString TGridCalculatorDropDown::EditorState() const {
  return Text() + QStringLiteral(" | %1").arg(int(PendingOperator()));
}

void TGridCalculatorDropDown::Settle(bool AtEnter) {
  const QString error = QStringLiteral("Error");
  // The result is told to the program, whose handler may free the editor.
  const TComponentGuard alive(this);
  if (Text() != error && (AtEnter || PendingOperator() != coNone)) CalcResult();
  if (!alive) return;
  if (Text() == error) SetText(CellCache());
}

TGridTimepickerDropDown::TGridTimepickerDropDown(TComponent* AOwner)
    : TKitTimePickerDropDown(AOwner), TGridDropDownProtocol(AOwner, this) {
  SetFocusDraw(false);
}

void TGridTimepickerDropDown::LoadValue(const TDropDownCell& Cell) {
  TDateTime value = 0;
  if (!Cell.Text.trimmed().isEmpty() && TryStrToTime(Cell.Text.trimmed(), value)) SetTime(value);
  else SetText(Cell.Text);
}

namespace {
// A time text of blanks and separators only (the mask's empty time).
bool IsBlankTime(const QString& Text) {
  for (QChar c : Text)
    if (c != u' ' && c != FormatSettings.TimeSeparator) return false;
  return true;
}
}  // namespace

bool TGridTimepickerDropDown::Validate(const QString& Value, int& Pos) {
  // In a grid the text is never replaced by the clock's time: what the
  // editor holds is stored as it stands (see EditorValue).
  return FGrid ? true : TKitTimePickerDropDown::Validate(Value, Pos);
}

QString TGridTimepickerDropDown::EditorValue() const {
  return IsBlankTime(Text()) ? QString() : TGridDropDownProtocol::EditorValue();
}

TGridDetailPickerDropDown::TGridDetailPickerDropDown(TComponent* AOwner)
    : TKitDetailDropDown(AOwner), TGridDropDownProtocol(AOwner, this) {}

void TGridDetailPickerDropDown::AfterFocus() {
  const int index = Items()->IndexOf(Text());
  if (index >= 0) SetItemIndex(index);
}

TGridGridDropDown::TGridGridDropDown(TComponent* AOwner)
    : TKitMultiColumnDropDown(AOwner), TGridDropDownProtocol(AOwner, this) {}

void TGridGridDropDown::LoadValue(const TDropDownCell& Cell) {
  BeginUpdate();
  EndUpdate();
  // The item's OnChange and OnSelect may free the editor.
  const TComponentGuard alive(this);
  SetItemIndex(Cell.Text.isEmpty() ? 0 : GetItemIndex(Cell.Text));
  if (!alive) return;
  SetText(Cell.Text);
}

void TGridGridDropDown::BeforeEscape() {
  if (DroppedDown()) HideDropDown(true);
}

TGridKitGridDropDown::TGridKitGridDropDown(TComponent* AOwner)
    : TKitGridDropDown(AOwner), TGridDropDownProtocol(AOwner, this) {}

void TGridKitGridDropDown::LoadValue(const TDropDownCell& Cell) {
  if (UseItems()) {
    int index = 0;
    if (!Cell.Text.isEmpty()) {
      QString found;
      if (!FindLookupText(Cell.Text, found, index)) index = -1;
    }
    // The item's OnChange and OnSelect may free the editor.
    const TComponentGuard alive(this);
    SetItemIndex(index);
    if (!alive) return;
  }
  SetText(Cell.Text);
}

TGridColorDropDown::TGridColorDropDown(TComponent* AOwner)
    : TKitColorPickerDropDown(AOwner), TGridDropDownProtocol(AOwner, this) {
  AddDefaultColors();
  OnSelect = [this](TObject* Sender) { ColorSelectHook(Sender); };
}

bool TGridColorDropDown::Handles(Word Key, TShiftState Shift) const {
  if (DroppedDown()) return KeyIn(Key, {VK_TAB, VK_RETURN, VK_ESCAPE});
  return Key == VK_HOME || TGridDropDownProtocol::Handles(Key, Shift);
}

void TGridColorDropDown::LoadValue(const TDropDownCell& Cell) {
  TKitStringGrid* grid = FGrid;
  BeginUpdate();
  EndUpdate();
  Font()->Assign(grid->Font());
  SetDropDownWidth(grid->ColWidths(Cell.Col));
  TColor colour = grid->HasShape(Cell.RealCol, Cell.Row) ? grid->GetShapeColor(Cell.RealCol, Cell.Row)
                                                          : grid->Colors(Cell.RealCol, Cell.Row);
  if (colour == clNone) colour = grid->Color();
  SetSelectedColor(colour);
}

QString TGridColorDropDown::EditorState() const {
  return QStringLiteral("%1 | %2").arg(uint(SelectedColor()), 8, 16, QLatin1Char('0')).arg(ItemIndex());
}

void TGridColorDropDown::StoreValue(int RealCol, int Row) {
  TKitStringGrid* grid = FGrid;
  TColor colour = SelectedColor();
  QString value = GetSelectedColorText();
  // The program's handlers (OnColorSelected, the cell's OnSetEditText) may
  // free the grid, and this editor with it.
  const TComponentGuard alive(grid);
  if (grid->OnColorSelected) grid->OnColorSelected(grid, RealCol, Row, colour, value);
  if (!alive) return;
  if (grid->HasShape(RealCol, Row)) {
    grid->SetShapeColor(RealCol, Row, colour);
    grid->SetCellEx(RealCol, Row, QString());
    return;
  }
  grid->SetEditorCellText(RealCol, Row, value);
  if (alive) grid->SetColors(RealCol, Row, colour);
}

void TGridColorDropDown::PopupClosed(TObject* Sender) {
  TKitColorPickerDropDown::PopupClosed(Sender);
  if (FGrid && DirectComboClose() && FGrid->CanFocus()) FocusGrid();
}

TGridImageDropDown::TGridImageDropDown(TComponent* AOwner)
    : TKitImagePickerDropDown(AOwner), TGridDropDownProtocol(AOwner, this) {
  OnSelect = [this](TObject* Sender) { ImageSelectHook(Sender); };
}

void TGridImageDropDown::LoadValue(const TDropDownCell& Cell) {
  TKitStringGrid* grid = FGrid;
  // The pick's OnChange and OnSelect may free the editor.
  const TComponentGuard alive(this);
  const bool listImage = grid->HasCellType(Cell.RealCol, Cell.Row, TCellTypes{ctImageList});
  const bool dataImage = grid->HasDataImage(Cell.RealCol, Cell.Row);
  if (listImage || dataImage) {
    SetImages(grid->GridImages());
    if (Items()->Count() == 0) AddImagesFromImageList();
    int index = -1;
    if (listImage) grid->GetImageIdx(Cell.RealCol, Cell.Row, index);
    else index = KitGridCellEditors::CellTextToInt(grid->Cells(Cell.RealCol, Cell.Row));
    SetImageIndex(index);
  } else {
    // Another cell opens on the number its text holds, not on the pick of
    // the cell edited before.
    SetImageIndex(KitGridCellEditors::CellTextToInt(Cell.Text));
  }
  if (!alive) return;
  const int item = ItemIndex();
  SetText(item >= 0 && item < Items()->Count() ? Items()->Items(item)->Caption() : QString());
}

QString TGridImageDropDown::EditorState() const { return QString::number(ImageIndex()); }

void TGridImageDropDown::StoreValue(int RealCol, int Row) {
  TKitStringGrid* grid = FGrid;
  int index = ImageIndex();
  // OnImageSelected may free the grid, and this editor with it.
  const TComponentGuard alive(grid);
  if (grid->OnImageSelected) grid->OnImageSelected(grid, RealCol, Row, index);
  if (!alive) return;
  // An image-list cell keeps the index as its image, a data-image cell as
  // its text. A plain cell opened on the number of its text keeps the pick
  // as its text too (the pick would be lost otherwise).
  if (grid->HasCellType(RealCol, Row, TCellTypes{ctImageList})) grid->SetImageIdx(RealCol, Row, index);
  else grid->SetEditorCellText(RealCol, Row, QString::number(index));
}

TGridControlDropDown::TGridControlDropDown(TComponent* AOwner)
    : TKitControlDropDown(AOwner), TGridDropDownProtocol(AOwner, this) {}

bool TGridControlDropDown::SwallowsOpenNavigation(Word Key) const {
  return FWantArrows && KeyIn(Key, {VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN});
}

// ---------------------------------------------------------------------------
// The editors of a grid

namespace {

template <class T>
TWinControl* Make(TKitStringGrid* Grid) {
  auto* editor = new T(Grid);
  editor->SetVisible(false);
  editor->SetParent(Grid);
  editor->SetEnabled(false);
  // (A closing pop-up gives the focus back to a tab stop only.)
  editor->SetTabStop(true);
  if (Grid->UIStyle() != tsCustom) editor->SetComponentStyle(Grid->UIStyle());
  if (Grid->ColorTones().Background.BrushColor != clNone) editor->SetColorTones(Grid->ColorTones());
  return editor;
}

template <class T>
T* EditorOf(TKitStringGrid* Grid, TEditorType Kind) {
  return Grid ? dynamic_cast<T*>(Grid->DropDownEditor(Kind)) : nullptr;
}

}  // namespace

TGridTrackbarDropDown* TrackbarDropDown(TKitStringGrid* G) {
  return EditorOf<TGridTrackbarDropDown>(G, edTrackbarDropDown);
}
TGridMemoDropDown* MemoDropDown(TKitStringGrid* G) { return EditorOf<TGridMemoDropDown>(G, edMemoDropDown); }
TGridCalculatorDropDown* CalculatorDropDown(TKitStringGrid* G) {
  return EditorOf<TGridCalculatorDropDown>(G, edCalculatorDropDown);
}
TGridTimepickerDropDown* TimePickerDropDown(TKitStringGrid* G) {
  return EditorOf<TGridTimepickerDropDown>(G, edTimePickerDropDown);
}
TGridDetailPickerDropDown* DetailPickerDropDown(TKitStringGrid* G) {
  return EditorOf<TGridDetailPickerDropDown>(G, edDetailDropDown);
}
TGridGridDropDown* GridDropDown(TKitStringGrid* G) { return EditorOf<TGridGridDropDown>(G, edGridDropDown); }
TGridColorDropDown* ColorPickerDropDown(TKitStringGrid* G) {
  return EditorOf<TGridColorDropDown>(G, edColorPickerDropDown);
}
TGridImageDropDown* ImagePickerDropDown(TKitStringGrid* G) {
  return EditorOf<TGridImageDropDown>(G, edImagePickerDropDown);
}
TGridKitGridDropDown* KitGridDropDown(TKitStringGrid* G) {
  return EditorOf<TGridKitGridDropDown>(G, edKitGridDropDown);
}
TGridControlDropDown* ControlDropDown(TKitStringGrid* G) {
  return EditorOf<TGridControlDropDown>(G, edControlDropDown);
}

}  // namespace KitGridDropDownEditors

void RegisterGridDropDownEditors() {
  using namespace KitGridDropDownEditors;
  using KitGridEditorFactory::RegisterDropDownEditor;
  RegisterDropDownEditor(edTrackbarDropDown, Make<TGridTrackbarDropDown>);
  RegisterDropDownEditor(edMemoDropDown, [](TKitStringGrid* G) -> TWinControl* {
    TWinControl* editor = Make<TGridMemoDropDown>(G);
    static_cast<TGridMemoDropDown*>(editor)->OnMemoChange = [G](TObject* Sender) { G->MemoDropDownChange(Sender); };
    return editor;
  });
  RegisterDropDownEditor(edCalculatorDropDown, Make<TGridCalculatorDropDown>);
  RegisterDropDownEditor(edTimePickerDropDown, Make<TGridTimepickerDropDown>);
  RegisterDropDownEditor(edDetailDropDown, Make<TGridDetailPickerDropDown>);
  RegisterDropDownEditor(edGridDropDown, Make<TGridGridDropDown>);
  RegisterDropDownEditor(edColorPickerDropDown, Make<TGridColorDropDown>);
  RegisterDropDownEditor(edImagePickerDropDown, Make<TGridImageDropDown>);
  RegisterDropDownEditor(edKitGridDropDown, Make<TGridKitGridDropDown>);
  RegisterDropDownEditor(edControlDropDown, Make<TGridControlDropDown>);
  // The drop-down editor classes by name for component streaming; a name
  // already registered is left as it is.
  const TClassInfo* const classes[] = {
      ClassInfo<TGridTrackbarDropDown>(),   ClassInfo<TGridMemoDropDown>(),        ClassInfo<TGridCalculatorDropDown>(),
      ClassInfo<TGridTimepickerDropDown>(), ClassInfo<TGridDetailPickerDropDown>(), ClassInfo<TGridGridDropDown>(),
      ClassInfo<TGridColorDropDown>(),      ClassInfo<TGridImageDropDown>(),
  };
  for (const TClassInfo* info : classes) {
    try {
      RegisterClass(info);
    } catch (const Exception&) {
    }
  }
}
