// The image picker drop-down: items from an image list and from picture
// files, the index setters, the list keys over columns, a cancelled close,
// and its picture in two styles (the selected image in the edit, the
// images in the pop-up).

#include <QDir>
#include <QFile>

#include "dropdowns/KitImagePickerDropDown.h"
#include "tests/dropdowns/DropDownTestSupport.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestSupport.h"

using namespace vcltest;
using namespace droptest;

namespace {

constexpr TColor kColours[] = {0x0000FF, 0x00A000, 0xFF0000, 0x00FFFF, 0xFF00FF,
                               0x008080, 0x800000, 0x000080, 0x808000, 0x404040};

class ImagePickerTest : public DropDownFormTest {
 public:
  // An image list of Count solid squares of 16 pixels in the colours above.
  TImageList* MakeImages(int Count) {
    auto* images = new TImageList(Form.get());
    TBitmap strip;
    strip.SetPixelFormat(pf24bit);
    strip.SetSize(16 * Count, 16);
    for (int i = 0; i < Count; ++i) {
      strip.Canvas()->Brush()->SetColor(kColours[i % 10]);
      strip.Canvas()->FillRect(TRect(i * 16, 0, i * 16 + 16, 16));
    }
    images->SetSize(16, 16);
    images->Add(&strip, nullptr);
    return images;
  }
  TKitImagePickerDropDown* Make() {
    auto* p = new TKitImagePickerDropDown(Form.get());
    p->SetParent(Form.get());
    p->SetBounds(80, 80, 120, 24);
    p->OnSelect = [this](TObject*) { ++Selects; };
    return p;
  }
  int Selects = 0;
};

}  // namespace

TEST_F(ImagePickerTest, ItemsFromAnImageListAndTheIndexSetters) {
  TKitImagePickerDropDown* p = Make();
  p->Items()->Add()->SetCaption(QStringLiteral("first"));
  p->Items()->Add()->SetCaption(QStringLiteral("second"));
  p->AddImagesFromImageList();  // no list: nothing
  EXPECT_EQ(p->Items()->Count(), 2);
  p->SetImages(MakeImages(5));
  p->AddImagesFromImageList();
  ASSERT_EQ(p->Items()->Count(), 7);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p->Items()->Items(2 + i)->ImageIndex(), i);
  struct TCase {
    const char* Step;
    int Value, Index, ImageIndex, Selects;
  };
  const TCase cases[] = {
      {"index", 4, 4, 2, 1},    {"index", 4, 4, 2, 0}, {"index", 7, 4, 2, 0},    {"index", -5, 4, 2, 0},
      {"index", -1, -1, -1, 1}, {"image", 3, 5, 3, 1}, {"image", 99, -1, -1, 1}, {"image", 99, -1, -1, 0},
      {"image", -1, 0, -1, 1},  // the first item without a list image has index -1
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(testing::Message() << k.Step << " " << k.Value);
    Selects = 0;
    if (QLatin1String(k.Step) == QLatin1String("index")) p->SetItemIndex(k.Value);
    else p->SetImageIndex(k.Value);
    EXPECT_EQ(p->ItemIndex(), k.Index);
    EXPECT_EQ(p->ImageIndex(), k.ImageIndex);
    EXPECT_EQ(Selects, k.Selects);
  }
  EXPECT_EQ(p->Text(), QString());  // the picker never writes the text
}

