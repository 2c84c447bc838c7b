/*
 * Shows a tooltip-style balloon for one windowed control. TBalloonWidget is a frameless window
 * that draws an optional icon and bold title above wrapped text, and Measure sizes it. After
 * AddTool, an application-wide event filter reports mouse moves, presses and leaves on the owner's
 * widget. A move on the tool starts a scheduler timer whose expiry calls ShowTimed, and Popup then
 * asks OnNeedText for the text and shows the balloon below the cursor. A second timer hides it
 * after FAutoPopDelay, and FReshow makes the next show after Pop use the reshow delay.
 */
#include "platform/vcl/BalloonTip.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QObject>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/vcl/TypeConversions.h"
#include "platform/win32/Scheduler.h"
#include "platform/win32/WinUser.h"

namespace {

// Marks a colour that is not set, in which case the painter uses the palette's tooltip colours.
constexpr TColor kNone = TColor(0x1FFFFFFF);

using vclconvert::ToQColor;

// The balloon: a rounded box with a title line (icon and bold title) over
// the text.
class TBalloonWidget : public QWidget {
 public:
  TBalloonWidget(QWidget* owner, TBalloonTip* tip)
      : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), Tip(tip) {
    // Showing the balloon leaves focus with the active window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The balloon never takes the mouse from the window it explains.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }
  QSize Measure() const {
    const QFontMetrics fm(font());
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics bm(bold);
    // The text wraps within the maximum width (less the margins); without
    // one only its own line breaks end lines.
    const int wrap = Tip->MaxWidth() > 0 ? std::max(Tip->MaxWidth() - 16, 1) : 100000;
    // The very tall bounding rectangle lets wrapping, not clipping, decide the text height.
    const QRect text = fm.boundingRect(QRect(0, 0, wrap, 100000), Qt::TextWordWrap, Tip->Text());
    int w = text.width(), h = text.height();
    // A title line adds its height plus 4 pixels of gap. With an icon the line is at least 16
    // pixels tall, and the title width gains 20 pixels for the icon and spacing.
    if (!Tip->Title().isEmpty()) {
      w = std::max(w, bm.horizontalAdvance(Tip->Title()) + (Tip->Icon() ? 20 : 0));
      h += std::max(bm.height(), Tip->Icon() ? 16 : 0) + 4;
    }
    // The title may not widen the box past MaxWidth either.
    if (Tip->MaxWidth() > 0) w = std::min(w, std::max(Tip->MaxWidth() - 16, 1));
    // The margins are 8 pixels left and right and 6 pixels top and bottom. Example: 100x30 text
    // with no title gives a 116x42 box.
    return QSize(w + 16, h + 12);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor back = Tip->BackgroundColor() == kNone ? palette().color(QPalette::ToolTipBase)
                                                        : ToQColor(Tip->BackgroundColor());
    const QColor ink = Tip->TextColor() == kNone ? palette().color(QPalette::ToolTipText) : ToQColor(Tip->TextColor());
    QPainterPath path;
    // The half-pixel inset keeps the antialiased one-pixel border inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.fillPath(path, back);
    p.setPen(ink);
    p.drawPath(path);
    int y = 6;
    if (!Tip->Title().isEmpty()) {
      int x = 8;
      if (Tip->Icon() > 0) {
        // Entry 0 is unused, since only icons 1 to 3 are drawn here. Icon 1 shows "i", while 2 and
        // 3 show "!".
        static const QColor kIcon[] = {{}, QColor(0, 90, 200), QColor(230, 170, 0), QColor(200, 30, 30)};
        p.setBrush(kIcon[Tip->Icon()]);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRect(x, y, 16, 16));
        p.setPen(Qt::white);
        p.drawText(QRect(x, y, 16, 16), Qt::AlignCenter, Tip->Icon() == 1 ? "i" : "!");
        x += 20;
      }
      QFont bold = font();
      bold.setBold(true);
      p.setFont(bold);
      p.setPen(ink);
      const int h = std::max(QFontMetrics(bold).height(), Tip->Icon() ? 16 : 0);
      p.drawText(QRect(x, y, width() - x - 8, h), Qt::AlignVCenter | Qt::TextSingleLine, Tip->Title());
      p.setFont(font());
      y += h + 4;
    }
    p.setPen(ink);
    p.drawText(QRect(8, y, width() - 16, height() - y - 6), Qt::TextWordWrap, Tip->Text());
  }

