/*
 * Tests the published-property type information. Each TF_PUBLISHED block builds a class's table of
 * properties and methods through a chained TPublished builder; the tests then read and write
 * objects through these tables by property name, check enumeration and set names, the default and
 * stored rules, events bound to published methods, and the registry that finds and creates classes
 * by name. A table lists the parent's properties first, and a redeclared name takes the parent's
 * place. The registry is shared by the whole process, so tests that unregister a class register it
 * again; Raised turns an expected exception into comparable text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/rtl/TypInfo.h"
#include "tests/platform/rtl/TypInfoSamples.h"
#include "tests/support/TestSupport.h"

// ---------------------------------------------------------------------------
// Tables of the sample classes

TF_PUBLISHED(TSampleFont, TObject) {
  // Modifiers such as Default, Stored and TypeName apply to the property added just before them.
  // The Shape property is typed with TSampleEllipse, so the font table and the shape tables refer
  // to each other's classes.
  return TPublished<TSampleFont>()
      .Integer("Size", &TSampleFont::Size, &TSampleFont::SetSize).Default(8)
      .Object("Shape", &TSampleFont::Shape, &TSampleFont::SetShape);
}

// Adds nothing of its own, so it has only TSampleFont's properties; it serves as a TSampleFont
// descendant that Buddy accepts.
TF_PUBLISHED(TSampleBigFont, TSampleFont) { return TPublished<TSampleBigFont>(); }

TF_PUBLISHED(TSampleShape, TObject) {
  using T = TSampleShape;
  // The order of these calls fixes the property order reported by GetPropList and NameIndex. Id
  // and Font have no setter and are read-only; TypeName replaces the type name the property would
  // otherwise report.
  return TPublished<T>()
      .Integer("Width", &T::Width, &T::SetWidth).Default(10)
      .Color("Color", &T::Color, &T::SetColor)
      .Enum("Fill", &T::Fill, &T::SetFill).Default(sfSolid)
      .Set("Style", &T::Style, &T::SetStyle).Default(TSampleStyles{}).TypeName("TSampleStyles")
      .Boolean("Visible", &T::Visible, &T::SetVisible).Default(true)
      .String("Caption", &T::Caption, &T::SetCaption)
      .Integer("Id", &T::Id)
      .Object("Font", &T::Font)
      .Object("Buddy", &T::Buddy, &T::SetBuddy)
      .Integer("Tag", &T::Tag, &T::SetTag)
      .Event("OnChange", &T::OnChange)
      .Event("OnResize", &T::OnResize).TypeName("TSampleResizeEvent")
      .Method("ShapeChanged", &T::ShapeChanged)
      .Method("ShapeResized", &T::ShapeResized);
}

TF_PUBLISHED(TSampleEllipse, TSampleShape) {
  using T = TSampleEllipse;
  // Width is redeclared with a new default and keeps its inherited position; Ratio is stored per
  // object through IsRatioStored, Password has no getter and is write-only, and Hidden is never
  // stored.
  return TPublished<T>()
      .Integer("Width", &T::Width, &T::SetWidth).Default(20)
      .Float("Ratio", &T::Ratio, &T::SetRatio).Stored(&T::IsRatioStored)
      .Float("Weight", &T::Weight, &T::SetWeight)
      .DateTime("Created", &T::Created, &T::SetCreated)
      .Int64("Big", &T::Big, &T::SetBig)
      .Variant("Data", &T::Data, &T::SetData)
      .Char("Letter", &T::Letter, &T::SetLetter).Default(int{'A'})
      .String("Password", nullptr, &T::SetPassword)
      .Integer("Hidden", &T::Hidden, &T::SetHidden).Stored(false)
      .Method("EllipseChanged", &T::EllipseChanged);
}

// Tables without properties: these classes exist for the registry and creation-by-name tests.
TF_PUBLISHED(TSampleOwner, TObject) { return TPublished<TSampleOwner>(); }
TF_PUBLISHED(TSampleItem, TObject) { return TPublished<TSampleItem>(); }
TF_PUBLISHED(TSampleButton, TSampleItem) { return TPublished<TSampleButton>(); }
TF_PUBLISHED(TSampleAbstract, TObject) { return TPublished<TSampleAbstract>(); }

// A second class named TSampleShape, in another namespace.
namespace other {
// Shares its name with the global TSampleShape but is a separate class, used to show that the
// registry keeps the first class of a name.
class TSampleShape : public TObject {
 public:
  TF_DECLARE_PUBLISHED(TSampleShape)
};
TF_PUBLISHED(TSampleShape, TObject) { return TPublished<TSampleShape>(); }
}  // namespace other

// A descendant without a table of its own.
class TSampleUnpublished : public TSampleShape {};

namespace {

QStringList Names(const TPropList& list) {
  QStringList names;
  for (const TPropInfo* p : list) names << p->Name();
  return names;
}

// Runs f and answers "<exception class>: <message>", or "" when nothing is
// raised.
template <class F>
QString Raised(F f) {
  // Only Exception descendants are caught; any other exception escapes and fails the test.
  try {
    f();
  } catch (const Exception& e) {
    return e.ClassName() + QStringLiteral(": ") + e.Message();
  }
  return QString();
}

// ---------------------------------------------------------------------------
// Classes and property lists

TEST(TypInfoClassTest, ParentChainAndPropertyOrder) {
  const TClassInfo* shape = ClassInfo<TSampleShape>();
  const TClassInfo* ellipse = ClassInfo<TSampleEllipse>();
  EXPECT_EQ(ellipse->ClassName(), "TSampleEllipse");
  EXPECT_EQ(ellipse->ClassParent(), shape);
  EXPECT_EQ(shape->ClassParent(), ClassInfo<TObject>());
  EXPECT_EQ(ClassInfo<TObject>()->ClassParent(), nullptr);
  EXPECT_TRUE(ellipse->InheritsFrom(shape));
  EXPECT_TRUE(ellipse->InheritsFrom(ClassInfo<TObject>()));
  EXPECT_FALSE(shape->InheritsFrom(ellipse));
  EXPECT_FALSE(ellipse->InheritsFrom(ClassInfo<TSampleFont>()));
  EXPECT_EQ(ellipse->TypeInfo()->Kind(), tkClass);
  EXPECT_EQ(ellipse->TypeInfo()->ClassType(), ellipse);

  const QStringList shapeProps{"Width", "Color", "Fill",  "Style", "Visible",  "Caption",
                               "Id",    "Font",  "Buddy", "Tag",   "OnChange", "OnResize"};
  EXPECT_EQ(Names(GetPropList(shape)), shapeProps);
  // Parents first; the redeclared Width keeps its place.
  QStringList ellipseProps = shapeProps;
  ellipseProps << "Ratio" << "Weight" << "Created" << "Big" << "Data" << "Letter" << "Password" << "Hidden";
  EXPECT_EQ(Names(GetPropList(ellipse)), ellipseProps);
  // NameIndex is the position in the full list, so the redeclared Width reports 0 in the ellipse's
  // list.
  for (int i = 0; i < ellipse->PropCount(); ++i) EXPECT_EQ(ellipse->Props(i)->NameIndex(), i);

  // Lookup ignores case ("width" finds Width) and returns the ellipse's own Width entry, not the
  // shape's.
  const TPropInfo* width = GetPropInfo(ellipse, "width");
  ASSERT_NE(width, nullptr);
  EXPECT_NE(width, GetPropInfo(shape, "Width"));
  EXPECT_EQ(width->Default(), 20);
  EXPECT_EQ(GetPropInfo(shape, "Width")->Default(), 10);
  // A property not redeclared is the very same entry in parent and child.
  EXPECT_EQ(GetPropInfo(ellipse, "Color"), GetPropInfo(shape, "Color"));

  // Props checks its index: PropCount, 20 here (12 from the shape plus 8 new), and -1 both raise
  // EListError naming the index.
  EXPECT_EQ(Raised([&] { ellipse->Props(ellipse->PropCount()); }), "EListError: List index out of bounds (20)");
  EXPECT_EQ(Raised([&] { ellipse->Props(-1); }), "EListError: List index out of bounds (-1)");
}

TEST(TypInfoClassTest, FilteredListsAreSortedByName) {
  const TClassInfo* ellipse = ClassInfo<TSampleEllipse>();
  // With a kind filter the list is sorted by name unless the third argument is false, which keeps
  // declaration order.
  EXPECT_EQ(Names(GetPropList(ellipse, TTypeKinds{tkFloat})), (QStringList{"Created", "Ratio", "Weight"}));
  EXPECT_EQ(Names(GetPropList(ellipse, TTypeKinds{tkFloat}, false)), (QStringList{"Ratio", "Weight", "Created"}));
  EXPECT_EQ(Names(GetPropList(ellipse, tkMethods)), (QStringList{"OnChange", "OnResize"}));
  const TPropList all = GetPropList(ellipse, tkProperties);
  // tkProperties leaves out the two events, so 18 of the 20 remain, sorted from Big to Width.
  EXPECT_EQ(static_cast<int>(all.size()), ellipse->PropCount() - 2);
  EXPECT_EQ(all.front()->Name(), "Big");
  EXPECT_EQ(all.back()->Name(), "Width");
}

TEST(TypInfoClassTest, PropertyTypesAndAccessors) {
  struct Case {
    const char* name;
    TTypeKind kind;
    const char* typeName;
    bool getter;
    bool setter;
  };
  // Each row gives the kind, the reported type name and which accessors exist; the names are not
  // always the C++ ones, for example bool reports Boolean as an enumeration and QString reports
  // string.
  const Case cases[] = {
      {"Width", tkInteger, "Integer", true, true},        {"Color", tkInteger, "TColor", true, true},
      {"Fill", tkEnumeration, "TSampleFill", true, true}, {"Style", tkSet, "TSampleStyles", true, true},
      {"Visible", tkEnumeration, "Boolean", true, true},  {"Caption", tkUString, "string", true, true},
      {"Id", tkInteger, "Integer", true, false},          {"Font", tkClass, "TSampleFont", true, false},
      {"Buddy", tkClass, "TSampleFont", true, true},      {"Tag", tkInteger, "Cardinal", true, true},
      {"OnChange", tkMethod, "TNotifyEvent", true, true}, {"OnResize", tkMethod, "TSampleResizeEvent", true, true},
      {"Ratio", tkFloat, "Double", true, true},           {"Weight", tkFloat, "Single", true, true},
      {"Created", tkFloat, "TDateTime", true, true},      {"Big", tkInt64, "Int64", true, true},
      {"Data", tkVariant, "Variant", true, true},         {"Letter", tkWChar, "Char", true, true},
      {"Password", tkUString, "string", false, true},
  };
  TSampleEllipse e;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TPropInfo* p = GetPropInfo(&e, c.name);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Kind(), c.kind);
    EXPECT_EQ(p->PropType()->Kind(), c.kind);
    EXPECT_EQ(p->TypeName(), c.typeName);
    EXPECT_EQ(p->HasGetter(), c.getter);
    EXPECT_EQ(p->HasSetter(), c.setter);
    EXPECT_TRUE(PropIsType(&e, c.name, c.kind));
    EXPECT_TRUE(IsPublishedProp(&e, c.name));
  }
  EXPECT_FALSE(IsPublishedProp(&e, "Nope"));
  // An object property knows its class, which lets a setter refuse objects of other classes.
  EXPECT_EQ(GetPropInfo(&e, "Font")->PropType()->ClassType(), ClassInfo<TSampleFont>());
  // Tables typed with each other's classes (font -> ellipse -> shape -> font).
  EXPECT_EQ(GetPropInfo(ClassInfo<TSampleFont>(), "Shape")->PropType()->ClassType(), ClassInfo<TSampleEllipse>());
  // A set type reports its element type, a float property its precision, and Tag's upper bound is
  // 4294967295, the full unsigned 32-bit range.
  EXPECT_EQ(GetPropInfo(&e, "Style")->PropType()->CompType(), TypeInfoOf<TSampleStyle>());
  EXPECT_EQ(GetPropInfo(&e, "Weight")->PropType()->FloatType(), ftSingle);
  EXPECT_EQ(GetPropInfo(&e, "Tag")->PropType()->MaxValue(), 4294967295LL);
  // An unknown name raises EPropertyError naming the property.
  EXPECT_EQ(Raised([&] { PropType(&e, "Nope"); }), "EPropertyError: Property Nope does not exist");
}

// ---------------------------------------------------------------------------
// Values

TEST(TypInfoValueTest, SetAndGetByText) {
  struct Case {
    const char* prop;
    const char* text;
    const char* expected;
  };
  // Integers accept surrounding space, a sign and $ or 0x for hex (" -$2A" gives -42, "0x0000FF"
  // gives 255); enum and boolean names ignore case; set text may drop brackets and use spaces and
  // is read back unbracketed in element order. Visible reads back as a bool variant, hence
  // lower-case "true".
  const Case cases[] = {
      {"Width", "42", "42"},
      {"Width", " -$2A", "-42"},
      {"Color", "0x0000FF", "255"},
      {"Fill", "sfHatch", "sfHatch"},
      {"Fill", "SFNONE", "sfNone"},
      {"Style", "[ssUnderline, ssBold]", "ssBold,ssUnderline"},
      {"Style", "ssItalic ssBold", "ssBold,ssItalic"},
      {"Style", "[]", ""},
      {"Visible", "false", "false"},
      {"Visible", "TRUE", "true"},
      {"Caption", "Hello", "Hello"},
      {"Tag", "4000000000", "4000000000"},
      {"Ratio", "2.5", "2.5"},
      {"Weight", "0.25", "0.25"},
      {"Created", "45000.5", "45000.5"},
      {"Big", "-9000000000", "-9000000000"},
      {"Data", "x", "x"},
      {"Letter", "66", "66"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 = %2").arg(c.prop, c.text).toStdString());
    // A fresh object per row keeps rows from affecting each other.
    TSampleEllipse e;
    SetPropValue(&e, c.prop, QString::fromLatin1(c.text));
    EXPECT_EQ(GetPropValue(&e, c.prop).toString(), c.expected);
  }
}

TEST(TypInfoValueTest, SetByTextErrors) {
  struct Case {
    const char* prop;
    const char* text;
    const char* raised;
  };
  // Integer text with trailing characters is rejected, and values outside the property's range
  // raise ERangeError (3000000000 over Integer, -1 under Cardinal, 70000 over Char); Ratio rejects
  // a comma as decimal separator; read-only, object and event properties cannot be set from text.
  const Case cases[] = {
      {"Width", "abc", "EConvertError: 'abc' is not a valid integer value"},
      {"Width", "12x", "EConvertError: '12x' is not a valid integer value"},
      {"Width", "3000000000", "ERangeError: Range check error"},
      {"Tag", "-1", "ERangeError: Range check error"},
      {"Letter", "70000", "ERangeError: Range check error"},
      {"Fill", "sfCircle", "EPropertyError: Invalid property element: sfCircle"},
      {"Style", "[ssBold,ssStrike]", "EPropertyError: Invalid property element: ssStrike"},
      {"Ratio", "1,5", "EConvertError: '1,5' is not a valid floating point value"},
      {"Id", "3", "EPropertyError: Property is read-only"},
      {"Font", "x", "EPropertyError: Invalid property value"},
      {"OnChange", "x", "EPropertyError: Invalid property type: TNotifyEvent"},
      {"Nope", "1", "EPropertyError: Property Nope does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prop);
    TSampleEllipse e;
    EXPECT_EQ(Raised([&] { SetPropValue(&e, c.prop, QString::fromLatin1(c.text)); }), c.raised);
  }
  TSampleEllipse e;
  EXPECT_EQ(e.Width(), 20);
  EXPECT_EQ(e.Fill(), sfSolid);
}

TEST(TypInfoValueTest, TypedAccessors) {
  TSampleEllipse e;
  SetOrdProp(&e, "Width", 33);
  EXPECT_EQ(e.Width(), 33);
  EXPECT_EQ(GetOrdProp(&e, "Width"), 33);
  SetOrdProp(&e, "Color", 0x00FF00);
  EXPECT_EQ(e.Color(), 0x00FF00);
  // A Boolean's ordinal is 1 for true.
  EXPECT_EQ(GetOrdProp(&e, "Visible"), 1);

  SetEnumProp(&e, "Fill", "sfhatch");
  EXPECT_EQ(e.Fill(), sfHatch);
  EXPECT_EQ(GetEnumProp(&e, "Fill"), "sfHatch");
  EXPECT_EQ(GetEnumProp(&e, "Visible"), "True");
  EXPECT_EQ(GetOrdProp(&e, "Fill"), 2);

  SetSetProp(&e, "Style", "[ssItalic,ssUnderline]");
  EXPECT_EQ(e.Style(), (TSampleStyles{TSampleStyle::ssItalic, TSampleStyle::ssUnderline}));
  EXPECT_EQ(GetSetProp(&e, "Style"), "ssItalic,ssUnderline");
  EXPECT_EQ(GetSetProp(&e, "Style", true), "[ssItalic,ssUnderline]");
  // A set's ordinal is its bit mask: ssItalic is bit 1 and ssUnderline bit 2, giving 2 + 4 = 6.
  EXPECT_EQ(GetOrdProp(&e, "Style"), 6);

  SetStrProp(&e, "Caption", QStringLiteral("Zoë"));
  EXPECT_EQ(GetStrProp(&e, "Caption"), QStringLiteral("Zoë"));
  // Password has only a setter, so the result is checked through the public field instead of
  // GetStrProp.
  SetStrProp(&e, "Password", "secret");
  EXPECT_EQ(e.Password, "secret");

  SetFloatProp(&e, "Ratio", 0.75);
  EXPECT_DOUBLE_EQ(GetFloatProp(&e, "Ratio"), 0.75);
  SetFloatProp(&e, "Weight", 1.5);
  EXPECT_FLOAT_EQ(e.Weight(), 1.5f);

  // The Int64 extremes must round-trip without truncation.
  SetInt64Prop(&e, "Big", INT64_MIN);
  EXPECT_EQ(GetInt64Prop(&e, "Big"), INT64_MIN);
  // A Char property takes its character code through the ordinal setter.
  SetOrdProp(&e, "Letter", u'z');
  EXPECT_EQ(e.Letter(), QChar(u'z'));

  SetVariantProp(&e, "Data", QVariant(12));
  EXPECT_EQ(GetVariantProp(&e, "Data"), QVariant(12));

  EXPECT_EQ(GetObjectProp(&e, "Font"), e.Font());
  EXPECT_EQ(GetObjectProp(&e, "Buddy"), nullptr);
  TSampleBigFont big;
  SetObjectProp(&e, "Buddy", &big);
  EXPECT_EQ(e.Buddy(), &big);
  // GetPropValue wraps an object property as a TObject* variant.
  EXPECT_EQ(GetPropValue(&e, "Buddy").value<TObject*>(), &big);
  // An empty variant clears an object property to null.
  SetPropValue(&e, "Buddy", QVariant());
  EXPECT_EQ(e.Buddy(), nullptr);

  // Numbers instead of names.
  EXPECT_EQ(GetPropValue(&e, "Fill", false), QVariant(2));
  // With false, values come back as ordinals instead of names: an enum as int, a set as its 64-bit
  // mask.
  EXPECT_EQ(GetPropValue(&e, "Style", false), QVariant(qlonglong{6}));
  // Numbers set the ordinal directly, so 0 selects the first enum value.
  SetPropValue(&e, "Fill", 0);
  EXPECT_EQ(e.Fill(), sfNone);
  SetPropValue(&e, "Visible", false);
  EXPECT_FALSE(e.Visible());
  SetPropValue(&e, "Width", 2.5);  // rounds half to even
  EXPECT_EQ(e.Width(), 2);
}

TEST(TypInfoValueTest, AccessorErrors) {
  TSampleEllipse e;
  TSampleFont font;
  TSampleShape shape;
  const TPropInfo* width = GetPropInfo(&shape, "Width");
  struct Case {
    const char* what;
    std::function<void()> run;
    const char* raised;
  };
  // Every accessor checks the property's kind first and names its type in the message. Range
  // checks use the type's bounds: Fill takes 0..2, Style's three elements allow masks 0..7,
  // Boolean 0..1. A TPropInfo of another class, or a null instance, reports the property as
  // absent.
  const Case cases[] = {
      {"float of integer", [&] { GetFloatProp(&e, "Width"); }, "EPropertyError: Invalid property type: Integer"},
      {"string of enum", [&] { SetStrProp(&e, "Fill", "x"); }, "EPropertyError: Invalid property type: TSampleFill"},
      {"ordinal of object", [&] { GetOrdProp(&e, "Font"); }, "EPropertyError: Invalid property type: TSampleFont"},
      {"enum of set", [&] { GetEnumProp(&e, "Style"); }, "EPropertyError: Invalid property type: TSampleStyles"},
      {"set of integer", [&] { SetSetProp(&e, "Width", "[]"); }, "EPropertyError: Invalid property type: Integer"},
      {"read write-only", [&] { GetStrProp(&e, "Password"); }, "EPropertyError: Property is write-only"},
      {"write read-only", [&] { SetOrdProp(&e, "Id", 1); }, "EPropertyError: Property is read-only"},
      {"write read-only object", [&] { SetObjectProp(&e, "Font", nullptr); }, "EPropertyError: Property is read-only"},
      {"object of wrong class", [&] { SetObjectProp(&e, "Buddy", &shape); }, "EPropertyError: Invalid property value"},
      {"enum out of range", [&] { SetOrdProp(&e, "Fill", 3); }, "ERangeError: Range check error"},
      {"set out of range", [&] { SetOrdProp(&e, "Style", 8); }, "ERangeError: Range check error"},
      {"boolean out of range", [&] { SetOrdProp(&e, "Visible", 2); }, "ERangeError: Range check error"},
      {"unknown enum name", [&] { SetEnumProp(&e, "Fill", "x"); }, "EPropertyError: Invalid property element: x"},
      {"instance of other class", [&] { GetOrdProp(&font, width); }, "EPropertyError: Property Width does not exist"},
      {"null instance", [&] { GetOrdProp(nullptr, "Width"); }, "EPropertyError: Property Width does not exist"},
      {"method as value", [&] { GetPropValue(&e, "OnChange"); }, "EPropertyError: Invalid property type: TNotifyEvent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Raised(c.run), c.raised);
  }
  // None of the failed writes changed the object.
  EXPECT_EQ(e.Fill(), sfSolid);
  EXPECT_EQ(e.Buddy(), nullptr);
}

TEST(TypInfoValueTest, PublishedAncestorTableServesUnpublishedDescendants) {
  TSampleUnpublished u;
  // Lookup by object uses the object's exact class and does not fall back to the published parent.
  EXPECT_EQ(ClassInfoOf(&u), nullptr);
  EXPECT_EQ(GetPropInfo(&u, "Width"), nullptr);
  EXPECT_EQ(Raised([&] { SetOrdProp(&u, "Width", 1); }), "EPropertyError: Property Width does not exist");
  // Through the ancestor's table the descendant is a valid instance.
  const TPropInfo* width = GetPropInfo(ClassInfo<TSampleShape>(), "Width");
  // Passing the TPropInfo skips the name lookup; the object only has to be an instance of the
  // class that owns the entry.
  SetOrdProp(&u, width, 5);
  EXPECT_EQ(u.Width(), 5);
  EXPECT_TRUE(ClassInfo<TSampleShape>()->IsInstance(&u));
  EXPECT_FALSE(ClassInfo<TSampleEllipse>()->IsInstance(&u));
}

// ---------------------------------------------------------------------------
// Enumeration and set names

TEST(TypInfoNamesTest, EnumerationNames) {
  const TTypeInfo* fill = TypeInfoOf<TSampleFill>();
  EXPECT_EQ(fill->Name(), "TSampleFill");
  EXPECT_EQ(fill->EnumNames(), (QStringList{"sfNone", "sfSolid", "sfHatch"}));
  EXPECT_EQ(fill->MinValue(), 0);
  EXPECT_EQ(fill->MaxValue(), 2);
  EXPECT_EQ(fill->BaseType(), fill);
  EXPECT_EQ(TypeInfoOf<TSampleStyle>()->EnumNames(), (QStringList{"ssBold", "ssItalic", "ssUnderline"}));

  struct NameCase {
    int value;
    const char* name;
  };
  // Out-of-range values give an empty name rather than raising.
  for (const NameCase& c : {NameCase{0, "sfNone"}, {2, "sfHatch"}, {3, ""}, {-1, ""}})
    EXPECT_EQ(GetEnumName(fill, c.value), c.name) << c.value;
  struct ValueCase {
    const char* name;
    int value;
  };
  // Names match without case but must be whole; an unknown or empty name gives -1.
  for (const ValueCase& c : {ValueCase{"sfSolid", 1}, {"SFSOLID", 1}, {"sfhatch", 2}, {"sf", -1}, {"", -1}})
    EXPECT_EQ(GetEnumValue(fill, c.name), c.value) << c.name;

  const TTypeInfo* boolean = TypeInfoOf<bool>();
  EXPECT_EQ(boolean->Name(), "Boolean");
  EXPECT_EQ(boolean->Kind(), tkEnumeration);
  EXPECT_EQ(boolean->EnumNames(), (QStringList{"False", "True"}));
  EXPECT_EQ(GetEnumValue(boolean, "true"), 1);
  EXPECT_EQ(GetEnumName(TypeInfoOf<int>(), 1), "");
  // A non-enumeration type has no names, so both lookups miss.
  EXPECT_EQ(GetEnumValue(TypeInfoOf<int>(), "1"), -1);
}

TEST(TypInfoNamesTest, SetNames) {
  const TPropInfo* style = GetPropInfo(ClassInfo<TSampleShape>(), "Style");
  const TSampleStyles boldItalic{TSampleStyle::ssBold, TSampleStyle::ssItalic};
  // SetToString takes the bit mask as Int64 and lists names in element order, with brackets only
  // when asked.
  EXPECT_EQ(SetToString(style, static_cast<Int64>(boldItalic.Bits())), "ssBold,ssItalic");
  EXPECT_EQ(SetToString(style, static_cast<Int64>(boldItalic.Bits()), true), "[ssBold,ssItalic]");
  EXPECT_EQ(SetToString(style, 0, true), "[]");
  EXPECT_EQ(SetToString(TypeInfoOf<TSampleStyles>(), 4), "ssUnderline");
  EXPECT_EQ(TypeInfoOf<TSampleStyles>()->Name(), "set of TSampleStyle");

  struct Case {
    const char* text;
    Int64 bits;
  };
  // Parsing tolerates spaces, brackets and any case; a repeated element counts once ("ssBold,
  // ssBold" gives 1), and empty text or [] gives 0.
  for (const Case& c : {Case{"[ssBold,ssItalic]", 3}, {" [ ssUnderline ] ", 4}, {"ssitalic,SSBOLD", 3},
                        {"ssBold, ssBold", 1}, {"", 0}, {"[]", 0}})
    EXPECT_EQ(StringToSet(style, c.text), c.bits) << c.text;
  // The empty element before ] is accepted, but the word after the bracket is still read as an
  // element and rejected.
  EXPECT_EQ(Raised([&] { StringToSet(style, "[ssBold,]ssWide"); }),
            "EPropertyError: Invalid property element: ssWide");
  // StringToSet needs a set type; an enumeration is refused.
  EXPECT_EQ(Raised([&] { StringToSet(TypeInfoOf<TSampleFill>(), "sfNone"); }),
            "EPropertyError: Invalid property type: TSampleFill");
}

// ---------------------------------------------------------------------------
// Default and stored rules

TEST(TypInfoStreamingTest, DefaultAndStoredRules) {
  struct Case {
    const char* prop;
    bool hasDefault;
    bool isDefault;  // on a fresh object
    bool stored;
  };
  // HasDefault holds only where the table calls Default. Without one, ordinal properties such as
  // Color and Tag never count as default, while empty strings, null objects, zero floats and
  // unassigned events do; read-only Id counts as default and is not written.
  const Case cases[] = {
      {"Width", true, true, true},      // 20, redeclared default 20
      {"Color", false, false, true},    // nodefault: always written
      {"Fill", true, true, true},       {"Style", true, true, true},
      {"Visible", true, true, true},    {"Caption", false, true, true},   // empty string
      {"Id", false, true, true},        // read-only: not written
      {"Font", false, false, true},     // read-only object, written in place
      {"Buddy", false, true, true},     // null
      {"Tag", false, false, true},      {"OnChange", false, true, true},
      {"Ratio", false, false, false},   // 1.0 is not 0; stored only when not 1
      {"Weight", false, true, true},    {"Created", false, true, true},
      {"Big", false, true, true},       {"Data", false, true, true},
      {"Letter", true, true, true},     {"Password", false, true, true},  // write-only
      {"Hidden", false, false, false},
  };
  TSampleEllipse e;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prop);
    const TPropInfo* p = GetPropInfo(&e, c.prop);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->HasDefault(), c.hasDefault);
    EXPECT_EQ(IsDefaultPropValue(&e, p), c.isDefault);
    EXPECT_EQ(IsStoredProp(&e, c.prop), c.stored);
  }
  EXPECT_EQ(GetPropInfo(&e, "Fill")->Default(), sfSolid);
  // Defaults are kept as ordinals: true is 1 and Letter holds the character code.
  EXPECT_EQ(GetPropInfo(&e, "Visible")->Default(), 1);
  EXPECT_EQ(GetPropInfo(&e, "Letter")->Default(), 'A');

  // Changed values stop being default; the stored predicate follows the object.
  e.SetWidth(21);
  e.SetFill(sfNone);
  e.SetCaption("x");
  // The Ratio predicate stores the value only when it differs from 1, so setting 2 makes it
  // stored.
  e.SetRatio(2);
  e.SetBig(1);
  // A variant holding 0 is no longer default; only an empty variant is.
  e.SetData(QVariant(0));
  e.OnChange = [](TObject*) {};
  for (const char* name : {"Width", "Fill", "Caption", "Big", "Data", "OnChange"})
    EXPECT_FALSE(IsDefaultPropValue(&e, GetPropInfo(&e, name))) << name;
  EXPECT_TRUE(IsStoredProp(&e, "Ratio"));
}

// ---------------------------------------------------------------------------
// Methods and events

TEST(TypInfoMethodTest, EventsBoundToPublishedMethodsKeepTheirName) {
  TSampleEllipse e;
  // An event never assigned reads back as an unassigned TMethod.
  TMethod none = GetMethodProp(&e, "OnChange");
  EXPECT_FALSE(none.Assigned());

  // MethodAddress searches the object's class and its ancestors, ignoring case, and records the
  // class that declared the method.
  const TMethodInfo* code = MethodAddress(&e, "shapechanged");  // an ancestor's method
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->Name(), "ShapeChanged");
  EXPECT_EQ(code->ClassType(), ClassInfo<TSampleShape>());
  EXPECT_EQ(MethodAddress(&e, "Nope"), nullptr);

  // The TMethod pairs the method entry with the object to call it on; the empty third member
  // carries no callable.
  SetMethodProp(&e, "OnChange", TMethod{code, &e, {}});
  ASSERT_TRUE(e.OnChange);
  e.OnChange(&e);
  EXPECT_EQ(e.ChangeCount, 1);
  TMethod read = GetMethodProp(&e, "OnChange");
  EXPECT_TRUE(read.Assigned());
  EXPECT_EQ(read.Code, code);
  EXPECT_EQ(read.Data, &e);
  // Because Code is kept, the handler read back still names its method.
  EXPECT_EQ(MethodName(&e, read.Code), "ShapeChanged");

  // A method of the descendant is not a method of the ancestor.
  const TMethodInfo* own = MethodAddress(&e, "EllipseChanged");
  ASSERT_NE(own, nullptr);
  TSampleShape shape;
  EXPECT_EQ(MethodAddress(&shape, "EllipseChanged"), nullptr);
  // MethodName only knows methods of the object's own class chain.
  EXPECT_EQ(MethodName(&shape, own), "");
  EXPECT_EQ(MethodName(&e, own), "EllipseChanged");
  // Binding an ellipse method to a plain shape is refused, since the shape is not an ellipse.
  EXPECT_EQ(Raised([&] { SetMethodProp(&shape, "OnChange", TMethod{own, &shape, {}}); }),
            "EPropertyError: Invalid property value");

  // Events of another signature.
  const TMethodInfo* resized = MethodAddress(&e, "ShapeResized");
  // ShapeChanged does not fit OnResize's signature and is refused.
  EXPECT_EQ(Raised([&] { SetMethodProp(&e, "OnResize", TMethod{code, &e, {}}); }),
            "EPropertyError: Invalid property value");
  SetMethodProp(&e, "OnResize", TMethod{resized, &e, {}});
  e.OnResize(&e, 4);
  EXPECT_EQ(e.ResizedBy, 4);

  // Bound to another object: the handler calls that object.
  TSampleShape target;
  // Data chooses the object the method runs on, so the target's counter moves, not the ellipse's.
  SetMethodProp(&e, "OnChange", TMethod{code, &target, {}});
  e.OnChange(&e);
  EXPECT_EQ(target.ChangeCount, 1);
  EXPECT_EQ(GetMethodProp(&e, "OnChange").Data, &target);

  SetMethodProp(&e, "OnChange", TMethod{});
  EXPECT_FALSE(e.OnChange);
  // An empty TMethod clears the event; a method entry without an object is refused.
  EXPECT_EQ(Raised([&] { SetMethodProp(&e, "OnChange", TMethod{code, nullptr, {}}); }),
            "EPropertyError: Invalid property value");
}

TEST(TypInfoMethodTest, PlainHandlersHaveNoNameButCopy) {
  TSampleShape source;
  int calls = 0;
  source.OnChange = [&calls](TObject*) { ++calls; };
  // A handler assigned directly has no method entry, so Code is null, yet the TMethod still
  // carries the callable, which is why copying it to another object calls the same lambda.
  TMethod m = GetMethodProp(&source, "OnChange");
  EXPECT_TRUE(m.Assigned());
  EXPECT_EQ(m.Code, nullptr);
  EXPECT_EQ(MethodName(&source, m.Code), "");

  TSampleShape copy;
  SetMethodProp(&copy, "OnChange", m);
  copy.OnChange(&copy);
  EXPECT_EQ(calls, 1);
  // The copied callable still has OnChange's signature and is refused for OnResize.
  EXPECT_EQ(Raised([&] { SetMethodProp(&copy, "OnResize", m); }), "EPropertyError: Invalid property value");
}

TEST(TypInfoMethodTest, HandlersCallingAnActionFitEveryEventType) {
  // Attached through the property, without naming the event's type: the
  // action gets the sender, the event's other parameters stay untouched.
  TSampleEllipse e;
  QList<TObject*> senders;
  for (const char* name : {"OnChange", "OnResize"}) {
    const TPropInfo* p = GetPropInfo(&e, name);
    ASSERT_NE(p, nullptr);
    // HandlerCalling builds a callable of the event's own type from an action that takes only the
    // sender; it travels in the TMethod's third member with Code left null.
    SetMethodProp(&e, p, TMethod{nullptr, nullptr, p->PropType()->HandlerCalling([&](TObject* s) { senders << s; })});
  }
  ASSERT_TRUE(e.OnChange && e.OnResize);
  e.OnChange(&e);
  TSampleShape other;
  // Whatever object the event is called with reaches the action as its sender.
  e.OnResize(&other, 7);
  EXPECT_EQ(senders, (QList<TObject*>{&e, &other}));

  // A result is the type's default; a var parameter keeps what the caller
  // put in; without an object first the sender is nullptr.
  using TAskEvent = std::function<bool(int, QString&)>;
  int runs = 0;
  TObject* seen = &e;
  // This type has no object parameter first, so the action gets nullptr; the bool result is false
  // and the QString reference is left untouched.
  const std::any made = TypeInfoOf<TAskEvent>()->HandlerCalling([&](TObject* s) {
    ++runs;
    seen = s;
  });
  const TAskEvent* ask = std::any_cast<TAskEvent>(&made);
  ASSERT_NE(ask, nullptr);
  QString text = QStringLiteral("kept");
  EXPECT_FALSE((*ask)(3, text));
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(seen, nullptr);

  // Only events make handlers.
  EXPECT_EQ(Raised([&] { (void)GetPropInfo(&e, "Width")->PropType()->HandlerCalling([](TObject*) {}); }),
            "EPropertyError: Invalid property type: Integer");
}

TEST(TypInfoMethodTest, AnsweringHandlersAnswerBeforeTheyActAndOnlyYesOrNoQuestions) {
  // A question's bools by reference and a bool result take the answer; the
  // bool is set before the action runs (a program answers, then frees what
  // asked); a bool by value and other references stay as the caller gave.
  using TCanEvent = std::function<void(TObject*, int, bool&, bool, QString&)>;
  using TAskEvent = std::function<bool(TObject*)>;
  using TPlainEvent = std::function<void(TObject*, int&)>;
  // A type asks yes or no when it returns bool or takes a bool by reference; an int reference
  // alone does not count.
  EXPECT_TRUE(TypeInfoOf<TCanEvent>()->AsksYesOrNo());
  EXPECT_TRUE(TypeInfoOf<TAskEvent>()->AsksYesOrNo());
  EXPECT_FALSE(TypeInfoOf<TPlainEvent>()->AsksYesOrNo());
  EXPECT_FALSE(TypeInfoOf<std::function<void(TObject*)>>()->AsksYesOrNo());
  TSampleEllipse e;
  // thaYes and thaNo force the answer and thaAsGiven keeps the caller's bool; seenByAction starts
  // opposite to Given, so the check shows the answer was written before the action ran.
  const struct {
    THandlerAnswer Answer;
    bool Given, Expected;
  } rows[] = {{thaYes, false, true}, {thaNo, true, false}, {thaAsGiven, true, true}, {thaAsGiven, false, false}};
  for (const auto& row : rows) {
    bool can = row.Given, seenByAction = !row.Given, byValue = row.Given;
    QString text = QStringLiteral("kept");
    const std::any made = TypeInfoOf<TCanEvent>()->HandlerAnswering([&](TObject*) { seenByAction = can; }, row.Answer);
    std::any_cast<TCanEvent>(made)(&e, 1, can, byValue, text);
    EXPECT_EQ(can, row.Expected) << row.Answer;
    EXPECT_EQ(seenByAction, row.Expected) << row.Answer;
    EXPECT_EQ(text, "kept");
    const std::any asked = TypeInfoOf<TAskEvent>()->HandlerAnswering([](TObject*) {}, row.Answer);
    // A bool result has nothing given, so thaAsGiven answers false like thaNo.
    EXPECT_EQ(std::any_cast<TAskEvent>(asked)(&e), row.Answer == thaYes) << row.Answer;
  }
  EXPECT_EQ(Raised([&] { (void)GetPropInfo(&e, "Width")->PropType()->HandlerAnswering([](TObject*) {}, thaYes); }),
            "EPropertyError: Invalid property type: Integer");
}

TEST(TypInfoMethodTest, AHandlerWhoseActionFreesItStillGivesItsAnswer) {
  // A program's handler that frees what holds it (the control that asked,
  // and so the handler itself) still returns its answer: nothing of the
  // freed handler is read after the action. The action hands the freed
  // blocks out again at once, filled, as a program's next allocations would
  // (the allocator gives the last freed block of a size first; the
  // sanitizer build reports the read itself).
  using TAskEvent = std::function<bool(TObject*)>;
  TSampleEllipse e;
  for (THandlerAnswer answer : {thaYes, thaNo}) {
    std::vector<void*> reused;
    TAskEvent* held = nullptr;
    // The action deletes the std::function holding the handler, then fills many new blocks of
    // common sizes with a pattern, so reading the handler after the action would see overwritten
    // memory.
    const std::any made = TypeInfoOf<TAskEvent>()->HandlerAnswering(
        [&](TObject*) {
          delete held;
          held = nullptr;
          for (std::size_t size = 8; size <= 256; size += 8)
            for (int i = 0; i < 4; ++i) reused.push_back(std::memset(std::malloc(size), 0x5A, size));
        },
        answer);
    // held owns a heap copy of the handler, which its own action deletes during the call.
    held = new TAskEvent(std::any_cast<TAskEvent>(made));
    EXPECT_EQ((*held)(&e), answer == thaYes) << answer;
    // Shows that the action ran and deleted the handler before the answer came back.
    EXPECT_EQ(held, nullptr);
    for (void* p : reused) std::free(p);
  }
}

// ---------------------------------------------------------------------------
// Class registry

TEST(TypInfoRegistryTest, ClassesFromOtherUnitsAreFoundByName) {
  // Declared and published only in TypInfoOtherUnit.cpp.
  const TClassInfo* remote = GetClass("TSampleRemote");
  ASSERT_NE(remote, nullptr);
  EXPECT_EQ(FindClass("tsampleremote"), remote);
  EXPECT_EQ(remote->ClassParent(), ClassInfo<TSampleShape>());
  EXPECT_TRUE(remote->InheritsFrom(ClassInfo<TSampleShape>()));
  // The remote class adds one property, Note, after the inherited ones.
  EXPECT_EQ(remote->PropCount(), ClassInfo<TSampleShape>()->PropCount() + 1);
  EXPECT_EQ(remote->Props(0)->Name(), "Width");
  EXPECT_EQ(remote->Props(remote->PropCount() - 1)->Name(), "Note");

  // Creation through the class info builds the real class with its constructor, returned owned by
  // a unique_ptr.
  std::unique_ptr<TObject> object = remote->Create();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->ClassName(), "TSampleRemote");
  EXPECT_EQ(ClassInfoOf(object.get()), remote);
  EXPECT_EQ(GetStrProp(object.get(), "Note"), "remote");
  SetPropValue(object.get(), "Width", "5");
  EXPECT_EQ(dynamic_cast<TSampleShape*>(object.get())->Width(), 5);
}

TEST(TypInfoRegistryTest, LookupRegisterAndUnregister) {
  EXPECT_EQ(ClassInfoOf(nullptr), nullptr);
  TSampleEllipse e;
  const TObject& base = e;
  EXPECT_EQ(ClassInfoOf(&base), ClassInfo<TSampleEllipse>());
  EXPECT_EQ(GetClass("TSampleEllipse"), ClassInfo<TSampleEllipse>());
  // TObject is not registered, so GetClass misses; FindClass raises EClassNotFound for the same
  // miss.
  EXPECT_EQ(GetClass("TObject"), nullptr);
  EXPECT_EQ(GetClass("TNoSuchClass"), nullptr);
  EXPECT_EQ(Raised([] { FindClass("TNoSuchClass"); }), "EClassNotFound: Class TNoSuchClass not found");

  const TClassInfo* font = ClassInfo<TSampleBigFont>();
  // Unregistering removes only the name lookup; ClassInfoOf on an object still works.
  UnRegisterClass(font);
  EXPECT_EQ(GetClass("TSampleBigFont"), nullptr);
  EXPECT_EQ(ClassInfoOf(&e), ClassInfo<TSampleEllipse>());  // the table itself stays
  // The ellipse is still registered, and registering it again is accepted.
  RegisterClasses({font, ClassInfo<TSampleEllipse>()});
  EXPECT_EQ(GetClass("TSampleBigFont"), font);

  // Registering a class registers its ancestors too.
  UnRegisterClass(ClassInfo<TSampleFont>());
  UnRegisterClass(font);
  // Registering the big font brings TSampleFont back as its ancestor.
  RegisterClass(font);
  EXPECT_EQ(GetClass("TSampleFont"), ClassInfo<TSampleFont>());

  // Two classes of one name: the first keeps it.
  const TClassInfo* otherShape = ClassInfo<other::TSampleShape>();
  EXPECT_EQ(otherShape->ClassName(), "TSampleShape");
  EXPECT_EQ(GetClass("TSampleShape"), ClassInfo<TSampleShape>());
  // A second class with a taken name raises EFilerError, yet its objects still report their own
  // table.
  EXPECT_EQ(Raised([&] { RegisterClass(otherShape); }), "EFilerError: A class named TSampleShape already exists");
  other::TSampleShape otherObject;
  EXPECT_EQ(ClassInfoOf(&otherObject), otherShape);
}

TEST(TypInfoRegistryTest, CreationByName) {
  std::unique_ptr<TObject> ellipse = FindClass("TSampleEllipse")->Create();
  ASSERT_NE(dynamic_cast<TSampleEllipse*>(ellipse.get()), nullptr);
  EXPECT_EQ(GetOrdProp(ellipse.get(), "Width"), 20);  // its own constructor ran
  // TakesOwner says whether construction needs an owner; CreateOwned hands the new object to the
  // owner's Items, while Create makes a loose one with a null Owner.
  EXPECT_FALSE(ClassInfo<TSampleEllipse>()->TakesOwner());

  const TClassInfo* button = FindClass("TSampleButton");
  EXPECT_TRUE(button->CanCreate());
  EXPECT_TRUE(button->TakesOwner());
  TSampleOwner owner;
  TObject* owned = button->CreateOwned(&owner);
  ASSERT_EQ(owner.Items.size(), 1u);
  EXPECT_EQ(owner.Items[0].get(), owned);
  EXPECT_EQ(ClassInfoOf(owned), button);
  EXPECT_EQ(dynamic_cast<TSampleButton*>(owned)->Owner, &owner);

  std::unique_ptr<TObject> loose = button->Create();
  ASSERT_NE(dynamic_cast<TSampleButton*>(loose.get()), nullptr);
  EXPECT_EQ(dynamic_cast<TSampleButton*>(loose.get())->Owner, nullptr);
  EXPECT_EQ(owner.Items.size(), 1u);

  TSampleFont font;
  // The owner must be non-null and of an accepted class; a null owner is reported as nil.
  EXPECT_EQ(Raised([&] { button->CreateOwned(nullptr); }),
            "EInvalidOperation: Class TSampleButton cannot be owned by nil");
  EXPECT_EQ(Raised([&] { button->CreateOwned(&font); }),
            "EInvalidOperation: Class TSampleButton cannot be owned by TSampleFont");
  EXPECT_EQ(Raised([&] { ClassInfo<TSampleShape>()->CreateOwned(&owner); }),
            "EInvalidOperation: Class TSampleShape cannot be owned by TSampleOwner");

  const TClassInfo* abstract = ClassInfo<TSampleAbstract>();
  // A class that cannot be created by name says so through CanCreate, and Create raises.
  EXPECT_FALSE(abstract->CanCreate());
  EXPECT_EQ(Raised([&] { abstract->Create(); }),
            "EInvalidOperation: Class TSampleAbstract cannot be created by name");
}

// ---------------------------------------------------------------------------
// Table mistakes are reported when the table is built

TEST(TypInfoTableTest, MistakesInATableRaise) {
  using T = TSampleShape;
  // Table mistakes raise while the builder runs: names clash regardless of case, Default is
  // refused for strings and objects, TypeName is refused on an object, and a modifier with no
  // property before it is an invalid operation.
  EXPECT_EQ(Raised([] {
              TPublished<T>().Integer("Width", &T::Width).Integer("width", &T::Width);
            }),
            "EPropertyError: Property width is declared twice");
  EXPECT_EQ(Raised([] { TPublished<T>().String("Caption", &T::Caption).Default(0); }),
            "EPropertyError: Invalid property type: string");
  EXPECT_EQ(Raised([] { TPublished<T>().Object("Font", &T::Font).Default(0); }),
            "EPropertyError: Invalid property type: TSampleFont");
  EXPECT_EQ(Raised([] { TPublished<T>().Object("Font", &T::Font).TypeName("TFontRef"); }),
            "EPropertyError: Invalid property type: TSampleFont");
  EXPECT_EQ(Raised([] { TPublished<T>().Stored(false); }), "EInvalidOperation: Invalid operation");
}

}  // namespace
