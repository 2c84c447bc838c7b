// The combo box (StdCtrls.h): its widget, list notifications, painting
// through a DC, owner drawing and the combo box messages, with the windows
// of its edit part and its list.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QValidator>
#include <algorithm>
#include <limits>
#include <utility>

#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/WidgetLifetime.h"
#include "platform/vcl/BalloonTip.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/StdCtrlsPrivate.h"
#include "platform/vcl/Themes.h"
#include "platform/vcl/TypeConversions.h"
#include "platform/vcl/WidgetInUse.h"
#include "platform/win32/Gdi.h"

using namespace stdctrls_detail;

namespace {

// Win32 draws the selection field's frame this much higher than its text.
constexpr int kFieldFrame = 6;

// Qt's combo box, telling its control when the list opens and closes.
class TComboHost : public THostWidget<QComboBox> {
 public:
  TComboHost(TCustomComboBox* Combo, QWidget* Parent) : THostWidget<QComboBox>(Combo, Parent) {}
  void StyleOption(QStyleOptionComboBox* Option) const { initStyleOption(Option); }
  // Qt opens and closes the list from its own code (a key or a click in
  // the list): the program's OnDropDown and OnCloseUp may free the control
  // meanwhile, and the widget stays until that code has returned.
  void showPopup() override {
    const TWidgetInUse inUse(this);
    if (auto* combo = dynamic_cast<TCustomComboBox*>(Control)) CallGuarded([combo] { combo->ListShowing(); });
    if (!Control) return;
    QComboBox::showPopup();
    // Enter picks the row the person moved to (back to the one the list
    // opened with as well); on that row unmoved, or before any row is
    // chosen (the list's focus gives it a current row that is not
    // selected), it closes the list as it stands: no pick, no selection
    // event, the edit's text kept.
    if (QAbstractItemView* list = view()) {
      FRowAtOpening = list->currentIndex().row();
      // A move back to the row the list opened on is a move too.
      FMoved = false;
      QObject::disconnect(FMovedWatch);
      if (QItemSelectionModel* selection = list->selectionModel())
        FMovedWatch = connect(selection, &QItemSelectionModel::currentChanged, this, [this] { FMoved = true; });
      if (!FFiltering) {
        list->installEventFilter(this);
        FFiltering = true;
      }
    }
  }
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    QAbstractItemView* list = view();
    // A key the open list has no use for is the combo's own key, as on the
    // closed combo: the form's key preview, the control's key-down and its
    // default handling (an editable combo's caret moves on Left and Right).
    const bool pressOrRelease = Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease;
    if (list && Watched == list && pressOrRelease && Control && list->isVisible() &&
        ListLeavesKey(static_cast<QKeyEvent*>(Event))) {
      RouteToControl(static_cast<QKeyEvent*>(Event));
      return true;
    }
    // (Qt's list takes Enter as early as the shortcut check.)
    const bool key = Event->type() == QEvent::KeyPress || Event->type() == QEvent::ShortcutOverride;
    if (list && Watched == list && key) {
      auto* pressed = static_cast<QKeyEvent*>(Event);
      // Alt+Up closes the open list as Alt+Down and F4 do (Qt's list takes
      // only those two), choosing nothing.
      if (Event->type() == QEvent::KeyPress && pressed->key() == Qt::Key_Up &&
          (pressed->modifiers() & Qt::AltModifier) && list->isVisible()) {
        pressed->accept();
        hidePopup();
        return true;
      }
      const bool enter = pressed->key() == Qt::Key_Return || pressed->key() == Qt::Key_Enter;
      if (enter && (pressed->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && list->isVisible()) {
        const QModelIndex current = list->currentIndex();
        const bool moved = FMoved || current.row() != FRowAtOpening;
        const bool chosen =
            current.isValid() && list->selectionModel() && list->selectionModel()->isSelected(current) && moved;
        if (!chosen) {
          pressed->accept();
          hidePopup();
          return true;
        }
      }
    }
    return THostWidget<QComboBox>::eventFilter(Watched, Event);
  }
  // Alt+Up on the closed combo opens the list as Alt+Down and F4 do (Qt
  // takes it for Up, a move to the item before, told as a pick).
  void keyPressEvent(QKeyEvent* Event) override {
    if (Event->key() == Qt::Key_Up && (Event->modifiers() & Qt::AltModifier)) {
      Event->accept();
      if (!view() || !view()->isVisible()) showPopup();
      return;
    }
    if (std::exchange(FNewVisit, false) && !Event->text().isEmpty()) ForgetTypedSearch();
    THostWidget<QComboBox>::keyPressEvent(Event);
  }
  // Each visit to the combo starts a new search of the list by typed
  // characters: what was typed on the last visit (the list's own search
  // joins keys a short while apart) is no start of this one. (The focus
  // coming back from the list closing is no new visit.)
  void focusInEvent(QFocusEvent* Event) override {
    if (Event->reason() != Qt::PopupFocusReason) FNewVisit = true;
    THostWidget<QComboBox>::focusInEvent(Event);
  }
  void hidePopup() override {
    const TWidgetInUse inUse(this);
    QComboBox::hidePopup();
    if (auto* combo = dynamic_cast<TCustomComboBox*>(Control)) CallGuarded([combo] { combo->ListHidden(); });
  }

