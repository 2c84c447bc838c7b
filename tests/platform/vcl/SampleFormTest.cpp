// A form with every standard control, shown offscreen in two styles and
// grabbed to PNG: the pictures differ as the styles say, and every control
// shows something legible.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <cmath>
#include <iostream>
#include <map>

#include "tests/support/TestSupport.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Themes.h"
#include "tests/platform/vcl/ControlsTestSupport.h"
#include "tests/platform/vcl/VclTestSupport.h"

using namespace vcltest;

namespace {

// Glyphs of the tool bars: coloured discs on a transparent ground.
void FillImages(TImageList* Images, int Size) {
  // Eight colours make eight glyphs, image indices 0 to 7, which the tool buttons below pick from;
  // for Size 24 the strip is 24 * 8 = 192 pixels wide and 24 high.
  const TColor colours[] = {clRed, clGreen, clBlue, clOlive, clPurple, clTeal, clMaroon, clNavy};
  const int n = int(std::size(colours));
  TBitmap strip;
  strip.SetPixelFormat(pf24bit);
  strip.SetSize(Size * n, Size);
  // The whole strip is first filled with fuchsia, the colour AddMasked is given as its mask below,
  // so every pixel outside a disc becomes the transparent ground of its glyph.
  strip.Canvas()->Brush()->SetColor(clFuchsia);
  strip.Canvas()->FillRect(TRect(0, 0, Size * n, Size));
  for (int i = 0; i < n; ++i) {
    strip.Canvas()->Brush()->SetColor(colours[i]);
    strip.Canvas()->Pen()->SetColor(clBlack);
    // Disc i sits in cell i, inset by 2 pixels on each side: with Size 16 and i = 2 the ellipse
    // runs from (34, 2) to (46, 14), leaving a fuchsia margin around it.
    strip.Canvas()->Ellipse(i * Size + 2, 2, (i + 1) * Size - 2, Size - 2);
  }
  // The list's image size is set to the cell size before the strip is added, so the strip's cells
  // line up with the list's images.
  Images->SetSize(Size, Size);
  Images->AddMasked(&strip, clFuchsia);
}

// Makes a menu item owned by Owner, which frees it, appends it to Parent and returns it so the
// caller can go on setting it, as with the shortcut on Open.
TMenuItem* Item(TComponent* Owner, TMenuItem* Parent, const QString& Caption) {
  auto* item = new TMenuItem(Owner);
  item->SetCaption(Caption);
  Parent->Add(item);
  return item;
}

// The main window of a browser-like program: menu, cool bar with a
// navigation tool bar, an address panel, pages with a capture tool bar,
// progress bars and a group of standard controls, a splitter and a results
// pane with a memo, status bar.
class TSampleForm : public TForm {
 public:
  // Builds the whole tree in the constructor; the tests read the public fields below, so each one
  // they use must be set here before the form is shown.
  explicit TSampleForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption(QStringLiteral("Sample form"));
    // Outer bounds of 860 x 560: the status bar's four panels, 750 pixels wide together, fit
    // across it.
    SetBounds(40, 60, 860, 560);

    // The first test samples the menu bar 5 pixels from its right end, which these four short
    // top-level items leave as bare bar.
    Menu = new TMainMenu(this);
    TMenuItem* file = Item(this, Menu->Items(), QStringLiteral("&File"));
    Item(this, file, QStringLiteral("&Open..."))->SetShortCut(TextToShortCut(QStringLiteral("Ctrl+O")));
    Item(this, file, QStringLiteral("-"));
    Item(this, file, QStringLiteral("E&xit"));
    Item(this, Menu->Items(), QStringLiteral("&View"));
    Item(this, Menu->Items(), QStringLiteral("Appearance"));
    Item(this, Menu->Items(), QStringLiteral("Help"));
    SetMenu(Menu);

