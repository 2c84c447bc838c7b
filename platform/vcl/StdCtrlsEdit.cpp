// The edit windows of the standard controls and what the edit messages do
// on them (StdCtrlsPrivate.h).

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextDocumentLayout>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

#include "platform/vcl/ControlsPrivate.h"
#include "platform/vcl/StdCtrlsPrivate.h"

namespace stdctrls_detail {

// ---------------------------------------------------------------------------
// Helpers

QString ToQtLines(QString S) {
  // Replaces "\r\n" before lone "\r" so that a Win32 break becomes one "\n" and not two. For
  // example, "a\r\nb\rc" becomes "a\nb\nc". In the other order, "\r\n" would become "\n\n".
  S.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  S.replace(u'\r', u'\n');
  return S;
}

namespace {
// The property on a plain edit that holds the text exactly as it was set. Text() hands it back
// while the document still matches it.
constexpr char kTextAsGiven[] = "tf_text_as_given";
}  // namespace

// Keeps Text only when it has a break and not every break is spelled "\r\n". For example, "a\nb"
// round-trips to "a\r\nb", which differs, so it is kept. "a\r\nb" and text with no break clear the
// property.
void KeepTextAsGiven(QPlainTextEdit* Edit, const QString& Text) {
  // Only a text whose breaks the edit would spell otherwise needs keeping.
  const bool spelledOtherwise = Text.contains(u'\r') || Text.contains(u'\n')
                                    ? ToQtLines(Text).replace(u'\n', QStringLiteral("\r\n")) != Text
                                    : false;
  Edit->setProperty(kTextAsGiven, spelledOtherwise ? QVariant(Text) : QVariant());
}

// Qt counts each paragraph break as one character, while the Win32 position counts "\r\n" as two.
// So each block before the one holding QtPos adds one. For example, in "ab\ncd", Qt position 4
// ('d') is in block 1 and gives 5, its index in "ab\r\ncd". An invalid block (number -1) adds
// nothing.
int ToWinPos(QTextDocument* Doc, int QtPos) {
  const QTextBlock block = Doc->findBlock(QtPos);
  return QtPos + std::max(block.blockNumber(), 0);
}

// Block k starts at Win32 position position()+k, which grows with k. A binary search therefore
// finds the last block starting at or before WinPos. The offset inside that block is capped at the
// block's text length. For example, in "ab\ncd", WinPos 5 gives block 1 and offset 1, so Qt
// position 4. WinPos 3, between "\r" and "\n", gives block 0 and offset min(3,2)=2, which is the
// end of the first line.
int ToQtPos(QTextDocument* Doc, int WinPos) {
  WinPos = std::max(WinPos, 0);
  int lo = 0, hi = Doc->blockCount() - 1;
  while (lo < hi) {  // the last block whose start (in Win32 terms) is <= WinPos
    // Rounds up so that setting lo = mid always moves lo and the loop ends.
    const int mid = (lo + hi + 1) / 2;
    const QTextBlock b = Doc->findBlockByNumber(mid);
    if (b.position() + mid <= WinPos) lo = mid;
    else hi = mid - 1;
  }
  const QTextBlock b = Doc->findBlockByNumber(lo);
  const int offset = std::min(WinPos - (b.position() + lo), b.length() - 1);
  return b.position() + offset;
}

// WParam is the buffer's room in WCHARs, counting the terminator. At most room-1 units are copied,
// then a zero, and the count without the terminator is returned. For example, room 5 with "hello
// world" writes "hell" and returns 4. A null buffer or no room writes nothing and returns 0.
LRESULT CopyTextTo(const QString& Text, TMessage& Message) {
  auto* buffer = reinterpret_cast<WCHAR*>(Message.LParam);
  const qsizetype room = qsizetype(Message.WParam);
  if (!buffer || room <= 0) return 0;
  const qsizetype n = std::min(room - 1, Text.size());
  std::copy_n(reinterpret_cast<const WCHAR*>(Text.utf16()), n, buffer);
  buffer[n] = 0;
  return n;
}

// LParam is read as a zero-terminated UTF-16 string. A null LParam gives an empty string.
QString TextOfSetText(const TMessage& Message) {
  return Message.LParam ? QString::fromUtf16(reinterpret_cast<const char16_t*>(Message.LParam)) : QString();
}

namespace {

// The messages of the standard context menu's entries, found by their
// action names (or, where Qt gives none, by their texts).
UINT CommandOfAction(const QAction* Action) {
  // A named action that is not one of the five returns 0 and keeps Qt's handling. Only unnamed
  // actions are matched by text. The text is cut at the tab before its shortcut, and "&" mnemonics
  // are dropped, so "&Undo\tCtrl+Z" becomes "Undo". With no tab, indexOf gives -1 and left(-1)
  // keeps the whole text.
  const QString name = Action->objectName();
  if (name == QLatin1String("edit-undo")) return WM_UNDO;
  if (name == QLatin1String("edit-cut")) return WM_CUT;
  if (name == QLatin1String("edit-copy")) return WM_COPY;
  if (name == QLatin1String("edit-paste")) return WM_PASTE;
  if (name == QLatin1String("edit-delete")) return WM_CLEAR;
  if (!name.isEmpty()) return 0;
  QString text = Action->text();
  text = text.left(text.indexOf(u'\t')).remove(u'&');
  if (text == QLatin1String("Undo")) return WM_UNDO;
  if (text == QLatin1String("Cut")) return WM_CUT;
  if (text == QLatin1String("Copy")) return WM_COPY;
  if (text == QLatin1String("Paste")) return WM_PASTE;
  if (text == QLatin1String("Delete")) return WM_CLEAR;
  return 0;
}

// Shows the editor's standard menu with its editing entries sent as
// messages through Route.
void RoutedContextMenu(QMenu* Menu, const TEditCommandRoute& Route, const QPoint& Global) {
  // Every connection to a matched action's triggered signal is dropped first. Without this, Qt's
  // own slot would also run and the edit would be done twice. The new connection's context is
  // Menu, so it goes away with the menu.
  for (QAction* action : Menu->actions()) {
    const UINT msg = CommandOfAction(action);
    if (msg == 0) continue;
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    QObject::connect(action, &QAction::triggered, Menu, [Route, msg] { Route(msg); });
  }
  // As the editors open it: without waiting, gone once closed.
  Menu->setAttribute(Qt::WA_DeleteOnClose);
  // popup() returns at once; WA_DeleteOnClose deletes the menu after it closes.
  Menu->popup(Global);
  // The menu takes the mouse.
  vclcontrols::MouseTakenByOwnMenu();
}

// Widget properties: the format rectangle as set, normalized, plus the saved size and the saved
// document margin. kLayoutChange is a marker on the document.
const char* const kFormatRect = "tfFormatRect";
const char* const kFormatSize = "tfFormatSize";  // the window's size when it was set
const char* const kDocumentMargin = "tfDocumentMargin";
const char* const kLayoutChange = "tfLayoutChange";  // set while a TLayoutChange runs

// Qt's line edit keeps this much room inside its text area.
constexpr int kLineMarginX = 2;
constexpr int kLineMarginY = 1;

// Any echo mode other than Normal counts, including NoEcho and PasswordEchoOnEdit.
bool IsPassword(const QLineEdit* Line) { return Line->echoMode() != QLineEdit::Normal; }

// A line edit whose caret is hidden is read-only to the toolkit (which draws
// no caret then) but still takes the program's edits.
bool RefusesEdits(const QLineEdit* Line) {
  // A read-only line edit that carries kCaretHiddenProperty is still treated as editable.
  return Line->isReadOnly() && !Line->property(kCaretHiddenProperty).toBool();
}

// The x of caret position Index on the line edit's one line of text.
qreal LayoutX(const QLineEdit* Line, int Index) {
  // Lays out displayText(), so echo characters are measured and not the hidden text. It is laid
  // out as one unbounded line in the widget's font. Index is clamped to the text, and a text
  // giving no line yields 0.
  QTextLayout layout(Line->displayText(), Line->font());
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) return 0;
  return line.cursorToX(std::clamp<int>(Index, 0, int(Line->displayText().size())));
}

// Null when the document's layout is not a QPlainTextDocumentLayout; callers then rely on whatever
// layout the block already has.
QPlainTextDocumentLayout* PlainLayout(QPlainTextEdit* Plain) {
  return qobject_cast<QPlainTextDocumentLayout*>(Plain->document()->documentLayout());
}

// Forces the block's layout so that lineCount() reflects wrapping. A block with no layout or no
// lines, such as an empty paragraph, still counts as one shown line.
int LinesOfBlock(QPlainTextEdit* Plain, const QTextBlock& Block) {
  if (auto* layout = PlainLayout(Plain)) layout->ensureBlockLayout(Block);
  const QTextLayout* l = Block.layout();
  return l && l->lineCount() > 0 ? l->lineCount() : 1;
}

// The shown line of Qt position Pos.
int VisualLineOf(QPlainTextEdit* Plain, int Pos) {
  // Sums the shown lines of all blocks before Pos's block, then adds Pos's line within it. For
  // example, blocks of 2 and 3 lines with Pos on the second block's second line give 2+1=3.
  QTextDocument* doc = Plain->document();
  const QTextBlock target = doc->findBlock(Pos);
  int line = 0;
  for (QTextBlock b = doc->firstBlock(); b.isValid() && b != target; b = b.next()) line += LinesOfBlock(Plain, b);
  // Pos lay past the document, so the loop counted every line; the last line's index is one less,
  // and never below 0.
  if (!target.isValid()) return std::max(line - 1, 0);
  LinesOfBlock(Plain, target);
  const QTextLayout* l = target.layout();
  if (l && l->lineCount() > 0) {
    // A position the layout places on no line counts as the block's last line.
    const QTextLine tl = l->lineForTextPosition(Pos - target.position());
    if (tl.isValid()) line += tl.lineNumber();
    else line += l->lineCount() - 1;
  }
  return line;
}

// The block and its line for a shown line; false past the last line.
bool FindVisualLine(QPlainTextEdit* Plain, int Line, QTextBlock& Block, int& InBlock) {
  if (Line < 0) return false;
  int acc = 0;
  for (QTextBlock b = Plain->document()->firstBlock(); b.isValid(); b = b.next()) {
    const int n = LinesOfBlock(Plain, b);
    if (Line < acc + n) {
      Block = b;
      InBlock = Line - acc;
      return true;
    }
    acc += n;
  }
  return false;
}

}  // namespace

