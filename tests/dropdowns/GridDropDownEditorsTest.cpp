// The grid's drop-down editors through the whole input path: every
// drop-down kind is opened by a click, by F2 and by a typed character,
// used as a person would, and committed by Enter, Tab and a click on
// another cell, or cancelled by Escape; the cell holds what the editor
// held, validation comes before the end of the edit, and the events come
// in their order. Then the kinds' own rules: the calculator's result on
// Enter (against a plain left-to-right reckoning), the caret at the
// clicked character in the editors that edit text, a rejected value kept
// open, the colour picker on a shape cell and
// on a plain cell, the memo's lines, the style and tones passed on.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QThread>
#include <QStringList>
#include <functional>
#include <memory>

#include "dropdowns/KitGridDropDownEditors.h"
#include "grid/interaction/KitGridInplaceEdit.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/grid/EditorPlacementCheck.h"
#include "tests/harness/GridEditorFixture.h"
#include "tests/harness/Harness.h"

using namespace KitGridDropDownEditors;
using vcltest::Key;
using vcltest::Pump;
using vcltest::Type;

namespace {

class GridDropDownEditors : public gridedittest::GridEditorFixture {
 protected:
  GridDropDownEditors() : GridEditorFixture({760, 740, 140}) {}
  void SetUp() override {
    RegisterGridDropDownEditors();
    GridEditorFixture::SetUp();
  }
  // The drop-down editor shown over the cell, nullptr when none.
  TWinControl* Shown() const {
    for (int k = int(edTrackbarDropDown); k <= int(edControlDropDown); ++k)
      if (TWinControl* c = Grid->CreatedDropDownEditor(TEditorType(k)); c && c->Visible()) return c;
    return nullptr;
  }
};

struct TKindCase {
  const char* Name;
  TEditorType Kind;
  QString Cell;                                          // the cell before
  std::function<void(TKitStringGrid&)> Prepare;          // items, before the edit
  std::function<void(TKitStringGrid&)> Use;                            // what the user does once it is open
  QString Used;                                          // the cell after Use and a commit
  QChar Typed;                                           // a character typed on the closed cell
  QString AfterTyped;                                    // the cell after typing it and Enter
};

void NoPrepare(TKitStringGrid&) {}

void Pick(TKitStringGrid& G) {
  Key(VK_F4);
  Pump();
  Key(VK_DOWN);
  Pump();
  // The pop-up closes with the choice: the grid's pop-up by Enter in it,
  // the lists by F4 (Enter in their edit would commit the cell at once).
  Key(dynamic_cast<TKitGridDropDown*>(G.EditCtrl()) ? VK_RETURN : VK_F4);
  Pump();
}

std::vector<TKindCase> KindCases() {
  return {
      {"track bar", edTrackbarDropDown, u"5"_qs, NoPrepare,
       [](TKitStringGrid&) {
         Key(VK_END);
         Key(VK_BACK);
         Type(u"8"_qs);
       },
       u"8"_qs, u'7', u"7"_qs},
      {"calculator", edCalculatorDropDown, u"12"_qs, NoPrepare, [](TKitStringGrid&) { Type(u"+3"_qs); }, u"15.00"_qs, u'9',
       u"9.00"_qs},
      {"control", edControlDropDown, u"abc"_qs, NoPrepare,
       [](TKitStringGrid&) {
         Key(VK_END);
         Type(u"d"_qs);
       },
       u"abcd"_qs, u'z', u"z"_qs},
      {"time picker", edTimePickerDropDown, u"10:30:00"_qs, NoPrepare,
       [](TKitStringGrid&) {
         Key(VK_HOME);
         Type(u"11"_qs);
       },
       u"11:30:00"_qs, QChar(), QString()},
      {"detail picker", edDetailDropDown, u"Alpha"_qs,
       [](TKitStringGrid& G) {
         TKitDetailDropDown* d = DetailPickerDropDown(&G);
         for (const char* c : {"Alpha", "Beta", "Gamma"}) d->Items()->Add()->SetCaption(QString::fromLatin1(c));
       },
       Pick, u"Beta"_qs, QChar(), QString()},
      {"grid picker", edGridDropDown, u"Alpha"_qs,
       [](TKitStringGrid& G) {
         TKitMultiColumnDropDown* d = GridDropDown(&G);
         d->Columns()->Add();
         for (const char* c : {"Alpha", "Beta", "Gamma"}) d->Items()->Add()->Text()->Add(QString::fromLatin1(c));
         d->EndUpdate();
       },
       Pick, u"Beta"_qs, QChar(), QString()},
      {"grid drop-down", edKitGridDropDown, u"Alpha"_qs,
       [](TKitStringGrid& G) {
         TKitGridDropDown* d = KitGridDropDown(&G);
         d->Columns()->Add();
         for (const char* c : {"Alpha", "Beta", "Gamma"}) d->Items()->Add()->Text()->Add(QString::fromLatin1(c));
         d->EndUpdate();
       },
       Pick, u"Beta"_qs, QChar(), QString()},
      {"memo", edMemoDropDown, u"one\r\ntwo"_qs, NoPrepare,
       [](TKitStringGrid&) {
         Key(VK_DOWN, TShiftState{ssAlt});
         Pump();
         Key(VK_HOME, TShiftState{ssCtrl});
         Type(u"X"_qs);
         Key(VK_TAB);
         Pump();
       },
       u"Xone\r\ntwo"_qs, QChar(), QString()},
  };
}

enum TOpen { opClick, opF2 };
enum TCommit { cmEnter, cmTab, cmClickAway };

}  // namespace

