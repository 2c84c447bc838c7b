// The flat combo box: the button width's range, the caption label's places
// and its following of the combo, colours while flat, disabled and
// focused, the borders, the list's notifications, SelectItem, the wheel and
// typing kept within the items (against a plain reference), and its
// pictures in two styles.

#include "grid/interaction/KsgCombo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPainter>
#include <functional>
#include <random>

#include "tests/grid/interaction/EditorTestSupport.h"
#include "tests/support/PixelProbes.h"

using namespace vcltest;
using namespace editortest;
using namespace KsgCombo;

namespace {

class ComboTest : public EditorFormTest {
 protected:
  void SetUp() override {
    EditorFormTest::SetUp();
    Combo = Make<TKsgComboBox>(120, 40, 150, 24, "combo");
    Combo->Items()->SetCommaText(QStringLiteral("alpha,beta,gamma,delta,epsilon"));
    Next = Make<TEdit>(20, 250, 100, 24, "next");
    Pump();
  }
  TKsgComboBox* Combo = nullptr;
  TEdit* Next = nullptr;
};

auto IsRed = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; };

TEST_F(ComboTest, Defaults) {
  // The default button width is read from the same system metric (vertical scroll bar width plus
  // 2), so the expectation follows the platform and is not a fixed number.
  EXPECT_EQ(Combo->ButtonWidth(), GetSystemMetrics(SM_CXVSCROLL) + 2);
  EXPECT_EQ(Combo->LabelMargin(), 4);
  EXPECT_EQ(Combo->LabelPosition(), lpLeftTop);
  EXPECT_EQ(Combo->LabelFont()->Height(), -11);
  EXPECT_EQ(Combo->ComboLabel(), nullptr);
  EXPECT_TRUE(Combo->FlatParentColor());
  EXPECT_TRUE(Combo->DisabledBorder());
  EXPECT_TRUE(Combo->AutoComplete());
  EXPECT_FALSE(Combo->Flat());
  for (TColor c : {Combo->BorderColor(), Combo->FocusBorderColor(), Combo->FocusColor(), Combo->ButtonColor(),
                   Combo->ButtonTextColor(), Combo->FlatLineColor()})
    EXPECT_EQ(c, clNone);
  EXPECT_EQ(Combo->Color(), clWindow);
  // Nothing asks for the flat look yet.
  EXPECT_FALSE(Combo->PaintsFlat());
}

TEST_F(ComboTest, ButtonWidthTakes14To32Only) {
  struct TCase {
    int Written;
    int After;
  };
  // Cases run in order, and each one starts from the width the previous case left. The values 13,
  // 33, 0 and -14 fall outside 14..32 and are ignored, so the last accepted width (20, 14 or 32)
  // stays.
  const TCase cases[] = {{20, 20}, {13, 20}, {14, 14}, {33, 14}, {32, 32}, {0, 32}, {-14, 32}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Written);
    Combo->SetButtonWidth(c.Written);
    EXPECT_EQ(Combo->ButtonWidth(), c.After);
  }
}

