// The colour selector panels: the cube's hit test, cells and hint, its
// cell accessors checking their index, the spectrum's layout and colours,
// the discrete palette's layout, selection, keys and mouse (with a model
// test against a plain reference), colour round trips through every
// selector, and pictures of the three panels.

#include <random>

#include "dropdowns/KitColorSelectors.h"
#include "tests/dropdowns/DropDownTestSupport.h"
#include "tests/support/PixelProbes.h"

using namespace vcltest;
using namespace droptest;
using namespace probe;

namespace {

class ColorSelectorsTest : public DropDownFormTest {
 public:
  template <class T>
  T* Make() {
    auto* p = new T(Form.get());
    p->SetParent(Form.get());
    p->SetLeft(200);
    p->SetTop(20);
    return p;
  }
};

// TColor keeps red in the low byte, green in the next and blue in the third, so 0x663300 gives
// qRgb(0, 51, 102), the values the cube hint shows for cell 1.
QRgb Rgb(TColor C) { return qRgb(int(C & 0xFF), int((C >> 8) & 0xFF), int((C >> 16) & 0xFF)); }

}  // namespace

// Centres lie 12 pixels apart in a row: cell 64 at x 91 is the middle of a 13-cell row running
// from cell 58 at x 19 to cell 70 at x 163, since 91 - 6 * 12 = 19 and 91 + 6 * 12 = 163.
TEST_F(ColorSelectorsTest, CubeHitTest) {
  auto* cube = Make<TKitColorCubePanel>();
  struct TCase {
    int X, Y, Cell;
  };
  // (91, 86) is still inside cell 64 while (91, 87) falls in the gap below it; cells 1 and 2 meet
  // between x 61 and x 62; (0, 0) is outside the honeycomb.
  const TCase cases[] = {
      {91, 80, 64}, {91, 86, 64}, {91, 87, -1}, {55, 20, 1},  {127, 140, 127},
      {0, 0, -1},   {61, 20, 1},  {62, 20, 2},  {19, 80, 58}, {163, 80, 70},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
    EXPECT_EQ(cube->CellAt(c.X, c.Y), c.Cell);
  }
  EXPECT_EQ(cube->CellCentre(1), TPoint(55, 20));
  EXPECT_EQ(cube->CellCentre(127), TPoint(127, 140));
  // The panel sizes itself on construction; nothing here sets its width or height.
  EXPECT_EQ(cube->Width(), 182);
  EXPECT_EQ(cube->Height(), 160);
}

// A press on a cell selects it and reports the selection before the release asks to hide; the hide
// request comes even when no cell was hit.
TEST_F(ColorSelectorsTest, CubeClickSelectsTheCellColourAndReleaseAsksToHide) {
  auto* cube = Make<TKitColorCubePanel>();
  QStringList events;
  cube->OnSelect = [&](TObject*) { events << QStringLiteral("select"); };
  cube->OnShouldHide = [&](TObject*) { events << QStringLiteral("hide"); };
  Click(cube, 91, 80);
  // Pending events run before the recorded order is compared.
  Pump();
  EXPECT_EQ(cube->SelectedColor(), TColor(0xFFFFFF));
  EXPECT_EQ(cube->SelectedCell(), 64);
  EXPECT_EQ(events, (QStringList{QStringLiteral("select"), QStringLiteral("hide")}));
  events.clear();
  Click(cube, 91, 87);  // between cells: no selection, but the release still asks
  Pump();
  // A miss keeps the earlier selection rather than clearing it.
  EXPECT_EQ(cube->SelectedCell(), 64);
  EXPECT_EQ(events, QStringList{QStringLiteral("hide")});
}

// The hint reads "Red: r,  Green: g,  Blue: b", with two spaces after each comma, for the cell
// under the mouse.
TEST_F(ColorSelectorsTest, CubeHintShowsTheHotCellsColour) {
  auto* cube = Make<TKitColorCubePanel>();
  struct TCase {
    int X, Y;
    const char* Hint;
    int Hot;
  };
  // The cases share one panel and depend on their order: the last move lands on no cell, so the
  // hot cell is still 1 from the case before.
  const TCase cases[] = {
      {91, 80, "Red: 255,  Green: 255,  Blue: 255", 64},
      {55, 20, "Red: 0,  Green: 51,  Blue: 102", 1},  // 0x663300
      {2, 2, "", 1},                                  // no cell: hint cleared, the hot frame stays
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Hint);
    // A known hint is planted before each move so the check below can see whether the move
    // replaced it.
    Application->SetHint(QStringLiteral("the old cell's"));
    MouseMove(cube, c.X, c.Y);
    EXPECT_EQ(cube->Hint(), QString::fromLatin1(c.Hint));
    EXPECT_EQ(cube->HotCell(), c.Hot);
    // A new hot cell takes the hint shown away, so that its own shows.
    if (*c.Hint) EXPECT_NE(Application->Hint(), QStringLiteral("the old cell's"));
  }
}