    // Two lists from the same colours: 24-pixel glyphs for the navigation bar, 16-pixel ones for
    // the search button and the capture bar.
    Images = new TImageList(this);
    FillImages(Images, 24);
    SmallImages = new TImageList(this);
    FillImages(SmallImages, 16);

    // One item, handed to the drop-down button of the navigation bar.
    Popup = new TPopupMenu(this);
    Item(this, Popup->Items(), QStringLiteral("5 seconds"));

    // Nav is not given a parent with SetParent; it goes into the cool bar through a band's Control
    // further down.
    Cool = new TCoolBar(this);
    Cool->SetParent(this);
    Cool->SetAutoSize(true);
    Nav = new TToolBar(this);
    Nav->SetImages(Images);
    Nav->SetShowCaptions(true);
    Nav->SetButtonWidth(75);
    Nav->SetButtonHeight(45);
    Nav->SetAutoSize(true);
    Nav->SetWrapable(false);
    // Nine entries: seven buttons and two separators with image -1; the separators are skipped
    // when the controls are collected, since nothing legible is drawn on them.
    const struct {
      const char* Caption;
      TToolButtonStyle Style;
      int Image;
    } buttons[] = {{"Back", tbsButton, 4},      {"Forward", tbsButton, 3}, {" Stop", tbsButton, 0},
                   {"", tbsSeparator, -1},      {"Refresh", tbsButton, 2}, {"Home", tbsButton, 1},
                   {"", tbsSeparator, -1},      {"50%", tbsCheck, 5},      {"Timer", tbsDropDown, 6}};
    for (const auto& b : buttons) {
      auto* button = new TToolButton(this);
      button->SetParent(Nav);
      button->SetStyle(b.Style);
      button->SetCaption(QString::fromLatin1(b.Caption));
      button->SetImageIndex(b.Image);
      if (b.Style == tbsDropDown) button->SetDropdownMenu(Popup);
      // Only the check button is pressed, so the bar shows a down state next to the normal ones.
      if (b.Style == tbsCheck) button->SetDown(true);
    }
    // Buttons(1) is Forward, the second entry; though disabled, it is still collected and must
    // stay legible in every style.
    Nav->Buttons(1)->SetEnabled(false);
    Nav->SetHeight(45);
    // Adds a band and gives it the bar; Nav's height of 45 is set just before, matching the button
    // height.
    Cool->Bands()->Add()->SetControl(Nav);

    // Top-aligned address strip of 38 pixels; the label inside is a local, reached later only
    // through the panel's Controls.
    Address = new TPanel(this);
    Address->SetParent(this);
    Address->SetAlign(alTop);
    Address->SetHeight(38);
    Address->SetTop(200);
    auto* url = new TLabel(this);
    url->SetParent(Address);
    url->SetCaption(QStringLiteral("URL:"));
    url->SetBounds(8, 12, 30, 16);
    Url = new TEdit(this);
    Url->SetParent(Address);
    Url->SetBounds(44, 8, 420, 23);
    Url->SetText(QStringLiteral("http://www.pagesjaunes.fr"));
    Go = new TButton(this);
    Go->SetParent(Address);
    Go->SetCaption(QStringLiteral("GO"));
    Go->SetBounds(472, 7, 75, 25);
    // The right button shows image 2 of the 16-pixel list; both image index and visibility are set
    // on the button itself.
    Search = new TButtonedEdit(this);
    Search->SetParent(Address);
    Search->SetBounds(560, 8, 180, 23);
    Search->SetImages(SmallImages);
    Search->RightButton()->SetImageIndex(2);
    Search->RightButton()->SetVisible(true);
    Search->SetText(QStringLiteral("Was suchen Sie?"));

