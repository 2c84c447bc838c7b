// The grid's drop-down editors moving on to the next cell's editor,
// generated. Every drop-down kind the grid's editor factory has (read from
// it, not listed by hand) is opened by F2 on a cell, given a value as a
// person gives it (typed, picked in its pop-up, stepped by a key), and
// left by Enter, Shift+Enter, Up, Down, Tab or Shift+Tab (goTabs), or by a
// Tab that goes on to the form (no goTabs, a validation), under the grid's
// navigation: Enter moving on or not (AdvanceOnEnter), and the cell moved
// to edited at once or not (AdvanceAutoEdit). The cell beside is of the
// same kind, a plain text cell, or another drop-down kind. After the key
// and the messages it posted:
// - the cell left holds the value (the editors that keep Up and Down to
//   step their value stay open on their cell);
// - the current cell is where the key and the navigation say;
// - the editor of the cell moved to is open exactly when the navigation
//   says (Enter, Up and Down: both settings on; Tab: AdvanceAutoEdit; a Tab
//   to the form: never, the form's next control has the focus), it is that
//   cell's kind, laid over that cell, focused, alone, and it holds what F2
//   on that cell would give it (no part of the key reaches it); put away
//   by Escape it leaves the cell as it was.
// Then a column filled a cell after another by Enter moving down, each
// cell's editor opened by the Enter of the cell above; and a program that
// frees the grid as the next editor opens.

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

#include "dropdowns/KitGridDropDownEditors.h"
#include "grid/interaction/KitGridEditorFactory.h"
#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/harness/GridEditorFixture.h"
#include "tests/harness/Harness.h"

using namespace KitGridDropDownEditors;
using vcltest::Key;
using vcltest::Pump;
using vcltest::Type;

