#pragma once
// The condition matcher of the grid's filtering, narrowing down and search:
// whether one cell value satisfies a condition such as '>100',
// '<=31/12/2020', 'Smith*', '!*test*', 'a|b' or a value in double quotes.
//
// MatchConditionExpr splits a condition into terms joined by "&" (and), "|",
// "^" and ";" (all three an inclusive or), evaluated left to right without
// precedence, with groups in parentheses; MatchConditionItem handles the
// empty-value term and case folding; MatchConditionTerm evaluates one term:
// comparisons with ">", ">=", "<", "<=" (as numbers, dates or texts) or a
// wildcard pattern ("*", "?", '"' quoting, "!" negation).
//
// Every match runs in time bounded by the product of the term's and the
// value's lengths, however many "*" a pattern holds; conditions nested in
// parentheses are evaluated without recursion. A "(" without its ")" and
// parentheses inside double quotes are ordinary characters. Nothing raises.

#include <QString>
#include <vector>

bool MatchConditionExpr(const QString& Condition, const QString& Value, bool CaseSensitive);
bool MatchConditionItem(const QString& Term, const QString& Value, bool CaseSensitive);
// The term against the value exactly as given (no case folding).
bool MatchConditionTerm(const QString& Term, const QString& Value);

// Every blank that stands outside double quotes removed.
QString RemoveBlanksOutsideQuotes(const QString& Text);
// The 1-based position of the first "&", "|", "^" or ";" outside double
// quotes and parentheses; 0 when there is none.
int FindOperatorOutside(const QString& Text);
// For a text starting with "(": the 1-based position of the ")" closing it
// (parentheses inside double quotes do not count); 0 otherwise.
int MatchingParenPos(const QString& Text);
// The 1-based position of the first Ch with an even number of double quotes
// before it; 0 when there is none.
int FindCharOutsideQuotes(QChar Ch, const QString& Text);
// The locale's decimal separator turned into "." and its thousand separator
// dropped.
QString DotDecimalText(const QString& Text);

// A condition prepared once for many values: MatchConditionExpr's answer for
// every value, without taking the condition apart again for each of them
// (filtering a column of a million cells reads the condition once). A term
// without wildcards, comparisons, quotes or negation is an equality test; a
// term of one text between stars a substring test.
class TCompiledCondition {
 public:
  TCompiledCondition() = default;
  TCompiledCondition(const QString& Condition, bool CaseSensitive);
  // MatchConditionExpr(Condition, Value, CaseSensitive).
  bool Match(const QString& Value) const;

 private:
  // How a term's wildcard part is tested.
  enum TShape : char { shEqual, shContains, shStarts, shEnds, shPlain, shGeneral, shEmptyValue };
  struct TTerm {
    QString Text;  // upper-cased unless case-sensitive
    QString Core;  // the text between the stars of shContains, shStarts, shEnds
    TShape Shape = shGeneral;
    int GreaterAt = 0, LessAt = 0;  // 1-based, 0: none
    bool GreaterInclusive = false, LessInclusive = false;
    QString GreaterOperand, LessOperand;
    bool HasNot = false, HasCaret = false, HasAmp = false;
  };
  // The evaluation as the matcher walks it: a group opens a running result,
  // a term or a closing group joins its answer into the running result by
  // the operator before it.
  enum TOp : char { opOpen, opTerm, opClose };
  struct TStep {
    TOp Op = opTerm;
    QChar Join;
    int Term = -1;
  };
  bool MatchTerm(const TTerm& Term, const QString& Value) const;
  std::vector<TTerm> FTerms;
  std::vector<TStep> FSteps;
  bool FCaseSensitive = true;
};

class TCustomIniFile;

// One filter item of a filter INI file, its enumerations as ordinals.
struct TFilterIniItem {
  QString Condition;
  int Column = 0;
  int Operation = 0;  // TFilterOperation
  int Method = 0;     // TFilterMethod
  bool CaseSensitive = false;
  bool Enabled = true;
  bool RemoveAccented = false;
  QString Prefix;
  QString Suffix;
  QString FriendlyName;
  int FilterType = 0;  // TFilterType
};

// The items of a filter INI file: section FILTER, key COUNT; sections ITEM0
// .. ITEM<COUNT - 1> with the keys CONDITION, COLUMN, OPERATION, METHOD,
// CASE, ENABLED, REMOVEACCENTED, PREFIX, SUFFIX, FRIENDLYNAME, TYPE (missing
// keys give their defaults). False when COUNT is missing or not positive
// (the current filter stays). The count is capped by the item sections the
// file holds (a count of two thousand million allocates nothing); missing
// sections below the last one read as default items, at most 256 of them
// (a far section number makes no more); a column
// outside the 16-bit range and an ordinal outside its enumeration read as
// their defaults.
bool ReadFilterIni(TCustomIniFile& Ini, std::vector<TFilterIniItem>& Items);
// Writes the items in the same form (keys in that order; Booleans "1"/"0").
void WriteFilterIni(TCustomIniFile& Ini, const std::vector<TFilterIniItem>& Items);
