#pragma once
// The names of the public component references ComponentReferencesTest
// sweeps by hand (those no published table holds), as "Class.Property"
// with a note in brackets or after " and " where a case says more.

#include <QStringList>

QStringList PublicReferenceNames();
