// The walk of a grid that hides part of itself and its twin
// (tests/grid/dataops/ShownTwinWalk.h), and the table of kinds it reads
// (tests/grid/CoordinateKinds.md) held to the grid's declarations.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include "tests/grid/dataops/ShownTwinWalk.h"
#include "tests/support/SourceFolder.h"

using namespace shownTwin;

// The public declarations of a class of a header: each statement of the
// class body (inline bodies dropped) outside protected and private parts.
QStringList PublicDeclarations(const QString& Header, const QString& Class) {
  QFile f(testsupport::ProjectSourceFolder() + u'/' + Header);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  const QString src = QString::fromUtf8(f.readAll());
  const qsizetype at = src.indexOf(u"class "_qs + Class + u' ');
  if (at < 0) return {};
  qsizetype i = src.indexOf(u'{', at) + 1;
  QStringList out;
  QString statement;
  bool isPublic = false;
  int depth = 0;
  while (i < src.size()) {
    // A comment runs to the end of its line.
    if (src[i] == u'/' && i + 1 < src.size() && src[i + 1] == u'/') {
      i = src.indexOf(u'\n', i);
      if (i < 0) break;
      continue;
    }
    const QChar ch = src[i++];
    if (ch == u'{') {
      if (depth == 0 && isPublic) out << statement.simplified();
      if (depth == 0) statement.clear();
      ++depth;
    } else if (ch == u'}') {
      if (depth == 0) break;
      --depth;
    } else if (depth == 0) {
      if (ch == u';') {
        if (isPublic) out << statement.simplified();
        statement.clear();
      } else if (ch == u':' &&
                 QRegularExpression(u"^\\s*(public|protected|private)\\s*$"_qs).match(statement).hasMatch()) {
        isPublic = statement.trimmed() == u"public"_qs;
        statement.clear();
      } else {
        statement += ch;
      }
    }
  }
  return out;
}

// Calls whose rectangles and numbers are pixels of the window.
const QStringList kPixelCalls{u"SetBounds"_qs,           u"RepaintRect"_qs,
                              u"DrawCellGraphic"_qs,     u"DrawCheckBox"_qs,
                              u"ShowFocusWindow"_qs,     u"PaintCellBackgroundPicture"_qs,
                              u"AlignAngledTextRect"_qs, u"StretchBitmapDIB"_qs,
                              u"MirrorRect"_qs,          u"InvalidateLogicalRect"_qs};

// The events and calls of the grid that carry a column or a row, by name
// (with Any, every public event and call).
QStringList DeclaredWithCoordinates(bool Any = false) {
  // Parameters that name a column or a row (pixels, counts and spans do not).
  static const QRegularExpression coordinate(
      u"\\b(TGridRect|TGridCoord)\\b|\\b(int|TPoint|TRect)&?\\s+&?(ACol|ARow|Col|Row|c|r|ACol1|ACol2|ARow1|ARow2|"
      u"FromCol|ToCol|"
      "FromRow|ToRow|fromCol|toCol|ColIndex|RowIndex|Colindex|ARealRow|ARealCol|RealRow|RealCol|AColumn|Column|"
      "FromIndex|ToIndex|Row1|Row2|RCol|ARowReal|OldRow|NewRow|OldCol|NewCol|ATopRow|ALeftCol|FromCell|ToCell|"
      "ALeft|ATop|ARight|ABottom|CellRect|GR|ARect|R|Rect|OrigSelection|NewSelection|GridRect|Gridrect|Cell|StartCell|Result)\\b"_qs);
  static const QRegularExpression event(u"^(?:std::function<void\\((.*)\\)>|T\\w+Event)\\s+(On\\w+)$"_qs);
  static const QRegularExpression call(
      u"(\\w+)\\s*\\(([^()]*(?:\\([^()]*\\)[^()]*)*)\\)\\s*(?:const)?\\s*(?:override|final)?\\s*(?:=\\s*\\w+)?$"_qs);
  // The parameters of the event types the headers declare.
  QHash<QString, QString> eventTypes, sameAs;
  static const QRegularExpression alias(u"using\\s+(T\\w+Event)\\s*=\\s*std::function<void\\(([^;]*)\\)>\\s*;"_qs);
  static const QRegularExpression same(u"using\\s+(T\\w+Event)\\s*=\\s*(T\\w+Event)\\s*;"_qs);
  QStringList headers;
  for (const char* folder : {"grid/model", "grid/interaction", "grid/io", "platform/vcl"})
    for (const QString& name : QDir(testsupport::ProjectSourceFolder() + u'/' + QString::fromLatin1(folder))
                                   .entryList({u"*.h"_qs}, QDir::Files))
      headers << QString::fromLatin1(folder) + u'/' + name;
  for (const QString& header : headers) {
    QFile f(testsupport::ProjectSourceFolder() + u'/' + header);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
    const QString text = QString::fromUtf8(f.readAll()).simplified();
    for (auto it = alias.globalMatch(text); it.hasNext();) {
      const auto m = it.next();
      eventTypes.insert(m.captured(1), m.captured(2));
    }
    for (auto it = same.globalMatch(text); it.hasNext();) {
      const auto m = it.next();
      sameAs.insert(m.captured(1), m.captured(2));
    }
  }
  for (auto it = sameAs.begin(); it != sameAs.end(); ++it) eventTypes.insert(it.key(), eventTypes.value(it.value()));
  QStringList out;
  // The grid's own classes and the framework grid's it inherits from.
  const std::pair<const char*, const char*> classes[] = {{"grid/model/KitGrid.h", "TKitStringGrid"},
                                                         {"grid/model/BaseGrid.h", "TBaseGrid"},
                                                         {"platform/vcl/Grids.h", "TCustomGrid"},
                                                         {"platform/vcl/Grids.h", "TCustomDrawGrid"},
                                                         {"platform/vcl/Grids.h", "TStringGrid"}};
  for (const auto& [header, cls] : classes)
    for (const QString& d : PublicDeclarations(QString::fromLatin1(header), QString::fromLatin1(cls))) {
      if (const auto m = event.match(d); m.hasMatch()) {
        const QString type = d.section(u' ', 0, 0);
        const QString params = m.captured(1).isEmpty() ? eventTypes.value(type) : m.captured(1);
        if (Any || coordinate.match(params).hasMatch()) out << m.captured(2);
        continue;
      }
      const auto m = call.match(d);
      if (!m.hasMatch() || d.startsWith(u"using "_qs) || d.startsWith(u"TF_"_qs)) continue;
      if (Any || (coordinate.match(m.captured(2)).hasMatch() && !kPixelCalls.contains(m.captured(1))))
        out << m.captured(1);
    }
  out.removeDuplicates();
  return out;
}

