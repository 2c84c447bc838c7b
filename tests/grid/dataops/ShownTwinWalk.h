#pragma once
// A grid that hides part of itself compared with its twin: a grid built the
// same way without what the first one hides, so that the twin's rows and
// columns are the first grid's shown ones. A person sees the same cells in
// both; every action of theirs at a shown place must give the same result.
//
// Each scenario (drawn from a seed) builds grid A in a state that hides
// something (a hidden column first, in the middle or last; a row hidden with
// HideRow; rows a filter, a narrow-down or a contracted node hid; a merged
// area whose base column is shown and one whose base column is hidden; a
// grouped grid) with cells of many kinds (the editor kinds, a program's own
// editor links, check boxes, radio groups and buttons, cell buttons, always
// visible drop-down and edit buttons, comments, header editing, a refusing
// OnCanEditCell, a rejecting OnCellValidate, a checker that goes to the cell)
// and grid B, its twin. The same random walk of user actions runs on each
// (clicks at the centre, at the right edge where buttons sit and at the
// left where check boxes sit, double and right clicks, header clicks, drags,
// the editing and navigation keys, typing, a header or row header edited
// with a value typed and the header left (committed, escaped, or left for a
// cell, another header or another control), the search footer, the checker's
// whole-grid and range checks, the footer's and the selection's
// calculations, and each save of the grid), and after every action the two
// must agree on:
// - the events the grid fired, each column and row argument turned into the
//   identity of the cell it names by the kind the table of kinds
//   (tests/grid/CoordinateKinds.md) gives the event;
// - the current cell, the selection and the open editor (its kind, text and
//   place);
// - the shown texts and check boxes, cell by cell;
// - what the action answered (found cells, sums, files written);
// - the picture, pixel for pixel.
// The program's handlers answer the grid's questions (editor kind, cell
// colour, alignment, whether a cell may be edited) by the identity of the
// cell they are asked about, read by the table's kind, so a question asked
// with the wrong kind of column shows as a wrong answer. A's hidden cells
// must stay as they are, and a save must leave A exactly as it was. Three
// rules hold for both grids on their own: Escape leaves the cell's text as
// it was when the editor opened, an editor that keeps texts leaves an
// unchanged cell as it was when it loses the focus, and an open editor tells
// OnEditChange of a change only (never the text it told last again, as a
// new size or place of the editor would).
//
// Where the two may rightly differ, kTwinAccepted names the difference and its
// reason.
// A scenario's report prints the seed, the scenario, the steps and every
// step at which the two disagree (the first eight in full, the rest
// counted), so that a fault an earlier disagreement follows is still seen.
// KITGRID_TWIN_SCENARIOS sets the number of scenarios (each test its default),
// KITGRID_TWIN_STEPS the steps of each (default 14) and KITGRID_TWIN_SEED the
// first seed; KITGRID_TWIN_PICTURES names a folder for the two pictures of a
// disagreement.

// Header only: the grid's tests run the walk, and the drop-down editors'
// tests run it with their kinds (the grid's tests do not link them).

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStyleHints>
#include <algorithm>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "grid/interaction/KitGridEditLink.h"
#include "grid/interaction/KitStringGridCheck.h"
#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSearchControls.h"
#include "grid/model/KitGridSettingGroups.h"
#include "grid/model/KitGridSettings.h"
#include "platform/office/XlsxPackage.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/harness/GridEditorFixture.h"
#include "tests/harness/Harness.h"
#include "tests/support/SourceFolder.h"
#include "tests/support/TestSupport.h"

namespace shownTwin {

// The events with a footer calculation repeated at once told once: in a
// run of OnCalcFooter questions, a block of them followed at once by the
// same block again (kTwinAccepted).
inline QStringList OnceEachFooterPass(const QStringList& Events) {
  QStringList out;
  const auto footer = [](const QString& e) { return e.startsWith(u"OnCalcFooter "_qs); };
  for (qsizetype i = 0; i < Events.size();) {
    if (!footer(Events[i])) {
      out << Events[i++];
      continue;
    }
    QStringList run;
    while (i < Events.size() && footer(Events[i])) run << Events[i++];
    for (qsizetype len = 1; len <= run.size() / 2; ++len)
      for (qsizetype at = 0; at + 2 * len <= run.size();) {
        if (run.mid(at, len) == run.mid(at + len, len)) run.remove(at + len, len);
        else ++at;
      }
    out << run;
  }
  return out;
}

// ---------------------------------------------------------------------------
// The table of kinds

struct TCoordKind {
  QString Column;  // display, real, or - (none)
  QString Row;
  QString Sort;  // event or call
};

// The events' and calls' kinds as the table states them, by name.
inline const QHash<QString, TCoordKind>& CoordinateKinds() {
  static const QHash<QString, TCoordKind> table = [] {
    QHash<QString, TCoordKind> out;
    QFile f(testsupport::ProjectSourceFolder() + u"/tests/grid/CoordinateKinds.md"_qs);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
      if (!line.startsWith(u"| `"_qs)) continue;
      const QStringList cells = line.split(u'|');
      if (cells.size() < 6) continue;
      QString name = cells[1].trimmed();
      name.remove(u'`');
      name = name.section(u'(', 0, 0);
      out.insert(name, TCoordKind{cells[3].trimmed(), cells[4].trimmed(), cells[2].trimmed()});
    }
    return out;
  }();
  return table;
}

// ---------------------------------------------------------------------------
// The kinds of cells a column holds

enum class TKind {
  Text,
  Numeric,
  Spin,
  ComboEdit,
  ComboList,
  EditBtn,
  CheckEditor,
  Date,
  Time,
  ButtonEditor,
  Password,
  UnitEdit,
  Rich,
  NoEditor,
  Link,
  ListLink,
  CheckBoxes,
  RadioGroup,
  RadioButtons,
  CellButtons,
  Comments,
  FloatSpin,
  MaskEditBtn,
  Rating,
  Expand,
  DateUpDown,
  DataCheckBox,
  PositiveNumeric,
  Float,
  PositiveFloat,
  Capital,
  MixedCase,
  LowerCase,
  UpperCase,
  TimeSpin,
  DateSpin,
  NumericEditBtn,
  FloatEditBtn,
  NumericUnitEdit,
  FloatUnitEdit,
  DateTime,
  ValidChars,
  // The drop-down kinds: their controls come from the drop-down library,
  // which a program registers (the walks that link it draw them).
  Trackbar,
  Memo,
  Calculator,
  TimePickerDropDown,
  DetailDropDown,
  GridDropDown,
  ColorDropDown,
  ImageDropDown,
  KitGridDropDown,
  ControlDropDown,
  Count
};
// The kinds every walk draws: all but the drop-down kinds.
constexpr int kTwinPlainKinds = int(TKind::Trackbar);

struct TKindInfo {
  const char* Name;
  TEditorType Editor;
  bool Numeric;    // the cells hold numbers
  bool KeepsText;  // an editor opened and left without a change leaves the text as it was
  // Its cells hold: 'd' dates, 't' times, 'b' the check box texts, 'w' words,
  // 'f' numbers with a fraction, 0 the default (numbers when Numeric, else
  // words with digits).
  char Holds = 0;
};

inline const TKindInfo& Info(TKind K) {
  static const TKindInfo infos[] = {
      {"text", edNormal, false, true},
      {"numbers", edNumeric, true, true},
      {"spin edit", edSpinEdit, true, false},
      {"editable combo", edComboEdit, false, true},
      {"list combo", edComboList, false, true},
      {"edit with button", edEditBtn, false, true},
      {"check box editor", edCheckBox, false, false},
      {"date picker", edDateEdit, false, false},
      {"time picker", edTimeEdit, false, false},
      {"button editor", edButton, false, false},  // a click on it runs the program's OnEllipsClick
      {"password", edPassword, false, true},
      {"unit edit", edUnitEditBtn, false, false},
      {"rich text", edRichEdit, false, false},
      {"no editor", edNone, false, true},
      {"program's edit link", edCustom, false, true},
      {"program's drop-down-list link", edCustom, false, true},
      {"check boxes", edNormal, false, true},
      {"radio groups", edNormal, false, true},
      {"radio buttons", edNormal, false, true},
      {"cell buttons", edNormal, false, true},
      {"comments", edNormal, false, true},
      {"float spin edit", edFloatSpinEdit, true, false},
      {"mask edit with button", edMaskEditBtn, false, true},
      {"rating stars", edNormal, true, true},
      {"expand buttons", edNormal, false, true},
      {"date up-down", edDateEditUpDown, false, false, 'd'},
      {"data check box", edDataCheckBox, false, false, 'b'},
      {"positive numbers", edPositiveNumeric, true, true},
      {"float numbers", edFloat, true, true, 'f'},
      {"positive float numbers", edPositiveFloat, true, true, 'f'},
      {"capitalised edit", edCapital, false, true, 'w'},
      {"mixed case edit", edMixedCase, false, true, 'w'},
      {"lower-case edit", edLowerCase, false, true, 'w'},
      {"upper-case edit", edUpperCase, false, true, 'w'},
      {"time spin edit", edTimeSpinEdit, false, false, 't'},
      {"date spin edit", edDateSpinEdit, false, false, 'd'},
      {"number edit with button", edNumericEditBtn, true, true},
      {"float edit with button", edFloatEditBtn, true, true, 'f'},
      {"number unit edit", edNumericUnitEditBtn, true, false},
      {"float unit edit", edFloatUnitEditBtn, true, false, 'f'},
      {"date and time picker", edDateTimeEdit, false, false, 'D'},
      {"valid characters edit", edValidChars, false, true},
      {"track bar drop-down", edTrackbarDropDown, true, false},
      {"memo drop-down", edMemoDropDown, false, true},
      {"calculator drop-down", edCalculatorDropDown, true, true},
      {"time picker drop-down", edTimePickerDropDown, false, false, 't'},
      {"detail drop-down", edDetailDropDown, false, true},
      {"grid drop-down", edGridDropDown, false, true},
      {"colour picker drop-down", edColorPickerDropDown, false, false},
      {"image picker drop-down", edImagePickerDropDown, false, false},
      {"string grid drop-down", edKitGridDropDown, false, true},
      {"control drop-down", edControlDropDown, false, true},
  };
  static_assert(sizeof(infos) / sizeof(infos[0]) == size_t(TKind::Count));
  return infos[size_t(K)];
}

// The dates or times the pickers of a kind read ('d' dates, 't' times, 'D'
// both), 0 for the kinds that read no dates.
inline char HoldsOf(TKind K) {
  switch (K) {
    case TKind::Date: return 'd';
    case TKind::Time: return 't';
    default: break;
  }
  const char h = Info(K).Holds;
  return h == 'd' || h == 't' || h == 'D' ? h : 0;
}

// ---------------------------------------------------------------------------
// What A hides

enum class THide {
  ColFirst,
  ColMiddle,
  ColLast,
  Row,
  Filter,
  NarrowDown,
  Node,
  MergeBaseShown,
  MergeBaseHidden,
  Grouped,
  Count
};

inline const char* HideName(THide H) {
  static const char* names[] = {"hidden first column",
                                "hidden middle column",
                                "hidden last column",
                                "row hidden with HideRow",
                                "rows a filter hid",
                                "rows a narrow-down hid",
                                "rows of a contracted node",
                                "merged area whose base column is shown",
                                "merged area whose base column is hidden",
                                "grouped grid"};
  return names[size_t(H)];
}

// Columns and rows are named by identity: column i is "C<i>", row j "R<j>".
constexpr int kTwinCols = 6;  // 0 fixed, 1..5 data
constexpr int kTwinRows = 9;  // 0 fixed, 1..8 data

struct TScenario {
  quint32 Seed = 0;
  std::vector<THide> Hides;
  TKind Kinds[kTwinCols] = {};
  // Grid-wide settings.
  bool Editing = true;
  bool RangeSelectAndEdit = false;
  bool DirectEdit = false;
  bool AlwaysVisible = false;
  bool SpinAlways = false;
  bool OleSource = false;
  bool HeaderEdit = false;
  bool RowHeaderEdit = false;                     // the fixed column's cells are edited too
  TGridFixedCellEdit HeaderOpener = fceDblClick;  // what opens a header's editor
  TGridFixedCellEditor HeaderEditor = fceEdit;    // the editor OnFixedEdit gives a header
  TColumnCalcType FooterCalcs[kTwinCols] = {};    // the footer's calculation of each column
  bool Checker = false;
  bool SearchFooter = false;
  bool SearchHiddenRows = false;
  bool SearchFromFocusCell = false;
  // The search footer's search column (-1: every column), by identity; a
  // hidden one has no shown cell to find, as the twin's fixed column has
  // none either.
  int SearchColumn = -1;
  bool Footer = false;
  bool SaveHiddenCells = false;
  int RefusedCol = -1;  // a shown column OnCanEditCell refuses
  // What is hidden, by identity.
  std::set<int> HiddenCols;                         // HideColumn
  std::set<int> HiddenRows;                         // HideRow
  std::set<int> FilterRows;                         // a filter hides them
  std::set<int> NarrowRows;                         // a narrow-down hides them
  int NodeRow = -1, NodeSpan = 0;                   // a contracted node and its span (rows)
  int MergeRow = -1, MergeCol = -1, MergeSpan = 0;  // a merged area: its base cell and column span
  int GroupCol = -1;
  QString SearchText;  // found in two or more shown cells, in no hidden one

  bool Has(THide H) const { return std::find(Hides.begin(), Hides.end(), H) != Hides.end(); }
  bool ColShown(int c) const { return !HiddenCols.count(c); }
  bool RowShown(int r) const {
    return !HiddenRows.count(r) && !FilterRows.count(r) && !NarrowRows.count(r) &&
           !(NodeRow >= 0 && r > NodeRow && r < NodeRow + NodeSpan);
  }
  QString Describe() const {
    QStringList parts;
    for (THide h : Hides) parts << QString::fromLatin1(HideName(h));
    QStringList kinds;
    for (int c = 1; c < kTwinCols; ++c)
      kinds << QStringLiteral("C%1 %2").arg(c).arg(QString::fromLatin1(Info(Kinds[c]).Name));
    QStringList opts;
    if (!Editing) opts << u"no goEditing"_qs;
    if (RangeSelectAndEdit) opts << u"RangeSelectAndEdit"_qs;
    if (DirectEdit) opts << u"DirectEdit"_qs;
    if (AlwaysVisible) opts << u"DropDownAlwaysVisible"_qs;
    if (SpinAlways) opts << u"SpinButtonsAlwaysVisible"_qs;
    if (OleSource) opts << u"OleDropSource"_qs;
    if (HeaderEdit || RowHeaderEdit)
      opts << QStringLiteral("%1 editing by %2")
                  .arg(HeaderEdit && RowHeaderEdit ? u"header and row header"_qs
                       : HeaderEdit                ? u"header"_qs
                                                   : u"row header"_qs,
                       HeaderOpener == fceDblClick     ? u"double click"_qs
                       : HeaderOpener == fceRightClick ? u"right click"_qs
                                                       : u"click"_qs)
           << QStringLiteral("header editor %1").arg(int(HeaderEditor));
    if (Checker) opts << u"checker with GotoCell"_qs;
    if (SearchFooter)
      opts << QStringLiteral("search footer%1%2")
                  .arg(SearchHiddenRows ? u" SearchHiddenRows"_qs : QString(),
                       SearchFromFocusCell ? u" SearchFromFocusCell"_qs : QString());
    if (SearchFooter && SearchColumn >= 0) opts << QStringLiteral("search column C%1").arg(SearchColumn);
    if (Footer) {
      QStringList calcs;
      for (int c = 1; c < kTwinCols; ++c) calcs << QStringLiteral("C%1 %2").arg(c).arg(int(FooterCalcs[c]));
      opts << u"footer "_qs + calcs.join(u' ');
    }
    if (SaveHiddenCells) opts << u"SaveHiddenCells"_qs;
    if (RefusedCol >= 0) opts << QStringLiteral("OnCanEditCell refuses C%1").arg(RefusedCol);
    QStringList hidden;
    for (int c : HiddenCols) hidden << QStringLiteral("C%1").arg(c);
    for (int r : HiddenRows) hidden << QStringLiteral("R%1").arg(r);
    for (int r : FilterRows) hidden << QStringLiteral("R%1 (filter)").arg(r);
    for (int r : NarrowRows) hidden << QStringLiteral("R%1 (narrow-down)").arg(r);
    if (NodeRow >= 0) hidden << QStringLiteral("node R%1 span %2 contracted").arg(NodeRow).arg(NodeSpan);
    if (MergeRow >= 0) hidden << QStringLiteral("area C%1R%2 span %3").arg(MergeCol).arg(MergeRow).arg(MergeSpan);
    if (GroupCol >= 0) hidden << QStringLiteral("grouped by C%1").arg(GroupCol);
    return QStringLiteral("seed %1: %2; hides %3; %4; %5")
        .arg(Seed)
        .arg(parts.join(u" + "_qs), hidden.join(u", "_qs), kinds.join(u", "_qs), opts.join(u", "_qs));
  }
};

