// Size constraints, alignment with margins, the ShowHint a control takes from
// its parent, and the framework properties a control publishes (nested
// objects and a reference to a pop-up menu) through component streaming.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "platform/rtl/Classes.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/harness/Harness.h"
#include "tests/platform/vcl/VclTestSupport.h"

// Streamed classes live at global scope so that their class names are plain.

// A control publishing the framework's layout, hint, buffering and menu
// properties, as the library's controls do.
class TSizingProbe : public TCustomControl {
 public:
  TF_DECLARE_PUBLISHED(TSizingProbe)
  using TCustomControl::TCustomControl;
};

TF_PUBLISHED(TSizingProbe, TComponent) {
  using C = TSizingProbe;
  return TPublished<C>()
      .Enum("Align", &C::Align, &C::SetAlign)
      .Default(alNone)
      .Integer("Width", &C::Width, &C::SetWidth)
      .Integer("Height", &C::Height, &C::SetHeight)
      .Boolean("AlignWithMargins", &C::AlignWithMargins, &C::SetAlignWithMargins)
      .Default(false)
      .Object("Margins", &C::Margins, &C::SetMargins)
      .Object("Constraints", &C::Constraints, &C::SetConstraints)
      .Boolean("DoubleBuffered", &C::DoubleBuffered, &C::SetDoubleBuffered)
      .Default(false)
      .Boolean("ParentShowHint", &C::ParentShowHint, &C::SetParentShowHint)
      .Default(true)
      .Boolean("ShowHint", &C::ShowHint, &C::SetShowHint)
      .Stored([](const C& c) { return !c.ParentShowHint(); })
      .Object("PopupMenu", &C::PopupMenu, &C::SetPopupMenu);
}

// The root of a streamed form: it owns the controls and the menus.
class TSizingRoot : public TComponent {
 public:
  TF_DECLARE_PUBLISHED(TSizingRoot)
  using TComponent::TComponent;
};

TF_PUBLISHED(TSizingRoot, TComponent) { return TPublished<TSizingRoot>(); }

