// The custom control base: scaling, alignment, style adaptation, dialog
// codes and hit testing, focus, the routing of input into the hooks, the
// drag it starts and the drag hooks.

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "browser/KitCustomControl.h"
#include "foundation/KitGraphicsTypes.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Themes.h"
#include "tests/harness/Harness.h"

namespace {

// Records each hook the base class calls into Log as a short text, in call order, so tests can see
// which hooks ran and with which arguments. SetFactors writes both protected scale factors
// directly, without any DPI handling.
class TProbeControl : public TKitCustomControl {
 public:
  using TKitCustomControl::TKitCustomControl;
  // Sets paint and resource factors to the same value, so one expected result checks both
  // ScalePaintValue and ScaleResourceValue.
  void SetFactors(Single AFactor) {
    FPaintScaleFactor = AFactor;
    FResourceScaleFactor = AFactor;
  }
  QStringList Log;
  // When true, HandleKeyDown clears a Tab key to 0. This lets a test see whether a hook that eats
  // the key also stops the focus from moving on.
  bool SwallowTab = false;

 protected:
  void ApplyStyle() override { Log << "ApplyStyle"; }
  void ResetToDefaultStyle() override { Log << "ResetToDefaultStyle"; }
  void FreeControlBitmaps() override { Log << "FreeControlBitmaps"; }
  void HandleMouseDown(TMouseButton, TShiftState, Single X, Single Y) override {
    Log << QStringLiteral("down %1,%2").arg(X).arg(Y);
  }
  void HandleMouseUp(TMouseButton, TShiftState, Single X, Single Y) override {
    Log << QStringLiteral("up %1,%2").arg(X).arg(Y);
  }
  // Logs the key code as a number, so Tab shows up as "first 9" in the routing test.
  void HandleKeyDownFirst(Word& Key, TShiftState) override { Log << QStringLiteral("first %1").arg(Key); }
  void HandleKeyDown(Word& Key, TShiftState) override {
    Log << QStringLiteral("key %1").arg(Key);
    // Key is a reference, so setting it to 0 here changes the key the base class goes on to
    // handle.
    if (SwallowTab && Key == VK_TAB) Key = 0;
  }
  void HandleMouseEnter() override { Log << "enter"; }
  // Logs multiplier over divisor, such as "dpi 144/96" after a form is scaled from 96 to 144
  // pixels per inch.
  void UpdateDPIScale(int M, int D) override { Log << QStringLiteral("dpi %1/%2").arg(M).arg(D); }
  void HandleMouseLeave() override { Log << "leave"; }
};

}  // namespace

TEST(KitCustomControl, ScalesWithTheFactorRoundedToHundredths) {
  auto control = CreateUnique<TProbeControl>(nullptr);
  const struct {
    Single Factor;
    int Value;
    int Scaled;
  } cases[] = {{1.0f, 5, 5}, {1.5f, 5, 8}, {1.25f, 5, 6}, {1.5f, -5, -8}, {1.333f, 3, 4}, {2.0f, 0, 0}};
  for (const auto& c : cases) {
    control->SetFactors(c.Factor);
    EXPECT_EQ(control->ScalePaintValue(c.Value), c.Scaled) << c.Factor << " " << c.Value;
    EXPECT_EQ(control->ScaleResourceValue(c.Value), c.Scaled) << c.Factor << " " << c.Value;
  }
  control->SetFactors(1.5f);
  // The floating-point overload does no rounding: 1.5 * 5.0 stays 7.5.
  EXPECT_DOUBLE_EQ(control->ScalePaintValue(5.0), 7.5);
}

TEST(KitCustomControl, ScalingFollowsTheMonitorOfItsForm) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* control = Create<TProbeControl>(&form);
  control->SetParent(&form);
  control->SetBounds(10, 10, 100, 50);
  // Monitor 0 is set to 144 only for the call to ScaleForCurrentDpi, then put back, so later tests
  // do not run at this DPI.
  Screen->SetMonitorPixelsPerInch(0, 144);
  form.ScaleForCurrentDpi();
  Screen->SetMonitorPixelsPerInch(0, 0);
  // 144/96 = 1.5, and both factors follow the form's monitor.
  EXPECT_FLOAT_EQ(control->ResourceScaleFactor(), 1.5f);
  EXPECT_FLOAT_EQ(control->PaintScaleFactor(), 1.5f);
  // Exactly one UpdateDPIScale call, with the monitor's DPI as multiplier and 96 as divisor.
  EXPECT_EQ(control->Log, QStringList({"dpi 144/96"}));
  // Bounds (10,10,100,50) scaled by 1.5 give left 15, top 15, width 150, height 75, so right = 165
  // and bottom = 90.
  EXPECT_EQ(control->BoundsRect(), TRect(15, 15, 165, 90));
}

TEST(KitCustomControl, ReadsTheMousePositionInClientCoordinates) {
  TForm form(nullptr);
  form.SetBounds(30, 40, 300, 200);
  auto* control = Create<TProbeControl>(&form);
  control->SetParent(&form);
  control->SetBounds(10, 20, 100, 50);
  // The real cursor is moved for this check, so it is saved here and restored afterwards to leave
  // later mouse input alone.
  const TPoint saved = Mouse->CursorPos();
  // Client point (7,4) goes to the screen through the control's own mapping, so GetMousePosition
  // must map it back through the form's offset (30,40) and the control's (10,20).
  Mouse->SetCursorPos(control->ClientToScreen(TPoint(7, 4)));
  EXPECT_EQ(control->GetMousePosition(), TPointF(7, 4));
  Mouse->SetCursorPos(saved);
}

