// The conventions every wrapper class of the run-time GDI+ binding follows:
// status recording, the Clone forms, null wrapper arguments, getters after a
// failed call, and the buffer checks where callers pass counts.

#include <QByteArray>

#include <array>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "tests/foundation/KitGDIPlusTestSupport.h"

namespace gdiptest {
namespace {

// ---------------------------------------------------------------------------
// Status recording

// A wrapper with one failing and one succeeding operation, and its
// GetLastStatus.
struct Probe {
  // Three closures over one shared wrapper: fail must answer a status other than Ok, succeed must
  // answer Ok, and last reads the wrapper's recorded status. Capturing the shared pointer keeps
  // the wrapper alive after make returns.
  std::function<Status()> fail, succeed, last;
};

// One wrapper class in the status-recording table, named for SCOPED_TRACE.
struct RecordingCase {
  const char* name;
  // Builds a fresh wrapper on each run, so every case starts with nothing recorded.
  std::function<Probe()> make;
  // False where reading the status leaves the failure in place, so a second read still answers it.
  // Only the TGPFont case sets it.
  bool resets = true;  // GetLastStatus resets the field
};

// Forwards to std::make_shared, so every case below builds its wrapper the same way.
template <class T, class... A>
std::shared_ptr<T> MakeShared(A&&... args) {
  return std::make_shared<T>(std::forward<A>(args)...);
}

// Each entry pairs a call that must answer the wrapper's own non-Ok status with a call that must
// answer Ok.
std::vector<RecordingCase> RecordingCases() {
  return {
      {"TGPMatrix",
       [] {
         // Translate succeeds on a default matrix, while Multiply with a null matrix is a null
         // wrapper argument.
         auto m = MakeShared<TGPMatrix>();
         return Probe{[m] { return m->Multiply(nullptr); }, [m] { return m->Translate(1, 2); },
                      [m] { return m->GetLastStatus(); }};
       }},
      {"TGPRegion",
       [] {
         // MakeEmpty works on any region, while Transform gets a null matrix.
         auto r = MakeShared<TGPRegion>();
         return Probe{[r] { return r->Transform(nullptr); }, [r] { return r->MakeEmpty(); },
                      [r] { return r->GetLastStatus(); }};
       }},
      {"TGPStringFormat",
       [] {
         // GetTabStops with a count of zero and null buffers is refused, while SetAlignment always
         // has a value to set.
         auto f = MakeShared<TGPStringFormat>();
         return Probe{[f] { return f->GetTabStops(0, nullptr, nullptr); },
                      [f] { return f->SetAlignment(StringAlignmentCenter); },
                      [f] { return f->GetLastStatus(); }};
       }},
      {"TGPImageAttributes",
       [] {
         // A null palette makes GetAdjustedPalette fail, and a gamma of 1.5 is accepted.
         auto a = MakeShared<TGPImageAttributes>();
         return Probe{[a] { return a->GetAdjustedPalette(nullptr, ColorAdjustTypeBitmap); },
                      [a] { return a->SetGamma(1.5f); }, [a] { return a->GetLastStatus(); }};
       }},
      {"TGPCustomLineCap",
       [] {
         // A stroke path of one horizontal line from -1 to 1 gives the cap a shape to be built
         // from.
         auto path = MakeShared<TGPGraphicsPath>();
         path->AddLine(-1, 0, 1, 0);
         // No fill path, only the stroke path.
         auto cap = MakeShared<TGPCustomLineCap>(nullptr, path.get());
         // SetBaseInset does not fail on its own, so the failure is made by swapping in a library
         // entry that answers ObjectBusy.
         return Probe{[cap] {
                        // The library answers a busy object.
                        EntryOverride o(GdipSetCustomLineCapBaseInset,
                                        +[](GpCustomLineCap*, REAL) { return ObjectBusy; });
                        // Goes through the override while o is alive. The succeeding call below
                        // runs after o is gone and reaches the library.
                        return cap->SetBaseInset(1);
                      },
                      [cap] { return cap->SetBaseInset(2); }, [cap] { return cap->GetLastStatus(); }};
       }},
      {"TGPPen",
       [] {
         // Opaque black pen of width 1. SetTransform with a null matrix fails, and SetWidth(3)
         // succeeds.
         auto p = MakeShared<TGPPen>(0xFF000000u, 1.0f);
         return Probe{[p] { return p->SetTransform(nullptr); }, [p] { return p->SetWidth(3); },
                      [p] { return p->GetLastStatus(); }};
       }},
      {"TGPSolidBrush",
       [] {
         auto b = MakeShared<TGPSolidBrush>(0xFF102030u);
         return Probe{[b] {
                        // A solid colour can always be set, so, as with the cap, the entry is
                        // replaced to answer ObjectBusy for this one call.
                        EntryOverride o(GdipSetSolidFillColor,
                                        +[](GpSolidFill*, ARGB) { return ObjectBusy; });
                        return b->SetColor(0);
                      },
                      [b] { return b->SetColor(0xFF405060u); }, [b] { return b->GetLastStatus(); }};
       }},
      {"TGPTextureBrush",
       [] {
         // The texture's 4 by 4 source bitmap.
         auto image = MakeShared<TGPBitmap>(4, 4, PixelFormat32bppARGB);
         auto b = MakeShared<TGPTextureBrush>(image.get(), WrapModeTile);
         // Capturing image as well as b ties the bitmap's life to the probe.
         return Probe{[b, image] { return b->SetTransform(nullptr); },
                      [b] { return b->SetWrapMode(WrapModeTileFlipX); },
                      [b] { return b->GetLastStatus(); }};
       }},
      {"TGPLinearGradientBrush",
       [] {
         // Horizontal gradient from black to white over ten units.
         auto b = MakeShared<TGPLinearGradientBrush>(TGPPointF{0, 0}, TGPPointF{10, 0}, 0xFF000000u, 0xFFFFFFFFu);
         // SetBlend with null factor and position arrays fails the buffer checks, and gamma
         // correction can always be switched on.
         return Probe{[b] { return b->SetBlend(nullptr, nullptr, 2); },
                      [b] { return b->SetGammaCorrection(true); }, [b] { return b->GetLastStatus(); }};
       }},
      {"TGPHatchBrush",
       [] {
         auto b = MakeShared<TGPHatchBrush>(HatchStyleCross, 0xFF000000u, 0xFFFFFFFFu);
         return Probe{[b] {
                        // The foreground getter is forced to answer GenericError, so the failure
                        // comes from the wrapper recording what the entry said. The background
                        // getter still reaches the real library.
                        EntryOverride o(GdipGetHatchForegroundColor,
                                        +[](GpHatch*, ARGB*) { return GenericError; });
                        ARGB c = 0;
                        return b->GetForegroundColor(c);
                      },
                      [b] {
                        ARGB c = 0;
                        return b->GetBackgroundColor(c);
                      },
                      [b] { return b->GetLastStatus(); }};
       }},
      {"TGPPathGradientBrush",
       [] {
         // A triangle that gives the path gradient its boundary.
         const TGPPointF points[3] = {{0, 0}, {10, 0}, {0, 10}};
         auto b = MakeShared<TGPPathGradientBrush>(points, 3);
         return Probe{[b] { return b->SetGraphicsPath(nullptr); },
                      [b] { return b->SetFocusScales(0.5f, 0.5f); }, [b] { return b->GetLastStatus(); }};
       }},
      {"TGPImage",
       [] {
         // TGPImage is reached through a clone of a bitmap, held as the base class.
         auto bitmap = MakeShared<TGPBitmap>(4, 4, PixelFormat32bppARGB);
         std::shared_ptr<TGPImage> i = bitmap->Clone();
         // SaveAdd with no image and no parameters fails, and RotateNoneFlipNone leaves the image
         // as it is and answers Ok.
         return Probe{[i] { return i->SaveAdd(nullptr, nullptr); },
                      [i] { return i->RotateFlip(RotateNoneFlipNone); }, [i] { return i->GetLastStatus(); }};
       }},
      {"TGPBitmap",
       [] {
         auto b = MakeShared<TGPBitmap>(4, 4, PixelFormat32bppARGB);
         // The point (-1, 9) lies outside the 4 by 4 bitmap, while (1, 1) lies inside.
         return Probe{[b] { return b->SetPixel(-1, 9, 0xFF000000u); },
                      [b] { return b->SetPixel(1, 1, 0xFF000000u); }, [b] { return b->GetLastStatus(); }};
       }},
      {"TGPFontFamily",
       [] {
         auto f = MakeShared<TGPFontFamily>(QStringLiteral("DejaVu Sans"));
         // GetEmHeight answers a height, not a status, so the lambda returns FontStyleNotFound
         // itself. The check of last then relies on the wrapper having recorded the forced status.
         return Probe{[f] {
                        EntryOverride o(GdipGetEmHeight, +[](const GpFontFamily*, INT, UINT16*) {
                          return FontStyleNotFound;
                        });
                        f->GetEmHeight(FontStyleRegular);
                        return FontStyleNotFound;
                      },
                      [f] { return f->GetCellAscent(FontStyleRegular) > 0 ? Ok : GenericError; },
                      [f] { return f->GetLastStatus(); }};
       }},
      {"TGPFont",
       [] {
         // A 10-unit font. GetFamily with null is refused, and the size getter, mapped to a
         // status, stands in for the succeeding call. This is the one case whose status survives
         // being read.
         auto f = MakeShared<TGPFont>(QStringLiteral("DejaVu Sans"), 10.0f);
         return Probe{[f] { return f->GetFamily(nullptr); },
                      [f] { return f->GetSize() == 10.0f ? Ok : GenericError; },
                      [f] { return f->GetLastStatus(); }};
       },
       false},
      {"TGPGraphicsPath",
       [] {
         // Widen with a null pen fails, and adding a line succeeds.
         auto p = MakeShared<TGPGraphicsPath>();
         return Probe{[p] { return p->Widen(nullptr); }, [p] { return p->AddLine(0, 0, 5, 5); },
                      [p] { return p->GetLastStatus(); }};
       }},
      {"TGPGraphics",
       [] {
         // Surface gives a graphics over an image. Holding it by shared pointer lets all three
         // closures work on the same one.
         auto s = std::make_shared<Surface>();
         // DrawLine with a null pen fails, and Clear fills with opaque white.
         return Probe{[s] { return s->g().DrawLine(nullptr, 0, 0, 5, 5); },
                      [s] { return s->g().Clear(0xFFFFFFFFu); }, [s] { return s->g().GetLastStatus(); }};
       }},
  };
}

using GdipConventions = GdipTest;

// Each case follows the same order: a fresh wrapper reads Ok, a failure is made, a later success
// answers Ok without overwriting the failure, and then the failure is read. For TGPMatrix,
// Multiply(nullptr) records InvalidParameter and Translate answers Ok. The first read then gives
// InvalidParameter, and the second gives Ok because the read reset it.
TEST_F(GdipConventions, TheStatusFieldKeepsTheLastFailureUntilItIsRead) {
  for (const RecordingCase& c : RecordingCases()) {
    SCOPED_TRACE(c.name);
    Probe p = c.make();
    EXPECT_EQ(p.last(), Ok);  // created fine
    const Status failure = p.fail();
    // Stops the case when fail did not fail, since the later checks compare against it.
    ASSERT_NE(failure, Ok);
    EXPECT_EQ(p.succeed(), Ok);     // the later call answers its own status
    EXPECT_EQ(p.last(), failure);   // the older failure is still there
    // For TGPFont resets is false, so the second read answers the failure again.
    EXPECT_EQ(p.last(), c.resets ? Ok : failure);  // read twice
  }
}

TEST_F(GdipConventions, AFontCollectionStoresEveryStatus) {
  // Built without a native collection, so its calls pass a null handle and the library refuses
  // them.
  TGPFontCollection collection;  // no native collection: its calls fail
  EXPECT_EQ(collection.GetLastStatus(), Ok);
  // The count getter answers zero on failure and stores InvalidParameter.
  EXPECT_EQ(collection.GetFamilyCount(), 0);
  EXPECT_EQ(collection.GetLastStatus(), InvalidParameter);
  // Unlike most recording cases, reading the collection's status leaves it in place.
  EXPECT_EQ(collection.GetLastStatus(), InvalidParameter);  // not reset
  // A succeeding call replaces the failure.
  EntryOverride o(GdipGetFontCollectionFamilyCount, +[](GpFontCollection* handle, INT* count) {
    *count = handle ? 1 : 7;
    return Ok;
  });
  // The override writes 1 for a real handle and 7 for a null one. So 7 shows the collection passed
  // a null handle, and the Ok it answers replaces the stored failure.
  EXPECT_EQ(collection.GetFamilyCount(), 7);  // and the handle passed is null
  EXPECT_EQ(collection.GetLastStatus(), Ok);
}

TEST_F(GdipConventions, ACreationFailureIsTheFirstStatus) {
  // The cast picks the path constructor, and a null path is recorded as InvalidParameter at
  // creation.
  TGPRegion fromNoPath(static_cast<const TGPGraphicsPath*>(nullptr));
  EXPECT_EQ(fromNoPath.GetLastStatus(), InvalidParameter);
  // A negative width makes creation fail and leaves the bitmap without a native image.
  TGPBitmap tooLarge(-5, 10, PixelFormat32bppARGB);
  EXPECT_NE(tooLarge.GetLastStatus(), Ok);
  // With no handle, the width getter answers 0 and records InvalidParameter in place of the
  // creation status.
  EXPECT_EQ(tooLarge.GetWidth(), 0u);  // later calls pass the null handle on
  EXPECT_EQ(tooLarge.GetLastStatus(), InvalidParameter);
  // A plain brush has no native brush behind it and starts as NotImplemented.
  TGPBrush plain;
  EXPECT_EQ(plain.GetLastStatus(), NotImplemented);
  // A default solid brush starts at Ok.
  TGPSolidBrush empty;
  EXPECT_EQ(empty.GetLastStatus(), Ok);
  // A graphics on a null image also starts at Ok. The failure shows only once it is used, as Clear
  // does next.
  TGPGraphics onNoImage(static_cast<const TGPImage*>(nullptr));
  EXPECT_EQ(onNoImage.GetLastStatus(), Ok);
  EXPECT_EQ(onNoImage.Clear(0), InvalidParameter);
}

// ---------------------------------------------------------------------------
// Clone forms

// Counts the deletions of matrices, passing them on to the library.
PFN_GdipDeleteMatrix realDeleteMatrix = nullptr;
// realDeleteMatrix must be set before the override replaces GdipDeleteMatrix. Otherwise it would
// hold CountingDeleteMatrix, and the counter would call itself without end.
int matrixDeletions = 0;
// Counts each matrix deletion, then hands the matrix to the library entry saved in
// realDeleteMatrix.
Status CountingDeleteMatrix(GpMatrix* matrix) {
  ++matrixDeletions;
  return realDeleteMatrix(matrix);
}

// Clone form A: a Clone made while an unread failure is recorded answers null.
TEST_F(GdipConventions, CloneFormANullWhileAnOlderFailureIsUnread) {
  TGPMatrix m(1, 2, 3, 4, 5, 6);
  // Records InvalidParameter, which nothing reads before the clone.
  m.Multiply(nullptr);  // unread failure
  // Saved before the override below, so CountingDeleteMatrix reaches the library and not itself.
  realDeleteMatrix = GdipDeleteMatrix;
  matrixDeletions = 0;
  {
    EntryOverride o(GdipDeleteMatrix, &CountingDeleteMatrix);
    // The native clone is made and then deleted, and the counter sees that one deletion. Deleting
    // m itself happens later, after the override's block has ended.
    EXPECT_EQ(m.Clone(), nullptr);
    EXPECT_EQ(matrixDeletions, 1);  // the clone that was made is not leaked
  }
  // The read still returns the older failure, and reading clears it.
  EXPECT_EQ(m.GetLastStatus(), InvalidParameter);
  // With nothing unread, the clone succeeds and copies the six elements.
  std::unique_ptr<TGPMatrix> clone = m.Clone();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetLastStatus(), Ok);
  TMatrixArray e{};
  EXPECT_EQ(clone->GetElements(e), Ok);
  EXPECT_EQ(e, (TMatrixArray{1, 2, 3, 4, 5, 6}));
  // IsEqual compares the clone with its source element by element.
  EXPECT_TRUE(clone->IsEqual(&m));

