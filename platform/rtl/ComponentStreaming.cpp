// Component streaming: TWriter, TReader and the component hooks that use
// them.

#include "platform/rtl/ComponentStreaming.h"

#include <QMetaType>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/rtl/MessageText.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Deeper nesting of components, collections and lists than this is taken
// for a damaged stream (it would otherwise exhaust the stack).
constexpr int kMaxNesting = 256;

// These raise the three stream errors used below: a read error for a truncated read or a bad
// length, an invalid image for a wrong signature or nesting past kMaxNesting, and a write error
// for a value the format cannot hold.
[[noreturn]] void RaiseReadError() { throw EReadError(QString::fromUtf8(RtlConsts::SReadError)); }
[[noreturn]] void RaiseInvalidImage() { throw EReadError(QString::fromUtf8(RtlConsts::SInvalidImage)); }
[[noreturn]] void RaiseWriteError() { throw EWriteError(QString::fromUtf8(RtlConsts::SWriteError)); }

// Counts nesting through a counter the reader owns (FNesting), one guard for each recursive step.
// It raises on entering level 257 and leaves the counter at 256.
struct TDepthGuard {
  int& Depth;
  explicit TDepthGuard(int& depth) : Depth(depth) {
    // The increment is undone before raising because the destructor does not run for an object
    // whose constructor throws. Without this, the counter would stay one too high after a caught
    // error.
    if (++Depth > kMaxNesting) {
      --Depth;
      RaiseInvalidImage();
    }
  }
  ~TDepthGuard() { --Depth; }
  TDepthGuard(const TDepthGuard&) = delete;
  TDepthGuard& operator=(const TDepthGuard&) = delete;
};

// Stores the value's bytes lowest first whatever the host's byte order, so an int16 0x0102 goes
// out as 02 01. Only big-endian hosts reverse the copy.
template <class T>
void PutLE(TStream* stream, T value) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  if constexpr (std::endian::native == std::endian::big)
    for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
  stream->WriteBuffer(bytes, sizeof(T));
}

// Mirrors PutLE: it reads exactly sizeof(T) bytes through ReadBuffer and rebuilds the value from
// least significant first.
template <class T>
T GetLE(TStream* stream) {
  unsigned char bytes[sizeof(T)];
  stream->ReadBuffer(bytes, sizeof(T));
  if constexpr (std::endian::native == std::endian::big)
    for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

// 80-bit extended precision: 64-bit mantissa with explicit leading bit,
// 15-bit exponent biased by 16383, sign bit; little-endian.
void DoubleToExtended(double value, unsigned char out[10]) {
  // Both fields stay zero for ±0, so a zero encodes as ten zero bytes apart from the sign bit that
  // is set below.
  uint64_t mantissa = 0;
  uint16_t exponent = 0;
  // NaN is written with the top two mantissa bits set. Infinity has only the explicit leading bit,
  // and both use the all-ones exponent.
  if (std::isnan(value)) {
    exponent = 0x7FFF;
    mantissa = 0xC000000000000000ull;
  } else if (std::isinf(value)) {
    exponent = 0x7FFF;
    mantissa = 0x8000000000000000ull;
  } else if (value != 0) {
    int e = 0;
    // frexp splits the value as fraction·2^e with the fraction in [0.5, 1). Scaling the fraction
    // by 2^64 puts its leading 1 in bit 63, the explicit integer bit. The exponent is e−1 because
    // the value is 1.x·2^(e−1). For 1.0 this gives 0.5 and e=1, so the mantissa is
    // 0x8000000000000000 and the exponent is 16383.
    const double fraction = std::frexp(std::fabs(value), &e);  // in [0.5, 1)
    mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
    exponent = static_cast<uint16_t>(e - 1 + 16383);
  }
  // signbit also sees −0.0 and a negative NaN, which a test like value < 0 would miss.
  if (std::signbit(value)) exponent |= 0x8000;
  // Bytes 0–7 hold the mantissa, low byte first, and bytes 8–9 hold the sign and exponent.
  for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(mantissa >> (8 * i));
  out[8] = static_cast<unsigned char>(exponent & 0xFF);
  out[9] = static_cast<unsigned char>(exponent >> 8);
}

// Reverses DoubleToExtended. Precision beyond a double's 53 bits is lost when the value is
// converted.
double ExtendedToDouble(const unsigned char in[10]) {
  uint64_t mantissa = 0;
  for (int i = 0; i < 8; ++i) mantissa |= static_cast<uint64_t>(in[i]) << (8 * i);
  const int signExponent = in[8] | (in[9] << 8);
  const bool negative = (signExponent & 0x8000) != 0;
  const int exponent = signExponent & 0x7FFF;
  double value;
  // With the all-ones exponent, shifting left drops the explicit integer bit, so a zero remainder
  // means infinity and anything else means NaN. Otherwise the value is the
  // mantissa·2^(exponent−16383−63), because the mantissa carries its integer bit at position 63.
  // Mantissa 2^63 with exponent 16383 gives 1.0.
  if (exponent == 0x7FFF)
    value = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity()
                                 : std::numeric_limits<double>::quiet_NaN();
  else if (mantissa == 0)
    value = 0.0;
  else
    value = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
  // The sign is applied last, so a stored −0 comes back as −0.0.
  return negative ? -value : value;
}

// These are the four tags WriteInteger can choose. The float, date and currency readers also
// accept any of them as a whole-number value.
bool IsIntegerValue(TValueType value) {
  return value == vaInt8 || value == vaInt16 || value == vaInt32 || value == vaInt64;
}

// A float property whose type has one of these names is written with the vaDate tag. The match is
// on the type name only, not on its float kind.
bool IsDateTypeName(const QString& name) {
  return name == QLatin1String("TDateTime") || name == QLatin1String("TDate") ||
         name == QLatin1String("TTime");
}

}  // namespace

// ---------------------------------------------------------------------------
// Component hooks

void TComponent::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // Children are visited in FComponents order. That order becomes their order in the stream, and
  // ReadData rebuilds them in it.
  const QList<TComponent*> children = FComponents;  // Proc may not change the list under us
  for (TComponent* child : children) Proc(child);
}

