// The glow frame around the cell being edited, on a real X display (Xvfb
// with openbox) with real X input, on the grid form (gridform/) with its
// focus helper on: F2 opens the editor and a light-blue ring stands around
// the cell, its window where the form reports it, the form still active;
// Escape ends the edit and the ring is gone, the screen around the cell as
// it was. Screenshots of each step under <build>/tests/desktop/screenshots/
// <test>.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "tests/desktop/DesktopSupport.h"
#include "tests/support/PixelProbes.h"

using namespace desktoptest;

namespace {

QRect CellRectOf(const QJsonObject& State, int Col, int Row) {
  for (const QJsonValue& v : GridOf(State).value(QStringLiteral("cells")).toArray()) {
    const QJsonObject cell = v.toObject();
    if (cell.value(QStringLiteral("c")).toInt() == Col && cell.value(QStringLiteral("r")).toInt() == Row)
      return RectOf(cell.value(QStringLiteral("rect")));
  }
  return QRect();
}
QJsonObject FrameOf(const QJsonObject& State) { return GridOf(State).value(QStringLiteral("focusFrame")).toObject(); }
bool FrameShown(const QJsonObject& State) { return FrameOf(State).value(QStringLiteral("visible")).toBool(); }

// The glow's colour (0xFDD397, blue well over red) over what lies under it.
bool Bluish(QRgb P) { return qBlue(P) > qRed(P) + 20 && qGreen(P) > qRed(P); }

class GridFocusFrameDesktop : public TFormDesktopTest {
 protected:
  void SetUp() override {
    TFormStart start;
    start.Program = GridFormProgram();
    start.StateVariable = QStringLiteral("TALLOWFINCH_GRID_STATE");
    start.Title = QStringLiteral("Grid test");
    start.Screen = QSize(800, 500);
    start.StartTimeoutMs = 30000;
    start.ShotWhenStarted = false;
    start.Environment = {{QStringLiteral("TALLOWFINCH_GRID_FOCUS_HELPER"), QStringLiteral("1")}};
    start.Ready = [](const QJsonObject& s) { return RectOf(GridOf(s).value(QStringLiteral("rect"))).isValid(); };
    StartForm(start);
  }
};

TEST_F(GridFocusFrameDesktop, TheGlowRingsTheEditedCellAndGoesWithTheEdit) {
  const QRect cell = CellRectOf(State(), 2, 3);
  ASSERT_TRUE(cell.isValid());
  ASSERT_TRUE(Display->Click(cell.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return GridInt(s, "col") == 2 && GridInt(s, "row") == 3; }));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !EditorOpen(s) && !FrameShown(s); }));
  const QImage before = Shot("cell-current");
  ASSERT_FALSE(before.isNull());

  ASSERT_TRUE(Display->Keys(QStringLiteral("F2")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return EditorOpen(s) && FrameShown(s); }))
      << "editor " << EditorOpen(State()) << ", frame " << FrameShown(State());
  const QRect frame = RectOf(FrameOf(State()).value(QStringLiteral("rect")));
  // 9 pixels larger than the cell, around it (the report's cell rectangles
  // leave out the grid's border, the frame's window is placed on screen).
  EXPECT_EQ(frame.size(), cell.size() + QSize(9, 9));
  EXPECT_TRUE(frame.adjusted(2, 2, -2, -2).contains(cell)) << "frame " << frame.x() << "," << frame.y();
  EXPECT_TRUE(State().value(QStringLiteral("active")).toBool()) << "the frame took no activation";
  const QImage editing = Shot("editing-with-frame");
  ASSERT_FALSE(editing.isNull());
  // The ring along each edge of the cell, 2 pixels into the frame's window
  // (the window is the ring only; the cell inside shows the editor): blue
  // over red, where the grid showed its own colours before.
  struct TProbe {
    const char* Name;
    QPoint At;
  };
  const TProbe ring[] = {
      {"left", QPoint(frame.left() + 2, frame.center().y())},
      {"right", QPoint(frame.right() - 2, frame.center().y())},
      {"top", QPoint(frame.center().x(), frame.top() + 2)},
      {"bottom", QPoint(frame.center().x(), frame.bottom() - 2)},
  };
  for (const TProbe& p : ring) {
    SCOPED_TRACE(p.Name);
    const QRgb now = probe::At(editing, p.At.x(), p.At.y());
    const QRgb was = probe::At(before, p.At.x(), p.At.y());
    EXPECT_TRUE(Bluish(now)) << std::hex << now;
    EXPECT_NE(now & 0xFFFFFF, was & 0xFFFFFF) << std::hex << now;
  }
  // Well away from the ring the grid is as it was.
  const QPoint away(cell.right() + 40, cell.bottom() + 30);
  EXPECT_EQ(probe::At(editing, away.x(), away.y()), probe::At(before, away.x(), away.y()));

  ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !EditorOpen(s) && !FrameShown(s); }))
      << "editor " << EditorOpen(State()) << ", frame " << FrameShown(State());
  const QImage after = Shot("edit-ended");
  ASSERT_FALSE(after.isNull());
  for (const TProbe& p : ring) {
    SCOPED_TRACE(p.Name);
    EXPECT_EQ(probe::At(after, p.At.x(), p.At.y()), probe::At(before, p.At.x(), p.At.y()));
  }
}

}  // namespace
