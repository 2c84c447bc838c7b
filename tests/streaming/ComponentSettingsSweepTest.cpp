// The component stream sweep with the settings a person gives: every
// component class registered by name, with each of its published
// properties set to values other than the one a new instance has (every
// other value of an enumeration, a Boolean flipped, a set with each element
// put in or taken out and with none, every and every other member, integers
// one above and one below, several above, at the far ends of their type and
// each side of the widths a stream writes them in, colours of one's own and
// of the system, texts plain, empty, with separators, quotes, line breaks,
// non-Latin letters and longer than a short string, fractions with many
// decimals, negative, tiny and large, and zero, dates to the millisecond,
// the zero date and before it, variants of each kind; the properties of
// nested objects such as fonts and the grid's setting groups one level
// down, string lists given lines of those kinds, collections one item more
// and the properties of their last item), then pairs of them set one after
// the other in both orders (every pair of a style or look with a colour
// among them). Each instance is written to a stream,
// read into a fresh instance on another form and compared property by
// property with what the original reads. Then each setting is given back
// the value of a new instance on both, the last first, and both are
// compared again: a setting that reads back the same but has lost what it
// keeps behind it (the format it was given, the colour it takes back)
// shows there. Readings are compared exactly, a variant with its kind; only
// a date and time that reads the clock (it differs between two new
// instances) is compared to the second.
//
// Which pairs: see kAllPairsKnobs below; the pairs in which one setting
// changes what the other reads are found by setting the one after the other
// on a single instance. SETTINGS_SWEEP_PAIRS=all takes every pair of every
// class with all their values, SETTINGS_SWEEP_SEED picks another sample
// and other values (the figure is printed), SETTINGS_SWEEP_CLASSES (a
// pattern of class names) sweeps only those, SETTINGS_SWEEP_TRACE prints
// each case before it runs.
//
// A value that rightly does not survive the stream is named in
// kNotStreamed beside its property, with the reason. The browser control
// talks to a scripted engine here (see SetUp).

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>
#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <vector>

#include "dropdowns/KitDropDown.h"
#include "grid/interaction/KitDateTimePicker.h"
#include "grid/model/KitGrid.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/TypInfoRegistry.h"
#include "platform/vcl/Graphics.h"
#include "tests/browser/FakeEngine.h"
#include "tests/platform/vcl/StdCtrlsTestSupport.h"