// The reader calls this for each component it reads: this version reads properties, then children,
// through ReadData.
void TComponent::ReadState(TReader* Reader) { Reader->ReadData(this); }

// The writer calls this for each component. This version writes the class name, name, properties
// and children through WriteData.
void TComponent::WriteState(TWriter* Writer) { Writer->WriteData(this); }

// Each call makes a fresh writer, so Instance becomes both the root and the lookup root for
// references and handler names.
void TStream::WriteComponent(TComponent* Instance) {
  TWriter writer(this);
  writer.WriteRootComponent(Instance);
}

// Fills the given Instance. The class name in the stream is read but not used to choose the class.
TComponent* TStream::ReadComponent(TComponent* Instance) {
  TReader reader(this);
  return reader.ReadRootComponent(Instance);
}

// Creates the root from the class name found in the stream. The caller owns the result, and
// nothing is returned if the read throws.
std::unique_ptr<TComponent> TStream::ReadComponent() {
  TReader reader(this);
  return reader.ReadRootComponent();
}

// ---------------------------------------------------------------------------
// TWriter

void TWriter::Write(const void* Buffer, Int64 Count) { FStream->WriteBuffer(Buffer, Count); }

// Every value tag is one byte, so a TValueType must fit in a Byte.
void TWriter::WriteValue(TValueType Value) {
  const Byte b = Value;
  Write(&b, 1);
}

// The signature opens every stream, and ReadSignature compares it byte for byte.
void TWriter::WriteSignature() { Write(FilerSignature, sizeof(FilerSignature)); }

// A null root is refused before any byte is written, so a failed call leaves the stream untouched.
void TWriter::WriteRootComponent(TComponent* Root) {
  if (Root == nullptr) throw EInvalidOperation(QString::fromUtf8(RtlConsts::SInvalidOperation));
  FRoot = Root;
  FLookupRoot = Root;
  WriteSignature();
  WriteComponent(Root);
}

// When called without WriteRootComponent, the first component written becomes the root and the
// lookup root.
void TWriter::WriteComponent(TComponent* Component) {
  if (FRoot == nullptr) {
    FRoot = Component;
    FLookupRoot = Component;
  }
  // The earlier state is kept so that a nested or repeated write of the same component does not
  // clear a csWriting flag set further up. The flag is restored on both the normal and the
  // exception path.
  const bool wasWriting = Component->ComponentState().Contains(csWriting);
  Component->SetComponentStateFlag(csWriting, true);
  try {
    Component->WriteState(this);
  } catch (...) {
    if (!wasWriting) Component->SetComponentStateFlag(csWriting, false);
    throw;
  }
  if (!wasWriting) Component->SetComponentStateFlag(csWriting, false);
}

// Layout of one component: class name, name, its properties, a list end, each child as a full
// component, and a second list end. ReadData reads them back in the same order.
void TWriter::WriteData(TComponent* Instance) {
  const TClassInfo* cls = ClassInfoOf(Instance);
  // A class without a published table could not be created again by name.
  if (cls == nullptr) throw EClassNotFound(MessageText(RtlConsts::SClassNotFound, {Instance->ClassName()}));
  const QString savedPath = FPropPath;
  // A component's property paths start fresh, not under the path of whatever object contains it.
  // The saved path is put back afterwards.
  FPropPath.clear();
  WriteStr(cls->ClassName());
  WriteStr(Instance->Name());
  WriteProperties(Instance);
  WriteListEnd();
  Instance->GetChildren([this](TComponent* Child) { WriteComponent(Child); }, FRoot);
  WriteListEnd();
  FPropPath = savedPath;
}

void TWriter::WriteProperties(TPersistent* Instance) {
  // An object already being written further up (a cycle of nested objects)
  // is not written again.
  for (const TObject* o : FWritingObjects)
    if (o == Instance) return;
  // FWritingObjects is a stack of the objects being written on the current path. It is searched
  // linearly and popped on both the normal and the exception path.
  FWritingObjects.push_back(Instance);
  try {
    for (const TPropInfo* prop : GetPropList(Instance)) WriteProperty(Instance, prop);
    // After the published properties, DefineProperties lets the class add values of its own
    // through DefineProperty and DefineBinaryProperty.
    Instance->DefineProperties(this);
  } catch (...) {
    FWritingObjects.pop_back();
    throw;
  }
  FWritingObjects.pop_back();
}

// The path joins nested object names with dots, for example "Font." + "Size" gives "Font.Size".
// ReadProperty splits it again on the dots.
void TWriter::WritePropPath(const QString& Name) { WriteStr(FPropPath + Name); }

