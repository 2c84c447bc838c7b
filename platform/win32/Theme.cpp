// The theme functions over the application's QStyle.

#include "platform/win32/Theme.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "platform/win32/GdiInternal.h"
#include "platform/win32/LogCategories.h"
#include "platform/win32/Messages.h"
#include "platform/win32/WinUser.h"

using namespace gdi;

namespace {

// Each theme handle carries one of these classes, and KnownPart, Paint and GetThemePartSize all
// switch on it to decide which parts exist, how they are drawn and how large they are.
enum class ThemeClass { Button, Header, TreeView, ComboBox, ScrollBar, Progress, Edit, ToolTip, Spin };

// The object behind an HTHEME, created by Open and resolved by GetTheme; name points at one of
// Open's static class strings and appears in log text, and dpi scales GetThemePartSize results, 96
// meaning unscaled.
struct ThemeObject : GdiObject {
  ThemeObject() : GdiObject(OBJ_THEME) {}
  ThemeClass cls = ThemeClass::Button;
  const char* name = "button";
  UINT dpi = 96;
};

// Read by IsThemeActive and swapped by SetThemeActive; being atomic, any thread may query it.
std::atomic<bool> g_themeActive{true};
// Only the GUI thread switches the scheme (tests, the application's setup).
QString g_colorScheme;
// IsAppThemed requires STAP_ALLOW_CONTROLS, so clearing that bit makes Open return null for every
// class list.
std::atomic<DWORD> g_appProperties{STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS | STAP_ALLOW_WEBCONTENT};

// True only when the application object is a QApplication, the case in which widgets and
// QApplication::style() exist; with only a QCoreApplication, or none, it is false.
bool HaveStyle() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// Callers treat an empty result as an unknown or closed handle and answer E_HANDLE.
std::shared_ptr<ThemeObject> GetTheme(HTHEME h) { return LookupAs<ThemeObject>(h, OBJ_THEME); }

// The last part of a state group of four (normal, hot, pressed, disabled).
struct Look {
  bool hot = false, pressed = false, disabled = false;
};

// State ids count from 1 in groups of four, so (state - 1) % 4 gives the position: state 6 gives 1
// (hot), state 8 gives 3 (disabled); a state of 0 or below gives a negative remainder and falls to
// the normal look.
Look LookOf(int stateInGroup) {
  Look l;
  switch ((stateInGroup - 1) % 4) {
    case 1: l.hot = true; break;
    case 2: l.pressed = true; break;
    case 3: l.disabled = true; break;
    default: break;
  }
  return l;
}

// Sets the state flags and the palette's colour group (the palette first).
void ApplyLook(QStyleOption& opt, const Look& l) {
  // Callers assign opt.palette before calling this, because assigning a palette afterwards would
  // replace the colour group chosen here.
  opt.palette.setCurrentColorGroup(l.disabled ? QPalette::Disabled : QPalette::Active);
  // A disabled look clears State_Enabled instead of adding a flag, so a disabled part is drawn
  // with no state bits at all.
  opt.state = l.disabled ? QStyle::State_None : QStyle::State_Enabled;
  if (l.hot) opt.state |= QStyle::State_MouseOver;
  if (l.pressed) opt.state |= QStyle::State_Sunken;
}

// Every id between a class's first and last named part counts as known; Edit accepts only its four
// listed ids. Open, draw and size queries all use this as their gate.
bool KnownPart(ThemeClass cls, int part) {
  switch (cls) {
    case ThemeClass::Button: return part >= BP_PUSHBUTTON && part <= BP_USERBUTTON;
    case ThemeClass::Header: return part >= HP_HEADERITEM && part <= HP_HEADERSORTARROW;
    case ThemeClass::TreeView: return part >= TVP_TREEITEM && part <= TVP_HOTGLYPH;
    case ThemeClass::ComboBox: return part >= CP_DROPDOWNBUTTON && part <= CP_DROPDOWNBUTTONLEFT;
    case ThemeClass::ScrollBar: return part >= SBP_ARROWBTN && part <= SBP_SIZEBOX;
    case ThemeClass::Progress: return part >= PP_BAR && part <= PP_FILLVERT;
    case ThemeClass::Edit:
      return part == EP_EDITTEXT || part == EP_BACKGROUND || part == EP_BACKGROUNDWITHBORDER ||
             part == EP_EDITBORDER_NOSCROLL;
    case ThemeClass::ToolTip: return part >= TTP_STANDARD && part <= TTP_BALLOONTITLE;
    case ThemeClass::Spin: return part >= SPNP_UP && part <= SPNP_DOWNHORZ;
  }
  // Reached only for a value outside the enumeration.
  return false;
}

// Shared bevel for push buttons, combo drop buttons, scroll arrows and thumbs, and spin buttons;
// defaulted adds the style's default-button feature.
void ButtonPanel(QStyle* style, QPainter& p, const QRect& r, const Look& look, bool defaulted) {
  QStyleOptionButton opt;
  opt.rect = r;
  opt.palette = QApplication::palette();
  ApplyLook(opt, look);
  if (defaulted) opt.features |= QStyleOptionButton::DefaultButton;
  style->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, nullptr);
}