TEST(KitCustomControl, StartsWithItsDefaults) {
  auto control = CreateUnique<TProbeControl>(nullptr);
  EXPECT_EQ(control->Color(), TColor(0xFFFFFF));
  EXPECT_FALSE(control->ParentColor());
  EXPECT_TRUE(control->TabStop());
  EXPECT_TRUE(control->AllowFocus());
  EXPECT_TRUE(control->ShowAcceleratorChar());
  EXPECT_TRUE(control->HitTest());
  EXPECT_TRUE(control->Stored());
  EXPECT_FALSE(control->AdaptToStyle());
  EXPECT_TRUE(control->ControlStyle().Contains(csAcceptsControls));
  EXPECT_EQ(control->GetVersion(), QString());
  EXPECT_FALSE(control->GetDocURL().isEmpty());
  // LocalRect is the client area at origin 0,0, built from the current Width and Height.
  EXPECT_EQ(control->LocalRect(), TRectF(0, 0, float(control->Width()), float(control->Height())));
  EXPECT_FALSE(control->IsDesignTime());
  EXPECT_FALSE(control->IsDesignerForm());
  EXPECT_FALSE(control->IsLoading());
  // The default colours of the parts, without a visual style.
  const TKitDefaultGraphicColors& colors = KitDefaultGraphicColors();
  // Without a visual style, the shared colours equal a default-constructed struct.
  EXPECT_EQ(colors, TKitDefaultGraphicColors());
  EXPECT_EQ(colors.SelectionFill, MakeRgb(229, 241, 251));
  EXPECT_EQ(colors.SelectionLine, MakeRgb(60, 127, 177));
}

TEST(KitCustomControl, MapsItsAlignment) {
  auto control = CreateUnique<TProbeControl>(nullptr);
  using A = TKitControlAlignment;
  const struct {
    A Value;
    TAlign Align;
  } cases[] = {{A::caTop, alTop}, {A::caClient, alClient}, {A::caNone, alNone}, {A::caRight, alRight}};
  for (const auto& c : cases) {
    control->SetControlAlignment(c.Value);
    EXPECT_EQ(control->Align(), c.Align);
    EXPECT_EQ(control->ControlAlignment(), c.Value);
  }
  // alCustom has no alignment counterpart, so ControlAlignment falls back to caNone.
  control->SetAlign(alCustom);
  EXPECT_EQ(control->ControlAlignment(), A::caNone);
  // 42 is outside the enumeration, so the setter leaves the current Align (alCustom) as it is.
  control->SetControlAlignment(A(42));
  EXPECT_EQ(control->Align(), alCustom) << "unknown values are ignored";

  // -1 is a sentinel: if the getter wrote to the variables, the first check would fail.
  Single l = -1, t = -1, r = -1, b = -1;
  control->GetControlMargins(l, t, r, b);
  EXPECT_EQ(l, -1.0f) << "without align-with-margins the variables stay";
  // After this call the getter fills the variables, so setting the margins is enough for them to
  // be read. The values come back as whole numbers with halves rounded to even: 1.5 gives 2, 2.5
  // gives 2, 3.4 gives 3 and 4.6 gives 5.
  control->SetControlMargins(1.5f, 2.5f, 3.4f, 4.6f);
  control->GetControlMargins(l, t, r, b);
  EXPECT_EQ(TRectF(l, t, r, b), TRectF(2, 2, 3, 5));
}

TEST(KitCustomControl, AdaptsToTheStyleAndRestoresTheDefaultsOnce) {
  auto control = CreateUnique<TProbeControl>(nullptr);
  // Turning adaptation on frees the bitmaps and then applies the style.
  control->SetAdaptToStyle(true);
  EXPECT_TRUE(control->AdaptedToStyle());
  // Turning it off frees the bitmaps and resets to the default style.
  control->SetAdaptToStyle(false);
  EXPECT_FALSE(control->AdaptedToStyle());
  // A second false still frees the bitmaps but does not reset again, which explains the single
  // trailing FreeControlBitmaps.
  control->SetAdaptToStyle(false);
  EXPECT_EQ(control->Log, QStringList({"FreeControlBitmaps", "ApplyStyle", "FreeControlBitmaps", "ResetToDefaultStyle",
                                      "FreeControlBitmaps"}));
  // A change of the active style runs the same update.
  control->Log.clear();
  // The control does not adapt here, so a style change only frees its bitmaps.
  control->Perform(CM_STYLECHANGED, 0, 0);
  EXPECT_EQ(control->Log, QStringList({"FreeControlBitmaps"}));
}

TEST(KitCustomControl, MixesTheSelectionColoursFromTheActiveStyle) {
  // The style is set before the control is created, so the shared colours are mixed from it.
  TStyleManager::SetStyle(QStringLiteral("Amethyst Kamri"));
  auto control = CreateUnique<TProbeControl>(nullptr);
  // Copied by value, so colors keeps the styled values after the style is switched back.
  const TKitDefaultGraphicColors colors = KitDefaultGraphicColors();
  // The plain style is restored before any assertion, so a failing ASSERT cannot leave the style
  // active for later tests.
  TStyleManager::SetStyle(QStringLiteral("Windows"));
  control->Perform(CM_STYLECHANGED, 0, 0);
  ASSERT_NE(colors.Selection, 0);
  // The fill is the style's selection colour blended with the default button fill at 25, and the
  // line is blended with the line fill at 30.
  EXPECT_EQ(colors.SelectionFill, BlendColor(colors.Selection, colors.DefaultButtonFill, 25));
  EXPECT_EQ(colors.SelectionLine, BlendColor(colors.Selection, colors.LineFill, 30));
  EXPECT_NE(colors.SelectionFill, colors.Selection);
  // Back on the plain style the fixed colours return.
  EXPECT_EQ(KitDefaultGraphicColors().SelectionFill, MakeRgb(229, 241, 251));
}

