// Editing the grid by hand on a real X display (Xvfb with openbox), driven
// with real X input on a small form of its own (gridform/): a grid that
// advances down on Enter, walks with Tab, takes the clipboard shortcuts,
// selects ranges and empties cells with Delete; a second grid below it holds
// a node row and multi-line cells that grow while typed. The clipboard is read and
// filled with xclip, as another program would. Screenshots of each step
// under <build>/tests/desktop/screenshots/<test>.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <iostream>

#include "tests/desktop/DesktopSupport.h"
#include "tests/support/PixelProbes.h"

using namespace desktoptest;

namespace {

QJsonObject TreeOf(const QJsonObject& State) { return State.value(QStringLiteral("tree")).toObject(); }
int TreeInt(const QJsonObject& State, const char* Key) { return TreeOf(State).value(QLatin1String(Key)).toInt(-1); }
QJsonObject TreeCell(const QJsonObject& State, int Col, int Row) {
  for (const QJsonValue& v : TreeOf(State).value(QStringLiteral("cells")).toArray()) {
    const QJsonObject cell = v.toObject();
    if (cell.value(QStringLiteral("c")).toInt() == Col && cell.value(QStringLiteral("r")).toInt() == Row) return cell;
  }
  return QJsonObject();
}
QString TreeText(const QJsonObject& State, int Col, int Row) {
  return TreeCell(State, Col, Row).value(QStringLiteral("text")).toString();
}
int TreeRowHeight(const QJsonObject& State, int Row) {
  return TreeOf(State).value(QStringLiteral("heights")).toArray().at(Row).toInt(-1);
}
QJsonObject TreeEditor(const QJsonObject& State) { return TreeOf(State).value(QStringLiteral("editor")).toObject(); }
bool TreeEditorOpen(const QJsonObject& State) { return TreeEditor(State).value(QStringLiteral("visible")).toBool(); }

class GridFormDesktop : public TFormDesktopTest {
 protected:
  void SetUp() override { Start({}); }
  // The form, with the settings Environment names switched on ("1").
  void Start(const QStringList& Environment) {
    TFormStart start;
    start.Program = GridFormProgram();
    start.StateVariable = QStringLiteral("TALLOWFINCH_GRID_STATE");
    start.Title = QStringLiteral("Grid test");
    start.Screen = QSize(800, 500);
    start.StartTimeoutMs = kStartMs;
    start.ShotWhenStarted = false;
    for (const QString& name : Environment) start.Environment.emplace_back(name, QStringLiteral("1"));
    start.Ready = [](const QJsonObject& s) { return RectOf(GridOf(s).value(QStringLiteral("rect"))).isValid(); };
    StartForm(start);
  }

