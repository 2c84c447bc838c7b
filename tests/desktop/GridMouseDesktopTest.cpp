// The string grid under real X input on a display of the test's own (Xvfb
// with openbox), on a small form made for these tests (mouseform/): a header
// click sorts and a second one reverses; a header dragged sideways moves its
// column with the cells, the width and the hidden row's cells; a header
// border dragged sizes the column; a double click on a border sizes the
// column to its text; Shift picks a run of rows and Ctrl single rows; the
// middle button pans; the hint of a clipped cell shows its whole text; a
// cell block dragged out of the grid and dropped on a text editor of
// another program (the same form started as a plain text editor) delivers
// its text there; a picked row dragged inside the program lands where it is
// dropped; a picked row below a hidden row dragged within the grid as its
// own drop source and target moves there, and no neighbour goes with it;
// two picked rows, one of them dragged, move there together;
// the program finds the pointer where it is between events; the
// hand shows over a link; a plain click on a row's check box below the
// hidden row toggles that row's pick and keeps the others; a scroll bar's
// thumb dragged shows a hint beside the pointer naming the row that is on
// top once the thumb is dropped (tall rows at the end), and a header border
// dragged shows "cw=" with the width the column gets. Screenshots of each step under
// <build>/tests/desktop/screenshots/<test>.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <iostream>

#include "tests/desktop/DesktopSupport.h"
#include "tests/support/PixelProbes.h"

using namespace desktoptest;

namespace {

class GridMouseDesktop : public TFormDesktopTest {
 protected:
  virtual QStringList Arguments() const { return {}; }
  void SetUp() override {
    TFormStart start;
    start.Program = MouseFormProgram();
    start.StateVariable = QStringLiteral("TALLOWFINCH_GRID_STATE");
    start.Title = QStringLiteral("Grid test");
    start.Arguments = Arguments();
    start.StartTimeoutMs = kStartMs;
    start.Ready = [](const QJsonObject& s) { return RectOf(s.value(QStringLiteral("grid"))).isValid(); };
    StartForm(start);
  }

  static QRect Header(const QJsonObject& S, int Col) {
    return RectOf(S.value(QStringLiteral("headers")).toArray().at(Col));
  }
  static int Width(const QJsonObject& S, int Col) {
    return S.value(QStringLiteral("widths")).toArray().at(Col).toInt();
  }
  // The texts of a column, rows 1 on: all rows, hidden ones included (at
  // their place in the store), or the rows shown.
  static QStringList Column(const QJsonObject& S, int Col, const char* Which = "cells") {
    QStringList out;
    const QJsonArray rows = S.value(QLatin1String(Which)).toArray();
    for (int r = 1; r < rows.size(); ++r) out << rows.at(r).toArray().at(Col).toString();
    return out;
  }
  // A press at From, moves in steps to To, a release there.
  bool DragMouse(QPoint From, QPoint To, int Button = 1, const QString& Modifier = QString()) {
    auto xy = [](QPoint p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
    if (!Modifier.isEmpty() && !Display->XDo({QStringLiteral("keydown"), Modifier})) return false;
    bool ok = Display->XDo(QStringList{QStringLiteral("mousemove")} + xy(From));
    ok = ok && Display->XDo({QStringLiteral("mousedown"), QString::number(Button)});
    for (int i = 1; ok && i <= 6; ++i) {
      const QPoint p = From + (To - From) * i / 6;
      ok = Display->XDo(QStringList{QStringLiteral("mousemove")} + xy(p));
    }
    ok = ok && Display->XDo({QStringLiteral("mouseup"), QString::number(Button)});
    if (!Modifier.isEmpty()) ok = Display->XDo({QStringLiteral("keyup"), Modifier}) && ok;
    return ok;
  }
};

}  // namespace

TEST_F(GridMouseDesktop, HeaderClickSortsAndASecondClickReverses) {
  const QJsonObject s0 = State();
  QStringList up = Column(s0, 1, "shown");
  std::sort(up.begin(), up.end());
  QStringList down = up;
  std::reverse(down.begin(), down.end());
  const QRect header = Header(s0, 1);
  ASSERT_TRUE(header.isValid());
  ASSERT_TRUE(Display->Click(header.center()));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Column(s, 1, "shown") == up; }))
      << Column(State(), 1, "shown").join(u' ').toStdString();
  Shot("sorted-up");
  ASSERT_TRUE(Display->Click(header.center()));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Column(s, 1, "shown") == down; }))
      << Column(State(), 1, "shown").join(u' ').toStdString();
  Shot("sorted-down");
}

TEST_F(GridMouseDesktop, DraggingAHeaderMovesItsColumnWithCellsWidthAndHiddenRow) {
  const QJsonObject s0 = State();
  const QStringList col2 = Column(s0, 2), col5 = Column(s0, 5);
  const int width2 = Width(s0, 2);
  ASSERT_TRUE(col2.contains(QStringLiteral("c2r4"))) << "the hidden row's cell is reported";
  const QRect from = Header(s0, 2), to = Header(s0, 5);
  ASSERT_TRUE(DragMouse(from.center(), to.center()));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Column(s, 5) == col2; }))
      << Column(State(), 5).join(u' ').toStdString();
  const QJsonObject s = State();
  EXPECT_EQ(Width(s, 5), width2);
  EXPECT_EQ(Column(s, 4), col5) << "the columns between closed up";
  Shot("column-moved");
}

TEST_F(GridMouseDesktop, DraggingAHeaderBorderSizesTheColumn) {
  const QJsonObject s0 = State();
  const QRect header = Header(s0, 3);
  const int width = Width(s0, 3);
  const QPoint border(header.right() + 1, header.center().y());
  ASSERT_TRUE(DragMouse(border, border + QPoint(40, 0)));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Width(s, 3) >= width + 30; })) << Width(State(), 3);
  EXPECT_LE(Width(State(), 3), width + 50);
  Shot("column-sized");
}

