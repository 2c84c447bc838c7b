// The database objects over ODBC: connection strings mapped to the installed
// drivers, typed values, NULL and empty texts, zero rows and driver errors,
// against the SQLite driver with databases Python's sqlite3 module makes; the
// MDBTools driver's typed values from a real Access database (the shared
// fixtures) and its errors for files it cannot read.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "platform/office/Ado.h"
#include "tests/platform/office/OdbcTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(OdbcConnectionString, DesktopDriversGoToTheirAliases) {
  Ado::ResetDriverAliases();
  struct Case {
    const char* In;
    const char* Out;
  } cases[] = {
      {"Driver={Microsoft Access Driver (*.mdb)};DBQ=/tmp/a.mdb", "Driver={MDBTools};DBQ=/tmp/a.mdb"},
      {"driver={MICROSOFT ACCESS DRIVER (*.MDB, *.ACCDB)};dbq=/x;y/b.mdb", "driver={MDBTools};DBQ=/x"},
      {"Driver={Microsoft Access Driver (*.mdb)};DBQ={/x;y/b.mdb}", "Driver={MDBTools};DBQ={/x;y/b.mdb}"},
      {"Driver={SQLite3};Database=/tmp/c.db", "Driver={SQLite3};Database=/tmp/c.db"},
      {"DSN=mine", "DSN=mine"},
  };
  // Streaming the input names the failing case in the test output.
  for (const Case& c : cases) EXPECT_EQ(Ado::MapConnectionString(c.In), c.Out) << c.In;

  // An alias pairs a target driver with the key its file path goes under, so DBQ is renamed to
  // Database here and the space in the path survives.
  Ado::SetDriverAlias("Microsoft Access Driver (*.mdb)", {"SQLite3", "Database"});
  EXPECT_EQ(Ado::MapConnectionString("Driver={Microsoft Access Driver (*.mdb)};DBQ=/tmp/d b.db"),
            "Driver={SQLite3};Database=/tmp/d b.db");
  Ado::ResetDriverAliases();
}

TEST(OdbcRecordset, TypedValuesNullsAndEmptyTexts) {
  REQUIRE_ODBC_DRIVER("SQLite3");
  testsupport::TempDir dir;
  const QString db = dir.File("typed.db");
  ASSERT_TRUE(odbctest::MakeSqlite(db, odbctest::kTypedTable));
  auto conn = Ado::CreateConnection();
  conn->Open("Driver={SQLite3};Database=" + db);
  auto rs = Ado::CreateRecordset();
  rs->SetActiveConnection(conn);
  // ORDER BY id fixes the row order, so the first-row checks below meet id 1 and the second-row
  // checks meet the next row.
  rs->Open("SELECT * FROM people ORDER BY id");
  ASSERT_EQ(rs->FieldsCount(), 6);
  QStringList names;
  for (int i = 0; i < rs->FieldsCount(); ++i) names << rs->Fields(i).Name();
  EXPECT_EQ(names.join(u','), "id,name,score,born,member,note");
  EXPECT_EQ(rs->RecordCount(), -1);  // the driver does not count a query's rows

  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->Fields(0).Value().typeId(), QMetaType::LongLong);
  EXPECT_EQ(rs->Fields(0).Value().toLongLong(), 1);
  EXPECT_EQ(rs->Fields(1).Value().toString(), u"Zoë «Ørsted» 漢字"_qs);
  EXPECT_EQ(rs->Fields(2).Value().typeId(), QMetaType::Double);
  EXPECT_DOUBLE_EQ(rs->Fields(2).Value().toDouble(), 2.5);
  ASSERT_TRUE(rs->Fields(3).Value().canConvert<TOleDate>());
  // The whole part counts days and the fraction is the time: 0.4375 × 24 = 10.5 hours, which is
  // 10:30.
  EXPECT_DOUBLE_EQ(rs->Fields(3).Value().value<TOleDate>().Value, 45356.4375);  // 2024-03-05 10:30
  EXPECT_EQ(rs->Fields(5).ActualSize(), 0);  // NULL
  EXPECT_FALSE(rs->Fields(5).Value().isValid());

  rs->MoveNext();
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->Fields(1).Value().toString(), "");  // an empty text
  EXPECT_EQ(rs->Fields(1).ActualSize(), 0);
  // The note column of the second row holds 10000 characters.
  EXPECT_EQ(rs->Fields(5).Value().toString().size(), 10000);  // read in pieces
  rs->MoveNext();
  EXPECT_TRUE(rs->Eof());
  // Past the last row MoveNext must raise, and Fields(6) is one past the six columns, so a
  // non-empty message shows that each call raised.
  EXPECT_NE(testsupport::RaisedMessage([&] { rs->MoveNext(); }), "");
  EXPECT_NE(testsupport::RaisedMessage([&] { rs->Fields(6); }), "");
  rs->Close();
  conn->Close();
}

