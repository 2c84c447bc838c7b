/*
 * Builds JSON snapshots of the program's forms for a state report by walking Screen's form list in
 * order. Each function skips forms or controls whose handle is not allocated, so only windows that
 * already exist are read. The helpers give every rectangle as [x, y, width, height] in screen
 * coordinates. FormName turns a form into a label for the JSON.
 */
#include "tools/desktop/DesktopState.h"

#include <QWidget>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"

namespace desktopstate {

namespace {

// The widget's origin is mapped to global coordinates, so a widget at (10, 20) inside a window at
// (100, 200) reports [110, 220, width, height].
QJsonArray ScreenRect(QWidget* Widget) {
  const QPoint p = Widget->mapToGlobal(QPoint(0, 0));
  return QJsonArray{p.x(), p.y(), Widget->width(), Widget->height()};
}

// A null form gives an empty text; a form without a name is labelled by its caption.
QString FormName(TCustomForm* Form) {
  if (!Form) return QString();
  return Form->Name().isEmpty() ? Form->Caption() : Form->Name();
}

}  // namespace

QJsonArray PopupWindows() {
  QJsonArray list;
  const HWND active = GetActiveWindow();
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* f = Screen->Forms(i);
    // WindowFrame is only asked for once the handle is allocated.
    QWidget* w = f->HandleAllocated() ? f->WindowFrame() : nullptr;
    if (!w || !w->isVisible() || !f->IsPopupWindow()) continue;
    QJsonObject p;
    p["class"] = f->ClassName();
    p["name"] = f->Name();
    p["rect"] = ScreenRect(w);
    // An owner window that maps to no form gives an empty name.
    p["owner"] = FormName(dynamic_cast<TCustomForm*>(FindControl(f->OwnerWindow())));
    p["active"] = active == f->Handle();
    p["holdsInput"] = w->windowType() == Qt::Popup;
    list.append(p);
  }
  return list;
}

QJsonObject Activation() {
  QJsonObject state;
  auto* active = dynamic_cast<TCustomForm*>(FindControl(GetActiveWindow()));
  state["active"] = FormName(active);
  QJsonArray forms;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* f = Screen->Forms(i);
    QWidget* w = f->HandleAllocated() ? f->WindowFrame() : nullptr;
    if (!w) continue;
    QJsonObject entry;
    entry["name"] = FormName(f);
    entry["caption"] = f->Caption();
    entry["captionActive"] = f->CaptionActive();
    entry["visible"] = w->isVisible();
    // The X window id goes out as decimal text, since a JSON number is a double and can lose a
    // 64-bit id's low digits.
    entry["windowId"] = QString::number(qulonglong(w->winId()));
    forms.append(entry);
  }
  state["forms"] = forms;
  return state;
}

QJsonObject GridEditor(TCustomGrid* Grid) {
  QJsonObject editor;
  TWinControl* control = nullptr;
  if (Grid && Grid->HandleAllocated()) {
    TWinControl* focused = FindControl(GetFocus());
    // A focused control inside the grid, other than the grid itself, is taken before the grid's
    // InplaceEditor.
    if (focused && focused != Grid && Grid->ContainsControl(focused)) control = focused;
    else control = Grid->InplaceEditor();
  }
  // A control without an allocated widget counts as absent.
  QWidget* w = control ? control->WidgetIfAllocated() : nullptr;
  editor["present"] = w != nullptr;
  if (!w) return editor;
  editor["class"] = control->ClassName();
  editor["name"] = control->Name();
  editor["visible"] = w->isVisible();
  editor["focused"] = control->Focused();
  editor["rect"] = ScreenRect(w);
  editor["text"] = control->Text();
  if (auto* edit = dynamic_cast<TCustomEdit*>(control)) {
    editor["selStart"] = edit->SelStart();
    editor["selLength"] = edit->SelLength();
  }
  return editor;
}

}  // namespace desktopstate
