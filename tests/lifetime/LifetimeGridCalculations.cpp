// The string grid's calculations -- the column, row, rectangle and
// selection aggregates, the floating footer's column values and the group
// calculations -- ask the program questions while they read the cells: the
// cell's display text (OnGetDisplText, OnGetDisplWideText), its number
// format (OnGetFloatFormat), a custom value (OnColumnCalc, OnGroupCalc, the
// footer's OnCalcFooter). A program may free the grid, or its form, from
// such a handler (an error it decides to end on); the calculation must end
// there, and so must whatever called it.
//
// The entry points are the program's calls (each calculation, in a plain
// grid, with hidden rows read by real row, with merged cells and nodes, and
// grouped with summary rows; the footer recalculated by each of its calls)
// and a person's gestures that recalculate (a value typed with the floating
// footer shown, rows added and removed by the keys, a node contracted, a
// paste, the selection moved while the program shows its sum). Each is a
// gesture of the lifetime sweep; its questions get the sweep's acting
// handlers (free the grid, free the form) on their first and last asking.
// The gestures go in parts, each a suite of its own (under the sanitizers
// each part is a process within its time limit).

#include <gtest/gtest.h>

#include <iterator>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettingGroups.h"
#include "grid/model/KitGridSettings.h"
#include "tests/lifetime/LifetimeSweep.h"

using namespace vcltest;

