// Menu items, main and pop-up menus, shortcuts and hotkeys.

#include "platform/vcl/Menus.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <algorithm>
#include <vector>

#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/win32/WinUser.h"


namespace {

// > 0 while the default pop-up service runs its QMenu: the item chosen is
// clicked by TPopupMenu::Popup, not by the action's signal.
int PopupTracking = 0;
// > 0 while an item is clicked from a Qt menu signal: Qt objects of items
// deleted meanwhile go once the signal is over.
int MenuDispatch = 0;

// Builds menus from a tree of TMenuItem objects, each owning a QAction that is placed in its
// parent's Qt widgets: a QMenu made on demand under an item with children, or the containers of
// the root's TMenu (the menu bars of a TMainMenu, the single QMenu of a TPopupMenu). Setters store
// a field and call UpdateAction, which rewrites the action from the item's state, while structural
// changes re-add actions through RebuildContainers. A click arrives either from the action's
// triggered signal or from Popup once the pop-up service returns the chosen item, and two counters
// tell these paths apart and defer Qt deletions during a signal. Free functions convert shortcuts
// to and from text and key messages and read the "&" hotkey marker.
void Dispose(QObject* Object) {
  if (!Object) return;
  if (MenuDispatch > 0) Object->deleteLater();
  else delete Object;
}

template <class T>
void Dispose(std::unique_ptr<T>& Object) {
  // The pointer is released first, so the unique_ptr is empty at once even when the object itself
  // is only deleted later.
  Dispose(static_cast<QObject*>(Object.release()));
}

// Command ids in use (WM_COMMAND ids of items are 16 bits; 0 is none).
QList<Word>& CommandPool() {
  // Function-local static, so the pool is built on first use.
  static QList<Word> pool;
  return pool;
}
// The last id handed out; the search for the next free id starts after it.
Word NextCommand = 0;

Word AllocateCommand() {
  QList<Word>& pool = CommandPool();
  // When all 65535 non-zero ids are in use, 0 is returned instead of searching forever.
  if (pool.size() >= 0xFFFF) return 0;
  // Word wraps from 0xFFFF to 0, and 0 is skipped along with every id still in use. A released id
  // is therefore reused only when the counter comes round to it again.
  do {
    ++NextCommand;
  } while (NextCommand == 0 || pool.contains(NextCommand));
  pool.append(NextCommand);
  return NextCommand;
}

// Id 0 is never put in the pool, so releasing it does nothing.
void ReleaseCommand(Word Id) { CommandPool().removeOne(Id); }

struct TKeyName {
  Word Key;
  const char* Name;
};

// Names for the keys that the ranges in KeyName do not cover. TextToShortCut reads them back
// through KeyName.
const TKeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},      {VK_TAB, "Tab"},         {VK_RETURN, "Enter"},     {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"},    {VK_PRIOR, "PgUp"},      {VK_NEXT, "PgDn"},        {VK_END, "End"},
    {VK_HOME, "Home"},      {VK_LEFT, "Left"},       {VK_UP, "Up"},            {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},      {VK_INSERT, "Ins"},      {VK_DELETE, "Del"},       {VK_MULTIPLY, "Num *"},
    {VK_ADD, "Num +"},      {VK_SUBTRACT, "Num -"},  {VK_DECIMAL, "Num Del"},  {VK_DIVIDE, "Num /"},
    {VK_OEM_1, ";"},        {VK_OEM_PLUS, "="},      {VK_OEM_COMMA, ","},      {VK_OEM_MINUS, "-"},
    {VK_OEM_PERIOD, "."},   {VK_OEM_2, "/"},         {VK_OEM_3, "`"},          {VK_OEM_4, "["},
    {VK_OEM_5, "\\"},       {VK_OEM_6, "]"},         {VK_OEM_7, "'"},
};

// Letters and digits name themselves, F-keys and number-pad digits are counted from the first key
// of their range (VK_F1 + 4 gives "F5", VK_NUMPAD0 + 7 gives "Num 7"), and the rest come from the
// table. An unknown key gives an empty string, which callers treat as "no name".
QString KeyName(Word Key) {
  if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9')) return QString(QChar(char16_t(Key)));
  if (Key >= VK_F1 && Key <= VK_F24) return QStringLiteral("F%1").arg(Key - VK_F1 + 1);
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9) return QStringLiteral("Num %1").arg(Key - VK_NUMPAD0);
  for (const TKeyName& k : kKeyNames)
    if (k.Key == Key) return QString::fromLatin1(k.Name);
  return QString();
}

