/*
 * Saves the published properties of an object tree as JSON and reads them back into existing or
 * newly made objects. TKitWriter takes each object by its form (generic list, dictionary, strings,
 * object list, plain list, collection, picture, graphic or plain object) and writes a plain object
 * as a "$type" member followed by one member per property. TKitReader follows the same forms. It
 * makes objects by class name and keeps reference-valued properties aside until SolveReferences
 * runs after the whole document has been read. The TKitPersistence entry points copy the
 * module-wide settings (reference handler, root object, exclusions, custom property events) into
 * each writer or reader, and the setters of both write them back. TKitPersistence also answers
 * type questions about properties and classes by their names, and at start-up the undo manager is
 * given these routines for its snapshots.
 */
#include "foundation/KitPersistence.h"

#include <QSet>
#include <QVariantList>
#include <cmath>

#include "foundation/KitUndo.h"
#include "foundation/KitUtils.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Collections.h"
#include "platform/rtl/Components.h"
#include "platform/rtl/GenericsCollections.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Graphics.h"

// Name of the member that carries an object's class name. When it is empty, no type member is
// written, none is required on reading, and Read falls back to the class it is given.
QString TypeKeyName = QStringLiteral("$type");
// Defaults that SaveSettingsToStream and LoadSettingsFromStream copy into every writer or reader.
// The settings watch below makes the two object settings forget a component when it is freed.
TKitPersistenceObjectSetting IOReference;
TKitPersistenceObjectSetting RootObject;
TKitExcludePropertyListArray ExcludeProperties;
TKitWriterCustomWritePropertyEvent OnCustomWriteProperty;
TKitReaderCustomReadPropertyEvent OnCustomReadProperty;

// A fixed list of layout, focus, hint and appearance property names, built once on the first call
// and kept for the life of the process.
const TKitExcludePropertyListArray& DefaultExcludedProperties() {
  static const TKitExcludePropertyListArray names = {
      "Align", "AllowFocus", "Anchors", "BevelEdges", "BevelInner", "BevelKind", "BevelOuter",
      "BevelWidth", "BiDiMode", "PictureContainer", "BorderSpacing", "CanParentFocus",
      "ClipChildren", "ClipParent", "Constraints", "Ctl3D", "DisableFocusEffect", "DoubleBuffered",
      "DragCursor", "DragKind", "DragMode", "Enabled", "EnableDragHighLight", "Height", "Hint",
      "HitTest", "Locked", "Margins", "Name", "Opacity", "Padding", "ParentBiDiMode", "ParentColor",
      "ParentCtl3D", "ParentDoubleBuffered", "ParentFont", "ParentShowHint", "PopupMenu",
      "Position", "RotationAngle", "RotationCenter", "Scale", "ShowHint", "Size", "StyleElements",
      "StyleName", "TabOrder", "TabStop", "Tag", "Touch", "TouchTargetExpansion", "Visible", "Width"};
  return names;
}

namespace {

// The text written for the colour value -1, and the only non-hex text TextToColor accepts. The
// comparison is exact, so case matters.
const QString kNullColor = QStringLiteral("gcNull");

// Prefers the name from the registered class information and falls back to the object's own
// ClassName. This is the name written under the type key and later looked up by CreateObject.
QString ClassNameOf(const TObject* AObject) {
  const TClassInfo* info = ClassInfoOf(AObject);
  return info ? info->ClassName() : AObject->ClassName();
}

// TColor keeps red in its low byte, so the bytes come out in reverse. For example, 0x00FF8040
// gives red 40, green 80 and blue FF, and the text "#4080FF". The value -1 is handled before
// ColorToRGB and is never converted.
QString ColorToText(Int64 AValue) {
  if (AValue == -1) return kNullColor;
  const TColor c = ColorToRGB(static_cast<TColor>(AValue));
  return QStringLiteral("#%1%2%3")
      .arg(c & 0xFF, 2, 16, QChar(u'0'))
      .arg((c >> 8) & 0xFF, 2, 16, QChar(u'0'))
      .arg((c >> 16) & 0xFF, 2, 16, QChar(u'0'))
      .toUpper();
}

// "#RRGGBB" in either case, or "gcNull"; anything else is refused.
TColor TextToColor(const QString& AText) {
  if (AText == kNullColor) return -1;
  // The inverse of ColorToText. "#4080FF" reads as 0x4080FF: red 40 moves to the low byte, green
  // 80 stays in the middle and blue FF moves up, giving 0xFF8040. A length other than seven, a
  // missing "#" or a non-hex digit raises EKitReaderException.
  bool ok = AText.size() == 7 && AText[0] == u'#';
  const uint rgb = ok ? AText.mid(1).toUInt(&ok, 16) : 0;
  if (!ok) throw EKitReaderException(QStringLiteral("Invalid color value \"%1\"").arg(AText));
  return static_cast<TColor>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

// Booleans are told apart from other enumerations by the name of their base type, so they can be
// written as JSON true and false instead of as ordinals.
bool IsBooleanProp(const TPropInfo* AProp) {
  return AProp->PropType()->BaseType()->Name() == QLatin1String("Boolean");
}

// The object's class by what it is: containers, pictures and graphics are
// written and read in their own form.
enum TValueForm {
  vfObject,
  vfGenericList,
  vfGenericDictionary,
  vfStrings,
  vfObjectList,
  vfList,
  vfCollection,
  vfPicture,
  vfGraphic
};

using Generics::Collections::IGenericDictionary;
using Generics::Collections::IGenericList;

// The first cast that succeeds decides, so the order of the checks matters. An object that is both
// a TObjectList and a TList takes the TObjectList form, and the generic interfaces win over every
// class check.
TValueForm FormOf(TObject* AObject) {
  if (dynamic_cast<IGenericList*>(AObject)) return vfGenericList;
  if (dynamic_cast<IGenericDictionary*>(AObject)) return vfGenericDictionary;
  if (dynamic_cast<TStrings*>(AObject)) return vfStrings;
  if (dynamic_cast<TObjectList*>(AObject)) return vfObjectList;
  if (dynamic_cast<TList*>(AObject)) return vfList;
  if (dynamic_cast<TCollection*>(AObject)) return vfCollection;
  if (dynamic_cast<TPicture*>(AObject)) return vfPicture;
  if (dynamic_cast<TGraphic*>(AObject)) return vfGraphic;
  return vfObject;
}

// An object made for a generic container must be of its item class (a
// reference object may make objects of any class).
void CheckItemClass(const TClassInfo* AItemClass, const TObject* AItem) {
  // A null item class accepts any object. A mismatch raises EInvalidCast with the runtime's
  // invalid-cast message. The readers collect all items before changing the container, so this
  // happens while the container is still as it was.
  if (AItemClass && !AItemClass->IsInstance(AItem)) throw EInvalidCast(QString::fromUtf8(RtlConsts::SInvalidCast));
}

// An empty list excludes nothing, and for it the lookup is not made at all.
bool IsExcluded(const QString& AName, const TKitExcludePropertyListArray& AList) {
  return !AList.isEmpty() && TKitUtils::IndexOfTextInArray(AName, AList) >= 0;
}

// A missing or empty graphic is written as an empty string, which the reader takes as "leave the
// picture or graphic as it is".
QString GraphicToHex(TGraphic* AGraphic) {
  if (!AGraphic || AGraphic->Empty()) return QString();
  TMemoryStream stream;
  AGraphic->SaveToStream(&stream);
  stream.SetPosition(0);
  return TKitUtils::SaveStreamToHexStr(&stream);
}

// The caller owns the returned stream. It is positioned at its start and freed when the pointer
// goes.
std::unique_ptr<TMemoryStream> HexToStream(const QString& AText) {
  auto stream = std::make_unique<TMemoryStream>();
  TKitUtils::LoadStreamFromHexStr(AText, stream.get());
  stream->SetPosition(0);
  return stream;
}

}  // namespace

// ---------------------------------------------------------------------------
// TKitPersistenceObjectSetting

namespace {

// Hears of the freeing of every component named by a persistence-wide object
// setting and empties the settings that name it. Made on first use and kept
// to the end of the process, so that it outlives every component it watches.
class TKitPersistenceSettingsWatch final : public TComponent {
 public:
  // The watch has no owner, so nothing frees it; it is made once and kept.
  TKitPersistenceSettingsWatch() : TComponent(nullptr) {}

