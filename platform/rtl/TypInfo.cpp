/*
 * Implements run-time type information: a process-wide registry of class descriptions, shared
 * descriptors for built-in, enumeration, set and method types, and access by name to the
 * properties of live objects. TClassBuilder builds each class once. It copies the parent's
 * property list, lets a redeclared property replace the inherited one, and records the class under
 * its C++ type and, for classes built through BuildClass, under its upper-cased name. Instance
 * lookups go from typeid to class, then search the flattened property list case-insensitively.
 * Typed get and set calls go through TPropInfo, which checks the instance, the accessor kind and
 * the ordinal range before calling the stored functions. GetPropValue and SetPropValue convert
 * between QVariant and those calls for each type kind, and one mutex guards every registry
 * container.
 */
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/TypInfoRegistry.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace {

// Substitutes the arguments for the %s and %d placeholders in order, in one
// pass (text of an argument is never substituted again).
QString Fmt(const char* pattern, std::initializer_list<QString> args) {
  const QString p = QString::fromLatin1(pattern);
  QString result;
  auto arg = args.begin();
  // Scans one character at a time. A placeholder with no argument left expands to nothing, spare
  // arguments are ignored, and a '%' followed by anything else is copied as is. For example,
  // Fmt("%s of %d", {"a"}) gives "a of ".
  for (qsizetype i = 0; i < p.size(); ++i) {
    if (p[i] == u'%' && i + 1 < p.size() && (p[i + 1] == u's' || p[i + 1] == u'd')) {
      if (arg != args.end()) result += *arg++;
      ++i;
    } else {
      result += p[i];
    }
  }
  return result;
}

// These raise helpers are [[noreturn]], so callers can use them where a value would otherwise have
// to be returned.
[[noreturn]] void RaiseUnknownProperty(const QString& name) {
  throw EPropertyError(Fmt(RtlConsts::SUnknownProperty, {name}));
}

[[noreturn]] void RaiseInvalidElement(const QString& name) {
  throw EPropertyError(Fmt(RtlConsts::SInvalidPropertyElement, {name}));
}

// "ns::TFoo" -> "TFoo"; the template arguments of "TList<ns::TFoo>" are kept.
QString StripQualification(const char* name) {
  QString s = QString::fromLatin1(name).trimmed();
  qsizetype angle = s.indexOf(u'<');
  // Searches backward only from the first '<', so qualifiers inside template arguments are never
  // matched. For example, "ns::TList<ns::TFoo>" finds "::" at 2, before the '<' at 8, and yields
  // "TList<ns::TFoo>". Without '<', the search starts at the end.
  qsizetype colons = s.lastIndexOf(QStringLiteral("::"), angle < 0 ? -1 : angle);
  if (colons >= 0 && (angle < 0 || colons < angle)) s = s.mid(colons + 2);
  return s;
}

// Everything registered lives until the process ends: the registry is never
// destroyed, so tables stay valid for code running during static
// destruction.
struct TClassRegistry {
  // Guards all four containers below. Every function that reads or writes them takes it, and no
  // function calls back into another locking one while holding it.
  std::mutex Lock;
  // Owning storage for every class and made type, in build order. The maps below hold only raw
  // pointers into these.
  std::vector<std::unique_ptr<TClassInfo>> Classes;
  std::vector<std::unique_ptr<TTypeInfo>> Types;
  // Keyed by the C++ type given at build time. Building the same type twice points it at the newer
  // class.
  std::unordered_map<std::type_index, const TClassInfo*> ByType;
  // Only classes registered by name appear here. A key maps to exactly one class, and
  // RegisterClass keeps different classes from sharing a key.
  QHash<QString, const TClassInfo*> ByName;  // upper-cased names
};

TClassRegistry& Registry() {
  // Created on first use through a function-local static, whose initialisation C++ makes
  // thread-safe, and intentionally leaked.
  static TClassRegistry* const registry = new TClassRegistry();  // never destroyed
  return *registry;
}

// Hands ownership to the registry and returns a pointer that stays valid for the rest of the
// process.
TTypeInfo* KeepType(std::unique_ptr<TTypeInfo> type) {
  TClassRegistry& r = Registry();
  std::lock_guard<std::mutex> guard(r.Lock);
  r.Types.push_back(std::move(type));
  return r.Types.back().get();
}

// Every ByName key goes through this, which makes class-name lookups case-insensitive.
QString NameKey(const QString& name) { return name.toUpper(); }

// Integers as text: optional sign, then decimal digits, or hexadecimal after
// "$" or "0x".
bool ParsePropertyInteger(const QString& text, Int64& value) {
  QString t = text.trimmed();
  bool negative = false;
  // Only one sign is taken, so "--5" or "+-5" fail the digit check below. A lone "+" or "-" leaves
  // an empty string and fails.
  if (t.startsWith(u'-') || t.startsWith(u'+')) {
    negative = t[0] == u'-';
    t = t.mid(1);
  }
  int base = 10;
  if (t.startsWith(u'$')) {
    base = 16;
    t = t.mid(1);
  } else if (t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
    base = 16;
    t = t.mid(2);
  }
  // "$" or "0x" with nothing after it also ends here.
  if (t.isEmpty()) return false;
  for (QChar c : t) {
    // QChar::isDigit is true for decimal digits of other scripts too, so only ASCII 0-9 are
    // allowed. Spaces, a second prefix or stray signs inside the number are rejected as well.
    const bool digit = c.isDigit() && c.unicode() < 128;
    const bool hex = base == 16 && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'));
    if (!digit && !hex) return false;
  }
  bool ok = false;
  const qulonglong magnitude = t.toULongLong(&ok, base);
  if (!ok) return false;
  constexpr qulonglong kMax = static_cast<qulonglong>(std::numeric_limits<Int64>::max());
  if (negative) {
    // The magnitude is parsed unsigned so that the most negative value fits. For example,
    // "-9223372036854775808" has magnitude kMax + 1 and becomes the minimum directly, because
    // negating it as Int64 would overflow. "-$80" gives -128.
    if (magnitude > kMax + 1) return false;
    value = magnitude == kMax + 1 ? std::numeric_limits<Int64>::min() : -static_cast<Int64>(magnitude);
  } else {
    if (magnitude > kMax) return false;
    value = static_cast<Int64>(magnitude);
  }
  return true;
}

Int64 VariantToInt64(const QVariant& value) {
  // Strings use the property-integer syntax above, booleans give 0 or 1, floating values are
  // rounded, and every other type goes through QVariant::toLongLong, which throws if it fails.
  const int type = value.typeId();
  if (type == QMetaType::QString) {
    Int64 result = 0;
    if (!ParsePropertyInteger(value.toString(), result))
      throw EConvertError(Fmt(RtlConsts::SInvalidInteger, {value.toString()}));
    return result;
  }
  if (type == QMetaType::Bool) return value.toBool() ? 1 : 0;
  if (type == QMetaType::Double || type == QMetaType::Float) {
    const double d = value.toDouble();
    // Rounds half to even, as the run-time's conversions do.
    const double rounded = std::nearbyint(d);
    // The bounds are -2^63 and 2^63. The upper one is exclusive because 2^63 has no Int64 value.
    // NaN and infinities are also rejected. For example, 2.5 rounds to 2 and 3.5 to 4.
    if (!std::isfinite(rounded) || rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0)
      throw ERangeError(RtlConsts::SRangeError);
    return static_cast<Int64>(rounded);
  }
  bool ok = false;
  const qlonglong result = value.toLongLong(&ok);
  if (!ok) throw EConvertError(Fmt(RtlConsts::SInvalidInteger, {value.toString()}));
  return result;
}

double VariantToDouble(const QVariant& value) {
  bool ok = false;
  double result = 0;
  if (value.typeId() == QMetaType::QString) result = value.toString().trimmed().toDouble(&ok);
  else result = value.toDouble(&ok);
  if (!ok) throw EConvertError(Fmt(RtlConsts::SInvalidFloat, {value.toString()}));
  return result;
}

QString VariantToText(const QVariant& value) {
  // Writes booleans with the same capitalisation as the Boolean enum names, not QVariant's
  // lower-case "true" or "false".
  if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  return value.toString();
}

const TPropInfo* RequireProp(const TClassInfo* cls, const QString& name) {
  // Unlike GetPropInfo, a missing class or property throws, and the error names the property.
  const TPropInfo* prop = GetPropInfo(cls, name);
  if (!prop) RaiseUnknownProperty(name);
  return prop;
}

const TPropInfo* RequireProp(const TObject* instance, const QString& name) {
  return RequireProp(ClassInfoOf(instance), name);
}

const TPropInfo* CheckProp(const TPropInfo* prop) {
  // A null descriptor is reported as an unknown property with an empty name.
  if (!prop) RaiseUnknownProperty(QString());
  return prop;
}

void CheckKind(const TPropInfo* prop, TTypeKind kind) {
  // Used by the enumeration and set accessors, so calling them on a property of another kind fails
  // with its type name.
  if (CheckProp(prop)->Kind() != kind) TypInfoDetail::RaiseInvalidPropertyType(prop->TypeName());
}

const TTypeInfo* SetElementType(const TTypeInfo* setType) {
  // Makes sure the type is a set with an element type before any element names are read. A null
  // type reports an empty type name.
  if (!setType || setType->Kind() != tkSet || !setType->CompType())
    TypInfoDetail::RaiseInvalidPropertyType(setType ? setType->Name() : QString());
  return setType->CompType();
}

}  // namespace

