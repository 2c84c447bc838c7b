// Where the runtime stands in for libgdiplus: GDI handles of the layer
// (regions, bitmaps, fonts, lent device contexts), widening, region data,
// containers with rectangles, page scales, warps and font lookups.

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

#include "platform/gdiplusapi/GdiPlusRuntime.h"
#include "tests/platform/gdiplusapi/GdiPlusTestSupport.h"

namespace {

// A started runtime and a 20 x 20 PARGB bitmap with its graphics.
class GdiPlusHandles : public ::testing::Test {
 protected:
  // Every test needs the loaded library, a started user and a surface to draw on, so any failure
  // here stops the test. The bitmap wraps `image_.bits()`, so `image_` must outlive it. `TearDown`
  // undoes the steps in reverse: graphics, then bitmap, then the shared start.
  void SetUp() override {
    ASSERT_NE(GdiplusLibrary(), nullptr);
    GdiplusStartupInput input;
    ASSERT_EQ(GdiplusStartupShared(&token_, &input, nullptr), Ok);
    image_ = QImage(20, 20, QImage::Format_ARGB32_Premultiplied);
    // Opaque white, so any pixel that drawing did not touch later compares equal to `0xFFFFFFFF`.
    image_.fill(0xFFFFFFFF);
    // The stride comes from `bytesPerLine`, and PARGB matches `Format_ARGB32_Premultiplied`. GDI+
    // therefore draws into the same memory that `image_.pixel` reads, once the graphics has been
    // flushed.
    ASSERT_EQ(GDIP(GdipCreateBitmapFromScan0)(20, 20, int(image_.bytesPerLine()),
                                              PixelFormat32bppPARGB, image_.bits(), &bitmap_),
              Ok);
    ASSERT_EQ(GDIP(GdipGetImageGraphicsContext)(bitmap_, &graphics_), Ok);
  }
  void TearDown() override {
    GDIP(GdipDeleteGraphics)(graphics_);
    GDIP(GdipDisposeImage)(bitmap_);
    GdiplusShutdownShared(token_);
  }
  // Passing a null graphics tests the point in the region's own coordinates. `EXPECT` rather than
  // `ASSERT` lets a failing call report and still return false.
  bool Visible(GpRegion* region, int x, int y) {
    BOOL visible = FALSE;
    EXPECT_EQ(GDIP(GdipIsVisibleRegionPointI)(region, x, y, nullptr, &visible), Ok);
    return visible != FALSE;
  }