  QRect CellRect(int Col, int Row) const { return RectOf(CellOf(State(), Col, Row).value(QStringLiteral("rect"))); }
  // A click on a cell makes it current (a click on the current cell opens
  // its editor, the text selected).
  void ClickCell(int Col, int Row) {
    const QRect r = CellRect(Col, Row);
    ASSERT_TRUE(r.isValid());
    ASSERT_TRUE(Display->Click(r.center()));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return GridInt(s, "col") == Col && GridInt(s, "row") == Row; }))
        << "cell " << GridInt(State(), "col") << ", " << GridInt(State(), "row");
  }
  // xclip on the test's display: reads the clipboard, or (with Text) owns
  // it with that text until the display ends.
  QString ClipboardOut() {
    QProcess p;
    p.setProcessEnvironment(Display->Environment());
    p.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    if (!p.waitForFinished(10000)) {
      p.kill();
      p.waitForFinished(5000);
      return QStringLiteral("<xclip timed out>");
    }
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  bool ClipboardIn(const QString& Text) {
    QProcess p;
    p.setProcessEnvironment(Display->Environment());
    p.start(QStringLiteral("xclip"), {QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    if (!p.waitForStarted(10000)) return false;
    p.write(Text.toUtf8());
    p.closeWriteChannel();
    // xclip leaves a child that serves the selection; the parent ends.
    return p.waitForFinished(10000) && p.exitCode() == 0;
  }
};

TEST_F(GridFormDesktop, TypingReturnAndTabMoveAsTheSettingsSay) {
  // Keys on the keyboard map only: xdotool types other characters by
  // binding a spare key code on the fly, and on a busy machine the first
  // such key can reach the program before the new binding does (the
  // character is lost). Accented typing is covered in-process.
  const QString typed = QStringLiteral("Muller & Sohne (42)");
  ASSERT_NO_FATAL_FAILURE(ClickCell(1, 3));
  ASSERT_NO_FATAL_FAILURE(ClickCell(1, 1));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !EditorOpen(s); }));
  Shot("cell-clicked");
  ASSERT_TRUE(Display->Type(typed));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return EditorOpen(s) && EditorOf(s).value(QStringLiteral("text")).toString() == typed;
  })) << QJsonDocument(EditorOf(State())).toJson().toStdString();
  const QImage typing = Shot("typed");
  const QRect cell = CellRect(1, 1);
  EXPECT_GT(Legibility(typing, cell.adjusted(2, 2, -2, -2), 100).Ink, 20) << "the typed text is not shown";
  // Return stores the text and moves down (AdvanceOnEnter, top to bottom),
  // where the next cell's editor opens (AdvanceAutoEdit).
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return TextOf(s, 1, 1) == typed && GridInt(s, "row") == 2 && GridInt(s, "col") == 1 && EditorOpen(s) &&
           EditorOf(s).value(QStringLiteral("text")).toString() == TextOf(s, 1, 2);
  })) << TextOf(State(), 1, 1).toStdString() << " at " << GridInt(State(), "col") << ", " << GridInt(State(), "row");
  Shot("return-moved-down");
  // Tab moves right; the cell reached opens its editor.
  ASSERT_TRUE(Display->Keys(QStringLiteral("Tab")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return GridInt(s, "row") == 2 && GridInt(s, "col") == 2; }))
      << GridInt(State(), "col") << ", " << GridInt(State(), "row");
  Shot("tab-moved-right");
  // Escape leaves the cell as it was.
  const QString before = TextOf(State(), 2, 2);
  ASSERT_TRUE(Display->Type(QStringLiteral("zz")));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return !EditorOpen(s) && TextOf(s, 2, 2) == before; }))
      << TextOf(State(), 2, 2).toStdString();
  Shot("escaped");
}

TEST_F(GridFormDesktop, TheEditorPlacedOverItsCellTakesTheKeys) {
  // A click makes the cell current, a second one (after the double-click
  // time) opens its editor over it: once placed, the editor has the focus,
  // so the letters typed next go into it and not to the grid.
  ASSERT_NO_FATAL_FAILURE(ClickCell(2, 2));
  QThread::msleep(700);
  ASSERT_TRUE(Display->Click(CellRect(2, 2).center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return EditorOpen(s); }));
  const QJsonObject opened = EditorOf(State());
  EXPECT_TRUE(opened.value(QStringLiteral("focused")).toBool()) << QJsonDocument(opened).toJson().toStdString();
  EXPECT_FALSE(GridOf(State()).value(QStringLiteral("focused")).toBool());
  const QRect cell = CellRect(2, 2);
  const QRect placed = RectOf(opened.value(QStringLiteral("rect")));
  EXPECT_TRUE(cell.adjusted(-1, -1, 1, 1).contains(placed)) << "editor outside its cell";
  Shot("editor-placed");
  ASSERT_TRUE(Display->Type(QStringLiteral("xyz")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return EditorOpen(s) && EditorOf(s).value(QStringLiteral("text")).toString().endsWith(QStringLiteral("xyz"));
  })) << QJsonDocument(EditorOf(State())).toJson().toStdString();
  const QImage typed = Shot("typed-into-the-editor");
  EXPECT_GT(Legibility(typed, cell.adjusted(2, 2, -2, -2), 100).Ink, 10) << "the typed text is not shown";
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return TextOf(s, 2, 2).endsWith(QStringLiteral("xyz")); }))
      << TextOf(State(), 2, 2).toStdString();
  Shot("stored");
}

