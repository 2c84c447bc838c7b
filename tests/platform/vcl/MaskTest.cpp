// Edit masks: the syntax, EditText against Text, validation, and the masked
// edit's typing over, deleting, caret moves, paste, reset and validation on
// exit, against a plain model over many random steps.

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QRandomGenerator>
#include <functional>

#include "platform/vcl/Mask.h"
#include "tests/platform/vcl/StdCtrlsTestSupport.h"
#include "tests/platform/vcl/VclTestSupport.h"

using namespace vcltest;

namespace {

// Copies the global settings and pins the date separator to '.' and the time separator to ':'. A
// mask's '/' then shows a known character whatever the locale, so "99/99/0000" gives "__.__.____".
TFormatSettings DotDates() {
  TFormatSettings s = FormatSettings;
  s.DateSeparator = u'.';
  s.TimeSeparator = u':';
  return s;
}

// --- syntax --------------------------------------------------------------------

TEST(MaskPattern, TheSyntaxMakesPositionsLiteralsAndFields) {
  // Blanks is the edit text of an empty value. Save is the saved-literals field, Blank the blank
  // character, and Reverse whether the mask starts with '!'.
  struct TCase {
    const char* Mask;
    const char* Blanks;
    bool Save;
    char16_t Blank;
    bool Reverse;
  };
  const TCase cases[] = {
      {"000-0000;1;_", "___-____", true, u'_', false},
      {"000-0000;0;*", "***-****", false, u'*', false},
      {"!90:00:00;1; ", "  :  :  ", true, u' ', true},
      {"99/99/0000", "__.__.____", true, u'_', false},      // the locale's date separator
      {"\\(999\\) 000-0000;0;_", "(___) ___-____", false, u'_', false},
      {"LL_00", "__ __", true, u'_', false},                // "_" is a blank the caret skips
      {"\\;\\\\0;1;#", ";\\#", true, u'#', false},          // escaped separator and backslash
      {">LL<ll<>cc", "______", true, u'_', false},
      {"", "", true, u'_', false},
      {";0;x", "", false, u'x', false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mask);
    const TMaskPattern m(QString::fromUtf8(c.Mask), DotDates());
    EXPECT_EQ(m.Blanks(), QString::fromUtf8(c.Blanks));
    EXPECT_EQ(m.SaveLiterals(), c.Save);
    EXPECT_EQ(m.Blank(), QChar(c.Blank));
    EXPECT_EQ(m.Reverse(), c.Reverse);
    // Only a mask with positions counts as masked: the empty mask and ";0;x" give empty blanks and
    // are unmasked, even though ";0;x" still names a blank character.
    EXPECT_EQ(m.IsMasked(), c.Blanks[0] != 0);
    // The free functions read the trailing fields from the mask string on their own, so they must
    // agree with what the parsed pattern reports.
    EXPECT_EQ(MaskGetMaskSave(QString::fromUtf8(c.Mask)), c.Save);
    EXPECT_EQ(MaskGetMaskBlank(QString::fromUtf8(c.Mask)), QChar(c.Blank));
  }
  // The result is the index of the first unescaped ';'. In `00\;0;1;_` the ';' at index 3 is
  // escaped, so the answer is 5. A mask with no separator gives its full length, 3.
  EXPECT_EQ(MaskGetFldSeparator("00\\;0;1;_"), 5);
  EXPECT_EQ(MaskGetFldSeparator("000"), 3);
}

TEST(MaskPattern, EachPositionTakesItsKindOfCharacterInItsCase) {
  struct TCase {
    const char* Mask;
    int Pos;
    char16_t Typed;
    char16_t Stored;  // 0: refused
    bool Required;
  };
  // A Stored of 0 expects Accept to refuse. '>' turns on upper case, '<' lower case and "<>" turns
  // case off, so "><L" stores 'q' and "><>L" keeps 'Q'.
  const TCase cases[] = {
      {"L", 0, u'a', u'a', true},      {"L", 0, u'7', 0, true},         {"l", 0, u'\u00e9', u'\u00e9', false},
      {"A", 0, u'7', u'7', true},      {"a", 0, u'b', u'b', false},     {"A", 0, u'!', 0, true},
      {"C", 0, u'!', u'!', true},      {"c", 0, u' ', u' ', false},     {"0", 0, u'5', u'5', true},
      {"0", 0, u'x', 0, true},         {"9", 0, u'\u0663', 0, false},  // only 0-9 are digits
      {"#", 0, u'+', u'+', false},     {"#", 0, u'-', u'-', false},     {"#", 0, u'3', u'3', false},
      {"#", 0, u'x', 0, false},        {">L", 0, u'a', u'A', true},     {"<L", 0, u'Q', u'q', true},
      {"><L", 0, u'Q', u'q', true},    {"><>L", 0, u'Q', u'Q', true},   {">L<>L", 1, u'q', u'q', true},
      {">L<L", 1, u'Q', u'q', true},   {"0-0", 1, u'5', 0, false},      // a literal takes nothing
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 @%2 '%3'").arg(c.Mask).arg(c.Pos).arg(QChar(c.Typed)).toStdString());
    const TMaskPattern m{QString::fromUtf8(c.Mask)};
    // Accept returns the character as it would be stored, case applied, or a null QChar when the
    // position refuses it.
    EXPECT_EQ(m.Accept(c.Pos, QChar(c.Typed)), c.Stored ? QChar(c.Stored) : QChar());
    // Required is checked only at input positions. In "0-0" position 1 is the literal '-', so that
    // case checks only that Accept refuses.
    if (!m.IsLiteral(c.Pos)) EXPECT_EQ(m.At(c.Pos).Required, c.Required);
  }
}

// --- EditText against Text ---------------------------------------------------------

TEST(MaskPattern, TextAndEditTextWithAndWithoutSavedLiterals) {
  struct TCase {
    const char* Mask;
    const char* Value;     // set as Text
    const char* EditText;  // what the edit shows
    const char* Text;      // what it reads back
  };
  // Each case traces Text to EditText and back. "00000;0;_" with "123" fills from the left
  // ("123__") and drops blanks on reading back. With '!' the value is right-aligned, so "12" in
  // "!999" gives "_12". With saved literals a blank reads back as a space ("9 :05").
  const TCase cases[] = {
      {"!90:00:00;1; ", "9:05:07", " 9:05:07", " 9:05:07"},
      {"!90:00:00;1; ", "12:00:00", "12:00:00", "12:00:00"},
      {"!90:00;1; ", "", "  :  ", "  :  "},
      {"90:00;1;_", "9:05", "9_:05", "9 :05"},
      {"00000;0;_", "123", "123__", "123"},
      {"00000;0;_", "", "_____", ""},
      {"00000;1;_", "", "_____", "     "},
      {"!999;0;_", "12", "_12", "12"},
      {"!\\(999\\) 000-0000;0;_", "5551234567", "(555) 123-4567", "5551234567"},
      // Without saved literals a space is a blank, the other literals place.
      {"!\\(999\\) 000-0000;0;_", "(555)123-4567", "(555) 123-4567", "5551234567"},
      {"!\\(999\\) 000-0000;0;_", "555 1234567", "(55_) 123-4567", "55 1234567"},
      {"\\(999\\) 000-0000;1;_", "(555) 123-4567", "(555) 123-4567", "(555) 123-4567"},
      {"\\(999\\) 000-0000;1;_", "(55) 123-4567", "(55_) 123-4567", "(55 ) 123-4567"},
      {">LL<ll;0;_", "aBcD", "ABcd", "ABcd"},
      {"000;1;_", "123456", "123", "123"},       // beyond the last position: dropped
      {"00;1;_", "ab", "ab", "ab"},              // the program's characters stay (validation finds them)
      {"99/99/0000;1;_", "1.2.2024", "1_.2_.2024", "1 .2 .2024"},
      {"00 00;0;_", "1234", "12 34", "1234"},     // the blank literal is skipped
      {"AAA;0;_", "a c", "a_c", "a c"},           // a blank inside stays a blank
  };
  const TFormatSettings settings = DotDates();
  for (const TCase& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 <- \"%2\"").arg(c.Mask, c.Value).toStdString());
    const TMaskPattern m(QString::fromUtf8(c.Mask), settings);
    // FormatText turns a Text value into what the edit shows.
    const QString edit = m.FormatText(QString::fromUtf8(c.Value));
    EXPECT_EQ(edit, QString::fromUtf8(c.EditText));
    // TextOf turns the shown text back into Text, keeping or dropping literals as the mask's save
    // field says.
    EXPECT_EQ(m.TextOf(edit), QString::fromUtf8(c.Text));
    // Text read back formats to the same EditText.
    EXPECT_EQ(m.FormatText(m.TextOf(edit)), edit);
  }
}

