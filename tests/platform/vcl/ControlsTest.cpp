// Controls: the message machinery, text, alignment and anchors, visibility,
// window creation, painting, windowless children, cursors and a Qt-backed
// child with notification reflection.

#include <QCursor>
#include <QLineEdit>

#include "platform/win32/Gdi.h"
#include "tests/platform/vcl/ControlsTestSupport.h"

using namespace vcltest;

namespace {

// --- the message machinery ----------------------------------------------------

class TCountingControl : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  QStringList Seen;

 protected:
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_USER + 1) {
      Seen << QStringLiteral("derived");
      TCustomControl::Dispatch(Message);  // the inherited handling
      // Added only after the inherited call because DefaultHandler assigns Result = 1; adding
      // first would be overwritten and Perform would return 1 instead of 11.
      Message.Result += 10;
      return;
    }
    TCustomControl::Dispatch(Message);
  }
  // Assigns rather than adds, so it must run before the derived Dispatch adds its 10; any other
  // message falls through to the inherited default handling.
  void DefaultHandler(TMessage& Message) override {
    if (Message.Msg == WM_USER + 1) {
      Seen << QStringLiteral("default");
      Message.Result = 1;
      return;
    }
    TCustomControl::DefaultHandler(Message);
  }
};

TEST(ControlMessages, PerformRunsDispatchThenTheDefaultHandler) {
  TCountingControl c(nullptr);
  EXPECT_EQ(c.Perform(WM_USER + 1, 0, 0), 11);
  // For WM_USER + 1 the chain is Dispatch, which records "derived", then the inherited Dispatch,
  // which reaches DefaultHandler ("default", Result 1), then the 10 added afterwards: 1 + 10 = 11.
  EXPECT_EQ(c.Seen, (QStringList{"derived", "default"}));
}

TEST(ControlMessages, AReplacedWindowProcSeesEverythingAndCanChainOrSwallow) {
  TCountingControl c(nullptr);
  // old is the procedure in place before the replacement. The new one logs every message, answers
  // WM_USER + 2 itself with 99, and forwards the rest to old, so WM_USER + 1 still gives 11.
  const TWndMethod old = c.WindowProc();
  QList<UINT> seen;
  c.SetWindowProc([&](TMessage& m) {
    seen << m.Msg;
    if (m.Msg == WM_USER + 2) {
      m.Result = 99;  // swallowed
      return;
    }
    old(m);
  });
  EXPECT_EQ(c.Perform(WM_USER + 2, 0, 0), 99);
  EXPECT_EQ(c.Perform(WM_USER + 1, 0, 0), 11);
  EXPECT_EQ(seen, (QList<UINT>{WM_USER + 2, WM_USER + 1}));
  // Restoring old removes the logger, so the seen list stays at two entries; passing nullptr is
  // expected to fall back to the control's own WndProc, which still answers 11.
  c.SetWindowProc(old);
  c.Perform(WM_USER + 2, 0, 0);
  EXPECT_EQ(seen.size(), 2);
  c.SetWindowProc(nullptr);  // back to WndProc
  EXPECT_EQ(c.Perform(WM_USER + 1, 0, 0), 11);
}

TEST(ControlMessages, TextGoesThroughGetAndSetTextMessages) {
  TCountingControl c(nullptr);
  int changes = 0;
  // The hook wraps the current procedure and counts CM_TEXTCHANGED; setting the same text a second
  // time must not send it again. "Straße ✓" is 8 UTF-16 units, hence the length 8.
  c.SetWindowProc([&, old = c.WindowProc()](TMessage& m) {
    if (m.Msg == CM_TEXTCHANGED) ++changes;
    old(m);
  });
  c.SetText(QStringLiteral("Straße ✓"));
  c.SetText(QStringLiteral("Straße ✓"));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(c.Text(), QStringLiteral("Straße ✓"));
  EXPECT_EQ(c.Perform(WM_GETTEXTLENGTH, 0, 0), 8);
  WCHAR small[4];
  // A 4-unit buffer holds 3 characters plus the terminating null, so "Str" is copied and 3
  // returned; a buffer size of 0 copies nothing and returns 0.
  EXPECT_EQ(c.Perform(WM_GETTEXT, 4, reinterpret_cast<LPARAM>(small)), 3);
  EXPECT_EQ(QString::fromUtf16(small), QStringLiteral("Str"));
  EXPECT_EQ(c.Perform(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(small)), 0);
}

