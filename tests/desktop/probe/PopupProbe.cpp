// The pop-up probe: a small program of the platform's forms for the desktop
// tests of pop-ups, driven with real X input. Its window "Pop-up probe"
// holds an edit (edOwner, focused), a button "Open" that opens a pop-up
// form under itself (popup: an edit, a button counting its clicks, sizeable
// from its bottom-right corner, closed by a click outside, by Escape or by
// deactivation), a button "Other" counting its clicks, a button "List" that
// opens a non-activating pop-up watching for a click anywhere else with the
// mouse captured while no button is down (as a drop-down list does), and a
// string grid whose cells can be edited.
//
// With TALLOWFINCH_DEMO_STATE naming a file, it keeps there (JSON, updated
// on change) its controls, the open pop-ups, the activation, the grid's
// in-place editor and the counters (tools/desktop/DesktopState.h).

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/PopupForms.h"
#include "platform/vcl/StdCtrls.h"
#include "tools/desktop/DesktopForm.h"
#include "tools/desktop/DesktopState.h"

namespace {

// The non-activating list: it takes the mouse capture as it shows and
// closes at the first press outside itself.
class TWatchingList : public TPopupForm {
 public:
  TF_DECLARE_MESSAGES(TWatchingList)
  using TPopupForm::TPopupForm;
  QString ClosedBy;

  void Watch() { SetCapture(Handle()); }

 protected:
  void WMLButtonDown(TMessage& Message) {
    TWMMouse m(Message);
    if (!ClientRect().Contains(TPoint(m.XPos(), m.YPos()))) {
      ClosedBy = QStringLiteral("outside");
      ReleaseCapture();
      ClosePopup(true);
      return;
    }
    ClosedBy = QStringLiteral("inside");
  }
};

TF_MESSAGE_MAP(TWatchingList, TPopupForm) {
  return {
      TF_MESSAGE(WM_LBUTTONDOWN, WMLButtonDown),
  };
}

struct TProbe {
  TForm* Owner = nullptr;
  TEdit* OwnerEdit = nullptr;
  TButton* Open = nullptr;
  TButton* Other = nullptr;
  TButton* ListButton = nullptr;
  TStringGrid* Grid = nullptr;
  TPopupForm* Popup = nullptr;
  TEdit* PopupEdit = nullptr;
  TButton* Inside = nullptr;
  TWatchingList* List = nullptr;
  int OtherClicks = 0;
  int InsideClicks = 0;
  QStringList Closes;
};

template <class T>
T* Make(TWinControl* Parent, const QString& Name, int Left, int Top, int Width, int Height) {
  auto* c = new T(Parent);
  c->SetName(Name);
  c->SetBounds(Left, Top, Width, Height);
  c->SetParent(Parent);
  return c;
}

void Build(TProbe& p) {
  p.Owner = new TForm(Application);
  p.Owner->SetName(QStringLiteral("probe"));
  p.Owner->SetCaption(QStringLiteral("Pop-up probe"));
  p.Owner->SetBounds(80, 80, 560, 420);
  p.OwnerEdit = Make<TEdit>(p.Owner, QStringLiteral("edOwner"), 16, 16, 200, 24);
  p.OwnerEdit->SetTabStop(true);
  p.Open = Make<TButton>(p.Owner, QStringLiteral("btnOpen"), 232, 16, 96, 28);
  p.Open->SetCaption(QStringLiteral("Open"));
  p.Other = Make<TButton>(p.Owner, QStringLiteral("btnOther"), 344, 16, 96, 28);
  p.Other->SetCaption(QStringLiteral("Other"));
  p.ListButton = Make<TButton>(p.Owner, QStringLiteral("btnList"), 344, 60, 96, 28);
  p.ListButton->SetCaption(QStringLiteral("List"));
  p.Grid = Make<TStringGrid>(p.Owner, QStringLiteral("grid"), 16, 220, 400, 160);
  p.Grid->SetColCount(4);
  p.Grid->SetRowCount(5);
  p.Grid->SetOptions(p.Grid->Options() + TGridOptions{goEditing});
  for (int r = 1; r < 5; ++r)
    for (int c = 1; c < 4; ++c) p.Grid->SetCells(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));

  p.Popup = new TPopupForm(p.Owner);
  p.Popup->SetName(QStringLiteral("popup"));
  p.Popup->SetColor(TColor(0x0080FFFF));  // light yellow
  p.Popup->SetSizeable(true);
  p.PopupEdit = Make<TEdit>(p.Popup, QStringLiteral("edPopup"), 8, 8, 150, 24);
  p.PopupEdit->SetTabStop(true);
  p.Inside = Make<TButton>(p.Popup, QStringLiteral("btnInside"), 8, 44, 96, 28);
  p.Inside->SetCaption(QStringLiteral("Inside"));
  p.Popup->OnCloseUp = [&p](TObject*, bool Cancelled) {
    p.Closes << (Cancelled ? QStringLiteral("cancelled") : QStringLiteral("accepted"));
  };