TEST(KitCustomControl, AnswersDialogCodesHitTestsAndFocus) {
  TForm form(nullptr);
  auto* control = Create<TProbeControl>(&form);
  control->SetParent(&form);
  // With TabStop on the control answers 5; with it off the answer changes to 7.
  EXPECT_EQ(control->Perform(WM_GETDLGCODE, 0, 0), 5);
  control->SetTabStop(false);
  EXPECT_EQ(control->Perform(WM_GETDLGCODE, 0, 0), 7);
  EXPECT_NE(control->Perform(WM_NCHITTEST, 0, 0), HTTRANSPARENT);
  control->SetHitTest(false);
  // With HitTest off the control reports itself transparent to hit testing.
  EXPECT_EQ(control->Perform(WM_NCHITTEST, 0, 0), HTTRANSPARENT);
  // CanFocus needs the form shown and active, so focus is checked only after this.
  ASSERT_TRUE(vcltest::ShowAndActivate(&form));
  EXPECT_TRUE(control->CanFocus());
  control->SetAllowFocus(false);
  EXPECT_FALSE(control->CanFocus());
}

TEST(KitCustomControl, RoutesInputIntoItsHooks) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* control = Create<TProbeControl>(&form);
  control->SetBounds(10, 10, 100, 50);
  control->SetParent(&form);
  control->SetTabStop(false);  // Tab comes to the control itself
  auto* next = Create<TProbeControl>(&form);
  next->SetBounds(10, 100, 100, 50);
  next->SetParent(&form);
  int internal = 0;
  // The internal mouse-down notification fires once per click and passes the control itself as
  // Sender.
  control->FOnInternalMouseDown = [&](TObject* Sender) {
    EXPECT_EQ(Sender, control);
    ++internal;
  };
  ASSERT_TRUE(vcltest::ShowAndActivate(&form));
  vcltest::Click(control, 7, 9);
  EXPECT_EQ(internal, 1);
  // Hooks get client coordinates, the same (7,9) that was clicked.
  EXPECT_TRUE(control->Log.contains(QStringLiteral("down 7,9")));
  EXPECT_TRUE(control->Log.contains(QStringLiteral("up 7,9")));

  // Focus is set and the queue pumped before the log is cleared, so focus-change entries do not
  // mix with the key entries checked next.
  control->SetFocus();
  vcltest::Pump();
  control->Log.clear();
  control->SwallowTab = true;
  vcltest::Key(VK_TAB);
  // HandleKeyDownFirst runs before HandleKeyDown, and both see Tab (9) before anything moves the
  // focus.
  EXPECT_EQ(control->Log.mid(0, 2), QStringList({"first 9", "key 9"}));
  EXPECT_TRUE(control->Focused()) << "a hook that cleared the key keeps the focus";
  control->SwallowTab = false;
  // Without the swallow the same Tab goes through both hooks and then moves focus to next, the
  // only other control on the form.
  vcltest::Key(VK_TAB);
  vcltest::Pump();
  EXPECT_TRUE(next->Focused()) << "Tab moves on after the hooks";
}

namespace {

// Records the drag hooks; HookAnswer, when set, is the hook's answer.
class TDragProbe : public TKitCustomControl {
 public:
  using TKitCustomControl::TKitCustomControl;
  QStringList Log;
  std::optional<bool> HookAnswer;

 protected:
  // Logs Accept as it arrives, before the hook may change it, so the test can see the framework's
  // own answer. A HookAnswer of nullopt leaves that answer as it is.
  void HandleDragOver(TObject* Source, const TPointF& Point, bool& Accept) override {
    Log << QStringLiteral("over %1 %2,%3").arg(Accept ? "yes" : "no").arg(Point.X).arg(Point.Y);
    if (HookAnswer) Accept = *HookAnswer;
  }
  void HandleDragDrop(TObject* Source, const TPointF& Point) override {
    Log << QStringLiteral("drop %1,%2").arg(Point.X).arg(Point.Y);
  }
};

}  // namespace

// Four cases cover an OnDragOver handler and a hook answer in each combination. A drop happens
// only when the final answer, after the hook, is yes.
TEST(KitCustomControl, StartDragDragsAtOnceAndTheHooksHaveTheLastWordAfterTheEvents) {
  struct TCase {
    const char* Name;
    // The handler body is empty, so Accept keeps the value the framework gives it; the expected
    // "over yes" shows that value is true.
    bool Handler;  // OnDragOver assigned (it accepts)
    std::optional<bool> HookAnswer;
    bool Dropped;
  };
  const TCase cases[] = {
      {"neither: refused", false, std::nullopt, false},
      {"OnDragOver accepts", true, std::nullopt, true},
      {"the hook accepts without a handler", false, true, true},
      {"the hook refuses what the handler took", true, false, false},
  };
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 200);
  auto* source = Create<TDragProbe>(&form);
  source->SetBounds(10, 10, 100, 50);
  source->SetParent(&form);
  auto* target = Create<TDragProbe>(&form);
  target->SetBounds(200, 10, 100, 50);
  target->SetParent(&form);
  ASSERT_TRUE(vcltest::ShowAndActivate(&form));
  QStringList events;
  // The drag starts inside the press handler, so DragStarted is already true before any mouse
  // movement.
  source->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { source->StartDrag(); };
  // OnEndDrag reports the target and point, so a refused drag shows "-" and 0,0.
  source->OnEndDrag = [&](TObject*, TObject* Target, int X, int Y) {
    events << QStringLiteral("end %1 %2,%3").arg(Target == target ? "target" : "-").arg(X).arg(Y);
  };
  target->OnDragDrop = [&](TObject*, TObject* Source, int X, int Y) {
    events << QStringLiteral("OnDragDrop %1,%2").arg(X).arg(Y);
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    events.clear();
    target->Log.clear();
    target->HookAnswer = c.HookAnswer;
    // Cleared on every case, so a handler assigned in an earlier case cannot carry into the next.
    target->OnDragOver = nullptr;
    if (c.Handler) target->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool&) {};
    vcltest::MouseDown(source, 20, 20);
    EXPECT_TRUE(DragStarted()) << "an immediate drag";
    // Point (30,12) in the target's client coordinates is the point both the hook and the events
    // get.
    vcltest::MouseMove(target, 30, 12);
    vcltest::MouseUp(target, 30, 12);
    ASSERT_FALSE(target->Log.isEmpty());
    // The hook hears the framework's answer first.
    EXPECT_EQ(target->Log.first(), QStringLiteral("over %1 30,12").arg(c.Handler ? "yes" : "no"));
    if (c.Dropped) {
      EXPECT_EQ(target->Log.last(), QStringLiteral("drop 30,12"));
      // On a drop the program's OnDragDrop runs before the source's OnEndDrag, and the hook also
      // sees the drop.
      EXPECT_EQ(events, (QStringList{"OnDragDrop 30,12", "end target 30,12"}));
    } else {
      EXPECT_FALSE(target->Log.last().startsWith(u"drop"));
      // On a refusal the hook never hears a drop, and OnEndDrag gets no target with 0,0.
      EXPECT_EQ(events, QStringList{"end - 0,0"});
    }
  }
}

