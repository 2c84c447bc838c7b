// The colour picker drop-down: the default colours, SelectedColor and
// ItemIndex, the colour texts, a click closing while the arrow keys do not,
// Escape bringing back the opening item, type-ahead within 500 ms on the
// manual clock, picks in the cube, spectrum and discrete palette, and
// pictures of the picker open in each selection style in two styles.

#include <functional>

#include "dropdowns/KitColorPickerDropDown.h"
#include "platform/rtl/ComponentGuard.h"
#include "platform/rtl/Streams.h"
#include "tests/dropdowns/DropDownTestSupport.h"
#include "tests/support/PixelProbes.h"

using namespace vcltest;
using namespace droptest;
using namespace probe;

namespace {

class ColorPickerTest : public DropDownFormTest {
 public:
  TKitColorPickerDropDown* Make() {
    auto* p = new TKitColorPickerDropDown(Form.get());
    p->SetName(QStringLiteral("picker%1").arg(++FCount));
    p->SetParent(Form.get());
    p->SetBounds(80, 100, 200, 21);
    p->SetTabStop(true);
    p->AddDefaultColors();
    return p;
  }
  // A click on list item Index of the open picker.
  static void ClickItem(TKitColorPickerDropDown* P, int Index) {
    TCustomItemSelector* panel = P->ListSelector()->ItemSelectorPanel();
    const TRect r = panel->Items()->Items(Index)->ItemRect;
    Click(panel, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Pump();
  }

 private:
  int FCount = 0;
};

}  // namespace

TEST_F(ColorPickerTest, SelectedColorSelectsTheFirstItemOfThatColour) {
  TKitColorPickerDropDown* p = Make();
  ASSERT_EQ(p->Colors()->Count(), 16);
  int selects = 0;
  p->OnSelect = [&](TObject*) { ++selects; };
  p->SetSelectedColor(clRed);
  EXPECT_EQ(p->ItemIndex(), 9);
  EXPECT_EQ(selects, 1);
  p->SetSelectedColor(0x123456);
  EXPECT_EQ(p->ItemIndex(), 9);  // no item of that colour: the index stays
  EXPECT_EQ(p->SelectedColor(), TColor(0x123456));
  p->SetItemIndex(16);  // beyond the colours: ignored
  EXPECT_EQ(p->ItemIndex(), 9);
  p->SetItemIndex(3);
  EXPECT_EQ(p->SelectedColor(), TColor(0x008080));
  p->SetItemIndex(3);  // unchanged: raised again
  EXPECT_EQ(selects, 3);
}

TEST_F(ColorPickerTest, ColourTexts) {
  struct TCase {
    TColorValueText Kind;
    TColor Color;
    int Index;
    const char* Expected;
  };
  const TCase cases[] = {
      {cvtHTML, 0x123456, -1, "#563412"},
      {cvtHex, 0x123456, -1, "123456"},
      {cvtRGB, 0x123456, -1, "Red:86,Green:52,Blue:18"},
      {cvtNone, 0x123456, -1, ""},
      {cvtWebName, 0x123456, -1, "#563412"},
      {cvtWebName, 0x0000FF, -1, "red"},
      {cvtWebName, 0xFFF8F0, -1, "aliceblue"},
      {cvtHex, 0x0000FF, -1, "0000FF"},
      {cvtHex, clNone, -1, "1FFFFFFF"},
      {cvtHTML, 0x123456, 3, "Olive"},  // a list item's caption wins
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expected);
    TKitColorPickerDropDown* p = Make();
    p->SetColorValueText(c.Kind);
    if (c.Index >= 0) p->SetItemIndex(c.Index);
    p->SetSelectedColor(c.Color);
    if (c.Index < 0) p->SetItemIndex(-1);
    EXPECT_EQ(p->SelectedColorText(), QString::fromLatin1(c.Expected));
    delete p;
  }
}

TEST_F(ColorPickerTest, AClickClosesArrowKeysDoNotAndEscapeBringsBackTheOpeningItem) {
  TKitColorPickerDropDown* p = Make();
  p->SetItemIndex(2);
  p->SetFocus();
  Pump();
  p->ShowDropDown();
  Pump();
  ASSERT_TRUE(p->DroppedDown());
  ASSERT_EQ(p->ListSelector()->Items()->Count(), 16);
  struct TStep {
    WORD Key;
    int Expected;
  };
  const TStep steps[] = {{VK_DOWN, 3}, {VK_DOWN, 4}, {VK_UP, 3}, {VK_END, 15}, {VK_HOME, 0}, {VK_RIGHT, 1}};
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Key);
    Key(s.Key);
    Pump();
    EXPECT_TRUE(p->DroppedDown());
    EXPECT_EQ(p->ItemIndex(), s.Expected);
  }
  Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(p->DroppedDown());
  EXPECT_EQ(p->ItemIndex(), 2);
  EXPECT_EQ(p->SelectedColor(), TColor(0x008000));

  Clock->Advance(1000);
  p->ShowDropDown();
  Pump();
  ASSERT_TRUE(p->DroppedDown());
  ClickItem(p, 5);
  EXPECT_FALSE(p->DroppedDown());
  EXPECT_EQ(p->ItemIndex(), 5);
  EXPECT_EQ(p->SelectedColor(), TColor(0x800080));
}