namespace settingssweep {

using namespace vcltest;

// Classes with up to this many settings are swept with every pair in which
// one of the two is the class's own; the pairs of two settings that at
// least kSharedBy classes publish alike (the bounds and looks of every
// control) are sampled, one in kSharedSample per class and run, at most
// kSampledPairs. A larger class gets the pairs found to depend on each
// other, every pair of its own settings (those fewer than kSharedBy
// classes publish) when it has up to kAllPairsKnobs of them, and the same
// sample of the rest.
constexpr int kAllPairsKnobs = 64;
constexpr int kSharedBy = 10;
constexpr int kSharedSample = 8;
constexpr int kSampledPairs = 80;
// Values of a pair: an enumeration has many, and the first few of each show
// what a pair does (the seed moves the window).
constexpr int kPairValues = 2;

// Values that rightly do not survive a stream of the component alone: the
// registered class (or an ancestor; none where the class is told by When, as
// for the drop-downs, whose base class is not registered), the property
// path, when only in some states the state (read on the component written),
// and the reason.
struct TNotStreamed {
  const char* Class;
  const char* Path;
  bool (*When)(const TComponent* Written);
  const char* Reason;
};
bool IsDropDown(const TComponent* c) { return dynamic_cast<const TKitCustomDropDown*>(c) != nullptr; }
// A date-and-time value on the zero date whose time holds milliseconds.
bool MillisecondsOnTheZeroDate(const TComponent* c) {
  const double value = GetFloatProp(c, "DateTime");
  const double ms = std::fmod(std::abs(value) * 86400000.0, 1000.0);
  return std::trunc(value) == 0 && std::round(ms) != 0 && std::round(ms) != 1000;
}
const TNotStreamed kNotStreamed[] = {
    {"TComponent", "Name", nullptr, "the stream names the component it is read into"},
    {"TComponent", "TabOrder", nullptr,
     "the place among the parent's windowed controls: a control read alone takes its place on the form it is read "
     "into (a form's controls take theirs from the order they are read in)"},
    {"TListBox", "ItemIndex", nullptr, "the selected item: a run-time choice, not written (as the framework's list)"},
    {"TDropList", "ItemIndex", nullptr, "the selected item: a run-time choice, not written (as the framework's list)"},
    {nullptr, "LabelFont.Charset", IsDropDown,
     "while loading, the edit's font is copied into the label font, as at design time: a part of the label font at its "
     "default is not written and reads back as the edit's"},
    {nullptr, "LabelFont.Orientation", IsDropDown,
     "while loading, the edit's font is copied into the label font, as at design time: a part of the label font at its "
     "default is not written and reads back as the edit's"},
    {nullptr, "LabelFont.Pitch", IsDropDown,
     "while loading, the edit's font is copied into the label font, as at design time: a part of the label font at its "
     "default is not written and reads back as the edit's"},
    {nullptr, "LabelFont.Quality", IsDropDown,
     "while loading, the edit's font is copied into the label font, as at design time: a part of the label font at its "
     "default is not written and reads back as the edit's"},
    {"TKitDateTimePicker", "DateTime", MillisecondsOnTheZeroDate,
     "the milliseconds of a value on the zero date (a time the picker was not given, kept within a maximum date of "
     "the zero day): the DateTime setter drops milliseconds and the Time setter takes no value on the zero date, so "
     "no read gives them back"},
    {"TKitDateTimePicker", "Time", MillisecondsOnTheZeroDate,
     "the milliseconds of a value on the zero date, as DateTime above"},
    {"TKitFormStyler", "Style", [](const TComponent* c) { return GetOrdProp(c, "AutoThemeAdapt") != 0; },
     "with AutoThemeAdapt the style follows the system's theme, detected again when the styler is read"},
    {"TKitAppStyler", "Style", [](const TComponent* c) { return GetOrdProp(c, "AutoThemeAdapt") != 0; },
     "with AutoThemeAdapt the style follows the system's theme, detected again when the styler is read"},
};

// --- settings ----------------------------------------------------------------

// One thing the sweep sets: a published property of the component or of a
// nested object one level down (Outer), the lines of a string list, one
// more item of a collection, or a published property of a collection's last
// item (Outer the collection; an item is added for it when there is none).
struct TKnob {
  enum TKind { kProperty, kLines, kItem, kItemProperty };
  TKind Kind = kProperty;
  const TPropInfo* Outer = nullptr;
  const TPropInfo* Prop = nullptr;
  QString Path;
  // For the lines or items of a nested object: the component's property
  // that holds the object (Outer is then the object's).
  const TPropInfo* Via = nullptr;
};

// A value of a knob, and how it shows in a report.
struct TSetting {
  int Knob = -1;
  QVariant Value;
  QString Text;
  bool InPairs = true;  // also given in pairs
};

// What the knob sets: the component, its nested object, or the last item of
// its collection (made when Make and the collection is empty, else none).
TObject* KnobBase(TComponent* Instance, const TKnob& Knob) {
  return Knob.Via ? GetObjectProp(Instance, Knob.Via) : Instance;
}
TPersistent* KnobTarget(TComponent* Instance, const TKnob& Knob, bool Make = false) {
  TObject* base = KnobBase(Instance, Knob);
  if (!base) return nullptr;
  if (!Knob.Outer) return dynamic_cast<TPersistent*>(base);
  auto* outer = dynamic_cast<TPersistent*>(GetObjectProp(base, Knob.Outer));
  if (Knob.Kind != TKnob::kItemProperty) return outer;
  auto* items = dynamic_cast<TCollection*>(outer);
  if (!items) return nullptr;
  if (items->Count() == 0 && Make) items->Add();
  return items->Count() > 0 ? items->Items(items->Count() - 1) : nullptr;
}

// Sets the value; a setter that raises keeps what it left (its choice).
// An item knob adds an item for a value of 1 and takes the last away for 0;
// an item property knob given no value takes the item it added away.
void Apply(TComponent* Instance, const TKnob& Knob, const QVariant& Value) {
  if (!Instance) return;
  if (Knob.Kind == TKnob::kItemProperty && !Value.isValid()) {
    TObject* base = KnobBase(Instance, Knob);
    auto* items = base ? dynamic_cast<TCollection*>(GetObjectProp(base, Knob.Outer)) : nullptr;
    if (items && items->Count() > 0) items->Delete(items->Count() - 1);
    return;
  }
  TPersistent* target = KnobTarget(Instance, Knob, true);
  if (!target) return;
  try {
    switch (Knob.Kind) {
      case TKnob::kLines:
        if (auto* lines = dynamic_cast<TStrings*>(target)) lines->SetText(Value.toString());
        return;
      case TKnob::kItem:
        if (auto* items = dynamic_cast<TCollection*>(target)) {
          if (Value.toInt() > 0) items->Add();
          else if (items->Count() > 0) items->Delete(items->Count() - 1);
        }
        return;
      case TKnob::kProperty:
      case TKnob::kItemProperty: break;
    }
    const TPropInfo* p = Knob.Prop;
    switch (p->Kind()) {
      case tkFloat: p->SetFloat(target, Value.toDouble()); break;
      case tkString:
      case tkLString:
      case tkWString:
      case tkUString: p->SetStr(target, Value.toString()); break;
      case tkVariant: p->SetVariant(target, Value); break;
      default: p->SetOrd(target, Value.toLongLong()); break;
    }
  } catch (const Exception&) {
  }
}

// What the knob reads now, as a value Apply takes back (for an item knob:
// 0, take the added item away; for an item property of an empty
// collection: no value, take the item away again).
QVariant Current(TComponent* Instance, const TKnob& Knob) {
  TPersistent* target = KnobTarget(Instance, Knob);
  if (!target) return {};
  try {
    switch (Knob.Kind) {
      case TKnob::kLines:
        if (auto* lines = dynamic_cast<TStrings*>(target)) return lines->Text();
        return {};
      case TKnob::kItem: return 0;
      case TKnob::kProperty:
      case TKnob::kItemProperty: break;
    }
    const TPropInfo* p = Knob.Prop;
    switch (p->Kind()) {
      case tkFloat: return p->GetFloat(target);
      case tkString:
      case tkLString:
      case tkWString:
      case tkUString: return p->GetStr(target);
      case tkVariant: return p->GetVariant(target);
      default: return qlonglong(p->GetOrd(target));
    }
  } catch (const Exception&) {
    return {};
  }
}

bool IsColorType(const TPropInfo* p) { return p->TypeName() == QLatin1String("TColor"); }
// A setting that gives the component a style or look of colours.
bool IsStyleKnob(const TKnob& Knob) {
  static const QRegularExpression name(QStringLiteral("(?:^|\\.)(?:UIStyle|Look|Style|MetroStyle|ColorStyle)$"));
  return Knob.Kind == TKnob::kProperty && Knob.Prop->Kind() == tkEnumeration && name.match(Knob.Path).hasMatch();
}
bool IsDateType(const TPropInfo* p) {
  const QString t = p->TypeName();
  return t == QLatin1String("TDateTime") || t == QLatin1String("TDate") || t == QLatin1String("TTime");
}

// Texts a person types besides a plain one: empty, with separators and
// quotes, non-Latin (and beyond the basic plane), with line breaks, padded,
// and longer than a short string holds (plain and non-Latin).
const QList<std::pair<QString, QString>>& Texts() {
  static const QList<std::pair<QString, QString>> texts = {
      {QString(), QStringLiteral("empty")},
      {QStringLiteral("a, b; c=d|e\\f/g"), QStringLiteral("with separators")},
      {QStringLiteral("it's \"quoted\" ''twice''"), QStringLiteral("with quotes")},
      {QStringLiteral("\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u4e2d\u6587 \u041a\u0438\u0440 \U0001F600"),
       QStringLiteral("non-Latin")},
      {QStringLiteral("one\r\ntwo\nthree"), QStringLiteral("with line breaks")},
      {QStringLiteral("  padded\t "), QStringLiteral("padded")},
      {QString(300, u'w'), QStringLiteral("300 characters")},
      {QString(200, QChar(0x4e2d)), QStringLiteral("200 non-Latin characters")},
  };
  return texts;
}

// The values the sweep gives a property that now reads Current.
QList<TSetting> ValuesOf(int Index, const TKnob& Knob, TPersistent* Target) {
  QList<TSetting> out;
  auto add = [&](const QVariant& v, const QString& text, bool inPairs = true) {
    for (const TSetting& s : out)
      if (s.Value == v) return;
    out.append({Index, v, text, inPairs});
  };
  if (Knob.Kind == TKnob::kLines) {
    add(QStringLiteral("Alpha\nBeta"), QStringLiteral("two lines"));
    // Alone: an empty line between, separators and quotes, non-Latin text.
    add(QStringLiteral("Alpha\n\nGamma\n"), QStringLiteral("an empty line between"), false);
    add(QStringLiteral("Key=Value\n\"quoted\", 'single'; a|b\n  padded  "), QStringLiteral("separators and quotes"),
        false);
    add(QStringLiteral("\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac\n\u4e2d\u6587\n\U0001F600"),
        QStringLiteral("non-Latin lines"), false);
    return out;
  }
  if (Knob.Kind == TKnob::kItem) {
    add(1, QStringLiteral("one item more"));
    return out;
  }
  const TPropInfo* p = Knob.Prop;
  switch (p->Kind()) {
    case tkEnumeration: {
      const Int64 cur = p->GetOrd(Target);
      const TTypeInfo* type = p->PropType()->BaseType();
      for (Int64 v = type->MinValue(); v <= type->MaxValue(); ++v)
        if (v != cur) add(qlonglong(v), GetEnumName(type, int(v)));
      break;
    }
    case tkSet: {
      const Int64 cur = p->GetOrd(Target);
      const TTypeInfo* element = p->PropType()->CompType();
      const int count = element ? int(element->EnumNames().size()) : 0;
      for (int i = 0; i < count && i < 64; ++i) {
        const Int64 v = cur ^ (Int64{1} << i);
        add(qlonglong(v),
            ((cur >> i) & 1 ? QStringLiteral("without ") : QStringLiteral("with ")) + element->EnumNames().at(i));
      }
      // Several members at once: none, every one, and every other one
      // (both halves), alone.
      if (count > 1 && count <= 63) {
        const Int64 all = (Int64{1} << count) - 1, odd = all & Int64{0x5555555555555555};
        for (const auto& [v, text] : {std::pair{Int64{0}, "no member"}, std::pair{all, "every member"},
                                      std::pair{odd, "every other member"}, std::pair{all & ~odd, "the other half"}})
          if (v != cur) add(qlonglong(v), QString::fromLatin1(text), false);
      }
      break;
    }
    case tkInteger:
    case tkInt64: {
      const Int64 cur = p->GetOrd(Target);
      if (IsColorType(p)) {
        // A colour of one's own in pairs; clNone, a system colour and black
        // alone.
        for (const Int64 v : {Int64{0x123456}, Int64{clNone}, Int64{clBtnFace}, Int64{clBlack}})
          if (v != cur)
            add(qlonglong(v), QStringLiteral("$%1").arg(quint32(v), 0, 16), v == 0x123456 || cur == 0x123456);
        break;
      }
      const TTypeInfo* type = p->PropType();
      const Int64 lo = p->Kind() == tkInt64 ? std::numeric_limits<Int64>::min() : type->MinValue();
      const Int64 hi = p->Kind() == tkInt64 ? std::numeric_limits<Int64>::max() : type->MaxValue();
      // One above, the top end, one below, the bottom end: a pair takes
      // the first values of each (one step and the far end both).
      if (cur < hi) add(qlonglong(cur + 1), QString::number(cur + 1));
      if (cur != hi) add(qlonglong(hi), QString::number(hi));
      if (cur > lo) add(qlonglong(cur - 1), QString::number(cur - 1));
      if (cur != lo) add(qlonglong(lo), QString::number(lo));
      // A third of the value, in pairs too: a setting that lowers what
      // another may hold (a smaller font, a lower edit) meets it there.
      if (cur >= 6 || cur <= -6) add(qlonglong(cur / 3), QString::number(cur / 3));
      // Alone: a step of several from the value, minus one, and each side of
      // the bounds where a stream needs a wider integer (one, two, four
      // bytes), within the type.
      for (const Int64 v : {cur + 7, Int64{-1}, Int64{127}, Int64{128}, Int64{-129}, Int64{32768}, Int64{-32769},
                            Int64{0x80000000LL}})
        if (v != cur && v >= lo && v <= hi && (v >= cur + 7 || v < cur - 1 || v > cur + 1))
          add(qlonglong(v), QString::number(v), false);
      break;
    }
    case tkChar:
    case tkWChar: {
      const Int64 cur = p->GetOrd(Target);
      add(qlonglong(cur == 'x' ? 'y' : 'x'), QStringLiteral("a character"));
      add(qlonglong('\''), QStringLiteral("a quote"), false);
      if (p->Kind() == tkWChar) add(qlonglong(0x416), QStringLiteral("a Cyrillic letter"), false);
      break;
    }
    case tkFloat: {
      const double cur = p->GetFloat(Target);
      if (IsDateType(p)) {
        // The zero date first (the one pickers show as their null date).
        if (cur != 0) add(0.0, QStringLiteral("the zero date"));
        add(45123.375, QStringLiteral("2023-07-16 09:00"));
        add(0.75, QStringLiteral("18:00"));
        // Alone: a moment to the millisecond and a date before the zero date.
        add(45123.123456789, QStringLiteral("2023-07-16 02:57:46.666"), false);
        add(-1.25, QStringLiteral("1899-12-29 06:00"), false);
      } else {
        add(cur + 2.5, QString::number(cur + 2.5));
        add(cur - 1.25, QString::number(cur - 1.25), false);
        // Zero is the value a stream leaves out of a float.
        if (cur != 0) add(0.0, QStringLiteral("0"), false);
        // Fractions with many decimals, negative, small and large.
        for (const double v : {cur + 1.0 / 3, -1234.5678901234567, 1e-9, 12345678901.25})
          add(v, QString::number(v, 'g', 17), false);
      }
      break;
    }
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: {
      const QString cur = p->GetStr(Target);
      add(cur == QLatin1String("Swept t\u00e4xt") ? QStringLiteral("other") : QStringLiteral("Swept t\u00e4xt"),
          QStringLiteral("a text"));
      for (const auto& [v, text] : Texts())
        if (v != cur) add(v, text, false);
      break;
    }
    case tkVariant:
      add(QStringLiteral("Swept"), QStringLiteral("a text"));
      add(42, QStringLiteral("42"), false);
      // Alone: other kinds of value a variant holds.
      add(QVariant(), QStringLiteral("unassigned"), false);
      add(QStringLiteral("42"), QStringLiteral("the text 42"), false);
      add(-2.75, QStringLiteral("-2.75"), false);
      add(true, QStringLiteral("true"), false);
      add(qlonglong(1) << 40, QStringLiteral("2^40"), false);
      add(QStringLiteral("\u041a\u0438\u0440\u0438\u043b\u043b\u0438\u0446\u0430 \u4e2d\u6587"),
          QStringLiteral("a non-Latin text"), false);
      break;
    default: break;
  }
  return out;
}

// The knobs of an instance: its settable published properties, and one
// level down those of its nested objects, string lists and collections.
std::vector<TKnob> KnobsOf(TComponent* Instance) {
  std::vector<TKnob> knobs;
  auto addProps = [&](TPersistent* Target, const TPropInfo* Outer, const QString& Prefix) {
    for (const TPropInfo* p : GetPropList(Target)) {
      if (p->Kind() == tkMethod || !p->HasGetter()) continue;
      const QString path = Prefix + p->Name();
      if (p->Kind() == tkClass) {
        // The lines and items of a nested object too (they are one level
        // down); an object nested in it is not.
        TObject* o = GetObjectProp(Target, p);
        if (!o || dynamic_cast<TComponent*>(o)) continue;  // references name other components
        if (dynamic_cast<TStrings*>(o)) {
          knobs.push_back({TKnob::kLines, p, nullptr, path, Outer});
        } else if (auto* items = dynamic_cast<TCollection*>(o)) {
          knobs.push_back({TKnob::kItem, p, nullptr, path, Outer});
          // The properties of an item (one added for the look, taken away
          // after), one level down as those of a nested object.
          const bool added = items->Count() == 0;
          if (added) items->Add();
          for (const TPropInfo* q : GetPropList(items->Items(items->Count() - 1)))
            if (q->Kind() != tkMethod && q->Kind() != tkClass && q->HasGetter() && q->HasSetter())
              knobs.push_back({TKnob::kItemProperty, p, q, path + QStringLiteral("[last].") + q->Name(), Outer});
          if (added) items->Delete(items->Count() - 1);
        }
        continue;
      }
      if (!p->HasSetter()) continue;
      knobs.push_back({TKnob::kProperty, Outer, p, path});
    }
  };
  addProps(Instance, nullptr, QString());
  for (const TPropInfo* p : GetPropList(Instance)) {
    if (p->Kind() != tkClass || !p->HasGetter()) continue;
    TObject* o = GetObjectProp(Instance, p);
    if (!o || dynamic_cast<TComponent*>(o) || dynamic_cast<TStrings*>(o) || dynamic_cast<TCollection*>(o)) continue;
    if (auto* nested = dynamic_cast<TPersistent*>(o); nested && ClassInfoOf(nested))
      addProps(nested, p, p->Name() + u'.');
  }
  return knobs;
}

// --- readings ----------------------------------------------------------------

// What an instance reads: its published properties as "path=value", nested
// objects two levels down, string lists by their text, collections by their
// items. A property holding a component names it.
void Describe(const TObject* Instance, const QString& Prefix, int Depth, QStringList& Out) {
  if (!Instance || Depth < 0) return;
  for (const TPropInfo* p : GetPropList(Instance)) {
    if (p->Kind() == tkMethod || !p->HasGetter()) continue;
    const QString name = Prefix + p->Name();
    if (p->Kind() == tkClass) {
      const TObject* o = GetObjectProp(Instance, p);
      if (const auto* c = dynamic_cast<const TComponent*>(o)) {
        Out << name + QStringLiteral("=@") + c->Name();
      } else if (!o) {
        Out << name + QStringLiteral("=nil");
      } else if (const auto* lines = dynamic_cast<const TStrings*>(o)) {
        QString text = lines->Text();
        text.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r"));
        Out << name + QStringLiteral("=[") + text + u']';
      } else if (const auto* items = dynamic_cast<const TCollection*>(o)) {
        Out << name + QStringLiteral(".Count=") + QString::number(items->Count());
        for (int i = 0; i < items->Count(); ++i)
          Describe(items->Items(i), name + QStringLiteral("[%1].").arg(i), Depth - 1, Out);
      } else {
        Describe(o, name + u'.', Depth - 1, Out);
      }
      continue;
    }
    try {
      // A date and time may read the clock: compared to the second.
      const QString marker = IsDateType(p) ? QStringLiteral("=~") : QStringLiteral("=");
      const QVariant value = GetPropValue(Instance, p);
      // A variant by its kind too: 42 and the text "42" read alike as text.
      const QString kind = p->Kind() == tkVariant ? QString::fromLatin1(value.typeName()) + u':' : QString();
      Out << name + marker + kind + value.toString();
    } catch (const Exception& e) {
      Out << name + QStringLiteral("!") + e.Message();
    }
  }
}

QStringList Reading(const TComponent* Instance) {
  QStringList out;
  Describe(Instance, QString(), 2, out);
  return out;
}

QString PathOf(const QString& Line) {
  qsizetype end = Line.indexOf(u'=');
  const qsizetype bang = Line.indexOf(u'!');
  if (end < 0 || (bang >= 0 && bang < end)) end = bang;
  return end < 0 ? Line : Line.left(end);
}

// Alike, or (Clock) two date-and-time readings less than a second apart.
bool SameReading(const QString& A, const QString& B, bool Clock) {
  if (A == B) return true;
  if (!Clock) return false;
  const qsizetype a = A.indexOf(QStringLiteral("=~")), b = B.indexOf(QStringLiteral("=~"));
  if (a < 0 || a != b || A.left(a) != B.left(b)) return false;
  bool okA = false, okB = false;
  const double x = A.mid(a + 2).toDouble(&okA), y = B.mid(b + 2).toDouble(&okB);
  return okA && okB && std::abs(x - y) < 1.0 / 86400;
}

// --- the sweep -----------------------------------------------------------------

// Forgets the components it watches once they are freed.
class TSettingsWatch : public TComponent {
 public:
  TSettingsWatch() : TComponent(nullptr) {}
  void Watch(TComponent*& Slot) {
    if (!Slot) return;
    FSlots.append(&Slot);
    Slot->FreeNotification(this);
  }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    for (TComponent** slot : FSlots)
      if (*slot == AComponent) *slot = nullptr;
  }