void ArrowIn(QStyle* style, QPainter& p, const QRect& r, QStyle::PrimitiveElement arrow, const Look& look) {
  QStyleOption opt;
  // The arrow is a square of half the shorter side, at least 1 pixel, centred: a 20 by 16
  // rectangle gives an 8 by 8 arrow around its centre.
  const int s = std::max(1, std::min(r.width(), r.height()) / 2);
  opt.rect = QRect(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
  opt.palette = QApplication::palette();
  ApplyLook(opt, look);
  style->drawPrimitive(arrow, &opt, &p, nullptr);
}

// The caller has already set the painter's clip and may have trimmed r; any part id reaching here
// has passed KnownPart, while state ids are taken as given.
void Paint(ThemeClass cls, QStyle* style, QPainter& p, const QRect& r, int part, int state) {
  const QPalette pal = QApplication::palette();
  switch (cls) {
    case ThemeClass::Button: {
      if (part == BP_PUSHBUTTON || part == BP_USERBUTTON) {
        // PBS_DEFAULTED is not passed to LookOf; it is drawn with the normal look plus the
        // default-button feature.
        ButtonPanel(style, p, r, LookOf(state == PBS_DEFAULTED ? PBS_NORMAL : state), state == PBS_DEFAULTED);
      } else if (part == BP_CHECKBOX || part == BP_RADIOBUTTON) {
        // The glyph is square, centred in the rectangle.
        const int side = std::min(r.width(), r.height());
        QStyleOptionButton opt;
        // For a 30 by 16 rectangle side is 16 and the indicator starts 7 pixels in from the left.
        opt.rect = QRect(r.left() + (r.width() - side) / 2, r.top() + (r.height() - side) / 2, side, side);
        opt.palette = pal;
        ApplyLook(opt, LookOf(state));
        // For example, state 6 gives group 1 and LookOf(6) gives hot, a hot checked box; any group
        // above 2 is drawn unchecked.
        const int group = (state - 1) / 4;  // unchecked, checked, mixed
        opt.state |= group == 1 ? QStyle::State_On : (group == 2 ? QStyle::State_NoChange : QStyle::State_Off);
        style->drawPrimitive(part == BP_CHECKBOX ? QStyle::PE_IndicatorCheckBox : QStyle::PE_IndicatorRadioButton,
                             &opt, &p, nullptr);
      } else {
        // Any other button part is drawn as a group-box frame, and only GBS_DISABLED changes its
        // state.
        QStyleOptionFrame opt;
        opt.rect = r;
        opt.palette = pal;
        opt.lineWidth = 1;
        opt.state = state == GBS_DISABLED ? QStyle::State_None : QStyle::State_Enabled;
        style->drawPrimitive(QStyle::PE_FrameGroupBox, &opt, &p, nullptr);
      }
      break;
    }
    case ThemeClass::Header: {
      if (part == HP_HEADERSORTARROW) {
        QStyleOptionHeader opt;
        opt.rect = r;
        opt.palette = pal;
        opt.state = QStyle::State_Enabled;
        // Every state other than HSAS_SORTEDDOWN draws the upward arrow.
        opt.sortIndicator = state == HSAS_SORTEDDOWN ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
        style->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &opt, &p, nullptr);
      } else {
        QStyleOptionHeader opt;
        opt.rect = r;
        opt.palette = pal;
        ApplyLook(opt, LookOf(state));
        opt.orientation = Qt::Horizontal;
        // Left and right items map to the first and last header positions; every other header part
        // is drawn as a middle section.
        opt.position = part == HP_HEADERITEMLEFT ? QStyleOptionHeader::Beginning
                                                 : (part == HP_HEADERITEMRIGHT ? QStyleOptionHeader::End
                                                                               : QStyleOptionHeader::Middle);
        style->drawControl(QStyle::CE_HeaderSection, &opt, &p, nullptr);
      }
      break;
    }
    case ThemeClass::TreeView: {
      if (part == TVP_GLYPH || part == TVP_HOTGLYPH) {
        QStyleOption opt;
        opt.rect = r;
        opt.palette = pal;
        // State_Children makes the branch indicator draw an expand glyph, and State_Open switches
        // it to the opened form.
        opt.state = QStyle::State_Enabled | QStyle::State_Children;
        if (part == TVP_HOTGLYPH) opt.state |= QStyle::State_MouseOver;
        if (state == GLPS_OPENED) opt.state |= QStyle::State_Open;
        style->drawPrimitive(QStyle::PE_IndicatorBranch, &opt, &p, nullptr);
      } else if (part == TVP_TREEITEM) {
        QStyleOptionViewItem opt;
        opt.rect = r;
        opt.palette = pal;
        opt.state = state == TREIS_DISABLED ? QStyle::State_None : QStyle::State_Enabled;
        if (state == TREIS_HOT) opt.state |= QStyle::State_MouseOver;
        if (state == TREIS_SELECTED || state == TREIS_SELECTEDNOTFOCUS) opt.state |= QStyle::State_Selected;
        // State_Active separates a focused selection from TREIS_SELECTEDNOTFOCUS, which is drawn
        // selected but inactive.
        if (state == TREIS_SELECTED) opt.state |= QStyle::State_Active;
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, &p, nullptr);
      } else {
        // Remaining tree parts are a one-pixel line in the Mid colour across the rectangle's
        // vertical centre.
        p.setPen(pal.color(QPalette::Mid));
        p.drawLine(r.left(), r.center().y(), r.right(), r.center().y());
      }
      break;
    }
    case ThemeClass::ComboBox: {
      const Look look = LookOf(state);
      if (part == CP_DROPDOWNBUTTON || part == CP_DROPDOWNBUTTONRIGHT || part == CP_DROPDOWNBUTTONLEFT) {
        ButtonPanel(style, p, r, look, false);
        ArrowIn(style, p, r, QStyle::PE_IndicatorArrowDown, look);
      } else {
        QStyleOptionFrame opt;
        opt.rect = r;
        opt.palette = pal;
        opt.lineWidth = 1;
        ApplyLook(opt, look);
        // CP_READONLY is drawn as a command-button panel; other non-button combo parts as a
        // line-edit panel.
        style->drawPrimitive(part == CP_READONLY ? QStyle::PE_PanelButtonCommand : QStyle::PE_PanelLineEdit, &opt,
                             &p, nullptr);
      }
      break;
    }
    case ThemeClass::ScrollBar: {
      // Scroll bar parts as the style's buttons, arrows and track colours.
      switch (part) {
        case SBP_ARROWBTN: {
          const Look look = LookOf(state);
          ButtonPanel(style, p, r, look, false);
          const QStyle::PrimitiveElement arrows[] = {QStyle::PE_IndicatorArrowUp, QStyle::PE_IndicatorArrowDown,
                                                     QStyle::PE_IndicatorArrowLeft, QStyle::PE_IndicatorArrowRight};
          // States come in groups of four per direction: up, down, left, right. State 10 gives
          // group 2 (left) and LookOf(10) gives hot; groups beyond 3 are clamped to right.
          ArrowIn(style, p, r, arrows[std::clamp((state - 1) / 4, 0, 3)], look);
          break;
        }
        case SBP_THUMBBTNHORZ:
        case SBP_THUMBBTNVERT:
          ButtonPanel(style, p, r, LookOf(state), false);
          break;
        case SBP_LOWERTRACKHORZ:
        case SBP_UPPERTRACKHORZ:
        case SBP_LOWERTRACKVERT:
        case SBP_UPPERTRACKVERT: {
          const Look look = LookOf(state);
          // Tracks darken the window colour by 8 percent, or by 25 when pressed; hot and disabled
          // tracks look normal.
          QColor track = pal.color(QPalette::Window).darker(look.pressed ? 125 : 108);
          p.fillRect(r, track);
          break;
        }
        case SBP_SIZEBOX: {
          QStyleOptionSizeGrip grip;
          grip.rect = r;
          grip.palette = pal;
          grip.state = QStyle::State_Enabled;
          grip.corner = Qt::BottomRightCorner;
          style->drawControl(QStyle::CE_SizeGrip, &grip, &p, nullptr);
          break;
        }
        default:
          break;  // grippers: the style's thumb carries no gripper
      }
      break;
    }
    case ThemeClass::Progress: {
      QStyleOptionProgressBar opt;
      opt.rect = r;
      opt.palette = pal;
      opt.state = QStyle::State_Enabled;
      opt.minimum = 0;
      opt.maximum = 100;
      // Progress is fixed at 100 of 0 to 100, so chunk and fill parts cover the whole rectangle;
      // only PP_BAR and PP_BARVERT draw the groove.
      opt.progress = 100;
      const bool vertical = part == PP_BARVERT || part == PP_CHUNKVERT || part == PP_FILLVERT;
      if (!vertical) opt.state |= QStyle::State_Horizontal;
      style->drawControl(part == PP_BAR || part == PP_BARVERT ? QStyle::CE_ProgressBarGroove
                                                               : QStyle::CE_ProgressBarContents,
                         &opt, &p, nullptr);
      break;
    }
    case ThemeClass::Edit: {
      QStyleOptionFrame opt;
      opt.rect = r;
      opt.palette = pal;
      // EP_BACKGROUND is drawn without a frame line, the other edit parts with a 1-pixel line.
      opt.lineWidth = part == EP_BACKGROUND ? 0 : 1;
      opt.state = state == ETS_DISABLED ? QStyle::State_None : QStyle::State_Enabled;
      if (state == ETS_HOT) opt.state |= QStyle::State_MouseOver;
      if (state == ETS_FOCUSED) opt.state |= QStyle::State_HasFocus;
      if (state == ETS_READONLY) opt.state |= QStyle::State_ReadOnly;
      style->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, nullptr);
      break;
    }
    case ThemeClass::ToolTip: {
      QStyleOptionFrame opt;
      opt.rect = r;
      // A palette built from the tooltip colours, with Window set as well, so the tip panel fills
      // with ToolTipBase whichever role the style reads.
      opt.palette = QPalette(pal.color(QPalette::ToolTipText), pal.color(QPalette::ToolTipBase));
      opt.palette.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
      opt.state = QStyle::State_Enabled;
      style->drawPrimitive(QStyle::PE_PanelTipLabel, &opt, &p, nullptr);
      break;
    }
    case ThemeClass::Spin: {
      const Look look = LookOf(state);
      ButtonPanel(style, p, r, look, false);
      const QStyle::PrimitiveElement arrows[] = {QStyle::PE_IndicatorArrowUp, QStyle::PE_IndicatorArrowDown,
                                                 QStyle::PE_IndicatorArrowRight, QStyle::PE_IndicatorArrowLeft};
      // The table is indexed by part id minus one, so its order must follow SPNP_UP through
      // SPNP_DOWNHORZ; the horizontal up and down parts get right and left arrows.
      ArrowIn(style, p, r, arrows[part - 1], look);
      break;
    }
  }
}