TEST_F(ColorPickerTest, TypeAheadWithinHalfASecond) {
  TKitColorPickerDropDown* p = Make();
  p->SetFocus();
  Pump();
  p->ShowDropDown();
  Pump();
  ASSERT_TRUE(p->DroppedDown());
  struct TStep {
    WORD Key;
    int AdvanceBefore;
    const char* Expected;
  };
  const TStep steps[] = {{'B', 0, "Black"}, {'L', 100, "Blue"}, {'L', 600, "Lime"}};
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Expected);
    Clock->Advance(s.AdvanceBefore);
    Pump();
    Key(s.Key);
    Pump();
    ASSERT_GE(p->ItemIndex(), 0);
    EXPECT_EQ(p->Colors()->Items(p->ItemIndex())->Caption(), QString::fromLatin1(s.Expected));
    EXPECT_TRUE(p->DroppedDown());
  }
}

// Any index below the colours is stored as given and selects no item: the
// colour stays, OnSelect is raised, the text is the colour's value text and
// the next step starts at the first item; an opening cancelled unmoved
// leaves it so.
TEST_F(ColorPickerTest, AnIndexBelowZeroIsStoredAsGiven) {
  for (const int index : {-1, -5}) {
    SCOPED_TRACE(index);
    TKitColorPickerDropDown* p = Make();
    p->SetColorValueText(cvtHTML);
    p->SetItemIndex(3);  // Olive
    int selects = 0;
    p->OnSelect = [&](TObject*) { ++selects; };
    p->SetItemIndex(index);
    EXPECT_EQ(p->ItemIndex(), index);
    EXPECT_EQ(p->SelectedColor(), TColor(0x008080));
    EXPECT_EQ(p->SelectedColorText(), QStringLiteral("#808000"));
    EXPECT_EQ(selects, 1);
    p->SetFocus();
    Pump();
    p->ShowDropDown();
    Pump();
    Key(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(p->DroppedDown());
    EXPECT_EQ(p->ItemIndex(), index);
    EXPECT_EQ(selects, 1);
    p->SelectNext();
    EXPECT_EQ(p->ItemIndex(), 0);
    delete p;
  }
}

// A type-ahead key that finds no colour chooses nothing: the index and the
// colour stay and no OnSelect is raised, whether the list is open or
// closed, also when the program moved the index since the list last
// showed it.
TEST_F(ColorPickerTest, ATypeAheadKeyThatFindsNoColourChoosesNothing) {
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open ? "open" : "closed");
    TKitColorPickerDropDown* p = Make();
    p->SetItemIndex(5);
    p->SetFocus();
    Pump();
    p->ShowDropDown();
    Pump();
    p->HideDropDown(false);
    Pump();
    p->SetItemIndex(2);  // the list still shows 5
    if (open) {
      p->ShowDropDown();
      Pump();
    }
    int selects = 0;
    p->OnSelect = [&](TObject*) { ++selects; };
    Key('Q');
    Pump();
    EXPECT_EQ(p->ItemIndex(), 2);
    EXPECT_EQ(p->SelectedColor(), TColor(0x008000));
    EXPECT_EQ(selects, 0);
    // A key that finds one chooses it (reported by the list's choice and
    // by the index set after it).
    Clock->Advance(600);
    Pump();
    Key('W');
    Pump();
    EXPECT_EQ(p->ItemIndex(), 15);
    EXPECT_GT(selects, 0);
    if (p->DroppedDown()) p->HideDropDown(true);
    Pump();
    delete p;
  }
}

