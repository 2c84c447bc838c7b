#pragma once
// TKitJSONReader: the pull parser with which object persistence reads JSON.
// The caller asks what comes next (Peek, HasNext, IsNull) and then consumes
// exactly that (ReadBeginObject, ReadName, ReadString, ReadInteger ...) or
// skips a whole value (SkipValue). A stack of scopes tells whether a name,
// a colon, a comma, a value or a closing bracket is due, so the document's
// structure is checked as it is read.
//
// The input is a private copy of the source stream's bytes, each byte one
// character of the ANSI code page (Windows-1252). Texts end at the first
// quote character (the writer escapes quotes as \u0022); names and texts are
// then decoded with TKitUtils::UnescapeString.

#include <QString>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>

#include "foundation/KitTypes.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/System.h"

// The kind of the next token.
enum TKitJSONToken {
  jstoBeginObject,
  jstoEndObject,
  jstoBeginArray,
  jstoEndArray,
  jstoName,
  jstoBoolean,
  jstoNull,
  jstoText,
  jstoNumber,
  jstoEOF
};

// The character source of the reader: a private copy of a stream.
class TKitJSONStreamReader : public TObject {
 public:
  TF_KIT_JSON_OPERATIONS
  class EEndOfInputReached : public Exception {
   public:
    EEndOfInputReached() : Exception(QStringLiteral("End of JSON input reached.")) {}
  };

  // Copies Size bytes of aStream from its position, which must be its start
  // (elsewhere the source runs short and raises the run-time's EReadError),
  // and reads the copy from its beginning. A byte stream at its start hands
  // over its byte array, which it shares until it is written to next.
  explicit TKitJSONStreamReader(TStream* aStream);
  TKitJSONStreamReader(const TKitJSONStreamReader&) = delete;
  TKitJSONStreamReader& operator=(const TKitJSONStreamReader&) = delete;

  // The next character, or NUL at the end.
  QChar ReadChar() { return FPos < FSize ? QChar(ToChar(FData[FPos++])) : QChar(0); }
  // The next character without moving, or NUL at the end.
  QChar PeekChar() const { return FPos < FSize ? QChar(ToChar(FData[FPos])) : QChar(0); }
  // Like ReadChar, but raises EEndOfInputReached at the end.
  QChar NextChar() {
    if (FPos >= FSize) throw EEndOfInputReached();
    return QChar(ToChar(FData[FPos++]));
  }
  // Moves back one character (the argument is not used).
  void Backup(QChar c) {
    if (FPos > 0) --FPos;
  }
  // Moves forward Count characters (not beyond the end).
  void MoveNext(int Count) {
    if (Count > 0) FPos = std::min<Int64>(FPos + Count, FSize);
  }
  bool Eof() const { return FPos >= FSize; }

 private:
  friend class TKitJSONReader;

  char16_t ToChar(uint8_t b) const { return b < 0x80 ? char16_t(b) : FTable[b]; }

  TStream* FStream;        // the source, not owned
  TBytes FReadStream;      // the private copy of the source's bytes
  const char16_t* FTable;  // byte -> character of the ANSI code page
  const uint8_t* FData = nullptr;
  Int64 FSize = 0;
  Int64 FPos = 0;
};

class TKitJSONReader : public TObject {
 public:
  TF_KIT_JSON_OPERATIONS
  enum TKitJSONState {
    jstNone,
    jstBeginObject,
    jstEndObject,
    jstBeginArray,
    jstEndArray,
    jstTrue,
    jstFalse,
    jstNull,
    jstDoubleQuoted,
    jstBuffered,
    jstDoubleQuotedName,
    jstInt64,
    jstNumber,
    jstEOF
  };

  class EInvalidStateException : public Exception {
   public:
    explicit EInvalidStateException(TKitJSONState AExpected)
        : Exception(Format(QStringLiteral("Invalid Json parser state. Expected state: %d"),
                           {static_cast<int>(AExpected)})) {}
  };
#define TF_KIT_JSON_READER_ERROR(Name, Text)      \
  class Name : public Exception {                 \
   public:                                        \
    Name() : Exception(QStringLiteral(Text)) {}   \
  };
  TF_KIT_JSON_READER_ERROR(EUnterminatedArray, "Unterminated array")
  TF_KIT_JSON_READER_ERROR(EUnterminatedObject, "Unterminated object")
  TF_KIT_JSON_READER_ERROR(ENameExpected, "Name expected")
  TF_KIT_JSON_READER_ERROR(EColonExpected, "Colon expected")
  TF_KIT_JSON_READER_ERROR(EMultipleRootNotAllowed, "Multiple root values not allowed")
  TF_KIT_JSON_READER_ERROR(EExpectedValue, "Value expected but invalid character found")
  TF_KIT_JSON_READER_ERROR(EObjectOrArrayExpected, "Object or array expected as top-level value")
  TF_KIT_JSON_READER_ERROR(ETooManyDepthLevels, "Maximum level of nested structured reached.")
#undef TF_KIT_JSON_READER_ERROR

