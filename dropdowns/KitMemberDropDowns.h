#pragma once
// The simplest members of the drop-down family:
// - TKitTrackBarDropDown edits an integer with a track bar in its pop-up;
//   with the editor disabled Up and Down step it by Frequency and a drag
//   on the edit moves it by the distance divided by PageSize.
// - TKitMemoDropDown edits lines in a memo in its pop-up while the edit
//   shows the first line ("..." when more follow). Tab in the memo accepts,
//   Escape cancels: a cancelled close brings back the lines of the moment
//   the pop-up opened (never a one-line summary of them). Lines nobody
//   changed are not written again as the pop-up opens and closes, so an
//   opening without a change raises no OnChange and no OnMemoChange.
// - TKitControlDropDown shows any control of the form as its pop-up.
//
// Sound behaviour where a plain port would go wrong: a PageSize of 0 or
// less makes a drag change nothing (no division by zero), a text that
// is no integer leaves Position as it is (no conversion error out of the
// change handling), and Up or Down pressed in the open pop-up's track bar
// moves it one step, the track bar's own (the edit does not step it a
// second time as it does for the keys typed on it). With the editor
// enabled the text a person types stays as typed while the edit has the
// focus (the position follows it within the range: "2" on the way to "25"
// with Min 20 is not replaced by "20"); leaving the edit takes the text
// as the position, limited to the range, and shows it. The position
// follows also a value typed over the whole selected text, which raises no
// change event.

#include "dropdowns/KitDropDown.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ComCtrlsTrackBar.h"
#include "platform/vcl/Menus.h"

class TKitTrackBarDropDown : public TKitCustomDropDown {
 public:
  TF_DECLARE_MESSAGES(TKitTrackBarDropDown)
  TF_DECLARE_PUBLISHED(TKitTrackBarDropDown)
  explicit TKitTrackBarDropDown(TComponent* AOwner);

  int Min() const { return FMin; }
  void SetMin(int Value);
  int Max() const { return FMax; }
  void SetMax(int Value);
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value);
  int Frequency() const { return FFrequency; }
  void SetFrequency(int Value);
  TTrackBar* TrackBar() const { return FTrackBar; }

  TNotifyEvent OnTrackChange;

 protected:
  void BuildPopup() override;
  // Its content goes with the pop-up window (the content's parent): the
  // drop-down forgets it, unless it goes itself.
  void PopupDestroyed(TObject* Sender) override;
  void PreparePopup() override;
  int GetEmptyValue() const override { return FMin; }
  // Up and Down stay with the track bar (Alt with them goes on: it closes).
  void ContentKeyDown(TObject* Sender, Word& Key, TShiftState Shift) override;
  void Change() override;
  void DoExit() override;
  void WMKeyDownTrack(TMessage& Message);
  void CNCommandTrack(TMessage& Message);
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void TrackChange(TObject* Sender);
  // The edit shows Position.
  void ShowPosition();
  // Position from the text (Min for an empty one; a text that is no
  // integer changes nothing).
  void TakeText();
  TTrackBar* FTrackBar = nullptr;
  bool FKeepText = false;         // the person is typing: the text stays
  bool FShowingPosition = false;  // the edit's text is being set to Position
  int FMin = 0;
  int FMax = 10;
  int FPosition = 0;
  int FPageSize = 2;
  int FFrequency = 1;
  int FLastX = 0;
  bool FDragging = false;
};

class TKitMemoDropDown : public TKitCustomDropDown {
 public:
  TF_DECLARE_PUBLISHED(TKitMemoDropDown)
  explicit TKitMemoDropDown(TComponent* AOwner);
  ~TKitMemoDropDown() override;

  bool AutoDrop() const { return FAutoDrop; }
  void SetAutoDrop(bool Value) { FAutoDrop = Value; }
  // The memo's lines while it exists, else the kept list.
  TStrings* MemoText() const;
  void SetMemoText(TStrings* Value);
  TPopupMenu* MemoPopup() const { return FMemoPopup; }
  // Cleared when the menu is freed (the memo's menu with it).
  void SetMemoPopup(TPopupMenu* Value);
  TScrollStyle MemoScrollBars() const { return FMemoScrollBars; }
  void SetMemoScrollBars(TScrollStyle Value) { FMemoScrollBars = Value; }
  bool MemoReadOnly() const { return FMemoReadOnly; }
  void SetMemoReadOnly(bool Value);
  TMemo* Memo() const { return FMemo; }
  // Shows the first line (with "..." as described) in the edit.
  void ShowMemoSummary();

  TNotifyEvent OnMemoChange;

  void ClosePopup(bool Cancel) override;

 protected:
  void BuildPopup() override;
  // Its content goes with the pop-up window (the content's parent): the
  // drop-down forgets it, unless it goes itself.
  void PopupDestroyed(TObject* Sender) override;
  void PreparePopup() override;
  void PopupClosed(TObject* Sender) override;
  // The summary is measured against the edit rectangle: laid out anew (the
  // window made, the edit sized), the edit shows the summary that fits it.
  void SetEditRect() override;
  void Change() override;
  void ChangeNotTold() override;
  // With AutoDrop the focus coming opens the pop-up, once the event that
  // brought it is done: a press on the edit that brought it would close a
  // pop-up opened under it.
  void DoEnter() override;
  void ContentKeyDown(TObject* Sender, Word& Key, TShiftState Shift) override;
  void ContentKeyUp(TObject* Sender, Word& Key, TShiftState Shift) override;
  void ContentKeyPress(TObject* Sender, QChar& Key) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void MemoChange(TObject* Sender);
  // The edit's text becomes the lines (the kept list and the memo's),
  // unless the edit is showing their summary; false when OnMemoChange
  // freed the drop-down.
  bool TakeEditText();
  std::unique_ptr<TStringList> FLines;
  QString FOpeningLines;  // the lines when the pop-up opened
  TMemo* FMemo = nullptr;
  TPopupMenu* FMemoPopup = nullptr;
  TScrollStyle FMemoScrollBars = ssNone;
  bool FMemoReadOnly = false;
  bool FAutoDrop = false;
  bool FInternalUpdate = false;
};

class TKitControlDropDown : public TKitDropDown {
 public:
  TF_DECLARE_PUBLISHED(TKitControlDropDown)
  using TKitDropDown::TKitDropDown;
  TControl* Control() const { return TKitCustomDropDown::Control(); }
  void SetControl(TControl* Value) override { TKitCustomDropDown::SetControl(Value); }

 protected:
  void Loaded() override;
};