TEST_F(ComboTest, TheLabelSitsWhereItsPositionSays) {
  Combo->SetLabelCaption(QStringLiteral("Region:"));
  TLabel* label = Combo->ComboLabel();
  ASSERT_NE(label, nullptr);
  // Worked values: a label on the left ends m pixels before the combo, so Left = 120 - w - 4. A
  // label on top sits h + 4 above top 40.
  const int L = 120, T = 40, W = 150, H = Combo->Height(), m = 4;
  const int w = KsgFlatLook::CaptionWidth(label->Font(), label->Caption());
  const int h = label->Height();
  ASSERT_GT(w, 10);
  struct TCase {
    TLabelPosition Position;
    int Left;
    int Top;
  };
  // The three lpLeft…Left cases put Left at L - m (116) whatever the caption's width. The centred
  // cases use integer halving, so an odd difference leaves the extra pixel below the label.
  const TCase cases[] = {
      {lpLeftTop, L - w - m, T},
      {lpLeftCenter, L - w - m, T + (H - h) / 2},
      {lpLeftBottom, L - w - m, T + H - h},
      {lpTopLeft, L, T - h - m},
      {lpBottomLeft, L, T + H + m},
      {lpLeftTopLeft, L - m, T},
      {lpLeftCenterLeft, L - m, T + (H - h) / 2},
      {lpLeftBottomLeft, L - m, T + H - h},
      {lpTopCenter, L + (W - w) / 2, T - h - m},
      {lpBottomCenter, L + (W - w) / 2, T + H + m},
      {lpRightTop, L + W + m, T},
      {lpRightCenter, L + W + m, T + (H - h) / 2},
      {lpRighBottom, L + W + m, T + H - h},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Position));
    Combo->SetLabelPosition(c.Position);
    EXPECT_EQ(label->Left(), c.Left);
    EXPECT_EQ(label->Top(), c.Top);
  }
  // The label moves with the combo and keeps its margin.
  Combo->SetLabelPosition(lpLeftTop);
  Combo->SetLabelMargin(10);
  // The label is placed again on SetBounds, not only when its position changes. At 200,100 with
  // margin 10 it sits at 200 - w - 10, top 100.
  Combo->SetBounds(200, 100, 150, H);
  EXPECT_EQ(label->Left(), 200 - w - 10);
  EXPECT_EQ(label->Top(), 100);
}

TEST_F(ComboTest, ATallLabelCentresAboveTheCombosTop) {
  Combo->SetParentFont(false);
  Combo->LabelFont()->SetHeight(-40);
  Combo->SetLabelCaption(QStringLiteral("Big"));
  Combo->SetLabelPosition(lpRightCenter);
  TLabel* label = Combo->ComboLabel();
  const int h = label->Height(), H = Combo->Height();
  // A height of -40 makes the label taller than the combo, so H - h is negative. Without this
  // precondition the case would only repeat the ordinary centring.
  ASSERT_GT(h, H);
  // Half the difference above, halved towards zero.
  EXPECT_EQ(label->Top(), 40 - (h - H) / 2);
  EXPECT_LT(label->Top(), 40);
}