  p.List = new TWatchingList(p.Owner);
  p.List->SetName(QStringLiteral("list"));
  p.List->SetColor(TColor(0x00FFC080));  // light blue
  p.List->SetNoActivate(true);

  p.Open->OnClick = [&p](TObject*) {
    const TPoint corner = p.Open->ClientToScreen(TPoint(0, 0));
    p.Popup->PopupAt(TRect(corner.X, corner.Y, corner.X + p.Open->Width(), corner.Y + p.Open->Height()), 220, 140);
  };
  p.Other->OnClick = [&p](TObject*) { ++p.OtherClicks; };
  p.Inside->OnClick = [&p](TObject*) { ++p.InsideClicks; };
  p.ListButton->OnClick = [&p](TObject*) {
    const TPoint corner = p.ListButton->ClientToScreen(TPoint(0, 0));
    p.List->ClosedBy.clear();
    p.List->PopupAt(TRect(corner.X, corner.Y, corner.X + p.ListButton->Width(), corner.Y + p.ListButton->Height()), 140,
                    90);
    // The capture is taken once the button's own click is over (its
    // release gives the capture up).
    QTimer::singleShot(0, [&p] {
      if (p.List->DroppedDown()) p.List->Watch();
    });
  };
  p.Owner->SetActiveControl(p.OwnerEdit);
}

QJsonArray Rect(TControl* Control) {
  auto* w = dynamic_cast<TWinControl*>(Control);
  QWidget* widget = w ? w->WidgetIfAllocated() : nullptr;
  if (!widget || !widget->isVisible()) return QJsonArray();
  const QPoint at = widget->mapToGlobal(QPoint(0, 0));
  return QJsonArray{at.x(), at.y(), widget->width(), widget->height()};
}

QJsonObject State(const TProbe& p) {
  QJsonObject state;
  QWidget* active = QApplication::activeWindow();
  state["activeWindow"] = active ? active->windowTitle() : QString();
  state["title"] = p.Owner->Caption();
  state["window"] = Rect(p.Owner);
  QJsonObject controls;
  for (TControl* c :
       std::initializer_list<TControl*>{p.OwnerEdit, p.Open, p.Other, p.ListButton, p.Grid, p.PopupEdit, p.Inside}) {
    QJsonObject entry;
    entry["rect"] = Rect(c);
    entry["text"] = c->Text();
    entry["focused"] = static_cast<TWinControl*>(c)->Focused();
    controls[c->Name()] = entry;
  }
  state["controls"] = controls;
  state["popups"] = desktopstate::PopupWindows();
  state["activation"] = desktopstate::Activation();
  state["editor"] = desktopstate::GridEditor(p.Grid);
  QJsonObject cells;
  if (QWidget* view = p.Grid->WidgetIfAllocated()) {
    for (const TPoint cell : {TPoint(1, 1), TPoint(2, 2)}) {
      const TRect r = p.Grid->CellRect(cell.X, cell.Y);
      const TPoint at = p.Grid->ClientToScreen(TPoint(r.Left, r.Top));
      QJsonObject entry;
      entry["rect"] = QJsonArray{at.X, at.Y, r.Width(), r.Height()};
      entry["text"] = p.Grid->Cells(cell.X, cell.Y);
      cells[QStringLiteral("%1,%2").arg(cell.X).arg(cell.Y)] = entry;
    }
    Q_UNUSED(view);
  }
  state["cells"] = cells;
  state["otherClicks"] = p.OtherClicks;
  state["insideClicks"] = p.InsideClicks;
  state["closes"] = QJsonArray::fromStringList(p.Closes);
  state["listClosedBy"] = p.List->ClosedBy;
  state["listCaptures"] = GetCapture() == (p.List->HandleAllocated() ? p.List->Handle() : nullptr);
  state["popupSize"] = QJsonArray{p.Popup->Width(), p.Popup->Height()};
  return state;
}

}  // namespace

int main(int argc, char** argv) {
  desktopform::TFormProgram program(argc, argv, false);
  TProbe probe;
  Build(probe);
  program.ReportState(
      "TALLOWFINCH_DEMO_STATE", [&] { return State(probe); }, 50);
  Application->SetMainForm(probe.Owner);
  Application->Run();
  return 0;
}