 private:
  QList<TComponent**> FSlots;
};

// A knob as many classes publish it alike.
QString SharedKey(const TKnob& Knob) {
  return Knob.Path + u':' + (Knob.Prop ? Knob.Prop->TypeName() : QString::number(int(Knob.Kind)));
}

// What a knob reads, as text (a collection by its count).
QString KnobReading(TComponent* Instance, const TKnob& Knob) {
  if (Knob.Kind == TKnob::kItem) {
    auto* items = dynamic_cast<TCollection*>(KnobTarget(Instance, Knob));
    return items ? QString::number(items->Count()) : QString();
  }
  return Current(Instance, Knob).toString();
}

struct TClassRun {
  const TClassInfo* Class = nullptr;
  std::vector<TKnob> Knobs;
  QList<TSetting> Settings;   // every value of every knob
  QList<QList<int>> ByKnob;   // the settings of each knob
  QList<QList<int>> PairsOf;  // the settings of each knob given in pairs
  QList<QVariant> Initial;    // what each knob of a new instance reads
  QStringList Baseline;       // what a new instance reads
  QSet<QString> Clock;        // the dates and times that read the clock
  QHash<QString, int> KnobOfPath;
  QList<QSet<int>> Changes;  // of each setting: the other knobs whose reading it changes
  QStringList Failures;
  int Cases = 0;
};

