/*
 * Wraps PCRE2 (16-bit code units, the same UTF-16 layout as QString) in a regex object whose Start
 * and Stop positions are 1-based. Each distinct pattern text with its option flags is compiled
 * once through a process-wide least-recently-used cache, and the compiled code is shared
 * read-only. Each object has its own match-data buffer, sized for the capture count of its
 * pattern. Search runs one match, stores the group offsets as 0-based begin/end pairs and moves
 * FStart past the match, so MatchAgain continues from there. Replace, ReplaceAll and Split are
 * built on Match, MatchAgain and ComputeReplacement. Changing the pattern or the options drops the
 * compiled code, so the next search compiles again.
 */
#include "platform/rtl/PerlRegEx.h"

#include "platform/rtl/Classes.h"

// This must be defined before pcre2.h is included; 16 selects the UTF-16 function set, so
// QString::utf16() can be passed as the pattern or subject without conversion.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QHash>
#include <algorithm>
#include <list>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace perlregex_detail {

// One compiled pattern, shared read-only by every object (and thread) using
// the same pattern text and options.
struct CompiledPattern {
  // Owned by this object and freed in its destructor; the shared_ptr in the cache controls how
  // long it lives.
  pcre2_code* code = nullptr;
  // Counts only the parenthesised groups, so the ovector needs captureCount + 1 pairs including
  // group 0.
  int captureCount = 0;
  bool jit = false;  // JIT-compiled: matches go straight to the machine code
  ~CompiledPattern() { pcre2_code_free(code); }
};

// The ovector storage of one TPerlRegEx. pairs records how many begin/end pairs it was created
// for, so Compile can reuse it for any pattern that needs no more pairs.
struct MatchBuffer {
  pcre2_match_data* data = nullptr;
  uint32_t pairs = 0;
  ~MatchBuffer() { pcre2_match_data_free(data); }
};

}  // namespace perlregex_detail

using perlregex_detail::CompiledPattern;
using perlregex_detail::MatchBuffer;

namespace {

// n is the message length in code units, without the terminator. A negative result (an unknown
// code, or text too long for 256 units) falls back to a generic message that carries the number.
QString PcreErrorText(int code) {
  PCRE2_UCHAR buffer[256];
  const int n = pcre2_get_error_message(code, buffer, sizeof buffer / sizeof buffer[0]);
  if (n < 0) return QStringLiteral("PCRE error %1").arg(code);
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), n);
}

uint32_t CompileFlags(TPerlRegExOptions options) {
  // UTF mode is always on. PCRE2_MATCH_INVALID_UTF lets a subject containing lone surrogates be
  // searched: invalid sequences simply never match, and no UTF error is raised.
  uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
  if (options.Contains(preCaseLess)) flags |= PCRE2_CASELESS;
  if (options.Contains(preMultiLine)) flags |= PCRE2_MULTILINE;
  if (options.Contains(preSingleLine)) flags |= PCRE2_DOTALL;
  if (options.Contains(preExtended)) flags |= PCRE2_EXTENDED;
  if (options.Contains(preAnchored)) flags |= PCRE2_ANCHORED;
  if (options.Contains(preUnGreedy)) flags |= PCRE2_UNGREEDY;
  if (options.Contains(preNoAutoCapture)) flags |= PCRE2_NO_AUTO_CAPTURE;
  return flags;
}

// Only these three state bits reach PCRE2; any other state flag has no effect on a match.
uint32_t MatchFlags(TPerlRegExState state) {
  uint32_t flags = 0;
  if (state.Contains(preNotBOL)) flags |= PCRE2_NOTBOL;
  if (state.Contains(preNotEOL)) flags |= PCRE2_NOTEOL;
  if (state.Contains(preNotEmpty)) flags |= PCRE2_NOTEMPTY;
  return flags;
}