// Validate reports validity and writes the first faulty position. pos starts at -1 and valid cases
// expect 0, so it must be written even on success.
TEST(MaskPattern, ValidationFindsTheFirstPositionAtFault) {
  struct TCase {
    const char* Mask;
    const char* EditText;
    bool Valid;
    int Pos;
  };
  // In " 9:0 :07" the blank at index 4 sits in a required '0' position, so validation stops there.
  const TCase cases[] = {
      {"000-0000;1;_", "555-1234", true, 0},
      {"000-0000;1;_", "555-12_4", false, 6},
      {"999-0000;1;_", "___-1234", true, 0},   // optional positions may stay blank
      {"999-0000;1;_", "5x5-1234", false, 1},  // a filled position holds the wrong kind
      {"LL;1;_", "a_", false, 1},
      {"!90:00:00;1; ", " 9:05:07", true, 0},
      {"!90:00:00;1; ", " 9:0 :07", false, 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.EditText);
    int pos = -1;
    EXPECT_EQ(TMaskPattern(QString::fromUtf8(c.Mask)).Validate(QString::fromUtf8(c.EditText), pos), c.Valid);
    EXPECT_EQ(pos, c.Pos);
  }
}

// --- the masked edit ------------------------------------------------------------------

class MaskEditTest : public StdFormTest {
 protected:
  // Exits of the masked edit and entries into the other edit are logged in Events. Tests use the
  // log to see whether focus really left.
  void SetUp() override {
    StdFormTest::SetUp();
    Edit = Make<TMaskEdit>(10, 10, 160, 24, "mask");
    Other = Make<TEdit>(10, 60, 160, 24, "other");
    Edit->SetAutoSelect(false);
    Edit->OnExit = [this](TObject*) { Events << "mask exit"; };
    Other->OnEnter = [this](TObject*) { Events << "other enter"; };
  }
  // Pumps after setting focus, so the focus change is handled before any key is sent.
  void Focus() {
    Edit->SetFocus();
    Pump();
  }
  int Caret() const { return Edit->SelStart(); }

