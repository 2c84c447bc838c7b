// Database tables into the grid: the desktop database driver's connection
// string sent to the SQLite driver (the same statements the Access path
// runs), the MDBTools driver's refusal of a file it cannot read, and real
// Access databases (Jet 3 and Jet 4, from the shared fixtures) read through
// the MDBTools driver and checked against mdb-export's reading of them.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "grid/model/KitGrid.h"
#include "platform/office/Ado.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/platform/office/OdbcTestSupport.h"
#include "tests/support/TestSupport.h"

using gridtest::NewGrid;

namespace {

// Sends the desktop database driver's strings to SQLite for a test's life.
struct SqliteForAccess {
  SqliteForAccess() { Ado::SetDriverAlias("Microsoft Access Driver (*.mdb)", {"SQLite3", "Database"}); }
  ~SqliteForAccess() { Ado::ResetDriverAliases(); }
};

TEST(GridAccess, TableQueryAndEmptyResult) {
  REQUIRE_ODBC_DRIVER("SQLite3");
  SqliteForAccess alias;
  testsupport::TempDir dir;
  const QString db = dir.File("people.db");
  ASSERT_TRUE(odbctest::MakeSqlite(db, odbctest::kTypedTable));

  auto g = NewGrid();
  g->SetFixedCols(1);
  g->SetFixedRows(1);
  g->SetColCount(3);
  g->SetRowCount(50);
  for (int r = 0; r < 50; ++r) g->SetCells(1, r, QStringLiteral("old%1").arg(r));
  g->LoadFromMDBTable(db, "people");
  ASSERT_EQ(g->ColCount(), 7);
  EXPECT_EQ(gridtest::RowTexts(*g, 0).mid(1), (QStringList{"id", "name", "score", "born", "member", "note"}));
  EXPECT_EQ(g->Cells(1, 1), "1");
  EXPECT_EQ(g->Cells(2, 1), u"Zoë «Ørsted» 漢字"_qs);
  EXPECT_EQ(g->Cells(3, 1), VarToStr(2.5));
  EXPECT_EQ(g->Cells(4, 1), VarToStr(QVariant::fromValue(TOleDate{45356.4375})));
  EXPECT_EQ(g->Cells(6, 1), "");      // NULL
  EXPECT_EQ(g->Cells(2, 2), "");      // an empty text clears the cell
  EXPECT_EQ(g->Cells(6, 2).size(), 10000);
  // No record count from the driver: the other 47 rows stay as they were.
  EXPECT_EQ(g->RowCount(), 50);
  EXPECT_EQ(g->Cells(1, 3), "old3");
  EXPECT_EQ(g->Cells(1, 49), "old49");

  // A query without records: the names, no rows added.
  auto h = NewGrid();
  h->SetFixedCols(0);
  h->SetFixedRows(1);
  h->SetRowCount(2);
  h->LoadFromMDBSQL(db, "SELECT name, id FROM people WHERE id < 0");
  EXPECT_EQ(h->ColCount(), 2);
  EXPECT_EQ(gridtest::RowTexts(*h, 0), (QStringList{"name", "id"}));
  EXPECT_EQ(h->RowCount(), 2);

  // More records than rows: the grid grows one row at a time.
  auto k = NewGrid();
  k->SetFixedRows(0);
  k->SetFixedCols(0);
  k->SetRowCount(1);
  k->LoadFromMDBSQL(db, "SELECT id FROM people ORDER BY id");
  EXPECT_EQ(k->RowCount(), 2);
  EXPECT_EQ(gridtest::RowTexts(*k, 1), QStringList{"2"});
}

TEST(GridAccess, BadDatabaseOrStatementChangesNoCell) {
  REQUIRE_ODBC_DRIVER("MDBTools");
  testsupport::TempDir dir;
  auto g = NewGrid();
  g->SetCells(1, 1, "kept");
  const int cols = g->ColCount(), rows = g->RowCount();
  const QString notMdb = dir.File("x.mdb");
  testsupport::WriteBytes(notMdb, "not a database");
  for (const QString& file : {dir.File("none.mdb"), notMdb}) {
    const QString msg = testsupport::ErrorOf<EOleException>([&] { g->LoadFromMDBTable(file, "T"); });
    EXPECT_TRUE(msg.startsWith("Cannot open the database")) << msg.toStdString();
  }
  if (odbctest::HaveDriver("SQLite3")) {
    SqliteForAccess alias;
    const QString db = dir.File("p.db");
    ASSERT_TRUE(odbctest::MakeSqlite(db, odbctest::kTypedTable));
    EXPECT_NE(testsupport::ErrorOf<EOleException>([&] { g->LoadFromMDBSQL(db, "SELEC nonsense"); }),
              "<no EOleException>");
    // A statement without a record set.
    EXPECT_EQ(testsupport::ErrorOf<EOleException>([&] { g->LoadFromMDBSQL(db, "UPDATE people SET id = id"); }),
              "Operation is not allowed when the object is closed");
  }
  EXPECT_EQ(g->ColCount(), cols);
  EXPECT_EQ(g->RowCount(), rows);
  EXPECT_EQ(g->Cells(1, 1), "kept");
}

// mdb-export's CSV of a table (dates as "yyyy-MM-dd HH:mm:ss"), one list
// per row, the header first. Quoted fields may hold commas, doubled quotes
// and line breaks.
std::vector<QStringList> ExportedRows(const QString& file, const QString& table) {
  QProcess p;
  p.start(QStringLiteral("mdb-export"), {QStringLiteral("-D"), QStringLiteral("%Y-%m-%d %H:%M:%S"),
                                         QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"), file, table});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << "mdb-export " << table.toStdString() << ": " << p.readAllStandardError().toStdString();
    return {};
  }
  const QString csv = QString::fromUtf8(p.readAllStandardOutput());
  std::vector<QStringList> rows;
  QStringList row;
  QString field;
  bool quoted = false;
  for (int i = 0; i < csv.size(); ++i) {
    const QChar ch = csv[i];
    if (quoted) {
      if (ch == u'"' && i + 1 < csv.size() && csv[i + 1] == u'"') field += u'"', ++i;
      else if (ch == u'"') quoted = false;
      else field += ch;
    } else if (ch == u'"') {
      quoted = true;
    } else if (ch == u',') {
      row << field;
      field.clear();
    } else if (ch == u'\n') {
      row << field;
      field.clear();
      rows.push_back(row);
      row.clear();
    } else {
      field += ch;
    }
  }
  return rows;
}

// What the grid shows for a field mdb-export wrote as text: a date as the
// grid writes dates (nothing for a date the driver cannot convert, which
// mdb-export writes as day 0), a number as a number, other text as it is.
bool SameField(const QString& exported, const QString& cell) {
  static const QRegularExpression date(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2})$"));
  const QRegularExpressionMatch m = date.match(exported);
  if (m.hasMatch()) {
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid()) return cell.isEmpty();
    const double days = double(QDate(1899, 12, 30).daysTo(d)) +
                        (m.captured(4).toInt() * 3600 + m.captured(5).toInt() * 60 + m.captured(6).toInt()) / 86400.0;
    return cell == VarToStr(QVariant::fromValue(TOleDate{days}));
  }
  bool isNumber = false, cellIsNumber = false;
  const double number = exported.toDouble(&isNumber);
  if (isNumber) {
    const double shown = cell.toDouble(&cellIsNumber);
    // mdb-export writes single-precision numbers with 8 digits.
    return cellIsNumber && std::abs(shown - number) <= 1e-7 * std::max(1.0, std::abs(number));
  }
  return exported == cell;
}

