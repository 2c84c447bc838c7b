// A form with memo and detail drop-downs for the desktop tests, which drive
// it with real X input: "other" (a plain edit, first in the tab order, with
// the focus at the start), "memo" and "memoLocked" (memo drop-downs with
// AutoDrop on, the editor enabled and disabled), "detail" and
// "detailLocked" (detail drop-downs of ten colour names, the editor enabled
// and disabled). With TALLOWFINCH_MEMO_DETAIL_STATE naming a file it keeps
// there (JSON, written when it changes) each drop-down's text, whether it
// is focused and open, its rectangle and button, its pop-up's rectangle;
// for a memo its lines, whether the memo has the focus and how often
// OnMemoChange was told; for a detail drop-down its item, the open list's
// item, its item rectangles and the part of it shown, and the items OnSelect
// was told of, in order.

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

#include "dropdowns/KitDetailDropDown.h"
#include "dropdowns/KitMemberDropDowns.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tools/desktop/DesktopForm.h"

namespace {

using desktopform::Rect;
using desktopform::ScreenRect;

struct TMemoWatch {
  TKitMemoDropDown* Edit = nullptr;
  int MemoChanges = 0;
};

struct TDetailWatch {
  TKitDetailDropDown* Edit = nullptr;
  QJsonArray Selects;  // the item of each OnSelect, in order
};

QJsonObject EditReport(TKitCustomDropDown* Edit) {
  QJsonObject o;
  o["rect"] = ScreenRect(Edit);
  o["text"] = Edit->Text();
  o["selStart"] = Edit->SelStart();
  o["selLength"] = Edit->SelLength();
  o["droppedDown"] = Edit->DroppedDown();
  o["focused"] = Edit->Focused();
  o["editorEnabled"] = Edit->EditorEnabled();
  o["button"] = ScreenRect(Edit->Button());
  if (Edit->DroppedDown() && Edit->Popup()) o["popup"] = ScreenRect(Edit->Popup());
  return o;
}

QJsonObject MemoReport(const TMemoWatch& W) {
  QJsonObject o = EditReport(W.Edit);
  QJsonArray lines;
  TStrings* text = W.Edit->MemoText();
  for (int i = 0; text && i < text->Count(); ++i) lines.append(text->Strings(i));
  o["lines"] = lines;
  o["memoChanges"] = W.MemoChanges;
  o["memoFocused"] = W.Edit->DroppedDown() && W.Edit->Memo() && W.Edit->Memo()->Focused();
  if (W.Edit->DroppedDown() && W.Edit->Memo()) o["memo"] = ScreenRect(W.Edit->Memo());
  return o;
}

QJsonObject DetailReport(const TDetailWatch& W) {
  QJsonObject o = EditReport(W.Edit);
  o["itemIndex"] = W.Edit->ItemIndex();
  o["selects"] = W.Selects;
  TKitCustomItemSelector* list = W.Edit->List();
  if (W.Edit->DroppedDown() && list && list->ItemSelectorPanel()) {
    o["listIndex"] = list->ItemIndex();
    TCustomItemSelector* panel = list->ItemSelectorPanel();
    QJsonObject items;
    for (int i = 0; i < list->Items()->Count(); ++i) {
      TRect r;
      panel->GetItemRect(i, r);
      const QPoint origin = panel->Widget()->mapToGlobal(QPoint(r.Left, r.Top));
      items[W.Edit->Items()->Items(i)->Caption()] = Rect(QRect(origin, QSize(r.Width(), r.Height())));
    }
    o["items"] = items;
    o["list"] = ScreenRect(panel);
    // The part of the list the pop-up shows (the panel scrolls inside it).
    o["listView"] = ScreenRect(list);
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  desktopform::TFormProgram program(argc, argv);

  auto form = CreateUnique<TForm>(nullptr);
  form->SetCaption(QStringLiteral("Memo and detail test"));
  form->SetBounds(100, 100, 500, 340);

  auto* other = Create<TEdit>(form.get());
  other->SetName(QStringLiteral("other"));
  other->SetParent(form.get());
  other->SetBounds(20, 16, 140, 24);
  other->SetTabStop(true);

  TMemoWatch memos[2];
  const char* memoNames[] = {"memo", "memoLocked"};
  for (int i = 0; i < 2; ++i) {
    auto* m = Create<TKitMemoDropDown>(form.get());
    m->SetName(QString::fromLatin1(memoNames[i]));
    m->SetParent(form.get());
    m->SetBounds(20 + 240 * i, 60, 220, 24);
    m->SetTabStop(true);
    m->SetEditorEnabled(i == 0);
    m->SetAutoDrop(true);
    memos[i].Edit = m;
    m->OnMemoChange = [w = &memos[i]](TObject*) { ++w->MemoChanges; };
  }

  TDetailWatch details[2];
  const char* detailNames[] = {"detail", "detailLocked"};
  const char* colours[] = {"Black", "Blue", "Brown", "Green", "Grey", "Olive", "Orange", "Red", "Silver", "White"};
  for (int i = 0; i < 2; ++i) {
    auto* d = Create<TKitDetailDropDown>(form.get());
    d->SetName(QString::fromLatin1(detailNames[i]));
    d->SetParent(form.get());
    d->SetBounds(20 + 240 * i, 110, 200, 24);
    d->SetTabStop(true);
    d->SetEditorEnabled(i == 0);
    for (const char* c : colours) d->Items()->Add()->SetCaption(QString::fromLatin1(c));
    details[i].Edit = d;
    d->OnSelect = [w = &details[i]](TObject*) { w->Selects.append(w->Edit->ItemIndex()); };
  }
  form->Show();
  other->SetFocus();

  program.ReportState("TALLOWFINCH_MEMO_DETAIL_STATE", [&] {
    QJsonObject state = desktopform::FormState(form.get());
    QJsonObject o;
    o["rect"] = ScreenRect(other);
    o["text"] = other->Text();
    o["focused"] = other->Focused();
    state["other"] = o;
    for (int i = 0; i < 2; ++i) state[QString::fromLatin1(memoNames[i])] = MemoReport(memos[i]);
    for (int i = 0; i < 2; ++i) state[QString::fromLatin1(detailNames[i])] = DetailReport(details[i]);
    return state;
  });
  return program.Run(&form);
}
