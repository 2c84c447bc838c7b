// The grid while it is being designed: the quick-configuration box in the
// client area's bottom-right corner (editing, column numbers, the look, a
// close glyph) and the real column numbers in the header row.

#include <QtGlobal>
#include <array>
#include <cmath>

#include "grid/model/KitGrid.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Messages.h"

namespace {

constexpr TColor kDesignTextColor = 0x800000;  // navy
constexpr TColor kDesignFrameColor = 0x808080;

// The looks the box offers, in the order of its menu.
struct TDesignLook {
  TGridLook Look;
  const char* Name;
};
// DesignLookName and the popup menu of QuickConfigClick both read this table, so an entry added
// here gets a shown name and a menu item together.
constexpr std::array<TDesignLook, 9> kDesignLooks{{{glStandard, "Standard"},
                                                   {glSoft, "Soft"},
                                                   {glClassic, "Classic"},
                                                   {glVDX, "VDX"},
                                                   {glListView, "ListView"},
                                                   {glOffice2007, "Office 2007"},
                                                   {glXP, "Windows XP"},
                                                   {glVista, "Windows Vista"},
                                                   {glWin7, "Windows 7"}}};

// A linear search of the table; a look the table does not list shows as "Custom".
QString DesignLookName(TGridLook Look) {
  for (const TDesignLook& l : kDesignLooks)
    if (l.Look == Look) return QString::fromLatin1(l.Name);
  return QStringLiteral("Custom");
}

// The box's font: 8-point "Tahoma".
void SetDesignFont(TFont* Font) {
  Font->SetName(QStringLiteral("Tahoma"));
  Font->SetSize(8);
  Font->SetColor(kDesignTextColor);
  Font->SetStyle(TFontStyles());
}

// The box's geometry on the grid at its DPI scale: the height of a line
// ("gh" in the box's font plus 2), the box and the close glyph's width.
struct TDesignBox {
  TRect Box;
  int Pitch = 0;
  int Glyph = 0;
  int Indent = 0;  // check boxes stand at the left margin, their texts here
};

// The geometry is measured again on each call, from a one-pixel bitmap whose canvas carries the
// box's font, so it never uses the grid's canvas or window. At scale 1 with a text height of 13:
// Pitch 15, and the box is 150 wide and 4*13+10+8 = 70 high, anchored to the client area's
// bottom-right corner.
TDesignBox DesignBox(TKitStringGrid& Grid) {
  const double s = Grid.GetDPIScale();
  auto scaled = [s](int v) { return int(std::lround(v * s)); };
  TBitmap measure(1, 1);
  SetDesignFont(measure.Canvas()->Font());
  const int text = measure.Canvas()->TextHeight(QStringLiteral("gh"));
  TDesignBox d;
  d.Pitch = text + 2;
  d.Glyph = scaled(16);
  d.Indent = scaled(20);
  const int w = scaled(150);
  const int h = 4 * text + scaled(10) + 8;
  const int cw = Grid.ClientWidth();
  const int ch = Grid.ClientHeight();
  d.Box = TRect(cw - w, ch - h, cw, ch);
  return d;
}

}  // namespace

// The box exists only while the grid is on a designer's form and FShowDesignHelper is set; the
// rect, hit test, painting and message handler below check this first.
bool TKitStringGrid::ShowsDesignHelper() const { return ComponentState().Contains(csDesigning) && FShowDesignHelper; }

TRect TKitStringGrid::DesignHelperRect() {
  if (!ShowsDesignHelper()) return TRect();
  return DesignBox(*this).Box;
}

int TKitStringGrid::DesignHelperHitTest(int X, int Y) {
  if (!ShowsDesignHelper()) return -1;
  const TDesignBox d = DesignBox(*this);
  if (X < d.Box.Left || X >= d.Box.Right || Y < d.Box.Top || Y >= d.Box.Bottom) return -1;
  const int line = (Y - d.Box.Top - 4) / d.Pitch;
  // Division truncates toward zero, so in the 4-pixel top margin -3/15 is 0 and would pass as the
  // title line without this check.
  if (Y - d.Box.Top - 4 < 0) return -1;
  switch (line) {
    // On the title line only the close glyph, the rightmost Glyph pixels, is an entry (4). Entries
    // 1 to 3 are the lower lines.
    case 0: return X >= d.Box.Right - d.Glyph ? 4 : -1;
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    default: return -1;
  }
}