  // Filled by the start in `SetUp` and handed back in `TearDown`.
  ULONG_PTR token_ = 0;
  QImage image_;
  GpBitmap* bitmap_ = nullptr;
  GpGraphics* graphics_ = nullptr;
};

TEST_F(GdiPlusHandles, RegionsComeFromAndGoToTheLayersRegions) {
  HRGN hrgn = CreateRectRgn(2, 2, 6, 6);
  GpRegion* region = nullptr;
  ASSERT_EQ(GDIP(GdipCreateRegionHrgn)(hrgn, &region), Ok);
  // `CreateRectRgn` leaves out its right and bottom edges, so (2,2,6,6) covers 2..5 on each axis:
  // (3,3) lies inside and (6,6) does not.
  EXPECT_TRUE(Visible(region, 3, 3));
  EXPECT_FALSE(Visible(region, 6, 6));
  // A handle that is no region is refused (the library would read it as one
  // of its own objects).
  GpRegion* none = reinterpret_cast<GpRegion*>(this);
  // `none` starts as a non-null pointer, so the check below shows that the refused call wrote
  // nullptr to its output.
  EXPECT_EQ(GDIP(GdipCreateRegionHrgn)(reinterpret_cast<HRGN>(0x777), &none), InvalidParameter);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(GDIP(GdipSetClipHrgn)(graphics_, reinterpret_cast<HRGN>(0x777), CombineModeReplace),
            InvalidParameter);

  // The fill below covers the whole 20 x 20 bitmap, but the clip keeps only 2..5. So (2,2) and
  // (5,5) turn red while (6,5), one past the right edge, stays white.
  ASSERT_EQ(GDIP(GdipSetClipHrgn)(graphics_, hrgn, CombineModeReplace), Ok);
  GpSolidFill* red = nullptr;
  GDIP(GdipCreateSolidFill)(0xFFFF0000, &red);
  GDIP(GdipFillRectangleI)(graphics_, red, 0, 0, 20, 20);
  // The pixels of `image_` are read only after a synchronous flush, so that the fill has reached
  // the shared memory.
  GDIP(GdipFlush)(graphics_, FlushIntentionSync);
  EXPECT_EQ(image_.pixel(2, 2), 0xFFFF0000u);
  EXPECT_EQ(image_.pixel(5, 5), 0xFFFF0000u);
  EXPECT_EQ(image_.pixel(6, 5), 0xFFFFFFFFu);
  GDIP(GdipDeleteBrush)(red);

  // Back out in device pixels: the world transform applies.
  ASSERT_EQ(GDIP(GdipTranslateWorldTransform)(graphics_, 3, 1, MatrixOrderAppend), Ok);
  HRGN out = nullptr;
  // With the (3,1) translation appended, the region's 2..6 maps to 5..9 across and 3..7 down,
  // which is the box checked below.
  ASSERT_EQ(GDIP(GdipGetRegionHRgn)(region, graphics_, &out), Ok);
  RECT box{};
  EXPECT_EQ(GetRgnBox(out, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.top, 3);
  EXPECT_EQ(box.right, 9);
  EXPECT_EQ(box.bottom, 7);
  DeleteObject(out);
  GDIP(GdipSetInfinite)(region);
  // `out` is set to a non-null value first, so the nullptr check proves the call wrote it.
  out = reinterpret_cast<HRGN>(this);
  EXPECT_EQ(GDIP(GdipGetRegionHRgn)(region, graphics_, &out), Ok);
  EXPECT_EQ(out, nullptr);  // an infinite region has no handle
  GDIP(GdipDeleteRegion)(region);
  DeleteObject(hrgn);
}

TEST_F(GdiPlusHandles, BitmapsComeFromAndGoToTheLayersBitmaps) {
  QImage source(2, 2, QImage::Format_ARGB32_Premultiplied);
  // Alpha 0x80 on a colour that has no alpha in the GDI bitmap shows whether the conversion drops
  // the alpha channel.
  source.fill(0x80402010);  // half transparent: a GDI bitmap has no alpha
  source.setPixel(1, 1, 0xFF00FF00);
  HBITMAP hbm = CreateBitmapFromImage(source);
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GDIP(GdipCreateBitmapFromHBITMAP)(hbm, nullptr, &bitmap), Ok);
  PixelFormat format = 0;
  GDIP(GdipGetImagePixelFormat)(bitmap, &format);
  // The bitmap comes back as 32bppRGB, so pixel (0,0) reads with alpha 0xFF although its source
  // was half transparent.
  EXPECT_EQ(format, PixelFormat32bppRGB);
  ARGB pixel = 0;
  GDIP(GdipBitmapGetPixel)(bitmap, 1, 1, &pixel);
  EXPECT_EQ(pixel, 0xFF00FF00u);
  GDIP(GdipBitmapGetPixel)(bitmap, 0, 0, &pixel);
  EXPECT_EQ(pixel >> 24, 0xFFu);
  GDIP(GdipDisposeImage)(bitmap);
  DeleteObject(hbm);
  // 0x99 is no bitmap handle of the layer. `bitmap` still holds the disposed pointer at this
  // point, so the nullptr check shows the refusal cleared it.
  EXPECT_EQ(GDIP(GdipCreateBitmapFromHBITMAP)(reinterpret_cast<HBITMAP>(0x99), nullptr, &bitmap),
            InvalidParameter);
  EXPECT_EQ(bitmap, nullptr);

  GpBitmap* argb = nullptr;
  // A stride of 0 with no memory lets the library allocate the 2 x 1 pixels itself.
  GDIP(GdipCreateBitmapFromScan0)(2, 1, 0, PixelFormat32bppARGB, nullptr, &argb);
  GDIP(GdipBitmapSetPixel)(argb, 0, 0, 0x800000FF);  // half blue
  HBITMAP out = nullptr;
  // The last argument is the background colour, opaque white. Half-alpha blue over white keeps
  // blue at 255 and leaves red near 255 * 127 / 255, about 127. Pixel (1,0) was never set, so only
  // the white background shows there.
  ASSERT_EQ(GDIP(GdipCreateHBITMAPFromBitmap)(argb, &out, 0xFFFFFFFF), Ok);
  const QImage* pixels = GetBitmapImage(out);
  ASSERT_NE(pixels, nullptr);
  const QRgb mixed = pixels->pixel(0, 0);
  EXPECT_NEAR(qRed(mixed), 127, 2);   // blue over the white background
  EXPECT_EQ(qBlue(mixed), 255);
  EXPECT_EQ(pixels->pixel(1, 0), 0xFFFFFFFFu);
  DeleteObject(out);
  GDIP(GdipDisposeImage)(argb);
}

TEST_F(GdiPlusHandles, FontsComeFromTheDcsSelectedFont) {
  QImage surface(4, 4, QImage::Format_ARGB32_Premultiplied);
  HDC dc = CreateImageDC(&surface);
  // A negative height of -20 asks for a character height of 20, which the GDI+ font reports as its
  // size.
  HFONT hfont = CreateFontW(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                            u"DejaVu Sans Mono");
  SelectObject(dc, hfont);
  GpFont* font = nullptr;
  ASSERT_EQ(GDIP(GdipCreateFontFromDC)(dc, &font), Ok);
  REAL size = 0;
  GDIP(GdipGetFontSize)(font, &size);
  EXPECT_EQ(size, 20.0f);
  GDIP(GdipDeleteFont)(font);
  DeleteDC(dc);
  DeleteObject(hfont);
  // 0x55 is no DC of the layer, so no font can be read from it.
  EXPECT_EQ(GDIP(GdipCreateFontFromDC)(reinterpret_cast<HDC>(0x55), &font), InvalidParameter);
}

TEST_F(GdiPlusHandles, FamiliesOfUnknownNamesAreNotFound) {
  GpFontFamily* family = nullptr;
  // An unknown name yields `FontFamilyNotFound`, and the output is cleared rather than left
  // holding anything.
  EXPECT_EQ(GDIP(GdipCreateFontFamilyFromName)(u"Quite Unknown Face", nullptr, &family),
            FontFamilyNotFound);
  EXPECT_EQ(family, nullptr);
  ASSERT_EQ(GDIP(GdipCreateFontFamilyFromName)(u"Courier New", nullptr, &family), Ok);
  // 32 characters, the face-name length the family name is written into.
  WCHAR name[32] = {};
  GDIP(GdipGetFamilyName)(family, name, 0);
  EXPECT_EQ(QString::fromUtf16(name), QStringLiteral("Liberation Mono"));
  GDIP(GdipDeleteFontFamily)(family);
  // A name given in capitals is still found.
  ASSERT_EQ(GDIP(GdipCreateFontFamilyFromName)(u"DEJAVU SERIF", nullptr, &family), Ok);
  GDIP(GdipDeleteFontFamily)(family);
}

TEST_F(GdiPlusHandles, AGraphicsOfADcLendsADcOfTheLayer) {
  QImage surface(10, 10, QImage::Format_ARGB32_Premultiplied);
  surface.fill(0xFFFFFFFF);
  HDC dc = CreateImageDC(&surface);
  // The viewport origin (2,3) must carry over to the lent DC: its (0,0) lands on surface pixel
  // (2,3), as checked below.
  SetViewportOrgEx(dc, 2, 3, nullptr);
  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GDIP(GdipCreateFromHDC)(dc, &graphics), Ok);
  HDC lent = nullptr;
  ASSERT_EQ(GDIP(GdipGetDC)(graphics, &lent), Ok);
  ASSERT_NE(lent, nullptr);
  EXPECT_EQ(GetDCImage(lent), &surface);
  HDC again = nullptr;
  // While a DC is lent, the graphics refuses to lend another one.
  EXPECT_EQ(GDIP(GdipGetDC)(graphics, &again), ObjectBusy);
  SetPixel(lent, 0, 0, RGB(0, 0, 255));
  EXPECT_EQ(surface.pixel(2, 3), 0xFF0000FFu);
  // Only the lent DC can be handed back, and only once. The DC the graphics was made from is
  // refused, and so is a second release.
  EXPECT_EQ(GDIP(GdipReleaseDC)(graphics, dc), InvalidParameter);  // not the lent one
  EXPECT_EQ(GDIP(GdipReleaseDC)(graphics, lent), Ok);
  EXPECT_EQ(GDIP(GdipReleaseDC)(graphics, lent), InvalidParameter);
  // A DC never given back goes with its graphics.
  ASSERT_EQ(GDIP(GdipGetDC)(graphics, &lent), Ok);
  // Deleting the graphics while its DC is still lent also ends that DC, so it no longer reaches
  // the surface.
  EXPECT_EQ(GDIP(GdipDeleteGraphics)(graphics), Ok);
  EXPECT_EQ(GetDCImage(lent), nullptr);
  DeleteDC(dc);

