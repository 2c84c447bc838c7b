// The two saves of the results pane and the grid tab's hand-over, where
// they could lose the user's data: a save replaces an existing file only
// after the user's yes (else the dialog comes back), each save offers and
// gives names of its own kind (a workbook typed without an extension gets
// ".xlsx"); the grid tab fills the grid from the memo only when the results
// changed since it was last filled or the grid is empty, so edits made in
// the grid survive a look at the memo.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "tests/app/window/WindowSupport.h"

using namespace windowtest;

namespace {

const QString kXlsTitle =
    QStringLiteral("Save to EXCEL, Salvare, guardar, sauvegarder... (Please add extension XLS or XLSX)");
const QString kCsvTitle = QStringLiteral("Save data as...");

QString Question(const QString& FileName) {
  return FileName + QStringLiteral(" already exists.\rDo you want to replace it?");
}

void WriteFile(const QString& FileName, const QByteArray& Bytes) {
  QFile f(FileName);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Bytes);
}

}  // namespace

// Both saves over an existing file: the question, and what each answer
// does. Cancelling the dialog that comes back after a No writes nothing.
TEST(MainWindowSaves, AnExistingFileIsReplacedOnlyAfterTheUsersYes) {
  Environment* env = Shared();
  ASSERT_TRUE(env);
  TTestWindow* w = env->Window.get();
  testsupport::TempDir dir;
  const QByteArray kept = "\"Earlier results\",\"01 02 03 04 05\"\r\n";
  const struct {
    const char* What;
    bool Workbook;
    QString Name;                 // the first name chosen, in dir
    QList<TModalResult> Answers;  // to the question(s)
    QString SecondName;           // chosen when the dialog comes back; empty cancels
    int Questions;
    bool Replaced;  // the existing file holds the new save
    bool SecondWritten;
  } cases[] = {
      {"CSV, no, then cancel", false, "results.csv", {mrNo}, "", 1, false, false},
      {"CSV, no, then another name", false, "results.csv", {mrNo}, "other.csv", 1, false, true},
      {"CSV, yes", false, "results.csv", {mrYes}, "", 1, true, false},
      {"CSV, Enter answers no", false, "results.csv", {}, "", 1, false, false},
      {"CSV, no twice, then cancel", false, "results.csv", {mrNo, mrNo}, "results.csv", 2, false, false},
      {"workbook, no, then cancel", true, "results.xlsx", {mrNo}, "", 1, false, false},
      {"workbook, yes", true, "results.xlsx", {mrYes}, "", 1, true, false},
      {"workbook over a CSV file, no", true, "results.csv", {mrNo}, "", 1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    RestoreSaveDialog(env);
    // Before any capture the memo holds its one start line: the case the
    // user met, a placeholder written over a file of results.
    SetLines(w->mmResults, {kInitialLine});
    const QString target = dir.File(c.Name);
    const QString second = c.SecondName.isEmpty() ? QString() : dir.File(c.SecondName);
    QFile::remove(target);
    if (!second.isEmpty() && second != target) QFile::remove(second);
    WriteFile(target, kept);
    testsupport::FakeFileDialogs files;
    testsupport::FakeMessageDialogs dialogs;
    files.Answers = {Chosen(target)};
    if (!second.isEmpty()) files.Answers << Chosen(second);
    dialogs.Answers = c.Answers;
    if (c.Workbook) w->ToolButton5->Click();
    else w->ToolButton2->Click();
    int questions = 0;
    for (const TMessageDialogRequest& r : dialogs.Requests) {
      if (r.Text.endsWith(QStringLiteral("Do you want to replace it?"))) {
        ++questions;
        EXPECT_EQ(r.Text, Question(target));
        EXPECT_EQ(r.DlgType, mtConfirmation);
        EXPECT_EQ(r.DefaultResult, mrNo) << "Enter must not replace a file";
      } else {
        ADD_FAILURE() << "unexpected box: " << r.Text.toStdString();
      }
    }
    EXPECT_EQ(questions, c.Questions);
    EXPECT_EQ(files.Requests.size(), 1 + (c.Replaced ? 0 : qsizetype(c.Questions)));
    const QByteArray now = testsupport::ReadBytes(target);
    if (c.Replaced) {
      EXPECT_NE(now, kept);
      if (c.Workbook) EXPECT_TRUE(now.startsWith("PK"));
      else EXPECT_EQ(now, (kInitialLine + QStringLiteral("\r\n")).toLatin1());
    } else {
      EXPECT_EQ(now, kept) << "the existing file was replaced without a yes";
    }
    if (c.SecondWritten) {
      EXPECT_EQ(testsupport::ReadBytes(second), (kInitialLine + QStringLiteral("\r\n")).toLatin1());
    }
  }
  RestoreSaveDialog(env);
}

// The names each save offers and gives: the dialog's texts as they are,
// each save proposing the last name under its own extension, a name typed
// without an extension getting the save's own, and each dialog with its own
// title, filter and default extension whichever save ran before (the CSV
// dialog after a workbook save no longer shows the workbook's).
TEST(MainWindowSaves, EachSaveOffersAndGivesNamesOfItsOwnKind) {
  Environment* env = Shared();
  ASSERT_TRUE(env);
  TTestWindow* w = env->Window.get();
  testsupport::TempDir dir;
  RestoreSaveDialog(env);
  SetLines(w->mmResults, {QStringLiteral("\"A\",\"B\"")});
  w->ToolButton3Click(nullptr);

  const struct {
    const char* What;
    bool Workbook;
    QString Typed;    // what the user types (in dir)
    QString Offered;  // the name the dialog proposed
    QString Title;
    QString DefaultExt;  // as the dialog was shown
    QString Saved;       // the file written (in dir)
  } steps[] = {
      {"a workbook first", true, "leads", "tfn1.xlsx", kXlsTitle, "xlsx", "leads.xlsx"},
      {"then the CSV file", false, "leads", dir.File("leads.csv"), kCsvTitle, "csv", "leads.csv"},
      {"then a workbook again", true, "book.xls", dir.File("leads.xlsx"), kXlsTitle, "xlsx", "book.xls"},
      {"a name of another kind is taken as typed", true, "sheet.data", dir.File("book.xls"), kXlsTitle, "xlsx",
       "sheet.data"},
      {"a text file", false, "notes.txt", dir.File("sheet.csv"), kCsvTitle, "csv", "notes.txt"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.What);
    testsupport::FakeFileDialogs files;
    testsupport::FakeMessageDialogs dialogs;
    files.Answers = {Chosen(dir.File(s.Typed))};
    if (s.Workbook) w->ToolButton5->Click();
    else w->ToolButton2->Click();
    ASSERT_EQ(files.Requests.size(), 1);
    const TFileDialogParams& shown = files.Requests[0];
    EXPECT_EQ(shown.Kind, fdkSave);
    EXPECT_EQ(shown.FileName, s.Offered);
    EXPECT_EQ(shown.Title, s.Title);
    EXPECT_EQ(shown.DefaultExt, s.DefaultExt);
    if (s.Workbook) {
      ASSERT_EQ(shown.Filters.size(), 1);
      EXPECT_EQ(shown.Filters[0].Description, QStringLiteral("Excel file"));
      EXPECT_EQ(shown.Filters[0].Masks, QStringList{QStringLiteral("*.xls*")});
    } else {
      ASSERT_EQ(shown.Filters.size(), 2);
      EXPECT_EQ(shown.Filters[0].Description, QStringLiteral("CSV database or excel text file"));
      EXPECT_EQ(shown.Filters[0].Masks, QStringList{QStringLiteral("*.csv")});
      EXPECT_EQ(shown.Filters[1].Description, QStringLiteral("Text file"));
      EXPECT_EQ(shown.Filters[1].Masks, QStringList{QStringLiteral("*.txt")});
    }
    EXPECT_TRUE(dialogs.Requests.isEmpty()) << dialogs.Requests.value(0).Text.toStdString();
    EXPECT_GT(QFileInfo(dir.File(s.Saved)).size(), 0) << s.Saved.toStdString();
    // The dialog's default extension between saves stays the CSV one.
    EXPECT_EQ(w->SaveDialog1->DefaultExt(), QStringLiteral("csv"));
  }
  EXPECT_TRUE(testsupport::ReadBytes(dir.File(QStringLiteral("leads.xlsx"))).startsWith("PK"));
  EXPECT_EQ(testsupport::ReadBytes(dir.File(QStringLiteral("leads.csv"))), QByteArray("\"A\",\"B\"\r\n"));
  EXPECT_FALSE(QFileInfo::exists(dir.File(QStringLiteral("leads.csv.xlsx"))));
  RestoreSaveDialog(env);
}

// The grid tab against a plain model of what the grid should show: after
// each step, a visit to the grid tab shows the memo's results when they
// changed since the grid was last filled or the grid was empty, else the
// grid as the user left it, with the edit. A refill that would replace the
// user's edit asks first: Yes refills, No keeps the grid as it is (and the
// question does not come back until the results change again, unless the
// grid lacks results the memo holds: then every look asks). An edit in
// a cell that no field of the results reaches is not asked about and stays.
TEST(MainWindowGridTab, EditsSurviveALookAtTheMemoUntilTheResultsChange) {
  Environment* env = Shared();
  ASSERT_TRUE(env);
  TTestWindow* w = env->Window.get();
  TKitStringGrid* g = w->sgExcel;
  const QString edit = QStringLiteral("corrected by hand");
  const QString question = QStringLiteral(
      "Remplacer vos modifications de la grille par les résultats ?\rReplace your edits in the grid with the results?");
  auto toGrid = [&] {
    w->PageControl1->SetActivePage(w->tbResults);
    w->PageControl1->SelectNextPage(true);
    ASSERT_EQ(w->PageControl1->ActivePage(), w->tbSaveToExcel);
  };
  auto toMemo = [&] {
    w->PageControl1->SelectNextPage(false);
    ASSERT_EQ(w->PageControl1->ActivePage(), w->tbResults);
  };
  // Two lines that differ only in letter case: "DD" keeps one.
  const QStringList results = {QStringLiteral("\"Zeta\",\"01\""), QStringLiteral("\"alpha\",\"02\""),
                               QStringLiteral("\"Alpha\",\"02\"")};

  const struct {
    const char* What;
    int EditCol;                 // the cell of row 0 the user corrects
    std::function<void()> Step;  // done on the memo tab
    bool Asked;                  // the grid tab asks before replacing the edit
    TModalResult Answer;         // the user's answer when asked
    bool Refilled;               // the grid shows the memo again
  } cases[] = {
      {"nothing", 0, [] {}, false, mrNone, false},
      {"nothing, a second look", 0, [] {}, false, mrNone, false},
      {"a line more (a capture adds one), replacing", 0,
       [&] { w->mmResults->Lines()->Add(QStringLiteral("\"Eta\",\"04\"")); }, true, mrYes, true},
      {"a line more, the edit where no field lands", 5,
       [&] { w->mmResults->Lines()->Add(QStringLiteral("\"Iota\",\"06\"")); }, false, mrNone, true},
      {"DD removing a duplicate, keeping the edit", 0, [&] { w->ToolButton6Click(nullptr); }, true, mrNo, false},
      {"nothing after keeping: not asked again", 0, [] {}, false, mrNone, false},
      {"a line more, Enter (the default keeps)", 0,
       [&] { w->mmResults->Lines()->Add(QStringLiteral("\"Theta\",\"05\"")); }, true, mrNone, false},
      {"DD, replacing", 0, [&] { w->ToolButton6Click(nullptr); }, true, mrYes, true},
      {"DD again, nothing left to remove", 0, [&] { w->ToolButton6Click(nullptr); }, false, mrNone, false},
      {"the grid emptied (a capture starts so)", 0, [&] { g->Clear(); }, false, mrNone, true},
      {"the memo set to the same text", 0,
       [&] {
         const QString text = w->mmResults->Lines()->Text();
         w->mmResults->Lines()->SetText(text);
       },
       false, mrNone, false},
  };
  SetLines(w->mmResults, results);
  {
    // (Edits an earlier test of this window left in the grid are replaced.)
    testsupport::FakeMessageDialogs dialogs;
    dialogs.Answers = {mrYes};
    toGrid();
  }
  ASSERT_EQ(g->Cells(0, 0), QStringLiteral("Zeta"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // The user corrects a cell of the first row and looks at the memo.
    g->SetCells(c.EditCol, 0, edit);
    toMemo();
    c.Step();
    testsupport::FakeMessageDialogs dialogs;
    if (c.Answer != mrNone) dialogs.Answers = {c.Answer};
    toGrid();
    ASSERT_EQ(dialogs.Requests.size(), c.Asked ? 1 : 0);
    if (c.Asked) {
      EXPECT_EQ(dialogs.Requests[0].Text, question);
      EXPECT_EQ(dialogs.Requests[0].DefaultResult, mrNo);
    }
    // What the grid should show: the memo's first field, or the edit.
    const QString first = w->mmResults->Lines()->Strings(0).section(QStringLiteral("\",\""), 0, 0).mid(1);
    EXPECT_EQ(g->Cells(0, 0), c.Refilled && c.EditCol == 0 ? first : c.EditCol == 0 ? edit : first);
    if (c.EditCol != 0) {
      EXPECT_EQ(g->Cells(c.EditCol, 0), edit) << "an edit no field reaches is kept";
      g->SetCells(c.EditCol, 0, QString());
    }
    if (c.Refilled) {
      EXPECT_GE(g->RowCount(), w->mmResults->Lines()->Count());
    }
  }
  // "btnClear": memo and grid empty, and they stay so on the grid tab.
  toMemo();
  w->ToolButton7->Click();
  toGrid();
  for (int r = 0; r < g->RowCount(); ++r)
    for (int c = 0; c < g->ColCount(); ++c) ASSERT_EQ(g->Cells(c, r), QString()) << c << "," << r;
  toMemo();
}

// A capture run after edits in the grid, with either answer to emptying the
// memo: the run keeps the grid as the user left it, and the hand-over of
// the new results asks before it replaces the edits (every edit, since the
// new results go into an emptied grid, as a run leaves it). Yes empties the
// grid and fills it with the results; No, or Enter, keeps it, and a later
// look at the grid asks again while the grid lacks the captured results
// (Enter keeps the edits again). A run that captures nothing leaves no
// results: a Yes then hands over nothing and the grid keeps the edits.
// Without edits, the run empties the grid and the hand-over asks nothing.
TEST(MainWindowGridTab, ACaptureKeepsTheGridsEditsUntilTheHandOverAsks) {
  Environment* env = Shared();
  ASSERT_TRUE(env);
  TTestWindow* w = env->Window.get();
  TKitStringGrid* g = w->sgExcel;
  TSuperBrowser* browser = w->webbrowser1;
  const QString question = QStringLiteral(
      "Remplacer vos modifications de la grille par les résultats ?\rReplace your edits in the grid with the results?");
  const QString edit = QStringLiteral("corrected by hand");
  const QString note = QStringLiteral("a note beside the results");
  auto toGrid = [&] {
    w->PageControl1->SetActivePage(w->tbResults);
    w->PageControl1->SelectNextPage(true);
    ASSERT_EQ(w->PageControl1->ActivePage(), w->tbSaveToExcel);
  };
  auto toMemo = [&] {
    w->PageControl1->SelectNextPage(false);
    ASSERT_EQ(w->PageControl1->ActivePage(), w->tbResults);
  };
  const QString results = env->Server->ResultsUrl(QStringLiteral("plombier"), QStringLiteral("paris"), 2);
  PageDelay = 0;
  browser->Navigate(results);
  ASSERT_TRUE(WaitForUrl(browser, results));

  const struct {
    const char* What;
    bool Edited;           // the user edits the grid before the run
    TModalResult Empty;    // the answer to emptying the memo
    TModalResult Replace;  // the answer to replacing the edits (mrNone: Enter)
    bool Captured;         // the run captures a line
    bool Kept;             // the grid keeps the edits
  } cases[] = {
      {"No to emptying, No to replacing", true, mrNo, mrNo, true, true},
      {"No to emptying, Enter", true, mrNo, mrNone, true, true},
      {"No to emptying, Yes to replacing", true, mrNo, mrYes, true, false},
      {"Yes to emptying, No to replacing", true, mrYes, mrNo, true, true},
      {"Yes to emptying, Yes to replacing", true, mrYes, mrYes, true, false},
      // No results: the hand-over fails and the grid keeps what it held.
      {"Yes to emptying, nothing captured, Yes to replacing", true, mrYes, mrYes, false, true},
      {"no edits", false, mrNo, mrNone, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    SetLines(w->mmResults, {QStringLiteral("\"Zeta\",\"01\""), QStringLiteral("\"Alpha\",\"02\"")});
    {
      // (Edits an earlier case left go: an emptied grid is filled again,
      // even with the results it was last given.)
      g->Clear();
      testsupport::FakeMessageDialogs dialogs;
      dialogs.Answers = {mrYes};
      toGrid();
    }
    ASSERT_EQ(g->Cells(0, 0), QStringLiteral("Zeta"));
    if (c.Edited) {
      g->SetCells(0, 0, edit);  // where a field lands
      g->SetCells(6, 0, note);  // where none does
    }
    toMemo();

    // The run: its question, one line captured, its summary.
    testsupport::FakeMessageDialogs run;
    run.Answers = {c.Empty, mrOk};
    w->CaptureRun = [&] {
      if (c.Captured) w->mmResults->Lines()->Add(QStringLiteral("\"Eta\",\"04\""));
    };
    w->btnCapture->Click();
    w->CaptureRun = nullptr;
    ASSERT_EQ(run.Requests.size(), 2);
    EXPECT_EQ(g->Cells(0, 0), c.Edited ? edit : QString()) << "the run keeps an edited grid, empties another";

    testsupport::FakeMessageDialogs handOver;
    if (c.Replace != mrNone) handOver.Answers = {c.Replace};
    toGrid();
    ASSERT_EQ(handOver.Requests.size(), c.Edited ? 1 : 0);
    if (c.Edited) {
      EXPECT_EQ(handOver.Requests[0].Text, question);
      EXPECT_EQ(handOver.Requests[0].DefaultResult, mrNo);
    }
    const QString first =
        c.Captured ? w->mmResults->Lines()->Strings(0).section(QStringLiteral("\",\""), 0, 0).mid(1) : QString();
    EXPECT_EQ(g->Cells(0, 0), c.Kept ? edit : first);
    EXPECT_EQ(g->Cells(6, 0), c.Kept ? note : QString()) << "the hand-over after a run fills an emptied grid";
    if (c.Kept) {
      toMemo();
      testsupport::FakeMessageDialogs again;
      toGrid();
      // The captured line is in the memo, not in the grid.
      EXPECT_EQ(again.Requests.size(), c.Captured ? 1 : 0)
          << (c.Captured ? "not asked while the grid lacks the captured result" : "asked again with nothing new");
      EXPECT_EQ(g->Cells(0, 0), edit);
    } else {
      EXPECT_GE(g->RowCount(), w->mmResults->Lines()->Count());
    }
    toMemo();
  }
  // "btnClear" empties both; the next look at the grid asks nothing.
  w->ToolButton7->Click();
  testsupport::FakeMessageDialogs dialogs;
  toGrid();
  EXPECT_EQ(dialogs.Requests.size(), 0);
  toMemo();
}