// Every row and field of real Access tables, from files of both database
// versions: a table name with a blank and one with a non-ASCII letter,
// accented texts, currency, memo fields with line breaks, and dates the
// driver can and cannot convert (the year 9999, years before 1900).
TEST(GridAccess, RealAccessDatabasesLoadEveryRow) {
  REQUIRE_ODBC_DRIVER("MDBTools");
  struct Case {
    const char* File;
    const char* Table;
    int Rows;  // records, as mdb-export counts them
  };
  const Case cases[] = {
      {"access/DateTestDatabase.mdb", "DateTest", 6},
      {"access/nwind.mdb", "Umsätze", 0},
      {"access/nwind.mdb", "Order Details", 0},
      {"access/nwind.mdb", "Customers", 0},
      {"access/nwind.mdb", "Shippers", 3},
  };
  for (const Case& c : cases) {
    const QString table = QString::fromUtf8(c.Table);
    SCOPED_TRACE(table.toStdString());
    const QString file = testsupport::SharedFixture(QString::fromUtf8(c.File));
    ASSERT_FALSE(file.isEmpty());
    const std::vector<QStringList> expected = ExportedRows(file, table);
    ASSERT_GE(expected.size(), 2u);
    if (c.Rows > 0) EXPECT_EQ(int(expected.size()) - 1, c.Rows);

    auto g = NewGrid();
    g->SetFixedCols(1);
    g->SetFixedRows(1);
    g->SetRowCount(2);
    g->LoadFromMDBTable(file, table);
    const int fields = int(expected.front().size());
    ASSERT_EQ(g->ColCount(), fields + 1);
    ASSERT_EQ(g->RowCount(), int(expected.size()));
    EXPECT_EQ(gridtest::RowTexts(*g, 0).mid(1), expected.front());
    int differing = 0;
    for (int r = 1; r < int(expected.size()); ++r)
      for (int i = 0; i < fields; ++i)
        if (!SameField(expected[size_t(r)].value(i), g->Cells(i + 1, r)) && ++differing <= 5)
          ADD_FAILURE() << "row " << r << " field " << expected.front()[i].toStdString() << ": grid \""
                        << g->Cells(i + 1, r).toStdString() << "\", mdb-export \""
                        << expected[size_t(r)].value(i).toStdString() << "\"";
    EXPECT_EQ(differing, 0);
  }
}