// Only the outermost guard on a document marks it and saves its modified flag; nested guards do
// nothing. FWasModified is read before any change the guard's owner makes.
TLayoutChange::TLayoutChange(QTextDocument* Doc)
    : FDoc(Doc), FOuter(Doc && !InLayoutChange(Doc)), FWasModified(FOuter && Doc->isModified()) {
  if (FOuter) FDoc->setProperty(kLayoutChange, true);
}

// Restores the modified flag to its value before the outer guard, whatever the layout changes in
// between did to it.
TLayoutChange::~TLayoutChange() {
  if (!FOuter) return;
  FDoc->setProperty(kLayoutChange, QVariant());
  // The text is as it was: so is whether the person modified it.
  FDoc->setModified(FWasModified);
}

// True only between an outer TLayoutChange's construction and its destruction.
bool InLayoutChange(const QTextDocument* Doc) { return Doc && Doc->property(kLayoutChange).isValid(); }

// ---------------------------------------------------------------------------
// Hosts

void TLineEditHost::contextMenuEvent(QContextMenuEvent* Event) {
  // Without OnCommand, Qt's own menu handling runs, and the menu taking the mouse is reported
  // afterwards.
  if (!OnCommand) {
    QLineEdit::contextMenuEvent(Event);
    vclcontrols::MouseTakenByOwnMenu();
    return;
  }
  RoutedContextMenu(createStandardContextMenu(), OnCommand, Event->globalPos());
}

