#include <gtest/gtest.h>

#include "platform/rtl/Classes.h"
#include "platform/vcl/Graphics.h"
#include "tests/support/TestSupport.h"

TEST(FontTest, SizeAndHeightFollowPixelsPerInch) {
  struct Case {
    int ppi;
    int size;
    int height;
  };
  const Case cases[] = {{96, 8, -11}, {96, 10, -13}, {96, 12, -16}, {120, 8, -13}, {144, 8, -16}, {144, 9, -18}};
  for (const Case& c : cases) {
    TFont font;
    font.SetPixelsPerInch(c.ppi);
    font.SetSize(c.size);
    EXPECT_EQ(font.Height(), c.height) << c.ppi << " dpi, " << c.size << " pt";
    EXPECT_EQ(font.Size(), c.size) << c.ppi << " dpi, " << c.size << " pt";
  }
  TFont font;
  font.SetPixelsPerInch(0);
  EXPECT_EQ(font.PixelsPerInch(), 96) << "a resolution of 0 is ignored";
}

TEST(FontTest, EveryChangeSignalsOnce) {
  TFont font;
  int count = 0;
  font.OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &font);
    ++count;
  };
  struct Step {
    const char* what;
    std::function<void()> apply;
    int expected;
  };
  const Step steps[] = {
      {"name", [&] { font.SetName(QStringLiteral("Arial")); }, 1},
      {"same name", [&] { font.SetName(QStringLiteral("Arial")); }, 0},
      {"empty name is refused", [&] { font.SetName(QString()); }, 0},
      {"size", [&] { font.SetSize(14); }, 1},
      {"same size", [&] { font.SetSize(14); }, 0},
      {"style", [&] { font.SetStyle({fsBold, fsItalic}); }, 1},
      {"colour", [&] { font.SetColor(clRed); }, 1},
      {"same colour", [&] { font.SetColor(clRed); }, 0},
      {"pitch, charset, orientation, quality", [&] {
         font.SetPitch(fpFixed);
         font.SetCharset(ANSI_CHARSET);
         font.SetOrientation(900);
         font.SetQuality(fqClearType);
       }, 4},
  };
  for (const Step& s : steps) {
    count = 0;
    s.apply();
    EXPECT_EQ(count, s.expected) << s.what;
  }
  EXPECT_EQ(font.Name(), QStringLiteral("Arial"));
}

TEST(FontTest, AssignCopiesAndKeepsItsOwnResolution) {
  TFont source;
  source.SetName(QStringLiteral("Courier New"));
  source.SetSize(12);
  source.SetStyle({fsUnderline});
  source.SetColor(clBlue);
  TFont target;
  target.SetPixelsPerInch(144);
  int count = 0;
  target.OnChange = [&](TObject*) { ++count; };
  target.Assign(&source);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(target.Name(), QStringLiteral("Courier New"));
  EXPECT_EQ(target.Size(), 12);
  EXPECT_EQ(target.Height(), -24);
  EXPECT_EQ(target.Style(), TFontStyles({fsUnderline}));
  EXPECT_EQ(target.Color(), clBlue);
  EXPECT_EQ(target.PixelsPerInch(), 144);
  TStringList notAFont;
  EXPECT_THROW(target.Assign(&notAFont), EConvertError);
}