  TMaskEdit* Edit = nullptr;
  TEdit* Other = nullptr;
  QStringList Events;
  // Records beeps and dialog requests. The tests compare them and clear the beeps between cases.
  TSeamRecorder Seams;
};

// The empty edit text is "(___) ___-____". After "555" the caret skips ") " at indices 4 and 5 and
// lands on 6. After ten digits it sits at the end, index 14, with no block selected.
TEST_F(MaskEditTest, TypingFillsThePositionsAndTheCaretSkipsLiterals) {
  Edit->SetEditMask("!\\(999\\) 000-0000;0;_");
  Focus();
  EXPECT_EQ(Edit->EditText(), "(___) ___-____");
  EXPECT_EQ(Caret(), 1);  // on the first position, as a one-character block
  EXPECT_EQ(Edit->SelLength(), 1);
  Type(QStringLiteral("555"));
  EXPECT_EQ(Caret(), 6);  // past ") "
  Type(QStringLiteral("1234567"));
  EXPECT_EQ(Edit->EditText(), "(555) 123-4567");
  EXPECT_EQ(Edit->Text(), "5551234567");
  EXPECT_EQ(Caret(), 14);
  EXPECT_EQ(Edit->SelLength(), 0);
  EXPECT_TRUE(Seams.Shell.MessageBeeps.isEmpty());
  // At the end, and a letter in a digit's place: refused with a beep.
  Type(QStringLiteral("8"));
  Key(VK_HOME);
  Type(QStringLiteral("x"));
  EXPECT_EQ(Edit->EditText(), "(555) 123-4567");
  EXPECT_EQ(Seams.Shell.MessageBeeps, (QList<UINT>{0, 0}));
}