// Compile context shared by every compilation: any Unicode line break ends a
// line. pcre2_compile only reads it, so one instance serves all threads.
pcre2_compile_context* SharedCompileContext() {
  static const struct Holder {
    pcre2_compile_context* ctx;
    Holder() : ctx(pcre2_compile_context_create(nullptr)) {
      pcre2_set_newline(ctx, PCRE2_NEWLINE_ANY);
    }
    ~Holder() { pcre2_compile_context_free(ctx); }
  } holder;
  return holder.ctx;
}

// Per-thread match context with a JIT stack that may grow to 1 MB, so the
// lazy ".+?" scans of long lines do not run out of the 32 KB default.
pcre2_match_context* ThreadMatchContext() {
  // thread_local gives every thread its own match context and JIT stack, because one JIT stack
  // cannot serve two matches running at the same time. If either object cannot be created, the
  // large stack is not assigned and the JIT runs with its default stack.
  thread_local struct Holder {
    pcre2_match_context* ctx = nullptr;
    pcre2_jit_stack* stack = nullptr;
    Holder() {
      ctx = pcre2_match_context_create(nullptr);
      stack = pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr);
      if (ctx && stack) pcre2_jit_stack_assign(ctx, nullptr, stack);
    }
    ~Holder() {
      pcre2_match_context_free(ctx);
      pcre2_jit_stack_free(stack);
    }
  } holder;
  return holder.ctx;
}

// The pattern length is passed explicitly, so a NUL character inside the QString is part of the
// pattern. On a syntax error the exception text gives the PCRE2 message and the offset in code
// units. JIT compilation runs once here, at compile time, and never again during matching.
std::shared_ptr<const CompiledPattern> CompilePattern(const QString& pattern, uint32_t flags) {
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()),
                                   static_cast<PCRE2_SIZE>(pattern.size()), flags, &errorCode,
                                   &errorOffset, SharedCompileContext());
  if (!code) {
    throw ERegularExpressionError(PcreErrorText(errorCode) +
                                  QStringLiteral(" at offset %1").arg(qulonglong(errorOffset)));
  }
  auto compiled = std::make_shared<CompiledPattern>();
  compiled->code = code;
  uint32_t count = 0;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &count);
  compiled->captureCount = static_cast<int>(count);
  // JIT failure (no JIT on this machine, pattern too large) only means the
  // interpreter runs instead.
  compiled->jit = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
  return compiled;
}

// Bounded least-recently-used cache of compiled patterns, process-wide.
class PatternCache {
 public:
  static PatternCache& Instance() {
    static PatternCache cache;
    return cache;
  }

  // A cache hit is moved to the front of the list, which marks it most recently used. On a miss
  // the pattern is compiled without the lock held and the map is checked again. If another thread
  // stored the same key in the meantime, its entry is returned and this compile is dropped. A
  // compile error propagates and nothing is cached. An evicted entry stays alive as long as some
  // object still holds its shared_ptr.
  std::shared_ptr<const CompiledPattern> Get(const QString& pattern, uint32_t flags) {
    Key key{pattern, flags};
    {
      std::lock_guard lock(FLock);
      auto it = FIndex.find(key);
      if (it != FIndex.end()) {
        // splice only relinks the node. The iterator stored in FIndex stays valid, so the map
        // needs no update.
        FOrder.splice(FOrder.begin(), FOrder, it->second);
        return it->second->second;
      }
    }
    // Compile outside the lock; a pattern compiled twice by racing threads
    // is harmless (the first one stored wins).
    auto compiled = CompilePattern(pattern, flags);
    std::lock_guard lock(FLock);
    auto it = FIndex.find(key);
    if (it != FIndex.end()) {
      FOrder.splice(FOrder.begin(), FOrder, it->second);
      return it->second->second;
    }
    FOrder.emplace_front(key, compiled);
    FIndex.emplace(key, FOrder.begin());
    // Evicts from the back, the least recently used end, until 256 entries remain.
    while (FOrder.size() > kCapacity) {
      FIndex.erase(FOrder.back().first);
      FOrder.pop_back();
    }
    return compiled;
  }

 private:
  static constexpr size_t kCapacity = 256;
  struct Key {
    QString pattern;
    uint32_t flags;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    // The flags act as the hash seed, so the same pattern text with different options hashes and
    // compares as a different key.
    size_t operator()(const Key& k) const { return qHash(k.pattern, k.flags); }
  };
  using Entry = std::pair<Key, std::shared_ptr<const CompiledPattern>>;