  // `none` starts non-null. A graphics made on a bitmap has no layer DC to lend.
  HDC none = reinterpret_cast<HDC>(this);
  EXPECT_EQ(GDIP(GdipGetDC)(graphics_, &none), NotImplemented);  // a graphics of a bitmap
}

TEST_F(GdiPlusHandles, PathsWidenToTheOutlineOfTheirStroke) {
  GpPath* path = nullptr;
  GDIP(GdipCreatePath)(FillModeAlternate, &path);
  GDIP(GdipAddPathLine)(path, 0, 10, 40, 10);
  GpPen* pen = nullptr;
  GDIP(GdipCreatePen1)(0xFF000000, 4, UnitWorld, &pen);
  GpMatrix* twice = nullptr;
  GDIP(GdipCreateMatrix2)(2, 0, 0, 2, 0, 0, &twice);
  // The matrix scales the line from 0..40 at y 10 to 0..80 at y 20. The 4-wide pen then adds 2 on
  // each side: Y 18, height 4, width 80 with no growth at the ends.
  ASSERT_EQ(GDIP(GdipWidenPath)(path, pen, twice, 0.25f), Ok);
  GpRectF bounds{};
  GDIP(GdipGetPathWorldBounds)(path, &bounds, nullptr, nullptr);
  EXPECT_NEAR(bounds.X, 0, 0.01);
  EXPECT_NEAR(bounds.Width, 80, 0.01);   // the matrix first, then the pen
  EXPECT_NEAR(bounds.Y, 18, 0.01);
  EXPECT_NEAR(bounds.Height, 4, 0.01);
  FillMode mode = FillModeAlternate;
  GDIP(GdipGetPathFillMode)(path, &mode);
  // The widened outline comes back with the winding fill mode, and (40,19) lies inside the
  // stroke's band of 18..22.
  EXPECT_EQ(mode, FillModeWinding);
  BOOL inside = FALSE;
  GDIP(GdipIsVisiblePathPoint)(path, 40, 19, nullptr, &inside);
  EXPECT_TRUE(inside);

  // Dashes become separate figures.
  GDIP(GdipResetPath)(path);
  GDIP(GdipAddPathLine)(path, 0, 0, 40, 0);
  GDIP(GdipSetPenDashStyle)(pen, DashStyleDash);
  // A dash is three pen widths long and a gap is one. With a 4-wide pen, the 40-long line breaks
  // into pieces starting at 0, 16 and 32.
  ASSERT_EQ(GDIP(GdipWidenPath)(path, pen, nullptr, 0.25f), Ok);
  GpPathIterator* iterator = nullptr;
  GDIP(GdipCreatePathIter)(&iterator, path);
  INT figures = 0;
  GDIP(GdipPathIterGetSubpathCount)(iterator, &figures);
  EXPECT_GE(figures, 3);
  GDIP(GdipDeletePathIter)(iterator);
  // Widening needs a pen; a null pen is refused.
  EXPECT_EQ(GDIP(GdipWidenPath)(path, nullptr, nullptr, 0.25f), InvalidParameter);
  GDIP(GdipDeleteMatrix)(twice);
  GDIP(GdipDeletePen)(pen);
  GDIP(GdipDeletePath)(path);
}