    // Four panels of 250, 200, 250 and 50 pixels: the second starts at x = 250, so the first
    // test's status sample at x = 300 falls inside it.
    Status = new TStatusBar(this);
    Status->SetParent(this);
    const struct {
      const char* Text;
      int Width;
      TAlignment Alignment;
    } panels[] = {{"TFN - v. 2.0g", 250, taRightJustify},
                  {"Ready", 200, taLeftJustify},
                  {"12 lines", 250, taCenter},
                  {"", 50, taLeftJustify}};
    for (const auto& p : panels) {
      TStatusPanel* panel = Status->Panels()->Add();
      panel->SetText(QString::fromLatin1(p.Text));
      panel->SetWidth(p.Width);
      panel->SetAlignment(p.Alignment);
    }

    // Right-aligned results pane of 226 pixels with a single sheet whose memo fills it and holds
    // two lines.
    Results = new TPageControl(this);
    Results->SetParent(this);
    Results->SetAlign(alRight);
    Results->SetWidth(226);
    auto* text = new TTabSheet(this);
    text->SetCaption(QStringLiteral("CSV Results (text)"));
    text->SetPageControl(Results);
    Memo = new TMemo(this);
    Memo->SetParent(text);
    Memo->SetAlign(alClient);
    Memo->Lines()->Add(QStringLiteral("Name;Street;Town"));
    Memo->Lines()->Add(QStringLiteral("Hotel du Parc;1 rue Neuve;Lyon"));
    // A 5-pixel splitter, also right-aligned; it is collected but left out of the legibility
    // check.
    Split = new TSplitter(this);
    Split->SetParent(this);
    Split->SetAlign(alRight);
    Split->SetWidth(5);
    Split->SetLeft(600);

    // Pages is client-aligned, so it takes the room the top, right and bottom controls leave;
    // Browser is its first sheet and carries the controls the tests sample.
    Pages = new TPageControl(this);
    Pages->SetParent(this);
    Pages->SetAlign(alClient);
    Browser = new TTabSheet(this);
    Browser->SetCaption(QStringLiteral("WebBrowser"));
    Browser->SetPageControl(Pages);
    // The second sheet's tab is hidden with TabVisible, so two tabs show.
    auto* hidden = new TTabSheet(this);
    hidden->SetCaption(QStringLiteral("Parsing Info"));
    hidden->SetPageControl(Pages);
    hidden->SetTabVisible(false);
    auto* options = new TTabSheet(this);
    options->SetCaption(QStringLiteral("Options"));
    options->SetPageControl(Pages);

    Capture = new TToolBar(this);
    Capture->SetParent(Browser);
    Capture->SetImages(SmallImages);
    Capture->SetShowCaptions(true);
    // List mode with captions, so each caption is drawn beside its 16-pixel glyph, image 7 for
    // both buttons.
    Capture->SetList(true);
    Capture->SetAutoSize(true);
    for (const char* caption : {"Quick", "Capture"}) {
      auto* button = new TToolButton(this);
      button->SetParent(Capture);
      button->SetCaption(QString::fromLatin1(caption));
      button->SetImageIndex(7);
    }
    // Buttons(0), Quick, becomes a check button after it was made.
    Capture->Buttons(0)->SetStyle(tbsCheck);
    // A label inside a tool bar, opaque with its own yellow and bold, auto-sized to its padded
    // caption; the second test's comment covers how a style paints such a label.
    Country = new TLabel(this);
    Country->SetParent(Capture);
    Country->SetCaption(QStringLiteral("   Pages Jaunes - France   "));
    Country->SetColor(clYellow);
    Country->SetTransparent(false);
    Country->Font()->SetStyle(TFontStyles{fsBold});
    Country->SetAutoSize(true);

    // Two progress bars, the second smooth, at 60 and 35 so both show a filled part.
    Progress = new TProgressBar(this);
    Progress->SetParent(Browser);
    Progress->SetBounds(20, 80, 300, 18);
    Progress->SetPosition(60);
    Smooth = new TProgressBar(this);
    Smooth->SetParent(Browser);
    Smooth->SetBounds(20, 110, 300, 18);
    Smooth->SetSmooth(true);
    Smooth->SetPosition(35);