TEST(KitCustomControl, PublishesTheDragModeCursorAndEvents) {
  auto owned = CreateUnique<TKitCustomControl>(nullptr);
  TKitCustomControl& control = *owned;
  struct TCase {
    const char* Name;
    TTypeKind Kind;
  };
  // Each drag property must be published with the stated type kind. DragCursor is an integer, not
  // an enumeration.
  const TCase cases[] = {{"DragMode", tkEnumeration}, {"DragCursor", tkInteger}, {"OnStartDrag", tkMethod},
                         {"OnDragOver", tkMethod},    {"OnDragDrop", tkMethod},  {"OnEndDrag", tkMethod}};
  for (const TCase& c : cases) {
    const TPropInfo* info = GetPropInfo(&control, QString::fromLatin1(c.Name));
    ASSERT_NE(info, nullptr) << c.Name;
    EXPECT_EQ(info->Kind(), c.Kind) << c.Name;
  }
  // Set by enumeration name through the table, read back through the typed getter.
  SetEnumProp(&control, "DragMode", QStringLiteral("dmAutomatic"));
  EXPECT_EQ(control.DragMode(), dmAutomatic);
  SetOrdProp(&control, "DragCursor", crMultiDrag);
  EXPECT_EQ(control.DragCursor(), crMultiDrag);
}

// A form holding custom controls and a menu, streamed as a whole.
class TControlForm : public TComponent {
 public:
  TF_DECLARE_PUBLISHED(TControlForm)
  using TComponent::TComponent;
};

// TControlForm adds no published members of its own; its table is built on TComponent's, so it can
// be the root of a streamed component.
TF_PUBLISHED(TControlForm, TComponent) { return TPublished<TControlForm>(); }

namespace {

// The framework's layout, hint, buffering and menu properties are in the
// control's published table with their kinds.
TEST(KitCustomControl, PublishesTheFrameworksLayoutHintAndMenuProperties) {
  auto owned = CreateUnique<TKitCustomControl>(nullptr);
  struct TCase {
    const char* Name;
    TTypeKind Kind;
  };
  const TCase cases[] = {
      {"Align", tkEnumeration},         {"Anchors", tkSet}, {"AlignWithMargins", tkEnumeration}, {"Margins", tkClass},
      {"Constraints", tkClass},         {"Font", tkClass},  {"ParentShowHint", tkEnumeration},   {"PopupMenu", tkClass},
      {"DoubleBuffered", tkEnumeration}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPropInfo* info = GetPropInfo(owned.get(), QString::fromLatin1(c.Name));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Kind(), c.Kind);
  }
  // DoubleBuffered is on by default, so the round trip test sets it false to store a non-default
  // value.
  EXPECT_TRUE(owned->DoubleBuffered()) << "the control base is double-buffered from the start";
}

// Written and read back inside a form: the margins the control sets for
// itself, its constraints, font and menu (a forward reference) come back.
TEST(KitCustomControl, FrameworkPropertiesRoundTripInAForm) {
  TControlForm root(nullptr);
  root.SetName(QStringLiteral("Form1"));
  auto* control = Create<TKitCustomControl>(&root);
  control->SetName(QStringLiteral("Control1"));
  // Created after the control, so on reading the control's PopupMenu refers to a component that is
  // read later.
  auto* menu = new TPopupMenu(&root);
  menu->SetName(QStringLiteral("Menu1"));
  control->SetPopupMenu(menu);
  // Half to even: 1.4 gives 1, 2.6 gives 3, 3.0 stays 3 and 4.5 gives 4, as checked after reading.
  control->SetControlMargins(1.4f, 2.6f, 3.0f, 4.5f);  // rounded half to even
  control->Constraints()->SetMaxWidth(300);
  control->Font()->SetName(QStringLiteral("Serif"));
  control->SetDoubleBuffered(false);
  control->SetAlign(alTop);
  TBytesStream out;
  // The whole root is written with its owned control and menu, then read back from a copy of the
  // bytes.
  out.WriteComponent(&root);
  TBytesStream in(out.Bytes());
  std::unique_ptr<TComponent> back = in.ReadComponent();
  auto* r = dynamic_cast<TKitCustomControl*>(back->FindComponent(QStringLiteral("Control1")));
  ASSERT_NE(r, nullptr);
  // The non-null check follows because two null menus would also compare equal here.
  EXPECT_EQ(r->PopupMenu(), back->FindComponent(QStringLiteral("Menu1")));
  EXPECT_NE(r->PopupMenu(), nullptr);
  Single l = 0, t = 0, rr = 0, b = 0;
  r->GetControlMargins(l, t, rr, b);
  EXPECT_EQ(l, 1.0f);
  EXPECT_EQ(t, 3.0f);
  EXPECT_EQ(rr, 3.0f);
  EXPECT_EQ(b, 4.0f);
  EXPECT_EQ(r->Constraints()->MaxWidth(), 300);
  EXPECT_EQ(r->Font()->Name(), QStringLiteral("Serif"));
  EXPECT_FALSE(r->DoubleBuffered());
  EXPECT_EQ(r->Align(), alTop);
}

}  // namespace