void TWriter::WriteProperty(TPersistent* Instance, const TPropInfo* PropInfo) {
  if (!PropInfo->IsStored(Instance)) return;
  const TTypeKind kind = PropInfo->Kind();
  // A float or text whose stored rule is a predicate is written whenever the
  // predicate holds: the predicate stands for its default (zero, or a text a
  // new instance does not start empty, given empty).
  const bool isText = kind == tkString || kind == tkLString || kind == tkWString || kind == tkUString;
  const bool byPredicate = (kind == tkFloat || isText) && PropInfo->HasStoredPredicate() &&
                           PropInfo->HasGetter() && PropInfo->HasSetter();
  // Otherwise a property equal to its default is left out. The reader then leaves it as the new
  // instance set it.
  if (!byPredicate && IsDefaultPropValue(Instance, PropInfo)) return;
  const QString& name = PropInfo->Name();
  switch (kind) {
    // Integers take the smallest tag that holds them, through WriteInteger.
    case tkInteger:
    case tkInt64:
      WritePropPath(name);
      WriteInteger(PropInfo->GetOrd(Instance));
      break;
    case tkChar:
    case tkWChar:
      WritePropPath(name);
      WriteChar(QChar(static_cast<char16_t>(PropInfo->GetOrd(Instance))));
      break;
    // Enumerations are written by identifier, not ordinal. The reader maps the identifier back
    // with GetEnumValue.
    case tkEnumeration: {
      const QString ident = GetEnumName(PropInfo->PropType(), static_cast<int>(PropInfo->GetOrd(Instance)));
      if (ident.isEmpty()) RaiseWriteError();  // a value outside its enumeration
      WritePropPath(name);
      WriteIdent(ident);
      break;
    }
    case tkSet: {
      const TTypeInfo* element = PropInfo->PropType()->CompType();
      const uint64_t bits = static_cast<uint64_t>(PropInfo->GetOrd(Instance));
      WritePropPath(name);
      WriteValue(vaSet);
      // A set becomes vaSet, then one element name for each set bit, lowest bit first, then an
      // empty string as the terminator. Bits 0 and 2 give two names and then "". Only the first 64
      // elements can be written, and a bit with no name raises.
      for (int i = 0; i < 64; ++i) {
        if ((bits & (uint64_t{1} << i)) == 0) continue;
        const QString ident = element ? GetEnumName(element, i) : QString();
        if (ident.isEmpty()) RaiseWriteError();
        WriteStr(ident);
      }
      WriteStr(QString());
      break;
    }
    case tkFloat: {
      const double value = PropInfo->GetFloat(Instance);
      const TTypeInfo* type = PropInfo->PropType();
      WritePropPath(name);
      // The date check comes first, so a date type is written as vaDate whatever its float kind.
      // Otherwise single takes 4 bytes, currency a scaled int64, extended 10 bytes, and everything
      // else a double.
      if (IsDateTypeName(type->Name()))
        WriteDate(value);
      else if (type->FloatType() == ftSingle)
        WriteSingle(static_cast<Single>(value));
      else if (type->FloatType() == ftCurr)
        WriteCurrency(value);
      else if (type->FloatType() == ftExtended)
        WriteFloat(value);
      else
        WriteDouble(value);
      break;
    }
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      WritePropPath(name);
      WriteString(PropInfo->GetStr(Instance));
      break;
    case tkVariant:
      WritePropPath(name);
      WriteVariant(PropInfo->GetVariant(Instance));
      break;
    case tkClass:
      WriteObjectValue(Instance, PropInfo, PropInfo->GetObject(Instance));
      break;
    case tkMethod: {
      // Only handlers bound from a published method of the root can be
      // named; other handlers (lambdas) are not written.
      const TMethod method = PropInfo->GetMethod(Instance);
      // A handler is named only when it is bound to the lookup root itself. MethodName finds the
      // published method of the root at that code address, and an empty result means it has none,
      // so nothing is written. The reader resolves the name with MethodAddress and binds it to its
      // own lookup root.
      if (method.Code == nullptr || FLookupRoot == nullptr || method.Data != FLookupRoot) return;
      const QString methodName = MethodName(FLookupRoot, method.Code);
      if (methodName.isEmpty()) return;
      WritePropPath(name);
      WriteIdent(methodName);
      break;
    }
    default:
      break;
  }
}

// Builds the dotted chain of names from just below the lookup root down to the component. If
// Button1 is owned by Panel1, which the root owns, the result is "Panel1.Button1", and the root
// itself is "Owner". FindReference walks the same chain down with FindComponent.
QString TWriter::ComponentReference(TComponent* Component) const {
  if (FLookupRoot == nullptr) return QString();
  if (Component == FLookupRoot) return QStringLiteral("Owner");
  QStringList names;
  for (TComponent* c = Component; c != FLookupRoot; c = c->Owner()) {
    // An empty result makes WriteObjectValue write nothing, so the property keeps its default when
    // read.
    if (c == nullptr || c->Name().isEmpty()) return QString();  // outside the root, or unnamed
    names.prepend(c->Name());
  }
  return names.join(u'.');
}

void TWriter::WriteObjectValue(TPersistent* Instance, const TPropInfo* PropInfo, TObject* Value) {
  // Components are tested before the general TPersistent branch because a component is also a
  // TPersistent here. A null value matches no branch and writes nothing.
  if (auto* component = dynamic_cast<TComponent*>(Value)) {
    const QString reference = ComponentReference(component);
    if (reference.isEmpty()) return;
    WritePropPath(PropInfo->Name());
    WriteValue(vaIdent);
    WriteStr(reference);
  } else if (auto* collection = dynamic_cast<TCollection*>(Value)) {
    WritePropPath(PropInfo->Name());
    WriteCollection(collection);
  } else if (auto* persistent = dynamic_cast<TPersistent*>(Value)) {
    const QString savedPath = FPropPath;
    // A nested object writes no value of its own. Its properties appear as dotted paths such as
    // "Font.Size", which ReadProperty follows through the getter.
    FPropPath += PropInfo->Name() + u'.';
    try {
      WriteProperties(persistent);
    } catch (...) {
      FPropPath = savedPath;
      throw;
    }
    FPropPath = savedPath;
  }
}

void TWriter::WriteCollection(TCollection* Value) {
  WriteValue(vaCollection);
  const QString savedPath = FPropPath;
  // Item properties are relative to the item, so the path is emptied while the items are written.
  // No item index is written, and ReadCollection accepts one but ignores it.
  FPropPath.clear();
  try {
    for (int i = 0; i < Value->Count(); ++i) {
      WriteListBegin();
      WriteProperties(Value->Items(i));
      WriteListEnd();
    }
  } catch (...) {
    FPropPath = savedPath;
    throw;
  }
  FPropPath = savedPath;
  WriteListEnd();
}

// Nothing is written when HasData is false or there is no write procedure, so the name is absent
// from the stream. Otherwise the path is written and the procedure writes its own value after it.
void TWriter::DefineProperty(const QString& Name, const TReaderProc& ReadData,
                             const TWriterProc& WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  WritePropPath(Name);
  WriteData(this);
}

// The data is first written to a memory stream so its size is known in advance. The layout is
// vaBinary, an int32 byte count, then the bytes.
void TWriter::DefineBinaryProperty(const QString& Name, const TStreamProc& ReadData,
                                   const TStreamProc& WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  TMemoryStream data;
  WriteData(&data);
  const Int64 size = data.Size();
  if (size > std::numeric_limits<int32_t>::max()) RaiseWriteError();
  WritePropPath(Name);
  WriteValue(vaBinary);
  PutLE<int32_t>(FStream, static_cast<int32_t>(size));
  if (size > 0) Write(data.Memory(), size);
}