// ---------------------------------------------------------------------------
// Building classes

struct TClassBuilder {
  static const TClassInfo* Build(const TypInfoDetail::TClassSetup& setup,
                                 std::vector<std::unique_ptr<TPropInfo>> props,
                                 std::vector<std::unique_ptr<TMethodInfo>> methods, bool byName) {
    // The class's type descriptor, of kind tkClass, points back to this TClassInfo, so classes can
    // also be handled as property types.
    auto info = std::unique_ptr<TClassInfo>(new TClassInfo());
    info->FName = StripQualification(setup.Name);
    info->FParent = setup.Parent;
    info->FTypeId = setup.TypeId;
    info->FIsInstance = setup.IsInstance;
    info->FFactory = setup.Factory;
    info->FTakesOwner = setup.TakesOwner;
    TTypeInfo::TData data;
    data.Kind = tkClass;
    data.Name = info->FName;
    data.ClassType = info.get();
    info->FTypeInfo = std::make_unique<TTypeInfo>(std::move(data));

    // Inherited property pointers are shared, not copied. They stay owned by the ancestor's
    // FOwnProps, which the registry never frees.
    if (setup.Parent) info->FProps = setup.Parent->FProps;
    for (auto& prop : props) {
      auto same = std::find_if(info->FProps.begin(), info->FProps.end(), [&](const TPropInfo* p) {
        return p->Name().compare(prop->FName, Qt::CaseInsensitive) == 0;
      });
      if (same != info->FProps.end()) {
        // A redeclared property takes its ancestor's place.
        prop->FNameIndex = static_cast<int>(same - info->FProps.begin());
        *same = prop.get();
      } else {
        prop->FNameIndex = static_cast<int>(info->FProps.size());
        info->FProps.push_back(prop.get());
      }
    }
    for (auto& method : methods) method->FClass = info.get();
    // Moving the unique_ptrs leaves the objects where they are, so pointers already placed in
    // FProps stay valid.
    info->FOwnProps = std::move(props);
    info->FOwnMethods = std::move(methods);

    TClassRegistry& r = Registry();
    std::lock_guard<std::mutex> guard(r.Lock);
    const TClassInfo* result = info.get();
    // The lock is taken only now, after all work that does not touch the registry.
    r.ByType[std::type_index(*setup.TypeId)] = result;
    // A name already taken by another class stays with the first one; only
    // an explicit RegisterClass reports the clash.
    if (byName && !r.ByName.contains(NameKey(result->FName))) r.ByName.insert(NameKey(result->FName), result);
    r.Classes.push_back(std::move(info));
    return result;
  }
};

