// Edit masks and the masked edit.

#include "platform/vcl/Mask.h"

#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>
#include <algorithm>

#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/StdCtrlsPrivate.h"
#include "platform/win32/Shell.h"

using namespace stdctrls_detail;

// ---------------------------------------------------------------------------
// TMaskPattern

namespace {

// The end of the mask's first field: the first ";" not after a "\".
int FieldEnd(const QString& EditMask) {
  // A backslash makes the next character a literal, so the loop skips it; a ";" after "\" never
  // ends the field. For "99\;99;0" indices 2 and 3 are skipped and 6 is returned.
  for (int i = 0; i < int(EditMask.size()); ++i) {
    if (EditMask[i] == mDirLiteral) {
      ++i;
      continue;
    }
    if (EditMask[i] == mMskFieldSeparator) return i;
  }
  // With no separator the whole mask is the first field; callers read "end equals size" as "no
  // further fields".
  return int(EditMask.size());
}

// The fields after the mask: whether literals are saved, and the blank.
void ReadFields(const QString& EditMask, bool& Save, QChar& Blank) {
  // These defaults stand whenever the later fields are absent: literals saved, blank "_".
  Save = true;
  Blank = QChar(DefaultBlank);
  const int end = FieldEnd(EditMask);
  if (end >= int(EditMask.size())) return;
  const QString rest = EditMask.mid(end + 1);
  // For "00/00;0;*", rest is "0;*", second is 1, the save field "0" turns saving off and the blank
  // becomes "*". For "00;1;" the third field is empty, so the blank stays "_".
  const int second = int(rest.indexOf(mMskFieldSeparator));
  const QString save = second < 0 ? rest : rest.left(second);
  // Only a save field of exactly "0" drops the literals; "", "00" or "1" keep them.
  Save = save != QLatin1String("0");
  if (second >= 0 && second + 1 < int(rest.size())) Blank = rest[second + 1];
}

// Only ASCII digits count, unlike letters, which take any Unicode letter.
bool IsAsciiDigit(QChar Ch) { return Ch >= u'0' && Ch <= u'9'; }

}  // namespace

TMaskPattern::TMaskPattern(const QString& EditMask, const TFormatSettings& Settings) {
  ReadFields(EditMask, FSaveLiterals, FBlank);
  // Only the first field becomes positions; the save and blank fields were read above.
  const QString mask = EditMask.left(FieldEnd(EditMask));
  TCase mode = mcAsTyped;
  auto literal = [this](QChar Ch) {
    TPosition p;
    p.Kind = mkLiteral;
    p.Literal = Ch;
    FPositions.push_back(p);
  };
  // mode is captured by reference, so each input position records the case mode in force when it
  // is pushed; literals carry no case.
  auto input = [&](TKind Kind, bool Required) {
    TPosition p;
    p.Kind = Kind;
    p.Required = Required;
    p.Case = mode;
    FPositions.push_back(p);
  };
  for (int i = 0; i < int(mask.size()); ++i) {
    const QChar c = mask[i];
    switch (c.unicode()) {
      // "!" adds no position and sets reverse for the whole mask wherever it appears.
      case mDirReverse: FReverse = true; break;
      case mDirUpperCase:
        if (i + 1 < int(mask.size()) && mask[i + 1] == mDirLowerCase) {
          mode = mcLower;  // "><" is ">" then "<"
          ++i;
        } else {
          mode = mcUpper;
        }
        break;
      case mDirLowerCase:
        if (i + 1 < int(mask.size()) && mask[i + 1] == mDirUpperCase) {
          mode = mcAsTyped;  // "<>": no conversion
          ++i;
        } else {
          mode = mcLower;
        }
        break;
      // A trailing backslash with nothing after it adds no position.
      case mDirLiteral:
        if (i + 1 < int(mask.size())) literal(mask[++i]);
        break;
      case mMskAlpha: input(mkLetter, true); break;
      case mMskAlphaOpt: input(mkLetter, false); break;
      case mMskAlphaNum: input(mkLetterOrDigit, true); break;
      case mMskAlphaNumOpt: input(mkLetterOrDigit, false); break;
      case mMskAscii: input(mkAny, true); break;
      case mMskAsciiOpt: input(mkAny, false); break;
      case mMskNumeric: input(mkDigit, true); break;
      case mMskNumericOpt: input(mkDigit, false); break;
      case mMskNumSymOpt: input(mkDigitOrSign, false); break;
      // The separators are copied from Settings while parsing, so the pattern keeps the ones in
      // force when it was built.
      case mMskTimeSeparator: literal(Settings.TimeSeparator); break;
      case mMskDateSeparator: literal(Settings.DateSeparator); break;
      // "_" becomes a literal space, not the blank character.
      case mMskBlank: literal(QChar(u' ')); break;
      default: literal(c); break;
    }
  }
}