  TGPGraphicsPath arrow;
  arrow.AddLine(-2, 0, 0, 2);
  TGPCustomLineCap cap(nullptr, &arrow, LineCapFlat, 1);
  // busy stays in place until the end of the test, so every SetWidthScale call answers ObjectBusy.
  EntryOverride busy(GdipSetCustomLineCapWidthScale, +[](GpCustomLineCap*, REAL) { return ObjectBusy; });
  cap.SetWidthScale(3);
  // Same form A: the unread ObjectBusy makes the clone null.
  EXPECT_EQ(cap.Clone(), nullptr);
  EXPECT_EQ(cap.GetLastStatus(), ObjectBusy);
  // After the read, the clone works and keeps the base inset of 1 given to the constructor.
  std::unique_ptr<TGPCustomLineCap> capClone = cap.Clone();
  ASSERT_NE(capClone, nullptr);
  EXPECT_EQ(capClone->GetBaseInset(), 1.0f);
}

// Clone form B: the clone takes over the source's status field instead of answering null.
TEST_F(GdipConventions, CloneFormBCopiesTheStatusField) {
  TGPImageAttributes attributes;
  attributes.GetAdjustedPalette(nullptr, ColorAdjustTypeBitmap);
  std::unique_ptr<TGPImageAttributes> a = attributes.Clone();
  ASSERT_NE(a, nullptr);
  // The source's InvalidParameter from the null palette reaches the clone.
  EXPECT_EQ(a->GetLastStatus(), InvalidParameter);
  // The copied status does not stop the clone from working.
  EXPECT_EQ(a->SetGamma(2), Ok);  // a working clone

  TGPFontFamily family(QStringLiteral("DejaVu Serif"));
  // Whatever the bold query records, the family clone still carries the name.
  family.IsStyleAvailable(FontStyleBold);
  std::unique_ptr<TGPFontFamily> f = family.Clone();
  QString name;
  EXPECT_EQ(f->GetFamilyName(name), Ok);
  EXPECT_EQ(name, QStringLiteral("DejaVu Serif"));

  TGPFont font(&family, 9.0f);
  // GetFamily(nullptr) records InvalidParameter. The font clone copies it and keeps the 9-unit
  // size.
  font.GetFamily(nullptr);
  std::unique_ptr<TGPFont> fontClone = font.Clone();
  EXPECT_EQ(fontClone->GetLastStatus(), InvalidParameter);
  EXPECT_EQ(fontClone->GetSize(), 9.0f);

  // A failing clone still hands out a wrapper, with a null handle.
  TGPImageAttributes none(nullptr, Ok);
  // A wrapper made from a null handle with Ok. Cloning it fails natively, yet a wrapper still
  // comes back, holding no handle and InvalidParameter, so each later call keeps failing.
  std::unique_ptr<TGPImageAttributes> failed = none.Clone();
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->GetLastStatus(), InvalidParameter);
  EXPECT_EQ(failed->SetGamma(2), InvalidParameter);
}

