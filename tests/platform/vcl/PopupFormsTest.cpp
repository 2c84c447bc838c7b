// Pop-up forms over their owner: the activation messages in Win32's order
// and the other window they carry, the owner's caption kept active, the
// ways a pop-up closes (a click outside, Escape, a click on another form, a
// click outside every window), clicks inside, the non-activating variant,
// pop-ups over pop-ups, the capture that sees clicks outside, sizing from
// a corner or a grip, and a model test of many steps against a plain
// reference.

#include <QApplication>
#include <QRandomGenerator>
#include <QWidget>

#include "platform/vcl/PopupForms.h"
#include "platform/win32/WindowPlacement.h"
#include "tests/platform/vcl/ControlsTestSupport.h"

using namespace vcltest;

namespace {

const QList<UINT> kActivation = {WM_NCACTIVATE, WM_ACTIVATE};
const QList<UINT> kActivationAndFocus = {WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS};

QString Name(TControl* Control) { return Control ? Control->Name() : QStringLiteral("-"); }

// The owner "form" (a, b, c side by side, a focused) and a pop-up "p"
// owned by it, holding one recording control "pc"; another form "g" with a
// control "gc" beside them.
class PopupFormTest : public VclFormTest {
 protected:
  void SetUp() override {
    VclFormTest::SetUp();
    Other = std::make_unique<TForm>(nullptr);
    Other->SetName(QStringLiteral("g"));
    Other->SetBounds(600, 10, 200, 150);
    OtherControl = new TRecordingControl(Other.get(), &Events, QStringLiteral("gc"));
    OtherControl->SetBounds(10, 10, 100, 50);
    OtherControl->SetTabStop(true);
    OtherControl->SetParent(Other.get());
    Other->Show();
    ASSERT_TRUE(ShowAndActivate(Form.get()));
    A->SetFocus();
    Pump();

    Popup = MakePopup(QStringLiteral("p"), Form.get());
    Inside = new TRecordingControl(Popup, &Events, QStringLiteral("pc"));
    Inside->SetBounds(10, 10, 80, 40);
    Inside->SetTabStop(true);
    Inside->SetParent(Popup);
    Popup->OnCloseUp = [this](TObject* Sender, bool Cancelled) {
      Closes << QStringLiteral("%1 %2").arg(static_cast<TComponent*>(Sender)->Name(),
                                            Cancelled ? QStringLiteral("cancelled") : QStringLiteral("accepted"));
    };
    for (TControl* c : std::initializer_list<TControl*>{Form.get(), A, B, Popup, Inside, Other.get(), OtherControl})
      Log.Attach(c);
    Events.clear();
  }

  void TearDown() override {
    delete Popup;
    Other.reset();
    VclFormTest::TearDown();
  }

  TPopupForm* MakePopup(const QString& PopupName, TComponent* AOwner) {
    auto* p = new TPopupForm(AOwner);
    p->SetName(PopupName);
    return p;
  }

  // Opens the pop-up under control a.
  void Open() {
    const TPoint corner = A->ClientToScreen(TPoint(0, 0));
    Popup->PopupAt(TRect(corner.X, corner.Y, corner.X + A->Width(), corner.Y + A->Height()), 160, 120);
    Pump();
  }

  QWidget* QtPopup() const { return QApplication::activePopupWidget(); }
  QString ActiveName() const { return Name(FindControl(GetActiveWindow())); }
  QString FocusName() const { return Name(FindControl(GetFocus())); }