 private:
  // The keys the open list takes are its moves (Up, Down, Page Up, Page
  // Down, Home, End), Enter, Escape, F4, Alt+Up and Alt+Down and the typed
  // characters of its search; the others are the combo's. An editable
  // combo's typed characters are its text's, as Backspace and Delete are:
  // the list searches only a combo that cannot be typed in.
  bool ListLeavesKey(const QKeyEvent* Key) const {
    const QString typed = Key->text();
    if (isEditable() && !typed.isEmpty() && typed.at(0).isPrint() &&
        !(Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
      return true;
    switch (Key->key()) {
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_Delete:
      case Qt::Key_Backspace:
      case Qt::Key_Insert: return true;
      case Qt::Key_F4: return false;
      default: return Key->key() >= Qt::Key_F1 && Key->key() <= Qt::Key_F35;
    }
  }
  // A key pressed with the list open after a move in it: the row moved to
  // is the combo's item first (a pick, told as one), as the list's moves
  // change the item at once; then the key goes to the control. When its
  // handling took the focus elsewhere or hid the combo (Tab to the next
  // control, a grid's editor put away), the list closes. A handler may
  // free the control (or its form): the widget stays until this returns.
  void RouteToControl(QKeyEvent* Event) {
    const TWidgetInUse inUse(this);
    if (Event->type() == QEvent::KeyPress) TakeRowMovedTo();
    if (!Control) {
      QComboBox::hidePopup();
      return;
    }
    HostWidgetEvent(this, Event);
    QAbstractItemView* list = view();
    if (!list || !list->isVisible()) return;
    if (!Control) {
      QComboBox::hidePopup();
      return;
    }
    if (!isVisible() || FocusLeft()) hidePopup();
  }
  void TakeRowMovedTo() {
    QAbstractItemView* list = view();
    if (!list || !list->selectionModel()) return;
    const QModelIndex current = list->currentIndex();
    const bool moved = FMoved || current.row() != FRowAtOpening;
    if (!moved || !current.isValid() || !list->selectionModel()->isSelected(current)) return;
    const int row = current.row();
    setCurrentIndex(row);
    if (isEditable()) setEditText(itemText(row));
    // Enter on this row, unmoved, closes the list as it stands now.
    FRowAtOpening = list->currentIndex().row();
    FMoved = false;
    // The control's pick (OnChange, OnSelect, OnClick) may free it.
    emit activated(row);
  }
  // The focus is neither on the combo nor in its list.
  bool FocusLeft() const {
    QAbstractItemView* list = view();
    auto here = [&](const QWidget* W) {
      return W == this || (lineEdit() && W == lineEdit()) || W == list || (list && W == list->window()) ||
             (list && list->isAncestorOf(W));
    };
    const QWidget* focus = QApplication::focusWidget();
    if (focus && !here(focus)) return true;
    const QWidget* child = window()->focusWidget();
    return child && !here(child);
  }
  // The list's search restarts on an empty search (which moves the list's
  // own current row, put back here; the combo's item stays as it is).
  void ForgetTypedSearch() {
    QAbstractItemView* list = view();
    if (!list || isEditable() || !list->model() || list->model()->rowCount(list->rootIndex()) == 0) return;
    QItemSelectionModel* selection = list->selectionModel();
    const QSignalBlocker quietList(list), quietSelection(selection);
    const QModelIndex current = list->currentIndex();
    list->keyboardSearch(QString());
    if (selection) selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
  }
  int FRowAtOpening = -1;
  bool FNewVisit = false;
  bool FMoved = false;
  QMetaObject::Connection FMovedWatch;
  bool FFiltering = false;
};

TComboHost* HostOf(QComboBox* Combo) { return dynamic_cast<TComboHost*>(Combo); }

// The list's items: owner-drawn through the control, or of the height it
// was given.
class TComboItemDelegate : public QStyledItemDelegate {
 public:
  TComboItemDelegate(TCustomComboBox* Combo, bool OwnerDraw, QObject* Parent)
      : QStyledItemDelegate(Parent), FCombo(Combo), FOwnerDraw(OwnerDraw) {}
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    if (!FOwnerDraw) {
      QStyledItemDelegate::paint(Painter, Option, Index);
      return;
    }
    // OnDrawItem and OnMeasureItem may free the combo box (or its form)
    // while its list paints or lays out its rows: the rest is left as Qt
    // has it.
    auto* combo = static_cast<TCustomComboBox*>(FCombo.Get());
    if (Option.rect.isEmpty() || !combo) return;
    QImage image(Option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    TOwnerDrawState state;
    if (Option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) state.Include(odSelected);
    if (Option.state & QStyle::State_HasFocus) state.Include(odFocused);
    if (!(Option.state & QStyle::State_Enabled)) state.Include(odDisabled);
    // Qt's list goes on with its rows once the handler returns.
    const TWidgetPainting painting(qobject_cast<QWidget*>(parent()));
    CallGuarded([&] { combo->DrawItemImage(Index.row(), image, state); });
    Painter->drawImage(Option.rect.topLeft(), image);
  }
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QSize size = QStyledItemDelegate::sizeHint(Option, Index);
    int height = size.height();
    if (auto* combo = static_cast<TCustomComboBox*>(FCombo.Get()))
      CallGuarded([&] { height = combo->MeasureItem(Index.row()); });
    size.setHeight(height);
    return size;
  }

 private:
  const TComponentGuard FCombo;
  bool FOwnerDraw;
};

using vclconvert::ToRECT;

// Case-insensitive search from the item after Start, round to it.
int FindItem(const TStrings* Items, int Start, const QString& Text, bool Exact) {
  const int count = Items->Count();
  if (count == 0) return int(CB_ERR);
  const int first = Start < 0 || Start >= count ? 0 : Start + 1;
  for (int k = 0; k < count; ++k) {
    const int i = (first + k) % count;
    const QString item = Items->Strings(i);
    if (Exact ? item.compare(Text, Qt::CaseInsensitive) == 0 : item.startsWith(Text, Qt::CaseInsensitive)) return i;
  }
  return int(CB_ERR);
}

// Limits what the user types or pastes into the edit part to MaxLength: of
// an insertion that would pass it what fits is taken. A text the program
// sets (while Programmatic is raised) and an item's text picked from the
// list (set whole: the edit holds no undo step then) pass whole.
class TComboLengthValidator : public QValidator {
 public:
  TComboLengthValidator(QLineEdit* Edit, const int* MaxLength, const int* Programmatic)
      : QValidator(Edit), FEdit(Edit), FMaxLength(MaxLength), FProgrammatic(Programmatic), FBefore(Edit->text()) {
    QObject::connect(Edit, &QLineEdit::textChanged, this, [this](const QString& Text) { FBefore = Text; });
    // Where the selection (or the caret) stood before a change: the edit
    // tells of a change of either after it validated the new text.
    auto noteStart = [this] {
      if (!FEdit) return;
      FSelected = FEdit->hasSelectedText();
      FStart = FSelected ? int(FEdit->selectionStart()) : int(FEdit->cursorPosition());
    };
    QObject::connect(Edit, &QLineEdit::selectionChanged, this, noteStart);
    QObject::connect(Edit, &QLineEdit::cursorPositionChanged, this, noteStart);
    noteStart();
  }
  State validate(QString& Input, int& Pos) const override {
    Pos = std::min<int>(Pos, int(Input.size()));
    if (*FProgrammatic > 0 || !FEdit || !FEdit->isUndoAvailable()) return Acceptable;
    const QString given = Input;
    if (!FitEditToLimit(FBefore, Input, Pos, *FMaxLength, FStart)) return Invalid;
    // Nothing of an insertion at the caret fits: no change at all.
    return Input != given && Input == FBefore && !FSelected ? Invalid : Acceptable;
  }