 protected:
  // Only removals matter. The component is about to go, so both persistence-wide settings are
  // asked to forget it and do not keep a pointer to a freed component.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    ::IOReference.Forget(AComponent);
    ::RootObject.Forget(AComponent);
  }
};

}  // namespace

// A component is registered with one shared watch, made on the first component assignment. An
// object that is not a component is stored without any watch.
TKitPersistenceObjectSetting& TKitPersistenceObjectSetting::operator=(TObject* AObject) {
  if (auto* component = dynamic_cast<TComponent*>(AObject)) {
    static TKitPersistenceSettingsWatch* const watch = new TKitPersistenceSettingsWatch;
    component->FreeNotification(watch);
  }
  FObject = AObject;
  return *this;
}

// ---------------------------------------------------------------------------
// TKitInvariantSeparators

TKitInvariantSeparators::TKitInvariantSeparators()
    : FDecimal(FormatSettings.DecimalSeparator), FThousand(FormatSettings.ThousandSeparator) {
  // The member initialisers save the current separators before they are forced to '.' and ','.
  // While this object lives, floats are written and read in the invariant form whatever the user's
  // locale.
  FormatSettings.DecimalSeparator = u'.';
  FormatSettings.ThousandSeparator = u',';
}

// Puts back the separators saved by the constructor. The TKitPersistence entry points keep one on
// the stack for exactly one save or load.
TKitInvariantSeparators::~TKitInvariantSeparators() {
  FormatSettings.DecimalSeparator = FDecimal;
  FormatSettings.ThousandSeparator = FThousand;
}

// ---------------------------------------------------------------------------
// TKitWriter

TKitWriter::TKitWriter(TStream* AStream) : FWriter(std::make_unique<TKitJSONWriter>(AStream)) {}

TKitWriter::~TKitWriter() = default;

// Also overwrites the module-wide setting, so the value stays in effect for later
// SaveSettingsToStream and LoadSettingsFromStream calls after this writer is gone. An assigned
// component is put under the settings watch.
void TKitWriter::SetIOReference(TObject* Value) {
  FIOReference = Value;
  ::IOReference = Value;
}

// Like SetIOReference, this changes the module-wide root object as well. Method names and
// component names are looked up in the root object.
void TKitWriter::SetRootObject(TObject* Value) {
  FRootObject = Value;
  ::RootObject = Value;
}

// Replaces the module-wide exclusion list too, not only this writer's.
void TKitWriter::SetExcludeProperties(const TKitExcludePropertyListArray& Value) {
  FExcludeProperties = Value;
  ::ExcludeProperties = Value;
}

// The top-level entry: a null object is written as JSON null, anything else by its form.
void TKitWriter::Write(TObject* AObject) { WriteValue(AObject); }

// Writes {"AName": [item, ...]}, the shape ReadArray looks for. Every item is a full typed object,
// even when a reference handler could name it, and a null item stays in its place as null.
void TKitWriter::WriteArray(const QString& AName, const TKitObjectArray& AArray) {
  FWriter->WriteBeginObject();
  FWriter->WriteName(AName);
  FWriter->WriteBeginArray();
  for (TObject* item : AArray) {
    if (item) WriteObject(item);
    else FWriter->WriteNull();
  }
  FWriter->WriteEndArray();
  FWriter->WriteEndObject();
}