    // Group of 300 x 200 at (20, 145) on the Browser sheet; its children use coordinates inside
    // it.
    Group = new TGroupBox(this);
    Group->SetParent(Browser);
    Group->SetCaption(QStringLiteral("Capture options"));
    Group->SetBounds(20, 145, 300, 200);
    Check = new TCheckBox(this);
    Check->SetParent(Group);
    Check->SetCaption(QStringLiteral("Quick capture"));
    Check->SetChecked(true);
    Check->SetBounds(12, 24, 160, 20);
    // Two radios at y = 48 and 70 (48 + 22 * i); only the first is checked.
    for (int i = 0; i < 2; ++i) {
      auto* radio = new TRadioButton(this);
      radio->SetParent(Group);
      radio->SetCaption(i == 0 ? QStringLiteral("CSV") : QStringLiteral("Excel"));
      radio->SetBounds(12, 48 + 22 * i, 120, 20);
      radio->SetChecked(i == 0);
    }
    Combo = new TComboBox(this);
    Combo->SetParent(Group);
    Combo->SetBounds(12, 100, 200, 24);
    Combo->Items()->Add(QStringLiteral("pages jaunes (FR)"));
    Combo->Items()->Add(QStringLiteral("gelbe Seiten (DE)"));
    Combo->SetItemIndex(0);
    Scroll = new TScrollBar(this);
    Scroll->SetParent(Group);
    Scroll->SetBounds(12, 140, 270, 18);
    Scroll->SetPosition(30);
    // The list sits right of the group, at x = 340, with its second item selected.
    List = new TListBox(this);
    List->SetParent(Browser);
    List->SetBounds(340, 145, 160, 120);
    for (const char* town : {"Lyon", "Paris", "Marseille", "Lille"}) List->Items()->Add(QString::fromLatin1(town));
    List->SetItemIndex(1);
  }

  // Public so the tests can read them; those without an initialiser are all assigned in the
  // constructor above, the rest default to nullptr until it sets them.
  TMainMenu* Menu;
  TImageList* Images;
  TImageList* SmallImages;
  TPopupMenu* Popup;
  TCoolBar* Cool;
  TToolBar* Nav;
  TStatusBar* Status;
  TPageControl* Pages;
  TTabSheet* Browser;
  TToolBar* Capture;
  TProgressBar* Progress;
  TProgressBar* Smooth;
  TPanel* Address;
  TEdit* Url;
  TButton* Go;
  TButtonedEdit* Search;
  TPageControl* Results;
  TMemo* Memo;
  TSplitter* Split;
  TLabel* Country = nullptr;
  TGroupBox* Group = nullptr;
  TCheckBox* Check = nullptr;
  TComboBox* Combo = nullptr;
  TScrollBar* Scroll = nullptr;
  TListBox* List = nullptr;
};

using probe::Legibility;
using probe::TLegibility;

// Every control of the tree that is meant to show something.
void Collect(TWinControl* Parent, QList<TControl*>& List) {
  // Depth first, each control before its children, in the order of Controls.
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    TControl* c = Parent->Controls(i);
    // A hidden control is skipped with its whole subtree, since the recursion below is never
    // reached for it.
    if (!c->Visible()) continue;
    // Separator tool buttons draw nothing to read, so they would fail the ink check.
    if (auto* b = dynamic_cast<TToolButton*>(c); b && b->IsSeparator()) continue;
    List.append(c);
    // Only windowed controls have children to walk; a graphic control ends the branch.
    if (auto* w = dynamic_cast<TWinControl*>(c)) Collect(w, List);
  }
}

class SampleFormTest : public ::testing::Test {
 protected:
  // Puts the default style back and lets the repaint run, then clears the key state, so the next
  // test starts from the same ground whichever style this one left.
  void TearDown() override {
    TStyleManager::SetStyle(QStringLiteral("Windows"));
    Pump();
    ResetInputKeyState();
  }