TEST_F(ComboTest, TheLabelFollowsTheCombo) {
  Combo->SetLabelCaption(QStringLiteral("Region:"));
  TLabel* label = Combo->ComboLabel();
  EXPECT_EQ(label->FocusControl(), Combo);
  EXPECT_EQ(label->Parent(), Form.get());
  // The label is owned by the combo but parented to the form. It therefore lies beside the combo
  // on the form and goes away with it, as the end of the test checks.
  EXPECT_EQ(label->Owner(), Combo);
  EXPECT_EQ(Combo->LabelCaption(), "Region:");
  Combo->SetLabelCaption(QStringLiteral("Area:"));
  // Changing the caption reuses the existing label object rather than creating a second one.
  EXPECT_EQ(Combo->ComboLabel(), label);  // one label
  struct TCase {
    const char* Name;
    bool Visible;
    bool Enabled;
    bool AlwaysEnabled;
    bool LabelVisible;
    bool LabelEnabled;
  };
  // The loop restores Visible and Enabled at its end, so each case starts from a shown, enabled
  // combo. The last case shows LabelAlwaysEnabled keeping only the label enabled.
  const TCase cases[] = {
      {"shown", true, true, false, true, true},
      {"hidden", false, true, false, false, true},
      {"disabled", true, false, false, true, false},
      {"disabled, label always enabled", true, false, true, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Combo->SetLabelAlwaysEnabled(c.AlwaysEnabled);
    Combo->SetVisible(c.Visible);
    Combo->SetEnabled(c.Enabled);
    EXPECT_EQ(label->Visible(), c.LabelVisible);
    EXPECT_EQ(label->Enabled(), c.LabelEnabled);
    Combo->SetEnabled(true);
    Combo->SetVisible(true);
  }
  // The label goes with the combo.
  delete Combo;
  Combo = nullptr;
  Pump();
  // Once the combo is freed, no TLabel is left among the form's controls.
  for (int i = 0; i < Form->ControlCount(); ++i) EXPECT_EQ(dynamic_cast<TLabel*>(Form->Controls(i)), nullptr);
}

TEST_F(ComboTest, AFlatComboShowsItsParentsColourWhileDisabled) {
  Form->SetColor(TColor(0x00C0E0));
  struct TCase {
    const char* Name;
    bool Flat;
    TColor Disabled;
  };
  const TCase cases[] = {
      {"flat", true, TColor(0x00C0E0)},
      {"not flat: keeps its colour", false, clYellow},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // FlatParentColor is off here. The flat case therefore shows the form's colour only while
    // disabled, gets yellow back when enabled again, and never sets ParentColor.
    Combo->SetFlatParentColor(false);
    Combo->SetFlat(c.Flat);
    Combo->SetColor(clYellow);
    Combo->SetEnabled(false);
    EXPECT_EQ(Combo->Color(), c.Disabled);
    Combo->SetEnabled(true);
    EXPECT_EQ(Combo->Color(), clYellow);
    EXPECT_FALSE(Combo->ParentColor());
  }
  // A flat combo with FlatParentColor takes its parent's colour at once.
  Combo->SetFlat(false);
  Combo->SetFlatParentColor(true);
  // FlatParentColor is set before Flat, so turning Flat on applies the parent's colour immediately
  // and turns Ctl3D off.
  Combo->SetFlat(true);
  EXPECT_EQ(Combo->Color(), TColor(0x00C0E0));
  EXPECT_FALSE(Combo->Ctl3D());
}

// Flat turned on or off, and a colour given, while the combo is disabled:
// enabled again it has the colour a combo that went through the same
// settings enabled has (its parent's when flat with FlatParentColor, else
// the colour given), never a colour left from an earlier disabling; while
// disabled and flat it shows its parent's colour. Generated over the
// settings before the disabling and the changes made while disabled.
TEST_F(ComboTest, EnabledAgainAComboHasTheColourOfItsSettings) {
  Form->SetColor(TColor(0x00C0E0));
  struct TChange {
    const char* Name;
    std::function<void(TKsgComboBox*)> Make;
  };
  const TChange changes[] = {
      {"Flat on", [](TKsgComboBox* C) { C->SetFlat(true); }},
      {"Flat off", [](TKsgComboBox* C) { C->SetFlat(false); }},
  };
  // Counts generated cases: 2 FlatParentColor values × 2 flat states × 3 first changes × 3 second
  // changes = 36.
  int cases = 0;
  for (const bool parentColor : {true, false}) {
    for (const bool flatBefore : {false, true}) {
      // Index -1 means no change, so each of the two slots holds none, Flat on or Flat off.
      for (int first = -1; first < int(std::size(changes)); ++first) {
        for (int second = -1; second < int(std::size(changes)); ++second) {
          QStringList steps;
          steps << QStringLiteral("FlatParentColor %1, flat %2, disabled").arg(parentColor).arg(flatBefore);
          auto* combo = Make<TKsgComboBox>(120, 100, 150, 24, "settled");
          // The twin receives the same settings and changes but is never disabled. Its colour is
          // the reference the re-enabled combo must match.
          auto* twin = Make<TKsgComboBox>(120, 140, 150, 24, "twin");  // stays enabled
          Pump();
          for (TKsgComboBox* c : {combo, twin}) {
            c->SetFlatParentColor(parentColor);
            c->SetColor(clYellow);
            // Yellow is given before Flat, so a flat combo with FlatParentColor replaces it with
            // the form's colour exactly as the twin does.
            c->SetFlat(flatBefore);
          }
          combo->SetEnabled(false);
          for (int i : {first, second}) {
            if (i < 0) continue;
            steps << QString::fromLatin1(changes[i].Name);
            changes[i].Make(combo);
            changes[i].Make(twin);
          }
          SCOPED_TRACE(steps.join(u", "_qs).toStdString());
          ++cases;
          // Only a combo that is flat while disabled must show the parent's colour. A non-flat
          // disabled combo is checked only after it is enabled again.
          if (combo->Flat()) EXPECT_EQ(combo->Color(), TColor(0x00C0E0)) << "disabled";
          combo->SetEnabled(true);
          EXPECT_EQ(combo->Color(), twin->Color());
          EXPECT_EQ(combo->ParentColor(), twin->ParentColor());
          delete combo;
          delete twin;
        }
      }
    }
  }
  EXPECT_EQ(cases, 36);
}

TEST_F(ComboTest, BordersByColourAndFocus) {
  struct TCase {
    const char* Name;
    TColor Border;
    TColor FocusBorder;
    bool Focused;
    bool RedFrame;
  };
  // RedFrame means the grabbed combo's top and bottom pixel rows are wholly red. A focus border
  // colour counts only with the focus, while a plain border colour counts regardless.
  const TCase cases[] = {
      {"a focus border without the focus", clNone, clRed, false, false},
      {"a focus border with it", clNone, clRed, true, true},
      {"a border colour", clRed, clNone, false, true},
      {"no colour", clNone, clNone, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Combo->SetBorderColor(c.Border);
    Combo->SetFocusBorderColor(c.FocusBorder);
    if (c.Focused) Combo->SetFocus();
    else Next->SetFocus();
    Pump();
    EXPECT_EQ(Combo->HasFocus(), c.Focused);
    Combo->Repaint();
    const QImage shown = Grab(Combo);
    const int w = shown.width(), h = shown.height();
    const int redFrame =
        probe::Count(shown, IsRed, QRect(0, 0, w, 1)) + probe::Count(shown, IsRed, QRect(0, h - 1, w, 1));
    if (c.RedFrame) EXPECT_EQ(redFrame, 2 * w);
    else EXPECT_EQ(redFrame, 0);
  }
}

TEST_F(ComboTest, TheFocusColourLastsWhileFocused) {
  Combo->SetColor(clWhite);
  // Init follows SetColor, and white is the colour that leaving puts back below.
  Combo->Init();
  Combo->SetFocusColor(clYellow);
  // With FocusLabel on, the label's font turns bold while the combo has the focus and plain again
  // on leaving.
  Combo->SetFocusLabel(true);
  Combo->SetLabelCaption(QStringLiteral("Region:"));
  Combo->SetFocus();
  Pump();
  EXPECT_EQ(Combo->Color(), clYellow);
  EXPECT_TRUE(Combo->ComboLabel()->Font()->Style().Contains(fsBold));
  Next->SetFocus();
  Pump();
  EXPECT_EQ(Combo->Color(), clWhite);
  EXPECT_FALSE(Combo->ComboLabel()->Font()->Style().Contains(fsBold));
}

// A colour the program gives (without Init) is the one leaving puts back,
// whether it was given before the focus came or while it was there.
TEST_F(ComboTest, LeavingPutsBackTheColourTheProgramGave) {
  struct TCase {
    const char* Name;
    bool WhileFocused;
  };
  const TCase cases[] = {{"given before the focus", false}, {"given while focused", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The aqua focus colour replaces the combo's colour on entry. Leaving must restore the yellow,
    // not whatever colour was current when the focus arrived.
    Combo->SetFocusColor(clAqua);
    if (!c.WhileFocused) Combo->SetColor(clYellow);
    Combo->SetFocus();
    Pump();
    // A colour set while focused must become the one restored on exit, not be overwritten by the
    // colour held at entry.
    if (c.WhileFocused) Combo->SetColor(clYellow);
    else EXPECT_EQ(Combo->Color(), clAqua);
    Next->SetFocus();
    Pump();
    EXPECT_EQ(Combo->Color(), clYellow);
    // The colour is reset to clWindow so the second case starts from the default.
    Combo->SetColor(clWindow);
  }
}

TEST_F(ComboTest, SelectItemFindsTheEqualText) {
  struct TCase {
    const char* Text;
    int Index;
  };
  // An unmatched text leaves the previous selection, so "nothing" and "" stay at 2 from "gamma".
  // "alph" follows "alpha", so index 0 holds whether or not a prefix matches.
  const TCase cases[] = {{"gamma", 2}, {"nothing", 2}, {"", 2}, {"alpha", 0}, {"alph", 0}, {"delta", 3}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    Combo->SelectItem(QString::fromLatin1(c.Text));
    EXPECT_EQ(Combo->ItemIndex(), c.Index);
  }
}

TEST_F(ComboTest, TheListsClosingFiresOnDropUp) {
  QStringList events;
  Combo->OnDropDown = [&](TObject*) { events << QStringLiteral("drop down"); };
  Combo->OnCloseUp = [&](TObject*) { events << QStringLiteral("close up"); };
  Combo->OnDropUp = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Combo);
    events << QStringLiteral("drop up");
  };
  Combo->SetDropWidth(260);
  // The width is read back from the native control through CB_GETDROPPEDWIDTH, proving it reached
  // the control and not only a field.
  EXPECT_EQ(SendMessage(Combo->Handle(), CB_GETDROPPEDWIDTH, 0, 0), 260);
  Combo->SetFocus();
  Pump();
  Combo->SetDroppedDown(true);
  Pump();
  EXPECT_TRUE(Combo->DroppedDown());
  Combo->SetDroppedDown(false);
  Pump();
  // Closing the list raises OnCloseUp and then OnDropUp, in that order, with the combo as the
  // sender.
  EXPECT_EQ(events, QStringList({"drop down", "close up", "drop up"}));
}

TEST_F(ComboTest, TheMouseOverTheButtonMakesItHot) {
  Combo->SetStyle(csDropDownList);
  Pump();
  struct TStep {
    int X;
    bool Hover;
  };
  const int W = Combo->Width(), bw = Combo->ButtonWidth();
  // W - bw is the last point off the button and W - bw + 1 the first one on it. For example, with
  // W 150 and a button 19 wide, x 131 is cold and x 132 hot.
  const TStep steps[] = {{10, false}, {W - 2, true}, {W - bw, false}, {W - bw + 1, true}, {40, false}};
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.X);
    MouseMove(Combo, s.X, 10);
    Pump();
    EXPECT_EQ(Combo->ButtonHover(), s.Hover);
    // Every step's point lies inside the combo, so MouseInControl holds throughout.
    EXPECT_TRUE(Combo->MouseInControl());
  }
}