namespace advanceeditwalk {

// The drop-down kinds the grid's editor factory makes editors for.
std::vector<TEditorType> FactoryKinds() {
  std::vector<TEditorType> kinds;
  for (int k = int(edNormal); k <= int(edMaskEditBtn); ++k)
    if (KitGridEditorFactory::HasDropDownEditor(TEditorType(k))) kinds.push_back(TEditorType(k));
  return kinds;
}

// Opens the pop-up, moves its choice one down and closes it with the
// choice: the grid drop-down by Enter in its grid, the others by F4 (Enter
// in their edit would commit the cell at once).
void PickNext(TKitStringGrid& G) {
  Key(VK_F4);
  Pump();
  Key(VK_DOWN);
  Pump();
  Key(dynamic_cast<TKitGridDropDown*>(G.EditCtrl()) ? VK_RETURN : VK_F4);
  Pump();
}

// What Up and Down do in a kind's closed editor: end the edit like any
// committing key; step the item first and store the item stepped to; or
// only step the value (the control keeps them: the edit goes on).
enum TUpDown { udLeaves, udStepsAndLeaves, udStays };

// How a person gives a kind's editor a value: the cells of the kind start
// with Start; Use runs with the editor open on one; the cell then holds
// Stored (after Up: UpStored, after Down: DownStored, for a kind whose Up
// and Down step the item first).
struct TValueWay {
  TEditorType Kind;
  const char* Name;
  QString Start;
  std::function<void(TKitStringGrid&)> Use;
  QString Stored;
  TUpDown UpDown = udLeaves;
  QString UpStored = {}, DownStored = {};
};

// A click on an item of the image picker's open list.
void ClickListItem(TCustomItemSelector* Panel, int Index) {
  const TRect r = Panel->Items()->Items(Index)->ItemRect;
  vcltest::Click(Panel, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  Pump();
}
// The colour before: Up on the closed picker (from the grid's white, Aqua).
void ColourBefore(TKitStringGrid&) { Key(VK_UP); }
void ClickImage(TKitStringGrid& G) {
  Key(VK_F4);
  Pump();
  ClickListItem(ImagePickerDropDown(&G)->List()->ItemSelectorPanel(), 1);
}

const std::vector<TValueWay>& ValueWays() {
  static const std::vector<TValueWay> ways = {
      {edTrackbarDropDown, "track bar", u"5"_qs,
       [](TKitStringGrid&) {
         Key(VK_END);
         Key(VK_BACK);
         Type(u"8"_qs);
       },
       u"8"_qs},
      {edMemoDropDown, "memo", u"one\r\ntwo"_qs,
       [](TKitStringGrid&) {
         Key(VK_DOWN, TShiftState{ssAlt});
         Pump();
         Key(VK_HOME, TShiftState{ssCtrl});
         Type(u"X"_qs);
         // (Tab in the open memo closes it.)
         Key(VK_TAB);
       },
       u"Xone\r\ntwo"_qs},
      {edCalculatorDropDown, "calculator", u"12"_qs,
       [](TKitStringGrid&) { Type(u"+3"_qs); },
       u"15.00"_qs},
      {edTimePickerDropDown, "time picker", u"10:30:00"_qs,
       [](TKitStringGrid&) {
         Key(VK_HOME);
         Type(u"11"_qs);
       },
       u"11:30:00"_qs},
      {edDetailDropDown, "detail", u"Alpha"_qs, PickNext, u"Beta"_qs, udStepsAndLeaves, u"Alpha"_qs, u"Gamma"_qs},
      {edGridDropDown, "multi-column", u"Alpha"_qs, PickNext, u"Beta"_qs, udStays},
      {edColorPickerDropDown, "colour picker", QString(), ColourBefore, u"Aqua"_qs, udStays},
      {edImagePickerDropDown, "image picker", u"0"_qs, ClickImage, u"1"_qs},
      {edKitGridDropDown, "grid drop-down", u"Alpha"_qs, PickNext, u"Beta"_qs},
      {edControlDropDown, "control", u"abc"_qs,
       [](TKitStringGrid&) {
         Key(VK_END);
         Type(u"d"_qs);
       },
       u"abcd"_qs},
  };
  return ways;
}

const TValueWay* WayOf(TEditorType Kind) {
  for (const TValueWay& w : ValueWays())
    if (w.Kind == Kind) return &w;
  return nullptr;
}

// A key that ends the edit, and where it moves the current cell from
// (2, 2) when it moves: Enter by AdvanceOnEnter, the others always (goTabs).
// ToForm: the grid without goTabs (its validation makes the editor take
// Tab): the Tab goes on to the form, whose next control takes the focus;
// the grid stays on the cell.
struct TEndKey {
  const char* Name;
  Word Vk;
  TShiftState Shift;
  TPoint Target;
  bool ToForm = false;
};
const TEndKey kEndKeys[] = {
    {"Enter", VK_RETURN, {}, TPoint(3, 2)},
    {"Shift+Enter", VK_RETURN, {ssShift}, TPoint(1, 2)},
    {"Down", VK_DOWN, {}, TPoint(2, 3)},
    {"Up", VK_UP, {}, TPoint(2, 1)},
    {"Tab", VK_TAB, {}, TPoint(3, 2)},
    {"Shift+Tab", VK_TAB, {ssShift}, TPoint(1, 2)},
    {"Tab to the form", VK_TAB, {}, TPoint(2, 2), true},
};

class AdvanceEditWalk : public gridedittest::GridEditorFixture {
 protected:
  AdvanceEditWalk() : GridEditorFixture({760, 600, 140}) {}
  void SetUp() override {
    RegisterGridDropDownEditors();
    GridEditorFixture::SetUp();
    Application->OnException = [this](TObject*, const Exception& E) { Raised << E.Message(); };
  }
  void TearDown() override {
    Application->OnException = nullptr;
    GridEditorFixture::TearDown();
  }
  void PrepareGrid() override {
    // The form's next control after the grid.
    Other = new TEdit(Form());
    Other->SetParent(Form());
    Other->SetBounds(620, 10, 100, 21);
    TKitDetailDropDown* detail = DetailPickerDropDown(Grid.get());
    for (const char* c : {"Alpha", "Beta", "Gamma"}) detail->Items()->Add()->SetCaption(QString::fromLatin1(c));
    TKitMultiColumnDropDown* columns = GridDropDown(Grid.get());
    columns->Columns()->Add();
    for (const char* c : {"Alpha", "Beta", "Gamma"}) columns->Items()->Add()->Text()->Add(QString::fromLatin1(c));
    columns->EndUpdate();
    TKitGridDropDown* grid = KitGridDropDown(Grid.get());
    grid->Columns()->Add();
    for (const char* c : {"Alpha", "Beta", "Gamma"}) grid->Items()->Add()->Text()->Add(QString::fromLatin1(c));
    grid->EndUpdate();
    // Three images, an item each.
    auto* list = new TImageList(Form());
    list->SetSize(8, 8);
    for (TColor c : {TColor(0x0000FF), TColor(0x00FF00), TColor(0xFF0000)}) {
      TBitmap b;
      b.SetSize(8, 8);
      b.Canvas()->Brush()->SetColor(c);
      b.Canvas()->FillRect(TRect(0, 0, 8, 8));
      list->Add(&b, nullptr);
    }
    TKitImagePickerDropDown* images = ImagePickerDropDown(Grid.get());
    images->SetImages(list);
    images->AddImagesFromImageList();
  }
  // Column 2 edits with Kind, columns 1 and 3 with Beside; every cell of a
  // drop-down column holds its kind's start value.
  void Lay(TEditorType AKind, TEditorType Beside) {
    Kind = AKind;
    FBeside = Beside;
    Grid->OnGetEditorType = [this](TObject*, int ACol, int, TEditorType& AEditor) {
      if (ACol == 2) AEditor = Kind;
      else if (ACol == 1 || ACol == 3) AEditor = FBeside;
    };
  }
  TEditorType KindAt(int ACol) const { return ACol == 2 ? Kind : (ACol == 1 || ACol == 3) ? FBeside : edNormal; }
  QString StartAt(int ACol, int ARow) const {
    const TValueWay* way = WayOf(KindAt(ACol));
    return way ? way->Start : QStringLiteral("c%1r%2").arg(ACol).arg(ARow);
  }
  void FillCells() {
    for (int c = 1; c < Grid->ColCount(); ++c)
      for (int r = 1; r < Grid->RowCount(); ++r) {
        Grid->SetCells(c, r, StartAt(c, r));
        // (A colour picked is the cell's colour too: the picker opens on it.)
        Grid->SetColors(c, r, clNone);
      }
  }
  // Every editor put away, the cells as they start, (ACol, ARow) current.
  void Settle(int ACol, int ARow) {
    for (int i = 0; i < 3 && Grid->EditMode(); ++i) {
      Key(VK_ESCAPE);
      Pump();
    }
    Grid->SetFocus();
    Pump();
    FillCells();
    Grid->SetCol(ACol);
    Grid->SetRow(ARow);
    Pump();
  }
  // The drop-down editors shown.
  std::vector<TWinControl*> ShownDropDowns() const {
    std::vector<TWinControl*> shown;
    for (TEditorType k : FactoryKinds())
      if (TWinControl* c = Grid->CreatedDropDownEditor(k); c && c->Visible()) shown.push_back(c);
    return shown;
  }
  // What is wrong with the editor open over the current cell, empty when
  // it is the cell's kind, over it, focused and alone. State: what it holds.
  QString OpenEditorFault(QString& State) const {
    const TEditorType kind = KindAt(Grid->Col());
    const TRect cell = Grid->CellRect(Grid->Col(), Grid->Row());
    const std::vector<TWinControl*> shown = ShownDropDowns();
    TWinControl* editor = nullptr;
    if (kind == edNormal) {
      if (!shown.empty()) return QStringLiteral("a drop-down editor shown over a text cell");
      editor = Grid->NormalEdit();
      if (!editor || !editor->Visible()) return QStringLiteral("no text editor shown");
      State = editor->Text();
    } else {
      editor = Grid->CreatedDropDownEditor(kind);
      if (!editor || !editor->Visible()) return QStringLiteral("not the cell's kind (%1 drop-down editors shown)").arg(shown.size());
      if (shown.size() != 1) return QStringLiteral("%1 drop-down editors shown").arg(shown.size());
      if (Grid->NormalEdit() && Grid->NormalEdit()->Visible()) return QStringLiteral("the text editor shown too");
      State = KitGridEditorFactory::AsDropDownEditor(editor)->EditorState();
    }
    if (editor->Left() < cell.Left - 2 || editor->Left() >= cell.Right || editor->Top() < cell.Top - 2 ||
        editor->Top() >= cell.Bottom)
      return QStringLiteral("laid at %1,%2, not over the cell").arg(editor->Left()).arg(editor->Top());
    if (!editor->Focused()) return QStringLiteral("not focused");
    return {};
  }

  TEditorType FBeside = edNormal;
  TEdit* Other = nullptr;
  QStringList Raised;
};

QString KindName(TEditorType K) {
  const TValueWay* way = WayOf(K);
  return way ? QString::fromLatin1(way->Name) : K == edNormal ? u"text"_qs : QStringLiteral("kind %1").arg(int(K));
}

TEST_F(AdvanceEditWalk, EveryFactoryKindHasAWayToAValue) {
  const std::vector<TEditorType> kinds = FactoryKinds();
  EXPECT_EQ(kinds.size(), 10u);
  for (TEditorType k : kinds) EXPECT_NE(WayOf(k), nullptr) << "no way to a value for kind " << int(k);
  for (const TValueWay& w : ValueWays())
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), w.Kind), kinds.end()) << w.Name << " is no factory kind";
}