const QStringList kTwinWords{u"ant"_qs, u"bee"_qs, u"cat"_qs, u"dog"_qs, u"elk"_qs, u"fox"_qs, u"gnu"_qs};
const QStringList kTwinComboItems{u"ant"_qs, u"bee"_qs, u"cat"_qs, u"dog"_qs};

// The text a data cell starts with.
inline QString StartText(const TScenario& S, int c, int r) {
  const TKind k = S.Kinds[c];
  if (k == TKind::Rating) return QString::number(r % 5);
  switch (Info(k).Holds) {
    case 'd': return DateToStr(EncodeDate(2024, 3, r + 10));
    case 't': return TimeToStr(EncodeTime(r + 8, 30, 0, 0));
    case 'D': return DateTimeToStr(EncodeDate(2024, 3, r + 10) + EncodeTime(r + 8, 30, 0, 0));
    case 'b': return (r % 2) ? u"true"_qs : u"false"_qs;
    case 'w': return kTwinWords[size_t((c + 2 * r) % kTwinWords.size())];
    case 'f': return QString::number(c * 10 + r) + FormatSettings.DecimalSeparator + u'5';
    default: break;
  }
  if (Info(k).Numeric) return QString::number(c * 10 + r);
  switch (k) {
    case TKind::CheckEditor: return (r % 2) ? u"true"_qs : u"false"_qs;
    // Dates and times the pickers read (a text they cannot read opens them
    // on the current date and time, which differs from run to run).
    case TKind::Date: return DateToStr(EncodeDate(2024, 3, r + 10));
    case TKind::Time: return TimeToStr(EncodeTime(r + 8, 30, 0, 0));
    case TKind::ListLink: return kTwinWords[size_t((c + 2 * r) % kTwinWords.size())];
    default:
      return kTwinWords[size_t((c + 2 * r) % kTwinWords.size())] + (r % 3 == 0 ? QString() : QString::number(r % 3));
  }
}

// The column shown at the search column's place: the search column itself
// when shown; for a hidden one the next shown column, whose display index
// it has (a search that took that index for the column would search there).
// -1 without a search column or with no column shown at its place.
inline int SearchPlaceColumn(const TScenario& S) {
  if (S.SearchColumn < 0) return -1;
  for (int c = S.SearchColumn; c < kTwinCols; ++c)
    if (S.ColShown(c)) return c;
  return -1;
}

// The shown cells' texts a search can find: a text that two or more shown
// cells hold and no hidden one (a search of hidden rows finds hidden cells
// the twin has not). The search runs at each letter typed: with hidden rows
// searched, no hidden cell holds any beginning of the text either.
// With a hidden search column the text is one a shown cell at its place
// holds (the next shown column, where a search that took the column's
// display index for it would find it wrongly), and the cells of hidden
// columns do not rule a text out there: a search reads shown columns only,
// and a hidden column of words holds every word. (The texts of the other
// scenarios stay as they were drawn, and the scenarios pinned walk as they
// did.)
inline QString SearchTextOf(const TScenario& S) {
  const bool hiddenColumn = S.SearchColumn >= 0 && !S.ColShown(S.SearchColumn);
  const int place = hiddenColumn ? SearchPlaceColumn(S) : -1;
  for (const QString& w : kTwinWords) {
    int shown = 0, atPlace = 0;
    bool hidden = false;
    for (int c = 1; c < kTwinCols; ++c)
      for (int r = 1; r < kTwinRows; ++r) {
        const QString text = StartText(S, c, r);
        const bool shownCell = S.ColShown(c) && S.RowShown(r);
        // The cells that may rule the text out.
        const bool rulesOut = !shownCell && (!hiddenColumn || !S.RowShown(r));
        if (text.contains(w)) {
          if (shownCell) ++shown;
          else if (rulesOut) hidden = true;
          if (shownCell && c == place) ++atPlace;
        } else if (rulesOut && S.SearchHiddenRows) {
          for (qsizetype n = 1; n < w.size() && !hidden; ++n) hidden = text.contains(w.left(n), Qt::CaseInsensitive);
        }
      }
    if (shown >= 2 && !hidden && (!hiddenColumn || atPlace > 0)) return w;
  }
  return QString();
}

// DropDowns: the drop-down kinds are drawn too (half the columns), for a
// program that registered them.
inline TScenario Draw(quint32 Seed, bool DropDowns = false) {
  QRandomGenerator rng(Seed);
  TScenario s;
  s.Seed = Seed;
  s.Hides.push_back(THide(rng.bounded(int(THide::Count))));
  // A second thing hidden now and then; a contracted node with a row
  // HideRow hid more often, as a save has to bring both back.
  if (rng.bounded(3) == 0) {
    const THide second = s.Hides[0] == THide::Node ? THide::Row : THide(rng.bounded(int(THide::Count)));
    if (second != s.Hides[0]) s.Hides.push_back(second);
  }
  for (int c = 1; c < kTwinCols; ++c) s.Kinds[c] = TKind(rng.bounded(kTwinPlainKinds));
  // One program link per grid (the grid holds one).
  bool link = false;
  for (int c = 1; c < kTwinCols; ++c) {
    if (s.Kinds[c] != TKind::Link && s.Kinds[c] != TKind::ListLink) continue;
    if (link) s.Kinds[c] = TKind::Text;
    link = true;
  }
  s.Editing = rng.bounded(5) != 0;
  s.RangeSelectAndEdit = !s.Editing || rng.bounded(6) == 0;
  s.DirectEdit = rng.bounded(5) == 0;
  s.AlwaysVisible = rng.bounded(3) == 0;
  s.SpinAlways = rng.bounded(4) == 0;
  s.OleSource = rng.bounded(6) == 0;
  s.HeaderEdit = rng.bounded(5) < 2;
  s.Checker = rng.bounded(6) == 0;
  s.SearchFooter = rng.bounded(4) == 0;
  s.SearchHiddenRows = rng.bounded(2) == 0;
  s.SearchFromFocusCell = rng.bounded(2) == 0;
  s.Footer = rng.bounded(6) == 0;
  s.SaveHiddenCells = rng.bounded(2) == 0;

  for (THide h : s.Hides) {
    switch (h) {
      case THide::ColFirst: s.HiddenCols.insert(1); break;
      case THide::ColMiddle: s.HiddenCols.insert(2 + int(rng.bounded(kTwinCols - 3))); break;
      case THide::ColLast: s.HiddenCols.insert(kTwinCols - 1); break;
      case THide::Row: s.HiddenRows.insert(2 + int(rng.bounded(kTwinRows - 3))); break;
      case THide::Filter:
        s.FilterRows.insert(1 + int(rng.bounded(kTwinRows - 1)));
        s.FilterRows.insert(1 + int(rng.bounded(kTwinRows - 1)));
        break;
      case THide::NarrowDown:
        s.NarrowRows.insert(1 + int(rng.bounded(kTwinRows - 1)));
        s.NarrowRows.insert(1 + int(rng.bounded(kTwinRows - 1)));
        break;
      case THide::Node:
        s.NodeRow = 1 + int(rng.bounded(kTwinRows - 4));
        s.NodeSpan = 2 + int(rng.bounded(3));
        break;
      case THide::MergeBaseShown:
      case THide::MergeBaseHidden: {
        s.MergeRow = 1 + int(rng.bounded(kTwinRows - 1));
        s.MergeCol = 1 + int(rng.bounded(kTwinCols - 3));
        s.MergeSpan = 2;
        s.HiddenCols.insert(h == THide::MergeBaseHidden ? s.MergeCol : s.MergeCol + 1);
        break;
      }
      case THide::Grouped:
        s.GroupCol = 1 + int(rng.bounded(kTwinCols - 1));
        // Grouped with something hidden: a column or a row.
        if (rng.bounded(2) == 0) {
          int c = 1 + int(rng.bounded(kTwinCols - 1));
          if (c == s.GroupCol) c = c == 1 ? 2 : c - 1;
          s.HiddenCols.insert(c);
        } else {
          s.HiddenRows.insert(1 + int(rng.bounded(kTwinRows - 1)));
        }
        break;
      case THide::Count: break;
    }
  }
  // Combinations that cannot stand together fall back to the first.
  if (s.GroupCol >= 0 && (s.NodeRow >= 0 || s.MergeRow >= 0 || !s.FilterRows.empty() || !s.NarrowRows.empty())) {
    s.NodeRow = -1;
    s.MergeRow = -1;
    s.FilterRows.clear();
    s.NarrowRows.clear();
  }
  if (s.GroupCol >= 0) s.HiddenCols.erase(s.GroupCol);
  if (s.NodeRow >= 0) {
    // The node row itself stays in view.
    s.HiddenRows.erase(s.NodeRow);
    s.FilterRows.erase(s.NodeRow);
    s.NarrowRows.erase(s.NodeRow);
  }
  if (s.MergeRow >= 0 && !s.RowShown(s.MergeRow)) s.MergeRow = -1;
  if (s.MergeRow >= 0 && s.HiddenCols.count(s.MergeCol) && s.HiddenCols.count(s.MergeCol + 1)) s.MergeRow = -1;
  // Graphics other than text stay out of merged areas and out of the
  // grouped column (the grouping carries texts only).
  if (s.MergeRow >= 0)
    for (int c = s.MergeCol; c <= s.MergeCol + s.MergeSpan - 1; ++c) s.Kinds[c] = TKind::Text;
  if (s.GroupCol >= 0) s.Kinds[s.GroupCol] = TKind::Text;
  std::vector<int> shownCols;
  for (int c = 1; c < kTwinCols; ++c)
    if (s.ColShown(c)) shownCols.push_back(c);
  if (rng.bounded(3) == 0 && !shownCols.empty()) s.RefusedCol = shownCols[rng.bounded(int(shownCols.size()))];
  s.SearchText = SearchTextOf(s);
  // (Drawn last, so that the draws above stay those of earlier seeds.)
  s.HeaderOpener = rng.bounded(2) == 0 ? fceDblClick : fceLeftClick;
  s.RowHeaderEdit = rng.bounded(6) == 0;
  // Headers edited with a right click, and with the program's combo boxes.
  if (rng.bounded(4) == 0) s.HeaderOpener = fceRightClick;
  s.HeaderEditor = TGridFixedCellEditor(rng.bounded(3));
  if (DropDowns)
    for (int c = 1; c < kTwinCols; ++c)
      if (rng.bounded(2) == 0 && s.Kinds[c] != TKind::Text)
        s.Kinds[c] = TKind(kTwinPlainKinds + int(rng.bounded(int(TKind::Count) - kTwinPlainKinds)));
  // (The texts a search looks for follow the kinds.)
  if (DropDowns) s.SearchText = SearchTextOf(s);
  // The footer's calculations, one per column: any on a column of numbers,
  // a count (of all, or of the distinct texts) or the program's own on one
  // of words.
  for (int c = 1; c < kTwinCols; ++c) {
    static const TColumnCalcType forWords[] = {acNONE, acCOUNT, acDISTINCT, acCUSTOM};
    const TColumnCalcType any = TColumnCalcType(1 + rng.bounded(int(acSTDDEV)));
    s.FooterCalcs[c] = Info(s.Kinds[c]).Numeric ? any : forWords[rng.bounded(4)];
    // A minimum, maximum or spread fails on a text that is no number (the
    // grid says so), and a grouping writes the group's value into the
    // first column's header rows: grouped grids add and count.
    if (s.GroupCol >= 0 && (s.FooterCalcs[c] == acMIN || s.FooterCalcs[c] == acMAX || s.FooterCalcs[c] == acSTDDEV))
      s.FooterCalcs[c] = acSUM;
  }
  if (s.SearchFooter && rng.bounded(3) == 0) s.SearchColumn = 1 + int(rng.bounded(kTwinCols - 1));
  // (Drawn after all the above.) A search footer of a grid that hides
  // columns searches one of them half the time, and the text searched for
  // follows the search column. Not in a grouped grid: the grouping takes a
  // column out after the search column was set, and the twin's fixed column
  // (its stand-in for a hidden search column) holds the groups' values. Nor
  // with the row headers edited: the person types into the stand-in column.
  const bool searchHidden = s.SearchFooter && s.GroupCol < 0;
  const bool standInKept = !s.RowHeaderEdit;
  if (searchHidden && standInKept && !s.HiddenCols.empty() && rng.bounded(2) == 0) {
    auto hidden = s.HiddenCols.begin();
    std::advance(hidden, rng.bounded(int(s.HiddenCols.size())));
    s.SearchColumn = *hidden;
  }
  // For the same reasons the search column drawn above for any footer is
  // not a hidden one in a grouped grid or with the row headers edited: the
  // footer searches every column.
  if ((s.GroupCol >= 0 || !standInKept) && s.SearchColumn >= 0 && !s.ColShown(s.SearchColumn)) s.SearchColumn = -1;
  if (searchHidden && s.SearchColumn >= 0 && !s.ColShown(s.SearchColumn)) s.SearchText = SearchTextOf(s);
  return s;
}

// ---------------------------------------------------------------------------
// The program's editor links

// A drop-down list that holds Alpha and Beta: a cell holding another text
// shows no item.
class TTwinListLink : public TEditLink {
 public:
  explicit TTwinListLink(TComponent* AOwner) : TEditLink(AOwner) {}
  ~TTwinListLink() override { delete FCombo; }
  TWinControl* GetEditControl() override { return FCombo; }
  void CreateEditor(TWinControl* AParent) override {
    if (FCombo) return;
    FCombo = new TComboBox(nullptr);
    FCombo->SetStyle(csDropDownList);
    FCombo->SetParent(AParent);
    FCombo->Items()->Add(u"Alpha"_qs);
    FCombo->Items()->Add(u"Beta"_qs);
    FCombo->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { EditKeyDown(Sender, Key, Shift); };
    FCombo->OnExit = [this](TObject* Sender) { EditExit(Sender); };
  }
  void DestroyEditor() override {
    delete FCombo;
    FCombo = nullptr;
  }
  QString GetEditorValue() override { return FCombo ? FCombo->Text() : QString(); }
  void SetEditorValue(const QString& S) override {
    if (FCombo) FCombo->SetText(S);
  }

 private:
  TComboBox* FCombo = nullptr;
};

// A checker that writes each text it checks with a capital first letter.
class TTwinChecker : public TKitStringGridCheck {
 public:
  explicit TTwinChecker(TComponent* AOwner) : TKitStringGridCheck(AOwner) {
    SetUseCorrect(true);
    SetGotoCell(true);
  }
  void Correct(int, int, QString& Result, const QString& Text) override {
    Result = Text;
    if (!Result.isEmpty()) Result[0] = Result[0].toUpper();
  }
};

// ---------------------------------------------------------------------------
// One grid of the pair, the actions on it and what it shows

struct TSnapshot {
  QStringList Events;
  QString Current;                   // current cell, selection
  QString Editor;                    // the open editor
  std::map<QString, QString> Texts;  // shown cells by identity
  std::map<QString, QString> Boxes;  // shown check boxes by identity
  QStringList Answers;               // what the action answered
  QImage Picture;
  QRect Unread;        // a part of the picture that shows the clock's time
  QStringList Broken;  // rules one grid broke on its own
};

