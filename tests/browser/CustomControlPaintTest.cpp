// The custom control's painting through the drawing facade (order, buffered
// and direct paths, the window picture), its fill and stroke, hints, export,
// the part pictures, and its settings saved as JSON through the filter.
#include <gtest/gtest.h>

#include <QDir>
#include <QHelpEvent>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QApplication>
#include <string>

#include "browser/KitWebBrowser.Win.h"
#include "browser/KitWebBrowser.h"
#include "foundation/KitPersistence.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/Gdi.h"
#include "tests/browser/FakeEngine.h"
#include "tests/harness/Harness.h"

namespace {

// Returns the "browser-pictures" folder under the current directory, creating it and any missing
// parents first; the tests save the pictures they check there so they can be looked at afterwards.
// The result of mkpath is not checked, so a failed creation only shows when a later save fails.
QString OutDir() {
  const QString dir = QDir::current().filePath(QStringLiteral("browser-pictures"));
  QDir().mkpath(dir);
  return dir;
}

using vcltest::PixelColor;

// A custom control for the tests. It exposes the protected painting switches and records which
// painting steps ran, in order. It can also report a hint of its own.
class TPaintProbe : public TKitCustomControl {
 public:
  // Paired with the TF_PUBLISHED line after the class, which names TKitCustomControl as the base
  // of this declaration.
  TF_DECLARE_PUBLISHED(TPaintProbe)
  using TKitCustomControl::TKitCustomControl;
  // Names of the painting steps and handler notes in the order they happened. Tests compare it
  // with exact lists, so it is cleared between paints.
  QStringList Log;
  // The local rectangle as Draw saw it. The export test expects it to be the export target, not
  // the control's own bounds.
  TRectF ExportSeen;
  // Answer of HasHint; false by default, so the plain Hint text is what gets shown.
  bool Hinting = false;
  // Writes the protected field directly, so no setter runs and nothing is repainted by the change.
  void UseBuffer(bool AValue) { FBufferedPainting = AValue; }
  void UseNative(bool AValue) { FNativeCanvas = AValue; }
  // The part-picture test sets 1.5 and then expects 24-pixel check boxes and a 75x23 button grown
  // to 112x34.
  void SetFactor(Single AFactor) { FResourceScaleFactor = AFactor; }
  using TKitCustomControl::PaintControl;

