// A program's cell editor shown in a pop-up form (an editor link whose
// style is esPopup): the cell clicked, F2 opens the form over the cell with
// the link's edit in it, a value typed, and the edit left by Enter, Escape,
// Tab, a click on another cell, or a click on another window of the
// program (the pop-up form loses the activation). Every gesture ends with
// that click on another window, so that a pop-up form still shown then
// deactivates. The handlers of the grid's editing steps free the grid, the
// form (with the link it owns) or the link alone, while the pop-up form
// shows: the form must go with its link, or close, and never call a link
// that is gone.

#include <QRegularExpression>
#include <memory>

#include "grid/interaction/KitGridEditLink.h"
#include "grid/model/KitGrid.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/lifetime/LifetimeSweep.h"

using namespace vcltest;

namespace lifetime {

namespace {

constexpr int kPopupCol = 2, kPopupRow = 2;
// The link's name, and the name the grid gives its pop-up form.
const QString kPopupLinkName = QStringLiteral("PopupLink");
const QString kPopupFormName = QStringLiteral("gridformPopupLink");

TKitStringGrid* PopupGrid(TCase& c) { return c.As<TKitStringGrid>(); }

// A program's editor: an edit on the link's pop-up form whose keys and
// leaving go to the link, as a program wires them.
class TPopupEditLink : public TEditLink {
 public:
  explicit TPopupEditLink(TComponent* AOwner) : TEditLink(AOwner) {}
  ~TPopupEditLink() override { delete Edit(); }
  TWinControl* GetEditControl() override { return Edit(); }
  void CreateEditor(TWinControl* AParent) override {
    if (Edit()) return;
    auto* edit = new TEdit(nullptr);
    edit->SetParent(AParent);
    edit->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { EditKeyDown(Sender, Key, Shift); };
    edit->OnExit = [this](TObject* Sender) { EditExit(Sender); };
    FEdit = std::make_unique<TComponentGuard>(edit);
  }
  void DestroyEditor() override {
    delete Edit();
    FEdit.reset();
  }
  QString GetEditorValue() override { return Edit() ? Edit()->Text() : QString(); }
  void SetEditorValue(const QString& S) override {
    if (Edit()) Edit()->SetText(S);
  }

 private:
  TEdit* Edit() const { return FEdit ? dynamic_cast<TEdit*>(FEdit->Get()) : nullptr; }
  std::unique_ptr<TComponentGuard> FEdit;
};

void PopupClickCell(TCase& c, int ACol, int ARow) {
  TKitStringGrid* g = PopupGrid(c);
  if (!g) return;
  const TRect r = g->CellRect(ACol, ARow);
  Click(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  c.Settle(20);
}

// A click on another window of the program: a form of its own, away from
// the case's form, shown without taking the activation; the click
// activates it.
void ClickAnotherWindow(TCase& c) {
  auto other = std::make_unique<TForm>(nullptr);
  other->SetBounds(620, 300, 160, 100);
  other->Show();
  Pump();
  ClickScreen(other->ClientToScreen(TPoint(80, 50)));
  c.Settle(50);
}

enum class TPopupLeave { Enter, Escape, Tab, ClickCell, ClickElsewhere };

TGesture PopupGesture(TPopupLeave Leave) {
  static const char* const leaves[] = {"Enter", "Escape", "Tab", "a click on another cell",
                                       "a click on another window of the program"};
  return {QStringLiteral("the cell's pop-up editor opened by F2, a value typed, left by %1")
              .arg(QLatin1String(leaves[int(Leave)])),
          {},
          [Leave](TCase& c) {
            PopupClickCell(c, kPopupCol, kPopupRow);
            c.Settle(400);
            if (!PopupGrid(c)) return;
            Key(VK_F2);
            c.Settle(50);
            Type(QStringLiteral("7"));
            c.Settle(20);
            switch (Leave) {
              case TPopupLeave::Enter: Key(VK_RETURN); break;
              case TPopupLeave::Escape: Key(VK_ESCAPE); break;
              case TPopupLeave::Tab: Key(VK_TAB); break;
              case TPopupLeave::ClickCell: PopupClickCell(c, kPopupCol + 1, kPopupRow + 2); break;
              case TPopupLeave::ClickElsewhere: break;
            }
            c.Settle(50);
            ClickAnotherWindow(c);
            // The grid gone (a handler freed it, or its form), the pop-up
            // form its editor showed in is gone or closed.
            if (!PopupGrid(c))
              if (auto* form = dynamic_cast<TCustomForm*>(Application->FindComponent(kPopupFormName));
                  form && form->Visible())
                throw Exception(QStringLiteral("the pop-up editor's form stays on the screen after its grid went"));
          }};
}

// The grid's editing steps (the editor's value read and written, checked,
// the edit's end, the cells' change, the selection moving on, the focus
// coming back from the pop-up form).
bool IsPopupStep(const QString& Event) {
  static const QRegularExpression step(QStringLiteral(
      "^On(EditChange|CellValidate|EditCellDone|EditingDone|GetEditText|SetEditText|CellsChanged|GetEditorProp|"
      "SelectCell|RowChanging|RowChanged|ColChanging|ColChanged|Enter)$"));
  return step.match(Event).hasMatch();
}

}  // namespace

TFamily PopupEditLinkFamily() {
  TFamily f;
  f.Name = QStringLiteral("pop-up editor links");
  f.Includes = [](TComponent* c) { return c->ClassName() == QLatin1String("TKitStringGrid"); };
  f.Prepare = [](TCase& c) {
    TKitStringGrid* g = PopupGrid(c);
    if (!g || !c.Form()) return;
    g->SetBounds(10, 10, 480, 300);
    g->SetColCount(5);
    g->SetRowCount(8);
    g->SetDefaultColWidth(80);
    g->SetOptions(g->Options() + TGridOptions{goEditing});
    for (int col = 1; col < 5; ++col)
      for (int row = 1; row < 8; ++row) g->SetCells(col, row, QString::number(col * 10 + row));
    g->SetDefaultEditor(edCustom);
    auto* link = Create<TPopupEditLink>(c.Form());
    link->SetName(kPopupLinkName);
    link->SetEditStyle(esPopup);
    link->SetPopupWidth(160);
    link->SetPopupHeight(40);
    g->SetEditLink(link);
  };
  f.Gestures = {PopupGesture(TPopupLeave::Enter), PopupGesture(TPopupLeave::Escape), PopupGesture(TPopupLeave::Tab),
                PopupGesture(TPopupLeave::ClickCell), PopupGesture(TPopupLeave::ClickElsewhere)};
  f.ExtraEvents = EveryGridEvent();
  f.Sweeps = IsPopupStep;
  // A program sets its editor up in these, while the pop-up form shows:
  // its handler may as well free. (The editor kind is a question the grid
  // asks at every step, answered and nothing more.)
  f.Acting = {QStringLiteral("OnGetEditText"), QStringLiteral("OnGetEditorProp")};
  f.Unswept = {
      {QStringLiteral("OnEditChange"),
       QStringLiteral("the grid's own editor tells it: a program's editor has its own")},
  };
  f.Actions = {
      {QStringLiteral("frees the editor link"),
       {},
       [](TCase& c, TObject*) {
         if (TKitStringGrid* g = PopupGrid(c)) delete g->EditLink();
       }},
  };
  f.GesturesPerEvent = TFamily::kEveryGesture;
  return f;
}

}  // namespace lifetime