// Takes a modifier name off the front of Text (any case).
bool TakePrefix(QString& Text, const QString& Prefix) {
  // Something must remain after the prefix, so "Ctrl+" on its own is kept whole and later fails to
  // match any key name.
  if (!Text.startsWith(Prefix, Qt::CaseInsensitive) || Text.size() == Prefix.size()) return false;
  Text.remove(0, Prefix.size());
  return true;
}

// Depth-first search that includes the root itself; the first item whose action matches wins.
TMenuItem* FindByAction(TMenuItem* Root, const QAction* Action) {
  if (Root->QtAction() == Action) return Root;
  for (int i = 0; i < Root->Count(); ++i)
    if (TMenuItem* found = FindByAction(Root->Items(i), Action)) return found;
  return nullptr;
}

// Depth-first search over the descendants only, in menu order. Items without a shortcut are
// skipped, so a value of scNone never matches them.
TMenuItem* FindIn(TMenuItem* Root, int Value, TFindItemKind Kind) {
  for (int i = 0; i < Root->Count(); ++i) {
    TMenuItem* item = Root->Items(i);
    if (Kind == fkCommand && item->Command() == Value) return item;
    if (Kind == fkShortCut && item->ShortCut() != scNone && item->ShortCut() == Value) return item;
    if (TMenuItem* found = FindIn(item, Value, Kind)) return found;
  }
  return nullptr;
}

// The default service: a modal QMenu at the point.
class TQtPopupMenuService : public TPopupMenuService {
 public:
  // Returns null when there is no Qt menu or it has no entries. PopupTracking stays raised for the
  // whole exec, so ActionTriggered leaves the click to Popup. The catch restores the counter if
  // exec throws.
  TMenuItem* TrackPopupMenu(TPopupMenu* Menu, int X, int Y) override {
    QMenu* menu = Menu->QtMenu();
    if (!menu || menu->actions().isEmpty()) return nullptr;
    ++PopupTracking;
    QPointer<QMenu> guard(menu);
    QAction* chosen = nullptr;
    try {
      chosen = menu->exec(QPoint(X, Y));
    } catch (...) {
      --PopupTracking;
      throw;
    }
    --PopupTracking;
    // The QPointer turns null if the menu was deleted while it was open; nothing is chosen then.
    if (!guard || !chosen) return nullptr;
    return FindByAction(Menu->Items(), chosen);
  }
};

// Null means the built-in Qt service is used.
TPopupMenuService* InstalledPopupService = nullptr;

}  // namespace

// ---------------------------------------------------------------------------
// Shortcuts and hotkeys

TShortCut ShortCut(Word Key, TShiftState Shift) {
  // Only the low byte can hold the key, so a key with any high bit set has no shortcut. Example:
  // 'S' with ssCtrl gives 'S' | scCtrl.
  if (Key & 0xFF00) return scNone;
  TShortCut s = Key;
  if (Shift.Contains(ssShift)) s |= scShift;
  if (Shift.Contains(ssCtrl)) s |= scCtrl;
  if (Shift.Contains(ssAlt)) s |= scAlt;
  return s;
}

void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift) {
  Key = ShortCut & 0xFF;
  Shift = TShiftState();
  if (ShortCut & scShift) Shift.Include(ssShift);
  if (ShortCut & scCtrl) Shift.Include(ssCtrl);
  if (ShortCut & scAlt) Shift.Include(ssAlt);
}

// Modifiers are always written in the order Shift, Ctrl, Alt: 'S' | scCtrl | scShift gives
// "Shift+Ctrl+S". A key without a name gives an empty string, even when modifiers are set.
QString ShortCutToText(TShortCut ShortCut) {
  const QString name = KeyName(ShortCut & 0xFF);
  if (name.isEmpty()) return QString();
  QString text;
  if (ShortCut & scShift) text += QLatin1String("Shift+");
  if (ShortCut & scCtrl) text += QLatin1String("Ctrl+");
  if (ShortCut & scAlt) text += QLatin1String("Alt+");
  return text + name;
}