void TPlainEditHost::contextMenuEvent(QContextMenuEvent* Event) {
  if (!OnCommand) {
    QPlainTextEdit::contextMenuEvent(Event);
    vclcontrols::MouseTakenByOwnMenu();
    return;
  }
  // The plain edit's standard menu is built for the click's local position.
  RoutedContextMenu(createStandardContextMenu(Event->pos()), OnCommand, Event->globalPos());
}

// ---------------------------------------------------------------------------
// TEditAccess

TEditAccess::TEditAccess(QWidget* Widget)
    : FLine(qobject_cast<QLineEdit*>(Widget)), FPlain(qobject_cast<QPlainTextEdit*>(Widget)) {}

// A line edit's text is returned as is. A plain edit's raw text holds QChar::ParagraphSeparator at
// each break. If the kept text, normalized, equals the document with its breaks as "\n", the kept
// spelling is returned. For example, after "a\nb" is set and left unedited, "a\nb" comes back.
// Otherwise every break becomes "\r\n".
QString TEditAccess::Text() const {
  if (FLine) return FLine->text();
  if (FPlain) {
    QString text = FPlain->document()->toRawText();
    const QVariant given = FPlain->property(kTextAsGiven);
    if (given.isValid()) {
      const QString asGiven = given.toString();
      // Compares against a copy so that text keeps its separators for the "\r\n" conversion below.
      if (ToQtLines(asGiven) == QString(text).replace(QChar::ParagraphSeparator, u'\n')) return asGiven;
    }
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return text;
  }
  return QString();
}

// characterCount() includes the final paragraph separator, hence -1, and ToWinPos then counts each
// break as two. For example, "ab\ncd" has 6 characters, 5 without the separator, and block 1 makes
// 6, the length of "ab\r\ncd".
int TEditAccess::Length() const {
  if (FLine) return int(FLine->text().size());
  if (FPlain) {
    QTextDocument* doc = FPlain->document();
    return ToWinPos(doc, doc->characterCount() - 1);
  }
  return 0;
}

// Start <= End always holds. With no selection both are the caret. A plain edit's positions are
// converted to Win32 positions.
void TEditAccess::GetSel(int& Start, int& End) const {
  Start = End = 0;
  if (FLine) {
    if (FLine->hasSelectedText()) {
      Start = FLine->selectionStart();
      End = FLine->selectionEnd();
    } else {
      Start = End = FLine->cursorPosition();
    }
  } else if (FPlain) {
    const QTextCursor c = FPlain->textCursor();
    Start = ToWinPos(FPlain->document(), c.selectionStart());
    End = ToWinPos(FPlain->document(), c.selectionEnd());
  }
}

// The moving end of the selection, which may be its start or its end.
int TEditAccess::Caret() const {
  if (FLine) return FLine->cursorPosition();
  if (FPlain) return ToWinPos(FPlain->document(), FPlain->textCursor().position());
  return 0;
}

