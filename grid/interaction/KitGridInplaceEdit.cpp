// The grid's default text editor (see KitGridInplaceEdit.h).

#include "grid/interaction/KitGridInplaceEdit.h"

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridUtils.h"
#include "platform/win32/Shell.h"

namespace {

bool KeyHeld(int Vk) { return GetKeyState(Vk) < 0; }

// The scan-code bit of the key data that marks a key of the numeric keypad
// that has a twin on the main keyboard.
constexpr LPARAM KeypadScanBit = LPARAM(0x40) << 16;

}  // namespace

TF_MESSAGE_MAP(TKitInplaceEdit, TInplaceEdit) {
  return {
      TF_MESSAGE(WM_CHAR, WMChar),
      TF_MESSAGE(WM_SETFOCUS, WMSetFocus),
      TF_MESSAGE(WM_KILLFOCUS, WMKillFocus),
      TF_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
  };
}

TKitInplaceEdit::TKitInplaceEdit(TComponent* AOwner)
    : TInplaceEdit(AOwner), FKitGrid(dynamic_cast<TKitStringGrid*>(AOwner)) {}

void TKitInplaceEdit::UpdateContents() {
  if (!FKitGrid) {
    TInplaceEdit::UpdateContents();
    return;
  }
  // Loading a cell is no change the application hears of.
  const bool saved = FKitGrid->FNoEditChange;
  FKitGrid->FNoEditChange = true;
  TInplaceEdit::UpdateContents();
  FKitGrid->FNoEditChange = saved;
  FColE = FKitGrid->Col();
  FRowE = FKitGrid->Row();
  FLengthLimit = FKitGrid->MaxEditLength();
  FWorkmode = true;
}

bool TKitInplaceEdit::ValidateText() {
  TKitStringGrid* grid = FKitGrid;
  const QString oldCellText = grid->FOldCellText;
  const bool valid = grid->ValidateCell(Text());
  if (valid) {
    if (Text() != grid->FNewCellText) SetText(grid->FNewCellText);
    return true;
  }
  // Rejected: the editor keeps the value the validation produced (the text
  // as typed, or as the handler corrected it) and stays open.
  if (Text() != grid->FNewCellText) SetText(grid->FNewCellText);
  if (grid->Navigation()->EditSelectAll()) SelectAll();
  else Deselect();
  grid->FOldCellText = oldCellText;
  return false;
}

void TKitInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  TKitStringGrid* grid = FKitGrid;
  if (!grid) {
    TInplaceEdit::KeyDown(Key, Shift);
    return;
  }
  grid->EditorWMKeyDown(Key, Shift);
  if (Key == 0) return;
  FKeyDownKey = Key;
  TNavigation* nav = grid->Navigation();
  const bool ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_ESCAPE: {
      // Back to the text the cell had when editing began, and closed.
      SetText(grid->FCellCache);
      TInplaceEdit::KeyDown(Key, Shift);
      grid->HideInplaceEdit();
      Key = 0;
      return;
    }
    case 'A':
      if (ctrl && !KeyHeld(VK_RMENU)) {
        SelectAll();
        Key = 0;
        return;
      }
      break;
    case VK_TAB:
      if (grid->EditorWantsTab() && !Shift.Contains(ssAlt)) {
        const bool backward = Shift.Contains(ssShift);
        if (ValidateText()) {
          grid->HideInplaceEdit();
          if (grid->Options().Contains(goTabs)) grid->AdvanceToNextEdit(backward);
          else if (grid->HandleAllocated()) PostMessage(grid->Handle(), WM_KEYDOWN, VK_TAB, 0);
        } else {
          Word tab = VK_TAB;
          if (grid->OnKeyDown) grid->OnKeyDown(grid, tab, backward ? TShiftState{ssShift} : TShiftState());
        }
        Key = 0;
        return;
      }
      break;
    case VK_UP:
    case VK_DOWN:
      // A single line: the caret is on the first and the last line at once,
      // so the key leaves the cell once the text validates.
      if (!ValidateText()) {
        Key = 0;
        return;
      }
      break;
    case VK_RETURN:
      if (ctrl && !(nav->AllowCtrlEnter() && (grid->WordWrap() || grid->Multilinecells()))) {
        Word enter = VK_RETURN;
        if (grid->OnKeyDown) grid->OnKeyDown(grid, enter, TShiftState{ssCtrl});
        Key = 0;
        return;
      }
      if (!ctrl && !nav->LineFeedOnEnter()) {
        FEnterRejected = !ValidateText();
        FEnterValidated = true;
        if (FEnterRejected) {
          Key = 0;
          return;
        }
      }
      break;
    case VK_BACK:
    case VK_DELETE: FWorkmode = false; break;
    default: FWorkmode = true; break;
  }
  if (Key == VK_HOME && !ctrl && !Shift.Contains(ssShift)) {
    SetSelStart(0);
    SetSelLength(0);
  } else if (Key == VK_END && !ctrl && !Shift.Contains(ssShift)) {
    Deselect();
  }
  grid->EditorKeyDown(Key, Shift);
  if (Key != 0) TInplaceEdit::KeyDown(Key, Shift);
}