TEST_F(GridDropDownEditors, EveryKindOpensCommitsAndCancelsByEveryWay) {
  const char* const openNames[] = {"click", "F2"};
  const char* const commitNames[] = {"Enter", "Tab", "click on another cell"};
  for (const TKindCase& kc : KindCases()) {
    for (TOpen open : {opClick, opF2}) {
      for (TCommit commit : {cmEnter, cmTab, cmClickAway}) {
        SCOPED_TRACE(QStringLiteral("%1, opened by %2, committed by %3")
                         .arg(QString::fromLatin1(kc.Name), QString::fromLatin1(openNames[open]),
                              QString::fromLatin1(commitNames[commit]))
                         .toStdString());
        Restart(kc.Kind, kc.Cell);
        kc.Prepare(*Grid);
        if (open == opClick) ClickCell(1, 1);
        else Key(VK_F2);
        Pump();
        TWinControl* editor = Grid->CreatedDropDownEditor(kc.Kind);
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(Shown(), editor) << Grid->Cells(1, 1).toStdString();
        EXPECT_TRUE(editor->Focused());
        EXPECT_TRUE(Grid->EditMode());
        EXPECT_FALSE(Grid->NormalEdit() && Grid->NormalEdit()->Visible()) << "no text editor instead";
        kc.Use(*Grid);
        Pump();
        // (The memo editor writes its lines into the cell as they change.)
        if (kc.Kind != edMemoDropDown)
          EXPECT_EQ(Grid->Cells(1, 1).toStdString(), kc.Cell.toStdString()) << "nothing is stored before the commit";
        if (commit == cmEnter) Key(VK_RETURN);
        else if (commit == cmTab) Key(VK_TAB);
        else ClickCell(3, 3);
        Pump();
        EXPECT_EQ(Grid->Cells(1, 1).toStdString(), kc.Used.toStdString());
        EXPECT_EQ(Shown(), nullptr);
        if (commit != cmTab) EXPECT_FALSE(Grid->EditMode());
        EXPECT_EQ(Events.count(u"done"_qs), 1) << Events.join(u" | ").toStdString();
        EXPECT_EQ(Events.count(u"cell done 1,1"_qs), 1) << Events.join(u" | ").toStdString();
        const int validated = int(Events.indexOf(u"validate 1,1 "_qs + kc.Used));
        EXPECT_GE(validated, 0) << Events.join(u" | ").toStdString();
        if (commit == cmClickAway) EXPECT_GT(validated, Events.indexOf(u"done"_qs)) << Events.join(u" | ").toStdString();
        else EXPECT_LT(validated, Events.indexOf(u"done"_qs)) << Events.join(u" | ").toStdString();
        if (commit == cmTab) EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(2, 1));
        if (commit == cmClickAway) EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(3, 3));
      }
    }
    for (TOpen open : {opClick, opF2}) {
      SCOPED_TRACE(QStringLiteral("%1, opened by %2, cancelled by Escape")
                       .arg(QString::fromLatin1(kc.Name), QString::fromLatin1(openNames[open]))
                       .toStdString());
      Restart(kc.Kind, kc.Cell);
      kc.Prepare(*Grid);
      if (open == opClick) ClickCell(1, 1);
      else Key(VK_F2);
      Pump();
      ASSERT_NE(Grid->CreatedDropDownEditor(kc.Kind), nullptr);
      ASSERT_TRUE(Grid->CreatedDropDownEditor(kc.Kind)->Visible());
      kc.Use(*Grid);
      Pump();
      Key(VK_ESCAPE);
      Pump();
      EXPECT_EQ(Grid->Cells(1, 1).toStdString(), kc.Cell.toStdString());
      EXPECT_EQ(Shown(), nullptr);
      EXPECT_FALSE(Grid->EditMode());
    }
    if (!kc.Typed.isNull()) {
      SCOPED_TRACE(QStringLiteral("%1, opened by typing").arg(QString::fromLatin1(kc.Name)).toStdString());
      Restart(kc.Kind, kc.Cell);
      kc.Prepare(*Grid);
      Type(QString(kc.Typed));
      Pump();
      ASSERT_EQ(Shown(), Grid->CreatedDropDownEditor(kc.Kind));
      Key(VK_RETURN);
      Pump();
      EXPECT_EQ(Grid->Cells(1, 1).toStdString(), kc.AfterTyped.toStdString());
      EXPECT_EQ(Shown(), nullptr);
    }
  }
}

namespace {

// The plain reference of a pocket calculator: the cell's number, then each
// operator applied to the number after it, left to right. A "-" typed
// first (the editor opens with its text selected, the caret at the start)
// is the sign of a new number that replaces the cell's.
double Reckon(double Start, const QString& Typed) {
  double value = Start;
  QChar op;
  QString number;
  if (Typed.startsWith(u'-')) {
    value = 0;
    op = u'-';
  }
  auto apply = [&] {
    if (op.isNull() || number.isEmpty()) return;
    const double n = number.toDouble();
    if (op == u'+') value += n;
    else if (op == u'-') value -= n;
    else if (op == u'*') value *= n;
    else if (op == u'/') value /= n;
    number.clear();
  };
  for (QChar c : Typed.mid(Typed.startsWith(u'-') ? 1 : 0)) {
    if (c.isDigit() || c == u'.') {
      number += c;
      continue;
    }
    apply();
    op = c;
  }
  apply();
  return value;
}

}  // namespace

TEST_F(GridDropDownEditors, TheCalculatorsEnterCommitsTheComputedValue) {
  struct TCase {
    const char* Cell;
    const char* Typed;
    bool Dropped;  // the calculator's pop-up open while typing
  };
  const TCase cases[] = {
      {"12", "+3", false},
      {"12", "*4", false},
      {"12", "/8", false},
      {"12", "+3*2", false},
      {"12", "+3-5", false},
      {"2.5", "*3", false},
      {"12", "+3", true},
      {"7", "", false},
      // A sign typed first starts a negative number; its digits all stay.
      {"12", "-25", false},
      {"12", "-20+5", false},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(QStringLiteral("%1 then \"%2\"%3")
                     .arg(QString::fromLatin1(tc.Cell), QString::fromLatin1(tc.Typed),
                          tc.Dropped ? QStringLiteral(", pop-up open") : QString())
                     .toStdString());
    Restart(edCalculatorDropDown, QString::fromLatin1(tc.Cell));
    Key(VK_F2);
    Pump();
    TGridCalculatorDropDown* calc = CalculatorDropDown(Grid.get());
    ASSERT_NE(calc, nullptr);
    ASSERT_TRUE(calc->Visible());
    if (tc.Dropped) {
      Key(VK_DOWN, TShiftState{ssAlt});
      Pump();
      ASSERT_TRUE(calc->DroppedDown());
    }
    Type(QString::fromLatin1(tc.Typed));
    Pump();
    EXPECT_EQ(Grid->Cells(1, 1), QString::fromLatin1(tc.Cell)) << "nothing stored before Enter";
    Key(VK_RETURN);
    Pump();
    if (calc->Visible() && tc.Dropped) {
      // Enter in the open pop-up closes it with its result; the next one
      // commits.
      Key(VK_RETURN);
      Pump();
    }
    // Nothing typed: Enter computes nothing, the cell keeps its value as it
    // was written (not rounded to the display's decimals).
    const bool typed = *tc.Typed != 0;
    const QString expected =
        typed ? QString::number(Reckon(QString::fromLatin1(tc.Cell).toDouble(), QString::fromLatin1(tc.Typed)), 'f', 2)
              : QString::fromLatin1(tc.Cell);
    EXPECT_EQ(Grid->Cells(1, 1), expected);
    EXPECT_FALSE(calc->Visible());
    EXPECT_FALSE(Grid->EditMode());
    if (typed)
      EXPECT_GE(Events.indexOf(QStringLiteral("validate 1,1 ") + expected), 0) << Events.join(u" | ").toStdString();
  }
}