namespace lifetime {
namespace {

using CalcG = TKitStringGrid;

CalcG* CalcGrid(TCase& c) { return c.As<CalcG>(); }

// The questions the calculations ask, in two sets that are asked apart:
// a display text answered as wide text is no number the grid formats (the
// number format is asked only without it), and the footer asks its own
// custom value only while the grid's is unassigned.
enum class TQuestions { TextsAndValues, FormatsAndFootersOwn };

QStringList CalculationQuestions(TQuestions Set) {
  if (Set == TQuestions::TextsAndValues)
    return {QStringLiteral("OnGetDisplText"), QStringLiteral("OnGetDisplWideText"), QStringLiteral("OnColumnCalc"),
            QStringLiteral("OnGroupCalc"), QStringLiteral("OnCalcFooter")};
  return {QStringLiteral("OnGetFloatFormat"), QStringLiteral("FloatingFooter.OnCalcFooter")};
}

// The grid every entry point starts from: 9 columns, 30 rows of numbers
// (column 6 in HTML, column 7 texts for the distinct count, column 8 the
// groups' values).
constexpr int kCalcCols = 9;
constexpr int kCalcRows = 30;

void PrepareCalcGrid(TCase& c) {
  CalcG* g = CalcGrid(c);
  if (!g) return;
  g->SetBounds(10, 10, 480, 340);
  g->SetColCount(kCalcCols);
  g->SetRowCount(kCalcRows);
  g->SetDefaultColWidth(50);
  g->SetOptions(g->Options() + TGridOptions{goEditing, goRangeSelect});
  static const char* const kTexts[] = {"a", "A", "b", "", "c"};
  for (int row = 1; row < kCalcRows; ++row) {
    for (int col = 1; col <= 5; ++col) g->SetCells(col, row, QString::number(col * 10 + row % 9 + (row % 4) * 0.25));
    g->SetCells(6, row, QStringLiteral("<b>%1</b>").arg(row));
    g->SetCells(7, row, QString::fromLatin1(kTexts[row % 5]));
    g->SetCells(8, row, QStringLiteral("g%1").arg(row / 10));
  }
}

// The footer shows every calculation type, one column each.
void ShowFooterWithEveryCalculation(CalcG* g) {
  g->FloatingFooter()->SetFooterStyle(fsFixedLastRow);
  g->FloatingFooter()->SetVisible(true);
  const TColumnCalcType types[] = {acSUM, acAVG, acMIN, acMAX, acSTDDEV, acCUSTOM, acDISTINCT, acCOUNT};
  for (int i = 0; i < int(std::size(types)); ++i) g->FloatingFooter()->SetColumnCalc(i + 1, types[i]);
}

// The ways the grid stands before a call.
enum class TStand { Plain, HiddenRows, MergedAndNodes, Grouped, Footer, FooterHiddenRows, GroupedFooter };

void Stand(CalcG* g, TStand S) {
  switch (S) {
    case TStand::Plain: break;
    case TStand::HiddenRows: g->HideRows(5, 8); break;
    case TStand::MergedAndNodes:
      g->MergeCells(3, 4, 1, 3);
      g->MergeCells(1, 12, 3, 1);
      g->AddNode(15, 4);
      break;
    case TStand::Grouped:
      g->Grouping()->SetSummary(true);
      g->Group(8);
      break;
    case TStand::Footer: ShowFooterWithEveryCalculation(g); break;
    case TStand::FooterHiddenRows:
      g->HideRows(5, 8);
      ShowFooterWithEveryCalculation(g);
      break;
    case TStand::GroupedFooter:
      g->Grouping()->SetSummary(true);
      g->Group(8);
      ShowFooterWithEveryCalculation(g);
      break;
  }
}

const char* StandName(TStand S) {
  switch (S) {
    case TStand::Plain: return "a plain grid";
    case TStand::HiddenRows: return "hidden rows read by real row";
    case TStand::MergedAndNodes: return "merged cells and a node";
    case TStand::Grouped: return "a grid grouped with summaries";
    case TStand::Footer: return "the footer showing every calculation";
    case TStand::FooterHiddenRows: return "the footer counting hidden rows";
    default: return "a grouped grid with the footer";
  }
}

// A program's call. A calculation that reads a cell holding no number
// (the minimum's first row, the standard deviation) raises its error to the
// program, which takes it.
TGesture CallGesture(TStand S, const QString& Name, std::function<void(CalcG*)> Call) {
  return {QStringLiteral("%1, %2").arg(QLatin1String(StandName(S)), Name),
          [S](TCase& c) {
            if (CalcG* g = CalcGrid(c)) Stand(g, S);
          },
          [Call](TCase& c) {
            CalcG* g = CalcGrid(c);
            if (!g) return;
            try {
              Call(g);
            } catch (const EKitGridError&) {
            }
          }};
}

// The column calculations over a range: the default one, or (with
// RealRows) one that reaches past the shown rows, read by real row.
QList<TGesture> ColumnCallGestures(TStand S, bool RealRows) {
  struct TColumnCall {
    const char* Name;
    double (CalcG::*Call)(int, int, int);
    int Col;
  };
  static const TColumnCall kCalls[] = {
      {"ColumnSum", &CalcG::ColumnSum, 2},         {"ColumnAvg", &CalcG::ColumnAvg, 3},
      {"ColumnMin", &CalcG::ColumnMin, 4},         {"ColumnMax", &CalcG::ColumnMax, 5},
      {"ColumnStdDev", &CalcG::ColumnStdDev, 3},   {"ColumnDistinct", &CalcG::ColumnDistinct, 7},
      {"ColumnSum of HTML", &CalcG::ColumnSum, 6}, {"ColumnCustomCalc", &CalcG::ColumnCustomCalc, 2},
  };
  QList<TGesture> out;
  for (const TColumnCall& k : kCalls) {
    const auto call = k.Call;
    const int col = k.Col;
    out << CallGesture(S, QString::fromLatin1(k.Name) + (RealRows ? QStringLiteral(" by real row") : QString()),
                       [call, col, RealRows](CalcG* g) {
                         const int to = RealRows ? g->RowCount() + g->NumHiddenRows() - 1 : -1;
                         (g->*call)(col, RealRows ? g->FixedRows() : -1, to);
                       });
  }
  return out;
}

QList<TGesture> CallGestures() {
  QList<TGesture> out;
  out << ColumnCallGestures(TStand::Plain, false);
  out << ColumnCallGestures(TStand::HiddenRows, true);
  out << ColumnCallGestures(TStand::MergedAndNodes, false);
  for (const TGesture& gesture : ColumnCallGestures(TStand::Grouped, false))
    if (gesture.Name.contains(QLatin1String("Sum")) || gesture.Name.contains(QLatin1String("Distinct"))) out << gesture;
  // The rows.
  struct TRowCall {
    const char* Name;
    double (CalcG::*Call)(int, int, int);
  };
  static const TRowCall kRows[] = {
      {"RowSum", &CalcG::RowSum}, {"RowAvg", &CalcG::RowAvg}, {"RowMin", &CalcG::RowMin}, {"RowMax", &CalcG::RowMax}};
  for (const TRowCall& k : kRows) {
    const auto call = k.Call;
    out << CallGesture(TStand::MergedAndNodes, QString::fromLatin1(k.Name), [call](CalcG* g) { (g->*call)(12, 1, 6); });
  }
  // The rectangles and the selection.
  const TGridRect rect{1, 3, 4, 9};
  for (const TCalcType type : {ctSum, ctAvg, ctMin, ctMax})
    out << CallGesture(TStand::Plain, QStringLiteral("RectCalc %1").arg(int(type)),
                       [rect, type](CalcG* g) { g->RectCalc(rect, type); });
  struct TSelectionCall {
    const char* Name;
    double (CalcG::*Call)();
  };
  static const TSelectionCall kSelection[] = {{"SelectionSum", &CalcG::SelectionSum},
                                              {"SelectionAvg", &CalcG::SelectionAvg},
                                              {"SelectionMin", &CalcG::SelectionMin},
                                              {"SelectionMax", &CalcG::SelectionMax}};
  for (const TSelectionCall& k : kSelection) {
    const auto call = k.Call;
    out << CallGesture(TStand::HiddenRows, QString::fromLatin1(k.Name), [call](CalcG* g) {
      g->SetSelection(TGridRect{2, 3, 5, 10});
      (g->*call)();
    });
  }
  // The group calculations, each method.
  struct TGroupCall {
    const char* Name;
    void (CalcG::*Call)(int);
  };
  static const TGroupCall kGroups[] = {
      {"GroupSum", &CalcG::GroupSum},           {"GroupAvg", &CalcG::GroupAvg},
      {"GroupMin", &CalcG::GroupMin},           {"GroupMax", &CalcG::GroupMax},
      {"GroupCount", &CalcG::GroupCount},       {"GroupCustomCalc", &CalcG::GroupCustomCalc},
      {"GroupDistinct", &CalcG::GroupDistinct}, {"GroupStdDev", &CalcG::GroupStdDev}};
  for (const TGroupCall& k : kGroups) {
    const auto call = k.Call;
    out << CallGesture(TStand::Grouped, QString::fromLatin1(k.Name), [call](CalcG* g) { (g->*call)(3); });
  }
  out << CallGesture(TStand::GroupedFooter, QStringLiteral("GroupSum"), [](CalcG* g) { g->GroupSum(2); });
  out << CallGesture(TStand::GroupedFooter, QStringLiteral("GroupStdDev"), [](CalcG* g) { g->GroupStdDev(3); });
  // The footer's calls.
  for (const TStand s : {TStand::Footer, TStand::FooterHiddenRows}) {
    out << CallGesture(s, QStringLiteral("CalcFooter of every column"), [](CalcG* g) { g->CalcFooter(-1); });
    out << CallGesture(s, QStringLiteral("RecalcAllFooters"), [](CalcG* g) { g->RecalcAllFooters(); });
  }
  for (int col = 1; col <= 7; ++col)
    out << CallGesture(TStand::Footer, QStringLiteral("RecalcFooterColumn %1").arg(col),
                       [col](CalcG* g) { g->RecalcFooterColumn(col); });
  out << CallGesture(TStand::Footer, QStringLiteral("a column's calculation set"),
                     [](CalcG* g) { g->FloatingFooter()->SetColumnCalc(2, acSTDDEV); });
  out << CallGesture(TStand::Footer, QStringLiteral("a cell set"),
                     [](CalcG* g) { g->SetCells(3, 4, QStringLiteral("7")); });
  out << CallGesture(TStand::Footer, QStringLiteral("rows added"), [](CalcG* g) { g->SetRowCount(g->RowCount() + 2); });
  out << CallGesture(TStand::Footer, QStringLiteral("rows hidden"), [](CalcG* g) { g->HideRows(3, 4); });
  out << CallGesture(TStand::FooterHiddenRows, QStringLiteral("rows shown again"),
                     [](CalcG* g) { g->UnHideRowsAll(); });
  return out;
}

TPoint CalcCellCentre(CalcG* g, int ACol, int ARow) {
  const TRect r = g->CellRect(ACol, ARow);
  return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

void ClickCalcCell(TCase& c, int ACol, int ARow, int Dx = 0) {
  CalcG* g = CalcGrid(c);
  if (!g) return;
  const TPoint p = CalcCellCentre(g, ACol, ARow);
  Click(g, p.X + Dx, p.Y);
  c.Settle(20);
}

// The program shows the selection's calculations (as in a status bar) when
// the selection changes, and the current row's sum when the row changes.
// It stops when the grid has gone.
void ShowStatusOfSelection(CalcG* g) {
  g->OnSelectionChanged = [g](TObject*, int, int, int, int) {
    const TComponentGuard alive(g);
    try {
      for (double (CalcG::*calc)() :
           {&CalcG::SelectionSum, &CalcG::SelectionAvg, &CalcG::SelectionMin, &CalcG::SelectionMax}) {
        if (!alive) return;
        (g->*calc)();
      }
    } catch (const EKitGridError&) {
    }
  };
  g->OnRowChanged = [g](TObject*, int, int NewRow) {
    if (NewRow > 0 && NewRow < g->RowCount()) g->RowSum(NewRow, 1, 5);
  };
}

QList<TGesture> PersonGestures() {
  auto footer = [](TStand S) {
    return [S](TCase& c) {
      if (CalcG* g = CalcGrid(c)) Stand(g, S);
    };
  };
  auto typed = [](TCase& c) {
    ClickCalcCell(c, 3, 3);
    if (!CalcGrid(c)) return;
    Type(QStringLiteral("42"));
    Key(VK_RETURN);
    c.Settle(50);
    ClickCalcCell(c, 7, 5);
    if (!CalcGrid(c)) return;
    Key(VK_F2);
    Type(QStringLiteral("z"));
    Key(VK_RETURN);
    c.Settle(50);
  };
  return {
      {QStringLiteral("the footer showing every calculation, values typed"), footer(TStand::Footer), typed},
      {QStringLiteral("the footer counting hidden rows, values typed"), footer(TStand::FooterHiddenRows), typed},
      {QStringLiteral("the footer showing every calculation, Down on the last row adds a row"),
       [](TCase& c) {
         if (CalcG* g = CalcGrid(c)) {
           Stand(g, TStand::Footer);
           g->Navigation()->SetAppendOnArrowDown(true);
         }
       },
       [](TCase& c) {
         CalcG* g = CalcGrid(c);
         if (!g) return;
         g->SetTopRow(g->RowCount() - 8);
         c.Settle(20);
         if (!(g = CalcGrid(c))) return;
         ClickCalcCell(c, 2, g->RowCount() - 2);
         if (!CalcGrid(c)) return;
         Key(VK_DOWN);
         c.Settle(50);
       }},
      {QStringLiteral("the footer showing every calculation, Insert adds a row and Delete removes one"),
       [](TCase& c) {
         if (CalcG* g = CalcGrid(c)) {
           Stand(g, TStand::Footer);
           g->Navigation()->SetAllowInsertRow(true);
           g->Navigation()->SetAllowDeleteRow(true);
         }
       },
       [](TCase& c) {
         ClickCalcCell(c, 2, 4);
         if (!CalcGrid(c)) return;
         Key(VK_INSERT);
         c.Settle(50);
         if (!CalcGrid(c)) return;
         Key(VK_DELETE);
         c.Settle(50);
       }},
      {QStringLiteral("the footer showing every calculation, a node contracted and expanded"),
       [](TCase& c) {
         if (CalcG* g = CalcGrid(c)) {
           g->AddNode(3, 4);
           Stand(g, TStand::Footer);
         }
       },
       [](TCase& c) {
         ClickCalcCell(c, 0, 3, -20);
         c.Settle(400);
         ClickCalcCell(c, 0, 3, -20);
       }},
      {QStringLiteral("a grouped grid with the footer, a group contracted"), footer(TStand::GroupedFooter),
       [](TCase& c) { ClickCalcCell(c, 0, 1, -20); }},
      {QStringLiteral("the footer showing every calculation, a cell copied and pasted"), footer(TStand::Footer),
       [](TCase& c) {
         ClickCalcCell(c, 2, 3);
         if (!CalcGrid(c)) return;
         Key('C', TShiftState{ssCtrl});
         ClickCalcCell(c, 4, 6);
         if (!CalcGrid(c)) return;
         Key('V', TShiftState{ssCtrl});
         c.Settle(50);
       }},
      {QStringLiteral("the program shows the selection's sums, the selection moved by keys and the mouse"),
       [](TCase& c) {
         if (CalcG* g = CalcGrid(c)) ShowStatusOfSelection(g);
       },
       [](TCase& c) {
         ClickCalcCell(c, 2, 3);
         for (const WORD k : {WORD(VK_DOWN), WORD(VK_RIGHT)}) {
           if (!CalcGrid(c)) return;
           Key(k, TShiftState{ssShift});
           c.Settle(20);
         }
         if (CalcG* g = CalcGrid(c)) {
           Drag(g, CalcCellCentre(g, 1, 5), CalcCellCentre(g, 3, 8));
           c.Settle(20);
         }
         if (!CalcGrid(c)) return;
         Key(VK_DOWN);
         c.Settle(20);
       }},
  };
}

// The family: the Part-th of Parts shares of the entry points, with
// acting handlers on one set of questions (the other set left unassigned).
TFamily GridCalculationFamily(int Part, int Parts, TQuestions Set) {
  TFamily f;
  f.Name = Set == TQuestions::TextsAndValues
               ? QStringLiteral("string grid calculations, texts and values")
               : QStringLiteral("string grid calculations, formats and the footer's own value");
  f.Includes = [](TComponent* c) { return c->ClassName() == QLatin1String("TKitStringGrid"); };
  f.Prepare = PrepareCalcGrid;
  QList<TGesture> all = CallGestures();
  all << PersonGestures();
  for (int i = Part; i < all.size(); i += Parts) f.Gestures << all[i];
  // The grid shown and painted before the entry point: the paints it
  // causes (which ask the number formats) are then its own, the same in
  // every run.
  for (TGesture& gesture : f.Gestures)
    gesture.Setup = [setup = gesture.Setup](TCase& c) {
      if (setup) setup(c);
      if (c.Show()) c.Settle(200);
    };
  f.ExtraEvents = EveryGridEvent();
  f.ExtraEvents.insert(QStringLiteral("FloatingFooter.OnCalcFooter"),
                       TExtraEvent{[](TComponent* c) { return dynamic_cast<CalcG*>(c) != nullptr; },
                                   [](TComponent* c, std::function<void(TObject*)> Action) {
                                     auto* g = dynamic_cast<CalcG*>(c);
                                     if (!g) return;
                                     const std::any handler =
                                         TypeInfoOf<TCalcFooterEvent>()->HandlerCalling(std::move(Action));
                                     g->FloatingFooter()->OnCalcFooter = std::any_cast<TCalcFooterEvent>(handler);
                                   }});
  const QStringList questions = CalculationQuestions(Set);
  f.Sweeps = [questions](const QString& Event) { return questions.contains(Event); };
  for (const QString& e : questions) f.Acting << e;
  // Which share asks which question differs; the shares together are
  // checked by LifetimeGridCalculationEntryPoints below.
  if (Parts > 1)
    for (const QString& e : questions)
      f.Unswept.insert(e, QStringLiteral("asked by another share of the entry points"));
  f.GesturesPerEvent = TFamily::kEveryGesture;
  f.ActOnLastFiring = true;
  return f;
}

// The shares: each a suite (a process of its own under CTest).
constexpr int kTextShares = 6;
constexpr int kFormatShares = 2;

void SweepCalculations(const TFamily& Family) {
  QStringList failures, swept, classes;
  SweepFamily(Family, failures, swept, classes);
  for (const QString& f : failures) ADD_FAILURE() << f.toStdString();
  if (!qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_CLASSES") || !qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_EVENTS") ||
      !qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_GESTURES"))
    return;
  EXPECT_EQ(classes, QStringList{QStringLiteral("TKitStringGrid")});
  EXPECT_FALSE(swept.isEmpty());
}

class LifetimeGridCalculations : public ::testing::TestWithParam<int> {};

TEST_P(LifetimeGridCalculations, EveryCalculationEndsOnAGridItsTextsAndValuesFreed) {
  SweepCalculations(GridCalculationFamily(GetParam(), kTextShares, TQuestions::TextsAndValues));
}

INSTANTIATE_TEST_SUITE_P(Share1, LifetimeGridCalculations, ::testing::Values(0));
INSTANTIATE_TEST_SUITE_P(Share2, LifetimeGridCalculations, ::testing::Values(1));
INSTANTIATE_TEST_SUITE_P(Share3, LifetimeGridCalculations, ::testing::Values(2));
INSTANTIATE_TEST_SUITE_P(Share4, LifetimeGridCalculations, ::testing::Values(3));
INSTANTIATE_TEST_SUITE_P(Share5, LifetimeGridCalculations, ::testing::Values(4));
INSTANTIATE_TEST_SUITE_P(Share6, LifetimeGridCalculations, ::testing::Values(5));

class LifetimeGridCalculationFormats : public ::testing::TestWithParam<int> {};

TEST_P(LifetimeGridCalculationFormats, EveryCalculationEndsOnAGridItsFormatsOrFootersOwnValueFreed) {
  SweepCalculations(GridCalculationFamily(GetParam(), kFormatShares, TQuestions::FormatsAndFootersOwn));
}

INSTANTIATE_TEST_SUITE_P(Share1, LifetimeGridCalculationFormats, ::testing::Values(0));
INSTANTIATE_TEST_SUITE_P(Share2, LifetimeGridCalculationFormats, ::testing::Values(1));

// Every question of each set is asked by some entry point with that set's
// handlers assigned (as the sweep assigns them), so the shares together
// sweep each; and every share holds some of the entry points.
TEST(LifetimeGridCalculationEntryPoints, EveryQuestionIsAskedBySomeEntryPoint) {
  static_assert(kTextShares == 6 && kFormatShares == 2, "one suite above for each share");
  TManualClock clock;
  for (const TQuestions set : {TQuestions::TextsAndValues, TQuestions::FormatsAndFootersOwn}) {
    const TFamily whole = GridCalculationFamily(0, 1, set);
    QSet<QString> asked;
    for (const TGesture& gesture : whole.Gestures) {
      TCase c(ClassInfo<CalcG>(), clock);
      whole.Prepare(c);
      if (gesture.Setup) gesture.Setup(c);
      ASSERT_TRUE(c.Show()) << gesture.Name.toStdString();
      for (const QString& e : CalculationQuestions(set)) {
        QSet<QString>* into = &asked;
        whole.ExtraEvents.value(e).Attach(c.Subject(), [into, e](TObject*) { into->insert(e); });
      }
      gesture.Run(c);
      c.Settle(300);
      ASSERT_TRUE(c.Alive()) << gesture.Name.toStdString();
    }
    for (const QString& e : CalculationQuestions(set))
      EXPECT_TRUE(asked.contains(e)) << e.toStdString() << " is asked by no entry point";
    const int shares = set == TQuestions::TextsAndValues ? kTextShares : kFormatShares;
    int gestures = 0;
    for (int part = 0; part < shares; ++part) {
      const int n = int(GridCalculationFamily(part, shares, set).Gestures.size());
      EXPECT_GT(n, 0);
      gestures += n;
    }
    EXPECT_EQ(gestures, int(whole.Gestures.size()));
  }
}

}  // namespace
}  // namespace lifetime