 private:
  QPointer<QLineEdit> FEdit;
  const int* FMaxLength;
  const int* FProgrammatic;
  QString FBefore;  // the text before the edit being validated
  int FStart = -1;  // and where its selection or caret began
  bool FSelected = false;
};

}  // namespace

// ---------------------------------------------------------------------------
// The windows of the edit part and the list

class TCustomComboBox::TEditPartWindow : public TWindowObject {
 public:
  TEditPartWindow(TCustomComboBox* Combo, QLineEdit* Line) : FCombo(Combo), FLine(Line) {}
  LRESULT WindowMessage(UINT Msg, WPARAM wParam, LPARAM lParam) override {
    TMessage m;
    m.Msg = Msg;
    m.WParam = wParam;
    m.LParam = lParam;
    switch (Msg) {
      case EM_SHOWBALLOONTIP: return FCombo->ShowEditBalloon(lParam) ? TRUE : FALSE;
      case EM_HIDEBALLOONTIP: FCombo->HideEditBalloon(); return TRUE;
      case WM_GETTEXT: return FLine ? CopyTextTo(FLine->text(), m) : 0;
      case WM_GETTEXTLENGTH: return FLine ? FLine->text().size() : 0;
      default: break;
    }
    if (FLine && EditWindowMessage(FLine, m)) return m.Result;
    return 0;
  }
  QWidget* WindowWidget() const override { return FLine.data(); }
  void InvalidateWindowRect(const RECT*) override {
    if (FLine) FLine->update();
  }
  void DestroyWindowObject() override {}

 private:
  TCustomComboBox* FCombo;
  QPointer<QLineEdit> FLine;
};

class TCustomComboBox::TListWindow : public TWindowObject {
 public:
  explicit TListWindow(TCustomComboBox* Combo) : FCombo(Combo) {}
  LRESULT WindowMessage(UINT Msg, WPARAM wParam, LPARAM lParam) override {
    const TStrings* items = FCombo->Items();
    const int index = int(LONG(wParam));
    const bool valid = index >= 0 && index < items->Count();
    switch (Msg) {
      case LB_GETCOUNT: return items->Count();
      case LB_GETCURSEL: {
        QComboBox* combo = FCombo->Combo();
        return combo && combo->view() ? combo->view()->currentIndex().row() : FCombo->ItemIndex();
      }
      case LB_GETITEMHEIGHT: return FCombo->MeasureItem(valid ? index : 0);
      case LB_GETTEXTLEN: return valid ? items->Strings(index).size() : LB_ERR;
      case LB_GETTEXT: {
        auto* buffer = reinterpret_cast<WCHAR*>(lParam);
        if (!valid || !buffer) return LB_ERR;
        const QString text = items->Strings(index);
        std::copy_n(reinterpret_cast<const WCHAR*>(text.utf16()), text.size(), buffer);
        buffer[text.size()] = 0;
        return text.size();
      }
      default: return 0;
    }
  }
  QWidget* WindowWidget() const override {
    QComboBox* combo = FCombo->Combo();
    return combo ? combo->view() : nullptr;
  }
  void InvalidateWindowRect(const RECT*) override {
    if (QWidget* w = WindowWidget()) w->update();
  }
  void DestroyWindowObject() override {}