TEST_F(ColorPickerTest, PicksInThePanelsCloseAndClearTheItemIndex) {
  struct TCase {
    const char* Name;
    TColorSelectionStyle Style;
  };
  const TCase cases[] = {{"cube", csColorCube}, {"spectrum", csSpectrum}, {"discrete", csDiscrete}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKitColorPickerDropDown* p = Make();
    p->SetItemIndex(9);
    p->SetColorSelectionStyle(c.Style);
    p->ShowDropDown();
    Pump();
    ASSERT_TRUE(p->DroppedDown());
    TColor expected = clNone;
    if (c.Style == csColorCube) {
      ASSERT_NE(p->CubePanel(), nullptr);
      EXPECT_EQ(p->CubePanel()->Parent(), p->Popup());
      Click(p->CubePanel(), 55, 20);
      expected = 0x663300;
    } else if (c.Style == csSpectrum) {
      ASSERT_NE(p->SpectrumPanel(), nullptr);
      const TRect pic = p->SpectrumPanel()->PictureRect();
      Click(p->SpectrumPanel(), pic.Left + 43, pic.Top + 64);
      expected = 0x00FF00;
    } else {
      ASSERT_NE(p->ColorPanel(), nullptr);
      const TRect r = p->ColorPanel()->Items(11).Rect;
      Click(p->ColorPanel(), r.Left + 5, r.Top + 5);
      expected = 0x7F7F7F;
    }
    Pump();
    EXPECT_FALSE(p->DroppedDown());
    EXPECT_EQ(p->ItemIndex(), -1);
    EXPECT_TRUE(
        Near(qRgb(p->SelectedColor() & 0xFF, (p->SelectedColor() >> 8) & 0xFF, (p->SelectedColor() >> 16) & 0xFF),
             qRgb(expected & 0xFF, (expected >> 8) & 0xFF, (expected >> 16) & 0xFF), 12));
    delete p;
    Clock->Advance(1000);
    Pump();
  }
}

TEST_F(ColorPickerTest, EscapeInTheDiscretePaletteBringsBackTheOpeningColour) {
  TKitColorPickerDropDown* p = Make();
  p->SetColorSelectionStyle(csDiscrete);
  p->SetSelectedColor(0x7F7F7F);
  p->SetFocus();
  Pump();
  p->ShowDropDown();
  Pump();
  ASSERT_TRUE(p->DroppedDown());
  EXPECT_EQ(p->ColorPanel()->ItemIndex(), 11);
  Key(VK_DOWN);  // a row down, without closing
  Pump();
  EXPECT_TRUE(p->DroppedDown());
  EXPECT_EQ(p->ColorPanel()->ItemIndex(), 21);
  Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(p->DroppedDown());
  EXPECT_EQ(p->SelectedColor(), TColor(0x7F7F7F));
}

TEST_F(ColorPickerTest, PicturesOfEveryStyleOpenInTwoComponentStyles) {
  struct TContent {
    const char* Name;
    TColorSelectionStyle Style;
  };
  const TContent contents[] = {
      {"list", csList}, {"discrete", csDiscrete}, {"cube", csColorCube}, {"spectrum", csSpectrum}};
  struct TStyle {
    const char* Name;
    TVDXStyle Style;
  };
  const TStyle styles[] = {{"windows7", tsWindows7}, {"office2019black", tsOffice2019Black}};
  for (const TContent& c : contents) {
    for (const TStyle& st : styles) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.Name, st.Name).toStdString());
      TKitColorPickerDropDown* p = Make();
      p->SetComponentStyle(st.Style);
      p->SetColorValueText(cvtHTML);
      p->SetColorSelectionStyle(c.Style);
      p->SetSelectedColor(0x0000FF);
      Pump();
      const QImage closed = Grab(p);
      closed.save(PicturePath(
          QStringLiteral("colourpicker-%1-%2-closed.png").arg(QLatin1String(c.Name), QLatin1String(st.Name))));
      // The colour box in the edit: red inside a black frame.
      const int boxTop = 1 + (p->Height() - 14) / 2;
      EXPECT_EQ(BgrAt(closed, 1 + 4 + 7, boxTop + 7), 0x0000FFu);
      EXPECT_EQ(BgrAt(closed, 1 + 4, boxTop + 7), 0x000000u);
      p->ShowDropDown();
      Pump();
      ASSERT_TRUE(p->DroppedDown());
      const QImage open = Grab(p->Popup());
      open.save(PicturePath(
          QStringLiteral("colourpicker-%1-%2-open.png").arg(QLatin1String(c.Name), QLatin1String(st.Name))));
      // The content fills the pop-up inside its border.
      TControl* content = c.Style == csList        ? static_cast<TControl*>(p->ListSelector())
                          : c.Style == csDiscrete  ? static_cast<TControl*>(p->ColorPanel())
                          : c.Style == csColorCube ? static_cast<TControl*>(p->CubePanel())
                                                   : static_cast<TControl*>(p->SpectrumPanel());
      ASSERT_NE(content, nullptr);
      EXPECT_TRUE(content->Visible());
      EXPECT_GT(DistinctColors(open), 8);
      // The panels' ground is the pop-up's colour of the style.
      if (c.Style != csList) {
        const TPoint g = content->ClientToScreen(TPoint(2, content->Height() - 2));
        const TPoint o = p->Popup()->ClientToScreen(TPoint(0, 0));
        EXPECT_EQ(BgrAt(open, g.X - o.X, g.Y - o.Y), ColorToRGB(p->DropDownColor()));
      }
      if (c.Style == csColorCube) {
        const TPoint at = content->ClientToScreen(TPoint(127, 140));
        const TPoint o = p->Popup()->ClientToScreen(TPoint(0, 0));
        EXPECT_EQ(BgrAt(open, at.X - o.X, at.Y - o.Y), 0x2100A5u);
      }
      p->HideDropDown(false);
      Pump();
      delete p;
      Clock->Advance(1000);
      Pump();
    }
  }
}