TEST_F(GdiPlusHandles, RegionsOfSeveralRectanglesKeepAllOfThemInTheirData) {
  GpRegion* region = nullptr;
  // `a` covers 1..3, `b` covers 6..7 across and 1..2 down, and `c` covers 2..7 on both axes. The
  // probes below include points in one or two of them ((2,2), (7,2), (5,5), (7,7)) and points in
  // none ((9,9), (0,0), (5,1)).
  const GpRect a{1, 1, 3, 3}, b{6, 1, 2, 2}, c{2, 2, 6, 6};
  GDIP(GdipCreateRegionRectI)(&a, &region);
  GDIP(GdipCombineRegionRectI)(region, &b, CombineModeUnion);
  GDIP(GdipCombineRegionRectI)(region, &c, CombineModeUnion);
  UINT size = 0;
  // The size is asked for first. The buffer is made exactly that large, and the call must report
  // that it filled all of it.
  ASSERT_EQ(GDIP(GdipGetRegionDataSize)(region, &size), Ok);
  std::vector<BYTE> data(size);
  UINT filled = 0;
  ASSERT_EQ(GDIP(GdipGetRegionData)(region, data.data(), size, &filled), Ok);
  EXPECT_EQ(filled, size);
  GpRegion* copy = nullptr;
  // The copy, rebuilt from the bytes alone, must agree with the source region at every probe, so
  // no rectangle was lost from the data.
  ASSERT_EQ(GDIP(GdipCreateRegionRgnData)(data.data(), INT(size), &copy), Ok);
  for (auto [x, y] : {std::pair{2, 2}, {7, 2}, {5, 5}, {7, 7}, {9, 9}, {0, 0}, {5, 1}})
    EXPECT_EQ(Visible(copy, x, y), Visible(region, x, y)) << x << "," << y;
  // A null buffer is refused even when the size given matches.
  EXPECT_EQ(GDIP(GdipGetRegionData)(region, nullptr, size, &filled), InvalidParameter);
  GDIP(GdipDeleteRegion)(copy);
  GDIP(GdipDeleteRegion)(region);
}