TEST(ControlMessages, ChildrenAreListedAndRangeChecked) {
  TForm form(nullptr);
  auto* a = new TCountingControl(&form);
  a->SetParent(&form);
  EXPECT_EQ(form.ControlCount(), 1);
  EXPECT_EQ(form.Controls(0), a);
  // With one child, index 1 is out of range and throws EListError; a control cannot be made its
  // own parent; deleting the child removes it from the form's list.
  EXPECT_THROW(form.Controls(1), EListError);
  EXPECT_THROW(a->SetParent(a), EInvalidOperation);
  EXPECT_TRUE(form.ContainsControl(a));
  delete a;
  EXPECT_EQ(form.ControlCount(), 0);
}

TEST(ControlMessages, AChildWithoutParentHasNoWindow) {
  TCountingControl c(nullptr);
  c.SetName(QStringLiteral("orphan"));
  // Asking a parentless control for its handle must fail with EInvalidOperation naming the control
  // by its Name.
  EXPECT_EQ(testsupport::MessageOf([&] { c.Handle(); }),
            QStringLiteral("EInvalidOperation: Control 'orphan' has no parent window"));
}

// --- alignment and anchors ---------------------------------------------------------

class LayoutTest : public ::testing::Test {
 protected:
  // Bounds are set before the parent and the alignment last, so SetAlign lays out a control that
  // already has its starting size.
  TControl* Child(int l, int t, int w, int h, TAlign a = alNone) {
    auto* c = new TCountingControl(&Form);
    c->SetBounds(l, t, w, h);
    c->SetParent(&Form);
    c->SetAlign(a);
    return c;
  }
  TForm Form{nullptr};
};

TEST_F(LayoutTest, AlignedChildrenShareTheClientArea) {
  // Top controls stack in creation order: 0..30, then 30..50; bottom takes 260..300; left and
  // right fill 50..260; client gets the rest, 50..340 across. At 500 x 400 the client's right
  // becomes 500 - 60 = 440 and its bottom 400 - 40 = 360.
  Form.SetBounds(0, 0, 400, 300);
  TControl* top = Child(0, 0, 10, 30, alTop);
  TControl* top2 = Child(0, 50, 10, 20, alTop);
  TControl* bottom = Child(0, 0, 10, 40, alBottom);
  TControl* left = Child(0, 0, 50, 10, alLeft);
  TControl* right = Child(0, 0, 60, 10, alRight);
  TControl* client = Child(0, 0, 1, 1, alClient);
  EXPECT_EQ(top->BoundsRect(), TRect(0, 0, 400, 30));
  EXPECT_EQ(top2->BoundsRect(), TRect(0, 30, 400, 50));
  EXPECT_EQ(bottom->BoundsRect(), TRect(0, 260, 400, 300));
  EXPECT_EQ(left->BoundsRect(), TRect(0, 50, 50, 260));
  EXPECT_EQ(right->BoundsRect(), TRect(340, 50, 400, 260));
  EXPECT_EQ(client->BoundsRect(), TRect(50, 50, 340, 260));
  Form.SetBounds(0, 0, 500, 400);
  EXPECT_EQ(client->BoundsRect(), TRect(50, 50, 440, 360));
  top2->SetVisible(false);  // invisible controls take no room
  // Hiding top2 frees its 20 rows, so the client now starts at 30 instead of 50.
  EXPECT_EQ(client->BoundsRect(), TRect(50, 30, 440, 360));
}

