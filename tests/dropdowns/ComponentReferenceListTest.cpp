// Every reference a class of the library keeps to a component, as the code
// holds it (scripts/component-references: pointer fields and setters of a
// component type, and handlers bound to another component's event), is
// swept by ComponentReferencesTest (a published property of the class or
// of a class deriving from it, found through the class registry, or one of
// its public cases) or has its reason: owned by the class or its maker's,
// or cleared by its free notification (read from the code), or a line of
// tests/dropdowns/references/reasons.txt;
// a reference no sweep reaches yet and that is not sound is a line of
// not-swept-yet.txt, which can only shrink: a line whose reference is swept
// now, or that names no reference, fails, as does one of reasons.txt that
// names no reference.

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTextStream>
#include <iostream>

#include "dropdowns/KitDropDown.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Forms.h"
#include "tests/dropdowns/PublicReferences.h"
#include "tests/support/SourceFolder.h"

namespace {

// One reference as the script lists it.
struct TKeptReference {
  QString Key, File, Kind, Type, Status;
  int Line = 0;
  QStringList Derived;
};

QList<TKeptReference> ListedReferences(QString& Error) {
  QProcess script;
  script.setProcessChannelMode(QProcess::SeparateChannels);
  const QString source = testsupport::ProjectSourceFolder();
  script.start(QStringLiteral("python3"),
               {source + QStringLiteral("/scripts/component-references"), QStringLiteral("--root"), source});
  if (!script.waitForFinished(600000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
    Error = QString::fromUtf8(script.readAllStandardError());
    return {};
  }
  QList<TKeptReference> out;
  for (const QString& line : QString::fromUtf8(script.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList f = line.split(u'\t');
    if (f.size() < 7) continue;
    out << TKeptReference{f[0], f[1], f[3], f[4], f[5], f[2].toInt(), f[6].split(u',', Qt::SkipEmptyParts)};
  }
  return out;
}

// "key<TAB>reason" lines (or bare keys), comments and blank lines aside.
QMap<QString, QPair<int, QString>> ListFile(const QString& Name) {
  QMap<QString, QPair<int, QString>> out;
  QFile f(testsupport::ProjectSourceFolder() + QStringLiteral("/tests/dropdowns/references/") + Name);
  if (!f.open(QIODevice::ReadOnly)) return out;
  QTextStream in(&f);
  int number = 0;
  while (!in.atEnd()) {
    const QString line = in.readLine();
    ++number;
    if (line.trimmed().isEmpty() || line.trimmed().startsWith(u'#')) continue;
    const qsizetype tab = line.indexOf(u'\t');
    out.insert(line.left(tab).trimmed(), {number, tab < 0 ? QString() : line.mid(tab + 1).trimmed()});
  }
  return out;
}

// The published references of the registered component classes, as
// ComponentReferencesTest's sweep takes them ("Class.Property").
QSet<QString> PublishedReferences() {
  QSet<QString> out;
  const TClassInfo* component = ClassInfo<TComponent>();
  for (const TClassInfo* cls : GetClassList()) {
    if (!cls->InheritsFrom(component) || !cls->CanCreate() || !cls->TakesOwner()) continue;
    for (const TPropInfo* prop : cls->PropList()) {
      if (prop->Kind() != tkClass || !prop->HasGetter() || !prop->HasSetter()) continue;
      const TClassInfo* target = prop->PropType()->ClassType();
      if (target && target->InheritsFrom(component)) out << cls->ClassName() + u'.' + prop->Name();
    }
  }
  return out;
}

}  // namespace

TEST(ComponentReferenceList, EveryReferenceTheCodeKeepsIsSweptOrHasItsReason) {
  QString error;
  const QList<TKeptReference> kept = ListedReferences(error);
  ASSERT_FALSE(kept.isEmpty()) << "scripts/component-references listed nothing: " << error.toStdString();
  // A reading that finds few read wrong.
  ASSERT_GT(kept.size(), 150);

  QSet<QString> swept = PublishedReferences();
  for (QString name : PublicReferenceNames()) {
    // "TKitColGrid.DropDown (grid drop-down)", "TCustomButtonPanel.DropDown
    // and Edit": the class and the first property.
    name = name.section(QStringLiteral(" ("), 0, 0).section(QStringLiteral(" and "), 0, 0);
    swept << name;
  }
  const auto reasons = ListFile(QStringLiteral("reasons.txt"));
  const auto notYet = ListFile(QStringLiteral("not-swept-yet.txt"));

  QSet<QString> keys;
  QStringList unaccounted, sweptNow, owned;
  for (const TKeptReference& r : kept) {
    keys << r.Key;
    // Class.Name (or Class.Name.OnEvent for a handler): swept when the
    // class or one deriving from it has the property swept.
    const QString cls = r.Key.section(u'.', 0, 0), rest = r.Key.section(u'.', 1);
    bool isSwept = swept.contains(r.Key);
    for (const QString& d : r.Derived)
      if (swept.contains(d + u'.' + rest)) isSwept = true;
    // What the code says of it: the class owns it, it is its maker's part,
    // or its free notification clears it.
    const bool sound = r.Status.startsWith(QLatin1String("owned by")) ||
                       r.Status.startsWith(QLatin1String("its maker")) || r.Status == QLatin1String("notified");
    if (sound) owned << r.Key;
    if (notYet.contains(r.Key)) {
      if (isSwept || sound) sweptNow << r.Key;
      continue;
    }
    if (isSwept || sound || reasons.contains(r.Key)) continue;
    unaccounted << QStringLiteral("%1 (%2:%3, %4 %5, %6)").arg(r.Key, r.File).arg(r.Line).arg(r.Kind, r.Type, r.Status);
  }
  for (const QString& u : unaccounted)
    ADD_FAILURE()
        << u.toStdString()
        << ": a reference no sweep reaches and no reason covers (sweep it in ComponentReferencesTest, or give "
           "its reason in tests/dropdowns/references/reasons.txt)";
  for (const QString& s : sweptNow)
    ADD_FAILURE() << "not-swept-yet.txt:" << notYet.value(s).first << ": " << s.toStdString()
                  << " is swept (or owned) now: take its line out";
  for (auto it = reasons.begin(); it != reasons.end(); ++it) {
    if (!keys.contains(it.key()))
      ADD_FAILURE() << "reasons.txt:" << it.value().first << ": " << it.key().toStdString()
                    << " names no reference the code keeps (stale)";
    else if (it.value().second.isEmpty())
      ADD_FAILURE() << "reasons.txt:" << it.value().first << ": " << it.key().toStdString() << " has no reason";
    if (notYet.contains(it.key()))
      ADD_FAILURE() << "reasons.txt:" << it.value().first << ": " << it.key().toStdString()
                    << " is in not-swept-yet.txt too";
  }
  for (auto it = notYet.begin(); it != notYet.end(); ++it)
    if (!keys.contains(it.key()))
      ADD_FAILURE() << "not-swept-yet.txt:" << it.value().first << ": " << it.key().toStdString()
                    << " names no reference the code keeps (stale)";
  std::cout << "[ references ] " << kept.size() << " references the code keeps: " << owned.size()
            << " owned by their class or its maker or cleared by their free notification (as the code reads), "
            << reasons.size() << " with a reason, " << notYet.size()
            << " not swept yet, the rest swept by ComponentReferencesTest" << std::endl;
}
