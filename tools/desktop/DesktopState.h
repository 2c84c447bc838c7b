#pragma once
// What the desktop tests read of a program's windows, as JSON for its state
// report (the demo's, the pop-up probe's): the pop-up windows open, the
// activation as the forms see it, and a grid's in-place editor. Rectangles
// are [x, y, width, height] in screen coordinates.

#include <QJsonArray>
#include <QJsonObject>

class TCustomGrid;

namespace desktopstate {

// Every pop-up window of the program that shows (TCustomForm::IsPopupWindow),
// in the order of the screen's forms:
//   class       the form's class name ("TPopupForm")
//   name        its component name
//   rect        its window
//   owner       the owner form's name (its caption when it has no name)
//   active      it is the active window (GetActiveWindow)
//   holdsInput  it holds Qt's keyboard and pointer (an active pop-up)
QJsonArray PopupWindows();

// The activation as the forms see it:
//   active      the name of the active form ("" when none)
//   forms       for each form with a window: name, caption, captionActive
//               (what its last WM_NCACTIVATE said), windowId (the X window
//               of its top-level window), visible
QJsonObject Activation();

// The in-place editor of Grid: the control that has the focus inside the
// grid, else the grid's InplaceEditor; {"present": false} without either.
//   class, name, visible, focused, rect (its window), text, and for edits
//   selStart and selLength
QJsonObject GridEditor(TCustomGrid* Grid);

}  // namespace desktopstate
