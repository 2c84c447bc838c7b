// The JSON operations every library class carries: ToJSON and FromJSON
// round trips over the classes, excluded properties, the JSON property and
// the file and stream forms.

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <memory>

#include "foundation/KitGraphicsTypes.h"
#include "foundation/KitJSONWriter.h"
#include "foundation/KitPersistence.h"
#include "foundation/KitTypes.h"
#include "foundation/KitUtils.h"
#include "platform/rtl/Streams.h"
#include "tests/support/TestSupport.h"

namespace {

// One class under test: a fresh object, a change of several properties, and
// the comparison of those properties.
struct JSONCase {
  const char* name;
  // create gives a default object of the class, and modify moves properties away from their
  // defaults. equal compares those properties, and the gradient mirror end colour as well, through
  // the getters.
  std::function<std::unique_ptr<TObject>()> create;
  std::function<void(TObject*)> modify;
  std::function<bool(TObject*, TObject*)> equal;
};

// Yields null when the object is not a T. The table's lambdas use the result directly, so a case's
// create, modify and equal must agree on the class.
template <class T>
T* As(TObject* AObject) {
  return dynamic_cast<T*>(AObject);
}

// Each case's modify must change something its equal compares; otherwise the round-trip test's
// first assertion fails before any JSON is written.
std::vector<JSONCase> JsonCases() {
  return {
      {"fill", [] { return std::make_unique<TKitGraphicsFill>(); },
       [](TObject* o) {
         auto* f = As<TKitGraphicsFill>(o);
         f->SetKind(gfkGradient);
         f->SetColor(0x123456);
         f->SetColorTo(0x654321);
         f->SetColorMirror(0x111111);
         f->SetOrientation(gfoHorizontal);
         f->SetTextureMode(gtmTile);
       },
       [](TObject* a, TObject* b) {
         auto *x = As<TKitGraphicsFill>(a), *y = As<TKitGraphicsFill>(b);
         return x->Kind() == y->Kind() && x->Color() == y->Color() && x->ColorTo() == y->ColorTo() &&
                x->ColorMirror() == y->ColorMirror() && x->ColorMirrorTo() == y->ColorMirrorTo() &&
                x->Orientation() == y->Orientation() && x->TextureMode() == y->TextureMode();
       }},
      {"stroke", [] { return std::make_unique<TKitGraphicsStroke>(); },
       [](TObject* o) {
         auto* s = As<TKitGraphicsStroke>(o);
         s->SetKind(gskDashDot);
         s->SetColor(0x00FF00);
         s->SetWidth(2.5f);
       },
       [](TObject* a, TObject* b) {
         auto *x = As<TKitGraphicsStroke>(a), *y = As<TKitGraphicsStroke>(b);
         return x->Kind() == y->Kind() && x->Color() == y->Color() && x->Width() == y->Width();
       }},
      {"font", [] { return std::make_unique<TKitGraphicsFont>(); },
       [](TObject* o) {
         auto* f = As<TKitGraphicsFont>(o);
         // The name carries a character outside ASCII, so the font case also checks that text
         // survives every form.
         f->SetName(QStringLiteral("Courier \u00C9"));
         f->SetSize(17);
         f->SetColor(0x0000FF);
       },
       [](TObject* a, TObject* b) {
         auto *x = As<TKitGraphicsFont>(a), *y = As<TKitGraphicsFont>(b);
         return x->Name() == y->Name() && x->Size() == y->Size() && x->Color() == y->Color();
       }},
      {"gradient item", [] { return std::make_unique<TKitGraphicsFillGradientItem>(nullptr); },
       [](TObject* o) {
         auto* i = As<TKitGraphicsFillGradientItem>(o);
         i->SetColor(0x0A0B0C);
         i->SetPosition(0.25f);
         i->SetOpacity(0.5f);
       },
       [](TObject* a, TObject* b) {
         auto *x = As<TKitGraphicsFillGradientItem>(a), *y = As<TKitGraphicsFillGradientItem>(b);
         return x->Color() == y->Color() && x->Position() == y->Position() && x->Opacity() == y->Opacity();
       }},
      {"colour object", [] { return std::make_unique<TKitGraphicsColorObject>(); },
       [](TObject* o) { As<TKitGraphicsColorObject>(o)->SetColor(0xABCDEF); },
       [](TObject* a, TObject* b) {
         return As<TKitGraphicsColorObject>(a)->Color() == As<TKitGraphicsColorObject>(b)->Color();
       }},
      {"scaled bitmap", [] { return std::make_unique<TKitScaledBitmap>(nullptr); },
       [](TObject* o) {
         auto* s = As<TKitScaledBitmap>(o);
         s->SetBitmapName(QStringLiteral("logo"));
         s->SetScale(1.5f);
       },
       [](TObject* a, TObject* b) {
         auto *x = As<TKitScaledBitmap>(a), *y = As<TKitScaledBitmap>(b);
         return x->BitmapName() == y->BitmapName() && x->Scale() == y->Scale();
       }},
      {"SVG options", [] { return std::make_unique<TKitSVGImport>(); },
       [](TObject* o) {
         auto* s = As<TKitSVGImport>(o);
         s->SetGrayScale(true);
         s->SetTintColor(0x202020);
         s->SetCustomOpacity(0.75f);
         s->SetRotationAngle(90);
       },
       [](TObject* a, TObject* b) {
         auto *x = As<TKitSVGImport>(a), *y = As<TKitSVGImport>(b);
         return x->GrayScale() == y->GrayScale() && x->TintColor() == y->TintColor() &&
                x->CustomOpacity() == y->CustomOpacity() && x->RotationAngle() == y->RotationAngle();
       }},
  };
}

// The operations are members of each class; the table reaches them through
// the routines they forward to, and the tests below call the members too.
enum class Form { Text, Property, File, Stream };

// Runs one of four forms through the routines the class members forward to. Property uses
// ToJSONExcluding with an empty list, so nothing is left out. The stream form saves and loads on
// one stream object without moving its position in between, so the load must see what the save
// wrote.
void RoundTrip(Form AForm, TObject* ASource, TObject* ATarget, const testsupport::TempDir& ADir) {
  switch (AForm) {
    case Form::Text:
      ObjectFromJSON(ATarget, ObjectToJSON(ASource));
      break;
    case Form::Property:
      ObjectFromJSON(ATarget, ObjectToJSONExcluding(ASource, {}));
      break;
    case Form::File: {
      // The same file name is used on every call, so each file round trip overwrites the previous
      // one in the shared directory.
      const QString file = ADir.File(QStringLiteral("object.json"));
      ObjectSaveToJSONFile(ASource, file);
      ObjectLoadFromJSONFile(ATarget, file);
      break;
    }
    case Form::Stream: {
      TMemoryStream stream;
      ObjectSaveToJSONStream(ASource, &stream);
      ObjectLoadFromJSONStream(ATarget, &stream);
      break;
    }
  }
}

}  // namespace

