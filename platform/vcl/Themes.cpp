// The style manager, the style services of the defined styles and of the
// system style, the style painter and the application palette.

#include "platform/vcl/Themes.h"

#include "platform/vcl/Graphics.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPalette>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/vcl/LogCategories.h"
#include "platform/vcl/StyleDefinitions.h"
#include "platform/win32/Theme.h"

using namespace vclstyles;

// The compiled-in style definitions live in a static library, so their
// resource initialiser has to be called explicitly.
static void InitStyleResources() { Q_INIT_RESOURCE(TfStyles); }

namespace {

// A colour whose top byte is 0xFF stands for an entry of the system colour table, held in its low
// 24 bits; GetSystemColor tests for this mark and strips it. Plain colours have a top byte of 0
// and pass through unchanged.
constexpr TColor kSystemColorBase = TColor(0xFF000000u);

// Marks a system colour index. Example: SysColorConstant(COLOR_WINDOWTEXT) gives 0xFF000000 |
// COLOR_WINDOWTEXT, and GetSystemColor maps it back to that table entry. DrawText uses it as the
// last fallback for text.
TColor SysColorConstant(int index) { return TColor(0xFF000000u | uint32_t(index)); }

// Takes only the red, green and blue bytes of the COLORREF and gives an opaque QColor. Palette
// passes it colours read from the resolved tables.
QColor RgbToQColor(TColor c) {
  const COLORREF v = COLORREF(c);
  return QColor(GetRValue(v), GetGValue(v), GetBValue(v));
}

// Looks within a family, decoded from the details.
int LookOf(int state) { return (state - 1) % 4; }  // 0 normal, 1 hot, 2 pressed, 3 disabled

// ---------------------------------------------------------------------------
// Drawing helpers over the DC's own brush and pen (no objects are created).

class Painter {
 public:
  // Selects the stock DC brush and DC pen, so later calls only set their colours with
  // SetDCBrushColor and SetDCPenColor and create no GDI objects. DrawElement's SaveDC/RestoreDC
  // brings back the objects that were selected before.
  explicit Painter(HDC dc) : dc_(dc) {
    SetROP2(dc_, R2_COPYPEN);
    SelectObject(dc_, GetStockObject(DC_BRUSH));
    SelectObject(dc_, GetStockObject(DC_PEN));
  }