TEST_F(GridMouseDesktop, DoubleClickOnABorderSizesTheColumnToItsText) {
  const QJsonObject s0 = State();
  const QRect header = Header(s0, 3);
  const int width = Width(s0, 3);
  const QPoint border(header.right() + 1, header.center().y());
  ASSERT_TRUE(Display->XDo({QStringLiteral("mousemove"), QString::number(border.x()), QString::number(border.y()),
                            QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                            QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")}));
  // The long text of column 3 needs far more than its 90 pixels.
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Width(s, 3) > width + 60; })) << Width(State(), 3);
  EXPECT_EQ(State().value(QStringLiteral("sortColumn")).toInt(), -1) << "the double click did not sort";
  Shot("column-autosized");
}

TEST_F(GridMouseDesktop, ShiftPicksARunOfRowsAndCtrlPicksSingleRows) {
  // The form picks rows (disjunct row selection): Shift picks the rows from
  // the current one to the clicked one; the selection rectangle extended by
  // Shift is shown by the drag-out form below.
  const QJsonObject s0 = State();
  const QJsonArray first = s0.value(QStringLiteral("firstRow")).toArray();
  const QRect a = RectOf(first.at(2));
  ASSERT_TRUE(a.isValid());
  const int rowH = a.height() + 1;
  ASSERT_TRUE(Display->Click(a.center()));
  const QPoint b = a.center() + QPoint(RectOf(first.at(3)).left() - a.left(), 3 * rowH);
  ASSERT_TRUE(Display->XDo({QStringLiteral("keydown"), QStringLiteral("shift")}));
  ASSERT_TRUE(Display->Click(b));
  ASSERT_TRUE(Display->XDo({QStringLiteral("keyup"), QStringLiteral("shift")}));
  const int top = s0.value(QStringLiteral("topRow")).toInt();
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return s.value(QStringLiteral("picked")).toArray() == QJsonArray{top, top + 1, top + 2, top + 3};
  })) << QJsonDocument(State().value(QStringLiteral("picked")).toArray()).toJson().toStdString();
  EXPECT_EQ(State().value(QStringLiteral("selection")).toArray(), (QJsonArray{3, top + 3, 3, top + 3}));
  Shot("shift-picked");
  // Ctrl picks rows one by one.
  ASSERT_TRUE(Display->XDo({QStringLiteral("keydown"), QStringLiteral("ctrl")}));
  ASSERT_TRUE(Display->Click(a.center() + QPoint(0, 6 * rowH)));
  ASSERT_TRUE(Display->Click(a.center() + QPoint(0, 8 * rowH)));
  ASSERT_TRUE(Display->XDo({QStringLiteral("keyup"), QStringLiteral("ctrl")}));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    const QJsonArray picked = s.value(QStringLiteral("picked")).toArray();
    return picked.contains(top + 6) && picked.contains(top + 8) && !picked.contains(top + 7);
  })) << QJsonDocument(State().value(QStringLiteral("picked")).toArray()).toJson().toStdString();
  Shot("ctrl-picked");
}

TEST_F(GridMouseDesktop, TheMiddleButtonPans) {
  const QJsonObject s0 = State();
  const QRect grid = RectOf(s0.value(QStringLiteral("grid")));
  const QPoint origin = grid.center();
  ASSERT_TRUE(Display->Click(origin, 2));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return s.value(QStringLiteral("panning")).toBool(); }));
  Shot("panning-started");
  const int top = s0.value(QStringLiteral("topRow")).toInt();
  ASSERT_TRUE(
      Display->XDo({QStringLiteral("mousemove"), QString::number(origin.x()), QString::number(origin.y() + 80)}));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return s.value(QStringLiteral("topRow")).toInt() >= top + 3; }))
      << State().value(QStringLiteral("topRow")).toInt();
  Shot("panned-down");
  ASSERT_TRUE(Display->Click(origin + QPoint(0, 80), 2));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !s.value(QStringLiteral("panning")).toBool(); }));
  Shot("panning-ended");
}

TEST_F(GridMouseDesktop, TheHintOfAClippedCellShowsItsWholeText) {
  const QJsonObject s0 = State();
  const QRect cell = RectOf(s0.value(QStringLiteral("firstRow")).toArray().at(5));
  ASSERT_TRUE(cell.isValid());
  ASSERT_EQ(s0.value(QStringLiteral("topRow")).toInt(), 1);
  const QString text = QStringLiteral("a text that the narrow column clips");
  // The mouse comes from a cell that shows its whole text.
  const QRect other = RectOf(s0.value(QStringLiteral("firstRow")).toArray().at(2));
  ASSERT_TRUE(Display->XDo(
      {QStringLiteral("mousemove"), QString::number(other.center().x()), QString::number(other.center().y())}));
  ASSERT_TRUE(Display->XDo(
      {QStringLiteral("mousemove"), QString::number(cell.center().x()), QString::number(cell.center().y())}));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return s.value(QStringLiteral("hint")).toString() == text; }))
      << State().value(QStringLiteral("hint")).toString().toStdString();
  Shot("hint-shown");
}