 private:
  TCustomComboBox* FCombo;
};

// ---------------------------------------------------------------------------
// TCustomComboBox

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TCustomListControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {
  FWidth = 145;
  FHeight = 21;
}

TCustomComboBox::~TCustomComboBox() {
  FBalloon.reset();
  DestroyHandle();
  // A combo box (or its list) in the middle of painting (a drawing handler
  // freed it, or its form) goes once that is over: its items go after it.
  if (TWidgetPainting::Running()) FModel.release()->deleteLater();
}

QComboBox* TCustomComboBox::Combo() const { return qobject_cast<QComboBox*>(WidgetIfAllocated()); }

void TCustomComboBox::CreateParams(TCreateParams& Params) {
  TCustomListControl::CreateParams(Params);
  switch (FStyle) {
    case csSimple: Params.Style |= CBS_SIMPLE; break;
    case csDropDown: Params.Style |= CBS_DROPDOWN; break;
    case csDropDownList: Params.Style |= CBS_DROPDOWNLIST; break;
    case csOwnerDrawFixed: Params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED; break;
    case csOwnerDrawVariable: Params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE; break;
  }
  Params.Style |= CBS_AUTOHSCROLL | CBS_HASSTRINGS;
  if (FSorted) Params.Style |= CBS_SORT;
}

QWidget* TCustomComboBox::CreateWidget(const TCreateParams& Params, QWidget* ParentWidget) {
  auto* combo = new TComboHost(this, ParentWidget);
  TProgrammatic p(FProgrammatic);
  if (FStyle == csDropDown || FStyle == csSimple) {
    auto* line = new TLineEditHost(nullptr, combo);
    combo->setLineEdit(line);
    // No completer of Qt's own: the combo completes as the program says,
    // and a text left in the edit stays as typed when the edit loses the
    // focus (with a completer that ignores case Qt would put an item's
    // spelling in its place).
    line->setCompleter(nullptr);
  }
  combo->setInsertPolicy(QComboBox::NoInsert);
  // A placeholder keeps Qt from selecting the first item of an empty list.
  combo->setPlaceholderText(QStringLiteral(" "));
  combo->setModel(FModel.get());
  combo->setMaxVisibleItems(std::max(FDropDownCount, 1));
  combo->setCurrentIndex(FItemIndex);
  if (QLineEdit* line = combo->lineEdit()) {
    // The limit is the validator's: the program's text is never cut.
    line->setMaxLength(std::numeric_limits<int>::max());
    line->setValidator(new TComboLengthValidator(line, &FMaxLength, &FProgrammatic));
    combo->setEditText(FText);
    QObject::connect(line, &QLineEdit::textEdited, combo, [this, combo] {
      const TWidgetInUse inUse(combo);
      SendParentCommand(CBN_EDITCHANGE);
    });
    FEditWindow = std::make_unique<TEditPartWindow>(this, line);
    FEditHandle = AllocateWindowHandle(FEditWindow.get(), line);
  }
  // A pick in the list reaches the program (OnChange, OnSelect, OnClick)
  // inside the list's own key or mouse handling.
  QObject::connect(combo, &QComboBox::activated, combo, [this, combo] {
    const TWidgetInUse inUse(combo);
    if (FProgrammatic == 0) SendParentCommand(CBN_SELCHANGE);
  });
  FListWindow = std::make_unique<TListWindow>(this);
  FListHandle = AllocateWindowHandle(FListWindow.get(), combo->view());
  return combo;
}

void TCustomComboBox::DestroyWnd() {
  if (QComboBox* combo = Combo()) {
    FItemIndex = combo->currentIndex();
    FText = combo->currentText();
    // The edit part may outlive this control (its disposal deferred while
    // Qt's code runs in it) and validate its text once more as it loses
    // the focus: its validator reads this control's limit, so it goes now.
    if (QLineEdit* line = combo->lineEdit()) line->setValidator(nullptr);
  }
  FBalloon.reset();
  if (FEditHandle) ReleaseWindowHandle(FEditHandle);
  if (FListHandle) ReleaseWindowHandle(FListHandle);
  FEditHandle = FListHandle = nullptr;
  FListShown = false;
  TWinControl::DestroyWnd();
  FEditWindow.reset();
  FListWindow.reset();
}

void TCustomComboBox::ApplyItemHeight() {
  QComboBox* combo = Combo();
  if (!combo || !combo->view()) return;
  QAbstractItemView* view = combo->view();
  if (IsOwnerDraw() || FItemHeight > 0) view->setItemDelegate(new TComboItemDelegate(this, IsOwnerDraw(), view));
}

int TCustomComboBox::ItemIndex() const {
  if (QComboBox* combo = Combo()) return combo->currentIndex();
  return FItemIndex;
}

void TCustomComboBox::SetItemIndex(int Value) {
  if (Value < -1 || Value >= FModel->Count()) Value = -1;
  TProgrammatic p(FProgrammatic);
  if (QComboBox* combo = Combo()) {
    combo->setCurrentIndex(Value);
    if (Value < 0 && combo->isEditable()) combo->setEditText(QString());
  } else {
    FItemIndex = Value;
    FText = Value >= 0 ? FModel->Text(Value) : QString();
  }
}

void TCustomComboBox::ItemInserted(int Index) {
  if (!Combo() && FItemIndex >= Index) ++FItemIndex;
}

void TCustomComboBox::ItemDeleted(int Index, int OldItemIndex) {
  if (QComboBox* combo = Combo()) {
    // Deleting the selected item leaves none selected (Qt would pick another).
    if (OldItemIndex == Index) {
      combo->setCurrentIndex(-1);
      if (combo->isEditable()) combo->setEditText(QString());
    }
    return;
  }
  if (FItemIndex == Index) FItemIndex = -1;
  else if (FItemIndex > Index) --FItemIndex;
}

void TCustomComboBox::ItemsReset() {
  if (QComboBox* combo = Combo()) combo->setCurrentIndex(-1);
  else FItemIndex = -1;
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  RecreateWnd();
}

void TCustomComboBox::SetDropDownCount(int Value) {
  FDropDownCount = Value;
  if (QComboBox* combo = Combo()) combo->setMaxVisibleItems(std::max(Value, 1));
}

void TCustomComboBox::SetMaxLength(int Value) {
  // (Read by the edit part's validator: typing and pasting are limited, a
  // text already there stays whole.)
  FMaxLength = std::max(Value, 0);
}

int TCustomComboBox::ItemHeight() const {
  if (FItemHeight > 0) return FItemHeight;
  return QFontMetrics(Font()->QtFont()).height() + 2;
}

void TCustomComboBox::SetItemHeight(int Value) {
  if (Value <= 0 || Value == FItemHeight) return;
  FItemHeight = Value;
  ApplyItemHeight();
}

int TCustomComboBox::MeasureItem(int Index) {
  int height = ItemHeight();
  if (FStyle == csOwnerDrawVariable && OnMeasureItem) OnMeasureItem(this, Index, height);
  return std::max(height, 1);
}

bool TCustomComboBox::DroppedDown() const {
  QComboBox* combo = Combo();
  return combo && combo->view() && combo->view()->isVisible();
}

void TCustomComboBox::SetDroppedDown(bool Value) {
  QComboBox* combo = Combo();
  if (!combo || Value == DroppedDown()) return;
  if (Value) combo->showPopup();
  else combo->hidePopup();
}

void TCustomComboBox::ListShowing() {
  FListShown = true;
  // The press that opens the list is released over the list, which holds
  // the mouse while it is open: the combo never sees that release, so it
  // lets go of the mouse the press gave it (or it would keep every later
  // click), once the press is handled.
  if (MouseCapture()) SetMouseCapture(false);
  if (QComboBox* combo = Combo())
    QMetaObject::invokeMethod(
        combo,
        [combo] {
          // The control may have let go of its widget meanwhile.
          TComboHost* host = HostOf(combo);
          auto* control = host ? dynamic_cast<TCustomComboBox*>(host->Control) : nullptr;
          if (control && control->MouseCapture()) control->SetMouseCapture(false);
        },
        Qt::QueuedConnection);
  // The parent's command runs the program's OnDropDown, which may free the
  // combo box.
  const TComponentGuard alive(this);
  SendParentCommand(CBN_DROPDOWN);
  if (!alive) return;
  // At least as wide as the combo box, or as wide as asked.
  if (QComboBox* combo = Combo(); combo && combo->view()) combo->view()->setMinimumWidth(FDroppedWidth);
}

void TCustomComboBox::ListHidden() {
  if (!FListShown) return;
  FListShown = false;
  if (MouseCapture()) SetMouseCapture(false);
  SendParentCommand(CBN_CLOSEUP);
}

void TCustomComboBox::SelectAll() {
  if (QComboBox* combo = Combo(); combo && combo->lineEdit()) combo->lineEdit()->selectAll();
}

int TCustomComboBox::SelStart() const {
  QComboBox* combo = Combo();
  if (!combo || !combo->lineEdit()) return 0;
  int start = 0, end = 0;
  TEditAccess(combo->lineEdit()).GetSel(start, end);
  return start;
}

void TCustomComboBox::SetSelStart(int Value) {
  if (QComboBox* combo = Combo(); combo && combo->lineEdit()) TEditAccess(combo->lineEdit()).SetSel(Value, Value);
}

int TCustomComboBox::SelLength() const {
  QComboBox* combo = Combo();
  if (!combo || !combo->lineEdit()) return 0;
  int start = 0, end = 0;
  TEditAccess(combo->lineEdit()).GetSel(start, end);
  return end - start;
}

void TCustomComboBox::SetSelLength(int Value) {
  if (QComboBox* combo = Combo(); combo && combo->lineEdit()) {
    const int start = SelStart();
    TEditAccess(combo->lineEdit()).SetSel(start, start + std::max(Value, 0));
  }
}

QString TCustomComboBox::SelText() const {
  QComboBox* combo = Combo();
  return combo && combo->lineEdit() ? combo->lineEdit()->selectedText() : QString();
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

void TCustomComboBox::Select() {
  if (OnSelect) OnSelect(this);
  else Change();
}

void TCustomComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

bool TCustomComboBox::ShowEditBalloon(LPARAM Tip) {
  QComboBox* combo = Combo();
  QString title, text;
  int icon = 0;
  if (!combo || !combo->lineEdit() || !ReadBalloonTip(Tip, title, text, icon)) return false;
  if (!FBalloon || !FBalloon->Created()) FBalloon = std::make_unique<TBalloonTip>(this);
  if (!FBalloon->Created()) return false;
  FBalloon->SetTitle(title, icon);
  const QRect caret = TEditAccess(combo->lineEdit()).CaretRect();
  const QPoint at = combo->lineEdit()->mapToGlobal(caret.bottomLeft() + QPoint(0, 1));
  FBalloon->ShowText(text, TPoint(at.x(), at.y()));
  return true;
}

void TCustomComboBox::HideEditBalloon() {
  if (FBalloon) FBalloon->Hide();
}

// --- painting

bool TCustomComboBox::HostEvent(QEvent* Event) {
  if (Event->type() == QEvent::Paint) {
    PaintCombo(Event);
    return true;
  }
  return TCustomListControl::HostEvent(Event);
}

void TCustomComboBox::PaintCombo(QEvent* Event) {
  QWidget* w = WidgetIfAllocated();
  if (!w || w->width() <= 0 || w->height() <= 0) return;
  QImage buffer(w->size(), QImage::Format_ARGB32_Premultiplied);
  buffer.fill(Qt::transparent);
  HDC dc = CreateImageDC(&buffer, Screen->PixelsPerInch());
  TMessage paint;
  paint.Msg = WM_PAINT;
  paint.WParam = reinterpret_cast<WPARAM>(dc);
  paint.Origin = Event;
  // An owner-drawn item's OnDrawItem may free the combo box.
  const TComponentGuard alive(this);
  try {
    Perform(paint);
  } catch (...) {
    DeleteDC(dc);
    throw;
  }
  DeleteDC(dc);
  if (!alive) return;
  if (QWidget* still = WidgetIfAllocated()) {
    QPainter painter(still);
    painter.drawImage(0, 0, buffer);
  }
}

void TCustomComboBox::WMPaint(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  auto* combo = HostOf(Combo());
  if (!dc || !combo) return;
  QStyleOptionComboBox option;
  combo->StyleOption(&option);
  if (IsOwnerDraw()) {
    option.currentText.clear();
    option.currentIcon = QIcon();
  }
  PaintWithQt(dc, [&](QPainter& Painter) {
    QStyle* style = combo->style();
    style->drawComplexControl(QStyle::CC_ComboBox, &option, &Painter, combo);
    style->drawControl(QStyle::CE_ComboBoxLabel, &option, &Painter, combo);
  });
  const int index = ItemIndex();
  if (!IsOwnerDraw() || index < 0) return;
  // The selected item in the selection field.
  const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
  const HDC saved = FCanvas->HandleAllocated() ? FCanvas->Handle() : nullptr;
  FCanvas->SetHandle(dc);
  const int state = SaveDC(dc);
  IntersectClipRect(dc, field.x(), field.y(), field.x() + field.width(), field.y() + field.height());
  TOwnerDrawState odState{odComboBoxEdit};
  if (Focused()) odState = odState + TOwnerDrawState{odSelected, odFocused};
  if (!Enabled()) odState.Include(odDisabled);
  FCanvas->Brush()->SetStyle(bsSolid);
  FCanvas->Brush()->SetColor(StyleServices().GetSystemColor(Focused() ? clHighlight : clWindow));
  FCanvas->Font()->Assign(Font());
  FCanvas->Font()->SetColor(StyleServices().GetSystemColor(Focused() ? clHighlightText : clWindowText));
  // OnDrawItem may free the combo box: its canvas went with it.
  const TComponentGuard alive(this);
  try {
    DrawItem(index, TRect(field.x(), field.y(), field.x() + field.width(), field.y() + field.height()), odState);
  } catch (...) {
    RestoreDC(dc, state);
    if (alive) FCanvas->SetHandle(saved);
    throw;
  }
  RestoreDC(dc, state);
  if (alive) FCanvas->SetHandle(saved);
}

void TCustomComboBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  FCanvas->FillRect(Rect);
  if (Index >= 0 && Index < FModel->Count()) FCanvas->TextOut(Rect.Left + 2, Rect.Top, FModel->Text(Index));
}

void TCustomComboBox::DrawItemImage(int Index, QImage& Image, TOwnerDrawState State) {
  if (Index < 0 || Index >= FModel->Count()) return;
  HDC dc = CreateImageDC(&Image, Screen->PixelsPerInch());
  const HDC saved = FCanvas->HandleAllocated() ? FCanvas->Handle() : nullptr;
  FCanvas->SetHandle(dc);
  const bool selected = State.Contains(odSelected);
  FCanvas->Brush()->SetStyle(bsSolid);
  FCanvas->Brush()->SetColor(StyleServices().GetSystemColor(selected ? clHighlight : clWindow));
  FCanvas->Font()->Assign(Font());
  FCanvas->Font()->SetColor(StyleServices().GetSystemColor(selected ? clHighlightText : clWindowText));
  const TComponentGuard alive(this);
  try {
    DrawItem(Index, TRect(0, 0, Image.width(), Image.height()), State);
  } catch (...) {
    if (alive) FCanvas->SetHandle(saved);
    DeleteDC(dc);
    throw;
  }
  if (alive) FCanvas->SetHandle(saved);
  DeleteDC(dc);
}

// --- messages

TF_MESSAGE_MAP(TCustomComboBox, TWinControl) {
  return {
      TF_MESSAGE(CN_COMMAND, CNCommand),
      TF_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
      TF_MESSAGE(WM_GETTEXTLENGTH, WMGetText),
      TF_MESSAGE(WM_GETTEXT, WMGetText),
      TF_MESSAGE(WM_SETTEXT, WMSetText),
      TF_MESSAGE(CM_TEXTCHANGED, CMTextChanged),
      TF_MESSAGE(WM_PAINT, WMPaint),
      TF_MESSAGE(WM_KILLFOCUS, WMKillFocus),
      TF_MESSAGE(CB_GETCOUNT, CBMessage),
      TF_MESSAGE(CB_GETCURSEL, CBMessage),
      TF_MESSAGE(CB_SETCURSEL, CBMessage),
      TF_MESSAGE(CB_GETLBTEXT, CBMessage),
      TF_MESSAGE(CB_GETLBTEXTLEN, CBMessage),
      TF_MESSAGE(CB_ADDSTRING, CBMessage),
      TF_MESSAGE(CB_INSERTSTRING, CBMessage),
      TF_MESSAGE(CB_DELETESTRING, CBMessage),
      TF_MESSAGE(CB_RESETCONTENT, CBMessage),
      TF_MESSAGE(CB_FINDSTRING, CBMessage),
      TF_MESSAGE(CB_FINDSTRINGEXACT, CBMessage),
      TF_MESSAGE(CB_SELECTSTRING, CBMessage),
      TF_MESSAGE(CB_LIMITTEXT, CBMessage),
      TF_MESSAGE(CB_GETEDITSEL, CBMessage),
      TF_MESSAGE(CB_SETEDITSEL, CBMessage),
      TF_MESSAGE(CB_SHOWDROPDOWN, CBMessage),
      TF_MESSAGE(CB_GETDROPPEDSTATE, CBMessage),
      TF_MESSAGE(CB_GETDROPPEDCONTROLRECT, CBMessage),
      TF_MESSAGE(CB_SETDROPPEDWIDTH, CBMessage),
      TF_MESSAGE(CB_GETDROPPEDWIDTH, CBMessage),
      TF_MESSAGE(CB_SETITEMHEIGHT, CBMessage),
      TF_MESSAGE(CB_GETITEMHEIGHT, CBMessage),
      TF_MESSAGE(CB_SETMINVISIBLE, CBMessage),
      TF_MESSAGE(CB_GETMINVISIBLE, CBMessage),
      TF_MESSAGE(CB_GETCOMBOBOXINFO, CBMessage),
  };
}

void TCustomComboBox::CNCommand(TMessage& Message) {
  switch (Message.WParamHi()) {
    case CBN_SELCHANGE: {
      // OnClick may free the combo box.
      const TComponentGuard alive(this);
      Click();
      if (alive) Select();
      break;
    }
    case CBN_EDITCHANGE: Change(); break;
    case CBN_DROPDOWN: DropDown(); break;
    case CBN_CLOSEUP: CloseUp(); break;
    default: break;
  }
}

void TCustomComboBox::WMGetDlgCode(TMessage& Message) {
  Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (FStyle == csDropDown || FStyle == csSimple ? DLGC_HASSETSEL : 0);
}

// WM_GETTEXT and WM_GETTEXTLENGTH.
void TCustomComboBox::WMGetText(TMessage& Message) {
  QString text = FText;
  if (QComboBox* combo = Combo()) text = combo->currentText();
  else if (FStyle != csDropDown && FStyle != csSimple) text = FItemIndex >= 0 ? FModel->Text(FItemIndex) : QString();
  Message.Result = Message.Msg == WM_GETTEXT ? CopyTextTo(text, Message) : text.size();
}

void TCustomComboBox::WMSetText(TMessage& Message) {
  const QString text = TextOfSetText(Message);
  Message.Result = 1;
  if (FStyle != csDropDown && FStyle != csSimple) {
    const int i = FItems->IndexOf(text);
    if (i >= 0) SetItemIndex(i);
    return;
  }
  TProgrammatic p(FProgrammatic);
  if (QComboBox* combo = Combo()) combo->setEditText(text);
  else FText = text;
}

void TCustomComboBox::CMTextChanged(TMessage&) {}

void TCustomComboBox::WMKillFocus(TMessage& Message) {
  HideEditBalloon();
  Inherited<TWinControl>(Message);
}

void TCustomComboBox::FillComboBoxInfo(COMBOBOXINFO& Info) {
  auto* combo = HostOf(Combo());
  if (!combo) return;
  QStyleOptionComboBox option;
  combo->StyleOption(&option);
  QStyle* style = combo->style();
  Info.rcItem = ToRECT(style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo));
  Info.rcButton = ToRECT(style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo));
  Info.stateButton = (FStyle == csSimple ? STATE_SYSTEM_INVISIBLE : 0) | (DroppedDown() ? STATE_SYSTEM_PRESSED : 0);
  Info.hwndCombo = Handle();
  Info.hwndItem = FEditHandle ? FEditHandle : Handle();
  Info.hwndList = FListHandle;
}

