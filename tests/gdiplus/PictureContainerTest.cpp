// HTML pictures (GIF frames, the animation step, references), the picture
// cache and the picture container.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <memory>

#include "foundation/KitGraphics.h"
#include "gdiplus/PictureContainer.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/gdiplus/GdipFixtures.h"
#include "tests/support/TestSupport.h"

using namespace KitGDIP;
using namespace gdipfixtures;

namespace {

void Load(THTMLPicture& picture, const QByteArray& bytes) {
  TBytesStream stream(bytes);
  picture.LoadFromStream(&stream);
}

// The fixture GIF is 16 by 12 with three frames whose delays are 10, 20 and 30. Frame numbers
// start at 1, so GetFrameTime answers -1 for 0 and for 4, one past the last frame.
TEST(HTMLPicture, FramesAreCountedWithTheirDelaysAndPositions) {
  THTMLPicture gif;
  Load(gif, Gif(TGifOptions{16, 12, {10, 20, 30}}));
  EXPECT_TRUE(gif.IsGIF());
  EXPECT_EQ(gif.FrameCount(), 3);
  EXPECT_EQ(gif.GetFrameTime(1), 10);
  EXPECT_EQ(gif.GetFrameTime(3), 30);
  EXPECT_EQ(gif.GetFrameTime(4), -1);
  EXPECT_EQ(gif.GetFrameTime(0), -1);
  EXPECT_EQ(gif.Width(), 16);
  EXPECT_EQ(gif.Height(), 12);
  EXPECT_EQ(gif.MaxWidth(), 16);
  int changes = 0;
  // SetFrame must raise OnFrameChange exactly once per call; the counter proves it.
  gif.OnFrameChange = [&](TObject*) { ++changes; };
  gif.SetFrame(3);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(gif.FrameXPos(), 4) << "frame 3 is inset by 4";
  EXPECT_EQ(gif.FrameYPos(), 4);
  // Frame 9 does not exist, so FrameXPos falls back to 0.
  gif.SetFrame(9);
  EXPECT_EQ(gif.FrameXPos(), 0) << "beyond the last frame";

  THTMLPicture png;
  Load(png, Png(Quadrants(4, 4)));
  EXPECT_FALSE(png.IsGIF());
  // A picture that is not a GIF reports -1 frames and no frame time, and Step never advances it.
  EXPECT_EQ(png.FrameCount(), -1);
  EXPECT_EQ(png.GetFrameTime(1), -1);
  EXPECT_FALSE(png.Step());
}

TEST(HTMLPicture, FramesFollowTheBlockStructureNotByteLookalikes) {
  // Comments holding 0x2C and 21 F9 04 bytes between each control
  // extension and its image count nothing extra; frames without a control
  // extension count with a delay of 0.
  THTMLPicture commented;
  // The fourth option asks the fixture to put comments between each control extension and its
  // image. The fifth one, set at 67, leaves the control extensions out.
  Load(commented, Gif(TGifOptions{16, 12, {10, 20, 30}, true}));
  EXPECT_EQ(commented.FrameCount(), 3);
  EXPECT_EQ(commented.GetFrameTime(2), 20);
  THTMLPicture plain;
  Load(plain, Gif(TGifOptions{16, 12, {10, 20}, false, true}));
  EXPECT_EQ(plain.FrameCount(), 2);
  EXPECT_EQ(plain.GetFrameTime(2), 0);
  // A last frame whose descriptor is cut short is not counted.
  QByteArray cut = Gif(TGifOptions{16, 12, {10, 20, 30}});
  // The search finds the last graphic control extension. Its 8 bytes are 21 F9 04, four data bytes
  // and the 00 terminator. Keeping 5 more bytes leaves only half of the 10-byte image descriptor
  // that follows.
  const qsizetype last = cut.lastIndexOf("\x21\xF9\x04");
  cut.truncate(last + 8 + 5);
  THTMLPicture truncated;
  Load(truncated, cut);
  EXPECT_EQ(truncated.FrameCount(), 2);
}

TEST(HTMLPicture, StepAdvancesAfterEachFramesDelayInTicksOf100ms) {
  THTMLPicture gif;
  Load(gif, Gif(TGifOptions{16, 12, {10, 20, 30}}));
  ASSERT_EQ(gif.FrameCount(), 3);
  std::vector<int> frames;
  std::vector<bool> advanced;
  // Step is called eight times, and after each call the frame is recorded along with whether Step
  // reported an advance.
  for (int call = 1; call <= 8; ++call) {
    advanced.push_back(gif.Step());
    frames.push_back(gif.Frame());
  }
  // Traced: frame 1 holds for calls 1 and 2, and call 3 moves to frame 2. Call 5 moves to frame 3,
  // and call 8 wraps back to frame 1. The 10, 20 and 30 delays therefore hold their frames for
  // two, two and three calls.
  EXPECT_EQ(frames, (std::vector<int>{1, 1, 2, 2, 3, 3, 3, 1}));
  EXPECT_EQ(advanced, (std::vector<bool>{false, false, true, false, true, false, false, true}));
  // After the wrap, frame 1 is shown again, and it has no inset.
  EXPECT_EQ(gif.FrameXPos(), 0);

  gif.SetFrame(3);
  // FrameNext wraps from the last frame to the first, and FramePrev wraps from the first frame
  // back to the last.
  gif.FrameNext();
  EXPECT_EQ(gif.Frame(), 1);
  gif.FramePrev();
  EXPECT_EQ(gif.Frame(), 3);
  gif.SetFrame(2);
  gif.FramePrev();
  EXPECT_EQ(gif.Frame(), 1);
}

TEST(HTMLPicture, LoadingNewContentResetsTheAnimation) {
  THTMLPicture gif;
  Load(gif, Gif(TGifOptions{16, 12, {10, 10, 10}}));
  ASSERT_EQ(gif.FrameCount(), 3);
  // With three delays of 10, the third Step is the one that reaches frame 2. This matches the two
  // calls frame 1 holds in the trace above.
  for (int i = 0; i < 3; ++i) gif.Step();
  ASSERT_EQ(gif.Frame(), 2);
  // Loading into the same picture must drop the old frame position and the old elapsed delay.
  Load(gif, Gif(TGifOptions{16, 12, {50, 50}}));
  EXPECT_EQ(gif.Frame(), 1);
  EXPECT_EQ(gif.FrameCount(), 2);
  EXPECT_FALSE(gif.Step()) << "the new delays count from the start";
}

TEST(HTMLPicture, DrawShowsTheCurrentFrameComposedOnTheScreen) {
  THTMLPicture gif;
  Load(gif, Gif(TGifOptions{16, 12, {10, 10, 10}}));
  const auto drawn = [&](int frame) {
    gif.SetFrame(frame);
    // The surface is 32 by 24, twice the picture's size, so one picture pixel covers two surface
    // pixels and (16, 12) is the centre.
    auto surface = std::make_unique<TSurface>(32, 24, Qt::black);
    surface->Canvas()->StretchDraw(TRect(0, 0, 32, 24), &gif);
    return surface;
  };
  auto first = drawn(1), second = drawn(2), third = drawn(3);
  first->Save(PictureFolder() + "/html-gif-frame1.png");
  second->Save(PictureFolder() + "/html-gif-frame2.png");
  third->Save(PictureFolder() + "/html-gif-frame3.png");
  // Near compares with a tolerance of 30. Frames 1, 2 and 3 are red, green and blue in the
  // fixture.
  EXPECT_TRUE(Near(first->At(16, 12), QColor(255, 0, 0), 30));
  EXPECT_TRUE(Near(second->At(16, 12), QColor(0, 255, 0), 30));
  EXPECT_TRUE(Near(second->At(1, 1), QColor(255, 0, 0), 30)) << "frame 1 shows around frame 2";
  EXPECT_TRUE(Near(third->At(16, 12), QColor(0, 0, 255), 30));
  // Frame 3 is inset by 4 picture pixels, which is 8 on the surface, and frame 2 by 2, which is 4.
  // Surface point (5, 5) therefore shows frame 2's green around frame 3.
  EXPECT_TRUE(Near(third->At(5, 5), QColor(0, 255, 0), 30));
}

TEST(HTMLPicture, ReferencesSetTheIdAndWebAddressesAreRecorded) {
  THTMLPicture byResource;
  byResource.LoadFromURL(QStringLiteral("res://Logo"));
  EXPECT_EQ(byResource.ID(), QStringLiteral("res://Logo"));
  EXPECT_EQ(byResource.Width(), 8);
  EXPECT_FALSE(byResource.Empty());

  testsupport::TempDir dir;
  const QString file = WriteFile(dir.File(QStringLiteral("f.gif")), Gif(TGifOptions{}));
  THTMLPicture byFile;
  byFile.LoadFromURL(QStringLiteral("File://") + file);
  EXPECT_EQ(byFile.ID(), QStringLiteral("File://") + file);
  EXPECT_EQ(byFile.FrameCount(), 1);

  THTMLPicture web;
  // The .invalid top-level domain never resolves. A synchronous load therefore ends empty and not
  // busy, but it still records both the ID and the URL.
  web.SetAsynch(false);
  web.LoadFromURL(QStringLiteral("https://example.invalid/a.png"));
  EXPECT_EQ(web.ID(), QStringLiteral("https://example.invalid/a.png"));
  EXPECT_EQ(web.URL(), QStringLiteral("https://example.invalid/a.png"));
  EXPECT_TRUE(web.Empty());
  EXPECT_FALSE(web.Busy());

  THTMLPicture background;
  // Pictures load asynchronously by default. While a background request runs, the ID stays empty
  // and further requests are ignored.
  EXPECT_TRUE(background.Asynch());
  background.LoadFromURL(QStringLiteral("https://example.invalid/b.png"));
  EXPECT_TRUE(background.Busy());
  EXPECT_TRUE(background.ID().isEmpty()) << "a background request leaves the id";
  background.LoadFromURL(QStringLiteral("https://example.invalid/c.png"));
  EXPECT_EQ(background.URL(), QStringLiteral("https://example.invalid/b.png")) << "one request at most";
  // The thread ends at once and frees itself.
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }

  THTMLPicture none;
  // Both prefixes with no name after them leave the picture empty.
  none.LoadFromURL(QStringLiteral("RES://"));
  none.LoadFromURL(QStringLiteral("FILE://"));
  EXPECT_TRUE(none.Empty());
  // MessageOf gives "no exception" when the lambda returns normally, so any other text means that
  // loading resource ID 4711 threw.
  EXPECT_NE(testsupport::MessageOf([] {
              THTMLPicture p;
              p.LoadFromResourceID(0, 4711);
            }),
            QStringLiteral("no exception"));
}

TEST(HTMLPicture, AssignCopiesContentFrameAndIdentity) {
  THTMLPicture source;
  Load(source, Gif(TGifOptions{16, 12, {10, 20, 30}}));
  source.SetID(QStringLiteral("pic"));
  source.SetStretch(true);
  source.SetFrame(2);
  THTMLPicture copy;
  // Assign copies the content, ID, stretch flag and current frame. Frame 2's inset of 2 comes
  // along with the frame.
  copy.Assign(&source);
  EXPECT_EQ(copy.ID(), QStringLiteral("pic"));
  EXPECT_TRUE(copy.Stretch());
  EXPECT_EQ(copy.Frame(), 2);
  EXPECT_EQ(copy.FrameCount(), 3);
  EXPECT_EQ(copy.FrameXPos(), 2);
  // Assigning null clears the stream and resets the frame to 1. Assigning a bitmap takes its size,
  // but the result is not a GIF, so FrameCount gives -1.
  copy.Assign(nullptr);
  EXPECT_EQ(copy.Datastream().Size(), 0);
  EXPECT_EQ(copy.Frame(), 1);
  TBitmap bitmap(6, 5);
  copy.Assign(&bitmap);
  EXPECT_EQ(copy.Width(), 6);
  EXPECT_EQ(copy.FrameCount(), -1);
}