 protected:
  // Logs, then calls the base so the real background is still drawn; the transparency tests depend
  // on that base drawing.
  void DrawBackground(TKitGraphics* G, const TRectF& R) override {
    Log << "DrawBackground";
    TKitCustomControl::DrawBackground(G, R);
  }
  // Draws nothing of its own, so any pixels in the pictures come from the background or the
  // parent.
  void Draw(TKitGraphics* G, const TRectF& R) override {
    Log << "Draw";
    ExportSeen = GetLocalRect();
  }
  // Only consulted by the control's hint path; the hint test flips Hinting to switch from the Hint
  // property to GetHintString.
  bool HasHint() override { return Hinting; }
  QString GetHintString() override { return QStringLiteral("from the control"); }
};

TF_PUBLISHED(TPaintProbe, TKitCustomControl) { return TPublished<TPaintProbe>(); }

// Paints the control through its window procedure into a picture.
QImage PaintThroughWindow(TWinControl* AControl) {
  // Sized to the control so pixel (x, y) of the picture is (x, y) of the control.
  QImage image(AControl->Width(), AControl->Height(), QImage::Format_ARGB32_Premultiplied);
  // Magenta marks pixels the paint never touched; the buffered check later in the file expects the
  // centre not to be 0xFF00FF.
  image.fill(Qt::magenta);
  // Passing a DC in WPARAM makes the control paint into that DC, so the result lands in the image
  // rather than on screen.
  HDC dc = CreateImageDC(&image);
  AControl->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  // The DC is released before the image is read, so all drawing has finished by then.
  DeleteDC(dc);
  // Dropping alpha lets PixelColor compare plain RGB values whatever alpha the painting left.
  return image.convertToFormat(QImage::Format_RGB32);
}

// Runs once direct and once buffered. The before handler sees the whole local rectangle. Turning
// ADefault off skips the background, Draw and the after handler. A blocked control runs no step at
// all.
TEST(KitCustomControlPaint, DrawsInOrderAndTheBeforeHandlerCanStopIt) {
  for (bool buffered : {false, true}) {
    // The control is owned by the stack form, so each pass frees it with the form at the end of
    // the loop body.
    TForm form(nullptr);
    form.SetBounds(0, 0, 120, 80);
    auto* control = Create<TPaintProbe>(&form);
    control->SetParent(&form);
    control->SetBounds(0, 0, 100, 50);
    control->UseBuffer(buffered);
    // The handler captures control by reference and logs R's size; for a 100x50 control the entry
    // is "before 100x50".
    control->OnBeforeDraw = [&](TObject*, TKitGraphics*, TRectF R, bool&) {
      control->Log << QStringLiteral("before %1x%2").arg(R.Width()).arg(R.Height());
    };
    control->OnAfterDraw = [&](TObject*, TKitGraphics*, TRectF) { control->Log << "after"; };
    PaintThroughWindow(control);
    EXPECT_EQ(control->Log, (QStringList{"before 100x50", "DrawBackground", "Draw", "after"})) << buffered;
    control->Log.clear();
    // Replaces the first handler. Clearing ADefault is the only way the test stops the default
    // drawing.
    control->OnBeforeDraw = [&](TObject*, TKitGraphics*, TRectF, bool& ADefault) {
      control->Log << "before";
      ADefault = false;
    };
    const QImage img = PaintThroughWindow(control);
    EXPECT_EQ(control->Log, QStringList{"before"}) << buffered;
    // Buffered: the empty buffer is still copied over the window.
    if (buffered) {
      // (50, 25) is the centre of the 100x50 control, which the empty buffer covers.
      EXPECT_NE(PixelColor(img, 50, 25), TColor(0xFF00FF));
    }
    // With invalidation blocked, not even the before handler runs, so the log stays empty.
    control->SetBlockInvalidate(true);
    control->Log.clear();
    PaintThroughWindow(control);
    EXPECT_TRUE(control->Log.isEmpty());
  }
}

// A program's painting handler (before or after the drawing, buffered or
// not) that frees the control or its form the first time it runs: the
// painting ends there, and what is left of the form goes on taking input.
TEST(KitCustomControlPaint, APaintingHandlerThatFreesTheControlOrItsFormEndsThePainting) {
  // Two handlers times two painting paths times two victims gives eight cases, each with its own
  // fresh form.
  for (const bool after : {false, true})
    for (const bool buffered : {false, true})
      for (const bool wholeForm : {false, true}) {
        // The trace names the case, for example "OnAfterDraw, buffered, frees the form", in any
        // failure message.
        SCOPED_TRACE(std::string(after ? "OnAfterDraw" : "OnBeforeDraw") + (buffered ? ", buffered" : ", direct") +
                     (wholeForm ? ", frees the form" : ", frees the control"));
        // Form and control live on the heap because the handler may delete either. The guards then
        // report whether they still exist.
        auto* form = new TForm(nullptr);
        const TComponentGuard formAlive(form);
        form->SetBounds(0, 0, 240, 120);
        auto* control = Create<TPaintProbe>(form);
        const TComponentGuard controlAlive(control);
        control->SetParent(form);
        control->SetBounds(0, 0, 100, 50);
        control->UseBuffer(buffered);
        // A second control on the same form. It proves the form still handles focus and typing
        // after the painting control is gone.
        auto* other = Create<TEdit>(form);
        const TComponentGuard otherAlive(other);
        other->SetParent(form);
        other->SetBounds(110, 10, 100, 22);
        int fired = 0;
        // fired counts every call but only the first deletes. Expecting exactly 1 afterwards shows
        // the handler never ran again after the free.
        auto free = [&] {
          if (fired++ > 0) return;
          if (wholeForm) delete form;
          else delete control;
        };
        if (after) control->OnAfterDraw = [&](TObject*, TKitGraphics*, TRectF) { free(); };
        else control->OnBeforeDraw = [&](TObject*, TKitGraphics*, TRectF, bool&) { free(); };
        // The showing paints already: the handler may free the form there.
        vcltest::ShowAndActivate(form);
        // Lets the paints queued by showing run; in some cases the handler frees the control here,
        // before any Repaint.
        vcltest::Pump();
        // Repaint only if the showing did not already free it, since control would then point at
        // freed memory.
        if (controlAlive) control->Repaint();
        vcltest::Pump();
        EXPECT_EQ(fired, 1);
        EXPECT_FALSE(controlAlive);
        // Freeing the form takes the edit with it. Freeing only the control leaves the form alive.
        EXPECT_EQ(bool(formAlive), !wholeForm);
        // Skipped when the form was freed, because the edit went with it; otherwise typing "ok"
        // must reach the edit's text.
        if (otherAlive && other->CanFocus()) {
          other->SetFocus();
          vcltest::Pump();
          vcltest::Type(QStringLiteral("ok"));
          vcltest::Pump();
          EXPECT_EQ(other->Text(), QStringLiteral("ok"));
        }
        // Frees whatever is left of the form before the next case, so no window from one case
        // stays around into the next.
        delete formAlive.Get();
        // Handles events left pending by the deletion before the next case creates its form.
        vcltest::Pump();
      }
}

// A windowless control that paints itself in one colour.
class TSwatch : public TGraphicControl {
 public:
  // Keeps the colour given at construction; Paint fills the whole control with it.
  TSwatch(TComponent* AOwner, TColor AColor) : TGraphicControl(AOwner), FColor(AColor) {}

 protected:
  // Fills the client rectangle 0..Width x 0..Height, so every pixel of the swatch is its colour.
  void Paint() override {
    Canvas()->Brush()->SetColor(FColor);
    Canvas()->FillRect(TRect(0, 0, Width(), Height()));
  }

