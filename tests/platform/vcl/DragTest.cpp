// Dragging a control onto another control of the program: the order of the
// start, over, drop and end events and of the CM_DRAG messages, thresholds,
// cancelling, the cursor, drag objects, DragMode dmAutomatic, and controls
// that go away while they are dragged or dragged over.

#include <QApplication>
#include <QCursor>
#include <map>

#include "tests/platform/vcl/ControlsTestSupport.h"

using namespace vcltest;

namespace {

QString NameOf(TObject* Object) {
  if (!Object) return QStringLiteral("-");
  if (auto* c = dynamic_cast<TComponent*>(Object)) return c->Name();
  return QStringLiteral("object");
}

const char* StateName(TDragState State) {
  switch (State) {
    case dsDragEnter: return "enter";
    case dsDragLeave: return "leave";
    case dsDragMove: return "move";
  }
  return "?";
}

// A drag object of the program's own; counts its instances.
class TNamedDragObject : public TDragObjectEx {
 public:
  explicit TNamedDragObject(int* Alive) : FAlive(Alive) { ++*FAlive; }
  ~TNamedDragObject() override { --*FAlive; }

 private:
  int* FAlive;
};

class DragTest : public VclFormTest {
 protected:
  void SetUp() override {
    VclFormTest::SetUp();
    for (TRecordingControl* c : {A, B, C}) {
      Log.Attach(c);
      Wire(c);
    }
    Events.clear();
  }

  void TearDown() override {
    CancelDrag();
    VclFormTest::TearDown();
  }

  // Records the drag events of a control; Accepts[name] answers OnDragOver
  // (a control left out of Accepts has no OnDragOver at all).
  void Wire(TControl* C) {
    C->OnStartDrag = [this](TObject* Sender, TDragObject*&) {
      Events << NameOf(Sender) + QStringLiteral(" StartDrag");
    };
    C->OnDragOver = [this](TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept) {
      Events << QStringLiteral("%1 DragOver %2 %3 %4,%5")
                    .arg(NameOf(Sender), QLatin1String(StateName(State)), NameOf(Source))
                    .arg(X)
                    .arg(Y);
      Accept = Accepts.count(NameOf(Sender)) ? Accepts[NameOf(Sender)] : true;
    };
    C->OnDragDrop = [this](TObject* Sender, TObject* Source, int X, int Y) {
      Events << QStringLiteral("%1 DragDrop %2 %3,%4 dragging=%5")
                    .arg(NameOf(Sender), NameOf(Source))
                    .arg(X)
                    .arg(Y)
                    .arg(A->Dragging() ? 1 : 0);
    };
    C->OnEndDrag = [this](TObject* Sender, TObject* Target, int X, int Y) {
      Events << QStringLiteral("%1 EndDrag %2 %3,%4").arg(NameOf(Sender), NameOf(Target)).arg(X).arg(Y);
    };
  }

  // The recorded events of the drag (keys and mouse events left out).
  QStringList DragEvents() const { return Events.filter(QStringLiteral("Drag")); }

  // Presses a at (20, 20), which begins a drag there.
  void PressToDrag(bool Immediate, int Threshold = -1) {
    A->OnMouseDown = [this, Immediate, Threshold](TObject*, TMouseButton, TShiftState, int, int) {
      A->BeginDrag(Immediate, Threshold);
    };
    MouseDown(A, 20, 20);
    A->OnMouseDown = nullptr;
  }

  // The drag messages as "name code", the code spelled out.
  QStringList DragMessages() const {
    QStringList out;
    const char* names[] = {"enter", "leave", "move", "drop", "cancel", "find"};
    for (const TLoggedMessage& m : Log.Entries())
      if (m.Msg == CM_DRAG) out << QStringLiteral("%1 %2").arg(m.Control, QLatin1String(names[m.WParam]));
    return out;
  }

