// The multi-column drop-down: columns and items, the lookup list, the
// pop-up's table (loading, sizing, painting, mouse and keys), completion in
// the edit and lookup in the table, the selection steps and the styles.

#include "dropdowns/KitMultiColumnDropDown.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "dropdowns/DropDownHelpers.h"
#include "dropdowns/DropDownPublished.h"
#include "dropdowns/DropDownTableStyles.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/WinUser.h"

namespace KitMultiColumnDropDown {

// --- unit routines -------------------------------------------------------------------

QString CaseFold(const QString& Text, bool CaseSensitive) {
  if (CaseSensitive) return Text;
  // Character by character, so the folded text keeps the positions of the
  // original (the completion cuts both at the same length).
  QString folded = Text;
  for (QChar& c : folded) c = c.toUpper();
  return folded;
}

QString KeyToChar(Word Key) {
  BYTE state[256] = {};
  if (!GetKeyboardState(state)) return QString();
  const UINT scan = MapVirtualKeyW(Key, 0);
  WCHAR buffer[2] = {};
  const int n = ToUnicode(Key, scan, state, buffer, 2, 0);
  if (n <= 0) return QString();
  return QString(reinterpret_cast<const QChar*>(buffer), std::min(n, 2));
}

void DrawGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, bool Horizontal, const TRect& Rect, int Steps) {
  dropdowns::PaintSteppedGradient(Canvas, FromColor, ToColor, Horizontal, Rect, std::max(Steps, 1));
}

// --- items ---------------------------------------------------------------------------

TF_PUBLISHED(TDropDownItem, dropdowncolumns::TDropDownItem) {
  using I = TDropDownItem;
  return TPublished<I>().Integer("Tag", &I::Tag, &I::SetTag).Default(0);
}

TDropDownItem::TDropDownItem(TCollection* Collection) : dropdowncolumns::TDropDownItem(Collection) {}

void TDropDownItem::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TDropDownItem*>(Source);
  if (!s) return;
  CopyItem(*s);
  FTag = s->FTag;
}

TF_PUBLISHED(TDropDownItems, dropdowncolumns::TDropDownItems) { return TPublished<TDropDownItems>(); }

TDropDownItems::TDropDownItems(TPersistent* AOwner)
    : dropdowncolumns::TDropDownItems(AOwner, CollectionItemClassOf<TDropDownItem>()) {}

// --- the table -----------------------------------------------------------------------

TKitColGrid::TKitColGrid(TComponent* AOwner)
    : TStringGrid(AOwner), FColumns(std::make_unique<TDropDownColumns>(this)), FHeaderFont(std::make_unique<TFont>()) {
  SetRowCount(2);
  SetColCount(1);
  SetFixedCols(0);
  SetFixedRows(1);
  SetRowHeights(0, FHeaderHeight);
  TGridOptions options;
  options.Include(goFixedVertLine);
  options.Include(goFixedHorzLine);
  options.Include(goVertLine);
  options.Include(goHorzLine);
  options.Include(goTabs);
  options.Include(goRowSelect);
  SetOptions(options);
  SetDefaultDrawing(false);
  SetCtl3D(false);
  // The table draws its own lines (GridLineWidth here); the framework grid
  // leaves no room for lines of its own.
  TCustomGrid::SetGridLineWidth(0);
  SetBorderStyle(bsNone);
}

TKitColGrid::~TKitColGrid() {
  if (FImages) FImages->RemoveFreeNotification(this);
  if (FKitDropDown) FKitDropDown->RemoveFreeNotification(this);
}

void TKitColGrid::SetDropDown(TKitMultiColumnDropDown* Value) { dropdowns::ReferTo(this, FKitDropDown, Value); }

TF_MESSAGE_MAP(TKitColGrid, TCustomGrid) {
  return {
      TF_MESSAGE(WM_GETDLGCODE, WMGetDlgCodeCol),
  };
}

// Arrows and Tab, and Return and Escape too: the table raises its OnSelect
// on Return, and hands Escape on to the drop-down like every other key.
void TKitColGrid::WMGetDlgCodeCol(TMessage& Message) {
  Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
}

void TKitColGrid::SetHeaderHeight(int Value) {
  FHeaderHeight = Value;
  if (RowCount() > 0) SetRowHeights(0, std::max(1, Value));
}

void TKitColGrid::SetImages(TCustomImageList* Value) {
  dropdowns::ReferTo(this, FImages, Value);
  Invalidate();
}

void TKitColGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TStringGrid::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FKitDropDown) FKitDropDown = nullptr;
}

void TKitColGrid::LoadFromDropDown(TKitMultiColumnDropDown* Owner) {
  if (!Owner) return;
  FColumns->Assign(Owner->Columns());
  SetColCount(std::max(1, FColumns->Count()));
  SetRowCount(std::max(2, Owner->Items()->Count() + 1));
  SetFixedRows(1);
  SetRow(1);
  for (int c = 0; c < FColumns->Count(); ++c) SetColWidths(c, std::max(0, FColumns->Items(c)->Width()));
  FLineColor = Owner->LineColor();
  FFixedLineColor = Owner->FixedLineColor();
  FHeaderColor = Owner->HeaderColor();
  FHeaderColorTo = Owner->HeaderColorTo();
  FHeaderHeight = Owner->HeaderHeight();
  FHeaderFont->Assign(Owner->HeaderFont());
  SetImages(Owner->Images());
  TGridOptions options = Options();
  if (Owner->ColumnSizing()) options.Include(goColSizing);
  else options.Exclude(goColSizing);
  SetOptions(options);
  SizeAutoColumns();
  SetDefaultRowHeight(Owner->DropDownRowHeight());
  UpdateWordWrapRowHeights();
  SetRowHeights(0, std::max(1, Owner->HeaderHeight()));
}

TRect TKitColGrid::GetCellRect(int ACol, int ARow) const {
  if (ACol < 0 || ARow < 0) return TRect();
  const TRect r = CellRect(ACol, ARow);
  const int w = ACol < ColCount() ? ColWidths(ACol) : 0;
  const int h = ARow < RowCount() ? RowHeights(ARow) : 0;
  return TRect(r.Left, r.Top, r.Left + w, r.Top + h);
}