TEST_F(ComboTest, AutoFocusTakesTheFocusWhenTheMouseComes) {
  Next->SetFocus();
  Pump();
  MouseMove(Combo, 10, 10);
  Pump();
  // Without AutoFocus, hovering over the combo leaves the focus on Next.
  EXPECT_TRUE(Next->Focused());
  MouseMove(Next, 10, 10);
  Pump();
  Combo->SetAutoFocus(true);
  MouseMove(Combo, 10, 10);
  Pump();
  EXPECT_TRUE(Combo->Focused());
}

// Typing in a list-only combo selects the item the prefix starts; a prefix
// that starts none, however long, leaves the selection.
TEST_F(ComboTest, TypingSelectsWithinTheItems) {
  Combo->SetStyle(csDropDownList);
  Combo->SetItemIndex(0);
  Combo->SetFocus();
  Pump();
  Type(QStringLiteral("g"));
  Pump();
  EXPECT_EQ(Combo->ItemIndex(), 2);
  // 300 'z's begin no item, so the selection made by "g" (gamma, index 2) stays.
  Type(QString(300, u'z'));
  Pump();
  EXPECT_EQ(Combo->ItemIndex(), 2);
}

// The wheel step of the grid's combo editor, over many turns against a
// plain reference that stops at both ends.
TEST(ComboWheelTest, StepsStayWithinTheItems) {
  for (const int count : {0, 1, 2, 5}) {
    SCOPED_TRACE(count);
    // With no items, both the index and the reference start at -1. The reference is never updated,
    // so every step expects -1.
    int index = count > 0 ? 0 : -1;
    int expected = index;
    // The seed depends on the count, so each list gets its own fixed, repeatable sequence of
    // turns.
    std::mt19937 random(36 + count);
    for (int step = 0; step < 200; ++step) {
      // Turns towards the end outweigh those back, so the end is hit often.
      const int param = random() % 3 == 0 ? 120 : -120;
      index = WheelItemIndex(index, count, param);
      // In the reference, a negative delta (-120) moves one item towards the end and a positive
      // one moves back, clamped to 0..count-1.
      if (count > 0) expected = std::min(std::max(expected + (param < 0 ? 1 : -1), 0), count - 1);
      ASSERT_EQ(index, expected) << "step " << step;
    }
  }
  // No selection yet: a turn towards the end starts at the first item.
  EXPECT_EQ(WheelItemIndex(-1, 3, -120), 0);
  // From no selection, a backward turn also lands on the first item rather than staying at -1.
  EXPECT_EQ(WheelItemIndex(-1, 3, 120), 0);
  EXPECT_EQ(WheelItemIndex(2, 3, -120), 2);  // at the last item it stays
}