 private:
  TBalloonTip* Tip;
};

}  // namespace

// Sees the mouse before the owner does, as a tooltip that subclasses its
// tool's window. It watches the whole application: a move that reaches
// another window (a child of the owner included) means the mouse has left
// the tool.
class TBalloonTip::TWatcher : public QObject {
 public:
  explicit TWatcher(TBalloonTip* Tip) : FTip(Tip) {}

 protected:
  bool eventFilter(QObject* Object, QEvent* Event) override {
    const QEvent::Type type = Event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::Leave && type != QEvent::Hide)
      return false;
    // Events on the owner's widget drive the tool. A mouse move on any other widget while the
    // mouse was in counts as leaving the tool.
    const bool owner = Object != nullptr && Object == FTip->FWatched.data();
    if (!owner) {
      if (type == QEvent::MouseMove && FTip->FMouseIn && Object != nullptr && Object->isWidgetType())
        FTip->OwnerLeave();
      return false;
    }
    switch (type) {
      case QEvent::MouseMove: {
        const auto* m = static_cast<QMouseEvent*>(Event);
        const QPointF g = m->globalPosition();
        // The global position is floored to whole screen pixels. A held button is passed on so
        // that no show is timed while dragging.
        FTip->OwnerMouseMove(TPoint(int(std::floor(g.x())), int(std::floor(g.y()))), m->buttons() != Qt::NoButton);
        break;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        FTip->OwnerButtonDown();
        break;
      default:  // Leave, Hide
        FTip->OwnerLeave();
        break;
    }
    // Every path returns false, so all events still reach their targets.
    return false;
  }

 private:
  TBalloonTip* FTip;
};

// Without an owner, or when the owner's widget is not yet allocated, no balloon window is made and
// AddTool later fails.
TBalloonTip::TBalloonTip(TWinControl* Owner) : FOwner(Owner) {
  if (FOwner == nullptr) return;
  QWidget* owner = FOwner->WidgetIfAllocated();
  if (owner == nullptr) return;
  FWindow = new TBalloonWidget(owner, this);
  FWindow->hide();
}