// Clone form C: the clone starts at Ok even when the source has an unread failure.
TEST_F(GdipConventions, CloneFormCAnswersOkWhateverTheSource) {
  // A 4 by 4 region, so (1, 1) is inside the clone and (5, 5) outside.
  TGPRegion region(TGPRect{0, 0, 4, 4});
  region.Transform(nullptr);  // unread failure
  std::unique_ptr<TGPRegion> r = region.Clone();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetLastStatus(), Ok);
  EXPECT_TRUE(r->IsVisible(1, 1));
  EXPECT_FALSE(r->IsVisible(5, 5));

  TGPGraphicsPath path;
  path.AddRectangle(TGPRectF{0, 0, 2, 2});
  // Widen with a null pen fails, and the clone still copies the rectangle's four points.
  path.Widen(nullptr);
  std::unique_ptr<TGPGraphicsPath> p = path.Clone();
  EXPECT_EQ(p->GetLastStatus(), Ok);
  EXPECT_EQ(p->GetPointCount(), 4);
}

// The pen and string format clones also write their own status into the source.
TEST_F(GdipConventions, PenAndStringFormatClonesStoreTheirOwnStatus) {
  TGPPen pen(0xFF00FF00u, 2);
  pen.SetTransform(nullptr);
  // Cloning writes Ok over the pen's failure, and the clone keeps width 2.
  std::unique_ptr<TGPPen> clone = pen.Clone();
  EXPECT_EQ(clone->GetLastStatus(), Ok);
  EXPECT_EQ(pen.GetLastStatus(), Ok);  // the clone's Ok replaced the failure
  EXPECT_EQ(clone->GetWidth(), 2.0f);

  // A pen without a handle: its clone fails, a pen object still comes back, and both carry
  // InvalidParameter.
  TGPPen none(nullptr, Ok);
  std::unique_ptr<TGPPen> failed = none.Clone();
  ASSERT_NE(failed, nullptr);  // always a pen
  EXPECT_EQ(failed->GetLastStatus(), InvalidParameter);
  EXPECT_EQ(none.GetLastStatus(), InvalidParameter);

  TGPStringFormat format(StringFormatFlagsNoWrap);
  format.GetTabStops(0, nullptr, nullptr);
  // The format clone likewise replaces the source's failure with Ok and keeps the NoWrap flag.
  std::unique_ptr<TGPStringFormat> formatClone = format.Clone();
  ASSERT_NE(formatClone, nullptr);
  EXPECT_EQ(format.GetLastStatus(), Ok);
  EXPECT_EQ(formatClone->GetFormatFlags(), StringFormatFlagsNoWrap);
  // Unlike the pen, a failing format clone answers null, and InvalidParameter is recorded on the
  // source.
  TGPStringFormat noFormat(nullptr, Ok);
  EXPECT_EQ(noFormat.Clone(), nullptr);
  EXPECT_EQ(noFormat.GetLastStatus(), InvalidParameter);
}

// Clone on a derived wrapper answers an object of the base class around the cloned native handle.
TEST_F(GdipConventions, ClonesOfSubclassesAreOfTheBaseClass) {
  TGPLinearGradientBrush gradient(TGPRectF{0, 0, 10, 10}, 0xFF000000u, 0xFFFFFFFFu,
                                  LinearGradientModeHorizontal);
  std::unique_ptr<TGPBrush> brush = gradient.Clone();
  ASSERT_NE(brush, nullptr);
  // typeid on the dereferenced pointer gives the dynamic type, which is exactly TGPBrush, while
  // the native brush is still a linear gradient.
  EXPECT_EQ(typeid(*brush), typeid(TGPBrush));
  EXPECT_EQ(brush->GetType(), BrushTypeLinearGradient);

  TGPBitmap bitmap(3, 2, PixelFormat32bppARGB);
  // Qualifying with TGPImage calls the image's Clone rather than the bitmap's area forms. The
  // result is a plain TGPImage of width 3.
  std::unique_ptr<TGPImage> image = bitmap.TGPImage::Clone();
  EXPECT_EQ(typeid(*image), typeid(TGPImage));
  EXPECT_EQ(image->GetWidth(), 3u);
}

// The bitmap's area clones differ in how they treat the status. The integer form and the form with
// separate float coordinates store their own status. The float rectangle form answers null while a
// failure is unread.
TEST_F(GdipConventions, BitmapAreaClonesTellTheirFormsApart) {
  TGPBitmap bitmap(8, 8, PixelFormat32bppARGB);
  // (-1, -1) is outside the bitmap, so SetPixel records a failure that nothing reads.
  bitmap.SetPixel(-1, -1, 0);  // unread failure
  // Integer area: the clone's status is stored, clearing the failure.
  std::unique_ptr<TGPBitmap> area = bitmap.Clone(TGPRect{2, 2, 4, 3}, PixelFormat32bppARGB);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->GetWidth(), 4u);
  EXPECT_EQ(area->GetHeight(), 3u);
  // The integer form stored the clone's Ok over the earlier failure.
  EXPECT_EQ(bitmap.GetLastStatus(), Ok);

  bitmap.SetPixel(-1, -1, 0);
  // Float area: recorded, so the older failure makes it null.
  EXPECT_EQ(bitmap.Clone(TGPRectF{0, 0, 2, 2}, PixelFormat32bppARGB), nullptr);
  // This read clears the failure, so the next clone is not blocked.
  EXPECT_NE(bitmap.GetLastStatus(), Ok);
  // Separate float coordinates, 2 wide and 5 tall from the corner.
  std::unique_ptr<TGPBitmap> floatArea = bitmap.Clone(0.0f, 0.0f, 2.0f, 5.0f, PixelFormat32bppARGB);
  ASSERT_NE(floatArea, nullptr);
  EXPECT_EQ(floatArea->GetHeight(), 5u);

  // An area outside the bitmap fails both ways.
  EXPECT_EQ(bitmap.Clone(6, 6, 5, 5, PixelFormat32bppARGB), nullptr);
  // The area from (6, 6) with size 5 reaches 11, past the 8-pixel edge, so the clone is null and
  // the failure is stored in the bitmap.
  EXPECT_NE(bitmap.GetLastStatus(), Ok);
}

// ---------------------------------------------------------------------------
// Null wrapper arguments

struct NullCase {
  // Label shown by SCOPED_TRACE.
  const char* name;
  // Answers the operation's own status and then the recorded one.
  std::function<std::pair<Status, Status>()> run;
};

// Runs op on the object first and only then reads its status, so the pair holds what the call
// returned and then what it recorded.
template <class T, class Op>
std::pair<Status, Status> Both(T& object, Op op) {
  const Status returned = op(object);
  return {returned, object.GetLastStatus()};
}