TEST_F(LayoutTest, AnchorsKeepDistancesWhenTheParentResizes) {
  Form.SetBounds(0, 0, 400, 300);
  struct TCase {
    TAnchors Anchors;
    TRect Expected;
  };
  // Every child starts at 100,100, 50 x 30, and the form then grows by 100 each way. Right or
  // bottom anchors move the child by 100 (100 to 200); both sides stretch it by 100 (width 50 to
  // 150); with no anchors it moves by half the growth (100 to 150).
  const TCase cases[] = {
      {{akLeft, akTop}, TRect(100, 100, 150, 130)},
      {{akRight, akTop}, TRect(200, 100, 250, 130)},
      {{akLeft, akRight, akTop}, TRect(100, 100, 250, 130)},
      {{akLeft, akTop, akBottom}, TRect(100, 100, 150, 230)},
      {{akRight, akBottom}, TRect(200, 200, 250, 230)},
      {{}, TRect(150, 150, 200, 180)},  // neither side: keeps its relative place
  };
  std::vector<TControl*> children;
  for (const TCase& c : cases) {
    TControl* child = Child(100, 100, 50, 30);
    child->SetAnchors(c.Anchors);
    children.push_back(child);
  }
  Form.SetBounds(0, 0, 500, 400);
  for (size_t i = 0; i < children.size(); ++i) EXPECT_EQ(children[i]->BoundsRect(), cases[i].Expected) << i;
  Form.SetBounds(0, 0, 400, 300);  // and back
  // After shrinking back no child may sit above 100, and the left-and-right anchored child returns
  // to its 50-pixel width.
  for (TControl* c : children) EXPECT_EQ(c->BoundsRect().TopLeft().Y >= 100, true);
  EXPECT_EQ(children[2]->BoundsRect(), TRect(100, 100, 150, 130));
}

// --- visibility, windows -------------------------------------------------------------

TEST_F(VclFormTest, VisibleIsTheControlsOwnFlag) {
  // Hiding the panel leaves inner's own Visible flag set but makes Showing false and the control
  // unfocusable; hiding the form does the same, and inner's window is reported as not visible.
  auto* panel = new TCustomControl(Form.get());
  panel->SetBounds(0, 100, 200, 100);
  panel->SetParent(Form.get());
  auto* inner = new TRecordingControl(Form.get(), &Events, QStringLiteral("inner"));
  inner->SetParent(panel);
  EXPECT_TRUE(inner->Showing());
  panel->SetVisible(false);
  EXPECT_TRUE(inner->Visible());
  EXPECT_FALSE(inner->Showing());
  EXPECT_FALSE(inner->CanFocus());
  panel->SetVisible(true);
  EXPECT_TRUE(inner->Showing());
  Form->Hide();
  EXPECT_TRUE(inner->Visible());
  EXPECT_FALSE(inner->Showing());
  EXPECT_FALSE(IsWindowVisible(inner->Handle()));
}

// CreateParams records the style after the inherited parameters and ExtraStyle are combined;
// CreateWidget tags the widget with that style in base 16, so a test can tell which parameters
// built the current window.
class TStyledControl : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  DWORD ExtraStyle = 0;
  DWORD SeenStyle = 0;
  QWidget* Created = nullptr;

 protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    Params.Style |= ExtraStyle;
    SeenStyle = Params.Style;
  }
  QWidget* CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) override {
    Created = TCustomControl::CreateWidget(Params, ParentWidget);
    Created->setObjectName(QString::number(Params.Style, 16));
    return Created;
  }
};

TEST_F(VclFormTest, RecreateWndAppliesNewParamsAndKeepsFocus) {
  auto* s = new TStyledControl(Form.get());
  s->SetName(QStringLiteral("styled"));
  s->SetBounds(10, 100, 80, 40);
  s->SetTabStop(true);
  s->SetParent(Form.get());
  TMessageLog log;
  log.Attach(s);
  const HWND first = s->Handle();
  EXPECT_TRUE(s->SeenStyle & WS_CHILD);
  EXPECT_TRUE(s->SeenStyle & WS_TABSTOP);
  s->SetFocus();
  Pump();
  ASSERT_TRUE(s->Focused());
  s->ExtraStyle = WS_BORDER;
  log.Clear();
  // RecreateWnd must destroy the old window before creating the new one, rerun CreateParams so
  // WS_BORDER is used, keep the geometry and return focus to the control.
  s->RecreateWnd();
  Pump();
  EXPECT_NE(s->Handle(), first);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_TRUE(s->SeenStyle & WS_BORDER);
  // The object name is the style written in base 16 by CreateWidget; read back in base 16 it must
  // equal the style CreateParams last saw.
  EXPECT_EQ(s->Widget()->objectName().toUInt(nullptr, 16), s->SeenStyle);
  EXPECT_EQ(s->Widget()->geometry(), QRect(10, 100, 80, 40));
  EXPECT_TRUE(s->Focused());
  EXPECT_EQ(log.Lines({WM_DESTROY, WM_CREATE, WM_SETFOCUS}).mid(0, 2),
            (QStringList{"styled WM_DESTROY 0", "styled WM_CREATE 0"}));
}

