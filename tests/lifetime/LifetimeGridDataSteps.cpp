// The string grid's data paths one gesture at a time: the clipboard (a
// value copied over a selection the smart clipboard fills, the editor's
// text copied), sorting (by the program's comparison, its raw comparison,
// the current row moving along in a plain and a grouped grid, the last row
// deleted by its key), editing (a spin editor opened, a combo editor left
// by Return, a merged cell pressed with the drop-down buttons always shown,
// the focus coming to a grid that always edits) and the grid's parts (the
// floating footer a program paints, clicked and hovered, the grid with its
// footers moved onto a panel (their windows made again), the filter edit
// row a program applies itself, a form control's combo box picked from,
// files a program opens and rich text dropped on the grid). Each gesture takes one path
// of the grid that calls its events from a place of their own, so the
// handler that acts on the first (or last) firing acts there: it frees the
// grid or its form. Run under the address sanitizer, a read of freed memory
// ends the run with its report.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include "foundation/ksgdd.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridLook.h"
#include "grid/model/KitGridSettingGroups.h"
#include "grid/model/KitGridSettings.h"
#include "platform/vcl/ExtCtrls.h"
#include "tests/lifetime/LifetimeSweep.h"

using namespace vcltest;

namespace lifetime {
namespace {

TKitStringGrid* DataStepGrid(TCase& c) { return c.As<TKitStringGrid>(); }

std::function<void(TCase&)> OnDataStepGrid(std::function<void(TKitStringGrid*)> F) {
  return [F](TCase& c) {
    if (TKitStringGrid* g = DataStepGrid(c)) F(g);
  };
}

// A press of its own (no double click), then what it set off.
void DataStepPress(TCase& c, int ACol, int ARow, TMouseButton Button = mbLeft, TShiftState Shift = {}) {
  c.Settle(1000);
  TKitStringGrid* g = DataStepGrid(c);
  if (!g) return;
  const TRect r = g->CellRect(ACol, ARow);
  Click(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, Button, Shift);
  c.Settle(20);
}

// A header cell pressed away from its filter glyph and its borders.
void DataStepHeader(TCase& c, int ACol) {
  c.Settle(1000);
  TKitStringGrid* g = DataStepGrid(c);
  if (!g) return;
  const TRect r = g->CellRect(ACol, 0);
  Click(g, r.Left + 20, r.Top + 10);
  c.Settle(20);
}

// Keys at a person's pace.
void DataStepKeys(TCase& c, std::initializer_list<WORD> Vks, TShiftState Shift = {}) {
  for (const WORD k : Vks) {
    if (!DataStepGrid(c)) return;
    Key(k, Shift);
    c.Settle(20);
  }
}

void DataStepType(TCase& c, const QString& Text) {
  if (!DataStepGrid(c)) return;
  Type(Text);
  c.Settle(20);
}

// Column 7 holds three values over and over: groups.
void DataStepThreeValues(TKitStringGrid* G) {
  for (int row = 1; row < G->RowCount(); ++row) G->SetCells(7, row, QString(QChar(u'a' + row % 3)));
}

// Data dragged from another program and dropped on a cell.
void DataStepDrop(TCase& c, const QMimeData* Data, int ACol, int ARow) {
  TKitStringGrid* g = DataStepGrid(c);
  if (!g) return;
  const TComponentGuard alive(g);
  QWidget* const window = g->Widget();
  const auto same = [&] { return alive && g->WidgetIfAllocated() == window; };
  const TRect r = g->CellRect(ACol, ARow);
  const QPoint at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  QDragEnterEvent enter(at, actions, Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &enter);
  if (!same()) return;
  QDragMoveEvent move(at, actions, Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &move);
  if (!same()) return;
  QDropEvent drop(QPointF(at), actions, Data, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(window, &drop);
  c.Settle(50);
}

// A file another grid saved (a comma-separated file or a workbook, by
// its name) dropped on a cell, as from a file manager.
void DataStepDropFile(TCase& c, const QString& Name) {
  QTemporaryDir folder;
  const QString file = QDir(folder.path()).filePath(Name);
  {
    TKitStringGrid source(nullptr);
    source.SetColCount(3);
    source.SetRowCount(3);
    for (int col = 0; col < 3; ++col)
      for (int row = 0; row < 3; ++row) source.SetCells(col, row, QStringLiteral("%1").arg(col * 10 + row));
    if (Name.endsWith(QLatin1String(".csv"))) source.SaveToCSV(file, false);
    else source.SaveToXLS(file);
  }
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(file)});
  DataStepDrop(c, &data, 2, 2);
}

void DataStepDropTarget(TCase& c) {
  if (TKitStringGrid* g = DataStepGrid(c)) g->DragDropSettings()->SetOleDropTarget(true);
}

QList<TGesture> ClipboardDataSteps() {
  return {
      {QStringLiteral("a value copied and pasted over three cells, the smart clipboard filling them"),
       OnDataStepGrid([](TKitStringGrid* g) {
         g->Navigation()->SetAllowClipboardShortCuts(true);
         g->Navigation()->SetAllowSmartClipboard(true);
       }),
       [](TCase& c) {
         DataStepPress(c, 3, 3);
         DataStepKeys(c, {'C'}, TShiftState{ssCtrl});
         DataStepKeys(c, {VK_DOWN, VK_DOWN}, TShiftState{ssShift});
         DataStepKeys(c, {'V'}, TShiftState{ssCtrl});
       }},
      {QStringLiteral("the editor's text selected and copied"), {},
       [](TCase& c) {
         DataStepPress(c, 3, 3);
         DataStepKeys(c, {VK_F2, VK_END});
         DataStepKeys(c, {VK_HOME}, TShiftState{ssShift});
         DataStepKeys(c, {'C'}, TShiftState{ssCtrl});
         DataStepKeys(c, {VK_INSERT}, TShiftState{ssCtrl});
         DataStepKeys(c, {VK_ESCAPE});
       }},
  };
}

QList<TGesture> SortingDataSteps() {
  return {
      {QStringLiteral("a header click sorting by the program's comparison"), OnDataStepGrid([](TKitStringGrid* g) {
         g->SortSettings()->SetAutoFormat(false);
         g->SortSettings()->SetDefaultFormat(ssCustom);
       }),
       [](TCase& c) { DataStepHeader(c, 3); }},
      {QStringLiteral("a header click sorting by the program's raw comparison"), OnDataStepGrid([](TKitStringGrid* g) {
         g->SortSettings()->SetAutoFormat(false);
         g->SortSettings()->SetDefaultFormat(ssRaw);
       }),
       [](TCase& c) { DataStepHeader(c, 3); }},
      {QStringLiteral("header clicks sorting, the current row moving along"), OnDataStepGrid([](TKitStringGrid* g) {
         g->RemoveNode(6);
         g->Navigation()->SetMoveRowOnSort(true);
       }),
       [](TCase& c) {
         DataStepPress(c, 3, 2);
         DataStepHeader(c, 3);
         DataStepHeader(c, 3);
       }},
      {QStringLiteral("header clicks sorting a grouped grid, the current row moving along"),
       OnDataStepGrid([](TKitStringGrid* g) {
         g->RemoveNode(6);
         DataStepThreeValues(g);
         g->Group(7);
         g->Navigation()->SetMoveRowOnSort(true);
       }),
       [](TCase& c) {
         DataStepPress(c, 3, 3);
         DataStepHeader(c, 3);
         DataStepHeader(c, 3);
       }},
      {QStringLiteral("the last row deleted by its key"), OnDataStepGrid([](TKitStringGrid* g) {
         g->RemoveNode(6);
         g->SetRowCount(10);
         g->Navigation()->SetAllowDeleteRow(true);
       }),
       [](TCase& c) {
         DataStepPress(c, 3, 9);
         DataStepKeys(c, {VK_DELETE});
       }},
  };
}

QList<TGesture> EditingDataSteps() {
  return {
      {QStringLiteral("a spin editor opened, a step up, left by Return"),
       OnDataStepGrid([](TKitStringGrid* g) { g->SetDefaultEditor(edSpinEdit); }),
       [](TCase& c) {
         DataStepPress(c, 4, 3);
         DataStepKeys(c, {VK_F2, VK_UP, VK_RETURN});
       }},
      {QStringLiteral("a combo editor opened, typed into and left by Return"),
       OnDataStepGrid([](TKitStringGrid* g) {
         g->SetDefaultEditor(edComboEdit);
         g->AddComboString(QStringLiteral("one"));
         g->AddComboString(QStringLiteral("two"));
       }),
       [](TCase& c) {
         DataStepPress(c, 4, 3);
         DataStepKeys(c, {VK_F2});
         DataStepType(c, QStringLiteral("t"));
         DataStepKeys(c, {VK_RETURN});
       }},
      {QStringLiteral("a merged cell pressed off its base with the drop-down buttons always shown"),
       OnDataStepGrid([](TKitStringGrid* g) {
         g->SetDefaultEditor(edComboList);
         g->ControlLook()->SetDropDownAlwaysVisible(true);
         g->MergeCells(3, 3, 2, 2);
       }),
       [](TCase& c) { DataStepPress(c, 4, 4); }},
      {QStringLiteral("the focus coming to a grid that always edits"), OnDataStepGrid([](TKitStringGrid* g) {
         g->SetDefaultEditor(edComboList);
         g->Navigation()->SetAlwaysEdit(true);
       }),
       [](TCase& c) { DataStepPress(c, 4, 3); }},
  };
}

QList<TGesture> PartDataSteps() {
  return {
      {QStringLiteral("the floating footer a program paints, clicked and hovered"),
       OnDataStepGrid([](TKitStringGrid* g) {
         g->FloatingFooter()->SetFooterStyle(fsCustomPaint);
         g->FloatingFooter()->SetShowHint(true);
         g->FloatingFooter()->SetVisible(true);
       }),
       [](TCase& c) {
         TKitStringGrid* g = DataStepGrid(c);
         TFooterPanel* footer = g ? g->FooterPanel() : nullptr;
         if (!footer || !footer->Visible()) return;
         footer->Invalidate();
         c.Settle(50);
         g = DataStepGrid(c);
         footer = g ? g->FooterPanel() : nullptr;
         if (!footer) return;
         Click(footer, 70, footer->Height() / 2);
         c.Settle(50);
         g = DataStepGrid(c);
         footer = g ? g->FooterPanel() : nullptr;
         if (!footer) return;
         Hover(footer, 130, footer->Height() / 2);
         c.Settle(50);
       }},
      {QStringLiteral("the filter edit row typed into, the program applying the filter itself"),
       OnDataStepGrid([](TKitStringGrid* g) {
         g->FilterEdit()->SetEnabled(true);
         g->OnFilterEditUpdate = [g](TObject*, int, const QString&, TFilterType) { g->DoAutoEditFilter = false; };
       }),
       [](TCase& c) {
         c.Settle(1000);
         TKitStringGrid* g = DataStepGrid(c);
         if (!g) return;
         const TRect r = g->CellRect(3, 0);
         Click(g, r.Left + 30, r.Top + 12);
         c.Settle(20);
         DataStepType(c, QStringLiteral("31"));
         DataStepKeys(c, {VK_RETURN});
         c.Settle(50);
       }},
      {QStringLiteral("a form control's combo box, an item picked by its keys"), OnDataStepGrid([](TKitStringGrid* g) {
         g->SetColWidths(3, 160);
         g->SetRowHeights(6, 36);
         g->SetCells(3, 6, QStringLiteral("<CONTROL TYPE=\"COMBO\" ID=\"c\" VALUE=\"x\" WIDTH=\"80\">"));
         g->OnControlComboList = [](TObject*, int, int, const QString&, const QString&, const QString&,
                                    TStringList* Values, bool& Edit, int&) {
           Values->Add(QStringLiteral("one"));
           Values->Add(QStringLiteral("two"));
           Edit = false;
         };
       }),
       [](TCase& c) {
         c.Settle(1000);
         TKitStringGrid* g = DataStepGrid(c);
         if (!g) return;
         const TRect r = g->FormControlRect(3, 6, QStringLiteral("c"));
         if (r.IsEmpty()) return;
         Click(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
         c.Settle(50);
         DataStepKeys(c, {VK_DOWN, VK_DOWN, VK_RETURN});
       }},
      {QStringLiteral("the grid with its footers moved onto a panel by the program"), OnDataStepGrid([](TKitStringGrid* g) {
         g->SearchFooter()->SetVisible(true);
         g->FloatingFooter()->SetVisible(true);
       }),
       [](TCase& c) {
         c.Settle(1000);
         auto* panel = c.Add<TPanel>(0, 0, 500, 380);
         if (TKitStringGrid* g = DataStepGrid(c); g && panel) g->SetParent(panel);
         c.Settle(50);
       }},
      {QStringLiteral("a comma-separated file dropped on the grid"), DataStepDropTarget,
       [](TCase& c) { DataStepDropFile(c, QStringLiteral("rows.csv")); }},
      {QStringLiteral("a workbook dropped on the grid"), DataStepDropTarget,
       [](TCase& c) { DataStepDropFile(c, QStringLiteral("book.xlsx")); }},
      {QStringLiteral("rich text dropped on the grid"),
       [](TCase& c) {
         DataStepDropTarget(c);
         if (TKitStringGrid* g = DataStepGrid(c)) g->DragDropSettings()->SetOleDropRTF(true);
       },
       [](TCase& c) {
         QMimeData rich;
         rich.setData(QStringLiteral("text/rtf"), QByteArrayLiteral("{\\rtf1\\ansi rich}"));
         DataStepDrop(c, &rich, 2, 4);
         // (The rich text switch is the process's: off again for the others.)
         EnableRTFDragDrop(false);
       }},
  };
}

struct TDataStepSet {
  const char* Name;
  QList<TGesture> (*Steps)();
  // The events the set is made for: each is swept on every step that fires
  // it, and some step must fire it.
  QStringList Events;
};

const TDataStepSet& DataStepSet(int Index) {
  static const TDataStepSet sets[] = {
      {"the clipboard", ClipboardDataSteps,
       {QStringLiteral("OnClipboardBeforePasteCell"), QStringLiteral("OnClipboardAfterPasteCell"),
        QStringLiteral("OnClipboardCopy")}},
      {"sorting", SortingDataSteps,
       {QStringLiteral("OnCustomCompare"), QStringLiteral("OnRawCompare"), QStringLiteral("OnRowChanging"),
        QStringLiteral("OnRowChanged"), QStringLiteral("OnRowMoved")}},
      {"editing", EditingDataSteps,
       {QStringLiteral("OnGetEditorType"), QStringLiteral("OnHasComboBox"), QStringLiteral("OnEnter")}},
      {"the grid's parts", PartDataSteps,
       {QStringLiteral("OnPaintFooter"), QStringLiteral("OnClick"), QStringLiteral("OnGridHint"),
        QStringLiteral("OnFilterEditDone"), QStringLiteral("OnControlComboSelect"), QStringLiteral("OnOleDrop"),
        QStringLiteral("OnCreatedSearchFooter"), QStringLiteral("OnCreatedFloatingFooter")}},
  };
  return sets[Index];
}

constexpr int kDataStepSets = 4;

TFamily GridDataStepFamily(const TDataStepSet& Set) {
  const TFamily grid = GridFamily();
  TFamily f;
  f.Name = QStringLiteral("string grid data steps");
  f.Includes = [](TComponent* c) { return c->ClassName() == QLatin1String("TKitStringGrid"); };
  f.Prepare = grid.Prepare;
  f.Gestures = Set.Steps();
  // Freeing the grid and its form (the sweep's own actions): the
  // rebuilding ones are the string grid family's.
  f.ExtraEvents = EveryGridEvent();
  const QStringList events = Set.Events;
  f.Sweeps = [events](const QString& Event) { return events.contains(Event); };
  f.ChecksCompleteness = false;
  f.MustFire = Set.Events;
  f.GesturesPerEvent = TFamily::kEveryGesture;
  f.ActOnLastFiring = true;
  // The painting's last firing varies with the number of paintings.
  f.FirstFiringOnly = {QStringLiteral("OnPaintFooter")};
  return f;
}

class LifetimeGridDataSteps : public ::testing::TestWithParam<int> {};

TEST_P(LifetimeGridDataSteps, EveryDataPathSurvivesHandlersThatFreeTheGridOrItsForm) {
  const TDataStepSet& set = DataStepSet(GetParam());
  SCOPED_TRACE(set.Name);
  TFamily f = GridDataStepFamily(set);
  QStringList failures, swept, classes;
  SweepFamily(f, failures, swept, classes);
  for (const QString& failure : failures) ADD_FAILURE() << failure.toStdString();
  if (!qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_CLASSES") || !qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_EVENTS") ||
      !qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_GESTURES"))
    return;
  EXPECT_EQ(classes, QStringList{QStringLiteral("TKitStringGrid")});
  // (The questions are asked, not acted on: the sweep checks that a step
  // fires them, MustFire.)
  for (const QString& e : set.Events)
    if (!IsQuestion(e))
      EXPECT_TRUE(swept.contains(QStringLiteral("TKitStringGrid.") + e)) << e.toStdString() << " is swept by no step";
}

INSTANTIATE_TEST_SUITE_P(Clipboard, LifetimeGridDataSteps, ::testing::Values(0));
INSTANTIATE_TEST_SUITE_P(Sorting, LifetimeGridDataSteps, ::testing::Values(1));
INSTANTIATE_TEST_SUITE_P(Editing, LifetimeGridDataSteps, ::testing::Values(2));
INSTANTIATE_TEST_SUITE_P(Parts, LifetimeGridDataSteps, ::testing::Values(3));

static_assert(kDataStepSets == 4, "one suite above for each set of steps");

}  // namespace
}  // namespace lifetime
