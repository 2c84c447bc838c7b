// Runtime and cache folders: names, the private temporary folder, the
// runtime choice with its version query and copy, the cached-folder list.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "browser/KitWebBrowser.Win.h"
#include "tests/support/TestSupport.h"

using namespace KitWebBrowserWin;

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Puts the runtime-choice state back as it was.
struct RuntimeState {
  // Each field copies its global when the struct is built. Declaring it first in a test lets the
  // destructor put back every runtime-choice global and hook the test changed, even when a fatal
  // assertion ends the test early.
  QString Runtime = RuntimeFolder, Available = AvailableBrowserVersion, Copied = CopiedRuntimeFolder;
  // The two function hooks are saved as well. Tests swap them for lambdas that capture their own
  // locals by reference, and such a lambda must not stay installed after those locals are gone.
  std::function<QString()> ProgramFiles = ProgramFilesX86Folder;
  std::function<QString(const QString&, const QStringList&)> Runner = RunHiddenCommand;
  ~RuntimeState() {
    RuntimeFolder = Runtime;
    AvailableBrowserVersion = Available;
    CopiedRuntimeFolder = Copied;
    ProgramFilesX86Folder = ProgramFiles;
    RunHiddenCommand = Runner;
  }
};

}  // namespace

TEST(KitWebBrowserFolders, CacheNamesFollowTheExecutable) {
  const struct {
    const char* Exe;
    const char* Name;
  } cases[] = {{"/opt/x/capture.exe", "capture"},
               {"C:/x/app.exe.exe", "app.exe"},
               {"/usr/bin/tallowfinch", "tallowfinch"},
               {"/a/b/test_browser", "test_browser"},
               {"/a/b/archive.tar.gz", "archive.tar"}};
  // Only the last extension is dropped: "app.exe.exe" gives "app.exe" and "archive.tar.gz" gives
  // "archive.tar", while a name with no dot, such as "tallowfinch", stays whole.
  for (const auto& c : cases) EXPECT_EQ(CacheExecutableName(QString::fromUtf8(c.Exe)), QString::fromUtf8(c.Name)) << c.Exe;
  // An empty path stays empty, and the separator the tests expect is "/", added only when the path
  // does not already end in one.
  EXPECT_EQ(AddBackslash(QString()), QString());
  EXPECT_EQ(AddBackslash(QStringLiteral("/a")), QStringLiteral("/a/"));
  EXPECT_EQ(AddBackslash(QStringLiteral("/a/")), QStringLiteral("/a/"));
}

