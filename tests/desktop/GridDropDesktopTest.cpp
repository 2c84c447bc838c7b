// The grid drop-down on a real X display (Xvfb with openbox), driven with
// real X input: typing into its edit opens the pop-up and narrows the grid
// down to the matching towns, and a click on a row or Down and Return put
// the town into the edit. A small form of its own (griddropform/) reports
// where everything is. Screenshots of each step under
// <build>/tests/desktop/screenshots/<test>.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <iostream>

#include "tests/desktop/DesktopSupport.h"
#include "tests/support/PixelProbes.h"

using namespace desktoptest;

namespace {

// An array as compact JSON, for comparisons that print what they compare.
std::string ListText(const QJsonArray& A) { return QJsonDocument(A).toJson(QJsonDocument::Compact).toStdString(); }

}  // namespace

namespace {

class GridDropDesktop : public TFormDesktopTest {
 protected:
  void SetUp() override { Start({}); }
  void Start(const QStringList& Arguments) {
    TFormStart start;
    start.Arguments = Arguments;
    start.Program = GridDropFormProgram();
    start.StateVariable = QStringLiteral("TALLOWFINCH_GRIDDROP_STATE");
    start.Title = QStringLiteral("Grid drop-down test");
    start.StartTimeoutMs = kStartMs;
    start.Ready = [](const QJsonObject& s) { return RectOf(Edit(s, "grid").value("rect")).isValid(); };
    StartForm(start);
  }

  static QJsonObject Edit(const QJsonObject& State, const char* Name) {
    return State.value(QLatin1String(Name)).toObject();
  }
  // A real click on the drop-down button of Name; waits for the pop-up.
  void OpenByButton(const char* Name) {
    const QRect button = RectOf(Edit(State(), Name).value(QStringLiteral("button")));
    ASSERT_TRUE(button.isValid());
    ASSERT_TRUE(Display->Click(button.center()));
    ASSERT_TRUE(WaitFor([Name](const QJsonObject& s) {
      return Edit(s, Name).value(QStringLiteral("droppedDown")).toBool() &&
             RectOf(Edit(s, Name).value(QStringLiteral("popup"))).isValid();
    })) << Name
        << " did not open";
  }
  QJsonObject Grid() const { return Edit(State(), "grid"); }
  QString GridText() const { return Grid().value(QStringLiteral("text")).toString(); }
  // The lookup texts of the rows the open pop-up shows.
  static QStringList Rows(const QJsonObject& Grid) {
    QStringList out;
    for (const QJsonValue& r : Grid.value(QStringLiteral("rows")).toArray())
      out << r.toObject().value(QStringLiteral("text")).toString();
    return out;
  }
  static QRect RowRect(const QJsonObject& Grid, const QString& Text) {
    for (const QJsonValue& r : Grid.value(QStringLiteral("rows")).toArray())
      if (r.toObject().value(QStringLiteral("text")).toString() == Text)
        return RectOf(r.toObject().value(QStringLiteral("rect")));
    return QRect();
  }
  // A click into the edit, its text selected, then Text typed.
  void TypeIntoTheEdit(const QString& Text) {
    const QRect edit = RectOf(Grid().value(QStringLiteral("rect")));
    ASSERT_TRUE(Display->Click(QPoint(edit.left() + 30, edit.center().y())));
    ASSERT_TRUE(
        WaitFor([](const QJsonObject& s) { return Edit(s, "grid").value(QStringLiteral("focused")).toBool(); }));
    ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a BackSpace")));
    ASSERT_TRUE(Display->Type(Text));
  }
};

// The same form, the drop-down starting with a text that is none of its
// items.
class GridDropNoItemDesktop : public GridDropDesktop {
 protected:
  void SetUp() override { Start({QStringLiteral("--text=Zurich")}); }
};

}  // namespace