// The class list is split on ';' with empty entries dropped, and each name is trimmed and
// lower-cased; the first name that matches wins, so "Edit; Button" opens an edit theme. It returns
// null without setting an error when themes are off for controls.
HTHEME Open(LPCWSTR pszClassList, UINT dpi) {
  if (!pszClassList || !IsAppThemed()) return nullptr;
  const QStringList names = FromWide(pszClassList, -1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  static const struct {
    const char* name;
    ThemeClass cls;
  } kClasses[] = {
      {"button", ThemeClass::Button},     {"header", ThemeClass::Header},      {"treeview", ThemeClass::TreeView},
      {"combobox", ThemeClass::ComboBox}, {"scrollbar", ThemeClass::ScrollBar}, {"progress", ThemeClass::Progress},
      {"edit", ThemeClass::Edit},         {"tooltip", ThemeClass::ToolTip},    {"spin", ThemeClass::Spin},
  };
  for (const QString& n : names) {
    const QString key = n.trimmed().toLower();
    for (const auto& c : kClasses) {
      if (key != QLatin1String(c.name)) continue;
      auto t = std::make_shared<ThemeObject>();
      t->cls = c.cls;
      t->name = c.name;
      // A dpi of 0 is taken as 96.
      t->dpi = dpi ? dpi : 96;
      // The registered object lives until CloseThemeData unregisters this handle.
      return reinterpret_cast<HTHEME>(Register(t));
    }
  }
  LogNotCovered(lcStyle(), QStringLiteral("OpenThemeData: class list \"%1\" (the classes drawn: button, header, "
                                          "treeview, combobox, scrollbar, progress, edit, tooltip, spin)")
                               .arg(names.join(QLatin1Char(';'))));
  // Reached only when no name in the list matched a drawn class.
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

// WM_THEMECHANGED to every window that exists now (a window destroyed
// by an earlier one's handling is skipped).
void BroadcastThemeChanged() {
  // Without a QApplication there are no widgets to notify.
  if (!HaveStyle()) return;
  // Handles are gathered before sending, because a WM_THEMECHANGED handler may create or destroy
  // widgets while allWidgets would be walked.
  std::vector<HWND> windows;
  for (QWidget* w : QApplication::allWidgets())
    if (HWND h = WindowFromWidget(w)) windows.push_back(h);
  for (HWND h : windows)
    if (IsWindow(h)) SendMessage(h, WM_THEMECHANGED, 0, 0);
}

// Copies Text into Buffer of Count characters, cut and terminated.
void CopyOut(const QString& Text, WCHAR* Buffer, int Count) {
  // Count includes the terminator: Count 1 yields an empty string, and "Fusion" with Count 4
  // yields "Fus".
  if (!Buffer || Count < 1) return;
  const int n = std::min(int(Text.size()), Count - 1);
  for (int i = 0; i < n; ++i) Buffer[i] = WCHAR(Text[i].unicode());
  Buffer[n] = 0;
}

}  // namespace

// Both the flag and a QApplication are needed, so with no style themes read as inactive even if
// the flag is on.
BOOL IsThemeActive() { return g_themeActive.load() && HaveStyle() ? TRUE : FALSE; }

BOOL IsAppThemed() { return IsThemeActive() && (g_appProperties.load() & STAP_ALLOW_CONTROLS) ? TRUE : FALSE; }

void SetThemeActive(BOOL active) {
  // exchange returns the previous value, so windows are notified only on a real change, whether on
  // or off; repeating the same value sends nothing.
  if (g_themeActive.exchange(active != FALSE) != (active != FALSE)) BroadcastThemeChanged();
}

HRESULT GetCurrentThemeName(WCHAR* pszThemeFileName, int cchMaxNameChars, WCHAR* pszColorBuff, int cchMaxColorChars,
                            WCHAR* pszSizeBuff, int cchMaxSizeChars) {
  if (!IsThemeActive()) return E_FAIL;
  // The style's name stands as the theme file name, the stored scheme as the colour name, which is
  // empty until one is set, and the size name is fixed; a null buffer or a count below 1 skips
  // that output.
  CopyOut(QApplication::style()->name(), pszThemeFileName, cchMaxNameChars);
  CopyOut(g_colorScheme, pszColorBuff, cchMaxColorChars);
  CopyOut(QStringLiteral("NormalSize"), pszSizeBuff, cchMaxSizeChars);
  return S_OK;
}

// The name is stored even while themes are inactive, but windows are notified only when themes are
// active and the name changed.
void SetCurrentThemeColorScheme(const QString& Name) {
  if (g_colorScheme == Name) return;
  g_colorScheme = Name;
  if (IsThemeActive()) BroadcastThemeChanged();
}

QString CurrentThemeColorScheme() { return g_colorScheme; }

// No broadcast: the flags affect later Open calls and IsAppThemed, and handles already open stay
// valid.
void SetThemeAppProperties(DWORD dwFlags) { g_appProperties = dwFlags; }

DWORD GetThemeAppProperties() { return g_appProperties.load(); }

// The window is not used, and sizes are scaled as at 96 dpi.
HTHEME OpenThemeData(HWND, LPCWSTR pszClassList) { return Open(pszClassList, 96); }

HTHEME OpenThemeDataForDpi(HWND, LPCWSTR pszClassList, UINT dpi) { return Open(pszClassList, dpi); }

// An unknown or already closed handle gives E_HANDLE, so a second close reports an error.
HRESULT CloseThemeData(HTHEME hTheme) {
  if (!GetTheme(hTheme)) return E_HANDLE;
  Unregister(hTheme);
  return S_OK;
}

// The state id is ignored; only the class and part decide.
BOOL IsThemePartDefined(HTHEME hTheme, int iPartId, int) {
  auto t = GetTheme(hTheme);
  return t && KnownPart(t->cls, iPartId) ? TRUE : FALSE;
}

// The checks run in order (handles, rectangle, part, style), so a bad handle reports E_HANDLE
// before a null rectangle does. After them every path, even one that draws nothing, returns S_OK.
HRESULT DrawThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, LPCRECT pRect, LPCRECT pClipRect) {
  auto t = GetTheme(hTheme);
  auto dc = LookupAs<DcObject>(hdc, OBJ_DC);
  if (!t || !dc) return E_HANDLE;
  if (!pRect) return E_POINTER;
  if (!KnownPart(t->cls, iPartId)) {
    LogNotCovered(lcStyle(), QStringLiteral("DrawThemeBackground: part %1 of class %2 (not drawn)")
                                 .arg(iPartId)
                                 .arg(QLatin1String(t->name)));
    return E_INVALIDARG;
  }
  if (!HaveStyle()) return E_FAIL;
  const Mapping m = dc->Map();
  // The logical rectangle goes through the DC's mapping to device pixels, and the clip rectangle
  // below is mapped the same way.
  QRect r = m.MapRect(pRect->left, pRect->top, pRect->right, pRect->bottom);
  if (r.isEmpty()) return S_OK;
  SurfaceAccess access(*dc, true);
  QImage* image = access.image();
  // A DC without an image surface has nothing to draw on, and that counts as success.
  if (!image) return S_OK;
  // The clip is the DC's effective clip, narrowed by the optional clip rectangle and then by the
  // part rectangle, and stops early once empty.
  QRegion clip = EffectiveClip(*dc);
  if (pClipRect) clip &= m.MapRect(pClipRect->left, pClipRect->top, pClipRect->right, pClipRect->bottom);
  if (clip.isEmpty()) return S_OK;
  clip &= r;  // parts never reach outside their rectangle
  if (clip.isEmpty()) return S_OK;
  // The style may render a part through a pixmap of its size: a part far
  // larger than the surface is drawn as the visible piece of it (with a
  // margin, so that borders on screen stay where they are).
  if (int64_t(r.width()) * r.height() > int64_t(4096) * 4096)
    r &= clip.boundingRect().adjusted(-64, -64, 64, 64);
  // By here a 5000 by 5000 part, 25 million pixels and over the 4096 squared limit, seen through a
  // 100 by 100 clip, has shrunk to at most 228 by 228 pixels around that clip.
  QPainter painter(image);
  painter.setClipRegion(clip);
  // The application's current style draws, so a style change shows on the next call without
  // reopening the theme.
  Paint(t->cls, QApplication::style(), painter, r, iPartId, iStateId);
  return S_OK;
}