namespace TypInfoDetail {

const TClassInfo* BuildClass(const TClassSetup& setup, std::vector<std::unique_ptr<TPropInfo>> props,
                             std::vector<std::unique_ptr<TMethodInfo>> methods) {
  // Every class built here is also offered for lookup by name. The TObject root below is not.
  return TClassBuilder::Build(setup, std::move(props), std::move(methods), true);
}

const TClassInfo* ObjectClassInfo() {
  // Built once on first call. It is kept out of ByName, and RegisterClass stops its ancestor walk
  // at this root.
  static const TClassInfo* const info = [] {
    constexpr auto factory = FactoryOf<TObject>();
    // Every non-null object counts as an instance of the root.
    TClassSetup setup{"TObject", nullptr, &typeid(TObject), [](const TObject* o) { return o != nullptr; },
                      factory.first, factory.second};
    return TClassBuilder::Build(setup, {}, {}, false);
  }();
  return info;
}

// Thrown where an operation needs a property and none is available.
void RaiseNoProperty() { throw EInvalidOperation(RtlConsts::SInvalidOperation); }

void RaiseDuplicateProperty(const QString& name) {
  throw EPropertyError(Fmt(RtlConsts::SDuplicateProperty, {name}));
}

void RaiseInvalidPropertyType(const QString& typeName) {
  throw EPropertyError(Fmt(RtlConsts::SInvalidPropertyType, {typeName}));
}

void RaiseInvalidValue() { throw EPropertyError(RtlConsts::SInvalidPropertyValue); }

const TTypeInfo* BuiltinType(TBuiltin type) {
  // Built once and indexed by TBuiltin, so push order must match that enumeration. at() throws
  // std::out_of_range for an index past the end.
  static const std::vector<TTypeInfo> types = [] {
    auto ord = [](TTypeKind kind, const char* name, TOrdType ordType, Int64 min, Int64 max) {
      TTypeInfo::TData d;
      d.Kind = kind;
      d.Name = QString::fromLatin1(name);
      d.OrdType = ordType;
      d.MinValue = min;
      d.MaxValue = max;
      return TTypeInfo(std::move(d));
    };
    auto simple = [](TTypeKind kind, const char* name, TFloatType floatType = ftDouble) {
      TTypeInfo::TData d;
      d.Kind = kind;
      d.Name = QString::fromLatin1(name);
      d.FloatType = floatType;
      return TTypeInfo(std::move(d));
    };
    // Boolean is an enumeration with ordinals 0 and 1, named "False" and "True".
    TTypeInfo::TData boolean;
    boolean.Kind = tkEnumeration;
    boolean.Name = QStringLiteral("Boolean");
    boolean.OrdType = otUByte;
    boolean.MinValue = 0;
    boolean.MaxValue = 1;
    boolean.EnumNames = QStringList{QStringLiteral("False"), QStringLiteral("True")};
    std::vector<TTypeInfo> t;
    // In TBuiltin order.
    t.push_back(ord(tkInteger, "ShortInt", otSByte, -128, 127));
    t.push_back(ord(tkInteger, "SmallInt", otSWord, -32768, 32767));
    t.push_back(ord(tkInteger, "Integer", otSLong, std::numeric_limits<int32_t>::min(),
                    std::numeric_limits<int32_t>::max()));
    t.push_back(ord(tkInteger, "Byte", otUByte, 0, 255));
    t.push_back(ord(tkInteger, "Word", otUWord, 0, 65535));
    t.push_back(ord(tkInteger, "Cardinal", otULong, 0, std::numeric_limits<uint32_t>::max()));
    t.push_back(ord(tkInt64, "Int64", otSLong, std::numeric_limits<Int64>::min(),
                    std::numeric_limits<Int64>::max()));
    t.push_back(TTypeInfo(std::move(boolean)));
    t.push_back(ord(tkWChar, "Char", otUWord, 0, 65535));
    t.push_back(simple(tkFloat, "Single", ftSingle));
    t.push_back(simple(tkFloat, "Double", ftDouble));
    t.push_back(simple(tkFloat, "TDateTime", ftDouble));
    t.push_back(simple(tkUString, "string"));
    t.push_back(simple(tkVariant, "Variant"));
    // TColor shares Integer's 32-bit signed range and differs from it only by name.
    t.push_back(ord(tkInteger, "TColor", otSLong, std::numeric_limits<int32_t>::min(),
                    std::numeric_limits<int32_t>::max()));
    return t;
  }();
  return &types.at(static_cast<std::size_t>(type));
}

// valueNames is a comma-separated list whose items may be qualified. For example, "Color::Red,
// Color::Green" gives ["Red", "Green"] with count 2. Empty items are skipped, and a count mismatch
// throws.
const TTypeInfo* MakeEnumType(const char* name, const char* valueNames, std::size_t count) {
  TTypeInfo::TData d;
  d.Kind = tkEnumeration;
  d.Name = StripQualification(name);
  for (const QString& part : QString::fromLatin1(valueNames).split(u',')) {
    QString value = part.trimmed();
    if (value.isEmpty()) continue;
    const qsizetype colons = value.lastIndexOf(QStringLiteral("::"));
    if (colons >= 0) value = value.mid(colons + 2);
    d.EnumNames << value;
  }
  if (static_cast<std::size_t>(d.EnumNames.size()) != count) RaiseInvalidPropertyType(d.Name);
  // The storage size follows the element count: 3 values give otUByte, 300 give otUWord.
  d.OrdType = count <= 256 ? otUByte : count <= 65536 ? otUWord : otULong;
  d.MinValue = 0;
  d.MaxValue = static_cast<Int64>(count) - 1;
  return KeepType(std::make_unique<TTypeInfo>(std::move(d)));
}

TTypeInfo* MakeSetType(const TTypeInfo* elementType) {
  // A set holds at most 64 elements (the bits of its mask).
  if (elementType->EnumNames().size() > 64) RaiseInvalidPropertyType(elementType->Name());
  TTypeInfo::TData d;
  d.Kind = tkSet;
  // For example, an element type named "TAlign" gives a set named "set of TAlign". The element
  // type is kept as CompType for name lookups.
  d.Name = QStringLiteral("set of ") + elementType->Name();
  d.OrdType = otULong;
  d.CompType = elementType;
  return KeepType(std::make_unique<TTypeInfo>(std::move(d)));
}

// Stores the handler signature and the function that turns a plain action into a handler value,
// for HandlerCalling and HandlerAnswering to use.
TTypeInfo* MakeMethodType(const char* name, const std::type_info& signature,
                          std::any (*makeHandler)(std::function<void(TObject*)>, THandlerAnswer),
                          bool asksYesOrNo) {
  TTypeInfo::TData d;
  d.Kind = tkMethod;
  d.Name = QString::fromLatin1(name);
  d.Signature = &signature;
  d.MakeHandler = makeHandler;
  d.AsksYesOrNo = asksYesOrNo;
  return KeepType(std::make_unique<TTypeInfo>(std::move(d)));
}

}  // namespace TypInfoDetail