  // The stack holds the document scope plus at most 255 nested containers.
  static constexpr int MaxStackSize = 256;
  // A number's text, with the character that ends it, holds at most 255
  // characters.
  static constexpr int MaxNumberLength = 255;

  explicit TKitJSONReader(TStream* AStream);
  TKitJSONReader(const TKitJSONReader&) = delete;
  TKitJSONReader& operator=(const TKitJSONReader&) = delete;
  ~TKitJSONReader() override;

  TKitJSONToken Peek() { return TokenOf(PeekState()); }
  // False when the next token ends an object or an array.
  bool HasNext();
  bool IsNull() { return Peek() == jstoNull; }
  bool Eof() { return Peek() == jstoEOF; }

  // The brackets, Booleans and nulls are read inline when they are due;
  // anything else (another token, too deep a nesting) takes the checked
  // way out of line, which raises the error.
  void ReadBeginArray() {
    if (PeekState() == jstBeginArray && FStackSize < MaxStackSize) {
      FPlaces[FStackSize] = 0;
      FStack[FStackSize++] = jscEmptyArray;
      FPeeked = jstNone;
    } else {
      ReadBeginChecked(jstBeginArray, jscEmptyArray);
    }
  }
  void ReadEndArray() {
    if (PeekState() == jstEndArray && FStackSize > 1) {
      --FStackSize;
      FPeeked = jstNone;
    } else {
      ReadEndChecked(jstEndArray);
    }
  }
  void ReadBeginObject() {
    if (PeekState() == jstBeginObject && FStackSize < MaxStackSize) {
      FPlaces[FStackSize] = 0;
      FStack[FStackSize++] = jscEmptyObject;
      FPeeked = jstNone;
    } else {
      ReadBeginChecked(jstBeginObject, jscEmptyObject);
    }
  }
  void ReadEndObject() {
    if (PeekState() == jstEndObject && FStackSize > 1) {
      --FStackSize;
      FPeeked = jstNone;
    } else {
      ReadEndChecked(jstEndObject);
    }
  }
  // The member name, unescaped.
  QString ReadName();
  // The name of the member just recognised by Peek, without consuming it.
  QString PeekName();
  // A text, or the text of a number; unescaped.
  QString ReadString();
  bool ReadBoolean() {
    const TKitJSONState p = PeekState();
    if (p != jstTrue && p != jstFalse) InvalidState(jstTrue);
    FPeeked = jstNone;
    return p == jstTrue;
  }
  void ReadNull() {
    if (PeekState() != jstNull) InvalidState(jstNull);
    FPeeked = jstNone;
  }
  int ReadInteger();
  Int64 ReadInt64();
  // Numbers, and texts holding a number; "NAN", "INF" and "-INF" (the
  // writer's quoted forms of the values that have no JSON number) in any
  // case give the non-finite values.
  double ReadDouble();
  // Consumes the next value whole (an object or array with its content); at
  // a closing bracket it consumes that bracket.
  void SkipValue();

 private:
  enum TKitJSONScope : uint8_t {
    jscEmptyDocument,
    jscEmptyArray,
    jscEmptyObject,
    jscNonEmptyDocument,
    jscNonEmptyArray,
    jscNonEmptyObject,
    jscDanglingName
  };