// The container forms are decided before the reference handler is asked, so only plain objects can
// be written as references.
void TKitWriter::WriteValue(TObject* AObject) {
  if (!AObject) {
    FWriter->WriteNull();
    return;
  }
  auto* referenceIO = dynamic_cast<IKitReferenceIO*>(FIOReference);
  switch (FormOf(AObject)) {
    case vfGenericList:
      WriteGenericList(dynamic_cast<IGenericList*>(AObject));
      return;
    case vfGenericDictionary: {
      // [{"key": object}, ...] in the dictionary's order.
      auto* dictionary = dynamic_cast<IGenericDictionary*>(AObject);
      FWriter->WriteBeginArray();
      for (int i = 0; i < dictionary->Count(); ++i) {
        FWriter->WriteBeginObject();
        FWriter->WriteName(dictionary->KeyText(i));
        WriteObject(dictionary->ValueObject(i));
        FWriter->WriteEndObject();
      }
      FWriter->WriteEndArray();
      return;
    }
    case vfStrings: {
      auto* strings = static_cast<TStrings*>(AObject);
      FWriter->WriteBeginArray();
      for (int i = 0; i < strings->Count(); ++i) FWriter->WriteString(strings->Strings(i));
      FWriter->WriteEndArray();
      return;
    }
    // Items go through WriteValue, not WriteObject, so an item of a reference class is written as
    // its reference text.
    case vfObjectList: {
      auto* list = static_cast<TObjectList*>(AObject);
      FWriter->WriteBeginArray();
      for (int i = 0; i < list->Count(); ++i) WriteValue(list->Items(i));
      FWriter->WriteEndArray();
      return;
    }
    case vfList:
      // A plain list holds untyped pointers, which cannot be told apart
      // from objects: it is written as an empty array.
      FWriter->WriteBeginArray();
      FWriter->WriteEndArray();
      return;
    // Collection items are always written as full objects. On reading, each is made as a
    // standalone object and then assigned to a new item.
    case vfCollection: {
      auto* collection = static_cast<TCollection*>(AObject);
      FWriter->WriteBeginArray();
      for (int i = 0; i < collection->Count(); ++i) WriteObject(collection->Items(i));
      FWriter->WriteEndArray();
      return;
    }
    // A picture is written through the graphic it holds; with no graphic the text is empty.
    case vfPicture:
      FWriter->WriteString(GraphicToHex(static_cast<TPicture*>(AObject)->Graphic()));
      return;
    case vfGraphic:
      FWriter->WriteString(GraphicToHex(static_cast<TGraphic*>(AObject)));
      return;
    case vfObject:
      break;
  }
  // When the handler's IsReferenceClass accepts the object's class, the value becomes a single
  // JSON string from ReferenceOf. The reader stores that string and resolves it only in
  // SolveReferences.
  if (referenceIO) {
    const TClassInfo* info = ClassInfoOf(AObject);
    if (info && referenceIO->IsReferenceClass(info)) {
      FWriter->WriteString(referenceIO->ReferenceOf(AObject));
      return;
    }
  }
  WriteObject(AObject);
}

void TKitWriter::WriteGenericList(IGenericList* AList) {
  // The kind of items the list holds decides the form, whatever words its
  // item class's name happens to contain.
  FWriter->WriteBeginArray();
  for (int i = 0; i < AList->Count(); ++i) {
    // Each element follows the list's item kind: strings, integers and doubles as JSON scalars,
    // objects as typed objects. A kind outside these four writes nothing for that element.
    switch (AList->ItemKind()) {
      case Generics::Collections::gikString:
        FWriter->WriteString(AList->ItemValue(i).toString());
        break;
      case Generics::Collections::gikInteger:
        FWriter->WriteInteger(AList->ItemValue(i).toInt());
        break;
      case Generics::Collections::gikDouble:
        FWriter->WriteDouble(AList->ItemValue(i).toDouble());
        break;
      case Generics::Collections::gikObject:
        WriteObject(AList->ItemObject(i));
        break;
    }
  }
  FWriter->WriteEndArray();
}

// Produces {"$type": "TSomeClass", property members...}. The type member comes first because both
// Read and ReadInto require it as the object's first member.
void TKitWriter::WriteObject(TObject* AObject) {
  if (!AObject) {
    FWriter->WriteNull();
    return;
  }
  FWriter->WriteBeginObject();
  if (!TypeKeyName.isEmpty()) {
    FWriter->WriteName(TypeKeyName);
    FWriter->WriteString(ClassNameOf(AObject));
  }
  WriteProperties(AObject);
  FWriter->WriteEndObject();
}

// The object's own IKitPersistence decides which properties are saved. Failing that, the Filter
// decides (the saved object when SaveSettingsToStream set it), and only when neither exists the
// exclusion list. A class without class information gets only its type member.
void TKitWriter::WriteProperties(TObject* AObject) {
  const TClassInfo* info = ClassInfoOf(AObject);
  if (!info) return;
  IKitPersistence* persistence = dynamic_cast<IKitPersistence*>(AObject);
  if (!persistence) persistence = Filter;
  const bool isFont = dynamic_cast<TFont*>(AObject) != nullptr;
  for (const TPropInfo* prop : GetPropList(info, tkAny, true)) {
    const bool save = persistence ? persistence->CanSaveProperty(AObject, prop->Name(), prop->Kind())
                                  : !IsExcluded(prop->Name(), FExcludeProperties);
    if (!save) continue;
    // The handler may write the property itself through the JSON writer and clear canWrite. Then
    // neither name nor value is written here, so the handler must write both or neither for the
    // object to stay well formed.
    if (OnCustomWriteProperty) {
      bool canWrite = true;
      OnCustomWriteProperty(AObject, prop->Name(), prop->Kind(), FWriter.get(), canWrite);
      if (!canWrite) continue;
    }
    FWriter->WriteName(prop->Name());
    WriteProperty(AObject, prop);
    // A font's Size is always followed by "IsQPZ": false. ReadMembers looks for this member right
    // after Size and converts the size only when it is true.
    if (isFont && prop->Name() == QLatin1String("Size")) {
      FWriter->WriteName(QStringLiteral("IsQPZ"));
      FWriter->WriteBoolean(false);
    }
  }
}

// Starts from TKitPersistence's answer and lets OnCustomIsAssignableProperty change it.
bool TKitWriter::IsAssignable(TObject* AObject, const TPropInfo* AProp) {
  bool assignable = TKitPersistence::Class().IsAssignableProperty(AObject, AProp);
  if (OnCustomIsAssignableProperty) OnCustomIsAssignableProperty(AObject, AProp->Name(), assignable);
  return assignable;
}

