#pragma once
// The stored published values of an object and of the persistent objects
// it holds (fonts, settings groups), taken at one moment and put back
// later: a setter that sets other published properties (a style that
// colours a control) runs while a stream is read, and the values the
// stream gave before it are put back afterwards, since the stream holds
// every value as the object written read it, after its style. What the
// style sets beyond the published properties stays.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "platform/rtl/System.h"
#include "platform/rtl/TypInfo.h"

class TPublishedValues {
 public:
  // The values of Instance's stored published properties with getter and
  // setter (events and references to components left out), and those of
  // the persistent objects it holds, Depth levels down. The properties
  // named in Except (top-level names, case-insensitive) are left out.
  explicit TPublishedValues(TObject* Instance, const QStringList& Except = {}, int Depth = 1);

  // Sets every value that now reads otherwise back through its setter, in
  // the order of the tables. A setter that raises keeps what it left.
  void Restore() const;

 private:
  struct TEntry {
    TObject* Target;
    const TPropInfo* Prop;
    QVariant Value;
  };
  void Take(TObject* Target, const QStringList& Except, int Depth);
  static QVariant Read(const TObject* Target, const TPropInfo* Prop);

  std::vector<TEntry> FEntries;
};