// The designer sees the control's tab order and the framework's mouse, key
// and focus events, and each event set through the table is the control's
// own; the picture freeing every control does for itself is abstract at
// the two base levels.
TEST(KitCustomControl, PublishesItsTabOrderAndTheFrameworksEvents) {
  // Both base levels stay abstract, so only a derived class such as TKitCustomControl can be
  // created.
  static_assert(std::is_abstract_v<TKitCustomControlBaseCommon>);
  static_assert(std::is_abstract_v<TKitCustomControlBase>);
  const TClassInfo* info = ClassInfo<TKitCustomControl>();
  ASSERT_NE(info, nullptr);
  for (const char* name : {"TabOrder", "OnClick", "OnDblClick", "OnMouseDown", "OnMouseMove", "OnMouseUp",
                           "OnMouseEnter", "OnMouseLeave", "OnMouseWheel", "OnKeyDown", "OnKeyPress", "OnKeyUp",
                           "OnEnter", "OnExit"})
    EXPECT_NE(info->FindProp(QString::fromLatin1(name)), nullptr) << name;
  TForm form(nullptr);
  // The second control joins the form's tab order after the first, which is why its order reads 1
  // before the change.
  auto* first = new TProbeControl(&form);
  auto* second = new TProbeControl(&form);
  first->SetParent(&form);
  second->SetParent(&form);
  const TPropInfo* tabOrder = info->FindProp(QStringLiteral("TabOrder"));
  ASSERT_NE(tabOrder, nullptr);
  ASSERT_EQ(GetOrdProp(second, tabOrder), 1);
  // Moving the second control to 0 through the table pushes the first control to 1.
  SetOrdProp(second, tabOrder, 0);
  EXPECT_EQ(second->TabOrder(), 0);
  EXPECT_EQ(first->TabOrder(), 1);
}

