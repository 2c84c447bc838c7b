// The pickers' item under the pointer: the pop-up opened from the edit (the
// focus stays there), the pointer moved onto an item the keys do not stand
// on, so that the item is hot (or, in a list that selects what it hovers,
// selected), and Enter takes it. The handlers of what Enter tells (the
// choice, the change, the pop-up closing) may free the picker while its
// key is still being handled.
//
// The pickers whose pop-up tracks the pointer: the colour list and the
// colour palette, the image list, the detail list and the multi-column
// list that selects the row it hovers (and the grid's editors derived from
// them). Offscreen, the pointer makes an item hot only by moving over it:
// two moves, as a pointer crossing the item makes them. A test here checks
// that the sweep's pointer really makes an item hot in every picker the
// gestures fit, so that the sweep reaches what Enter does with it.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <iostream>
#include <optional>

#include "dropdowns/KitColorPickerDropDown.h"
#include "dropdowns/KitColorSelectors.h"
#include "dropdowns/KitDetailDropDown.h"
#include "dropdowns/KitImagePickerDropDown.h"
#include "dropdowns/KitItemSelector.h"
#include "dropdowns/KitMultiColumnDropDown.h"
#include "tests/lifetime/LifetimeSweep.h"

using namespace vcltest;

namespace lifetime {

namespace {

// The part of an open pop-up that tracks the pointer.
struct THotPanel {
  TControl* Panel = nullptr;
  std::function<int()> Count;
  std::function<TRect(int)> ItemRect;
  std::function<int()> Hot;
  // The item the keys (or the opening) stand on.
  std::function<int()> Keyed;
};

std::optional<THotPanel> SelectorHotPanel(TKitCustomItemSelector* List) {
  TCustomItemSelector* panel = List ? List->ItemSelectorPanel() : nullptr;
  if (!panel) return std::nullopt;
  return THotPanel{panel, [panel] { return panel->Items()->Count(); },
                   [panel](int I) {
                     TRect r;
                     panel->GetItemRect(I, r);
                     return r;
                   },
                   [panel] { return panel->ItemHot(); }, [List] { return List->ItemIndex(); }};
}

// The tracking part of the drop-down's pop-up (whether open or not), or
// none for a drop-down whose pop-up tracks no pointer.
std::optional<THotPanel> HotPanelOf(TControl* Subject) {
  if (auto* colour = dynamic_cast<TKitColorPickerDropDown*>(Subject)) {
    if (colour->ColorSelectionStyle() == csList) return SelectorHotPanel(colour->ListSelector());
    TCustomColorSelector* palette = colour->ColorPanel();
    if (colour->ColorSelectionStyle() != csDiscrete || !palette) return std::nullopt;
    return THotPanel{palette, [palette] { return palette->Count(); },
                     [palette](int I) { return palette->Items(I).Rect; }, [palette] { return palette->HotIndex(); },
                     [palette] { return palette->ItemIndex(); }};
  }
  if (auto* images = dynamic_cast<TKitImagePickerDropDown*>(Subject)) return SelectorHotPanel(images->List());
  if (auto* detail = dynamic_cast<TKitDetailDropDown*>(Subject)) return SelectorHotPanel(detail->List());
  if (auto* multi = dynamic_cast<TKitMultiColumnDropDown*>(Subject)) {
    KitMultiColumnDropDown::TKitColGrid* grid = multi->ColGrid();
    if (!grid) return std::nullopt;
    // (Item I is the row after the fixed ones: a header's when it shows.)
    return THotPanel{grid, [multi] { return multi->Items()->Count(); },
                     [grid](int I) { return grid->CellRect(0, I + grid->FixedRows()); },
                     [grid] { return grid->Row() - grid->FixedRows(); },
                     [grid] { return grid->Row() - grid->FixedRows(); }};
  }
  return std::nullopt;
}

// Moves the pointer onto an item of the open pop-up that is neither the
// keyed one nor next to it (a key from there reaches it not), among the
// items the pop-up shows whole. Answers the item, or -1 when there is none.
int TryHoverAnItem(TCase& c) {
  auto* d = c.As<TKitCustomDropDown>();
  if (!d || !d->DroppedDown()) return -1;
  std::optional<THotPanel> hot = HotPanelOf(d);
  if (!hot || !hot->Panel->Parent()) return -1;
  const int keyed = hot->Keyed();
  TWinControl* shown = hot->Panel->Parent();
  for (int i = hot->Count() - 1; i >= 0; --i) {
    if (std::abs(i - keyed) < 2) continue;
    const TRect r = hot->ItemRect(i);
    // Shown whole on the panel and where the pop-up shows the panel.
    if (r.Width() <= 0 || r.Height() <= 0 || r.Left < 0 || r.Top < 0 || r.Bottom > hot->Panel->ClientHeight() ||
        r.Right > hot->Panel->ClientWidth())
      continue;
    const TPoint centre((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    const TPoint onParent = hot->Panel->ClientToParent(centre);
    if (onParent.X < 0 || onParent.Y < 0 || onParent.X >= shown->ClientWidth() || onParent.Y >= shown->ClientHeight())
      continue;
    // (A move may free the picker: the second goes only to what is left.)
    const TComponentGuard alive(hot->Panel);
    MouseMove(hot->Panel, centre.X - 1, centre.Y);
    if (alive) MouseMove(hot->Panel, centre.X, centre.Y);
    return i;
  }
  return -1;
}

// As TryHoverAnItem, once more after the pop-up had time to lay its items
// out when none showed yet.
int HoverAnItem(TCase& c) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (const int item = TryHoverAnItem(c); item >= 0) return item;
    auto* d = c.As<TKitCustomDropDown>();
    if (!d || !d->DroppedDown()) return -1;
    c.Settle(50);
  }
  return -1;
}

// The pickers each gesture fits, and the settings it gives them.
struct THotGesture {
  const char* Name;
  bool Palette;  // the colour picker's palette (only the colour picker)
};

const THotGesture kHotGestures[] = {
    {"the edit opens, the pointer onto an item, Enter", false},
    {"the edit opens a colour palette, the pointer onto a box, Enter", true},
};

bool HotFits(TCase& c, const THotGesture& G) {
  auto* colour = c.As<TKitColorPickerDropDown>();
  if (G.Palette) return colour != nullptr;
  return HotPanelOf(c.Subject()).has_value() || colour;
}

// The colour picker gets colours to choose from (it starts with none).
void HotSetup(TCase& c, const THotGesture& G) {
  if (auto* colour = c.As<TKitColorPickerDropDown>()) {
    colour->AddDefaultColors();
    colour->SetColorSelectionStyle(G.Palette ? csDiscrete : csList);
  }
  if (auto* multi = c.As<TKitMultiColumnDropDown>()) multi->SetHoverSelect(true);
}

// Focus on the edit, the pop-up opened by F4.
bool OpenFromTheEdit(TCase& c) {
  FocusSubject(c);
  if (!c.Subject()) return false;
  Key(VK_F4);
  c.Settle(50);
  auto* d = c.As<TKitCustomDropDown>();
  return d && d->DroppedDown();
}

}  // namespace

QList<TGesture> HotItemGestures() {
  QList<TGesture> gestures;
  for (const THotGesture& g : kHotGestures) {
    gestures << TGesture{QString::fromLatin1(g.Name), [g](TCase& c) { HotSetup(c, g); },
                         [g](TCase& c) {
                           if (!HotFits(c, g) || !OpenFromTheEdit(c)) return;
                           HoverAnItem(c);
                           c.Settle(20);
                           if (c.Subject()) Key(VK_RETURN);
                           c.Settle(50);
                           if (auto* d = c.As<TKitCustomDropDown>(); d && d->DroppedDown()) {
                             Key(VK_ESCAPE);
                             c.Settle(50);
                           }
                         }};
  }
  return gestures;
}

// The drop-down family's pickers the gestures fit, with those gestures
// alone and the events Enter on a hot item tells (a family of its own: the
// drop-down family's shards have no time left for them).
TFamily HotItemFamily() {
  TFamily f = DropDownFamily();
  f.Name = QStringLiteral("drop-downs' hot items");
  f.Includes = [includes = f.Includes](TComponent* c) {
    auto* control = dynamic_cast<TControl*>(c);
    return includes(c) && control &&
           (HotPanelOf(control).has_value() || dynamic_cast<TKitColorPickerDropDown*>(c) != nullptr);
  };
  f.Gestures = HotItemGestures();
  f.Sweeps = [](const QString& Event) {
    static const QRegularExpression told(
        QStringLiteral("^On(Select|Change|[A-Za-z]*Changed?|CloseUp|DropDown|BeforeDropDown|KeyDown|KeyUp)$"));
    return told.match(Event).hasMatch();
  };
  f.Unswept.insert(QStringLiteral("TKitColorPickerDropDown.OnChange"),
                   QStringLiteral("a colour taken is told by OnSelect: the edit's text does not change"));
  return f;
}

namespace {

// Every class of the drop-down family the hot-item gestures fit: the
// pointer the gesture moves leaves the item it chose hot, and Enter takes
// it (the pop-up closes on it).
TEST(LifetimeHotItems, TheSweepsPointerMakesAnItemHotInEveryPickerItFits) {
  const TFamily family = DropDownFamily();
  TManualClock clock;
  QStringList failures, fitted;
  for (const TClassInfo* cls : GetClassList()) {
    if (!cls->CanCreate() || !cls->InheritsFrom(ClassInfo<TComponent>()) || LeftOutOfTheSweeps(cls)) continue;
    for (const THotGesture& g : kHotGestures) {
      TCase c(cls, clock, family.Make);
      if (!c.Subject() || !family.Includes(c.Subject()) || !HotFits(c, g)) continue;
      const QString name = cls->ClassName() + QStringLiteral(", ") + QLatin1String(g.Name);
      fitted << name;
      family.Prepare(c);
      HotSetup(c, g);
      if (!c.Show() || !OpenFromTheEdit(c)) {
        failures << name + QStringLiteral(": the pop-up did not open");
        continue;
      }
      const int target = HoverAnItem(c);
      std::optional<THotPanel> hot = HotPanelOf(c.Subject());
      if (target < 0 || !hot) {
        failures << name + QStringLiteral(": no item to move the pointer onto");
        continue;
      }
      if (hot->Hot() != target) {
        failures << name + QStringLiteral(": the pointer on item %1 left item %2 hot").arg(target).arg(hot->Hot());
        continue;
      }
      Key(VK_RETURN);
      c.Settle(50);
      if (c.As<TKitCustomDropDown>()->DroppedDown()) failures << name + QStringLiteral(": Enter left the pop-up open");
      else if (hot->Keyed() != target)
        failures << name + QStringLiteral(": Enter took item %1, not the hot item %2").arg(hot->Keyed()).arg(target);
    }
  }
  // The colour picker (list and palette), the image, detail and
  // multi-column drop-downs, and the grid's editors among them.
  EXPECT_GE(fitted.size(), 5) << fitted.join(u'\n').toStdString();
  std::cout << "[ hot items ] " << fitted.join(QStringLiteral("; ")).toStdString() << std::endl;
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

}  // namespace

}  // namespace lifetime