TEST(ComboTypeAheadTest, FirstEntryThatBeginsWithTheTypedText) {
  TStringList items, lookup;
  items.SetCommaText(QStringLiteral("Berlin,Bern,Bonn"));
  // Items are searched before the lookup list. A lookup match gives an index into the lookup with
  // InItems false, as with "ba" giving Basel at 0.
  lookup.SetCommaText(QStringLiteral("Basel,Zurich"));
  const QString longEntry = QString(300, u'x');
  // A 300-character entry checks that completions are cut to 255 characters and that typed text of
  // 256 matches nothing.
  lookup.Add(longEntry);
  struct TCase {
    const char* Name;
    QString Typed;
    bool CaseSensitive;
    int Index;
    bool InItems;
    QString Text;
  };
  // Without case sensitivity, the text is the typed letters followed by the rest of the entry:
  // "bo" gives "bonn", "Ber" gives "Berlin".
  const TCase cases[] = {
      {"first item", QStringLiteral("Ber"), false, 0, true, QStringLiteral("Berlin")},
      {"upper-cased both sides", QStringLiteral("bern"), false, 1, true, QStringLiteral("bern")},
      {"the typed letters stay as typed", QStringLiteral("bo"), false, 2, true, QStringLiteral("bonn")},
      {"case counts", QStringLiteral("bo"), true, -1, false, QString()},
      {"then the lookup", QStringLiteral("ba"), false, 0, false, QStringLiteral("basel")},
      {"nothing", QStringLiteral("q"), false, -1, false, QString()},
      {"empty", QString(), false, -1, false, QString()},
      {"completion cut at 255", QStringLiteral("xx"), false, 2, false, QString(255, u'x')},
      {"typed text past 255 matches nothing", QString(256, u'x'), false, -1, false, QString()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TTypeAheadMatch m = TypeAhead(&items, &lookup, c.Typed, c.CaseSensitive);
    EXPECT_EQ(m.Index, c.Index);
    EXPECT_EQ(m.InItems, c.InItems);
    EXPECT_EQ(m.Text, c.Text);
    if (m.Index >= 0) {
      // For a match, the selection runs from the end of the typed text to the end of the
      // completion. For example, "Ber" in "Berlin" gives SelStart 3 and SelLength 3.
      EXPECT_EQ(m.SelStart, c.Typed.size());
      EXPECT_EQ(m.SelStart + m.SelLength, m.Text.size());
    }
  }
  // With both lists null there is no match.
  EXPECT_EQ(TypeAhead(nullptr, nullptr, QStringLiteral("a"), false).Index, -1);
}

// --- pictures ----------------------------------------------------------------------

TEST_F(ComboTest, PicturesInTheirStates) {
  Combo->SetItemIndex(0);
  Combo->SetLabelCaption(QStringLiteral("Normal:"));
  // Four more combos stack 40 pixels apart below the first, each showing one state: focused, flat
  // and disabled, flat with a coloured button and line, and bordered with its list dropped.
  auto* focused = Make<TKsgComboBox>(120, 80, 150, 24, "focused");
  focused->Items()->SetCommaText(QStringLiteral("focused,other"));
  focused->SetItemIndex(0);
  focused->SetFocusBorderColor(TColor(0xD07000));
  focused->SetFocusColor(TColor(0xE0FFFF));
  focused->SetLabelCaption(QStringLiteral("Focused:"));
  auto* disabled = Make<TKsgComboBox>(120, 120, 150, 24, "disabled");
  disabled->Items()->SetCommaText(QStringLiteral("disabled"));
  disabled->SetItemIndex(0);
  disabled->SetFlat(true);
  disabled->SetEnabled(false);
  disabled->SetLabelCaption(QStringLiteral("Disabled:"));
  auto* flat = Make<TKsgComboBox>(120, 160, 150, 24, "flat");
  flat->SetStyle(csDropDownList);
  flat->Items()->SetCommaText(QStringLiteral("flat,coloured"));
  flat->SetItemIndex(0);
  flat->SetFlat(true);
  flat->SetButtonColor(TColor(0x30A030));
  flat->SetButtonTextColor(clWhite);
  flat->SetFlatLineColor(clRed);
  flat->SetLabelCaption(QStringLiteral("Flat:"));
  auto* dropped = Make<TKsgComboBox>(120, 200, 150, 24, "dropped");
  dropped->SetStyle(csDropDownList);
  dropped->Items()->SetCommaText(QStringLiteral("dropped,second,third"));
  dropped->SetItemIndex(1);
  dropped->SetBorderColor(clNavy);
  dropped->SetLabelCaption(QStringLiteral("Dropped:"));
  focused->SetFocus();
  Pump();
  for (const char* style : kStyles) {
    SCOPED_TRACE(style);
    QImage shown = GrabIn(Form.get(), style);
    // The coloured button of the flat combo with its white arrow, and the
    // red line along its bottom.
    const QRect button(120 + 150 - flat->ButtonWidth() + 3, 161, flat->ButtonWidth() - 4, 22);
    EXPECT_GT(probe::Count(
                  shown, [](QRgb c) { return qGreen(c) > 130 && qRed(c) < 90 && qBlue(c) < 90; }, button),
              button.width() * button.height() / 2);
    EXPECT_GT(probe::Count(
                  shown, [](QRgb c) { return qGray(c) > 240; }, button),
              5);
    // Row 160 + 23 is the flat combo's bottom row, where FlatLineColor draws. More than 100 of its
    // 150 pixels must be red.
    EXPECT_GT(probe::Count(shown, IsRed, QRect(120, 160 + 23, 150, 1)), 100);
    // The focused combo's frame in its focus border colour.
    EXPECT_EQ(probe::Count(
                  shown, [](QRgb c) { return qRed(c) == 0x00 && qGreen(c) == 0x70 && qBlue(c) == 0xD0; },
                  QRect(120, 80, 150, 1)),
              150);
    // The dropped list under its combo, pasted into the picture.
    dropped->SetDroppedDown(true);
    Pump();
    auto* qcombo = qobject_cast<QComboBox*>(dropped->WidgetIfAllocated());
    ASSERT_NE(qcombo, nullptr);
    // The list is grabbed from its own top-level window and drawn at x 120, y 224, just under the
    // dropped combo (top 200, height 24).
    const QImage list = qcombo->view()->window()->grab().toImage();
    EXPECT_GT(list.height(), 30);
    // The canvas is made tall enough for the list that hangs below the form's picture.
    QImage withList(shown.width(), std::max(shown.height(), 224 + list.height()), QImage::Format_ARGB32);
    withList.fill(Qt::white);
    {
      QPainter p(&withList);
      p.drawImage(0, 0, shown);
      p.drawImage(120, 224, list);
    }
    EXPECT_TRUE(KeepPicture(withList, QStringLiteral("combo-%1").arg(StyleTag(style))));
    // The list is closed again so the next style's grab starts from the same state.
    dropped->SetDroppedDown(false);
    Pump();
  }
}

}  // namespace