TEST_F(GdiPlusHandles, ContainersMapTheirRectangles) {
  GraphicsContainer container = 0;
  const GpRect dst{10, 10, 10, 10}, src{0, 0, 5, 5};
  // The 5 x 5 source maps onto the 10 x 10 destination at (10,10): scale 2, offset 10. World (5,5)
  // thus becomes 10 + 5 * 2 = 20 in device space.
  ASSERT_EQ(GDIP(GdipBeginContainerI)(graphics_, &dst, &src, UnitPixel, &container), Ok);
  GpPointF p{5, 5};
  GDIP(GdipTransformPoints)(graphics_, CoordinateSpaceDevice, CoordinateSpaceWorld, &p, 1);
  EXPECT_FLOAT_EQ(p.X, 20);
  EXPECT_FLOAT_EQ(p.Y, 20);
  // Ending the container restores the identity transform, so (5,5) maps back to 5.
  ASSERT_EQ(GDIP(GdipEndContainer)(graphics_, container), Ok);
  p = GpPointF{5, 5};
  GDIP(GdipTransformPoints)(graphics_, CoordinateSpaceDevice, CoordinateSpaceWorld, &p, 1);
  EXPECT_FLOAT_EQ(p.X, 5);
  // A source in points: 72 points to the inch of 96 pixels.
  const GpRectF dstF{0, 0, 96, 96}, srcF{0, 0, 72, 72};
  // Both rectangles cover the same inch, so the mapping is identity and (10,10) stays at 10.
  ASSERT_EQ(GDIP(GdipBeginContainer)(graphics_, &dstF, &srcF, UnitPoint, &container), Ok);
  p = GpPointF{10, 10};
  GDIP(GdipTransformPoints)(graphics_, CoordinateSpaceDevice, CoordinateSpaceWorld, &p, 1);
  EXPECT_FLOAT_EQ(p.X, 10);
  GDIP(GdipEndContainer)(graphics_, container);
  // A source with no width cannot be scaled onto the destination.
  const GpRectF empty{0, 0, 0, 5};
  EXPECT_EQ(GDIP(GdipBeginContainer)(graphics_, &dstF, &empty, UnitPixel, &container),
            InvalidParameter);
}