  // Does nothing for kNoColor or for an empty or inverted rectangle, so callers may pass Inset
  // results that collapsed. PATCOPY paints the selected DC brush, which holds the colour set just
  // before.
  void Fill(const RECT& r, TColor c) const {
    if (c == kNoColor || r.right <= r.left || r.bottom <= r.top) return;
    SetDCBrushColor(dc_, COLORREF(c));
    PatBlt(dc_, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
  }
  // Top to bottom (vertical) or left to right, one band per colour step.
  void Gradient(const RECT& r, TColor from, TColor to, bool vertical = true) const {
    // When only one end has a colour, the whole rectangle is filled flat with that colour. When
    // neither has one, Fill receives kNoColor and draws nothing.
    if (from == kNoColor || to == kNoColor) return Fill(r, from == kNoColor ? to : from);
    // n is the number of rows (vertical) or columns (horizontal), and each row or column gets its
    // own colour step.
    const int n = vertical ? r.bottom - r.top : r.right - r.left;
    if (n <= 0 || r.right <= r.left || r.bottom <= r.top) return;
    // Step i sits at i/(n-1), so the first row is exactly `from` and the last row is exactly `to`.
    // With n == 1 there is no division and the single row takes `from`.
    auto at = [&](int i) { return n > 1 ? Blend(from, to, double(i) / (n - 1)) : from; };
    int start = 0;
    TColor run = at(0);
    // Rows of equal colour are merged into one Fill. The extra pass at i == n flushes the last
    // run. Example: rows A, A, B, C give fills [0,2) A, [2,3) B and [3,4) C.
    for (int i = 1; i <= n; ++i) {
      const TColor c = i < n ? at(i) : run;
      if (i < n && c == run) continue;
      Fill(vertical ? RECT{r.left, r.top + start, r.right, r.top + i} : RECT{r.left + start, r.top, r.left + i, r.bottom},
           run);
      start = i;
      run = c;
    }
  }
  // A one-pixel-high line from x1 up to, but not including, x2. VLine is the same in the other
  // direction.
  void HLine(int x1, int x2, int y, TColor c) const { Fill(RECT{x1, y, x2, y + 1}, c); }
  void VLine(int x, int y1, int y2, TColor c) const { Fill(RECT{x, y1, x + 1, y2}, c); }
  // Draws the outline inside r: the bottom and right lines sit at bottom-1 and right-1, matching
  // RECT's exclusive right and bottom edges.
  void Frame(const RECT& r, TColor c) const {
    if (c == kNoColor || r.right - r.left < 1 || r.bottom - r.top < 1) return;
    HLine(r.left, r.right, r.top, c);
    HLine(r.left, r.right, r.bottom - 1, c);
    VLine(r.left, r.top, r.bottom, c);
    VLine(r.right - 1, r.top, r.bottom, c);
  }
  // A frame with its four corner pixels left out.
  void RoundFrame(const RECT& r, TColor c) const {
    // A rectangle narrower or lower than 3 pixels has no room once its corners are left out, so it
    // gets the plain frame.
    if (c == kNoColor || r.right - r.left < 3 || r.bottom - r.top < 3) return Frame(r, c);
    HLine(r.left + 1, r.right - 1, r.top, c);
    HLine(r.left + 1, r.right - 1, r.bottom - 1, c);
    VLine(r.left, r.top + 1, r.bottom - 1, c);
    VLine(r.right - 1, r.top + 1, r.bottom - 1, c);
  }
  // The pen and the brush take the same colour, so the outline and the fill of the polygon match.
  void Polygon(const POINT* pts, int n, TColor c) const {
    if (c == kNoColor) return;
    SetDCBrushColor(dc_, COLORREF(c));
    SetDCPenColor(dc_, COLORREF(c));
    ::Polygon(dc_, pts, n);
  }
  // When either the fill or the border is missing, it takes the other's colour, so the ellipse
  // still draws solid.
  void Ellipse(const RECT& r, TColor fill, TColor border) const {
    if (fill == kNoColor && border == kNoColor) return;
    SetDCBrushColor(dc_, COLORREF(fill == kNoColor ? border : fill));
    SetDCPenColor(dc_, COLORREF(border == kNoColor ? fill : border));
    ::Ellipse(dc_, r.left, r.top, r.right, r.bottom);
  }
  // Sets only the pen colour; a polyline fills nothing.
  void Polyline(const POINT* pts, int n, TColor c) const {
    if (c == kNoColor) return;
    SetDCPenColor(dc_, COLORREF(c));
    ::Polyline(dc_, pts, n);
  }

  // A triangle pointing up (0), down (1), left (2) or right (3), centred.
  void Arrow(const RECT& r, int direction, TColor c) const {
    // s is half the base, at least 2 pixels. The triangle's height s is centred on the middle of
    // r. Example: a 16 by 16 rect at the origin gives s=4 and d=2; pointing up, its corners are
    // (4,10), (12,10) and the apex (8,6).
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int s = std::max(2, std::min(w, h) / 4);  // half the base
    const int cx = r.left + w / 2, cy = r.top + h / 2;
    const int d = s / 2;
    POINT p[3];
    // A direction outside 0 to 2 draws the right-pointing arrow.
    switch (direction) {
      case 0: p[0] = {cx - s, cy + d}; p[1] = {cx + s, cy + d}; p[2] = {cx, cy + d - s}; break;
      case 1: p[0] = {cx - s, cy - d}; p[1] = {cx + s, cy - d}; p[2] = {cx, cy - d + s}; break;
      case 2: p[0] = {cx + d, cy - s}; p[1] = {cx + d, cy + s}; p[2] = {cx + d - s, cy}; break;
      default: p[0] = {cx - d, cy - s}; p[1] = {cx - d, cy + s}; p[2] = {cx - d + s, cy}; break;
    }
    Polygon(p, 3, c);
  }

 private:
  HDC dc_;
};

// Shrinks each side by dx or dy. The result can be empty or inverted, and Fill and Frame then skip
// it.
RECT Inset(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy}; }

// The largest square centred in r.
RECT CenteredSquare(const RECT& r) {
  // Example: a 20 by 10 rect gives side 10, placed 5 pixels in from the left. A negative size
  // gives a zero-sized square.
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int side = std::max(0, std::min(w, h));
  const int x = r.left + (w - side) / 2, y = r.top + (h - side) / 2;
  return RECT{x, y, x + side, y + side};
}

// The gradient fills the inside of a one-pixel border, and the border (rounded or square) is then
// drawn around it.
void PaintRaised(const Painter& p, const RECT& r, const ElementColors& c, bool rounded) {
  p.Gradient(Inset(r, 1, 1), c.gradient1, c.gradient2);
  if (rounded) p.RoundFrame(r, c.border);
  else p.Frame(r, c.border);
}

// ---------------------------------------------------------------------------
// Margins of the content inside each element.

RECT ContentMargins(const TThemedElementDetails& d) {
  // Gives the inset from an element's bounds to the area where its content (text or glyph) goes,
  // by family and part. Families not listed get no margin. GetElementContentRect applies it.
  switch (d.Element) {
    case teButton: return d.Part == 2 || d.Part == 3 ? RECT{1, 1, 1, 1} : RECT{3, 3, 3, 3};
    case teCategoryButtons: return RECT{3, 3, 3, 3};
    case teComboBox: return RECT{2, 2, 2, 2};
    case teEdit: return d.Part == 3 ? RECT{0, 0, 0, 0} : RECT{2, 2, 2, 2};
    case teGrid: return RECT{2, 1, 2, 1};
    case teHeader: return d.Part == 4 ? RECT{0, 0, 0, 0} : RECT{4, 2, 4, 2};
    case teProgress: return d.Part <= 2 ? RECT{1, 1, 1, 1} : RECT{0, 0, 0, 0};
    case teScrollBar: return RECT{1, 1, 1, 1};
    case teTab: return d.Part == 1 ? RECT{4, 2, 4, 2} : RECT{2, 2, 2, 2};
    case teToolBar: return d.Part == 1 ? RECT{3, 3, 3, 3} : RECT{0, 0, 0, 0};
  }
  return RECT{0, 0, 0, 0};
}

// ---------------------------------------------------------------------------
// Styles

// A style made from a style definition.
class TCustomStyle final : public TCustomStyleServices {
 public:
  // Builds the colour tables once. They are const and shared, so every Tables() call hands out the
  // same object for the style's lifetime.
  explicit TCustomStyle(const StyleDefinition& definition)
      : name_(definition.name),
        description_(definition.description),
        author_(definition.author),
        tables_(std::make_shared<const StyleTables>(BuildStyleTables(definition))) {}

  QString Name() const override { return name_; }
  QString Description() const override { return description_; }
  QString Author() const override { return author_; }
  // A style made from a definition is always enabled and available; only the system style depends
  // on the environment.
  bool Enabled() const override { return true; }
  bool Available() const override { return true; }
  bool IsSystemStyle() const override { return false; }

 protected:
  // The base class reads every colour through this.
  std::shared_ptr<const StyleTables> Tables() const override { return tables_; }

 private:
  QString name_, description_, author_;
  std::shared_ptr<const StyleTables> tables_;
};

// The system style: the system colour table's colours, painted by the visual
// themes (or classic GDI while they are off).
class TUxThemeStyle final : public TCustomStyleServices {
 public:
  // FindLocked compares names case-insensitively, so loading a file whose style bears this name is
  // refused as a duplicate.
  QString Name() const override { return QStringLiteral("Windows"); }
  QString Description() const override { return QStringLiteral("The system colours"); }
  // Follows whether the visual themes are on at the time of the call.
  bool Enabled() const override { return IsThemeActive() != FALSE; }
  // Only a widgets application (QApplication) counts as available.
  bool Available() const override { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }
  bool IsSystemStyle() const override { return true; }