// The same form as a drag source, beside a text editor of its own process.
class GridDragOutDesktop : public GridMouseDesktop {
 protected:
  QStringList Arguments() const override { return {QStringLiteral("--drag-out")}; }
  void TearDown() override {
    if (Editor.state() != QProcess::NotRunning) {
      Editor.terminate();
      if (!Editor.waitForFinished(5000)) {
        Editor.kill();
        Editor.waitForFinished(5000);
      }
    }
    GridMouseDesktop::TearDown();
  }
  QJsonObject EditorState() const {
    QFile f(EditorFile);
    if (!f.open(QIODevice::ReadOnly)) return QJsonObject();
    return QJsonDocument::fromJson(f.readAll()).object();
  }
  QProcess Editor;
  QString EditorFile;
};

TEST_F(GridDragOutDesktop, ACellBlockDroppedOnATextEditorDeliversItsText) {
  EditorFile = Dir.File(QStringLiteral("editor.json"));
  QProcessEnvironment env = Display->Environment();
  env.insert(QStringLiteral("TALLOWFINCH_GRID_STATE"), EditorFile);
  env.insert(QStringLiteral("HOME"), Dir.Path());
  Editor.setProcessEnvironment(env);
  Editor.setProcessChannelMode(QProcess::MergedChannels);
  Editor.start(MouseFormProgram(), {QStringLiteral("--text-editor")});
  ASSERT_TRUE(Editor.waitForStarted(10000));
  ASSERT_TRUE(
      desktoptest::WaitFor([&] { return RectOf(EditorState().value(QStringLiteral("editor"))).isValid(); }, kStartMs));
  ASSERT_TRUE(Display->Activate(QStringLiteral("Grid test")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return s.value(QStringLiteral("active")).toBool(); }));

  // Select two columns by two rows: a click, then Shift and a click.
  const QJsonObject s0 = State();
  const QJsonArray first = s0.value(QStringLiteral("firstRow")).toArray();
  const QRect a = RectOf(first.at(2)), b = RectOf(first.at(3));
  const int top = s0.value(QStringLiteral("topRow")).toInt();
  ASSERT_TRUE(Display->Click(a.center()));
  ASSERT_TRUE(Display->XDo({QStringLiteral("keydown"), QStringLiteral("shift")}));
  ASSERT_TRUE(Display->Click(b.center() + QPoint(0, a.height() + 1)));
  ASSERT_TRUE(Display->XDo({QStringLiteral("keyup"), QStringLiteral("shift")}));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return s.value(QStringLiteral("selection")).toArray() == QJsonArray{2, top, 3, top + 1};
  }));
  const QJsonArray rows = s0.value(QStringLiteral("cells")).toArray();
  auto cell = [&](int c, int r) { return rows.at(r).toArray().at(c).toString(); };
  const QString expected = cell(2, top) + u'\t' + cell(3, top) + u'\n' + cell(2, top + 1) + u'\t' + cell(3, top + 1);
  Shot("block-selected");

  // The drag: a press inside the selection, past the threshold, over to the
  // editor, a few moves there (the editor answers the window system's drag
  // messages), the release.
  const QRect editor = RectOf(EditorState().value(QStringLiteral("editor")));
  auto move = [&](QPoint p) {
    return Display->XDo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
  };
  const QPoint from = a.center();
  ASSERT_TRUE(move(from));
  ASSERT_TRUE(Display->XDo({QStringLiteral("mousedown"), QStringLiteral("1")}));
  ASSERT_TRUE(move(from + QPoint(6, 0)));
  ASSERT_TRUE(move(from + QPoint(12, 4)));
  for (int i = 1; i <= 8; ++i) ASSERT_TRUE(move(from + (editor.center() - from) * i / 8));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(move(editor.center() + QPoint(i % 2 ? 3 : -3, i)));
  Shot("dragging-over-the-editor");
  ASSERT_TRUE(Display->XDo({QStringLiteral("mouseup"), QStringLiteral("1")}));
  auto dropped = [&] {
    QString t = EditorState().value(QStringLiteral("text")).toString();
    t.remove(u'\r');
    while (t.endsWith(u'\n')) t.chop(1);
    return t;
  };
  ASSERT_TRUE(desktoptest::WaitFor([&] { return dropped() == expected; }, kStepMs))
      << "editor: [" << dropped().toStdString() << "] expected: [" << expected.toStdString() << "]\n"
      << QJsonDocument(EditorState()).toJson().toStdString() << "\n"
      << QString::fromLocal8Bit(Editor.readAll()).toStdString();
  // The editor took it as a move: the block left the grid, the cells
  // around it stayed.
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    const QJsonArray shown = s.value(QStringLiteral("shown")).toArray();
    auto at = [&](int c, int r) { return shown.at(r).toArray().at(c).toString(); };
    return at(2, top).isEmpty() && at(3, top + 1).isEmpty() && at(1, top) == cell(1, top) &&
           at(4, top + 1) == cell(4, top + 1) && at(2, top + 2) == cell(2, top + 2);
  }));
  Shot("dropped");
}

// The grid of the form picks rows and drags the picked rows inside the
// program (--drag-rows): the form's drop handler moves them before the row
// they are dropped on.
class GridDragRowsDesktop : public GridMouseDesktop {
 protected:
  QStringList Arguments() const override { return {QStringLiteral("--drag-rows")}; }
};