TEST_F(GdiPlusHandles, WhatCannotBeDrawnIsSaidSo) {
  // Only a page scale of 1 is accepted. A scale of 2 answers `NotImplemented` and leaves the
  // stored scale at 1, while a negative scale is an invalid parameter.
  EXPECT_EQ(GDIP(GdipSetPageScale)(graphics_, 2), NotImplemented);
  REAL scale = 0;
  GDIP(GdipGetPageScale)(graphics_, &scale);
  EXPECT_EQ(scale, 1.0f);
  EXPECT_EQ(GDIP(GdipSetPageScale)(graphics_, 1), Ok);
  EXPECT_EQ(GDIP(GdipSetPageScale)(graphics_, -1), InvalidParameter);

  GpPath* path = nullptr;
  GDIP(GdipCreatePath)(FillModeAlternate, &path);
  GDIP(GdipAddPathRectangle)(path, 0, 0, 4, 4);
  const GpPointF quad[4] = {{0, 0}, {8, 0}, {0, 8}, {8, 8}};
  // The perspective warp is refused as not implemented, and the path keeps the four points of its
  // rectangle.
  EXPECT_EQ(GDIP(GdipWarpPath)(path, nullptr, quad, 4, 0, 0, 4, 4, WarpModePerspective, 0.25f),
            NotImplemented);
  INT count = 0;
  GDIP(GdipGetPointCount)(path, &count);
  EXPECT_EQ(count, 4);  // unchanged
  GDIP(GdipDeletePath)(path);
}

TEST_F(GdiPlusHandles, GenericObjectsSurviveTheirDeletion) {
  GpFontFamily* sans = nullptr;
  ASSERT_EQ(GDIP(GdipGetGenericFontFamilySansSerif)(&sans), Ok);
  WCHAR before[32] = {};
  GDIP(GdipGetFamilyName)(sans, before, 0);
  // Deleting a generic family answers `Ok` but must leave the object in place.
  EXPECT_EQ(GDIP(GdipDeleteFontFamily)(sans), Ok);
  // New families must not take the generic family's place.
  std::vector<GpFontFamily*> families(200, nullptr);
  for (GpFontFamily*& f : families) {
    ASSERT_EQ(GDIP(GdipCreateFontFamilyFromName)(u"DejaVu Serif", nullptr, &f), Ok);
    EXPECT_NE(f, sans);
  }
  GpFontFamily* again = nullptr;
  GDIP(GdipGetGenericFontFamilySansSerif)(&again);
  // The generic family is the same object as before, with the same name, so it survived the
  // delete.
  EXPECT_EQ(again, sans);
  WCHAR after[32] = {};
  GDIP(GdipGetFamilyName)(again, after, 0);
  EXPECT_EQ(QString::fromUtf16(after), QString::fromUtf16(before));
  for (GpFontFamily* f : families) EXPECT_EQ(GDIP(GdipDeleteFontFamily)(f), Ok);

  GpStringFormat* typographic = nullptr;
  ASSERT_EQ(GDIP(GdipStringFormatGetGenericTypographic)(&typographic), Ok);
  INT flags = 0;
  GDIP(GdipGetStringFormatFlags)(typographic, &flags);
  // The generic typographic format also survives its delete: its flags still read the same
  // afterwards.
  EXPECT_EQ(GDIP(GdipDeleteStringFormat)(typographic), Ok);
  INT still = -1;
  EXPECT_EQ(GDIP(GdipGetStringFormatFlags)(typographic, &still), Ok);
  EXPECT_EQ(still, flags);
}

}  // namespace