// Picks the smallest tag: 100 takes vaInt8 and 1 byte, 1000 takes vaInt16, 100000 takes vaInt32,
// and 5000000000 takes vaInt64. ReadInteger refuses vaInt64, so only ReadInt64 takes the widest
// form.
void TWriter::WriteInteger(Int64 Value) {
  if (Value >= std::numeric_limits<int8_t>::min() && Value <= std::numeric_limits<int8_t>::max()) {
    WriteValue(vaInt8);
    PutLE<int8_t>(FStream, static_cast<int8_t>(Value));
  } else if (Value >= std::numeric_limits<int16_t>::min() && Value <= std::numeric_limits<int16_t>::max()) {
    WriteValue(vaInt16);
    PutLE<int16_t>(FStream, static_cast<int16_t>(Value));
  } else if (Value >= std::numeric_limits<int32_t>::min() && Value <= std::numeric_limits<int32_t>::max()) {
    WriteValue(vaInt32);
    PutLE<int32_t>(FStream, static_cast<int32_t>(Value));
  } else {
    WriteValue(vaInt64);
    PutLE<int64_t>(FStream, Value);
  }
}

// The 10-byte form is built from a double, so it never carries more precision than a double has.
void TWriter::WriteFloat(Extended Value) {
  unsigned char bytes[10];
  DoubleToExtended(Value, bytes);
  WriteValue(vaExtended);
  Write(bytes, sizeof(bytes));
}

void TWriter::WriteSingle(Single Value) {
  WriteValue(vaSingle);
  PutLE<float>(FStream, Value);
}

void TWriter::WriteDouble(double Value) {
  WriteValue(vaDouble);
  PutLE<double>(FStream, Value);
}

void TWriter::WriteCurrency(double Value) {
  // Currency is fixed point in ten-thousandths, so 12.3456 is stored as 123456. The readers divide
  // by 10000.
  const Int64 scaled = Round(Value * 10000.0);
  WriteValue(vaCurrency);
  PutLE<int64_t>(FStream, scaled);
}

// The bytes are the same as for vaDouble. Only the tag differs, which lets the value be recognised
// as a date.
void TWriter::WriteDate(TDateTime Value) {
  WriteValue(vaDate);
  PutLE<double>(FStream, Value);
}