TEST_F(GridDragRowsDesktop, APickedRowDraggedWithTheMouseLandsWhereItIsDropped) {
  const QJsonObject s0 = State();
  const QJsonArray first = s0.value(QStringLiteral("firstRow")).toArray();
  const QRect a = RectOf(first.at(2));
  ASSERT_TRUE(a.isValid());
  const int rowH = a.height() + 1;
  const int top = s0.value(QStringLiteral("topRow")).toInt();
  const QStringList shown0 = Column(s0, 1, "shown");
  // Ctrl picks the second shown row.
  const int from = top + 1;
  const QPoint press = a.center() + QPoint(0, rowH);
  ASSERT_TRUE(Display->XDo({QStringLiteral("keydown"), QStringLiteral("ctrl")}));
  ASSERT_TRUE(Display->Click(press));
  ASSERT_TRUE(Display->XDo({QStringLiteral("keyup"), QStringLiteral("ctrl")}));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return s.value(QStringLiteral("picked")).toArray() == QJsonArray{from};
  })) << QJsonDocument(State().value(QStringLiteral("picked")).toArray()).toJson().toStdString();
  Shot("row-picked");

  // Past the double-click time, so that the press below is a press of its
  // own and not the second click of a double click on the picked row.
  QThread::msleep(700);

  // The drag: a press on the picked row, 4 px (still a press), past 8 px,
  // down to the sixth shown row, the release there.
  auto move = [&](QPoint p) {
    return Display->XDo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
  };
  ASSERT_TRUE(move(press));
  ASSERT_TRUE(Display->XDo({QStringLiteral("mousedown"), QStringLiteral("1")}));
  ASSERT_TRUE(move(press + QPoint(0, 4)));
  ASSERT_TRUE(move(press + QPoint(0, 12)));
  const int to = top + 6;
  const QPoint drop = a.center() + QPoint(0, 6 * rowH);
  for (int i = 1; i <= 6; ++i) ASSERT_TRUE(move(press + (drop - press) * i / 6));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return s.value(QStringLiteral("dragging")).toBool() && s.value(QStringLiteral("dragCursor")).toInt() == -12;
  })) << QJsonDocument(State()).toJson().toStdString();
  Shot("dragging");
  ASSERT_TRUE(Display->XDo({QStringLiteral("mouseup"), QStringLiteral("1")}));

  // The row went before the row it was dropped on; the rows between moved
  // up one; the pick went with the row.
  QStringList expected = shown0;
  const QString dragged = expected.takeAt(from - 1);
  expected.insert(to - 2, dragged);
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return !s.value(QStringLiteral("dragging")).toBool() && Column(s, 1, "shown") == expected;
  })) << "shown: "
      << Column(State(), 1, "shown").join(u' ').toStdString() << "\nexpected: " << expected.join(u' ').toStdString();
  EXPECT_EQ(State().value(QStringLiteral("picked")).toArray(), QJsonArray{to - 1});
  Shot("dropped");
}

// The form's grid as its own drop source and target (--drag-move): a row
// picked with Ctrl below the hidden row is dragged up with the mouse; the
// drop inserts it before the row it is dropped on and the move takes the
// picked row away, the row itself and no neighbour.
class GridDragMoveDesktop : public GridMouseDesktop {
 protected:
  QStringList Arguments() const override { return {QStringLiteral("--drag-move")}; }
};

TEST_F(GridDragMoveDesktop, APickedRowBelowAHiddenRowMovesWhereItIsDropped) {
  const QJsonObject s0 = State();
  const QJsonArray first = s0.value(QStringLiteral("firstRow")).toArray();
  const QRect a = RectOf(first.at(2));
  ASSERT_TRUE(a.isValid());
  const int rowH = a.height() + 1;
  const int top = s0.value(QStringLiteral("topRow")).toInt();
  ASSERT_EQ(top, 1);
  const QStringList shown0 = Column(s0, 1, "shown");
  const QStringList all0 = Column(s0, 1, "cells");
  // The form hides real row 4: display row 6 is real row 7.
  const int from = 6, to = 2;
  const QPoint press = a.center() + QPoint(0, (from - top) * rowH);
  ASSERT_TRUE(Display->XDo({QStringLiteral("keydown"), QStringLiteral("ctrl")}));
  ASSERT_TRUE(Display->Click(press));
  ASSERT_TRUE(Display->XDo({QStringLiteral("keyup"), QStringLiteral("ctrl")}));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return s.value(QStringLiteral("picked")).toArray() == QJsonArray{from};
  })) << QJsonDocument(State().value(QStringLiteral("picked")).toArray()).toJson().toStdString();
  Shot("row-picked");
  // Past the double-click time: the press below is a press of its own.
  QThread::msleep(700);

  // The drag: a press on the picked row, past the threshold, up to the
  // second shown row, a few moves there, the release.
  auto move = [&](QPoint p) {
    return Display->XDo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
  };
  const QPoint drop = a.center() + QPoint(0, (to - top) * rowH);
  ASSERT_TRUE(move(press));
  ASSERT_TRUE(Display->XDo({QStringLiteral("mousedown"), QStringLiteral("1")}));
  ASSERT_TRUE(move(press + QPoint(0, -5)));
  ASSERT_TRUE(move(press + QPoint(0, -10)));
  for (int i = 1; i <= 8; ++i) ASSERT_TRUE(move(press + (drop - press) * i / 8));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(move(drop + QPoint(i % 2 ? 3 : -3, 0)));
  Shot("dragging");
  ASSERT_TRUE(Display->XDo({QStringLiteral("mouseup"), QStringLiteral("1")}));

  // The picked row stands before the row it was dropped on; every other
  // row, the hidden one included, is there once.
  QStringList expected = shown0;
  const QString dragged = expected.takeAt(from - 1);
  expected.insert(to - 1, dragged);
  const bool moved = WaitFor([&](const QJsonObject& s) { return Column(s, 1, "shown") == expected; });
  Shot("dropped");
  ASSERT_TRUE(moved) << "shown: " << Column(State(), 1, "shown").join(u' ').toStdString()
                     << "\nexpected: " << expected.join(u' ').toStdString();
  QStringList all = Column(State(), 1, "cells");
  QStringList allExpected = all0;
  allExpected.removeOne(dragged);
  allExpected.insert(to - 1, dragged);
  EXPECT_EQ(all, allExpected) << all.join(u' ').toStdString();
}

