// The track bar, memo and control drop-downs.

#include "dropdowns/KitMemberDropDowns.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "dropdowns/DropDownHelpers.h"
#include "dropdowns/DropDownPublished.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/Threads.h"

// --- track bar ------------------------------------------------------------------

TKitTrackBarDropDown::TKitTrackBarDropDown(TComponent* AOwner) : TKitCustomDropDown(AOwner) {
  SetEditorEnabled(false);
  SetDropDownEnabled(true);
  SetEditType(etNumeric);
  DropDownHeader()->SetStartVisible(false);
  DropDownFooter()->SetStartVisible(false);
  SetForceShadow(true);
  BuildPopup();
}

TF_MESSAGE_MAP(TKitTrackBarDropDown, TKitCustomDropDown) {
  return {
      TF_MESSAGE(WM_KEYDOWN, WMKeyDownTrack),
      TF_MESSAGE(CN_COMMAND, CNCommandTrack),
  };
}

void TKitTrackBarDropDown::PopupDestroyed(TObject* Sender) {
  TKitCustomDropDown::PopupDestroyed(Sender);
  if (ComponentState().Contains(csDestroying)) return;
  FTrackBar = nullptr;
}

void TKitTrackBarDropDown::BuildPopup() {
  TKitCustomDropDown::BuildPopup();
  if (FTrackBar || !Popup()) return;
  FTrackBar = new TTrackBar(this);
  FTrackBar->SetParent(Popup());
  FTrackBar->SetBounds(0, 0, FTrackBar->Width(), 40);
  FTrackBar->OnChange = [this](TObject* Sender) { TrackChange(Sender); };
}

void TKitTrackBarDropDown::PreparePopup() {
  const TComponentGuard alive(this);
  TKitCustomDropDown::PreparePopup();
  if (!alive) return;
  if (!FTrackBar) return;
  Popup()->SetCancelOnDeActivate(false);
  FTrackBar->SetMin(FMin);
  FTrackBar->SetMax(FMax);
  FTrackBar->SetPosition(FPosition);
  FTrackBar->SetPageSize(FPageSize);
  FTrackBar->SetFrequency(FFrequency);
  FTrackBar->SetWidth(Width());
  SetControl(FTrackBar);
}

void TKitTrackBarDropDown::TrackChange(TObject*) {
  FPosition = FTrackBar->Position();
  if (!FKeepText) {
    const TComponentGuard alive(this);
    ShowPosition();
    if (!alive) return;
  }
  if (OnTrackChange) OnTrackChange(this);
}

void TKitTrackBarDropDown::ShowPosition() {
  const TComponentGuard alive(this);
  FShowingPosition = true;
  SetTextDirect(QString::number(FPosition));
  if (alive) FShowingPosition = false;
}

void TKitTrackBarDropDown::TakeText() {
  const QString text = Text();
  if (text.isEmpty()) {
    SetPosition(FMin);
    return;
  }
  // A text that is no integer leaves the position as it is.
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (ok) SetPosition(value);
}

void TKitTrackBarDropDown::CNCommandTrack(TMessage& Message) {
  const bool changed = HIWORD(DWORD(Message.WParam)) == EN_CHANGE;
  const TComponentGuard alive(this);
  Inherited<TKitCustomDropDown>(Message);
  if (!alive || !changed || !EditorEnabled() || !Focused() || FShowingPosition) return;
  // A value typed over the whole text raises no change event; the position
  // follows it all the same (the text stays as typed).
  FKeepText = true;
  TakeText();
  if (alive) FKeepText = false;
}

void TKitTrackBarDropDown::DoExit() {
  const TComponentGuard alive(this);
  // The typed text becomes the position, limited to the range, and the
  // edit shows that position.
  if (EditorEnabled()) {
    TakeText();
    if (!alive) return;
    if (Text() != QString::number(FPosition)) ShowPosition();
    if (!alive) return;
  }
  TKitCustomDropDown::DoExit();
}

void TKitTrackBarDropDown::ContentKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  // The track bar steps itself on its arrows; the edit's own step for Up
  // and Down would move it a second time.
  if ((Key == VK_UP || Key == VK_DOWN) && !Shift.Contains(ssAlt)) return;
  TKitCustomDropDown::ContentKeyDown(Sender, Key, Shift);
}

