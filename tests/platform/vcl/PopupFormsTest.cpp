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

}  // namespace