// Two rows picked with Ctrl, one dragged (--drag-move): the drag carries
// both picked rows, the drop puts them before the row it lands on in their
// order, and the move takes both away where they were: no row is lost or
// doubled, the grid keeps its row count.
TEST_F(GridDragMoveDesktop, TwoPickedRowsDraggedByOneMoveTogether) {
  const QJsonObject s0 = State();
  const QRect a = RectOf(s0.value(QStringLiteral("firstRow")).toArray().at(2));
  ASSERT_TRUE(a.isValid());
  const int rowH = a.height() + 1;
  const int top = s0.value(QStringLiteral("topRow")).toInt();
  ASSERT_EQ(top, 1);
  const QStringList shown0 = Column(s0, 1, "shown");
  const QStringList all0 = Column(s0, 1, "cells");
  const int first = 7, second = 9, to = 2;  // display rows
  const auto rowPoint = [&](int Row) { return a.center() + QPoint(0, (Row - top) * rowH); };
  ASSERT_TRUE(Display->XDo({QStringLiteral("keydown"), QStringLiteral("ctrl")}));
  ASSERT_TRUE(Display->Click(rowPoint(first)));
  QThread::msleep(700);  // two clicks, not a double click
  ASSERT_TRUE(Display->Click(rowPoint(second)));
  ASSERT_TRUE(Display->XDo({QStringLiteral("keyup"), QStringLiteral("ctrl")}));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return s.value(QStringLiteral("picked")).toArray() == QJsonArray{first, second};
  })) << QJsonDocument(State().value(QStringLiteral("picked")).toArray()).toJson().toStdString();
  Shot("two-rows-picked");
  QThread::msleep(700);

  auto move = [&](QPoint p) {
    return Display->XDo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
  };
  const QPoint press = rowPoint(second), drop = rowPoint(to);
  ASSERT_TRUE(move(press));
  ASSERT_TRUE(Display->XDo({QStringLiteral("mousedown"), QStringLiteral("1")}));
  ASSERT_TRUE(move(press + QPoint(0, -5)));
  ASSERT_TRUE(move(press + QPoint(0, -10)));
  for (int i = 1; i <= 8; ++i) ASSERT_TRUE(move(press + (drop - press) * i / 8));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(move(drop + QPoint(i % 2 ? 3 : -3, 0)));
  Shot("dragging");
  ASSERT_TRUE(Display->XDo({QStringLiteral("mouseup"), QStringLiteral("1")}));

  QStringList expected = shown0;
  const QString lower = expected.takeAt(second - 1), upper = expected.takeAt(first - 1);
  expected.insert(to - 1, lower);
  expected.insert(to - 1, upper);
  const bool moved = WaitFor([&](const QJsonObject& s) { return Column(s, 1, "shown") == expected; });
  Shot("dropped");
  ASSERT_TRUE(moved) << "shown: " << Column(State(), 1, "shown").join(u' ').toStdString()
                     << "\nexpected: " << expected.join(u' ').toStdString();
  const QStringList all = Column(State(), 1, "cells");
  EXPECT_EQ(all.size(), all0.size()) << "rows lost or doubled";
  for (const QString& text : all0) EXPECT_EQ(all.count(text), 1) << text.toStdString();
}

// Four columns, the room beyond the last one empty, in either reading
// direction: a double click far out in that room (at the headers or at a
// row) sizes nothing; one just past the last column's trailing border sizes
// the last column to its text. Neither sorts, and a header click after each
// sorts.
class GridFewColumnsDesktop : public GridMouseDesktop {
 protected:
  QStringList Arguments() const override { return {QStringLiteral("--few-columns")}; }
  bool DoubleClick(QPoint At) {
    return Display->XDo({QStringLiteral("mousemove"), QString::number(At.x()), QString::number(At.y()),
                         QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                         QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
  }
  // Outward from the last column: right, or left right to left.
  virtual int Outward() const { return 1; }
  void Walk() {
    const QJsonObject s0 = State();
    const QRect last = Header(s0, 3);
    const QRect grid = RectOf(s0.value(QStringLiteral("grid")));
    const int width = Width(s0, 3);
    const int edge = Outward() > 0 ? last.right() + 1 : last.left();
    ASSERT_TRUE(Outward() > 0 ? edge + 60 < grid.right() : edge - 60 > grid.left()) << "room beyond the last column";
    // Far out, at a data row and at the headers.
    for (int y : {last.center().y() + 3 * 22, last.center().y()}) {
      ASSERT_TRUE(DoubleClick(QPoint(edge + Outward() * 40, y)));
      // A header click after it sorts (and tells that the double click is over).
      const int sortBy = State().value(QStringLiteral("sortColumn")).toInt() == 1 ? 2 : 1;
      ASSERT_TRUE(Display->Click(Header(State(), sortBy).center()));
      ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return s.value(QStringLiteral("sortColumn")).toInt() == sortBy; }))
          << "the header click after the double click sorts";
      EXPECT_EQ(Width(State(), 3), width) << "a double click far from the border sizes nothing";
    }
    Shot("far-out-nothing-sized");
    // Just past the border.
    ASSERT_TRUE(DoubleClick(QPoint(edge + Outward() * 2, last.center().y())));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Width(s, 3) > width + 60; })) << Width(State(), 3);
    Shot("last-column-autosized");
    const int sortBy = State().value(QStringLiteral("sortColumn")).toInt() == 1 ? 2 : 1;
    ASSERT_TRUE(Display->Click(Header(State(), sortBy).center()));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return s.value(QStringLiteral("sortColumn")).toInt() == sortBy; }))
        << "the header click after the border double click sorts";
  }
};
class GridFewColumnsRightToLeftDesktop : public GridFewColumnsDesktop {
 protected:
  QStringList Arguments() const override {
    return {QStringLiteral("--few-columns"), QStringLiteral("--right-to-left")};
  }
  int Outward() const override { return -1; }
};