// Typing narrows the open grid down to the rows that match what was typed;
// a click on a row puts its town into the edit and closes the pop-up.
TEST_F(GridDropDesktop, TypingNarrowsTheGridAndAClickPicks) {
  ASSERT_NO_FATAL_FAILURE(TypeIntoTheEdit(QStringLiteral("m")));
  const QStringList m = {"Madrid", "Malaga", "Munich", "Amsterdam", "Marseille"};
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return Edit(s, "grid").value(QStringLiteral("droppedDown")).toBool() && Rows(Edit(s, "grid")) == m;
  })) << "rows: "
      << Rows(Grid()).join(u',').toStdString();
  Shot("typed-m");
  ASSERT_TRUE(Display->Type(QStringLiteral("a")));
  const QStringList ma = {"Madrid", "Malaga", "Marseille"};
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) { return Rows(Edit(s, "grid")) == ma; }))
      << "rows: " << Rows(Grid()).join(u',').toStdString();
  const QImage shot = Shot("typed-ma");
  // The pop-up shows three rows on the white ground under the edit.
  const QRect popup = RectOf(Grid().value(QStringLiteral("popup")));
  ASSERT_TRUE(popup.isValid());
  const QRect edit = RectOf(Grid().value(QStringLiteral("rect")));
  EXPECT_GE(popup.top(), edit.bottom() - 2);
  const QRect malaga = RowRect(Grid(), QStringLiteral("Malaga"));
  ASSERT_TRUE(malaga.isValid());
  EXPECT_GT(probe::Count(shot, probe::IsBgr(0xFFFFFF), popup), 1000);
  ASSERT_TRUE(Display->Click(malaga.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return !Edit(s, "grid").value(QStringLiteral("droppedDown")).toBool() &&
           Edit(s, "grid").value(QStringLiteral("text")).toString() == QStringLiteral("Malaga");
  })) << "text: "
      << GridText().toStdString();
  EXPECT_EQ(Grid().value(QStringLiteral("itemIndex")).toInt(), 2);
  Shot("picked-by-click");
}

// The same by keys: typing narrows, Down moves to the second row, Return
// picks it.
TEST_F(GridDropDesktop, TypingNarrowsTheGridAndTheKeysPick) {
  ASSERT_NO_FATAL_FAILURE(TypeIntoTheEdit(QStringLiteral("be")));
  const QStringList be = {"Berlin", "Bern"};
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return Edit(s, "grid").value(QStringLiteral("droppedDown")).toBool() && Rows(Edit(s, "grid")) == be;
  })) << "rows: "
      << Rows(Grid()).join(u',').toStdString();
  Shot("typed-be");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Down")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Edit(s, "grid").value(QStringLiteral("row")).toInt() == 2; }));
  Shot("second-row");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return !Edit(s, "grid").value(QStringLiteral("droppedDown")).toBool() &&
           Edit(s, "grid").value(QStringLiteral("text")).toString() == QStringLiteral("Bern");
  })) << "text: "
      << GridText().toStdString();
  EXPECT_EQ(Grid().value(QStringLiteral("itemIndex")).toInt(), 5);
  Shot("picked-by-keys");
}

namespace {

// The towns of the form, by item index.
const QStringList kFormTowns = {"Madrid", "Berlin", "Malaga", "Munich", "Amsterdam",
                                "Bern",   "Lyon",   "Marseille", "Basel"};

// Whatever was typed, the edit shows what the list selects: the text
// begins with what was typed; when the text is a whole town, it is the
// item and the list's row (the narrowed rows hold it); otherwise no item.
void ExpectFieldMatchesList(const QJsonObject& Grid, const QString& Typed) {
  const QString text = Grid.value(QStringLiteral("text")).toString();
  const int item = Grid.value(QStringLiteral("itemIndex")).toInt();
  EXPECT_TRUE(text.startsWith(Typed, Qt::CaseInsensitive)) << "text " << text.toStdString();
  if (kFormTowns.contains(text)) {
    EXPECT_EQ(item, int(kFormTowns.indexOf(text))) << text.toStdString();
    const QJsonArray rows = Grid.value(QStringLiteral("rows")).toArray();
    const int row = Grid.value(QStringLiteral("row")).toInt();
    ASSERT_GE(row, 1);
    ASSERT_LE(row, rows.size());
    EXPECT_EQ(rows.at(row - 1).toObject().value(QStringLiteral("text")).toString(), text) << "the list's row";
  } else {
    EXPECT_EQ(item, -1) << "text " << text.toStdString();
  }
}

}  // namespace