namespace {

bool InPopup(const TKitColGrid* Grid) {
  return Grid->KitDropDown() && Grid->Parent() && Grid->Parent() == Grid->KitDropDown()->Popup();
}

}  // namespace

void TKitColGrid::SizeAutoColumns() {
  if (!InPopup(this)) return;
  for (int c = 0; c < FColumns->Count(); ++c)
    if (FColumns->Items(c)->AutoSize()) AutoSizeColumn(c);
}

void TKitColGrid::AutoSizeColumn(int ACol) {
  if (!InPopup(this) || ACol < 0 || ACol >= FColumns->Count()) return;
  TDropDownColumn* column = FColumns->Items(ACol);
  TBitmap measure;
  TCanvas* canvas = measure.Canvas();
  canvas->Font()->Assign(column->Font());
  auto textWidth = [canvas](const QString& Text) {
    RECT r{0, 0, 1000, 500};
    DrawTextW(canvas->Handle(), reinterpret_cast<LPCWSTR>(Text.utf16()), int(Text.size()), &r,
              DT_CALCRECT | DT_SINGLELINE);
    return int(r.right - r.left);
  };
  int width = textWidth(column->Header()) + 6;
  const TDropDownItems* items = FKitDropDown->Items();
  for (int i = 0; i < items->Count(); ++i) {
    const TDropDownItem* item = items->Items(i);
    int w = 0;
    if (item->ImageIndex() >= 0 && FImages) w += FImages->Width() + 4;
    if (item->HasColumn(ACol)) w += textWidth(item->ColumnText(ACol)) + 6;
    width = std::max(width, w);
  }
  column->SetWidth(width);
  if (ACol < ColCount()) SetColWidths(ACol, width);
}

void TKitColGrid::UpdateWordWrapRowHeights() {
  if (!InPopup(this)) return;
  bool wraps = false;
  for (int c = 0; c < FColumns->Count(); ++c) wraps = wraps || FColumns->Items(c)->Wordwrap();
  if (!wraps) return;
  const TDropDownItems* items = FKitDropDown->Items();
  const int rowHeight = FKitDropDown->DropDownRowHeight();
  TBitmap measure;
  TCanvas* canvas = measure.Canvas();
  for (int i = 0; i < items->Count() && i + 1 < RowCount(); ++i) {
    const TDropDownItem* item = items->Items(i);
    int height = 24;
    for (int c = 0; c < FColumns->Count(); ++c) {
      const TDropDownColumn* column = FColumns->Items(c);
      if (!column->Wordwrap()) continue;
      if (item->ImageIndex() >= 0 && FImages) height = std::max(height, FImages->Height() + 6);
      canvas->Font()->Assign(column->Font());
      const QString text = item->ColumnText(c);
      RECT r{0, 0, column->Width(), 500};
      DrawTextW(canvas->Handle(), reinterpret_cast<LPCWSTR>(text.utf16()), int(text.size()), &r,
                DT_CALCRECT | DT_WORDBREAK);
      height = std::max(height, int(r.bottom - r.top) + 6);
    }
    if (rowHeight > 0 && rowHeight < height) SetRowHeights(i + 1, height);
  }
}

bool TKitColGrid::AllRowsVisible() const {
  int total = 0;
  for (int r = 0; r < RowCount(); ++r) total += std::max(0, RowHeights(r));
  return total <= ClientHeight();
}

int TKitColGrid::GetTotalWidth() const {
  int width = 2 * BorderWidth();
  for (int c = 0; c < ColCount(); ++c) width += std::max(0, ColWidths(c));
  if (!AllRowsVisible()) width += GetSystemMetrics(SM_CXVSCROLL);
  return width;
}

void TKitColGrid::Select() {
  if (OnSelect) OnSelect(this);
}

void TKitColGrid::KeyDown(Word& Key, TShiftState Shift) {
  if ((Key == VK_UP || Key == VK_DOWN) && Shift.Contains(ssAlt)) {
    // They close the pop-up: the drop-down's own key, which chooses no
    // row (nor does a shift key pressed on the way).
    if (FKitDropDown && FKitDropDown->HandleAllocated()) SendMessage(FKitDropDown->Handle(), WM_KEYDOWN, Key, 0);
    Key = 0;
    return;
  }
  // Enter takes the row a key, a click, the mouse or the wheel chose; on
  // its own it chooses none (the row the table shows at opening is no
  // choice). F4 closes the pop-up as Alt+Up and Alt+Down do, choosing no
  // row. A key that leaves the table as it stood (Up on the first row,
  // Down on the last, a letter no item starts with) chooses nothing either.
  FConfirmBeforeKey = FConfirmSelection;
  if (FKitDropDown) FKitDropDown->FKeyedBeforeKey = FKitDropDown->FPopupKeyed;
  if (Key != VK_MENU && Key != VK_SHIFT && Key != VK_CONTROL && Key != VK_RETURN && Key != VK_F4)
    FConfirmSelection = true;
  if (Key == VK_RETURN && FWheelMoved) FConfirmSelection = true;
  const Word pressed = Key;
  const int row = Row();
  // The key may choose a row and close the pop-up, whose handlers
  // (OnBeforeDropUp, OnDropUp) may free the drop-down and this grid.
  const TComponentGuard alive(this);
  TStringGrid::KeyDown(Key, Shift);
  if (!alive) return;
  if (pressed == VK_RETURN) {
    Select();
    return;
  }
  if (pressed >= VK_PRIOR && pressed <= VK_DOWN && Row() == row) KeyChoseNothing();
}

void TKitColGrid::KeyChoseNothing() {
  FConfirmSelection = FConfirmBeforeKey;
  if (FKitDropDown) FKitDropDown->FPopupKeyed = FKitDropDown->FKeyedBeforeKey;
}

void TKitColGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FConfirmSelection = true;
  FOldRow = Row();
  // The press selects a cell: a handler may free the drop-down, and this
  // grid with it.
  const TComponentGuard alive(this);
  TStringGrid::MouseDown(Button, Shift, X, Y);
  if (!alive) return;
  if (Button != mbLeft || GridState() != gsSelecting) return;
  // A press on the partly shown last row or column, or on the leftmost
  // column while scrolled, starts no drag selection.
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  if (col < 0 || row < 0) return;
  const TRect cell = GetCellRect(col, row);
  const bool partRow = cell.Bottom > ClientHeight();
  const bool partCol = cell.Right > ClientWidth();
  const bool leftScrolled = col == LeftCol() && LeftCol() > FixedCols();
  if (partRow || partCol || leftScrolled) SetGridState(gsNormal);
}