TEST_F(AdvanceEditWalk, TheEndingKeyStoresMovesAndOpensTheNextEditorAsTheNavigationSays) {
  const std::vector<TEditorType> kinds = FactoryKinds();
  ASSERT_FALSE(kinds.empty());
  QStringList failures;
  int cases = 0;
  for (size_t i = 0; i < kinds.size(); ++i) {
    const TValueWay* way = WayOf(kinds[i]);
    ASSERT_NE(way, nullptr) << int(kinds[i]);
    for (const TEditorType beside : {kinds[i], edNormal, kinds[(i + 1) % kinds.size()]}) {
      Reset();
      Lay(way->Kind, beside);
      for (const bool advance : {false, true}) {
        for (const bool autoEdit : {false, true}) {
          Grid->Navigation()->SetAdvanceOnEnter(advance);
          Grid->Navigation()->SetAdvanceAutoEdit(autoEdit);
          for (const TEndKey& e : kEndKeys) {
            ++cases;
            const QString name = QStringLiteral("%1 beside %2, Enter %3, %4; %5")
                                     .arg(QString::fromLatin1(way->Name), KindName(beside),
                                          advance ? u"moves on"_qs : u"stays"_qs,
                                          autoEdit ? u"edits the cell moved to"_qs : u"no editing at once"_qs,
                                          QString::fromLatin1(e.Name));
            Settle(2, 2);
            TGridOptions options = Grid->Options();
            if (e.ToForm) options >> goTabs;
            else options << goTabs;
            Grid->SetOptions(options);
            Raised.clear();
            Key(VK_F2);
            Pump();
            QString state;
            if (const QString fault = OpenEditorFault(state); !fault.isEmpty() || !Grid->EditMode()) {
              failures << name + u": F2 opened no editor of its kind: "_qs + fault;
              continue;
            }
            way->Use(*Grid);
            Pump();
            Key(e.Vk, e.Shift);
            Pump();
            QStringList wrong;
            if (!Raised.isEmpty()) wrong << u"raised "_qs + Raised.join(u", "_qs);
            const bool upDown = e.Vk == VK_UP || e.Vk == VK_DOWN;
            const bool stays = upDown && way->UpDown == udStays;
            const QString stored = stays                                        ? way->Start
                                   : upDown && way->UpDown == udStepsAndLeaves ? (e.Vk == VK_UP ? way->UpStored : way->DownStored)
                                                                               : way->Stored;
            if (Grid->Cells(2, 2) != stored)
              wrong << QStringLiteral("the cell holds \"%1\", want \"%2\"").arg(Grid->Cells(2, 2), stored);
            // (Up and Down move to the row beside whatever the navigation.)
            const bool moves = !stays && !e.ToForm && (e.Vk != VK_RETURN || advance);
            const TPoint target = moves ? e.Target : TPoint(2, 2);
            if (Grid->Col() != target.X || Grid->Row() != target.Y)
              wrong << QStringLiteral("on %1,%2, want %3,%4").arg(Grid->Col()).arg(Grid->Row()).arg(target.X).arg(target.Y);
            // An editor that keeps Up and Down stays open on its cell.
            const bool opens = stays || (moves && (e.Vk == VK_TAB ? autoEdit : autoEdit && advance));
            if (e.ToForm && !Other->Focused()) wrong << u"the form's next control has no focus"_qs;
            if (Grid->EditMode() != opens) {
              wrong << (opens ? u"no editor open on the cell moved to"_qs : u"an editor open"_qs);
            } else if (opens && !stays && wrong.isEmpty()) {
              // The editor of the cell moved to: its kind, over it, as F2
              // would open it; Escape leaves the cell as it was.
              QString shown;
              if (const QString fault = OpenEditorFault(shown); !fault.isEmpty()) {
                wrong << u"the editor opened: "_qs + fault;
              } else {
                const QString start = StartAt(target.X, target.Y);
                if (Grid->Cells(target.X, target.Y) != start)
                  wrong << QStringLiteral("the cell moved to holds \"%1\"").arg(Grid->Cells(target.X, target.Y));
                Key(VK_ESCAPE);
                Pump();
                if (Grid->Cells(target.X, target.Y) != start)
                  wrong << QStringLiteral("Escape leaves \"%1\" in the cell moved to").arg(Grid->Cells(target.X, target.Y));
                if (Grid->EditMode()) wrong << u"Escape left the editor open"_qs;
                Key(VK_F2);
                Pump();
                QString byF2;
                OpenEditorFault(byF2);
                if (byF2 != shown)
                  wrong << QStringLiteral("the editor opened holds \"%1\", F2 gives \"%2\"").arg(shown, byF2);
              }
            }
            if (!wrong.isEmpty()) failures << name + u": "_qs + wrong.join(u"; "_qs);
          }
        }
      }
    }
  }
  EXPECT_GT(cases, 0);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << cases << " cases:\n"
                                  << failures.mid(0, 60).join(u'\n').toStdString();
}