// Both ends are clamped to [0, Length()]. Anchor stays fixed and Caret is where the caret ends up.
// A line edit gets a negative length when Caret < Anchor, selecting backwards. For example,
// SetSel(5,2) calls setSelection(5,-3), selecting 2..5 with the caret at 2. A plain edit's ends
// are converted to Qt positions first.
void TEditAccess::SetSel(int Anchor, int Caret) {
  const int length = Length();
  Anchor = std::clamp(Anchor, 0, length);
  Caret = std::clamp(Caret, 0, length);
  if (FLine) {
    if (Anchor == Caret) FLine->setCursorPosition(Caret);
    else FLine->setSelection(Anchor, Caret - Anchor);
  } else if (FPlain) {
    QTextCursor c = FPlain->textCursor();
    c.setPosition(ToQtPos(FPlain->document(), Anchor));
    c.setPosition(ToQtPos(FPlain->document(), Caret), QTextCursor::KeepAnchor);
    FPlain->setTextCursor(c);
  }
}

// Replaces the selection, or inserts at the caret when nothing is selected. For a plain edit,
// breaks are turned into "\n" so insertText makes them paragraph breaks. setTextCursor makes the
// edit use the moved cursor.
void TEditAccess::ReplaceSel(const QString& Value) {
  if (FLine) {
    FLine->insert(Value);
  } else if (FPlain) {
    QTextCursor c = FPlain->textCursor();
    c.insertText(ToQtLines(Value));
    FPlain->setTextCursor(c);
  }
}

// Point is in widget coordinates. cursorForPosition works in viewport coordinates, so the
// viewport's offset is taken off first. *Line is the shown, wrapped line, and always 0 for a line
// edit.
int TEditAccess::CharFromPos(const QPoint& Point, int* Line) const {
  if (Line) *Line = 0;
  if (FLine) return FLine->cursorPositionAt(Point);
  if (FPlain) {
    const QPoint local = Point - FPlain->viewport()->geometry().topLeft();
    const QTextCursor c = FPlain->cursorForPosition(local);
    if (Line) *Line = VisualLineOf(FPlain, c.position());
    return ToWinPos(FPlain->document(), c.position());
  }
  return 0;
}

// Only indexes of existing characters are accepted, so the index at the very end returns false. A
// line edit starts from the caret's place and adds the layout distance from the caret to Index.
// For example, a caret at x 30 where layout x is 16, with Index at layout x 40, gives 30+24=54.
bool TEditAccess::PosFromChar(int Index, QPoint& Point) const {
  if (Index < 0 || Index >= Length()) return false;
  if (FLine) {
    // From the caret, whose place Qt knows (it scrolls the text), by the
    // distance the line's own layout gives.
    const QRect caret = CaretRect();
    const qreal dx = LayoutX(FLine, Index) - LayoutX(FLine, FLine->cursorPosition());
    Point = QPoint(caret.x() + qRound(dx), caret.y());
    return true;
  }
  if (FPlain) {
    QTextCursor c(FPlain->document());
    c.setPosition(ToQtPos(FPlain->document(), Index));
    // cursorRect() is in viewport coordinates; adding the viewport's offset gives widget
    // coordinates.
    Point = FPlain->cursorRect(c).topLeft() + FPlain->viewport()->geometry().topLeft();
    return true;
  }
  return false;
}

// Rebuilds the line edit's text area from the frame and text margins. The font height is then
// placed centred, or at the top or bottom inside kLineMarginY. For example, an area 20 high with a
// font 14 high gives top = y + (20-14+1)/2 = y+3. The result is 1 pixel wide and one font height
// tall.
QRect TEditAccess::CaretRect() const {
  if (FLine) {
    // The line's place, as Qt's line edit works it out when it paints.
    QRect area = FLine->rect();
    if (FLine->hasFrame()) {
      const int frame = FLine->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, FLine);
      area.adjust(frame, frame, -frame, -frame);
    }
    area = area.marginsRemoved(FLine->textMargins());
    const int h = FLine->fontMetrics().height();
    int top = area.y() + (area.height() - h + 1) / 2;
    if (FLine->alignment() & Qt::AlignTop) top = area.y() + kLineMarginY;
    else if (FLine->alignment() & Qt::AlignBottom) top = area.y() + area.height() - h - kLineMarginY;
    if (const auto* host = dynamic_cast<const TLineEditHost*>(FLine)) {
      // Qt's caret rectangle is centred on the caret (and knows how far the
      // text scrolled).
      const QRect r = host->CaretRect();
      return QRect(r.x() + r.width() / 2, top, 1, h);
    }
    // Another line edit: as if its text never scrolled.
    int x = area.x() + kLineMarginX + qRound(LayoutX(FLine, FLine->cursorPosition()));
    // Right alignment moves the caret by the free width, which is the area less both margins and
    // the text's width.
    if (FLine->alignment() & Qt::AlignRight) x += area.width() - 2 * kLineMarginX - qRound(LayoutX(FLine, int(FLine->displayText().size())));
    return QRect(x, top, 1, h);
  }
  if (FPlain) return FPlain->cursorRect().translated(FPlain->viewport()->geometry().topLeft());
  return QRect();
}