 protected:
  // Rebuilt whenever the system colour table changed since the last call.
  std::shared_ptr<const StyleTables> Tables() const override {
    // Reads the whole system colour table on every call, before taking the lock. The tables are
    // rebuilt only when some entry differs from the snapshot. Callers still holding the previous
    // shared pointer keep the old tables alive.
    std::array<DWORD, kSysColorCount> now{};
    for (int i = 0; i < kSysColorCount; ++i) now[size_t(i)] = GetSysColor(i);
    // Tables() is const but updates the snapshot and the cached tables, so the mutex serialises
    // concurrent calls.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!tables_ || now != snapshot_) {
      snapshot_ = now;
      tables_ = std::make_shared<const StyleTables>(BuildStyleTables(SystemStyleDefinition()));
    }
    return tables_;
  }

  void PaintElement(HDC dc, const TThemedElementDetails& d, const RECT& r) const override;

 private:
  // These are mutable because the const Tables() refreshes them.
  mutable std::mutex mutex_;
  mutable std::array<DWORD, kSysColorCount> snapshot_{};
  mutable std::shared_ptr<const StyleTables> tables_;
};

// The theme class of a family, nullptr where the themes have none.
const char16_t* ThemeClassOf(TThemedElement e) {
  // Families without a theme class skip the theme drawing and fall through to the classic drawing
  // in PaintElement.
  switch (e) {
    case teButton: return u"BUTTON";
    case teComboBox: return u"COMBOBOX";
    case teEdit: return u"EDIT";
    case teHeader: return u"HEADER";
    case teProgress: return u"PROGRESS";
    case teScrollBar: return u"SCROLLBAR";
    default: return nullptr;
  }
}

// Edit background and border states in the text field's numbering, which
// the theme functions paint.
int ThemeStateOf(const TThemedElementDetails& d) {
  // Maps the element table's state numbers for the edit background (1 to 5) and the no-scroll edit
  // border (1 to 4) onto the ETS_ values. Out-of-range states become ETS_NORMAL, and every other
  // part passes its state through. Example: background state 3 becomes ETS_DISABLED.
  if (d.Element == teEdit && d.Part == EP_BACKGROUND) {
    const int map[] = {ETS_NORMAL, ETS_HOT, ETS_DISABLED, ETS_FOCUSED, ETS_READONLY};
    return d.State >= 1 && d.State <= 5 ? map[d.State - 1] : ETS_NORMAL;
  }
  if (d.Element == teEdit && d.Part == EP_EDITBORDER_NOSCROLL) {
    const int map[] = {ETS_NORMAL, ETS_HOT, ETS_FOCUSED, ETS_DISABLED};
    return d.State >= 1 && d.State <= 4 ? map[d.State - 1] : ETS_NORMAL;
  }
  return d.State;
}

// Theme drawing comes first, with theme data opened and closed on each call. When the themes are
// off, the family has no class, the data cannot be opened, or DrawThemeBackground fails, the
// classic GDI drawing below runs instead.
void TUxThemeStyle::PaintElement(HDC dc, const TThemedElementDetails& d, const RECT& rect) const {
  if (IsThemeActive()) {
    if (const char16_t* cls = ThemeClassOf(d.Element)) {
      if (HTHEME theme = OpenThemeData(nullptr, cls)) {
        const HRESULT hr = DrawThemeBackground(theme, dc, d.Part, ThemeStateOf(d), &rect, nullptr);
        CloseThemeData(theme);
        if (SUCCEEDED(hr)) return;
      }
    }
  }
  // Classic drawing with the system colours.
  const auto tables = Tables();
  // An element missing from the tables keeps default-constructed colours here, instead of
  // returning as the base PaintElement does.
  ElementColors c;
  if (auto it = tables->elements.find(ElementKey(d)); it != tables->elements.end()) c = it->second;
  const Painter p(dc);
  RECT r = rect;
  const int look = LookOf(d.State);
  // Turns a look (0 normal, 1 hot, 2 pressed, 3 disabled) into the DrawFrameControl flags; normal
  // adds none.
  auto frameState = [&](int lk) {
    UINT s = 0;
    if (lk == 1) s |= DFCS_HOT;
    if (lk == 2) s |= DFCS_PUSHED;
    if (lk == 3) s |= DFCS_INACTIVE;
    return s;
  };
  switch (d.Element) {
    case teButton:
      if (d.Part == 1 || d.Part == 5) {
        // State 5 gets a plain push button without any hot, pressed or inactive flag.
        DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (d.State == 5 ? 0 : frameState(look)));
      } else if (d.Part == 2 || d.Part == 3) {
        RECT box = CenteredSquare(r);
        // States come in groups of four looks: 1 to 4 (group 0), 5 to 8 (group 1, checked) and 9
        // to 12 (group 2). Example: state 6 is group 1 with look 1, a hot checked box. Group 2 of
        // a check box is drawn as a checked three-state box.
        const int group = (d.State - 1) / 4;
        UINT s = (d.Part == 2 ? DFCS_BUTTONRADIO : (group == 2 ? DFCS_BUTTON3STATE : DFCS_BUTTONCHECK)) |
                 frameState(look);
        if (group >= 1) s |= DFCS_CHECKED;
        DrawFrameControl(dc, &box, DFC_BUTTON, s);
      } else {
        // Other button parts get an etched edge.
        DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
      }
      break;
    case teComboBox:
      // Part 4 is a sunken field filled with the element's colour; other parts draw the drop-down
      // arrow button.
      if (d.Part == 4) {
        p.Fill(r, c.fill);
        DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
      } else {
        DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | frameState(look));
      }
      break;
    case teEdit:
      p.Fill(r, c.fill);
      // Part 3 is filled without the sunken edge.
      if (d.Part != 3) DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
      break;
    case teHeader:
      // The arrow points up for state 1 and down for any other state. The other parts are raised,
      // or sunken in state 3.
      if (d.Part == 4) p.Arrow(r, d.State == 1 ? 0 : 1, c.glyph);
      else DrawEdge(dc, &r, d.State == 3 ? BDR_SUNKENOUTER : EDGE_RAISED, BF_RECT | BF_MIDDLE);
      break;
    case teProgress:
      if (d.Part <= 2) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_MIDDLE);
      else p.Fill(r, c.fill);
      break;
    case teScrollBar:
      if (d.Part == 1) {
        // The state group picks the arrow's direction, clamped so a state outside the table cannot
        // index past the array. Example: state 6 gives index 1, a down arrow, with look 1 (hot).
        const UINT dirs[] = {DFCS_SCROLLUP, DFCS_SCROLLDOWN, DFCS_SCROLLLEFT, DFCS_SCROLLRIGHT};
        DrawFrameControl(dc, &r, DFC_SCROLL, dirs[std::clamp((d.State - 1) / 4, 0, 3)] | frameState(look));
      } else if (d.Part <= 3) {
        // Parts 2 and 3 are raised. The remaining parts fill with the scroll bar colour, or with
        // the dark shadow colour while pressed.
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
      } else {
        p.Fill(r, look == 2 ? TColor(GetSysColor(COLOR_3DDKSHADOW)) : TColor(GetSysColor(COLOR_SCROLLBAR)));
      }
      break;
    case teGrid:
      // Parts 2 and 4 are drawn raised, and other grid parts are flat fills.
      if (d.Part == 2 || d.Part == 4) DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
      else p.Fill(r, c.fill);
      break;
    case teCategoryButtons:
      if (d.State == 3) {
        p.Fill(r, c.fill);
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
      } else {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
      }
      break;
    case teTab:
      // Part 9 gets a raised edge on all four sides; other tab parts leave the bottom edge off.
      if (d.Part == 9) DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
      else DrawEdge(dc, &r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT | BF_SOFT | BF_MIDDLE);
      break;
    case teToolBar:
      if (d.Part == 5) {
        // The separator is an etched line two pixels wide in the middle of r.
        RECT line{r.left + (r.right - r.left) / 2 - 1, r.top, r.left + (r.right - r.left) / 2 + 1, r.bottom};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
      } else if (d.State == 2) {
        DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
      } else if (d.State == 3 || d.State == 5 || d.State == 6) {
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
      }
      break;
  }
}