class ComponentSettingsSweep : public StdFormTest {
 protected:
  void SetUp() override {
    // The browser control talks to a scripted engine here: a real one
    // starts a page for every instance, some two seconds a case (the
    // defaults sweep beside this one reads the browser on the engine).
    Engine = std::make_unique<enginetest::FakeServiceScope>(std::make_shared<enginetest::FakeService>());
    Saved = FormatSettings;
    StdFormTest::SetUp();
    Second = std::make_unique<TForm>(nullptr);
    Second->SetName(QStringLiteral("second"));
    Second->SetBounds(420, 10, 400, 300);
    Second->Show();
    HostGrid(Form.get());
    HostGrid(Second.get());
    Pump();
  }
  void TearDown() override {
    Second.reset();
    StdFormTest::TearDown();
    FormatSettings = Saved;
    Engine.reset();
  }

  // The classes swept: every registered component class that can be made.
  static QList<const TClassInfo*> SweptClasses(bool Every = false) {
    QList<const TClassInfo*> out;
    const TClassInfo* component = ClassInfo<TComponent>();
    const QString only = Every ? QString() : qEnvironmentVariable("SETTINGS_SWEEP_CLASSES");
    const QRegularExpression pattern(QStringLiteral("^(?:%1)$").arg(only));
    for (const TClassInfo* cls : RegisteredClasses())
      if (cls->InheritsFrom(component) && cls->CanCreate() &&
          (only.isEmpty() || pattern.match(cls->ClassName()).hasMatch()))
        out << cls;
    return out;
  }

