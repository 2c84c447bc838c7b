// The database objects over unixODBC (see Ado.h): one environment and one
// connection handle per Connection, one statement handle per open Recordset,
// all freed on every path.

#include <sql.h>
#include <sqlext.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>
#include <QTime>
#include <charconv>
#include <map>

#include "platform/office/Ado.h"

namespace Ado {

namespace {

// Guards the alias map returned by Aliases(). SetDriverAlias, ResetDriverAliases and MapPairs each
// hold it while they read or change that map.
QMutex gAliasLock;

// The keys are lower case because every lookup and every SetDriverAlias lowers the driver name
// first. Both built-in Access driver names map to the same alias, whose file key is DBQ.
std::map<QString, TDriverAlias> BuiltInAliases() {
  const TDriverAlias mdb{QStringLiteral("MDBTools"), QStringLiteral("DBQ"), false};
  return {{QStringLiteral("microsoft access driver (*.mdb)"), mdb},
          {QStringLiteral("microsoft access driver (*.mdb, *.accdb)"), mdb}};
}

// Built from BuiltInAliases on the first call and shared after that. Callers hold gAliasLock
// around every use, as each caller in this file does.
std::map<QString, TDriverAlias>& Aliases() {
  static std::map<QString, TDriverAlias> aliases = BuiltInAliases();
  return aliases;
}

// Diagnostics of a handle, one record per line.
QString Diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  // Collects up to 8 diagnostic records in order. It stops at the first call that does not
  // succeed, which is how the driver reports that no records remain. A message longer than the
  // 1024-byte buffer comes back cut short.
  QStringList out;
  for (SQLSMALLINT i = 1; i <= 8; ++i) {
    SQLCHAR state[8] = {};
    SQLINTEGER native = 0;
    SQLCHAR text[1024] = {};
    SQLSMALLINT len = 0;
    const SQLRETURN rc = SQLGetDiagRec(type, handle, i, state, &native, text, sizeof text, &len);
    if (!SQL_SUCCEEDED(rc)) break;
    out << QString::fromUtf8(reinterpret_cast<const char*>(text)).trimmed();
  }
  return out.join(u'\n');
}

// A null handle skips the driver query. An empty result is replaced with a fixed phrase, so the
// message never ends in a bare ": ".
[[noreturn]] void ThrowOdbcError(const QString& what, SQLSMALLINT type, SQLHANDLE handle) {
  QString detail = handle ? Diagnostics(type, handle) : QString();
  if (detail.isEmpty()) detail = QStringLiteral("no detail from the driver");
  throw EOleException(what + QStringLiteral(": ") + detail);
}

// Key=value pairs of a connection string; a value in braces may hold ';'.
struct TPair {
  QString Key, Value;
  bool Braced = false;
};

// Example: "Driver={A;B}; DBQ= x " gives {Driver, "A;B", braced} and {DBQ, "x"}. Keys are trimmed.
// Plain values are trimmed; braced values are kept exactly as written. An empty key ("=x") is kept
// as a pair.
std::vector<TPair> SplitConnectionString(const QString& s) {
  std::vector<TPair> pairs;
  int i = 0;
  const int n = s.size();
  while (i < n) {
    while (i < n && (s[i] == u';' || s[i].isSpace())) ++i;
    if (i >= n) break;
    const int eq = s.indexOf(u'=', i);
    if (eq < 0) break;  // a trailing word without "=" carries nothing
    TPair p;
    p.Key = s.mid(i, eq - i).trimmed();
    i = eq + 1;
    // A braced value runs to the next '}' and may hold ';'. With no '}' it takes the rest of the
    // string.
    if (i < n && s[i] == u'{') {
      const int close = s.indexOf(u'}', i + 1);
      const int end = close < 0 ? n : close;
      p.Value = s.mid(i + 1, end - i - 1);
      p.Braced = true;
      // Any text between the closing brace and the next ';' is dropped. For example,
      // "K={v}junk;L=1" keeps only K=v and L=1.
      i = close < 0 ? n : close + 1;
      while (i < n && s[i] != u';') ++i;
    } else {
      // A plain value ends at the next ';' or at the end of the string.
      const int semi = s.indexOf(u';', i);
      const int end = semi < 0 ? n : semi;
      p.Value = s.mid(i, end - i).trimmed();
      i = end;
    }
    pairs.push_back(p);
  }
  return pairs;
}

}  // namespace