// ---------------------------------------------------------------------------
// TTypeInfo, TMethodInfo

std::any TTypeInfo::HandlerCalling(std::function<void(TObject* Sender)> Action) const {
  // Both handler makers reject non-method types and method types without a handler factory. This
  // one passes thaAsGiven as the answer.
  if (Kind() != tkMethod || !FData.MakeHandler) TypInfoDetail::RaiseInvalidPropertyType(Name());
  return FData.MakeHandler(std::move(Action), thaAsGiven);
}

std::any TTypeInfo::HandlerAnswering(std::function<void(TObject* Sender)> Action, THandlerAnswer Answer) const {
  if (Kind() != tkMethod || !FData.MakeHandler) TypInfoDetail::RaiseInvalidPropertyType(Name());
  return FData.MakeHandler(std::move(Action), Answer);
}

TTypeInfo::TTypeInfo(const TTypeInfo& other, const QString& name) : FData(other.FData) {
  FData.Name = name;
  // A renamed copy of an enumeration reports the same BaseType as its source. GetPropValue
  // compares that value against the built-in Boolean.
  if (other.Kind() == tkEnumeration) FData.BaseType = other.BaseType();
}

std::any TMethodInfo::Bind(TObject* Instance) const {
  // A null instance is rejected before the binder is called.
  if (!Instance) TypInfoDetail::RaiseInvalidValue();
  return FBinder(this, Instance);
}

// ---------------------------------------------------------------------------
// TPropInfo

const TTypeInfo* TPropInfo::PropType() const { return FLazyType ? FLazyType() : FType; }

bool TPropInfo::HasGetter() const {
  // FAccess holds one TAccessor<V> alternative. visit checks whichever one is stored.
  return std::visit([](const auto& a) { return static_cast<bool>(a.Get); }, FAccess);
}

bool TPropInfo::HasSetter() const {
  return std::visit([](const auto& a) { return static_cast<bool>(a.Set); }, FAccess);
}

void TPropInfo::CheckInstance(const TObject* Instance) const {
  // A null object, or one the property's class does not accept, is reported as an unknown property
  // named after this property.
  if (!Instance || !FIsInstance(Instance)) RaiseUnknownProperty(FName);
}

template <class V>
const TPropInfo::TAccessor<V>& TPropInfo::Access(const TObject* Instance, bool forWrite) const {
  // Checks run in a fixed order: instance, then accessor kind, then direction. For example, SetStr
  // on an Int64 property reports an invalid type, and SetOrd on a read-only ordinal reports
  // read-only before any range check.
  CheckInstance(Instance);
  const auto* access = std::get_if<TAccessor<V>>(&FAccess);
  if (!access) TypInfoDetail::RaiseInvalidPropertyType(TypeName());
  if (forWrite && !access->Set) throw EPropertyError(RtlConsts::SReadOnlyProperty);
  if (!forWrite && !access->Get) throw EPropertyError(RtlConsts::SWriteOnlyProperty);
  return *access;
}

void TPropInfo::CheckOrdinalRange(Int64 Value) const {
  const TTypeInfo* type = PropType();
  switch (FKind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
      // Int64 and all other kinds fall to default and are not checked here.
      if (Value < type->MinValue() || Value > type->MaxValue()) throw ERangeError(RtlConsts::SRangeError);
      break;
    case tkSet: {
      const qsizetype count = type->CompType()->EnumNames().size();
      // Any bit at or above the element count is out of range. For example, with 3 elements, 8 >>
      // 3 is 1 and throws, while 7 passes. At 64 elements every mask is valid and the shift is
      // skipped.
      if (count < 64 && (static_cast<uint64_t>(Value) >> count) != 0) throw ERangeError(RtlConsts::SRangeError);
      break;
    }
    default:
      break;
  }
}

bool TPropInfo::IsStored(const TObject* Instance) const {
  CheckInstance(Instance);
  // A per-instance predicate, if present, takes precedence over the fixed flag.
  return FStoredWhen ? FStoredWhen(*Instance) : FStored;
}

Int64 TPropInfo::GetOrd(const TObject* Instance) const { return Access<Int64>(Instance, false).Get(*Instance); }

void TPropInfo::SetOrd(TObject* Instance, Int64 Value) const {
  const auto& access = Access<Int64>(Instance, true);
  // The range check comes after the accessor check and before the setter, so an out-of-range value
  // never reaches the object.
  CheckOrdinalRange(Value);
  access.Set(*Instance, Value);
}

double TPropInfo::GetFloat(const TObject* Instance) const {
  return Access<double>(Instance, false).Get(*Instance);
}

void TPropInfo::SetFloat(TObject* Instance, double Value) const {
  Access<double>(Instance, true).Set(*Instance, Value);
}

QString TPropInfo::GetStr(const TObject* Instance) const {
  return Access<QString>(Instance, false).Get(*Instance);
}

void TPropInfo::SetStr(TObject* Instance, const QString& Value) const {
  Access<QString>(Instance, true).Set(*Instance, Value);
}

// Each typed getter and setter only selects the accessor of its value type and forwards, with
// Access doing all checking.
TObject* TPropInfo::GetObject(const TObject* Instance) const {
  return Access<TObject*>(Instance, false).Get(*Instance);
}

void TPropInfo::SetObject(TObject* Instance, TObject* Value) const {
  Access<TObject*>(Instance, true).Set(*Instance, Value);
}

TMethod TPropInfo::GetMethod(const TObject* Instance) const {
  return Access<TMethod>(Instance, false).Get(*Instance);
}

void TPropInfo::SetMethod(TObject* Instance, const TMethod& Value) const {
  Access<TMethod>(Instance, true).Set(*Instance, Value);
}