// After a pick the field is cleared (Ctrl+A and Delete, or Ctrl+A and
// BackSpace) and "Mar" typed, slowly as a person types and at once: the
// field completes to Marseille, the town the narrowed list shows and
// selects, never to a town left over from before.
TEST_F(GridDropDesktop, AfterAPickTheClearedFieldShowsWhatTheListSelects) {
  struct TWay {
    const char* Name;
    const char* Clear;
    int DelayMs;
  };
  const TWay ways[] = {{"ctrl+a Delete, typed slowly", "ctrl+a Delete", 180},
                       {"ctrl+a BackSpace, typed slowly", "ctrl+a BackSpace", 180},
                       {"ctrl+a Delete, typed fast", "ctrl+a Delete", 5}};
  int shot = 0;
  for (const TWay& way : ways) {
    SCOPED_TRACE(way.Name);
    // Pick Bern: typed, then a click on its row.
    ASSERT_NO_FATAL_FAILURE(TypeIntoTheEdit(QStringLiteral("bern")));
    QRect bern;
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
      bern = RowRect(Edit(s, "grid"), QStringLiteral("Bern"));
      return Edit(s, "grid").value(QStringLiteral("droppedDown")).toBool() &&
             Rows(Edit(s, "grid")) == QStringList{QStringLiteral("Bern")} && bern.isValid();
    })) << "rows: " << Rows(Grid()).join(u',').toStdString();
    ASSERT_TRUE(Display->Click(bern.center()));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
      return !Edit(s, "grid").value(QStringLiteral("droppedDown")).toBool() &&
             Edit(s, "grid").value(QStringLiteral("text")).toString() == QStringLiteral("Bern");
    })) << GridText().toStdString();
    ASSERT_TRUE(
        WaitFor([](const QJsonObject& s) { return Edit(s, "grid").value(QStringLiteral("focused")).toBool(); }));
    ASSERT_TRUE(Display->Keys(QString::fromLatin1(way.Clear)));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Edit(s, "grid").value(QStringLiteral("text")).toString().isEmpty(); }))
        << GridText().toStdString();
    ASSERT_TRUE(Display->XDo({QStringLiteral("type"), QStringLiteral("--delay"), QString::number(way.DelayMs),
                              QStringLiteral("Mar")}));
    // Settled: the pop-up open on the narrowed rows.
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
      return Edit(s, "grid").value(QStringLiteral("droppedDown")).toBool() &&
             Rows(Edit(s, "grid")) == QStringList{QStringLiteral("Marseille")};
    })) << "rows: " << Rows(Grid()).join(u',').toStdString() << ", text " << GridText().toStdString();
    Shot(QStringLiteral("cleared-then-Mar-%1").arg(++shot).toLatin1().constData());
    EXPECT_EQ(GridText(), QStringLiteral("Marseille"));
    ExpectFieldMatchesList(Grid(), QStringLiteral("Mar"));
    ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !Edit(s, "grid").value(QStringLiteral("droppedDown")).toBool(); }));
  }
}

// On a fresh form, "Li" typed at a person's pace: no town begins with it,
// and the narrowed list holds one town with it, Berlin, which it selects;
// the field shows Berlin too, and Enter takes what the field showed. (This
// test expected "Li" in the field over the list selecting Berlin before.)
// Then "Ly": Lyon, completed after what was typed.
TEST_F(GridDropDesktop, OnAFreshFormTheFieldShowsWhatTheListSelects) {
  const QRect edit = RectOf(Grid().value(QStringLiteral("rect")));
  ASSERT_TRUE(Display->Click(QPoint(edit.left() + 30, edit.center().y())));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Edit(s, "grid").value(QStringLiteral("focused")).toBool(); }));
  ASSERT_TRUE(Display->XDo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("180"), QStringLiteral("Li")}));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return Edit(s, "grid").value(QStringLiteral("droppedDown")).toBool() &&
           Rows(Edit(s, "grid")) == QStringList{QStringLiteral("Berlin")} &&
           Edit(s, "grid").value(QStringLiteral("text")).toString() == QStringLiteral("Berlin");
  })) << "rows: " << Rows(Grid()).join(u',').toStdString() << ", text " << GridText().toStdString();
  Shot("fresh-Li");
  const QString shown = GridText();
  EXPECT_EQ(Grid().value(QStringLiteral("itemIndex")).toInt(), int(kFormTowns.indexOf(QStringLiteral("Berlin"))));
  EXPECT_EQ(Grid().value(QStringLiteral("row")).toInt(), 1);
  ExpectFieldMatchesList(Grid(), QString());
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !Edit(s, "grid").value(QStringLiteral("droppedDown")).toBool(); }));
  Shot("fresh-Li-Return");
  EXPECT_EQ(GridText(), shown);
  EXPECT_EQ(Grid().value(QStringLiteral("itemIndex")).toInt(), int(kFormTowns.indexOf(shown)));
  // And "Ly" then: Lyon, completed and selected.
  ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a BackSpace")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Edit(s, "grid").value(QStringLiteral("text")).toString().isEmpty(); }))
      << GridText().toStdString();
  ASSERT_TRUE(Display->XDo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("180"), QStringLiteral("Ly")}));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Rows(Edit(s, "grid")) == QStringList{QStringLiteral("Lyon")}; }))
      << "rows: " << Rows(Grid()).join(u',').toStdString() << ", text " << GridText().toStdString();
  Shot("fresh-Ly");
  EXPECT_EQ(GridText(), QStringLiteral("Lyon"));
  ExpectFieldMatchesList(Grid(), QStringLiteral("Ly"));
}

