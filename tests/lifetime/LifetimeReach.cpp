#include "tests/lifetime/LifetimeReach.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTextStream>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/Components.h"
#include "platform/rtl/TypInfo.h"

// The profile run-time's counters (clang's -fprofile-instr-generate): one
// array for the whole binary. Absent from every other build.
extern "C" uint64_t* __llvm_profile_begin_counters(void) __attribute__((weak));
extern "C" uint64_t* __llvm_profile_end_counters(void) __attribute__((weak));

namespace lifetime::reach {
namespace {

// One call site: its key, its event, the class that declares the event and
// its count as a sum of counters with coefficients.
struct TReachSite {
  QString Key, Event, Class;
  std::vector<std::pair<qint64, qint64>> Terms;
  // Events whose handlers the library copies into this site's event: the
  // site calls them too.
  QStringList Also;
};

struct TReachState {
  bool Measuring = false;
  const uint64_t* Counters = nullptr;
  qint64 CounterCount = 0;
  std::vector<TReachSite> Sites;
  QHash<QString, std::vector<int>> ByEvent;
  // The sites that call an event's handler copied into another event.
  QHash<QString, std::vector<int>> Given;
  // The sites that share their count with others (one macro's calls).
  std::vector<std::vector<int>> Sharing;
  QHash<QString, QStringList> Bases;
  std::unique_ptr<QFile> Out;
  QSet<QString> Written;
  // Each site's count when it was last read.
  std::vector<qint64> Last;
  // The armed handler and the sites that may call it.
  bool Armed = false;
  QString ArmedEvent, ArmedClass;
  std::vector<int> Candidates;
  // A probe's questions.
  bool Probing = false;
  QSet<QString> Questions;
};

qint64 ReachValue(const TReachState& S, const TReachSite& Site) {
  qint64 v = 0;
  for (const auto& [index, coefficient] : Site.Terms)
    if (index >= 0 && index < S.CounterCount) v += qint64(S.Counters[index]) * coefficient;
  return v;
}

void ReachWrite(TReachState& S, const QString& Line) {
  if (!S.Out || S.Written.contains(Line)) return;
  S.Written.insert(Line);
  S.Out->write((Line + u'\n').toUtf8());
  S.Out->flush();
}

TReachState& ReachStateOfRun() {
  static TReachState state = [] {
    TReachState s;
    const QString map = qEnvironmentVariable("LIFETIME_REACH_MAP");
    const QString out = qEnvironmentVariable("LIFETIME_REACH_OUT");
    if (map.isEmpty() || out.isEmpty() || !__llvm_profile_begin_counters || !__llvm_profile_end_counters) return s;
    s.Counters = __llvm_profile_begin_counters();
    s.CounterCount = __llvm_profile_end_counters() - s.Counters;
    QFile f(map);
    if (!f.open(QIODevice::ReadOnly)) qFatal("the reach map %s cannot be read", qPrintable(map));
    QTextStream in(&f);
    // "class<TAB>name<TAB>bases" and "site<TAB>key<TAB>event<TAB>class<TAB>terms".
    while (!in.atEnd()) {
      const QStringList parts = in.readLine().split(u'\t');
      if (parts.size() >= 2 && parts[0] == QLatin1String("counters")) {
        // A map made for another build of the binary reads other counters.
        if (parts[1].toLongLong() != s.CounterCount)
          qFatal("the reach map %s was made for a binary of %lld counters, this one has %lld: make it again",
                 qPrintable(map), parts[1].toLongLong(), s.CounterCount);
        continue;
      }
      if (parts.size() >= 3 && parts[0] == QLatin1String("class")) {
        s.Bases.insert(parts[1], parts[2].split(u',', Qt::SkipEmptyParts));
        continue;
      }
      if (parts.size() < 5 || parts[0] != QLatin1String("site")) continue;
      TReachSite site{parts[1], parts[2], parts[3], {}, {}};
      if (parts.size() > 5 && parts[5] != QLatin1String("-")) site.Also = parts[5].split(u',');
      if (parts[4] == QLatin1String("-") || parts[4] == QLatin1String("0")) continue;  // nothing counts it
      for (const QString& term : parts[4].split(u',')) {
        const qsizetype star = term.indexOf(u'*');
        site.Terms.emplace_back(term.left(star).toLongLong(), term.mid(star + 1).toLongLong());
      }
      s.ByEvent[site.Event].push_back(int(s.Sites.size()));
      for (const QString& also : site.Also) s.Given[also].push_back(int(s.Sites.size()));
      s.Sites.push_back(std::move(site));
    }
    QHash<QString, std::vector<int>> byTerms;
    for (size_t i = 0; i < s.Sites.size(); ++i) {
      QStringList terms;
      for (const auto& [index, coefficient] : s.Sites[i].Terms)
        terms << QStringLiteral("%1*%2").arg(index).arg(coefficient);
      byTerms[terms.join(u',')].push_back(int(i));
    }
    s.Sharing.resize(s.Sites.size());
    for (const std::vector<int>& group : byTerms)
      if (group.size() > 1)
        for (const int i : group) s.Sharing[size_t(i)] = group;
    s.Last.resize(s.Sites.size());
    s.Out = std::make_unique<QFile>(out + QStringLiteral("/reach-%1.txt").arg(QCoreApplication::applicationPid()));
    if (!s.Out->open(QIODevice::WriteOnly | QIODevice::Append)) qFatal("%s cannot be written", qPrintable(out));
    s.Measuring = true;
    return s;
  }();
  return state;
}

// The class and its bases, as the map names them (the published table's
// chain as well, for a class the map does not know).
QSet<QString> ReachChain(const TReachState& S, const TComponent* Subject) {
  QSet<QString> chain;
  // The object's own class first: a class with no published table of its
  // own (a program's TForm) is known to the map by its name.
  QStringList todo{Subject->ClassName()};
  for (const TClassInfo* c = ClassInfoOf(Subject); c; c = c->ClassParent()) todo << c->ClassName();
  while (!todo.isEmpty()) {
    const QString c = todo.takeFirst();
    if (chain.contains(c)) continue;
    chain.insert(c);
    todo << S.Bases.value(c);
  }
  return chain;
}

// Reads every site's count.
void ReachReadAll(TReachState& S) {
  for (size_t i = 0; i < S.Sites.size(); ++i) S.Last[i] = ReachValue(S, S.Sites[i]);
}

// Whether site i made the firing being read: its count grew since it was
// last read (and the sites sharing its count take the new count, so that
// the next firing takes only what grows after this one).
bool ReachMadeTheFiring(TReachState& S, int I) {
  const qint64 now = ReachValue(S, S.Sites[size_t(I)]);
  const bool grew = now > S.Last[size_t(I)];
  S.Last[size_t(I)] = now;
  for (const int j : S.Sharing[size_t(I)]) S.Last[size_t(j)] = now;
  return grew;
}

}  // namespace

bool Measuring() { return ReachStateOfRun().Measuring; }

void Armed(const TComponent* Subject, const QString& Event) {
  TReachState& s = ReachStateOfRun();
  if (!s.Measuring) return;
  s.Armed = true;
  s.ArmedEvent = Event.mid(Event.lastIndexOf(u'.') + 1);
  s.ArmedClass = Subject ? Subject->ClassName() : QString();
  // A handler on another control than the subject ("Grid.OnX") takes the
  // sites of every class that declares the event.
  const bool elsewhere = Event.contains(u'.') || !Subject;
  const QSet<QString> chain = elsewhere ? QSet<QString>() : ReachChain(s, Subject);
  s.Candidates.clear();
  for (const int i : s.ByEvent.value(s.ArmedEvent)) {
    bool ours = elsewhere;
    for (const QString& c : s.Sites[size_t(i)].Class.split(u'|'))
      if (chain.contains(c)) ours = true;
    if (ours) s.Candidates.push_back(i);
  }
  // The sites of another class's event the handler is copied into.
  for (const int i : s.Given.value(s.ArmedEvent)) s.Candidates.push_back(i);
  ReachReadAll(s);
}

void ArmedOn(const QString& Class, const QString& Event) {
  TReachState& s = ReachStateOfRun();
  if (!s.Measuring) return;
  s.Armed = true;
  s.ArmedEvent = Event;
  s.ArmedClass = Class;
  QSet<QString> chain;
  QStringList todo{Class};
  while (!todo.isEmpty()) {
    const QString c = todo.takeFirst();
    if (chain.contains(c)) continue;
    chain.insert(c);
    todo << s.Bases.value(c);
  }
  s.Candidates.clear();
  for (const int i : s.ByEvent.value(Event))
    for (const QString& c : s.Sites[size_t(i)].Class.split(u'|'))
      if (chain.contains(c)) {
        s.Candidates.push_back(i);
        break;
      }
  for (const int i : s.Given.value(Event)) s.Candidates.push_back(i);
  ReachReadAll(s);
}

void Fired(bool Acting) {
  TReachState& s = ReachStateOfRun();
  if (!s.Measuring || !s.Armed) return;
  bool made = false;
  for (const int i : s.Candidates)
    if (ReachMadeTheFiring(s, i) && Acting) {
      ReachWrite(s, QStringLiteral("acted\t") + s.Sites[size_t(i)].Key);
      made = true;
    }
  if (!Acting || made) return;
  // No site of the handler's class or its bases made it: the sites of the
  // event in other classes that ran since the handler was armed tell
  // whether the class's chain misses a base (one of them made it) or the
  // call is one the list does not know (none ran).
  QStringList elsewhere;
  for (const int i : s.ByEvent.value(s.ArmedEvent))
    if (std::find(s.Candidates.begin(), s.Candidates.end(), i) == s.Candidates.end() &&
        ReachValue(s, s.Sites[size_t(i)]) > s.Last[size_t(i)])
      elsewhere << s.Sites[size_t(i)].Key;
  ReachWrite(s, QStringLiteral("unmade\t%1\t%2\t%3")
                    .arg(s.ArmedEvent, s.ArmedClass, elsewhere.isEmpty() ? QStringLiteral("-") : elsewhere.join(u',')));
}

void Disarmed() { ReachStateOfRun().Armed = false; }

void ProbeStarted(const QStringList& Questions) {
  TReachState& s = ReachStateOfRun();
  if (!s.Measuring) return;
  s.Probing = true;
  s.Questions.clear();
  for (const QString& q : Questions) s.Questions.insert(q.mid(q.lastIndexOf(u'.') + 1));
  ReachReadAll(s);
}

void ProbeFired(const QString& Event) {
  TReachState& s = ReachStateOfRun();
  if (!s.Measuring || !s.Probing) return;
  const QString event = Event.mid(Event.lastIndexOf(u'.') + 1);
  const bool question = s.Questions.contains(event);
  for (const auto* sites : {&s.ByEvent, &s.Given})
    for (const int i : sites->value(event))
      if (ReachMadeTheFiring(s, i) && question) ReachWrite(s, QStringLiteral("asked\t") + s.Sites[size_t(i)].Key);
}

void ProbeEnded() { ReachStateOfRun().Probing = false; }

}  // namespace lifetime::reach
