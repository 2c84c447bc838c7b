// The selection modes a person drives with the mouse, on a grid that hides
// part of itself and on its twin (the same grid without what the first one
// hides): header clicks that select whole columns or rows, the select-all
// corner, the disjunct row, column and cell picks with Ctrl, and a header
// check box that sets the boxes of its column. The same clicks at the same
// shown places must leave the same selection, current cell, picks, boxes
// and events, each event's column turned into the shown column it names.

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettings.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/grid/dataops/HiddenPartTwins.h"
#include "tests/harness/Harness.h"
#include "tests/support/PixelProbes.h"

namespace hiddenpartmouse {

using namespace hiddenpart;

// One click of a gesture, at a shown cell; Left clicks near the cell's left
// edge (where a check box sits), else at its centre.
struct TClick {
  int Col, Row;
  TShiftState Shift;
  bool Left = false;
  int ToCol = -1, ToRow = -1;  // a drag to that cell's centre in place of the click
};

struct TMode {
  const char* Name;
  std::function<void(TKitStringGrid&)> Set;
  // The gestures to run, each a list of clicks at shown cells, given the
  // twin's columns and rows.
  std::function<std::vector<std::vector<TClick>>(int Cols, int Rows)> Gestures;
  // It presses column 0 without MouseActions.RowSelect: in a grid with
  // nodes that column is the nodes' and a press there only clicks the cell,
  // where a grid without nodes picks the row. Not run on the states with a
  // node.
  bool PressesNodeColumn = false;
};

std::vector<std::vector<TClick>> EachPair(int From, int To, const std::function<std::vector<TClick>(int, int)>& Make) {
  std::vector<std::vector<TClick>> out;
  for (int a = From; a < To; ++a)
    for (int b = From; b < To; ++b) out.push_back(Make(a, b));
  return out;
}

const TShiftState kShift{ssShift};
const TShiftState kCtrl{ssCtrl};

const TMode kModes[] = {
    {"column header select",
     [](TKitStringGrid& G) {
       G.MouseActions()->SetColSelect(true);
       G.SetOptions(G.Options() << goRangeSelect);
     },
     [](int Cols, int) {
       return EachPair(1, Cols, [](int a, int b) { return std::vector<TClick>{{a, 0, {}}, {b, 0, kShift}}; });
     }},
    {"row header select",
     [](TKitStringGrid& G) {
       G.MouseActions()->SetRowSelect(true);
       G.SetOptions(G.Options() << goRangeSelect);
     },
     [](int, int Rows) {
       return EachPair(1, Rows, [](int a, int b) { return std::vector<TClick>{{0, a, {}}, {0, b, kShift}}; });
     }},
    {"column header drag select",
     [](TKitStringGrid& G) {
       G.MouseActions()->SetColSelect(true);
       G.SetOptions(G.Options() << goRangeSelect);
     },
     [](int Cols, int) {
       return EachPair(1, Cols, [](int a, int b) { return std::vector<TClick>{{a, 0, {}, false, b, 0}}; });
     }},
    {"row header drag select",
     [](TKitStringGrid& G) {
       G.MouseActions()->SetRowSelect(true);
       G.SetOptions(G.Options() << goRangeSelect);
     },
     [](int, int Rows) {
       return EachPair(1, Rows, [](int a, int b) { return std::vector<TClick>{{0, a, {}, false, 0, b}}; });
     }},
    {"row header picks of disjunct rows kept by real row",
     [](TKitStringGrid& G) {
       G.MouseActions()->SetRowSelect(true);
       G.MouseActions()->SetDisjunctRowSelect(true);
       G.MouseActions()->SetRowSelectPersistent(true);
       G.SetOptions(G.Options() << goRangeSelect);
     },
     [](int, int Rows) {
       return EachPair(1, Rows, [](int a, int b) { return std::vector<TClick>{{0, a, {}}, {0, b, kCtrl}}; });
     }},
    {"row boxes of column 0 picking rows",
     [](TKitStringGrid& G) {
       G.MouseActions()->SetHotmailRowSelect(true);
       G.MouseActions()->SetDisjunctRowSelect(true);
     },
     [](int, int Rows) {
       return EachPair(1, Rows,
                       [](int a, int b) { return std::vector<TClick>{{0, a, {}, true}, {0, b, {}, true}}; });
     },
     true},
    {"select all",
     [](TKitStringGrid& G) {
       G.MouseActions()->SetAllSelect(true);
       G.SetOptions(G.Options() << goRangeSelect);
     },
     [](int, int) { return std::vector<std::vector<TClick>>{{{0, 0, {}}}}; }},
    {"disjunct rows",
     [](TKitStringGrid& G) { G.MouseActions()->SetDisjunctRowSelect(true); },
     [](int, int Rows) {
       return EachPair(1, Rows,
                       [](int a, int b) { return std::vector<TClick>{{2, a, {}}, {2, b, kCtrl}, {3, a, kCtrl}}; });
     }},
    {"disjunct rows kept by real row",
     [](TKitStringGrid& G) {
       G.MouseActions()->SetDisjunctRowSelect(true);
       G.MouseActions()->SetRowSelectPersistent(true);
     },
     [](int, int Rows) {
       return EachPair(1, Rows, [](int a, int b) { return std::vector<TClick>{{2, a, {}}, {2, b, kCtrl}}; });
     }},
    {"disjunct columns",
     [](TKitStringGrid& G) { G.MouseActions()->SetDisjunctColSelect(true); },
     [](int Cols, int) {
       return EachPair(1, Cols,
                       [](int a, int b) { return std::vector<TClick>{{a, 2, {}}, {b, 3, kCtrl}, {a, 4, kCtrl}}; });
     }},
    {"disjunct cells",
     [](TKitStringGrid& G) { G.MouseActions()->SetDisjunctCellSelect(true); },
     [](int Cols, int Rows) {
       std::vector<std::vector<TClick>> out;
       for (int c = 1; c < Cols; ++c)
         for (int r = 1; r < Rows; ++r) out.push_back({{c, r, kCtrl}, {Cols - c, Rows - r, kCtrl}, {c, r, kCtrl}});
       return out;
     }},
};

// The boxes of a column with a header box that sets them all.
struct TBoxes {
  const char* Name;
  bool CheckAll;
};

class HiddenPartMouse : public ::testing::TestWithParam<TState> {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 1000, 280);
    ASSERT_TRUE(vcltest::ShowAndActivate(Form.get()));
  }
  void TearDown() override {
    T.A.reset();
    T.B.reset();
    Form.reset();
  }
  // The twins of the state, shown side by side, each given Set.
  void Make(const std::function<void(TKitStringGrid&)>& Set) {
    T = Build(GetParam());
    int left = 0;
    for (TKitStringGrid* g : {T.A.get(), T.B.get()}) {
      g->SetParent(Form.get());
      g->SetBounds(left, 0, 480, 240);
      g->SetDefaultColWidth(64);
      g->SetDefaultRowHeight(24);
      Set(*g);
      left += 500;
    }
    Events.assign(2, {});
    Listen(*T.A, Events[0]);
    Listen(*T.B, Events[1]);
    vcltest::Pump();
  }
  // A real column of G named as the shown column it is (or as hidden). The
  // hidden base column of an area is named as the area's first shown
  // column, which shows its cell (an event may name either).
  static QString Shown(TKitStringGrid& G, int RealCol) {
    if (RealCol < 0 || RealCol >= G.AllColCount()) return QString::number(RealCol);
    const TState& s = GetParam();
    if (G.IsHiddenColumn(RealCol) && !(RealCol == s.Area.Col && ValueInHiddenBase(s, RealCol)))
      return QStringLiteral("hidden %1").arg(RealCol);
    return QString::number(G.RealToDisplCol(RealCol));
  }
  static void Listen(TKitStringGrid& G, QStringList& Out) {
    G.OnClickCell = [&Out](TObject*, int ARow, int ACol) { Out << QStringLiteral("click %1,%2").arg(ACol).arg(ARow); };
    G.OnCheckBoxClick = [&Out, &G](TObject*, int ACol, int ARow, bool State) {
      Out << QStringLiteral("box click %1,%2 %3").arg(Shown(G, ACol)).arg(ARow).arg(State);
    };
    G.OnCheckBoxChange = [&Out, &G](TObject*, int ACol, int ARow, bool State) {
      Out << QStringLiteral("box change %1,%2 %3").arg(Shown(G, ACol)).arg(ARow).arg(State);
    };
    G.OnColDisjunctSelect = [&Out](TObject*, int ACol, bool State, bool&) {
      Out << QStringLiteral("column pick %1 %2").arg(ACol).arg(State);
    };
  }
  static void Press(TKitStringGrid& G, const TClick& C) {
    const TRect r = G.CellRect(C.Col, C.Row);
    const int x = C.Left ? r.Left + 8 : (r.Left + r.Right) / 2;
    const int y = (r.Top + r.Bottom) / 2;
    vcltest::MouseMove(&G, x, y, C.Shift);
    if (C.ToCol >= 0) {
      const TRect to = G.CellRect(C.ToCol, C.ToRow);
      vcltest::Drag(&G, TPoint(x, y), TPoint((to.Left + to.Right) / 2, (to.Top + to.Bottom) / 2));
    } else {
      vcltest::Click(&G, x, y, mbLeft, C.Shift);
    }
    vcltest::Pump();
  }
  // What a person and a program see of the selection.
  static QStringList State(TKitStringGrid& G) {
    const TGridRect s = G.Selection();
    QStringList out;
    out << QStringLiteral("current %1,%2 selection (%3,%4)-(%5,%6)")
               .arg(G.Col())
               .arg(G.Row())
               .arg(s.Left)
               .arg(s.Top)
               .arg(s.Right)
               .arg(s.Bottom);
    QString picked;
    for (int r = 0; r < G.RowCount(); ++r)
      for (int c = 0; c < G.ColCount(); ++c)
        if (G.IsSelected(c, r)) picked += QStringLiteral("(%1,%2)").arg(c).arg(r);
    out << u"picked "_qs + picked;
    out << u"SelectedRowCount "_qs + QString::number(G.SelectedRowCount()) + u" SelectedColCount "_qs +
               QString::number(G.SelectedColCount());
    out << u"SelectedText "_qs + G.SelectedText();
    QString boxes;
    for (int r = 0; r < G.RowCount(); ++r)
      for (int c = 0; c < G.ColCount(); ++c) {
        // The box a cell shows: its area's base cell's for a merged cell.
        const TPoint b = G.BaseCell(G.DisplToRealCol(c), r);
        bool state = false;
        if (G.HasCheckBox(b.X, b.Y) && G.GetCheckBoxState(b.X, G.DisplToRealRow(b.Y), state))
          boxes += QStringLiteral("(%1,%2)").arg(c).arg(r) + (state ? u"x"_qs : u"o"_qs);
      }
    out << u"boxes "_qs + boxes;
    return out;
  }
  static QStringList Differences(const QStringList& A, const QStringList& B) {
    QStringList out;
    for (qsizetype i = 0; i < std::max(A.size(), B.size()); ++i) {
      const QString a = i < A.size() ? A[i] : u"(none)"_qs;
      const QString b = i < B.size() ? B[i] : u"(none)"_qs;
      if (a != b) out << u"  grid: "_qs + a + u"\n  twin: "_qs + b;
    }
    return out;
  }
  static QString Describe(const std::vector<TClick>& Gesture) {
    QStringList out;
    for (const TClick& c : Gesture)
      out << QStringLiteral("%1%2click %3,%4")
                 .arg(c.Shift.Contains(ssShift) ? u"Shift+"_qs : QString())
                 .arg(c.Shift.Contains(ssCtrl) ? u"Ctrl+"_qs : QString())
                 .arg(c.Col)
                 .arg(c.Row);
    return out.join(u", "_qs);
  }
  // Runs a gesture on both grids and reports where they differ; answers
  // whether the gesture changed what the twin shows.
  bool Compare(const char* What, const std::vector<TClick>& Gesture) {
    const QStringList start = State(*T.B);
    Events[0].clear();
    Events[1].clear();
    for (int i = 0; i < 2; ++i) {
      TKitStringGrid& g = i == 0 ? *T.A : *T.B;
      for (const TClick& c : Gesture) Press(g, c);
    }
    QStringList a = State(*T.A) + Events[0], b = State(*T.B) + Events[1];
    const QStringList diff = Differences(a, b);
    EXPECT_TRUE(diff.isEmpty()) << GetParam().Name << ", " << What << ": " << Describe(Gesture).toStdString() << "\n"
                                << diff.join(u'\n').toStdString();
    return State(*T.B) != start;
  }

  std::unique_ptr<TForm> Form;
  TTwins T;
  std::vector<QStringList> Events;
};

