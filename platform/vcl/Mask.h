#pragma once
// Edit masks in the framework's syntax, and the masked edit
// (TCustomMaskEdit, TMaskEdit).
//
// A mask is "<mask>[;<save literals>[;<blank>]]":
// - <mask>: one position per character of the edited text, except the
//   directives:
//     !   optional positions left blank show as leading blanks (the text is
//         formatted from its end); without it, as trailing ones
//     >   upper case from here on;  <   lower case;  <>  no case conversion
//     \   the next character is a literal
//   and the input positions:
//     L   a letter (required)             l   a letter (optional)
//     A   a letter or digit (required)    a   a letter or digit (optional)
//     C   any character (required)        c   any character (optional)
//     0   a digit (required)              9   a digit (optional)
//     #   a digit, "+" or "-" (optional)
//   and the literals:
//     :   the time separator of FormatSettings;  /  its date separator
//     _   a blank (a space) the caret skips
//     ;   ends the mask;  any other character stands for itself.
// - <save literals>: "0" leaves the literals out of Text; anything else
//   (and no field) keeps them.
// - <blank>: the character an empty input position shows ("_" when there is
//   no field).
//
// TMaskPattern is a parsed mask and its rules:
// - EditText (what the edit shows) has one character per position: the
//   literal, the entered character or the blank character.
// - Text: with literals saved, EditText with every blank as a space;
//   without, the entered characters alone (a blank as a space), the blanks
//   of unfilled positions at the end (at the start with "!") left out, so
//   an empty field reads "".
// - FormatText(Text) makes the EditText of a value as typing it would: from
//   the start (from the end with "!"), each character into the next input
//   position, a literal of the mask in the value moving past the same
//   literal in the next run of literals (the input positions skipped stay
//   blank), a blank or space leaving a position blank (in a mask that does
//   not save its literals a space is always a blank). Characters that do not fit their position are
//   kept (the value is the program's; validation finds them); characters
//   beyond the last position are dropped. FormatText(Text(E)) == E for an
//   EditText E made by typing.
// - Validate: every required position is filled, every filled position
//   holds a character of its kind; the first position that is not answers.
//
// TCustomMaskEdit edits under a mask (EditMask; none: a plain TCustomEdit):
// - Typing over: a typed character goes into the input position at or after
//   the caret (literals skipped), upper- or lower-cased as the mask says;
//   the caret then selects the next input position (a one-character block)
//   or stands at the end. A character the position does not take, or one
//   typed at the end, is refused with MessageBeep(0). Typing the literal
//   that comes next (a literal of the next run of literals) moves past it. A selection
//   is blanked before the character goes in; nothing moves.
// - Backspace blanks the input position before the caret (literals
//   skipped) and the caret goes there; Delete blanks the one at or after
//   it; with a selection both blank the selection. Left and Right go to the
//   previous and next input position, Home to the first, End to the end;
//   with Shift or Ctrl they are the edit's own. Escape, when the text was
//   modified since the edit got the focus, puts that text back (Reset).
// - A click puts the caret on the input position at or after the point.
// - Paste types the clipboard's text from the caret, as above; a text with
//   a character that fits nowhere is refused whole (MessageBeep(0)). Cut
//   copies the selection and blanks it; Clear blanks it; Undo undoes the
//   last edit.
// - Leaving the control (CM_EXIT) with a modified text that Validate
//   refuses raises EDBEditError ("Invalid input value.  Use escape key to
//   abandon changes") with MessageBeep(0), after selecting the first
//   position at fault; the form keeps the focus on the edit and no OnExit
//   runs.
// - Setting EditMask keeps Text (formatted into the new mask) and, with a
//   mask, sets MaxLength to the mask's length; removing it keeps Text.
//   SetText formats the value into the mask; Text reads it back as above.
//   A window of either kind (single- or multi-line) takes a mask.
//
// Not covered: the mask directives and positions of other scripts (any
// Unicode letter is a letter, only 0-9 are digits); the Insert key's
// insert mode (masked editing always types over); a mask with field
// separators that the framework's date and time editors define (fields of
// a mask are not told apart).

#include <QString>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/StdCtrls.h"

TF_DECLARE_EXCEPTION(EDBEditError, Exception)

namespace MaskConsts {
inline constexpr const char* SMaskEditErr = "Invalid input value.  Use escape key to abandon changes";
}

// The characters of the mask syntax.
inline constexpr char16_t mDirReverse = u'!';
inline constexpr char16_t mDirUpperCase = u'>';
inline constexpr char16_t mDirLowerCase = u'<';
inline constexpr char16_t mDirLiteral = u'\\';
inline constexpr char16_t mMskAlpha = u'L';
inline constexpr char16_t mMskAlphaOpt = u'l';
inline constexpr char16_t mMskAlphaNum = u'A';
inline constexpr char16_t mMskAlphaNumOpt = u'a';
inline constexpr char16_t mMskAscii = u'C';
inline constexpr char16_t mMskAsciiOpt = u'c';
inline constexpr char16_t mMskNumeric = u'0';
inline constexpr char16_t mMskNumericOpt = u'9';
inline constexpr char16_t mMskNumSymOpt = u'#';
inline constexpr char16_t mMskTimeSeparator = u':';
inline constexpr char16_t mMskDateSeparator = u'/';
inline constexpr char16_t mMskFieldSeparator = u';';
inline constexpr char16_t mMskBlank = u'_';
inline constexpr char16_t DefaultBlank = u'_';