// Modifier prefixes may come in any order or be repeated, and case is ignored. "ctrl+shift+f5"
// gives VK_F5 | scCtrl | scShift.
TShortCut TextToShortCut(const QString& Text) {
  QString rest = Text;
  TShortCut shift = 0;
  for (;;) {
    if (TakePrefix(rest, QStringLiteral("Shift+"))) shift |= scShift;
    else if (TakePrefix(rest, QStringLiteral("Ctrl+"))) shift |= scCtrl;
    else if (TakePrefix(rest, QStringLiteral("Alt+"))) shift |= scAlt;
    else break;
  }
  if (rest.isEmpty()) return scNone;
  // The rest of the text is matched against the name of every key from 0x08 to 0xFF. Word is 16
  // bits wide, so key reaches 0x100 and the loop ends.
  for (Word key = 0x08; key <= 0xFF; ++key) {
    const QString name = KeyName(key);
    if (!name.isEmpty() && name.compare(rest, Qt::CaseInsensitive) == 0) return TShortCut(key | shift);
  }
  return scNone;
}

// The key comes from the message's character code. Shift and Ctrl come from the current keyboard
// state, where a negative GetKeyState means the key is down, while Alt comes from the message's
// own key data.
TShortCut ShortCutFromMessage(TMessage& Message) {
  TWMKey k(Message);
  TShortCut s = k.CharCode() & 0xFF;
  if (GetKeyState(VK_SHIFT) < 0) s |= scShift;
  if (GetKeyState(VK_CONTROL) < 0) s |= scCtrl;
  if (k.KeyData() & KF_ALTDOWN_BIT) s |= scAlt;
  return s;
}

// A single "&" is dropped and "&&" becomes a literal "&": "Save &As && Close" gives "Save As &
// Close". A lone "&" at the end is dropped.
QString StripHotkey(const QString& Text) {
  QString out;
  out.reserve(Text.size());
  for (qsizetype i = 0; i < Text.size(); ++i) {
    if (Text[i] == u'&') {
      if (i + 1 < Text.size() && Text[i + 1] == u'&') {
        out += u'&';
        ++i;
      }
      continue;
    }
    out += Text[i];
  }
  return out;
}