void TKitTrackBarDropDown::Change() {
  const TComponentGuard alive(this);
  TKitCustomDropDown::Change();
  if (!alive) return;
  // While the person types, the text stays as typed (a first digit may
  // stand for a number outside the range): the position follows it within
  // the range, and the edit shows the position when it is left.
  FKeepText = EditorEnabled() && Focused() && !FShowingPosition;
  TakeText();
  if (alive) FKeepText = false;
}

// While a stream is read, Min and Max are only kept: the track bar would
// refuse a minimum above the maximum it has yet (the stream gives Min
// first); the pair read is one the track bar took, and it gets it when it
// next shows or a position is set.
void TKitTrackBarDropDown::SetMin(int Value) {
  FMin = Value;
  if (FTrackBar && !ComponentState().Contains(csLoading)) {
    FTrackBar->SetMin(Value);
    FMin = FTrackBar->Min();
  }
}

void TKitTrackBarDropDown::SetMax(int Value) {
  FMax = Value;
  if (FTrackBar && !ComponentState().Contains(csLoading)) {
    FTrackBar->SetMax(Value);
    FMax = FTrackBar->Max();
  }
}

void TKitTrackBarDropDown::SetPosition(int Value) {
  if (FTrackBar) {
    // The track bar holds it in its range; its change handler shows it,
    // through the program's OnChange, which may free the drop-down.
    const TComponentGuard alive(this);
    FTrackBar->SetMin(FMin);
    if (!alive) return;
    FTrackBar->SetMax(FMax);
    if (!alive) return;
    FTrackBar->SetPosition(Value);
    if (!alive) return;
    FPosition = FTrackBar->Position();
    if (!FKeepText && Text() != QString::number(FPosition)) ShowPosition();
  } else {
    FPosition = Value;
  }
}

void TKitTrackBarDropDown::SetPageSize(int Value) {
  FPageSize = Value;
  if (FTrackBar && Value > 0) FTrackBar->SetPageSize(Value);
}

void TKitTrackBarDropDown::SetFrequency(int Value) {
  FFrequency = Value;
  if (FTrackBar) FTrackBar->SetFrequency(Value);
}

void TKitTrackBarDropDown::WMKeyDownTrack(TMessage& Message) {
  const WPARAM key = Message.WParam;
  if (EditorEnabled() || GetKeyState(VK_MENU) < 0 || (key != VK_UP && key != VK_DOWN)) {
    Inherited<TKitCustomDropDown>(Message);
    return;
  }
  // The drop-down's own handling first: it fires OnKeyDown, whose handler
  // may take the key (zero it) or free the edit. Then the arrows step the
  // value.
  const TComponentGuard alive(this);
  Inherited<TKitCustomDropDown>(Message);
  if (!alive || Message.WParam != key) return;
  // Reckoned wide: a step past either end of the integers is no step.
  const long long up = (long long)FPosition - FFrequency, down = (long long)FPosition + FFrequency;
  if (key == VK_UP && up >= FMin) SetPosition(int(up));
  if (key == VK_DOWN && down <= FMax) SetPosition(int(down));
}

void TKitTrackBarDropDown::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TKitCustomDropDown::MouseDown(Button, Shift, X, Y);
  if (!alive) return;
  if (Button == mbLeft && DropDownEnabled() && !EditorEnabled()) {
    FLastX = X;
    FDragging = true;
  }
}

void TKitTrackBarDropDown::MouseMove(TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TKitCustomDropDown::MouseMove(Shift, X, Y);
  if (!alive) return;
  if (!FDragging || !DropDownEnabled() || EditorEnabled()) return;
  // A page size of 0 or less gives no step: the drag changes nothing.
  if (FPageSize > 0) {
    const int steps = (X - FLastX) / FPageSize;
    // Reckoned wide: a drag past either end of the integers stops there
    // (the track bar then holds the position in its range).
    const long long to = std::clamp((long long)FPosition + steps, (long long)std::numeric_limits<int>::min(),
                                    (long long)std::numeric_limits<int>::max());
    // The new position runs OnChange, which may free the drop-down.
    if (steps != 0) SetPosition(int(to));
    if (!alive) return;
  }
  FLastX = X;
}

void TKitTrackBarDropDown::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TComponentGuard alive(this);
  TKitCustomDropDown::MouseUp(Button, Shift, X, Y);
  if (!alive) return;
  FDragging = false;
}