// Always 0 for a line edit. A negative Index means the selection's start, and an Index past the
// end is clamped to Length(). The result is a shown line, counting wrapping.
int TEditAccess::LineFromChar(int Index) const {
  if (!FPlain) return 0;
  if (Index < 0) {
    int start = 0, end = 0;
    GetSel(start, end);
    Index = start;
  }
  Index = std::min(Index, Length());
  return VisualLineOf(FPlain, ToQtPos(FPlain->document(), Index));
}

int TEditAccess::LineIndex(int Line) const {
  if (FLine) return Line == 0 || Line == -1 ? 0 : -1;
  if (!FPlain) return -1;
  if (Line < 0) Line = LineFromChar(-1);
  QTextBlock block;
  int inBlock = 0;
  if (!FindVisualLine(FPlain, Line, block, inBlock)) return -1;
  int offset = 0;
  if (const QTextLayout* l = block.layout(); l && inBlock < l->lineCount()) offset = l->lineAt(inBlock).textStart();
  return ToWinPos(FPlain->document(), block.position() + offset);
}

// Index is a character index, not a line number; a negative one means the selection's start. The
// result is the length of the shown line holding it. A line edit returns its whole length.
int TEditAccess::LineLength(int Index) const {
  if (FLine) return Length();
  if (!FPlain) return 0;
  const int line = Index < 0 ? LineFromChar(-1) : LineFromChar(Index);
  QTextBlock block;
  int inBlock = 0;
  if (!FindVisualLine(FPlain, line, block, inBlock)) return 0;
  const QTextLayout* l = block.layout();
  // Without a layout line, the block's whole text counts; length()-1 leaves out its separator.
  if (!l || inBlock >= l->lineCount()) return block.length() - 1;
  const QTextLine tl = l->lineAt(inBlock);
  // Capped so the result never reaches into the block's separator.
  return std::min(tl.textLength(), block.length() - 1 - tl.textStart());
}

// Counts shown lines over all blocks and is never less than 1.
int TEditAccess::LineCount() const {
  if (FLine) return 1;
  if (!FPlain) return 0;
  int lines = 0;
  for (QTextBlock b = FPlain->document()->firstBlock(); b.isValid(); b = b.next()) lines += LinesOfBlock(FPlain, b);
  return std::max(lines, 1);
}

// For a line edit, the area is the widget less the style's frame width and Qt's 2×1 inner margin.
// For example, a 100×20 edit with frame 1 gives (1,1,98,18) and then (3,2,94,16). For a plain
// edit, the area is contentsRect() less the document margin on every side.
QRect TEditAccess::DefaultFormatRect() const {
  if (FLine) {
    QRect area = FLine->rect();
    if (FLine->hasFrame()) {
      const int frame = FLine->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, FLine);
      area.adjust(frame, frame, -frame, -frame);
    }
    return area.adjusted(kLineMarginX, kLineMarginY, -kLineMarginX, -kLineMarginY);
  }
  if (FPlain) {
    const QRect viewport = FPlain->contentsRect();
    const int margin = int(FPlain->document()->documentMargin());
    return viewport.adjusted(margin, margin, -margin, -margin);
  }
  return QRect();
}

bool TEditAccess::HasFormatRect() const {
  QWidget* w = FLine ? static_cast<QWidget*>(FLine) : FPlain;
  return w && w->property(kFormatRect).isValid();
}

// The rectangle stored by SetFormatRect, or the default one when none is set.
QRect TEditAccess::FormatRect() const {
  QWidget* w = FLine ? static_cast<QWidget*>(FLine) : FPlain;
  if (!w) return QRect();
  const QVariant v = w->property(kFormatRect);
  return v.isValid() ? v.toRect() : DefaultFormatRect();
}

