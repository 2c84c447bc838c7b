#pragma once
// TCustomRichEdit: the windowed rich edit control, over QTextEdit. Its
// document is a TRichEdit (RichText.h), so the control's content reads and
// writes RTF through the platform's RTF reader and writer, and it lives
// outside the widget: it survives RecreateWnd and works without a window.
//
// Rules map
// - Text is the plain text, paragraphs joined by CR LF; positions (EM_GETSEL,
//   EM_SETSEL, EM_EXGETSEL, EM_EXSETSEL, SelStart, SelLength) count a
//   paragraph break as one character, as a rich edit does.
// - Character formats (RichEditMessages.h): EM_SETCHARFORMAT applies the
//   members its mask names to the selection (SCF_SELECTION; with no
//   selection, to what is typed next), to the whole text (SCF_ALL) or to the
//   text that names none (SCF_DEFAULT: face, size, bold, italic, underline,
//   strike-out). EM_GETCHARFORMAT answers the selection's format; a member
//   that differs within the selection is left out of the returned mask.
//   yOffset (twips) raises or lowers the text by that much at its own size
//   (the run keeps the offset, kTextOffsetProperty, and RTF writes it as \up
//   or \dn); CFE_SUPERSCRIPT and CFE_SUBSCRIPT are the smaller raised and
//   lowered script (\super, \sub). The two are independent.
// - Notifications go to the parent as the event mask asks (EM_SETEVENTMASK;
//   ENM_CHANGE, ENM_SELCHANGE and ENM_REQUESTRESIZE are on from the start):
//   EN_CHANGE (WM_COMMAND) after every change of the text, typed or set;
//   EN_SELCHANGE (WM_NOTIFY with SELCHANGE) when the selection moves;
//   EN_REQUESTRESIZE (WM_NOTIFY with REQRESIZE) when the content's height
//   changes and on EM_REQUESTRESIZE: the rectangle is the client width by
//   the content's height. The parent reflects them back (CN_COMMAND,
//   CN_NOTIFY), where the control runs OnChange, OnSelectionChange and
//   OnResizeRequest. Loading or setting the content reports one change.
// - EM_SETRECT and EM_SETRECTNP set the formatting rectangle (the text's
//   margins inside the client area) until the window's size changes;
//   EM_GETRECT answers the one in force.
// - Keys: WM_GETDLGCODE answers DLGC_WANTCHARS, DLGC_WANTARROWS and
//   DLGC_HASSETSEL (DLGC_WANTTAB with WantTabs). Enter starts a paragraph
//   while WantReturns is set (the default), Tab types a tab only with
//   WantTabs.
// - Escape, Enter and Tab that the control does not take reach its KeyDown
//   like any other key; descendants decide.
// - Formatting keys: Ctrl+B, Ctrl+I and Ctrl+U (no Shift, no Alt) toggle
//   bold, italic and underline of the selection (with no selection, of what
//   is typed next) through EM_SETCHARFORMAT, after KeyDown had its say: the
//   effect goes on unless the whole selection has it already, then off. The
//   change reports EN_CHANGE like any edit and undoes as one step. The
//   character Ctrl+I makes (a tab) reaches KeyPress but types nothing. A
//   read-only control (ReadOnly, ES_READONLY, EM_SETREADONLY) takes neither
//   typing nor formatting keys; the messages still format its text.
//
// Not covered: paragraph formats (EM_SETPARAFORMAT), streaming
// (EM_STREAMIN/OUT: LoadFromRtf and SaveToRtf instead), OLE objects,
// hyperlink detection, zoom, scroll bars (the control never shows any), the
// undo limit.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/RichText.h"
#include "platform/win32/RichEditMessages.h"

class QTextEdit;
class QTextCursor;
class TCustomRichEdit;

// The character format of the selection as the framework's text attributes:
// each read asks EM_GETCHARFORMAT, each write sends EM_SETCHARFORMAT with
// SCF_SELECTION and the one member.
class TTextAttributes {
 public:
  explicit TTextAttributes(TCustomRichEdit* AEdit) : FEdit(AEdit) {}
  TColor Color() const;
  void SetColor(TColor Value);
  TFontStyles Style() const;
  void SetStyle(TFontStyles Value);
  int Size() const;
  void SetSize(int Value);
  QString Name() const;
  void SetName(const QString& Value);