QChar TMaskPattern::Accept(int Pos, QChar Ch) const {
  // An out-of-range Pos answers null, so callers may pass a NextInput result equal to Length()
  // without checking it.
  if (Pos < 0 || Pos >= Length() || Ch.isNull()) return QChar();
  const TPosition& p = FPositions[size_t(Pos)];
  bool fits = false;
  switch (p.Kind) {
    case mkLetter: fits = Ch.isLetter(); break;
    case mkLetterOrDigit: fits = Ch.isLetter() || IsAsciiDigit(Ch); break;
    // Control characters below 32 and DEL are refused; any other character, non-ASCII included,
    // fits.
    case mkAny: fits = Ch.unicode() >= 32 && Ch.unicode() != 127; break;
    case mkDigit: fits = IsAsciiDigit(Ch); break;
    case mkDigitOrSign: fits = IsAsciiDigit(Ch) || Ch == u'+' || Ch == u'-'; break;
    case mkLiteral: fits = false; break;
  }
  if (!fits) return QChar();
  // Case is applied after the fit test, so "a" fits an upper-case letter position and is stored as
  // "A".
  if (p.Case == mcUpper) return Ch.toUpper();
  if (p.Case == mcLower) return Ch.toLower();
  return Ch;
}

int TMaskPattern::NextInput(int Pos) const {
  // A negative Pos starts the search at 0.
  for (int i = std::max(Pos, 0); i < Length(); ++i)
    if (!IsLiteral(i)) return i;
  return Length();
}

int TMaskPattern::PrevInput(int Pos) const {
  // Pos is clamped to Length(), so PrevInput(Length()) finds the last input position.
  for (int i = std::min(Pos, Length()) - 1; i >= 0; --i)
    if (!IsLiteral(i)) return i;
  return -1;
}

int TMaskPattern::PastLiteral(int Pos, QChar Ch) const {
  // Only the first run of literals after the input positions is searched. For "99/99",
  // PastLiteral(0, '/') skips 0 and 1 and answers 3; PastLiteral(3, '/') meets no literal and
  // answers -1.
  int i = std::max(Pos, 0);
  while (i < Length() && !IsLiteral(i)) ++i;
  // The run of literals there.
  for (; i < Length() && IsLiteral(i); ++i)
    if (FPositions[size_t(i)].Literal == Ch) return i + 1;
  return -1;
}

QString TMaskPattern::Blanks() const {
  // For "99/99" with blank "_" this gives "__/__".
  QString text(Length(), FBlank);
  for (int i = 0; i < Length(); ++i)
    if (IsLiteral(i)) text[i] = FPositions[size_t(i)].Literal;
  return text;
}

