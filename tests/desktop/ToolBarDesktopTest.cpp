// The grid's pop-up tool bar and a designed grid's quick-configuration box
// under real X input on a display of the test's own (Xvfb with openbox), on
// a small form made for these tests (toolbarform/): the tool bar follows the
// pointer from cell to cell, stays while the pointer goes onto it, and its
// button acts on its cell; the box's entries switch editing and the column
// numbers, its look entry opens a real pop-up menu whose item sets the look,
// and its close glyph takes the box away. Screenshots of each step under
// <build>/tests/desktop/screenshots/<test>.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "tests/desktop/DesktopSupport.h"

using namespace desktoptest;

namespace {

class ToolBarDesktop : public TFormDesktopTest {
 protected:
  void SetUp() override {
    TFormStart start;
    start.Program = ToolBarFormProgram();
    start.StateVariable = QStringLiteral("TALLOWFINCH_TOOLBAR_STATE");
    start.Title = QStringLiteral("Tool bar test");
    start.Ready = [](const QJsonObject& s) {
      return RectOf(s.value(QStringLiteral("grid"))).isValid() && RectOf(s.value(QStringLiteral("box"))).isValid();
    };
    StartForm(start);
  }
  static QJsonObject CellOf(const QJsonObject& S, int Col, int Row) {
    for (const QJsonValue& v : S.value(QStringLiteral("cells")).toArray()) {
      const QJsonObject cell = v.toObject();
      if (cell.value(QStringLiteral("c")).toInt() == Col && cell.value(QStringLiteral("r")).toInt() == Row) return cell;
    }
    return QJsonObject();
  }
  static QRect CellRect(const QJsonObject& S, int Col, int Row) {
    return RectOf(CellOf(S, Col, Row).value(QStringLiteral("rect")));
  }
  static QJsonObject Bar(const QJsonObject& S) { return S.value(QStringLiteral("toolbar")).toObject(); }
  static bool BarOn(const QJsonObject& S, int Col, int Row) {
    const QJsonObject b = Bar(S);
    return b.value(QStringLiteral("visible")).toBool() && b.value(QStringLiteral("c")).toInt() == Col &&
           b.value(QStringLiteral("r")).toInt() == Row;
  }
  static QPoint Entry(const QJsonObject& S, int Entry) {
    const QJsonArray p = S.value(QStringLiteral("entries")).toObject().value(QString::number(Entry)).toArray();
    return p.size() == 2 ? QPoint(p.at(0).toInt(), p.at(1).toInt()) : QPoint(-1, -1);
  }
  bool MoveTo(QPoint P) {
    return Display->XDo({QStringLiteral("mousemove"), QString::number(P.x()), QString::number(P.y())});
  }
};

}  // namespace

TEST_F(ToolBarDesktop, TheToolBarFollowsThePointerAndActsOnItsCell) {
  const QJsonObject s0 = State();
  EXPECT_FALSE(Bar(s0).value(QStringLiteral("visible")).toBool());

  struct TStep {
    const char* Name;
    int Col;
    int Row;
  };
  // Over normal cells only; a header cell shows none.
  const TStep steps[] = {{"over-anna", 1, 1}, {"over-york", 2, 2}, {"over-dana", 1, 4}};
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    const QRect cell = CellRect(State(), step.Col, step.Row);
    ASSERT_TRUE(cell.isValid());
    ASSERT_TRUE(MoveTo(cell.center() + QPoint(-30, 0)));
    ASSERT_TRUE(MoveTo(cell.center()));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return BarOn(s, step.Col, step.Row); }));
    Shot(step.Name);
    // Above the cell's left edge: 44 pixels up.
    const QRect bar = RectOf(Bar(State()).value(QStringLiteral("rect")));
    EXPECT_NEAR(bar.left(), cell.left(), 2);
    EXPECT_NEAR(bar.top(), cell.top() - 44, 2);
  }
  // A header cell: the tool bar goes.
  ASSERT_TRUE(MoveTo(CellRect(State(), 1, 0).center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !Bar(s).value(QStringLiteral("visible")).toBool(); }));
  Shot("over-header");

  // Back over Dana, then onto the tool bar's button: it stays, and its
  // button makes Dana bold, and only Dana.
  ASSERT_TRUE(MoveTo(CellRect(State(), 1, 4).center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return BarOn(s, 1, 4); }));
  const QRect button = RectOf(Bar(State()).value(QStringLiteral("button")));
  ASSERT_TRUE(button.isValid());
  ASSERT_TRUE(MoveTo(button.center()));
  ASSERT_TRUE(Display->Click(button.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return CellOf(s, 1, 4).value(QStringLiteral("bold")).toBool(); }));
  Shot("dana-bold");
  const QJsonObject after = State();
  EXPECT_TRUE(BarOn(after, 1, 4)) << "the pointer on the tool bar keeps it";
  for (int r = 1; r < 7; ++r)
    for (int c = 1; c < 3; ++c)
      EXPECT_EQ(CellOf(after, c, r).value(QStringLiteral("bold")).toBool(), c == 1 && r == 4) << c << "," << r;
}

