// The windowed rich edit control over QTextEdit (see ComCtrlsRichEdit.h).

#include "platform/vcl/ComCtrlsRichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/StdCtrlsPrivate.h"

using namespace stdctrls_detail;

namespace {

// The rich edit's window: a QTextEdit whose margins are the formatting
// rectangle.
class TRichEditHost : public THostWidget<QTextEdit> {
 public:
  TRichEditHost(TWinControl* AControl, QWidget* Parent) : THostWidget<QTextEdit>(AControl, Parent) {}
  void SetMargins(const QMargins& Margins) { setViewportMargins(Margins); }
};

// A COLORREF keeps red in its low byte, then green, then blue; for example, 0x00336699 gives red
// 0x99, green 0x66 and blue 0x33, and ToColorRef packs the same three bytes back.
QColor ColorRefToQColor(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
COLORREF ToColorRef(const QColor& c) { return COLORREF(c.red() | (c.green() << 8) | (c.blue() << 16)); }

// The point size of a format, the document's when it names none.
double PointsOf(const QTextCharFormat& F, const QTextDocument& Doc) {
  // A format's own positive size wins; otherwise the document's default font is used, and a pixel
  // size is converted at 96 pixels per inch, so 12 pixels gives 12 * 72 / 96 = 9 points; 9 is the
  // last fallback.
  if (F.hasProperty(QTextFormat::FontPointSize) && F.fontPointSize() > 0) return F.fontPointSize();
  const QFont d = Doc.defaultFont();
  if (d.pointSizeF() > 0) return d.pointSizeF();
  if (d.pixelSize() > 0) return d.pixelSize() * 72.0 / 96.0;
  return 9.0;
}

// What one run of text says about each member of a character format.
CHARFORMAT2W FormatOf(const QTextCharFormat& F, const QTextDocument& Doc) {
  // The record is zero-filled, so any effect not set below stays off, and the face name stays
  // zero-terminated after the copy at the end.
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof(CHARFORMAT2W);
  const QFont font = F.font().resolve(Doc.defaultFont());
  if (font.bold()) cf.dwEffects |= CFE_BOLD;
  if (font.italic()) cf.dwEffects |= CFE_ITALIC;
  if (font.underline()) cf.dwEffects |= CFE_UNDERLINE;
  if (font.strikeOut()) cf.dwEffects |= CFE_STRIKEOUT;
  // Superscript and subscript are reported only when no raised or lowered offset is stored,
  // because QtFormatOf stores an offset with normal alignment and a subscript effect with a zero
  // offset.
  if (F.verticalAlignment() == QTextCharFormat::AlignSuperScript && F.intProperty(kTextOffsetProperty) == 0)
    cf.dwEffects |= CFE_SUPERSCRIPT;
  if (F.verticalAlignment() == QTextCharFormat::AlignSubScript && F.intProperty(kTextOffsetProperty) == 0)
    cf.dwEffects |= CFE_SUBSCRIPT;
  // The offset is read back from the custom property in twips, as it was given, and not rebuilt
  // from the layout's percentage baseline offset.
  cf.yOffset = F.intProperty(kTextOffsetProperty);
  // Heights are in twips (twentieths of a point), so 12 points gives 240 and 11.5 points gives
  // 230.
  cf.yHeight = LONG(std::lround(PointsOf(F, Doc) * 20));
  const QBrush fg = F.foreground();
  // A foreground that is not set, or is set to no brush, counts as the automatic color; QtFormatOf
  // writes exactly that no-brush value for CFE_AUTOCOLOR.
  if (F.hasProperty(QTextFormat::ForegroundBrush) && fg.style() != Qt::NoBrush) cf.crTextColor = ToColorRef(fg.color());
  else cf.dwEffects |= CFE_AUTOCOLOR;
  const QBrush bg = F.background();
  if (F.hasProperty(QTextFormat::BackgroundBrush) && bg.style() != Qt::NoBrush) cf.crBackColor = ToColorRef(bg.color());
  else cf.dwEffects |= CFE_AUTOBACKCOLOR;
  // The copy is at most RICH_LF_FACESIZE - 1 units long, so the zeroed last unit of szFaceName
  // stays the terminator.
  const QString face = font.family().left(RICH_LF_FACESIZE - 1);
  std::copy(face.utf16(), face.utf16() + face.size(), cf.szFaceName);
  cf.wWeight = WORD(font.weight());
  return cf;
}

// The members of Format that its mask names, as a Qt format to merge.
QTextCharFormat QtFormatOf(const CHARFORMAT2W& Format, bool Extended, double Points) {
  // Only members named in the mask are set on f, so merging f leaves every other property of the
  // text as it was.
  QTextCharFormat f;
  const DWORD m = Format.dwMask, e = Format.dwEffects;
  if (m & CFM_BOLD) f.setFontWeight((e & CFE_BOLD) ? QFont::Bold : QFont::Normal);
  if (m & CFM_ITALIC) f.setFontItalic(e & CFE_ITALIC);
  if (m & CFM_UNDERLINE) f.setFontUnderline(e & CFE_UNDERLINE);
  if (m & CFM_STRIKEOUT) f.setFontStrikeOut(e & CFE_STRIKEOUT);
  // A zero or negative height is ignored. The new size also replaces Points, so an offset in the
  // same record is scaled by it: 10 points with a 40 twip offset gives 100 * 40 / 200 = 20
  // percent.
  if (m & CFM_SIZE && Format.yHeight > 0) {
    f.setFontPointSize(Format.yHeight / 20.0);
    Points = Format.yHeight / 20.0;
  }
  if (m & CFM_FACE) {
    const QString face = QString::fromUtf16(
        Format.szFaceName,
        std::find(Format.szFaceName, Format.szFaceName + RICH_LF_FACESIZE, u'\0') - Format.szFaceName);
    if (!face.isEmpty()) f.setFontFamilies(QStringList{face});
  }
  if (m & CFM_COLOR) {
    if (e & CFE_AUTOCOLOR) f.setForeground(QBrush(Qt::NoBrush));
    else f.setForeground(ColorRefToQColor(Format.crTextColor));
  }
  // The background is taken only from the larger record, because the smaller one has no
  // crBackColor member.
  if (Extended && (m & CFM_BACKCOLOR)) {
    if (e & CFE_AUTOBACKCOLOR) f.setBackground(QBrush(Qt::NoBrush));
    else f.setBackground(ColorRefToQColor(Format.crBackColor));
  }
  // A subscript or superscript member always clears a stored offset. Superscript wins when both
  // effect bits are set.
  if (m & CFM_SUBSCRIPT) {
    f.setVerticalAlignment((e & CFE_SUPERSCRIPT) ? QTextCharFormat::AlignSuperScript
                           : (e & CFE_SUBSCRIPT) ? QTextCharFormat::AlignSubScript
                                                 : QTextCharFormat::AlignNormal);
    f.setProperty(kTextOffsetProperty, 0);
    f.setBaselineOffset(0);
  }
  if (m & CFM_OFFSET) {
    // Raised or lowered at the text's own size: the layout's base line
    // moves by the offset, as a share of the font's height.
    if (Format.yOffset != 0) {
      f.setVerticalAlignment(QTextCharFormat::AlignNormal);
      f.setProperty(kTextOffsetProperty, int(Format.yOffset));
      // The offset becomes a percentage of the size in twips; for example, 60 twips at 12 points
      // (240 twips) gives 25 percent. The max with 1 keeps a zero size from dividing by zero.
      f.setBaselineOffset(100.0 * Format.yOffset / std::max(1.0, Points * 20));
    } else if (!(m & CFM_SUBSCRIPT)) {
      f.setProperty(kTextOffsetProperty, 0);
      f.setBaselineOffset(0);
      f.setVerticalAlignment(QTextCharFormat::AlignNormal);
    }
  }
  return f;
}

// Clears from Into's mask what differs between Into and Other.
void KeepCommon(CHARFORMAT2W& Into, const CHARFORMAT2W& Other) {
  // Each effect bit that is set in one record and not in the other marks its member as mixed.
  const DWORD diff = Into.dwEffects ^ Other.dwEffects;
  const DWORD flags[] = {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_STRIKEOUT};
  for (DWORD f : flags)
    if (diff & f) Into.dwMask &= ~f;
  // Both script bits share the CFM_SUBSCRIPT member, so going from superscript to subscript also
  // marks it as mixed.
  if (diff & (CFE_SUBSCRIPT | CFE_SUPERSCRIPT)) Into.dwMask &= ~CFM_SUBSCRIPT;
  // Only the mask is narrowed; the values in Into stay those of the first run compared.
  if (Into.yOffset != Other.yOffset) Into.dwMask &= ~CFM_OFFSET;
  if (Into.yHeight != Other.yHeight) Into.dwMask &= ~CFM_SIZE;
  if ((diff & CFE_AUTOCOLOR) || Into.crTextColor != Other.crTextColor) Into.dwMask &= ~CFM_COLOR;
  if ((diff & CFE_AUTOBACKCOLOR) || Into.crBackColor != Other.crBackColor) Into.dwMask &= ~CFM_BACKCOLOR;
  // All RICH_LF_FACESIZE units are compared. Both records come zero-filled from FormatOf, so the
  // bytes after the terminator match.
  if (!std::equal(Into.szFaceName, Into.szFaceName + RICH_LF_FACESIZE, Other.szFaceName)) Into.dwMask &= ~CFM_FACE;
}

// A single run reports every member listed here; KeepCommon then removes those that vary across a
// selection.
constexpr DWORD kAllMembers = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SUBSCRIPT | CFM_OFFSET |
                              CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_BACKCOLOR;

// The record a message carries, or nothing when its size is not one of the
// two records.
bool RecordSize(const CHARFORMATW* Format, bool& Extended) {
  // A null record, or a cbSize that is neither record's size, gives false; Extended is changed
  // only when the size is recognized.
  if (!Format) return false;
  if (Format->cbSize == sizeof(CHARFORMAT2W)) Extended = true;
  else if (Format->cbSize == sizeof(CHARFORMATW)) Extended = false;
  else return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// TTextAttributes

CHARFORMAT2W TTextAttributes::Get() const {
  // The selection's format comes through the control's own EM_GETCHARFORMAT handler. For a mixed
  // selection the values are those of the first run, so Style, Size and Name report that run.
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof(cf);
  cf.dwMask = kAllMembers;
  FEdit->Perform(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  return cf;
}

void TTextAttributes::Set(CHARFORMAT2W& Format) {
  // Callers fill only the mask and the values; the size is set here to the larger record, so the
  // background members are read as well.
  Format.cbSize = sizeof(Format);
  FEdit->Perform(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&Format));
}

TColor TTextAttributes::Color() const {
  const CHARFORMAT2W cf = Get();
  // The automatic color maps to clWindowText, the same value that SetColor turns back into the
  // automatic color.
  return (cf.dwEffects & CFE_AUTOCOLOR) ? clWindowText : TColor(cf.crTextColor);
}

void TTextAttributes::SetColor(TColor Value) {
  CHARFORMAT2W cf{};
  cf.dwMask = CFM_COLOR;
  // clWindowText and clDefault both set CFE_AUTOCOLOR, so the text follows the default color and
  // gets no fixed one; any other color is converted to RGB first.
  if (Value == clWindowText || Value == clDefault) cf.dwEffects = CFE_AUTOCOLOR;
  else cf.crTextColor = COLORREF(ColorToRGB(Value));
  Set(cf);
}

TFontStyles TTextAttributes::Style() const {
  const CHARFORMAT2W cf = Get();
  TFontStyles s;
  // Each style is taken from its effect bit even when the mask marks it as mixed, so a partly bold
  // selection reads as bold only if its first run is bold.
  if (cf.dwEffects & CFE_BOLD) s = s + TFontStyles{fsBold};
  if (cf.dwEffects & CFE_ITALIC) s = s + TFontStyles{fsItalic};
  if (cf.dwEffects & CFE_UNDERLINE) s = s + TFontStyles{fsUnderline};
  if (cf.dwEffects & CFE_STRIKEOUT) s = s + TFontStyles{fsStrikeOut};
  return s;
}

void TTextAttributes::SetStyle(TFontStyles Value) {
  CHARFORMAT2W cf{};
  // All four styles are named in the mask, so any style that Value leaves out is turned off.
  cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
  if (Value.Contains(fsBold)) cf.dwEffects |= CFE_BOLD;
  if (Value.Contains(fsItalic)) cf.dwEffects |= CFE_ITALIC;
  if (Value.Contains(fsUnderline)) cf.dwEffects |= CFE_UNDERLINE;
  if (Value.Contains(fsStrikeOut)) cf.dwEffects |= CFE_STRIKEOUT;
  Set(cf);
}

// Twips are rounded to whole points, so 230 twips (11.5 points) reads as 12.
int TTextAttributes::Size() const { return int(std::lround(Get().yHeight / 20.0)); }

void TTextAttributes::SetSize(int Value) {
  CHARFORMAT2W cf{};
  cf.dwMask = CFM_SIZE;
  // Points become twips, so 10 gives 200; zero or less is ignored by the handler.
  cf.yHeight = LONG(Value) * 20;
  Set(cf);
}

QString TTextAttributes::Name() const {
  const CHARFORMAT2W cf = Get();
  // The face name ends at the first zero unit, as with the other readers of szFaceName.
  return QString::fromUtf16(cf.szFaceName,
                            std::find(cf.szFaceName, cf.szFaceName + RICH_LF_FACESIZE, u'\0') - cf.szFaceName);
}

void TTextAttributes::SetName(const QString& Value) {
  CHARFORMAT2W cf{};
  cf.dwMask = CFM_FACE;
  // Longer names are cut to RICH_LF_FACESIZE - 1 units, so the zeroed record keeps its terminator.
  const QString face = Value.left(RICH_LF_FACESIZE - 1);
  std::copy(face.utf16(), face.utf16() + face.size(), cf.szFaceName);
  Set(cf);
}

// ---------------------------------------------------------------------------
// TCustomRichEdit

namespace {
// The rich edits whose document is telling its change now (Qt is inside the
// document's edit, which goes on after the control's handlers return).
QHash<const TCustomRichEdit*, int>& RichEditsNotifying() {
  // The map holds a nesting count for each control, because a handler can cause another signal
  // while the first one is still running.
  static QHash<const TCustomRichEdit*, int> notifying;
  return notifying;
}

// Runs Tell (the control's notification from a signal of its document or
// widget) counted as such; Tell gets whether the control is still there.
template <class F>
void WhileRichEditTells(TCustomRichEdit* Edit, F Tell) {
  // The guard tells afterwards whether Tell freed the control. If it did, the entry is not
  // touched, because the destructor has already removed it.
  const TComponentGuard alive(Edit);
  ++RichEditsNotifying()[Edit];
  Tell(alive);
  if (!alive) return;
  // The entry goes away when the outermost notification ends, so a later destructor finds none and
  // deletes the document at once.
  if (--RichEditsNotifying()[Edit] == 0) RichEditsNotifying().remove(Edit);
}
}  // namespace

// The control owns the document from the start: text and formats can be set before any widget
// exists, and CreateWidget shows this same document.
TCustomRichEdit::TCustomRichEdit(TComponent* AOwner) : TWinControl(AOwner), FRich(std::make_unique<TRichEdit>()) {
  FQtBacked = true;
  FWidth = 185;
  FHeight = 89;
  FTabStop = true;
  QTextDocument* doc = FRich->Document();
  // Undo is on, so user edits and ToggleEffect's edit block can be undone; loading RTF clears the
  // stacks.
  doc->setUndoRedoEnabled(true);
  QObject::connect(doc, &QTextDocument::contentsChanged, doc, [this] {
    // The handlers may free the control (or its form), the document with
    // it: nothing of it runs on then.
    WhileRichEditTells(this, [this](const TComponentGuard& alive) {
      // Changes made inside a TProgrammatic scope on FSettingText are not reported here, because
      // FSettingText is not zero; the code that made the change calls NotifyChange once itself.
      if (FSettingText == 0) NotifyChange();
      // The size is checked only if the change handler left the control alive.
      if (alive) NotifyRequestSize();
    });
  });
}

// The handle goes first, which detaches the document from the widget in DestroyWnd.
TCustomRichEdit::~TCustomRichEdit() {
  // The widget shows the document: it goes first.
  DestroyHandle();
  // Freed inside its document's own change: Qt goes on with the document
  // after the handler returns, so the document (with the text it holds)
  // goes once Qt is done, and tells this control nothing more.
  if (RichEditsNotifying().remove(this) > 0 && QCoreApplication::instance()) {
    TRichEdit* rich = FRich.release();
    QTextDocument* doc = rich->Document();
    // The deferred document must not call back into this freed control, so its change and size
    // signals are cut first.
    QObject::disconnect(doc, &QTextDocument::contentsChanged, doc, nullptr);
    QObject::disconnect(doc->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, nullptr, nullptr);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [rich] { delete rich; }, Qt::QueuedConnection);
  }
}

// This is null while no widget exists; callers then work on the document and the saved selection
// only.
QTextEdit* TCustomRichEdit::Editor() const { return qobject_cast<QTextEdit*>(WidgetIfAllocated()); }

void TCustomRichEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.Style |= ES_MULTILINE | WS_TABSTOP;
  // ES_WANTRETURN, ES_NOHIDESEL and ES_READONLY mirror the three flags, so changing the
  // hidden-selection flag needs a new window.
  if (FWantReturns) Params.Style |= ES_WANTRETURN;
  if (!FHideSelection) Params.Style |= ES_NOHIDESEL;
  if (FReadOnly) Params.Style |= ES_READONLY;
}

QWidget* TCustomRichEdit::CreateWidget(const TCreateParams&, QWidget* ParentWidget) {
  auto* edit = new TRichEditHost(this, ParentWidget);
  QTextDocument* doc = FRich->Document();
  {
    // Attaching the document to the widget is not reported as a change to the text.
    TProgrammatic programmatic(FSettingText);
    edit->setDocument(doc);
  }
  edit->setTabChangesFocus(false);
  // Pasted or dropped rich text arrives as plain text; formats come only from RTF loading and the
  // format messages.
  edit->setAcceptRichText(false);
  edit->setReadOnly(FReadOnly);
  // Both scroll bars are always off, so content height goes out through the resize request and not
  // through scrolling.
  edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->setLineWrapMode(FWordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
  edit->setFrameShape(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
  QTextCursor cursor(doc);
  // characterCount includes the final paragraph separator, so last is the position after the last
  // character; "abc" gives 4 and last 3. The saved ends are clamped because the text may have
  // shrunk while there was no widget.
  const int last = doc->characterCount() - 1;
  cursor.setPosition(std::clamp(FSelAnchor, 0, last));
  cursor.setPosition(std::clamp(FSelPosition, 0, last), QTextCursor::KeepAnchor);
  edit->setTextCursor(cursor);
  RouteViewportMouse(edit);
  // Both signals fire for one move; NotifySelection compares against the last range, so only the
  // first one is reported.
  QObject::connect(edit, &QTextEdit::cursorPositionChanged, edit,
                   [this] { WhileRichEditTells(this, [this](const TComponentGuard&) { NotifySelection(); }); });
  QObject::connect(edit, &QTextEdit::selectionChanged, edit,
                   [this] { WhileRichEditTells(this, [this](const TComponentGuard&) { NotifySelection(); }); });
  // The widget lays the document out with a layout of its own.
  QObject::connect(doc->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, edit,
                   [this] { WhileRichEditTells(this, [this](const TComponentGuard&) { NotifyRequestSize(); }); });
  return edit;
}

void TCustomRichEdit::DestroyWnd() {
  if (QTextEdit* edit = Editor()) {
    // The selection is saved so that CreateWidget or SelectionCursor can rebuild it while there is
    // no widget.
    const QTextCursor c = edit->textCursor();
    FSelAnchor = c.anchor();
    FSelPosition = c.position();
    TProgrammatic programmatic(FSettingText);
    // The document stays with the control (a new one for the widget).
    edit->setDocument(new QTextDocument(edit));
  }
  TWinControl::DestroyWnd();
}

void TCustomRichEdit::DefaultHandler(TMessage& Message) {
  if (ViewportMouse(this, Message)) return;
  if (Message.Msg == WM_KEYDOWN) {
    // Each key press clears the saved format character, so a character left over from an earlier
    // Ctrl key cannot swallow a later typed one.
    FFormatChar = 0;
    if (FormatKey(Message.WParam)) return;
  }
  TWinControl::DefaultHandler(Message);
}

// --- content

bool TCustomRichEdit::LoadFromRtf(const QByteArray& Data) {
  bool complete = false;
  {
    TProgrammatic programmatic(FSettingText);
    // The loader's result says whether the data was read completely, and it is passed straight
    // back to the caller.
    complete = FRich->LoadFromRtf(Data);
    // Loaded text becomes the starting state: there is no undo back to the earlier text, and it is
    // not modified.
    FRich->Document()->clearUndoRedoStacks();
    FRich->Document()->setModified(false);
  }
  // One change report follows the load, outside the programmatic scope.
  NotifyChange();
  return complete;
}

QByteArray TCustomRichEdit::SaveToRtf() const { return FRich->SaveToRtf(); }

void TCustomRichEdit::Clear() {
  {
    TProgrammatic programmatic(FSettingText);
    // Clearing also resets the modified flag, and reports one change like loading does.
    FRich->Clear();
    FRich->Document()->setModified(false);
  }
  NotifyChange();
}

// The modified flag belongs to the document, so it outlives widget recreation.
bool TCustomRichEdit::Modified() const { return FRich->Document()->isModified(); }

void TCustomRichEdit::SetModified(bool Value) { FRich->Document()->setModified(Value); }

void TCustomRichEdit::SetWordWrap(bool Value) {
  FWordWrap = Value;
  // The flag is stored in any case, so a later widget is created with the same wrapping.
  if (QTextEdit* edit = Editor()) edit->setLineWrapMode(Value ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

void TCustomRichEdit::SetHideSelection(bool Value) {
  // An unchanged value skips the window recreation.
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  // The style bit is read only in CreateParams, so a live window must be built again to change it.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomRichEdit::SetReadOnly(bool Value) {
  // The flag is stored for CreateParams and FormatKey, and is applied at once to a live widget.
  FReadOnly = Value;
  if (QTextEdit* edit = Editor()) edit->setReadOnly(Value);
}

void TCustomRichEdit::SetBorderStyle(TFormBorderStyle Value) {
  // Any style other than bsNone is stored as bsSingle.
  FBorderStyle = Value == bsNone ? bsNone : bsSingle;
  if (QTextEdit* edit = Editor()) edit->setFrameShape(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

// --- selection

QTextCursor TCustomRichEdit::SelectionCursor() const {
  // With a widget its cursor is the selection; otherwise one is built on the document from the
  // saved ends.
  if (QTextEdit* edit = Editor()) return edit->textCursor();
  QTextCursor c(FRich->Document());
  const int last = FRich->Document()->characterCount() - 1;
  c.setPosition(std::clamp(FSelAnchor, 0, last));
  c.setPosition(std::clamp(FSelPosition, 0, last), QTextCursor::KeepAnchor);
  return c;
}

// Both ends are clamped to 0..last, so SetSelection(-5, 1000) on "abc" selects 0..3.
void TCustomRichEdit::SetSelection(int Anchor, int Position) {
  const int last = FRich->Document()->characterCount() - 1;
  Anchor = std::clamp(Anchor, 0, last);
  Position = std::clamp(Position, 0, last);
  if (QTextEdit* edit = Editor()) {
    QTextCursor c = edit->textCursor();
    c.setPosition(Anchor);
    c.setPosition(Position, QTextCursor::KeepAnchor);
    // Setting the widget's cursor emits its signals, and NotifySelection reports the new range
    // from there.
    edit->setTextCursor(c);
    return;
  }
  // Without a widget the range is only saved: no selection change is reported.
  FSelAnchor = Anchor;
  FSelPosition = Position;
}

int TCustomRichEdit::SelStart() const { return SelectionCursor().selectionStart(); }

void TCustomRichEdit::SetSelStart(int Value) { SetSelection(Value, Value); }

int TCustomRichEdit::SelLength() const {
  const QTextCursor c = SelectionCursor();
  return c.selectionEnd() - c.selectionStart();
}

void TCustomRichEdit::SetSelLength(int Value) {
  const int start = SelStart();
  // A negative length is treated as zero. The anchor goes at the start, so a backward selection
  // becomes a forward one.
  SetSelection(start, start + std::max(0, Value));
}

QString TCustomRichEdit::SelText() const {
  QString t = SelectionCursor().selectedText();
  // Qt marks paragraph and line breaks with U+2029 and U+2028, which become CRLF here; each break
  // counts 1 in SelLength but 2 in this text.
  t.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  t.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
  return t;
}

// The selection runs from the start to the position before the final paragraph separator.
void TCustomRichEdit::SelectAll() { SetSelection(0, FRich->Document()->characterCount() - 1); }

// --- notifications

void TCustomRichEdit::NotifyChange() {
  // The change event mask gates the report; nothing is sent unless ENM_CHANGE is set.
  if (!(FEventMask & ENM_CHANGE)) return;
  // A placed control sends EN_CHANGE to its parent, and CNCommand raises Change when the command
  // comes back; without a handle or a parent the event is raised directly.
  if (HandleAllocated() && Parent()) SendParentCommand(EN_CHANGE);
  else Change();
}

void TCustomRichEdit::NotifySelection() {
  const QTextCursor c = SelectionCursor();
  const int start = c.selectionStart(), end = c.selectionEnd();
  // The last range is remembered before the mask is checked, so setting ENM_SELCHANGE later does
  // not report a move that is already old.
  if (start == FLastSelStart && end == FLastSelEnd) return;
  FLastSelStart = start;
  FLastSelEnd = end;
  if (!(FEventMask & ENM_SELCHANGE)) return;
  SELCHANGE record{};
  // Without a handle the header names no window; that record only matters on the parent path,
  // which needs a handle anyway.
  record.nmhdr = NMHDR{HandleAllocated() ? Handle() : nullptr, 0, EN_SELCHANGE};
  record.chrg = CHARRANGE{start, end};
  record.seltyp = start == end ? SEL_EMPTY : SEL_TEXT;
  // The parent receives WM_NOTIFY with a record on the stack, so it is valid only during this
  // call.
  if (HandleAllocated() && Parent()) Parent()->Perform(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&record));
  else SelectionChange();
}

int TCustomRichEdit::ContentHeight() const {
  QTextDocument* doc = FRich->Document();
  // Lays the document out to its end first (the layout works lazily).
  const QRectF last = doc->documentLayout()->blockBoundingRect(doc->lastBlock());
  return int(std::ceil(std::max(last.bottom(), doc->documentLayout()->documentSize().height())));
}

void TCustomRichEdit::NotifyRequestSize() {
  // Without a widget there is no size worth asking for, and the cached height stays as it was.
  if (!HandleAllocated()) return;
  const int height = ContentHeight();
  // The height is cached before the mask check, as in NotifySelection; EMRequestResize sets it to
  // -1 to force a report.
  if (height == FLastHeight) return;
  FLastHeight = height;
  if (!(FEventMask & ENM_REQUESTRESIZE)) return;
  REQRESIZE record{};
  record.nmhdr = NMHDR{Handle(), 0, EN_REQUESTRESIZE};
  // The request keeps the current client width and asks for the content height, starting at the
  // origin.
  record.rc = RECT{0, 0, ClientWidth(), height};
  if (Parent()) Parent()->Perform(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&record));
  else RequestSize(TRect(0, 0, record.rc.right, record.rc.bottom));
}

void TCustomRichEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomRichEdit::SelectionChange() {
  if (OnSelectionChange) OnSelectionChange(this);
}

void TCustomRichEdit::RequestSize(const TRect& Rect) {
  if (OnResizeRequest) OnResizeRequest(this, Rect);
}

LRESULT TCustomRichEdit::DialogCode() const {
  // The control takes characters and arrow keys; Tab only when FWantTabs is set, so otherwise Tab
  // can move the focus.
  return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL | (FWantTabs ? DLGC_WANTTAB : 0);
}

// --- messages

TF_MESSAGE_MAP(TCustomRichEdit, TWinControl) {
  return {
      TF_MESSAGE(CN_COMMAND, CNCommand),
      TF_MESSAGE(CN_NOTIFY, CNNotify),
      TF_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
      TF_MESSAGE(WM_GETTEXTLENGTH, WMGetTextLength),
      TF_MESSAGE(WM_GETTEXT, WMGetText),
      TF_MESSAGE(WM_SETTEXT, WMSetText),
      TF_MESSAGE(WM_CHAR, WMChar),
      TF_MESSAGE(WM_SIZE, WMSize),
      TF_MESSAGE(CM_WANTSPECIALKEY, CMWantSpecialKey),
      TF_MESSAGE(CM_TEXTCHANGED, CMTextChanged),
      TF_MESSAGE(EM_GETSEL, EMGetSel),
      TF_MESSAGE(EM_SETSEL, EMSetSel),
      TF_MESSAGE(EM_EXGETSEL, EMExGetSel),
      TF_MESSAGE(EM_EXSETSEL, EMExSetSel),
      TF_MESSAGE(EM_GETCHARFORMAT, EMGetCharFormat),
      TF_MESSAGE(EM_SETCHARFORMAT, EMSetCharFormat),
      TF_MESSAGE(EM_GETEVENTMASK, EMGetEventMask),
      TF_MESSAGE(EM_SETEVENTMASK, EMSetEventMask),
      TF_MESSAGE(EM_REQUESTRESIZE, EMRequestResize),
      TF_MESSAGE(EM_GETRECT, EMGetRect),
      TF_MESSAGE(EM_SETRECT, EMSetRect),
      TF_MESSAGE(EM_SETRECTNP, EMSetRect),
      TF_MESSAGE(EM_SETREADONLY, EMSetReadOnly),
  };
}

void TCustomRichEdit::CNCommand(TMessage& Message) {
  // Only EN_CHANGE raises an event; other commands are ignored.
  if (Message.WParamHi() == EN_CHANGE) Change();
}

void TCustomRichEdit::CNNotify(TMessage& Message) {
  const auto* header = reinterpret_cast<const NMHDR*>(Message.LParam);
  if (!header) return;
  if (header->code == EN_SELCHANGE) {
    SelectionChange();
  } else if (header->code == EN_REQUESTRESIZE) {
    // EN_REQUESTRESIZE always comes with the larger REQRESIZE record, so the header pointer can be
    // read as one.
    const RECT& rc = reinterpret_cast<const REQRESIZE*>(Message.LParam)->rc;
    RequestSize(TRect(rc.left, rc.top, rc.right, rc.bottom));
  }
}

void TCustomRichEdit::WMGetDlgCode(TMessage& Message) { Message.Result = DialogCode(); }

// The result is the text length in UTF-16 units, as FRich->Text() reports it.
void TCustomRichEdit::WMGetTextLength(TMessage& Message) { Message.Result = FRich->Text().size(); }

void TCustomRichEdit::WMGetText(TMessage& Message) { Message.Result = CopyTextTo(FRich->Text(), Message); }

void TCustomRichEdit::WMSetText(TMessage& Message) {
  {
    // Setting text resets the modified flag and reports one change, like Clear and LoadFromRtf.
    TProgrammatic programmatic(FSettingText);
    FRich->SetText(TextOfSetText(Message));
    FRich->Document()->setModified(false);
  }
  NotifyChange();
  // A result of 1 tells the sender the text was set.
  Message.Result = 1;
}

void TCustomRichEdit::CMTextChanged(TMessage&) {}  // the document reported the change

void TCustomRichEdit::CMWantSpecialKey(TMessage& Message) {
  // Return is kept by the control only when it wants returns; otherwise the inherited rule
  // decides, which can let the dialog take it.
  if (Message.WParam == VK_RETURN && FWantReturns) {
    Message.Result = 1;
    return;
  }
  Inherited<TWinControl>(Message);
}

void TCustomRichEdit::WMChar(TMessage& Message) {
  const WPARAM typed = Message.WParam;
  // The character of a formatting key the control took types nothing.
  const bool ofFormatKey = FFormatChar != 0 && typed == FFormatChar;
  FFormatChar = 0;
  if (ofFormatKey) {
    // OnKeyPress still sees the character, but nothing is inserted.
    DoKeyPress(Message);
    return;
  }
  // Ordinary characters take the inherited path; only Enter, line feed and Tab are handled here.
  if (typed != 13 && typed != 10 && typed != 9) {
    TWinControl::WMChar(Message);
    return;
  }
  // DoKeyPress may take the key, or change it, so the character is read again afterwards.
  if (DoKeyPress(Message)) return;
  const WPARAM ch = Message.WParam;
  if ((ch == 13 || ch == 10) && !FWantReturns) return;
  if (ch == 9 && !FWantTabs) return;
  // A handler that turned Enter or Tab into another character has it typed through the default
  // handling.
  if (ch != 13 && ch != 10 && ch != 9) {
    DefaultHandler(Message);
    return;
  }
  // Enter starts a paragraph as a plain Return (Qt would make Shift+Return
  // a line break inside the paragraph).
  if (FHost) {
    // The synthetic event has no modifiers, so Shift+Enter also starts a new paragraph, and a Tab
    // arrives as a plain Tab key.
    QKeyEvent e(QEvent::KeyPress, ch == 9 ? Qt::Key_Tab : Qt::Key_Return, Qt::NoModifier,
                ch == 9 ? QStringLiteral("\t") : QStringLiteral("\r"));
    FHost->BaseEvent(&e);
  }
}

void TCustomRichEdit::WMSize(TMessage& Message) {
  // As on Win32, a new size gives the default formatting rectangle back.
  FHasFormatRect = false;
  ApplyMargins();
  Inherited<TWinControl>(Message);
}

void TCustomRichEdit::EMGetSel(TMessage& Message) {
  const QTextCursor c = SelectionCursor();
  const int start = c.selectionStart(), end = c.selectionEnd();
  if (auto* p = reinterpret_cast<DWORD*>(Message.WParam)) *p = DWORD(start);
  if (auto* p = reinterpret_cast<DWORD*>(Message.LParam)) *p = DWORD(end);
  // The result packs both ends into 16-bit words, capped at 0xFFFF, so 70000 reads as 65535 there;
  // the pointers in WParam and LParam get the full values.
  Message.Result = MAKELRESULT(WORD(std::min(start, 0xFFFF)), WORD(std::min(end, 0xFFFF)));
}

void TCustomRichEdit::EMSetSel(TMessage& Message) {
  const int last = FRich->Document()->characterCount() - 1;
  int start = int(LONG(Message.WParam)), end = int(LONG(Message.LParam));
  // A start of -1 leaves only the caret: any selection is dropped, and the position stays where it
  // was.
  if (start == -1) {  // no selection: the caret stays
    const int caret = SelectionCursor().position();
    SetSelection(caret, caret);
    return;
  }
  // Any negative end means the end of the text; the next test is already covered by this one.
  if (end < 0) end = last;
  if (start == 0 && end == -1) end = last;
  SetSelection(start, end);
}

void TCustomRichEdit::EMExGetSel(TMessage& Message) {
  auto* range = reinterpret_cast<CHARRANGE*>(Message.LParam);
  const QTextCursor c = SelectionCursor();
  // A null range is accepted, and nothing is written.
  if (range) *range = CHARRANGE{c.selectionStart(), c.selectionEnd()};
}

void TCustomRichEdit::EMExSetSel(TMessage& Message) {
  const auto* range = reinterpret_cast<const CHARRANGE*>(Message.LParam);
  if (!range) return;
  const int last = FRich->Document()->characterCount() - 1;
  // The range 0..-1 selects all; any other negative minimum keeps only the caret; a negative
  // maximum means the end of the text.
  if (range->cpMin == 0 && range->cpMax == -1) SetSelection(0, last);
  else if (range->cpMin < 0) SetSelection(SelectionCursor().position(), SelectionCursor().position());
  else SetSelection(range->cpMin, range->cpMax < 0 ? last : range->cpMax);
  // The result is the selection end after clamping, which can differ from the requested cpMax.
  Message.Result = SelectionCursor().selectionEnd();
}

void TCustomRichEdit::EMGetCharFormat(TMessage& Message) {
  auto* out = reinterpret_cast<CHARFORMATW*>(Message.LParam);
  bool extended = false;
  // An unknown record size leaves the record unchanged and the result at zero.
  if (!RecordSize(out, extended)) return;
  QTextDocument* doc = FRich->Document();
  CHARFORMAT2W result{};
  if (Message.WParam & SCF_SELECTION) {
    const QTextCursor c = SelectionCursor();
    const int start = c.selectionStart(), end = c.selectionEnd();
    // With no selection the report is the format at the caret, which is what Qt gives for the
    // character before it.
    if (start == end) {
      result = FormatOf(c.charFormat(), *doc);
      result.dwMask = kAllMembers;
    } else {
      // Every run the selection touches.
      bool first = true;
      for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
          const QTextFragment frag = it.fragment();
          // Fragments that end at start or begin at end do not touch the selection and are
          // skipped; the whole fragment's format counts even when only part of it is selected.
          if (!frag.isValid() || frag.position() + frag.length() <= start || frag.position() >= end) continue;
          const CHARFORMAT2W one = FormatOf(frag.charFormat(), *doc);
          if (first) {
            result = one;
            result.dwMask = kAllMembers;
            first = false;
          } else {
            KeepCommon(result, one);
          }
        }
      }
      // A selection that meets no fragment falls back to the cursor's format.
      if (first) {
        result = FormatOf(c.charFormat(), *doc);
        result.dwMask = kAllMembers;
      }
    }
  } else {
    // Without SCF_SELECTION the report is the document's defaults, from an empty format.
    result = FormatOf(QTextCharFormat(), *doc);
    result.dwMask = kAllMembers;
  }
  if (!extended) result.dwMask &= ~CFM_BACKCOLOR;
  // Only the caller's own record size is copied back, so a CHARFORMATW receives only the leading
  // members it declares.
  const UINT size = out->cbSize;
  result.cbSize = size;
  std::memcpy(out, &result, size);
  // The result is the mask, so a caller can see which members are the same all over the selection.
  Message.Result = result.dwMask;
}

void TCustomRichEdit::EMSetCharFormat(TMessage& Message) {
  const auto* in = reinterpret_cast<const CHARFORMATW*>(Message.LParam);
  bool extended = false;
  if (!RecordSize(in, extended)) {
    Message.Result = 0;
    return;
  }
  CHARFORMAT2W format{};
  // Only the record's own size is copied; a smaller record leaves the background members zero.
  std::memcpy(&format, in, in->cbSize);
  QTextDocument* doc = FRich->Document();
  if (Message.WParam & (SCF_SELECTION | SCF_ALL)) {
    QTextCursor c = SelectionCursor();
    if (Message.WParam & SCF_ALL) c.select(QTextCursor::Document);
    // The size at the caret is used only when there is no selection; each range below looks up its
    // own size.
    const double points = PointsOf(c.charFormat(), *doc);
    // The offset is a share of the font's height, so each run gets its own.
    auto apply = [&](QTextCursor& Range) {
      QTextCursor probe(doc);
      // The cursor's format is that of the character before its position, so the probe moves one
      // ahead to read the first selected character, unless that would pass the end.
      probe.setPosition(Range.selectionStart() + 1 <= doc->characterCount() - 1 ? Range.selectionStart() + 1
                                                                                : Range.selectionStart());
      Range.mergeCharFormat(QtFormatOf(format, extended, PointsOf(probe.charFormat(), *doc)));
    };
    if (c.hasSelection()) {
      // Sizes differ only within one selection when a raise or lowering comes without a new size.
      // Each fragment is then handled alone so its percentage uses its own size: 60 twips is 25
      // percent at 12 points but 50 percent at 6.
      if ((format.dwMask & CFM_OFFSET) && format.yOffset != 0 && !(format.dwMask & CFM_SIZE)) {
        // Run by run (sizes may differ within the selection).
        const int start = c.selectionStart(), end = c.selectionEnd();
        // The ranges are collected first, because merging formats can change the fragments while
        // the loop walks them.
        std::vector<std::pair<int, int>> runs;
        for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next())
          for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid()) continue;
            const int from = std::max(start, frag.position()), to = std::min(end, frag.position() + frag.length());
            if (from < to) runs.emplace_back(from, to);
          }
        for (auto [from, to] : runs) {
          QTextCursor run(doc);
          run.setPosition(from);
          run.setPosition(to, QTextCursor::KeepAnchor);
          apply(run);
        }
      } else {
        apply(c);
      }
    } else if (QTextEdit* edit = Editor()) {
      // No selection: what is typed next.
      edit->mergeCurrentCharFormat(QtFormatOf(format, extended, points));
    }
  } else {
    // The text that names no format of its own.
    QFont font = doc->defaultFont();
    const DWORD m = format.dwMask, e = format.dwEffects;
    // Only these members change the default font; the rest of the record is not applied in this
    // branch.
    if (m & CFM_BOLD) font.setBold(e & CFE_BOLD);
    if (m & CFM_ITALIC) font.setItalic(e & CFE_ITALIC);
    if (m & CFM_UNDERLINE) font.setUnderline(e & CFE_UNDERLINE);
    if (m & CFM_STRIKEOUT) font.setStrikeOut(e & CFE_STRIKEOUT);
    if ((m & CFM_SIZE) && format.yHeight > 0) font.setPointSizeF(format.yHeight / 20.0);
    if (m & CFM_FACE) {
      const QString face = QString::fromUtf16(
          format.szFaceName,
          std::find(format.szFaceName, format.szFaceName + RICH_LF_FACESIZE, u'\0') - format.szFaceName);
      if (!face.isEmpty()) font.setFamilies(QStringList{face});
    }
    // Text with no format of its own takes the new default font.
    doc->setDefaultFont(font);
  }
  Message.Result = 1;
}