void TKitColGrid::MouseMove(TShiftState Shift, int X, int Y) {
  // A drag that selects a row runs the drop-down's handlers, which may free
  // it and this grid.
  const TComponentGuard alive(this);
  TStringGrid::MouseMove(Shift, X, Y);
  if (!alive || !FHoverSelect) return;
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  if (row >= FixedRows() && row < RowCount() && col >= 0 && row != Row()) {
    FConfirmSelection = true;
    SetRow(row);
  }
}

void TKitColGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TStringGrid::MouseUp(Button, Shift, X, Y);
  if (!alive) return;
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  if (row >= FixedRows() && row < RowCount()) Select();
}

bool TKitColGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  FMouseWheelSelection = true;
  FConfirmSelection = false;
  // The rows the wheel selects may run handlers that free the drop-down,
  // and this grid with it: the flag is put back only on a grid that is left.
  const TComponentGuard alive(this);
  struct TEnd {
    const TComponentGuard& Alive;
    bool& Flag;
    ~TEnd() {
      if (Alive) Flag = false;
    }
  } end{alive, FMouseWheelSelection};
  const int row = Row();
  const bool handled = TStringGrid::DoMouseWheel(Shift, WheelDelta, MousePos);
  if (alive && Row() != row) FWheelMoved = true;
  return handled;
}

void TKitColGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  PaintCell(ACol, ARow, ARect, AState);
}

void TKitColGrid::PaintCell(int ACol, int ARow, TRect R, TGridDrawState AState) {
  TCanvas* canvas = Canvas();
  TKitMultiColumnDropDown* owner = FKitDropDown;
  if (owner && owner->OnDropDownDrawItem) {
    owner->OnDropDownDrawItem(owner, ACol, ARow, canvas, R);
    return;
  }
  if (!owner && OnDrawCell) {
    OnDrawCell(this, ACol, ARow, canvas, R);
    return;
  }
  const bool header = ARow < FixedRows();
  QString text = Cells(ACol, ARow);
  TColor color = Color();
  TAlignment alignment = taLeftJustify;
  bool wordwrap = false;
  bool ellipsis = false;
  int imageIndex = -1;
  TFont* font = FHeaderFont.get();
  if (ACol >= 0 && ACol < FColumns->Count()) {
    const TDropDownColumn* column = FColumns->Items(ACol);
    color = column->Color();
    alignment = column->Alignment();
    wordwrap = column->Wordwrap();
    ellipsis = column->Ellipsis();
    font = column->Font();
    if (owner && ARow >= 1 && ARow <= owner->Items()->Count()) {
      const TDropDownItem* item = owner->Items()->Items(ARow - 1);
      if (column->ColumnType() == ctImage) imageIndex = item->ImageIndex();
      text = item->ColumnText(ACol);
    }
  }
  if (owner && owner->OnDropDownGetItemText) {
    // The program's handler may free the drop-down (this grid with it) or
    // the form: the cell is not painted then.
    const TComponentGuard alive(this);
    const TComponentGuard ownerAlive(owner);
    owner->OnDropDownGetItemText(owner, ACol, ARow, text);
    if (!alive || !ownerAlive) return;
  } else if (!owner && OnGetCellText) {
    const TComponentGuard alive(this);
    OnGetCellText(this, ACol, ARow, text);
    if (!alive) return;
  }

  const bool selected = !header && AState.Contains(gdSelected);
  if (header) {
    text = ACol < FColumns->Count() ? FColumns->Items(ACol)->Header() : QString();
    imageIndex = -1;
    if (FHeaderColor == clNone || FHeaderColorTo == clNone) {
      if (FHeaderColor != clNone) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(FHeaderColor);
        canvas->FillRect(R);
      }
    } else if (owner) {
      owner->PaintGradient(canvas, FHeaderColor, FHeaderColorTo, true, R, 80);
    } else {
      DrawGradient(canvas, FHeaderColor, FHeaderColorTo, false, R, 80);
    }
  } else if (selected) {
    const int last = ColCount() - 1;
    int part = 3;
    if (last == 0) part = 0;
    else if (ACol == 0) part = 1;
    else if (ACol == last) part = 2;
    if (owner) {
      owner->PaintSelectionBackground(canvas, R, part, color);
    } else {
      canvas->Brush()->SetStyle(bsSolid);
      canvas->Brush()->SetColor(clHighlight);
      canvas->FillRect(R);
    }
  } else {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color);
    canvas->Pen()->SetColor(color);
    canvas->FillRect(R);
    canvas->FrameRect(R);
  }

  // Lines along the bottom and the right edge.
  int lineWidth = FGridLineWidth;
  TColor lineColor = FLineColor;
  int d = (lineWidth + 1) / 2;
  bool horz = Options().Contains(goHorzLine);
  bool vert = Options().Contains(goVertLine);
  if (header) {
    lineWidth = 1;
    lineColor = FFixedLineColor;
    d = 1;
    horz = Options().Contains(goFixedHorzLine);
    vert = Options().Contains(goFixedVertLine);
  }
  if (lineWidth > 0) {
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetColor(lineColor);
    canvas->Pen()->SetWidth(lineWidth);
    if (horz) {
      canvas->MoveTo(R.Left - d + 1, R.Bottom - d);
      canvas->LineTo(R.Right - d + 1, R.Bottom - d);
    }
    if (vert) {
      // Right to left the line stands one pixel further right.
      const int x = R.Right - d + (UseRightToLeftAlignment() ? 1 : 0);
      canvas->MoveTo(x, R.Bottom - d);
      canvas->LineTo(x, R.Top - d);
    }
    canvas->Pen()->SetWidth(1);
  }

  TRect r(R.Left + FGridLineWidth, R.Top + FGridLineWidth, R.Right - FGridLineWidth, R.Bottom - FGridLineWidth);
  int textLeft = r.Left + 2;
  if (FImages && imageIndex >= 0 && owner) {
    int y = r.Top;
    if (FImages->Height() < r.Height()) y = r.Top + (r.Height() - FImages->Height()) / 2;
    FImages->Draw(canvas, r.Left + 2, y, imageIndex, true);
    textLeft = r.Left + 2 + FImages->Width() + 4;
  }
  if (text.isEmpty()) return;
  canvas->Font()->Assign(header ? FHeaderFont.get() : font);
  TColor textColor = canvas->Font()->Color();
  if (selected && owner) textColor = owner->SelectionTextColor();
  else if (selected) textColor = clHighlightText;
  canvas->Font()->SetColor(textColor);
  canvas->Brush()->SetStyle(bsClear);
  HDC dc = canvas->Handle();
  SetTextColor(dc, ColorToRGB(textColor));
  SetBkMode(dc, TRANSPARENT);
  UINT flags = DT_NOPREFIX | DT_VCENTER | DT_EXPANDTABS;
  flags |= wordwrap ? (DT_WORDBREAK | DT_EDITCONTROL) : DT_SINGLELINE;
  if (alignment == taRightJustify) flags |= DT_RIGHT;
  else if (alignment == taCenter) flags |= DT_CENTER;
  else flags |= DT_LEFT;
  if (ellipsis) flags |= DT_END_ELLIPSIS;
  RECT box{textLeft, r.Top, r.Right, r.Bottom};
  DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.utf16()), int(text.size()), &box, flags);
  canvas->Brush()->SetStyle(bsSolid);
}

}  // namespace KitMultiColumnDropDown