TEST_F(GridFormDesktop, TheClipboardKeysAndDeleteWorkWithOtherPrograms) {
  // A 3 x 2 block by Shift and the arrows, copied with Ctrl+C.
  ASSERT_NO_FATAL_FAILURE(ClickCell(1, 3));
  ASSERT_TRUE(Display->Keys(QStringLiteral("shift+Right shift+Right shift+Down")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return GridOf(s).value(QStringLiteral("selection")).toArray() == QJsonArray{1, 3, 3, 4};
  })) << QJsonDocument(GridOf(State()).value(QStringLiteral("selection")).toArray()).toJson().toStdString();
  Shot("block-selected");
  ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+c")));
  QString copied;
  const QString expected = QStringLiteral("A3\tB3\tC3\r\nA4\tB4\tC4");
  EXPECT_TRUE(desktoptest::WaitFor(
      [&] {
        copied = ClipboardOut();
        return copied.trimmed() == expected;
      },
      kStepMs))
      << "xclip read: " << copied.toStdString();
  EXPECT_FALSE(EditorOpen(State())) << "Ctrl+C starts no editing";

  // Text another program put on the clipboard, pasted with Ctrl+V.
  ASSERT_TRUE(ClipboardIn(QStringLiteral("x1\ty1\r\nx2\ty2")));
  ASSERT_NO_FATAL_FAILURE(ClickCell(2, 5));
  ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+v")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return TextOf(s, 2, 5) == QLatin1String("x1") && TextOf(s, 3, 5) == QLatin1String("y1") &&
           TextOf(s, 2, 6) == QLatin1String("x2") && TextOf(s, 3, 6) == QLatin1String("y2");
  })) << TextOf(State(), 2, 5).toStdString() << " " << TextOf(State(), 3, 5).toStdString();
  EXPECT_EQ(TextOf(State(), 4, 5), QStringLiteral("D5")) << "the paste stays in its block";
  Shot("pasted");

  // Delete empties the current cell.
  ASSERT_NO_FATAL_FAILURE(ClickCell(4, 2));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Delete")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return TextOf(s, 4, 2).isEmpty(); })) << TextOf(State(), 4, 2).toStdString();
  EXPECT_EQ(TextOf(State(), 3, 2), QStringLiteral("C2"));
  const QImage deleted = Shot("deleted");
  // Inside its focus frame the emptied cell is one plain colour.
  EXPECT_EQ(probe::DistinctColors(deleted, CellRect(4, 2).adjusted(5, 5, -5, -5)), 1) << "the emptied cell shows text";
}