  std::mutex FLock;
  // The front holds the most recently used entry. FIndex maps each key to its node, so a lookup
  // costs no list scan.
  std::list<Entry> FOrder;
  std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> FIndex;
};

// Used after an empty match to step over a whole code point, so the next search never starts
// between the two halves of a surrogate pair.
bool IsSurrogatePairAt(const QString& s, qsizetype i) {
  return i + 1 < s.size() && s.at(i).isHighSurrogate() && s.at(i + 1).isLowSurrogate();
}

// Fills the %d placeholder of the resource string with the bad index.
QString ListIndexMessage(int index) {
  return QString::fromLatin1(RtlConsts::SListIndexError).replace(QLatin1String("%d"), QString::number(index));
}

}  // namespace

TPerlRegEx::TPerlRegEx() : FMatch(std::make_unique<MatchBuffer>()) {}

TPerlRegEx::~TPerlRegEx() = default;

// A new subject resets the search window to the whole text: FStart is 1-based, and FStop is a
// length in code units.
void TPerlRegEx::SetSubject(const QString& value) {
  FSubject = value;
  FStart = 1;
  FStop = static_cast<int>(FSubject.size());
  FLastMatchEmpty = false;
  ClearMatch();
}

void TPerlRegEx::SetRegEx(const QString& value) {
  // Assigning the same pattern keeps the compiled code only when code exists. After an options
  // change has cleared FCode, the match state is still reset.
  if (value == FRegEx && FCode) return;
  FRegEx = value;
  FCode.reset();
  ClearMatch();
}

void TPerlRegEx::SetOptions(TPerlRegExOptions value) {
  if (value == FOptions) return;
  FOptions = value;
  FCode.reset();
  ClearMatch();
}

// Start is at least 1. Clearing FLastMatchEmpty makes MatchAgain begin exactly at the new start,
// without the one-code-point step.
void TPerlRegEx::SetStart(int value) {
  FStart = std::max(1, value);
  FLastMatchEmpty = false;
}

// Stop is clamped to the range 0 to the subject length.
void TPerlRegEx::SetStop(int value) { FStop = std::clamp(value, 0, static_cast<int>(FSubject.size())); }

// The compiled code comes from the shared cache, which throws on a syntax error. The match buffer
// is reallocated only when it is too small; a buffer left from a pattern with more groups is kept.
// For example, a pattern with 3 groups needs 4 pairs.
void TPerlRegEx::Compile() {
  FCode = PatternCache::Instance().Get(FRegEx, CompileFlags(FOptions));
  const uint32_t pairs = static_cast<uint32_t>(FCode->captureCount) + 1;
  if (!FMatch->data || FMatch->pairs < pairs) {
    pcre2_match_data_free(FMatch->data);
    FMatch->data = pcre2_match_data_create(pairs, nullptr);
    FMatch->pairs = pairs;
    if (!FMatch->data) throw EOutOfMemory(QString::fromLatin1(RtlConsts::SOutOfMemory));
  }
}

// No separate study step exists; compiling also runs the JIT, so Study only makes sure the pattern
// is compiled.
void TPerlRegEx::Study() {
  if (!FCode) Compile();
}

void TPerlRegEx::ClearMatch() {
  FOffsets.clear();
  FFoundMatch = false;
  FGroupCount = 0;
}