// On a fresh form, "Li" typed at a person's pace opens the list by itself
// on Berlin, a row nobody chose: Escape gives back what was typed, no item,
// nothing picked. The same after the list was opened and left by Escape
// first, and with a letter that leaves no row ("Lix": the field keeps all
// three letters).
TEST_F(GridDropDesktop, EscapeOnTheListTypingOpenedGivesBackWhatWasTyped) {
  struct TWay {
    const char* Name;
    const char* Before;  // keys before the typing
    const char* Typed;
    const char* OpenText;  // the field while the list is open
  };
  const TWay ways[] = {{"fresh", "", "Li", "Berlin"},
                       {"opened and left first", "alt+Down Escape", "Li", "Berlin"},
                       {"a letter leaving no row", "", "Lix", "Lix"}};
  const QRect edit = RectOf(Grid().value(QStringLiteral("rect")));
  ASSERT_TRUE(Display->Click(QPoint(edit.left() + 30, edit.center().y())));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Edit(s, "grid").value(QStringLiteral("focused")).toBool(); }));
  int shot = 0;
  for (const TWay& way : ways) {
    SCOPED_TRACE(way.Name);
    if (*way.Before) {
      for (const QString& k : QString::fromLatin1(way.Before).split(u' ')) {
        ASSERT_TRUE(Display->Keys(k));
        const bool open = k.startsWith(QStringLiteral("alt"));
        ASSERT_TRUE(WaitFor([open](const QJsonObject& s) {
          return Edit(s, "grid").value(QStringLiteral("droppedDown")).toBool() == open;
        }));
      }
    }
    ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a BackSpace")));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Edit(s, "grid").value(QStringLiteral("text")).toString().isEmpty(); }))
        << GridText().toStdString();
    const QString typed = QString::fromLatin1(way.Typed);
    const QString openText = QString::fromLatin1(way.OpenText);
    ASSERT_TRUE(Display->XDo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("180"), typed}));
    ASSERT_TRUE(WaitFor([&openText](const QJsonObject& s) {
      return Edit(s, "grid").value(QStringLiteral("droppedDown")).toBool() &&
             Edit(s, "grid").value(QStringLiteral("text")).toString() == openText;
    })) << "rows: " << Rows(Grid()).join(u',').toStdString() << ", text " << GridText().toStdString();
    // Give the last key time to arrive: the field stays as it is.
    (void)WaitFor([&openText](const QJsonObject& s) { return Edit(s, "grid").value(QStringLiteral("text")).toString() != openText; }, 600);
    Shot(QStringLiteral("typed-%1-open-%2").arg(typed).arg(++shot).toLatin1().constData());
    ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !Edit(s, "grid").value(QStringLiteral("droppedDown")).toBool(); }));
    // Give a late write time to come: the field must stay what was typed.
    (void)WaitFor([&typed](const QJsonObject& s) { return Edit(s, "grid").value(QStringLiteral("text")).toString() != typed; }, 1000);
    Shot(QStringLiteral("typed-%1-escape-%2").arg(typed).arg(shot).toLatin1().constData());
    const QJsonObject g = Grid();
    const std::string now = QJsonDocument(g).toJson(QJsonDocument::Compact).toStdString();
    EXPECT_EQ(g.value(QStringLiteral("text")).toString(), typed) << now;
    EXPECT_EQ(g.value(QStringLiteral("itemIndex")).toInt(), -1) << now;
    EXPECT_EQ(ListText(g.value(QStringLiteral("picks")).toArray()), ListText(QJsonArray())) << now;
    EXPECT_TRUE(g.value(QStringLiteral("focused")).toBool()) << now;
  }
}

namespace {

// The same form with a drop-down that does not open as it is typed into.
class GridDropClosedDesktop : public GridDropDesktop {
 protected:
  void SetUp() override { Start({QStringLiteral("--closed")}); }
};

// The closed field again, Return in its edit acting as Tab.
class GridDropReturnTabDesktop : public GridDropDesktop {
 protected:
  void SetUp() override { Start({QStringLiteral("--closed"), QStringLiteral("--return-is-tab")}); }
};

}  // namespace

