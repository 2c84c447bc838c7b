#pragma once
// The main window on the real engine for the window tests: one loopback
// directory server standing for the directory and the maker's site, a
// private registry file, desktop services that answer for the user, and one
// main window shared by the tests of a process (creating it starts the
// engine and shows the start page twice).

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/uTallowfinch2.h"
#include "tests/engine/EngineSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"
#include "tools/DirectoryServer.h"

namespace windowtest {

// The main window with two hooks for tests: a browser that cannot be made,
// and a capture run replaced by the test's own.
class TTestWindow : public TfrmMyBrowser {
 public:
  using TfrmMyBrowser::TfrmMyBrowser;
  bool FailBrowser = false;
  std::function<void()> CaptureRun;

 protected:
  TSuperBrowser* NewBrowser() override;
  void RunCapture() override;
};

// What the tests change of a save dialog: the title, the filter and the
// file name a save leaves in it, its default extension and filter index.
struct TSaveDialogState {
  QString Title, Filter, FileName, DefaultExt;
  int FilterIndex = 0;
  static TSaveDialogState Of(TSaveDialog* Dialog) {
    return {Dialog->Title(), Dialog->Filter(), Dialog->FileName(), Dialog->DefaultExt(), Dialog->FilterIndex()};
  }
  void PutInto(TSaveDialog* Dialog) const {
    Dialog->SetTitle(Title);
    Dialog->SetFilter(Filter);
    Dialog->SetFileName(FileName);
    Dialog->SetDefaultExt(DefaultExt);
    Dialog->SetFilterIndex(FilterIndex);
  }
};

// What the window showed right after its creation, before any test changed it.
struct StartupRecord {
  QString Caption;
  QString Panel0;
  QString GotoHint;
  QString GotoCaption;
  QString TFNCaption;
  QString CountryCaption;
  QString Address;
  QString ResultsTab;
  QString MemoText;
  QString LeadsText;
  QString Style;
  int PaneWidth = 0;
  int PageDelay = 0;
  QString TimerCaption;
  bool SplitDown = true;
  bool SettingsKeyExists = true;
  int Dialogs = -1;
  int Opened = -1;
  QString UpdateDate;
  // The requests the start-up sent to the maker's site, in order ("agent
  // target").
  QStringList MakerRequests;
  // The document shown once the start-up is over.
  QString Title;
  QString Heading;
  QString Html;
  QString SearchLinks;
  TSaveDialogState SaveDialog;
};

struct Environment {
  testsupport::TempDir Dir;
  std::unique_ptr<tools::DirectoryServer> Server;
  std::unique_ptr<vcltest::TSeamRecorder> Seams;
  std::unique_ptr<TTestWindow> Window;
  StartupRecord Startup;
};

// The shared environment with its window, made on first use (fails the
// calling test and answers null when the window got no browser).
Environment* Shared();

// Points the directory and the maker's site at the server.
void UseSites(const tools::DirectoryServer& Server);
// Makes a main window (constructor and creation handler) as the program does.
std::unique_ptr<TTestWindow> MakeWindow(bool FailBrowser = false);

// A second main window as the program makes it on a first start, for tests
// of the window as built: the shared window carries what earlier tests did
// to it, and the settings they saved. It reads its settings from an empty
// store of its own and gets no browser (the shared window's is the one the
// tests navigate); the message saying so is answered. When it goes, the
// shared window is the program's main window again, with its status window,
// settings store, page delay and style.
class TFreshWindow {
 public:
  TFreshWindow();
  ~TFreshWindow();
  TFreshWindow(const TFreshWindow&) = delete;
  TFreshWindow& operator=(const TFreshWindow&) = delete;
  TTestWindow* get() const { return FWindow.get(); }

 private:
  TfrmSplashScreen* FSharedStatus;
  QString FSharedRegistry;
  uint8_t FSharedPageDelay;
  QString FSharedStyle;
  testsupport::TempDir FDir;
  std::unique_ptr<TTestWindow> FWindow;
};

// The value of a script in the browser's document as text (a JSON string's
// characters, other JSON as it came); empty when no answer came.
QString Eval(TSuperBrowser* Browser, const QString& Script);
// Waits until the browser's address is Url.
bool WaitForUrl(TSuperBrowser* Browser, const QString& Url, int TimeoutMs = 20000);
// Waits until the document's title is Title.
bool WaitForTitle(TSuperBrowser* Browser, const QString& Title, int TimeoutMs = 20000);

// The folder the build keeps test pictures in.
QString OutputFolder();

// The line the results memo of a new window holds.
inline const QString kInitialLine = QStringLiteral("Scraping results, one page at a time...");
// Replaces the lines of a memo with Lines.
void SetLines(TMemo* Memo, const QStringList& Lines);
// A file dialog's answer: accepted, with the one file FileName.
TFileDialogResult Chosen(const QString& FileName);

// Keeps the window's save dialog as it was when made: the workbook save
// leaves its own title and filter in the dialog, and the other tests of the
// shared window expect the dialog as the window starts with it, whatever
// ran before them and however the test holding this ends.
class TSaveDialogKept {
 public:
  explicit TSaveDialogKept(TSaveDialog* ADialog) : FDialog(ADialog), FState(TSaveDialogState::Of(ADialog)) {}
  ~TSaveDialogKept() { FState.PutInto(FDialog); }
  TSaveDialogKept(const TSaveDialogKept&) = delete;
  TSaveDialogKept& operator=(const TSaveDialogKept&) = delete;

 private:
  TSaveDialog* FDialog;
  TSaveDialogState FState;
};

// Puts the shared window's save dialog back as the window started with it
// (a save leaves the name it saved to, a workbook save its title and
// filter): for the tests that expect the dialog's start, whatever ran
// before them.
inline void RestoreSaveDialog(Environment* Env) { Env->Startup.SaveDialog.PutInto(Env->Window->SaveDialog1); }

}  // namespace windowtest