// The differences A and B may rightly have.
struct TAccepted {
  const char* Name;
  const char* Reason;
};
const TAccepted kTwinAccepted[] = {
    {"saved files with SaveHiddenCells",
     "A writes the columns and node rows it hides (the setting asks for them); the twin has none: the files, and "
     "what the save tells the program (the cells it reads, the node rows it opens and closes again), are not "
     "compared, A is held to coming back exactly as it was"},
    {"the binary stream",
     "it is a copy of the whole grid, hidden columns, hidden rows and node spans included: not "
     "compared, A is held to coming back exactly as it was"},
    {"the value of a group's header",
     "an unmerged header keeps the value in column 1, hidden with it in A and shown in the twin's column 1: grouped "
     "grids that hide a column merge their headers, which show the value from the first shown column"},
    {"XML and JSON field names",
     "a field is named by its real column (a field description names the grid's columns, hidden "
     "or not): the names are left out of the comparison"},
    {"a date or time picker on a text that is no date",
     "it opens on the clock's time, which differs from one run to the next: its text and its part of the picture "
     "are not compared"},
    {"the footer's hidden rows",
     "with CalculateHiddenRows (its default) the footer counts the rows A hides: the walk's footers count the shown "
     "rows"},
    {"the footer's calculation of a hidden column",
     "the footer calculates every column, hidden ones included, so that a column shown again shows its value: A "
     "asks OnCalcFooter about the columns it hides, which the twin has not, and a hidden column's footer cell "
     "follows the rows: those questions and cells are not compared"},
    {"how often the footer is calculated",
     "a value stored into a merged area whose base column A hides recalculates that column's footer too, and a "
     "save that opens the rows of a contracted node and closes them again tells of the rows shown and hidden, "
     "which recalculates the footer, before the node does (the twin's node has no rows to open): the same footer "
     "cell asked for twice in a row, and the same pass over the footer repeated at once, are told once"},
    {"the glyph of a contracted node",
     "a click on it opens rows the twin does not have (the twin's node spans its own row only): the walk does not "
     "click there"},
    {"a search of hidden rows",
     "A also finds texts in the rows it hides: the walk searches for texts that only shown cells hold, and, as the "
     "search runs at each letter typed, with SearchHiddenRows for texts no beginning of which a hidden cell holds; "
     "text typed while the search footer's box has the focus is that text too"},
    {"the area of a hidden base column",
     "an area whose base column is hidden keeps its value in that column: its events may name the base column or "
     "the first shown one, both read the area's text, and that hidden cell changes with the area"},
    {"the filter and narrow-down settings",
     "A keeps the fixed row always (a narrow-down sets FixedRowAlways): the twin is built with it too"},
};

inline QString KeyName(WORD Key) {
  switch (Key) {
    case VK_F2: return u"F2"_qs;
    case VK_RETURN: return u"Enter"_qs;
    case VK_ESCAPE: return u"Escape"_qs;
    case VK_TAB: return u"Tab"_qs;
    case VK_LEFT: return u"Left"_qs;
    case VK_RIGHT: return u"Right"_qs;
    case VK_UP: return u"Up"_qs;
    case VK_DOWN: return u"Down"_qs;
    case VK_HOME: return u"Home"_qs;
    case VK_END: return u"End"_qs;
    case VK_SPACE: return u"Space"_qs;
    case VK_DELETE: return u"Delete"_qs;
    default: return QString::number(Key);
  }
}

enum class TAct {
  ClickCentre,
  ClickRight,
  ClickLeft,
  DblClick,
  RightClick,
  HeaderClick,
  HeaderDblClick,
  RowHeaderClick,
  RowHeaderDblClick,
  HeaderRightClick,
  RowHeaderRightClick,
  Drag,
  DragFromCurrent,
  Key,
  Type,
  FocusAway,
  SearchType,
  SearchNext,
  SearchPrevious,
  CheckGrid,
  CheckRange,
  SelectionCalcs,
  Save,
  Count
};

struct TAction {
  TAct Act = TAct::Key;
  int Col = 1, Row = 1;  // display
  int ToCol = 1, ToRow = 1;
  WORD Key = 0;
  TShiftState Shift;
  QString Text;
  int Which = 0;
  QString Describe() const {
    static const char* names[] = {"click centre",
                                  "click right edge",
                                  "click left",
                                  "double click",
                                  "right click",
                                  "header click",
                                  "header double click",
                                  "row header click",
                                  "row header double click",
                                  "header right click",
                                  "row header right click",
                                  "drag",
                                  "drag from the current cell",
                                  "key",
                                  "type",
                                  "focus away",
                                  "search type",
                                  "search next",
                                  "search previous",
                                  "check grid",
                                  "check range",
                                  "selection calculations",
                                  "save"};
    QString out = QString::fromLatin1(names[size_t(Act)]);
    switch (Act) {
      case TAct::Key: return out + u' ' + (Shift.Contains(ssShift) ? u"Shift+"_qs : QString()) + KeyName(Key);
      case TAct::Type: return out + QStringLiteral(" \"%1\"").arg(Text);
      case TAct::Drag: return out + QStringLiteral(" %1,%2 to %3,%4").arg(Col).arg(Row).arg(ToCol).arg(ToRow);
      case TAct::Save: return out + QStringLiteral(" %1").arg(Which);
      case TAct::SearchType: return out + QStringLiteral(" \"%1\"").arg(Text);
      default: break;
    }
    if (Act <= TAct::RowHeaderRightClick) out += QStringLiteral(" %1,%2").arg(Col).arg(Row);
    return out;
  }
};

inline QString ListDifference(const QStringList& A, const QStringList& B);

// The saves the walk makes, by number: CSV, the grid's text file, ASCII,
// HTML, XML, fixed width, JSON, a workbook (new, and a named sheet), a
// document, the text stream, the selection as CSV, HTML and JSON as texts,
// appended to a CSV, ASCII, HTML file and to a document, the selection as
// an HTML text, and (the last) the binary file, stream and the selection's
// binary stream.
constexpr int kTwinBinarySave = 19;
constexpr int kTwinSaves = 22;

class TTwinGrid {
 public:
  TTwinGrid(const TScenario& S, bool Twin) : FScenario(S), FTwin(Twin) {}
  ~TTwinGrid() {
    // The grid's handlers go quiet while it is freed.
    FFreeing = true;
    if (FGrid) {
      FGrid->SetEditLink(nullptr);
      FGrid->SetCellChecker(nullptr);
    }
    FLink.reset();
    FChecker.reset();
    FGrid.reset();
    FForm.reset();
  }

  void Build() {
    const TScenario& s = FScenario;
    FForm = std::make_unique<TForm>(nullptr);
    FForm->SetBounds(0, 0, 640, 420);
    FOther = Create<TEdit>(FForm.get());
    FOther->SetParent(FForm.get());
    FOther->SetBounds(560, 10, 60, 22);
    FGrid = CreateUnique<TKitStringGrid>(nullptr);
    TKitStringGrid& g = *FGrid;
    g.SetParent(FForm.get());
    g.SetBounds(0, 0, 540, 400);
    g.SetBorderStyle(bsNone);
    g.SetScrollBars(ssNone);
    g.SetDefaultColWidth(80);
    g.SetDefaultRowHeight(24);
    g.SetFixedRowHeight(24);
    // The columns and rows this grid holds.
    for (int c = 0; c < kTwinCols; ++c)
      if (!FTwin || s.ColShown(c)) FCols.push_back(c);
    for (int r = 0; r < kTwinRows; ++r)
      if (!FTwin || s.RowShown(r)) FRows.push_back(r);
    // The floating footer takes a row of its own after the data rows.
    if (s.Footer) FRows.push_back(kTwinRows);
    g.SetColCount(int(FCols.size()));
    g.SetRowCount(int(FRows.size()));
    g.SetFixedCols(1);
    g.SetFixedRows(1);
    g.SetCheckTrue(u"true"_qs);
    g.SetCheckFalse(u"false"_qs);
    TGridOptions options = g.Options();
    if (s.Editing) options = options + TGridOptions{goEditing};
    options = options + TGridOptions{goTabs};
    g.SetOptions(options);
    g.MouseActions()->SetRangeSelectAndEdit(s.RangeSelectAndEdit);
    g.MouseActions()->SetDirectEdit(s.DirectEdit);
    g.ControlLook()->SetDropDownAlwaysVisible(s.AlwaysVisible);
    g.ControlLook()->SetSpinButtonsAlwaysVisible(s.SpinAlways);
    g.DragDropSettings()->SetOleDropSource(s.OleSource);
    if (s.HeaderEdit) g.MouseActions()->SetFixedRowsEdit(s.HeaderOpener);
    if (s.RowHeaderEdit) g.MouseActions()->SetFixedColsEdit(s.HeaderOpener);
    g.SetSaveHiddenCells(s.SaveHiddenCells);
    g.SetValidChars(u"abcdefq0123456789"_qs);
    if (!s.NarrowRows.empty()) g.SetFixedRowAlways(true);

    for (size_t ci = 0; ci < FCols.size(); ++ci) {
      const int c = FCols[ci];
      if (c > 0) g.SetCells(int(ci), 0, QStringLiteral("C%1").arg(c));
      for (size_t ri = 1; ri < FRows.size(); ++ri) {
        const int r = FRows[ri];
        if (r == kTwinRows) {
          if (c == 0) g.SetCells(0, int(ri), u"F"_qs);
          continue;
        }
        if (c == 0) {
          QString id = QStringLiteral("R%1").arg(r);
          if (!s.NarrowRows.empty() && !s.NarrowRows.count(r)) id += u" k"_qs;
          if (s.FilterRows.count(r)) id += u" f"_qs;
          g.SetCells(0, int(ri), id);
          continue;
        }
        g.SetCells(int(ci), int(ri), StartText(s, c, r));
        const int rc = int(ci), rr = int(ri);
        switch (s.Kinds[c]) {
          case TKind::CheckBoxes: g.AddCheckBox(rc, rr, r % 2 == 1, false); break;
          case TKind::RadioGroup:
            // (The grid keeps the program's list of items.)
            if (FRadioItems.Count() == 0) {
              FRadioItems.Add(u"one"_qs);
              FRadioItems.Add(u"two"_qs);
            }
            g.AddRadio(rc, rr, 0, r % 2, &FRadioItems);
            break;
          case TKind::RadioButtons: g.AddRadioButton(rc, rr, r == 2); break;
          case TKind::CellButtons: g.AddButton(rc, rr, 40, 18, u"Go"_qs, haRight, vaCenter); break;
          case TKind::Comments:
            if (r % 2 == 0) g.AddComment(rc, rr, QStringLiteral("note %1").arg(r));
            break;
          case TKind::Rating: g.AddRating(rc, rr, 5, clYellow, clGray); break;
          case TKind::Expand: g.AddExpand(rc, rr, 40); break;
          default: break;
        }
      }
    }
    // A merged area: the columns of it this grid holds.
    if (s.MergeRow >= 0) {
      std::vector<int> held;
      for (int c = s.MergeCol; c < s.MergeCol + s.MergeSpan; ++c)
        if (RealOfCol(c) >= 0) held.push_back(RealOfCol(c));
      const int rr = RealOfRow(s.MergeRow);
      // (A twin that holds one column of the area merges it alone: its cell
      // takes the record every cell of an area has.)
      g.MergeCells(held.front(), rr, int(held.size()), 1);
      // The area's text is its base cell's (a hidden base column keeps it).
      g.SetCells(held.front(), rr, StartText(s, s.MergeCol, s.MergeRow));
    }
    // The floating footer calculates each column its own way (the
    // program's own calculation too).
    if (s.Footer) {
      g.SetFloatFormat(u"%.1f"_qs);
      g.FloatingFooter()->SetVisible(true);
      // The footer counts the shown rows (kTwinAccepted).
      g.FloatingFooter()->SetCalculateHiddenRows(false);
      for (size_t ci = 1; ci < FCols.size(); ++ci) g.FloatingFooter()->SetColumnCalc(int(ci), s.FooterCalcs[FCols[ci]]);
    }
    Hook();
    // Questions asked while the grid paints are not recorded: what a paint
    // covers is the window system's choice. Their answers show in the
    // picture.
    {
      TWndMethod previous = g.WindowProc();
      g.SetWindowProc([this, previous](TMessage& m) {
        const bool paint = m.Msg == WM_PAINT;
        const bool was = FPainting;
        if (paint) FPainting = true;
        previous(m);
        FPainting = was;
      });
    }
    if (s.Kinds[1] == TKind::Link || s.Kinds[2] == TKind::Link || s.Kinds[3] == TKind::Link ||
        s.Kinds[4] == TKind::Link || s.Kinds[5] == TKind::Link) {
      FLink = std::make_unique<gridedittest::TPlainEditLink>(nullptr);
      g.SetEditLink(FLink.get());
    }
    for (int c = 1; c < kTwinCols; ++c)
      if (s.Kinds[c] == TKind::ListLink) {
        FLink = std::make_unique<TTwinListLink>(nullptr);
        g.SetEditLink(FLink.get());
      }
    if (s.Checker) {
      FChecker = std::make_unique<TTwinChecker>(nullptr);
      g.SetCellChecker(FChecker.get());
    }
    if (s.SearchFooter) {
      g.SearchFooter()->SetVisible(true);
      g.SearchFooter()->SetSearchHiddenRows(s.SearchHiddenRows);
      g.SearchFooter()->SetSearchFromFocusCell(s.SearchFromFocusCell);
      g.SearchFooter()->SetShowResults(true);
      if (s.SearchColumn >= 0)
        g.SearchFooter()->SetSearchColumn(FTwin && !s.ColShown(s.SearchColumn) ? 0 : RealOfCol(s.SearchColumn));
    }
    // A hides what the scenario hides; the twin has none of it.
    if (!FTwin) {
      for (int c : s.HiddenCols) g.HideColumn(c);
      for (int r : s.HiddenRows) g.HideRow(r);
      if (!s.FilterRows.empty()) {
        g.Filter()->Add(0, u"!*f"_qs, foNONE);
        g.ApplyFilter();
      }
      if (!s.NarrowRows.empty()) g.NarrowDown(u"k"_qs, 0);
    }
    if (s.NodeRow >= 0) {
      const int rr = RealOfRow(s.NodeRow);
      g.AddNode(rr, FTwin ? 1 : s.NodeSpan);
      g.ContractNode(rr);
    }
    if (s.GroupCol >= 0) {
      // A merged header shows the group's value from its first shown
      // column; an unmerged one keeps it in column 1 (kTwinAccepted).
      if (!s.HiddenCols.empty()) g.Grouping()->SetMergeHeader(true);
      g.Group(RealOfCol(s.GroupCol));
    }
    // The identities of the grid's real columns and rows, read from the
    // header row and the fixed column (a grouping moved rows and made
    // header rows, named by their order).
    FColIds.clear();
    for (int c = 0; c < g.TotalColCount(); ++c) {
      const QString h = g.AllGridCells(c, 0);
      FColIds << (c == 0 ? u"C0"_qs : h);
    }
    FRowIds.clear();
    int groups = 0;
    for (int r = 0; r < g.RowCount() + g.NumHiddenRows(); ++r) {
      const QString t = g.AllGridCells(0, r).section(u' ', 0, 0);
      if (r == 0) FRowIds << u"R0"_qs;
      else if (t.startsWith(u'R') || t == u"F"_qs) FRowIds << t;
      else FRowIds << QStringLiteral("G%1").arg(++groups);
    }
    if (qEnvironmentVariableIsSet("KITGRID_TWIN_TRACE"))
      std::cout << (FTwin ? "B" : "A") << " columns " << qPrintable(FColIds.join(u',')) << ", rows "
                << qPrintable(FRowIds.join(u',')) << std::endl;
    if (s.Footer) g.CalcFooter(-1);
    ASSERT_TRUE(vcltest::ShowAndActivate(FForm.get()));
    g.SetFocus();
    vcltest::Pump();
    FHiddenBefore = HiddenCells();
  }

  TKitStringGrid& Grid() { return *FGrid; }

  // --- naming what an event names