QString TMaskPattern::FormatText(const QString& Value) const {
  QString text = Blanks();
  const int n = Length();
  auto store = [&](int Pos, QChar Ch) {
    const QChar accepted = Accept(Pos, Ch);
    // A character Accept refuses is still stored, so no character of the value that reaches an
    // input position is lost; Validate reports it later.
    text[Pos] = !accepted.isNull() ? accepted : Ch;  // the program's character stays
  };
  auto blank = [&](QChar Ch) { return Ch == FBlank || Ch == u' '; };
  // A blank (or space) that is also a literal of the mask: in a text that
  // keeps the literals it stands for the literal where one stands; in one
  // that does not, always for an empty position.
  auto literalFirst = [&](QChar Ch) { return FSaveLiterals || !blank(Ch); };
  // Forward trace, "99/99;1;_" with "1/2": "1" goes into 0; "/" meets input position 1, which
  // refuses it, and PastLiteral moves pos to 3; "2" goes into 3, giving "1_/2_".
  if (!FReverse) {
    int pos = 0;
    for (QChar ch : Value) {
      if (pos >= n) break;
      if (literalFirst(ch) && IsLiteral(pos) && FPositions[size_t(pos)].Literal == ch) {
        ++pos;
        continue;
      }
      // The next input position is used up and left blank; once no input position remains, the
      // rest of the value is dropped.
      if (blank(ch) && (!IsLiteral(pos) || !literalFirst(ch))) {  // the position stays empty
        const int at = NextInput(pos);
        if (at >= n) break;
        pos = at + 1;
        continue;
      }
      // The jump past a literal happens only when the next input position would refuse the
      // character, so a "-" meeting a "#" position is stored there rather than skipped.
      if (const int past = PastLiteral(pos, ch); past >= 0 && Accept(NextInput(pos), ch).isNull()) {
        pos = past;
        continue;
      }
      const int at = NextInput(pos);
      if (at >= n) break;
      // A blank that reaches here (it stood at a different literal) still uses up the input
      // position, which stays blank.
      if (!blank(ch)) store(at, ch);
      pos = at + 1;
    }
    return text;
  }
  // From the end: the mirror of the above.
  int pos = n;  // the positions before pos are still free
  // Reverse trace, "!99/99;1;_" with "1/2": "2" goes into 4; "/" finds the literal at 2, which
  // position 3 would refuse, so pos becomes 2; "1" goes into 1, giving "_1/_2".
  for (int k = int(Value.size()) - 1; k >= 0; --k) {
    const QChar ch = Value[k];
    if (pos <= 0) break;
    if (literalFirst(ch) && IsLiteral(pos - 1) && FPositions[size_t(pos - 1)].Literal == ch) {
      --pos;
      continue;
    }
    if (blank(ch) && (!IsLiteral(pos - 1) || !literalFirst(ch))) {
      const int at = PrevInput(pos);
      if (at < 0) break;
      pos = at;
      continue;
    }
    // A literal of the run of literals ahead (to the left), past input
    // positions only.
    int literalAt = -1;
    // Unlike PastLiteral, pos is set to the literal itself, so the positions before it stay free
    // for the characters still to come.
    int i = pos - 1;
    while (i >= 0 && !IsLiteral(i)) --i;
    for (; i >= 0 && IsLiteral(i); --i)
      if (FPositions[size_t(i)].Literal == ch) {
        literalAt = i;
        break;
      }
    const int at = PrevInput(pos);
    if (literalAt >= 0 && Accept(at, ch).isNull()) {
      pos = literalAt;
      continue;
    }
    if (at < 0) break;
    if (!blank(ch)) store(at, ch);
    pos = at;
  }
  return text;
}

QString TMaskPattern::TextOf(const QString& EditText) const {
  QString text;
  // Characters beyond the mask are cut; a shorter EditText gives a shorter result.
  const int n = std::min(Length(), int(EditText.size()));
  if (FSaveLiterals) {
    // For "99/99;1;_", "1_/2_" reads "1 /2 ": literals stay, blanks at input positions become
    // spaces, and the length is kept.
    text = EditText.left(n);
    for (int i = 0; i < n; ++i)
      if (!IsLiteral(i) && text[i] == FBlank) text[i] = u' ';
    return text;
  }
  // For "99/99;0;_", "1_/2_" becomes "1 2 " and then "1 2"; with "!", "_1/_2" becomes " 1 2" and
  // then "1 2". Blanks between entries stay as spaces.
  for (int i = 0; i < n; ++i) {
    if (IsLiteral(i)) continue;
    text += EditText[i] == FBlank ? QChar(u' ') : EditText[i];
  }
  // The blanks of the positions left unfilled are no part of the value.
  if (FReverse) {
    int start = 0;
    while (start < int(text.size()) && text[start] == u' ') ++start;
    return text.mid(start);
  }
  int end = int(text.size());
  while (end > 0 && text[end - 1] == u' ') --end;
  return text.left(end);
}

