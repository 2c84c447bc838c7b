#pragma once
// The grid with a cell editor open while a program changes its data.
//
// A person edits a cell; meanwhile the program runs one of the grid's data
// operations (from a tool-bar button that takes no focus, or from its own
// code): it inserts, removes, moves or swaps rows and columns, sorts,
// filters, narrows down, hides or shows, groups, contracts or expands
// nodes, clears, loads, pastes, fills, numbers, merges or splits. Whatever
// the operation, the edit must lose nothing and write nowhere else: the
// grid afterwards must be the grid the same operation leaves when the
// editor was closed first, with the text changed (committed) or not
// (cancelled), except the one cell the editor's own closing writes. And the
// editor must not stay over a cell it was not opened on: either it closed
// (its text went to its own cell, moved or not) or it moved with its cell.
//
// Each case of the walk is drawn from a seed: an operation (every one the
// table below holds, each public entry point of the grid's data
// operations), an editor kind (every kind that opens an editor, the
// drop-down kinds in the drop-down library's suite), the editor's cell
// against the operation's range (before it, inside it, after it, or the
// range being the editor's own row or column; in a grid with a hidden
// column and a hidden row or without), the way the editor opened (F2, a
// double click, goAlwaysShowEditor, ShowInplaceEdit, EditorMode, EditCell,
// typing), whether its text was changed, the way the operation ran (the
// program's call, a speed button clicked) and the way the editor is left
// afterwards (Return, Escape, Tab, a click on another cell, the focus moved
// to another control). Three grids run each case, all alike but for the
// editor: the grid with the editor open during the operation, and two
// references where the same editor was opened on the same cell and closed
// before the operation (committed with the same change, and cancelled).
// After the operation the first grid must show its current cell and
// selection as a reference does (or stand with the editor on its moved
// cell), and an editor still open must stand over the cell it was opened
// on with the text it had; after leaving, its cells (every real cell,
// hidden rows and columns too) must be one of:
// - the committed reference's (the operation closed the editor and stored
//   its text first);
// - the cancelled reference's (the editor was left with Escape or without
//   a change, or its cell is gone);
// - the cancelled reference's with the committed text in the editor's cell,
//   wherever the operation put it (the editor moved with its cell, or
//   stayed on it, and was committed afterwards).
// A changed text left by a committing way must not be lost while its cell
// is still there (hidden or not). Where the cell went is read from a
// marker object in its record, which moves with it; where the operation
// emptied the record (a clear, a load), from the cell's row, marked
// modified, and its column's place in the column order.
//
// EDITOPS_SEEDS sets the number of seeds (the default is each suite's),
// EDITOPS_FIRST_SEED the first one, EDITOPS_ONLY a regular expression of
// the operations walked (matched against the call and its description),
// EDITOPS_TRACE=1 names each case as it starts.

// Header only: the grid's tests run the walk, and the drop-down editors'
// tests run it with their kinds (the grid's tests do not link them).

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "grid/interaction/KitGridCellEditors.h"
#include "grid/interaction/KitGridEditLink.h"
#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettingGroups.h"
#include "grid/model/KitGridSettings.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/grid/dataops/ShownTwinWalk.h"
#include "tests/harness/GridEditorFixture.h"
#include "tests/harness/Harness.h"

namespace editorOps {

using shownTwin::TKind;

// ---------------------------------------------------------------------------
// The editor kinds walked

// How a person changes what the editor holds.
// (Pick: the letter b typed into a list, whose type-ahead picks the item it
// starts.)
enum class TChange { None, Letters, Digits, Up, Down, Space, Pick };

struct TEditorKind {
  TKind Kind;
  TChange Change;  // None: the kind is walked with its text unchanged only
  // Tab is the editor's own key (it goes on to the editor's next part):
  // the editor is left by Return instead.
  bool OwnTab = false;
};

// Every cell kind of the twin walk that opens an editor, with the change a
// person makes in it. Left out, as they open none: edNone, the data check
// box (toggled in place), check boxes, radio groups and buttons, cell
// buttons, rating stars and expand buttons (operated in place); and the
// cells with comments (the text editor, walked as the text kind).
// DropDowns: the ten drop-down kinds alone (their controls come from the
// drop-down library, which a program registers: the walk that links it
// draws them; the grid's own walk draws the others).
inline std::vector<TEditorKind> EditorKinds(bool DropDowns) {
  if (DropDowns)
    return {
        {TKind::Trackbar, TChange::Digits},         {TKind::Memo, TChange::Letters},
        {TKind::Calculator, TChange::Digits},       {TKind::TimePickerDropDown, TChange::Digits},
        {TKind::DetailDropDown, TChange::Letters},  {TKind::GridDropDown, TChange::Letters},
        {TKind::ColorDropDown, TChange::Up},        {TKind::ImageDropDown, TChange::None},
        {TKind::KitGridDropDown, TChange::Letters}, {TKind::ControlDropDown, TChange::Letters},
    };
  return {
      {TKind::Text, TChange::Letters},
      {TKind::Numeric, TChange::Digits},
      {TKind::PositiveNumeric, TChange::Digits},
      {TKind::Float, TChange::Digits},
      {TKind::PositiveFloat, TChange::Digits},
      {TKind::Capital, TChange::Letters},
      {TKind::MixedCase, TChange::Letters},
      {TKind::LowerCase, TChange::Letters},
      {TKind::UpperCase, TChange::Letters},
      {TKind::Password, TChange::Letters},
      {TKind::ValidChars, TChange::Letters},
      {TKind::Spin, TChange::Up},
      {TKind::FloatSpin, TChange::Up},
      {TKind::TimeSpin, TChange::Up},
      {TKind::DateSpin, TChange::Up},
      {TKind::ComboEdit, TChange::Letters},
      {TKind::ComboList, TChange::Down},
      {TKind::EditBtn, TChange::Digits},
      {TKind::NumericEditBtn, TChange::Digits},
      {TKind::FloatEditBtn, TChange::Digits},
      {TKind::MaskEditBtn, TChange::Digits},
      {TKind::UnitEdit, TChange::Digits},
      {TKind::NumericUnitEdit, TChange::Digits},
      {TKind::FloatUnitEdit, TChange::Digits},
      {TKind::CheckEditor, TChange::Space},
      // (A push button holds no value a key changes: its click is the
      // program's.)
      {TKind::ButtonEditor, TChange::None},
      {TKind::Date, TChange::Up},
      {TKind::DateUpDown, TChange::Up},
      {TKind::Time, TChange::Up},
      {TKind::DateTime, TChange::Up, true},
      {TKind::Rich, TChange::Letters},
      {TKind::Link, TChange::Letters},
      {TKind::ListLink, TChange::Pick},
  };
}

inline QString KindName(TKind K) { return QString::fromLatin1(shownTwin::Info(K).Name); }

// ---------------------------------------------------------------------------
// The case's dimensions

// The editor's cell against the range the operation acts on.
enum class TPlace { Before, Inside, After, Own };
// How the editor opened.
enum class TOpening { F2, DoubleClick, AlwaysShowEditor, ShowInplaceEdit, EditorMode, EditCell, Typing, Count };
// How the operation runs: the program's call, or the click of a speed button
// (which takes no focus) whose handler calls it.
enum class TRunner { Call, ToolButton };
// How the editor is left afterwards.
enum class TLeaving { Return, Escape, Tab, ClickElsewhere, FocusAway, Count };

inline const char* PlaceName(TPlace P) {
  static const char* names[] = {"the editor's cell before the range", "the editor's cell inside the range",
                                "the editor's cell after the range", "the range is the editor's own line"};
  return names[int(P)];
}
inline const char* OpeningName(TOpening O) {
  static const char* names[] = {"F2",       "a double click", "goAlwaysShowEditor", "ShowInplaceEdit", "EditorMode",
                                "EditCell", "typing"};
  return names[int(O)];
}
inline const char* LeavingName(TLeaving L) {
  static const char* names[] = {"Return", "Escape", "Tab", "a click on another cell", "the focus moved away"};
  return names[int(L)];
}

// The grid: columns 0 (fixed) to 5, rows 0 (fixed) to 8.
constexpr int kCols = 6;
constexpr int kRows = 9;

// ---------------------------------------------------------------------------
// The operations

// The grid's state as the operation runs, and where the editor's cell is.
struct TAt {
  TKitStringGrid& G;
  int Col, Row;  // the editor's cell: display column and row
  TPlace Place;
  const QString& Folder;  // the walk's files (written once per walk)
  // What the editor's cell held before the editor opened: an operation's
  // arguments taken from it are the same whatever the editor holds.
  const QString Start;