// These four identifiers have one-byte tags of their own and are matched ignoring case. ReadIdent
// returns them in a fixed spelling, so "TRUE" reads back as "True".
void TWriter::WriteIdent(const QString& Ident) {
  if (Ident.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
    WriteValue(vaFalse);
  else if (Ident.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
    WriteValue(vaTrue);
  else if (Ident.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0)
    WriteValue(vaNil);
  else if (Ident.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
    WriteValue(vaNull);
  else {
    WriteValue(vaIdent);
    WriteStr(Ident);
  }
}

// A short string: one length byte, then UTF-8. The limit is 255 bytes, not characters. It is used
// for names, paths, identifiers and set elements.
void TWriter::WriteStr(const QString& Value) {
  const QByteArray bytes = Value.toUtf8();
  if (bytes.size() > 255) RaiseWriteError();
  const Byte length = static_cast<Byte>(bytes.size());
  Write(&length, 1);
  if (length > 0) Write(bytes.constData(), length);
}

void TWriter::WriteString(const QString& Value) {
  bool ascii = true;
  for (QChar c : Value)
    if (c.unicode() >= 0x80) {
      ascii = false;
      break;
    }
  // When the sizes tie, UTF-16 is chosen. Ten 'é' take 20 bytes either way and go as vaWString,
  // while "aé" takes 3 UTF-8 bytes against 4 and goes as vaUTF8String.
  if (!ascii) {
    // Whichever of UTF-8 and UTF-16 is shorter.
    if (Value.toUtf8().size() < Value.size() * 2)
      WriteUTF8Str(Value);
    else
      WriteWideString(Value);
    return;
  }
  const QByteArray bytes = Value.toLatin1();
  // Pure ASCII is the same in Latin-1 and UTF-8, so ReadString can decode both tags as UTF-8. Up
  // to 255 bytes use a one-byte length, and longer text uses an int32 length.
  if (bytes.size() <= 255) {
    WriteValue(vaString);
    const Byte length = static_cast<Byte>(bytes.size());
    Write(&length, 1);
  } else {
    if (bytes.size() > std::numeric_limits<int32_t>::max()) RaiseWriteError();
    WriteValue(vaLString);
    PutLE<int32_t>(FStream, static_cast<int32_t>(bytes.size()));
  }
  if (!bytes.isEmpty()) Write(bytes.constData(), bytes.size());
}

// The count after the tag is the number of UTF-8 bytes, not characters.
void TWriter::WriteUTF8Str(const QString& Value) {
  const QByteArray bytes = Value.toUtf8();
  if (bytes.size() > std::numeric_limits<int32_t>::max()) RaiseWriteError();
  WriteValue(vaUTF8String);
  PutLE<int32_t>(FStream, static_cast<int32_t>(bytes.size()));
  if (!bytes.isEmpty()) Write(bytes.constData(), bytes.size());
}

// The count is in UTF-16 units, so a surrogate pair counts as two. It is capped at half of int32's
// maximum so the byte total fits in an int32.
void TWriter::WriteWideString(const QString& Value) {
  if (Value.size() > std::numeric_limits<int32_t>::max() / 2) RaiseWriteError();
  WriteValue(vaWString);
  PutLE<int32_t>(FStream, static_cast<int32_t>(Value.size()));
  QByteArray bytes;
  bytes.reserve(Value.size() * 2);
  for (QChar c : Value) {
    // Each unit is written low byte first, matching the reader's in[2*i] | in[2*i+1] << 8.
    bytes.append(static_cast<char>(c.unicode() & 0xFF));
    bytes.append(static_cast<char>(c.unicode() >> 8));
  }
  if (!bytes.isEmpty()) Write(bytes.constData(), bytes.size());
}

// An invalid variant becomes vaNil and a null pointer becomes vaNull. Integers go through
// WriteInteger, so a stored UInt comes back from ReadVariant as an int. Any other type raises.
void TWriter::WriteVariant(const QVariant& Value) {
  if (!Value.isValid()) {
    WriteValue(vaNil);
    return;
  }
  switch (Value.typeId()) {
    case QMetaType::Nullptr:
      WriteValue(vaNull);
      break;
    case QMetaType::Bool:
      WriteBoolean(Value.toBool());
      break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
      WriteInteger(Value.toLongLong());
      break;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
      const qulonglong v = Value.toULongLong();
      // An unsigned value above Int64's maximum has no signed form in the format, so it raises.
      if (v > static_cast<qulonglong>(std::numeric_limits<Int64>::max())) RaiseWriteError();
      WriteInteger(static_cast<Int64>(v));
      break;
    }
    case QMetaType::Float:
      WriteSingle(Value.toFloat());
      break;
    case QMetaType::Double:
      WriteDouble(Value.toDouble());
      break;
    case QMetaType::QString:
    case QMetaType::QChar:
      WriteString(Value.toString());
      break;
    default:
      RaiseWriteError();
  }
}

// ---------------------------------------------------------------------------
// TReader: values

void TReader::Read(void* Buffer, Int64 Count) { FStream->ReadBuffer(Buffer, Count); }

// The count is checked against the bytes left before seeking, so a damaged length cannot move past
// the end of the stream.
void TReader::SkipBytes(Int64 Count) {
  if (Count < 0 || Count > FStream->Size() - FStream->Position()) RaiseReadError();
  FStream->Seek(Count, soCurrent);
}

void TReader::PropValueError() const {
  throw EReadError(QString::fromUtf8(RtlConsts::SInvalidPropertyValue));
}

void TReader::PropertyError(const QString& Name) const {
  throw EReadError(MessageText(RtlConsts::SUnknownProperty, {Name}));
}

// The byte is cast to a tag without checking it. Each caller rejects tags it does not expect.
TValueType TReader::ReadValue() {
  Byte b = 0;
  Read(&b, 1);
  return static_cast<TValueType>(b);
}

TValueType TReader::NextValue() {
  const TValueType value = ReadValue();
  // Peeking steps back one byte, so this needs a stream that can seek backwards.
  FStream->Seek(-1, soCurrent);
  return value;
}

// Consumes the tag and raises if it is not the expected one.
void TReader::CheckValue(TValueType Value) {
  if (ReadValue() != Value) PropValueError();
}

Int64 TReader::ReadLength(int UnitSize) {
  const int32_t count = GetLE<int32_t>(FStream);
  // The count is checked against the remaining bytes before anything is allocated, so a damaged
  // count cannot trigger a huge allocation. The product is 64-bit: a count of 1000 with unit 2
  // needs 2000 bytes left.
  if (count < 0 || static_cast<Int64>(count) * UnitSize > FStream->Size() - FStream->Position())
    RaiseReadError();
  return count;
}

// At most 255 bytes, decoded as UTF-8, which is the inverse of WriteStr.
QString TReader::ReadStr() {
  Byte length = 0;
  Read(&length, 1);
  QByteArray bytes(length, Qt::Uninitialized);
  if (length > 0) Read(bytes.data(), length);
  return QString::fromUtf8(bytes);
}

// Each width is sign-extended to Int64.
Int64 TReader::ReadIntegerData(TValueType Value) {
  switch (Value) {
    case vaInt8:
      return GetLE<int8_t>(FStream);
    case vaInt16:
      return GetLE<int16_t>(FStream);
    case vaInt32:
      return GetLE<int32_t>(FStream);
    case vaInt64:
      return GetLE<int64_t>(FStream);
    default:
      PropValueError();
  }
}

// A vaInt64 value is refused rather than truncated to int.
int TReader::ReadInteger() {
  const TValueType value = ReadValue();
  if (value == vaInt64) PropValueError();
  return static_cast<int>(ReadIntegerData(value));
}

Int64 TReader::ReadInt64() { return ReadIntegerData(ReadValue()); }

bool TReader::ReadBoolean() {
  const TValueType value = ReadValue();
  if (value == vaTrue) return true;
  if (value == vaFalse) return false;
  PropValueError();
}

// Accepts any string tag, but the result must be exactly one UTF-16 unit.
QChar TReader::ReadChar() {
  const QString s = ReadString();
  if (s.size() != 1) PropValueError();
  return s.at(0);
}

// Accepts every float tag, vaDate, and any integer tag. This is how one property can read a value
// written in any of these forms.
Extended TReader::ReadFloat() {
  const TValueType value = ReadValue();
  switch (value) {
    case vaExtended: {
      unsigned char bytes[10];
      Read(bytes, sizeof(bytes));
      return ExtendedToDouble(bytes);
    }
    case vaDouble:
    case vaDate:
      return GetLE<double>(FStream);
    case vaSingle:
      return GetLE<float>(FStream);
    case vaCurrency:
      return static_cast<double>(GetLE<int64_t>(FStream)) / 10000.0;
    default:
      if (IsIntegerValue(value)) return static_cast<Extended>(ReadIntegerData(value));
      PropValueError();
  }
}

// Each narrow reader takes its own tag or an integer. Note that ReadCurrency does not scale
// integers: an integer 5 gives 5.0, while a currency 50000 gives 5.0.
Single TReader::ReadSingle() {
  const TValueType value = ReadValue();
  if (value == vaSingle) return GetLE<float>(FStream);
  if (IsIntegerValue(value)) return static_cast<Single>(ReadIntegerData(value));
  PropValueError();
}

double TReader::ReadDouble() {
  const TValueType value = ReadValue();
  if (value == vaDouble) return GetLE<double>(FStream);
  if (IsIntegerValue(value)) return static_cast<double>(ReadIntegerData(value));
  PropValueError();
}

double TReader::ReadCurrency() {
  const TValueType value = ReadValue();
  if (value == vaCurrency) return static_cast<double>(GetLE<int64_t>(FStream)) / 10000.0;
  if (IsIntegerValue(value)) return static_cast<double>(ReadIntegerData(value));
  PropValueError();
}

TDateTime TReader::ReadDate() {
  const TValueType value = ReadValue();
  if (value == vaDate) return GetLE<double>(FStream);
  if (IsIntegerValue(value)) return static_cast<double>(ReadIntegerData(value));
  PropValueError();
}

// Inverse of WriteIdent: the four tagged identifiers come back in a fixed spelling.
QString TReader::ReadIdent() {
  switch (ReadValue()) {
    case vaIdent:
      return ReadStr();
    case vaFalse:
      return QStringLiteral("False");
    case vaTrue:
      return QStringLiteral("True");
    case vaNil:
      return QStringLiteral("nil");
    case vaNull:
      return QStringLiteral("Null");
    default:
      PropValueError();
  }
}

// vaString and vaLString are decoded as UTF-8 too, which matches the writer because it puts only
// ASCII under those tags. UTF-16 units are rebuilt low byte first.
QString TReader::ReadString() {
  switch (ReadValue()) {
    case vaString:
      return ReadStr();
    case vaLString:
    case vaUTF8String: {
      const Int64 count = ReadLength(1);
      QByteArray bytes(count, Qt::Uninitialized);
      if (count > 0) Read(bytes.data(), count);
      return QString::fromUtf8(bytes);
    }
    case vaWString: {
      const Int64 count = ReadLength(2);
      QByteArray bytes(count * 2, Qt::Uninitialized);
      if (count > 0) Read(bytes.data(), count * 2);
      QString result(count, Qt::Uninitialized);
      QChar* out = result.data();
      const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
      for (Int64 i = 0; i < count; ++i)
        out[i] = QChar(static_cast<char16_t>(in[2 * i] | (in[2 * i + 1] << 8)));
      return result;
    }
    default:
      PropValueError();
  }
}

// The tag is only peeked, so the typed reader called afterwards reads and checks it itself. The
// default case consumes the tag before raising.
QVariant TReader::ReadVariant() {
  const TValueType value = NextValue();
  switch (value) {
    case vaNil:
      ReadValue();
      return QVariant();
    case vaNull:
      ReadValue();
      return QVariant::fromValue(nullptr);
    case vaFalse:
    case vaTrue:
      return QVariant(ReadBoolean());
    case vaInt8:
    case vaInt16:
    case vaInt32:
      return QVariant(ReadInteger());
    case vaInt64:
      return QVariant(static_cast<qlonglong>(ReadInt64()));
    case vaSingle:
      return QVariant(ReadSingle());
    case vaExtended:
    case vaDouble:
    case vaDate:
    case vaCurrency:
      return QVariant(ReadFloat());
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String:
      return QVariant(ReadString());
    default:
      ReadValue();
      PropValueError();
  }
}

// Steps over one value of any tag, including nested lists and collections, which is why it counts
// nesting. A collection item may be led by an integer index and holds pairs of property name and
// value. A set is names up to an empty one.
void TReader::SkipValue() {
  TDepthGuard depth(FNesting);
  const TValueType value = ReadValue();
  switch (value) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
      break;
    case vaList:
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      break;
    case vaInt8:
      SkipBytes(1);
      break;
    case vaInt16:
      SkipBytes(2);
      break;
    case vaInt32:
    case vaSingle:
      SkipBytes(4);
      break;
    case vaInt64:
    case vaDouble:
    case vaDate:
    case vaCurrency:
      SkipBytes(8);
      break;
    case vaExtended:
      SkipBytes(10);
      break;
    case vaString:
    case vaIdent: {
      Byte length = 0;
      Read(&length, 1);
      SkipBytes(length);
      break;
    }
    case vaLString:
    case vaUTF8String:
    case vaBinary:
      SkipBytes(ReadLength(1));
      break;
    case vaWString:
      SkipBytes(ReadLength(2) * 2);
      break;
    case vaSet:
      while (!ReadStr().isEmpty()) {
      }
      break;
    case vaCollection:
      while (!EndOfList()) {
        if (IsIntegerValue(NextValue())) ReadInt64();
        ReadListBegin();
        while (!EndOfList()) {
          ReadStr();
          SkipValue();
        }
        ReadListEnd();
      }
      ReadListEnd();
      break;
    default:
      PropValueError();
  }
}

// ---------------------------------------------------------------------------
// TReader: components and properties

void TReader::ReadSignature() {
  // The stream must start with FilerSignature byte for byte, or it is an invalid image.
  char signature[sizeof(FilerSignature)];
  Read(signature, sizeof(signature));
  if (std::memcmp(signature, FilerSignature, sizeof(signature)) != 0) RaiseInvalidImage();
}

void TReader::ReadPrefix(TFilerFlags& Flags, int& AChildPos) {
  Flags = TFilerFlags();
  const Byte prefix = static_cast<Byte>(NextValue());
  // The prefix byte is consumed only when its high four bits are all set. Otherwise it is the
  // length byte of the class name and stays unread. Flags come from its low three bits, and
  // ffChildPos adds an integer after it.
  if ((prefix & 0xF0) != 0xF0) return;
  ReadValue();
  Flags = TFilerFlags::FromBits(prefix & 0x07);
  if (Flags.Contains(ffChildPos)) AChildPos = ReadInteger();
}

// The class name stored in the stream is ignored, and the given instance is filled.
TComponent* TReader::ReadRootComponent(TComponent* Root) {
  if (Root == nullptr) throw EInvalidOperation(QString::fromUtf8(RtlConsts::SInvalidOperation));
  ReadSignature();
  ReadRoot(Root);
  return Root;
}

std::unique_ptr<TComponent> TReader::ReadRootComponent() {
  ReadSignature();
  // The class name is only peeked: the position is restored below so that ReadRoot reads the
  // prefix and names again.
  const Int64 start = FStream->Position();
  TFilerFlags flags;
  int childPos = 0;
  ReadPrefix(flags, childPos);
  const QString className = ReadStr();
  const TClassInfo* cls = GetClass(className);
  if (cls == nullptr || !cls->InheritsFrom(ClassInfo<TComponent>()))
    throw EClassNotFound(MessageText(RtlConsts::SClassNotFound, {className}));
  std::unique_ptr<TObject> instance = cls->Create();
  std::unique_ptr<TComponent> root(dynamic_cast<TComponent*>(instance.get()));
  if (!root) throw EClassNotFound(MessageText(RtlConsts::SClassNotFound, {className}));
  // The object is released from instance only after root owns it. If the cast fails, instance
  // still frees it, and if ReadRoot throws, root frees it.
  instance.release();
  FStream->SetPosition(start);
  ReadRoot(root.get());
  return root;
}

void TReader::ReadRoot(TComponent* Root) {
  FRoot = Root;
  FLookupRoot = Root;
  // The lists are reset on each read, so one reader can read several roots one after another.
  FLoaded.clear();
  FCreated.clear();
  FFixups.clear();
  FPropName.clear();
  Root->SetComponentStateFlag(csLoading, true);
  Root->SetComponentStateFlag(csReading, true);
  // FLoaded keeps the order in which components were read, root first. Loaded is called in that
  // order.
  FLoaded.append(Root);
  try {
    TFilerFlags flags;
    int childPos = 0;
    ReadPrefix(flags, childPos);
    ReadStr();  // the class name: the instance given decides
    const QString name = ReadStr();
    Root->SetName(name);
    Root->ReadState(this);
    // csReading is cleared before fixups run, and fixups run before any Loaded. By the time Loaded
    // is called, each reference found in the stream is in place.
    Root->SetComponentStateFlag(csReading, false);
    ResolveFixups();
  } catch (...) {
    // Children made by this read go (last first, so a child goes before its
    // owner); the others lose the states the read gave them.
    for (qsizetype i = FCreated.size() - 1; i >= 0; --i) {
      TComponent* child = FCreated.at(i);
      // A freed child is taken off FLoaded so the state reset below does not touch it.
      FLoaded.removeAll(child);
      delete child;
    }
    for (TComponent* c : FLoaded) {
      c->SetComponentStateFlag(csReading, false);
      c->SetComponentStateFlag(csLoading, false);
    }
    FCreated.clear();
    FLoaded.clear();
    FFixups.clear();
    throw;
  }
  // The list is copied and the reader's lists cleared before any Loaded is called, so they are
  // empty whatever Loaded does.
  const QList<TComponent*> loaded = FLoaded;
  FLoaded.clear();
  FCreated.clear();
  for (TComponent* c : loaded) c->Loaded();
}

// Properties come first until a list end, then child components until a second list end, each read
// with Instance as parent.
void TReader::ReadData(TComponent* Instance) {
  TDepthGuard depth(FNesting);
  while (!EndOfList()) ReadProperty(Instance);
  ReadListEnd();
  while (!EndOfList()) ReadComponent(Instance);
  ReadListEnd();
}

TComponent* TReader::ReadComponent(TComponent* Parent) {
  TDepthGuard depth(FNesting);
  TFilerFlags flags;
  int childPos = -1;
  ReadPrefix(flags, childPos);
  const QString className = ReadStr();
  const QString name = ReadStr();
  // Children are owned by the parent's GetChildOwner when it names one, otherwise by the parent
  // itself.
  TComponent* owner = Parent->GetChildOwner();
  if (owner == nullptr) owner = Parent;
  TComponent* component = nullptr;
  // An inherited component is not created. It must already exist under that name in its owner, or
  // the read fails.
  if (flags.Contains(ffInherited)) {
    component = owner->FindComponent(name);
    if (component == nullptr) throw EReadError(MessageText(RtlConsts::SAncestorNotFound, {name}));
    component->SetComponentStateFlag(csLoading, true);
    component->SetComponentStateFlag(csReading, true);
  } else {
    const TClassInfo* cls = GetClass(className);
    if (cls == nullptr || !cls->InheritsFrom(ClassInfo<TComponent>()))
      throw EClassNotFound(MessageText(RtlConsts::SClassNotFound, {className}));
    component = dynamic_cast<TComponent*>(cls->CreateOwned(owner));
    // It is recorded as soon as it exists, so if anything later fails, ReadRoot deletes it.
    FCreated.append(component);
    component->SetComponentStateFlag(csLoading, true);
    component->SetComponentStateFlag(csReading, true);
    component->SetName(name);
  }
  // childPos is only set from the stream when ffChildPos is present, so SetComponentIndex never
  // sees the default −1.
  if (flags.Contains(ffChildPos)) component->SetComponentIndex(childPos);
  FLoaded.append(component);
  component->ReadState(this);
  component->SetComponentStateFlag(csReading, false);
  return component;
}

void TReader::ReadProperty(TPersistent* Instance) {
  const QString path = ReadStr();
  const QStringList parts = path.split(u'.');
  TPersistent* target = Instance;
  for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
    const TPropInfo* prop = GetPropInfo(target, parts.at(i));
    if (prop == nullptr || prop->Kind() != tkClass || !prop->HasGetter()) PropertyError(path);
    // Every part before the last must be a class property with a getter that returns a
    // TPersistent. For "Font.Size", the Font object is fetched and Size is then set on it.
    target = dynamic_cast<TPersistent*>(prop->GetObject(target));
    if (target == nullptr) PropertyError(path);
  }
  const QString& last = parts.last();
  if (last.isEmpty()) PropertyError(path);
  const TPropInfo* prop = GetPropInfo(target, last);
  // A class property with a getter but no setter is still readable here: a collection or nested
  // object is filled in place rather than replaced.
  if (prop != nullptr && (prop->HasSetter() || (prop->Kind() == tkClass && prop->HasGetter()))) {
    ReadPropValue(target, prop, path);
    return;
  }
  // A name with no published setter is offered to DefineProperties. A matching DefineProperty
  // clears FPropName, so a name still set afterwards means nothing claimed it and the property is
  // unknown.
  FPropName = last;
  target->DefineProperties(this);
  if (!FPropName.isEmpty()) {
    FPropName.clear();
    PropertyError(path);
  }
}