// Given itself, a picture keeps what it holds, as the other pictures do.
TEST(HTMLPicture, AssigningAPictureToItselfChangesNothing) {
  THTMLPicture gif;
  Load(gif, Gif(TGifOptions{16, 12, {10, 20, 30}}));
  gif.SetID(QStringLiteral("pic"));
  gif.SetFrame(2);
  const QByteArray bytes = gif.Datastream().Bytes();
  // Self-assignment must not clear the source before reading it. The bytes, ID, frame, frame count
  // and width are all checked afterwards.
  gif.Assign(&gif);
  EXPECT_FALSE(gif.Empty());
  EXPECT_EQ(gif.Datastream().Bytes(), bytes);
  EXPECT_EQ(gif.ID(), QStringLiteral("pic"));
  EXPECT_EQ(gif.Frame(), 2);
  EXPECT_EQ(gif.FrameCount(), 3);
  EXPECT_EQ(gif.Width(), 16);
}

TEST(HTMLPictureCache, FindsByExactIdAndAnimatesEveryPicture) {
  auto cache = std::make_unique<THTMLPictureCache>();
  // Pictures made by the cache start asynchronous. The second one is switched to synchronous so
  // its web address becomes its ID at once.
  THTMLPicture* a = cache->AddPicture();
  EXPECT_TRUE(a->Asynch());
  a->LoadFromURL(QStringLiteral("res://logo"));
  THTMLPicture* b = cache->AddPicture();
  b->SetAsynch(false);
  b->LoadFromURL(QStringLiteral("http://example.invalid/x.gif"));
  EXPECT_EQ(cache->FindPicture(QStringLiteral("res://logo")), a);
  // FindPicture matches the ID with exact case, unlike the container's name lookup.
  EXPECT_EQ(cache->FindPicture(QStringLiteral("RES://LOGO")), nullptr) << "exact case";
  EXPECT_EQ(cache->FindPicture(QStringLiteral("http://example.invalid/x.gif")), b);
  EXPECT_EQ(cache->GetPicture(1), b);

  THTMLPicture* gif = cache->AddPicture();
  Load(*gif, Gif(TGifOptions{16, 12, {10, 10}}));
  gif->FrameCount();
  int advanced = 0;
  for (int tick = 0; tick < 10; ++tick)
    if (cache->Animate()) ++advanced;
  EXPECT_GE(advanced, 4);
  cache->SetPicture(0, new THTMLPicture());  // the replaced picture is freed
  cache->ClearPictures();
  EXPECT_EQ(cache->Count(), 0);
}