// Opening in any style leaves DropDownSizeable as the user set it (and so
// it is saved); only the list can be sized, the panels keep their size.
TEST_F(ColorPickerTest, OpeningKeepsTheUsersDropDownSizeable) {
  for (bool sizeable : {false, true}) {
    for (TColorSelectionStyle style : {csList, csDiscrete, csColorCube, csSpectrum, csList}) {
      SCOPED_TRACE(QStringLiteral("sizeable %1, style %2").arg(sizeable).arg(int(style)).toStdString());
      TKitColorPickerDropDown* p = Make();
      p->SetDropDownSizeable(sizeable);
      p->SetColorSelectionStyle(style);
      p->ShowDropDown();
      Pump();
      ASSERT_TRUE(p->DroppedDown());
      EXPECT_EQ(p->DropDownSizeable(), sizeable);
      EXPECT_EQ(p->PopupSizeable(), sizeable && style == csList);
      p->HideDropDown(true);
      Pump();
      EXPECT_EQ(p->DropDownSizeable(), sizeable);
      TMemoryStream stream;
      stream.WriteComponent(p);
      stream.SetPosition(0);
      delete p;
      TKitColorPickerDropDown* copy = Make();
      stream.ReadComponent(copy);
      EXPECT_EQ(copy->DropDownSizeable(), sizeable);
      delete copy;
      Clock->Advance(1000);
    }
  }
}

// Each opening refills the list: with 2,000 colours it lays the list out
// once, not once per colour.
TEST_F(ColorPickerTest, OpeningWithManyColoursLaysTheListOutOnce) {
  TKitColorPickerDropDown* p = Make();
  p->Colors()->Clear();
  for (int i = 0; i < 2000; ++i) {
    TColorItem* c = p->Colors()->Add();
    c->SetColor(TColor(i * 97));
    c->SetCaption(QStringLiteral("Colour %1").arg(i));
  }
  p->SetColorSelectionStyle(csList);
  p->ShowDropDown();
  Pump();
  ASSERT_TRUE(p->DroppedDown());
  p->HideDropDown(true);
  Pump();
  Clock->Advance(1000);
  TSelectorItems* items = p->ListSelector()->Items();
  const TNotifyEvent layout = items->OnChange;
  int layouts = 0;
  items->OnChange = [&](TObject* Sender) {
    ++layouts;
    if (layout) layout(Sender);
  };
  p->ShowDropDown();
  Pump();
  ASSERT_TRUE(p->DroppedDown());
  // Once: the opening refilled the list (none would mean it kept the old
  // items), and not once per colour.
  EXPECT_EQ(layouts, 1);
  EXPECT_EQ(items->Count(), 2000);
  p->HideDropDown(true);
  Pump();
}

// A pick on the mouse press closes the pop-up before the release: no
// window keeps the mouse capture, so the next click goes where it is aimed
// (the other edit takes the focus).
TEST_F(ColorPickerTest, NoCaptureIsLeftAfterAMousePick) {
  TKitColorPickerDropDown* p = Make();
  p->SetColorSelectionStyle(csList);
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  p->SetFocus();
  Pump();
  p->ShowDropDown();
  Pump();
  ASSERT_TRUE(p->DroppedDown());
  const TColor before = p->SelectedColor();
  ClickItem(p, 2);
  EXPECT_FALSE(p->DroppedDown());
  EXPECT_NE(p->SelectedColor(), before);
  EXPECT_EQ(GetCapture(), nullptr);
  ASSERT_TRUE(ClickScreen(Other->ClientToScreen(TPoint(5, 5))));
  Pump();
  EXPECT_TRUE(Other->Focused()) << "the click after the pick went to the hidden list";
}