QVariant TPropInfo::GetVariant(const TObject* Instance) const {
  return Access<QVariant>(Instance, false).Get(*Instance);
}

void TPropInfo::SetVariant(TObject* Instance, const QVariant& Value) const {
  Access<QVariant>(Instance, true).Set(*Instance, Value);
}

// ---------------------------------------------------------------------------
// TClassInfo

bool TClassInfo::InheritsFrom(const TClassInfo* Ancestor) const {
  // The walk includes the class itself, so a class inherits from itself. A null Ancestor is never
  // matched and gives false.
  for (const TClassInfo* c = this; c; c = c->FParent)
    if (c == Ancestor) return true;
  return false;
}

// A null instance gives false without calling the predicate.
bool TClassInfo::IsInstance(const TObject* Instance) const { return Instance && FIsInstance(Instance); }

const TPropInfo* TClassInfo::Props(int Index) const {
  if (Index < 0 || Index >= PropCount())
    throw EListError(Fmt(RtlConsts::SListIndexError, {QString::number(Index)}));
  return FProps[static_cast<std::size_t>(Index)];
}

const TPropInfo* TClassInfo::FindProp(const QString& Name) const {
  // The list is flattened, so a redeclared property is found exactly once, as the derived
  // declaration.
  for (const TPropInfo* p : FProps)
    if (p->Name().compare(Name, Qt::CaseInsensitive) == 0) return p;
  return nullptr;
}

const TMethodInfo* TClassInfo::MethodAddress(const QString& Name) const {
  // Searches from the most derived class upward, so a method declared again in a descendant hides
  // the ancestor's of the same name.
  for (const TClassInfo* c = this; c; c = c->FParent)
    for (const auto& m : c->FOwnMethods)
      if (m->Name().compare(Name, Qt::CaseInsensitive) == 0) return m.get();
  return nullptr;
}

QString TClassInfo::MethodName(const TMethodInfo* Code) const {
  if (!Code) return QString();
  // Matches by pointer identity, not by name, in this class and its ancestors. Null or foreign
  // descriptors give an empty string.
  for (const TClassInfo* c = this; c; c = c->FParent)
    for (const auto& m : c->FOwnMethods)
      if (m.get() == Code) return m->Name();
  return QString();
}

std::unique_ptr<TObject> TClassInfo::Create() const {
  if (!FFactory) throw EInvalidOperation(Fmt(RtlConsts::SCannotCreateClass, {FName}));
  // The factory gets no owner, and the caller owns the result. If AfterConstruction throws, the
  // unique_ptr deletes the object.
  std::unique_ptr<TObject> result(FFactory(nullptr));
  if (result) result->AfterConstruction();
  return result;
}

TObject* TClassInfo::CreateOwned(TObject* AOwner) const {
  if (!FFactory) throw EInvalidOperation(Fmt(RtlConsts::SCannotCreateClass, {FName}));
  // An owned instance needs both a class that takes owners and a non-null owner. Otherwise the
  // error names the class and "nil" or the owner's class.
  TObject* result = FTakesOwner && AOwner ? FFactory(AOwner) : nullptr;
  if (!result)
    throw EInvalidOperation(
        Fmt(RtlConsts::SInvalidOwner, {FName, AOwner ? AOwner->ClassName() : QStringLiteral("nil")}));
  try {
    result->AfterConstruction();
  } catch (...) {
    delete result;  // leaves its owner
    throw;
  }
  return result;
}

// ---------------------------------------------------------------------------
// Class registry

const TClassInfo* ClassInfoOf(const TObject* Instance) {
  // Looks up the class registered for typeid(*Instance). Objects of a type never built through
  // TClassBuilder give null.
  if (!Instance) return nullptr;
  TClassRegistry& r = Registry();
  std::lock_guard<std::mutex> guard(r.Lock);
  auto it = r.ByType.find(std::type_index(typeid(*Instance)));
  return it == r.ByType.end() ? nullptr : it->second;
}

void RegisterClass(const TClassInfo* AClass) {
  // Fetched before taking the lock, because building the root on first use locks the same
  // non-recursive mutex.
  const TClassInfo* root = TypInfoDetail::ObjectClassInfo();
  TClassRegistry& r = Registry();
  std::lock_guard<std::mutex> guard(r.Lock);
  // The class and its ancestors, checked first so that a clash registers
  // nothing.
  for (const TClassInfo* c = AClass; c && c != root; c = c->ClassParent()) {
    const TClassInfo* known = r.ByName.value(NameKey(c->ClassName()), nullptr);
    if (known && known != c) throw EFilerError(Fmt(RtlConsts::SDuplicateClass, {c->ClassName()}));
  }
  for (const TClassInfo* c = AClass; c && c != root; c = c->ClassParent())
    r.ByName.insert(NameKey(c->ClassName()), c);
}

void RegisterClasses(std::initializer_list<const TClassInfo*> AClasses) {
  // Each class is registered on its own, so a clash throws after the earlier classes have been
  // added.
  for (const TClassInfo* c : AClasses) RegisterClass(c);
}

void UnRegisterClass(const TClassInfo* AClass) {
  if (!AClass) return;
  TClassRegistry& r = Registry();
  std::lock_guard<std::mutex> guard(r.Lock);
  const QString key = NameKey(AClass->ClassName());
  // Removes the name only if it still maps to this class. Ancestors registered with it stay
  // registered.
  if (r.ByName.value(key, nullptr) == AClass) r.ByName.remove(key);
}

QList<const TClassInfo*> RegisteredClasses() {
  QList<const TClassInfo*> result;
  {
    TClassRegistry& r = Registry();
    std::lock_guard<std::mutex> guard(r.Lock);
    for (const TClassInfo* c : r.ByName)
      if (!result.contains(c)) result.append(c);
  }
  // Sorting happens after the lock is released. Class descriptors are never destroyed, so the
  // pointers stay valid.
  std::sort(result.begin(), result.end(), [](const TClassInfo* a, const TClassInfo* b) {
    return a->ClassName().compare(b->ClassName(), Qt::CaseInsensitive) < 0;
  });
  return result;
}

const TClassInfo* GetClass(const QString& ClassName) {
  TClassRegistry& r = Registry();
  std::lock_guard<std::mutex> guard(r.Lock);
  // Returns null for an unregistered name, while FindClass throws.
  return r.ByName.value(NameKey(ClassName), nullptr);
}