namespace {

using vcltest::WriteToBytes;

std::unique_ptr<TComponent> ReadFromBytes(const QByteArray& Bytes) {
  TBytesStream stream(Bytes);
  return stream.ReadComponent();
}

// --- alignment with margins and constraints --------------------------------

struct TMarginBox {
  int L, T, R, B;
};

TEST(ControlSizing, AlignmentHonoursMarginsAndConstraints) {
  struct TCase {
    const char* Name;
    int ParentW, ParentH;
    TAlign Align;
    bool WithMargins;
    TMarginBox Margins;
    int MinW, MinH, MaxW, MaxH;  // constraints (0: none)
    TRect Expected;              // the child's bounds (it starts 50 x 40)
  };
  const TMarginBox m3{3, 3, 3, 3};
  const TMarginBox odd{5, 6, 7, 8};
  const TCase cases[] = {
      {"top, no margins", 400, 300, alTop, false, m3, 0, 0, 0, 0, TRect(0, 0, 400, 40)},
      {"top, margins off are ignored", 400, 300, alTop, false, odd, 0, 0, 0, 0, TRect(0, 0, 400, 40)},
      {"top, default margins", 400, 300, alTop, true, m3, 0, 0, 0, 0, TRect(3, 3, 397, 43)},
      {"top, margins", 400, 300, alTop, true, odd, 0, 0, 0, 0, TRect(5, 6, 393, 46)},
      {"bottom, margins", 400, 300, alBottom, true, odd, 0, 0, 0, 0, TRect(5, 252, 393, 292)},
      {"left, margins", 400, 300, alLeft, true, odd, 0, 0, 0, 0, TRect(5, 6, 55, 292)},
      {"right, margins", 400, 300, alRight, true, odd, 0, 0, 0, 0, TRect(343, 6, 393, 292)},
      {"client, margins", 400, 300, alClient, true, odd, 0, 0, 0, 0, TRect(5, 6, 393, 292)},
      {"client, small parent", 200, 100, alClient, true, m3, 0, 0, 0, 0, TRect(3, 3, 197, 97)},
      {"client, largest size", 400, 300, alClient, false, m3, 0, 0, 200, 100, TRect(0, 0, 200, 100)},
      {"client, margins and largest size", 400, 300, alClient, true, odd, 0, 0, 200, 100, TRect(5, 6, 205, 106)},
      {"top, smallest height", 400, 300, alTop, false, m3, 0, 60, 0, 0, TRect(0, 0, 400, 60)},
      {"top, largest width", 400, 300, alTop, false, m3, 0, 0, 250, 0, TRect(0, 0, 250, 40)},
      {"left, largest width", 400, 300, alLeft, false, m3, 0, 0, 30, 0, TRect(0, 0, 30, 300)},
      {"right, largest height", 400, 300, alRight, true, m3, 0, 0, 0, 120, TRect(347, 3, 397, 123)},
      {"client, smallest width beyond the parent", 400, 300, alClient, false, m3, 500, 0, 0, 0, TRect(0, 0, 500, 300)},
      {"bottom, smallest height", 400, 300, alBottom, false, m3, 0, 70, 0, 0, TRect(0, 230, 400, 300)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm form(nullptr);
    form.SetBounds(0, 0, c.ParentW, c.ParentH);
    auto* child = new TSizingProbe(&form);
    child->SetBounds(0, 0, 50, 40);
    child->Margins()->SetBounds(c.Margins.L, c.Margins.T, c.Margins.R, c.Margins.B);
    child->SetAlignWithMargins(c.WithMargins);
    child->Constraints()->SetMinWidth(c.MinW);
    child->Constraints()->SetMinHeight(c.MinH);
    child->Constraints()->SetMaxWidth(c.MaxW);
    child->Constraints()->SetMaxHeight(c.MaxH);
    child->SetParent(&form);
    child->SetAlign(c.Align);
    EXPECT_EQ(child->BoundsRect(), c.Expected);
  }
}

// Controls aligned one after another: each takes its margins off the area
// the next ones share; a constrained control gives up only what it took.
TEST(ControlSizing, AlignedNeighboursShareWhatTheMarginsLeave) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 300);
  auto make = [&](TAlign Align, bool Margins, int W, int H) {
    auto* c = new TSizingProbe(&form);
    c->SetBounds(0, 0, W, H);
    c->SetAlignWithMargins(Margins);
    c->SetParent(&form);
    c->SetAlign(Align);
    return c;
  };
  TSizingProbe* top = make(alTop, true, 10, 40);      // 3 around
  TSizingProbe* left = make(alLeft, false, 60, 10);   // constrained below
  TSizingProbe* right = make(alRight, true, 50, 10);  // margins 1, 2, 4, 8
  right->Margins()->SetBounds(1, 2, 4, 8);
  TSizingProbe* client = make(alClient, false, 1, 1);
  left->Constraints()->SetMaxWidth(45);
  EXPECT_EQ(top->BoundsRect(), TRect(3, 3, 397, 43));
  EXPECT_EQ(left->BoundsRect(), TRect(0, 46, 45, 300));
  EXPECT_EQ(right->BoundsRect(), TRect(346, 48, 396, 292));
  EXPECT_EQ(client->BoundsRect(), TRect(45, 46, 345, 300));
  // The parent grows: everything follows.
  form.SetBounds(0, 0, 500, 400);
  EXPECT_EQ(top->BoundsRect(), TRect(3, 3, 497, 43));
  EXPECT_EQ(right->BoundsRect(), TRect(446, 48, 496, 392));
  EXPECT_EQ(client->BoundsRect(), TRect(45, 46, 445, 400));
  // Margins off: the control takes the whole width again.
  top->SetAlignWithMargins(false);
  EXPECT_EQ(top->BoundsRect(), TRect(0, 0, 500, 40));
  EXPECT_EQ(client->BoundsRect(), TRect(45, 40, 445, 400));
}

// --- constraints on their own ----------------------------------------------