// A picture moved to another place of the cache is listed twice for a while;
// it is freed once, when its last place goes.
TEST(HTMLPictureCache, APictureListedTwiceIsFreedOnce) {
  THTMLPictureCache cache;
  THTMLPicture* a = cache.AddPicture();
  THTMLPicture* b = cache.AddPicture();
  a->SetID(QStringLiteral("a"));
  b->SetID(QStringLiteral("b"));
  cache.SetPicture(0, b);  // a is freed, b now stands at 0 and at 1
  ASSERT_EQ(cache.Count(), 2);
  EXPECT_EQ(cache.FindPicture(QStringLiteral("a")), nullptr);
  cache.Delete(1);
  ASSERT_EQ(cache.FindPicture(QStringLiteral("b")), b) << "still listed at 0: not freed";
  EXPECT_EQ(b->ID(), QStringLiteral("b"));
  // Adding b again lists it at both 0 and 1 once more, so ClearPictures must free it only once.
  cache.Add(b);
  cache.ClearPictures();
  EXPECT_EQ(cache.Count(), 0);
}

TEST(HTMLPictureCache, FrameTablesAreParsedOncePerContent) {
  THTMLPictureCache cache;
  for (int i = 0; i < 5; ++i) Load(*cache.AddPicture(), Gif(TGifOptions{16, 12, {10, 20, 30, 40}}));
  // Five pictures over 100 ticks run many Steps each, yet every frame table is built only once per
  // loaded content.
  for (int tick = 0; tick < 100; ++tick) cache.Animate();
  for (int i = 0; i < cache.Count(); ++i) EXPECT_EQ(cache.GetPicture(i)->FrameTableBuilds(), 1);
}

