// TStrings and TStringList.

#include "platform/rtl/StringList.h"

#include <QStringList>
#include <memory>
#include <vector>

#include "platform/rtl/ClassesPrivate.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/ObjectWatch.h"
#include "platform/rtl/Streams.h"

namespace {

// Maps any int to -1, 0 or 1, for example -7 to -1, so the code-unit tie-break below returns the
// same range as the locale comparisons.
int CompareSign(int value) { return (value > 0) - (value < 0); }

// Locale order; ties between strings that differ in more than case are
// broken by code units (see StringList.h).
int LocaleCompare(const QString& s1, const QString& s2, bool caseSensitive) {
  // AnsiCompareStr and AnsiCompareText already return -1, 0 or 1. Only when the collator calls two
  // strings equal does the code-unit comparison decide, using the same case rule.
  // Case-insensitively, "a" and "A" still come out equal.
  const int byLocale = caseSensitive ? AnsiCompareStr(s1, s2) : AnsiCompareText(s1, s2);
  if (byLocale != 0) return byLocale;
  return CompareSign(QString::compare(s1, s2, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive));
}

// True for the space and every code unit below it. No-break spaces and other Unicode blanks do not
// count.
bool IsBlankOrControl(QChar c) { return c.unicode() <= u' '; }

}  // namespace

// ---------------------------------------------------------------------------
// TStringItemBlocks

namespace classes_detail {

// FStarts holds the list index of each block's first item, in ascending order, and FStarts[0] is
// 0. upper_bound finds the first block that starts after Index, and the one before it holds the
// item. With starts {0, 100, 250} and Index 120, it stops at 250, giving block 1, offset 20. This
// needs at least one block and Index >= 0.
std::pair<size_t, qsizetype> TStringItemBlocks::Locate(qsizetype Index) const {
  const auto next = std::upper_bound(FStarts.begin(), FStarts.end(), Index);
  const auto block = static_cast<size_t>(next - FStarts.begin()) - 1;
  return {block, Index - FStarts[block]};
}

// The const read goes through QList::at; callers such as TStringList::Get range-check the index
// first.
const TStringItem& TStringItemBlocks::At(qsizetype Index) const {
  const auto [block, offset] = Locate(Index);
  return FBlocks[block].at(offset);
}

TStringItem& TStringItemBlocks::Ref(qsizetype Index) {
  const auto [block, offset] = Locate(Index);
  return FBlocks[block][offset];
}

// Appending (Index == FCount) goes straight to the end of the last block. The first insert into an
// empty container creates the single block starting at 0.
void TStringItemBlocks::Insert(qsizetype Index, TStringItem Item) {
  if (FBlocks.empty()) {
    FBlocks.emplace_back();
    FStarts.push_back(0);
  }
  size_t block;
  qsizetype offset;
  if (Index == FCount) {
    block = FBlocks.size() - 1;
    offset = FBlocks[block].size();
  } else {
    std::tie(block, offset) = Locate(Index);
  }
  QList<TStringItem>& items = FBlocks[block];
  items.insert(offset, std::move(Item));
  // Every later block now starts one item further on.
  for (size_t b = block + 1; b < FStarts.size(); ++b) ++FStarts[b];
  ++FCount;
  // A block that has grown past twice kBlockSize is split. Its first kBlockSize items stay, and
  // the rest move to a new block just after it, starting kBlockSize later. A block of 2k+1 items
  // becomes k and k+1.
  if (items.size() > 2 * kBlockSize) {
    QList<TStringItem> tail(std::make_move_iterator(items.begin() + kBlockSize),
                            std::make_move_iterator(items.end()));
    items.resize(kBlockSize);
    const qsizetype tailStart = FStarts[block] + kBlockSize;
    FBlocks.insert(FBlocks.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::move(tail));
    FStarts.insert(FStarts.begin() + static_cast<std::ptrdiff_t>(block) + 1, tailStart);
  }
}

// A block that becomes empty is erased, so no empty blocks remain. Shifting then starts at that
// same position, which now holds the next block. This keeps FStarts[0] at 0: when block 0 held one
// item, the old second start of 1 drops to 0.
TStringItem TStringItemBlocks::Take(qsizetype Index) {
  const auto [block, offset] = Locate(Index);
  QList<TStringItem>& items = FBlocks[block];
  TStringItem result = std::move(items[offset]);
  items.remove(offset);
  --FCount;
  size_t firstToShift = block + 1;
  if (items.isEmpty()) {
    FBlocks.erase(FBlocks.begin() + static_cast<std::ptrdiff_t>(block));
    FStarts.erase(FStarts.begin() + static_cast<std::ptrdiff_t>(block));
    firstToShift = block;
  }
  for (size_t b = firstToShift; b < FStarts.size(); ++b) --FStarts[b];
  return result;
}

// Copies all items in list order across the blocks.
QList<TStringItem> TStringItemBlocks::ToList() const {
  QList<TStringItem> result;
  result.reserve(FCount);
  for (const QList<TStringItem>& items : FBlocks) result.append(items);
  return result;
}

// A single block is swapped out whole; several blocks are moved item by item into one list. In
// both cases the container is left empty with no blocks.
QList<TStringItem> TStringItemBlocks::TakeAll() {
  QList<TStringItem> result;
  if (FBlocks.size() == 1) {
    result.swap(FBlocks.front());
  } else {
    result.reserve(FCount);
    for (QList<TStringItem>& items : FBlocks)
      for (TStringItem& item : items) result.append(std::move(item));
  }
  FBlocks.clear();
  FStarts.clear();
  FCount = 0;
  return result;
}

// Rebuilds blocks of kBlockSize items, with only the last one possibly shorter. An empty list
// leaves no blocks at all. Items are moved out of the argument.
void TStringItemBlocks::Assign(QList<TStringItem> Items) {
  FBlocks.clear();
  FStarts.clear();
  FCount = Items.size();
  for (qsizetype start = 0; start < FCount; start += kBlockSize) {
    const qsizetype end = std::min(start + kBlockSize, FCount);
    FBlocks.emplace_back(std::make_move_iterator(Items.begin() + start),
                         std::make_move_iterator(Items.begin() + end));
    FStarts.push_back(start);
  }
}

// Only records the value; storage is not reserved.
void TStringItemBlocks::SetCapacity(qsizetype Value) {
  // Blocks grow as needed; the value is kept for Capacity.
  FCapacity = Value;
}

}  // namespace classes_detail