TEST_F(GridFormDesktop, CtrlEnterGrowsTheRowAndTheNodeKeysCloseAndOpenTheGroup) {
  const auto clickTree = [&](int Col, int Row) {
    const QRect r = RectOf(TreeCell(State(), Col, Row).value(QStringLiteral("rect")));
    ASSERT_TRUE(r.isValid());
    ASSERT_TRUE(Display->Click(r.center()));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return TreeInt(s, "col") == Col && TreeInt(s, "row") == Row; }))
        << "cell " << TreeInt(State(), "col") << ", " << TreeInt(State(), "row");
  };
  // A multi-line cell: Ctrl+Enter adds a line and its row grows for it.
  ASSERT_NO_FATAL_FAILURE(clickTree(2, 4));
  ASSERT_TRUE(Display->Keys(QStringLiteral("F2")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return TreeEditorOpen(s); }));
  const int before = TreeRowHeight(State(), 4);
  ASSERT_GT(before, 0);
  Shot("tree-cell-edited");
  ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+Return")));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return TreeRowHeight(s, 4) > before; }))
      << "row height " << TreeRowHeight(State(), 4) << " against " << before;
  ASSERT_TRUE(Display->Type(QStringLiteral("second line")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return TreeEditor(s).value(QStringLiteral("text")).toString().contains(QLatin1String("second line"));
  })) << QJsonDocument(TreeEditor(State())).toJson().toStdString();
  Shot("ctrl-enter-grew-the-row");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return !TreeEditorOpen(s) && TreeText(s, 2, 4).split(QRegularExpression(QStringLiteral("\\r?\\n"))) ==
                                     QStringList{QStringLiteral("b4"), QStringLiteral("second line")};
  })) << TreeText(State(), 2, 4).toStdString();
  EXPECT_GT(TreeRowHeight(State(), 4), before) << "the row keeps its two lines";
  const QImage stored = Shot("two-lines-stored");
  // Both lines are drawn: ink in the upper and in the lower half of the cell.
  const QRect cell = RectOf(TreeCell(State(), 2, 4).value(QStringLiteral("rect")));
  const int half = cell.height() / 2;
  EXPECT_GT(Legibility(stored, QRect(cell.left() + 2, cell.top() + 2, cell.width() - 4, half - 2), 100).Ink, 10);
  EXPECT_GT(Legibility(stored, QRect(cell.left() + 2, cell.top() + half, cell.width() - 4, half - 2), 100).Ink, 10);

  // The node row spans the data columns: Left closes the group, Right opens
  // it again.
  const int rows = TreeInt(State(), "rows");
  ASSERT_NO_FATAL_FAILURE(clickTree(1, 1));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Left")));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return TreeInt(s, "rows") == rows - 2; }))
      << TreeInt(State(), "rows") << " rows";
  EXPECT_EQ(TreeText(State(), 1, 2), QStringLiteral("a4")) << "the row after the group moves up";
  EXPECT_EQ(TreeInt(State(), "row"), 1);
  const QImage closed = Shot("node-closed");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Right")));
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return TreeInt(s, "rows") == rows; })) << TreeInt(State(), "rows");
  EXPECT_EQ(TreeText(State(), 1, 2), QStringLiteral("a2"));
  EXPECT_EQ(TreeInt(State(), "col"), 1) << "the keys did not move the current cell";
  const QImage opened = Shot("node-opened");
  // The node's box shows its state: a plus while closed, a minus while open.
  const QRect box = RectOf(TreeCell(State(), 0, 1).value(QStringLiteral("rect"))).adjusted(0, 0, -60, 0);
  ASSERT_TRUE(box.isValid());
  EXPECT_NE(closed.copy(box), opened.copy(box)) << "the node's box looks the same closed and open";
}

// The same form with a mini-HTML cell: an editor opened on it and closed
// without a change leaves its tags.
class GridHtmlDesktop : public GridFormDesktop {
 protected:
  void SetUp() override { Start({QStringLiteral("TALLOWFINCH_GRID_HTML")}); }
};