// ---------------------------------------------------------------------------
// The manager's state

struct Entry {
  // Only compiled-in styles carry a resource name, so LoadFromResource never finds a style that
  // was loaded from a file.
  QString resourceName;  // compiled-in styles: "AMETHYSTKAMRI"; empty for files
  std::unique_ptr<TCustomStyleServices> style;
};

// The callback is held by a shared pointer, so the copies Activate takes stay callable even after
// RemoveStyleChangeListener erases the entry.
struct Listener {
  int id;
  std::shared_ptr<TStyleManager::TStyleChangeListener> call;
};

// State() creates this once. The mutex guards entries, listeners, nextListenerId and errorHandler;
// active is atomic so ActiveStyle can read it without the lock.
struct ManagerState {
  std::mutex mutex;
  // In this file entries are only appended, and each style sits behind a unique_ptr. Handles and
  // references therefore stay valid when the vector grows.
  std::vector<Entry> entries;  // [0] is the system style
  std::atomic<TCustomStyleServices*> active{nullptr};
  std::vector<Listener> listeners;
  // Ids start at 1 and only increase, so a removed id is never handed out again.
  int nextListenerId = 1;
  std::function<void(const QString&)> errorHandler;
};

// Takes the file name without its last suffix, removes spaces and upper-cases the rest. Example:
// "My Style.json" becomes "MYSTYLE".
QString ResourceNameOf(const QString& fileName) {
  return QFileInfo(fileName).completeBaseName().remove(QLatin1Char(' ')).toUpper();
}

// Built on the first call; the language makes that initialisation run once, even across threads.
// The state is never deleted.
ManagerState& State() {
  static ManagerState* state = [] {
    auto* s = new ManagerState;
    // The system style goes first and is active until a style is set.
    s->entries.push_back(Entry{QString(), std::make_unique<TUxThemeStyle>()});
    s->active = s->entries.front().style.get();
    // The resources are registered before ":/styles" is listed, since that listing reads them.
    InitStyleResources();
    const QDir dir(QStringLiteral(":/styles"));
    // Files are taken in name order, so the compiled-in styles follow the system style in that
    // order.
    for (const QString& file : dir.entryList(QStringList{QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
      const QString path = dir.filePath(file);
      QFile f(path);
      if (!f.open(QIODevice::ReadOnly)) continue;
      try {
        s->entries.push_back(
            Entry{ResourceNameOf(file), std::make_unique<TCustomStyle>(ParseStyleDefinition(f.readAll(), path))});
      } catch (const Exception& e) {
        qCWarning(lcStyle) << e.what();  // a broken compiled-in style is left out
      }
    }
    return s;
  }();
  return *state;
}

// Call with the mutex held.
TCustomStyleServices* FindLocked(ManagerState& s, const QString& name) {
  for (const Entry& e : s.entries)
    if (e.style->Name().compare(name, Qt::CaseInsensitive) == 0) return e.style.get();
  return nullptr;
}

// Compares by pointer, so only handles this manager handed out pass.
bool IsRegisteredLocked(ManagerState& s, const TCustomStyleServices* style) {
  return std::any_of(s.entries.begin(), s.entries.end(), [&](const Entry& e) { return e.style.get() == style; });
}

// Without a widgets application, or on the offscreen or minimal platform, the message is logged as
// a warning instead of shown in a modal box.
void DefaultErrorDialog(const QString& message) {
  const QString platform = QGuiApplication::platformName();
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || platform == QLatin1String("offscreen") ||
      platform == QLatin1String("minimal")) {
    qCWarning(lcStyle).noquote() << message;
    return;
  }
  QMessageBox::critical(nullptr, QCoreApplication::applicationName(), message);
}

// Makes the style active and applies its palette (also when it was active
// already, so the application shows it even if the palette was changed
// meanwhile); the listeners run only on a change.
void Activate(TCustomStyleServices* style) {
  ManagerState& s = State();
  std::vector<Listener> listeners;
  bool changed = false;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // The test and the store happen under the lock, and the listeners are copied there too. The
    // callbacks then run without the non-recursive mutex held, so they may call back into the
    // manager.
    changed = s.active.load() != style;
    s.active = style;
    if (changed) listeners = s.listeners;
  }
  // Runs on every call, outside the lock.
  ApplyStyleToApplication();
  if (!changed) return;
  // Every listener runs even when one fails; the first failure is passed on.
  std::exception_ptr failure;
  for (const Listener& l : listeners) {
    {
      // Skip a listener removed by an earlier one in this round.
      std::lock_guard<std::mutex> lock(s.mutex);
      // A listener removed during this round is skipped, while one added during the round does not
      // run, since it is not in the copy.
      if (std::none_of(s.listeners.begin(), s.listeners.end(), [&](const Listener& x) { return x.id == l.id; }))
        continue;
    }
    try {
      // An empty std::function is skipped instead of called.
      if (*l.call) (*l.call)();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  // The style stays active even when a listener failed; only the first failure reaches the caller.
  if (failure) std::rethrow_exception(failure);
}

// A file that cannot be opened throws EFOpenError naming the file and Qt's error text.
QByteArray ReadStyleFile(const QString& fileName) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly))
    throw EFOpenError(QString::fromLatin1(VclThemeConsts::SStyleFileOpenError).arg(fileName, f.errorString()));
  return f.readAll();
}

}  // namespace