// Cell indices run from 1 to 127; 0, 128 and both int extremes must raise ERangeError on reading
// and on writing.
TEST_F(ColorSelectorsTest, CubeCellAccessorsCheckTheirIndex) {
  auto* cube = Make<TKitColorCubePanel>();
  for (int bad : {0, -1, 128, 1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(cube->GetCubeCellColor(bad), ERangeError);
    EXPECT_THROW(cube->SetCubeCellColor(bad, 0x123456), ERangeError);
  }
  struct TCase {
    int Index;
    TColor Initial;
  };
  const TCase cases[] = {{1, 0x663300}, {64, 0xFFFFFF}, {127, 0x2100A5}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Index);
    EXPECT_EQ(cube->GetCubeCellColor(c.Index), c.Initial);
    cube->SetCubeCellColor(c.Index, 0x123456);
    EXPECT_EQ(cube->GetCubeCellColor(c.Index), TColor(0x123456));
  }
  // InitCubeCells puts back the starting colours, so cell 64 is white again after being
  // overwritten.
  cube->InitCubeCells();
  EXPECT_EQ(cube->GetCubeCellColor(64), TColor(0xFFFFFF));
}

TEST_F(ColorSelectorsTest, ColoursRoundTripThroughEverySelector) {
  auto* cube = Make<TKitColorCubePanel>();
  int distinct = 0;
  // Some cells share a colour, so selecting by colour picks the first cell with it; distinct
  // counts cells that are the first of their colour, which must be more than 120 of the 127.
  for (int i = 1; i <= TKitColorCubePanel::CellCount; ++i) {
    const TColor c = cube->GetCubeCellColor(i);
    cube->SetSelectedColor(c);
    ASSERT_GE(cube->SelectedCell(), 1);
    EXPECT_EQ(cube->GetCubeCellColor(cube->SelectedCell()), c);
    EXPECT_LE(cube->SelectedCell(), i);  // the first cell of that colour
    distinct += cube->SelectedCell() == i;
  }
  EXPECT_GT(distinct, 120);
  cube->SetSelectedColor(0x010203);
  EXPECT_EQ(cube->SelectedCell(), -1);

  auto* boxes = Make<TCustomColorSelector>();
  boxes->LoadDefaultPalette();
  for (int i = 0; i < boxes->Count(); ++i) {
    const TColor c = boxes->Items(i).Color;
    // Clearing first makes each selection by colour a change; setting the colour already selected
    // leaves the index alone, as the reference model below also expects.
    boxes->SetSelectedColor(clNone);
    boxes->SetSelectedColor(c);
    ASSERT_GE(boxes->ItemIndex(), 0);
    EXPECT_EQ(boxes->Items(boxes->ItemIndex()).Color, c);
    EXPECT_LE(boxes->ItemIndex(), i);
    // Selecting the box by index gives its colour back.
    boxes->SetItemIndex(i);
    EXPECT_EQ(boxes->SelectedColor(), c);
  }

  // Probes are offsets into the 128 by 128 picture: the top row is white, the bottom row black and
  // row 64 runs through full hues, with red at x 0, green near 43, cyan at 64 and blue near 85.
  // Near allows 12 per channel.
  auto* spectrum = Make<TKitColorSpectrumPanel>();
  const TRect pic = spectrum->PictureRect();
  struct TProbe {
    int X, Y;
    QRgb Expected;
  };
  const TProbe probes[] = {
      {0, 64, qRgb(255, 0, 0)},  {0, 0, qRgb(255, 255, 255)}, {0, 127, qRgb(0, 0, 0)},
      {43, 64, qRgb(0, 255, 0)}, {85, 64, qRgb(0, 0, 255)},   {64, 64, qRgb(0, 255, 255)},
  };
  for (const TProbe& p : probes) {
    SCOPED_TRACE(testing::Message() << p.X << "," << p.Y);
    Click(spectrum, pic.Left + p.X, pic.Top + p.Y);
    const TColor sel = spectrum->SelectedColor();
    EXPECT_TRUE(Near(Rgb(sel), p.Expected, 12));
    // After a click, the hot colour equals the selected colour.
    EXPECT_EQ(spectrum->HotColor(), sel);
  }
}