// The table names the kind of column and row of every event and public call
// of the grid that carries one, in the words it defines, and nothing the
// grid does not declare.
TEST(GridShownTwin, TheTableNamesEveryEventAndCallThatCarriesACell) {
  const auto& table = CoordinateKinds();
  ASSERT_FALSE(table.isEmpty()) << "tests/grid/CoordinateKinds.md is missing or empty";
  const QStringList declared = DeclaredWithCoordinates();
  ASSERT_GT(declared.size(), 300) << "the grid's headers were not read";
  for (const QString& name : declared)
    EXPECT_TRUE(table.contains(name)) << qPrintable(name) << " carries a column or row and the table misses it";
  const QStringList all = DeclaredWithCoordinates(true);
  const QSet<QString> known(all.begin(), all.end());
  static const QStringList columns{u"display"_qs, u"real"_qs, u"-"_qs, u"save"_qs, u"order"_qs};
  static const QStringList rows{u"display"_qs, u"real"_qs,          u"-"_qs,        u"found"_qs,
                                u"pick"_qs,    u"display, real"_qs, u"unsorted"_qs, u"footer"_qs};
  for (auto it = table.begin(); it != table.end(); ++it) {
    EXPECT_TRUE(known.contains(it.key()))
        << qPrintable(it.key()) << " is listed but the grid declares no such event or call";
    EXPECT_TRUE(columns.contains(it.value().Column)) << qPrintable(it.key()) << ": " << qPrintable(it.value().Column);
    EXPECT_TRUE(rows.contains(it.value().Row)) << qPrintable(it.key()) << ": " << qPrintable(it.value().Row);
  }
}

// The walk records every event the table names: each has the walk's
// handler on a walk's grid, so a kind the table gets wrong, or an event that
// names the wrong cell, shows as a disagreement of the twins.
TEST(GridShownTwin, TheWalkRecordsEveryEventOfTheTable) {
  const TTwinWalkSettings settings;
  const auto& table = CoordinateKinds();
  for (const bool dropDowns : {false, true}) {
    const TScenario s = Draw(1, dropDowns);
    vcltest::TManualClock clock;
    TTwinGrid walk(s, false);
    walk.Build();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    int events = 0;
    for (auto it = table.begin(); it != table.end(); ++it) {
      if (it.value().Sort != u"event"_qs) continue;
      ++events;
      const auto hook = walk.Recorded().constFind(it.key());
      EXPECT_TRUE(hook != walk.Recorded().constEnd() && hook.value()())
          << qPrintable(it.key()) << " is not recorded";
    }
    EXPECT_GT(events, 150) << "the table's events were not read";
    for (auto it = walk.Recorded().begin(); it != walk.Recorded().end(); ++it)
      EXPECT_TRUE(table.contains(it.key())) << qPrintable(it.key()) << " is recorded but not in the table";
  }
}

// The walk: every scenario's grid and its twin agree after every action.
TEST(GridShownTwin, EveryActionAtAShownPlaceGivesTheTwinsResult) {
  for (const QString& f : RunTwinWalk(false, 54, 1)) ADD_FAILURE() << qPrintable(f);
}

// Scenarios of longer runs than the one above that once disagreed, each
// named by the fault it found.
const TPinnedSeed kGridPinnedSeeds[] = {
    {"a program's list link made at the grid's corner under the pointer was drawn as under it at its cell", 7392},
    {"Right at the last column from a merged area whose base column is hidden went back before the area", 8284},
    {"Down in the editor of a merged area whose base column is hidden, on the last row above the floating footer, "
     "left the edit open",
     7820},
    // A character typed with RangeSelectAndEdit on a cell whose editor kind
    // is none was typed into the next control editor opened by a click.
    {"a character typed on a cell without an editor was typed into the combo opened later", 13186},
    {"a character typed on a cell without an editor was typed into the edit with a button opened later", 14136},
    {"a character typed on a cell without an editor was typed into the number edit opened later", 14742},
    {"the walk gave a grouped grid a hidden search column, which the twin's fixed column cannot stand in for", 14908},
};

TEST(GridShownTwin, ScenariosThatOnceDisagreedAgree) {
  for (const QString& f : RunPinnedSeeds(false, kGridPinnedSeeds)) ADD_FAILURE() << qPrintable(f);
}