// Returns the character after the first single "&", skipping "&&" pairs: "&&Go &Home" gives "H". A
// final "&" gives nothing.
QString GetHotkey(const QString& Text) {
  for (qsizetype i = 0; i + 1 < Text.size(); ++i) {
    if (Text[i] != u'&') continue;
    if (Text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return QString(Text[i + 1]);
  }
  return QString();
}

bool IsAccel(Word VK, const QString& Str) {
  const QString hotkey = GetHotkey(Str);
  // The virtual key is compared as a character, ignoring case, so VK 'H' matches "&home".
  return !hotkey.isEmpty() && hotkey.compare(QString(QChar(char16_t(VK))), Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------------------
// TMenuItem

TF_PUBLISHED(TMenuItem, TComponent) {
  // Published properties with their stream defaults; values equal to a default are left out of the
  // stream.
  return TPublished<TMenuItem>()
      .Boolean("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck).Default(false)
      .String("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption)
      .Boolean("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false)
      .Boolean("Default", &TMenuItem::Default, &TMenuItem::SetDefault).Default(false)
      .Boolean("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true)
      .Integer("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).TypeName("Byte").Default(0)
      .String("Hint", &TMenuItem::Hint, &TMenuItem::SetHint)
      .Integer("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex).TypeName("TImageIndex").Default(-1)
      .Boolean("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(false)
      .Integer("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut).TypeName("TShortCut").Default(0)
      .Boolean("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true)
      .Event("OnClick", &TMenuItem::OnClick);
}

// Each item takes a command id and owns its action. Both connections use the action as their
// context, so they end when the action is destroyed.
TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(AllocateCommand()) {
  FAction = std::make_unique<QAction>();
  QAction* action = FAction.get();
  QObject::connect(action, &QAction::triggered, action, [this] { ActionTriggered(); });
  QObject::connect(action, &QAction::hovered, action, [this] {
    const QString hint = FHint;
    CallGuarded([hint] { Application->SetHint(hint); });
  });
  // The new action is brought in line with the default field values.
  UpdateAction();
}

// Destroying comes first, so the component's state shows csDestroying while the steps below run;
// TakeOut and RebuildContainers check for it and skip their Qt updates.
TMenuItem::~TMenuItem() {
  Destroying();
  // Expires the weak pointers held by ActionTriggered, SubMenuShowing and Popup, which tells them
  // the item is gone.
  FAlive.reset();
  if (FParent) FParent->TakeOut(this);
  // A child's parent is cleared before it is deleted, so its destructor does not call TakeOut on
  // this item.
  while (!FItems.isEmpty()) {
    TMenuItem* child = FItems.takeLast();
    child->FParent = nullptr;
    delete child;
  }
  if (FAction) FAction->setMenu(static_cast<QMenu*>(nullptr));
  // Dispose defers deletion while a menu signal is being handled, because a click handler may free
  // the very item whose action is emitting.
  Dispose(FSubMenu);
  Dispose(FRadioGroup);
  Dispose(FAction);
  ReleaseCommand(FCommand);
}

void TMenuItem::SetCaption(const QString& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  UpdateAction();
}

void TMenuItem::SetHint(const QString& Value) {
  FHint = Value;
  UpdateAction();
}

// Checking a radio item unchecks its checked siblings in the same group. Unchecking never checks
// another item.
void TMenuItem::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  if (Value && FRadioItem) TurnSiblingsOff();
  UpdateAction();
}

void TMenuItem::SetRadioItem(bool Value) {
  if (FRadioItem == Value) return;
  FRadioItem = Value;
  if (FChecked && FRadioItem) TurnSiblingsOff();
  UpdateAction();
}

// No UpdateAction call is made, because the group index is not shown. A checked radio item that
// changes group clears the others in its new group.
void TMenuItem::SetGroupIndex(Byte Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  if (FChecked && FRadioItem) TurnSiblingsOff();
}

// Only direct siblings with the same GroupIndex are affected. Their fields are set directly rather
// than through SetChecked, so there is no recursion and no OnClick. An item without a parent has
// no siblings to clear.
void TMenuItem::TurnSiblingsOff() {
  if (!FParent) return;
  for (TMenuItem* sibling : FParent->FItems) {
    if (sibling == this || !sibling->FRadioItem || sibling->FGroupIndex != FGroupIndex || !sibling->FChecked)
      continue;
    sibling->FChecked = false;
    sibling->UpdateAction();
  }
}

void TMenuItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  UpdateAction();
}

void TMenuItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  UpdateAction();
}

// At most one child of a parent stays default: setting one clears the flag on the others directly.
void TMenuItem::SetDefault(bool Value) {
  if (FDefault == Value) return;
  FDefault = Value;
  if (Value && FParent)
    for (TMenuItem* sibling : FParent->FItems)
      if (sibling != this && sibling->FDefault) {
        sibling->FDefault = false;
        sibling->UpdateAction();
      }
  UpdateAction();
}

void TMenuItem::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  UpdateAction();
}

void TMenuItem::SetImageIndex(TImageIndex Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  UpdateAction();
}

// A disabled item does nothing, not even AutoCheck. The toggle happens before OnClick, so the
// handler sees the new state.
void TMenuItem::Click() {
  if (!FEnabled) return;
  if (FAutoCheck) SetChecked(!FChecked);
  if (OnClick) OnClick(this);
}

// --- sub-items

TMenuItem* TMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= FItems.size()) throw EListError(Format(RtlConsts::SListIndexError, {Index}));
  return FItems[Index];
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Add(std::initializer_list<TMenuItem*> AItems) {
  for (TMenuItem* item : AItems) Add(item);
}

// Null is ignored. An item that already has a parent, a TMenu's root, or this item or any of its
// ancestors (which would make a cycle) is refused. Index may equal Count, which appends.
void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item) return;
  bool cycle = false;
  for (const TMenuItem* p = this; p; p = p->FParent) cycle = cycle || p == Item;
  if (Item->FParent || Item->FMenu || cycle) throw EMenuError(QString::fromLatin1(MenusConsts::SMenuReinserted));
  if (Index < 0 || Index > FItems.size()) throw EMenuError(QString::fromLatin1(MenusConsts::SMenuIndexError));
  InsertItem(Index, Item);
}

// The parent is set before anything else, so the submenu, the container rebuild and the item's own
// text and icon all see the new position. Radio exclusion runs last, so a checked radio item
// inserted here wins over those already in place.
void TMenuItem::InsertItem(int Index, TMenuItem* Item) {
  FItems.insert(Index, Item);
  Item->FParent = this;
  UpdateSubMenu();
  RebuildContainers();
  // The new item's text and icon depend on where it is now.
  Item->UpdateTree();
  if (Item->FChecked && Item->FRadioItem) Item->TurnSiblingsOff();
}

// The child is unlinked but not freed; it becomes a parentless item.
void TMenuItem::Delete(int Index) {
  if (Index < 0 || Index >= FItems.size()) throw EMenuError(QString::fromLatin1(MenusConsts::SMenuIndexError));
  TakeOut(FItems[Index]);
}

void TMenuItem::Remove(TMenuItem* Item) {
  const int i = IndexOf(Item);
  if (i < 0) throw EMenuError(QString::fromLatin1(MenusConsts::SMenuNotFound));
  Delete(i);
}

// Does nothing for an item that is not a child. While this item is being destroyed, only the list
// and the link are updated.
void TMenuItem::TakeOut(TMenuItem* Item) {
  if (!FItems.removeOne(Item)) return;
  Item->FParent = nullptr;
  if (ComponentState().Contains(csDestroying)) return;
  for (QWidget* c : Containers()) c->removeAction(Item->QtAction());
  UpdateSubMenu();
  // The unlinked item is refreshed, since its text and icon depend on its parent and menu.
  if (!Item->ComponentState().Contains(csDestroying)) Item->UpdateTree();
}

// Each child's destructor calls TakeOut on this item, which removes it from FItems. That is what
// shortens the list and ends the loop.
void TMenuItem::Clear() {
  while (!FItems.isEmpty()) delete FItems.last();
}

int TMenuItem::IndexOf(const TMenuItem* Item) const { return int(FItems.indexOf(const_cast<TMenuItem*>(Item))); }

// Only direct children are searched. Captions are compared without their "&" markers and without
// regard to case.
TMenuItem* TMenuItem::Find(const QString& ACaption) const {
  const QString wanted = StripHotkey(ACaption);
  for (TMenuItem* item : FItems)
    if (StripHotkey(item->FCaption).compare(wanted, Qt::CaseInsensitive) == 0) return item;
  return nullptr;
}

int TMenuItem::MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }

void TMenuItem::SetMenuIndex(int Value) {
  if (!FParent) return;
  TMenuItem* parent = FParent;
  // Example: with 5 siblings, 9 becomes 4 and -1 becomes 0.
  const int to = std::clamp(Value, 0, parent->Count() - 1);
  if (to == MenuIndex()) return;
  parent->FItems.removeOne(this);
  parent->FItems.insert(to, this);
  parent->RebuildContainers();
}

// Walks up to the root. The result is null when the root does not belong to a TMenu.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* root = this;
  while (root->FParent) root = root->FParent;
  return root->FMenu;
}

// --- the Qt side

QList<QWidget*> TMenuItem::Containers() const {
  // A root's children are shown in its menu's widgets; any other item's children go in its own
  // submenu, if it has one.
  if (FMenu) return FMenu->RootContainers();
  if (FSubMenu) return {FSubMenu.get()};
  return {};
}

// The QMenu is created with the first child. It is removed once the item has no children, but not
// while FOpening is set, because SubMenuShowing's click may Clear and then Add while this menu is
// on screen.
void TMenuItem::UpdateSubMenu() {
  if (FMenu) return;  // a root's entries live in its menu's widgets
  if (!FItems.isEmpty() && !FSubMenu) {
    FSubMenu = std::make_unique<QMenu>();
    QMenu* menu = FSubMenu.get();
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this] { SubMenuShowing(); });
    FAction->setMenu(menu);
  } else if (FItems.isEmpty() && FSubMenu && FOpening == 0) {
    FAction->setMenu(static_cast<QMenu*>(nullptr));
    Dispose(FSubMenu);
  }
}

// Every action is removed and all are added again, in FItems order, so the Qt order always follows
// the list. The default action is the last default child found.
void TMenuItem::RebuildContainers() {
  if (ComponentState().Contains(csDestroying)) return;
  for (QWidget* c : Containers()) {
    for (QAction* a : c->actions()) c->removeAction(a);
    for (TMenuItem* item : FItems) c->addAction(item->QtAction());
    if (auto* menu = qobject_cast<QMenu*>(c)) {
      QAction* def = nullptr;
      for (TMenuItem* item : FItems)
        if (item->FDefault) def = item->QtAction();
      menu->setDefaultAction(def);
    }
  }
}

void TMenuItem::UpdateTree() {
  UpdateAction();
  for (TMenuItem* item : FItems) item->UpdateTree();
}

// Text is the caption, then a tab and the shortcut's text, which Qt menus show in a column of
// their own. The icon is set only for an index inside the menu's image list, and the default flag
// is kept in line with whichever QMenu holds the action.
void TMenuItem::UpdateAction() {
  QAction* a = FAction.get();
  if (!a) return;
  TMenu* menu = GetParentMenu();
  // Entries of a menu bar show no shortcut text.
  const bool onBar = FParent && FParent->FMenu && FParent->FMenu->IsMenuBar();
  // A line is drawn as a line only: its "-" caption is no text on it.
  const bool line = IsLine();
  a->setSeparator(line);
  QString text = line ? QString() : FCaption;
  if (FShortCut != scNone && !onBar && !line) {
    const QString keys = ShortCutToText(FShortCut);
    if (!keys.isEmpty()) text += u'\t' + keys;
  }
  a->setText(text);
  // Only a checked item is checkable: an unchecked one shows no box, as on
  // the framework's menus. A checked radio item sits in an exclusive group of
  // its own, which draws the dot; the exclusion among siblings is ours.
  a->setCheckable(FChecked);
  a->setChecked(FChecked);
  if (FRadioItem && !FRadioGroup) {
    FRadioGroup = std::make_unique<QActionGroup>(nullptr);
    FRadioGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    FRadioGroup->addAction(a);
  } else if (!FRadioItem && FRadioGroup) {
    FRadioGroup->removeAction(a);
    Dispose(FRadioGroup);
  }
  a->setEnabled(FEnabled);
  a->setVisible(FVisible);
  a->setStatusTip(FHint);
  QFont font = a->font();
  // The font is replaced only when the bold flag actually differs.
  if (font.bold() != FDefault) {
    font.setBold(FDefault);
    a->setFont(font);
  }
  TCustomImageList* images = menu ? menu->Images() : nullptr;
  QIcon icon;
  if (images && FImageIndex >= 0 && FImageIndex < images->Count())
    icon = QIcon(QPixmap::fromImage(images->GetImage(FImageIndex)));
  a->setIcon(icon);
  if (FParent && !FParent->FMenu && FParent->FSubMenu) {
    QMenu* parentMenu = FParent->FSubMenu.get();
    if (FDefault) parentMenu->setDefaultAction(a);
    else if (parentMenu->defaultAction() == a) parentMenu->setDefaultAction(nullptr);
  } else if (FParent && FParent->FMenu) {
    for (QWidget* c : FParent->Containers())
      if (auto* m = qobject_cast<QMenu*>(c)) {
        if (FDefault) m->setDefaultAction(a);
        else if (m->defaultAction() == a) m->setDefaultAction(nullptr);
      }
  }
}

// The weak pointer shows afterwards whether Click freed the item. During pop-up tracking, the
// click is left to Popup, which runs it after the QMenu has closed.
void TMenuItem::ActionTriggered() {
  std::weak_ptr<char> alive = FAlive;
  if (PopupTracking == 0) {
    ++MenuDispatch;
    CallGuarded([this] { Click(); });
    --MenuDispatch;
  }
  // Qt toggled the check mark; the item's own state decides.
  if (!alive.expired() && FAction) {
    FAction->setCheckable(FChecked);
    FAction->setChecked(FChecked);
  }
}

void TMenuItem::SubMenuShowing() {
  // The click may make the sub-items anew (Clear, then Add, as a menu
  // listing what is there now does): the menu being opened stays this
  // item's menu meanwhile, as the framework's menu handle does, and shows
  // the new items. It goes only if no item is left.
  std::weak_ptr<char> alive = FAlive;
  // FOpening is lowered only if the item still exists, and UpdateSubMenu then removes the menu if
  // the click left no children.
  ++FOpening;
  ++MenuDispatch;
  CallGuarded([this] { Click(); });
  --MenuDispatch;
  if (alive.expired()) return;
  --FOpening;
  UpdateSubMenu();
}

// ---------------------------------------------------------------------------
// TMenu

TF_PUBLISHED(TMenu, TComponent) {
  return TPublished<TMenu>().Object("Images", &TMenu::Images, &TMenu::SetImages);
}

// The root item has no owner. FMenu routes its children to the menu's widgets and prevents the
// root from being inserted elsewhere.
TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
  FItems->FMenu = this;
}