TEST_F(VclFormTest, RecreatingInsideOwnHandlerIsSafe) {
  // The click handler recreates the window that is delivering the click; afterwards the handle
  // differs and a second click still reaches OnClick, giving two Click events.
  A->OnClick = [this](TObject*) { A->RecreateWnd(); };
  const HWND before = A->Handle();
  Click(A, 5, 5);
  Pump();
  EXPECT_NE(A->Handle(), before);
  Click(A, 5, 5);  // the new window works
  EXPECT_EQ(Events.count(QStringLiteral("a Click")), 2);
}

// --- painting -----------------------------------------------------------------------

class TRedBox : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  // Counts Paint calls so tests can see the parent painted this windowless control.
  int Paints = 0;

 protected:
  // Fills the control's whole area red, which later tests look for in grabs of the parent.
  void Paint() override {
    ++Paints;
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(TRect(0, 0, Width(), Height()));
  }
};

TEST_F(VclFormTest, CustomControlsPaintIntoTheirBackBufferThroughTheCanvas) {
  A->Repaint();
  EXPECT_GE(A->Paints, 1);
  const QImage shot = Grab(A);
  ASSERT_FALSE(shot.isNull());
  // A is expected to paint blue; the pixel shows in both the grab and the back buffer. Invalidate
  // on a windowed control records one whole-window entry for its own handle.
  EXPECT_EQ(shot.pixelColor(50, 25), QColor(0, 0, 255));
  EXPECT_EQ(A->BackBuffer().pixelColor(1, 1), QColor(0, 0, 255));
  TInvalidationLog invalidations;
  A->Invalidate();
  EXPECT_EQ(invalidations.CountFor(A->Handle()), 1);
  EXPECT_TRUE(invalidations.Entries()[0].Whole);
}

TEST_F(VclFormTest, WindowlessControlsArePaintedByTheirParentAtTheirPlace) {
  auto* box = new TRedBox(Form.get());
  box->SetBounds(20, 100, 30, 20);
  box->SetParent(Form.get());
  TInvalidationLog invalidations;
  // The windowless box has no window, so Invalidate marks the form at the box's rectangle: left
  // 20, top 100, 30 x 20 give (20,100)-(50,120). Pixel (49,119) is the last red one.
  box->Invalidate();
  ASSERT_EQ(invalidations.Entries().size(), 1u);
  EXPECT_EQ(invalidations.Entries()[0].Window, Form->Handle());
  EXPECT_EQ(invalidations.Entries()[0].Rect, TRect(20, 100, 50, 120));
  Form->Repaint();
  EXPECT_GE(box->Paints, 1);
  const QImage form = Grab(Form.get());
  EXPECT_EQ(form.pixelColor(25, 105), QColor(255, 0, 0));
  EXPECT_EQ(form.pixelColor(49, 119), QColor(255, 0, 0));
  EXPECT_NE(form.pixelColor(50, 120), QColor(255, 0, 0));  // right and bottom edges excluded
  EXPECT_EQ(Grab(box).pixelColor(0, 0), QColor(255, 0, 0));
  testsupport::TempDir dir;
  // The PNG written by GrabToPng must keep the form's 400 x 300 size and the same red pixel.
  ASSERT_TRUE(GrabToPng(Form.get(), dir.File(QStringLiteral("form.png"))));
  QImage saved(dir.File(QStringLiteral("form.png")));
  EXPECT_EQ(saved.size(), QSize(400, 300));
  EXPECT_EQ(saved.pixelColor(25, 105), QColor(255, 0, 0));
}