// Each published event, set through the class's property table, is the
// member the control fires: the handler runs when the control meets that
// event (real mouse, wheel, key and focus input) and not at another.
TEST(KitCustomControl, EachPublishedEventSetThroughTheTableRunsOnItsOwnInput) {
  TForm form(nullptr);
  form.SetBounds(40, 40, 300, 200);
  auto* control = new TProbeControl(&form);
  auto* other = new TProbeControl(&form);
  control->SetParent(&form);
  other->SetParent(&form);
  control->SetBounds(10, 10, 120, 80);
  other->SetBounds(150, 10, 120, 80);
  ASSERT_TRUE(vcltest::ShowAndActivate(&form));
  QStringList fired;
  // A handler of the event's own type that notes the event's name.
  auto handler = [&fired](const QString& Name, const QString& Event) -> std::any {
    if (Event == "OnClick" || Event == "OnDblClick" || Event == "OnMouseEnter" || Event == "OnMouseLeave" ||
        Event == "OnEnter" || Event == "OnExit")
      return TNotifyEvent([&fired, Name](TObject*) { fired << Name; });
    if (Event == "OnMouseDown" || Event == "OnMouseUp")
      return TMouseEvent([&fired, Name](TObject*, TMouseButton, TShiftState, int, int) { fired << Name; });
    if (Event == "OnMouseMove")
      return TMouseMoveEvent([&fired, Name](TObject*, TShiftState, int, int) { fired << Name; });
    if (Event == "OnMouseWheel")
      return TMouseWheelEvent([&fired, Name](TObject*, TShiftState, int, TPoint, bool&) { fired << Name; });
    if (Event == "OnMouseWheelDown" || Event == "OnMouseWheelUp")
      return TMouseWheelUpDownEvent([&fired, Name](TObject*, TShiftState, TPoint, bool&) { fired << Name; });
    if (Event == "OnContextPopup")
      return TContextPopupEvent([&fired, Name](TObject*, TPoint, bool& Handled) {
        fired << Name;
        // Marks the popup request as handled.
        Handled = true;
      });
    if (Event == "OnKeyDown" || Event == "OnKeyUp")
      return TKeyEvent([&fired, Name](TObject*, Word&, TShiftState) { fired << Name; });
    if (Event == "OnKeyPress") return TKeyPressEvent([&fired, Name](TObject*, QChar&) { fired << Name; });
    return {};
  };
  struct Case {
    const char* Event;
    // Before puts the control into the state the event needs (pressed, focused, hovered) and must
    // itself run nothing; Fire must run the handler.
    std::function<void()> Before;  // input that must not run the handler
    std::function<void()> Fire;    // the input that must
  };
  const auto none = [] {};
  const auto focusControl = [&] {
    control->SetFocus();
    vcltest::Pump();
  };
  // Events that are missing from the table are reported and skipped, not treated as fatal, so one
  // missing event does not hide the others.
  const Case cases[] = {
      {"OnClick", none, [&] { vcltest::Click(control, 20, 20); }},
      {"OnDblClick", none, [&] { vcltest::DblClick(control, 20, 20); }},
      {"OnMouseDown", none, [&] { vcltest::MouseDown(control, 20, 20); }},
      {"OnMouseUp", [&] { vcltest::MouseDown(control, 20, 20); }, [&] { vcltest::MouseUp(control, 20, 20); }},
      {"OnMouseMove", none, [&] { vcltest::MouseMove(control, 30, 25); }},
      {"OnMouseEnter", [&] { control->Perform(CM_MOUSELEAVE, 0, 0); },
       [&] { control->Perform(CM_MOUSEENTER, 0, 0); }},
      {"OnMouseLeave", [&] { control->Perform(CM_MOUSEENTER, 0, 0); },
       [&] { control->Perform(CM_MOUSELEAVE, 0, 0); }},
      {"OnMouseWheel", none, [&] { vcltest::Wheel(control, 1, 20, 20); }},
      {"OnMouseWheelDown", [&] { vcltest::Wheel(control, 1, 20, 20); }, [&] { vcltest::Wheel(control, -1, 20, 20); }},
      {"OnMouseWheelUp", [&] { vcltest::Wheel(control, -1, 20, 20); }, [&] { vcltest::Wheel(control, 1, 20, 20); }},
      {"OnContextPopup", [&] { vcltest::Click(control, 20, 20); },
       [&] {
         const TPoint at = control->ClientToScreen(TPoint(20, 20));
         // WM_CONTEXTMENU carries screen coordinates, so the client point (20,20) is mapped first
         // and packed into the lParam.
         control->Perform(WM_CONTEXTMENU, WPARAM(0), MAKELPARAM(at.X, at.Y));
       }},
      {"OnKeyDown", focusControl, [&] { vcltest::KeyDown('A'); }},
      {"OnKeyPress", focusControl, [&] { vcltest::Type(QStringLiteral("a")); }},
      {"OnKeyUp", [&] { focusControl(); vcltest::KeyDown('A'); }, [&] { vcltest::KeyUp('A'); }},
      {"OnEnter", [&] { other->SetFocus(); vcltest::Pump(); }, focusControl},
      {"OnExit", focusControl, [&] { other->SetFocus(); vcltest::Pump(); }},
  };
  const TClassInfo* info = ClassInfo<TKitCustomControl>();
  for (const Case& c : cases) {
    const QString name = QString::fromLatin1(c.Event);
    SCOPED_TRACE(c.Event);
    const TPropInfo* prop = info->FindProp(name);
    EXPECT_NE(prop, nullptr) << "not published";
    if (prop == nullptr) continue;
    TMethod method;
    method.Handler = handler(name, name);
    ASSERT_TRUE(method.Handler.has_value());
    SetMethodProp(control, prop, method);
    EXPECT_TRUE(GetMethodProp(control, prop).Assigned());
    fired.clear();
    c.Before();
    vcltest::Pump();
    // The joined list of fired names appears in the failure text.
    EXPECT_TRUE(fired.isEmpty()) << fired.join(',').toStdString();
    fired.clear();
    c.Fire();
    vcltest::Pump();
    EXPECT_TRUE(fired.contains(name)) << fired.join(',').toStdString();
    // The handler is cleared and any pressed mouse button or key released, so the next case starts
    // from an idle control.
    SetMethodProp(control, prop, TMethod());
    EXPECT_FALSE(GetMethodProp(control, prop).Assigned());
    vcltest::MouseUp(control, 20, 20);
    vcltest::KeyUp('A');
    vcltest::Pump();
  }
}

namespace {

// Every hook notes itself, the destructor last: nothing may follow it.
QStringList gFreedControlLog;

// Every hook, and the destructor, appends its name to gFreedControlLog while Noting is true. The
// test turns Noting on only just before the input, so setup leaves no entries.
class TFreeingProbe : public TKitCustomControl {
 public:
  using TKitCustomControl::TKitCustomControl;
  ~TFreeingProbe() override {
    if (Noting) gFreedControlLog << "destroyed";
  }
  bool Noting = false;

 protected:
  void Note(const char* Hook) {
    if (Noting) gFreedControlLog << QString::fromLatin1(Hook);
  }
  void HandleMouseDown(TMouseButton, TShiftState, Single, Single) override { Note("HandleMouseDown"); }
  void HandleMouseUp(TMouseButton, TShiftState, Single, Single) override { Note("HandleMouseUp"); }
  void HandleMouseMove(TShiftState, Single, Single) override { Note("HandleMouseMove"); }
  void HandleDblClick(Single, Single) override { Note("HandleDblClick"); }
  void HandleKeyDownFirst(Word&, TShiftState) override { Note("HandleKeyDownFirst"); }
  void HandleKeyDown(Word&, TShiftState) override { Note("HandleKeyDown"); }
  void HandleKeyUp(Word&, TShiftState) override { Note("HandleKeyUp"); }
  void HandleKeyPress(QChar&) override { Note("HandleKeyPress"); }
  void HandleMouseWheel(TShiftState, int, bool&) override { Note("HandleMouseWheel"); }
  void HandleMouseEnter() override { Note("HandleMouseEnter"); }
  void HandleMouseLeave() override { Note("HandleMouseLeave"); }
  void HandleDragOver(TObject*, const TPointF&, bool&) override { Note("HandleDragOver"); }
  void HandleDragDrop(TObject*, const TPointF&) override { Note("HandleDragDrop"); }
};

}  // namespace