TEST_P(HiddenPartMouse, TheSelectionModesSelectAsOnTheTwin) {
  for (const TMode& mode : kModes) {
    if (mode.PressesNodeColumn && (GetParam().Kind == TState::Node || GetParam().NodeRow >= 0)) continue;
    Make(mode.Set);
    int gestures = 0, changed = 0;
    for (const std::vector<TClick>& gesture : mode.Gestures(T.B->ColCount(), T.B->RowCount())) {
      // Each gesture from the same start: the first data cell current.
      for (TKitStringGrid* g : {T.A.get(), T.B.get()}) {
        g->ClearRowSelect();
        g->ClearColSelect();
        g->ClearSelectedCells();
        g->FocusCell(1, 1);
      }
      if (Compare(mode.Name, gesture)) ++changed;
      ++gestures;
    }
    // Most gestures select something other than the start's cell.
    EXPECT_GT(changed, gestures / 2) << mode.Name;
  }
}

// A header box with CheckAllCheck sets the box of every shown row of its
// column, and a click on a row's box toggles that box only.
TEST_P(HiddenPartMouse, TheHeaderBoxSetsTheShownBoxesAsOnTheTwin) {
  for (int d = 1; d < kTwinCols - int(GetParam().HiddenCols.size()); ++d) {
    Make([](TKitStringGrid& G) {
      G.MouseActions()->SetCheckAllCheck(true);
      G.SetOptions(G.Options() << goEditing);
    });
    // The boxes of shown column d: the real column of each grid. An area
    // has its box at its base cell, a hidden one too.
    for (TKitStringGrid* g : {T.A.get(), T.B.get()}) {
      const int rc = g->DisplToRealCol(d);
      g->AddCheckBoxColumn(rc, false);
      g->AddCheckBox(rc, 0, false, false);
    }
    if (ValueInHiddenBase(GetParam(), GetParam().Area.Col) && T.A->RealToDisplCol(GetParam().Area.Col) == d)
      T.A->AddCheckBox(GetParam().Area.Col, GetParam().Area.Row, false, false);
    EXPECT_TRUE(Compare("header box", {{d, 0, {}, true}})) << "the header box sets the boxes";
    Compare("header box again", {{d, 0, {}, true}});
    for (int r = 1; r < T.B->RowCount(); ++r) Compare("row box", {{d, r, {}, true}});
  }
}