// --- memo -------------------------------------------------------------------------

TKitMemoDropDown::TKitMemoDropDown(TComponent* AOwner)
    : TKitCustomDropDown(AOwner), FLines(std::make_unique<TStringList>()) {
  FLines->OnChange = [this](TObject*) { ShowMemoSummary(); };
  BuildPopup();
}

TKitMemoDropDown::~TKitMemoDropDown() { FLines->OnChange = nullptr; }

void TKitMemoDropDown::PopupDestroyed(TObject* Sender) {
  TKitCustomDropDown::PopupDestroyed(Sender);
  if (ComponentState().Contains(csDestroying)) return;
  FMemo = nullptr;
}

void TKitMemoDropDown::BuildPopup() {
  TKitCustomDropDown::BuildPopup();
  if (FMemo || !Popup() || !FLines) return;
  FMemo = new TMemo(this);
  FMemo->SetParent(Popup());
  FMemo->SetHeight(100);
  FMemo->SetBorderStyle(bsNone);
  FMemo->SetWantTabs(true);
  FMemo->SetTabStop(true);
  FMemo->OnChange = [this](TObject* Sender) { MemoChange(Sender); };
  SetControl(FMemo);
}

TStrings* TKitMemoDropDown::MemoText() const { return FMemo ? FMemo->Lines() : static_cast<TStrings*>(FLines.get()); }

void TKitMemoDropDown::SetMemoText(TStrings* Value) {
  FLines->Assign(Value);
  if (FMemo) FMemo->Lines()->Assign(Value);
}

void TKitMemoDropDown::SetMemoPopup(TPopupMenu* Value) {
  if (FMemoPopup == Value) return;
  // The same menu may be the drop-down's own PopupMenu: the link stays.
  dropdowns::ReferTo(this, FMemoPopup, Value);
  if (FMemo && DroppedDown()) FMemo->SetPopupMenu(FMemoPopup);
}

void TKitMemoDropDown::Notification(TComponent* AComponent, TOperation Operation) {
  TKitCustomDropDown::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FMemoPopup) FMemoPopup = nullptr;
  if (AComponent == FMemo) FMemo = nullptr;
}

void TKitMemoDropDown::SetMemoReadOnly(bool Value) {
  FMemoReadOnly = Value;
  if (FMemo && DroppedDown()) FMemo->SetReadOnly(Value);
}

void TKitMemoDropDown::PreparePopup() {
  const TComponentGuard alive(this);
  TKitCustomDropDown::PreparePopup();
  if (!alive) return;
  Popup()->SetCancelOnDeActivate(false);
  if (!FMemo) return;
  FMemo->SetPopupMenu(FMemoPopup);
  FMemo->SetMaxLength(MaxLength());
  FMemo->SetScrollBars(FMemoScrollBars);
  FMemo->SetReadOnly(FMemoReadOnly);
  FMemo->Font()->Assign(Font());
  // (Lines the memo holds already are not written again: an opening is no
  // change.)
  if (FMemo->Lines()->Text() != FLines->Text()) FMemo->Lines()->Assign(FLines.get());
  FOpeningLines = FLines->Text();
}

void TKitMemoDropDown::MemoChange(TObject*) {
  // The lines' summary goes to the edit, whose OnChange may free the
  // drop-down.
  const TComponentGuard alive(this);
  FLines->Assign(FMemo->Lines());
  if (!alive) return;
  if (OnMemoChange) OnMemoChange(this);
}

void TKitMemoDropDown::ShowMemoSummary() {
  QString summary;
  if (FLines->Count() > 0) {
    summary = FLines->Strings(0);
    if (!EditorEnabled()) {
      TRect r;
      GetEditRect(r);
      TBitmap measure;
      measure.Canvas()->Font()->Assign(Font());
      if (measure.Canvas()->TextWidth(summary) < r.Width()) {
        if (FLines->Count() > 1) summary += QStringLiteral("...");
      } else {
        summary = dropdowns::FitTextToWidth(measure.Canvas(), summary, r.Width(), true);
      }
    }
  }
  // (The summary it already shows is not written again: no change event
  // for lines nobody changed.)
  if (summary == Text()) return;
  // OnChange may free the drop-down.
  const TComponentGuard alive(this);
  FInternalUpdate = true;
  SetTextDirect(summary);
  if (!alive) return;
  FInternalUpdate = false;
}