bool TMaskPattern::Validate(const QString& EditText, int& Pos) const {
  // Literals in EditText are not compared, and positions past its end count as blank, so a short
  // text fails at its first missing required position.
  for (int i = 0; i < Length(); ++i) {
    if (IsLiteral(i)) continue;
    const QChar ch = i < int(EditText.size()) ? EditText[i] : FBlank;
    const bool empty = ch == FBlank || ch == u' ';
    // An empty position fails only when required; a filled one fails when Accept refuses it.
    if (empty ? At(i).Required : Accept(i, ch).isNull()) {
      Pos = i;
      return false;
    }
  }
  // On success Pos is set to 0.
  Pos = 0;
  return true;
}

QString FormatMaskText(const TEditMask& EditMask, const QString& Value) {
  // Each of these routines parses the mask anew with the global FormatSettings.
  return TMaskPattern(EditMask).FormatText(Value);
}

bool MaskGetMaskSave(const TEditMask& EditMask) { return TMaskPattern(EditMask).SaveLiterals(); }

QChar MaskGetMaskBlank(const TEditMask& EditMask) { return TMaskPattern(EditMask).Blank(); }

int MaskGetFldSeparator(const TEditMask& EditMask) { return FieldEnd(EditMask); }

// ---------------------------------------------------------------------------
// TCustomMaskEdit

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

TCustomMaskEdit::~TCustomMaskEdit() = default;

TF_MESSAGE_MAP(TCustomMaskEdit, TCustomEdit) {
  // Each masked handler falls back to TCustomEdit's when no mask is set.
  return {
      TF_MESSAGE(WM_GETTEXT, WMGetText),
      TF_MESSAGE(WM_GETTEXTLENGTH, WMGetTextLength),
      TF_MESSAGE(WM_SETTEXT, WMSetText),
      TF_MESSAGE(WM_CUT, WMCut),
      TF_MESSAGE(WM_PASTE, WMPaste),
      TF_MESSAGE(WM_CLEAR, WMClear),
      TF_MESSAGE(WM_LBUTTONUP, WMLButtonUp),
      TF_MESSAGE(CM_ENTER, CMEnter),
      TF_MESSAGE(CM_EXIT, CMExit),
  };
}

void TCustomMaskEdit::SetEditMask(const TEditMask& Value) {
  if (Value == FEditMask) return;
  // The value is taken before FMask changes.
  const QString value = Text();
  FEditMask = Value;
  FMask = TMaskPattern(Value);
  if (IsMasked()) {
    // MaxLength becomes the position count; a mask with no positions gets no limit (0).
    SetMaxLength(FMask.Length());
    // The base SetEditText is called because this class's override would copy by index instead of
    // formatting.
    TCustomEdit::SetEditText(FMask.FormatText(value));
  } else {
    SetMaxLength(0);
    TCustomEdit::SetEditText(value);
  }
}

void TCustomMaskEdit::SetEditText(const QString& Value) {
  if (!IsMasked()) {
    TCustomEdit::SetEditText(Value);
    return;
  }
  // Copying is by index and literals always come from the mask: "12345" under "99/99" becomes
  // "12/45", and a shorter Value leaves its tail blank.
  QString text = FMask.Blanks();
  for (int i = 0; i < FMask.Length() && i < int(Value.size()); ++i)
    if (!FMask.IsLiteral(i)) text[i] = Value[i];
  TCustomEdit::SetEditText(text);
}

void TCustomMaskEdit::WMGetText(TMessage& Message) {
  if (!IsMasked()) {
    TCustomEdit::WMGetText(Message);
    return;
  }
  // Text reads back through TextOf, without blanks and, when literals are not saved, without
  // literals.
  Message.Result = CopyTextTo(FMask.TextOf(EditText()), Message);
}

void TCustomMaskEdit::WMGetTextLength(TMessage& Message) {
  if (!IsMasked()) {
    TCustomEdit::WMGetTextLength(Message);
    return;
  }
  Message.Result = FMask.TextOf(EditText()).size();
}