TEST_F(GridHtmlDesktop, AnEditorClosedWithoutAChangeLeavesTheCellsTags) {
  const QString html = QStringLiteral("<b>Bold</b> <i>A4</i>");
  ASSERT_EQ(TextOf(State(), 1, 4), html);
  const QImage before = Shot("html-cell");
  // F2 opens the editor on the plain text; Return closes it and moves down
  // (AdvanceOnEnter, top to bottom), where the next editor opens.
  ASSERT_NO_FATAL_FAILURE(ClickCell(1, 4));
  ASSERT_TRUE(Display->Keys(QStringLiteral("F2")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return EditorOpen(s) && EditorOf(s).value(QStringLiteral("text")).toString() == QStringLiteral("Bold A4");
  })) << QJsonDocument(EditorOf(State())).toJson().toStdString();
  Shot("f2-plain-text");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return GridInt(s, "row") == 5 && EditorOpen(s); }))
      << GridInt(State(), "row");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !EditorOpen(s); }));
  EXPECT_EQ(TextOf(State(), 1, 4), html) << "F2 and Return";
  // Return opens the editor, a letter typed and taken back, Return. The
  // click comes at a person's pace: within the double-click time a second
  // press on the spot of the first is a double click, which moves nothing.
  QThread::msleep(700);
  ASSERT_NO_FATAL_FAILURE(ClickCell(1, 4));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return EditorOpen(s); }));
  ASSERT_TRUE(Display->Keys(QStringLiteral("End")));
  ASSERT_TRUE(Display->Type(QStringLiteral("x")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return EditorOf(s).value(QStringLiteral("text")).toString() == QStringLiteral("Bold A4x");
  })) << QJsonDocument(EditorOf(State())).toJson().toStdString();
  ASSERT_TRUE(Display->Keys(QStringLiteral("BackSpace")));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return GridInt(s, "row") == 5; })) << GridInt(State(), "row");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !EditorOpen(s); }));
  EXPECT_EQ(TextOf(State(), 1, 4), html) << "typed and taken back";
  const QImage after = Shot("tags-kept");
  // The cell is drawn as before (bold and slanted, not current either time).
  const QRect cell = CellRect(1, 4);
  ASSERT_TRUE(cell.isValid());
  EXPECT_GT(Legibility(after, cell.adjusted(2, 2, -2, -2), 100).Ink, 10);
  EXPECT_EQ(before.copy(cell), after.copy(cell)) << "the cell is drawn differently";
}

// The same form with the first grid on a page of its own, walking with Tab
// but editing nothing, and a "&Save" button beside the pages.
class GridKeysDesktop : public TFormDesktopTest {
 protected:
  void SetUp() override {
    TFormStart start;
    start.Program = GridFormProgram();
    start.StateVariable = QStringLiteral("TALLOWFINCH_GRID_STATE");
    start.Title = QStringLiteral("Grid test");
    start.Screen = QSize(800, 560);
    start.StartTimeoutMs = kStartMs;
    start.ShotWhenStarted = false;
    start.Environment.emplace_back(QStringLiteral("TALLOWFINCH_GRID_KEYS"), QStringLiteral("1"));
    start.Ready = [](const QJsonObject& s) { return RectOf(GridOf(s).value(QStringLiteral("rect"))).isValid(); };
    StartForm(start);
  }
  static int Int(const QJsonObject& S, const char* Key) { return S.value(QLatin1String(Key)).toInt(-2); }
};

TEST_F(GridKeysDesktop, TypedLettersAreNoAcceleratorsAndCtrlTabLeavesTheGrid) {
  const QRect cell = RectOf(CellOf(State(), 2, 2).value(QStringLiteral("rect")));
  ASSERT_TRUE(cell.isValid());
  ASSERT_TRUE(Display->Click(cell.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return GridInt(s, "col") == 2 && GridInt(s, "row") == 2 && GridOf(s).value(QStringLiteral("focused")).toBool();
  }));
  Shot("grid-focused");
  // Letters typed into the grid: the "&Save" button hears none of them.
  ASSERT_TRUE(Display->Type(QStringLiteral("save")));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Right")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return GridInt(s, "col") == 3; }));
  EXPECT_EQ(Int(State(), "saves"), 0) << "a typed letter clicked the form's button";
  EXPECT_TRUE(GridOf(State()).value(QStringLiteral("focused")).toBool());
  Shot("letters-typed");
  // Alt+S is the button's.
  ASSERT_TRUE(Display->Keys(QStringLiteral("alt+s")));
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) { return Int(s, "saves") == 1; })) << Int(State(), "saves");
  // Back in the grid: Tab walks inside it, Ctrl+Tab goes on to the next
  // page.
  ASSERT_TRUE(Display->Click(cell.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return GridInt(s, "col") == 2 && GridInt(s, "row") == 2; }));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Tab")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return GridInt(s, "col") == 3; })) << GridInt(State(), "col");
  EXPECT_EQ(Int(State(), "page"), 0);
  ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+Tab")));
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) { return Int(s, "page") == 1; }))
      << "page " << Int(State(), "page") << ", column " << GridInt(State(), "col");
  EXPECT_EQ(GridInt(State(), "col"), 3) << "Ctrl+Tab moved inside the grid";
  Shot("ctrl-tab-next-page");
}