void TKitInplaceEdit::KeyPress(QChar& Key) {
  TKitStringGrid* grid = FKitGrid;
  if (grid && Key.unicode() == 13 && !grid->Navigation()->LineFeedOnEnter()) {
    // Validated when the key went down (once per press); a rejected value
    // keeps the editor open.
    const bool validated = FEnterValidated;
    FEnterValidated = false;
    if (validated ? FEnterRejected : (grid->FEditing && !ValidateText())) {
      Key = QChar();
      return;
    }
  }
  TInplaceEdit::KeyPress(Key);
}

void TKitInplaceEdit::KeyUp(Word& Key, TShiftState Shift) {
  TInplaceEdit::KeyUp(Key, Shift);
  FKeyDownKey = 0;
  if (FKitGrid && FWorkmode && Key != VK_BACK && Key != VK_DELETE && Key >= 0x30) DoLookup();
}

void TKitInplaceEdit::Change() {
  TInplaceEdit::Change();
  TKitStringGrid* grid = FKitGrid;
  if (grid && !grid->FNoEditChange && Visible() && grid->OnEditChange)
    grid->OnEditChange(grid, grid->Col(), grid->Row(), Text());
}

QChar TKitInplaceEdit::FilterChar(QChar Ch, bool Ctrl, bool& Beep) const {
  Beep = false;
  const char16_t c = Ch.unicode();
  const bool control = c == 8 || c == 9 || c == 13 || c == 27;
  const QString text = Text();
  switch (FKitGrid->FEditControl) {
    case edNumeric:
    case edPositiveNumeric: {
      if (Ctrl || control || Ch.isDigit()) return Ch;
      if (c == '-' && FKitGrid->FEditControl == edNumeric) {
        if (!text.contains(u'-') && SelStart() == 0) return Ch;
      }
      Beep = true;
      return QChar();
    }
    case edFloat:
    case edPositiveFloat: {
      if (Ctrl || control) return Ch;
      if (!IsNumericKey(Ch) || (c == '-' && FKitGrid->FEditControl == edPositiveFloat)) return QChar();
      const QString selected = text.mid(SelStart(), SelLength());
      const QChar decimal = FormatSettings.DecimalSeparator;
      const QChar thousand = FormatSettings.ThousandSeparator;
      if (Ch == thousand && Ch != decimal) return QChar();
      if (Ch == decimal && text.contains(decimal) && !selected.contains(decimal)) return QChar();
      if (c == '-') {
        if (SelStart() != 0 && !selected.contains(u'-')) {
          Beep = true;
          return QChar();
        }
        if (text.contains(u'-') && !selected.contains(u'-')) {
          Beep = true;
          return QChar();
        }
      }
      return Ch;
    }
    case edCapital:
    case edUpperCase: return Ch.toUpper();
    case edLowerCase: return Ch.toLower();
    case edValidChars: {
      if (Ctrl && (c == 3 || c == 22 || c == 24)) return Ch;
      if (FKitGrid->ValidChars().contains(Ch) || c == 8 || c == 10 || c == 13) return Ch;
      Beep = true;
      return QChar();
    }
    default:
      // edNormal, edPassword, edMixedCase (cased after typing), and every
      // kind the grid opens this editor for in place of its own control.
      return Ch;
  }
}