// A picture whose instances are counted, for the container's scratch
// pictures.
class TCountedPicture : public THTMLPicture {
 public:
  TF_DECLARE_PUBLISHED(TCountedPicture)
  static inline int Alive = 0;
  TCountedPicture() { ++Alive; }
  ~TCountedPicture() override { --Alive; }
};
TF_PUBLISHED(TCountedPicture, THTMLPicture) { return TPublished<TCountedPicture>(); }

class TCountedItem : public TPictureItem {
 public:
  using TPictureItem::TPictureItem;

 protected:
  // Items of this class hold counted pictures, so the container's scratch copies made from such an
  // item are counted too.
  std::unique_ptr<TGraphic> CreatePicture() override { return std::make_unique<TCountedPicture>(); }
};

TEST(PictureContainer, FindsByNameWithoutCaseAndKeepsOneScratchPicture) {
  TPictureContainer container(nullptr);
  TPictureItem* logo = container.Items()->Add();
  logo->SetName(QStringLiteral("Logo"));
  static_cast<THTMLPicture*>(logo->Picture())->LoadFromURL(QStringLiteral("RES://LOGO"));
  TPictureItem* other = container.Items()->Add();
  other->SetName(QStringLiteral("Other"));
  // FindPicture in the container matches names regardless of case.
  EXPECT_EQ(container.FindPicture(QStringLiteral("LOGO")), logo->Picture());
  EXPECT_EQ(container.FindPicture(QStringLiteral("logo")), logo->Picture());
  EXPECT_EQ(container.FindPicture(QStringLiteral("missing")), nullptr);
  TPicture* first = container.FindBitmap(QStringLiteral("logo"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Width(), 8);
  EXPECT_EQ(container.FindBitmap(QStringLiteral("missing")), nullptr);
  EXPECT_EQ(container.Version(), QStringLiteral("2.1.1.0"));
  // Version is fixed, and SetVersion leaves it unchanged.
  container.SetVersion(QStringLiteral("9.9.9.9"));
  EXPECT_EQ(container.Version(), QStringLiteral("2.1.1.0"));

  // Scratch pictures: each FindBitmap or Bitmap frees the one before.
  TPictureContainer counted(nullptr);
  auto* item = new TCountedItem(counted.Items());
  item->SetName(QStringLiteral("c"));
  static_cast<THTMLPicture*>(item->Picture())->LoadFromURL(QStringLiteral("RES://LOGO"));
  // One picture is alive at this point: the item's own.
  ASSERT_EQ(TCountedPicture::Alive, 1);
  TPicture* one = counted.FindBitmap(QStringLiteral("C"));
  // FindBitmap makes a scratch picture, raising the count to 2. The next FindBitmap or Bitmap
  // frees it and makes another, so the count stays at 2.
  EXPECT_EQ(TCountedPicture::Alive, 2);
  TPicture* two = counted.FindBitmap(QStringLiteral("c"));
  EXPECT_NE(one, nullptr);
  EXPECT_NE(two, nullptr);
  EXPECT_EQ(TCountedPicture::Alive, 2) << "the first scratch picture was freed";
  item->Bitmap();
  EXPECT_EQ(TCountedPicture::Alive, 2);
  EXPECT_EQ(item->Container(), &counted);
}

TEST(PictureContainer, RegisteredControlsAreRepaintedAndForgottenWhenTheyDie) {
  TPictureContainer container(nullptr);
  int changes = 0;
  container.OnChange = [&](TObject*) { ++changes; };
  {
    auto label = std::make_unique<TLabel>(nullptr);
    container.RegisterControl(label.get());
    // Registering the same control twice keeps two entries.
    container.RegisterControl(label.get());
    EXPECT_EQ(container.ControlCount(), 2);
    container.Changed();
    EXPECT_EQ(changes, 1);
  }
  // Destroying the label must remove all of its entries, duplicates included. Otherwise the
  // Changed at 337 would reach freed memory.
  EXPECT_EQ(container.ControlCount(), 0) << "every entry of the dead control went";
  container.Changed();  // touches no freed control
  EXPECT_EQ(changes, 2);
}

TEST(PictureContainer, ItemsCopyAndStreamWithTheirPictures) {
  TPictureContainer container(nullptr);
  TPictureItem* item = container.Items()->Add();
  item->SetName(QStringLiteral("Anim"));
  item->SetTag(7);
  Load(*static_cast<THTMLPicture*>(item->Picture()), Gif(TGifOptions{16, 12, {10, 20}}));
  // Assigning a container to an item is refused with an EInvalidCast, which the message text must
  // name.
  EXPECT_NE(testsupport::MessageOf([&] { item->Assign(&container); }).indexOf(QStringLiteral("EInvalidCast")), -1);

  TPictureContainer other(nullptr);
  // SetItems copies the items with their names, tags and pictures, so the copy keeps both frames.
  other.SetItems(container.Items());
  ASSERT_EQ(other.Items()->Count(), 1);
  EXPECT_EQ(other.Items()->Items(0)->Name(), QStringLiteral("Anim"));
  EXPECT_EQ(other.Items()->Items(0)->Tag(), 7);
  auto* copied = static_cast<THTMLPicture*>(other.Items()->Items(0)->Picture());
  EXPECT_EQ(copied->FrameCount(), 2);
  // The first Animate tick advances no frame, in line with frame 1 holding two Steps.
  EXPECT_EQ(other.Items()->Animate(), false);

  TMemoryStream stream;
  // Writing the container and reading it back must restore the item's name and the picture's exact
  // bytes.
  stream.WriteComponent(&container);
  stream.SetPosition(0);
  TPictureContainer read(nullptr);
  stream.ReadComponent(&read);
  ASSERT_EQ(read.Items()->Count(), 1);
  auto* back = static_cast<THTMLPicture*>(read.Items()->Items(0)->Picture());
  EXPECT_EQ(back->FrameCount(), 2);
  EXPECT_EQ(back->Datastream().Bytes(), static_cast<THTMLPicture*>(item->Picture())->Datastream().Bytes());
  EXPECT_EQ(read.Items()->Items(0)->Name(), QStringLiteral("Anim"));
}

}  // namespace