void TCustomComboBox::CBMessage(TMessage& Message) {
  const int wIndex = int(LONG(Message.WParam));
  const int count = FItems->Count();
  QComboBox* combo = Combo();
  QLineEdit* line = combo ? combo->lineEdit() : nullptr;
  LRESULT& result = Message.Result;
  switch (Message.Msg) {
    case CB_GETCOUNT: result = count; break;
    case CB_GETCURSEL: result = ItemIndex(); break;
    case CB_SETCURSEL:
      SetItemIndex(wIndex);
      result = wIndex >= 0 && wIndex < count ? wIndex : CB_ERR;
      break;
    case CB_GETLBTEXTLEN: result = wIndex >= 0 && wIndex < count ? FItems->Strings(wIndex).size() : CB_ERR; break;
    case CB_GETLBTEXT: {
      auto* buffer = reinterpret_cast<WCHAR*>(Message.LParam);
      if (wIndex < 0 || wIndex >= count || !buffer) {
        result = CB_ERR;
        break;
      }
      const QString text = FItems->Strings(wIndex);
      std::copy_n(reinterpret_cast<const WCHAR*>(text.utf16()), text.size(), buffer);
      buffer[text.size()] = 0;
      result = text.size();
      break;
    }
    case CB_ADDSTRING: result = FItems->Add(TextOfSetText(Message)); break;
    case CB_INSERTSTRING: {
      if (wIndex > count) {
        result = CB_ERR;
        break;
      }
      const int at = wIndex < 0 ? count : wIndex;
      FItems->Insert(at, TextOfSetText(Message));
      result = at;
      break;
    }
    case CB_DELETESTRING:
      if (wIndex < 0 || wIndex >= count) {
        result = CB_ERR;
        break;
      }
      FItems->Delete(wIndex);
      result = FItems->Count();
      break;
    case CB_RESETCONTENT: FItems->Clear(); result = CB_OKAY; break;
    case CB_FINDSTRING: result = FindItem(FItems.get(), wIndex, TextOfSetText(Message), false); break;
    case CB_FINDSTRINGEXACT: result = FindItem(FItems.get(), wIndex, TextOfSetText(Message), true); break;
    case CB_SELECTSTRING:
      result = FindItem(FItems.get(), wIndex, TextOfSetText(Message), false);
      if (result != CB_ERR) SetItemIndex(int(result));
      break;
    case CB_LIMITTEXT: SetMaxLength(wIndex); result = TRUE; break;
    case CB_GETEDITSEL: {
      if (!line) {
        result = CB_ERR;
        break;
      }
      int start = 0, end = 0;
      TEditAccess(line).GetSel(start, end);
      if (auto* p = reinterpret_cast<DWORD*>(Message.WParam)) *p = DWORD(start);
      if (auto* p = reinterpret_cast<DWORD*>(Message.LParam)) *p = DWORD(end);
      result = MAKELRESULT(WORD(start), WORD(end));
      break;
    }
    case CB_SETEDITSEL: {
      if (!line) {
        result = CB_ERR;
        break;
      }
      const int start = SHORT(LOWORD(DWORD(Message.LParam)));
      const int end = SHORT(HIWORD(DWORD(Message.LParam)));
      TEditAccess edit(line);
      if (start == -1) {  // no selection: the caret stays
        const int caret = edit.Caret();
        edit.SetSel(caret, caret);
      } else {
        edit.SetSel(start, end == -1 ? edit.Length() : end);
      }
      result = TRUE;
      break;
    }
    case CB_SHOWDROPDOWN: SetDroppedDown(Message.WParam != 0); result = TRUE; break;
    case CB_GETDROPPEDSTATE: result = DroppedDown() ? TRUE : FALSE; break;
    case CB_GETDROPPEDCONTROLRECT: {
      auto* r = reinterpret_cast<RECT*>(Message.LParam);
      if (!r) {
        result = CB_ERR;
        break;
      }
      QRect list;
      if (DroppedDown()) {
        QWidget* popup = combo->view()->window();
        list = popup->geometry();
      } else {
        const TPoint corner = ClientToScreen(TPoint(0, Height()));
        list = QRect(corner.X, corner.Y, std::max(FDroppedWidth, Width()),
                     MeasureItem(0) * std::max(std::min(FDropDownCount, count), 1) + 2);
      }
      *r = ToRECT(list);
      result = TRUE;
      break;
    }
    case CB_SETDROPPEDWIDTH:
      if (wIndex < 0) {
        result = CB_ERR;
        break;
      }
      FDroppedWidth = wIndex;
      result = std::max(FDroppedWidth, Width());
      break;
    case CB_GETDROPPEDWIDTH: result = std::max(FDroppedWidth, Width()); break;
    case CB_SETITEMHEIGHT: {
      const int height = int(LONG(Message.LParam));
      if (height <= 0 || height > 255) {
        result = CB_ERR;
        break;
      }
      if (wIndex == -1) SetHeight(height + kFieldFrame);  // the selection field
      else SetItemHeight(height);
      result = CB_OKAY;
      break;
    }
    case CB_GETITEMHEIGHT:
      result = wIndex == -1 ? std::max(Height() - kFieldFrame, 0) : MeasureItem(std::max(wIndex, 0));
      break;
    case CB_SETMINVISIBLE:
      if (wIndex <= 0) {
        result = FALSE;
        break;
      }
      SetDropDownCount(wIndex);
      result = TRUE;
      break;
    case CB_GETMINVISIBLE: result = FDropDownCount; break;
    case CB_GETCOMBOBOXINFO: {
      auto* info = reinterpret_cast<COMBOBOXINFO*>(Message.LParam);
      if (!info || info->cbSize != sizeof(COMBOBOXINFO) || !combo) {
        result = FALSE;
        break;
      }
      FillComboBoxInfo(*info);
      result = TRUE;
      break;
    }
    default: break;
  }
}