  // The grid on Host that the editors of the grid's cells are made on
  // (both forms have one from the start, so that a control has the same
  // siblings on both).
  static TKitStringGrid* HostGrid(TForm* Host) {
    auto* grid = dynamic_cast<TKitStringGrid*>(Host->FindComponent(QStringLiteral("HostGrid")));
    if (!grid) {
      grid = Create<TKitStringGrid>(Host);
      grid->SetName(QStringLiteral("HostGrid"));
      grid->SetBounds(0, 80, 380, 200);
      grid->SetParent(Host);
    }
    return grid;
  }

  // An instance owned by Host (on it, for a control); an editor of the
  // grid's cells, which refuses any owner but a grid, on a grid on Host.
  static TComponent* Make(const TClassInfo* Class, TForm* Host) {
    TWinControl* parent = Host;
    TComponent* c = nullptr;
    try {
      c = dynamic_cast<TComponent*>(Class->CreateOwned(Host));
    } catch (const EInvalidCast&) {
      TKitStringGrid* grid = HostGrid(Host);
      c = dynamic_cast<TComponent*>(Class->CreateOwned(grid));
      parent = grid;
    }
    if (!c) return nullptr;
    c->SetName(QStringLiteral("Subject"));
    if (auto* control = dynamic_cast<TControl*>(c); control && !dynamic_cast<TCustomForm*>(c)) {
      control->SetBounds(20, 20, 160, 40);
      control->SetParent(parent);
    }
    return c;
  }

  static bool NotStreamed(const TComponent* Written, const QString& Path) {
    for (const TNotStreamed& n : kNotStreamed) {
      if (Path != QLatin1String(n.Path)) continue;
      if (n.Class) {
        const TClassInfo* cls = GetClass(QLatin1String(n.Class));
        if (!cls || !cls->IsInstance(Written)) continue;
      }
      try {
        if (!n.When || n.When(Written)) return true;
      } catch (const Exception&) {
      }
    }
    return false;
  }

  // The readings of A and B that differ, as "a / read back b".
  // A date and time whose path is in Clock is compared to the second (it
  // reads the clock); every other reading exactly.
  static QStringList Differences(const TComponent* Written, const QStringList& A, const QStringList& B,
                                 bool Named = true, const QSet<QString>& Clock = {}) {
    QStringList out;
    QHash<QString, QString> b;
    for (const QString& line : B) b.insert(PathOf(line), line);
    QSet<QString> seen;
    for (const QString& line : A) {
      const QString path = PathOf(line);
      seen.insert(path);
      const QString other = b.value(path);
      if (SameReading(line, other, Clock.contains(path)) || (Named && NotStreamed(Written, path))) continue;
      out << line + QStringLiteral(" / read back ") + (other.isEmpty() ? QStringLiteral("(none)") : other);
    }
    for (const QString& line : B)
      if (!seen.contains(PathOf(line)) && !(Named && NotStreamed(Written, PathOf(line))))
        out << QStringLiteral("(none) / read back ") + line;
    return out;
  }

  // The knob a reading's path belongs to, or -1.
  static int KnobOfReading(const TClassRun& Run, QString Path) {
    for (;;) {
      if (auto it = Run.KnobOfPath.constFind(Path); it != Run.KnobOfPath.constEnd()) return it.value();
      const qsizetype cut = std::max(Path.lastIndexOf(u'.'), Path.lastIndexOf(u'['));
      if (cut <= 0) return -1;
      Path.truncate(cut);
    }
  }

  static QString Describe(const TClassRun& Run, const TSetting& S) { return Run.Knobs[S.Knob].Path + u' ' + S.Text; }