void TCustomRichEdit::EMGetEventMask(TMessage& Message) { Message.Result = LRESULT(FEventMask); }

void TCustomRichEdit::EMSetEventMask(TMessage& Message) {
  // The old mask is returned, and the new one takes its place.
  Message.Result = LRESULT(FEventMask);
  FEventMask = DWORD(Message.LParam);
}

void TCustomRichEdit::EMRequestResize(TMessage&) {
  // Clearing the cached height forces the next check to report, even when the height has not
  // changed.
  FLastHeight = -1;
  NotifyRequestSize();
}

void TCustomRichEdit::EMGetRect(TMessage& Message) {
  auto* out = reinterpret_cast<RECT*>(Message.LParam);
  if (!out) return;
  // With no rectangle set, the formatting rectangle is the whole client area.
  const TRect r = FHasFormatRect ? FFormatRect : TRect(0, 0, ClientWidth(), ClientHeight());
  *out = RECT{r.Left, r.Top, r.Right, r.Bottom};
}

void TCustomRichEdit::EMSetRect(TMessage& Message) {
  const auto* in = reinterpret_cast<const RECT*>(Message.LParam);
  // A null rectangle gives back the default. EM_SETRECT and EM_SETRECTNP both arrive here.
  FHasFormatRect = in != nullptr;
  if (in) FFormatRect = TRect(in->left, in->top, in->right, in->bottom);
  ApplyMargins();
}