// With RangeSelectAndEdit and goEditing off, Enter opens the current cell's
// editor and types nothing into it: the editor holds the cell's text, and
// left without a change (by a click on another cell) it leaves the cell as
// it was.
TEST_F(GridDropDownEditors, EnterThatOpensAnEditorTypesNothingIntoIt) {
  const std::pair<TEditorType, const char*> kinds[] = {
      {edCalculatorDropDown, "23"}, {edMemoDropDown, "two words"}, {edDetailDropDown, "an item"}};
  for (const auto& [kind, text] : kinds) {
    SCOPED_TRACE(int(kind));
    Restart(kind, QString::fromLatin1(text));
    Grid->SetOptions(Grid->Options() - TGridOptions{goEditing});
    Grid->MouseActions()->SetRangeSelectAndEdit(true);
    Pump();
    Key(VK_RETURN);
    Pump();
    ASSERT_TRUE(Grid->EditMode());
    TWinControl* editor = Shown();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Text(), QString::fromLatin1(text));
    ClickCell(3, 3);
    EXPECT_FALSE(Grid->EditMode());
    EXPECT_EQ(Grid->Cells(1, 1), QString::fromLatin1(text));
  }
}

// With the grid's caret positioning on, a click that opens an editor which
// edits text puts its caret before the clicked character (after the last
// one, right of the text); with it off the editor opens with its text
// selected.
TEST_F(GridDropDownEditors, AClickPutsTheCaretAtTheClickedCharacter) {
  struct TKind {
    const char* Name;
    TEditorType Kind;
    const char* Cell;
  };
  const TKind kinds[] = {
      {"track bar", edTrackbarDropDown, "75"},
      {"calculator", edCalculatorDropDown, "123456"},
  };
  // (The memo's field shows its lines but takes no typing: its lines are
  // edited in the pop-up, so it is not among these.)
  for (const TKind& k : kinds) {
    const QString text = QString::fromLatin1(k.Cell);
    // Where each character's left edge lies in the grid, read from the
    // editor once it is open.
    Restart(k.Kind, text);
    Key(VK_F2);
    Pump();
    auto* editor = dynamic_cast<TKitCustomDropDown*>(Grid->CreatedDropDownEditor(k.Kind));
    ASSERT_NE(editor, nullptr) << k.Name;
    ASSERT_TRUE(editor->Visible()) << k.Name;
    QList<int> lefts;
    for (int i = 0; i < text.size(); ++i) {
      const LRESULT pos = editor->Perform(EM_POSFROMCHAR, WPARAM(i), 0);
      lefts << editor->Left() + int(short(LOWORD(pos)));
    }
    const int y = editor->Top() + editor->Height() / 2;
    ASSERT_LT(lefts.first(), lefts.last()) << k.Name << ": the characters have widths";
    ASSERT_LT(lefts.last() + 30, editor->Left() + editor->Width() - 20) << k.Name << ": room right of the text";
    Key(VK_ESCAPE);
    Pump();
    // Targets: the first character, one in the middle, right of the text.
    const int middle = int(text.size()) / 2;
    struct TTarget {
      const char* Where;
      int X;
      int Caret;
    };
    const TTarget targets[] = {
        // On the left half of a character: the caret goes before it.
        {"on the first character", lefts[0] + 1, 0},
        {"on a middle character", lefts[middle] + 1, middle},
        {"right of the text", lefts.last() + 30, int(text.size())},
    };
    for (const bool positioning : {true, false}) {
      for (const TTarget& t : targets) {
        SCOPED_TRACE(QStringLiteral("%1, %2, caret positioning %3")
                         .arg(QString::fromLatin1(k.Name), QString::fromLatin1(t.Where),
                              positioning ? QStringLiteral("on") : QStringLiteral("off"))
                         .toStdString());
        Restart(k.Kind, text);
        Grid->MouseActions()->SetCaretPositioning(positioning);
        auto* shown = dynamic_cast<TKitCustomDropDown*>(Grid->DropDownEditor(k.Kind));
        ASSERT_NE(shown, nullptr);
        vcltest::Click(Grid.get(), t.X, y);
        Pump();
        ASSERT_TRUE(shown->Visible()) << "the click opened no editor";
        if (positioning) {
          EXPECT_EQ(shown->SelStart(), t.Caret);
          EXPECT_EQ(shown->SelLength(), 0);
        } else {
          EXPECT_EQ(shown->SelStart(), 0);
          EXPECT_EQ(shown->SelLength(), int(text.size()));
        }
        Key(VK_ESCAPE);
        Pump();
        EXPECT_EQ(Grid->Cells(1, 1), text);
      }
    }
  }
}

// A value the grid's validation rejects keeps the editor open on the
// validated text, whichever key tried to store it; the cell keeps the
// validated value and the current cell stays.
TEST_F(GridDropDownEditors, ARejectedValueKeepsTheEditorOpen) {
  struct TCase {
    const char* Name;
    WORD Key;
  };
  const TCase cases[] = {{"Enter", VK_RETURN}, {"Tab", VK_TAB}, {"Down", VK_DOWN}};
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(edControlDropDown, u"abc"_qs);
    Grid->OnCellValidate = [this](TObject*, int, int, QString& Value, bool& Valid) {
      Events << u"validate "_qs + Value;
      Valid = !Value.contains(u'!');
      if (!Valid) Value = u"fixed"_qs;
    };
    Key(VK_F2);
    Key(VK_END);
    Type(u"!"_qs);
    Key(tc.Key);
    Pump();
    TGridControlDropDown* editor = ControlDropDown(Grid.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Visible());
    EXPECT_TRUE(Grid->EditMode());
    EXPECT_EQ(editor->Text().toStdString(), "fixed");
    EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(1, 1));
    EXPECT_EQ(Events, QStringList{u"validate abc!"_qs});
    EXPECT_EQ(Events.count(u"done"_qs), 0);
    // A valid value then goes through.
    Grid->OnCellValidate = nullptr;
    Key(VK_RETURN);
    Pump();
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(Grid->Cells(1, 1).toStdString(), "fixed");
  }
}