void TCustomMaskEdit::WMSetText(TMessage& Message) {
  if (!IsMasked()) {
    TCustomEdit::WMSetText(Message);
    return;
  }
  // A set text is formatted as if typed; the message always answers 1.
  TCustomEdit::SetEditText(FMask.FormatText(TextOfSetText(Message)));
  Message.Result = 1;
}

bool TCustomMaskEdit::Validate(const QString& Value, int& Pos) { return FMask.Validate(Value, Pos); }

void TCustomMaskEdit::ValidateEdit() {
  // An unmodified text is never checked, even when it does not fit.
  if (!IsMasked() || !Modified()) return;
  int pos = 0;
  if (Validate(EditText(), pos)) return;
  // The fault is selected before the exception leaves, so the focus stays on it.
  SetMaskCursor(pos);
  MessageBeep(0);
  throw EDBEditError(QString::fromLatin1(MaskConsts::SMaskEditErr));
}

void TCustomMaskEdit::Reset() {
  if (!IsMasked() || !Modified()) return;
  // FOldValue is set again as it stands, not formatted.
  TCustomEdit::SetEditText(FOldValue);
  SetModified(false);
  SetMaskCursor(0);
}

void TCustomMaskEdit::Refuse() { MessageBeep(0); }

void TCustomMaskEdit::Selection(int& Start, int& End) const {
  TEditAccess(WidgetIfAllocated()).GetSel(Start, End);
}

void TCustomMaskEdit::SetMaskCursor(int Pos) {
  TEditAccess edit(WidgetIfAllocated());
  if (!edit.Valid()) return;
  const int at = FMask.NextInput(Pos);
  // For "99/99", SetMaskCursor(2) selects 3 to 4; with no input position left, the caret goes to
  // the end with an empty selection.
  if (at < FMask.Length()) edit.SetSel(at, at + 1);
  else edit.SetSel(edit.Length(), edit.Length());
}

void TCustomMaskEdit::UserEdit(const QString& NewText, int Caret) {
  TEditAccess edit(WidgetIfAllocated());
  if (!edit.Valid()) return;
  // The change is told to the program, whose handler may free the edit.
  const TComponentGuard alive(this);
  // An unchanged text is not replaced, so no change is reported, but the caret still moves.
  if (NewText != edit.Text()) {
    // As the user's edit: undoable, modified, reported as a change.
    edit.SetSel(0, edit.Length());
    edit.ReplaceSel(NewText);
  }
  if (!alive) return;
  SetMaskCursor(Caret);
}

void TCustomMaskEdit::BlankRange(QString& Text, int Start, int End) const {
  // Literals are left as they are, and the range is clamped to the text and the mask.
  for (int i = std::max(Start, 0); i < End && i < int(Text.size()) && i < FMask.Length(); ++i)
    if (!FMask.IsLiteral(i)) Text[i] = FMask.Blank();
}

int TCustomMaskEdit::TypeChar(QString& Text, int Pos, QChar Ch) const {
  const int n = FMask.Length();
  // Typing the literal at the caret steps over it.
  if (Pos < n && FMask.IsLiteral(Pos) && FMask.At(Pos).Literal == Ch) return Pos + 1;
  // A literal of the run the caret has just moved on over (after the field
  // before it was filled), typed now: taken as read, the caret stays at the
  // start of the next field ("15/04" typed into "99/99" fills both fields,
  // the "/" does not skip the month).
  if (Pos <= n && FMask.Accept(FMask.NextInput(Pos), Ch).isNull())
    for (int i = Pos - 1; i >= 0 && FMask.IsLiteral(i); --i)
      if (FMask.At(i).Literal == Ch) return Pos;
  // For "99/99" with "1_/__" and Pos 1, "5" is stored at 1 and 2 is answered; SetMaskCursor then
  // selects 3.
  const int at = FMask.NextInput(Pos);
  if (at < n) {
    const QChar accepted = FMask.Accept(at, Ch);
    if (!accepted.isNull()) {
      Text[at] = accepted;
      return at + 1;
    }
    // A blank (or space) leaves an optional position empty.
    if ((Ch == FMask.Blank() || Ch == u' ') && !FMask.At(at).Required) {
      Text[at] = FMask.Blank();
      return at + 1;
    }
  }
  // The literal ahead, typed early: past it.
  return FMask.PastLiteral(Pos, Ch);
}

void TCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift) {
  const TComponentGuard alive(this);
  // The base handler runs first and may clear Key or free the control, hence the guard.
  TCustomEdit::KeyDown(Key, Shift);
  if (!alive) return;
  if (!IsMasked() || Key == 0 || !HandleAllocated()) return;
  // Alt also leaves the key to the edit.
  if (Shift.Contains(ssAlt) || Shift.Contains(ssShift) || Shift.Contains(ssCtrl)) return;  // the edit's own
  int start = 0, end = 0;
  Selection(start, end);
  const int n = FMask.Length();
  // A selection of more than one character is blanked by both deleting
  // keys; a one-character block is the caret.
  const bool range = end - start > 1;
  switch (Key) {
    case VK_ESCAPE:
      if (Modified()) {
        Reset();
        Key = 0;
      }
      return;
    case VK_LEFT: {
      const int at = FMask.PrevInput(start);
      // With no input position before start, 0 is used, and SetMaskCursor moves it to the first
      // input position.
      SetMaskCursor(at < 0 ? 0 : at);
      Key = 0;
      return;
    }
    case VK_RIGHT:
      // With a block on p, the caret goes to the next input position after p; n puts it at the
      // end.
      SetMaskCursor(std::min(std::max(end, start + 1), n));
      Key = 0;
      return;
    case VK_HOME:
      SetMaskCursor(0);
      Key = 0;
      return;
    case VK_END:
      SetMaskCursor(n);
      Key = 0;
      return;
    case VK_BACK:
    case VK_DELETE: {
      const bool back = Key == VK_BACK;
      // Key is cleared before the read-only test, so a read-only edit deletes nothing either way.
      Key = 0;
      if (ReadOnly()) return;
      QString text = EditText();
      if (range) {
        BlankRange(text, start, end);
        UserEdit(text, start);
        return;
      }
      // With the one-character block on p, start is p: Backspace blanks the input position before
      // the block, Delete the block itself.
      const int at = back ? FMask.PrevInput(start) : FMask.NextInput(start);
      if (at < 0 || at >= n) return;
      BlankRange(text, at, at + 1);
      UserEdit(text, at);
      return;
    }
    default: return;
  }
}

void TCustomMaskEdit::KeyPress(QChar& Key) {
  const TComponentGuard alive(this);
  TCustomEdit::KeyPress(Key);
  if (!alive) return;
  if (!IsMasked() || Key.isNull()) return;
  const char16_t c = Key.unicode();
  // The clipboard keys, Enter and Tab are the edit's own.
  if (c == 0x03 || c == 0x16 || c == 0x18 || c == 0x1A || c == 13 || c == 10 || c == 9) return;
  const QChar typed = Key;
  // From here on the edit never inserts the character itself; every change is made through
  // UserEdit.
  Key = QChar();
  // Backspace and Escape did their work when their keys went down.
  if (c < 32 || c == 127 || ReadOnly() || !HandleAllocated()) return;
  int start = 0, end = 0;
  Selection(start, end);
  QString text = EditText();
  // A one-character block is not blanked; the typed character goes over it.
  if (end - start > 1) BlankRange(text, start, end);
  const int caret = TypeChar(text, start, typed);
  // A refused character applies nothing, not even the blanking of the selection.
  if (caret < 0) {
    Refuse();
    return;
  }
  UserEdit(text, caret);
}

void TCustomMaskEdit::WMCut(TMessage& Message) {
  if (!IsMasked()) {
    TCustomEdit::WMCut(Message);
    return;
  }
  Message.Result = 0;
  // Nothing leaves that the clipboard does not get.
  QLineEdit* line = LineEdit();
  // When read-only or not echoing normally, nothing is copied or blanked.
  if (ReadOnly() || (line && line->echoMode() != QLineEdit::Normal)) return;
  int start = 0, end = 0;
  Selection(start, end);
  if (start == end) return;
  // The selection is copied before it is blanked.
  TEditAccess(WidgetIfAllocated()).Copy();
  QString text = EditText();
  BlankRange(text, start, end);
  UserEdit(text, start);
}