TMenu::~TMenu() {
  Destroying();
  // The root goes while the menu's widgets are still known.
  FItems.reset();
}

// The free notification makes Notification clear the pointer when the list is freed. Every item's
// icon is refreshed.
void TMenu::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  FItems->UpdateTree();
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    if (!ComponentState().Contains(csDestroying)) FItems->UpdateTree();
  }
}

TMenuItem* TMenu::FindItem(int Value, TFindItemKind Kind) const {
  // Handles are not supported, so that kind of search always gives null.
  if (Kind == fkHandle) return nullptr;
  return FindIn(FItems.get(), Value, Kind);
}

// A disabled match returns false, which leaves the key to other handlers. Invisible items still
// match.
bool TMenu::IsShortCut(TMessage& Message) {
  const TShortCut shortCut = ShortCutFromMessage(Message);
  TMenuItem* item = FindItem(shortCut, fkShortCut);
  if (!item || !item->Enabled()) return false;
  item->Click();
  return true;
}

// ---------------------------------------------------------------------------
// TMainMenu

TF_PUBLISHED(TMainMenu, TMenu) { return TPublished<TMainMenu>(); }

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}

TMainMenu::~TMainMenu() {
  Destroying();
  // Forms showing the menu let go of it (free notification) after this.
}

// Each call makes a new bar, owned by Parent. It is kept through a QPointer so that a destroyed
// bar drops out of RootContainers. A non-native bar is drawn inside the window.
QMenuBar* TMainMenu::CreateMenuBar(QWidget* Parent) {
  auto* bar = new QMenuBar(Parent);
  bar->setNativeMenuBar(false);
  FMenuBars.append(bar);
  for (int i = 0; i < Items()->Count(); ++i) bar->addAction(Items()->Items(i)->QtAction());
  return bar;
}