  TMessageLog Log;
  std::map<QString, bool> Accepts;
};

// --- the order of a drag ------------------------------------------------------

TEST_F(DragTest, EachWayOfEndingTellsTheTargetAndTheSourceInOrder) {
  struct TCase {
    const char* Name;
    std::map<QString, bool> Accepts;
    bool RemoveCHandler;            // c without OnDragOver
    std::function<void()> Gesture;  // after the press on a at (20, 20)
    QStringList Events;             // after "a StartDrag"
    QStringList Messages;
  };
  const TCase cases[] = {
      {"dropped on b, which accepts",
       {},
       false,
       [&] {
         MouseMove(A, 30, 20);  // 10 px: the drag is on, over a
         MouseMove(B, 10, 20);
         MouseMove(B, 12, 21);
         MouseUp(B, 12, 21);
       },
       {"a DragOver enter a 30,20", "a DragOver leave a 130,20", "b DragOver enter a 10,20", "b DragOver move a 12,21",
        "b DragOver move a 12,21", "b DragDrop a 12,21 dragging=0", "a EndDrag b 12,21"},
       {"a enter", "a leave", "b enter", "b move", "b move", "b drop"}},
      {"released over b, which refuses",
       {{"b", false}},
       false,
       [&] {
         MouseMove(B, 10, 20);
         MouseUp(B, 10, 20);
       },
       {"b DragOver enter a 10,20", "b DragOver move a 10,20", "b DragOver leave a 10,20", "a EndDrag - 0,0"},
       {"b enter", "b move", "b leave"}},
      {"b refuses first, then accepts where the mouse stops",
       {{"b", false}},
       false,
       [&] {
         MouseMove(B, 10, 20);
         Accepts["b"] = true;
         MouseMove(B, 40, 20);
         MouseUp(B, 40, 20);
       },
       {"b DragOver enter a 10,20", "b DragOver move a 40,20", "b DragOver move a 40,20",
        "b DragDrop a 40,20 dragging=0", "a EndDrag b 40,20"},
       {"b enter", "b move", "b move", "b drop"}},
      {"Escape over b cancels",
       {},
       false,
       [&] {
         MouseMove(B, 10, 20);
         Key(VK_ESCAPE);
         MouseUp(B, 10, 20);
       },
       {"b DragOver enter a 10,20", "b DragOver leave a 10,20", "a EndDrag - 0,0"},
       {"b enter", "b leave"}},
      {"the right button cancels",
       {},
       false,
       [&] {
         MouseMove(B, 10, 20);
         MouseDown(B, 10, 20, mbRight);
         MouseUp(B, 10, 20, mbRight);
         MouseUp(B, 10, 20);
       },
       {"b DragOver enter a 10,20", "b DragOver leave a 10,20", "a EndDrag - 0,0"},
       {"b enter", "b leave"}},
      {"from b on to c, dropped there",
       {},
       false,
       [&] {
         MouseMove(B, 10, 20);
         MouseMove(C, 10, 20);
         MouseUp(C, 10, 20);
       },
       {"b DragOver enter a 10,20", "b DragOver leave a 130,20", "c DragOver enter a 10,20", "c DragOver move a 10,20",
        "c DragDrop a 10,20 dragging=0", "a EndDrag c 10,20"},
       {"b enter", "b leave", "c enter", "c move", "c drop"}},
      {"c has no OnDragOver: it refuses",
       {},
       true,
       [&] {
         MouseMove(C, 10, 20);
         MouseUp(C, 10, 20);
       },
       {"a EndDrag - 0,0"},
       {"c enter", "c move", "c leave"}},
      {"dropped outside every control of the form",
       {},
       false,
       [&] {
         MouseMove(B, 10, 100);  // the form itself, below b
         MouseUp(B, 10, 100);
       },
       {"a EndDrag - 0,0"},
       {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Accepts = c.Accepts;
    C->OnDragOver = nullptr;
    Wire(C);
    if (c.RemoveCHandler) C->OnDragOver = nullptr;
    Events.clear();
    PressToDrag(false);
    EXPECT_TRUE(A->Dragging());
    Log.Clear();
    c.Gesture();
    EXPECT_EQ(DragMessages(), c.Messages);
    QStringList expected{"a StartDrag"};
    expected << c.Events;
    EXPECT_EQ(DragEvents(), expected);
    EXPECT_FALSE(A->Dragging());
    EXPECT_EQ(ActiveDragObject(), nullptr);
    EXPECT_EQ(DragCursorShown(), crDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(A->MouseCapture());
  }
}

TEST_F(DragTest, NoMouseMessageReachesAWindowWhileTheDragHasTheMouse) {
  PressToDrag(false);
  Log.Clear();
  MouseMove(A, 40, 20);
  MouseMove(B, 10, 20);
  MouseUp(B, 10, 20);
  EXPECT_EQ(Log.Lines({WM_MOUSEMOVE, WM_LBUTTONUP, WM_SETCURSOR}), QStringList());
  EXPECT_FALSE(Events.contains(QStringLiteral("a Click")));
  // Afterwards the mouse is everybody's again.
  Events.clear();
  Click(B, 5, 5);
  EXPECT_EQ(Events, (QStringList{"b MouseDown 0 L 5,5", "b Click", "b MouseUp 0 - 5,5"}));
}

// --- threshold -------------------------------------------------------------------

TEST_F(DragTest, TheDragWaitsForItsThresholdInXOrY) {
  struct TCase {
    int Threshold;  // -1: the mouse's (5)
    TPoint Move;    // from the press at (20, 20)
    bool Started;
  };
  const TCase cases[] = {
      {8, {7, 0}, false}, {8, {8, 0}, true},   {8, {0, -7}, false}, {8, {0, -8}, true},
      {8, {7, 7}, false}, {-1, {4, 0}, false}, {-1, {5, 0}, true},  {1, {0, 1}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "threshold " << c.Threshold << " move " << c.Move.X << "," << c.Move.Y);
    Events.clear();
    PressToDrag(false, c.Threshold);
    Log.Clear();
    MouseMove(A, 20 + c.Move.X, 20 + c.Move.Y);
    EXPECT_EQ(DragStarted(), c.Started);
    EXPECT_EQ(DragMessages().size(), c.Started ? 1 : 0);
    MouseUp(A, 20 + c.Move.X, 20 + c.Move.Y);
    // A press that never became a drag ends quietly: no target heard of it.
    EXPECT_EQ(DragEvents().last(), c.Started ? QStringLiteral("a EndDrag a %1,%2").arg(20 + c.Move.X).arg(20 + c.Move.Y)
                                             : QStringLiteral("a EndDrag - 0,0"));
    EXPECT_FALSE(A->Dragging());
  }
}

TEST_F(DragTest, ASecondBeginDragWhileOneIsUnderWayIsIgnored) {
  PressToDrag(false);
  B->BeginDrag(true);
  EXPECT_TRUE(A->Dragging());
  EXPECT_FALSE(B->Dragging());
  EXPECT_EQ(DragSourceControl(), A);
  B->EndDrag(true);  // not b's drag: nothing happens
  EXPECT_TRUE(A->Dragging());
  A->EndDrag(true);  // still below the threshold: ends without a drop
  MouseUp(A, 20, 20);
  EXPECT_EQ(DragEvents(), (QStringList{"a StartDrag", "a EndDrag - 0,0"}));
}

// --- cursor ------------------------------------------------------------------------

TEST_F(DragTest, TheCursorIsTheSourcesDragCursorWhereAcceptedAndNoDropElsewhere) {
  A->SetDragCursor(crMultiDrag);
  Accepts["c"] = false;
  PressToDrag(false);
  EXPECT_EQ(DragCursorShown(), crDefault);  // not yet past the threshold
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  struct TStep {
    TControl* Over;
    TPoint At;
    TCursor Cursor;
  };
  const TStep steps[] = {
      {B, {10, 20}, crMultiDrag}, {C, {10, 20}, crNoDrop}, {B, {50, 5}, crMultiDrag}, {B, {10, 100}, crNoDrop}};
  for (const TStep& s : steps) {
    SCOPED_TRACE(testing::Message() << s.Over->Name().toStdString() << " " << s.At.X << "," << s.At.Y);
    MouseMove(s.Over, s.At.X, s.At.Y);
    EXPECT_EQ(DragCursorShown(), s.Cursor);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    const QCursor want = Screen->Cursors(s.Cursor);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), want.shape());
  }
  MouseUp(B, 10, 100);
  EXPECT_EQ(DragCursorShown(), crDefault);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// --- drag objects --------------------------------------------------------------------

TEST_F(DragTest, ADragObjectHandedOverIsTheSourceOfTheEventsAndFreedWhenItSaysSo) {
  int alive = 0;
  // The program's own object: the drag does not free it.
  struct TKept : TDragObject {
    explicit TKept(int* Alive) : FAlive(Alive) { ++*FAlive; }
    ~TKept() override { --*FAlive; }
    int* FAlive;
  };
  struct TCase {
    const char* Name;
    std::function<TDragObject*()> Make;
    int AliveAfter;
  };
  const TCase cases[] = {
      {"an object freed by the drag", [&] { return new TNamedDragObject(&alive); }, 0},
      {"the program's own object", [&] { return new TKept(&alive); }, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDragObject* handed = nullptr;
    A->OnStartDrag = [&](TObject*, TDragObject*& DragObject) { DragObject = handed = c.Make(); };
    Events.clear();
    PressToDrag(false, 0);
    EXPECT_EQ(ActiveDragObject(), handed);
    MouseMove(B, 12, 10);
    MouseUp(B, 12, 10);
    EXPECT_EQ(DragEvents(), (QStringList{"b DragOver enter object 12,10", "b DragOver move object 12,10",
                                         "b DragDrop object 12,10 dragging=0", "a EndDrag b 12,10"}));
    EXPECT_EQ(alive, c.AliveAfter);
    if (alive) delete handed;
  }
}

TEST_F(DragTest, TheDragObjectKnowsTargetPositionAndHowItEnded) {
  bool sawDropped = false;
  TPoint targetPos, screenPos;
  TControl* target = nullptr;
  B->OnDragDrop = [&](TObject*, TObject*, int, int) {
    TDragObject* o = ActiveDragObject();
    EXPECT_EQ(o, nullptr);  // the drag is over before the drop is told
  };
  struct TWatch : TDragControlObjectEx {
    using TDragControlObjectEx::TDragControlObjectEx;
    std::function<void(TDragObject*)> OnFinished;
    void Finished(TObject*, int, int, bool) override { OnFinished(this); }
  };
  A->OnStartDrag = [&](TObject*, TDragObject*& DragObject) {
    auto* w = new TWatch(A);
    w->OnFinished = [&](TDragObject* o) {
      sawDropped = o->Dropped() && o->Cancelling();
      target = o->DragTarget();
      targetPos = o->DragTargetPos();
      screenPos = o->DragPos();
    };
    DragObject = w;
  };
  PressToDrag(true);
  MouseMove(B, 33, 14);
  MouseUp(B, 33, 14);
  EXPECT_TRUE(sawDropped);
  EXPECT_EQ(target, B);
  EXPECT_EQ(targetPos, TPoint(33, 14));
  EXPECT_EQ(screenPos, B->ClientToScreen(TPoint(33, 14)));
  // Handed over, the drag object itself is the events' source, though it
  // stands for a control.
  EXPECT_TRUE(Events.contains(QStringLiteral("b DragOver enter object 33,14")));
}

// --- DragMode ----------------------------------------------------------------------------

TEST_F(DragTest, DragModeAutomaticStartsADragInsteadOfThePress) {
  struct TCase {
    bool Immediate;
    QStringList AfterPress;
  };
  const TCase cases[] = {
      {true, {"a StartDrag", "a DragOver enter a 20,20"}},
      {false, {"a StartDrag"}},
  };
  A->SetDragMode(dmAutomatic);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Immediate);
    Mouse->SetDragImmediate(c.Immediate);
    Events.clear();
    MouseDown(A, 20, 20);
    EXPECT_EQ(Events, c.AfterPress);  // no MouseDown event: the press went to the drag
    EXPECT_TRUE(A->Dragging());
    MouseMove(B, 10, 10);
    MouseUp(B, 10, 10);
    EXPECT_EQ(Events.last(), QStringLiteral("a EndDrag b 10,10"));
    EXPECT_FALSE(A->Dragging());
  }
  Mouse->SetDragImmediate(true);
  A->SetDragMode(dmManual);
  Events.clear();
  Click(A, 20, 20);
  EXPECT_EQ(Events, (QStringList{"a MouseDown 0 L 20,20", "a Click", "a MouseUp 0 - 20,20"}));
}

// --- controls that go away, and the capture ---------------------------------------------

// A target's handler of the drag leaving it may free the control the drag
// moves onto: the drag goes on over what is there now.
TEST_F(DragTest, ALeaveThatFreesTheNextTargetEndsSoundly) {
  B->OnDragOver = [this](TObject*, TObject*, int X, int Y, TDragState State, bool& Accept) {
    Events << QStringLiteral("b DragOver %1 %2,%3").arg(QLatin1String(StateName(State))).arg(X).arg(Y);
    if (State == dsDragLeave && C) {
      delete C;
      C = nullptr;
    }
  };
  PressToDrag(true);
  MouseMove(B, 10, 20);
  Events.clear();
  // Straight from b onto c (the form's client point).
  MouseMove(Form.get(), 260, 30);
  EXPECT_EQ(C, nullptr);
  MouseUp(Form.get(), 260, 30);
  EXPECT_EQ(DragEvents(), (QStringList{"b DragOver leave 130,20", "a EndDrag - 0,0"}));
  EXPECT_EQ(ActiveDragObject(), nullptr);
}

// OnStartDrag runs before the drag is under way: a handler that frees the
// source (a program closing what a person began to drag) leaves no drag
// behind, frees the object it handed over for the drag to free, and gives
// the mouse back to the other controls.
TEST_F(DragTest, ASourceFreedByItsOwnStartDragLeavesNoDrag) {
  int alive = 0;
  struct TCase {
    const char* Name;
    bool Automatic;
    bool HandsOver;
  };
  const TCase cases[] = {
      {"BeginDrag in the press", false, false},
      {"BeginDrag in the press, an object handed over", false, true},
      {"DragMode dmAutomatic", true, false},
      {"DragMode dmAutomatic, an object handed over", true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (!A) Wire(A = Make(QStringLiteral("a"), 10));
    Pump();
    A->SetDragMode(c.Automatic ? dmAutomatic : dmManual);
    if (!c.Automatic)
      A->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { A->BeginDrag(false, 4); };
    A->OnStartDrag = [this, &alive, c](TObject* Sender, TDragObject*& DragObject) {
      if (c.HandsOver) DragObject = new TNamedDragObject(&alive);
      A = nullptr;
      delete Sender;
    };
    MouseDown(A, 20, 20);
    EXPECT_EQ(A, nullptr);
    EXPECT_EQ(ActiveDragObject(), nullptr);
    EXPECT_EQ(DragSourceControl(), nullptr);
    EXPECT_EQ(alive, 0);
    // The release and the next click are the other control's.
    MouseUp(Form.get(), 20, 20);
    Events.clear();
    Click(B, 12, 10);
    EXPECT_EQ(Events, (QStringList{"b MouseDown 0 L 12,10", "b Click", "b MouseUp 0 - 12,10"}));
  }
}

TEST_F(DragTest, ControlsDestroyedOrTheCaptureLostEndTheDragSoundly) {
  struct TCase {
    const char* Name;
    std::function<void()> Interrupt;  // with the drag over b
    QStringList Events;               // after b heard the drag enter
    bool SourceAlive;
  };
  const TCase cases[] = {
      {"the target is destroyed",
       [&] {
         delete B;
         B = nullptr;
       },
       {"a EndDrag - 0,0"},
       true},
      {"the source is destroyed",
       [&] {
         delete A;
         A = nullptr;
       },
       {"b DragOver leave - 10,20"},
       false},
      {"another control takes the capture",
       [&] { C->SetMouseCapture(true); },
       {"b DragOver leave a 10,20", "a EndDrag - 0,0"},
       true},
      {"WM_CANCELMODE to the source",
       [&] { A->Perform(WM_CANCELMODE, 0, 0); },
       {"b DragOver leave a 10,20", "a EndDrag - 0,0"},
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (!A) Wire(A = Make(QStringLiteral("a"), 10));
    if (!B) Wire(B = Make(QStringLiteral("b"), 130));
    Pump();
    PressToDrag(true);
    MouseMove(B, 10, 20);
    ASSERT_EQ(DragEvents().last(), QStringLiteral("b DragOver enter a 10,20"));
    Events.clear();
    c.Interrupt();
    // The release where b was (the form's client point).
    MouseUp(Form.get(), 140, 30);
    if (C->MouseCapture()) C->SetMouseCapture(false);
    EXPECT_EQ(DragEvents(), c.Events);
    EXPECT_EQ(ActiveDragObject(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(A != nullptr, c.SourceAlive);
  }
}

}  // namespace