void TKitMemoDropDown::SetEditRect() {
  TKitCustomDropDown::SetEditRect();
  // Lines given before the edit had its window were summarised without a
  // width to measure against (with the editor disabled the summary depends
  // on it).
  if (!EditorEnabled() && HandleAllocated() && FLines) ShowMemoSummary();
}

bool TKitMemoDropDown::TakeEditText() {
  if (FInternalUpdate) return true;
  // The memo's new lines run OnMemoChange, which may free the drop-down.
  const TComponentGuard alive(this);
  const TNotifyEvent saved = FLines->OnChange;
  FLines->OnChange = nullptr;
  FLines->SetText(Text());
  if (FMemo) FMemo->Lines()->SetText(Text());
  if (!alive) return false;
  FLines->OnChange = saved;
  return true;
}

void TKitMemoDropDown::Change() {
  if (TakeEditText()) TKitCustomDropDown::Change();
}

// A character typed over the whole value tells no change, but the lines
// follow it as they follow every other typed character.
void TKitMemoDropDown::ChangeNotTold() {
  const TComponentGuard alive(this);
  TKitCustomDropDown::ChangeNotTold();
  if (alive) TakeEditText();
}

void TKitMemoDropDown::PopupClosed(TObject* Sender) {
  const TComponentGuard alive(this);
  TKitCustomDropDown::PopupClosed(Sender);
  if (!alive) return;
  if (FMemo) {
    const TNotifyEvent saved = FLines->OnChange;
    FLines->OnChange = nullptr;
    FLines->SetText(FMemo->Lines()->Text());
    FLines->OnChange = saved;
  }
  ShowMemoSummary();
  if (!alive) return;
  SetSelStart(0);
  SetSelLength(0);
}

void TKitMemoDropDown::ClosePopup(bool Cancel) {
  if (!DroppedDown()) return;
  const bool autoDrop = FAutoDrop;
  FAutoDrop = false;
  // A cancelled close brings back the lines of the moment the pop-up
  // opened, whatever the memo and the edit showed meanwhile.
  // Lines nobody changed are not written again (no change events). The
  // lines written run OnMemoChange and the summary's OnChange, whose
  // handlers may free the drop-down.
  const TComponentGuard alive(this);
  if (Cancel && FMemo && FMemo->Lines()->Text() != FOpeningLines) FMemo->Lines()->SetText(FOpeningLines);
  if (!alive) return;
  TKitCustomDropDown::ClosePopup(Cancel);
  if (!alive) return;
  if (Cancel) {
    const TNotifyEvent saved = FLines->OnChange;
    FLines->OnChange = nullptr;
    if (FLines->Text() != FOpeningLines) FLines->SetText(FOpeningLines);
    if (FMemo && FMemo->Lines()->Text() != FOpeningLines) FMemo->Lines()->SetText(FOpeningLines);
    if (!alive) return;  // (OnMemoChange freed the drop-down)
    FLines->OnChange = saved;
    ShowMemoSummary();
    if (!alive) return;
  }
  FAutoDrop = autoDrop;
}

void TKitMemoDropDown::DoEnter() {
  const TComponentGuard alive(this);
  TKitCustomDropDown::DoEnter();
  if (!alive || !FAutoDrop) return;
  // The focus comes before the press that brought it is handled: opened
  // now, the pop-up would be closed by that press (the edit taking the
  // focus back from it, or the press of a disabled editor toggling it). It
  // opens after, if the edit still has the focus and nothing opened it.
  auto guard = std::make_shared<TComponentGuard>(this);
  TThread::ForceQueue(nullptr, [this, guard] {
    if (*guard && FAutoDrop && Focused() && !DroppedDown()) OpenPopup();
  });
}

void TKitMemoDropDown::ContentKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  if (Key == VK_TAB) {
    Key = 0;
    // The closing runs the program's handlers, which may free the edit.
    const TComponentGuard alive(this);
    HideDropDown(false);
    if (alive) SelectAll();
    return;
  }
  if (Shift.Contains(ssAlt) || Key == VK_ESCAPE || Key == VK_F4) {
    TKitCustomDropDown::ContentKeyDown(Sender, Key, Shift);
    return;
  }
  // Ctrl+A selects the memo's text. (Key is a key code: 0x61, the code of
  // a lower-case a, is the keypad's 1.)
  if (Key == 'A' && Shift.Contains(ssCtrl) && FMemo) FMemo->SelectAll();
}