// A program's handler may free the control whose input it answers, or the
// control's whole form: the control's own routing after the event (its
// hooks, its internal notifications, Tab's move to the next control) then
// runs no more. Every input path of the control, with either free.
TEST(KitCustomControl, AHandlerThatFreesTheControlOrItsFormEndsTheInput) {
  struct TPath {
    const char* Event;
    // Before runs with both controls alive and the handler not yet set, so it can never free
    // anything.
    std::function<void(TFreeingProbe* Control, TFreeingProbe* Other)> Before;  // brings the control to the input
    std::function<void(TFreeingProbe* Control, TFreeingProbe* Other)> Fire;
  };
  const auto none = [](TFreeingProbe*, TFreeingProbe*) {};
  const auto focus = [](TFreeingProbe* c, TFreeingProbe*) {
    c->SetFocus();
    vcltest::Pump();
  };
  // The other control drags from its press; the control is the target.
  const auto dragFromOther = [](TFreeingProbe* c, TFreeingProbe* o) {
    o->OnMouseDown = [o](TObject*, TMouseButton, TShiftState, int, int) { o->StartDrag(); };
    vcltest::MouseDown(o, 20, 20);
  };
  const TPath paths[] = {
      {"OnMouseDown", none, [](TFreeingProbe* c, TFreeingProbe*) { vcltest::MouseDown(c, 20, 20); }},
      {"OnMouseUp", [](TFreeingProbe* c, TFreeingProbe*) { vcltest::MouseDown(c, 20, 20); },
       [](TFreeingProbe* c, TFreeingProbe*) { vcltest::MouseUp(c, 20, 20); }},
      {"OnMouseMove", none, [](TFreeingProbe* c, TFreeingProbe*) { vcltest::MouseMove(c, 30, 25); }},
      {"OnClick", none, [](TFreeingProbe* c, TFreeingProbe*) { vcltest::Click(c, 20, 20); }},
      {"OnDblClick", none, [](TFreeingProbe* c, TFreeingProbe*) { vcltest::DblClick(c, 20, 20); }},
      {"OnKeyDown", focus, [](TFreeingProbe*, TFreeingProbe*) { vcltest::KeyDown('A'); }},
      {"OnKeyDown", focus, [](TFreeingProbe*, TFreeingProbe*) { vcltest::KeyDown(VK_TAB); }},
      {"OnKeyPress", focus, [](TFreeingProbe*, TFreeingProbe*) { vcltest::Type(QStringLiteral("a")); }},
      {"OnKeyUp",
       [&](TFreeingProbe* c, TFreeingProbe* o) {
         focus(c, o);
         vcltest::KeyDown('A');
       },
       [](TFreeingProbe*, TFreeingProbe*) { vcltest::KeyUp('A'); }},
      {"OnMouseWheel", none, [](TFreeingProbe* c, TFreeingProbe*) { vcltest::Wheel(c, 1, 20, 20); }},
      {"OnMouseEnter", [](TFreeingProbe* c, TFreeingProbe*) { c->Perform(CM_MOUSELEAVE, 0, 0); },
       [](TFreeingProbe* c, TFreeingProbe*) { c->Perform(CM_MOUSEENTER, 0, 0); }},
      {"OnMouseLeave", [](TFreeingProbe* c, TFreeingProbe*) { c->Perform(CM_MOUSEENTER, 0, 0); },
       [](TFreeingProbe* c, TFreeingProbe*) { c->Perform(CM_MOUSELEAVE, 0, 0); }},
      {"OnDragOver", dragFromOther, [](TFreeingProbe* c, TFreeingProbe*) { vcltest::MouseMove(c, 30, 12); }},
      {"OnDragDrop",
       [&](TFreeingProbe* c, TFreeingProbe* o) {
         dragFromOther(c, o);
         // An accepting OnDragOver is needed before the release, or the drop would be refused and
         // OnDragDrop would never run.
         c->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& Accept) { Accept = true; };
         vcltest::MouseMove(c, 30, 12);
       },
       [](TFreeingProbe* c, TFreeingProbe*) { vcltest::MouseUp(c, 30, 12); }},
  };
  const TClassInfo* info = ClassInfo<TKitCustomControl>();
  for (const bool freeForm : {false, true}) {
    for (const TPath& p : paths) {
      SCOPED_TRACE(QStringLiteral("%1, a handler that frees %2")
                       .arg(QString::fromLatin1(p.Event), freeForm ? "the form" : "the control")
                       .toStdString());
      // On the heap so a handler can delete it; formAlive then tells whether it still exists.
      auto* form = new TForm(nullptr);
      const TComponentGuard formAlive(form);
      form->SetBounds(40, 40, 400, 200);
      auto* control = new TFreeingProbe(form);
      control->SetParent(form);
      control->SetBounds(10, 10, 120, 80);
      control->SetTabStop(false);  // Tab comes to the control itself
      auto* other = new TFreeingProbe(form);
      other->SetParent(form);
      other->SetBounds(200, 10, 120, 80);
      ASSERT_TRUE(vcltest::ShowAndActivate(form));
      p.Before(control, other);
      vcltest::Pump();
      // Watches the control so the checks below can tell whether it was freed, even after it has
      // been deleted.
      const TComponentGuard alive(control);
      // Once: the form's own end may send the control a last event (a drag
      // source that goes first leaves the target).
      auto doFree = [control, form, freeForm, done = std::make_shared<bool>(false)] {
        if (*done) return;
        *done = true;
        if (freeForm) delete form;
        else delete control;
      };
      const QString name = QString::fromLatin1(p.Event);
      const TPropInfo* prop = info->FindProp(name);
      ASSERT_NE(prop, nullptr);
      TMethod method;
      if (name == "OnClick" || name == "OnDblClick" || name == "OnMouseEnter" || name == "OnMouseLeave")
        method.Handler = TNotifyEvent([doFree](TObject*) { doFree(); });
      else if (name == "OnMouseDown" || name == "OnMouseUp")
        method.Handler = TMouseEvent([doFree](TObject*, TMouseButton, TShiftState, int, int) { doFree(); });
      else if (name == "OnMouseMove")
        method.Handler = TMouseMoveEvent([doFree](TObject*, TShiftState, int, int) { doFree(); });
      else if (name == "OnMouseWheel")
        method.Handler = TMouseWheelEvent([doFree](TObject*, TShiftState, int, TPoint, bool&) { doFree(); });
      else if (name == "OnKeyDown" || name == "OnKeyUp")
        method.Handler = TKeyEvent([doFree](TObject*, Word&, TShiftState) { doFree(); });
      else if (name == "OnKeyPress") method.Handler = TKeyPressEvent([doFree](TObject*, QChar&) { doFree(); });
      else if (name == "OnDragOver")
        method.Handler = TDragOverEvent([doFree](TObject*, TObject*, int, int, TDragState, bool&) { doFree(); });
      else if (name == "OnDragDrop")
        method.Handler = TDragDropEvent([doFree](TObject*, TObject*, int, int) { doFree(); });
      ASSERT_TRUE(method.Handler.has_value());
      SetMethodProp(control, prop, method);
      // Counts internal notifications that arrive after the control is gone; while it is alive
      // they are ignored.
      int late = 0;  // internal notifications once the control is gone
      const auto count = [&late, &alive](TObject*) {
        if (!alive) ++late;
      };
      control->FOnInternalMouseDown = count;
      control->FOnInternalMouseUp = count;
      control->FOnInternalMouseMove = count;
      control->FOnInternalDblClick = count;
      gFreedControlLog.clear();
      control->Noting = true;
      p.Fire(control, other);
      vcltest::Pump();
      EXPECT_FALSE(alive) << "the handler ran and freed the control";
      // QList::value returns an empty string when the log is empty, so an empty log fails the
      // check without an out-of-range access.
      EXPECT_EQ(gFreedControlLog.value(gFreedControlLog.size() - 1), QStringLiteral("destroyed"))
          << gFreedControlLog.join(',').toStdString();
      EXPECT_EQ(late, 0) << "an internal notification after the free";
      // The form is still alive only when the control alone was freed. In that case the mouse and
      // key are released before the form is deleted, so no press stays pending.
      if (formAlive) {
        vcltest::MouseUp(other, 5, 5);
        vcltest::KeyUp('A');
        vcltest::Pump();
        delete form;
      }
      // Flushes any messages left by the deleted form before the next path.
      vcltest::Pump();
    }
  }
}