  // The column an event names; with its row, the hidden base cell of a
  // merged area is named by the area's first shown column, where the
  // twin's area has its base (kTwinAccepted).
  QString ColName(const char* Event, int ACol, int ARow = -1) const {
    if (FFreeing) return QString();
    const TCoordKind kind = CoordinateKinds().value(QString::fromLatin1(Event));
    TKitStringGrid& g = *FGrid;
    int real = ACol;
    if (kind.Column == u"display"_qs) {
      if (ACol < 0 || ACol >= g.ColCount()) return QStringLiteral("?%1").arg(ACol);
      real = g.RealColIndex(ACol);
    } else if (kind.Column != u"real"_qs) {
      return QStringLiteral("<%1 has no column kind>").arg(QString::fromLatin1(Event));
    }
    if (real < 0 || real >= FColIds.size()) return QStringLiteral("?%1").arg(ACol);
    const int row = ShownRow(Event, ARow);
    if (row >= 0 && g.IsHiddenColumn(real) && g.IsMergedCell(real, row) && g.BaseCell(real, row).X == real) {
      int first = 0, last = -1;
      if (g.ShownAreaCols(real, row, first, last)) real = g.RealColIndex(first);
    }
    return FColIds[real];
  }
  // The display row an event's row names, -1 when none or hidden.
  int ShownRow(const char* Event, int ARow) const {
    if (ARow < 0 || FFreeing) return -1;
    const TCoordKind kind = CoordinateKinds().value(QString::fromLatin1(Event));
    TKitStringGrid& g = *FGrid;
    QString rowKind = kind.Row;
    if (rowKind == u"found"_qs) rowKind = FScenario.SearchHiddenRows ? u"real"_qs : u"display"_qs;
    // The walk's footers leave the hidden rows out: the footer row is shown.
    if (rowKind == u"footer"_qs) rowKind = u"display"_qs;
    if (rowKind == u"display"_qs) return ARow < g.RowCount() ? ARow : -1;
    if (rowKind != u"real"_qs || ARow >= g.RowCount() + g.NumHiddenRows() || g.IsHiddenRow(ARow)) return -1;
    return g.RealToDisplRow(ARow);
  }
  // Nth: which of the event's rows (the first names the shown row, the
  // second its real row, for the kind "display, real").
  QString RowName(const char* Event, int ARow, int Nth = 0) const {
    if (FFreeing) return QString();
    const TCoordKind kind = CoordinateKinds().value(QString::fromLatin1(Event));
    TKitStringGrid& g = *FGrid;
    int real = ARow;
    // A found cell's row is real when the search takes hidden rows in.
    QString rowKind = kind.Row;
    if (rowKind == u"display, real"_qs) rowKind = Nth == 0 ? u"display"_qs : u"real"_qs;
    if (rowKind == u"pick"_qs) rowKind = g.RowSelectByRealRow() ? u"real"_qs : u"display"_qs;
    if (rowKind == u"found"_qs) rowKind = FScenario.SearchHiddenRows ? u"real"_qs : u"display"_qs;
    if (rowKind == u"footer"_qs) rowKind = u"display"_qs;
    if (rowKind == u"display"_qs) {
      if (ARow < 0 || ARow >= g.RowCount()) return QStringLiteral("?%1").arg(ARow);
      real = g.DisplToRealRow(ARow);
    } else if (rowKind != u"real"_qs) {
      return QStringLiteral("<%1 has no row kind>").arg(QString::fromLatin1(Event));
    }
    if (real < 0 || real >= FRowIds.size()) return QStringLiteral("?%1").arg(ARow);
    return FRowIds[real];
  }
  void Note(const char* Event, int ACol, int ARow, const QString& Extra = QString()) {
    FEvents << QStringLiteral("%1 %2 %3%4")
                   .arg(QString::fromLatin1(Event), ColName(Event, ACol, ARow), RowName(Event, ARow),
                        Extra.isEmpty() ? QString() : u' ' + Extra);
  }
  void NoteCol(const char* Event, int ACol, const QString& Extra = QString()) {
    FEvents << QStringLiteral("%1 %2%3").arg(QString::fromLatin1(Event), ColName(Event, ACol),
                                             Extra.isEmpty() ? QString() : u' ' + Extra);
  }
  void NoteRow(const char* Event, int ARow, const QString& Extra = QString()) {
    FEvents << QStringLiteral("%1 %2%3").arg(QString::fromLatin1(Event), RowName(Event, ARow),
                                             Extra.isEmpty() ? QString() : u' ' + Extra);
  }
  // --- every other event of the table, recorded as it is told

  // An argument's number when it is a column or a row (an int), else none.
  static int ArgNumber(int Value) { return Value; }
  template <class T>
  static int ArgNumber(const T&) {
    return std::numeric_limits<int>::min();
  }
  // A rectangle argument of cells as "left top to right bottom", by the
  // event's kinds; empty for any other argument.
  QString ArgRect(const char* Event, const TGridRect& R) const {
    return QStringLiteral("%1 %2 to %3 %4")
        .arg(ColName(Event, R.Left, R.Top), RowName(Event, R.Top), ColName(Event, R.Right, R.Bottom),
             RowName(Event, R.Bottom));
  }
  // (OnCellsChanged's rectangle is one of cells; the drawing events' are
  // pixels.)
  QString ArgRect(const char* Event, const TRect& R) const {
    if (std::string_view(Event) != "OnCellsChanged") return QString();
    return ArgRect(Event, TGridRect{R.Left, R.Top, R.Right, R.Bottom});
  }
  template <class T>
  QString ArgRect(const char*, const T&) const {
    return QString();
  }
  // A text argument, quoted (its first 24 characters); empty for any other.
  static QString ArgText(const QString& Text) {
    return u'"' + (Text.size() > 24 ? Text.left(24) + u"..."_qs : Text) + u'"';
  }
  template <class T>
  static QString ArgText(const T&) {
    return QString();
  }
  // The grid's questions: asked as it paints, measures, sorts, filters,
  // saves, loads, prints and shows hints, as often as that work needs, in an
  // order of its own (and A's saves with SaveHiddenCells read the cells it
  // hides). Each is held to naming a cell that exists by the table's kind;
  // their answers, left as the grid gives them, show in the picture and the
  // texts.
  static bool IsQuestion(std::string_view Name) {
    static const std::set<std::string_view> questions{
        "OnGetCellGradient",  "OnGetCellBorder",   "OnGetCellBorderProp", "OnGetCellPrintBorder",
        "OnGetCellPrintColor", "OnGetCheckTrue",   "OnGetCheckFalse",     "OnGetDisplText",
        "OnGetDisplWideText",  "OnGetFloatFormat", "OnGetFormat",         "OnGetWordWrap",
        "OnGetEditMask",       "OnGetCellCursor",  "OnHasFilterEdit",     "OnIsFixedHoverCell",
        "OnIsPasswordCell",    "OnProgressColor",  "OnCustomCellBkgDraw", "OnCustomCellDraw",
        "OnCustomCellSize",    "OnDrawCell",       "OnPaintFooter",       "OnRawCompare",
        "OnCustomFilter",      "OnSaveCell",       "OnLoadCell",          "OnPrintSetColumnWidth",
        "OnPrintSetRowHeight", "OnPrintNewPage",   "OnCellBalloon",       "OnGridHint",
        "OnGridWideHint",      "OnOfficeHint",     "OnAnchorHint",        "OnScrollHint",
        "OnCanShowFixedDropDown", "OnDragScroll",  "OnRowSize",           "OnColumnSize"};
    return questions.count(Name) > 0;
  }
  // One argument as a coordinate of the event ('c' a column, 'r' a row, the
  // Nth row of the event), named by the table's kind.
  struct TCoordArg {
    int At;  // the argument's place (0: the sender)
    char Is;
  };
  // Records Event: told with the cells its arguments at Coords name, and
  // with every rectangle of cells among its arguments, unless the grid is
  // painting (what a paint covers is the window system's choice; the
  // answers show in the picture) or going. The handler answers nothing: the
  // grid goes on as without one.
  template <class... A>
  void Record(std::function<void(A...)>& Event, const char* Name, std::initializer_list<TCoordArg> Coords = {}) {
    Hooked(Event, Name);
    Event = [this, Name, coords = std::vector<TCoordArg>(Coords)](A... Args) {
      // (While the grid is built its columns have no names yet.)
      if (FPainting || FFreeing || !FGrid || FColIds.isEmpty()) return;
      const int values[] = {ArgNumber(Args)...};
      int firstRow = -1;
      for (const TCoordArg& c : coords)
        if (c.Is == 'r') {
          firstRow = values[c.At];
          break;
        }
      QStringList parts{QString::fromLatin1(Name)};
      int nth = 0;
      for (const TCoordArg& c : coords)
        parts << (c.Is == 'c' ? ColName(Name, values[c.At], firstRow) : RowName(Name, values[c.At], nth++));
      for (const QString& r : {ArgRect(Name, Args)...})
        if (!r.isEmpty()) parts << r;
      if (IsQuestion(Name)) {
        // A cell that exists: a name the grid's cells do not give ("?n"
        // for a number n of 0 or more) is a question about no cell.
        for (qsizetype i = 1; i < parts.size(); ++i)
          if (parts[i].startsWith(u'?') && !parts[i].startsWith(u"?-"_qs)) {
            FBroken << QStringLiteral("%1 asked about no cell").arg(parts.join(u' '));
            break;
          }
        return;
      }
      for (const QString& t : {ArgText(Args)...})
        if (!t.isEmpty()) parts << t;
      FEvents << parts.join(u' ');
      // The editor's text taken into the cell is a new text: the same text
      // told again is none.
      if (std::string_view(Name) == "OnSetEditText") {
        if (FEvents.constLast() == FLastSetEditText)
          FBroken << QStringLiteral("%1 told again with its text unchanged").arg(FLastSetEditText);
        FLastSetEditText = FEvents.constLast();
      }
    };
  }
  // Event, named Name, is one the walk records: the walk's handler is
  // assigned to it next.
  template <class F>
  F& Hooked(F& Event, const char* Name) {
    FRecorded.insert(QString::fromLatin1(Name), [&Event] { return static_cast<bool>(Event); });
    return Event;
  }
  // The events the walk records, by name, each with whether its handler is
  // assigned on the grid.
  const QHash<QString, std::function<bool()>>& Recorded() const { return FRecorded; }

  // The column identity a question names (the handler reads the cell it
  // was told about by the table's kind).
  int AskedCol(const char* Event, int ACol, int ARow = -1) const {
    const QString name = ColName(Event, ACol, ARow);
    return name.startsWith(u'C') ? name.mid(1).toInt() : -1;
  }

  // --- the grid's events and questions
  void Hook() {
    TKitStringGrid& g = *FGrid;
    const TScenario& s = FScenario;
    Hooked(g.OnClickCell, "OnClickCell") = [this](TObject*, int ARow, int ACol) { Note("OnClickCell", ACol, ARow); };
    Hooked(g.OnCanClickCell, "OnCanClickCell") = [this](TObject*, int ARow, int ACol, bool&) { Note("OnCanClickCell", ACol, ARow); };
    Hooked(g.OnDblClickCell, "OnDblClickCell") = [this](TObject*, int ARow, int ACol) { Note("OnDblClickCell", ACol, ARow); };
    Hooked(g.OnRightClickCell, "OnRightClickCell") = [this](TObject*, int ARow, int ACol) { Note("OnRightClickCell", ACol, ARow); };
    Hooked(g.OnFixedCellClick, "OnFixedCellClick") = [this](TObject*, int ACol, int ARow) { Note("OnFixedCellClick", ACol, ARow); };
    Hooked(g.OnCheckBoxClick, "OnCheckBoxClick") = [this](TObject*, int ACol, int ARow, bool State) {
      Note("OnCheckBoxClick", ACol, ARow, State ? u"on"_qs : u"off"_qs);
    };
    Hooked(g.OnCheckBoxChange, "OnCheckBoxChange") = [this](TObject*, int ACol, int ARow, bool State) {
      Note("OnCheckBoxChange", ACol, ARow, State ? u"on"_qs : u"off"_qs);
    };
    Hooked(g.OnCheckBoxMouseUp, "OnCheckBoxMouseUp") = [this](TObject*, int ACol, int ARow, bool State) {
      Note("OnCheckBoxMouseUp", ACol, ARow, State ? u"on"_qs : u"off"_qs);
    };
    Hooked(g.OnRadioClick, "OnRadioClick") = [this](TObject*, int ACol, int ARow, int AIdx) {
      Note("OnRadioClick", ACol, ARow, QString::number(AIdx));
    };
    Hooked(g.OnRadioButtonClick, "OnRadioButtonClick") = [this](TObject*, int ACol, int ARow) { Note("OnRadioButtonClick", ACol, ARow); };
    Hooked(g.OnRadioMouseUp, "OnRadioMouseUp") = [this](TObject*, int ACol, int ARow, int AIdx) {
      Note("OnRadioMouseUp", ACol, ARow, QString::number(AIdx));
    };
    Hooked(g.OnButtonClick, "OnButtonClick") = [this](TObject*, int ACol, int ARow) { Note("OnButtonClick", ACol, ARow); };
    Hooked(g.OnEllipsClick, "OnEllipsClick") = [this](TObject*, int ACol, int ARow, QString& S) {
      Note("OnEllipsClick", ACol, ARow, S);
      S = S + u"+"_qs;
    };
    Hooked(g.OnEditCellDone, "OnEditCellDone") = [this](TObject*, int ACol, int ARow) {
      Note("OnEditCellDone", ACol, ARow);
      FLastEditChange.clear();
    };
    Hooked(g.OnCellValidate, "OnCellValidate") = [this](TObject*, int ACol, int ARow, QString& Value, bool& Valid) {
      Note("OnCellValidate", ACol, ARow, Value);
      // A value with a "q" is refused.
      if (Value.contains(u'q')) Valid = false;
    };
    Hooked(g.OnEditChange, "OnEditChange") = [this](TObject*, int ACol, int ARow, const QString& Value) {
      Note("OnEditChange", ACol, ARow, Value);
      // An editor's change is a new text: the same text told again is none.
      const QString told = FEvents.constLast();
      if (told == FLastEditChange) FBroken << QStringLiteral("%1 told again with its text unchanged").arg(told);
      FLastEditChange = told;
    };
    Hooked(g.OnComboChange, "OnComboChange") = [this](TObject*, int ACol, int ARow, int AItemIndex, const QString& ASelection) {
      Note("OnComboChange", ACol, ARow, QStringLiteral("%1 %2").arg(AItemIndex).arg(ASelection));
    };
    Hooked(g.OnComboCloseUp, "OnComboCloseUp") = [this](TObject*, int ARow, int ACol) { Note("OnComboCloseUp", ACol, ARow); };
    Hooked(g.OnComboDropDown, "OnComboDropDown") = [this](TObject*, int ARow, int ACol) { Note("OnComboDropDown", ACol, ARow); };
    Hooked(g.OnOleDrag, "OnOleDrag") = [this](TObject*, int ARow, int ACol, const QString& Data, bool& Allow) {
      Note("OnOleDrag", ACol, ARow, Data);
      // No drag loop in the walk: the drag is refused once named.
      Allow = false;
    };
    Hooked(g.OnSelectCell, "OnSelectCell") = [this](TObject*, int ACol, int ARow, bool&) { Note("OnSelectCell", ACol, ARow); };
    Hooked(g.OnCellChanging, "OnCellChanging") = [this](TObject*, int OldRow, int OldCol, int NewRow, int NewCol, bool&) {
      Note("OnCellChanging", OldCol, OldRow,
           QStringLiteral("to %1 %2").arg(ColName("OnCellChanging", NewCol), RowName("OnCellChanging", NewRow)));
    };
    Hooked(g.OnRatingChange, "OnRatingChange") = [this](TObject*, int ACol, int ARow, double& NewRate, bool&) {
      Note("OnRatingChange", ACol, ARow, QString::number(NewRate));
    };
    Hooked(g.OnExpandClick, "OnExpandClick") = [this](TObject*, int ACol, int ARow, bool Expanded) {
      Note("OnExpandClick", ACol, ARow, Expanded ? u"open"_qs : u"closed"_qs);
    };
    Hooked(g.OnSpinClick, "OnSpinClick") = [this](TObject*, int ACol, int ARow, int AValue, bool Up) {
      Note("OnSpinClick", ACol, ARow, QStringLiteral("%1 %2").arg(AValue).arg(Up));
    };
    Hooked(g.OnSearchFooterAction, "OnSearchFooterAction") = [this](TObject*, const QString& Value, int ACol, int ARow, TSearchAction) {
      Note("OnSearchFooterAction", ACol, ARow, Value);
    };
    Hooked(g.OnBeforeEdit, "OnBeforeEdit") = [this](TObject*, int ARow, int ACol, bool&) {
      Note("OnBeforeEdit", ACol, ARow);
      FLastEditChange.clear();
      FLastSetEditText.clear();
    };
    Hooked(g.OnGetEditorProp, "OnGetEditorProp") = [this](TObject*, int ACol, int ARow, TObject*) { Note("OnGetEditorProp", ACol, ARow); };
    Hooked(g.OnFixedEdit, "OnFixedEdit") = [this](TObject*, int ACol, int ARow, TGridFixedCellEditor& Editor, TStrings* Items) {
      Note("OnFixedEdit", ACol, ARow);
      // A combo box of the program's values ("q" among them, which the
      // program rejects), or an edit.
      Editor = FScenario.HeaderEditor;
      if (Editor != fceEdit && Items) {
        Items->Clear();
        for (const QString& item : {u"head"_qs, u"quota"_qs, u"x1"_qs, ColName("OnFixedEdit", ACol)}) Items->Add(item);
      }
    };
    Hooked(g.OnClickSort, "OnClickSort") = [this](TObject*, int ACol) { NoteCol("OnClickSort", ACol); };
    Hooked(g.OnColChanging, "OnColChanging") = [this](TObject*, int OldCol, int NewCol, bool&) {
      FEvents << QStringLiteral("OnColChanging %1 %2")
                     .arg(ColName("OnColChanging", OldCol), ColName("OnColChanging", NewCol));
    };
    Hooked(g.OnRowChanging, "OnRowChanging") = [this](TObject*, int OldRow, int NewRow, bool&) {
      FEvents << QStringLiteral("OnRowChanging %1 %2")
                     .arg(RowName("OnRowChanging", OldRow), RowName("OnRowChanging", NewRow));
    };

    // Questions, answered by the identity of the cell they name.
    Hooked(g.OnGetEditorType, "OnGetEditorType") = [this](TObject*, int ACol, int ARow, TEditorType& AEditor) {
      const int c = AskedCol("OnGetEditorType", ACol, ARow);
      // The program gives its editors to data rows; a group's header or a
      // footer is edited as text.
      const bool dataRow = RowName("OnGetEditorType", ARow).startsWith(u'R');
      if (c > 0) AEditor = dataRow ? Info(FScenario.Kinds[c]).Editor : edNormal;
      // A date or time picker is given to a cell that holds a date or time
      // (the table's kinds: a real column and a display row): one on any
      // other text would open on the clock's time.
      const char holds = c > 0 ? HoldsOf(FScenario.Kinds[c]) : 0;
      if (c > 0 && holds && ACol >= 0 && ACol < FGrid->TotalColCount() && ARow >= 0 && ARow < FGrid->RowCount()) {
        const QString text = FGrid->Cells(ACol, ARow);
        TDateTime v = 0;
        const bool reads = holds == 'd'   ? TryStrToDate(text, v)
                           : holds == 't' ? TryStrToTime(text, v)
                                          : TryStrToDateTime(text, v);
        if (!reads) AEditor = edNormal;
      } else if (c < 0) AEditor = edNone;  // a column the program does not know
    };
    Hooked(g.OnCanEditCell, "OnCanEditCell") = [this](TObject*, int ARow, int ACol, bool& CanEdit) {
      if (!FPainting) Note("OnCanEditCell", ACol, ARow);
      const int c = AskedCol("OnCanEditCell", ACol, ARow);
      if (c < 0 || c == FScenario.RefusedCol || FScenario.HiddenCols.count(c)) CanEdit = false;
    };
    Hooked(g.OnHasSpinEdit, "OnHasSpinEdit") = [this](TObject*, int ACol, int ARow, bool& HasSpinEdit) {
      const int c = AskedCol("OnHasSpinEdit", ACol, ARow);
      const TKind k = c > 0 ? FScenario.Kinds[c] : TKind::Text;
      HasSpinEdit = k == TKind::Spin || k == TKind::FloatSpin || k == TKind::TimeSpin || k == TKind::DateSpin;
    };
    Hooked(g.OnHasEditBtn, "OnHasEditBtn") = [this](TObject*, int ACol, int ARow, bool& HasEditBtn) {
      const int c = AskedCol("OnHasEditBtn", ACol, ARow);
      const TKind k = c > 0 ? FScenario.Kinds[c] : TKind::Text;
      HasEditBtn = k == TKind::EditBtn || k == TKind::MaskEditBtn || k == TKind::UnitEdit ||
                   k == TKind::NumericEditBtn || k == TKind::FloatEditBtn || k == TKind::NumericUnitEdit ||
                   k == TKind::FloatUnitEdit;
    };
    Hooked(g.OnHasComboBox, "OnHasComboBox") = [this](TObject*, int ACol, int ARow, bool& HasComboBox) {
      const int c = AskedCol("OnHasComboBox", ACol, ARow);
      const TKind k = c > 0 ? FScenario.Kinds[c] : TKind::Text;
      HasComboBox = k == TKind::ComboEdit || k == TKind::ComboList || int(k) >= kTwinPlainKinds;
    };
    Hooked(g.OnGetCellColor, "OnGetCellColor") = [this](TObject*, int ARow, int ACol, TGridDrawState, TBrush* ABrush, TFont*) {
      if (ARow < 1 && ACol < 1) return;
      const int c = AskedCol("OnGetCellColor", ACol, ARow);
      // Each column its own tint; one the program does not know stands out.
      static const TColor tints[] = {clWindow,         TColor(0xF0FFF0), TColor(0xFFF0F0),
                                     TColor(0xF0F0FF), TColor(0xF0FFFF), TColor(0xFFFFF0)};
      if (c < 0) ABrush->SetColor(clRed);
      else if (c > 0 && c < kTwinCols && ARow > 0) ABrush->SetColor(tints[c]);
    };
    Hooked(g.OnGetAlignment, "OnGetAlignment") = [this](TObject*, int ARow, int ACol, TAlignment& HAlign, TVAlignment&) {
      if (ARow < 1) return;
      const int c = AskedCol("OnGetAlignment", ACol, ARow);
      if (c > 0 && c % 2 == 0) HAlign = taRightJustify;
    };
    Hooked(g.OnIsFixedCell, "OnIsFixedCell") = [](TObject*, int, int, bool&) {};
    // The program's column calculation: the number of the column asked for.
    Hooked(g.OnColumnCalc, "OnColumnCalc") = [this](TObject*, int ACol, int FromRow, int ToRow, double& Res) {
      Note("OnColumnCalc", ACol, FromRow, QStringLiteral("to %1").arg(RowName("OnColumnCalc", ToRow)));
      Res = AskedCol("OnColumnCalc", ACol);
    };
    // The program's footer calculation: the cell it was asked for, by name.
    // (While the grid is built its columns have no names yet: the footer is
    // calculated again once they have.)
    Hooked(g.OnCalcFooter, "OnCalcFooter") = [this](TObject*, int ACol, int ARow, QString& Value) {
      if (FColIds.isEmpty()) return;
      // A calculates the columns it hides too (kTwinAccepted).
      // A footer cell calculated again at once is told once (kTwinAccepted).
      if (!FGrid->IsHiddenColumn(ACol)) {
        const qsizetype before = FEvents.size();
        Note("OnCalcFooter", ACol, ARow);
        if (before > 0 && FEvents[before - 1] == FEvents.last()) FEvents.removeLast();
      }
      Value = ColName("OnCalcFooter", ACol) + u' ' + RowName("OnCalcFooter", ARow);
    };
    (void)s;
    RecordTheOthers();
  }