// OnDrawColor paints the list's items (the picker as Sender); without it
// the list paints them itself. The picker shows the arrow cursor.
TEST_F(ColorPickerTest, OnDrawColorPaintsTheListItems) {
  TKitColorPickerDropDown* p = Make();
  EXPECT_EQ(p->Cursor(), crArrow);
  QList<int> drawn;
  TObject* sender = nullptr;
  p->OnDrawColor = [&](TObject* Sender, TCanvas* Canvas, const TRect& R, int Index) {
    sender = Sender;
    drawn << Index;
    Canvas->Brush()->SetColor(TColor(kGreen));
    Canvas->FillRect(R);
  };
  p->ShowDropDown();
  Pump();
  ASSERT_TRUE(p->DroppedDown());
  p->ListSelector()->Invalidate();
  p->ListSelector()->ItemSelectorPanel()->Repaint();
  Pump();
  EXPECT_EQ(sender, p);
  EXPECT_TRUE(drawn.contains(0));
  const QImage image = Grab(p->ListSelector()->ItemSelectorPanel());
  const TRect r = p->ListSelector()->ItemSelectorPanel()->Items()->Items(0)->ItemRect;
  EXPECT_EQ(probe::BgrAt(image, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), kGreen);
  p->HideDropDown(false);
  Pump();
  Clock->Advance(1000);
  // Taken away: the list paints its items again.
  p->OnDrawColor = nullptr;
  drawn.clear();
  p->ShowDropDown();
  Pump();
  p->ListSelector()->ItemSelectorPanel()->Repaint();
  Pump();
  EXPECT_TRUE(drawn.isEmpty());
  p->HideDropDown(false);
  Pump();
}

// Switching the style while the pop-up is open shows the new content at
// once in a pop-up sized for it.
TEST_F(ColorPickerTest, ASwitchOfStyleWhileOpenShowsAndSizesTheNewContent) {
  TKitColorPickerDropDown* p = Make();
  p->ShowDropDown();
  Pump();
  ASSERT_TRUE(p->DroppedDown());
  p->SetColorSelectionStyle(csColorCube);
  Pump();
  ASSERT_TRUE(p->DroppedDown());
  ASSERT_NE(p->CubePanel(), nullptr);
  EXPECT_TRUE(p->CubePanel()->Visible());
  EXPECT_EQ(p->CubePanel()->Parent(), p->Popup());
  const int border = p->DropDownBorderWidth();
  EXPECT_EQ(p->Popup()->Width(), p->CubePanel()->Width() + 2 * border);
  EXPECT_EQ(p->Popup()->Height(), p->CubePanel()->Height() + 2 * border);
  p->HideDropDown(false);
  Pump();
}

// A caption in the mini-HTML markup shows in the edit as such: the tags are
// not written out.
TEST_F(ColorPickerTest, AnHtmlCaptionShowsInTheEditWithoutItsTags) {
  TKitColorPickerDropDown* p = Make();
  p->SetBounds(80, 100, 300, 21);
  int extent[2] = {0, 0};
  const char* captions[] = {"<b>Red</b>", "Red"};
  for (int i = 0; i < 2; ++i) {
    p->Colors()->Items(9)->SetCaption(QString::fromLatin1(captions[i]));
    p->SetItemIndex(9);
    Other->SetFocus();
    p->Invalidate();
    Pump();
    const QImage image = Grab(p);
    // The rightmost dark pixel of the text beside the colour box.
    for (int x = 30; x < image.width() - 30; ++x)
      for (int y = 3; y < image.height() - 3; ++y)
        if (probe::BgrAt(image, x, y) < 0x404040 && x > extent[i]) extent[i] = x;
    if (i == 0) EXPECT_TRUE(image.save(PicturePath(QStringLiteral("colorpicker-html-caption.png"))));
  }
  ASSERT_GT(extent[1], 30);
  // Bold "Red" is a little wider than "Red", far narrower than the tags.
  EXPECT_LT(extent[0], extent[1] + 12);
}