// The picture is 128 pixels square; the selected and hot swatches sit side by side below it, each
// 63 by 20.
TEST_F(ColorSelectorsTest, SpectrumLayout) {
  auto* spectrum = Make<TKitColorSpectrumPanel>();
  EXPECT_EQ(spectrum->Width(), 150);
  EXPECT_EQ(spectrum->Height(), 174);
  EXPECT_EQ(spectrum->PictureRect(), TRect(11, 10, 139, 138));
  EXPECT_EQ(spectrum->SelectedRect(), TRect(10, 146, 73, 166));
  EXPECT_EQ(spectrum->HotRect(), TRect(77, 146, 140, 166));
  // Until the mouse moves over the picture there is no hot colour, and the selection starts out
  // white.
  EXPECT_EQ(spectrum->HotColor(), clNone);
  EXPECT_EQ(spectrum->SelectedColor(), TColor(0xFFFFFF));
}

// Boxes are 12 pixels square on a 16-pixel column step: box 9 starts at 4 + 9 * 16 = 148. There
// are 10 columns; a 4-pixel gap follows the first row only, so row 2 starts at 32, exactly where
// row 1 ends, and box 59 in row 5 ends at 80.
TEST_F(ColorSelectorsTest, DiscretePaletteLayout) {
  auto* boxes = Make<TCustomColorSelector>();
  EXPECT_EQ(boxes->Width(), 100);  // no boxes yet
  EXPECT_EQ(boxes->Height(), 50);
  boxes->LoadDefaultPalette();
  ASSERT_EQ(boxes->Count(), 60);
  EXPECT_EQ(boxes->Width(), 165);
  EXPECT_EQ(boxes->Height(), 84);
  struct TCase {
    int Index;
    TRect Rect;
  };
  const TCase cases[] = {
      {0, TRect(4, 4, 16, 16)},   {9, TRect(148, 4, 160, 16)},        {10, TRect(4, 20, 16, 32)},
      {20, TRect(4, 32, 16, 44)}, {59, TRect(148, 80 - 12, 160, 80)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Index);
    EXPECT_EQ(boxes->Items(c.Index).Rect, c.Rect);
  }
}

// One selector serves all steps in sequence, so each expectation builds on the previous state.
TEST_F(ColorSelectorsTest, DiscreteSelectionRules) {
  auto* boxes = Make<TCustomColorSelector>();
  boxes->LoadDefaultPalette();
  int selects = 0;
  boxes->OnItemSelect = [&](TObject*) { ++selects; };
  // With nothing selected, SelectPrevious stays at -1 and reports nothing, while SelectNext starts
  // at box 0.
  boxes->SelectPrevious();
  EXPECT_EQ(boxes->ItemIndex(), -1);
  EXPECT_EQ(selects, 0);
  boxes->SelectNext();
  EXPECT_EQ(boxes->ItemIndex(), 0);
  EXPECT_EQ(selects, 1);
  boxes->SetItemIndex(0);  // reselecting fires again
  EXPECT_EQ(selects, 2);
  // Selecting by colour reports the selection too; a colour no box has
  // selects nothing and reports nothing.
  boxes->SetSelectedColor(0x7F7F7F);
  // Box 11 is the first box coloured 0x7F7F7F.
  EXPECT_EQ(boxes->ItemIndex(), 11);
  EXPECT_EQ(selects, 3);
  boxes->SetSelectedColor(0x010203);
  EXPECT_EQ(boxes->ItemIndex(), -1);
  EXPECT_EQ(selects, 3);
  // Selecting a disabled box is refused and the current selection stays.
  boxes->Items(5).Enabled = false;
  boxes->SetItemIndex(4);
  boxes->SetItemIndex(5);
  EXPECT_EQ(boxes->ItemIndex(), 4);
  boxes->SetItemIndex(60);  // beyond the boxes: nothing selected
  EXPECT_EQ(boxes->ItemIndex(), -1);
}