// Showing or hiding a child repaints only the part of the parent it covers
// (or uncovers): the rest of a large parent (a grid under its cell editors)
// is not painted again.
TEST_F(VclFormTest, ShowingOrHidingAChildInvalidatesOnlyItsPlaceInTheParent) {
  struct TCase {
    const char* Name;
    // Windowed picks a TCustomControl or a windowless TRedBox; StartVisible is the state before
    // the toggle, which is the only step logged.
    bool Windowed;
    bool StartVisible;
  };
  const TCase cases[] = {
      {"windowed hidden", true, true},
      {"windowed shown", true, false},
      {"windowless hidden", false, true},
      {"windowless shown", false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TControl* child = c.Windowed ? static_cast<TControl*>(new TCustomControl(Form.get()))
                                 : static_cast<TControl*>(new TRedBox(Form.get()));
    child->SetBounds(30, 110, 40, 25);
    child->SetVisible(c.StartVisible);
    child->SetParent(Form.get());
    Pump();
    TInvalidationLog invalidations;
    child->SetVisible(!c.StartVisible);
    std::vector<TRect> inParent;
    // Entries for other windows are skipped; those for the form must be exactly the child's
    // rectangle, (30,110) with 40 x 25 giving (30,110)-(70,135), and never the whole window.
    for (const auto& e : invalidations.Entries()) {
      if (e.Window != Form->Handle()) continue;
      EXPECT_FALSE(e.Whole);
      inParent.push_back(e.Rect);
    }
    EXPECT_EQ(inParent, std::vector<TRect>{TRect(30, 110, 70, 135)});
    Pump();
    // The parent shows the box only while it is visible.
    if (!c.Windowed) EXPECT_EQ(Grab(Form.get()).pixelColor(35, 115) == QColor(255, 0, 0), !c.StartVisible);
    // Deleting the child each round keeps the next case's grab and log free of this one.
    delete child;
  }
}

TEST_F(VclFormTest, WindowlessChildrenGetMouseMessagesInTheirOwnCoordinates) {
  auto* box = new TRedBox(Form.get());
  box->SetName(QStringLiteral("box"));
  box->SetBounds(20, 100, 30, 20);
  box->SetParent(Form.get());
  QStringList seen;
  box->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) { seen << QStringLiteral("down %1,%2").arg(x).arg(y); };
  box->OnClick = [&](TObject*) { seen << QStringLiteral("click"); };
  box->OnMouseEnter = [&](TObject*) { seen << QStringLiteral("enter"); };
  box->OnMouseLeave = [&](TObject*) { seen << QStringLiteral("leave"); };
  // The move to 5,5 starts outside the box; 25,105 enters it; the click at box-local 3,4 reports
  // those coordinates, not form ones; returning to 5,5 leaves it.
  MouseMove(Form.get(), 5, 5);
  MouseMove(Form.get(), 25, 105);
  Click(box, 3, 4);
  MouseMove(Form.get(), 5, 5);
  EXPECT_EQ(seen, (QStringList{"enter", "down 3,4", "click", "leave"}));
}

TEST_F(VclFormTest, SetCursorAppliesTheCursorOfTheControlUnderTheMouse) {
  auto* box = new TRedBox(Form.get());
  box->SetBounds(20, 100, 30, 20);
  box->SetParent(Form.get());
  box->SetCursor(crHandPoint);
  MouseMove(Form.get(), 25, 105);
  // The applied cursor is the one of the control under the pointer: crHandPoint shows as Qt's
  // pointing hand over the box, the arrow off it.
  EXPECT_EQ(Form->AppliedCursor(), crHandPoint);
  EXPECT_EQ(Form->Widget()->cursor().shape(), Qt::PointingHandCursor);
  MouseMove(Form.get(), 5, 5);
  EXPECT_EQ(Form->AppliedCursor(), crArrow);
  A->SetCursor(crIBeam);
  MouseMove(A, 5, 5);
  EXPECT_EQ(A->AppliedCursor(), crIBeam);
  Screen->SetCursor(crHourGlass);  // the screen's cursor wins everywhere
  MouseMove(A, 6, 5);
  Screen->SetCursor(crDefault);
  // The screen cursor was crHourGlass during the move at 6,5, so that is what A applied; resetting
  // it to crDefault afterwards does not change the value until the next move.
  EXPECT_EQ(A->AppliedCursor(), crHourGlass);
}

