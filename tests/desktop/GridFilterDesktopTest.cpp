// Narrowing a lead list down by hand, under real X input on a display of the
// test's own (Xvfb with openbox), on a small form made for these tests
// (filterform/): a click on a header's filter glyph opens the drop-down of
// the column's values, a picked value leaves only its rows and "(All)"
// brings every row back; in the check list two checked towns leave the rows
// of both; typing in the search footer finds as the text grows, and the
// footer's next and previous buttons step through the matches. Screenshots
// of each step under <build>/tests/desktop/screenshots/<test>.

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

constexpr int kFilterFormStartMs = 60000;

const QStringList kAll{u"Ann Lee"_qs, u"Bob Ray"_qs, u"Ann Cole"_qs, u"Cid Moe"_qs, u"ann Fox"_qs,
                       u"Dee Ann"_qs, u"Eve Sun"_qs, u"Fay Hill"_qs, u"Gil Ann"_qs, u"Hal Roe"_qs};

class GridFilterDesktop : public TFormDesktopTest {
 protected:
  virtual QStringList Arguments() const { return {}; }
  void SetUp() override {
    TFormStart start;
    start.Program = FilterFormProgram();
    start.StateVariable = QStringLiteral("TALLOWFINCH_GRID_STATE");
    start.Title = QStringLiteral("Filter test");
    start.Arguments = Arguments();
    start.StartTimeoutMs = kFilterFormStartMs;
    start.Ready = [](const QJsonObject& s) {
      return RectOf(s.value(QStringLiteral("grid"))).isValid() &&
      RectOf(s.value(QStringLiteral("footer")).toObject().value(QStringLiteral("edit"))).isValid();
      };
    StartForm(start);
    if (HasFatalFailure()) return;
    ASSERT_EQ(Shown(State()), kAll);
  }

  // The names of the rows in view.
  static QStringList Shown(const QJsonObject& S) {
    QStringList out;
    for (const QJsonValue& v : S.value(QStringLiteral("shown")).toArray()) out << v.toString();
    return out;
  }
  static QRect Glyph(const QJsonObject& S, int Col) {
    return RectOf(S.value(QStringLiteral("glyphs")).toArray().at(Col));
  }
  // The open drop-down's entry with that text (empty object when none).
  static QJsonObject Entry(const QJsonObject& S, const QString& Text) {
    for (const QJsonValue& v : S.value(QStringLiteral("entries")).toArray())
      if (v.toObject().value(QStringLiteral("text")).toString() == Text) return v.toObject();
    return QJsonObject();
  }
  static QStringList EntryTexts(const QJsonObject& S) {
    QStringList out;
    for (const QJsonValue& v : S.value(QStringLiteral("entries")).toArray())
      out << v.toObject().value(QStringLiteral("text")).toString();
    return out;
  }
  static QJsonObject Footer(const QJsonObject& S) { return S.value(QStringLiteral("footer")).toObject(); }
  static QString Current(const QJsonObject& S) {
    const QJsonArray c = S.value(QStringLiteral("current")).toArray();
    return QStringLiteral("%1,%2").arg(c.at(0).toInt()).arg(c.at(1).toInt());
  }
  // Opens the drop-down of a column with a click on its glyph.
  void OpenDropDown(int Col) {
    const QRect glyph = Glyph(State(), Col);
    ASSERT_TRUE(glyph.isValid());
    ASSERT_TRUE(Display->Click(glyph.center()));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
      return s.value(QStringLiteral("dropDownOpen")).toBool() &&
             !s.value(QStringLiteral("entries")).toArray().isEmpty();
    })) << "the drop-down did not open";
  }
};

class GridFilterCheckDesktop : public GridFilterDesktop {
 protected:
  QStringList Arguments() const override { return {QStringLiteral("--check")}; }
};

}  // namespace