// Every setter runs inside guarded, so a range or property error raised by the target comes out as
// an invalid-property-value read error.
void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo* PropInfo, const QString& PropPath) {
  // A value its property refuses (out of range, of the wrong class or
  // signature) is a damaged stream for the reader.
  auto guarded = [this](auto&& set) {
    try {
      set();
    } catch (const ERangeError&) {
      PropValueError();
    } catch (const EPropertyError&) {
      PropValueError();
    }
  };
  switch (PropInfo->Kind()) {
    case tkInteger:
    case tkInt64: {
      const Int64 value = ReadInt64();
      guarded([&] { PropInfo->SetOrd(Instance, value); });
      break;
    }
    case tkChar:
    case tkWChar: {
      const QChar value = ReadChar();
      guarded([&] { PropInfo->SetOrd(Instance, value.unicode()); });
      break;
    }
    case tkEnumeration: {
      const int value = GetEnumValue(PropInfo->PropType(), ReadIdent());
      if (value < 0) PropValueError();
      guarded([&] { PropInfo->SetOrd(Instance, value); });
      break;
    }
    case tkSet: {
      CheckValue(vaSet);
      const TTypeInfo* element = PropInfo->PropType()->CompType();
      uint64_t bits = 0;
      for (;;) {
        const QString ident = ReadStr();
        if (ident.isEmpty()) break;
        // Without an element type every name fails. Names of element 64 or above are refused
        // because they cannot fit in the 64-bit mask.
        const int value = element ? GetEnumValue(element, ident) : -1;
        if (value < 0 || value >= 64) PropValueError();
        bits |= uint64_t{1} << value;
      }
      guarded([&] { PropInfo->SetOrd(Instance, static_cast<Int64>(bits)); });
      break;
    }
    case tkFloat: {
      const double value = ReadFloat();
      guarded([&] { PropInfo->SetFloat(Instance, value); });
      break;
    }
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: {
      const QString value = ReadString();
      guarded([&] { PropInfo->SetStr(Instance, value); });
      break;
    }
    case tkVariant: {
      const QVariant value = ReadVariant();
      guarded([&] { PropInfo->SetVariant(Instance, value); });
      break;
    }
    case tkClass:
      ReadObjectValue(Instance, PropInfo, PropPath);
      break;
    case tkMethod: {
      TMethod method;
      // vaNil sets a default TMethod. A name is resolved as a published method of the lookup root
      // and bound to that root, mirroring the writer's rule.
      if (NextValue() == vaNil) {
        ReadValue();
      } else {
        const QString name = ReadIdent();
        method.Code = FLookupRoot ? MethodAddress(FLookupRoot, name) : nullptr;
        if (method.Code == nullptr) PropValueError();
        method.Data = FLookupRoot;
      }
      guarded([&] { PropInfo->SetMethod(Instance, method); });
      break;
    }
    default:
      PropValueError();
  }
}