// ---------------------------------------------------------------------------
// TCustomStyleServices

TColor TCustomStyleServices::GetSystemColor(TColor color) const {
  // Colours without the 0xFF top byte return unchanged; for example, 0x000000FF (pure red) passes
  // through as it is. A marked index beyond the table also returns as given.
  if ((uint32_t(color) & 0xFF000000u) != uint32_t(kSystemColorBase)) return color;
  const int index = int(uint32_t(color) & 0x00FFFFFFu);
  if (index >= kSysColorCount) return color;
  return Tables()->system[size_t(index)];
}

// An index outside the table gives kNoColor, as GetStyleFontColor does.
TColor TCustomStyleServices::GetStyleColor(TStyleColor color) const {
  const int i = int(color);
  return i >= 0 && i < kStyleColorCount ? Tables()->styleColors[size_t(i)] : kNoColor;
}

TColor TCustomStyleServices::GetStyleFontColor(TStyleFont font) const {
  const int i = int(font);
  return i >= 0 && i < kStyleFontCount ? Tables()->fontColors[size_t(i)] : kNoColor;
}

namespace {
// Looks up the enum value in the family's element table. An unknown value gives part and state 0,
// which GetElementColor refuses.
template <class E>
TThemedElementDetails DetailsOf(TThemedElement family, E value) {
  const ElementEntry* e = FindElementEntry(family, int(value));
  return e ? TThemedElementDetails{family, e->part, e->state} : TThemedElementDetails{family, 0, 0};
}
}  // namespace

TThemedElementDetails TCustomStyleServices::GetElementDetails(TThemedButton d) { return DetailsOf(teButton, d); }
TThemedElementDetails TCustomStyleServices::GetElementDetails(TThemedCategoryButtons d) {
  return DetailsOf(teCategoryButtons, d);
}
TThemedElementDetails TCustomStyleServices::GetElementDetails(TThemedComboBox d) { return DetailsOf(teComboBox, d); }
TThemedElementDetails TCustomStyleServices::GetElementDetails(TThemedEdit d) { return DetailsOf(teEdit, d); }
TThemedElementDetails TCustomStyleServices::GetElementDetails(TThemedGrid d) { return DetailsOf(teGrid, d); }
TThemedElementDetails TCustomStyleServices::GetElementDetails(TThemedHeader d) { return DetailsOf(teHeader, d); }
TThemedElementDetails TCustomStyleServices::GetElementDetails(TThemedProgress d) { return DetailsOf(teProgress, d); }
TThemedElementDetails TCustomStyleServices::GetElementDetails(TThemedScrollBar d) {
  return DetailsOf(teScrollBar, d);
}
TThemedElementDetails TCustomStyleServices::GetElementDetails(TThemedTab d) { return DetailsOf(teTab, d); }
TThemedElementDetails TCustomStyleServices::GetElementDetails(TThemedToolBar d) { return DetailsOf(teToolBar, d); }

bool TCustomStyleServices::GetElementColor(const TThemedElementDetails& details, TElementColor elementColor,
                                           TColor& color) const {
  color = kNoColor;
  const auto tables = Tables();
  const auto it = tables->elements.find(ElementKey(details));
  // Part 0 or an element missing from the tables gives false.
  if (details.Part <= 0 || it == tables->elements.end()) return false;
  const ElementColors& c = it->second;
  const TColor white = MakeColor(255, 255, 255), black = MakeColor(0, 0, 0);
  auto fromFill = [&](TColor towards, double t) { return c.fill == kNoColor ? kNoColor : Blend(c.fill, towards, t); };
  switch (elementColor) {
    case ecBorderColor: color = c.border; break;
    case ecFillColor: color = c.fill; break;
    case ecTextColor: color = c.text; break;
    case ecEdgeLightColor: color = fromFill(white, 0.5); break;
    case ecEdgeHighlightColor: color = fromFill(white, 0.8); break;
    case ecEdgeShadowColor: color = fromFill(black, 0.3); break;
    case ecEdgeDkShadowColor: color = fromFill(black, 0.6); break;
    case ecEdgeFillColor: color = c.fill; break;
    // ecTransparentColor always ends in a false result.
    case ecTransparentColor: color = kNoColor; break;
    case ecGradientColor1: color = c.gradient1; break;
    case ecGradientColor2: color = c.gradient2; break;
    case ecGlyphColor: color = c.glyph; break;
  }
  return color != kNoColor;
}

// A null or invalid DC and unknown details give false, while an empty rectangle counts as drawn
// and gives true. Painting happens between SaveDC and RestoreDC, so the clip and the selected
// brush, pen and colours changed by painting are undone.
bool TCustomStyleServices::DrawElement(HDC dc, const TThemedElementDetails& details, const RECT& rect,
                                       const RECT* clipRect) const {
  if (!dc || GetObjectType(dc) == 0) return false;
  if (!FindElementEntryByDetails(details)) return false;
  if (rect.right <= rect.left || rect.bottom <= rect.top) return true;
  const int saved = SaveDC(dc);
  if (saved == 0) return false;
  // The clip is narrowed inside the saved state, so RestoreDC brings back the caller's clip.
  if (clipRect) IntersectClipRect(dc, clipRect->left, clipRect->top, clipRect->right, clipRect->bottom);
  PaintElement(dc, details, rect);
  RestoreDC(dc, saved);
  return true;
}