// A line edit's horizontal alignment is kept either way. Resetting clears the text margins and
// centres vertically again.
void TEditAccess::ApplyFormatRect(const QRect* Rect) {
  if (FLine) {
    const Qt::Alignment horizontal = FLine->alignment() & Qt::AlignHorizontal_Mask;
    if (!Rect) {
      FLine->setTextMargins(0, 0, 0, 0);
      FLine->setAlignment(horizontal | Qt::AlignVCenter);
      return;
    }
    // Qt lays the text out inside the margins, keeping its own small
    // margin; the text starts at the rectangle's top.
    const QRect base = DefaultFormatRect().adjusted(-kLineMarginX, -kLineMarginY, kLineMarginX, kLineMarginY);
    const int left = std::max(Rect->left() - base.left() - kLineMarginX, 0);
    const int top = std::max(Rect->top() - base.top() - kLineMarginY, 0);
    const int right = std::max(base.x() + base.width() - (Rect->x() + Rect->width()) - kLineMarginX, 0);
    const int bottom = std::max(base.y() + base.height() - (Rect->y() + Rect->height()) - kLineMarginY, 0);
    FLine->setTextMargins(left, top, right, bottom);
    // Top alignment makes the text start at the rectangle's top, as CaretRect's AlignTop branch
    // assumes.
    FLine->setAlignment(horizontal | Qt::AlignTop);
    return;
  }
  if (FPlain) {
    auto* host = dynamic_cast<TPlainEditHost*>(FPlain);
    QTextDocument* doc = FPlain->document();
    // Keeps the document's modified flag unchanged by the margin changes below.
    const TLayoutChange layout(doc);
    if (!Rect) {
      // Restores the document margin saved before the first rectangle and forgets it. Host margins
      // are cleared.
      const QVariant margin = FPlain->property(kDocumentMargin);
      if (margin.isValid()) doc->setDocumentMargin(margin.toReal());
      FPlain->setProperty(kDocumentMargin, QVariant());
      if (host) host->SetMargins(QMargins());
      return;
    }
    // The original margin is saved only once, so later rectangles don't overwrite it with the 0
    // set below.
    if (!FPlain->property(kDocumentMargin).isValid()) FPlain->setProperty(kDocumentMargin, doc->documentMargin());
    doc->setDocumentMargin(0);
    if (host) {
      // The host's margins are the distances from the area inside the frame to Rect on each side,
      // never negative. Without a TPlainEditHost, only the document margin changes.
      const QRect frame = FPlain->rect().adjusted(FPlain->frameWidth(), FPlain->frameWidth(), -FPlain->frameWidth(),
                                                  -FPlain->frameWidth());
      host->SetMargins(QMargins(std::max(Rect->left() - frame.left(), 0), std::max(Rect->top() - frame.top(), 0),
                                std::max(frame.x() + frame.width() - (Rect->x() + Rect->width()), 0),
                                std::max(frame.y() + frame.height() - (Rect->y() + Rect->height()), 0)));
      // The margins show the editor's background, as the client area does.
      host->setBackgroundRole(QPalette::Base);
      host->setAutoFillBackground(true);
    }
  }
}

// normalized() turns a rectangle with swapped edges into a positive one. The widget's size is
// recorded so SizeChanged can drop the rectangle after a resize.
void TEditAccess::SetFormatRect(const QRect* Rect) {
  QWidget* w = FLine ? static_cast<QWidget*>(FLine) : FPlain;
  if (!w) return;
  if (Rect) {
    const QRect r = Rect->normalized();
    ApplyFormatRect(&r);
    w->setProperty(kFormatRect, r);
    w->setProperty(kFormatSize, w->size());
  } else {
    w->setProperty(kFormatRect, QVariant());
    ApplyFormatRect(nullptr);
  }
}

// A format rectangle set at another size is dropped, bringing back the default. The same size
// keeps it.
void TEditAccess::SizeChanged() {
  QWidget* w = FLine ? static_cast<QWidget*>(FLine) : FPlain;
  if (w && HasFormatRect() && w->property(kFormatSize).toSize() != w->size()) SetFormatRect(nullptr);
}

bool TEditAccess::Modified() const {
  if (FLine) return FLine->isModified();
  if (FPlain) return FPlain->document()->isModified();
  return false;
}

void TEditAccess::SetModified(bool Value) {
  if (FLine) FLine->setModified(Value);
  else if (FPlain) FPlain->document()->setModified(Value);
}

bool TEditAccess::CanUndo() const {
  if (FLine) return FLine->isUndoAvailable();
  if (FPlain) return FPlain->document()->isUndoAvailable();
  return false;
}

// Does nothing and returns false when nothing can be undone. CanUndo is false when neither widget
// is present, so FPlain is never null in the else branch.
bool TEditAccess::Undo() {
  if (!CanUndo()) return false;
  if (FLine) FLine->undo();
  else FPlain->undo();
  return true;
}

// A plain document clears its undo and redo stacks directly.
void TEditAccess::EmptyUndoBuffer() {
  if (FPlain) {
    FPlain->document()->clearUndoRedoStacks();
  } else if (FLine) {
    // Setting the same text forgets the history and changes nothing else
    // that is kept here.
    int start = 0, end = 0;
    // The selection, caret and modified flag are saved first, because setText clears the selection
    // and history and resets the modified flag. The signal blocker stops the repeated text from
    // reporting a change.
    GetSel(start, end);
    const int caret = FLine->cursorPosition();
    const bool modified = FLine->isModified();
    const QSignalBlocker block(FLine);
    FLine->setText(FLine->text());
    // The anchor is whichever end the caret is not at, so a backward selection stays backward.
    SetSel(caret == start ? end : start, caret);
    FLine->setModified(modified);
  }
}

void TEditAccess::Copy() const {
  if (FLine) FLine->copy();  // never out of a password edit
  else if (FPlain) FPlain->copy();
}

// A read-only plain edit or a refusing line edit is left unchanged.
void TEditAccess::Cut() {
  if (FLine) {
    // A password edit gives nothing to the clipboard, so nothing goes.
    if (!IsPassword(FLine) && !RefusesEdits(FLine)) FLine->cut();
  } else if (FPlain && !FPlain->isReadOnly()) {
    FPlain->cut();
  }
}