// Nested plain objects never arrive here: their properties come as dotted paths through
// ReadProperty. This handles only nil, a collection and a component reference.
void TReader::ReadObjectValue(TPersistent* Instance, const TPropInfo* PropInfo, const QString& PropPath) {
  switch (ReadValue()) {
    case vaNil:
      if (!PropInfo->HasSetter()) PropValueError();
      PropInfo->SetObject(Instance, nullptr);
      break;
    case vaCollection: {
      // The collection is read into the object the getter returns, not replaced by a new one.
      auto* collection = dynamic_cast<TCollection*>(PropInfo->GetObject(Instance));
      if (collection == nullptr) PropValueError();
      ReadCollection(collection);
      break;
    }
    case vaIdent: {
      const QString name = ReadStr();
      if (!PropInfo->HasSetter()) PropValueError();
      // Resolved once the whole stream is read: the component may come later.
      FFixups.push_back({Instance, PropInfo, name});
      break;
    }
    default:
      PropValueError();
  }
}

// BeginUpdate is paired with EndUpdate on both paths. Clear means the stream replaces any items
// already there, and items are added in the order read.
void TReader::ReadCollection(TCollection* Collection) {
  TDepthGuard depth(FNesting);
  Collection->BeginUpdate();
  try {
    Collection->Clear();
    while (!EndOfList()) {
      // The optional index is read and discarded, so items land in stream order, not at that
      // index.
      if (IsIntegerValue(NextValue())) ReadInt64();  // an item index: items are read in order
      ReadListBegin();
      TCollectionItem* item = Collection->Add();
      while (!EndOfList()) ReadProperty(item);
      ReadListEnd();
    }
    ReadListEnd();
  } catch (...) {
    Collection->EndUpdate();
    throw;
  }
  Collection->EndUpdate();
}