// Lowering the name makes it match the lowered lookup in MapPairs. A new alias replaces any alias
// of that name, including a built-in one.
void SetDriverAlias(const QString& Name, const TDriverAlias& Alias) {
  QMutexLocker lock(&gAliasLock);
  Aliases()[Name.toLower()] = Alias;
}

// Drops every alias added through SetDriverAlias and brings back the built-in set.
void ResetDriverAliases() {
  QMutexLocker lock(&gAliasLock);
  Aliases() = BuiltInAliases();
}

namespace {

// The pairs of ConnectionString with the driver's alias applied; Alias and
// Mapped tell which alias (if any) applied.
std::vector<TPair> MapPairs(const QString& ConnectionString, TDriverAlias& alias, bool& mapped) {
  // When several Driver pairs match an alias, the last match wins. The alias is copied out while
  // the lock is held, so the loop below runs without the lock.
  std::vector<TPair> pairs = SplitConnectionString(ConnectionString);
  mapped = false;
  {
    QMutexLocker lock(&gAliasLock);
    for (const TPair& p : pairs)
      if (p.Key.compare(QStringLiteral("Driver"), Qt::CaseInsensitive) == 0) {
        auto it = Aliases().find(p.Value.toLower());
        if (it != Aliases().end()) {
          alias = it->second;
          mapped = true;
        }
      }
  }
  // Changed only when an alias matched. The Driver value becomes the alias's driver name in
  // braces, and a DBQ key is renamed to the alias's file key. The file path itself is left
  // unchanged.
  for (TPair& p : pairs) {
    if (mapped && p.Key.compare(QStringLiteral("Driver"), Qt::CaseInsensitive) == 0) {
      p.Value = alias.Driver;
      p.Braced = true;
    } else if (mapped && p.Key.compare(QStringLiteral("DBQ"), Qt::CaseInsensitive) == 0) {
      p.Key = alias.FileKey;
    }
  }
  return pairs;
}

// Example: a value " x" becomes "{ x}" and "a;b" becomes "{a;b}". A value first read in braces
// stays braced. Pairs are joined with ';' and no ';' follows the last one.
QString JoinPairs(const std::vector<TPair>& pairs) {
  QStringList out;
  for (const TPair& p : pairs) {
    // A value holding ';', '{' or '}' or blanks at its ends goes in braces.
    const bool brace = p.Braced || p.Value.contains(u';') || p.Value != p.Value.trimmed();
    out << p.Key + u'=' + (brace ? u'{' + p.Value + u'}' : p.Value);
  }
  return out.join(u';');
}

}  // namespace

// Applies the same mapping as Connection::Open but without the link step for paths that hold ';'.
// Which alias matched is not reported.
QString MapConnectionString(const QString& ConnectionString) {
  TDriverAlias alias;
  bool mapped = false;
  return JoinPairs(MapPairs(ConnectionString, alias, mapped));
}

// Owns the environment and connection handles of one Connection. Free may be called any number of
// times and leaves everything null.
struct Connection::TImpl {
  SQLHENV Env = SQL_NULL_HENV;
  SQLHDBC Dbc = SQL_NULL_HDBC;
  bool Connected = false;
  // The private folder of a link to a database file whose path the driver
  // cannot take (see TDriverAlias::TakesBraces).
  std::unique_ptr<QTemporaryDir> LinkFolder;

  // The steps run in a fixed order: disconnect before freeing the connection handle, and free it
  // before the environment that owns it. Dropping the temporary folder last removes the link the
  // driver was using.
  void Free() {
    if (Connected) SQLDisconnect(Dbc);
    Connected = false;
    if (Dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, Dbc);
    Dbc = SQL_NULL_HDBC;
    if (Env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, Env);
    Env = SQL_NULL_HENV;
    LinkFolder.reset();
  }
};

// Every Connection owns its own TImpl, so FImpl is never null.
Connection::Connection() : FImpl(std::make_unique<TImpl>()) {}
// Closing on destruction disconnects and frees the handles and removes any link folder.
Connection::~Connection() { Close(); }