TEST_F(ColorSelectorsTest, DiscreteKeys) {
  auto* boxes = Make<TCustomColorSelector>();
  boxes->LoadDefaultPalette();
  struct TCase {
    const char* Name;
    int Start;
    WORD Key;
    bool EditorEnabled, DroppedDown;
    int Expected;
  };
  // Home and Page Up go to the first box and End and Page Down to the last, whether or not the
  // list is dropped down. When the list is open, Up and Down move a whole row of 10 boxes and stop
  // at the edge rows. When it is closed, they step one box. Left and Right are ignored while
  // closed if the editor is enabled.
  const TCase cases[] = {
      {"Home", 25, VK_HOME, true, true, 0},
      {"Page Up", 25, VK_PRIOR, true, true, 0},
      {"End", 25, VK_END, true, true, 59},
      {"Page Down", 25, VK_NEXT, true, false, 59},
      {"Left open", 25, VK_LEFT, true, true, 24},
      {"Left closed with the editor", 25, VK_LEFT, true, false, 25},
      {"Left closed without the editor", 25, VK_LEFT, false, false, 24},
      {"Right closed with the editor", 25, VK_RIGHT, true, false, 25},
      {"Up open: a row up", 25, VK_UP, true, true, 15},
      {"Down open: a row down", 25, VK_DOWN, true, true, 35},
      {"Up open in the first row", 5, VK_UP, true, true, 5},
      {"Down open in the last row", 55, VK_DOWN, true, true, 55},
      {"Down open with nothing selected", -1, VK_DOWN, true, true, 0},
      {"Up closed", 25, VK_UP, true, false, 24},
      {"Down closed", 25, VK_DOWN, true, false, 26},
      {"Tab is no navigation key", 25, VK_TAB, true, true, 25},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case sets its own starting index, so no case depends on another.
    boxes->SetItemIndex(c.Start);
    boxes->HandleKey(c.Key, c.EditorEnabled, c.DroppedDown);
    EXPECT_EQ(boxes->ItemIndex(), c.Expected);
  }
}

TEST_F(ColorSelectorsTest, DiscreteMouseTracksAndSelectsOnRelease) {
  auto* boxes = Make<TCustomColorSelector>();
  boxes->LoadDefaultPalette();
  boxes->Items(3).Enabled = false;
  MouseMove(boxes, 10, 10);
  EXPECT_EQ(boxes->HotIndex(), 0);
  // x = 3 * 16 + 10 lies inside box 3, which is disabled and so never becomes hot.
  MouseMove(boxes, 3 * 16 + 10, 10);
  EXPECT_EQ(boxes->HotIndex(), -1);  // disabled
  MouseDown(boxes, 26, 10);
  EXPECT_EQ(boxes->ItemIndex(), -1);  // a press selects nothing
  // x 26 lies inside box 1, between 20 and 32, and the release selects it; box 1 is black.
  MouseUp(boxes, 26, 10);
  EXPECT_EQ(boxes->ItemIndex(), 1);
  EXPECT_EQ(boxes->SelectedColor(), TColor(0x000000));
}

// Many random steps of selection against a plain reference of the rules.
TEST_F(ColorSelectorsTest, DiscreteSelectionFollowsAPlainReference) {
  auto* boxes = Make<TCustomColorSelector>();
  boxes->LoadDefaultPalette();
  // A fixed seed makes every run take the same 3000 steps, so a failure can be replayed.
  std::mt19937 rng(38);
  std::vector<bool> enabled(60, true);
  for (int i : {7, 22, 41}) {
    boxes->Items(i).Enabled = false;
    enabled[size_t(i)] = false;
  }
  int ref = -1;
  // Mirrors the index rule: a disabled box inside the range is refused, and anything outside 0 to
  // 59 clears the selection.
  auto refSet = [&](int i) {
    if (i >= 0 && i < 60 && !enabled[size_t(i)]) return;
    ref = i >= 0 && i < 60 ? i : -1;
  };
  for (int step = 0; step < 3000; ++step) {
    const int op = int(rng() % 6);
    // Arguments run from -2 to 61, reaching two indices past each end of the boxes.
    const int arg = int(rng() % 64) - 2;
    switch (op) {
      case 0:
        boxes->SetItemIndex(arg);
        refSet(arg);
        break;
      case 1:
        boxes->SelectNext();
        // SelectNext and SelectPrevious move one step and stay put at the ends; by the reference
        // they do not skip a disabled neighbour but stop before it.
        if (ref + 1 < 60) refSet(ref + 1);
        break;
      case 2:
        boxes->SelectPrevious();
        if (ref - 1 >= 0) refSet(ref - 1);
        break;
      case 3: {
        // An argument outside the boxes asks for 0x010203, which no box has.
        const TColor c = arg >= 0 && arg < 60 ? boxes->Items(arg).Color : TColor(0x010203);
        const TColor before = boxes->SelectedColor();
        boxes->SetSelectedColor(c);
        // Asking for the colour already selected changes nothing. Any other colour selects the
        // first box with it, or nothing.
        if (c != before) {
          ref = -1;
          for (int i = 0; i < 60; ++i)
            if (boxes->Items(i).Color == c) {
              ref = i;
              break;
            }
        }
        break;
      }
      case 4:
        boxes->SelectFirst();
        refSet(0);
        break;
      default:
        boxes->SelectLast();
        refSet(59);
        break;
    }
    // ASSERT stops at the first divergence, and the message names the step, operation and
    // argument.
    ASSERT_EQ(boxes->ItemIndex(), ref) << "step " << step << " op " << op << " arg " << arg;
  }
}