// A cursor given to the control the pointer is over shows at once, not
// from the next move on (a control that changes its Cursor in a mouse
// handler, after WM_SETCURSOR for that move); elsewhere, or while a window
// holds the capture, at the next move over the control.
TEST_F(VclFormTest, ACursorSetUnderThePointerShowsAtOnce) {
  MouseMove(A, 5, 5);
  ASSERT_EQ(A->AppliedCursor(), crArrow);
  A->SetCursor(crIBeam);
  // A is under the pointer after the move, so its new cursor applies without another move, and
  // crDefault maps back to the arrow.
  EXPECT_EQ(A->AppliedCursor(), crIBeam);
  EXPECT_EQ(A->Widget()->cursor().shape(), Qt::IBeamCursor);
  A->SetCursor(crDefault);
  EXPECT_EQ(A->AppliedCursor(), crArrow);
  EXPECT_EQ(A->Widget()->cursor().shape(), Qt::ArrowCursor);
  // Not under the pointer.
  const TCursor before = B->AppliedCursor();
  B->SetCursor(crCross);
  EXPECT_EQ(B->AppliedCursor(), before);
  MouseMove(B, 5, 5);
  EXPECT_EQ(B->AppliedCursor(), crCross);
  // The capture keeps what shows.
  SetCapture(B->Handle());
  B->SetCursor(crHandPoint);
  // While B holds the capture the new cursor waits; it shows at the first move after
  // ReleaseCapture.
  EXPECT_EQ(B->AppliedCursor(), crCross);
  ReleaseCapture();
  MouseMove(B, 6, 5);
  EXPECT_EQ(B->AppliedCursor(), crHandPoint);
}

// GetCursorPos answers where the pointer is now, not where the last event
// that reached a window left it: the window system's pointer (under the
// offscreen platform the one QCursor::setPos moves) goes out of every window
// without an event the program sees, and a timer or a key handler asking
// afterwards gets its new place. Events made up in-process move no pointer
// of the window system: their own position is the answer.
TEST_F(VclFormTest, GetCursorPosFollowsThePointerBetweenEvents) {
  MouseMove(A, 5, 6);
  POINT p{};
  ASSERT_TRUE(GetCursorPos(&p));
  // A made-up move answers with its own position converted to screen coordinates.
  EXPECT_EQ(TPoint(p.x, p.y), A->ClientToScreen(TPoint(5, 6)));
  // Out of the form, no event translated yet.
  const TPoint corner = Form->ClientToScreen(TPoint(Form->Width() + 150, Form->Height() + 120));
  const QPoint away(corner.X, corner.Y);
  QCursor::setPos(away);
  ASSERT_EQ(QCursor::pos(), away);
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(QPoint(p.x, p.y), away) << "asked before any event";
  Pump();
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(QPoint(p.x, p.y), away) << "asked later (a timer)";
  // Mouse->CursorPos is expected to report the same place as GetCursorPos.
  EXPECT_EQ(Mouse->CursorPos(), TPoint(away.x(), away.y()));
  // Moved on again, still outside.
  QCursor::setPos(away + QPoint(20, 10));
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(QPoint(p.x, p.y), away + QPoint(20, 10));
  // A made-up move: its position again.
  MouseMove(B, 7, 8);
  ASSERT_TRUE(GetCursorPos(&p));
  // After a made-up move its position is the answer again, and a second call must give the same
  // point.
  EXPECT_EQ(TPoint(p.x, p.y), B->ClientToScreen(TPoint(7, 8)));
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(TPoint(p.x, p.y), B->ClientToScreen(TPoint(7, 8))) << "asked twice";
}