  // Every other event of the table of kinds, recorded as it is told (the
  // handlers answer nothing: the grid goes on as without them).
  void RecordTheOthers() {
    TKitStringGrid& g = *FGrid;
    Record(g.OnAnchorClick, "OnAnchorClick", {{1, 'r'}, {2, 'c'}});
    Record(g.OnAnchorEnter, "OnAnchorEnter", {{1, 'r'}, {2, 'c'}});
    Record(g.OnAnchorExit, "OnAnchorExit", {{1, 'r'}, {2, 'c'}});
    Record(g.OnAnchorHint, "OnAnchorHint", {{1, 'r'}, {2, 'c'}});
    Record(g.OnAutoAddRow, "OnAutoAddRow", {{1, 'r'}});
    Record(g.OnAutoAdvance, "OnAutoAdvance", {{1, 'r'}, {2, 'c'}, {3, 'r'}, {4, 'c'}});
    Record(g.OnAutoDeleteRow, "OnAutoDeleteRow", {{1, 'r'}});
    Record(g.OnAutoInsertCol, "OnAutoInsertCol", {{1, 'c'}});
    Record(g.OnAutoInsertRow, "OnAutoInsertRow", {{1, 'r'}});
    Record(g.OnBeforeContractNode, "OnBeforeContractNode", {{1, 'r'}, {2, 'r'}});
    Record(g.OnBeforeExpandNode, "OnBeforeExpandNode", {{1, 'r'}, {2, 'r'}});
    Record(g.OnCanDeleteRow, "OnCanDeleteRow", {{1, 'r'}});
    Record(g.OnCanDisjunctRowSelectDrag, "OnCanDisjunctRowSelectDrag", {{1, 'r'}});
    Record(g.OnCanInsertRow, "OnCanInsertRow", {{1, 'r'}});
    Record(g.OnCanShowFixedDropDown, "OnCanShowFixedDropDown", {{1, 'c'}});
    Record(g.OnCanSort, "OnCanSort", {{1, 'c'}});
    Record(g.OnCellBalloon, "OnCellBalloon", {{1, 'c'}, {2, 'r'}});
    Record(g.OnCellValidateWide, "OnCellValidateWide", {{1, 'c'}, {2, 'r'}});
    Record(g.OnCellsChanged, "OnCellsChanged");
    Record(g.OnCheckBoxCanToggle, "OnCheckBoxCanToggle", {{1, 'c'}, {2, 'r'}});
    Record(g.OnClipboardAfterPasteCell, "OnClipboardAfterPasteCell", {{1, 'c'}, {2, 'r'}});
    Record(g.OnClipboardAfterPasteWideCell, "OnClipboardAfterPasteWideCell", {{1, 'c'}, {2, 'r'}});
    Record(g.OnClipboardBeforePasteCell, "OnClipboardBeforePasteCell", {{1, 'c'}, {2, 'r'}});
    Record(g.OnClipboardBeforePasteWideCell, "OnClipboardBeforePasteWideCell", {{1, 'c'}, {2, 'r'}});
    Record(g.OnClipboardCopyDone, "OnClipboardCopyDone");
    Record(g.OnClipboardCutDone, "OnClipboardCutDone");
    Record(g.OnClipboardPasteDone, "OnClipboardPasteDone");
    Record(g.OnColDisjunctSelect, "OnColDisjunctSelect", {{1, 'c'}});
    Record(g.OnColDisjunctSelected, "OnColDisjunctSelected", {{1, 'c'}});
    Record(g.OnColorSelect, "OnColorSelect", {{1, 'c'}, {2, 'r'}});
    Record(g.OnColorSelected, "OnColorSelected", {{1, 'c'}, {2, 'r'}});
    Record(g.OnColumnMove, "OnColumnMove", {{1, 'c'}});
    Record(g.OnColumnMoved, "OnColumnMoved", {{1, 'c'}, {2, 'c'}});
    Record(g.OnColumnMoving, "OnColumnMoving", {{1, 'c'}});
    Record(g.OnColumnSize, "OnColumnSize", {{1, 'c'}});
    Record(g.OnColumnSizing, "OnColumnSizing", {{1, 'c'}});
    Record(g.OnComboObjectChange, "OnComboObjectChange", {{1, 'c'}, {2, 'r'}});
    Record(g.OnContractNode, "OnContractNode", {{1, 'r'}, {2, 'r'}});
    Record(g.OnControlClick, "OnControlClick", {{1, 'r'}, {2, 'c'}});
    Record(g.OnControlComboList, "OnControlComboList", {{1, 'r'}, {2, 'c'}});
    Record(g.OnControlComboSelect, "OnControlComboSelect", {{1, 'r'}, {2, 'c'}});
    Record(g.OnControlEditDone, "OnControlEditDone", {{1, 'r'}, {2, 'c'}});
    Record(g.OnCustomCellBkgDraw, "OnCustomCellBkgDraw", {{2, 'c'}, {3, 'r'}});
    Record(g.OnCustomCellDraw, "OnCustomCellDraw", {{2, 'c'}, {3, 'r'}});
    Record(g.OnCustomCellSize, "OnCustomCellSize", {{2, 'c'}, {3, 'r'}});
    Record(g.OnCustomFilter, "OnCustomFilter", {{1, 'r'}});
    Record(g.OnDatePickerCloseUp, "OnDatePickerCloseUp", {{1, 'r'}, {2, 'c'}});
    Record(g.OnDatePickerDropDown, "OnDatePickerDropDown", {{1, 'r'}, {2, 'c'}});
    Record(g.OnDateSpinClick, "OnDateSpinClick", {{1, 'c'}, {2, 'r'}});
    Record(g.OnDateTimeChange, "OnDateTimeChange", {{1, 'c'}, {2, 'r'}});
    Record(g.OnDragScroll, "OnDragScroll", {{1, 'r'}, {2, 'c'}});
    Record(g.OnDrawCell, "OnDrawCell", {{1, 'c'}, {2, 'r'}});
    Record(g.OnDropDownFooterButtonClick, "OnDropDownFooterButtonClick", {{1, 'c'}, {2, 'r'}});
    Record(g.OnDropDownHeaderButtonClick, "OnDropDownHeaderButtonClick", {{1, 'c'}, {2, 'r'}});
    Record(g.OnEndColumnSize, "OnEndColumnSize", {{1, 'c'}});
    Record(g.OnEndRowSize, "OnEndRowSize", {{1, 'r'}});
    Record(g.OnExpandNode, "OnExpandNode", {{1, 'r'}, {2, 'r'}});
    Record(g.OnFilterCheck, "OnFilterCheck", {{1, 'c'}});
    Record(g.OnFilterCheckClick, "OnFilterCheckClick", {{1, 'c'}});
    Record(g.OnFilterCheckMouseDown, "OnFilterCheckMouseDown", {{1, 'c'}});
    Record(g.OnFilterClose, "OnFilterClose", {{1, 'c'}});
    Record(g.OnFilterEditDone, "OnFilterEditDone", {{1, 'c'}});
    Record(g.OnFilterEditUpdate, "OnFilterEditUpdate", {{1, 'c'}});
    Record(g.OnFilterSelect, "OnFilterSelect", {{1, 'c'}});
    Record(g.OnFilterShow, "OnFilterShow", {{1, 'c'}});
    Record(g.OnFixedDropDownClick, "OnFixedDropDownClick", {{1, 'c'}, {2, 'r'}});
    Record(g.OnFloatSpinClick, "OnFloatSpinClick", {{1, 'c'}, {2, 'r'}});
    Record(g.OnGetCellBorder, "OnGetCellBorder", {{1, 'r'}, {2, 'c'}});
    Record(g.OnGetCellBorderProp, "OnGetCellBorderProp", {{1, 'r'}, {2, 'c'}});
    Record(g.OnGetCellCursor, "OnGetCellCursor", {{1, 'c'}, {2, 'r'}});
    Record(g.OnGetCellGradient, "OnGetCellGradient", {{1, 'r'}, {2, 'c'}});
    Record(g.OnGetCellPrintBorder, "OnGetCellPrintBorder", {{1, 'r'}, {2, 'c'}});
    Record(g.OnGetCellPrintColor, "OnGetCellPrintColor", {{1, 'r'}, {2, 'c'}});
    Record(g.OnGetCheckFalse, "OnGetCheckFalse", {{1, 'c'}, {2, 'r'}});
    Record(g.OnGetCheckTrue, "OnGetCheckTrue", {{1, 'c'}, {2, 'r'}});
    Record(g.OnGetColumnFilter, "OnGetColumnFilter", {{1, 'c'}});
    Record(g.OnGetDisplText, "OnGetDisplText", {{1, 'c'}, {2, 'r'}});
    Record(g.OnGetDisplWideText, "OnGetDisplWideText", {{1, 'c'}, {2, 'r'}});
    Record(g.OnGetEditMask, "OnGetEditMask", {{1, 'c'}, {2, 'r'}});
    Record(g.OnGetEditText, "OnGetEditText", {{1, 'c'}, {2, 'r'}});
    // (A click-cell event by type, its first number the column.)
    Record(g.OnGetEditorPropInt, "OnGetEditorPropInt", {{1, 'c'}, {2, 'r'}});
    Record(g.OnGetFloatFormat, "OnGetFloatFormat", {{1, 'c'}, {2, 'r'}});
    // A handler there formats every number with the grid's float format
    // unless it says no: the walk's says no, as having none does.
    g.OnGetFloatFormat = [recorded = g.OnGetFloatFormat](TObject* Sender, int ACol, int ARow, bool& IsFloat,
                                                         QString& FloatFormat) {
      recorded(Sender, ACol, ARow, IsFloat, FloatFormat);
      IsFloat = false;
    };
    Record(g.OnGetFormat, "OnGetFormat", {{1, 'c'}});
    Record(g.OnGetWordWrap, "OnGetWordWrap", {{1, 'c'}, {2, 'r'}});
    Record(g.OnGridHint, "OnGridHint", {{1, 'r'}, {2, 'c'}});
    Record(g.OnGridWideHint, "OnGridWideHint", {{1, 'r'}, {2, 'c'}});
    Record(g.OnGroupCalc, "OnGroupCalc", {{1, 'c'}, {2, 'r'}, {3, 'r'}});
    Record(g.OnHasFilterEdit, "OnHasFilterEdit", {{1, 'c'}});
    Record(g.OnHoverButtonClick, "OnHoverButtonClick", {{1, 'r'}});
    Record(g.OnImageSelect, "OnImageSelect", {{1, 'c'}, {2, 'r'}});
    Record(g.OnImageSelected, "OnImageSelected", {{1, 'c'}, {2, 'r'}});
    Record(g.OnIsFixedHoverCell, "OnIsFixedHoverCell", {{1, 'r'}, {2, 'c'}});
    Record(g.OnIsPasswordCell, "OnIsPasswordCell", {{1, 'r'}, {2, 'c'}});
    Record(g.OnLoadCell, "OnLoadCell", {{1, 'c'}, {2, 'r'}});
    Record(g.OnOfficeHint, "OnOfficeHint", {{1, 'c'}, {2, 'r'}});
    Record(g.OnOleDragOver, "OnOleDragOver", {{1, 'r'}, {2, 'c'}});
    Record(g.OnOleDragStart, "OnOleDragStart", {{1, 'r'}, {2, 'c'}});
    Record(g.OnOleDrop, "OnOleDrop", {{1, 'r'}, {2, 'c'}});
    Record(g.OnOleDropCol, "OnOleDropCol", {{1, 'r'}, {2, 'c'}, {3, 'c'}});
    Record(g.OnOleDropFile, "OnOleDropFile", {{1, 'r'}, {2, 'c'}});
    Record(g.OnOleDropFiles, "OnOleDropFiles", {{1, 'r'}, {2, 'c'}});
    Record(g.OnOleDropURL, "OnOleDropURL", {{1, 'r'}, {2, 'c'}});
    Record(g.OnOleDropped, "OnOleDropped");
    Record(g.OnPaintFooter, "OnPaintFooter", {{1, 'c'}});
    // A program that paints the footer's cells itself: half the scenarios'
    // paints the cell as the grid would, the other half paints nothing (the
    // ground the grid gave the cell shows).
    g.OnPaintFooter = [this, recorded = g.OnPaintFooter](TObject* Sender, int ACol, TRect Rect, TCanvas* Canvas) {
      recorded(Sender, ACol, Rect, Canvas);
      if (FScenario.Seed % 2 == 1 && FGrid)
        FGrid->DrawGridCell(Canvas, ACol, FGrid->RowCount() - 1, Rect, TGridDrawState{gdFixed});
    };
    Record(g.OnPrintSetColumnWidth, "OnPrintSetColumnWidth", {{1, 'c'}});
    Record(g.OnPrintSetRowHeight, "OnPrintSetRowHeight", {{1, 'r'}});
    Record(g.OnProgressColor, "OnProgressColor", {{1, 'c'}, {2, 'r'}});
    Record(g.OnRawCompare, "OnRawCompare", {{1, 'c'}, {2, 'r'}, {3, 'r'}});
    Record(g.OnRowChanged, "OnRowChanged", {{1, 'r'}, {2, 'r'}});
    Record(g.OnRowDisjunctSelect, "OnRowDisjunctSelect", {{1, 'r'}});
    Record(g.OnRowDisjunctSelected, "OnRowDisjunctSelected", {{1, 'r'}});
    Record(g.OnRowMove, "OnRowMove", {{1, 'r'}});
    Record(g.OnRowMoved, "OnRowMoved", {{1, 'r'}, {2, 'r'}});
    Record(g.OnRowMoving, "OnRowMoving", {{1, 'r'}});
    Record(g.OnRowSize, "OnRowSize", {{1, 'r'}});
    Record(g.OnRowSizing, "OnRowSizing", {{1, 'r'}});
    Record(g.OnSaveCell, "OnSaveCell", {{1, 'c'}, {2, 'r'}});
    Record(g.OnScrollCell, "OnScrollCell", {{1, 'c'}, {2, 'r'}});
    Record(g.OnScrollHint, "OnScrollHint", {{1, 'r'}});
    Record(g.OnSelectionChanged, "OnSelectionChanged", {{1, 'c'}, {2, 'r'}, {3, 'c'}, {4, 'r'}});
    Record(g.OnSelectionResize, "OnSelectionResize");
    Record(g.OnSelectionResized, "OnSelectionResized");
    Record(g.OnSetEditText, "OnSetEditText", {{1, 'c'}, {2, 'r'}});
    Record(g.OnShowFilterEdit, "OnShowFilterEdit", {{1, 'c'}});
    Record(g.OnTimeSpinClick, "OnTimeSpinClick", {{1, 'c'}, {2, 'r'}});
    Record(g.OnUnitChanged, "OnUnitChanged", {{1, 'c'}, {2, 'r'}});
    Record(g.OnUpdateColumnSize, "OnUpdateColumnSize", {{1, 'c'}});
    Record(g.OnPrintNewPage, "OnPrintNewPage", {{1, 'r'}});
  }