void TKitWriter::WriteProperty(TObject* AObject, const TPropInfo* AProp) {
  // A write-only property still gets its name followed by null, which keeps the member list in
  // step; ReadProperty reads that null back.
  if (!AProp->HasGetter()) {
    FWriter->WriteNull();
    return;
  }
  switch (AProp->Kind()) {
    case tkInteger:
      // Integer properties whose type name is a colour type are written as "#RRGGBB" text, or
      // "gcNull" for -1. The reader accepts both that text and a plain integer.
      if (TKitPersistence::Class().IsColor(AProp->TypeName())) FWriter->WriteString(ColorToText(AProp->GetOrd(AObject)));
      else FWriter->WriteInteger(AProp->GetOrd(AObject));
      return;
    case tkEnumeration:
      // Booleans are written as true or false; other enumerations are written as their ordinal,
      // not their name.
      if (IsBooleanProp(AProp)) FWriter->WriteBoolean(AProp->GetOrd(AObject) != 0);
      else FWriter->WriteInteger(AProp->GetOrd(AObject));
      return;
    case tkSet:
    case tkInt64:
      FWriter->WriteInteger(AProp->GetOrd(AObject));
      return;
    case tkChar:
    case tkWChar:
      // One UTF-16 code unit is written as a one-character string. The reader takes the first code
      // unit back, or 0 from an empty string.
      FWriter->WriteString(QString(QChar(static_cast<char16_t>(AProp->GetOrd(AObject)))));
      return;
    case tkFloat:
      FWriter->WriteDouble(AProp->GetFloat(AObject));
      return;
    case tkString:
    case tkLString:
    case tkUString:
      FWriter->WriteString(AProp->GetStr(AObject));
      return;
    case tkMethod: {
      const TMethod method = AProp->GetMethod(AObject);
      // An assigned handler is written as the name of a method of the root object's class. With no
      // root object, null is written; with a root that has no class information, an empty string
      // is written.
      if (method.Assigned() && FRootObject) {
        const TClassInfo* rootClass = ClassInfoOf(FRootObject);
        FWriter->WriteString(rootClass ? rootClass->MethodName(method.Code) : QString());
      } else {
        FWriter->WriteNull();
      }
      return;
    }
    case tkClass: {
      TObject* value = AProp->GetObject(AObject);
      // A property holding a component, or nothing, is written as the component's name, so the
      // reader can find it again under the root object; a null value gives an empty string. Any
      // other object is written in full, nested in this member.
      if (IsAssignable(AObject, AProp)) {
        auto* component = dynamic_cast<TComponent*>(value);
        FWriter->WriteString(component ? component->Name() : QString());
      } else {
        WriteValue(value);
      }
      return;
    }
    default:
      FWriter->WriteNull();
      return;
  }
}

// ---------------------------------------------------------------------------
// TKitReader

TKitReader::TKitReader(TStream* AStream) : FReader(std::make_unique<TKitJSONReader>(AStream)) {}

TKitReader::~TKitReader() = default;

void TKitReader::SetIOReference(TObject* Value) {
  FIOReference = Value;
  ::IOReference = Value;
}

void TKitReader::SetRootObject(TObject* Value) {
  FRootObject = Value;
  ::RootObject = Value;
}

void TKitReader::SetExcludeProperties(const TKitExcludePropertyListArray& Value) {
  FExcludeProperties = Value;
  ::ExcludeProperties = Value;
}

// Reads into an object that already exists. Its class comes from AObject; the document's type
// member is only checked and skipped.
void TKitReader::Read(TObject* AObject) { ReadInto(AObject); }

// Makes a new object. The type member, which must be the first member when the type key is in use,
// names the class; without it the class falls back to AClass or TObject. When the creator makes
// nothing, all members are skipped and the result is null.
std::unique_ptr<TObject> TKitReader::Read(const TClassInfo* AClass) {
  if (FReader->IsNull()) {
    FReader->ReadNull();
    return nullptr;
  }
  FReader->ReadBeginObject();
  QString className;
  if (!TypeKeyName.isEmpty()) {
    if (!FReader->HasNext() || FReader->PeekName() != TypeKeyName)
      throw EKitReaderException(
          QStringLiteral("\"%1\" property not found in Object descriptor.").arg(TypeKeyName));
    FReader->ReadName();
    className = FReader->ReadString();
  }
  // With an empty type key and AClass for TFont, "TFont" is asked for. With neither, "TObject" is
  // asked for, and the default creator refuses it because it does not inherit from TPersistent.
  if (className.isEmpty()) className = AClass ? AClass->ClassName() : QStringLiteral("TObject");
  std::unique_ptr<TObject> object = NewObject(className, AClass);
  if (!object) {
    while (FReader->HasNext()) {
      FReader->ReadName();
      FReader->SkipValue();
    }
  } else {
    ReadMembers(object.get());  // on failure the new object is freed
  }
  FReader->ReadEndObject();
  return object;
}

// Without a reference object the registered classes are used. Otherwise an IKitObjectCreator is
// asked first, then an IKitReferenceIO. A reference object that is neither makes nothing, so every
// new object it meets is skipped.
std::unique_ptr<TObject> TKitReader::NewObject(const QString& AClassName, const TClassInfo* AClass) {
  if (!FIOReference) return TKitPersistence::CreateObject(AClassName, AClass);
  if (auto* creator = dynamic_cast<IKitObjectCreator*>(FIOReference)) return creator->NewObject(AClassName, AClass);
  if (auto* referenceIO = dynamic_cast<IKitReferenceIO*>(FIOReference))
    return referenceIO->NewObject(AClassName, AClass);
  return nullptr;
}

// Reads the shape WriteArray writes. Members of the surrounding object other than AName are
// skipped, and each array item is read with no expected class, so its type member alone decides
// its class. Null items and items no creator makes are dropped, so the result can be shorter than
// the written array.
TKitOwnedObjectArray TKitReader::ReadArray(const QString& AName) {
  TKitOwnedObjectArray result;
  if (FReader->Peek() == jstoBeginObject) FReader->ReadBeginObject();
  while (FReader->HasNext()) {
    if (FReader->ReadName() != AName) {
      FReader->SkipValue();
      continue;
    }
    FReader->ReadBeginArray();
    while (FReader->HasNext()) {
      std::unique_ptr<TObject> item = Read(static_cast<const TClassInfo*>(nullptr));
      if (item) result.push_back(std::move(item));
    }
    FReader->ReadEndArray();
  }
  return result;
}

// References are resolved only after the whole document has been read, so a property may name an
// object that appears later in it. A property without a setter keeps its value. The list is
// emptied, so a second call does nothing.
void TKitReader::SolveReferences() {
  auto* referenceIO = dynamic_cast<IKitReferenceIO*>(FIOReference);
  if (!referenceIO) return;
  for (const auto& reference : FReferences)
    if (reference->Prop->HasSetter())
      reference->Prop->SetObject(reference->Instance, referenceIO->ResolveReference(reference->Id));
  FReferences.clear();
}