  static TKitJSONToken TokenOf(TKitJSONState AState) {
    // The token of each state, in the order of TKitJSONState (DoPeek never
    // leaves jstNone).
    static constexpr TKitJSONToken kTokens[] = {
        jstoEOF,     jstoBeginObject, jstoEndObject, jstoBeginArray, jstoEndArray,
        jstoBoolean, jstoBoolean,     jstoNull,      jstoText,       jstoText,
        jstoName,    jstoNumber,      jstoNumber,    jstoEOF};
    static_assert(std::size(kTokens) == jstEOF + 1);
    return kTokens[AState];
  }
  // The next token: the common ones of the writer's layout directly, the
  // rest by DoPeekFull, which takes whitespace of every kind and raises
  // every error.
  TKitJSONState DoPeek();
  [[gnu::noinline]] TKitJSONState DoPeekFull();
  // A number or a literal starting with C, recorded as the peeked state.
  [[gnu::noinline]] TKitJSONState PeekScalar(int c);
  // A name that starts at AFrom (after its opening quote), recorded as the
  // peeked state (see FPeekedName).
  [[gnu::always_inline]] inline TKitJSONState PeekedName(const uint8_t* AFrom, const uint8_t* AEnd);
  TKitJSONState PeekState() { return FPeeked != jstNone ? FPeeked : DoPeek(); }
  TKitJSONState PeekKeyword(int c);
  // A number at the position: the common forms are recognised in one pass,
  // anything else (long or malformed numbers) by PeekNumberByStates.
  TKitJSONState PeekNumber();
  TKitJSONState PeekNumberByStates();
  // A cache of recent short texts, so that a text that comes again (a
  // member name, a type name, a colour) is handed out again as the same
  // string instead of being decoded anew. An entry keeps the text's bytes
  // as four words, zero beyond its length, so that a lookup compares words.
  struct TTextCacheEntry {
    uint64_t Words[4] = {};
    qsizetype Length = -1;
    bool Kept = false;  // Text holds the text (seen more than once)
    QString Text;
  };
  static constexpr int TextCacheSize = 64;
  static constexpr int TextCacheMaxLength = 32;
  using TTextCache = TTextCacheEntry[TextCacheSize];
  // The texts of fewer than sixteen bytes last handed out from the
  // program's tables of interned texts, by their bytes (zero beyond the
  // length), so that one comparison of sixteen bytes finds them again.
  // Each text has two slots, so that two texts that share them both stay.
  struct TRawSlot {
    alignas(16) uint8_t Bytes[16] = {};
    qsizetype Length = -1;
    const char16_t* Chars = nullptr;
  };
  static constexpr int RawSlotCount = 128;  // 64 pairs
  // The text at the position when it is in ASlots: consumed with its
  // closing quote; nullptr otherwise (nothing consumed). AExpected is the
  // slot the text most likely is in (see below): that slot is compared
  // first, and the search proper follows only when it holds another text.
  // It is set to the slot found.
  const TRawSlot* FindRaw(const TRawSlot* ASlots, uint8_t& AExpected);
  // Records of one kind repeat their members in the same order, so the
  // slot of the k-th name of a scope is likely the one found there in the
  // record before. A place is the depth of its scope and the count of names
  // read in that scope before it; places beyond the order share one scratch
  // entry. Recurring texts follow each other in the same order as well
  // (a type, a colour, the texts of the items of a list), but need not
  // keep their places (the k-th item of a list holds another text than the
  // one before it): a text's expected slot is the one that followed the
  // text read before it the last time.
  static constexpr int OrderDepths = 16;
  static constexpr int OrderPlaces = 64;
  using TSlotOrder = uint8_t[OrderDepths][OrderPlaces];
  // The expected slot of the next place of the innermost scope, which
  // moves on by one.
  uint8_t& NextPlace(TSlotOrder& AOrder) {
    const int depth = FStackSize - 1;
    const int place = FPlaces[depth]++;
    return depth < OrderDepths && place < OrderPlaces ? AOrder[depth][place] : FNoOrder;
  }
  // Consumes the characters up to the next quote and the quote (or up to
  // the end of the input); the raw text, or with AUnescape the decoded one.
  // A short text with neither escapes nor bytes from 0x80 up comes from
  // ACache, or with AName from the program's table of interned names; a
  // text that comes again is interned as well. Interned texts of fewer
  // than sixteen bytes are remembered in ASlots.
  QString ReadQuoted(bool AUnescape, TTextCache& ACache, TRawSlot* ASlots, bool AName = false);
  void SkipQuoted();
  void Push(TKitJSONScope AScope);
  // ReadBegin... and ReadEnd... with every check.
  void ReadBeginChecked(TKitJSONState AState, TKitJSONScope AScope);
  void ReadEndChecked(TKitJSONState AState);
  void Pop();
  QString PeekedNumberText() const;
  // The number's value by the run-time's float conversion; false when the
  // conversion refuses the text.
  bool TryPeekedNumberToFloat(double& AValue) const;
  [[noreturn]] void InvalidState(TKitJSONState AExpected) const;

  TKitJSONStreamReader FReader;  // by value: its fields are one load away
  uint8_t FStack[MaxStackSize] = {};
  // The names read so far in each scope of the stack (counted modulo 256:
  // a place only guides the search).
  uint8_t FPlaces[MaxStackSize] = {};
  int FStackSize = 0;
  TKitJSONState FPeeked = jstNone;
  Int64 FPeekedInt64 = 0;
  // The text of a recognised non-integer number: where it starts in the
  // private copy of the input, and its length (below MaxNumberLength).
  Int64 FPeekedNumberStart = 0;
  int FPeekedNumberLength = 0;
  // Its value as significand * 10^exponent, when both are exact doubles
  // (then one multiplication or division rounds correctly).
  bool FPeekedNumberExact = false;
  bool FPeekedNegative = false;
  uint64_t FPeekedSignificand = 0;
  int FPeekedExponent = 0;
  QString FPeekedString;

  // Member names and texts have caches of their own, so that unique texts
  // do not push the names out.
  TTextCache FNameCache;
  TTextCache FTextCache;
  TRawSlot FNameSlots[RawSlotCount];
  TRawSlot FTextSlots[RawSlotCount];
  TSlotOrder FNameOrder = {};
  uint8_t FNoOrder = 0;
  // The peeked name when it was found in the slot expected at its place:
  // then it is consumed already, with its closing quote (nullptr when the
  // read position is at the name's first character).
  const TRawSlot* FPeekedName = nullptr;
  uint8_t FTextAfter[RawSlotCount] = {};  // by the slot of the text before
  uint8_t FLastText = 0;                  // the slot of the last text found
};
