// The string grid's setting groups (every persistent object the grid
// publishes, the objects they publish one level down, and the filter's
// conditions) changed by a program while the grid is shown: a setter that
// adds or takes away rows or columns, hides or shows them, or recalculates,
// tells the program (the row and column counts, the cells, the footer's
// sums, the filter, the grouping...) and goes on. A handler of what it
// tells may free the grid, free the form, or change the same setting again;
// the setter must stop on a freed grid and stay sound under a setting
// changed beneath it.
//
// The cases are generated: for each way the grid stands (plain, grouped,
// filtered, with the floating footer), each group and each of its published
// settings, each value other than the one it has (every value of an
// enumeration, a flipped boolean, each member of a set toggled, integers
// around the current one, a text), a probe with a counting handler on every
// event the grid has finds what the setter tells (or asks) while it runs;
// then each of those events gets, on a fresh grid, each kind of handler (a
// question the grid asks as the setter paints or measures gets the two
// frees), acting the first time the setter tells it and, when the setter
// tells it more than once, again on a fresh grid the last time. Run under
// the address sanitizer a read of freed memory ends the run with its report.
// Each way the grid stands is a suite of its own (Plain/..., Grouped/...).
//
// Knobs: LIFETIME_SWEEP_SETTINGS=<regex> (on "Group.Setting"),
// LIFETIME_SWEEP_EVENTS=<regex>, LIFETIME_SWEEP_VERBOSE=1 (each case named
// before it runs), LIFETIME_SWEEP_PATHS=all (every case; the sanitizer
// build runs them all, the plain build the first cases of each event and a
// fixed sample of the rest, and of the last tellings a fixed sample).

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <iostream>

#include "grid/model/KitGrid.h"
#include "grid/model/KitGridSettingGroups.h"
#include "tests/lifetime/LifetimeReach.h"
#include "tests/lifetime/LifetimeSweep.h"
#include "tests/support/SourceFolder.h"

using namespace vcltest;

