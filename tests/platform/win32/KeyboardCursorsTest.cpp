// The US keyboard layout (MapVirtualKey, ToAscii, ToUnicode,
// GetKeyboardState), the cursors (LoadCursor with the program's own cursor
// pictures, SetCursor, GetCursor) and the names of the control messages.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <cmath>

#include "platform/rtl/SysUtils.h"
#include "platform/win32/WinUser.h"

namespace {

// --- MapVirtualKey --------------------------------------------------------------

TEST(KeyboardLayout, MapVirtualKeyTranslatesEachWay) {
  // Each row gives a key or scan code (which one depends on Type) and the answer that both
  // MapVirtualKey and MapVirtualKeyW must give for it. An expected 0 means the layout has no such
  // key or no such translation.
  struct TCase {
    UINT Code;
    UINT Type;
    UINT Expected;
  };
  const TCase cases[] = {
      {'A', MAPVK_VK_TO_VSC, 0x1E},
      {'1', MAPVK_VK_TO_VSC, 0x02},
      {VK_OEM_PERIOD, MAPVK_VK_TO_VSC, 0x34},
      {VK_DECIMAL, MAPVK_VK_TO_VSC, 0x53},
      {VK_RIGHT, MAPVK_VK_TO_VSC, 0x4D},
      {VK_RIGHT, MAPVK_VK_TO_VSC_EX, 0xE04D},
      {VK_NUMPAD6, MAPVK_VK_TO_VSC_EX, 0x4D},
      {VK_RCONTROL, MAPVK_VK_TO_VSC_EX, 0xE01D},
      {VK_SHIFT, MAPVK_VK_TO_VSC, 0x2A},
      {VK_F5, MAPVK_VK_TO_VSC, 0x3F},
      {0x2A, MAPVK_VSC_TO_VK, VK_SHIFT},
      {0x36, MAPVK_VSC_TO_VK, VK_SHIFT},
      {0x36, MAPVK_VSC_TO_VK_EX, VK_RSHIFT},
      {0x1D, MAPVK_VSC_TO_VK_EX, VK_LCONTROL},
      {0xE01D, MAPVK_VSC_TO_VK_EX, VK_RCONTROL},
      {0xE01D, MAPVK_VSC_TO_VK, VK_CONTROL},
      {0x47, MAPVK_VSC_TO_VK, VK_HOME},       // a keypad code names the navigation key
      {0x53, MAPVK_VSC_TO_VK, VK_DELETE},
      {0x35, MAPVK_VSC_TO_VK, VK_OEM_2},
      {0xE035, MAPVK_VSC_TO_VK_EX, VK_DIVIDE},
      {0x1C, MAPVK_VSC_TO_VK, VK_RETURN},
      {'A', MAPVK_VK_TO_CHAR, 'A'},           // letters answer upper case
      {VK_OEM_1, MAPVK_VK_TO_CHAR, ';'},
      {VK_RETURN, MAPVK_VK_TO_CHAR, 13},
      {VK_NUMPAD5, MAPVK_VK_TO_CHAR, '5'},
      {VK_F5, MAPVK_VK_TO_CHAR, 0},
      {0xE8, MAPVK_VK_TO_VSC, 0},             // no key
      {0x7F, MAPVK_VSC_TO_VK, 0},
      {'A', 9, 0},                            // no such translation
  };
  // Some rows differ only in Type. For example, VK_RIGHT answers 0x4D with MAPVK_VK_TO_VSC but
  // 0xE04D with MAPVK_VK_TO_VSC_EX. VK_NUMPAD6 answers the bare 0x4D even in the extended form,
  // because the keypad key is the one without the 0xE0 prefix.
  for (const TCase& c : cases) {
    // The trace prints the code in hex and the type in decimal, so a failing row can be found
    // among rows that share a code.
    SCOPED_TRACE(QStringLiteral("0x%1 type %2").arg(c.Code, 0, 16).arg(c.Type).toStdString());
    EXPECT_EQ(MapVirtualKey(c.Code, c.Type), c.Expected);
    EXPECT_EQ(MapVirtualKeyW(c.Code, c.Type), c.Expected);
  }
}

// This test round-trips every virtual key from 1 to 255 that has a scan code, through
// MAPVK_VK_TO_VSC_EX and back through MAPVK_VSC_TO_VK_EX.
TEST(KeyboardLayout, EveryKeyComesBackFromItsScanCode) {
  int keys = 0;
  for (UINT vk = 1; vk < 256; ++vk) {
    const UINT scan = MapVirtualKey(vk, MAPVK_VK_TO_VSC_EX);
    // Keys without a scan code are skipped and not counted.
    if (scan == 0) continue;
    ++keys;
    SCOPED_TRACE(vk);
    const UINT back = MapVirtualKey(scan, MAPVK_VSC_TO_VK_EX);
    // The keypad's digits share the navigation keys' scan codes and the
    // generic modifiers their left-hand keys'.
    const bool shared = (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) || vk == VK_DECIMAL || vk == VK_SHIFT ||
                        vk == VK_CONTROL || vk == VK_MENU;
    // For a shared key, the way back lands on another key that has the same scan code. So the test
    // compares scan codes instead of keys. The mask drops an extended prefix, so 0xE04D becomes
    // 0x4D.
    if (shared) EXPECT_EQ(MapVirtualKey(back, MAPVK_VK_TO_VSC), scan & 0xFF);
    else EXPECT_EQ(back, vk);
  }
  // Requiring more than 100 mapped keys keeps the loop from passing when nearly every key maps to
  // 0.
  EXPECT_GT(keys, 100);
}

// --- ToAscii ------------------------------------------------------------------------

TEST(KeyboardLayout, ToAsciiMakesTheCharactersOfTheKeyStates) {
  // Down lists the keys that are held. Caps sets only the toggle bit of VK_CAPITAL. A Char of -1
  // means ToAscii must answer 0 and write nothing that is checked.
  struct TCase {
    const char* Name;
    UINT Vk;
    std::initializer_list<int> Down;
    bool Caps;
    int Char;  // -1: none
  };
  const TCase cases[] = {
      {"a", 'A', {}, false, 'a'},
      {"Shift+a", 'A', {VK_SHIFT, VK_LSHIFT}, false, 'A'},
      {"right Shift+a", 'A', {VK_RSHIFT}, false, 'A'},
      {"Caps Lock", 'A', {}, true, 'A'},
      {"Caps Lock and Shift", 'A', {VK_SHIFT}, true, 'a'},
      {"Caps Lock leaves digits", '1', {}, true, '1'},
      {"Shift+1", '1', {VK_SHIFT}, false, '!'},
      {"Shift+/", VK_OEM_2, {VK_SHIFT}, false, '?'},
      {"keypad .", VK_DECIMAL, {}, false, '.'},
      {"keypad 7", VK_NUMPAD7, {}, false, '7'},
      {"Enter", VK_RETURN, {}, false, 13},
      {"Ctrl+C", 'C', {VK_CONTROL}, false, 3},
      {"Ctrl+Enter", VK_RETURN, {VK_CONTROL}, false, 10},
      {"Ctrl+Backspace", VK_BACK, {VK_CONTROL}, false, 127},
      {"Ctrl+[", VK_OEM_4, {VK_CONTROL}, false, 27},
      {"Ctrl+Shift+6", '6', {VK_CONTROL, VK_SHIFT}, false, 30},
      {"Ctrl+6", '6', {VK_CONTROL}, false, -1},
      {"Alt+a", 'A', {VK_MENU}, false, 'a'},
      {"Ctrl+Alt+a", 'A', {VK_CONTROL, VK_MENU}, false, -1},
      {"F1", VK_F1, {}, false, -1},
      {"left arrow", VK_LEFT, {}, false, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each row starts from a zeroed state, so no key from a previous row stays down.
    BYTE state[256] = {};
    // The high bit, 0x80, marks a key as down. Rows such as "Shift+a" set both VK_SHIFT and
    // VK_LSHIFT, while "right Shift+a" sets only VK_RSHIFT and still expects 'A'.
    for (int vk : c.Down) state[vk] = 0x80;
    // The low bit, 0x01, marks Caps Lock as toggled on without the key being down. With Shift also
    // down, 'A' gives 'a'.
    if (c.Caps) state[VK_CAPITAL] = 0x01;
    // The buffer is seeded with 0xFFFF, a value that no expected character has, so a missing write
    // cannot pass by accident.
    WORD ch = 0xFFFF;
    // The scan code comes from the layout itself, so ToAscii sees a matching key and scan pair.
    // Control rows trace to control codes: Ctrl+C gives 3, and Ctrl+[ gives 27. Ctrl+6 gives
    // nothing, but Ctrl+Shift+6 gives 30.
    const int n = ToAscii(c.Vk, MapVirtualKey(c.Vk, MAPVK_VK_TO_VSC), state, &ch, 0);
    EXPECT_EQ(n, c.Char < 0 ? 0 : 1);
    if (c.Char >= 0) EXPECT_EQ(ch, WORD(c.Char));
    WCHAR wide[2] = {0xFFFF, 0xFFFF};
    // ToUnicode gets scan code 0 here, and the test still expects the same count and character as
    // ToAscii.
    EXPECT_EQ(ToUnicode(c.Vk, 0, state, wide, 2, 0), n);
    if (c.Char >= 0) EXPECT_EQ(wide[0], WCHAR(c.Char));
  }
  BYTE state[256] = {};
  // A null key-state table and a null output buffer give 0 characters.
  EXPECT_EQ(ToAscii('A', 0, nullptr, nullptr, 0), 0);
  WORD ch = 0;
  // A virtual key of 300 lies beyond the 256-entry table, so it gives no character.
  EXPECT_EQ(ToAscii(300, 0, state, &ch, 0), 0);
}

TEST(KeyboardLayout, GetKeyboardStateCopiesTheKeyStates) {
  // The input key state is shared by the whole process, so it is cleared first and again at the
  // end. This stops other tests from leaking into this one, and this one into later tests.
  ResetInputKeyState();
  SetInputKeyState(VK_SHIFT, true);
  SetInputKeyState('Q', true);
  // Pressing and then releasing Caps Lock turns its toggle on and leaves the key up, which gives
  // 0x01 without 0x80.
  SetInputKeyState(VK_CAPITAL, true);
  SetInputKeyState(VK_CAPITAL, false);
  BYTE state[256];
  ASSERT_TRUE(GetKeyboardState(state));
  EXPECT_EQ(state[VK_SHIFT] & 0x80, 0x80);
  // Holding the generic VK_SHIFT also reports the left-hand Shift as down.
  EXPECT_EQ(state[VK_LSHIFT] & 0x80, 0x80);
  EXPECT_EQ(state['Q'] & 0x80, 0x80);
  EXPECT_EQ(state['W'], 0);
  EXPECT_EQ(state[VK_CAPITAL], 0x01);  // toggled, not down
  // The shifted Q of that state.
  WORD ch = 0;
  // The copied state is fed straight back into ToAscii, with Shift down and Caps Lock toggled.
  ASSERT_EQ(ToAscii('Q', 0, state, &ch, 0), 1);
  EXPECT_EQ(ch, WORD('q'));  // Caps Lock and Shift cancel
  // With a null buffer, GetKeyboardState reports failure.
  EXPECT_FALSE(GetKeyboardState(nullptr));
  // A second press and release turns the toggle off again before the final reset.
  SetInputKeyState(VK_CAPITAL, true);  // toggle back
  SetInputKeyState(VK_CAPITAL, false);
  ResetInputKeyState();
}

// --- cursors ---------------------------------------------------------------------------

struct TCursorCase {
  // Id is the program's cursor resource. Dx and Dy give the sign that DarkFrom's mean offset,
  // after Sign, must have on each axis.
  WORD Id;
  int Dx;  // where the picture's mass lies from the hot spot (-1, 0, 1)
  int Dy;
};
// Id 8009 is left out of this table; the UnknownResources test expects loading it to fail.
const TCursorCase kAppCursors[] = {
    {8000, 0, 0},  {8001, 0, 1},   {8002, -1, 0}, {8003, 1, 0},  {8004, 0, -1}, {8005, 1, -1},
    {8006, -1, -1}, {8007, 1, 1},  {8008, -1, 1}, {8010, -1, 0}, {8011, 0, -1}, {8012, -1, -1},
    {8014, 0, 0},
};

// The mean offset of the dark pixels from a point.
QPointF DarkFrom(const QImage& Image, QPoint From) {
  // DarkFrom counts only pixels that are mostly opaque (alpha above 128) and dark (gray below 80).
  // If there are none, it answers (0, 0), which Sign turns into 0 on both axes.
  double x = 0, y = 0;
  int n = 0;
  for (int j = 0; j < Image.height(); ++j)
    for (int i = 0; i < Image.width(); ++i) {
      const QRgb c = Image.pixel(i, j);
      if (qAlpha(c) > 128 && qGray(c) < 80) {
        x += i - From.x();
        y += j - From.y();
        ++n;
      }
    }
  return n ? QPointF(x / n, y / n) : QPointF();
}

// Sign has a dead zone of 1.5 pixels, so a centred picture that is off by a pixel still counts as
// 0. A mean of 2.0 gives 1, and -1.2 gives 0.
int Sign(double v) { return v > 1.5 ? 1 : v < -1.5 ? -1 : 0; }

TEST(Cursors, TheProgramsCursorsArePicturesThatPointTheirWay) {
  const HINSTANCE module = GetModuleHandle(nullptr);
  ASSERT_NE(module, nullptr);
  // Each cursor gets a 34-pixel slot: its 32-pixel picture plus a 2-pixel gap. One extra slot
  // holds the named pointer cursor, so the 13 table cursors give a width of 14 × 34 = 476.
  QImage sheet(34 * int(std::size(kAppCursors)) + 34, 34, QImage::Format_ARGB32);
  sheet.fill(QColor(200, 210, 220));
  QPainter painter(&sheet);
  int at = 0;
  for (const TCursorCase& c : kAppCursors) {
    SCOPED_TRACE(c.Id);
    const HCURSOR h = LoadCursor(module, MAKEINTRESOURCE(c.Id));
    ASSERT_NE(h, nullptr);
    // Loading the same resource again must give back the identical handle, not a new one.
    EXPECT_EQ(LoadCursor(module, MAKEINTRESOURCE(c.Id)), h);  // shared: the same each time
    const QCursor cursor = CursorFromHandle(h);
    const QImage picture = cursor.pixmap().toImage();
    ASSERT_EQ(picture.size(), QSize(32, 32));
    const QPoint hot = cursor.hotSpot();
    // The hot spot, or the pixel left of it, must be visible. std::max keeps the left neighbour
    // inside the picture when the hot spot is at x = 0.
    EXPECT_GT(qAlpha(picture.pixel(hot)) + qAlpha(picture.pixel(std::max(hot.x() - 1, 0), hot.y())), 0);
    const QPointF mass = DarkFrom(picture, hot);
    EXPECT_EQ(Sign(mass.x()), c.Dx);
    EXPECT_EQ(Sign(mass.y()), c.Dy);
    // DestroyCursor reports success on a shared cursor, yet the next line expects the handle to
    // still show the same picture.
    EXPECT_TRUE(DestroyCursor(h));  // shared cursors stay
    EXPECT_EQ(CursorFromHandle(h).pixmap().toImage(), picture);
    // Each picture goes into its own slot, 1 pixel down, so the saved sheet shows every cursor
    // side by side.
    painter.drawImage(2 + 34 * at++, 1, picture);
  }
  const HCURSOR pointer = LoadCursor(module, u"vdx_pointer");
  ASSERT_NE(pointer, nullptr);
  // Cursors loaded by name are found regardless of letter case, and they share one handle.
  EXPECT_EQ(LoadCursor(module, u"VDX_POINTER"), pointer);
  EXPECT_EQ(CursorFromHandle(pointer).hotSpot(), QPoint(15, 15));
  painter.drawImage(2 + 34 * at, 1, CursorFromHandle(pointer).pixmap().toImage());
  painter.end();
  // The sheet is saved next to the executable so that the pictures can be looked at. A failed save
  // fails the test.
  const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
  QDir().mkpath(dir);
  EXPECT_TRUE(sheet.save(dir + QStringLiteral("/cursors.png")));
}

TEST(Cursors, UnknownResourcesAndSystemCursors) {
  SetLastError(0);
  // Last error is cleared first, so ERROR_RESOURCE_NAME_NOT_FOUND can only come from this lookup.
  EXPECT_EQ(LoadCursor(GetModuleHandle(nullptr), MAKEINTRESOURCE(8009)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(LoadCursor(GetModuleHandle(nullptr), u"NOSUCHCURSOR"), nullptr);
  // A null module loads system cursors only, so the program's own ids are not found through it.
  EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(8000)), nullptr);  // not the system's
  EXPECT_EQ(GetModuleHandle(u"other.dll"), nullptr);
  struct TSystem {
    LPCWSTR Id;
    Qt::CursorShape Shape;
  };
  const TSystem system[] = {{IDC_ARROW, Qt::ArrowCursor},        {IDC_IBEAM, Qt::IBeamCursor},
                            {IDC_SIZEWE, Qt::SizeHorCursor},     {IDC_SIZENS, Qt::SizeVerCursor},
                            {IDC_HAND, Qt::PointingHandCursor}, {IDC_NO, Qt::ForbiddenCursor}};
  for (const TSystem& s : system) {
    const HCURSOR h = LoadCursor(nullptr, s.Id);
    ASSERT_NE(h, nullptr);
    // Each system cursor id is checked to map to the Qt shape in its row.
    EXPECT_EQ(CursorFromHandle(h).shape(), s.Shape);
  }
  // A null handle is expected to give the arrow shape.
  EXPECT_EQ(CursorFromHandle(nullptr).shape(), Qt::ArrowCursor);
}

TEST(Cursors, SetCursorAnswersThePreviousOne) {
  const HCURSOR a = LoadCursor(GetModuleHandle(nullptr), MAKEINTRESOURCE(8010));
  const HCURSOR b = LoadCursor(nullptr, IDC_CROSS);
  // SetCursor answers the cursor it replaces. The first answer is kept so that the last call can
  // put the original cursor back for later tests.
  const HCURSOR before = SetCursor(a);
  EXPECT_EQ(GetCursor(), a);
  EXPECT_EQ(SetCursor(b), a);
  EXPECT_EQ(SetCursor(before), b);
}

// --- message names --------------------------------------------------------------------

TEST(ControlMessages, LogsNameTheEditComboAndListMessages) {
  struct TCase {
    UINT Msg;
    const char* Name;
  };
  const TCase cases[] = {{EM_SETSEL, "EM_SETSEL"},          {EM_SHOWBALLOONTIP, "EM_SHOWBALLOONTIP"},
                         {EM_LIMITTEXT, "EM_LIMITTEXT"},    {CB_SETDROPPEDWIDTH, "CB_SETDROPPEDWIDTH"},
                         {CB_GETCOMBOBOXINFO, "CB_GETCOMBOBOXINFO"}, {LB_GETITEMRECT, "LB_GETITEMRECT"},
                         {TTM_POP, "0x041C"},               // a WM_USER message keeps its number
                         {WM_CUT, "WM_CUT"}};
  // MessageName's answer is compared as text with the expected name.
  for (const TCase& c : cases) EXPECT_EQ(MessageName(c.Msg), c.Name);
}

}  // namespace
