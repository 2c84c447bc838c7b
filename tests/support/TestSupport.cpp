/*
 * Shared helpers for the test binaries: capturing exception messages, reading and writing bytes,
 * finding shared fixtures by climbing from the source folder, scoped environment overrides and
 * temporary folders. ProcessTempFolder makes a folder for the process and points TMPDIR (and
 * XDG_RUNTIME_DIR when unset) into it. Finish reports anything left there, except the runtime
 * folder and engine scratch, then removes it. RemoveTree retries for up to about three seconds,
 * pumping events when an application exists, so TempDir and ProcessTempFolder can wait for writers
 * still finishing. Functions passed to BeforeApplication are kept in a static list and run in
 * order by RunBeforeApplication.
 */
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/SourceFolder.h"

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace testsupport {

namespace {
// Removes a folder tree, waiting a moment for writers that are still ending.
bool RemoveTree(const QString& path) {
  QElapsedTimer timer;
  timer.start();
  // Retries until removal succeeds and the path is gone, giving up after 3000 ms; each round
  // sleeps 20 ms.
  while (!QDir(path).removeRecursively() || QFileInfo::exists(path)) {
    if (timer.elapsed() > 3000) return false;
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(20);
  }
  return true;
}

// The files below a folder (folders alone do not count).
QStringList FilesBelow(const QString& path) {
  QStringList files;
  QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    // A symbolic link to a folder counts as a file; without FollowSymlinks the walk does not
    // descend into it.
    if (!it.fileInfo().isDir() || it.fileInfo().isSymLink()) files << it.filePath();
  }
  return files;
}

}  // namespace

// Answers "ClassName: Message" for an Exception the action raises, or "no exception"; other
// exception types pass through.
QString MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.ClassName() + QStringLiteral(": ") + e.Message();
  }
  return QStringLiteral("no exception");
}

// Answers an empty string when nothing is raised.
QString RaisedMessage(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.Message();
  }
  return QString();
}

QString TestOutputFolder() {
  const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/test-output");
  QDir().mkpath(dir);
  return dir;
}

QString FindSharedFixture(const QString& relative) {
  // cdUp runs before the first check, so the search begins at the parent: for /a/b/repo it tries
  // /a/b/shared/fixtures/x, then /a/shared/fixtures/x, then /shared/fixtures/x.
  for (QDir dir(ProjectSourceFolder()); dir.cdUp();) {
    const QString file = dir.filePath(QStringLiteral("shared/fixtures/") + relative);
    if (QFileInfo(file).isFile()) return file;
    if (dir.isRoot()) break;
  }
  return QString();
}

QString SharedFixture(const QString& relative) {
  if (QString file = FindSharedFixture(relative); !file.isEmpty()) return file;
  ADD_FAILURE() << "shared fixture " << relative.toStdString() << " not found above "
                << ProjectSourceFolder().toStdString();
  return QString();
}

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  // A file that cannot be opened reads as the bytes "<missing>", not as empty.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  // An ASSERT failure returns from this function only; the caller goes on.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

QByteArray StreamBytes(TMemoryStream& stream) {
  return QByteArray(static_cast<const char*>(stream.Memory()), static_cast<int>(stream.Size()));
}

EnvOverride::EnvOverride(const char* name, const QString& value)
    : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
  // A null value unsets the variable; an empty non-null value sets it to empty.
  if (value.isNull()) qunsetenv(name);
  else qputenv(name, value.toLocal8Bit());
}

EnvOverride::~EnvOverride() {
  if (had_) qputenv(name_.constData(), old_);
  else qunsetenv(name_.constData());
}

const TFormatSettings& GermanSettings() {
  static const TFormatSettings settings = TFormatSettings::Create("de-DE");
  return settings;
}

const TFormatSettings& FrenchSettings() {
  static const TFormatSettings settings = TFormatSettings::Create("fr-FR");
  return settings;
}

TempDir::TempDir() { EXPECT_TRUE(dir_.isValid()) << "cannot create a temporary folder"; }

TempDir::~TempDir() {
  if (!dir_.isValid()) return;
  // With auto-removal off, RemoveTree's waiting removal is the only one, and a folder it cannot
  // remove is reported as a failure.
  dir_.setAutoRemove(false);
  if (!RemoveTree(dir_.path())) ADD_FAILURE() << "temporary folder left behind: " << dir_.path().toStdString();
}

namespace {
std::vector<void (*)()>& EarlyWork() {
  static std::vector<void (*)()> work;
  return work;
}
}  // namespace

ProcessTempFolder::ProcessTempFolder() {
  QByteArray tmpl = QFile::encodeName(QDir::tempPath() + QStringLiteral("/tf-test-XXXXXX"));
  // mkdtemp fills in the XXXXXX in place. On failure path_ stays empty, so Finish and the
  // destructor do nothing.
  if (!::mkdtemp(tmpl.data())) {
    std::fprintf(stderr, "cannot create the test process's temporary folder\n");
    return;
  }
  path_ = QFile::decodeName(tmpl);
  qputenv("TMPDIR", tmpl);
  if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
    const QByteArray runtime = tmpl + "/runtime";
    // The runtime folder is created with mode 0700; Finish skips it when listing leftovers.
    if (::mkdir(runtime.constData(), 0700) == 0) qputenv("XDG_RUNTIME_DIR", runtime);
  }
}

ProcessTempFolder::~ProcessTempFolder() {
  if (!path_.isEmpty()) RemoveTree(path_);
}

int ProcessTempFolder::Finish(int status) {
  if (path_.isEmpty()) return status;
  const QString own = QStringLiteral("tallowfinch-%1").arg(::geteuid());
  const QString runtime = QFileInfo(QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"))).absoluteFilePath();
  QStringList left;
  for (const QFileInfo& entry :
       QDir(path_).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    if (entry.absoluteFilePath() == runtime) continue;
    // The engine's helper processes make ".org.chromium.Chromium.*" folders
    // in TMPDIR and remove them as they exit, which on a busy machine can be
    // after this process's last test: the engine's, not a test's.
    const bool engineScratch = entry.fileName().startsWith(QLatin1String(".org.chromium.Chromium."));
    // A real folder named tallowfinch-<effective uid>, or engine scratch, has its files reported
    // on stderr but is not counted as left behind.
    if ((entry.fileName() == own && entry.isDir() && !entry.isSymLink()) || engineScratch) {
      if (const QStringList engine = FilesBelow(entry.absoluteFilePath()); !engine.isEmpty())
        std::fprintf(stderr, "engine files left in %s after its browsers went: %d (removed)\n",
                     qPrintable(entry.absoluteFilePath()), int(engine.size()));
      continue;
    }
    left << entry.absoluteFilePath();
  }
  for (const QString& entry : left)
    std::fprintf(stderr, "left behind in the temporary folder: %s\n", qPrintable(entry));
  if (!RemoveTree(path_)) std::fprintf(stderr, "cannot remove %s\n", qPrintable(path_));
  path_.clear();
  // Anything left turns the status into 1 even when every test passed; a failed removal is only
  // printed.
  return left.isEmpty() ? status : 1;
}

bool BeforeApplication(void (*work)()) {
  // EarlyWork is a function-local static built on first use, so registering works even from static
  // initializers that run before main.
  EarlyWork().push_back(work);
  return true;
}

void RunBeforeApplication() {
  for (auto work : EarlyWork()) work();
}

}  // namespace testsupport