TBalloonTip::~TBalloonTip() {
  // The timers are stopped before anything is freed, so no timed callback runs on this balloon
  // afterwards.
  StopTimer(FShowTimer);
  StopTimer(FPopTimer);
  // The filter is removed only while the application object still exists.
  if (FWatcher && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(FWatcher.get());
  delete FWindow.data();
}

bool TBalloonTip::AddTool() {
  if (!FWindow || FOwner == nullptr || FOwner->WidgetIfAllocated() == nullptr) return false;
  FToolRect = FOwner->ClientRect();
  FWatched = FOwner->WidgetIfAllocated();
  FHasTool = true;
  // The filter is installed only once per balloon, however often AddTool is called.
  if (!FWatcher) {
    FWatcher = std::make_unique<TWatcher>(this);
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(FWatcher.get());
  }
  return true;
}

void TBalloonTip::SetTitle(const QString& Title, int Icon) {
  FTitle = Title.left(kMaxTitle);
  // An icon outside 0..3 becomes 0, which draws no icon.
  FIcon = Icon >= 0 && Icon <= 3 ? Icon : 0;
}

void TBalloonTip::SetOpacity(int Value) {
  FOpacity = std::clamp(Value, 0, 255);
  if (FWindow) FWindow->setWindowOpacity(FOpacity / 255.0);
}

void TBalloonTip::SetColors(TColor Text, TColor Background) {
  FTextColor = Text;
  FBackgroundColor = Background;
  if (FWindow) FWindow->update();
}

void TBalloonTip::Popup(const TPoint& ScreenPos) {
  StopTimer(FShowTimer);
  StopTimer(FPopTimer);
  if (!FWindow || !FHasTool) return;
  // OnNeedText may free the owner and this balloon with it. The weak copy of FAlive then expires,
  // and nothing further is touched.
  const std::weak_ptr<char> alive = FAlive;
  const QString text = OnNeedText ? OnNeedText() : QString();
  if (alive.expired()) return;  // the handler freed the owner, and this balloon with it
  FText = text;
  if (!FWindow) return;  // the handler took the owner's window away
  // Empty text hides the balloon instead of showing an empty box.
  if (FText.isEmpty()) {
    Hide();
    return;
  }
  ShowAt(ScreenPos);
}

void TBalloonTip::ShowText(const QString& Text, const TPoint& ScreenPos) {
  StopTimer(FShowTimer);
  StopTimer(FPopTimer);
  FText = Text;
  if (!FWindow) return;
  if (FText.isEmpty()) {
    Hide();
    return;
  }
  ShowAt(ScreenPos);
}

void TBalloonTip::ShowAt(const TPoint& ScreenPos) {
  auto* w = static_cast<TBalloonWidget*>(FWindow.data());
  w->resize(w->Measure());
  w->move(ScreenPos.X, ScreenPos.Y);
  w->show();
  w->update();
  // A delay of zero or less leaves the balloon up until something else hides it.
  if (FAutoPopDelay > 0)
    FPopTimer = TScheduler::Instance().Start(uint64_t(FAutoPopDelay), [this] { CallGuarded([this] { AutoPop(); }); });
}

void TBalloonTip::Hide() {
  StopTimer(FPopTimer);
  if (FWindow) FWindow->hide();
}

bool TBalloonTip::Visible() const { return FWindow && FWindow->isVisible(); }

// Hides the balloon now. While the mouse is still on the tool, it times a new show: with the
// reshow delay if the balloon was visible, otherwise with the initial delay.
void TBalloonTip::Pop() {
  const bool was = Visible();
  Hide();
  FAutoPopped = false;
  if (was) FReshow = true;
  StopTimer(FShowTimer);
  if (FHasTool && FMouseIn) TimeShow(FReshow ? FReshowDelay : FInitialDelay);
}

bool TBalloonTip::MouseOnTool() const {
  return FOwner != nullptr && FOwner->ClientRect().Contains(FMousePos);
}

void TBalloonTip::OwnerMouseMove(const TPoint& ScreenPos, bool ButtonHeld) {
  if (!FHasTool || FOwner == nullptr) return;
  FMouseScreen = ScreenPos;
  // Client coordinates decide whether the mouse is on the tool, and the screen position is kept
  // for placing the balloon.
  FMousePos = FOwner->ScreenToClient(ScreenPos);
  FMouseIn = MouseOnTool();
  if (!FMouseIn) {
    OwnerLeave();
    return;
  }
  // No show is timed while a button is held, while the balloon is shown, or after an auto-pop
  // until the mouse leaves. Each further move restarts the timer, so the balloon appears only once
  // the mouse rests for the whole delay.
  if (ButtonHeld || Visible() || FAutoPopped) return;
  TimeShow(FReshow ? FReshowDelay : FInitialDelay);
}

void TBalloonTip::OwnerButtonDown() {
  StopTimer(FShowTimer);
  Hide();
  FReshow = false;
}

void TBalloonTip::OwnerLeave() {
  StopTimer(FShowTimer);
  Hide();
  FMouseIn = false;
  FAutoPopped = false;
  FReshow = false;
}

void TBalloonTip::TimeShow(int Delay) {
  StopTimer(FShowTimer);
  // A negative delay is clamped to 0.
  FShowTimer = TScheduler::Instance().Start(uint64_t(std::max(Delay, 0)),
                                            [this] { CallGuarded([this] { ShowTimed(); }); });
}

void TBalloonTip::StopTimer(uint64_t& Timer) {
  // Zero stands for no timer, so stopping twice does nothing.
  if (Timer != 0) TScheduler::Instance().Stop(Timer);
  Timer = 0;
}

void TBalloonTip::ShowTimed() {
  StopTimer(FShowTimer);
  if (!FMouseIn) return;
  FReshow = false;
  // The balloon is placed kBelowCursor pixels below the last mouse position seen on the tool.
  Popup(TPoint(FMouseScreen.X, FMouseScreen.Y + kBelowCursor));
}

// FAutoPopped keeps OwnerMouseMove from timing a new show until OwnerLeave or Pop clears it.
void TBalloonTip::AutoPop() {
  Hide();
  FAutoPopped = true;
}