  // The settings of Steps, one after the other, on a new instance; written,
  // read into a fresh one on the second form and compared; then each knob
  // given back the value of a new instance on both, the last first, and
  // compared again. Changed (when given) receives the knobs whose reading
  // the settings changed.
  void SweepCase(TClassRun& Run, const QList<int>& Steps, QSet<int>* Changed = nullptr) {
    QStringList names;
    for (int s : Steps) names << Describe(Run, Run.Settings[s]);
    QString label = Run.Class->ClassName() + QStringLiteral(" with ") + names.join(QStringLiteral(", then "));
    if (Steps.size() > 1 && qEnvironmentVariableIsSet("SETTINGS_SWEEP_TRACE"))
      std::cout << label.toStdString() << std::endl;
    ++Run.Cases;
    TSettingsWatch watch;
    TComponent* original = Make(Run.Class, Form.get());
    TComponent* fresh = nullptr;
    watch.Watch(original);
    for (int s : Steps) Apply(original, Run.Knobs[Run.Settings[s].Knob], Run.Settings[s].Value);
    if (!original) {
      Run.Failures << label + QStringLiteral(": freed while it was set");
      return;
    }
    const QStringList before = Reading(original);
    if (Changed)
      for (const QString& line : Differences(original, Run.Baseline, before, false, Run.Clock)) {
        const int knob = KnobOfReading(Run, PathOf(line));
        if (knob >= 0) Changed->insert(knob);
      }
    try {
      TMemoryStream stream;
      stream.WriteComponent(original);
      stream.SetPosition(0);
      fresh = Make(Run.Class, Second.get());
      watch.Watch(fresh);
      if (fresh) stream.ReadComponent(fresh);
    } catch (const Exception& e) {
      Run.Failures << label + QStringLiteral(": ") + e.ClassName() + u' ' + e.Message();
      delete fresh;
      delete original;
      return;
    }
    auto compare = [&](const QString& Label) {
      if (!original || !fresh) {
        Run.Failures << Label + QStringLiteral(": freed while it was swept");
        return false;
      }
      const QStringList diff = Differences(original, Reading(original), Reading(fresh), true, Run.Clock);
      if (diff.isEmpty()) return true;
      Run.Failures << Label + QStringLiteral(": ") + diff.join(QStringLiteral("; "));
      return false;
    };
    bool same = compare(label);
    for (qsizetype i = Steps.size() - 1; same && i >= 0; --i) {
      const TSetting& s = Run.Settings[Steps[i]];
      const TKnob& knob = Run.Knobs[s.Knob];
      Apply(original, knob, Run.Initial[s.Knob]);
      Apply(fresh, knob, Run.Initial[s.Knob]);
      label += QStringLiteral(", read back, then ") + knob.Path + QStringLiteral(" as new");
      same = compare(label);
    }
    delete fresh;
    delete original;
  }

  // The knobs, their values and what a new instance reads.
  bool Prepare(TClassRun& Run) {
    TSettingsWatch watch;
    TComponent* probe = Make(Run.Class, Form.get());
    watch.Watch(probe);
    if (!probe) return false;
    Run.Knobs = KnobsOf(probe);
    Run.Baseline = Reading(probe);
    // The dates and times that read the clock: those that differ between
    // two new instances made a little apart (the second on the other form),
    // or on one read a little apart.
    std::this_thread::sleep_for(std::chrono::milliseconds(12));
    TComponent* later = Make(Run.Class, Second.get());
    watch.Watch(later);
    for (const QStringList& reading : {Reading(probe), later ? Reading(later) : QStringList()})
      for (const QString& line : Differences(probe, Run.Baseline, reading, false))
        if (line.contains(QStringLiteral("=~"))) Run.Clock.insert(PathOf(line));
    delete later;
    const int count = int(Run.Knobs.size());
    Run.ByKnob.resize(count);
    Run.PairsOf.resize(count);
    for (int k = 0; k < count; ++k) {
      Run.KnobOfPath.insert(Run.Knobs[k].Path, k);
      Run.Initial << Current(probe, Run.Knobs[k]);
    }
    for (int k = 0; k < count; ++k) {
      const TKnob& knob = Run.Knobs[k];
      TPersistent* target = KnobTarget(probe, knob, true);
      if (!target) continue;
      for (const TSetting& s : ValuesOf(k, knob, target)) {
        Run.ByKnob[k] << int(Run.Settings.size());
        // An item's properties alone: the items are many, and an item's
        // settings do not change what the component's read.
        if (s.InPairs && knob.Kind != TKnob::kItemProperty) Run.PairsOf[k] << int(Run.Settings.size());
        Run.Settings << s;
      }
    }
    Run.Changes.resize(Run.Settings.size());
    delete probe;
    return true;
  }

  // Each setting alone.
  void SweepSingles(TClassRun& Run) {
    for (int s = 0; s < Run.Settings.size(); ++s) {
      if (qEnvironmentVariableIsSet("SETTINGS_SWEEP_TRACE"))
        std::cout << Describe(Run, Run.Settings[s]).toStdString() << std::endl;
      SweepCase(Run, {s}, &Run.Changes[s]);
      Run.Changes[s].remove(Run.Settings[s].Knob);
    }
  }

  // The pairs of knobs in which one changes what the other reads: from the
  // settings alone, and by setting each knob's first value on an instance
  // and then every other knob's, one at a time (each put back after), to
  // see whether the first one's reading changes, or the reading of a knob
  // the first one changes alone, or whether the other one changes a knob
  // otherwise than it does alone (a setting that narrows the columns and
  // one that fits the height to whole rows change the height together,
  // which neither reads).
  QSet<std::pair<int, int>> DependentPairs(TClassRun& Run) {
    QSet<std::pair<int, int>> pairs;
    for (int s = 0; s < Run.Settings.size(); ++s)
      for (int other : Run.Changes[s]) {
        pairs.insert({Run.Settings[s].Knob, other});
        pairs.insert({other, Run.Settings[s].Knob});
      }
    const int count = int(Run.Knobs.size());
    // What each knob's first value in pairs gives, alone, on the knobs it
    // changes.
    QList<QHash<int, QString>> alone(count);
    for (int b = 0; b < count; ++b) {
      if (Run.PairsOf[b].isEmpty()) continue;
      const int first = Run.PairsOf[b].first();
      if (Run.Changes[first].isEmpty()) continue;
      TSettingsWatch watch;
      TComponent* instance = Make(Run.Class, Form.get());
      watch.Watch(instance);
      Apply(instance, Run.Knobs[b], Run.Settings[first].Value);
      for (int c : std::as_const(Run.Changes[first]))
        if (instance) alone[b].insert(c, KnobReading(instance, Run.Knobs[c]));
      delete instance;
    }
    for (int a = 0; a < count; ++a) {
      if (Run.PairsOf[a].isEmpty()) continue;
      TSettingsWatch watch;
      TComponent* instance = Make(Run.Class, Form.get());
      watch.Watch(instance);
      Apply(instance, Run.Knobs[a], Run.Settings[Run.PairsOf[a].first()].Value);
      // A's knob and those its first value changes alone.
      QList<int> watched = {a};
      for (int c : std::as_const(Run.Changes[Run.PairsOf[a].first()]))
        if (c != a) watched << c;
      auto read = [&] {
        QStringList out;
        for (int c : watched) out << (instance ? KnobReading(instance, Run.Knobs[c]) : QString());
        return out;
      };
      QStringList reading = read();
      for (int b = 0; b < count && instance; ++b) {
        if (b == a || Run.PairsOf[b].isEmpty()) continue;
        const QVariant before = Current(instance, Run.Knobs[b]);
        if (qEnvironmentVariableIsSet("SETTINGS_SWEEP_TRACE"))
          std::cout << "after " << Run.Knobs[a].Path.toStdString() << ": "
                    << Describe(Run, Run.Settings[Run.PairsOf[b].first()]).toStdString() << std::endl;
        Apply(instance, Run.Knobs[b], Run.Settings[Run.PairsOf[b].first()].Value);
        if (!instance) break;
        const QStringList now = read();
        bool together = false;
        for (qsizetype i = 0; i < watched.size() && !together; ++i)
          together = watched[i] != b && now[i] != reading[i];
        for (auto it = alone[b].constBegin(); it != alone[b].constEnd() && !together; ++it)
          together = it.key() != a && KnobReading(instance, Run.Knobs[it.key()]) != it.value();
        if (together) {
          pairs.insert({a, b});
          pairs.insert({b, a});
        }
        Apply(instance, Run.Knobs[b], before);
        if (instance) reading = read();
      }
      delete instance;
    }
    return pairs;
  }