// Draws with the style's own colours, and an element missing from the tables draws nothing. Only
// the toolbar separator uses w and h.
void TCustomStyleServices::PaintElement(HDC dc, const TThemedElementDetails& d, const RECT& r) const {
  const auto tables = Tables();
  const auto it = tables->elements.find(ElementKey(d));
  if (it == tables->elements.end()) return;
  const ElementColors& c = it->second;
  const Painter p(dc);
  const int w = r.right - r.left, h = r.bottom - r.top;
  switch (d.Element) {
    case teButton:
      if (d.Part == 1 || d.Part == 5) {
        PaintRaised(p, r, c, true);
        // The second ring takes a colour halfway between the border and the fill.
        if (d.State == 5) p.Frame(Inset(r, 1, 1), Blend(c.border, c.fill, 0.5));  // defaulted: a second ring
      } else if (d.Part == 2) {
        const RECT box = CenteredSquare(r);
        p.Ellipse(box, c.fill, c.border);
        // States 5 and above draw the dot, inset by about three tenths of the box. Example: a
        // 20-pixel box gives an inset of 6 and an 8-pixel dot.
        if (d.State >= 5) {
          const int side = box.right - box.left;
          const int in = std::max(1, side * 3 / 10);
          p.Ellipse(Inset(box, in, in), c.glyph, c.glyph);
        }
      } else if (d.Part == 3) {
        const RECT box = CenteredSquare(r);
        const int side = box.right - box.left;
        p.Fill(Inset(box, 1, 1), c.fill);
        p.Frame(box, c.border);
        const int group = (d.State - 1) / 4;
        if (group == 1) {
          // A check mark drawn as a stroke about a seventh of the box thick.
          const int thick = std::max(2, side / 7);
          for (int i = 0; i < thick; ++i) {
            const POINT mark[] = {{box.left + side * 22 / 100, box.top + side * 48 / 100 + i - thick / 2},
                                  {box.left + side * 42 / 100, box.top + side * 68 / 100 + i - thick / 2},
                                  {box.left + side * 80 / 100, box.top + side * 28 / 100 + i - thick / 2}};
            p.Polyline(mark, 3, c.glyph);
          }
        } else if (group == 2) {
          // Group 2 fills a square inset by a quarter of the box, at least 2 pixels.
          p.Fill(Inset(box, std::max(2, side / 4), std::max(2, side / 4)), c.glyph);
        }
      } else if (d.Part == 4) {
        p.Frame(r, c.border);
      }
      break;
    case teCategoryButtons:
      PaintRaised(p, r, c, true);
      break;
    case teComboBox:
      if (d.Part == 4) {
        p.Fill(Inset(r, 1, 1), c.fill);
        p.Frame(r, c.border);
      } else {
        PaintRaised(p, r, c, false);
        // The drop-down button's arrow always points down.
        p.Arrow(r, 1, c.glyph);
      }
      break;
    case teEdit:
      // Part 3 fills all of r without a border; other parts fill inside a one-pixel frame.
      p.Fill(d.Part == 3 ? r : Inset(r, 1, 1), c.fill);
      if (d.Part != 3) p.Frame(r, c.border);
      break;
    case teGrid:
      if (d.Part == 2 || d.Part == 4) {
        // Fixed cells carry their right and bottom lines.
        p.Gradient(r, c.gradient1, c.gradient2);
        p.HLine(r.left, r.right, r.bottom - 1, c.border);
        p.VLine(r.right - 1, r.top, r.bottom, c.border);
      } else {
        p.Gradient(r, c.gradient1, c.gradient2);
      }
      break;
    case teHeader:
      if (d.Part == 4) {
        p.Arrow(r, d.State == 1 ? 0 : 1, c.glyph);
      } else {
        p.Gradient(r, c.gradient1, c.gradient2);
        p.HLine(r.left, r.right, r.bottom - 1, c.border);
        // Part 3 has no right-hand divider line.
        if (d.Part != 3) p.VLine(r.right - 1, r.top, r.bottom - 1, c.border);
      }
      break;
    case teProgress:
      if (d.Part <= 2) {
        p.Fill(Inset(r, 1, 1), c.fill);
        p.Frame(r, c.border);
      } else {
        // Part 3 runs its gradient top to bottom, and higher parts run it left to right.
        p.Gradient(r, c.gradient1, c.gradient2, d.Part == 3);
      }
      break;
    case teScrollBar:
      if (d.Part == 1) {
        p.Fill(Inset(r, 1, 1), c.fill);
        p.Frame(r, c.border);
        // As in the classic drawing, the state group picks the arrow direction, clamped to the
        // four directions.
        p.Arrow(r, std::clamp((d.State - 1) / 4, 0, 3), c.glyph);
      } else if (d.Part <= 3) {
        p.Fill(Inset(r, 1, 1), c.fill);
        p.RoundFrame(r, c.border);
      } else {
        p.Fill(r, c.fill);
      }
      break;
    case teTab:
      if (d.Part == 9) {
        p.Fill(Inset(r, 1, 1), c.fill);
        p.Frame(r, c.border);
      } else {
        // States 3 and 5 count as selected. A selected tab gets a flat fill and a glyph-coloured
        // strip two pixels high along its top, and its bottom edge is left open. Other tabs get a
        // gradient and a bottom line.
        const bool selected = d.State == 3 || d.State == 5;
        const RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom};
        if (selected) p.Fill(inner, c.fill);
        else p.Gradient(inner, c.gradient1, c.gradient2);
        p.HLine(r.left + 1, r.right - 1, r.top, c.border);
        p.VLine(r.left, r.top + 1, r.bottom, c.border);
        p.VLine(r.right - 1, r.top + 1, r.bottom, c.border);
        if (selected) p.Fill(RECT{r.left + 1, r.top + 1, r.right - 1, std::min(r.bottom, r.top + 3)}, c.glyph);
        else p.HLine(r.left, r.right, r.bottom - 1, c.border);
      }
      break;
    case teToolBar:
      if (d.Part == 5) {
        // A separator at least as high as it is wide gets a vertical line; a wider one gets a
        // horizontal line.
        if (h >= w) p.VLine(r.left + w / 2, r.top + 2, r.bottom - 2, c.glyph);
        else p.HLine(r.left + 2, r.right - 2, r.top + h / 2, c.glyph);
      } else {
        p.Fill(Inset(r, 1, 1), c.fill);
        p.RoundFrame(r, c.border);
      }
      break;
  }
}