TEST(KitWebBrowserFolders, TheTemporaryFolderIsPrivate) {
  const QString path = PrivateTempPath();
  ASSERT_TRUE(path.endsWith(QLatin1Char('/')));
  struct stat info {};
  // chopped(1) strips the trailing slash, so lstat examines the entry itself; a symbolic link in
  // its place would then fail the S_ISDIR check instead of being followed.
  ASSERT_EQ(::lstat(QFile::encodeName(path.chopped(1)).constData(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // Only the owner may read, write or enter the folder: the permission bits must be exactly 0700,
  // and the owner must be the effective user.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(info.st_uid, ::geteuid());
}

TEST(KitWebBrowserFolders, TheBrowserNamesItsFoldersAndRecomputesThem) {
  TKitWinWebBrowser browser(nullptr);
  const QString exe = CacheExecutableName(QCoreApplication::applicationFilePath());
  // The defaults are a folder named after the executable inside the private temporary folder, and
  // the cache name "EdgeCache".
  EXPECT_EQ(browser.GetCacheFolder(), PrivateTempPath() + exe + "/");
  EXPECT_EQ(browser.FullCacheFolderName(), PrivateTempPath() + exe + "/EdgeCache");
  EXPECT_TRUE(browser.GetAutoClearCache());
  browser.SetCacheFolderName(QString());
  // With an empty cache name, the executable's name takes its place.
  EXPECT_EQ(browser.FullCacheFolderName(), PrivateTempPath() + exe + "/" + exe);
  browser.SetCacheFolder(QStringLiteral("/tmp/somewhere"));
  // A folder given without a trailing slash still gets one before the name is joined:
  // "/tmp/somewhere" becomes "/tmp/somewhere/" plus the name.
  EXPECT_EQ(browser.FullCacheFolderName(), QStringLiteral("/tmp/somewhere/") + exe);
}

TEST(KitWebBrowserFolders, ClearingTheCacheNeverTouchesProtectedFolders) {
  testsupport::TempDir temp;
  TKitWinWebBrowser browser(nullptr);
  // Pointed at the home folder, at the root or at a link: nothing goes.
  const QString home = QDir::homePath(), tmp = QDir::tempPath();
  // Each pair splits a protected folder into its parent and its last name, so FullCacheFolderName
  // joins them back to the home folder, the root and the system temporary folder.
  const QStringList pairs[] = {{QFileInfo(home).absolutePath(), QFileInfo(home).fileName()},
                               {QString(), QStringLiteral("/")},
                               {QFileInfo(tmp).absolutePath(), QFileInfo(tmp).fileName()}};
  for (const QStringList& pair : pairs) {
    browser.SetCacheFolder(pair[0]);
    browser.SetCacheFolderName(pair[1]);
    // This checks the premise: if the joined name were not an existing folder, the isDir check
    // after ClearCache would prove nothing.
    ASSERT_TRUE(QFileInfo(browser.FullCacheFolderName()).isDir()) << browser.FullCacheFolderName().toStdString();
    browser.ClearCache();
    EXPECT_TRUE(QFileInfo(browser.FullCacheFolderName()).isDir()) << browser.FullCacheFolderName().toStdString();
  }
  WriteBytes(temp.File("real/keep.txt"), "keep");
  QDir().mkpath(temp.File("cache"));
  // The cache name is a symbolic link to "real", so clearing must not delete through the link;
  // keep.txt has to survive.
  ASSERT_TRUE(QFile::link(temp.File("real"), temp.File("cache/link")));
  browser.SetCacheFolder(temp.File("cache"));
  browser.SetCacheFolderName(QStringLiteral("link"));
  browser.ClearCache();
  EXPECT_EQ(ReadBytes(temp.File("real/keep.txt")), QByteArray("keep"));

  // An ordinary folder goes, and its empty parent with it.
  WriteBytes(temp.File("root/Cache/a/b.txt"), "x");
  browser.SetCacheFolder(temp.File("root"));
  browser.SetCacheFolderName(QStringLiteral("Cache"));
  browser.ClearCache();
  // An ordinary cache folder is removed with everything inside it.
  EXPECT_FALSE(QFileInfo::exists(temp.File("root/Cache")));
  // The parent "root" is left empty by the removal and goes as well.
  EXPECT_FALSE(QFileInfo::exists(temp.File("root")));
}

TEST(KitWebBrowserFolders, ALiveBrowserKeepsItsFolderFromTheOthers) {
  testsupport::TempDir temp;
  TKitWinWebBrowser a(nullptr), b(nullptr);
  for (TKitWinWebBrowser* browser : {&a, &b}) {
    browser->SetCacheFolder(temp.File("shared"));
    browser->SetCacheFolderName(QStringLiteral("EdgeCache"));
  }
  WriteBytes(temp.File("shared/EdgeCache/Cookies"), "c");
  a.ClearCache();  // a registers the folder as in use (and empties it first)
  // The file is written again because a's ClearCache emptied the folder; without it, the existence
  // check below would fail no matter what b did.
  WriteBytes(temp.File("shared/EdgeCache/Cookies"), "c");
  b.ClearCache();
  EXPECT_TRUE(QFileInfo::exists(temp.File("shared/EdgeCache/Cookies"))) << "a still uses it";
  const auto count = [](TKitWinWebBrowser* who) {
    int n = 0;
    // The comparison is a bool, which adds 1 for each entry belonging to who. The checks below
    // expect exactly one entry per browser.
    for (const auto& item : CachedFolders()) n += item->Instance() == who;
    return n;
  };
  EXPECT_EQ(count(&a), 1);
  EXPECT_EQ(count(&b), 1);
}

TEST(KitWebBrowserFolders, TheRuntimeChoiceFollowsItsOrder) {
  RuntimeState saved;
  testsupport::TempDir temp;
  QStringList commands;
  // The fake runner records each command as "program args" and answers with the Version line
  // between blank CRLF lines, so the parser has to find it among empty lines.
  RunHiddenCommand = [&](const QString& program, const QStringList& args) {
    commands << program + " " + args.join(' ');
    return QStringLiteral("\r\n\r\nVersion=110.0.1587.57\r\n\r\n\r\n");
  };
  // The fake install has msedge.exe and a folder named after the version the runner reports,
  // 110.0.1587.57, which holds the file the copy must bring along.
  ProgramFilesX86Folder = [&] { return temp.File("Program Files (x86)"); };
  WriteBytes(temp.File("Program Files (x86)/Microsoft/Edge/Application/msedge.exe"), "exe");
  WriteBytes(temp.File("Program Files (x86)/Microsoft/Edge/Application/110.0.1587.57/msedge.dll"), "dll");

  RuntimeFolder = QStringLiteral("/opt/explicit");
  // An explicit RuntimeFolder is returned as it is, before any other source is consulted.
  EXPECT_EQ(ChooseRuntimeFolder(), QStringLiteral("/opt/explicit"));
  RuntimeFolder.clear();
  AvailableBrowserVersion = QStringLiteral("102.0.5005.177");
  // An installed browser version means no folder is needed, and no command is run to find out.
  EXPECT_EQ(ChooseRuntimeFolder(), QString()) << "an installed runtime needs no folder";
  EXPECT_TRUE(commands.isEmpty());

  AvailableBrowserVersion.clear();
  CopiedRuntimeFolder.clear();
  const QString target = PrivateTempPath() + "Microsoft Edge 110.0.1587.57";
  // Any copy left by an earlier run is removed, so the checks below see a fresh copy.
  QDir(target).removeRecursively();
  EXPECT_EQ(ChooseRuntimeFolder(), target);
  ASSERT_EQ(commands.size(), 1);
  EXPECT_TRUE(commands.front().startsWith(QLatin1String("wmic.exe DATAFILE WHERE NAME='")));
  EXPECT_TRUE(commands.front().endsWith(QLatin1String("msedge.exe' GET Version /value")));
  EXPECT_EQ(ReadBytes(target + "/msedge.dll"), QByteArray("dll"));
  // The second call takes CopiedRuntimeFolder, set by the first, instead of querying and copying
  // again.
  EXPECT_EQ(ChooseRuntimeFolder(), target) << "the copy is reused";
  EXPECT_EQ(commands.size(), 1) << "without asking again";
  QDir(target).removeRecursively();

  CopiedRuntimeFolder.clear();
  // Output with no Version line gives no version; CopiedRuntimeFolder was cleared just before, so
  // no earlier copy can stand in.
  RunHiddenCommand = [](const QString&, const QStringList&) { return QStringLiteral("wmic: not found"); };
  EXPECT_EQ(ChooseRuntimeFolder(), QString()) << "no version, no copy";
}

TEST(KitWebBrowserFolders, CopyingOverwritesTheTarget) {
  testsupport::TempDir temp;
  WriteBytes(temp.File("src/a.txt"), "new");
  WriteBytes(temp.File("src/sub/b.txt"), "b");
  WriteBytes(temp.File("dst/a.txt"), "old");
  // Files already in the target are overwritten ("old" becomes "new"), and missing subfolders such
  // as "sub" are created.
  CopyFolderTree(temp.File("src"), temp.File("dst"));
  EXPECT_EQ(ReadBytes(temp.File("dst/a.txt")), QByteArray("new"));
  EXPECT_EQ(ReadBytes(temp.File("dst/sub/b.txt")), QByteArray("b"));
}

// The same folder written another way is still the folder in use.
TEST(KitWebBrowserFolders, ALiveBrowsersFolderIsKnownHoweverItIsWritten) {
  testsupport::TempDir temp;
  const QString shared = temp.File("shared");
  // A trailing slash, a trailing "/.", a ".." step and a doubled slash all name the same folder as
  // shared.
  const QString spellings[] = {shared + QStringLiteral("/"), shared + QStringLiteral("/."),
                               temp.File("other/../shared"), shared + QStringLiteral("//")};
  for (const QString& spelling : spellings) {
    SCOPED_TRACE(spelling.toStdString());
    // A new pair of browsers is built in each round, so every spelling is tested against a fresh
    // registration by a.
    TKitWinWebBrowser a(nullptr), b(nullptr);
    a.SetCacheFolder(shared);
    a.SetCacheFolderName(QStringLiteral("EdgeCache"));
    b.SetCacheFolder(spelling);
    b.SetCacheFolderName(QStringLiteral("EdgeCache"));
    a.ClearCache();  // a uses the folder from now on
    WriteBytes(temp.File("shared/EdgeCache/Cookies"), "c");
    b.ClearCache();
    EXPECT_TRUE(QFileInfo::exists(temp.File("shared/EdgeCache/Cookies"))) << "a still uses it";
  }
  // A folder holding the one in use is not deleted either.
  TKitWinWebBrowser a(nullptr), b(nullptr);
  a.SetCacheFolder(shared);
  a.SetCacheFolderName(QStringLiteral("EdgeCache"));
  // b's cache is "shared" itself, which holds a's EdgeCache, so clearing b would remove the folder
  // a uses.
  b.SetCacheFolder(temp.Path());
  b.SetCacheFolderName(QStringLiteral("shared"));
  a.ClearCache();
  WriteBytes(temp.File("shared/EdgeCache/Cookies"), "c");
  b.ClearCache();
  EXPECT_TRUE(QFileInfo::exists(temp.File("shared/EdgeCache/Cookies"))) << "inside the folder b clears";
}