 private:
  TColor FColor;
};

// A transparent control shows what lies behind it on its parent: the
// parent's background and the parent's windowless controls, at their places
// relative to the control; an opaque one shows neither.
TEST(KitCustomControlPaint, ATransparentControlShowsItsParentsBackgroundAndControls) {
  struct Case {
    const char* What;
    bool OnPanel;  // parent: a panel on the form, else the form itself
    bool Transparent;
  };
  // The opaque case uses the form as parent; with the panel as parent, the same offsets hold
  // inside the panel.
  const Case cases[] = {{"form, transparent", false, true},
                        {"panel, transparent", true, true},
                        {"form, opaque", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 120);
    // The swatch and the control share this parent, so their offsets are relative to the same
    // origin in both layouts.
    TWinControl* parent = &form;
    if (c.OnPanel) {
      auto* panel = Create<TPanel>(&form);
      panel->SetParent(&form);
      panel->SetBounds(10, 10, 180, 100);
      parent = panel;
    }
    // The form owns the swatch, so the swatch is freed with the form at the end of each pass.
    auto* swatch = new TSwatch(&form, 0x0000FF);  // red
    swatch->SetParent(parent);
    // The swatch at (30, 20) size 40x30 and the control at (20, 10) give the 10..49 x 10..39 area
    // named below.
    swatch->SetBounds(30, 20, 40, 30);
    auto* control = Create<TPaintProbe>(&form);
    control->SetParent(parent);
    control->SetBounds(20, 10, 100, 60);
    // With no fill and no stroke the control adds nothing of its own. Whatever shows comes from
    // behind it when transparent.
    control->Fill()->SetKind(gfkNone);
    control->Stroke()->SetKind(gskNone);
    control->SetTransparent(c.Transparent);
    const QImage img = PaintThroughWindow(control);
    // The swatch covers (10, 10)..(49, 39) of the control.
    const TColor red = 0x0000FF;
    EXPECT_EQ(PixelColor(img, 10, 10) == red, c.Transparent);
    EXPECT_EQ(PixelColor(img, 49, 39) == red, c.Transparent);
    // (9, 10), (50, 39) and (10, 40) lie one pixel past the swatch's left, right and bottom edges,
    // pinning its exact place.
    EXPECT_NE(PixelColor(img, 9, 10), red);
    EXPECT_NE(PixelColor(img, 50, 39), red);
    EXPECT_NE(PixelColor(img, 10, 40), red);
    // Outside the swatch: the parent's face colour when transparent.
    if (c.Transparent) {
      // The mask keeps the low 24 bits of the converted face colour, matching PixelColor's plain
      // RGB, which has no high byte.
      EXPECT_EQ(PixelColor(img, 80, 50), TColor(ColorToRGB(clBtnFace)) & 0xFFFFFF);
    }
    // The file name comes from the case name with ", " turned into "-"; "panel, transparent"
    // becomes transparent-panel-transparent.png.
    img.save(OutDir() + QStringLiteral("/transparent-%1.png").arg(QString::fromLatin1(c.What).replace(QStringLiteral(", "), QStringLiteral("-"))));
  }
}

// A window of one colour; it notes whether its form's buffering was on each
// time it painted.
class TWindowSwatch : public TCustomControl {
 public:
  TWindowSwatch(TComponent* AOwner, TColor AColor) : TCustomControl(AOwner), FColor(AColor) {}
  // Holds one entry per paint, giving the form's DoubleBuffered value at that moment.
  QList<bool> FormBuffered;

 protected:
  void Paint() override {
    // GetParentForm may find no form, and then nothing is noted, though the swatch still paints.
    if (TCustomForm* form = GetParentForm(this)) FormBuffered << form->DoubleBuffered();
    Canvas()->Brush()->SetColor(FColor);
    Canvas()->FillRect(TRect(0, 0, Width(), Height()));
  }

 private:
  TColor FColor;
};

// A windowless swatch that notes its form's buffering while it paints.
class TBufferingWitness : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  // One entry per paint; the Qt-edit test expects exactly one, false, from the paint inside the
  // control.
  QList<bool> FormBuffered;

 protected:
  void Paint() override {
    // Green marks where the witness painted; the test looks for it inside the transparent
    // control's picture.
    if (TCustomForm* form = GetParentForm(this)) FormBuffered << form->DoubleBuffered();
    Canvas()->Brush()->SetColor(0x00FF00);
    Canvas()->FillRect(TRect(0, 0, Width(), Height()));
  }
};