// The same form, and Tab in the grid's last cell goes on to the "&Save"
// button beside the pages.
class GridTabEndDesktop : public TFormDesktopTest {
 protected:
  void SetUp() override {
    TFormStart start;
    start.Program = GridFormProgram();
    start.StateVariable = QStringLiteral("TALLOWFINCH_GRID_STATE");
    start.Title = QStringLiteral("Grid test");
    start.Screen = QSize(800, 560);
    start.StartTimeoutMs = kStartMs;
    start.ShotWhenStarted = false;
    start.Environment.emplace_back(QStringLiteral("TALLOWFINCH_GRID_KEYS"), QStringLiteral("1"));
    start.Environment.emplace_back(QStringLiteral("TALLOWFINCH_GRID_TAB_END"), QStringLiteral("1"));
    start.Ready = [](const QJsonObject& s) { return RectOf(GridOf(s).value(QStringLiteral("rect"))).isValid(); };
    StartForm(start);
  }
  static QString Focus(const QJsonObject& S) { return S.value(QStringLiteral("focus")).toString(); }
};

TEST_F(GridTabEndDesktop, TabInTheLastCellWrapsAndMovesTheFocusToTheNextControl) {
  const QRect cell = RectOf(CellOf(State(), 4, 6).value(QStringLiteral("rect")));
  ASSERT_TRUE(cell.isValid());
  ASSERT_TRUE(Display->Click(cell.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return GridInt(s, "col") == 4 && GridInt(s, "row") == 6 && GridOf(s).value(QStringLiteral("focused")).toBool();
  }));
  Shot("tab-end-last-cell");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Tab")));
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) { return Focus(s) == QStringLiteral("save"); }))
      << "the focus is on \"" << Focus(State()).toStdString() << "\"";
  const QJsonObject after = State();
  EXPECT_EQ(QPoint(GridInt(after, "col"), GridInt(after, "row")), QPoint(1, 1)) << "the grid wraps to its first cell";
  EXPECT_FALSE(GridOf(after).value(QStringLiteral("focused")).toBool());
  Shot("tab-end-focus-on-save");
}

// The same form with a plain framework grid below the first one, kept in
// step with its current column and row.
class GridSyncDesktop : public TFormDesktopTest {
 protected:
  void SetUp() override {
    TFormStart start;
    start.Program = GridFormProgram();
    start.StateVariable = QStringLiteral("TALLOWFINCH_GRID_STATE");
    start.Title = QStringLiteral("Grid test");
    start.Screen = QSize(800, 560);
    start.StartTimeoutMs = kStartMs;
    start.ShotWhenStarted = false;
    start.Environment.emplace_back(QStringLiteral("TALLOWFINCH_GRID_SYNC"), QStringLiteral("1"));
    start.Ready = [](const QJsonObject& s) {
      return RectOf(GridOf(s).value(QStringLiteral("rect"))).isValid() &&
             RectOf(s.value(QStringLiteral("plain")).toObject().value(QStringLiteral("rect"))).isValid();
    };
    StartForm(start);
  }
  static QPoint Plain(const QJsonObject& S) {
    const QJsonObject p = S.value(QStringLiteral("plain")).toObject();
    return QPoint(p.value(QStringLiteral("col")).toInt(-1), p.value(QStringLiteral("row")).toInt(-1));
  }
};

TEST_F(GridSyncDesktop, APlainGridBelowFollowsTheClickedCellAndTheArrows) {
  const QRect cell = RectOf(CellOf(State(), 3, 4).value(QStringLiteral("rect")));
  ASSERT_TRUE(cell.isValid());
  ASSERT_TRUE(Display->Click(cell.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return GridInt(s, "col") == 3 && GridInt(s, "row") == 4; }));
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) { return Plain(s) == QPoint(3, 4); }))
      << "plain grid at " << Plain(State()).x() << "," << Plain(State()).y();
  Shot("clicked-3-4");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Down")));
  ASSERT_TRUE(Display->Keys(QStringLiteral("Left")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return GridInt(s, "col") == 2 && GridInt(s, "row") == 5; }));
  EXPECT_TRUE(WaitFor([](const QJsonObject& s) { return Plain(s) == QPoint(2, 5); }))
      << "plain grid at " << Plain(State()).x() << "," << Plain(State()).y();
  Shot("arrows-2-5");
}

}  // namespace