// A control in each shown cell (outside a merged area) sits on its cell as
// the twin's does, after the list is rebuilt from the cells and after the
// rows and columns change their hiding.
TEST_P(HiddenPartMouse, CellControlsSitOnTheirShownCellsAsOnTheTwin) {
  Make([](TKitStringGrid&) {});
  const TState& s = GetParam();
  std::vector<std::pair<TEdit*, TEdit*>> pairs;
  for (int d = 1; d < T.B->ColCount(); ++d)
    for (int r = 1; r < T.B->RowCount(); ++r) {
      if (InArea(s, T.A->DisplToRealCol(d), T.A->DisplToRealRow(r))) continue;
      auto* a = new TEdit(T.A.get());
      auto* b = new TEdit(T.B.get());
      T.A->SetCellControls(T.A->DisplToRealCol(d), r, a);
      T.B->SetCellControls(d, r, b);
      pairs.emplace_back(a, b);
    }
  const auto compare = [&](const char* When) {
    vcltest::Pump();
    for (const auto& [a, b] : pairs) {
      const auto place = [](TEdit* E) {
        return QStringLiteral("%1 (%2,%3) %4x%5")
            .arg(E->Visible() ? u"shown"_qs : u"hidden"_qs)
            .arg(E->Left())
            .arg(E->Top())
            .arg(E->Width())
            .arg(E->Height());
      };
      EXPECT_EQ(place(a), place(b)) << s.Name << ", " << When;
    }
  };
  T.A->CellControlsUpdate(false);
  T.B->CellControlsUpdate(false);
  compare("placed");
  T.A->CellControlsUpdate(true);
  T.B->CellControlsUpdate(true);
  compare("the list rebuilt");
  EXPECT_FALSE(pairs.empty());
}

