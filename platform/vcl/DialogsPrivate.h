#pragma once
// Helpers shared by the implementation files of the dialogs. Not for use
// outside platform/vcl.

#include <QApplication>
#include <QWidget>

namespace dialogs_detail {

// The window a dialog belongs to: the modal window on top, else the active one.
inline QWidget* DialogParent() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

}  // namespace dialogs_detail