TEST_F(MaskEditTest, TheMessagesOfATypedCharacterComeInTheFrameworksOrder) {
  Edit->SetEditMask("000;1;_");
  Focus();
  TMessageLog log;
  log.Attach(Edit, "mask");
  Type(QStringLiteral("4"));
  // 52 is both the virtual key and the character code of '4'. The change notification travels as
  // EN_CHANGE in the high word of the command's wParam.
  EXPECT_EQ(log.Lines({WM_KEYDOWN, WM_CHAR, CN_COMMAND, WM_KEYUP}),
            (QStringList{"mask WM_KEYDOWN 52", "mask WM_CHAR 52", QStringLiteral("mask CN_COMMAND %1").arg(EN_CHANGE << 16),
                         "mask WM_KEYUP 52"}));
  EXPECT_TRUE(Edit->Modified());
}

// The steps run in order, each from the state the last one left. Backspace from 6 blanks the
// previous input (3) and Delete on ')' blanks the next input (6). Deleting 7..12 blanks inputs 7,
// 8, 10 and 11 but keeps the '-' at 9.
TEST_F(MaskEditTest, BackspaceDeleteAndArrowsWorkAcrossLiterals) {
  Edit->SetEditMask("\\(999\\) 000-0000;1;_");
  Edit->SetText("(555) 123-4567");
  Focus();
  struct TStep {
    const char* Name;
    std::function<void()> Do;
    const char* EditText;
    int Caret;
  };
  const TStep steps[] = {
      {"caret on the 1", [&] { Edit->Perform(EM_SETSEL, 6, 7); }, "(555) 123-4567", 6},
      {"backspace over ') '", [] { Key(VK_BACK); }, "(55_) 123-4567", 3},
      {"right over ') '", [] { Key(VK_RIGHT); }, "(55_) 123-4567", 6},
      {"left over ') '", [] { Key(VK_LEFT); }, "(55_) 123-4567", 3},
      {"caret on ')'", [&] { Edit->Perform(EM_SETSEL, 4, 4); }, "(55_) 123-4567", 4},
      {"delete past ') '", [] { Key(VK_DELETE); }, "(55_) _23-4567", 6},
      {"a range", [&] { Edit->Perform(EM_SETSEL, 7, 12); }, "(55_) _23-4567", 7},
      {"delete blanks it", [] { Key(VK_DELETE); }, "(55_) ___-__67", 7},
      {"home", [] { Key(VK_HOME); }, "(55_) ___-__67", 1},
      {"end", [] { Key(VK_END); }, "(55_) ___-__67", 14},
      {"backspace at the end", [] { Key(VK_BACK); }, "(55_) ___-__6_", 13},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Do();
    EXPECT_EQ(Edit->EditText(), s.EditText);
    EXPECT_EQ(Caret(), s.Caret);
  }
}

// After '5' fills position 0, the typed ':' jumps to the next field and leaves position 1 blank,
// so '3' lands at 3. Nothing beeps.
TEST_F(MaskEditTest, TypingALiteralAheadMovesPastIt) {
  Edit->SetEditMask("99:99;1;_");
  Focus();
  Type(QStringLiteral("5:3"));
  EXPECT_EQ(Edit->EditText(), "5_:3_");
  EXPECT_TRUE(Seams.Shell.MessageBeeps.isEmpty());
}