// The focus leaving for another control while an editor still holds the
// value the program rejected: the value does not go into the cell, which
// keeps the text it had when the edit began, and the edit is over (a later
// press on another cell validates nothing and moves there). The grid's own
// control editors and its drop-down editors alike.
TEST_F(GridDropDownEditors, TheFocusLeavingARejectedValueLeavesTheCellAsItWas) {
  const struct {
    const char* Name;
    TEditorType Kind;
  } kinds[] = {{"grid drop-down", edGridDropDown},   {"memo drop-down", edMemoDropDown},
               {"control drop-down", edControlDropDown}, {"editable combo", edComboEdit},
               {"edit with button", edEditBtn}};
  const struct {
    const char* Name;
    WORD Key;
  } rejecting[] = {{"Tab", VK_TAB}, {"Enter", VK_RETURN}};
  for (const auto& kind : kinds)
    for (const auto& by : rejecting) {
      SCOPED_TRACE(std::string(kind.Name) + ", rejected by " + by.Name);
      Restart(kind.Kind, u"dog1"_qs);
      auto* other = new TEdit(Form());
      other->SetParent(Form());
      other->SetBounds(745, 10, 10, 22);
      Reject = true;
      Type(u"q"_qs);
      Pump();
      ASSERT_TRUE(Grid->EditMode());
      Key(by.Key);
      Pump();
      ASSERT_TRUE(Grid->EditMode()) << "rejected: the editor stays";
      // (An editor that keeps its text puts the typed letter before it.)
      ASSERT_EQ(Events.filter(QRegularExpression(u"^validate 1,1 q"_qs)).size(), 1) << Events.join(u"; "_qs).toStdString();
      vcltest::Click(other, 3, 3);
      Pump();
      EXPECT_FALSE(Grid->EditMode());
      EXPECT_EQ(Grid->Cells(1, 1).toStdString(), "dog1") << "the rejected value stays out of the cell";
      Reject = false;
      Events.clear();
      ClickCell(2, 3);
      EXPECT_EQ(QPoint(Grid->Col(), Grid->Row()), QPoint(2, 3)) << "the edit is over";
      EXPECT_FALSE(Events.join(u' ').contains(u"validate 1,1"_qs)) << Events.join(u"; "_qs).toStdString();
      EXPECT_EQ(Grid->Cells(1, 1).toStdString(), "dog1");
    }
}

// The colour picker: the picked colour becomes the cell's colour and its
// text the cell's text; on a shape cell it becomes the shape's colour and
// the text stays empty. OnColorSelected sees both first and may change them.
TEST_F(GridDropDownEditors, TheColourPickerColoursTheCellOrItsShape) {
  struct TCase {
    const char* Name;
    bool Shape;
    bool Override;  // OnColorSelected turns the pick into green "Green!"
  };
  const TCase cases[] = {
      {"plain cell", false, false},
      {"shape cell", true, false},
      {"plain cell, changed by the event", false, true},
      {"shape cell, changed by the event", true, true},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(edColorPickerDropDown, QString());
    if (tc.Shape) Grid->AddShape(1, 1, csCircle, 0x00FFFF, clBlack, haCenter, vaCenter);
    QStringList seen;
    Grid->OnColorSelected = [&](TObject*, int ACol, int ARow, TColor& Color, QString& Value) {
      seen << QStringLiteral("%1,%2 %3 %4").arg(ACol).arg(ARow).arg(Color, 6, 16, QChar(u'0')).arg(Value);
      if (tc.Override) {
        Color = 0x00FF00;
        Value = u"Green!"_qs;
      }
    };
    Key(VK_F2);
    Pump();
    TGridColorDropDown* picker = ColorPickerDropDown(Grid.get());
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->Visible());
    // The picker opens on what the cell shows.
    EXPECT_EQ(ColorToRGB(picker->SelectedColor()), tc.Shape ? TColor(0x00FFFF) : ColorToRGB(Grid->Color()));
    picker->SetSelectedColor(0x0000FF);
    const QString text = picker->GetSelectedColorText();
    Key(VK_RETURN);
    Pump();
    EXPECT_FALSE(picker->Visible());
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.front(), QStringLiteral("1,1 0000ff %1").arg(text));
    const TColor expected = tc.Override ? TColor(0x00FF00) : TColor(0x0000FF);
    if (tc.Shape) {
      EXPECT_EQ(Grid->GetShapeColor(1, 1), expected);
      EXPECT_EQ(Grid->Cells(1, 1).toStdString(), "");
    } else {
      EXPECT_EQ(Grid->Colors(1, 1), expected);
      EXPECT_EQ(Grid->Cells(1, 1), tc.Override ? u"Green!"_qs : text);
    }
  }
}

