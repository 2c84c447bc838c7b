// The caption labels of the flat combo box and of the combined date-time
// picker keep the style of the font they show (a bold or italic label font,
// or a bold parent font): FocusLabel only adds bold while the control has
// the focus, and placing the label again takes nothing away.

#include <functional>

#include "grid/interaction/KitDateTimePicker.h"
#include "grid/interaction/KsgCombo.h"
#include "tests/grid/interaction/EditorTestSupport.h"

using namespace vcltest;
using namespace editortest;

namespace {

class CaptionLabelStyleTest : public EditorFormTest {};

// One control with a caption label, seen through the calls both share.
struct TLabelled {
  TWinControl* Control = nullptr;
  std::function<TLabel*()> Label;
  std::function<void(const QString&)> SetCaption;
  std::function<TFont*()> LabelFont;
  std::function<void(bool)> SetFocusLabel;
  std::function<void(int)> SetPosition;  // an ordinal both position lists share
  std::function<void(int)> SetMargin;
};

template <class T>
TLabelled Labelled(T* Control, std::function<TLabel*()> Label) {
  TLabelled l;
  l.Control = Control;
  l.Label = std::move(Label);
  l.SetCaption = [Control](const QString& s) { Control->SetLabelCaption(s); };
  l.LabelFont = [Control] { return Control->LabelFont(); };
  l.SetFocusLabel = [Control](bool b) { Control->SetFocusLabel(b); };
  l.SetPosition = [Control](int p) { Control->SetLabelPosition(decltype(Control->LabelPosition())(p)); };
  l.SetMargin = [Control](int m) { Control->SetLabelMargin(m); };
  return l;
}

// Generated: each control x the font the label shows (its own label font
// bold, italic, bold and italic, plain; the parent's font bold) x FocusLabel
// off and on, through the steps a person and a program take: the caption
// given, the label moved to another place and margin, the control moved,
// the focus coming and going, the caption changed. After each step the
// label is bold when its font is, or while the control has the focus with
// FocusLabel; italic when its font is.
TEST_F(CaptionLabelStyleTest, TheLabelKeepsTheStyleOfItsFont) {
  enum TSource { sLabelFont, sParentFont };
  const struct {
    TSource Source;
    TFontStyles Style;
  } fonts[] = {
      {sLabelFont, TFontStyles() << fsBold},
      {sLabelFont, TFontStyles() << fsItalic},
      {sLabelFont, TFontStyles() << fsBold << fsItalic},
      {sLabelFont, TFontStyles()},
      {sParentFont, TFontStyles() << fsBold},
  };
  const char* const controls[] = {"combo", "picker"};
  int checks = 0;
  for (const char* kind : controls)
    for (const auto& font : fonts)
      for (const bool focusLabel : {false, true}) {
        SCOPED_TRACE(QStringLiteral("%1, %2 font %3, FocusLabel %4")
                         .arg(QLatin1String(kind))
                         .arg(font.Source == sLabelFont ? QStringLiteral("label") : QStringLiteral("parent"))
                         .arg(int(font.Style.Bits()))
                         .arg(focusLabel)
                         .toStdString());
        Form->Font()->SetStyle(font.Source == sParentFont ? font.Style : TFontStyles());
        auto* next = Make<TEdit>(20, 250, 100, 24, "next");
        TLabelled l;
        if (QLatin1String(kind) == QLatin1String("combo")) {
          auto* combo = Make<KsgCombo::TKsgComboBox>(120, 40, 150, 24, "subject");
          l = Labelled(combo, [combo] { return combo->ComboLabel(); });
        } else {
          auto* picker = Make<KitDateTimePicker::TKitDateTimePicker>(120, 40, 200, 24, "subject");
          l = Labelled(picker, [picker] { return picker->PickerLabel(); });
        }
        if (font.Source == sLabelFont) {
          // A font of its own, as a person gives it in the designer.
          l.Control->SetParentFont(false);
          l.LabelFont()->SetStyle(font.Style);
        } else {
          ASSERT_TRUE(l.Control->ParentFont());
        }
        l.SetFocusLabel(focusLabel);
        Pump();
        bool focused = false;
        auto check = [&](const char* Step) {
          SCOPED_TRACE(Step);
          TLabel* label = l.Label();
          ASSERT_NE(label, nullptr);
          const TFontStyles shown = label->Font()->Style();
          EXPECT_EQ(shown.Contains(fsBold), font.Style.Contains(fsBold) || (focusLabel && focused));
          EXPECT_EQ(shown.Contains(fsItalic), font.Style.Contains(fsItalic));
          ++checks;
        };
        l.SetCaption(QStringLiteral("Region:"));
        Pump();
        check("caption given");
        l.SetPosition(3);  // above the control
        check("moved above");
        l.SetMargin(9);
        check("margin changed");
        l.Control->SetBounds(130, 60, 150, 24);
        check("control moved");
        l.Control->SetFocus();
        Pump();
        focused = true;
        check("focused");
        next->SetFocus();
        Pump();
        focused = false;
        check("focus gone");
        l.SetCaption(QStringLiteral("Area:"));
        check("caption changed");
        delete l.Control;
        delete next;
        Pump();
      }
  Form->Font()->SetStyle(TFontStyles());
  EXPECT_EQ(checks, 2 * 5 * 2 * 7);
}

}  // namespace