// The first source that names a class wins: an IKitListItemClass, then a generic list's item
// class, then a dictionary's value class (which may be null), else TObject.
const TClassInfo* TKitReader::ItemClassOf(TObject* AContainer) const {
  if (auto* itemClass = dynamic_cast<IKitListItemClass*>(AContainer))
    if (const TClassInfo* info = itemClass->ItemClass()) return info;
  // A generic container knows the class of its items: nothing else could be
  // put in it.
  if (auto* list = dynamic_cast<IGenericList*>(AContainer))
    if (const TClassInfo* info = list->ItemClass()) return info;
  if (auto* dictionary = dynamic_cast<IGenericDictionary*>(AContainer)) return dictionary->ValueClass();
  return ::ClassInfo<TObject>();
}

// A container is refilled in place according to its form; only a plain object has its members read
// into it.
void TKitReader::ReadInto(TObject* AObject) {
  if (!AObject) {
    FReader->ReadNull();
    return;
  }
  switch (FormOf(AObject)) {
    case vfGenericList:
      ReadGenericList(dynamic_cast<IGenericList*>(AObject), AObject);
      return;
    case vfGenericDictionary:
      ReadGenericDictionary(dynamic_cast<IGenericDictionary*>(AObject), AObject);
      return;
    case vfStrings: {
      auto* strings = static_cast<TStrings*>(AObject);
      FReader->ReadBeginArray();
      // The list is cleared only once the array has begun. Null entries are skipped rather than
      // added as empty strings.
      strings->Clear();
      while (FReader->HasNext()) {
        if (FReader->IsNull()) FReader->ReadNull();
        else strings->Add(FReader->ReadString());
      }
      FReader->ReadEndArray();
      return;
    }
    case vfObjectList: {
      auto* list = static_cast<TObjectList*>(AObject);
      const TClassInfo* itemClass = ItemClassOf(AObject);
      auto* referenceIO = dynamic_cast<IKitReferenceIO*>(FIOReference);
      FReader->ReadBeginArray();
      list->Clear();
      while (FReader->HasNext()) {
        std::unique_ptr<TObject> item = Read(itemClass);
        // A list that does not own its objects cannot take new ones; only
        // the items it takes are announced.
        if (!item || !list->OwnsObjects()) continue;
        TObject* added = item.get();
        list->Add(item.release());
        if (referenceIO) referenceIO->ItemAdded(added, list);
      }
      FReader->ReadEndArray();
      return;
    }
    case vfList:
      FReader->SkipValue();
      return;
    case vfCollection: {
      auto* collection = static_cast<TCollection*>(AObject);
      const TClassInfo* itemClass = ItemClassOf(AObject);
      auto* creator = dynamic_cast<IKitCollectionItemCreator*>(AObject);
      FReader->ReadBeginArray();
      // Update notifications are held while the collection is refilled. The catch pairs EndUpdate
      // with BeginUpdate when reading fails, which leaves the collection cleared or partly filled.
      collection->BeginUpdate();
      try {
        collection->Clear();
        while (FReader->HasNext()) {
          // Each element is read as a standalone object of the item class and copied into a new
          // item with Assign, and the standalone object is freed at the end of the loop step. An
          // element that is not persistent, or for which the creator returns null, adds nothing.
          std::unique_ptr<TObject> source = Read(itemClass);
          auto* persistent = dynamic_cast<TPersistent*>(source.get());
          if (!persistent) continue;
          TCollectionItem* item = creator ? creator->AddItem(persistent) : collection->Add();
          if (item) item->Assign(persistent);
        }
      } catch (...) {
        collection->EndUpdate();
        throw;
      }
      collection->EndUpdate();
      FReader->ReadEndArray();
      return;
    }
    case vfPicture:
    case vfGraphic: {
      // Null and an empty string both leave the picture or graphic as it is rather than clearing
      // it.
      if (FReader->IsNull()) {
        FReader->ReadNull();
        return;
      }
      const QString text = FReader->ReadString();
      if (text.isEmpty()) return;
      std::unique_ptr<TMemoryStream> stream = HexToStream(text);
      if (auto* picture = dynamic_cast<TPicture*>(AObject)) picture->LoadFromStream(stream.get());
      else static_cast<TGraphic*>(AObject)->LoadFromStream(stream.get());
      return;
    }
    case vfObject:
      break;
  }
  // The type member is required here too, but its value is ignored, so a document written from one
  // class can be read into an object of another. Members the object lacks are skipped by
  // ReadMembers.
  FReader->ReadBeginObject();
  if (!TypeKeyName.isEmpty()) {
    if (!FReader->HasNext() || FReader->PeekName() != TypeKeyName)
      throw EKitReaderException(
          QStringLiteral("\"%1\" property not found in Object descriptor.").arg(TypeKeyName));
    FReader->ReadName();
    FReader->SkipValue();
  }
  ReadMembers(AObject);
  FReader->ReadEndObject();
}

void TKitReader::ReadGenericList(IGenericList* AList, TObject* AObject) {
  // The whole array is read before the list changes, so a malformed document
  // leaves the list as it was.
  FReader->ReadBeginArray();
  // Scalar lists: nulls are dropped, strings and integers are read as such, and every other kind
  // is read as a double.
  if (AList->ItemKind() != Generics::Collections::gikObject) {
    QVariantList values;
    while (FReader->HasNext()) {
      if (FReader->IsNull()) {
        FReader->ReadNull();
        continue;
      }
      switch (AList->ItemKind()) {
        case Generics::Collections::gikString:
          values.append(FReader->ReadString());
          break;
        case Generics::Collections::gikInteger:
          values.append(FReader->ReadInteger());
          break;
        default:
          values.append(FReader->ReadDouble());
          break;
      }
    }
    FReader->ReadEndArray();
    AList->Clear();
    for (const QVariant& value : values) AList->AddValue(value);
    return;
  }
  // Object lists: each element is checked against the list's own item class before any is added,
  // so one mismatch raises and leaves the list untouched.
  const TClassInfo* itemClass = ItemClassOf(AObject);
  std::vector<std::unique_ptr<TObject>> items;
  while (FReader->HasNext()) {
    std::unique_ptr<TObject> item = Read(itemClass);
    if (!item) continue;
    CheckItemClass(AList->ItemClass(), item.get());
    items.push_back(std::move(item));
  }
  FReader->ReadEndArray();
  AList->Clear();
  // A list that does not own its objects cannot take new ones: they go.
  if (!AList->OwnsItems()) return;
  // Items are handed over one at a time, and each is announced to the handler after the list owns
  // it.
  auto* referenceIO = dynamic_cast<IKitReferenceIO*>(FIOReference);
  for (std::unique_ptr<TObject>& item : items) {
    TObject* added = item.get();
    AList->AddObject(std::move(item));
    if (referenceIO) referenceIO->ItemAdded(added, AObject);
  }
}