  // A shown column handed to a call, as the table says the call takes it.
  int CallCol(const char* Call, int DisplayCol) const {
    const TCoordKind kind = CoordinateKinds().value(QString::fromLatin1(Call));
    return kind.Column == u"real"_qs ? FGrid->RealColIndex(DisplayCol) : DisplayCol;
  }

  // --- actions

  TPoint At(int ACol, int ARow, int Where) const {
    const TRect r = FGrid->CellRect(ACol, ARow);
    const int y = (r.Top + r.Bottom) / 2;
    switch (Where) {
      case 1: return TPoint(r.Right - 6, y);  // where buttons sit
      case 2: return TPoint(r.Left + 7, y);   // where check boxes sit
      default: return TPoint((r.Left + r.Right) / 2, y);
    }
  }

  QStringList Run(const TAction& A) {
    TKitStringGrid& g = *FGrid;
    QStringList answers;
    switch (A.Act) {
      case TAct::ClickCentre:
      case TAct::ClickRight:
      case TAct::ClickLeft: {
        const TPoint p = At(A.Col, A.Row, A.Act == TAct::ClickRight ? 1 : A.Act == TAct::ClickLeft ? 2 : 0);
        vcltest::Click(&g, p.X, p.Y);
        break;
      }
      case TAct::DblClick: {
        const TPoint p = At(A.Col, A.Row, 0);
        vcltest::DblClick(&g, p.X, p.Y);
        break;
      }
      case TAct::RightClick: {
        const TPoint p = At(A.Col, A.Row, 0);
        vcltest::Click(&g, p.X, p.Y, mbRight);
        break;
      }
      case TAct::HeaderClick: {
        const TPoint p = At(A.Col, 0, 0);
        vcltest::Click(&g, p.X, p.Y);
        break;
      }
      case TAct::HeaderDblClick: {
        const TPoint p = At(A.Col, 0, 0);
        vcltest::DblClick(&g, p.X, p.Y);
        break;
      }
      case TAct::RowHeaderClick: {
        const TPoint p = At(0, A.Row, 0);
        vcltest::Click(&g, p.X, p.Y);
        break;
      }
      case TAct::HeaderRightClick: {
        const TPoint p = At(A.Col, 0, 0);
        vcltest::Click(&g, p.X, p.Y, mbRight);
        break;
      }
      case TAct::RowHeaderRightClick: {
        const TPoint p = At(0, A.Row, 0);
        vcltest::Click(&g, p.X, p.Y, mbRight);
        break;
      }
      case TAct::RowHeaderDblClick: {
        const TPoint p = At(0, A.Row, 0);
        vcltest::DblClick(&g, p.X, p.Y);
        break;
      }
      case TAct::Drag: vcltest::Drag(&g, At(A.Col, A.Row, 0), At(A.ToCol, A.ToRow, 0)); break;
      case TAct::DragFromCurrent: {
        const TPoint from = At(g.Col(), g.Row(), 0);
        vcltest::Drag(&g, from, TPoint(from.X + 30, from.Y + 12));
        break;
      }
      case TAct::Key: vcltest::Key(A.Key, A.Shift); break;
      case TAct::Type: {
        // Typed into the search footer's box with SearchHiddenRows, any text
        // may be found in a row A hides (kTwinAccepted): the walk types there
        // the text only shown cells hold.
        TSearchPanel* panel = g.SearchPanel();
        const bool searchBox = panel && panel->Edit() && panel->Edit()->Focused();
        vcltest::Type(searchBox && FScenario.SearchHiddenRows ? FScenario.SearchText : A.Text);
        break;
      }
      case TAct::FocusAway: {
        vcltest::Click(FOther, 5, 5);
        break;
      }
      case TAct::SearchType: {
        TSearchPanel* panel = g.SearchPanel();
        if (!panel || !g.SearchFooter()->Visible()) break;
        vcltest::Click(panel->Edit(), 5, 5);
        vcltest::Key(VK_END);
        for (int i = 0; i < 20 && !panel->Edit()->Text().isEmpty(); ++i) vcltest::Key(VK_BACK);
        vcltest::Type(A.Text);
        answers << QStringLiteral("search at %1").arg(CellName(g.Col(), g.Row()));
        // The user goes back to the grid.
        g.SetFocus();
        break;
      }
      case TAct::SearchNext:
      case TAct::SearchPrevious: {
        TSearchPanel* panel = g.SearchPanel();
        if (!panel || !g.SearchFooter()->Visible()) break;
        panel->Edit()->SetFocus();
        vcltest::Pump();
        vcltest::Key(VK_RETURN, A.Act == TAct::SearchPrevious ? TShiftState{ssCtrl} : TShiftState());
        answers << QStringLiteral("search at %1").arg(CellName(g.Col(), g.Row()));
        g.SetFocus();
        break;
      }
      case TAct::CheckGrid: answers << QStringLiteral("check grid %1").arg(g.CheckGrid(false)); break;
      case TAct::CheckRange: {
        const TGridRect sel = g.Selection();
        answers << QStringLiteral("check range %1")
                       .arg(g.CheckCells(CallCol("CheckCells", sel.Left), sel.Top, CallCol("CheckCells", sel.Right),
                                         sel.Bottom));
        answers << QStringLiteral("check column %1").arg(g.CheckCol(false, CallCol("CheckCol", g.Col())));
        answers << QStringLiteral("check row %1").arg(g.CheckRow(false, g.Row()));
        break;
      }
      case TAct::SelectionCalcs: {
        auto value = [](const std::function<double()>& f) {
          try {
            return QString::number(f(), 'g', 10);
          } catch (const Exception& e) {
            return u"error "_qs + e.Message();
          }
        };
        answers << u"sum "_qs + value([&] { return g.SelectionSum(); });
        answers << u"avg "_qs + value([&] { return g.SelectionAvg(); });
        answers << u"min "_qs + value([&] { return g.SelectionMin(); });
        answers << u"max "_qs + value([&] { return g.SelectionMax(); });
        // Each column's calculations, and the footer's calculated anew.
        using TCalc = double (TKitStringGrid::*)(int, int, int);
        static const std::pair<const char*, TCalc> calcs[] = {
            {"ColumnSum", &TKitStringGrid::ColumnSum},       {"ColumnAvg", &TKitStringGrid::ColumnAvg},
            {"ColumnMin", &TKitStringGrid::ColumnMin},       {"ColumnMax", &TKitStringGrid::ColumnMax},
            {"ColumnStdDev", &TKitStringGrid::ColumnStdDev}, {"ColumnDistinct", &TKitStringGrid::ColumnDistinct},
            {"ColumnCount", &TKitStringGrid::ColumnCount},   {"ColumnCustomCalc", &TKitStringGrid::ColumnCustomCalc}};
        for (int c = 1; c < g.ColCount(); ++c) {
          const bool numeric = Info(FScenario.Kinds[IdOfDisplayCol(c)]).Numeric;
          for (const auto& entry : calcs) {
            const char* name = entry.first;
            const TCalc calc = entry.second;
            // Sums, averages and spreads of words are no one's question.
            if (!numeric && name != std::string_view("ColumnDistinct") && name != std::string_view("ColumnCount"))
              continue;
            const int call = CallCol(name, c);
            answers << QStringLiteral("column %1 %2 %3").arg(CellName(c, 0), QString::fromLatin1(name)).arg(value([&] {
              return (g.*calc)(call, -1, -1);
            }));
          }
        }
        if (FScenario.Footer) g.CalcFooter(-1);
        break;
      }
      case TAct::Save: answers << Save(A.Which); break;
      case TAct::Count: break;
    }
    vcltest::Pump();
    return answers;
  }