// A click on the node of a row opens and closes it as on the twin: the same
// rows shown, the events naming the same node row and the same real row
// (told apart by its text).
TEST_P(HiddenPartMouse, ANodeOpensAndClosesAsOnTheTwin) {
  const TState& s = GetParam();
  if (s.NodeRow < 0) GTEST_SKIP() << "no node in this state";
  Make([](TKitStringGrid&) {});
  for (int i = 0; i < 2; ++i) {
    TKitStringGrid* g = i == 0 ? T.A.get() : T.B.get();
    const auto told = [g, i, this](const char* What, int ARow, int ARowReal) {
      Events[i] << QStringLiteral("%1 %2 (real row of %3)")
                       .arg(What)
                       .arg(ARow)
                       .arg(g->GetCellByRealRow(g->DisplToRealCol(1), ARowReal));
    };
    g->OnExpandNode = [told](TObject*, int ARow, int ARowReal) { told("expanded", ARow, ARowReal); };
    g->OnContractNode = [told](TObject*, int ARow, int ARowReal) { told("contracted", ARow, ARowReal); };
  }
  // The node row as shown: the same in both.
  int shown = -1;
  for (int r = 0; r < T.B->RowCount(); ++r)
    if (T.B->IsNode(r)) shown = r;
  ASSERT_GE(shown, 0);
  for (const char* what : {"open", "close", "open again"}) {
    Compare(what, {{0, shown, {}, true}});
    QStringList a, b;
    for (int r = 0; r < T.B->RowCount(); ++r) b << T.B->Cells(1, r);
    for (int r = 0; r < T.A->RowCount(); ++r) a << T.A->Cells(T.A->DisplToRealCol(1), r);
    EXPECT_EQ(a, b) << s.Name << ", " << what << ": the rows shown";
  }
}