// --- the drop-down -------------------------------------------------------------------

using namespace KitMultiColumnDropDown;

TKitMultiColumnDropDown::TKitMultiColumnDropDown(TComponent* AOwner)
    : TKitCustomDropDown(AOwner),
      FColumns(std::make_unique<TDropDownColumns>(this)),
      FItems(std::make_unique<TDropDownItems>(this)),
      FHeaderFont(std::make_unique<TFont>()) {
  SetDropDownColor(0xFFFFFF);
  SetDropDownHeight(200);
  SetAutoSelect(true);
  SetEditorEnabled(true);
  FLineColor = 0xC0C0C0;
  ApplySelectionColorStyle(scOffice2007);
  BuildPopup();
}

TKitMultiColumnDropDown::~TKitMultiColumnDropDown() = default;

TF_MESSAGE_MAP(TKitMultiColumnDropDown, TKitCustomDropDown) {
  return {
      TF_MESSAGE(WM_KEYDOWN, WMKeyDownMulti),
  };
}

void TKitMultiColumnDropDown::SetItemIndex(int Value) {
  if (Value >= FItems->Count()) return;
  // Any negative index means no item.
  FItemIndex = std::max(Value, -1);
  if (FItemIndex >= 0 && FLookupColumn >= 0) SetText(FItems->Items(FItemIndex)->ColumnText(FLookupColumn));
  else SetText(QString());
}

void TKitMultiColumnDropDown::DropDownItemsChanged() {
  if (FItems && FItemIndex >= FItems->Count()) SetItemIndex(-1);
}

int TKitMultiColumnDropDown::GetItemIndex(const QString& Value) const {
  if (FLookupColumn < 0) return -1;
  return FItems->IndexInColumn(FLookupColumn, Value);
}

void TKitMultiColumnDropDown::SetLookupColumn(int Value) {
  FLookupItems.clear();
  FLookupColumn = Value;
  BuildLookupList();
}

void TKitMultiColumnDropDown::BuildLookupList() {
  // A list built for items that are gone is no list: it goes first.
  FLookupItems.clear();
  if (FLookupColumn < 0 || FItems->Count() == 0) return;
  for (int i = 0; i < FItems->Count(); ++i) FLookupItems.append(FItems->Items(i)->ColumnText(FLookupColumn));
}

void TKitMultiColumnDropDown::Loaded() {
  TKitCustomDropDown::Loaded();
  BuildLookupList();
}

void TKitMultiColumnDropDown::Assign(TPersistent* Source) {
  TKitCustomDropDown::Assign(Source);
  auto* s = dynamic_cast<TKitMultiColumnDropDown*>(Source);
  if (!s) return;
  FCaseSensitive = s->FCaseSensitive;
  FDropDownAutoWidth = s->FDropDownAutoWidth;
  FDropDownRowHeight = s->FDropDownRowHeight;
  FLineColor = s->FLineColor;
  FFixedLineColor = s->FFixedLineColor;
  FColumnSizing = s->FColumnSizing;
  FColumnSizeWithDropDown = s->FColumnSizeWithDropDown;
  FColumns->Assign(s->FColumns.get());
  FHeaderColor = s->FHeaderColor;
  FHeaderColorTo = s->FHeaderColorTo;
  FHeaderHeight = s->FHeaderHeight;
  FHeaderFont->Assign(s->FHeaderFont.get());
  SetLookupColumn(s->FLookupColumn);
  FSelectionTextColor = s->FSelectionTextColor;
  // The index first (the field only): the items taken then never lie
  // under it, and the text stays as it is.
  FItemIndex = s->FItemIndex;
  FItems->Assign(s->FItems.get());
  // The lookup column was copied before the items: the copy completes from
  // its own items at once.
  BuildLookupList();
}

// --- selection steps -------------------------------------------------------------------

void TKitMultiColumnDropDown::DoSelect() {
  if (OnSelect) OnSelect(this);
}

// Each step writes the item's text (OnChange) before it tells OnSelect:
// a handler that frees the drop-down ends the step there.
void TKitMultiColumnDropDown::SelectItem(int Index) {
  const TComponentGuard alive(this);
  SetItemIndex(Index);
  if (alive) DoSelect();
}

void TKitMultiColumnDropDown::SelectFirst() {
  if (FItems->Count() == 0 || FItemIndex == 0) return;
  SelectItem(0);
}

void TKitMultiColumnDropDown::SelectLast() {
  const int last = FItems->Count() - 1;
  if (last < 0 || FItemIndex == last) return;
  SelectItem(last);
}

void TKitMultiColumnDropDown::SelectNext() {
  const int last = FItems->Count() - 1;
  if (last < 0) return;
  if (FItemIndex < 0) SelectItem(0);
  else if (FItemIndex < last) SelectItem(FItemIndex + 1);
}