TEST_F(ToolBarDesktop, TheToolBarGoesWhenThePointerLeavesTheWindowAcrossIt) {
  // Over Anna in the first row: the bar stands 44 pixels above the cell,
  // over the grid's top edge.
  const QRect anna = CellRect(State(), 1, 1);
  ASSERT_TRUE(anna.isValid());
  ASSERT_TRUE(MoveTo(anna.center() + QPoint(-30, 0)));
  ASSERT_TRUE(MoveTo(anna.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return BarOn(s, 1, 1); }));
  const QRect bar = RectOf(Bar(State()).value(QStringLiteral("rect")));
  const QRect grid = RectOf(State().value(QStringLiteral("grid")));
  ASSERT_TRUE(bar.isValid());
  Shot("bar-over-anna");
  // Up out of the grid onto the bar (a point of the bar outside the grid
  // where the bar reaches beyond it): the grid's leave keeps the bar.
  QPoint onBar = bar.center();
  if (bar.top() < grid.top()) onBar.setY((bar.top() + std::min(bar.bottom(), grid.top() - 1)) / 2);
  ASSERT_TRUE(MoveTo(QPoint(onBar.x(), anna.top() + 2)));
  ASSERT_TRUE(MoveTo(onBar));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return BarOn(s, 1, 1); }));
  Shot("pointer-on-the-bar");
  // On up, beyond the window: nothing is under the pointer of the program
  // any more, and the bar goes.
  ASSERT_TRUE(MoveTo(QPoint(onBar.x(), 2)));
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) { return !Bar(s).value(QStringLiteral("visible")).toBool(); }))
      << "the tool bar stays after the pointer left the window across it";
  Shot("pointer-gone-bar-gone");
  // Back over a cell it comes again.
  ASSERT_TRUE(MoveTo(CellRect(State(), 2, 3).center()));
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) { return BarOn(s, 2, 3); }));
  Shot("back-over-a-cell");
}

TEST_F(ToolBarDesktop, TheQuickConfigurationBoxChangesTheDesignedGrid) {
  const QJsonObject s0 = State();
  EXPECT_TRUE(s0.value(QStringLiteral("helper")).toBool());
  const bool editing = s0.value(QStringLiteral("editing")).toBool();
  const bool numbers = s0.value(QStringLiteral("columnNumbers")).toBool();
  Shot("designed");

  // "Allow edit" and "Column numbers" each switch their setting.
  ASSERT_TRUE(Display->Click(Entry(State(), 1)));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return s.value(QStringLiteral("editing")).toBool() != editing; }));
  ASSERT_TRUE(Display->Click(Entry(State(), 2)));
  ASSERT_TRUE(
      WaitFor([&](const QJsonObject& s) { return s.value(QStringLiteral("columnNumbers")).toBool() != numbers; }));
  Shot("editing-and-numbers");

  // The look line opens a menu of looks; a click on "Office 2007" sets it.
  ASSERT_TRUE(Display->Click(Entry(State(), 3)));
  QRect office;
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    for (const QJsonValue& v : s.value(QStringLiteral("menu")).toArray())
      if (v.toObject().value(QStringLiteral("text")).toString() == u"Office 2007") {
        office = RectOf(v.toObject().value(QStringLiteral("rect")));
        return office.isValid();
      }
    return false;
  }));
  Shot("look-menu");
  ASSERT_TRUE(MoveTo(office.center()));
  ASSERT_TRUE(Display->Click(office.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return s.value(QStringLiteral("menu")).toArray().isEmpty() &&
           s.value(QStringLiteral("look")).toInt() == s.value(QStringLiteral("office2007")).toInt();
  }));
  Shot("office-look");

  // The close glyph takes the box away.
  ASSERT_TRUE(Display->Click(Entry(State(), 4)));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !s.value(QStringLiteral("helper")).toBool(); }));
  Shot("closed");
  EXPECT_FALSE(RectOf(State().value(QStringLiteral("box"))).isValid());
}