// The text colour is the one given, otherwise the element's text colour, otherwise the system
// window-text colour. GetSystemColor then resolves any system colour constant. rect goes to
// DrawTextW as given, so flags such as DT_CALCRECT update it for the caller.
bool TCustomStyleServices::DrawText(HDC dc, const TThemedElementDetails& details, const QString& text, RECT& rect,
                                    UINT flags, TColor color) const {
  if (!dc || GetObjectType(dc) == 0) return false;
  TColor c = color;
  if (c == kNoColor && !GetElementColor(details, ecTextColor, c)) c = GetSystemColor(SysColorConstant(COLOR_WINDOWTEXT));
  c = GetSystemColor(c);
  const int saved = SaveDC(dc);
  if (saved == 0) return false;
  // The mask drops the top byte, so a marker left in it never reaches GDI.
  SetTextColor(dc, COLORREF(c) & 0xFFFFFF);
  SetBkMode(dc, TRANSPARENT);
  const int result = DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.utf16()), int(text.size()), &rect, flags);
  RestoreDC(dc, saved);
  // Empty text counts as success even when DrawTextW returns 0.
  return result != 0 || text.isEmpty();
}

// For unknown details, bounds are returned unchanged with false. Otherwise the margins are applied
// and the rectangle is clamped so it is empty, never inverted. Example: a 4-pixel-wide button with
// 3-pixel margins gives right equal to left.
bool TCustomStyleServices::GetElementContentRect(HDC dc, const TThemedElementDetails& details, const RECT& bounds,
                                                 RECT& contentRect) const {
  (void)dc;  // margins do not depend on the device
  if (!FindElementEntryByDetails(details)) {
    contentRect = bounds;
    return false;
  }
  const RECT m = ContentMargins(details);
  contentRect = RECT{bounds.left + m.left, bounds.top + m.top, bounds.right - m.right, bounds.bottom - m.bottom};
  contentRect.right = std::max(contentRect.right, contentRect.left);
  contentRect.bottom = std::max(contentRect.bottom, contentRect.top);
  return true;
}

bool TCustomStyleServices::HasTransparentParts(const TThemedElementDetails& d) const {
  if (!FindElementEntryByDetails(d)) return false;
  switch (d.Element) {
    case teButton: return true;  // rounded faces, glyphs, frames
    case teCategoryButtons: return true;
    // The combo box's button parts count as transparent only for the system style, whose classic
    // or theme drawing is used; part 4 never does.
    case teComboBox: return d.Part != 4 && IsSystemStyle();
    case teHeader: return d.Part == 4;
    case teScrollBar: return d.Part == 2 || d.Part == 3;
    case teTab: return d.Part == 1;
    case teToolBar: return true;
    default: return false;
  }
}

// The same roles are set for the active, inactive and disabled groups. Only the disabled group
// differs, in window text, base, text, button, button text and highlight.
QPalette TCustomStyleServices::Palette() const {
  const auto t = Tables();
  auto sys = [&](int index) { return RgbToQColor(t->system[size_t(index)]); };
  auto sc = [&](TStyleColor c) { return RgbToQColor(t->styleColors[size_t(c)]); };
  auto sf = [&](TStyleFont f) { return RgbToQColor(t->fontColors[size_t(f)]); };
  QPalette p;
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool disabled = g == QPalette::Disabled;
    p.setColor(g, QPalette::Window, sys(COLOR_BTNFACE));
    p.setColor(g, QPalette::WindowText, disabled ? sys(COLOR_GRAYTEXT) : sys(COLOR_BTNTEXT));
    p.setColor(g, QPalette::Base, disabled ? sc(scEditDisabled) : sys(COLOR_WINDOW));
    p.setColor(g, QPalette::AlternateBase, RgbToQColor(Blend(t->system[COLOR_WINDOW], t->system[COLOR_BTNFACE], 0.5)));
    p.setColor(g, QPalette::Text, disabled ? sf(sfEditBoxTextDisabled) : sys(COLOR_WINDOWTEXT));
    p.setColor(g, QPalette::Button, disabled ? sc(scButtonDisabled) : sc(scButtonNormal));
    p.setColor(g, QPalette::ButtonText, disabled ? sf(sfButtonTextDisabled) : sf(sfButtonTextNormal));
    p.setColor(g, QPalette::Highlight,
               disabled ? RgbToQColor(Blend(t->system[COLOR_HIGHLIGHT], t->system[COLOR_BTNFACE], 0.5))
                        : sys(COLOR_HIGHLIGHT));
    p.setColor(g, QPalette::HighlightedText, sys(COLOR_HIGHLIGHTTEXT));
    p.setColor(g, QPalette::ToolTipBase, sys(COLOR_INFOBK));
    p.setColor(g, QPalette::ToolTipText, sys(COLOR_INFOTEXT));
    p.setColor(g, QPalette::Light, sys(COLOR_BTNHIGHLIGHT));
    p.setColor(g, QPalette::Midlight, sys(COLOR_3DLIGHT));
    p.setColor(g, QPalette::Mid, RgbToQColor(Blend(t->system[COLOR_BTNFACE], t->system[COLOR_BTNSHADOW], 0.5)));
    p.setColor(g, QPalette::Dark, sys(COLOR_BTNSHADOW));
    p.setColor(g, QPalette::Shadow, sys(COLOR_3DDKSHADOW));
    p.setColor(g, QPalette::Link, sys(COLOR_HOTLIGHT));
    p.setColor(g, QPalette::LinkVisited,
               RgbToQColor(Blend(t->system[COLOR_HOTLIGHT], t->system[COLOR_WINDOWTEXT], 0.4)));
    // Dark styles get black bright text, others white.
    p.setColor(g, QPalette::BrightText, t->dark ? QColor(Qt::black) : QColor(Qt::white));
    p.setColor(g, QPalette::PlaceholderText, sys(COLOR_GRAYTEXT));
  }
  return p;
}