void TKitMultiColumnDropDown::SelectPrevious() {
  if (FItems->Count() == 0) return;
  if (FItemIndex < 0) SelectItem(0);
  else if (FItemIndex > 0) SelectItem(FItemIndex - 1);
}

void TKitMultiColumnDropDown::SelectPageDown() {
  const int last = FItems->Count() - 1;
  if (last < 0) return;
  if (FItemIndex < 0) SelectItem(0);
  else if (FItemIndex < last) SelectItem(std::min(FItemIndex + 10, last));
}

void TKitMultiColumnDropDown::SelectPageUp() {
  if (FItems->Count() == 0) return;
  if (FItemIndex < 0) SelectItem(0);
  else if (FItemIndex > 0) SelectItem(std::max(FItemIndex - 10, 0));
}

void TKitMultiColumnDropDown::WMKeyDownMulti(TMessage& Message) {
  // A handler may free the drop-down: nothing of it runs on.
  const TComponentGuard alive(this);
  const Word key = Word(Message.WParam);
  const bool stepKey = key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN ||
                       (!EditorEnabled() && (key == VK_END || key == VK_HOME));
  const bool steps = Enabled() && GetKeyState(VK_MENU) >= 0 && !ReadOnly() && stepKey;
  // A step key the edit takes goes no further: the line edit would hand it
  // on to the form's dialog keys, which move the focus.
  if (!steps) Inherited<TKitCustomDropDown>(Message);
  if (!alive) return;
  if (!steps) return;
  switch (key) {
    case VK_PRIOR: SelectPageUp(); break;
    case VK_NEXT: SelectPageDown(); break;
    case VK_UP: SelectPrevious(); break;
    case VK_DOWN: SelectNext(); break;
    case VK_END: SelectLast(); break;
    case VK_HOME: SelectFirst(); break;
    default: break;
  }
}

void TKitMultiColumnDropDown::MouseWheelDown() { SelectNext(); }
void TKitMultiColumnDropDown::MouseWheelUp() { SelectPrevious(); }

// --- the pop-up ------------------------------------------------------------------------

void TKitMultiColumnDropDown::PopupDestroyed(TObject* Sender) {
  TKitCustomDropDown::PopupDestroyed(Sender);
  if (ComponentState().Contains(csDestroying)) return;
  FKitColGrid = nullptr;
}

void TKitMultiColumnDropDown::BuildPopup() {
  TKitCustomDropDown::BuildPopup();
  if (!Popup() || FKitColGrid) return;
  FKitColGrid = new TKitColGrid(this);
  FKitColGrid->SetParent(Popup());
  FKitColGrid->SetDropDown(this);
  FKitColGrid->SetBounds(0, 0, FKitColGrid->Width(), 180);
  FKitColGrid->SetColor(DropDownColor());
  SetControl(FKitColGrid);
}

void TKitMultiColumnDropDown::DockContent() {
  if (FKitColGrid) SetControl(FKitColGrid);
  TKitCustomDropDown::DockContent();
}

void TKitMultiColumnDropDown::PreparePopup() {
  const TComponentGuard alive(this);
  TKitCustomDropDown::PreparePopup();
  if (!alive) return;
  if (!Popup() || !FKitColGrid) return;
  Popup()->SetCancelOnDeActivate(false);
  FShowing = true;
  FKitColGrid->OnSelectCell = nullptr;
  FKitColGrid->OnSelect = nullptr;
  // A row counts as chosen once a key or a click in this opening says so.
  FKitColGrid->SetConfirmSelection(false);
  FPopupKeyed = false;
  FKitColGrid->LoadFromDropDown(this);
  TGridOptions options = FKitColGrid->Options();
  options.Include(goThumbTracking);
  FKitColGrid->SetOptions(options);
  FKitColGrid->SetColor(DropDownColor());
  FKitColGrid->OnSelectCell = [this](TObject* S, int C, int R, bool& Can) { ColGridSelectCell(S, C, R, Can); };
  FKitColGrid->OnSelect = [this](TObject* S) { ColGridSelect(S); };
  const int row = FItemIndex + 1;
  FKitColGrid->SetRow(row >= 1 && row < FKitColGrid->RowCount() ? row : 1);
  FOldItemIndex = FItemIndex;
  // The table decides the width at every opening, so a size remembered
  // from an earlier opening would only cut it.
  if (FDropDownAutoWidth) ResetPopupSize();
}

void TKitMultiColumnDropDown::AdjustPopupHeight(int& Height) {
  if (DropDownSizeable()) return;
  int bars = 0;
  if (Popup()) {
    if (Popup()->Header() && Popup()->Header()->Visible()) bars += Popup()->Header()->Height();
    if (Popup()->Footer() && Popup()->Footer()->Visible()) bars += Popup()->Footer()->Height();
  }
  const int rowHeight = std::max(1, FDropDownRowHeight);
  const int n = std::max(0, (Height - bars - FHeaderHeight - 2) / rowHeight);
  Height = bars + FHeaderHeight + n * rowHeight + 2;
}

void TKitMultiColumnDropDown::OpenPopup() {
  if (!Enabled() || ReadOnly()) return;
  const TComponentGuard alive(this);
  TKitCustomDropDown::OpenPopup();
  if (!alive) return;
  if (FKitColGrid) {
    FKitColGrid->SetHoverSelect(FHoverSelect);
    SizeColumnsToPopup();
    if (FItems->Count() > 0) {
      int row = FItemIndex + 1;
      if (row < 1 || row >= FKitColGrid->RowCount()) row = 1;
      FKitColGrid->SetRow(row);
      if (FKitColGrid->GetCellRect(0, row).IsEmpty() || FKitColGrid->CellRect(0, row).IsEmpty())
        FKitColGrid->SetTopRow(std::max(1, row - FKitColGrid->VisibleRowCount() + 1));
    }
  }
  FShowing = false;
}

void TKitMultiColumnDropDown::MeasurePopup() {
  TKitCustomDropDown::MeasurePopup();
  if (!FDropDownAutoWidth || !FKitColGrid || !Popup()) return;
  FKitColGrid->SetAlign(alNone);
  // The table's height decides whether its scroll bar counts: the pop-up's
  // client height less the bars.
  int height = Popup()->Height() - 2 * DropDownBorderWidth();
  if (Popup()->Header() && Popup()->Header()->Visible()) height -= Popup()->Header()->Height();
  if (Popup()->Footer() && Popup()->Footer()->Visible()) height -= Popup()->Footer()->Height();
  FKitColGrid->SetHeight(std::max(height, 1));
  FKitColGrid->SetWidth(FKitColGrid->GetTotalWidth());
  Popup()->SetWidth(FKitColGrid->Width() + 2 * DropDownBorderWidth());
  FKitColGrid->SetAlign(alClient);
}

