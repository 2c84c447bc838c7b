#pragma once
// The sweeps' reach: which of the library's handler call sites a case with
// an acting handler reaches (scripts/handler-reach lists the sites, maps
// each to the coverage counters that count its call, runs the sweeps in
// reach mode and checks what they found against the reasons and "not
// reached yet" files).
//
// In the coverage preset (clang's source coverage) with LIFETIME_REACH_MAP
// naming the map and LIFETIME_REACH_OUT a folder, the sweeps tell this unit
// when an acting handler is armed on an event, when it fires and when it
// acts, and when a probe with handlers on every event runs and each of them
// fires. At each firing of a handler on event E it reads the counts of the
// sites of E; a site whose count grew since it was last read made this
// firing:
//   - "acted": a site of the armed event (in the handler's class or a base)
//     that made the firing the handler acts on;
//   - "asked": a site of an event the sweep treats as a question (answered
//     without acting) that made a firing of a probe's handler.
// The calls of one site in a macro (the drop-down's grid events, each
// forwarded by a lambda the same macro makes) share one count; reading it
// at every firing, each firing takes only what grew since the last.
// An acting firing no listed site made is recorded as "unmade" (a call the
// list does not know of), with the sites of the event in other classes that
// ran since the handler was armed (one of them made it when the class's
// chain of bases misses the class that declares the site). Everywhere else (the plain and sanitizer builds,
// or without the variables) every call here does nothing.

#include <QString>
#include <QStringList>

class TComponent;

namespace lifetime::reach {

// Whether this run measures the reach; the sweeps then run one action of
// each case (the place a handler acts at does not depend on what it does).
bool Measuring();

// An acting handler on Event (the sweep's name: "OnClick", or
// "Grid.OnClick" for a handler on another control than Subject) is armed.
void Armed(const TComponent* Subject, const QString& Event);
// The same for a handler on an object that is no component (a control's
// margins, a string list), named by its class.
void ArmedOn(const QString& Class, const QString& Event);
// The armed handler fires; Acting when this is the firing it acts on (the
// call comes before it acts).
void Fired(bool Acting);
// The handler is no longer armed.
void Disarmed();

// A probe with a counting handler on every event runs; Questions are the
// events of it the sweep answers without acting.
void ProbeStarted(const QStringList& Questions);
// A probe's handler on Event fires.
void ProbeFired(const QString& Event);
void ProbeEnded();

}  // namespace lifetime::reach