void TKitInplaceEdit::WMChar(TMessage& Message) {
  TKitStringGrid* grid = FKitGrid;
  if (!grid) {
    Inherited<TInplaceEdit>(Message);
    return;
  }
  QChar ch(char16_t(Message.WParam));
  const bool ctrl = KeyHeld(VK_CONTROL);
  // 1. The keypad's "." is the locale's decimal separator.
  if (ch == u'.' && grid->ExcelStyleDecimalSeparator() && (Message.LParam & KeypadScanBit))
    ch = FormatSettings.DecimalSeparator;
  // 2. Ctrl+A, and Ctrl+Enter where it adds no line.
  const bool ctrlEnterAdds = grid->Navigation()->AllowCtrlEnter() && (grid->WordWrap() || grid->Multilinecells());
  if (ch.unicode() == 1 || (ch.unicode() == 10 && !ctrlEnterAdds)) {
    Message.Result = 1;
    return;
  }
  const char16_t c = ch.unicode();
  // 3. The length limit.
  if (FLengthLimit > 0 && int(Text().size()) >= FLengthLimit && SelLength() == 0 && c != 8 && c != 27 && c != 13)
    return;
  // 5. The rule of the cell's kind.
  bool beep = false;
  const QChar passed = FilterChar(ch, ctrl, beep);
  if (passed.isNull()) {
    if (beep) MessageBeep(0);
    return;
  }
  Message.WParam = WPARAM(passed.unicode());
  const int caret = SelStart();
  Inherited<TInplaceEdit>(Message);
  if (grid->FEditControl == edMixedCase && c >= 32) {
    SetText(ToProperCase(Text()));
    SetSelStart(caret + 1);
    SetSelLength(0);
  }
  // 6. A full text advances by itself.
  TNavigation* nav = grid->Navigation();
  const int limit = grid->MaxEditLength();
  if (nav->AdvanceAuto() && nav->AdvanceOnEnter() && limit > 0 && int(Text().size()) == limit && SelLength() == 0 &&
      SelStart() == limit) {
    QChar enter(char16_t(13));
    KeyPress(enter);
  }
}

void TKitInplaceEdit::DoLookup() {
  TKitStringGrid* grid = FKitGrid;
  if (!grid->Lookup() || SelLength() != 0) return;
  TStringList* items = grid->LookupItems();
  if (!items || items->Count() == 0) return;
  const bool sensitive = grid->LookupCaseSensitive();
  const QString text = Text();
  const int caret = SelStart();
  QString typed = text.left(caret);
  if (typed.isEmpty()) return;
  if (!sensitive) typed = typed.toUpper();
  for (int i = 0; i < items->Count(); ++i) {
    const QString item = items->Strings(i);
    const QString probe = sensitive ? item : item.toUpper();
    if (!probe.startsWith(typed)) continue;
    // The whole rest of the item, however long.
    const QString completed = text.left(int(typed.size())) + item.mid(int(typed.size()));
    if (completed == text) return;
    SetText(completed);
    SetSelStart(int(typed.size()));
    SetSelLength(int(completed.size()) - int(typed.size()));
    return;
  }
}

void TKitInplaceEdit::WMSetFocus(TMessage& Message) {
  Inherited<TInplaceEdit>(Message);
  TKitStringGrid* grid = FKitGrid;
  if (!grid) return;
  grid->FNoEditChange = false;
  FLengthLimit = grid->MaxEditLength();
  if (!grid->Navigation()->EditSelectAll()) Deselect();
}

void TKitInplaceEdit::WMKillFocus(TMessage& Message) {
  Inherited<TInplaceEdit>(Message);
  if (FKitGrid) FKitGrid->EditorLostFocus(HWND(Message.WParam));
}

void TKitInplaceEdit::WMGetDlgCode(TMessage& Message) {
  Inherited<TInplaceEdit>(Message);
  // Tab reaches the key rules while the grid takes Tab in its editor.
  if (FKitGrid && FKitGrid->EditorWantsTab()) Message.Result |= DLGC_WANTTAB;
}