QMenuBar* TMainMenu::MenuBar() const {
  // The newest bar that still exists.
  for (qsizetype i = FMenuBars.size() - 1; i >= 0; --i)
    if (FMenuBars[i]) return FMenuBars[i].data();
  return nullptr;
}

QList<QWidget*> TMainMenu::RootContainers() const {
  QList<QWidget*> list;
  for (const QPointer<QMenuBar>& bar : FMenuBars)
    if (bar) list.append(bar.data());
  return list;
}

// ---------------------------------------------------------------------------
// TPopupMenu

TF_PUBLISHED(TPopupMenu, TMenu) {
  return TPublished<TPopupMenu>()
      .Enum("Alignment", &TPopupMenu::Alignment, &TPopupMenu::SetAlignment).Default(paLeft)
      .Boolean("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(true)
      .Event("OnPopup", &TPopupMenu::OnPopup);
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

TPopupMenu::~TPopupMenu() {
  Destroying();
  Dispose(FMenu);
}

// Created on first use. The root's children are added to it at that point.
QMenu* TPopupMenu::QtMenu() {
  if (!FMenu) {
    FMenu = std::make_unique<QMenu>();
    Items()->RebuildContainers();
  }
  return FMenu.get();
}

QList<QWidget*> TPopupMenu::RootContainers() const {
  if (FMenu) return {FMenu.get()};
  return {};
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
  if (FPopupComponent == Value) return;
  if (FPopupComponent) FPopupComponent->RemoveFreeNotification(this);
  FPopupComponent = Value;
  if (FPopupComponent) FPopupComponent->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::DoPopup(TObject* Sender) {
  if (OnPopup) OnPopup(Sender);
}

// The point is stored before OnPopup, so the handler can read it. The chosen item is clicked here,
// after the QMenu has closed, and only if the root item still exists; Click itself checks Enabled.
void TPopupMenu::Popup(int X, int Y) {
  FPopupPoint = TPoint(X, Y);
  // OnPopup may free the menu (with its form): nothing opens then.
  const TComponentGuard menuAlive(this);
  DoPopup(this);
  if (!menuAlive) return;
  std::weak_ptr<char> alive = Items()->FAlive;
  TMenuItem* chosen = PopupMenuService().TrackPopupMenu(this, X, Y);
  if (alive.expired() || !chosen) return;
  chosen->Click();
}

// ---------------------------------------------------------------------------
// The pop-up service

TPopupMenuService* SetPopupMenuService(TPopupMenuService* Service) {
  TPopupMenuService* previous = InstalledPopupService;
  InstalledPopupService = Service;
  return previous;
}

TPopupMenuService& PopupMenuService() {
  static TQtPopupMenuService defaultService;
  return InstalledPopupService ? *InstalledPopupService : defaultService;
}