INSTANTIATE_TEST_SUITE_P(States, HiddenPartMouse, ::testing::ValuesIn(kTwinStates),
                         [](const ::testing::TestParamInfo<TState>& Info) {
                           std::string n = Info.param.Name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace hiddenpartmouse

namespace hiddenpartmouse {

// What a merged area's base cell holds, set up on the base cell of each
// grid (Col: its real column), and where a press on it lands.
struct TAreaKind {
  const char* Name;
  std::function<void(TKitStringGrid&, int Col, int Row)> Put;
  int PressX;  // from the area's left edge; negative: from its right edge;
               // 0: at the middle of what the twin's area paints
  int PressY = 0;  // from the area's top edge; 0: the area's middle
  const char* Typed = nullptr;  // typed after the press, then Enter
};

const TAreaKind kAreaKinds[] = {
    {"check box", [](TKitStringGrid& G, int C, int R) { G.AddCheckBox(C, R, false, false); }, 8},
    {"radio group",
     [](TKitStringGrid& G, int C, int R) {
       // The grid keeps the list it is given: one for all the grids.
       static TStringList items;
       if (items.Count() == 0) {
         items.Add(u"a"_qs);
         items.Add(u"b"_qs);
       }
       G.AddRadio(C, R, 0, -1, &items);
     },
     8},
    {"rating", [](TKitStringGrid& G, int C, int R) { G.AddRating(C, R, 5, clYellow, clSilver); }, 30},
    {"expand button", [](TKitStringGrid& G, int C, int R) { G.AddExpand(C, R, 40); }, -7, 7},
    {"form edit",
     [](TKitStringGrid& G, int C, int R) {
       G.SetCells(C, R, u"<CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"ab\" WIDTH=\"50\">"_qs);
     },
     0, 0, "Z"},
    {"cell button",
     [](TKitStringGrid& G, int C, int R) { G.AddButton(C, R, 30, 16, u"Go"_qs, haRight, vaCenter); },
     -12},
    {"link", [](TKitStringGrid& G, int C, int R) { G.SetCells(C, R, u"<a href=\"cell://x\">link text</a>"_qs); }, 0},
    {"form check",
     [](TKitStringGrid& G, int C, int R) {
       G.SetCells(C, R, u"<CONTROL TYPE=\"CHECK\" ID=\"c1\" VALUE=\"FALSE\" WIDTH=\"20\">"_qs);
     },
     0},
};

// A merged area whose base column is hidden shows its base cell (the twin's
// area shows its base cell from the same place): a press on what it shows
// acts on the base cell as the twin's press does.
TEST(HiddenPartMouseArea, APressOnAnAreaWhoseBaseColumnIsHiddenActsOnItsBaseCell) {
  const TState& s = kTwinStates[7];
  ASSERT_TRUE(ValueInHiddenBase(s, s.Area.Col));
  for (const TAreaKind& kind : kAreaKinds) {
    SCOPED_TRACE(kind.Name);
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 1000, 280);
    ASSERT_TRUE(vcltest::ShowAndActivate(form.get()));
    TTwins t = Build(s);
    QStringList events[2];
    int left = 0;
    for (int i = 0; i < 2; ++i) {
      TKitStringGrid* g = i == 0 ? t.A.get() : t.B.get();
      g->SetParent(form.get());
      g->SetBounds(left, 0, 480, 240);
      g->SetOptions(g->Options() << goEditing);
      g->SetEnableHTML(true);
      left += 500;
      const int base = i == 0 ? s.Area.Col : g->DisplToRealCol(2);
      kind.Put(*g, base, s.Area.Row);
      // Events name the shown column; the area's hidden base column is named
      // as its first shown column.
      const auto shown = [g](int RealCol) { return QString::number(g->RealToDisplCol(RealCol)); };
      g->OnCheckBoxClick = [&events, i, shown](TObject*, int C, int R, bool State) {
        events[i] << QStringLiteral("box %1,%2 %3").arg(shown(C)).arg(R).arg(State);
      };
      g->OnRadioClick = [&events, i, shown](TObject*, int C, int R, int Idx) {
        events[i] << QStringLiteral("radio %1,%2 %3").arg(shown(C)).arg(R).arg(Idx);
      };
      g->OnRatingChange = [&events, i, shown](TObject*, int C, int R, double& Rate, bool&) {
        events[i] << QStringLiteral("rating %1,%2 %3").arg(shown(C)).arg(R).arg(Rate);
      };
      g->OnExpandClick = [&events, i, shown](TObject*, int C, int R, bool Expanded) {
        events[i] << QStringLiteral("expand %1,%2 %3").arg(shown(C)).arg(R).arg(Expanded);
      };
      g->OnControlEditDone = [&events, i, shown](TObject*, int R, int C, const QString& Id, const QString&,
                                                  const QString& Val) {
        events[i] << QStringLiteral("control done %1,%2 %3 %4").arg(shown(C)).arg(R).arg(Id, Val);
      };
      g->OnButtonClick = [&events, i, shown](TObject*, int C, int R) {
        events[i] << QStringLiteral("button %1,%2").arg(shown(C)).arg(R);
      };
      g->OnAnchorClick = [&events, i](TObject*, int R, int C, const QString& Anchor, bool& AutoHandle) {
        AutoHandle = false;
        events[i] << QStringLiteral("anchor %1,%2 %3").arg(C).arg(R).arg(Anchor);
      };
      g->OnControlClick = [&events, i](TObject*, int R, int C, const QString& Id, const QString&, const QString& Val) {
        events[i] << QStringLiteral("control %1,%2 %3 %4").arg(C).arg(R).arg(Id, Val);
      };
    }
    vcltest::Pump();
    const TRect area = t.A->CellRect(2, s.Area.Row);
    ASSERT_EQ(area, t.B->CellRect(2, s.Area.Row));
    const QImage a = vcltest::Grab(t.A.get()).copy(area.Left, area.Top, area.Width(), area.Height());
    const QImage b = vcltest::Grab(t.B.get()).copy(area.Left, area.Top, area.Width(), area.Height());
    EXPECT_EQ(a, b) << "the area's picture";
    int x = kind.PressX > 0 ? area.Left + kind.PressX : area.Right + kind.PressX;
    int y = kind.PressY > 0 ? area.Top + kind.PressY : (area.Top + area.Bottom) / 2;
    if (kind.PressX == 0) {
      // What the area paints: the pixels unlike its ground.
      const QRect inner(2, 2, b.width() - 4, b.height() - 4);
      const QRect painted = probe::Box(b, probe::FarFrom(b.pixel(b.width() - 3, b.height() - 3), 40), inner);
      ASSERT_TRUE(painted.isValid()) << "the twin's area paints its cell";
      x = area.Left + painted.center().x();
      y = area.Top + painted.center().y();
    }
    for (TKitStringGrid* g : {t.A.get(), t.B.get()}) {
      vcltest::MouseMove(g, x, y);
      vcltest::Click(g, x, y);
      vcltest::Pump();
      if (kind.Typed != nullptr) {
        vcltest::Type(QString::fromUtf8(kind.Typed));
        vcltest::Key(VK_RETURN);
        vcltest::Pump();
      }
    }
    const auto held = [&](TKitStringGrid& G, int Base) {
      bool box = false;
      G.GetCheckBoxState(Base, s.Area.Row, box);
      int radio = -1;
      G.GetRadioIdx(Base, s.Area.Row, radio);
      return QStringLiteral("text %1 box %2 radio %3").arg(G.Cells(Base, s.Area.Row)).arg(box).arg(radio);
    };
    EXPECT_FALSE(events[1].isEmpty()) << "the twin's press acts";
    EXPECT_EQ(events[0], events[1]);
    EXPECT_EQ(held(*t.A, s.Area.Col), held(*t.B, t.B->DisplToRealCol(2)));
  }
}

}  // namespace hiddenpartmouse