  // Shows the form in the style, grabs its window to PNG and checks that
  // each control is legible; answers the grab.
  QImage ShowIn(TSampleForm& Form, const QString& Style) {
    // Pump lets the restyled form repaint before the grab; without it the grab could still show
    // the previous style.
    TStyleManager::SetStyle(Style);
    Pump();
    QWidget* window = Form.WindowFrame();
    // The grab takes the window frame, menu bar included, converted to RGB32 so pixel reads
    // compare against plain colours.
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Spaces are dropped for the file name: a style called 'Two Words' is saved as
    // SampleForm-TwoWords.png.
    QString name = Style;
    name.remove(u' ');
    const QString path = testsupport::TestOutputFolder() + QStringLiteral("/SampleForm-%1.png").arg(name);
    // A failed save is reported, but the control checks still run.
    EXPECT_TRUE(image.save(path, "PNG"));
    std::cout << "[ picture  ] " << QFileInfo(path).absoluteFilePath().toStdString() << std::endl;

    QList<TControl*> controls;
    Collect(&Form, controls);
    // The form builds well over 30 visible controls; fewer would mean part of the tree was not
    // collected or not shown.
    EXPECT_GE(controls.size(), 30);
    for (TControl* c : controls) {
      SCOPED_TRACE(QStringLiteral("%1 %2 in %3").arg(c->ClassName(), c->Caption(), Style).toStdString());
      EXPECT_TRUE(c->Showing());
      // A windowed control maps its own widget's origin into the window; a graphic control has
      // none, so its parent's widget is mapped and the control's Left and Top added. Example: the
      // URL label at (8, 12) ends at the address panel's origin plus (8, 12).
      TWinControl* host = c->IsWindowed() ? static_cast<TWinControl*>(c) : c->Parent();
      QPoint origin = host->Widget()->mapTo(window, QPoint(0, 0));
      if (!c->IsWindowed()) origin += QPoint(c->Left(), c->Top());
      const QRect area(origin, QSize(c->Width(), c->Height()));
      // The whole control must lie inside the grab, or its pixels could not be judged.
      EXPECT_TRUE(image.rect().contains(area)) << area.x() << "," << area.y() << " " << area.width() << "x"
                                               << area.height();
      EXPECT_GT(area.width() * area.height(), 0);
      // A splitter is a plain bar between panes: nothing on it to read.
      if (dynamic_cast<TSplitter*>(c)) continue;
      // Legibility is judged on the control's rectangle of the grab; an Ink below 8 fails, and the
      // ground colour is printed in hex to show what the text stood on.
      const TLegibility l = Legibility(image, area, 60);
      EXPECT_GE(l.Ink, 8) << "ground " << std::hex << l.Ground;
    }
    return image;
  }

  // The same mapping as in ShowIn, for a point (X, Y) inside Control, answered in window-frame
  // coordinates.
  static QPoint At(TSampleForm& Form, TControl* Control, int X, int Y) {
    TWinControl* host = Control->IsWindowed() ? static_cast<TWinControl*>(Control) : Control->Parent();
    QPoint p = host->Widget()->mapTo(Form.WindowFrame(), QPoint(X, Y));
    if (!Control->IsWindowed()) p += QPoint(Control->Left(), Control->Top());
    return p;
  }
};

