// Named visual styles: the style manager, the style services of every style,
// the style painter and the legibility of every style's text colours.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPalette>
#include <QWidget>
#include <cmath>
#include <functional>
#include <set>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/Themes.h"
#include "platform/win32/Theme.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestSupport.h"

namespace {

// The value ElementColor returns when a style has no such colour. The tests also expect the engine
// itself to give back exactly this value: for undefined style and font colours, and in the out
// parameter of a failed GetElementColor. GetSystemColor must pass it through unchanged.
constexpr TColor kNone = 0x1FFFFFFF;

// Builds a system-colour reference by setting the top byte to 0xFF and keeping the index in the
// low bits, e.g. SystemColor(5) is 0xFF000005. IsRgb rejects such values until a style resolves
// them.
TColor SystemColor(int index) { return TColor(0xFF000000u | uint32_t(index)); }

// The eleven compiled-in style names, in the exact order StyleNames lists them after "Windows".
// Several tests compare against this list as a whole and rely on its size of eleven, so order and
// count both matter.
const QStringList kCustomStyles = {
    "Amethyst Kamri",      "Aqua Light Slate", "Cyan Dusk", "Cyan Night", "Emerald Light Slate", "Iceberg Classico",
    "Lavender Classico",   "Light",            "Luna",      "Smokey Quartz Kamri", "Turquoise Gray"};

// Twelve names with the system style first. Tests that loop over it check each style once, in the
// manager's listing order.
QStringList AllStyles() { return QStringList{"Windows"} + kCustomStyles; }

// Throws instead of returning null, so a missing style fails the test with its name rather than
// crashing on a null dereference.
TCustomStyleServices& Get(const QString& name) {
  TCustomStyleServices* s = TStyleManager::Style(name);
  if (!s) throw std::runtime_error(("no style " + name).toStdString());
  return *s;
}

// WCAG 2 relative luminance and contrast ratio, computed here independently
// of the engine.
double Lum(TColor c) {
  // Linearises one 8-bit sRGB channel: scaled values up to 0.04045 are divided by 12.92, larger
  // ones go through the 2.4 power. For example 255 gives 1.0 and 0 gives 0.0.
  auto ch = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  // TColor keeps red in the low byte, green in the next and blue in the third, so each weight
  // applies to the matching byte; the top byte is ignored. White yields 1.0 and black 0.0.
  return 0.2126 * ch(c & 0xFF) + 0.7152 * ch((c >> 8) & 0xFF) + 0.0722 * ch((c >> 16) & 0xFF);
}
// Symmetric in its arguments and ranges from 1 to 21. Black on white gives (1.0 + 0.05) / (0.0 +
// 0.05) = 21; equal colours give 1.
double Ratio(TColor a, TColor b) {
  const double x = Lum(a), y = Lum(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// True only when the top byte is zero. Unresolved system references (top byte 0xFF) and kNone (top
// byte nonzero) both fail, which is how the tests tell "resolved to a real colour" from "left as a
// reference or missing".
bool IsRgb(TColor c) { return (uint32_t(c) & 0xFF000000u) == 0; }

// Folds the bool-plus-out-parameter call into one value, so a missing colour shows up as kNone and
// can be compared directly in EXPECT_EQ.
TColor ElementColor(const TCustomStyleServices& s, const TThemedElementDetails& d, TElementColor ec) {
  TColor c = 0;
  return s.GetElementColor(d, ec, c) ? c : kNone;
}

// An image with a DC over it.
class Surface {
 public:
  // Fills the whole image with the fill colour before the DC is created over it. Pixels still
  // equal to that colour after drawing are the ones painting left alone, which is what Ink, Count
  // and the Untouched probe rely on. Magenta is the default so that style colours are unlikely to
  // match it.
  explicit Surface(int w = 200, int h = 200, TColor fill = TColor(RGB(255, 0, 255)))
      : image_(w, h, QImage::Format_ARGB32_Premultiplied) {
    image_.fill(QColor(GetRValue(fill), GetGValue(fill), GetBValue(fill)));
    dc_ = CreateImageDC(&image_);
  }
  // The DC is deleted in the destructor body, before image_ is destroyed, so it never outlives the
  // image it draws into. Copying is deleted because two copies would delete the same DC.
  ~Surface() { DeleteDC(dc_); }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  HDC dc() const { return dc_; }
  // Reads the pixel in BGR order, the same byte layout as TColor, so results compare directly with
  // ElementColor and the RGB macro.
  TColor Px(int x, int y) const { return TColor(probe::BgrAt(image_, x, y)); }
  // Counts only exact matches with no tolerance. The text and check-mark tests therefore depend on
  // drawing without anti-aliasing.
  int Count(TColor c) const { return probe::Count(image_, probe::IsBgr(uint32_t(c))); }
  // Bounding box of the pixels that are not bg.
  QRect Ink(TColor bg) const { return probe::Box(image_, probe::NotBgr(uint32_t(bg))); }

 private:
  // Painting through dc_ writes straight into this image, so the probes see each drawing call as
  // soon as it returns.
  QImage image_;
  HDC dc_ = nullptr;
};

// Equal to Surface's default fill, so Ink(kMagenta) bounds everything a call painted and the
// Untouched probe expects this value.
const TColor kMagenta = TColor(RGB(255, 0, 255));

// Compares the three low bytes channel by channel and fails as soon as one differs by more than
// tolerance; the top byte is ignored. For example, 0x102030 and 0x112133 with tolerance 3 differ
// by 1, 1 and 3 and count as near.
bool Near(TColor a, TColor b, int tolerance) {
  for (int shift : {0, 8, 16})
    if (std::abs(((a >> shift) & 0xFF) - ((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

// Averages each channel separately, truncating, e.g. 0x10 and 0x13 give 0x11. Each sum is at most
// 510 and is halved before shifting back, so no channel carries into its neighbour.
TColor Mid(TColor a, TColor b) {
  auto m = [&](int shift) { return ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift; };
  return TColor(m(0) | m(8) | m(16));
}

// Every test leaves the system style active and the application palette as
// it found it.
class Styles : public ::testing::Test {
 protected:
  // Switching styles replaces the application palette (see
  // TheApplicationPaletteFollowsTheActiveStyle), so the palette is saved here for TearDown. The
  // error-dialog handler collects messages in dialogs_, so TrySetStyle with dialogs enabled shows
  // nothing and can be checked.
  void SetUp() override {
    savedPalette_ = QApplication::palette();
    TStyleManager::SetErrorDialogHandler([this](const QString& m) { dialogs_ << m; });
  }
  // Listeners are removed before switching back to "Windows". Their lambdas capture test locals by
  // reference, and those locals are already gone, so a listener still registered would run against
  // destroyed objects during that final SetStyle.
  void TearDown() override {
    for (int id : listeners_) TStyleManager::RemoveStyleChangeListener(id);
    TStyleManager::SetStyle("Windows");
    TStyleManager::SetErrorDialogHandler({});
    QApplication::setPalette(savedPalette_);
  }
  // Registers a listener and records its id so that TearDown removes it. A listener added directly
  // through AddStyleChangeListener, as in ListenersCanLeaveAndOneFailureStopsNoOther, is not
  // tracked here.
  int Listen(std::function<void()> f) {
    const int id = TStyleManager::AddStyleChangeListener(std::move(f));
    listeners_.push_back(id);
    return id;
  }

  // Every message the error-dialog handler received, in order. Tests clear it before each call
  // they check.
  QStringList dialogs_;

 private:
  QPalette savedPalette_;
  std::vector<int> listeners_;
};

// ---------------------------------------------------------------------------
// The manager

TEST_F(Styles, ListsTheCompiledInStylesAfterWindows) {
  // Only a lower bound on the size: styles loaded from files are appended after the compiled-in
  // ones (see LoadFromFileRegistersAStyleOnce), so the list can be longer.
  const QStringList names = TStyleManager::StyleNames();
  ASSERT_GE(names.size(), 12);
  EXPECT_EQ(names.first(), "Windows");
  EXPECT_EQ(names.mid(1, 11), kCustomStyles) << "compiled-in styles by name";
  for (const QString& n : AllStyles()) {
    SCOPED_TRACE(n.toStdString());
    TCustomStyleServices* s = TStyleManager::Style(n);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Name(), n);
    // Lookup ignores case and returns the same object, not a second instance.
    EXPECT_EQ(TStyleManager::Style(n.toUpper()), s) << "names match in any case";
    EXPECT_EQ(s->IsSystemStyle(), n == "Windows");
    EXPECT_TRUE(s->Available());
    EXPECT_TRUE(s->Enabled());
  }
  EXPECT_EQ(TStyleManager::Style("No Such Style"), nullptr);
  EXPECT_EQ(&TStyleManager::SystemStyle(), TStyleManager::Style("Windows"));
  // Depends on TearDown restoring "Windows" after every other test, whatever order the tests run
  // in.
  EXPECT_EQ(&TStyleManager::ActiveStyle(), &TStyleManager::SystemStyle()) << "the system style is active at first";
}

TEST_F(Styles, EveryCompiledInDefinitionIsValidAndLoadsByResourceName) {
  // Sorted by name, so the loop visits the eleven definitions in a stable order.
  const QStringList files = QDir(":/styles").entryList({"*.json"}, QDir::Files, QDir::Name);
  ASSERT_EQ(files.size(), 11);
  std::set<QString> seen;
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    TStyleInfo info;
    ASSERT_TRUE(TStyleManager::IsValidStyle(":/styles/" + file, info));
    EXPECT_TRUE(kCustomStyles.contains(info.Name));
    EXPECT_FALSE(info.Author.isEmpty());
    EXPECT_FALSE(info.Version.isEmpty());
    seen.insert(info.Name);
    // Derives the resource name from the file name by dropping ".json", removing spaces and
    // upper-casing. A file named "Cyan Night.json" would give "CYANNIGHT".
    const QString resource = QString(file).remove(".json").remove(' ').toUpper();
    TStyleServicesHandle h = TStyleManager::LoadFromResource(resource);
    EXPECT_EQ(h, TStyleManager::Style(info.Name));
    // Loading an already loaded resource, in any case, returns the existing handle instead of
    // registering a duplicate.
    EXPECT_EQ(TStyleManager::LoadFromResource(resource.toLower()), h) << "loading again gives the same style";
  }
  EXPECT_EQ(seen.size(), 11u) << "one style per resource";
  EXPECT_EQ(TStyleManager::LoadFromResource("AMETHYSTKAMRI")->Name(), "Amethyst Kamri");
  EXPECT_THROW(TStyleManager::LoadFromResource("NOSUCHSTYLE"), EResNotFound);
  // "Windows" is built in, not defined by a resource, so loading it by resource name throws just
  // like an unknown name.
  EXPECT_THROW(TStyleManager::LoadFromResource("WINDOWS"), EResNotFound) << "the system style is no resource";
}

TEST_F(Styles, SetStyleSwitchesAndRejectsUnknownNamesAndHandles) {
  TStyleManager::SetStyle("Cyan Night");
  EXPECT_EQ(TStyleManager::ActiveStyle().Name(), "Cyan Night");
  EXPECT_EQ(&StyleServices(), &TStyleManager::ActiveStyle());
  // Lower-case input selects the style, and Name() reports the canonical spelling.
  TStyleManager::SetStyle("luna");
  EXPECT_EQ(StyleServices().Name(), "Luna") << "any case, canonical name";

  // The empty name, a trailing space and a near-miss all throw with the exact message. The
  // trailing-space case shows that names are not trimmed. After each failure the previously active
  // style stays.
  for (const QString& bad : {QString("Bogus"), QString(""), QString("Luna "), QString("Windows2")}) {
    SCOPED_TRACE(bad.toStdString());
    try {
      TStyleManager::SetStyle(bad);
      ADD_FAILURE() << "no exception";
    } catch (const EStyleEngineException& e) {
      EXPECT_EQ(e.Message(), QString("Style '%1' not found").arg(bad));
    }
    EXPECT_EQ(StyleServices().Name(), "Luna") << "the active style stays";
  }

  TStyleManager::SetStyle(TStyleManager::Style("Light"));
  EXPECT_EQ(StyleServices().Name(), "Light");
  // Passing a null handle throws instead of leaving no active style.
  EXPECT_THROW(TStyleManager::SetStyle(TStyleServicesHandle(nullptr)), EStyleEngineException);
}

TEST_F(Styles, TrySetStyleAnswersInsteadOfRaising) {
  // Each row gives the name, whether dialogs are allowed, the expected return, the style active
  // afterwards and how many messages the handler received.
  struct Case {
    const char* name;
    bool dialog;
    bool result;
    const char* active;
    int dialogs;
  } cases[] = {
      {"Amethyst Kamri", true, true, "Amethyst Kamri", 0},
      {"Bogus", true, false, "Amethyst Kamri", 1},
      {"Bogus", false, false, "Amethyst Kamri", 0},
      {"", true, false, "Amethyst Kamri", 1},
      {"Windows", false, true, "Windows", 0},
  };
  // The rows share state: the active style carries from one row to the next, so the "Bogus" rows
  // expect "Amethyst Kamri", set by the first row. A failed switch shows a message only when
  // dialog is true.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs_.clear();
    EXPECT_EQ(TStyleManager::TrySetStyle(c.name, c.dialog), c.result);
    EXPECT_EQ(StyleServices().Name(), c.active);
    ASSERT_EQ(dialogs_.size(), c.dialogs);
    if (c.dialogs) {
      // The dialog text is the same message SetStyle's exception carries.
      EXPECT_EQ(dialogs_.first(), QString("Style '%1' not found").arg(c.name));
    }
  }
}

TEST_F(Styles, OnlyTheSystemStyleIsNotCustom) {
  for (const QString& n : AllStyles()) {
    SCOPED_TRACE(n.toStdString());
    TStyleManager::SetStyle(n);
    // Both checks are false only for the system style.
    EXPECT_EQ(TStyleManager::IsCustomStyleActive(), n != "Windows");
    EXPECT_EQ(TStyleManager::Enabled(), n != "Windows");
    EXPECT_EQ(StyleServices().IsSystemStyle(), n == "Windows");
  }
  // With visual themes off the system style cannot paint themed.
  SetThemeActive(FALSE);
  EXPECT_FALSE(TStyleManager::SystemStyle().Enabled());
  EXPECT_TRUE(Get("Luna").Enabled());
  SetThemeActive(TRUE);
}

TEST_F(Styles, ListenersRunOncePerChangeAfterThePaletteFollowed) {
  int calls = 0;
  QString seenStyle;
  QColor seenWindow;
  // The listener records the style name and the palette's window colour at the moment it runs. The
  // final checks therefore show that the palette was already updated when listeners were called.
  Listen([&] {
    ++calls;
    seenStyle = StyleServices().Name();
    seenWindow = QApplication::palette().color(QPalette::Window);
  });
  struct Step {
    const char* name;
    int calls;
  } steps[] = {{"Luna", 1}, {"Luna", 1}, {"LUNA", 1}, {"Bogus", 1}, {"Cyan Dusk", 2}, {"Windows", 3}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    TStyleManager::TrySetStyle(s.name, false);
    EXPECT_EQ(calls, s.calls);
  }
  EXPECT_EQ(seenStyle, "Windows");
  // After returning to "Windows", the palette window colour equals the system button-face colour.
  // Masking with 0xFFFFFF drops the alpha so only RGB is compared.
  EXPECT_EQ(seenWindow.rgb() & 0xFFFFFF, QColor(GetRValue(GetSysColor(COLOR_BTNFACE)), GetGValue(GetSysColor(COLOR_BTNFACE)),
                                                GetBValue(GetSysColor(COLOR_BTNFACE)))
                                             .rgb() & 0xFFFFFF);
}

TEST_F(Styles, ListenersCanLeaveAndOneFailureStopsNoOther) {
  int selfCalls = 0, otherCalls = 0, laterCalls = 0;
  int selfId = 0;
  // selfId is assigned after registration, but the lambda captures it by reference, so it reads
  // the real id when it runs. It removes itself during the first notification.
  selfId = TStyleManager::AddStyleChangeListener([&] {
    ++selfCalls;
    TStyleManager::RemoveStyleChangeListener(selfId);
  });
  Listen([&] {
    ++otherCalls;
    throw EStyleEngineException("listener failed");
  });
  Listen([&] { ++laterCalls; });
  // SetStyle rethrows the listener's exception only after finishing its work: the style has
  // changed and the listener registered after the failing one has still run.
  EXPECT_THROW(TStyleManager::SetStyle("Light"), EStyleEngineException);
  EXPECT_EQ(StyleServices().Name(), "Light") << "the change itself happened";
  EXPECT_EQ(laterCalls, 1) << "listeners after a failing one still run";
  // The self-removed listener is not called again, while the failing listener runs and throws a
  // second time.
  EXPECT_THROW(TStyleManager::SetStyle("Luna"), EStyleEngineException);
  EXPECT_EQ(selfCalls, 1) << "removed itself";
  EXPECT_EQ(otherCalls, 2);
  EXPECT_EQ(laterCalls, 2);
}

// ---------------------------------------------------------------------------
// Colours

TEST_F(Styles, SystemColoursResolveToEachStylesOwnColours) {
  // A sample of system colours used as a fingerprint for each style.
  const int indices[] = {COLOR_BTNFACE, COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT,
                         COLOR_BTNTEXT, COLOR_ACTIVECAPTION, COLOR_INFOBK};
  std::set<std::vector<TColor>> looks;
  for (const QString& n : AllStyles()) {
    SCOPED_TRACE(n.toStdString());
    const TCustomStyleServices& s = Get(n);
    std::vector<TColor> look;
    // Every system colour index from 0 to COLOR_MENUBAR must resolve to plain RGB. For "Windows"
    // each must match the live system table exactly.
    for (int i = 0; i <= COLOR_MENUBAR; ++i) {
      const TColor c = s.GetSystemColor(SystemColor(i));
      EXPECT_TRUE(IsRgb(c)) << i;
      if (n == "Windows") {
        EXPECT_EQ(c, TColor(GetSysColor(i))) << "the system style is the system table";
      }
    }
    for (int i : indices) look.push_back(s.GetSystemColor(SystemColor(i)));
    // Equal fingerprints collapse in the set, so two styles sharing all eight sampled colours
    // would make the count at the end fall short.
    looks.insert(look);
    // Colours that are not system colours pass unchanged.
    for (TColor c : {TColor(0x123456), kNone, TColor(0x20000000), SystemColor(31), SystemColor(0xFF)})
      EXPECT_EQ(s.GetSystemColor(c), c);
  }
  EXPECT_EQ(looks.size(), size_t(AllStyles().size())) << "every style has its own system colours";

  // Values from the definitions: roles and an explicit override.
  struct Case {
    const char* style;
    int index;
    TColor rgb;
  } cases[] = {
      {"Cyan Night", COLOR_WINDOW, TColor(RGB(0x0D, 0x10, 0x14))},
      {"Cyan Night", COLOR_BTNFACE, TColor(RGB(0x14, 0x18, 0x1D))},
      {"Amethyst Kamri", COLOR_HIGHLIGHT, TColor(RGB(0x7A, 0x3F, 0x9E))},
      {"Luna", COLOR_HOTLIGHT, TColor(RGB(0x0B, 0x4F, 0xBF))},
      {"Luna", COLOR_ACTIVECAPTION, TColor(RGB(0x0B, 0x52, 0xD0))},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Get(c.style).GetSystemColor(SystemColor(c.index)), c.rgb) << c.style << " " << c.index;
}

// ColorToRGB resolves system references through whichever style is active, so the same constant
// gives different RGB values before and after the switch.
TEST_F(Styles, ColorToRgbResolvesSystemColoursThroughTheActiveStyle) {
  TStyleManager::SetStyle("Cyan Night");
  EXPECT_EQ(ColorToRGB(clBtnFace), TColor(RGB(0x14, 0x18, 0x1D)));
  EXPECT_EQ(ColorToRGB(clWindow), TColor(RGB(0x0D, 0x10, 0x14)));
  EXPECT_EQ(ColorToRGB(TColor(0x123456)), TColor(0x123456)) << "plain colours pass unchanged";
  TStyleManager::SetStyle("Windows");
  EXPECT_EQ(ColorToRGB(clBtnFace), TColor(GetSysColor(COLOR_BTNFACE)));
}

// SetSysColors changes the live system table. The system style must read it on every call rather
// than keep a copy, and scEdit, derived from the window colour, changes with it. The original
// value is written back, and the last check confirms the restore.
TEST_F(Styles, TheSystemStyleFollowsChangesOfTheSystemColourTable) {
  const TColor before = TStyleManager::SystemStyle().GetSystemColor(SystemColor(COLOR_WINDOW));
  const INT index = COLOR_WINDOW;
  const COLORREF changed = RGB(1, 2, 3), original = GetSysColor(COLOR_WINDOW);
  SetSysColors(1, &index, &changed);
  EXPECT_EQ(TStyleManager::SystemStyle().GetSystemColor(SystemColor(COLOR_WINDOW)), TColor(changed));
  EXPECT_EQ(TStyleManager::SystemStyle().GetStyleColor(scEdit), TColor(changed)) << "derived colours follow too";
  SetSysColors(1, &index, &original);
  EXPECT_EQ(TStyleManager::SystemStyle().GetSystemColor(SystemColor(COLOR_WINDOW)), before);
}

// The loops assume the style-colour and font-colour enumerators are contiguous from their first to
// their last listed value. One past the end, and -1, must give kNone rather than an arbitrary
// colour.
TEST_F(Styles, StyleAndFontColoursAreDefinedEverywhere) {
  for (const QString& n : AllStyles()) {
    SCOPED_TRACE(n.toStdString());
    const TCustomStyleServices& s = Get(n);
    for (int c = scBorder; c <= scWindow; ++c) EXPECT_TRUE(IsRgb(s.GetStyleColor(TStyleColor(c)))) << "sc " << c;
    for (int f = sfButtonTextDisabled; f <= sfWindowTextNormal; ++f)
      EXPECT_TRUE(IsRgb(s.GetStyleFontColor(TStyleFont(f)))) << "sf " << f;
    EXPECT_EQ(s.GetStyleColor(TStyleColor(scWindow + 1)), kNone);
    EXPECT_EQ(s.GetStyleFontColor(TStyleFont(-1)), kNone);
    // The whole-control colours agree with the elements drawn for them.
    EXPECT_EQ(s.GetStyleColor(scGrid), ElementColor(s, s.GetElementDetails(tgCellNormal), ecFillColor));
    EXPECT_EQ(s.GetStyleColor(scEdit), ElementColor(s, s.GetElementDetails(teEditTextNormal), ecFillColor));
    EXPECT_EQ(s.GetStyleColor(scButtonNormal), ElementColor(s, s.GetElementDetails(tbPushButtonNormal), ecFillColor));
    EXPECT_EQ(s.GetStyleFontColor(sfGridItemSelected), ElementColor(s, s.GetElementDetails(tgCellSelected), ecTextColor));
    EXPECT_EQ(s.GetStyleFontColor(sfHeaderSectionTextNormal),
              ElementColor(s, s.GetElementDetails(thHeaderItemNormal), ecTextColor));
  }
}

TEST_F(Styles, ElementDetailsCarryTheThemePartAndStateNumbers) {
  struct Case {
    // got comes from GetElementDetails; want is built from the element family plus the theme API's
    // part and state numbers.
    TThemedElementDetails got, want;
  } cases[] = {
      {TCustomStyleServices::GetElementDetails(tbPushButtonPressed), {teButton, BP_PUSHBUTTON, PBS_PRESSED}},
      {TCustomStyleServices::GetElementDetails(tbPushButtonDefaulted), {teButton, BP_PUSHBUTTON, PBS_DEFAULTED}},
      {TCustomStyleServices::GetElementDetails(tbCheckBoxMixedHot), {teButton, BP_CHECKBOX, CBS_MIXEDHOT}},
      {TCustomStyleServices::GetElementDetails(tbRadioButtonCheckedDisabled),
       {teButton, BP_RADIOBUTTON, RBS_CHECKEDDISABLED}},
      {TCustomStyleServices::GetElementDetails(tbGroupBoxDisabled), {teButton, BP_GROUPBOX, GBS_DISABLED}},
      {TCustomStyleServices::GetElementDetails(thHeaderItemHot), {teHeader, HP_HEADERITEM, HIS_HOT}},
      {TCustomStyleServices::GetElementDetails(thHeaderSortArrowSortedDown),
       {teHeader, HP_HEADERSORTARROW, HSAS_SORTEDDOWN}},
      {TCustomStyleServices::GetElementDetails(tcDropDownButtonPressed), {teComboBox, CP_DROPDOWNBUTTON, CBXS_PRESSED}},
      {TCustomStyleServices::GetElementDetails(tcDropDownButtonRightHot),
       {teComboBox, CP_DROPDOWNBUTTONRIGHT, CBXS_HOT}},
      {TCustomStyleServices::GetElementDetails(teEditTextFocused), {teEdit, EP_EDITTEXT, ETS_FOCUSED}},
      {TCustomStyleServices::GetElementDetails(teBackgroundNormal), {teEdit, EP_BACKGROUND, 1}},
      {TCustomStyleServices::GetElementDetails(tsArrowBtnLeftDisabled), {teScrollBar, SBP_ARROWBTN, ABS_LEFTDISABLED}},
      {TCustomStyleServices::GetElementDetails(tsThumbBtnVertHot), {teScrollBar, SBP_THUMBBTNVERT, SCRBS_HOT}},
      {TCustomStyleServices::GetElementDetails(tpChunk), {teProgress, PP_CHUNK, 1}},
      {TCustomStyleServices::GetElementDetails(tpBarVert), {teProgress, PP_BARVERT, 1}},
      {TCustomStyleServices::GetElementDetails(tbButtonDontCare), {teButton, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got.Element, c.want.Element);
    EXPECT_EQ(c.got.Part, c.want.Part);
    EXPECT_EQ(c.got.State, c.want.State) << c.want.Part;
  }
  // Within a family no two values name the same part and state.
  std::set<std::tuple<int, int, int>> seen;
  int drawable = 0;
  auto add = [&](const TThemedElementDetails& d) {
    // Part 0 marks a non-drawable value, so it is neither counted nor checked for uniqueness.
    if (d.Part == 0) return;
    ++drawable;
    EXPECT_TRUE(seen.insert({d.Element, d.Part, d.State}).second) << d.Element << "/" << d.Part << "/" << d.State;
  };
  // Each loop runs from a family's DontCare value to its last value, which assumes the enumerators
  // in between are contiguous.
  for (int v = tbButtonDontCare; v <= tbUserButton; ++v) add(TCustomStyleServices::GetElementDetails(TThemedButton(v)));
  for (int v = tcbCategoryButtonsDontCare; v <= tcbButtonSelected; ++v)
    add(TCustomStyleServices::GetElementDetails(TThemedCategoryButtons(v)));
  for (int v = tcComboBoxDontCare; v <= tcDropDownButtonLeftDisabled; ++v)
    add(TCustomStyleServices::GetElementDetails(TThemedComboBox(v)));
  for (int v = teEditDontCare; v <= teEditBorderNoScrollDisabled; ++v)
    add(TCustomStyleServices::GetElementDetails(TThemedEdit(v)));
  for (int v = tgGridDontCare; v <= tgGradientFixedCellPressed; ++v)
    add(TCustomStyleServices::GetElementDetails(TThemedGrid(v)));
  for (int v = thHeaderDontCare; v <= thHeaderSortArrowSortedDown; ++v)
    add(TCustomStyleServices::GetElementDetails(TThemedHeader(v)));
  for (int v = tpProgressDontCare; v <= tpChunkVert; ++v)
    add(TCustomStyleServices::GetElementDetails(TThemedProgress(v)));
  for (int v = tsScrollBarDontCare; v <= tsUpperTrackVertDisabled; ++v)
    add(TCustomStyleServices::GetElementDetails(TThemedScrollBar(v)));
  for (int v = ttTabDontCare; v <= ttPane; ++v) add(TCustomStyleServices::GetElementDetails(TThemedTab(v)));
  for (int v = ttbToolBarDontCare; v <= ttbSeparatorNormal; ++v)
    add(TCustomStyleServices::GetElementDetails(TThemedToolBar(v)));
  // The total is 140. Adding or removing a drawable value in any family changes it.
  EXPECT_EQ(drawable, 28 + 3 + 16 + 15 + 10 + 11 + 4 + 40 + 6 + 7);
  // Outside the enumeration: no element.
  EXPECT_EQ(TCustomStyleServices::GetElementDetails(TThemedGrid(99)).Part, 0);
}

// The elements and colours the library's controls read from the active style.
struct Use {
  // An element plus the colours that must exist for it; what names it in failure messages.
  TThemedElementDetails details;
  std::vector<TElementColor> colours;
  const char* what;
};

// Lists every element state and colour that the tests below require each style to define. The
// loops add whole ranges of states, so a new state inside a range is checked automatically.
std::vector<Use> LibraryUses() {
  using S = TCustomStyleServices;
  std::vector<Use> uses = {
      {S::GetElementDetails(tgCellNormal), {ecFillColor, ecBorderColor, ecTextColor}, "grid cell"},
      {S::GetElementDetails(tgCellSelected), {ecFillColor, ecTextColor}, "selected cell"},
      {S::GetElementDetails(tgFixedCellNormal), {ecFillColor, ecBorderColor, ecTextColor}, "fixed cell"},
      {S::GetElementDetails(tgGradientCellNormal), {ecFillColor}, "gradient cell"},
      {S::GetElementDetails(teBackgroundNormal), {ecFillColor, ecGradientColor1}, "edit background"},
      {S::GetElementDetails(teEditTextNormal), {ecTextColor, ecFillColor, ecBorderColor}, "edit"},
      {S::GetElementDetails(tcbButtonNormal), {ecFillColor, ecBorderColor}, "category button"},
  };
  for (TThemedButton b : {tbPushButtonNormal, tbPushButtonHot, tbPushButtonPressed, tbPushButtonDisabled})
    uses.push_back({S::GetElementDetails(b), {ecFillColor, ecBorderColor, ecTextColor}, "push button"});
  // Every check-box state from unchecked-normal to mixed-disabled, which assumes those enumerators
  // are contiguous.
  for (int v = tbCheckBoxUncheckedNormal; v <= tbCheckBoxMixedDisabled; ++v)
    uses.push_back({S::GetElementDetails(TThemedButton(v)), {ecFillColor, ecBorderColor, ecTextColor, ecGlyphColor},
                    "check box"});
  for (TThemedComboBox c : {tcDropDownButtonNormal, tcDropDownButtonHot, tcDropDownButtonPressed, tcDropDownButtonDisabled})
    uses.push_back({S::GetElementDetails(c), {ecFillColor, ecGlyphColor}, "drop-down button"});
  return uses;
}

TEST_F(Styles, TheElementColoursTheLibraryUsesExistInEveryStyle) {
  for (const QString& n : AllStyles()) {
    SCOPED_TRACE(n.toStdString());
    const TCustomStyleServices& s = Get(n);
    for (const Use& u : LibraryUses())
      for (TElementColor ec : u.colours) {
        TColor c = 0;
        // Each lookup must both succeed and yield plain RGB; a definition that leaves a system
        // reference unresolved would fail the second check.
        EXPECT_TRUE(s.GetElementColor(u.details, ec, c)) << u.what << " state " << u.details.State << " colour " << ec;
        EXPECT_TRUE(IsRgb(c)) << u.what;
      }
    // The edge colours come from the fill; a transparent colour never exists.
    const auto cell = s.GetElementDetails(tgFixedCellNormal);
    EXPECT_NE(ElementColor(s, cell, ecEdgeShadowColor), kNone);
    // The edge shadow must be darker than the edge highlight, compared by luminance.
    EXPECT_LT(Lum(ElementColor(s, cell, ecEdgeShadowColor)), Lum(ElementColor(s, cell, ecEdgeHighlightColor)));
    TColor c = 0;
    // No style defines a transparent colour. A failed lookup must overwrite the out parameter with
    // kNone, here replacing the earlier 0.
    EXPECT_FALSE(s.GetElementColor(cell, ecTransparentColor, c));
    EXPECT_EQ(c, kNone);
    EXPECT_FALSE(s.GetElementColor(s.GetElementDetails(tgGridDontCare), ecFillColor, c));
    // Part and state numbers outside the family's range find no colour.
    EXPECT_FALSE(s.GetElementColor(TThemedElementDetails{teGrid, 7, 7}, ecFillColor, c));
    EXPECT_EQ(c, kNone);
    // A flat tool button has no fill.
    EXPECT_FALSE(s.GetElementColor(s.GetElementDetails(ttbButtonNormal), ecFillColor, c));
  }
}

// ---------------------------------------------------------------------------
// Painting

enum Probe { Fill, Border, Glyph, Top, Bottom, Middle, Untouched };

// A pixel position on the 200×200 canvas and what it should hold after drawing.
struct Sample {
  int x, y;
  Probe probe;
};

// One element to draw together with the samples that check it.
struct Drawing {
  TThemedElementDetails details;
  std::vector<Sample> samples;
  const char* what;
};

// Sample positions assume the element fills the whole 200×200 canvas. Edges lie on row or column 0
// and 199, gradient ends near rows 2 and 197–198, and the middle at 100.
// TheSystemStylePaintsThemedAndClassic reuses this list with a smaller rectangle and checks only
// the ink bounds there.
std::vector<Drawing> Drawings() {
  using S = TCustomStyleServices;
  return {
      {S::GetElementDetails(tgCellNormal), {{100, 100, Fill}, {0, 0, Fill}, {199, 199, Fill}}, "cell"},
      {S::GetElementDetails(tgCellSelected), {{100, 2, Top}, {100, 198, Bottom}}, "selected cell"},
      {S::GetElementDetails(tgFixedCellNormal),
       {{100, 2, Top}, {100, 197, Bottom}, {100, 199, Border}, {199, 100, Border}, {0, 100, Middle}},
       "fixed cell"},
      {S::GetElementDetails(thHeaderItemNormal), {{100, 2, Top}, {100, 199, Border}, {199, 50, Border}}, "header"},
      {S::GetElementDetails(tbPushButtonNormal),
       {{0, 0, Untouched}, {199, 199, Untouched}, {100, 0, Border}, {0, 100, Border}, {100, 100, Middle}},
       "push button"},
      {S::GetElementDetails(tbPushButtonPressed), {{100, 0, Border}, {100, 100, Middle}}, "pressed button"},
      {S::GetElementDetails(tbCheckBoxUncheckedNormal), {{0, 100, Border}, {100, 100, Fill}}, "check box"},
      {S::GetElementDetails(tbCheckBoxMixedNormal), {{0, 100, Border}, {100, 100, Glyph}, {10, 100, Fill}}, "mixed"},
      {S::GetElementDetails(tbRadioButtonUncheckedNormal),
       {{0, 0, Untouched}, {100, 100, Fill}, {100, 0, Border}},
       "radio"},
      {S::GetElementDetails(tbRadioButtonCheckedNormal), {{100, 100, Glyph}, {100, 30, Fill}}, "checked radio"},
      {S::GetElementDetails(tcDropDownButtonNormal), {{100, 100, Glyph}, {0, 0, Border}, {10, 100, Middle}}, "drop-down"},
      {S::GetElementDetails(tsArrowBtnUpNormal), {{100, 100, Glyph}, {0, 0, Border}, {10, 10, Fill}}, "scroll arrow"},
      {S::GetElementDetails(tsArrowBtnRightHot), {{100, 100, Glyph}, {10, 10, Fill}}, "scroll arrow hot"},
      {S::GetElementDetails(tpBar), {{100, 100, Fill}, {0, 100, Border}}, "progress bar"},
      {S::GetElementDetails(tpChunk), {{100, 2, Top}, {100, 198, Bottom}}, "progress chunk"},
      {S::GetElementDetails(teEditTextNormal), {{100, 100, Fill}, {0, 100, Border}, {199, 0, Border}}, "edit"},
      {S::GetElementDetails(teBackgroundNormal), {{100, 2, Fill}, {0, 0, Fill}}, "edit background"},
      {S::GetElementDetails(tcbButtonNormal), {{100, 2, Top}, {100, 0, Border}, {0, 0, Untouched}}, "category button"},
      {S::GetElementDetails(ttTabItemSelected), {{100, 1, Glyph}, {100, 100, Fill}, {0, 100, Border}}, "selected tab"},
      {S::GetElementDetails(ttTabItemNormal), {{100, 199, Border}, {100, 2, Top}}, "tab"},
      {S::GetElementDetails(ttPane), {{100, 100, Fill}, {0, 0, Border}}, "tab pane"},
      {S::GetElementDetails(ttbButtonNormal), {{100, 100, Untouched}, {0, 100, Untouched}}, "flat tool button"},
      {S::GetElementDetails(ttbButtonHot), {{100, 100, Fill}, {100, 0, Border}, {0, 0, Untouched}}, "hot tool button"},
  };
}

TEST_F(Styles, DrawElementPaintsInTheStylesColours) {
  // Only the compiled-in styles; the system style paints through the theme or classic drawing and
  // is checked in TheSystemStylePaintsThemedAndClassic.
  for (const QString& n : kCustomStyles) {
    SCOPED_TRACE(n.toStdString());
    const TCustomStyleServices& s = Get(n);
    for (const Drawing& d : Drawings()) {
      SCOPED_TRACE(d.what);
      // A fresh magenta canvas for every drawing, so one drawing's pixels never satisfy another's
      // probes.
      Surface canvas;
      ASSERT_TRUE(s.DrawElement(canvas.dc(), d.details, RECT{0, 0, 200, 200}));
      // The gradient ends are read once per drawing. They may be kNone for elements without a
      // gradient, but only the Top, Bottom and Middle probes use them.
      const TColor g1 = ElementColor(s, d.details, ecGradientColor1), g2 = ElementColor(s, d.details, ecGradientColor2);
      for (const Sample& p : d.samples) {
        const TColor px = canvas.Px(p.x, p.y);
        switch (p.probe) {
          case Fill: EXPECT_EQ(px, ElementColor(s, d.details, ecFillColor)) << p.x << "," << p.y; break;
          case Border: EXPECT_EQ(px, ElementColor(s, d.details, ecBorderColor)) << p.x << "," << p.y; break;
          case Glyph: EXPECT_EQ(px, ElementColor(s, d.details, ecGlyphColor)) << p.x << "," << p.y; break;
          // Gradient pixels come from interpolation and rounding, so each channel may be off by up
          // to 3.
          case Top: EXPECT_TRUE(Near(px, g1, 3)) << std::hex << px << " vs " << g1; break;
          case Bottom: EXPECT_TRUE(Near(px, g2, 3)) << std::hex << px << " vs " << g2; break;
          // Halfway between the gradient ends, e.g. ends 0x202020 and 0x404040 expect 0x303030
          // within ±3 per channel.
          case Middle: EXPECT_TRUE(Near(px, Mid(g1, g2), 3)) << std::hex << px << " vs " << Mid(g1, g2); break;
          case Untouched: EXPECT_EQ(px, kMagenta) << p.x << "," << p.y; break;
        }
      }
    }
  }
}

TEST_F(Styles, CheckMarksShowOnlyWhenChecked) {
  const TCustomStyleServices& s = Get("Cyan Night");
  const auto unchecked = s.GetElementDetails(tbCheckBoxUncheckedNormal);
  const auto checked = s.GetElementDetails(tbCheckBoxCheckedNormal);
  Surface a(40, 40), b(40, 40);
  s.DrawElement(a.dc(), unchecked, RECT{0, 0, 40, 40});
  s.DrawElement(b.dc(), checked, RECT{0, 0, 40, 40});
  const TColor mark = ElementColor(s, checked, ecGlyphColor);
  // The exact-match count of the mark colour is zero without a check and above 40 with one, so a
  // single stray pixel does not pass.
  EXPECT_EQ(a.Count(mark), 0);
  EXPECT_GT(b.Count(mark), 40) << "a stroke, not a dot";
  // Pixel (20,3) lies inside the box near its top edge, where the checked box is filled rather
  // than marked.
  EXPECT_EQ(b.Px(20, 3), ElementColor(s, checked, ecFillColor)) << "checked boxes are filled with the accent";
  // A box in a wide rectangle stays square and centred.
  Surface wide(80, 20);
  s.DrawElement(wide.dc(), unchecked, RECT{0, 0, 80, 20});
  // The box takes the shorter side, 20, and is centred horizontally: (80 − 20) / 2 = 30, so the
  // ink spans x 30–49 over the full height.
  EXPECT_EQ(wide.Ink(kMagenta), QRect(30, 0, 20, 20));
}

TEST_F(Styles, DrawElementKeepsToTheClipAndTheDcOrigin) {
  const TCustomStyleServices& s = Get("Cyan Dusk");
  const auto cell = s.GetElementDetails(tgCellNormal);
  const TColor fill = ElementColor(s, cell, ecFillColor);
  Surface clipped(100, 50);
  const RECT clip{0, 0, 30, 50};
  // The clip {0,0,30,50} meets the element rectangle {10,10,90,40} in x 10–29 and y 10–39, which
  // is QRect(10,10,20,30).
  ASSERT_TRUE(s.DrawElement(clipped.dc(), cell, RECT{10, 10, 90, 40}, &clip));
  EXPECT_EQ(clipped.Ink(kMagenta), QRect(10, 10, 20, 30));
  // The clip is gone afterwards.
  s.DrawElement(clipped.dc(), cell, RECT{60, 10, 90, 40});
  EXPECT_EQ(clipped.Px(70, 20), fill);

  Surface moved(100, 50);
  // With the viewport origin at (20,5), the logical rectangle (0,0)-(10,10) lands at device
  // (20,5).
  SetViewportOrgEx(moved.dc(), 20, 5, nullptr);
  s.DrawElement(moved.dc(), cell, RECT{0, 0, 10, 10});
  EXPECT_EQ(moved.Ink(kMagenta), QRect(20, 5, 10, 10));

  // Bad input paints nothing.
  Surface untouched(20, 20);
  // A null DC, a root part with nothing to draw and an out-of-range part each return false. An
  // inverted rectangle returns true but leaves every pixel magenta.
  EXPECT_FALSE(s.DrawElement(nullptr, cell, RECT{0, 0, 10, 10}));
  EXPECT_FALSE(s.DrawElement(untouched.dc(), s.GetElementDetails(tgGridRoot), RECT{0, 0, 10, 10}));
  EXPECT_FALSE(s.DrawElement(untouched.dc(), TThemedElementDetails{teGrid, 9, 1}, RECT{0, 0, 10, 10}));
  EXPECT_TRUE(s.DrawElement(untouched.dc(), cell, RECT{10, 10, 5, 5})) << "an empty rectangle is fine";
  EXPECT_TRUE(untouched.Ink(kMagenta).isEmpty());
}

TEST_F(Styles, TheSystemStylePaintsThemedAndClassic) {
  const TCustomStyleServices& s = TStyleManager::SystemStyle();
  // Runs every drawing in both theme modes. Only the ink bounds are checked, because themed and
  // classic pixels come from the platform rather than the style's definitions.
  for (bool themed : {true, false}) {
    SetThemeActive(themed ? TRUE : FALSE);
    for (const Drawing& d : Drawings()) {
      SCOPED_TRACE(std::string(d.what) + (themed ? " themed" : " classic"));
      Surface canvas(60, 40);
      ASSERT_TRUE(s.DrawElement(canvas.dc(), d.details, RECT{10, 5, 50, 35}));
      const QRect ink = canvas.Ink(kMagenta);
      // The flat tool button paints nothing at rest in either mode.
      if (d.details == s.GetElementDetails(ttbButtonNormal)) {
        EXPECT_TRUE(ink.isEmpty()) << "flat";
        continue;
      }
      EXPECT_FALSE(ink.isEmpty());
      // Ink must stay within the target rectangle (10,5)-(50,35), i.e. QRect(10,5,40,30).
      EXPECT_TRUE(QRect(10, 5, 40, 30).contains(ink)) << "inside the rectangle";
    }
  }
  SetThemeActive(TRUE);
  // Classic cells are the system colours.
  SetThemeActive(FALSE);
  Surface cell(20, 20);
  // In classic mode a selected cell is filled with the system highlight colour.
  s.DrawElement(cell.dc(), s.GetElementDetails(tgCellSelected), RECT{0, 0, 20, 20});
  EXPECT_EQ(cell.Px(10, 10), TColor(GetSysColor(COLOR_HIGHLIGHT)));
  SetThemeActive(TRUE);
}

TEST_F(Styles, DrawTextUsesTheElementsTextColourUnlessGivenOne) {
  const TCustomStyleServices& s = Get("Cyan Night");
  const auto selected = s.GetElementDetails(tgCellSelected);
  const TColor text = ElementColor(s, selected, ecTextColor);
  // A negative height selects a 28-pixel character height; non-antialiased quality keeps glyph
  // pixels at exactly the text colour, so Count can match them exactly.
  HFONT font = CreateFontW(-28, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           NONANTIALIASED_QUALITY, DEFAULT_PITCH, u"DejaVu Sans");
  const TColor white = TColor(RGB(255, 255, 255)), red = TColor(RGB(255, 0, 0));
  {
    Surface c(200, 60, white);
    SelectObject(c.dc(), font);
    RECT r{0, 0, 200, 60};
    // Without a colour argument the element's text colour is used. The background mode read back
    // afterwards shows DrawText restored the DC state it changed.
    ASSERT_TRUE(s.DrawText(c.dc(), selected, "HHHH", r, DT_SINGLELINE | DT_LEFT | DT_TOP));
    EXPECT_GT(c.Count(text), 50);
    EXPECT_EQ(GetBkMode(c.dc()), OPAQUE) << "the DC's state is restored";
  }
  {
    Surface c(200, 60, white);
    SelectObject(c.dc(), font);
    RECT r{0, 0, 200, 60};
    // An explicit colour replaces the element's text colour entirely; no pixel of the element
    // colour remains.
    s.DrawText(c.dc(), selected, "HHHH", r, DT_SINGLELINE, red);
    EXPECT_GT(c.Count(red), 50);
    EXPECT_EQ(c.Count(text), 0);
  }
  {
    Surface c(200, 60, white);
    SelectObject(c.dc(), font);
    RECT r{0, 0, 200, 60};
    // A system-colour argument is resolved through this style's own table, not the live system
    // table.
    s.DrawText(c.dc(), selected, "HHHH", r, DT_SINGLELINE, SystemColor(COLOR_HIGHLIGHT));
    EXPECT_GT(c.Count(s.GetSystemColor(SystemColor(COLOR_HIGHLIGHT))), 50) << "system colours of the style";
  }
  {
    Surface c(200, 60, white);
    SelectObject(c.dc(), font);
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT only measures: r grows from empty to fit four letters at 28 pixels, and the
    // surface stays white.
    s.DrawText(c.dc(), selected, "HHHH", r, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_GT(r.right, 40);
    EXPECT_GT(r.bottom, 20);
    EXPECT_TRUE(c.Ink(white).isEmpty()) << "measuring draws nothing";
  }
  // The font is deleted only after every Surface, and with it the DC that had it selected, has
  // gone out of scope.
  DeleteObject(font);
}

TEST_F(Styles, ContentRectanglesAndTransparentParts) {
  const TCustomStyleServices& s = Get("Light");
  struct Case {
    // Outer bounds, the expected content rectangle and whether the element has transparent parts.
    // For example, the push button is inset by 3 on each side: 100×30 gives 3,3,97,27.
    TThemedElementDetails d;
    RECT bounds, content;
    bool transparent;
  } cases[] = {
      {s.GetElementDetails(tbPushButtonNormal), {0, 0, 100, 30}, {3, 3, 97, 27}, true},
      {s.GetElementDetails(teEditTextNormal), {10, 10, 110, 31}, {12, 12, 108, 29}, false},
      {s.GetElementDetails(teBackgroundNormal), {0, 0, 50, 20}, {0, 0, 50, 20}, false},
      {s.GetElementDetails(thHeaderItemNormal), {0, 0, 80, 20}, {4, 2, 76, 18}, false},
      {s.GetElementDetails(tgCellNormal), {0, 0, 64, 18}, {2, 1, 62, 17}, false},
      {s.GetElementDetails(tbCheckBoxCheckedNormal), {0, 0, 13, 13}, {1, 1, 12, 12}, true},
      {s.GetElementDetails(ttbButtonHot), {0, 0, 4, 4}, {3, 3, 3, 3}, true},
      {s.GetElementDetails(ttTabItemSelected), {0, 0, 60, 20}, {4, 2, 56, 18}, true},
  };
  for (const Case& c : cases) {
    RECT r{};
    // Passing a null DC is accepted; the content rectangle comes from the style's definitions
    // alone.
    EXPECT_TRUE(s.GetElementContentRect(nullptr, c.d, c.bounds, r));
    EXPECT_EQ(r.left, c.content.left);
    EXPECT_EQ(r.top, c.content.top);
    EXPECT_EQ(r.right, c.content.right);
    EXPECT_EQ(r.bottom, c.content.bottom);
    EXPECT_EQ(s.HasTransparentParts(c.d), c.transparent) << c.d.Element << "/" << c.d.Part;
  }
  RECT r{};
  // A DontCare element has no content rectangle and no transparent parts.
  EXPECT_FALSE(s.GetElementContentRect(nullptr, s.GetElementDetails(tgGridDontCare), RECT{0, 0, 5, 5}, r));
  EXPECT_FALSE(s.HasTransparentParts(s.GetElementDetails(tgGridDontCare)));
}

// ---------------------------------------------------------------------------
// The application palette

QColor Q(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

TEST_F(Styles, TheApplicationPaletteFollowsTheActiveStyle) {
  // A widget that exists across all switches, used to see that posted palette changes reach
  // existing widgets.
  QWidget widget;
  std::set<QRgb> windows;
  for (const QString& n : AllStyles()) {
    SCOPED_TRACE(n.toStdString());
    // Switching styles rebuilds the application palette from that style's system, style and font
    // colours; each role is checked against its source.
    TStyleManager::SetStyle(n);
    const TCustomStyleServices& s = StyleServices();
    const QPalette p = QApplication::palette();
    EXPECT_EQ(p.color(QPalette::Window), Q(s.GetSystemColor(SystemColor(COLOR_BTNFACE))));
    EXPECT_EQ(p.color(QPalette::WindowText), Q(s.GetSystemColor(SystemColor(COLOR_BTNTEXT))));
    EXPECT_EQ(p.color(QPalette::Base), Q(s.GetSystemColor(SystemColor(COLOR_WINDOW))));
    EXPECT_EQ(p.color(QPalette::Text), Q(s.GetSystemColor(SystemColor(COLOR_WINDOWTEXT))));
    EXPECT_EQ(p.color(QPalette::Highlight), Q(s.GetSystemColor(SystemColor(COLOR_HIGHLIGHT))));
    EXPECT_EQ(p.color(QPalette::HighlightedText), Q(s.GetSystemColor(SystemColor(COLOR_HIGHLIGHTTEXT))));
    EXPECT_EQ(p.color(QPalette::Button), Q(s.GetStyleColor(scButtonNormal)));
    EXPECT_EQ(p.color(QPalette::ButtonText), Q(s.GetStyleFontColor(sfButtonTextNormal)));
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::WindowText), Q(s.GetSystemColor(SystemColor(COLOR_GRAYTEXT))));
    // The palette change reaches widgets through posted events, so they are delivered before
    // reading the widget's palette.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(widget.palette().color(QPalette::Window), p.color(QPalette::Window)) << "widgets follow";
    windows.insert(p.color(QPalette::Window).rgb());
  }
  // Every style gives a distinct window colour, so no two styles share the same palette base.
  EXPECT_EQ(windows.size(), size_t(AllStyles().size()));
}

// ---------------------------------------------------------------------------
// Legibility

TEST_F(Styles, DarkStylesHaveLightTextAndLightStylesDarkText) {
  for (const QString& n : AllStyles()) {
    SCOPED_TRACE(n.toStdString());
    const TCustomStyleServices& s = Get(n);
    // Only these two styles are expected to be dark; every other style must meet the
    // light-background thresholds.
    const bool dark = n == "Cyan Night" || n == "Cyan Dusk";
    for (auto [text, back] : {std::pair{s.GetStyleFontColor(sfWindowTextNormal), s.GetStyleColor(scWindow)},
                              std::pair{s.GetStyleFontColor(sfEditBoxTextNormal), s.GetStyleColor(scEdit)},
                              std::pair{s.GetStyleFontColor(sfGridItemNormal), s.GetStyleColor(scGrid)},
                              std::pair{s.GetStyleFontColor(sfButtonTextNormal), s.GetStyleColor(scButtonNormal)}}) {
      // Fixed luminance thresholds, stricter than the contrast ratio: a dark background below 0.1
      // with text above 0.5, or a light background above 0.4 with text below 0.05.
      if (dark) {
        EXPECT_LT(Lum(back), 0.1) << "dark background";
        EXPECT_GT(Lum(text), 0.5) << "light text";
      } else {
        EXPECT_GT(Lum(back), 0.4) << "light background";
        EXPECT_LT(Lum(text), 0.05) << "dark text";
      }
    }
  }
}

TEST_F(Styles, NormalTextIsLegibleInEveryStyle) {
  struct Pair {
    std::string what;
    TColor text, back;
    // The contrast ratio required: 4.5 for text and 3.0 for glyphs, the WCAG 2 levels for normal
    // text and for graphical objects.
    double minimum;
  };
  for (const QString& n : AllStyles()) {
    SCOPED_TRACE(n.toStdString());
    const TCustomStyleServices& s = Get(n);
    auto sys = [&](int i) { return s.GetSystemColor(SystemColor(i)); };
    std::vector<Pair> pairs = {
        {"window text", s.GetStyleFontColor(sfWindowTextNormal), s.GetStyleColor(scWindow), 4.5},
        {"panel text", s.GetStyleFontColor(sfPanelTextNormal), s.GetStyleColor(scPanel), 4.5},
        {"label", s.GetStyleFontColor(sfTextLabelNormal), s.GetStyleColor(scWindow), 4.5},
        {"edit text", s.GetStyleFontColor(sfEditBoxTextNormal), s.GetStyleColor(scEdit), 4.5},
        {"button text", s.GetStyleFontColor(sfButtonTextNormal), s.GetStyleColor(scButtonNormal), 4.5},
        {"hot button text", s.GetStyleFontColor(sfButtonTextHot), s.GetStyleColor(scButtonHot), 4.5},
        {"pressed button text", s.GetStyleFontColor(sfButtonTextPressed), s.GetStyleColor(scButtonPressed), 4.5},
        {"grid text", s.GetStyleFontColor(sfGridItemNormal), s.GetStyleColor(scGrid), 4.5},
        {"list text", s.GetStyleFontColor(sfListItemTextNormal), s.GetStyleColor(scListView), 4.5},
        {"tree text", s.GetStyleFontColor(sfTreeItemTextNormal), s.GetStyleColor(scTreeView), 4.5},
        {"list box text", s.GetStyleFontColor(sfComboBoxItemNormal), s.GetStyleColor(scComboBox), 4.5},
        {"selected list text", s.GetStyleFontColor(sfListItemTextSelected), sys(COLOR_HIGHLIGHT), 4.5},
        {"menu text", s.GetStyleFontColor(sfMenuItemTextNormal), sys(COLOR_MENU), 4.5},
        {"tool button text", s.GetStyleFontColor(sfToolItemTextNormal), s.GetStyleColor(scWindow), 4.5},
        {"caption", s.GetStyleFontColor(sfCaptionTextNormal), sys(COLOR_ACTIVECAPTION), 4.5},
        {"clWindowText", sys(COLOR_WINDOWTEXT), sys(COLOR_WINDOW), 4.5},
        {"clBtnText", sys(COLOR_BTNTEXT), sys(COLOR_BTNFACE), 4.5},
        {"clHighlightText", sys(COLOR_HIGHLIGHTTEXT), sys(COLOR_HIGHLIGHT), 4.5},
        {"clInfoText", sys(COLOR_INFOTEXT), sys(COLOR_INFOBK), 4.5},
        {"clMenuText", sys(COLOR_MENUTEXT), sys(COLOR_MENU), 4.5},
        {"clHotLight on clWindow", sys(COLOR_HOTLIGHT), sys(COLOR_WINDOW), 4.5},
    };
    // Text drawn on elements: against the fill and both ends of a gradient.
    struct OnElement {
      TThemedElementDetails d;
      const char* what;
    };
    using S = TCustomStyleServices;
    const OnElement elements[] = {
        {S::GetElementDetails(tbPushButtonNormal), "push button"},
        {S::GetElementDetails(tbPushButtonHot), "hot push button"},
        {S::GetElementDetails(tbPushButtonPressed), "pressed push button"},
        {S::GetElementDetails(tbPushButtonDefaulted), "default push button"},
        {S::GetElementDetails(tgCellNormal), "grid cell"},
        {S::GetElementDetails(tgCellSelected), "selected grid cell"},
        {S::GetElementDetails(tgFixedCellNormal), "fixed grid cell"},
        {S::GetElementDetails(tgFixedCellHot), "hot fixed cell"},
        {S::GetElementDetails(tgFixedCellPressed), "pressed fixed cell"},
        {S::GetElementDetails(tgGradientCellNormal), "gradient cell"},
        {S::GetElementDetails(thHeaderItemNormal), "header"},
        {S::GetElementDetails(thHeaderItemHot), "hot header"},
        {S::GetElementDetails(thHeaderItemPressed), "pressed header"},
        {S::GetElementDetails(teEditTextNormal), "edit"},
        {S::GetElementDetails(teEditTextFocused), "focused edit"},
        {S::GetElementDetails(teEditTextReadOnly), "read-only edit"},
        {S::GetElementDetails(tcbButtonNormal), "category button"},
        {S::GetElementDetails(tcbButtonHot), "hot category button"},
        {S::GetElementDetails(tcbButtonSelected), "selected category button"},
        {S::GetElementDetails(ttTabItemNormal), "tab"},
        {S::GetElementDetails(ttTabItemHot), "hot tab"},
        {S::GetElementDetails(ttTabItemSelected), "selected tab"},
        {S::GetElementDetails(ttbButtonHot), "hot tool button"},
        {S::GetElementDetails(ttbButtonPressed), "pressed tool button"},
        {S::GetElementDetails(ttbButtonChecked), "checked tool button"},
        {S::GetElementDetails(tcDropDownButtonNormal), "drop-down button"},
    };
    // Element text is checked against the fill and both gradient ends, since text may be drawn
    // anywhere across a gradient.
    for (const OnElement& e : elements) {
      const TColor text = ElementColor(s, e.d, ecTextColor);
      for (TElementColor back : {ecFillColor, ecGradientColor1, ecGradientColor2}) {
        if (e.d.Element == teEdit && back == ecGradientColor1) continue;  // an alternative background, not under text
        const TColor b = ElementColor(s, e.d, back);
        // Backgrounds the element does not define come back as kNone and are skipped. The colour
        // enumerator's number appears in the label to tell the three apart.
        if (b != kNone) pairs.push_back({std::string(e.what) + " colour " + std::to_string(back), text, b, 4.5});
      }
    }
    // Glyphs (check marks, arrows) are graphics: 3:1.
    for (TThemedElementDetails d : {S::GetElementDetails(tbCheckBoxCheckedNormal), S::GetElementDetails(tbCheckBoxMixedNormal),
                                    S::GetElementDetails(tbRadioButtonCheckedNormal),
                                    S::GetElementDetails(tcDropDownButtonNormal), S::GetElementDetails(tsArrowBtnUpNormal)})
      pairs.push_back({"glyph " + std::to_string(d.Part) + "/" + std::to_string(d.State),
                       ElementColor(s, d, ecGlyphColor), ElementColor(s, d, ecFillColor), 3.0});

    for (const Pair& p : pairs) {
      // A pair with an unresolved or missing colour stops the test, since its ratio would be
      // meaningless.
      ASSERT_TRUE(IsRgb(p.text) && IsRgb(p.back)) << p.what;
      EXPECT_GE(Ratio(p.text, p.back), p.minimum)
          << p.what << ": " << std::hex << p.text << " on " << p.back << std::dec << " is " << Ratio(p.text, p.back)
          << ":1";
    }
  }
}

// ---------------------------------------------------------------------------
// Definitions from files

QString Definition(const QString& name, const QString& extra = QString(), const QString& colours = QString()) {
  // %1 is the name, %3 is extra entries inside the colors object and %2 is extra top-level keys
  // after it. Substituting all three in one arg call means a % sign in one value is not treated as
  // a placeholder for the next.
  return QString(R"({"format": "tallowfinch-style", "formatVersion": 1, "name": "%1", "author": "Tests",
    "version": "2.5", "colors": {"window": "#F0F0F0", "windowText": "#101010", "content": "#FFFFFF",
    "contentText": "#000000", "control": "#E0E0E0", "controlText": "#101010", "border": "#909090",
    "accent": "#8A1F5B", "accentText": "#FFFFFF"%3}%2})")
      .arg(name, extra, colours);
}

// ASSERT_TRUE in a void helper returns from Write on failure, so the calling test keeps running
// and fails later when it reads the file.
void Write(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

TEST_F(Styles, LoadFromFileRegistersAStyleOnce) {
  testsupport::TempDir dir;
  const QString path = dir.File("orchid.json");
  // Overrides one element fill, removes one element border with "none" and sets one font colour,
  // on top of the required base colours.
  Write(path, Definition("Test Orchid",
                         R"(, "elements": {"tgCellNormal": {"fill": "#FAF0F5"}, "ttbButtonHot": {"border": "none"}},
                            "fontColors": {"sfTextLabelNormal": "#202020"})")
                  .toUtf8());
  TStyleInfo info;
  ASSERT_TRUE(TStyleManager::IsValidStyle(path, info));
  EXPECT_EQ(info.Name, "Test Orchid");
  EXPECT_EQ(info.Author, "Tests");
  EXPECT_EQ(info.Version, "2.5");

  TStyleServicesHandle h = TStyleManager::LoadFromFile(path);
  ASSERT_NE(h, nullptr);
  // A style loaded from a file is appended after the compiled-in ones and found by name in any
  // case.
  EXPECT_EQ(TStyleManager::StyleNames().last(), "Test Orchid");
  EXPECT_EQ(TStyleManager::Style("test orchid"), h);
  EXPECT_FALSE(h->IsSystemStyle());
  EXPECT_EQ(ElementColor(*h, h->GetElementDetails(tgCellNormal), ecFillColor), TColor(RGB(0xFA, 0xF0, 0xF5)));
  EXPECT_EQ(ElementColor(*h, h->GetElementDetails(ttbButtonHot), ecBorderColor), kNone) << "\"none\" removes";
  EXPECT_EQ(h->GetStyleFontColor(sfTextLabelNormal), TColor(RGB(0x20, 0x20, 0x20)));
  // The definition's accent colour becomes the system highlight colour.
  EXPECT_EQ(h->GetSystemColor(SystemColor(COLOR_HIGHLIGHT)), TColor(RGB(0x8A, 0x1F, 0x5B)));
  TStyleManager::SetStyle(h);
  EXPECT_TRUE(TStyleManager::IsCustomStyleActive());

  // Loading the same file again throws. A different file named "LUNA" clashes with the compiled-in
  // "Luna" regardless of case, and "Windows" clashes with the system style, so none of these adds
  // a name.
  EXPECT_THROW(TStyleManager::LoadFromFile(path), EDuplicateStyleException);
  const QString luna = dir.File("luna.json");
  Write(luna, Definition("LUNA").toUtf8());
  try {
    TStyleManager::LoadFromFile(luna);
    ADD_FAILURE() << "no exception";
  } catch (const EDuplicateStyleException& e) {
    EXPECT_EQ(e.Message(), "Style 'LUNA' already registered");
  }
  Write(luna, Definition("Windows").toUtf8());
  EXPECT_THROW(TStyleManager::LoadFromFile(luna), EDuplicateStyleException);
  EXPECT_EQ(TStyleManager::StyleNames().count("Test Orchid"), 1);

  // A missing file is not valid, and loading it throws a file-open error rather than a
  // style-engine error.
  EXPECT_FALSE(TStyleManager::IsValidStyle(dir.File("missing.json")));
  EXPECT_THROW(TStyleManager::LoadFromFile(dir.File("missing.json")), EFOpenError);
}

TEST_F(Styles, BadDefinitionsAreRejectedWithTheReason) {
  // Each case is a malformed definition and a substring the error message must contain.
  struct Case {
    QString json;
    const char* reason;
  } cases[] = {
      {"not json", "JSON error"},
      {"[1, 2]", "not an object"},
      {QString(Definition("X")).replace("tallowfinch-style", "other"), "\"format\""},
      {QString(Definition("X")).replace("\"formatVersion\": 1", "\"formatVersion\": 2"), "\"formatVersion\""},
      {Definition("  "), "no name"},
      {QString(Definition("X")).replace("\"window\": \"#F0F0F0\", ", ""), "\"window\" is missing"},
      {QString(Definition("X")).replace("#909090", "#90909"), "colors.border"},
      {QString(Definition("X")).replace("#909090", "none"), "colors.border"},
      {Definition("X", "", R"(, "glow": "#FFFFFF")"), "unknown colour role \"glow\""},
      {Definition("X", R"(, "elements": {"tgCellShiny": {"fill": "#FFFFFF"}})"), "unknown element \"tgCellShiny\""},
      {Definition("X", R"(, "elements": {"tgGridRoot": {"fill": "#FFFFFF"}})"), "unknown element \"tgGridRoot\""},
      {Definition("X", R"(, "elements": {"tgCellNormal": {"shade": "#FFFFFF"}})"), "unknown colour \"shade\""},
      {Definition("X", R"(, "elements": {"tgCellNormal": "#FFFFFF"})"), "must be an object"},
      {Definition("X", R"(, "systemColors": {"clNothing": "#FFFFFF"})"), "unknown name \"clNothing\""},
      {Definition("X", R"(, "styleColors": {"scEdit": 12})"), "styleColors.scEdit"},
      {Definition("X", R"(, "colours": {})"), "unknown key \"colours\""},
  };
  testsupport::TempDir dir;
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // A separate numbered file per case, so every message can also be checked for its own path.
    const QString path = dir.File(QString("bad%1.json").arg(i++));
    Write(path, c.json.toUtf8());
    EXPECT_FALSE(TStyleManager::IsValidStyle(path));
    try {
      TStyleManager::LoadFromFile(path);
      ADD_FAILURE() << "no exception";
    } catch (const EStyleEngineException& e) {
      EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(c.reason)) << e.Message().toStdString();
    }
  }
  // None of the rejected definitions, all named "X", was registered.
  EXPECT_FALSE(TStyleManager::StyleNames().contains("X"));
}

}  // namespace