// A transparent control also shows the windows of its parent that lie under
// it (earlier in the parent's order), custom-painted or Qt's, at their places;
// windows above it and windows beside it are not drawn into it.
TEST(KitCustomControlPaint, ATransparentControlShowsTheWindowsUnderIt) {
  struct Case {
    const char* What;
    bool Transparent;
    bool SwatchBelow;  // the blue window comes before the control
    // With the control at 20..120, a left of 30 puts the swatch under the control and 150 puts it
    // wholly to the right.
    int SwatchLeft;    // in the parent; the control spans 20..120
    bool Shown;
  };
  // Only the transparent control with the window created before it shows blue.
  const Case cases[] = {{"transparent, window below", true, true, 30, true},
                        {"transparent, window above", true, false, 30, false},
                        {"transparent, window beside", true, true, 150, false},
                        {"opaque, window below", false, true, 30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TForm form(nullptr);
    form.SetBounds(0, 0, 240, 120);
    TWindowSwatch* swatch = nullptr;
    // Window creation order decides the stacking, so HandleNeeded makes the window now. Calling
    // makeSwatch before or after the control puts it below or above.
    auto makeSwatch = [&] {
      swatch = new TWindowSwatch(&form, 0xFF0000);  // blue
      swatch->SetParent(&form);
      swatch->SetBounds(c.SwatchLeft, 20, 40, 30);
      swatch->HandleNeeded();
    };
    if (c.SwatchBelow) makeSwatch();
    auto* control = Create<TPaintProbe>(&form);
    control->SetParent(&form);
    control->SetBounds(20, 10, 100, 60);
    control->Fill()->SetKind(gfkNone);
    control->Stroke()->SetKind(gskNone);
    control->SetTransparent(c.Transparent);
    if (!c.SwatchBelow) makeSwatch();
    const QImage img = PaintThroughWindow(control);
    img.save(
        OutDir() +
        QStringLiteral("/transparent-windows-%1.png")
            .arg(QString::fromLatin1(c.What).replace(QStringLiteral(", "), QStringLiteral("-")).replace(u' ', u'-')));
    const TColor blue = 0xFF0000;
    // The swatch at 30..69 x 20..49 of the form is 10..49 x 10..39 of the
    // control.
    EXPECT_EQ(PixelColor(img, 10, 10) == blue, c.Shown);
    EXPECT_EQ(PixelColor(img, 49, 39) == blue, c.Shown);
    EXPECT_NE(PixelColor(img, 50, 39), blue);
    EXPECT_NE(PixelColor(img, 10, 40), blue);
    // (95, 20) is form x 115, which no swatch reaches in any case, so blue there would mean a
    // wrong offset.
    EXPECT_NE(PixelColor(img, 95, 20), blue);
  }
}

// Qt's own windows (an edit) under a transparent control show as Qt draws
// them; the form's buffering is off while the form paints into the control
// and back on afterwards.
TEST(KitCustomControlPaint, ATransparentControlShowsAQtWindowAndRestoresTheFormsBuffering) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 240, 120);
  // Buffering is switched on so the test can see it turned off during the control's painting and
  // restored after it.
  form.SetDoubleBuffered(true);
  auto* witness = new TBufferingWitness(&form);
  witness->SetParent(&form);
  // At (100, 40) on the form, the witness is 80..89 x 30..39 of the control; the check at (85, 35)
  // falls inside it.
  witness->SetBounds(100, 40, 10, 10);
  auto* edit = Create<TEdit>(&form);
  edit->SetParent(&form);
  // The edit at (30, 20) size 60x24 covers 10..69 x 10..33 of the control. (40, 16) is inside it
  // and (5, 5) outside.
  edit->SetBounds(30, 20, 60, 24);
  // Creating the edit's window now puts it before the control in the parent's order, which is what
  // makes it count as under the control.
  edit->HandleNeeded();
  auto* control = Create<TPaintProbe>(&form);
  control->SetParent(&form);
  control->SetBounds(20, 10, 100, 60);
  control->Fill()->SetKind(gfkNone);
  control->Stroke()->SetKind(gskNone);
  control->SetTransparent(true);
  const QImage img = PaintThroughWindow(control);
  img.save(OutDir() + QStringLiteral("/transparent-qt-edit.png"));
  // The edit's field (its base colour) where the form's face colour was.
  const TColor face = TColor(ColorToRGB(clBtnFace)) & 0xFFFFFF;
  const TColor base = TColor(ColorToRGB(clWindow)) & 0xFFFFFF;
  // If the two colours matched, the next two checks could not tell the edit from the form.
  ASSERT_NE(face, base);
  EXPECT_EQ(PixelColor(img, 40, 16), base);
  EXPECT_EQ(PixelColor(img, 5, 5), face);
  EXPECT_EQ(PixelColor(img, 85, 35), TColor(0x00FF00)) << "the windowless witness painted too";
  // The form is never shown, so the witness paints only once, inside the control's painting, while
  // buffering is off.
  EXPECT_EQ(witness->FormBuffered, QList<bool>{false});
  EXPECT_TRUE(form.DoubleBuffered());
}

TEST(KitCustomControlPaint, TheBrowserControlPaintsItsFrameAndFillInTheWindow) {
  // No engine service for these cases; the test only checks the frame and the fill.
  enginetest::FakeServiceScope scope(nullptr);
  struct Case {
    const char* Name;
    bool Buffered, Native;
  };
  for (const Case c : {Case{"direct", false, false}, Case{"buffered", true, false}, Case{"native", false, true},
                       Case{"native-buffered", true, true}}) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 240, 140);
    auto* browser = Create<TKitWebBrowser>(&form);
    browser->SetParent(&form);
    // The browser spans 20..219 x 20..119 on the form. The checks below use its four outline
    // edges, its centre (120, 70) and an outside point (10, 10).
    browser->SetBounds(20, 20, 200, 100);
    browser->Fill()->SetColor(0xCC8833);
    browser->Stroke()->SetColor(0x0000FF);
    browser->SetBufferedPainting(c.Buffered);
    browser->SetNativeCanvas(c.Native);
    ASSERT_TRUE(vcltest::ShowAndActivate(&form));
    // Invalidate and Pump make the browser paint in the current mode before the form is grabbed.
    browser->Invalidate();
    vcltest::Pump();
    const QImage img = vcltest::Grab(&form).convertToFormat(QImage::Format_RGB32);
    img.save(OutDir() + QStringLiteral("/browser-window-%1.png").arg(QString::fromLatin1(c.Name)));
    EXPECT_EQ(browser->Color(), TColor(0xCC8833)) << "the fill sets the colour";
    // Frame on the control's outline, fill inside, the form around.
    EXPECT_EQ(PixelColor(img, 20, 70), TColor(0x0000FF)) << c.Name;
    EXPECT_EQ(PixelColor(img, 120, 20), TColor(0x0000FF)) << c.Name;
    EXPECT_EQ(PixelColor(img, 219, 70), TColor(0x0000FF)) << c.Name;
    EXPECT_EQ(PixelColor(img, 120, 119), TColor(0x0000FF)) << c.Name;
    EXPECT_EQ(PixelColor(img, 120, 70), TColor(0xCC8833)) << c.Name;
    EXPECT_NE(PixelColor(img, 10, 10), TColor(0xCC8833)) << c.Name;
    EXPECT_NE(PixelColor(img, 10, 10), TColor(0x0000FF)) << c.Name;
  }
}