// Reads the [{"key": value}, ...] form that WriteValue writes. Every pair is read before the
// dictionary changes, and a key seen twice raises EListError, so a failing document leaves the
// dictionary as it was. A null value is kept under its key, and a dictionary that does not own its
// values is only cleared.
void TKitReader::ReadGenericDictionary(IGenericDictionary* ADictionary, TObject* AObject) {
  const TClassInfo* valueClass = ItemClassOf(AObject);
  std::vector<std::pair<QString, std::unique_ptr<TObject>>> pairs;
  QSet<QString> keys;
  FReader->ReadBeginArray();
  while (FReader->HasNext()) {
    if (FReader->IsNull()) {
      FReader->ReadNull();
      continue;
    }
    // Each element is an object of one member: the key and its value.
    FReader->ReadBeginObject();
    QString key = FReader->ReadName();
    if (keys.contains(key)) throw EListError(QString::fromUtf8(RtlConsts::SGenericDuplicateItem));
    keys.insert(key);
    std::unique_ptr<TObject> value = Read(valueClass);
    if (value) CheckItemClass(ADictionary->ValueClass(), value.get());
    FReader->ReadEndObject();
    pairs.emplace_back(std::move(key), std::move(value));
  }
  FReader->ReadEndArray();
  ADictionary->Clear();
  if (!ADictionary->OwnsValues()) return;
  for (auto& pair : pairs) ADictionary->AddObject(pair.first, std::move(pair.second));
}

// Members come in document order, and each is matched to a property by name. Unknown, excluded and
// filtered-out members are skipped, so a document written from another class can still be loaded.
void TKitReader::ReadMembers(TObject* AObject) {
  const TClassInfo* info = ClassInfoOf(AObject);
  IKitPersistence* persistence = dynamic_cast<IKitPersistence*>(AObject);
  if (!persistence) persistence = Filter;
  auto* font = dynamic_cast<TFont*>(AObject);
  while (FReader->HasNext()) {
    const QString name = FReader->ReadName();
    const TPropInfo* prop = info ? info->FindProp(name) : nullptr;
    if (!prop) {
      FReader->SkipValue();
      continue;
    }
    const bool load = persistence ? persistence->CanLoadProperty(AObject, prop->Name(), prop->Kind())
                                  : !IsExcluded(prop->Name(), FExcludeProperties);
    if (!load) {
      FReader->SkipValue();
      continue;
    }
    // A handler that clears canRead must have consumed the value itself. Nothing is skipped here,
    // and the next loop step expects a member name.
    if (OnCustomReadProperty) {
      bool canRead = true;
      OnCustomReadProperty(AObject, prop->Name(), prop->Kind(), FReader.get(), canRead);
      if (!canRead) continue;
    }
    ReadProperty(AObject, prop);
    // A size stored as 16 with "IsQPZ": true becomes 16 / 96 × 72 = 12. The marker is only looked
    // for directly after Size; anywhere else it goes through the normal property lookup.
    if (font && prop->Name() == QLatin1String("Size") && FReader->HasNext() &&
        FReader->PeekName() == QLatin1String("IsQPZ")) {
      FReader->ReadName();
      // A size saved in pixels at 96 DPI: back to points.
      if (FReader->ReadBoolean()) font->SetSize(static_cast<int>(Round(font->Size() / 96.0 * 72.0)));
    }
  }
}

bool TKitReader::IsAssignable(TObject* AObject, const TPropInfo* AProp) {
  bool assignable = TKitPersistence::Class().IsAssignableProperty(AObject, AProp);
  if (OnCustomIsAssignableProperty) OnCustomIsAssignableProperty(AObject, AProp->Name(), assignable);
  return assignable;
}

// Decides by the declared class, not by the current value. Containers and pictures are filled in
// place, reference classes wait for SolveReferences, assignable values are found by component
// name, and anything else is read into the current object.
void TKitReader::ReadClassProperty(TObject* AObject, const TPropInfo* AProp) {
  if (!AProp->HasGetter()) {
    FReader->ReadNull();
    return;
  }
  TObject* current = AProp->GetObject(AObject);
  const TClassInfo* declared = AProp->PropType()->ClassType();
  auto inherits = [declared](const TClassInfo* base) { return declared && declared->InheritsFrom(base); };
  if (TKitPersistence::Class().IsGenericList(declared) || TKitPersistence::Class().IsGenericDictionary(declared) ||
      inherits(::ClassInfo<TStrings>()) || inherits(::ClassInfo<TList>()) ||
      inherits(::ClassInfo<TCollection>()) || inherits(::ClassInfo<TPicture>()) ||
      inherits(::ClassInfo<TGraphic>())) {
    // A container property without a current object has nothing to fill, so its value is skipped.
    if (current) ReadInto(current);
    else FReader->SkipValue();
    return;
  }
  auto* referenceIO = dynamic_cast<IKitReferenceIO*>(FIOReference);
  if (referenceIO && declared && referenceIO->IsReferenceClass(declared)) {
    if (FReader->IsNull()) {
      FReader->ReadNull();
      if (AProp->HasSetter()) AProp->SetObject(AObject, nullptr);
    } else {
      // Only the reference text is stored for now, together with the object and property it
      // belongs to.
      FReferences.push_back(std::make_unique<TKitObjectReference>(AObject, FReader->ReadString(), AProp));
    }
    return;
  }
  if (IsAssignable(AObject, AProp)) {
    QString name;
    if (FReader->IsNull()) FReader->ReadNull();
    else name = FReader->ReadString();
    // The name is always consumed and is looked up among the components owned by the root
    // component. Without a root component or a setter, the property keeps its value; an empty name
    // sets null.
    if (auto* root = dynamic_cast<TComponent*>(FRootObject); root && AProp->HasSetter())
      AProp->SetObject(AObject, name.isEmpty() ? nullptr : root->FindComponent(name));
    return;
  }
  // The nested members go into the object the property already holds; no new object is made.
  ReadInto(current);
}