// The image picker: an image-list cell gets the picked image, a data-image
// cell and a plain cell the picked index as text; OnImageSelected may
// change it.
TEST_F(GridDropDownEditors, TheImagePickerStoresTheIndexByTheCellsType) {
  TImageList images(nullptr);
  images.SetSize(8, 8);
  for (TColor c : {TColor(0x0000FF), TColor(0x00FF00), TColor(0xFF0000)}) {
    TBitmap b;
    b.SetSize(8, 8);
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(TRect(0, 0, 8, 8));
    images.Add(&b, nullptr);
  }
  enum TCellKind { ckImageList, ckDataImage, ckPlain };
  struct TCase {
    const char* Name;
    TCellKind Cell;
    int EventIndex;  // -1: the event leaves the index alone
    QString Text;    // the cell's text after
    int Image;       // the image-list cell's image after (-1: not an image-list cell)
    bool HiddenLeft = false;  // the cell is real column 2, shown as column 1 (real column 1 hidden)
  };
  const TCase cases[] = {
      {"image-list cell", ckImageList, -1, QString(), 2},
      {"data-image cell", ckDataImage, -1, u"2"_qs, -1},
      {"plain cell", ckPlain, -1, u"2"_qs, -1},
      {"image-list cell, changed by the event", ckImageList, 1, QString(), 1},
      {"data-image cell, changed by the event", ckDataImage, 0, u"0"_qs, -1},
      {"data-image cell behind a hidden column", ckDataImage, -1, u"2"_qs, -1, true},
      {"image-list cell behind a hidden column", ckImageList, -1, QString(), 2, true},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Restart(edImagePickerDropDown, tc.Cell == ckDataImage ? u"1"_qs : tc.Cell == ckPlain ? u"1"_qs : QString());
    const int rc = tc.HiddenLeft ? 2 : 1;  // the cell's real column
    if (tc.HiddenLeft) {
      Grid->SetCells(2, 1, Grid->Cells(1, 1));
      Grid->SetCells(1, 1, u"0"_qs);  // what the hidden column holds
      Grid->OnGetEditorType = [](TObject*, int, int, TEditorType& AEditor) { AEditor = edImagePickerDropDown; };
    }
    Grid->SetGridImages(&images);
    if (tc.Cell == ckImageList) Grid->AddImageIdx(rc, 1, 1, haLeft, vaTop);
    if (tc.Cell == ckDataImage) Grid->AddDataImage(rc, 1, 1, haLeft, vaTop);
    if (tc.HiddenLeft) {
      Grid->HideColumn(1);
      Grid->SetCol(1);
      Grid->SetRow(1);
      Pump();
    }
    TGridImageDropDown* picker = ImagePickerDropDown(Grid.get());
    ASSERT_NE(picker, nullptr);
    if (tc.Cell == ckPlain) {
      picker->SetImages(&images);
      picker->AddImagesFromImageList();
    }
    int seen = -2;
    Grid->OnImageSelected = [&](TObject*, int, int, int& Index) {
      seen = Index;
      if (tc.EventIndex >= 0) Index = tc.EventIndex;
    };
    Key(VK_F2);
    Pump();
    ASSERT_TRUE(picker->Visible());
    EXPECT_EQ(picker->ImageIndex(), 1) << "opens on the cell's image";
    picker->SetImageIndex(2);
    Key(VK_RETURN);
    Pump();
    EXPECT_FALSE(picker->Visible());
    EXPECT_EQ(seen, 2);
    if (tc.Image >= 0) {
      int idx = -1;
      ASSERT_TRUE(Grid->GetImageIdx(rc, 1, idx));
      EXPECT_EQ(idx, tc.Image);
    } else {
      EXPECT_EQ(Grid->Cells(rc, 1), tc.Text);
    }
    if (tc.HiddenLeft) EXPECT_EQ(Grid->Cells(1, 1), u"0"_qs) << "the hidden column is left alone";
    Grid->SetGridImages(nullptr);
  }
}

// The grid's component style reaches the drop-down editors it has made,
// except the track bar and the grid drop-down; an editor made later takes
// the grid's style when it is made.
TEST_F(GridDropDownEditors, TheComponentStyleReachesTheEditors) {
  std::vector<std::pair<TEditorType, bool>> kinds;  // kind, follows the grid's later style
  for (int k = int(edTrackbarDropDown); k <= int(edControlDropDown); ++k) {
    const auto kind = TEditorType(k);
    kinds.emplace_back(kind, kind != edTrackbarDropDown && kind != edKitGridDropDown && kind != edControlDropDown);
    ASSERT_NE(Grid->DropDownEditor(kind), nullptr) << k;
  }
  Grid->SetComponentStyle(tsOffice2007Obsidian);
  for (const auto& [kind, follows] : kinds) {
    SCOPED_TRACE(int(kind));
    auto* d = dynamic_cast<TKitCustomDropDown*>(Grid->CreatedDropDownEditor(kind));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetComponentStyle() == tsOffice2007Obsidian, follows);
  }
  // Made after the style was set: the grid's style from the start.
  auto fresh = CreateUnique<TKitStringGrid>(nullptr);
  fresh->SetComponentStyle(tsOffice2007Obsidian);
  auto* d = dynamic_cast<TKitCustomDropDown*>(fresh->DropDownEditor(edTrackbarDropDown));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetComponentStyle(), tsOffice2007Obsidian);
}

// A look without a style of its own puts the drop-down editors made so far
// (those that follow the grid's style) into the Windows XP style; the custom
// look leaves them as they are.
TEST_F(GridDropDownEditors, ALookWithoutAStyleOfItsOwnGivesTheEditorsTheXPStyle) {
  struct Case {
    TGridLook Look;
    bool ToXP;
  };
  const Case cases[] = {{glXP, true}, {glStandard, true}, {glSoft, true}, {glClassic, true},
                        {glVDX, true}, {glCustom, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Look));
    auto grid = CreateUnique<TKitStringGrid>(nullptr);
    grid->SetLook(c.Look == glCustom ? glStandard : glCustom);  // a look to change from
    std::vector<std::pair<TKitCustomDropDown*, bool>> editors;  // editor, follows the grid's style
    for (int k = int(edTrackbarDropDown); k <= int(edControlDropDown); ++k) {
      const auto kind = TEditorType(k);
      auto* d = dynamic_cast<TKitCustomDropDown*>(grid->DropDownEditor(kind));
      ASSERT_NE(d, nullptr) << k;
      d->SetComponentStyle(tsOffice2007Obsidian);
      editors.emplace_back(d, kind != edTrackbarDropDown && kind != edKitGridDropDown && kind != edControlDropDown);
    }
    grid->SetLook(c.Look);
    for (const auto& [d, follows] : editors)
      EXPECT_EQ(d->GetComponentStyle(), c.ToXP && follows ? tsWindowsXP : tsOffice2007Obsidian);
  }
}

// Every drop-down kind opens over the cell where the cell shows, in either
// reading direction (the other kinds are checked by the grid's tests).
TEST_F(GridDropDownEditors, EveryKindOpensOverTheCellWhereItShows) {
  for (const TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(mode == bdRightToLeft ? "right to left" : "left to right");
    Reset();
    Grid->SetBiDiMode(mode);
    Grid->SetCells(1, 2, u"5"_qs);
    std::vector<TEditorType> kinds;
    for (int k = int(edTrackbarDropDown); k <= int(edControlDropDown); ++k) kinds.push_back(TEditorType(k));
    Pump();
    for (const QString& f : editorplacement::EditorsOffTheirCell(*Grid, 1, 2, kinds, Kind))
      ADD_FAILURE() << f.toStdString();
  }
}