// Every case must answer InvalidParameter both as returned and as recorded. Constructor cases put
// the recorded creation status first and a fixed InvalidParameter second, since no call returns
// one.
TEST_F(GdipConventions, NullWrapperArgumentsAnswerInvalidParameter) {
  // A triangle shared by the polygon and path-gradient cases, copied into the lambdas that need
  // it.
  const TGPPointF pts[3] = {{0, 0}, {4, 0}, {0, 4}};
  // The matrix-equal case returns a fixed InvalidParameter because IsEqual answers a bool, so only
  // its recorded status is tested.
  const std::vector<NullCase> cases = {
      {"matrix multiply", [] { TGPMatrix m; return Both(m, [](TGPMatrix& o) { return o.Multiply(nullptr); }); }},
      {"matrix equal", [] { TGPMatrix m; return Both(m, [](TGPMatrix& o) { o.IsEqual(nullptr); return InvalidParameter; }); }},
      {"region of no path", [] { TGPRegion r(static_cast<const TGPGraphicsPath*>(nullptr)); return std::pair{r.GetLastStatus(), InvalidParameter}; }},
      {"region union", [] { TGPRegion r; return Both(r, [](TGPRegion& o) { return o.Union(static_cast<const TGPRegion*>(nullptr)); }); }},
      {"region exclude path", [] { TGPRegion r; return Both(r, [](TGPRegion& o) { return o.Exclude(static_cast<const TGPGraphicsPath*>(nullptr)); }); }},
      {"region bounds", [] { TGPRegion r; return Both(r, [](TGPRegion& o) { TGPRectF b; return o.GetBounds(b, nullptr); }); }},
      {"region scans", [] { TGPRegion r; return Both(r, [](TGPRegion& o) { INT n = 0; return o.GetRegionScans(nullptr, static_cast<TGPRect*>(nullptr), n); }); }},
      {"pen of no brush", [] { TGPPen p(static_cast<const TGPBrush*>(nullptr)); return std::pair{p.GetLastStatus(), InvalidParameter}; }},
      {"pen brush", [] { TGPPen p(0xFF000000u); return Both(p, [](TGPPen& o) { return o.SetBrush(nullptr); }); }},
      {"pen transform", [] { TGPPen p(0xFF000000u); return Both(p, [](TGPPen& o) { return o.MultiplyTransform(nullptr); }); }},
      {"pen custom cap", [] { TGPPen p(0xFF000000u); return Both(p, [](TGPPen& o) { return o.GetCustomEndCap(nullptr); }); }},
      {"texture of no image", [] { TGPTextureBrush b(static_cast<const TGPImage*>(nullptr), WrapModeTile); return std::pair{b.GetLastStatus(), InvalidParameter}; }},
      {"path gradient of no path", [] { TGPPathGradientBrush b(static_cast<const TGPGraphicsPath*>(nullptr)); return std::pair{b.GetLastStatus(), InvalidParameter}; }},
      {"path gradient path", [pts] { TGPPathGradientBrush b(pts, 3); return Both(b, [](TGPPathGradientBrush& o) { return o.GetGraphicsPath(nullptr); }); }},
      {"image save add", [] { TGPBitmap i(2, 2); return Both(i, [](TGPBitmap& o) { return o.SaveAdd(nullptr, nullptr); }); }},
      {"bitmap of no graphics", [] { TGPBitmap b(2, 2, static_cast<const TGPGraphics*>(nullptr)); return std::pair{b.GetLastStatus(), InvalidParameter}; }},
      {"cached bitmap", [] { TGPCachedBitmap c(nullptr, nullptr); return std::pair{c.GetLastStatus(), InvalidParameter}; }},
      {"font family", [] { TGPFont f(QStringLiteral("DejaVu Sans"), 8); return Both(f, [](TGPFont& o) { return o.GetFamily(nullptr); }); }},
      {"font log font", [] { TGPFont f(QStringLiteral("DejaVu Sans"), 8); return Both(f, [](TGPFont& o) { return o.GetLogFontW(nullptr, nullptr); }); }},
      {"path copy", [] { TGPGraphicsPath p(static_cast<const TGPGraphicsPath*>(nullptr)); return std::pair{p.GetLastStatus(), InvalidParameter}; }},
      {"path widen", [] { TGPGraphicsPath p; return Both(p, [](TGPGraphicsPath& o) { return o.Widen(nullptr); }); }},
      {"path data", [] { TGPGraphicsPath p; return Both(p, [](TGPGraphicsPath& o) { return o.GetPathData(nullptr); }); }},
      {"draw line", [] { Surface s; return Both(s.g(), [](TGPGraphics& o) { return o.DrawLine(nullptr, 0, 0, 4, 4); }); }},
      {"draw polygon", [pts] { Surface s; return Both(s.g(), [pts](TGPGraphics& o) { return o.DrawPolygon(nullptr, pts, 3); }); }},
      {"fill rectangle", [] { Surface s; return Both(s.g(), [](TGPGraphics& o) { return o.FillRectangle(nullptr, 0, 0, 4, 4); }); }},
      {"fill path", [] { Surface s; TGPSolidBrush b(0xFF000000u); return Both(s.g(), [&b](TGPGraphics& o) { return o.FillPath(&b, nullptr); }); }},
      {"fill region", [] { Surface s; TGPSolidBrush b(0xFF000000u); return Both(s.g(), [&b](TGPGraphics& o) { return o.FillRegion(&b, nullptr); }); }},
      {"draw path", [] { Surface s; return Both(s.g(), [](TGPGraphics& o) { return o.DrawPath(nullptr, nullptr); }); }},
      {"draw image", [] { Surface s; return Both(s.g(), [](TGPGraphics& o) { return o.DrawImage(static_cast<const TGPImage*>(nullptr), 0, 0); }); }},
      {"draw cached bitmap", [] { Surface s; return Both(s.g(), [](TGPGraphics& o) { return o.DrawCachedBitmap(nullptr, 0, 0); }); }},
      {"clip region", [] { Surface s; return Both(s.g(), [](TGPGraphics& o) { return o.SetClip(static_cast<const TGPRegion*>(nullptr)); }); }},
      {"clip graphics", [] { Surface s; return Both(s.g(), [](TGPGraphics& o) { return o.SetClip(static_cast<const TGPGraphics*>(nullptr)); }); }},
      {"get clip", [] { Surface s; return Both(s.g(), [](TGPGraphics& o) { return o.GetClip(nullptr); }); }},
      {"world transform", [] { Surface s; return Both(s.g(), [](TGPGraphics& o) { return o.SetTransform(nullptr); }); }},
  };
  for (const NullCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The returned status comes first, then the recorded one.
    const auto [returned, recorded] = c.run();
    EXPECT_EQ(returned, InvalidParameter);
    EXPECT_EQ(recorded, InvalidParameter);
  }
}

// A null wrapper where null is allowed passes a null handle.
GpGraphics* seenGraphics = reinterpret_cast<GpGraphics*>(1);
// Stores the graphics handle the region passed and answers visible with Ok. seenGraphics starts
// non-null, so a null seen afterwards was written here.
Status RecordVisibleGraphics(GpRegion*, REAL, REAL, GpGraphics* graphics, BOOL* result) {
  seenGraphics = graphics;
  *result = TRUE;
  return Ok;
}

// Where a null wrapper is allowed, the wrapper passes a null native handle instead of refusing the
// call.
TEST_F(GdipConventions, NullAllowedArgumentsPassANullHandle) {
  TGPRegion region;
  EntryOverride o(GdipIsVisibleRegionPoint, &RecordVisibleGraphics);
  // The override answers TRUE, so IsVisible is true, and seenGraphics shows the null handle.
  EXPECT_TRUE(region.IsVisible(1.5f, 2.5f, nullptr));
  EXPECT_EQ(seenGraphics, nullptr);

  // Pen, path, font, format and brush may be null where the Parts allow it:
  // the library answers, nothing breaks.
  Surface s;
  TGPFont font(QStringLiteral("DejaVu Sans"), 10, FontStyleRegular, UnitPixel);
  TGPSolidBrush black(0xFF000000u);
  // A null string format is accepted and the string is drawn.
  EXPECT_EQ(s.g().DrawString(QStringLiteral("A"), &font, TGPRectF{0, 0, 20, 20}, nullptr, &black), Ok);
  // A null font is not accepted, and the draw fails.
  EXPECT_NE(s.g().DrawString(QStringLiteral("A"), nullptr, TGPRectF{0, 0, 20, 20}, nullptr, &black), Ok);
  TGPGraphicsPath path;
  // AddPath with a null path and AddString with a null family and format answer InvalidParameter.
  EXPECT_EQ(path.AddPath(nullptr, true), InvalidParameter);
  EXPECT_EQ(path.AddString(QStringLiteral("x"), -1, nullptr, 0, 10, TGPPointF{0, 0}, nullptr),
            InvalidParameter);
}