void TKitReader::ReadProperty(TObject* AObject, const TPropInfo* AProp) {
  if (AProp->Kind() == tkClass) {
    ReadClassProperty(AObject, AProp);
    return;
  }
  // A write-only property was written as null, so a null is read back. A read-only property had
  // its value written, and that value is skipped.
  if (!AProp->HasGetter()) {
    FReader->ReadNull();
    return;
  }
  if (!AProp->HasSetter()) {
    FReader->SkipValue();
    return;
  }
  switch (AProp->Kind()) {
    case tkInteger:
      // Colour properties accept both forms: "#RRGGBB" or "gcNull" text, and a plain integer.
      if (TKitPersistence::Class().IsColor(AProp->TypeName()) && FReader->Peek() == jstoText)
        AProp->SetOrd(AObject, TextToColor(FReader->ReadString()));
      else
        AProp->SetOrd(AObject, FReader->ReadInteger());
      return;
    case tkEnumeration:
      if (IsBooleanProp(AProp)) AProp->SetOrd(AObject, FReader->ReadBoolean() ? 1 : 0);
      else AProp->SetOrd(AObject, FReader->ReadInteger());
      return;
    case tkSet:
    case tkInt64:
      AProp->SetOrd(AObject, FReader->ReadInt64());
      return;
    case tkChar:
    case tkWChar: {
      const QString text = FReader->ReadString();
      AProp->SetOrd(AObject, text.isEmpty() ? 0 : text[0].unicode());
      return;
    }
    case tkFloat:
      AProp->SetFloat(AObject, FReader->ReadDouble());
      return;
    case tkString:
    case tkLString:
    case tkUString:
      AProp->SetStr(AObject, FReader->ReadString());
      return;
    case tkMethod: {
      if (FReader->IsNull() || !FRootObject) {
        FReader->ReadNull();  // a name without a root object to look it up in is an error
        AProp->SetMethod(AObject, TMethod());
        return;
      }
      const QString name = FReader->ReadString();
      TMethod method;
      // The handler is looked up by name on the root object's class and bound to the root object.
      // A name the class lacks, or a root without class information, clears the property.
      if (const TClassInfo* rootClass = ClassInfoOf(FRootObject)) {
        method.Code = rootClass->MethodAddress(name);
        if (method.Code) method.Data = FRootObject;
      }
      AProp->SetMethod(AObject, method);
      return;
    }
    default:
      FReader->ReadNull();
      return;
  }
}

// ---------------------------------------------------------------------------
// TKitPersistence

void TKitPersistence::SaveSettingsToStream(TObject* AObject, TStream* AStream) {
  // Floats are written with '.' whatever the locale, for as long as this call runs.
  TKitInvariantSeparators separators;
  TKitWriter writer(AStream);
  writer.SetIOReference(::IOReference);
  writer.SetRootObject(::RootObject);
  writer.SetExcludeProperties(::ExcludeProperties);
  writer.OnCustomWriteProperty = ::OnCustomWriteProperty;
  // The saved object serves as the filter for every nested object that has no IKitPersistence of
  // its own.
  writer.Filter = dynamic_cast<IKitPersistence*>(AObject);
  writer.Write(AObject);
}

void TKitPersistence::LoadSettingsFromStream(TObject* AObject, TStream* AStream) {
  TKitInvariantSeparators separators;
  // The stream is read from its start whatever its position. References are resolved after the
  // whole object has been read, so they can point anywhere in the document.
  AStream->SetPosition(0);
  TKitReader reader(AStream);
  reader.SetIOReference(::IOReference);
  reader.SetRootObject(::RootObject);
  reader.SetExcludeProperties(::ExcludeProperties);
  reader.OnCustomReadProperty = ::OnCustomReadProperty;
  reader.Filter = dynamic_cast<IKitPersistence*>(AObject);
  reader.Read(AObject);
  reader.SolveReferences();
}

void TKitPersistence::SaveSettingsToFile(TObject* AObject, const QString& AFileName) {
  TMemoryStream stream;
  SaveSettingsToStream(AObject, &stream);
  stream.SaveToFile(AFileName);
}

void TKitPersistence::LoadSettingsFromFile(TObject* AObject, const QString& AFileName) {
  TMemoryStream stream;
  stream.LoadFromFile(AFileName);
  LoadSettingsFromStream(AObject, &stream);
}

// The class must be registered, must inherit from BaseClass when one is given, and must be
// persistent and creatable. Each failure raises EKitReaderException naming the type.
std::unique_ptr<TObject> TKitPersistence::CreateObject(const QString& AClassName, const TClassInfo* BaseClass) {
  const TClassInfo* info = GetClass(AClassName);
  if (!info) throw EKitReaderException(QStringLiteral("Type \"%1\" not found").arg(AClassName));
  if (BaseClass && !info->InheritsFrom(BaseClass))
    throw EKitReaderException(
        QStringLiteral("Type \"%1\" does not inherit from %2").arg(AClassName, BaseClass->ClassName()));
  // Components, collection items and other persistent objects are made by
  // their registered constructors, without owner.
  if (!info->InheritsFrom(::ClassInfo<TPersistent>()) || !info->CanCreate())
    throw EKitReaderException(QStringLiteral("Type \"%1\" not supported").arg(AClassName));
  return info->Create();
}

TTypeKind TKitPersistence::GetPropInfoType(const TPropInfo* APropInfo) const { return APropInfo->Kind(); }
QString TKitPersistence::GetPropInfoName(const TPropInfo* APropInfo) const { return APropInfo->Name(); }
QString TKitPersistence::GetPropInfoTypeName(const TPropInfo* APropInfo) { return APropInfo->TypeName(); }

const TTypeInfo* TKitPersistence::GetPropInfoDataTypeInfo(const TPropInfo* APropInfo) {
  return APropInfo->PropType()->BaseType();
}