TEST(ControlSizing, SetBoundsStaysWithinTheConstraints) {
  struct TCase {
    const char* Name;
    int MinW, MinH, MaxW, MaxH;
    int W, H;  // asked for
    int ExpectW, ExpectH;
  };
  const TCase cases[] = {
      {"no constraints", 0, 0, 0, 0, 1000, 1, 1000, 1},
      {"too wide and too low", 20, 30, 200, 300, 1000, 1, 200, 30},
      {"too narrow and too high", 20, 30, 200, 300, 5, 900, 20, 300},
      {"within", 20, 30, 200, 300, 100, 100, 100, 100},
      {"only a minimum", 20, 30, 0, 0, 1000, 1000, 1000, 1000},
      {"exactly the bounds", 20, 30, 20, 30, 1000, 0, 20, 30},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSizingProbe control(nullptr);
    control.Constraints()->SetMinWidth(c.MinW);
    control.Constraints()->SetMinHeight(c.MinH);
    control.Constraints()->SetMaxWidth(c.MaxW);
    control.Constraints()->SetMaxHeight(c.MaxH);
    control.SetBounds(7, 9, c.W, c.H);
    EXPECT_EQ(control.BoundsRect(), TRect(7, 9, 7 + c.ExpectW, 9 + c.ExpectH));
  }
}

TEST(ControlSizing, ConstraintsKeepTheirOrderAndApplyAtOnce) {
  TSizingProbe control(nullptr);
  control.SetBounds(0, 0, 100, 100);
  TSizeConstraints* k = control.Constraints();
  k->SetMaxWidth(60);  // applies to the current size at once
  EXPECT_EQ(control.Width(), 60);
  k->SetMinHeight(150);
  EXPECT_EQ(control.Height(), 150);
  // A maximum below the minimum lowers the minimum, and the other way round.
  k->SetMinWidth(50);
  k->SetMaxWidth(40);
  EXPECT_EQ(k->MinWidth(), 40);
  EXPECT_EQ(control.Width(), 40);
  k->SetMinHeight(10);
  k->SetMaxHeight(100);
  k->SetMinHeight(120);
  EXPECT_EQ(k->MaxHeight(), 120);
  EXPECT_EQ(control.Height(), 120);
  // Negative sizes are refused and change nothing.
  EXPECT_THROW(k->SetMaxWidth(-1), ERangeError);
  EXPECT_THROW(k->SetMinHeight(-5), ERangeError);
  EXPECT_EQ(k->MaxWidth(), 40);
  EXPECT_EQ(k->MinHeight(), 120);
  // Assign copies all four bounds in one change.
  TSizingProbe other(nullptr);
  other.SetBounds(0, 0, 10, 10);
  other.SetConstraints(k);
  EXPECT_EQ(other.Constraints()->MinWidth(), 40);
  EXPECT_EQ(other.Constraints()->MaxHeight(), 120);
  EXPECT_EQ(other.BoundsRect(), TRect(0, 0, 40, 120));
}

// --- ShowHint from the parent ----------------------------------------------

