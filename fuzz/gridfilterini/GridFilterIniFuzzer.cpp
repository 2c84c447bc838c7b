// Filter INI files (the grid's SaveFilter and LoadFilter): any text read as
// an INI file and its filter items read as LoadFilter reads them.
//
// Input: the file's text (UTF-8), set into an INI object line by line.
//
// Properties checked: no more items than the last item section's number
// says, never more than the count, and no more than 256 beyond the item
// sections the file holds; every ordinal inside its enumeration and
// every column inside the 16-bit range; a count that is missing or not
// positive reads no item. Up to 64 items written back (as SaveFilter
// writes them) read into the same items.

#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz/support/FuzzSupport.h"
#include "grid/model/KitGridFilter.h"
#include "platform/rtl/IniFiles.h"

namespace {

bool Same(const TFilterIniItem& A, const TFilterIniItem& B) {
  return A.Condition == B.Condition && A.Column == B.Column && A.Operation == B.Operation && A.Method == B.Method &&
         A.CaseSensitive == B.CaseSensitive && A.Enabled == B.Enabled && A.RemoveAccented == B.RemoveAccented &&
         A.Prefix == B.Prefix && A.Suffix == B.Suffix && A.FriendlyName == B.FriendlyName &&
         A.FilterType == B.FilterType;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietMessages();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const QString text = fuzz::Utf8(Data, Size);
  TMemIniFile ini(QString{});
  ini.SetStrings(text.split(u'\n'));
  std::vector<TFilterIniItem> items;
  const bool read = ReadFilterIni(ini, items);
  const int count = ini.ReadInteger(u"FILTER"_qs, u"COUNT"_qs, -1);
  fuzz::Check(read == (count > 0), "ReadFilterIni answered against the file's count");
  if (!read) {
    fuzz::Check(items.empty(), "items read from a file without a positive count");
    return 0;
  }
  QStringList sections;
  ini.ReadSections(sections);
  qint64 last = -1;
  for (const QString& name : sections) {
    bool ok = false;
    const qint64 n = name.startsWith(u"ITEM"_qs, Qt::CaseInsensitive) ? name.mid(4).toLongLong(&ok) : -1;
    if (ok && n >= 0 && n < count) last = std::max(last, n);
  }
  fuzz::Check(qint64(items.size()) <= last + 1, "more items than the last item section asks for");
  fuzz::Check(items.size() <= size_t(count), "more items than the count");
  fuzz::Check(items.size() <= size_t(sections.size()) + 256, "more default items than missing sections may give");
  for (const TFilterIniItem& item : items) {
    fuzz::Check(item.Column >= -32768 && item.Column <= 32767, "a column outside the 16-bit range");
    fuzz::Check(item.Operation >= 0 && item.Operation <= 4, "an operation outside TFilterOperation");
    fuzz::Check(item.Method >= 0 && item.Method <= 1, "a method outside TFilterMethod");
    fuzz::Check(item.FilterType >= 0 && item.FilterType <= 9, "a type outside TFilterType");
  }
  // Written back and read again: the same items (an empty list writes a
  // count of 0, which reads as no filter). The INI object finds a section
  // by a walk over them all, so long lists of default items are left out:
  // the property is about the items' contents.
  if (items.size() > 64) return 0;
  TMemIniFile written(QString{});
  WriteFilterIni(written, items);
  std::vector<TFilterIniItem> again;
  const bool readAgain = ReadFilterIni(written, again);
  fuzz::Check(readAgain == !items.empty(), "the written filter does not read back");
  fuzz::Check(again.size() == items.size(), "the written filter reads back another number of items");
  for (size_t i = 0; i < items.size() && i < again.size(); ++i)
    fuzz::Check(Same(items[i], again[i]), "an item reads back changed");
  return 0;
}