  // A then B, each with its values given in pairs in turn (the one with
  // fewer repeated): at most kPairValues of them from an offset the seed
  // picks, every one with all pairs.
  void SweepPair(TClassRun& Run, int A, int B, bool Every, quint32 Offset) {
    const QList<int>& a = Run.PairsOf[A];
    const QList<int>& b = Run.PairsOf[B];
    if (a.isEmpty() || b.isEmpty()) return;
    const qsizetype n = std::max(a.size(), b.size());
    const qsizetype count = Every ? n : std::min<qsizetype>(n, kPairValues);
    for (qsizetype k = 0; k < count; ++k) {
      const qsizetype j = (k + Offset) % n;
      SweepCase(Run, {a[j % a.size()], b[j % b.size()]});
    }
  }

  std::unique_ptr<TForm> Second;
  TFormatSettings Saved;
  std::unique_ptr<enginetest::FakeServiceScope> Engine;
};

TEST_F(ComponentSettingsSweep, EverySettingAloneAndInPairsReadsBack) {
  QStringList failures;
  QStringList failedClasses;
  int classes = 0, singles = 0, pairs = 0;
  const bool allPairs = qEnvironmentVariable("SETTINGS_SWEEP_PAIRS") == QLatin1String("all");
  bool seeded = false;
  const quint32 seed = quint32(qEnvironmentVariableIntValue("SETTINGS_SWEEP_SEED", &seeded));
  std::cout << "pairs: " << (allPairs ? "all" : "sampled") << ", seed " << (seeded ? seed : 0u) << std::endl;
  // How many classes publish each setting (by its path and type).
  QHash<QString, int> publishedBy;
  for (const TClassInfo* cls : SweptClasses(true)) {
    TClassRun run;
    run.Class = cls;
    if (!Prepare(run)) continue;
    for (const TKnob& k : run.Knobs) ++publishedBy[SharedKey(k)];
  }
  QElapsedTimer timer;
  timer.start();
  for (const TClassInfo* cls : SweptClasses()) {
    TClassRun run;
    run.Class = cls;
    if (!Prepare(run)) {
      failures << cls->ClassName() + QStringLiteral(": could not be made");
      continue;
    }
    ++classes;
    QElapsedTimer t;
    t.start();
    SweepSingles(run);
    const int singleCases = run.Cases;
    const int singleFailures = int(run.Failures.size());
    const qint64 singleMs = t.restart();
    const int count = int(run.Knobs.size());
    QList<std::pair<int, int>> chosen;
    const QSet<std::pair<int, int>> dependent =
        allPairs || count <= kAllPairsKnobs ? QSet<std::pair<int, int>>() : DependentPairs(run);
    QRandomGenerator random(seed ^ quint32(qHash(cls->ClassName())));
    QList<std::pair<int, int>> others;
    auto publishers = [&](int k) { return publishedBy.value(SharedKey(run.Knobs[k])); };
    int own = 0;
    for (int k = 0; k < count; ++k) own += publishers(k) < kSharedBy;
    for (int a = 0; a < count; ++a)
      for (int b = 0; b < count; ++b) {
        if (a == b) continue;
        const bool shared = publishers(a) >= kSharedBy && publishers(b) >= kSharedBy;
        const bool bothOwn = publishers(a) < kSharedBy && publishers(b) < kSharedBy;
        if (allPairs || dependent.contains({a, b}) || (count <= kAllPairsKnobs && !shared) ||
            (own <= kAllPairsKnobs && bothOwn))
          chosen << std::pair{a, b};
        else others << std::pair{a, b};
      }
    // A sample of the others: one in kSharedSample, at most kSampledPairs.
    const qsizetype sample = std::min<qsizetype>(others.size() / kSharedSample, kSampledPairs);
    for (qsizetype i = 0; i < sample; ++i) {
      const qsizetype j = i + qsizetype(random.bounded(quint64(others.size() - i)));
      std::swap(others[i], others[j]);
      chosen << others[i];
    }
    // Every pair of a style or look with a colour, both orders, whatever
    // the class's size: the style's values taken in turn from colour to
    // colour, so that each of them meets the colours.
    QList<std::pair<int, int>> styled;
    for (int a = 0; a < count; ++a) {
      if (!IsStyleKnob(run.Knobs[a])) continue;
      for (int b = 0; b < count; ++b)
        if (b != a && run.Knobs[b].Prop && IsColorType(run.Knobs[b].Prop)) {
          styled << std::pair{a, b} << std::pair{b, a};
          chosen.removeAll(std::pair{a, b});
          chosen.removeAll(std::pair{b, a});
        }
    }
    const qint64 generateMs = t.restart();
    for (const auto& [a, b] : chosen) SweepPair(run, a, b, allPairs, seed);
    for (qsizetype i = 0; i < styled.size(); ++i)
      SweepPair(run, styled[i].first, styled[i].second, allPairs, seed + quint32(i / 2) * kPairValues);
    Pump();
    singles += singleCases;
    pairs += run.Cases - singleCases;
    std::cout << cls->ClassName().toStdString() << ": " << count << " knobs, " << singleCases << " settings in "
              << singleMs << " ms (" << singleFailures << " failing), " << chosen.size() << " pairs and "
              << styled.size() << " of a style with a colour (found in "
              << generateMs << " ms), " << run.Cases - singleCases << " pair cases in " << t.elapsed() << " ms ("
              << run.Failures.size() - singleFailures << " failing)" << std::endl;
    if (!run.Failures.isEmpty()) failedClasses << cls->ClassName();
    // Each class's first failures (all of them with SETTINGS_SWEEP_TRACE).
    const qsizetype shown = qEnvironmentVariableIsSet("SETTINGS_SWEEP_TRACE") ? run.Failures.size() : 20;
    for (qsizetype i = 0; i < std::min(shown, run.Failures.size()); ++i)
      std::cout << "  " << run.Failures[i].toStdString() << std::endl;
    failures << run.Failures;
  }
  std::cout << "swept " << classes << " classes, " << singles << " settings alone and " << pairs << " in pairs in "
            << timer.elapsed() << " ms; " << failedClasses.size()
            << " classes failing: " << failedClasses.join(u' ').toStdString() << std::endl;
  // The first kShownFailures in full; the count of all.
  constexpr qsizetype kShownFailures = 400;
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " failing:\n"
                                  << failures.mid(0, kShownFailures).join(u'\n').toStdString()
                                  << (failures.size() > kShownFailures ? "\n..." : "");
}

