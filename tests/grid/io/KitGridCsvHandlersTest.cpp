// Handlers that free the grid or its form while the grid reads or writes a
// delimited-text file: the check finds which handlers each entry point of
// the reader and the writer fires (a counting handler on every event of the
// grid), then, for every handler fired, runs the entry point again on a
// fresh grid whose handler frees the grid or frees its form the first time
// it runs. The call must come back quietly, touching nothing of what was
// freed (run under the address sanitizer, a read of freed memory ends the
// run with its report).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <any>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <vector>

#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Forms.h"
#include "tests/support/SourceFolder.h"
#include "tests/support/TestSupport.h"

// The leak check of the sanitizer run-times (absent from a build without
// them): a child process ends without the check a process makes at its exit.
extern "C" __attribute__((weak)) int __lsan_do_recoverable_leak_check();

// The public declarations of a class (tests/grid/dataops/KitGridShownTwinTest.cpp).
QStringList PublicDeclarations(const QString& Header, const QString& Class);

namespace {

// A grid whose export and import hooks are events too: a program's grid
// class may free itself there as well.
class TFileHookGrid : public TKitStringGrid {
 public:
  using TKitStringGrid::TKitStringGrid;
  // Both callbacks run after the base hook, with the grid itself as the sender, and an empty one
  // is skipped, so a grid without them acts just as its base class does.
  std::function<void(TObject*)> OnExportNotification, OnImportNotification;
  // The base hook runs first and the callback is the last statement, so a callback that frees the
  // grid leaves nothing of this method to touch it afterwards.
  void ExportNotification(TGridExportState AState, int ARow) override {
    TKitStringGrid::ExportNotification(AState, ARow);
    if (OnExportNotification) OnExportNotification(this);
  }
  // The import side works the same way: base hook first, then the callback with the grid as
  // sender, and nothing after it.
  void ImportNotification(TGridImportState AState, int ARow) override {
    TKitStringGrid::ImportNotification(AState, ARow);
    if (OnImportNotification) OnImportNotification(this);
  }
};

using TFileHandlerAttach = std::function<void(TFileHookGrid&, std::function<void(TObject*)>)>;

// Turns a pointer to an event member of the grid into an attacher. Given any action, the attacher
// asks the type information of the member's own type F for a handler that calls the action, and
// stores it in that member. std::any_cast throws std::bad_any_cast if HandlerCalling gives back
// anything other than an F.
template <class F>
TFileHandlerAttach AttachTo(F TKitStringGrid::*Member) {
  return [Member](TFileHookGrid& g, std::function<void(TObject*)> Action) {
    g.*Member = std::any_cast<F>(TypeInfoOf<F>()->HandlerCalling(std::move(Action)));
  };
}

// Pairs the event's name, as text, with the attacher for the member of that name, so each table
// line names the member once and the key cannot differ from the member it attaches to.
#define E(Name) \
  { QStringLiteral(#Name), AttachTo(&TKitStringGrid::Name) }

// Every public event of the grid (held to the header below); the published
// ones the grid inherits come from its published table.
QMap<QString, TFileHandlerAttach> PublicEvents() {
  // The table is keyed by name, so a line written twice would leave a single entry.
  // EveryPublicEventOfTheGridIsInTheTable checks these keys against the events the header
  // declares.
  return {
      E(OnCheckBoxCanToggle),
      E(OnProgressColor),
      E(OnFileProgress),
      E(OnCustomCompare),
      E(OnRawCompare),
      E(OnClipboardBeforePasteCell),
      E(OnClipboardBeforePasteWideCell),
      E(OnClipboardAfterPasteCell),
      E(OnClipboardAfterPasteWideCell),
      E(OnClipboardPasteDone),
      E(OnOleDrop),
      E(OnOleDropURL),
      E(OnOleDropFile),
      E(OnOleDropFiles),
      E(OnOleDropCol),
      E(OnOleDropped),
      E(OnOleDragOver),
      E(OnOleDrag),
      E(OnOleDragStart),
      E(OnOleDragStop),
      E(OnChangeScale),
      E(OnRowCountChange),
      E(OnResize),
      E(OnGetFloatFormat),
      E(OnCanEditCell),
      E(OnCanSort),
      E(OnClickSort),
      E(OnClickCell),
      E(OnSearchFooterAction),
      E(OnSearchFooterSearch),
      E(OnSearchFooterSearchEnd),
      E(OnSearchEditChange),
      E(OnSearchFooterClose),
      E(OnCreatedSearchFooter),
      E(OnButtonClick),
      E(OnExpandClick),
      E(OnComboCloseUp),
      E(OnComboDropDown),
      E(OnGetCellCursor),
      E(OnGridHint),
      E(OnGridWideHint),
      E(OnOfficeHint),
      E(OnGetCellColor),
      E(OnGetCellPrintColor),
      E(OnGetCellBorder),
      E(OnGetCellPrintBorder),
      E(OnGetAlignment),
      E(OnGetFormat),
      E(OnGetEditorType),
      E(OnIsFixedCell),
      E(OnIsPasswordCell),
      E(OnGetWordWrap),
      E(OnHasComboBox),
      E(OnHasEditBtn),
      E(OnHasSpinEdit),
      E(OnHasFilterEdit),
      E(OnFilterEditUpdate),
      E(OnGetCheckTrue),
      E(OnGetCheckFalse),
      E(OnDateTimeChange),
      E(OnEditChange),
      E(OnDatePickerCloseUp),
      E(OnDatePickerDropDown),
      E(OnRowDisjunctSelect),
      E(OnRowDisjunctSelected),
      E(OnColDisjunctSelect),
      E(OnColDisjunctSelected),
      E(OnSelectionChanged),
      E(OnUnitChanged),
      E(OnColumnSize),
      E(OnCheckBoxClick),
      E(OnFixedEdit),
      E(OnBeforeEdit),
      E(OnFilterDone),
      E(OnFilterShow),
      E(OnFilterClose),
      E(OnBeforeFilter),
      E(OnLoadCell),
      E(OnSaveCell),
      E(OnGetCellGradient),
      E(OnCustomCellBkgDraw),
      E(OnCustomCellDraw),
      E(OnGetCellBorderProp),
      E(OnPainted),
      E(OnUpdateColumnSize),
      E(OnCellsChanged),
      E(OnAutoDeleteRow),
      E(OnCanAddRow),
      E(OnCanAddCol),
      E(OnCanInsertRow),
      E(OnCheckBoxChange),
      E(OnRatingChange),
      E(OnHoverButtonsShow),
      E(OnHoverButtonClick),
      E(OnIntelliZoom),
      E(OnCreatedFloatingFooter),
      E(OnRowChanged),
      E(OnRowChanging),
      E(OnIsFixedHoverCell),
      E(OnCanShowFixedDropDown),
      E(OnCellBalloon),
      E(OnColorSelect),
      E(OnImageSelect),
      E(OnColumnCalc),
      E(OnCalcFooter),
      E(OnPaintFooter),
      E(OnPrintStart),
      E(OnFitToPage),
      E(OnPrintSetColumnWidth),
      E(OnPrintSetRowHeight),
      E(OnPrintPage),
      E(OnPrintPageTopBottomSize),
      E(OnPrintNewPage),
      E(OnPrintPageDone),
      E(OnPrintCancel),
      E(OnPrintDone),
      E(OnPrintGetPageNum),
      E(OnCustomCellSize),
      E(OnCustomFilter),
      E(OnFilterProgress),
      E(OnGroupCalc),
      E(OnGetColumnFilter),
      E(OnFilterSelect),
      E(OnFilterCheck),
      E(OnFilterCheckClick),
      E(OnFilterCheckMouseDown),
      E(OnFilterEditDone),
      E(OnBeforeExpandNode),
      E(OnBeforeContractNode),
      E(OnExpandNode),
      E(OnContractNode),
      E(OnCanClickCell),
      E(OnDblClickCell),
      E(OnRightClickCell),
      E(OnRadioClick),
      E(OnRadioButtonClick),
      E(OnAnchorClick),
      E(OnAnchorEnter),
      E(OnAnchorExit),
      E(OnAnchorHint),
      E(OnControlClick),
      E(OnEllipsClick),
      E(OnCanDisjunctRowSelectDrag),
      E(OnCheckBoxMouseUp),
      E(OnRadioMouseUp),
      E(OnEndColumnSize),
      E(OnEndRowSize),
      E(OnSelectionResize),
      E(OnSelectionResized),
      E(OnStartBlockFocus),
      E(OnEndBlockFocus),
      E(OnColumnMove),
      E(OnRowMove),
      E(OnColumnMoving),
      E(OnRowMoving),
      E(OnColumnSizing),
      E(OnRowSizing),
      E(OnScrollHint),
      E(OnScrollCell),
      E(OnDragScroll),
      E(OnFixedDropDownClick),
      E(OnCellValidate),
      E(OnCellValidateWide),
      E(OnEditingDone),
      E(OnEditCellDone),
      E(OnAutoAdvance),
      E(OnAutoAddRow),
      E(OnAutoInsertCol),
      E(OnCellChanging),
      E(OnColChanging),
      E(OnClipboardCopy),
      E(OnClipboardCut),
      E(OnClipboardPaste),
      E(OnClipboardCopyDone),
      E(OnClipboardCutDone),
      E(OnCanDeleteRow),
      E(OnAutoInsertRow),
      E(OnGetEditorProp),
      E(OnControlComboList),
      E(OnControlComboSelect),
      E(OnControlEditDone),
      E(OnSpinClick),
      E(OnFloatSpinClick),
      E(OnDateSpinClick),
      E(OnTimeSpinClick),
      E(OnComboChange),
      E(OnComboObjectChange),
      E(OnCustomStrToDate),
      E(OnColorSelected),
      E(OnImageSelected),
      E(OnDropDownHeaderButtonClick),
      E(OnDropDownFooterButtonClick),
      E(OnRichEditSelectionChange),
      E(OnGetEditorPropInt),
      E(OnRowSize),
      E(OnShowFilterEdit),
  };
}
#undef E

// Starts from the public table and adds every method-typed property with a setter that the grid's
// run-time property list holds and the table lacks. For a name found in both, the table's attacher
// is the one kept.
QMap<QString, TFileHandlerAttach> AllEvents(TFileHookGrid& Grid) {
  QMap<QString, TFileHandlerAttach> all = PublicEvents();
  for (const TPropInfo* p : GetPropList(&Grid)) {
    // A method property without a setter can't take a handler, and names the table already
    // attaches are not attached a second time.
    if (p->Kind() != tkMethod || !p->HasSetter() || all.contains(p->Name())) continue;
    all.insert(p->Name(), [p](TFileHookGrid& g, std::function<void(TObject*)> Action) {
      // The handler goes in through SetMethodProp as a method record whose first two parts are
      // null and whose third carries the caller, built from the property's type, around the
      // action.
      SetMethodProp(&g, p, TMethod{nullptr, nullptr, p->PropType()->HandlerCalling(std::move(Action))});
    });
  }
  // The two virtual hooks are not properties, so they are added by hand under the names that Fired
  // reports and the sweep's checks look for.
  all.insert(QStringLiteral("ExportNotification"), [](TFileHookGrid& g, std::function<void(TObject*)> Action) {
    g.OnExportNotification = std::move(Action);
  });
  all.insert(QStringLiteral("ImportNotification"), [](TFileHookGrid& g, std::function<void(TObject*)> Action) {
    g.OnImportNotification = std::move(Action);
  });
  return all;
}

// A grid on a form of its own, in one of the states the files see.
struct TFileSubject {
  // Guards on the form and on the grid. RunCase relies on the grid's guard giving null once the
  // grid is gone, to tell that the freeing really happened.
  std::unique_ptr<TComponentGuard> Form, Grid;
  // Null after a handler has freed the grid, or has freed the form that owns it.
  TFileHookGrid* Get() const { return static_cast<TFileHookGrid*>(Grid->Get()); }
  // Frees the form, and with it the grid it owns. When a handler has already freed the form, the
  // guard gives null and the delete does nothing.
  ~TFileSubject() { delete Form->Get(); }
};

// A named setup that puts a freshly made grid into one state before an entry point runs on it.
struct TFileGridState {
  const char* Name;
  std::function<void(TFileHookGrid&)> Setup;
};

// Built once, on first use. Each setup runs again on every new subject, so every counting run and
// every case starts from the same state.
const std::vector<TFileGridState>& States() {
  static const std::vector<TFileGridState> states = {
      {"plain",
       [](TFileHookGrid& g) {
         g.SetColCount(4);
         g.SetRowCount(6);
         for (int r = 0; r < 6; ++r)
           for (int c = 0; c < 4; ++c) g.SetCells(c, r, QStringLiteral("%1.%2").arg(c).arg(r));
         // One check box at column 3, row 2 gives the check box handlers a cell to act on.
         g.AddCheckBox(3, 2, true, false);
       }},
      {"contracted node, hidden column, footer, SaveHiddenCells",
       [](TFileHookGrid& g) {
         g.SetColCount(4);
         g.SetRowCount(8);
         g.SetFixedCols(0);
         for (int r = 1; r < 8; ++r)
           for (int c = 1; c < 4; ++c) g.SetCells(c, r, QString::number(c * 10 + r));
         // Row 2 becomes a node and is contracted, so the rows it covers are out of view when a
         // file is read or written. ContractedNodes checks later that this state has one.
         g.AddNode(2, 3);
         g.ContractNode(2);
         g.HideColumn(2);
         g.FloatingFooter()->SetVisible(true);
         g.FloatingFooter()->SetColumnCalc(1, acSUM);
         // With hidden cells saved, the contracted rows and the hidden column are part of what the
         // writer and the reader deal with.
         g.SetSaveHiddenCells(true);
       }},
      // Opening the groups brings their rows back among summary rows.
      {"grouped with summaries, a group contracted, SaveHiddenCells",
       [](TFileHookGrid& g) {
         g.SetColCount(4);
         g.SetRowCount(8);
         for (int r = 1; r < 8; ++r) {
           g.SetCells(1, r, QStringLiteral("x%1").arg(r));
           // Column 2 holds the group key: rows 1 to 3 get A, rows 4 and 5 get B, and rows 6 and 7
           // get C, making three groups.
           g.SetCells(2, r, r < 4 ? u"A"_qs : r < 6 ? u"B"_qs : u"C"_qs);
           // Column 3 holds three times the row number, 3 to 21, which are the numbers GroupSum
           // adds up for each group.
           g.SetCells(3, r, QString::number(r * 3));
         }
         g.Grouping()->SetSummary(true);
         // Groups on column 2 with summary rows turned on, sums each group, then contracts the
         // node at row 1.
         g.Group(2);
         g.GroupSum(2);
         g.ContractNode(1);
         g.SetSaveHiddenCells(true);
       }},
      // A filter hides rows inside and outside the node: opening the node
      // leaves them hidden.
      {"filtered rows, contracted node, SaveHiddenCells",
       [](TFileHookGrid& g) {
         g.SetColCount(4);
         g.SetRowCount(10);
         for (int r = 1; r < 10; ++r)
           for (int c = 1; c < 4; ++c) g.SetCells(c, r, QString::number(c * 10 + r));
         // Rows 4 and 8 are the ones whose column 1 the filter condition below is set against.
         g.SetCells(1, 4, u"out"_qs);
         g.SetCells(1, 8, u"out"_qs);
         g.AddNode(2, 5);
         g.Filter()->Add(1, u"!out"_qs, foNONE);
         // The filter is applied before the node is contracted, so the contraction works on rows
         // the filter has already hidden.
         g.ApplyFilter();
         g.ContractNode(2);
         g.SetSaveHiddenCells(true);
       }},
      // Every kind of footer calculation runs when the rows come and go (the
      // standard deviation first: it reads on after its average).
      {"contracted node, footer with several calculations, SaveHiddenCells",
       [](TFileHookGrid& g) {
         // acSTDDEV comes first in the list, so its column (column 1) comes before acAVG's. The
         // grid gets one column per calculation plus column 0: nine columns in all.
         const TColumnCalcType calcs[] = {acSTDDEV, acSUM, acAVG, acMIN, acMAX, acCOUNT, acDISTINCT, acCUSTOM};
         const int cols = int(std::size(calcs)) + 1;
         g.SetColCount(cols);
         g.SetRowCount(8);
         g.SetFixedCols(0);
         for (int r = 1; r < 8; ++r)
           for (int c = 1; c < cols; ++c) g.SetCells(c, r, QString::number(c * 10 + r));
         g.AddNode(2, 3);
         g.ContractNode(2);
         g.FloatingFooter()->SetVisible(true);
         // Column c gets calcs[c - 1]: column 1 gets the standard deviation and column 8 the
         // custom calculation.
         for (int c = 1; c < cols; ++c) g.FloatingFooter()->SetColumnCalc(c, calcs[c - 1]);
         g.SetSaveHiddenCells(true);
       }},
      // A merged area inside the node's rows goes out of view and back.
      {"merged area in a contracted node, SaveHiddenCells",
       [](TFileHookGrid& g) {
         g.SetColCount(4);
         g.SetRowCount(8);
         for (int r = 1; r < 8; ++r)
           for (int c = 1; c < 4; ++c) g.SetCells(c, r, QString::number(c * 10 + r));
         g.MergeCells(1, 3, 2, 2);
         g.AddNode(2, 4);
         g.ContractNode(2);
         g.SetSaveHiddenCells(true);
       }},
  };
  return states;
}

// The grid is created with the form as its owner and set on it as its parent, so freeing the form
// frees the grid too. Both are guarded before the state's setup runs.
std::unique_ptr<TFileSubject> NewFileSubject(const TFileGridState& State) {
  auto s = std::make_unique<TFileSubject>();
  auto* form = new TForm(nullptr);
  auto* grid = Create<TFileHookGrid>(form);
  grid->SetParent(form);
  s->Form = std::make_unique<TComponentGuard>(form);
  s->Grid = std::make_unique<TComponentGuard>(grid);
  State.Setup(*grid);
  return s;
}

// The contracted nodes a save or a load of the grid opens and closes again.
int ContractedNodes(TFileHookGrid& Grid) {
  // Counts the rows that are nodes and whose NodeState is set, e.g. one for a state with a single
  // contracted node.
  int n = 0;
  for (int r = 0; r < Grid.RowCount(); ++r)
    if (Grid.IsNode(r) && Grid.NodeState(r)) ++n;
  return n;
}

// One way into the reader or the writer.
struct TFileEntry {
  const char* Name;
  std::function<void(TFileHookGrid&, const QString& File)> Run;
};

// A header line and four lines of four comma-separated numbers, with CRLF line ends. Every run
// writes these bytes to the file first, and a stopped save must leave them exactly as they are.
const QByteArray kHandlerFileText = "a,b,c,d\r\n1,2,3,4\r\n5,6,7,8\r\n9,10,11,12\r\n13,14,15,16\r\n";

// A file of another format to read, written once by a grid of its own.
QByteArray FormatBytes(const char* Format) {
  // Made once per format and kept for the rest of the run, so every reader case of that format
  // gets the same bytes.
  static QMap<QByteArray, QByteArray> made;
  if (made.contains(Format)) return made.value(Format);
  testsupport::TempDir dir;
  const QString f = dir.File(u"made"_qs);
  // A plain grid with no handlers, four columns by five rows, where each cell holds c * 10 + r,
  // e.g. 21 at column 2, row 1.
  std::unique_ptr<TKitStringGrid> g(Create<TKitStringGrid>(nullptr));
  g->SetColCount(4);
  g->SetRowCount(5);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 4; ++c) g->SetCells(c, r, QString::number(c * 10 + r));
  const QByteArray format(Format);
  if (format == "fixed") {
    TIntList widths(0, 0);
    g->SaveToFixed(f, &widths);
  } else if (format == "text") {
    g->SaveToFile(f);
  } else if (format == "stream") {
    TBytesStream s;
    g->SaveToStream(&s);
    // SaveToStream writes into memory. Its bytes go to the file, so every format is read back from
    // a file into the cache the same way.
    testsupport::WriteBytes(f, s.Bytes());
  } else if (format == "xml") {
    g->SaveToXML(f, u"list"_qs, u"record"_qs);
  } else if (format == "bin") {
    g->SaveToBinFile(f);
  } else if (format == "xls") {
    g->SaveToXLS(f);
  }
  made.insert(format, testsupport::ReadBytes(f));
  return made.value(format);
}

// The grid's cells as a block of tab-separated text on the clipboard.
void ClipboardBlock() { QGuiApplication::clipboard()->setText(u"p\tq\tr\n1\t2\t3\n4\t5\t6\n"_qs); }

// Selects from column 1, row 1 to column 2, row 3, clipped to the grid's last column and row. On
// the plain 4 by 6 grid that gives 1,1 to 2,3, and a smaller grid still gets a selection inside
// it.
void SelectBlock(TFileHookGrid& g) {
  g.SetSelection(TGridRect{1, 1, std::min(2, g.ColCount() - 1), std::min(3, g.RowCount() - 1)});
}

// The pastes into a grid that takes them (editing on), so that the
// per-cell handlers run inside the paste loops: every way in (the whole
// grid, at a cell, into the selection) with each kind of block, plus the
// selection's smart fill in each of its kinds and the grid's own cells.
struct TPasteWay {
  const char* Name;
  const char* Text;  // the clipboard's text; nullptr: another grid's cells
  // The selection set before the paste, clipped to the grid's last column and row when it is
  // applied.
  TGridRect Selection;
  // Smart turns on the smart clipboard, and Insert sets the paste action to paInsert.
  bool Smart, Insert;
};

std::vector<TFileEntry> PasteEntries() {
  // Each way pairs its text with a selection. For example, "1\r\n2" with column 1, rows 1 to 4
  // selected gives the smart fill two numbers down one column and two more cells below them to
  // fill.
  static const TPasteWay ways[] = {
      {"block", "p\tq\tr\n1\t2\t3\n4\t5\t6\n", {1, 1, 2, 3}, false, false},
      {"block, rows inserted", "p\tq\n1\t2\n", {1, 1, 2, 3}, false, true},
      {"grid cells", nullptr, {1, 1, 2, 3}, false, false},
      {"smart fill of one value", "5", {1, 1, 2, 3}, true, false},
      {"smart fill of a number series", "1\r\n2", {1, 1, 1, 4}, true, false},
      {"smart fill of a decimal series", "1.5\t2.5", {1, 2, 3, 2}, true, false},
      {"smart fill of a row repeated", "a\tb", {1, 1, 2, 3}, true, false},
      {"smart fill of texts copied on", "x\r\ny", {1, 1, 1, 4}, true, false},
  };
  using TPaste = void (*)(TFileHookGrid&);
  // The three ways in. The paste at a cell starts at column 1, row 1 and writes its counts into
  // cols and rows, which are not read here.
  static const std::pair<const char*, TPaste> calls[] = {
      {"PasteFromClipboard", [](TFileHookGrid& g) { g.PasteFromClipboard(); }},
      {"PasteFromClipboardAt",
       [](TFileHookGrid& g) {
         int cols = 0, rows = 0;
         g.PasteFromClipboardAt(1, 1, cols, rows);
       }},
      {"PasteSelectionFromClipboard", [](TFileHookGrid& g) { g.PasteSelectionFromClipboard(); }},
  };
  std::vector<TFileEntry> entries;
  for (const TPasteWay& way : ways)
    for (const auto& [callName, call] : calls) {
      // The smart fill belongs to the paste into the selection only.
      if (way.Smart && qstrcmp(callName, "PasteSelectionFromClipboard") != 0) continue;
      // A list keeps its elements in place as it grows, so the Name pointer each entry holds into
      // its text stays valid for the rest of the run.
      static std::list<QByteArray> names;
      names.push_back(QByteArray(callName) + " (editing, " + way.Name + ")");
      // way and call are captured by value. call needs an init-capture because it is a structured
      // binding.
      entries.push_back({names.back().constData(), [way, call = call](TFileHookGrid& g, const QString&) {
                           // Editing is switched on first so that the grid takes the paste. The
                           // file argument is not used.
                           g.SetOptions(g.Options() + TGridOptions{goEditing});
                           g.Navigation()->SetAllowSmartClipboard(way.Smart);
                           // The formatted clipboard is allowed only for the grid-cells way, where
                           // the other grid also copies with it on.
                           g.Navigation()->SetAllowFmtClipboard(way.Text == nullptr);
                           if (way.Insert) g.Navigation()->SetClipboardPasteAction(paInsert);
                           if (way.Text != nullptr) {
                             QGuiApplication::clipboard()->setText(QString::fromUtf8(way.Text));
                           } else {
                             // Another plain grid copies its cells from column 1, row 1 to column
                             // 2, row 2 to the clipboard. That grid is freed when this block ends,
                             // before the paste runs.
                             std::unique_ptr<TKitStringGrid> other(Create<TKitStringGrid>(nullptr));
                             other->SetColCount(3);
                             other->SetRowCount(3);
                             for (int r = 0; r < 3; ++r)
                               for (int c = 0; c < 3; ++c) other->SetCells(c, r, QString::number(c * 10 + r));
                             other->Navigation()->SetAllowFmtClipboard(true);
                             other->SetSelection(TGridRect{1, 1, 2, 2});
                             other->CopySelectionToClipboard();
                           }
                           // Clipped as in SelectBlock, so the selection stays inside the grid
                           // whatever state set it up.
                           g.SetSelection(TGridRect{way.Selection.Left, way.Selection.Top,
                                                    std::min(way.Selection.Right, g.ColCount() - 1),
                                                    std::min(way.Selection.Bottom, g.RowCount() - 1)});
                           call(g);
                         }});
    }
  return entries;
}

// Each entry runs on a grid that Fired or RunCase has just made, with f holding kHandlerFileText.
// An entry that reads another format first overwrites f, or f with .xlsx added, with that format's
// bytes from FormatBytes.
const std::vector<TFileEntry>& Entries() {
  static const std::vector<TFileEntry> entries = {
      {"LoadFromCSV", [](TFileHookGrid& g, const QString& f) { g.LoadFromCSV(f); }},
      {"LoadFromCSV(encoding)",
       [](TFileHookGrid& g, const QString& f) { g.LoadFromCSV(f, TEncoding::UTF8(), -1, -1); }},
      {"InsertFromCSV", [](TFileHookGrid& g, const QString& f) { g.InsertFromCSV(f); }},
      {"InsertFromCSV(encoding)",
       [](TFileHookGrid& g, const QString& f) { g.InsertFromCSV(f, TEncoding::UTF8(), -1, -1); }},
      {"LoadFromCSVStream",
       [](TFileHookGrid& g, const QString& f) {
         // The stream readers get the file's bytes through a stream in memory rather than by name.
         TBytesStream s(testsupport::ReadBytes(f));
         g.LoadFromCSVStream(&s, -1, -1);
       }},
      {"LoadFromCSVStream(encoding)",
       [](TFileHookGrid& g, const QString& f) {
         TBytesStream s(testsupport::ReadBytes(f));
         g.LoadFromCSVStream(&s, TEncoding::UTF8(), -1, -1);
       }},
      {"SaveToCSV", [](TFileHookGrid& g, const QString& f) { g.SaveToCSV(f, true); }},
      {"SaveToCSV(rect)",
       [](TFileHookGrid& g, const QString& f) { g.SaveToCSV(f, MakeGridRect(0, 0, g.ColCount() - 1, 4), false); }},
      {"SaveToCSV(encoding)", [](TFileHookGrid& g, const QString& f) { g.SaveToCSV(f, TEncoding::Unicode()); }},
      {"SaveToCSV(rect, encoding)",
       [](TFileHookGrid& g, const QString& f) {
         g.SaveToCSV(f, MakeGridRect(0, 1, g.ColCount() - 1, g.RowCount() - 1), TEncoding::UTF8());
       }},
      {"AppendToCSV", [](TFileHookGrid& g, const QString& f) { g.AppendToCSV(f, true); }},
      {"AppendToCSV(encoding)", [](TFileHookGrid& g, const QString& f) { g.AppendToCSV(f, TEncoding::ANSI()); }},
      {"SaveToASCII", [](TFileHookGrid& g, const QString& f) { g.SaveToASCII(f); }},
      {"AppendToASCII", [](TFileHookGrid& g, const QString& f) { g.AppendToASCII(f, false); }},
      {"AsciiText", [](TFileHookGrid& g, const QString&) { (void)g.AsciiText(); }},
      {"SaveToFixed",
       [](TFileHookGrid& g, const QString& f) {
         TIntList widths(0, 0);
         g.SaveToFixed(f, &widths);
       }},
      {"LoadFromFixed",
       [](TFileHookGrid& g, const QString& f) {
         // The CSV bytes in f are replaced by a fixed-width file before reading. The column starts
         // 1,3,5,7,9 are set through the list's text form.
         testsupport::WriteBytes(f, FormatBytes("fixed"));
         TIntList starts(0, 0);
         starts.SetStrValue(u"1,3,5,7,9"_qs);
         g.LoadFromFixed(f, &starts);
       }},
      {"SaveToFile", [](TFileHookGrid& g, const QString& f) { g.SaveToFile(f); }},
      {"LoadFromFile",
       [](TFileHookGrid& g, const QString& f) {
         testsupport::WriteBytes(f, FormatBytes("text"));
         g.LoadFromFile(f);
       }},
      {"SaveToStream",
       [](TFileHookGrid& g, const QString&) {
         TBytesStream s;
         g.SaveToStream(&s);
       }},
      {"LoadFromStream",
       [](TFileHookGrid& g, const QString&) {
         TBytesStream s(FormatBytes("stream"));
         g.LoadFromStream(&s);
       }},
      {"SaveToXLS", [](TFileHookGrid& g, const QString& f) { g.SaveToXLS(f + u".xlsx"_qs); }},
      {"LoadFromXLS",
       [](TFileHookGrid& g, const QString& f) {
         // The XLS writer and reader use f with .xlsx added, so the bytes in f itself are left
         // alone.
         testsupport::WriteBytes(f + u".xlsx"_qs, FormatBytes("xls"));
         g.LoadFromXLS(f + u".xlsx"_qs);
       }},
      {"PasteFromClipboard",
       [](TFileHookGrid& g, const QString&) {
         // Each of these pastes starts with the three-by-three tab block on the clipboard.
         ClipboardBlock();
         g.PasteFromClipboard();
       }},
      {"PasteSelectionFromClipboard",
       [](TFileHookGrid& g, const QString&) {
         ClipboardBlock();
         SelectBlock(g);
         g.PasteSelectionFromClipboard();
       }},
      {"PasteFromClipboardAt",
       [](TFileHookGrid& g, const QString&) {
         ClipboardBlock();
         int cols = 0, rows = 0;
         g.PasteFromClipboardAt(1, 1, cols, rows);
       }},
      {"SetSelectionAsText",
       [](TFileHookGrid& g, const QString&) {
         SelectBlock(g);
         g.SetSelectionAsText(u"x\ty\n7\t8"_qs);
       }},
      {"GroupCustomCalc", [](TFileHookGrid& g, const QString&) { g.GroupCustomCalc(3); }},
      {"SaveToXML", [](TFileHookGrid& g, const QString& f) { g.SaveToXML(f, u"list"_qs, u"record"_qs); }},
      {"LoadFromXML",
       [](TFileHookGrid& g, const QString& f) {
         testsupport::WriteBytes(f, FormatBytes("xml"));
         g.LoadFromXML(f);
       }},
      {"SaveToJSON",
       [](TFileHookGrid& g, const QString&) {
         QString json;
         g.SaveToJSON(u"record"_qs, nullptr, json);
       }},
      {"SaveToBinStream",
       [](TFileHookGrid& g, const QString&) {
         TBytesStream s;
         g.SaveToBinStream(&s);
       }},
      {"SaveRectToBinStream",
       [](TFileHookGrid& g, const QString&) {
         TBytesStream s;
         g.SaveRectToBinStream(TRect(0, 1, g.ColCount() - 1, g.RowCount() - 1), &s, true);
       }},
      {"LoadFromBinFile",
       [](TFileHookGrid& g, const QString& f) {
         testsupport::WriteBytes(f, FormatBytes("bin"));
         g.LoadFromBinFile(f);
       }},
      {"LoadAtPointFromBinStream",
       [](TFileHookGrid& g, const QString&) {
         TBytesStream s(FormatBytes("bin"));
         // Reads the binary grid into this one at column 1, row 1.
         g.LoadAtPointFromBinStream(TPoint(1, 1), &s);
       }},
      {"CopyToClipBoard", [](TFileHookGrid& g, const QString&) { g.CopyToClipBoard(); }},
      {"CopySelectionToClipboard",
       [](TFileHookGrid& g, const QString&) {
         SelectBlock(g);
         g.CopySelectionToClipboard();
       }},
      {"CutToClipboard", [](TFileHookGrid& g, const QString&) { g.CutToClipboard(); }},
      {"CutSelectionToClipboard",
       [](TFileHookGrid& g, const QString&) {
         SelectBlock(g);
         g.CutSelectionToClipboard();
       }},
      {"CopyToClipBoardAsHTML", [](TFileHookGrid& g, const QString&) { g.CopyToClipBoardAsHTML(); }},
      {"GroupSum", [](TFileHookGrid& g, const QString&) { g.GroupSum(3); }},
      {"RemoveRows", [](TFileHookGrid& g, const QString&) { g.RemoveRows(2, 2); }},
      {"RemoveRowsEx", [](TFileHookGrid& g, const QString&) { g.RemoveRowsEx(2, 2); }},
      {"DeleteRowsEx", [](TFileHookGrid& g, const QString&) { g.DeleteRowsEx(2, 2, true); }},
  };
  return entries;
}

// The entry points swept in every run.
std::vector<TFileEntry> SweptEntries() {
  // Copies of the fixed entries come first, then the paste entries are moved in after them.
  std::vector<TFileEntry> entries = Entries();
  for (TFileEntry& e : PasteEntries()) entries.push_back(std::move(e));
  return entries;
}

// The events an entry point fires on a grid in a state, by name.
QStringList Fired(const TFileGridState& State, const TFileEntry& Entry, const QString& File) {
  // The file is reset to kHandlerFileText, so each entry starts from the same bytes it meets in
  // RunCase.
  testsupport::WriteBytes(File, kHandlerFileText);
  auto s = NewFileSubject(State);
  TFileHookGrid* g = s->Get();
  QMap<QString, int> counts;
  // Built on this same grid, so the property names match those RunCase looks up on its own grid in
  // the same state.
  const auto all = AllEvents(*g);
  for (auto it = all.begin(); it != all.end(); ++it) {
    const QString name = it.key();
    // Every event gets a counter under its name. counts.keys() then lists each event that fired
    // once, in the map's sorted order, however many times it fired.
    it.value()(*g, [&counts, name](TObject*) { ++counts[name]; });
  }
  // Nothing is freed here; the grid lives until s goes out of scope.
  Entry.Run(*g, File);
  return counts.keys();
}

// Runs one case: a fresh grid whose handler on Event frees the grid (or its
// form) the first time it runs; answers what went wrong, empty when nothing.
QString RunCase(const TFileGridState& State, const TFileEntry& Entry, const QString& Event, bool FreeForm,
                const QString& File) {
  testsupport::WriteBytes(File, kHandlerFileText);
  auto s = NewFileSubject(State);
  // Shared with the handler, which may outlive its grid's handler slot.
  auto acted = std::make_shared<bool>(false);
  TFileSubject* subject = s.get();
  // Only Event gets a handler. The lookup goes through AllEvents on the same grid, so the names
  // match those Fired returned.
  AllEvents(*s->Get()).value(Event)(*s->Get(), [acted, subject, FreeForm](TObject*) {
    // The action runs only the first time. Later firings return at once, so the grid or form is
    // never deleted twice.
    if (*acted) return;
    *acted = true;
    // Freeing the form frees the grid it owns, and after either action the subject's guard gives
    // null for the grid.
    if (FreeForm) delete subject->Form->Get();
    else delete subject->Get();
  });
  // A save that stops writes nothing: the file holds what it held. A copy
  // that stops leaves the clipboard as it was.
  const QString name = QLatin1String(Entry.Name);
  // Saves are told apart by the entry's name: only names starting with SaveTo or AppendTo count,
  // and the paste entries start with Paste.
  const bool saves = name.startsWith(u"SaveTo"_qs) || name.startsWith(u"AppendTo"_qs);
  const bool copies = name.startsWith(u"Copy"_qs);
  const QString untouched = u"the clipboard before the copy"_qs;
  // Copy entries start from a known text, so any change to the clipboard shows that the stopped
  // copy wrote to it.
  if (copies) QGuiApplication::clipboard()->setText(untouched);
  QString failure;
  // Any exception out of the run is reported as the failure, ahead of all the other checks.
  try {
    Entry.Run(*s->Get(), File);
  } catch (const std::exception& x) {
    failure = u"raised "_qs + QString::fromUtf8(x.what());
  } catch (...) {
    failure = u"raised"_qs;
  }
  if (!failure.isEmpty()) return failure;
  // The counting run saw this event fire, so a handler that never runs here means the second run
  // took a different path.
  if (!*acted) return u"the handler never ran"_qs;
  // Still non-null only when neither the grid nor its form was freed.
  if (s->Get()) return u"the grid outlived its freeing"_qs;
  if (saves && testsupport::ReadBytes(File) != kHandlerFileText) return u"the stopped save wrote the file"_qs;
  if (copies && QGuiApplication::clipboard()->text() != untouched) return u"the stopped copy filled the clipboard"_qs;
  return {};
}

// Runs Case in a child process: its answer (a leak it left included), or
// how the child ended.
QString InChild(const QString& Name, const std::function<QString()>& Case) {
  // The child writes its answer into the pipe and exits with 0 when it has none or 3 when it has
  // one. The parent reads until end of file before it waits.
  int channel[2];
  if (pipe(channel) != 0) return u"no pipe"_qs;
  const pid_t pid = ::fork();
  // In the child: close the read end, name the case on standard error, run it, and, only when the
  // case passed, look for leaks.
  if (pid == 0) {
    ::close(channel[0]);
    std::fprintf(stderr, "case: %s\n", qPrintable(Name));
    QByteArray answer = Case().toUtf8();
    // The weak symbol is null when the sanitizer run-times are absent, so the leak check is
    // skipped there. A report from it turns a passing case into a failure.
    if (answer.isEmpty() && __lsan_do_recoverable_leak_check != nullptr && __lsan_do_recoverable_leak_check() != 0)
      answer = "leaked (the report is on the standard error)";
    if (!answer.isEmpty()) (void)!::write(channel[1], answer.constData(), size_t(answer.size()));
    ::_exit(answer.isEmpty() ? 0 : 3);
  }
  ::close(channel[1]);
  QByteArray answer;
  char buffer[512];
  // The loop ends when the child's write end closes, which _exit brings about, or when a read
  // fails.
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, n);
  ::close(channel[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Exit 0 means the case passed, and exit 3 means its answer is in the pipe. Any other exit code
  // or a signal is reported as a crash, e.g. "crashed (signal N)".
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  if (WIFEXITED(status) && WEXITSTATUS(status) == 3) return QString::fromUtf8(answer);
  return WIFSIGNALED(status) ? QStringLiteral("crashed (signal %1)").arg(WTERMSIG(status))
                             : QStringLiteral("crashed (exit %1)").arg(WEXITSTATUS(status));
}

// Bounded by the events the entry points fire; KITGRID_FILE_FREE_ONLY (a
// regular expression over "state / entry / event / action") picks cases.
TEST(GridCsvHandlers, AHandlerThatFreesTheGridOrItsFormEndsTheCallQuietly) {
  testsupport::TempDir dir;
  const QString file = dir.File(u"handlers.csv"_qs);
  // The pattern defaults to .*, which every case name matches.
  const QRegularExpression only(qEnvironmentVariable("KITGRID_FILE_FREE_ONLY", u".*"_qs));
  // Each fired event is run as two cases: one that frees the grid and one that frees its form.
  const std::vector<std::pair<const char*, bool>> actions = {{"frees the grid", false}, {"frees the form", true}};
  // KITGRID_FILE_FREE_FORK=1 runs each case in a child process, so that one
  // case that crashes does not hide the others.
  const bool fork = qEnvironmentVariableIntValue("KITGRID_FILE_FREE_FORK") == 1;
  // Every state but the plain one has nodes for the files to open.
  for (const TFileGridState& state : States())
    if (qstrcmp(state.Name, "plain") != 0) EXPECT_GT(ContractedNodes(*NewFileSubject(state)->Get()), 0) << state.Name;
  QStringList failures;
  QSet<QString> firedAnywhere;
  int cases = 0;
  for (const TFileGridState& state : States())
    for (const TFileEntry& entry : SweptEntries()) {
      // A counting run on a fresh grid gives the events this entry fires in this state, and only
      // those events get freeing cases.
      const QStringList fired = Fired(state, entry, file);
      for (const QString& e : fired) firedAnywhere << e;
      for (const QString& event : fired)
        for (const auto& [actionName, freeFormBinding] : actions) {
          const auto freeForm = freeFormBinding;  // clang before 16 captures no structured binding
          const QString name =
              QStringLiteral("%1 / %2 / %3 / %4")
                  .arg(QLatin1String(state.Name), QLatin1String(entry.Name), event, QLatin1String(actionName));
          // QRegularExpression matches anywhere in the name unless the pattern is anchored, so a
          // plain word such as an entry's name picks every case that contains it.
          if (!only.match(name).hasMatch()) continue;
          ++cases;
          // Without forking, a crash in one case ends the whole test and hides the cases after it.
          const QString failure = fork ? InChild(name, [&] { return RunCase(state, entry, event, freeForm, file); })
                                       : RunCase(state, entry, event, freeForm, file);
          if (!failure.isEmpty()) failures << name + u": "_qs + failure;
        }
    }
  // The file events themselves are among those swept.
  for (const char* e : {"OnLoadCell", "OnSaveCell", "OnFileProgress", "OnCellsChanged", "ExportNotification",
                        "OnRowCountChange", "OnGetFloatFormat"})
    EXPECT_TRUE(firedAnywhere.contains(QLatin1String(e))) << e;
  // So are the per-cell handlers of the paste loops.
  for (const char* e : {"OnClipboardBeforePasteCell", "OnClipboardAfterPasteCell", "OnCanEditCell",
                        "ImportNotification", "OnClipboardPasteDone", "OnGetCellColor", "OnGetAlignment"})
    EXPECT_TRUE(firedAnywhere.contains(QLatin1String(e))) << e;
  // Reports the number of cases run and every event that fired in any of them.
  std::printf("%d cases over the events %s\n", cases, qPrintable(QStringList(firedAnywhere.values()).join(u' ')));
  // All failures are listed together, one per line, rather than stopping at the first.
  EXPECT_TRUE(failures.isEmpty()) << qPrintable(failures.join(u'\n'));
}

// The table of events above holds every public event of the grid.
TEST(GridCsvHandlers, EveryPublicEventOfTheGridIsInTheTable) {
  // Matches a declaration whose type is a std::function or a name of the form T…Event, followed by
  // an On name, and captures that name.
  static const QRegularExpression event(u"^(?:std::function<.*>|T\\w+Event)\\s+(On\\w+)$"_qs);
  const QMap<QString, TFileHandlerAttach> table = PublicEvents();
  QStringList declared, missing;
  // Each public declaration of TKitStringGrid in the header is tried against the pattern, and the
  // names that match are the declared events.
  for (const QString& d : PublicDeclarations(u"grid/model/KitGrid.h"_qs, u"TKitStringGrid"_qs))
    if (const auto m = event.match(d); m.hasMatch()) declared << m.captured(1);
  for (const QString& name : declared)
    if (!table.contains(name)) missing << name;
  // More than 100 matches shows that the header was read and the pattern still fits its
  // declarations; with no matches, the missing list would be empty and the test would pass.
  EXPECT_GT(declared.size(), 100);
  EXPECT_TRUE(missing.isEmpty()) << qPrintable(missing.join(u' '));
}

}  // namespace