// --- a Qt-backed child -----------------------------------------------------------------

// An edit over QLineEdit, as the standard controls build them: Qt does the
// editing, changes come back as EN_CHANGE through the parent.
class TTestEdit : public TWinControl {
 public:
  explicit TTestEdit(TComponent* AOwner) : TWinControl(AOwner) {
    // Sets the protected fields in the constructor, before any window exists, marking the control
    // Qt-backed and a tab stop.
    FQtBacked = true;
    FTabStop = true;
  }
  // Texts seen at each EN_CHANGE, plus the codes recorded by CNNotify.
  QStringList Changes;
  // Casts the widget CreateWidget built, so it is only meaningful while that widget exists.
  QLineEdit* Edit() { return static_cast<QLineEdit*>(Widget()); }

 protected:
  QWidget* CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) override {
    // A host QLineEdit seeded with the caption; each Qt text change sends EN_CHANGE to the parent,
    // which comes back to this control as CN_COMMAND.
    auto* edit = new THostWidget<QLineEdit>(this, ParentWidget);
    edit->setText(Params.Caption);
    QObject::connect(edit, &QLineEdit::textChanged, [this] { SendParentCommand(EN_CHANGE); });
    return edit;
  }
  void CNCommand(TMessage& Message) {
    // Only EN_CHANGE in WParam's high word is recorded, with the text at that moment, so typing
    // "ab" records "a" then "ab".
    if (Message.WParamHi() == EN_CHANGE) Changes << Edit()->text();
  }
  void CNNotify(TMessage& Message) {
    // Records the code from the NMHDR in LParam and answers 5, which the test expects as the
    // result of the parent's WM_NOTIFY.
    Changes << QStringLiteral("notify %1").arg(reinterpret_cast<NMHDR*>(Message.LParam)->code);
    Message.Result = 5;
  }
  // Sends a parent notification with WParam as its code and returns its result: WM_USER + 20 leads
  // to WM_NOTIFY on the form, then CN_NOTIFY here, giving 5.
  void WMUserNotify(TMessage& Message) { Message.Result = SendParentNotify(UINT(Message.WParam)); }
  // Claims characters and arrow keys; Tab is not among them, and the Tab test expects it to move
  // focus on.
  void WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL; }
  // Length of the Qt text in UTF-16 units.
  void WMGetTextLength(TMessage& Message) { Message.Result = Edit()->text().size(); }
  void WMGetText(TMessage& Message) {
    // WParam is the buffer size including the null, so left(WParam - 1) leaves room for it; copy_n
    // copies size + 1 units to bring the null from utf16(), and the result excludes it.
    const QString t = Edit()->text().left(qsizetype(Message.WParam) - 1);
    std::copy_n(reinterpret_cast<const WCHAR*>(t.utf16()), t.size() + 1, reinterpret_cast<WCHAR*>(Message.LParam));
    Message.Result = t.size();
  }

 public:
  TF_DECLARE_MESSAGES(TTestEdit)
};

// Routes each listed message id to its handler; WM_USER + 20 is the test's own way to trigger a
// notification.
TF_MESSAGE_MAP(TTestEdit, TWinControl) {
  return {
      TF_MESSAGE(CN_COMMAND, CNCommand),
      TF_MESSAGE(CN_NOTIFY, CNNotify),
      TF_MESSAGE(WM_USER + 20, WMUserNotify),
      TF_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
      TF_MESSAGE(WM_GETTEXTLENGTH, WMGetTextLength),
      TF_MESSAGE(WM_GETTEXT, WMGetText),
  };
}

class QtBackedTest : public VclFormTest {
 protected:
  void SetUp() override {
    // The edit is placed, focused and pumped before the logs attach, so its creation and first
    // focus messages stay out of what the tests check.
    VclFormTest::SetUp();
    Edit = new TTestEdit(Form.get());
    Edit->SetName(QStringLiteral("edit"));
    Edit->SetBounds(10, 200, 150, 24);
    Edit->SetParent(Form.get());
    Edit->SetFocus();
    Pump();
    Log.Attach(Form.get());
    Log.Attach(Edit);
  }
  TTestEdit* Edit = nullptr;
  TMessageLog Log;
};

