#pragma once
// What the stream tests of the drop-downs share: the bytes a memory stream
// holds and a property name as a stream writes it.

#include <QByteArray>
#include <cstring>

#include "platform/rtl/Streams.h"

namespace droptest {

// The bytes written to the stream so far.
inline QByteArray StreamBytes(TMemoryStream& Stream) {
  return QByteArray(static_cast<const char*>(Stream.Memory()), int(Stream.Size()));
}

// The property name as the stream writes it: its length byte first.
inline QByteArray StreamName(const char* Name) { return char(std::strlen(Name)) + QByteArray(Name); }

}  // namespace droptest
