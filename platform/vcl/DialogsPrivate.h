#pragma once
// Helpers shared by the implementation files of the dialogs and of the
// modal forms. Not for use outside platform/vcl.

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace dialogs_detail {

// The window a dialog belongs to: the modal window on top, else the active one.
inline QWidget* DialogParent() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

// While a dialog runs, the window it belongs to is inactive. When the dialog
// closes, that window is active again, as the closing of an owned window
// activates its owner, whatever the window system (or the lack of a window
// manager) does with the focus: the control that had the focus has it again.
class TOwnerReactivation {
 public:
  explicit TOwnerReactivation(QWidget* Owner) : FOwner(Owner) {}
  ~TOwnerReactivation() {
    if (FOwner && FOwner->isVisible() && !FOwner->isActiveWindow()) FOwner->activateWindow();
  }
  TOwnerReactivation(const TOwnerReactivation&) = delete;
  TOwnerReactivation& operator=(const TOwnerReactivation&) = delete;

 private:
  QPointer<QWidget> FOwner;
};

// A dialog made on the heap as a child of its owner: freed with this
// object, or earlier with its owner, should the owner be freed while the
// dialog runs (a dialog on the stack would be freed twice then). False once
// it is gone.
template <class D>
class TOwnedDialog {
 public:
  explicit TOwnedDialog(D* Dialog) : FDialog(Dialog) {}
  ~TOwnedDialog() { delete FDialog.data(); }
  TOwnedDialog(const TOwnedDialog&) = delete;
  TOwnedDialog& operator=(const TOwnedDialog&) = delete;
  D* operator->() const { return FDialog.data(); }
  D& operator*() const { return *FDialog; }
  explicit operator bool() const { return !FDialog.isNull(); }

 private:
  QPointer<D> FDialog;
};

}  // namespace dialogs_detail