std::vector<const TClassInfo*> GetClassList() {
  TClassRegistry& r = Registry();
  std::lock_guard<std::mutex> guard(r.Lock);
  std::vector<const TClassInfo*> result;
  result.reserve(r.Classes.size());
  // Every class ever built, in build order, including the root and classes never registered by
  // name.
  for (const auto& c : r.Classes) result.push_back(c.get());
  return result;
}

const TClassInfo* FindClass(const QString& ClassName) {
  const TClassInfo* result = GetClass(ClassName);
  if (!result) throw EClassNotFound(Fmt(RtlConsts::SClassNotFound, {ClassName}));
  return result;
}

// ---------------------------------------------------------------------------
// Property lookup

const TPropInfo* GetPropInfo(const TClassInfo* AClass, const QString& PropName) {
  // A null class gives null rather than throwing.
  return AClass ? AClass->FindProp(PropName) : nullptr;
}

const TPropInfo* GetPropInfo(const TObject* Instance, const QString& PropName) {
  return GetPropInfo(ClassInfoOf(Instance), PropName);
}

TPropList GetPropList(const TClassInfo* AClass) { return AClass ? AClass->PropList() : TPropList(); }

TPropList GetPropList(const TObject* Instance) { return GetPropList(ClassInfoOf(Instance)); }

TPropList GetPropList(const TClassInfo* AClass, TTypeKinds TypeKinds, bool SortList) {
  TPropList result;
  // TypeKinds filters by kind. The stable sort keeps declaration order among names that compare
  // equal.
  for (const TPropInfo* p : GetPropList(AClass))
    if (TypeKinds.Contains(p->Kind())) result.push_back(p);
  if (SortList) SortPropList(result);
  return result;
}

void SortPropList(TPropList& PropList) {
  // Stable and case-insensitive, so "Tag" and "tag" keep their relative order.
  std::stable_sort(PropList.begin(), PropList.end(), [](const TPropInfo* a, const TPropInfo* b) {
    return a->Name().compare(b->Name(), Qt::CaseInsensitive) < 0;
  });
}

bool IsPublishedProp(const TClassInfo* AClass, const QString& PropName) {
  // Only checks presence, with no kind or accessor check. A null class gives false.
  return GetPropInfo(AClass, PropName) != nullptr;
}

bool IsPublishedProp(const TObject* Instance, const QString& PropName) {
  return GetPropInfo(Instance, PropName) != nullptr;
}

TTypeKind PropType(const TClassInfo* AClass, const QString& PropName) {
  // Throws for an unknown property, unlike IsPublishedProp.
  return RequireProp(AClass, PropName)->Kind();
}

TTypeKind PropType(const TObject* Instance, const QString& PropName) {
  return RequireProp(Instance, PropName)->Kind();
}

bool PropIsType(const TClassInfo* AClass, const QString& PropName, TTypeKind TypeKind) {
  return PropType(AClass, PropName) == TypeKind;
}

bool PropIsType(const TObject* Instance, const QString& PropName, TTypeKind TypeKind) {
  return PropType(Instance, PropName) == TypeKind;
}

// ---------------------------------------------------------------------------
// Enumerations and sets

QString GetEnumName(const TTypeInfo* TypeInfo, int Value) {
  if (!TypeInfo || TypeInfo->Kind() != tkEnumeration) return QString();
  const QStringList& names = TypeInfo->EnumNames();
  // Values outside 0..count-1, or a non-enumeration type, give an empty string rather than an
  // error.
  return Value >= 0 && Value < names.size() ? names[Value] : QString();
}