TEST_F(ColorSelectorsTest, PicturesOfThePanels) {
  auto* cube = Make<TKitColorCubePanel>();
  // The cube shows white selected, which is cell 64, and cell 1 hot. The spectrum is clicked at x
  // 10 and hovered over blue at x 85, so its two swatches differ. The palette has box 11 selected
  // and box 4 hot at x 74.
  cube->SetSelectedColor(0xFFFFFF);
  MouseMove(cube, 55, 20);
  auto* spectrum = Make<TKitColorSpectrumPanel>();
  spectrum->SetTop(190);
  Click(spectrum, spectrum->PictureRect().Left + 10, spectrum->PictureRect().Top + 64);
  MouseMove(spectrum, spectrum->PictureRect().Left + 85, spectrum->PictureRect().Top + 64);
  auto* boxes = Make<TCustomColorSelector>();
  boxes->SetLeft(10);
  boxes->SetTop(100);
  boxes->LoadDefaultPalette();
  boxes->SetItemIndex(11);
  MouseMove(boxes, 4 * 16 + 10, 10);
  // Paints run before any panel is grabbed.
  Pump();

  const QImage c = Grab(cube);
  // Each picture is saved for inspection as well as probed.
  c.save(PicturePath(QStringLiteral("colour-cube.png")));
  EXPECT_EQ(BgrAt(c, 55, 17), 0x663300u);             // inside cell 1, above its frames
  EXPECT_EQ(BgrAt(c, 127, 140), 0x2100A5u);           // the centre of cell 127
  // BgrAt returns pixels in TColor byte order, so 0x0000FF here is red. Five pixels left of cell
  // 64's centre lies the selected frame's outer line.
  EXPECT_EQ(BgrAt(c, 91 - 5, 80), 0x000000u);         // the selected frame's black outer line
  EXPECT_EQ(BgrAt(c, 55 - 5, 20), 0x0000FFu);         // the hot frame's red outer line
  // The two opposite corners match, so the ground is one colour.
  EXPECT_EQ(BgrAt(c, 2, 2), Bgr(c.pixel(180, 158)));  // the ground around the honeycomb

  const QImage s = Grab(spectrum);
  s.save(PicturePath(QStringLiteral("colour-spectrum.png")));
  const TRect pic = spectrum->PictureRect();
  EXPECT_TRUE(Near(At(s, pic.Left + 1, pic.Top + 1), qRgb(255, 255, 255), 12));
  EXPECT_TRUE(Near(At(s, pic.Left + 1, pic.Bottom - 1), qRgb(0, 0, 0), 12));
  // One pixel outside the picture is a white frame, and one more out is a grey frame.
  EXPECT_EQ(BgrAt(s, pic.Left - 1, pic.Top + 20), 0xFFFFFFu);  // white frame
  EXPECT_EQ(BgrAt(s, pic.Left - 2, pic.Top + 20), 0x808080u);  // grey frame
  const TRect sel = spectrum->SelectedRect(), hot = spectrum->HotRect();
  EXPECT_EQ(BgrAt(s, (sel.Left + sel.Right) / 2, (sel.Top + sel.Bottom) / 2), spectrum->SelectedColor());
  EXPECT_EQ(BgrAt(s, (hot.Left + hot.Right) / 2, (hot.Top + hot.Bottom) / 2), spectrum->HotColor());
  EXPECT_NE(spectrum->HotColor(), spectrum->SelectedColor());

  const QImage b = Grab(boxes);
  b.save(PicturePath(QStringLiteral("colour-boxes.png")));
  EXPECT_EQ(BgrAt(b, 10, 10), 0xFFFFFFu);  // box 0's colour
  // A box's Rect is right-exclusive, so x 16 is box 0's right border line.
  EXPECT_EQ(BgrAt(b, 16, 10), 0xC5C5C5u);  // its right border
  const TRect eleven = boxes->Items(11).Rect;
  EXPECT_EQ(BgrAt(b, eleven.Left, eleven.Top + 5), 0x0000FFu);      // selected: red outer frame
  EXPECT_EQ(BgrAt(b, eleven.Left + 1, eleven.Top + 5), 0x94E2FFu);  // and the inner frame
  EXPECT_EQ(BgrAt(b, eleven.Left + 5, eleven.Top + 5), 0x7F7F7Fu);
  const TRect four = boxes->Items(4).Rect;
  EXPECT_EQ(BgrAt(b, four.Left, four.Top + 5), 0x3694F2u);  // hot: orange outer frame
  // The column block: no border line between a top and a middle box.
  const TRect top = boxes->Items(12).Rect;
  // Box 22 lies directly under box 12, since row 1 ends where row 2 starts; the pixel on 12's
  // bottom edge shows 22's colour.
  EXPECT_EQ(BgrAt(b, top.Left + 5, top.Bottom), Bgr(Rgb(boxes->Items(22).Color)));
}