// Fields the reference reading above cannot vouch for by itself: the dates
// the driver converts, the ones it cannot (left empty, never shown as a
// false date), accents, a line break inside a memo.
TEST(GridAccess, DatesAccentsAndLineBreaksOfRealDatabases) {
  REQUIRE_ODBC_DRIVER("MDBTools");
  const QString dates = testsupport::SharedFixture("access/DateTestDatabase.mdb");
  const QString nwind = testsupport::SharedFixture("access/nwind.mdb");
  ASSERT_FALSE(dates.isEmpty());
  ASSERT_FALSE(nwind.isEmpty());
  auto g = NewGrid();
  g->SetFixedCols(0);
  g->SetFixedRows(1);
  g->SetRowCount(2);
  g->LoadFromMDBSQL(dates, "SELECT IDCol, DateTimeCol, LongTextCol FROM DateTest");
  const QString dec2 = VarToStr(QVariant::fromValue(TOleDate{double(QDate(1899, 12, 30).daysTo(QDate(2021, 12, 2)))}));
  struct Case {
    int Row;
    QStringList Cells;
  };
  const Case cases[] = {
      {1, {"1", dec2, "Hello"}},
      {2, {"2", "", "Year 9999"}},
      {3, {"3", "", "Pre-1900 years"}},
      {4, {"4", "", "Pre-1000 years"}},
      {6, {"6", dec2, "New line\r\nin field"}},
  };
  for (const Case& c : cases) EXPECT_EQ(gridtest::RowTexts(*g, c.Row), c.Cells) << "row " << c.Row;

  auto h = NewGrid();
  h->SetFixedCols(0);
  h->SetFixedRows(1);
  h->SetRowCount(2);
  // (No WHERE clause: the driver's SQL library keeps a WHERE clause's search
  // argument to the end of the process, which the leak check would report.)
  h->LoadFromMDBSQL(nwind, "SELECT OrderID, ShipAddress, ShipCity FROM [Umsätze]");
  ASSERT_GT(h->RowCount(), 1);
  EXPECT_EQ(gridtest::RowTexts(*h, 1),
            (QStringList{"10330", u"Carrera 52 con Ave. Bolívar #65-98 Llano Largo"_qs, "Barquisimeto"}));
}

// A database in a folder whose name holds ';' (which ends a value of a
// connection string), and table names in brackets or quotes already.
TEST(GridAccess, PathsWithSemicolonsAndQuotedTableNames) {
  REQUIRE_ODBC_DRIVER("MDBTools");
  const QString source = testsupport::SharedFixture("access/nwind.mdb");
  ASSERT_FALSE(source.isEmpty());
  testsupport::TempDir dir;
  struct Case {
    const char* Folder;
    const char* Table;
  };
  const Case cases[] = {
      {"plain", "Shippers"}, {"with;semicolon", "Shippers"}, {"two;semi;colons and blanks", "[Shippers]"},
      {"x", "\"Shippers\""}, {"y;", " Shippers "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Folder);
    const QString folder = dir.File(QString::fromUtf8(c.Folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/north;wind.mdb";
    ASSERT_TRUE(QFile::copy(source, file));
    auto g = NewGrid();
    g->SetFixedCols(0);
    g->SetFixedRows(1);
    g->SetRowCount(2);
    g->LoadFromMDBTable(file, QString::fromUtf8(c.Table));
    EXPECT_EQ(gridtest::RowTexts(*g, 0), (QStringList{"ShipperID", "CompanyName", "Phone"}));
    EXPECT_EQ(g->RowCount(), 4);
    EXPECT_EQ(g->Cells(1, 1), "Speedy Express");
  }
}

}  // namespace
