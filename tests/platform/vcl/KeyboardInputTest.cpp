// The input translator and the keyboard layout agree: the scan codes of the
// key messages are MapVirtualKey's, their characters ToAscii's for the key
// states of the moment; SetCursor shows a cursor over the window under the
// mouse.

#include <QWidget>

#include "platform/vcl/StdCtrls.h"
#include "tests/platform/vcl/StdCtrlsTestSupport.h"

using namespace vcltest;

namespace {

// An empty fixture subclass that gives these tests their own suite name over StdFormTest.
class KeyboardInputTest : public StdFormTest {};

TEST_F(KeyboardInputTest, KeyMessagesCarryTheLayoutsScanCodesAndCharacters) {
  auto* edit = Make<TEdit>(10, 10, 200, 24, "edit");
  struct TSeen {
    WORD Vk = 0;
    LPARAM KeyData = 0;
    BYTE State[256] = {};
    QString Chars;
  };
  TSeen seen;
  // The key states as the key message finds them.
  edit->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
    seen.Vk = Key;
    GetKeyboardState(seen.State);
  };
  // Characters are accumulated so a key that produces none leaves the text empty and one that
  // produces a character leaves exactly it.
  edit->OnKeyPress = [&](TObject*, QChar& Key) { seen.Chars += Key; };
  TMessageLog log;
  log.Attach(edit, "edit");
  edit->SetFocus();
  Pump();
  struct TCase {
    WORD Vk;
    TShiftState Shift;
  };
  const TCase cases[] = {
      {'A', {}},           {'A', {ssShift}},    {'7', {}},           {'7', {ssShift}},   {VK_OEM_1, {}},
      {VK_OEM_7, {ssShift}}, {VK_SPACE, {}},    {'C', {ssCtrl}},     {VK_OEM_4, {ssCtrl}}, {VK_RETURN, {}},
      {VK_HOME, {}},       {VK_RIGHT, {ssShift}}, {VK_DELETE, {}},   {VK_F3, {}},         {VK_OEM_MINUS, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(QStringLiteral("vk 0x%1").arg(c.Vk, 0, 16).toStdString());
    seen = TSeen();
    log.Clear();
    Key(c.Vk, c.Shift);
    ASSERT_EQ(seen.Vk, c.Vk);
    const std::vector<TLoggedMessage>& entries = log.Entries();
    // The sentinel -1 stays only if no WM_KEYDOWN for this key reached the edit.
    LPARAM keyData = -1;
    for (const TLoggedMessage& e : entries)
      if (e.Msg == WM_KEYDOWN && e.WParam == c.Vk) keyData = e.LParam;
    ASSERT_NE(keyData, -1);
    // MAPVK_VK_TO_VSC_EX puts the 0xE0 prefix of an extended key in the high byte, so the low byte
    // must match bits 16..23 of the key data and the prefix must match the extended flag.
    const UINT scan = MapVirtualKey(c.Vk, MAPVK_VK_TO_VSC_EX);
    EXPECT_EQ((keyData >> 16) & 0xFF, LPARAM(scan & 0xFF));
    EXPECT_EQ((keyData & KF_EXTENDED_BIT) != 0, (scan & 0xFF00) == 0xE000);
    WORD ch = 0;
    // ToAscii with the captured states decides the expectation: a return of 0 means no OnKeyPress
    // character, otherwise the character must equal the one it produced.
    const int n = ToAscii(c.Vk, scan, seen.State, &ch, 0);
    if (n == 0) EXPECT_TRUE(seen.Chars.isEmpty()) << seen.Chars.toStdString();
    else EXPECT_EQ(seen.Chars, QString(QChar(ch)));
  }
}

TEST_F(KeyboardInputTest, SetCursorShowsTheCursorOverTheWindowUnderTheMouse) {
  auto* edit = Make<TEdit>(10, 10, 200, 24, "edit");
  auto* other = Make<TEdit>(10, 60, 200, 24, "other");
  Pump();
  const HCURSOR rows = LoadCursor(GetModuleHandle(nullptr), MAKEINTRESOURCE(8010));
  for (TWinControl* target : {static_cast<TWinControl*>(edit), static_cast<TWinControl*>(other)}) {
    SCOPED_TRACE(target->Name().toStdString());
    // Moving the mouse over the control makes it the window under the mouse, which is where
    // SetCursor must show the cursor.
    MouseMove(target, 20, 10);
    const HCURSOR before = GetCursor();
    // SetCursor returns the cursor it replaces.
    EXPECT_EQ(SetCursor(rows), before);
    EXPECT_EQ(GetCursor(), rows);
    // The widget's cursor must be the one built from the same handle, compared by image and hot
    // spot.
    EXPECT_EQ(target->Widget()->cursor().pixmap().toImage(), CursorFromHandle(rows).pixmap().toImage());
    EXPECT_EQ(target->Widget()->cursor().hotSpot(), CursorFromHandle(rows).hotSpot());
    // Restoring the old cursor lets the next control start from the same state.
    SetCursor(before);
  }
}

}  // namespace