void TCustomMaskEdit::WMPaste(TMessage& Message) {
  if (!IsMasked()) {
    TCustomEdit::WMPaste(Message);
    return;
  }
  Message.Result = 0;
  if (ReadOnly() || !HandleAllocated()) return;
  QString clip = QGuiApplication::clipboard()->text();
  // Only the clipboard's first line is pasted.
  const qsizetype stop = clip.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
  if (stop >= 0) clip.truncate(stop);
  int start = 0, end = 0;
  Selection(start, end);
  QString text = EditText();
  BlankRange(text, start, end);
  // Every character is typed into a copy and the text is applied only after all of them, so one
  // refusal leaves the edit unchanged.
  int pos = start;
  for (QChar ch : clip) {
    pos = TypeChar(text, pos, ch);
    if (pos < 0) {
      Refuse();
      return;
    }
  }
  UserEdit(text, pos);
}

void TCustomMaskEdit::WMClear(TMessage& Message) {
  if (!IsMasked()) {
    TCustomEdit::WMClear(Message);
    return;
  }
  Message.Result = 0;
  int start = 0, end = 0;
  Selection(start, end);
  if (ReadOnly() || start == end) return;
  QString text = EditText();
  BlankRange(text, start, end);
  UserEdit(text, start);
}

void TCustomMaskEdit::WMLButtonUp(TMessage& Message) {
  // The caret is placed only for a click without a drag; a dragged selection stays.
  const TComponentGuard alive(this);
  Inherited<TCustomEdit>(Message);
  if (!alive) return;
  if (!IsMasked() || !HandleAllocated()) return;
  int start = 0, end = 0;
  Selection(start, end);
  if (start == end) SetMaskCursor(start);
}

void TCustomMaskEdit::CMEnter(TMessage& Message) {
  // FOldValue is taken before OnEnter runs, so Reset brings back the text as it was before any
  // handler changed it.
  if (IsMasked()) FOldValue = EditText();
  // OnEnter may free the edit.
  const TComponentGuard alive(this);
  TCustomEdit::CMEnter(Message);
  if (!alive) return;
  // With AutoSelect the selection made on entry stands; with the left button down, the click
  // places the caret in WMLButtonUp.
  if (IsMasked() && !AutoSelect() && GetKeyState(VK_LBUTTON) >= 0) SetMaskCursor(0);
}

void TCustomMaskEdit::CMExit(TMessage& Message) {
  // An invalid text refuses the exit: the exception keeps the focus here.
  // Validating may tell the text's change, whose handler may free the
  // edit: the exit ends there.
  const TComponentGuard alive(this);
  // An exception from ValidateEdit skips the inherited handling, so no OnExit runs.
  ValidateEdit();
  if (!alive) return;
  Inherited<TCustomEdit>(Message);
}

TF_PUBLISHED(TMaskEdit, TComponent) {
  return PublishedWinControl<TMaskEdit>()
      .String("EditMask", &TMaskEdit::EditMask, &TMaskEdit::SetEditMask)
      .String("Text", &TMaskEdit::Text, &TMaskEdit::SetText)
      // Written when a mask is set too: the mask sets its own length, so
      // no limit after it (0) must be in the stream to read back.
      .Integer("MaxLength", &TMaskEdit::MaxLength, &TMaskEdit::SetMaxLength)
      .NoDefault()
      .Stored([](const TMaskEdit& e) { return e.MaxLength() != 0 || !e.EditMask().isEmpty(); })
      .Boolean("ReadOnly", &TMaskEdit::ReadOnly, &TMaskEdit::SetReadOnly)
      .Default(false)
      .Char("PasswordChar", &TMaskEdit::PasswordChar, &TMaskEdit::SetPasswordChar)
      .Default(0)
      .Enum("CharCase", &TMaskEdit::CharCase, &TMaskEdit::SetCharCase)
      .Default(ecNormal)
      .Boolean("AutoSelect", &TMaskEdit::AutoSelect, &TMaskEdit::SetAutoSelect)
      .Default(true)
      .Event("OnChange", &TMaskEdit::OnChange);
}