TEST(OdbcRecordset, DriverErrorsRaiseWithTheDriversText) {
  REQUIRE_ODBC_DRIVER("SQLite3");
  testsupport::TempDir dir;
  const QString db = dir.File("e.db");
  ASSERT_TRUE(odbctest::MakeSqlite(db, odbctest::kTypedTable));
  auto conn = Ado::CreateConnection();
  // An unknown driver fails with the same "Cannot open the database" text that the MDBTools test
  // expects.
  EXPECT_NE(testsupport::ErrorOf<EOleException>([&] { conn->Open("Driver={No Such Driver};DBQ=" + db); })
                .indexOf("Cannot open the database"),
            -1);
  conn->Open("Driver={SQLite3};Database=" + db);
  auto rs = Ado::CreateRecordset();
  // A recordset with no active connection must refuse to open; the "<no EOleException>" comparison
  // checks that an EOleException was raised.
  EXPECT_NE(testsupport::ErrorOf<EOleException>([&] { rs->Open("SELECT 1"); }), "<no EOleException>");
  rs->SetActiveConnection(conn);
  const QString msg = testsupport::ErrorOf<EOleException>([&] { rs->Open("SELECT * FROM missing_table"); });
  EXPECT_TRUE(msg.contains("missing_table")) << msg.toStdString();
  // The same recordset is opened again after a failed Open, and with zero rows it still knows its
  // six fields and starts at Eof.
  rs->Open("SELECT * FROM people WHERE id > 100");  // no rows
  EXPECT_EQ(rs->FieldsCount(), 6);
  EXPECT_TRUE(rs->Eof());
  // Asking CreateConnection for a class string it does not know raises EOleSysError rather than
  // EOleException.
  EXPECT_EQ(testsupport::ErrorOf<EOleSysError>([] { Ado::CreateConnection("ADODB.Command"); }),
            "Invalid class string");
}

// Each column type of a real Access database as the MDBTools driver hands it
// over: long and short integers, currency, a single-precision number (as its
// shortest decimal), a yes/no field, a date, a text with an accent.
TEST(OdbcRecordset, MdbToolsValuesOfARealDatabase) {
  REQUIRE_ODBC_DRIVER("MDBTools");
  const QString nwind = testsupport::SharedFixture("access/nwind.mdb");
  ASSERT_FALSE(nwind.isEmpty());
  struct Case {
    const char* Statement;
    int Record;  // 0-based, in the table's order
    QMetaType::Type Type;
    QVariant Value;
  };
  const Case cases[] = {
      {"SELECT OrderID FROM [Order Details]", 0, QMetaType::LongLong, qlonglong(10248)},
      {"SELECT Quantity FROM [Order Details]", 0, QMetaType::LongLong, qlonglong(12)},
      {"SELECT UnitPrice FROM [Order Details]", 1, QMetaType::Double, 9.8},
      {"SELECT Discount FROM [Order Details]", 6, QMetaType::Double, 0.15},
      {"SELECT Discontinued FROM Products", 4, QMetaType::Bool, true},
      {"SELECT OrderDate FROM Orders", 0, QMetaType::User, 34654.0},  // 16 November 1994
      {"SELECT ShipAddress FROM [Umsätze]", 0, QMetaType::QString,
       u"Carrera 52 con Ave. Bolívar #65-98 Llano Largo"_qs},
  };
  auto conn = Ado::CreateConnection();
  conn->Open("Driver={Microsoft Access Driver (*.mdb)};DBQ=" + nwind);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Statement);
    auto rs = Ado::CreateRecordset();
    rs->SetActiveConnection(conn);
    rs->Open(c.Statement);
    // The loop also stops at Eof, so a table shorter than Record fails the ASSERT below instead of
    // raising from MoveNext past the end.
    for (int i = 0; i < c.Record && !rs->Eof(); ++i) rs->MoveNext();
    ASSERT_FALSE(rs->Eof());
    const QVariant v = rs->Fields(0).Value();
    // A value that is not NULL reports a positive size, unlike the NULL note in the SQLite test.
    EXPECT_GT(rs->Fields(0).ActualSize(), 0);
    if (c.Type == QMetaType::User) {
      ASSERT_TRUE(v.canConvert<TOleDate>());
      EXPECT_DOUBLE_EQ(v.value<TOleDate>().Value, c.Value.toDouble());
    } else {
      EXPECT_EQ(v.typeId(), int(c.Type));
      EXPECT_EQ(v, c.Value);
    }
    rs->Close();
  }
  conn->Close();
}

TEST(OdbcRecordset, MdbToolsRefusesFilesItCannotRead) {
  REQUIRE_ODBC_DRIVER("MDBTools");
  testsupport::TempDir dir;
  const QString notMdb = dir.File("text.mdb");
  // The file has an .mdb name, but its bytes are only a repeated line of text.
  testsupport::WriteBytes(notMdb, QByteArray("Standard Jet DB? no, just text\n").repeated(100));
  // One missing file and one unreadable file must both fail with the same message prefix and leave
  // the connection closed.
  for (const QString& file : {dir.File("missing.mdb"), notMdb}) {
    auto conn = Ado::CreateConnection();
    const QString msg = testsupport::ErrorOf<EOleException>(
        [&] { conn->Open("Driver={Microsoft Access Driver (*.mdb)};DBQ=" + file); });
    EXPECT_TRUE(msg.startsWith("Cannot open the database")) << msg.toStdString();
    EXPECT_FALSE(conn->IsOpen());
  }
}

}  // namespace