// Covers 7 classes times 4 forms, 28 runs. Source and target start equal in kind but differ after
// modify, so an equal result afterwards shows that the round trip carried the changed values.
TEST(KitJSONOperations, RoundTripGivesAnEqualObject) {
  testsupport::TempDir dir;
  for (const JSONCase& c : JsonCases()) {
    for (Form form : {Form::Text, Form::Property, Form::File, Form::Stream}) {
      // Names the class and the form number, 0 for Text up to 3 for Stream, in any failure from
      // this pass.
      SCOPED_TRACE(std::string(c.name) + " form " + std::to_string(static_cast<int>(form)));
      auto source = c.create();
      c.modify(source.get());
      auto target = c.create();
      ASSERT_FALSE(c.equal(source.get(), target.get()));  // the change is visible
      RoundTrip(form, source.get(), target.get(), dir);
      EXPECT_TRUE(c.equal(source.get(), target.get()));
    }
  }
}

TEST(KitJSONOperations, MembersForwardWithTheObjectItself) {
  testsupport::TempDir dir;
  TKitGraphicsStroke source;
  source.SetColor(0x010203);
  source.SetWidth(4);
  // The member ToJSON and the JSON getter must give the same text as the free routine. Below,
  // SetJSON, the file and the stream members must read it back.
  EXPECT_EQ(source.ToJSON(), ObjectToJSON(&source));
  EXPECT_EQ(source.JSON(), source.ToJSON());

  TKitGraphicsStroke viaProperty;
  viaProperty.SetJSON(source.JSON());
  EXPECT_EQ(viaProperty.Width(), 4.0f);

  TKitGraphicsStroke viaFile;
  source.SaveToJSONFile(dir.File(QStringLiteral("stroke.json")));
  viaFile.LoadFromJSONFile(dir.File(QStringLiteral("stroke.json")));
  EXPECT_EQ(viaFile.Color(), 0x010203);

  TKitGraphicsStroke viaStream;
  TMemoryStream stream;
  source.SaveToJSONStream(&stream);
  viaStream.LoadFromJSONStream(&stream);
  EXPECT_EQ(viaStream.Width(), 4.0f);
  source.Log();  // goes to the debug output; must not throw
}