// The DC is optional but must be valid when given, and the state id is ignored. Parts with no
// fixed size report 0 by 0.
HRESULT GetThemePartSize(HTHEME hTheme, HDC hdc, int iPartId, int, LPCRECT prc, THEMESIZE eSize, SIZE* psz) {
  auto t = GetTheme(hTheme);
  if (!t) return E_HANDLE;
  if (!psz) return E_POINTER;
  if (hdc && !LookupAs<DcObject>(hdc, OBJ_DC)) return E_HANDLE;
  if (!KnownPart(t->cls, iPartId)) return E_INVALIDARG;
  if (!HaveStyle()) return E_FAIL;
  QStyle* style = QApplication::style();
  // Metrics scale by dpi/96 and round to nearest: 13 at 144 dpi is 19.5, giving 20.
  auto scaled = [&](int v) { return LONG(std::lround(v * double(t->dpi) / 96.0)); };
  // The style's scroll bar width is the basis for drop buttons, scroll arrows, size boxes and spin
  // buttons.
  const int bar = style->pixelMetric(QStyle::PM_ScrollBarExtent);
  SIZE s{0, 0};
  switch (t->cls) {
    case ThemeClass::Button:
      if (iPartId == BP_CHECKBOX) s = SIZE{scaled(style->pixelMetric(QStyle::PM_IndicatorWidth)),
                                           scaled(style->pixelMetric(QStyle::PM_IndicatorHeight))};
      else if (iPartId == BP_RADIOBUTTON) s = SIZE{scaled(style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth)),
                                                   scaled(style->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight))};
      break;
    case ThemeClass::TreeView:
      // A 9-pixel glyph at 144 dpi is 13.5, which rounds to 14 by 14.
      if (iPartId == TVP_GLYPH || iPartId == TVP_HOTGLYPH) s = SIZE{scaled(9), scaled(9)};
      break;
    case ThemeClass::Header:
      if (iPartId == HP_HEADERSORTARROW) s = SIZE{scaled(9), scaled(5)};
      break;
    case ThemeClass::ComboBox:
      if (iPartId == CP_DROPDOWNBUTTON || iPartId == CP_DROPDOWNBUTTONRIGHT || iPartId == CP_DROPDOWNBUTTONLEFT)
        s = SIZE{scaled(bar), scaled(bar)};
      break;
    case ThemeClass::ScrollBar:
      if (iPartId == SBP_ARROWBTN || iPartId == SBP_SIZEBOX) s = SIZE{scaled(bar), scaled(bar)};
      break;
    case ThemeClass::Spin:
      // Each spin part is a full bar wide and half a bar high, halved before scaling: a bar of 17
      // gives 17 by 8 at 96 dpi.
      s = SIZE{scaled(bar), scaled(bar / 2)};
      break;
    default:
      break;
  }
  // TS_DRAW: the size the part is drawn at in the given rectangle.
  if (eSize == TS_DRAW && prc && s.cx == 0 && s.cy == 0) s = SIZE{prc->right - prc->left, prc->bottom - prc->top};
  *psz = s;
  // Parts without a size here, and not rescued by TS_DRAW with a rectangle, still succeed with 0
  // by 0.
  return S_OK;
}