// A whole value typed with its literals: the literal typed after the caret
// went on over it (the field before it full) is taken as read, not as a
// move past the next literal.
TEST_F(MaskEditTest, ALiteralTypedAfterTheCaretWentOverItIsTakenAsRead) {
  struct TCase {
    const char* Mask;
    const char* Typed;
    const char* EditText;
  };
  const TCase cases[] = {
      {"99/99/0000;1;_", "15/04/2025", "15/04/2025"},
      {"!99/99/0000;1;_", "15/04/2025", "15/04/2025"},
      {"99:99:99;1;_", "12:34:56", "12:34:56"},
      {"\\(999\\) 000-0000;1;_", "(555) 123-4567", "(555) 123-4567"},
      {"99:99;1;_", "5:3", "5_:3_"},  // after one digit it still moves past the literal
  };
  // Each case clears the text and puts the caret on the first position, so no case sees an earlier
  // one's text.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mask);
    Edit->SetEditMask(QString::fromLatin1(c.Mask));
    Edit->SetText(QString());
    Focus();
    Key(VK_HOME);
    Type(QString::fromLatin1(c.Typed));
    EXPECT_EQ(Edit->EditText(), QString::fromLatin1(c.EditText));
    EXPECT_TRUE(Seams.Shell.MessageBeeps.isEmpty());
  }
}

// a→A under '>', B→b under '<', c stays lower, and D stays D once "<>" turns case off.
TEST_F(MaskEditTest, CaseFollowsTheMask) {
  Edit->SetEditMask(">L<LL<>L;1;_");
  Focus();
  Type(QStringLiteral("aBcD"));
  EXPECT_EQ(Edit->EditText(), "AbcD");
}

// Each case starts from an empty value, a caret at 0 and no recorded beeps. A clipboard that
// cannot be placed whole leaves the text untouched and beeps once.
TEST_F(MaskEditTest, PasteTypesTheClipboardAndRefusesWhatFitsNowhere) {
  Edit->SetEditMask("!\\(999\\) 000-0000;0;_");
  Focus();
  struct TCase {
    const char* Clipboard;
    const char* EditText;
    int Beeps;
  };
  const TCase cases[] = {
      {"(555) 123-4567", "(555) 123-4567", 0},
      {"5551234567", "(555) 123-4567", 0},
      {"555 12", "(555) 12_-____", 0},
      {"55a", "(___) ___-____", 1},            // refused whole
      {"55512345678", "(___) ___-____", 1},    // one too many
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Clipboard);
    Edit->SetText(QString());
    Edit->Perform(EM_SETSEL, 0, 0);
    Seams.Shell.MessageBeeps.clear();
    QGuiApplication::clipboard()->setText(QString::fromLatin1(c.Clipboard));
    Key('V', TShiftState{ssCtrl});
    EXPECT_EQ(Edit->EditText(), c.EditText);
    EXPECT_EQ(Seams.Shell.MessageBeeps.size(), c.Beeps);
  }
  // Cut takes the selection and blanks it, literals stay.
  Edit->SetText("5551234567");
  // Selects "55) 12", indices 2 to 7. The cut copies it as shown but blanks only the input
  // positions 2, 3, 6 and 7, so the ") " stays.
  Edit->Perform(EM_SETSEL, 2, 8);
  Key('X', TShiftState{ssCtrl});
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "55) 12");
  EXPECT_EQ(Edit->EditText(), "(5__) __3-4567");
  Key('Z', TShiftState{ssCtrl});
  EXPECT_EQ(Edit->EditText(), "(555) 123-4567");
}

// Escape restores the text the edit had on entry, clears Modified and puts the caret at 0.
TEST_F(MaskEditTest, EscapePutsBackTheTextOfEntry) {
  Edit->SetEditMask("00-00;1;_");
  Edit->SetText("12-34");
  Focus();
  Type(QStringLiteral("99"));
  EXPECT_EQ(Edit->EditText(), "99-34");
  Key(VK_ESCAPE);
  EXPECT_EQ(Edit->EditText(), "12-34");
  EXPECT_FALSE(Edit->Modified());
  EXPECT_EQ(Caret(), 0);
}

// EM_POSFROMCHAR packs the x of character 5, the space after ')', into the low word that
// GET_X_LPARAM reads. A click one pixel into that literal moves to the next input, 6, as a
// one-character block.
TEST_F(MaskEditTest, AClickLandsOnAnInputPosition) {
  Edit->SetEditMask("\\(999\\) 000;1;_");
  Edit->SetText("(123) 456");
  Focus();
  TManualClock clock;
  // Somewhere over ") ": the caret goes to the next input position.
  const LRESULT at = Edit->Perform(EM_POSFROMCHAR, 5, 0);
  Click(Edit, GET_X_LPARAM(at) + 1, 12);
  EXPECT_EQ(Caret(), 6);
  EXPECT_EQ(Edit->SelLength(), 1);
}