std::vector<int> TKitMultiColumnDropDown::ScaledColumnWidths(int AWidth, bool ScrollBar) const {
  std::vector<int> widths;
  const TDropDownColumns* columns =
      FKitColGrid && FKitColGrid->Columns()->Count() == FColumns->Count() ? FKitColGrid->Columns() : FColumns.get();
  if (columns->Count() == 0) return widths;
  int total = 1;
  for (int c = 0; c < columns->Count(); ++c) total += columns->Items(c)->Width();
  const double available = AWidth - (ScrollBar ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  const double ratio = available / total;
  double error = 0;
  for (int c = 0; c < columns->Count(); ++c) {
    const double w = ratio * columns->Items(c)->Width();
    error += w - dropdowns::RoundEven(w);
    if (error > 1) {
      widths.push_back(dropdowns::RoundEven(w) + 1);
      error -= 1;
    } else {
      widths.push_back(dropdowns::RoundEven(w));
    }
  }
  return widths;
}

void TKitMultiColumnDropDown::SizeColumnsToPopup() {
  if (!FColumnSizeWithDropDown || !FKitColGrid || !Popup()) return;
  FKitColGrid->SetScrollBars(ssVertical);
  if (FColumns->Count() == 0) return;
  const std::vector<int> widths = ScaledColumnWidths(Popup()->Width(), !FKitColGrid->AllRowsVisible());
  for (int c = 0; c < int(widths.size()) && c < FKitColGrid->ColCount(); ++c)
    FKitColGrid->SetColWidths(c, std::max(0, widths[size_t(c)]));
}

void TKitMultiColumnDropDown::PopupResized(TObject* Sender) {
  TKitCustomDropDown::PopupResized(Sender);
  if (DroppedDown()) SizeColumnsToPopup();
}

void TKitMultiColumnDropDown::ClosePopup(bool Cancel) {
  if (!Popup() || !Popup()->DroppedDown()) {
    TKitCustomDropDown::ClosePopup(Cancel);
    return;
  }
  const TComponentGuard alive(this);
  TKitCustomDropDown::ClosePopup(Cancel);
  if (!alive) return;
  if (Cancel) {
    // The cancel has put back the text of the opening, told once, and the
    // item with it (RestoreOpeningValue). (Setting the item would write its
    // text, or nothing for no item, over that text and tell again.)
    FItemIndex = FOldItemIndex;
  } else {
    if (FKitColGrid && FKitColGrid->ConfirmSelection()) SetItemIndex(FKitColGrid->Row() - 1);
    if (!alive) return;
    FOldItemIndex = FItemIndex;
  }
}

// The item of the opening goes back just before its text, so a change
// handler reading the item while the text comes back reads that text's item.
void TKitMultiColumnDropDown::RestoreOpeningValue() { FItemIndex = FOldItemIndex; }

void TKitMultiColumnDropDown::ColGridSelectCell(TObject*, int ACol, int ARow, bool&) {
  // The item's text runs OnChange, which may free the drop-down.
  const TComponentGuard alive(this);
  if (!FShowing && FKitColGrid && !FKitColGrid->MouseWheelSelection()) SetItemIndex(ARow - 1);
  if (!alive) return;
  if (OnDropDownCellClick) {
    QString value;
    if (ARow >= 1 && ARow <= FItems->Count()) value = FItems->Items(ARow - 1)->ColumnText(ACol);
    OnDropDownCellClick(this, ACol, ARow, value);
  }
}

void TKitMultiColumnDropDown::ColGridSelect(TObject*) {
  if (!FKitColGrid) return;
  // The item's text (OnChange) and the closing (OnBeforeDropUp, OnDropUp)
  // may free the drop-down.
  const TComponentGuard alive(this);
  // A row nobody chose (Enter on the table as it opened) selects nothing.
  const bool chosen = FKitColGrid->ConfirmSelection();
  if (chosen) SetItemIndex(FKitColGrid->Row() - 1);
  if (!alive) return;
  ClosePopup(false);
  if (alive && chosen) DoSelect();
}

// --- keys in the open pop-up -------------------------------------------------------------

namespace {

bool IsTableKey(Word Key) { return Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN; }

}  // namespace

void TKitMultiColumnDropDown::ContentKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  if (IsTableKey(Key) && !Shift.Contains(ssAlt)) return;
  if (Key == VK_TAB) {
    HideDropDown(false);
    Key = 0;
    SelectAll();
    return;
  }
  TKitCustomDropDown::ContentKeyDown(Sender, Key, Shift);
}

void TKitMultiColumnDropDown::ContentKeyUp(TObject* Sender, Word& Key, TShiftState Shift) {
  if (IsTableKey(Key) && !Shift.Contains(ssAlt)) return;
  TKitCustomDropDown::ContentKeyUp(Sender, Key, Shift);
}

void TKitMultiColumnDropDown::ContentKeyPress(TObject*, QChar& Key) {
  // Return and Escape are not looked up (the navigation keys make no
  // characters; every character they share a code with is).
  const bool control = Key == QChar(VK_RETURN) || Key == QChar(VK_ESCAPE);
  const bool editing = FKitColGrid && FKitColGrid->Options().Contains(goEditing);
  // The character of a key that closed the pop-up (Tab) looks nothing up.
  if (!DroppedDown()) {
    Key = QChar(0);
    return;
  }
  if ((control && GetKeyState(VK_MENU) >= 0) || editing) {
    FLookupEntry.clear();
    return;
  }
  const bool back = Key == QChar(VK_BACK);
  const TComponentGuard alive(this);
  const int found = LookupKey(Key);
  if (!alive) return;
  Key = QChar(0);
  if (found < 0 && !back && FKitColGrid) FKitColGrid->KeyChoseNothing();
}