// True only after SQLDriverConnect succeeded and until the next Close.
bool Connection::IsOpen() const { return FImpl->Connected; }

// Closes any earlier connection first, so calling Open again does not leak handles. Every failure
// below frees what was made before it throws.
void Connection::Open(const QString& ConnectionString) {
  Close();
  TImpl& d = *FImpl;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &d.Env)))
    throw EOleException(QStringLiteral("The ODBC driver manager cannot be started"));
  // The ODBC 3 behaviour must be requested on the environment before a connection handle is
  // allocated from it.
  SQLSetEnvAttr(d.Env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, d.Env, &d.Dbc))) {
    // Read before Free, because Free destroys the environment handle the diagnostics belong to.
    const QString detail = Diagnostics(SQL_HANDLE_ENV, d.Env);
    d.Free();
    throw EOleException(QStringLiteral("Cannot create a database connection: ") + detail);
  }
  TDriverAlias alias;
  bool mapped = false;
  std::vector<TPair> pairs = MapPairs(ConnectionString, alias, mapped);
  // Used only for a mapped driver that cannot take a braced value. A file path holding ';' is
  // swapped for a symbolic link in a fresh temporary folder. For example, "/d/a;b.mdb" becomes
  // "<folder>/database.mdb".
  if (mapped && !alias.TakesBraces)
    for (TPair& p : pairs) {
      if (p.Key.compare(alias.FileKey, Qt::CaseInsensitive) != 0 || !p.Value.contains(u';')) continue;
      // The driver would cut the path at its ';': it gets a link without one.
      d.LinkFolder = std::make_unique<QTemporaryDir>();
      const QFileInfo target(p.Value);
      // The link keeps the target's suffix, so the driver still sees the same file type.
      const QString link = d.LinkFolder->filePath(QStringLiteral("database.") + target.suffix());
      // The swap fails if the folder could not be made, if the folder's own path holds a ';', or
      // if the link cannot be created.
      if (!d.LinkFolder->isValid() || d.LinkFolder->path().contains(u';') ||
          !QFile::link(target.absoluteFilePath(), link)) {
        d.Free();
        throw EOleException(QStringLiteral("Cannot open the database: no link can be made to \"%1\"").arg(p.Value));
      }
      p.Value = link;
      // The link path holds no ';', so JoinPairs leaves it unbraced unless it has blanks at its
      // ends.
      p.Braced = false;
    }
  // The byte length is passed explicitly, so no terminating NUL is needed.
  const QByteArray cs = JoinPairs(pairs).toUtf8();
  // The driver writes the completed connection string here. It is not read afterwards.
  SQLCHAR outText[1024] = {};
  SQLSMALLINT outLen = 0;
  const SQLRETURN rc =
      SQLDriverConnect(d.Dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(cs.constData())),
                       static_cast<SQLSMALLINT>(cs.size()), outText, sizeof outText, &outLen, SQL_DRIVER_NOPROMPT);
  // The reason is read from the connection handle before Free destroys that handle.
  if (!SQL_SUCCEEDED(rc)) {
    QString detail = Diagnostics(SQL_HANDLE_DBC, d.Dbc);
    if (detail.isEmpty()) detail = QStringLiteral("the driver gave no reason");
    d.Free();
    throw EOleException(QStringLiteral("Cannot open the database: ") + detail);
  }
  // Set only on success, so Free calls SQLDisconnect only for a connection that was really made.
  d.Connected = true;
}

// Safe to call when not open, because Free checks every handle first.
void Connection::Close() { FImpl->Free(); }

// A new Recordset has no statement, no fields and no connection until one is assigned.
Recordset::Recordset() = default;
// Frees the statement handle if the Recordset is destroyed while still open.
Recordset::~Recordset() { Close(); }

// After Close there are zero fields, EOF is true and the record count is -1, meaning unknown.
// Calling it again does nothing.
void Recordset::Close() {
  if (FStmt) {
    SQLFreeStmt(FStmt, SQL_CLOSE);
    SQLFreeHandle(SQL_HANDLE_STMT, FStmt);
  }
  FStmt = nullptr;
  FFields.clear();
  FRecordCount = -1;
  FEof = true;
}