TEST(ControlSizing, ShowHintFollowsTheParentUntilSetOwnWay) {
  struct TCase {
    const char* Name;
    bool ParentHint;
    bool SetChildOwn;  // the child's ShowHint set to false before it is placed
    bool Expected;
  };
  const TCase cases[] = {
      {"parent on, child takes it", true, false, true},
      {"parent off, child takes it", false, false, false},
      {"parent on, child's own off", true, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm form(nullptr);
    form.SetShowHint(c.ParentHint);
    auto* panel = new TSizingProbe(&form);
    auto* leaf = new TSizingProbe(&form);
    if (c.SetChildOwn) panel->SetShowHint(false);
    panel->SetParent(&form);
    leaf->SetParent(panel);
    EXPECT_EQ(panel->ShowHint(), c.Expected);
    EXPECT_EQ(panel->ParentShowHint(), !c.SetChildOwn);
    EXPECT_EQ(leaf->ShowHint(), c.Expected) << "the grandchild follows its own parent";
  }
}

TEST(ControlSizing, AChangeOfShowHintReachesTheChildrenThatTakeIt) {
  TForm form(nullptr);
  auto* panel = new TSizingProbe(&form);
  auto* follower = new TSizingProbe(&form);
  auto* own = new TSizingProbe(&form);
  panel->SetParent(&form);
  follower->SetParent(panel);
  own->SetParent(panel);
  own->SetShowHint(false);
  form.SetShowHint(true);
  EXPECT_TRUE(panel->ShowHint());
  EXPECT_TRUE(follower->ShowHint());
  EXPECT_FALSE(own->ShowHint());
  EXPECT_FALSE(own->ParentShowHint());
  form.SetShowHint(false);
  EXPECT_FALSE(follower->ShowHint());
  // Taking the parent's again.
  form.SetShowHint(true);
  own->SetParentShowHint(true);
  EXPECT_TRUE(own->ShowHint());
}

// A windowed control placed and sized at the ends of the integers (as a
// stream or a program may give it) keeps those bounds; its widget stands at
// the edge of what Qt places instead of wrapping around, and moving it
// there and back leaves the window system standing. Its painted image has
// a bounded size (the widget's whole height once took ten gigabytes and
// two minutes at each paint).
TEST(ControlSizing, BoundsAtTheEndsOfTheIntegersStayTheControls) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  TForm form(nullptr);
  form.SetBounds(10, 10, 300, 200);
  ASSERT_TRUE(vcltest::ShowAndActivate(&form));
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(20, 20, 100, 40);
  vcltest::Pump();
  const TRect bounds[] = {{kMax, 20, kMax, 60}, {kMin, 20, kMin + 100, 60}, {20, kMax, 120, kMax}, {20, 20, kMax, kMax},
                          {20, 20, 180, kMax},  {20, 20, kMax, 60},         {20, 20, 120, 60}};
  for (const TRect& b : bounds) {
    panel->SetBounds(b.Left, b.Top, int(int64_t(b.Right) - b.Left), int(int64_t(b.Bottom) - b.Top));
    vcltest::Pump();
    EXPECT_EQ(panel->Left(), b.Left);
    EXPECT_EQ(panel->Top(), b.Top);
    const QRect widget = panel->Widget()->geometry();
    EXPECT_LE(std::abs(int64_t(widget.left())), int64_t(QWIDGETSIZE_MAX));
    EXPECT_LE(std::abs(int64_t(widget.top())), int64_t(QWIDGETSIZE_MAX));
    EXPECT_LE(widget.width(), QWIDGETSIZE_MAX);
    if (b.Left != 20 || b.Top != 20) continue;
    panel->Widget()->repaint();
    const QImage& painted = panel->BackBuffer();
    EXPECT_FALSE(painted.isNull());
    EXPECT_LE(painted.width(), 16384);
    EXPECT_LE(painted.height(), 16384);
    EXPECT_LE(int64_t(painted.width()) * painted.height(), int64_t(16384) * 4096);
  }
  EXPECT_EQ(panel->BackBuffer().size(), QSize(100, 40)) << "a plain control is painted whole";
  EXPECT_EQ(panel->Widget()->geometry(), QRect(20, 20, 100, 40)) << "back where it was";
}

// --- the published properties through streaming ----------------------------