TEST(KitJSONOperations, ScaledBitmapText) {
  TKitScaledBitmap item(nullptr);
  item.SetBitmapName(QStringLiteral("logo"));
  item.SetScale(1.5f);
  // Pins the exact text: "$type" first with the class name, the unset Bitmap as an empty string,
  // and Scale written as 1.5.
  EXPECT_EQ(item.ToJSON(), QStringLiteral(R"({"$type":"TKitScaledBitmap","Bitmap":"","BitmapName":"logo","Scale":1.5})"));
}

// Names to leave out match regardless of case ("color" drops "Color"). The list given to ToJSON
// must not outlive the call: the global ExcludeProperties is compared with a snapshot, and a later
// plain ToJSON writes Width again.
TEST(KitJSONOperations, ExcludedPropertiesAreLeftOut) {
  TKitGraphicsStroke stroke;
  stroke.SetWidth(3);
  const TKitExcludePropertyListArray before = ExcludeProperties;
  const QString text = stroke.ToJSON({QStringLiteral("color"), QStringLiteral("Width")});
  EXPECT_FALSE(text.contains(QStringLiteral("\"Color\"")));
  EXPECT_FALSE(text.contains(QStringLiteral("\"Width\"")));
  EXPECT_TRUE(text.contains(QStringLiteral("\"Kind\"")));
  EXPECT_EQ(ExcludeProperties, before);  // the global list is put back
  EXPECT_TRUE(stroke.ToJSON().contains(QStringLiteral("\"Width\"")));
}

// FromJSON reads an object with no "$type". Both the type key name and IOReference must be back to
// their previous values afterwards, whether the parse succeeds or throws.
TEST(KitJSONOperations, FromJSONNeedsNoTypeMemberAndRestoresTheSettings) {
  const QString typeKey = TypeKeyName;
  TObject* const reference = IOReference;
  TKitGraphicsStroke stroke;
  stroke.FromJSON(QStringLiteral(R"({"Width":6})"));
  EXPECT_EQ(stroke.Width(), 6.0f);
  EXPECT_EQ(TypeKeyName, typeKey);
  EXPECT_EQ(IOReference, reference);

  // Truncated text throws, yet the settings are still restored.
  EXPECT_ANY_THROW(stroke.FromJSON(QStringLiteral(R"({"Width":)")));
  EXPECT_EQ(TypeKeyName, typeKey);
  EXPECT_EQ(IOReference, reference);
}