TEST_F(SampleFormTest, TheTwoStylesPaintTheFormDifferentlyAndLegibly) {
  TSampleForm form(nullptr);
  ASSERT_TRUE(ShowAndActivate(&form));
  // Sample points: the form's face (on a tab sheet), the address panel, the
  // GO button (Qt-backed), a flat tool button and the status bar.
  TTabSheet* sheet = form.Browser;
  // The sample points are computed once and read from both grabs, which relies on both styles
  // placing these controls at the same spots. The face point is 20 pixels in from the sheet's
  // bottom-right corner, away from the controls near its top left.
  const QPoint face = At(form, sheet, sheet->Width() - 20, sheet->Height() - 20);
  const QPoint panel = At(form, form.Address, form.Address->Width() - 20, form.Address->Height() / 2);
  // 6 pixels in from the left at mid-height, off the centred caption.
  const QPoint button = At(form, form.Go, 6, form.Go->Height() / 2);
  // 3 pixels in from the top-right corner of the first navigation button, clear of its glyph and
  // caption.
  const QPoint tool = At(form, form.Nav->Buttons(0), form.Nav->Buttons(0)->Width() - 3, 3);
  // x = 300 lies in the second status panel, which starts at 250; y = 4 stays above its text.
  const QPoint status = At(form, form.Status, 300, 4);

  // Six pixels read from the grab, and the two colours the style itself reports for the face and
  // for Qt's button palette.
  struct TSample {
    TColor Face, Panel, Button, Tool, Status, MenuBar;
    TColor StyleFace, StyleButton;
  };
  auto show = [&](const QString& style) {
    const QImage image = ShowIn(form, style);
    // Read after ShowIn so the menu bar has its current size: 5 pixels in from its right end and 3
    // down.
    const QPoint bar = form.MenuBar()->mapTo(form.WindowFrame(), QPoint(form.MenuBar()->width() - 5, 3));
    auto px = [&](const QPoint& p) { return Px(image, p.x(), p.y()); };
    // Qt's button colour, packed into a TColor with RGB so it compares with the sampled pixels.
    const QColor qtButton = StyleServices().Palette().color(QPalette::Button);
    return TSample{px(face),   px(panel), px(button), px(tool), px(status), px(bar),
                   StyleServices().GetSystemColor(clBtnFace),
                   TColor(RGB(qtButton.red(), qtButton.green(), qtButton.blue()))};
  };
  // Shown one after the other on the same form; the second style stays set until TearDown restores
  // the default.
  const TSample windows = show(QStringLiteral("Windows"));
  const TSample kamri = show(QStringLiteral("Amethyst Kamri"));

  // If the two faces were equal, the inequalities at the end would prove nothing.
  ASSERT_NE(windows.StyleFace, kamri.StyleFace);
  // Per channel: a = (200, 200, 200) and b = (220, 210, 190) differ by 20, 10 and 10, all within a
  // tolerance of 24.
  auto near = [](TColor a, TColor b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
  };
  // In each style the face, panel, flat tool button and status samples must be the style's face
  // colour exactly.
  for (const TSample& s : {windows, kamri}) {
    EXPECT_EQ(s.Face, s.StyleFace);
    EXPECT_EQ(s.Panel, s.StyleFace);
    EXPECT_EQ(s.Tool, s.StyleFace);  // a flat tool button shows the bar's face
    EXPECT_EQ(s.Status, s.StyleFace);
    // Qt paints the button from the style's palette, with a light gradient.
    EXPECT_TRUE(near(s.Button, s.StyleButton, 24)) << std::hex << s.Button << " " << s.StyleButton;
  }
  // Every sample changes between the styles, the menu bar too, which is not compared with any
  // style colour above.
  EXPECT_NE(windows.Face, kamri.Face);
  EXPECT_NE(windows.Panel, kamri.Panel);
  EXPECT_NE(windows.Button, kamri.Button);
  EXPECT_NE(windows.Tool, kamri.Tool);
  EXPECT_NE(windows.Status, kamri.Status);
  EXPECT_NE(windows.MenuBar, kamri.MenuBar);
}

// A light and a dark style: every control stays legible, a label with a
// colour of its own included (a style paints it in the style's colours).
TEST_F(SampleFormTest, LightAndDarkStylesKeepEveryControlLegible) {
  TSampleForm form(nullptr);
  ASSERT_TRUE(ShowAndActivate(&form));
  // ShowIn holds every check; the grab it returns is not used here.
  for (const char* style : {"Luna", "Cyan Night"}) ShowIn(form, QString::fromLatin1(style));
}

}  // namespace
