// A form with drop-down editors for the desktop tests, which drive it with
// real X input: "top" (an item selector of colours in its pop-up, near the
// top of the form), "bottom" (the same, at the form's bottom edge, which
// the test puts near the bottom of the screen), "number" (a numeric
// drop-down) and "colour" (a colour picker drop-down in its list style,
// on its third colour). A pick in a selector sets the edit's text and closes the
// pop-up. With TALLOWFINCH_DROPDOWN_STATE naming a file it keeps there
// (JSON, written when it changes) each drop-down's text, whether it is
// open, its rectangle and its pop-up's and the open selector's items, in
// screen coordinates. The form's top-left corner is taken from
// TALLOWFINCH_DROPDOWN_FORM_POS ("x,y").

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

#include "dropdowns/DropDownBars.h"
#include "dropdowns/KitColorPickerDropDown.h"
#include "dropdowns/KitItemSelector.h"
#include "dropdowns/KitMemberDropDowns.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "tools/desktop/DesktopForm.h"

namespace {

using desktopform::Rect;
using desktopform::ScreenRect;

struct TColourPick {
  TKitControlDropDown* Edit;
  TKitCustomItemSelector* Selector;
};

TColourPick MakePick(TForm* Form, const QString& Name, int Top) {
  auto* edit = Create<TKitControlDropDown>(Form);
  edit->SetName(Name);
  edit->SetParent(Form);
  edit->SetBounds(20, Top, 200, 24);
  edit->SetTabStop(true);
  auto* selector = Create<TKitCustomItemSelector>(Form);
  selector->SetName(Name + QStringLiteral("Selector"));
  selector->SetParent(Form);
  selector->SetSelectorType(stColor);
  selector->SetColumns(2);
  const std::pair<const char*, TColor> colours[] = {{"Red", 0x0000FF},   {"Green", 0x00FF00},
                                                    {"Blue", 0xFF0000},  {"Yellow", 0x00FFFF},
                                                    {"Black", 0x000000}, {"White", 0xFFFFFF}};
  for (const auto& [caption, colour] : colours) {
    TSelectorItem* item = selector->Items()->Add();
    item->SetCaption(QString::fromLatin1(caption));
    item->SetColor(colour);
  }
  TSize size;
  selector->GetPanelSize(size);
  selector->SetBounds(0, 0, size.cx, size.cy);
  edit->SetControl(selector);
  edit->SetDropDownWidth(size.cx + 2);
  // The pick is taken on the release of the button over an item (the
  // press selects it), as list pop-ups do.
  selector->ItemSelectorPanel()->OnMouseUp = [edit, selector](TObject*, TMouseButton Button, TShiftState, int X,
                                                              int Y) {
    const int index = selector->ItemSelectorPanel()->ItemAtPos(X, Y);
    if (Button != mbLeft || index < 0 || index != selector->ItemIndex() || !edit->DroppedDown()) return;
    edit->SetText(selector->Items()->Items(index)->Caption());
    edit->HideDropDown(false);
  };
  return {edit, selector};
}

QJsonObject Report(TKitCustomDropDown* Edit, TKitCustomItemSelector* Selector) {
  QJsonObject o;
  o["rect"] = ScreenRect(Edit);
  o["text"] = Edit->Text();
  o["droppedDown"] = Edit->DroppedDown();
  o["focused"] = Edit->Focused();
  o["button"] = ScreenRect(Edit->Button());
  if (Edit->DroppedDown()) {
    o["popup"] = ScreenRect(Edit->Popup());
    if (TKitFooter* footer = Edit->Popup()->Footer(); footer && footer->Visible() && footer->GripActive())
      o["footer"] = ScreenRect(footer);
    if (Selector) {
      QJsonObject items;
      TCustomItemSelector* panel = Selector->ItemSelectorPanel();
      for (int i = 0; i < Selector->Items()->Count(); ++i) {
        const TRect r = Selector->Items()->Items(i)->ItemRect;
        const QPoint origin = panel->Widget()->mapToGlobal(QPoint(r.Left, r.Top));
        items[Selector->Items()->Items(i)->Caption()] = Rect(QRect(origin, QSize(r.Width(), r.Height())));
      }
      o["items"] = items;
    }
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  desktopform::TFormProgram program(argc, argv);

  QPoint position(100, 100);
  const QStringList pos = qEnvironmentVariable("TALLOWFINCH_DROPDOWN_FORM_POS").split(u',');
  if (pos.size() == 2) position = QPoint(pos[0].toInt(), pos[1].toInt());
  auto form = CreateUnique<TForm>(nullptr);
  form->SetCaption(QStringLiteral("Drop-down test"));
  form->SetBounds(position.x(), position.y(), 460, 230);
  const TColourPick top = MakePick(form.get(), QStringLiteral("top"), 16);
  auto* number = Create<TKitDropDown>(form.get());
  number->SetName(QStringLiteral("number"));
  number->SetParent(form.get());
  number->SetBounds(240, 16, 180, 24);
  number->SetTabStop(true);
  number->SetEditType(etNumeric);
  number->SetDropDownHeight(80);
  const TColourPick bottom = MakePick(form.get(), QStringLiteral("bottom"), 170);
  auto* colour = Create<TKitColorPickerDropDown>(form.get());
  colour->SetName(QStringLiteral("colour"));
  colour->SetParent(form.get());
  colour->SetBounds(240, 100, 180, 24);
  colour->SetTabStop(true);
  colour->AddDefaultColors();
  colour->SetItemIndex(2);
  form->Show();

  program.ReportState("TALLOWFINCH_DROPDOWN_STATE", [&] {
    QJsonObject state = desktopform::FormState(form.get());
    state["top"] = Report(top.Edit, top.Selector);
    state["bottom"] = Report(bottom.Edit, bottom.Selector);
    state["number"] = Report(number, nullptr);
    QJsonObject c = Report(colour, nullptr);
    c["itemIndex"] = colour->ItemIndex();
    if (colour->DroppedDown() && colour->ListSelector()) {
      TKitCustomItemSelector* list = colour->ListSelector();
      c["listIndex"] = list->ItemIndex();
      TRect r;
      if (list->ItemIndex() >= 0 && list->ItemSelectorPanel()) {
        list->ItemSelectorPanel()->GetItemRect(list->ItemIndex(), r);
        const QPoint origin = list->ItemSelectorPanel()->Widget()->mapToGlobal(QPoint(r.Left, r.Top));
        c["listItem"] = Rect(QRect(origin, QSize(r.Width(), r.Height())));
      }
      c["listFocused"] = list->Focused() || (list->ItemSelectorPanel() && list->ItemSelectorPanel()->Focused());
    }
    state["colour"] = c;
    return state;
  });
  return program.Run(&form);
}
