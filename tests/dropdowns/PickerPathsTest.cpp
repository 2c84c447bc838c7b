// Paths of the pickers that had no test of their own: the wheel over the
// closed and the open image, colour and detail pickers, the image picker's
// type-ahead on the manual clock and its item painting handed to
// OnDrawItem, and the colour picker's BeginUpdate/EndUpdate and page keys.

#include "dropdowns/KitColorPickerDropDown.h"
#include "dropdowns/KitDetailDropDown.h"
#include "dropdowns/KitImagePickerDropDown.h"
#include "tests/dropdowns/DropDownTestSupport.h"

using namespace vcltest;
using namespace droptest;

namespace {

class PickerPathsTest : public DropDownFormTest {
 public:
  TKitImagePickerDropDown* ImagePicker(const QStringList& Captions) {
    auto* p = new TKitImagePickerDropDown(Form.get());
    p->SetParent(Form.get());
    p->SetBounds(80, 80, 120, 24);
    p->SetTabStop(true);
    for (const QString& c : Captions) p->Items()->Add()->SetCaption(c);
    p->OnSelect = [this](TObject*) { ++Selects; };
    return p;
  }
  TKitColorPickerDropDown* ColourPicker() {
    auto* p = new TKitColorPickerDropDown(Form.get());
    p->SetParent(Form.get());
    p->SetBounds(80, 80, 120, 24);
    p->SetTabStop(true);
    p->AddDefaultColors();
    p->SetDropDownHeight(120);
    return p;
  }
  TKitDetailDropDown* Detail(const QStringList& Captions) {
    auto* d = new TKitDetailDropDown(Form.get());
    d->SetParent(Form.get());
    d->SetBounds(80, 80, 160, 24);
    d->SetTabStop(true);
    for (const QString& c : Captions) d->Items()->Add()->SetCaption(c);
    return d;
  }
  void Focus(TWinControl* C) {
    C->SetFocus();
    Pump();
  }
  int Selects = 0;
};

}  // namespace

TEST_F(PickerPathsTest, TheWheelStepsAClosedPickerAndMovesTheOpenOnesHotItem) {
  struct TCase {
    const char* Name;
    int Start;
    int Notches;  // negative: towards the user (down); one wheel message each
    int After;
  };
  const TCase cases[] = {
      {"two notches down from the first", 0, -2, 2},
      {"one notch up", 2, 1, 1},
      {"down at the last stays", 4, -1, 4},
      {"up at the first stays", 0, 1, 0},
  };
  const QStringList captions = {u"Red"_qs, u"Rose"_qs, u"Blue"_qs, u"Black"_qs, u"Green"_qs};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    // The image picker.
    TKitImagePickerDropDown* image = ImagePicker(captions);
    image->SetItemIndex(k.Start);
    Focus(image);
    for (int n = 0; n < std::abs(k.Notches); ++n) Wheel(image, k.Notches < 0 ? -1 : 1, 20, 10);
    EXPECT_EQ(image->ItemIndex(), k.After);
    EXPECT_FALSE(image->DroppedDown());
    delete image;
    // The colour picker (its list of the 16 colours).
    TKitColorPickerDropDown* colour = ColourPicker();
    colour->SetItemIndex(k.Start == 4 ? 15 : k.Start);
    Focus(colour);
    for (int n = 0; n < std::abs(k.Notches); ++n) Wheel(colour, k.Notches < 0 ? -1 : 1, 20, 10);
    EXPECT_EQ(colour->ItemIndex(), k.Start == 4 ? 15 : k.After);
    delete colour;
    // The detail picker.
    TKitDetailDropDown* detail = Detail(captions);
    detail->SetItemIndex(k.Start);
    Focus(detail);
    for (int n = 0; n < std::abs(k.Notches); ++n) Wheel(detail, k.Notches < 0 ? -1 : 1, 20, 10);
    EXPECT_EQ(detail->ItemIndex(), k.After);
    EXPECT_EQ(detail->Text(), captions[k.After]);
    delete detail;
  }
  // An index set by the program after the lists were loaded is where the
  // wheel steps from.
  {
    TKitImagePickerDropDown* image = ImagePicker(captions);
    TKitColorPickerDropDown* colour = ColourPicker();
    colour->SetTop(140);  // not over the image picker: the wheel goes to what is under the mouse
    for (TKitCustomDropDown* d : {static_cast<TKitCustomDropDown*>(image), static_cast<TKitCustomDropDown*>(colour)}) {
      Focus(d);
      d->ShowDropDown();
      Pump();
      d->HideDropDown(false);
      Pump();
    }
    image->SetItemIndex(3);
    colour->SetItemIndex(7);
    Focus(image);
    Wheel(image, -1, 20, 10);
    EXPECT_EQ(image->ItemIndex(), 4);
    Focus(colour);
    Wheel(colour, 1, 20, 10);
    EXPECT_EQ(colour->ItemIndex(), 6);
    delete image;
    delete colour;
  }
  // Open, the wheel moves the hot item of the image list and leaves the
  // selection; Return then takes the hot item.
  TKitImagePickerDropDown* image = ImagePicker(captions);
  image->SetItemIndex(1);
  Focus(image);
  image->ShowDropDown();
  Pump();
  ASSERT_TRUE(image->DroppedDown());
  Wheel(image->List(), -1, 10, 10);
  Wheel(image->List(), -1, 10, 10);
  EXPECT_GE(image->List()->ItemHot(), 0);
  const int hot = image->List()->ItemHot();
  EXPECT_EQ(image->ItemIndex(), 1);
  Key(VK_RETURN);
  Pump();
  EXPECT_EQ(image->ItemIndex(), hot);
}