// Typed at a person's pace into the closed field: "Li" on a fresh form
// stays as typed until the button opens the list, which then holds Berlin
// alone, and the field shows Berlin. After that opening, "Li" typed into
// the closed field again narrows from the whole entry: "L" shows Berlin
// (the first town holding it), "i" keeps it (not Madrid, the first town
// holding "i"); opened, the list holds Berlin alone.
TEST_F(GridDropClosedDesktop, TypingIntoTheClosedFieldNarrowsFromTheWholeEntry) {
  const QRect edit = RectOf(Grid().value(QStringLiteral("rect")));
  ASSERT_TRUE(Display->Click(QPoint(edit.left() + 30, edit.center().y())));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Edit(s, "grid").value(QStringLiteral("focused")).toBool(); }));
  ASSERT_TRUE(Display->XDo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("180"), QStringLiteral("Li")}));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Edit(s, "grid").value(QStringLiteral("text")).toString() == QStringLiteral("Li"); }))
      << GridText().toStdString();
  EXPECT_FALSE(Grid().value(QStringLiteral("droppedDown")).toBool());
  Shot("closed-fresh-Li");
  OpenByButton("grid");
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Rows(Edit(s, "grid")) == QStringList{QStringLiteral("Berlin")}; }))
      << "rows: " << Rows(Grid()).join(u',').toStdString() << ", text " << GridText().toStdString();
  Shot("closed-fresh-Li-opened");
  EXPECT_EQ(GridText(), QStringLiteral("Berlin"));
  ExpectFieldMatchesList(Grid(), QString());
  ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !Edit(s, "grid").value(QStringLiteral("droppedDown")).toBool(); }));
  // Again, the grid there now.
  ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a BackSpace")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Edit(s, "grid").value(QStringLiteral("text")).toString().isEmpty(); }))
      << GridText().toStdString();
  ASSERT_TRUE(Display->XDo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("180"), QStringLiteral("L")}));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Edit(s, "grid").value(QStringLiteral("text")).toString() == QStringLiteral("Berlin"); }))
      << GridText().toStdString();
  ASSERT_TRUE(Display->XDo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("180"), QStringLiteral("i")}));
  // Give the key time to arrive and be handled: the field must stay Berlin.
  (void)WaitFor([](const QJsonObject& s) { return Edit(s, "grid").value(QStringLiteral("text")).toString() != QStringLiteral("Berlin"); }, 1500);
  Shot("closed-Li");
  EXPECT_EQ(GridText(), QStringLiteral("Berlin"));
  EXPECT_EQ(Grid().value(QStringLiteral("itemIndex")).toInt(), int(kFormTowns.indexOf(QStringLiteral("Berlin"))));
  EXPECT_FALSE(Grid().value(QStringLiteral("droppedDown")).toBool());
  OpenByButton("grid");
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !Rows(Edit(s, "grid")).isEmpty(); }));
  Shot("closed-Li-opened");
  EXPECT_EQ(Rows(Grid()), QStringList{QStringLiteral("Berlin")});
  EXPECT_EQ(GridText(), QStringLiteral("Berlin"));
  ExpectFieldMatchesList(Grid(), QString());
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !Edit(s, "grid").value(QStringLiteral("droppedDown")).toBool(); }));
  EXPECT_EQ(GridText(), QStringLiteral("Berlin"));
  EXPECT_EQ(Grid().value(QStringLiteral("itemIndex")).toInt(), int(kFormTowns.indexOf(QStringLiteral("Berlin"))));
}