// With five required digits, "55" then Tab fails validation. Focus stays, and the caret goes to 2,
// the first blank required position. Once the value is complete, Tab leaves without a second
// dialog.
TEST_F(MaskEditTest, AnInvalidTextKeepsTheFocusAndSaysWhy) {
  Edit->SetEditMask("00000;1;_");
  Focus();
  Type(QStringLiteral("55"));
  Key(VK_TAB);
  ASSERT_EQ(Seams.Dialogs.Requests.size(), 1);
  // (The application's message box ends the sentence.)
  EXPECT_EQ(Seams.Dialogs.Requests[0].Text, "Invalid input value.  Use escape key to abandon changes.");
  EXPECT_TRUE(Edit->Focused());
  EXPECT_TRUE(Events.isEmpty());  // no exit, no entry elsewhere
  EXPECT_EQ(Caret(), 2);  // the first position at fault
  EXPECT_EQ(Seams.Shell.MessageBeeps.size(), 1);
  Type(QStringLiteral("555"));
  Key(VK_TAB);
  EXPECT_TRUE(Other->Focused());
  EXPECT_EQ(Events, (QStringList{"mask exit", "other enter"}));
  EXPECT_EQ(Seams.Dialogs.Requests.size(), 1);
  // An untouched blank field leaves without a word.
  Edit->SetText(QString());
  Focus();
  Events.clear();
  Key(VK_TAB);
  EXPECT_EQ(Events, (QStringList{"mask exit", "other enter"}));
}

// MaxLength follows the length of the mask's edit text, 14 here. Taking the mask away keeps the
// current text and resets MaxLength to 0.
TEST_F(MaskEditTest, AMaskKeepsTheValueWhenSetOrTakenAway) {
  Edit->SetText("5551234567");
  Edit->SetEditMask("!\\(999\\) 000-0000;0;_");
  EXPECT_EQ(Edit->EditText(), "(555) 123-4567");
  EXPECT_EQ(Edit->MaxLength(), 14);
  Edit->SetEditMask("!\\(999\\) 000-0000;1;_");
  EXPECT_EQ(Edit->Text(), "(555) 123-4567");
  Edit->SetEditMask(QString());
  EXPECT_EQ(Edit->Text(), "(555) 123-4567");
  EXPECT_EQ(Edit->MaxLength(), 0);
  EXPECT_FALSE(Edit->IsMasked());
}

// A plain reference of typing over: the positions, the caret on an input
// position (or at the end), and the keys the test sends.
struct TMaskModel {
  // A reference member, so the pattern must outlive the model. The test takes it from the edit,
  // which outlives the model.
  const TMaskPattern& Mask;
  QString Text;
  int Caret;
  // Starts as the edit does after its text is cleared: all blanks, and the caret on the first
  // input position.
  explicit TMaskModel(const TMaskPattern& M) : Mask(M), Text(M.Blanks()), Caret(M.NextInput(0)) {}
  int Next(int Pos) const { return Mask.NextInput(Pos); }
  // A character with no position left, or one the position refuses, changes neither text nor
  // caret. An accepted one moves the caret to the next input after it.
  void Type(QChar Ch) {
    const int at = Next(Caret);
    if (at >= Mask.Length()) return;
    const QChar stored = Mask.Accept(at, Ch);
    if (stored.isNull()) return;
    Text[at] = stored;
    Caret = Next(at + 1);
  }
  // Blanks the nearest input before the caret and moves there. At the first input there is nothing
  // before, so nothing changes.
  void Back() {
    const int at = Mask.PrevInput(Caret);
    if (at < 0) return;
    Text[at] = Mask.Blank();
    Caret = at;
  }
  // Blanks the input at or after the caret and moves the caret onto it, skipping any literal in
  // between.
  void Delete() {
    const int at = Next(Caret);
    if (at >= Mask.Length()) return;
    Text[at] = Mask.Blank();
    Caret = at;
  }
  // With no input before the caret it stays on the first input position.
  void Left() {
    const int at = Mask.PrevInput(Caret);
    Caret = at < 0 ? Next(0) : at;
  }
  // Clamped to the mask's length, so pressing Right at the end keeps the caret at the end.
  void Right() { Caret = std::min(Next(Caret + 1), Mask.Length()); }
};