// ---------------------------------------------------------------------------
// Getters after a failed call

TEST_F(GdipConventions, GettersAnswerTheirStartValuesWhenTheCallFails) {
  // Wrappers holding no native object: every call fails.
  TGPGraphics g(static_cast<const TGPImage*>(nullptr));
  // A graphics over no image answers the invalid or zero value for each getter.
  EXPECT_EQ(g.GetSmoothingMode(), SmoothingModeInvalid);
  EXPECT_EQ(g.GetInterpolationMode(), InterpolationModeInvalid);
  EXPECT_EQ(g.GetPixelOffsetMode(), PixelOffsetModeInvalid);
  EXPECT_EQ(g.GetCompositingQuality(), 0);
  EXPECT_EQ(g.GetTextContrast(), 0u);
  // On failure the rectangle forms of IsVisible answer true, while the point forms below answer
  // false.
  EXPECT_TRUE(g.IsVisible(TGPRect{0, 0, 2, 2}));
  EXPECT_TRUE(g.IsVisible(0.0f, 0.0f, 2.0f, 2.0f));
  EXPECT_FALSE(g.IsVisible(TGPPoint{0, 0}));
  EXPECT_FALSE(g.IsVisible(1.0f, 1.0f));
  EXPECT_FALSE(g.IsClipEmpty());
  // Save and BeginContainer answer 0 as the state.
  EXPECT_EQ(g.Save(), 0u);
  EXPECT_EQ(g.BeginContainer(), 0u);
  EXPECT_EQ(g.GetDpiX(), 0.0f);
  INT x = 5, y = 5;
  // Both outputs are set to 0 even though the call fails.
  g.GetRenderingOrigin(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(g.GetHDC(), nullptr);
  TGPSizeF size{3, 4};
  // A failing measure leaves the caller's size as given.
  EXPECT_NE(g.MeasureString(QStringLiteral("abc"), -1, nullptr, TGPSizeF{50, 50}, nullptr, size),
            Ok);
  EXPECT_EQ(size.Width, 3.0f);  // untouched by a failing measure
  EXPECT_EQ(size.Height, 4.0f);
  // The last failed getter leaves InvalidParameter recorded.
  EXPECT_EQ(g.GetLastStatus(), InvalidParameter);

  // A matrix with a null handle answers OffsetX 0 and is neither identity nor invertible.
  TGPMatrix m(nullptr);
  EXPECT_EQ(m.OffsetX(), 0.0f);
  EXPECT_FALSE(m.IsIdentity());
  EXPECT_FALSE(m.IsInvertible());

  // Pen getters without a handle answer the unknown type, no brush, zero width and limits, and a
  // solid dash.
  TGPPen pen(nullptr, Ok);
  EXPECT_EQ(pen.GetPenType(), PenTypeUnknown);
  EXPECT_EQ(pen.GetBrush(), nullptr);  // an unknown fill gives no brush
  EXPECT_EQ(pen.GetWidth(), 0.0f);
  EXPECT_EQ(pen.GetMiterLimit(), 0.0f);
  EXPECT_EQ(pen.GetDashStyle(), DashStyleSolid);
  EXPECT_EQ(pen.GetDashOffset(), 0.0f);
  EXPECT_EQ(pen.GetCompoundArrayCount(), 0);

  // A brush without a handle answers BrushType(-1) as its type.
  TGPBrush brush(nullptr, Ok);
  EXPECT_EQ(brush.GetType(), BrushType(-1));
  // Default gradient brushes have no native brush, so their getters fail.
  TGPLinearGradientBrush linear;
  EXPECT_FALSE(linear.GetGammaCorrection());
  ARGB c1 = 7, c2 = 8;
  // The colours keep 7 and 8, since they are written only on success.
  EXPECT_NE(linear.GetLinearColors(c1, c2), Ok);
  EXPECT_EQ(c1, 7u);  // written only on success
  EXPECT_EQ(c2, 8u);
  TGPPathGradientBrush radial;
  REAL sx = 5, sy = 5;
  // Unlike the linear colours, the focus scales are set to 0 on failure.
  radial.GetFocusScales(sx, sy);
  EXPECT_EQ(sx, 0.0f);
  EXPECT_EQ(sy, 0.0f);
  TGPHatchBrush hatch;
  // HatchStyleHorizontal is the answer when there is no native hatch.
  EXPECT_EQ(hatch.GetHatchStyle(), HatchStyleHorizontal);

  // A default family has no native family, so it is neither available nor has any style.
  TGPFontFamily family;
  EXPECT_FALSE(family.IsAvailable());
  EXPECT_FALSE(family.IsStyleAvailable(FontStyleBold));
  EXPECT_EQ(family.GetEmHeight(FontStyleRegular), 0);
  // The stale name is cleared even though the call fails.
  QString name = QStringLiteral("stale");
  EXPECT_NE(family.GetFamilyName(name), Ok);
  EXPECT_TRUE(name.isEmpty());

  // A format with a null handle answers near alignment, no trimming, no hotkey prefix and zero
  // counts.
  TGPStringFormat format(nullptr, Ok);
  EXPECT_EQ(format.GetAlignment(), StringAlignmentNear);
  EXPECT_EQ(format.GetTrimming(), StringTrimmingNone);
  EXPECT_EQ(format.GetHotkeyPrefix(), HotkeyPrefixNone);
  EXPECT_EQ(format.GetTabStopCount(), 0);
  EXPECT_EQ(format.GetDigitSubstitutionLanguage(), 0);
  EXPECT_EQ(format.GetMeasurableCharacterRangeCount(), 0);

  // A path on a null handle answers alternate fill, no visibility and no points.
  TGPGraphicsPath path(static_cast<GpPath*>(nullptr));
  EXPECT_EQ(path.GetFillMode(), FillModeAlternate);
  EXPECT_FALSE(path.IsVisible(0, 0));
  EXPECT_EQ(path.GetPointCount(), 0);

  // An image on a null handle answers pixel format 0 and sets the physical width to 0 on failure.
  TGPImage image(nullptr, Ok);
  EXPECT_EQ(image.GetPixelFormat(), 0);
  TGPSizeF dimension{9, 9};
  EXPECT_NE(image.GetPhysicalDimension(dimension), Ok);
  EXPECT_EQ(dimension.Width, 0.0f);
  UINT total = 3, count = 3;
  // Both sizes are set to 0.
  image.GetPropertySize(total, count);
  EXPECT_EQ(total, 0u);
  EXPECT_EQ(count, 0u);

  TGPBitmap bitmap(static_cast<GpBitmap*>(nullptr));
  ARGB pixel = 0x12345678;
  // The pixel is set to 0 when the call fails.
  EXPECT_NE(bitmap.GetPixel(0, 0, pixel), Ok);
  EXPECT_EQ(pixel, 0u);

  // A default cap sets both stroke caps to 0.
  TGPCustomLineCap cap;
  TLineCap start = 9, end = 9;
  cap.GetStrokeCaps(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
}

// Each call on a graphics with no native object must fail, and must also store the failure.
TEST_F(GdipConventions, EveryOperationOnAnEmptyGraphicsFailsCleanly) {
  TGPGraphics g(static_cast<const TGPImage*>(nullptr));
  // Every argument below is a working object, so each failure comes from the graphics alone.
  TGPPen pen(0xFF000000u);
  TGPSolidBrush brush(0xFF000000u);
  TGPGraphicsPath path;
  path.AddEllipse(0, 0, 4, 4);
  TGPRegion region;
  TGPMatrix matrix;
  TGPBitmap image(4, 4);
  TGPFont font(QStringLiteral("DejaVu Sans"), 8);
  const TGPPointF pts[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  const std::vector<std::function<Status()>> calls = {
      [&] { return g.DrawLine(&pen, 0, 0, 1, 1); },
      [&] { return g.DrawLines(&pen, pts, 4); },
      [&] { return g.DrawArc(&pen, 0, 0, 4, 4, 0, 90); },
      [&] { return g.DrawBezier(&pen, pts[0], pts[1], pts[2], pts[3]); },
      [&] { return g.DrawRectangle(&pen, 0, 0, 4, 4); },
      [&] { return g.DrawEllipse(&pen, 0.0f, 0.0f, 4.0f, 4.0f); },
      [&] { return g.DrawPie(&pen, 0, 0, 4, 4, 0, 90); },
      [&] { return g.DrawPolygon(&pen, pts, 4); },
      [&] { return g.DrawPath(&pen, &path); },
      [&] { return g.DrawCurve(&pen, pts, 4, 0.5f); },
      [&] { return g.DrawClosedCurve(&pen, pts, 4); },
      [&] { return g.FillRectangle(&brush, 0, 0, 4, 4); },
      [&] { return g.FillPolygon(&brush, pts, 4); },
      [&] { return g.FillEllipse(&brush, 0, 0, 4, 4); },
      [&] { return g.FillPie(&brush, 0, 0, 4, 4, 0, 90); },
      [&] { return g.FillPath(&brush, &path); },
      [&] { return g.FillClosedCurve(&brush, pts, 4, FillModeWinding, 0.5f); },
      [&] { return g.FillRegion(&brush, &region); },
      [&] { return g.DrawString(QStringLiteral("x"), &font, TGPRectF{0, 0, 9, 9}, nullptr, &brush); },
      [&] { TGPRectF box; return g.MeasureString(QStringLiteral("x"), 1, &font, TGPPointF{0, 0}, box); },
      [&] { return g.DrawImage(&image, 0, 0); },
      [&] { return g.DrawImage(&image, pts, 3); },
      [&] { return g.DrawImage(&image, TGPRectF{0, 0, 4, 4}, 0, 0, 4, 4, UnitPixel); },
      [&] { return g.SetClip(TGPRect{0, 0, 2, 2}); },
      [&] { return g.SetClip(&path); },
      [&] { return g.IntersectClip(&region); },
      [&] { return g.ResetClip(); },
      [&] { return g.TranslateClip(1, 1); },
      [&] { return g.GetClip(&region); },
      [&] { TGPRectF r; return g.GetClipBounds(r); },
      [&] { return g.SetTransform(&matrix); },
      [&] { return g.RotateTransform(30); },
      [&] { return g.GetTransform(&matrix); },
      [&] { TGPPointF p{1, 1}; return g.TransformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, &p, 1); },
      [&] { return g.Restore(0); },
      [&] { return g.EndContainer(0); },
      [&] { return g.SetPageUnit(UnitPixel); },
      [&] { return g.SetSmoothingMode(SmoothingModeAntiAlias); },
      [&] { return g.Clear(0xFF000000u); },
  };
  // The index in the trace names the call in the list that did not fail.
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(calls[i](), Ok);
    EXPECT_NE(g.GetLastStatus(), Ok);
  }
}

// ---------------------------------------------------------------------------
// Buffers passed with counts

constexpr REAL kSentinel = -777.0f;

// A buffer of n entries followed by sentinels that must stay untouched.
template <class T>
struct Guarded {
  // Allocates n entries and four more, all set to fill. The extra four are the ones TailIntact
  // checks.
  explicit Guarded(size_t n, T fill) : n(n), data(n + 4, fill) {}
  T* get() { return data.data(); }
  // True when none of the four entries past n changed. Entries inside the first n are not checked
  // here.
  bool TailIntact(T sentinel) const {
    for (size_t i = n; i < data.size(); ++i)
      if (data[i] != sentinel) return false;
    return true;
  }
  // The size the caller claims for the buffer.
  size_t n;
  std::vector<T> data;
};

// Counts calls of an entry that must not be reached.
int forbiddenCalls = 0;

// The wrapper compares caller counts with the pen's own dash and compound counts before it calls
// the library.
TEST_F(GdipConventions, DashAndCompoundBuffersAreCheckedAgainstThePen) {
  TGPPen pen(0xFF000000u, 2);
  const REAL dashes[4] = {1, 2, 3, 4};
  ASSERT_EQ(pen.SetDashPattern(dashes, 4), Ok);
  ASSERT_EQ(pen.GetDashPatternCount(), 4);
  {
    // The dash array entry only counts calls. None of the three refused calls below may reach it.
    EntryOverride o(GdipGetPenDashArray, +[](GpPen*, REAL*, INT) {
      ++forbiddenCalls;
      return Ok;
    });
    forbiddenCalls = 0;
    Guarded<REAL> small(2, kSentinel);
    // Room for 2 of the 4 dashes: InsufficientBuffer, without calling the entry.
    EXPECT_EQ(pen.GetDashPattern(small.get(), 2), InsufficientBuffer);
    // A null buffer and a zero count are refused with InvalidParameter.
    EXPECT_EQ(pen.GetDashPattern(nullptr, 4), InvalidParameter);
    EXPECT_EQ(pen.GetDashPattern(small.get(), 0), InvalidParameter);
    EXPECT_EQ(forbiddenCalls, 0);
    // The last refusal, InvalidParameter, is what stays recorded.
    EXPECT_EQ(pen.GetLastStatus(), InvalidParameter);
  }
  Guarded<REAL> large(6, kSentinel);
  // Six entries offered and four filled, so entries 4 and 5 and the guard keep the sentinel.
  EXPECT_EQ(pen.GetDashPattern(large.get(), 6), Ok);  // the pattern fills the first four
  EXPECT_EQ(std::vector<REAL>(large.data.begin(), large.data.begin() + 4),
            std::vector<REAL>(dashes, dashes + 4));
  EXPECT_EQ(large.data[4], kSentinel);
  EXPECT_TRUE(large.TailIntact(kSentinel));
  // Setting zero dashes or a null array is refused.
  EXPECT_EQ(pen.SetDashPattern(dashes, 0), InvalidParameter);
  EXPECT_EQ(pen.SetDashPattern(nullptr, 2), InvalidParameter);

  const REAL compound[4] = {0, 0.25f, 0.75f, 1};
  ASSERT_EQ(pen.SetCompoundArray(compound, 4), Ok);
  Guarded<REAL> three(3, kSentinel);
  // Room for 3 of the 4 compound values is too little, and a zero count is invalid.
  EXPECT_EQ(pen.GetCompoundArray(three.get(), 3), InsufficientBuffer);
  EXPECT_EQ(pen.GetCompoundArray(three.get(), 0), InvalidParameter);
  Guarded<REAL> four(4, kSentinel);
  // Exactly four: the last value 1 lands at index 3 and the guard is untouched.
  EXPECT_EQ(pen.GetCompoundArray(four.get(), 4), Ok);
  EXPECT_EQ(four.data[3], 1.0f);
  EXPECT_TRUE(four.TailIntact(kSentinel));
}

TEST_F(GdipConventions, BlendBuffersAreChecked) {
  TGPLinearGradientBrush linear(TGPPointF{0, 0}, TGPPointF{10, 0}, 0xFF000000u, 0xFFFFFFFFu);
  const REAL factors[3] = {0, 0.2f, 1}, positions[3] = {0, 0.5f, 1};
  // A zero count or a null array is refused before anything is set.
  EXPECT_EQ(linear.SetBlend(factors, positions, 0), InvalidParameter);
  EXPECT_EQ(linear.SetBlend(nullptr, positions, 3), InvalidParameter);
  EXPECT_EQ(linear.SetBlend(factors, nullptr, 3), InvalidParameter);
  ASSERT_EQ(linear.SetBlend(factors, positions, 3), Ok);
  EXPECT_EQ(linear.GetBlendCount(), 3);
  Guarded<REAL> f2(2, kSentinel), p2(2, kSentinel);
  // Room for 2 of the 3 is refused, and the guard past the factors stays intact.
  EXPECT_EQ(linear.GetBlend(f2.get(), p2.get(), 2), InsufficientBuffer);
  EXPECT_TRUE(f2.TailIntact(kSentinel));
  Guarded<REAL> f5(5, kSentinel), p5(5, kSentinel);
  // Five offered and three filled: index 1 holds 0.2 and 0.5, and index 3 keeps the sentinel.
  EXPECT_EQ(linear.GetBlend(f5.get(), p5.get(), 5), Ok);
  EXPECT_EQ(f5.data[1], 0.2f);
  EXPECT_EQ(p5.data[1], 0.5f);
  EXPECT_EQ(f5.data[3], kSentinel);
  EXPECT_TRUE(f5.TailIntact(kSentinel) && p5.TailIntact(kSentinel));

  const ARGB colors[3] = {0xFF000000u, 0xFF808080u, 0xFFFFFFFFu};
  ASSERT_EQ(linear.SetInterpolationColors(colors, positions, 3), Ok);
  // The colour buffer is filled with its own guard value, which none of the three colours has.
  Guarded<ARGB> c2(2, 0xDEADBEEFu);
  Guarded<REAL> q2(2, kSentinel);
  // The library would fill only two of the three without saying so.
  EXPECT_EQ(linear.GetInterpolationColors(c2.get(), q2.get(), 2), InsufficientBuffer);
  // The check comes before the library, so not even the first colour is written.
  EXPECT_EQ(c2.data[0], 0xDEADBEEFu);
  Guarded<ARGB> c3(3, 0xDEADBEEFu);
  Guarded<REAL> q3(3, kSentinel);
  // Three offered and three filled, with the grey landing at index 1.
  EXPECT_EQ(linear.GetInterpolationColors(c3.get(), q3.get(), 3), Ok);
  EXPECT_EQ(c3.data[1], 0xFF808080u);
  EXPECT_TRUE(c3.TailIntact(0xDEADBEEFu));

  const TGPPointF square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  TGPPathGradientBrush radial(square, 4);
  // A negative count is invalid for the path gradient too.
  EXPECT_EQ(radial.SetBlend(factors, positions, -1), InvalidParameter);
  ASSERT_EQ(radial.SetBlend(factors, positions, 3), Ok);
  Guarded<REAL> rf(1, kSentinel), rp(1, kSentinel);
  // Room for 1 of the 3 is refused, with the guard untouched.
  EXPECT_EQ(radial.GetBlend(rf.get(), rp.get(), 1), InsufficientBuffer);
  EXPECT_TRUE(rf.TailIntact(kSentinel));
}

TEST_F(GdipConventions, TabStopsAndPathContentsAreChecked) {
  TGPStringFormat format;
  const REAL stops[3] = {10, 20, 30};
  // First tab offset 5, then three stops.
  ASSERT_EQ(format.SetTabStops(5, 3, stops), Ok);
  REAL first = 0;
  Guarded<REAL> one(1, kSentinel);
  // Room for one of three stops is refused, and nothing past the buffer is written.
  EXPECT_EQ(format.GetTabStops(1, &first, one.get()), InsufficientBuffer);
  EXPECT_TRUE(one.TailIntact(kSentinel));
  Guarded<REAL> three(3, kSentinel);
  // With room for three, the first offset is 5 and the last stop 30.
  EXPECT_EQ(format.GetTabStops(3, &first, three.get()), Ok);
  EXPECT_EQ(first, 5.0f);
  EXPECT_EQ(three.data[2], 30.0f);
  EXPECT_TRUE(three.TailIntact(kSentinel));

  TGPGraphicsPath path;
  path.AddRectangle(TGPRectF{0, 0, 5, 5});
  // A rectangle has four points, so room for two types is too little.
  Guarded<BYTE> types(2, 0xEE);
  EXPECT_EQ(path.GetPathTypes(types.get(), 2), InsufficientBuffer);
  EXPECT_TRUE(types.TailIntact(0xEE));
  std::vector<TGPPoint> points(8, TGPPoint{-9, -9});
  // Room for eight: the four corners land at the front with (5, 5) third, and entries from index 4
  // keep -9.
  EXPECT_EQ(path.GetPathPoints(points.data(), 8), Ok);
  EXPECT_EQ(points[2].X, 5);
  EXPECT_EQ(points[2].Y, 5);
  EXPECT_EQ(points[4].X, -9);  // beyond the path's four points
}

TEST_F(GdipConventions, RegionScansAreCheckedAgainstTheCallersBuffer) {
  TGPRegion region(TGPRect{0, 0, 5, 5});
  region.Union(TGPRect{10, 10, 5, 5});
  TGPMatrix identity;
  // Two disjoint 5 by 5 squares give two scan rectangles under the identity matrix.
  ASSERT_EQ(region.GetRegionScansCount(&identity), 2u);
  std::vector<TGPRect> rects(3, TGPRect{-1, -1, -1, -1});
  // count goes both ways: in, it is the room the caller has; out, how many rectangles the region
  // holds.
  INT count = 1;  // room for one: the library would write both
  // The call answers InsufficientBuffer, raises count to 2, and leaves the second slot untouched.
  EXPECT_EQ(region.GetRegionScans(&identity, rects.data(), count), InsufficientBuffer);
  EXPECT_EQ(count, 2);  // how many are needed
  EXPECT_EQ(rects[1].X, -1);
  count = 3;
  // With room for three, two are filled and count is set to 2. The second is the square at x 10
  // with width 5, and the third keeps -1.
  EXPECT_EQ(region.GetRegionScans(&identity, rects.data(), count), Ok);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(rects[1].X, 10);
  EXPECT_EQ(rects[1].Width, 5);
  EXPECT_EQ(rects[2].X, -1);
  INT onlyCount = 0;
  // A null buffer with count 0 asks only for the number and answers Ok.
  EXPECT_EQ(region.GetRegionScans(&identity, static_cast<TGPRectF*>(nullptr), onlyCount), Ok);
  EXPECT_EQ(onlyCount, 2);
}

TEST_F(GdipConventions, CharacterRangesAreCheckedAgainstTheRegions) {
  Surface s(60, 20);
  TGPFont font(QStringLiteral("DejaVu Sans"), 10, FontStyleRegular, UnitPixel);
  TGPStringFormat format;
  // Two ranges of two characters, "ab" and "cd".
  const TCharacterRange ranges[2] = {{0, 2}, {2, 2}};
  ASSERT_EQ(format.SetMeasurableCharacterRanges(2, ranges), Ok);
  TGPRegion first, second;
  std::array<TGPRegion*, 2> regions{&first, &second};
  const TGPRectF layout{0, 0, 60, 20};
  // The null pen records InvalidParameter.
  s.g().DrawLine(nullptr, 0, 0, 1, 1);  // an older failure
  // This read clears it, so any later stored failure would show.
  EXPECT_EQ(s.g().GetLastStatus(), InvalidParameter);
  // Measures "abcd" in the 60 by 20 layout into the first n regions of rs.
  const auto measure = [&](INT n, std::span<TGPRegion* const> rs) {
    return s.g().MeasureCharacterRanges(QStringLiteral("abcd"), -1, &font, layout, &format, n, rs);
  };
  // Zero ranges, more ranges than regions, and a null region are each refused.
  EXPECT_EQ(measure(0, regions), InvalidParameter);
  EXPECT_EQ(measure(3, regions), InvalidParameter);  // more than the regions given
  std::array<TGPRegion*, 2> withNull{&first, nullptr};
  EXPECT_EQ(measure(2, withNull), InvalidParameter);
  // Those refusals were returned but not stored, so the field keeps the Ok left by the read.
  EXPECT_EQ(s.g().GetLastStatus(), Ok);  // returned, not recorded

  // Each range fills its region. Bounds taken through the same graphics put "cd" to the right of
  // "ab".
  ASSERT_EQ(measure(2, regions), Ok);
  TGPRectF a{}, b{};
  first.GetBounds(a, &s.g());
  second.GetBounds(b, &s.g());
  EXPECT_GT(a.Width, 0.0f);
  EXPECT_GT(b.X, a.X);  // the second pair follows the first
}

TEST_F(GdipConventions, FontCollectionFamiliesAreCheckedAgainstTheArray) {
  // The binding creates no native collection; the system's installed one
  // stands in for the checks that need a real list.
  class Installed : public TGPFontCollection {
   public:
    // Fills the protected native handle with the installed collection, which the base constructor
    // does not create.
    Installed() { GdipNewInstalledFontCollection(&nativeFontCollection); }
  };
  Installed collection;
  const INT available = collection.GetFamilyCount();
  // At least two families, so a and c can get different names.
  ASSERT_GE(available, 2);
  TGPFontFamily a, b, c;
  // The middle slot is left null.
  std::array<TGPFontFamily*, 3> families{&a, nullptr, &c};
  INT found = -1;
  // Zero, a count beyond the three slots, and an empty array are each refused, and found keeps -1.
  EXPECT_EQ(collection.GetFamilies(0, families, found), InvalidParameter);
  EXPECT_EQ(collection.GetFamilies(4, families, found), InvalidParameter);  // beyond the array
  EXPECT_EQ(collection.GetFamilies(1, std::span<TGPFontFamily* const>(), found), InvalidParameter);
  EXPECT_EQ(found, -1);
  // Three asked for and three reported. The null slot is skipped, and b stays without a family.
  EXPECT_EQ(collection.GetFamilies(3, families, found), Ok);
  EXPECT_EQ(found, 3);
  EXPECT_TRUE(a.IsAvailable());
  EXPECT_TRUE(c.IsAvailable());
  EXPECT_FALSE(b.IsAvailable());  // the null entry was skipped
  QString nameA, nameC;
  a.GetFamilyName(nameA);
  c.GetFamilyName(nameC);
  EXPECT_FALSE(nameA.isEmpty());
  // a and c received different families.
  EXPECT_NE(nameA, nameC);
}

TEST_F(GdipConventions, PathDataArraysFollowThePath) {
  TGPGraphicsPath empty;
  TPathData data;
  // An empty path gives Count 0 and no arrays.
  EXPECT_EQ(empty.GetPathData(&data), Ok);
  EXPECT_EQ(data.Count, 0);
  EXPECT_EQ(data.Points, nullptr);
  EXPECT_EQ(data.Types, nullptr);

  TGPGraphicsPath big;
  big.AddRectangle(TGPRectF{0, 0, 4, 4});
  big.AddRectangle(TGPRectF{10, 10, 4, 4});
  // Two rectangles give eight points. Index 6 is the second rectangle's third corner, at x 10 + 4
  // = 14.
  ASSERT_EQ(big.GetPathData(&data), Ok);
  EXPECT_EQ(data.Count, 8);
  EXPECT_EQ(data.Points[6].X, 14.0f);
  // The array pointers are kept to see whether the next call reuses them.
  const PGPPointF points = data.Points;
  const BYTE* types = data.Types;

  TGPGraphicsPath small;
  small.AddLine(1, 2, 3, 4);
  ASSERT_EQ(small.GetPathData(&data), Ok);
  // Two points fit in arrays of eight, so the same arrays are reused and only Count drops to 2.
  EXPECT_EQ(data.Points, points);  // large enough arrays are kept
  EXPECT_EQ(data.Types, types);
  EXPECT_EQ(data.Count, 2);        // and Count says what was delivered
  EXPECT_EQ(data.Points[1].X, 3.0f);

  // A Count the caller raised beyond the arrays does not let the library
  // write past them: the arrays are made anew.
  TPathData forged;
  // Count claims 8, but each array holds one entry.
  forged.Count = 8;
  forged.Points = static_cast<PGPPointF>(std::malloc(sizeof(TGPPointF)));
  forged.Types = static_cast<BYTE*>(std::malloc(1));
  // The wrapper goes by Allocated rather than Count, so it makes new arrays of eight. The last
  // point is the second rectangle's corner at y 14.
  ASSERT_EQ(big.GetPathData(&forged), Ok);
  EXPECT_EQ(forged.Count, 8);
  EXPECT_EQ(forged.Allocated, 8);
  EXPECT_EQ(forged.Points[7].Y, 14.0f);
}

// ---------------------------------------------------------------------------
// Arguments the wrappers add themselves

ColorChannelFlags seenChannel = ColorChannelFlagsC;
// These start values differ from what the wrapper passes, so each later check sees a value the
// override wrote.
BOOL seenEnable = 5;
// Stores the enable flag and the channel passed, and answers Ok.
Status RecordOutputChannel(GpImageAttributes*, ColorAdjustType, BOOL enable,
                           ColorChannelFlags flags) {
  seenEnable = enable;
  seenChannel = flags;
  return Ok;
}

TEST_F(GdipConventions, ClearingAnAttributePassesItsEmptyValue) {
  TGPImageAttributes attributes;
  EntryOverride o(GdipSetImageAttributesOutputChannel, &RecordOutputChannel);
  EXPECT_EQ(attributes.SetOutputChannel(ColorChannelFlagsM, ColorAdjustTypeBitmap), Ok);
  EXPECT_EQ(seenChannel, ColorChannelFlagsM);
  // Enabling passes BOOL(-1).
  EXPECT_EQ(seenEnable, BOOL(-1));  // true as all bits set
  // Clearing passes ColorChannelFlagsLast together with FALSE.
  EXPECT_EQ(attributes.ClearOutputChannel(ColorAdjustTypeBitmap), Ok);
  EXPECT_EQ(seenChannel, ColorChannelFlagsLast);
  EXPECT_EQ(seenEnable, FALSE);
}

Unit seenPenUnit = UnitInch;
// Stores the unit, hands back no pen and answers OutOfMemory, so the pen's creation status shows
// what the entry said.
Status RecordPen1(ARGB, REAL, Unit unit, GpPen** pen) {
  seenPenUnit = unit;
  *pen = nullptr;
  return OutOfMemory;
}
FillMode seenFillMode = FillModeWinding;
// Stores the fill mode passed.
Status RecordFillPolygon(GpGraphics*, GpBrush*, const GpPointF*, INT, FillMode mode) {
  seenFillMode = mode;
  return Ok;
}
WrapMode seenWrap = WrapModeClamp;
// Stores the wrap mode passed and hands back no brush.
Status RecordLineBrush(const GpPointF*, const GpPointF*, ARGB, ARGB, WrapMode wrap,
                       GpLineGradient** brush) {
  seenWrap = wrap;
  *brush = nullptr;
  return Ok;
}

// Overloads that take no unit, wrap or fill mode pass fixed ones to the library.
TEST_F(GdipConventions, FixedArgumentsReachTheLibrary) {
  {
    EntryOverride o(GdipCreatePen1, &RecordPen1);
    // The colour-and-width constructor passes UnitWorld, and the entry's OutOfMemory becomes the
    // creation status.
    TGPPen pen(0xFF000000u, 3);
    EXPECT_EQ(seenPenUnit, UnitWorld);
    EXPECT_EQ(pen.GetLastStatus(), OutOfMemory);
  }
  {
    EntryOverride o(GdipCreateLineBrush, &RecordLineBrush);
    // The point-to-point gradient passes WrapModeTile.
    TGPLinearGradientBrush brush(TGPPointF{0, 0}, TGPPointF{1, 1}, 0, 0);
    EXPECT_EQ(seenWrap, WrapModeTile);
  }
  Surface s;
  TGPSolidBrush brush(0xFF000000u);
  const TGPPointF pts[3] = {{0, 0}, {4, 0}, {0, 4}};
  EntryOverride o(GdipFillPolygon, &RecordFillPolygon);
  // FillPolygon without a mode passes FillModeAlternate.
  EXPECT_EQ(s.g().FillPolygon(&brush, pts, 3), Ok);
  EXPECT_EQ(seenFillMode, FillModeAlternate);
}

TEST_F(GdipConventions, TextLengthsStayInsideTheText) {
  Surface a(60, 20), b(60, 20), c(60, 20);
  TGPFont font(QStringLiteral("DejaVu Sans"), 12, FontStyleRegular, UnitPixel);
  TGPSolidBrush black(0xFF000000u);
  const QString text = QStringLiteral("Wq");
  const TGPRectF layout{0, 0, 60, 20};
  ASSERT_EQ(a.g().DrawString(text, -1, &font, layout, nullptr, &black), Ok);
  // A length of -1, a length of 500 for two characters, and no length at all draw the same pixels,
  // so the long length is held to the text.
  ASSERT_EQ(b.g().DrawString(text, 500, &font, layout, nullptr, &black), Ok);
  ASSERT_EQ(c.g().DrawString(text, &font, layout, nullptr, &black), Ok);
  EXPECT_EQ(a.image(), b.image());
  EXPECT_EQ(a.image(), c.image());
  // The drawing left ink, so the equal images are not merely blank ones.
  EXPECT_FALSE(a.Ink().isEmpty());
}

TEST_F(GdipConventions, CallsWithoutTheLibraryAnswerNotImplemented) {
  // From here every entry is null.
  FinalizeKitGDIPlusClasses();  // the table is unloaded: every entry is null
  TGPMatrix m;
  // Creating a matrix through a null entry records NotImplemented.
  EXPECT_EQ(m.GetLastStatus(), NotImplemented);
  // The getter answers false and keeps NotImplemented.
  EXPECT_FALSE(m.IsIdentity());
  EXPECT_EQ(m.GetLastStatus(), NotImplemented);
  TGPImage image(QStringLiteral("/nonexistent.png"));
  EXPECT_EQ(image.GetLastStatus(), NotImplemented);
  TGPFont font(QStringLiteral("DejaVu Sans"), 10);
  EXPECT_FALSE(font.IsAvailable());
  // Even the generic family carries NotImplemented.
  EXPECT_EQ(TGPFontFamily::GenericSansSerif()->GetLastStatus(), NotImplemented);
  // Loads the table again so the fixture's teardown finds it.
  InitializeKitGDIPlusClasses();  // for the fixture's end
}

TEST_F(GdipConventions, WrappersOutlivingTheTableAreDestroyedSafely) {
  // A pen that tells its handle, so the test can free it afterwards.
  class Pen : public TGPPen {
   public:
    using TGPPen::TGPPen;
    // Exposes the protected native handle.
    GpPen* Handle() const { return nativePen; }
  };
  auto pen = std::make_unique<Pen>(0xFF000000u, 1.0f);
  ASSERT_EQ(pen->GetLastStatus(), Ok);
  // Keeps the handle so it can be deleted once the table is back.
  GpPen* handle = pen->Handle();
  FinalizeKitGDIPlusClasses();
  // With the table gone, calls on the live pen answer NotImplemented.
  EXPECT_EQ(pen->SetWidth(2), NotImplemented);
  // The destructor finds no delete entry and calls nothing, leaving the native pen alive.
  pen.reset();  // its delete entry is gone: nothing is called
  InitializeKitGDIPlusClasses();
  // Looks the delete entry up by name in the reloaded library.
  auto deletePen = reinterpret_cast<PFN_GdipDeletePen>(GdiplusProc("GdipDeletePen"));
  // Ok shows the native pen had not been deleted.
  EXPECT_EQ(deletePen(handle), Ok);  // still there: the destructor called nothing
}

}  // namespace
}  // namespace gdiptest