// startOffset is a 0-based offset in code units. PCRE2 sees the subject cut off at FStop, so
// neither a match nor a lookahead reaches past it. An offset outside 0 to length returns false
// without an error. For example, with subject "abcabc" and pattern "b", Search(0) stores offsets
// [1,2] and sets FStart to 3, and MatchAgain then searches from offset 2.
bool TPerlRegEx::Search(qsizetype startOffset) {
  if (!FCode) Compile();
  ClearMatch();
  const qsizetype length = std::clamp<qsizetype>(FStop, 0, FSubject.size());
  if (startOffset < 0 || startOffset > length) return false;

  const auto subject = reinterpret_cast<PCRE2_SPTR>(FSubject.utf16());
  const uint32_t flags = MatchFlags(FState);
  // The JIT entry skips the argument checks of pcre2_match, which the
  // values above already satisfy; it matters for the many short calls of
  // ReplaceAll.
  int rc = FCode->jit ? pcre2_jit_match(FCode->code, subject, static_cast<PCRE2_SIZE>(length),
                                        static_cast<PCRE2_SIZE>(startOffset), flags, FMatch->data,
                                        ThreadMatchContext())
                      : pcre2_match(FCode->code, subject, static_cast<PCRE2_SIZE>(length),
                                    static_cast<PCRE2_SIZE>(startOffset), flags, FMatch->data,
                                    ThreadMatchContext());
  // A match that runs out of the 1 MB JIT stack is not treated as a failure; it is run again in
  // the interpreter.
  if (rc == PCRE2_ERROR_JIT_STACKLIMIT) {
    // The interpreter keeps its backtracking data on the heap: try again there.
    rc = pcre2_match(FCode->code, subject, static_cast<PCRE2_SIZE>(length),
                     static_cast<PCRE2_SIZE>(startOffset), flags | PCRE2_NO_JIT, FMatch->data,
                     ThreadMatchContext());
  }
  // A partial match counts as no match; every other negative code is an error.
  if (rc == PCRE2_ERROR_NOMATCH || rc == PCRE2_ERROR_PARTIAL) return false;
  if (rc < 0) throw ERegularExpressionError(PcreErrorText(rc));

  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(FMatch->data);
  const int pairs = FCode->captureCount + 1;
  // Every group starts as -1, which marks it unset; Groups and the other getters test the begin
  // value for this.
  FOffsets.assign(static_cast<size_t>(pairs) * 2, -1);
  // rc is the highest group that was set plus one, and groups after it are unset. rc 0 means the
  // ovector was too small, and then every slot of the pattern is read.
  const int stored = rc == 0 ? pairs : std::min(rc, pairs);
  for (int i = 0; i < stored; ++i) {
    if (ovector[2 * i] == PCRE2_UNSET) continue;
    const auto begin = static_cast<qsizetype>(ovector[2 * i]);
    // \K inside a lookahead can report a start after the end.
    const auto end = std::max(begin, static_cast<qsizetype>(ovector[2 * i + 1]));
    FOffsets[2 * i] = begin;
    FOffsets[2 * i + 1] = end;
  }
  FFoundMatch = true;
  // FGroupCount is the highest numbered group that took part in the match, not the group count of
  // the pattern.
  FGroupCount = rc > 0 ? rc - 1 : FCode->captureCount;
  FLastMatchEmpty = FOffsets[0] == FOffsets[1];
  FStart = static_cast<int>(FOffsets[1]) + 1;
  return true;
}

bool TPerlRegEx::Match() { return Search(0); }

// After an empty match, searching from the same place would find the same empty match forever, so
// the search moves forward one code point. For example, "x*" on "ab" first matches empty at 0 with
// FStart 1; from becomes 0 + 1 = 1, and the next empty match is at 1.
bool TPerlRegEx::MatchAgain() {
  qsizetype from = FStart - 1;
  if (FLastMatchEmpty) from += IsSurrogatePairAt(FSubject, from) ? 2 : 1;
  return Search(from);
}

int TPerlRegEx::CaptureCount() const {
  if (FCode) return FCode->captureCount;
  return 0;
}

void TPerlRegEx::CheckGroupIndex(int index) const {
  if (index < 0 || index > CaptureCount()) throw EListError(ListIndexMessage(index));
}

// The index runs from 0 to the capture count, otherwise EListError is thrown. Before a match, or
// for a group that did not take part, the result is an empty string.
QString TPerlRegEx::Groups(int index) const {
  CheckGroupIndex(index);
  if (FOffsets.empty() || FOffsets[2 * index] < 0) return QString();
  return FSubject.mid(FOffsets[2 * index], FOffsets[2 * index + 1] - FOffsets[2 * index]);
}