// Before is the text before an edit, and Input and Pos are the text and caret after it. A Limit of
// 0 or less means no limit. It returns false, leaving Input, when the text after the caret is not
// Before's ending. Otherwise inserted characters are cut so the text fits. For example, with
// Before "abcd" and Limit 5, typing "xyz" at 2 gives Input "abxyzcd" and Pos 5. Then tail=2,
// head=2 and room=1, so Input becomes "abxcd" and Pos 3.
bool FitEditToLimit(const QString& Before, QString& Input, int& Pos, int Limit, int Start) {
  if (Limit <= 0 || Input.size() <= Limit) return true;
  Pos = std::clamp(Pos, 0, int(Input.size()));
  // The characters after the caret are Before's last ones; those before
  // the inserted ones are the longest prefix the two texts share.
  const qsizetype tail = Input.size() - Pos;
  if (tail > Before.size() || QStringView(Input).mid(Pos) != QStringView(Before).right(tail)) return false;
  const qsizetype headMax = std::min<qsizetype>(Before.size() - tail, Pos);
  qsizetype head = 0;
  while (head < headMax && Input[head] == Before[head]) ++head;
  // (Inserted characters equal to the replaced ones would count as kept.)
  if (Start >= 0 && Start < head) head = Start;
  // The room left for inserted characters is the limit less the kept head and tail, never below 0.
  const qsizetype room = std::max<qsizetype>(Limit - (head + tail), 0);
  if (Pos - head <= room) return true;
  Input = Input.left(head + room) + Input.mid(Pos);
  Pos = int(head + room);
  return true;
}

void TEditAccess::Paste(int Limit) {
  QString text = QGuiApplication::clipboard()->text();
  if (FLine) {
    if (RefusesEdits(FLine)) return;
    // A single-line edit takes the first line of the text.
    const qsizetype stop = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (stop >= 0) text.truncate(stop);
    if (Limit > 0) {
      // What fits in the room the limit leaves beside the text kept.
      const qsizetype kept = FLine->text().size() - (FLine->hasSelectedText() ? FLine->selectionLength() : 0);
      text.truncate(std::max<qsizetype>(Limit - kept, 0));
    }
    // An empty paste with a selection still goes through and deletes the selection.
    if (text.isEmpty() && !FLine->hasSelectedText()) return;
    FLine->insert(text);
  } else if (FPlain) {
    if (FPlain->isReadOnly() || (text.isEmpty() && !FPlain->textCursor().hasSelection())) return;
    if (Limit > 0) {
      // Counted as the window counts it: a line break two characters.
      text = ToQtLines(text).replace(u'\n', QStringLiteral("\r\n"));
      int start = 0, end = 0;
      GetSel(start, end);
      const int room = std::max(Limit - (Length() - (end - start)), 0);
      if (text.size() > room) {
        text.truncate(room);
        // A cut between "\r" and "\n" would leave half a break, so the "\r" is dropped. For
        // example, room 3 with "ab\r\ncd" gives "ab".
        if (text.endsWith(u'\r')) text.chop(1);
      }
      if (text.isEmpty() && start == end) return;
    }
    ReplaceSel(text);
  }
}

// Removes only a selection; with nothing selected, nothing changes.
void TEditAccess::Clear() {
  if (FLine) {
    if (FLine->hasSelectedText() && !RefusesEdits(FLine)) FLine->del();
  } else if (FPlain && !FPlain->isReadOnly()) {
    QTextCursor c = FPlain->textCursor();
    if (!c.hasSelection()) return;
    c.removeSelectedText();
    FPlain->setTextCursor(c);
  }
}

void TEditAccess::ScrollCaret() {
  // Only a plain edit is scrolled; a line edit is left as it is.
  if (FPlain) FPlain->ensureCursorVisible();
}

// ---------------------------------------------------------------------------
// Messages