TEST_F(ImagePickerTest, ItemsFromPictureFiles) {
  testsupport::TempDir dir;
  for (const char* name : {"red.png", "blue.png"}) {
    QImage image(12, 12, QImage::Format_RGB32);
    image.fill(QLatin1String(name) == QLatin1String("red.png") ? Qt::red : Qt::blue);
    ASSERT_TRUE(image.save(dir.File(QString::fromLatin1(name))));
  }
  {
    QFile bad(dir.File(QStringLiteral("broken.png")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
  }
  ASSERT_TRUE(QDir(dir.Path()).mkdir(QStringLiteral("folder.png")));
  QFile other(dir.File(QStringLiteral("notes.txt")));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();

  TKitImagePickerDropDown* p = Make();
  p->AddImagesFromFolder(dir.File(QStringLiteral("*.gif")), true);
  EXPECT_EQ(p->Items()->Count(), 0);
  p->AddImagesFromFolder(dir.File(QStringLiteral("*.png")), true);
  ASSERT_EQ(p->Items()->Count(), 4);
  QStringList loaded, empty;
  for (int i = 0; i < 4; ++i) {
    TImageItem* item = p->Items()->Items(i);
    TGraphic* g = item->Image()->Graphic();
    if (g && !g->Empty()) {
      EXPECT_EQ(g->Width(), 12);
      loaded << item->Caption();
    } else {
      EXPECT_EQ(item->Caption(), QString());
      empty << QStringLiteral("x");
    }
  }
  loaded.sort();
  EXPECT_EQ(loaded, QStringList({QStringLiteral("blue.png"), QStringLiteral("red.png")}));
  EXPECT_EQ(empty.size(), 2);  // the broken file and the folder
}

TEST_F(ImagePickerTest, ListKeysOverColumnsAndACancelBringsTheIndexBack) {
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  TKitImagePickerDropDown* p = Make();
  p->SetImages(MakeImages(10));
  p->AddImagesFromImageList();
  p->SetColumns(4);
  p->SetFocus();
  Pump();
  struct TCase {
    const char* Name;
    int Start;
    std::vector<WORD> Keys;
    WORD Close;
    int ListIndex, After;
  };
  const TCase cases[] = {
      {"down from 1 goes to 5", 1, {VK_DOWN}, VK_RETURN, 5, 5},
      {"down from 9 of 10 stays", 9, {VK_DOWN}, VK_RETURN, 9, 9},
      {"up from 6 goes to 2", 6, {VK_UP}, VK_RETURN, 2, 2},
      {"right twice, escape restores", 3, {VK_RIGHT, VK_RIGHT}, VK_ESCAPE, 5, 3},
      {"end, escape restores", 0, {VK_END}, VK_ESCAPE, 9, 0},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    p->SetItemIndex(k.Start);
    Key(VK_F4);
    Pump();
    ASSERT_TRUE(p->DroppedDown());
    for (WORD key : k.Keys) Key(key);
    Pump();
    EXPECT_TRUE(p->DroppedDown());
    EXPECT_EQ(p->List()->ItemIndex(), k.ListIndex);
    Key(k.Close);
    Pump();
    EXPECT_FALSE(p->DroppedDown());
    EXPECT_EQ(p->ItemIndex(), k.After);
  }
}

// Escape on the closed picker cancels nothing: the picked image stays,
// whether the pop-up was never opened or opened before on another image.
TEST_F(ImagePickerTest, EscapeOnTheClosedPickerKeepsThePickedImage) {
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  struct TCase {
    const char* Name;
    int OpenedOn;  // -2: the pop-up never opened
    std::vector<WORD> Steps;
    int Picked;
  };
  const TCase cases[] = {
      {"never opened, the program picked 3", -2, {}, 3},
      {"opened on 1 and cancelled, Down steps to 2", 1, {VK_DOWN}, 2},
      {"opened on 1 and cancelled, End steps to 9", 1, {VK_END}, 9},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKitImagePickerDropDown* p = Make();
    p->SetImages(MakeImages(10));
    p->AddImagesFromImageList();
    p->SetFocus();
    Pump();
    if (k.OpenedOn >= -1) {
      p->SetItemIndex(k.OpenedOn);
      Key(VK_F4);
      Pump();
      ASSERT_TRUE(p->DroppedDown());
      Key(VK_ESCAPE);
      Pump();
      ASSERT_FALSE(p->DroppedDown());
    } else {
      p->SetItemIndex(k.Picked);
    }
    for (WORD key : k.Steps) Key(key);
    Pump();
    ASSERT_EQ(p->ItemIndex(), k.Picked);
    Selects = 0;
    Key(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(p->DroppedDown());
    EXPECT_EQ(p->ItemIndex(), k.Picked);
    EXPECT_EQ(Selects, 0);
    delete p;
  }
}

TEST_F(ImagePickerTest, OpenInTwoStyles) {
  struct TStyle {
    const char* Name;
    TVDXStyle Style;
  };
  const TStyle styles[] = {{"windows7", tsWindows7}, {"office2019black", tsOffice2019Black}};
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  for (const TStyle& st : styles) {
    SCOPED_TRACE(st.Name);
    TKitImagePickerDropDown* p = Make();
    p->SetImages(MakeImages(6));
    p->AddImagesFromImageList();
    p->SetColumns(3);
    p->SetComponentStyle(st.Style);
    p->SetItemIndex(2);  // blue
    Pump();
    const QImage closed = Grab(p);
    closed.save(PicturePath(QStringLiteral("imagepicker-%1-closed.png").arg(QString::fromLatin1(st.Name))));
    // The selected image, centred in the edit area.
    TRect r;
    p->GetEditRect(r);
    EXPECT_GT(probe::Count(closed, probe::IsBgr(0xFF0000), QRect(r.Left, r.Top, r.Width(), r.Height())), 100);
    p->ShowDropDown();
    Pump();
    ASSERT_TRUE(p->DroppedDown());
    const QImage open = Grab(p->Popup());
    open.save(PicturePath(QStringLiteral("imagepicker-%1-open.png").arg(QString::fromLatin1(st.Name))));
    // Every image of the list shows in the pop-up.
    for (int i = 0; i < 6; ++i) EXPECT_GT(probe::Count(open, probe::IsBgr(kColours[i]), open.rect()), 100) << i;
    p->HideDropDown(true);
    Pump();
    delete p;
  }
}

// The pop-up follows the list as it is at each opening (its items and
// columns), as measured then; only a size the user gave it is kept.
TEST_F(ImagePickerTest, ThePopupFollowsTheItemsAndColumnsAtEachOpening) {
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  TKitImagePickerDropDown* p = Make();
  p->SetImages(MakeImages(10));
  p->AddImagesFromImageList();
  p->DropDownHeader()->SetVisible(false);
  p->DropDownFooter()->SetVisible(false);
  struct TStep {
    const char* Name;
    int Columns;
    bool Header;
    TSize Resize;  // {0, 0}: the user leaves the size
  };
  const TStep steps[] = {
      {"ten in five columns", 5, false, {0, 0}},    {"ten in one column", 1, false, {0, 0}},
      {"ten in two columns", 2, false, {0, 0}},     {"with the header bar", 2, true, {0, 0}},
      {"resized by the user", 2, true, {260, 150}}, {"the user's size is kept", 5, false, {0, 0}},
  };
  TSize kept{-1, -1};
  for (const TStep& k : steps) {
    SCOPED_TRACE(k.Name);
    p->SetColumns(k.Columns);
    p->DropDownHeader()->SetVisible(k.Header);
    p->ShowDropDown();
    Pump();
    ASSERT_TRUE(p->DroppedDown());
    TKitCustomItemSelector* list = p->List();
    ASSERT_NE(list, nullptr);
    TSize panel;
    list->GetPanelSize(panel);
    if (kept.cx > 0) {
      EXPECT_EQ(p->Popup()->Width(), kept.cx);
      EXPECT_EQ(p->Popup()->Height(), kept.cy);
    } else {
      // Width: the list's (panel + 4), at least the edit's less a scroll
      // bar; height: the list's, the bars' and the border.
      const int listWidth = panel.cx + 4;
      const int width = listWidth < p->Width() ? p->Width() - GetSystemMetrics(SM_CXVSCROLL) : listWidth;
      int height = panel.cy + 4 + 2 * p->DropDownBorderWidth();
      if (k.Header) height += p->DropDownHeader()->Height();
      EXPECT_EQ(p->Popup()->Width(), width);
      EXPECT_EQ(p->Popup()->Height(), height);
    }
    if (k.Resize.cx > 0) {
      p->Popup()->SetBounds(p->Popup()->Left(), p->Popup()->Top(), k.Resize.cx, k.Resize.cy);
      kept = k.Resize;
    }
    p->HideDropDown(false);
    Pump();
  }
}

// Enter on the hot item of the open list takes it, and the edit's own
// Enter handling runs as well (its OnKeyDown, the close).
TEST_F(ImagePickerTest, EnterOnTheHotItemAlsoRunsTheEditsEnter) {
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  TKitImagePickerDropDown* p = Make();
  p->SetImages(MakeImages(6));
  p->AddImagesFromImageList();
  p->SetItemIndex(0);
  QList<int> keys;
  p->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { keys << Key; };
  p->SetFocus();
  Pump();
  Key(VK_F4);
  Pump();
  ASSERT_TRUE(p->DroppedDown());
  p->List()->HotNext();
  p->List()->HotNext();
  const int hot = p->List()->ItemHot();
  ASSERT_GT(hot, 0);
  keys.clear();
  // Enter as the pop-up and the list forward it to the edit.
  SendMessage(p->Handle(), WM_KEYDOWN, VK_RETURN, 0);
  Pump();
  EXPECT_EQ(p->ItemIndex(), hot);
  EXPECT_FALSE(p->DroppedDown());
  EXPECT_TRUE(keys.contains(VK_RETURN));
}

// A selection colour style reaches the open list's items as well.
TEST_F(ImagePickerTest, ASelectionStyleReachesTheList) {
  TKitImagePickerDropDown* p = Make();
  p->SetImages(MakeImages(4));
  p->AddImagesFromImageList();
  p->ShowDropDown();
  Pump();
  ASSERT_NE(p->List(), nullptr);
  for (TSelectionColorStyle style : {scWindows7, scWindowsVista, scOffice2007}) {
    SCOPED_TRACE(int(style));
    p->ApplySelectionColorStyle(style);
    EXPECT_EQ(p->List()->ItemAppearance()->ColorStyle(), style);
  }
  p->HideDropDown(false);
  Pump();
}

// Each opening refills the list from the items: with 2,000 items it lays
// the list out once, not once per item (a layout per item makes the
// refill cost grow with the square of the count).
TEST_F(ImagePickerTest, OpeningWithManyItemsLaysTheListOutOnce) {
  TKitImagePickerDropDown* p = Make();
  p->SetImages(MakeImages(10));
  for (int i = 0; i < 2000; ++i) {
    TImageItem* item = p->Items()->Add();
    item->SetCaption(QStringLiteral("Image %1").arg(i));
    item->SetImageIndex(i % 10);
  }
  p->ShowDropDown();
  Pump();
  ASSERT_TRUE(p->DroppedDown());
  p->HideDropDown(true);
  Pump();
  Clock->Advance(1000);
  TSelectorItems* items = p->List()->Items();
  const TNotifyEvent layout = items->OnChange;
  int layouts = 0;
  items->OnChange = [&](TObject* Sender) {
    ++layouts;
    if (layout) layout(Sender);
  };
  p->ShowDropDown();
  Pump();
  ASSERT_TRUE(p->DroppedDown());
  // Once: the opening refilled the list, and not once per item.
  EXPECT_EQ(layouts, 1);
  EXPECT_EQ(items->Count(), 2000);
  p->HideDropDown(true);
  Pump();
  items->OnChange = layout;
}

// An OnSelect that raises an error while the open list is stepped or typed
// into: once the error is told, a click on an image still picks it and
// closes the pop-up.
TEST_F(ImagePickerTest, AnOnSelectThatRaisesLeavesPicksWorking) {
  const TExceptionEvent previous = Application->OnException;
  QStringList errors;
  Application->OnException = [&](TObject*, const Exception& E) { errors << E.Message(); };
  ASSERT_TRUE(ShowAndActivate(Form.get()));
  for (const WORD key : {WORD(VK_DOWN), WORD(VK_END), WORD(VK_RIGHT)}) {
    SCOPED_TRACE(key);
    errors.clear();
    TKitImagePickerDropDown* p = Make();
    p->SetImages(MakeImages(6));
    p->AddImagesFromImageList();
    p->SetItemIndex(0);
    p->SetFocus();
    Pump();
    Key(VK_F4);
    Pump();
    ASSERT_TRUE(p->DroppedDown());
    bool refuse = true;
    p->OnSelect = [&](TObject*) {
      if (!refuse) return;
      refuse = false;
      throw Exception(QStringLiteral("not this one"));
    };
    try {
      Key(key);
    } catch (const Exception& E) {
      errors << E.Message();
    }
    Pump();
    EXPECT_EQ(errors, QStringList{QStringLiteral("not this one")});
    ASSERT_TRUE(p->DroppedDown());
    TCustomItemSelector* panel = p->List()->ItemSelectorPanel();
    const TRect r = panel->Items()->Items(2)->ItemRect;
    Click(panel, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Pump();
    EXPECT_FALSE(p->DroppedDown());
    EXPECT_EQ(p->ItemIndex(), 2);
    delete p;
    Pump();
  }
  Application->OnException = previous;
}