// A text given to FromJSON keeps every character written in it as it is,
// also those the 8-bit code page of the reader has no place for; a round
// trip through ToJSON keeps them as well.
TEST(KitJSONOperations, FromJSONKeepsEveryCharacterOfTheText) {
  // Covers Latin-1, the euro sign, Central European letters, Cyrillic, Japanese, a character that
  // needs a surrogate pair, C1 control characters and ß.
  const QStringList names = {QStringLiteral("logo"),
                             QStringLiteral(u"caf\u00e9"),
                             QStringLiteral(u"\u20acuro"),
                             QStringLiteral(u"\u0141\u00f3d\u017a"),
                             QStringLiteral(u"\u041f\u0440\u0438\u0432\u0435\u0442"),
                             QStringLiteral(u"\u3042"),
                             QString::fromUcs4(U"\U0001F600 smile"),
                             QStringLiteral(u"c1 \u0081 \u009d"),
                             QStringLiteral(u"Stra\u00dfe")};
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    TKitScaledBitmap item(nullptr);
    // Each name goes into the JSON string unescaped, which works only because none holds a quote
    // or backslash.
    item.FromJSON(QStringLiteral(R"({"BitmapName":")") + name + QStringLiteral(R"(","Scale":2})"));
    EXPECT_EQ(item.BitmapName(), name);
    EXPECT_EQ(item.Scale(), 2.0f);
    TKitScaledBitmap copy(nullptr);
    // The second pass feeds ToJSON's own output back, so writing must keep these characters too.
    copy.FromJSON(item.ToJSON());
    EXPECT_EQ(copy.BitmapName(), name);
  }
}