TEST_F(GridFewColumnsDesktop, ADoubleClickBeyondTheLastColumnSizesItOnlyAtItsBorder) { Walk(); }

TEST_F(GridFewColumnsRightToLeftDesktop, ADoubleClickBeyondTheLastColumnSizesItOnlyAtItsBorder) { Walk(); }

// The same form reading right to left: the first column stands at the right
// edge, and each thing under the mouse is hit where it shows.
class GridRightToLeftDesktop : public GridMouseDesktop {
 protected:
  QStringList Arguments() const override { return {QStringLiteral("--right-to-left")}; }
  static QRect Cell(const QJsonObject& S, int Col) {
    return RectOf(S.value(QStringLiteral("firstRow")).toArray().at(Col));
  }
};

TEST_F(GridRightToLeftDesktop, ClickedCellsBecomeCurrentWhereTheyShow) {
  const QJsonObject s0 = State();
  const int top = s0.value(QStringLiteral("topRow")).toInt();
  // The first column stands right of the others.
  ASSERT_GT(Cell(s0, 1).left(), Cell(s0, 2).left());
  struct TCase {
    int Col;
    int FromLeft;  // px from the cell's left edge as it shows
  };
  for (const TCase& c : {TCase{2, 6}, TCase{4, 80}, TCase{1, 45}}) {
    SCOPED_TRACE(c.Col);
    const QRect cell = Cell(s0, c.Col);
    ASSERT_TRUE(Display->Click(QPoint(cell.left() + c.FromLeft, cell.center().y())));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
      return s.value(QStringLiteral("current")).toArray() == QJsonArray{c.Col, top};
    })) << QJsonDocument(State().value(QStringLiteral("current")).toArray()).toJson().toStdString();
  }
  Shot("cell-clicked");
}

TEST_F(GridRightToLeftDesktop, DraggingAHeadersLeftBorderSizesTheColumn) {
  const QJsonObject s0 = State();
  const QRect header = Header(s0, 3);
  const int width = Width(s0, 3);
  // Right to left a column's own border is at its left.
  const QPoint border(header.left() - 1, header.center().y());
  ASSERT_TRUE(DragMouse(border, border - QPoint(40, 0)));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Width(s, 3) >= width + 30; })) << Width(State(), 3);
  const QJsonObject s = State();
  EXPECT_LE(Width(s, 3), width + 50);
  EXPECT_EQ(Width(s, 4), Width(s0, 4)) << "the column beyond the border keeps its width";
  Shot("column-sized");
}

TEST_F(GridRightToLeftDesktop, AClickOnACheckBoxTicksIt) {
  const QJsonObject s0 = State();
  const int top = s0.value(QStringLiteral("topRow")).toInt();
  ASSERT_FALSE(s0.value(QStringLiteral("checks")).toArray().at(top).toBool());
  const QRect cell = Cell(s0, 6);
  // The box stands at the cell's leading edge: its right, right to left.
  ASSERT_TRUE(Display->Click(QPoint(cell.right() - 8, cell.top() + 9)));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return s.value(QStringLiteral("checks")).toArray().at(top).toBool();
  })) << QJsonDocument(State().value(QStringLiteral("checks")).toArray()).toJson().toStdString();
  Shot("box-ticked");
  // A click at the cell's other end ticks nothing.
  const QRect below = cell.translated(0, cell.height() + 1);
  ASSERT_TRUE(Display->Click(QPoint(below.left() + 8, below.top() + 9)));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return s.value(QStringLiteral("current")).toArray() == QJsonArray{6, top + 1};
  }));
  EXPECT_FALSE(State().value(QStringLiteral("checks")).toArray().at(top + 1).toBool());
  Shot("beside-the-box");
}

TEST_F(GridRightToLeftDesktop, AHeaderClickSortsAndASecondReverses) {
  const QJsonObject s0 = State();
  QStringList up = Column(s0, 1, "shown");
  std::sort(up.begin(), up.end());
  QStringList down = up;
  std::reverse(down.begin(), down.end());
  const QRect header = Header(s0, 1);
  ASSERT_TRUE(Display->Click(header.center()));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Column(s, 1, "shown") == up; }))
      << Column(State(), 1, "shown").join(u' ').toStdString();
  Shot("sorted-up");
  ASSERT_TRUE(Display->Click(header.center()));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Column(s, 1, "shown") == down; }))
      << Column(State(), 1, "shown").join(u' ').toStdString();
  Shot("sorted-down");
}

namespace {

// The framework's cursor numbers (platform/vcl/Controls.h), as the form
// reports the cursor the grid put on its window.
constexpr int kCrArrow = -2;
constexpr int kCrHandPoint = -21;

QPoint PointOf(const QJsonValue& Value) {
  const QJsonArray a = Value.toArray();
  return a.size() == 2 ? QPoint(a.at(0).toInt(), a.at(1).toInt()) : QPoint(-1, -1);
}

}  // namespace