  QStringList Save(int Which) {
    TKitStringGrid& g = *FGrid;
    testsupport::TempDir dir;
    const QString file = dir.File(u"saved"_qs);
    // A save ends an open edit, which stores its value: the grid is held
    // to coming back as it was when no editor is open.
    const bool editing = Editing();
    const QString before = WholeState();
    const QStringList eventsBefore = FEvents;
    QString what;
    // What was written, as a text the twins' can be compared by (empty:
    // the file as read back).
    QString written;
    bool binary = Which >= kTwinBinarySave;
    try {
      switch (Which) {
        case 0:
          what = u"CSV"_qs;
          g.SaveToCSV(file, true);
          break;
        case 1:
          what = u"text grid file"_qs;
          g.SaveToFile(file);
          break;
        case 2:
          what = u"ASCII"_qs;
          g.SaveToASCII(file);
          break;
        case 3:
          what = u"HTML"_qs;
          g.SaveToHTML(file);
          break;
        case 4:
          what = u"XML"_qs;
          g.SaveToXML(file, u"list"_qs, u"record"_qs, nullptr);
          break;
        case 5: {
          what = u"fixed width"_qs;
          TIntList widths(-1, -1);  // (the grid gives every column its width)
          g.SaveToFixed(file, &widths);
          break;
        }
        case 6:
          what = u"JSON"_qs;
          g.SaveToJSON(file, u"record"_qs, nullptr);
          break;
        case 7:
        case 8: {
          what = Which == 7 ? u"workbook"_qs : u"workbook sheet"_qs;
          const QString book = dir.File(u"saved.xlsx"_qs);
          if (Which == 7) g.SaveToXLS(book, true);
          else g.SaveToXLSSheet(book, u"Leads"_qs);
          // The workbook as a grid reads it back.
          auto back = CreateUnique<TKitStringGrid>(nullptr);
          back->SetFixedRows(0);
          back->SetFixedCols(0);
          back->LoadFromXLS(book);
          QStringList rows;
          for (int r = 0; r < back->RowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < back->ColCount(); ++c) cells << back->Cells(c, r);
            rows << cells.join(u'|');
          }
          written = rows.join(u"; "_qs);
          break;
        }
        case 9: {
          what = u"document"_qs;
          const QString doc = dir.File(u"saved.docx"_qs);
          g.SaveToDOC(doc, true);
          Excel::detail::TZipArchive zip;
          QString error;
          written = zip.OpenRead(doc, error) ? QString::fromUtf8(zip.Read(u"word/document.xml"_qs))
                                             : u"not a package: "_qs + error;
          break;
        }
        case 10: {
          what = u"text stream"_qs;
          TMemoryStream stream;
          g.SaveToStream(&stream);
          written = QString::fromUtf8(
              QByteArray(static_cast<const char*>(stream.Memory()), qsizetype(stream.Size())).toHex());
          break;
        }
        case 11: {
          what = u"selection as CSV"_qs;
          g.SaveToCSV(file, g.Selection(), true);
          break;
        }
        case 12:
          what = u"HTML text"_qs;
          written = g.SaveToHTMLString(dir.Path());
          break;
        case 13:
          what = u"JSON text"_qs;
          g.SaveToJSON(u"record"_qs, nullptr, written);
          break;
        case 14:
        case 15:
        case 16: {
          // Appended to a file that holds a line already.
          QFile f(file);
          if (f.open(QIODevice::WriteOnly)) f.write("before\n");
          f.close();
          if (Which == 14) {
            what = u"appended CSV"_qs;
            g.AppendToCSV(file, true);
          } else if (Which == 15) {
            what = u"appended ASCII"_qs;
            g.AppendToASCII(file);
          } else {
            what = u"appended HTML"_qs;
            g.AppendToHTML(file);
          }
          break;
        }
        case 17:
          what = u"selection as HTML text"_qs;
          written = g.SaveRectToHTMLString(g.Selection(), dir.Path());
          break;
        case 18: {
          what = u"document appended to"_qs;
          const QString doc = dir.File(u"appended.docx"_qs);
          g.SaveToDOC(doc, true);
          g.AppendToDoc(doc);
          Excel::detail::TZipArchive zip;
          QString error;
          written = zip.OpenRead(doc, error) ? QString::fromUtf8(zip.Read(u"word/document.xml"_qs))
                                             : u"not a package: "_qs + error;
          break;
        }
        case 19:
          what = u"binary"_qs;
          g.SaveToBinFile(file);
          break;
        case 20: {
          what = u"binary stream"_qs;
          TMemoryStream stream;
          g.SaveToBinStream(&stream);
          break;
        }
        default: {
          what = u"selection's binary stream"_qs;
          const TGridRect sel = g.Selection();
          TMemoryStream stream;
          g.SaveRectToBinStream(TRect(sel.Left, sel.Top, sel.Right, sel.Bottom), &stream, FScenario.SaveHiddenCells);
          break;
        }
      }
    } catch (const Exception& e) {
      return {what + u" failed: "_qs + e.Message()};
    }
    vcltest::Pump();
    QStringList out;
    const QString after = WholeState();
    if (!editing && before != after)
      FBroken << QStringLiteral("the %1 save changed the grid: %2")
                     .arg(what, ListDifference(before.split(u"; "_qs), after.split(u"; "_qs)));
    // With SaveHiddenCells A writes what it hides (opening the rows of
    // contracted nodes and closing them again, which the program hears of),
    // and the binary stream is a copy of the whole grid (kTwinAccepted):
    // neither the file nor what the save told is compared.
    if (FScenario.SaveHiddenCells || binary) FEvents = eventsBefore;
    if (!FScenario.SaveHiddenCells && !binary) {
      QString content = written;
      if (content.isEmpty()) {
        const QByteArray bytes = testsupport::ReadBytes(file);
        const bool text = !bytes.contains('\0');
        content = text ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes.toHex());
      }
      content = content.simplified();
      // XML and JSON name a field by its real column (kTwinAccepted).
      if (Which == 4 || Which == 6 || Which == 13) content.replace(QRegularExpression(u"FIELD\\d+"_qs), u"FIELD"_qs);
      out << what + u' ' + content;
    } else out << what + u" written"_qs;
    return out;
  }

  // --- what the grid shows

  int IdOfDisplayCol(int ACol) const {
    const int real = FGrid->RealColIndex(ACol);
    return real >= 0 && real < FColIds.size() ? FColIds[real].mid(1).toInt() : 0;
  }
  QString CellName(int ACol, int ARow) const {
    TKitStringGrid& g = *FGrid;
    if (ACol < 0 || ARow < 0 || ACol >= g.ColCount() || ARow >= g.RowCount())
      return QStringLiteral("(%1,%2)").arg(ACol).arg(ARow);
    const QString c = FColIds.value(g.RealColIndex(ACol));
    return c + u' ' + FRowIds.value(g.DisplToRealRow(ARow));
  }
  QString Current() const {
    TKitStringGrid& g = *FGrid;
    const TGridRect sel = g.Selection();
    return QStringLiteral("current %1, selection %2 to %3")
        .arg(CellName(g.Col(), g.Row()), CellName(sel.Left, sel.Top), CellName(sel.Right, sel.Bottom));
  }
  QString Editor() const {
    TKitStringGrid& g = *FGrid;
    QString out = QStringLiteral("edit mode %1, editor mode %2, custom %3")
                      .arg(g.EditMode())
                      .arg(g.EditorMode())
                      .arg(g.CustomEditorOpen());
    TWinControl* focus = Screen->ActiveControl();
    if (focus && focus != &g) {
      const TRect b = focus->BoundsRect();
      out += QStringLiteral("; focus %1 \"%2\" at %3,%4 %5x%6%7")
                 .arg(focus->ClassName(), ShowsTheClock() ? u"<the clock's time>"_qs : focus->Text())
                 .arg(b.Left)
                 .arg(b.Top)
                 .arg(b.Width())
                 .arg(b.Height())
                 .arg(focus->Visible() ? QString() : u" hidden"_qs);
    }
    return out;
  }
  // A date or time picker opened on a text that is no date or time shows
  // the clock's time, which differs from one run to the next (kTwinAccepted).
  bool ShowsTheClock() const {
    TWinControl* focus = Screen->ActiveControl();
    if (focus == nullptr || !focus->ClassName().contains(u"DatePicker"_qs)) return false;
    const QString text = FGrid->DisplayCell(FGrid->Col(), FGrid->Row());
    TDateTime v = 0;
    return !TryStrToDateTime(text, v) && !TryStrToTime(text, v) && !TryStrToDate(text, v);
  }
  std::map<QString, QString> Texts() const {
    TKitStringGrid& g = *FGrid;
    std::map<QString, QString> out;
    for (int r = 0; r < g.RowCount(); ++r)
      for (int c = 0; c < g.ColCount(); ++c) out[CellName(c, r)] = g.DisplayCell(c, r);
    return out;
  }
  std::map<QString, QString> Boxes() const {
    TKitStringGrid& g = *FGrid;
    std::map<QString, QString> out;
    for (int r = 0; r < g.RowCount(); ++r)
      for (int c = 0; c < g.ColCount(); ++c) {
        const int real = g.RealColIndex(c);
        if (!g.HasCheckBox(real, r)) continue;
        bool state = false;
        g.GetCheckBoxState(real, g.DisplToRealRow(r), state);
        out[CellName(c, r)] = state ? u"on"_qs : u"off"_qs;
      }
    return out;
  }
  // The cells of hidden columns and rows (A's own: they must not change),
  // but the hidden base cell of a merged area, which holds the area's text.
  QStringList HiddenCells() const {
    TKitStringGrid& g = *FGrid;
    QStringList out;
    const int rows = g.RowCount() + g.NumHiddenRows();
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < g.TotalColCount(); ++c) {
        const bool hiddenCol = g.IsHiddenColumn(c);
        const bool hiddenRow = g.IsHiddenRow(r);
        if (!hiddenCol && !hiddenRow) continue;
        const QString name = FColIds.value(c) + u' ' + FRowIds.value(r);
        // The footer calculates hidden columns too (kTwinAccepted).
        if (!hiddenRow && FRowIds.value(r) == u"F"_qs) continue;
        // The hidden base cell of a merged area holds the area's text.
        if (!hiddenRow && hiddenCol && g.IsMergedCell(c, g.RealToDisplRow(r)) &&
            g.BaseCell(c, g.RealToDisplRow(r)) == TPoint(c, g.RealToDisplRow(r)))
          continue;
        out << name + u'=' + g.AllGridCells(c, r);
      }
    return out;
  }
  // Everything a save must leave as it was.
  QString WholeState() const {
    TKitStringGrid& g = *FGrid;
    QStringList out;
    out << QStringLiteral("%1x%2 +%3 cols +%4 rows")
               .arg(g.ColCount())
               .arg(g.RowCount())
               .arg(g.NumHiddenColumns())
               .arg(g.NumHiddenRows());
    const int rows = g.RowCount() + g.NumHiddenRows();
    QStringList hidden;
    for (int r = 0; r < rows; ++r)
      if (g.IsHiddenRow(r)) hidden << QString::number(r);
    out << u"hidden rows "_qs + hidden.join(u',');
    QStringList nodes;
    for (int r = 0; r < g.RowCount(); ++r)
      if (g.IsNode(r)) nodes << QStringLiteral("%1%2").arg(r).arg(g.NodeState(r) ? u"+"_qs : u"-"_qs);
    out << u"nodes "_qs + nodes.join(u',');
    out << QStringLiteral("filter %1 level %2").arg(g.FilterActive()).arg(g.FilterLevel());
    out << Current();
    for (int r = 0; r < rows; ++r) {
      QStringList cells;
      for (int c = 0; c < g.TotalColCount(); ++c) cells << g.AllGridCells(c, r);
      out << cells.join(u'|');
    }
    return out.join(u"; "_qs);
  }

  TSnapshot Take(const QStringList& Answers) {
    TSnapshot s;
    s.Events = OnceEachFooterPass(FEvents);
    FEvents.clear();
    s.Current = Current();
    s.Editor = Editor();
    s.Texts = Texts();
    s.Boxes = Boxes();
    s.Answers = Answers;
    {
      // (The picture is a paint: its questions are not told.)
      const bool was = FPainting;
      FPainting = true;
      s.Picture = vcltest::Grab(FGrid.get());
      FPainting = was;
    }
    if (ShowsTheClock()) {
      const TRect b = Screen->ActiveControl()->BoundsRect();
      s.Unread = QRect(b.Left, b.Top, b.Width(), b.Height());
    }
    if (!FTwin) {
      // A cell hidden before and after the action keeps its text; cells
      // the action hid or showed (a contracted or opened group) come and go.
      const QStringList hidden = HiddenCells();
      std::map<QString, QString> before;
      for (const QString& h : FHiddenBefore) before[h.section(u'=', 0, 0)] = h.section(u'=', 1);
      for (const QString& h : hidden) {
        const auto it = before.find(h.section(u'=', 0, 0));
        if (it != before.end() && it->second != h.section(u'=', 1)) {
          FBroken << QStringLiteral("hidden cell %1 became \"%2\" (was \"%3\")")
                         .arg(it->first, h.section(u'=', 1), it->second);
          break;
        }
      }
      FHiddenBefore = hidden;
    }
    s.Broken = FBroken;
    FBroken.clear();
    return s;
  }

  // The identity and text of the current cell.
  QString CurrentId() const { return CellName(FGrid->Col(), FGrid->Row()); }
  QString CurrentText() const { return FGrid->DisplayCell(FGrid->Col(), FGrid->Row()); }
  TKind CurrentKind() const { return FScenario.Kinds[IdOfDisplayCol(FGrid->Col())]; }
  bool Editing() const { return FGrid->EditMode() || FGrid->EditorMode() || FGrid->CustomEditorOpen(); }
  QString TextOf(const QString& Id) const {
    const auto t = Texts();
    const auto it = t.find(Id);
    return it == t.end() ? QString() : it->second;
  }
  void Broke(const QString& What) { FBroken << What; }

 private:
  int RealOfCol(int Id) const {
    const auto it = std::find(FCols.begin(), FCols.end(), Id);
    return it == FCols.end() ? -1 : int(it - FCols.begin());
  }
  int RealOfRow(int Id) const {
    const auto it = std::find(FRows.begin(), FRows.end(), Id);
    return it == FRows.end() ? -1 : int(it - FRows.begin());
  }

  const TScenario& FScenario;
  bool FTwin;
  std::unique_ptr<TForm> FForm;
  TEdit* FOther = nullptr;
  std::unique_ptr<TKitStringGrid> FGrid;
  std::unique_ptr<TEditLink> FLink;
  std::unique_ptr<TTwinChecker> FChecker;
  TStringList FRadioItems;
  std::vector<int> FCols, FRows;
  QStringList FColIds, FRowIds;
  QStringList FEvents;
  QHash<QString, std::function<bool()>> FRecorded;
  bool FPainting = false;
  bool FFreeing = false;
  QStringList FBroken;
  QStringList FHiddenBefore;
  QString FLastEditChange;  // the last OnEditChange of the open editor, as noted
  QString FLastSetEditText;  // the last OnSetEditText of the open editor, as noted
};

// ---------------------------------------------------------------------------
// The walk

// The click that opens a header's (or a row header's) editor.
inline TAct HeaderOpenerAct(const TScenario& S, bool RowHeader) {
  switch (S.HeaderOpener) {
    case fceDblClick: return RowHeader ? TAct::RowHeaderDblClick : TAct::HeaderDblClick;
    case fceRightClick: return RowHeader ? TAct::RowHeaderRightClick : TAct::HeaderRightClick;
    default: return RowHeader ? TAct::RowHeaderClick : TAct::HeaderClick;
  }
}

inline std::vector<TAction> DrawActions(const TScenario& S, int Steps, quint32 Seed) {
  QRandomGenerator rng(Seed ^ 0x5bd1e995u);
  std::vector<TAction> out;
  // The shown places, in display indexes (the same in both grids).
  std::vector<int> cols, rows;
  for (int c = 1; c < kTwinCols; ++c)
    if (S.ColShown(c) && c != S.GroupCol) cols.push_back(int(cols.size()) + 1);
  int shownRows = 0;
  for (int r = 1; r < kTwinRows; ++r)
    if (S.RowShown(r)) ++shownRows;
  if (S.GroupCol >= 0) shownRows += 3;  // header rows (some); a click past the last row lands outside
  for (int r = 1; r <= std::min(shownRows, 9); ++r) rows.push_back(r);
  // The contracted node's row as shown: its glyph opens rows the twin has
  // not, so no row header click lands there (kTwinAccepted).
  int nodeRow = -1;
  if (S.NodeRow >= 0) {
    nodeRow = 0;
    for (int r = 1; r <= S.NodeRow; ++r)
      if (S.RowShown(r)) ++nodeRow;
  }
  static const WORD keys[] = {VK_F2, VK_RETURN, VK_ESCAPE, VK_TAB, VK_TAB,   VK_LEFT,  VK_RIGHT,
                              VK_UP, VK_DOWN,   VK_HOME,   VK_END, VK_SPACE, VK_DELETE};
  static const char* texts[] = {"ab", "7", "q", "Beta", "x1"};
  const auto anyCol = [&] { return cols.empty() ? 1 : cols[rng.bounded(int(cols.size()))]; };
  const auto anyRow = [&] { return rows.empty() ? 1 : rows[rng.bounded(int(rows.size()))]; };
  const auto anyText = [&] { return QString::fromLatin1(texts[rng.bounded(int(std::size(texts)))]); };
  const auto key = [](WORD Key, TShiftState Shift = TShiftState()) {
    TAction a;
    a.Act = TAct::Key;
    a.Key = Key;
    a.Shift = Shift;
    return a;
  };
  while (int(out.size()) < Steps) {
    // Now and then a whole edit as a person makes it: the editor opened
    // (F2, a double click, or typing), a text typed, and the editor left
    // (Enter, Tab, Shift+Tab, an arrow, Escape, a click elsewhere or
    // another control); or a header edited by a double click.
    const int burst = int(rng.bounded(100));
    if (burst < 14) {
      TAction at;
      at.Act = TAct::ClickCentre;
      at.Col = anyCol();
      at.Row = anyRow();
      out.push_back(at);
      const int opener = int(rng.bounded(3));
      if (opener == 0) out.push_back(key(VK_F2));
      if (opener == 1) {
        TAction d = at;
        d.Act = TAct::DblClick;
        out.push_back(d);
      }
      if (rng.bounded(4) != 0) {
        TAction t;
        t.Act = TAct::Type;
        t.Text = anyText();
        out.push_back(t);
      }
      const int closer = int(rng.bounded(8));
      if (closer == 0) out.push_back(key(VK_RETURN));
      if (closer == 1) out.push_back(key(VK_TAB));
      if (closer == 2) out.push_back(key(VK_TAB, TShiftState{ssShift}));
      if (closer == 3) out.push_back(key(VK_DOWN));
      if (closer == 4 || closer == 5) out.push_back(key(VK_ESCAPE));
      if (closer == 6) {
        TAction c;
        c.Act = TAct::ClickCentre;
        c.Col = anyCol();
        c.Row = anyRow();
        out.push_back(c);
      }
      if (closer == 7) {
        TAction f;
        f.Act = TAct::FocusAway;
        out.push_back(f);
      }
      continue;
    }
    // A header (or a row header) edited as a person edits it: opened the
    // way the grid opens it, a value typed (often one the program
    // rejects), and the header left: committed, escaped, or left for
    // another cell, another header or another control.
    if (burst < 24 && (S.HeaderEdit || S.RowHeaderEdit)) {
      const bool rowHeader = S.RowHeaderEdit && (!S.HeaderEdit || rng.bounded(2) == 0);
      TAction h;
      h.Act = HeaderOpenerAct(S, rowHeader);
      h.Col = anyCol();
      h.Row = anyRow();
      // (The contracted node's glyph sits in its row header.)
      if (rowHeader && h.Row == nodeRow) continue;
      out.push_back(h);
      TAction t;
      t.Act = TAct::Type;
      t.Text = rng.bounded(2) == 0 ? u"q"_qs : anyText();
      out.push_back(t);
      switch (rng.bounded(8)) {
        case 0: out.push_back(key(VK_RETURN)); break;
        case 1: out.push_back(key(VK_ESCAPE)); break;
        case 2: out.push_back(key(VK_TAB)); break;
        case 3: out.push_back(key(VK_DOWN)); break;
        case 4:
        case 5: {
          TAction c;
          c.Act = TAct::ClickCentre;
          c.Col = anyCol();
          c.Row = anyRow();
          out.push_back(c);
          break;
        }
        case 6: {
          TAction c;
          c.Act = TAct::HeaderClick;
          c.Col = anyCol();
          out.push_back(c);
          break;
        }
        default: {
          TAction f;
          f.Act = TAct::FocusAway;
          out.push_back(f);
          break;
        }
      }
      continue;
    }
    TAction a;
    // Weights: the mouse and the keys most.
    const int pick = int(rng.bounded(100));
    if (pick < 14) a.Act = TAct::ClickCentre;
    else if (pick < 22) a.Act = TAct::ClickRight;
    else if (pick < 27) a.Act = TAct::ClickLeft;
    else if (pick < 33) a.Act = TAct::DblClick;
    else if (pick < 36) a.Act = TAct::RightClick;
    else if (pick < 38) a.Act = TAct::HeaderClick;
    else if (pick < 40) a.Act = S.HeaderEdit ? HeaderOpenerAct(S, false) : TAct::HeaderClick;
    else if (pick < 41) a.Act = TAct::RowHeaderClick;
    else if (pick < 43) a.Act = TAct::Drag;
    else if (pick < 45) a.Act = S.OleSource ? TAct::DragFromCurrent : TAct::Drag;
    else if (pick < 68) a.Act = TAct::Key;
    else if (pick < 78) a.Act = TAct::Type;
    else if (pick < 80) a.Act = TAct::FocusAway;
    else if (pick < 84) a.Act = S.SearchFooter && !S.SearchText.isEmpty() ? TAct::SearchType : TAct::Key;
    else if (pick < 88) a.Act = S.SearchFooter && !S.SearchText.isEmpty() ? TAct::SearchNext : TAct::Key;
    else if (pick < 89) a.Act = S.SearchFooter && !S.SearchText.isEmpty() ? TAct::SearchPrevious : TAct::Key;
    else if (pick < 91) a.Act = S.Checker ? TAct::CheckGrid : TAct::Key;
    else if (pick < 93) a.Act = S.Checker ? TAct::CheckRange : TAct::Key;
    else if (pick < 96) a.Act = TAct::SelectionCalcs;
    else a.Act = TAct::Save;
    a.Col = anyCol();
    a.Row = anyRow();
    a.ToCol = anyCol();
    a.ToRow = anyRow();
    a.Key = keys[rng.bounded(int(std::size(keys)))];
    if (a.Key == VK_TAB && rng.bounded(2) == 0) a.Shift = TShiftState{ssShift};
    a.Text = anyText();
    if (a.Act == TAct::SearchType) a.Text = S.SearchText;
    a.Which = int(rng.bounded(kTwinSaves));
    if ((a.Act == TAct::RowHeaderClick || a.Act == TAct::RowHeaderRightClick) && a.Row == nodeRow)
      a.Act = TAct::ClickCentre;
    out.push_back(a);
  }
  out.resize(size_t(Steps));
  return out;
}