TEST_F(PickerPathsTest, TheImagePickersTypeAheadRunsHalfASecond) {
  struct TStep {
    int WaitMs;
    char Key;
    int Index;
  };
  const TStep steps[] = {
      {0, 'R', 0},    // Red
      {100, 'O', 1},  // "RO": Rose
      {600, 'B', 2},  // the run ended: "B" finds Blue
      {100, 'L', 3},  // "BL", searched after Blue: Black
      {600, 'G', 4},  // the run ended again: Green
      {100, 'X', 4},  // "GX" finds nothing: the item stays
  };
  TKitImagePickerDropDown* p = ImagePicker({u"Red"_qs, u"Rose"_qs, u"Blue"_qs, u"Black"_qs, u"Green"_qs});
  Focus(p);
  p->ShowDropDown();
  Pump();
  ASSERT_TRUE(p->DroppedDown());
  for (const TStep& s : steps) {
    SCOPED_TRACE(testing::Message() << s.Key << " after " << s.WaitMs << " ms");
    Clock->Advance(s.WaitMs);
    Key(WORD(s.Key));
    EXPECT_EQ(p->List()->ItemIndex(), s.Index);
    EXPECT_TRUE(p->DroppedDown());  // looking up does not close
  }
}

TEST_F(PickerPathsTest, TheImagePickerHandsItsItemPaintingToOnDrawItem) {
  TKitImagePickerDropDown* p = ImagePicker({u"One"_qs, u"Two"_qs, u"Three"_qs});
  std::vector<int> painted;
  TObject* sender = nullptr;
  p->OnDrawItem = [&](TObject* Sender, TCanvas* Canvas, const TRect& R, int Index) {
    sender = Sender;
    painted.push_back(Index);
    Canvas->Brush()->SetColor(0x00FF00);
    Canvas->FillRect(R);
  };
  Focus(p);
  p->ShowDropDown();
  Pump();
  ASSERT_TRUE(p->DroppedDown());
  const QImage open = Grab(p->Popup());
  EXPECT_EQ(sender, p);
  std::sort(painted.begin(), painted.end());
  painted.erase(std::unique(painted.begin(), painted.end()), painted.end());
  EXPECT_EQ(painted, (std::vector<int>{0, 1, 2}));
  // The handler's green fills the items.
  int green = 0;
  for (int y = 0; y < open.height(); ++y)
    for (int x = 0; x < open.width(); ++x) green += open.pixel(x, y) == qRgb(0, 255, 0);
  EXPECT_GT(green, 100);
  // Without a handler the picker paints the items itself.
  p->HideDropDown(true);
  p->OnDrawItem = nullptr;
  painted.clear();
  p->ShowDropDown();
  Pump();
  Grab(p->Popup());
  EXPECT_TRUE(painted.empty());
}

TEST_F(PickerPathsTest, TheColourListLoadsAtEndUpdateAndPagesWithTheKeys) {
  TKitColorPickerDropDown* p = ColourPicker();
  Focus(p);
  p->ShowDropDown();
  Pump();
  ASSERT_TRUE(p->DroppedDown());
  ASSERT_NE(p->ListSelector(), nullptr);
  EXPECT_EQ(p->ListSelector()->Items()->Count(), 16);
  p->HideDropDown(true);
  // Colours added between BeginUpdate and EndUpdate reach the list at the
  // outer EndUpdate.
  p->BeginUpdate();
  p->BeginUpdate();
  p->Colors()->Add()->SetCaption(u"Extra"_qs);
  p->EndUpdate();
  EXPECT_EQ(p->ListSelector()->Items()->Count(), 16);
  p->EndUpdate();
  EXPECT_EQ(p->ListSelector()->Items()->Count(), 17);
  EXPECT_EQ(p->ListSelector()->Items()->Items(16)->Caption(), u"Extra"_qs);
  // Page keys in the open list move by the visible items, kept in the list.
  p->SetItemIndex(0);
  p->ShowDropDown();
  Pump();
  ASSERT_TRUE(p->DroppedDown());
  const int page = p->ListSelector()->GetVisibleItemCount();
  ASSERT_GT(page, 1);
  struct TCase {
    WORD Key;
    int Expected;
  };
  const TCase cases[] = {
      {VK_NEXT, page}, {VK_NEXT, std::min(2 * page, 16)}, {VK_PRIOR, page}, {VK_PRIOR, 0}, {VK_PRIOR, 0}, {VK_END, 16},
      {VK_NEXT, 16}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(testing::Message() << (k.Key == VK_NEXT ? "page down" : k.Key == VK_PRIOR ? "page up" : "end"));
    Key(k.Key);
    EXPECT_EQ(p->ListSelector()->ItemIndex(), k.Expected);
    EXPECT_TRUE(p->DroppedDown());
  }
  Key(VK_RETURN);
  Pump();
  EXPECT_FALSE(p->DroppedDown());
  EXPECT_EQ(p->ItemIndex(), 16);
}