// ---------------------------------------------------------------------------
// TStrings

namespace {

// Runs Call (the telling of a change to come) and answers whether Strings
// is still there: a string list's OnChanging may free it, and the change
// then changes nothing.
template <class F>
bool StringsOutlive(const TStrings* Strings, F&& Call) {
  // The watch is taken before Call runs, so a free inside the handler is seen afterwards.
  const TObjectWatch watch(Strings);
  Call();
  return !watch.Freed();
}

}  // namespace

// Formats Msg with Data as its single argument and throws EStringListError; it never returns.
void TStrings::Error(const char* Msg, int Data) const {
  throw EStringListError(MessageText(Msg, {QString::number(Data)}));
}

// The base order is the locale's, ignoring case; TStringList overrides this to honour its own case
// setting.
int TStrings::CompareStrings(const QString& S1, const QString& S2) const {
  return LocaleCompare(S1, S2, false);
}

// Appends through the virtual Insert and reports the index it asked for.
int TStrings::Add(const QString& S) {
  const int index = GetCount();
  Insert(index, S);
  return index;
}

// The object is stored by index after the string is added, so the position Add returns must be
// where the string really went.
int TStrings::AddObject(const QString& S, TObject* AObject) {
  const int index = Add(S);
  PutObject(index, AObject);
  return index;
}

void TStrings::InsertObject(int Index, const QString& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

// The base version replaces a line by deleting and reinserting it, carrying the line's object
// over.
void TStrings::Put(int Index, const QString& S) {
  TObject* object = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, object);
}