  TMessageLog Log;
  QStringList Closes;
  std::unique_ptr<TForm> Other;
  TRecordingControl* OtherControl = nullptr;
  TPopupForm* Popup = nullptr;
  TRecordingControl* Inside = nullptr;
};

// --- placement ----------------------------------------------------------------

TEST(PopupPlacement, BelowTheAnchorElseAboveItKeptOnTheWorkArea) {
  const TRect work(0, 0, 800, 600);
  struct TCase {
    const char* Name;
    TRect Anchor;
    int Width, Height;
    TRect Expected;
  };
  const TCase cases[] = {
      {"below", TRect(100, 100, 200, 120), 150, 100, TRect(100, 120, 250, 220)},
      {"above when it does not fit below", TRect(100, 550, 200, 570), 150, 100, TRect(100, 450, 250, 550)},
      {"below when there is more room there", TRect(100, 250, 200, 270), 150, 400, TRect(100, 200, 250, 600)},
      {"moved left at the right edge", TRect(700, 100, 790, 120), 150, 100, TRect(650, 120, 800, 220)},
      {"moved right at the left edge", TRect(-40, 100, 60, 120), 150, 100, TRect(0, 120, 150, 220)},
      {"cut to the area", TRect(10, 10, 20, 20), 1000, 50, TRect(0, 20, 800, 70)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(PopupBounds(c.Anchor, c.Width, c.Height, work), c.Expected);
  }
}

// --- opening ----------------------------------------------------------------

TEST_F(PopupFormTest, OpeningActivatesThePopupInWin32OrderWhileTheOwnerKeepsItsCaption) {
  Open();
  EXPECT_EQ(Log.Lines(kActivationAndFocus),
            (QStringList{"form WM_NCACTIVATE 0", "form WM_ACTIVATE 0 p", "p WM_NCACTIVATE 1", "p WM_ACTIVATE 1 form",
                         // the pop-up keeps its owner's caption active
                         "form WM_NCACTIVATE 1",
                         // then the focus moves into the pop-up
                         "a WM_KILLFOCUS pc", "pc WM_SETFOCUS a"}));
  EXPECT_TRUE(Form->CaptionActive());
  EXPECT_TRUE(Popup->CaptionActive());
  EXPECT_EQ(ActiveName(), QStringLiteral("p"));
  EXPECT_EQ(Screen->ActiveForm(), Popup);
  EXPECT_TRUE(Popup->Active());
  EXPECT_FALSE(Form->Active());
  EXPECT_EQ(FocusName(), QStringLiteral("pc"));
  // For the window system the owner stays the active window; the pop-up is
  // a Qt pop-up over it, owned by it.
  EXPECT_EQ(QApplication::activeWindow(), Form->Widget());
  EXPECT_EQ(QtPopup(), Popup->Widget());
  EXPECT_EQ(Popup->Widget()->parentWidget(), Form->Widget());
  EXPECT_TRUE(Popup->Widget()->isWindow());
  EXPECT_EQ(GetParent(Popup->Handle()), Form->Handle());
  EXPECT_EQ(Popup->OwnerWindow(), Form->Handle());
  EXPECT_TRUE(Popup->IsPopupWindow());
  EXPECT_TRUE(Popup->WindowExStyle() & WS_EX_TOPMOST);
  // Placed under a.
  const TPoint a = A->ClientToScreen(TPoint(0, A->Height()));
  EXPECT_EQ(Popup->BoundsRect(), TRect(a.X, a.Y, a.X + 160, a.Y + 120));
}

TEST_F(PopupFormTest, KeysGoToThePopupWhileItIsActive) {
  Open();
  Key('X');
  EXPECT_EQ(Events.filter(QStringLiteral("KeyDown")), (QStringList{"pc KeyDown 88 -"}));
}

// --- closing ------------------------------------------------------------------

TEST_F(PopupFormTest, EachWayOfEndingTheActivationClosesOrKeepsThePopup) {
  struct TCase {
    const char* Name;
    std::function<void()> Act;
    bool Closed;
    QString Active;              // active window afterwards
    QString Focus;               // focus window afterwards
    QStringList PopupAndOthers;  // activation messages after the action
    QString Clicked;             // the control whose mouse-down event came, if any
  };
  const TCase cases[] = {
      {"a click on the owner's control",
       [this] { Click(B, 5, 5); },
       true,
       "form",
       "a",
       {"p WM_NCACTIVATE 0", "p WM_ACTIVATE 0 form", "form WM_NCACTIVATE 1", "form WM_ACTIVATE 2 p"},
       "b"},
      {"a click inside the pop-up", [this] { Click(Inside, 5, 5); }, false, "p", "pc", {}, "pc"},
      {"Escape",
       [] { Key(VK_ESCAPE); },
       true,
       "form",
       "a",
       {"p WM_NCACTIVATE 0", "p WM_ACTIVATE 0 form", "form WM_NCACTIVATE 1", "form WM_ACTIVATE 1 p"},
       ""},
      {"a click on another form",
       [this] { Click(OtherControl, 5, 5); },
       true,
       "g",
       "gc",
       {"p WM_NCACTIVATE 0", "p WM_ACTIVATE 0 g", "g WM_NCACTIVATE 1", "g WM_ACTIVATE 2 p"},
       "gc"},
      {"a click on the owner's free area",
       [this] { Click(Form.get(), 390, 290); },
       true,
       "form",
       "a",
       {"p WM_NCACTIVATE 0", "p WM_ACTIVATE 0 form", "form WM_NCACTIVATE 1", "form WM_ACTIVATE 2 p"},
       ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(ShowAndActivate(Form.get()));
    A->SetFocus();
    Pump();
    Open();
    ASSERT_EQ(ActiveName(), QStringLiteral("p"));
    Log.Clear();
    Events.clear();
    Closes.clear();
    c.Act();
    EXPECT_EQ(Popup->DroppedDown(), !c.Closed);
    EXPECT_EQ(Closes, c.Closed ? QStringList{"p cancelled"} : QStringList());
    EXPECT_EQ(Log.Lines(kActivation), c.PopupAndOthers);
    EXPECT_EQ(ActiveName(), c.Active);
    EXPECT_EQ(FocusName(), c.Focus);
    EXPECT_EQ(QtPopup() != nullptr, !c.Closed);
    const QString down = QStringLiteral("%1 MouseDown").arg(c.Clicked);
    const bool clicked =
        std::any_of(Events.begin(), Events.end(), [&](const QString& e) { return e.startsWith(down); });
    EXPECT_EQ(clicked, !c.Clicked.isEmpty()) << Events.join(u" | ").toStdString();
    if (!c.Closed) Popup->ClosePopup(false);
  }
}

TEST_F(PopupFormTest, AClickOutsideEveryWindowDeactivatesThePopupAndTheOwnerIsActiveAgain) {
  Open();
  Log.Clear();
  // Nothing of the program lies there; Qt's pop-up holds the pointer, so it
  // sees the press, as on X11.
  ASSERT_TRUE(ClickScreen(TPoint(1200, 700)));
  EXPECT_FALSE(Popup->DroppedDown());
  EXPECT_EQ(Closes, QStringList{"p cancelled"});
  EXPECT_EQ(Log.Lines(kActivation),
            (QStringList{"p WM_NCACTIVATE 0", "p WM_ACTIVATE 0 -", "form WM_NCACTIVATE 1", "form WM_ACTIVATE 1 -"}));
  EXPECT_EQ(ActiveName(), QStringLiteral("form"));
  EXPECT_EQ(FocusName(), QStringLiteral("a"));
  EXPECT_TRUE(Events.filter(QStringLiteral("MouseDown")).isEmpty());
  // With nothing holding the pointer, a click there reaches nobody.
  EXPECT_FALSE(ClickScreen(TPoint(1200, 700)));
}

TEST_F(PopupFormTest, HidingThePopupHandsTheActivationBackToTheOwner) {
  Open();
  Log.Clear();
  Popup->Hide();
  Pump();
  EXPECT_EQ(Log.Lines(kActivationAndFocus),
            (QStringList{"pc WM_KILLFOCUS a", "a WM_SETFOCUS pc", "p WM_NCACTIVATE 0", "p WM_ACTIVATE 0 form",
                         "form WM_NCACTIVATE 1", "form WM_ACTIVATE 1 p"}));
  EXPECT_EQ(ActiveName(), QStringLiteral("form"));
  EXPECT_EQ(QtPopup(), nullptr);
  // Opening it again works the same way.
  Log.Clear();
  Open();
  EXPECT_EQ(Log.Lines(kActivation).mid(0, 4),
            (QStringList{"form WM_NCACTIVATE 0", "form WM_ACTIVATE 0 p", "p WM_NCACTIVATE 1", "p WM_ACTIVATE 1 form"}));
}

TEST_F(PopupFormTest, APopupLeftOpenBecomesInactiveAndAClickActivatesItAgain) {
  Popup->SetCloseOnDeactivate(false);
  Open();
  Click(B, 5, 5);
  EXPECT_TRUE(Popup->DroppedDown());
  EXPECT_EQ(ActiveName(), QStringLiteral("form"));
  EXPECT_EQ(QtPopup(), nullptr);  // it holds no input any more
  EXPECT_EQ(Popup->Widget()->windowType(), Qt::ToolTip);
  EXPECT_EQ(FocusName(), QStringLiteral("a"));
  Log.Clear();
  Events.clear();
  Click(Inside, 5, 5);
  Pump();
  EXPECT_TRUE(Events.contains(QStringLiteral("pc MouseDown 0 L 5,5"))) << Events.join(u" | ").toStdString();
  EXPECT_EQ(Log.Lines({WM_MOUSEACTIVATE}).size(), 2);  // pc first asks p
  EXPECT_EQ(ActiveName(), QStringLiteral("p"));
  EXPECT_EQ(QtPopup(), Popup->Widget());
  EXPECT_EQ(Log.Lines(kActivation).mid(0, 4),
            (QStringList{"form WM_NCACTIVATE 0", "form WM_ACTIVATE 0 p", "p WM_NCACTIVATE 1", "p WM_ACTIVATE 1 form"}));
}

// --- the non-activating variant ---------------------------------------------------

TEST_F(PopupFormTest, ANonActivatingPopupNeverTakesTheFocusOrTheActivation) {
  Popup->SetNoActivate(true);
  Open();
  EXPECT_TRUE(Popup->DroppedDown());
  EXPECT_TRUE(Popup->WindowExStyle() & WS_EX_NOACTIVATE);
  EXPECT_TRUE(Log.Lines(kActivationAndFocus).isEmpty()) << Log.Lines(kActivationAndFocus).join(u" | ").toStdString();
  EXPECT_EQ(ActiveName(), QStringLiteral("form"));
  EXPECT_EQ(FocusName(), QStringLiteral("a"));
  EXPECT_EQ(QtPopup(), nullptr);
  // A click in it reaches its control without activating anything.
  Click(Inside, 5, 5);
  Pump();
  EXPECT_TRUE(Events.contains(QStringLiteral("pc MouseDown 0 L 5,5")));
  QStringList mouseActivate;
  for (const TLoggedMessage& e : Log.Entries())
    if (e.Msg == WM_MOUSEACTIVATE) mouseActivate << e.Control;
  EXPECT_EQ(mouseActivate, (QStringList{"pc", "p"}));
  EXPECT_EQ(ActiveName(), QStringLiteral("form"));
  EXPECT_TRUE(Log.Lines(kActivation).isEmpty());
  EXPECT_TRUE(Popup->DroppedDown());
  Popup->ClosePopup(true);
}

TEST_F(PopupFormTest, ShowingWithoutActivationLeavesTheOwnerActive) {
  struct TCase {
    const char* Name;
    std::function<void(HWND)> Show;
  };
  const TCase cases[] = {
      {"SW_SHOWNA", [](HWND h) { ShowWindow(h, SW_SHOWNA); }},
      {"SW_SHOWNOACTIVATE", [](HWND h) { ShowWindow(h, SW_SHOWNOACTIVATE); }},
      {"SWP_NOACTIVATE",
       [](HWND h) { SetWindowPos(h, HWND_TOPMOST, 50, 50, 100, 80, SWP_SHOWWINDOW | SWP_NOACTIVATE); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Log.Clear();
    c.Show(Popup->Handle());
    Pump();
    EXPECT_TRUE(IsWindowVisible(Popup->Handle()));
    EXPECT_FALSE(Popup->Visible());  // the property is not the window's
    EXPECT_TRUE(Log.Lines(kActivationAndFocus).isEmpty());
    EXPECT_EQ(ActiveName(), QStringLiteral("form"));
    EXPECT_EQ(QtPopup(), nullptr);
    // SW_SHOW activates it.
    EXPECT_TRUE(ShowWindow(Popup->Handle(), SW_SHOW));
    Pump();
    EXPECT_EQ(ActiveName(), QStringLiteral("p"));
    EXPECT_EQ(QtPopup(), Popup->Widget());
    EXPECT_TRUE(ShowWindow(Popup->Handle(), SW_HIDE));
    Pump();
    EXPECT_FALSE(IsWindowVisible(Popup->Handle()));
    EXPECT_EQ(ActiveName(), QStringLiteral("form"));
  }
}

// --- pop-ups over pop-ups ---------------------------------------------------------

TEST_F(PopupFormTest, APopupOpenedFromAPopupIsItsDescendant) {
  Open();
  TPopupForm* inner = MakePopup(QStringLiteral("q"), Popup);
  Log.Attach(inner);
  Log.Clear();
  const TPoint at = Inside->ClientToScreen(TPoint(0, Inside->Height()));
  inner->Popup(TRect(at.X, at.Y, at.X + 60, at.Y + 40));
  Pump();
  EXPECT_EQ(inner->OwnerWindow(), Popup->Handle());
  EXPECT_EQ(Log.Lines(kActivation), (QStringList{"p WM_NCACTIVATE 0", "p WM_ACTIVATE 0 q", "q WM_NCACTIVATE 1",
                                                 "q WM_ACTIVATE 1 p", "form WM_NCACTIVATE 1"}));
  EXPECT_TRUE(Popup->DroppedDown());  // q is its descendant
  EXPECT_EQ(QtPopup(), inner->Widget());
  // A click on the older pop-up closes the newer one and activates it.
  Log.Clear();
  Click(Inside, 70, 5);
  EXPECT_FALSE(inner->DroppedDown());
  EXPECT_TRUE(Popup->DroppedDown());
  EXPECT_EQ(ActiveName(), QStringLiteral("p"));
  EXPECT_EQ(QtPopup(), Popup->Widget());
  EXPECT_EQ(Log.Lines(kActivation).mid(0, 4),
            (QStringList{"q WM_NCACTIVATE 0", "q WM_ACTIVATE 0 p", "p WM_NCACTIVATE 1", "p WM_ACTIVATE 2 q"}));
  // Reopened, then Escape closes the newer one only, and the older one is
  // active again.
  inner->Popup(TRect(at.X, at.Y, at.X + 60, at.Y + 40));
  Pump();
  Key(VK_ESCAPE);
  EXPECT_FALSE(inner->DroppedDown());
  EXPECT_TRUE(Popup->DroppedDown());
  EXPECT_EQ(ActiveName(), QStringLiteral("p"));
  Key(VK_ESCAPE);
  EXPECT_FALSE(Popup->DroppedDown());
  EXPECT_EQ(ActiveName(), QStringLiteral("form"));
}

TEST_F(PopupFormTest, DestroyingTheOwnersWindowDestroysThePopupsWindowFirst) {
  Open();
  const HWND popup = Popup->Handle();
  Form->DestroyHandle();
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_FALSE(Popup->HandleAllocated());
  EXPECT_EQ(QtPopup(), nullptr);
  // Both come back.
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  A->SetFocus();
  Open();
  EXPECT_TRUE(Popup->DroppedDown());
  EXPECT_EQ(Popup->OwnerWindow(), Form->Handle());
  EXPECT_EQ(ActiveName(), QStringLiteral("p"));
}

TEST_F(PopupFormTest, DeletingTheActivePopupActivatesTheOwner) {
  Open();
  delete Popup;
  Popup = nullptr;
  Pump();
  EXPECT_EQ(ActiveName(), QStringLiteral("form"));
  EXPECT_EQ(QtPopup(), nullptr);
  EXPECT_EQ(FocusName(), QStringLiteral("a"));
}

// --- capture ----------------------------------------------------------------------------

TEST_F(PopupFormTest, ACaptureTakenWithNoButtonDownSeesClicksOutsideEveryWindow) {
  // The way a drop-down list watches for a click anywhere else.
  SetCapture(B->Handle());
  EXPECT_EQ(QWidget::mouseGrabber(), B->Widget());
  Events.clear();
  const TPoint origin = B->ClientToScreen(TPoint(0, 0));
  struct TCase {
    const char* Name;
    TPoint Screen;
  };
  const TCase cases[] = {{"outside every window", TPoint(1200, 700)},
                         {"on another form", OtherControl->ClientToScreen(TPoint(5, 5))},
                         {"on the form itself", A->ClientToScreen(TPoint(5, 5))}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Log.Clear();
    ASSERT_TRUE(ClickScreen(c.Screen));
    const QStringList lines = Log.Lines({WM_LBUTTONDOWN, WM_ACTIVATE, WM_MOUSEACTIVATE});
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("b WM_LBUTTONDOWN 1"));
    const auto down = std::find_if(Log.Entries().begin(), Log.Entries().end(),
                                   [](const TLoggedMessage& e) { return e.Msg == WM_LBUTTONDOWN; });
    ASSERT_NE(down, Log.Entries().end());
    EXPECT_EQ(GET_X_LPARAM(down->LParam), c.Screen.X - origin.X);
    EXPECT_EQ(GET_Y_LPARAM(down->LParam), c.Screen.Y - origin.Y);
    EXPECT_EQ(ActiveName(), QStringLiteral("form"));  // nothing activated
    // The control released the capture on the button's release; it takes
    // it again for the next case.
    SetCapture(B->Handle());
  }
  ReleaseCapture();
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(PopupFormTest, ACaptureInsideThePopupGetsTheClickOutsideWithoutClosingIt) {
  Open();
  SetCapture(Inside->Handle());
  Log.Clear();
  Click(B, 5, 5);
  EXPECT_TRUE(Popup->DroppedDown());
  EXPECT_EQ(ActiveName(), QStringLiteral("p"));
  const QStringList lines = Log.Lines({WM_LBUTTONDOWN, WM_ACTIVATE});
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines.first(), QStringLiteral("pc WM_LBUTTONDOWN 1"));
  EXPECT_TRUE(Log.Lines({WM_ACTIVATE}).isEmpty());
  ReleaseCapture();
}

// --- sizing --------------------------------------------------------------------------

// Runs Hook for the messages of Control before its own procedure.
void HookMessages(TControl* Control, std::function<void(TMessage&)> Hook) {
  TWndMethod previous = Control->WindowProc();
  Control->SetWindowProc([previous, Hook](TMessage& m) {
    Hook(m);
    previous(m);
  });
}

TEST_F(PopupFormTest, TheSizingCornerSizesThePopupWithinWhatWmGetMinMaxInfoAllows) {
  struct TCase {
    const char* Name;
    TPoint To;  // where the corner (155, 115) is dragged to
    std::function<void(TMessage&)> Hook;
    TSize Size;
  };
  const TCase cases[] = {
      {"larger", TPoint(195, 145), nullptr, TSize(200, 150)},
      {"smaller", TPoint(95, 75), nullptr, TSize(100, 80)},
      {"below the minimum track size", TPoint(45, 35),
       [](TMessage& m) {
         if (m.Msg == WM_GETMINMAXINFO) reinterpret_cast<MINMAXINFO*>(m.LParam)->ptMinTrackSize = POINT{120, 90};
       },
       TSize(120, 90)},
      {"WM_SIZING snaps to tens", TPoint(178, 133),
       [](TMessage& m) {
         if (m.Msg != WM_SIZING || m.WParam != WMSZ_BOTTOMRIGHT) return;
         auto* r = reinterpret_cast<RECT*>(m.LParam);
         r->right = r->left + (r->right - r->left) / 10 * 10;
         r->bottom = r->top + (r->bottom - r->top) / 10 * 10;
       },
       TSize(180, 130)},
  };
  TManualClock clock;  // no two presses of the cases make a double click
  Popup->SetSizeable(true);
  auto hook = std::make_shared<std::function<void(TMessage&)>>();
  HookMessages(Popup, [hook](TMessage& m) {
    if (*hook) (*hook)(m);
  });
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    *hook = c.Hook;
    clock.Advance(1000);
    Open();
    MouseMove(Popup, 155, 115);
    EXPECT_EQ(Popup->AppliedCursor(), crSizeNWSE);
    Log.Clear();
    Drag(Popup, TPoint(155, 115), c.To);
    EXPECT_EQ(TSize(Popup->Width(), Popup->Height()), c.Size);
    const QStringList lines = Log.Lines({WM_NCLBUTTONDOWN, WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE});
    EXPECT_EQ(lines, (QStringList{QStringLiteral("p WM_NCLBUTTONDOWN %1").arg(HTBOTTOMRIGHT), "p WM_ENTERSIZEMOVE 0",
                                  "p WM_EXITSIZEMOVE 0"}));
    EXPECT_FALSE(Log.Lines({WM_SIZING}).isEmpty());
    EXPECT_FALSE(Popup->Sizing());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(Popup->DroppedDown());  // sizing is no click outside
    EXPECT_EQ(ActiveName(), QStringLiteral("p"));
    Popup->ClosePopup(false);
    Popup->SetBounds(0, 0, 160, 120);
  }
  // Elsewhere the pop-up is its client area.
  Open();
  MouseMove(Popup, 100, 60);
  EXPECT_NE(Popup->AppliedCursor(), crSizeNWSE);
}

// The pop-up's Constraints bound a size dragged by the sizing corner as
// they bound one a program sets: least and most widths and heights.
TEST_F(PopupFormTest, TheSizingCornerKeepsThePopupWithinItsConstraints) {
  struct TCase {
    const char* Name;
    int MinWidth, MinHeight, MaxWidth, MaxHeight;
    TPoint To;  // where the corner (155, 115) is dragged to
    TSize Size;
  };
  const TCase cases[] = {
      {"below the least size", 120, 90, 0, 0, TPoint(45, 35), TSize(120, 90)},
      {"below the least width only", 120, 0, 0, 0, TPoint(45, 95), TSize(120, 100)},
      {"to a single pixel", 80, 50, 0, 0, TPoint(-200, -200), TSize(80, 50)},
      {"beyond the most size", 0, 0, 180, 130, TPoint(255, 215), TSize(180, 130)},
      {"within them", 100, 80, 200, 150, TPoint(175, 125), TSize(180, 130)},
  };
  TManualClock clock;
  Popup->SetSizeable(true);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    clock.Advance(1000);
    Popup->Constraints()->SetMinWidth(0);
    Popup->Constraints()->SetMinHeight(0);
    Popup->Constraints()->SetMaxWidth(0);
    Popup->Constraints()->SetMaxHeight(0);
    Popup->SetBounds(0, 0, 160, 120);
    Popup->Constraints()->SetMinWidth(c.MinWidth);
    Popup->Constraints()->SetMinHeight(c.MinHeight);
    Popup->Constraints()->SetMaxWidth(c.MaxWidth);
    Popup->Constraints()->SetMaxHeight(c.MaxHeight);
    Open();
    Drag(Popup, TPoint(155, 115), c.To);
    EXPECT_EQ(TSize(Popup->Width(), Popup->Height()), c.Size);
    EXPECT_FALSE(Popup->Sizing());
    Popup->ClosePopup(false);
  }
}

TEST_F(PopupFormTest, ASizeGripStartsTheSizingAndEscapePutsTheSizeBack) {
  // A grip in the corner hands the press to the pop-up, as a footer's size
  // grip does: capture released, WM_NCLBUTTONDOWN(HTBOTTOMRIGHT) sent.
  auto* grip = new TRecordingControl(Popup, &Events, QStringLiteral("grip"));
  grip->SetBounds(144, 104, 16, 16);
  grip->SetParent(Popup);
  grip->OnMouseDown = [grip](TObject*, TMouseButton, TShiftState, int X, int Y) {
    ReleaseCapture();
    const TPoint screen = grip->ClientToScreen(TPoint(X, Y));
    SendMessage(grip->Parent()->Handle(), WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, PointToLParam(screen.X, screen.Y));
  };
  Open();
  Drag(grip, TPoint(8, 8), TPoint(48, 28));
  EXPECT_EQ(TSize(Popup->Width(), Popup->Height()), TSize(200, 140));
  EXPECT_FALSE(Popup->Sizing());
  // Escape while sizing: the first size comes back.
  MouseDown(grip, 8, 8);
  EXPECT_TRUE(Popup->Sizing());
  MouseMove(grip, 30, 30);
  EXPECT_EQ(Popup->Width(), 222);
  Key(VK_ESCAPE);
  EXPECT_FALSE(Popup->Sizing());
  EXPECT_EQ(TSize(Popup->Width(), Popup->Height()), TSize(200, 140));
  EXPECT_TRUE(Popup->DroppedDown());  // Escape ended the sizing only
  MouseUp(grip, 30, 30);
  EXPECT_EQ(TSize(Popup->Width(), Popup->Height()), TSize(200, 140));
}

// --- shape -------------------------------------------------------------------------------

TEST_F(PopupFormTest, AWindowRegionShapesAToolTipWithATail) {
  // A tip of 60 x 38 under b: a rounded body of 60 x 30 and a tail below it.
  auto* tip = new TRecordingControl(Form.get(), &Events, QStringLiteral("tip"));
  tip->SetBounds(130, 70, 60, 38);
  tip->SetParent(Form.get());
  HRGN body = CreateRoundRectRgn(0, 0, 61, 31, 8, 8);
  const POINT tail[] = {{10, 30}, {10, 38}, {18, 30}};
  HRGN triangle = CreatePolygonRgn(tail, 3, WINDING);
  CombineRgn(body, body, triangle, RGN_OR);
  DeleteObject(triangle);
  ASSERT_NE(SetWindowRgn(tip->Handle(), body, TRUE), 0);
  Pump();
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(tip->Handle(), copy), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(copy, 11, 33));
  EXPECT_FALSE(PtInRegion(copy, 40, 35));
  DeleteObject(copy);

  const QImage image = Grab(Form.get());
  ASSERT_TRUE(image.save(testsupport::TestOutputFolder() + QStringLiteral("/popup-tip-region.png")));
  const QRgb blue = qRgb(0, 0, 255);
  const QRgb ground = image.pixel(125, 65);
  ASSERT_NE(ground & 0xFFFFFF, blue & 0xFFFFFF);
  struct TProbe {
    const char* Name;
    int X, Y;  // in the tip
    bool Tip;
  };
  const TProbe probes[] = {{"body", 30, 15, true},
                           {"tail", 11, 33, true},
                           {"beside the tail", 40, 35, false},
                           {"round corner", 0, 0, false},
                           {"under the tail's slope", 16, 36, false}};
  for (const TProbe& p : probes) {
    SCOPED_TRACE(p.Name);
    const QRgb at = image.pixel(130 + p.X, 70 + p.Y);
    EXPECT_EQ((at & 0xFFFFFF) == (blue & 0xFFFFFF), p.Tip);
    if (!p.Tip) EXPECT_EQ(at & 0xFFFFFF, ground & 0xFFFFFF);
  }
  // A click outside the shape reaches the form under it.
  Events.clear();
  Click(Form.get(), 130 + 40, 70 + 35);
  EXPECT_TRUE(Events.filter(QStringLiteral("tip MouseDown")).isEmpty());
  Click(Form.get(), 130 + 30, 70 + 15);
  EXPECT_EQ(Events.filter(QStringLiteral("MouseDown")), (QStringList{"tip MouseDown 0 L 30,15"}));
  // A new region replaces (and frees) the old one; none removes the shape.
  EXPECT_NE(SetWindowRgn(tip->Handle(), CreateRectRgn(0, 0, 20, 20), TRUE), 0);
  EXPECT_TRUE(tip->Widget()->mask().contains(QPoint(5, 5)));
  EXPECT_FALSE(tip->Widget()->mask().contains(QPoint(30, 5)));
  EXPECT_NE(SetWindowRgn(tip->Handle(), nullptr, TRUE), 0);
  EXPECT_TRUE(tip->Widget()->mask().isEmpty());
  HRGN none = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(tip->Handle(), none), ERROR);
  DeleteObject(none);
}

