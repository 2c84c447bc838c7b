// Form controls in cells change the cell's own stored text, generated:
// every kind of control (edit, password, mask, editable and list-only
// combo, check box, radio button), changed by a person (typed, picked,
// clicked; the combo's keys also while the mouse button that opens it is
// still down, before its list drops, and the keys its open list leaves to
// it; Shift+Escape, which cancels nothing) and left unchanged (Enter without
// typing, Escape, a click that leaves the value, a check box clicked
// twice), in a cell shown as it is,
// under a display hook that decorates the shown text, and with a hidden
// column before the cell, and under a hook that shows the controls' values
// otherwise. Afterwards the stored text is the text stored
// before with only the control's VALUE changed (byte for byte the same
// when nothing was changed): the decoration a hook shows is never stored.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "foundation/KitMiniHTMLText.h"
#include "grid/interaction/KitGridFormControls.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/harness/Harness.h"
#include "tests/support/TestSupport.h"

namespace formstored {

QString Tag(const char* Type, const char* Id, const char* Value, const char* Extra = "") {
  return QStringLiteral("<CONTROL TYPE=\"%1\" ID=\"%2\" VALUE=\"%3\" WIDTH=\"80\"%4>")
      .arg(QLatin1String(Type), QLatin1String(Id), QLatin1String(Value), QLatin1String(Extra));
}

// How the cell is shown.
enum TShown { shPlain, shDecorated, shHiddenColumnBefore, shDecoratedHiddenColumnBefore, shValuesShownOtherwise };
const char* const ShownName[] = {"shown as stored", "decorated by OnGetDisplText", "a hidden column before it",
                                 "decorated, a hidden column before it", "OnGetDisplText shows other values"};

// One generated edit of a control: the cell's stored text, the control,
// what the person does, and the values every control holds afterwards.
struct TControlWalk {
  QString Name;
  QString Cell;
  QString Id;
  std::function<void()> Act;
  QList<QPair<QString, QString>> Values;  // id, VALUE afterwards; empty: the cell unchanged
};

class FormControlStoredText : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock = std::make_unique<vcltest::TManualClock>();
    FForm = std::make_unique<TForm>(nullptr);
    FForm->SetBounds(0, 0, 760, 300);
    Grid = gridtest::NewGrid();
    Grid->SetParent(FForm.get());
    Grid->SetBounds(0, 0, 740, 280);
    Grid->SetColCount(4);
    Grid->SetRowCount(4);
    Grid->SetDefaultColWidth(60);
    Grid->SetDefaultRowHeight(36);
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    Grid->OnControlComboList = [](TObject*, int, int, const QString&, const QString&, const QString&,
                                  TStringList* Values, bool& Edit, int&) {
      Values->Add(u"Paris"_qs);
      Values->Add(u"Lyon"_qs);
      Values->Add(u"Nantes"_qs);
      Edit = EditableCombo;
    };
    ASSERT_TRUE(vcltest::ShowAndActivate(FForm.get()));
    Grid->SetFocus();
    vcltest::Pump();
  }
  void TearDown() override {
    Grid.reset();
    FForm.reset();
    Clock.reset();
  }
  // Clicks the middle of control Id of the cell shown at (1, 1).
  void ClickControl(const QString& Id) {
    const TRect r = Grid->FormControlRect(1, 1, Id);
    ASSERT_FALSE(r.IsEmpty()) << qPrintable(Id);
    Clock->Advance(1000);
    vcltest::Click(Grid.get(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    vcltest::Pump();
  }
  void Keys(std::initializer_list<WORD> List) {
    for (WORD k : List) {
      vcltest::Key(k);
      vcltest::Pump();
    }
  }

  // Runs one walk in one way of showing the cell; empty when right.
  QString Run(const TControlWalk& W, TShown Shown) {
    const bool hidden = Shown == shHiddenColumnBefore || Shown == shDecoratedHiddenColumnBefore;
    const bool decorated = Shown == shDecorated || Shown == shDecoratedHiddenColumnBefore;
    Grid->UnHideColumnsAll();
    Grid->ClearNormalCells();
    const int realCol = hidden ? 2 : 1;
    Grid->SetColWidths(1, hidden ? 60 : 460);
    Grid->SetColWidths(2, hidden ? 460 : 60);
    Grid->SetCells(realCol, 1, W.Cell);
    if (hidden) Grid->HideColumn(1);
    Grid->OnGetDisplText = nullptr;
    if (Shown == shValuesShownOtherwise)
      Grid->OnGetDisplText = [](TObject*, int, int, QString& Value) { Value.replace(u"VALUE=\""_qs, u"VALUE=\"~"_qs); };
    if (decorated)
      Grid->OnGetDisplText = [](TObject*, int, int, QString& Value) {
        if (!Value.isEmpty()) Value = u"» "_qs + Value + u" «"_qs;
      };
    vcltest::Pump();
    if (Grid->RealColIndex(1) != realCol) return QStringLiteral("the cell is not shown in column 1");
    const QString before = Grid->GridCells(realCol, 1);
    W.Act();
    if (Grid->FormControlEditing()) Keys({VK_RETURN});
    QString want = before;
    for (const auto& v : W.Values) SetHtmlControlValue(want, v.first, v.second);
    const QString got = Grid->GridCells(realCol, 1);
    Grid->OnGetDisplText = nullptr;
    if (got == want) return {};
    return QStringLiteral("%1, %2: stored \"%3\", want \"%4\"").arg(W.Name, QLatin1String(ShownName[Shown]), got, want);
  }

  static inline bool EditableCombo = true;
  std::unique_ptr<vcltest::TManualClock> Clock;
  std::unique_ptr<TForm> FForm;
  std::unique_ptr<TKitStringGrid> Grid;
};

TEST_F(FormControlStoredText, OnlyTheControlsValueChanges) {
  const QString edit = u"Name: "_qs + Tag("EDIT", "e", "one") + u" end"_qs;
  const QString password = u"Key: "_qs + Tag("PASSWORD", "p", "s&amp;cret");
  const QString mask = u"Code: "_qs + Tag("MASK", "m", "12-34", " PROP=\"99-99\"");
  const QString combo = u"Town: "_qs + Tag("COMBO", "t", "Paris");
  const QString check = Tag("CHECK", "c", "FALSE") + u" ready"_qs;
  const QString radios = Tag("RADIO", "r1", "TRUE") + u" a "_qs + Tag("RADIO", "r2", "FALSE") + u" b"_qs;
  // A tag whose text before its ID grows when upper-cased ("ß" becomes "SS").
  const QString radiosAfterSharpS = u"<CONTROL TYPE=\"RADIO\" NAME=\"Straße\" ID=\"r1\" VALUE=\"TRUE\" WIDTH=\"80\"> a "_qs +
                                    Tag("RADIO", "r2", "FALSE") + u" b"_qs;
  auto typeOver = [this](const QString& Id, const QString& Text) {
    return [this, Id, Text] {
      ClickControl(Id);
      if (!Grid->FormControlEditing() || !Grid->FormControlEdit()) return;
      Grid->FormControlEdit()->SelectAll();
      vcltest::Type(Text);
      Keys({VK_RETURN});
    };
  };
  auto keysIn = [this](const QString& Id, std::initializer_list<WORD> List, bool Editable) {
    return [this, Id, List = std::vector<WORD>(List), Editable] {
      EditableCombo = Editable;
      ClickControl(Id);
      for (WORD k : List) Keys({k});
      EditableCombo = true;
    };
  };
  // Keys typed while the mouse button pressed on the combo is still down:
  // its list drops at the release, so the keys go to the combo box itself.
  auto closedCombo = [this](const QString& Id, std::vector<std::pair<WORD, TShiftState>> List,
                            const QString& Text = QString()) {
    return [this, Id, List, Text] {
      const TRect r = Grid->FormControlRect(1, 1, Id);
      if (r.IsEmpty()) return;
      const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
      Clock->Advance(1000);
      vcltest::MouseDown(Grid.get(), x, y);
      vcltest::Pump();
      if (!Text.isEmpty()) {
        if (Grid->FormControlCombo()) Grid->FormControlCombo()->SelectAll();
        vcltest::Type(Text);
        vcltest::Pump();
      }
      for (const auto& k : List) {
        vcltest::Key(k.first, k.second);
        vcltest::Pump();
      }
      vcltest::MouseUp(Grid.get(), x, y);
      vcltest::Pump();
    };
  };
  auto clicks = [this](const QString& Id, int Count) {
    return [this, Id, Count] {
      for (int i = 0; i < Count; ++i) ClickControl(Id);
    };
  };
  const std::vector<TControlWalk> walks = {
      {u"edit typed"_qs, edit, u"e"_qs, typeOver(u"e"_qs, u"two"_qs), {{u"e"_qs, u"two"_qs}}},
      {u"edit, typed at the end"_qs,
       edit,
       u"e"_qs,
       [&] {
         ClickControl(u"e"_qs);
         Keys({VK_END});
         vcltest::Type(u"s"_qs);
         Keys({VK_RETURN});
       },
       {{u"e"_qs, u"ones"_qs}}},
      {u"edit, Enter untouched"_qs, edit, u"e"_qs, keysIn(u"e"_qs, {VK_RETURN}, true), {}},
      {u"edit typed, Escape"_qs,
       edit,
       u"e"_qs,
       [&] {
         ClickControl(u"e"_qs);
         vcltest::Type(u"zz"_qs);
         Keys({VK_ESCAPE});
       },
       {}},
      {u"password typed"_qs, password, u"p"_qs, typeOver(u"p"_qs, u"new&"_qs), {{u"p"_qs, u"new&"_qs}}},
      {u"password, Enter untouched"_qs, password, u"p"_qs, keysIn(u"p"_qs, {VK_RETURN}, true), {}},
      {u"mask typed"_qs, mask, u"m"_qs, typeOver(u"m"_qs, u"5678"_qs), {{u"m"_qs, u"56-78"_qs}}},
      {u"mask, Enter untouched"_qs, mask, u"m"_qs, keysIn(u"m"_qs, {VK_RETURN}, true), {}},
      {u"combo picked"_qs, combo, u"t"_qs, keysIn(u"t"_qs, {VK_DOWN, VK_RETURN}, true), {{u"t"_qs, u"Lyon"_qs}}},
      {u"combo, Escape"_qs, combo, u"t"_qs, keysIn(u"t"_qs, {VK_ESCAPE}, true), {}},
      {u"list-only combo picked"_qs,
       combo,
       u"t"_qs,
       keysIn(u"t"_qs, {VK_DOWN, VK_DOWN, VK_RETURN}, false),
       {{u"t"_qs, u"Nantes"_qs}}},
      {u"list-only combo, Escape"_qs, combo, u"t"_qs, keysIn(u"t"_qs, {VK_ESCAPE}, false), {}},
      // The keys the open list leaves to the combo: Tab ends the edit with
      // the row moved to in the list; Left and Right move the caret of the
      // editable combo, the list kept open, and Enter closes it as it stands.
      {u"combo, list open, Tab"_qs, combo, u"t"_qs, keysIn(u"t"_qs, {VK_TAB}, true), {}},
      {u"combo, list open, moved, Tab"_qs,
       combo,
       u"t"_qs,
       keysIn(u"t"_qs, {VK_DOWN, VK_TAB}, true),
       {{u"t"_qs, u"Lyon"_qs}}},
      {u"list-only combo, list open, moved twice, Tab"_qs,
       combo,
       u"t"_qs,
       keysIn(u"t"_qs, {VK_DOWN, VK_DOWN, VK_TAB}, false),
       {{u"t"_qs, u"Nantes"_qs}}},
      {u"combo, list open, moved, Left, Delete, Enter"_qs,
       combo,
       u"t"_qs,
       keysIn(u"t"_qs, {VK_DOWN, VK_LEFT, VK_DELETE, VK_RETURN}, true),
       {{u"t"_qs, u"Lyo"_qs}}},
      {u"combo, keys with the button down, Escape"_qs, combo, u"t"_qs, closedCombo(u"t"_qs, {{VK_ESCAPE, {}}}), {}},
      {u"combo, keys with the button down, Shift+Escape, Enter"_qs,
       combo,
       u"t"_qs,
       closedCombo(u"t"_qs, {{VK_ESCAPE, TShiftState{ssShift}}, {VK_RETURN, {}}}),
       {}},
      {u"combo, keys with the button down, Down, Enter"_qs,
       combo,
       u"t"_qs,
       closedCombo(u"t"_qs, {{VK_DOWN, {}}, {VK_RETURN, {}}}),
       {{u"t"_qs, u"Lyon"_qs}}},
      {u"combo, keys with the button down, Down, Tab"_qs,
       combo,
       u"t"_qs,
       closedCombo(u"t"_qs, {{VK_DOWN, {}}, {VK_TAB, {}}}),
       {{u"t"_qs, u"Lyon"_qs}}},
      {u"combo, keys with the button down, typed, Enter"_qs,
       combo,
       u"t"_qs,
       closedCombo(u"t"_qs, {{VK_RETURN, {}}}, u"Brest"_qs),
       {{u"t"_qs, u"Brest"_qs}}},
      {u"edit typed, Shift+Escape, Enter"_qs,
       edit,
       u"e"_qs,
       [&] {
         ClickControl(u"e"_qs);
         if (Grid->FormControlEdit()) Grid->FormControlEdit()->SelectAll();
         vcltest::Type(u"two"_qs);
         vcltest::Key(VK_ESCAPE, TShiftState{ssShift});
         Keys({VK_RETURN});
       },
       {{u"e"_qs, u"two"_qs}}},
      {u"check box clicked"_qs, check, u"c"_qs, clicks(u"c"_qs, 1), {{u"c"_qs, u"TRUE"_qs}}},
      {u"check box clicked twice"_qs, check, u"c"_qs, clicks(u"c"_qs, 2), {}},
      {u"radio switched"_qs, radios, u"r2"_qs, clicks(u"r2"_qs, 1), {{u"r1"_qs, u"FALSE"_qs}, {u"r2"_qs, u"TRUE"_qs}}},
      {u"radio already on, clicked"_qs, radios, u"r1"_qs, clicks(u"r1"_qs, 1), {}},
      {u"radio switched, the other's tag holding a sharp s"_qs,
       radiosAfterSharpS,
       u"r2"_qs,
       clicks(u"r2"_qs, 1),
       {{u"r1"_qs, u"FALSE"_qs}, {u"r2"_qs, u"TRUE"_qs}}},
  };
  QStringList failures;
  int runs = 0;
  for (const TControlWalk& w : walks)
    for (const TShown shown :
         {shPlain, shDecorated, shHiddenColumnBefore, shDecoratedHiddenColumnBefore, shValuesShownOtherwise}) {
      ++runs;
      const QString wrong = Run(w, shown);
      if (!wrong.isEmpty()) failures << wrong;
    }
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << runs << " wrong:\n"
                                  << failures.join(u'\n').toStdString();
}

}  // namespace formstored