TEST(KitCustomControlPaint, FillAndStrokeNotificationsAndSwitches) {
  auto controlOwned = CreateUnique<TPaintProbe>(nullptr);
  TPaintProbe& control = *controlOwned;
  // The defaults are a white fill and a 0xC0C0C0 stroke; turning adaptation off later must bring
  // back exactly these.
  EXPECT_EQ(control.Fill()->Color(), TColor(0xFFFFFF));
  EXPECT_EQ(control.Stroke()->Color(), TColor(0xC0C0C0));
  control.Fill()->SetColor(0x112233);
  EXPECT_EQ(control.Color(), TColor(0x112233));
  control.Fill()->SetKind(gfkTexture);
  // With a texture fill, Color no longer follows the fill colour. A solid fill with colour -1
  // leaves Color at the same value.
  EXPECT_EQ(control.Color(), TColor(0xFF00000F));
  control.Fill()->SetKind(gfkSolid);
  control.Fill()->SetColor(-1);
  EXPECT_EQ(control.Color(), TColor(0xFF00000F));
  // Switches fill and stroke off together and clears ParentColor; EnableBackground sets both back
  // to solid.
  control.DisableBackground();
  EXPECT_EQ(control.Fill()->Kind(), gfkNone);
  EXPECT_EQ(control.Stroke()->Kind(), gskNone);
  EXPECT_FALSE(control.ParentColor());
  control.EnableBackground();
  EXPECT_EQ(control.Fill()->Kind(), gfkSolid);
  EXPECT_EQ(control.Stroke()->Kind(), gskSolid);
  control.DisableStroke();
  EXPECT_EQ(control.Stroke()->Kind(), gskNone);
  control.EnableStroke();
  control.DisableFill();
  EXPECT_EQ(control.Fill()->Kind(), gfkNone);
  control.EnableFill();

  auto otherOwned = CreateUnique<TPaintProbe>(nullptr);

  TPaintProbe& other = *otherOwned;
  other.Fill()->SetColor(0x445566);
  other.Stroke()->SetWidth(3);
  // Assign copies the fill and stroke from another control of the same kind. A TKitGraphicsFill
  // source throws EConvertError.
  control.Assign(&other);
  EXPECT_EQ(control.Fill()->Color(), TColor(0x445566));
  EXPECT_EQ(control.Stroke()->Width(), 3);
  TKitGraphicsFill notAControl;
  EXPECT_THROW(control.Assign(&notAControl), EConvertError);

  // Without a style: adapting keeps the colours; turning it off restores the
  // defaults.
  control.SetAdaptToStyle(true);
  EXPECT_EQ(control.Fill()->Color(), TColor(0x445566));
  control.SetAdaptToStyle(false);
  EXPECT_EQ(control.Fill()->Color(), TColor(0xFFFFFF));
  EXPECT_EQ(control.Stroke()->Color(), TColor(0xC0C0C0));
}

TEST(KitCustomControlPaint, ExportDrawsTheContentIntoTheGivenRectangle) {
  auto controlOwned = CreateUnique<TPaintProbe>(nullptr);
  TPaintProbe& control = *controlOwned;
  control.SetBounds(0, 0, 100, 50);
  // A 300x300 canvas leaves room for a target twice the control's 100x50 size at an offset.
  auto g = TKitGraphics::CreateBitmapCanvas(300, 300, false, true);
  // The target 10,20..210,120 is 200x100. Draw must see it as the local rectangle, and LocalRect
  // must return to 0,0,100,50 afterwards.
  control.Export(g.get(), TRectF(10, 20, 210, 120));
  // Export calls Draw alone: DrawBackground is not logged.
  EXPECT_EQ(control.Log, QStringList{"Draw"});
  EXPECT_EQ(control.ExportSeen, TRectF(10, 20, 210, 120));
  EXPECT_EQ(control.LocalRect(), TRectF(0, 0, 100, 50));
  EXPECT_FALSE(control.IsExporting());
}

TEST(KitCustomControlPaint, HintsGoThroughHintShow) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  auto* control = Create<TPaintProbe>(&form);
  control->SetParent(&form);
  control->SetBounds(0, 0, 100, 50);
  control->SetHint(QStringLiteral("plain hint"));
  control->SetShowHint(true);
  ASSERT_TRUE(vcltest::ShowAndActivate(&form));
  QStringList shown;
  // Every hint request goes to the lambda, whose text is then compared. The old shower is restored
  // before the checks so later tests get it back.
  THintShower saved = SetHintShower([&](const THintInfo& AInfo) { shown << AInfo.HintStr; });
  auto ask = [&] {
    // A tooltip event at (10, 10) inside the control, with the matching global point, is what asks
    // for the hint.
    QHelpEvent event(QEvent::ToolTip, QPoint(10, 10), control->Widget()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(control->Widget(), &event);
  };
  ask();
  control->Hinting = true;
  ask();
  control->SetShowHint(false);
  ask();
  SetHintShower(saved);
  // Three asks give the plain Hint, the control's own string once HasHint is true, and an empty
  // string once ShowHint is off.
  EXPECT_EQ(shown, (QStringList{"plain hint", "from the control", QString()}));
}