// Index is 0-based, from 0 to FieldsCount() - 1. Any other index raises.
const Field& Recordset::Fields(int Index) const {
  if (Index < 0 || Index >= FieldsCount())
    throw EOleException(QStringLiteral("Item cannot be found in the collection (%1)").arg(Index));
  return FFields[size_t(Index)];
}

// The steps run in this order: close, check the connection, allocate a statement, execute,
// describe the columns, take the count, and fetch the first record.
void Recordset::Open(const QString& Source) {
  Close();
  if (!FConnection || !FConnection->IsOpen())
    throw EOleException(QStringLiteral("The record set has no open connection"));
  SQLHDBC dbc = FConnection->Impl()->Dbc;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)))
    ThrowOdbcError(QStringLiteral("Cannot create a statement"), SQL_HANDLE_DBC, dbc);
  // Stored before execution so that Close frees the handle on every later failure.
  FStmt = stmt;
  const QByteArray sql = Source.toUtf8();
  const SQLRETURN rc =
      SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.constData())), SQLINTEGER(sql.size()));
  // SQL_NO_DATA is not an error here. It is what a statement that touches no rows returns.
  if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
    const QString detail = Diagnostics(SQL_HANDLE_STMT, stmt);
    Close();
    throw EOleException(QStringLiteral("Cannot run the statement: ") +
                        (detail.isEmpty() ? QStringLiteral("the driver gave no reason") : detail));
  }
  SQLSMALLINT cols = 0;
  if (!SQL_SUCCEEDED(SQLNumResultCols(stmt, &cols))) {
    const QString detail = Diagnostics(SQL_HANDLE_STMT, stmt);
    Close();
    throw EOleException(QStringLiteral("Cannot read the result columns: ") + detail);
  }
  // A negative column count is treated as zero.
  FFields.resize(size_t(std::max<SQLSMALLINT>(cols, 0)));
  for (SQLSMALLINT i = 0; i < cols; ++i) {
    // A column name longer than the buffer comes back cut short.
    SQLCHAR name[512] = {};
    SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    if (!SQL_SUCCEEDED(SQLDescribeCol(stmt, SQLUSMALLINT(i + 1), name, sizeof name, &nameLen, &type, &size, &digits,
                                      &nullable))) {
      const QString detail = Diagnostics(SQL_HANDLE_STMT, stmt);
      Close();
      throw EOleException(QStringLiteral("Cannot describe result column %1: ").arg(i + 1) + detail);
    }
    // The name and the SQL type are kept so that Fetch can choose how to read each column.
    FFields[size_t(i)].FName = QString::fromUtf8(reinterpret_cast<const char*>(name));
    FFields[size_t(i)].FSqlType = type;
  }
  SQLLEN count = -1;
  // The count is kept only for a result with columns. Otherwise it stays -1.
  if (SQL_SUCCEEDED(SQLRowCount(stmt, &count)) && count >= 0 && cols > 0) FRecordCount = count;
  // A driver that reports 0 for a SELECT may still deliver rows: a count of
  // 0 is not trusted for a result with columns (the walk decides).
  if (FRecordCount == 0) FRecordCount = -1;
  // Cleared here so that the first Fetch below can set it again when the result has no rows.
  FEof = false;
  // A statement with no result columns has no records to walk, so EOF is true at once.
  if (cols == 0) {
    FEof = true;
    return;
  }
  // Moves to the first record, or sets EOF for an empty result.
  Fetch();
}

// Raises once EOF is reached. Otherwise it reads the next record into the fields.
void Recordset::MoveNext() {
  if (FEof) throw EOleException(QStringLiteral("Either BOF or EOF is True"));
  Fetch();
}