void TCustomRichEdit::EMSetReadOnly(TMessage& Message) {
  SetReadOnly(Message.WParam != 0);
  Message.Result = 1;
}

bool TCustomRichEdit::FormatKey(WPARAM Vk) {
  if (Vk != 'B' && Vk != 'I' && Vk != 'U') return false;
  // Only Ctrl without Shift or Alt counts; GetKeyState is negative while a key is down.
  if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_MENU) < 0) return false;
  // A read-only control still takes the key, so the base handler does nothing with it, but it
  // changes no format.
  if (FReadOnly) return true;  // taken, and nothing changes
  switch (Vk) {
    case 'B': ToggleEffect(CFM_BOLD, CFE_BOLD); break;
    case 'I': ToggleEffect(CFM_ITALIC, CFE_ITALIC); break;
    default: ToggleEffect(CFM_UNDERLINE, CFE_UNDERLINE); break;
  }
  // The letter becomes its control character, for example 'B' gives 2, so WMChar can drop the
  // character that follows.
  FFormatChar = WPARAM(Vk - 'A' + 1);
  return true;
}

void TCustomRichEdit::ToggleEffect(DWORD Mask, DWORD Effect) {
  CHARFORMAT2W now{};
  now.cbSize = sizeof(now);
  now.dwMask = Mask;
  Perform(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&now));
  // On unless the whole selection has it (a mixed selection leaves the
  // member out of the mask).
  const bool has = (now.dwMask & Mask) && (now.dwEffects & Effect);
  CHARFORMAT2W change{};
  change.cbSize = sizeof(change);
  change.dwMask = Mask;
  change.dwEffects = has ? 0 : Effect;
  if (!SelectionCursor().hasSelection()) {
    // What is typed next: no text changes.
    Perform(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&change));
    return;
  }
  // One undo step, however many runs the selection holds.
  QTextCursor group(FRich->Document());
  // The edit block on a separate cursor groups every merge, including the run-by-run ones, into
  // one undo step.
  group.beginEditBlock();
  Perform(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&change));
  group.endEditBlock();
}

void TCustomRichEdit::ApplyMargins() {
  // Only this control's own host widget can take margins; without one there is nothing to apply.
  auto* host = dynamic_cast<TRichEditHost*>(WidgetIfAllocated());
  if (!host) return;
  if (!FHasFormatRect) {
    host->SetMargins(QMargins());
    return;
  }
  // The rectangle is in client coordinates; the margins are what lies
  // around it (the frame is outside the client area).
  const QRect client = host->contentsRect();
  // Each margin is the gap between the rectangle and the client edge, never below zero; a 200 by
  // 100 client with the rectangle 10, 5, 190, 95 gives margins of 10, 5, 10 and 5.
  host->SetMargins(QMargins(std::max(0, FFormatRect.Left), std::max(0, FFormatRect.Top),
                            std::max(0, client.width() - FFormatRect.Right),
                            std::max(0, client.height() - FFormatRect.Bottom)));
}