bool EditWindowMessage(QWidget* Widget, TMessage& Message) {
  // Widgets that are neither edit kind leave every message to the caller. Handled messages set
  // Result and return true.
  TEditAccess edit(Widget);
  if (!edit.Valid()) return false;
  switch (Message.Msg) {
    case EM_GETSEL: {
      int start = 0, end = 0;
      edit.GetSel(start, end);
      if (auto* p = reinterpret_cast<DWORD*>(Message.WParam)) *p = DWORD(start);
      if (auto* p = reinterpret_cast<DWORD*>(Message.LParam)) *p = DWORD(end);
      // Full positions go through the DWORD pointers when given. The packed result holds two
      // 16-bit halves and is -1 when either does not fit. For example, 3 and 7 give 0x00070003.
      Message.Result = start > 0xFFFF || end > 0xFFFF ? -1 : MAKELRESULT(WORD(start), WORD(end));
      return true;
    }
    case EM_SETSEL: {
      // Read through LONG so 0xFFFFFFFF becomes -1. Another negative end means the text's end, so
      // (0,-1) selects all.
      int start = int(LONG(Message.WParam));
      int end = int(LONG(Message.LParam));
      if (start == -1) {  // deselects, the caret stays
        const int caret = edit.Caret();
        edit.SetSel(caret, caret);
      } else {
        if (end < 0) end = edit.Length();
        if (start < 0) start = edit.Length();
        edit.SetSel(start, end);
      }
      Message.Result = 0;
      return true;
    }
    case EM_GETRECT: {
      if (auto* r = reinterpret_cast<RECT*>(Message.LParam)) {
        const QRect f = edit.FormatRect();
        *r = RECT{f.x(), f.y(), f.x() + f.width(), f.y() + f.height()};
      }
      Message.Result = 0;
      return true;
    }
    case EM_SETRECT:
    case EM_SETRECTNP: {
      const auto* r = reinterpret_cast<const RECT*>(Message.LParam);
      if (!r) {
        edit.SetFormatRect(nullptr);
      } else {
        // Turns the exclusive right and bottom into QRect's inclusive corner.
        QRect rect(QPoint(r->left, r->top), QPoint(r->right - 1, r->bottom - 1));
        // With WParam 1, the RECT's fields are added to the present rectangle's edges.
        if (Message.WParam == 1) {  // offsets to the present rectangle
          const QRect now = edit.FormatRect();
          rect = QRect(QPoint(now.left() + r->left, now.top() + r->top),
                       QPoint(now.right() + r->right, now.bottom() + r->bottom));
        }
        edit.SetFormatRect(&rect);
      }
      Message.Result = 0;
      return true;
    }
    case EM_CHARFROMPOS: {
      int line = 0;
      const int index = edit.CharFromPos(QPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)), &line);
      // The index and line are each capped at 0xFFFF to fit their 16-bit halves.
      Message.Result = MAKELRESULT(WORD(std::min(index, 0xFFFF)), WORD(std::min(line, 0xFFFF)));
      return true;
    }
    case EM_POSFROMCHAR: {
      QPoint p;
      // Passing through SHORT keeps negative coordinates negative in 16 bits. An index with no
      // character gives -1.
      Message.Result = edit.PosFromChar(int(LONG(Message.WParam)), p) ? MAKELRESULT(WORD(SHORT(p.x())), WORD(SHORT(p.y())))
                                                                      : LRESULT(-1);
      return true;
    }
    case EM_LINEFROMCHAR: Message.Result = edit.LineFromChar(int(LONG(Message.WParam))); return true;
    case EM_LINEINDEX: Message.Result = edit.LineIndex(int(LONG(Message.WParam))); return true;
    case EM_LINELENGTH: Message.Result = edit.LineLength(int(LONG(Message.WParam))); return true;
    case EM_GETLINECOUNT: Message.Result = edit.LineCount(); return true;
    case EM_GETMODIFY: Message.Result = edit.Modified() ? TRUE : FALSE; return true;
    case EM_SETMODIFY: edit.SetModified(Message.WParam != 0); Message.Result = 0; return true;
    case EM_CANUNDO: Message.Result = edit.CanUndo() ? TRUE : FALSE; return true;
    case EM_EMPTYUNDOBUFFER: edit.EmptyUndoBuffer(); Message.Result = 0; return true;
    case EM_SCROLLCARET: edit.ScrollCaret(); Message.Result = TRUE; return true;
    case EM_REPLACESEL: edit.ReplaceSel(TextOfSetText(Message)); Message.Result = 0; return true;
    case WM_UNDO:
    // WM_UNDO and EM_UNDO act alike and report whether anything was undone.
    case EM_UNDO: Message.Result = edit.Undo() ? TRUE : FALSE; return true;
    case WM_CUT: edit.Cut(); Message.Result = 0; return true;
    case WM_COPY: edit.Copy(); Message.Result = 0; return true;
    case WM_PASTE: edit.Paste(); Message.Result = 0; return true;
    case WM_CLEAR: edit.Clear(); Message.Result = 0; return true;
    default: return false;
  }
}

// Anything other than a struct whose cbStruct matches EDITBALLOONTIP's size returns false and
// leaves the outputs unset. Null strings become empty.
bool ReadBalloonTip(LPARAM LParam, QString& Title, QString& Text, int& Icon) {
  const auto* tip = reinterpret_cast<const EDITBALLOONTIP*>(LParam);
  if (!tip || tip->cbStruct != sizeof(EDITBALLOONTIP)) return false;
  Title = tip->pszTitle ? QString::fromUtf16(tip->pszTitle) : QString();
  Text = tip->pszText ? QString::fromUtf16(tip->pszText) : QString();
  // Large icons map to their small form by subtracting 3, so TTI_WARNING_LARGE gives TTI_WARNING.
  // Values out of both ranges become TTI_NONE.
  Icon = tip->ttiIcon >= TTI_INFO_LARGE && tip->ttiIcon <= TTI_ERROR_LARGE ? tip->ttiIcon - 3
         : tip->ttiIcon >= 0 && tip->ttiIcon <= TTI_ERROR                 ? tip->ttiIcon
                                                                           : TTI_NONE;
  return true;
}

}  // namespace stdctrls_detail