// A column filled as a person fills it: Enter moves down and opens the
// next cell's editor, which takes the next value at once.
TEST_F(AdvanceEditWalk, EnterFillsAColumnCellAfterCell) {
  QStringList failures;
  for (TEditorType kind : FactoryKinds()) {
    const TValueWay* way = WayOf(kind);
    ASSERT_NE(way, nullptr) << int(kind);
    Reset();
    Lay(kind, edNormal);
    Grid->Navigation()->SetAdvanceOnEnter(true);
    Grid->Navigation()->SetAdvanceAutoEdit(true);
    Grid->Navigation()->SetAdvanceDirection(adTopBottom);
    Settle(2, 1);
    Raised.clear();
    Key(VK_F2);
    Pump();
    for (int row = 1; row <= 4; ++row) {
      const QString name = QStringLiteral("%1, row %2").arg(QString::fromLatin1(way->Name)).arg(row);
      QString state;
      if (const QString fault = OpenEditorFault(state); !fault.isEmpty() || Grid->Row() != row) {
        failures << QStringLiteral("%1: on row %2, the editor: %3").arg(name).arg(Grid->Row()).arg(fault);
        break;
      }
      way->Use(*Grid);
      Pump();
      Key(VK_RETURN);
      Pump();
      if (Grid->Cells(2, row) != way->Stored)
        failures << QStringLiteral("%1: the cell holds \"%2\", want \"%3\"").arg(name, Grid->Cells(2, row), way->Stored);
      if (Grid->Cells(2, row + 1) != way->Start)
        failures << QStringLiteral("%1: the cell below holds \"%2\"").arg(name, Grid->Cells(2, row + 1));
    }
    if (!Raised.isEmpty()) failures << QString::fromLatin1(way->Name) + u": raised "_qs + Raised.join(u", "_qs);
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// The program frees the grid while the next cell's editor opens (its
// OnGetEditorProp, asked as the editor takes its settings): the opening
// ends there, nothing of the grid or its editors is touched afterwards.
TEST_F(AdvanceEditWalk, AHandlerThatFreesTheGridAsTheNextEditorOpensEndsTheOpening) {
  for (TEditorType kind : FactoryKinds()) {
    const TValueWay* way = WayOf(kind);
    ASSERT_NE(way, nullptr) << int(kind);
    SCOPED_TRACE(way->Name);
    Reset();
    Lay(kind, kind);
    Grid->Navigation()->SetAdvanceOnEnter(true);
    Grid->Navigation()->SetAdvanceAutoEdit(true);
    Settle(2, 2);
    Raised.clear();
    Key(VK_F2);
    Pump();
    ASSERT_TRUE(Grid->EditMode());
    way->Use(*Grid);
    Pump();
    QStringList opened;
    Grid->OnGetEditorProp = [this, &opened](TObject*, int ACol, int ARow, TObject*) {
      opened << QStringLiteral("%1,%2").arg(ACol).arg(ARow);
      Grid.reset();
    };
    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(opened, QStringList{u"3,2"_qs});
    EXPECT_EQ(Grid, nullptr);
    EXPECT_TRUE(Raised.isEmpty()) << Raised.join(u", "_qs).toStdString();
    // The form goes on working.
    Other->SetFocus();
    Type(u"x"_qs);
    Pump();
    EXPECT_EQ(Other->Text(), u"x"_qs);
  }
}

}  // namespace advanceeditwalk
