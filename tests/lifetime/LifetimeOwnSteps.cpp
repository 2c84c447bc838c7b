// A handler that frees the object whose own step called it, one step at a
// time: the grid's header editor left while its exit handler frees it, the
// grid or the form; likewise the header combo box and a cell's form-control
// edit and combo box, the edit opened again and the combo's item picked
// while the program's handler on its change or pick frees it, the grid or
// the form (the grid forgets an editor freed alone); the filter list's own
// press, release and key handlers freeing the list, the grid or the form
// (the grid forgets a list freed alone); the grid's cell scroll bars freed
// by the program and forgotten; a form styler whose handlers free
// it while it takes its loaded style; and a program's cell editor that
// watches its own control (a free notification of its own) after the grid
// put the control's window procedure back. Nothing freed is read afterwards
// (the sanitizer build fills freed memory), and what is left knows what
// went.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "foundation/KitAppStyler.h"
#include "grid/dataops/KitGridFilterLists.h"
#include "grid/interaction/KitGridEditLink.h"
#include "grid/interaction/KitGridFixedEdit.h"
#include "grid/interaction/KitGridFormControls.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/PopupForms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/harness/Harness.h"

using namespace vcltest;

namespace {

// A shown form with a grid whose header row opens its editor on a click,
// and a plain edit.
struct THeaderEditForm {
  std::unique_ptr<TComponentGuard> Form, Grid;
  TEdit* Other = nullptr;
  THeaderEditForm() {
    auto* form = new TForm(nullptr);
    form->SetBounds(40, 40, 480, 300);
    Form = std::make_unique<TComponentGuard>(form);
    auto* grid = Create<TKitStringGrid>(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 460, 200);
    grid->SetColCount(4);
    grid->SetRowCount(6);
    grid->SetCells(2, 0, QStringLiteral("Name"));
    grid->MouseActions()->SetFixedRowsEdit(fceLeftClick);
    Grid = std::make_unique<TComponentGuard>(grid);
    Other = Create<TEdit>(form);
    Other->SetParent(form);
    Other->SetBounds(10, 220, 120, 22);
  }
  ~THeaderEditForm() {
    delete Form->Get();
    Pump();
  }
  TKitStringGrid* TheGrid() const { return dynamic_cast<TKitStringGrid*>(Grid->Get()); }
};

enum class TFrees { TheEdit, TheGrid, TheForm };

// A program's handler that counts its firings in Firings and, on the first,
// frees what Frees names: its sender (the part), the grid or the form.
std::function<void(TObject*)> FreeOnFirstFiring(const THeaderEditForm& F, TFrees Frees, int& Firings) {
  return [&F, Frees, &Firings](TObject* Sender) {
    if (Firings++ > 0) return;
    if (Frees == TFrees::TheEdit) delete Sender;
    else if (Frees == TFrees::TheGrid) delete F.TheGrid();
    else delete F.Form->Get();
  };
}

// The header editor's own exit handler (a program sets it on the editor the
// grid hands out) frees the editor, its grid or the form as a click leaves
// it for the plain edit.
TEST(LifetimeOwnSteps, TheHeaderEditorLeftWhileItsExitHandlerFreesItTheGridOrTheForm) {
  for (const TFrees frees : {TFrees::TheEdit, TFrees::TheGrid, TFrees::TheForm}) {
    SCOPED_TRACE(int(frees));
    THeaderEditForm f;
    ASSERT_TRUE(ShowAndActivate(dynamic_cast<TCustomForm*>(f.Form->Get())));
    TKitStringGrid* grid = f.TheGrid();
    const TRect r = grid->CellRect(2, 0);
    Click(grid, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Pump();
    TGridTransEdit* edit = grid->FixedCellEditor();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->Focused());
    Type(QStringLiteral("Town"));
    const TComponentGuard editAlive(edit);
    int exits = 0;
    edit->OnExit = FreeOnFirstFiring(f, frees, exits);
    Click(f.Other, 5, 5);
    Pump();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(editAlive);
    if (frees == TFrees::TheEdit) {
      // The grid forgets its editor and opens a new one on the next click.
      ASSERT_NE(f.TheGrid(), nullptr);
      EXPECT_EQ(f.TheGrid()->FixedCellEditor(), nullptr);
      Click(f.TheGrid(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
      Pump();
      ASSERT_NE(f.TheGrid()->FixedCellEditor(), nullptr);
      EXPECT_TRUE(f.TheGrid()->FixedCellEditor()->Visible());
    }
  }
}

// The grid's other editors a program reaches through the grid (the header
// combo box, a cell's form-control edit and combo box): each one's own exit
// handler frees it, its grid or the form as a click leaves it for the plain
// edit. The grid forgets an editor freed alone and makes a new one.
struct TOwnEditor {
  const char* Name;
  std::function<void(TKitStringGrid*)> Setup;
  // Opens the editor with a click and answers it.
  std::function<TWinControl*(TKitStringGrid*)> Open;
  std::function<TWinControl*(TKitStringGrid*)> Held;
};

TWinControl* ClickFormControlOf(TKitStringGrid* Grid, const QString& Id) {
  const TRect r = Grid->FormControlRect(2, 2, Id);
  if (r.IsEmpty()) return nullptr;
  const TComponentGuard alive(Grid);
  Click(Grid, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  Pump();
  // (A handler the opening runs may have freed the grid.)
  if (!alive) return nullptr;
  return Grid->FormControlEdit() && Grid->FormControlEdit()->Visible()
             ? static_cast<TWinControl*>(Grid->FormControlEdit())
         : Grid->FormControlCombo() && Grid->FormControlCombo()->Visible()
             ? static_cast<TWinControl*>(Grid->FormControlCombo())
             : nullptr;
}

TEST(LifetimeOwnSteps, TheGridsOtherEditorsLeftWhileTheirExitHandlerFreesThemTheGridOrTheForm) {
  const TOwnEditor editors[] = {
      {"the header combo box", [](TKitStringGrid* g) { g->MouseActions()->SetFixedRowsEditor(fceComboEdit); },
       [](TKitStringGrid* g) -> TWinControl* {
         const TRect r = g->CellRect(2, 0);
         Click(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
         Pump();
         return g->FixedComboBox();
       },
       [](TKitStringGrid* g) -> TWinControl* { return g->FixedComboBox(); }},
      {"a cell's form-control edit",
       [](TKitStringGrid* g) {
         g->SetOptions(g->Options() + TGridOptions{goEditing});
         g->SetCells(2, 2, QStringLiteral("<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"one\" WIDTH=\"70\">"));
       },
       [](TKitStringGrid* g) { return ClickFormControlOf(g, QStringLiteral("e")); },
       [](TKitStringGrid* g) -> TWinControl* { return g->FormControlEdit(); }},
      {"a cell's form-control combo box, its list closed",
       [](TKitStringGrid* g) {
         g->SetOptions(g->Options() + TGridOptions{goEditing});
         g->SetCells(2, 2, QStringLiteral("<CONTROL TYPE=\"COMBO\" ID=\"c\" VALUE=\"x\" WIDTH=\"80\">"));
       },
       [](TKitStringGrid* g) -> TWinControl* {
         TWinControl* combo = ClickFormControlOf(g, QStringLiteral("c"));
         if (auto* c = dynamic_cast<TControlCombo*>(combo); c && c->DroppedDown()) c->SetDroppedDown(false);
         Pump();
         return combo;
       },
       [](TKitStringGrid* g) -> TWinControl* { return g->FormControlCombo(); }},
  };
  for (const TOwnEditor& e : editors)
    for (const TFrees frees : {TFrees::TheEdit, TFrees::TheGrid, TFrees::TheForm}) {
      SCOPED_TRACE(QStringLiteral("%1, the handler frees %2")
                       .arg(QLatin1String(e.Name), frees == TFrees::TheEdit   ? QStringLiteral("the editor")
                                                   : frees == TFrees::TheGrid ? QStringLiteral("the grid")
                                                                              : QStringLiteral("the form"))
                       .toStdString());
      THeaderEditForm f;
      TKitStringGrid* grid = f.TheGrid();
      grid->SetColWidths(2, 160);
      grid->SetRowHeights(2, 36);
      e.Setup(grid);
      ASSERT_TRUE(ShowAndActivate(dynamic_cast<TCustomForm*>(f.Form->Get())));
      TWinControl* editor = e.Open(grid);
      ASSERT_NE(editor, nullptr);
      ASSERT_TRUE(editor->Visible());
      if (editor->CanFocus()) editor->SetFocus();
      Pump();
      ASSERT_TRUE(editor->Focused() || editor->ContainsControl(FindControl(GetFocus())));
      const TComponentGuard editorAlive(editor);
      int exits = 0;
      editor->OnExit = FreeOnFirstFiring(f, frees, exits);
      Click(f.Other, 5, 5);
      Pump();
      EXPECT_EQ(exits, 1);
      EXPECT_FALSE(editorAlive);
      if (frees != TFrees::TheEdit) continue;
      ASSERT_NE(f.TheGrid(), nullptr);
      EXPECT_EQ(e.Held(f.TheGrid()), nullptr) << "the grid kept the editor freed";
      if (e.Held(f.TheGrid()) != nullptr) continue;
      TWinControl* again = e.Open(f.TheGrid());
      ASSERT_NE(again, nullptr);
      EXPECT_TRUE(again->Visible());
    }
}

// A cell's form-control edit opened again (the tag's new value set into it)
// and the form-control combo box's item picked, while a handler the program
// put on the editor's change or pick frees the editor, the grid or the form.
TEST(LifetimeOwnSteps, ACellsFormControlEditorsChangedOrPickedWhileTheHandlerFreesThemTheGridOrTheForm) {
  struct TStep {
    const char* Name;
    const char* Cell;
    const char* Id;
    bool Pick;  // the combo box's item picked, else the edit opened again
  };
  const TStep steps[] = {
      {"the edit opened again", "<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"one\" WIDTH=\"70\">", "e", false},
      {"the combo box's item picked", "<CONTROL TYPE=\"COMBO\" ID=\"c\" VALUE=\"x\" WIDTH=\"80\">", "c", true},
  };
  for (const TStep& step : steps)
    for (const TFrees frees : {TFrees::TheEdit, TFrees::TheGrid, TFrees::TheForm}) {
      SCOPED_TRACE(QStringLiteral("%1, the handler frees %2")
                       .arg(QLatin1String(step.Name), frees == TFrees::TheEdit   ? QStringLiteral("the editor")
                                                      : frees == TFrees::TheGrid ? QStringLiteral("the grid")
                                                                                 : QStringLiteral("the form"))
                       .toStdString());
      THeaderEditForm f;
      TKitStringGrid* grid = f.TheGrid();
      grid->SetColWidths(2, 160);
      grid->SetRowHeights(2, 36);
      grid->SetOptions(grid->Options() + TGridOptions{goEditing});
      grid->SetCells(2, 2, QString::fromLatin1(step.Cell));
      grid->OnControlComboList = [](TObject*, int, int, const QString&, const QString&, const QString&,
                                    TStringList* Values, bool&, int&) {
        Values->Add(QStringLiteral("x"));
        Values->Add(QStringLiteral("y"));
      };
      ASSERT_TRUE(ShowAndActivate(dynamic_cast<TCustomForm*>(f.Form->Get())));
      const QString id = QString::fromLatin1(step.Id);
      TWinControl* editor = ClickFormControlOf(grid, id);
      ASSERT_NE(editor, nullptr);
      auto* combo = dynamic_cast<TControlCombo*>(editor);
      if (!step.Pick) {
        // Left as it was, then opened again below.
        if (combo && combo->DroppedDown()) combo->SetDroppedDown(false);
        Pump();
        Click(f.Other, 5, 5);
        Pump();
        ASSERT_FALSE(editor->Visible());
      }
      const TComponentGuard editorAlive(editor);
      int firings = 0;
      const auto handler = FreeOnFirstFiring(f, frees, firings);
      if (step.Pick) {
        combo->OnSelect = handler;
        // The list is open: the next item is picked by the keys.
        ASSERT_TRUE(combo->DroppedDown());
        Key(VK_DOWN);
        Key(VK_RETURN);
      } else {
        dynamic_cast<TCustomEdit*>(editor)->OnChange = handler;
        // The program gives the control another value meanwhile.
        grid->SetCells(2, 2,
                       QString::fromLatin1(step.Cell).replace(QStringLiteral("\"one\""), QStringLiteral("\"two\"")));
        Pump();
        ClickFormControlOf(grid, id);
      }
      Pump();
      EXPECT_EQ(firings, 1);
      EXPECT_FALSE(editorAlive);
      if (frees != TFrees::TheEdit) continue;
      // The cell keeps its text; the grid opens a new editor on the next
      // click.
      ASSERT_NE(f.TheGrid(), nullptr);
      const QString kept = f.TheGrid()->Cells(2, 2);
      EXPECT_TRUE(kept == QString::fromLatin1(step.Cell) || kept.contains(QStringLiteral("\"two\"")))
          << kept.toStdString();
      Click(f.Other, 5, 5);
      Pump();
      TWinControl* again = ClickFormControlOf(f.TheGrid(), id);
      ASSERT_NE(again, nullptr);
      EXPECT_TRUE(again->Visible());
    }
}

// The grid's filter list (a header's filter glyph pressed) and the program's
// own handlers on it: its press, release and key handlers free the list,
// the grid or the form as an item is clicked or picked by Return. The grid
// forgets a list freed alone and makes a new one at the next opening.
TEST(LifetimeOwnSteps, TheFilterListsOwnPressReleaseAndKeyHandlersFreeTheListTheGridOrTheForm) {
  enum class TOn { Press, Release, Key };
  for (const TOn on : {TOn::Press, TOn::Release, TOn::Key})
    for (const TFrees frees : {TFrees::TheEdit, TFrees::TheGrid, TFrees::TheForm}) {
      SCOPED_TRACE(QStringLiteral("%1, the handler frees %2")
                       .arg(on == TOn::Press     ? QStringLiteral("OnMouseDown")
                            : on == TOn::Release ? QStringLiteral("OnMouseUp")
                                                 : QStringLiteral("OnKeyDown"),
                            frees == TFrees::TheEdit   ? QStringLiteral("the list")
                            : frees == TFrees::TheGrid ? QStringLiteral("the grid")
                                                       : QStringLiteral("the form"))
                       .toStdString());
      THeaderEditForm f;
      TKitStringGrid* grid = f.TheGrid();
      grid->MouseActions()->SetFixedRowsEdit(fceNone);
      for (int row = 1; row < 6; ++row) grid->SetCells(2, row, QString(QChar(u'a' + row % 3)));
      grid->SetFilterDropDownAuto(true);
      ASSERT_TRUE(ShowAndActivate(dynamic_cast<TCustomForm*>(f.Form->Get())));
      const auto open = [](TKitStringGrid* g) {
        const TRect r = g->CellRect(2, 0);
        Click(g, r.Right - 10, r.Top + 6);
        Pump();
        return g->FilterPopup()->DroppedDown() ? g->DropList() : nullptr;
      };
      TDropList* list = open(grid);
      ASSERT_NE(list, nullptr);
      const TComponentGuard listAlive(list);
      int firings = 0;
      const auto act = FreeOnFirstFiring(f, frees, firings);
      if (on == TOn::Press) list->OnMouseDown = [act](TObject* S, TMouseButton, TShiftState, int, int) { act(S); };
      if (on == TOn::Release) list->OnMouseUp = [act](TObject* S, TMouseButton, TShiftState, int, int) { act(S); };
      if (on == TOn::Key) list->OnKeyDown = [act](TObject* S, Word&, TShiftState) { act(S); };
      if (on == TOn::Key) {
        Key(VK_RETURN);
      } else {
        const TRect r = list->ItemRect(1);
        Click(list, r.Left + 20, (r.Top + r.Bottom) / 2);
      }
      Pump();
      EXPECT_EQ(firings, 1);
      EXPECT_FALSE(listAlive);
      if (frees != TFrees::TheEdit) continue;
      ASSERT_NE(f.TheGrid(), nullptr);
      if (f.TheGrid()->FilterPopup()->DroppedDown()) Key(VK_ESCAPE);
      Pump();
      TDropList* again = open(f.TheGrid());
      ASSERT_NE(again, nullptr);
      // A new list (its address may be the freed one's, the allocator's
      // choice): none of the program's handlers set on the freed one.
      EXPECT_FALSE(again->OnMouseDown || again->OnMouseUp || again->OnKeyDown) << "the grid showed the list freed";
      EXPECT_TRUE(again->Visible());
    }
}

// The grid's scroll bars a program reaches (the one a cell shows under the
// pointer and the one cells are painted with), freed by the program as a
// handler of theirs would: the grid forgets each and goes on without it as
// the pointer moves over the cells, the grid scrolls and paints.
TEST(LifetimeOwnSteps, TheGridsCellScrollBarsFreedByTheProgramAreForgotten) {
  const std::pair<const char*, TScrollBar* (TKitStringGrid::*)() const> bars[] = {
      {"the cell scroll bar", &TKitStringGrid::CellScrollBar},
      {"the painted cells' scroll bar", &TKitStringGrid::PaintScrollBar},
  };
  for (const auto& [name, bar] : bars) {
    SCOPED_TRACE(name);
    THeaderEditForm f;
    TKitStringGrid* grid = f.TheGrid();
    grid->SetRowCount(40);
    ASSERT_TRUE(ShowAndActivate(dynamic_cast<TCustomForm*>(f.Form->Get())));
    TScrollBar* part = (grid->*bar)();
    ASSERT_NE(part, nullptr);
    delete part;
    EXPECT_EQ((grid->*bar)(), nullptr) << "the grid kept the scroll bar freed";
    if ((grid->*bar)() != nullptr) continue;
    for (int row = 1; row < 5; ++row) {
      const TRect r = grid->CellRect(2, row);
      MouseMove(grid, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
      Pump();
    }
    grid->SetTopRow(10);
    grid->Repaint();
    Pump();
    EXPECT_EQ(grid->TopRow(), 10);
  }
}

// A form styler takes its style once loaded (its application styler's, or
// its own again); its change handler may free it there.
TEST(LifetimeOwnSteps, AFormStylerFreedByItsChangeHandlerWhileItTakesItsLoadedStyle) {
  for (const bool withAppStyler : {false, true}) {
    SCOPED_TRACE(withAppStyler ? "an application styler" : "no application styler");
    auto form = std::make_unique<TForm>(nullptr);
    auto app = CreateUnique<TKitAppStyler>(nullptr);
    app->SetStyle(tsOffice2019Gray);
    auto* styler = Create<TKitFormStyler>(form.get());
    if (withAppStyler) styler->SetAppStyle(app.get());
    styler->SetStyle(tsWindows10);
    const TComponentGuard alive(styler);
    int changes = 0;
    styler->OnChange = [&changes](TObject* Sender) {
      if (changes++ == 0) delete Sender;
    };
    styler->Loaded();
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(alive);
    EXPECT_EQ(app->FormStylerCount(), 0);
    app->SetStyle(tsWindows7);  // reaches no freed styler
  }
}

// A program's cell editor over its own edit (owned by the form), which it
// watches with a free notification of its own: it forgets the edit when
// the edit goes, also after the grid put the edit's window procedure back.
class TWatchingEditLink : public TEditLink {
 public:
  explicit TWatchingEditLink(TComponent* AOwner) : TEditLink(AOwner) {}
  ~TWatchingEditLink() override { delete FEdit; }
  TWinControl* GetEditControl() override { return FEdit; }
  void CreateEditor(TWinControl* AParent) override {
    if (FEdit) return;
    FEdit = Create<TEdit>(AParent->Owner() ? AParent->Owner() : AParent);
    FEdit->SetParent(AParent);
    FEdit->FreeNotification(this);
    FEdit->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { EditKeyDown(Sender, Key, Shift); };
    FEdit->OnExit = [this](TObject* Sender) { EditExit(Sender); };
  }
  QString GetEditorValue() override { return FEdit ? FEdit->Text() : QString(); }
  void SetEditorValue(const QString& S) override {
    if (FEdit) FEdit->SetText(S);
  }
  TEdit* Edit() const { return FEdit; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TEditLink::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FEdit) FEdit = nullptr;
  }

 private:
  TEdit* FEdit = nullptr;
};

TEST(LifetimeOwnSteps, ACellEditorsOwnFreeNotificationOutlivesTheWindowProcedurePutBack) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(40, 40, 480, 300);
  auto* grid = Create<TKitStringGrid>(form.get());
  grid->SetParent(form.get());
  grid->SetBounds(0, 0, 460, 200);
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  auto* link = Create<TWatchingEditLink>(form.get());
  grid->SetEditLink(link);
  grid->OnGetEditorType = [](TObject*, int, int, TEditorType& AEditor) { AEditor = edCustom; };
  ASSERT_TRUE(ShowAndActivate(form.get()));
  grid->SetCol(2);
  grid->SetRow(2);
  grid->SetFocus();
  Pump();
  Key(VK_F2);
  Pump();
  ASSERT_NE(link->Edit(), nullptr);
  ASSERT_TRUE(link->SubClassed());
  Key(VK_ESCAPE);
  Pump();
  ASSERT_FALSE(link->SubClassed());
  ASSERT_NE(link->Edit(), nullptr);
  delete link->Edit();
  EXPECT_EQ(link->Edit(), nullptr) << "the link lost its own notification of its edit's end";
}

}  // namespace