// The result is a 1-based position in the subject, and 0 for an unset group or when there is no
// match.
int TPerlRegEx::GroupOffsets(int index) const {
  CheckGroupIndex(index);
  if (FOffsets.empty() || FOffsets[2 * index] < 0) return 0;
  return static_cast<int>(FOffsets[2 * index]) + 1;
}

// The length is in UTF-16 code units, so a character outside the BMP counts as 2.
int TPerlRegEx::GroupLengths(int index) const {
  CheckGroupIndex(index);
  if (FOffsets.empty() || FOffsets[2 * index] < 0) return 0;
  return static_cast<int>(FOffsets[2 * index + 1] - FOffsets[2 * index]);
}

// A const lookup cannot store the code, so when nothing is compiled yet it compiles through the
// cache without keeping the result; an invalid pattern throws here. Returns -1 for an unknown
// name.
int TPerlRegEx::NamedGroup(const QString& name) const {
  auto code = FCode ? FCode : PatternCache::Instance().Get(FRegEx, CompileFlags(FOptions));
  const int n = pcre2_substring_number_from_name(code->code, reinterpret_cast<PCRE2_SPTR>(name.utf16()));
  // A name used by several groups (allowed with (?J)) gives no single number.
  return n >= 0 ? n : -1;
}

// Template syntax: "\n" or "$n" with a single digit n, "\\" for a backslash, "\g<digits>" for any
// group number, and "\<name>" for a named group. Anything else is copied unchanged, and a group
// that does not exist or is unset gives empty text. Example: after "(\w+)@(\w+)" matches
// "joe@host", the template "$2:\1" gives "host:joe". "\10" is group 1 followed by the character 0.
QString TPerlRegEx::ComputeReplacement() const {
  const QString& r = FReplacement;
  const int groups = CaptureCount();
  auto group = [&](int n) { return n >= 0 && n <= groups ? Groups(n) : QString(); };
  auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };

  QString result;
  result.reserve(r.size());
  qsizetype i = 0;
  while (i < r.size()) {
    const QChar c = r.at(i);
    const QChar next = i + 1 < r.size() ? r.at(i + 1) : QChar();
    if ((c == u'\\' || c == u'$') && isDigit(next)) {
      result += group(next.unicode() - u'0');
      i += 2;
      continue;
    }
    if (c == u'\\' && next == u'\\') {
      result += u'\\';
      i += 2;
      continue;
    }
    if (c == u'\\' && next == u'g' && i + 2 < r.size() && r.at(i + 2) == u'<') {
      // \g<digits>
      const qsizetype close = r.indexOf(u'>', i + 3);
      // close > i + 3 requires at least one character. toInt also accepts a sign or spaces, which
      // is why every character is also checked to be a digit; otherwise the sequence is copied as
      // it stands.
      if (close > i + 3) {
        bool ok = false;
        const int n = r.mid(i + 3, close - i - 3).toInt(&ok);
        bool allDigits = true;
        for (qsizetype k = i + 3; k < close; ++k) allDigits = allDigits && isDigit(r.at(k));
        if (ok && allDigits) {
          result += group(n);
          i = close + 1;
          continue;
        }
      }
    }
    if (c == u'\\' && next == u'<') {
      const qsizetype close = r.indexOf(u'>', i + 2);
      // "\<>" with an empty name is copied as it stands. An unknown name gives -1, and group(-1)
      // yields empty text.
      if (close > i + 2) {
        const QString name = r.mid(i + 2, close - i - 2);
        result += group(NamedGroup(name));
        i = close + 1;
        continue;
      }
    }
    result += c;
    ++i;
  }
  return result;
}