// The contents go with the pop-up window: a picker whose pop-up was freed
// forgets them and goes on working without one.
TEST_F(ColorPickerTest, APickerWhosePopupWasFreedForgetsItsContents) {
  TKitColorPickerDropDown* p = Make();
  for (TColorSelectionStyle style : {csDiscrete, csColorCube, csSpectrum, csList}) p->SetColorSelectionStyle(style);
  ASSERT_NE(p->ListSelector(), nullptr);
  delete p->Popup();
  EXPECT_EQ(p->Popup(), nullptr);
  EXPECT_EQ(p->ListSelector(), nullptr);
  EXPECT_EQ(p->ColorPanel(), nullptr);
  EXPECT_EQ(p->CubePanel(), nullptr);
  EXPECT_EQ(p->SpectrumPanel(), nullptr);
  // A new pop-up and new contents are built when a style needs them.
  for (TColorSelectionStyle style : {csDiscrete, csColorCube, csSpectrum, csList}) p->SetColorSelectionStyle(style);
  p->SetSelectedColor(clRed);
  p->ShowDropDown();
  Pump();
  EXPECT_EQ(p->DroppedDown(), p->Popup() != nullptr);
  if (p->DroppedDown()) p->HideDropDown(false);
  p->Invalidate();
  Pump();
  delete p;
}

