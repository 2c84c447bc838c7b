// Controls a program may place alone on a form that no other family sweeps:
// the colour cube and the colour spectrum (the colour picker's panels), the
// clock face, the drop-down button, the smooth progress bar and the custom
// control the web browser derives from. A person clicks them, moves the
// pointer over them and presses keys on them; a program moves the progress
// bar and its animation runs on the clock. The handlers of what that tells
// (a colour chosen, a panel asking to be hidden, the clock's time changed,
// the button's click, the bar's position, the custom control's own mouse
// notifications) may free the control or its form while its mouse, key or
// timer handling is still running.

#include <gtest/gtest.h>

#include <iostream>

#include "browser/KitCustomControl.h"
#include "dropdowns/KitColorSelectors.h"
#include "dropdowns/KitDropDown.h"
#include "dropdowns/KitWatch.h"
#include "gdiplus/KitSmoothProgressBar.h"
#include "tests/lifetime/LifetimeSweep.h"

using namespace vcltest;

namespace lifetime {

namespace {

bool IsLoneControl(TComponent* c) {
  return dynamic_cast<TKitColorCubePanel*>(c) != nullptr || dynamic_cast<TKitColorSpectrumPanel*>(c) != nullptr ||
         dynamic_cast<TKitWatch*>(c) != nullptr || dynamic_cast<TDropDownEditButton*>(c) != nullptr ||
         dynamic_cast<TKitSmoothProgressBar*>(c) != nullptr ||
         (c && c->ClassName() == QLatin1String("TKitCustomControl"));
}

// The bar moved by its program to Target, its animation on or off, and the
// clock run until the animation has settled.
void MoveTheBar(TCase& c, double Target, bool Animated) {
  // Each step on what is left: turning the animation off settles the bar
  // where it is going, which tells OnPositionChanged.
  if (auto* bar = c.As<TKitSmoothProgressBar>()) bar->SetProgressAnimation(Animated);
  if (auto* bar = c.As<TKitSmoothProgressBar>()) bar->SetPosition(Target);
  for (int i = 0; i < 40 && c.Subject(); ++i) c.Settle(20);
}

QList<TGesture> LoneControlGestures() {
  return {
      {QStringLiteral("clicked in the middle, then left"),
       {},
       [](TCase& c) {
         ClickCentre(c.Subject());
         c.Settle(400);
         ClickCentre(c.Other());
         c.Settle(50);
       }},
      {QStringLiteral("clicked near the top left, then double-clicked"),
       {},
       [](TCase& c) {
         if (TControl* s = c.Subject()) ClickAt(s, s->Width() / 3, s->Height() / 3);
         c.Settle(400);
         if (TControl* s = c.Subject()) DblClick(s, s->Width() / 2, s->Height() / 2);
         c.Settle(50);
       }},
      {QStringLiteral("keys"),
       {},
       [](TCase& c) {
         FocusSubject(c);
         for (const WORD k : {WORD(VK_UP), WORD(VK_DOWN), WORD(VK_RIGHT), WORD(VK_LEFT), WORD(VK_HOME), WORD(VK_END),
                              WORD(VK_NUMPAD3), WORD(VK_RETURN), WORD(VK_SPACE)}) {
           Key(k);
           c.Settle(20);
         }
         Key(VK_TAB);
         c.Settle(20);
       }},
      {QStringLiteral("the pointer moves and wheels over it"),
       {},
       [](TCase& c) {
         // Each step on what is left: a handler of the one before may have
         // freed the control. The pointer comes from the other edit.
         if (TEdit* o = c.Other()) MouseMove(o, 5, 5);
         if (TControl* s = c.Subject()) MouseMove(s, 5, 5);
         if (TControl* s = c.Subject()) MouseMove(s, s->Width() / 2, s->Height() / 2);
         if (TControl* s = c.Subject()) Hover(s, s->Width() / 2, s->Height() / 2);
         c.Settle(50);
         if (TControl* s = c.Subject()) Wheel(s, 1, s->Width() / 2, s->Height() / 2);
         c.Settle(50);
       }},
      {QStringLiteral("right-clicked, then wheeled down"),
       {},
       [](TCase& c) {
         if (TControl* s = c.Subject()) Click(s, s->Width() / 2, s->Height() / 2, mbRight);
         c.Settle(50);
         if (TControl* s = c.Subject()) Wheel(s, -1, s->Width() / 2, s->Height() / 2);
         c.Settle(50);
       }},
      {QStringLiteral("the program resizes and repaints it"),
       {},
       [](TCase& c) {
         if (TControl* s = c.Subject()) s->SetBounds(s->Left(), s->Top(), s->Width() + 20, s->Height() + 10);
         c.Settle(50);
         if (TControl* s = c.Subject()) s->Repaint();
         c.Settle(50);
       }},
      {QStringLiteral("the program moves the bar, animated, and back at once"),
       {},
       [](TCase& c) {
         MoveTheBar(c, 60, true);
         MoveTheBar(c, 20, true);
       }},
      {QStringLiteral("the program moves the bar without animation"),
       {},
       [](TCase& c) { MoveTheBar(c, 40, false); }},
  };
}

TFamily LoneControlFamily() {
  TFamily f;
  f.Name = QStringLiteral("controls placed alone");
  f.Includes = IsLoneControl;
  f.Prepare = [](TCase& c) {
    // Room for the cube's cells, the spectrum's picture and the clock face.
    if (TControl* s = c.Subject(); s && !dynamic_cast<TDropDownEditButton*>(s)) s->SetBounds(120, 20, 200, 200);
    // The bar shows its value, which its program may write (OnDrawValue).
    if (auto* bar = c.As<TKitSmoothProgressBar>()) bar->Appearance()->SetValueVisible(true);
  };
  f.Gestures = LoneControlGestures();
  f.ExtraEvents.insert(QStringLiteral("OnShouldHide"), ExtraEvent(&TKitCustomColorSelectorPanel::OnShouldHide));
  f.ExtraEvents.insert(QStringLiteral("OnInternalMouseDown"),
                       ExtraEvent(&TKitCustomControlBaseCommon::FOnInternalMouseDown));
  f.ExtraEvents.insert(QStringLiteral("OnInternalMouseMove"),
                       ExtraEvent(&TKitCustomControlBaseCommon::FOnInternalMouseMove));
  f.ExtraEvents.insert(QStringLiteral("OnInternalMouseUp"), ExtraEvent(&TKitCustomControlBaseCommon::FOnInternalMouseUp));
  f.ExtraEvents.insert(QStringLiteral("OnInternalDblClick"),
                       ExtraEvent(&TKitCustomControlBaseCommon::FOnInternalDblClick));
  for (const char* e : {"OnDragDrop", "OnDragOver", "OnEndDrag", "OnStartDrag"})
    f.Unswept.insert(QLatin1String(e),
                     QStringLiteral("no gesture drags: their DragMode stays manual (the grid drag family sweeps drags)"));
  for (const char* e : {"OnDblClick", "OnMouseDown", "OnMouseMove", "OnMouseUp"})
    f.Unswept.insert(QStringLiteral("TDropDownEditButton.") + QLatin1String(e),
                     QStringLiteral("the speed button inside covers it: the mouse never reaches it"));
  for (const char* e : {"OnCanLoadProperty", "OnCanSaveProperty"})
    f.Unswept.insert(QStringLiteral("TKitCustomControl.") + QLatin1String(e),
                     QStringLiteral("asked only while a program saves or loads the control's settings"));
  f.Unswept.insert(QStringLiteral("TKitSmoothProgressBar.OnChange"),
                   QStringLiteral("the bar publishes it but calls it nowhere (its appearance's changes repaint it)"));
  f.Unswept.insert(QStringLiteral("TKitSmoothProgressBar.OnMouseEnter"),
                   QStringLiteral("the offscreen pointer's entering the bar is told in some runs only; the same call "
                                  "(TControl::CMMouseEnter) is swept on the custom control"));
  f.GesturesPerEvent = TFamily::kEveryGesture;
  return f;
}

TEST(LifetimeLoneControls, EveryEventOfAControlPlacedAloneSurvivesHandlersThatFreeIt) {
  QStringList failures, swept, classes;
  SweepFamily(LoneControlFamily(), failures, swept, classes);
  std::cout << "[ lifetime ] classes: " << classes.join(QStringLiteral(", ")).toStdString() << std::endl;
  if (qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_CLASSES")) EXPECT_GE(classes.size(), 6);
  // What these controls tell a program and no other family sweeps (of the
  // classes swept: LIFETIME_SWEEP_CLASSES may name a few).
  for (const char* event :
       {"TKitColorCubePanel.OnSelect", "TKitColorCubePanel.OnShouldHide", "TKitColorSpectrumPanel.OnSelect",
        "TKitColorSpectrumPanel.OnShouldHide", "TKitWatch.OnChange", "TDropDownEditButton.OnClick",
        "TKitSmoothProgressBar.OnPositionChanged", "TKitSmoothProgressBar.OnDrawValue",
        "TKitCustomControl.OnInternalMouseDown",
        "TKitCustomControl.OnInternalMouseUp", "TKitCustomControl.OnInternalDblClick"})
    if (classes.contains(QString::fromLatin1(event).section(u'.', 0, 0)))
      EXPECT_TRUE(swept.contains(QLatin1String(event))) << event << " is not swept";
  for (const QString& failure : failures) ADD_FAILURE() << failure.toStdString();
}

}  // namespace
}  // namespace lifetime