// A form of two probes and two menus, written and read back: the nested
// objects keep their values, the menu references find their menus, also a
// menu written after the control that names it.
TEST(ControlSizing, PublishedFrameworkPropertiesRoundTrip) {
  TSizingRoot root(nullptr);
  root.SetName(QStringLiteral("Root"));
  auto* first = new TSizingProbe(&root);
  first->SetName(QStringLiteral("First"));
  auto* second = new TSizingProbe(&root);
  second->SetName(QStringLiteral("Second"));
  auto* early = new TPopupMenu(&root);  // written after First, before nothing
  early->SetName(QStringLiteral("MenuA"));
  auto* late = new TPopupMenu(&root);
  late->SetName(QStringLiteral("MenuB"));
  first->SetPopupMenu(late);  // a forward reference: MenuB comes later
  second->SetPopupMenu(early);
  first->SetAlignWithMargins(true);
  first->Margins()->SetBounds(1, 2, 3, 4);
  first->Constraints()->SetMinWidth(11);
  first->Constraints()->SetMaxHeight(77);
  first->SetDoubleBuffered(true);
  first->SetShowHint(true);  // its own
  second->SetAlign(alClient);

  const QByteArray bytes = WriteToBytes(&root);
  // Nested objects under dotted names, and only where they differ from
  // their defaults (Second's are all default).
  EXPECT_EQ(bytes.count("Margins.Left"), 1);
  EXPECT_EQ(bytes.count("Constraints.MinWidth"), 1);
  EXPECT_EQ(bytes.count("Constraints.MaxWidth"), 0);
  auto back = ReadFromBytes(bytes);
  ASSERT_NE(back, nullptr);
  auto* r1 = dynamic_cast<TSizingProbe*>(back->FindComponent(QStringLiteral("First")));
  auto* r2 = dynamic_cast<TSizingProbe*>(back->FindComponent(QStringLiteral("Second")));
  auto* rA = dynamic_cast<TPopupMenu*>(back->FindComponent(QStringLiteral("MenuA")));
  auto* rB = dynamic_cast<TPopupMenu*>(back->FindComponent(QStringLiteral("MenuB")));
  ASSERT_TRUE(r1 && r2 && rA && rB);
  EXPECT_EQ(r1->PopupMenu(), rB) << "the forward reference is fixed up after the read";
  EXPECT_EQ(r2->PopupMenu(), rA);
  EXPECT_TRUE(r1->AlignWithMargins());
  EXPECT_EQ(r1->Margins()->Left(), 1);
  EXPECT_EQ(r1->Margins()->Top(), 2);
  EXPECT_EQ(r1->Margins()->Right(), 3);
  EXPECT_EQ(r1->Margins()->Bottom(), 4);
  EXPECT_EQ(r1->Constraints()->MinWidth(), 11);
  EXPECT_EQ(r1->Constraints()->MaxHeight(), 77);
  EXPECT_EQ(r1->Constraints()->MaxWidth(), 0);
  EXPECT_TRUE(r1->DoubleBuffered());
  EXPECT_TRUE(r1->ShowHint());
  EXPECT_FALSE(r1->ParentShowHint());
  EXPECT_TRUE(r2->ParentShowHint());
  EXPECT_FALSE(r2->DoubleBuffered());
  EXPECT_EQ(r2->Align(), alClient);
  // The reference is a live one: freeing the menu clears it.
  delete rB;
  EXPECT_EQ(r1->PopupMenu(), nullptr);
}

// A reference whose name the stream does not hold loads as no menu; the rest
// of the form loads.
TEST(ControlSizing, AMissingMenuNameLoadsAsNoMenu) {
  struct TCase {
    const char* Name;
    QByteArray Reference;  // replaces "MenuA" in the property value
  };
  const TCase cases[] = {{"an unknown name", "Nosuch"}, {"a path to nothing", "MenuA.Deeper"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSizingRoot root(nullptr);
    root.SetName(QStringLiteral("Root"));
    auto* probe = new TSizingProbe(&root);
    probe->SetName(QStringLiteral("Probe"));
    probe->Constraints()->SetMaxWidth(99);
    auto* menu = new TPopupMenu(&root);
    menu->SetName(QStringLiteral("MenuA"));
    probe->SetPopupMenu(menu);
    QByteArray bytes = WriteToBytes(&root);
    // The value: vaIdent, then the name as a short string.
    const QByteArray value = QByteArray(1, char(vaIdent)) + char(5) + "MenuA";
    ASSERT_EQ(bytes.count(value), 1);
    bytes.replace(value, QByteArray(1, char(vaIdent)) + char(c.Reference.size()) + c.Reference);
    std::unique_ptr<TComponent> back;
    ASSERT_NO_THROW(back = ReadFromBytes(bytes));
    auto* r = dynamic_cast<TSizingProbe*>(back->FindComponent(QStringLiteral("Probe")));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->PopupMenu(), nullptr);
    EXPECT_EQ(r->Constraints()->MaxWidth(), 99) << "the rest of the control loads";
    EXPECT_NE(back->FindComponent(QStringLiteral("MenuA")), nullptr);
  }
}

// Bad values in a stream are clear read errors, not a broken control.
TEST(ControlSizing, ANegativeConstraintInAStreamIsAReadError) {
  TSizingRoot root(nullptr);
  auto* probe = new TSizingProbe(&root);
  probe->SetName(QStringLiteral("Probe"));
  probe->Constraints()->SetMaxWidth(99);
  QByteArray bytes = WriteToBytes(&root);
  // MaxWidth 99 is written as vaInt8 99; make it -99.
  const QByteArray value = QByteArray("Constraints.MaxWidth") + char(vaInt8) + char(99);
  ASSERT_EQ(bytes.count(value), 1);
  bytes.replace(value, QByteArray("Constraints.MaxWidth") + char(vaInt8) + char(-99));
  EXPECT_ANY_THROW(ReadFromBytes(bytes));
}

}  // namespace