// Read from a stream, the picker's list holds the colours read (not the
// list of the moment it was made), in whichever style it was stored, and
// the stored style's content is built.
TEST_F(ColorPickerTest, ReadFromAStreamTheListHoldsTheColoursRead) {
  struct TColour {
    const char* Caption;
    TColor Color;
  };
  const TColour colours[] = {{"Sea", 0x804000}, {"Sand", 0x80C0E0}, {"Moss", 0x208040}};
  for (TColorSelectionStyle style : {csList, csDiscrete, csSpectrum}) {
    SCOPED_TRACE(int(style));
    TKitColorPickerDropDown* p = Make();
    p->Colors()->Clear();
    for (const TColour& c : colours) {
      TColorItem* item = p->Colors()->Add();
      item->SetCaption(QString::fromLatin1(c.Caption));
      item->SetColor(c.Color);
    }
    p->SetColorSelectionStyle(style);
    TMemoryStream stream;
    stream.WriteComponent(p);
    stream.SetPosition(0);
    delete p;
    auto* copy = new TKitColorPickerDropDown(Form.get());
    copy->SetParent(Form.get());
    stream.ReadComponent(copy);
    EXPECT_EQ(copy->ColorSelectionStyle(), style);
    ASSERT_EQ(copy->Colors()->Count(), 3);
    ASSERT_NE(copy->ListSelector(), nullptr);
    TSelectorItems* items = copy->ListSelector()->Items();
    ASSERT_EQ(items->Count(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(items->Items(i)->Caption(), QString::fromLatin1(colours[i].Caption));
      EXPECT_EQ(items->Items(i)->Color(), colours[i].Color);
    }
    if (style == csDiscrete) {
      ASSERT_NE(copy->ColorPanel(), nullptr);
      EXPECT_EQ(copy->ColorPanel()->Count(), 60);
    }
    delete copy;
    Pump();
  }
}

// Dropped on a form in the designer, a picker gets the 16 default colours
// when its window is made, once: emptied by the user, it
// stays empty when its window is made again. Made in code, it starts
// without colours.
TEST(ColorPickerDesignTime, MadeInTheDesignerItGetsTheDefaultColoursOnce) {
  for (bool designing : {true, false}) {
    SCOPED_TRACE(designing);
    auto form = std::make_unique<TForm>(nullptr);
    form->SetDesigning(designing);
    auto* p = new TKitColorPickerDropDown(form.get());
    p->SetParent(form.get());
    EXPECT_EQ(p->Colors()->Count(), 0);
    p->HandleNeeded();
    ASSERT_EQ(p->Colors()->Count(), designing ? 16 : 0);
    // The list (not built in the designer) holds them when there is one.
    if (TKitCustomItemSelector* list = p->ListSelector()) EXPECT_EQ(list->Items()->Count(), p->Colors()->Count());
    if (designing) EXPECT_EQ(p->Colors()->Items(9)->Caption(), QStringLiteral("Red"));
    p->Colors()->Clear();
    p->RecreateWnd();
    p->HandleNeeded();
    EXPECT_EQ(p->Colors()->Count(), 0);
    form->SetDesigning(false);
  }
}

// OnSelect may free the picker: every way a colour is chosen (a click in
// the open list or in each panel, End and typing in the open list, the
// wheel and the arrow keys on the closed picker) ends there and touches
// nothing of it. Each style is taken with each of its gestures; a first run
// counts the OnSelect calls of the gesture, then each call in turn frees
// the picker.
TEST_F(ColorPickerTest, AnOnSelectThatFreesThePickerEndsEveryWayOfChoosing) {
  using TGestureRun = std::function<void(TKitColorPickerDropDown*)>;
  struct TGesture {
    const char* Name;
    bool Open;  // made on the open pop-up
    TGestureRun Run;
  };
  const TGestureRun wheel = [](TKitColorPickerDropDown* P) { Wheel(P, -1, 20, 8); };
  const TGestureRun down = [](TKitColorPickerDropDown*) { Key(VK_DOWN); };
  const QList<TGesture> listGestures = {
      {"a click on an item", true, [](TKitColorPickerDropDown* P) { ClickItem(P, 3); }},
      {"End in the open list", true, [](TKitColorPickerDropDown*) { Key(VK_END); }},
      {"the wheel on the closed picker", false, wheel},
      {"Down on the closed picker", false, down},
      {"typing a letter in the open list", true, [](TKitColorPickerDropDown*) { Key('R'); }},
  };
  const QList<TGesture> discreteGestures = {
      {"a click on a box", true,
       [](TKitColorPickerDropDown* P) {
         const TRect r = P->ColorPanel()->Items(11).Rect;
         Click(P->ColorPanel(), r.Left + 5, r.Top + 5);
       }},
      {"a click on a box of a listed colour", true,
       [](TKitColorPickerDropDown* P) {
         // White is one of the picker's colours as well: choosing it selects
         // that item first.
         for (int i = 0; i < P->ColorPanel()->Count(); ++i)
           if (ColorToRGB(P->ColorPanel()->Items(i).Color()) == 0xFFFFFF) {
             const TRect r = P->ColorPanel()->Items(i).Rect;
             Click(P->ColorPanel(), r.Left + 5, r.Top + 5);
             return;
           }
         ADD_FAILURE() << "the palette holds no white";
       }},
      {"the wheel on the closed picker", false, wheel},
      {"Down on the closed picker", false, down},
  };
  const QList<TGesture> cubeGestures = {
      {"a click on a cell", true, [](TKitColorPickerDropDown* P) { Click(P->CubePanel(), 55, 20); }},
  };
  const QList<TGesture> spectrumGestures = {
      {"a click on the picture", true,
       [](TKitColorPickerDropDown* P) {
         const TRect pic = P->SpectrumPanel()->PictureRect();
         Click(P->SpectrumPanel(), pic.Left + 43, pic.Top + 64);
       }},
  };
  struct TStyleCase {
    const char* Name;
    TColorSelectionStyle Style;
    const QList<TGesture>* Gestures;
  };
  const TStyleCase styles[] = {{"list", csList, &listGestures},
                               {"discrete", csDiscrete, &discreteGestures},
                               {"cube", csColorCube, &cubeGestures},
                               {"spectrum", csSpectrum, &spectrumGestures}};
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  // A picker of the style, focused, opened for a gesture on the open pop-up.
  auto prepare = [this](const TStyleCase& S, const TGesture& G) -> TKitColorPickerDropDown* {
    TKitColorPickerDropDown* p = Make();
    p->SetColorSelectionStyle(S.Style);
    p->SetSelectedColor(0x123456);  // no colour of the list, of no panel
    p->SetFocus();
    Pump();
    if (G.Open) {
      p->ShowDropDown();
      Pump();
      if (!p->DroppedDown()) ADD_FAILURE() << "the pop-up did not open";
    }
    return p;
  };
  int cases = 0;
  for (const TStyleCase& s : styles) {
    for (const TGesture& g : *s.Gestures) {
      const int total = droptest::FreeAtEachCall<TKitColorPickerDropDown>(
          QStringLiteral("%1: %2").arg(QLatin1String(s.Name), QLatin1String(g.Name)), Clock.get(),
          [&] { return prepare(s, g); }, [](TKitColorPickerDropDown* P, TNotifyEvent E) { P->OnSelect = E; }, g.Run);
      EXPECT_GE(total, 1) << s.Name << ": " << g.Name << " chose no colour";
      cases += total;
    }
  }
  EXPECT_GE(cases, 12);
}

// Typing on the closed picker looks the colours up from its own item, as
// in the open list: on a picker never opened (its list not filled yet) and
// after the program moved the item while the picker was closed. The lookup
// passes over the item chosen first.
TEST_F(ColorPickerTest, TypeAheadOnTheClosedPickerStartsFromItsOwnItem) {
  struct TCase {
    const char* Name;
    bool OpenedBefore;  // opened and closed once, on item 0
    int Item;           // set by the program while closed
    WORD Key;
    const char* Expected;
  };
  const TCase cases[] = {
      {"never opened, nothing chosen: R", false, -1, 'R', "Red"},
      {"never opened, on Black: B", false, 0, 'B', "Blue"},
      {"never opened, on Blue: B", false, 12, 'B', "Black"},
      {"opened before, moved to Blue: B", true, 12, 'B', "Black"},
      {"opened before, moved to Red: L", true, 9, 'L', "Lime"},
  };
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKitColorPickerDropDown* p = Make();
    p->SetFocus();
    Pump();
    if (c.OpenedBefore) {
      p->SetItemIndex(0);
      p->ShowDropDown();
      Pump();
      ASSERT_TRUE(p->DroppedDown());
      Key(VK_RETURN);
      Pump();
      ASSERT_FALSE(p->DroppedDown());
    }
    p->SetItemIndex(c.Item);
    Clock->Advance(1000);  // no type-ahead pending
    Pump();
    Key(c.Key);
    Pump();
    EXPECT_FALSE(p->DroppedDown());
    const int item = p->ItemIndex();
    EXPECT_EQ(item >= 0 ? p->Colors()->Items(item)->Caption().toStdString() : std::string("(none)"),
              std::string(c.Expected));
    delete p;
    Clock->Advance(1000);
    Pump();
  }
}