namespace {

// The freeing probe that also notes the steps a resize runs after the
// program's OnResize: the control's own after-resize step and the new
// scale factors' hook.
class TResizeProbe : public TFreeingProbe {
 public:
  using TFreeingProbe::TFreeingProbe;

 protected:
  // Notes the after-resize step, which must not run once OnResize has freed the control.
  void UpdateControlAfterResize() override { Note("UpdateControlAfterResize"); }
  void UpdateDPIScale(int M, int D) override {
    Note("UpdateDPIScale");
    // Calls the base version after noting, so the base class's scaling still takes place.
    TFreeingProbe::UpdateDPIScale(M, D);
  }
};

}  // namespace

// OnResize may free the control, or its whole form: what a resize runs
// after the program's handler (the control's after-resize step, the new
// scale factors) then runs no more. Resized by the program, and by its
// form scaled to a monitor of another DPI.
TEST(KitCustomControl, AnOnResizeThatFreesTheControlOrItsFormEndsTheResize) {
  struct TPath {
    const char* Name;
    std::function<void(TForm* Form, TResizeProbe* Control)> Fire;
  };
  // One path resizes through SetBounds; the other resizes by scaling the form to a new monitor
  // DPI.
  const TPath paths[] = {
      {"new bounds", [](TForm*, TResizeProbe* c) { c->SetBounds(10, 10, 150, 90); }},
      {"the form's monitor at 144 DPI",
       [](TForm* f, TResizeProbe*) {
         Screen->SetMonitorPixelsPerInch(0, 144);
         f->ScaleForCurrentDpi();
         // The monitor is put back right after scaling, as in the earlier DPI test.
         Screen->SetMonitorPixelsPerInch(0, 0);
       }},
  };
  for (const bool freeForm : {false, true}) {
    for (const TPath& p : paths) {
      SCOPED_TRACE(QStringLiteral("%1, OnResize frees %2")
                       .arg(QString::fromLatin1(p.Name), freeForm ? "the form" : "the control")
                       .toStdString());
      auto* form = new TForm(nullptr);
      const TComponentGuard formAlive(form);
      form->SetBounds(40, 40, 400, 200);
      auto* control = new TResizeProbe(form);
      control->SetParent(form);
      control->SetBounds(10, 10, 120, 80);
      ASSERT_TRUE(vcltest::ShowAndActivate(form));
      vcltest::Pump();
      const TComponentGuard alive(control);
      int calls = 0;
      // Frees on the first call only. Checking that calls equals 1 also shows that no later
      // OnResize reached the freed control.
      control->OnResize = [&calls, control, form, freeForm](TObject*) {
        if (++calls > 1) return;
        if (freeForm) delete form;
        else delete control;
      };
      gFreedControlLog.clear();
      control->Noting = true;
      p.Fire(form, control);
      vcltest::Pump();
      EXPECT_EQ(calls, 1);
      EXPECT_FALSE(alive) << "the handler ran and freed the control";
      EXPECT_EQ(gFreedControlLog.value(gFreedControlLog.size() - 1), QStringLiteral("destroyed"))
          << gFreedControlLog.join(',').toStdString();
      // Only the control was freed, so the form is still owned here and must be deleted.
      if (formAlive) delete form;
      vcltest::Pump();
    }
  }
}