TEST(KitCustomControlPaint, ThePartPicturesAreDistinctAndSized) {
  TForm form(nullptr);
  auto* control = Create<TPaintProbe>(&form);
  control->SetParent(&form);
  // Raises the scale to 1.5, so every picture size checked below is the scaled size.
  control->SetFactor(1.5f);
  std::vector<QImage> checks, radios, buttons;
  for (bool enabled : {true, false})
    for (bool focused : {false, true})
      for (bool checked : {false, true}) {
        // Disabled and focused is skipped. That leaves four enabled and two disabled states, so
        // six check boxes and six radio buttons.
        if (!enabled && focused) continue;
        TPicture* c = control->GetCheckBoxBitmap(checked, focused, enabled);
        TPicture* r = control->GetRadioButtonBitmap(checked, focused, enabled);
        ASSERT_NE(c, nullptr);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(c->Width(), 24);
        EXPECT_EQ(c->Height(), 24);
        EXPECT_EQ(r->Width(), 24);
        checks.push_back(c->Graphic()->ToImage());
        radios.push_back(r->Graphic()->ToImage());
      }
  // The disabled button whatever ADown and AFocused are.
  TPicture* disabled = control->GetButtonBitmap(75, 23, true, true, false);
  EXPECT_EQ(disabled->Width(), 112);
  EXPECT_EQ(disabled->Height(), 34);
  const QImage disabledImage = disabled->Graphic()->ToImage();
  // A disabled button with ADown and AFocused false must look exactly like one with both true.
  EXPECT_EQ(control->GetButtonBitmap(75, 23, false, false, false)->Graphic()->ToImage(), disabledImage);
  for (bool down : {false, true})
    for (bool focused : {false, true}) buttons.push_back(control->GetButtonBitmap(75, 23, down, focused, true)->Graphic()->ToImage());
  buttons.push_back(disabledImage);
  // Every state looks different from the others of its kind.
  auto distinct = [](const std::vector<QImage>& images, const char* kind, int allowedEqualPairs) {
    int equal = 0;
    for (size_t i = 0; i < images.size(); ++i)
      for (size_t j = i + 1; j < images.size(); ++j) equal += images[i] == images[j] ? 1 : 0;
    EXPECT_LE(equal, allowedEqualPairs) << kind;
  };
  distinct(checks, "check boxes", 0);
  distinct(radios, "radio buttons", 0);
  distinct(buttons, "buttons", 0);
  // One sheet of the seventeen pictures.
  QImage sheet(6 * 28, 2 * 28 + 40, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  {
    // The painter lives in its own block so it ends before the sheet is saved.
    QPainter p(&sheet);
    for (size_t i = 0; i < checks.size(); ++i) p.drawImage(int(i) * 28, 0, checks[i]);
    for (size_t i = 0; i < radios.size(); ++i) p.drawImage(int(i) * 28, 28, radios[i]);
  }
  sheet.save(OutDir() + QStringLiteral("/check-radio-pictures.png"));
  // The 112-pixel buttons get 116-pixel cells, five across.
  QImage buttonSheet(5 * 116, 38, QImage::Format_RGB32);
  buttonSheet.fill(Qt::white);
  {
    QPainter p(&buttonSheet);
    for (size_t i = 0; i < buttons.size(); ++i) p.drawImage(int(i) * 116, 0, buttons[i]);
  }
  buttonSheet.save(OutDir() + QStringLiteral("/button-pictures.png"));
  // A style update frees the pictures; the getter builds them again.
  control->Perform(CM_STYLECHANGED, 0, 0);
  EXPECT_EQ(control->GetCheckBoxBitmap(true, false, true)->Width(), 24);
}

TEST(KitCustomControlPaint, SettingsRoundTripThroughTheFilter) {
  auto controlOwned = CreateUnique<TPaintProbe>(nullptr);
  TPaintProbe& control = *controlOwned;
  control.SetName(QStringLiteral("Probe"));
  control.SetBounds(0, 0, 123, 45);
  control.Fill()->SetColor(0x0A0B0C);
  control.Stroke()->SetWidth(2);
  control.SetShowAcceleratorChar(false);
  TMemoryStream stream;
  control.SaveSettingsToStream(&stream);
  // Rewinds the stream. Reading through Memory does not move the position, so the load below
  // starts from the beginning.
  stream.SetPosition(0);
  const QString all = QString::fromUtf8(QByteArray(static_cast<const char*>(stream.Memory()), int(stream.Size())));
  const QJsonObject top = QJsonDocument::fromJson(all.toUtf8()).object();
  ASSERT_FALSE(top.isEmpty()) << all.toStdString();
  // These names must not be written at the top level; a Width inside the Stroke object is still
  // written.
  for (const char* excluded : {"Width", "Height", "Name", "Visible", "AllowFocus", "TabStop", "Enabled", "Hint"})
    EXPECT_FALSE(top.contains(QLatin1String(excluded))) << excluded << "\n" << all.toStdString();
  // The same names inside another object are written.
  EXPECT_TRUE(top.value(QLatin1String("Stroke")).toObject().contains(QLatin1String("Width"))) << all.toStdString();
  EXPECT_TRUE(all.contains(QLatin1String("\"Fill\""))) << all.toStdString();
  EXPECT_TRUE(all.contains(QLatin1String("\"ShowAcceleratorChar\""))) << all.toStdString();

  // Loaded back into a control with other settings.
  auto copyOwned = CreateUnique<TPaintProbe>(nullptr);
  TPaintProbe& copy = *copyOwned;
  copy.SetBounds(0, 0, 10, 10);
  // The loaded settings change the look but not the 10x10 size, since layout properties are not
  // loaded.
  copy.LoadSettingsFromStream(&stream);
  EXPECT_EQ(copy.Fill()->Color(), TColor(0x0A0B0C));
  EXPECT_EQ(copy.Stroke()->Width(), 2);
  EXPECT_FALSE(copy.ShowAcceleratorChar());
  EXPECT_EQ(copy.Width(), 10) << "layout properties are not loaded";

  // Appearance only: colours, fill, stroke and font.
  TMemoryStream appearance;
  // True asks for appearance only: Fill and Color appear, while ShowAcceleratorChar and the fill's
  // Kind do not.
  control.SaveSettingsToStream(&appearance, true);
  const QString looks =
      QString::fromUtf8(QByteArray(static_cast<const char*>(appearance.Memory()), int(appearance.Size())));
  EXPECT_TRUE(looks.contains(QLatin1String("\"Fill\""))) << looks.toStdString();
  EXPECT_TRUE(looks.contains(QLatin1String("\"Color\""))) << looks.toStdString();
  EXPECT_FALSE(looks.contains(QLatin1String("\"ShowAcceleratorChar\""))) << looks.toStdString();
  EXPECT_FALSE(looks.contains(QLatin1String("\"Kind\""))) << "the fill's kind is no colour: " << looks.toStdString();

  // The handler has the last word.
  control.OnCanSaveProperty = [](TObject*, TObject*, const QString& AName, TTypeKind, bool& ACanSave) {
    if (AName == QLatin1String("Stroke")) ACanSave = false;
    if (AName == QLatin1String("Width")) ACanSave = true;
  };
  TMemoryStream filtered;
  control.SaveSettingsToStream(&filtered);
  const QString f = QString::fromUtf8(QByteArray(static_cast<const char*>(filtered.Memory()), int(filtered.Size())));
  const QJsonObject ftop = QJsonDocument::fromJson(f.toUtf8()).object();
  EXPECT_FALSE(ftop.contains(QLatin1String("Stroke"))) << f.toStdString();
  EXPECT_TRUE(ftop.contains(QLatin1String("Width"))) << f.toStdString();

  // Through a file as well.
  const QString file = QDir::current().filePath(QStringLiteral("browser-pictures/settings.json"));
  QDir().mkpath(QFileInfo(file).path());
  // The handler is cleared first, so the file gets the default selection, with Stroke and Fill.
  control.OnCanSaveProperty = nullptr;
  // The flag is false here, where it was true above for appearance only.
  control.SaveSettingsToFile(file, false);
  auto fromFileOwned = CreateUnique<TPaintProbe>(nullptr);
  TPaintProbe& fromFile = *fromFileOwned;
  fromFile.LoadSettingsFromFile(file);
  EXPECT_EQ(fromFile.Fill()->Color(), TColor(0x0A0B0C));
  // The undo manager exists and every call returns the same one.
  EXPECT_NE(control.UndoManager(), nullptr);
  EXPECT_EQ(control.UndoManager(), control.UndoManager());
}

TEST(KitCustomControlPaint, IsColorPropertyLooksAtThePublishedProperty) {
  auto controlOwned = CreateUnique<TPaintProbe>(nullptr);
  TPaintProbe& control = *controlOwned;
  // Color and Fill count as colour properties. AllowFocus and an unknown name do not, so an
  // unknown name gives false rather than an error.
  EXPECT_TRUE(control.IsColorProperty(&control, QStringLiteral("Color"), tkInteger));
  EXPECT_TRUE(control.IsColorProperty(&control, QStringLiteral("Fill"), tkClass));
  EXPECT_FALSE(control.IsColorProperty(&control, QStringLiteral("AllowFocus"), tkEnumeration));
  EXPECT_FALSE(control.IsColorProperty(&control, QStringLiteral("NoSuchProperty"), tkInteger));
}

TEST(KitWebBrowserPublished, TheControlAndHelpersListTheirProperties) {
  enginetest::FakeServiceScope scope(nullptr);
  // Created under the service scope with no engine service; only the published list and the JSON
  // of the helpers are checked.
  auto browserOwned = CreateUnique<TKitWebBrowser>(nullptr);
  TKitWebBrowser& browser = *browserOwned;
  for (const char* name : {"URL", "Version", "OnNavigateComplete", "OnBeforeNavigate", "OnDocumentComplete",
                           "OnInitialized", "OnCaptureScreenShot", "AdaptToStyle", "AllowFocus",
                           "ShowAcceleratorChar", "Color", "OnBeforeDraw", "OnCanSaveProperty"})
    EXPECT_NE(GetPropInfo(&browser, QString::fromLatin1(name)), nullptr) << name;
  // Set through the setter and read back by name through the published URL property.
  browser.SetURL(QStringLiteral("http://127.0.0.1/x"));
  EXPECT_EQ(GetStrProp(&browser, QStringLiteral("URL")), QStringLiteral("http://127.0.0.1/x"));

  // Each helper's JSON must contain the string it was constructed with.
  TKitScript script(QStringLiteral("document.title"), nullptr);
  EXPECT_TRUE(script.ToJSON().contains(QLatin1String("document.title"))) << script.ToJSON().toStdString();
  TKitWebBrowserPlatformServicesService service(QStringLiteral("{GUID}"), nullptr);
  EXPECT_TRUE(service.ToJSON().contains(QLatin1String("{GUID}")));
  TKitWinWebBrowserCachedFolderItem item(QStringLiteral("/tmp/cache"), nullptr);
  EXPECT_TRUE(item.ToJSON().contains(QLatin1String("/tmp/cache")));
  EXPECT_TRUE(TKitWebBrowserPlatformServices::Current()->ToJSON().contains(QLatin1String("Count")));
}

}  // namespace