// ---------------------------------------------------------------------------
// TStyleManager

QStringList TStyleManager::StyleNames() {
  ManagerState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  QStringList names;
  // Names come in registration order: the system style, then the compiled-in styles by file name,
  // then loaded files in load order.
  for (const Entry& e : s.entries) names << e.style->Name();
  return names;
}

// Reads without the lock. active is set when the state is built and is only ever set to registered
// styles, so it is never null.
TCustomStyleServices& TStyleManager::ActiveStyle() { return *State().active.load(); }

TCustomStyleServices& TStyleManager::SystemStyle() {
  ManagerState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return *s.entries.front().style;
}

TCustomStyleServices* TStyleManager::Style(const QString& name) {
  ManagerState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return FindLocked(s, name);
}

// True whenever the active style is not the system style, whatever its Enabled() answers.
bool TStyleManager::Enabled() { return !ActiveStyle().IsSystemStyle(); }

// Also requires Enabled(); a style built from a definition always answers true.
bool TStyleManager::IsCustomStyleActive() {
  const TCustomStyleServices& active = ActiveStyle();
  return active.Enabled() && !active.IsSystemStyle();
}

// An unknown name throws EStyleEngineException; a known one is activated even if it is active
// already.
void TStyleManager::SetStyle(const QString& name) {
  TCustomStyleServices* style = Style(name);
  if (!style) throw EStyleEngineException(QString::fromLatin1(VclThemeConsts::SStyleNotFound).arg(name));
  Activate(style);
}

// The handle is checked under the lock, which is released before Activate takes it again.
void TStyleManager::SetStyle(TStyleServicesHandle handle) {
  ManagerState& s = State();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!handle || !IsRegisteredLocked(s, handle))
      throw EStyleEngineException(QString::fromLatin1(VclThemeConsts::SStyleInvalidHandle));
  }
  Activate(handle);
}

// Only EStyleEngineException is caught, so exceptions from listeners propagate. The handler is
// copied under the lock and called after it is released, so it may use the manager.
bool TStyleManager::TrySetStyle(const QString& name, bool showErrorDialog) {
  try {
    SetStyle(name);
    return true;
  } catch (const EStyleEngineException& e) {
    if (showErrorDialog) {
      std::function<void(const QString&)> handler;
      {
        ManagerState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        handler = s.errorHandler;
      }
      if (handler) handler(e.Message());
      else DefaultErrorDialog(e.Message());
    }
    return false;
  }
}

// The file is read and parsed before the lock is taken. A name already registered (compared
// case-insensitively) throws EDuplicateStyleException and the new style is discarded. Loading does
// not activate the style.
TStyleServicesHandle TStyleManager::LoadFromFile(const QString& fileName) {
  auto style = std::make_unique<TCustomStyle>(ParseStyleDefinition(ReadStyleFile(fileName), fileName));
  ManagerState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (FindLocked(s, style->Name()))
    throw EDuplicateStyleException(QString::fromLatin1(VclThemeConsts::SStyleRegisterError).arg(style->Name()));
  s.entries.push_back(Entry{QString(), std::move(style)});
  return s.entries.back().style.get();
}

// The key is upper-cased but its spaces are kept. Example: the style from "My Style.json" is found
// by "mystyle" but not by "My Style".
TStyleServicesHandle TStyleManager::LoadFromResource(const QString& resourceName) {
  ManagerState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  const QString key = resourceName.toUpper();
  for (const Entry& e : s.entries)
    if (!e.resourceName.isEmpty() && e.resourceName == key) return e.style.get();
  throw EResNotFound(QString::fromLatin1(VclThemeConsts::SStyleResourceNotFound).arg(resourceName));
}

bool TStyleManager::IsValidStyle(const QString& fileName) {
  TStyleInfo info;
  return IsValidStyle(fileName, info);
}

// Parses the whole file; any Exception, including a failed open, gives false. styleInfo is written
// only on success.
bool TStyleManager::IsValidStyle(const QString& fileName, TStyleInfo& styleInfo) {
  try {
    const StyleDefinition def = ParseStyleDefinition(ReadStyleFile(fileName), fileName);
    styleInfo.Name = def.name;
    styleInfo.Author = def.author;
    styleInfo.AuthorEMail = def.authorEMail;
    styleInfo.AuthorURL = def.authorURL;
    styleInfo.Version = def.version;
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// The id returned is the one RemoveStyleChangeListener takes.
int TStyleManager::AddStyleChangeListener(TStyleChangeListener listener) {
  ManagerState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  const int id = s.nextListenerId++;
  s.listeners.push_back(Listener{id, std::make_shared<TStyleChangeListener>(std::move(listener))});
  return id;
}

// An unknown id does nothing. Removing a listener while Activate runs stops it if it has not yet
// run in that round.
void TStyleManager::RemoveStyleChangeListener(int id) {
  ManagerState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.listeners.erase(std::remove_if(s.listeners.begin(), s.listeners.end(), [id](const Listener& l) { return l.id == id; }),
                    s.listeners.end());
}

// An empty handler brings back DefaultErrorDialog for TrySetStyle.
void TStyleManager::SetErrorDialogHandler(std::function<void(const QString& message)> handler) {
  ManagerState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.errorHandler = std::move(handler);
}

TCustomStyleServices& StyleServices() { return TStyleManager::ActiveStyle(); }

// The resolver is installed on every call. It looks up the active style each time it runs, so it
// follows later style changes. Without a GUI application only the resolver is set.
void ApplyStyleToApplication() {
  // System colours (clBtnFace ...) resolve to the active style's colours.
  SetSystemColorResolver([](TColor color) { return StyleServices().GetSystemColor(color); });
  QCoreApplication* app = QCoreApplication::instance();
  if (!qobject_cast<QGuiApplication*>(app)) return;
  const QPalette palette = TStyleManager::ActiveStyle().Palette();
  // A widgets application takes the palette through QApplication, otherwise through
  // QGuiApplication.
  if (qobject_cast<QApplication*>(app)) QApplication::setPalette(palette);
  else QGuiApplication::setPalette(palette);
}
