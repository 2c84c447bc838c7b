#pragma once
// The parts of the standard controls (StdCtrls.h) that their files share:
// the edit windows over the two Qt editors and what the edit messages do on
// them. Internal to the standard controls, the mask edit and their tests.
//
// Rules of an edit window (TEditAccess):
// - Positions and lengths are Win32's: a line break of a multi-line window
//   counts two characters (CR LF), as its text reads; Text() gives the
//   breaks as CR LF.
// - Lines are the lines shown: a multi-line window that wraps counts each
//   wrapped piece as a line. A single-line window has one line.
// - The formatting rectangle is where the text is laid out, in client
//   coordinates. Set with SetFormatRect it holds until the window's size
//   changes (then, as on Win32, the window goes back to its default);
//   FormatRect() answers the one in force.
// - User operations (ReplaceSel, Cut, Paste, Clear, Undo) change the text as
//   typing does: undoable, marking the text modified, reported as a change.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRect>
#include <QString>
#include <functional>

#include "platform/vcl/Controls.h"

class QTextDocument;
class QContextMenuEvent;
class QAbstractScrollArea;

namespace stdctrls_detail {

// Line breaks of any kind as Qt's paragraph breaks.
QString ToQtLines(QString S);
// A multi-line edit holds every line break as a break of its own: the text
// given with lone line feeds or carriage returns would read back with CR LF
// in their place. The edit keeps the text as given and gives it back while
// its lines are still those of that text.
void KeepTextAsGiven(QPlainTextEdit* Edit, const QString& Text);
// A person's change of a line edit's text held to a length limit: Input is
// Before with one stretch replaced by inserted characters, Pos the caret
// after them. The inserted characters are cut to the room Limit leaves (the
// rest of the text is kept, the caret goes after what was inserted), so a
// paste puts in what fits. Start, when known (not -1), is where the
// replaced stretch began. False when Input is longer than Limit and is no
// such change of Before (the change is refused then).
bool FitEditToLimit(const QString& Before, QString& Input, int& Pos, int Limit, int Start = -1);
// Win32 counts a line break as two characters (CR LF), Qt as one.
int ToWinPos(QTextDocument* Doc, int QtPos);
int ToQtPos(QTextDocument* Doc, int WinPos);
// Copies Text into a WM_GETTEXT buffer (WParam characters at LParam);
// answers the characters copied.
LRESULT CopyTextTo(const QString& Text, TMessage& Message);
// The text a WM_SETTEXT (or EM_REPLACESEL) carries in LParam.
QString TextOfSetText(const TMessage& Message);

// A scroll area's viewport takes its mouse input through the control's
// messages (the memo's and the rich edit's windows): RouteViewportMouse sets
// it up once for a new window; ViewportMouse is the default handling of a
// mouse message of such a control (false for other messages).
void RouteViewportMouse(QAbstractScrollArea* Area);
bool ViewportMouse(TWinControl* Control, TMessage& Message);

// Counts a change the program makes (the widget's signals are then no user
// action) for its lifetime.
struct TProgrammatic {
  int& Count;
  explicit TProgrammatic(int& c) : Count(c) { ++Count; }
  ~TProgrammatic() { --Count; }
};

// A change of a document's layout that is no change of its text (the margin
// a formatting rectangle sets): Qt reports it as a change of the contents;
// the edit's change notification (EN_CHANGE) leaves it out, and the
// document's modified flag is what it was before. Held for the scope's
// lifetime; InLayoutChange answers whether one is running.
class TLayoutChange {
 public:
  explicit TLayoutChange(QTextDocument* Doc);
  ~TLayoutChange();
  TLayoutChange(const TLayoutChange&) = delete;
  TLayoutChange& operator=(const TLayoutChange&) = delete;

 private:
  QTextDocument* FDoc;
  bool FOuter;
  bool FWasModified;
};
bool InLayoutChange(const QTextDocument* Doc);

// The commands of an edit window's standard context menu, as the messages
// they send (WM_UNDO, WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR); the window's
// control receives them through its window procedure.
using TEditCommandRoute = std::function<void(UINT Msg)>;

// The property a line edit window holds while its caret is hidden (see
// TCustomEdit::SetCaretShown).
inline constexpr const char* kCaretHiddenProperty = "tfCaretHidden";

// The single-line edit window.
class TLineEditHost : public THostWidget<QLineEdit> {
 public:
  TLineEditHost(TWinControl* AControl, QWidget* Parent) : THostWidget<QLineEdit>(AControl, Parent) {}
  // The caret's rectangle (widget coordinates).
  QRect CaretRect() const { return cursorRect(); }
  TEditCommandRoute OnCommand;