  int RealCol() const { return G.DisplToRealCol(Col); }
  int RealRow() const { return G.DisplToRealRow(Row); }
  // The first display row of a block of Count rows placed against the
  // editor's row (Own: the editor's row alone).
  int RowStart(int Count) const {
    switch (Place) {
      case TPlace::Before: return Row + 1;
      case TPlace::Inside: return Row - Count / 2;
      case TPlace::After: return Row - Count;
      case TPlace::Own: return Row;
    }
    return Row;
  }
  int RowCountFor(int Count) const { return Place == TPlace::Own ? 1 : Count; }
  int ColStart(int Count) const {
    switch (Place) {
      case TPlace::Before: return Col + 1;
      case TPlace::Inside: return Col - Count / 2;
      case TPlace::After: return Col - Count;
      case TPlace::Own: return Col;
    }
    return Col;
  }
  int ColCountFor(int Count) const { return Place == TPlace::Own ? 1 : Count; }
  // A row (column) the operation takes as its one line: the editor's own,
  // or one after or before it.
  int OtherRow() const {
    return Place == TPlace::Own ? Row : Place == TPlace::After ? std::max(G.FixedRows(), Row - 2) : Row + 2;
  }
  int OtherCol() const {
    return Place == TPlace::Own ? Col : Place == TPlace::After ? std::max(G.FixedCols(), Col - 1) : Col + 1;
  }
  QString File(const char* Name) const { return Folder + u'/' + QString::fromLatin1(Name); }
  // A piece of what the editor's cell held.
  QString Piece() const { return Start.left(2); }
  // The real column of another display column (the first data column, or
  // the last, whichever is not the editor's).
  int OtherRealCol() const { return G.DisplToRealCol(Col == G.FixedCols() ? G.ColCount() - 1 : G.FixedCols()); }
  // The display row a node, area or group starts at for the place: the
  // editor's row (Own), the one before it so that the editor's row is
  // within (Inside), after it (Before) or two before it (After).
  int BlockRow() const {
    switch (Place) {
      case TPlace::Own: return Row;
      case TPlace::Inside: return Row - 1;
      case TPlace::Before: return Row + 1;
      case TPlace::After: return std::max(G.FixedRows(), Row - 2);
    }
    return Row;
  }
  // The first node row of the grid (display), -1 when it has none.
  int FirstNodeRow() const {
    for (int r = G.FixedRows(); r < G.RowCount(); ++r)
      if (G.IsNode(r)) return r;
    return -1;
  }
  // Rows of column 0 (the row names) given a suffix, which a filter or a
  // narrow-down reads: the rows the place puts against the editor's row.
  void MarkRows(const QString& Suffix, bool EditorsRow) {
    std::vector<int> rows;
    switch (Place) {
      case TPlace::Own: rows = {Row}; break;
      case TPlace::Inside: rows = {Row - 1, Row + 1}; break;
      case TPlace::Before: rows = {Row + 1, Row + 2}; break;
      case TPlace::After: rows = {Row - 2, Row - 1}; break;
    }
    if (!EditorsRow) rows.erase(std::remove(rows.begin(), rows.end(), Row), rows.end());
    for (int r : rows)
      if (r >= G.FixedRows() && r < G.RowCount()) G.SetCells(0, r, G.Cells(0, r) + Suffix);
  }
};

using TOpFn = std::function<void(TAt&)>;

// What an operation needs of the grid it runs on.
enum TOpNeeds : unsigned {
  kPlaceless = 1,    // it has no range: the editor's cell has no place against it
  kHiddenParts = 2,  // it shows hidden parts: the grid hides a column and a row
  kNoHiddenParts = 4,
};

struct TOperation {
  const char* Family;
  const char* Call;  // the grid's public call it runs, as declared
  const char* What;
  TOpFn Run;
  TOpFn Prepare = nullptr;  // before the editor's cell is chosen and the editor opens (may be empty)
  unsigned Needs = 0;
};

// A grid of the walk's shape holding other texts: the source of the loads
// (written to files once per walk) and of the assignments.
inline std::unique_ptr<TKitStringGrid> SourceGrid() {
  auto src = CreateUnique<TKitStringGrid>(nullptr);
  src->SetColCount(kCols);
  src->SetRowCount(kRows);
  src->SetFixedCols(1);
  src->SetFixedRows(1);
  for (int c = 0; c < kCols; ++c)
    for (int r = 0; r < kRows; ++r) src->SetCells(c, r, QStringLiteral("n%1.%2").arg(c).arg(r));
  return src;
}

// The calculations that need numbers read a column of them: the grid's
// last column (the one before it when the grid is grouped by the last),
// named "numbers" in its header, where the preparation wrote them before
// the grouping moved the columns.
inline void WriteNumbers(TAt& a) {
  int rc = a.G.TotalColCount() - 1;
  if (rc == a.OtherRealCol()) --rc;
  // (Every real row, the hidden one too: a calculation reads them all.)
  a.G.SetAllGridCells(rc, 0, u"numbers"_qs);
  for (int r = a.G.FixedRows(); r < a.G.TotalRowCount(); ++r) a.G.SetAllGridCells(rc, r, QString::number(r * 3 % 7));
}
inline int NumbersCol(TAt& a) {
  for (int rc = 0; rc < a.G.TotalColCount(); ++rc)
    if (a.G.AllGridCells(rc, 0) == u"numbers"_qs) return rc;
  return -1;
}

// A display row list for the row list calls.
inline void ListRows(TIntList& List, int From, int Count) {
  for (int r = From; r < From + Count; ++r) List.Add(r);
}

// The operations walked, each public data operation of the grid once or
// more (with other arguments). The calls left out, with their reasons, are
// in LeftOutCalls().
inline const std::vector<TOperation>& Operations() {
  static const std::vector<TOperation> ops = {
      // --- rows and columns: inserting, removing, moving, swapping
      {"rows and columns", "InsertRows", "InsertRows of two rows",
       [](TAt& a) {
         const int at = a.Place == TPlace::Before ? a.Row + 1 : a.Place == TPlace::After ? a.Row - 1 : a.Row;
         a.G.InsertRows(at, 2);
       }},
      {"rows and columns", "AddRow", "AddRow", [](TAt& a) { a.G.AddRow(); }, nullptr, kPlaceless},
      {"rows and columns", "AppendRow", "AppendRow", [](TAt& a) { a.G.AppendRow(); }, nullptr, kPlaceless},
      {"rows and columns", "AutoAppendRow", "AutoAppendRow", [](TAt& a) { a.G.AutoAppendRow(); }, nullptr,
       kPlaceless},
      {"rows and columns", "RemoveRows", "RemoveRows",
       [](TAt& a) { a.G.RemoveRows(a.RowStart(2), a.RowCountFor(2)); }},
      {"rows and columns", "RemoveRowsEx", "RemoveRowsEx (real rows)",
       [](TAt& a) { a.G.RemoveRowsEx(a.G.DisplToRealRow(a.RowStart(2)), a.RowCountFor(2)); }},
      {"rows and columns", "RemoveRowRange", "RemoveRowRange",
       [](TAt& a) { a.G.RemoveRowRange(a.RowStart(2), a.RowCountFor(2)); }},
      {"rows and columns", "DeleteRowsEx", "DeleteRowsEx",
       [](TAt& a) { a.G.DeleteRowsEx(a.RowStart(2), a.RowCountFor(2), true); }},
      {"rows and columns", "RemoveRowList", "RemoveRowList",
       [](TAt& a) {
         TIntList rows(0, 0);
         ListRows(rows, a.RowStart(2), a.RowCountFor(2));
         a.G.RemoveRowList(&rows);
       }},
      {"rows and columns", "InsertCols", "InsertCols",
       [](TAt& a) {
         const int at = a.Place == TPlace::Before ? a.Col + 1 : a.Place == TPlace::After ? a.Col - 1 : a.Col;
         a.G.InsertCols(at, 1);
       }},
      {"rows and columns", "AddColumn", "AddColumn", [](TAt& a) { a.G.AddColumn(); }, nullptr, kPlaceless},
      {"rows and columns", "RemoveCols", "RemoveCols (real columns)",
       [](TAt& a) { a.G.RemoveCols(a.G.DisplToRealCol(a.ColStart(1)), a.ColCountFor(1)); }},
      {"rows and columns", "SetRowCount", "SetRowCount, fewer rows",
       [](TAt& a) { a.G.SetRowCount(a.Place == TPlace::Before ? a.Row + 2 : a.Row); }},
      {"rows and columns", "SetColCount", "SetColCount, fewer columns",
       [](TAt& a) { a.G.SetColCount(a.Place == TPlace::Before ? a.Col + 2 : a.Col); }},
      {"rows and columns", "MoveRow", "MoveRow",
       [](TAt& a) {
         switch (a.Place) {
           case TPlace::Own: a.G.MoveRow(a.Row, a.Row + 2); break;
           case TPlace::Before: a.G.MoveRow(a.Row + 1, a.Row + 2); break;
           case TPlace::After: a.G.MoveRow(a.Row - 1, a.Row + 1); break;
           case TPlace::Inside: a.G.MoveRow(a.Row + 1, a.Row - 1); break;
         }
       }},
      {"rows and columns", "MoveRows", "MoveRows of two rows",
       [](TAt& a) {
         switch (a.Place) {
           case TPlace::Own: a.G.MoveRows(a.Row, a.Row + 2, 2); break;
           case TPlace::Before: a.G.MoveRows(a.Row + 1, a.Row + 2, 2); break;
           case TPlace::After: a.G.MoveRows(a.Row - 2, a.Row + 1, 2); break;
           case TPlace::Inside: a.G.MoveRows(a.Row - 1, a.Row + 1, 2); break;
         }
       }},
      {"rows and columns", "MoveColumn", "MoveColumn",
       [](TAt& a) {
         switch (a.Place) {
           case TPlace::Own: a.G.MoveColumn(a.Col, a.Col + 1); break;
           case TPlace::Before: a.G.MoveColumn(a.Col + 1, a.Col + 2 < a.G.ColCount() ? a.Col + 2 : a.Col + 1); break;
           case TPlace::After: a.G.MoveColumn(a.Col - 1, a.Col + 1); break;
           case TPlace::Inside: a.G.MoveColumn(a.Col + 1, a.Col - 1); break;
         }
       }},
      {"rows and columns", "SwapRows", "SwapRows",
       [](TAt& a) {
         if (a.Place == TPlace::Own) a.G.SwapRows(a.Row, a.Row + 2);
         else if (a.Place == TPlace::Before) a.G.SwapRows(a.Row + 1, a.Row + 2);
         else a.G.SwapRows(a.Row - 1, a.Row + 1);
       }},
      {"rows and columns", "SwapColumns", "SwapColumns",
       [](TAt& a) {
         if (a.Place == TPlace::Own) a.G.SwapColumns(a.Col, a.Col + 1);
         else if (a.Place == TPlace::Before) a.G.SwapColumns(a.Col + 1, a.G.ColCount() - 1);
         else a.G.SwapColumns(a.Col - 1, a.Col + 1);
       }},
      {"rows and columns", "SwapCells", "SwapCells",
       [](TAt& a) {
         const int other = a.OtherRow();
         const int from = a.Place == TPlace::Own ? a.Row : a.Row + 1;
         a.G.SwapCells(TGridCoord{a.RealCol(), from}, TGridCoord{a.RealCol(), other == from ? from + 2 : other});
       }},

      {"rows and columns", "ApplyColumnOrder", "ApplyColumnOrder, two columns exchanged",
       [](TAt& a) {
         std::vector<int> order;
         for (int c = 0; c < a.G.ColCount(); ++c) order.push_back(c);
         const int x = a.Place == TPlace::Own ? a.Col : a.Place == TPlace::After ? a.Col - 1 : a.Col + 1;
         std::swap(order[size_t(x)], order[size_t(x == a.G.ColCount() - 1 ? x - 1 : x + 1)]);
         a.G.ApplyColumnOrder(order);
       },
       nullptr, kNoHiddenParts},
      {"rows and columns", "ResetColumnOrder", "ResetColumnOrder after a column moved",
       [](TAt& a) { a.G.ResetColumnOrder(); },
       [](TAt& a) { a.G.MoveColumn(a.Col + 1, a.G.FixedCols()); }, kPlaceless},
      {"rows and columns", "StringToColumnStates", "StringToColumnStates of the layout before a column moved",
       [](TAt& a) { a.G.StringToColumnStates(a.G.Cells(0, 0)); },
       [](TAt& a) {
         // (The layout is kept in the corner cell until the operation runs.)
         const QString states = a.G.ColumnStatesToString();
         a.G.MoveColumn(a.G.FixedCols(), a.G.ColCount() - 1);
         a.G.SetCells(0, 0, states);
       },
       kPlaceless},
      {"rows and columns", "LoadColPositions", "LoadColPositions of the order before a column moved",
       [](TAt& a) { a.G.LoadColPositions(); },
       [](TAt& a) {
         a.G.ColumnSize()->SetKey(a.File("columns.ini"));
         a.G.ColumnSize()->SetSection(u"walk"_qs);
         a.G.ColumnSize()->SetLocation(clIniFile);
         a.G.SaveColPositions();
         a.G.MoveColumn(a.G.FixedCols(), a.G.ColCount() - 1);
       },
       kPlaceless},
      {"rows and columns", "RemoveDuplicates", "RemoveDuplicates of the editor's column",
       [](TAt& a) { a.G.RemoveDuplicates(a.Col, true); },
       [](TAt& a) {
         // A later row repeats an earlier one: the editor's row repeats the
         // row above it (Own), or two rows elsewhere repeat each other.
         const int rc = a.RealCol();
         const auto repeat = [&](int From, int To) { a.G.SetCells(rc, To, a.G.Cells(rc, From)); };
         switch (a.Place) {
           case TPlace::Own: repeat(a.Row - 1, a.Row); break;
           case TPlace::Inside: repeat(a.Row - 1, a.Row + 1); break;
           case TPlace::Before: repeat(a.Row + 1, a.Row + 2); break;
           case TPlace::After: repeat(a.Row - 2, a.Row - 1); break;
         }
       }},
      {"rows and columns", "RemoveCheckedRows", "RemoveCheckedRows of a check box column",
       [](TAt& a) { a.G.RemoveCheckedRows(a.OtherRealCol(), true); },
       [](TAt& a) {
         const int rc = a.OtherRealCol();
         for (int r = a.G.FixedRows(); r < a.G.RowCount(); ++r) {
           const int block = a.BlockRow();
           const bool checked = a.Place == TPlace::Own ? r == a.Row : r >= block && r < block + 2;
           a.G.AddCheckBox(rc, r, checked, false);
         }
       }},
      {"rows and columns", "RemoveSelectedRows", "RemoveSelectedRows of picked rows",
       [](TAt& a) { a.G.RemoveSelectedRows(); },
       [](TAt& a) {
         a.G.MouseActions()->SetDisjunctRowSelect(true);
         const int start = a.RowStart(2);
         for (int r = start; r < start + a.RowCountFor(2); ++r) a.G.SetRowSelect(r, true);
       }},
      {"rows and columns", "RemoveUnSelectedRows", "RemoveUnSelectedRows of picked rows",
       [](TAt& a) { a.G.RemoveUnSelectedRows(); },
       [](TAt& a) {
         a.G.MouseActions()->SetDisjunctRowSelect(true);
         // The rows that stay: the editor's row among them unless it is the
         // range the removal takes.
         for (int r = a.G.FixedRows(); r < a.G.RowCount(); ++r)
           a.G.SetRowSelect(r, a.Place == TPlace::Own ? r != a.Row : r == a.Row || r == a.Row + 1);
       }},
      {"rows and columns", "RemoveSelectedCols", "RemoveSelectedCols of picked columns",
       [](TAt& a) { a.G.RemoveSelectedCols(); },
       [](TAt& a) {
         a.G.MouseActions()->SetDisjunctColSelect(true);
         a.G.SetColSelect(a.OtherCol(), true);
       }},
      {"rows and columns", "RemoveUnSelectedCols", "RemoveUnSelectedCols of picked columns",
       [](TAt& a) { a.G.RemoveUnSelectedCols(); },
       [](TAt& a) {
         a.G.MouseActions()->SetDisjunctColSelect(true);
         for (int c = a.G.FixedCols(); c < a.G.ColCount(); ++c)
           a.G.SetColSelect(c, a.Place == TPlace::Own ? c != a.Col : c == a.Col || c == a.OtherCol());
       }},
      {"rows and columns", "InsertRowWithNodes", "InsertRowWithNodes (the Insert key's insertion)",
       [](TAt& a) { a.G.InsertRowWithNodes(a.G.DisplToRealRow(a.OtherRow())); }},
      {"rows and columns", "AutoDeleteRow", "AutoDeleteRow (the Delete key's removal)",
       [](TAt& a) { a.G.AutoDeleteRow(a.OtherRow()); }},
      {"rows and columns", "DataBinderSetRowCount", "DataBinderSetRowCount, fewer rows",
       [](TAt& a) { a.G.DataBinderSetRowCount(a.Place == TPlace::Before ? a.Row + 1 : a.Row - 1); }},
      {"rows and columns", "DataBinderSetColCount", "DataBinderSetColCount, fewer columns",
       [](TAt& a) { a.G.DataBinderSetColCount(a.Place == TPlace::Before ? a.Col + 1 : a.Col - 1); }},

      // --- sorting
      {"sorting", "Sort", "Sort descending",
       [](TAt& a) {
         a.G.Sort(a.Place == TPlace::Own ? a.RealCol() : a.OtherRealCol(),
                  a.Place == TPlace::After ? sdAscending : sdDescending);
       }},
      {"sorting", "SortByColumn", "SortByColumn (descending)",
       [](TAt& a) { a.G.SortByColumn(a.Place == TPlace::Own ? a.RealCol() : a.OtherRealCol()); },
       [](TAt& a) { a.G.SortSettings()->SetDirection(sdDescending); }},
      {"sorting", "QSort", "QSort of the sort column",
       [](TAt& a) { a.G.QSort(); },
       [](TAt& a) {
         a.G.SortSettings()->SetColumn(a.Place == TPlace::Own ? a.RealCol() : a.OtherRealCol());
         a.G.SortSettings()->SetDirection(sdDescending);
       }},
      {"sorting", "QSortIndexed", "QSortIndexed of two index columns",
       [](TAt& a) { a.G.QSortIndexed(); },
       [](TAt& a) {
         a.G.SortIndexes()->AddIndex(a.Place == TPlace::Own ? a.RealCol() : a.OtherRealCol(), false);
         a.G.SortIndexes()->AddIndex(a.G.DisplToRealCol(a.G.FixedCols()), true);
       }},
      {"sorting", "QUnSort", "QUnSort after a sort",
       [](TAt& a) { a.G.QUnSort(); },
       [](TAt& a) {
         a.G.InitSortXRef();
         a.G.Sort(a.OtherRealCol(), sdDescending);
       },
       kPlaceless},
      {"sorting", "QuickSort", "QuickSort of a block of rows",
       [](TAt& a) {
         const int start = a.RowStart(3);
         a.G.QuickSort(a.RealCol(), start, start + a.RowCountFor(3) + (a.Place == TPlace::Own ? 1 : -1));
       },
       [](TAt& a) { a.G.SortSettings()->SetDirection(sdDescending); }},
      {"sorting", "QuickSortIndexed", "QuickSortIndexed of a block of rows",
       [](TAt& a) {
         const int start = a.RowStart(3);
         a.G.QuickSortIndexed(start, start + a.RowCountFor(3) + (a.Place == TPlace::Own ? 1 : -1));
       },
       [](TAt& a) { a.G.SortIndexes()->AddIndex(a.G.DisplToRealCol(a.Col), false); }},
      {"sorting", "SortLine", "SortLine (one exchange step)",
       [](TAt& a) {
         const int r = std::min(a.Place == TPlace::Own ? a.Row : a.OtherRow(), a.G.RowCount() - 2);
         a.G.SortLine(a.RealCol(), r, r + 1);
       },
       [](TAt& a) { a.G.Sort(a.OtherRealCol(), sdAscending); }},
      {"sorting", "SortSwapRows", "SortSwapRows",
       [](TAt& a) {
         const int r = std::min(a.Place == TPlace::Own ? a.Row : a.OtherRow(), a.G.RowCount() - 2);
         a.G.SortSwapRows(r, r + 1);
       }},
      {"sorting", "a header click", "a click on the header of a column with SortSettings.Show",
       [](TAt& a) {
         const TRect r = a.G.CellRect(a.Place == TPlace::Own ? a.Col : a.OtherCol(), 0);
         vcltest::Click(&a.G, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
       },
       [](TAt& a) { a.G.SortSettings()->SetShow(true); }},

      // --- filtering, narrowing, hiding and showing
      {"filtering and hiding", "ApplyFilter", "ApplyFilter of a condition on the row names",
       [](TAt& a) {
         a.G.Filter()->Add(0, u"!*f"_qs, foNONE);
         a.G.ApplyFilter();
       },
       [](TAt& a) { a.MarkRows(u" f"_qs, true); }},
      {"filtering and hiding", "SetFilterActive", "FilterActive switched on",
       [](TAt& a) { a.G.SetFilterActive(true); },
       [](TAt& a) {
         a.MarkRows(u" f"_qs, true);
         a.G.Filter()->Add(0, u"!*f"_qs, foNONE);
       }},
      {"filtering and hiding", "SetFilterActive", "FilterActive switched off",
       [](TAt& a) { a.G.SetFilterActive(false); },
       [](TAt& a) {
         a.MarkRows(u" f"_qs, false);
         a.G.Filter()->Add(0, u"!*f"_qs, foNONE);
         a.G.SetFilterActive(true);
       }},
      {"filtering and hiding", "RemoveLastFilter", "RemoveLastFilter",
       [](TAt& a) { a.G.RemoveLastFilter(); },
       [](TAt& a) {
         a.MarkRows(u" f"_qs, false);
         a.G.Filter()->Add(0, u"!*f"_qs, foNONE);
         a.G.ApplyFilter();
       }},
      {"filtering and hiding", "RemoveAllFilters", "RemoveAllFilters",
       [](TAt& a) { a.G.RemoveAllFilters(); },
       [](TAt& a) {
         a.MarkRows(u" f"_qs, false);
         a.G.Filter()->Add(0, u"!*f"_qs, foNONE);
         a.G.ApplyFilter();
       }},
      {"filtering and hiding", "LoadFilter", "LoadFilter and ApplyFilter",
       [](TAt& a) {
         a.G.LoadFilter(a.File("filter.ini"));
         a.G.ApplyFilter();
       },
       [](TAt& a) {
         a.MarkRows(u" f"_qs, true);
         a.G.Filter()->Add(0, u"!*f"_qs, foNONE);
         a.G.SaveFilter(a.File("filter.ini"));
         a.G.Filter()->Clear();
       }},
      {"filtering and hiding", "ApplyFilterEdit", "ApplyFilterEdit of a filter edit row's condition",
       [](TAt& a) { a.G.ApplyFilterEdit(a.G.DisplToRealCol(a.OtherCol()), ftContains); },
       [](TAt& a) {
         a.G.FilterEdit()->SetRow(0);
         // The condition a shown text of the column holds: the rows without it go.
         const int rc = a.G.DisplToRealCol(a.OtherCol());
         a.G.SetCells(rc, 0, a.G.Cells(rc, a.Place == TPlace::Own ? a.Row + 1 : a.Row).left(3));
       }},
      {"filtering and hiding", "NarrowDown", "NarrowDown on the row names",
       [](TAt& a) { a.G.NarrowDown(u"k"_qs, 0); },
       [](TAt& a) {
         // The rows kept: all but those the place puts against the editor.
         for (int r = a.G.FixedRows(); r < a.G.RowCount(); ++r) a.G.SetCells(0, r, a.G.Cells(0, r) + u" k"_qs);
         a.MarkRows(u"x"_qs, true);
         for (int r = a.G.FixedRows(); r < a.G.RowCount(); ++r)
           if (a.G.Cells(0, r).endsWith(u"kx"_qs)) a.G.SetCells(0, r, a.G.Cells(0, r).chopped(3));
       }},
      {"filtering and hiding", "NarrowDown", "NarrowDown cleared",
       [](TAt& a) { a.G.NarrowDown(QString(), 0); },
       [](TAt& a) {
         for (int r = a.G.FixedRows(); r < a.G.RowCount(); ++r)
           if (r != a.Row + 1 && r != a.Row - 2) a.G.SetCells(0, r, a.G.Cells(0, r) + u" k"_qs);
         a.G.NarrowDown(u"k"_qs, 0);
       },
       kPlaceless},
      {"filtering and hiding", "HideRow", "HideRow",
       [](TAt& a) { a.G.HideRow(a.G.DisplToRealRow(a.OtherRow())); }},
      {"filtering and hiding", "HideRows", "HideRows of a block",
       [](TAt& a) {
         const int from = a.G.DisplToRealRow(a.RowStart(2));
         a.G.HideRows(from, a.G.DisplToRealRow(a.RowStart(2) + a.RowCountFor(2) - 1));
       }},
      {"filtering and hiding", "HideRowsEx", "HideRowsEx of a block",
       [](TAt& a) {
         const int from = a.G.DisplToRealRow(a.RowStart(2));
         a.G.HideRowsEx(from, a.G.DisplToRealRow(a.RowStart(2) + a.RowCountFor(2) - 1));
       }},
      {"filtering and hiding", "HideRowList", "HideRowList",
       [](TAt& a) {
         TIntList rows(0, 0);
         ListRows(rows, a.RowStart(2), a.RowCountFor(2));
         a.G.HideRowList(&rows);
       }},
      {"filtering and hiding", "HideSelectedRows", "HideSelectedRows of picked rows",
       [](TAt& a) { a.G.HideSelectedRows(); },
       [](TAt& a) {
         a.G.MouseActions()->SetDisjunctRowSelect(true);
         const int start = a.RowStart(2);
         for (int r = start; r < start + a.RowCountFor(2); ++r) a.G.SetRowSelect(r, true);
       }},
      {"filtering and hiding", "HideUnSelectedRows", "HideUnSelectedRows of picked rows",
       [](TAt& a) { a.G.HideUnSelectedRows(); },
       [](TAt& a) {
         a.G.MouseActions()->SetDisjunctRowSelect(true);
         for (int r = a.G.FixedRows(); r < a.G.RowCount(); ++r)
           a.G.SetRowSelect(r, a.Place == TPlace::Own ? r != a.Row : r == a.Row || r == a.Row + 1);
       }},
      {"filtering and hiding", "UnHideRow", "UnHideRow of the hidden row",
       [](TAt& a) {
         for (int r = 0; r < a.G.TotalRowCount(); ++r)
           if (a.G.IsHiddenRow(r)) {
             a.G.UnHideRow(r);
             break;
           }
       },
       nullptr, kPlaceless | kHiddenParts},
      {"filtering and hiding", "UnHideRows", "UnHideRows of every row",
       [](TAt& a) { a.G.UnHideRows(0, a.G.TotalRowCount() - 1); }, nullptr, kPlaceless | kHiddenParts},
      {"filtering and hiding", "UnHideRowsAll", "UnHideRowsAll", [](TAt& a) { a.G.UnHideRowsAll(); }, nullptr,
       kPlaceless | kHiddenParts},
      {"filtering and hiding", "UnHideRowList", "UnHideRowList after HideRowList",
       [](TAt& a) { a.G.UnHideRowList(); },
       [](TAt& a) {
         TIntList rows(0, 0);
         rows.Add(a.Row - 1);
         rows.Add(a.Row + 2);
         a.G.HideRowList(&rows);
       },
       kPlaceless},
      {"filtering and hiding", "UnHideRowLevel", "UnHideRowLevel of the first level",
       [](TAt& a) { a.G.UnHideRowLevel(a.G.FilterLevel()); },
       [](TAt& a) {
         TIntList rows(0, 0);
         rows.Add(a.Row - 2);
         rows.Add(a.Row + 1);
         a.G.HideRowList(&rows);
       },
       kPlaceless},
      {"filtering and hiding", "HideColumn", "HideColumn",
       [](TAt& a) { a.G.HideColumn(a.G.DisplToRealCol(a.OtherCol())); }},
      {"filtering and hiding", "HideColumns", "HideColumns of a block",
       [](TAt& a) {
         const int from = a.ColStart(2);
         a.G.HideColumns(a.G.DisplToRealCol(from), a.G.DisplToRealCol(from + a.ColCountFor(2) - 1));
       }},
      {"filtering and hiding", "UnHideColumn", "UnHideColumn of the hidden column",
       [](TAt& a) {
         for (int c = 0; c < a.G.TotalColCount(); ++c)
           if (a.G.IsHiddenColumn(c)) {
             a.G.UnHideColumn(c);
             break;
           }
       },
       nullptr, kPlaceless | kHiddenParts},
      {"filtering and hiding", "UnHideColumns", "UnHideColumns of every column",
       [](TAt& a) { a.G.UnHideColumns(0, a.G.TotalColCount() - 1); }, nullptr, kPlaceless | kHiddenParts},
      {"filtering and hiding", "UnHideColumnsAll", "UnHideColumnsAll", [](TAt& a) { a.G.UnHideColumnsAll(); },
       nullptr, kPlaceless | kHiddenParts},
      {"filtering and hiding", "SuppressRow", "SuppressRow", [](TAt& a) { a.G.SuppressRow(a.OtherRow()); }},
      {"filtering and hiding", "SuppressRows", "SuppressRows of a block",
       [](TAt& a) { a.G.SuppressRows(a.RowStart(2), a.RowStart(2) + a.RowCountFor(2) - 1); }},
      {"filtering and hiding", "UnSuppressRow", "UnSuppressRow", [](TAt& a) { a.G.UnSuppressRow(a.Row - 1); },
       [](TAt& a) { a.G.SuppressRow(a.Row - 1); }, kPlaceless},
      {"filtering and hiding", "UnSuppressRows", "UnSuppressRows",
       [](TAt& a) { a.G.UnSuppressRows(a.G.FixedRows(), a.G.RowCount() - 1); },
       [](TAt& a) { a.G.SuppressRows(a.Row - 2, a.Row - 1); }, kPlaceless},
      {"filtering and hiding", "UnSuppressAllRows", "UnSuppressAllRows", [](TAt& a) { a.G.UnSuppressAllRows(); },
       [](TAt& a) { a.G.SuppressRow(a.Row + 1); }, kPlaceless},
      {"filtering and hiding", "UnSuppressAllOpenRows", "UnSuppressAllOpenRows",
       [](TAt& a) { a.G.UnSuppressAllOpenRows(); }, [](TAt& a) { a.G.SuppressRow(a.Row - 1); }, kPlaceless},
      {"filtering and hiding", "UnSuppressFilterRows", "UnSuppressFilterRows of a suppressing filter",
       [](TAt& a) { a.G.UnSuppressFilterRows(); },
       [](TAt& a) {
         a.G.SetFilterType(ftSuppress);
         a.MarkRows(u" f"_qs, false);
         a.G.Filter()->Add(0, u"!*f"_qs, foNONE);
         a.G.ApplyFilter();
       },
       kPlaceless},
      {"filtering and hiding", "SuppressColumn", "SuppressColumn",
       [](TAt& a) { a.G.SuppressColumn(a.OtherCol()); }},
      {"filtering and hiding", "UnSuppressColumn", "UnSuppressColumn",
       [](TAt& a) { a.G.UnSuppressColumn(a.Col + 1); }, [](TAt& a) { a.G.SuppressColumn(a.Col + 1); }, kPlaceless},
      {"filtering and hiding", "UnSuppressAllColumns", "UnSuppressAllColumns",
       [](TAt& a) { a.G.UnSuppressAllColumns(); }, [](TAt& a) { a.G.SuppressColumn(a.Col - 1); }, kPlaceless},

      // --- nodes and grouping
      {"nodes and grouping", "AddNode", "AddNode of three rows",
       [](TAt& a) { a.G.AddNode(a.G.DisplToRealRow(a.BlockRow()), 3); }},
      {"nodes and grouping", "ContractNode", "ContractNode",
       [](TAt& a) { a.G.ContractNode(a.G.DisplToRealRow(a.FirstNodeRow())); },
       [](TAt& a) { a.G.AddNode(a.G.DisplToRealRow(a.BlockRow()), 3); }},
      {"nodes and grouping", "ExpandNode", "ExpandNode",
       [](TAt& a) { a.G.ExpandNode(a.G.DisplToRealRow(a.FirstNodeRow())); },
       [](TAt& a) {
         const int node = a.G.DisplToRealRow(a.Place == TPlace::After ? a.Row - 3 : a.Row + 1);
         a.G.AddNode(node, 3);
         a.G.ContractNode(node);
       },
       kPlaceless},
      {"nodes and grouping", "ToggleNode", "ToggleNode",
       [](TAt& a) { a.G.ToggleNode(a.G.DisplToRealRow(a.FirstNodeRow())); },
       [](TAt& a) { a.G.AddNode(a.G.DisplToRealRow(a.BlockRow()), 3); }},
      {"nodes and grouping", "ContractAll", "ContractAll", [](TAt& a) { a.G.ContractAll(); },
       [](TAt& a) { a.G.AddNode(a.G.DisplToRealRow(a.BlockRow()), 3); }},
      {"nodes and grouping", "ExpandAll", "ExpandAll", [](TAt& a) { a.G.ExpandAll(); },
       [](TAt& a) {
         const int node = a.G.DisplToRealRow(a.Row + 1);
         a.G.AddNode(node, 3);
         a.G.ContractNode(node);
       },
       kPlaceless},
      {"nodes and grouping", "RemoveNode", "RemoveNode",
       [](TAt& a) { a.G.RemoveNode(a.G.DisplToRealRow(a.FirstNodeRow())); },
       [](TAt& a) { a.G.AddNode(a.G.DisplToRealRow(a.BlockRow()), 3); }},
      {"nodes and grouping", "RemoveAllNodes", "RemoveAllNodes of a contracted node",
       [](TAt& a) { a.G.RemoveAllNodes(); },
       [](TAt& a) {
         const int node = a.G.DisplToRealRow(a.Row + 1);
         a.G.AddNode(node, 3);
         a.G.ContractNode(node);
       },
       kPlaceless},
      {"nodes and grouping", "InsertNormalRow", "InsertNormalRow",
       [](TAt& a) { a.G.InsertNormalRow(a.G.DisplToRealRow(a.OtherRow())); }},
      {"nodes and grouping", "RemoveNormalRow", "RemoveNormalRow",
       [](TAt& a) { a.G.RemoveNormalRow(a.OtherRow()); }},
      {"nodes and grouping", "InsertChildRow", "InsertChildRow under a node",
       [](TAt& a) {
         const int node = a.FirstNodeRow();
         a.G.InsertChildRow(a.G.DisplToRealRow(node), a.G.DisplToRealRow(node + 1));
       },
       [](TAt& a) { a.G.AddNode(a.G.DisplToRealRow(a.BlockRow()), 3); }},
      {"nodes and grouping", "RemoveChildRow", "RemoveChildRow of a node's row",
       [](TAt& a) { a.G.RemoveChildRow(a.G.DisplToRealRow(a.Place == TPlace::Own ? a.Row : a.FirstNodeRow() + 1)); },
       [](TAt& a) { a.G.AddNode(a.G.DisplToRealRow(a.Place == TPlace::Own ? a.Row - 1 : a.BlockRow()), 3); }},
      {"nodes and grouping", "Group", "Group",
       [](TAt& a) { a.G.Group(a.Place == TPlace::Own ? a.RealCol() : a.OtherRealCol()); }},
      {"nodes and grouping", "UnGroup", "UnGroup", [](TAt& a) { a.G.UnGroup(); },
       [](TAt& a) { a.G.Group(a.OtherRealCol()); }, kPlaceless},
      {"nodes and grouping", "SubGroup", "SubGroup",
       [](TAt& a) { a.G.SubGroup(a.Place == TPlace::Own ? a.RealCol() : a.OtherRealCol()); },
       [](TAt& a) { a.G.Group(a.G.DisplToRealCol(a.G.ColCount() - 1)); }},
      {"nodes and grouping", "SubUnGroup", "SubUnGroup",
       [](TAt& a) { a.G.SubUnGroup(a.G.DisplToRealCol(a.G.FixedCols())); },
       [](TAt& a) {
         a.G.Group(a.G.DisplToRealCol(a.G.ColCount() - 1));
         a.G.SubGroup(a.G.DisplToRealCol(a.G.FixedCols()));
       },
       kPlaceless},
      {"nodes and grouping", "GroupSum", "GroupSum of a column of numbers",
       [](TAt& a) { a.G.GroupSum(NumbersCol(a)); },
       [](TAt& a) {
         WriteNumbers(a);
         a.G.Grouping()->SetSummary(true);
         a.G.Group(a.OtherRealCol());
       },
       kPlaceless},
      {"nodes and grouping", "SetGroupColumn", "SetGroupColumn",
       [](TAt& a) { a.G.SetGroupColumn(a.Place == TPlace::Own ? a.RealCol() : a.OtherRealCol()); }},
      {"nodes and grouping", "SetGroupColumn", "SetGroupColumn(-1) of a grouped grid",
       [](TAt& a) { a.G.SetGroupColumn(-1); }, [](TAt& a) { a.G.Group(a.OtherRealCol()); }, kPlaceless},
      {"nodes and grouping", "GroupAvg", "GroupAvg of a column of numbers", [](TAt& a) { a.G.GroupAvg(NumbersCol(a)); },
       [](TAt& a) {
         WriteNumbers(a);
         a.G.Group(a.OtherRealCol());
       },
       kPlaceless},
      {"nodes and grouping", "GroupMin", "GroupMin of a column of numbers", [](TAt& a) { a.G.GroupMin(NumbersCol(a)); },
       [](TAt& a) {
         WriteNumbers(a);
         a.G.Group(a.OtherRealCol());
       },
       kPlaceless},
      {"nodes and grouping", "GroupMax", "GroupMax of a column of numbers", [](TAt& a) { a.G.GroupMax(NumbersCol(a)); },
       [](TAt& a) {
         WriteNumbers(a);
         a.G.Group(a.OtherRealCol());
       },
       kPlaceless},
      {"nodes and grouping", "GroupCount", "GroupCount", [](TAt& a) { a.G.GroupCount(a.RealCol()); },
       [](TAt& a) { a.G.Group(a.OtherRealCol()); }, kPlaceless},
      {"nodes and grouping", "GroupCustomCalc", "GroupCustomCalc", [](TAt& a) { a.G.GroupCustomCalc(a.RealCol()); },
       [](TAt& a) { a.G.Group(a.OtherRealCol()); }, kPlaceless},
      {"nodes and grouping", "GroupDistinct", "GroupDistinct", [](TAt& a) { a.G.GroupDistinct(a.RealCol()); },
       [](TAt& a) { a.G.Group(a.OtherRealCol()); }, kPlaceless},
      {"nodes and grouping", "GroupStdDev", "GroupStdDev of a column of numbers", [](TAt& a) { a.G.GroupStdDev(NumbersCol(a)); },
       [](TAt& a) {
         WriteNumbers(a);
         a.G.Group(a.OtherRealCol());
       },
       kPlaceless},
      {"nodes and grouping", "GroupCalc", "GroupCalc (count)",
       [](TAt& a) { a.G.GroupCalc(a.RealCol(), 5); },
       [](TAt& a) { a.G.Group(a.OtherRealCol()); }, kPlaceless},
      {"nodes and grouping", "MergeGroupRows", "MergeGroupRows",
       [](TAt& a) { a.G.MergeGroupRows(); },
       [](TAt& a) {
         a.G.Grouping()->SetMergeHeader(true);
         a.G.Group(a.OtherRealCol());
         a.G.SplitGroupRows();
       },
       kPlaceless},
      {"nodes and grouping", "SplitGroupRows", "SplitGroupRows",
       [](TAt& a) { a.G.SplitGroupRows(); },
       [](TAt& a) {
         a.G.Grouping()->SetMergeHeader(true);
         a.G.Group(a.OtherRealCol());
       },
       kPlaceless},
      {"nodes and grouping", "QSortGroup", "QSortGroup",
       [](TAt& a) { a.G.QSortGroup(); },
       [](TAt& a) {
         a.G.Group(a.G.DisplToRealCol(a.G.ColCount() - 1));
         a.G.SortSettings()->SetColumn(a.G.DisplToRealCol(a.Col));
         a.G.SortSettings()->SetDirection(sdDescending);
       },
       kPlaceless},
      {"nodes and grouping", "QSortGroupIndexed", "QSortGroupIndexed",
       [](TAt& a) { a.G.QSortGroupIndexed(); },
       [](TAt& a) {
         a.G.Group(a.G.DisplToRealCol(a.G.ColCount() - 1));
         a.G.SortIndexes()->AddIndex(a.G.DisplToRealCol(a.Col), false);
       },
       kPlaceless},

      // --- clearing
      {"clearing", "Clear", "Clear", [](TAt& a) { a.G.Clear(); }, nullptr, kPlaceless},
      {"clearing", "ClearAll", "ClearAll", [](TAt& a) { a.G.ClearAll(); }, nullptr, kPlaceless},
      {"clearing", "ClearRect", "ClearRect",
       [](TAt& a) {
         const int c = a.ColStart(1), r = a.RowStart(2);
         a.G.ClearRect(a.G.DisplToRealCol(c), r, a.G.DisplToRealCol(c + a.ColCountFor(1) - 1),
                       r + a.RowCountFor(2) - 1);
       }},
      {"clearing", "ClearRows", "ClearRows", [](TAt& a) { a.G.ClearRows(a.RowStart(2), a.RowCountFor(2)); }},
      {"clearing", "ClearCols", "ClearCols",
       [](TAt& a) { a.G.ClearCols(a.G.DisplToRealCol(a.ColStart(1)), a.ColCountFor(1)); }},
      {"clearing", "ClearNormalRows", "ClearNormalRows",
       [](TAt& a) { a.G.ClearNormalRows(a.RowStart(2), a.RowCountFor(2)); }},
      {"clearing", "ClearNormalCols", "ClearNormalCols",
       [](TAt& a) { a.G.ClearNormalCols(a.G.DisplToRealCol(a.ColStart(1)), a.ColCountFor(1)); }},
      {"clearing", "ClearNormalCells", "ClearNormalCells", [](TAt& a) { a.G.ClearNormalCells(); }, nullptr,
       kPlaceless},
      {"clearing", "ClearSelection", "ClearSelection (the editor's cell)", [](TAt& a) { a.G.ClearSelection(); },
       nullptr, kPlaceless},
      {"clearing", "DataBinderClear", "DataBinderClear", [](TAt& a) { a.G.DataBinderClear(); }, nullptr,
       kPlaceless},
      {"clearing", "CutToClipboard", "CutToClipboard", [](TAt& a) { a.G.CutToClipboard(); }, nullptr, kPlaceless},
      {"clearing", "CutSelectionToClipboard", "CutSelectionToClipboard (the editor's cell)",
       [](TAt& a) { a.G.CutSelectionToClipboard(); }, nullptr, kPlaceless},
      {"clearing", "ClearColumnHeaders", "ClearColumnHeaders", [](TAt& a) { a.G.ClearColumnHeaders(); }, nullptr,
       kPlaceless},
      {"clearing", "ClearRowHeaders", "ClearRowHeaders", [](TAt& a) { a.G.ClearRowHeaders(); }, nullptr,
       kPlaceless},
      {"clearing", "TrimRect", "TrimRect",
       [](TAt& a) {
         const int c = a.ColStart(1), r = a.RowStart(2);
         a.G.TrimRect(a.G.DisplToRealCol(c), r, a.G.DisplToRealCol(c + a.ColCountFor(1) - 1),
                      r + a.RowCountFor(2) - 1);
       },
       [](TAt& a) {
         // Blanks round the texts of the range's other cells.
         const int c = a.ColStart(1), r = a.RowStart(2);
         for (int col = c; col < c + a.ColCountFor(1); ++col)
           for (int row = r; row < r + a.RowCountFor(2); ++row)
             if (col != a.Col || row != a.Row)
               a.G.SetCells(a.G.DisplToRealCol(col), row, u"  "_qs + a.G.Cells(a.G.DisplToRealCol(col), row) + u' ');
       }},
      {"clearing", "TrimColumn", "TrimColumn",
       [](TAt& a) { a.G.TrimColumn(a.G.DisplToRealCol(a.OtherCol())); },
       [](TAt& a) {
         const int rc = a.G.DisplToRealCol(a.OtherCol());
         for (int r = a.G.FixedRows(); r < a.G.RowCount(); ++r)
           if (r != a.Row) a.G.SetCells(rc, r, u' ' + a.G.Cells(rc, r) + u"  "_qs);
       }},
      {"clearing", "TrimRow", "TrimRow", [](TAt& a) { a.G.TrimRow(a.OtherRow()); },
       [](TAt& a) {
         const int r = a.OtherRow();
         for (int c = a.G.FixedCols(); c < a.G.ColCount(); ++c)
           if (r != a.Row || c != a.Col) a.G.SetCells(a.G.DisplToRealCol(c), r, u' ' + a.G.Cells(a.G.DisplToRealCol(c), r));
       }},
      {"clearing", "TrimAll", "TrimAll", [](TAt& a) { a.G.TrimAll(); },
       [](TAt& a) { a.G.SetCells(a.G.DisplToRealCol(a.Col + 1), a.Row - 1, u" x "_qs); }, kPlaceless},

      // --- loading and pasting (the files hold the grid's shape, other texts)
      {"loading and pasting", "LoadFromCSV", "LoadFromCSV", [](TAt& a) { a.G.LoadFromCSV(a.File("grid.csv")); },
       nullptr, kPlaceless},
      {"loading and pasting", "LoadFromCSVStream", "LoadFromCSVStream",
       [](TAt& a) {
         TMemoryStream m;
         m.LoadFromFile(a.File("grid.csv"));
         a.G.LoadFromCSVStream(&m);
       },
       nullptr, kPlaceless},
      {"loading and pasting", "InsertFromCSV", "InsertFromCSV", [](TAt& a) { a.G.InsertFromCSV(a.File("part.csv")); },
       nullptr, kPlaceless},
      {"loading and pasting", "LoadFromFile", "LoadFromFile (the grid's text file)",
       [](TAt& a) { a.G.LoadFromFile(a.File("grid.txt")); }, nullptr, kPlaceless},
      {"loading and pasting", "LoadFromStream", "LoadFromStream (the grid's text stream)",
       [](TAt& a) {
         TMemoryStream m;
         m.LoadFromFile(a.File("grid.stream"));
         a.G.LoadFromStream(&m);
       },
       nullptr, kPlaceless},
      {"loading and pasting", "LoadFromBinFile", "LoadFromBinFile",
       [](TAt& a) { a.G.LoadFromBinFile(a.File("grid.bin")); }, nullptr, kPlaceless},
      {"loading and pasting", "LoadFromBinStream", "LoadFromBinStream",
       [](TAt& a) {
         TMemoryStream m;
         m.LoadFromFile(a.File("grid.bin"));
         a.G.LoadFromBinStream(&m);
       },
       nullptr, kPlaceless},
      {"loading and pasting", "LoadAtPointFromBinStream", "LoadAtPointFromBinStream of two by two cells",
       [](TAt& a) {
         TMemoryStream m;
         m.LoadFromFile(a.File("part.bin"));
         const int c = a.ColStart(2), r = a.RowStart(2);
         a.G.LoadAtPointFromBinStream(TPoint(a.Place == TPlace::Own ? a.Col : c, a.Place == TPlace::Own ? a.Row : r),
                                      &m);
       }},
      {"loading and pasting", "LoadFromFixed", "LoadFromFixed",
       [](TAt& a) {
         TIntList positions(0, 0);
         for (int c = 0; c < kCols; ++c) positions.Add(c * 12 + 1);
         a.G.LoadFromFixed(a.File("fixed.txt"), &positions);
       },
       nullptr, kPlaceless},
      {"loading and pasting", "LoadFromXML", "LoadFromXML", [](TAt& a) { a.G.LoadFromXML(a.File("grid.xml")); },
       nullptr, kPlaceless},
      {"loading and pasting", "LoadFromXMLBytes", "LoadFromXMLBytes",
       [](TAt& a) {
         QFile f(a.File("grid.xml"));
         if (f.open(QIODevice::ReadOnly)) a.G.LoadFromXMLBytes(f.readAll());
       },
       nullptr, kPlaceless},
      {"loading and pasting", "LoadFromXLS", "LoadFromXLS", [](TAt& a) { a.G.LoadFromXLS(a.File("grid.xlsx")); },
       nullptr, kPlaceless},
      {"loading and pasting", "LoadFromXLSSheet", "LoadFromXLSSheet",
       [](TAt& a) { a.G.LoadFromXLSSheet(a.File("grid.xlsx"), u"walk"_qs); }, nullptr, kPlaceless},
      {"loading and pasting", "PasteFromClipboard", "PasteFromClipboard",
       [](TAt& a) {
         Clipboard()->SetAsText(u"p1\tp2\r\np3\tp4"_qs);
         a.G.PasteFromClipboard();
       },
       nullptr, kPlaceless},
      {"loading and pasting", "PasteSelectionFromClipboard", "PasteSelectionFromClipboard (at the editor's cell)",
       [](TAt& a) {
         Clipboard()->SetAsText(u"p1\tp2\r\np3\tp4"_qs);
         a.G.PasteSelectionFromClipboard();
       },
       nullptr, kPlaceless},
      {"loading and pasting", "PasteFromClipboardAt", "PasteFromClipboardAt",
       [](TAt& a) {
         Clipboard()->SetAsText(u"p1\tp2\r\np3\tp4"_qs);
         int cols = 0, rows = 0;
         a.G.PasteFromClipboardAt(a.ColStart(2), a.RowStart(2), cols, rows);
       }},
      {"loading and pasting", "PasteTextBlock", "PasteTextBlock",
       [](TAt& a) {
         int cols = 0, rows = 0;
         a.G.PasteTextBlock(a.ColStart(2), a.RowStart(2), u"p1\tp2\r\np3\tp4"_qs, cols, rows);
       }},
      {"loading and pasting", "SetSelectionAsText", "SetSelectionAsText (at the editor's cell)",
       [](TAt& a) { a.G.SetSelectionAsText(u"s1\ts2\r\ns3\ts4"_qs); }, nullptr, kPlaceless},
      {"loading and pasting", "AssignCells", "AssignCells of another grid",
       [](TAt& a) {
         auto other = SourceGrid();
         a.G.AssignCells(other.get());
       },
       nullptr, kPlaceless},
      {"loading and pasting", "Assign", "Assign of another grid",
       [](TAt& a) {
         auto other = SourceGrid();
         a.G.Assign(other.get());
       },
       nullptr, kPlaceless},
      {"loading and pasting", "RichToCell", "RichToCell",
       [](TAt& a) {
         a.G.RichEdit()->SetText(u"rich"_qs);
         a.G.RichToCell(a.G.DisplToRealCol(a.OtherCol()), a.OtherRow(), a.G.RichEdit());
       }},
      {"loading and pasting", "SetColumnHeaders", "SetColumnHeaders",
       [](TAt& a) {
         TStringList l;
         l.SetCommaText(u"h0,h1,h2,h3,h4,h5"_qs);
         a.G.SetColumnHeaders(&l);
       },
       nullptr, kPlaceless},
      {"loading and pasting", "SetRowHeaders", "SetRowHeaders",
       [](TAt& a) {
         TStringList l;
         l.SetCommaText(u"h0,h1,h2,h3,h4,h5,h6,h7,h8"_qs);
         a.G.SetRowHeaders(&l);
       },
       nullptr, kPlaceless},

      // --- filling, texts, numbering, merging
      {"filling and merging", "TextFill", "TextFill", [](TAt& a) { a.G.TextFill(false, u"filled"_qs); }, nullptr,
       kPlaceless},
      {"filling and merging", "FormatFill", "FormatFill",
       [](TAt& a) { a.G.FormatFill(false, u"%d.%d"_qs); }, nullptr, kPlaceless},
      {"filling and merging", "RandomFill", "RandomFill (of zeros)", [](TAt& a) { a.G.RandomFill(false, 1); },
       nullptr, kPlaceless},
      {"filling and merging", "LinearFill", "LinearFill", [](TAt& a) { a.G.LinearFill(false); }, nullptr,
       kPlaceless},
      {"filling and merging", "AutoNumberCol", "AutoNumberCol",
       [](TAt& a) { a.G.AutoNumberCol(a.G.DisplToRealCol(a.OtherCol())); }},
      {"filling and merging", "AutoNumberRow", "AutoNumberRow", [](TAt& a) { a.G.AutoNumberRow(a.OtherRow()); }},
      {"filling and merging", "Replace", "Replace of a piece of a cell's text",
       [](TAt& a) {
         const QString piece = a.Place == TPlace::Own ? a.Piece() : a.G.AllGridCells(a.OtherRealCol(), a.RealRow()).left(2);
         a.G.Replace(piece, u"RE"_qs, TFindParameters{fnMatchCase});
       }},
      {"filling and merging", "HilightInCell", "HilightInCell",
       [](TAt& a) { a.G.HilightInCell(false, a.G.DisplToRealCol(a.OtherCol()), a.Row, a.Piece()); }},
      {"filling and merging", "HilightInCol", "HilightInCol",
       [](TAt& a) { a.G.HilightInCol(false, false, a.G.DisplToRealCol(a.OtherCol()), a.Piece()); }},
      {"filling and merging", "HilightInRow", "HilightInRow",
       [](TAt& a) { a.G.HilightInRow(false, false, a.OtherRow(), a.Piece()); }},
      {"filling and merging", "HilightInGrid", "HilightInGrid",
       [](TAt& a) { a.G.HilightInGrid(false, false, a.Piece()); }, nullptr, kPlaceless},
      {"filling and merging", "MarkInCell", "MarkInCell",
       [](TAt& a) { a.G.MarkInCell(false, a.G.DisplToRealCol(a.OtherCol()), a.Row, a.Piece()); }},
      {"filling and merging", "MarkInCol", "MarkInCol",
       [](TAt& a) { a.G.MarkInCol(false, false, a.G.DisplToRealCol(a.OtherCol()), a.Piece()); }},
      {"filling and merging", "MarkInRow", "MarkInRow",
       [](TAt& a) { a.G.MarkInRow(false, false, a.OtherRow(), a.Piece()); }},
      {"filling and merging", "MarkInGrid", "MarkInGrid", [](TAt& a) { a.G.MarkInGrid(false, false, a.Piece()); },
       nullptr, kPlaceless},
      {"filling and merging", "UnHilightInCell", "UnHilightInCell",
       [](TAt& a) { a.G.UnHilightInCell(a.G.DisplToRealCol(a.OtherCol()), a.Row); },
       [](TAt& a) { a.G.HilightInGrid(false, false, u"1"_qs); }},
      {"filling and merging", "UnHilightInCol", "UnHilightInCol",
       [](TAt& a) { a.G.UnHilightInCol(false, a.G.DisplToRealCol(a.OtherCol())); },
       [](TAt& a) { a.G.HilightInGrid(false, false, u"1"_qs); }},
      {"filling and merging", "UnHilightInRow", "UnHilightInRow",
       [](TAt& a) { a.G.UnHilightInRow(false, a.OtherRow()); },
       [](TAt& a) { a.G.HilightInGrid(false, false, u"1"_qs); }},
      {"filling and merging", "UnHilightInGrid", "UnHilightInGrid", [](TAt& a) { a.G.UnHilightInGrid(false); },
       [](TAt& a) { a.G.HilightInGrid(false, false, u"1"_qs); }, kPlaceless},
      {"filling and merging", "UnMarkInCell", "UnMarkInCell",
       [](TAt& a) { a.G.UnMarkInCell(a.G.DisplToRealCol(a.OtherCol()), a.Row); },
       [](TAt& a) { a.G.MarkInGrid(false, false, u"1"_qs); }},
      {"filling and merging", "UnMarkInCol", "UnMarkInCol",
       [](TAt& a) { a.G.UnMarkInCol(false, a.G.DisplToRealCol(a.OtherCol())); },
       [](TAt& a) { a.G.MarkInGrid(false, false, u"1"_qs); }},
      {"filling and merging", "UnMarkInRow", "UnMarkInRow", [](TAt& a) { a.G.UnMarkInRow(false, a.OtherRow()); },
       [](TAt& a) { a.G.MarkInGrid(false, false, u"1"_qs); }},
      {"filling and merging", "UnMarkInGrid", "UnMarkInGrid", [](TAt& a) { a.G.UnMarkInGrid(false); },
       [](TAt& a) { a.G.MarkInGrid(false, false, u"1"_qs); }, kPlaceless},
      {"filling and merging", "CheckAll", "CheckAll of a check box column",
       [](TAt& a) { a.G.CheckAll(a.OtherRealCol()); },
       [](TAt& a) { a.G.AddCheckBoxColumn(a.OtherRealCol(), false, true); }, kPlaceless},
      {"filling and merging", "UnCheckAll", "UnCheckAll of a check box column",
       [](TAt& a) { a.G.UnCheckAll(a.OtherRealCol()); },
       [](TAt& a) { a.G.AddCheckBoxColumn(a.OtherRealCol(), true, true); }, kPlaceless},
      {"filling and merging", "MergeCells", "MergeCells of two by two cells",
       [](TAt& a) {
         const int r = a.Place == TPlace::Inside ? a.Row - 1 : a.BlockRow();
         const int c = a.Place == TPlace::Inside ? a.Col - 1 : a.Place == TPlace::Own ? a.Col : a.OtherCol();
         a.G.MergeCells(a.G.DisplToRealCol(c), r, 2, 2);
       }},
      {"filling and merging", "SplitCells", "SplitCells of the editor's area",
       [](TAt& a) { a.G.SplitCells(a.RealCol(), a.Row); },
       [](TAt& a) { a.G.MergeCells(a.G.DisplToRealCol(a.Col), a.Row, 2, 2); }, kPlaceless},
      {"filling and merging", "MergeColumnCells", "MergeColumnCells of equal neighbours",
       [](TAt& a) { a.G.MergeColumnCells(a.Place == TPlace::Own ? a.Col : a.OtherCol(), true); },
       [](TAt& a) {
         const int rc = a.G.DisplToRealCol(a.Place == TPlace::Own ? a.Col : a.OtherCol());
         a.G.SetCells(rc, a.Row + 1, a.G.Cells(rc, a.Row));
       }},
      {"filling and merging", "MergeRowCells", "MergeRowCells of equal neighbours",
       [](TAt& a) { a.G.MergeRowCells(a.OtherRow(), true); },
       [](TAt& a) {
         const int r = a.OtherRow();
         a.G.SetCells(a.G.DisplToRealCol(a.Col + 1), r, a.G.Cells(a.RealCol(), r));
       }},
      {"filling and merging", "SplitColumnCells", "SplitColumnCells",
       [](TAt& a) { a.G.SplitColumnCells(a.Col); },
       [](TAt& a) { a.G.MergeCells(a.RealCol(), a.Row, 1, 2); }, kPlaceless},
      {"filling and merging", "SplitRowCells", "SplitRowCells", [](TAt& a) { a.G.SplitRowCells(a.Row); },
       [](TAt& a) { a.G.MergeCells(a.RealCol(), a.Row, 2, 1); }, kPlaceless},
      {"filling and merging", "SplitAllCells", "SplitAllCells", [](TAt& a) { a.G.SplitAllCells(); },
       [](TAt& a) { a.G.MergeCells(a.RealCol(), a.Row, 2, 2); }, kPlaceless},
      {"filling and merging", "MergeCols", "MergeCols",
       [](TAt& a) {
         const int first = a.Place == TPlace::Own ? a.Col : a.Place == TPlace::After ? a.Col - 1 : a.Col + 1;
         a.G.MergeCols(a.G.DisplToRealCol(a.Place == TPlace::Own ? a.Col + 1 : first),
                       a.G.DisplToRealCol(a.Place == TPlace::Own ? first : first == a.G.ColCount() - 1 ? first - 1 : first + 1),
                       u"+"_qs);
       },
       nullptr, kNoHiddenParts},
      {"filling and merging", "ApplyMergedColumns", "ApplyMergedColumns",
       [](TAt& a) { a.G.ApplyMergedColumns(); },
       [](TAt& a) {
         // (The editor's cell, the upper of the two, stays the area's base.)
         const int rc = a.G.DisplToRealCol(a.Place == TPlace::Own ? a.Col : a.OtherCol());
         a.G.SetCells(rc, a.Row + 1, a.G.Cells(rc, a.Row));
         a.G.MergedColumns()->Add(rc);
       }},
      {"filling and merging", "SplitAllColumnCells", "SplitAllColumnCells",
       [](TAt& a) { a.G.SplitAllColumnCells(); },
       [](TAt& a) {
         const int rc = a.G.DisplToRealCol(a.OtherCol());
         a.G.SetCells(rc, a.Row - 1, a.G.Cells(rc, a.Row));
         a.G.MergedColumns()->Add(rc);
         a.G.ApplyMergedColumns();
       },
       kPlaceless},
  };
  return ops;
}

// The names of the public calls of the grid (and of the framework grids it
// derives from) that may change cells or where they stand, by their verbs:
// every one is walked (a call of the table above) or left out with its
// reason (LeftOutCalls). The walk's own test holds the headers to both.
inline const QRegularExpression& DataOperationNames() {
  static const QRegularExpression names(
      u"^(Insert|Remove|Delete|Append|AutoAppend|AutoDelete|Add(Row|Column|Node)$|Move(Row|Rows|Column)$|Swap|Sort|"
      "QSort|QuickSort|QUnSort|ApplyFilter|NarrowDown|Hide|UnHide|Suppress|UnSuppress|Group|UnGroup|SubGroup|"
      "SubUnGroup|Contract|Expand|Toggle|Clear|Load|Paste|Cut|TextFill|FormatFill|RandomFill|LinearFill|"
      "AutoNumber|Merge|Split|Trim|Replace|Hilight|UnHilight|Mark|UnMark|CheckAll|UnCheckAll|ResetColumnOrder|"
      "ApplyColumnOrder|ApplyMergedColumns|StringToColumnStates|DataBinder|RichToCell|Assign|"
      "Set(Rows|Cols|RowCount|ColCount|SelectionAsText|ColumnHeaders|RowHeaders|FilterActive|ColumnOrder|"
      "GroupColumn)$)"_qs);
  return names;
}

struct TLeftOut {
  const char* Calls;  // a regular expression of call names
  const char* Reason;
};

// The calls of those names the walk leaves out, and why.
inline const std::vector<TLeftOut>& LeftOutCalls() {
  static const std::vector<TLeftOut> out = {
      {"^Remove(AllButtons|AllComments|AllMarkers|Balloon|BitButton|Bitmap|Button|CellGraphic|CellGraphicType|"
       "CheckBox|CheckBoxColumn|Comment|DataImage|DataPicture|Expand|FilePicture|Icon|ImageIdx|InterfacedCell|"
       "KitProgress|Marker|MultiImage|Picture|Progress|ProgressPie|Radio|RadioButton|RadioButtonColumn|"
       "RangeIndicator|Rating|Rotated|ScrollBar|Shape)$",
       "take a graphic, a comment or a marker off a cell: no text changes and no cell moves"},
      {"^RemoveComboString$", "an item of the combo editor's list, not a cell"},
      {"^(AutoNumberDirection|AutoNumberOffset|AutoNumberStart|ClearTextOnly|GroupColumn|Grouping|HideFocusRect|"
       "HideLastRow|LoadFirstRow|MergedColumns|MergeCount|SortDir|SortIndexes|SortList|SortRow|SortRowXRef|"
       "SortSettings|SortedRowIndex|SortedRowMap|Swaps|SuppressColSizes|SuppressRowSizes|DataBinderRowCount)$",
       "a setting, a list or an answer of the grid: read, or set without an operation"},
      {"^Hide(InplaceEdit|InplaceEditNow|CellEdit|EditControl|CustomEditor|FixedInplaceEdit)$",
       "the editors' own closing"},
      {"^(HideButtonForm|HideDropMarkers|HideFocusWindow|HideHoverButtons|HideSelection|UnHideSelection)$",
       "windows over the grid and the selection's look: no cell changes"},
      {"^Clear(ColSelect|RowSelect|RowSelectList|SelectedCells|ComboString|HiddenRowLookup|ModifiedRows)$",
       "picks, lists and row flags: no cell changes"},
      {"^AppendTo(ASCII|CSV|Doc|HTML)$", "writes a file from the grid, which stays as it is"},
      {"^(AssignCellFont|ExpandClick|ExpandFooterTemplate|ExpandSelectionToMerged|MarkSummaryRow)$",
       "a font, an event hook, the footer's text, the selection, a row's summary mark: no cell text"},
      {"^(MarkText|UnMarkText|HilightText|UnHilightText)$", "answer a marked text; the grid is not touched"},
      {"^(LoadCell|PasteCellValue|PasteStarted|PasteFinished)$",
       "the hooks a load and a paste call for each cell or around their work (walked through the loads and pastes)"},
      {"^(LoadColSizes|LoadGridBitmap|LoadPrintSettings|LoadVisualProps|LoadVisualPropsText|Loaded)$",
       "widths, pictures, print and look settings, the component stream's end: no cell changes"},
      {"^LoadFromMDB(SQL|Table)$", "reads a database through ODBC, which the walk's machine may lack"},
      {"^(ToggleCellCheckBox|ToggleCellRadio|ToggleCheckBox|ToggleExpand)$",
       "controls operated in place: their cells open no editor, and no other cell changes"},
      {"^DataBinderSet(Cell|Header)$", "one cell written by the program's word, as SetCells writes it"},
      {"^SetColumnOrder$", "records the arrangement as it stands: no cell moves"},
      {"^Set(Rows|Cols)$",
       "the framework grid's row and column views take a list's texts and objects, the objects in the place of "
       "the grid's cell records (a cell's record is lost, and leaks); a program's list is no data operation of the "
       "string grid"},
  };
  return out;
}

// ---------------------------------------------------------------------------
// One grid of a case and what it shows

// The state compared: every real cell (hidden rows and columns too), the
// current cell and the selection, and where the editor's cell went.
struct TState {
  QStringList Cells;               // one line per real row: "hidden?|c0|c1|..." and a line of hidden columns
  QString Current;                 // the current cell and the selection
  int CellCol = -1, CellRow = -1;  // real column and row of the editor's cell, -1 when gone
  QStringList Raised;              // what the operation raised
};

inline QString CellsDifference(const QStringList& A, const QStringList& B, int Max = 6) {
  QStringList out;
  for (qsizetype r = 0; r < std::max(A.size(), B.size()) && out.size() < Max; ++r) {
    const QStringList a = r < A.size() ? A[r].split(u'|') : QStringList();
    const QStringList b = r < B.size() ? B[r].split(u'|') : QStringList();
    if (a == b) continue;
    for (qsizetype c = 0; c < std::max(a.size(), b.size()) && out.size() < Max; ++c) {
      const QString x = c < a.size() ? a[c] : u"<none>"_qs;
      const QString y = c < b.size() ? b[c] : u"<none>"_qs;
      if (x != y)
        out << (c == 0 ? QStringLiteral("row %1 %2 where %3").arg(r).arg(x, y)
                       : QStringLiteral("(%1,%2) \"%3\" where \"%4\"").arg(c - 1).arg(r).arg(x.left(60), y.left(60)));
    }
  }
  return out.join(u"; "_qs);
}

// ---------------------------------------------------------------------------
// A case

struct TCase {
  const TOperation* Op = nullptr;
  TEditorKind Kind;
  TPlace Place = TPlace::Own;
  bool Hidden = false;                 // the grid hides a column and a row
  int HiddenCol = -1, HiddenRow = -1;  // real
  int Col = 2, Row = 4;                // the editor's cell (display), as asked
  TOpening Opening = TOpening::F2;
  bool Changed = false;
  TRunner Runner = TRunner::Call;
  TLeaving Leaving = TLeaving::Return;
  quint32 Seed = 0;

  QString Describe() const {
    QString out = QStringLiteral("%1 (seed %2), %3 editor at display %4,%5")
                      .arg(QString::fromLatin1(Op->What))
                      .arg(Seed)
                      .arg(KindName(Kind.Kind))
                      .arg(Col)
                      .arg(Row);
    if (!(Op->Needs & kPlaceless)) out += u", "_qs + QString::fromLatin1(PlaceName(Place));
    if (Hidden) out += QStringLiteral(", real column %1 and real row %2 hidden").arg(HiddenCol).arg(HiddenRow);
    out += QStringLiteral(", opened by %1, text %2, run %3, left by %4")
               .arg(QString::fromLatin1(OpeningName(Opening)), Changed ? u"changed"_qs : u"unchanged"_qs,
                    Runner == TRunner::Call ? u"by the program's call"_qs : u"from a speed button"_qs,
                    QString::fromLatin1(LeavingName(Leaving)));
    return out;
  }
};

inline bool OpensByTyping(const TEditorKind& K) { return K.Change == TChange::Letters || K.Change == TChange::Digits; }

// The case of a seed for the operation (its index in the table) and the
// editor kinds walked: the kinds go round the operations, one further for
// each seed, so that as many seeds as there are kinds give every operation
// every kind.
inline TCase DrawCase(quint32 Seed, size_t OpIndex, const std::vector<TEditorKind>& Kinds) {
  const TOperation& op = Operations()[OpIndex];
  TCase c;
  c.Op = &op;
  c.Seed = Seed;
  c.Kind = Kinds[(OpIndex * 7 + size_t(Seed)) % Kinds.size()];
  QRandomGenerator rng(Seed * 7919u + quint32(OpIndex) * 104729u);
  c.Place = op.Needs & kPlaceless ? TPlace::Own : TPlace(rng.bounded(4));
  c.Hidden = op.Needs & kHiddenParts ? true : op.Needs & kNoHiddenParts ? false : rng.bounded(3) == 0;
  c.HiddenCol = 1 + int(rng.bounded(kCols - 1));
  c.HiddenRow = 1 + int(rng.bounded(kRows - 1));
  c.Col = 2 + int(rng.bounded(2));
  c.Row = 3 + int(rng.bounded(3));
  c.Changed = c.Kind.Change != TChange::None && rng.bounded(3) != 0;
  do {
    c.Opening = TOpening(rng.bounded(int(TOpening::Count)));
  } while (c.Opening == TOpening::Typing && !(c.Changed && OpensByTyping(c.Kind)));
  c.Runner = rng.bounded(2) == 0 ? TRunner::Call : TRunner::ToolButton;
  c.Leaving = TLeaving(rng.bounded(int(TLeaving::Count)));
  if (c.Leaving == TLeaving::Tab && c.Kind.OwnTab) c.Leaving = TLeaving::Return;
  return c;
}

// ---------------------------------------------------------------------------
// The walk

// The fixture's form holds every grid of the walk, one after the other, a
// speed button that runs the operation and an edit the focus moves to.
class TEditorOpsWalk : public gridedittest::GridEditorFixture {
 protected:
  TEditorOpsWalk() : GridEditorFixture({760, 600, 90, false}) {}

  void SetUp() override {
    GridEditorFixture::SetUp();
    FSaved = FormatSettings;
    FOther = new TEdit(Form());
    FOther->SetParent(Form());
    FOther->SetBounds(640, 10, 100, 22);
    FTool = new TSpeedButton(Form());
    FTool->SetParent(Form());
    FTool->SetBounds(640, 40, 60, 22);
    FTool->OnClick = [this](TObject*) {
      if (FRun) FRun();
    };
    ASSERT_TRUE(FFolder.isValid());
    WriteFiles();
    // An error an editor or an operation raises is recorded (a message box
    // would wait for a person).
    Application->OnException = [this](TObject*, const Exception& E) { FRaised << E.Message(); };
  }
  void TearDown() override {
    Application->OnException = nullptr;
    DropGrid();
    GridEditorFixture::TearDown();
    FormatSettings = FSaved;
  }

  // What the drop-down library's suite gives its editors (their items).
  std::function<void(TKitStringGrid&)> PrepareEditors;

  // Runs the walk over the operations whose call or description matches
  // Only (all when empty): EDITOPS_SEEDS seeds (Seeds unless set) from
  // EDITOPS_FIRST_SEED (FirstSeed unless set). Answers the failures.
  QStringList Walk(bool DropDowns, const QString& Family, int Seeds, quint32 FirstSeed) {
    const shownTwin::TTwinWalkSettings settings;
    const std::vector<TEditorKind> kinds = EditorKinds(DropDowns);
    const int seeds = shownTwin::EnvInt("EDITOPS_SEEDS", Seeds);
    const quint32 first = quint32(shownTwin::EnvInt("EDITOPS_FIRST_SEED", int(FirstSeed)));
    const QString only = qEnvironmentVariable("EDITOPS_ONLY");
    const QRegularExpression onlyRe(only);
    const bool trace = qEnvironmentVariableIsSet("EDITOPS_TRACE");
    QStringList failures;
    int cases = 0;
    QElapsedTimer clock;
    clock.start();
    for (int s = 0; s < seeds; ++s)
      for (size_t i = 0; i < Operations().size(); ++i) {
        const TOperation& op = Operations()[i];
        if (QString::fromLatin1(op.Family) != Family) continue;
        if (!only.isEmpty() && !onlyRe.match(QString::fromLatin1(op.Call)).hasMatch() &&
            !onlyRe.match(QString::fromLatin1(op.What)).hasMatch())
          continue;
        const TCase c = DrawCase(first + quint32(s), i, kinds);
        if (trace) std::cerr << "case " << qPrintable(c.Describe()) << std::endl;
        ++cases;
        const QString f = RunCase(c);
        if (!f.isEmpty()) failures << c.Describe() + u":\n  "_qs + f;
      }
    if (trace)
      std::cerr << cases << " cases of " << qPrintable(Family) << " in " << clock.elapsed() << " ms" << std::endl;
    EXPECT_GT(cases, 0) << "no operation of the family " << qPrintable(Family);
    return failures;
  }

  // The files the loads read: a grid of the walk's shape holding other
  // texts, in each format (and a part of it, for the loads at a place).
  void WriteFiles() {
    auto src = SourceGrid();
    const QString dir = FFolder.path() + u'/';
    src->SaveToCSV(dir + u"grid.csv"_qs, true);
    src->SaveToFile(dir + u"grid.txt"_qs);
    {
      TMemoryStream m;
      src->SaveToStream(&m);
      m.SaveToFile(dir + u"grid.stream"_qs);
    }
    src->SaveToBinFile(dir + u"grid.bin"_qs);
    {
      TIntList positions(0, 0);
      for (int c = 0; c < kCols; ++c) positions.Add(c * 12 + 1);
      src->SaveToFixed(dir + u"fixed.txt"_qs, &positions);
    }
    src->SaveToXML(dir + u"grid.xml"_qs, u"list"_qs, u"row"_qs);
    src->SaveToXLSSheet(dir + u"grid.xlsx"_qs, u"walk"_qs);
    src->SetColCount(2);
    src->SetRowCount(2);
    src->SetFixedCols(0);
    src->SetFixedRows(0);
    src->SaveToCSV(dir + u"part.csv"_qs, true);
    {
      TFileStream f(dir + u"part.bin"_qs, fmCreate);
      src->SaveToBinStream(&f);
    }
  }

  // --- one case

  QString RunCase(const TCase& C) {
    QStringList wrong;
    // The references: the editor opened, left (committed with the change,
    // or cancelled) and the operation run after.
    QString committedText;
    const std::optional<TState> cancelled = Reference(C, false, nullptr, wrong);
    std::optional<TState> committed;
    if (C.Changed) committed = Reference(C, true, &committedText, wrong);
    if (!cancelled || (C.Changed && !committed)) return wrong.join(u"\n  "_qs);
    // The grid with the editor open while the operation runs.
    if (!Start(C)) return u"the grid could not be made: "_qs + FRaised.join(u"; "_qs);
    const bool opened = Open(C);
    Note("opened");
    if (!opened) return QStringLiteral("%1 opened no editor").arg(QString::fromLatin1(OpeningName(C.Opening)));
    if (C.Changed && C.Opening != TOpening::Typing) Change(C.Kind.Change);
    Note("changed");
    const QString editorText = EditorText();
    const TPoint offset = EditorOffset();
    const int openings = FOpenings;
    FRaised.clear();
    RunOperation(C);
    Note("the operation ran");
    // (An operation may refuse the data, in the references too.)
    const QStringList raised = FRaised;
    if (raised != cancelled->Raised && (!committed || raised != committed->Raised))
      wrong << QStringLiteral("the operation raised \"%1\" where the references raised \"%2\"")
                   .arg(raised.join(u"; "_qs), cancelled->Raised.join(u"; "_qs));
    FRaised.clear();
    // Where the editor stands and what the grid shows as its current cell.
    const TState during = Take();
    bool movedWithItsCell = false;
    if (EditorOpen()) {
      const bool fresh = FOpenings > openings;
      const QString placement = EditorPlacement(fresh, during, editorText, offset);
      if (!placement.isEmpty()) wrong << placement;
      movedWithItsCell = !fresh && placement.isEmpty();
    }
    const bool sameCurrent =
        during.Current == cancelled->Current || (committed && during.Current == committed->Current);
    if (!sameCurrent && !movedWithItsCell)
      wrong << QStringLiteral("after the operation %1 where the references show %2")
                   .arg(during.Current, cancelled->Current + (committed && committed->Current != cancelled->Current
                                                                  ? u" (or "_qs + committed->Current + u')'
                                                                  : QString()));
    // Leaving the editor, then every cell.
    Leave(C.Leaving);
    Note("left");
    const TState after = Take();
    if (!FRaised.isEmpty() && raised.isEmpty()) wrong << u"leaving raised "_qs + FRaised.join(u"; "_qs);
    const QString cells = CompareCells(C, after, *cancelled, committed ? &*committed : nullptr, committedText);
    if (!cells.isEmpty()) wrong << cells;
    return wrong.join(u"\n  "_qs);
  }

  // The cells left after the editor: one of the grids the rules allow.
  QString CompareCells(const TCase& C, const TState& After, const TState& Cancelled, const TState* Committed,
                       const QString& CommittedText) const {
    const bool commitWay = C.Leaving != TLeaving::Escape;
    std::vector<std::pair<QString, QStringList>> allowed;
    if (!C.Changed) {
      allowed.push_back({u"the reference (the editor left unchanged first)"_qs, Cancelled.Cells});
    } else {
      allowed.push_back({u"the committed reference"_qs, Committed->Cells});
      const bool cellThere = Cancelled.CellRow >= 0 && Cancelled.CellCol >= 0;
      if (!commitWay || !cellThere) allowed.push_back({u"the cancelled reference"_qs, Cancelled.Cells});
      if (commitWay && cellThere) {
        QStringList moved = Cancelled.Cells;
        if (Cancelled.CellRow < moved.size()) {
          QStringList row = moved[Cancelled.CellRow].split(u'|');
          if (Cancelled.CellCol + 1 < row.size()) row[Cancelled.CellCol + 1] = CommittedText;
          moved[Cancelled.CellRow] = row.join(u'|');
        }
        allowed.push_back({u"the cancelled reference with the committed text in the editor's cell"_qs, moved});
      }
    }
    for (const auto& [name, cells] : allowed)
      if (cells == After.Cells) return QString();
    QStringList out;
    for (const auto& [name, cells] : allowed) out << name + u": "_qs + CellsDifference(After.Cells, cells);
    return u"the cells differ from every grid allowed; from "_qs + out.join(u"; from "_qs);
  }

  // --- the grids

  // (A program's editor frees its control while the grid it sits on still
  // exists.)
  void DropGrid() {
    if (Grid) Grid->SetEditLink(nullptr);
    FLink.reset();
    Grid.reset();
  }

  // A new grid for the case, its operation prepared, the editor's cell
  // marked and current. False when it could not be made.
  bool Start(const TCase& C) {
    DropGrid();
    FRaised.clear();
    FOpenings = 0;
    Grid = CreateUnique<TKitStringGrid>(nullptr);
    TKitStringGrid& g = *Grid;
    g.SetParent(Form());
    g.SetBounds(0, 0, 600, 400);
    g.SetBorderStyle(bsNone);
    g.SetScrollBars(ssNone);
    g.SetDefaultColWidth(90);
    g.SetDefaultRowHeight(24);
    g.SetFixedRowHeight(24);
    g.SetColCount(kCols);
    g.SetRowCount(kRows);
    g.SetFixedCols(1);
    g.SetFixedRows(1);
    g.SetCheckTrue(u"true"_qs);
    g.SetCheckFalse(u"false"_qs);
    g.SetValidChars(u"abcdefq0123456789"_qs);
    g.SetOptions(g.Options() + TGridOptions{goEditing, goTabs});
    g.Combobox()->Items()->SetCommaText(shownTwin::kTwinComboItems.join(u','));
    shownTwin::TScenario s;
    for (int c = 1; c < kCols; ++c) s.Kinds[c] = C.Kind.Kind;
    for (int c = 0; c < kCols; ++c)
      for (int r = 0; r < kRows; ++r)
        g.SetCells(c, r,
                   r == 0   ? QStringLiteral("C%1").arg(c)
                   : c == 0 ? QStringLiteral("R%1").arg(r)
                            : shownTwin::StartText(s, c, r));
    const TEditorType editor = shownTwin::Info(C.Kind.Kind).Editor;
    g.OnGetEditorType = [editor](TObject*, int ACol, int, TEditorType& AEditor) {
      if (ACol > 0) AEditor = editor;
    };
    g.OnBeforeEdit = [this](TObject*, int, int, bool&) { ++FOpenings; };
    if (C.Kind.Kind == TKind::Link) FLink = std::make_unique<gridedittest::TPlainEditLink>(nullptr);
    if (C.Kind.Kind == TKind::ListLink) FLink = std::make_unique<shownTwin::TTwinListLink>(nullptr);
    if (FLink) g.SetEditLink(FLink.get());
    if (PrepareEditors) PrepareEditors(g);
    // The column order the grid starts with: a column's place in it names
    // the column wherever it goes.
    g.SetColumnOrder();
    if (C.Hidden) {
      g.HideColumn(C.HiddenCol);
      g.HideRow(C.HiddenRow);
    }
    g.SetFocus();
    vcltest::Pump();
    TAt at{g, C.Col, C.Row, C.Place, FFolder.path(), QString()};
    if (C.Op->Prepare) C.Op->Prepare(at);
    vcltest::Pump();
    if (!FRaised.isEmpty()) return false;
    // The editor's cell: the one asked for, inside the grid the preparation
    // left, or the nearest row of its column where no merged area covers it
    // and, in a grouped grid, no group's header or summary row stands.
    FCol = std::clamp(C.Col, g.FixedCols(), g.ColCount() - 1);
    FRow = std::clamp(C.Row, g.FixedRows(), g.RowCount() - 1);
    for (int step = 0; step < 2 * g.RowCount(); ++step) {
      const int r = FRow + (step % 2 == 0 ? step / 2 : -(step / 2 + 1));
      if (r < g.FixedRows() || r >= g.RowCount() || g.IsMergedCell(g.DisplToRealCol(FCol), r)) continue;
      if (g.GroupColumn() >= 0 && (g.IsNode(r) || g.IsSummary(r))) continue;
      FRow = r;
      break;
    }
    FCellCol = g.DisplToRealCol(FCol);
    FCellRow = g.DisplToRealRow(FRow);
    FCellColOrder = g.ColumnAtPosition(FCellCol);
    FStartText = g.AllGridCells(FCellCol, FCellRow);
    g.SetObjects(FCellCol, FRow, &FMarker);
    for (int r = 0; r < g.TotalRowCount(); ++r) g.SetRowModified(r, r == FCellRow);
    // (The row first: the current row may be a merged header, which sends a
    // column asked for to its base.)
    g.SetRow(FRow);
    g.SetCol(FCol);
    vcltest::Pump();
    if (g.Col() != FCol || g.Row() != FRow)
      FRaised << QStringLiteral("the cell %1,%2 did not become current (%3,%4 is)")
                     .arg(FCol)
                     .arg(FRow)
                     .arg(g.Col())
                     .arg(g.Row());
    return FRaised.isEmpty();
  }

  // A reference: the editor opened by F2 on the cell, left with the change
  // committed by Return (Commit) or with Escape, the operation run after.
  std::optional<TState> Reference(const TCase& C, bool Commit, QString* Committed, QStringList& Wrong) {
    if (!Start(C)) {
      Wrong << u"the reference grid could not be made: "_qs + FRaised.join(u"; "_qs);
      return std::nullopt;
    }
    TKitStringGrid& g = *Grid;
    // Opened as the case opens it (where a double click puts the caret, a
    // key changes that part), with the same change.
    const TCase opening = [&] {
      TCase o = C;
      if (!Commit && o.Opening == TOpening::Typing) o.Opening = TOpening::F2;
      return o;
    }();
    const bool opened = Open(opening);
    Note(Commit ? "committed reference opened" : "cancelled reference opened");
    if (!opened) {
      Wrong << QStringLiteral("%1 opened no editor in the reference")
                   .arg(QString::fromLatin1(OpeningName(opening.Opening)));
      return std::nullopt;
    }
    // Committed as leaving the grid commits it (the focus moved to another
    // control, and back), which is what an operation that ends the edit
    // does: a committing key may store a spelling of its own (the
    // calculator's Return computes and formats its result), and a click on
    // another cell picks its row where rows are picked.
    if (Commit) {
      if (opening.Opening != TOpening::Typing) Change(C.Kind.Change);
      Note("changed");
      Leave(TLeaving::FocusAway);
      g.SetFocus();
    } else {
      vcltest::Key(VK_ESCAPE);
    }
    vcltest::Pump();
    Note("left");
    // (An editor always shown opens again on the current cell: the
    // reference runs the operation without one.)
    if (opening.Opening == TOpening::AlwaysShowEditor) {
      g.SetOptions(g.Options() - TGridOptions{goAlwaysShowEditor});
      vcltest::Pump();
    }
    if (EditorOpen()) {
      Wrong << u"the reference's editor stayed open"_qs;
      return std::nullopt;
    }
    if (Committed) {
      *Committed = g.AllGridCells(FCellCol, FCellRow);
      if (*Committed == FStartText) {
        Wrong << u"the change changed nothing in the reference"_qs;
        return std::nullopt;
      }
    }
    if (g.Col() != FCol || g.Row() != FRow) {
      g.SetRow(FRow);
      g.SetCol(FCol);
      vcltest::Pump();
    }
    FRaised.clear();
    RunOperation(C);
    TState s = Take();
    s.Raised = FRaised;
    return s;
  }

  // Opens the editor of the current cell the case's way.
  bool Open(const TCase& C) {
    TKitStringGrid& g = *Grid;
    switch (C.Opening) {
      case TOpening::F2: vcltest::Key(VK_F2); break;
      case TOpening::DoubleClick: {
        const TPoint p = Centre(FCol, FRow);
        vcltest::DblClick(&g, p.X, p.Y);
        vcltest::Pump();
        // The second click drops a list's items or a pop-up down: the person
        // closes it (Alt+Up: Escape there would leave the editor too) and
        // goes on in the editor.
        if (QApplication::activePopupWidget() != nullptr) vcltest::Key(VK_UP, TShiftState{ssAlt});
        break;
      }
      case TOpening::AlwaysShowEditor: g.SetOptions(g.Options() + TGridOptions{goAlwaysShowEditor}); break;
      case TOpening::ShowInplaceEdit: g.ShowInplaceEdit(); break;
      case TOpening::EditorMode: g.SetEditorMode(true); break;
      case TOpening::EditCell: g.EditCell(FCol, FRow); break;
      case TOpening::Typing: Change(C.Kind.Change); break;
      case TOpening::Count: break;
    }
    vcltest::Pump();
    return EditorOpen() && g.Col() == FCol && g.Row() == FRow;
  }

  void Change(TChange How) {
    switch (How) {
      case TChange::None: break;
      // (Where the caret stands as the editor opened, over its text selected
      // or after it: the references open theirs the same way.)
      case TChange::Letters: vcltest::Type(u"qq"_qs); break;
      case TChange::Digits: vcltest::Type(u"77"_qs); break;
      // (A value at the end of its list or range goes the other way; a
      // control that shows no text, a colour, is not read.)
      case TChange::Up:
      case TChange::Down: {
        const QString before = EditorText();
        vcltest::Key(How == TChange::Up ? VK_UP : VK_DOWN);
        vcltest::Pump();
        if (EditorOpen() && !before.isEmpty() && EditorText() == before)
          vcltest::Key(How == TChange::Up ? VK_DOWN : VK_UP);
        break;
      }
      case TChange::Space: vcltest::Key(VK_SPACE); break;
      case TChange::Pick: vcltest::Type(u"b"_qs); break;
    }
    vcltest::Pump();
  }

  void RunOperation(const TCase& C) {
    TKitStringGrid& g = *Grid;
    TAt at{g, FCol, FRow, C.Place, FFolder.path(), FStartText};
    FRun = [&] {
      try {
        C.Op->Run(at);
      } catch (const Exception& e) {
        FRaised << e.Message();
      }
    };
    if (C.Runner == TRunner::Call) {
      FRun();
    } else {
      const TRect b = FTool->BoundsRect();
      vcltest::Click(Form(), (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    }
    FRun = nullptr;
    vcltest::Pump();
  }

  void Leave(TLeaving How) {
    TKitStringGrid& g = *Grid;
    switch (How) {
      case TLeaving::Return: vcltest::Key(VK_RETURN); break;
      case TLeaving::Escape: vcltest::Key(VK_ESCAPE); break;
      case TLeaving::Tab: vcltest::Key(VK_TAB); break;
      case TLeaving::ClickElsewhere: {
        // A shown data cell away from the current one (the other control
        // when the grid has none).
        int col = -1, row = -1;
        for (int r = g.RowCount() - 1; r >= g.FixedRows() && col < 0; --r)
          for (int c = g.ColCount() - 1; c >= g.FixedCols() && col < 0; --c)
            if ((c != g.Col() || r != g.Row()) && !g.CellRect(c, r).IsEmpty() && !g.IsFixed(c, r)) {
              col = c;
              row = r;
            }
        if (col < 0) {
          FOther->SetFocus();
          break;
        }
        const TRect r = g.CellRect(col, row);
        vcltest::Click(&g, r.Left + 6, (r.Top + r.Bottom) / 2);
        break;
      }
      case TLeaving::FocusAway: FOther->SetFocus(); break;
      case TLeaving::Count: break;
    }
    vcltest::Pump();
  }

  // --- what the grid shows

  // With EDITOPS_TRACE=2, each step of a case: the step, the current cell,
  // the editor and the cell's text.
  void Note(const char* Step) const {
    if (qEnvironmentVariableIntValue("EDITOPS_TRACE") < 2 || !Grid) return;
    TKitStringGrid& g = *Grid;
    TWinControl* e = EditorControl();
    std::cerr << "  " << Step << ": current " << g.Col() << ',' << g.Row() << ", edit mode " << g.EditMode()
              << ", editor mode " << g.EditorMode() << ", focus "
              << (e ? qPrintable(e->ClassName() + u" \""_qs + e->Text() + u'"') : "the grid or none") << ", the cell \""
              << qPrintable(g.AllGridCells(FCellCol, FCellRow)) << '"' << std::endl;
  }

  bool EditorOpen() const {
    TKitStringGrid& g = *Grid;
    return g.EditMode() || g.CustomEditorOpen() || (g.NormalEdit() && g.NormalEdit()->Visible());
  }
  // The control that has the focus, when it is not the grid itself.
  TWinControl* EditorControl() const {
    TWinControl* focus = Screen->ActiveControl();
    return focus && focus != Grid.get() && focus != FOther ? focus : nullptr;
  }
  QString EditorText() const {
    TWinControl* e = EditorControl();
    return e ? e->Text() : QString();
  }

  // Where the editor's cell is: the marker's cell, else the marked row at
  // the column's place in the column order.
  void FindCell(int& Col, int& Row) const {
    TKitStringGrid& g = *Grid;
    Col = Row = -1;
    int found = 0;
    for (int r = 0; r < g.TotalRowCount(); ++r)
      for (int c = 0; c < g.TotalColCount(); ++c)
        if (g.AllObjects(c, r) == &FMarker) {
          Col = c;
          Row = r;
          ++found;
        }
    if (found == 1) return;
    Col = Row = -1;
    int rows = 0, row = -1;
    for (int r = 0; r < g.TotalRowCount(); ++r)
      if (g.RowModified(r)) {
        row = r;
        ++rows;
      }
    const int col = g.ColumnPosition(FCellColOrder);
    if (rows == 1 && col >= 0 && col < g.TotalColCount()) {
      Col = col;
      Row = row;
    }
  }

  TState Take() const {
    TKitStringGrid& g = *Grid;
    TState s;
    for (int r = 0; r < g.TotalRowCount(); ++r) {
      QStringList line{g.IsHiddenRow(r) ? u"hidden"_qs : u"shown"_qs};
      for (int c = 0; c < g.TotalColCount(); ++c) line << g.AllGridCells(c, r);
      s.Cells << line.join(u'|');
    }
    QStringList hiddenCols;
    for (int c = 0; c < g.TotalColCount(); ++c)
      if (g.IsHiddenColumn(c)) hiddenCols << QString::number(c);
    s.Cells << u"hidden columns|"_qs + hiddenCols.join(u',');
    const TGridRect sel = g.Selection();
    s.Current = QStringLiteral("current cell %1,%2, selection %3,%4-%5,%6")
                    .arg(g.Col())
                    .arg(g.Row())
                    .arg(sel.Left)
                    .arg(sel.Top)
                    .arg(sel.Right)
                    .arg(sel.Bottom);
    FindCell(s.CellCol, s.CellRow);
    return s;
  }

  // Where the open editor stands in the grid's client area.
  TPoint EditorTopLeft() const {
    TWinControl* e = EditorControl();
    return e ? Grid->ScreenToClient(e->ClientToScreen(TPoint(0, 0))) : TPoint(-1, -1);
  }
  // Where the editor stands against its cell: it stands so over any cell.
  TPoint EditorOffset() const {
    const TRect cell = Grid->CellRect(Grid->Col(), Grid->Row());
    const TPoint at = EditorTopLeft();
    return TPoint(at.X - cell.Left, at.Y - cell.Top);
  }

  // An editor still open after the operation: a new one opened on the
  // current cell, or the one opened before, over its own cell (wherever the
  // operation put it) with the text it had; either where an editor stands
  // over its cell (Offset, taken as it opened).
  QString EditorPlacement(bool Fresh, const TState& During, const QString& TextBefore, TPoint Offset) const {
    TKitStringGrid& g = *Grid;
    TWinControl* e = EditorControl();
    if (e == nullptr || !e->Visible()) return u"the grid is in edit mode, and no editor shows or has the focus"_qs;
    if (!Fresh) {
      if (During.CellRow < 0) return u"the editor stayed open, and its cell is gone"_qs;
      if (g.IsHiddenRow(During.CellRow) || g.IsHiddenColumn(During.CellCol))
        return u"the editor stayed open over a cell the operation hid"_qs;
      const int col = g.RealToDisplCol(During.CellCol), row = g.RealToDisplRow(During.CellRow);
      if (col != g.Col() || row != g.Row())
        return QStringLiteral("the editor stayed open over display cell %1,%2; its cell is now at %3,%4")
            .arg(g.Col())
            .arg(g.Row())
            .arg(col)
            .arg(row);
      if (EditorText() != TextBefore)
        return QStringLiteral("the editor's text became \"%1\" (was \"%2\")").arg(EditorText(), TextBefore);
    }
    const TRect cell = g.CellRect(g.Col(), g.Row());
    const TPoint at = EditorTopLeft();
    if (cell.IsEmpty() || cell.Width() <= 0 || cell.Height() <= 0)
      return QStringLiteral("the %1editor stayed open over its cell %2,%3, which shows no more (no width or no height)")
          .arg(Fresh ? u"new "_qs : QString())
          .arg(g.Col())
          .arg(g.Row());
    if (at.X != cell.Left + Offset.X || at.Y != cell.Top + Offset.Y)
      return QStringLiteral("the %1editor stands at %2,%3; over its cell %4,%5 it stands at %6,%7")
          .arg(Fresh ? u"new "_qs : QString())
          .arg(at.X)
          .arg(at.Y)
          .arg(g.Col())
          .arg(g.Row())
          .arg(cell.Left + Offset.X)
          .arg(cell.Top + Offset.Y);
    return QString();
  }

  TSpeedButton* FTool = nullptr;
  TEdit* FOther = nullptr;
  std::function<void()> FRun;
  QTemporaryDir FFolder;
  std::unique_ptr<TEditLink> FLink;
  TObject FMarker;
  TFormatSettings FSaved;
  QStringList FRaised;
  int FOpenings = 0;
  int FCol = 0, FRow = 0;          // the editor's cell, display
  int FCellCol = 0, FCellRow = 0;  // and real
  int FCellColOrder = 0;           // and its column's place in the column order
  QString FStartText;              // what the cell held before the editor opened
};

}  // namespace editorOps