// Where the program finds the pointer (GetCursorPos, asked by the state
// report's timer, not by a mouse handler): over the grid, then out of the
// form and on again outside it, where no window of the program hears of
// the move.
TEST_F(GridMouseDesktop, TheProgramFindsThePointerWhereItIsBetweenEvents) {
  const QRect grid = RectOf(State().value(QStringLiteral("grid")));
  ASSERT_TRUE(grid.isValid());
  auto moveTo = [&](QPoint P) {
    return Display->XDo({QStringLiteral("mousemove"), QString::number(P.x()), QString::number(P.y())});
  };
  for (const QPoint p : {grid.center(), QPoint(900, 620), QPoint(960, 660), QPoint(20, 650)}) {
    SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
    ASSERT_TRUE(moveTo(p));
    EXPECT_TRUE(WaitFor([&](const QJsonObject& s) { return PointOf(s.value(QStringLiteral("pointer"))) == p; }))
        << "found at " << PointOf(State().value(QStringLiteral("pointer"))).x() << ","
        << PointOf(State().value(QStringLiteral("pointer"))).y();
  }
}

// A cell holding a link: the grid's window shows the hand while the pointer
// is over the link, from the move that reaches it, and the arrow again off
// it (one pointer move each).
class GridLinkDesktop : public GridMouseDesktop {
 protected:
  QStringList Arguments() const override { return {QStringLiteral("--link")}; }
};

TEST_F(GridLinkDesktop, TheHandShowsOverTheLink) {
  const QJsonObject s0 = State();
  const QRect cell = RectOf(s0.value(QStringLiteral("firstRow")).toArray().at(2));
  ASSERT_TRUE(cell.isValid());
  ASSERT_EQ(s0.value(QStringLiteral("topRow")).toInt(), 1);
  auto moveTo = [&](QPoint P) {
    return Display->XDo({QStringLiteral("mousemove"), QString::number(P.x()), QString::number(P.y())});
  };
  auto shows = [&](int Cursor, int Shape) {
    return WaitFor([&](const QJsonObject& s) {
      return s.value(QStringLiteral("cursor")).toInt() == Cursor &&
             s.value(QStringLiteral("cursorShape")).toInt() == Shape;
    });
  };
  auto shown = [&] {
    const QJsonObject s = State();
    return std::to_string(s.value(QStringLiteral("cursor")).toInt()) + " shape " +
           std::to_string(s.value(QStringLiteral("cursorShape")).toInt());
  };
  const QPoint plain = RectOf(s0.value(QStringLiteral("firstRow")).toArray().at(4)).center();
  // The link's text starts at the cell's left.
  const QPoint link(cell.left() + 10, cell.center().y());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(moveTo(plain));
    EXPECT_TRUE(shows(kCrArrow, int(Qt::ArrowCursor))) << shown();
    ASSERT_TRUE(moveTo(link));
    EXPECT_TRUE(shows(kCrHandPoint, int(Qt::PointingHandCursor))) << shown();
    if (round == 0) Shot("over-the-link");
  }
}

namespace {

// The form with a row check box in column 6 of every data row; real row 4
// is hidden, so the rows below it show one row higher than they are kept.
class GridRowBoxesDesktop : public GridMouseDesktop {
 protected:
  QStringList Arguments() const override { return {QStringLiteral("--row-boxes")}; }
};

}  // namespace

TEST_F(GridRowBoxesDesktop, APlainClickOnABoxTogglesItsRowAndKeepsTheOtherPicks) {
  const QJsonObject s0 = State();
  const int top = s0.value(QStringLiteral("topRow")).toInt();
  const QRect cell6 = RectOf(s0.value(QStringLiteral("firstRow")).toArray().at(6));
  ASSERT_TRUE(cell6.isValid());
  const int rowH = cell6.height() + 1;
  // The box stands at the cell's left edge: the point on it in the row
  // shown Rows below the top row.
  auto boxAt = [&](int Rows) { return QPoint(cell6.left() + 8, cell6.top() + 9 + Rows * rowH); };
  auto picked = [&] { return QJsonDocument(State().value(QStringLiteral("picked")).toArray()).toJson().toStdString(); };
  // Two rows below the hidden one picked with Ctrl on their boxes.
  ASSERT_TRUE(Display->XDo({QStringLiteral("keydown"), QStringLiteral("ctrl")}));
  ASSERT_TRUE(Display->Click(boxAt(4)));
  QThread::msleep(400);
  ASSERT_TRUE(Display->Click(boxAt(6)));
  ASSERT_TRUE(Display->XDo({QStringLiteral("keyup"), QStringLiteral("ctrl")}));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return s.value(QStringLiteral("picked")).toArray() == QJsonArray{top + 4, top + 6};
  })) << picked();
  Shot("two-picked");
  // A plain click on the first one's checked box unchecks it; the other
  // stays picked.
  QThread::msleep(400);
  ASSERT_TRUE(Display->Click(boxAt(4)));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return s.value(QStringLiteral("picked")).toArray() == QJsonArray{top + 6};
  })) << picked();
  Shot("box-unchecked");
  // A plain click on it again checks it.
  QThread::msleep(400);
  ASSERT_TRUE(Display->Click(boxAt(4)));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return s.value(QStringLiteral("picked")).toArray() == QJsonArray{top + 4, top + 6};
  })) << picked();
  Shot("box-checked-again");
  // A plain click elsewhere in a row picks that row alone.
  QThread::msleep(400);
  const QRect cell = RectOf(s0.value(QStringLiteral("firstRow")).toArray().at(2));
  ASSERT_TRUE(Display->Click(cell.center() + QPoint(0, 5 * rowH)));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return s.value(QStringLiteral("picked")).toArray() == QJsonArray{top + 5};
  })) << picked();
  Shot("row-clicked");
}

