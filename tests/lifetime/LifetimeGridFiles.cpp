// The string grid's files as a program's "Save" and "Open" buttons write and
// read them: comma-separated values, the grid's text file, its binary file
// and XML, each saved and (where the grid reads it) loaded back. The grid
// tells the program of each cell it writes and reads (OnSaveCell,
// OnLoadCell) and of its progress (OnFileProgress); a handler there frees
// the grid or its form, on the first and on the last time it is told.
// Run under the address sanitizer, a read of freed memory ends the run
// with its report.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "grid/model/KitGrid.h"
#include "tests/lifetime/LifetimeSweep.h"

namespace lifetime {
namespace {

TKitStringGrid* FileGrid(TCase& c) { return c.As<TKitStringGrid>(); }

// A button of the program, pressed: what it does with the grid, on a file
// of a folder of its own. A handler that frees the grid ends the press.
TGesture FileButton(const QString& Name, std::function<void(TKitStringGrid*, const QString& Path)> Save,
                    std::function<void(TKitStringGrid*, const QString& Path)> Load) {
  return {Name, {}, [Save, Load](TCase& c) {
            QTemporaryDir folder;
            const QString path = QDir(folder.path()).filePath(QStringLiteral("grid.data"));
            c.Settle(20);
            if (TKitStringGrid* g = FileGrid(c)) Save(g, path);
            c.Settle(20);
            if (!Load) return;
            if (TKitStringGrid* g = FileGrid(c)) Load(g, path);
            c.Settle(20);
          }};
}

QList<TGesture> FileButtons() {
  return {
      FileButton(
          QStringLiteral("comma-separated values saved and loaded"),
          [](TKitStringGrid* g, const QString& p) { g->SaveToCSV(p, true); },
          [](TKitStringGrid* g, const QString& p) { g->LoadFromCSV(p); }),
      FileButton(
          QStringLiteral("the grid's text file saved and loaded"),
          [](TKitStringGrid* g, const QString& p) { g->SaveToFile(p); },
          [](TKitStringGrid* g, const QString& p) { g->LoadFromFile(p); }),
      FileButton(
          QStringLiteral("the grid's binary file saved and loaded"),
          [](TKitStringGrid* g, const QString& p) { g->SaveToBinFile(p); },
          [](TKitStringGrid* g, const QString& p) { g->LoadFromBinFile(p); }),
      FileButton(
          QStringLiteral("XML saved"),
          [](TKitStringGrid* g, const QString& p) {
            g->SaveToXML(p, QStringLiteral("list"), QStringLiteral("record"));
          },
          {}),
  };
}

const QStringList& FileEvents() {
  static const QStringList events{QStringLiteral("OnFileProgress"), QStringLiteral("OnLoadCell"),
                                  QStringLiteral("OnSaveCell")};
  return events;
}

TFamily GridFileFamily() {
  const TFamily grid = GridFamily();
  TFamily f;
  f.Name = QStringLiteral("string grid files");
  f.Includes = [](TComponent* c) { return c->ClassName() == QLatin1String("TKitStringGrid"); };
  f.Prepare = grid.Prepare;
  f.Gestures = FileButtons();
  f.ExtraEvents = EveryGridEvent();
  f.Sweeps = [](const QString& Event) { return FileEvents().contains(Event); };
  f.ChecksCompleteness = false;
  f.MustFire = FileEvents();
  f.GesturesPerEvent = TFamily::kEveryGesture;
  f.ActOnLastFiring = true;
  return f;
}

TEST(LifetimeGridFiles, EveryFileSavedOrLoadedSurvivesHandlersThatFreeTheGridOrItsForm) {
  QStringList failures, swept, classes;
  SweepFamily(GridFileFamily(), failures, swept, classes);
  for (const QString& failure : failures) ADD_FAILURE() << failure.toStdString();
  if (!qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_CLASSES") || !qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_EVENTS") ||
      !qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_GESTURES"))
    return;
  EXPECT_EQ(classes, QStringList{QStringLiteral("TKitStringGrid")});
  for (const QString& e : FileEvents())
    EXPECT_TRUE(swept.contains(QStringLiteral("TKitStringGrid.") + e)) << e.toStdString() << " is swept by no file";
}

}  // namespace
}  // namespace lifetime