// "Owner", matched ignoring case, is the lookup root. Any other name is walked one dotted part at
// a time with FindComponent, as in "Panel1.Button1".
TComponent* TReader::FindReference(const QString& Name) const {
  if (FLookupRoot == nullptr) return nullptr;
  if (Name.compare(QLatin1String("Owner"), Qt::CaseInsensitive) == 0) return FLookupRoot;
  TComponent* component = FLookupRoot;
  for (const QString& part : Name.split(u'.')) {
    component = component->FindComponent(part);
    if (component == nullptr) return nullptr;
  }
  return component;
}

void TReader::ResolveFixups() {
  // A reference to a component that is not there leaves the property as it
  // was.
  const std::vector<TFixup> fixups = std::move(FFixups);
  // The vector is emptied explicitly so no fixup is left over whatever a moved-from vector holds.
  // Fixups then run in the order the properties were read.
  FFixups.clear();
  for (const TFixup& fixup : fixups) {
    // A setter that refuses the component raises a read error, while a name that finds no
    // component leaves the property as it was.
    TComponent* component = FindReference(fixup.Name);
    if (component == nullptr) continue;
    try {
      fixup.PropInfo->SetObject(fixup.Instance, component);
    } catch (const EPropertyError&) {
      PropValueError();
    }
  }
}

// ---------------------------------------------------------------------------
// TReader: defined properties

void TReader::DefineProperty(const QString& Name, const TReaderProc& ReadData,
                             const TWriterProc& WriteData, bool HasData) {
  // Only the definition whose name matches the pending property, ignoring case, reads. Clearing
  // FPropName before the call tells ReadProperty it was claimed and stops a second definition of
  // the same name from reading.
  if (FPropName.isEmpty() || !ReadData || FPropName.compare(Name, Qt::CaseInsensitive) != 0) return;
  FPropName.clear();
  ReadData(this);
}

void TReader::DefineBinaryProperty(const QString& Name, const TStreamProc& ReadData,
                                   const TStreamProc& WriteData, bool HasData) {
  if (FPropName.isEmpty() || !ReadData || FPropName.compare(Name, Qt::CaseInsensitive) != 0) return;
  FPropName.clear();
  // The length is checked against the remaining bytes before the memory stream is sized. The
  // stream is rewound to 0 so the procedure reads the data from its start.
  CheckValue(vaBinary);
  const Int64 count = ReadLength(1);
  TMemoryStream data;
  data.SetSize(count);
  if (count > 0) Read(data.Memory(), count);
  data.SetPosition(0);
  ReadData(&data);
}