TEST_F(PopupFormTest, APressOutsideThePopupsRegionCountsAsOutside) {
  Open();
  // Only the left half of the pop-up is left.
  SetWindowRgn(Popup->Handle(), CreateRectRgn(0, 0, 80, 120), TRUE);
  Pump();
  Click(Popup, 100, 100);  // in its rectangle, outside its region
  EXPECT_FALSE(Popup->DroppedDown());
  EXPECT_EQ(Closes, QStringList{"p cancelled"});
}

// --- SetWindowPos on child windows and the activation of ordinary forms ------------------

TEST_F(PopupFormTest, SetWindowPosMovesRestacksShowsAndHidesAChildWindow) {
  const HWND b = B->Handle();
  struct TCase {
    const char* Name;
    HWND After;
    TRect Bounds;
    UINT Flags;
    TRect Expected;
    QStringList Order;  // the form's children, bottom up
    bool WindowVisible;
  };
  const TCase cases[] = {
      {"move and size",
       nullptr,
       TRect(20, 100, 120, 140),
       SWP_NOZORDER,
       TRect(20, 100, 120, 140),
       {"a", "b", "c"},
       true},
      {"size only",
       nullptr,
       TRect(0, 0, 50, 20),
       SWP_NOZORDER | SWP_NOMOVE,
       TRect(20, 100, 70, 120),
       {"a", "b", "c"},
       true},
      {"move only",
       nullptr,
       TRect(130, 10, 0, 0),
       SWP_NOZORDER | SWP_NOSIZE,
       TRect(130, 10, 180, 30),
       {"a", "b", "c"},
       true},
      {"to the bottom", HWND_BOTTOM, TRect(), SWP_NOMOVE | SWP_NOSIZE, TRect(130, 10, 180, 30), {"b", "a", "c"}, true},
      {"to the top", HWND_TOP, TRect(), SWP_NOMOVE | SWP_NOSIZE, TRect(130, 10, 180, 30), {"a", "c", "b"}, true},
      {"under a", nullptr /* A */, TRect(), SWP_NOMOVE | SWP_NOSIZE, TRect(130, 10, 180, 30), {"b", "a", "c"}, true},
      {"hidden",
       nullptr,
       TRect(),
       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW,
       TRect(130, 10, 180, 30),
       {"b", "a", "c"},
       false},
      {"shown",
       nullptr,
       TRect(),
       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW,
       TRect(130, 10, 180, 30),
       {"b", "a", "c"},
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Log.Clear();
    const HWND after = QString::fromLatin1(c.Name) == QLatin1String("under a") ? A->Handle() : c.After;
    ASSERT_TRUE(SetWindowPos(b, after, c.Bounds.Left, c.Bounds.Top, c.Bounds.Width(), c.Bounds.Height(), c.Flags));
    EXPECT_EQ(B->BoundsRect(), c.Expected);
    QStringList order;
    for (int i = 0; i < Form->ControlCount(); ++i) order << Form->Controls(i)->Name();
    EXPECT_EQ(order, c.Order);
    EXPECT_EQ(bool(IsWindowVisible(b)), c.WindowVisible);
    EXPECT_TRUE(B->Visible());  // the property is not the window's
    const QStringList lines = Log.Lines({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED});
    EXPECT_EQ(lines, (QStringList{"b WM_WINDOWPOSCHANGING 0", "b WM_WINDOWPOSCHANGED 0"}));
    EXPECT_EQ(Log.Lines({WM_ACTIVATE}), QStringList());  // child windows are never activated
  }
  // WM_WINDOWPOSCHANGING may change the record; SWP_NOSENDCHANGING skips it.
  HookMessages(B, [](TMessage& m) {
    if (m.Msg == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(m.LParam)->cx = 77;
  });
  SetWindowPos(b, nullptr, 0, 0, 10, 10, SWP_NOZORDER);
  EXPECT_EQ(B->BoundsRect(), TRect(0, 0, 77, 10));
  SetWindowPos(b, nullptr, 0, 0, 10, 10, SWP_NOZORDER | SWP_NOSENDCHANGING);
  EXPECT_EQ(B->BoundsRect(), TRect(0, 0, 10, 10));
  EXPECT_FALSE(SetWindowPos(nullptr, nullptr, 0, 0, 1, 1, 0));
}

TEST_F(PopupFormTest, HwndTopmostPutsATopLevelWindowIntoTheTopmostBand) {
  const HWND g = Other->Handle();
  SetWindowPos(g, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(Other->WindowExStyle() & WS_EX_TOPMOST);
  EXPECT_TRUE(Other->Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
  SetWindowPos(g, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_FALSE(Other->WindowExStyle() & WS_EX_TOPMOST);
  EXPECT_FALSE(Other->Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(ActiveName(), QStringLiteral("form"));
}

TEST_F(PopupFormTest, SwitchingBetweenFormsSendsWin32sActivationMessagesWithTheOtherWindow) {
  ASSERT_TRUE(ShowAndActivate(Other.get()));
  EXPECT_EQ(Log.Lines(kActivation),
            (QStringList{"form WM_NCACTIVATE 0", "form WM_ACTIVATE 0 g", "g WM_NCACTIVATE 1", "g WM_ACTIVATE 1 form"}));
  EXPECT_FALSE(Form->CaptionActive());
  EXPECT_TRUE(Other->CaptionActive());
  EXPECT_EQ(Screen->ActiveForm(), Other.get());
  // A click on the inactive form asks it (the parent answers for b) and
  // activates it before the click.
  Log.Clear();
  Click(B, 5, 5);
  Pump();
  EXPECT_EQ(
      Log.Lines({WM_MOUSEACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN}),
      (QStringList{QStringLiteral("b WM_MOUSEACTIVATE %1").arg(qulonglong(Form->Handle())),
                   QStringLiteral("form WM_MOUSEACTIVATE %1").arg(qulonglong(Form->Handle())), "g WM_NCACTIVATE 0",
                   "g WM_ACTIVATE 0 form", "form WM_NCACTIVATE 1", "form WM_ACTIVATE 2 g", "b WM_LBUTTONDOWN 1"}));
  EXPECT_EQ(QApplication::activeWindow(), Form->Widget());
  // A window answering MA_NOACTIVATEANDEAT is neither activated nor clicked.
  ASSERT_TRUE(ShowAndActivate(Other.get()));
  TWndMethod previous = Form->WindowProc();
  Form->SetWindowProc([previous](TMessage& m) {
    if (m.Msg == WM_MOUSEACTIVATE) {
      m.Result = MA_NOACTIVATEANDEAT;
      return;
    }
    previous(m);
  });
  Events.clear();
  Click(B, 5, 5);
  Pump();
  EXPECT_EQ(Screen->ActiveForm(), Other.get());
  EXPECT_TRUE(Events.filter(QStringLiteral("b MouseDown")).isEmpty());
}

// --- a model of many steps -------------------------------------------------------------------

// The plain reference: which pop-ups show and which window is active, by
// the rules of the header: p (owned by the form) and q (owned by p); a
// deactivated pop-up closes unless the window activated is its descendant;
// Escape closes the active pop-up; hiding the active pop-up activates its
// owner.
struct TReference {
  bool P = false;
  bool Q = false;
  QString Active = QStringLiteral("form");

  void OpenP() {
    if (P) return;
    if (Active == QLatin1String("q")) Q = false;
    P = true;
    Active = QStringLiteral("p");
  }
  void OpenQ() {
    if (!P || Q) return;
    Q = true;
    Active = QStringLiteral("q");
  }
  // Activation goes to Window (by a click there): the active pop-up closes
  // unless Window is its descendant.
  void ActivateByClick(const QString& Window) {
    if (Active == Window) return;
    if (Active == QLatin1String("q")) Q = false;
    else if (Active == QLatin1String("p")) P = false;
    Active = Window;
  }
  void Escape() {
    if (Active == QLatin1String("q")) {
      Q = false;
      Active = QStringLiteral("p");
    } else if (Active == QLatin1String("p")) {
      P = false;
      Active = QStringLiteral("form");
    }
  }
};

TEST_F(PopupFormTest, ManyStepsAgreeWithAPlainReference) {
  TPopupForm* q = MakePopup(QStringLiteral("q"), Popup);
  auto* qc = new TRecordingControl(q, &Events, QStringLiteral("qc"));
  qc->SetBounds(5, 5, 40, 20);
  qc->SetTabStop(true);
  qc->SetParent(q);
  TReference model;
  QRandomGenerator random(20240611);
  QStringList steps;
  int withQ = 0;
  int withPOnly = 0;
  for (int step = 0; step < 160; ++step) {
    const int op = int(random.bounded(7));
    QString what;
    switch (op) {
      case 0:
        what = QStringLiteral("open p");
        if (!Popup->DroppedDown()) Open();
        model.OpenP();
        break;
      case 1:
        what = QStringLiteral("open q");
        if (Popup->DroppedDown() && !q->DroppedDown()) {
          const TPoint at = Inside->ClientToScreen(TPoint(0, Inside->Height()));
          q->Popup(TRect(at.X, at.Y, at.X + 60, at.Y + 40));
          Pump();
        }
        model.OpenQ();
        break;
      case 2:
        what = QStringLiteral("click b");
        Click(B, 5, 5);
        model.ActivateByClick(QStringLiteral("form"));
        break;
      case 3:
        what = QStringLiteral("click pc");
        if (Popup->DroppedDown()) {
          Click(Inside, 70, 5);  // beside q, inside p
          model.ActivateByClick(QStringLiteral("p"));
        }
        break;
      case 4:
        what = QStringLiteral("escape");
        Key(VK_ESCAPE);
        model.Escape();
        break;
      case 5:
        what = QStringLiteral("click gc");
        Click(OtherControl, 5, 5);
        model.ActivateByClick(QStringLiteral("g"));
        break;
      default:
        what = QStringLiteral("activate form");
        if (QApplication::activePopupWidget() == nullptr) {
          ASSERT_TRUE(ShowAndActivate(Form.get()));
          model.Active = QStringLiteral("form");
        }
        break;
    }
    steps << what;
    SCOPED_TRACE(steps.join(u", ").toStdString());
    ASSERT_EQ(Popup->DroppedDown(), model.P);
    ASSERT_EQ(q->DroppedDown(), model.Q);
    ASSERT_EQ(ActiveName(), model.Active);
    // Only an active pop-up holds Qt's input, and the innermost one on top.
    QWidget* held = QApplication::activePopupWidget();
    const QString holder = held == Popup->WidgetIfAllocated()       ? QStringLiteral("p")
                           : held && held == q->WidgetIfAllocated() ? QStringLiteral("q")
                           : held                                   ? QStringLiteral("?")
                                                                    : QStringLiteral("-");
    const bool popupActive = model.Active == QLatin1String("p") || model.Active == QLatin1String("q");
    ASSERT_EQ(holder, popupActive ? model.Active : QStringLiteral("-"));
    withQ += model.Q ? 1 : 0;
    withPOnly += model.P && !model.Q ? 1 : 0;
  }
  // The walk went through the states with one and with two pop-ups open.
  EXPECT_GT(withQ, 10);
  EXPECT_GT(withPOnly, 10);
}

}  // namespace