bool TKitMultiColumnDropDown::FindLookupMatch(const QString& Text, QString& Found, int& Index) const {
  Index = -1;
  Found.clear();
  // An empty text would match every item: it finds none.
  if (!FKitColGrid || FLookupColumn < 0 || Text.isEmpty()) return false;
  const QString key = CaseFold(Text, FCaseSensitive);
  for (int i = 0; i < FItems->Count(); ++i) {
    const TDropDownItem* item = FItems->Items(i);
    if (!item->HasColumn(FLookupColumn)) continue;
    const QString text = item->ColumnText(FLookupColumn);
    if (CaseFold(text, FCaseSensitive).startsWith(key)) {
      Found = text;
      Index = i;
      return true;
    }
  }
  return false;
}

void TKitMultiColumnDropDown::ShowItemInTable(int Index) {
  if (!FKitColGrid) return;
  const int row = Index + 1;
  if (row < FKitColGrid->FixedRows() || row >= FKitColGrid->RowCount()) return;
  const int top = FKitColGrid->TopRow();
  const int visible = FKitColGrid->VisibleRowCount();
  // The row chosen sets the item (OnChange), whose handler may free the
  // drop-down and the table with it.
  const TComponentGuard alive(this);
  if (row < top || row >= top + visible) FKitColGrid->SetTopRow(row);
  if (!alive || !FKitColGrid) return;
  FKitColGrid->SetRow(row);
  if (!alive || !FKitColGrid) return;
  FKitColGrid->SetCol(0);
}

int TKitMultiColumnDropDown::LookupKey(QChar Ch) {
  // Each text written and each row shown runs OnChange, whose handler may
  // free the drop-down: the lookup ends there.
  const TComponentGuard alive(this);
  if (Ch == QChar(VK_BACK)) {
    if (SelLength() == 0) {
      FLookupEntry.chop(1);
      SetText(FLookupEntry);
      if (alive) SetSelStart(int(FLookupEntry.size()));
    } else {
      QString text = Text();
      text.remove(SelStart(), SelLength());
      SetText(text);
      if (alive) SetSelStart(int(text.size()));
    }
    return -1;
  }
  if (Ch != QChar(VK_TAB)) FLookupEntry += Ch;
  QString found;
  int index = -1;
  if (!FindLookupMatch(FLookupEntry, found, index)) {
    if (FindLookupMatch(QString(Ch), found, index)) {
      FLookupEntry = QString(Ch);
    } else {
      FLookupEntry.clear();
      return -1;
    }
  }
  // The table follows first (its row sets the item and the text), then the
  // typed part stays and the rest of the match is selected.
  ShowItemInTable(index);
  if (!alive) return -1;
  FItemIndex = index;
  SetText(found);
  if (!alive) return -1;
  const int typed = int(std::min(FLookupEntry.size(), found.size()));
  SetSelStart(typed);
  SetSelLength(int(found.size()) - typed);
  return index;
}

// --- keys in the edit ------------------------------------------------------------------

void TKitMultiColumnDropDown::KeyDown(Word& Key, TShiftState Shift) {
  FKeyDownText = Text();
  if (FLookupColumn < 0 || FItems->Count() == 0) {
    TKitCustomDropDown::KeyDown(Key, Shift);
    return;
  }
  if (DroppedDown() && Key != VK_RETURN && Key != VK_SHIFT && Key != VK_CONTROL && Key != VK_MENU)
    FPopupKeyed = true;
  // The item Enter takes runs OnChange (its text, the item, the change
  // told), whose handler may free the drop-down: the key ends there.
  const TComponentGuard alive(this);
  switch (Key) {
    case VK_BACK:
    case VK_ESCAPE:
    case VK_DELETE:
      workmode = false;
      FLookupStr.clear();
      break;
    case VK_RETURN:
      if (!ReadOnly()) {
        const QString text = Text();
        // On the pop-up as it opened Enter takes nothing: the text and the
        // item stay as they are, nothing is told.
        const bool untouched = DroppedDown() && !FPopupKeyed && !(FKitColGrid && FKitColGrid->ConfirmSelection());
        for (int i = 0; !untouched && i < FLookupItems.size() && i < FItems->Count(); ++i) {
          if (FLookupItems[i].compare(text, Qt::CaseInsensitive) != 0) continue;
          const int index = FItemIndex;
          // A text the entry's own case changes tells its change itself;
          // the same text now naming its item is told once; the same text
          // and item are no change. The item goes first: the change its
          // text tells reads the item of that text.
          FItemIndex = i;
          SetText(FLookupItems[i]);
          if (alive) SetItemIndex(i);
          if (alive && Text() == text && FItemIndex != index) Change();
          if (!alive) {
            Key = 0;
            return;
          }
          break;
        }
        // Return acting as Tab is swallowed here, so the edit's own key-down
        // posts no Tab for it: post it (the edit without its editor posted
        // one before this key reached KeyDown).
        if (ReturnIsTab()) {
          if (EditorEnabled() && HandleAllocated() && Visible()) PostMessage(Handle(), CN_KEYDOWN, VK_TAB, 0);
          Key = 0;
        }
      }
      break;
    default: workmode = true; break;
  }
  // Escape in the open pop-up leaves the item to the cancelled close that
  // follows it, which gives back the text and the item of the opening
  // together; on the closed edit the item of an earlier opening (or none,
  // before any) does not come back.
  TKitCustomDropDown::KeyDown(Key, Shift);
}

void TKitMultiColumnDropDown::KeyPress(QChar& Key) {
  if (Key == QChar(VK_RETURN) && ReturnIsTab()) {
    Key = QChar(0);
    return;
  }
  // A read-only field takes no character, so none is completed at key-up.
  if (Key.unicode() > 31 && !ReadOnly()) FTypedChars += Key;
  TKitCustomDropDown::KeyPress(Key);
}