// Opened by its button on a text that is none of the towns, the pop-up
// closed with Return at once keeps the text and no item and tells of no
// selection or change; typing a town's start then Return takes the town
// found.
TEST_F(GridDropNoItemDesktop, ReturnOnThePopupAsItOpenedKeepsATextThatIsNoItem) {
  ASSERT_EQ(GridText(), QStringLiteral("Zurich"));
  ASSERT_EQ(Grid().value(QStringLiteral("itemIndex")).toInt(), -1);
  ASSERT_NO_FATAL_FAILURE(OpenByButton("grid"));
  Shot("open-by-button");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(
      WaitFor([](const QJsonObject& s) { return !Edit(s, "grid").value(QStringLiteral("droppedDown")).toBool(); }))
      << "Return did not close the pop-up";
  Shot("return-at-once");
  const QJsonObject g = Grid();
  const std::string now = QJsonDocument(g).toJson(QJsonDocument::Compact).toStdString();
  EXPECT_EQ(g.value(QStringLiteral("text")).toString(), QStringLiteral("Zurich")) << now;
  EXPECT_EQ(g.value(QStringLiteral("itemIndex")).toInt(), -1) << now;
  EXPECT_EQ(ListText(g.value(QStringLiteral("picks")).toArray()), ListText(QJsonArray())) << now;
  EXPECT_EQ(ListText(g.value(QStringLiteral("changes")).toArray()), ListText(QJsonArray())) << now;

  // Opened again, the text selected and "Ly" typed narrows to Lyon; Return
  // takes it.
  ASSERT_NO_FATAL_FAILURE(OpenByButton("grid"));
  ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a")));
  ASSERT_TRUE(Display->Type(QStringLiteral("Ly")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return Edit(s, "grid").value(QStringLiteral("droppedDown")).toBool() &&
           Rows(Edit(s, "grid")) == QStringList{QStringLiteral("Lyon")};
  })) << "rows: "
      << Rows(Grid()).join(u',').toStdString() << ", text " << GridText().toStdString();
  Shot("typed-ly");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return !Edit(s, "grid").value(QStringLiteral("droppedDown")).toBool() &&
           Edit(s, "grid").value(QStringLiteral("text")).toString() == QStringLiteral("Lyon");
  })) << "text: "
      << GridText().toStdString();
  EXPECT_EQ(Grid().value(QStringLiteral("itemIndex")).toInt(), 6);
  EXPECT_TRUE(Grid().value(QStringLiteral("picks")).toArray().contains(QStringLiteral("Lyon")))
      << QJsonDocument(Grid()).toJson(QJsonDocument::Compact).toStdString();
  Shot("picked-lyon");
}

// Return acting as Tab on the closed field keeps the town typed and moves
// the focus on to the next control, as Tab does: the next letters land in
// the plain edit. Twice: after a typed town and after a click back into the
// field with nothing changed.
TEST_F(GridDropReturnTabDesktop, ReturnMovesTheFocusOnLikeTab) {
  struct TRound {
    const char* Typed;  // into the field before Return ("": nothing)
    const char* Town;
    const char* Next;   // typed after Return
  };
  const TRound rounds[] = {{"Ly", "Lyon", "ab"}, {"", "Lyon", "cd"}};
  // The list opened once, so that typing narrows it (on a fresh form the
  // closed field keeps the letters as typed).
  OpenByButton("grid");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !Edit(s, "grid").value(QStringLiteral("droppedDown")).toBool(); }));
  QString other;
  for (const TRound& round : rounds) {
    SCOPED_TRACE(round.Next);
    const QRect edit = RectOf(Grid().value(QStringLiteral("rect")));
    ASSERT_TRUE(Display->Click(QPoint(edit.left() + 30, edit.center().y())));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Edit(s, "grid").value(QStringLiteral("focused")).toBool(); }));
    if (*round.Typed) {
      ASSERT_TRUE(Display->Keys(QStringLiteral("ctrl+a BackSpace")));
      ASSERT_TRUE(Display->XDo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("180"),
                                QString::fromLatin1(round.Typed)}));
      ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
        return Edit(s, "grid").value(QStringLiteral("text")).toString() == QLatin1String(round.Town);
      })) << GridText().toStdString();
    }
    ASSERT_TRUE(Display->XDo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150"),
                              QStringLiteral("Return")}));
    ASSERT_TRUE(Display->XDo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("150"),
                              QString::fromLatin1(round.Next)}));
    other += QLatin1String(round.Next);
    EXPECT_TRUE(WaitFor([&](const QJsonObject& s) {
      return Edit(s, "other").value(QStringLiteral("focused")).toBool() &&
             Edit(s, "other").value(QStringLiteral("text")).toString().endsWith(QLatin1String(round.Next));
    })) << "the field " << (Grid().value(QStringLiteral("focused")).toBool() ? "kept" : "lost") << " the focus, "
        << "its text " << GridText().toStdString() << ", the edit's "
        << Edit(State(), "other").value(QStringLiteral("text")).toString().toStdString();
    Shot((std::string("return-as-tab-") + round.Next).c_str());
    EXPECT_EQ(GridText(), QLatin1String(round.Town));
    EXPECT_FALSE(Grid().value(QStringLiteral("droppedDown")).toBool());
  }
}