namespace lifetime {
namespace {

using G = TKitStringGrid;

// ---------------------------------------------------------------------------
// The grid's events

// The events of the grid's classes as their headers declare them: a member
// "TSomethingEvent OnSomething;" inside the class, or one whose type is
// spelt out, "std::function<void(TObject* Sender, ...)> OnSomething;", also
// over several lines.
QStringList DeclaredEvents(const QString& Header, const QString& Class) {
  QFile f(testsupport::ProjectSourceFolder() + u'/' + Header);
  if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<cannot read %1>").arg(Header)};
  const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
  const QRegularExpression start(QStringLiteral("^class %1\\b[^;]*$").arg(Class));
  // The class's body without its comments, read statement by statement.
  QString body;
  bool inside = false;
  for (const QString& line : lines) {
    if (!inside) {
      inside = start.match(line).hasMatch();
      continue;
    }
    if (line.startsWith(QLatin1String("};"))) break;
    const qsizetype comment = line.indexOf(QLatin1String("//"));
    body += (comment < 0 ? line : line.left(comment)) + u' ';
  }
  // A statement's declaration starts after the last brace or access label
  // before it (an inline body's statements end in ';' too).
  static const QRegularExpression head(QStringLiteral("^.*(?:[{}]|\\b(?:public|protected|private)\\s*:(?!:))"));
  static const QRegularExpression member(QStringLiteral("^(?:T[A-Za-z0-9_]+|std::function<.*>)\\s+(On[A-Za-z0-9_]+)$"));
  QStringList events;
  for (QString statement : body.split(u';')) {
    statement.remove(head);
    if (const auto m = member.match(statement.simplified()); m.hasMatch()) events << m.captured(1);
  }
  return events;
}

TEST(LifetimeGridEventTable, ReadsTheDrawGridsEvents) {
  const QStringList declared =
      DeclaredEvents(QStringLiteral("platform/vcl/Grids.h"), QStringLiteral("TCustomDrawGrid"));
  EXPECT_TRUE(declared.contains(QStringLiteral("OnTopLeftChanged"))) << declared.join(u' ').toStdString();
  EXPECT_TRUE(declared.contains(QStringLiteral("OnSelectCell"))) << declared.join(u' ').toStdString();
}

// The grid spells the type of some events out, on one line or over several.
TEST(LifetimeGridEventTable, ReadsEventsWhoseTypeIsSpeltOut) {
  const QStringList declared = DeclaredEvents(QStringLiteral("grid/model/KitGrid.h"), QStringLiteral("TKitStringGrid"));
  for (const char* e : {"OnCanShowFixedDropDown", "OnShowFilterEdit", "OnControlEditDone", "OnControlClick",
                        "OnFixedDropDownClick", "OnSearchFooterClose"})
    EXPECT_TRUE(declared.contains(QString::fromLatin1(e))) << e << " not read in " << declared.join(u' ').toStdString();
  // Each once.
  QStringList once = declared;
  EXPECT_EQ(once.removeDuplicates(), 0) << declared.join(u' ').toStdString();
}

TEST(LifetimeGridEventTable, NamesEveryEventTheGridDeclares) {
  QStringList declared = DeclaredEvents(QStringLiteral("grid/model/BaseGrid.h"), QStringLiteral("TBaseGrid"));
  declared << DeclaredEvents(QStringLiteral("grid/model/KitGrid.h"), QStringLiteral("TKitStringGrid"));
  // The grid declares a good many: a reading that finds few read wrong.
  EXPECT_GT(declared.size(), 150);
  for (const QString& e : declared)
    EXPECT_TRUE(EveryGridEvent().contains(e)) << e.toStdString() << " is declared by the grid and missing from the table";
  for (const QString& e : EveryGridEvent().keys())
    EXPECT_TRUE(declared.contains(e)) << e.toStdString() << " is in the table and not declared by the grid";
}

// Every event of the grid, published or not, with the way a handler goes in.
struct TGridEvent {
  QString Name;
  std::function<void(TComponent*, std::function<void(TObject*)>)> Attach;
};

QList<TGridEvent> EventsOfGrid(TComponent* Grid) {
  QList<TGridEvent> events;
  QSet<QString> names;
  for (const TPropInfo* p : GetPropList(Grid)) {
    if (p->Kind() != tkMethod || !p->HasSetter()) continue;
    names << p->Name();
    events << TGridEvent{p->Name(), [p](TComponent* s, std::function<void(TObject*)> a) {
                           SetMethodProp(s, p, TMethod{nullptr, nullptr, p->PropType()->HandlerCalling(std::move(a))});
                         }};
  }
  for (auto it = EveryGridEvent().begin(); it != EveryGridEvent().end(); ++it)
    if (!names.contains(it.key())) events << TGridEvent{it.key(), it.value().Attach};
  return events;
}

// What a handler does the first time it runs.
enum class THandler { FreesGrid, FreesForm, SetsAgain };
const char* HandlerName(THandler H) {
  switch (H) {
    case THandler::FreesGrid: return "frees the grid";
    case THandler::FreesForm: return "frees the form";
    default: return "changes the same setting again";
  }
}

// Events that ask the program a question (a value, a permission, a text,
// a comparison) rather than tell it something; those that let it paint are
// no questions.
bool AsksTheProgram(const QString& Event) {
  static const QRegularExpression question(QStringLiteral("^On(Grid)?(Get|Can|Is|Has|Custom|RawCompare)"));
  return question.match(Event).hasMatch() && !Event.contains(QLatin1String("Draw"));
}

// Events a setting tells that get no acting handler, each with the reason.
// Every other event a setting tells gets one.
const QMap<QString, QString>& EventsWithoutActing() {
  static const QMap<QString, QString> events = {};
  return events;
}

// The kinds of handler an event gets. Any event a setter tells may free
// the grid or its form: the window's size (OnResize, as the scroll bars
// come and go with the rows), the scroll (OnTopLeftChanged), and a
// question the grid asks while the setter paints or measures (a cell's
// alignment, its colour) as well as what the grid tells. A question's
// handler that changes the setting it is asked under answers for a
// setting that is no longer the one being made: it gets the two frees.
QList<THandler> HandlersOf(const QString& Event) {
  if (EventsWithoutActing().contains(Event)) return {};
  if (AsksTheProgram(Event)) return {THandler::FreesGrid, THandler::FreesForm};
  return {THandler::FreesGrid, THandler::FreesForm, THandler::SetsAgain};
}

// ---------------------------------------------------------------------------
// The settings and their values

// A value of a published setting, whatever its kind.
struct TSettingValue {
  Int64 Ord = 0;
  double Float = 0;
  QString Str;
};

bool IsOrdinal(TTypeKind K) {
  return K == tkInteger || K == tkInt64 || K == tkChar || K == tkWChar || K == tkEnumeration || K == tkSet;
}
bool IsText(TTypeKind K) { return K == tkString || K == tkLString || K == tkWString || K == tkUString; }
bool IsSwept(const TPropInfo* P) {
  return P->HasGetter() && P->HasSetter() && (IsOrdinal(P->Kind()) || P->Kind() == tkFloat || IsText(P->Kind()));
}

TSettingValue Read(TObject* Object, const TPropInfo* P) {
  TSettingValue v;
  if (IsOrdinal(P->Kind())) v.Ord = P->GetOrd(Object);
  else if (P->Kind() == tkFloat) v.Float = P->GetFloat(Object);
  else v.Str = P->GetStr(Object);
  return v;
}

void Write(TObject* Object, const TPropInfo* P, const TSettingValue& V) {
  if (IsOrdinal(P->Kind())) P->SetOrd(Object, V.Ord);
  else if (P->Kind() == tkFloat) P->SetFloat(Object, V.Float);
  else P->SetStr(Object, V.Str);
}

QString Spell(const TPropInfo* P, const TSettingValue& V) {
  switch (P->Kind()) {
    case tkEnumeration: return GetEnumName(P->PropType(), int(V.Ord));
    case tkSet: return SetToString(P, V.Ord, true);
    case tkFloat: return QString::number(V.Float);
    default:
      if (IsText(P->Kind())) return u'\'' + V.Str + u'\'';
      return QString::number(V.Ord);
  }
}

// The values other than Current a person would give the setting.
QList<TSettingValue> OtherValues(const TPropInfo* P, const TSettingValue& Current) {
  QList<TSettingValue> values;
  const TTypeInfo* type = P->PropType();
  if (P->Kind() == tkEnumeration) {
    for (Int64 v = type->MinValue(); v <= type->MaxValue(); ++v)
      if (v != Current.Ord) values << TSettingValue{v, 0, QString()};
  } else if (P->Kind() == tkSet) {
    const TTypeInfo* element = type->CompType();
    for (Int64 e = element->MinValue(); e <= element->MaxValue() && e < 63; ++e)
      values << TSettingValue{Current.Ord ^ (Int64(1) << e), 0, QString()};
  } else if (IsOrdinal(P->Kind())) {
    QList<Int64> seen{Current.Ord};
    for (const Int64 v : {Current.Ord + 1, Current.Ord - 1, Int64(0), Int64(1), Int64(3), Current.Ord + 10})
      if (!seen.contains(v) && v >= type->MinValue() && v <= type->MaxValue()) {
        seen << v;
        values << TSettingValue{v, 0, QString()};
      }
  } else if (P->Kind() == tkFloat) {
    for (const double v : {Current.Float + 1, 0.0})
      if (v != Current.Float) values << TSettingValue{0, v, QString()};
  } else {
    for (const QString& v : {QStringLiteral("x"), QString()})
      if (v != Current.Str) values << TSettingValue{0, 0, v};
  }
  return values;
}

// ---------------------------------------------------------------------------
// The groups

struct TGroup {
  QString Path;
  std::function<TObject*(G*)> Get;
};

TObject* PublishedObject(TObject* Owner, const QString& Name) {
  if (!Owner) return nullptr;
  const TPropInfo* p = GetPropInfo(Owner, Name);
  return p && p->Kind() == tkClass ? GetObjectProp(Owner, p) : nullptr;
}

bool IsGroup(TObject* O) { return dynamic_cast<TPersistent*>(O) && !dynamic_cast<TComponent*>(O); }

// The grid's published persistent objects, those they publish in turn, and
// the filter's first condition (the filter is the grid's, not published).
QList<TGroup> Groups(G* Grid) {
  QList<TGroup> groups;
  for (const TPropInfo* p : GetPropList(Grid)) {
    if (p->Kind() != tkClass || !p->HasGetter()) continue;
    TObject* top = GetObjectProp(Grid, p);
    if (!IsGroup(top)) continue;
    const QString name = p->Name();
    groups << TGroup{name, [name](G* g) { return PublishedObject(g, name); }};
    for (const TPropInfo* q : GetPropList(top)) {
      if (q->Kind() != tkClass || !q->HasGetter() || !IsGroup(GetObjectProp(top, q))) continue;
      const QString inner = q->Name();
      groups << TGroup{name + u'.' + inner,
                       [name, inner](G* g) { return PublishedObject(PublishedObject(g, name), inner); }};
    }
  }
  groups << TGroup{QStringLiteral("Filter[0]"),
                   [](G* g) -> TObject* { return g->Filter()->Count() > 0 ? g->Filter()->Items(0) : nullptr; }};
  return groups;
}

// ---------------------------------------------------------------------------
// The ways the grid stands

struct TState {
  QString Name;
  std::function<void(G*)> Set;    // may be empty
  std::function<void(G*)> Shown;  // once the grid shows; may be empty
};

QList<TState> States() {
  return {
      {QStringLiteral("plain"), {}, {}},
      {QStringLiteral("grouped"), [](G* g) { g->Group(3); }, {}},
      {QStringLiteral("filtered"),
       [](G* g) {
         g->Filter()->Add(3, QStringLiteral(">310"), foNONE);
         g->SetFilterActive(true);
       },
       {}},
      // Scrolled away from its first rows: a setting that switches the
      // filter off or on scrolls back, and tells of it.
      {QStringLiteral("filtered and scrolled down"),
       [](G* g) {
         g->SetRowCount(80);
         for (int row = 24; row < 80; ++row) g->SetCells(3, row, QString::number(400 + row));
         g->Filter()->Add(3, QStringLiteral(">310"), foNONE);
         g->SetFilterActive(true);
       },
       [](G* g) {
         g->SetTopRow(g->RowCount() - 3);
         // A grid that did not scroll would not stand as this state says.
         EXPECT_GT(g->TopRow(), g->FixedRows());
       }},
      {QStringLiteral("with the floating footer"),
       [](G* g) {
         g->FloatingFooter()->SetFooterStyle(fsFixedLastRow);
         g->FloatingFooter()->SetVisible(true);
       },
       {}},
      {QStringLiteral("with a column's preview in the footer"),
       [](G* g) {
         g->FloatingFooter()->SetColumn(3);
         g->FloatingFooter()->SetFooterStyle(fsColumnPreview);
         g->FloatingFooter()->SetVisible(true);
       },
       {}},
  };
}

void PrepareGrid(TCase& c) {
  G* g = c.As<G>();
  if (!g) return;
  g->SetBounds(10, 10, 480, 340);
  g->SetColCount(7);
  g->SetRowCount(24);
  g->SetDefaultColWidth(60);
  g->SetOptions(g->Options() + TGridOptions{goEditing});
  for (int col = 1; col < 7; ++col)
    for (int row = 1; row < 24; ++row) g->SetCells(col, row, QString::number(col * 100 + row % 7 + (row > 12 ? 10 : 0)));
}

struct TSettingCase {
  int State;
  QString Group;
  const TPropInfo* Prop;
  TSettingValue Value;
  QString Event;
  int Times = 1;  // how many times the setting told it, no handler acting
};

// A setting found by the probe: its group, property and value, and the
// events it fired while it ran.
void Probe(const TState& State, int StateIndex, const TGroup& Group, TManualClock& Clock,
           const QRegularExpression& Only, QList<TSettingCase>& Cases, int& Probes) {
  std::unique_ptr<TCase> c;
  QMap<QString, int> counts;
  bool counting = false;
  auto fresh = [&]() -> TObject* {
    c.reset();
    c = std::make_unique<TCase>(ClassInfo<G>(), Clock);
    PrepareGrid(*c);
    if (State.Set) State.Set(c->As<G>());
    if (!c->Show() || !c->As<G>()) return nullptr;
    if (State.Shown) State.Shown(c->As<G>());
    for (const TGridEvent& e : EventsOfGrid(c->As<G>())) {
      int* n = &counts[e.Name];
      e.Attach(c->As<G>(), [n, &counting](TObject*) {
        if (counting) ++*n;
      });
    }
    return Group.Get(c->As<G>());
  };
  TObject* object = fresh();
  if (!object) return;
  QList<const TPropInfo*> props;
  for (const TPropInfo* p : GetPropList(object))
    if (IsSwept(p) && Only.match(Group.Path + u'.' + p->Name()).hasMatch()) props << p;
  for (const TPropInfo* p : props) {
    if (!object) object = fresh();
    if (!object) return;
    const TSettingValue original = Read(object, p);
    for (const TSettingValue& value : OtherValues(p, original)) {
      if (!object) object = fresh();
      if (!object) return;
      ++Probes;
      if (!qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_VERBOSE"))
        std::cout << "  probe: " << State.Name.toStdString() << " grid, " << Group.Path.toStdString() << '.'
                  << p->Name().toStdString() << " set to " << Spell(p, value).toStdString() << std::endl;
      for (int& n : counts) n = 0;
      counting = true;
      bool thrown = false;
      try {
        Write(object, p, value);
      } catch (const Exception&) {
        // The setter refuses the value: its choice.
        thrown = true;
      }
      counting = false;
      bool fired = false;
      for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > 0) {
          fired = true;
          Cases << TSettingCase{StateIndex, Group.Path, p, value, it.key(), it.value()};
        }
      if (fired || thrown || !c->As<G>()) {
        object = nullptr;  // a fresh grid for the next value
        continue;
      }
      try {
        Write(object, p, original);
      } catch (const Exception&) {
        object = nullptr;
      }
    }
  }
  c.reset();
}

// ---------------------------------------------------------------------------
// The sweep

// Under the sanitizers (or with LIFETIME_SWEEP_PATHS=all) every case runs;
// otherwise the first cases of each event and of each setting, and a fixed
// sample of the rest, picked by a hash of the case's name: the same cases in
// every run.
bool RunsEveryCase() { return SanitizedBuild() || qEnvironmentVariable("LIFETIME_SWEEP_PATHS") == QLatin1String("all"); }

// FNV-1a over the text: the same in every run and with every Qt.
quint32 SettingCaseHash(const QString& Text) {
  quint32 h = 2166136261u;
  for (const QChar c : Text) {
    h ^= c.unicode();
    h *= 16777619u;
  }
  return h;
}

// Whether the case named Name, the Index-th of its event, runs; the first
// case of a setting runs always, so that every setting is swept.
bool CaseChosen(const QString& Name, int Index, bool FirstOfItsSetting) {
  constexpr int kFirstCasesPerEvent = 3;
  constexpr quint32 kSampleOneIn = 8;
  return RunsEveryCase() || FirstOfItsSetting || Index < kFirstCasesPerEvent ||
         SettingCaseHash(Name) % kSampleOneIn == 0;
}

// Whether the case named Name, chosen, also runs with the handler acting on
// the last time the setting tells its event (when it tells it more than
// once): all under the sanitizers, a fixed sample otherwise.
bool LastFiringChosen(const QString& Name) {
  constexpr quint32 kSampleOneIn = 8;
  return RunsEveryCase() || SettingCaseHash(Name + QStringLiteral(" last")) % kSampleOneIn == 0;
}

// The sweep goes in suites by the way the grid stands and by a share of its
// cases (every kShares-th setting case chosen, each suite probing them all),
// so that each runs as a process of its own (side by side, and each within
// its time limit under the sanitizers). A suite's parameter is
// state * kShares + share.
constexpr int kShares = 4;
class LifetimeGridSettings : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    FPrevious = Application->OnException;
    Application->OnException = [this](TObject*, const Exception& E) { Exceptions << E.Message(); };
  }
  void TearDown() override { Application->OnException = FPrevious; }
  QStringList Exceptions;