const TClassInfo* TKitPersistence::GetPropInfoDataTypeInfoClassType(const TPropInfo* APropInfo) {
  return APropInfo->Kind() == tkClass ? APropInfo->PropType()->ClassType() : nullptr;
}

QString TKitPersistence::GetEnumName(const TTypeInfo* ATypeInfo, int AValue) {
  return ::GetEnumName(ATypeInfo, AValue);
}

// Sets list the names of their element enumeration. Kinds other than sets and enumerations add
// nothing.
void TKitPersistence::GetEnumValues(TStrings* AValues, const TPropInfo* APropInfo) {
  const TTypeInfo* type = APropInfo->PropType();
  if (APropInfo->Kind() == tkSet) type = type->CompType();
  else if (APropInfo->Kind() != tkEnumeration) return;
  if (!type) return;
  for (const QString& name : type->BaseType()->EnumNames()) AValues->Add(name);
}

// Made on the first call and shared by every reader and writer for their type questions.
const TKitPersistence& TKitPersistence::Class() {
  static const TKitPersistence* instance = new TKitPersistence;  // lives to the end of the process
  return *instance;
}

bool TKitPersistence::IsWriteOnly(const TPropInfo* APropInfo) const { return !APropInfo->HasGetter(); }
bool TKitPersistence::IsReadOnly(const TPropInfo* APropInfo) const { return !APropInfo->HasSetter(); }

// True for a class property whose current value is null or a component, so such a property is
// stored as a component name rather than as nested members. A property without a getter never
// qualifies.
bool TKitPersistence::IsAssignableProperty(TObject* AObject, const TPropInfo* APropInfo) const {
  if (APropInfo->Kind() != tkClass || !APropInfo->HasGetter()) return false;
  TObject* value = APropInfo->GetObject(AObject);
  return !value || IsComponent(ClassInfoOf(value)) || dynamic_cast<TComponent*>(value) != nullptr;
}

// Matched by exact type name, so a colour type under any other name is written as a plain integer.
bool TKitPersistence::IsColor(const QString& ATypeName) const {
  return ATypeName == QLatin1String("TAlphaColor") || ATypeName == QLatin1String("TColor") ||
         ATypeName == QLatin1String("TGraphicsColor");
}
bool TKitPersistence::IsStrokeKind(const QString& ATypeName) const { return ATypeName == QLatin1String("TKitGraphicsStrokeKind"); }
bool TKitPersistence::IsFillKind(const QString& ATypeName) const { return ATypeName == QLatin1String("TKitGraphicsFillKind"); }
bool TKitPersistence::IsDate(const QString& ATypeName) const { return ATypeName == QLatin1String("TDate"); }
bool TKitPersistence::IsDateTime(const QString& ATypeName) const { return ATypeName == QLatin1String("TDateTime"); }
bool TKitPersistence::IsTime(const QString& ATypeName) const { return ATypeName == QLatin1String("TTime"); }

// Walks the class and its ancestors for a name starting with "TList<" or "TObjectList<". AType,
// when given, is then matched case-blind against the class's own name: a class named TList<String>
// gives true for AType "string" and false for "Integer".
bool TKitPersistence::IsGenericList(const TClassInfo* AClass, const QString& AType) const {
  for (const TClassInfo* c = AClass; c; c = c->ClassParent()) {
    const QString& name = c->ClassName();
    if (name.startsWith(QLatin1String("TList<")) || name.startsWith(QLatin1String("TObjectList<")))
      return AType.isEmpty() || AClass->ClassName().toLower().contains(AType.toLower());
  }
  return false;
}

bool TKitPersistence::IsGenericDictionary(const TClassInfo* AClass) const {
  for (const TClassInfo* c = AClass; c; c = c->ClassParent())
    if (c->ClassName().startsWith(QLatin1String("TDictionary<")) ||
        c->ClassName().startsWith(QLatin1String("TObjectDictionary<")))
      return true;
  return false;
}

// Matches exact class names on the class and on each ancestor; a null class gives false.
bool TKitPersistence::IsDescendingClass(const TClassInfo* AClass, const QStringList& AClassParentList) const {
  for (const TClassInfo* c = AClass; c; c = c->ClassParent())
    if (AClassParentList.contains(c->ClassName())) return true;
  return false;
}

bool TKitPersistence::IsCollection(const TClassInfo* AClass) const { return IsDescendingClass(AClass, {"TCollection"}); }
bool TKitPersistence::IsComponent(const TClassInfo* AClass) const {
  return IsDescendingClass(AClass, {"TComponent", "TKitCustomComponent"});
}
bool TKitPersistence::IsControl(const TClassInfo* AClass) const { return IsDescendingClass(AClass, {"TControl"}); }
bool TKitPersistence::IsList(const TClassInfo* AClass) const { return IsDescendingClass(AClass, {"TList"}); }
bool TKitPersistence::IsBitmap(const TClassInfo* AClass) const {
  return IsDescendingClass(AClass, {"TBitmap", "TPicture", "TKitBitmap"});
}
bool TKitPersistence::IsStrings(const TClassInfo* AClass) const { return IsDescendingClass(AClass, {"TStrings"}); }

// ---------------------------------------------------------------------------
// Start-up: the undo manager keeps its snapshots in this format, or in the
// object's own settings stream when it has one.

namespace {

// An object with its own IKitPersistence keeps undo snapshots in its own format. Any other object
// goes through the JSON settings format with the module-wide defaults.
void SaveUndoState(TObject* AObject, TStream* AStream) {
  if (auto* persistence = dynamic_cast<IKitPersistence*>(AObject)) persistence->SaveSettingsToStream(AStream);
  else TKitPersistence::SaveSettingsToStream(AObject, AStream);
}

void LoadUndoState(TObject* AObject, TStream* AStream) {
  if (auto* persistence = dynamic_cast<IKitPersistence*>(AObject)) persistence->LoadSettingsFromStream(AStream);
  else TKitPersistence::LoadSettingsFromStream(AObject, AStream);
}

}  // namespace

// Hands both routines to the undo manager as its state format.
void KitPersistenceStartUp() { SetKitUndoStateIO({&SaveUndoState, &LoadUndoState}); }

// The comma expression calls KitPersistenceStartUp during the static initialisation of this file;
// the flag itself is never read.
[[maybe_unused]] static const bool kitPersistenceAtStart = (KitPersistenceStartUp(), true);
