#pragma once
// Internal to the run-time: what a file looked like on disk, so the ini files
// and the registry store can tell whether another process rewrote it since
// they read it.

#include <sys/stat.h>

#include <QFile>
#include <QString>

namespace rtl_detail {

struct FileSignature {
  bool Exists = false;
  qint64 Size = 0;
  qint64 Inode = 0;
  qint64 MTimeSec = 0;
  qint64 MTimeNSec = 0;
  qint64 CTimeSec = 0;  // changes with the permissions too
  qint64 CTimeNSec = 0;
  bool operator==(const FileSignature&) const = default;
};

inline FileSignature SignatureOf(const QString& fileName) {
  FileSignature sig;
  struct stat st {};
  if (::stat(QFile::encodeName(fileName).constData(), &st) == 0) {
    sig.Exists = true;
    sig.Size = st.st_size;
    sig.Inode = static_cast<qint64>(st.st_ino);
    sig.MTimeSec = st.st_mtim.tv_sec;
    sig.MTimeNSec = st.st_mtim.tv_nsec;
    sig.CTimeSec = st.st_ctim.tv_sec;
    sig.CTimeNSec = st.st_ctim.tv_nsec;
  }
  return sig;
}

}  // namespace rtl_detail