namespace {

// Counts days from 30 December 1899, which is day 0. Time is a fraction of 86400 seconds. Example:
// 1900-01-01 12:00 gives 2 + 0.5 = 2.5.
TDateTime ToDateTime(const SQL_TIMESTAMP_STRUCT& ts) {
  const QDate date(ts.year, ts.month, ts.day);
  // A time with no date (year, month and day all 0) is not a valid QDate, so it falls on day 0.
  const double days = date.isValid() ? double(QDate(1899, 12, 30).daysTo(date)) : 0.0;
  const double frac = (ts.hour * 3600.0 + ts.minute * 60.0 + ts.second + ts.fraction / 1e9) / 86400.0;
  // Before day 0 the fraction is subtracted. Example: 1899-12-29 06:00 gives -1 - 0.25 = -1.25.
  return days < 0 ? days - frac : days + frac;
}

}  // namespace

// At SQL_NO_DATA every field becomes null and size 0, and EOF is set. Otherwise every column is
// read with SQLGetData in ascending column order.
void Recordset::Fetch() {
  SQLHSTMT stmt = FStmt;
  const SQLRETURN rc = SQLFetch(stmt);
  if (rc == SQL_NO_DATA) {
    FEof = true;
    for (Field& f : FFields) {
      f.FValue = QVariant();
      f.FActualSize = 0;
    }
    return;
  }
  if (!SQL_SUCCEEDED(rc)) ThrowOdbcError(QStringLiteral("Cannot read the next record"), SQL_HANDLE_STMT, stmt);
  for (size_t i = 0; i < FFields.size(); ++i) {
    Field& f = FFields[i];
    const SQLUSMALLINT col = SQLUSMALLINT(i + 1);
    SQLLEN ind = 0;
    // Reset before reading, so a NULL column is left as an invalid QVariant with size 0.
    f.FValue = QVariant();
    f.FActualSize = 0;
    // SQL_NO_DATA is tolerated, leaving the field as it was reset just above.
    auto check = [&](SQLRETURN r) {
      if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA)
        ThrowOdbcError(QStringLiteral("Cannot read field \"%1\"").arg(f.FName), SQL_HANDLE_STMT, stmt);
    };
    // The type recorded by Open selects the C type each column is read as.
    switch (f.FSqlType) {
      case SQL_INTEGER:
      case SQL_SMALLINT:
      case SQL_TINYINT: {
        // As 32 bits: some drivers (MDBTools) convert their integer columns
        // to no wider type.
        SQLINTEGER v = 0;
        // Read into 32 bits. Every integer width up to 32 bits becomes a qlonglong value.
        check(SQLGetData(stmt, col, SQL_C_SLONG, &v, sizeof v, &ind));
        if (ind != SQL_NULL_DATA) {
          f.FValue = QVariant::fromValue(qlonglong(v));
          f.FActualSize = sizeof v;
        }
        break;
      }
      case SQL_BIGINT: {
        SQLBIGINT v = 0;
        check(SQLGetData(stmt, col, SQL_C_SBIGINT, &v, sizeof v, &ind));
        if (ind != SQL_NULL_DATA) {
          f.FValue = QVariant::fromValue(qlonglong(v));
          f.FActualSize = sizeof v;
        }
        break;
      }
      case SQL_REAL:
      case SQL_FLOAT:
      case SQL_DOUBLE: {
        // The union has 16 bytes of room. It holds either an 8-byte double or a 4-byte float
        // written by the driver.
        union {
          double Double;
          float Single;
          char Room[16];
        } v{};
        check(SQLGetData(stmt, col, SQL_C_DOUBLE, &v, sizeof v, &ind));
        if (ind != SQL_NULL_DATA) {
          // A driver that hands a single-precision column over as it is
          // (MDBTools) fills 4 bytes: that float, as its shortest decimal
          // (0.15, not 0.150000006).
          double value = v.Double;
          // When the driver reports 4 bytes, the value is a float. Printing it with to_chars gives
          // its shortest round-trip text, and parsing that text as a double gives the nearest
          // double to that decimal.
          if (ind == SQLLEN(sizeof(float))) {
            char text[32];
            const auto written = std::to_chars(text, text + sizeof text, v.Single);
            std::from_chars(text, written.ptr, value);
          }
          f.FValue = value;
          f.FActualSize = sizeof(double);
        }
        break;
      }
      case SQL_NUMERIC:
      case SQL_DECIMAL: {
        // As the decimal text the driver holds (currency, say), read as a
        // number; every driver can give that, not every one a double.
        char text[128] = {};
        // Text longer than 127 bytes comes back cut short.
        check(SQLGetData(stmt, col, SQL_C_CHAR, text, sizeof text, &ind));
        if (ind != SQL_NULL_DATA) {
          const QString digits = QString::fromLatin1(text).trimmed();
          bool ok = false;
          // Example: "12.3400" gives 12.34. Text that does not parse is kept as a string. The size
          // is 8 either way.
          const double value = digits.toDouble(&ok);
          f.FValue = ok ? QVariant(value) : QVariant(digits);
          f.FActualSize = sizeof(double);
        }
        break;
      }
      case SQL_BIT: {
        unsigned char v = 0;
        // Any nonzero byte counts as true.
        check(SQLGetData(stmt, col, SQL_C_BIT, &v, sizeof v, &ind));
        if (ind != SQL_NULL_DATA) {
          f.FValue = v != 0;
          f.FActualSize = 1;
        }
        break;
      }
      case SQL_TYPE_DATE:
      case SQL_TYPE_TIMESTAMP:
      case SQL_DATETIME:
      case SQL_TYPE_TIME: {
        SQL_TIMESTAMP_STRUCT v{};
        check(SQLGetData(stmt, col, SQL_C_TYPE_TIMESTAMP, &v, sizeof v, &ind));
        // A date the driver cannot convert comes as no calendar day (the
        // MDBTools driver gives day 0 of January 1900 for dates before 30
        // December 1899 and for far-future ones such as the year 9999): no
        // value, rather than a false date. A time without a date is the time
        // on day 0.
        const bool timeOnly = v.year == 0 && v.month == 0 && v.day == 0;
        // A value is stored only when it is not NULL and is either a real calendar day or a time
        // alone.
        if (ind != SQL_NULL_DATA && (QDate(v.year, v.month, v.day).isValid() || timeOnly)) {
          f.FValue = QVariant::fromValue(TOleDate{ToDateTime(v)});
          f.FActualSize = sizeof v;
        }
        break;
      }
      default: {
        // Text (and anything else) in pieces until the driver has no more.
        QByteArray bytes;
        char buf[4096];
        bool isNull = false;
        // Bounded at 2^20 rounds of at most 4095 bytes each.
        for (int guard = 0; guard < 1 << 20; ++guard) {
          ind = 0;
          // Each call continues from where the previous call stopped for the same column.
          const SQLRETURN r = SQLGetData(stmt, col, SQL_C_CHAR, buf, sizeof buf, &ind);
          if (r == SQL_NO_DATA) break;
          check(r);
          if (ind == SQL_NULL_DATA) {
            isNull = true;
            break;
          }
          // When the value was cut short, the buffer holds 4095 bytes plus a NUL. Example: 5000
          // bytes of text gives 4095 on the first call (with info) and 905 on the second
          // (success), then the loop stops.
          const qsizetype got = (ind == SQL_NO_TOTAL || ind >= SQLLEN(sizeof buf)) ? qsizetype(sizeof buf - 1)
                                                                                     : qsizetype(ind);
          bytes.append(buf, got);
          if (r == SQL_SUCCESS) break;
        }
        if (!isNull) {
          // FActualSize counts the bytes of UTF-8 received, not the characters.
          f.FValue = QString::fromUtf8(bytes);
          f.FActualSize = bytes.size();
        }
        break;
      }
    }
  }
}

namespace {

// Compared without regard to case, so "adodb.connection" is accepted.
void CheckClass(const QString& ClassName, const char* expected) {
  if (ClassName.compare(QLatin1String(expected), Qt::CaseInsensitive) != 0)
    throw EOleSysError(QStringLiteral("Invalid class string"));
}

}  // namespace

// Each call gives a new, unopened Connection.
ConnectionPtr CreateConnection(const QString& ClassName) {
  CheckClass(ClassName, "ADODB.Connection");
  return std::make_shared<Connection>();
}

// Each call gives a new Recordset with no connection assigned yet.
RecordsetPtr CreateRecordset(const QString& ClassName) {
  CheckClass(ClassName, "ADODB.RecordSet");
  return std::make_shared<Recordset>();
}

}  // namespace Ado