// Works only after a successful match. It edits FSubject in place, shifts FStop by the change in
// length, leaves only group 0 (now covering the inserted text) and moves FStart past it, so
// MatchAgain never searches inside the replacement. Example: subject "aXb" with a match at [1,2]
// and replacement "YY" gives "aYYb", offsets [1,3] and FStart 4.
QString TPerlRegEx::Replace() {
  if (!FFoundMatch) return QString();
  const QString replacement = ComputeReplacement();
  const qsizetype begin = FOffsets[0];
  const qsizetype end = FOffsets[1];
  FSubject.replace(begin, end - begin, replacement);
  const qsizetype delta = replacement.size() - (end - begin);
  FStop = static_cast<int>(std::clamp<qsizetype>(FStop + delta, 0, FSubject.size()));
  std::fill(FOffsets.begin() + 2, FOffsets.end(), -1);
  FOffsets[1] = begin + replacement.size();
  FGroupCount = 0;
  FStart = static_cast<int>(FOffsets[1]) + 1;
  return replacement;
}

// Returns false and leaves the subject untouched when nothing matches. Match starts at offset 0
// whatever FStart says. All matches are found in the unchanged FSubject, so their offsets stay
// valid while the result is built. At the end FStart points just after the last replacement in the
// new text.
bool TPerlRegEx::ReplaceAll() {
  if (!Match()) return false;
  // A template without "\\" or "$" is the same text for every match.
  const bool constant = !FReplacement.contains(u'\\') && !FReplacement.contains(u'$');
  // Matches are found in the unchanged subject; the result is built aside.
  QString result;
  result.reserve(FSubject.size());
  qsizetype copied = 0;
  // lastEnd is the length of result after the latest replacement, which is where the last
  // replacement ends in the new subject.
  qsizetype lastEnd = 0;
  do {
    result += QStringView(FSubject).mid(copied, FOffsets[0] - copied);
    result += constant ? FReplacement : ComputeReplacement();
    copied = FOffsets[1];
    lastEnd = result.size();
  } while (MatchAgain());
  result += QStringView(FSubject).mid(copied);
  const qsizetype delta = result.size() - FSubject.size();
  const int stop = static_cast<int>(FStop + delta);
  FSubject = std::move(result);
  FStop = std::clamp(stop, 0, static_cast<int>(FSubject.size()));
  FStart = static_cast<int>(lastEnd) + 1;
  FLastMatchEmpty = false;
  ClearMatch();
  return true;
}

// Appends to strings without clearing them. A limit above 1 caps the number of pieces, and the
// last piece keeps the rest, later separators included; 0 or less means no cap, and 1 returns the
// whole subject. Example: "a,b,c" split on "," with limit 2 appends "a", then count reaches 2 and
// the loop stops, then appends "b,c".
void TPerlRegEx::Split(QStringList& strings, int limit) {
  if (limit == 1 || !Match()) {
    strings.append(FSubject);
    return;
  }
  qsizetype offset = 0;
  int count = 1;
  do {
    strings.append(FSubject.mid(offset, FOffsets[0] - offset));
    ++count;
    offset = FOffsets[1];
  } while (!(limit > 1 && count >= limit) && MatchAgain());
  strings.append(FSubject.mid(offset));
}

QString TPerlRegEx::EscapeRegExChars(const QString& s) {
  // Space and the whitespace characters are escaped as well, so the result also matches literally
  // in extended mode, where unescaped whitespace and "#" are ignored.
  static const QString special = QStringLiteral("\\[]^$.|?*+(){}# \t\n\v\f\r");
  QString result;
  result.reserve(s.size() * 2);
  for (QChar c : s) {
    // A NUL character is written as the escape "\x00" instead of a literal zero character.
    if (c.isNull()) {
      result += QLatin1String("\\x00");
    } else {
      if (special.contains(c)) result += u'\\';
      result += c;
    }
  }
  return result;
}

// A null list is ignored. BeginUpdate and EndUpdate stay paired even when Add throws.
void TPerlRegEx::Split(TStrings* strings, int limit) {
  if (strings == nullptr) return;
  QStringList parts;
  Split(parts, limit);
  strings->BeginUpdate();
  try {
    for (const QString& part : parts) strings->Add(part);
  } catch (...) {
    strings->EndUpdate();
    throw;
  }
  strings->EndUpdate();
}

#undef PCRE2_CODE_UNIT_WIDTH