TEST(GridDropDownEditorRegistry, OnlyTheDropDownKindsTakeAMaker) {
  const TEditorType refused[] = {edNormal, edSpinEdit, edComboList, edCustom, edRichEdit, edMaskEditBtn};
  for (TEditorType kind : refused) {
    SCOPED_TRACE(int(kind));
    EXPECT_THROW(KitGridEditorFactory::RegisterDropDownEditor(kind, [](TKitStringGrid*) -> TWinControl* { return nullptr; }),
                 Exception);
  }
  RegisterGridDropDownEditors();
  for (int k = int(edTrackbarDropDown); k <= int(edControlDropDown); ++k)
    EXPECT_TRUE(KitGridEditorFactory::HasDropDownEditor(TEditorType(k))) << k;
}

// The calculator in a cell: Escape in its open keypad closes the keypad
// only (the cell's editor stays, with the text of the keypad's opening),
// and Enter on an "Error" result stores nothing: the cell keeps its value.
TEST_F(GridDropDownEditors, TheCalculatorsEscapeClosesTheKeypadAndAnErrorIsNotStored) {
  Restart(edCalculatorDropDown, QStringLiteral("12"));
  Key(VK_F2);
  Pump();
  TGridCalculatorDropDown* calc = CalculatorDropDown(Grid.get());
  ASSERT_NE(calc, nullptr);
  Key(VK_DOWN, TShiftState{ssAlt});
  Pump();
  ASSERT_TRUE(calc->DroppedDown());
  Type(QStringLiteral("+3"));
  Pump();
  Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(calc->DroppedDown());
  EXPECT_TRUE(calc->Visible()) << "the cell's editor stays";
  EXPECT_TRUE(Grid->EditMode());
  EXPECT_EQ(calc->Text(), QStringLiteral("12"));
  // A second Escape leaves the editor, the cell as it was.
  Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(calc->Visible());
  EXPECT_EQ(Grid->Cells(1, 1), QStringLiteral("12"));

  for (bool dropped : {false, true}) {
    SCOPED_TRACE(dropped ? "keypad open" : "keypad closed");
    Restart(edCalculatorDropDown, QStringLiteral("12"));
    Key(VK_F2);
    Pump();
    calc = CalculatorDropDown(Grid.get());
    ASSERT_NE(calc, nullptr);
    if (dropped) {
      Key(VK_DOWN, TShiftState{ssAlt});
      Pump();
      ASSERT_TRUE(calc->DroppedDown());
    }
    Type(QStringLiteral("/0="));
    Pump();
    ASSERT_EQ(calc->Text(), QStringLiteral("Error"));
    Key(VK_RETURN);
    Pump();
    if (calc->Visible() && dropped) {
      Key(VK_RETURN);
      Pump();
    }
    EXPECT_EQ(Grid->Cells(1, 1), QStringLiteral("12"));
    EXPECT_EQ(Events.indexOf(QStringLiteral("validate 1,1 Error")), -1) << Events.join(u" | ").toStdString();
}
}

// The grid's drop-down editor classes are known by name for component
// streaming once the editors are registered, and made by name they come
// out as their own class, owned by the component given.
TEST(GridDropDownEditorClasses, AreFoundByName) {
  RegisterGridDropDownEditors();
  RegisterGridDropDownEditors();  // a second registration changes nothing
  // The editors are a grid's own: made for it, and refused for any other owner.
  TKitStringGrid owner(nullptr);
  TComponent notAGrid(nullptr);
  for (const char* name : {"TGridTrackbarDropDown", "TGridMemoDropDown", "TGridCalculatorDropDown",
                           "TGridTimepickerDropDown", "TGridDetailPickerDropDown", "TGridGridDropDown",
                           "TGridColorDropDown", "TGridImageDropDown"}) {
    SCOPED_TRACE(name);
    const TClassInfo* info = GetClass(QString::fromLatin1(name));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(FindClass(QString::fromLatin1(name)), info);
    EXPECT_EQ(info->ClassName(), QString::fromLatin1(name));
    ASSERT_TRUE(info->CanCreate() && info->TakesOwner());
    TObject* made = info->CreateOwned(&owner);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(ClassInfoOf(made), info);
    EXPECT_THROW(info->CreateOwned(&notAGrid), EInvalidCast);
  }
}