TEST_F(GridFilterDesktop, APickedValueLeavesOnlyItsRowsAndAllBringsThemBack) {
  // Each pick replaces the column's filter: a table of picks and the rows
  // that remain.
  const struct {
    const char* Picked;
    QStringList Rows;
  } picks[] = {
      {"York", {u"Bob Ray"_qs, u"Dee Ann"_qs, u"Gil Ann"_qs}},
      {"Leeds", {u"Ann Lee"_qs, u"Cid Moe"_qs, u"Fay Hill"_qs}},
      {"(All)", kAll},
  };
  int n = 0;
  for (const auto& p : picks) {
    SCOPED_TRACE(p.Picked);
    OpenDropDown(2);
    const QJsonObject open = State();
    EXPECT_EQ(EntryTexts(open),
              (QStringList{u"(All)"_qs, u"Bath"_qs, u"Hull"_qs, u"Leeds"_qs, u"New York"_qs, u"York"_qs}));
    const QString shotName = QStringLiteral("open-%1").arg(++n);
    Shot(shotName.toLatin1().constData());
    const QRect entry = RectOf(Entry(open, QString::fromLatin1(p.Picked)).value(QStringLiteral("rect")));
    ASSERT_TRUE(entry.isValid()) << EntryTexts(open).join(u',').toStdString();
    ASSERT_TRUE(Display->Click(entry.center()));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
      return !s.value(QStringLiteral("dropDownOpen")).toBool() && Shown(s) == p.Rows;
    })) << Shown(State()).join(u',').toStdString();
    const QString picked = QStringLiteral("picked-%1").arg(n);
    Shot(picked.toLatin1().constData());
  }
  EXPECT_EQ(State().value(QStringLiteral("filterItems")).toInt(), 0) << "(All) removed the column's filter";
}

TEST_F(GridFilterCheckDesktop, TwoCheckedTownsLeaveTheRowsOfBoth) {
  OpenDropDown(2);
  EXPECT_EQ(EntryTexts(State()),
            (QStringList{u"(Check all)"_qs, u"Bath"_qs, u"Hull"_qs, u"Leeds"_qs, u"New York"_qs, u"York"_qs}));
  Shot("open");
  // Each click on a check box filters by every value checked so far.
  const struct {
    const char* Clicked;
    QStringList Rows;
  } clicks[] = {
      {"Bath", {u"Ann Cole"_qs, u"Eve Sun"_qs}},
      {"Hull", {u"Ann Cole"_qs, u"Eve Sun"_qs, u"Hal Roe"_qs}},
  };
  int n = 0;
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.Clicked);
    const QRect box = RectOf(Entry(State(), QString::fromLatin1(c.Clicked)).value(QStringLiteral("rect")));
    ASSERT_TRUE(box.isValid());
    ASSERT_TRUE(Display->Click(box.center()));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
      return Entry(s, QString::fromLatin1(c.Clicked)).value(QStringLiteral("checked")).toBool() && Shown(s) == c.Rows;
    })) << Shown(State()).join(u',').toStdString();
    const QString name = QStringLiteral("checked-%1").arg(++n);
    Shot(name.toLatin1().constData());
  }
  // A click outside closes the list; the filter stays.
  const QRect grid = RectOf(State().value(QStringLiteral("grid")));
  ASSERT_TRUE(Display->Click(QPoint(grid.left() + 60, grid.bottom() - 60)));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !s.value(QStringLiteral("dropDownOpen")).toBool(); }));
  EXPECT_EQ(Shown(State()), (QStringList{u"Ann Cole"_qs, u"Eve Sun"_qs, u"Hal Roe"_qs}));
  Shot("closed");
}

// A grid that also sorts on a header click: the glyph of a column no filter
// is set on yet opens its list and sorts nothing; beside the glyph the
// header sorts, and the glyph then still only opens the list.
class GridFilterSortDesktop : public GridFilterDesktop {
 protected:
  QStringList Arguments() const override { return {QStringLiteral("--sort")}; }
};