void TStrings::AddStrings(TStrings* Strings) {
  if (Strings == nullptr) return;
  // If an OnChanging handler frees the list during BeginUpdate, nothing is added. The try/catch
  // here and in the methods below keeps BeginUpdate and EndUpdate balanced when an edit throws.
  if (!StringsOutlive(this, [this] { BeginUpdate(); })) return;
  try {
    // The count is taken first so that adding a list to itself ends.
    const int count = Strings->Count();
    for (int i = 0; i < count; ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::Exchange(int Index1, int Index2) {
  if (!StringsOutlive(this, [this] { BeginUpdate(); })) return;
  try {
    // Both values of Index1 are saved first because Put and PutObject on Index1 overwrite them.
    TObject* tempObject = GetObject(Index1);
    const QString tempString = Get(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, tempString);
    PutObject(Index2, tempObject);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  if (!StringsOutlive(this, [this] { BeginUpdate(); })) return;
  try {
    const QString tempString = Get(CurIndex);
    TObject* tempObject = GetObject(CurIndex);
    // The object is cleared before Delete, so a list that frees owned objects on delete does not
    // free the one being moved.
    PutObject(CurIndex, nullptr);
    Delete(CurIndex);
    InsertObject(NewIndex, tempString, tempObject);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Linear search with the virtual CompareStrings, so case rules follow the concrete list. Returns
// the first match or -1.
int TStrings::IndexOf(const QString& S) const {
  const int count = GetCount();
  for (int i = 0; i < count; ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

// A line's name is the text before its first separator. Lines without a separator never match,
// even for an empty Name.
int TStrings::IndexOfName(const QString& Name) const {
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    const QString s = Get(i);
    const qsizetype p = s.indexOf(FNameValueSeparator);
    if (p >= 0 && CompareStrings(s.left(p), Name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(TObject* AObject) const {
  const int count = GetCount();
  for (int i = 0; i < count; ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

// Compares strings by exact code units, ignoring objects and CompareStrings. A null list is never
// equal.
bool TStrings::Equals(TStrings* Strings) const {
  if (Strings == nullptr) return false;
  const int count = GetCount();
  if (count != Strings->GetCount()) return false;
  for (int i = 0; i < count; ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

// Only the outermost call notifies, and it does so before the count rises. If the handler freed
// the list, the function returns without touching its members.
void TStrings::BeginUpdate() {
  if (FUpdateCount == 0) {
    // Tells the change to come (a string list's OnChanging), whose handler
    // may free the list.
    const TObjectWatch watch(this);
    SetUpdateState(true);
    if (watch.Freed()) return;
  }
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  // Unbalanced extra calls are ignored. Notification happens only when the count drops back to
  // zero.
  if (FUpdateCount == 0) return;
  --FUpdateCount;
  if (FUpdateCount == 0) SetUpdateState(false);
}

QString TStrings::GetTextStr() const {
  const int count = GetCount();
  QString result;
  for (int i = 0; i < count; ++i) {
    result += Get(i);
    // A break goes between lines, and after the last line only when FTrailingLineBreak is set.
    // With a CRLF break and a trailing break, ["a","b"] gives "a\r\nb\r\n". An empty list always
    // gives an empty string.
    if (i < count - 1 || FTrailingLineBreak) result += FLineBreak;
  }
  return result;
}

void TStrings::SetTextStr(const QString& Value) {
  if (!StringsOutlive(this, [this] { BeginUpdate(); })) return;
  try {
    Clear();
    const qsizetype length = Value.size();
    qsizetype p = 0;
    // With a CRLF break, a CR, an LF or a CRLF each ends a line, and a final break adds no empty
    // line. "a\n\nb" gives "a", "", "b", and "a\r\r" gives "a", "".
    if (FLineBreak == QStringLiteral("\r\n")) {
      while (p < length) {
        const qsizetype start = p;
        while (p < length && Value.at(p) != u'\r' && Value.at(p) != u'\n') ++p;
        Add(Value.mid(start, p - start));
        if (p < length && Value.at(p) == u'\r') ++p;
        if (p < length && Value.at(p) == u'\n') ++p;
      }
    } else if (FLineBreak.isEmpty()) {
      // Without a break the whole text is one line. Empty text gives no lines.
      if (length > 0) Add(Value);
    } else {
      // Splits on the exact break string. With break "|", the text "a||" gives "a", "" because
      // only a break ending the text adds no line.
      while (p < length) {
        qsizetype next = Value.indexOf(FLineBreak, p);
        if (next < 0) next = length;
        Add(Value.mid(p, next - p));
        p = next < length ? next + FLineBreak.size() : length;
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

QString TStrings::JoinDelimited(QChar delimiter, QChar quote) const {
  const int count = GetCount();
  // A lone empty item is written as two quote characters, so reading the text back yields one
  // empty item rather than none.
  if (count == 1 && Get(0).isEmpty()) return QString(2, quote);
  QString result;
  for (int i = 0; i < count; ++i) {
    const QString s = Get(i);
    bool needsQuotes = false;
    for (QChar c : s) {
      // An item is quoted, with its quote characters doubled, if it holds the quote or the
      // delimiter. Unless FStrictDelimiter is set, a blank or control character also triggers
      // quoting. For example, ["a", "x y"] gives a,"x y".
      if (c == quote || c == delimiter || (!FStrictDelimiter && IsBlankOrControl(c))) {
        needsQuotes = true;
        break;
      }
    }
    if (i > 0) result += delimiter;
    result += needsQuotes ? AnsiQuotedStr(s, quote) : s;
  }
  return result;
}

void TStrings::SplitDelimited(const QString& Value, QChar delimiter, QChar quote) {
  const qsizetype length = Value.size();
  // Reading past the end yields a null QChar, so the doubled-quote lookahead needs no bounds
  // check.
  auto at = [&](qsizetype i) { return i < length ? Value.at(i) : QChar(); };
  auto skipBlanks = [&](qsizetype& p) {
    // Without FStrictDelimiter, blanks and control characters around items are skipped and also
    // end an unquoted item. So "a b,c" gives "a", "b", "c".
    if (!FStrictDelimiter)
      while (p < length && IsBlankOrControl(Value.at(p))) ++p;
  };
  if (!StringsOutlive(this, [this] { BeginUpdate(); })) return;
  try {
    Clear();
    qsizetype p = 0;
    skipBlanks(p);
    while (p < length) {
      QString s;
      if (Value.at(p) == quote) {
        // A quoted item: doubled quote characters stand for one; an
        // unterminated one runs to the end of the text.
        ++p;
        while (p < length) {
          if (Value.at(p) == quote) {
            if (at(p + 1) == quote) {
              s += quote;
              p += 2;
              continue;
            }
            ++p;
            break;
          }
          s += Value.at(p++);
        }
      } else {
        // An unquoted item may be empty: "a,,b" gives "a", "", "b".
        const qsizetype start = p;
        while (p < length && Value.at(p) != delimiter &&
               (FStrictDelimiter || !IsBlankOrControl(Value.at(p))))
          ++p;
        s = Value.mid(start, p - start);
      }
      // Text right after a closing quote starts the next item, so "\"a\"b" gives "a" and "b".
      Add(s);
      skipBlanks(p);
      if (p < length && Value.at(p) == delimiter) {
        // A delimiter that ends the text adds a final empty item: "a," gives "a", "".
        if (p + 1 == length) Add(QString());
        ++p;
        skipBlanks(p);
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

QString TStrings::DelimitedText() const { return JoinDelimited(FDelimiter, FQuoteChar); }

void TStrings::SetDelimitedText(const QString& Value) {
  SplitDelimited(Value, FDelimiter, FQuoteChar);
}

// Fixed comma and double quote, but FStrictDelimiter still applies.
QString TStrings::CommaText() const { return JoinDelimited(u',', u'"'); }

void TStrings::SetCommaText(const QString& Value) { SplitDelimited(Value, u',', u'"'); }

QString TStrings::Names(int Index) const {
  const QString s = Get(Index);
  const qsizetype p = s.indexOf(FNameValueSeparator);
  // A line "=x" and a line with no separator both give an empty name.
  return p >= 0 ? s.left(p) : QString();
}

// A missing name gives the same empty result as an empty value.
QString TStrings::Values(const QString& Name) const { return ValueFromIndex(IndexOfName(Name)); }

void TStrings::SetValues(const QString& Name, const QString& Value) {
  const int index = IndexOfName(Name);
  // An empty value removes the named line instead of storing "Name=".
  if (Value.isEmpty()) {
    if (index >= 0) Delete(index);
    return;
  }
  const QString line = Name + FNameValueSeparator + Value;
  if (index < 0)
    Add(line);  // one step, so a sorted list takes it in its place
  else
    Put(index, line);
}

QString TStrings::ValueFromIndex(int Index) const {
  if (Index < 0) return QString();
  const QString s = Get(Index);
  const qsizetype p = s.indexOf(FNameValueSeparator);
  // Everything after the first separator, so with "=" the line "a=b=c" has the value "b=c".
  return p >= 0 ? s.mid(p + 1) : QString();
}

TEncoding* TStrings::DefaultEncoding() const {
  // Falls back to TEncoding::Default() when no default encoding has been set.
  return FDefaultEncoding != nullptr ? FDefaultEncoding : TEncoding::Default();
}

void TStrings::LoadFromStream(TStream* Stream, TEncoding* Encoding) {
  if (!StringsOutlive(this, [this] { BeginUpdate(); })) return;
  try {
    // Reads from the stream's current position to its end, keeping only the bytes Read reports.
    const Int64 available = Stream->Size() - Stream->Position();
    TBytes buffer;
    if (available > 0) {
      buffer.resize(static_cast<qsizetype>(available));
      buffer.resize(static_cast<qsizetype>(Stream->Read(buffer.data(), available)));
    }
    // The result is the number of leading bytes skipped before decoding. The encoding then used is
    // also kept through SetEncoding.
    const int preamble = TEncoding::GetBufferEncoding(buffer, Encoding, DefaultEncoding());
    SetEncoding(Encoding);
    // SetTextStr nests inside this update, so its own BeginUpdate only raises the count.
    SetTextStr(Encoding->GetString(buffer.mid(preamble)));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::LoadFromFile(const QString& FileName, TEncoding* Encoding) {
  // The stream lives only for this call.
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream, Encoding);
}

void TStrings::SaveToStream(TStream* Stream, TEncoding* Encoding) {
  // The encoding is chosen in order: the argument, then the list's own encoding, then
  // DefaultEncoding.
  if (Encoding == nullptr) Encoding = FEncoding;
  if (Encoding == nullptr) Encoding = DefaultEncoding();
  const TBytes buffer = Encoding->GetBytes(GetTextStr());
  // A byte-order mark is written only when FWriteBOM is set and the encoding has a preamble.
  if (FWriteBOM) {
    const TBytes preamble = Encoding->GetPreamble();
    if (!preamble.isEmpty()) Stream->WriteBuffer(preamble.constData(), preamble.size());
  }
  Stream->WriteBuffer(buffer.constData(), buffer.size());
}

void TStrings::SaveToFile(const QString& FileName, TEncoding* Encoding) {
  TFileStream stream(FileName, fmCreate);
  SaveToStream(&stream, Encoding);
}

void TStrings::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TStrings*>(Source);
  if (source == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // Assigning a list to itself does nothing. Otherwise Clear would empty the source before
  // copying.
  if (source == this) return;
  if (!StringsOutlive(this, [this] { BeginUpdate(); })) return;
  try {
    Clear();
    // Formatting settings are copied before the lines, and the fields are set directly.
    FDefaultEncoding = source->FDefaultEncoding;
    FEncoding = source->FEncoding;
    FLineBreak = source->FLineBreak;
    FTrailingLineBreak = source->FTrailingLineBreak;
    FDelimiter = source->FDelimiter;
    FQuoteChar = source->FQuoteChar;
    FNameValueSeparator = source->FNameValueSeparator;
    FStrictDelimiter = source->FStrictDelimiter;
    FWriteBOM = source->FWriteBOM;
    AddStrings(source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Lines are written as a list of strings under "Strings". The final argument is whether the list
// had lines when this ran.
void TStrings::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  Filer->DefineProperty(
      QStringLiteral("Strings"),
      [this](TReader* Reader) {
        // Read whole before anything changes: a damaged list leaves the
        // lines as they were.
        QStringList lines;
        Reader->ReadListBegin();
        while (!Reader->EndOfList()) lines.append(Reader->ReadString());
        Reader->ReadListEnd();
        if (!StringsOutlive(this, [this] { BeginUpdate(); })) return;
        try {
          Clear();
          for (const QString& line : lines) Add(line);
        } catch (...) {
          EndUpdate();
          throw;
        }
        EndUpdate();
      },
      [this](TWriter* Writer) {
        Writer->WriteListBegin();
        // Count() is read again on each pass.
        for (int i = 0; i < Count(); ++i) Writer->WriteString(Get(i));
        Writer->WriteListEnd();
      },
      Count() > 0);
}

// ---------------------------------------------------------------------------
// TStringList

TStringList::~TStringList() {
  // The list is reported gone to TObjectWatch before anything else, so a watch taken in
  // StringsOutlive or BeginUpdate can see a free from inside a handler. Handlers are cleared so no
  // event fires during teardown. Owned objects are deleted after the items leave the list.
  TObjectWatch::Gone(this);
  OnChange = nullptr;
  OnChanging = nullptr;
  if (FOwnsObjects)
    for (const TStringItem& item : FList.TakeAll()) delete item.FObject;
}

void TStringList::CheckIndex(int Index) const {
  // Valid indexes run from 0 to Count-1. The offending index goes into the message.
  if (Index < 0 || Index >= GetCount()) Error(RtlConsts::SListIndexError, Index);
}

void TStringList::Changed() {
  // Both events are silent while an update is open, so edits between BeginUpdate and EndUpdate
  // fire no events of their own.
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating) {
  // BeginUpdate calls this before raising the count, and EndUpdate calls it after lowering it to
  // zero. UpdateCount() is therefore 0 in both cases, and Changing and Changed each fire once.
  if (Updating)
    Changing();
  else
    Changed();
}

int TStringList::CompareStrings(const QString& S1, const QString& S2) const {
  // Honours FCaseSensitive. Find, IndexOf and sorting all order by this.
  return LocaleCompare(S1, S2, FCaseSensitive);
}

QString TStringList::Get(int Index) const {
  CheckIndex(Index);
  return FList.At(Index).FString;
}

TObject* TStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return FList.At(Index).FObject;
}

void TStringList::Put(int Index, const QString& S) {
  // The sorted check and the index check come before Changing, so a refused edit fires no event.
  if (FSorted) Error(RtlConsts::SSortedListError, 0);
  CheckIndex(Index);
  if (!StringsOutlive(this, [this] { Changing(); })) return;
  FList.Ref(Index).FString = S;
  Changed();
}

void TStringList::PutObject(int Index, TObject* AObject) {
  // Objects can be changed on a sorted list because the order depends only on the strings.
  CheckIndex(Index);
  if (!StringsOutlive(this, [this] { Changing(); })) return;
  FList.Ref(Index).FObject = AObject;
  Changed();
}

void TStringList::DoSetCapacity(int NewCapacity) {
  // The capacity cannot go below the current count.
  if (NewCapacity < GetCount()) Error(RtlConsts::SListCapacityError, NewCapacity);
  FList.SetCapacity(NewCapacity);
}

int TStringList::Add(const QString& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const QString& S, TObject* AObject) {
  int index = GetCount();
  // An unsorted list always appends, because Find is skipped. A sorted list inserts at the
  // position Find reports.
  if (FSorted && Find(S, index)) {
    switch (FDuplicates) {
      case dupIgnore:
        // The existing index is returned, and the new object is not stored.
        return index;
      case dupError:
        // Error always throws, so this case never reaches dupAccept.
        Error(RtlConsts::SDuplicateString, 0);
      case dupAccept:
        break;
    }
  }
  // InsertItem skips InsertObject's sorted-list refusal.
  InsertItem(index, S, AObject);
  return index;
}

void TStringList::Insert(int Index, const QString& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const QString& S, TObject* AObject) {
  if (FSorted) Error(RtlConsts::SSortedListError, 0);
  // Index may equal Count, which appends.
  if (Index < 0 || Index > GetCount()) Error(RtlConsts::SListIndexError, Index);
  InsertItem(Index, S, AObject);
}

// No range checks here; every caller checks first.
void TStringList::InsertItem(int Index, const QString& S, TObject* AObject) {
  if (!StringsOutlive(this, [this] { Changing(); })) return;
  FList.Insert(Index, TStringItem{S, AObject});
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  if (!StringsOutlive(this, [this] { Changing(); })) return;
  // The item leaves the list before an owned object is deleted, and both happen before Changed.
  TObject* object = FList.Take(Index).FObject;
  if (FOwnsObjects) delete object;
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list fires no events.
  if (FList.Count() == 0) return;
  if (!StringsOutlive(this, [this] { Changing(); })) return;
  // All items leave the list first, so it is already empty while owned objects are deleted.
  const QList<TStringItem> items = FList.TakeAll();
  FList.SetCapacity(0);
  if (FOwnsObjects)
    for (const TStringItem& item : items) delete item.FObject;
  Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
  if (FSorted) Error(RtlConsts::SSortedListError, 0);
  CheckIndex(Index1);
  CheckIndex(Index2);
  if (!StringsOutlive(this, [this] { Changing(); })) return;
  // Strings and objects swap together, and ownership is unchanged.
  std::swap(FList.Ref(Index1), FList.Ref(Index2));
  Changed();
}

void TStringList::Move(int CurIndex, int NewIndex) {
  if (FSorted) Error(RtlConsts::SSortedListError, 0);
  CheckIndex(CurIndex);
  // Both indexes must be existing positions. NewIndex counts after the removal, so a, b, c with
  // Move(0, 2) gives b, c, a.
  CheckIndex(NewIndex);
  if (CurIndex == NewIndex) return;
  if (!StringsOutlive(this, [this] { Changing(); })) return;
  FList.Insert(NewIndex, FList.Take(CurIndex));
  Changed();
}

// A binary search that is only meaningful on a list in CompareStrings order. On a match it keeps
// narrowing to the left. With dupAccept the result is the first equal item: for "b" in a, b, b, c
// that is index 1. Otherwise low is pinned to the matching middle, which ends the loop there. When
// nothing matches, Index is the insertion point: "bb" in a, b, c gives 2.
bool TStringList::Find(const QString& S, int& Index) const {
  bool found = false;
  int low = 0;
  int high = GetCount() - 1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const int c = CompareStrings(FList.At(middle).FString, S);
    if (c < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
      if (c == 0) {
        found = true;
        if (FDuplicates != dupAccept) low = middle;
      }
    }
  }
  Index = low;
  return found;
}

int TStringList::IndexOf(const QString& S) const {
  // A sorted list uses the binary search. With dupAccept this gives the first of equal items.
  if (!FSorted) return TStrings::IndexOf(S);
  int index = -1;
  return Find(S, index) ? index : -1;
}

void TStringList::SortItems() {
  // The items are taken out, merge-sorted by CompareStrings and rebuilt into blocks. Callers raise
  // the events.
  QList<TStringItem> items = FList.TakeAll();
  classes_detail::MergeSort(items, [this](const TStringItem& a, const TStringItem& b) {
    return CompareStrings(a.FString, b.FString);
  });
  FList.Assign(std::move(items));
}

void TStringList::Sort() {
  // A sorted list is already in order, and one with fewer than two items has nothing to move.
  // Neither case fires events.
  if (FSorted || GetCount() < 2) return;
  if (!StringsOutlive(this, [this] { Changing(); })) return;
  SortItems();
  Changed();
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  if (FSorted || GetCount() < 2 || !Compare) return;
  if (!StringsOutlive(this, [this] { Changing(); })) return;
  // Sort positions, comparing through the unchanged list, then reorder.
  std::vector<int> order(static_cast<size_t>(GetCount()));
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  classes_detail::MergeSort(order, [this, &Compare](int a, int b) { return Compare(this, a, b); });
  // If Compare added or removed items, the sorted positions no longer fit. The list is then left
  // as Compare left it, but Changed still fires.
  if (static_cast<size_t>(FList.Count()) == order.size()) {
    QList<TStringItem> sorted;
    sorted.reserve(FList.Count());
    for (int i : order) sorted.append(FList.At(i));
    FList.Assign(std::move(sorted));
  }
  Changed();
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // Sort runs while FSorted is still false; turning sorting off keeps the current order.
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  // The new case rule is set before re-sorting, so the comparisons use it.
  FCaseSensitive = Value;
  if (FSorted && GetCount() > 1) {
    if (!StringsOutlive(this, [this] { Changing(); })) return;
    SortItems();
    Changed();
  }
}

void TStringList::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TStringList*>(Source);
  // Other TStrings sources, and the list itself, go through the base Assign.
  if (source == nullptr || source == this) {
    TStrings::Assign(Source);
    return;
  }
  if (!StringsOutlive(this, [this] { BeginUpdate(); })) return;
  try {
    // Copied in the source's order, then sorted (if at all) by the
    // source's rules.
    FSorted = false;
    TStrings::Assign(Source);
    FCaseSensitive = source->FCaseSensitive;
    SetSorted(source->FSorted);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}
