// Windows of their own of controls that are not forms: a control created
// without WS_CHILD (rules in Controls.h, TWinControl).

#include <QWidget>

#include "platform/vcl/Controls.h"

QWidget* TWinControl::CreatePopupWidget(const TCreateParams& Params, QWidget* ParentWidget) {
  // A window that never takes the activation: shown like a tool tip, out of
  // the window manager's hands, so that it stands exactly where it is put.
  Qt::WindowFlags flags = Qt::ToolTip;
  if ((Params.Style & WS_CAPTION) != WS_CAPTION) flags |= Qt::FramelessWindowHint;
  if (Params.ExStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  // The owner's window is the Qt parent (the transient parent on X11).
  auto* w = new THostWidget<QWidget>(this, ParentWidget ? ParentWidget->window() : nullptr, flags);
  w->setAttribute(Qt::WA_ShowWithoutActivating);
  w->setFocusPolicy(Qt::NoFocus);
  w->setMouseTracking(true);
  w->setAttribute(Qt::WA_OpaquePaintEvent, FControlStyle.Contains(csOpaque));
  return w;
}

void TWinControl::ShowPopupWindow(bool Show) {
  QWidget* w = FWidget.data();
  if (!w || !w->isWindow() || w->isVisible() == Show) return;
  if (Show) {
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->show();
  } else {
    w->hide();
  }
}