 private:
  TExceptionEvent FPrevious;
};

TEST_P(LifetimeGridSettings, EverySettingSurvivesHandlersOfWhatItTells) {
  const QRegularExpression only(qEnvironmentVariable("LIFETIME_SWEEP_SETTINGS", QStringLiteral(".*")));
  const QRegularExpression onlyEvent(qEnvironmentVariable("LIFETIME_SWEEP_EVENTS", QStringLiteral(".*")));
  const bool verbose = !qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_VERBOSE");
  TManualClock clock;
  QElapsedTimer timer;
  timer.start();
  const QList<TState> states = States();
  const int stateIndex = GetParam() / kShares;
  const int share = GetParam() % kShares;
  // Each share probes every setting again: the plain build, quick enough in
  // one process, runs each way of standing whole in its first share.
  const int shares = SanitizedBuild() ? kShares : 1;
  if (share >= shares) GTEST_SKIP() << "the plain build sweeps this way of standing whole in its first share";
  ASSERT_LT(stateIndex, states.size());
  const TState& state = states[stateIndex];
  const bool whole =
      qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_SETTINGS") && qEnvironmentVariableIsEmpty("LIFETIME_SWEEP_EVENTS");

  // The groups, read from a grid.
  QList<TGroup> groups;
  {
    TCase c(ClassInfo<G>(), clock);
    groups = Groups(c.As<G>());
  }
  ASSERT_GT(groups.size(), 10);
  // Which settings tell what.
  QList<TSettingCase> found;
  int probes = 0;
  for (const TGroup& group : groups) Probe(state, stateIndex, group, clock, only, found, probes);
  EXPECT_TRUE(Exceptions.isEmpty()) << "probing: " << Exceptions.join(QStringLiteral("; ")).toStdString();
  Exceptions.clear();
  // An event a setting tells that gets no acting handler is named, with the
  // reason; a name the plain grid's settings tell no more goes.
  QSet<QString> told;
  for (const TSettingCase& sc : found) told << sc.Event;
  if (whole && GetParam() == 0)
    for (const QString& e : EventsWithoutActing().keys())
      EXPECT_TRUE(told.contains(e)) << e.toStdString() << " is named as told without an acting handler, and no setting tells it";

  // Each with each kind of handler, acting on the first time the setting
  // tells the event and, when it tells it more than once, on the last.
  int cases = 0, lastFirings = 0;
  QSet<QString> events, settings, seen;
  if (verbose) std::cout << "  " << found.size() << " settings telling an event found" << std::endl;
  QMap<QString, int> perEvent;  // the cases of each event so far
  int chosen = 0;               // the setting cases chosen so far, of every share
  for (const TSettingCase& sc : found) {
    if (!onlyEvent.match(sc.Event).hasMatch() || HandlersOf(sc.Event).isEmpty()) continue;
    const QString setting = sc.Group + u'.' + sc.Prop->Name();
    const QString name = state.Name + u'.' + setting + u'=' + Spell(sc.Prop, sc.Value) + u'.' + sc.Event;
    if (!CaseChosen(name, perEvent[sc.Event]++, !seen.contains(setting))) continue;
    seen << setting;
    if (chosen++ % shares != share) continue;
    events << sc.Event;
    settings << setting;
    QList<int> actOn{1};
    if (sc.Times > 1 && LastFiringChosen(name)) actOn << sc.Times;
    for (const int firing : actOn)
      for (const THandler kind : HandlersOf(sc.Event)) {
        // Measuring the reach, one kind of handler tells where it acts.
        if (reach::Measuring() && kind != HandlersOf(sc.Event).first()) continue;
        const QString where = QStringLiteral("%1 grid, %2.%3 set to %4, a handler of %5 that %6")
                                  .arg(state.Name, sc.Group, sc.Prop->Name(), Spell(sc.Prop, sc.Value), sc.Event,
                                       QLatin1String(HandlerName(kind))) +
                              (firing > 1 ? QStringLiteral(" on the last of its %1 tellings").arg(firing) : QString());
        ++cases;
        if (firing > 1) ++lastFirings;
        if (verbose) std::cout << "  #" << cases << " " << where.toStdString() << std::endl;
        TCase c(ClassInfo<G>(), clock);
        PrepareGrid(c);
        if (state.Set) state.Set(c.As<G>());
        ASSERT_TRUE(c.Show()) << where.toStdString();
        if (state.Shown) state.Shown(c.As<G>());
        G* grid = c.As<G>();
        TGroup group;
        for (const TGroup& g : groups)
          if (g.Path == sc.Group) group = g;
        TObject* object = group.Get(grid);
        ASSERT_NE(object, nullptr) << where.toStdString();
        const TSettingValue original = Read(object, sc.Prop);
        struct TArm {
          int Fired = 0;
          int ArmedFirings = 0;  // while the setter runs
          int ActOn = 1;
          bool Armed = false, Done = false;
        } arm;
        arm.ActOn = firing;
        TArm* a = &arm;
        TCase* theCase = &c;
        const TPropInfo* prop = sc.Prop;
        for (const TGridEvent& e : EventsOfGrid(grid)) {
          if (e.Name != sc.Event) continue;
          e.Attach(grid, [a, theCase, kind, object, prop, original](TObject*) {
            ++a->Fired;
            if (!a->Armed || a->Done) return;
            if (++a->ArmedFirings < a->ActOn) {
              reach::Fired(false);
              return;
            }
            a->Done = true;
            reach::Fired(true);
            switch (kind) {
              case THandler::FreesGrid: delete theCase->As<G>(); break;
              case THandler::FreesForm: theCase->FreeForm(); break;
              case THandler::SetsAgain: Write(object, prop, original); break;
            }
          });
        }
        arm.Armed = true;
        reach::Armed(grid, sc.Event);
        try {
          Write(object, sc.Prop, sc.Value);
        } catch (const Exception& e) {
          ADD_FAILURE() << where.toStdString() << ": " << e.Message().toStdString();
        }
        arm.Armed = false;
        reach::Disarmed();
        if (arm.Fired == 0) ADD_FAILURE() << where.toStdString() << ": the setting did not tell it this time";
        else if (arm.ActOn > 1 && arm.ArmedFirings < arm.ActOn)
          ADD_FAILURE() << where.toStdString() << ": the setting told it " << arm.ArmedFirings << " times this time";
        if (kind != THandler::SetsAgain) EXPECT_EQ(c.As<G>(), nullptr) << where.toStdString();
        // What is left goes on: the grid (if there) painted, clicked, typed
        // into, then the form goes.
        c.Settle(100);
        if (G* g = c.As<G>()) {
          const TRect r = g->CellRect(2, 2);
          Click(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
          c.Settle(400);
          if (c.As<G>()) Key(VK_DOWN);
          if (c.As<G>()) Type(QStringLiteral("7"));
          if (c.As<G>()) Key(VK_RETURN);
          c.Settle(100);
        }
        c.FreeForm();
        Pump();
        for (const QString& ex : Exceptions) ADD_FAILURE() << where.toStdString() << ": " << ex.toStdString();
        Exceptions.clear();
      }
  }
  std::cout << "[ lifetime ] grid settings, " << state.Name.toStdString() << " grid (share " << share + 1 << " of " << shares
            << "): " << groups.size() << " groups, "
            << probes << " values probed, " << settings.size() << " settings telling " << events.size() << " events, "
            << cases << " cases (" << lastFirings << " on a last telling) in " << timer.elapsed() << " ms" << std::endl;
  if (whole && share == 0) {
    // The settings that change the rows are among them, in the ways of
    // standing where they do.
    struct TTells {
      int State;
      const char* Setting;
      const char* Event;
    };
    static const TTells kTells[] = {
        {2, "FilterEdit.Enabled", "OnRowCountChange"},
        {2, "FilterEdit.Enabled", "OnCellsChanged"},
        {4, "FloatingFooter.FooterStyle", "OnRowCountChange"},
        {4, "FloatingFooter.FooterStyle", "OnCellsChanged"},
        {5, "FloatingFooter.Visible", "OnRowCountChange"},
    };
    for (const TTells& t : kTells) {
      const QString setting = QString::fromLatin1(t.Setting);
      if (t.State != stateIndex) continue;
      const bool told = std::any_of(found.begin(), found.end(), [&](const TSettingCase& sc) {
        return sc.Group + u'.' + sc.Prop->Name() == setting && sc.Event == QLatin1String(t.Event);
      });
      EXPECT_TRUE(told) << t.Setting << " tells no " << t.Event;
    }
  }
}

// The suites: for each way the grid stands (States(), in its order), one
// for each share of its cases.
#define LIFETIME_SETTINGS_SUITES(Name, State)                                                         \
  INSTANTIATE_TEST_SUITE_P(Name##1, LifetimeGridSettings, ::testing::Values((State) * kShares + 0)); \
  INSTANTIATE_TEST_SUITE_P(Name##2, LifetimeGridSettings, ::testing::Values((State) * kShares + 1)); \
  INSTANTIATE_TEST_SUITE_P(Name##3, LifetimeGridSettings, ::testing::Values((State) * kShares + 2)); \
  INSTANTIATE_TEST_SUITE_P(Name##4, LifetimeGridSettings, ::testing::Values((State) * kShares + 3))
LIFETIME_SETTINGS_SUITES(Plain, 0);
LIFETIME_SETTINGS_SUITES(Grouped, 1);
LIFETIME_SETTINGS_SUITES(Filtered, 2);
LIFETIME_SETTINGS_SUITES(FilteredScrolledDown, 3);
LIFETIME_SETTINGS_SUITES(FloatingFooter, 4);
LIFETIME_SETTINGS_SUITES(ColumnPreviewFooter, 5);
#undef LIFETIME_SETTINGS_SUITES

TEST(LifetimeGridSettingsSuites, OneSuiteForEveryWayTheGridStandsAndEveryShareOfTheGroups) {
  // The suites above name the states by index and the shares by number: one
  // suite for each pair, none missing and none twice.
  static_assert(kShares == 4, "the suites above instantiate four shares of each state");
  const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
  QStringList params;
  for (int i = 0; i < unit->total_test_suite_count(); ++i) {
    const ::testing::TestSuite* suite = unit->GetTestSuite(i);
    if (!QString::fromLatin1(suite->name()).endsWith(QLatin1String("/LifetimeGridSettings"))) continue;
    for (int t = 0; t < suite->total_test_count(); ++t)
      params << QString::fromLatin1(suite->GetTestInfo(t)->value_param());
  }
  QStringList want;
  for (int p = 0; p < States().size() * kShares; ++p) want << QString::number(p);
  params.sort();
  want.sort();
  EXPECT_EQ(params.join(u' ').toStdString(), want.join(u' ').toStdString());
}

}  // namespace
}  // namespace lifetime