// Each line's top here repeats DesignHelperHitTest's arithmetic (Top + 4 + Index * Pitch); the two
// must change together, or clicks land on a different entry than the one drawn.
void TKitStringGrid::PaintDesignInfo() {
  if (!ShowsDesignHelper()) return;
  TCanvas* canvas = Canvas();
  const TDesignBox d = DesignBox(*this);
  const TRect box = d.Box;
  TFont savedFont;
  // The grid's font is saved before the box's font replaces it and is restored at the end, so the
  // cells painted afterwards keep their font.
  savedFont.Assign(canvas->Font());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clInfoBk);
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(kDesignFrameColor);
  canvas->Rectangle(box);
  SetDesignFont(canvas->Font());
  ::SetBkMode(canvas->Handle(), TRANSPARENT);
  // One line of the box: the entry under the mouse underlined.
  auto line = [&](int Index, int X, const QString& Text, bool Underlined) {
    canvas->Font()->SetStyle(Underlined ? TFontStyles{fsUnderline} : TFontStyles());
    canvas->TextOut(X, box.Top + 4 + Index * d.Pitch, Text);
  };
  // The title is always underlined; the underlined entry below follows FDesignChoice, which
  // CMDesignHitTest updates as the mouse moves.
  line(0, box.Left + 4, QStringLiteral("Quick config [v") + Version() + QStringLiteral("]"), true);
  TBitmap close;
  if (LoadGridBitmap(QStringLiteral("KSGCLOSE"), &close)) {
    close.SetTransparent(true);
    canvas->Draw(box.Right - d.Glyph, box.Top + 4, &close);
  }
  // Check boxes are at most 13 pixels square, and smaller when a line is lower than that.
  const int boxSize = std::min(d.Pitch, 13);
  auto check = [&](int Index, bool Checked) {
    const int top = box.Top + 4 + Index * d.Pitch;
    DrawCheckBox(canvas, TRect(box.Left + 4, top, box.Left + 4 + boxSize, top + boxSize), Checked, cbUnchecked, false,
                 TControlLook::csWinXP, false, true);
  };
  check(1, Options().Contains(goEditing));
  line(1, box.Left + d.Indent, QStringLiteral("Allow edit"), FDesignChoice == 1);
  check(2, FDesignColumnNumbers);
  line(2, box.Left + d.Indent, QStringLiteral("Column numbers"), FDesignChoice == 2);
  line(3, box.Left + 4, QStringLiteral("Set look: ") + DesignLookName(Look()), FDesignChoice == 3);
  canvas->Font()->Assign(&savedFont);
  canvas->Brush()->SetStyle(bsSolid);
}

void TKitStringGrid::CMDesignHitTest(TMessage& Message) {
  Message.Result = 0;
  if (!ShowsDesignHelper()) return;
  // The point is packed as two 16-bit halves of LParam; the signed casts keep points left of or
  // above the client area negative, so they fall outside the box.
  const int x = qint16(LOWORD(Message.LParam));
  const int y = qint16(HIWORD(Message.LParam));
  const int entry = DesignHelperHitTest(x, y);
  // Only a change of entry repaints, and only the bottom-right corner of 150 by 70 pixels at the
  // grid's scale.
  if (entry != FDesignChoice) {
    FDesignChoice = entry;
    if (HandleAllocated()) {
      const double s = GetDPIScale();
      const int w = int(std::lround(150 * s));
      const int h = int(std::lround(70 * s));
      const RECT area{ClientWidth() - w, ClientHeight() - h, ClientWidth(), ClientHeight()};
      ::InvalidateRect(Handle(), &area, FALSE);
    }
  }
  // A result of 1 marks a point over entries 1 to 4; elsewhere the message answers 0.
  if (entry > 0) Message.Result = 1;
}

void TKitStringGrid::QuickConfigClick(int X, int Y) {
  const int entry = DesignHelperHitTest(X, Y);
  switch (entry) {
    case 1: {
      TGridOptions o = Options();
      // The new state is the negation of the current one. It goes to QuickConfigEditingChanged
      // after SetOptions has applied it.
      const bool editing = !o.Contains(goEditing);
      if (editing) o.Include(goEditing);
      else o.Exclude(goEditing);
      SetOptions(o);
      QuickConfigEditingChanged(editing);
      break;
    }
    case 2: SetShowColumnNumbersAtDesign(!FDesignColumnNumbers); break;
    case 3: {
      TPopupMenu menu(nullptr);
      for (size_t i = 0; i < kDesignLooks.size(); ++i) {
        auto* item = new TMenuItem(nullptr);  // freed with the menu's items
        item->SetCaption(QString::fromLatin1(kDesignLooks[i].Name));
        item->SetChecked(kDesignLooks[i].Look == Look());
        const TGridLook look = kDesignLooks[i].Look;
        // Each item captures its own look by value; the item for the current look is checked.
        item->OnClick = [this, look](TObject*) { SetLook(look); };
        menu.Items()->Add(item);
      }
      const TPoint at = ClientToScreen(TPoint(X, Y));
      menu.Popup(at.X, at.Y);
      break;
    }
    // Closing clears FShowDesignHelper and skips the form resize below. Any other entry returns
    // before that resize.
    case 4: SetShowDesignHelper(false); break;
    default: return;
  }
  // The designer notices a change of its form's size: the form is made one
  // pixel narrower and wide again.
  if (entry >= 1 && entry <= 3)
    if (TCustomForm* form = GetParentForm(this)) {
      form->SetWidth(form->Width() - 1);
      form->SetWidth(form->Width() + 1);
    }
}

void TKitStringGrid::SetShowColumnNumbersAtDesign(bool Value) {
  // An unchanged value returns without a repaint.
  if (FDesignColumnNumbers == Value) return;
  FDesignColumnNumbers = Value;
  Invalidate();
}
