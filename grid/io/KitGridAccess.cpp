// Database tables and query results through the database objects of
// platform/office (ODBC underneath; the desktop database driver name goes to
// the MDBTools driver).
//
// The connection and the statement are opened before the grid changes, so
// a missing or unreadable database or a bad statement raises EOleException
// with the driver's reason and leaves every cell as it was. A failure while
// the records are read leaves the records read so far in place. Without a
// record count from the driver the grid is neither cleared nor shrunk.

#include <algorithm>
#include <limits>

#include "grid/model/KitGrid.h"
#include "platform/office/Ado.h"

namespace {

// A table name as the statement names it: in brackets, so that names with
// blanks or other characters ("Order Details") are read as one name. A name
// the caller has already put in brackets or quotes goes as it is.
QString QuotedTableName(const QString& Table) {
  const QString t = Table.trimmed();
  const bool quoted =
      t.size() >= 2 && ((t.front() == u'[' && t.back() == u']') || (t.front() == u'"' && t.back() == u'"') ||
                        (t.front() == u'`' && t.back() == u'`'));
  if (quoted) return t;
  QString inner = t;
  inner.replace(u']', QStringLiteral("]]"));
  return u'[' + inner + u']';
}

// The database file as the connection string's value: in braces when it
// holds ';' (which would otherwise end the value) or blanks at its ends.
QString FileValue(const QString& Filename) {
  if (Filename.contains(u';') || Filename != Filename.trimmed()) return u'{' + Filename + u'}';
  return Filename;
}

}  // namespace

void TKitStringGrid::LoadFromMDBTable(const QString& Filename, const QString& Table) {
  LoadFromMDBSQL(Filename, QStringLiteral("SELECT * FROM ") + QuotedTableName(Table));
}

void TKitStringGrid::LoadFromMDBSQL(const QString& Filename, const QString& SQL) {
  Ado::ConnectionPtr conn = Ado::CreateConnection(QStringLiteral("ADODB.Connection"));
  conn->Open(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};DBQ=") + FileValue(Filename));
  Ado::RecordsetPtr rs = Ado::CreateRecordset(QStringLiteral("ADODB.RecordSet"));
  rs->SetActiveConnection(conn);
  rs->Open(SQL);

  const int n = rs->FieldsCount();
  // A statement that returns no record set (an UPDATE, say) leaves the grid
  // alone, as reading the fields of a closed record set fails.
  if (n == 0) throw EOleException(QStringLiteral("Operation is not allowed when the object is closed"));
  SetColCount(n + FixedCols());
  if (FixedRows() > 0)
    for (int i = 0; i < n; ++i) SetCells(FixedCols() + i, FixedRows() - 1, rs->Fields(i).Name());
  // A count the driver reports sizes the grid; most drivers report none for a
  // query (-1), and then the grid only grows as records arrive.
  if (rs->RecordCount() > 0)
    SetRowCount(static_cast<int>(std::min<qint64>(FixedRows() + rs->RecordCount(), std::numeric_limits<int>::max())));
  int row = FixedRows();
  while (!rs->Eof()) {
    if (row >= RowCount()) SetRowCount(RowCount() + 1);
    for (int i = 0; i < n; ++i) {
      const Ado::Field& f = rs->Fields(i);
      LoadCell(FixedCols() + i, row, f.ActualSize() > 0 ? VarToStr(f.Value()) : QString());
    }
    rs->MoveNext();
    ++row;
  }
  rs->Close();
  conn->Close();
}