// Assigning a font changes the target only where a value differs: an
// equal font (also one at another resolution with the same size in points)
// fires no change and keeps the handle; a colour fires one change and
// keeps the handle (the colour is no part of it); any other property
// fires one change and lets the handle go.
TEST(FontTest, AssignChangesOnlyWhatDiffers) {
  struct Case {
    const char* what;
    void (*change)(TFont&);
    int changes;
    bool keepsHandle;
  };
  const Case cases[] = {
      {"nothing", [](TFont&) {}, 0, true},
      {"the same size at 144 dpi",
       [](TFont& f) {
         f.SetPixelsPerInch(144);
         f.SetSize(10);
       },
       0, true},
      {"colour", [](TFont& f) { f.SetColor(clRed); }, 1, true},
      {"name", [](TFont& f) { f.SetName(QStringLiteral("Courier New")); }, 1, false},
      {"size", [](TFont& f) { f.SetSize(11); }, 1, false},
      {"style", [](TFont& f) { f.SetStyle({fsItalic}); }, 1, false},
      {"pitch", [](TFont& f) { f.SetPitch(fpFixed); }, 1, false},
      {"charset", [](TFont& f) { f.SetCharset(2); }, 1, false},
      {"orientation", [](TFont& f) { f.SetOrientation(900); }, 1, false},
      {"quality", [](TFont& f) { f.SetQuality(fqNonAntialiased); }, 1, false},
  };
  for (const Case& c : cases) {
    TFont target;
    target.SetName(QStringLiteral("Tahoma"));
    target.SetSize(10);
    TFont source;
    source.SetName(QStringLiteral("Tahoma"));
    source.SetSize(10);
    c.change(source);
    const HFONT before = target.Handle();
    int count = 0;
    target.OnChange = [&](TObject*) { ++count; };
    target.Assign(&source);
    EXPECT_EQ(count, c.changes) << c.what;
    EXPECT_EQ(target.HandleAllocated() && target.Handle() == before, c.keepsHandle) << c.what;
    EXPECT_EQ(target.Size(), source.Size()) << c.what;
    EXPECT_EQ(target.Name(), source.Name()) << c.what;
    EXPECT_EQ(target.Style(), source.Style()) << c.what;
    EXPECT_EQ(target.Color(), source.Color()) << c.what;
  }
}

TEST(FontTest, PublishesItsPropertiesForStreaming) {
  QStringList names;
  for (const TPropInfo* p : GetPropList(ClassInfo<TFont>())) names << p->Name();
  EXPECT_EQ(names, (QStringList{"Charset", "Color", "Height", "Name", "Orientation", "Pitch", "Size", "Style",
                                "Quality"}));
  TFont font;
  EXPECT_FALSE(IsStoredProp(&font, "Size"));
  // The style is always written, plain too: a font its owner starts bold
  // (a grid's fixed font) must read back plain when it was made plain.
  EXPECT_FALSE(IsDefaultPropValue(&font, GetPropInfo(&font, "Style")));
  EXPECT_FALSE(IsDefaultPropValue(&font, GetPropInfo(&font, "Height")));
}

// A face name is cut at 31 UTF-16 units wherever it is kept in a LOGFONT;
// a character outside the basic plane at the cut goes whole, never half.
TEST(FontTest, AFaceNameCutToItsRecordKeepsItsSurrogatePairsWhole) {
  auto face = [](const LOGFONTW& lf) {
    int n = 0;
    while (n < LF_FACESIZE && lf.lfFaceName[n]) ++n;
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(lf.lfFaceName), n);
  };
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600, two units
  for (int ascii = 0; ascii <= 3; ++ascii) {
    QString name = QString(ascii, u'F');
    while (name.size() < 40) name += emoji;
    // The longest whole-character start of at most 31 units.
    QString expected = name.left(LF_FACESIZE - 1);
    if (expected.back().isHighSurrogate()) expected.chop(1);
    SCOPED_TRACE(std::to_string(ascii) + " letters before the pairs");

    TFont font;
    font.SetName(name);
    LOGFONTW lf{};
    ASSERT_EQ(GetObjectW(font.Handle(), sizeof(lf), &lf), int(sizeof(lf)));
    EXPECT_EQ(face(lf), expected) << "the font handle";

    const HFONT made = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                   reinterpret_cast<LPCWSTR>(name.utf16()));
    ASSERT_TRUE(made);
    ASSERT_EQ(GetObjectW(made, sizeof(lf), &lf), int(sizeof(lf)));
    EXPECT_EQ(face(lf), expected) << "CreateFontW";
    DeleteObject(made);

    // A record whose face fills all 32 units, without a terminator.
    LOGFONTW full{};
    full.lfHeight = -12;
    std::copy_n(reinterpret_cast<const char16_t*>(name.utf16()), LF_FACESIZE, reinterpret_cast<char16_t*>(full.lfFaceName));
    const HFONT indirect = CreateFontIndirectW(&full);
    ASSERT_TRUE(indirect);
    ASSERT_EQ(GetObjectW(indirect, sizeof(lf), &lf), int(sizeof(lf)));
    EXPECT_EQ(face(lf), expected) << "CreateFontIndirectW";
    TFont adopted;
    adopted.SetHandle(indirect);  // the font takes the handle
    EXPECT_EQ(adopted.Name(), expected) << "TFont::SetHandle";
  }
}