namespace {

// The browser's design-time drawing: the caption when a platform service
// exists, the missing-engine message otherwise; nothing at run time.
TEST(KitWebBrowserDesignTime, DrawsItsCaptionOnlyWhileDesigned) {
  // A subclass that makes the protected Draw callable on a fixed 300x100 rectangle.
  struct TTextLog : TKitWebBrowser {
    using TKitWebBrowser::TKitWebBrowser;
    void DrawInto(TKitGraphics* G) { Draw(G, TRectF(0, 0, 300, 100)); }
  };
  // Paints the browser onto white with a black font. It counts the non-white pixels and keeps the
  // last row that had one, which is the lowest row, since rows are scanned top to bottom.
  auto inkOf = [](TTextLog& browser) {
    auto g = TKitGraphics::CreateBitmapCanvas(300, 100, false, true);
    g->Bitmap()->Canvas()->Brush()->SetColor(0xFFFFFF);
    g->Bitmap()->Canvas()->FillRect(TRect(0, 0, 300, 100));
    g->Font()->SetColor(0);
    browser.DrawInto(g.get());
    int ink = 0, lowest = -1;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 300; ++x)
        if (g->Bitmap()->Canvas()->Pixels(x, y) != TColor(0xFFFFFF)) {
          ++ink;
          lowest = y;
        }
    return std::pair(ink, lowest);
  };
  {
    enginetest::FakeServiceScope scope(nullptr);
    TTextLog browser(nullptr);
    // Not designing, so Draw leaves the canvas all white.
    EXPECT_EQ(inkOf(browser).first, 0) << "nothing at run time";
    browser.SetDesigning(true);
    const auto [ink, lowest] = inkOf(browser);
    EXPECT_GT(ink, 0);
    // Without the engine: the message wraps over several lines.
    EXPECT_GT(lowest, 40);
  }
  {
    // With a service present, the caption is drawn instead of the missing-engine message.
    enginetest::FakeServiceScope scope(std::make_shared<enginetest::FakeService>());
    TTextLog browser(nullptr);
    browser.SetDesigning(true);
    const auto [ink, lowest] = inkOf(browser);
    EXPECT_GT(ink, 0);
    // The caption: one line at the top.
    EXPECT_LT(lowest, 40);
  }
}

}  // namespace

