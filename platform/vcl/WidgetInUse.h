#pragma once
// TWidgetInUse: counts a control's Qt widget as in one of its events while
// Qt code of the widget's own (a signal it emits, a virtual of the Qt
// class, an event of a part Qt made for it such as a combo box's list)
// runs the control's code. A handler that frees the control meanwhile
// leaves the widget to go once Qt's code has returned, instead of freeing
// it under that code (see DisposeWidget).
//
//     const TWidgetInUse inUse(dynamic_cast<TWidgetHost*>(lineEdit));
//     lineEdit->setText(text);  // textChanged runs the program's OnChange

#include "platform/vcl/Controls.h"

class TWidgetInUse {
 public:
  explicit TWidgetInUse(TWidgetHost* AHost) : FHost(AHost) {
    if (FHost) ++FHost->EventDepth;
  }
  ~TWidgetInUse() {
    if (FHost) --FHost->EventDepth;
  }
  TWidgetInUse(const TWidgetInUse&) = delete;
  TWidgetInUse& operator=(const TWidgetInUse&) = delete;

 private:
  TWidgetHost* FHost;
};