using TEditMask = QString;

// A parsed mask (see the rules above).
class TMaskPattern {
 public:
  enum TKind { mkLiteral, mkLetter, mkLetterOrDigit, mkAny, mkDigit, mkDigitOrSign };
  enum TCase { mcAsTyped, mcUpper, mcLower };
  struct TPosition {
    TKind Kind = mkLiteral;
    QChar Literal;  // mkLiteral
    bool Required = false;
    TCase Case = mcAsTyped;
  };

  TMaskPattern() = default;
  explicit TMaskPattern(const QString& EditMask, const TFormatSettings& Settings = FormatSettings);

  bool IsMasked() const { return !FPositions.empty(); }
  int Length() const { return int(FPositions.size()); }
  const TPosition& At(int Pos) const { return FPositions[size_t(Pos)]; }
  bool IsLiteral(int Pos) const { return FPositions[size_t(Pos)].Kind == mkLiteral; }
  bool SaveLiterals() const { return FSaveLiterals; }
  QChar Blank() const { return FBlank; }
  bool Reverse() const { return FReverse; }

  // The character as input position Pos stores it (case converted), or a
  // null QChar when the position does not take it.
  QChar Accept(int Pos, QChar Ch) const;
  // The first input position at or after Pos (Length() when none), the last
  // one before Pos (-1 when none).
  int NextInput(int Pos) const;
  int PrevInput(int Pos) const;
  // Where a typed literal Ch moves the caret from Pos: past Ch in the run
  // of literals that comes next at or after Pos (input positions only
  // before it); -1 when the run has no Ch.
  int PastLiteral(int Pos, QChar Ch) const;
  // The EditText of an empty field.
  QString Blanks() const;
  QString FormatText(const QString& Value) const;
  QString TextOf(const QString& EditText) const;
  bool Validate(const QString& EditText, int& Pos) const;

 private:
  std::vector<TPosition> FPositions;
  bool FSaveLiterals = true;
  bool FReverse = false;
  QChar FBlank = QChar(DefaultBlank);
};

// The framework's mask routines.
// Value (a Text) in the mask's EditText form.
QString FormatMaskText(const TEditMask& EditMask, const QString& Value);
// Whether the mask keeps its literals in Text, and its blank character.
bool MaskGetMaskSave(const TEditMask& EditMask);
QChar MaskGetMaskBlank(const TEditMask& EditMask);
// The index of the separator that ends the mask's first field (the mask's
// length when it has none).
int MaskGetFldSeparator(const TEditMask& EditMask);

class TCustomMaskEdit : public TCustomEdit {
 public:
  TF_DECLARE_MESSAGES(TCustomMaskEdit)
  explicit TCustomMaskEdit(TComponent* AOwner);
  ~TCustomMaskEdit() override;

  const TEditMask& EditMask() const { return FEditMask; }
  void SetEditMask(const TEditMask& Value);
  bool IsMasked() const { return FMask.IsMasked(); }
  const TMaskPattern& Mask() const { return FMask; }
  // The text as the edit shows it (blanks and literals in place), and
  // setting it as it stands (positions beyond the mask are dropped, missing
  // ones blank).
  QString EditText() const override { return TCustomEdit::EditText(); }
  void SetEditText(const QString& Value) override;
  // Raises EDBEditError when the modified text does not fit the mask.
  virtual void ValidateEdit();
  // Whether Value fits the mask; Pos gets the first position at fault.
  virtual bool Validate(const QString& Value, int& Pos);
  // Puts back the text the edit had when it got the focus (when modified).
  void Reset();

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void WMGetText(TMessage& Message);
  void WMGetTextLength(TMessage& Message);
  void WMSetText(TMessage& Message);
  void WMCut(TMessage& Message);
  void WMPaste(TMessage& Message);
  void WMClear(TMessage& Message);
  void WMLButtonUp(TMessage& Message);
  void CMEnter(TMessage& Message);
  void CMExit(TMessage& Message);
  // The refusal of a typed or pasted character.
  virtual void Refuse();
  // Puts the caret on the input position at or after Pos (a one-character
  // block), or at the end.
  void SetMaskCursor(int Pos);

 private:
  // Applies NewText as the user's edit, then the caret at Caret.
  void UserEdit(const QString& NewText, int Caret);
  // Blanks the input positions of Start .. End - 1 in Text.
  void BlankRange(QString& Text, int Start, int End) const;
  // Types Ch into Text from Pos; answers the caret after it, -1 when refused.
  int TypeChar(QString& Text, int Pos, QChar Ch) const;
  void Selection(int& Start, int& End) const;

  TEditMask FEditMask;
  TMaskPattern FMask;
  QString FOldValue;  // the EditText when the edit got the focus
};

class TMaskEdit : public TCustomMaskEdit {
 public:
  TF_DECLARE_PUBLISHED(TMaskEdit)
  explicit TMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {}
};