void TKitMultiColumnDropDown::KeyUp(Word& Key, TShiftState Shift) {
  const QString typedChars = FTypedChars;
  FTypedChars.clear();
  const std::optional<QString> keyDownText = std::exchange(FKeyDownText, std::nullopt);
  // OnKeyUp may free the drop-down.
  const TComponentGuard alive(this);
  if (!(Key == VK_RETURN && ReturnIsTab())) TKitCustomDropDown::KeyUp(Key, Shift);
  if (!alive) return;
  if (Key == VK_BACK) return;
  if (ComponentState().Contains(csLoading)) return;
  const QString text = Text();
  // A key that typed nothing and changed nothing (the key that opened the
  // editor, a function key) leaves the modified state as it was; Delete,
  // a cut or a paste (no character typed) set it from the text.
  const bool edited = keyDownText && *keyDownText != text;
  if (!typedChars.isEmpty() || Key == VK_DELETE || edited) SetModifiedState(!text.isEmpty());
  // After Backspace, Escape or Delete the completion waits for another key:
  // what the user removed stays removed. A key that typed nothing (an
  // arrow, a page key: the text is an item the program chose) completes
  // nothing; of keys typed fast, the first release completes them all.
  if (!workmode || typedChars.isEmpty()) return;
  const int caret = std::clamp(SelStart(), 0, int(text.size()));
  const QString before = text.left(caret);
  QString search;
  if (FLookupIncr && Key > 31) {
    // The characters the keys typed, as the edit got them.
    FLookupStr += typedChars;
    search = CaseFold(FLookupStr, FCaseSensitive);
  } else {
    FLookupStr.clear();
    search = CaseFold(before, FCaseSensitive);
  }
  // Nothing typed completes nothing: an empty search text would put the
  // first item over whatever the edit holds.
  if (!search.isEmpty()) {
    // (A list older than the items reaches no item that is gone.)
    for (int i = 0; i < FLookupItems.size() && i < FItems->Count(); ++i) {
      const QString entry = FLookupItems[i];
      if (entry.isEmpty() || !CaseFold(entry, FCaseSensitive).startsWith(search)) continue;
      const int n = int(search.size());
      // The whole rest of the entry, however long.
      const QString completed = text.left(n) + entry.mid(n);
      // (The change runs the program's handlers, which may free this
      // control: the key ends there.)
      if (completed != text) SetTextDirect(completed);
      if (!alive) return;
      SetModifiedState(true);
      FItemIndex = i;
      FLookupEntry = completed.left(n);
      SetSelStart(n);
      SetSelLength(int(completed.size()) - n);
      if (FKitColGrid && FKitColGrid->FixedRows() + i < FKitColGrid->RowCount() && DroppedDown())
        FKitColGrid->SetRow(FKitColGrid->FixedRows() + i);
      return;
    }
  }
  if (!before.isEmpty() && before != text) {
    SetTextDirect(before);
    if (!alive) return;
    SetSelStart(int(before.size()));
    SetSelLength(0);
  }
}

void TKitMultiColumnDropDown::Change() {
  FItemChange = false;
  TKitCustomDropDown::Change();
}

// --- styles ----------------------------------------------------------------------------

void TKitMultiColumnDropDown::ApplySelectionColorStyle(TSelectionColorStyle Style) {
  dropdowncolumns::SelectionStyleLines(Style, FLineColor, FFixedLineColor);
  TKitCustomDropDown::ApplySelectionColorStyle(Style);
}

void TKitMultiColumnDropDown::SetComponentStyle(TVDXStyle AStyle) {
  ApplySelectionColorStyle(scCustom);
  TKitCustomDropDown::SetComponentStyle(AStyle);
  // tsCustom has no row: the custom selection colour style only.
  if (const auto* row = dropdowncolumns::FindTableStyle(AStyle, dropdowncolumns::TTableStyleSet::MultiColumn))
    dropdowncolumns::ApplyTableStyle(*this, *row);
}

// --- published properties --------------------------------------------------------------

TF_PUBLISHED(TKitMultiColumnDropDown, TComponent) {
  using T = TKitMultiColumnDropDown;
  dropdowns::TPublishedExtras x;
  TPublished<T> p = dropdowns::PublishedDropDown<T>(x);
  dropdowns::PublishMemberSettings(p, true);
  return p.Object("Columns", &T::Columns, &T::SetColumns)
      .Object("Items", &T::Items, &T::SetItems)
      .Integer("LookupColumn", &T::LookupColumn, &T::SetLookupColumn)
      .Default(0)
      .Boolean("LookupIncr", &T::LookupIncr, &T::SetLookupIncr)
      .Default(false)
      .Boolean("CaseSensitive", &T::CaseSensitive, &T::SetCaseSensitive)
      .Default(false)
      .Color("HeaderColor", &T::HeaderColor, &T::SetHeaderColor)
      .Default(0xFFFFFF)
      .Color("HeaderColorTo", &T::HeaderColorTo, &T::SetHeaderColorTo)
      .Default(0x808080)
      .Integer("HeaderHeight", &T::HeaderHeight, &T::SetHeaderHeight)
      .Default(25)
      .Object("HeaderFont", &T::HeaderFont, &T::SetHeaderFont)
      .Color("LineColor", &T::LineColor, &T::SetLineColor)
      .Default(0xF1EDEB)
      .Color("FixedLineColor", &T::FixedLineColor, &T::SetFixedLineColor)
      .Default(0xD1BBA4)
      .Boolean("ColumnSizing", &T::ColumnSizing, &T::SetColumnSizing)
      .Default(false)
      .Boolean("ColumnSizeWithDropDown", &T::ColumnSizeWithDropDown, &T::SetColumnSizeWithDropDown)
      .Default(true)
      .Boolean("DropDownAutoWidth", &T::DropDownAutoWidth, &T::SetDropDownAutoWidth)
      .Default(true)
      .Integer("DropDownRowHeight", &T::DropDownRowHeight, &T::SetDropDownRowHeight)
      .Default(22)
      .Color("SelectionTextColor", &T::SelectionTextColor, &T::SetSelectionTextColor)
      .Default(0x000000)
      .Boolean("HoverSelect", &T::HoverSelect, &T::SetHoverSelect)
      .Default(false)
      // The index last: it reads the items and sets the text.
      .Integer("ItemIndex", &T::ItemIndex, &T::SetItemIndex)
      .Default(-1)
      .Event("OnSelect", &T::OnSelect)
      .Event("OnDropDownCellClick", &T::OnDropDownCellClick)
      .Event("OnDropDownGetItemText", &T::OnDropDownGetItemText)
      .Event("OnDropDownDrawItem", &T::OnDropDownDrawItem)
      .Event("OnDropDownGetItemProp", &T::OnDropDownGetItemProp);
}