namespace {
// A palette whose boxes are wider than high, by its own box size.
struct TWideBoxes : TCustomColorSelector {
  using TCustomColorSelector::TCustomColorSelector;
  // The overriding box size is used in place of the 12 by 12 default when boxes are laid out.
  void GetBoxSize(TSize& ASize) override { ASize = TSize{20, 8}; }
};
}  // namespace

TEST_F(ColorSelectorsTest, ABoxSizeOfTheMembersOwnPlacesTheBoxes) {
  auto* boxes = Make<TWideBoxes>();
  boxes->LoadDefaultPalette();
  const TRect first = boxes->Items(0).Rect;
  EXPECT_EQ(first.Width(), 20);
  EXPECT_EQ(first.Height(), 8);
  // The column step is the box width plus ColumnGap.
  EXPECT_EQ(boxes->Items(1).Rect.Left, first.Right + boxes->ColumnGap());
}

// Boxes inserted before the selection keep it on its box; the boxes and
// the box appearance are copied whole.
TEST_F(ColorSelectorsTest, InsertingAndCopyingBoxes) {
  auto* boxes = Make<TCustomColorSelector>();
  boxes->LoadDefaultPalette();
  boxes->SetItemIndex(11);
  const TColor selected = boxes->Items(11).Color;
  // Insert returns the new box for the caller to fill in. Inserting before the selection moves the
  // index from 11 to 12, so it stays on the same box.
  TColorBoxItem* first = boxes->Insert(0);
  first->Color = 0x123456;
  EXPECT_EQ(boxes->Count(), 61);
  EXPECT_EQ(boxes->Items(0).Color, TColor(0x123456));
  EXPECT_EQ(boxes->ItemIndex(), 12);
  EXPECT_EQ(boxes->Items(boxes->ItemIndex()).Color, selected);
  // An index beyond the boxes appends, so the new box lands at 61.
  boxes->Insert(1000)->Color = 0x654321;  // beyond the boxes: at the end
  EXPECT_EQ(boxes->Items(61).Color, TColor(0x654321));
  auto* copy = Make<TCustomColorSelector>();
  boxes->Items(3).Enabled = false;
  // SetItems copies colour, position and enabled state for every box, and lays the copies out.
  copy->SetItems(boxes);
  ASSERT_EQ(copy->Count(), boxes->Count());
  for (int i = 0; i < copy->Count(); ++i) {
    EXPECT_EQ(copy->Items(i).Color, boxes->Items(i).Color) << i;
    EXPECT_EQ(copy->Items(i).ColorBoxPos, boxes->Items(i).ColorBoxPos) << i;
    EXPECT_EQ(copy->Items(i).Enabled, boxes->Items(i).Enabled) << i;
  }
  EXPECT_GT(copy->Items(1).Rect.Width(), 0);  // laid out
  TColorBoxAppearance look;
  look.BorderColor = 0x010101;
  look.OuterBorderColorSelected = 0x020202;
  // The appearance is passed by pointer and its colours are read back through ColorBoxAppearance.
  copy->SetColorBoxAppearance(&look);
  EXPECT_EQ(copy->ColorBoxAppearance()->BorderColor, TColor(0x010101));
  EXPECT_EQ(copy->ColorBoxAppearance()->OuterBorderColorSelected, TColor(0x020202));
}