TEST_F(GridFilterSortDesktop, TheGlyphOpensTheListAndSortsNothing) {
  const QJsonObject s0 = State();
  const QRect glyph = Glyph(s0, 2);
  ASSERT_TRUE(glyph.isValid());
  ASSERT_TRUE(Display->Click(glyph.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return s.value(QStringLiteral("dropDownOpen")).toBool(); }));
  Shot("glyph-opened-the-list");
  const QJsonObject open = State();
  EXPECT_EQ(Shown(open), kAll) << "the rows stay in their order";
  EXPECT_EQ(open.value(QStringLiteral("sortColumn")).toInt(), -1);
  ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !s.value(QStringLiteral("dropDownOpen")).toBool(); }));
  // Beside the glyph: sorted by town.
  ASSERT_TRUE(Display->Click(QPoint(glyph.left() - 60, glyph.center().y())));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return s.value(QStringLiteral("sortColumn")).toInt() == 2; }));
  const QStringList sorted = Shown(State());
  EXPECT_NE(sorted, kAll);
  Shot("sorted-by-town");
  // The glyph again: the list, and the order stays.
  ASSERT_TRUE(Display->Click(glyph.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return s.value(QStringLiteral("dropDownOpen")).toBool(); }));
  EXPECT_EQ(Shown(State()), sorted) << "the glyph reverses no sort";
  Shot("glyph-opened-the-list-again");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
}

TEST_F(GridFilterDesktop, TheSearchFooterFindsAsYouTypeAndStepsBothWays) {
  const QRect edit = RectOf(Footer(State()).value(QStringLiteral("edit")));
  ASSERT_TRUE(edit.isValid());
  ASSERT_TRUE(Display->Click(edit.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return Footer(s).value(QStringLiteral("editFocused")).toBool(); }));
  // Typing: each keystroke searches again from the top (cells in column
  // order: the names, then the towns); the counter follows.
  const struct {
    const char* Typed;
    const char* Current;
    const char* Counter;
  } typed[] = {
      {"an", "1,1", "(1 of 5)"},  // five names, no town
      {"n", "1,1", "(1 of 5)"},   // "ann"
      {" c", "1,3", "(1 of 1)"},  // "ann c"
  };
  QString text;
  for (const auto& t : typed) {
    SCOPED_TRACE(t.Typed);
    ASSERT_TRUE(Display->Type(QString::fromLatin1(t.Typed)));
    text += QString::fromLatin1(t.Typed);
    ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
      return Footer(s).value(QStringLiteral("text")).toString() == text && Current(s) == QLatin1String(t.Current) &&
             Footer(s).value(QStringLiteral("counter")).toString() == QLatin1String(t.Counter);
    })) << Current(State()).toStdString()
        << " " << Footer(State()).value(QStringLiteral("counter")).toString().toStdString();
  }
  Shot("typed");
  // Back to "ann": the first of its matches again.
  ASSERT_TRUE(Display->Keys(QStringLiteral("BackSpace BackSpace")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return Footer(s).value(QStringLiteral("text")).toString() == u"ann"_qs && Current(s) == u"1,1"_qs;
  })) << Current(State()).toStdString();
  // The next button steps down the matches, the previous one back.
  const struct {
    const char* Button;
    const char* Current;
    const char* Counter;
  } steps[] = {
      {"forward", "1,3", "(2 of 5)"},
      {"forward", "1,5", "(3 of 5)"},
      {"forward", "1,6", "(4 of 5)"},
      {"backward", "1,5", "(3 of 5)"},
  };
  int n = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Current);
    const QRect button = RectOf(Footer(State()).value(QLatin1String(s.Button)));
    ASSERT_TRUE(button.isValid()) << s.Button;
    ASSERT_TRUE(Display->Click(button.center()));
    ASSERT_TRUE(WaitFor([&](const QJsonObject& st) {
      return Current(st) == QLatin1String(s.Current) &&
             Footer(st).value(QStringLiteral("counter")).toString() == QLatin1String(s.Counter);
    })) << Current(State()).toStdString()
        << " " << Footer(State()).value(QStringLiteral("counter")).toString().toStdString();
    const QString name = QStringLiteral("step-%1").arg(++n);
    Shot(name.toLatin1().constData());
  }
}