// The same form with position hints on its scroll bars and tall rows at
// the end.
class GridScrollHintsDesktop : public GridMouseDesktop {
 protected:
  QStringList Arguments() const override { return {QStringLiteral("--scroll-hints")}; }
  static QJsonObject Hint(const QJsonObject& S) { return S.value(QStringLiteral("scrollHint")).toObject(); }
  static int NamedRow(const QJsonObject& S) {
    const QString text = Hint(S).value(QStringLiteral("text")).toString();
    return text.startsWith(QStringLiteral("Row : ")) ? text.mid(6).toInt() : -1;
  }
};

TEST_F(GridScrollHintsDesktop, TheDraggedThumbNamesTheRowItShowsWhenDropped) {
  const QJsonObject s0 = State();
  const QRect thumb = RectOf(s0.value(QStringLiteral("vthumb")));
  const QRect track = RectOf(s0.value(QStringLiteral("vtrack")));
  ASSERT_TRUE(thumb.isValid() && track.isValid());
  ASSERT_FALSE(Hint(s0).value(QStringLiteral("shown")).toBool());
  auto move = [&](QPoint p) {
    return Display->XDo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
  };
  const QPoint grab = thumb.center();
  ASSERT_TRUE(move(grab));
  ASSERT_TRUE(Display->XDo({QStringLiteral("mousedown"), QStringLiteral("1")}));
  // Half way down the track, at a person's pace.
  const QPoint half(grab.x(), track.top() + track.height() / 2);
  for (int i = 1; i <= 5; ++i) ASSERT_TRUE(move(grab + (half - grab) * i / 5));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return Hint(s).value(QStringLiteral("shown")).toBool() && NamedRow(s) > 1 &&
           s.value(QStringLiteral("pointer")).toArray().at(1).toInt() == half.y();
  })) << Hint(State()).value(QStringLiteral("text")).toString().toStdString();
  const QImage halfShot = Shot("thumb-half-way");
  QJsonObject s = State();
  const QRect at = RectOf(Hint(s).value(QStringLiteral("rect")));
  EXPECT_EQ(at.left(), half.x() + 10) << "10 px right of the pointer";
  EXPECT_EQ(at.top(), half.y()) << "level with the pointer";
  EXPECT_LE(at.width(), 100 + 16) << "within its width";
  EXPECT_GE(Legibility(halfShot, at.adjusted(2, 2, -2, -2), 100).Ink, 20) << "the hint's text shows";
  EXPECT_EQ(s.value(QStringLiteral("topRow")).toInt(), 1) << "the grid waits for the thumb to drop";
  // On past the end of the track: the last top row, among the tall rows.
  const QPoint end(grab.x(), track.bottom() + 20);
  for (int i = 1; i <= 4; ++i) ASSERT_TRUE(move(half + (end - half) * i / 4));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& st) {
    return st.value(QStringLiteral("pointer")).toArray().at(1).toInt() == end.y() && NamedRow(st) > NamedRow(s);
  }));
  Shot("thumb-at-the-end");
  s = State();
  const int named = NamedRow(s);
  ASSERT_TRUE(Display->XDo({QStringLiteral("mouseup"), QStringLiteral("1")}));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& st) { return !Hint(st).value(QStringLiteral("shown")).toBool(); }))
      << "the hint goes when the thumb is dropped";
  ASSERT_TRUE(WaitFor([&](const QJsonObject& st) { return st.value(QStringLiteral("topRow")).toInt() > 1; }));
  Shot("thumb-dropped");
  EXPECT_EQ(State().value(QStringLiteral("topRow")).toInt(), named) << "the row the hint named is on top";
}

TEST_F(GridScrollHintsDesktop, TheDraggedBorderNamesTheWidthItLeaves) {
  const QJsonObject s0 = State();
  const QRect header = Header(s0, 2);
  ASSERT_TRUE(header.isValid());
  const int before = Width(s0, 2);
  const QPoint border(header.right(), header.center().y());
  auto move = [&](QPoint p) {
    return Display->XDo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
  };
  ASSERT_TRUE(move(border - QPoint(20, 0)));
  ASSERT_TRUE(move(border));
  ASSERT_TRUE(Display->XDo({QStringLiteral("mousedown"), QStringLiteral("1")}));
  const QPoint to = border + QPoint(44, 0);
  for (int i = 1; i <= 4; ++i) ASSERT_TRUE(move(border + (to - border) * i / 4));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return Hint(s).value(QStringLiteral("text")).toString().startsWith(QStringLiteral("cw=")) &&
           s.value(QStringLiteral("pointer")).toArray().at(0).toInt() == to.x();
  })) << Hint(State()).value(QStringLiteral("text")).toString().toStdString();
  const QImage shot = Shot("border-dragged");
  const QJsonObject s = State();
  const QString text = Hint(s).value(QStringLiteral("text")).toString();
  const QRect at = RectOf(Hint(s).value(QStringLiteral("rect")));
  // The report's cell rectangles count from the grid window's outer corner;
  // the cells start inside its 2 px border.
  EXPECT_LE((at.topLeft() - header.topLeft()).manhattanLength(), 4) << "at the sized header's top-left";
  EXPECT_GE(Legibility(shot, at.adjusted(2, 2, -2, -2), 100).Ink, 10) << "the hint's text shows";
  ASSERT_TRUE(text.startsWith(QStringLiteral("cw=<b>")) && text.endsWith(QStringLiteral("</b>")));
  const int named = text.mid(6, text.size() - 10).toInt();
  ASSERT_TRUE(Display->XDo({QStringLiteral("mouseup"), QStringLiteral("1")}));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& st) { return Width(st, 2) != before; }));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& st) { return !Hint(st).value(QStringLiteral("shown")).toBool(); }))
      << "the hint goes at the release";
  Shot("border-let-go");
  EXPECT_EQ(Width(State(), 2), named) << "the column is as wide as the hint said";
  EXPECT_NEAR(named, before + 44, 1);
}