 private:
  CHARFORMAT2W Get() const;
  void Set(CHARFORMAT2W& Format);
  TCustomRichEdit* FEdit;
};

class TCustomRichEdit : public TWinControl {
 public:
  TF_DECLARE_MESSAGES(TCustomRichEdit)
  using TRichEditResizeEvent = std::function<void(TObject* Sender, const TRect& Rect)>;

  explicit TCustomRichEdit(TComponent* AOwner);
  ~TCustomRichEdit() override;

  // The document, read and written as RTF (the windowless rich edit the
  // control shows).
  TRichEdit* RichText() const { return FRich.get(); }
  // Loads RTF (data that is not RTF loads as plain text); answers whether
  // it read as complete RTF. Reports one change; the text counts as
  // unmodified afterwards.
  bool LoadFromRtf(const QByteArray& Data);
  QByteArray SaveToRtf() const;
  void Clear();

  int SelStart() const;
  void SetSelStart(int Value);
  int SelLength() const;
  void SetSelLength(int Value);
  QString SelText() const;
  void SelectAll();
  TTextAttributes* SelAttributes() { return &FSelAttributes; }

  // The user changed the text since it was loaded or set.
  bool Modified() const;
  void SetModified(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  // The selection stays marked while the control has no focus (when off).
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);

  TNotifyEvent OnChange;
  TNotifyEvent OnSelectionChange;
  TRichEditResizeEvent OnResizeRequest;

  // The widget (the layer's own bridge, for tests and descendants).
  QTextEdit* Editor() const;

 protected:
  virtual void Change();
  virtual void SelectionChange();
  virtual void RequestSize(const TRect& Rect);
  virtual LRESULT DialogCode() const;
  void CreateParams(TCreateParams& Params) override;
  QWidget* CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) override;
  void DestroyWnd() override;
  void DefaultHandler(TMessage& Message) override;
  void CNCommand(TMessage& Message);
  void CNNotify(TMessage& Message);
  void WMGetDlgCode(TMessage& Message);
  void WMGetTextLength(TMessage& Message);
  void WMGetText(TMessage& Message);
  void WMSetText(TMessage& Message);
  void WMChar(TMessage& Message);
  void WMSize(TMessage& Message);
  void CMWantSpecialKey(TMessage& Message);
  void CMTextChanged(TMessage& Message);
  void EMGetSel(TMessage& Message);
  void EMSetSel(TMessage& Message);
  void EMExGetSel(TMessage& Message);
  void EMExSetSel(TMessage& Message);
  void EMGetCharFormat(TMessage& Message);
  void EMSetCharFormat(TMessage& Message);
  void EMGetEventMask(TMessage& Message);
  void EMSetEventMask(TMessage& Message);
  void EMRequestResize(TMessage& Message);
  void EMGetRect(TMessage& Message);
  void EMSetRect(TMessage& Message);
  void EMSetReadOnly(TMessage& Message);

  // Ctrl+B, Ctrl+I, Ctrl+U: toggles the effect; answers whether the key
  // was a formatting key the control took.
  bool FormatKey(WPARAM Vk);
  void ToggleEffect(DWORD Mask, DWORD Effect);

  // A cursor over the selection (the window's, else the kept one).
  QTextCursor SelectionCursor() const;
  void SetSelection(int Anchor, int Position);
  // Sends the notifications the event mask asks for.
  void NotifyChange();
  void NotifySelection();
  void NotifyRequestSize();
  // The content's height in pixels.
  int ContentHeight() const;
  void ApplyMargins();

  std::unique_ptr<TRichEdit> FRich;
  TTextAttributes FSelAttributes{this};
  DWORD FEventMask = ENM_CHANGE | ENM_SELCHANGE | ENM_REQUESTRESIZE;
  bool FWordWrap = true;
  bool FWantReturns = true;
  bool FWantTabs = false;
  bool FHideSelection = true;
  bool FReadOnly = false;
  WPARAM FFormatChar = 0;  // the character a taken formatting key makes
  TFormBorderStyle FBorderStyle = bsSingle;
  bool FHasFormatRect = false;
  TRect FFormatRect;
  int FSettingText = 0;  // > 0 while the program sets the content
  int FSelAnchor = 0;    // the selection without a window
  int FSelPosition = 0;
  int FLastSelStart = -1;  // the selection last reported
  int FLastSelEnd = -1;
  int FLastHeight = -1;  // the content height last requested
};