// Filters that leave no row in view (Hull, then a name only Leeds has, from
// the rows the first filter hid): each column's drop-down then lists the
// column's values and never the header's own text.
TEST_F(GridFilterDesktop, WithNoRowLeftADropDownListsTheValuesNotTheHeader) {
  OpenDropDown(2);
  ASSERT_TRUE(Display->Click(RectOf(Entry(State(), u"Hull"_qs).value(QStringLiteral("rect"))).center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return !s.value(QStringLiteral("dropDownOpen")).toBool() && Shown(s) == QStringList{u"Hal Roe"_qs};
  })) << Shown(State()).join(u',').toStdString();
  OpenDropDown(1);
  const QRect annLee = RectOf(Entry(State(), u"Ann Lee"_qs).value(QStringLiteral("rect")));
  ASSERT_TRUE(annLee.isValid()) << EntryTexts(State()).join(u',').toStdString();
  ASSERT_TRUE(Display->Click(annLee.center()));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) {
    return !s.value(QStringLiteral("dropDownOpen")).toBool() && Shown(s).isEmpty();
  })) << Shown(State()).join(u',').toStdString();
  Shot("no-row-left");

  const struct {
    int Col;
    const char* Header;
    QStringList Entries;
  } columns[] = {
      {2, "Town", {u"(All)"_qs, u"Bath"_qs, u"Hull"_qs, u"Leeds"_qs, u"New York"_qs, u"York"_qs}},
      {1, "Name", QStringList{u"(All)"_qs} + kAll},
      {3,
       "Amount",
       {u"(All)"_qs, u"10"_qs, u"20"_qs, u"30"_qs, u"40"_qs, u"50"_qs, u"60"_qs, u"70"_qs, u"80"_qs, u"90"_qs,
        u"100"_qs}},
  };
  for (const auto& c : columns) {
    SCOPED_TRACE(c.Header);
    OpenDropDown(c.Col);
    QStringList entries = EntryTexts(State());
    EXPECT_FALSE(entries.contains(QString::fromLatin1(c.Header))) << entries.join(u',').toStdString();
    EXPECT_EQ(entries.value(0), u"(All)"_qs);
    // Every value of the column once (the order is the list's own sort).
    QStringList expected = c.Entries;
    entries.sort();
    expected.sort();
    EXPECT_EQ(entries, expected);
    Shot(qPrintable(QStringLiteral("open-%1").arg(QString::fromLatin1(c.Header))));
    ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
    ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !s.value(QStringLiteral("dropDownOpen")).toBool(); }));
  }
  EXPECT_TRUE(Shown(State()).isEmpty());
}

// Escape on the check list closes it. Each tick filtered the rows as it was
// made, and the list shows the column's filter: Escape leaves both as they
// are (there is nothing to take back), and the list opened again shows the
// tick.
TEST_F(GridFilterCheckDesktop, EscapeClosesTheCheckListAndKeepsWhatTheTicksFiltered) {
  OpenDropDown(2);
  const QRect box = RectOf(Entry(State(), u"Bath"_qs).value(QStringLiteral("rect")));
  ASSERT_TRUE(box.isValid());
  ASSERT_TRUE(Display->Click(box.center()));
  const QStringList bath{u"Ann Cole"_qs, u"Eve Sun"_qs};
  ASSERT_TRUE(WaitFor([&](const QJsonObject& s) {
    return Entry(s, u"Bath"_qs).value(QStringLiteral("checked")).toBool() && Shown(s) == bath;
  })) << Shown(State()).join(u',').toStdString();
  Shot("ticked");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
  ASSERT_TRUE(WaitFor([](const QJsonObject& s) { return !s.value(QStringLiteral("dropDownOpen")).toBool(); }));
  EXPECT_EQ(Shown(State()), bath);
  Shot("closed-by-escape");
  OpenDropDown(2);
  EXPECT_TRUE(Entry(State(), u"Bath"_qs).value(QStringLiteral("checked")).toBool());
  EXPECT_FALSE(Entry(State(), u"Hull"_qs).value(QStringLiteral("checked")).toBool());
  Shot("opened-again");
  ASSERT_TRUE(Display->Keys(QStringLiteral("Escape")));
}