// Page Up and Page Down on the closed picker step a page of the list from
// the picker's own item, also after the program moved the item while the
// picker was closed.
TEST_F(ColorPickerTest, PageKeysOnTheClosedPickerStepFromItsOwnItem) {
  struct TCase {
    const char* Name;
    int Item;  // set by the program while closed
    WORD Key;
    int Direction;
  };
  const TCase cases[] = {
      {"moved to White: Page Up", 15, VK_PRIOR, -1},
      {"moved to Black: Page Down", 0, VK_NEXT, +1},
      {"moved to Silver: Page Down", 8, VK_NEXT, +1},
  };
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKitColorPickerDropDown* p = Make();
    p->SetFocus();
    Pump();
    // Opened and closed once on Olive, then moved by the program.
    p->SetItemIndex(3);
    p->ShowDropDown();
    Pump();
    ASSERT_TRUE(p->DroppedDown());
    Key(VK_RETURN);
    Pump();
    ASSERT_FALSE(p->DroppedDown());
    p->SetItemIndex(c.Item);
    const int page = p->ListSelector()->GetVisibleItemCount();
    ASSERT_GT(page, 0);
    Key(c.Key);
    Pump();
    EXPECT_FALSE(p->DroppedDown());
    EXPECT_EQ(p->ItemIndex(), std::clamp(c.Item + c.Direction * page, 0, 15));
    delete p;
    Clock->Advance(1000);
    Pump();
  }
}

// The wheel and the arrow keys on the closed picker in the discrete style
// step the palette from the colour the picker shows, also when the program
// chose it while the picker was closed (the palette still on another box).
TEST_F(ColorPickerTest, StepsOnTheClosedPaletteGoFromThePickersColour) {
  struct TCase {
    const char* Name;
    int Notches;  // a wheel turn, else the key
    WORD Key;
    int Step;
  };
  const TCase cases[] = {
      {"wheel down", -1, 0, +1}, {"wheel up", 1, 0, -1},       {"Down", 0, VK_DOWN, +1},
      {"Up", 0, VK_UP, -1},      {"Right", 0, VK_RIGHT, +1},   {"Left", 0, VK_LEFT, -1},
  };
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  for (const TCase& c : cases) {
    for (int start : {11, 30}) {
      SCOPED_TRACE(testing::Message() << c.Name << " from box " << start);
      TKitColorPickerDropDown* p = Make();
      p->SetColorSelectionStyle(csDiscrete);
      p->SetFocus();
      Pump();
      // A step taken before leaves the palette on box 1.
      p->SetSelectedColor(p->ColorPanel()->Items(1).Color());
      p->ShowDropDown();
      Pump();
      ASSERT_TRUE(p->DroppedDown());
      Key(VK_RETURN);
      Pump();
      ASSERT_FALSE(p->DroppedDown());
      int selects = 0;
      p->OnSelect = [&](TObject*) { ++selects; };
      p->SetSelectedColor(p->ColorPanel()->Items(start).Color());
      selects = 0;
      if (c.Notches != 0)
        Wheel(p, c.Notches, 20, 8);
      else
        Key(c.Key);
      Pump();
      EXPECT_FALSE(p->DroppedDown());
      EXPECT_EQ(p->SelectedColor(), p->ColorPanel()->Items(start + c.Step).Color());
      EXPECT_EQ(p->ColorPanel()->ItemIndex(), start + c.Step);
      EXPECT_GE(selects, 1);
      delete p;
      Clock->Advance(1000);
      Pump();
    }
  }
}

