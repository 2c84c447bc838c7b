#pragma once
// The classes registered by name for streaming (see TypInfo.h), for code
// that goes over all of them, such as a check that every registered
// component class writes and reads back whole.

#include <QList>

class TClassInfo;

// Every class a name lookup (GetClass, FindClass) finds at the moment of the
// call, once each, sorted by name.
QList<const TClassInfo*> RegisteredClasses();