namespace {

TEST(PictureContainer, TheDrawingFacadeFindsNamedPicturesWithTheirScale) {
  TPictureContainer container(nullptr);
  TPictureItem* scaled = container.Items()->Add();
  scaled->SetName(QStringLiteral("Logo_2"));
  // Only "Logo_2" exists, so "Logo" is found only when scaling is enabled and the scale is 2. With
  // the flag false, or a scale of 1.5, the name finds nothing.
  static_cast<THTMLPicture*>(scaled->Picture())->LoadFromURL(QStringLiteral("RES://LOGO"));
  // Only the picture for scale 2 exists: found with the scale applied,
  // not by the plain name.
  EXPECT_NE(TKitGraphics::GetBitmapFromPictureContainer(&container, QStringLiteral("Logo"), true, 2.0f), nullptr);
  EXPECT_EQ(TKitGraphics::GetBitmapFromPictureContainer(&container, QStringLiteral("Logo"), false, 2.0f), nullptr);
  EXPECT_EQ(TKitGraphics::GetBitmapFromPictureContainer(&container, QStringLiteral("Logo"), true, 1.5f), nullptr);
  // A null container or an empty name gives null rather than failing.
  EXPECT_EQ(TKitGraphics::GetBitmapFromPictureContainer(nullptr, QStringLiteral("Logo"), true, 2.0f), nullptr);
  EXPECT_EQ(TKitGraphics::GetBitmapFromPictureContainer(&container, QString(), true, 2.0f), nullptr);

  auto g = TKitGraphics::CreateBitmapCanvas(20, 20, false, true);
  // The canvas is filled white first, so any pixel that is not white afterwards was drawn by
  // DrawBitmapWithName.
  g->Bitmap()->Canvas()->Brush()->SetColor(0xFFFFFF);
  g->Bitmap()->Canvas()->FillRect(TRect(0, 0, 20, 20));
  g->SetPictureContainer(&container);
  g->DrawBitmapWithName(TRectF(0, 0, 20, 20), QStringLiteral("Logo"), true, 2.0f, false, true, false, false);
  int drawn = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) drawn += g->Bitmap()->Canvas()->Pixels(x, y) != TColor(0xFFFFFF) ? 1 : 0;
  EXPECT_GT(drawn, 0);
}

}  // namespace