// The same form with the first grid always showing its editor and refusing
// any value that starts with "bad".
class GridAlwaysEditDesktop : public GridFormDesktop {
 protected:
  void SetUp() override { Start({QStringLiteral("TALLOWFINCH_GRID_ALWAYS_EDIT")}); }
  // The cell made current by a click, its editor opened by F2 (an option
  // set by a program shows no editor by itself).
  void OpenAt(int Col, int Row) {
    ASSERT_NO_FATAL_FAILURE(ClickCell(Col, Row));
    if (!EditorOpen(State())) ASSERT_TRUE(Display->Keys(QStringLiteral("F2")));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return EditorOpen(s); }));
  }
};

// Each key that takes an always-shown editor to another cell checks the
// value first: a refused one keeps the cell and its editor (the next letter
// typed lands in it), an accepted one is stored before the grid moves.
TEST_F(GridAlwaysEditDesktop, KeysLeavingTheCellCheckTheValueFirst) {
  const char* const leaving[] = {"Next", "Prior", "Right", "End", "Home", "Down", "Tab"};
  const int col = 2, row = 3;
  const QString original = QStringLiteral("B3");
  for (const char* key : leaving) {
    SCOPED_TRACE(key);
    ASSERT_NO_FATAL_FAILURE(OpenAt(col, row));
    ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(Display->Type(QStringLiteral("bad")));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return EditorOf(s).value(QStringLiteral("text")).toString() == QLatin1String("bad"); }))
        << QJsonDocument(EditorOf(State())).toJson().toStdString();
    ASSERT_TRUE(Display->Keys(QString::fromLatin1(key)));
    // A letter after the key: once it shows, the key has been handled.
    ASSERT_TRUE(Display->Type(QStringLiteral("q")));
    EXPECT_TRUE(WaitFor([&](const QJsonObject& s) {
      return EditorOpen(s) && EditorOf(s).value(QStringLiteral("text")).toString().contains(u'q');
    })) << QJsonDocument(EditorOf(State())).toJson().toStdString();
    const QJsonObject refused = State();
    EXPECT_EQ(GridInt(refused, "col"), col) << "a refused value let the grid move";
    EXPECT_EQ(GridInt(refused, "row"), row) << "a refused value let the grid move";
    Shot((std::string(key) + "-refused").c_str());
    // Escape takes the refused text back: the cell holds what it held.
    ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
    EXPECT_TRUE(WaitFor([&](const QJsonObject& s) { return TextOf(s, col, row) == original; }))
        << TextOf(State(), col, row).toStdString();
    ASSERT_NO_FATAL_FAILURE(OpenAt(col, row));

    ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a")));
    const QString good = QStringLiteral("good%1").arg(QLatin1String(key));
    ASSERT_TRUE(Display->Type(good));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return EditorOf(s).value(QStringLiteral("text")).toString() == good; }));
    ASSERT_TRUE(Display->Keys(QString::fromLatin1(key)));
    EXPECT_TRUE(WaitFor([&](const QJsonObject& s) {
      return TextOf(s, col, row) == good && (GridInt(s, "col") != col || GridInt(s, "row") != row);
    })) << TextOf(State(), col, row).toStdString() << " at " << GridInt(State(), "col") << ", "
        << GridInt(State(), "row");
    Shot((std::string(key) + "-accepted").c_str());
    // Back to the text the next round starts from.
    ASSERT_NO_FATAL_FAILURE(OpenAt(col, row));
    ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(Display->Type(original));
    ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return TextOf(s, col, row) == original; }));
  }
}