 protected:
  void contextMenuEvent(QContextMenuEvent* Event) override;
};

// The multi-line edit window.
class TPlainEditHost : public THostWidget<QPlainTextEdit> {
 public:
  TPlainEditHost(TWinControl* AControl, QWidget* Parent) : THostWidget<QPlainTextEdit>(AControl, Parent) {}
  void SetMargins(const QMargins& Margins) { setViewportMargins(Margins); }
  QMargins Margins() const { return viewportMargins(); }
  TEditCommandRoute OnCommand;

 protected:
  void contextMenuEvent(QContextMenuEvent* Event) override;
};

// What the edit messages do on an edit window of either kind (see the rules
// above). Every call on an access without a window does nothing and answers
// 0 or an empty value.
class TEditAccess {
 public:
  explicit TEditAccess(QWidget* Widget);
  bool Valid() const { return FLine || FPlain; }
  bool MultiLine() const { return FPlain != nullptr; }
  QLineEdit* Line() const { return FLine; }
  QPlainTextEdit* Plain() const { return FPlain; }

  QString Text() const;
  int Length() const;
  // Start and end of the selection (start <= end); the caret is one of them.
  void GetSel(int& Start, int& End) const;
  int Caret() const;
  // Selects from Anchor to Caret (either order), each clamped to the text.
  void SetSel(int Anchor, int Caret);
  // Replaces the selection as typing would (the caret after the new text).
  void ReplaceSel(const QString& Value);

  // The caret position nearest a client point, and its line.
  int CharFromPos(const QPoint& Point, int* Line = nullptr) const;
  // The top-left corner (client coordinates) of character Index; false for
  // an index past the last character.
  bool PosFromChar(int Index, QPoint& Point) const;
  // The caret's rectangle (client coordinates).
  QRect CaretRect() const;
  // The line of character Index (-1: the caret's line, or the line of the
  // selection's start); the last line for an index past the text.
  int LineFromChar(int Index) const;
  // The first character of Line (-1: the caret's line); -1 past the lines.
  int LineIndex(int Line) const;
  // The length of the line holding character Index (-1: the caret's line).
  int LineLength(int Index) const;
  int LineCount() const;

  QRect FormatRect() const;
  // Null: back to the default.
  void SetFormatRect(const QRect* Rect);
  // The window's size changed: an explicit rectangle gives way to the default.
  void SizeChanged();
  bool HasFormatRect() const;

  bool Modified() const;
  void SetModified(bool Value);
  bool CanUndo() const;
  bool Undo();
  void EmptyUndoBuffer();
  void Copy() const;
  void Cut();
  // Pastes the clipboard's text at the selection. With Limit > 0 the window
  // takes as much of it as leaves the text within Limit characters (in a
  // multi-line window a line break counts two and goes whole or not at all).
  void Paste(int Limit = 0);
  // Deletes the selection (nothing without one).
  void Clear();
  void ScrollCaret();

 private:
  QRect DefaultFormatRect() const;
  void ApplyFormatRect(const QRect* Rect);
  QLineEdit* FLine = nullptr;
  QPlainTextEdit* FPlain = nullptr;
};

// The edit messages whose answer depends on the window alone (EM_GETSEL,
// EM_SETSEL, EM_GETRECT, EM_SETRECT, EM_SETRECTNP, EM_CHARFROMPOS,
// EM_POSFROMCHAR, EM_LINEFROMCHAR, EM_LINEINDEX, EM_LINELENGTH,
// EM_GETLINECOUNT, EM_GETMODIFY, EM_SETMODIFY, EM_CANUNDO,
// EM_EMPTYUNDOBUFFER, EM_SCROLLCARET, EM_REPLACESEL): handled on the widget,
// true when Message was one of them.
bool EditWindowMessage(QWidget* Widget, TMessage& Message);

// The EDITBALLOONTIP record of an EM_SHOWBALLOONTIP as title, text and
// icon (0 to 3); false for a null record or one of another size.
bool ReadBalloonTip(LPARAM LParam, QString& Title, QString& Text, int& Icon);

}  // namespace stdctrls_detail
