// The editing controls together on a form, in two styles: a mask edit part
// typed, a right-aligned multi-line edit, a combo box and an owner-drawn
// combo box. The pictures are kept under the test binary's folder
// (pictures/editors-<style>.png).

#include <QCoreApplication>
#include <QDir>

#include "platform/vcl/Mask.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Themes.h"
#include "tests/platform/vcl/StdCtrlsTestSupport.h"
#include "tests/platform/vcl/VclTestSupport.h"

using namespace vcltest;

namespace {

// A right-aligned, wrapping multi-line edit.
class TNoteEdit : public TCustomEdit {
 public:
  explicit TNoteEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

 protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomEdit::CreateParams(Params);
    Params.Style = (Params.Style | ES_MULTILINE | ES_RIGHT) & ~ES_AUTOHSCROLL;
  }
};

class EditorsPictureTest : public StdFormTest {};

TEST_F(EditorsPictureTest, TheEditorsInTwoStyles) {
  auto* label = Make<TLabel>(10, 14, 60, 16, "label");
  label->SetCaption("Phone:");
  auto* mask = Make<TMaskEdit>(80, 10, 160, 24, "mask");
  mask->SetEditMask("!\\(999\\) 000-0000;0;_");
  auto* note = Make<TNoteEdit>(80, 44, 160, 60, "note");
  note->SetText("A note that wraps onto the next lines");
  auto* combo = Make<TComboBox>(80, 114, 160, 24, "combo");
  combo->Items()->SetCommaText("Paris,Lyon,Nice");
  combo->SetItemIndex(1);
  auto* drawn = Make<TComboBox>(80, 148, 160, 24, "drawn");
  drawn->SetStyle(csOwnerDrawFixed);
  drawn->Items()->SetCommaText("red,green,blue");
  drawn->OnDrawItem = [&](TWinControl*, int Index, TRect Rect, TOwnerDrawState) {
    static const TColor colours[] = {TColor(0x3030D0), TColor(0x30A030), TColor(0xD03030)};
    TCanvas* canvas = drawn->Canvas();
    canvas->FillRect(Rect);
    canvas->Brush()->SetColor(colours[Index]);
    canvas->Rectangle(Rect.Left + 2, Rect.Top + 3, Rect.Left + 22, Rect.Bottom - 3);
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(Rect.Left + 28, Rect.Top + 1, drawn->Items()->Strings(Index));
  };
  drawn->SetItemIndex(2);
  mask->SetFocus();
  Pump();
  Type(QStringLiteral("555123"));
  ASSERT_EQ(mask->EditText(), "(555) 123-____");

  const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
  QDir().mkpath(dir);
  QList<QImage> pictures;
  for (const char* style : {"Windows", "Amethyst Kamri"}) {
    SCOPED_TRACE(style);
    const QImage shown = GrabIn(Form.get(), style);
    pictures << shown;
    const QString name = QString::fromLatin1(style).toLower().replace(u' ', u'-');
    EXPECT_TRUE(shown.save(dir + QStringLiteral("/editors-%1.png").arg(name)));
    // The mask's literals and blanks show: "(555) 123-____" is ink across the field.
    const QRect maskInk = probe::Box(shown, [](QRgb c) { return qGray(c) < 110; }, QRect(84, 13, 152, 18));
    EXPECT_GT(maskInk.width(), 60);
    // The note's lines end at the right edge.
    const QRect noteInk = probe::Box(shown, [](QRgb c) { return qGray(c) < 110; }, QRect(82, 46, 156, 56));
    EXPECT_GT(noteInk.right(), 220);
    EXPECT_GT(noteInk.height(), 20);
    // The owner-drawn item's blue box in the closed combo box.
    EXPECT_GT(probe::Count(shown, [](QRgb c) { return qBlue(c) > 150 && qRed(c) < 90 && qGreen(c) < 90; },
                           QRect(82, 150, 30, 20)),
              40);
  }
  // The styles paint the form differently.
  EXPECT_NE(Px(pictures[0], 5, 250), Px(pictures[1], 5, 250));
}

}  // namespace