// The first difference of two pictures, as a text; empty when equal.
inline QString PictureDifference(const QImage& A, const QImage& B) {
  if (A.size() != B.size())
    return QStringLiteral("sizes %1x%2 and %3x%4").arg(A.width()).arg(A.height()).arg(B.width()).arg(B.height());
  const QImage a = A.convertToFormat(QImage::Format_RGB32), b = B.convertToFormat(QImage::Format_RGB32);
  int left = a.width(), top = a.height(), right = -1, bottom = -1;
  for (int y = 0; y < a.height(); ++y) {
    const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      if (pa[x] != pb[x]) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  }
  if (right < 0) return QString();
  return QStringLiteral("pixels differ from %1,%2 to %3,%4").arg(left).arg(top).arg(right).arg(bottom);
}

// Where two lists of texts first differ, with a little of each around it.
inline QString ListDifference(const QStringList& A, const QStringList& B) {
  for (qsizetype i = 0; i < std::max(A.size(), B.size()); ++i) {
    const QString a = A.value(i, u"<none>"_qs), b = B.value(i, u"<none>"_qs);
    if (a == b) continue;
    qsizetype at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 60);
    return QStringLiteral("entry %1 from character %2: A \"...%3\", B \"...%4\"")
        .arg(i)
        .arg(at)
        .arg(a.mid(from, 160), b.mid(from, 160));
  }
  return QString();
}

template <class T>
inline QString MapDifference(const std::map<QString, T>& A, const std::map<QString, T>& B) {
  QStringList out;
  for (const auto& [k, v] : A) {
    const auto it = B.find(k);
    if (it == B.end()) out << QStringLiteral("%1 only in A (%2)").arg(k, v);
    else if (it->second != v) out << QStringLiteral("%1: A \"%2\", B \"%3\"").arg(k, v, it->second);
  }
  for (const auto& [k, v] : B)
    if (!A.count(k)) out << QStringLiteral("%1 only in B (%2)").arg(k, v);
  return out.join(u"; "_qs);
}

// The rules each grid keeps on its own while the walk runs: an editor left
// with Escape, or left without a change, keeps the cell's text.
// The rules each grid keeps on its own: an edit made as a person makes it
// (an editor opened, a text maybe typed into it, nothing else) and ended
// with Escape leaves the cell's text as it was when the editor opened; one
// opened and left at once (a click elsewhere, another control) by an
// editor that keeps texts leaves it as it was too.
class TEditWatch {
 public:
  void Before(TTwinGrid& G) {
    FWasEditing = G.Editing();
    FWasCell = G.CurrentId();
    FTextsBefore = G.Texts();
  }
  void After(TTwinGrid& G, const TAction& A) {
    const bool editing = G.Editing();
    const QString cell = G.CurrentId();
    const bool escape = A.Act == TAct::Key && A.Key == VK_ESCAPE;
    if (FWasEditing && (!editing || cell != FWasCell)) {
      // The editor of FCell closed (or the edit went on to another cell).
      const QString now = G.TextOf(FCell);
      const bool left = !editing && FOpenedClean && FOpenedLastStep &&
                        (A.Act == TAct::ClickCentre || A.Act == TAct::FocusAway || A.Act == TAct::HeaderClick);
      if (FIntact && (escape || (left && Info(FKind).KeepsText)) && now != FText)
        G.Broke(QStringLiteral("%1 (%2): the editor %3 changed \"%4\" into \"%5\"")
                    .arg(FCell, QString::fromLatin1(Info(FKind).Name),
                         escape ? u"left with Escape"_qs : u"left unchanged"_qs, FText, now));
      FIntact = false;
    } else if (FWasEditing && editing && A.Act != TAct::Type) {
      // Anything but typing makes the edit one the rules do not judge.
      FIntact = false;
    }
    FOpenedLastStep = false;
    if (editing && (!FWasEditing || cell != FWasCell)) {
      // An editor opened on the current cell by an opener a person uses.
      FCell = cell;
      const auto it = FTextsBefore.find(cell);
      FText = it == FTextsBefore.end() ? G.TextOf(cell) : it->second;
      FKind = G.CurrentKind();
      const bool opener = (A.Act == TAct::Key && (A.Key == VK_F2 || A.Key == VK_RETURN)) || A.Act == TAct::DblClick ||
                          A.Act == TAct::Type || A.Act == TAct::ClickCentre;
      FIntact = !FWasEditing && opener;
      // A typed character (Space too) is a change.
      FOpenedClean = A.Act != TAct::Type && !(A.Act == TAct::Key && A.Key == VK_SPACE);
      FOpenedLastStep = true;
    }
  }

 private:
  bool FWasEditing = false;
  bool FIntact = false;
  bool FOpenedClean = false;
  bool FOpenedLastStep = false;
  QString FWasCell;
  QString FCell, FText;
  std::map<QString, QString> FTextsBefore;
  TKind FKind = TKind::Text;
};

struct TRunResult {
  std::vector<TSnapshot> Steps;
};

inline TRunResult RunOne(const TScenario& S, const std::vector<TAction>& Actions, bool Twin) {
  TRunResult out;
  vcltest::TManualClock clock;
  // Nothing modal or external happens: message boxes take their default.
  vcltest::TSeamRecorder seams;
  TTwinGrid grid(S, Twin);
  grid.Build();
  if (::testing::Test::HasFatalFailure()) return out;
  TEditWatch watch;
  // As built, before any action.
  out.Steps.push_back(grid.Take({}));
  for (const TAction& a : Actions) {
    clock.Advance(1000);
    watch.Before(grid);
    const QStringList answers = grid.Run(a);
    clock.Advance(600);
    watch.After(grid, a);
    out.Steps.push_back(grid.Take(answers));
    if (qEnvironmentVariableIsSet("KITGRID_TWIN_TRACE"))
      std::cout << (Twin ? "B " : "A ") << qPrintable(a.Describe()) << ": " << qPrintable(out.Steps.back().Editor)
                << "; events " << qPrintable(out.Steps.back().Events.join(u", "_qs)) << std::endl;
  }
  return out;
}

// The environment's number, or the default.
inline int EnvInt(const char* Name, int Default) {
  bool ok = false;
  const int v = qEnvironmentVariableIntValue(Name, &ok);
  return ok && v > 0 ? v : Default;
}

// What a scenario's disagreement report holds at most: the steps that
// disagree (later ones are counted), and the characters of each line.
constexpr int kTwinReportedSteps = 8;
constexpr qsizetype kTwinLineChars = 600;

// Compares the two runs step by step: every step at which they disagree
// (the first kTwinReportedSteps of them in full), or empty. A later
// disagreement may follow from an earlier one, or be a fault of its own
// that the earlier one would otherwise hide.
inline QString Disagreement(const TScenario& S, const std::vector<TAction>& Actions, const TRunResult& A,
                            const TRunResult& B) {
  const size_t n = std::min(A.Steps.size(), B.Steps.size());
  QStringList reported;
  size_t lastReported = 0;
  int unreported = 0;
  for (size_t i = 0; i < n; ++i) {
    const TSnapshot& a = A.Steps[i];
    const TSnapshot& b = B.Steps[i];
    QStringList what;
    for (const TSnapshot* one : {&a, &b})
      for (const QString& broken : one->Broken)
        what << QStringLiteral("%1 broke a rule: %2").arg(one == &a ? u"A"_qs : u"B"_qs, broken);
    if (a.Events != b.Events) {
      what << u"events: "_qs + ListDifference(a.Events, b.Events);
      if (qEnvironmentVariableIsSet("KITGRID_TWIN_TRACE"))
        what << u"A's events: "_qs + a.Events.join(u"; "_qs) << u"B's events: "_qs + b.Events.join(u"; "_qs);
    }
    if (a.Current != b.Current) what << QStringLiteral("A %1, B %2").arg(a.Current, b.Current);
    if (a.Editor != b.Editor) what << QStringLiteral("editor: A %1, B %2").arg(a.Editor, b.Editor);
    if (const QString d = MapDifference(a.Texts, b.Texts); !d.isEmpty()) what << u"texts: "_qs + d;
    if (const QString d = MapDifference(a.Boxes, b.Boxes); !d.isEmpty()) what << u"check boxes: "_qs + d;
    if (a.Answers != b.Answers) {
      what << u"answers: "_qs + ListDifference(a.Answers, b.Answers);
      if (qEnvironmentVariableIsSet("KITGRID_TWIN_TRACE"))
        what << u"A's answers: "_qs + a.Answers.join(u"; "_qs) << u"B's answers: "_qs + b.Answers.join(u"; "_qs);
    }
    // What shows the clock's time is left out of both pictures.
    QImage pa = a.Picture, pb = b.Picture;
    for (const QRect& unread : {a.Unread, b.Unread})
      if (!unread.isEmpty()) {
        QPainter(&pa).fillRect(unread, Qt::black);
        QPainter(&pb).fillRect(unread, Qt::black);
      }
    if (const QString d = PictureDifference(pa, pb); !d.isEmpty()) {
      what << u"picture: "_qs + d;
      const QString folder = qEnvironmentVariable("KITGRID_TWIN_PICTURES");
      if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        a.Picture.save(QStringLiteral("%1/seed%2-step%3-A.png").arg(folder).arg(S.Seed).arg(i));
        b.Picture.save(QStringLiteral("%1/seed%2-step%3-B.png").arg(folder).arg(S.Seed).arg(i));
      }
    }
    if (what.isEmpty()) continue;
    if (reported.size() >= kTwinReportedSteps) {
      ++unreported;
      continue;
    }
    for (QString& line : what)
      if (line.size() > kTwinLineChars) line = line.left(kTwinLineChars) + u"..."_qs;
    reported << QStringLiteral(" at step %1 (%2): %3")
                    .arg(i)
                    .arg(i == 0 ? u"as built"_qs : Actions[i - 1].Describe(), what.join(u"\n    "_qs));
    lastReported = i;
  }
  if (reported.isEmpty()) return QString();
  QStringList steps;
  for (size_t k = 1; k <= lastReported; ++k) steps << QStringLiteral("  %1. %2").arg(k).arg(Actions[k - 1].Describe());
  QString out = QStringLiteral("%1\n%2\n%3").arg(S.Describe(), steps.join(u'\n'), reported.join(u'\n'));
  if (unreported > 0) out += QStringLiteral("\n and %1 later steps disagree too").arg(unreported);
  return out;
}

// The settings a walk runs with: the cursor does not blink, and every
// letter typed into a list joins its type-ahead search.
class TTwinWalkSettings {
 public:
  TTwinWalkSettings() : FInterval(QApplication::keyboardInputInterval()) {
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    // A list's type-ahead joins the letters typed within an interval of real
    // time: under load the walk's "ab" could be one search in one grid and two
    // in the other.
    QApplication::setKeyboardInputInterval(std::numeric_limits<int>::max());
  }
  ~TTwinWalkSettings() { QApplication::setKeyboardInputInterval(FInterval); }
  TTwinWalkSettings(const TTwinWalkSettings&) = delete;
  TTwinWalkSettings& operator=(const TTwinWalkSettings&) = delete;

 private:
  int FInterval;
};

// One scenario of Steps steps walked on both grids: its disagreement, or empty.
inline QString RunTwinScenario(quint32 Seed, bool DropDowns, int Steps) {
  const TScenario s = Draw(Seed, DropDowns);
  const std::vector<TAction> actions = DrawActions(s, Steps, s.Seed);
  const TRunResult a = RunOne(s, actions, false);
  const TRunResult b = RunOne(s, actions, true);
  const QString d = Disagreement(s, actions, a, b);
  if (qEnvironmentVariableIsSet("KITGRID_TWIN_TRACE"))
    std::cout << "scenario " << s.Seed << (d.isEmpty() ? " agrees" : " differs") << std::endl;
  return d;
}

// A scenario that once disagreed, named by the fault it found: walked as it
// was found (the default number of steps), whatever the environment sets.
struct TPinnedSeed {
  const char* Found;
  quint32 Seed;
};
constexpr int kTwinDefaultSteps = 14;

inline QStringList RunPinnedSeeds(bool DropDowns, std::span<const TPinnedSeed> Seeds) {
  const TTwinWalkSettings settings;
  QStringList failures;
  for (const TPinnedSeed& p : Seeds)
    if (const QString d = RunTwinScenario(p.Seed, DropDowns, kTwinDefaultSteps); !d.isEmpty())
      failures << QStringLiteral("%1 again:\n%2").arg(QString::fromUtf8(p.Found), d);
  return failures;
}

// Runs the walk: KITGRID_TWIN_SCENARIOS scenarios (Scenarios unless set)
// from seed KITGRID_TWIN_SEED (FirstSeed unless set), drawn with the
// drop-down kinds when DropDowns; answers each scenario's disagreement.
inline QStringList RunTwinWalk(bool DropDowns, int Scenarios, quint32 FirstSeed) {
  const TTwinWalkSettings settings;
  const int scenarios = EnvInt("KITGRID_TWIN_SCENARIOS", Scenarios);
  const int steps = EnvInt("KITGRID_TWIN_STEPS", kTwinDefaultSteps);
  const quint32 first = quint32(EnvInt("KITGRID_TWIN_SEED", int(FirstSeed)));
  QStringList failures;
  for (int i = 0; i < scenarios; ++i)
    if (const QString d = RunTwinScenario(first + quint32(i), DropDowns, steps); !d.isEmpty()) failures << d;
  return failures;
}

}  // namespace shownTwin