TEST_F(QtBackedTest, TypingReachesQtAndChangesComeBackReflected) {
  ASSERT_TRUE(Edit->Focused());
  Type(QStringLiteral("ab"));
  EXPECT_EQ(Edit->Text(), QStringLiteral("ab"));
  EXPECT_EQ(Edit->Changes, (QStringList{"a", "ab"}));
  // The parent gets WM_COMMAND, the edit the reflected CN_COMMAND.
  EXPECT_EQ(Log.Lines({WM_COMMAND, CN_COMMAND}).size(), 4);
  EXPECT_TRUE(Log.Lines({WM_COMMAND, CN_COMMAND})[0].startsWith(u"form WM_COMMAND"));
  EXPECT_TRUE(Log.Lines({WM_COMMAND, CN_COMMAND})[1].startsWith(u"edit CN_COMMAND"));
  // Navigation keys go to Qt with WM_KEYDOWN.
  Key(VK_HOME);
  Type(QStringLiteral("x"));
  EXPECT_EQ(Edit->Text(), QStringLiteral("xab"));
}

TEST_F(QtBackedTest, NotificationsAreReflectedWithTheirResult) {
  // WM_USER + 20 with code 1234 ends in CNNotify, answering 5. The WM_COMMAND below has LParam 0,
  // naming no child window, so nothing is reflected and the form returns 0.
  EXPECT_EQ(Edit->Perform(WM_USER + 20, 1234, 0), 5);
  EXPECT_EQ(Edit->Changes, QStringList{"notify 1234"});
  EXPECT_EQ(Log.Lines({WM_NOTIFY, CN_NOTIFY}), (QStringList{"form WM_NOTIFY 0", "edit CN_NOTIFY 0"}));
  // A command from a window that is not a child stays with the parent.
  EXPECT_EQ(Form->Perform(WM_COMMAND, MAKEWPARAM(0, EN_CHANGE), 0), 0);
  EXPECT_EQ(Log.Lines({CN_COMMAND}).size(), 0);
}

TEST_F(QtBackedTest, KeyPressCanDropOrReplaceTheCharacter) {
  // An empty QChar drops the key and any other value replaces it: "azb" becomes "A", nothing, "B",
  // giving "AB".
  Edit->OnKeyPress = [](TObject*, QChar& key) {
    if (key == u'z') key = QChar();
    else key = key.toUpper();
  };
  Type(QStringLiteral("azb"));
  EXPECT_EQ(Edit->Text(), QStringLiteral("AB"));
}

TEST_F(QtBackedTest, SentAndPostedKeyMessagesReachQt) {
  // Posted and sent WM_CHAR both insert; HOME moves the caret so "s" goes first, and character 8
  // removes the character before the caret, the "s", leaving "qr".
  PostMessage(Edit->Handle(), WM_CHAR, u'q', 0);
  Pump();
  Edit->Perform(WM_CHAR, u'r', 0);
  EXPECT_EQ(Edit->Text(), QStringLiteral("qr"));
  Edit->Perform(WM_KEYDOWN, VK_HOME, 0);
  Edit->Perform(WM_CHAR, u's', 0);
  EXPECT_EQ(Edit->Text(), QStringLiteral("sqr"));
  Edit->Perform(WM_CHAR, 8, 0);  // backspace
  EXPECT_EQ(Edit->Text(), QStringLiteral("qr"));
}

TEST_F(QtBackedTest, TabLeavesTheEditAndClicksFocusIt) {
  // Tab moves focus from the edit to A, logged as WM_KILLFOCUS naming a as the window that gets
  // focus; a click on the edit brings focus back.
  Key(VK_TAB);
  EXPECT_TRUE(A->Focused());
  EXPECT_EQ(Log.Lines({WM_KILLFOCUS}), QStringList{"edit WM_KILLFOCUS a"});
  Click(Edit, 5, 5);
  EXPECT_TRUE(Edit->Focused());
}

}  // namespace
