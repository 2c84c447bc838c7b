// The parts of the drop-downs tell their own changes and clicks through
// handlers a program can put on them: the calculator's keypad (a button
// clicked) and its buttons' colours (a setting, a style switched), the
// pop-up form (sized by its grip), the drop-downs' item collections, the
// bars' button colours, the clock's look and settings. A handler that frees
// the drop-down (the part with it) or its form ends the click, the drag or
// the change there: nothing of the freed part is read after it.
//
// Each case puts a handler on the part that acts on one firing (the first,
// or for a style switch every firing in turn), runs the person's gesture or
// the program's change, and checks the handler acted. Run under the address
// sanitizer, a read of freed memory ends the run with its report.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "dropdowns/DropDownBars.h"
#include "dropdowns/KitCalculatorDropDown.h"
#include "dropdowns/KitColorPickerDropDown.h"
#include "dropdowns/KitDetailDropDown.h"
#include "dropdowns/KitDropDown.h"
#include "dropdowns/KitColorSelectors.h"
#include "dropdowns/KitGridDropDown.h"
#include "dropdowns/KitImagePickerDropDown.h"
#include "dropdowns/KitItemSelector.h"
#include "dropdowns/KitMultiColumnDropDown.h"
#include "dropdowns/KitTimePickerDropDown.h"
#include "dropdowns/KitWatch.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/harness/Harness.h"
#include "tests/lifetime/LifetimeReach.h"