// Settings files written by other programs: UTF-8 with and without a
// byte-order mark, UTF-16 with its mark (either byte order), CRLF line ends
// and an indentation of their own load with every character of their
// texts; a file in the 8-bit code page (no mark, bytes that are no UTF-8)
// still reads byte by byte in that code page.
TEST(KitJSONOperations, SettingsFilesOtherProgramsWroteLoadWithTheirTexts) {
  // Includes a character beyond 16 bits, so the UTF-16 files must carry it as a surrogate pair.
  const QString name = QStringLiteral(u"Caf\u00e9 \u0141\u00f3d\u017a \u20ac ") + QString::fromUcs4(U"\U0001F600");
  const QString text = QStringLiteral("{\r\n    \"$type\": \"TKitScaledBitmap\",\r\n    \"BitmapName\": \"") + name +
                       QStringLiteral("\",\r\n    \"Scale\": 2\r\n}\r\n");
  // Writes the byte-order mark, FE FF for big-endian or FF FE for little-endian, then each UTF-16
  // code unit as two bytes in that order. QString iterates code units, so a surrogate pair comes
  // out as two units.
  const auto utf16 = [](const QString& AText, bool ABigEndian) {
    QByteArray bytes = ABigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (const QChar c : AText) {
      const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
      bytes += ABigEndian ? high : low;
      bytes += ABigEndian ? low : high;
    }
    return bytes;
  };
  struct Case {
    const char* Form;
    QByteArray Bytes;
    QString Name;
  };
  // In the last case the bytes are not valid UTF-8. The expected name shows 0xE9 and 0x80 reading
  // as é and € in the 8-bit code page.
  const Case cases[] = {
      {"UTF-8 with its mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), name},
      {"UTF-8", text.toUtf8(), name},
      {"UTF-8, LF line ends", QString(text).remove(u'\r').toUtf8(), name},
      {"UTF-16 little-endian with its mark", utf16(text, false), name},
      {"UTF-16 big-endian with its mark", utf16(text, true), name},
      {"the 8-bit code page",
       QByteArray("{\"$type\":\"TKitScaledBitmap\",\"BitmapName\":\"Caf\xE9 \x80\",\"Scale\":2}"),
       QStringLiteral(u"Caf\u00e9 \u20ac")},
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Form);
    // One file serves every case and is truncated before each write, so no bytes from a longer
    // earlier case remain.
    const QString file = dir.File(QStringLiteral("settings.json"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(c.Bytes);
    out.close();
    TKitScaledBitmap item(nullptr);
    EXPECT_NO_THROW(item.LoadFromJSONFile(file));
    EXPECT_EQ(item.BitmapName(), c.Name);
    EXPECT_EQ(item.Scale(), 2.0f);
  }
}

// The gradient item collection alone goes through a stream. Count, colour, position and opacity of
// each item must match, and so must the whole ToJSON text.
TEST(KitJSONOperations, GradientItemsThroughTheStreamForm) {
  TKitGraphicsFill sourceFill;
  sourceFill.AddGradientItem(0x112233, 0.25f, 0.5f);
  sourceFill.AddGradientItem(0x445566, 0.75f, 1.0f);
  TMemoryStream stream;
  sourceFill.GradientItems()->SaveToJSONStream(&stream);

  TKitGraphicsFill targetFill;
  targetFill.GradientItems()->LoadFromJSONStream(&stream);
  ASSERT_EQ(targetFill.GradientItems()->Count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(targetFill.GradientItems()->Items(i)->Color(), sourceFill.GradientItems()->Items(i)->Color());
    EXPECT_EQ(targetFill.GradientItems()->Items(i)->Position(), sourceFill.GradientItems()->Items(i)->Position());
    EXPECT_EQ(targetFill.GradientItems()->Items(i)->Opacity(), sourceFill.GradientItems()->Items(i)->Opacity());
  }
  EXPECT_EQ(targetFill.GradientItems()->ToJSON(), sourceFill.GradientItems()->ToJSON());
}

TEST(KitGraphicsFillTexture, AssignedCopiedSignalledAndPersisted) {
  TKitGraphicsFill fill;
  int changes = 0;
  fill.OnChanged = [&](TObject*) { ++changes; };
  TKitBitmap picture;
  TBitmap raster;
  raster.SetSize(3, 2);
  picture.SetGraphic(&raster);
  fill.SetTexture(&picture);
  // A different pointer with the same width means the fill keeps its own copy of the picture, not
  // the one passed in.
  EXPECT_NE(fill.Texture(), &picture);
  EXPECT_EQ(fill.Texture()->Width(), 3);
  // Setting the texture must fire OnChanged at least once.
  EXPECT_GT(changes, 0);

  TKitGraphicsFill copy;
  copy.Assign(&fill);
  // Assign and the JSON round trip below must both carry the picture's size.
  EXPECT_EQ(copy.Texture()->Height(), 2);

  TKitGraphicsFill loaded;
  loaded.FromJSON(fill.ToJSON());
  EXPECT_EQ(loaded.Texture()->Width(), 3);
  EXPECT_EQ(loaded.Texture()->Height(), 2);
}

// The writers, persistence and utility classes each produce JSON starting with "$type" and their
// class name, even when an exclusion list is given. FromJSON of an empty object must not throw,
// and JSON must equal ToJSON.
TEST(KitJSONOperations, FoundationHelperClassesCarryTheFamily) {
  TMemoryStream stream;
  TKitJSONWriter writer(&stream);
  TMemoryStream target;
  TKitWriter objectWriter(&target);
  TKitPersistence persistence;
  TKitUtils utils;
  struct Case {
    QString json;
    const char* className;
  };
  const Case cases[] = {
      {objectWriter.ToJSON(), "TKitWriter"},
      {writer.ToJSON(), "TKitJSONWriter"},
      {persistence.JSON(), "TKitPersistence"},
      {utils.ToJSON(), "TKitUtils"},
      {utils.ToJSON({QStringLiteral("Anything")}), "TKitUtils"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.json.startsWith(QStringLiteral("{\"$type\":\"%1\"").arg(QLatin1String(c.className))))
        << c.json.toStdString();
  }
  EXPECT_NO_THROW(persistence.FromJSON(QStringLiteral("{}")));
  EXPECT_NO_THROW(utils.FromJSON(QStringLiteral("{}")));
  EXPECT_EQ(utils.JSON(), utils.ToJSON());
}