TF_PUBLISHED(TCustomComboBox, TComponent) { return TPublished<TCustomComboBox>(); }

TF_PUBLISHED(TComboBox, TCustomComboBox) {
  return PublishedWinControl<TComboBox>()
      .Enum("Style", &TComboBox::Style, &TComboBox::SetStyle)
      .Default(csDropDown)
      .Object("Items", &TComboBox::Items, &TComboBox::SetItems)
      .Integer("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex)
      .Default(-1)
      .String("Text", &TComboBox::Text, &TComboBox::SetText)
      .Boolean("Sorted", &TComboBox::Sorted, &TComboBox::SetSorted)
      .Default(false)
      .Integer("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount)
      .Default(8)
      .Integer("MaxLength", &TComboBox::MaxLength, &TComboBox::SetMaxLength)
      .Default(0)
      // Written when set: otherwise the font gives it, and follows it.
      .Integer("ItemHeight", &TComboBox::ItemHeight, &TComboBox::SetItemHeight)
      .Stored(&TComboBox::ItemHeightSet)
      .Event("OnChange", &TComboBox::OnChange)
      .Event("OnSelect", &TComboBox::OnSelect)
      .Event("OnDropDown", &TComboBox::OnDropDown)
      .Event("OnCloseUp", &TComboBox::OnCloseUp)
      .Event("OnDrawItem", &TComboBox::OnDrawItem)
      .Event("OnMeasureItem", &TComboBox::OnMeasureItem);
}