// The clock editor stores the time typed after F2, with or without its
// separators and seconds (the seconds not typed stay), never another time.
TEST_F(GridDropDownEditors, TheClockEditorStoresTheTimeTyped) {
  struct TCase {
    const char* Typed;
    const char* Stored;
  };
  const TCase cases[] = {
      {"11:15:00", "11:15:00"}, {"11:15", "11:15:00"}, {"111500", "11:15:00"}, {"21", "21:30:00"}, {"7:05", "07:05:00"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    Restart(edTimePickerDropDown, u"10:30:00"_qs);
    Key(VK_F2);
    Pump();
    Type(QString::fromLatin1(c.Typed));
    Pump();
    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(Grid->Cells(1, 1), QString::fromLatin1(c.Stored));
  }
}

// The clock editor left with a text that reads as no time never stores the
// clock's time: left as it opened (a key that deletes nothing changes
// nothing) the cell keeps its own text, a time typed blank empties the
// cell, and a typed text that reads as no time is stored as typed.
TEST_F(GridDropDownEditors, TheClockEditorLeftWithNoTimeStoresNoClockTime) {
  struct TCase {
    const char* Name;
    QString Cell;
    std::function<void()> Use;  // on the current cell, the editor closed
    bool Enter;                 // left with Enter, else a click on another cell
    QString Stored;
  };
  const auto f2 = [](std::function<void()> Then) {
    return [Then] {
      Key(VK_F2);
      Pump();
      Then();
    };
  };
  const auto blank = [] { Type(u" "_qs); };
  const TCase cases[] = {
      {"a blank typed on the cell, a click away", u"10:30:00"_qs, blank, false, QString()},
      {"a blank typed on the cell, Enter", u"10:30:00"_qs, blank, true, QString()},
      {"no time, End and Delete", u"none"_qs, f2([] {
         Key(VK_END);
         Key(VK_DELETE);
       }),
       false, u"none"_qs},
      {"no time, Home and Back", u"none"_qs, f2([] {
         Key(VK_HOME);
         Key(VK_BACK);
       }),
       false, u"none"_qs},
      {"no time, a digit typed over its first blank", u"none"_qs, f2([] {
         Key(VK_HOME);
         Type(u"1"_qs);
       }),
       false, u"1 :no:ne"_qs},
      {"no time, a key that deletes nothing, then a digit", u"none"_qs, f2([] {
         Key(VK_END);
         Key(VK_DELETE);
         Key(VK_HOME);
         Type(u"1"_qs);
       }),
       false, u"1 :no:ne"_qs},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Restart(edTimePickerDropDown, c.Cell);
    c.Use();
    Pump();
    ASSERT_NE(Shown(), nullptr);
    if (c.Enter) Key(VK_RETURN);
    else ClickCell(3, 3);
    Pump();
    EXPECT_EQ(Grid->Cells(1, 1).toStdString(), c.Stored.toStdString());
  }
}

// The multi-column and the grid drop-down editors, their list opened with
// F4 over the cell "Alpha": a move in the list (a key, the wheel, a typed
// lookup) then Enter closes the list on the row moved to and tells the
// drop-down's OnSelect; a second Enter stores it in the cell.
TEST_F(GridDropDownEditors, EnterInTheOpenListTakesTheRowMovedToHoweverItWasMoved) {
  struct TMove {
    const char* Name;
    std::function<void(TWinControl* List)> Run;
    const char* Stored;  // null: the row the wheel went to (the grid's wheel steps several rows)
  };
  const TMove moves[] = {
      {"Down", [](TWinControl*) { Key(VK_DOWN); }, "Beta"},
      {"the wheel one notch down", [](TWinControl* L) { vcltest::Wheel(L, -1, 20, 40); }, nullptr},
      {"g typed", [](TWinControl*) { Type(u"g"_qs); }, "Gamma"},
  };
  for (const TEditorType kind : {edGridDropDown, edKitGridDropDown}) {
    for (const TMove& m : moves) {
      SCOPED_TRACE(QStringLiteral("%1, %2")
                       .arg(kind == edGridDropDown ? u"multi-column"_qs : u"grid drop-down"_qs,
                            QString::fromLatin1(m.Name))
                       .toStdString());
      Restart(kind, u"Alpha"_qs);
      int selects = 0;
      TKitCustomDropDown* dd = nullptr;
      if (kind == edGridDropDown) {
        TKitMultiColumnDropDown* d = GridDropDown(Grid.get());
        d->Columns()->Add();
        for (const char* c : {"Alpha", "Beta", "Gamma"}) d->Items()->Add()->Text()->Add(QString::fromLatin1(c));
        d->EndUpdate();
        d->OnSelect = [&selects](TObject*) { ++selects; };
        dd = d;
      } else {
        TKitGridDropDown* d = KitGridDropDown(Grid.get());
        d->Columns()->Add();
        for (const char* c : {"Alpha", "Beta", "Gamma"}) d->Items()->Add()->Text()->Add(QString::fromLatin1(c));
        d->EndUpdate();
        d->OnSelect = [&selects](TObject*) { ++selects; };
        dd = d;
      }
      Key(VK_F2);
      Pump();
      ASSERT_EQ(Shown(), dd);
      Key(VK_F4);
      Pump();
      ASSERT_TRUE(dd->DroppedDown());
      TWinControl* list = kind == edGridDropDown ? static_cast<TWinControl*>(GridDropDown(Grid.get())->ColGrid())
                                                 : static_cast<TWinControl*>(KitGridDropDown(Grid.get())->GetGrid());
      ASSERT_NE(list, nullptr);
      m.Run(list);
      Pump();
      ASSERT_TRUE(dd->DroppedDown());
      // (The multi-column table draws its items; the grid holds its rows' texts.)
      std::string shown;
      if (kind == edGridDropDown) {
        TKitMultiColumnDropDown* d = GridDropDown(Grid.get());
        shown = d->Items()->Items(d->ColGrid()->Row() - 1)->ColumnText(0).toStdString();
      } else {
        TKitStringGrid* g = KitGridDropDown(Grid.get())->GetGrid();
        shown = g->Cells(0, g->Row()).toStdString();
      }
      if (m.Stored) EXPECT_EQ(shown, m.Stored) << "the row the list showed";
      else EXPECT_NE(shown, "Alpha") << "the wheel moved the row";
      Key(VK_RETURN);
      Pump();
      EXPECT_FALSE(dd->DroppedDown());
      EXPECT_EQ(dd->Text().toStdString(), shown);
      EXPECT_GE(selects, 1);
      if (Shown()) Key(VK_RETURN);
      Pump();
      EXPECT_EQ(Grid->Cells(1, 1).toStdString(), shown);
      EXPECT_EQ(Shown(), nullptr);
    }
  }
}

namespace {

// The multi-column and the grid drop-down editor over cell (1, 1) holding
// Alpha, items Alpha, Beta and Gamma; each OnEditChange into Changes.
struct TListEditor {
  TKitCustomDropDown* Edit = nullptr;
  std::function<TWinControl*()> List;
  std::function<TRect(int Item)> ItemRect;
};

TListEditor PrepareListEditor(TKitStringGrid* Grid, TEditorType Kind, bool AutoShow) {
  TListEditor e;
  if (Kind == edGridDropDown) {
    TKitMultiColumnDropDown* d = GridDropDown(Grid);
    d->Columns()->Add();
    for (const char* c : {"Alpha", "Beta", "Gamma"}) d->Items()->Add()->Text()->Add(QString::fromLatin1(c));
    d->EndUpdate();
    e.Edit = d;
    e.List = [d]() -> TWinControl* { return d->ColGrid(); };
    e.ItemRect = [d](int Item) { return d->ColGrid()->CellRect(0, Item + 1); };
  } else {
    TKitGridDropDown* d = KitGridDropDown(Grid);
    d->Columns()->Add();
    for (const char* c : {"Alpha", "Beta", "Gamma"}) d->Items()->Add()->Text()->Add(QString::fromLatin1(c));
    d->EndUpdate();
    d->SetAutoShowDropDown(AutoShow);
    e.Edit = d;
    e.List = [d]() -> TWinControl* { return d->GetGrid(); };
    e.ItemRect = [d](int Item) { return d->GetGrid()->CellRect(0, d->ItemToRow(Item)); };
  }
  return e;
}

}  // namespace

// The multi-column and the grid drop-down editors tell a typed character's
// change as its key goes up. A key whose key-up never reaches the editor
// (the editor left by a click while the key is down, the list opened by
// the character taking the key-up) holds back no later change: a pick by
// a click in the list, in the cell edited next or in the same cell, is
// told to OnEditChange, once.
TEST_F(GridDropDownEditors, AKeyUpThatNeverCameHoldsBackNoLaterChange) {
  struct TWay {
    const char* Name;
    bool AutoShow;  // the grid drop-down opens its list at the typed character
  };
  const TWay ways[] = {{"left by a click while the key is down", false},
                       {"the list opened by the character takes the key-up", true}};
  for (const TEditorType kind : {edGridDropDown, edKitGridDropDown}) {
    for (const TWay& w : ways) {
      if (w.AutoShow && kind != edKitGridDropDown) continue;
      SCOPED_TRACE(QStringLiteral("%1, %2")
                       .arg(kind == edGridDropDown ? u"multi-column"_qs : u"grid drop-down"_qs,
                            QString::fromLatin1(w.Name))
                       .toStdString());
      Restart(kind, u"Alpha"_qs);
      Grid->SetCells(1, 2, u"Beta"_qs);
      QStringList changes;
      Grid->OnEditChange = [&changes](TObject*, int ACol, int ARow, const QString& Value) {
        changes << QStringLiteral("%1,%2 %3").arg(ACol).arg(ARow).arg(Value);
      };
      const TListEditor e = PrepareListEditor(Grid.get(), kind, w.AutoShow);
      ClickCell(1, 1);
      ASSERT_EQ(Shown(), e.Edit);
      vcltest::KeyDown('G');  // "g", its key held down
      Pump();
      ASSERT_EQ(e.Edit->DroppedDown(), w.AutoShow);
      const QString typed = e.Edit->Text();
      int row = 1;
      if (!w.AutoShow) {
        ClickCell(1, 2);
        ASSERT_EQ(Grid->Row(), 2);
        ASSERT_EQ(Shown(), nullptr);
        EXPECT_EQ(Grid->Cells(1, 1), typed) << "the first cell kept what the editor showed";
        EXPECT_EQ(changes, QStringList({u"1,1 "_qs + typed}));
        changes.clear();
        // The key goes up on the grid; a click on the current cell, later
        // than a double click, opens the editor there: no key reaches it in
        // this cell.
        vcltest::KeyUp('G');
        QThread::msleep(GetDoubleClickTime() + 50);
        ClickCell(1, 2);
        ASSERT_EQ(Shown(), e.Edit) << "the editor over the next cell";
        row = 2;
        TControl* button = e.Edit->Button()->SpeedButton();
        vcltest::Click(button, button->Width() / 2, button->Height() / 2);
        Pump();
      } else {
        // The key goes up where the focus now is: in the open list.
        vcltest::KeyUp('G');
        Pump();
        EXPECT_EQ(changes, QStringList({u"1,1 Gamma"_qs}));
        changes.clear();
      }
      ASSERT_TRUE(e.Edit->DroppedDown());
      const TRect r = e.ItemRect(w.AutoShow ? 1 : 2);
      const QString picked = w.AutoShow ? u"Beta"_qs : u"Gamma"_qs;
      vcltest::Click(e.List(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
      Pump();
      EXPECT_FALSE(e.Edit->DroppedDown());
      EXPECT_EQ(e.Edit->Text(), picked);
      EXPECT_EQ(changes, QStringList({QStringLiteral("1,%1 ").arg(row) + picked}));
    }
  }
}

// The grid drop-down editor narrowing down with AutoShowDropDown: a letter
// typed into the open editor opens the list on the first row that holds
// it; Enter takes that row, tells OnSelect, and a second Enter stores it.
TEST_F(GridDropDownEditors, ALetterThatOpensTheNarrowedListIsTakenByEnter) {
  using namespace kitgriddropdown;
  for (const TLookupMethod method : {lmLookup, lmNarrowDown}) {
    SCOPED_TRACE(method == lmLookup ? "lookup" : "narrowing down");
    Restart(edKitGridDropDown, u"Alpha"_qs);
    const TListEditor e = PrepareListEditor(Grid.get(), edKitGridDropDown, true);
    auto* d = static_cast<TKitGridDropDown*>(e.Edit);
    d->SetLookupMethod(method);
    QStringList selected;
    d->OnSelect = [&selected, d](TObject*) { selected << d->Text(); };
    Key(VK_F2);
    Pump();
    ASSERT_EQ(Shown(), e.Edit);
    Key(VK_END);
    Key(VK_BACK, TShiftState{ssCtrl});
    Key(VK_HOME);
    Key(VK_END, TShiftState{ssShift});
    Key(VK_DELETE);
    Pump();
    ASSERT_EQ(d->Text(), QString());
    Type(u"G"_qs);
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    EXPECT_EQ(d->Text(), u"Gamma"_qs);
    Key(VK_RETURN);
    Pump();
    EXPECT_FALSE(d->DroppedDown());
    EXPECT_EQ(d->Text(), u"Gamma"_qs);
    EXPECT_TRUE(selected.contains(u"Gamma"_qs)) << selected.join(u',').toStdString();
    if (Shown()) Key(VK_RETURN);
    Pump();
    EXPECT_EQ(Grid->Cells(1, 1), u"Gamma"_qs);
  }
}

// A click moves to a cell; a single click on that cell, now the current
// one, opens its editor at once: every drop-down kind as the text editor.
TEST_F(GridDropDownEditors, OneClickOnTheCurrentCellOpensEveryKind) {
  for (const TKindCase& kc : KindCases()) {
    SCOPED_TRACE(kc.Name);
    Restart(kc.Kind, kc.Cell);
    Grid->SetCells(1, 2, kc.Cell);
    kc.Prepare(*Grid);
    ClickCell(1, 2);
    ASSERT_EQ(Grid->Row(), 2);
    ASSERT_EQ(Shown(), nullptr) << "a click that moves opens nothing";
    // A little to the right of the first click (no double click).
    const TPoint p = Centre(1, 2);
    vcltest::Click(Grid.get(), p.X + 12, p.Y);
    Pump();
    EXPECT_EQ(Shown(), Grid->CreatedDropDownEditor(kc.Kind)) << "one click on the current cell";
    EXPECT_TRUE(Grid->EditMode());
    EXPECT_EQ(Grid->Cells(1, 2).toStdString(), kc.Cell.toStdString());
  }
}