// The combined date-time picker shows another format than the one it was
// given while its kind is dkTime (the time format) or while it holds its
// null date (the null date's format): the shown format is no published
// value, so the sweep reads the given ones. Here the shown one, after the
// picker is read back and then changed as a person would.
TEST_F(ComponentSettingsSweep, CombinedPickerShowsTheFormatsItWasGivenOnceReadBack) {
  struct TCase {
    const char* Name;
    std::function<void(TKitDateTimePicker&)> Set;
    std::function<void(TKitDateTimePicker&)> Then;
    QString ShownAfter;
  };
  const std::vector<TCase> cases = {
      {"a time picker switched to a date picker",
       [](TKitDateTimePicker& p) {
         p.SetFormat(QStringLiteral("dd.MM.yyyy"));
         p.SetTimeFormat(QStringLiteral("HH:mm"));
         p.SetKind(KitDateTimePicker::dkTime);
       },
       [](TKitDateTimePicker& p) { p.SetKind(KitDateTimePicker::dkDate); }, QStringLiteral("dd.MM.yyyy")},
      {"the time kind chosen before the formats",
       [](TKitDateTimePicker& p) {
         p.SetKind(KitDateTimePicker::dkTime);
         p.SetFormat(QStringLiteral("dd.MM.yyyy"));
         p.SetTimeFormat(QStringLiteral("HH:mm"));
       },
       [](TKitDateTimePicker& p) { p.SetKind(KitDateTimePicker::dkDateTime); }, QStringLiteral("dd.MM.yyyy")},
      {"its null date shown, then a date given",
       [](TKitDateTimePicker& p) {
         p.SetFormat(QStringLiteral("dd.MM.yyyy"));
         p.SetNullDateFormat(QStringLiteral("'-'"));
         p.SetDateTime(0);
       },
       [](TKitDateTimePicker& p) { p.SetDateTime(45123.5); }, QStringLiteral("dd.MM.yyyy")},
      {"its null date shown without a format of its own, then a date given",
       [](TKitDateTimePicker& p) {
         p.SetNullDateFormat(QStringLiteral("'-'"));
         p.SetDateTime(0);
       },
       [](TKitDateTimePicker& p) { p.SetDateTime(45123.5); }, QString()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* original = dynamic_cast<TKitDateTimePicker*>(Make(ClassInfo<TKitDateTimePicker>(), Form.get()));
    auto* fresh = dynamic_cast<TKitDateTimePicker*>(Make(ClassInfo<TKitDateTimePicker>(), Second.get()));
    ASSERT_TRUE(original && fresh);
    c.Set(*original);
    TMemoryStream stream;
    stream.WriteComponent(original);
    stream.SetPosition(0);
    stream.ReadComponent(fresh);
    EXPECT_EQ(fresh->Format().toStdString(), original->Format().toStdString()) << "shown once read back";
    c.Then(*original);
    c.Then(*fresh);
    EXPECT_EQ(original->Format().toStdString(), c.ShownAfter.toStdString());
    EXPECT_EQ(fresh->Format().toStdString(), c.ShownAfter.toStdString()) << "shown after the change";
    delete fresh;
    delete original;
  }
}

// A time to the millisecond reads back in each kind, whatever formats,
// time limits and null date were given beside it (each is read after or
// before the time in the stream's order).
TEST_F(ComponentSettingsSweep, CombinedPickerTimeToTheMillisecondReadsBack) {
  using namespace KitDateTimePicker;
  const std::function<void(TKitDateTimePicker&)> besides[] = {
      [](TKitDateTimePicker&) {},
      [](TKitDateTimePicker& p) { p.SetTimeFormat(QStringLiteral("HH:mm")); },
      [](TKitDateTimePicker& p) { p.SetFormat(QStringLiteral("dd.MM.yyyy")); },
      [](TKitDateTimePicker& p) {
        p.SetMinTime(0.25);
        p.SetMaxTime(0.75);
      },
      [](TKitDateTimePicker& p) { p.SetNullDateFormat(QStringLiteral("'-'")); },
  };
  // 2023-07-16 14:30:45.123 and 09:05:01.999.
  const TDateTime values[] = {45123.0 + (((14 * 60 + 30) * 60 + 45) * 1000 + 123) / 86400000.0,
                              45123.0 + (((9 * 60 + 5) * 60 + 1) * 1000 + 999) / 86400000.0};
  for (const TKitDateTimeKind kind : {dkDate, dkTime, dkDateTime})
    for (std::size_t b = 0; b < std::size(besides); ++b)
      for (const TDateTime value : values) {
        SCOPED_TRACE(testing::Message() << "kind " << int(kind) << ", setting " << b << ", " << double(value));
        auto* original = dynamic_cast<TKitDateTimePicker*>(Make(ClassInfo<TKitDateTimePicker>(), Form.get()));
        auto* fresh = dynamic_cast<TKitDateTimePicker*>(Make(ClassInfo<TKitDateTimePicker>(), Second.get()));
        ASSERT_TRUE(original && fresh);
        original->SetKind(kind);
        besides[b](*original);
        original->SetDateTime(value);
        original->SetTime(value);
        const TDateTime time = original->Time();
        ASSERT_NEAR(double(time), double(value) - 45123.0, 1e-9);
        TMemoryStream stream;
        stream.WriteComponent(original);
        stream.SetPosition(0);
        stream.ReadComponent(fresh);
        EXPECT_EQ(double(fresh->Time()), double(time));
        EXPECT_EQ(double(fresh->DateTime()), double(original->DateTime()));
        delete fresh;
        delete original;
      }
}

}  // namespace settingssweep
