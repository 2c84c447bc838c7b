#pragma once
// When a control's Qt widget goes. A handler of one of the widget's own
// events may free the control (or the control's form) while Qt is still
// inside that event: the widget, and every widget above it, must then
// outlive the event. Such a widget goes once the event is over, left as it
// is meanwhile (hidden or moved to another parent, it would change under
// the Qt code still handling it), its own signals cut off from the freed
// control.

class QWidget;

// True when the widget or a widget inside it is handling one of its own
// events (a control's widget with its event depth above 0).
bool WidgetInUse(QWidget* Widget);
// Hides and deletes the widget now, or, in use, deletes it once the events
// are over; a widget inside one in use is hidden now and deleted once the
// events are over. While a widget paints, every widget freed of the window
// that paints goes once the events are over, left as it is: Qt paints a
// window by going through the widgets inside it one after another, and a
// painting handler that frees a control (or its form) must not take a widget
// out from under that walk. A widget of another window is no part of that
// walk: it is hidden at once (a freed control shows nowhere) and deleted
// once the events are over.
void DisposeWidget(QWidget* Widget);

// Marks the painting of Widget for as long as it lives (see DisposeWidget).
class TWidgetPainting {
 public:
  explicit TWidgetPainting(QWidget* Widget);
  ~TWidgetPainting();
  // True while any widget paints: what a painting widget reads (its model)
  // goes once the events are over too.
  static bool Running();
  TWidgetPainting(const TWidgetPainting&) = delete;
  TWidgetPainting& operator=(const TWidgetPainting&) = delete;
};

// Marks Qt's change of the active window for as long as it lives: Qt tells
// each window of a list it took before it began, and a handler one of them
// runs may free another (a form's OnDeactivate freeing the form as the next
// one is activated). A window freed meanwhile goes once the events are
// over, left as it is (hidden, it would start another change of the active
// window inside this one).
class TWindowActivationChange {
 public:
  TWindowActivationChange();
  ~TWindowActivationChange();
  TWindowActivationChange(const TWindowActivationChange&) = delete;
  TWindowActivationChange& operator=(const TWindowActivationChange&) = delete;
};
