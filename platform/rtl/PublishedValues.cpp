// The stored published values of an object, taken and put back.

#include "platform/rtl/PublishedValues.h"

#include "platform/rtl/Collections.h"
#include "platform/rtl/Components.h"
#include "platform/rtl/Persistent.h"

// For a null Instance nothing is taken, and Restore does nothing.
TPublishedValues::TPublishedValues(TObject* Instance, const QStringList& Except, int Depth) {
  if (Instance) Take(Instance, Except, Depth);
}

// Entries follow the order of the property list, and the values of a nested object come in before
// the later top-level properties. Except applies only at the top level, because nested calls pass
// an empty list. Depth 0 stops the descent into held objects.
void TPublishedValues::Take(TObject* Target, const QStringList& Except, int Depth) {
  for (const TPropInfo* p : GetPropList(Target)) {
    if (p->Kind() == tkMethod || !p->HasGetter() || Except.contains(p->Name(), Qt::CaseInsensitive)) continue;
    if (!p->IsStored(Target)) continue;
    if (p->Kind() == tkClass) {
      // Persistent objects held (fonts, settings groups), not references
      // to components nor collections of items.
      TObject* nested = p->GetObject(Target);
      if (Depth > 0 && nested && !dynamic_cast<TComponent*>(nested) && !dynamic_cast<TCollection*>(nested) &&
          dynamic_cast<TPersistent*>(nested) && ClassInfoOf(nested))
        Take(nested, {}, Depth - 1);
      continue;
    }
    if (!p->HasSetter()) continue;
    const QVariant value = Read(Target, p);
    if (value.isValid()) FEntries.push_back({Target, p, value});
  }
}

// Ordinal kinds are widened to qlonglong. Unsupported kinds, and getters that throw Exception,
// give an invalid QVariant, which Take skips.
QVariant TPublishedValues::Read(const TObject* Target, const TPropInfo* Prop) {
  try {
    switch (Prop->Kind()) {
      case tkFloat: return Prop->GetFloat(Target);
      case tkString:
      case tkLString:
      case tkWString:
      case tkUString: return Prop->GetStr(Target);
      case tkVariant: return Prop->GetVariant(Target);
      case tkInteger:
      case tkChar:
      case tkEnumeration:
      case tkSet:
      case tkWChar:
      case tkInt64: return qlonglong(Prop->GetOrd(Target));
      default: return {};
    }
  } catch (const Exception&) {
    return {};
  }
}

void TPublishedValues::Restore() const {
  for (const TEntry& e : FEntries) {
    // An unchanged value is left alone, so a setter with side effects (a style that recolours) is
    // not run again.
    if (Read(e.Target, e.Prop) == e.Value) continue;
    try {
      switch (e.Prop->Kind()) {
        case tkFloat: e.Prop->SetFloat(e.Target, e.Value.toDouble()); break;
        case tkString:
        case tkLString:
        case tkWString:
        case tkUString: e.Prop->SetStr(e.Target, e.Value.toString()); break;
        case tkVariant: e.Prop->SetVariant(e.Target, e.Value); break;
        default: e.Prop->SetOrd(e.Target, e.Value.toLongLong()); break;
      }
    } catch (const Exception&) {
    }
  }
}