namespace {

using TActNow = std::function<void()>;

// One part's handler: how the case reaches it and what sets it off.
struct TPartCase {
  QString Name;
  // The host (a drop-down or a control placed alone) on the form.
  std::function<TControl*(TForm*)> Make;
  // Whether the pop-up is open before the handler goes on (its parts are
  // made, or set again, at the opening).
  bool OpenFirst = false;
  // The event's name for the reach ("OnSizing"; "Part.OnChange" for a part
  // that is no component) and the part (the reach's subject; nullptr for
  // "Part.On...").
  QString Event;
  // Puts Act (a handler on every firing) on the part; answers the part.
  std::function<TComponent*(TControl* Host, TActNow Act)> Listen;
  // The person's gesture or the program's change. Alive answers whether
  // the host is still there.
  std::function<void(TControl* Host, const std::function<bool()>& Alive)> Run;
  // Settings of the host before the form shows (may be empty).
  std::function<void(TControl* Host)> Prepare = {};
};

template <class T>
TControl* Host(TForm* Form) {
  return new T(Form);
}

// A handler of any of the parts' event types that runs Act.
struct TAnyHandler {
  TActNow Act;
  template <class... A>
  void operator()(A&&...) const {
    const TActNow act = Act;  // the handler may go with its part
    act();
  }
};

TKitCalculatorDropdown* CalcOf(TControl* Host) { return dynamic_cast<TKitCalculatorDropdown*>(Host); }
TKitCustomDropDown* DropOf(TControl* Host) { return dynamic_cast<TKitCustomDropDown*>(Host); }

// The keypad's button of Tag clicked.
void ClickKeypadButton(TControl* Host, int Index) {
  TKitCalculatorDropdown* d = CalcOf(Host);
  TCustomButtonPanel* keypad = d ? d->Keypad() : nullptr;
  if (!keypad || Index >= keypad->Buttons()->Count()) return;
  const TRect r = keypad->Buttons()->Items(Index)->Rect;
  vcltest::Click(keypad, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// The footer's grip dragged 40 right and 30 down, step by step, on what is
// left.
void DragTheGrip(TControl* Host, const std::function<bool()>& Alive) {
  TKitCustomDropDown* d = DropOf(Host);
  TCustomForm* popup = d ? d->Popup() : nullptr;
  TKitFooter* footer = popup ? d->Popup()->Footer() : nullptr;
  if (!footer || !footer->GripActive()) return;
  const TComponentGuard popupAlive(popup);
  const TPoint grip(footer->ClientWidth() - 5, footer->ClientHeight() - 5);
  const TPoint start = popup->ScreenToClient(footer->ClientToScreen(grip));
  vcltest::MouseDown(footer, grip.X, grip.Y);
  for (int step = 1; step <= 4 && Alive() && popupAlive; ++step)
    vcltest::MouseMove(popup, start.X + 10 * step, start.Y + 15 * step / 2);
  if (Alive() && popupAlive) vcltest::MouseUp(popup, start.X + 40, start.Y + 30);
}

TKitColorPickerDropDown* ColourPickerOf(TControl* Host) { return dynamic_cast<TKitColorPickerDropDown*>(Host); }
TKitDetailDropDown* DetailOf(TControl* Host) { return dynamic_cast<TKitDetailDropDown*>(Host); }

// The colour picker shows a palette of boxes.
void PaletteStyle(TControl* Host) { ColourPickerOf(Host)->SetColorSelectionStyle(csDiscrete); }

// The detail drop-down's items, three of them.
void ThreeDetails(TControl* Host) {
  for (const char* s : {"alpha", "beta", "gamma"}) DetailOf(Host)->Items()->Add()->SetCaption(QString::fromLatin1(s));
}

// The open detail list's item Index clicked.
void ClickDetailItem(TControl* Host, int Index) {
  TKitDetailDropDown* d = DetailOf(Host);
  TCustomItemSelector* panel = d && d->List() ? d->List()->ItemSelectorPanel() : nullptr;
  if (!panel) return;
  TRect r;
  panel->GetItemRect(Index, r);
  vcltest::Click(panel, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// The open detail list painted.
void PaintDetailList(TControl* Host) {
  TKitDetailDropDown* d = DetailOf(Host);
  TCustomItemSelector* panel = d && d->List() ? d->List()->ItemSelectorPanel() : nullptr;
  if (panel) vcltest::Grab(panel);
}

// The focus on the host, then Key.
void KeyOnHost(TControl* Host, WORD Key) {
  auto* w = dynamic_cast<TWinControl*>(Host);
  if (!w || !w->CanFocus()) return;
  w->SetFocus();
  vcltest::Pump();
  vcltest::Key(Key);
}

// A published colour of a part given another value by the program.
void SetOtherColour(TPersistent* Part, const QString& Name) {
  const TPropInfo* p = GetPropInfo(Part, Name);
  ASSERT_NE(p, nullptr) << Name.toStdString();
  p->SetOrd(Part, p->GetOrd(Part) == 0x123456 ? 0x654321 : 0x123456);
}

std::vector<TPartCase> PartCases() {
  std::vector<TPartCase> cases = {
      {QStringLiteral("a keypad button of the calculator clicked"), Host<TKitCalculatorDropdown>, true,
       QStringLiteral("OnButtonClick"),
       [](TControl* h, TActNow Act) -> TComponent* {
         TCustomButtonPanel* keypad = CalcOf(h)->Keypad();
         keypad->OnButtonClick = TAnyHandler{Act};
         return keypad;
       },
       [](TControl* h, const std::function<bool()>&) { ClickKeypadButton(h, 0); }},
      {QStringLiteral("the calculator's keypad colours given by the program"), Host<TKitCalculatorDropdown>, false,
       QStringLiteral("CalcButtonAppearance.OnChange"),
       [](TControl* h, TActNow Act) -> TComponent* {
         CalcOf(h)->CalcButtonAppearance()->OnChange = TAnyHandler{Act};
         return nullptr;
       },
       [](TControl* h, const std::function<bool()>&) {
         TButtonAppearance other;
         other.SetColor(0x102030);
         CalcOf(h)->SetCalcButtonAppearance(&other);
       }},
      {QStringLiteral("the keypad's buttons given by the program"), Host<TKitCalculatorDropdown>, true,
       QStringLiteral("Buttons.OnChange"),
       [](TControl* h, TActNow Act) -> TComponent* {
         CalcOf(h)->Keypad()->Buttons()->OnChange = TAnyHandler{Act};
         return nullptr;
       },
       [](TControl* h, const std::function<bool()>&) {
         TCalcButtonItems other;
         other.Add()->Caption = QStringLiteral("7");
         CalcOf(h)->Keypad()->SetButtons(&other);
       }},
      {QStringLiteral("the pop-up sized by its grip (while sizing)"), Host<TKitDropDown>, true,
       QStringLiteral("OnSizing"),
       [](TControl* h, TActNow Act) -> TComponent* {
         TDropDownForm* popup = DropOf(h)->Popup();
         popup->OnSizing = TAnyHandler{Act};
         return popup;
       },
       DragTheGrip},
      {QStringLiteral("the pop-up sized by its grip (sized)"), Host<TKitDropDown>, true, QStringLiteral("OnSize"),
       [](TControl* h, TActNow Act) -> TComponent* {
         TDropDownForm* popup = DropOf(h)->Popup();
         popup->OnSize = TAnyHandler{Act};
         return popup;
       },
       DragTheGrip},
      {QStringLiteral("a detail item's caption changed by the program"), Host<TKitDetailDropDown>, false,
       QStringLiteral("Items.OnChange"),
       [](TControl* h, TActNow Act) -> TComponent* {
         auto* d = dynamic_cast<TKitDetailDropDown*>(h);
         d->Items()->Add()->SetCaption(QStringLiteral("alpha"));
         d->Items()->OnChange = TAnyHandler{Act};
         return nullptr;
       },
       [](TControl* h, const std::function<bool()>&) {
         dynamic_cast<TKitDetailDropDown*>(h)->Items()->Items(0)->SetCaption(QStringLiteral("beta"));
       }},
      {QStringLiteral("a picture item's caption changed by the program"), Host<TKitImagePickerDropDown>, false,
       QStringLiteral("Items.OnChange"),
       [](TControl* h, TActNow Act) -> TComponent* {
         auto* d = dynamic_cast<TKitImagePickerDropDown*>(h);
         d->Items()->Add()->SetCaption(QStringLiteral("one"));
         d->Items()->OnChange = TAnyHandler{Act};
         return nullptr;
       },
       [](TControl* h, const std::function<bool()>&) {
         dynamic_cast<TKitImagePickerDropDown*>(h)->Items()->Items(0)->SetCaption(QStringLiteral("two"));
       }},
      {QStringLiteral("a colour item's caption changed by the program"), Host<TKitColorPickerDropDown>, false,
       QStringLiteral("Colors.OnChange"),
       [](TControl* h, TActNow Act) -> TComponent* {
         auto* d = dynamic_cast<TKitColorPickerDropDown*>(h);
         if (d->Colors()->Count() == 0) d->Colors()->Add();
         d->Colors()->OnChange = TAnyHandler{Act};
         return nullptr;
       },
       [](TControl* h, const std::function<bool()>&) {
         dynamic_cast<TKitColorPickerDropDown*>(h)->Colors()->Items(0)->SetCaption(QStringLiteral("Renamed"));
       }},
      {QStringLiteral("the bars' button colours changed by the program"), Host<TKitDropDown>, false,
       QStringLiteral("ButtonAppearance.OnChange"),
       [](TControl* h, TActNow Act) -> TComponent* {
         DropOf(h)->ButtonAppearance()->OnChange = TAnyHandler{Act};
         return nullptr;
       },
       [](TControl* h, const std::function<bool()>&) { DropOf(h)->ButtonAppearance()->SetColorHot(0x123456); }},
      {QStringLiteral("the clock's look changed by the program"), Host<TKitWatch>, false,
       QStringLiteral("Appearance.OnChange"),
       [](TControl* h, TActNow Act) -> TComponent* {
         dynamic_cast<TKitWatch*>(h)->Appearance()->OnChange = TAnyHandler{Act};
         return nullptr;
       },
       [](TControl* h, const std::function<bool()>&) {
         SetOtherColour(dynamic_cast<TKitWatch*>(h)->Appearance(), QStringLiteral("AMPMColor"));
       }},
      {QStringLiteral("the clock's settings changed by the program"), Host<TKitWatch>, false,
       QStringLiteral("Settings.OnChange"),
       [](TControl* h, TActNow Act) -> TComponent* {
         dynamic_cast<TKitWatch*>(h)->Settings()->OnChange = TAnyHandler{Act};
         return nullptr;
       },
       [](TControl* h, const std::function<bool()>&) {
         TWatchSettings* s = dynamic_cast<TKitWatch*>(h)->Settings();
         s->SetSecond(!s->Second());
       }},
      {QStringLiteral("a palette box chosen by the program"), Host<TKitColorPickerDropDown>, true,
       QStringLiteral("OnItemSelect"),
       [](TControl* h, TActNow Act) -> TComponent* {
         ColourPickerOf(h)->ColorPanel()->OnItemSelect = TAnyHandler{Act};
         return ColourPickerOf(h)->ColorPanel();
       },
       [](TControl* h, const std::function<bool()>&) { ColourPickerOf(h)->ColorPanel()->SetItemIndex(1); }, PaletteStyle},
      {QStringLiteral("a palette colour chosen by the program"), Host<TKitColorPickerDropDown>, true,
       QStringLiteral("OnItemSelect"),
       [](TControl* h, TActNow Act) -> TComponent* {
         ColourPickerOf(h)->ColorPanel()->OnItemSelect = TAnyHandler{Act};
         return ColourPickerOf(h)->ColorPanel();
       },
       [](TControl* h, const std::function<bool()>&) {
         TCustomColorSelector* palette = ColourPickerOf(h)->ColorPanel();
         palette->SetSelectedColor(palette->Items()->Items(2)->Color());
       },
       PaletteStyle},
      {QStringLiteral("a palette box's colour changed by the program"), Host<TKitColorPickerDropDown>, true,
       QStringLiteral("Items.OnChange"),
       [](TControl* h, TActNow Act) -> TComponent* {
         ColourPickerOf(h)->ColorPanel()->Items()->OnChange = TAnyHandler{Act};
         return nullptr;
       },
       [](TControl* h, const std::function<bool()>&) {
         ColourPickerOf(h)->ColorPanel()->Items()->Items(0)->SetColor(0x123456);
       },
       PaletteStyle},
      {QStringLiteral("Enter on the closed picker of a palette"), Host<TKitColorPickerDropDown>, false,
       QStringLiteral("OnSelect"),
       [](TControl* h, TActNow Act) -> TComponent* {
         ColourPickerOf(h)->OnSelect = TAnyHandler{Act};
         return h;
       },
       [](TControl* h, const std::function<bool()>&) { KeyOnHost(h, VK_RETURN); }, PaletteStyle},
      {QStringLiteral("Enter on the closed list picker whose pop-up the program freed"),
       Host<TKitColorPickerDropDown>, false, QStringLiteral("OnSelect"),
       [](TControl* h, TActNow Act) -> TComponent* {
         ColourPickerOf(h)->OnSelect = TAnyHandler{Act};
         return h;
       },
       [](TControl* h, const std::function<bool()>&) {
         // (The list goes with the pop-up: the closed picker steps over its
         // colours itself.)
         delete ColourPickerOf(h)->Popup();
         vcltest::Pump();
         KeyOnHost(h, VK_RETURN);
       }},
      {QStringLiteral("a detail clicked in the open list (the list's handler)"), Host<TKitDetailDropDown>, true,
       QStringLiteral("OnItemSelect"),
       [](TControl* h, TActNow Act) -> TComponent* {
         DetailOf(h)->List()->OnItemSelect = TAnyHandler{Act};
         return DetailOf(h)->List();
       },
       [](TControl* h, const std::function<bool()>&) { ClickDetailItem(h, 1); }, ThreeDetails},
      {QStringLiteral("a detail clicked in the open list (the list panel's handler)"), Host<TKitDetailDropDown>,
       true, QStringLiteral("OnItemSelect"),
       [](TControl* h, TActNow Act) -> TComponent* {
         TCustomItemSelector* panel = DetailOf(h)->List()->ItemSelectorPanel();
         panel->OnItemSelect = TAnyHandler{Act};
         return panel;
       },
       [](TControl* h, const std::function<bool()>&) { ClickDetailItem(h, 2); }, ThreeDetails},
      {QStringLiteral("the open detail list painted, a handler drawing each item"), Host<TKitDetailDropDown>, true,
       QStringLiteral("OnDrawItem"),
       [](TControl* h, TActNow Act) -> TComponent* {
         DetailOf(h)->List()->OnDrawItem = TAnyHandler{Act};
         return DetailOf(h)->List();
       },
       [](TControl* h, const std::function<bool()>&) { PaintDetailList(h); }, ThreeDetails},
      {QStringLiteral("the open detail list painted, a handler drawing before the items"), Host<TKitDetailDropDown>,
       true, QStringLiteral("OnBeforeDrawItems"),
       [](TControl* h, TActNow Act) -> TComponent* {
         DetailOf(h)->List()->OnBeforeDrawItems = TAnyHandler{Act};
         return DetailOf(h)->List();
       },
       [](TControl* h, const std::function<bool()>&) { PaintDetailList(h); }, ThreeDetails},
      {QStringLiteral("the open detail list painted, a handler drawing after the items"), Host<TKitDetailDropDown>,
       true, QStringLiteral("OnAfterDrawItems"),
       [](TControl* h, TActNow Act) -> TComponent* {
         DetailOf(h)->List()->OnAfterDrawItems = TAnyHandler{Act};
         return DetailOf(h)->List();
       },
       [](TControl* h, const std::function<bool()>&) { PaintDetailList(h); }, ThreeDetails},
      {QStringLiteral("the open detail list laid out again by the program, a handler sizing the items"),
       Host<TKitDetailDropDown>, true, QStringLiteral("OnItemSize"),
       [](TControl* h, TActNow Act) -> TComponent* {
         DetailOf(h)->List()->OnItemSize = TAnyHandler{Act};
         return DetailOf(h)->List();
       },
       [](TControl* h, const std::function<bool()>&) { DetailOf(h)->List()->UpdateSelectorPanel(); }, ThreeDetails},
      {QStringLiteral("an item of the open detail list renamed by the program, a handler sizing the items"),
       Host<TKitDetailDropDown>, true, QStringLiteral("OnItemSize"),
       [](TControl* h, TActNow Act) -> TComponent* {
         DetailOf(h)->List()->OnItemSize = TAnyHandler{Act};
         return DetailOf(h)->List();
       },
       [](TControl* h, const std::function<bool()>&) {
         DetailOf(h)->List()->Items()->Items(0)->SetCaption(QStringLiteral("a much longer caption than before"));
       },
       ThreeDetails},
      {QStringLiteral("the open detail list's items changed in one update by the program"), Host<TKitDetailDropDown>,
       true, QStringLiteral("Items.OnChange"),
       [](TControl* h, TActNow Act) -> TComponent* {
         DetailOf(h)->List()->Items()->OnChange = TAnyHandler{Act};
         return nullptr;
       },
       [](TControl* h, const std::function<bool()>&) {
         TSelectorItems* items = DetailOf(h)->List()->Items();
         items->BeginUpdate();
         items->Items(0)->SetCaption(QStringLiteral("renamed"));
         items->EndUpdate();
       },
       ThreeDetails},
      {QStringLiteral("a row of the open grid drop-down clicked"), Host<TKitGridDropDown>, true,
       QStringLiteral("OnSelect"),
       [](TControl* h, TActNow Act) -> TComponent* {
         auto* g = dynamic_cast<TKitGridDropDown*>(h)->GetGrid();
         g->OnSelect = TAnyHandler{Act};
         return g;
       },
       [](TControl* h, const std::function<bool()>&) {
         auto* g = dynamic_cast<TKitGridDropDown*>(h)->GetGrid();
         const TRect r = g->CellRect(0, 2);
         vcltest::Click(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
       },
       [](TControl* h) {
         auto* d = dynamic_cast<TKitGridDropDown*>(h);
         d->Columns()->Add();
         for (int i = 0; i < 5; ++i) d->Items()->Add()->Text()->Add(QStringLiteral("row %1").arg(i));
       }},
      {QStringLiteral("a row of the open multi-column list clicked"), Host<TKitMultiColumnDropDown>, true,
       QStringLiteral("OnSelect"),
       [](TControl* h, TActNow Act) -> TComponent* {
         auto* g = dynamic_cast<TKitMultiColumnDropDown*>(h)->ColGrid();
         g->OnSelect = TAnyHandler{Act};
         return g;
       },
       [](TControl* h, const std::function<bool()>&) {
         auto* g = dynamic_cast<TKitMultiColumnDropDown*>(h)->ColGrid();
         const TRect r = g->CellRect(0, 2);
         vcltest::Click(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
       },
       [](TControl* h) {
         auto* d = dynamic_cast<TKitMultiColumnDropDown*>(h);
         d->Columns()->Add();
         for (int i = 0; i < 5; ++i) d->Items()->Add()->Text()->Add(QStringLiteral("row %1").arg(i));
       }},
      {QStringLiteral("typing in a grid drop-down whose program fills the grid"), Host<TKitGridDropDown>, false,
       QStringLiteral("OnBeforeDropDown"),
       [](TControl* h, TActNow Act) -> TComponent* {
         dynamic_cast<TKitGridDropDown*>(h)->OnBeforeDropDown = TAnyHandler{Act};
         return h;
       },
       [](TControl* h, const std::function<bool()>&) {
         auto* w = dynamic_cast<TWinControl*>(h);
         if (!w->CanFocus()) return;
         w->SetFocus();
         vcltest::Pump();
         vcltest::Type(QStringLiteral("r"));
       },
       [](TControl* h) {
         auto* d = dynamic_cast<TKitGridDropDown*>(h);
         d->SetUseItems(false);
         d->SetLookupColumn(0);
         d->SetLookupMethod(kitgriddropdown::lmNarrowDown);
       }},
  };
  // Every published colour of the keypad's buttons that tells its change.
  TButtonAppearance probe;
  for (const TPropInfo* p : GetPropList(&probe)) {
    if (p->Kind() == tkClass || p->Kind() == tkMethod || !p->HasSetter()) continue;
    const QString name = p->Name();
    cases.push_back({QStringLiteral("the keypad's %1 set by the program").arg(name), Host<TKitCalculatorDropdown>,
                     false, QStringLiteral("CalcButtonAppearance.OnChange"),
                     [](TControl* h, TActNow Act) -> TComponent* {
                       CalcOf(h)->CalcButtonAppearance()->OnChange = TAnyHandler{Act};
                       return nullptr;
                     },
                     [name](TControl* h, const std::function<bool()>&) {
                       SetOtherColour(CalcOf(h)->CalcButtonAppearance(), name);
                     }});
  }
  return cases;
}

// The keypad colours the calculator's button appearance never tells (made
// quiet on purpose: the glow and shine follow the others).
bool QuietKeypadColour(const QString& CaseName) {
  for (const char* quiet : {"GlowColorHot", "GlowColorDown", "ShineColor"})
    if (CaseName.contains(QStringLiteral(" %1 ").arg(QLatin1String(quiet)))) return true;
  return false;
}

// A form with the host beside a plain edit, shown, the focus on the host.
struct TPartScene {
  TForm* Form = nullptr;
  TControl* Host = nullptr;
  explicit TPartScene(const std::function<TControl*(TForm*)>& Make,
                      const std::function<void(TControl*)>& Prepare = {}) {
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 420, 300);
    Host = Make(Form);
    Host->SetParent(Form);
    Host->SetBounds(10, 10, 180, dynamic_cast<TKitWatch*>(Host) ? 180 : 24);
    if (Prepare) Prepare(Host);
    auto* other = new TEdit(Form);
    other->SetParent(Form);
    other->SetBounds(220, 10, 120, 24);
  }
};

TEST(LifetimeDropDownParts, AHandlerOnAPartThatFreesItsDropDownOrFormEndsTheGestureThere) {
  vcltest::TManualClock clock;
  int cases = 0, quiet = 0;
  for (const TPartCase& pc : PartCases()) {
    for (const bool freeForm : {false, true}) {
      SCOPED_TRACE((pc.Name + (freeForm ? QStringLiteral(", the handler frees the form")
                                        : QStringLiteral(", the handler frees the host")))
                       .toStdString());
      TPartScene scene(pc.Make, pc.Prepare);
      TForm* form = scene.Form;
      TControl* host = scene.Host;
      const TComponentGuard formAlive(form);
      const TComponentGuard alive(host);
      ASSERT_TRUE(vcltest::ShowAndActivate(form));
      vcltest::Pump();
      if (pc.OpenFirst) {
        auto* w = dynamic_cast<TWinControl*>(host);
        ASSERT_TRUE(w && w->CanFocus());
        w->SetFocus();
        vcltest::Pump();
        vcltest::Key(VK_F4);
        clock.Advance(50);
        vcltest::Pump();
        ASSERT_TRUE(DropOf(host) && DropOf(host)->DroppedDown());
      }
      int calls = 0;
      TActNow act = [&calls, host, form, freeForm] {
        if (++calls > 1) return;
        lifetime::reach::Fired(true);
        if (freeForm) delete form;
        else delete host;
      };
      try {
        // A part the published tables do not know is named by its event
        // alone (the reach takes the sites of every class declaring it).
        TComponent* part = pc.Listen(host, act);
        const bool published = part == host;
        lifetime::reach::Armed(published ? part : nullptr,
                               published || pc.Event.contains(u'.') ? pc.Event : QStringLiteral("Part.") + pc.Event);
        pc.Run(host, [&alive] { return bool(alive); });
      } catch (const Exception& e) {
        ADD_FAILURE() << e.Message().toStdString();
      }
      lifetime::reach::Disarmed();
      clock.Advance(50);
      vcltest::Pump();
      if (QuietKeypadColour(pc.Name)) {
        // Told nowhere: the handler stays unused.
        EXPECT_EQ(calls, 0);
        ++quiet;
      } else {
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(alive);
        if (!freeForm) EXPECT_TRUE(formAlive);
      }
      if (formAlive) delete form;
      vcltest::Pump();
      ++cases;
    }
  }
  EXPECT_EQ(quiet, 6);
  EXPECT_GT(cases, 30);
}

// The calculator's style switch sets its keypad's colours one after
// another, each telling its change: a handler acting on any of those
// firings frees the drop-down (its keypad colours with it) or the form, and
// the switch ends there.
TEST(LifetimeDropDownParts, AStyleSwitchOfTheCalculatorEndsOnTheKeypadColourWhoseHandlerFreedIt) {
  for (const TVDXStyle style : {tsOffice2019White, tsWindows10, tsOffice2010Blue}) {
    // The firings of the switch, counted on a calculator left alone.
    int firings = 0;
    {
      TPartScene scene(Host<TKitCalculatorDropdown>);
      std::unique_ptr<TForm> form(scene.Form);
      ASSERT_TRUE(vcltest::ShowAndActivate(form.get()));
      CalcOf(scene.Host)->SetComponentStyle(style == tsWindows10 ? tsOffice2019Black : tsWindows10);
      CalcOf(scene.Host)->CalcButtonAppearance()->OnChange = [&firings](TObject*) { ++firings; };
      CalcOf(scene.Host)->SetComponentStyle(style);
    }
    SCOPED_TRACE(QStringLiteral("style %1, %2 firings").arg(int(style)).arg(firings).toStdString());
    ASSERT_GT(firings, 5);
    for (int actOn = 1; actOn <= firings; ++actOn) {
      for (const bool freeForm : {false, true}) {
        SCOPED_TRACE(QStringLiteral("acting on firing %1%2")
                         .arg(actOn)
                         .arg(freeForm ? QStringLiteral(", freeing the form") : QString())
                         .toStdString());
        TPartScene scene(Host<TKitCalculatorDropdown>);
        TForm* form = scene.Form;
        auto* calc = CalcOf(scene.Host);
        const TComponentGuard formAlive(form);
        const TComponentGuard alive(calc);
        ASSERT_TRUE(vcltest::ShowAndActivate(form));
        calc->SetComponentStyle(style == tsWindows10 ? tsOffice2019Black : tsWindows10);
        int calls = 0;
        calc->CalcButtonAppearance()->OnChange = [&calls, actOn, calc, form, freeForm](TObject*) {
          if (++calls != actOn) {
            if (calls < actOn) lifetime::reach::Fired(false);
            return;
          }
          lifetime::reach::Fired(true);
          if (freeForm) delete form;
          else delete calc;
        };
        lifetime::reach::Armed(nullptr, QStringLiteral("CalcButtonAppearance.OnChange"));
        calc->SetComponentStyle(style);
        lifetime::reach::Disarmed();
        EXPECT_EQ(calls, actOn);
        EXPECT_FALSE(alive);
        if (formAlive) delete form;
        vcltest::Pump();
      }
    }
  }
}

}  // namespace