// Set while a control's own WM_PAINT runs (a window procedure that may see
// its control freed keeps nothing of its own after the call).
bool gInControlPaint = false;

// A transparent control paints its parent into itself before its own face:
// the parent's erase and paint (which a program's WindowProc on the parent
// sees) may free the control or its whole form, and the control's painting
// ends there.
TEST(KitCustomControlPaint, AParentsPaintingThatFreesATransparentControlOrItsFormEndsThePainting) {
  // Four cases: the parent's erase or its paint, each freeing either the control or the form.
  for (const UINT msg : {UINT(WM_ERASEBKGND), UINT(WM_PAINT)}) {
    for (const bool freeForm : {false, true}) {
      SCOPED_TRACE(std::string(msg == WM_PAINT ? "the parent's paint" : "the parent's erase") + " frees " +
                   (freeForm ? "the form" : "the control"));
      auto* form = new TForm(nullptr);
      const TComponentGuard formAlive(form);
      // Form and control are on the heap because the form's window procedure deletes one of them
      // mid-paint.
      form->SetBounds(40, 40, 300, 200);
      auto* control = new TPaintProbe(form);
      control->SetParent(form);
      control->SetBounds(20, 10, 100, 60);
      control->SetTransparent(true);
      ASSERT_TRUE(vcltest::ShowAndActivate(form));
      vcltest::Pump();
      // The guard is made after showing, so the checks concern only the Repaint below.
      const TComponentGuard alive(control);
      // Wraps the old procedure, captured by value, and raises the flag only for the control's own
      // WM_PAINT.
      control->SetWindowProc([old = control->WindowProc()](TMessage& Message) {
        if (Message.Msg != WM_PAINT) return old(Message);
        gInControlPaint = true;
        old(Message);
        gInControlPaint = false;
      });
      int calls = 0;
      // Hands the message on first and frees afterwards, so the form finishes handling it before
      // anything is deleted. Only the first matching message frees, and calls counts them.
      form->SetWindowProc([&, old = form->WindowProc()](TMessage& Message) {
        // What the form is sent while the control paints is the control's
        // painting of its parent.
        const bool mine = gInControlPaint && Message.Msg == msg;
        old(Message);
        if (!mine || ++calls > 1) return;
        if (freeForm) delete form;
        else delete control;
      });
      control->Repaint();
      vcltest::Pump();
      // Cleared here too, so the next case and any later test start with the flag off, whatever
      // point the painting stopped at.
      gInControlPaint = false;
      EXPECT_EQ(calls, 1);
      EXPECT_FALSE(alive) << "the parent's painting freed the control";
      // In the cases that freed only the control, the form is still alive and is freed here.
      if (formAlive) delete form;
      vcltest::Pump();
    }
  }
}