int GetEnumValue(const TTypeInfo* TypeInfo, const QString& Name) {
  if (!TypeInfo || TypeInfo->Kind() != tkEnumeration) return -1;
  const QStringList& names = TypeInfo->EnumNames();
  for (qsizetype i = 0; i < names.size(); ++i)
    if (names[i].compare(Name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

QString SetToString(const TTypeInfo* SetType, Int64 Value, bool Brackets) {
  const QStringList& names = SetElementType(SetType)->EnumNames();
  QStringList members;
  for (qsizetype i = 0; i < names.size() && i < 64; ++i)
    if ((static_cast<uint64_t>(Value) >> i) & 1u) members << names[i];
  QString result = members.join(u',');
  return Brackets ? u'[' + result + u']' : result;
}

QString SetToString(const TPropInfo* PropInfo, Int64 Value, bool Brackets) {
  return SetToString(CheckProp(PropInfo)->PropType(), Value, Brackets);
}

Int64 StringToSet(const TTypeInfo* SetType, const QString& Value) {
  const TTypeInfo* element = SetElementType(SetType);
  uint64_t bits = 0;
  // Commas, brackets and whitespace all separate names, in any mix. For example, "[A, C]" gives
  // 1|4 = 5, an empty string gives 0, and a repeated name sets the same bit.
  auto isSeparator = [](QChar c) { return c == u',' || c == u'[' || c == u']' || c.isSpace(); };
  qsizetype i = 0;
  while (i < Value.size()) {
    if (isSeparator(Value[i])) {
      ++i;
      continue;
    }
    qsizetype end = i;
    while (end < Value.size() && !isSeparator(Value[end])) ++end;
    const QString name = Value.mid(i, end - i);
    const int ordinal = GetEnumValue(element, name);
    // An unknown element throws, so no partly built set is returned.
    if (ordinal < 0) RaiseInvalidElement(name);
    bits |= uint64_t{1} << ordinal;
    i = end;
  }
  return static_cast<Int64>(bits);
}

Int64 StringToSet(const TPropInfo* PropInfo, const QString& Value) {
  return StringToSet(CheckProp(PropInfo)->PropType(), Value);
}

// ---------------------------------------------------------------------------
// Typed access

Int64 GetOrdProp(const TObject* Instance, const TPropInfo* PropInfo) {
  // Overloads taking a descriptor reject only a null one. Name overloads look the property up in
  // the instance's own class and throw if it is missing.
  return CheckProp(PropInfo)->GetOrd(Instance);
}
Int64 GetOrdProp(const TObject* Instance, const QString& PropName) {
  return RequireProp(Instance, PropName)->GetOrd(Instance);
}
void SetOrdProp(TObject* Instance, const TPropInfo* PropInfo, Int64 Value) {
  CheckProp(PropInfo)->SetOrd(Instance, Value);
}
void SetOrdProp(TObject* Instance, const QString& PropName, Int64 Value) {
  RequireProp(Instance, PropName)->SetOrd(Instance, Value);
}

QString GetEnumProp(const TObject* Instance, const TPropInfo* PropInfo) {
  CheckKind(PropInfo, tkEnumeration);
  // The ordinal is narrowed to int, and one outside the name list reads back as an empty string.
  return GetEnumName(PropInfo->PropType(), static_cast<int>(PropInfo->GetOrd(Instance)));
}
QString GetEnumProp(const TObject* Instance, const QString& PropName) {
  return GetEnumProp(Instance, RequireProp(Instance, PropName));
}
void SetEnumProp(TObject* Instance, const TPropInfo* PropInfo, const QString& Value) {
  CheckKind(PropInfo, tkEnumeration);
  const int ordinal = GetEnumValue(PropInfo->PropType(), Value);
  if (ordinal < 0) RaiseInvalidElement(Value);
  // Range checking still runs in SetOrd against the enumeration's bounds.
  PropInfo->SetOrd(Instance, ordinal);
}
void SetEnumProp(TObject* Instance, const QString& PropName, const QString& Value) {
  SetEnumProp(Instance, RequireProp(Instance, PropName), Value);
}

QString GetSetProp(const TObject* Instance, const TPropInfo* PropInfo, bool Brackets) {
  CheckKind(PropInfo, tkSet);
  return SetToString(PropInfo, PropInfo->GetOrd(Instance), Brackets);
}
QString GetSetProp(const TObject* Instance, const QString& PropName, bool Brackets) {
  return GetSetProp(Instance, RequireProp(Instance, PropName), Brackets);
}
void SetSetProp(TObject* Instance, const TPropInfo* PropInfo, const QString& Value) {
  CheckKind(PropInfo, tkSet);
  // The text is parsed completely before the setter runs, so a bad element leaves the property
  // unchanged.
  PropInfo->SetOrd(Instance, StringToSet(PropInfo, Value));
}
void SetSetProp(TObject* Instance, const QString& PropName, const QString& Value) {
  SetSetProp(Instance, RequireProp(Instance, PropName), Value);
}

QString GetStrProp(const TObject* Instance, const TPropInfo* PropInfo) {
  return CheckProp(PropInfo)->GetStr(Instance);
}
QString GetStrProp(const TObject* Instance, const QString& PropName) {
  return RequireProp(Instance, PropName)->GetStr(Instance);
}
void SetStrProp(TObject* Instance, const TPropInfo* PropInfo, const QString& Value) {
  CheckProp(PropInfo)->SetStr(Instance, Value);
}
void SetStrProp(TObject* Instance, const QString& PropName, const QString& Value) {
  RequireProp(Instance, PropName)->SetStr(Instance, Value);
}

double GetFloatProp(const TObject* Instance, const TPropInfo* PropInfo) {
  return CheckProp(PropInfo)->GetFloat(Instance);
}
double GetFloatProp(const TObject* Instance, const QString& PropName) {
  return RequireProp(Instance, PropName)->GetFloat(Instance);
}
void SetFloatProp(TObject* Instance, const TPropInfo* PropInfo, double Value) {
  CheckProp(PropInfo)->SetFloat(Instance, Value);
}
void SetFloatProp(TObject* Instance, const QString& PropName, double Value) {
  RequireProp(Instance, PropName)->SetFloat(Instance, Value);
}

Int64 GetInt64Prop(const TObject* Instance, const TPropInfo* PropInfo) {
  // Int64 access shares the ordinal accessor, so it applies to any ordinal kind, with SetOrd's
  // range check.
  return CheckProp(PropInfo)->GetOrd(Instance);
}
Int64 GetInt64Prop(const TObject* Instance, const QString& PropName) {
  return RequireProp(Instance, PropName)->GetOrd(Instance);
}
void SetInt64Prop(TObject* Instance, const TPropInfo* PropInfo, Int64 Value) {
  CheckProp(PropInfo)->SetOrd(Instance, Value);
}
void SetInt64Prop(TObject* Instance, const QString& PropName, Int64 Value) {
  RequireProp(Instance, PropName)->SetOrd(Instance, Value);
}

TObject* GetObjectProp(const TObject* Instance, const TPropInfo* PropInfo) {
  return CheckProp(PropInfo)->GetObject(Instance);
}
TObject* GetObjectProp(const TObject* Instance, const QString& PropName) {
  return RequireProp(Instance, PropName)->GetObject(Instance);
}
void SetObjectProp(TObject* Instance, const TPropInfo* PropInfo, TObject* Value) {
  CheckProp(PropInfo)->SetObject(Instance, Value);
}
void SetObjectProp(TObject* Instance, const QString& PropName, TObject* Value) {
  RequireProp(Instance, PropName)->SetObject(Instance, Value);
}

TMethod GetMethodProp(const TObject* Instance, const TPropInfo* PropInfo) {
  return CheckProp(PropInfo)->GetMethod(Instance);
}
TMethod GetMethodProp(const TObject* Instance, const QString& PropName) {
  return RequireProp(Instance, PropName)->GetMethod(Instance);
}
void SetMethodProp(TObject* Instance, const TPropInfo* PropInfo, const TMethod& Value) {
  CheckProp(PropInfo)->SetMethod(Instance, Value);
}
void SetMethodProp(TObject* Instance, const QString& PropName, const TMethod& Value) {
  RequireProp(Instance, PropName)->SetMethod(Instance, Value);
}

QVariant GetVariantProp(const TObject* Instance, const TPropInfo* PropInfo) {
  return CheckProp(PropInfo)->GetVariant(Instance);
}
QVariant GetVariantProp(const TObject* Instance, const QString& PropName) {
  return RequireProp(Instance, PropName)->GetVariant(Instance);
}
void SetVariantProp(TObject* Instance, const TPropInfo* PropInfo, const QVariant& Value) {
  CheckProp(PropInfo)->SetVariant(Instance, Value);
}
void SetVariantProp(TObject* Instance, const QString& PropName, const QVariant& Value) {
  RequireProp(Instance, PropName)->SetVariant(Instance, Value);
}

QVariant GetPropValue(const TObject* Instance, const TPropInfo* PropInfo, bool PreferStrings) {
  const TPropInfo* prop = CheckProp(PropInfo);
  const TTypeInfo* type = prop->PropType();
  switch (prop->Kind()) {
    case tkInteger: {
      const Int64 value = prop->GetOrd(Instance);
      // Cardinal-style unsigned values become uint so that, for example, 4000000000 stays positive
      // instead of wrapping to a negative int.
      if (type->OrdType() == otULong) return QVariant(static_cast<uint>(value));
      return QVariant(static_cast<int>(value));
    }
    case tkChar:
    case tkWChar:
      return QVariant(static_cast<int>(prop->GetOrd(Instance)));
    case tkEnumeration: {
      const Int64 value = prop->GetOrd(Instance);
      // Booleans become true QVariant bools whatever PreferStrings says.
      if (type->BaseType() == TypInfoDetail::BuiltinType(TypInfoDetail::btBoolean)) return QVariant(value != 0);
      if (PreferStrings) return GetEnumName(type, static_cast<int>(value));
      return QVariant(static_cast<int>(value));
    }
    case tkSet: {
      const Int64 value = prop->GetOrd(Instance);
      // Set names are given without brackets, for example "A,C".
      if (PreferStrings) return SetToString(type, value, false);
      return QVariant(static_cast<qlonglong>(value));
    }
    case tkInt64:
      return QVariant(static_cast<qlonglong>(prop->GetOrd(Instance)));
    case tkFloat:
      return QVariant(prop->GetFloat(Instance));
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return QVariant(prop->GetStr(Instance));
    case tkVariant:
      return prop->GetVariant(Instance);
    case tkClass:
      return QVariant::fromValue(prop->GetObject(Instance));
    default:
      // Kinds not listed, such as tkMethod, throw an invalid-type error.
      TypInfoDetail::RaiseInvalidPropertyType(prop->TypeName());
  }
}

QVariant GetPropValue(const TObject* Instance, const QString& PropName, bool PreferStrings) {
  return GetPropValue(Instance, RequireProp(Instance, PropName), PreferStrings);
}

void SetPropValue(TObject* Instance, const TPropInfo* PropInfo, const QVariant& Value) {
  const TPropInfo* prop = CheckProp(PropInfo);
  // Text selects name parsing for enumerations and sets. Other values for those kinds go through
  // integer conversion.
  const bool isText = Value.typeId() == QMetaType::QString;
  switch (prop->Kind()) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkInt64:
      // Text here must use integer syntax, such as "$FF". Doubles are rounded and range-checked by
      // SetOrd.
      prop->SetOrd(Instance, VariantToInt64(Value));
      break;
    case tkEnumeration:
      if (isText) SetEnumProp(Instance, prop, Value.toString());
      else prop->SetOrd(Instance, VariantToInt64(Value));
      break;
    case tkSet:
      if (isText) SetSetProp(Instance, prop, Value.toString());
      else prop->SetOrd(Instance, VariantToInt64(Value));
      break;
    case tkFloat:
      prop->SetFloat(Instance, VariantToDouble(Value));
      break;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      // A non-string value is converted to text, with booleans as "True" or "False".
      prop->SetStr(Instance, VariantToText(Value));
      break;
    case tkVariant:
      prop->SetVariant(Instance, Value);
      break;
    case tkClass:
      // An invalid QVariant clears the reference. Only values stored with the exact TObject*
      // metatype are accepted, and anything else throws.
      if (!Value.isValid()) prop->SetObject(Instance, nullptr);
      else if (Value.metaType() == QMetaType::fromType<TObject*>()) prop->SetObject(Instance, Value.value<TObject*>());
      else TypInfoDetail::RaiseInvalidValue();
      break;
    default:
      TypInfoDetail::RaiseInvalidPropertyType(prop->TypeName());
  }
}

void SetPropValue(TObject* Instance, const QString& PropName, const QVariant& Value) {
  SetPropValue(Instance, RequireProp(Instance, PropName), Value);
}

bool IsStoredProp(const TObject* Instance, const TPropInfo* PropInfo) {
  // Uses the stored predicate or flag, after the same instance check as the accessors.
  return CheckProp(PropInfo)->IsStored(Instance);
}

bool IsStoredProp(const TObject* Instance, const QString& PropName) {
  return RequireProp(Instance, PropName)->IsStored(Instance);
}

bool IsDefaultPropValue(const TObject* Instance, const TPropInfo* PropInfo) {
  const TPropInfo* prop = CheckProp(PropInfo);
  // A property that cannot be read counts as default. So does one that cannot be written back,
  // except object references.
  if (!prop->HasGetter()) return true;
  if (!prop->HasSetter() && prop->Kind() != tkClass) return true;
  switch (prop->Kind()) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkSet:
      // Ordinal kinds count as default only when a default is declared and the current value
      // equals it.
      return prop->HasDefault() && prop->GetOrd(Instance) == prop->Default();
    case tkInt64:
      // Int64 compares against Default without consulting HasDefault.
      return prop->GetOrd(Instance) == prop->Default();
    case tkFloat:
      // Floats count as default only at 0.0. Strings count when empty, variants when invalid,
      // objects when null and methods when unassigned.
      return prop->GetFloat(Instance) == 0.0;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return prop->GetStr(Instance).isEmpty();
    case tkVariant:
      return !prop->GetVariant(Instance).isValid();
    case tkClass:
      return prop->GetObject(Instance) == nullptr;
    case tkMethod:
      return !prop->GetMethod(Instance).Assigned();
    default:
      return false;
  }
}

const TMethodInfo* MethodAddress(const TObject* Instance, const QString& Name) {
  const TClassInfo* cls = ClassInfoOf(Instance);
  // A null or unregistered instance gives null, and MethodName likewise gives an empty string.
  return cls ? cls->MethodAddress(Name) : nullptr;
}

QString MethodName(const TObject* Instance, const TMethodInfo* Code) {
  const TClassInfo* cls = ClassInfoOf(Instance);
  return cls ? cls->MethodName(Code) : QString();
}