void TKitMemoDropDown::ContentKeyUp(TObject* Sender, Word& Key, TShiftState Shift) {
  if (Shift.Contains(ssAlt) || Key == VK_ESCAPE || Key == VK_F4) TKitCustomDropDown::ContentKeyUp(Sender, Key, Shift);
}

void TKitMemoDropDown::ContentKeyPress(TObject* Sender, QChar& Key) {
  if (Key == QChar(9)) {
    Key = QChar(0);
    SelectAll();
    return;
  }
  // A character typed with Ctrl and Alt held (AltGr) is the layout's
  // character: it is the memo's like any other.
  if ((GetKeyState(VK_MENU) < 0 && GetKeyState(VK_CONTROL) >= 0) || Key == QChar(27))
    TKitCustomDropDown::ContentKeyPress(Sender, Key);
}

// --- control ---------------------------------------------------------------------

void TKitControlDropDown::Loaded() {
  TKitDropDown::Loaded();
  if (!ComponentState().Contains(csDesigning)) DockContent();
}

// --- published properties ------------------------------------------------------

TF_PUBLISHED(TKitTrackBarDropDown, TComponent) {
  using T = TKitTrackBarDropDown;
  dropdowns::TPublishedExtras x;
  x.Text = x.DropDownColors = x.EmptyText = x.EmptyTextLook = x.OpeningEvents = x.LabelEvents = x.CharCase = false;
  x.StyleElements = false;
  TPublished<T> p = dropdowns::PublishedDropDown<T>(x);
  p.Default("EditorEnabled", false);  // the value is picked, not typed
  dropdowns::PublishMemberSettings(p, false);
  // Min and Max before Position, which they bound.
  return p.Integer("Min", &T::Min, &T::SetMin)
      .Default(0)
      .Integer("Max", &T::Max, &T::SetMax)
      .Default(10)
      .Integer("Position", &T::Position, &T::SetPosition)
      .Default(0)
      .Integer("PageSize", &T::PageSize, &T::SetPageSize)
      .Default(2)
      .Integer("Frequency", &T::Frequency, &T::SetFrequency)
      .Default(1)
      .Event("OnTrackChange", &T::OnTrackChange);
}

TF_PUBLISHED(TKitMemoDropDown, TComponent) {
  using T = TKitMemoDropDown;
  dropdowns::TPublishedExtras x;
  x.Text = x.DropDownColors = x.EmptyTextLook = x.DropDownEnabled = x.LabelEvents = x.CharCase = false;
  x.OpeningEvents = false;
  TPublished<T> p = dropdowns::PublishedDropDown<T>(x);
  dropdowns::PublishMemberSettings(p, true);
  return p.Boolean("EmptyTextFocused", &T::EmptyTextFocused, &T::SetEmptyTextFocused)
      .Default(false)
      .Event("OnGetDropDownPos", &T::OnGetDropDownPos)
      .Boolean("AutoDrop", &T::AutoDrop, &T::SetAutoDrop)
      .Default(false)
      .Object("MemoText", &T::MemoText, &T::SetMemoText)
      .Object("MemoPopup", &T::MemoPopup, &T::SetMemoPopup)
      .Enum("MemoScrollBars", &T::MemoScrollBars, &T::SetMemoScrollBars)
      .Default(ssNone)
      .Boolean("MemoReadOnly", &T::MemoReadOnly, &T::SetMemoReadOnly)
      .Default(false)
      .Event("OnMemoChange", &T::OnMemoChange);
}

TF_PUBLISHED(TKitControlDropDown, TKitDropDown) {
  using T = TKitControlDropDown;
  TPublished<T> p;
  dropdowns::PublishMemberSettings(p, true);
  // Any control may be the content; the table holds it as a component.
  return p.Object(
      "Control", [](const T& d) -> TComponent* { return d.Control(); },
      [](T& d, TComponent* v) {
        auto* control = dynamic_cast<TControl*>(v);
        if (v && !control) throw EPropertyError(QStringLiteral("Invalid property value"));
        d.SetControl(control);
      });
}
