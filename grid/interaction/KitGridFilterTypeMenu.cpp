// The filter-type menu of the filter edit row: a release on the type glyph
// at the top-left of a filter edit cell (pressed there too) lists the filter
// types; the one chosen filters the column by the text typed in the cell.
//
// Rules map
// - The menu is made once, owned by the grid's owner (the grid itself when
//   it has none), and freed with the grid.
// - Before every showing its entries are made again: at most nine, captioned
//   from FilterEdit.TypeNames, each with the type as image index and tag,
//   the images those of the grid's filter-type image list. With
//   FilterEdit.AutoHotKey each caption gets an accelerator of its own (the
//   first letter not yet taken); without it the captions stand as they are.
//   OnShowFilterEdit(column, type, DoShow) hides entries.
// - The menu's tag is the real column; it shows at the screen point of the
//   cell's bottom-left corner (bottom-right right to left, below the glyph).
// - A click applies the filter edit of that column with that type
//   (ApplyFilterEdit).

#include <QSet>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridBiDi.h"
#include "grid/model/KitGridSettingGroups.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"

namespace {

// The caption with an accelerator on its first letter or digit whose key is
// not yet taken; a caption that names its own keeps it.
QString WithAutoHotKey(const QString& Caption, QSet<QChar>& Taken) {
  const qsizetype amp = Caption.indexOf(u'&');
  if (amp >= 0 && amp + 1 < Caption.size() && Caption[amp + 1] != u'&') {
    Taken.insert(Caption[amp + 1].toUpper());
    return Caption;
  }
  for (qsizetype i = 0; i < Caption.size(); ++i) {
    const QChar c = Caption[i];
    if (!c.isLetterOrNumber() || Taken.contains(c.toUpper())) continue;
    Taken.insert(c.toUpper());
    return Caption.left(i) + u'&' + Caption.mid(i);
  }
  return Caption;
}

}  // namespace

void TKitStringGrid::ShowFilterTypeMenu(int ACol, int ARow) {
  // OnShowFilterEdit is the program's: it may free the grid (or its form,
  // and the menu with it) while the entries are made; none is shown then.
  const TComponentGuard alive(this);
  if (FFilterTypeMenu == nullptr) {
    TComponent* owner = Owner() != nullptr ? Owner() : this;
    FFilterTypeMenu = new TPopupMenu(owner);
    if (owner != this) FFilterTypeMenu->FreeNotification(this);
  }
  TPopupMenu* menu = FFilterTypeMenu;
  menu->SetImages(FFilterImageList);
  menu->Items()->Clear();
  const TStringList* names = FFilterEdit->TypeNames();
  const int count = std::min(names->Count(), 9);
  const int realCol = RealColIndex(ACol);
  QSet<QChar> taken;
  for (int i = 0; i < count; ++i) {
    auto* item = new TMenuItem(menu);
    const QString caption = names->Strings(i);
    item->SetCaption(FFilterEdit->AutoHotKey() ? WithAutoHotKey(caption, taken) : caption);
    item->SetImageIndex(i);
    item->SetTag(i);
    bool show = true;
    if (OnShowFilterEdit) OnShowFilterEdit(this, realCol, i, show);
    if (!alive) return;
    item->SetVisible(show);
    item->OnClick = [this](TObject* Sender) { FilterTypeMenuClick(Sender); };
    menu->Items()->Add(item);
  }
  menu->SetTag(realCol);
  SetGridState(gsNormal);
  const TRect r = CellRect(ACol, ARow);
  // Right to left the cell's leading corner, where its glyph shows.
  const TPoint at = ClientToScreen(TPoint(ClientEdge(*this, r.Left), r.Bottom));
  menu->SetPopupComponent(this);
  menu->Popup(at.X, at.Y);
}

void TKitStringGrid::FilterTypeMenuClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (item == nullptr || FFilterTypeMenu == nullptr) return;
  const int type = int(item->Tag());
  if (type < 0 || type >= int(ftNone)) return;
  ApplyFilterEdit(int(FFilterTypeMenu->Tag()), TFilterType(type));
}