TEST_F(MaskEditTest, ManyRandomKeysAgreeWithAPlainModel) {
  const char* masks[] = {"!\\(999\\) 000-0000;0;_", ">LL-00<ll;1;*", "99:99:99;1;_", "#9A aC;0; "};
  // A fixed seed, so a failing step repeats from run to run.
  QRandomGenerator random(20240611);
  const QString letters = QStringLiteral("aZ09+-x");
  Focus();
  for (const char* mask : masks) {
    SCOPED_TRACE(mask);
    Edit->SetEditMask(QString::fromLatin1(mask));
    Edit->SetText(QString());
    Edit->Perform(EM_SETSEL, 0, 0);
    const TMaskPattern& pattern = Edit->Mask();
    TMaskModel model(pattern);
    // Literals typed and blanks are tested on their own: the model types
    // into input positions only.
    QString alphabet;
    // Characters that appear in the blank edit text are dropped, literals and blank alike. For the
    // phone mask that removes '-', which would otherwise move past a literal instead of being
    // refused.
    for (QChar ch : letters)
      if (!pattern.Blanks().contains(ch)) alphabet += ch;
    // Places the caret where the model's caret starts; Home then puts it on the first input
    // position.
    Edit->Perform(EM_SETSEL, model.Caret, model.Caret);
    Key(VK_HOME);
    for (int step = 0; step < 400; ++step) {
      // Values 0 to 4 type, 5 presses backspace, 6 delete, 7 left, and 8 and 9 right, so half the
      // steps type.
      const int what = random.bounded(10);
      if (what < 5) {
        const QChar ch = alphabet[random.bounded(int(alphabet.size()))];
        Type(QString(ch));
        model.Type(ch);
      } else if (what == 5) {
        Key(VK_BACK);
        model.Back();
      } else if (what == 6) {
        Key(VK_DELETE);
        model.Delete();
      } else if (what == 7) {
        Key(VK_LEFT);
        model.Left();
      } else {
        Key(VK_RIGHT);
        model.Right();
      }
      // ASSERT stops the mask at the first disagreement, because later steps would all differ from
      // there.
      ASSERT_EQ(Edit->EditText(), model.Text) << "step " << step;
      ASSERT_EQ(Caret(), model.Caret) << "step " << step;
      // Text always formats back to what the edit shows.
      ASSERT_EQ(pattern.FormatText(Edit->Text()), Edit->EditText()) << "step " << step;
    }
  }
}

// A masked edit whose window is multi-line, as the grid's editor is.
class TMultiLineMaskEdit : public TCustomMaskEdit {
 public:
  explicit TMultiLineMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {}

 protected:
  // Adds ES_MULTILINE to the window style the base class builds, so the edit's window is created
  // multi-line.
  void CreateParams(TCreateParams& Params) override {
    TCustomMaskEdit::CreateParams(Params);
    Params.Style |= ES_MULTILINE;
  }
};

// The mask must still place digits around the '/' literal and blank the last digit on backspace in
// a multi-line window.
TEST_F(MaskEditTest, AMultiLineWindowTakesAMaskToo) {
  auto* e = Make<TMultiLineMaskEdit>(10, 100, 160, 40, "multi");
  e->SetEditMask("00/00;1;_");
  e->SetFocus();
  Pump();
  ASSERT_TRUE(e->IsMultiLine());
  Type(QStringLiteral("1234"));
  EXPECT_EQ(e->EditText(), "12/34");
  Key(VK_BACK);
  EXPECT_EQ(e->EditText(), "12/3_");
}

}  // namespace
